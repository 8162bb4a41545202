/*
 * The texture base class and its two kinds: the pixmap texture, holding one
 * image, and the mipmap texture, holding an image with its reduced levels,
 * both in a memory storage the texture keeps a reference to. Every record
 * is checked before a texture takes it, so that no level a texture names
 * lies outside its storage.
 */
#include "Object/Shape/Texture/Texture.h"

#include "VgErrors.h"
#include "VgObject.h"
#include "VgStorage.h"

#include "IO/ObjectIO.h"
#include "Object/KindFrame.h"
#include "Object/Object.h"
#include "Object/SharedObject.h"
#include "Object/Storage/MemoryStorage.h"
#include "System/ErrorManager.h"

#include <algorithm>
#include <bit>
#include <type_traits>

namespace {

enum { kTextureDepth = 1, kKindDepth = 2 };

TVgXObjectClass gTextureClass, gPixmapClass, gMipmapClass;

/* The creation parameter of every texture: the size the texture level
 * keeps, then the kind's record. */
struct TTextureParameter {
    uint32_t width, height;
    const void *record;
};

TVgBoolean iRefuse(TVgError code, const char *text) {
    ZmError_Post(code, text);
    return kVgFalse;
}

/* A live memory storage, or a post of what the image must be. */
TVgBoolean iCheckImage(TVgObject image, const char *nullText) {
    if (image == NULL) return iRefuse(kVgErrorParameterNULL, nullText);
    TVgXObjectClass c = ZiObject_IsLive(image) ? image->header.objectClass : NULL;
    if (c == NULL || c->types[c->nTypes - 1] != kVgStorageTypeMemory)
        return iRefuse(kVgErrorUnsupportedValue, "image must be kVgStorageTypeMemory.");
    return kVgTrue;
}

TVgBoolean iCheckByteOrder(TVgEndian byteOrder) {
    if (byteOrder == kVgEndianLittle) return kVgTrue;
    return iRefuse(kVgErrorUnsupportedValue, "byteOrder must be kVgEndianLittle");
}

/* Whether rows of the size, the first at the offset, lie inside the
 * storage's valid bytes. */
bool iFits(TVgObject image, uint64_t offset, uint32_t width, uint32_t height, uint32_t rowBytes, uint32_t pixelSize) {
    if (width == 0 || height == 0) return true;
    unsigned char *buffer = NULL;
    uint32_t validSize = 0;
    if (ZiMemoryStorage_PeekBuffer(image, &buffer, &validSize, NULL) != kVgSuccess) return false;
    const uint64_t end = offset + (uint64_t)rowBytes * (height - 1) + (uint64_t)width * pixelSize / 8;
    return end <= validSize;
}

/* The levels a mipmap record says it has: level 0 alone, or the whole chain
 * down to 1 by 1. */
uint32_t iLevelCount(const TVgMipmap *mipmap) {
    if (mipmap->useMipmapping == kVgFalse) return 1;
    const uint32_t larger = std::max(mipmap->mipmaps[0].width, mipmap->mipmaps[0].height);
    return larger == 0 ? 1 : (uint32_t)std::bit_width(larger);
}

/* Replaces a held record by a copy of another, taking the new image's
 * reference before the old one goes. */
template <typename TRecord>
void iRecord_Replace(TRecord *held, const TRecord *record) {
    TVgObject image = held->image;
    ZiShared_ReplaceHeld(&image, record->image);
    *held = *record;
    held->image = image;
}

/* The texture level ------------------------------------------------------------------ */

TVgStatus iTexture_Register(TVgXObjectClass, void *classPrivate) {
    *(uint32_t *)classPrivate = 0;
    return kVgSuccess;
}

TVgStatus iTexture_New(TVgObject, void *privateData, const void *parameter) {
    const TTextureParameter *p = (const TTextureParameter *)parameter;
    *(TVgTexturePrivate *)privateData = p ? TVgTexturePrivate{p->width, p->height} : TVgTexturePrivate{0, 0};
    return kVgSuccess;
}

TVgStatus iTexture_Duplicate(TVgObject, const void *sourcePrivate, TVgObject, void *copyPrivate) {
    *(TVgTexturePrivate *)copyPrivate = *(const TVgTexturePrivate *)sourcePrivate;
    return kVgSuccess;
}

TVgXFunctionPointer iTexture_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectClassRegister: return (TVgXFunctionPointer)iTexture_Register;
        case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)iTexture_New;
        case kVgXMethodTypeObjectDuplicate: return (TVgXFunctionPointer)iTexture_Duplicate;
        default: return NULL;
    }
}

/* The kinds: each keeps its public record, checked when it comes in, with a
 * reference to the image; a duplicate shares the image storage. ----------------- */

/* The size the texture level keeps, which the caller's parameter gives:
 * level 0's. */
uint32_t iWidth(const TVgStoragePixmap *pixmap) { return pixmap->width; }
uint32_t iHeight(const TVgStoragePixmap *pixmap) { return pixmap->height; }
uint32_t iWidth(const TVgMipmap *mipmap) { return mipmap->mipmaps[0].width; }
uint32_t iHeight(const TVgMipmap *mipmap) { return mipmap->mipmaps[0].height; }

