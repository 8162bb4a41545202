/*
 * Points that are not finite (NaN, an infinity) on the renderer's clipping
 * routes: a triangle or a line with such a corner is dropped before it is
 * cut, with no assertion report, and what is finite is drawn exactly as it
 * is drawn without the bad triangles and lines. Trimeshes by every path
 * (shared and unshared, culled and both, clipped and not, the general
 * case, per-face shaders, clamped textures, edges and points), in every
 * lane width; triangles, polygons, polylines and lines one by one.
 */
#include "DebugCapture.h"
#include "LyrelInProcess.h"

#include <string>

namespace {

/* What a bad point is made of: one coordinate replaced. */
struct BadValue {
    const char *name;
    int coordinate; /* 0 x, 1 y, 2 z */
    float value;
};
const BadValue kBadValues[] = {{"NaN x", 0, NAN}, {"NaN y", 1, NAN}, {"NaN z", 2, NAN}, {"+inf x", 0, INFINITY}};

TVgPoint3D Spoiled(TVgPoint3D p, const BadValue &bad) {
    (bad.coordinate == 0 ? p.x : bad.coordinate == 1 ? p.y : p.z) = bad.value;
    return p;
}

/* Where the triangles of the bad point lie. */
enum Region { kInside, kAcrossSide, kAcrossNear };
const char *const kRegionNames[] = {"inside the view", "across a side", "across the near plane"};

/* The clip flags of a world point by the camera's matrix, worked in double. */
uint8_t ClipFlags(TVgObject camera, const TVgPoint3D &p) {
    TVgMatrix4x4 m;
    EXPECT_EQ(VgCamera_GetWorldToFrustum(camera, &m), kVgSuccess);
    double c[4];
    for (int j = 0; j < 4; ++j)
        c[j] = p.x * (double)m.value[0][j] + p.y * (double)m.value[1][j] + p.z * (double)m.value[2][j] + m.value[3][j];
    const double x = c[0], y = c[1], z = c[2], w = c[3];
    return (uint8_t)((x > w) | (x < -w) << 1 | (y > w) << 2 | (y < -w) << 3 | (z > 0) << 4 | (z < -w) << 5);
}
bool InRegion(Region region, uint8_t ringFlags, uint8_t ringAll) {
    switch (region) {
        case kInside: return ringFlags == 0;
        case kAcrossSide: return (ringFlags & 0x0F) && !(ringFlags & 0x30) && !ringAll;
        default: return (ringFlags & 0x10) && !ringAll;
    }
}

/* A floor of n x n points, x over [-2.4, 2.4] and z over [-2, 1.9] at
 * y near -0.15 with a bump, wound to face up (every fifth triangle the
 * other way), with normals, face colours, texture coordinates reaching
 * past 0 and 1, and its edges. */
struct Floor {
    static constexpr int n = 9;
    std::vector<TVgPoint3D> points;
    std::vector<TVgVector3D> normals;
    std::vector<TVgParam2D> uvs;
    std::vector<TVgTriMeshTriangleData> triangles;
    std::vector<TVgTriMeshEdgeData> edges;

