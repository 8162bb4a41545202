/*
 * Device contexts and bitmaps: DIB section addressing and layout, single
 * pixels on 16-bit devices, device-dependent bitmaps and the 16-bit probe
 * read through them, bitmap selection, and handles that are not live.
 */
#include "PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Draws through the DC and reads the section's memory directly, which shows in which stored row
// and byte order a pixel lands for both orientations.
TEST(DibSection, RowsRunBottomUpForAPositiveHeightAndTopDownForANegativeOne) {
    Display display(ZpPixelFormat_RGB32);
    struct Case {
        LONG height;
        bool bottomUp;
    };
    for (const Case &c : {Case{4, true}, Case{-4, false}}) {
        Section section(display.DC(), MakeSectionInfo(5, c.height, 24));
        ASSERT_TRUE(section.Ok()) << "height " << c.height;
        const ptrdiff_t stride = 16; /* 5 x 3 bytes padded to a DWORD */
        for (int y = 0; y < 4; ++y) {
            // A COLORREF has red in its low byte, while a 24-bit pixel is stored blue first. For y
            // = 3 the colour 0x00102033 is read back from memory as 0x332010. Adding y makes the
            // rows differ, so a pixel in the wrong row is noticed.
            COLORREF color = 0x00102030u + (COLORREF)y;
            ASSERT_EQ(SetPixel(section.DC(), 2, y, color), color);
            // With a positive height row 0 is stored last, in row 3; with a negative one it is
            // stored first.
            int storedRow = c.bottomUp ? 3 - y : y;
            EXPECT_EQ(RawPixel(section.Bits(), stride, 24, 2, storedRow), 0x302010u + ((uint32_t)y << 16))
                << "height " << c.height << ": pixel row " << y << " is stored in row " << storedRow;
        }
        DIBSECTION ds{};
        ASSERT_EQ(GetObjectA(section.Bitmap(), sizeof ds, &ds), (int)sizeof ds);
        EXPECT_EQ(ds.dsBm.bmBits, section.Bits()) << "bmBits is the first stored byte";
        EXPECT_EQ(ds.dsBm.bmHeight, 4) << "bmHeight is the number of rows";
        EXPECT_EQ(ds.dsBmih.biHeight, c.height) << "the header keeps the orientation";
        EXPECT_EQ(ds.dsBmih.biSizeImage, 64u) << "4 rows of 16 bytes";
    }
}

TEST(DibSection, ReportsItsRowBytesAndMasks) {
    Display display(ZpPixelFormat_RGB32);
    struct Case {
        LONG width;
        WORD bitCount;
        DWORD compression;
        DWORD masks[3];
        LONG rowBytes;
    };
    // Rows are padded to 4 bytes: 10 pixels of 24 bits take 30 bytes and become 32, one pixel
    // takes 3 and becomes 4, 3 pixels of 16 bits take 6 and become 8. Five 32-bit pixels fill 20
    // and need no padding. The last case puts red in the low byte, the reverse of the usual order.
    const Case cases[] = {
        {10, 24, BI_RGB, {0, 0, 0}, 32},
        {1, 24, BI_RGB, {0, 0, 0}, 4},
        {3, 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, 8},
        {3, 16, BI_RGB, {0, 0, 0}, 8},
        {5, 32, BI_RGB, {0, 0, 0}, 20},
        {5, 32, BI_BITFIELDS, {0xFF, 0xFF00, 0xFF0000}, 20},
    };
    for (const Case &c : cases) {
        Section section(display.DC(),
                        MakeSectionInfo(c.width, -2, c.bitCount, c.compression, c.masks[0], c.masks[1], c.masks[2]));
        ASSERT_TRUE(section.Ok()) << c.bitCount << " bits, width " << c.width;
        DIBSECTION ds{};
        ASSERT_EQ(GetObjectA(section.Bitmap(), sizeof ds, &ds), (int)sizeof ds);
        EXPECT_EQ(ds.dsBm.bmWidthBytes, c.rowBytes) << c.bitCount << " bits, width " << c.width;
        EXPECT_EQ(ds.dsBm.bmBitsPixel, c.bitCount);
        EXPECT_EQ(ds.dsBm.bmPlanes, 1);
        // A BI_RGB section reports three zero masks, not the layout its bit count implies.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(ds.dsBitfields[i], c.masks[i]) << "mask " << i;
        // The buffer size chooses the structure that is filled in, and with no buffer the size of
        // the larger one is answered.
        BITMAP bm{};
        EXPECT_EQ(GetObjectA(section.Bitmap(), sizeof bm, &bm), (int)sizeof bm)
            << "a BITMAP-sized buffer gets a BITMAP";
        EXPECT_EQ(GetObjectA(section.Bitmap(), 0, nullptr), (int)sizeof(DIBSECTION)) << "size asked for a section";
    }
}

