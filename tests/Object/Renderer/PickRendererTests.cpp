/*
 * The picking loop through the pick renderer: hits of window-point picks in
 * the order of the insertion rule and trimmed, window-rectangle picks in the
 * order found, group paths down nested groups (past the first eight levels
 * too), display groups left out, decomposed and immediate geometry, the
 * details asked for, and a pick renderer made without a pick.
 */
#include "Object/Pick/Pick.h"
#include "Object/Renderer/PickRenderer.h"
#include "Object/Shape/Group/Group.h"
#include "Object/View/ViewRenderer.h"
#include "VG3D.h"

#include "LoopFixture.h"
#include "PickDoubles.h"
#include "SceneDoubles.h"

#include <vector>

namespace {

// Runs whole picking loops on the view and reads the hits back through the public pick calls. Hit
// copies are collected so that they are released even when an assertion ends a test early.
class PickLoopTest : public LoopViewTest {
protected:
    void SetUp() override {
        // gPicked is a global that the pick doubles fill, so entries from an earlier test have to
        // go before this one counts them.
        LoopViewTest::SetUp();
        gPicked.clear();
    }
    // The hit copies are emptied before the base fixture is torn down, and the scene doubles are
    // reset last.
    void TearDown() override {
        TearDownCopies();
        LoopViewTest::TearDown();
        ResetSceneDoubles();
    }
    // A keep of 0 sets no limit on the number of hits. The point (20, 15) is the middle of the
    // rectangle used by the window-rectangle test.
    TVgObject PointPick(TVgPickSort sort, uint32_t keep = 0, TVgPickDetailMasks mask = kVgPickDetailMaskAll) {
        TVgWindowPointPickData d = {{sort, mask, keep}, {20, 15}, 2, 2};
        return Own(VgWindowPointPick_New(&d));
    }
    /* One picking loop over the objects, which answers done. */
    void Pick(TVgObject pick, const std::vector<TVgObject> &objects) {
        // A failed ASSERT leaves only this helper, not the test that called it, so the checks
        // after a call to Pick still run.
        ASSERT_EQ(VgView_StartPicking(view, pick), kVgSuccess);
        for (TVgObject o : objects) ASSERT_EQ(VgObject_Submit(o, view), kVgSuccess);
        ASSERT_EQ(VgView_EndPicking(view), kVgViewStatusDone) << "a picking loop is one pass";
    }
    // Each object is disposed as soon as it is noted, so the returned pointers are for comparison
    // and rely on the test's own references. A hit without an object yields a null entry.
    std::vector<TVgObject> HitObjects(TVgObject pick) {
        std::vector<TVgObject> objects;
        uint32_t n = 0;
        EXPECT_EQ(VgPick_GetNumHits(pick, &n), kVgSuccess);
        for (uint32_t i = 0; i < n; ++i) {
            TVgObject o = nullptr;
            VgPick_GetPickDetailData(pick, i, kVgPickDetailMaskObject, &o);
            objects.push_back(o);
            if (o) VgObject_Dispose(o);
        }
        return objects;
    }
    // The returned struct and the one kept in copies share whatever the hit points to, so the
    // result must not be used after TearDownCopies.
    TVgHitData Hit(TVgObject pick, uint32_t index) {
        TVgHitData hit = {};
        EXPECT_EQ(VgPick_GetHitData(pick, index, &hit), kVgSuccess);
        copies.push_back(hit);
        return hit;
    }
    // Clearing the list makes a second call harmless; some tests call this themselves before
    // TearDown does.
    void TearDownCopies() {
        for (TVgHitData &h : copies) VgHit_EmptyData(&h);
        copies.clear();
    }
    /* Groups nested depth deep, the object in the innermost; the outermost
     * first. */
    std::vector<TVgObject> Nest(int depth, TVgObject object) {
        // Needs a depth of at least 1. All groups are made first so that each can take the next
        // one as a child. The innermost holds the object alone, and the others hold a sibling at
        // distance 50 before the nested group.
        std::vector<TVgObject> groups;
        for (int i = 0; i < depth; ++i) groups.push_back(Own(NewTestGroup(kVgShapeTypeGroup)));
        for (int i = 0; i + 1 < depth; ++i) {
            /* a sibling first, so that positions differ from the first one */
            AddToGroup(groups[i], Own(NewPickable({50})));
            AddToGroup(groups[i], groups[i + 1]);
        }
        AddToGroup(groups[depth - 1], object);
        return groups;
    }
    std::vector<TVgHitData> copies;
};

// b at 2 and c at 2.000005 count as equally far. Near to far, the newcomer c goes in front of its
// equal b; far to near, it goes behind. Exact comparison would give b, c, a and a, c, b instead. A
// keep of 2 then cuts c, b, a down to c, b.
TEST_F(PickLoopTest, WindowPointHitsFollowTheInsertionRuleAndTheTrim) {
    TVgObject a = Own(NewPickable({5})), b = Own(NewPickable({2})), c = Own(NewPickable({2.000005f}));
    struct Case {
        TVgPickSort sort;
        uint32_t keep;
        std::vector<TVgObject> order;
    };
    const Case cases[] = {
        {kVgPickSortNearToFar, 0, {c, b, a}},
        {kVgPickSortFarToNear, 0, {a, b, c}},
        {kVgPickSortNone, 0, {a, b, c}},
        {kVgPickSortNearToFar, 2, {c, b}},
        {kVgPickSortNone, 1, {a}},
    };
    for (const Case &k : cases) {
        TVgObject pick = PointPick(k.sort, k.keep);
        Pick(pick, {a, b, c});
        EXPECT_EQ(HitObjects(pick), k.order) << "sort " << k.sort << " keep " << k.keep;
    }
    /* a geometry hit at three places gives its nearest */
    TVgObject pick = PointPick(kVgPickSortNearToFar);
    Pick(pick, {Own(NewPickable({7, 3, 9}))});
    float distance = 0;
    ASSERT_EQ(VgPick_GetPickDetailData(pick, 0, kVgPickDetailMaskDistance, &distance), kVgSuccess);
    EXPECT_EQ(distance, 3);
    uint32_t n = 0;
    VgPick_GetNumHits(pick, &n);
    EXPECT_EQ(n, 1u);
}

// Starting a loop does not empty the pick, so the same geometry picked twice gives two hits.
TEST_F(PickLoopTest, HitsAccumulateAcrossLoopsUntilEmptied) {
    TVgObject pick = PointPick(kVgPickSortNone);
    TVgObject g = Own(NewPickable({1}));
    Pick(pick, {g});
    Pick(pick, {g});
    uint32_t n = 0;
    VgPick_GetNumHits(pick, &n);
    EXPECT_EQ(n, 2u);
    ASSERT_EQ(VgPick_EmptyHitList(pick), kVgSuccess);
    VgPick_GetNumHits(pick, &n);
    EXPECT_EQ(n, 0u);
}

// The farther object is submitted first, so the order found differs from near to far.
TEST_F(PickLoopTest, WindowRectHitsComeAsFound) {
    TVgWindowRectPickData d = {{kVgPickSortNone, kVgPickDetailMaskObject, 0}, {{0, 0}, {40, 30}}};
    TVgObject pick = Own(VgWindowRectPick_New(&d));
    TVgObject a = Own(NewPickable({5})), b = Own(NewPickable({2}));
    Pick(pick, {a, b});
    EXPECT_EQ(HitObjects(pick), (std::vector<TVgObject>{a, b}));
}

TEST_F(PickLoopTest, PathsLeadThroughNestedGroups) {
    // Depth 8 just fills the first eight levels, 9 is the first beyond them and 11 goes further.
    for (int depth : {1, 3, 8, 9, 11}) {
        TVgObject target = Own(NewPickable({1}));
        std::vector<TVgObject> groups = Nest(depth, target);
        TVgObject pick = PointPick(kVgPickSortNearToFar, 0, kVgPickDetailMaskPath | kVgPickDetailMaskObject);
        Pick(pick, {groups[0]});
        /* the nearest hit is the target; the siblings lie at 50 */
        const TVgHitData hit = Hit(pick, 0);
        ASSERT_EQ(hit.object, target) << "depth " << depth;
        ASSERT_EQ(hit.path.rootGroup, groups[0]);
        // The path has one position per group; the last one locates the object itself in the
        // innermost group.
        ASSERT_EQ(hit.path.depth, (uint32_t)depth);
        for (int i = 0; i < depth; ++i) {
            TVgObject at = nullptr;
            // Each position is resolved in its group rather than compared as a value, so the test
            // does not depend on how positions are numbered.
            ASSERT_EQ(ZiGroup_GetPositionObject(groups[i], hit.path.positions[i], &at), kVgSuccess);
            EXPECT_EQ(at, i + 1 < depth ? groups[i + 1] : target) << "depth " << depth << " level " << i;
            VgObject_Dispose(at);
        }
        TearDownCopies();
    }
    /* a geometry outside any group, after a group, has an empty path */
    TVgObject loose = Own(NewPickable({0.5f}));
    // The loose geometry at 0.5 is nearer than the one at 1, so a keep of 1 leaves it as hit 0. It
    // is submitted after the groups, so a path left over from them would show up here.
    TVgObject pick = PointPick(kVgPickSortNearToFar, 1, kVgPickDetailMaskPath);
    Pick(pick, {Nest(2, Own(NewPickable({1})))[0], loose});
    TVgHitPath path = {};
    EXPECT_EQ(VgPick_GetPickDetailData(pick, 0, kVgPickDetailMaskPath, &path), kVgSuccess);
    EXPECT_EQ(path.rootGroup, nullptr);
    EXPECT_EQ(path.depth, 0u);
}

// Taking either 16 or 1 out of the state must be enough to exclude the group. The check counts
// entries in gPicked, not hits, so the content must not even reach the pick method.
TEST_F(PickLoopTest, DisplayGroupsNotPickedOrNotDrawnAreLeftOut) {
    struct Case {
        TVgDisplayGroupState state;
        bool picked;
    };
    for (const Case &c : {Case{61, true}, Case{61 & ~16u, false}, Case{61 & ~1u, false}}) {
        TVgObject group = Own(NewTestGroup(kVgGroupTypeDisplay));
        SetDisplayGroupState(group, c.state);
        AddToGroup(group, Own(NewPickable({1})));
        TVgObject pick = PointPick(kVgPickSortNone);
        gPicked.clear();
        Pick(pick, {group});
        EXPECT_EQ(gPicked.size(), c.picked ? 1u : 0u) << "state " << c.state;
    }
}

// The two checks differ on purpose: gPicked lists both parts as tested, while the hit list holds a
// single hit for the geometry as submitted.
TEST_F(PickLoopTest, ADecomposedGeometryIsNamedInItsHits) {
    RegisterTestGeometry('tdcp', {'tpkb', 'tpkb'});
    PickableClass();
    TVgObject whole = Own(NewTestObject(ZiObjectHierarchy_FindClassByType('tdcp')));
    TVgObject pick = PointPick(kVgPickSortNone);
    Pick(pick, {whole});
    EXPECT_EQ(gPicked, (std::vector<TVgXObjectClass>{PickableClass(), PickableClass()})) << "its parts were picked";
    EXPECT_EQ(HitObjects(pick), std::vector<TVgObject>{whole}) << "one best hit, naming the submitted geometry";
}

// The geometry is passed as a class and its data, so there is no object to report. Although the
// pick asks for every detail, the valid mask must leave the object out and still include the
// distance.
TEST_F(PickLoopTest, ImmediateGeometryHasNoObject) {
    TVgObject pick = PointPick(kVgPickSortNone);
    const PickableData data = Pickable({4});
    ASSERT_EQ(VgView_StartPicking(view, pick), kVgSuccess);
    ASSERT_EQ(ZiView_SubmitGeometry(view, PickableClass(), NULL, &data), kVgSuccess);
    ASSERT_EQ(VgView_EndPicking(view), kVgViewStatusDone);
    TVgPickDetailMasks mask = 0;
    ASSERT_EQ(VgPick_GetPickDetailValidMask(pick, 0, &mask), kVgSuccess);
    EXPECT_EQ(mask & kVgPickDetailMaskObject, 0u);
    EXPECT_NE(mask & kVgPickDetailMaskDistance, 0u);
}

TEST_F(PickLoopTest, HitsCarryTheDetailsAskedFor) {
    TVgObject pick = PointPick(kVgPickSortNone, 0, kVgPickDetailMaskDistance | kVgPickDetailMaskNormal);
    // The geometry is a real object, but the mask does not ask for it, so hit.object has to stay
    // null.
    Pick(pick, {Own(NewPickable({4}))});
    const TVgHitData hit = Hit(pick, 0);
    /* the pick part always counts */
    EXPECT_EQ(hit.validMask,
              (TVgPickDetailMasks)(kVgPickDetailMaskDistance | kVgPickDetailMaskNormal | kVgPickDetailMaskPickPart));
    EXPECT_EQ(hit.object, nullptr);
    EXPECT_EQ(hit.distance, 4);
    EXPECT_EQ(hit.normal.z, 1) << "made unit length";
    TearDownCopies();
}

// The log is cleared between the two attempts so that the second check cannot be met by the first
// error. Passing the view as the pick fails the start, after which ending the loop reports an
// error status.
TEST_F(PickLoopTest, APickRendererNeedsAPick) {
    EXPECT_EQ(VgRenderer_NewFromType(kVgRendererTypePick), nullptr);
    EXPECT_TRUE(Posted(log->errors, kVgErrorInvalidObjectType, "Pick renderer requires a pick object."));
    log->Clear();
    EXPECT_EQ(VgView_StartPicking(view, view), kVgFailure);
    EXPECT_TRUE(Posted(log->errors, kVgErrorInvalidObject, "pick"));
    EXPECT_EQ(VgView_EndPicking(view), kVgViewStatusError) << "no loop runs";
}

}  // namespace
