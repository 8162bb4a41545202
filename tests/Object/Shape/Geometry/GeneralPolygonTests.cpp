/*
 * The general polygon through its exports: what each refuses and with which
 * post, records copied, duplicated and emptied, edits that fail leaving the
 * object as it was, the decomposition a renderer without a general polygon
 * method draws (cached until an edit, never cached part-made), bounds, and
 * the cached plane.
 */
#include "Object/Shape/Geometry/Linear/GeneralPolygon.h"
#include "Object/Shape/Geometry/GeometryUtilities.h"
#include "Object/Shape/Geometry/Linear/GeneralPolygonTriangulator.h"
#include "SimpleGeometryFixture.h"

#include <cmath>
#include <set>

namespace {

// Compares with no tolerance, which suits values that are stored and read back or taken as a
// minimum or maximum, never computed. It would be too strict for a crossing point or an
// interpolated value.
bool Same(const TVgPoint3D &a, const TVgPoint3D &b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Signed area in the x, y plane, positive when the corners run counter-clockwise seen from +z. For
// (0,0), (1,0), (1,1) it is (1 * 1 - 0 * 1) / 2 = 0.5. The z coordinate is ignored, so it fits the
// polygons here that lie in z = 0.
double Area(const Drawn &t) {
    const TVgPoint3D &a = t.points[0], &b = t.points[1], &c = t.points[2];
    return ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2.0;
}

}  // namespace

// Gives each test fresh vertex arrays and a contour table pointing into them. A test may therefore
// edit a vertex, such as giving hole[2] a set, before it takes a record with Holed, and the change
// reaches the record without rebuilding anything.
class GeneralPolygonTest : public SimpleGeometryTest {
protected:
    void SetUp() override {
        SimpleGeometryTest::SetUp();
        outer = Vertices({{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 0}});
        hole = Vertices({{1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}});
        // The contours borrow the vectors' storage. Changing a vertex in place is fine, but
        // growing either vector after this point would leave these pointers dangling.
        contours[0] = {4, outer.data()};
        contours[1] = {4, hole.data()};
    }
    /* A square of side 3 with a square hole of side 1. */
    TVgGeneralPolygonData Holed(TVgObject set = nullptr) {
        // The hole runs counter-clockwise like the outline; it is a hole because the region is
        // even-odd, not because of its direction. The covered area is 9 - 1 = 8. The record
        // borrows the contours member, so records from two calls share the same vertices.
        return {2, contours, kVgGeneralPolygonShapeHintComplex, set};
    }
    std::vector<TVgVertex3D> outer, hole;
    TVgGeneralPolygonContourData contours[2];
};

// Each row names a call, a test that it was refused, the expected error code and the text posted
// with it. Missing pointers go with -28481, counts, indices and hints out of range with -28480,
// and objects of the wrong kind with -28474, which the null view also gets.
TEST_F(GeneralPolygonTest, EveryExportRefusesBadArgumentsWithItsPost) {
    TVgGeneralPolygonData good = Holed();
    TVgObject polygon = Own(VgGeneralPolygon_New(&good));
    ASSERT_NE(polygon, nullptr);
    // A valid object of another type, so that the rows using it get past any null check and are
    // refused for the type alone.
    TVgPolygonData plainData = {4, outer.data(), nullptr};
    TVgObject plain = Own(VgPolygon_New(&plainData));
    // Contour 0 is good in this record and the next, so the refusal shows that the checks go on
    // past the first contour.
    TVgGeneralPolygonContourData shortSecond[2] = {{4, outer.data()}, {2, hole.data()}};
    TVgGeneralPolygonContourData nullSecond[2] = {{4, outer.data()}, {4, nullptr}};
    // Two things are wrong at once: contour 0 is short and contour 1 has no array. The row expects
    // the post about contours[1].vertices, which fixes the order: arrays are looked for in all
    // contours before a vertex count is judged.
    TVgGeneralPolygonContourData nullAndShort[2] = {{2, outer.data()}, {4, nullptr}};
    // Works on a copy so that hole stays valid for the other records. The camera stands in as an
    // object that is not an attribute set, and the bad index 1 must appear in the posted path.
    std::vector<TVgVertex3D> badVertices = hole;
    badVertices[1].attributeSet = camera;
    TVgGeneralPolygonContourData badSet[2] = {{4, outer.data()}, {4, badVertices.data()}};
    // Builds a record that is sound except for what the caller passes in. The records are named
    // locals because the rows take their addresses, and they must live until ExpectRefused has run
    // the rows.
    const auto with = [&](uint32_t n, TVgGeneralPolygonContourData *c, uint32_t hint = 0, TVgObject set = nullptr) {
        return TVgGeneralPolygonData{n, c, hint, set};
    };
    TVgGeneralPolygonData none = with(0, contours), noArray = with(2, nullptr), shortOne = with(2, shortSecond);
    TVgGeneralPolygonData nullVertices = with(2, nullSecond), nullFirst = with(2, nullAndShort);
    // The hint is unsigned, so -1 arrives as 4294967295 and is refused as too large, just as 3 is.
    TVgGeneralPolygonData hint3 = with(2, contours, 3), hintMinus = with(2, contours, (uint32_t)-1);
    TVgGeneralPolygonData badVertexSet = with(2, badSet), badWholeSet = with(2, contours, 0, camera);
    TVgPoint3D p = {0, 0, 0};
    TVgObject set = nullptr;
    TVgGeneralPolygonShapeHint hint = 0;
    // Drops whatever the setup above logged, so that the rows start from an empty log.
    log->Clear();

    // The same wording is expected from New and from Submit, so a retained polygon and an
    // immediate one are held to the same rule.
    const char *atLeastOne = "generalPolygon must have at least 1 contour.";
    const char *threeVertices = "generalPolygon contours must have >= 3 vertices";
    // Shared by New, SetData and SetShapeHint, the three ways a hint gets in.
    const char *badHint = "shapeHint must be member of type TVgGeneralPolygonShapeHint.";
    ExpectRefused({
        {"new without a record", [&] { return VgGeneralPolygon_New(nullptr) == nullptr; }, -28481,
         "generalPolygonData"},
        {"no contours", [&] { return VgGeneralPolygon_New(&none) == nullptr; }, -28480, atLeastOne},
        {"no contour array", [&] { return VgGeneralPolygon_New(&noArray) == nullptr; }, -28481,
         "generalPolygonData->contours"},
        {"a second contour of two vertices", [&] { return VgGeneralPolygon_New(&shortOne) == nullptr; }, -28480,
         threeVertices},
        {"a counted contour without its array", [&] { return VgGeneralPolygon_New(&nullVertices) == nullptr; }, -28481,
         "generalPolygonData->contours[1].vertices"},
        {"a missing array before a short contour", [&] { return VgGeneralPolygon_New(&nullFirst) == nullptr; }, -28481,
         "generalPolygonData->contours[1].vertices"},
        {"hint 3", [&] { return VgGeneralPolygon_New(&hint3) == nullptr; }, -28480, badHint},
        {"hint -1", [&] { return VgGeneralPolygon_SetData(polygon, &hintMinus) == kVgFailure; }, -28480, badHint},
        {"a vertex set not a set", [&] { return VgGeneralPolygon_New(&badVertexSet) == nullptr; }, -28474,
         "generalPolygonData->contours[1].vertices[1].attributeSet"},
        {"the polygon set not a set", [&] { return VgGeneralPolygon_New(&badWholeSet) == nullptr; }, -28474,
         "generalPolygonData->generalPolygonAttributeSet"},
        {"submitted to no view", [&] { return VgGeneralPolygon_Submit(&good, nullptr) == kVgFailure; }, -28474, "view"},
        {"submitted without contours", [&] { return VgGeneralPolygon_Submit(&none, view) == kVgFailure; }, -28480,
         atLeastOne},
        {"data of a polygon", [&] { return VgGeneralPolygon_SetData(plain, &good) == kVgFailure; }, -28474, "polygon"},
        {"data into nothing", [&] { return VgGeneralPolygon_GetData(polygon, nullptr) == kVgFailure; }, -28481,
         "generalPolygonData"},
        {"empty nothing", [&] { return VgGeneralPolygon_EmptyData(nullptr) == kVgFailure; }, -28481,
         "generalPolygonData"},
        {"contour past the last", [&] { return VgGeneralPolygon_GetVertexPosition(polygon, 2, 0, &p) == kVgFailure; },
         -28480, "contourIndex"},
        {"point past the last", [&] { return VgGeneralPolygon_SetVertexPosition(polygon, 1, 4, &p) == kVgFailure; },
         -28480, "pointIndex"},
        {"no position", [&] { return VgGeneralPolygon_GetVertexPosition(polygon, 0, 0, nullptr) == kVgFailure; },
         -28481, "position"},
        {"no set out", [&] { return VgGeneralPolygon_GetVertexAttributeSet(polygon, 0, 0, nullptr) == kVgFailure; },
         -28481, "attributeSet"},
        {"a vertex set not a set",
         [&] { return VgGeneralPolygon_SetVertexAttributeSet(polygon, 0, 0, camera) == kVgFailure; }, -28474,
         "attributeSet"},
        {"set past the last", [&] { return VgGeneralPolygon_GetVertexAttributeSet(polygon, 0, 9, &set) == kVgFailure; },
         -28480, "pointIndex"},
        {"hint out of range", [&] { return VgGeneralPolygon_SetShapeHint(polygon, 3) == kVgFailure; }, -28480, badHint},
        {"hint into nothing", [&] { return VgGeneralPolygon_GetShapeHint(polygon, nullptr) == kVgFailure; }, -28481,
         "shapeHint"},
        {"hint of a polygon", [&] { return VgGeneralPolygon_GetShapeHint(plain, &hint) == kVgFailure; }, -28474,
         "polygon"},
    });
    /* nothing refused changed the polygon */
    TVgPoint3D corner;
    // The last vertex of the last contour, (1, 2, 0), sits next to the refused write at point
    // index 4. Reading it back shows that neither that write nor the refused SetData replaced the
    // record.
    ASSERT_EQ(VgGeneralPolygon_GetVertexPosition(polygon, 1, 3, &corner), kVgSuccess);
    EXPECT_TRUE(Same(corner, hole[3].point));
    EXPECT_EQ(VgGeneralPolygon_GetShapeHint(polygon, &hint), kVgSuccess);
    // Both refused hints, 3 and -1, were aimed at this polygon, so the value given at creation
    // must still be there.
    EXPECT_EQ(hint, kVgGeneralPolygonShapeHintComplex);
}

// Follows the reference counts of two sets, one on the whole polygon and one on a single vertex,
// through each way a record is copied or released. A leak or an extra release shows as a count
// that is off by one.
TEST_F(GeneralPolygonTest, RecordsCopyWithReferencesDuplicateWithSetsAndEmptyTheirArraysKeepingTheCounts) {
    TVgObject whole = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{1, 0, 0});
    TVgObject corner = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{0, 1, 0});
    // Must come before New, which takes its copy of the vertices then. The set sits at contour 1,
    // vertex 2, the place the later calls ask about.
    hole[2].attributeSet = corner;
    TVgGeneralPolygonData data = Holed(whole);
    data.shapeHint = kVgGeneralPolygonShapeHintConcave;
    TVgObject polygon = Own(VgGeneralPolygon_New(&data));
    ASSERT_NE(polygon, nullptr);
    // One reference belongs to the test and one to the polygon's copy of the record.
    EXPECT_EQ(Refs(whole), 2u);
    EXPECT_EQ(Refs(corner), 2u);

    TVgGeneralPolygonData got = {};
    ASSERT_EQ(VgGeneralPolygon_GetData(polygon, &got), kVgSuccess);
    ASSERT_EQ(got.numContours, 2u);
    // If the pointer were the same, emptying the returned record would reach into the arrays this
    // test owns.
    EXPECT_NE(got.contours, contours) << "the caller gets arrays of its own";
    EXPECT_EQ(got.shapeHint, kVgGeneralPolygonShapeHintConcave);
    EXPECT_EQ(got.generalPolygonAttributeSet, whole);
    EXPECT_EQ(got.contours[1].vertices[2].attributeSet, corner);
    for (uint32_t c = 0; c < 2; ++c)
        for (uint32_t i = 0; i < 4; ++i)
            EXPECT_TRUE(Same(got.contours[c].vertices[i].point, (c ? hole : outer)[i].point)) << c << ", " << i;
    // The returned record holds references of its own: test, polygon and got make three. A caller
    // that drops the record without EmptyData would keep the sets alive.
    EXPECT_EQ(Refs(whole), 3u);
    ASSERT_EQ(VgGeneralPolygon_EmptyData(&got), kVgSuccess);
    EXPECT_EQ(got.numContours, 2u) << "the count stays; only the arrays and sets go";
    EXPECT_EQ(got.contours, nullptr);
    EXPECT_EQ(got.generalPolygonAttributeSet, nullptr);
    // The count is still 2 here while the array is null, so emptying has to go by the array and
    // not by the count.
    EXPECT_EQ(VgGeneralPolygon_EmptyData(&got), kVgSuccess) << "a second empty does nothing";
    EXPECT_EQ(Refs(whole), 2u);
    EXPECT_EQ(Refs(corner), 2u);

    /* A contour's empty, too, frees its vertices and keeps their count. */
    TVgGeneralPolygonContourData contour = {4, nullptr};
    // The copied array holds its own reference to the corner set, which makes three: test, polygon
    // and this array.
    ASSERT_EQ(ZiGeometry_CopyVertexArray(hole.data(), 4, &contour.vertices), kVgSuccess);
    EXPECT_EQ(Refs(corner), 3u);
    EXPECT_EQ(ZiGeneralPolygonContour_Empty(&contour), kVgSuccess);
    EXPECT_EQ(contour.numVertices, 4u);
    EXPECT_EQ(contour.vertices, nullptr);
    EXPECT_EQ(Refs(corner), 2u);

    TVgObject copy = Own(VgObject_Duplicate(polygon));
    ASSERT_NE(copy, nullptr);
    TVgObject copiedCorner = nullptr;
    // The set handed out is passed to Own just as a created object is, so the fixture takes care
    // of the reference obtained here.
    ASSERT_EQ(VgGeneralPolygon_GetVertexAttributeSet(copy, 1, 2, &copiedCorner), kVgSuccess);
    Own(copiedCorner);
    EXPECT_NE(copiedCorner, corner) << "a duplicate owns new sets";
    TVgColorRGB colour;
    // A new set with the old contents: green is 1, as in the corner set it was copied from.
    ASSERT_EQ(ZiAttributeSet_Get(copiedCorner, kVgAttributeTypeDiffuseColor, &colour), kVgSuccess);
    EXPECT_EQ(colour.g, 1);
    // The duplicate refers to its own set, so the original's count stays with the test and the
    // first polygon.
    EXPECT_EQ(Refs(corner), 2u);

    /* the setters */
    const TVgPoint3D moved = {0.5f, 0.5f, 0};
    ASSERT_EQ(VgGeneralPolygon_SetVertexPosition(polygon, 1, 0, &moved), kVgSuccess);
    // Null is a valid argument here and takes the set off the vertex. The polygon's reference goes
    // with it, which leaves the test's own as the single one.
    ASSERT_EQ(VgGeneralPolygon_SetVertexAttributeSet(polygon, 1, 2, nullptr), kVgSuccess);
    EXPECT_EQ(Refs(corner), 1u);
    ASSERT_EQ(VgGeneralPolygon_SetShapeHint(polygon, kVgGeneralPolygonShapeHintConvex), kVgSuccess);
    TVgPoint3D p;
    // Starts as a non-null value, so that reading null below proves the getter wrote its answer
    // and did not just leave the variable alone.
    TVgObject s = corner;
    TVgGeneralPolygonShapeHint hint;
    EXPECT_EQ(VgGeneralPolygon_GetVertexPosition(polygon, 1, 0, &p), kVgSuccess);
    EXPECT_TRUE(Same(p, moved));
    EXPECT_EQ(VgGeneralPolygon_GetVertexAttributeSet(polygon, 1, 2, &s), kVgSuccess);
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(VgGeneralPolygon_GetShapeHint(polygon, &hint), kVgSuccess);
    EXPECT_EQ(hint, kVgGeneralPolygonShapeHintConvex);
}

