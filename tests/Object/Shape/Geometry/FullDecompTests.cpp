/*
 * Full decompositions as the mesh builds them: which shared vertices the
 * build splits and where every corner's attribute pointers lead, face
 * planes and bounds, builds that fail without leaving references behind,
 * the triangles a renderer that does not read the record receives, and
 * picks against a brute-force search.
 */
#include "IndexedSurfaceFixture.h"

#include "Object/Shape/Geometry/Decomposition/FullDecomp.h"

#include <map>
#include <set>

namespace {

// One face of a decomposition under test. Its triangles hold indices into the positions passed to
// Make, and a null set means the face brings no attributes of its own. Give each face at least one
// triangle: Make counts a plane per face but marks a face's start only on a triangle.
struct Face {
    TVgObject set;
    std::vector<std::array<uint32_t, 3>> triangles;
};

/* A renderer that draws triangles and refuses the first one it is given. */
int gTriangles = 0;
// The count goes up on refused and accepted triangles alike, so afterwards it tells how many were
// offered. It is global, so a test must set it to 0 before its loop or no triangle is refused.
TVgStatus RefuseFirst(TVgObject, void *, TVgObject, const void *) {
    return gTriangles++ == 0 ? kVgFailure : kVgSuccess;
}
// Null for every other geometry type leaves triangles as the only thing this renderer draws, so a
// decomposition has to reach it triangle by triangle.
TVgXFunctionPointer RefuseFirstGeometries(TVgXMethodType type) {
    return type == kVgGeometryTypeTriangle ? Fn(RefuseFirst) : nullptr;
}
// Replaces just the geometry handler and leaves every other method to the minimal renderer.
TVgXFunctionPointer RefuseFirstMeta(TVgXMethodType m) {
    return m == kVgXMethodTypeRendererSubmitGeometryMetaHandler ? Fn(RefuseFirstGeometries) : MinimalRendererMeta(m);
}

}  // namespace

// Tests take a record from Make, which is not yet built, run ZiFullDecomp_BuildVertexAttributes on
// its data, and then inspect, submit or pick it. What the build derives, such as planes, bounds
// and attribute pointers, may be read only after that call.
class FullDecompTest : public IndexedSurfaceTest {
protected:
    /* A decomposition as the mesh makes one: vertices pointing at the
     * caller's positions with references to their sets, the faces' triangles
     * in order, every vertex unresolved; planes to be computed by the build.
     * The caller owns the object. */
    TVgObject Make(std::vector<TVgPoint3D> &positions, const std::vector<TVgObject> &vertexSets,
                   const std::vector<Face> &faces) {
        // The array sizes are fixed when the object is created, so the triangles of all faces are
        // counted first.
        uint32_t nTriangles = 0;
        for (const Face &f : faces) nTriangles += (uint32_t)f.triangles.size();
        TVgObject object = ZiFullDecomp_New(nTriangles, (uint32_t)positions.size(), 0, 0, 0, 0);
        if (object == nullptr) return nullptr;
        TVgFullDecompData *d = ZiFullDecomp_GetData(object);
        for (uint32_t v = 0; v < positions.size(); ++v) {
            // The vertex keeps the address and not a copy. The positions must therefore outlive
            // the object and must not be reallocated while it is in use; in return, a later change
            // to a position shows through without a new record.
            d->vertices[v].point = &positions[v];
            // The list of sets may be shorter than the positions or hold nulls; those vertices get
            // no set. Each vertex that has one takes its own reference, so a set used by four
            // vertices gains four.
            d->vertices[v].attributeSet =
                v < vertexSets.size() && vertexSets[v] ? ZiShared_GetReference(vertexSets[v]) : nullptr;
            ZiFullDecompVertex_ClearDiffuseColor(&d->vertices[v]);
        }
        // Runs on across the faces while i starts again in each. With two faces of one triangle
        // each, t is 0 then 1 and i is 0 both times, so both triangles are marked as the first of
        // a face.
        uint32_t t = 0;
        for (const Face &f : faces)
            for (size_t i = 0; i < f.triangles.size(); ++i, ++t) {
                memcpy(d->triangles[t].vertexIndices, f.triangles[i].data(), sizeof(uint32_t[3]));
                d->triangles[t].attributeSet = f.set ? ZiShared_GetReference(f.set) : nullptr;
                d->triangles[t].firstOfFace = i == 0;
            }
        d->nPlanes = (uint32_t)faces.size();
        return object;
    }
    /* The unit square in z = 0 as two faces of one triangle each, sharing
     * the diagonal from vertex 1 to vertex 2. */
    std::vector<TVgPoint3D> square = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    // Triangles 0-1-2 and 2-1-3 run the same way round, so both halves face +z. Only vertices 1
    // and 2 are used twice, which makes them the only ones a build could have to split.
    std::vector<Face> Halves(TVgObject first, TVgObject second) {
        return {{first, {{0, 1, 2}}}, {second, {{2, 1, 3}}}};
    }
    /* Where every corner's diffuse colour must lead: the vertex's own,
     * else its face's, else the record's default. */
    ::testing::AssertionResult CornersResolved(const TVgFullDecompData *d) {
        TVgObject face = nullptr;
        std::map<uint32_t, std::set<TVgObject>> shadingFaces;
        for (uint32_t t = 0; t < d->nTriangles; ++t) {
            // Holds for the following triangles until the next one marked as first, since the
            // face's set is looked up only there.
            if (d->triangles[t].firstOfFace) face = d->triangles[t].attributeSet;
            for (uint32_t index : d->triangles[t].vertexIndices) {
                if (index >= d->nVertices) return ::testing::AssertionFailure() << "index " << index;
                const TVgFullDecompVertex &v = d->vertices[index];
                const void *expected =
                    v.attributeSet ? ZiAttributeSet_GetPointer(v.attributeSet, kVgAttributeTypeDiffuseColor) : nullptr;
                if (!expected && face) expected = ZiAttributeSet_GetPointer(face, kVgAttributeTypeDiffuseColor);
                if (!expected) expected = &d->defaultDiffuseColor;
                if (v.diffuseColor != expected)
                    return ::testing::AssertionFailure() << "triangle " << t << " vertex " << index;
                // The sets are kept by address, so two faces with the same set count once and may
                // share a vertex. A face without a set, or whose mask has none of these bits, is
                // not counted.
                if (face && (ZiAttributeSet_GetMask(face) & 0x2f8)) shadingFaces[index].insert(face);
            }
        }
        for (const auto &[index, faces] : shadingFaces)
            if (faces.size() > 1) return ::testing::AssertionFailure() << "vertex " << index << " shared by faces";
        return ::testing::AssertionSuccess();
    }
};

