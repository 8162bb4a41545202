/*
 * Frame loops of a view, watched through a recording renderer: the calls of
 * a done frame, retraverse passes, cancel, a renderer that finishes on its
 * own, idle progress, the draw context bound and freed on every way out of
 * a loop, loops of other renderers, two views on one context, and disposal
 * in the middle of a loop.
 */
#include "ViewFixture.h"

namespace {

int gEndFrames;
void CountEndFrame(TVgObject, void *) { ++gEndFrames; }

struct Progress {
    uint32_t current, completed;
};
std::vector<Progress> gProgress;
TVgStatus gProgressAnswer = kVgSuccess;
TVgStatus RecordProgress(TVgObject, const void *, uint32_t current, uint32_t completed) {
    gProgress.push_back({current, completed});
    return gProgressAnswer;
}

class LoopTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        gEndFrames = 0;
        gProgress.clear();
        gProgressAnswer = kVgSuccess;
        ASSERT_EQ(VgView_SetEndFrameMethod(view, CountEndFrame, NULL), kVgSuccess);
    }
    TVgViewPrivate *Private() { return ZiView_GetPrivate(view); }
    /* One geometry of a class the renderer draws itself. */
    TVgObject Geometry() {
        if (geometry == NULL) geometry = Own(NewTestObject(RegisterTestGeometry('tgm1')));
        return geometry;
    }
    TVgObject geometry = nullptr;
};

TEST_F(LoopTest, ADoneFrameRunsItsPassAndEndsTheFrameBeforeEndReturns) {
    RecordingOptions options;
    options.geometries = {'tgm1'};
    UseRenderer(options);
    TVgObject g = Geometry();
    gRecording.Clear();
    ASSERT_EQ(ZiView_StartRendering(view), kVgSuccess);
    EXPECT_EQ(Binding(), view) << "a rendering loop holds its draw context";
    EXPECT_EQ(VgObject_Submit(g, view), kVgSuccess);
    EXPECT_EQ(gEndFrames, 0);
    EXPECT_EQ(VgView_EndRendering(view), kVgViewStatusDone);
    EXPECT_EQ(RecordedCalls(), "startFrame, startPass, geometry tgm1, endPass");
    EXPECT_EQ(gEndFrames, 1) << "the end-of-frame callback ran inside End";
    EXPECT_EQ(Binding(), nullptr);
    EXPECT_EQ(ZiDrawContext_GetValidationFlags(drawContext), 0u) << "the draw context was ended, not cancelled";
    EXPECT_FALSE(Private()->inLoop || Private()->startedAsync || Private()->traversalRenderer);

    log->Clear();
    EXPECT_EQ(VgView_EndRendering(view), kVgViewStatusError);
    EXPECT_TRUE(Posted(log->errors, kVgErrorViewNotStarted, "ZiView_End"));
}

TEST_F(LoopTest, RetraversePassesStartAgainWithTheFirstPassCameraAndState) {
    RecordingOptions options;
    options.attributeSets = true;
    options.geometries = {'tgm1'};
    UseRenderer(options);
    std::vector<uint32_t> passes;
    gRecording.onStartPass = [&](TVgObject v) { passes.push_back(ZiView_GetPrivate(v)->passCount); };
    gRecording.endPass = {kVgViewStatusRetraverse, kVgViewStatusRetraverse, kVgViewStatusDone};
    ASSERT_EQ(ZiView_StartRendering(view), kVgSuccess);
    TVgViewStatus status;
    int ends = 0;
    do {
        EXPECT_EQ(VgObject_Submit(Geometry(), view), kVgSuccess);
        status = VgView_EndRendering(view);
        ++ends;
        if (status == kVgViewStatusRetraverse) {
            EXPECT_EQ(Binding(), view) << "the loop goes on";
            EXPECT_EQ(gEndFrames, 0);
        }
    } while (status == kVgViewStatusRetraverse && ends < 10);
    EXPECT_EQ(status, kVgViewStatusDone);
    EXPECT_EQ(ends, 3);
    EXPECT_EQ(passes, (std::vector<uint32_t>{0, 1, 2}));
    const std::string pass = "attributeSet, startPass, geometry tgm1, endPass";
    EXPECT_EQ(RecordedCalls(), "startFrame, " + pass + ", " + pass + ", " + pass)
        << "the default attribute set starts every pass";
    EXPECT_EQ(gEndFrames, 1);
    EXPECT_EQ(Binding(), nullptr);

    /* without a default attribute set the passes start without one */
    EXPECT_EQ(VgView_SetDefaultAttributeSet(view, nullptr), kVgSuccess);
    gRecording.Clear();
    ASSERT_EQ(ZiView_StartRendering(view), kVgSuccess);
    EXPECT_EQ(VgView_EndRendering(view), kVgViewStatusDone);
    EXPECT_EQ(RecordedCalls(), "startFrame, startPass, endPass");
}

