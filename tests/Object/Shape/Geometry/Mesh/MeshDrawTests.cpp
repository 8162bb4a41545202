/*
 * Drawing a mesh: face by face for a renderer without a trimesh method,
 * each triangle and polygon with sets of its own; through one cached
 * trimesh otherwise, rebuilt only after an edit of a set it drew from, its
 * triangles covering each face the way the face faces, its attribute arrays
 * completed from faces, edges, the mesh and the view; and duplicates that
 * equal their source, vertex i and face i alike, sharing no set.
 */
#include "DebugCapture.h"
#include "MeshFixture.h"
#include "MeshPicture.h"

#include "Object/Shape/Geometry/Decomposition/FullDecomp.h"
#include "Object/Shape/Geometry/Linear/GeneralPolygon.h"
#include "Object/Shape/Geometry/Linear/TriMesh.h"

#include <functional>
#include <random>

namespace {

/* What a renderer received, every object held with a reference of the
 * test's own. */
struct Submitted {
    TVgObjectType type;
    std::vector<std::vector<TVgPoint3D>> contours;
    std::vector<std::vector<TVgObject>> sets;
    TVgObject set = nullptr;
    TVgGeneralPolygonShapeHint hint = 0;
    TVgObject trimesh = nullptr;
};
std::vector<Submitted> gSubmitted;

TVgObject Keep(TVgObject o) { return o ? ZiShared_GetReference(o) : nullptr; }

TVgStatus KeepTriangle(TVgObject, void *, TVgObject, const void *data) {
    const TVgTriangleData *t = (const TVgTriangleData *)data;
    Submitted s{kVgGeometryTypeTriangle, {{}}, {{}}, Keep(t->triangleAttributeSet)};
    for (const TVgVertex3D &v : t->vertices) {
        s.contours[0].push_back(v.point);
        s.sets[0].push_back(Keep(v.attributeSet));
    }
    gSubmitted.push_back(s);
    return kVgSuccess;
}
TVgStatus KeepPolygon(TVgObject, void *, TVgObject, const void *data) {
    const TVgGeneralPolygonData *p = (const TVgGeneralPolygonData *)data;
    Submitted s{kVgGeometryTypeGeneralPolygon, {}, {}, Keep(p->generalPolygonAttributeSet), p->shapeHint};
    for (uint32_t c = 0; c < p->numContours; ++c) {
        s.contours.emplace_back();
        s.sets.emplace_back();
        for (uint32_t i = 0; i < p->contours[c].numVertices; ++i) {
            s.contours.back().push_back(p->contours[c].vertices[i].point);
            s.sets.back().push_back(Keep(p->contours[c].vertices[i].attributeSet));
        }
    }
    gSubmitted.push_back(s);
    return kVgSuccess;
}
TVgStatus KeepTriMesh(TVgObject, void *, TVgObject object, const void *) {
    Submitted s{kVgGeometryTypeTriMesh, {}, {}};
    s.trimesh = Keep(object);
    gSubmitted.push_back(s);
    return kVgSuccess;
}
TVgXFunctionPointer FaceGeometries(TVgXMethodType type) {
    if (type == kVgGeometryTypeTriangle) return Fn(KeepTriangle);
    return type == kVgGeometryTypeGeneralPolygon ? Fn(KeepPolygon) : nullptr;
}
TVgXFunctionPointer TriMeshGeometries(TVgXMethodType type) {
    return type == kVgGeometryTypeTriMesh ? Fn(KeepTriMesh) : FaceGeometries(type);
}
TVgXFunctionPointer FaceMeta(TVgXMethodType m) {
    return m == kVgXMethodTypeRendererSubmitGeometryMetaHandler ? Fn(FaceGeometries) : MinimalRendererMeta(m);
}
TVgXFunctionPointer TriMeshMeta(TVgXMethodType m) {
    return m == kVgXMethodTypeRendererSubmitGeometryMetaHandler ? Fn(TriMeshGeometries) : MinimalRendererMeta(m);
}

void AddColor(TVgObject set, const TVgColorRGB &color) {
    EXPECT_EQ(ZiAttributeSet_Add(set, kVgAttributeTypeDiffuseColor, &color), kVgSuccess);
}

template <typename T>
bool Value(TVgObject set, TVgAttributeType type, T *value) {
    return set && ZiAttributeSet_Get(set, type, value) == kVgSuccess;
}

/* Twice the area vector of a trimesh triangle. */
Vec3 Cross(const TVgTriMeshData *d, uint32_t t) {
    const uint32_t *k = d->triangles[t].pointIndices;
    return (ToVec(d->points[k[1]]) - ToVec(d->points[k[0]])).cross(ToVec(d->points[k[2]]) - ToVec(d->points[k[0]]));
}

/* The area of a face's points in their plane, holes (walked the other way)
 * taken off. */
double Area(const std::vector<std::vector<Vec3>> &contours, Vec3 *normal) {
    Vec3 sum = Vec3::Zero();
    for (const auto &c : contours)
        for (size_t i = 0; i < c.size(); ++i) sum += c[i].cross(c[(i + 1) % c.size()]);
    *normal = sum.normalized();
    return sum.norm() / 2;
}

}  // namespace

