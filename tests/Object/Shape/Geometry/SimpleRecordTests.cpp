/*
 * The records of the point, line, polyline, polygon and box through their
 * exports: what each refuses and with which post, copies that share sets
 * and duplicates that own theirs, empties that are safe to repeat, field
 * edits that land in their own field, and edits that leave the object as it
 * was when they fail.
 */
#include "SimpleGeometryFixture.h"

#include <cmath>

namespace {

// Exercises the exported geometry calls by laying caller-side records over one square of vertices,
// passing them to New, SetData or Submit, and reading the result back with GetData and EmptyData.
// Attribute sets are reference counted, so the tests take the count of a set as a baseline and
// compare it after a copy, an empty or a failed edit. Larger tests are tables of lambdas that
// capture the test's locals by reference and are run in order by one loop. Posts gather in a log,
// which is cleared wherever expected refusals would blur a later check.
bool Same(const TVgPoint3D &a, const TVgPoint3D &b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

/* Whether the object's record, copied out, passes the check; the copy is
 * given back. */
template <typename TRecord>
bool ReadBack(TVgStatus (*get)(TVgObject, TRecord *), TVgStatus (*empty)(TRecord *), TVgObject object,
              const std::function<bool(const TRecord &)> &check) {
    // Starts zeroed because empty runs even when get fails, and it must then find null pointers
    // rather than stack garbage.
    TRecord record = {};
    // The short circuit keeps check from looking at a record that get did not fill. It has to run
    // before empty, which takes away the arrays and sets that check reads.
    const bool ok = get(object, &record) == kVgSuccess && check(record);
    empty(&record);
    return ok;
}

}  // namespace

// Adds a unit square and ready-made records to the base fixture. The records only point into the
// square, so a set written to a vertex is seen by each record that uses the array.
class SimpleRecordTest : public SimpleGeometryTest {
protected:
    void SetUp() override {
        SimpleGeometryTest::SetUp();
        // The corners run round the square in the plane z = 0, so square[3] is (0, 1, 0). Tests
        // compare against these positions by index.
        square = Vertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    }
    // Borrows the storage of square, so square must not be resized while the record is in use.
    // Anything a test wants in the vertices has to be there before the record goes to the library.
    TVgPolygonData Polygon() { return {4, square.data(), nullptr}; }
    TVgPolyLineData PolyLine() { return {4, square.data(), nullptr, nullptr}; }
    // The three direction vectors differ from each other, so a value that ends up on the wrong
    // axis can be told apart.
    TVgBoxData Box() { return {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, nullptr, nullptr}; }
    std::vector<TVgVertex3D> square;
};

TEST_F(SimpleRecordTest, EveryExportRefusesBadArgumentsWithItsPost) {
    // A live object of the wrong kind: the handle is good, so only the check of its type can
    // refuse it.
    TVgObject notASet = camera;
    TVgObject freed = nullptr;

    TVgPointData pointData = {{0, 0, 0}, nullptr}, badPoint = {{0, 0, 0}, notASet}, freedPoint = {{0, 0, 0}, freed};
    TVgLineData lineData = {{{{0, 0, 0}, nullptr}, {{1, 0, 0}, nullptr}}, nullptr};
    // Each bad record is a copy of the good one with a single fault, so the post can be tied to
    // that fault. Here it is vertex 1, which the post must name as vertices[1].
    TVgLineData badLineVertex = lineData, badLineSet = lineData;
    badLineVertex.vertices[1].attributeSet = notASet;
    badLineSet.lineAttributeSet = notASet;
    // Spoils a copy, because square itself also feeds the records that have to be accepted.
    std::vector<TVgVertex3D> badVertices = square;
    badVertices[2].attributeSet = notASet;
    // Four vertices make three segments. The fault sits in the middle one, so the index in the
    // post shows that the array was walked and not just its first entry tested.
    TVgObject segments[3] = {nullptr, notASet, nullptr};
    // One fault each: the first has vertices but too few of them, the second has a count that
    // would pass but no array.
    TVgPolyLineData shortLine = {1, square.data(), nullptr, nullptr}, noVertices = {3, nullptr, nullptr, nullptr};
    TVgPolyLineData badSegment = {4, square.data(), segments, nullptr};
    TVgPolyLineData badPolyLineVertex = {4, badVertices.data(), nullptr, nullptr};
    TVgPolygonData twoVertices = {2, square.data(), nullptr}, noPolygonVertices = {3, nullptr, nullptr};
    TVgPolygonData badPolygonSet = {4, square.data(), notASet};
    // Takes the first three corners only, which makes index 3 the first one past the end in the
    // table below.
    TVgPolygonData triangleShaped = {3, square.data(), nullptr};
    // The fault is at index 4 of 6, again so that the post has to carry the right index.
    TVgObject faces[6] = {nullptr, nullptr, nullptr, nullptr, notASet, nullptr};
    TVgBoxData boxData = Box(), badFace = Box(), badBoxSet = Box();
    badFace.faceAttributeSet = faces;
    badBoxSet.boxAttributeSet = notASet;

    TVgPolyLineData polyLineData = PolyLine();
    TVgObject point = Own(VgPoint_New(&pointData)), line = Own(VgLine_New(&lineData));
    TVgObject polyLine = Own(VgPolyLine_New(&polyLineData)), polygon = Own(VgPolygon_New(&triangleShaped));
    TVgObject box = Own(VgBox_New(&boxData));
    // A null object here would make later rows refuse for another reason than the one they name,
    // so the test stops.
    ASSERT_TRUE(point && line && polyLine && polygon && box);
    TVgPoint3D p = {0, 0, 0};
    TVgObject set = nullptr;
    /* freed last, so that no object made since takes its place */
    freedPoint.pointAttributeSet = freed = ZiAttributeSet_New();
    // freedPoint still holds the handle after this, which is the state the row "point set already
    // freed" needs.
    ZiObject_Dispose(freed);
    // Drops whatever the preparation posted, so that the table is matched against its own posts.
    log->Clear();

    // Each row gives a name, a call that yields true when refused, the code and the text of the
    // post. In these rows -28481 goes with a null record, array or output pointer, -28480 with an
    // index or count out of range, and -28474 with an object of the wrong kind or a null view.
    // Ranges are tried at their first bad value: a polyline of 4 vertices has segments 0 to 2, so
    // 3 is refused. The row "box data first" passes two bad arguments and expects the record to be
    // reported, not the object, which fixes the order of the checks.
    ExpectRefused({
        {"point without a record", [&] { return VgPoint_New(nullptr) == nullptr; }, -28481, "pointData"},
        {"point set not a set", [&] { return VgPoint_New(&badPoint) == nullptr; }, -28474,
         "pointData->pointAttributeSet"},
        {"point set already freed", [&] { return VgPoint_SetData(point, &freedPoint) == kVgFailure; }, -28473,
         "An object has been disposed twice!"},
        {"point submitted to no view", [&] { return VgPoint_Submit(&pointData, nullptr) == kVgFailure; }, -28474,
         "view"},
        {"point submitted with a bad set", [&] { return VgPoint_Submit(&badPoint, view) == kVgFailure; }, -28474,
         "pointData->pointAttributeSet"},
        {"point data of a line", [&] { return VgPoint_GetData(line, &pointData) == kVgFailure; }, -28474, "point"},
        {"point without a position", [&] { return VgPoint_SetPosition(point, nullptr) == kVgFailure; }, -28481,
         "position"},
        {"line without a record", [&] { return VgLine_New(nullptr) == nullptr; }, -28481, "lineData"},
        {"line vertex set not a set", [&] { return VgLine_New(&badLineVertex) == nullptr; }, -28474,
         "lineData->vertices[1].attributeSet"},
        {"line set not a set", [&] { return VgLine_SetData(line, &badLineSet) == kVgFailure; }, -28474,
         "lineData->lineAttributeSet"},
        {"line vertex 2", [&] { return VgLine_SetVertexPosition(line, 2, &p) == kVgFailure; }, -28480, "index"},
        {"line vertex set into nothing", [&] { return VgLine_GetVertexAttributeSet(line, 0, nullptr) == kVgFailure; },
         -28481, "attributeSet"},
        {"line vertex given a camera", [&] { return VgLine_SetVertexAttributeSet(line, 0, notASet) == kVgFailure; },
         -28474, "attributeSet"},
        {"polyline of one vertex", [&] { return VgPolyLine_New(&shortLine) == nullptr; }, -28480, "polyLineData"},
        {"polyline without vertices", [&] { return VgPolyLine_New(&noVertices) == nullptr; }, -28481,
         "polyLineData->vertices"},
        {"polyline segment set not a set", [&] { return VgPolyLine_Submit(&badSegment, view) == kVgFailure; }, -28474,
         "polyLineData->segmentAttributeSet[1]"},
        {"polyline vertex set not a set",
         [&] { return VgPolyLine_SetData(polyLine, &badPolyLineVertex) == kVgFailure; }, -28474,
         "polyLineData->vertices[2].attributeSet"},
        {"polyline data into a polygon", [&] { return VgPolyLine_SetData(polygon, &polyLineData) == kVgFailure; },
         -28474, "polyLine"},
        {"polyline segment n - 1",
         [&] { return VgPolyLine_SetSegmentAttributeSet(polyLine, 3, nullptr) == kVgFailure; }, -28480, "index"},
        {"polyline vertex n", [&] { return VgPolyLine_GetVertexPosition(polyLine, 4, &p) == kVgFailure; }, -28480,
         "index"},
        {"polygon of two vertices", [&] { return VgPolygon_New(&twoVertices) == nullptr; }, -28480,
         "polygon must have >= 3 vertices."},
        {"polygon without vertices", [&] { return VgPolygon_SetData(polygon, &noPolygonVertices) == kVgFailure; },
         -28481, "polygonData->vertices"},
        {"polygon set not a set", [&] { return VgPolygon_Submit(&badPolygonSet, view) == kVgFailure; }, -28474,
         "polygonData->polygonAttributeSet"},
        {"polygon vertex 3 of 3", [&] { return VgPolygon_GetVertexPosition(polygon, 3, &p) == kVgFailure; }, -28480,
         "index"},
        {"polygon vertex into nothing", [&] { return VgPolygon_GetVertexPosition(polygon, 0, nullptr) == kVgFailure; },
         -28481, "point"},
        {"box face set not a set", [&] { return VgBox_New(&badFace) == nullptr; }, -28474,
         "boxData->faceAttributeSet[4]"},
        {"box set not a set", [&] { return VgBox_SetData(box, &badBoxSet) == kVgFailure; }, -28474,
         "boxData->boxAttributeSet"},
        {"box data first", [&] { return VgBox_SetData(point, nullptr) == kVgFailure; }, -28481, "boxData"},
        {"box face 6", [&] { return VgBox_GetFaceAttributeSet(box, 6, &set) == kVgFailure; }, -28480, "faceIndex"},
        {"box face given a camera", [&] { return VgBox_SetFaceAttributeSet(box, 0, notASet) == kVgFailure; }, -28474,
         "attributeSet"},
        {"box minor axis", [&] { return VgBox_SetMinorAxis(box, nullptr) == kVgFailure; }, -28481, "minorAxis"},
        {"box origin of a point", [&] { return VgBox_GetOrigin(point, &p) == kVgFailure; }, -28474, "box"},
    });

    /* What was refused changed nothing. */
    TVgPolygonData got = {};
    ASSERT_EQ(VgPolygon_GetData(polygon, &got), kVgSuccess);
    // One refused call offered this polygon a polyline record of 4 vertices, so a count still at 3
    // shows that it did not land.
    EXPECT_EQ(got.numVertices, 3u);
    EXPECT_EQ(VgPolygon_EmptyData(&got), kVgSuccess);
    TVgBoxData gotBox = {};
    ASSERT_EQ(VgBox_GetData(box, &gotBox), kVgSuccess);
    // The refused VgBox_SetData carried the camera as the box's set; null means it was not stored
    // before the check failed.
    EXPECT_EQ(gotBox.boxAttributeSet, nullptr);
    EXPECT_EQ(VgBox_EmptyData(&gotBox), kVgSuccess);
}

TEST_F(SimpleRecordTest, CopiesShareTheSetsAndDuplicatesOwnTheirs) {
    TVgObject red = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{1, 0, 0});
    TVgObject blue = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{0, 0, 1});
    // Red is used twice, on vertex 1 and on the polyline as a whole, while blue is used once, on
    // segment 1.
    square[1].attributeSet = red;
    TVgObject segments[3] = {nullptr, blue, nullptr};
    TVgPolyLineData polyLineData = {4, square.data(), segments, red};
    TVgObject polyLine = Own(VgPolyLine_New(&polyLineData));
    ASSERT_NE(polyLine, nullptr);
    // Taken after the polyline is made, so the references it holds are already counted and the
    // checks below see only what the copy adds.
    const uint32_t redRefs = Refs(red), blueRefs = Refs(blue);

    /* A copy out: new references to the very sets, given back by Empty. */
    TVgPolyLineData got = {};
    ASSERT_EQ(VgPolyLine_GetData(polyLine, &got), kVgSuccess);
    ASSERT_EQ(got.numVertices, 4u);
    // The copy has to bring its own array, since EmptyData takes the array away and must not touch
    // the caller's.
    EXPECT_NE(got.vertices, square.data());
    EXPECT_EQ(got.vertices[1].attributeSet, red);
    EXPECT_EQ(got.segmentAttributeSet[1], blue);
    EXPECT_EQ(got.segmentAttributeSet[0], nullptr);
    // Two uses of red in the record mean two new references. With a baseline of r the count is r +
    // 2 while the copy lives and r again after EmptyData.
    EXPECT_EQ(Refs(red), redRefs + 2);
    EXPECT_EQ(VgPolyLine_EmptyData(&got), kVgSuccess);
    EXPECT_EQ(Refs(red), redRefs);
    EXPECT_EQ(Refs(blue), blueRefs);

    /* A duplicate: sets of its own, so editing one leaves the other. */
    TVgObject copy = Own(VgObject_Duplicate(polyLine));
    ASSERT_NE(copy, nullptr);
    // The record can be filled again without a reset because EmptyData has left its pointers null.
    ASSERT_EQ(VgPolyLine_GetData(copy, &got), kVgSuccess);
    EXPECT_NE(got.vertices[1].attributeSet, red);
    EXPECT_NE(got.segmentAttributeSet[1], blue);
    EXPECT_NE(got.polyLineAttributeSet, red);
    TVgColorRGB colour;
    // A different handle alone could be an empty set, so the colour is read to show that the
    // contents came along.
    ASSERT_EQ(ZiAttributeSet_Get(got.segmentAttributeSet[1], kVgAttributeTypeDiffuseColor, &colour), kVgSuccess);
    EXPECT_EQ(colour.b, 1.0f);
    VgPolyLine_EmptyData(&got);
    // The duplicate is still alive here, so a count back at the baseline shows that it holds no
    // reference to red.
    EXPECT_EQ(Refs(red), redRefs);

    TVgObject faces[6] = {nullptr, nullptr, red, nullptr, nullptr, nullptr};
    TVgBoxData boxData = Box();
    boxData.faceAttributeSet = faces;
    boxData.boxAttributeSet = blue;
    TVgObject box = Own(VgBox_New(&boxData)), boxCopy = Own(VgObject_Duplicate(box));
    ASSERT_TRUE(box && boxCopy);
    TVgObject boxSet = nullptr;
    // The getter hands out a reference of its own, which is why boxSet is disposed of below once
    // the colour has been written.
    ASSERT_EQ(VgGeometry_GetAttributeSet(boxCopy, &boxSet), kVgSuccess);
    ASSERT_NE(boxSet, blue);
    const TVgColorRGB green = {0, 1, 0};
    ASSERT_EQ(ZiAttributeSet_Add(boxSet, kVgAttributeTypeDiffuseColor, &green), kVgSuccess);
    VgObject_Dispose(boxSet);
    // Green has b = 0, so reading b = 1 from blue shows that the write reached only the
    // duplicate's set.
    ASSERT_EQ(ZiAttributeSet_Get(blue, kVgAttributeTypeDiffuseColor, &colour), kVgSuccess);
    EXPECT_EQ(colour.b, 1.0f) << "the first box's set is its own";
}

