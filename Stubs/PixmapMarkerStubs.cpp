/*
 * Exported entry points of the pixmap marker. A pixmap is taken only in a
 * memory storage that holds all its rows, at least one pixel large, with
 * rows long enough for its width, 32 bits a pixel for the 32-bit types and
 * 16 for the 16-bit ones, and little-endian bytes.
 */
#include "VgStorage.h"

#include "Object/Shape/Geometry/GeometryKindExports.h"
#include "Object/Shape/Geometry/Marker.h"
#include "Object/Storage/MemoryStorage.h"

namespace {

#define ZmCheck_Pixmap(condition, code, text) ((condition) ? true : (ZmError_Post((code), (text)), false))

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

bool iCheckPixmap(const TVgStoragePixmap *p) {
    const bool wide = p->pixelType == kVgPixelTypeRGB32 || p->pixelType == kVgPixelTypeARGB32;
    const bool narrow = p->pixelType == kVgPixelTypeRGB16 || p->pixelType == kVgPixelTypeARGB16;
    return ZmCheck_Pixmap(p->image != NULL, kVgErrorParameterNULL, "pixmap image must not be NULL.") &&
           ZmCheck_Pixmap(iIsMemoryStorage(p->image), kVgErrorUnsupportedValue,
                          "image must be kVgStorageTypeMemory.") &&
           ZmCheck_Pixmap(p->width != 0 && p->height != 0, kVgErrorParameterNULL, "pixmap must be at least 1x1.") &&
           ZmCheck_Pixmap((uint64_t)p->width * p->pixelSize / 8 <= p->rowBytes, kVgErrorParameterNULL,
                          "pixmap rowBytes too small.") &&
           ZmCheck_Pixmap(!wide || p->pixelSize == 32, kVgErrorInvalidData, "pixelSize must be 32.") &&
           ZmCheck_Pixmap(!narrow || p->pixelSize == 16, kVgErrorInvalidData, "pixelSize must be 16.") &&
           ZmCheck_Pixmap(p->pixelType <= kVgPixelTypeARGB16, kVgErrorUnsupportedValue,
                          "pixelType must be kVgPixelTypeRGB32 or kVgPixelTypeRGB16") &&
           ZmCheck_Pixmap(p->byteOrder == kVgEndianLittle, kVgErrorUnsupportedValue,
                          "byteOrder must be kVgEndianLittle") &&
           ZmCheck_Pixmap(iHoldsRows(p), kVgErrorInvalidData, "pixmap image is smaller than its rows");
}

bool iCheckRecord(const TVgPixmapMarkerData *d) {
    return iCheckPixmap(&d->pixmap) &&
           ZiGeometry_CheckRecordSet(d->pixmapMarkerAttributeSet, "pixmapMarkerData->pixmapMarkerAttributeSet");
}

}  // namespace

extern "C" {

ZmMarkerExports_Define(PixmapMarker, TVgPixmapMarkerData, pixmapMarker, pixmapMarkerData, iCheckRecord, Pixmap,
                       TVgStoragePixmap, pixmap, iCheckPixmap);

}  // extern "C"