// Builds the two-triangle square once per case and checks the vertex count, the corners and the
// references. Where the faces shade differently, vertices 1 and 2 each get a copy, so 4 vertices
// become 6; otherwise the count stays at 4.
TEST_F(FullDecompTest, TheBuildSplitsASharedVertexOnlyWhereFacesShadeItApart) {
    TVgObject red = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{1, 0, 0});
    TVgObject blue = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{0, 0, 1});
    TVgObject plain = NewSet(kVgAttributeTypeNormal, TVgVector3D{0, 0, 1});
    TVgObject own = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{0, 1, 0});
    const struct Case {
        const char *what;
        TVgObject first, second;
        std::vector<TVgObject> vertexSets;
        uint32_t vertices; /* after the build */
    } cases[] = {
        {"faces of two colours", red, blue, {}, 6},
        {"faces without shading attributes", plain, nullptr, {}, 4},
        {"faces without sets", nullptr, nullptr, {}, 4},
        {"a plain face before a coloured one", plain, blue, {}, 6},
        {"one colour set for both faces", red, red, {}, 4},
        {"faces of two colours over a vertex of its own colour", red, blue, {nullptr, own}, 6},
    };
    for (const Case &c : cases) {
        // Read before Make so that the whole life of the object is covered. The set sits on vertex
        // 1: Make adds one reference, the copy made by the split adds a second, and disposing of
        // the object must give both back.
        const uint32_t vertexRefs = c.vertexSets.size() > 1 ? Refs(own) : 0;
        TVgObject object = Make(square, c.vertexSets, Halves(c.first, c.second));
        TVgFullDecompData *d = ZiFullDecomp_GetData(object);
        ASSERT_EQ(ZiFullDecomp_BuildVertexAttributes(d), kVgSuccess) << c.what;
        EXPECT_EQ(d->nVertices, c.vertices) << c.what;
        EXPECT_TRUE(CornersResolved(d)) << c.what;
        // Copies come after the four original vertices, so whatever the build added starts at
        // index 4.
        for (uint32_t v = 4; v < d->nVertices; ++v)
            EXPECT_TRUE(d->vertices[v].point == &square[1] || d->vertices[v].point == &square[2])
                << c.what << ": a copy at a shared vertex's point";
        if (c.vertexSets.size() > 1) {
            EXPECT_EQ(Refs(own), vertexRefs + 2) << c.what << ": the copy holds a reference of its own";
        }
        EXPECT_EQ(d->boundsValid, kVgTrue);
        // Disposed of here and not through Own, because the reference count is checked straight
        // afterwards.
        VgObject_Dispose(object);
        if (c.vertexSets.size() > 1) {
            EXPECT_EQ(Refs(own), vertexRefs) << c.what;
        }
    }
    EXPECT_TRUE(NothingPosted());
}