class MeshDrawTest : public MeshTest {
protected:
    void TearDown() override {
        Forget();
        MeshTest::TearDown();
    }
    void Forget() {
        for (Submitted &s : gSubmitted) {
            for (auto &c : s.sets)
                for (TVgObject o : c)
                    if (o) ZiObject_Dispose(o);
            if (s.set) ZiObject_Dispose(s.set);
            if (s.trimesh) ZiObject_Dispose(s.trimesh);
        }
        gSubmitted.clear();
    }
    const std::vector<Submitted> &DrawFaces() {
        Forget();
        Loop(view, 'mfcr', FaceMeta, [&] { EXPECT_EQ(ZiGeometry_Submit(mesh, view), kVgSuccess); });
        return gSubmitted;
    }
    const std::vector<Submitted> &DrawTriMesh() {
        Forget();
        Loop(view, 'mtmr', TriMeshMeta, [&] { EXPECT_EQ(ZiGeometry_Submit(mesh, view), kVgSuccess); });
        return gSubmitted;
    }
    /* The trimesh the mesh is drawn as, NULL when it was drawn face by face. */
    const TVgTriMeshData *DrawnTriMesh() {
        const std::vector<Submitted> &drawn = DrawTriMesh();
        if (drawn.size() != 1 || drawn[0].type != kVgGeometryTypeTriMesh) return nullptr;
        return (const TVgTriMeshData *)ZiObject_PeekData(drawn[0].trimesh);
    }
};

TEST_F(MeshDrawTest, FaceByFaceEachFaceGetsSetsOfItsOwn) {
    TVgObject meshSet = NewSet(kVgAttributeTypeSpecularControl, 2.0f);
    AddColor(meshSet, TVgColorRGB{1, 0, 0});
    ASSERT_EQ(ZiMesh_SetAttributeSet(mesh, meshSet), kVgSuccess);
    TVgMeshNode *a = Vertex(0, 0, 0, NewSet(kVgAttributeTypeAmbientCoefficient, 0.25f)), *b = Vertex(1, 0),
                *c = Vertex(1, 1), *d = Vertex(0, 1), *e = Vertex(2, 0), *f = Vertex(2, 1);
    TVgMeshNode *left = Face({a, b, c}, NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{0, 1, 0}));
    TVgMeshNode *right = Face({c, b, e});
    TVgMeshNode *quad = Face({c, e, f, d});
    ASSERT_TRUE(left && right && quad);
    /* the vertex b has a corner in each triangle, of different values */
    ASSERT_EQ(ZiMesh_CornerSetAttributeSet(mesh, b, left, NewSet(kVgAttributeTypeTransparencyColor, TVgColorRGB{1, 1, 1})),
              kVgSuccess);
    ASSERT_EQ(ZiMesh_CornerSetAttributeSet(mesh, b, right, NewSet(kVgAttributeTypeTransparencyColor, TVgColorRGB{0, 0, 0})),
              kVgSuccess);
    ASSERT_EQ(ZiMesh_CornerSetAttributeSet(mesh, a, left, NewSet(kVgAttributeTypeAmbientCoefficient, 0.75f)), kVgSuccess);

    const std::vector<Submitted> &drawn = DrawFaces();
    ASSERT_EQ(drawn.size(), 3u);
    int triangles = 0, polygons = 0;
    for (const Submitted &s : drawn) {
        if (s.type == kVgGeometryTypeGeneralPolygon) {
            ++polygons;
            EXPECT_EQ(s.hint, (TVgGeneralPolygonShapeHint)kVgGeneralPolygonShapeHintComplex);
            ASSERT_EQ(s.contours.size(), 1u);
            EXPECT_EQ(s.contours[0].size(), 4u);
            TVgColorRGB color;
            EXPECT_TRUE(Value(s.set, kVgAttributeTypeDiffuseColor, &color) && color.r == 1) << "the mesh's set";
            continue;
        }
        ++triangles;
        const bool isLeft = std::find_if(s.contours[0].begin(), s.contours[0].end(), [&](const TVgPoint3D &p) {
                                return p.x == 0 && p.y == 0;
                            }) != s.contours[0].end();
        TVgColorRGB color;
        float control = 0;
        ASSERT_TRUE(Value(s.set, kVgAttributeTypeDiffuseColor, &color));
        EXPECT_EQ(color.g, isLeft ? 1.0f : 0.0f) << "the face's set over the mesh's";
        EXPECT_TRUE(Value(s.set, kVgAttributeTypeSpecularControl, &control) && control == 2.0f);
        for (size_t k = 0; k < 3; ++k) {
            const TVgPoint3D &p = s.contours[0][k];
            TVgObject set = s.sets[0][k];
            if (p.x == 1 && p.y == 0) {
                TVgColorRGB t;
                ASSERT_TRUE(Value(set, kVgAttributeTypeTransparencyColor, &t)) << "b's corner";
                EXPECT_EQ(t.r, isLeft ? 1.0f : 0.0f) << "each triangle keeps its own corner at b";
            } else if (p.x == 0 && p.y == 0) {
                float ambient = 0;
                ASSERT_TRUE(Value(set, kVgAttributeTypeAmbientCoefficient, &ambient));
                EXPECT_EQ(ambient, 0.75f) << "the corner's set over the vertex's";
            }
        }
    }
    EXPECT_EQ(triangles, 2);
    EXPECT_EQ(polygons, 1);
    /* the two triangles share no vertex set */
    std::set<TVgObject> sets;
    size_t counted = 0;
    for (const Submitted &s : drawn)
        if (s.type == kVgGeometryTypeTriangle)
            for (TVgObject set : s.sets[0])
                if (set) {
                    sets.insert(set);
                    ++counted;
                }
    EXPECT_EQ(sets.size(), counted);
}

