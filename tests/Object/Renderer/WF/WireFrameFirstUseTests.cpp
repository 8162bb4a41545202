/*
 * A new user's first wireframe picture, through the exported interface
 * only: a view with the 'wrfr' renderer, an orthographic camera and a
 * pixmap of their own, a box submitted in a frame, its outline in the
 * pixmap.
 */
#include "VG3D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

TEST(WireFrameFirstUse, ABoxAppearsInThePixmap) {
    ASSERT_EQ(VgInitialize(), kVgSuccess);
    const uint32_t width = 80, height = 60;
    std::vector<uint32_t> pixels(width * height, 0);
    TVgPixmapDrawContextData data = {};
    data.pixmap = {pixels.data(), width, height, width * 4, 32, kVgPixelTypeRGB32, kVgEndianBig, kVgEndianLittle};
    TVgObject drawContext = VgPixmapDrawContext_New(&data);
    TVgOrthographicCameraData camera = {};
    camera.cameraData.placement = {{0, 0, 10}, {0, 0, 0}, {0, 1, 0}};
    camera.cameraData.range = {1, 20};
    camera.cameraData.viewPort = {{-1, 1}, 2, 2};
    camera.left = -4, camera.top = 3, camera.right = 4, camera.bottom = -3;
    TVgObject view = VgView_New(), renderer = VgRenderer_NewFromType(kVgRendererTypeWireFrame),
              cameraObject = VgOrthographicCamera_New(&camera);
    ASSERT_TRUE(drawContext && view && renderer && cameraObject);
    ASSERT_EQ(VgView_SetDrawContext(view, drawContext), kVgSuccess);
    ASSERT_EQ(VgView_SetRenderer(view, renderer), kVgSuccess);
    ASSERT_EQ(VgView_SetCamera(view, cameraObject), kVgSuccess);

    /* A box of 4 by 3 units seen face on: its outline runs from (-2, -1.5)
     * to (2, 1.5), pixels (19.75, 14.75) to (59.25, 44.25). */
    TVgBoxData box = {};
    box.origin = {-2, -1.5f, -1};
    box.orientation = {0, 0, 2};
    box.majorAxis = {0, 3, 0};
    box.minorAxis = {4, 0, 0};
    ASSERT_EQ(VgView_StartRendering(view), kVgSuccess);
    ASSERT_EQ(VgBox_Submit(&box, view), kVgSuccess);
    ASSERT_EQ(VgView_EndRendering(view), kVgViewStatusDone);

    uint32_t left = width, right = 0, top = height, bottom = 0, drawn = 0;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t p = pixels[y * width + x];
            if (p == 0) continue;
            ++drawn;
            EXPECT_EQ(p, 0xFF808080u) << "the current colour, mid-grey";
            left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        }
    EXPECT_EQ(left, 20u);
    EXPECT_EQ(right, 59u);
    EXPECT_EQ(top, 15u);
    EXPECT_EQ(bottom, 44u);
    EXPECT_EQ(drawn, 2u * 40 + 2u * 28) << "the outline of a rectangle, nothing inside";
    for (TVgObject o : {view, renderer, cameraObject, drawContext}) VgObject_Dispose(o);
    EXPECT_EQ(VgExit(), kVgSuccess);
}

}  // namespace
