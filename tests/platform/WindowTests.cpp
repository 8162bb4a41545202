/*
 * Windows: own and common device contexts, class style, client rectangle
 * and framebuffer across a resize, device depths, and calls on what is not
 * a window.
 */
#include "PlatformTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Creates windows directly with a class style, a size and a pixel format, then checks the device
// contexts and framebuffers behind them. The first two tests contrast a DC owned by its window,
// which survives release, with common ones that end on release; both kinds end when the window is
// destroyed. The others cover resizing, the depth reported for each format, and the failure
// results for bad handles and arguments.
TEST(Window, OwnDCIsTheSameOnEveryCallAndOutlivesRelease) {
    // The extra bits 0x3 let the class style check below show that the whole style is kept, not
    // CS_OWNDC alone.
    HWND window = ZpWindow_Create(CS_OWNDC | 0x3, 30, 20, ZpPixelFormat_RGB32);
    ASSERT_NE(window, nullptr);
    HDC first = GetDC(window);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetDC(window), first) << "a CS_OWNDC window has one DC";
    EXPECT_EQ(ReleaseDC(window, first), 1);
    EXPECT_EQ(WindowFromDC(first), window) << "releasing the own DC leaves it alive";
    EXPECT_EQ(GetClassLongA(window, GCL_STYLE), (DWORD)(CS_OWNDC | 0x3));
    EXPECT_TRUE(ZpWindow_Destroy(window));
    EXPECT_EQ(WindowFromDC(first), nullptr) << "the own DC ends with its window";
}

// Follows two common DCs of one window: a is released, while b is left for the window's
// destruction to end.
TEST(Window, CommonDCIsNewOnEveryCallAndEndsOnRelease) {
    HWND window = ZpWindow_Create(0, 30, 20, ZpPixelFormat_RGB32);
    HWND other = ZpWindow_Create(0, 30, 20, ZpPixelFormat_RGB32);
    HDC a = GetDC(window), b = GetDC(window);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(GetClassLongA(window, GCL_STYLE) & CS_OWNDC, 0u);
    EXPECT_EQ(WindowFromDC(a), window);
    // The refused release must leave the DC alive, since the right window can still release it on
    // the next line.
    EXPECT_EQ(ReleaseDC(other, a), 0) << "a DC is released only by its own window";
    EXPECT_EQ(ReleaseDC(window, a), 1);
    EXPECT_EQ(WindowFromDC(a), nullptr) << "a released common DC is gone";
    EXPECT_EQ(ReleaseDC(window, a), 0) << "and cannot be released twice";
    EXPECT_EQ(WindowFromDC(b), window) << "the other DC is still alive";
    ZpWindow_Destroy(window);
    EXPECT_EQ(WindowFromDC(b), nullptr) << "destroying the window ends its DCs";
    ZpWindow_Destroy(other);
}

TEST(Window, ClientAreaAndFramebufferFollowAResize) {
    HWND window = ZpWindow_Create(CS_OWNDC, 300, 200, ZpPixelFormat_RGB24);
    HDC hdc = GetDC(window);
    // Starts at 1 everywhere, so the zeros for left and top prove that they were written.
    RECT rect{1, 1, 1, 1};
    ASSERT_TRUE(GetClientRect(window, &rect));
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 300);
    EXPECT_EQ(rect.bottom, 200);
    ASSERT_EQ(SetPixel(hdc, 10, 10, 0x00123456), 0x00123456u);

    ASSERT_TRUE(ZpWindow_Resize(window, 400, 300));
    ASSERT_TRUE(GetClientRect(window, &rect));
    EXPECT_EQ(rect.right, 400);
    EXPECT_EQ(rect.bottom, 300);
    TZpPixels frame{};
    ASSERT_TRUE(ZpWindow_GetPixels(window, &frame));
    EXPECT_EQ(frame.width, 400);
    EXPECT_EQ(frame.height, 300);
    // 400 pixels of 3 bytes make 1200, already a multiple of 4, so the row has no padding.
    EXPECT_EQ(frame.pitch, 1200);
    EXPECT_EQ(frame.bitCount, 24u);
    EXPECT_EQ(GetPixel(hdc, 10, 10), 0u) << "the new framebuffer starts black";
    // The last pixel of the new size, well outside the old 300 x 200. The DC was obtained before
    // the resize and is not fetched again.
    EXPECT_EQ(SetPixel(hdc, 399, 299, 0x00ABCDEF), 0x00ABCDEFu) << "the DC draws into the new framebuffer";
    // 0x00ABCDEF has red EF, green CD and blue AB. The bytes AB, CD, EF in memory read back as
    // 0xEFCDAB with the first byte lowest.
    EXPECT_EQ(RawPixel(frame.bits, frame.pitch, 24, 399, 299), 0xEFCDABu) << "stored B, G, R";

    // A size of 0 x 0 is accepted and leaves no pixel to read, whereas a negative width is
    // refused.
    ASSERT_TRUE(ZpWindow_Resize(window, 0, 0));
    ASSERT_TRUE(GetClientRect(window, &rect));
    EXPECT_EQ(rect.right, 0);
    EXPECT_TRUE(BitBlt(hdc, 0, 0, 10, 10, hdc, 0, 0, SRCCOPY)) << "copying into an empty client area does nothing";
    EXPECT_EQ(GetPixel(hdc, 0, 0), CLR_INVALID);
    EXPECT_FALSE(ZpWindow_Resize(window, -1, 5));
    ZpWindow_Destroy(window);
}

