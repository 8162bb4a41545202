/*
 * Polyhedra: what the record checks refuse and with which post on every
 * path that takes a record, the edits of one vertex, triangle or edge,
 * copies and duplicates with their references, edits that fail without
 * changing the object, the triangles a renderer without a polyhedron method
 * receives, picks against a brute-force search, and bounds.
 */
#include "IndexedSurfaceFixture.h"

namespace {

/* Whether two records hold the same values, the copy in arrays of its own. */
::testing::AssertionResult SameRecord(const TVgPolyhedronData &a, const TVgPolyhedronData &b) {
    // Counts come first, so the loops and byte compares below never run past the end of the
    // shorter record.
    if (a.numVertices != b.numVertices || a.numEdges != b.numEdges || a.numTriangles != b.numTriangles)
        return ::testing::AssertionFailure() << "counts";
    // Sets are compared by address, here and inside the arrays, so a duplicate that owns its sets
    // would not match, while a copy that took references does.
    if (a.polyhedronAttributeSet != b.polyhedronAttributeSet) return ::testing::AssertionFailure() << "set";
    // Equal bytes are not enough: the two arrays must also lie at different addresses, so a copy
    // that merely kept the caller's pointer fails. An array of zero bytes passes whatever its
    // pointers are, which lets two records without edges match on null.
    auto same = [](const void *x, const void *y, size_t bytes) {
        return bytes == 0 || (x != y && memcmp(x, y, bytes) == 0);
    };
    // Vertices are compared field by field, because a structure of three floats followed by a
    // pointer can have padding between them, and its bytes need not survive a copy.
    if (a.numVertices && a.vertices == b.vertices) return ::testing::AssertionFailure() << "shared vertices";
    for (uint32_t v = 0; v < a.numVertices; ++v)
        if (memcmp(&a.vertices[v].point, &b.vertices[v].point, sizeof(TVgPoint3D)) != 0 ||
            a.vertices[v].attributeSet != b.vertices[v].attributeSet)
            return ::testing::AssertionFailure() << "vertex " << v;
    if (!same(a.triangles, b.triangles, a.numTriangles * sizeof(TVgPolyhedronTriangleData)))
        return ::testing::AssertionFailure() << "triangles";
    if (!same(a.edges, b.edges, a.numEdges * sizeof(TVgPolyhedronEdgeData)))
        return ::testing::AssertionFailure() << "edges";
    return ::testing::AssertionSuccess();
}

// The compare spans the whole structure, so a single leftover count or stale pointer is enough to
// fail it.
bool IsEmpty(const TVgPolyhedronData &d) {
    const TVgPolyhedronData zero = {};
    return memcmp(&d, &zero, sizeof d) == 0;
}

}  // namespace

// Adds two helpers to the indexed surface fixture: a valid object of the wrong kind for type
// checks, and direct access to the record inside a polyhedron, so tests can see its state without
// the getters they are testing.
class PolyhedronTest : public IndexedSurfaceTest {
protected:
    /* A geometry of another kind. */
    TVgObject Triangle() {
        // The triangle is valid in itself, so a polyhedron call that refuses it does so for its
        // type and not for a null or broken object.
        TVgTriangleData d = {{{{0, 0, 0}, nullptr}, {{1, 0, 0}, nullptr}, {{0, 1, 0}, nullptr}}, nullptr};
        return Own(VgTriangle_New(&d));
    }
    // Gives the object's own record, not a copy, and takes no references on its sets. The result
    // must not be emptied or used after the object is disposed, and later edits of single parts
    // show through it.
    const TVgPolyhedronData &Record(TVgObject polyhedron) {
        return *(const TVgPolyhedronData *)ZiObject_PeekData(polyhedron);
    }
};

