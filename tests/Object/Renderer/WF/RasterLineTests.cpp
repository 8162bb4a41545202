/*
 * The line and point routines of every destination layout: the walk's
 * pixels for known lines, random lines in both directions against the walk
 * written here from its rules, the clipped twins as mask ? plain : image,
 * and the packed colours of the ten device pixel types.
 */
#include "RasterFixture.h"

#include <algorithm>
#include <set>

namespace {

using namespace wftest;

class RasterTest : public LibraryTest {};

/* The pixels a routine changed, from an image of zeros drawn in a colour
 * that packs to a non-zero value in every layout. */
std::set<Pixel> Changed(const Image &image) {
    std::set<Pixel> changed;
    for (int32_t y = 0; y < image.Height(); ++y)
        for (int32_t x = 0; x < image.Width(); ++x)
            if (image.Get(x, y) != 0) changed.insert({x, y});
    return changed;
}

// Black packs to zero as type 6 and pure red as type 10, whereas white is non-zero in each layout,
// which Changed needs in order to see a pixel.
const TVgColorRGB kWhite = {1, 1, 1};

TEST_F(RasterTest, KnownLinesCoverTheirPixelsInEveryLayout) {
    // The pixels stand in drawing order, and direction matters: on a tie the walk stays on the row
    // or column it is leaving, so (0, 0) to (10, 5) covers (1, 0) while the way back covers (1,
    // 1). The rounded end need not be reached either: (4.5, 1.5) rounds to (5, 2), yet that walk
    // ends on (5, 1).
    struct Case {
        float x0, y0, x1, y1;
        std::vector<Pixel> pixels;
    } cases[] = {
        {0, 0, 10, 5, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 3}, {7, 3}, {8, 4}, {9, 4}, {10, 5}}},
        {10, 5, 0, 0, {{10, 5}, {9, 5}, {8, 4}, {7, 4}, {6, 3}, {5, 3}, {4, 2}, {3, 2}, {2, 1}, {1, 1}, {0, 0}}},
        {0, 0, 5, 10, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}, {3, 6}, {3, 7}, {4, 8}, {4, 9}, {5, 10}}},
        {0, 10, 10, 5, {{0, 10}, {1, 10}, {2, 9}, {3, 9}, {4, 8}, {5, 8}, {6, 7}, {7, 7}, {8, 6}, {9, 6}, {10, 5}}},
        {0, 0, 5, 5, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}},
        {0.5f, 0.5f, 4.5f, 1.5f, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}}, /* four steps fall 4 short of a carry */
        {2.4f, 2.4f, 2.6f, 2.6f, {{2, 2}, {3, 3}}},
        {0, 0, 0.2f, 0.3f, {{0, 0}}},
        {7, 3, 7, 3, {{7, 3}}},
        {3, 9, 3, 2, {{3, 9}, {3, 8}, {3, 7}, {3, 6}, {3, 5}, {3, 4}, {3, 3}, {3, 2}}},
    };
    for (const Layout &layout : Layouts()) {
        for (const Case &c : cases) {
            Image image(layout.type, 40, 12);
            image.Fill(0);
            const TVgRationalPoint4D p0 = At(c.x0, c.y0), p1 = At(c.x1, c.y1);
            RoutinesOf(layout.type).plain.line(image.Info(), &p0, &p1, &kWhite);
            const std::set<Pixel> expected(c.pixels.begin(), c.pixels.end());
            EXPECT_EQ(Changed(image), expected) << layout.name << " from (" << c.x0 << ", " << c.y0 << ")";
            // The reference walk is held to the same known pixels, in order, because the random
            // tests below take it as their measure.
            EXPECT_EQ(ReferenceLine(c.x0, c.y0, c.x1, c.y1), c.pixels) << "the test's walk, in order";
        }
    }
}

/* 10^5 random lines per layout, each drawn both ways over a random image:
 * exactly the walk's pixels take the colour and no other bit of the image,
 * its padding or its guards changes. Every few lines the whole image is
 * compared with its copy, the walk's pixels put back first. */
