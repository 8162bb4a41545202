/*
 * Cameras in a view: a submitted camera reaches the renderer with its
 * class, a camera standing very close to what it looks at starts a frame,
 * and one whose data came without the setters' checks is refused there.
 */
#include "Object/Shape/Camera/Camera.h"

#include "ViewFixture.h"

namespace {

const TVgViewAngleAspectCameraData kCamera = {{{{0, 0, 10}, {0, 0, 0}, {0, 1, 0}}, {1, 100}, {{-1, 1}, 2, 2}}, 1, 1};

using CameraViewTest = ViewTest;

TEST_F(CameraViewTest, ASubmittedCameraReachesTheRendererWithItsClass) {
    RecordingOptions options;
    options.cameras = true;
    UseRenderer(options);
    TVgObject camera = Own(VgViewAngleAspectCamera_New(&kCamera));
    ASSERT_EQ(VgView_SetCamera(view, camera), kVgSuccess);
    EXPECT_EQ(VgObject_Submit(camera, view), kVgFailure) << "outside a loop";
    EXPECT_TRUE(Posted(log->errors, kVgErrorViewNotStarted, "ZiView_SubmitObject"));
    ASSERT_EQ(VgView_StartRendering(view), kVgSuccess);
    gRecording.calls.clear();
    EXPECT_EQ(VgObject_Submit(camera, view), kVgSuccess);
    EXPECT_EQ(RecordedCalls(), "camera vana");
    EXPECT_EQ(VgView_EndRendering(view), kVgViewStatusDone);
}

TEST_F(CameraViewTest, FramesStartWithCamerasTheSettersAccept) {
    UseRenderer();
    TVgViewAngleAspectCameraData close = kCamera;
    close.cameraData.placement.cameraLocation = {1e-4f, 0, 0};
    TVgObject camera = Own(VgViewAngleAspectCamera_New(&close));
    ASSERT_NE(camera, nullptr) << "an up vector across a short viewing direction";
    ASSERT_EQ(VgView_SetCamera(view, camera), kVgSuccess);
    ASSERT_EQ(VgView_StartRendering(view), kVgSuccess);
    EXPECT_EQ(VgView_EndRendering(view), kVgViewStatusDone);
    EXPECT_TRUE(log->errors.empty());

    TVgViewAngleAspectCameraData flat = kCamera;
    flat.cameraData.range = {5, 5};
    ASSERT_EQ(VgView_SetCamera(view, Own(ZiViewAngleAspectCamera_New(&flat))), kVgSuccess);
    EXPECT_EQ(VgView_StartRendering(view), kVgFailure);
    EXPECT_TRUE(Posted(log->errors, kVgErrorParameterOutOfRange, "yon must be >= hither."));
}

}  // namespace
