/*
 * File methods of the textures: the pixel-type labels and the byte and bit
 * order labels that images (and the bitmap primitive) are written with, and
 * the pixmap and mipmap records, whose image bytes travel raw and are
 * brought into the host's byte order when read.
 */
#include "IO/ObjectIO.h"

#include "IO/Label.h"
#include "IO/Primitives.h"
#include "IO/RecordFields.h"
#include "Object/Object.h"
#include "Object/Shape/Texture/Texture.h"
#include "Object/Storage/MemoryStorage.h"
#include "Object/View/ViewWriteFile.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <bit>

namespace {

// Textures take part in writing in two steps: a traverse method checks the image, works out the
// exact record size and submits the object's own data to the view, and a write method then emits
// the fields followed by the image bytes. Reading runs the other way: fields first, then checks,
// then the image block, which is swapped if it is big-endian and wrapped in a memory storage from
// which the texture is made. Traverse, write and read must agree on field order and image size, so
// both sides share the same size helpers. ZiTextureIO_MetaHandler hands these methods out by
// texture kind.
enum : uint32_t { kBooleanLabels = 5, kPixelTypeLabels = 18, kEndianLabels = 19 };

// The number of levels follows from level 0 alone, so that level must be filled in before this is
// called. With mipmapping on it is the bit width of the larger side: 256x64 gives 9 levels (256
// down to 1), and a 32-bit side gives at most 32. A level 0 of 0x0 still counts as one level.
uint32_t iLevelCount(const TVgMipmap &m) {
    if (m.useMipmapping != 1) return 1;
    uint32_t larger = m.mipmaps[0].width > m.mipmaps[0].height ? m.mipmaps[0].width : m.mipmaps[0].height;
    return larger == 0 ? 1 : (uint32_t)std::bit_width(larger);
}

// Adds up height times rowBytes over the levels in use, in 64 bits so that a single product cannot
// wrap. Level offsets play no part: the sum stands for levels packed one after another without
// gaps.
uint64_t iImageSize(const TVgMipmap &m) {
    uint64_t size = 0;
    for (uint32_t i = 0, n = iLevelCount(m); i < n; ++i) size += (uint64_t)m.mipmaps[i].height * m.mipmaps[i].rowBytes;
    return size;
}

/* Readers leave pixels in little-endian order, the host's; a big-endian
 * host would need the other swap. */
static_assert(std::endian::native == std::endian::little, "pixels are read into the host's order");

/* Big-endian pixels into the host's order, in `count` units of a row. */
void iSwapRow(uint8_t *row, uint32_t pixelType, uint32_t count) {
    // Both tests rely on the 32-bit pixel types having the lowest numbers. A type above
    // kVgPixelTypeARGB16 leaves the row as it is.
    if (pixelType <= kVgPixelTypeARGB32)
        ZiSwap32_InPlace(row, count);
    else if (pixelType <= kVgPixelTypeARGB16)
        ZiSwap16_InPlace(row, count);
}

// Any type that is not 32-bit counts as 2 bytes, so the readers check the pixel type before they
// ask.
uint32_t iUnitSize(uint32_t pixelType) { return pixelType <= kVgPixelTypeARGB32 ? 4 : 2; }

/* The image bytes of a record: bounded by what the file can still hold
 * before anything is allocated. */
uint8_t *iImage_Read(uint64_t size, TVgObject file) {
    if (!ZiRecord_CanHold(file, size, size)) return NULL;
    // An empty image still gets a block of one byte, so that NULL from here means failure and
    // nothing else. The caller owns the block until it passes it to iImage_Storage.
    uint8_t *image = (uint8_t *)ZiMemory_Allocate(size ? (uint32_t)size : 1);
    if (image == NULL) return NULL;
    if (ZiRawData_Read(image, (uint32_t)size, file) != kVgSuccess) {
        ZiMemory_Free(image);
        return NULL;
    }
    return image;
}

/* A storage that owns the block; the block is freed when it cannot be had. */
TVgObject iImage_Storage(uint8_t *image, uint32_t size) {
    TVgObject storage = ZiMemoryStorage_NewWithParameters(image, kVgFalse, kVgTrue, size, size);
    // The block is gone after a failure here, so callers just return NULL and must not free it
    // again.
    if (storage == NULL) ZiMemory_Free(image);
    return storage;
}

// Writes nothing itself: it finds the storage's buffer and makes sure that it holds at least size
// valid bytes. The pointer handed back still belongs to the storage and must not be freed. The
// file argument is not used, which is why iPixmap_Traverse can pass NULL.
TVgStatus iImage_Write(TVgObject image, uint64_t size, TVgObject file, const unsigned char **bytes) {
    unsigned char *buffer = NULL;
    uint32_t valid = 0;
    if (!ZmAssert(image != NULL) || ZiMemoryStorage_PeekBuffer(image, &buffer, &valid, NULL) != kVgSuccess)
        return kVgFailure;
    if (size > valid) {
        ZmError_Post(kVgErrorObjectWriteFailed, "Texture image isn't big enough.");
        return kVgFailure;
    }
    *bytes = buffer;
    (void)file;
    return kVgSuccess;
}

/* Pixmap textures ------------------------------------------------------------------------------- */

TVgStatus iPixmap_Traverse(TVgObject object, const void *, TVgObject view) {
    TVgStoragePixmap *p = object ? (TVgStoragePixmap *)ZiObject_PeekData(object) : NULL;
    if (p == NULL) return kVgFailure;
    uint64_t image = (uint64_t)p->height * p->rowBytes;
    const unsigned char *bytes = NULL;
    // The 28 bytes are the seven 4-byte fields before the image, and the 3 leaves room for
    // padding, so the total below cannot wrap in 32 bits. An image of 3 rows of 6 bytes is 18
    // bytes, padded to 20, for a record of 48.
    if (image > 0xFFFFFFFFu - 28 - 3 || iImage_Write(p->image, image, NULL, &bytes) != kVgSuccess) return kVgFailure;
    return ZiView_SubmitWriteData(view, 28 + ZiSize_Pad((uint32_t)image), p, NULL);
}

TVgStatus iPixmap_Write(const void *data, TVgObject file) {
    const TVgStoragePixmap *p = (const TVgStoragePixmap *)data;
    uint64_t size = (uint64_t)p->height * p->rowBytes;
    const unsigned char *bytes = NULL;
    // The image is checked before the first field goes out, so an image that is too small does not
    // leave half a record in the file.
    if (iImage_Write(p->image, size, file, &bytes) != kVgSuccess) return kVgFailure;
    if (ZiStoragePixmapFields_Write(p, file) != kVgSuccess) return kVgFailure;
    // The bytes go out as they stand, with no swap, since the byteOrder field just written tells
    // the reader how to take them. The narrowing of size relies on the limit in iPixmap_Traverse.
    return ZiRawData_Write(bytes, (uint32_t)size, file);
}

TVgObject iPixmap_Read(TVgObject file) {
    TVgStoragePixmap p = {};
    // The check must come before the image is read: it rules out zero sides, short rows and
    // unknown pixel types, on which the size and the swap below depend.
    if (ZiStoragePixmapFields_Read(&p, file) != kVgSuccess || !ZiStoragePixmapFields_Check(&p)) return NULL;
    uint64_t size = (uint64_t)p.height * p.rowBytes;
    uint8_t *image = iImage_Read(size, file);
    if (image == NULL) return NULL;
    if (p.byteOrder == kVgEndianBig) {
        /* only whole pixels of each row: the width, as far as the row holds */
        uint32_t unit = iUnitSize(p.pixelType), fit = p.rowBytes / unit;
        uint32_t count = p.width < fit ? p.width : fit;
        // The step from row to row is rowBytes, while only count units are swapped, so padding at
        // the end of a row stays untouched. For 5 pixels of 16 bits in rows of 12 bytes, fit is 6
        // and count is 5, which leaves bytes 10 and 11 alone.
        for (uint32_t y = 0; y < p.height; ++y) iSwapRow(image + (size_t)y * p.rowBytes, p.pixelType, count);
    }
    // The pixels are now in host order whichever way they were stored, so the texture must be
    // labelled to match, or a later write would describe them wrongly.
    p.byteOrder = kVgEndianLittle;
    p.image = iImage_Storage(image, (uint32_t)size);
    if (p.image == NULL) return NULL;
    TVgObject texture = ZiPixmapTexture_New(&p);
    // This runs whether or not the texture could be made, so the reference held here is given up
    // in both cases.
    ZiObject_Dispose(p.image);
    return texture;
}

/* Mipmap textures ------------------------------------------------------------------------------- */

/* What the reader would refuse is not written: levels that do not halve,
 * or an image its storage does not hold. */
bool iMipmap_Writable(const TVgMipmap &m) {
    // The expected sizes start at level 1 and halve with rounding down, never below 1: 8x2 must be
    // followed by 4x1, 2x1 and 1x1. iMipmap_Read steps through the same sequence, and the two must
    // stay alike.
    uint32_t width = m.mipmaps[0].width > 1 ? m.mipmaps[0].width / 2 : 1;
    uint32_t height = m.mipmaps[0].height > 1 ? m.mipmaps[0].height / 2 : 1;
    for (uint32_t i = 1, n = iLevelCount(m); i < n; ++i) {
        if (m.mipmaps[i].width != width || m.mipmaps[i].height != height) {
            ZmError_Post(kVgErrorObjectWriteFailed, "Mipmap levels do not match.");
            return false;
        }
        if (width > 1) width /= 2;
        if (height > 1) height /= 2;
    }
    unsigned char *buffer = NULL;
    uint32_t valid = 0;
    if (m.image == NULL || ZiMemoryStorage_PeekBuffer(m.image, &buffer, &valid, NULL) != kVgSuccess) return false;
    if (iImageSize(m) > valid) {
        ZmError_Post(kVgErrorObjectWriteFailed, "Texture image isn't big enough.");
        return false;
    }
    return true;
}

TVgStatus iMipmap_Traverse(TVgObject object, const void *, TVgObject view) {
    TVgMipmap *m = object ? (TVgMipmap *)ZiObject_PeekData(object) : NULL;
    if (m == NULL || !iMipmap_Writable(*m)) return kVgFailure;
    // Four 4-byte fields, then four for each level, then the padded image. An 8x8 texture of
    // 32-bit pixels with tight rows has 4 levels and 256 + 64 + 16 + 4 = 340 image bytes, so the
    // record takes 16 + 64 + 340 = 420.
    uint64_t size = 16 + 16 * (uint64_t)iLevelCount(*m) + ZiSize_Pad64(iImageSize(*m));
    if (size > 0xFFFFFFFFu) return kVgFailure;
    return ZiView_SubmitWriteData(view, (uint32_t)size, m, NULL);
}

TVgStatus iMipmap_Write(const void *data, TVgObject file) {
    const TVgMipmap *m = (const TVgMipmap *)data;
    uint64_t size = iImageSize(*m);
    const unsigned char *bytes = NULL;
    if (iImage_Write(m->image, size, file, &bytes) != kVgSuccess) return kVgFailure;
    if (ZiEnum_Write(kBooleanLabels, m->useMipmapping, file) != kVgSuccess ||
        ZiEnum_Write(kPixelTypeLabels, m->pixelType, file) != kVgSuccess ||
        ZiEnum_Write(kEndianLabels, m->bitOrder, file) != kVgSuccess ||
        ZiEnum_Write(kEndianLabels, m->byteOrder, file) != kVgSuccess)
        return kVgFailure;
    // The level count is not stored; the reader derives it again from useMipmapping and level 0,
    // so exactly iLevelCount levels must be written, in this order.
    for (uint32_t i = 0, n = iLevelCount(*m); i < n; ++i) {
        const TVgMipmapImage &level = m->mipmaps[i];
        if (ZiUns32_Write(level.width, file) != kVgSuccess || ZiUns32_Write(level.height, file) != kVgSuccess ||
            ZiUns32_Write(level.rowBytes, file) != kVgSuccess || ZiUns32_Write(level.offset, file) != kVgSuccess)
            return kVgFailure;
    }
    // Bytes are taken from the start of the storage, not gathered through the level offsets.
    return ZiRawData_Write(bytes, (uint32_t)size, file);
}

bool iRefuse(const char *text) {
    ZmError_Post(kVgErrorInconsistentFileData, text);
    return false;
}

/* Rows of 0 bytes, or rows narrower than their pixels, are refused before
 * any row is touched. */
bool iRows_Fit(uint32_t width, uint32_t height, uint32_t rowBytes, uint32_t pixelSize) {
    // pixelSize is in bits and may come straight from the file, so the product is formed in 64
    // bits. Five pixels of 32 bits need rowBytes of at least 20.
    if ((rowBytes == 0 && height > 0) || ((uint64_t)width * pixelSize) / 8 > rowBytes)
        return iRefuse("pixmap rowBytes too small.");
    return true;
}

/* Every level's rows, and every level inside the image its record holds. */
bool iLevels_Fit(const TVgMipmap &m, uint32_t count, uint64_t imageSize) {
    if (m.pixelType > kVgPixelTypeARGB16) return iRefuse("pixelType must be kVgPixelTypeRGB32 or kVgPixelTypeRGB16");
    const uint32_t pixelSize = m.pixelType <= kVgPixelTypeARGB32 ? 32 : 16;
    for (uint32_t i = 0; i < count; ++i) {
        const TVgMipmapImage &level = m.mipmaps[i];
        if (!iRows_Fit(level.width, level.height, level.rowBytes, pixelSize)) return false;
        // The 64-bit sum cannot wrap, even with all three values at their 32-bit maximum.
        if ((uint64_t)level.offset + (uint64_t)level.height * level.rowBytes > imageSize)
            return iRefuse("Mipmap level outside image.");
    }
    return true;
}

TVgStatus iLevel_Read(TVgMipmapImage *level, TVgObject file) {
    return ZiUns32_Read(&level->width, file) == kVgSuccess && ZiUns32_Read(&level->height, file) == kVgSuccess &&
                   ZiUns32_Read(&level->rowBytes, file) == kVgSuccess &&
                   ZiUns32_Read(&level->offset, file) == kVgSuccess
               ? kVgSuccess
               : kVgFailure;
}

TVgObject iMipmap_Read(TVgObject file) {
    TVgMipmap m = {};
    uint32_t useMipmapping = 0, pixelType = 0, bitOrder = 0, byteOrder = 0;
    if (ZiEnum_Read(kBooleanLabels, &useMipmapping, file) != kVgSuccess ||
        ZiEnum_Read(kPixelTypeLabels, &pixelType, file) != kVgSuccess ||
        ZiEnum_Read(kEndianLabels, &bitOrder, file) != kVgSuccess ||
        ZiEnum_Read(kEndianLabels, &byteOrder, file) != kVgSuccess || iLevel_Read(&m.mipmaps[0], file) != kVgSuccess)
        return NULL;
    m.useMipmapping = (TVgBoolean)useMipmapping;
    m.pixelType = (TVgPixelType)pixelType;
    m.bitOrder = (TVgEndian)bitOrder;
    m.byteOrder = (TVgEndian)byteOrder;
    // Level 0 had to be read first, because the number of further levels in the file depends on
    // it.
    uint32_t count = iLevelCount(m);
    uint32_t width = m.mipmaps[0].width > 1 ? m.mipmaps[0].width / 2 : 1;
    uint32_t height = m.mipmaps[0].height > 1 ? m.mipmaps[0].height / 2 : 1;
    for (uint32_t i = 1; i < count; ++i) {
        if (iLevel_Read(&m.mipmaps[i], file) != kVgSuccess) return NULL;
        if (m.mipmaps[i].width != width || m.mipmaps[i].height != height) return NULL;
        if (width > 1) width /= 2;
        if (height > 1) height /= 2;
    }
    uint64_t size = iImageSize(m);
    // Checked before the image block is allocated, and before iUnitSize, which does not tell
    // unknown pixel types apart.
    if (!iLevels_Fit(m, count, size)) return NULL;
    uint8_t *image = iImage_Read(size, file);
    if (image == NULL) return NULL;
    if (m.byteOrder == kVgEndianBig) {
        // The pointer walks the rows of all levels back to back and ends exactly at the image's
        // end, since size is the sum of the same rows. Unlike the pixmap reader, this swaps whole
        // rows, padding included.
        uint8_t *at = image;
        for (uint32_t i = 0; i < count; ++i) {
            const TVgMipmapImage &level = m.mipmaps[i];
            for (uint32_t y = 0; y < level.height; ++y, at += level.rowBytes)
                iSwapRow(at, m.pixelType, level.rowBytes / iUnitSize(m.pixelType));
        }
    }
    m.byteOrder = kVgEndianLittle;
    m.image = iImage_Storage(image, (uint32_t)size);
    if (m.image == NULL) return NULL;
    TVgObject texture = ZiMipmapTexture_New(&m);
    ZiObject_Dispose(m.image);
    return texture;
}

}  // namespace

