/*
 * Exported entry points of the texture family: the type and size every
 * texture has, the pixmap and mipmap textures with their records (checked
 * before a texture takes them), and the one-bit bitmaps of markers.
 */
#include "VgTexture.h"

#include "VgErrors.h"

#include "Object/Object.h"
#include "Object/Shape/Texture/Texture.h"
#include "Object/Storage/Bitmap.h"
#include "System/ErrorManager.h"
#include "System/Stub.h"

namespace {

// Serves as the isKind argument of ZmCheck_Texture: a mipmap texture handed to a pixmap call fails
// here, before its data is read as a pixmap.
TVgBoolean iIsPixmapTexture(TVgObject object) {
    return ZiTexture_GetType(object) == kVgTextureTypePixmap ? kVgTrue : kVgFalse;
}
// The counterpart for mipmap calls; a pixmap texture fails it.
TVgBoolean iIsMipmapTexture(TVgObject object) {
    return ZiTexture_GetType(object) == kVgTextureTypeMipmap ? kVgTrue : kVgFalse;
}

// The predicate sets how narrow the check is: ZiTexture_IsTexture for the calls every texture has,
// one of the two above for calls on one kind.
#define ZmCheck_Texture(texture, isKind) ZmStub_CheckObjectIs((texture), (isKind), "texture")

// TRecord is deduced from both arguments, so a record and a constructor that do not belong
// together fail to compile. The record must have been checked already; NULL comes back if
// ZiStub_Enter fails or the constructor returns it.
template <typename TRecord>
TVgObject iNew(const TRecord *record, TVgObject (*construct)(const TRecord *)) {
    if (!ZiStub_Enter()) return NULL;
    TVgObject texture = construct(record);
    ZiStub_Leave();
    return texture;
}

// Posts the error and yields kVgFalse, so a check can report and fail in one return statement.
TVgBoolean iRefuse(TVgError code, const char *text) {
    ZmError_Post(code, text);
    return kVgFalse;
}

// Reads through the pointer at once, so the caller must have ruled out NULL. The tests stop at the
// first failure, and only that one is posted.
TVgBoolean iBitmap_Check(const TVgBitmap *bitmap) {
    if (bitmap->image == NULL) return iRefuse(kVgErrorParameterNULL, "bitmap image must not be NULL.");
    if (bitmap->width == 0 || bitmap->height == 0)
        return iRefuse(kVgErrorParameterOutOfRange, "bitmap width and height must be >= 1.");
    // The product is taken in 64 bits because a 32-bit one could wrap: 0x20000000 * 8 would become
    // 0 and refuse a row that is long enough. For a width of 17, rowBytes 2 gives 16 and is
    // refused, while 3 gives 24 and passes.
    if ((uint64_t)bitmap->rowBytes * 8 < bitmap->width)
        return iRefuse(kVgErrorParameterOutOfRange, "bitmap rowBytes * 8 must be >= bitmap width.");
    if (bitmap->bitOrder != kVgEndianBig) return iRefuse(kVgErrorUnsupportedValue, "bitOrder must be kVgEndianBig.");
    return kVgTrue;
}

}  // namespace