    Floor() {
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const float x = -2.4f + 4.8f * i / (n - 1), z = -2.0f + 3.9f * j / (n - 1);
                points.push_back({x, -0.15f + 0.05f * sinf(3 * x) * cosf(2 * z), z});
                const float nx = -0.15f * cosf(3 * x) * cosf(2 * z), nz = 0.1f * sinf(3 * x) * sinf(2 * z);
                const float l = sqrtf(nx * nx + 1 + nz * nz);
                normals.push_back({nx / l, 1 / l, nz / l});
                uvs.push_back({(x + 2.4f) / 4.8f * 1.4f - 0.2f, (z + 2.0f) / 3.9f * 1.4f - 0.2f});
            }
        for (int j = 0; j + 1 < n; ++j)
            for (int i = 0; i + 1 < n; ++i) {
                const uint32_t a = j * n + i, b = a + 1, c = a + n, d = c + 1;
                TVgTriMeshTriangleData t1 = {{a, d, b}}, t2 = {{a, c, d}};
                if (triangles.size() % 5 == 4) std::swap(t1.pointIndices[1], t1.pointIndices[2]);
                triangles.push_back(t1);
                triangles.push_back(t2);
                const uint32_t first = (uint32_t)triangles.size() - 2, second = first + 1;
                edges.push_back({{a, b}, {first, kVgTriMeshNoTriangle}});
                edges.push_back({{a, c}, {second, kVgTriMeshNoTriangle}});
                edges.push_back({{a, d}, {first, second}});
            }
    }
    /* A point whose triangles lie in the region, by the clip flags of the
     * points around it, and each of those points a corner of some other
     * triangle (its edges too), so that it is drawn without the point's
     * triangles; -1 when there is none. */
    int PointIn(TVgObject camera, Region region) const {
        for (int j = 2; j + 2 < n; ++j)
            for (int i = 2; i + 2 < n; ++i) {
                const uint32_t k = j * n + i;
                uint8_t any = 0, all = 0xFF;
                for (const TVgTriMeshTriangleData &t : triangles) {
                    if (t.pointIndices[0] != k && t.pointIndices[1] != k && t.pointIndices[2] != k) continue;
                    for (uint32_t p : t.pointIndices) {
                        if (p == k) continue;
                        const uint8_t f = ClipFlags(camera, points[p]);
                        any |= f;
                        all &= f;
                    }
                }
                if (InRegion(region, any, all)) return (int)k;
            }
        return -1;
    }
};

/* How a trimesh is drawn: the path it takes. */
struct Path {
    const char *name;
    bool normals; /* shared vertices under interpolation Vertex */
    TVgBackfacingStyle style;
    bool faceColors, faceHighlights; /* unshared; the general case */
    int texture; /* 0 none, 1 wrapped, 2 clamped (the general case, cut at u/v limits) */
    bool faceShaders; /* one texture shader per face: the per-triangle path */
    TVgFillStyle fill;
    bool edges; /* an edge array: the point and edge drawing */
    TLYTMCase expected; /* the case taken (a mesh with a bad point always takes a clipped one) */
};
constexpr TVgBackfacingStyle kBoth = kVgBackfacingStyleBoth, kCulled = kVgBackfacingStyleCulled,
                             kFlipped = kVgBackfacingStyleFlipped;
constexpr TVgFillStyle kFilled = kVgFillStyleFilled, kEdges = kVgFillStyleEdges, kPoints = kVgFillStylePoints;
const Path kPaths[] = {
    {"shared, both", true, kBoth, false, false, 0, false, kFilled, false, LYcTMCase_Share1_Clip1_Both},
    {"shared, culled", true, kCulled, false, false, 0, false, kFilled, false, LYcTMCase_Share1_Clip1_Culled},
    {"shared, textured", true, kBoth, false, false, 1, false, kFilled, false, LYcTMCase_Share1_Clip1_Both},
    {"unshared, both", false, kBoth, true, false, 0, false, kFilled, false, LYcTMCase_Share0_Clip1},
    {"unshared, culled", false, kCulled, false, false, 0, false, kFilled, false, LYcTMCase_Share0_Clip1},
    {"unshared, textured", false, kBoth, false, false, 1, false, kFilled, false, LYcTMCase_Share0_Clip1},
    {"general, flipped", true, kFlipped, false, false, 0, false, kFilled, false, LYcTMCase_General},
    {"general, culled", false, kCulled, false, true, 0, false, kFilled, false, LYcTMCase_General},
    {"general, clamped texture", false, kBoth, false, false, 2, false, kFilled, false, LYcTMCase_General},
    {"per-face shaders", false, kBoth, false, false, 1, true, kFilled, false, LYcTMCase_General},
    {"edge array", true, kBoth, false, false, 0, false, kEdges, true, LYcTMCase_General},
    {"general, edges", true, kBoth, false, false, 0, false, kEdges, false, LYcTMCase_General},
    {"general, points", true, kBoth, false, false, 0, false, kPoints, false, LYcTMCase_General},
};