// Each broken record goes through New, Submit and SetData, and all three must post the same code
// and text. SetData works on an existing polyhedron, which also shows that a refusal leaves its
// old contents in place.
TEST_F(PolyhedronTest, RecordChecksRefuseEachFaultWithItsPostOnEveryPath) {
    // A set, but not an attribute set: it shows that the check asks for the exact kind. The view
    // used in other rows is no set at all.
    TVgObject plainSet = Own(ZiSet_New());
    using Edit = std::function<void(TVgPolyhedronData &)>;
    const struct Case {
        const char *what;
        // Applied to a fresh tetrahedron of 4 vertices, 6 edges and 4 triangles. Index 3 is thus
        // the last valid vertex or triangle, and the rows use 4 as the first bad one. In an edge,
        // ~0u stands for a side with no triangle and is refused only when both sides have it.
        Edit edit;
        int32_t code;
        // The exact text matters where several faults share a code, and it shows the order of the
        // checks: the first row has neither triangles nor vertices, yet the post must name the
        // triangles.
        const char *text;
    } refused[] = {
        {"no triangles, before the vertices are looked at",
         [](TVgPolyhedronData &d) { d.numTriangles = 0, d.numVertices = 0; }, -28480, "polyhedronData->numTriangles"},
        {"no vertices", [](TVgPolyhedronData &d) { d.numVertices = 0; }, -28480, "polyhedronData->numVertices"},
        {"vertices counted without an array", [](TVgPolyhedronData &d) { d.vertices = nullptr; }, -28481,
         "polyhedronData->vertices"},
        {"triangles counted without an array", [](TVgPolyhedronData &d) { d.triangles = nullptr; }, -28481,
         "polyhedronData->triangles"},
        {"edges counted without an array", [](TVgPolyhedronData &d) { d.edges = nullptr; }, -28481,
         "polyhedronData->edges"},
        {"a vertex set that is a plain set", [&](TVgPolyhedronData &d) { d.vertices[2].attributeSet = plainSet; },
         -28474, "polyhedronData->vertices[i].attributeSet"},
        {"a triangle naming vertex numVertices", [](TVgPolyhedronData &d) { d.triangles[3].vertexIndices[2] = 4; },
         -28480, "pointIndex in triangle out of range"},
        {"a triangle set that is a view", [&](TVgPolyhedronData &d) { d.triangles[1].triangleAttributeSet = view; },
         -28474, "polyhedronData->triangles[i].triangleAttributeSet"},
        {"an edge end out of range", [](TVgPolyhedronData &d) { d.edges[5].vertexIndices[1] = 4; }, -28480,
         "pointIndex in edge out of range"},
        {"an edge triangle equal to numTriangles", [](TVgPolyhedronData &d) { d.edges[0].triangleIndices[1] = 4; },
         -28480, "triangleIndex in edge out of range"},
        {"an edge without triangles",
         [](TVgPolyhedronData &d) { d.edges[2].triangleIndices[0] = d.edges[2].triangleIndices[1] = ~0u; }, -28480,
         "edge must have at least one triangle"},
        {"an edge set that is a view", [&](TVgPolyhedronData &d) { d.edges[4].edgeAttributeSet = view; }, -28474,
         "polyhedronData->edges[i].edgeAttributeSet"},
        {"a polyhedron set that is a plain set", [&](TVgPolyhedronData &d) { d.polyhedronAttributeSet = plainSet; },
         -28474, "polyhedronData->polyhedronAttributeSet"},
    };
    // The data points at arrays kept by this record, so it has to outlive every later compare with
    // goodData.
    PolyhedronRecord good = Tetrahedron();
    TVgPolyhedronData goodData = good.Data();
    TVgObject polyhedron = Own(VgPolyhedron_New(&goodData));
    ASSERT_NE(polyhedron, nullptr);
    for (const Case &c : refused) {
        // Edits write through the array pointers, for example into d.triangles[3], so each case
        // needs a new record or one fault would carry over into the next.
        PolyhedronRecord r = Tetrahedron();
        TVgPolyhedronData d = r.Data();
        c.edit(d);
        log->Clear();
        EXPECT_EQ(VgPolyhedron_New(&d), nullptr) << c.what;
        EXPECT_TRUE(OnlyError(c.code, c.text)) << c.what;
        // Submitting the record directly creates no polyhedron object, so this path has to make
        // the checks by itself.
        EXPECT_EQ(VgPolyhedron_Submit(&d, view), kVgFailure) << c.what;
        EXPECT_TRUE(OnlyError(c.code, c.text)) << c.what << " (submit)";
        EXPECT_EQ(VgPolyhedron_SetData(polyhedron, &d), kVgFailure) << c.what;
        EXPECT_TRUE(OnlyError(c.code, c.text)) << c.what << " (set)";
        // Checked after every refusal, since a SetData that released or overwrote its arrays
        // before finishing the checks would show up here.
        EXPECT_TRUE(SameRecord(goodData, Record(polyhedron))) << c.what;
    }
    // The near neighbours of the refused rows, so that the checks cannot pass by being too strict.
    // Code and text go unused in this table.
    const Case accepted[] = {
        {"an edge with a triangle on its second side only",
         [](TVgPolyhedronData &d) { d.edges[0].triangleIndices[0] = ~0u; }, 0, ""},
        {"no edges and no edge array", [](TVgPolyhedronData &d) { d.numEdges = 0, d.edges = nullptr; }, 0, ""},
        {"sets on every part",
         [&](TVgPolyhedronData &d) {
             // One new set is shared by a vertex, a triangle, an edge and the polyhedron, so the
             // same object in several places must be accepted too.
             d.vertices[0].attributeSet = d.triangles[0].triangleAttributeSet = d.edges[0].edgeAttributeSet =
                 d.polyhedronAttributeSet = NewSet();
         },
         0, ""}};
    for (const Case &c : accepted) {
        PolyhedronRecord r = Tetrahedron();
        TVgPolyhedronData d = r.Data();
        c.edit(d);
        log->Clear();
        EXPECT_NE(Own(VgPolyhedron_New(&d)), nullptr) << c.what;
        EXPECT_TRUE(NothingPosted()) << c.what;
    }
    // Here the record is good or not involved, and each call has one wrong argument, so the post
    // can only be about that argument.
    ExpectRefused({
        {"New of NULL", [] { return VgPolyhedron_New(nullptr) == nullptr; }, -28481, "polyhedronData"},
        {"Submit to a non-view", [&] { return VgPolyhedron_Submit(&goodData, plainSet) == kVgFailure; }, -28474,
         "view"},
        {"SetData of a triangle", [&] { return VgPolyhedron_SetData(Triangle(), &goodData) == kVgFailure; }, -28474,
         "polyhedron"},
        {"GetData into NULL", [&] { return VgPolyhedron_GetData(polyhedron, nullptr) == kVgFailure; }, -28481,
         "polyhedronData"},
        {"EmptyData of NULL", [] { return VgPolyhedron_EmptyData(nullptr) == kVgFailure; }, -28481, "polyhedronData"},
    });
}

