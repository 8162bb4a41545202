/*
 * KYVEX as a new user meets it, through its exports alone: the software
 * engine chosen for a window, a double-buffered context on it, and a
 * cleared frame that shows in the window; a shaded and a textured triangle
 * drawn into the user's own buffer.
 */
#include "KYVEX.h"
#include "Platform.h"

#include <gtest/gtest.h>

#include <string.h>

namespace {

// Takes each test through a whole frame using exported functions and the context's method table:
// find an engine for a device, make a context, start the frame, draw or just clear, end it, then
// compare pixels. The window test reads its result back from the window. The two triangle tests
// share NewUsersContext, which aims the context at an array on the test's own stack, and they read
// that array directly. Each table slot is cast to its own function type before the call, so slot
// and cast must agree. Pixels are read after render end.
TEST(FirstUse, AWindowContextsClearedFrameShowsInTheWindow) {
    HWND window = ZpWindow_Create(CS_OWNDC, 64, 48, ZpPixelFormat_RGB16_565);
    ASSERT_NE(window, nullptr);
    TKyDevice device{};
    device.deviceType = kKyDeviceWin32DC;
    device.win32DC.hdc = GetDC(window);

    TKyEngine *engine = KyDeviceGetFirstEngine(&device);
    ASSERT_NE(engine, nullptr) << "the software engine is always there";
    char name[32] = {};
    ASSERT_EQ(KyEngineGestalt(engine, kKyGestaltVendorName, name), kKyStatusOK);
    EXPECT_STREQ(name, "Tavrin Software");
    // Passing the engine just found continues the walk after it; null marks the end of the list.
    EXPECT_EQ(KyDeviceGetNextEngine(&device, engine), nullptr) << "no engine plug-ins lie beside this KYVEX";

    // 48 x 40 pixels, leaving a border of 8 columns at each side and 4 rows above and below to
    // catch stray writes.
    const TKyRect rect{8, 56, 4, 44}; /* left, right, top, bottom */
    TKyDrawContext *context = nullptr;
    ASSERT_EQ(KyDrawContextNew(&device, &rect, nullptr, engine, kKyContextDoubleBuffer, &context), kKyStatusOK);
    ASSERT_GE(context->version, 3u);
    auto setFloat = reinterpret_cast<TKyDrawSetFloatMethod>(context->methods[kKyDrawMethodSetFloat]);
    const float background[4] = {1.0f, 0.2f, 0.6f, 1.0f}; /* alpha, red, green, blue */
    // Relies on the four background tags being consecutive in the order alpha, red, green, blue: i
    // = 2 sets green to 0.6.
    for (uint32_t i = 0; i < 4; ++i) setFloat(context, kKyTagBackgroundAlpha + i, background[i]);
    reinterpret_cast<TKyDrawRenderStartMethod>(context->methods[kKyDrawMethodRenderStart])(context, nullptr, nullptr);
    EXPECT_EQ(reinterpret_cast<TKyDrawRenderEndMethod>(context->methods[kKyDrawMethodRenderEnd])(context, nullptr),
              kKyStatusOK);

    /* red 51, green 153, blue 255 keep their top 5, 6 and 5 bits */
    const uint16_t expected = (51 >> 3) << 11 | (153 >> 2) << 5 | (255 >> 3);
    TZpPixels frame{};
    ASSERT_TRUE(ZpWindow_GetPixels(window, &frame));
    int inside = 0, outside = 0;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            uint16_t pixel;
            // Rows lie pitch bytes apart, which need not be 64 * 2, and memcpy reads the pixel
            // without assuming alignment.
            memcpy(&pixel, static_cast<uint8_t *>(frame.bits) + y * frame.pitch + x * 2, 2);
            // Right and bottom are exclusive: x = 55 is inside, x = 56 is not. Both counters count
            // matches, so a correct frame gives 1920 and 1152.
            const bool in = x >= 8 && x < 56 && y >= 4 && y < 44;
            (in ? inside : outside) += pixel == (in ? expected : 0);
        }
    }
    EXPECT_EQ(inside, 48 * 40) << "the frame fills the context's rectangle";
    EXPECT_EQ(outside, 64 * 48 - 48 * 40) << "and nothing else";
    KyDrawContextDelete(context);
    ZpWindow_Destroy(window);
}

enum { kWidth = 32, kHeight = 24 };

/* A context of 32-bit pixels on the user's buffer of kWidth x kHeight,
 * filled with 0x77 first, from the first engine for it. */
void NewUsersContext(uint32_t *pixels, TKyEngine **engine, TKyDrawContext **context) {
    // With no byte left at zero, a pixel that later reads 0 must have been written by the clear.
    memset(pixels, 0x77, sizeof(uint32_t) * kWidth * kHeight);
    TKyDevice device{};
    device.deviceType = kKyDeviceMemory;
    device.memory = TKyMemoryDevice{kWidth * 4, kKyPixelARGB32, kWidth, kHeight, pixels};
    *engine = KyDeviceGetFirstEngine(&device);
    // A fatal assertion leaves only this helper, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_NE(*engine, nullptr);
    const TKyRect rect{0, kWidth, 0, kHeight};
    ASSERT_EQ(KyDrawContextNew(&device, &rect, nullptr, *engine, 0, context), kKyStatusOK);
}