TEST(DibSection, RefusesHeadersItCannotHold) {
    Display display(ZpPixelFormat_RGB32);
    struct Case {
        const char *what;
        SectionInfo info;
    };
    // Both headers start out valid and have one field spoiled, so nothing else can be the cause of
    // the refusal.
    SectionInfo planes = MakeSectionInfo(4, 4, 32);
    planes.header.biPlanes = 2;
    SectionInfo shortHeader = MakeSectionInfo(4, 4, 32);
    shortHeader.header.biSize = 12;
    // The mask cases break one rule each. 0xF800 and 0x0FE0 share bit 11; 0xF400 lacks bit 11
    // between bits 12 and 10; 0x1F0000 lies wholly above the 16 bits of the pixel.
    const Case cases[] = {
        {"8 bits", MakeSectionInfo(4, 4, 8)},
        {"zero width", MakeSectionInfo(0, 4, 32)},
        {"zero height", MakeSectionInfo(4, 0, 32)},
        {"bit fields of 24 bits", MakeSectionInfo(4, 4, 24, BI_BITFIELDS, 0xFF0000, 0xFF00, 0xFF)},
        {"overlapping masks", MakeSectionInfo(4, 4, 16, BI_BITFIELDS, 0xF800, 0x0FE0, 0x001F)},
        {"a mask with a gap", MakeSectionInfo(4, 4, 16, BI_BITFIELDS, 0xF400, 0x03E0, 0x001F)},
        {"a zero mask", MakeSectionInfo(4, 4, 16, BI_BITFIELDS, 0xF800, 0x07E0, 0)},
        {"a mask outside the pixel", MakeSectionInfo(4, 4, 16, BI_BITFIELDS, 0x1F0000, 0x07E0, 0x001F)},
        {"an unknown compression", MakeSectionInfo(4, 4, 32, 1)},
        {"two planes", planes},
        {"a short header", shortHeader},
    };
    for (const Case &c : cases) {
        // Starts as a non-null pointer, so finding null afterwards proves that the failing call
        // wrote it.
        void *bits = reinterpret_cast<void *>(1);
        SetLastError(0);
        EXPECT_EQ(CreateDIBSection(display.DC(), c.info.Info(), DIB_RGB_COLORS, &bits, nullptr, 0), nullptr) << c.what;
        EXPECT_EQ(bits, nullptr) << c.what << ": no pixels handed out";
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER) << c.what;
    }
    // From here the header is valid or missing altogether, and the refusals concern the other
    // arguments: the colour use and the file mapping handle.
    SectionInfo good = MakeSectionInfo(4, 4, 32);
    void *bits = nullptr;
    EXPECT_EQ(CreateDIBSection(display.DC(), nullptr, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr) << "no header";
    EXPECT_EQ(CreateDIBSection(display.DC(), good.Info(), 1, &bits, nullptr, 0), nullptr) << "palette colours";
    EXPECT_EQ(CreateDIBSection(display.DC(), good.Info(), DIB_RGB_COLORS, &bits, reinterpret_cast<HANDLE>(8), 0),
              nullptr)
        << "a file section";
}

/* Every pixel value a 16-bit device can hold comes back unchanged through
 * GetPixel and SetPixel, and SetPixel answers what GetPixel then reads. */