TEST_F(SimpleRecordTest, EmptyingSkipsAbsentArraysAndIsSafeToRepeat) {
    TVgObject red = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{1, 0, 0});
    const uint32_t refs = Refs(red);
    /* Records with a count but no arrays, as a caller may hand them. */
    TVgPolyLineData polyLine = {5, nullptr, nullptr, red};
    TVgPolygonData polygon = {7, nullptr, nullptr};
    TVgBoxData box = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, nullptr, nullptr};
    TVgPointData point = {{0, 0, 0}, nullptr};
    TVgLineData line = {};
    ZiShared_GetReference(red); /* the one the polyline record gives back */
    // The first pass releases red and nulls the field, and the second must find null and release
    // nothing. The count goes from refs + 1 to refs and stays there; a second release would leave
    // refs - 1.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(VgPolyLine_EmptyData(&polyLine), kVgSuccess);
        EXPECT_EQ(VgPolygon_EmptyData(&polygon), kVgSuccess);
        EXPECT_EQ(VgBox_EmptyData(&box), kVgSuccess);
        EXPECT_EQ(VgPoint_EmptyData(&point), kVgSuccess);
        EXPECT_EQ(VgLine_EmptyData(&line), kVgSuccess);
    }
    EXPECT_EQ(polyLine.numVertices, 5u) << "the count stays; only the arrays and sets go";
    EXPECT_EQ(polyLine.polyLineAttributeSet, nullptr);
    EXPECT_EQ(polygon.numVertices, 7u) << "the polygon's count stays too";
    EXPECT_EQ(Refs(red), refs);

    /* A record the library filled, emptied twice. */
    TVgPolygonData data = Polygon();
    TVgObject object = Own(VgPolygon_New(&data));
    TVgPolygonData got = {};
    ASSERT_EQ(VgPolygon_GetData(object, &got), kVgSuccess);
    EXPECT_EQ(VgPolygon_EmptyData(&got), kVgSuccess);
    EXPECT_EQ(VgPolygon_EmptyData(&got), kVgSuccess);
    EXPECT_TRUE(got.numVertices == data.numVertices && got.vertices == nullptr) << "the array goes, the count stays";
    // Success is not enough: absent arrays and repeated empties must not leave a post either.
    EXPECT_TRUE(NothingPosted());
}