TEST_F(MeshDrawTest, TheTriMeshIsBuiltOnceAndAgainOnlyAfterAnEditOfASetItUses) {
    TVgObject used = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{0, 0, 1}), unrelated = NewSet();
    std::vector<TVgMeshNode *> v = Grid(2, 2);
    /* every vertex has its colour: the trimesh takes nothing of the view */
    for (TVgMeshNode *x : v)
        ASSERT_EQ(ZiMesh_SetVertexAttributeSet(mesh, x, x == v[4] ? used : NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{})),
                  kVgSuccess);
    const TVgTriMeshData *first = DrawnTriMesh();
    ASSERT_NE(first, nullptr);
    TVgObject built = m->decomposition;
    ASSERT_NE(DrawnTriMesh(), nullptr);
    EXPECT_EQ(m->decomposition, built) << "kept across draws";
    EXPECT_EQ(m->flags & ZcMeshUsesViewState, 0u);
    AddColor(unrelated, TVgColorRGB{1, 1, 1});
    ASSERT_NE(DrawnTriMesh(), nullptr);
    EXPECT_EQ(m->decomposition, built) << "a set the mesh does not use";
    AddColor(used, TVgColorRGB{0, 1, 0});
    const TVgTriMeshData *again = DrawnTriMesh();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(m->decomposition, built) << "a vertex set it drew from";
    /* a move drops a trimesh at once */
    const TVgPoint3D p = {0, 0, 1};
    ASSERT_EQ(ZiMesh_SetVertexCoordinates(mesh, v[0], &p), kVgSuccess);
    EXPECT_EQ(m->decomposition, nullptr);
}

TEST_F(MeshDrawTest, TriMeshTrianglesCoverEachPlanarFaceTheWayItFaces) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> unit(-1, 1), radius(0.4, 1.0);
    int general = 0;
    for (int trial = 0; trial < 40; ++trial) {
        mesh = Own(ZiMesh_New());
        m = ZiMesh_GetPrivate(mesh);
        const Eigen::Matrix3d turn =
            Eigen::AngleAxisd(3 * unit(rng), Vec3(unit(rng), unit(rng), unit(rng)).normalized()).toRotationMatrix();
        const Vec3 at(unit(rng), unit(rng), unit(rng));
        const auto place = [&](double x, double y) { return ToVec(ToPoint(turn * Vec3(x, y, 0) + at)); };
        /* a star-shaped outline, concave where radii alternate, and in odd
         * trials a square hole */
        const int n = 5 + trial % 6;
        std::vector<std::vector<Vec3>> contours(1);
        std::vector<TVgMeshNode *> outline;
        for (int i = 0; i < n; ++i) {
            const double angle = 2 * M_PI * i / n, r = (i % 2 ? 0.55 : 1.0) * radius(rng) + 0.3;
            const Vec3 p = place(r * std::cos(angle), r * std::sin(angle));
            contours[0].push_back(p);
            outline.push_back(Vertex((float)p.x(), (float)p.y(), (float)p.z()));
        }
        TVgMeshNode *face = Face(outline);
        ASSERT_NE(face, nullptr);
        if (trial % 2) {
            std::vector<TVgMeshNode *> hole;
            contours.emplace_back();
            for (int i = 4; i-- > 0;) {
                const Vec3 p = place(0.12 * (i == 1 || i == 2 ? 1 : -1), 0.12 * (i >= 2 ? 1 : -1));
                contours.back().push_back(p);
                hole.push_back(Vertex((float)p.x(), (float)p.y(), (float)p.z()));
            }
            ASSERT_NE(ZiMesh_FaceToContour(mesh, face, Face(hole)), nullptr);
        }
        general += (face->flags & ZcMeshNodeGeneral) ? 1 : 0;
        Vec3 normal;
        const double area = Area(contours, &normal);
        const TVgTriMeshData *d = DrawnTriMesh();
        ASSERT_NE(d, nullptr) << trial;
        double sum = 0;
        for (uint32_t t = 0; t < d->numTriangles; ++t) {
            const Vec3 cross = Cross(d, t);
            sum += cross.norm() / 2;
            EXPECT_GT(cross.norm() / 2, 1e-6 * area) << trial << " triangle " << t;
            EXPECT_GE(cross.normalized().dot(normal), 0.5) << trial << " triangle " << t;
        }
        EXPECT_NEAR(sum, area, 1e-4 * area) << trial;
    }
    EXPECT_GT(general, 30) << "most faces went through the triangulator";
}

