/*
 * The shared steps of the triangle surfaces' window picks. A triangle is
 * first tested against the window point in window space, which is cheap,
 * then its world-space ray hit decides; the rectangle test clips it to the
 * pick volume first so that only what is seen can meet the rectangle.
 */
#include "Object/Shape/Geometry/Linear/SurfacePick.h"

#include "Math/Point.h"
#include "Math/Transform.h"
#include "Object/Shape/Geometry/GeometryPickTools.h"
#include "Object/Shape/Geometry/Linear/Triangle.h"
#include "Object/Shape/Transform/Transform.h"
#include "System/Assertion.h"
#include "System/Memory.h"

namespace {

/* Plain comparisons: a corner that is not a number leaves the box unbounded
 * on its side, so the 2D test decides. */
inline float iMin(float a, float b) { return b < a ? b : a; }
inline float iMax(float a, float b) { return b > a ? b : a; }

TVgStatus iPickWindowRect(TVgObject view, const void *data, uint32_t count, TVgSurfacePickCorners corners, bool every) {
    if (!ZmAssert(data != NULL) || !ZmAssert(view != NULL)) return kVgFailure;
    TVgRectPickPass pass;
    TVgBoolean active;
    if (ZiSurfacePick_BeginRect(view, &pass, &active) != kVgSuccess) return kVgFailure;
    if (!active) return kVgSuccess;
    for (uint32_t t = 0; t < count; ++t) {
        TVgPoint3D local[3];
        corners(data, t, local);
        TVgBoolean meets;
        if (ZiSurfacePick_MeetsRect(local, &pass.localToFrustum, &pass.frustumToWindow, &pass.rect, &meets) !=
            kVgSuccess)
            return kVgFailure;
        if (!meets) continue;
        TVgHitDataPrivate *hit = NULL;
        if (ZiSurfacePick_RecordRectHit(&pass, view, &hit) != kVgSuccess) return kVgFailure;
        if (!every) break;
    }
    return kVgSuccess;
}

/* An array of count elements for the pick's carried points, or NULL. */
template <typename T>
T *iPoints_New(uint32_t count) {
    const uint64_t bytes = (uint64_t)count * sizeof(T);
    return bytes <= UINT32_MAX ? (T *)ZiMemory_Allocate(bytes ? (uint32_t)bytes : 1) : NULL;
}

}  // namespace