TEST_F(LoopTest, ACancelledLoopStopsReachingTheRendererAndFreesTheContext) {
    RecordingOptions options;
    options.geometries = {'tgm1'};
    UseRenderer(options);
    ASSERT_EQ(ZiView_StartRendering(view), kVgSuccess);
    EXPECT_EQ(VgView_Cancel(view), kVgSuccess);
    EXPECT_EQ(Binding(), nullptr) << "cancel gives the draw context back";
    EXPECT_EQ(VgView_Cancel(view), kVgSuccess);
    EXPECT_EQ(VgObject_Submit(Geometry(), view), kVgSuccess);
    EXPECT_EQ(VgPush_Submit(view), kVgSuccess);
    EXPECT_EQ(VgView_Flush(view), kVgSuccess);
    const TVgBoundingBox box = {{0, 0, 0}, {1, 1, 1}, kVgFalse};
    EXPECT_EQ(VgView_IsBoundingBoxVisible(view, &box), kVgFalse);
    EXPECT_EQ(VgView_EndRendering(view), kVgViewStatusCancelled);
    EXPECT_EQ(RecordedCalls(), "startFrame, startPass, cancel") << "one cancel, nothing after it";
    EXPECT_EQ(gEndFrames, 0);
    EXPECT_NE(ZiDrawContext_GetValidationFlags(drawContext), 0u) << "a cancelled context is not ended";

    log->Clear();
    EXPECT_EQ(VgView_Cancel(view), kVgFailure);
    EXPECT_TRUE(Posted(log->errors, kVgErrorViewNotStarted, "ZiView_Cancel"));
    gRecording.Clear();
    ASSERT_EQ(ZiView_StartRendering(view), kVgSuccess) << "the view renders again";
    EXPECT_EQ(VgView_EndRendering(view), kVgViewStatusDone);

    /* a loop cancelled and never ended is cleaned up by the next start */
    ASSERT_EQ(ZiView_StartRendering(view), kVgSuccess);
    EXPECT_EQ(VgView_Cancel(view), kVgSuccess);
    gRecording.Clear();
    ASSERT_EQ(ZiView_StartRendering(view), kVgSuccess);
    EXPECT_EQ(VgView_EndRendering(view), kVgViewStatusDone);
    EXPECT_EQ(RecordedCalls(), "startFrame, startPass, endPass");
}

TEST_F(LoopTest, ARendererThatFinishesOnItsOwnEndsTheFrameLater) {
    RecordingOptions options;
    options.endFrame = true;
    TVgObject renderer = UseRenderer(options);
    ASSERT_EQ(ZiView_StartRendering(view), kVgSuccess);
    EXPECT_EQ(VgView_EndRendering(view), kVgViewStatusDone);
    EXPECT_TRUE(Private()->startedAsync) << "the frame is pending";
    EXPECT_EQ(gEndFrames, 0);
    EXPECT_EQ(Binding(), nullptr);

    /* a setting waits for the frame first */
    gRecording.Clear();
    EXPECT_EQ(VgView_SetRenderer(view, renderer), kVgSuccess);
    EXPECT_EQ(RecordedCalls(), "endFrame");
    EXPECT_EQ(gEndFrames, 1);
    EXPECT_FALSE(Private()->startedAsync);

    /* the renderer reports the end itself, once */
    ASSERT_EQ(ZiView_StartRendering(view), kVgSuccess);
    EXPECT_EQ(VgView_EndRendering(view), kVgViewStatusDone);
    EXPECT_EQ(VgXView_EndFrame(view), kVgSuccess);
    EXPECT_EQ(gEndFrames, 2);
    EXPECT_EQ(VgXView_EndFrame(view), kVgSuccess);
    EXPECT_EQ(gEndFrames, 2) << "a second end does nothing";

    /* a sync that cannot wait keeps the settings */
    ASSERT_EQ(ZiView_StartRendering(view), kVgSuccess);
    EXPECT_EQ(VgView_EndRendering(view), kVgViewStatusDone);
    gRecording.endFrame = kVgFailure;
    log->Clear();
    EXPECT_EQ(VgView_SetIdleMethod(view, NULL, NULL), kVgFailure);
    EXPECT_EQ(VgView_Sync(view), kVgFailure);
    gRecording.endFrame = kVgSuccess;
    EXPECT_EQ(VgView_Sync(view), kVgSuccess);
    EXPECT_EQ(gEndFrames, 3);
    EXPECT_EQ(VgView_Sync(view), kVgSuccess) << "an idle view has nothing to wait for";
    EXPECT_EQ(gEndFrames, 3);
}