TEST(SixteenBitDevice, EveryPixelValueSurvivesGetPixelAndSetPixel) {
    // The used bits are those the format stores. 5-5-5 leaves the top bit out, so 0x8001 is
    // expected back as 0x0001, while 5-6-5 returns all 16 bits.
    struct Case {
        TZpPixelFormat format;
        uint32_t used;
    };
    for (const Case &c : {Case{ZpPixelFormat_RGB16_555, 0x7FFF}, Case{ZpPixelFormat_RGB16_565, 0xFFFF}}) {
        Display display(c.format, 256, 256);
        TZpPixels frame = display.Pixels();
        ASSERT_EQ(frame.bitCount, 16u);
        // A 256 x 256 frame has exactly one pixel for each 16-bit value: the low byte is x and the
        // high byte is y, so 0x1234 sits at x = 0x34, y = 0x12. The values are put in raw, without
        // SetPixel.
        for (uint32_t value = 0; value < 0x10000; ++value)
            SetRawPixel(frame.bits, frame.pitch, 16, value & 0xFF, value >> 8, value);
        int failures = 0;
        // Stops after five failures, since a wrong conversion could otherwise report thousands of
        // pixels.
        for (uint32_t value = 0; value < 0x10000 && failures < 5; ++value) {
            int x = value & 0xFF, y = value >> 8;
            COLORREF color = GetPixel(display.DC(), x, y);
            // The pixel is cleared first; otherwise a SetPixel that stored nothing would find the
            // right value still in place.
            SetRawPixel(frame.bits, frame.pitch, 16, x, y, 0);
            // The colour came from the device, so it has to be one the device can hold exactly,
            // and SetPixel must answer it unchanged.
            bool same = SetPixel(display.DC(), x, y, color) == color &&
                        RawPixel(frame.bits, frame.pitch, 16, x, y) == (value & c.used);
            if (!same) {
                ++failures;
                ADD_FAILURE() << "format " << c.format << ": pixel 0x" << std::hex << value << " read as 0x" << color
                              << " is written back as 0x" << RawPixel(frame.bits, frame.pitch, 16, x, y);
            }
        }
    }
}

TEST(SixteenBitDevice, KeepsTheTopBitsOfEachChannel) {
    struct Case {
        TZpPixelFormat format;
        COLORREF color, kept;
        uint32_t pixel;
    };
    // Channels are cut to their top bits and widened again by repeating those bits below. 0x80 in
    // five bits is 16, which comes back as 128 + 4 = 0x84; in six bits it is 32, which comes back
    // as 128 + 2 = 0x82. The 5-6-5 pixel is then 0x8000 + 0x0400 + 0x0010 = 0x8410. A green of
    // 0x04 is 1 in six bits, stored as 0x0020, and nothing in five.
    const Case cases[] = {
        {ZpPixelFormat_RGB16_555, 0x00040404, 0x00000000, 0x0000},
        {ZpPixelFormat_RGB16_565, 0x00000400, 0x00000400, 0x0020}, /* green keeps a sixth bit */
        {ZpPixelFormat_RGB16_555, 0x00000400, 0x00000000, 0x0000},
        {ZpPixelFormat_RGB16_565, 0x00808080, 0x00848284, 0x8410},
        {ZpPixelFormat_RGB16_555, 0x00808080, 0x00848484, 0x4210},
        {ZpPixelFormat_RGB16_555, 0x00FFFFFF, 0x00FFFFFF, 0x7FFF},
        {ZpPixelFormat_RGB16_565, 0x000000FF, 0x000000FF, 0xF800},
        {ZpPixelFormat_RGB16_565, 0x00FF0000, 0x00FF0000, 0x001F},
    };
    for (const Case &c : cases) {
        Display display(c.format, 2, 2);
        TZpPixels frame = display.Pixels();
        // The answer is the colour as stored, not the one passed in, and it has to agree with a
        // later GetPixel.
        EXPECT_EQ(SetPixel(display.DC(), 1, 1, c.color), c.kept)
            << "format " << c.format << std::hex << ", colour 0x" << c.color;
        EXPECT_EQ(GetPixel(display.DC(), 1, 1), c.kept)
            << "format " << c.format << std::hex << ", colour 0x" << c.color;
        EXPECT_EQ(RawPixel(frame.bits, frame.pitch, 16, 1, 1), c.pixel)
            << "format " << c.format << std::hex << ", colour 0x" << c.color;
    }
}

/* The 16-bit probe of a draw context: a 24-bit picture of ramps made into a
 * device-dependent bitmap and read back, then compared with what a 5-5-5
 * and a 5-6-5 device store. Answers 4 for 5-5-5 and 6 for 5-6-5. */