TEST_F(RasterTest, RandomLinesEqualTheWalkInEveryLayout) {
    // The width of 45 is no multiple of 8, 16 or 32, so rows of the packed grey layouts end inside
    // a word and leave padding bits that a line could spoil.
    const int kLines = 100000, kWidth = 45, kHeight = 29, kCheckEvery = 256;
    for (const Layout &layout : Layouts()) {
        std::mt19937 random(7u + layout.type);
        Image image(layout.type, kWidth, kHeight, 11u + layout.type);
        const Image original = image;
        const TVgWFLineMethod line = RoutinesOf(layout.type).plain.line;
        // Ends stay just short of half a pixel outside, so rounding half up gives columns 0 to 44
        // and rows 0 to 28; 44.5 would already round to 45, outside the image.
        std::uniform_real_distribution<float> xs(-0.4999f, kWidth - 1 + 0.4999f), ys(-0.4999f, kHeight - 1 + 0.4999f);
        std::uniform_real_distribution<float> channel(0.0f, 1.0f);
        int failures = 0;
        std::vector<Pixel> walk;
        for (int i = 0; i < kLines && failures < 5; ++i) {
            const TVgRationalPoint4D a = At(xs(random), ys(random)), b = At(xs(random), ys(random));
            const TVgColorRGB color = {channel(random), channel(random), channel(random)};
            const uint32_t packed = image.Cut(ZiWFRaster_PackColor(&color, layout.type));
            for (int way = 0; way < 2; ++way) {
                const TVgRationalPoint4D &p0 = way ? b : a, &p1 = way ? a : b;
                line(image.Info(), &p0, &p1, &color);
                ReferenceLine(p0.x, p0.y, p1.x, p1.y, walk);
                // Checking and restoring go together, so the walk must not visit a pixel twice:
                // the second visit would find the old value. Restoring after each line also leaves
                // the next one a known background.
                for (const Pixel &p : walk) {
                    // The count rises on a mismatch alone; the first four are reported and the
                    // fifth ends the outer loop, so a broken routine does not flood the log.
                    if (image.Get(p.first, p.second) != packed && ++failures < 5)
                        ADD_FAILURE() << layout.name << ": line (" << p0.x << ", " << p0.y << ") to (" << p1.x << ", "
                                      << p1.y << ") misses (" << p.first << ", " << p.second << ")";
                    image.Set(p.first, p.second, original.Get(p.first, p.second));
                }
            }
            // 100000 is not a multiple of 256: 390 blocks cover 99840 lines, and the second
            // condition compares the image after the remaining 160.
            if (i % kCheckEvery == kCheckEvery - 1 || i == kLines - 1) {
                ASSERT_TRUE(image.SameBytes(original))
                    << layout.name << ": a line of the last " << kCheckEvery << " wrote outside its walk";
            }
        }
        EXPECT_EQ(failures, 0) << layout.name;
    }
}

/* A clipped routine writes the plain routine's pixels where the mask is
 * set and leaves the others; the mask lies at the region's offset. */
TEST_F(RasterTest, ClippedLinesWriteThePlainLineWhereTheMaskAllows) {
    const int kLines = 8000, kWidth = 70, kHeight = 20;
    const float ox = 5, oy = 3;
    for (const Layout &layout : Layouts()) {
        std::mt19937 random(3u + layout.type);
        // The region starts at (5, 3) and reaches the far edges, 5 + 65 = 70 and 3 + 17 = 20, and
        // the line ends below are drawn so that they round into it.
        MaskedRegion region(ox, oy, kWidth - 5, kHeight - 3);
        region.Randomise(random);
        Image plain(layout.type, kWidth, kHeight, 5u), clipped(layout.type, kWidth, kHeight, 5u);
        const Image original = plain;
        clipped.Info()->drawRegion = region.Region();
        const Routines routines = RoutinesOf(layout.type);
        std::uniform_real_distribution<float> xs(ox - 0.4999f, kWidth - 1 + 0.4999f),
            ys(oy - 0.4999f, kHeight - 1 + 0.4999f);
        const TVgColorRGB color = {0.9f, 0.2f, 0.6f};
        for (int i = 0; i < kLines; ++i) {
            const TVgRationalPoint4D p0 = At(xs(random), ys(random)), p1 = At(xs(random), ys(random));
            routines.plain.line(plain.Info(), &p0, &p1, &color);
            routines.clipped.line(clipped.Info(), &p0, &p1, &color);
            for (const Pixel &p : ReferenceLine(p0.x, p0.y, p1.x, p1.y)) {
                // The mask counts from the region's corner, so pixel (5, 3) asks for its bit (0,
                // 0). A pixel it forbids is still checked, against the original.
                const bool allowed = region.Allowed(p.first - (int32_t)ox, p.second - (int32_t)oy);
                ASSERT_EQ(clipped.Get(p.first, p.second),
                          allowed ? plain.Get(p.first, p.second) : original.Get(p.first, p.second))
                    << layout.name << " at (" << p.first << ", " << p.second << ")";
                plain.Set(p.first, p.second, original.Get(p.first, p.second));
                clipped.Set(p.first, p.second, original.Get(p.first, p.second));
            }
            if (i % 500 == 499) {
                ASSERT_TRUE(clipped.SameBytes(original)) << layout.name;
            }
        }
        /* All bits set: the plain twin's pixels exactly. */
        region.AllowAll();
        const TVgRationalPoint4D p0 = At(ox, oy), p1 = At(kWidth - 1, kHeight - 1);
        routines.plain.line(plain.Info(), &p0, &p1, &color);
        routines.clipped.line(clipped.Info(), &p0, &p1, &color);
        EXPECT_TRUE(plain.SameBytes(clipped)) << layout.name;
    }
}

