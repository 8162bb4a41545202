/*
 * The bitmap and pixmap routines of every destination layout: random
 * images, skips and masks against a painter written here, the conversions
 * of source pixels and replacement colours with their known values, and
 * pixmaps that their storage cannot hold.
 */
#include "RasterFixture.h"

#include "Object/Storage/MemoryStorage.h"

#include <memory>

namespace {

using namespace wftest;

class RasterImageTest : public LibraryTest {};

const TVgColorRGB kWhite = {1, 1, 1};

/* A bitmap of width x height with random bits, rows of rowBytes. */
struct Bits {
    // The bitmap record points into this vector, so the vector keeps its size after construction,
    // and a copied Bits would still point at the bytes of the object it came from.
    std::vector<uint8_t> bytes;
    TVgBitmap bitmap;
    // The bits past width and the spare bytes of each row are random too, so a routine that read
    // beyond the width would soon paint pixels that the expected image lacks.
    Bits(uint32_t width, uint32_t height, uint32_t rowBytes, std::mt19937 &random) : bytes((size_t)rowBytes * height) {
        for (uint8_t &b : bytes) b = (uint8_t)random();
        bitmap = {bytes.data(), width, height, rowBytes, kVgEndianBig};
    }
    // Columns run from the most significant bit down: column 0 is bit 7 of the first byte, and
    // column 9 is bit 6 of the second, as 9 / 8 = 1 and 7 - 9 % 8 = 6.
    bool Set(uint32_t c, uint32_t r) const { return (bytes[(size_t)r * bitmap.rowBytes + c / 8] >> (7 - c % 8)) & 1; }
};

/* Random skips leaving at least one row and column, and a position that
 * puts the visible part inside the image. */
struct Cut {
    // The position is that of the first visible pixel, not of the source's own column 0 and row 0:
    // with skipLeft 3 and x 10, source column 3 lands on 10 and column 5 on 12.
    int32_t skipLeft, skipRight, skipTop, skipBottom, x, y;
};
// The second skip of each pair is drawn from what the first has left: of 10 columns with skipLeft
// 4, skipRight is at most 5 and one column remains. The visible part must fit between minX, minY
// and the image's far edges. The callers' sizes see to that: 40 columns from x 2 still end within
// 48.
Cut RandomCut(uint32_t width, uint32_t height, const Image &image, int32_t minX, int32_t minY, std::mt19937 &random) {
    Cut c;
    // The result runs from 0 to n with both ends included; for n of zero or less it is 0 and takes
    // nothing from the generator.
    auto upTo = [&](int32_t n) { return n <= 0 ? 0 : (int32_t)(random() % (uint32_t)(n + 1)); };
    c.skipLeft = upTo((int32_t)width - 1);
    c.skipRight = upTo((int32_t)width - 1 - c.skipLeft);
    c.skipTop = upTo((int32_t)height - 1);
    c.skipBottom = upTo((int32_t)height - 1 - c.skipTop);
    const int32_t w = (int32_t)width - c.skipLeft - c.skipRight, h = (int32_t)height - c.skipTop - c.skipBottom;
    c.x = minX + upTo(image.Width() - minX - w);
    c.y = minY + upTo(image.Height() - minY - h);
    return c;
}

TEST_F(RasterImageTest, BitmapsPaintTheirSetBitsInEveryLayout) {
    for (const Layout &layout : Layouts()) {
        std::mt19937 random(21u + layout.type);
        const Routines routines = RoutinesOf(layout.type);
        for (int i = 0; i < 600; ++i) {
            const uint32_t width = 1 + random() % 40, height = 1 + random() % 4;
            const Bits bits(width, height, (width + 7) / 8 + random() % 3, random);
            Image image(layout.type, 48, 6, (uint32_t)i), expected = image;
            const bool clipped = i % 2 == 1;
            MaskedRegion region(2, 1, 46, 5);
            region.Randomise(random);
            const Cut cut = RandomCut(width, height, image, clipped ? 2 : 0, clipped ? 1 : 0, random);
            const TVgColorRGB color = {(float)(random() % 256) / 255, 0.25f, 0.75f};
            const uint32_t packed = image.Cut(ExpectedPack(color, layout.type));
            // The subtraction is unsigned, and cannot wrap because RandomCut keeps skipBottom
            // below height; the same holds for the columns.
            for (uint32_t r = (uint32_t)cut.skipTop; r < height - cut.skipBottom; ++r)
                for (uint32_t c = (uint32_t)cut.skipLeft; c < width - cut.skipRight; ++c) {
                    const int32_t x = cut.x + (int32_t)c - cut.skipLeft, y = cut.y + (int32_t)r - cut.skipTop;
                    // The mask has its own origin at the region's corner, hence the 2 and 1 taken
                    // off: image pixel (2, 1) is mask pixel (0, 0).
                    if (bits.Set(c, r) && (!clipped || region.Allowed(x - 2, y - 1))) expected.Set(x, y, packed);
                }
            // The region is attached in the plain rounds as well, where the expected image ignores
            // it, so a plain routine that obeyed the mask would be noticed.
            image.Info()->drawRegion = region.Region();
            const TVgWFBitmapClip clip = {cut.skipLeft, cut.skipRight, cut.skipTop, cut.skipBottom, &bits.bitmap};
            // Bitmap positions drop their fraction, unlike point coordinates, which round half up:
            // 4.75 must give 4, where rounding would shift the whole picture to 5.
            const TVgRationalPoint4D point = At((float)cut.x + 0.75f, (float)cut.y + 0.75f); /* truncated */
            (clipped ? routines.clipped : routines.plain).bitmap(image.Info(), &point, &clip, &color);
            ASSERT_TRUE(image.SameBytes(expected))
                << layout.name << " bitmap " << width << "x" << height << " cut " << cut.skipLeft << ","
                << cut.skipRight << "," << cut.skipTop << "," << cut.skipBottom << (clipped ? " clipped" : "");
        }
    }
}

/* The visible columns' bytes are all that is read: the bitmap's block ends
 * at the last byte the last row needs. */
TEST_F(RasterImageTest, ABitmapIsReadOnlyAsFarAsItsVisibleColumns) {
    struct Case {
        int32_t skipLeft, skipRight;
        std::vector<int32_t> painted;
    } cases[] = {
        {0, 0, {0, 2, 3, 9}},
        {3, 0, {0, 6}}, /* columns 3 to 9 from x0: 3 and 9 */
        {0, 2, {0, 2, 3}}, /* column 9 is not drawn */
        {9, 0, {0}}, /* only column 9, from bit 6 of the second byte */
    };
    for (const Case &c : cases) {
        // With skipRight 2 the last visible column is 7 and (8 + 7) / 8 gives one byte; with no
        // right skip, ten columns need two. The block holds exactly that many, so a memory checker
        // can see a read of the byte after, although rowBytes still says 2.
        const uint32_t needed = (uint32_t)(10 - c.skipRight + 7) / 8;
        std::unique_ptr<uint8_t[]> block(new uint8_t[needed]);
        const uint8_t row[2] = {0xB0, 0x40};
        memcpy(block.get(), row, needed);
        TVgBitmap bitmap = {block.get(), 10, 1, 2, kVgEndianBig};
        Image image(kVgXDevicePixelTypeGray8, 16, 1);
        image.Fill(0);
        const TVgWFBitmapClip clip = {c.skipLeft, c.skipRight, 0, 0, &bitmap};
        const TVgRationalPoint4D point = At(2, 0);
        ZiWFRaster_BitmapGray8(image.Info(), &point, &clip, &kWhite);
        std::vector<int32_t> painted;
        for (int32_t x = 0; x < 16; ++x)
            if (image.Get(x, 0)) painted.push_back(x - 2);
        EXPECT_EQ(painted, c.painted) << "skips " << c.skipLeft << ", " << c.skipRight;
    }
}

// Four set bits from pixel 30 on fill pixels 30 to 33, so the row is split two and two between
// words of 32 pixels. The words are compared whole, which also shows that the other 30 bits of
// each stayed zero.
TEST_F(RasterImageTest, ABitmapRowAcrossPackedWordsKeepsTheirOtherBits) {
    uint8_t bits[1] = {0xF0};
    TVgBitmap bitmap = {bits, 4, 1, 1, kVgEndianBig};
    Image image(kVgXDevicePixelTypeGray1, 64, 1);
    image.Fill(0);
    const TVgWFBitmapClip clip = {0, 0, 0, 0, &bitmap};
    const TVgRationalPoint4D point = At(30.9f, 0.9f); /* (30, 0) */
    ZiWFRaster_BitmapGray1(image.Info(), &point, &clip, &kWhite);
    uint32_t word0, word1;
    memcpy(&word0, image.Pixels(), 4);
    memcpy(&word1, image.Pixels() + 4, 4);
    EXPECT_EQ(word0, 0x3u) << "bits 1 and 0 of word 0";
    EXPECT_EQ(word1, 0xC0000000u) << "bits 31 and 30 of word 1";
}

/* Source pixels as the pixmap types store them. */
struct Source {
    TVgPixelType type;
    uint32_t value;
};

// This rests on the 32-bit types having enumerators no greater than ARGB32, and the file asks it
// about RGB32, ARGB32, RGB16 and ARGB16 alone.
uint32_t SourceSize(TVgPixelType type) { return type <= kVgPixelTypeARGB32 ? 4 : 2; }

/* A pixmap in a memory storage of exactly its bytes (or of validSize). */
class Pixmap {
public:
    // The bytes are declared ahead of the record and exist before the storage is built over them.
    // Tests call Put after this point, so the storage has to refer to these very bytes, and the
    // vector must not be resized. A validSize of 0 stands for the whole buffer.
    Pixmap(TVgPixelType type, uint32_t width, uint32_t height, uint32_t rowBytes, uint32_t validSize = 0)
        : bytes_((size_t)rowBytes * height) {
        record_ = {NULL, width, height, rowBytes, SourceSize(type) * 8, type, kVgEndianBig, kVgEndianLittle};
        record_.image = ZiMemoryStorage_NewBuffer(bytes_.data(), validSize ? validSize : (uint32_t)bytes_.size(),
                                                  (uint32_t)bytes_.size());
    }
    // This body runs before the members are destroyed, so the bytes are still there while the
    // storage over them is disposed of.
    ~Pixmap() {
        if (record_.image) ZiObject_Dispose(record_.image);
    }
    // Row lengths need not be multiples of the pixel size, so a pixel may sit at any address and
    // is copied bytewise. A two-byte type takes the first two bytes of value, its low half on a
    // little-endian host.
    void Put(uint32_t c, uint32_t r, uint32_t value) {
        memcpy(&bytes_[(size_t)r * record_.rowBytes + c * SourceSize(record_.pixelType)], &value,
               SourceSize(record_.pixelType));
    }
    uint32_t At(uint32_t c, uint32_t r) const {
        uint32_t value = 0;
        memcpy(&value, &bytes_[(size_t)r * record_.rowBytes + c * SourceSize(record_.pixelType)],
               SourceSize(record_.pixelType));
        return value;
    }
    TVgStoragePixmap *Record() { return &record_; }

private:
    std::vector<uint8_t> bytes_;
    TVgStoragePixmap record_;
};

TEST_F(RasterImageTest, PixmapsDrawTheirOpaquePixelsConvertedInEveryLayout) {
    const TVgPixelType sourceTypes[] = {kVgPixelTypeRGB32, kVgPixelTypeARGB32, kVgPixelTypeRGB16, kVgPixelTypeARGB16};
    for (TVgXDevicePixelType type = 1; type <= 10; ++type) {
        std::mt19937 random(40u + type);
        const Routines routines = RoutinesOf(type);
        for (int i = 0; i < 240; ++i) {
            // The source type repeats every 4 rounds, clipping every 3 and the single colour every
            // 5. These periods share no factor, so 60 rounds meet every combination and 240 rounds
            // meet each four times.
            const TVgPixelType sourceType = sourceTypes[i % 4];
            const uint32_t width = 1 + random() % 24, height = 1 + random() % 3;
            Pixmap pixmap(sourceType, width, height, width * SourceSize(sourceType) + random() % 5);
            for (uint32_t r = 0; r < height; ++r)
                for (uint32_t c = 0; c < width; ++c) {
                    uint32_t v = (uint32_t)random();
                    // A random top byte is zero only about once in 256, so a quarter of the pixels
                    // are cleared on purpose to give ARGB32 enough transparent ones. For RGB32 and
                    // RGB16 the masked values have no alpha to lose and must still be drawn.
                    if (random() % 4 == 0) v &= sourceType == kVgPixelTypeARGB32 ? 0x00FFFFFFu : 0x7FFFu; /* clear */
                    pixmap.Put(c, r, v);
                }
            Image image(type, 40, 5, (uint32_t)i), expected = image;
            const bool clipped = i % 3 == 2, colored = i % 5 == 1;
            const TVgColorRGB color = {(float)(random() % 256) / 255, 0.5f, 1.0f};
            MaskedRegion region(3, 1, 37, 4);
            region.Randomise(random);
            const Cut cut = RandomCut(width, height, image, clipped ? 3 : 0, clipped ? 1 : 0, random);
            for (uint32_t r = (uint32_t)cut.skipTop; r < height - cut.skipBottom; ++r)
                for (uint32_t c = (uint32_t)cut.skipLeft; c < width - cut.skipRight; ++c) {
                    const int32_t x = cut.x + (int32_t)c - cut.skipLeft, y = cut.y + (int32_t)r - cut.skipTop;
                    uint32_t value;
                    if (ExpectedPixmapPixel(sourceType, pixmap.At(c, r), type, colored ? &color : nullptr, &value) &&
                        (!clipped || region.Allowed(x - 3, y - 1)))
                        expected.Set(x, y, expected.Cut(value));
                }
            image.Info()->drawRegion = region.Region();
            const TVgWFPixmapClip clip = {cut.skipLeft, cut.skipRight, cut.skipTop, cut.skipBottom, pixmap.Record()};
            const TVgRationalPoint4D point = At((float)cut.x, (float)cut.y);
            (clipped ? routines.clipped : routines.plain).pixmap(image.Info(), &point, &clip, colored ? &color : NULL);
            ASSERT_TRUE(image.SameBytes(expected))
                << "type " << type << " source " << sourceType << " pixmap " << width << "x" << height
                << (clipped ? " clipped" : "") << (colored ? " in one colour" : "");
        }
    }
}

/* The known values of the conversions, source pixel or colour to the
 * stored pixel. */
TEST_F(RasterImageTest, PixmapConversionsGiveTheirKnownValues) {
    // Pixels and replacement colours follow different arithmetic. A pixel's grey in fewer bits
    // agrees with the top bits of its 8-bit grey: red gives 76 as type 7 and 76 >> 4 = 4 as type
    // 8. A replacement colour is rounded on the target's own scale: blue is 28 as type 7 but 2 as
    // type 8, where 28 >> 4 would be 1, and 0.8 as type 9 is 2.4, so 2.
    struct Case {
        Source source;
        TVgColorRGB color; /* r < 0: the pixel's own colours */
        TVgXDevicePixelType type;
        // Colour channels out of range wrap instead of stopping at 255: 2 * 255 = 510 is 0x1FE and
        // stores 0xFE, 382 is 0x17E and stores 0x7E, and -255 stores 0x01.
        uint32_t stored;
    } cases[] = {
        {{kVgPixelTypeRGB16, 0x7FFF}, {-1, 0, 0}, 1, 0xFFF8F8F8u},
        {{kVgPixelTypeRGB16, 0x7FFF}, {-1, 0, 0}, 4, 0xFFFFu},
        {{kVgPixelTypeRGB16, 0x7FFF}, {-1, 0, 0}, 6, 31u << 11 | 62u << 5 | 31u},
        {{kVgPixelTypeRGB32, 0x123456}, {1, 0.5f, 0}, 1, 0xFFFF7F00u}, /* 127: truncated */
        {{kVgPixelTypeRGB32, 0x123456}, {1, 0.5f, 0}, 3, 0x0080FFu}, /* bytes blue 0, green 128, red 255 */
        {{kVgPixelTypeRGB32, 0x123456}, {1, 0.5f, 0}, 4, 0x8000u | 31u << 10 | 16u << 5},
        {{kVgPixelTypeRGB32, 0x123456}, {1, 0.5f, 0}, 6, 31u << 11 | 32u << 5},
        {{kVgPixelTypeARGB32, 0x01102030}, {-1, 0, 0}, 1, 0x01102030u}, /* alpha 1 is opaque and kept */
        {{kVgPixelTypeARGB32, 0x40102030}, {0, 0, 1}, 2, 0x400000FFu},
        {{kVgPixelTypeRGB32, 0xFFFFFF}, {2, 1.5f, -1}, 1, 0xFFFE7E01u}, /* each channel kept to 8 bits */
        {{kVgPixelTypeRGB32, 0xFFFFFF}, {-1, 0, 0}, 7, 255},
        {{kVgPixelTypeRGB32, 0xFFFFFF}, {-1, 0, 0}, 8, 15},
        {{kVgPixelTypeRGB32, 0xFF0000}, {-1, 0, 0}, 7, 76},
        {{kVgPixelTypeRGB32, 0xFF0000}, {-1, 0, 0}, 8, 4},
        {{kVgPixelTypeRGB32, 0x00FF00}, {-1, 0, 0}, 7, 150},
        {{kVgPixelTypeRGB32, 0x00FF00}, {-1, 0, 0}, 8, 9},
        {{kVgPixelTypeRGB32, 0x0000FF}, {-1, 0, 0}, 7, 28},
        {{kVgPixelTypeRGB32, 0x0000FF}, {-1, 0, 0}, 8, 1},
        {{kVgPixelTypeRGB32, 0xFFFF00}, {-1, 0, 0}, 7, 226},
        {{kVgPixelTypeRGB32, 0xFFFF00}, {-1, 0, 0}, 8, 14},
        {{kVgPixelTypeRGB16, 31u << 10}, {-1, 0, 0}, 7, 74},
        {{kVgPixelTypeRGB16, 31u << 10}, {-1, 0, 0}, 8, 4},
        {{kVgPixelTypeRGB32, 0xFF0000}, {-1, 0, 0}, 9, 1},
        {{kVgPixelTypeRGB32, 0xFF0000}, {-1, 0, 0}, 10, 0},
        {{kVgPixelTypeRGB32, 0x00FF00}, {-1, 0, 0}, 9, 2},
        {{kVgPixelTypeRGB32, 0x00FF00}, {-1, 0, 0}, 10, 1},
        {{kVgPixelTypeRGB32, 0x464646}, {-1, 0, 0}, 9, 1},
        {{kVgPixelTypeRGB32, 0x464646}, {-1, 0, 0}, 10, 0},
        {{kVgPixelTypeRGB32, 0xC8C8C8}, {-1, 0, 0}, 9, 3},
        {{kVgPixelTypeRGB32, 0xC8C8C8}, {-1, 0, 0}, 10, 1},
        {{kVgPixelTypeRGB16, 0x7FFF}, {-1, 0, 0}, 9, 3},
        {{kVgPixelTypeRGB16, 0x7FFF}, {-1, 0, 0}, 10, 1},
        {{kVgPixelTypeRGB32, 0}, {0.6f, 0.6f, 0.6f}, 7, 153},
        {{kVgPixelTypeRGB32, 0}, {0.6f, 0.6f, 0.6f}, 8, 9},
        {{kVgPixelTypeRGB32, 0}, {0, 0, 1}, 7, 28},
        {{kVgPixelTypeRGB32, 0}, {0, 0, 1}, 8, 2},
        {{kVgPixelTypeRGB32, 0}, {0, 1, 0}, 9, 2},
        {{kVgPixelTypeRGB32, 0}, {0, 1, 0}, 10, 1},
        {{kVgPixelTypeRGB32, 0}, {1, 0, 0}, 9, 1},
        {{kVgPixelTypeRGB32, 0}, {1, 0, 0}, 10, 0},
        {{kVgPixelTypeRGB32, 0}, {0.25f, 0.25f, 0.25f}, 9, 1},
        {{kVgPixelTypeRGB32, 0}, {0.25f, 0.25f, 0.25f}, 10, 0},
        {{kVgPixelTypeRGB32, 0}, {0.8f, 0.8f, 0.8f}, 9, 2},
        {{kVgPixelTypeRGB32, 0}, {0.8f, 0.8f, 0.8f}, 10, 1},
    };
    for (const Case &c : cases) {
        Pixmap pixmap(c.source.type, 1, 1, 4);
        pixmap.Put(0, 0, c.source.value);
        Image image(c.type, 8, 1);
        const TVgWFPixmapClip clip = {0, 0, 0, 0, pixmap.Record()};
        const TVgRationalPoint4D point = At(1, 0);
        RoutinesOf(c.type).plain.pixmap(image.Info(), &point, &clip, c.color.r < 0 ? nullptr : &c.color);
        EXPECT_EQ(image.Get(1, 0), c.stored)
            << "source " << std::hex << c.source.value << " as type " << std::dec << c.type << " colour " << c.color.r;
    }
}

/* A pixmap its storage cannot hold draws nothing, wherever it is cut; one
 * whose last row ends on the storage's last valid byte draws. */
TEST_F(RasterImageTest, APixmapPastItsStoragesValidBytesDrawsNothing) {
    // The storage must hold all rows but the last at rowBytes, plus the last row's own pixels: 2 *
    // 20 + 4 * 4 = 56 bytes in the first case. In the last case height times rowBytes is
    // 0x400000000, whose low 32 bits are zero, so a 32-bit product would seem to fit in the 0x100
    // valid bytes.
    struct Case {
        TVgPixelType type;
        uint32_t width, height, rowBytes, validSize;
        int32_t skipBottom;
        bool draws;
    } cases[] = {
        {kVgPixelTypeRGB32, 4, 3, 20, 2 * 20 + 16, 0, true},
        {kVgPixelTypeRGB32, 4, 3, 20, 2 * 20 + 15, 0, false},
        {kVgPixelTypeRGB32, 4, 3, 20, 2 * 20 + 15, 2, false}, /* the rows drawn would fit */
        {kVgPixelTypeARGB16, 5, 2, 12, 12 + 10, 0, true},
        {kVgPixelTypeARGB16, 5, 2, 12, 12 + 9, 0, false},
        {kVgPixelTypeRGB32, 1, 0x40000000u, 0x10, 0x100, 0x3FFFFFFF, false}, /* the extent is past 32 bits */
    };
    for (const Case &c : cases) {
        // The block is as long as the valid size, not as the pixmap claims. The record is built by
        // hand for that, since Pixmap would allocate 16 GiB for the last case. The 0xFF bytes make
        // each source pixel opaque and white.
        std::vector<uint8_t> bytes(c.validSize, 0xFF);
        TVgStoragePixmap record = {ZiMemoryStorage_NewBuffer(bytes.data(), c.validSize, c.validSize),
                                   c.width,
                                   c.height,
                                   c.rowBytes,
                                   SourceSize(c.type) * 8,
                                   c.type,
                                   kVgEndianBig,
                                   kVgEndianLittle};
        Image image(kVgXDevicePixelTypeRGB32, 8, 4);
        image.Fill(0);
        const TVgWFPixmapClip clip = {0, 0, 0, c.skipBottom, &record};
        const TVgRationalPoint4D point = At(0, 0);
        ZiWFRaster_Pixmap32(image.Info(), &point, &clip, nullptr);
        EXPECT_EQ(image.Get(0, 0) != 0, c.draws) << c.width << "x" << c.height << " valid " << c.validSize;
        ZiObject_Dispose(record.image);
    }
}

TEST_F(RasterImageTest, PixmapsWithoutBytesOrOfOtherTypesDrawNothing) {
    // None of these is among the four source types drawn above. Two rows of 8 bytes fit easily in
    // 64, so the storage's size cannot be what stops the drawing.
    for (TVgPixelType type : {(TVgPixelType)kVgPixelTypeRGB24, (TVgPixelType)kVgPixelTypeRGB16_565, (TVgPixelType)9}) {
        std::vector<uint8_t> bytes(64, 0xFF);
        TVgObject storage = ZiMemoryStorage_NewBuffer(bytes.data(), 64, 64);
        TVgStoragePixmap record = {storage, 2, 2, 8, 32, type, kVgEndianBig, kVgEndianLittle};
        Image image(kVgXDevicePixelTypeGray8, 4, 4);
        const Image original = image;
        const TVgWFPixmapClip clip = {0, 0, 0, 0, &record};
        const TVgRationalPoint4D point = At(0, 0);
        ZiWFRaster_PixmapGray8(image.Info(), &point, &clip, nullptr);
        EXPECT_TRUE(image.SameBytes(original)) << "source type " << type;
        // Now the type is one that can be drawn and only the storage is absent, so the two
        // refusals are tested apart.
        record.pixelType = kVgPixelTypeRGB32;
        record.image = nullptr;
        ZiWFRaster_PixmapGray8(image.Info(), &point, &clip, nullptr);
        EXPECT_TRUE(image.SameBytes(original)) << "no storage";
        ZiObject_Dispose(storage);
    }
}

/* A packed row that ends on the last pixel of the image's last word reads
 * and writes nothing past it. */
TEST_F(RasterImageTest, APackedRowEndingOnTheImagesLastWordTouchesNothingBeyond) {
    for (TVgXDevicePixelType type : {8u, 9u, 10u}) {
        // This is 8, 16 or 32 pixels, so a row of that length placed at x = perWord covers the
        // second word exactly.
        const uint32_t perWord = 32 / BitsOf(type);
        // The render info is built by hand on a bare block, because Image keeps guards around its
        // pixels and a memory checker would not report an access that lands there.
        std::unique_ptr<uint8_t[]> pixels(new uint8_t[8]()); /* one row of two words, nothing after */
        TVgXDrawRegionDescriptor descriptor = {};
        descriptor.rowBytes = 8;
        descriptor.pixelType = type;
        TVgWFRenderInfo info = {};
        info.descriptor = &descriptor;
        info.image = pixels.get();
        Pixmap pixmap(kVgPixelTypeRGB32, perWord, 1, perWord * 4);
        for (uint32_t c = 0; c < perWord; ++c) pixmap.Put(c, 0, 0xFFFFFF);
        const TVgWFPixmapClip clip = {0, 0, 0, 0, pixmap.Record()};
        const TVgRationalPoint4D point = At((float)perWord, 0);
        RoutinesOf(type).plain.pixmap(&info, &point, &clip, nullptr);
        uint32_t first, second;
        memcpy(&first, pixels.get(), 4);
        memcpy(&second, pixels.get() + 4, 4);
        EXPECT_EQ(first, 0u) << "type " << type;
        EXPECT_EQ(second, 0xFFFFFFFFu) << "type " << type;
    }
}

}  // namespace