extern "C" {

TVgStatus ZiSurfacePick_Get(TVgObject view, TVgObjectType kind, TVgPickPrivate **pickPrivate, void **kindPrivate) {
    TVgObject pick = NULL;
    if (ZiPickRenderer_GetPick(view, &pick) != kVgSuccess) return kVgFailure;
    if (ZiPick_GetPrivates(pick, kind, pickPrivate, kindPrivate) != kVgSuccess || *kindPrivate == NULL)
        return kVgFailure;
    return kVgSuccess;
}

TVgStatus ZiSurfacePick_BeginPoint(TVgObject view, TVgPointPickPass *pass, TVgBoolean *active) {
    *active = kVgFalse;
    if (ZiSurfacePick_Get(view, kVgPickTypeWindowPoint, &pass->pick, (void **)&pass->windowPoint) != kVgSuccess)
        return kVgFailure;
    if (!ZiPick_GetWindowPoint(pass->windowPoint, &pass->point)) return kVgSuccess;
    ZiPick_GetMatrices(view, &pass->worldToFrustum, NULL, &pass->localToWorld, &pass->localToFrustum,
                       &pass->localToWindow);
    *active = kVgTrue;
    return kVgSuccess;
}

TVgStatus ZiSurfacePick_BeginRect(TVgObject view, TVgRectPickPass *pass, TVgBoolean *active) {
    *active = kVgFalse;
    TVgWindowRectPickPrivate *windowRect;
    if (ZiSurfacePick_Get(view, kVgPickTypeWindowRect, &pass->pick, (void **)&windowRect) != kVgSuccess)
        return kVgFailure;
    if (!ZiPick_GetWindowRect(windowRect, &pass->rect)) return kVgSuccess;
    ZiPick_GetMatrices(view, NULL, &pass->frustumToWindow, NULL, &pass->localToFrustum, &pass->localToWindow);
    *active = kVgTrue;
    return kVgSuccess;
}

TVgStatus ZiSurfacePick_RecordRectHit(TVgRectPickPass *pass, TVgObject view, TVgHitDataPrivate **hit) {
    if (ZiPick_NewBestHit(pass->pick, 0.0f, 0, hit) != kVgSuccess) return kVgFailure;
    return *hit ? ZiPick_SetHitPathDetails(pass->pick, *hit, view) : (TVgStatus)kVgSuccess;
}

void ZiSurfacePick_ToWindow(const TVgPoint3D *points, uint32_t stride, uint32_t count,
                            const TVgMatrix4x4 *localToWindow, TVgRationalPoint4D *window) {
    ZiPoint3D_To4DTransformArray(points, localToWindow, window, (int32_t)count, stride, sizeof(TVgRationalPoint4D));
    for (uint32_t i = 0; i < count; ++i) {
        TVgRationalPoint4D &p = window[i];
        if (p.w > 0.0f) {
            p.x /= p.w;
            p.y /= p.w;
        }
    }
}

TVgBoolean ZiSurfacePick_MayHold(const TVgRationalPoint4D *c0, const TVgRationalPoint4D *c1,
                                 const TVgRationalPoint4D *c2, const TVgPoint2D *point) {
    if (!(c0->w > 0.0f && c1->w > 0.0f && c2->w > 0.0f)) return kVgTrue;
    /* Most triangles of a large mesh lie far from the point: their window
     * box, widened beyond the 2D test's own tolerance, tells so without a
     * division. */
    const float minX = iMin(c0->x, iMin(c1->x, c2->x)), maxX = iMax(c0->x, iMax(c1->x, c2->x));
    const float minY = iMin(c0->y, iMin(c1->y, c2->y)), maxY = iMax(c0->y, iMax(c1->y, c2->y));
    const float slack = 1e-5f * (maxX - minX + maxY - minY) + 1e-5f;
    if (point->x < minX - slack || point->x > maxX + slack || point->y < minY - slack || point->y > maxY + slack)
        return kVgFalse;
    const TVgPoint2D a = {c0->x, c0->y}, b = {c1->x, c1->y}, c = {c2->x, c2->y};
    return ZiGeometry_PointInTriangle2D(point, &a, &b, &c);
}

TVgBoolean ZiSurfacePick_Intersect(const TVgPoint3D *worldCorners, const TVgWindowPointPickPrivate *windowPoint,
                                   const TVgMatrix4x4 *worldToFrustum, TVgPoint3D *hitPoint, float *distance) {
    TVgPickRay ray = {windowPoint->ray.origin, windowPoint->ray.direction, 0.0f};
    if (!ZiTriangle_RayIntersect(worldCorners, &ray, hitPoint)) return kVgFalse;
    if (ZiPick_IsPointClipped(hitPoint, worldToFrustum)) return kVgFalse;
    *distance = ZiPoint3D_Distance(&ray.origin, hitPoint);
    return kVgTrue;
}

TVgStatus ZiSurfacePick_RecordPointHit(TVgPickPrivate *pickPrivate, TVgObject view, const TVgPoint3D *hitPoint,
                                       float distance, TVgHitDataPrivate **hit) {
    if (ZiPick_NewBestHit(pickPrivate, distance, 0, hit) != kVgSuccess) return kVgFailure;
    if (*hit == NULL) return kVgSuccess;
    if (ZiPick_SetHitPathDetails(pickPrivate, *hit, view) != kVgSuccess) return kVgFailure;
    ZiPick_SetHitXYZ(pickPrivate, *hit, hitPoint);
    ZiPick_SetHitDistance(pickPrivate, *hit, distance);
    return kVgSuccess;
}

TVgStatus ZiSurfacePick_MeetsRect(const TVgPoint3D *corners, const TVgMatrix4x4 *localToFrustum,
                                  const TVgMatrix4x4 *frustumToWindow, const TVgArea *rect, TVgBoolean *meets) {
    *meets = kVgFalse;
    uint32_t n = 0;
    TVgVertex3D *clipped = NULL;
    if (ZiGeometry_ClipTriangleToFrustum(corners, sizeof(TVgPoint3D), localToFrustum, &n, &clipped) != kVgSuccess)
        return kVgFailure;
    if (n == 0) return kVgSuccess;
    TVgPoint2D window[9];
    for (uint32_t i = 0; i < n && i < 9; ++i) {
        TVgPoint3D p;
        ZiPoint3D_Transform(&clipped[i].point, frustumToWindow, &p);
        window[i] = TVgPoint2D{p.x, p.y};
    }
    ZiMemory_Free(clipped);
    for (uint32_t i = 0; i < n && !*meets; ++i)
        *meets = ZiGeometry_LineSegmentIntersectsRect(&window[i], &window[(i + 1) % n], rect);
    if (!*meets) *meets = ZiGeometry_PointInPolygon2D(&rect->min, n, window);
    return kVgSuccess;
}

TVgStatus ZiSurfacePick_PickWindowRect(TVgObject view, const void *data, uint32_t count,
                                       TVgSurfacePickCorners corners) {
    return iPickWindowRect(view, data, count, corners, false);
}

TVgStatus ZiSurfacePick_PickWindowRectEvery(TVgObject view, const void *data, uint32_t count,
                                            TVgSurfacePickCorners corners) {
    return iPickWindowRect(view, data, count, corners, true);
}

TVgStatus ZiSurfacePick_ToLocal(TVgObject view, TVgPickInverses *inverses, const TVgPoint3D *world, TVgPoint3D *local) {
    if (!inverses->haveInverse) {
        if (ZiView_GetLocalToWorldInverseMatrixState(view, &inverses->inverse) != kVgSuccess) return kVgFailure;
        inverses->haveInverse = kVgTrue;
    }
    ZiPoint3D_Transform(world, &inverses->inverse, local);
    return kVgSuccess;
}

TVgStatus ZiSurfacePick_ToWorldNormal(TVgObject view, TVgPickInverses *inverses, const TVgVector3D *localNormal,
                                      TVgVector3D *worldNormal) {
    if (!inverses->haveTranspose) {
        if (ZiView_GetLocalToWorldInverseTransposeMatrixState(view, &inverses->transpose) != kVgSuccess)
            return kVgFailure;
        inverses->haveTranspose = kVgTrue;
    }
    ZiVector3D_Transform(localNormal, &inverses->transpose, worldNormal);
    return kVgSuccess;
}

TVgStatus ZiSurfacePick_SetNormal(TVgPickPrivate *pickPrivate, TVgHitDataPrivate *hit, TVgObject view,
                                  TVgPickInverses *inverses, const TVgVector3D *localNormal) {
    TVgVector3D world;
    if (ZiSurfacePick_ToWorldNormal(view, inverses, localNormal, &world) != kVgSuccess) return kVgFailure;
    ZiPick_SetHitNormal(pickPrivate, hit, &world);
    return kVgSuccess;
}

TVgStatus ZiSurfacePick_SetTriangleDetails(TVgPickPrivate *pickPrivate, TVgHitDataPrivate *hit, TVgObject view,
                                           TVgPickInverses *inverses, const TVgPoint3D *hitPoint,
                                           const TVgTriangleData *triangle) {
    if (!(pickPrivate->mask & (kVgPickDetailMaskNormal | kVgPickDetailMaskUV))) return kVgSuccess;
    TVgPoint3D local;
    if (ZiSurfacePick_ToLocal(view, inverses, hitPoint, &local) != kVgSuccess) return kVgFailure;
    if (pickPrivate->mask & kVgPickDetailMaskNormal) {
        TVgVector3D normal;
        ZiGeometry_InterpolateTriangleNormal(&local, triangle, &normal);
        if (ZiSurfacePick_SetNormal(pickPrivate, hit, view, inverses, &normal) != kVgSuccess) return kVgFailure;
    }
    TVgParam2D uv;
    if ((pickPrivate->mask & kVgPickDetailMaskUV) &&
        ZiGeometry_InterpolateTriangleUV(&local, triangle->vertices, &uv) == kVgSuccess)
        ZiPick_SetHitUV(pickPrivate, hit, &uv);
    return kVgSuccess;
}

}  // extern "C"