// First come the refused calls, each with one fault, then the same calls with the last valid
// indices, counting the references on one set throughout.
TEST_F(PolyhedronTest, OneVertexTriangleOrEdgeIsReadAndReplacedWithinTheCounts) {
    PolyhedronRecord r = Tetrahedron();
    TVgPolyhedronData d = r.Data();
    TVgObject polyhedron = Own(VgPolyhedron_New(&d));
    // Bound to the object's live record, so the compares after the refused calls see any change
    // they made.
    const TVgPolyhedronData &own = Record(polyhedron);
    TVgObject set = NewSet(), plainSet = Own(ZiSet_New()), out = nullptr;
    TVgPoint3D point;
    TVgPolyhedronTriangleData triangle = {{3, 2, 1}, 1, set};
    // Legal although its first side is empty, because the second names triangle 3. Clearing that
    // one as well, as loneEdge does, leaves an edge without triangles.
    TVgPolyhedronEdgeData edge = {{3, 1}, {~0u, 3}, set};
    // The record is taken by value, so each variant differs from the valid triangle or edge in one
    // field and the original stays as it was.
    auto with = [](auto record, auto edit) {
        edit(record);
        return record;
    };
    const TVgPolyhedronTriangleData farTriangle = with(triangle, [](auto &t) { t.vertexIndices[1] = 4; });
    const TVgPolyhedronTriangleData viewTriangle = with(triangle, [&](auto &t) { t.triangleAttributeSet = view; });
    const TVgPolyhedronEdgeData farEdge = with(edge, [](auto &e) { e.vertexIndices[0] = 4; });
    const TVgPolyhedronEdgeData pastEdge = with(edge, [](auto &e) { e.triangleIndices[1] = 4; });
    const TVgPolyhedronEdgeData loneEdge = with(edge, [](auto &e) { e.triangleIndices[1] = ~0u; });
    const TVgPolyhedronEdgeData viewEdge = with(edge, [&](auto &e) { e.edgeAttributeSet = plainSet; });
    // A shallow copy: it keeps the counts and the array addresses, not the array contents. The
    // contents are compared with the source record instead.
    const TVgPolyhedronData before = own;
    // The refused reads get the valid triangle and edge as their output. These are stored later
    // on, so a failing getter that cleared its output would lose the set and upset the reference
    // count below.
    ExpectRefused({
        {"vertex index 4", [&] { return VgPolyhedron_GetVertexPosition(polyhedron, 4, &point) == kVgFailure; }, -28480,
         "index"},
        {"position into NULL", [&] { return VgPolyhedron_GetVertexPosition(polyhedron, 0, nullptr) == kVgFailure; },
         -28481, "point"},
        {"set position 4", [&] { return VgPolyhedron_SetVertexPosition(polyhedron, 4, &point) == kVgFailure; }, -28480,
         "index"},
        {"vertex set 4", [&] { return VgPolyhedron_GetVertexAttributeSet(polyhedron, 4, &out) == kVgFailure; }, -28480,
         "index"},
        {"NULL vertex set", [&] { return VgPolyhedron_SetVertexAttributeSet(polyhedron, 0, nullptr) == kVgFailure; },
         -28481, "attributeSet"},
        {"plain vertex set", [&] { return VgPolyhedron_SetVertexAttributeSet(polyhedron, 0, plainSet) == kVgFailure; },
         -28474, "attributeSet"},
        {"vertex set at 4", [&] { return VgPolyhedron_SetVertexAttributeSet(polyhedron, 4, set) == kVgFailure; },
         -28480, "index"},
        {"triangle 4", [&] { return VgPolyhedron_GetTriangleData(polyhedron, 4, &triangle) == kVgFailure; }, -28480,
         "triangleIndex"},
        {"set triangle 4", [&] { return VgPolyhedron_SetTriangleData(polyhedron, 4, &triangle) == kVgFailure; }, -28480,
         "triangleIndex"},
        {"triangle naming vertex 4",
         [&] { return VgPolyhedron_SetTriangleData(polyhedron, 0, &farTriangle) == kVgFailure; }, -28480,
         "pointIndex in triangle out of range"},
        {"triangle set a view",
         [&] { return VgPolyhedron_SetTriangleData(polyhedron, 0, &viewTriangle) == kVgFailure; }, -28474,
         "polyhedronData->triangles[i].triangleAttributeSet"},
        {"edge 6", [&] { return VgPolyhedron_GetEdgeData(polyhedron, 6, &edge) == kVgFailure; }, -28480, "edgeIndex"},
        {"edge into NULL", [&] { return VgPolyhedron_GetEdgeData(polyhedron, 0, nullptr) == kVgFailure; }, -28481,
         "edgeData"},
        {"set edge 6", [&] { return VgPolyhedron_SetEdgeData(polyhedron, 6, &edge) == kVgFailure; }, -28480,
         "edgeIndex"},
        {"edge end 4", [&] { return VgPolyhedron_SetEdgeData(polyhedron, 0, &farEdge) == kVgFailure; }, -28480,
         "pointIndex in edge out of range"},
        {"edge triangle 4", [&] { return VgPolyhedron_SetEdgeData(polyhedron, 0, &pastEdge) == kVgFailure; }, -28480,
         "triangleIndex in edge out of range"},
        {"edge without triangles", [&] { return VgPolyhedron_SetEdgeData(polyhedron, 0, &loneEdge) == kVgFailure; },
         -28480, "edge must have at least one triangle"},
        {"edge set a plain set", [&] { return VgPolyhedron_SetEdgeData(polyhedron, 0, &viewEdge) == kVgFailure; },
         -28474, "polyhedronData->edges[i].edgeAttributeSet"},
        {"a triangle", [&] { return VgPolyhedron_GetEdgeData(Triangle(), 0, &edge) == kVgFailure; }, -28474,
         "polyhedron"},
    });
    // The same counts and array addresses as before, so no refused call swapped an array for a new
    // one.
    EXPECT_EQ(memcmp(&before, &own, sizeof before), 0);
    EXPECT_EQ(memcmp(own.triangles, d.triangles, 4 * sizeof(TVgPolyhedronTriangleData)), 0) << "nothing changed";
    EXPECT_EQ(memcmp(own.edges, d.edges, 6 * sizeof(TVgPolyhedronEdgeData)), 0);

    /* The same calls within the counts. */
    const uint32_t editIndex = VgShared_GetEditIndex(polyhedron), refs = Refs(set);
    const TVgPoint3D moved = {5, 6, 7};
    // Vertex 3, triangle 3 and edge 5 are the last ones in their arrays, so a bound that is one
    // too tight would fail here.
    ASSERT_EQ(VgPolyhedron_SetVertexPosition(polyhedron, 3, &moved), kVgSuccess);
    ASSERT_EQ(VgPolyhedron_GetVertexPosition(polyhedron, 3, &point), kVgSuccess);
    EXPECT_EQ(point.z, 7.0f);
    ASSERT_EQ(VgPolyhedron_SetVertexAttributeSet(polyhedron, 3, set), kVgSuccess);
    ASSERT_EQ(VgPolyhedron_SetTriangleData(polyhedron, 3, &triangle), kVgSuccess);
    ASSERT_EQ(VgPolyhedron_SetEdgeData(polyhedron, 5, &edge), kVgSuccess);
    // One reference each for the vertex, the triangle and the edge that now hold the set.
    EXPECT_EQ(Refs(set), refs + 3);
    TVgPolyhedronTriangleData gotTriangle = {};
    TVgPolyhedronEdgeData gotEdge = {};
    ASSERT_EQ(VgPolyhedron_GetVertexAttributeSet(polyhedron, 3, &out), kVgSuccess);
    ASSERT_EQ(VgPolyhedron_GetTriangleData(polyhedron, 3, &gotTriangle), kVgSuccess);
    ASSERT_EQ(VgPolyhedron_GetEdgeData(polyhedron, 5, &gotEdge), kVgSuccess);
    EXPECT_EQ(out, set);
    EXPECT_EQ(memcmp(&gotTriangle, &triangle, sizeof triangle), 0);
    EXPECT_EQ(memcmp(&gotEdge, &edge, sizeof edge), 0);
    EXPECT_EQ(Refs(set), refs + 6) << "each read holds a reference of its own";
    // Gives back the three references that the reads handed to the caller, which leaves the three
    // held by the polyhedron.
    for (int i = 0; i < 3; ++i) VgObject_Dispose(set);
    // Puts back the original triangle, which does not use this set. The polyhedron must drop one
    // reference, going from refs + 3 to refs + 2.
    ASSERT_EQ(VgPolyhedron_SetTriangleData(polyhedron, 3, &d.triangles[3]), kVgSuccess);
    EXPECT_EQ(Refs(set), refs + 2) << "the replaced set is released";
    EXPECT_EQ(VgShared_GetEditIndex(polyhedron), editIndex) << "the edits leave the edit index alone";
    EXPECT_TRUE(NothingPosted());
}

