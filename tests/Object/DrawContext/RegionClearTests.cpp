/*
 * Clearing regions in memory: the value of every cleared pixel checked
 * against pixman's packing of the colour, in every pixel format, on pixmaps
 * framed by canary bytes (odd widths and addresses, padded and unpadded
 * rows, panes and masks), so that only the region's pixels may change.
 */
#include "DrawContextFixture.h"

#include "Object/DrawContext/RegionClear.h"

#include "DebugCapture.h"

#include <algorithm>
#include <random>

namespace {

// One pixel layout as both sides of the test see it: pixelSize and type set up the pixmap, while
// the pixman code packs the expected value. The two must describe the same channels and bit
// positions, or a correct clear fails the comparison.
struct Format {
    const char *name;
    uint32_t pixelSize;
    TVgPixelType type;
    pixman_format_code_t pixman;
};

// The random mask test picks from this table with round % 4, so a fifth format would be skipped
// there until that divisor changes too.
const Format kFormats[] = {
    {"RGB32", 32, kVgPixelTypeRGB32, PIXMAN_a8r8g8b8},
    {"RGB24", 24, kVgPixelTypeRGB24, PIXMAN_r8g8b8},
    {"RGB16 5-5-5", 16, kVgPixelTypeRGB16, PIXMAN_a1r5g5b5},
    {"RGB16 5-6-5", 16, kVgPixelTypeRGB16_565, PIXMAN_r5g6b5},
};

/* Alpha is 0 or 1: a 5-5-5 pixel keeps one alpha bit. */
const TVgColorARGB kColors[] = {
    {1, 1, 1, 1}, {0, 1, 1, 1}, {1, 1, 0.5f, 0}, {1, 0.2f, 0.6f, 0.8f}, {0, 0.25f, 0.75f, 0.1f}, {1, 0, 0, 0},
};

// Rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128, or 0x80. There is no clamping, so
// channels must lie within 0 to 1; colours outside that range are tested against literal pixel
// values instead.
uint8_t Byte(float c) { return (uint8_t)(c * 255.0f + 0.5f); }

/* pixman's pixel for the colour in the format, as little-endian bytes. */
uint32_t PixmanPixel(const TVgColorARGB &c, pixman_format_code_t format) {
    // The a8r8g8b8 word that PixmanPack converts: {1, 1, 0.5, 0} becomes 0xFFFF8000.
    uint32_t source = (uint32_t)Byte(c.a) << 24 | (uint32_t)Byte(c.r) << 16 | (uint32_t)Byte(c.g) << 8 | Byte(c.b);
    return PixmanPack(source, format);
}

// A pixmap's shape and the part of it to clear. The expected rectangle takes area into account
// only when pane is true; otherwise it is the whole pixmap.
struct Geometry {
    const char *name;
    uint32_t width, height, padding, misalign;
    bool pane;
    TVgArea area;
};

const Geometry kGeometries[] = {
    {"odd width, unpadded, whole", 7, 5, 0, 0, false, {}},
    {"odd width, padded, odd address", 7, 5, 3, 1, false, {}},
    {"unpadded rows with a pane", 9, 6, 0, 2, true, {{2, 1}, {7, 4}}},
    {"padded rows with a pane at the edge", 3, 4, 4, 0, true, {{1, 1}, {3, 4}}},
    {"pane as large as the pixmap", 10, 3, 0, 0, true, {{0, 0}, {10, 3}}},
    {"pane reaching past the pixmap", 6, 6, 2, 3, true, {{-3, 2}, {40, 5}}},
    {"one pixel", 1, 1, 0, 1, false, {}},
};

class RegionClearTest : public DrawContextTest {
protected:
    /* Starts the context's region with the clear flag, as a renderer does. */
    void ClearFrame(TVgObject dc) {
        // The region is started inside the context's own start and end, and the two are closed in
        // reverse order. The assertions require a void function, and a failing one leaves only
        // this helper: the calling test goes on to its pixel check.
        ASSERT_TRUE(ZiDrawContext_Start(dc, StandInView()));
        TVgXDrawRegion region = ZiDrawContext_GetDrawRegion(dc);
        TVgXDrawRegionDescriptor *descriptor = nullptr;
        ASSERT_TRUE(ZiDrawRegion_Start(region, kVgXDrawRegionStartClear, &descriptor, nullptr));
        ASSERT_TRUE(ZiDrawRegion_End(region));
        ASSERT_TRUE(ZiDrawContext_End(dc, StandInView()));
    }
    // Own hands the context to the fixture for disposal. The creation record carries pointers to
    // the mask and pixel memory, so callers must keep both alive while the context draws.
    TVgObject NewContext(const TVgDrawContextData &data, const TVgPixmap &pixmap) {
        TVgPixmapDrawContextData creation = {data, pixmap};
        return Own(VgPixmapDrawContext_New(&creation));
    }
};

// Each of the 4 x 7 x 6 combinations gets a fresh pixmap and context, so pixels written for one
// colour cannot make the next one pass.
TEST_F(RegionClearTest, EveryFormatClearsExactlyTheRegionToPixmansPixel) {
    for (const Format &f : kFormats) {
        for (const Geometry &g : kGeometries) {
            for (const TVgColorARGB &c : kColors) {
                SCOPED_TRACE(std::string(f.name) + ", " + g.name);
                CanaryPixmap image(g.width, g.height, f.pixelSize, f.type, g.padding, g.misalign);
                TVgDrawContextData data = ClearData(c.a, c.r, c.g, c.b);
                data.paneState = g.pane;
                data.pane = g.area;
                TVgObject dc = NewContext(data, image.Pixmap());
                ASSERT_NE(dc, nullptr);
                ClearFrame(dc);
                uint32_t x0 = 0, y0 = 0, x1 = g.width, y1 = g.height;
                if (g.pane) {
                    // The clamp comes before the cast because converting a negative float to an
                    // unsigned integer is undefined. For the pane from (-3, 2) to (40, 5) on a 6 x
                    // 6 pixmap the bounds become x 0 to 6 and y 2 to 5, so Check gets a 6 x 3
                    // rectangle at (0, 2).
                    x0 = (uint32_t)std::max(0.0f, g.area.min.x);
                    y0 = (uint32_t)std::max(0.0f, g.area.min.y);
                    x1 = std::min(g.width, (uint32_t)g.area.max.x);
                    y1 = std::min(g.height, (uint32_t)g.area.max.y);
                }
                EXPECT_TRUE(image.Check(x0, y0, x1 - x0, y1 - y0, PixmanPixel(c, f.pixman)))
                    << "colour " << c.a << " " << c.r << " " << c.g << " " << c.b;
            }
        }
    }
}

// The expected values are written out rather than computed by PixmanPixel, so a mistake in that
// helper cannot hide the same mistake in the clear.
TEST_F(RegionClearTest, KnownPixelValuesOfTheClear) {
    struct Case {
        const char *what;
        uint32_t pixelSize;
        TVgPixelType type;
        TVgColorARGB color;
        // The whole pixel as a number. Transparent 5-5-5 white is 0x7FFF because only the top
        // alpha bit is clear. In the clamping case 1.002 x 255 + 0.5 is just above 256, which
        // would wrap to 0 in a byte if it were not limited to 1 first.
        uint32_t value;
    } cases[] = {
        {"32-bit orange", 32, kVgPixelTypeRGB32, {1, 1, 0.5f, 0}, 0xFFFF8000},
        {"5-6-5 white keeps green's low bit", 16, kVgPixelTypeRGB16_565, {1, 1, 1, 1}, 0xFFFF},
        {"5-5-5 opaque white", 16, kVgPixelTypeRGB16, {1, 1, 1, 1}, 0xFFFF},
        {"5-5-5 transparent white", 16, kVgPixelTypeRGB16, {0, 1, 1, 1}, 0x7FFF},
        {"channels above 1 clamp", 32, kVgPixelTypeRGB32, {1.002f, 1.002f, 0, 2}, 0xFFFF00FF},
    };
    for (const Case &c : cases) {
        CanaryPixmap image(4, 2, c.pixelSize, c.type, 0);
        TVgObject dc = NewContext(ClearData(c.color.a, c.color.r, c.color.g, c.color.b), image.Pixmap());
        ClearFrame(dc);
        EXPECT_TRUE(image.Check(0, 0, 4, 2, c.value)) << c.what;
    }
}

// The mask starts at the corner of the pane, not of the pixmap, and pixels outside its extent are
// cleared as if their bit were set. With the single byte 0x80 on 12 x 3 pixels, only pixels 1 to 7
// of the first row stay untouched.
TEST_F(RegionClearTest, TheMaskLetsThroughItsSetBitsAndEverythingBeyondIt) {
    struct Case {
        const char *what;
        uint32_t width, height;
        bool pane;
        TVgArea area;
        std::vector<uint8_t> mask;
        // maskRowBytes is the distance between mask rows and may exceed what the width needs. In
        // the second case a row has 6 bits but takes 2 bytes, so 0x00, 0x5A and 0xFF are padding
        // that must have no effect.
        uint32_t maskWidth, maskHeight, maskRowBytes;
    } cases[] = {
        {"8 x 1 mask of one bit", 12, 3, false, {}, {0x80}, 8, 1, 1},
        {"mask rows with padding, inside a pane",
         11,
         7,
         true,
         {{2, 1}, {10, 6}},
         {0xA5, 0x00, 0x3C, 0x5A, 0x80, 0xFF},
         6,
         3,
         2},
        {"mask larger than the region",
         5,
         4,
         false,
         {},
         {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x0F, 0x11},
         16,
         5,
         2},
    };
    for (const Format &f : kFormats) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(f.name) + ", " + c.what);
            CanaryPixmap image(c.width, c.height, f.pixelSize, f.type, 1, 1);
            const TVgColorARGB color = {1, 0.2f, 0.6f, 0.8f};
            TVgDrawContextData data = ClearData(color.a, color.r, color.g, color.b);
            data.paneState = c.pane;
            data.pane = c.area;
            data.maskState = kVgTrue;
            // The leftmost pixel is the top bit of its byte, which the expected pattern below
            // relies on. The const_cast is there only because the mask field takes a non-const
            // pointer.
            data.mask = {const_cast<uint8_t *>(c.mask.data()), c.maskWidth, c.maskHeight, c.maskRowBytes, kVgEndianBig};
            TVgObject dc = NewContext(data, image.Pixmap());
            ASSERT_NE(dc, nullptr);
            ClearFrame(dc);
            const uint32_t x0 = c.pane ? (uint32_t)c.area.min.x : 0, y0 = c.pane ? (uint32_t)c.area.min.y : 0;
            const uint32_t w = c.pane ? (uint32_t)(c.area.max.x - c.area.min.x) : c.width;
            const uint32_t h = c.pane ? (uint32_t)(c.area.max.y - c.area.min.y) : c.height;
            // One flag per pixel of the cleared rectangle, row by row, relative to its corner. For
            // 0xA5 and x = 2, shifting left by 2 brings a set bit to 0x80, so the pixel is
            // cleared. The extent tests must come first, as they also stop the lookup from reading
            // beyond the mask bytes.
            std::vector<bool> pass(w * h);
            for (uint32_t y = 0; y < h; ++y)
                for (uint32_t x = 0; x < w; ++x)
                    pass[y * w + x] = x >= c.maskWidth || y >= c.maskHeight ||
                                      ((c.mask[y * c.maskRowBytes + x / 8] << (x % 8)) & 0x80);
            EXPECT_TRUE(image.Check(x0, y0, w, h, PixmanPixel(color, f.pixman), &pass));
        }
    }
}