class LyrelNonFinite : public LyrelInProcess {
protected:
    void SetUp() override {
        LyrelInProcess::SetUp();
        MakeView(48, 40);
        ClearLights();
        AddAmbient(0.3f, {1, 1, 1});
        AddDirectional({0.3f, -1, -0.4f}, 0.8f, {1, 1, 1});
        lambert = Own(VgLambertIllumination_New());
        none = Own(VgNULLIllumination_New());
        std::vector<uint8_t> image(4 * 4 * 4);
        for (size_t i = 0; i < image.size(); ++i) image[i] = (uint8_t)(i * 37 + 11);
        TVgObject storage = Own(VgMemoryStorage_New(image.data(), (uint32_t)image.size()));
        TVgStoragePixmap pixmap = {storage, 4, 4, 16, 32, kVgPixelTypeRGB32, kVgEndianLittle, kVgEndianLittle};
        TVgObject texture = Own(VgPixmapTexture_New(&pixmap));
        wrapped = Own(VgTextureShader_New(texture));
        clamped = Own(VgTextureShader_New(texture));
        ASSERT_TRUE(wrapped && clamped);
        ASSERT_EQ(VgShader_SetUBoundary(clamped, kVgShaderUVBoundaryClamp), kVgSuccess);
        ASSERT_EQ(VgShader_SetVBoundary(clamped, kVgShaderUVBoundaryClamp), kVgSuccess);
    }

    /* A camera at `eye` looking at `at`, up along `up` made square to the
     * view, the near plane `hither` away. */
    void SetCamera(TVgPoint3D eye, TVgPoint3D at, TVgVector3D up, float fov, float hither) {
        const TVgVector3D d = {at.x - eye.x, at.y - eye.y, at.z - eye.z};
        const float k = (up.x * d.x + up.y * d.y + up.z * d.z) / (d.x * d.x + d.y * d.y + d.z * d.z);
        const TVgVector3D square = {up.x - k * d.x, up.y - k * d.y, up.z - k * d.z};
        const float l = sqrtf(square.x * square.x + square.y * square.y + square.z * square.z);
        TVgViewAngleAspectCameraData c = {};
        c.cameraData.placement = {eye, at, {square.x / l, square.y / l, square.z / l}};
        c.cameraData.range = {hither, 100};
        c.cameraData.viewPort = {{-1, 1}, 2, 2};
        c.fov = fov;
        c.aspectRatioXToY = (float)width / (float)height;
        camera = Own(VgViewAngleAspectCamera_New(&c));
        ASSERT_EQ(VgView_SetCamera(view, camera), kVgSuccess);
    }

