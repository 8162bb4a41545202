/*
 * Picking a point: a window-point pick hits within the pick's vertex
 * tolerance of its window position (a distance equal to the tolerance
 * hits), a window-rect pick when its window position lies in the rectangle,
 * edges included. A point outside the depth range or at or behind the eye is
 * never hit.
 */
#include "Object/Shape/Geometry/Linear/Point.h"

#include "Math/Point.h"
#include "Math/Transform.h"
#include "Object/Shape/Geometry/Linear/SurfacePick.h"
#include "System/Assertion.h"

extern "C" {

TVgStatus ZiPoint_PickWindowPoint(TVgObject, const void *pointData, TVgObject view) {
    const TVgPointData *d = (const TVgPointData *)pointData;
    if (!ZmAssert(d != NULL)) return kVgFailure;
    TVgPointPickPass pass;
    TVgBoolean active;
    if (ZiSurfacePick_BeginPoint(view, &pass, &active) != kVgSuccess) return kVgFailure;
    if (!active || ZiPick_IsPointClipped(&d->point, &pass.localToFrustum)) return kVgSuccess;
    TVgPoint3D window;
    ZiPoint3D_Transform(&d->point, &pass.localToWindow, &window);
    const TVgPoint2D at = {window.x, window.y};
    if (!(ZiPoint2D_Distance(&at, &pass.point) <= pass.windowPoint->vertexTolerance)) return kVgSuccess;
    TVgPoint3D world;
    ZiPoint3D_Transform(&d->point, &pass.localToWorld, &world);
    const float distance = ZiPoint3D_Distance(&pass.windowPoint->ray.origin, &world);
    TVgHitDataPrivate *hit = NULL;
    return ZiSurfacePick_RecordPointHit(pass.pick, view, &world, distance, &hit);
}

TVgStatus ZiPoint_PickWindowRect(TVgObject, const void *pointData, TVgObject view) {
    const TVgPointData *d = (const TVgPointData *)pointData;
    if (!ZmAssert(d != NULL)) return kVgFailure;
    TVgRectPickPass pass;
    TVgBoolean active;
    if (ZiSurfacePick_BeginRect(view, &pass, &active) != kVgSuccess) return kVgFailure;
    if (!active || ZiPick_IsPointClipped(&d->point, &pass.localToFrustum)) return kVgSuccess;
    TVgPoint3D window;
    ZiPoint3D_Transform(&d->point, &pass.localToWindow, &window);
    const TVgArea &r = pass.rect;
    if (!(r.min.x <= window.x && window.x <= r.max.x && r.min.y <= window.y && window.y <= r.max.y)) return kVgSuccess;
    TVgHitDataPrivate *hit = NULL;
    if (ZiSurfacePick_RecordRectHit(&pass, view, &hit) != kVgSuccess) return kVgFailure;
    return hit ? ZiPick_SetHitLocalXYZ(pass.pick, hit, view, &d->point) : (TVgStatus)kVgSuccess;
}

}  // extern "C"
