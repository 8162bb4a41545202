/*
 * The window device-context draw context on in-memory windows: the back
 * buffer's format per device, the clear and the copy into the window's
 * framebuffer (checked against pixman), the 16-bit probe, resizing and the
 * errors of validation.
 */
#include "DrawContextFixture.h"

#include "User.h"

namespace {

// One row per kind of window. The format makes the window; pixelType, pixelSize and rowBytesFor10
// are what the back buffer must then report; pixman and compareMask serve to check the window's
// own pixels. The two sides can differ: the 8-bit palette window is fed from a 32-bit back buffer,
// so its row expects 40 bytes but compares single bytes.
struct Device {
    const char *name;
    TZpPixelFormat format;
    TVgXDevicePixelType pixelType;
    uint32_t pixelSize;
    // Bytes in a back buffer row 10 pixels wide, rounded up to a multiple of four. At 24 bits, 10
    // * 3 = 30 becomes 32; at 16 bits, 10 * 2 = 20 needs no padding.
    uint32_t rowBytesFor10;
    pixman_format_code_t pixman; /* the window's pixels */
    uint32_t compareMask; /* the bits of a window pixel that hold colour */
};

const Device kDevices[] = {
    {"32-bit", ZpPixelFormat_RGB32, kVgXDevicePixelTypeRGB32, 32, 40, PIXMAN_x8r8g8b8, 0xFFFFFF},
    {"24-bit", ZpPixelFormat_RGB24, kVgXDevicePixelTypeRGB24, 24, 32, PIXMAN_r8g8b8, 0xFFFFFF},
    {"5-5-5", ZpPixelFormat_RGB16_555, kVgXDevicePixelTypeRGB16, 16, 20, PIXMAN_x1r5g5b5, 0x7FFF},
    {"5-6-5", ZpPixelFormat_RGB16_565, kVgXDevicePixelTypeRGB16_565, 16, 20, PIXMAN_r5g6b5, 0xFFFF},
    {"8-bit palette", ZpPixelFormat_Palette8, kVgXDevicePixelTypeRGB32, 32, 40, PIXMAN_r3g3b2, 0xFF},
};

// The expected window pixel: each component is rounded to a byte, then pixman packs it into the
// window's format. For example 0.8 gives 204.5, cut to 204 (0xCC). Components must lie in 0 to 1,
// as nothing clamps them, and the colour's alpha is ignored in favour of an opaque source.
uint32_t PixmanPixel(const TVgColorARGB &c, pixman_format_code_t format) {
    auto byte = [](float v) { return (uint32_t)(uint8_t)(v * 255.0f + 0.5f); };
    uint32_t source = 0xFF000000u | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
    return PixmanPack(source, format);
}

// Puts a pixel together from its bytes, lowest first, so one loop serves 1, 2, 3 and 4 byte pixels
// without an aligned read: the bytes 00 F8 give 0xF800. The caller keeps x and y within the
// window, since there is no range check.
uint32_t ReadPixel(const TZpPixels &p, LONG x, LONG y) {
    const uint8_t *at = static_cast<const uint8_t *>(p.bits) + (size_t)y * p.pitch + (size_t)x * (p.bitCount / 8);
    uint32_t value = 0;
    for (uint32_t i = 0; i < p.bitCount / 8; ++i) value |= (uint32_t)at[i] << (8 * i);
    return value;
}

class Win32DCTest : public DrawContextTest {
protected:
    void TearDown() override {
        // The contexts go first because they still hold the device contexts of the windows
        // destroyed below. Emptying the list afterwards keeps disposed objects from being found in
        // it again.
        for (TVgObject o : owned) ZiObject_Dispose(o);
        owned.clear();
        for (HWND w : windows) ZpWindow_Destroy(w);
        DrawContextTest::TearDown();
    }
    // The private DC of CS_OWNDC is the default because validation refuses any other. It also lets
    // the tests call GetDC repeatedly, get the same handle each time and never release it. A
    // window that could not be made is returned as null and not recorded.
    HWND NewWindow(LONG width, LONG height, TZpPixelFormat format, DWORD style = CS_OWNDC) {
        HWND window = ZpWindow_Create(style, width, height, format);
        if (window) windows.push_back(window);
        return window;
    }
    TVgObject NewContext(HDC hdc, const TVgDrawContextData &common = NoPaneData()) {
        TVgWin32DCDrawContextData data = {common, hdc};
        return Own(VgWin32DCDrawContext_New(&data));
    }
    /* One frame in which a renderer clears the back buffer through the
     * image; its end copies the buffer to the window. */
    ::testing::AssertionResult ClearFrame(TVgObject dc) {
        if (!ZiDrawContext_Start(dc, StandInView())) return ::testing::AssertionFailure() << "start";
        TVgXDrawRegion region = ZiDrawContext_GetDrawRegion(dc);
        TVgXDrawRegionDescriptor *descriptor = nullptr;
        void *pixels = nullptr;
        // The start flag alone asks for the clear. No pixel is written here, so whatever colour
        // reaches the window comes from the context's clear colour.
        if (!ZiDrawRegion_Start(region, kVgXDrawRegionStartClear, &descriptor, &pixels))
            return ::testing::AssertionFailure() << "region start";
        if (!ZiDrawRegion_End(region)) return ::testing::AssertionFailure() << "region end";
        // Sync has to succeed before End is tried: the || skips End once Sync has failed, and both
        // cases are reported as "end".
        if (!ZiDrawContext_Sync(dc) || !ZiDrawContext_End(dc, StandInView()))
            return ::testing::AssertionFailure() << "end";
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult WindowHolds(HWND window, uint32_t value, uint32_t mask) {
        // Compares every pixel of the window, not a sample, and stops at the first that differs.
        // The mask is applied to both sides, so unused bits such as the top bit of 5-5-5 cannot
        // fail the check, though the message prints the values unmasked. A window without pixels
        // passes.
        TZpPixels pixels;
        ZpWindow_GetPixels(window, &pixels);
        for (LONG y = 0; y < pixels.height; ++y)
            for (LONG x = 0; x < pixels.width; ++x)
                if ((ReadPixel(pixels, x, y) & mask) != (value & mask))
                    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is 0x" << std::hex
                                                         << ReadPixel(pixels, x, y) << ", expected 0x" << value;
        return ::testing::AssertionSuccess();
    }
    std::vector<HWND> windows;
};

TEST_F(Win32DCTest, BackBufferFollowsTheDeviceAndItsCopyReachesTheWindow) {
    // Alpha comes first. White fills every colour bit, green tells the 16-bit packings apart
    // (0x03E0 in 5-5-5, 0x07E0 in 5-6-5), and the last has three unlike components, so exchanged
    // channels would show.
    const TVgColorARGB colors[] = {{1, 1, 1, 1}, {1, 0, 1, 0}, {1, 0.8f, 0.3f, 0.55f}};
    for (const Device &d : kDevices) {
        for (const TVgColorARGB &c : colors) {
            SCOPED_TRACE(d.name);
            HWND window = NewWindow(10, 7, d.format);
            ASSERT_NE(window, nullptr);
            TVgObject dc = NewContext(GetDC(window), ClearData(c.a, c.r, c.g, c.b));
            ASSERT_TRUE(ClearFrame(dc));
            const TVgXDrawRegion region = ZiDrawContext_GetDrawRegion(dc);
            EXPECT_EQ(region->descriptor.pixelType, d.pixelType);
            EXPECT_EQ(region->descriptor.pixelSize, d.pixelSize);
            EXPECT_EQ(region->descriptor.rowBytes, d.rowBytesFor10) << "rows padded to whole words";
            EXPECT_EQ(region->descriptor.width, 10u);
            EXPECT_EQ(region->descriptor.height, 7u);
            EXPECT_EQ(region->descriptor.bitOrder, (uint32_t)kVgEndianBig);
            EXPECT_TRUE(WindowHolds(window, PixmanPixel(c, d.pixman), d.compareMask))
                << "colour " << c.r << " " << c.g << " " << c.b;
        }
    }
}

TEST_F(Win32DCTest, DeviceTransformAndWindowSizeCoverTheClientArea) {
    HWND window = NewWindow(640, 480, ZpPixelFormat_RGB32);
    TVgDrawContextData data = NoPaneData();
    data.paneState = kVgTrue; /* the pane is not used by this context */
    // A 10 by 10 pane, unlike the window in both size and origin, so a context that did use it
    // would fail the sizes and the transform below.
    data.pane = {{10, 10}, {20, 20}};
    TVgObject dc = NewContext(GetDC(window), data);
    uint32_t width = 0, height = 0;
    ASSERT_TRUE(ZiDrawContext_GetWindowSize(dc, &width, &height));
    EXPECT_EQ(width, 640u);
    EXPECT_EQ(height, 480u);
    const TVgXDrawRegion region = ZiDrawContext_GetDrawRegion(dc);
    // The transform takes -1 to 1 onto the window: x becomes 320x + 320, so 0 to 640, and y
    // becomes 240 - 240y, so y = 1 lands on row 0. The translation sits in row 3.
    EXPECT_FLOAT_EQ(region->deviceTransform.value[0][0], 320);
    EXPECT_FLOAT_EQ(region->deviceTransform.value[1][1], -240);
    EXPECT_FLOAT_EQ(region->deviceTransform.value[3][0], 320);
    EXPECT_FLOAT_EQ(region->deviceTransform.value[3][1], 240);
    EXPECT_EQ(region->deviceOffset.x, 0);
    EXPECT_EQ(region->deviceScale.x, 640);
    // Starts as false so that the true expected below can only come from the call, whose status is
    // not checked.
    TVgBoolean state = kVgFalse;
    VgDrawContext_GetDoubleBufferState(dc, &state);
    EXPECT_EQ(state, kVgTrue) << "double buffered after validation, whatever was asked";
}

TEST_F(Win32DCTest, ProbeTellsTheSixteenBitPackings) {
    // The probe takes a bare DC, so no draw context is needed. Its answer alone does not prove a
    // 5-5-5 device, as the 32-bit window below shows.
    EXPECT_EQ(ZiWin32DC_Get16BitPixelType(GetDC(NewWindow(4, 4, ZpPixelFormat_RGB16_555))),
              (uint32_t)kVgXDevicePixelTypeRGB16);
    EXPECT_EQ(ZiWin32DC_Get16BitPixelType(GetDC(NewWindow(4, 4, ZpPixelFormat_RGB16_565))),
              (uint32_t)kVgXDevicePixelTypeRGB16_565);
    EXPECT_EQ(ZiWin32DC_Get16BitPixelType(GetDC(NewWindow(4, 4, ZpPixelFormat_RGB32))),
              (uint32_t)kVgXDevicePixelTypeRGB16)
        << "a device that is neither answers 5-5-5";
}

TEST_F(Win32DCTest, ResizeRebuildsTheBackBufferOnceAndNeverUnderARenderer) {
    HWND window = NewWindow(300, 200, ZpPixelFormat_RGB16_565);
    TVgObject dc = NewContext(GetDC(window), ClearData(1, 1, 0, 0));
    ASSERT_TRUE(ClearFrame(dc));
    // This one region is read through all the frames below: a rebuild changes its image and
    // descriptor, and the handle is not fetched again.
    TVgXDrawRegion region = ZiDrawContext_GetDrawRegion(dc);
    // Kept only to compare addresses.
    void *first = region->image;
    ASSERT_TRUE(ZiDrawContext_Start(dc, StandInView()));
    EXPECT_EQ(ZiDrawContext_GetValidationFlags(dc), 0u) << "nothing changed";
    EXPECT_EQ(region->image, first) << "no rebuild without a change";
    ASSERT_TRUE(ZiDrawContext_End(dc, StandInView()));
    // Setting a DC marks the context as changed even when the handle is the one it has. The next
    // start must therefore report both bits of 0x280, yet find that the buffer still fits and keep
    // it.
    ASSERT_EQ(VgWin32DCDrawContext_SetDC(dc, GetDC(window)), kVgSuccess);
    ASSERT_TRUE(ZiDrawContext_Start(dc, StandInView()));
    EXPECT_EQ(ZiDrawContext_GetValidationFlags(dc) & 0x280u, 0x280u) << "the flags go to the renderer";
    EXPECT_EQ(region->image, first) << "the same DC again rebuilds nothing";
    ASSERT_TRUE(ZiDrawContext_End(dc, StandInView()));

    ASSERT_TRUE(ZpWindow_Resize(window, 400, 300));
    ASSERT_TRUE(ClearFrame(dc));
    EXPECT_EQ(region->descriptor.width, 400u);
    EXPECT_EQ(region->descriptor.height, 300u);
    EXPECT_TRUE(WindowHolds(window, 0xF800, 0xFFFF)) << "the new buffer covers the new window";

    /* A resize while a renderer holds the pixels: the buffer stays until the
     * region is ended, and the next frame rebuilds it. */
    ASSERT_TRUE(ZiDrawContext_Start(dc, StandInView()));
    TVgXDrawRegionDescriptor *descriptor;
    void *pixels = nullptr;
    // Flags of 0 start the region without a clear. From here to the region's end the pixels belong
    // to the renderer, so the resize must not free them.
    ASSERT_TRUE(ZiDrawRegion_Start(region, 0, &descriptor, &pixels));
    ASSERT_TRUE(ZpWindow_Resize(window, 120, 90));
    uint32_t width = 0, height = 0;
    // Asking for the size makes the context meet the resized window while the region is started.
    // It must go on answering 400, the width of the buffer in use, and only flag the change.
    ASSERT_TRUE(ZiDrawContext_GetWindowSize(dc, &width, &height));
    EXPECT_EQ(region->image, pixels) << "no rebuild while started";
    EXPECT_EQ(width, 400u);
    EXPECT_NE(ZiDrawContext_GetValidationFlags(dc) & kVgXDrawContextChangedDeviceSize, 0u);
    // The last pixel of the 400 by 300 buffer, index 119999. A buffer rebuilt for 120 by 90 would
    // have only 10800 pixels, so this write relies on the old one being alive. Flat indexing works
    // because rows of 800 bytes need no padding.
    static_cast<uint16_t *>(pixels)[400 * 300 - 1] = 0x001F; /* still the renderer's to write */
    ASSERT_TRUE(ZiDrawRegion_End(region));
    ASSERT_TRUE(ZiDrawContext_End(dc, StandInView()));
    ASSERT_TRUE(ZiDrawContext_Start(dc, StandInView()));
    EXPECT_EQ(region->descriptor.width, 120u);
    EXPECT_EQ(region->descriptor.height, 90u);
    ASSERT_TRUE(ZiDrawContext_End(dc, StandInView()));
}

TEST_F(Win32DCTest, AnotherWindowsDCRebuildsForItsDevice) {
    HWND first = NewWindow(8, 8, ZpPixelFormat_RGB32);
    // Differs from the first window in size and in depth, so both must be taken anew from the
    // second DC.
    HWND second = NewWindow(5, 3, ZpPixelFormat_RGB24);
    TVgObject dc = NewContext(GetDC(first), ClearData(1, 0, 0, 1));
    ASSERT_TRUE(ClearFrame(dc));
    ASSERT_EQ(VgWin32DCDrawContext_SetDC(dc, GetDC(second)), kVgSuccess);
    ASSERT_TRUE(ClearFrame(dc));
    const TVgXDrawRegion region = ZiDrawContext_GetDrawRegion(dc);
    EXPECT_EQ(region->descriptor.pixelType, (uint32_t)kVgXDevicePixelTypeRGB24);
    EXPECT_EQ(region->descriptor.width, 5u);
    EXPECT_TRUE(WindowHolds(second, 0x0000FF, 0xFFFFFF));
    HDC hdc = nullptr;
    ASSERT_EQ(VgWin32DCDrawContext_GetDC(dc, &hdc), kVgSuccess);
    EXPECT_EQ(hdc, GetDC(second));
}

TEST_F(Win32DCTest, ValidationFailuresNameTheRoutine) {
    // Style 0 leaves out CS_OWNDC. This DC is not the window's own, so unlike the others it is
    // kept in a variable and released.
    HWND shared = NewWindow(8, 8, ZpPixelFormat_RGB32, 0);
    HDC sharedDC = GetDC(shared);
    TVgObject dc = NewContext(sharedDC);
    EXPECT_FALSE(ZiDrawContext_Start(dc, StandInView()));
    EXPECT_TRUE(Posted(log->errors, kVgErrorWin32System,
                       "iWin32DCDrawContext_Validate: DC is not private; window class must be CS_OWNDC"));
    ReleaseDC(shared, sharedDC);

    // The log is emptied between cases so that a message posted by an earlier one cannot satisfy a
    // later check.
    log->Clear();
    TVgObject none = NewContext(nullptr);
    EXPECT_FALSE(ZiDrawContext_Start(none, StandInView()));
    EXPECT_TRUE(Posted(log->errors, kVgErrorWin32System, "iWin32DCDrawContext_Validate: hdc is NULL"));

    log->Clear();
    // A width of 0 still gives a private, non-null DC, so validation passes its first checks and
    // fails only when it creates the back buffer.
    HWND empty = NewWindow(0, 5, ZpPixelFormat_RGB32);
    TVgObject flat = NewContext(GetDC(empty));
    EXPECT_FALSE(ZiDrawContext_Start(flat, StandInView()));
    EXPECT_TRUE(Posted(log->errors, kVgErrorWin32System,
                       "iWin32DCDrawContext_AllocateBackBufferBits: Attempt create back buffer failed - "
                       "CreateDIBSection."));
    TVgXDrawRegionDescriptor *descriptor;
    void *pixels;
    TVgXDrawRegion region = ZiDrawContext_GetDrawRegion(flat);
    // The region exists even though validation failed, so a caller must go by the result of
    // starting it, not by the handle.
    ASSERT_NE(region, nullptr);
    EXPECT_FALSE(ZiDrawRegion_Start(region, 0, &descriptor, &pixels)) << "no image without a back buffer";

    log->Clear();
    // Here a null DC is refused at once as a bad parameter, whereas one given at creation is
    // reported only when the frame starts.
    EXPECT_EQ(VgWin32DCDrawContext_SetDC(flat, nullptr), kVgFailure);
    EXPECT_TRUE(Posted(log->errors, kVgErrorParameterNULL, "hdc"));
}

}  // namespace
