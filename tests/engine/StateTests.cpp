/*
 * The software engine's state words and its choice of triangle routines:
 * defaults, one word behind the three setters and getters, pointer-sized
 * words, the routine of every layout, dither setting, z function and
 * texture operation, and the engine-wide tables.
 */
#include "EngineTestSupport.h"

#include "engine/Software/SWTriangles.h"

#include <bit>
#include <string.h>

namespace {

// Casts a routine of any signature to the one generic method type, so routines with different
// parameters can sit in one array and be compared with a context's method slots. The result serves
// for comparing addresses; calling through it would first need a cast back to the routine's real
// type.
template <typename F>
TKyDrawMethod M(F f) {
    return reinterpret_cast<TKyDrawMethod>(f);
}

/* The routines a context of a layout should get, as the chooser's table
 * names them: Gouraud with and without z, then lit, plain and decal
 * textures, each with and without z. */
struct Expected {
    const char *layout;
    TKyPixelType pixelType;
    // Creation flags handed to New. A row with 0 asks for dithering, which changes the routines of
    // the 16-bit and 8-bit layouts but not those of the 24-bit and 32-bit ones.
    uint32_t flags;
    // Indexed as column + offset: column 0 is Gouraud, 2 lit, 4 plain and 6 decal, and the offset
    // is 0 with z and 1 without. Plain texture without z is therefore entry 5.
    TKyDrawMethod routines[8];
};

// Layouts that a plain memory buffer can carry. The two 5-5-5 types share the ARGB16 routines and
// the two 32-bit types share the ARGB32 ones, so only the dither flag separates the first two
// rows.
const Expected kExpected[] = {
    {"1-5-5-5 undithered",
     kKyPixelARGB16,
     kKyContextNoDither,
     {M(KySWDrawTriGouraudZ_ARGB16), M(KySWDrawTriGouraud_ARGB16), M(KySWDrawTriTextureLitZ_ARGB16),
      M(KySWDrawTriTextureLit_ARGB16), M(KySWDrawTriTextureZ_ARGB16), M(KySWDrawTriTexture_ARGB16),
      M(KySWDrawTriTextureDecalZ_ARGB16), M(KySWDrawTriTextureDecal_ARGB16)}},
    {"x-5-5-5 dithered",
     kKyPixelRGB16,
     0,
     {M(KySWDrawTriGouraudZ_ARGB16Dither), M(KySWDrawTriGouraud_ARGB16Dither), M(KySWDrawTriTextureLitZ_ARGB16Dither),
      M(KySWDrawTriTextureLit_ARGB16Dither), M(KySWDrawTriTextureZ_ARGB16Dither), M(KySWDrawTriTexture_ARGB16Dither),
      M(KySWDrawTriTextureDecalZ_ARGB16Dither), M(KySWDrawTriTextureDecal_ARGB16Dither)}},
    {"32-bit, dither asked",
     kKyPixelRGB32,
     0,
     {M(KySWDrawTriGouraudZ_ARGB32), M(KySWDrawTriGouraud_ARGB32), M(KySWDrawTriTextureLitZ_ARGB32),
      M(KySWDrawTriTextureLit_ARGB32), M(KySWDrawTriTextureZ_ARGB32), M(KySWDrawTriTexture_ARGB32),
      M(KySWDrawTriTextureDecalZ_ARGB32), M(KySWDrawTriTextureDecal_ARGB32)}},
    {"32-bit with alpha, undithered",
     kKyPixelARGB32,
     kKyContextNoDither,
     {M(KySWDrawTriGouraudZ_ARGB32), M(KySWDrawTriGouraud_ARGB32), M(KySWDrawTriTextureLitZ_ARGB32),
      M(KySWDrawTriTextureLit_ARGB32), M(KySWDrawTriTextureZ_ARGB32), M(KySWDrawTriTexture_ARGB32),
      M(KySWDrawTriTextureDecalZ_ARGB32), M(KySWDrawTriTextureDecal_ARGB32)}},
    {"5-6-5 undithered",
     kKyPixelRGB16_565,
     kKyContextNoDither,
     {M(KySWDrawTriGouraudZ_RGB16_565), M(KySWDrawTriGouraud_RGB16_565), M(KySWDrawTriTextureLitZ_RGB16_565),
      M(KySWDrawTriTextureLit_RGB16_565), M(KySWDrawTriTextureZ_RGB16_565), M(KySWDrawTriTexture_RGB16_565),
      M(KySWDrawTriTextureDecalZ_RGB16_565), M(KySWDrawTriTextureDecal_RGB16_565)}},
    {"5-6-5 dithered",
     kKyPixelRGB16_565,
     0,
     {M(KySWDrawTriGouraudZ_RGB16_565Dither), M(KySWDrawTriGouraud_RGB16_565Dither),
      M(KySWDrawTriTextureLitZ_RGB16_565Dither), M(KySWDrawTriTextureLit_RGB16_565Dither),
      M(KySWDrawTriTextureZ_RGB16_565Dither), M(KySWDrawTriTexture_RGB16_565Dither),
      M(KySWDrawTriTextureDecalZ_RGB16_565Dither), M(KySWDrawTriTextureDecal_RGB16_565Dither)}},
    {"24-bit",
     kKyPixelRGB24,
     0,
     {M(KySWDrawTriGouraudZ_RGB24), M(KySWDrawTriGouraud_RGB24), M(KySWDrawTriTextureLitZ_RGB24),
      M(KySWDrawTriTextureLit_RGB24), M(KySWDrawTriTextureZ_RGB24), M(KySWDrawTriTexture_RGB24),
      M(KySWDrawTriTextureDecalZ_RGB24), M(KySWDrawTriTextureDecal_RGB24)}},
};

/* The 8-bit rows, reached through surfaces: the dithered one shares the
 * undithered row's textured routines. */
const Expected kExpected8[] = {
    {"8-bit undithered",
     kKyPixelIndexed8,
     kKyContextNoDither,
     {M(KySWDrawTriGouraudZ_Indexed8), M(KySWDrawTriGouraud_Indexed8), M(KySWDrawTriTextureLitZ_Indexed8),
      M(KySWDrawTriTextureLit_Indexed8), M(KySWDrawTriTextureZ_Indexed8), M(KySWDrawTriTexture_Indexed8),
      M(KySWDrawTriTextureDecalZ_Indexed8), M(KySWDrawTriTextureDecal_Indexed8)}},
    {"8-bit dithered",
     kKyPixelIndexed8,
     0,
     {M(KySWDrawTriGouraudZ_Indexed8Dither), M(KySWDrawTriGouraud_Indexed8Dither), M(KySWDrawTriTextureLitZ_Indexed8),
      M(KySWDrawTriTextureLit_Indexed8), M(KySWDrawTriTextureZ_Indexed8), M(KySWDrawTriTexture_Indexed8),
      M(KySWDrawTriTextureDecalZ_Indexed8), M(KySWDrawTriTextureDecal_Indexed8)}},
};

/* Runs the z functions and texture operations over one context. */
void ExpectChoices(TKyDrawContext *context, const Expected &e) {
    // One texture operation and the first index of the routine pair it should select in
    // Expected::routines.
    struct Op {
        uint32_t value;
        int column; /* 2 lit, 4 plain, 6 decal */
    };
    // The value 4 wins over the lower ones: 5 (4 + 1) and 0xF still give decal. Without it, 1 or 2
    // gives lit, also beside 8 as in 0xA, and 8 alone counts as plain.
    const Op ops[] = {{0, 4}, {8, 4}, {1, 2}, {2, 2}, {3, 2}, {0xA, 2}, {4, 6}, {5, 6}, {0xF, 6}};
    // None comes between two non-zero functions, so the with-z routines have to come back after
    // having been replaced.
    for (uint32_t z : {1u, 0u, 7u, 2u}) { /* less, none, always, and any other non-zero */
        SetInt(context, kKyTagZFunction, z);
        // The offset into a routine pair: 0 for a non-zero z function, 1 for none. With z 0 and
        // operation 4 the expected entry is 6 + 1 = 7.
        const int withZ = z ? 0 : 1;
        EXPECT_EQ(context->methods[8], e.routines[withZ]) << e.layout << ", z function " << z;
        for (const Op &op : ops) {
            SetInt(context, kKyTagTextureOp, op.value);
            EXPECT_EQ(context->methods[9], e.routines[op.column + withZ])
                << e.layout << ", z function " << z << ", texture operation " << op.value;
        }
    }
}

TEST_F(SoftwareTest, TheChooserInstallsTheRoutineOfEveryLayoutDitherDepthAndTextureOperation) {
    // Eight rows of 32 bytes hold the 4 x 4 rectangle in every layout used here; the widest needs
    // 16 bytes a row.
    static uint8_t buffer[8 * 32];
    for (const Expected &e : kExpected) {
        TKyDrawContext *context = New(MemoryDevice(buffer, 32, e.pixelType), Rect(0, 4, 0, 4), e.flags);
        ASSERT_NE(context, nullptr) << e.layout;
        // Checked before any setter runs, because ExpectChoices starts with SetInt and would hide
        // a context that was created without its routines.
        EXPECT_EQ(context->methods[8], e.routines[0]) << e.layout << ": at creation, Gouraud with z";
        EXPECT_EQ(context->methods[9], e.routines[4]) << e.layout << ": at creation, plain texture with z";
        ExpectChoices(context, e);
        KyDrawContextDelete(context);
    }
    for (const Expected &e : kExpected8) {
        Surface surface(4, 4, MakeFormat(DDPF_RGB | DDPF_PALETTEINDEXED8, 8));
        TKyDrawContext *context = New(SurfaceDevice(surface.Get()), Rect(0, 4, 0, 4), e.flags);
        ASSERT_NE(context, nullptr) << e.layout;
        ExpectChoices(context, e);
        KyDrawContextDelete(context);
    }
}

TEST_F(SoftwareTest, OnlyTheIntegerSetterChoosesAndAContextWithoutZBufferDrawsWithoutZ) {
    static uint8_t buffer[8 * 32];
    TKyDrawContext *context = New(MemoryDevice(buffer, 32, kKyPixelARGB32), Rect(0, 4, 0, 4));
    ASSERT_NE(context, nullptr);
    // 0.0f has all bits zero, so the stored word reads as z function 0 through the integer getter.
    SetFloat(context, kKyTagZFunction, 0.0f);
    EXPECT_EQ(GetInt(context, kKyTagZFunction), 0u) << "the word is stored";
    EXPECT_EQ(context->methods[8], M(KySWDrawTriGouraudZ_ARGB32)) << "but the routine stays";
    SetPtr(context, kKyTagTextureOp, reinterpret_cast<void *>(uintptr_t{4}));
    EXPECT_EQ(context->methods[9], M(KySWDrawTriTextureZ_ARGB32)) << "the pointer setter does not choose either";
    SetInt(context, kKyTagAntialias, 3);
    EXPECT_EQ(context->methods[9], M(KySWDrawTriTextureZ_ARGB32)) << "other tags do not choose";
    // This first integer set of a choosing tag also brings in the z function stored by SetFloat
    // above, so both slots change to their versions without z.
    SetInt(context, kKyTagTextureOp, 4);
    EXPECT_EQ(context->methods[8], M(KySWDrawTriGouraud_ARGB32)) << "a choice reads the stored z function";
    EXPECT_EQ(context->methods[9], M(KySWDrawTriTextureDecal_ARGB32));

    // Here the missing z buffer outranks the z function: the word is stored and can be read back,
    // but non-zero values still leave the routines without z in place.
    TKyDrawContext *flat = New(MemoryDevice(buffer, 32, kKyPixelARGB32), Rect(0, 4, 0, 4), kKyContextNoZBuffer);
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->methods[8], M(KySWDrawTriGouraud_ARGB32));
    for (uint32_t z : {1u, 7u}) {
        SetInt(flat, kKyTagZFunction, z);
        EXPECT_EQ(GetInt(flat, kKyTagZFunction), z);
        EXPECT_EQ(flat->methods[8], M(KySWDrawTriGouraud_ARGB32)) << "no z buffer: no z, z function " << z;
        EXPECT_EQ(flat->methods[9], M(KySWDrawTriTexture_ARGB32)) << "no z buffer: no z, z function " << z;
    }
}

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