/* The checks of 'newo' on the parameter {width, height, record} the kind's
 * New gives: the record's as the New checks it, and the size must be its
 * own. */
template <typename TRecord, TVgBoolean (*check)(const TRecord *)>
TVgBoolean iCheck(const TVgKind &, const void *parameter) {
    const char *name = std::is_same_v<TRecord, TVgMipmap> ? "mipmap" : "pixmap";
    const TTextureParameter *p = (const TTextureParameter *)parameter;
    if (!ZiObject_CheckRecordGiven(p, name) || !ZiObject_CheckRecordGiven(p->record, name)) return kVgFalse;
    const TRecord *record = (const TRecord *)p->record;
    if (!check(record)) return kVgFalse;
    if (p->width != iWidth(record) || p->height != iHeight(record)) {
        ZmError_Post(kVgErrorParameterOutOfRange, "the texture's size must be its image's");
        return kVgFalse;
    }
    return kVgTrue;
}

template <typename TRecord>
TVgStatus iFill(const TVgKind &, TVgObject, void *privateData, const void *parameter) {
    TRecord *held = (TRecord *)privateData;
    *held = *(const TRecord *)((const TTextureParameter *)parameter)->record;
    held->image = ZiShared_GetReferenceOrNull(held->image);
    return kVgSuccess;
}

template <typename TRecord>
TVgStatus iDuplicate(const TVgKind &, TVgObject, const void *sourcePrivate, void *copyPrivate) {
    TRecord *copy = (TRecord *)copyPrivate;
    *copy = *(const TRecord *)sourcePrivate;
    copy->image = ZiShared_GetReferenceOrNull(copy->image);
    return kVgSuccess;
}

template <typename TRecord>
void iRelease(void *privateData) {
    ZiShared_ReleaseHeld(&((TRecord *)privateData)->image);
}

/* The record held, which the scene file writers read. */
const void *iPeek(const TVgKind &kind, TVgObject texture) { return ZiKind_GetPrivate(kind, texture); }

/* The scene file methods are the texture records'. */
TVgXFunctionPointer iFileMethods(const TVgKind &kind, TVgXMethodType methodType) {
    return ZiTextureIO_MetaHandler(kind.type, methodType);
}

/* The kind's frame. */
template <typename TRecord, TVgBoolean (*check)(const TRecord *)>
constexpr TVgKind iKind(TVgXObjectClass *objectClass, TVgObjectType type, const char *name) {
    return {objectClass,    kVgSharedTypeTexture, type,
            name,           sizeof(TRecord),      iCheck<TRecord, check>,
            iFill<TRecord>, iDuplicate<TRecord>,  iRelease<TRecord>,
            iPeek,          iFileMethods};
}
const TVgKind gPixmap =
    iKind<TVgStoragePixmap, ZiPixmapTexture_Check>(&gPixmapClass, kVgTextureTypePixmap, "PixmapTexture");
const TVgKind gMipmap = iKind<TVgMipmap, ZiMipmapTexture_Check>(&gMipmapClass, kVgTextureTypeMipmap, "MipmapTexture");

template <typename TRecord>
TRecord *iRecord(TVgObject texture, const TVgKind &kind) {
    return (TRecord *)ZiKind_GetPrivate(kind, texture);
}

template <typename TRecord>
TVgStatus iRecord_Get(TVgObject texture, const TVgKind &kind, TRecord *record) {
    const TRecord *held = iRecord<TRecord>(texture, kind);
    if (held == NULL) return kVgFailure;
    *record = *held;
    record->image = ZiShared_GetReferenceOrNull(held->image);
    return kVgSuccess;
}

template <typename TRecord>
TVgStatus iRecord_Set(TVgObject texture, const TVgKind &kind, const TRecord *record, uint32_t width, uint32_t height) {
    TRecord *held = iRecord<TRecord>(texture, kind);
    TVgTexturePrivate *size = ZiTexture_GetPrivate(texture);
    if (held == NULL || size == NULL) return kVgFailure;
    *size = {width, height};
    iRecord_Replace(held, record);
    ZiShared_Edited(texture);
    return kVgSuccess;
}

}  // namespace

