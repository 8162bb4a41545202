/*
 * The trimesh record and objects: what validation refuses and with which
 * post, deep copies that share nothing and duplicates that own their sets
 * and shaders, values of an element class that hold a reference taken
 * and given back by copies, duplicates and their release, edits that fail
 * without changing the object, the records
 * tessellators allocate, and the decomposition a renderer without a trimesh
 * method receives.
 */
#include "Object/Renderer/BoundingRenderer.h"
#include "PickViewFixture.h"

#include <functional>

namespace {

// Answers one method only, the inherit one, with the value 1 carried in the place of a function
// pointer. For other methods it returns null, so a class registered with it supplies no copy or
// delete handler.
TVgXFunctionPointer Inheritable(TVgXMethodType m) {
    return m == kVgXMethodTypeAttributeInherit ? VgXMethod_FromValue(1) : nullptr;
}

/* A renderer that draws triangles only, keeping what it was handed. */
struct Captured {
    // The points are copied by value, so they stay readable after the submitter's triangle data is
    // gone.
    TVgPoint3D points[3];
    // One entry per corner, null where the vertex came without a set. A non-null entry is a
    // reference that TearDown has to give back.
    TVgObject corners[3];
    TVgObject set;
};
// CaptureTriangle is a plain function with no way to reach the fixture, so its results go into
// this global, in the order the triangles arrive. TearDown empties it, so that each test can count
// from zero.
std::vector<Captured> gCaptured;

// Takes a reference on each set it is handed, because the tests look at the sets after the
// rendering loop has ended. The held references also keep addresses from being reused, which lets
// a test compare two handles to tell whether two corners had separate sets.
TVgStatus CaptureTriangle(TVgObject, void *, TVgObject, const void *data) {
    const TVgTriangleData *t = (const TVgTriangleData *)data;
    Captured c;
    for (int k = 0; k < 3; ++k) {
        c.points[k] = t->vertices[k].point;
        c.corners[k] = t->vertices[k].attributeSet ? ZiShared_GetReference(t->vertices[k].attributeSet) : nullptr;
    }
    c.set = t->triangleAttributeSet ? ZiShared_GetReference(t->triangleAttributeSet) : nullptr;
    gCaptured.push_back(c);
    return kVgSuccess;
}
// Returning null for every other geometry type is what forces a trimesh to be broken down: the
// renderer offers a method for triangles and none for meshes.
TVgXFunctionPointer CaptureGeometries(TVgXMethodType type) {
    return type == kVgGeometryTypeTriangle ? Fn(CaptureTriangle) : nullptr;
}
// Replaces the geometry handler alone and passes every other method on to MinimalRendererMeta.
TVgXFunctionPointer CaptureMeta(TVgXMethodType m) {
    return m == kVgXMethodTypeRendererSubmitGeometryMetaHandler ? Fn(CaptureGeometries) : MinimalRendererMeta(m);
}

}  // namespace

class TriMeshTest : public PickViewTest {
protected:
    void TearDown() override {
        // The captured references are given back before the base class tears down its own state.
        // Corners and sets can be null, hence the checks.
        for (Captured &c : gCaptured) {
            for (TVgObject s : c.corners)
                if (s) ZiObject_Dispose(s);
            if (c.set) ZiObject_Dispose(c.set);
        }
        gCaptured.clear();
        PickViewTest::TearDown();
    }
    /* A valid record of two triangles over four points with one edge. */
    MeshRecord Quad() {
        // With four points, 3 is the last valid point index and 4 the first invalid one; with two
        // triangles, triangle index 2 is the first invalid one. The refused and accepted cases
        // lean on these limits. The edge is the diagonal from point 0 to point 2, which triangles
        // 0 and 1 share.
        MeshRecord r;
        r.points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        r.triangles = {{{0, 1, 2}}, {{0, 2, 3}}};
        r.edges = {{{0, 2}, {0, 1}}};
        return r;
    }
    // Registers the class on the first call and returns the same type afterwards. The check is an
    // EXPECT because an ASSERT can't be used in a function that returns a value.
    TVgAttributeType CustomType() {
        if (custom == 0) {
            EXPECT_NE(VgXAttributeClass_Register(&custom, "Custom", 4, Inheritable), nullptr);
        }
        return custom;
    }
    /* The decomposition a triangle-only renderer receives. */
    void Decompose(const std::function<void()> &submit) { Loop(view, 'tcap', CaptureMeta, submit); }
    // Zero means not registered yet; CustomType fills it in once per fixture object.
    TVgAttributeType custom = 0;
};