    /* The floor with the given points and triangles, drawn along the path. */
    std::vector<uint32_t> DrawFloor(const Path &path, const Floor &floor, const std::vector<TVgPoint3D> &points,
                                    const std::vector<TVgTriMeshTriangleData> &triangles,
                                    const std::vector<TVgTriMeshEdgeData> &edges, TLYTMCase *taken) {
        std::vector<TVgColorRGB> faceColors;
        /* by the triangle's corners, so that a triangle keeps its colour in the reference */
        for (const TVgTriMeshTriangleData &t : triangles) {
            const uint32_t k = t.pointIndices[0] + 3 * t.pointIndices[1];
            faceColors.push_back({0.3f + 0.1f * (k % 7), 0.9f - 0.1f * (k % 5), 0.5f});
        }
        std::vector<uint32_t> highlightsOff(triangles.size(), kVgOff);
        std::vector<TVgObject> shaders(triangles.size(), wrapped);
        std::vector<TVgTriMeshAttributeData> vertexArrays, faceArrays;
        if (path.normals) vertexArrays.push_back({kVgAttributeTypeNormal, (void *)floor.normals.data(), nullptr});
        if (path.texture) vertexArrays.push_back({kVgAttributeTypeSurfaceUV, (void *)floor.uvs.data(), nullptr});
        if (path.faceColors) faceArrays.push_back({kVgAttributeTypeDiffuseColor, faceColors.data(), nullptr});
        if (path.faceHighlights) faceArrays.push_back({kVgAttributeTypeHighlightState, highlightsOff.data(), nullptr});
        if (path.faceShaders) faceArrays.push_back({kVgAttributeTypeSurfaceShader, shaders.data(), nullptr});
        TVgTriMeshData data = {};
        data.numPoints = (uint32_t)points.size();
        data.points = const_cast<TVgPoint3D *>(points.data());
        data.numTriangles = (uint32_t)triangles.size();
        data.triangles = const_cast<TVgTriMeshTriangleData *>(triangles.data());
        data.numVertexAttributeTypes = (uint32_t)vertexArrays.size();
        data.vertexAttributeTypes = vertexArrays.empty() ? nullptr : vertexArrays.data();
        data.numTriangleAttributeTypes = (uint32_t)faceArrays.size();
        data.triangleAttributeTypes = faceArrays.empty() ? nullptr : faceArrays.data();
        if (path.edges) {
            data.numEdges = (uint32_t)edges.size();
            data.edges = const_cast<TVgTriMeshEdgeData *>(edges.data());
        }
        /* the box of the finite floor, as an application keeps it, unless one is given */
        data.bBox.min = data.bBox.max = floor.points[0];
        for (const TVgPoint3D &p : floor.points) {
            data.bBox.min = {std::min(data.bBox.min.x, p.x), std::min(data.bBox.min.y, p.y),
                             std::min(data.bBox.min.z, p.z)};
            data.bBox.max = {std::max(data.bBox.max.x, p.x), std::max(data.bBox.max.y, p.y),
                             std::max(data.bBox.max.z, p.z)};
        }
        if (box) data.bBox = *box;
        std::fill(pixels.begin(), pixels.end(), 0u);
        EXPECT_EQ(Frame([&] {
                      if (path.texture == 1 && !path.faceShaders) VgShader_Submit(wrapped, view);
                      if (path.texture == 2) VgShader_Submit(clamped, view);
                      VgShader_Submit(lambert, view);
                      VgBackfacingStyle_Submit(path.style, view);
                      VgInterpolationStyle_Submit(kVgInterpolationStyleVertex, view);
                      VgFillStyle_Submit(path.fill, view);
                      EXPECT_EQ(VgTriMesh_Submit(&data, view), kVgSuccess);
                  }),
                  kVgViewStatusDone);
        *taken = LYgTM_LastCase;
        return pixels;
    }

    int Drawn(const std::vector<uint32_t> &picture) const {
        return (int)std::count_if(picture.begin(), picture.end(),
                                  [&](uint32_t p) { return (p & 0xFFFFFF) != background; });
    }

    TVgObject lambert = nullptr, none = nullptr, wrapped = nullptr, clamped = nullptr;
    const TVgBoundingBox *box = nullptr;
};

/* Every trimesh path, with a point spoiled by each bad value where its
 * triangles lie inside the view, across a side and across the near plane
 * (and the whole floor inside, so that the unclipped cases come first), in
 * every lane width: no report, and exactly the pixels of the floor without
 * the spoiled point's triangles (and edges). */