// Fails the allocations of SetData one by one. Round n lets n - 1 succeed and fails the nth, until
// a round finishes without reaching n. If SetData made three allocations, rounds 1 to 3 would fail
// and round 4 would succeed and end the loop.
TEST_F(GeneralPolygonTest, ASetDataThatRunsOutOfMemoryLeavesTheOldRecord) {
    TVgObject whole = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{1, 0, 0});
    TVgGeneralPolygonData data = Holed(whole);
    TVgObject polygon = Own(VgGeneralPolygon_New(&data));
    // Differs from the old record in ways that can be seen from outside: it has one contour, the
    // hole, and no set. Contour 1 existing tells old from new.
    TVgGeneralPolygonData single = {1, contours + 1, kVgGeneralPolygonShapeHintConvex, nullptr};
    bool done = false;
    // The bound of 40 keeps the loop finite. If it is ever too small for the allocations SetData
    // makes, the check of done after the loop fails.
    for (uint32_t n = 1; n < 40 && !done; ++n) {
        ZiMemory_FailAllocationAfter(n);
        const TVgStatus status = VgGeneralPolygon_SetData(polygon, &single);
        // A count that reached n means the failure struck. It is read before the injection is
        // switched off, which has to happen before the checks below make calls of their own.
        const bool failed = ZiMemory_GetAllocationCount() >= n;
        ZiMemory_FailAllocationAfter(0);
        log->Clear();
        if (!failed) {
            EXPECT_EQ(status, kVgSuccess);
            done = true;
            break;
        }
        EXPECT_EQ(status, kVgFailure) << "allocation " << n;
        // Contour 1 exists in the old record alone, so this read succeeds just when the old record
        // is whole.
        TVgPoint3D p;
        EXPECT_EQ(VgGeneralPolygon_GetVertexPosition(polygon, 1, 3, &p), kVgSuccess) << "allocation " << n;
        EXPECT_TRUE(Same(p, hole[3].point)) << "allocation " << n;
        // Still the test and the polygon: the failed call neither released the old set nor kept an
        // extra reference.
        EXPECT_EQ(Refs(whole), 2u) << "allocation " << n;
    }
    EXPECT_TRUE(done);
    TVgPoint3D p;
    // The new record has contour 0 alone, so index 1 is now refused. The refusal posts an error,
    // hence the clearing of the log after it.
    EXPECT_EQ(VgGeneralPolygon_GetVertexPosition(polygon, 1, 0, &p), kVgFailure);
    log->Clear();
    // Replacing the record released the polygon's reference to the old set.
    EXPECT_EQ(Refs(whole), 1u);
    // The same kind of check for creation and duplication. New is given the holed record, while
    // the polygon being duplicated holds the single contour by now.
    ExpectOutOfMemoryRefused("general polygon", [&] { return VgGeneralPolygon_New(&data); });
    ExpectOutOfMemoryRefused("general polygon duplicate", [&] { return VgObject_Duplicate(polygon); });
}