bool Probe_Is555(const uint16_t *w) {
    // Accepts the truncated channel value or one step more, so that a device which rounds up is
    // recognised too.
    auto near = [](uint32_t value, uint32_t expected, uint32_t step) {
        return value == expected || value == expected + step;
    };
    // The words are five rows of 256, top row first: ramps of red, green, blue and grey, then
    // columns alternating black and white. Bit 15 is masked off because 5-5-5 does not define it.
    for (uint32_t i = 0; i < 256; ++i) {
        // The five bits kept of an 8-bit level. For i = 100 this is 12, so red may be 0x3000 or
        // 0x3400.
        uint32_t g = i / 8;
        if (!near(w[i] & 0x7FFFu, g * 0x400, 0x400) || !near(w[256 + i] & 0x7FFFu, g * 0x20, 0x20) ||
            !near(w[512 + i] & 0x7FFFu, g, 1))
            return false;
        // Grey is checked channel by channel, since the three may round differently.
        for (int shift : {10, 5, 0})
            if (!near((w[768 + i] >> shift) & 31u, g, 1)) return false;
        if (i == 0) continue;
        // Odd columns have to be full white. In an even column the lowest bit of a channel may be
        // set, as 0x7BDE masks out bits 0, 5 and 10. The first column is not checked.
        uint32_t expected = (i % 2) ? 0x7FFF : 0, value = w[1024 + i];
        if ((value & 0x7FFF) != expected && (value & 0x7BDE) != expected) return false;
    }
    return true;
}

// Unlike the 5-5-5 check this one allows no rounding and compares all 16 bits. Green moves on
// every 4 levels, red and blue every 8.
bool Probe_Is565(const uint16_t *w) {
    uint32_t grey = 0;
    for (uint32_t i = 0; i < 256; ++i) {
        if (w[i] != (i / 8) * 0x800 || w[256 + i] != (i / 4) * 0x20 || w[512 + i] != i / 8) return false;
        if (w[1024 + i] != ((i % 2) ? 0xFFFF : 0)) return false;
        // Eight levels add one step of red, two of green and one of blue: 0x800 + 0x40 + 1 =
        // 0x841. The odd green step comes halfway, so i = 12 gives 0x841 + 0x20 = 0x861. The sum
        // has to grow before the comparison, because column 8 already shows the new step.
        if (i % 8 == 0 && i > 0) grey += 0x841;
        if (w[768 + i] != grey + ((i % 8) >= 4 ? 0x20 : 0)) return false;
    }
    return true;
}

// Builds the picture, has the device convert it, and matches the words read back against the two
// layouts. The answer 4 also covers a bitmap that could not be made or read and words that match
// neither layout.
int Probe_SixteenBitType(HDC hdc) {
    // Five rows of 256 pixels at 3 bytes. A row is 768 bytes, already a multiple of 4, so the
    // offsets below need no padding.
    std::vector<uint8_t> dib(3840);
    for (int i = 0; i < 256; ++i) {
        uint8_t *row[5];
        for (int r = 0; r < 5; ++r) row[r] = &dib[r * 768 + i * 3];
        for (int b = 0; b < 3; ++b) {
            // The height is positive, so stored row 0 is the bottom one: these black and white
            // columns come back as the last 256 words, and the grey ramp as the 256 before them.
            row[0][b] = (i % 2) ? 255 : 0;
            row[1][b] = (uint8_t)i;
        }
        // The bytes of a pixel run blue, green, red. Stored row 4 therefore holds the red ramp,
        // which comes back first, followed by green and blue.
        row[2][0] = row[3][1] = row[4][2] = (uint8_t)i;
    }
    SectionInfo info = MakeSectionInfo(256, 5, 24);
    info.header.biSizeImage = 3840;
    uint16_t words[1280] = {};
    LONG read = 0;
    HBITMAP bitmap = CreateDIBitmap(hdc, &info.header, CBM_INIT, dib.data(), info.Info(), DIB_RGB_COLORS);
    if (bitmap) {
        BITMAP bm{};
        GetObjectA(bitmap, sizeof bm, &bm);
        LONG size = bm.bmPlanes * bm.bmHeight * bm.bmWidthBytes;
        // The words hold 2560 bytes, which is what five rows of 16-bit pixels need. A deeper
        // device needs more, 5120 at 32 bits, and then nothing is read and the result is 4.
        if (size <= (LONG)sizeof words) read = GetBitmapBits(bitmap, size, words);
        DeleteObject(bitmap);
    }
    if (read == 2560 && Probe_Is555(words)) return 4;
    if (read == 2560 && Probe_Is565(words)) return 6;
    return 4;
}