TEST_F(LyrelNonFinite, ATrimeshTriangleWithANonFinitePointIsDroppedOnEveryPath) {
    const Floor floor;
    struct Scene {
        TVgPoint3D eye, at;
        TVgVector3D up;
        Region region;
        bool cut; /* the floor reaches past the view */
    };
    /* seen from above at a slant, the near plane cutting the rows closest
     * to the eye, the camera turned so that every coordinate of a point
     * reaches every clip coordinate (an infinity stays one); and from
     * straight ahead, where an infinite x times the zeros of the matrix
     * gives NaN */
    const Scene scenes[] = {{{0.7f, 2.5f, 3}, {0.1f, -0.15f, 0}, {0.3f, 1, 0.2f}, kInside, true},
                            {{0.7f, 2.5f, 3}, {0.1f, -0.15f, 0}, {0.3f, 1, 0.2f}, kAcrossSide, true},
                            {{0.7f, 2.5f, 3}, {0.1f, -0.15f, 0}, {0.3f, 1, 0.2f}, kAcrossNear, true},
                            {{0, 7, 7}, {0, 0, 0}, {0, 1, 0}, kInside, false}};
    struct Run {
        bool byElement;
        int lanes;
    };
    const Run runs[] = {{true, 4}, {false, 4}, {false, 8}};
    int compared = 0;
    for (const Scene &scene : scenes) {
        SetCamera(scene.eye, scene.at, scene.up, 0.8f, scene.cut ? 3.0f : 0.5f);
        const int bad = floor.PointIn(camera, scene.region);
        ASSERT_GE(bad, 0) << kRegionNames[scene.region];
        if (!scene.cut) {
            for (const TVgPoint3D &p : floor.points) ASSERT_EQ(ClipFlags(camera, p), 0) << "the floor lies inside";
        }
        std::vector<TVgTriMeshTriangleData> kept;
        for (const TVgTriMeshTriangleData &t : floor.triangles)
            if (t.pointIndices[0] != (uint32_t)bad && t.pointIndices[1] != (uint32_t)bad &&
                t.pointIndices[2] != (uint32_t)bad)
                kept.push_back(t);
        std::vector<TVgTriMeshEdgeData> keptEdges;
        for (const TVgTriMeshEdgeData &e : floor.edges)
            if (e.pointIndices[0] != (uint32_t)bad && e.pointIndices[1] != (uint32_t)bad) keptEdges.push_back(e);
        ASSERT_EQ(kept.size() + 6, floor.triangles.size());
        for (const Path &path : kPaths) {
            /* the spoiled point's triangles are seen: the finite floor draws more than the reference */
            std::vector<TVgPoint3D> points = floor.points;
            TLYTMCase taken;
            const std::vector<uint32_t> whole = DrawFloor(path, floor, points, floor.triangles, floor.edges, &taken);
            for (const BadValue &value : kBadValues) {
                points[bad] = Spoiled(floor.points[bad], value);
                for (const Run &run : runs) {
                    if (!LYiTM_ChooseLanes(run.lanes)) continue;
                    LYgTM_ByElement = run.byElement;
                    const std::string where = std::string(path.name) + ", " + kRegionNames[scene.region] +
                                              (scene.cut ? "" : " (the floor inside)") + ", " + value.name +
                                              ", lanes " + std::to_string(run.lanes) +
                                              (run.byElement ? " by element" : "");
                    TLYTMCase referenceCase;
                    /* an edge array keeps its triangles, by number */
                    const std::vector<uint32_t> reference =
                        DrawFloor(path, floor, points, path.edges ? floor.triangles : kept, keptEdges, &referenceCase);
                    DebugCapture reports;
                    const std::vector<uint32_t> picture =
                        DrawFloor(path, floor, points, floor.triangles, floor.edges, &taken);
                    EXPECT_TRUE(reports.Lines().empty())
                        << where << ": " << (reports.Lines().empty() ? "" : reports.Lines()[0]);
                    EXPECT_EQ(taken, path.expected) << where;
                    EXPECT_TRUE(picture == reference) << where;
                    EXPECT_GT(Drawn(reference), 40) << where;
                    EXPECT_TRUE(whole != reference) << where << ": the spoiled point's triangles show";
                    LYgTM_ByElement = false;
                    ++compared;
                }
            }
        }
    }
    ASSERT_TRUE(LYiTM_ChooseLanes(0));
    EXPECT_GE(compared, 4 * (int)std::size(kPaths) * 4 * 2);
}

/* A box whose corners are not finite says nothing about where the mesh
 * lies: the mesh is drawn as with its true box, on the shared and the
 * unshared paths. */