TEST_F(RegionClearTest, RandomMasksLetThroughExactlyTheirSetBits) {
    /* Masks made of full, empty and mixed bytes, narrower or wider than the
     * pane and not a whole number of bytes wide, so that every path of the
     * byte-wise walk meets every other; checked bit by bit. */
    std::mt19937 random(11);
    // Gives 0 to n inclusive. The fixed seed repeats the same rounds on every run, and adding or
    // removing a draw changes all the rounds after it.
    auto upTo = [&](uint32_t n) { return (uint32_t)(random() % (n + 1)); };
    const TVgColorARGB color = {1, 0.2f, 0.6f, 0.8f};
    for (int round = 0; round < 60; ++round) {
        const Format &f = kFormats[round % 4];
        const uint32_t width = 1 + upTo(40), height = 1 + upTo(4);
        // The corner is at most width - 1 and height - 1 and the pane runs to the far edges, so w
        // and h are at least 1.
        const TVgArea pane = {{(float)upTo(width - 1), (float)upTo(height - 1)}, {(float)width, (float)height}};
        const uint32_t x0 = (uint32_t)pane.min.x, y0 = (uint32_t)pane.min.y, w = width - x0, h = height - y0;
        // Widths run from 1 to w + 12 and heights from 1 to h + 1, so the mask may end inside the
        // pane or reach beyond it.
        const uint32_t maskWidth = 1 + upTo(w + 11), maskHeight = 1 + upTo(h);
        // Rounds up to whole bytes, then adds up to two of padding: 9 bits need 2 bytes, so the
        // row takes 2 to 4.
        const uint32_t maskRowBytes = (maskWidth + 7) / 8 + upTo(2);
        std::vector<uint8_t> mask((size_t)maskRowBytes * maskHeight + 1);
        for (uint8_t &byte : mask) {
            // Two of the four kinds give 0xFF, so about half the bytes are full and runs of full
            // bytes are common.
            const uint32_t kind = upTo(3);
            byte = kind == 0 ? 0x00 : kind == 1 ? (uint8_t)random() : 0xFF;
        }
        SCOPED_TRACE(std::string(f.name) + ", round " + std::to_string(round));
        CanaryPixmap image(width, height, f.pixelSize, f.type, upTo(3), upTo(3));
        TVgDrawContextData data = ClearData(color.a, color.r, color.g, color.b);
        data.paneState = kVgTrue;
        data.pane = pane;
        data.maskState = kVgTrue;
        data.mask = {mask.data(), maskWidth, maskHeight, maskRowBytes, kVgEndianBig};
        TVgObject dc = NewContext(data, image.Pixmap());
        ASSERT_NE(dc, nullptr);
        ClearFrame(dc);
        std::vector<bool> pass(w * h);
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
                pass[y * w + x] =
                    x >= maskWidth || y >= maskHeight || ((mask[y * maskRowBytes + x / 8] >> (7 - x % 8)) & 1);
        // Stops at the first failing round; the message gives the sizes needed to reproduce it.
        ASSERT_TRUE(image.Check(x0, y0, w, h, PixmanPixel(color, f.pixman), &pass))
            << width << " x " << height << " pane from " << x0 << ", " << y0 << ", mask " << maskWidth << " x "
            << maskHeight << " rows of " << maskRowBytes;
        // The mask and pixmap are locals of this round, so the context goes before they do.
        // Clearing owned then keeps the fixture from holding on to a context that is already
        // disposed.
        ZiObject_Dispose(dc);
        owned.clear();
    }
}

