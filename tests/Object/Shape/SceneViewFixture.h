/*
 * The view tests' fixture with a camera set: the view-angle-aspect camera
 * at (0, 0, 10) looking at the origin that the tests of scene state in a
 * view start their frames with.
 */
#ifndef VG_TEST_SCENE_VIEW_FIXTURE_H
#define VG_TEST_SCENE_VIEW_FIXTURE_H

#include "ViewFixture.h"

class SceneViewTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        const TVgViewAngleAspectCameraData data = {
            {{{0, 0, 10}, {0, 0, 0}, {0, 1, 0}}, {1, 100}, {{-1, 1}, 2, 2}}, 1, 1};
        camera = Own(VgViewAngleAspectCamera_New(&data));
        ASSERT_NE(camera, nullptr);
        ASSERT_EQ(VgView_SetCamera(view, camera), kVgSuccess);
    }
    TVgObject camera = nullptr;
};

#endif
