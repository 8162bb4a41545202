/*
 * Picking a polygon. A window-point pick meets the pick ray with the plane
 * of the polygon in world space and tests the crossing against the outline
 * there; a window-rect pick tests the fan triangles against the rectangle.
 *
 * The world plane is the polygon's own: its normal attribute, when it has
 * one, carried to world space by the inverse transpose of local-to-world (so
 * it stays perpendicular to the outline under rotations, skews and unequal
 * scales), else the Newell normal of the outline in world space. That
 * normal also chooses the coordinate plane of the inside test.
 */
#include "Object/Shape/Geometry/Linear/Polygon.h"

#include "VgPick.h"

#include "Math/Normal.h"
#include "Math/Point.h"
#include "Math/Transform.h"
#include "Math/Vector.h"
#include "Object/AttributeSet.h"
#include "Object/Shape/Geometry/GeometryPickTools.h"
#include "Object/Shape/Geometry/GeometryUtilities.h"
#include "Object/Shape/Geometry/Linear/SurfacePick.h"
#include "System/Assertion.h"
#include "System/Memory.h"

namespace {

/* Directions this close to the plane are taken as parallel to it. */
const float kParallel = 1e-5f;

void iFanCorners(const void *data, uint32_t t, TVgPoint3D *corners) {
    const TVgVertex3D *v = ((const TVgPolygonData *)data)->vertices;
    corners[0] = v[0].point;
    corners[1] = v[t + 1].point;
    corners[2] = v[t + 2].point;
}

/* The plane of the world copy of the outline, its normal as the header
 * says. */
TVgStatus iWorldPlane(TVgObject view, TVgPickInverses *inverses, const TVgPolygonData *local, const TVgVertex3D *world,
                      TVgPlaneEquation *plane) {
    TVgVector3D normal;
    TVgObject set = local->polygonAttributeSet;
    if (set && ZiAttributeSet_Get(set, kVgAttributeTypeNormal, &normal)) {
        if (ZiSurfacePick_ToWorldNormal(view, inverses, &normal, &plane->normal) != kVgSuccess) return kVgFailure;
    } else {
        ZiPolygon_ComputeNewellNormal(local->numVertices, &world[0].point, &plane->normal, sizeof(TVgVertex3D));
        ZiVector3D_Normalize(&plane->normal, &plane->normal);
    }
    const TVgVector3D p0 = {world[0].point.x, world[0].point.y, world[0].point.z};
    plane->constant = -ZiVector3D_Dot(&plane->normal, &p0);
    return kVgSuccess;
}

/* The ray's crossing of the plane, at or ahead of its origin, inside the
 * outline. */
TVgBoolean iIntersectRay(const TVgPlaneEquation *plane, uint32_t count, const TVgVertex3D *world,
                         const TVgWindowPickRay *ray, TVgPoint3D *hitPoint) {
    const float d = ZiVector3D_Dot(&plane->normal, &ray->direction);
    if (-kParallel < d && d < kParallel) return kVgFalse;
    const TVgVector3D origin = {ray->origin.x, ray->origin.y, ray->origin.z};
    const float t = -(ZiVector3D_Dot(&plane->normal, &origin) + plane->constant) / d;
    if (!(t >= 0.0f)) return kVgFalse;
    *hitPoint = {origin.x + t * ray->direction.x, origin.y + t * ray->direction.y, origin.z + t * ray->direction.z};
    return ZiGeometry_PointInPolygonOnPlane(hitPoint, &plane->normal, count, &world[0].point, sizeof(TVgVertex3D));
}

/* The uv at the hit from the first fan triangle of the world copy that
 * holds it; nothing when that triangle lacks uvs or none can be made. */
void iSetUV(TVgPickPrivate *pick, TVgHitDataPrivate *hit, const TVgPolygonData *worldCopy, const TVgPoint3D *hitPoint) {
    TVgTriangleData *triangles = NULL;
    uint32_t count = 0;
    if (ZiPolygon_ComputeTriangles(worldCopy, &triangles, &count) != kVgSuccess) return;
    for (uint32_t t = 0; t < count; ++t) {
        const TVgVertex3D *v = triangles[t].vertices;
        if (!ZiGeometry_ComputeBarycentric(hitPoint, &v[0].point, sizeof(TVgVertex3D), NULL)) continue;
        TVgParam2D uv;
        if (ZiGeometry_InterpolateTriangleUV(hitPoint, v, &uv) == kVgSuccess) ZiPick_SetHitUV(pick, hit, &uv);
        break;
    }
    ZiPolygon_FreeTriangles(triangles, count);
}

/* The details of a retained hit beyond its point and distance. */
TVgStatus iSetDetails(TVgObject view, TVgPickPrivate *pick, TVgHitDataPrivate *hit, TVgPickInverses *inverses,
                      const TVgPolygonData *local, const TVgPolygonData *worldCopy, const TVgPoint3D *hitPoint) {
    if (pick->mask & kVgPickDetailMaskNormal) {
        TVgVector3D normal;
        TVgObject set = local->polygonAttributeSet;
        if (!(set && ZiAttributeSet_Get(set, kVgAttributeTypeNormal, &normal)))
            ZiPolygon_ComputeNewellNormal(local->numVertices, &local->vertices[0].point, &normal, sizeof(TVgVertex3D));
        ZiVector3D_Normalize(&normal, &normal);
        if (ZiSurfacePick_SetNormal(pick, hit, view, inverses, &normal) != kVgSuccess) return kVgFailure;
    }
    if (pick->mask & kVgPickDetailMaskUV) iSetUV(pick, hit, worldCopy, hitPoint);
    return kVgSuccess;
}

}  // namespace