TEST_F(LoopTest, SettingsAreRefusedInALoopAndSyncAsksForARendererAndContext) {
    TVgObject renderer = UseRenderer();
    ASSERT_EQ(ZiView_StartRendering(view), kVgSuccess);
    log->Clear();
    EXPECT_EQ(VgView_SetRenderer(view, NULL), kVgFailure);
    EXPECT_EQ(VgView_SetDrawContext(view, NULL), kVgFailure);
    EXPECT_EQ(VgView_SetIdleMethod(view, NULL, NULL), kVgFailure);
    EXPECT_EQ(VgView_SetIdleProgressMethod(view, NULL, NULL), kVgFailure);
    EXPECT_EQ(VgView_SetEndFrameMethod(view, NULL, NULL), kVgFailure);
    std::vector<std::string> refused;
    for (const PostRecord &r : log->errors)
        if (r.code == kVgErrorViewIsStarted) refused.push_back(r.text.substr(r.text.rfind(':') + 1));
    EXPECT_EQ(refused, (std::vector<std::string>{"ZiView_SetRenderer", "ZiView_SetDrawContext", "VgView_SetIdleMethod",
                                                 "VgView_SetIdleProgressMethod", "VgView_SetEndFrameMethod"}));
    EXPECT_EQ(VgView_Sync(view), kVgSuccess);
    EXPECT_TRUE(Posted(log->warnings, kVgWarningViewInUse, "VgView_Sync - View is in use"));
    EXPECT_EQ(VgView_EndRendering(view), kVgViewStatusDone);

    log->Clear();
    ZiDrawContext_ClearValidationFlags(drawContext);
    EXPECT_EQ(VgView_SetRenderer(view, renderer), kVgSuccess);
    EXPECT_TRUE(Posted(log->notices, kVgNoticeRendererAlreadySet, "this renderer is already set"));
    EXPECT_EQ(ZiDrawContext_GetValidationFlags(drawContext), kVgXDrawContextChangedAll) << "and invalidated for it";
    log->Clear();
    EXPECT_EQ(VgView_SetRendererByType(view, 'trec'), kVgSuccess);
    EXPECT_TRUE(log->notices.empty()) << "the same type changes nothing";
    TVgObject held = NULL;
    EXPECT_EQ(VgView_GetRenderer(view, &held), kVgSuccess);
    EXPECT_EQ(held, renderer);
    VgObject_Dispose(held);

    EXPECT_EQ(VgView_SetRenderer(view, NULL), kVgSuccess);
    EXPECT_EQ(VgView_Sync(view), kVgFailure);
    EXPECT_TRUE(Posted(log->errors, kVgErrorRendererNotSet, "VgView_Sync: No Renderer"));
    EXPECT_EQ(ZiView_StartRendering(view), kVgFailure);
    EXPECT_TRUE(Posted(log->errors, kVgErrorRendererNotSet, "VgView_StartRendering"));
    EXPECT_EQ(VgView_SetRenderer(view, renderer), kVgSuccess);
    EXPECT_EQ(VgView_SetDrawContext(view, NULL), kVgSuccess);
    EXPECT_EQ(VgView_Sync(view), kVgFailure);
    EXPECT_TRUE(Posted(log->errors, kVgErrorDrawContextNotSet, "VgView_Sync: No Draw Context"));
    EXPECT_EQ(ZiView_StartRendering(view), kVgFailure);
    EXPECT_TRUE(Posted(log->errors, kVgErrorDrawContextNotSet, "VgView_StartRendering"));
}

