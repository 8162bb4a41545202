/*
 * BitBlt: pixel format conversions checked against pixman as an
 * independent packer, copies into window framebuffers, clipping at the
 * edges of both devices, and copies within one bitmap.
 */
#include "PlatformTestSupport.h"

#include <gtest/gtest.h>
#include <pixman.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Ties one section layout, as handed to MakeSectionInfo, to the pixman format that must read the
// same bytes. The masks are passed in the order red, green, blue and stay zero for the BI_RGB
// entries.
struct Layout {
    const char *name;
    WORD bitCount;
    DWORD compression;
    DWORD masks[3];
    pixman_format_code_t pixman;
    uint32_t used; /* the bits that hold colour */
};

// WritesIntoAWindowInItsDeviceFormat picks entries by index (0, 2, 3 and 5), so a new layout
// belongs at the end. x1r5g5b5 appears twice on purpose: once as plain BI_RGB and once through
// explicit masks, with the same pixels expected from both.
const Layout kLayouts[] = {
    {"x8r8g8b8", 32, BI_RGB, {0, 0, 0}, PIXMAN_x8r8g8b8, 0xFFFFFF},
    {"x8b8g8r8", 32, BI_BITFIELDS, {0xFF, 0xFF00, 0xFF0000}, PIXMAN_x8b8g8r8, 0xFFFFFF},
    {"r8g8b8", 24, BI_RGB, {0, 0, 0}, PIXMAN_r8g8b8, 0xFFFFFF},
    {"x1r5g5b5", 16, BI_RGB, {0, 0, 0}, PIXMAN_x1r5g5b5, 0x7FFF},
    {"x1r5g5b5 fields", 16, BI_BITFIELDS, {0x7C00, 0x03E0, 0x001F}, PIXMAN_x1r5g5b5, 0x7FFF},
    {"r5g6b5", 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, PIXMAN_r5g6b5, 0xFFFF},
    {"x4r4g4b4", 16, BI_BITFIELDS, {0x0F00, 0x00F0, 0x000F}, PIXMAN_x4r4g4b4, 0x0FFF},
};

/* What pixman makes of the source pixels in the destination format. */
std::vector<uint32_t> Pixman_Convert(const void *from, pixman_format_code_t fromFormat, int fromPitch,
                                     pixman_format_code_t toFormat, int toPitch, int width, int height) {
    // Whole DWORDs keep the buffer aligned for pixman. The division is exact for DWORD-padded
    // rows, so the extra element is spare: a pitch of 112 and 5 rows give 140 + 1.
    std::vector<uint32_t> to((size_t)toPitch * height / 4 + 1);
    // The const_cast is only there to suit pixman's signature, as the image is used purely as a
    // source.
    pixman_image_t *source = pixman_image_create_bits(fromFormat, width, height,
                                                      static_cast<uint32_t *>(const_cast<void *>(from)), fromPitch);
    pixman_image_t *target = pixman_image_create_bits(toFormat, width, height, to.data(), toPitch);
    // PIXMAN_OP_SRC replaces the target instead of blending, so the zeroes already in the buffer
    // play no part in the result.
    pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, target, 0, 0, 0, 0, 0, 0, width, height);
    // Both images were created over memory supplied by the caller, so dropping them frees the
    // wrappers and leaves the pixels valid to return.
    pixman_image_unref(source);
    pixman_image_unref(target);
    return to;
}

// A given seed yields the same bytes on each run, so a reported pixel can be reproduced.
void FillRandom(uint8_t *bits, size_t size, unsigned seed) {
    std::mt19937 random(seed);
    for (size_t i = 0; i < size; ++i) bits[i] = (uint8_t)random();
}

// Bytes per row, rounded up to a whole DWORD. For 37 pixels of 24 bits: 888 + 31 = 919 bits, 28
// DWORDs, 112 bytes.
int Pitch(int width, int bitCount) { return (width * bitCount + 31) / 32 * 4; }

/* Counts the pixels whose colour bits differ, reporting the first few. */
int CountDifferences(const void *ours, const void *theirs, int pitch, const Layout &to, int width, int height,
                     const char *what) {
    int differences = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Padding bits are masked off on both sides, so the two packers may leave different
            // values there. One pitch serves both buffers, so they must share a row size.
            uint32_t a = RawPixel(ours, pitch, to.bitCount, x, y) & to.used;
            uint32_t b = RawPixel(theirs, pitch, to.bitCount, x, y) & to.used;
            // The short circuit raises the count only for a real difference. Counting goes on
            // after the third report, so the caller still gets the full total.
            if (a != b && ++differences <= 3)
                ADD_FAILURE() << what << " at (" << x << ", " << y << "): 0x" << std::hex << a << ", pixman 0x" << b;
        }
    }
    return differences;
}