// One set sits in four places, so each complete copy of the record shows as four references, and a
// part that was missed or released twice shows as a wrong count.
TEST_F(PolyhedronTest, CopiesTakeReferencesDuplicatesOwnTheirSetsAndEmptyingClearsEveryField) {
    PolyhedronRecord r = Tetrahedron();
    TVgObject set = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{1, 0, 0});
    r.vertices[1].attributeSet = r.triangles[2].triangleAttributeSet = r.edges[3].edgeAttributeSet = r.attributeSet =
        set;
    TVgPolyhedronData d = r.Data();
    const uint32_t refs = Refs(set);
    // Not handed to Own, because the test disposes of it by hand to check that the count returns
    // to its start.
    TVgObject polyhedron = VgPolyhedron_New(&d);
    ASSERT_NE(polyhedron, nullptr);
    EXPECT_EQ(Refs(set), refs + 4);
    EXPECT_TRUE(SameRecord(d, Record(polyhedron)));
    TVgPolyhedronData got;
    ASSERT_EQ(VgPolyhedron_GetData(polyhedron, &got), kVgSuccess);
    EXPECT_TRUE(SameRecord(d, got));
    // Four references for the object and four for the copy in got. Emptying got brings the count
    // back to refs + 4, and the cleared fields keep a second call from releasing them again.
    EXPECT_EQ(Refs(set), refs + 8);
    ASSERT_EQ(VgPolyhedron_EmptyData(&got), kVgSuccess);
    EXPECT_TRUE(IsEmpty(got));
    ASSERT_EQ(VgPolyhedron_EmptyData(&got), kVgSuccess) << "a second empty releases nothing more";
    EXPECT_EQ(Refs(set), refs + 4);

    TVgObject duplicate = VgObject_Duplicate(polyhedron);
    ASSERT_NE(duplicate, nullptr);
    EXPECT_EQ(Refs(set), refs + 4) << "the duplicate has sets of its own";
    const TVgPolyhedronData &copy = Record(duplicate);
    // The sets are new objects with the same contents: the address differs, but the red diffuse
    // value is there, and a vertex without a set stays without one.
    EXPECT_NE(copy.polyhedronAttributeSet, set);
    EXPECT_EQ(Diffuse(copy.triangles[2].triangleAttributeSet).r, 1.0f);
    EXPECT_EQ(copy.vertices[0].attributeSet, nullptr);
    VgObject_Dispose(duplicate);
    VgObject_Dispose(polyhedron);
    // With the duplicate and the polyhedron gone, only the references from before New remain.
    EXPECT_EQ(Refs(set), refs);

    /* Without edges the copy has no edge array either. */
    d.numEdges = 0;
    d.edges = nullptr;
    polyhedron = Own(VgPolyhedron_New(&d));
    ASSERT_EQ(VgPolyhedron_GetData(polyhedron, &got), kVgSuccess);
    EXPECT_EQ(got.edges, nullptr);
    EXPECT_EQ(got.numEdges, 0u);
    // The copy still holds references on the vertex, triangle and polyhedron sets, and they are
    // released only through this call.
    VgPolyhedron_EmptyData(&got);

    /* A record whose arrays are absent is emptied of its counts alone. */
    TVgPolyhedronData counted = {4, nullptr, 6, nullptr, 4, nullptr, nullptr};
    ASSERT_EQ(VgPolyhedron_EmptyData(&counted), kVgSuccess);
    EXPECT_TRUE(IsEmpty(counted));
}

