/*
 * Clip regions obeyed by BitBlt, the palette of 8-bit surfaces with its
 * reference counts, injected failures of the calls that make DCs and
 * bitmaps, and the 16-bit device that is neither 5-5-5 nor 5-6-5.
 */
#include "PlatformTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Tests the drawing layer by reading raw pixels, object counts and reference counts rather than
// trusting return values alone. Displays and sections are built by helpers of the test support,
// and each test makes its own. Failures are injected by naming a call, how many calls to let pass
// and how many to fail, after which the call works again. Counts taken before and after, or
// expected to be zero, show that failed calls and deleted objects leave nothing behind.
TEST(ClipRegion, BitBltWritesOnlyInsideTheDestinationsRegion) {
    Display display(ZpPixelFormat_RGB32, 16, 8);
    // The negative height puts the top row first in memory. A row is 16 pixels of 4 bytes, the
    // pitch of 64 used in the fill below.
    Section source(display.DC(), MakeSectionInfo(16, -8, 32));
    ASSERT_TRUE(source.Ok());
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) SetRawPixel(source.Bits(), 64, 32, x, y, 0xFFFFFF);
    HRGN region = CreateRectRgn(3, 2, 9, 5);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(SelectClipRgn(display.DC(), region), SIMPLEREGION);
    EXPECT_TRUE(DeleteObject(region)) << "the DC keeps its own copy";
    ASSERT_TRUE(BitBlt(display.DC(), 0, 0, 16, 8, source.DC(), 0, 0, SRCCOPY));
    TZpPixels frame = display.Pixels();
    int inside = 0, outside = 0;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            bool written = RawPixel(frame.bits, frame.pitch, 32, x, y) != 0;
            // Right and bottom are exclusive: 6 columns by 3 rows make the 18 pixels expected
            // inside. A pixel counts as written when it is not zero, since the source is white
            // throughout.
            bool in = x >= 3 && x < 9 && y >= 2 && y < 5;
            (in ? inside : outside) += written;
        }
    }
    EXPECT_EQ(inside, 18) << "every pixel of the region";
    EXPECT_EQ(outside, 0) << "nothing outside it";

    EXPECT_EQ(SelectClipRgn(display.DC(), nullptr), SIMPLEREGION) << "the clip removed";
    ASSERT_TRUE(BitBlt(display.DC(), 0, 0, 16, 8, source.DC(), 0, 0, SRCCOPY));
    EXPECT_NE(RawPixel(frame.bits, frame.pitch, 32, 0, 0), 0u);
    EXPECT_EQ(SelectClipRgn(display.DC(), region), ERROR) << "a deleted region";
    // Starts at a value that cannot be right, so the zero must come from the call. It also shows
    // that the DC's copy went when the clip was removed.
    DWORD regions = 9;
    ZpGdi_CountObjects(nullptr, nullptr, &regions);
    EXPECT_EQ(regions, 0u);
}

