/*
 * Picking segments, for the line and the polyline. Only the part of a
 * segment inside the pick volume counts: it is measured against the pick
 * point in window coordinates, and a hit is reported at its point nearest
 * the pick ray (for a segment seen end-on, which has no such point, at its
 * end nearest the ray origin).
 */
#include "Object/Shape/Geometry/Linear/Line.h"

#include "Math/Point.h"
#include "Math/Transform.h"
#include "Object/Shape/Geometry/GeometryPickTools.h"
#include "System/Assertion.h"

namespace {

TVgPoint2D iToWindow(const TVgPoint3D *local, const TVgMatrix4x4 *localToWindow) {
    TVgPoint3D window;
    ZiPoint3D_Transform(local, localToWindow, &window);
    return TVgPoint2D{window.x, window.y};
}

}  // namespace

extern "C" {

TVgStatus ZiLine_PickSegment(const TVgPointPickPass *pass, TVgObject view, const TVgPoint3D *a, const TVgPoint3D *b) {
    TVgPoint3D start, end;
    if (!ZiGeometry_ClipLineToFrustum(a, b, &pass->localToFrustum, &start, &end)) return kVgSuccess;
    const TVgPoint2D s = iToWindow(&start, &pass->localToWindow), e = iToWindow(&end, &pass->localToWindow);
    const float segment[4] = {s.x, s.y, e.x, e.y};
    float t;
    const float d = ZiGeometry_PointToSegmentDistance2D(segment, &pass->point, &t);
    if (!(d <= pass->windowPoint->edgeTolerance)) return kVgSuccess;
    TVgPoint3D world[2], hitPoint;
    ZiPoint3D_Transform(&start, &pass->localToWorld, &world[0]);
    ZiPoint3D_Transform(&end, &pass->localToWorld, &world[1]);
    const TVgWindowPickRay &ray = pass->windowPoint->ray;
    /* false for a ray along the segment, with its end nearest the origin
     * written: that end is the hit */
    ZiGeometry_ClosestPointOnSegmentToRay(&ray.origin, &ray.direction, &world[0], &world[1], &hitPoint);
    if (ZiPick_IsPointClipped(&hitPoint, &pass->worldToFrustum)) return kVgSuccess;
    const float distance = ZiPoint3D_Distance(&ray.origin, &hitPoint);
    TVgHitDataPrivate *hit = NULL;
    return ZiSurfacePick_RecordPointHit(pass->pick, view, &hitPoint, distance, &hit);
}

TVgBoolean ZiLine_SegmentMeetsRect(const TVgRectPickPass *pass, const TVgPoint3D *a, const TVgPoint3D *b) {
    TVgPoint3D start, end;
    if (!ZiGeometry_ClipLineToFrustum(a, b, &pass->localToFrustum, &start, &end)) return kVgFalse;
    const TVgPoint2D s = iToWindow(&start, &pass->localToWindow), e = iToWindow(&end, &pass->localToWindow);
    return ZiGeometry_LineSegmentIntersectsRect(&s, &e, &pass->rect);
}

TVgStatus ZiLine_PickWindowPoint(TVgObject, const void *lineData, TVgObject view) {
    const TVgLineData *d = (const TVgLineData *)lineData;
    if (!ZmAssert(d != NULL)) return kVgFailure;
    TVgPointPickPass pass;
    TVgBoolean active;
    if (ZiSurfacePick_BeginPoint(view, &pass, &active) != kVgSuccess) return kVgFailure;
    if (!active) return kVgSuccess;
    return ZiLine_PickSegment(&pass, view, &d->vertices[0].point, &d->vertices[1].point);
}

TVgStatus ZiLine_PickWindowRect(TVgObject, const void *lineData, TVgObject view) {
    const TVgLineData *d = (const TVgLineData *)lineData;
    if (!ZmAssert(d != NULL)) return kVgFailure;
    TVgRectPickPass pass;
    TVgBoolean active;
    if (ZiSurfacePick_BeginRect(view, &pass, &active) != kVgSuccess) return kVgFailure;
    if (!active || !ZiLine_SegmentMeetsRect(&pass, &d->vertices[0].point, &d->vertices[1].point)) return kVgSuccess;
    TVgHitDataPrivate *hit = NULL;
    return ZiSurfacePick_RecordRectHit(&pass, view, &hit);
}

}  // extern "C"
