/*
 * Exported entry points of the marker: its record, anchor, offsets and
 * bitmap. A bitmap is taken only with an image, a size of at least one
 * pixel, rows long enough for its width and the big-endian bit order.
 */
#include "VgMarker.h"

#include "VgErrors.h"

#include "Object/Object.h"
#include "Object/Shape/Geometry/GeometryRecordCheck.h"
#include "Object/Shape/Geometry/Marker.h"
#include "Object/View/ViewRenderer.h"
#include "System/ErrorManager.h"
#include "System/Stub.h"

namespace {

#define ZmCheck_Marker(marker) ZmStub_CheckObjectIs((marker), ZiMarker_IsMarker, "marker")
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
    return iCheckBitmap(&d->bitmap) && ZiGeometry_CheckRecordSet(d->markerAttributeSet, "markerData->markerAttributeSet");
}

template <typename T>
TVgStatus iGet(TVgObject marker, T *value, const char *name, TVgStatus (*get)(TVgObject, T *)) {
    if (!ZmCheck_Marker(marker) || !ZmStub_CheckPointer(value, name)) return kVgFailure;
    return ZiStub_Run([&] { return get(marker, value); });
}

TVgStatus iSetOffset(TVgObject marker, int32_t offset, TVgStatus (*set)(TVgObject, int32_t)) {
    if (!ZmCheck_Marker(marker)) return kVgFailure;
    return ZiStub_Run([&] { return set(marker, offset); });
}

}  // namespace

extern "C" {

TVgObject VgMarker_New(const TVgMarkerData *markerData) {
    if (!ZmStub_CheckPointer(markerData, "markerData") || !iCheckRecord(markerData) || !ZiStub_Enter()) return NULL;
    TVgObject marker = ZiMarker_New(markerData);
    ZiStub_Leave();
    return marker;
}

TVgStatus VgMarker_Submit(const TVgMarkerData *markerData, TVgObject view) {
    if (!ZmStub_CheckPointer(markerData, "markerData") || !ZmStub_CheckObjectIs(view, ZiView_IsView, "view") ||
        !iCheckRecord(markerData))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiMarker_Submit(markerData, view); });
}

TVgStatus VgMarker_SetData(TVgObject marker, const TVgMarkerData *markerData) {
    if (!ZmCheck_Marker(marker) || !ZmStub_CheckPointer(markerData, "markerData") || !iCheckRecord(markerData))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiMarker_SetData(marker, markerData); });
}

TVgStatus VgMarker_GetData(TVgObject marker, TVgMarkerData *markerData) {
    return iGet(marker, markerData, "markerData", ZiMarker_GetData);
}

TVgStatus VgMarker_EmptyData(TVgMarkerData *markerData) {
    if (!ZmStub_CheckPointer(markerData, "markerData")) return kVgFailure;
    return ZiStub_Run([&] { return ZiMarker_EmptyData(markerData); });
}

TVgStatus VgMarker_GetPosition(TVgObject marker, TVgPoint3D *location) {
    return iGet(marker, location, "location", ZiMarker_GetPosition);
}

TVgStatus VgMarker_SetPosition(TVgObject marker, const TVgPoint3D *location) {
    if (!ZmCheck_Marker(marker) || !ZmStub_CheckPointer(location, "location")) return kVgFailure;
    return ZiStub_Run([&] { return ZiMarker_SetPosition(marker, location); });
}

TVgStatus VgMarker_GetXOffset(TVgObject marker, int32_t *xOffset) {
    return iGet(marker, xOffset, "xOffset", ZiMarker_GetXOffset);
}
TVgStatus VgMarker_SetXOffset(TVgObject marker, int32_t xOffset) {
    return iSetOffset(marker, xOffset, ZiMarker_SetXOffset);
}
TVgStatus VgMarker_GetYOffset(TVgObject marker, int32_t *yOffset) {
    return iGet(marker, yOffset, "yOffset", ZiMarker_GetYOffset);
}
TVgStatus VgMarker_SetYOffset(TVgObject marker, int32_t yOffset) {
    return iSetOffset(marker, yOffset, ZiMarker_SetYOffset);
}

TVgStatus VgMarker_GetBitmap(TVgObject marker, TVgBitmap *bitmap) {
    return iGet(marker, bitmap, "bitmap", ZiMarker_GetBitmap);
}

TVgStatus VgMarker_SetBitmap(TVgObject marker, const TVgBitmap *bitmap) {
    if (!ZmCheck_Marker(marker) || !ZmStub_CheckPointer(bitmap, "bitmap") || !iCheckBitmap(bitmap))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiMarker_SetBitmap(marker, bitmap); });
}

}  // extern "C"
