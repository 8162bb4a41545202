/*
 * Lights in a view: a submitted light reaches the renderer's light method
 * with its class, and only inside a loop.
 */
#include "Object/Shape/Light/Light.h"

#include "SceneViewFixture.h"

namespace {

using LightViewTest = SceneViewTest;

TEST_F(LightViewTest, ASubmittedLightReachesTheRendererWithItsClass) {
    RecordingOptions options;
    options.lights = true;
    UseRenderer(options);
    const TVgPointLightData point = {{kVgTrue, 1, {1, 1, 1}}, kVgFalse, kVgAttenuationTypeNone, {0, 0, 0}};
    TVgObject light = Own(VgPointLight_New(&point));
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(VgObject_Submit(light, view), kVgFailure);
    EXPECT_TRUE(Posted(log->errors, kVgErrorViewNotStarted, "ZiView_SubmitObject"));
    EXPECT_FALSE(VgObject_IsDrawable(light));
    ASSERT_EQ(VgView_StartRendering(view), kVgSuccess);
    gRecording.calls.clear();
    EXPECT_EQ(VgObject_Submit(light, view), kVgSuccess);
    EXPECT_EQ(RecordedCalls(), "light pntl");
    EXPECT_EQ(VgView_EndRendering(view), kVgViewStatusDone);
}

}  // namespace
