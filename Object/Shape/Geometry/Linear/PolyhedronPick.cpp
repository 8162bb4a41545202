/*
 * Picking a polyhedron without decomposing it. A window-point pick carries
 * every vertex to the window and to the world once a call and tests each
 * triangle against the window point, then against the pick ray, offering
 * each hit to the pick, which keeps the best; a window-rect pick stops at
 * the first triangle that shows in the rectangle. Edges take no part.
 */
#include "Object/Shape/Geometry/Linear/Polyhedron.h"

#include "Object/Shape/Geometry/GeometryPickTools.h"
#include "Object/Shape/Geometry/Linear/SurfacePick.h"
#include "System/Assertion.h"

namespace {

/* Triangle index as a triangle record: its vertices in vertexIndices order
 * and its own set, which the polyhedron's set does not stand in for. */
void iTriangle(const TVgPolyhedronData *d, uint32_t index, TVgTriangleData *triangle) {
    const TVgPolyhedronTriangleData &t = d->triangles[index];
    for (int k = 0; k < 3; ++k) triangle->vertices[k] = d->vertices[t.vertexIndices[k]];
    triangle->triangleAttributeSet = t.triangleAttributeSet;
}

void iCorners(const void *data, uint32_t index, TVgPoint3D *corners) {
    const TVgPolyhedronData *d = (const TVgPolyhedronData *)data;
    for (int k = 0; k < 3; ++k) corners[k] = d->vertices[d->triangles[index].vertexIndices[k]].point;
}

}  // namespace

extern "C" {

TVgStatus ZiPolyhedron_PickWindowPoint(TVgObject, const void *polyhedronData, TVgObject view) {
    const TVgPolyhedronData *d = (const TVgPolyhedronData *)polyhedronData;
    if (!ZmAssert(d != NULL)) return kVgFailure;
    TVgPointPickPass pass;
    TVgBoolean active;
    if (ZiSurfacePick_BeginPoint(view, &pass, &active) != kVgSuccess) return kVgFailure;
    if (!active) return kVgSuccess;
    const TVgSurfacePickPoints points({&d->vertices[0].point, sizeof(TVgVertex3D), false, d->numVertices}, pass, true);
    TVgPickInverses inverses = {};
    for (uint32_t t = 0; t < d->numTriangles; ++t) {
        TVgPoint3D hitPoint;
        float distance;
        if (!points.Hit(d->triangles[t].vertexIndices, &hitPoint, &distance)) continue;
        TVgHitDataPrivate *hit = NULL;
        if (ZiSurfacePick_RecordPointHit(pass.pick, view, &hitPoint, distance, &hit) != kVgSuccess) return kVgFailure;
        if (hit == NULL) continue;
        TVgTriangleData triangle;
        iTriangle(d, t, &triangle);
        if (ZiSurfacePick_SetTriangleDetails(pass.pick, hit, view, &inverses, &hitPoint, &triangle) != kVgSuccess)
            return kVgFailure;
    }
    return kVgSuccess;
}

TVgStatus ZiPolyhedron_PickWindowRect(TVgObject, const void *polyhedronData, TVgObject view) {
    const TVgPolyhedronData *d = (const TVgPolyhedronData *)polyhedronData;
    return ZiSurfacePick_PickWindowRect(view, d, d ? d->numTriangles : 0, iCorners);
}

void ZiPolyhedron_InterpolateNormal(const TVgPoint3D *localIntersection3D, const TVgPolyhedronData *polyhedronData,
                                    uint32_t triangleIndex, TVgVector3D *interpNormal) {
    if (!ZmAssert(localIntersection3D != NULL) || !ZmAssert(polyhedronData != NULL) ||
        !ZmAssert(interpNormal != NULL) || !ZmAssert(polyhedronData->triangles != NULL))
        return;
    TVgTriangleData triangle;
    iTriangle(polyhedronData, triangleIndex, &triangle);
    ZiGeometry_InterpolateTriangleNormal(localIntersection3D, &triangle, interpNormal);
}

}  // extern "C"