// Each row spoils a fresh valid record in one respect and names the error code and text that must
// be posted, alone, while the constructor returns null. A second table holds the nearest valid
// neighbours, so that a validator which refuses too much fails as well.
TEST_F(TriMeshTest, ValidationRefusesEachFaultWithItsPost) {
    // The attribute arrays have four elements, enough for the largest user, the points. The same
    // arrays serve the two triangles and the single edge, which read only the first elements.
    const TVgVector3D normals[4] = {};
    const uint32_t values[4] = {1, 2, 3, 4};
    char use[4] = {1, 0, 1, 0};
    TVgObject shader = NewShader();
    TVgObject shaders[4] = {shader, shader, shader, shader};
    // The wrong object sits at index 1, so a check of the first element alone would miss it, yet
    // it is still inside the two elements the triangles use.
    TVgObject strangers[4] = {shader, view, shader, shader};
    TVgObject holes[4] = {shader, nullptr, shader, shader};
    // The record has just one edge, so here the wrong object has to be at index 0.
    TVgObject edgeStranger[1] = {view};
    // This type is known to the class hierarchy but derives from shape. A lookup that only asks
    // whether the type is registered would accept it; the expected post is the same as for a type
    // nobody registered.
    ASSERT_NE(ZiObjectHierarchy_RegisterClassByType(kVgSharedTypeShape, 'tnel', "NotAnElement", nullptr, nullptr, 0, 0),
              nullptr);
    const TVgAttributeType customType = CustomType();
    using Edit = std::function<void(MeshRecord &)>;
    auto shaderArray = [](TVgObject *data) {
        return TVgTriMeshAttributeData{kVgAttributeTypeSurfaceShader, data, nullptr};
    };
    // A row may break more than one rule, and then the expected text also fixes the order of the
    // checks. Clearing the points leaves every triangle index out of range, yet the post must be
    // about numPoints. Accepted rows reuse this type with code 0 and an empty text, which their
    // loop doesn't read.
    struct Case {
        const char *what;
        Edit edit;
        int32_t code;
        const char *text;
    } refused[] = {
        {"a plain set as the mesh's set", [&](MeshRecord &r) { r.attributeSet = Own(ZiSet_New()); }, -28474,
         "triMeshData->triMeshAttributeSet"},
        {"no triangles", [](MeshRecord &r) { r.triangles.clear(); }, -28480, "triMeshData->numTriangles"},
        {"a point index equal to the count", [](MeshRecord &r) { r.triangles[1].pointIndices[2] = 4; }, -28480,
         "pointIndex in triangle out of range"},
        {"a triangle array without data",
         [](MeshRecord &r) {
             r.triangleArrays = {{3, nullptr, nullptr}};
         },
         -28478, "triangleAttributeTypes data must not be NULL"},
        {"a normal array with a use array",
         [&](MeshRecord &r) {
             r.triangleArrays = {{kVgAttributeTypeNormal, (void *)normals, use}};
         },
         -28478, "attributeUseArray must be NULL for built-in attribute types"},
        {"a triangle shader that is a view", [&](MeshRecord &r) { r.triangleArrays = {shaderArray(strangers)}; },
         -28474, "data[j]"},
        {"a NULL triangle shader", [&](MeshRecord &r) { r.triangleArrays = {shaderArray(holes)}; }, -28481,
         "triangleAttributeTypes data must not be NULL"},
        {"an unregistered type",
         [&](MeshRecord &r) {
             r.triangleArrays = {{-12345, (void *)values, nullptr}};
         },
         -28479, "Unknown attribute type"},
        {"a registered class that is no element",
         [&](MeshRecord &r) {
             r.triangleArrays = {{'tnel', (void *)values, nullptr}};
         },
         -28479, "Unknown attribute type"},
        {"an edge point out of range", [](MeshRecord &r) { r.edges[0].pointIndices[1] = 4; }, -28480,
         "pointIndex in edge out of range"},
        {"an edge triangle out of range",
         [](MeshRecord &r) { r.edges[0].triangleIndices[0] = 2, r.edges[0].triangleIndices[1] = 0; }, -28480,
         "triangleIndex in edge out of range"},
        {"an edge without triangles",
         [](MeshRecord &r) { r.edges[0].triangleIndices[0] = r.edges[0].triangleIndices[1] = kVgTriMeshNoTriangle; },
         -28478, "at least one triangleIndex must be present for each edge"},
        {"an edge array without data",
         [](MeshRecord &r) {
             r.edgeArrays = {{3, nullptr, nullptr}};
         },
         -28478, "edgeAttributeTypes data must not be NULL"},
        {"an edge shader that is a view", [&](MeshRecord &r) { r.edgeArrays = {shaderArray(edgeStranger)}; }, -28474,
         "data[j]"},
        {"an edge array of an unknown type",
         [&](MeshRecord &r) {
             r.edgeArrays = {{-12345, (void *)values, nullptr}};
         },
         -28479, "Unknown attribute type"},
        {"no points", [](MeshRecord &r) { r.points.clear(), r.edges.clear(); }, -28480, "triMeshData->numPoints"},
        {"a vertex array without data",
         [](MeshRecord &r) {
             r.vertexArrays = {{3, nullptr, nullptr}};
         },
         -28478, "vertexAttributeTypes data must not be NULL"},
        {"a vertex normal array with a use array",
         [&](MeshRecord &r) {
             r.vertexArrays = {{kVgAttributeTypeNormal, (void *)normals, use}};
         },
         -28478, "attributeUseArray must be NULL for built-in attribute types"},
        {"a NULL vertex shader", [&](MeshRecord &r) { r.vertexArrays = {shaderArray(holes)}; }, -28481,
         "vertexAttributeTypes data must not be NULL"},
        {"a vertex array of a class that is no element",
         [&](MeshRecord &r) {
             r.vertexArrays = {{'tnel', (void *)values, nullptr}};
         },
         -28479, "Unknown attribute type"},
        {"a box neither empty nor not", [](MeshRecord &r) { r.bBox.isEmpty = 2; }, -28480,
         "bBox.isEmpty must be kVgTrue or kVgFalse"},
    };
    for (const Case &c : refused) {
        MeshRecord r = Quad();
        c.edit(r);
        // Taken after the edit, so that the counts and pointers describe the changed arrays.
        TVgTriMeshData data = r.Data();
        // Clearing here makes OnlyError judge this row alone and not posts left by the row before.
        log->Clear();
        EXPECT_EQ(VgTriMesh_New(&data), nullptr) << c.what;
        EXPECT_TRUE(OnlyError(c.code, c.text)) << c.what;
    }
    MeshRecord r = Quad();
    TVgTriMeshData data = r.Data();
    // The count stays at 1 while the array goes away, which must be refused. Setting the count to
    // 0 below makes the same null pointer valid.
    data.edges = nullptr;
    log->Clear();
    EXPECT_EQ(VgTriMesh_New(&data), nullptr);
    EXPECT_TRUE(OnlyError(-28481, "triMeshData->edges")) << "edges counted without an array";
    data.numEdges = 0;
    EXPECT_NE(Own(VgTriMesh_New(&data)), nullptr) << "no edges and no array";

    // These sit just inside the limits: index 3 of four points, an edge with one of its two
    // triangles absent, and a use array on a custom type, which built-in types may not have.
    const Case accepted[] = {
        {"the last point index", [](MeshRecord &r) { r.triangles[1].pointIndices[2] = 3; }, 0, ""},
        {"one triangle beside an edge", [](MeshRecord &r) { r.edges[0].triangleIndices[1] = kVgTriMeshNoTriangle; }, 0,
         ""},
        {"no edges", [](MeshRecord &r) { r.edges.clear(); }, 0, ""},
        {"a custom type with a use array",
         [&](MeshRecord &r) {
             r.vertexArrays = {{customType, (void *)values, use}};
         },
         0, ""},
        {"shaders on triangles, edges and points",
         [&](MeshRecord &r) {
             r.triangleArrays = {shaderArray(shaders)};
             r.edgeArrays = {shaderArray(shaders)};
             r.vertexArrays = {shaderArray(shaders)};
         },
         0, ""},
    };
    for (const Case &c : accepted) {
        MeshRecord r = Quad();
        c.edit(r);
        TVgTriMeshData data = r.Data();
        log->Clear();
        EXPECT_NE(Own(VgTriMesh_New(&data)), nullptr) << c.what;
        EXPECT_TRUE(NothingPosted()) << c.what;
    }
}