TEST_F(RasterTest, ClippedRoutinesDrawNothingWithoutAClipMask) {
    for (const Layout &layout : Layouts()) {
        // The last argument leaves the region without a clip mask. A clipped routine must take
        // that as nothing allowed, not as everything allowed.
        MaskedRegion region(0, 0, 16, 4, false);
        Image image(layout.type, 16, 4);
        const Image original = image;
        image.Info()->drawRegion = region.Region();
        const Routines r = RoutinesOf(layout.type);
        const TVgRationalPoint4D p0 = At(0, 0), p1 = At(15, 3);
        r.clipped.line(image.Info(), &p0, &p1, &kWhite);
        r.clipped.point(image.Info(), &p0, &kWhite);
        uint8_t bits[2] = {0xFF, 0xFF};
        TVgBitmap bitmap = {bits, 8, 1, 1, kVgEndianBig};
        TVgWFBitmapClip clip = {0, 0, 0, 0, &bitmap};
        r.clipped.bitmap(image.Info(), &p0, &clip, &kWhite);
        EXPECT_TRUE(image.SameBytes(original)) << layout.name;
    }
}

TEST_F(RasterTest, AColumnMaskKeepsOneColumnOfAHorizontalLineAndAllOfAVerticalOne) {
    MaskedRegion region(0, 0, 8, 8);
    // The horizontal line at row 1 crosses the open column at (3, 1) alone, and the vertical one
    // runs down it, so both together give 8 pixels, with (3, 1) drawn twice.
    for (int32_t y = 0; y < 8; ++y) region.Allow(3, y);
    Image image(kVgXDevicePixelTypeGray8, 8, 8);
    image.Fill(0);
    image.Info()->drawRegion = region.Region();
    const TVgRationalPoint4D a = At(0, 1), b = At(7, 1), c = At(3, 0), d = At(3, 7);
    ZiWFRaster_LineGray8Clipped(image.Info(), &a, &b, &kWhite);
    ZiWFRaster_LineGray8Clipped(image.Info(), &c, &d, &kWhite);
    std::set<Pixel> expected;
    for (int32_t y = 0; y < 8; ++y) expected.insert({3, y});
    EXPECT_EQ(Changed(image), expected);
}

/* A line along a packed row touches only its own fields, in either
 * direction. */
TEST_F(RasterTest, WordLayoutsChangeOnlyTheFieldsOfTheLine) {
    // A word holds eight 4-bit pixels, so the line from 6 to 9 straddles the border between pixels
    // 7 and 8.
    for (int way = 0; way < 2; ++way) {
        Image image(kVgXDevicePixelTypeGray4, 16, 1);
        // 0x5A gives the neighbours the values 5 and 10, which mix set and clear bits, so a stray
        // write of zeros or of ones shows either way.
        image.Fill(0x5A);
        const Image original = image;
        const TVgRationalPoint4D p0 = At(way ? 9 : 6, 0), p1 = At(way ? 6 : 9, 0);
        ZiWFRaster_LineGray4(image.Info(), &p0, &p1, &kWhite);
        for (int32_t x = 0; x < 16; ++x)
            EXPECT_EQ(image.Get(x, 0), x >= 6 && x <= 9 ? 15u : original.Get(x, 0)) << "pixel " << x;
        uint32_t word0, word1;
        memcpy(&word0, image.Pixels(), 4);
        memcpy(&word1, image.Pixels() + 4, 4);
        EXPECT_EQ(word0 & 0xFFu, 0xFFu) << "pixels 6 and 7 are the least significant fields of word 0";
        EXPECT_EQ(word1 >> 24, 0xFFu) << "pixels 8 and 9 the most significant of word 1";
    }
}