// Makes allocations fail one after another, first in New, then in SetData, then in Duplicate and
// GetData, and checks after each failure that nothing is half changed and no reference is lost or
// left over.
TEST_F(PolyhedronTest, AFailedEditOrCopyLeavesObjectsAndReferenceCountsAsTheyWere) {
    TVgObject set = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{0, 1, 0});
    PolyhedronRecord r = Tetrahedron();
    r.vertices[0].attributeSet = r.triangles[1].triangleAttributeSet = r.edges[2].edgeAttributeSet = set;
    TVgPolyhedronData d = r.Data();
    const uint32_t refs = Refs(set);
    ExpectOutOfMemoryRefused("New", [&] { return VgPolyhedron_New(&d); });
    EXPECT_EQ(Refs(set), refs + 3) << "only the object that was made holds references";

    // One triangle and no edges, so SetData has to move to arrays of other sizes, and a partly
    // finished swap would show in the counts or the contents.
    PolyhedronRecord small = Tetrahedron();
    small.triangles.resize(1);
    small.edges.clear();
    TVgPolyhedronData first = small.Data();
    TVgObject polyhedron = Own(VgPolyhedron_New(&first));
    const uint32_t editIndex = VgShared_GetEditIndex(polyhedron), before = Refs(set);
    bool succeeded = false;
    // Each round lets the failure come one allocation later, until n exceeds what SetData needs
    // and the call succeeds. The limit of 40 only stops an endless loop, and the assertion after
    // it catches a call that never succeeded.
    for (uint32_t n = 1; n < 40 && !succeeded; ++n) {
        ZiMemory_FailAllocationAfter(n);
        succeeded = VgPolyhedron_SetData(polyhedron, &d) == kVgSuccess;
        // Switched off before the checks, so that allocations made by the test itself cannot fail.
        ZiMemory_FailAllocationAfter(0);
        if (succeeded) break;
        // Compared with the small record, since a failed call must leave the old contents and not
        // an empty object.
        EXPECT_TRUE(SameRecord(first, Record(polyhedron))) << "allocation " << n;
        EXPECT_EQ(Refs(set), before) << "allocation " << n;
    }
    ASSERT_TRUE(succeeded);
    EXPECT_TRUE(SameRecord(d, Record(polyhedron)));
    EXPECT_EQ(VgShared_GetEditIndex(polyhedron), editIndex);

    for (uint32_t n = 1; n < 40; ++n) {
        // Taken anew in each round, so every value of n is judged by itself.
        const uint32_t held = Refs(set);
        ZiMemory_FailAllocationAfter(n);
        // Both calls share one countdown: a small n strikes inside Duplicate, a larger one gets
        // past it and strikes inside GetData.
        TVgObject duplicate = VgObject_Duplicate(polyhedron);
        TVgPolyhedronData got;
        const TVgStatus status = VgPolyhedron_GetData(polyhedron, &got);
        // Read before the countdown is reset. A count below n means that nothing failed in this
        // round, so both calls ran to their end and the loop can stop.
        const bool failed = ZiMemory_GetAllocationCount() >= n;
        ZiMemory_FailAllocationAfter(0);
        if (duplicate) VgObject_Dispose(duplicate);
        if (status == kVgSuccess) {
            // Three references, all from GetData: the vertex, the triangle and the edge. The
            // duplicate adds none, as it has sets of its own.
            EXPECT_EQ(Refs(set), held + 3);
            VgPolyhedron_EmptyData(&got);
        } else {
            // The output was never initialised, so a failing GetData has to clear it itself.
            // Otherwise the caller would be left with stray pointers.
            EXPECT_TRUE(IsEmpty(got)) << "allocation " << n;
        }
        EXPECT_EQ(Refs(set), held) << "allocation " << n;
        if (!failed) break;
    }
    log->Clear();
}