/* The point indices are read in runs of words: one out of range is found
 * wherever it stands, at the start, inside or at the end of meshes of
 * every length the runs and the words after them divide differently. */
TEST_F(TriMeshTest, APointIndexOutOfRangeIsFoundWhereverItStands) {
    // Every point is the same because only the number of points matters here: valid indices run
    // from 0 to 6.
    std::vector<TVgPoint3D> points(7, TVgPoint3D{0, 0, 0});
    for (uint32_t n = 1; n <= 12; ++n) {
        std::vector<TVgTriMeshTriangleData> triangles(n);
        // The modulo keeps each index below 7 for any number of triangles; triangle 6, for
        // example, becomes 6, 0, 4.
        for (uint32_t t = 0; t < n; ++t) triangles[t] = {{t % 7, (t + 1) % 7, (t + 5) % 7}};
        TVgTriMeshData data = {};
        data.numTriangles = n;
        data.triangles = triangles.data();
        data.numPoints = (uint32_t)points.size();
        data.points = points.data();
        log->Clear();
        // The unspoiled mesh must pass first; otherwise a refusal further down would prove nothing
        // about the changed word.
        ASSERT_TRUE(ZiTriMeshData_Validate(&data)) << n << " triangles";
        // Visits every index word of the mesh, from 3 words for one triangle up to 36 for twelve.
        // Word 7 is corner 1 of triangle 2.
        for (uint32_t at = 0; at < 3 * n; ++at)
            for (uint32_t index : {7u, 8u, 0x80000000u, 0xFFFFFFFFu, 6u}) {
                // The values tried are the first index past the end, the next one, two with the
                // top bit set, which a signed comparison would take for negative and let through,
                // and 6, the last valid index, which must still be accepted.
                uint32_t &word = triangles[at / 3].pointIndices[at % 3];
                const uint32_t kept = word;
                word = index;
                log->Clear();
                const bool valid = ZiTriMeshData_Validate(&data);
                // Put back before the checks, so that each round changes exactly one word of a
                // valid mesh.
                word = kept;
                EXPECT_EQ(valid, index < 7) << n << " triangles, index " << index << " at " << at;
                if (index >= 7) {
                    EXPECT_TRUE(OnlyError(-28480, "pointIndex in triangle out of range"))
                        << n << " triangles, index " << index << " at " << at;
                }
            }
    }
}