TEST_F(GeneralPolygonTest, ARendererWithoutGeneralPolygonsDrawsTheTrianglesOfTheRegion) {
    TVgObject whole = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{1, 0, 0});
    TVgGeneralPolygonData data = Holed(whole);
    TVgObject polygon = Own(VgGeneralPolygon_New(&data));
    // The two ways of drawing, a retained object and an immediate record, must give the same
    // triangles.
    for (bool retained : {true, false}) {
        const std::vector<Drawn> drawn = Draw([&] {
            EXPECT_EQ(retained ? VgObject_Submit(polygon, view) : VgGeneralPolygon_Submit(&data, view), kVgSuccess);
        });
        // A hole is joined to the outline by a bridge whose two ends count twice, so 4 + 4 + 2
        // corners give 10 - 2 = 8 triangles.
        ASSERT_EQ(drawn.size(), 8u) << "four triangles round each side of the hole";
        double area = 0;
        for (const Drawn &t : drawn) {
            EXPECT_EQ(t.type, kVgGeometryTypeTriangle);
            EXPECT_EQ(t.set, whole);
            // The retained path draws triangle objects from its cache; the immediate path has no
            // objects to show.
            EXPECT_EQ(t.object != nullptr, retained);
            EXPECT_GT(Area(t), 0) << "every triangle runs the way the outline does";
            area += Area(t);
        }
        // The area alone would not notice an overlap that made up for a gap, but together with the
        // count of eight and the positive areas it pins the region down well.
        EXPECT_NEAR(area, 8, 1e-5);
    }

    /* the bundle is kept, and dropped by every edit; the triangles are held
     * here so that no address is reused while the test compares */
    const auto objects = [&] {
        std::set<TVgObject> parts;
        for (const Drawn &d : Draw([&] { VgObject_Submit(polygon, view); }))
            parts.insert(Own(ZiShared_GetReference(d.object)));
        return parts;
    };
    // Compares object addresses, so equality means the very same triangles were drawn and not
    // equal ones built again.
    const std::set<TVgObject> first = objects();
    EXPECT_EQ(objects(), first) << "a second frame draws the cached triangles";
    // Some of these edits write what is already there, such as the position of hole[0] or the set
    // whole. The cache must go all the same: a drop follows the call, not a change of value. None
    // of them moves the outline, so eight triangles stay the right answer.
    const std::vector<std::function<TVgStatus()>> edits = {
        [&] { return VgGeneralPolygon_SetShapeHint(polygon, kVgGeneralPolygonShapeHintConcave); },
        [&] { return VgGeneralPolygon_SetVertexAttributeSet(polygon, 0, 0, whole); },
        [&] { return VgGeneralPolygon_SetVertexPosition(polygon, 1, 0, &hole[0].point); },
        [&] { return VgGeometry_SetAttributeSet(polygon, whole); },
        [&] { return VgGeneralPolygon_SetData(polygon, &data); },
    };
    // Each round compares with the set drawn after the previous edit, so an edit that leaves the
    // cache alone is caught even if an earlier one dropped it.
    std::set<TVgObject> before = first;
    for (size_t e = 0; e < edits.size(); ++e) {
        ASSERT_EQ(edits[e](), kVgSuccess) << "edit " << e;
        const std::set<TVgObject> after = objects();
        // The set holds distinct addresses, so a size of 8 also says that no triangle object was
        // drawn twice.
        EXPECT_EQ(after.size(), 8u) << "edit " << e;
        for (TVgObject o : after) EXPECT_EQ(before.count(o), 0u) << "edit " << e << " kept a cached triangle";
        before = after;
    }
}