// The polyhedron is red with a specular control of 8, and triangle 2 alone is blue. Triangle 2
// must therefore arrive blue with the control still 8, the other three red with 8.
TEST_F(PolyhedronTest, ARendererWithoutAPolyhedronMethodGetsEveryTriangleWithItsOwnColourFirst) {
    PolyhedronRecord r = Tetrahedron();
    r.attributeSet = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{1, 0, 0});
    const float control = 8.0f;
    ASSERT_EQ(ZiAttributeSet_Add(r.attributeSet, kVgAttributeTypeSpecularControl, &control), kVgSuccess);
    r.triangles[2].triangleAttributeSet = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{0, 0, 1});
    r.vertices[3].attributeSet = NewSet(kVgAttributeTypeNormal, TVgVector3D{0, 0, 1});
    // A decoy: an edge colour must not reach the triangles. If it did, the red of triangles 0, 1
    // and 3 would read 0.
    r.edges[0].edgeAttributeSet = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{0, 1, 0});
    TVgPolyhedronData d = r.Data();
    TVgObject polyhedron = Own(VgPolyhedron_New(&d));
    // Counted after the polyhedron was made, so its own reference belongs to the baseline.
    const uint32_t vertexRefs = Refs(r.vertices[3].attributeSet);

    // This renderer can draw trimeshes, yet the polyhedron must still reach it as single
    // triangles.
    Render(Draws::TriMeshes, [&] { EXPECT_EQ(VgObject_Submit(polyhedron, view), kVgSuccess); });
    ASSERT_EQ(gCaptured.triangles.size(), 4u) << "one triangle per triangle, trimesh method or not";
    for (uint32_t t = 0; t < 4; ++t) {
        const TVgTriangleData &got = gCaptured.triangles[t];
        for (int k = 0; k < 3; ++k) {
            const TVgVertex3D &vertex = d.vertices[d.triangles[t].vertexIndices[k]];
            EXPECT_EQ(memcmp(&got.vertices[k].point, &vertex.point, sizeof vertex.point), 0) << t << "." << k;
            EXPECT_EQ(got.vertices[k].attributeSet, vertex.attributeSet) << "the vertex's own set";
        }
        EXPECT_EQ(Diffuse(got.triangleAttributeSet).b, t == 2 ? 1.0f : 0.0f) << "triangle " << t;
        EXPECT_EQ(Diffuse(got.triangleAttributeSet).r, t == 2 ? 0.0f : 1.0f) << "triangle " << t;
        // Starts at 0, so a control missing from the set fails the compare instead of leaving a
        // random value.
        float gotControl = 0;
        ZiAttributeSet_Get(got.triangleAttributeSet, kVgAttributeTypeSpecularControl, &gotControl);
        EXPECT_EQ(gotControl, 8.0f) << "the polyhedron's value under the triangle's";
    }
    // With nothing to merge, the polyhedron's own set is passed on, the same object and not a
    // copy.
    EXPECT_EQ(gCaptured.triangles[0].triangleAttributeSet, r.attributeSet) << "a triangle without a set";
    // The captured triangles hold references too, so they have to go before the count is compared.
    gCaptured.Clear();
    EXPECT_EQ(Refs(r.vertices[3].attributeSet), vertexRefs) << "every reference taken is released";

    Render(Draws::Polyhedra, [&] { EXPECT_EQ(VgPolyhedron_Submit(&d, view), kVgSuccess); });
    ASSERT_EQ(gCaptured.polyhedra.size(), 1u);
    EXPECT_TRUE(gCaptured.triangles.empty());
    // SameRecord also asks for separate arrays, which holds because the capture is a copy with
    // arrays of its own.
    EXPECT_TRUE(SameRecord(d, gCaptured.polyhedra[0])) << "a polyhedron renderer gets the record unchanged";
}