/* A square with a vertex in the middle of each side is cut by the
 * triangulator, whose first triangle here is flat: the way the face faces
 * is read from the first triangle that has a normal. */
TEST_F(MeshDrawTest, AFaceWhoseFirstTriangleIsFlatIsWrittenTheWayItFaces) {
    const float outline[8][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
    std::vector<TVgMeshNode *> v;
    for (const auto &p : outline) v.push_back(Vertex(p[0], p[1]));
    TVgMeshNode *face = Face(v);
    ASSERT_NE(face, nullptr);
    ASSERT_NE(face->flags & ZcMeshNodeGeneral, 0u);
    const TVgTriMeshData *d = DrawnTriMesh();
    ASSERT_NE(d, nullptr);
    double sum = 0;
    for (uint32_t t = 0; t < d->numTriangles; ++t) {
        const Vec3 cross = Cross(d, t);
        sum += cross.z() / 2;
        if (cross.norm() > 0) {
            EXPECT_GT(cross.z(), 0) << "triangle " << t << " faces +z as the face does";
        }
    }
    EXPECT_DOUBLE_EQ(sum, 4);
}

/* A triangulation cut short by memory makes no decomposition of either
 * kind: one that is built holds every triangle. */
TEST_F(MeshDrawTest, ATriangulationCutShortBuildsNoDecomposition) {
    const float outline[6][2] = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    std::vector<TVgMeshNode *> v;
    for (const auto &p : outline) v.push_back(Vertex(p[0], p[1]));
    ASSERT_NE(Face(v), nullptr);
    bool finished = false;
    for (uint32_t n = 1; n < 300 && !finished; ++n) {
        TVgObject trimesh = nullptr, full = nullptr;
        TVgMeshFaceTable table = {};
        ZiMemory_FailAllocationAfter(n);
        const uint32_t builtTriMesh = ZiMesh_BuildTriMesh(mesh, kVgTrue, &trimesh, nullptr);
        ZiMemory_FailAllocationAfter(n);
        const uint32_t builtFull = ZiMesh_BuildFullDecomposition(mesh, &full, &table);
        finished = ZiMemory_GetAllocationCount() < n;
        ZiMemory_FailAllocationAfter(0);
        if (builtTriMesh)
            EXPECT_EQ(((const TVgTriMeshData *)ZiObject_PeekData(trimesh))->numTriangles, 4u) << "allocation " << n;
        else
            EXPECT_EQ(trimesh, nullptr);
        if (builtFull)
            EXPECT_EQ(ZiFullDecomp_GetData(full)->nTriangles, 4u) << "allocation " << n;
        else
            EXPECT_EQ(full, nullptr);
        if (trimesh) ZiObject_Dispose(trimesh);
        if (full) ZiObject_Dispose(full);
        ZiMeshFaceTable_Free(&table);
        log->Clear();
    }
    EXPECT_TRUE(finished);
}

TEST_F(MeshDrawTest, CornersAreTheirOwnPointsStartingFromTheirVertex) {
    TVgObject vertexSet = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{1, 0, 0});
    std::vector<TVgMeshNode *> v = Grid(2, 1);
    ASSERT_EQ(ZiMesh_SetVertexAttributeSet(mesh, v[1], vertexSet), kVgSuccess);
    for (TVgMeshNode *x : v)
        if (x != v[1]) ZiMesh_SetVertexAttributeSet(mesh, x, NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{0, 0, 1}));
    TVgMeshNode *face = MeshFaces()[0];
    ASSERT_EQ(ZiMesh_CornerSetAttributeSet(mesh, v[1], face, NewSet(kVgAttributeTypeSpecularControl, 7.0f)), kVgSuccess);
    uint32_t faceIndex = 0, vertexIndex = 0;
    ZiMesh_GetFaceIndex(mesh, face, &faceIndex);
    ZiMesh_GetVertexIndex(mesh, v[1], &vertexIndex);
    const TVgTriMeshData *d = DrawnTriMesh();
    ASSERT_NE(d, nullptr);
    const uint32_t V = 6, corner = V + 0;
    ASSERT_EQ(d->numPoints, V + 1);
    EXPECT_EQ(ToVec(d->points[corner]), ToVec(v[1]->point));
    ASSERT_EQ(d->numTriangles, 4u);
    /* the face's triangles use the corner point, its neighbour's the vertex */
    for (uint32_t t = 0; t < 4; ++t) {
        const uint32_t *k = d->triangles[t].pointIndices;
        const bool corners = std::count(k, k + 3, corner) > 0, vertex = std::count(k, k + 3, vertexIndex) > 0;
        EXPECT_FALSE(corners && vertex);
        EXPECT_EQ(corners || vertex, t / 2 == faceIndex ? corners : vertex) << "triangle " << t;
    }
    const TVgTriMeshAttributeData *diffuse = nullptr, *control = nullptr;
    for (uint32_t k = 0; k < d->numVertexAttributeTypes; ++k) {
        if (d->vertexAttributeTypes[k].attributeType == kVgAttributeTypeDiffuseColor) diffuse = &d->vertexAttributeTypes[k];
        if (d->vertexAttributeTypes[k].attributeType == kVgAttributeTypeSpecularControl)
            control = &d->vertexAttributeTypes[k];
    }
    ASSERT_TRUE(diffuse && control);
    EXPECT_EQ(((const TVgColorRGB *)diffuse->data)[corner].r, 1.0f) << "from the corner's vertex";
    EXPECT_EQ(((const float *)control->data)[corner], 7.0f);
    EXPECT_EQ(diffuse->attributeUseArray, nullptr);
}