TEST_F(LyrelNonFinite, ABoxThatIsNotFiniteRejectsNoMesh) {
    const Floor floor;
    SetCamera({0.7f, 2.5f, 3}, {0.1f, -0.15f, 0}, {0.3f, 1, 0.2f}, 0.8f, 3.0f);
    const TVgBoundingBox boxes[] = {{{NAN, NAN, NAN}, {NAN, NAN, NAN}, kVgFalse},
                                    {{-INFINITY, -INFINITY, -INFINITY}, {INFINITY, INFINITY, INFINITY}, kVgFalse},
                                    {{-2.4f, -0.2f, -2}, {INFINITY, NAN, 1.9f}, kVgFalse}};
    for (const Path &path : {kPaths[0], kPaths[3]}) {
        TLYTMCase taken;
        const std::vector<uint32_t> reference =
            DrawFloor(path, floor, floor.points, floor.triangles, floor.edges, &taken);
        ASSERT_GT(Drawn(reference), 400) << path.name;
        for (const TVgBoundingBox &b : boxes) {
            box = &b;
            DebugCapture reports;
            EXPECT_TRUE(DrawFloor(path, floor, floor.points, floor.triangles, floor.edges, &taken) == reference)
                << path.name << ", box from " << b.min.x << " to " << b.max.x;
            EXPECT_EQ(taken, path.expected) << path.name;
            EXPECT_TRUE(reports.Lines().empty()) << path.name;
            box = nullptr;
        }
    }
}

/* Triangles, polygons (filled, textured past the limits of a clamped
 * texture, and as edges), polylines and lines, one corner spoiled by each
 * bad value where the rest lies inside the view, across a side or across
 * the near plane: no report, and exactly the pixels of the triangles and
 * lines without that corner, drawn one by one. */