// Calls ZiMemoryRegion_Clear directly on a region altered by hand. The image still checks 32-bit
// pixels, so each comparison covers four of the one-byte pixels.
TEST_F(RegionClearTest, ThePixelSizeDecidesTheValueAndAnUnknownOneChangesNothing) {
    CanaryPixmap image(6, 2, 32, kVgPixelTypeRGB32, 0);
    TVgObject dc = NewContext(ClearData(1, 1, 0, 0), image.Pixmap());
    ASSERT_TRUE(ZiDrawContext_Validate(dc));
    TVgXDrawRegion region = ZiDrawContext_GetDrawRegion(dc);
    const TVgColorARGB red = {1, 1, 0, 0};

    region->descriptor.pixelSize = 8; /* 24 one-byte pixels over the same bytes */
    // Six 4-byte pixels make 24 bytes a row, so the width and the device scale are both restated
    // as 24 to cover the same memory.
    region->descriptor.width = 24;
    region->deviceScale = TVgPoint2D{24, 2};
    ZiMemoryRegion_Clear(&red, region);
    EXPECT_TRUE(image.Check(0, 0, 6, 2, 0)) << "8-bit pixels without an index method are 0";
    // Answers 0x5A only for full red, so the expected bytes also prove that the colour reaches the
    // method. It captures nothing, which lets it convert to a plain function pointer.
    region->indexedPixelValueMethod = [](TVgXDrawRegion, float r, float, float, float, uint8_t *value) {
        *value = r == 1 ? 0x5A : 0;
        return (TVgBoolean)kVgTrue;
    };
    ZiMemoryRegion_Clear(&red, region);
    EXPECT_TRUE(image.Check(0, 0, 6, 2, 0x5A5A5A5A)) << "the index method gives the byte";

    region->descriptor.pixelSize = 4;
    region->descriptor.width = 48;
    log->Clear();
    // The index method would turn blue into 0, so a stray write through it would show against the
    // 0x5A bytes left from before.
    const TVgColorARGB blue = {1, 0, 0, 1};
    ZiMemoryRegion_Clear(&blue, region);
    EXPECT_TRUE(Posted(log->errors, kVgErrorDrawContextFailure, "ZiMemoryRegion_Clear: Unsupported bitmap depth"));
    EXPECT_TRUE(image.Check(0, 0, 6, 2, 0x5A5A5A5A)) << "nothing written";
}