TEST_F(MeshDrawTest, TriMeshValuesAreCompletedOrTheMeshIsDrawnFaceByFace) {
    std::vector<TVgMeshNode *> v = Grid(2, 1);
    std::vector<TVgMeshNode *> faces = MeshFaces();
    ASSERT_EQ(ZiMesh_SetFaceAttributeSet(mesh, faces[0], NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{0, 1, 0})),
              kVgSuccess);
    /* the mesh's set gives the other face its colour */
    ASSERT_EQ(ZiMesh_SetAttributeSet(mesh, NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{0.5f, 0, 0})), kVgSuccess);
    const TVgTriMeshData *d = DrawnTriMesh();
    ASSERT_NE(d, nullptr);
    const TVgTriMeshAttributeData *diffuse = nullptr;
    bool normals = false;
    for (uint32_t k = 0; k < d->numTriangleAttributeTypes; ++k) {
        if (d->triangleAttributeTypes[k].attributeType == kVgAttributeTypeDiffuseColor)
            diffuse = &d->triangleAttributeTypes[k];
        normals |= d->triangleAttributeTypes[k].attributeType == kVgAttributeTypeNormal;
    }
    ASSERT_NE(diffuse, nullptr);
    EXPECT_TRUE(normals) << "triangle normals are added";
    std::multiset<float> reds;
    for (uint32_t t = 0; t < d->numTriangles; ++t) reds.insert(((const TVgColorRGB *)diffuse->data)[t].r);
    EXPECT_EQ(reds, (std::multiset<float>{0, 0, 0.5f, 0.5f}));
    EXPECT_EQ(m->flags & ZcMeshUsesViewState, 0u);

    /* no mesh colour: the view's, and the trimesh follows the view state */
    ASSERT_EQ(ZiMesh_SetAttributeSet(mesh, nullptr), kVgSuccess);
    TVgObject state = Own(ZiAttributeSet_New());
    AddColor(state, TVgColorRGB{0, 0, 0.25f});
    Forget();
    Loop(view, 'mtmr', TriMeshMeta, [&] {
        EXPECT_EQ(ZiAttributeSet_Submit(state, view), kVgSuccess);
        EXPECT_EQ(ZiGeometry_Submit(mesh, view), kVgSuccess);
    });
    ASSERT_EQ(gSubmitted.size(), 1u);
    EXPECT_NE(m->flags & ZcMeshUsesViewState, 0u);

    /* some vertices with a normal, others without: face by face */
    ZiMesh_SetVertexAttributeSet(mesh, v[0], NewSet(kVgAttributeTypeNormal, TVgVector3D{0, 0, 1}));
    const std::vector<Submitted> &drawn = DrawTriMesh();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].type, (TVgObjectType)kVgGeometryTypeGeneralPolygon);
}

/* A trimesh holds at least one triangle: a mesh that yields none (loose
 * vertices, all its faces deleted) is drawn face by face, which is
 * nothing at all. */
TEST_F(MeshDrawTest, AMeshWithoutTrianglesHandsOverNoTriMesh) {
    TVgMeshNode *a = Vertex(0, 0), *b = Vertex(1, 2, 3);
    EXPECT_TRUE(DrawTriMesh().empty());
    TVgMeshNode *face = Face({a, b, Vertex(0, 1)});
    EXPECT_EQ(DrawTriMesh().size(), 1u);
    ASSERT_EQ(ZiMesh_FaceDelete(mesh, face), kVgSuccess);
    EXPECT_TRUE(DrawTriMesh().empty());
}

