/*
 * Picking a triangle: its pick metahandler, the window-point pick (window
 * prefilter, ray hit, normal and uv interpolated from the record) and the
 * window-rect pick (clipped triangle against the rectangle).
 */
#include "Object/Shape/Geometry/Linear/Triangle.h"

#include "VgPick.h"

#include "Math/Transform.h"
#include "Object/Shape/Geometry/GeometryPickTools.h"
#include "Object/Shape/Geometry/Linear/SurfacePick.h"
#include "System/Assertion.h"

namespace {

// Answers the two pick kinds for a triangle record, reading the record alone and ignoring the
// object argument. The point pick runs from cheap to costly: a test in window space, then the ray
// hit in world space, then the recording of the hit and its details. The rectangle pick hands the
// record to the shared surface routine as a surface of one triangle, with iCorners supplying the
// corners, which is why its index is ignored.
void iCorners(const void *data, uint32_t, TVgPoint3D *corners) {
    for (int k = 0; k < 3; ++k) corners[k] = ((const TVgTriangleData *)data)->vertices[k].point;
}

}  // namespace

extern "C" {

TVgXFunctionPointer ZiTriangle_PickMetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgPickTypeWindowPoint: return (TVgXFunctionPointer)ZiTriangle_PickWindowPoint;
        case kVgPickTypeWindowRect: return (TVgXFunctionPointer)ZiTriangle_PickWindowRect;
        default: return NULL;
    }
}

TVgStatus ZiTriangle_PickWindowPoint(TVgObject, const void *triangleData, TVgObject view) {
    const TVgTriangleData *d = (const TVgTriangleData *)triangleData;
    if (!ZmAssert(d != NULL) || !ZmAssert(view != NULL)) return kVgFailure;
    TVgPointPickPass pass;
    TVgBoolean active;
    if (ZiSurfacePick_BeginPoint(view, &pass, &active) != kVgSuccess) return kVgFailure;
    // An inactive pass is no error: the pick has nothing to do here and the traversal goes on.
    if (!active) return kVgSuccess;
    TVgPickPrivate *pick = pass.pick;
    TVgRationalPoint4D window[3];
    ZiSurfacePick_ToWindow(&d->vertices[0].point, sizeof(TVgVertex3D), 3, &pass.localToWindow, window);
    // Must come before the world transform and the ray test, which it spares for triangles that
    // cannot hold the point. A miss is reported as success.
    if (!ZiSurfacePick_MayHold(&window[0], &window[1], &window[2], &pass.point)) return kVgSuccess;
    TVgPoint3D world[3], hitPoint;
    // Strides differ on purpose: points are picked out of whole vertices and packed tightly into
    // world.
    ZiPoint3D_To3DTransformArray(&d->vertices[0].point, &pass.localToWorld, world, 3, sizeof(TVgVertex3D),
                                 sizeof(TVgPoint3D));
    float distance;
    if (!ZiSurfacePick_Intersect(world, pass.windowPoint, &pass.worldToFrustum, &hitPoint, &distance))
        return kVgSuccess;
    TVgHitDataPrivate *hit = NULL;
    if (ZiSurfacePick_RecordPointHit(pick, view, &hitPoint, distance, &hit) != kVgSuccess) return kVgFailure;
    // Success without a hit record means there is nothing to fill in, so the details are skipped.
    if (hit == NULL) return kVgSuccess;
    TVgPickInverses inverses = {};
    return ZiSurfacePick_SetTriangleDetails(pick, hit, view, &inverses, &hitPoint, d);
}

TVgStatus ZiTriangle_PickWindowRect(TVgObject, const void *triangleData, TVgObject view) {
    return ZiSurfacePick_PickWindowRect(view, triangleData, 1, iCorners);
}

}  // extern "C"
