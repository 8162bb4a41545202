/*
 * Picking a polyline: every segment is picked as a line's segment. A
 * window-point pick offers each segment's hit with its own distance, so the
 * pick keeps the nearest; a window-rect pick offers one for every segment
 * that meets the rectangle.
 */
#include "Object/Shape/Geometry/Linear/PolyLine.h"

#include "Object/Shape/Geometry/Linear/Line.h"
#include "System/Assertion.h"

extern "C" {

TVgStatus ZiPolyLine_PickWindowPoint(TVgObject, const void *polyLineData, TVgObject view) {
    const TVgPolyLineData *d = (const TVgPolyLineData *)polyLineData;
    if (!ZmAssert(d != NULL)) return kVgFailure;
    TVgPointPickPass pass;
    TVgBoolean active;
    if (ZiSurfacePick_BeginPoint(view, &pass, &active) != kVgSuccess) return kVgFailure;
    if (!active) return kVgSuccess;
    for (uint32_t i = 0; i + 1 < d->numVertices; ++i)
        if (ZiLine_PickSegment(&pass, view, &d->vertices[i].point, &d->vertices[i + 1].point) != kVgSuccess)
            return kVgFailure;
    return kVgSuccess;
}

TVgStatus ZiPolyLine_PickWindowRect(TVgObject, const void *polyLineData, TVgObject view) {
    const TVgPolyLineData *d = (const TVgPolyLineData *)polyLineData;
    if (!ZmAssert(d != NULL)) return kVgFailure;
    TVgRectPickPass pass;
    TVgBoolean active;
    if (ZiSurfacePick_BeginRect(view, &pass, &active) != kVgSuccess) return kVgFailure;
    if (!active) return kVgSuccess;
    for (uint32_t i = 0; i + 1 < d->numVertices; ++i) {
        if (!ZiLine_SegmentMeetsRect(&pass, &d->vertices[i].point, &d->vertices[i + 1].point)) continue;
        TVgHitDataPrivate *hit = NULL;
        if (ZiSurfacePick_RecordRectHit(&pass, view, &hit) != kVgSuccess) return kVgFailure;
    }
    return kVgSuccess;
}

}  // extern "C"
