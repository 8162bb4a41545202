/*
 * Textures: every bad pixmap and mipmap record refused with its code and
 * text on each way in (the exported constructor and setter, the internal
 * constructor the scene file readers use), records in and out with their
 * own references to the image, duplicates sharing it, the type and size
 * exports, and the bitmap exports.
 */
#include "Object/Shape/Texture/Texture.h"

#include "SceneStateFixture.h"
#include "TextureFixture.h"

#include "Object/SharedObject.h"
#include "Object/Storage/Bitmap.h"

#include <cstddef>
#include <cstring>
#include <functional>

namespace {

// Compares the pixmap records field by field, so any padding in the structure plays no part. The
// image counts as equal only when both records name the same object; the stored bytes are not
// looked at.
bool Same(const TVgStoragePixmap &a, const TVgStoragePixmap &b) {
    return a.image == b.image && a.width == b.width && a.height == b.height && a.rowBytes == b.rowBytes &&
           a.pixelSize == b.pixelSize && a.pixelType == b.pixelType && a.bitOrder == b.bitOrder &&
           a.byteOrder == b.byteOrder;
}
// Compares the image by identity and the rest as one run of bytes, from useMipmapping to the end
// of the mipmaps array. Members placed between those two are covered without being named, while a
// member placed outside the run would go unchecked. Levels that are not in use count as well, so
// both records need defined bytes there; Chain sees to that by starting from a zeroed record.
bool Same(const TVgMipmap &a, const TVgMipmap &b) {
    const size_t from = offsetof(TVgMipmap, useMipmapping), to = offsetof(TVgMipmap, mipmaps) + sizeof a.mipmaps;
    return a.image == b.image && memcmp((const char *)&a + from, (const char *)&b + from, to - from) == 0;
}

/* The three ways in of each kind's record. */
TVgObject ExportedNew(const TVgStoragePixmap *p) { return VgPixmapTexture_New(p); }
// The overloads differ only in the record's type, which lets the ExpectRefused template run the
// same three calls for pixmaps and mipmaps. A further kind of record needs its own overload of
// ExportedNew, ExportedSet and InternalNew.
TVgObject ExportedNew(const TVgMipmap *m) { return VgMipmapTexture_New(m); }
// The setters return a status where the constructors return an object, so a refusal shows as
// kVgFailure here and as nullptr there.
TVgStatus ExportedSet(TVgObject t, const TVgStoragePixmap *p) { return VgPixmapTexture_SetPixmap(t, p); }
TVgStatus ExportedSet(TVgObject t, const TVgMipmap *m) { return VgMipmapTexture_SetMipmap(t, m); }
// Goes past the export straight to the Zi constructor, so a check made in the exported function
// alone would show up as a missing error on this way.
TVgObject InternalNew(const TVgStoragePixmap *p) { return ZiPixmapTexture_New(p); }
TVgObject InternalNew(const TVgMipmap *m) { return ZiMipmapTexture_New(m); }

// Builds on SceneStateTest, whose error log and object ownership the tests use, and adds the
// storage maker and the refusal check that the pixmap and mipmap tables share.
class TextureTest : public SceneStateTest {
protected:
    // The storage is handed to Own, so tests do not dispose it themselves. What they do dispose by
    // hand are references gained in other ways, such as the image in a record that a getter filled
    // in.
    TVgObject Image(uint32_t size) { return Own(NewImage(size)); }
    /* Refused on every way in, with only the error given, and nothing
     * changed in the texture the setter was given. */
    template <typename TRecord>
    void ExpectRefused(const TRecord &record, TVgObject existing, int32_t code, const std::string &text,
                       const std::string &what) {
        // The order gives the way number in a failure message: 0 is the exported constructor, 1
        // the setter on the existing texture, 2 the internal constructor. The lambdas capture by
        // reference, which holds because they run only inside this function.
        const std::function<bool()> ways[] = {
            [&] { return ExportedNew(&record) == nullptr; },
            [&] { return ExportedSet(existing, &record) == kVgFailure; },
            [&] { return InternalNew(&record) == nullptr; },
        };
        // Read before the first call and compared after the last. A successful SetPixmap changes
        // the edit index, so an index that stays put is the sign that the refused setter left the
        // texture alone.
        const uint32_t edit = ZiShared_GetEditIndex(existing);
        for (size_t way = 0; way < std::size(ways); ++way) {
            EXPECT_TRUE(ways[way]()) << what << ", way " << way;
            // Checked after each way and not once at the end, so that an error is tied to the call
            // that posted it.
            EXPECT_TRUE(OnlyError(code, text)) << what << ", way " << way;
        }
        EXPECT_EQ(ZiShared_GetEditIndex(existing), edit) << what;
    }
};

TEST_F(TextureTest, EveryBadPixmapIsRefusedWithItsCodeAndText) {
    // The 64 bytes are exactly the good pixmap's 4 rows of 4 pixels at 4 bytes, so a single extra
    // row or extra byte between rows is already too much.
    TVgObject image = Image(64), fileStorage = Own(VgUnixPathStorage_New("texture"));
    TVgStoragePixmap good = Pixmap(image, 4, 4);
    // One texture serves the whole table. Refused records must leave it alone, while accepted ones
    // are really set on it, so later cases start from a texture that holds the last accepted
    // record.
    TVgObject texture = Own(VgPixmapTexture_New(&good));
    ASSERT_NE(texture, nullptr);
    // An integer on the stack whose address is passed off as an image. It must get the same answer
    // as a storage of the wrong kind.
    int notAnObject = 0;
    // Each case changes a copy of the good record. Width 0x40000000 needs 2^32 bytes a row, which
    // is 0 in 32 bits and would slip under the rowBytes of 16. Five rows need 80 bytes of the 64,
    // and rows 17 apart need 3 * 17 + 16 = 67. The last row counts only its pixels: 4 rows of one
    // pixel, 20 apart, end at 3 * 20 + 4 = 64 and fit, though 4 * 20 would not.
    struct Case {
        const char *what;
        std::function<void(TVgStoragePixmap &)> change;
        // Left at 0 in accepted cases, where it is not read; the text alone decides which way a
        // case goes.
        int32_t code;
        const char *text; /* nullptr: accepted */
    } const cases[] = {
        {"no image", [](auto &p) { p.image = nullptr; }, kVgErrorParameterNULL, "pixmap image must not be NULL."},
        {"a file storage", [&](auto &p) { p.image = fileStorage; }, kVgErrorUnsupportedValue,
         "image must be kVgStorageTypeMemory."},
        {"no object", [&](auto &p) { p.image = reinterpret_cast<TVgObject>(&notAnObject); }, kVgErrorUnsupportedValue,
         "image must be kVgStorageTypeMemory."},
        {"no width", [](auto &p) { p.width = 0; }, kVgErrorParameterNULL, "pixmap must be at least 1x1."},
        {"no height", [](auto &p) { p.height = 0; }, kVgErrorParameterNULL, "pixmap must be at least 1x1."},
        {"rows of 3 bytes for 1 pixel", [](auto &p) { p = {p.image, 1, 1, 3, 32, 0, 0, 1}; }, kVgErrorParameterNULL,
         "pixmap rowBytes too small."},
        {"rows of 4 bytes for 1 pixel", [](auto &p) { p = {p.image, 1, 1, 4, 32, 0, 0, 1}; }, 0, nullptr},
        {"a width whose row size passes 32 bits", [](auto &p) { p.width = 0x40000000; }, kVgErrorParameterNULL,
         "pixmap rowBytes too small."},
        {"ARGB16 of 32 bits", [](auto &p) { p.pixelType = kVgPixelTypeARGB16; }, kVgErrorInvalidData,
         "pixelSize must be 16."},
        {"RGB32 of 16 bits", [](auto &p) { p.pixelSize = 16; }, kVgErrorInvalidData, "pixelSize must be 32."},
        {"RGB16 565", [](auto &p) { p.pixelType = kVgPixelTypeRGB16_565; }, kVgErrorUnsupportedValue,
         "pixelType must be kVgPixelTypeRGB32 or kVgPixelTypeRGB16"},
        {"big-endian bytes", [](auto &p) { p.byteOrder = kVgEndianBig; }, kVgErrorUnsupportedValue,
         "byteOrder must be kVgEndianLittle"},
        {"little-endian bits", [](auto &p) { p.bitOrder = kVgEndianLittle; }, 0, nullptr},
        {"ARGB16 rows in 32 bytes", [](auto &p) { p = {p.image, 4, 8, 8, 16, kVgPixelTypeARGB16, 0, 1}; }, 0, nullptr},
        {"one row more than the storage", [](auto &p) { p.height = 5; }, kVgErrorParameterOutOfRange,
         "pixmap storage too small."},
        {"rows wider apart than the storage holds", [](auto &p) { p.rowBytes = 17; }, kVgErrorParameterOutOfRange,
         "pixmap storage too small."},
        {"a last row that ends at the storage's end", [](auto &p) { p = {p.image, 1, 4, 20, 32, 0, 0, 1}; }, 0,
         nullptr},
    };
    for (const Case &c : cases) {
        // A fresh copy each time, so that changes do not add up from case to case and each refusal
        // has a single cause.
        TVgStoragePixmap p = good;
        c.change(p);
        if (c.text) {
            ExpectRefused(p, texture, c.code, c.text, c.what);
            continue;
        }
        // Accepted records go through the exported constructor and the setter; the internal
        // constructor is tried with refused records only.
        EXPECT_NE(Own(VgPixmapTexture_New(&p)), nullptr) << c.what;
        EXPECT_EQ(VgPixmapTexture_SetPixmap(texture, &p), kVgSuccess) << c.what;
        EXPECT_TRUE(NothingPosted()) << c.what;
    }
    // A null record cannot be written as a change to the good one, so it stands outside the table.
    // The text is the parameter's name and not a sentence about a field.
    EXPECT_EQ(VgPixmapTexture_New(nullptr), nullptr);
    EXPECT_TRUE(OnlyError(kVgErrorParameterNULL, "pixmap"));
}

/* A 4 by 2 image with its chain: 4x2 at 0, 2x1 at 32, 1x1 at 40 (44 bytes). */
TVgMipmap Chain(TVgObject image) {
    // Zeroing the record gives the levels after the third defined bytes, which the byte comparison
    // in Same relies on.
    TVgMipmap m = {};
    m.image = image;
    m.useMipmapping = kVgTrue;
    m.pixelType = kVgPixelTypeARGB32;
    m.byteOrder = kVgEndianLittle;
    // Each level gives width, height, bytes per row and offset, and starts where the one before
    // ends: 2 rows of 16 bytes reach 32, one row of 8 reaches 40, and the last pixel's 4 bytes
    // reach 44.
    m.mipmaps[0] = {4, 2, 16, 0};
    m.mipmaps[1] = {2, 1, 8, 32};
    m.mipmaps[2] = {1, 1, 4, 40};
    return m;
}

TEST_F(TextureTest, EveryBadMipmapIsRefusedWithItsCodeAndText) {
    // The storage has exactly the chain's 44 bytes, so moving the last level by one byte is enough
    // to run past the end.
    TVgObject image = Image(44), fileStorage = Own(VgUnixPathStorage_New("texture"));
    const TVgMipmap good = Chain(image);
    TVgObject texture = Own(VgMipmapTexture_New(&good));
    ASSERT_NE(texture, nullptr);
    // The storage cases by their numbers: a last level at 41 ends at 45, and a level 0 of 3 rows
    // needs 48 bytes, both over 44. Offset 0xFFFFFFF8 plus the 8 bytes of level 1 is 2^32, which a
    // 32-bit sum would turn into 0 and let through.
    struct Case {
        const char *what;
        std::function<void(TVgMipmap &)> change;
        int32_t code;
        const char *text;
    } const cases[] = {
        {"no image", [](auto &m) { m.image = nullptr; }, kVgErrorParameterNULL, "mipmap image must not be NULL."},
        {"a file storage", [&](auto &m) { m.image = fileStorage; }, kVgErrorUnsupportedValue,
         "image must be kVgStorageTypeMemory."},
        {"RGB24", [](auto &m) { m.pixelType = kVgPixelTypeRGB24; }, kVgErrorUnsupportedValue,
         "pixelType must be kVgPixelTypeRGB32 or kVgPixelTypeRGB16"},
        {"big-endian bytes", [](auto &m) { m.byteOrder = kVgEndianBig; }, kVgErrorUnsupportedValue,
         "byteOrder must be kVgEndianLittle"},
        {"the last level past the end", [](auto &m) { m.mipmaps[2].offset = 41; }, kVgErrorParameterOutOfRange,
         "mipmap storage too small."},
        {"level 0 with a row too many", [](auto &m) { m.mipmaps[0].height = 3; }, kVgErrorParameterOutOfRange,
         "mipmap storage too small."},
        {"an offset near 2^32", [](auto &m) { m.mipmaps[1].offset = 0xFFFFFFF8u; }, kVgErrorParameterOutOfRange,
         "mipmap storage too small."},
        {"levels past the chain's end",
         [](auto &m) {
             // The chain ends at the 1x1 level before this one, so its offset of 1000 in a 44 byte
             // storage must not be looked at.
             m.mipmaps[3] = {1, 1, 4, 1000};
         },
         0, nullptr},
        {"level 0 only, the others out of reach",
         [](auto &m) {
             // Without mipmapping only level 0 has to fit, so the offset of 1000 set next does no
             // harm.
             m.useMipmapping = kVgFalse;
             m.mipmaps[1].offset = 1000;
         },
         0, nullptr},
        {"16-bit pixels in half the room",
         [](auto &m) {
             m.pixelType = kVgPixelTypeRGB16;
             // At 2 bytes a pixel the last level ends at 42 + 2 = 44 and just fits. Its rowBytes
             // is still 4, so a check that counted whole rows would reach 46 and refuse it.
             m.mipmaps[2].offset = 42;
         },
         0, nullptr},
    };
    for (const Case &c : cases) {
        TVgMipmap m = good;
        c.change(m);
        if (c.text) {
            ExpectRefused(m, texture, c.code, c.text, c.what);
            continue;
        }
        EXPECT_NE(Own(VgMipmapTexture_New(&m)), nullptr) << c.what;
        EXPECT_EQ(VgMipmapTexture_SetMipmap(texture, &m), kVgSuccess) << c.what;
        EXPECT_TRUE(NothingPosted()) << c.what;
    }
}

TEST_F(TextureTest, RecordsGoInAndOutWithReferencesOfTheirOwn) {
    // Sized exactly for the two records used below: 2 by 2 and 64 by 32 pixels of 4 bytes each.
    TVgObject image = Image(16), wide = Image(64 * 32 * 4);
    TVgStoragePixmap in = Pixmap(image, 2, 2);
    TVgObject texture = Own(VgPixmapTexture_New(&in));
    ASSERT_NE(texture, nullptr);
    // One reference is the test's own, the other was taken by the texture.
    EXPECT_EQ(ZiShared_GetReferenceCount(image), 2u) << "the texture holds the image";
    TVgStoragePixmap out = {};
    ASSERT_EQ(VgPixmapTexture_GetPixmap(texture, &out), kVgSuccess);
    EXPECT_TRUE(Same(out, in));
    EXPECT_EQ(ZiShared_GetReferenceCount(image), 3u) << "and the copy handed out another";
    // The getter's record carries a reference that the caller must give back. Without this the
    // count would not fall to 1 when the texture lets go of the image further down.
    ZiObject_Dispose(out.image);

    const uint32_t edit = ZiShared_GetEditIndex(texture);
    TVgStoragePixmap bigger = Pixmap(wide, 64, 32);
    ASSERT_EQ(VgPixmapTexture_SetPixmap(texture, &bigger), kVgSuccess);
    uint32_t width = 0, height = 0;
    // The setter must bring the size along with the image; the texture was made as 2 by 2.
    EXPECT_EQ(VgTexture_GetWidth(texture, &width), kVgSuccess);
    EXPECT_EQ(VgTexture_GetHeight(texture, &height), kVgSuccess);
    EXPECT_TRUE(width == 64 && height == 32);
    EXPECT_NE(ZiShared_GetEditIndex(texture), edit);
    EXPECT_EQ(ZiShared_GetReferenceCount(image), 1u) << "the old image released";

    /* the texture's own image again, when the texture holds its only reference */
    TVgObject only = NewImage(64 * 32 * 4);
    // This storage is not passed to Own, since the test gives its reference up by hand two steps
    // later.
    bigger.image = only;
    ASSERT_EQ(VgPixmapTexture_SetPixmap(texture, &bigger), kVgSuccess);
    // From here the texture's reference is the only one, and the pointer stays usable only because
    // the texture keeps the storage alive.
    ZiObject_Dispose(only);
    // The setter has to take its new reference before it releases the old one. The other way
    // round, the count would reach 0 and the storage would be gone while it is being set again.
    ASSERT_EQ(VgPixmapTexture_SetPixmap(texture, &bigger), kVgSuccess);
    EXPECT_EQ(ZiShared_GetReferenceCount(only), 1u);

    TVgObject copy = Own(VgObject_Duplicate(texture));
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(VgPixmapTexture_GetPixmap(copy, &out), kVgSuccess);
    EXPECT_EQ(out.image, only) << "a duplicate shares the image storage";
    // The texture, its duplicate and the record just handed out hold one reference each.
    EXPECT_EQ(ZiShared_GetReferenceCount(only), 3u);
    ZiObject_Dispose(out.image);
    EXPECT_EQ(VgTexture_GetWidth(copy, &width), kVgSuccess);
    EXPECT_EQ(width, 64u);

    TVgMipmap chain = Chain(Image(44)), back = {};
    TVgObject mipmap = Own(VgMipmapTexture_New(&chain));
    ASSERT_EQ(VgMipmapTexture_GetMipmap(mipmap, &back), kVgSuccess);
    EXPECT_TRUE(Same(back, chain));
    // As with the pixmap getter, the image in the returned record is a reference for the caller to
    // release.
    ZiObject_Dispose(back.image);
    EXPECT_EQ(VgTexture_GetWidth(mipmap, &width), kVgSuccess);
    EXPECT_EQ(width, 4u) << "level 0";
    EXPECT_TRUE(NothingPosted());
}

// The getters are crossed on purpose: a pixmap texture is no valid object for the mipmap getter
// and the reverse, although both are textures to the size exports.
TEST_F(TextureTest, TheExportsKnowATextureFromAnythingElse) {
    TVgStoragePixmap p = Pixmap(Image(4), 1, 1);
    TVgMipmap m = Chain(Image(44));
    TVgObject pixmap = Own(VgPixmapTexture_New(&p)), mipmap = Own(VgMipmapTexture_New(&m)),
              other = Own(VgCString_New("texture"));
    EXPECT_EQ(VgTexture_GetType(pixmap), kVgTextureTypePixmap);
    EXPECT_EQ(VgTexture_GetType(mipmap), kVgTextureTypeMipmap);
    // Left unset, since the calls given these records are expected to refuse and nothing reads
    // them afterwards.
    TVgStoragePixmap outPixmap;
    TVgMipmap outMipmap;
    uint32_t size = 0;
    const struct {
        // Each entry compares with its own export's failure value: an invalid type, kVgFailure or
        // nullptr. A wrong or null object is reported as kVgErrorInvalidObject, a null record or
        // result pointer as kVgErrorParameterNULL with the parameter's name.
        std::function<bool()> refused;
        int32_t code;
        const char *text;
    } cases[] = {
        {[&] { return VgTexture_GetType(other) == kVgObjectTypeInvalid; }, kVgErrorInvalidObject, "texture"},
        {[&] { return VgTexture_GetWidth(nullptr, &size) == kVgFailure; }, kVgErrorInvalidObject, "texture"},
        {[&] { return VgTexture_GetWidth(pixmap, nullptr) == kVgFailure; }, kVgErrorParameterNULL, "width"},
        {[&] { return VgTexture_GetHeight(mipmap, nullptr) == kVgFailure; }, kVgErrorParameterNULL, "height"},
        {[&] { return VgPixmapTexture_GetPixmap(mipmap, &outPixmap) == kVgFailure; }, kVgErrorInvalidObject, "texture"},
        {[&] { return VgPixmapTexture_GetPixmap(pixmap, nullptr) == kVgFailure; }, kVgErrorParameterNULL, "pixmap"},
        {[&] { return VgMipmapTexture_GetMipmap(pixmap, &outMipmap) == kVgFailure; }, kVgErrorInvalidObject, "texture"},
        {[&] { return VgMipmapTexture_SetMipmap(mipmap, nullptr) == kVgFailure; }, kVgErrorParameterNULL, "mipmap"},
        {[&] { return VgMipmapTexture_New(nullptr) == nullptr; }, kVgErrorParameterNULL, "mipmap"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_TRUE(cases[i].refused()) << "case " << i;
        EXPECT_TRUE(OnlyError(cases[i].code, cases[i].text)) << "case " << i;
    }
}

// The size is the width rounded up to whole bytes, times the height: 9 bits take 2 bytes, so 2
// rows take 4. At 32 bits a row, 0x3FFFFFFF rows give 0xFFFFFFFC, which still fits; one row more
// gives 2^32, which must come back as 0 with an error.
TEST_F(TextureTest, BitmapSizesAreWholeBytesPerRowAndNeverWrap) {
    const struct {
        uint32_t width, height, size;
    } cases[] = {
        {9, 2, 4},
        {8, 2, 2},
        {0, 5, 0},
        {1, 1, 1},
        {32, 0x3FFFFFFF, 0xFFFFFFFC},
        {32, 0x40000000, 0},
        {0xFFFFFFFF, 0xFFFFFFFF, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(VgBitmap_GetImageSize(c.width, c.height), c.size) << c.width << " x " << c.height;
        // A result of 0 has two meanings. With a width or height of 0 it is the true size and
        // nothing is posted; with both above 0 it means the size did not fit.
        if (c.size == 0 && c.width && c.height)
            EXPECT_TRUE(OnlyError(kVgErrorParameterOutOfRange, "bitmap"));
        else
            EXPECT_TRUE(NothingPosted());
    }
}

TEST_F(TextureTest, EmptyingABitmapFreesOnlyWhatTheLibraryAllocated) {
    uint8_t rows[4] = {0xFF, 0x80, 0x01, 0x00};
    // Nine bits to a row need 2 bytes, so two rows fill the 4 byte array. The refusals below each
    // spoil one field of this record; a rowBytes of 1, for instance, offers 8 bits for 9.
    const TVgBitmap app = {rows, 9, 2, 2, kVgEndianBig};
    const struct {
        TVgBitmap bitmap;
        int32_t code;
        const char *text;
    } refusals[] = {
        {{nullptr, 9, 2, 2, kVgEndianBig}, kVgErrorParameterNULL, "bitmap image must not be NULL."},
        {{rows, 0, 2, 2, kVgEndianBig}, kVgErrorParameterOutOfRange, "bitmap width and height must be >= 1."},
        {{rows, 9, 2, 1, kVgEndianBig}, kVgErrorParameterOutOfRange, "bitmap rowBytes * 8 must be >= bitmap width."},
        {{rows, 9, 2, 2, kVgEndianLittle}, kVgErrorUnsupportedValue, "bitOrder must be kVgEndianBig."},
    };
    for (const auto &r : refusals) {
        // VgBitmap_Empty works on the record it is given, so each case passes a copy and keeps the
        // original to compare with.
        TVgBitmap b = r.bitmap;
        EXPECT_EQ(VgBitmap_Empty(&b), kVgFailure) << r.text;
        EXPECT_TRUE(OnlyError(r.code, r.text));
        EXPECT_EQ(b.image, r.bitmap.image) << "left as it was";
    }
    TVgBitmap mine = app;
    EXPECT_EQ(VgBitmap_Empty(&mine), kVgSuccess);
    EXPECT_EQ(mine.image, rows) << "an application's image is left";
    // The call succeeds yet posts one warning. The log is cleared after it, so that the later
    // check for silence covers only the copied bitmap.
    EXPECT_EQ(log->warnings.size(), 1u);
    log->Clear();
    TVgBitmap copy = {};
    // The copy's image comes from the library, so emptying it clears the pointer and posts
    // nothing, unlike the array that belongs to the test.
    ASSERT_EQ(ZiBitmap_Copy(&app, &copy), kVgSuccess);
    EXPECT_EQ(VgBitmap_Empty(&copy), kVgSuccess);
    EXPECT_EQ(copy.image, nullptr);
    EXPECT_TRUE(NothingPosted());
    EXPECT_EQ(VgBitmap_Empty(nullptr), kVgFailure);
    EXPECT_TRUE(OnlyError(kVgErrorParameterNULL, "bitmap"));
}

}  // namespace