// Gives vertex 0 a rich set, vertex 1 only a surface uv and vertices 2 and 3 nothing, under one
// face with a specular colour and a highlight. Each pointer is then compared with the address of
// the attribute that should win.
TEST_F(FullDecompTest, PointersLeadToTheVertexTheFaceOrTheDefaultsAndFollowThem) {
    TVgObject face = NewSet(kVgAttributeTypeSpecularColor, TVgColorRGB{0.2f, 0.2f, 0.2f});
    const TVgSwitch on = kVgOn;
    ASSERT_EQ(ZiAttributeSet_Add(face, kVgAttributeTypeHighlightState, &on), kVgSuccess);
    TVgObject vertex = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{0, 1, 0});
    const TVgSwitch off = kVgOff;
    const TVgParam2D surfaceUV = {0.1f, 0.2f}, shadingUV = {0.7f, 0.8f};
    const TVgVector3D up = {0, 0, 1};
    ASSERT_EQ(ZiAttributeSet_Add(vertex, kVgAttributeTypeHighlightState, &off), kVgSuccess);
    ASSERT_EQ(ZiAttributeSet_Add(vertex, kVgAttributeTypeSurfaceUV, &surfaceUV), kVgSuccess);
    ASSERT_EQ(ZiAttributeSet_Add(vertex, kVgAttributeTypeShadingUV, &shadingUV), kVgSuccess);
    ASSERT_EQ(ZiAttributeSet_Add(vertex, kVgAttributeTypeNormal, &up), kVgSuccess);
    TVgObject surfaceOnly = NewSet(kVgAttributeTypeSurfaceUV, surfaceUV);
    TVgObject object = Own(Make(square, {vertex, surfaceOnly}, {{face, {{0, 1, 2}, {2, 1, 3}}}}));
    TVgFullDecompData *d = ZiFullDecomp_GetData(object);
    ASSERT_EQ(ZiFullDecomp_BuildVertexAttributes(d), kVgSuccess);
    // A single face has nothing to split against, so indices 0 to 3 still mean the vertices as
    // they were passed in.
    ASSERT_EQ(d->nVertices, 4u);
    const TVgFullDecompVertex &own = d->vertices[0], &bare = d->vertices[3];
    EXPECT_EQ(own.diffuseColor, ZiAttributeSet_GetPointer(vertex, kVgAttributeTypeDiffuseColor));
    EXPECT_EQ(own.specularColor, ZiAttributeSet_GetPointer(face, kVgAttributeTypeSpecularColor));
    EXPECT_EQ(own.highlightState, ZiAttributeSet_GetPointer(face, kVgAttributeTypeHighlightState))
        << "the highlight is the face's, not the vertex's";
    EXPECT_EQ(own.uv, ZiAttributeSet_GetPointer(vertex, kVgAttributeTypeShadingUV)) << "the shading uv first";
    EXPECT_EQ(d->vertices[1].uv, ZiAttributeSet_GetPointer(surfaceOnly, kVgAttributeTypeSurfaceUV));
    EXPECT_EQ(own.normal, ZiAttributeSet_GetPointer(vertex, kVgAttributeTypeNormal));
    EXPECT_EQ(bare.normal, nullptr);
    EXPECT_EQ(bare.uv, nullptr);
    EXPECT_EQ(bare.diffuseColor, &d->defaultDiffuseColor);
    EXPECT_EQ(bare.transparencyColor, &d->defaultTransparencyColor);
    EXPECT_EQ(bare.ambientCoefficient, &d->defaultAmbientCoefficient);
    EXPECT_EQ(bare.specularControl, &d->defaultSpecularControl);
    // The pointer leads into the record itself, so a default changed after the build is seen
    // without building again.
    d->defaultDiffuseColor = TVgColorRGB{0.3f, 0.4f, 0.5f};
    EXPECT_EQ(bare.diffuseColor->b, 0.5f) << "a renderer's default reaches the vertex";
    // True although only vertex 0 has a normal: one is enough, and a reader must still check each
    // vertex's pointer for null.
    EXPECT_EQ(d->hasVertexNormals, kVgTrue);

    // No set is edited after this one, so the updated record must carry the latest index there is.
    ZiAttributeSet_MarkEdited(vertex);
    ASSERT_EQ(ZiFullDecomp_UpdateAttributeEditIndex(object), kVgSuccess);
    EXPECT_EQ(d->editIndex, ZiAttributeSet_GetLatestEditIndex());
}