TEST_F(SimpleRecordTest, AnEditThatRunsOutOfMemoryLeavesTheObjectAsItWas) {
    TVgObject red = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{1, 0, 0});
    TVgPolygonData polygonData = Polygon();
    TVgPolyLineData polyLineData = PolyLine();
    TVgBoxData boxData = Box();
    TVgObject polygon = Own(VgPolygon_New(&polygonData)), polyLine = Own(VgPolyLine_New(&polyLineData));
    TVgObject box = Own(VgBox_New(&boxData));
    ASSERT_TRUE(polygon && polyLine && box);
    /* The new records hold more than the old: every set is duplicated or
     * referenced, so every allocation can fail. */
    std::vector<TVgVertex3D> five = Vertices({{0, 0, 1}, {2, 0, 1}, {2, 2, 1}, {1, 3, 1}, {0, 2, 1}});
    // Five vertices against the old four: index 4 exists only once the new record is in place,
    // which the probes below rely on.
    for (TVgVertex3D &v : five) v.attributeSet = red;
    TVgObject segments[4] = {red, nullptr, red, nullptr}, faces[6] = {red, red, nullptr, nullptr, nullptr, red};
    const TVgPolygonData newPolygon = {5, five.data(), red};
    const TVgPolyLineData newPolyLine = {5, five.data(), segments, red};
    TVgBoxData newBox = Box();
    // Differs from the old origin (0, 0, 0), so an origin stored before a later allocation failed
    // would show.
    newBox.origin = {5, 5, 5};
    newBox.faceAttributeSet = faces;
    newBox.boxAttributeSet = red;

    // Pairs an edit with a probe that holds only while the old record stands. The probes use
    // single-field getters.
    struct Edit {
        const char *what;
        std::function<TVgStatus()> edit;
        std::function<bool()> unchanged;
    } edits[] = {
        {"polygon", [&] { return VgPolygon_SetData(polygon, &newPolygon); },
         [&] {
             TVgPoint3D p;
             // Vertex 3 is (0, 1, 0) in the old record and (1, 3, 1) in the new one, and vertex 4
             // must still be refused, so both the contents and the count are tested.
             return VgPolygon_GetVertexPosition(polygon, 3, &p) == kVgSuccess && Same(p, square[3].point) &&
                    VgPolygon_GetVertexPosition(polygon, 4, &p) == kVgFailure;
         }},
        {"polyline", [&] { return VgPolyLine_SetData(polyLine, &newPolyLine); },
         [&] {
             TVgObject s = nullptr;
             TVgPoint3D p;
             // The new record has red on segment 0, the old one has no segment sets at all.
             return VgPolyLine_GetSegmentAttributeSet(polyLine, 0, &s) == kVgSuccess && s == nullptr &&
                    VgPolyLine_GetVertexPosition(polyLine, 4, &p) == kVgFailure;
         }},
        {"box", [&] { return VgBox_SetData(box, &newBox); },
         [&] {
             TVgPoint3D o;
             TVgObject s = nullptr;
             // Looks at the origin and at face 0, which is red in the new record, so an edit
             // applied in part is caught from either side.
             return VgBox_GetOrigin(box, &o) == kVgSuccess && Same(o, TVgPoint3D{0, 0, 0}) &&
                    VgBox_GetFaceAttributeSet(box, 0, &s) == kVgSuccess && s == nullptr;
         }},
    };
    for (const Edit &e : edits) {
        // Taken anew for each edit, since an object whose edit has succeeded may go on holding
        // red.
        const uint32_t refs = Refs(red);
        bool done = false;
        // Fails the first allocation, then the second, and so on until the edit gets through. An
        // edit that needs 3 allocations fails for n = 1, 2 and 3 and succeeds at n = 4. The bound
        // of 40 only stops an edit that never succeeds.
        for (uint32_t n = 1; n < 40 && !done; ++n) {
            ZiMemory_FailAllocationAfter(n);
            const TVgStatus status = e.edit();
            // Whether a failure was met is judged by the allocation count and not by the status,
            // so that the status can itself be checked against it.
            const bool failed = ZiMemory_GetAllocationCount() >= n;
            // Switched off before the probes call into the library, so that they cannot run into
            // the failure meant for the edit.
            ZiMemory_FailAllocationAfter(0);
            log->Clear();
            if (!failed) {
                EXPECT_EQ(status, kVgSuccess) << e.what;
                done = true;
                break;
            }
            EXPECT_EQ(status, kVgFailure) << e.what << ": allocation " << n;
            EXPECT_TRUE(e.unchanged()) << e.what << ": allocation " << n;
            EXPECT_EQ(Refs(red), refs) << e.what << ": allocation " << n << " left a reference behind";
            // The polygon and polyline probes ask for a vertex 4 that must not exist, and that
            // refusal posts as well.
            log->Clear();
        }
        // Catches an edit that still failed at n = 39, which the checks inside the loop would
        // accept as one more proper refusal.
        EXPECT_TRUE(done) << e.what;
    }
}

