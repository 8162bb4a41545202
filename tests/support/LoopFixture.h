/*
 * The fixture of the tests of the non-drawing loops (picking, bounding,
 * writing): the library up (LibraryTest), a view on a pixmap draw context
 * of a chosen size and a perspective camera looking down -z at the origin
 * from (0, 0, 10), square view port.
 */
#ifndef VG_TEST_LOOP_FIXTURE_H
#define VG_TEST_LOOP_FIXTURE_H

#include "VG3D.h"

#include "LibraryTest.h"

#include <vector>

class LoopViewTest : public LibraryTest {
protected:
    static constexpr uint32_t kWidth = 40, kHeight = 30;

    void SetUp() override {
        LibraryTest::SetUp();
        pixels.assign(kWidth * kHeight, 0);
        TVgPixmapDrawContextData data = {};
        data.pixmap = {pixels.data(),     kWidth,       kHeight,        kWidth * 4, 32,
                       kVgPixelTypeRGB32, kVgEndianBig, kVgEndianLittle};
        drawContext = VgPixmapDrawContext_New(&data);
        view = VgView_New();
        ASSERT_TRUE(drawContext && view);
        ASSERT_EQ(VgView_SetDrawContext(view, drawContext), kVgSuccess);
        const TVgViewAngleAspectCameraData camera = DefaultCamera();
        ASSERT_EQ(VgView_SetCamera(view, Own(VgViewAngleAspectCamera_New(&camera))), kVgSuccess);
    }
    void TearDown() override {
        if (view) VgObject_Dispose(view);
        VgObject_Dispose(drawContext);
        LibraryTest::TearDown();
    }
    static TVgViewAngleAspectCameraData DefaultCamera() {
        TVgViewAngleAspectCameraData c = {};
        c.cameraData.placement = {{0, 0, 10}, {0, 0, 0}, {0, 1, 0}};
        c.cameraData.range = {1, 100};
        c.cameraData.viewPort = {{-1, 1}, 2, 2};
        c.fov = 1.0f;
        c.aspectRatioXToY = (float)kWidth / kHeight;
        return c;
    }

    std::vector<uint32_t> pixels;
    TVgObject drawContext = nullptr, view = nullptr;
};

#endif
