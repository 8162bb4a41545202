/*
 * The checks of the two marker kinds' images and records, which their New
 * (through the class too) and the exports that take a record or an image
 * run: a bitmap is taken only with an image, a size of at least one pixel,
 * rows long enough for its width and the big-endian bit order; a pixmap
 * only in a memory storage that holds all its rows, at least one pixel
 * large, with rows long enough for its width, 32 bits a pixel for the
 * 32-bit types and 16 for the 16-bit ones, and little-endian bytes.
 */
#include "Object/Shape/Geometry/Marker.h"

#include "VgErrors.h"
#include "VgStorage.h"

#include "Object/Object.h"
#include "Object/Shape/Geometry/GeometryRecordCheck.h"
#include "Object/Storage/MemoryStorage.h"
#include "System/ErrorManager.h"

namespace {

/* One rule of an image: the code and text posted when it is broken. */
#define ZmCheck_Image(condition, code, text) ((condition) ? true : (ZmError_Post((code), (text)), false))

bool iIsMemoryStorage(TVgObject image) {
    TVgXObjectClass c = ZiObject_IsLive(image) ? image->header.objectClass : NULL;
    return c != NULL && c->types[c->nTypes - 1] == kVgStorageTypeMemory;
}

/* Whether the storage's valid bytes hold every row the record describes. */
bool iHoldsRows(const TVgStoragePixmap *p) {
    unsigned char *buffer = NULL;
    uint32_t validSize = 0;
    if (ZiMemoryStorage_PeekBuffer(p->image, &buffer, &validSize, NULL) != kVgSuccess) return false;
    return (uint64_t)(p->height - 1) * p->rowBytes + (uint64_t)p->width * p->pixelSize / 8 <= validSize;
}

}  // namespace

extern "C" {

TVgBoolean ZiMarker_CheckBitmap(const TVgBitmap *b) {
    return ZmCheck_Image(b->image != NULL, kVgErrorParameterNULL, "bitmap image must not be NULL.") &&
                   ZmCheck_Image(b->width != 0 && b->height != 0, kVgErrorParameterOutOfRange,
                                 "bitmap width and height must be >= 1.") &&
                   ZmCheck_Image((uint64_t)b->rowBytes * 8 >= b->width, kVgErrorParameterOutOfRange,
                                 "bitmap rowBytes * 8 must be >= bitmap width.") &&
                   ZmCheck_Image(b->bitOrder == kVgEndianBig, kVgErrorUnsupportedValue,
                                 "bitOrder must be kVgEndianBig.")
               ? kVgTrue
               : kVgFalse;
}

TVgBoolean ZiPixmapMarker_CheckPixmap(const TVgStoragePixmap *p) {
    const bool wide = p->pixelType == kVgPixelTypeRGB32 || p->pixelType == kVgPixelTypeARGB32;
    const bool narrow = p->pixelType == kVgPixelTypeRGB16 || p->pixelType == kVgPixelTypeARGB16;
    return ZmCheck_Image(p->image != NULL, kVgErrorParameterNULL, "pixmap image must not be NULL.") &&
                   ZmCheck_Image(iIsMemoryStorage(p->image), kVgErrorUnsupportedValue,
                                 "image must be kVgStorageTypeMemory.") &&
                   ZmCheck_Image(p->width != 0 && p->height != 0, kVgErrorParameterNULL,
                                 "pixmap must be at least 1x1.") &&
                   ZmCheck_Image((uint64_t)p->width * p->pixelSize / 8 <= p->rowBytes, kVgErrorParameterNULL,
                                 "pixmap rowBytes too small.") &&
                   ZmCheck_Image(!wide || p->pixelSize == 32, kVgErrorInvalidData, "pixelSize must be 32.") &&
                   ZmCheck_Image(!narrow || p->pixelSize == 16, kVgErrorInvalidData, "pixelSize must be 16.") &&
                   ZmCheck_Image(p->pixelType <= kVgPixelTypeARGB16, kVgErrorUnsupportedValue,
                                 "pixelType must be kVgPixelTypeRGB32 or kVgPixelTypeRGB16") &&
                   ZmCheck_Image(p->byteOrder == kVgEndianLittle, kVgErrorUnsupportedValue,
                                 "byteOrder must be kVgEndianLittle") &&
                   ZmCheck_Image(iHoldsRows(p), kVgErrorInvalidData, "pixmap image is smaller than its rows")
               ? kVgTrue
               : kVgFalse;
}

TVgBoolean ZiMarkerData_CheckNew(const TVgMarkerData *d) {
    return ZiMarker_CheckBitmap(&d->bitmap) &&
                   ZiGeometry_CheckRecordSet(d->markerAttributeSet, "markerData->markerAttributeSet")
               ? kVgTrue
               : kVgFalse;
}

TVgBoolean ZiPixmapMarkerData_CheckNew(const TVgPixmapMarkerData *d) {
    return ZiPixmapMarker_CheckPixmap(&d->pixmap) &&
                   ZiGeometry_CheckRecordSet(d->pixmapMarkerAttributeSet, "pixmapMarkerData->pixmapMarkerAttributeSet")
               ? kVgTrue
               : kVgFalse;
}

}  // extern "C"