TEST(Window, DeviceCapsTellTheDeviceDepth) {
    struct Case {
        TZpPixelFormat format;
        int bits;
    };
    // Both 16-bit layouts report 16, so the depth alone does not tell 555 from 565.
    const Case cases[] = {{ZpPixelFormat_RGB32, 32},
                          {ZpPixelFormat_RGB24, 24},
                          {ZpPixelFormat_RGB16_555, 16},
                          {ZpPixelFormat_RGB16_565, 16},
                          {ZpPixelFormat_Palette8, 8}};
    for (const Case &c : cases) {
        Display display(c.format);
        EXPECT_EQ(GetDeviceCaps(display.DC(), BITSPIXEL), c.bits) << "format " << c.format;
        EXPECT_EQ(GetDeviceCaps(display.DC(), PLANES), 1) << "format " << c.format;
        EXPECT_EQ(display.Pixels().bitCount, (DWORD)c.bits) << "format " << c.format;
    }
}

TEST(Window, CallsOnWhatIsNotAWindowFail) {
    HWND gone = ZpWindow_Create(CS_OWNDC, 4, 4, ZpPixelFormat_RGB32);
    ASSERT_TRUE(ZpWindow_Destroy(gone));
    int local = 0;
    // Three kinds of bad handle: a window already destroyed, an address that never was a window,
    // and null.
    for (HWND window : {gone, reinterpret_cast<HWND>(&local), static_cast<HWND>(nullptr)}) {
        RECT rect{};
        TZpPixels frame{};
        // Cleared each round, so an error left by an earlier call cannot satisfy the check after
        // GetDC.
        SetLastError(0);
        EXPECT_EQ(GetDC(window), nullptr);
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE);
        EXPECT_FALSE(GetClientRect(window, &rect));
        EXPECT_EQ(GetClassLongA(window, GCL_STYLE), 0u);
        EXPECT_FALSE(ZpWindow_Resize(window, 2, 2));
        EXPECT_FALSE(ZpWindow_GetPixels(window, &frame));
        EXPECT_FALSE(ZpWindow_Destroy(window));
    }
    HWND window = ZpWindow_Create(0, 4, 4, ZpPixelFormat_RGB32);
    SetLastError(0);
    // The window is live here, so the error concerns the index rather than the handle.
    EXPECT_EQ(GetClassLongA(window, -12), 0u);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_INDEX);
    EXPECT_FALSE(GetClientRect(window, nullptr));
    EXPECT_EQ(WindowFromDC(nullptr), nullptr);
    ZpWindow_Destroy(window);
    EXPECT_EQ(ZpWindow_Create(0, 4, 4, 99), nullptr) << "an unknown device format";
    EXPECT_EQ(ZpWindow_Create(0, -4, 4, ZpPixelFormat_RGB32), nullptr) << "a negative size";
}

}  // namespace
