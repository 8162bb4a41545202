/*
 * Markers and pixmap markers: the location projected to a device pixel,
 * moved by the marker's offsets, cut to the region's clip bounds, and the
 * image handed to the bitmap or pixmap slot of the current raster group.
 */
#include "Object/Renderer/WF/WFGeometry.h"

#include "VgAttribute.h"

#include "Math/Color.h"
#include "Math/Transform.h"
#include "Object/AttributeSet.h"
#include "System/Assertion.h"

#include <math.h>

namespace {

struct iPlacement {
    TVgRationalPoint4D point; /* the first pixel drawn, whole numbers */
    int32_t skipLeft, skipRight, skipTop, skipBottom;
};

/* Where the image's first visible pixel goes and how much of it is cut; false
 * when nothing of it lies inside the clip bounds, or the location gives no
 * finite device position. The position is rounded and tested in floating
 * point, so that a far-off location cannot wrap into the region. */
bool iPlace(const TVgWFRenderInfo *ri, const TVgPoint3D &location, int32_t xOffset, int32_t yOffset, uint32_t width,
            uint32_t height, iPlacement *out) {
    TVgRationalPoint4D d;
    ZiPoint3D_To4DTransformArray(&location, &ri->localToDevice, &d, 1, sizeof(TVgPoint3D), sizeof(TVgRationalPoint4D));
    if (!(d.w < 0.0f || d.w > 0.0f)) return false;
    const float r = 1.0f / d.w;
    const double z = d.z * r;
    const double x = trunc((double)(d.x * r) + xOffset + 0.5);
    const double y = trunc((double)(d.y * r) + yOffset + 0.5);
    if (!isfinite(x) || !isfinite(y) || !isfinite(z)) return false;
    const float *c = ri->clipPlanesInDC;
    if (z < c[4] || z > c[5]) return false;
    const double lastX = x + width - 1.0, lastY = y + height - 1.0;
    if (lastX < c[0] || x > c[1] || lastY < c[2] || y > c[3]) return false;
    const double skips[4] = {x < c[0] ? c[0] - x : 0.0, lastX > c[1] ? lastX - c[1] : 0.0, y < c[2] ? c[2] - y : 0.0,
                             lastY > c[3] ? lastY - c[3] : 0.0};
    for (double s : skips)
        if (!(s < 2147483648.0)) return false;
    out->skipLeft = (int32_t)skips[0];
    out->skipRight = (int32_t)skips[1];
    out->skipTop = (int32_t)skips[2];
    out->skipBottom = (int32_t)skips[3];
    out->point = {(float)(x < c[0] ? c[0] : x), (float)(y < c[2] ? c[2] : y), (float)z, d.w};
    return true;
}

bool iHolds(TVgObject set, TVgAttributeType type, void *value) {
    return set != NULL && ZiAttributeSet_Get(set, type, value) == kVgSuccess;
}

uint32_t iHighlightState(const TVgWireFramePrivate *w, TVgObject set) {
    uint32_t state = w->highlightState;
    iHolds(set, kVgAttributeTypeHighlightState, &state);
    return state;
}

/* The common start of both methods: false when nothing is drawn, with the
 * answer in *status. */
bool iBegin(TVgObject view, TVgWireFramePrivate *w, TVgStatus *status) {
    *status = kVgSuccess;
    if (!ZiWireFrame_CheckIdle(view, w) || w->renderInfo.drawRegion == NULL) return false;
    if (ZiPipelineData_Reserve(&w->pipelineData, 1) != kVgTrue) {
        *status = kVgFailure;
        return false;
    }
    return true;
}

TVgColorRGB *iScratchColor(TVgWireFramePrivate *w) { return (TVgColorRGB *)w->pipelineData.buffers[0]; }

}  // namespace

extern "C" {

TVgStatus ZiWFMarker_Submit(TVgObject view, void *wfPriv, TVgObject, const TVgMarkerData *markerData) {
    ZmAssert(markerData != NULL);
    if (!ZmAssert(wfPriv != NULL) || markerData == NULL) return kVgSuccess;
    TVgWireFramePrivate *w = (TVgWireFramePrivate *)wfPriv;
    TVgStatus status;
    if (!iBegin(view, w, &status)) return status;
    const TVgObject set = markerData->markerAttributeSet;
    const TVgColorRGB *color = &w->diffuseColor;
    TVgColorRGB *scratch = iScratchColor(w);
    if (iHolds(set, kVgAttributeTypeDiffuseColor, scratch)) color = scratch;
    if (iHighlightState(w, set) == 1 && iHolds(w->highlightStyle, kVgAttributeTypeDiffuseColor, scratch))
        color = scratch;
    iPlacement place;
    if (!iPlace(&w->renderInfo, markerData->location, markerData->xOffset, markerData->yOffset,
                markerData->bitmap.width, markerData->bitmap.height, &place))
        return kVgSuccess;
    const TVgWFBitmapClip clip = {place.skipLeft, place.skipRight, place.skipTop, place.skipBottom,
                                  &markerData->bitmap};
    w->renderInfo.rasterGroup->bitmap(&w->renderInfo, &place.point, &clip, color);
    return kVgSuccess;
}

/* A pixmap marker keeps its pixels' colours unless it is highlighted. */
TVgStatus ZiWFPixmapMarker_Submit(TVgObject view, void *wfPriv, TVgObject,
                                  const TVgPixmapMarkerData *pixmapMarkerData) {
    ZmAssert(pixmapMarkerData != NULL);
    if (!ZmAssert(wfPriv != NULL) || pixmapMarkerData == NULL) return kVgSuccess;
    TVgWireFramePrivate *w = (TVgWireFramePrivate *)wfPriv;
    TVgStatus status;
    if (!iBegin(view, w, &status)) return status;
    const TVgColorRGB *color = NULL;
    if (iHighlightState(w, pixmapMarkerData->pixmapMarkerAttributeSet) == 1) {
        TVgColorRGB *scratch = iScratchColor(w);
        if (!iHolds(w->highlightStyle, kVgAttributeTypeDiffuseColor, scratch)) ZiColorRGB_Set(scratch, 1, 0, 0);
        color = scratch;
    }
    iPlacement place;
    if (!iPlace(&w->renderInfo, pixmapMarkerData->location, pixmapMarkerData->xOffset, pixmapMarkerData->yOffset,
                pixmapMarkerData->pixmap.width, pixmapMarkerData->pixmap.height, &place))
        return kVgSuccess;
    const TVgWFPixmapClip clip = {place.skipLeft, place.skipRight, place.skipTop, place.skipBottom,
                                  &pixmapMarkerData->pixmap};
    w->renderInfo.rasterGroup->pixmap(&w->renderInfo, &place.point, &clip, color);
    return kVgSuccess;
}

}  // extern "C"
