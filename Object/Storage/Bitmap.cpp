/*
 * The copy and release of the two image records that objects hold: bitmaps
 * and storage pixmaps. The library keeps a set of the bitmap images it
 * allocated, so releasing a bitmap frees only those and never reads past an
 * application's block; a storage pixmap's image is a memory storage object.
 */
#include "Object/Storage/Bitmap.h"

#include "Object/Storage/MemoryStorage.h"
#include "Object/Object.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <new>
#include <string.h>
#include <unordered_set>

namespace {

std::unordered_set<const void *> &iBitmap_Owned() {
    static std::unordered_set<const void *> owned;
    return owned;
}

/* Formed in 64 bits: a width within 7 of 2^32 must not wrap to no bytes. */
uint32_t iBitmap_PackedRowBytes(uint32_t width) { return (uint32_t)(((uint64_t)width + 7) / 8); }

/* Words of rows in a library-allocated image, before its guard word. */
uint64_t iBitmap_ImageWords(uint32_t width, uint32_t height) {
    return ((uint64_t)iBitmap_PackedRowBytes(width) * height + 3) / 4;
}

}  // namespace

extern "C" {

TVgStatus ZiBitmap_Empty(TVgBitmap *bitmap) {
    if (!ZmAssert(bitmap != NULL) || bitmap->image == NULL) return kVgSuccess;
    auto &owned = iBitmap_Owned();
    auto found = owned.find(bitmap->image);
    if (found == owned.end()) {
        ZmWarning_Post(kVgWarningPossibleLeak, "Cannot empty bitmap image allocated by app: may lead to memory leak.");
        return kVgSuccess;
    }
    owned.erase(found);
    ZiMemory_Free(bitmap->image);
    bitmap->image = NULL;
    return kVgSuccess;
}

uint8_t *ZiBitmap_NewImage(uint32_t size) {
    uint64_t words = ((uint64_t)size + 3) / 4 + 1;
    if (words * 4 > UINT32_MAX) {
        ZmError_Post(kVgErrorOutOfMemory, NULL);
        return NULL;
    }
    uint8_t *image = (uint8_t *)ZiMemory_Allocate((uint32_t)(words * 4));
    if (image == NULL) return NULL;
    try {
        iBitmap_Owned().insert(image);
    } catch (const std::bad_alloc &) {
        ZiMemory_Free(image);
        ZmError_Post(kVgErrorOutOfMemory, NULL);
        return NULL;
    }
    memset(image, 0, (size_t)(words - 1) * 4);
    uint32_t guard = ZcBitmapGuard;
    memcpy(image + (size_t)(words - 1) * 4, &guard, 4);
    return image;
}

void ZiBitmap_FreeImage(uint8_t *image) {
    if (image == NULL) return;
    iBitmap_Owned().erase(image);
    ZiMemory_Free(image);
}

TVgStatus ZiBitmap_Copy(const TVgBitmap *source, TVgBitmap *destination) {
    if (!ZmAssert(source != NULL) || !ZmAssert(destination != NULL)) return kVgFailure;
    if (source->image == NULL) {
        memset(destination, 0, sizeof *destination);
        return kVgSuccess;
    }
    const uint8_t *from = source->image;
    uint32_t packed = iBitmap_PackedRowBytes(source->width);
    uint64_t words = iBitmap_ImageWords(source->width, source->height) + 1;
    destination->width = source->width;
    destination->height = source->height;
    destination->bitOrder = source->bitOrder;
    destination->rowBytes = packed;
    destination->image = NULL;
    if (words * 4 > UINT32_MAX) {
        ZmError_Post(kVgErrorOutOfMemory, NULL);
        return kVgFailure;
    }
    uint8_t *image = ZiBitmap_NewImage((uint32_t)((words - 1) * 4));
    if (image == NULL) return kVgFailure;
    for (uint32_t row = 0; row < source->height; ++row)
        memcpy(image + (size_t)row * packed, from + (size_t)row * source->rowBytes, packed);
    destination->image = image;
    return kVgSuccess;
}

TVgStatus ZiStoragePixmap_Empty(TVgStoragePixmap *pixmap) {
    if (!ZmAssert(pixmap != NULL)) return kVgFailure;
    if (pixmap->image != NULL) {
        ZiObject_Dispose(pixmap->image);
        pixmap->image = NULL;
    }
    return kVgSuccess;
}

/* Rows are as long as the pixel size makes them, and the source must hold
 * every row it is said to have. */
TVgStatus ZiStoragePixmap_Copy(const TVgStoragePixmap *source, TVgStoragePixmap *destination) {
    if (!ZmAssert(source != NULL) || !ZmAssert(destination != NULL)) return kVgFailure;
    if (source->image == NULL) return kVgFailure;
    uint64_t rowLength = ((uint64_t)source->width * source->pixelSize + 7) / 8;
    destination->width = source->width;
    destination->height = source->height;
    destination->pixelSize = source->pixelSize;
    destination->pixelType = source->pixelType;
    destination->bitOrder = source->bitOrder;
    destination->byteOrder = source->byteOrder;
    destination->rowBytes = (uint32_t)rowLength;
    destination->image = NULL;

    unsigned char *buffer = NULL;
    uint32_t validSize = 0;
    if (ZiMemoryStorage_PeekBuffer(source->image, &buffer, &validSize, NULL) != kVgSuccess) return kVgFailure;
    uint64_t total = rowLength * source->height;
    if (source->height > 0 && (uint64_t)(source->height - 1) * source->rowBytes + rowLength > validSize) {
        ZmError_Post(kVgErrorInvalidData, "pixmap image is smaller than its rows");
        return kVgFailure;
    }
    if (total > UINT32_MAX) {
        ZmError_Post(kVgErrorOutOfMemory, NULL);
        return kVgFailure;
    }
    unsigned char *block = (unsigned char *)ZiMemory_Allocate((uint32_t)total);
    if (block == NULL && total != 0) return kVgFailure;
    for (uint32_t row = 0; row < source->height; ++row)
        memcpy(block + (size_t)row * rowLength, buffer + (size_t)row * source->rowBytes, (size_t)rowLength);
    /* The storage takes the block over. */
    destination->image = ZiMemoryStorage_NewWithParameters(block, kVgFalse, kVgTrue, (uint32_t)total, (uint32_t)total);
    if (destination->image == NULL) ZiMemory_Free(block);
    return destination->image != NULL ? kVgSuccess : kVgFailure;
}

}  // extern "C"