TEST_F(TriMeshTest, CopiesShareNothingAndDuplicatesOwnTheirSetsAndShaders) {
    TVgObject set = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{1, 0, 0});
    TVgObject shader = NewShader();
    TVgObject shaders[4] = {shader, shader, shader, shader};
    MeshRecord r = Quad();
    r.attributeSet = set;
    r.triangleArrays = {{kVgAttributeTypeSurfaceShader, shaders, nullptr}};
    r.edgeArrays = {{kVgAttributeTypeSurfaceShader, shaders, nullptr}};
    r.vertexArrays = {{kVgAttributeTypeSurfaceShader, shaders, nullptr}};
    TVgTriMeshData data = r.Data();
    // Counted before the trimesh exists, so each later check is a difference from this base. The
    // shader rises by 7: 2 triangles, 1 edge and 4 points.
    const uint32_t setRefs = Refs(set), shaderRefs = Refs(shader);

    TVgObject triMesh = VgTriMesh_New(&data);
    ASSERT_NE(triMesh, nullptr);
    EXPECT_EQ(Refs(set), setRefs + 1);
    EXPECT_EQ(Refs(shader), shaderRefs + 2 + 1 + 4) << "one reference per triangle, edge and point";
    TVgTriMeshData got;
    ASSERT_EQ(VgTriMesh_GetData(triMesh, &got), kVgSuccess);
    // The last argument is true where both records are expected to name the same set and shaders.
    // It is false for the duplicate below, whose objects are different ones with equal contents.
    EXPECT_TRUE(SameRecord(data, got, true));
    EXPECT_TRUE(SameRecord(*(const TVgTriMeshData *)ZiObject_PeekData(triMesh), got, true));
    ASSERT_EQ(VgTriMesh_EmptyData(&got), kVgSuccess);
    EXPECT_TRUE(IsEmptyRecord(got));
    ASSERT_EQ(VgTriMesh_EmptyData(&got), kVgSuccess) << "emptying twice is harmless";
    EXPECT_TRUE(IsEmptyRecord(got));

    // Unchanged counts on the original set and shader are the proof of a deep duplicate: had it
    // shared them, the set would stand at 2 and the shader at 14 above the base.
    TVgObject duplicate = VgObject_Duplicate(triMesh);
    ASSERT_NE(duplicate, nullptr);
    EXPECT_EQ(Refs(set), setRefs + 1) << "the duplicate has a set of its own";
    EXPECT_EQ(Refs(shader), shaderRefs + 7) << "and shaders of its own";
    EXPECT_TRUE(SameRecord(data, *(const TVgTriMeshData *)ZiObject_PeekData(duplicate), false));
    VgObject_Dispose(duplicate);
    VgObject_Dispose(triMesh);
    EXPECT_EQ(Refs(set), setRefs);
    EXPECT_EQ(Refs(shader), shaderRefs);
}

