/*
 * The software engine's state words (tags 0 to 13, one pointer-sized word
 * each, reached alike by the float, int and pointer setters and getters),
 * the choice of the triangle routines when the z function or the texture
 * operation changes, and the engine-wide tables the pixel stages share.
 */
#include "engine/Software/SoftwareEngine.h"

#include "engine/Software/SWTriangles.h"

#include <string.h>

namespace {

// All zero until KySWInitTables fills it, so the pixel stages need that call before they read a
// colour through KySWClampTable.
alignas(32) uint8_t gClampStorage[kKySWClampEntries];
bool gTablesBuilt;

/* Rows of the chooser, by layout and dither setting. The 8-bit undithered
 * and dithered rows share their textured routines. */
const KySWTriangleRow kRow16 = {
    KySWDrawTriGouraudZ_ARGB16,      KySWDrawTriGouraud_ARGB16,      KySWDrawTriTextureLitZ_ARGB16,
    KySWDrawTriTextureLit_ARGB16,    KySWDrawTriTextureZ_ARGB16,     KySWDrawTriTexture_ARGB16,
    KySWDrawTriTextureDecalZ_ARGB16, KySWDrawTriTextureDecal_ARGB16,
};
// The entries are positional: they must keep the member order of KySWTriangleRow, each z routine
// just before its twin without z. Two entries of the same type that trade places still compile and
// draw wrongly.
const KySWTriangleRow kRow16Dither = {
    KySWDrawTriGouraudZ_ARGB16Dither,      KySWDrawTriGouraud_ARGB16Dither,      KySWDrawTriTextureLitZ_ARGB16Dither,
    KySWDrawTriTextureLit_ARGB16Dither,    KySWDrawTriTextureZ_ARGB16Dither,     KySWDrawTriTexture_ARGB16Dither,
    KySWDrawTriTextureDecalZ_ARGB16Dither, KySWDrawTriTextureDecal_ARGB16Dither,
};
const KySWTriangleRow kRow32 = {
    KySWDrawTriGouraudZ_ARGB32,      KySWDrawTriGouraud_ARGB32,      KySWDrawTriTextureLitZ_ARGB32,
    KySWDrawTriTextureLit_ARGB32,    KySWDrawTriTextureZ_ARGB32,     KySWDrawTriTexture_ARGB32,
    KySWDrawTriTextureDecalZ_ARGB32, KySWDrawTriTextureDecal_ARGB32,
};
const KySWTriangleRow kRow8 = {
    KySWDrawTriGouraudZ_Indexed8,      KySWDrawTriGouraud_Indexed8,      KySWDrawTriTextureLitZ_Indexed8,
    KySWDrawTriTextureLit_Indexed8,    KySWDrawTriTextureZ_Indexed8,     KySWDrawTriTexture_Indexed8,
    KySWDrawTriTextureDecalZ_Indexed8, KySWDrawTriTextureDecal_Indexed8,
};
const KySWTriangleRow kRow8Dither = {
    KySWDrawTriGouraudZ_Indexed8Dither, KySWDrawTriGouraud_Indexed8Dither, KySWDrawTriTextureLitZ_Indexed8,
    KySWDrawTriTextureLit_Indexed8,     KySWDrawTriTextureZ_Indexed8,      KySWDrawTriTexture_Indexed8,
    KySWDrawTriTextureDecalZ_Indexed8,  KySWDrawTriTextureDecal_Indexed8,
};
const KySWTriangleRow kRow565 = {
    KySWDrawTriGouraudZ_RGB16_565,      KySWDrawTriGouraud_RGB16_565,      KySWDrawTriTextureLitZ_RGB16_565,
    KySWDrawTriTextureLit_RGB16_565,    KySWDrawTriTextureZ_RGB16_565,     KySWDrawTriTexture_RGB16_565,
    KySWDrawTriTextureDecalZ_RGB16_565, KySWDrawTriTextureDecal_RGB16_565,
};
const KySWTriangleRow kRow565Dither = {
    KySWDrawTriGouraudZ_RGB16_565Dither,      KySWDrawTriGouraud_RGB16_565Dither,
    KySWDrawTriTextureLitZ_RGB16_565Dither,   KySWDrawTriTextureLit_RGB16_565Dither,
    KySWDrawTriTextureZ_RGB16_565Dither,      KySWDrawTriTexture_RGB16_565Dither,
    KySWDrawTriTextureDecalZ_RGB16_565Dither, KySWDrawTriTextureDecal_RGB16_565Dither,
};
const KySWTriangleRow kRow24 = {
    KySWDrawTriGouraudZ_RGB24, KySWDrawTriGouraud_RGB24, KySWDrawTriTextureLitZ_RGB24,   KySWDrawTriTextureLit_RGB24,
    KySWDrawTriTextureZ_RGB24, KySWDrawTriTexture_RGB24, KySWDrawTriTextureDecalZ_RGB24, KySWDrawTriTextureDecal_RGB24,
};

// Copies the bits with memcpy, since reading a float through an integer pointer would break the
// aliasing rules. 1.0f gives 0x3F800000.
uint32_t iFloat_Bits(float value) {
    uint32_t bits;
    memcpy(&bits, &value, sizeof bits);
    return bits;
}

float iBits_Float(uint32_t bits) {
    float value;
    memcpy(&value, &bits, sizeof value);
    return value;
}

// Gives routines of different signatures the one type that registration takes. The pointer must be
// cast back to its real signature before it is called.
template <typename F>
TKyDrawMethod iMethod(F f) {
    return reinterpret_cast<TKyDrawMethod>(f);
}

}  // namespace

