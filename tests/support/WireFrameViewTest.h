/*
 * A test with the library started through its exports and a view that
 * draws with the wireframe renderer into a 32-bit pixmap of its own, under
 * an orthographic camera on the z axis looking at the origin over the
 * given box of x and y.
 */
#ifndef VG_TEST_WIRE_FRAME_VIEW_TEST_H
#define VG_TEST_WIRE_FRAME_VIEW_TEST_H

#include "VG3D.h"

#include <gtest/gtest.h>

#include <vector>

class WireFrameViewTest : public ::testing::Test {
protected:
    struct Box {
        float left, top, right, bottom;
    };
    WireFrameViewTest(uint32_t width, uint32_t height, Box box) : width(width), height(height), box(box) {}

    void SetUp() override {
        ASSERT_EQ(VgInitialize(), kVgSuccess);
        pixels.assign(width * height, 0);
        TVgPixmapDrawContextData data = {};
        data.pixmap = {pixels.data(), width, height, width * 4, 32, kVgPixelTypeRGB32, kVgEndianBig, kVgEndianLittle};
        TVgOrthographicCameraData camera = {};
        camera.cameraData.placement = {{0, 0, 10}, {0, 0, 0}, {0, 1, 0}};
        camera.cameraData.range = {1, 20};
        camera.cameraData.viewPort = {{-1, 1}, 2, 2};
        camera.left = box.left, camera.top = box.top, camera.right = box.right, camera.bottom = box.bottom;
        drawContext = VgPixmapDrawContext_New(&data);
        view = VgView_New();
        renderer = VgRenderer_NewFromType(kVgRendererTypeWireFrame);
        cameraObject = VgOrthographicCamera_New(&camera);
        ASSERT_TRUE(drawContext && view && renderer && cameraObject);
        ASSERT_EQ(VgView_SetDrawContext(view, drawContext), kVgSuccess);
        ASSERT_EQ(VgView_SetRenderer(view, renderer), kVgSuccess);
        ASSERT_EQ(VgView_SetCamera(view, cameraObject), kVgSuccess);
    }
    void TearDown() override {
        for (TVgObject o : {view, renderer, cameraObject, drawContext})
            if (o) VgObject_Dispose(o);
        EXPECT_EQ(VgExit(), kVgSuccess);
    }

    const uint32_t width, height;
    const Box box;
    std::vector<uint32_t> pixels;
    TVgObject drawContext = nullptr, view = nullptr, renderer = nullptr, cameraObject = nullptr;
};

#endif