/* An element class whose values hold a reference to an object. */
TVgStatus HolderCopy(const void *from, void *to) {
    // The value is a slot the size of a handle, and a null handle is copied as null with no
    // reference taken. The target is overwritten without being looked at, so it must not already
    // own a reference.
    TVgObject held = *(const TVgObject *)from;
    *(TVgObject *)to = held ? ZiShared_GetReference(held) : nullptr;
    return kVgSuccess;
}
// Clearing the slot after the release means that deleting the same value twice gives back only one
// reference.
void HolderDelete(void *data) {
    TVgObject *held = (TVgObject *)data;
    if (*held) ZiObject_Dispose(*held);
    *held = nullptr;
}
// One function serves adding, getting and duplicating, so whichever way a value is copied, the
// copy owns one reference. The delete handler is its counterpart.
TVgXFunctionPointer HolderMeta(TVgXMethodType m) {
    switch (m) {
        case kVgXMethodTypeElementCopyAdd:
        case kVgXMethodTypeElementCopyGet:
        case kVgXMethodTypeElementCopyDuplicate: return Fn(HolderCopy);
        case kVgXMethodTypeElementDelete: return Fn(HolderDelete);
        default: return nullptr;
    }
}

/* Three of four points hold the object through a custom array: the
 * trimesh, the record a caller gets and a duplicate each take a reference
 * per value, and emptying or disposing any of them gives those back. */
TEST_F(TriMeshTest, ValuesHoldingAReferenceAreTakenByCopiesAndGivenBackWhenReleased) {
    TVgElementType type = 0;
    ASSERT_NE(VgXElementClass_Register(&type, "Holder", sizeof(TVgObject), HolderMeta), nullptr);
    TVgObject held = NewSet();
    // Index 1 is both null and marked unused, so three of the four values count.
    TVgObject values[4] = {held, nullptr, held, held};
    char use[4] = {1, 0, 1, 1};
    MeshRecord r = Quad();
    r.vertexArrays = {{type, values, use}};
    TVgTriMeshData data = r.Data();
    // The count above this base runs 3 for the trimesh, 6 with the record from GetData, 3 once
    // that is emptied, 6 with the duplicate, 3 after the trimesh goes and 0 at the end.
    const uint32_t refs = Refs(held);

    TVgObject triMesh = VgTriMesh_New(&data);
    ASSERT_NE(triMesh, nullptr);
    EXPECT_EQ(Refs(held), refs + 3) << "one per value";
    TVgTriMeshData got;
    ASSERT_EQ(VgTriMesh_GetData(triMesh, &got), kVgSuccess);
    EXPECT_EQ(Refs(held), refs + 6);
    ASSERT_EQ(VgTriMesh_EmptyData(&got), kVgSuccess);
    EXPECT_EQ(Refs(held), refs + 3) << "the record a caller got gives its references back";
    TVgObject duplicate = VgObject_Duplicate(triMesh);
    ASSERT_NE(duplicate, nullptr);
    EXPECT_EQ(Refs(held), refs + 6) << "the duplicate holds references of its own";
    // The original goes first, which shows that the duplicate's values don't depend on it.
    VgObject_Dispose(triMesh);
    EXPECT_EQ(Refs(held), refs + 3);
    VgObject_Dispose(duplicate);
    EXPECT_EQ(Refs(held), refs);
}