TEST_F(LoopTest, IdleProgressRaisesCompletedAndReportsStartedAndDoneOnce) {
    RecordingOptions options;
    options.geometries = {'tgm1'};
    UseRenderer(options);
    ASSERT_EQ(VgView_SetIdleProgressMethod(view, RecordProgress, NULL), kVgSuccess);
    struct {
        uint32_t current, completed;
        std::vector<std::pair<uint32_t, uint32_t>> calls;
    } const steps[] = {
        {5, 3, {{0, 5}, {5, 5}}}, /* completed raised to current; started */
        {2, 9, {{2, 9}}},
        {9, 9, {{9, 9}}}, /* done */
        {9, 9, {}},
    };
    std::vector<TVgStatus> answers;
    size_t step = 0;
    gRecording.onGeometry = [&](TVgObject v) {
        gProgress.clear();
        answers.push_back(VgXView_IdleProgress(v, steps[step].current, steps[step].completed));
        std::vector<std::pair<uint32_t, uint32_t>> seen;
        for (const Progress &p : gProgress) seen.push_back({p.current, p.completed});
        EXPECT_EQ(seen, steps[step].calls) << "step " << step;
    };
    ASSERT_EQ(ZiView_StartRendering(view), kVgSuccess);
    for (step = 0; step < 4; ++step) EXPECT_EQ(VgObject_Submit(Geometry(), view), kVgSuccess);
    EXPECT_EQ(VgView_EndRendering(view), kVgViewStatusDone);
    EXPECT_EQ(answers, std::vector<TVgStatus>(4, kVgSuccess));

    /* an answer of failure cancels the loop */
    gRecording.onGeometry = [&](TVgObject v) { answers.push_back(VgXView_IdleProgress(v, 0, 0)); };
    answers.clear();
    gProgress.clear();
    gProgressAnswer = kVgFailure;
    ASSERT_EQ(VgView_SetIdleProgressMethod(view, RecordProgress, NULL), kVgSuccess);
    gRecording.Clear();
    gRecording.onGeometry = [&](TVgObject v) { answers.push_back(VgXView_IdleProgress(v, 0, 0)); };
    ASSERT_EQ(ZiView_StartRendering(view), kVgSuccess);
    EXPECT_EQ(VgObject_Submit(Geometry(), view), kVgSuccess);
    EXPECT_EQ(answers, std::vector<TVgStatus>{kVgFailure});
    ASSERT_EQ(gProgress.size(), 1u) << "with current 0 the method is called once";
    EXPECT_EQ(gProgress[0].completed, 1u) << "completed is at least 1";
    EXPECT_EQ(VgView_EndRendering(view), kVgViewStatusCancelled);
    EXPECT_EQ(RecordedCalls(), "startFrame, startPass, geometry tgm1, cancel");

    log->Clear();
    EXPECT_EQ(VgXView_IdleProgress(view, 1, 1), kVgFailure) << "only from inside a call";
    EXPECT_TRUE(log->HasError(kVgErrorExtensionOnly));
    EXPECT_EQ(ZiView_IdleProgress(view, 1, 1), kVgFailure);
    EXPECT_TRUE(Posted(log->errors, kVgErrorViewNotStarted, "VgView_IdleProgress"));
}