TEST(GdiFailures, InjectedCallsFailAndLeaveNothingBehind) {
    Display display(ZpPixelFormat_RGB16_565);
    SectionInfo info = MakeSectionInfo(4, -4, 16);
    DWORD dcs = 0, bitmaps = 0, dcsBefore = 0, bitmapsBefore = 0;
    ZpGdi_CountObjects(&dcsBefore, &bitmapsBefore, nullptr);
    // One call passes and the next one fails, which is why the first and third DCs exist and the
    // second does not.
    ASSERT_TRUE(ZpGdi_InjectFailure(ZpGdiCall_CreateCompatibleDC, 1, 1));
    HDC first = CreateCompatibleDC(display.DC());
    EXPECT_NE(first, nullptr) << "the skipped call";
    EXPECT_EQ(CreateCompatibleDC(display.DC()), nullptr) << "the failing call";
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_ENOUGH_MEMORY);
    HDC third = CreateCompatibleDC(display.DC());
    EXPECT_NE(third, nullptr) << "after the failing call";
    DeleteDC(first);
    DeleteDC(third);

    ASSERT_TRUE(ZpGdi_InjectFailure(ZpGdiCall_CreateDIBSection, 0, ZpGdiFailForever));
    // Starts as a non-null pointer so that the null found after the loop proves that the failing
    // calls cleared it.
    void *bits = &info;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(CreateDIBSection(display.DC(), info.Info(), 0, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
    // A count of 0 failures cancels the endless one set above; without it every later
    // CreateDIBSection would fail.
    ASSERT_TRUE(ZpGdi_InjectFailure(ZpGdiCall_CreateDIBSection, 0, 0));
    HBITMAP section = CreateDIBSection(display.DC(), info.Info(), 0, &bits, nullptr, 0);
    EXPECT_NE(section, nullptr) << "taken away";
    DeleteObject(section);

    ASSERT_TRUE(ZpGdi_InjectFailure(ZpGdiCall_CreateDIBitmap, 0, 1));
    EXPECT_EQ(CreateDIBitmap(display.DC(), &info.header, 0, nullptr, nullptr, 0), nullptr);
    HBITMAP device = CreateDIBitmap(display.DC(), &info.header, 0, nullptr, nullptr, 0);
    EXPECT_NE(device, nullptr);
    DeleteObject(device);
    ZpGdi_CountObjects(&dcs, &bitmaps, nullptr);
    EXPECT_EQ(dcs, dcsBefore);
    EXPECT_EQ(bitmaps, bitmapsBefore);
}

TEST(SurfacePalette, IsHandedOutCountedAndReadLikeThePaletteDevice) {
    DDPIXELFORMAT format{};
    format.dwSize = sizeof format;
    format.dwFlags = DDPF_RGB | DDPF_PALETTEINDEXED8;
    format.dwRGBBitCount = 8;
    LPDIRECTDRAWSURFACE surface = ZpDirectDrawSurface_Create(4, 4, &format, 0);
    ASSERT_NE(surface, nullptr);
    // This counts the references handed out to callers and leaves out the surface's own: it reads
    // 0 after the last Release below, although that call answers 1.
    EXPECT_EQ(ZpDirectDrawSurface_PaletteRefs(surface), 0);
    LPDIRECTDRAWPALETTE palette = nullptr;
    ASSERT_EQ(surface->lpVtbl->GetPalette(surface, &palette), DD_OK);
    EXPECT_EQ(ZpDirectDrawSurface_PaletteRefs(surface), 1);
    PALETTEENTRY entries[256];
    ASSERT_EQ(palette->lpVtbl->GetEntries(palette, 0, 0, 256, entries), DD_OK);
    /* index bits r3 g3 b2, each widened by repeating its bits */
    Display device(ZpPixelFormat_Palette8);
    // Index 0x25 is 001 001 01 in bits: red and green 001 widen to 00100100, 0x24, and blue 01 to
    // 01010101, 0x55.
    for (int i : {0, 0x25, 0xE0, 0x1C, 0x03, 0xFF}) {
        TZpPixels frame = device.Pixels();
        SetRawPixel(frame.bits, frame.pitch, 8, 0, 0, (uint32_t)i);
        COLORREF color = GetPixel(device.DC(), 0, 0);
        // A COLORREF holds red in its lowest byte, then green, then blue.
        EXPECT_EQ(entries[i].peRed, (BYTE)color) << "entry " << i;
        EXPECT_EQ(entries[i].peGreen, (BYTE)(color >> 8)) << "entry " << i;
        EXPECT_EQ(entries[i].peBlue, (BYTE)(color >> 16)) << "entry " << i;
    }
    // The failure is set for one call, with none passed first. The palette stays valid after it
    // and still has to be released.
    ZpDirectDrawSurface_InjectFailure(surface, ZpSurfaceMethod_GetEntries, DDERR_GENERIC, 0, 1);
    EXPECT_EQ(palette->lpVtbl->GetEntries(palette, 0, 0, 256, entries), DDERR_GENERIC);
    EXPECT_EQ(palette->lpVtbl->Release(palette), 1u) << "the surface's own reference is left";
    EXPECT_EQ(ZpDirectDrawSurface_PaletteRefs(surface), 0);
    ZpDirectDrawSurface_InjectFailure(surface, ZpSurfaceMethod_GetPalette, DDERR_GENERIC, 0, 1);
    EXPECT_EQ(surface->lpVtbl->GetPalette(surface, &palette), DDERR_GENERIC);
    surface->lpVtbl->Release(surface);

    // The same structure now describes a 16-bit surface without a palette. Its count reads -1,
    // which keeps "has no palette" apart from "none handed out", 0.
    format.dwFlags = DDPF_RGB;
    format.dwRGBBitCount = 16;
    format.dwRBitMask = 0xF800;
    format.dwGBitMask = 0x07E0;
    format.dwBBitMask = 0x001F;
    surface = ZpDirectDrawSurface_Create(4, 4, &format, 0);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->lpVtbl->GetPalette(surface, &palette), DDERR_NOPALETTEATTACHED);
    EXPECT_EQ(palette, nullptr);
    EXPECT_EQ(ZpDirectDrawSurface_PaletteRefs(surface), -1);
    surface->lpVtbl->Release(surface);
}

TEST(SixteenBitDevice, FourFourFourKeepsTheTopFourBits) {
    Display display(ZpPixelFormat_RGB16_444);
    EXPECT_EQ(GetDeviceCaps(display.DC(), BITSPIXEL), 16);
    // The colour is red 0x10, green 0x80, blue 0xFF. Their top four bits 1, 8 and F are stored as
    // 0x018F, red highest, and reading back doubles each digit: 0x11, 0x88, 0xFF.
    EXPECT_EQ(SetPixel(display.DC(), 0, 0, 0x00FF8010), 0x00FF8811u);
    TZpPixels frame = display.Pixels();
    EXPECT_EQ(RawPixel(frame.bits, frame.pitch, 16, 0, 0), 0x018Fu);
}

}  // namespace