TEST_F(FullDecompTest, PlanesComeFromEachFacesFirstTriangleAndCornersInTheirOrder) {
    /* A unit cube's eight corners; the first face's first triangle is
     * degenerate. */
    std::vector<TVgPoint3D> cube;
    // Bit 2 of the index gives x, bit 1 gives y and bit 0 gives z, so corner 6 is (1, 1, 0). The
    // bounding corners are later compared in this same order.
    for (int i = 0; i < 8; ++i) cube.push_back({(float)(i >> 2 & 1), (float)(i >> 1 & 1), (float)(i & 1)});
    cube.push_back({2, 0, 0}); /* on the line through corners 0 and 4 */
    // Triangle 0-4-8 lies on the x axis and has no normal, so the plane falls back to (1, 0, 0).
    // The face's second triangle lies in z = 0 and would have given a normal along z, which shows
    // that it is not consulted.
    TVgObject object = Own(Make(cube, {}, {{nullptr, {{0, 4, 8}, {0, 4, 6}}}, {nullptr, {{0, 1, 2}}}}));
    TVgFullDecompData *d = ZiFullDecomp_GetData(object);
    ASSERT_EQ(ZiFullDecomp_BuildVertexAttributes(d), kVgSuccess);
    ASSERT_NE(d->planes, nullptr);
    EXPECT_EQ(d->planes[0].normal.x, 1.0f) << "a degenerate face";
    EXPECT_EQ(d->planes[0].normal.y, 0.0f);
    // The absolute value leaves the sign of the normal open; only the plane x = 0 is checked.
    EXPECT_NEAR(std::abs(d->planes[1].normal.x), 1.0f, 1e-6) << "the face x = 0";
    EXPECT_NEAR(d->planes[1].constant, 0.0f, 1e-6);
    cube.pop_back();
    // The triangle lies wholly in x = 0, so the corners at x = 1 can come only from vertices that
    // no triangle uses.
    object = Own(Make(cube, {}, {{nullptr, {{0, 1, 3}}}}));
    d = ZiFullDecomp_GetData(object);
    ASSERT_EQ(ZiFullDecomp_BuildVertexAttributes(d), kVgSuccess);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(memcmp(&d->boundingCorners[i], &cube[i], sizeof(TVgPoint3D)), 0) << "corner " << i;

    /* No vertices: bounds not valid and corners zero; an index out of range
     * fails the build. */
    std::vector<TVgPoint3D> none;
    object = Own(Make(none, {}, {}));
    d = ZiFullDecomp_GetData(object);
    ASSERT_EQ(ZiFullDecomp_BuildVertexAttributes(d), kVgSuccess);
    EXPECT_EQ(d->boundsValid, kVgFalse);
    const TVgPoint3D zero[8] = {};
    EXPECT_EQ(memcmp(d->boundingCorners, zero, sizeof zero), 0);
    // Four vertices allow indices 0 to 3, so 4 is the first one out of range.
    object = Own(Make(square, {}, {{nullptr, {{0, 1, 4}}}}));
    EXPECT_EQ(ZiFullDecomp_BuildVertexAttributes(ZiFullDecomp_GetData(object)), kVgFailure);
}