TEST_F(SimpleRecordTest, ConstructorsThatRunOutOfMemoryLeaveNothing) {
    TVgObject red = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{1, 0, 0});
    // A set on every vertex gives a constructor that fails part way references to hand back.
    for (TVgVertex3D &v : square) v.attributeSet = red;
    TVgObject segments[3] = {red, nullptr, red}, faces[6] = {red, nullptr, nullptr, nullptr, nullptr, red};
    TVgPolygonData polygon = {4, square.data(), red};
    TVgPolyLineData polyLine = {4, square.data(), segments, red};
    TVgBoxData box = Box();
    box.faceAttributeSet = faces;
    box.boxAttributeSet = red;
    TVgPointData point = {{1, 2, 3}, red};
    // Copies two vertices out of the square, so it must come after the loop that gives them red.
    TVgLineData line = {{square[0], square[1]}, red};
    ExpectOutOfMemoryRefused("point", [&] { return VgPoint_New(&point); });
    ExpectOutOfMemoryRefused("line", [&] { return VgLine_New(&line); });
    ExpectOutOfMemoryRefused("polyline", [&] { return VgPolyLine_New(&polyLine); });
    ExpectOutOfMemoryRefused("polygon", [&] { return VgPolygon_New(&polygon); });
    ExpectOutOfMemoryRefused("box", [&] { return VgBox_New(&box); });
    // Made with no failure armed, as the source of the duplicate. Duplicating is tried apart from
    // VgBox_New because it makes new sets where the constructor shares the given ones.
    TVgObject made = Own(VgBox_New(&box));
    ExpectOutOfMemoryRefused("box duplicate", [&] { return VgObject_Duplicate(made); });
}