TEST_F(LyrelNonFinite, ATriangleOrLineWithANonFiniteCornerIsDroppedWithNoReport) {
    SetCamera({0, 0, 2}, {0, 0, 0}, {0, 1, 0}, 1.0f, 0.5f);
    enum Kind { kTriangle, kTexturedTriangle, kPolygon, kPolygonEdges, kPolyLine, kLine };
    struct Case {
        const char *name;
        Kind kind;
        uint32_t count, bad;
    };
    const Case cases[] = {{"triangle", kTriangle, 3, 1},
                          {"textured triangle", kTexturedTriangle, 3, 2},
                          {"polygon, first corner", kPolygon, 5, 0},
                          {"polygon", kPolygon, 5, 2},
                          {"polygon as edges", kPolygonEdges, 5, 3},
                          {"polyline", kPolyLine, 5, 1},
                          {"polyline, last corner", kPolyLine, 5, 4},
                          {"line", kLine, 2, 0}};
    /* five corners around a centre, in the view plane or (near) on a slope
     * across the near plane at z = 1.5 */
    auto corners = [](Region region) {
        std::vector<TVgPoint3D> p;
        for (int k = 0; k < 5; ++k) {
            const float a = -1.2f + 1.2566f * k, c = cosf(a), s = sinf(a);
            if (region == kAcrossNear)
                p.push_back({0.3f * c, 0.25f * s - 0.05f, 1.5f + 0.3f * s});
            else
                p.push_back({(region == kAcrossSide ? 1.0f : 0.0f) + 0.7f * c, 0.7f * s, 0});
        }
        return p;
    };
    TVgParam2D uvs[5] = {{-0.5f, 0.2f}, {1.4f, 0.1f}, {0.5f, 1.3f}, {0.2f, 0.6f}, {0.8f, -0.3f}};
    TVgObject uvSets[5];
    for (int k = 0; k < 5; ++k) {
        uvSets[k] = Own(VgAttributeSet_New());
        ASSERT_EQ(VgAttributeSet_Add(uvSets[k], kVgAttributeTypeSurfaceUV, &uvs[k]), kVgSuccess);
    }
    /* the geometry of the case over the points, or its pieces without the bad corner */
    auto draw = [&](const Case &c, const std::vector<TVgPoint3D> &p, bool pieces) {
        std::vector<TVgVertex3D> v;
        for (uint32_t k = 0; k < c.count; ++k) v.push_back({p[k], c.kind == kTexturedTriangle ? uvSets[k] : nullptr});
        auto has = [&](std::initializer_list<uint32_t> ks) {
            for (uint32_t k : ks)
                if (k == c.bad) return true;
            return false;
        };
        auto triangle = [&](uint32_t a, uint32_t b, uint32_t d) {
            const TVgTriangleData t = {{v[a], v[b], v[d]}, nullptr};
            EXPECT_EQ(VgTriangle_Submit(&t, view), kVgSuccess);
        };
        auto line = [&](uint32_t a, uint32_t b) {
            const TVgLineData l = {{v[a], v[b]}, nullptr};
            EXPECT_EQ(VgLine_Submit(&l, view), kVgSuccess);
        };
        std::fill(pixels.begin(), pixels.end(), 0u);
        EXPECT_EQ(Frame([&] {
                      VgShader_Submit(none, view);
                      if (c.kind == kTexturedTriangle) VgShader_Submit(clamped, view);
                      VgFillStyle_Submit(c.kind == kPolygonEdges ? kVgFillStyleEdges : kVgFillStyleFilled, view);
                      if (pieces) {
                          if (c.kind == kPolygon)
                              for (uint32_t i = 1; i + 1 < c.count; ++i)
                                  if (!has({0, i, i + 1})) triangle(0, i, i + 1);
                          if (c.kind == kPolygonEdges || c.kind == kPolyLine)
                              for (uint32_t i = 0; i + (c.kind == kPolyLine ? 1 : 0) < c.count; ++i)
                                  if (!has({i, (i + 1) % c.count})) line(i, (i + 1) % c.count);
                          return;
                      }
                      if (c.kind == kTriangle || c.kind == kTexturedTriangle) triangle(0, 1, 2);
                      if (c.kind == kLine) line(0, 1);
                      if (c.kind == kPolygon || c.kind == kPolygonEdges) {
                          const TVgPolygonData d = {c.count, v.data(), nullptr};
                          EXPECT_EQ(VgPolygon_Submit(&d, view), kVgSuccess);
                      }
                      if (c.kind == kPolyLine) {
                          const TVgPolyLineData d = {c.count, v.data(), nullptr, nullptr};
                          EXPECT_EQ(VgPolyLine_Submit(&d, view), kVgSuccess);
                      }
                  }),
                  kVgViewStatusDone);
        return pixels;
    };
    int drawnPieces = 0;
    for (Region region : {kInside, kAcrossSide, kAcrossNear}) {
        const std::vector<TVgPoint3D> finite = corners(region);
        uint8_t any = 0;
        for (const TVgPoint3D &p : finite) any |= ClipFlags(camera, p);
        ASSERT_TRUE(InRegion(region, any, 0)) << kRegionNames[region];
        for (const Case &c : cases) {
            std::vector<TVgPoint3D> points = finite;
            if (c.kind == kLine) {
                /* from a corner inside (the one spoiled) to one outside, where there is one */
                for (const TVgPoint3D &p : finite) {
                    if (ClipFlags(camera, p) == 0) points[0] = p;
                    if (ClipFlags(camera, p) != 0) points[1] = p;
                }
            }
            const std::vector<TVgPoint3D> base = points;
            const std::vector<uint32_t> whole = draw(c, points, false);
            const std::vector<uint32_t> reference = draw(c, points, true);
            EXPECT_TRUE(whole != reference)
                << c.name << ", " << kRegionNames[region] << ": the bad corner's part shows";
            drawnPieces += Drawn(reference) > 0;
            for (const BadValue &value : kBadValues) {
                points[c.bad] = Spoiled(base[c.bad], value);
                DebugCapture reports;
                const std::vector<uint32_t> picture = draw(c, points, false);
                const std::string where = std::string(c.name) + ", " + kRegionNames[region] + ", " + value.name;
                EXPECT_TRUE(reports.Lines().empty())
                    << where << ": " << (reports.Lines().empty() ? "" : reports.Lines()[0]);
                EXPECT_TRUE(picture == reference) << where;
            }
        }
    }
    EXPECT_GE(drawnPieces, 3 * 4);
}

}  // namespace
