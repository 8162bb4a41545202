/*
 * Exported entry points of the marker: its record, anchor, offsets and
 * bitmap. A bitmap is taken only with an image, a size of at least one
 * pixel, rows long enough for its width and the big-endian bit order.
 */
#include "Object/Shape/Geometry/GeometryKindExports.h"
#include "Object/Shape/Geometry/Marker.h"

namespace {

ZmGeometryExport_DefineFieldFrames(Marker, "marker");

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

ZmGeometryExports_Define(Marker, TVgMarkerData, marker, markerData, iCheckRecord, iCheckRecord);

TVgStatus VgMarker_GetPosition(TVgObject marker, TVgPoint3D *location) {
    return iGet(marker, location, "location", ZiMarker_GetPosition);
}

TVgStatus VgMarker_SetPosition(TVgObject marker, const TVgPoint3D *location) {
    return iSet(marker, location, "location", ZiMarker_SetPosition);
}

TVgStatus VgMarker_GetXOffset(TVgObject marker, int32_t *xOffset) {
    return iGet(marker, xOffset, "xOffset", ZiMarker_GetXOffset);
}
TVgStatus VgMarker_SetXOffset(TVgObject marker, int32_t xOffset) {
    return iSetValue(marker, xOffset, ZiMarker_SetXOffset);
}
TVgStatus VgMarker_GetYOffset(TVgObject marker, int32_t *yOffset) {
    return iGet(marker, yOffset, "yOffset", ZiMarker_GetYOffset);
}
TVgStatus VgMarker_SetYOffset(TVgObject marker, int32_t yOffset) {
    return iSetValue(marker, yOffset, ZiMarker_SetYOffset);
}

TVgStatus VgMarker_GetBitmap(TVgObject marker, TVgBitmap *bitmap) {
    return iGet(marker, bitmap, "bitmap", ZiMarker_GetBitmap);
}

TVgStatus VgMarker_SetBitmap(TVgObject marker, const TVgBitmap *bitmap) {
    if (!ZmGeometryExport_CheckObject(Marker, marker) || !ZmStub_CheckPointer(bitmap, "bitmap") ||
        !iCheckBitmap(bitmap))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiMarker_SetBitmap(marker, bitmap); });
}

}  // extern "C"