// Lets the build fail at a later allocation each round until one round succeeds, and checks after
// each that disposing of the object brings all three counts back. Two colours force a split, so
// references taken for copies are covered as well.
TEST_F(FullDecompTest, AFailedAllocationInNewOrBuildLeavesReferenceCountsWhereTheyWere) {
    ExpectOutOfMemoryRefused("New", [] { return ZiFullDecomp_New(3, 4, 2, 5, 1, 2); });
    TVgObject red = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{1, 0, 0});
    TVgObject blue = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{0, 0, 1});
    TVgObject vertex = NewSet(kVgAttributeTypeNormal, TVgVector3D{0, 0, 1});
    const uint32_t refs[3] = {Refs(red), Refs(blue), Refs(vertex)};
    bool built = false;
    for (uint32_t n = 1; n < 20 && !built; ++n) {
        // Made anew each round, since a build changes its record, and before the failure is armed,
        // so that only allocations of the build can fail.
        TVgObject object = Make(square, {vertex, vertex, vertex, vertex}, Halves(red, blue));
        ZiMemory_FailAllocationAfter(n);
        built = ZiFullDecomp_BuildVertexAttributes(ZiFullDecomp_GetData(object)) == kVgSuccess;
        // Disarmed before the object is disposed of and the checks run, so the failure cannot hit
        // anything but the build.
        ZiMemory_FailAllocationAfter(0);
        VgObject_Dispose(object);
        EXPECT_EQ(Refs(red), refs[0]) << "allocation " << n;
        EXPECT_EQ(Refs(blue), refs[1]) << "allocation " << n;
        EXPECT_EQ(Refs(vertex), refs[2]) << "allocation " << n;
    }
    // Without a success within the 19 rounds, the loop would have ended before passing every
    // allocation of the build.
    EXPECT_TRUE(built);
    log->Clear();
}

TEST_F(FullDecompTest, ARendererThatDoesNotReadTheRecordGetsEveryTriangleEvenAfterARefusal) {
    TVgObject whole = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{1, 0, 0});
    const float control = 6.0f;
    ASSERT_EQ(ZiAttributeSet_Add(whole, kVgAttributeTypeSpecularControl, &control), kVgSuccess);
    TVgObject blue = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{0, 0, 1});
    TVgObject vertex = NewSet(kVgAttributeTypeNormal, TVgVector3D{0, 0, 1});
    TVgObject object = Own(Make(square, {nullptr, vertex}, Halves(nullptr, blue)));
    TVgFullDecompData *d = ZiFullDecomp_GetData(object);
    // The record takes a reference of its own, since the test's set is still owned by the fixture.
    d->attributeSet = ZiShared_GetReference(whole);
    ASSERT_EQ(ZiFullDecomp_BuildVertexAttributes(d), kVgSuccess);
    // Taken after the build, because splitting vertex 1 gives its copy a reference too; from here
    // on only the submit may change the count.
    const uint32_t vertexRefs = Refs(vertex);
    Render(Draws::TriMeshes, [&] { EXPECT_EQ(ZiGeometry_Submit(object, view), kVgSuccess); });
    ASSERT_EQ(gCaptured.triangles.size(), 2u);
    EXPECT_EQ(gCaptured.triangles[0].triangleAttributeSet, whole) << "the record's set alone";
    EXPECT_EQ(Diffuse(gCaptured.triangles[1].triangleAttributeSet).b, 1.0f) << "the face's colour over the record's";
    float got = 0;
    ZiAttributeSet_Get(gCaptured.triangles[1].triangleAttributeSet, kVgAttributeTypeSpecularControl, &got);
    EXPECT_EQ(got, 6.0f);
    EXPECT_EQ(gCaptured.triangles[0].vertices[1].attributeSet, vertex);
    EXPECT_EQ(memcmp(&gCaptured.triangles[1].vertices[2].point, &square[3], sizeof(TVgPoint3D)), 0);
    // The captured triangles are dropped before the count is compared, so that nothing they hold
    // is included in it.
    gCaptured.Clear();
    EXPECT_EQ(Refs(vertex), vertexRefs) << "every reference taken is released";

    gTriangles = 0;
    Loop(view, 'rfs1', RefuseFirstMeta, [&] { EXPECT_EQ(ZiGeometry_Submit(object, view), kVgFailure); });
    EXPECT_EQ(gTriangles, 2) << "the refusal of the first triangle does not keep the second back";
}