TEST_F(LoopTest, EveryFailedStartOrEndLeavesTheDrawContextFree) {
    UseRenderer();
    struct Case {
        const char *name;
        TVgStatus startFrame, startPass;
        std::deque<TVgViewStatus> endPass;
        TVgStatus started;
        TVgViewStatus ended;
        const char *calls;
    } const cases[] = {
        {"start frame fails", kVgFailure, kVgSuccess, {}, kVgFailure, kVgViewStatusError, "startFrame"},
        {"start pass fails",
         kVgSuccess,
         kVgFailure,
         {},
         kVgFailure,
         kVgViewStatusError,
         "startFrame, startPass, cancel"},
        {"end pass answers error",
         kVgSuccess,
         kVgSuccess,
         {kVgViewStatusError},
         kVgSuccess,
         kVgViewStatusError,
         "startFrame, startPass, endPass"},
    };
    for (const Case &c : cases) {
        gRecording.Clear();
        gRecording.startFrame = c.startFrame;
        gRecording.startPass = c.startPass;
        gRecording.endPass = c.endPass;
        EXPECT_EQ(ZiView_StartRendering(view), c.started) << c.name;
        if (c.started == kVgSuccess) {
            EXPECT_EQ(VgView_EndRendering(view), c.ended) << c.name;
        }
        EXPECT_EQ(RecordedCalls(), c.calls) << c.name;
        EXPECT_EQ(Binding(), nullptr) << c.name;
        EXPECT_FALSE(ZiView_GetPrivate(view)->inLoop) << c.name;
        gRecording.Clear();
        EXPECT_EQ(ZiView_StartRendering(view), kVgSuccess) << c.name << ": the view renders again";
        EXPECT_EQ(VgView_EndRendering(view), kVgViewStatusDone) << c.name;
        EXPECT_EQ(VgView_Sync(view), kVgSuccess);
    }

    /* the next pass cannot start: the renderer is cancelled and End answers error */
    gRecording.Clear();
    gRecording.endPass = {kVgViewStatusRetraverse};
    ASSERT_EQ(ZiView_StartRendering(view), kVgSuccess);
    gRecording.startPass = kVgFailure;
    EXPECT_EQ(VgView_EndRendering(view), kVgViewStatusError);
    EXPECT_EQ(RecordedCalls(), "startFrame, startPass, endPass, startPass, cancel");
    EXPECT_EQ(Binding(), nullptr);
    EXPECT_EQ(ZiView_GetTraversalCamera(view), nullptr);
}

TEST_F(LoopTest, AStartOverARunningLoopEndsItFirst) {
    RecordingOptions own, other;
    own.prefix = "own";
    other.prefix = "other";
    UseRenderer(own, 'trow');
    TVgObject foreign = NewRenderer(other, 'troh');

    ASSERT_EQ(ZiView_Start(view, foreign), kVgSuccess);
    EXPECT_EQ(Binding(), nullptr) << "a loop of another renderer does not bind the context";
    ASSERT_EQ(ZiView_StartRendering(view), kVgSuccess);
    EXPECT_EQ(Binding(), view);
    EXPECT_EQ(RecordedCalls(), "other startFrame, other startPass, other cancel, own startFrame, own startPass");

    gRecording.Clear();
    EXPECT_EQ(ZiView_StartRendering(view), kVgFailure) << "the bound context refuses a second rendering start";
    EXPECT_EQ(RecordedCalls(), "") << "and the running loop goes on";
    EXPECT_TRUE(ZiView_GetPrivate(view)->inLoop);

    ASSERT_EQ(ZiView_Start(view, foreign), kVgSuccess);
    EXPECT_EQ(RecordedCalls(), "own cancel, other startFrame, other startPass");
    EXPECT_EQ(Binding(), nullptr) << "the ended rendering loop gave the context back";
    EXPECT_EQ(ZiView_End(view, NULL), kVgViewStatusDone);
    EXPECT_EQ(gEndFrames, 0) << "a loop of another renderer has no frame end";
}

TEST_F(LoopTest, LoopsOfAnotherViewNeverUnbindARunningRenderingLoop) {
    RecordingOptions own, other;
    own.prefix = "A";
    own.geometries = {'tgm1'};
    other.prefix = "B";
    UseRenderer(own, 'trva');
    TVgObject picking = NewRenderer(other, 'trvb');
    TVgObject second = Own(VgView_New());
    ASSERT_EQ(VgView_SetDrawContext(second, drawContext), kVgSuccess) << "the two views share the context";
    ASSERT_EQ(ZiView_StartRendering(view), kVgSuccess);

    /* ended, cancelled, failing at its start or at its end */
    ASSERT_EQ(ZiView_Start(second, picking), kVgSuccess);
    EXPECT_EQ(ZiView_End(second, NULL), kVgViewStatusDone);
    EXPECT_EQ(Binding(), view);
    ASSERT_EQ(ZiView_Start(second, picking), kVgSuccess);
    EXPECT_EQ(VgView_Cancel(second), kVgSuccess);
    EXPECT_EQ(ZiView_End(second, NULL), kVgViewStatusCancelled);
    EXPECT_EQ(Binding(), view);
    gRecording.startPass = kVgFailure;
    EXPECT_EQ(ZiView_Start(second, picking), kVgFailure);
    gRecording.startPass = kVgSuccess;
    EXPECT_EQ(Binding(), view);
    gRecording.endPass = {kVgViewStatusError};
    ASSERT_EQ(ZiView_Start(second, picking), kVgSuccess);
    EXPECT_EQ(ZiView_End(second, NULL), kVgViewStatusError);
    EXPECT_EQ(Binding(), view);
    ASSERT_EQ(ZiView_Start(second, picking), kVgSuccess);
    VgObject_Dispose(second);
    owned.pop_back();
    EXPECT_EQ(Binding(), view) << "disposing the other view mid-loop";

    gRecording.Clear();
    EXPECT_EQ(VgObject_Submit(Geometry(), view), kVgSuccess);
    EXPECT_EQ(VgView_EndRendering(view), kVgViewStatusDone);
    EXPECT_EQ(RecordedCalls(), "A geometry tgm1, A endPass") << "the rendering loop drew on";
    EXPECT_EQ(Binding(), nullptr);
}