const uint8_t *KySWClampTable = gClampStorage;
float KySWDitherTable[kKySWDitherEntries];

// The 32-bit and 24-bit layouts have one row each, so noDither changes nothing there. An unlisted
// pixel type gives null, which makes KySWChooseTriangleMethods leave the registered routines as
// they are.
const KySWTriangleRow *KySWTriangleRowFor(TKyPixelType pixelType, bool noDither) {
    switch (pixelType) {
        case kKyPixelRGB16:
        case kKyPixelARGB16: return noDither ? &kRow16 : &kRow16Dither;
        case kKyPixelRGB32:
        case kKyPixelARGB32: return &kRow32;
        case kKyPixelIndexed8: return noDither ? &kRow8 : &kRow8Dither;
        case kKyPixelRGB16_565: return noDither ? &kRow565 : &kRow565Dither;
        case kKyPixelRGB24: return &kRow24;
        default: return nullptr;
    }
}

/* A context without a z buffer draws without z whatever its z function. */
void KySWChooseTriangleMethods(TKyDrawContext *drawContext, uint32_t tag, const KySWTriangleRow *row) {
    if (!row || (tag != kKyTagZFunction && tag != kKyTagTextureOp)) return;
    const TKyDrawPrivate *drawPrivate = KySWPrivate(drawContext);
    // Depth needs both a nonzero z function and a z buffer, and it picks between twins in the
    // Gouraud and the textured choice alike. That is why a change of either tag registers both
    // methods again.
    const bool z = drawPrivate->state[kKyTagZFunction] != 0 && drawPrivate->zElementSize != 0;
    KyRegisterDrawMethod(drawContext, kKyDrawMethodDrawTriGouraud, iMethod(z ? row->gouraudZ : row->gouraud));
    // The shrink bit has no say in the routine, so it is masked off first: an operation of shrink
    // alone counts as 0 and takes the plain texture routine. Decal is tested before the rest, so
    // decal with other bits set is still decal, and any other nonzero value is lit.
    const uint32_t op = (uint32_t)drawPrivate->state[kKyTagTextureOp] & ~(uint32_t)kKyTextureOpShrink;
    TKyDrawTriTextureMethod texture;
    if (op == 0)
        texture = z ? row->textureZ : row->texture;
    else if (op & kKyTextureOpDecal)
        texture = z ? row->decalZ : row->decal;
    else
        texture = z ? row->litZ : row->lit;
    KyRegisterDrawMethod(drawContext, kKyDrawMethodDrawTriTexture, iMethod(texture));
}

void KySWSetFloat(TKyDrawContext *drawContext, uint32_t tag, float value) {
    // The word holds the float's bit pattern, not its rounded value: after 1.0f is set, KySWGetInt
    // returns 1065353216. A tag out of range is ignored.
    if (tag < kKySWStateCount) KySWPrivate(drawContext)->state[tag] = iFloat_Bits(value);
}

void KySWSetInt(TKyDrawContext *drawContext, uint32_t tag, uint32_t value) {
    if (tag >= kKySWStateCount) return;
    TKyDrawPrivate *drawPrivate = KySWPrivate(drawContext);
    // Stored before the choice, because the chooser reads the z function and operation back from
    // the state words.
    drawPrivate->state[tag] = value;
    KySWChooseTriangleMethods(drawContext, tag,
                              KySWTriangleRowFor(drawPrivate->pixelType, drawPrivate->flags & kKyContextNoDither));
}

void KySWSetPtr(TKyDrawContext *drawContext, uint32_t tag, void *value) {
    // Only the address is kept, so what it points to must outlive the draws that use it. The
    // textured routines read the texture's pixel type at each call, so a new texture needs no new
    // choice here.
    if (tag < kKySWStateCount) KySWPrivate(drawContext)->state[tag] = reinterpret_cast<uintptr_t>(value);
}

float KySWGetFloat(TKyDrawContext *drawContext, uint32_t tag) {
    return tag < kKySWStateCount ? iBits_Float((uint32_t)KySWPrivate(drawContext)->state[tag]) : 0.0f;
}

uint32_t KySWGetInt(TKyDrawContext *drawContext, uint32_t tag) {
    // Keeps the low 32 bits of the word; a pointer wider than that comes back whole only through
    // KySWGetPtr.
    return tag < kKySWStateCount ? (uint32_t)KySWPrivate(drawContext)->state[tag] : 0;
}

void *KySWGetPtr(TKyDrawContext *drawContext, uint32_t tag) {
    return tag < kKySWStateCount ? reinterpret_cast<void *>(KySWPrivate(drawContext)->state[tag]) : nullptr;
}

void KySWInitTables(void) {
    if (gTablesBuilt) return;
    // Entries 0 to 254 hold their own index and all later ones 255, so a lookup caps a sum without
    // a branch. Only the top is capped: the index must not be negative.
    for (int i = 0; i < kKySWClampEntries; ++i) gClampStorage[i] = (uint8_t)(i < 255 ? i : 255);
    // Steps of 1/128, offset by half a step: entry 0 is 0.5/128 = 0.00390625 and entry 1 is
    // 1.5/128 = 0.01171875.
    for (int i = 0; i < kKySWDitherEntries; ++i) KySWDitherTable[i] = ((float)i + 0.5f) / 32.0f / 4.0f;
    gTablesBuilt = true;
}