// Fails the edit at one allocation after another until it goes through, and checks after every
// failure that the record, the set's reference count and the edit index are untouched. A refused
// record is then tried on the edited object.
TEST_F(TriMeshTest, ARefusedOrFailedEditLeavesTheObjectAsItWas) {
    MeshRecord r = Quad();
    TVgTriMeshData data = r.Data();
    TVgObject triMesh = Own(VgTriMesh_New(&data));
    const uint32_t edited = VgShared_GetEditIndex(triMesh);
    MeshRecord bigger = Quad();
    bigger.points.push_back({5, 5, 5});
    // Index 4 is valid only together with the fifth point added above, so the new record is
    // consistent only if its points and triangles are replaced together.
    bigger.triangles.push_back({{1, 4, 2}});
    TVgObject set = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{0, 1, 0});
    bigger.attributeSet = set;
    TVgTriMeshData next = bigger.Data();
    const uint32_t setRefs = Refs(set);
    bool succeeded = false;
    // Each round lets the edit get further before an allocation fails. The limit of 40 ends the
    // loop if the edit never succeeds, and the assertion after it reports that.
    for (uint32_t n = 1; n < 40 && !succeeded; ++n) {
        ZiMemory_FailAllocationAfter(n);
        succeeded = VgTriMesh_SetData(triMesh, &next) == kVgSuccess;
        // Switched off at once, so that the checks below can't run into the simulated failure
        // themselves.
        ZiMemory_FailAllocationAfter(0);
        if (succeeded) break;
        EXPECT_TRUE(SameRecord(data, *(const TVgTriMeshData *)ZiObject_PeekData(triMesh), true)) << "allocation " << n;
        // A partly built copy may already have taken its reference on the set; the failure has to
        // give it back.
        EXPECT_EQ(Refs(set), setRefs) << "allocation " << n;
        EXPECT_EQ(VgShared_GetEditIndex(triMesh), edited);
    }
    ASSERT_TRUE(succeeded);
    EXPECT_TRUE(SameRecord(next, *(const TVgTriMeshData *)ZiObject_PeekData(triMesh), true));
    EXPECT_NE(VgShared_GetEditIndex(triMesh), edited);

    // Only the caller's record changes here. Its count goes back to 3 below, so that it can be
    // compared again with the object, which must still hold the three triangles of the successful
    // edit.
    next.numTriangles = 0;
    log->Clear();
    EXPECT_EQ(VgTriMesh_SetData(triMesh, &next), kVgFailure);
    EXPECT_TRUE(OnlyError(-28480, "triMeshData->numTriangles"));
    next.numTriangles = 3;
    EXPECT_TRUE(SameRecord(next, *(const TVgTriMeshData *)ZiObject_PeekData(triMesh), true));
}

TEST_F(TriMeshTest, TessellatorRecordsHoldTheStandardArrays) {
    // Zero edges must give a null edge array, and three a real one.
    for (uint32_t edges : {0u, 3u}) {
        TVgTriMeshData *d = (TVgTriMeshData *)ZiMemory_Allocate(sizeof(TVgTriMeshData));
        ASSERT_EQ(ZiTriMeshData_Allocate(5, edges, 4, d), kVgSuccess);
        EXPECT_EQ(d->numPoints, 5u);
        EXPECT_EQ(d->numTriangles, 4u);
        EXPECT_EQ(d->numEdges, edges);
        EXPECT_EQ(d->edges == nullptr, edges == 0);
        ASSERT_EQ(d->numVertexAttributeTypes, 2u);
        EXPECT_EQ(d->vertexAttributeTypes[0].attributeType, kVgAttributeTypeNormal);
        EXPECT_EQ(d->vertexAttributeTypes[1].attributeType, kVgAttributeTypeSurfaceUV);
        ASSERT_EQ(d->numTriangleAttributeTypes, 1u);
        EXPECT_EQ(d->triangleAttributeTypes[0].attributeType, kVgAttributeTypeNormal);
        EXPECT_EQ(d->bBox.isEmpty, kVgTrue);
        // The points run from (0, 0, 0) to (4, -4, 8), which gives the lowest y of -4 and the
        // highest z of 8 checked below.
        for (uint32_t i = 0; i < 5; ++i) d->points[i] = {(float)i, -(float)i, 2.0f * i};
        ZiTriMeshData_ComputeBoundingBox(d);
        EXPECT_EQ(d->bBox.isEmpty, kVgFalse);
        EXPECT_EQ(d->bBox.min.y, -4.0f);
        EXPECT_EQ(d->bBox.max.z, 8.0f);
        // Emptying releases the arrays the record points to, and the record itself is freed
        // separately. The order matters, because the pointers are read from the record.
        ZiTriMeshData_Empty(d);
        ZiMemory_Free(d);
    }
    /* A failure frees the record itself: nothing is left to the caller. */
    for (uint32_t n = 1; n <= 6; ++n) {
        TVgTriMeshData *d = (TVgTriMeshData *)ZiMemory_Allocate(sizeof(TVgTriMeshData));
        // Armed after the record has been allocated, so the countdown applies to the allocations
        // made inside ZiTriMeshData_Allocate.
        ZiMemory_FailAllocationAfter(n);
        const TVgStatus status = ZiTriMeshData_Allocate(5, 3, 4, d);
        ZiMemory_FailAllocationAfter(0);
        // Either outcome is allowed for a given count. After a failure the pointer must not be
        // touched again, so the clean-up runs on success only.
        if (status == kVgSuccess) {
            ZiTriMeshData_Empty(d);
            ZiMemory_Free(d);
        }
    }
}