TEST_F(LoopTest, DisposingAViewMidLoopCancelsItAndWaitsForItsFrame) {
    RecordingOptions options;
    options.endFrame = true;
    UseRenderer(options);
    ASSERT_EQ(ZiView_StartRendering(view), kVgSuccess);
    log->Clear();
    gRecording.Clear();
    VgObject_Dispose(view);
    view = NULL;
    EXPECT_EQ(RecordedCalls(), "cancel");
    EXPECT_EQ(Binding(), nullptr) << "the draw context is free for other views";
    EXPECT_TRUE(log->errors.empty()) << "disposal posts nothing";

    /* a frame still pending when the view goes is waited for */
    view = VgView_New();
    ASSERT_EQ(VgView_SetDrawContext(view, drawContext), kVgSuccess);
    ASSERT_EQ(VgView_SetEndFrameMethod(view, CountEndFrame, NULL), kVgSuccess);
    ASSERT_EQ(VgView_SetRendererByType(view, 'trec'), kVgSuccess);
    ASSERT_EQ(ZiView_StartRendering(view), kVgSuccess);
    EXPECT_EQ(VgView_EndRendering(view), kVgViewStatusDone);
    ASSERT_EQ(ZiView_StartRendering(view), kVgSuccess) << "a new frame while the last is pending";
    gRecording.Clear();
    gEndFrames = 0;
    VgObject_Dispose(view);
    view = NULL;
    EXPECT_EQ(RecordedCalls(), "cancel, endFrame");
    EXPECT_EQ(gEndFrames, 1);
    EXPECT_EQ(Binding(), nullptr);
}

TEST_F(LoopTest, ALoopOfAnotherRendererKeepsAPendingFramePending) {
    RecordingOptions own, other;
    own.endFrame = true;
    UseRenderer(own, 'trow');
    TVgObject picking = NewRenderer(other, 'troh');
    ASSERT_EQ(ZiView_StartRendering(view), kVgSuccess);
    EXPECT_EQ(VgView_EndRendering(view), kVgViewStatusDone);
    ASSERT_TRUE(ZiView_GetPrivate(view)->startedAsync);
    for (TVgViewStatus answer : {kVgViewStatusDone, kVgViewStatusError}) {
        gRecording.endPass = {answer};
        ASSERT_EQ(ZiView_Start(view, picking), kVgSuccess);
        EXPECT_EQ(ZiView_End(view, NULL), answer);
        EXPECT_TRUE(ZiView_GetPrivate(view)->startedAsync) << "answer " << answer;
    }
    EXPECT_EQ(gEndFrames, 0);
    EXPECT_EQ(VgXView_EndFrame(view), kVgSuccess);
    EXPECT_EQ(gEndFrames, 1) << "the renderer's end of its frame still runs the callback";

    /* a loop started on an idle view leaves it idle, whatever it answers */
    gRecording.endPass = {kVgViewStatusError};
    ASSERT_EQ(ZiView_Start(view, picking), kVgSuccess);
    EXPECT_EQ(ZiView_End(view, NULL), kVgViewStatusError);
    EXPECT_FALSE(ZiView_GetPrivate(view)->startedAsync);
    EXPECT_EQ(VgView_SetIdleMethod(view, NULL, NULL), kVgSuccess);
    EXPECT_EQ(gEndFrames, 1);
}

}  // namespace