TEST_F(SimpleRecordTest, FieldEditsLandInTheirOwnFieldAndCountAsEdits) {
    TVgObject red = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{1, 0, 0});
    // Must come before the polygon is made: it gives vertex 2 the set that a later edit removes.
    // Without it that edit would pass by doing nothing.
    square[2].attributeSet = red;
    TVgPointData pointData = {{0, 0, 0}, nullptr};
    TVgLineData lineData = {{square[0], square[1]}, nullptr};
    TVgPolyLineData polyLineData = PolyLine();
    TVgPolygonData polygonData = Polygon();
    const TVgBoxData boxData = Box();
    TVgObject point = Own(VgPoint_New(&pointData)), line = Own(VgLine_New(&lineData));
    TVgObject polyLine = Own(VgPolyLine_New(&polyLineData)), polygon = Own(VgPolygon_New(&polygonData));
    TVgObject box = Own(VgBox_New(&boxData));
    ASSERT_TRUE(point && line && polyLine && polygon && box);
    // Neither p nor v equals any value in the starting records, so finding one in a field means
    // the edit put it there.
    const TVgPoint3D p = {7, 8, 9};
    const TVgVector3D v = {-1, 2, -3};
    auto same = [](const TVgVector3D &a, const TVgVector3D &b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
    /* Each edit is read back through the whole record, not the field's own
     * getter, so a setter that writes the wrong field shows. */
    auto pointHas = [&](std::function<bool(const TVgPointData &)> check) {
        // Captures by value because check is a parameter and is gone once the helper returns. It
        // is spelt as a std::function since ReadBack deduces its record type from it, which a bare
        // lambda would not allow.
        return [=] { return ReadBack(VgPoint_GetData, VgPoint_EmptyData, point, check); };
    };
    auto lineHas = [&](std::function<bool(const TVgLineData &)> check) {
        return [=] { return ReadBack(VgLine_GetData, VgLine_EmptyData, line, check); };
    };
    auto polyLineHas = [&](std::function<bool(const TVgPolyLineData &)> check) {
        return [=] { return ReadBack(VgPolyLine_GetData, VgPolyLine_EmptyData, polyLine, check); };
    };
    auto polygonHas = [&](std::function<bool(const TVgPolygonData &)> check) {
        return [=] { return ReadBack(VgPolygon_GetData, VgPolygon_EmptyData, polygon, check); };
    };
    auto boxHas = [&](std::function<bool(const TVgBoxData &)> check) {
        return [=] { return ReadBack(VgBox_GetData, VgBox_EmptyData, box, check); };
    };
    // The object is named apart from the edit so that the loop can read its edit index before and
    // after.
    struct Edit {
        const char *what;
        TVgObject object;
        std::function<TVgStatus()> edit;
        std::function<bool()> landed;
    } edits[] = {
        {"point position", point, [&] { return VgPoint_SetPosition(point, &p); },
         pointHas([&](const TVgPointData &d) { return Same(d.point, p); })},
        {"line vertex 1", line, [&] { return VgLine_SetVertexPosition(line, 1, &p); },
         lineHas([&](const TVgLineData &d) {
             // The neighbour is compared too, which catches a setter that ignores its index or
             // writes both ends.
             return Same(d.vertices[1].point, p) && Same(d.vertices[0].point, square[0].point);
         })},
        {"line vertex 0 set", line, [&] { return VgLine_SetVertexAttributeSet(line, 0, red); },
         lineHas([&](const TVgLineData &d) {
             return d.vertices[0].attributeSet == red && d.vertices[1].attributeSet == nullptr;
         })},
        {"polyline segment 1 set", polyLine, [&] { return VgPolyLine_SetSegmentAttributeSet(polyLine, 1, red); },
         polyLineHas([&](const TVgPolyLineData &d) {
             // The polyline was made without segment sets, so setting one has to bring an array of
             // three into being with the other two null. The pointer is tested first, as it would
             // be null if that did not happen.
             const TVgObject *s = d.segmentAttributeSet;
             return s && s[0] == nullptr && s[1] == red && s[2] == nullptr;
         })},
        {"polyline vertex 3", polyLine, [&] { return VgPolyLine_SetVertexPosition(polyLine, 3, &p); },
         polyLineHas([&](const TVgPolyLineData &d) { return Same(d.vertices[3].point, p); })},
        {"polygon vertex 2 set removed", polygon, [&] { return VgPolygon_SetVertexAttributeSet(polygon, 2, nullptr); },
         polygonHas([&](const TVgPolygonData &d) { return d.vertices[2].attributeSet == nullptr; })},
        {"polygon vertex 0", polygon, [&] { return VgPolygon_SetVertexPosition(polygon, 0, &p); },
         polygonHas([&](const TVgPolygonData &d) {
             return Same(d.vertices[0].point, p) && Same(d.vertices[1].point, square[1].point);
         })},
        {"box origin", box, [&] { return VgBox_SetOrigin(box, &p); },
         boxHas([&](const TVgBoxData &d) { return Same(d.origin, p); })},
        {"box orientation", box, [&] { return VgBox_SetOrientation(box, &v); },
         boxHas([&](const TVgBoxData &d) { return same(d.orientation, v) && same(d.majorAxis, boxData.majorAxis); })},
        {"box major axis", box, [&] { return VgBox_SetMajorAxis(box, &v); },
         boxHas([&](const TVgBoxData &d) { return same(d.majorAxis, v) && same(d.minorAxis, boxData.minorAxis); })},
        {"box minor axis", box, [&] { return VgBox_SetMinorAxis(box, &v); },
         boxHas([&](const TVgBoxData &d) { return same(d.minorAxis, v); })},
        {"box face 5 set", box, [&] { return VgBox_SetFaceAttributeSet(box, 5, red); },
         boxHas([&](const TVgBoxData &d) {
             // The box also starts without face sets. Face 5 is the last valid index, and the
             // box's own set must stay null.
             return d.faceAttributeSet && d.faceAttributeSet[5] == red && d.faceAttributeSet[4] == nullptr &&
                    d.boxAttributeSet == nullptr;
         })},
    };
    // The order of the rows matters, as the edits pile up on the same objects. The orientation row
    // expects the major axis to be untouched and the major axis row expects the same of the minor
    // axis, so each must run before the row that changes that axis.
    for (const Edit &e : edits) {
        const uint32_t index = VgShared_GetEditIndex(e.object);
        ASSERT_EQ(e.edit(), kVgSuccess) << e.what;
        EXPECT_TRUE(e.landed()) << e.what;
        // Only a change of the index is required, not a step of a given size.
        EXPECT_NE(VgShared_GetEditIndex(e.object), index) << e.what << " is an edit";
    }

    /* The whole geometry's set, through the geometry base, for each kind. */
    for (TVgObject object : {point, line, polyLine, polygon, box}) {
        // Read for each object, because the line, the polyline and the box still hold red from the
        // edits above.
        const uint32_t refs = Refs(red);
        ASSERT_EQ(VgGeometry_SetAttributeSet(object, red), kVgSuccess);
        TVgObject got = nullptr;
        ASSERT_EQ(VgGeometry_GetAttributeSet(object, &got), kVgSuccess);
        EXPECT_EQ(got, red);
        EXPECT_EQ(Refs(red), refs + 2) << "one held by the object, one given out";
        // Gives back the getter's reference, leaving just the one that the object holds.
        VgObject_Dispose(got);
        ASSERT_EQ(VgGeometry_SetAttributeSet(object, nullptr), kVgSuccess);
        // From refs + 2 the dispose takes one and setting null takes the other. Any reference to
        // red on a vertex, segment or face must survive this.
        EXPECT_EQ(Refs(red), refs);
    }
    // Covers both parts of the test, including the calls that pass null to remove a set, which
    // must not be treated as a bad argument.
    EXPECT_TRUE(NothingPosted());
}