TEST_F(TriMeshTest, ARendererWithoutATrimeshMethodGetsOneTrianglePerTriangle) {
    const TVgAttributeType customType = CustomType();
    /* Point 0 carries the custom value, point 1 does not: a corner of point 1
     * after a corner of point 0 must not carry it over. */
    MeshRecord r;
    r.points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // Point 1 has no custom value and comes once in the middle, once first and once last. In
    // triangle 1 the corners should have nothing, 12 and 13.
    r.triangles = {{{0, 1, 2}}, {{1, 2, 3}}, {{3, 0, 1}}};
    const uint32_t values[4] = {10, 11, 12, 13};
    char use[4] = {1, 0, 1, 1};
    const TVgVector3D normals[4] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}};
    r.vertexArrays = {{customType, (void *)values, use}, {kVgAttributeTypeNormal, (void *)normals, nullptr}};
    // The third triangle's green is 0.5, which tells a value read per triangle from the first one
    // being repeated.
    const TVgColorRGB green[3] = {{0, 1, 0}, {0, 1, 0}, {0, 0.5f, 0}};
    r.triangleArrays = {{kVgAttributeTypeDiffuseColor, (void *)green, nullptr}};
    // The mesh is red and also has a specular control. The triangles bring a diffuse colour of
    // their own and no specular control, so one value has to be overridden and the other passed
    // down.
    r.attributeSet = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{1, 0, 0});
    const float specularControl = 4.0f;
    ASSERT_EQ(ZiAttributeSet_Add(r.attributeSet, kVgAttributeTypeSpecularControl, &specularControl), kVgSuccess);
    TVgTriMeshData data = r.Data();
    TVgObject triMesh = Own(VgTriMesh_New(&data));
    Decompose([&] { EXPECT_EQ(VgObject_Submit(triMesh, view), kVgSuccess); });

    // The count also shows that the mesh was submitted in a single pass with nothing drawn twice.
    ASSERT_EQ(gCaptured.size(), 3u);
    for (uint32_t t = 0; t < 3; ++t) {
        const Captured &c = gCaptured[t];
        for (int k = 0; k < 3; ++k) {
            const uint32_t index = r.triangles[t].pointIndices[k];
            EXPECT_EQ(memcmp(&c.points[k], &r.points[index], sizeof(TVgPoint3D)), 0) << t << "." << k;
            ASSERT_NE(c.corners[k], nullptr);
            uint32_t value = 0;
            // Get fails when the set lacks the type, so its status tells whether the corner
            // carries the value; that must agree with the use array at the point's index.
            const bool has = ZiAttributeSet_Get(c.corners[k], customType, &value) == kVgSuccess;
            EXPECT_EQ(has, use[index] != 0) << "triangle " << t << " corner " << k;
            if (has) {
                EXPECT_EQ(value, values[index]);
            }
            TVgVector3D n;
            ASSERT_EQ(ZiAttributeSet_Get(c.corners[k], kVgAttributeTypeNormal, &n), kVgSuccess);
            EXPECT_EQ(n.y, normals[index].y);
        }
        TVgColorRGB diffuse;
        float control = 0;
        ASSERT_EQ(ZiAttributeSet_Get(c.set, kVgAttributeTypeDiffuseColor, &diffuse), kVgSuccess);
        EXPECT_EQ(diffuse.g, green[t].g) << "the triangle's value over the mesh's";
        EXPECT_EQ(diffuse.r, 0.0f);
        ASSERT_EQ(ZiAttributeSet_Get(c.set, kVgAttributeTypeSpecularControl, &control), kVgSuccess);
        EXPECT_EQ(control, 4.0f) << "the mesh's value where the triangle has none";
    }
    // Comparing handles is meaningful because both sets are still held; a set that had been freed
    // could have lent its address to the next.
    EXPECT_NE(gCaptured[0].corners[0], gCaptured[1].corners[0]) << "every corner gets a set of its own";
}

