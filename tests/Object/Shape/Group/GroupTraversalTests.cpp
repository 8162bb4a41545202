/*
 * Groups submitted to a view: random nested trees of plain and display
 * groups with every state flag, against a model of what is drawn and with
 * which style in force, with push and pop balanced also when an object
 * fails or a push fails; and the I/O proxy display group, which draws one
 * object and writes them all.
 */
#include "GroupTestObjects.h"
#include "ViewFixture.h"

#include <functional>
#include <memory>
#include <random>

namespace {

using namespace group_test;

class TraversalTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        // gLeaves is global and would carry a failing leaf over from another test. The reset comes
        // before the style class is stored, since it would wipe it.
        gLeaves = {};
        gLeaves.styleClass = RegisterTestStyle('tsty');
        RecordingOptions options;
        options.pushPop = true;
        UseRenderer(options);
    }
    void TearDown() override {
        gLeaves = {};
        ViewTest::TearDown();
    }
    /* Submits in a rendering loop; the loop's own mark must be the only one
     * left and every push that succeeded popped. */
    TVgStatus Submit(TVgObject object) {
        // Only the results are cleared. gLeaves.failing and gRecording.push stay as the caller set
        // them, because they are the inputs of the submit.
        gLeaves.submitted.clear();
        gRecording.calls.clear();
        EXPECT_EQ(ZiView_StartRendering(view), kVgSuccess);
        TVgStatus status = VgObject_Submit(object, view);
        // Has to be read before the rendering ends, while the loop's own mark still counts. It is
        // checked whatever the status, so failing submits must balance too.
        EXPECT_EQ(ZiViewStack_GetMarkCount(ZiView_GetPrivate(view)->viewState), 1) << "every push was popped";
        pushes = RecordedCallsStartingWith("push").size();
        // The push result is the same for a whole submit, so either all recorded pushes succeeded
        // or none did: 3 pushes with kVgFailure call for 0 pops.
        const size_t succeeded = gRecording.push == kVgSuccess ? pushes : 0;
        EXPECT_EQ(succeeded, RecordedCallsStartingWith("pop").size());
        VgView_EndRendering(view);
        return status;
    }
    // Push calls recorded by the latest Submit, failed ones included.
    size_t pushes = 0;
};

/* A tree as the model sees it. */
struct Node {
    enum Kind { Leaf, Style, Plain, Display } kind;
    uint32_t value = 0; /* a style's value, a display group's state */
    std::vector<std::unique_ptr<Node>> children;
    // Not owned by the node; TreeMaker enters each object in the owned list it was given.
    TVgObject object = nullptr;
};

/* What drawing the tree submits: each leaf with the style in force. */
void Expect(const Node &n, uint32_t &style, std::vector<Submitted> &out, size_t &pushes) {
    switch (n.kind) {
        case Node::Leaf: out.push_back({n.object, style}); return;
        case Node::Style: style = n.value; return;
        case Node::Plain:
        case Node::Display: {
            const bool display = n.kind == Node::Display;
            // Leaves before anything is counted, so the styles inside an undrawn group have no
            // effect outside it either.
            if (display && !(n.value & kVgDisplayGroupStateMaskIsDrawn)) return;
            // Only direct children decide: a group holding nothing but an empty group still
            // pushes, an empty one does not.
            const bool own = display && !(n.value & kVgDisplayGroupStateMaskIsInline) && !n.children.empty();
            const uint32_t outer = style;
            pushes += own;
            for (const auto &c : n.children) Expect(*c, style, out, pushes);
            if (own) style = outer;
        }
    }
}

