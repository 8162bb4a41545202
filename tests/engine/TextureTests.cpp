/*
 * The software engine's colour tables, textures and bitmaps through the
 * manager's exports: level counts, detach against the power-of-two crop of
 * the caller's images (held in buffers of exactly height x rowBytes, so a
 * read past them fails under AddressSanitizer), binding against a reference
 * decode of the indices, refused sizes and bindings that change nothing,
 * and running out of memory.
 */
#include "RasterTestSupport.h"

#include <random>

namespace {

/* A caller's image: height rows of rowBytes random bytes, nothing more. */
struct Pixels {
    // Owns the pixels. Moving a Pixels keeps this buffer at its address, so image.pixmap stays
    // valid when a vector of them grows.
    std::vector<uint8_t> bytes;
    // The description handed to the engine; its pixmap points into bytes. A copied Pixels gets its
    // own bytes, but its image still points at the source's buffer, so a copy serves as a snapshot
    // through bytes only.
    TKyImage image;
    // The pixmap starts null and is set in the body, once the buffer exists. No check ties
    // rowBytes to width, which lets tests build padded rows and rows that are too short.
    Pixels(int width, int height, int rowBytes, std::mt19937 &random)
        : bytes((size_t)height * rowBytes), image{width, height, rowBytes, nullptr} {
        for (uint8_t &b : bytes) b = (uint8_t)random();
        image.pixmap = bytes.data();
    }
};

/* The index of pixel (x, y) of an indexed image. */
uint32_t IndexAt(const Pixels &p, TKyPixelType type, int x, int y) {
    // Reads the owned bytes and not image.pixmap, so a snapshot still decodes the old indices
    // after the original has been overwritten.
    const uint8_t *row = p.bytes.data() + (size_t)y * p.image.rowBytes;
    if (type == kKyPixelIndexed8) return row[x];
    // Two pixels share a byte, the left one in the high nibble: a byte 0xA7 gives 0xA for x = 0
    // and 7 for x = 1.
    return (x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 15;
}

// Reads one 32-bit pixel at y * rowBytes + 4 * x; with rows of 36 bytes, pixel (2, 1) starts at
// byte 44. The memcpy avoids any demand on the alignment of the pixmap.
uint32_t Word(const TKyImage &image, int x, int y) {
    uint32_t value;
    memcpy(&value, static_cast<const uint8_t *>(image.pixmap) + (size_t)y * image.rowBytes + 4 * (size_t)x, 4);
    return value;
}

/* The 32-bit pixels of `expanded` (width x height of them) that differ
 * from the reference decode of `source`'s indices through the table's words:
 * each the word with alpha 0xFF, a transparent table's index 0 all zero. */
int ExpansionErrors(const TKyImage &expanded, int width, int height, const Pixels &source, TKyPixelType type,
                    const std::vector<uint32_t> &words, bool transparent) {
    int wrong = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t index = IndexAt(source, type, x, y);
            // The conditional covers the whole right side of the comparison: index 0 of a
            // transparent table must give 0, and another index its word with the top byte forced,
            // so 0x12345678 becomes 0xFF345678. Mismatches are added up, so a caller expects 0.
            wrong += Word(expanded, x, y) != (index == 0 && transparent ? 0 : words[index] | 0xFF000000u);
        }
    return wrong;
}

// Adds seeded random data, a table maker and an allocation baseline to the engine fixture; the
// tests delete what they make and then expect Leaked() to be 0.
class TextureStore : public SoftwareTest {
protected:
    // The base SetUp has to run first: a baseline taken before it would count the engine's own
    // allocations as leaks.
    void SetUp() override {
        SoftwareTest::SetUp();
        baseline_ = KyMgrLiveAllocations(); /* the engine's own record stays */
    }
    // The fixed seed gives each test the same data on every run. Draws are taken in order, so a
    // new draw in the middle of a test changes the data after it.
    std::mt19937 random_{60};
    // Makes a table of random words and hands the words back for the reference decode. The caller
    // deletes the table. The words keep their random top bytes, so forced alpha can be told from
    // copied alpha.
    TKyColorTable *Table(uint32_t type, uint32_t transparent, std::vector<uint32_t> *words) {
        words->resize(type == kKyColorTableIndexed8 ? 256 : 16);
        for (uint32_t &w : *words) w = (uint32_t)random_();
        TKyColorTable *table = nullptr;
        // An EXPECT, because ASSERT cannot be used in a function that returns a value; after a
        // failed creation the caller gets whatever the call left in table.
        EXPECT_EQ(KyColorTableNew(engine_, type, words->data(), transparent, &table), kKyStatusOK);
        return table;
    }
};

TEST_F(TextureStore, ColourTablesStoreOpaqueEntriesAndATransparentFirstOne) {
    for (uint32_t type : {(uint32_t)kKyColorTableIndexed8, (uint32_t)kKyColorTableIndexed4}) {
        for (uint32_t transparent : {0u, 1u}) {
            std::vector<uint32_t> words;
            TKyColorTable *table = Table(type, transparent, &words);
            ASSERT_NE(table, nullptr);
            for (size_t i = 0; i < words.size(); ++i)
                EXPECT_EQ(table->entries[i], i == 0 && transparent ? 0u : words[i] | 0xFF000000u)
                    << "type " << type << ", entry " << i;
            KyColorTableDelete(engine_, table);
        }
    }
    TKyColorTable *none = nullptr;
    // The words pointer is null here, so creation succeeds only if it does not read entries for a
    // type it has none for.
    EXPECT_EQ(KyColorTableNew(engine_, 7, nullptr, 0, &none), kKyStatusOK) << "a table of another type has no entries";
    EXPECT_EQ(none->entries, nullptr);
    KyColorTableDelete(engine_, none);
    EXPECT_EQ(Leaked(), 0);
}

// Checks the length of the mipmap chain, then the two ways level pixels are held: tight rows are
// used in place, padded rows are copied at creation.
TEST_F(TextureStore, LevelCountsAndPaddedLevelsCopiedAtCreation) {
    struct Case {
        int width, height;
        uint32_t flags;
        int levels;
    };
    // The longer side sets the count: 64 halves through 32, 16, 8, 4, 2 to 1, seven levels, even
    // when the other side is 16. For 100 x 60 the widths are 100, 50, 25, 12, 6, 3, 1, also seven.
    // Without the mipmap flag there is one.
    for (Case c : {Case{64, 64, kKyTextureMipmap, 7}, Case{64, 16, kKyTextureMipmap, 7}, Case{64, 16, 0, 1},
                   Case{1, 1, kKyTextureMipmap, 1}, Case{100, 60, kKyTextureMipmap, 7}}) {
        std::vector<Pixels> levels;
        std::vector<TKyImage> images;
        for (int k = 0; k < c.levels; ++k) {
            // The shorter side stays at 1 once it has run out: level 5 of 64 x 16 is 2 x 1, since
            // 16 >> 5 is 0.
            const int w = std::max(1, c.width >> k), h = std::max(1, c.height >> k);
            levels.emplace_back(w, h, 2 * w, random_);
        }
        // Collected after the chain is complete, so the images come from the Pixels in their final
        // places.
        for (const Pixels &p : levels) images.push_back(p.image);
        TKyTexture *texture = nullptr;
        ASSERT_EQ(KyTextureNew(engine_, c.flags, kKyPixelARGB16, images.data(), &texture), kKyStatusOK);
        EXPECT_EQ(texture->levelCount, c.levels) << c.width << " x " << c.height;
        EXPECT_EQ(texture->owned, 0u) << "unpadded levels stay the caller's";
        EXPECT_EQ(texture->levels[0].pixmap, images[0].pixmap);
        KyTextureDelete(engine_, texture);
    }
    /* padded rows: copied at once, unpadded */
    Pixels padded(12, 5, 12 * 2 + 6, random_);
    TKyTexture *texture = nullptr;
    ASSERT_EQ(KyTextureNew(engine_, 0, kKyPixelARGB16, &padded.image, &texture), kKyStatusOK);
    EXPECT_EQ(texture->owned, 1u);
    // The copy holds rows of 8 * 2 = 16 bytes while the source rows are 30 bytes apart, so row 1
    // starts at byte 16 in one and at byte 30 in the other.
    const TKyImage &level = texture->levels[0];
    EXPECT_EQ(level.rowBytes, 8 * 2) << "12 x 5 keeps its 8 x 4 crop";
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(memcmp(static_cast<uint8_t *>(level.pixmap) + y * level.rowBytes,
                         padded.bytes.data() + y * padded.image.rowBytes, 16),
                  0)
            << "row " << y;
    KyTextureDelete(engine_, texture);
    EXPECT_EQ(Leaked(), 0);
}

// Builds a 100 x 60 chain for three texel sizes, detaches it, and compares every kept row with the
// top left part of the caller's level.
TEST_F(TextureStore, DetachKeepsEachLevelsPowerOfTwoCrop) {
    struct Case {
        TKyPixelType type;
        int texel;
    };
    for (Case c : {Case{kKyPixelARGB32, 4}, Case{kKyPixelRGB16, 2}, Case{kKyPixelIndexed8, 1}}) {
        std::vector<Pixels> levels;
        std::vector<TKyImage> images;
        for (int k = 0; k < 7; ++k) {
            const int w = std::max(1, 100 >> k), h = std::max(1, 60 >> k);
            // Odd levels get 4 bytes of padding and even ones none, so one chain mixes rows that
            // can be used in place with rows that must be repacked.
            levels.emplace_back(w, h, w * c.texel + 4 * (k % 2), random_);
        }
        for (const Pixels &p : levels) images.push_back(p.image);
        TKyTexture *texture = nullptr;
        const TKyPixelType type = c.type;
        ASSERT_EQ(KyTextureNew(engine_, kKyTextureMipmap, type, images.data(), &texture), kKyStatusOK);
        ASSERT_EQ(KyTextureDetach(engine_, texture), kKyStatusOK);
        // An indexed texture keeps its detached indices apart from levels, which is where the
        // drawable pixels of a bound table go.
        const TKyImage *detached = type == kKyPixelIndexed8 ? texture->indexedLevels : texture->levels;
        for (int k = 0; k < 7; ++k) {
            // 100 x 60 is cropped to 64 x 32, the largest powers of two that fit, and this is
            // halved by level. Level 2 keeps 16 x 8 of the caller's 25 x 15.
            const int w = std::max(1, 64 >> k), h = std::max(1, 32 >> k);
            EXPECT_EQ(detached[k].width, w) << "level " << k;
            EXPECT_EQ(detached[k].height, h) << "level " << k;
            // An ASSERT, because the comparison below steps through the copy by this row length
            // and a wrong one could take it out of bounds.
            ASSERT_EQ(detached[k].rowBytes, w * c.texel) << "level " << k;
            for (int y = 0; y < h; ++y)
                ASSERT_EQ(memcmp(static_cast<uint8_t *>(detached[k].pixmap) + y * detached[k].rowBytes,
                                 levels[k].bytes.data() + y * levels[k].image.rowBytes, (size_t)w * c.texel),
                          0)
                    << "type " << type << ", level " << k << ", row " << y;
        }
        EXPECT_EQ(KyTextureDetach(engine_, texture), kKyStatusOK) << "a second detach has nothing to do";
        KyTextureDelete(engine_, texture);
    }
    EXPECT_EQ(Leaked(), 0);
}

// Binds two tables in turn to one indexed texture. The second expansion has to start from the
// indices again, since the first table is already deleted and the first expansion holds only
// colours.
TEST_F(TextureStore, BindingExpandsTheIndicesTheTextureWasMadeWith) {
    for (TKyPixelType type : {kKyPixelIndexed4, kKyPixelIndexed8}) {
        for (uint32_t transparent : {0u, 1u}) {
            /* odd widths, padded rows, two levels */
            Pixels level0(9, 6, (type == kKyPixelIndexed4 ? 5 : 9) + 3, random_),
                level1(4, 3, (type == kKyPixelIndexed4 ? 2 : 4) + 1, random_);
            // The tail of the 9 x 6 chain: widths run 9, 4, 2, 1 and heights 6, 3, 1, 1. One byte
            // per pixel is enough for both index types, and for 4-bit indices level 2 has a spare
            // byte.
            Pixels level2(2, 1, 2, random_), level3(1, 1, 1, random_);
            const TKyImage all[4] = {level0.image, level1.image, level2.image, level3.image};
            TKyTexture *texture = nullptr;
            ASSERT_EQ(KyTextureNew(engine_, kKyTextureMipmap, type, all, &texture), kKyStatusOK);
            ASSERT_EQ(texture->levelCount, 4) << "9 x 6 has four levels";
            EXPECT_EQ(texture->levels, nullptr) << "nothing to draw before a table is bound";
            for (int round = 0; round < 2; ++round) {
                std::vector<uint32_t> words;
                // 4-bit indices accept either size of table, so round 0 gives them 16 entries and
                // round 1 gives 256, of which they can reach the first 16. 8-bit indices get 256
                // entries in both rounds.
                TKyColorTable *table =
                    Table(type == kKyPixelIndexed4 && round == 0 ? kKyColorTableIndexed4 : kKyColorTableIndexed8,
                          transparent, &words);
                ASSERT_EQ(KyTextureBindColorTable(engine_, texture, table), kKyStatusOK);
                // A transparent table needs the alpha that marks index 0, so the bound texture
                // takes the type with alpha; otherwise it takes the one without.
                EXPECT_EQ(texture->pixelType, transparent ? kKyPixelARGB32 : kKyPixelRGB32);
                const Pixels *source[4] = {&level0, &level1, &level2, &level3};
                for (int k = 0; k < 4; ++k) {
                    const TKyImage &expanded = texture->levels[k];
                    // Binding alone does not crop: level 0 stays 9 pixels wide, giving rows of 36
                    // bytes.
                    ASSERT_EQ(expanded.rowBytes, source[k]->image.width * 4);
                    EXPECT_EQ(ExpansionErrors(expanded, source[k]->image.width, source[k]->image.height, *source[k],
                                              type, words, transparent),
                              0)
                        << "type " << type << ", round " << round << ", level " << k;
                }
                KyColorTableDelete(engine_, table);
            }
            KyTextureDelete(engine_, texture);
        }
    }
    EXPECT_EQ(Leaked(), 0);
}

// The order is bind, detach, change the caller's pixels, bind again. The second binding must read
// the detached copy and take its 64 x 32 size instead of the full 100 x 60.
TEST_F(TextureStore, ABindingAfterADetachExpandsTheCopyAtItsCrop) {
    Pixels indices(100, 60, 101, random_);
    TKyTexture *texture = nullptr;
    ASSERT_EQ(KyTextureNew(engine_, 0, kKyPixelIndexed8, &indices.image, &texture), kKyStatusOK);
    std::vector<uint32_t> words;
    TKyColorTable *table = Table(kKyColorTableIndexed8, 0, &words);
    ASSERT_EQ(KyTextureBindColorTable(engine_, texture, table), kKyStatusOK);
    ASSERT_EQ(KyTextureDetach(engine_, texture), kKyStatusOK);
    // Taken before the indices are cleared; the reference decode reads the copy's own bytes, so it
    // still sees the old values.
    const Pixels original = indices;
    for (uint8_t &b : indices.bytes) b = 0; /* the caller's pixels may change once detached */
    ASSERT_EQ(KyTextureBindColorTable(engine_, texture, table), kKyStatusOK);
    const TKyImage &expanded = texture->levels[0];
    ASSERT_EQ(expanded.width, 64);
    ASSERT_EQ(expanded.height, 32);
    ASSERT_EQ(expanded.rowBytes, 64 * 4);
    EXPECT_EQ(ExpansionErrors(expanded, 64, 32, original, kKyPixelIndexed8, words, false), 0);
    KyColorTableDelete(engine_, table);
    KyTextureDelete(engine_, texture);
    EXPECT_EQ(Leaked(), 0);
}

// Covers refused creations, broken mipmap chains, refused bindings and calls on deleted objects,
// and checks after each group of creations and at the end that no allocation remains.
TEST_F(TextureStore, RefusedTexturesAndBindingsChangeNothing) {
    Pixels small(8, 8, 8, random_);
    // Starts as a non-null pointer that is no texture, so the first refused creation has to store
    // null to pass.
    TKyTexture *texture = reinterpret_cast<TKyTexture *>(&small);
    struct Creation {
        const char *what;
        TKyPixelType type;
        TKyImage image;
        TKyStatus status;
    };
    // One byte stands behind the huge images, so creation and binding must not read their pixels.
    uint8_t one = 0;
    // In the last row a tight row is 2^29 * 2 = 2^30 bytes, so the 2 extra bytes make it padded
    // and force a copy at creation. Both sides are already powers of two, and the copy would take
    // 2^30 * 2^20 = 2^50 bytes.
    const Creation creations[] = {
        {"level 0 of width 0", kKyPixelARGB32, TKyImage{0, 8, 32, small.bytes.data()}, kKyStatusBadParameter},
        {"level 0 of height 0", kKyPixelARGB32, TKyImage{8, 0, 32, small.bytes.data()}, kKyStatusBadParameter},
        {"pixel type 0", kKyPixelBit1, small.image, kKyStatusBadParameter},
        {"pixel type 7", kKyPixelRGB16_565, small.image, kKyStatusBadParameter},
        {"rows shorter than their pixels", kKyPixelARGB32, TKyImage{8, 8, 16, small.bytes.data()},
         kKyStatusBadParameter},
        {"no pixels", kKyPixelARGB32, TKyImage{8, 8, 32, nullptr}, kKyStatusBadParameter},
        {"a crop past what can be held", kKyPixelARGB16, TKyImage{1 << 29, 1 << 20, (1 << 30) + 2, &one},
         kKyStatusOutOfMemory},
    };
    for (const Creation &c : creations) {
        EXPECT_EQ(KyTextureNew(engine_, 0, c.type, &c.image, &texture), c.status) << c.what;
        EXPECT_EQ(texture, nullptr) << c.what;
    }
    /* mipmaps of 8 x 8 whose levels do not hold their place in the chain (4 x 4, 2 x 2, 1 x 1) */
    struct Chain {
        const char *what;
        int level, width, height;
    };
    // Each entry replaces one level and leaves the rest of the chain correct, so a refusal can
    // only come from that level's size.
    const Chain chains[] = {
        {"an empty level 1", 1, 0, 0},          {"level 1 of 2 x 2", 1, 2, 2}, {"level 2 of 2 x 1", 2, 2, 1},
        {"level 3 of width 0", 3, 0, 1},        {"level 1 of 4 x 3", 1, 4, 3},
    };
    for (TKyPixelType type : {kKyPixelRGB16, kKyPixelARGB32, kKyPixelIndexed8}) {
        for (const Chain &c : chains) {
            std::vector<TKyImage> levels;
            // Rows of 32 bytes fit 8 pixels of the widest type, which rules out row length as the
            // reason for refusal. The levels share a buffer of 64 bytes, too small for 8 such
            // rows, so the sizes must be refused before pixels are copied.
            for (int k = 0; k < 4; ++k) levels.push_back(TKyImage{8 >> k, 8 >> k, 32, small.bytes.data()});
            levels[c.level].width = c.width, levels[c.level].height = c.height;
            EXPECT_EQ(KyTextureNew(engine_, kKyTextureMipmap, type, levels.data(), &texture), kKyStatusBadParameter)
                << c.what << ", pixel type " << type;
            EXPECT_EQ(texture, nullptr) << c.what;
        }
    }
    EXPECT_EQ(Leaked(), 0);

    std::vector<uint32_t> words;
    TKyColorTable *table16 = Table(kKyColorTableIndexed4, 0, &words),
                  *table256 = Table(kKyColorTableIndexed8, 0, &words);
    TKyColorTable *other = nullptr;
    ASSERT_EQ(KyColorTableNew(engine_, 2, nullptr, 0, &other), kKyStatusOK);
    TKyTexture *indexed = nullptr, *direct = nullptr, *huge = nullptr;
    ASSERT_EQ(KyTextureNew(engine_, 0, kKyPixelIndexed8, &small.image, &indexed), kKyStatusOK);
    // Tight 8-bit rows need no copy, so creation succeeds although the image claims 2^41 pixels.
    // Binding would need 4 bytes for each, 2^43 in all, and that is where memory runs out.
    const TKyImage wide{1 << 30, 1 << 11, 1 << 30, &one};
    ASSERT_EQ(KyTextureNew(engine_, 0, kKyPixelIndexed8, &wide, &huge), kKyStatusOK);
    const TKyImage quarter{4, 4, 8, small.bytes.data()};
    ASSERT_EQ(KyTextureNew(engine_, 0, kKyPixelARGB16, &quarter, &direct), kKyStatusOK);
    struct Binding {
        const char *what;
        TKyTexture *texture;
        TKyColorTable *table;
        TKyStatus status;
    };
    const Binding bindings[] = {
        {"8-bit indices and a 16-entry table", indexed, table16, kKyStatusBadParameter},
        {"a table of another type", indexed, other, kKyStatusBadParameter},
        {"a texture not made indexed", direct, table256, kKyStatusBadParameter},
        {"texels past what can be held", huge, table256, kKyStatusOutOfMemory},
    };
    for (const Binding &b : bindings) {
        // A copy of the record itself, pointers included, so the comparison shows a replaced
        // pointer or changed field but does not look at the pixels.
        const TKyTexture before = *b.texture;
        EXPECT_EQ(KyTextureBindColorTable(engine_, b.texture, b.table), b.status) << b.what;
        EXPECT_EQ(memcmp(&before, b.texture, sizeof before), 0) << b.what << ": the texture is unchanged";
    }
    EXPECT_EQ(direct->levels[0].pixmap, small.bytes.data()) << "the caller's pixels are the caller's still";
    // indexed and table256 stay alive for now, so each call below passes exactly one deleted
    // object and its refusal can be put down to that one.
    for (TKyTexture *t : {direct, huge}) KyTextureDelete(engine_, t);
    for (TKyColorTable *t : {table16, other}) KyColorTableDelete(engine_, t);
    /* deleted objects are refused, not read */
    EXPECT_EQ(KyTextureBindColorTable(engine_, indexed, table16), kKyStatusBadParameter) << "a deleted table";
    EXPECT_EQ(KyTextureBindColorTable(engine_, direct, table256), kKyStatusBadParameter) << "a deleted texture";
    EXPECT_EQ(KyTextureDetach(engine_, huge), kKyStatusBadParameter) << "a deleted texture";
    KyTextureDelete(engine_, indexed);
    KyColorTableDelete(engine_, table256);
    KyTextureDelete(engine_, indexed); /* a second delete is ignored */
    EXPECT_EQ(Leaked(), 0);
}

// Moves the failure point forward one step at a time through creation and then binding. Both must
// either succeed or report out of memory, and leave nothing allocated after the deletes.
TEST_F(TextureStore, RunningOutOfMemoryLeavesNothingBehind) {
    // The 4 spare bytes a row make creation copy the 32-bit image, which gives it pixel memory to
    // run out of.
    Pixels padded(20, 12, 20 * 4 + 4, random_), indices(20, 12, 20, random_);
    std::vector<uint32_t> words;
    for (uint32_t n = 1; n < 8; ++n) {
        TKyTexture *texture = nullptr;
        KyMgrFailAllocationAfter(n);
        const TKyStatus status = KyTextureNew(engine_, 0, kKyPixelARGB32, &padded.image, &texture);
        // Switched off straight after the call, so that the checks and deletes below run with
        // normal allocation.
        KyMgrFailAllocationAfter(0);
        // Success is a valid outcome too, for values of n beyond the allocations that creation
        // makes.
        if (status == kKyStatusOK) {
            EXPECT_EQ(texture->owned, 1u);
            KyTextureDelete(engine_, texture);
        } else {
            EXPECT_EQ(status, kKyStatusOutOfMemory) << "allocation " << n;
            EXPECT_EQ(texture, nullptr);
        }
        EXPECT_EQ(Leaked(), 0) << "allocation " << n;
    }
    TKyColorTable *table = Table(kKyColorTableIndexed8, 0, &words);
    for (uint32_t n = 1; n < 4; ++n) {
        TKyTexture *texture = nullptr;
        // Created before the failure is armed, so that it can only strike inside the binding.
        ASSERT_EQ(KyTextureNew(engine_, 0, kKyPixelIndexed8, &indices.image, &texture), kKyStatusOK);
        KyMgrFailAllocationAfter(n);
        const TKyStatus status = KyTextureBindColorTable(engine_, texture, table);
        KyMgrFailAllocationAfter(0);
        if (status != kKyStatusOK) {
            EXPECT_EQ(status, kKyStatusOutOfMemory);
            EXPECT_EQ(texture->pixelType, kKyPixelIndexed8) << "a failed binding leaves the texture indexed";
            EXPECT_EQ(texture->levels, nullptr);
        }
        // Runs after success and failure alike: a texture whose binding failed is still whole and
        // still has to be deleted.
        KyTextureDelete(engine_, texture);
    }
    KyColorTableDelete(engine_, table);
    EXPECT_EQ(Leaked(), 0);
}

class BitmapStore : public TextureStore {};

TEST_F(BitmapStore, DetachCopiesTheRowsEachTypeHoldsAndPadsOneBitRows) {
    struct Case {
        TKyPixelType type;
        int width;
        int rowBytes; /* the caller's, exactly what the pixels need */
        int detachedRowBytes;
    };
    // One-bit rows are padded to a multiple of 4 bytes: 33 pixels need 5 bytes and get 8, 10
    // pixels need 2 and get 4. The other types keep their exact length, even 14 bytes for 7 pixels
    // of 16 bits.
    for (Case c : {Case{kKyPixelBit1, 33, 5, 8}, Case{kKyPixelBit1, 10, 2, 4}, Case{kKyPixelARGB16, 7, 14, 14},
                   Case{kKyPixelARGB32, 5, 20, 20}, Case{kKyPixelIndexed4, 7, 4, 4}, Case{kKyPixelIndexed8, 7, 7, 7}}) {
        Pixels p(c.width, 6, c.rowBytes, random_);
        TKyBitmap *bitmap = nullptr;
        ASSERT_EQ(KyBitmapNew(engine_, 0, c.type, &p.image, &bitmap), kKyStatusOK);
        ASSERT_EQ(KyBitmapDetach(engine_, bitmap), kKyStatusOK);
        // The detached copy of an indexed bitmap is kept apart from the drawable image, so the
        // place to look depends on the type.
        const TKyImage &copy = KySWPixelTypeIndexed(c.type) ? bitmap->indexedImage : bitmap->image;
        ASSERT_EQ(copy.rowBytes, c.detachedRowBytes) << "type " << c.type << ", width " << c.width;
        for (int y = 0; y < 6; ++y) {
            const uint8_t *row = static_cast<const uint8_t *>(copy.pixmap) + y * copy.rowBytes;
            EXPECT_EQ(memcmp(row, p.bytes.data() + y * c.rowBytes, (size_t)c.rowBytes), 0) << "type " << c.type;
            // The added bytes must be zero; for 33 one-bit pixels these are bytes 5 to 7 of each
            // row.
            for (int i = c.rowBytes; i < c.detachedRowBytes; ++i) EXPECT_EQ(row[i], 0) << "padding of type " << c.type;
        }
        KyBitmapDelete(engine_, bitmap);
    }
    // These two types can be made into bitmaps but not detached. Rows of 12 bytes are exact for 4
    // pixels of 24 bits and leave 4 spare bytes for 16-bit ones.
    for (TKyPixelType type : {kKyPixelRGB16_565, kKyPixelRGB24}) {
        Pixels p(4, 4, 12, random_);
        TKyBitmap *bitmap = nullptr;
        ASSERT_EQ(KyBitmapNew(engine_, 0, type, &p.image, &bitmap), kKyStatusOK);
        EXPECT_EQ(KyBitmapDetach(engine_, bitmap), kKyStatusBadParameter) << "type " << type << " stays the caller's";
        KyBitmapDelete(engine_, bitmap);
    }
    EXPECT_EQ(Leaked(), 0);
}

TEST_F(BitmapStore, BindingExpandsTheIndicesAndRefusesWhatDoesNotFit) {
    // Five 4-bit pixels take 3 bytes a row; the last low nibble belongs to no pixel.
    Pixels nibbles(5, 3, 3, random_);
    TKyBitmap *bitmap = nullptr;
    ASSERT_EQ(KyBitmapNew(engine_, 0, kKyPixelIndexed4, &nibbles.image, &bitmap), kKyStatusOK);
    std::vector<uint32_t> words;
    TKyColorTable *table = Table(kKyColorTableIndexed4, 1, &words);
    ASSERT_EQ(KyBitmapBindColorTable(engine_, bitmap, table), kKyStatusOK);
    EXPECT_EQ(bitmap->pixelType, kKyPixelARGB32);
    // The bitmap is already bound, yet its indices must still be there to copy, because the
    // binding below expands them again.
    ASSERT_EQ(KyBitmapDetach(engine_, bitmap), kKyStatusOK) << "detach copies the indices";
    const Pixels original = nibbles;
    // 0x11 makes each pixel index 1, so a binding that went back to the caller's buffer would give
    // one flat colour and fail the comparison.
    for (uint8_t &b : nibbles.bytes) b = 0x11;
    ASSERT_EQ(KyBitmapBindColorTable(engine_, bitmap, table), kKyStatusOK);
    // Unlike a detached texture, the bitmap keeps its full 5 x 3 size.
    EXPECT_EQ(ExpansionErrors(bitmap->image, 5, 3, original, kKyPixelIndexed4, words, true), 0);

    Pixels bytes(4, 4, 4, random_), direct(4, 4, 16, random_);
    TKyBitmap *indexed8 = nullptr, *argb = nullptr;
    ASSERT_EQ(KyBitmapNew(engine_, 0, kKyPixelIndexed8, &bytes.image, &indexed8), kKyStatusOK);
    ASSERT_EQ(KyBitmapNew(engine_, 0, kKyPixelARGB32, &direct.image, &argb), kKyStatusOK);
    EXPECT_EQ(KyBitmapBindColorTable(engine_, indexed8, table), kKyStatusBadParameter) << "8-bit indices, 16 entries";
    EXPECT_EQ(indexed8->pixelType, kKyPixelIndexed8);
    EXPECT_EQ(KyBitmapBindColorTable(engine_, argb, table), kKyStatusBadParameter) << "not made indexed";
    EXPECT_EQ(argb->image.pixmap, direct.bytes.data()) << "and its pixels are the caller's still";
    EXPECT_EQ(argb->pixelType, kKyPixelARGB32);
    // Four 32-bit pixels need 16 bytes a row and these rows have 4.
    Pixels rows(4, 4, 4, random_);
    TKyBitmap *refused = nullptr;
    EXPECT_EQ(KyBitmapNew(engine_, 0, kKyPixelARGB32, &rows.image, &refused), kKyStatusBadParameter)
        << "rows shorter than their pixels";
    // indexed8 is left alive so that the next binding fails on the deleted table alone.
    for (TKyBitmap *b : {bitmap, argb}) KyBitmapDelete(engine_, b);
    KyColorTableDelete(engine_, table);
    /* deleted objects are refused, not read */
    EXPECT_EQ(KyBitmapBindColorTable(engine_, indexed8, table), kKyStatusBadParameter) << "a deleted table";
    EXPECT_EQ(KyBitmapDetach(engine_, argb), kKyStatusBadParameter) << "a deleted bitmap";
    KyBitmapDelete(engine_, indexed8);
    EXPECT_EQ(Leaked(), 0);
}

}  // namespace