TEST_F(GeneralPolygonTest, ADecompositionCutShortIsNeitherDrawnInPartNorCached) {
    /* crossing contours, so that added vertices and their sets are made */
    std::vector<TVgVertex3D> across = Vertices({{-1, 1.5f, 0}, {4, 1.2f, 0}, {4, 1.8f, 0}});
    // Sets on both ends of the edge from (-1, 1.5) to (4, 1.2) make the triangulator interpolate
    // where it crosses the squares. It meets the side x = 3 at 4/5 of its length, at y = 1.26.
    across[0].attributeSet = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{1, 0, 0});
    across[1].attributeSet = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{0, 0, 1});
    TVgGeneralPolygonContourData three[3] = {contours[0], contours[1], {3, across.data()}};
    TVgGeneralPolygonData data = {3, three, kVgGeneralPolygonShapeHintComplex, nullptr};
    TVgObject polygon = Own(VgGeneralPolygon_New(&data));
    // The count from an undisturbed draw is the reference for the rounds below. It must exceed the
    // 8 of the plain holed square, or the crossings added nothing.
    const size_t whole = Draw([&] { VgObject_Submit(polygon, view); }).size();
    ASSERT_GT(whole, 8u);
    bool done = false;
    for (uint32_t n = 1; n < 300 && !done; ++n) {
        // The triangulator keeps its buffers between calls. Without freeing them a round would
        // find them already large enough, and their allocations would never be made to fail.
        ZiGeneralPolygon_FreeTriangulationBuffers();
        // Writes the hint the polygon already has, just to drop the cached decomposition. With the
        // cache in place the submit would have nothing left to allocate.
        ASSERT_EQ(VgGeneralPolygon_SetShapeHint(polygon, kVgGeneralPolygonShapeHintComplex), kVgSuccess);
        TVgStatus status = kVgSuccess;
        const std::vector<Drawn> drawn = Draw([&] {
            // The injection starts and ends inside the callback, so that it strikes the submit and
            // not the work Draw does around it.
            ZiMemory_FailAllocationAfter(n);
            status = VgObject_Submit(polygon, view);
            done = ZiMemory_GetAllocationCount() < n;
            ZiMemory_FailAllocationAfter(0);
        });
        log->Clear();
        if (done) {
            EXPECT_EQ(status, kVgSuccess);
            EXPECT_EQ(drawn.size(), whole);
            break;
        }
        EXPECT_EQ(status, kVgFailure) << "allocation " << n;
        // Triangles made before the failing allocation must not reach the renderer, so the polygon
        // has to be complete before the first one is drawn.
        EXPECT_TRUE(drawn.empty()) << "allocation " << n << " drew part of the polygon";
        // No edit comes between the failure and this draw. Had the part-made decomposition been
        // cached, it would be drawn here with too few triangles.
        EXPECT_EQ(Draw([&] { VgObject_Submit(polygon, view); }).size(), whole)
            << "after allocation " << n << " failed, the next frame builds the whole decomposition";
    }
    EXPECT_TRUE(done);
}