extern "C" {

// ZiEnum_Read results are cast straight to the enum types, so the numbers in these tables must
// equal the enum constants.
TVgStatus ZiTextureIO_RegisterLabels(void) {
    static const TVgLabelEntry pixelType[] = {{"ARGB16", 3}, {"RGB16", 2}, {"ARGB32", 1}, {"RGB32", 0}};
    static const TVgLabelEntry order[] = {{"BigEndian", 0}, {"LittleEndian", 1}};
    return ZmLabel_RegisterList(kPixelTypeLabels, pixelType) && ZmLabel_RegisterList(kEndianLabels, order) ? kVgSuccess
                                                                                                           : kVgFailure;
}

// Stops at the first field that fails. These seven fields are the 28 bytes counted in
// iPixmap_Traverse, so a change here has to be matched there and in ZiStoragePixmapFields_Read.
TVgStatus ZiStoragePixmapFields_Write(const TVgStoragePixmap *p, TVgObject file) {
    return ZiUns32_Write(p->width, file) == kVgSuccess && ZiUns32_Write(p->height, file) == kVgSuccess &&
                   ZiUns32_Write(p->rowBytes, file) == kVgSuccess && ZiUns32_Write(p->pixelSize, file) == kVgSuccess &&
                   ZiEnum_Write(kPixelTypeLabels, p->pixelType, file) == kVgSuccess &&
                   ZiEnum_Write(kEndianLabels, p->bitOrder, file) == kVgSuccess &&
                   ZiEnum_Write(kEndianLabels, p->byteOrder, file) == kVgSuccess
               ? kVgSuccess
               : kVgFailure;
}

// The enum fields are read into plain 32-bit variables and then cast. Values are not judged here:
// callers run ZiStoragePixmapFields_Check before relying on them, and on failure p may be partly
// filled.
TVgStatus ZiStoragePixmapFields_Read(TVgStoragePixmap *p, TVgObject file) {
    uint32_t pixelType = 0, bitOrder = 0, byteOrder = 0;
    if (ZiUns32_Read(&p->width, file) != kVgSuccess || ZiUns32_Read(&p->height, file) != kVgSuccess ||
        ZiUns32_Read(&p->rowBytes, file) != kVgSuccess || ZiUns32_Read(&p->pixelSize, file) != kVgSuccess ||
        ZiEnum_Read(kPixelTypeLabels, &pixelType, file) != kVgSuccess ||
        ZiEnum_Read(kEndianLabels, &bitOrder, file) != kVgSuccess ||
        ZiEnum_Read(kEndianLabels, &byteOrder, file) != kVgSuccess)
        return kVgFailure;
    p->pixelType = (TVgPixelType)pixelType;
    p->bitOrder = (TVgEndian)bitOrder;
    p->byteOrder = (TVgEndian)byteOrder;
    return kVgSuccess;
}

TVgBoolean ZiStoragePixmapFields_Check(const TVgStoragePixmap *p) {
    const bool wide = p->pixelType == kVgPixelTypeRGB32 || p->pixelType == kVgPixelTypeARGB32;
    const bool narrow = p->pixelType == kVgPixelTypeRGB16 || p->pixelType == kVgPixelTypeARGB16;
    // The first test that fails posts the only error. Rows are measured with the stated pixelSize
    // before that size is compared with the pixel type: a 4x4 RGB16 pixmap with rowBytes 8 passes
    // with pixelSize 16, but with 32 it needs 16 bytes a row and is refused for its rowBytes.
    bool fits = p->width == 0 || p->height == 0 ? iRefuse("pixmap must be at least 1x1.")
                : !iRows_Fit(p->width, p->height, p->rowBytes, p->pixelSize) ? false
                : wide && p->pixelSize != 32                                   ? iRefuse("pixelSize must be 32.")
                : narrow && p->pixelSize != 16                                 ? iRefuse("pixelSize must be 16.")
                : !wide && !narrow ? iRefuse("pixelType must be kVgPixelTypeRGB32 or kVgPixelTypeRGB16")
                                   : true;
    return fits ? kVgTrue : kVgFalse;
}

// The methods come back as one generic pointer type, so the caller must call each with its real
// signature: read takes the file, traverse the object, a data pointer and the view, write the data
// and the file. NULL means that the kind or the method is not handled here.
TVgXFunctionPointer ZiTextureIO_MetaHandler(TVgObjectType kind, TVgXMethodType methodType) {
    bool pixmap = kind == kVgTextureTypePixmap;
    if (!pixmap && kind != kVgTextureTypeMipmap) return NULL;
    switch (methodType) {
        case kVgXMethodTypeObjectRead:
            return pixmap ? (TVgXFunctionPointer)iPixmap_Read : (TVgXFunctionPointer)iMipmap_Read;
        case kVgXMethodTypeObjectTraverse:
            return pixmap ? (TVgXFunctionPointer)iPixmap_Traverse : (TVgXFunctionPointer)iMipmap_Traverse;
        case kVgXMethodTypeObjectWrite:
            return pixmap ? (TVgXFunctionPointer)iPixmap_Write : (TVgXFunctionPointer)iMipmap_Write;
        default: return NULL;
    }
}

}  // extern "C"