class MeshDuplicateTest : public MeshDrawTest {};

TEST_F(MeshDuplicateTest, ADuplicateEqualsItsSourceAndSharesNoSet) {
    std::vector<TVgMeshNode *> v = Grid(4, 3);
    std::vector<TVgMeshNode *> faces = MeshFaces();
    ASSERT_EQ(ZiMesh_FaceDelete(mesh, faces[5]), kVgSuccess);
    faces = MeshFaces();
    /* a hole in one face, sets on vertices, faces, edges, corners, mesh */
    TVgMeshNode *h[3] = {Vertex(0.2f, 0.2f), Vertex(0.3f, 0.2f), Vertex(0.25f, 0.3f)};
    ASSERT_NE(ZiMesh_FaceToContour(mesh, faces[0], Face({h[2], h[1], h[0]})), nullptr);
    faces = MeshFaces();
    ZiMesh_SetVertexAttributeSet(mesh, v[3], NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{1, 0, 0}));
    ZiMesh_SetFaceAttributeSet(mesh, faces[2], NewSet(kVgAttributeTypeSpecularControl, 3.0f));
    ZiMesh_SetEdgeAttributeSet(mesh, Edges()[4], NewSet(kVgAttributeTypeAmbientCoefficient, 0.5f));
    TVgObject shared = NewSet(kVgAttributeTypeTransparencyColor, TVgColorRGB{0, 1, 0});
    TVgMeshIterator it;
    for (TVgMeshNode *f = ZiMesh_FirstVertexFace(v[6], &it); f; f = ZiMesh_NextVertexFace(&it))
        ZiMesh_CornerSetAttributeSet(mesh, v[6], f, shared);
    ZiMesh_SetAttributeSet(mesh, NewSet());
    /* the source's lists out of the order a rebuild gives */
    const TVgPoint3D far = {9, 9, 9};
    ZiMesh_SetVertexCoordinates(mesh, v[0], &far);

    TVgObject copy = Own(ZiObjectHierarchy_DuplicateObject(mesh));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(MeshInNumbers(copy) == MeshInNumbers(mesh));
    EXPECT_TRUE(ZiMesh_CheckRings(copy));
    TVgMeshPrivate *c = ZiMesh_GetPrivate(copy);
    EXPECT_NE(c->attributeSet, nullptr);
    EXPECT_NE(c->attributeSet, m->attributeSet);
    /* set by set: each a duplicate, equal in value */
    std::vector<TVgMeshNode *> sourceVertices = MeshVertices();
    TVgMeshIterator ct;
    uint32_t i = 0;
    for (TVgMeshNode *x = ZiMesh_FirstMeshVertex(copy, &ct); x; x = ZiMesh_NextMeshVertex(&ct), ++i) {
        TVgObject mine = sourceVertices[i]->attributeSet, theirs = x->attributeSet;
        ASSERT_EQ(mine == nullptr, theirs == nullptr) << "vertex " << i;
        if (mine == nullptr) continue;
        EXPECT_NE(mine, theirs);
        TVgColorRGB a, b;
        ASSERT_TRUE(Value(mine, kVgAttributeTypeDiffuseColor, &a) && Value(theirs, kVgAttributeTypeDiffuseColor, &b));
        EXPECT_EQ(a.r, b.r);
    }
    ASSERT_NE(c->cornerHead, nullptr);
    EXPECT_NE(c->cornerHead->attributeSet, shared);
    EXPECT_EQ(c->cornerHead->refCount, m->cornerHead->refCount);
    for (TVgMeshEdgeRecord *e : Edges()) EXPECT_TRUE(e->attributeSet == nullptr || e->attributeSet != c->attributeSet);

    /* an empty mesh duplicates */
    TVgObject empty = Own(ZiMesh_New());
    TVgObject emptyCopy = Own(ZiObjectHierarchy_DuplicateObject(empty));
    ASSERT_NE(emptyCopy, nullptr);
    EXPECT_TRUE(MeshInNumbers(emptyCopy) == MeshInNumbers(empty));
}

/* Three faces of three colours on five vertices, the third running along
 * the first two's edges their way, so that the update turns it: the copy's
 * edges run as the source's, with the same faces at their sides and the
 * same fans around each vertex, and the wireframe draws the two alike, each
 * shared edge in the colour of the same face. */