class TreeMaker {
public:
    TreeMaker(std::mt19937 &rng, std::vector<TVgObject> &owned) : rng(rng), owned(owned) {}
    // Builds the model node and the real object side by side, adding each child to both in the
    // same order, so that walking the node's children predicts the order of submission.
    std::unique_ptr<Node> Group(bool display, int depth) {
        auto n = std::make_unique<Node>();
        n->kind = display ? Node::Display : Node::Plain;
        n->object = Keep(display ? ZiDisplayGroup_New() : ZiGroup_New());
        if (display) {
            /* mostly drawn; the other flags at random */
            n->value = (rng() % 5 ? kVgDisplayGroupStateMaskIsDrawn : 0) | (rng() % 2 ? 2 : 0) | (rng() % 2 ? 16 : 0) |
                       (rng() % 2 ? 32 : 0) | (rng() % 2 ? 4 : 0);
            ZiDisplayGroup_SetState(n->object, n->value);
        }
        // Ends the recursion: groups at depths 0 to 3 get up to four children, those at depth 4
        // stay empty.
        const uint32_t count = depth > 3 ? 0 : rng() % 5;
        for (uint32_t i = 0; i < count; ++i) {
            std::unique_ptr<Node> child;
            switch (rng() % 4) {
                // Below a display group each nested group is a display group as well; a plain
                // group may hold either sort.
                case 0: child = Group(display || rng() % 2, depth + 1); break;
                case 1:
                    child = std::make_unique<Node>();
                    child->kind = Node::Style;
                    // Counts up from 1, so each style in a tree is told apart from the others and
                    // from 0, the value the test starts with when no style has been met.
                    child->value = ++nextStyle;
                    child->object = Keep(NewTestStyle(gLeaves.styleClass, child->value));
                    break;
                default:
                    child = std::make_unique<Node>();
                    child->kind = Node::Leaf;
                    child->object = Keep(NewLeaf());
                    leaves.push_back(child->object);
            }
            EXPECT_NE(ZiGroup_AddObject(n->object, child->object), nullptr);
            n->children.push_back(std::move(child));
        }
        return n;
    }
    std::vector<TVgObject> leaves;

private:
    TVgObject Keep(TVgObject o) {
        owned.push_back(o);
        return o;
    }
    std::mt19937 &rng;
    std::vector<TVgObject> &owned;
    uint32_t nextStyle = 0;
};

TEST_F(TraversalTest, RandomTreesSubmitWhatIsDrawnWithBalancedPushAndPop) {
    // A fixed seed lets a round named in a failure message be run again.
    std::mt19937 rng(21);
    for (int round = 0; round < 60; ++round) {
        TreeMaker make(rng, owned);
        std::unique_ptr<Node> root = make.Group(rng() % 2, 0);
        std::vector<Submitted> expected;
        uint32_t style = 0;
        size_t expectedPushes = 0;
        Expect(*root, style, expected, expectedPushes);
        ASSERT_EQ(Submit(root->object), kVgSuccess) << "round " << round;
        ASSERT_EQ(gLeaves.submitted, expected) << "round " << round;
        EXPECT_EQ(pushes, expectedPushes) << "round " << round;

        /* a leaf that fails ends the submit there, every open group ended */
        if (expected.empty()) continue;
        gLeaves.failing = expected[rng() % expected.size()].leaf;
        // The search cannot miss, as the failing leaf was picked from the same list, and each leaf
        // is created once per tree, so its index is unique.
        const size_t stop =
            std::find_if(expected.begin(), expected.end(), [](auto &s) { return s.leaf == gLeaves.failing; }) -
            expected.begin();
        ASSERT_EQ(Submit(root->object), kVgFailure) << "round " << round;
        // The failing leaf is recorded before it reports failure, hence the one extra: a failure
        // at index 2 leaves three entries.
        expected.resize(stop + 1);
        ASSERT_EQ(gLeaves.submitted, expected) << "round " << round;
        gLeaves.failing = nullptr;
    }
}

TEST_F(TraversalTest, AFailedPushEndsTheTraversalOfEveryEnclosingGroup) {
    TVgObject outer = Own(ZiGroup_New()), inner = Own(ZiDisplayGroup_New()), before = Own(NewLeaf()),
              within = Own(NewLeaf()), after = Own(NewLeaf());
    ASSERT_TRUE(ZiGroup_AddObject(inner, within));
    for (TVgObject o : {before, inner, after}) ASSERT_NE(ZiGroup_AddObject(outer, o), nullptr);
    // The plain outer group does not push, so the leaf before the inner group is drawn first and
    // the inner group's push is the one that fails.
    gRecording.push = kVgFailure;
    EXPECT_EQ(Submit(outer), kVgFailure);
    EXPECT_EQ(gLeaves.submitted, (std::vector<Submitted>{{before, 0}})) << "nothing after the failed push";
    gRecording.push = kVgSuccess;
    ZiDisplayGroup_SetState(inner, 61 | kVgDisplayGroupStateMaskIsInline);
    gRecording.push = kVgFailure;
    EXPECT_EQ(Submit(outer), kVgSuccess) << "an inline group pushes nothing";
    EXPECT_EQ(gLeaves.submitted.size(), 3u);
}

