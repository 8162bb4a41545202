/*
 * Picking a full decomposition: a window-point pick tests every triangle
 * against the window point and the pick ray and offers the pick only the
 * nearest hit (the earlier triangle on equal distances), with the normal
 * of its vertices or of its plane and no uv; a window-rect pick offers one
 * hit for the first triangle that shows in the rectangle.
 */
#include "Object/Shape/Geometry/Decomposition/FullDecomp.h"

#include "Math/Point.h"
#include "Math/Vector.h"
#include "Object/Shape/Geometry/GeometryPickTools.h"
#include "Object/Shape/Geometry/Linear/SurfacePick.h"
#include "System/Assertion.h"

#include <string.h>

namespace {

void iCorners(const void *data, uint32_t index, TVgPoint3D *corners) {
    const TVgFullDecompData *d = (const TVgFullDecompData *)data;
    for (int k = 0; k < 3; ++k) corners[k] = *d->vertices[d->triangles[index].vertexIndices[k]].point;
}

/* The local normal at a local point of the triangle: its vertices' normals
 * weighted at the point when all three have one, else its plane's. */
void iNormal(const TVgFullDecompData *d, uint32_t index, const TVgPoint3D *local, TVgVector3D *normal) {
    TVgPoint3D corners[3];
    iCorners(d, index, corners);
    const TVgFullDecompVertex *v[3];
    for (int k = 0; k < 3; ++k) v[k] = &d->vertices[d->triangles[index].vertexIndices[k]];
    if (v[0]->normal && v[1]->normal && v[2]->normal) {
        TVgPoint3D normals[3], sum;
        for (int k = 0; k < 3; ++k) normals[k] = TVgPoint3D{v[k]->normal->x, v[k]->normal->y, v[k]->normal->z};
        float weights[3];
        ZiGeometry_ComputeHitWeights(local, corners, sizeof(TVgPoint3D), weights);
        ZiPoint3D_AffineComb(normals, weights, 3, &sum);
        *normal = TVgVector3D{sum.x, sum.y, sum.z};
        ZiVector3D_Normalize(normal, normal);
        return;
    }
    TVgTriangleData plain;
    memset(&plain, 0, sizeof plain);
    for (int k = 0; k < 3; ++k) plain.vertices[k].point = corners[k];
    ZiGeometry_InterpolateTriangleNormal(local, &plain, normal);
}

}  // namespace

extern "C" {

TVgStatus ZiFullDecomp_PickWindowPoint(TVgObject, const void *fullDecompData, TVgObject view) {
    const TVgFullDecompData *d = (const TVgFullDecompData *)fullDecompData;
    if (!ZmAssert(d != NULL)) return kVgFailure;
    TVgPointPickPass pass;
    TVgBoolean active;
    if (ZiSurfacePick_BeginPoint(view, &pass, &active) != kVgSuccess) return kVgFailure;
    if (!active) return kVgSuccess;
    bool found = false;
    uint32_t nearest = 0;
    TVgPoint3D nearestPoint = {0, 0, 0};
    float nearestDistance = 0.0f;
    {
        const TVgSurfacePickPoints points(
            {d->vertices ? &d->vertices[0].point : NULL, sizeof(TVgFullDecompVertex), true, d->nVertices}, pass, true);
        for (uint32_t t = 0; t < d->nTriangles; ++t) {
            TVgPoint3D hitPoint;
            float distance;
            if (!points.Hit(d->triangles[t].vertexIndices, &hitPoint, &distance)) continue;
            if (found && !(distance < nearestDistance)) continue;
            found = true;
            nearest = t;
            nearestPoint = hitPoint;
            nearestDistance = distance;
        }
    }
    if (!found) return kVgSuccess;
    TVgHitDataPrivate *hit = NULL;
    if (ZiSurfacePick_RecordPointHit(pass.pick, view, &nearestPoint, nearestDistance, &hit) != kVgSuccess)
        return kVgFailure;
    if (hit == NULL || !(pass.pick->mask & kVgPickDetailMaskNormal)) return kVgSuccess;
    TVgPickInverses inverses = {};
    TVgPoint3D local;
    if (ZiSurfacePick_ToLocal(view, &inverses, &nearestPoint, &local) != kVgSuccess) return kVgFailure;
    TVgVector3D normal;
    iNormal(d, nearest, &local, &normal);
    return ZiSurfacePick_SetNormal(pass.pick, hit, view, &inverses, &normal);
}

TVgStatus ZiFullDecomp_PickWindowRect(TVgObject, const void *fullDecompData, TVgObject view) {
    const TVgFullDecompData *d = (const TVgFullDecompData *)fullDecompData;
    return ZiSurfacePick_PickWindowRect(view, d, d ? d->nTriangles : 0, iCorners);
}

}  // extern "C"