TEST_F(MeshDuplicateTest, ACopyDrawsAsItsSourceEachEdgeWithTheSameFaceAtEachSide) {
    TVgMeshNode *v[5] = {Vertex(0, 0), Vertex(8, 0), Vertex(8, 8), Vertex(0, 8), Vertex(-6, 4)};
    const TVgColorRGB red = {1, 0, 0}, green = {0, 1, 0}, blue = {0, 0, 1};
    ASSERT_NE(Face({v[0], v[1], v[2]}, NewSet(kVgAttributeTypeDiffuseColor, red)), nullptr);
    ASSERT_NE(Face({v[0], v[3], v[4]}, NewSet(kVgAttributeTypeDiffuseColor, green)), nullptr);
    ASSERT_NE(Face({v[0], v[3], v[2]}, NewSet(kVgAttributeTypeDiffuseColor, blue)), nullptr);
    TVgObject copy = Own(ZiObjectHierarchy_DuplicateObject(mesh));
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(MeshInNumbers(copy) == MeshInNumbers(mesh));
    EXPECT_TRUE(MeshWalked(copy) == MeshWalked(mesh));
    const std::vector<uint32_t> source = WireFramePicture(mesh, 16), copied = WireFramePicture(copy, 16);
    EXPECT_GT(std::count_if(source.begin(), source.end(), [](uint32_t p) { return p != 0; }), 60);
    EXPECT_EQ(PixelsApart(source, copied), 0u);
}

/* A face met twice around its vertex has one corner at each pass that
 * holds one, copied once: a bowtie through a, and a face whose hole (a face
 * with the same corner at p) touches its outline at p. The copy keeps its
 * counts without a report. */
TEST_F(MeshDuplicateTest, ACornerOfAFacePassingItsVertexTwiceIsCopiedOnce) {
    TVgMeshNode *a = Vertex(0, 0), *b = Vertex(1, 1), *c = Vertex(1, -1), *d = Vertex(-1, 1), *e = Vertex(-1, -1);
    TVgMeshNode *bowtie = Face({a, b, c, a, e, d});
    ASSERT_EQ(ZiMesh_CornerSetAttributeSet(mesh, a, bowtie, NewSet(kVgAttributeTypeSpecularControl, 5.0f)), kVgSuccess);
    TVgMeshNode *p = Vertex(3, 3), *q = Vertex(3, -3), *r = Vertex(4, 0), *s = Vertex(3.5f, 0);
    TVgMeshNode *outline = Face({p, q, r}), *hole = Face({p, s, q});
    TVgObject shared = NewSet(kVgAttributeTypeSpecularControl, 7.0f);
    ASSERT_EQ(ZiMesh_CornerSetAttributeSet(mesh, p, outline, shared), kVgSuccess);
    ASSERT_EQ(ZiMesh_CornerSetAttributeSet(mesh, p, hole, shared), kVgSuccess);
    ASSERT_NE(ZiMesh_FaceToContour(mesh, outline, hole), nullptr);
    DebugCapture debug;
    TVgObject copy = Own(ZiObjectHierarchy_DuplicateObject(mesh));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(debug.Count("Assertion("), 0u);
    TVgMeshPrivate *made = ZiMesh_GetPrivate(copy);
    EXPECT_EQ(made->numCorners, 2u);
    std::multiset<float> controls;
    for (TVgMeshCorner *corner = made->cornerHead; corner; corner = corner->next) {
        EXPECT_EQ(corner->refCount, 1);
        float control = 0;
        EXPECT_TRUE(Value(corner->attributeSet, kVgAttributeTypeSpecularControl, &control));
        controls.insert(control);
    }
    EXPECT_EQ(controls, (std::multiset<float>{5.0f, 7.0f}));
}

/* Trimesh builds counted by the view's idle-progress calls: a build calls
 * it once, at its start, and nothing else in these draws does. */
class MeshBuildCountTest : public MeshDrawTest {
protected:
    void SetUp() override {
        MeshDrawTest::SetUp();
        ASSERT_EQ(VgView_SetIdleProgressMethod(view, Count, &builds), kVgSuccess);
    }
    static TVgStatus Count(TVgObject, const void *data, uint32_t current, uint32_t) {
        if (current == 0) ++*(int *)const_cast<void *>(data);
        return kVgSuccess;
    }
    /* How a draw went: 1 through a trimesh, 0 face by face. */
    int Draw() {
        const std::vector<Submitted> &drawn = DrawTriMesh();
        return drawn.size() == 1 && drawn[0].type == kVgGeometryTypeTriMesh ? 1 : 0;
    }
    int builds = 0;
};

/* A bow-tie quad (its outline crosses itself) is cut at the crossing,
 * where the triangulator adds a point on each of the two edges: those
 * points take the values it interpolated along their edge, so a mesh whose
 * vertices all have normals is still drawn as one trimesh, built once. */