extern "C" {

/* Every texture -------------------------------------------------------------------- */

TVgObjectType VgTexture_GetType(TVgObject texture) {
    // kVgObjectTypeInvalid covers both a refused texture and a failed ZiStub_Enter.
    if (!ZmCheck_Texture(texture, ZiTexture_IsTexture) || !ZiStub_Enter()) return kVgObjectTypeInvalid;
    TVgObjectType type = ZiTexture_GetType(texture);
    ZiStub_Leave();
    return type;
}

TVgStatus VgTexture_GetWidth(TVgObject texture, uint32_t *width) {
    // A refused call returns before the assignment, so *width keeps its old value.
    if (!ZmCheck_Texture(texture, ZiTexture_IsTexture) || !ZmStub_CheckPointer(width, "width")) return kVgFailure;
    return ZiStub_Run([&] {
        *width = ZiTexture_GetPrivate(texture)->width;
        // The cast fixes the lambda's return type as TVgStatus, whatever type kVgSuccess itself
        // has.
        return (TVgStatus)kVgSuccess;
    });
}

TVgStatus VgTexture_GetHeight(TVgObject texture, uint32_t *height) {
    // As with the width, both the texture and the output pointer must pass before anything is
    // written.
    if (!ZmCheck_Texture(texture, ZiTexture_IsTexture) || !ZmStub_CheckPointer(height, "height")) return kVgFailure;
    return ZiStub_Run([&] {
        *height = ZiTexture_GetPrivate(texture)->height;
        return (TVgStatus)kVgSuccess;
    });
}

/* Pixmap textures ------------------------------------------------------------------- */

TVgObject VgPixmapTexture_New(const TVgStoragePixmap *pixmap) {
    // The NULL test comes first because ZiPixmapTexture_Check is handed the same pointer. A record
    // that fails either one never reaches the constructor.
    if (!ZmStub_CheckPointer(pixmap, "pixmap") || !ZiPixmapTexture_Check(pixmap)) return NULL;
    return iNew(pixmap, ZiPixmapTexture_New);
}

TVgStatus VgPixmapTexture_GetPixmap(TVgObject texture, TVgStoragePixmap *pixmap) {
    // Requires a pixmap texture, not just any texture, since the record filled in is a
    // TVgStoragePixmap.
    if (!ZmCheck_Texture(texture, iIsPixmapTexture) || !ZmStub_CheckPointer(pixmap, "pixmap")) return kVgFailure;
    return ZiStub_Run([&] { return ZiPixmapTexture_GetPixmap(texture, pixmap); });
}

TVgStatus VgPixmapTexture_SetPixmap(TVgObject texture, const TVgStoragePixmap *pixmap) {
    // The new record is checked before the setter is called, so a refused one leaves the texture's
    // present pixmap in place.
    if (!ZmCheck_Texture(texture, iIsPixmapTexture) || !ZmStub_CheckPointer(pixmap, "pixmap") ||
        !ZiPixmapTexture_Check(pixmap))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiPixmapTexture_SetPixmap(texture, pixmap); });
}

/* Mipmap textures: their records get the pixmap's checks that apply. ------------------- */

TVgObject VgMipmapTexture_New(const TVgMipmap *mipmap) {
    // Same order as for a pixmap: presence, then contents, then construction through iNew.
    if (!ZmStub_CheckPointer(mipmap, "mipmap") || !ZiMipmapTexture_Check(mipmap)) return NULL;
    return iNew(mipmap, ZiMipmapTexture_New);
}

TVgStatus VgMipmapTexture_GetMipmap(TVgObject texture, TVgMipmap *mipmap) {
    if (!ZmCheck_Texture(texture, iIsMipmapTexture) || !ZmStub_CheckPointer(mipmap, "mipmap")) return kVgFailure;
    return ZiStub_Run([&] { return ZiMipmapTexture_GetMipmap(texture, mipmap); });
}

TVgStatus VgMipmapTexture_SetMipmap(TVgObject texture, const TVgMipmap *mipmap) {
    // ZiMipmapTexture_SetMipmap is reached only with a record that passed its check; otherwise the
    // texture is left as it was.
    if (!ZmCheck_Texture(texture, iIsMipmapTexture) || !ZmStub_CheckPointer(mipmap, "mipmap") ||
        !ZiMipmapTexture_Check(mipmap))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiMipmapTexture_SetMipmap(texture, mipmap); });
}

/* Bitmaps -------------------------------------------------------------------------------- */

TVgStatus VgBitmap_Empty(TVgBitmap *bitmap) {
    // iBitmap_Check must follow the pointer test because it reads the bitmap's fields straight
    // away.
    if (!ZmStub_CheckPointer(bitmap, "bitmap") || !iBitmap_Check(bitmap)) return kVgFailure;
    return ZiStub_Run([&] { return ZiBitmap_Empty(bitmap); });
}

/* The bytes of a bitmap whose rows are packed to whole bytes; a size past
 * 32 bits is refused rather than wrapped. */
uint32_t VgBitmap_GetImageSize(uint32_t width, uint32_t height) {
    if (!ZiStub_Enter()) return 0;
    // Rounds each row up to whole bytes without forming width + 7, which could wrap in 32 bits. A
    // width of 17 gives 2 + 1 = 3 bytes, and with a height of 4 the size is 12. A row is at most
    // 2^29 bytes, so the product stays below 2^61 and fits in 64 bits.
    const uint64_t size = ((uint64_t)width / 8 + (width % 8 ? 1 : 0)) * height;
    if (size > UINT32_MAX) ZmError_Post(kVgErrorParameterOutOfRange, "bitmap");
    ZiStub_Leave();
    // 0 is returned for a size that is too large, but also for a zero width or height, where no
    // error is posted. A caller who needs to tell them apart must look at the error.
    return size > UINT32_MAX ? 0 : (uint32_t)size;
}

}  // extern "C"
