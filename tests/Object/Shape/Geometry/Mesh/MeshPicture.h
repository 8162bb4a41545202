/*
 * A mesh as the wireframe renderer draws it through the library's exports:
 * the 32-bit pixels of a square pixmap under an orthographic camera on the
 * z axis over x and y in [-half, half].
 */
#ifndef VG_TEST_MESH_PICTURE_H
#define VG_TEST_MESH_PICTURE_H

#include "VG3D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

inline std::vector<uint32_t> WireFramePicture(TVgObject mesh, float half, uint32_t size = 64) {
    std::vector<uint32_t> pixels(size * size, 0);
    TVgPixmapDrawContextData context = {};
    context.pixmap = {pixels.data(), size, size, size * 4, 32, kVgPixelTypeRGB32, kVgEndianBig, kVgEndianLittle};
    TVgOrthographicCameraData camera = {};
    camera.cameraData.placement = {{0, 0, 10 * half}, {0, 0, 0}, {0, 1, 0}};
    camera.cameraData.range = {1, 20 * half};
    camera.cameraData.viewPort = {{-1, 1}, 2, 2};
    camera.left = -half, camera.top = half, camera.right = half, camera.bottom = -half;
    TVgObject view = VgView_New(), drawContext = VgPixmapDrawContext_New(&context),
              renderer = VgRenderer_NewFromType(kVgRendererTypeWireFrame), cameraObject = VgOrthographicCamera_New(&camera);
    EXPECT_TRUE(view && drawContext && renderer && cameraObject);
    if (view && drawContext && renderer && cameraObject) {
        EXPECT_EQ(VgView_SetDrawContext(view, drawContext), kVgSuccess);
        EXPECT_EQ(VgView_SetRenderer(view, renderer), kVgSuccess);
        EXPECT_EQ(VgView_SetCamera(view, cameraObject), kVgSuccess);
        EXPECT_EQ(VgView_StartRendering(view), kVgSuccess);
        EXPECT_EQ(VgGeometry_Submit(mesh, view), kVgSuccess);
        EXPECT_EQ(VgView_EndRendering(view), kVgViewStatusDone);
    }
    for (TVgObject o : {view, drawContext, renderer, cameraObject})
        if (o) VgObject_Dispose(o);
    return pixels;
}

/* The pixels in which two pictures differ. */
inline size_t PixelsApart(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b) {
    size_t n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
}

#endif