TEST_F(PolyhedronTest, WindowPointPicksAgreeWithBruteForceAlsoAcrossTheEyePlane) {
    // A fixed seed, so that a failing scene and its picks come up again on the next run.
    std::mt19937 rng(4321);
    const PickScene scene = RandomPickScene(rng);
    PolyhedronRecord r;
    for (const PickTriangle &t : scene.triangles) {
        // No corners are shared: the second triangle gets vertices 3, 4 and 5. Each corner can
        // thus keep the normal and uv of its own triangle.
        const uint32_t first = (uint32_t)r.vertices.size();
        for (int i = 0; i < 3; ++i) {
            TVgObject set = NewSet(kVgAttributeTypeNormal, TVgVector3D{(float)t.normals[i].x(), (float)t.normals[i].y(),
                                                                       (float)t.normals[i].z()});
            const TVgParam2D uv = {(float)t.uvs[i].x(), (float)t.uvs[i].y()};
            EXPECT_EQ(ZiAttributeSet_Add(set, kVgAttributeTypeSurfaceUV, &uv), kVgSuccess);
            r.vertices.push_back({ToPoint(t.corners[i]), set});
        }
        r.triangles.push_back({{first, first + 1, first + 2}, 7, nullptr});
    }
    TVgPolyhedronData d = r.Data();
    TVgObject polyhedron = Own(VgPolyhedron_New(&d));
    ASSERT_NE(polyhedron, nullptr);
    ExpectPicksAgreeWithBruteForce(
        scene, [&] { EXPECT_EQ(VgObject_Submit(polyhedron, view), kVgSuccess); }, polyhedron, rng);
}

TEST_F(PolyhedronTest, APickNormalComesFromTheVerticesThenTheTriangleNeverThePolyhedron) {
    /* One triangle in the z = 0 plane; the window point over (0, -0.5, 0),
     * where the corner weights are (0.375, 0.375, 0.25). */
    PolyhedronRecord r;
    for (TVgPoint3D p : {TVgPoint3D{-1, -1, 0}, TVgPoint3D{1, -1, 0}, TVgPoint3D{0, 1, 0}})
        r.vertices.push_back({p, nullptr});
    r.triangles = {{{0, 1, 2}, 0, nullptr}};
    // A decoy that lies in the triangle's plane: if the pick fell back on it, the result would be
    // at right angles to the expected normal.
    r.attributeSet = NewSet(kVgAttributeTypeNormal, TVgVector3D{1, 0, 0});
    const Eigen::Vector2d at = ToWindow(Vec3(0.0, -0.5, 0.0));
    const Vec3 tilted(0.6, 0, 0.8), triangleNormal(0, 0.6, 0.8), plane(0, 0, 1);
    // Picks with a fresh pick object each time and returns the normal of its only hit. No vertex
    // here has a uv, so the hit must not claim one although the mask asks for it.
    auto pickNormal = [&](const TVgPolyhedronData &d) {
        TVgObject pick = PointPick((float)at.x(), (float)at.y(), kVgPickDetailMaskNormal | kVgPickDetailMaskUV);
        Pick(pick, [&] { EXPECT_EQ(VgPolyhedron_Submit(&d, view), kVgSuccess); });
        EXPECT_EQ(Hits(pick), 1u);
        const TVgHitDataPrivate *hit = ZiPick_GetHit(pick, 0);
        EXPECT_EQ(hit->data.validMask & kVgPickDetailMaskUV, 0u) << "no uv without one at every corner";
        return ToVec(hit->data.normal);
    };
    // The steps below build on each other in this one record: first no usable normal, then one on
    // the triangle, then also one on vertex 1.
    TVgPolyhedronData d = r.Data();
    EXPECT_LT((pickNormal(d) - plane).norm(), 1e-5) << "the plane's normal, not the polyhedron's";
    d.triangles[0].triangleAttributeSet = NewSet(kVgAttributeTypeNormal, TVgVector3D{0, 0.6f, 0.8f});
    EXPECT_LT((pickNormal(d) - triangleNormal).norm(), 1e-5) << "the triangle's normal";
    d.vertices[1].attributeSet = NewSet(kVgAttributeTypeNormal, TVgVector3D{0.6f, 0, 0.8f});
    // Corners 0 and 2 have no normal and use the triangle's, with weight 0.375 + 0.25 = 0.625, and
    // corner 1 brings its own with 0.375. The sum is (0.225, 0.375, 0.8) before it is normalized.
    const Vec3 blended = (0.625 * triangleNormal + 0.375 * tilted).normalized();
    EXPECT_LT((pickNormal(d) - blended).norm(), 1e-4) << "the corner's normal where it has one";
}