TEST_F(RasterTest, ColoursPackForEachDevicePixelType) {
    // Channels round to nearest: 0.5 is 127.5 and becomes 128 in eight bits, 15.5 becomes 16 in
    // five and 31.5 becomes 32 in six. The greys fit weights of 0.30, 0.59 and 0.11: red is 76.5,
    // so 77 as type 7, and 4.5, so 5 as type 8. NaN, an infinity or 1e30 has no integer value to
    // convert to and gives 0 in its own channel, leaving the others alone. Types 0 and 11 lie
    // outside the ten and pack to 0.
    struct Case {
        TVgColorRGB color;
        TVgXDevicePixelType type;
        uint32_t packed;
    } cases[] = {
        {{1, 0.5f, 0}, 1, 0xFFFF8000u},
        {{1, 0.5f, 0}, 2, 0xFFFF8000u},
        {{1, 0.5f, 0}, 3, 0xFF0080FFu}, /* blue, green, red at increasing addresses */
        {{1, 0.5f, 0}, 4, 0x8000u | 31u << 10 | 16u << 5},
        {{1, 0.5f, 0}, 5, 0x8000u | 31u << 10 | 16u << 5},
        {{1, 0.5f, 0}, 6, 31u << 11 | 32u << 5},
        {{0, 0, 0}, 4, 0x8000u},
        {{0, 0, 0}, 6, 0},
        {{0, 0, 0}, 1, 0xFF000000u},
        {{0, 1, 0}, 6, 63u << 5},
        {{0, 1, 0}, 4, 0x8000u | 31u << 5},
        {{1, 0, 0}, 7, 77},
        {{1, 0, 0}, 8, 5},
        {{1, 0, 0}, 9, 1},
        {{1, 0, 0}, 10, 0},
        {{0, 1, 0}, 7, 150},
        {{0, 1, 0}, 8, 9},
        {{0, 1, 0}, 9, 2},
        {{0, 1, 0}, 10, 1},
        {{0, 0, 1}, 7, 28},
        {{0, 0, 1}, 8, 2},
        {{0, 0, 1}, 9, 0},
        {{0, 0, 1}, 10, 0},
        {{1, 1, 1}, 7, 255},
        {{1, 1, 1}, 8, 15},
        {{1, 1, 1}, 9, 3},
        {{1, 1, 1}, 10, 1},
        {{0.5f, 0.5f, 0.5f}, 7, 127}, /* the terms add up to just below one half */
        {{1.2f, 0, 0}, 1, 0xFF000000u | 50u << 16}, /* 306 keeps its low eight bits */
        {{NAN, 0, 0}, 1, 0xFF000000u},
        {{INFINITY, 1, 0}, 1, 0xFF00FF00u},
        {{1e30f, 0, 0}, 4, 0x8000u},
        {{-INFINITY, 0, 0}, 7, 0},
        {{1, 1, 1}, 0, 0},
        {{1, 1, 1}, 11, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ZiWFRaster_PackColor(&c.color, c.type), c.packed)
            << "(" << c.color.r << ", " << c.color.g << ", " << c.color.b << ") as type " << c.type;
}

/* The 16-bit routine packs by the region's type. */
TEST_F(RasterTest, OneSixteenBitRoutineServesFiveFiveFiveAndFiveSixFive) {
    const TVgColorRGB green = {0, 1, 0};
    for (TVgXDevicePixelType type : {4u, 5u, 6u}) {
        Image image(type, 4, 1);
        const TVgRationalPoint4D p0 = At(0, 0), p1 = At(3, 0);
        // The same function is called for all three types, and the type reaches it through the
        // render info. Full green is 31 with the top bit set in types 4 and 5, but 63 without it
        // in type 6.
        ZiWFRaster_Line16(image.Info(), &p0, &p1, &green);
        EXPECT_EQ(image.Get(2, 0), type == 6 ? 63u << 5 : 0x8000u | 31u << 5) << "type " << type;
    }
}

TEST_F(RasterTest, PointsRoundHalfUpAndTouchOnlyTheirField) {
    // The expected pixel is the floor of the coordinate plus one half: 10.5 gives 11, 3.49 gives
    // 3, and -0.4 gives 0, so a point slightly left of the image still lands on its first column.
    struct Case {
        TVgXDevicePixelType type;
        float x, y;
        int32_t ix, iy;
    } cases[] = {
        {kVgXDevicePixelTypeRGB32, 10.5f, 3.49f, 11, 3}, {kVgXDevicePixelTypeRGB24, -0.4f, 0, 0, 0},
        {kVgXDevicePixelTypeGray4, 9, 0, 9, 0},          {kVgXDevicePixelTypeGray1, 31, 1, 31, 1},
        {kVgXDevicePixelTypeGray2, 16.4f, 2, 16, 2},     {kVgXDevicePixelTypeRGB16_565, 0.5f, 0.5f, 1, 1},
    };
    for (const Case &c : cases) {
        Image image(c.type, 40, 4);
        const Image original = image;
        const TVgRationalPoint4D p = At(c.x, c.y);
        RoutinesOf(c.type).plain.point(image.Info(), &p, &kWhite);
        const uint32_t packed = image.Cut(ZiWFRaster_PackColor(&kWhite, c.type));
        EXPECT_EQ(image.Get(c.ix, c.iy), packed) << c.x << ", " << c.y;
        // With the one pixel put back, the whole image has to equal the copy, which shows that its
        // neighbours in the same word kept their bits.
        image.Set(c.ix, c.iy, original.Get(c.ix, c.iy));
        EXPECT_TRUE(image.SameBytes(original)) << "only the one pixel of type " << c.type;
    }
    /* Gray4 x = 9 is bits 24-27 of the row's second word. */
    Image grey(kVgXDevicePixelTypeGray4, 16, 1);
    grey.Fill(0);
    const TVgRationalPoint4D p = At(9, 0);
    ZiWFRaster_PointGray4(grey.Info(), &p, &kWhite);
    uint32_t word;
    memcpy(&word, grey.Pixels() + 4, 4);
    EXPECT_EQ(word, 0x0F000000u);
}

TEST_F(RasterTest, TheClipMaskLiesAtTheRegionsOffset) {
    // Allow takes positions inside the region, TestClipMask positions in the image: 131 - 100 = 31
    // and 51 - 50 = 1 lead to the bit set by Allow(31, 1).
    MaskedRegion region(100, 50, 64, 2);
    const TVgBitmap *mask = region.Region()->descriptor.clipMask;
    region.Allow(0, 0);
    EXPECT_TRUE(ZiWFRaster_TestClipMask(region.Region(), mask, 100, 50)) << "bit 31 of word 0 of row 0";
    EXPECT_FALSE(ZiWFRaster_TestClipMask(region.Region(), mask, 101, 50));
    region.Allow(31, 1);
    EXPECT_TRUE(ZiWFRaster_TestClipMask(region.Region(), mask, 131, 51)) << "bit 0 of word 0 of row 1";
    uint32_t word;
    memcpy(&word, mask->image + mask->rowBytes, 4);
    EXPECT_EQ(word, 1u);

    Image image(kVgXDevicePixelTypeRGB32, 140, 60);
    const Image original = image;
    image.Info()->drawRegion = region.Region();
    // The masked point is the direct left neighbour of the allowed one, in the same mask word. It
    // is drawn first, while the image can still be compared whole with its copy.
    const TVgRationalPoint4D allowed = At(131, 51), masked = At(130, 51);
    ZiWFRaster_Point32Clipped(image.Info(), &masked, &kWhite);
    EXPECT_TRUE(image.SameBytes(original)) << "a clear bit protects its pixel";
    ZiWFRaster_Point32Clipped(image.Info(), &allowed, &kWhite);
    EXPECT_EQ(image.Get(131, 51), 0xFFFFFFFFu);
}

}  // namespace