TEST(DeviceBitmap, SixteenBitProbeTellsFiveFiveFiveFromFiveSixFive) {
    struct Case {
        TZpPixelFormat format;
        int type;
    };
    for (const Case &c : {Case{ZpPixelFormat_RGB16_555, 4}, Case{ZpPixelFormat_RGB16_565, 6}}) {
        Display display(c.format);
        EXPECT_EQ(Probe_SixteenBitType(display.DC()), c.type) << "format " << c.format;
    }
}

TEST(DeviceBitmap, TakesTheDeviceFormatWithRowsPaddedToWords) {
    Display display(ZpPixelFormat_RGB16_565);
    Display wide(ZpPixelFormat_RGB32);
    /* a 3 x 2 bottom-up 32-bit picture: top row red, green, blue */
    const uint32_t dib[6] = {0, 0, 0, 0x00FF0000, 0x0000FF00, 0x000000FF};
    // The positive height makes the first three dib values the bottom row, so the coloured ones
    // after them are the top row.
    SectionInfo info = MakeSectionInfo(3, 2, 32);
    HBITMAP bitmap = CreateDIBitmap(display.DC(), &info.header, CBM_INIT, dib, info.Info(), DIB_RGB_COLORS);
    ASSERT_NE(bitmap, nullptr);
    BITMAP bm{};
    EXPECT_EQ(GetObjectA(bitmap, sizeof(DIBSECTION), &bm), (int)sizeof bm) << "not a section: a BITMAP only";
    EXPECT_EQ(bm.bmWidth, 3);
    EXPECT_EQ(bm.bmHeight, 2);
    EXPECT_EQ(bm.bmWidthBytes, 6) << "3 pixels of 2 bytes, padded to a word";
    EXPECT_EQ(bm.bmBitsPixel, 16);
    // No pointer to the pixels is given out for a device bitmap; GetBitmapBits has to copy them.
    EXPECT_EQ(bm.bmBits, nullptr);
    uint16_t bits[6] = {};
    EXPECT_EQ(GetBitmapBits(bitmap, sizeof bits, bits), 12);
    EXPECT_EQ(bits[0], 0xF800) << "the top row comes first";
    EXPECT_EQ(bits[1], 0x07E0);
    EXPECT_EQ(bits[2], 0x001F);
    EXPECT_EQ(GetBitmapBits(bitmap, 3, bits), 3) << "copies no more than asked";

    HDC other = CreateCompatibleDC(wide.DC());
    EXPECT_EQ(SelectObject(other, bitmap), nullptr) << "a device bitmap does not fit a device of another format";
    DeleteDC(other);
    HDC memory = CreateCompatibleDC(display.DC());
    HGDIOBJ old = SelectObject(memory, bitmap);
    ASSERT_NE(old, nullptr) << "it fits its own device";
    // The stored 0xF800 is full red, which a COLORREF holds in its low byte.
    EXPECT_EQ(GetPixel(memory, 0, 0), 0x000000FFu);
    EXPECT_EQ(GetPixel(memory, 2, 1), 0u);
    // The bitmap has to leave the DC before it can be deleted, so the old one is put back first.
    SelectObject(memory, old);
    DeleteDC(memory);
    EXPECT_TRUE(DeleteObject(bitmap));
}