extern "C" {

TVgBoolean ZiGeometry_PointInPolygonOnPlane(const TVgPoint3D *point, const TVgVector3D *normal, uint32_t count,
                                            const TVgPoint3D *points, uint32_t stride) {
    uint32_t axis, negative;
    ZiGeometry_GetDominantAxis(normal, &axis, &negative);
    TVgPoint2D onStack[32];
    TVgPoint2D *outline =
        count <= 32 ? onStack : (TVgPoint2D *)ZiGeometry_NewArray(count, sizeof(TVgPoint2D), kVgFalse);
    if (outline == NULL) return kVgFalse;
    for (uint32_t i = 0; i < count; ++i)
        ZiGeometry_ProjectAlongDominantAxis((const TVgPoint3D *)((const char *)points + (size_t)i * (stride & ~3u)),
                                            axis, &outline[i]);
    TVgPoint2D at;
    ZiGeometry_ProjectAlongDominantAxis(point, axis, &at);
    const TVgBoolean inside = ZiGeometry_PointInPolygon2D(&at, count, outline);
    if (outline != onStack) ZiMemory_Free(outline);
    return inside;
}

TVgBoolean ZiGeometry_PointInPolygon3D(const TVgPoint3D *point, TVgObject polygon, const TVgPolygonData *polygonData) {
    TVgPlaneEquation plane;
    ZiPolygon_GetPlaneEquation(polygon, polygonData, &plane);
    return ZiGeometry_PointInPolygonOnPlane(point, &plane.normal, polygonData->numVertices,
                                            &polygonData->vertices[0].point, sizeof(TVgVertex3D));
}

TVgStatus ZiPolygon_PickWindowPoint(TVgObject, const void *polygonData, TVgObject view) {
    const TVgPolygonData *d = (const TVgPolygonData *)polygonData;
    if (!ZmAssert(d != NULL) || !ZmAssert(d->numVertices >= 3)) return kVgFailure;
    TVgPointPickPass pass;
    TVgBoolean active;
    if (ZiSurfacePick_BeginPoint(view, &pass, &active) != kVgSuccess) return kVgFailure;
    if (!active) return kVgSuccess;
    /* The world copy shares the record's vertex sets; it takes no
     * references. */
    TVgVertex3D *world = (TVgVertex3D *)ZiGeometry_NewArray(d->numVertices, sizeof(TVgVertex3D), kVgFalse);
    if (world == NULL) return kVgFailure;
    ZiMemory_Copy(d->vertices, world, d->numVertices * (uint32_t)sizeof(TVgVertex3D));
    ZiPoint3D_To3DTransformArray(&world[0].point, &pass.localToWorld, &world[0].point, d->numVertices,
                                 sizeof(TVgVertex3D), sizeof(TVgVertex3D));
    const TVgPolygonData worldCopy = {d->numVertices, world, NULL};
    TVgPickInverses inverses = {};
    TVgPlaneEquation plane;
    TVgPoint3D hitPoint;
    TVgStatus status = iWorldPlane(view, &inverses, d, world, &plane);
    if (status == kVgSuccess && iIntersectRay(&plane, d->numVertices, world, &pass.windowPoint->ray, &hitPoint) &&
        !ZiPick_IsPointClipped(&hitPoint, &pass.worldToFrustum)) {
        const float distance = ZiPoint3D_Distance(&pass.windowPoint->ray.origin, &hitPoint);
        TVgHitDataPrivate *hit = NULL;
        status = ZiSurfacePick_RecordPointHit(pass.pick, view, &hitPoint, distance, &hit);
        if (status == kVgSuccess && hit)
            status = iSetDetails(view, pass.pick, hit, &inverses, d, &worldCopy, &hitPoint);
    }
    ZiMemory_Free(world);
    return status;
}

TVgStatus ZiPolygon_PickWindowRect(TVgObject, const void *polygonData, TVgObject view) {
    const TVgPolygonData *d = (const TVgPolygonData *)polygonData;
    if (!ZmAssert(d != NULL) || !ZmAssert(d->numVertices >= 3)) return kVgFailure;
    return ZiSurfacePick_PickWindowRect(view, d, d->numVertices - 2, iFanCorners);
}

}  // extern "C"