extern "C" {

TVgStatus ZiTexture_RegisterClass(void) {
    gTextureClass =
        ZiObjectHierarchy_RegisterClassByType(kVgObjectTypeShared, kVgSharedTypeTexture, "Texture",
                                              iTexture_MetaHandler, NULL, sizeof(uint32_t), sizeof(TVgTexturePrivate));
    if (gTextureClass == NULL) return kVgFailure;
    if (TVgKindFrame<gPixmap>::Register() != kVgSuccess) return kVgFailure;
    return TVgKindFrame<gMipmap>::Register();
}

TVgBoolean ZiTexture_IsTexture(TVgObject object) {
    TVgXObjectClass c = ZiObject_GetCheckedClass(object);
    return c && c->nTypes > kTextureDepth && c->types[0] == kVgObjectTypeShared &&
                   c->types[kTextureDepth] == kVgSharedTypeTexture
               ? kVgTrue
               : kVgFalse;
}

TVgObjectType ZiTexture_GetType(TVgObject texture) {
    if (!ZiTexture_IsTexture(texture)) return 0;
    TVgXObjectClass c = texture->header.objectClass;
    return c->nTypes > kKindDepth ? c->types[kKindDepth] : 0;
}

TVgTexturePrivate *ZiTexture_GetPrivate(TVgObject texture) {
    if (gTextureClass == NULL) return NULL;
    return (TVgTexturePrivate *)ZiObject_GetFamilyPrivate(texture, kTextureDepth, kVgSharedTypeTexture,
                                                          gTextureClass->instanceOffset);
}

/* Checks ------------------------------------------------------------------------------ */

TVgBoolean ZiPixmapTexture_Check(const TVgStoragePixmap *pixmap) {
    if (!iCheckImage(pixmap->image, "pixmap image must not be NULL.")) return kVgFalse;
    if (pixmap->width == 0 || pixmap->height == 0)
        return iRefuse(kVgErrorParameterNULL, "pixmap must be at least 1x1.");
    if (((uint64_t)pixmap->pixelSize * pixmap->width) >> 3 > pixmap->rowBytes)
        return iRefuse(kVgErrorParameterNULL, "pixmap rowBytes too small.");
    switch (pixmap->pixelType) {
        case kVgPixelTypeRGB32:
        case kVgPixelTypeARGB32:
            if (pixmap->pixelSize != 32) return iRefuse(kVgErrorInvalidData, "pixelSize must be 32.");
            break;
        case kVgPixelTypeRGB16:
        case kVgPixelTypeARGB16:
            if (pixmap->pixelSize != 16) return iRefuse(kVgErrorInvalidData, "pixelSize must be 16.");
            break;
        default: return iRefuse(kVgErrorUnsupportedValue, "pixelType must be kVgPixelTypeRGB32 or kVgPixelTypeRGB16");
    }
    if (!iCheckByteOrder(pixmap->byteOrder)) return kVgFalse;
    if (!iFits(pixmap->image, 0, pixmap->width, pixmap->height, pixmap->rowBytes, pixmap->pixelSize))
        return iRefuse(kVgErrorParameterOutOfRange, "pixmap storage too small.");
    return kVgTrue;
}

/* The pixmap's checks that a mipmap record has fields for, then every level
 * in use against the storage, with the pixel size its type gives. */
TVgBoolean ZiMipmapTexture_Check(const TVgMipmap *mipmap) {
    if (!iCheckImage(mipmap->image, "mipmap image must not be NULL.")) return kVgFalse;
    if (mipmap->pixelType > kVgPixelTypeARGB16)
        return iRefuse(kVgErrorUnsupportedValue, "pixelType must be kVgPixelTypeRGB32 or kVgPixelTypeRGB16");
    if (!iCheckByteOrder(mipmap->byteOrder)) return kVgFalse;
    const uint32_t pixelSize = mipmap->pixelType <= kVgPixelTypeARGB32 ? 32 : 16;
    for (uint32_t i = 0, n = iLevelCount(mipmap); i < n; ++i) {
        const TVgMipmapImage &level = mipmap->mipmaps[i];
        if (!iFits(mipmap->image, level.offset, level.width, level.height, level.rowBytes, pixelSize))
            return iRefuse(kVgErrorParameterOutOfRange, "mipmap storage too small.");
    }
    return kVgTrue;
}

/* Pixmap and mipmap textures ---------------------------------------------------------- */

TVgObject ZiPixmapTexture_New(const TVgStoragePixmap *pixmap) {
    const TTextureParameter parameter = {iWidth(pixmap), iHeight(pixmap), pixmap};
    return ZmObject_New(gPixmapClass, &parameter);
}

TVgObject ZiMipmapTexture_New(const TVgMipmap *mipmap) {
    const TTextureParameter parameter = {iWidth(mipmap), iHeight(mipmap), mipmap};
    return ZmObject_New(gMipmapClass, &parameter);
}

TVgStatus ZiPixmapTexture_GetPixmap(TVgObject texture, TVgStoragePixmap *pixmap) {
    return iRecord_Get(texture, gPixmap, pixmap);
}

TVgStatus ZiPixmapTexture_SetPixmap(TVgObject texture, const TVgStoragePixmap *pixmap) {
    return iRecord_Set(texture, gPixmap, pixmap, pixmap->width, pixmap->height);
}

TVgStatus ZiMipmapTexture_GetMipmap(TVgObject texture, TVgMipmap *mipmap) {
    return iRecord_Get(texture, gMipmap, mipmap);
}

TVgStatus ZiMipmapTexture_SetMipmap(TVgObject texture, const TVgMipmap *mipmap) {
    return iRecord_Set(texture, gMipmap, mipmap, mipmap->mipmaps[0].width, mipmap->mipmaps[0].height);
}

}  // extern "C"