TEST_F(PolyhedronTest, RectPicksOfferOneHitForTheFirstTriangleThatShows) {
    /* The window centre (100, 50) is the origin of the z = 0 plane; one
     * world unit there is about 46 pixels. */
    const struct Case {
        const char *what;
        // Three points for each triangle, in order. Nine points make three triangles, of which at
        // most one may be reported.
        std::vector<TVgPoint3D> points;
        // In the first row the rectangle touches neither an edge nor a corner of the triangle, so
        // a test of outlines alone would miss it. In the last row it starts 80 pixels right of the
        // centre, about 1.7 units, while the triangle ends at 1.
        TVgArea rect;
        bool hit;
    } cases[] = {
        {"rectangle wholly inside", {{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}}, {{98, 48}, {102, 52}}, true},
        {"first triangles behind the eye, the last under the rectangle",
         {{-1, -1, 50},
          {1, -1, 50},
          {0, 1, 50},
          {-1, -1, 9},
          {1, -1, 9},
          {0, 1, 9},
          {-1, -1, 0},
          {1, -1, 0},
          {0, 1, 0}},
         {{98, 48}, {102, 52}},
         true},
        {"a triangle larger than the view", {{-100, -100, 0}, {100, -100, 0}, {0, 100, 0}}, {{1, 1}, {3, 3}}, true},
        {"rectangle beside", {{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}}, {{180, 5}, {190, 10}}, false},
    };
    for (const Case &c : cases) {
        PolyhedronRecord r;
        for (const TVgPoint3D &p : c.points) r.vertices.push_back({p, nullptr});
        // Makes triangle t from points 3t to 3t + 2, so nine points give 0 to 2, 3 to 5 and 6 to
        // 8.
        for (uint32_t t = 0; t * 3 < c.points.size(); ++t)
            r.triangles.push_back({{3 * t, 3 * t + 1, 3 * t + 2}, 0, nullptr});
        TVgPolyhedronData d = r.Data();
        TVgObject pick = RectPick(c.rect);
        Pick(pick, [&] { EXPECT_EQ(VgPolyhedron_Submit(&d, view), kVgSuccess); });
        EXPECT_EQ(Hits(pick), c.hit ? 1u : 0u) << c.what;
    }
}

TEST_F(PolyhedronTest, BoundsCountEveryVertexAlsoOnesNoTriangleUses) {
    PolyhedronRecord r = Tetrahedron();
    // Added after the triangles were set up, so no triangle names it. It alone sets the expected
    // minimum x, maximum y and maximum z.
    r.vertices.push_back({{-3, 7, 2}, nullptr});
    TVgPolyhedronData d = r.Data();
    TVgObject polyhedron = Own(VgPolyhedron_New(&d));
    const TVgBoundingBox box = BoundsOf([&] { EXPECT_EQ(VgObject_Submit(polyhedron, view), kVgSuccess); });
    EXPECT_EQ(box.min.x, -3.0f);
    EXPECT_EQ(box.max.y, 7.0f);
    EXPECT_EQ(box.max.z, 2.0f);
    EXPECT_EQ(box.min.z, 0.0f);
    /* The sphere takes a second pass. */
    TVgBoundingSphere sphere;
    ASSERT_EQ(ZiView_StartBoundingSphere(view, kVgComputeBoundsExact), kVgSuccess);
    EXPECT_EQ(VgObject_Submit(polyhedron, view), kVgSuccess);
    // The first pass ends with a request to traverse again, so the same object has to be submitted
    // a second time before the sphere is ready.
    ASSERT_EQ(ZiView_EndBoundingSphere(view, &sphere), kVgViewStatusRetraverse);
    EXPECT_EQ(VgObject_Submit(polyhedron, view), kVgSuccess);
    ASSERT_EQ(ZiView_EndBoundingSphere(view, &sphere), kVgViewStatusDone);
    // A sphere that holds both the origin and (-3, 7, 2) needs at least half their distance as its
    // radius: sqrt(62) / 2, about 3.94. The small allowance covers float rounding.
    EXPECT_GE(sphere.radius, 0.5f * sqrtf(9 + 49 + 4) - 1e-4f) << "the far vertex lies inside";
}