TEST_F(GeneralPolygonTest, BoundsCoverEveryContour) {
    // Lies apart from the squares and off their plane, so bounds taken from the first contour
    // alone, or from x and y alone, would come out wrong.
    std::vector<TVgVertex3D> far = Vertices({{5, -1, 2}, {6, -1, 2}, {6, 0, -3}});
    TVgGeneralPolygonContourData three[3] = {contours[0], contours[1], {3, far.data()}};
    TVgGeneralPolygonData data = {3, three, kVgGeneralPolygonShapeHintComplex, nullptr};
    TVgBoundingBox bounds = {};
    // The submit has to fall between start and end, as the bounds are gathered from what is
    // submitted in that span.
    ASSERT_EQ(VgView_StartBoundingBox(view, kVgComputeBoundsExact), kVgSuccess);
    EXPECT_EQ(VgGeneralPolygon_Submit(&data, view), kVgSuccess);
    ASSERT_EQ(VgView_EndBoundingBox(view, &bounds), kVgViewStatusDone);
    // The least x comes from the outline, the least y and z from the third contour. In the maximum
    // below, x and z come from the third contour and y from the outline.
    EXPECT_TRUE(Same(bounds.min, TVgPoint3D{0, -1, -3}));
    EXPECT_TRUE(Same(bounds.max, TVgPoint3D{6, 3, 2}));
}