// Submits the record directly, without a trimesh object. With no triangle arrays there is nothing
// to merge, so the triangles must receive the very handle of the mesh's set, and with no vertex
// arrays the corners have no sets.
TEST_F(TriMeshTest, AMeshWithOnlyItsOwnSetHandsThatSetToEveryTriangle) {
    MeshRecord r = Quad();
    r.attributeSet = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{1, 0, 0});
    TVgTriMeshData data = r.Data();
    Decompose([&] { EXPECT_EQ(VgTriMesh_Submit(&data, view), kVgSuccess); });
    ASSERT_EQ(gCaptured.size(), 2u);
    for (const Captured &c : gCaptured) {
        EXPECT_EQ(c.set, r.attributeSet);
        for (TVgObject corner : c.corners) EXPECT_EQ(corner, nullptr);
    }
}

TEST_F(TriMeshTest, TheAttributeSetIsReplacedThroughTheBaseClass) {
    MeshRecord r = Quad();
    TVgTriMeshData data = r.Data();
    TVgObject triMesh = Own(VgTriMesh_New(&data));
    // The result starts as the view, so finding null afterwards proves that the call wrote it.
    TVgObject set = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{1, 0, 0}), got = view;
    EXPECT_EQ(VgGeometry_GetAttributeSet(triMesh, &got), kVgSuccess);
    EXPECT_EQ(got, nullptr);
    const uint32_t refs = Refs(set);
    ASSERT_EQ(VgGeometry_SetAttributeSet(triMesh, set), kVgSuccess);
    EXPECT_EQ(Refs(set), refs + 1);
    ASSERT_EQ(VgGeometry_GetAttributeSet(triMesh, &got), kVgSuccess);
    EXPECT_EQ(got, set);
    // The getter handed out a reference of its own. Without this release the count at the end
    // would be one too high.
    VgObject_Dispose(got);
    ASSERT_EQ(VgGeometry_SetAttributeSet(triMesh, nullptr), kVgSuccess);
    EXPECT_EQ(Refs(set), refs);
}

TEST_F(TriMeshTest, BoundsCountEveryPointAlsoOnesNoTriangleUses) {
    MeshRecord r = Quad();
    // This fifth point is named by no triangle. Without it the mesh would span only 0 to 1 in x
    // and y and stay at z 0.
    r.points.push_back({-3, 7, 2});
    TVgTriMeshData data = r.Data();
    TVgObject triMesh = Own(VgTriMesh_New(&data));
    // Its corner at z -5 lies below everything in the mesh, so that limit can come only from the
    // triangle.
    TVgTriangleData triangle = {{{{0, 0, -5}, nullptr}, {{1, 0, 0}, nullptr}, {{0, 1, 0}, nullptr}}, nullptr};
    // Both submissions fall into one bounding loop, so the result must combine them: -3, 7 and 2
    // from the unused point, -5 from the triangle.
    ASSERT_EQ(ZiView_StartBoundingBox(view, kVgComputeBoundsExact), kVgSuccess);
    EXPECT_EQ(VgObject_Submit(triMesh, view), kVgSuccess);
    EXPECT_EQ(VgTriangle_Submit(&triangle, view), kVgSuccess);
    TVgBoundingBox box;
    ASSERT_EQ(ZiView_EndBoundingBox(view, &box), kVgViewStatusDone);
    EXPECT_EQ(box.isEmpty, kVgFalse);
    EXPECT_EQ(box.min.x, -3.0f);
    EXPECT_EQ(box.max.y, 7.0f);
    EXPECT_EQ(box.max.z, 2.0f);
    EXPECT_EQ(box.min.z, -5.0f) << "the triangle's corners count too";
}

TEST_F(TriMeshTest, ACopyTooLargeToAllocateIsOutOfMemoryNotAnOverflow) {
    /* 0x20000000 points of 12 bytes: past the allocator's 32-bit sizes. */
    MeshRecord r = Quad();
    TVgTriMeshData data = r.Data();
    // The size is 0x180000000 bytes, which cut to 32 bits would be 0x80000000. The array really
    // holds four points, so the copy has to fail before it reads them.
    data.numPoints = 0x20000000u;
    // Left uninitialised on purpose of the check below: even a failed copy must write an empty
    // record, so the caller never sees stray pointers.
    TVgTriMeshData copy;
    log->Clear();
    EXPECT_EQ(ZiTriMeshData_Copy(&data, &copy), kVgFailure);
    EXPECT_TRUE(log->HasError(-28482));
    EXPECT_TRUE(IsEmptyRecord(copy));
}