TEST(FirstUse, AShadedTriangleAppearsInTheCallersBuffer) {
    uint32_t pixels[kWidth * kHeight];
    TKyEngine *engine = nullptr;
    TKyDrawContext *context = nullptr;
    ASSERT_NO_FATAL_FAILURE(NewUsersContext(pixels, &engine, &context));

    reinterpret_cast<TKyDrawRenderStartMethod>(context->methods[kKyDrawMethodRenderStart])(context, nullptr, nullptr);
    /* red at the top left, green at the top right, blue at the bottom left */
    const TKyVertexGouraud a{0, 0, 0.5f, 1, 1, 0, 0, 1}, b{32, 0, 0.5f, 1, 0, 1, 0, 1}, c{0, 24, 0.5f, 1, 0, 0, 1, 1};
    reinterpret_cast<TKyDrawTriGouraudMethod>(context->methods[kKyDrawMethodDrawTriGouraud])(context, &a, &b, &c, 0);
    EXPECT_EQ(reinterpret_cast<TKyDrawRenderEndMethod>(context->methods[kKyDrawMethodRenderEnd])(context, nullptr),
              kKyStatusOK);
    KyDrawContextDelete(context);

    auto channel = [&](int x, int y, int shift) { return (int)(pixels[y * kWidth + x] >> shift) & 0xFF; };
    EXPECT_GT(channel(0, 0, 16), 220) << "red in its corner";
    // Interpolation gives about 28 / 32 * 255 = 223 here, so the bound leaves room for rounding
    // and the sampling position.
    EXPECT_GT(channel(28, 0, 8), 200) << "green toward its corner";
    EXPECT_GT(channel(0, 20, 0), 200) << "blue toward its corner";
    EXPECT_EQ(pixels[(kHeight - 1) * kWidth + kWidth - 1], 0u) << "the far corner keeps the cleared black";
    EXPECT_EQ(pixels[0] >> 24, 0xFFu) << "triangles draw opaque";
}

TEST(FirstUse, ATexturedTriangleAppearsInTheCallersBuffer) {
    uint32_t pixels[kWidth * kHeight];
    TKyEngine *engine = nullptr;
    TKyDrawContext *context = nullptr;
    ASSERT_NO_FATAL_FAILURE(NewUsersContext(pixels, &engine, &context));

    /* a 2 x 2 checkerboard of red and blue, u across and v up */
    uint32_t texels[4] = {0xFFFF0000, 0xFF0000FF, 0xFF0000FF, 0xFFFF0000};
    const TKyImage image{2, 2, 8, texels};
    TKyTexture *texture = nullptr;
    ASSERT_EQ(KyTextureNew(engine, 0, kKyPixelRGB32, &image, &texture), kKyStatusOK);
    reinterpret_cast<TKyDrawSetPtrMethod>(context->methods[kKyDrawMethodSetPtr])(context, kKyTagTexture, texture);
    reinterpret_cast<TKyDrawRenderStartMethod>(context->methods[kKyDrawMethodRenderStart])(context, nullptr, nullptr);
    TKyVertexTexture a{}, b{}, c{};
    // With invW at 1, uOverW and vOverW equal u and v. The top edge has v = 1 and shows the first
    // row of texels.
    a.x = 0, a.y = 0, a.z = 0.5f, a.invW = 1, a.uOverW = 0, a.vOverW = 1;
    b = a, b.x = 32, b.uOverW = 1;
    c = a, c.y = 24, c.vOverW = 0;
    reinterpret_cast<TKyDrawTriTextureMethod>(context->methods[kKyDrawMethodDrawTriTexture])(context, &a, &b, &c, 0);
    EXPECT_EQ(reinterpret_cast<TKyDrawRenderEndMethod>(context->methods[kKyDrawMethodRenderEnd])(context, nullptr),
              kKyStatusOK);
    KyTextureDelete(engine, texture);
    KyDrawContextDelete(context);

    // Each texel spans 16 x 12 pixels, so x = 20 falls in the second column and y = 16 in the
    // second row, all inside the triangle.
    EXPECT_EQ(pixels[2 * kWidth + 2], 0xFFFF0000u) << "the first texel at the top left";
    EXPECT_EQ(pixels[2 * kWidth + 20], 0xFF0000FFu) << "the second to its right";
    EXPECT_EQ(pixels[16 * kWidth + 2], 0xFF0000FFu) << "the first of the other row below";
    EXPECT_EQ(pixels[(kHeight - 1) * kWidth + kWidth - 1], 0u) << "the far corner keeps the cleared black";
}

}  // namespace