// Puts a random scene into a decomposition with three vertices of its own per triangle and
// compares the picks with a search over the same scene. The fixed seed makes a failure repeatable.
TEST_F(FullDecompTest, WindowPointPicksAgreeWithBruteForceAlsoAcrossTheEyePlane) {
    std::mt19937 rng(2468);
    PickScene scene = RandomPickScene(rng);
    /* Every other triangle without vertex normals takes its plane's; none
     * reports a uv. */
    std::vector<TVgPoint3D> positions;
    std::vector<TVgObject> sets;
    std::vector<Face> faces;
    for (uint32_t t = 0; t < scene.triangles.size(); ++t) {
        // A reference, so the flags changed here also reach the brute-force search, which must
        // expect the same normals and uvs as the record gives.
        PickTriangle &p = scene.triangles[t];
        p.hasUvs = false;
        p.hasNormals = t % 2 == 0;
        Face face = {nullptr, {{3 * t, 3 * t + 1, 3 * t + 2}}};
        for (int k = 0; k < 3; ++k) {
            positions.push_back(ToPoint(p.corners[k]));
            const TVgPoint3D n = ToPoint(p.normals[k]);
            // A null is pushed where there is no normal, to keep the sets in step with the
            // positions: triangle 1 owns entries 3 to 5 in both lists.
            sets.push_back(p.hasNormals ? NewSet(kVgAttributeTypeNormal, TVgVector3D{n.x, n.y, n.z}) : nullptr);
        }
        faces.push_back(face);
    }
    // Made only once all positions are in, as a growing vector would move the points the vertices
    // refer to.
    TVgObject object = Own(Make(positions, sets, faces));
    ASSERT_EQ(ZiFullDecomp_BuildVertexAttributes(ZiFullDecomp_GetData(object)), kVgSuccess);
    ExpectPicksAgreeWithBruteForce(
        scene, [&] { EXPECT_EQ(ZiGeometry_Submit(object, view), kVgSuccess); }, object, rng);
}

TEST_F(FullDecompTest, OfTwoTrianglesAtOneDistanceTheFirstIsReported) {
    std::vector<TVgPoint3D> positions = {{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}, {-1, 1, 0}, {1, 1, 0}, {0, -1, 0}};
    const TVgVector3D tiltedX = {0.6f, 0, 0.8f}, tiltedY = {0, 0.6f, 0.8f};
    std::vector<TVgObject> sets;
    // All three vertices of a triangle share one normal, so interpolation cannot blur it: x is 0.6
    // on the first triangle and 0 on the second, which tells which one was hit.
    for (int v = 0; v < 6; ++v) sets.push_back(NewSet(kVgAttributeTypeNormal, v < 3 ? tiltedX : tiltedY));
    TVgObject object = Own(Make(positions, sets, {{nullptr, {{0, 1, 2}}}, {nullptr, {{3, 5, 4}}}}));
    ASSERT_EQ(ZiFullDecomp_BuildVertexAttributes(ZiFullDecomp_GetData(object)), kVgSuccess);
    TVgObject pick = PointPick(100, 50, kVgPickDetailMaskNormal | kVgPickDetailMaskUV | kVgPickDetailMaskDistance);
    Pick(pick, [&] { EXPECT_EQ(ZiGeometry_Submit(object, view), kVgSuccess); });
    ASSERT_EQ(Hits(pick), 1u);
    const TVgHitDataPrivate *hit = ZiPick_GetHit(pick, 0);
    EXPECT_NEAR(hit->data.normal.x, 0.6f, 1e-5) << "the first triangle's normals";
    EXPECT_EQ(hit->data.validMask & kVgPickDetailMaskUV, 0u);
    EXPECT_NEAR(hit->data.distance, 5.0f, 1e-5);

    /* A rectangle pick passes over a first triangle behind the eye. */
    for (int v = 0; v < 3; ++v) positions[v].z = 20.0f;
    TVgObject rect = RectPick({{99, 49}, {101, 51}});
    Pick(rect, [&] { EXPECT_EQ(ZiGeometry_Submit(object, view), kVgSuccess); });
    EXPECT_EQ(Hits(rect), 1u);
}

TEST_F(FullDecompTest, BoundsCountEveryVertex) {
    std::vector<TVgPoint3D> positions = square;
    // No triangle uses this fifth vertex, and it alone sets min x, max y and max z, so a box made
    // from the triangles' corners would fail all three checks.
    positions.push_back({-2, 5, 3});
    TVgObject object = Own(Make(positions, {}, Halves(nullptr, nullptr)));
    ASSERT_EQ(ZiFullDecomp_BuildVertexAttributes(ZiFullDecomp_GetData(object)), kVgSuccess);
    const TVgBoundingBox box = BoundsOf([&] { EXPECT_EQ(ZiGeometry_Submit(object, view), kVgSuccess); });
    EXPECT_EQ(box.min.x, -2.0f);
    EXPECT_EQ(box.max.y, 5.0f);
    EXPECT_EQ(box.max.z, 3.0f);
}
