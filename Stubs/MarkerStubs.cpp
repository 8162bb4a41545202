/*
 * Exported entry points of the marker: its record, anchor, offsets and
 * bitmap. A bitmap is taken only with an image, a size of at least one
 * pixel, rows long enough for its width and the big-endian bit order.
 */
#include "Object/Shape/Geometry/GeometryKindExports.h"
#include "Object/Shape/Geometry/Marker.h"

namespace {

#define ZmCheck_Bitmap(condition, code, text) ((condition) ? true : (ZmError_Post((code), (text)), false))

bool iCheckBitmap(const TVgBitmap *b) {
    return ZmCheck_Bitmap(b->image != NULL, kVgErrorParameterNULL, "bitmap image must not be NULL.") &&
           ZmCheck_Bitmap(b->width != 0 && b->height != 0, kVgErrorParameterOutOfRange,
                          "bitmap width and height must be >= 1.") &&
           ZmCheck_Bitmap((uint64_t)b->rowBytes * 8 >= b->width, kVgErrorParameterOutOfRange,
                          "bitmap rowBytes * 8 must be >= bitmap width.") &&
           ZmCheck_Bitmap(b->bitOrder == kVgEndianBig, kVgErrorUnsupportedValue, "bitOrder must be kVgEndianBig.");
}

bool iCheckRecord(const TVgMarkerData *d) {
    return iCheckBitmap(&d->bitmap) &&
           ZiGeometry_CheckRecordSet(d->markerAttributeSet, "markerData->markerAttributeSet");
}

}  // namespace

extern "C" {

ZmMarkerExports_Define(Marker, TVgMarkerData, marker, markerData, iCheckRecord, Bitmap, TVgBitmap, bitmap,
                       iCheckBitmap);

}  // extern "C"