TEST_F(GeneralPolygonTest, ThePlaneComesFromTheSetsNormalElseTheFirstContourAndFollowsEdits) {
    /* the first contour in the plane z = 2 seen from above, the second tilted */
    std::vector<TVgVertex3D> first = Vertices({{0, 0, 2}, {2, 0, 2}, {2, 2, 2}, {0, 2, 2}});
    // Gives the second contour a normal quite unlike the first one's, so that mixing it in would
    // show.
    std::vector<TVgVertex3D> tilted = Vertices({{0, 0, 0}, {1, 0, 1}, {1, 1, 1}});
    TVgGeneralPolygonContourData two[2] = {{4, first.data()}, {3, tilted.data()}};
    TVgGeneralPolygonData data = {2, two, kVgGeneralPolygonShapeHintComplex, nullptr};
    TVgObject polygon = Own(VgGeneralPolygon_New(&data));
    // Asks with the object and its own stored record, which is the path that uses the cache. The
    // checks inside are EXPECT because an ASSERT cannot leave a lambda that returns a value.
    const auto plane = [&] {
        TVgPlaneEquation e;
        EXPECT_EQ(
            ZiGeneralPolygon_GetPlaneEquation(polygon, (const TVgGeneralPolygonData *)ZiObject_PeekData(polygon), &e),
            kVgSuccess);
        return e;
    };
    const auto is = [](const TVgPlaneEquation &e, float x, float y, float z, float d) {
        return std::fabs(e.normal.x - x) < 1e-6f && std::fabs(e.normal.y - y) < 1e-6f &&
               std::fabs(e.normal.z - z) < 1e-6f && std::fabs(e.constant - d) < 1e-6f;
    };
    // The constant is minus the normal times a point of the plane: -(0 * 0 + 0 * 0 + 1 * 2) = -2.
    EXPECT_TRUE(is(plane(), 0, 0, 1, -2));
    const TVgPoint3D lifted = {1, 0, 4};
    ASSERT_EQ(VgGeneralPolygon_SetVertexPosition(polygon, 1, 1, &lifted), kVgSuccess);
    EXPECT_TRUE(is(plane(), 0, 0, 1, -2)) << "other contours play no part";
    // Lifts one corner of the first contour from z = 2 to 3. The contour is no longer flat, so the
    // test asks just that the plane is a different one.
    const TVgPoint3D raised = {0, 0, 3};
    ASSERT_EQ(VgGeneralPolygon_SetVertexPosition(polygon, 0, 0, &raised), kVgSuccess);
    EXPECT_FALSE(is(plane(), 0, 0, 1, -2)) << "moving the first contour moves the plane";

    TVgObject set = NewSet(kVgAttributeTypeNormal, TVgVector3D{0, 2, 0});
    ASSERT_EQ(VgGeometry_SetAttributeSet(polygon, set), kVgSuccess);
    // The length 2 is kept, not brought to 1. The first vertex is now (0, 0, 3), so the constant
    // is -(2 * 0) = 0.
    EXPECT_TRUE(is(plane(), 0, 2, 0, 0)) << "the set's normal as stored, through the first vertex";
    const TVgVector3D turned = {1, 0, 0};
    // Edits the set directly and makes no call on the polygon. The cached plane therefore has to
    // notice a change in the set as well as edits to the polygon.
    ASSERT_EQ(ZiAttributeSet_Add(set, kVgAttributeTypeNormal, &turned), kVgSuccess);
    EXPECT_TRUE(is(plane(), 1, 0, 0, 0)) << "an edited normal in the set moves the cached plane";

    /* immediate data: no cache */
    data.generalPolygonAttributeSet = set;
    TVgPlaneEquation e;
    // With no object there is nowhere to cache, and the plane is worked out from the record. This
    // record still has the unraised vertex (0, 0, 2), as the edits went to the polygon's copy, but
    // x is 0 either way and so is the constant.
    ASSERT_EQ(ZiGeneralPolygon_GetPlaneEquation(nullptr, &data, &e), kVgSuccess);
    EXPECT_TRUE(is(e, 1, 0, 0, 0));
}
