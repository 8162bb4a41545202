/*
 * Pick objects and hit lists: the exports' checks and texts, the data round
 * trip, the ordering rule replayed against a list model, the best hit of a
 * geometry, the trim, and the copies of hits and single details handed out.
 */
#include "Object/Pick/Pick.h"
#include "Object/SharedObject.h"
#include "Object/Shape/Group/Group.h"
#include "VG3D.h"

#include "LibraryTest.h"
#include "SceneDoubles.h"

#include <cmath>
#include <functional>
#include <list>
#include <random>

namespace {

// The hit tests work below the exports: AddHit records through the private pick, as geometry code
// would, and Tags reads the list back by index. Because a hit is known by the tag it was given, an
// expected order can be written as a plain list of numbers.
class PickTest : public LibraryTest {
protected:
    // The arguments come as sort, keep, mask, but the record holds sort, mask, number of hits. A
    // keep of 0 sets no limit on the list.
    TVgObject PointPick(TVgPickSort sort = kVgPickSortNone, uint32_t keep = 0, TVgPickDetailMasks mask = 0) {
        TVgWindowPointPickData d = {{sort, mask, keep}, {3, 4}, 1.5f, 2.5f};
        return Own(VgWindowPointPick_New(&d));
    }
    TVgObject RectPick() {
        TVgWindowRectPickData d = {{kVgPickSortNone, 0, 0}, {{1, 2}, {5, 6}}};
        return Own(VgWindowRectPick_New(&d));
    }
    /* Records a hit at once, as a mesh does; the hit's pick ID tags it. */
    void AddHit(TVgObject pick, float distance, uint32_t priority, uint32_t tag) {
        TVgHitDataPrivate *hit = nullptr;
        // The call may succeed and still give no hit, when the new one falls past the number to
        // keep. The pointer therefore has to be tested before the tag is written.
        ASSERT_EQ(ZiPick_AddHit(ZiPick_GetPrivate(pick), distance, priority, &hit), kVgSuccess);
        if (hit) hit->data.pickID = tag;
    }
    std::vector<uint32_t> Tags(TVgObject pick) {
        std::vector<uint32_t> tags;
        // The list has no count here: the loop ends at the first index for which ZiPick_GetHit
        // gives NULL, which for an empty list is index 0.
        for (uint32_t i = 0; TVgHitDataPrivate *hit = ZiPick_GetHit(pick, i); ++i) tags.push_back(hit->data.pickID);
        return tags;
    }
};

/* Exports ------------------------------------------------------------------------------ */

TEST_F(PickTest, ExportsRefuseBadArgumentsWithTheirTexts) {
    TVgObject point = PointPick(), rect = RectPick();
    // NaN compares false with everything, so a check of the form value < 0 would let it through;
    // the tolerance rows ask for it to be refused. Negative zero is not below zero and is
    // accepted.
    const float nan = std::nanf("");
    float value;
    TVgPoint2D p;
    struct Case {
        const char *what;
        std::function<TVgStatus()> call;
        int32_t code; /* 0: accepted */
        const char *text;
    };
    // The rows run in order on the same two picks, so an accepted row leaves its value behind for
    // those after it. A row with code 0 must succeed and post no error.
    const Case cases[] = {
        {"rect sort 1",
         [&] {
             // A rectangle pick takes sort 0 alone; the next row passes the same record to a point
             // pick, which accepts it.
             TVgPickData d = {1, 0, 0};
             return VgPick_SetData(rect, &d);
         },
         kVgErrorParameterOutOfRange, "VgPick_SetData: TVgPickSort must be kVgPickSortNone (1)"},
        {"point sort 1",
         [&] {
             TVgPickData d = {1, 0, 0};
             return VgPick_SetData(point, &d);
         },
         0, ""},
        {"point sort 3",
         [&] {
             TVgPickData d = {3, 0, 0};
             return VgPick_SetData(point, &d);
         },
         kVgErrorParameterOutOfRange, "VgPick_SetData: invalid TVgPickSort value (3)"},
        {"mask 1023",
         [&] {
             // 1023 has the ten lowest bits set, which is the full set of details. 1024 is the
             // first bit above them and is refused in the next row.
             TVgPickData d = {0, 1023, 0};
             return VgPick_SetData(point, &d);
         },
         0, ""},
        {"mask 1024",
         [&] {
             TVgPickData d = {0, 1024, 0};
             return VgPick_SetData(point, &d);
         },
         kVgErrorParameterOutOfRange, "VgPick_SetData: invalid TVgPickDetailMasks value (1024)"},
        {"data NULL", [&] { return VgPick_SetData(point, nullptr); }, kVgErrorParameterNULL, "data"},
        {"not a pick", [&] { return VgPick_GetVertexTolerance(nullptr, &value); }, kVgErrorInvalidObject, "pick"},
        {"tolerance -0", [&] { return VgPick_SetVertexTolerance(point, -0.0f); }, 0, ""},
        {"tolerance NaN", [&] { return VgPick_SetVertexTolerance(point, nan); }, kVgErrorParameterOutOfRange,
         "vertexTolerance"},
        {"edge tolerance -1", [&] { return VgPick_SetEdgeTolerance(point, -1.0f); }, kVgErrorParameterOutOfRange,
         "edgeTolerance"},
        {"rect vertex tolerance", [&] { return VgPick_GetVertexTolerance(rect, &value); }, kVgErrorNotSupported,
         "ZiPick_GetVertexTolerance"},
        {"rect edge tolerance", [&] { return VgPick_SetEdgeTolerance(rect, 1.0f); }, kVgErrorNotSupported,
         "ZiPick_SetEdgeTolerance"},
        {"point of a rect pick", [&] { return VgWindowPointPick_GetPoint(rect, &p); }, kVgErrorInvalidObject, "pick"},
        {"rect of a point pick",
         [&] {
             TVgArea a;
             return VgWindowRectPick_GetRect(point, &a);
         },
         kVgErrorInvalidObject, "pick"},
        {"negative point",
         [&] {
             TVgPoint2D q = {1, -1};
             return VgWindowPointPick_SetPoint(point, &q);
         },
         kVgErrorParameterOutOfRange, "point->y"},
        {"tolerance checked before the point",
         [&] {
             // Both the point and the vertex tolerance are negative, and the text names the
             // tolerance. The constructor looks at the point first, as the next test shows, so the
             // two orders must not be merged.
             TVgWindowPointPickData d = {{0, 0, 0}, {-1, 0}, -1, 0};
             return VgWindowPointPick_SetData(point, &d);
         },
         kVgErrorParameterOutOfRange, "data->vertexTolerance"},
        {"rect min negative",
         [&] {
             // The second corner is negative too, but the text names min.y, the first value that
             // fails among those checked.
             TVgArea a = {{0, -2}, {-5, -5}};
             return VgWindowRectPick_SetRect(rect, &a);
         },
         kVgErrorParameterOutOfRange, "rect->min.y"},
        {"rect max is not checked",
         [&] {
             TVgArea a = {{0, 0}, {-5, -5}};
             return VgWindowRectPick_SetRect(rect, &a);
         },
         0, ""},
    };
    for (const Case &c : cases) {
        // The log gathers posts from one call to the next; without this, an accepted row would see
        // the error of the refused row before it.
        log->Clear();
        TVgStatus status = c.call();
        if (c.code == 0) {
            EXPECT_EQ(status, kVgSuccess) << c.what;
            EXPECT_TRUE(log->errors.empty()) << c.what;
        } else {
            EXPECT_EQ(status, kVgFailure) << c.what;
            EXPECT_TRUE(Posted(log->errors, c.code, c.text)) << c.what;
        }
    }
}

TEST_F(PickTest, ConstructorsCheckTheirRecordsInOrder) {
    struct Case {
        TVgWindowPointPickData point;
        const char *text;
    };
    // The first three rows carry two bad values each, so the text tells which is checked first:
    // the sort before the point, the mask before the point, the point before the tolerances. The
    // last row has one bad value, to reach the edge tolerance at the end.
    const Case cases[] = {
        {{{5, 0, 0}, {-1, 0}, 0, 0}, "VgWindowPointPick_New: invalid TVgPickSort value (5)"},
        {{{0, 2048, 0}, {-1, 0}, 0, 0}, "VgWindowPointPick_New: invalid TVgPickDetailMasks value (2048)"},
        {{{0, 0, 0}, {-1, 0}, -1, 0}, "data->point.x"},
        {{{0, 0, 0}, {1, 0}, 0, std::nanf("")}, "data->edgeTolerance"},
    };
    for (const Case &c : cases) {
        log->Clear();
        EXPECT_EQ(VgWindowPointPick_New(&c.point), nullptr) << c.text;
        EXPECT_TRUE(Posted(log->errors, kVgErrorParameterOutOfRange, c.text));
    }
    TVgWindowRectPickData rect = {{1, 0, 0}, {{0, 0}, {1, 1}}};
    EXPECT_EQ(VgWindowRectPick_New(&rect), nullptr);
    EXPECT_TRUE(Posted(log->errors, kVgErrorParameterOutOfRange,
                       "VgWindowRectPick_New: TVgPickSort must be kVgPickSortNone (1)"));
    // The same record is mended and then broken in another place, so the refusal that follows can
    // come from the corner alone.
    rect.data.sort = 0;
    rect.rect.min.x = -1;
    EXPECT_EQ(VgWindowRectPick_New(&rect), nullptr);
    EXPECT_TRUE(Posted(log->errors, kVgErrorParameterOutOfRange, "data->rect.min.x"));
    EXPECT_EQ(VgWindowPointPick_New(nullptr), nullptr);
    EXPECT_TRUE(Posted(log->errors, kVgErrorParameterNULL, "data"));
}

TEST_F(PickTest, DataRoundTripsThroughBothKinds) {
    // The helper takes keep before mask: 7 is the number of hits and 33, which is 32 + 1, the
    // detail mask. Different numbers show up an exchange of the two fields.
    TVgObject point = PointPick(kVgPickSortNearToFar, 7, 33), rect = RectPick();
    EXPECT_EQ(VgPick_GetType(point), (TVgObjectType)kVgPickTypeWindowPoint);
    EXPECT_EQ(VgPick_GetType(rect), (TVgObjectType)kVgPickTypeWindowRect);

    TVgWindowPointPickData pd;
    ASSERT_EQ(VgWindowPointPick_GetData(point, &pd), kVgSuccess);
    EXPECT_EQ(pd.data.sort, 1u);
    EXPECT_EQ(pd.data.mask, 33u);
    EXPECT_EQ(pd.data.numHitsToReturn, 7u);
    EXPECT_EQ(pd.point.x, 3);
    EXPECT_EQ(pd.point.y, 4);
    float tolerance;
    ASSERT_EQ(VgPick_SetVertexTolerance(point, 9), kVgSuccess);
    ASSERT_EQ(VgPick_GetVertexTolerance(point, &tolerance), kVgSuccess);
    EXPECT_EQ(tolerance, 9);
    // The edge tolerance is still the 2.5 from the helper, so setting the vertex tolerance touched
    // nothing else.
    ASSERT_EQ(VgPick_GetEdgeTolerance(point, &tolerance), kVgSuccess);
    EXPECT_EQ(tolerance, 2.5f);
    pd = {{2, 1, 0}, {10, 11}, 0.5f, 0.25f};
    ASSERT_EQ(VgWindowPointPick_SetData(point, &pd), kVgSuccess);
    TVgPickData common;
    // Written through the point pick's own setter and read through the common getter: both have to
    // reach the same record.
    ASSERT_EQ(VgPick_GetData(point, &common), kVgSuccess);
    EXPECT_EQ(common.sort, 2u);
    TVgPoint2D p;
    ASSERT_EQ(VgWindowPointPick_GetPoint(point, &p), kVgSuccess);
    EXPECT_EQ(p.x, 10);

    TVgWindowRectPickData rd = {{0, 5, 2}, {{7, 8}, {1, 2}}};
    ASSERT_EQ(VgWindowRectPick_SetData(rect, &rd), kVgSuccess);
    TVgArea a;
    ASSERT_EQ(VgWindowRectPick_GetRect(rect, &a), kVgSuccess);
    EXPECT_EQ(a.min.x, 7); /* exchanged corners stay until a picking pass starts */
    ASSERT_EQ(VgWindowRectPick_GetData(rect, &rd), kVgSuccess);
    EXPECT_EQ(rd.data.mask, 5u);
    EXPECT_EQ(rd.data.numHitsToReturn, 2u);
}

/* Hit lists ------------------------------------------------------------------------------- */

/* The ordering rule written from its description: a new hit goes in front
 * of the first node it goes before; t = d - 0.00001 in double. */
bool ModelGoesBefore(double d, uint32_t p, double nd, uint32_t np, uint32_t sort) {
    // Taken in double because single precision could lose the step: near 1000 neighbouring floats
    // are about 0.00006 apart, so subtracting 0.00001 there would change nothing.
    const double t = d - 0.00001;
    // A greater priority goes first whatever the distance. Among equals the step favours the
    // newcomer: a new 2.000005 against an old 2 gives t = 1.999995 and goes in front.
    if (sort == 1) return p == np ? t < nd : np < p;
    // Here the same step works against the newcomer: a new 2 against an old 2 gives t = 1.99999,
    // which is not greater, so the earlier hit stays in front.
    if (sort == 2) return p == np ? t > nd : np < p;
    return t < nd;
}

// The distance is kept as float, so the model sees the same rounded value that is handed to the
// pick.
struct ModelHit {
    float d;
    uint32_t p, tag;
};

void ModelInsert(std::list<ModelHit> &list, ModelHit hit, uint32_t sort, uint32_t keep) {
    // The end is the place for an unsorted list and for a hit that goes before no other. When that
    // makes the list too long, the new hit is itself the one the trim below takes off.
    auto at = list.end();
    if (sort != 0)
        for (auto it = list.begin(); it != list.end(); ++it)
            if (ModelGoesBefore(hit.d, hit.p, it->d, it->p, sort)) {
                at = it;
                // The search stops at the first match. A near tie can make the new hit go before
                // later nodes too, and going on would put it at the wrong one.
                break;
            }
    list.insert(at, hit);
    while (keep != 0 && list.size() > keep) list.pop_back();
}

TEST_F(PickTest, TheDocumentedOrdersOfThreeHits) {
    struct Case {
        TVgPickSort sort;
        std::vector<uint32_t> tags; /* hits 5, 2, 2.000005 arrive as 0, 1, 2 */
    };
    // Near to far: 2 goes before 5, then 2.000005 gives t = 1.999995 and goes before 2, hence 2,
    // 1, 0. Far to near: neither 1.99999 nor 1.999995 is greater than what is there, so both are
    // appended and the order is that of arrival.
    for (const Case &c : {Case{kVgPickSortNearToFar, {2, 1, 0}}, Case{kVgPickSortFarToNear, {0, 1, 2}},
                          Case{kVgPickSortNone, {0, 1, 2}}}) {
        TVgObject pick = PointPick(c.sort);
        AddHit(pick, 5, 0, 0);
        AddHit(pick, 2, 0, 1);
        AddHit(pick, 2.000005f, 0, 2);
        EXPECT_EQ(Tags(pick), c.tags) << "sort " << c.sort;
    }
    TVgObject priorities = PointPick(kVgPickSortNearToFar);
    AddHit(priorities, 1, 0, 0);
    AddHit(priorities, 100, 1, 1);
    // Against the hit of priority 1 it loses despite its distance; against distance 1 with its own
    // priority it wins, since 0.49999 < 1. It thus lands in the middle.
    AddHit(priorities, 0.5f, 0, 2);
    EXPECT_EQ(Tags(priorities), (std::vector<uint32_t>{1, 2, 0})) << "priority 1 goes before every priority 0";
}

TEST_F(PickTest, RandomHitsKeepTheModelsOrderAndTrim) {
    std::mt19937 rng(12);
    // Two values sit just above 2, on either side of the 0.00001 step: 2.000005 goes before an
    // earlier 2 in a near-to-far list, while 2.00002 gives 2.00001 and goes behind it.
    const float distances[] = {1.0f, 2.0f, 2.000005f, 2.00002f, 3.0f, 0.5f};
    for (int run = 0; run < 200; ++run) {
        // The sort runs over all three kinds and keep from 0 to 4, where 0 means no limit. With 1
        // to 12 hits a run, some lists are trimmed and others are not.
        const uint32_t sort = rng() % 3, keep = rng() % 5;
        TVgObject pick = PointPick(sort, keep);
        std::list<ModelHit> model;
        const int n = 1 + rng() % 12;
        for (int i = 0; i < n; ++i) {
            // About one hit in four gets priority 1. Values in braces are evaluated from left to
            // right, so the distance is drawn before the priority and a run can be repeated from
            // the fixed seed.
            ModelHit hit = {distances[rng() % 6], (uint32_t)(rng() % 4 == 0), (uint32_t)i};
            AddHit(pick, hit.d, hit.p, hit.tag);
            ModelInsert(model, hit, sort, keep);
        }
        std::vector<uint32_t> expected;
        for (const ModelHit &h : model) expected.push_back(h.tag);
        ASSERT_EQ(Tags(pick), expected) << "run " << run << " sort " << sort << " keep " << keep;
        VgObject_Dispose(pick);
        // The pick disposed of here is the last one handed to Own, so its entry is at the back.
        // Leaving it there would have the fixture dispose of it a second time.
        owned.pop_back();
    }
}

TEST_F(PickTest, AGeometryGivesOneBestHit) {
    struct Case {
        TVgPickSort sort;
        std::vector<float> offers;
        uint32_t keptTag; /* the index of the offer the list holds */
    };
    // Of the offers 3, 1, 2 the nearest wins near to far, and also without a sort, although an
    // unsorted list otherwise keeps the order of arrival. Far to near the 3 wins. Near ties follow
    // the 0.00001 step of the list order.
    const Case cases[] = {
        {kVgPickSortNone, {3, 1, 2}, 1},      {kVgPickSortNearToFar, {3, 1, 2}, 1},
        {kVgPickSortFarToNear, {3, 1, 2}, 0}, {kVgPickSortNearToFar, {2, 2.000005f}, 1}, /* among equals the later */
        {kVgPickSortFarToNear, {2, 2}, 0}, /* the earlier */
    };
    for (const Case &c : cases) {
        TVgObject pick = PointPick(c.sort);
        TVgPickPrivate *p = ZiPick_GetPrivate(pick);
        // The offers have to lie between the start and the end of a geometry: they compete for a
        // single place, and the list is read after the end.
        ASSERT_EQ(ZiPick_StartGeometry(pick), kVgSuccess);
        for (uint32_t i = 0; i < c.offers.size(); ++i) {
            TVgHitDataPrivate *hit = nullptr;
            ASSERT_EQ(ZiPick_NewBestHit(p, c.offers[i], 0, &hit), kVgSuccess);
            // An offer that does not become the best may give no record, so the pointer is tested
            // first. What the test finds in the list is then the index of the last offer that won.
            if (hit) hit->data.pickID = i;
        }
        ASSERT_EQ(ZiPick_EndGeometry(pick), kVgSuccess);
        EXPECT_EQ(Tags(pick), std::vector<uint32_t>{c.keptTag}) << "sort " << c.sort;
    }
}

TEST_F(PickTest, AnImmediateHitTheTrimDropsIsNotHandedOut) {
    TVgObject pick = PointPick(kVgPickSortNearToFar, 1);
    TVgHitDataPrivate *hit = nullptr;
    ASSERT_EQ(ZiPick_AddHit(ZiPick_GetPrivate(pick), 1, 0, &hit), kVgSuccess);
    EXPECT_NE(hit, nullptr);
    // The pointer still holds the first hit, so the call has to write NULL itself. A caller that
    // trusted the old value would overwrite the details of another hit.
    ASSERT_EQ(ZiPick_AddHit(ZiPick_GetPrivate(pick), 2, 0, &hit), kVgSuccess);
    EXPECT_EQ(hit, nullptr) << "the farther hit went past the one kept";
}

/* Copies and details ---------------------------------------------------------------------- */

class HitCopyTest : public PickTest {
protected:
    void SetUp() override {
        PickTest::SetUp();
        group = Own(NewTestGroup(kVgShapeTypeGroup));
        object = Own(NewTestGroup(kVgShapeTypeGroup));
        // The object has to be in the group before the first position is asked for below, since an
        // empty group has none to give.
        ASSERT_TRUE(AddToGroup(group, object));
        pick = PointPick(kVgPickSortNone, 0, kVgPickDetailMaskAll);
        TVgHitDataPrivate *hit = nullptr;
        ASSERT_EQ(ZiPick_AddHit(ZiPick_GetPrivate(pick), 4, 0, &hit), kVgSuccess);
        /* a hit one group deep that names an object */
        hit->data.path.rootGroup = ZiShared_GetReference(group);
        hit->data.path.depth = 1;
        // From the library's allocator, as this array becomes part of the hit and goes with it.
        // The group and the object are likewise stored as references of the hit's own, beside
        // those the fixture holds.
        hit->data.path.positions = (TVgGroupPosition *)ZiMemory_Allocate(sizeof(TVgGroupPosition));
        ZiGroup_GetFirstPosition(group, &hit->data.path.positions[0]);
        hit->data.object = ZiShared_GetReference(object);
        // The mask is what tells readers which fields count. UV is left out of it, and a later
        // test relies on that.
        hit->data.validMask = kVgPickDetailMaskPath | kVgPickDetailMaskObject | kVgPickDetailMaskDistance;
        hit->data.distance = 4;
    }
    TVgObject group = nullptr, object = nullptr, pick = nullptr;
};

TEST_F(HitCopyTest, CopiesHoldTheirOwnReferencesUntilEmptied) {
    // This count includes the reference held by the stored hit, so a copy must add exactly one and
    // emptying it must take exactly one away.
    const uint32_t before = ZiShared_GetReferenceCount(object);
    TVgHitData copy;
    ASSERT_EQ(VgPick_GetHitData(pick, 0, &copy), kVgSuccess);
    EXPECT_EQ(copy.object, object);
    EXPECT_EQ(copy.path.rootGroup, group);
    ASSERT_EQ(copy.path.depth, 1u);
    EXPECT_NE(copy.path.positions, ZiPick_GetHit(pick, 0)->data.path.positions) << "an array of its own";
    EXPECT_EQ(ZiShared_GetReferenceCount(object), before + 1);
    ASSERT_EQ(VgHit_EmptyData(&copy), kVgSuccess);
    EXPECT_EQ(copy.object, nullptr);
    EXPECT_EQ(copy.path.positions, nullptr);
    EXPECT_EQ(ZiShared_GetReferenceCount(object), before);

    TVgHitPath path;
    ASSERT_EQ(VgPick_GetPickDetailData(pick, 0, kVgPickDetailMaskPath, &path), kVgSuccess);
    EXPECT_EQ(path.rootGroup, group);
    EXPECT_EQ(path.depth, 1u);
    // A detail fetched alone has to be released by its own kind: a path through
    // VgHitPath_EmptyData, an object through VgObject_Dispose. The latter gives back one
    // reference, and the object lives on in the hit and the group.
    ASSERT_EQ(VgHitPath_EmptyData(&path), kVgSuccess);
    TVgObject detail = nullptr;
    ASSERT_EQ(VgPick_GetPickDetailData(pick, 0, kVgPickDetailMaskObject, &detail), kVgSuccess);
    EXPECT_EQ(detail, object);
    VgObject_Dispose(detail);
    EXPECT_EQ(ZiShared_GetReferenceCount(object), before);
}

TEST_F(HitCopyTest, AFailedPathCopyLeavesNothingInTheDestination) {
    const uint32_t before = ZiShared_GetReferenceCount(object);
    // Not initialised, so the NULLs and the zero depth checked below are written by the failing
    // call. The caller can then drop the record without emptying it.
    TVgHitData copy;
    ZiMemory_FailAllocationAfter(1);
    EXPECT_EQ(VgPick_GetHitData(pick, 0, &copy), kVgFailure);
    // Failing is switched off before the checks, so that it cannot reach an allocation made by the
    // test itself.
    ZiMemory_FailAllocationAfter(0);
    EXPECT_TRUE(Posted(log->errors, kVgErrorHitPathAllocation, "ZiPick_GetHitData: path.positions allocation failed"));
    EXPECT_EQ(copy.object, nullptr);
    EXPECT_EQ(copy.path.rootGroup, nullptr);
    EXPECT_EQ(copy.path.depth, 0u);
    EXPECT_EQ(copy.path.positions, nullptr);
    // A reference taken before the allocation failed would show here as a count one too high.
    EXPECT_EQ(ZiShared_GetReferenceCount(object), before);

    TVgHitPath path;
    ZiMemory_FailAllocationAfter(1);
    EXPECT_EQ(VgPick_GetPickDetailData(pick, 0, kVgPickDetailMaskPath, &path), kVgFailure);
    ZiMemory_FailAllocationAfter(0);
    EXPECT_TRUE(
        Posted(log->errors, kVgErrorHitPathAllocation, "ZiPick_GetPickDetailData: path.positions allocation failed"));
    EXPECT_EQ(path.rootGroup, nullptr);
    EXPECT_EQ(path.depth, 0u);
}

TEST_F(HitCopyTest, DetailRequestsAreCheckedAndAnswerWhetherTheHitHasThem) {
    struct Case {
        uint32_t index;
        TVgPickDetailMasks detail;
        int32_t code;
        const char *text;
    };
    // The list holds one hit, so index 1 is the first out of range. The detail must be a single
    // known bit: 0 has none, 3 has two, and 1024 lies above the ten in use.
    const Case refused[] = {
        {1, kVgPickDetailMaskPickID, kVgErrorParameterOutOfRange,
         "VgPick_GetPickDetailData: index is out of range (1)"},
        {0, 0, kVgErrorParameterOutOfRange, "VgPick_GetPickDetailData: pickDetailValue cannot be kVgPickDetailNone"},
        {0, 3, kVgErrorParameterOutOfRange,
         "VgPick_GetPickDetailData: pickDetailValue can only have one TVgPickDetailMasks bit set."},
        {0, 1024, kVgErrorParameterOutOfRange, "VgPick_GetPickDetailData: invalid TVgPickDetailMasks value (1024)"},
    };
    uint8_t buffer[sizeof(TVgMatrix4x4)];
    for (const Case &c : refused) {
        log->Clear();
        EXPECT_EQ(VgPick_GetPickDetailData(pick, c.index, c.detail, buffer), kVgFailure) << c.text;
        EXPECT_TRUE(Posted(log->errors, c.code, c.text));
    }
    TVgHitData hit;
    EXPECT_EQ(VgPick_GetHitData(pick, 1, &hit), kVgFailure);
    EXPECT_TRUE(Posted(log->errors, kVgErrorParameterOutOfRange, "VgPick_GetHitData: index is out of range (1)"));

    log->Clear();
    TVgParam2D uv = {9, 9};
    // Failure with no error posted is the answer for a detail the hit lacks; the empty log is
    // checked further down. The destination is still cleared, from 9 to 0.
    EXPECT_EQ(VgPick_GetPickDetailData(pick, 0, kVgPickDetailMaskUV, &uv), kVgFailure) << "no uv recorded";
    EXPECT_EQ(uv.u, 0);
    EXPECT_EQ(uv.v, 0);
    float distance = 0;
    EXPECT_EQ(VgPick_GetPickDetailData(pick, 0, kVgPickDetailMaskDistance, &distance), kVgSuccess);
    EXPECT_EQ(distance, 4);
    TVgPickDetailMasks mask;
    ASSERT_EQ(VgPick_GetPickDetailValidMask(pick, 0, &mask), kVgSuccess);
    EXPECT_EQ(mask, (TVgPickDetailMasks)(kVgPickDetailMaskPath | kVgPickDetailMaskObject | kVgPickDetailMaskDistance));
    EXPECT_TRUE(log->errors.empty());

    /* a path detail of a hit outside any group is empty and valid */
    ZiHitPath_Empty(&ZiPick_GetHit(pick, 0)->data.path);
    // Filled with stale values to show that the call overwrites them. The path bit of the hit is
    // still set, which is why an empty path counts as success here and not as a missing detail.
    TVgHitPath path = {group, 5, nullptr};
    EXPECT_EQ(VgPick_GetPickDetailData(pick, 0, kVgPickDetailMaskPath, &path), kVgSuccess);
    EXPECT_EQ(path.rootGroup, nullptr);
    EXPECT_EQ(path.depth, 0u);

    ASSERT_EQ(VgPick_EmptyHitList(pick), kVgSuccess);
    uint32_t count = 9;
    ASSERT_EQ(VgPick_GetNumHits(pick, &count), kVgSuccess);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(VgPick_EmptyHitList(pick), kVgSuccess) << "an empty list empties";
}

TEST_F(PickTest, SettersFillOnlyTheDetailsTheMaskAsksFor) {
    TVgObject pick = PointPick(kVgPickSortNone, 0, kVgPickDetailMaskNormal | kVgPickDetailMaskUV);
    TVgPickPrivate *p = ZiPick_GetPrivate(pick);
    TVgHitDataPrivate hit;
    // The hit stands on the stack and is in no list: the setters take the pick for its mask alone,
    // and write to the hit they are given.
    ZiHitData_Init(&hit);
    const TVgPoint3D point = {1, 2, 3};
    ZiPick_SetHitXYZ(p, &hit, &point);
    ZiPick_SetHitDistance(p, &hit, 7);
    // The length of (0, 3, 4) is 5, so the stored normal is (0, 0.6, 0.8).
    const TVgVector3D normal = {0, 3, 4};
    ZiPick_SetHitNormal(p, &hit, &normal);
    const TVgParam2D uv = {0.25f, 0.5f};
    ZiPick_SetHitUV(p, &hit, &uv);
    EXPECT_EQ(hit.data.validMask, (TVgPickDetailMasks)(kVgPickDetailMaskNormal | kVgPickDetailMaskUV));
    EXPECT_EQ(hit.data.xyzPoint.x, 0) << "not asked for";
    EXPECT_FLOAT_EQ(hit.data.normal.y, 0.6f);
    EXPECT_FLOAT_EQ(hit.data.normal.z, 0.8f);
    EXPECT_EQ(hit.uv.v, 0.5f);

    const TVgVector3D tiny = {1e-9f, 0, 0};
    // The earlier call had set the normal bit, so this one has to take it away again. The vector
    // is stored as given, and the mask alone tells that it is no unit normal.
    ZiPick_SetHitNormal(p, &hit, &tiny);
    EXPECT_EQ(hit.data.validMask & kVgPickDetailMaskNormal, 0u) << "a normal that cannot be made unit length";
    EXPECT_EQ(hit.data.normal.x, 1e-9f);
}

}  // namespace
