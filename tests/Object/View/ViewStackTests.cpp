/*
 * The view state stacks: random push, pop and style submits against a model
 * stack of maps (the state read back at every step, and what the renderer
 * is told: only supported states, in state-index order, only when something
 * changed, before geometries, before cameras for a renderer that takes
 * them, and at each pass start), and the classes that come and go while
 * views exist.
 */
#include "ViewFixture.h"

#include "Object/View/ViewStack.h"

#include "MethodCast.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <random>

namespace {

class StackTest : public ViewTest {
protected:
    void Submit(TVgXObjectClass c, uint32_t value) {
        TVgObject style = NewTestStyle(c, value);
        EXPECT_EQ(VgStyle_Submit(style, view), kVgSuccess);
        VgObject_Dispose(style);
    }
    /* Submits a geometry and answers the updates it brought. */
    std::vector<std::string> Draw() {
        gRecording.calls.clear();
        EXPECT_EQ(VgObject_Submit(geometry, view), kVgSuccess);
        EXPECT_FALSE(gRecording.calls.empty() || gRecording.calls.back() != "geometry tgm1") << RecordedCalls();
        return RecordedCallsStartingWith("update");
    }
    TVgObject geometry = nullptr;
};

std::string Text(TVgObjectType t) {
    std::string s;
    for (int shift = 24; shift >= 0; shift -= 8) s += (char)(((uint32_t)t >> shift) & 0xFF);
    return s;
}

TEST_F(StackTest, RandomPushPopAndSubmitsAgreeWithAModelAndReachTheRendererLazily) {
    const TVgObjectType types[] = {'tst0', 'tst1', 'tst2', 'tst3'};
    std::map<TVgObjectType, TVgXObjectClass> classes;
    for (TVgObjectType t : types) classes[t] = RegisterTestStyle(t);
    const std::vector<TVgObjectType> supported = {'tst0', 'tst2', 'tst3'};
    auto indexOf = [&](TVgObjectType t) { return ZiSetClass_GetPrivate(classes[t])->state.index; };

    for (bool cameras : {false, true}) {
        RecordingOptions options;
        options.updates = supported;
        options.geometries = {'tgm1'};
        options.cameras = cameras;
        UseRenderer(options, cameras ? 'trc1' : 'trc0');
        if (geometry == nullptr) geometry = Own(NewTestObject(RegisterTestGeometry('tgm1')));
        std::mt19937 random(cameras ? 7 : 3);

        for (int pass = 0; pass < 4; ++pass) {
            std::vector<std::map<TVgObjectType, uint32_t>> model(1);
            for (TVgObjectType t : types) model[0][t] = 0;
            std::map<TVgObjectType, uint32_t> known; /* what the renderer was told */
            bool changed = true;
            gRecording.Clear();
            ASSERT_EQ(ZiView_StartRendering(view), kVgSuccess);
            /* every supported state, in index order, before the pass starts */
            std::vector<std::string> first = {"startFrame"};
            for (TVgObjectType t : supported) first.push_back("update " + Text(t) + " 0");
            first.push_back("startPass");
            EXPECT_EQ(gRecording.calls, first) << "pass " << pass;
            for (TVgObjectType t : supported) known[t] = 0;
            changed = false;

            for (int step = 0; step < 150; ++step) {
                int op = random() % 10;
                std::string what;
                if (op < 4) {
                    TVgObjectType t = types[random() % 4];
                    uint32_t v = 1 + random() % 4;
                    Submit(classes[t], v);
                    model.back()[t] = v;
                    changed = true;
                    what = "submit " + Text(t);
                } else if (op < 6) {
                    EXPECT_EQ(VgPush_Submit(view), kVgSuccess);
                    model.push_back(model.back());
                    what = "push";
                } else if (op < 8) {
                    log->Clear();
                    if (model.size() > 1) {
                        EXPECT_EQ(VgPop_Submit(view), kVgSuccess);
                        model.pop_back();
                        changed = true;
                    } else {
                        EXPECT_EQ(VgPop_Submit(view), kVgFailure);
                        EXPECT_TRUE(Posted(log->errors, kVgErrorStateStackUnderflow, "Popped once to many times."));
                    }
                    what = "pop";
                } else {
                    bool camera = op == 8;
                    gRecording.calls.clear();
                    if (camera) {
                        ASSERT_EQ(ZiView_SubmitCamera(view, classes['tst1'], NULL, &known), kVgSuccess);
                    } else {
                        ASSERT_EQ(VgObject_Submit(geometry, view), kVgSuccess);
                    }
                    std::vector<std::string> updates = RecordedCallsStartingWith("update");
                    if (camera && !cameras) {
                        EXPECT_EQ(RecordedCalls(), "") << "a renderer without cameras is told nothing";
                        continue;
                    }
                    /* only supported states, ascending in index, and only after a change */
                    int32_t last = -1;
                    for (const std::string &u : updates) {
                        TVgObjectType t = (TVgObjectType)((uint32_t)u[7] << 24 | (uint32_t)u[8] << 16 |
                                                          (uint32_t)u[9] << 8 | (uint32_t)u[10]);
                        EXPECT_NE(std::find(supported.begin(), supported.end(), t), supported.end()) << u;
                        EXPECT_GT(indexOf(t), last) << "step " << step << ": " << RecordedCalls();
                        last = indexOf(t);
                        known[t] = (uint32_t)std::stoul(u.substr(12));
                    }
                    if (!changed) {
                        EXPECT_TRUE(updates.empty()) << "step " << step << ": " << RecordedCalls();
                    }
                    for (TVgObjectType t : supported)
                        EXPECT_EQ(known[t], model.back()[t]) << "step " << step << ": the renderer knows " << Text(t);
                    EXPECT_EQ(gRecording.calls.back(), camera ? "camera tst1" : "geometry tgm1");
                    changed = false;
                    what = camera ? "camera" : "geometry";
                }
                for (TVgObjectType t : types)
                    ASSERT_EQ(StateOf(classes[t]), model.back()[t])
                        << "pass " << pass << " step " << step << " after " << what << ": " << Text(t);
            }
            for (; model.size() > 1; model.pop_back()) EXPECT_EQ(VgPop_Submit(view), kVgSuccess);
            EXPECT_EQ(VgView_EndRendering(view), kVgViewStatusDone);
            for (TVgObjectType t : types)
                EXPECT_EQ(StateOf(classes[t]), 0u) << "every state is initial after a balanced loop";
        }
    }
}

TEST_F(StackTest, ARestoredValueIsSentAgainAndAFailedUpdateKeepsTheGeometryBack) {
    TVgXObjectClass a = RegisterTestStyle('tsta');
    RecordingOptions options;
    options.updates = {'tsta'};
    options.geometries = {'tgm1'};
    UseRenderer(options);
    geometry = Own(NewTestObject(RegisterTestGeometry('tgm1')));
    ASSERT_EQ(ZiView_StartRendering(view), kVgSuccess);
    Submit(a, 1);
    Submit(a, 2);
    EXPECT_EQ(Draw(), (std::vector<std::string>{"update tsta 2"})) << "two submits in a mark, one update";
    EXPECT_EQ(VgPush_Submit(view), kVgSuccess);
    Submit(a, 3);
    EXPECT_EQ(VgPop_Submit(view), kVgSuccess);
    EXPECT_EQ(StateOf(a), 2u);
    EXPECT_EQ(Draw(), (std::vector<std::string>{"update tsta 2"})) << "the restored value reaches the renderer";
    EXPECT_EQ(VgPush_Submit(view), kVgSuccess);
    EXPECT_EQ(VgPop_Submit(view), kVgSuccess);
    EXPECT_TRUE(Draw().empty()) << "push and pop without a change send nothing";

    Submit(a, 4);
    gRecording.update = kVgFailure;
    gRecording.calls.clear();
    EXPECT_EQ(VgObject_Submit(geometry, view), kVgFailure);
    EXPECT_EQ(RecordedCalls(), "update tsta 4") << "the geometry does not reach the renderer";
    gRecording.update = kVgSuccess;
    EXPECT_EQ(VgView_EndRendering(view), kVgViewStatusDone);
}

TEST_F(StackTest, AClassNumberedWhileAViewExistsGetsItsStackAndBitsWhenUsed) {
    RecordingOptions options;
    options.updates = {'tlz1'};
    options.geometries = {'tgm1'};
    UseRenderer(options);
    geometry = Own(NewTestObject(RegisterTestGeometry('tgm1')));
    ASSERT_EQ(ZiView_StartRendering(view), kVgSuccess);
    /* a mark popped now keeps a bit field of today's class count */
    EXPECT_EQ(VgPush_Submit(view), kVgSuccess);
    EXPECT_EQ(VgPop_Submit(view), kVgSuccess);
    uint32_t before = ZgNumShapeStateClasses;
    TVgXObjectClass late = nullptr;
    for (int i = 0; i < 40; ++i) /* past a word of bits */
        late = RegisterTestStyle(i == 39 ? 'tlz1' : (TVgObjectType)('tlx0' + i));
    ASSERT_NE(late, nullptr);
    EXPECT_GE(ZiSetClass_GetPrivate(late)->state.index, (int32_t)before);
    EXPECT_GT(ZgNumShapeStateClasses, ZiView_GetPrivate(view)->viewState->nStacks);

    EXPECT_EQ(StateOf(late), 0u);
    EXPECT_EQ(VgPush_Submit(view), kVgSuccess) << "the kept field is too small and is grown";
    Submit(late, 7);
    EXPECT_EQ(Draw(), (std::vector<std::string>{"update tlz1 7"}));
    EXPECT_EQ(VgPop_Submit(view), kVgSuccess);
    EXPECT_EQ(StateOf(late), 0u);
    EXPECT_EQ(Draw(), (std::vector<std::string>{"update tlz1 0"}));
    EXPECT_EQ(VgView_EndRendering(view), kVgViewStatusDone);
}

/* A state class of 64 bytes, filled with a pattern when it starts. */
TVgStatus WideInit(TVgObject, void *state) {
    memset(state, 0xAB, 64);
    return kVgSuccess;
}
TVgXFunctionPointer WideMeta(TVgXMethodType m) {
    switch (m) {
        case kVgXMethodTypeShapeStateSize: return VgXMethod_FromValue(64);
        case kVgXMethodTypeShapeStateInit: return Fn(WideInit);
        default: return NULL;
    }
}

TEST_F(StackTest, AFreedSlotTakenByAnotherClassGivesTheViewANewStack) {
    TVgXObjectClass narrow = RegisterTestStyle('tnar');
    ASSERT_NE(narrow, nullptr);
    int32_t slot = ZiSetClass_GetPrivate(narrow)->state.index;
    EXPECT_EQ(StateOf(narrow), 0u) << "the view makes the narrow class's stack";
    ASSERT_EQ(VgObjectClass_Unregister(narrow), kVgSuccess);
    TVgXObjectClass wide = ZiObjectHierarchy_RegisterClassByType('styl', 'twid', NULL, WideMeta, NULL, 0, 0);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(ZiSetClass_GetPrivate(wide)->state.index, slot) << "the lowest freed slot";
    unsigned char value[64] = {};
    ASSERT_EQ(ZiViewStack_GetState(view, wide, value), kVgSuccess);
    EXPECT_EQ(value[0], 0xAB);
    EXPECT_EQ(value[63], 0xAB) << "the state of the class now in the slot";

    /* a class below a state class shares its ancestor's state */
    TVgXObjectClass sub = ZiObjectHierarchy_RegisterClassByType('twid', 'tsub', NULL, NULL, NULL, 0, 0);
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(ZiSetClass_GetPrivate(sub)->state.sharing);
    EXPECT_EQ(ZiSetClass_GetPrivate(sub)->state.index, slot);
    EXPECT_EQ(ZiSetClass_GetPrivate(sub)->state.size, 64u);
}

}  // namespace