/* Points carried once a call ---------------------------------------------------------------- */

TVgSurfacePickPoints::TVgSurfacePickPoints(const TVgSurfacePoints &source, const TVgPointPickPass &pickPass,
                                           bool toWindow)
    : points(source), pass(pickPass), window(toWindow) {
    const uint32_t n = points.count;
    if (window && (windowPoints = iPoints_New<TVgRationalPoint4D>(n)) != NULL) {
        if (points.indirect)
            for (uint32_t i = 0; i < n; ++i)
                ZiSurfacePick_ToWindow(points.At(i), sizeof(TVgPoint3D), 1, &pass.localToWindow, &windowPoints[i]);
        else if (n)
            ZiSurfacePick_ToWindow(points.At(0), points.stride, n, &pass.localToWindow, windowPoints);
    }
    if ((worldPoints = iPoints_New<TVgPoint3D>(n)) != NULL) {
        if (points.indirect)
            for (uint32_t i = 0; i < n; ++i) ZiPoint3D_Transform(points.At(i), &pass.localToWorld, &worldPoints[i]);
        else if (n)
            ZiPoint3D_To3DTransformArray(points.At(0), &pass.localToWorld, worldPoints, (int32_t)n, points.stride,
                                         sizeof(TVgPoint3D));
    }
}

TVgSurfacePickPoints::~TVgSurfacePickPoints() {
    ZiMemory_Free(windowPoints);
    ZiMemory_Free(worldPoints);
}

void TVgSurfacePickPoints::Window(const uint32_t *indices, TVgRationalPoint4D *corners) const {
    for (int k = 0; k < 3; ++k) {
        if (windowPoints)
            corners[k] = windowPoints[indices[k]];
        else
            ZiSurfacePick_ToWindow(points.At(indices[k]), sizeof(TVgPoint3D), 1, &pass.localToWindow, &corners[k]);
    }
}

void TVgSurfacePickPoints::World(const uint32_t *indices, TVgPoint3D *corners) const {
    for (int k = 0; k < 3; ++k) {
        if (worldPoints)
            corners[k] = worldPoints[indices[k]];
        else
            ZiPoint3D_Transform(points.At(indices[k]), &pass.localToWorld, &corners[k]);
    }
}

bool TVgSurfacePickPoints::Hit(const uint32_t *indices, TVgPoint3D *hitPoint, float *distance) const {
    if (window) {
        TVgRationalPoint4D corners[3];
        Window(indices, corners);
        if (!ZiSurfacePick_MayHold(&corners[0], &corners[1], &corners[2], &pass.point)) return false;
    }
    TVgPoint3D world[3];
    World(indices, world);
    return ZiSurfacePick_Intersect(world, pass.windowPoint, &pass.worldToFrustum, hitPoint, distance);
}