TEST_F(RegionClearTest, ARectangleReachingPastThePixelsIsReportedAndNotWritten) {
    CanaryPixmap image(6, 3, 16, kVgPixelTypeRGB16, 2);
    TVgObject dc = NewContext(ClearData(1, 1, 1, 1), image.Pixmap());
    ASSERT_TRUE(ZiDrawContext_Validate(dc));
    TVgXDrawRegion region = ZiDrawContext_GetDrawRegion(dc);
    const TVgColorARGB white = {1, 1, 1, 1};
    // Must exist before the two clears, since their assertion reports are counted through it.
    DebugCapture debug;
    region->deviceOffset = TVgPoint2D{2, 0}; /* 6 pixels wide from x 2 */
    ZiMemoryRegion_Clear(&white, region);
    // Put back so that the width is the only thing wrong in the second call.
    region->deviceOffset = TVgPoint2D{0, 0};
    region->descriptor.width = 99; /* wider than its rows */
    ZiMemoryRegion_Clear(&white, region);
    EXPECT_EQ(debug.Count("Assertion("), 2u) << "both reported";
    // An empty rectangle means that no pixel of the image may have changed.
    EXPECT_TRUE(image.Check(0, 0, 0, 0, 0)) << "nothing written";
}

// Starting one byte into the block makes the words unaligned. The largest count fills 160 of the
// 169 bytes, leaving one guard byte before and eight after. The counts include zero and both
// neighbours of 16.
TEST(MemoryFillTest, FillsExactlyTheWordsAskedForWhereverTheyStart) {
    for (uint32_t count : {0u, 1u, 15u, 16u, 17u, 40u}) {
        std::vector<uint8_t> block(4 * 40 + 9, 0xA5);
        ZiMemory_Fill32(block.data() + 1, 0x01020304, count);
        for (size_t i = 0; i < block.size(); ++i) {
            const bool inside = i >= 1 && i < 1 + 4 * (size_t)count;
            // The low byte comes first in memory: 0x01020304 is stored as 4, 3, 2, 1 from byte 1
            // on.
            const uint8_t want = inside ? (uint8_t)(4 - (i - 1) % 4) : 0xA5;
            ASSERT_EQ(block[i], want) << "count " << count << ", byte " << i;
        }
    }
    // One word more than the 3 x 5 the buffer describes; the last one must keep its 7.
    uint32_t depth[3 * 5 + 1];
    std::fill(std::begin(depth), std::end(depth), 7u);
    TVgDepthBuffer buffer = {0, 0, 0xFFFFFFFF, 3, 5, 0, depth};
    ZiDepthBuffer_Clear(&buffer);
    EXPECT_EQ(std::count(std::begin(depth), std::end(depth), 0xFFFFFFFFu), 15) << "words per row x rows";
    EXPECT_EQ(depth[15], 7u);
}

// Entries 3 and 7 hold the same red, so the result shows which one wins a tie; all the others
// except black at 9 are white.
TEST_F(DrawContextTest, InverseColourTableFindsTheFirstNearestPaletteEntry) {
    std::vector<uint32_t> palette(256, 0x00FFFFFF);
    palette[3] = 0x00FF0000;
    palette[7] = 0x00FF0000;
    palette[9] = 0x00000000;
    TVgCLInverse table = nullptr;
    ASSERT_TRUE(ZiCLInverse_New(&table));
    ZiCLInverse_Build(palette.data(), table);
    // 15 * 256 is 0xF00, full red with no green or blue in the table's index.
    EXPECT_EQ(table->table[15 * 256], 3) << "pure red goes to the first of two equal entries";
    EXPECT_EQ(table->table[0], 9) << "black";
    EXPECT_EQ(table->palette[7], 0x00FF0000u) << "the palette is copied";
    uint8_t index = 0;
    ASSERT_TRUE(ZiCLInverse_LookupRGB16(table, 0x7C00, &index));
    EXPECT_EQ(index, 3) << "5-5-5 red";
    ZiCLInverse_Delete(table);
    // Deleting null must be harmless.
    ZiCLInverse_Delete(nullptr);
}

}  // namespace
