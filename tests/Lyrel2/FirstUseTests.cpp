/*
 * A new user's first picture, through the exports alone: a view with the
 * interactive renderer, a camera, a light and a pixmap; a lit triangle
 * appears in the caller's pixels in its lit colour, over the clear colour.
 */
#include "VG3D.h"

#include <gtest/gtest.h>

#include <math.h>

#include <vector>

namespace {

// One lit triangle is rendered into a buffer the test owns and then judged twice, by the colour of
// single pixels and by the number of pixels it covers. The draw context, camera and light group
// are attached to the view before rendering starts, and the pixels are read only after the sync.
// The expected area comes from projecting the corners with the camera's own matrix.
TEST(FirstUse, ALitShadedTriangleAppearsInTheCallersPixmap) {
    ASSERT_EQ(VgInitialize(), kVgSuccess);
    const uint32_t width = 64, height = 48;
    std::vector<uint32_t> pixels(width * height, 0);
    TVgPixmapDrawContextData data = {};
    data.drawContextData.clearImageMethod = kVgClearImageMethodColor;
    // The components start with alpha, so the last 1 is blue and an untouched pixel reads 0x0000FF
    // once its top byte is masked off.
    data.drawContextData.clearImageColor = {1, 0, 0, 1}; /* blue */
    // A row takes 64 * 4 = 256 bytes. The context is given the vector's memory, so the vector must
    // not be resized while the context is in use.
    data.pixmap = {pixels.data(), width, height, width * 4, 32, kVgPixelTypeRGB32, kVgEndianBig, kVgEndianLittle};
    TVgObject drawContext = VgPixmapDrawContext_New(&data);

    TVgViewAngleAspectCameraData c = {};
    c.cameraData.placement = {{0, 0, 10}, {0, 0, 0}, {0, 1, 0}};
    c.cameraData.range = {1, 100};
    c.cameraData.viewPort = {{-1, 1}, 2, 2};
    c.fov = 1.0f;
    // The cast avoids an integer division: 64 / 48 would give 1 instead of 1.333.
    c.aspectRatioXToY = (float)width / height;
    TVgObject camera = VgViewAngleAspectCamera_New(&c);

    TVgDirectionalLightData light = {};
    light.lightData = {kVgTrue, 1.0f, {1, 1, 1}};
    light.direction = {0, 0, -1};
    TVgObject lightObject = VgDirectionalLight_New(&light);
    TVgObject lights = VgLightGroup_New();
    VgGroup_AddObject(lights, lightObject);
    // The group keeps the light alive from here on, so the local reference can go.
    VgObject_Dispose(lightObject);

    TVgObject view = VgView_New();
    ASSERT_EQ(VgView_SetRendererByType(view, kVgRendererTypeInteractive), kVgSuccess);
    VgView_SetDrawContext(view, drawContext);
    VgView_SetCamera(view, camera);
    VgView_SetLightGroup(view, lights);

    TVgObject illumination = VgLambertIllumination_New();
    TVgObject colour = VgAttributeSet_New();
    const TVgColorRGB red = {1.0f, 0.2f, 0.2f};
    VgAttributeSet_Add(colour, kVgAttributeTypeDiffuseColor, &red);
    TVgTriangleData triangle = {};
    triangle.vertices[0].point = {-3, -2, 0};
    triangle.vertices[1].point = {3, -2, 0};
    triangle.vertices[2].point = {0, 2.5f, 0};
    triangle.triangleAttributeSet = colour;

    ASSERT_EQ(VgView_StartRendering(view), kVgSuccess);
    TVgViewStatus status;
    // A retraverse asks for the whole scene again, so the illumination is submitted with the
    // triangle in every pass, and ahead of it.
    do {
        VgShader_Submit(illumination, view);
        VgTriangle_Submit(&triangle, view);
        status = VgView_EndRendering(view);
    } while (status == kVgViewStatusRetraverse);
    ASSERT_EQ(status, kVgViewStatusDone);
    EXPECT_EQ(VgView_Sync(view), kVgSuccess);

    /* The triangle faces the light: lit fully, in its own colour. */
    const uint32_t centre = pixels[(height / 2) * width + width / 2] & 0xFFFFFF;
    EXPECT_EQ(centre >> 16, 255u) << std::hex << centre;
    // 0.2 * 255 is 51, so values from 49 to 53 pass.
    EXPECT_NEAR((double)((centre >> 8) & 0xFF), 0.2 * 255, 2.0) << std::hex << centre;
    EXPECT_NEAR((double)(centre & 0xFF), 0.2 * 255, 2.0) << std::hex << centre;
    EXPECT_EQ(pixels[0] & 0xFFFFFF, 0x0000FFu) << "the corners keep the clear colour";
    EXPECT_EQ(pixels[width * height - 1] & 0xFFFFFF, 0x0000FFu);

    /* Its area in pixels: the projected triangle, within a pixel along its edges. */
    TVgMatrix4x4 m;
    VgCamera_GetWorldToFrustum(camera, &m);
    double x[3], y[3];
    for (int k = 0; k < 3; ++k) {
        const TVgPoint3D &p = triangle.vertices[k].point;
        double h[4];
        for (int j = 0; j < 4; ++j)
            h[j] = p.x * m.value[0][j] + p.y * m.value[1][j] + p.z * m.value[2][j] + m.value[3][j];
        // Maps -1..1 to 0..63.99 across. The next line does the same down to 47.99, with y turned
        // over because rows count from the top.
        x[k] = (h[0] / h[3] + 1) * (width - 0.01) / 2;
        y[k] = (h[1] / h[3] - 1) * -(height - 0.01) / 2;
    }
    const double area = fabs((x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0])) / 2;
    const double perimeter =
        hypot(x[1] - x[0], y[1] - y[0]) + hypot(x[2] - x[1], y[2] - y[1]) + hypot(x[0] - x[2], y[0] - y[2]);
    size_t covered = 0;
    for (uint32_t p : pixels) covered += (p & 0xFFFFFF) != 0x0000FFu;
    // The perimeter is the tolerance: about one pixel of error for each pixel of edge length.
    EXPECT_NEAR((double)covered, area, perimeter) << "area " << area;

    VgObject_Dispose(view);
    VgObject_Dispose(colour);
    VgObject_Dispose(illumination);
    VgObject_Dispose(lights);
    VgObject_Dispose(camera);
    VgObject_Dispose(drawContext);
    VgExit();
}

}  // namespace