TEST_F(TraversalTest, AnEmptyGroupSubmitsNothingAndPushesNothing) {
    for (TVgObject (*make)(void) :
         {ZiGroup_New, ZiDisplayGroup_New, ZiOrderedDisplayGroup_New, ZiIOProxyDisplayGroup_New}) {
        TVgObject group = Own(make());
        // A value that is not null, so the check below proves that both outputs were written. It
        // serves only for the comparison.
        TVgGroupPosition position = reinterpret_cast<TVgGroupPosition>(1);
        TVgObject object = group;
        // Called outside a rendering loop on purpose: with no push to make, even the display
        // groups succeed there.
        EXPECT_EQ(ZiGroup_StartIterate(group, &position, &object, view), kVgSuccess);
        EXPECT_TRUE(position == nullptr && object == nullptr);
        EXPECT_EQ(Submit(group), kVgSuccess);
        EXPECT_TRUE(gLeaves.submitted.empty());
        EXPECT_EQ(pushes, 0u);
    }
}

/* The writing renderer walks every display group through the display
 * group's own iteration; drawing goes through the class's. */
TEST_F(TraversalTest, AnIOProxyGroupDrawsItsFirstKnownObjectAndWritesThemAll) {
    // The unknown object goes in first, so a group that simply took its first object would be
    // caught.
    TVgObject proxy = Own(ZiIOProxyDisplayGroup_New()), unknown = Own(NewOfFamily('unkn')), first = Own(NewLeaf()),
              second = Own(NewLeaf());
    TVgGroupPosition firstAt = nullptr;
    for (TVgObject o : {unknown, first, second}) {
        TVgGroupPosition p = ZiGroup_AddObject(proxy, o);
        ASSERT_NE(p, nullptr);
        if (o == first) firstAt = p;
    }
    TVgDisplayGroupState state = 0;
    ZiDisplayGroup_GetState(proxy, &state);
    EXPECT_EQ(state, 61u);
    EXPECT_EQ(Submit(proxy), kVgSuccess);
    EXPECT_EQ(gLeaves.submitted, (std::vector<Submitted>{{first, 0}}));
    EXPECT_EQ(pushes, 1u);

    ASSERT_EQ(ZiView_StartRendering(view), kVgSuccess);
    std::vector<TVgObject> written;
    TVgGroupPosition p = nullptr;
    TVgObject o = nullptr;
    // Calls the display group's functions by name, passing by the proxy's own iteration.
    // EndIterate moves p and o on to the next object, and a null o ends the walk.
    for (ZiDisplayGroup_StartIterate(proxy, &p, &o, view); o; ZiDisplayGroup_EndIterate(proxy, &p, &o, view))
        written.push_back(o);
    EXPECT_EQ(written, (std::vector<TVgObject>{unknown, first, second}));
    VgView_EndRendering(view);

    TVgObject removed = ZiGroup_RemovePosition(proxy, firstAt);
    // The removed object comes back to the caller, who has to release it.
    ZiObject_Dispose(removed);
    EXPECT_EQ(Submit(proxy), kVgSuccess);
    EXPECT_EQ(gLeaves.submitted, (std::vector<Submitted>{{second, 0}})) << "the proxy is found again";

    TVgObject unknowns = Own(ZiIOProxyDisplayGroup_New()), other = Own(NewOfFamily('unkn'));
    ASSERT_TRUE(ZiGroup_AddObject(unknowns, other) && ZiGroup_AddObject(unknowns, unknown));
    TVgGroupPosition at = nullptr;
    ASSERT_EQ(ZiIOProxyDisplayGroup_StartIterate(unknowns, &at, &o, view), kVgFailure)
        << "outside a loop the push fails";
    EXPECT_TRUE(at == nullptr && o == nullptr);
    ASSERT_EQ(ZiView_StartRendering(view), kVgSuccess);
    ASSERT_EQ(ZiIOProxyDisplayGroup_StartIterate(unknowns, &at, &o, view), kVgSuccess);
    EXPECT_EQ(o, other) << "all unknown: the first";
    // A single EndIterate finishes the walk although a second object follows, since the proxy
    // stands for one object only.
    ZiIOProxyDisplayGroup_EndIterate(unknowns, &at, &o, view);
    EXPECT_TRUE(at == nullptr && o == nullptr);
    VgView_EndRendering(view);
}

}  // namespace