TEST_F(MeshBuildCountTest, ABowTieIsDrawnAsATriMeshWithItsCrossingPointsInterpolated) {
    const TVgVector3D normals[4] = {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
    const float corners[4][2] = {{0, 0}, {2, 2}, {2, 0}, {0, 2}};
    std::vector<TVgMeshNode *> v;
    for (int k = 0; k < 4; ++k) v.push_back(Vertex(corners[k][0], corners[k][1], 0, NewSet(kVgAttributeTypeNormal, normals[k])));
    TVgMeshNode *face = Face(v);
    ASSERT_NE(face, nullptr);
    ASSERT_NE(face->flags & ZcMeshNodeGeneral, 0u);
    const TVgTriMeshData *d = DrawnTriMesh();
    ASSERT_NE(d, nullptr) << "drawn face by face";
    const TVgTriMeshAttributeData *normal = nullptr;
    for (uint32_t k = 0; k < d->numVertexAttributeTypes; ++k)
        if (d->vertexAttributeTypes[k].attributeType == kVgAttributeTypeNormal) normal = &d->vertexAttributeTypes[k];
    ASSERT_NE(normal, nullptr);
    /* the edges a-b and c-d cross halfway along both, at (1, 1) */
    std::multiset<std::vector<float>> added;
    for (uint32_t p = 4; p < d->numPoints; ++p) {
        EXPECT_EQ(ToVec(d->points[p]), Vec3(1, 1, 0)) << "point " << p;
        const TVgVector3D &n = ((const TVgVector3D *)normal->data)[p];
        added.insert({n.x, n.y, n.z});
    }
    EXPECT_EQ(added, (std::multiset<std::vector<float>>{{0.5f, 0, 1}, {0.5f, 1, 1}}));
    double area = 0;
    for (uint32_t t = 0; t < d->numTriangles; ++t) area += Cross(d, t).norm() / 2;
    EXPECT_DOUBLE_EQ(area, 2);
    EXPECT_EQ(Draw(), 1);
    EXPECT_EQ(builds, 1);
}

/* A mesh one of whose vertices lacks the normal the others have makes no
 * trimesh: the failed build is remembered, so later frames are drawn face
 * by face without another, until an edit the build depends on. */
TEST_F(MeshBuildCountTest, AFailedTriMeshIsNotBuiltAgainUntilAnEditItDependsOn) {
    std::vector<TVgMeshNode *> v = Grid(2, 1);
    TVgObject normal = NewSet(kVgAttributeTypeNormal, TVgVector3D{0, 0, 1}), unrelated = NewSet();
    for (size_t k = 1; k < v.size(); ++k) ASSERT_EQ(ZiMesh_SetVertexAttributeSet(mesh, v[k], normal), kVgSuccess);
    const TVgPoint3D moved = {0, 0, 0.5f};
    const struct {
        const char *what;
        std::function<void()> edit;
        int builds, trimesh;
    } cases[] = {
        {"the first frame", [] {}, 1, 0},
        {"a frame after it", [] {}, 1, 0},
        {"an edit of a set the mesh does not use",
         [&] { AddColor(unrelated, TVgColorRGB{1, 0, 0}); }, 1, 0},
        {"an edit of the vertices' set", [&] { AddColor(normal, TVgColorRGB{0, 1, 0}); }, 2, 0},
        {"a frame after it", [] {}, 2, 0},
        {"a vertex moved", [&] { ASSERT_EQ(ZiMesh_SetVertexCoordinates(mesh, v[2], &moved), kVgSuccess); }, 3, 0},
        {"the mesh's set", [&] { ASSERT_EQ(ZiMesh_SetAttributeSet(mesh, NewSet()), kVgSuccess); }, 4, 0},
        {"the vertex given its normal", [&] { ASSERT_EQ(ZiMesh_SetVertexAttributeSet(mesh, v[0], normal), kVgSuccess); },
         5, 1},
        {"a frame after it", [] {}, 5, 1},
    };
    for (const auto &c : cases) {
        c.edit();
        EXPECT_EQ(Draw(), c.trimesh) << c.what;
        EXPECT_EQ(builds, c.builds) << c.what;
        if (c.trimesh == 0) {
            EXPECT_EQ(gSubmitted.size(), 2u) << c.what << ": one polygon a face";
        }
    }
}

/* A build that runs out of memory is not remembered: the next frame
 * tries again, and draws the trimesh. */
TEST_F(MeshBuildCountTest, ATriMeshCutShortByMemoryIsBuiltAgainNextFrame) {
    Grid(2, 1);
    bool finished = false;
    for (uint32_t n = 1; n < 400 && !finished; ++n) {
        ASSERT_EQ(ZiMesh_DeleteDecomposition(mesh), kVgSuccess);
        TVgStatus status = kVgFailure;
        Loop(view, 'mtmr', TriMeshMeta, [&] {
            ZiMemory_FailAllocationAfter(n);
            status = ZiMesh_SubmitTriMeshDecomposition(mesh, view);
            finished = ZiMemory_GetAllocationCount() < n;
            ZiMemory_FailAllocationAfter(0);
        });
        log->Clear();
        if (status != kVgSuccess) {
            EXPECT_EQ(Draw(), 1) << "allocation " << n;
        }
        Forget();
    }
    EXPECT_TRUE(finished);
}