TEST(BitBlt, ConvertsBetweenSectionFormatsAsPixmanDoes) {
    Display display(ZpPixelFormat_RGB32);
    // An odd width forces row padding in the narrower formats: 111 bytes become 112 at 24 bits,
    // and 74 become 76 at 16 bits.
    const int width = 37, height = 5;
    unsigned seed = 1;
    for (const Layout &from : kLayouts) {
        for (const Layout &to : kLayouts) {
            std::string what = std::string(from.name) + " to " + to.name;
            // The negative height makes the section top-down, matching the row order pixman is
            // given through a positive stride.
            Section source(display.DC(), MakeSectionInfo(width, -height, from.bitCount, from.compression, from.masks[0],
                                                         from.masks[1], from.masks[2]));
            Section target(display.DC(), MakeSectionInfo(width, -height, to.bitCount, to.compression, to.masks[0],
                                                         to.masks[1], to.masks[2]));
            ASSERT_TRUE(source.Ok() && target.Ok()) << what;
            /* random bytes, unused bits included: a copy must not read them */
            FillRandom(source.Bits(), (size_t)Pitch(width, from.bitCount) * height, seed++);
            ASSERT_TRUE(BitBlt(target.DC(), 0, 0, width, height, source.DC(), 0, 0, SRCCOPY)) << what;
            std::vector<uint32_t> expected = Pixman_Convert(source.Bits(), from.pixman, Pitch(width, from.bitCount),
                                                            to.pixman, Pitch(width, to.bitCount), width, height);
            EXPECT_EQ(CountDifferences(target.Bits(), expected.data(), Pitch(width, to.bitCount), to, width, height,
                                       what.c_str()),
                      0)
                << what;
        }
    }
}

TEST(BitBlt, WritesIntoAWindowInItsDeviceFormat) {
    struct Case {
        TZpPixelFormat format;
        Layout layout;
    };
    // Palette8 is compared as r3g3b2, so this case expects the palette index itself to be the
    // packed colour.
    const Case cases[] = {
        {ZpPixelFormat_RGB32, kLayouts[0]},
        {ZpPixelFormat_RGB24, kLayouts[2]},
        {ZpPixelFormat_RGB16_555, kLayouts[3]},
        {ZpPixelFormat_RGB16_565, kLayouts[5]},
        {ZpPixelFormat_Palette8, {"r3g3b2", 8, BI_RGB, {0, 0, 0}, PIXMAN_r3g3b2, 0xFF}},
    };
    const int width = 23, height = 7;
    for (const Case &c : cases) {
        Display display(c.format, width, height);
        Section source(display.DC(), MakeSectionInfo(width, -height, 32));
        ASSERT_TRUE(source.Ok());
        FillRandom(source.Bits(), (size_t)width * 4 * height, c.format);
        ASSERT_TRUE(BitBlt(display.DC(), 0, 0, width, height, source.DC(), 0, 0, SRCCOPY));
        TZpPixels frame = display.Pixels();
        ASSERT_EQ(frame.bitCount, c.layout.bitCount) << c.layout.name;
        // The frame's pitch is used below for both buffers, so it has to be settled before any
        // pixel is compared.
        ASSERT_EQ(frame.pitch, Pitch(width, c.layout.bitCount)) << c.layout.name << ": rows padded to DWORDs";
        std::vector<uint32_t> expected =
            Pixman_Convert(source.Bits(), PIXMAN_x8r8g8b8, width * 4, c.layout.pixman, frame.pitch, width, height);
        EXPECT_EQ(CountDifferences(frame.bits, expected.data(), frame.pitch, c.layout, width, height, c.layout.name), 0)
            << c.layout.name;
        /* and back out of the window into a section */
        Section back(display.DC(), MakeSectionInfo(width, -height, 32));
        ASSERT_TRUE(BitBlt(back.DC(), 0, 0, width, height, display.DC(), 0, 0, SRCCOPY));
        // The expectation starts from the window's own pixels, not from the original source,
        // because the narrower formats have already dropped low bits that cannot come back.
        std::vector<uint32_t> widened =
            Pixman_Convert(frame.bits, c.layout.pixman, frame.pitch, PIXMAN_x8r8g8b8, width * 4, width, height);
        EXPECT_EQ(CountDifferences(back.Bits(), widened.data(), width * 4, kLayouts[0], width, height, c.layout.name),
                  0)
            << c.layout.name << " read back";
    }
}