TEST(MemoryDC, StartsWithAMonochromeBitmapThatSelectingGivesBack) {
    Display display(ZpPixelFormat_RGB16_555);
    HDC memory = CreateCompatibleDC(display.DC());
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(GetDeviceCaps(memory, BITSPIXEL), 16) << "a memory DC has the device's depth";
    EXPECT_EQ(WindowFromDC(memory), nullptr);
    SectionInfo info = MakeSectionInfo(4, 4, 32);
    void *bits = nullptr;
    HBITMAP section = CreateDIBSection(display.DC(), info.Info(), DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(section, nullptr);
    // SelectObject hands back what was selected before, which for a new memory DC is its 1 x 1
    // stock bitmap. It is kept, as selecting it again is the way to release the section.
    HGDIOBJ stock = SelectObject(memory, section);
    ASSERT_NE(stock, nullptr);
    BITMAP bm{};
    ASSERT_EQ(GetObjectA(stock, sizeof bm, &bm), (int)sizeof bm);
    EXPECT_EQ(bm.bmWidth, 1);
    EXPECT_EQ(bm.bmHeight, 1);
    EXPECT_EQ(bm.bmBitsPixel, 1);

    HDC second = CreateCompatibleDC(display.DC());
    EXPECT_EQ(SelectObject(second, section), nullptr) << "a bitmap is in one DC at a time";
    EXPECT_FALSE(DeleteObject(section)) << "a selected bitmap is not deleted";
    EXPECT_EQ(SelectObject(memory, stock), section) << "selecting the stock bitmap back gives the section";
    // The section stays selected in the second DC on purpose: the deletion further down succeeds
    // only if DeleteDC releases it.
    EXPECT_NE(SelectObject(second, section), nullptr) << "a bitmap no longer selected can go elsewhere";
    EXPECT_TRUE(DeleteDC(second));
    EXPECT_TRUE(DeleteObject(section)) << "deleting the DC let the bitmap go";
    EXPECT_TRUE(DeleteObject(stock)) << "deleting a stock object does nothing and succeeds";
    EXPECT_TRUE(DeleteDC(memory));
}

TEST(Gdi, HandlesThatAreNotLiveFail) {
    Display display(ZpPixelFormat_RGB32);
    // Three sorts of bad handle are tried: one that was live and has been deleted, the address of
    // a local variable that was never a handle, and null.
    HDC dead = CreateCompatibleDC(display.DC());
    ASSERT_TRUE(DeleteDC(dead));
    SectionInfo info = MakeSectionInfo(2, 2, 32);
    HBITMAP gone = CreateDIBSection(display.DC(), info.Info(), DIB_RGB_COLORS, nullptr, nullptr, 0);
    ASSERT_TRUE(DeleteObject(gone));
    int local = 0;
    HDC foreign = reinterpret_cast<HDC>(&local);
    for (HDC hdc : {dead, foreign, static_cast<HDC>(nullptr)}) {
        SetLastError(0);
        EXPECT_EQ(GetPixel(hdc, 0, 0), CLR_INVALID);
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE) << "GetPixel";
        EXPECT_EQ(SetPixel(hdc, 0, 0, 0), CLR_INVALID);
        EXPECT_EQ(GetDeviceCaps(hdc, BITSPIXEL), 0);
        // The window's DC is valid here, so in one call only the source is bad and in the next
        // only the destination.
        EXPECT_FALSE(BitBlt(display.DC(), 0, 0, 1, 1, hdc, 0, 0, SRCCOPY));
        EXPECT_FALSE(BitBlt(hdc, 0, 0, 1, 1, display.DC(), 0, 0, SRCCOPY));
        EXPECT_EQ(CreateCompatibleDC(hdc), nullptr);
        EXPECT_FALSE(DeleteDC(hdc));
        EXPECT_EQ(CreateDIBitmap(hdc, &info.header, 0, nullptr, nullptr, DIB_RGB_COLORS), nullptr);
    }
    for (HGDIOBJ object : {static_cast<HGDIOBJ>(gone), static_cast<HGDIOBJ>(&local), static_cast<HGDIOBJ>(nullptr)}) {
        BITMAP bm{};
        EXPECT_EQ(GetObjectA(object, sizeof bm, &bm), 0);
        EXPECT_EQ(GetBitmapBits(static_cast<HBITMAP>(object), sizeof bm, &bm), 0);
        EXPECT_FALSE(DeleteObject(object));
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE) << "DeleteObject";
        EXPECT_EQ(SelectObject(display.DC(), object), nullptr);
    }
    EXPECT_FALSE(DeleteDC(display.DC())) << "a window's DC is not deleted with DeleteDC";
    // The section is live and of a valid format, so the refusal that follows is due to the
    // window's DC. It was never selected and can be deleted at once.
    HBITMAP section = CreateDIBSection(display.DC(), info.Info(), DIB_RGB_COLORS, nullptr, nullptr, 0);
    EXPECT_EQ(SelectObject(display.DC(), section), nullptr) << "bitmaps go into memory DCs only";
    DeleteObject(section);
    EXPECT_EQ(GetPixel(display.DC(), 64, 0), CLR_INVALID) << "outside the client area";
    EXPECT_EQ(SetPixel(display.DC(), -1, 0, 0), CLR_INVALID) << "outside the client area";
    EXPECT_EQ(GetDeviceCaps(display.DC(), PLANES), 1);
}

}  // namespace