TEST_F(SoftwareTest, StateWordsStartAtTheirDefaultsAndAliasAcrossTheSetters) {
    static uint8_t buffer[8 * 32];
    TKyDrawContext *context = New(MemoryDevice(buffer, 32, kKyPixelARGB32), Rect(0, 4, 0, 4));
    ASSERT_NE(context, nullptr);
    // Indexed by tag and written as raw words, since the loop reads them through the integer
    // getter. 0x34800000 is a float pattern: its exponent field is 105, so it stands for 2^(105 -
    // 127) = 2^-22, which the float getter confirms below.
    const uint32_t defaults[14] = {1, 0, 0, 0, 0, Bits(1.0f), 0x34800000, Bits(1.0f), 1, 0, 0, 0, 0, 0};
    for (uint32_t tag = 0; tag < 14; ++tag) EXPECT_EQ(GetInt(context, tag), defaults[tag]) << "tag " << tag;
    EXPECT_EQ(GetFloat(context, kKyTagFloat6), 0x1p-22f);

    // 1.5f is stored as 0x3FC00000. The integer getter returns that pattern rather than a
    // converted 1, and the pointer getter returns it zero-extended.
    SetFloat(context, kKyTagInt9, 1.5f);
    EXPECT_EQ(GetInt(context, kKyTagInt9), Bits(1.5f)) << "one word behind every setter";
    EXPECT_EQ(GetPtr(context, kKyTagInt9), reinterpret_cast<void *>(uintptr_t{Bits(1.5f)}));
    SetInt(context, kKyTagBackgroundRed, Bits(0.25f));
    EXPECT_EQ(GetFloat(context, kKyTagBackgroundRed), 0.25f);

    // Both halves are non-zero and different, so a truncated pointer or a swapped half would show.
    // The braces reject narrowing, so this line needs a 64-bit uintptr_t to compile.
    void *wide = reinterpret_cast<void *>(uintptr_t{0x123456789ABCDEF0u});
    SetPtr(context, kKyTagTexture, wide);
    EXPECT_EQ(GetPtr(context, kKyTagTexture), wide) << "tag 13 keeps a whole pointer";
    EXPECT_EQ(GetInt(context, kKyTagTexture), 0x9ABCDEF0u) << "the int getter reads the low half";
    SetInt(context, kKyTagTexture, 7);
    EXPECT_EQ(GetPtr(context, kKyTagTexture), reinterpret_cast<void *>(uintptr_t{7})) << "a 32-bit set clears the rest";
    // The wide pointer is stored again so that the float setter, too, has a non-zero upper half to
    // clear.
    SetPtr(context, kKyTagTexture, wide);
    SetFloat(context, kKyTagTexture, 2.0f);
    EXPECT_EQ(GetPtr(context, kKyTagTexture), reinterpret_cast<void *>(uintptr_t{Bits(2.0f)}));

    // 14 is the first tag past the end, and 0xFFFFFFFF would pass for -1 in a signed comparison.
    // All three setters run before the getters, so a stored value would be seen.
    for (uint32_t tag : {14u, 15u, 20u, 0xFFFFFFFFu}) {
        SetInt(context, tag, 5);
        SetFloat(context, tag, 5.0f);
        SetPtr(context, tag, wide);
        EXPECT_EQ(GetInt(context, tag), 0u) << "tag " << tag;
        EXPECT_EQ(GetFloat(context, tag), 0.0f) << "tag " << tag;
        EXPECT_EQ(GetPtr(context, tag), nullptr) << "tag " << tag;
    }
    EXPECT_EQ(GetInt(context, kKyTagZFunction), 1u) << "tags beyond 13 touch nothing";
}

TEST_F(SoftwareTest, EngineTablesAreBuiltOnceWithTheClampTableAligned) {
    static uint8_t buffer[8 * 32];
    // Creating a context comes first, so the tables are read after the engine has had to set
    // itself up for drawing.
    ASSERT_NE(New(MemoryDevice(buffer, 32, kKyPixelARGB32), Rect(0, 4, 0, 4)), nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(KySWClampTable) % 32, 0u);
    // Entries follow min(i, 255): 254 stays 254, while 255 and 256 both give 255. The ASSERT ends
    // the test at the first wrong entry instead of reporting a long run of them.
    for (int i = 0; i < kKySWClampEntries; ++i) ASSERT_EQ(KySWClampTable[i], i < 255 ? i : 255) << "entry " << i;
    // Steps of 1/128 taken at their middle: entry 0 is 0.5 / 128 = 0.00390625 and entry 1 is 1.5 /
    // 128 = 0.01171875.
    for (int i = 0; i < kKySWDitherEntries; ++i) EXPECT_FLOAT_EQ(KySWDitherTable[i], (i + 0.5f) / 128.0f);
}

}  // namespace