TEST(BitBlt, ClipsToBothDevices) {
    Display display(ZpPixelFormat_RGB32);
    const int sw = 6, sh = 5, dw = 8, dh = 7;
    struct Case {
        int x, y, width, height, sourceX, sourceY;
    };
    const Case cases[] = {
        {1, 1, 4, 3, 1, 1}, /* inside both */
        {-2, -1, 5, 4, 0, 0}, /* starts left of and above the destination */
        {5, 4, 6, 6, 0, 0}, /* runs past the destination's right and bottom */
        {0, 0, 6, 5, -3, -2}, /* starts outside the source */
        {2, 1, 100, 100, 3, 2}, /* runs past the source */
        {0, 0, 0, 3, 0, 0}, /* empty */
        {0, 0, -3, 3, 0, 0}, /* negative size: nothing */
        {9, 0, 2, 2, 0, 0}, /* wholly outside */
    };
    for (const Case &c : cases) {
        Section source(display.DC(), MakeSectionInfo(sw, -sh, 32));
        Section target(display.DC(), MakeSectionInfo(dw, -dh, 32));
        ASSERT_TRUE(source.Ok() && target.Ok());
        // Each source pixel gets a distinct value that names its place: (3, 2) holds 0x020004. The
        // largest is 0x040006, so none can be mistaken for the 0xEE0000 background.
        for (int y = 0; y < sh; ++y)
            for (int x = 0; x < sw; ++x) SetRawPixel(source.Bits(), sw * 4, 32, x, y, 0x010000u * y + x + 1);
        for (int y = 0; y < dh; ++y)
            for (int x = 0; x < dw; ++x) SetRawPixel(target.Bits(), dw * 4, 32, x, y, 0xEE0000u);
        // Success is expected even when clipping leaves nothing to copy, as in the empty, negative
        // and wholly outside cases.
        EXPECT_TRUE(BitBlt(target.DC(), c.x, c.y, c.width, c.height, source.DC(), c.sourceX, c.sourceY, SRCCOPY));
        for (int y = 0; y < dh; ++y) {
            for (int x = 0; x < dw; ++x) {
                // Maps a destination pixel back to its source. With the copy to (-2, -1) from (0,
                // 0), destination (0, 0) comes from source (2, 1) and must hold 0x010003.
                int fx = x - c.x + c.sourceX, fy = y - c.y + c.sourceY;
                // A negative width needs no special case: x >= 0 and x < -3 cannot both hold, so
                // the background is expected throughout.
                bool copied = x >= c.x && x < c.x + c.width && y >= c.y && y < c.y + c.height && fx >= 0 && fx < sw &&
                              fy >= 0 && fy < sh;
                uint32_t expected = copied ? 0x010000u * fy + fx + 1 : 0xEE0000u;
                EXPECT_EQ(RawPixel(target.Bits(), dw * 4, 32, x, y), expected)
                    << "copy to (" << c.x << ", " << c.y << ") of " << c.width << " x " << c.height << " from ("
                    << c.sourceX << ", " << c.sourceY << "): pixel (" << x << ", " << y << ")";
            }
        }
    }
}

TEST(BitBlt, CopiesWithinOneBitmapWhereTheBlocksOverlap) {
    Display display(ZpPixelFormat_RGB32);
    const int w = 9, h = 8;
    struct Case {
        int x, y, sourceX, sourceY;
    };
    // The moves go down and right, up and left, right by one and left by one. A copy that walks in
    // one fixed direction would overwrite source pixels before reading them in some of these.
    for (const Case &c : {Case{3, 2, 1, 1}, Case{1, 1, 3, 2}, Case{2, 1, 1, 1}, Case{1, 1, 2, 1}}) {
        Section section(display.DC(), MakeSectionInfo(w, h, 24));
        ASSERT_TRUE(section.Ok());
        const int pitch = Pitch(w, 24);
        FillRandom(section.Bits(), (size_t)pitch * h, 7);
        // The copy changes its own source, so the expected pixels must come from a snapshot taken
        // beforehand.
        std::vector<uint8_t> before(section.Bits(), section.Bits() + pitch * h);
        ASSERT_TRUE(BitBlt(section.DC(), c.x, c.y, 5, 5, section.DC(), c.sourceX, c.sourceY, SRCCOPY));
        int wrong = 0;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x) {
                /* a bottom-up section: pixel row y is stored in row h - 1 - y */
                uint32_t raw = RawPixel(before.data(), pitch, 24, c.sourceX + x, h - 1 - (c.sourceY + y));
                // Swaps the outer bytes, since the section stores red highest and a COLORREF
                // stores it lowest: 0x112233 becomes 0x332211.
                COLORREF expected = (raw >> 16) | (raw & 0xFF00) | ((raw & 0xFF) << 16);
                // GetPixel takes y counted from the top whatever the storage order, so only the
                // snapshot lookup needs the row flip.
                if (GetPixel(section.DC(), c.x + x, c.y + y) != expected) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << "copy from (" << c.sourceX << ", " << c.sourceY << ") to (" << c.x << ", " << c.y << ")";
    }
}

TEST(BitBlt, RefusesOtherRasterOperations) {
    Display display(ZpPixelFormat_RGB32);
    Section section(display.DC(), MakeSectionInfo(4, 4, 32));
    // Clears any earlier error, so the code checked below must have been set after this point.
    SetLastError(0);
    EXPECT_FALSE(BitBlt(display.DC(), 0, 0, 4, 4, section.DC(), 0, 0, 0x00EE0086 /* SRCPAINT */));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

}  // namespace
