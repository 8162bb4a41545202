/*
 * The triangle: its class, its record (copied with new references,
 * duplicated with new attribute sets), submit, bounding points, attribute
 * set and vertex fields, its plane, and the ray-triangle hit test. Its pick
 * methods are in TrianglePick.cpp.
 */
#include "Object/Shape/Geometry/Linear/Triangle.h"

#include "IO/ObjectIO.h"
#include "Math/Point.h"
#include "Math/Vector.h"
#include "Object/AttributeSet.h"
#include "Object/Renderer/BoundingRenderer.h"
#include "Object/SharedObject.h"
#include "Object/Shape/Geometry/Geometry.h"
#include "Object/Shape/Geometry/GeometryKind.h"
#include "Object/Shape/Geometry/GeometryPickTools.h"
#include "Object/Shape/Geometry/GeometryUtilities.h"
#include "Object/View/ViewRenderer.h"
#include "System/Assertion.h"
#include "System/Memory.h"

// Ties the triangle to its class through one kind table, kKind, which the type test, the slot
// lookup and the function-defining macros all take as their argument. The table points back at the
// copy, duplicate and empty functions here, so those three settle how a record's references are
// taken and released. The hit test works apart from objects: it takes bare points, finds where the
// ray crosses their plane, leaves the distance in the ray, and then tests the crossing point
// against the triangle.
TVgXObjectClass ZgTriangleClass;

namespace {

TVgStatus iSubmitBoundingPoints(TVgObject, const void *data, TVgObject view) {
    const TVgTriangleData *record = (const TVgTriangleData *)data;
    // The points are read in place: the stride of a whole TVgVertex3D steps over the other vertex
    // fields to the next point.
    return ZiView_AddBoundingPoints(view, 3, &record->vertices[0].point, sizeof(TVgVertex3D));
}

TVgXFunctionPointer iMethods(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeGeometryBoundingBox:
        case kVgXMethodTypeGeometryBoundingSphere: return (TVgXFunctionPointer)iSubmitBoundingPoints;
        // Picks take a second step: this answers a metahandler, which in turn maps the pick type
        // to its method.
        case kVgXMethodTypeGeometryPickMetaHandler: return (TVgXFunctionPointer)ZiTriangle_PickMetaHandler;
        default: return NULL;
    }
}

const TVgGeometryKind<TVgTriangleData> kKind = {
    .kindClass = {.objectClass = &ZgTriangleClass,
                  .type = kVgGeometryTypeTriangle,
                  .name = "Triangle",
                  .methods = iMethods,
                  .fileMethods = ZiGeometryIO_MetaHandler,
                  .instanceSize = sizeof(TVgTrianglePrivate)},
    .copy = ZiTriangleData_Copy,
    .duplicate = ZiTriangleData_Duplicate,
    .empty = ZiTriangleData_Empty,
    .attributeSet = &TVgTriangleData::triangleAttributeSet,
};

}  // namespace

ZmGeometryKind_DefineRecordFunctions(Triangle, TVgTriangleData, kKind);
ZmGeometryKind_DefineVertexFunctions(Triangle, kKind, vertices);

extern "C" {
TVgBoolean ZiTriangle_IsTriangle(TVgObject object) { return ZiGeometryKind_Is(kKind.kindClass, object); }

TVgTrianglePrivate *ZiTriangle_GetPrivate(TVgObject triangle) {
    // The cast relies on TVgTrianglePrivate holding nothing but the record pointer, so a field
    // added before data would break it.
    return (TVgTrianglePrivate *)ZiGeometryRecord_Slot(kKind, triangle);
}

/* Objects and records ---------------------------------------------------------------------- */

TVgStatus ZiTriangle_EmptyData(TVgTriangleData *triangleData) { return ZiTriangleData_Empty(triangleData); }

TVgStatus ZiTriangleData_Copy(const TVgTriangleData *src, TVgTriangleData *dst) {
    // Cleared first, so that dst holds no stale set when the vertex copy fails and returns early.
    dst->triangleAttributeSet = NULL;
    if (ZiGeometry_CopyVertices(src->vertices, dst->vertices, 3) != kVgSuccess) return kVgFailure;
    if (ZiGeometry_CopySharedReference(src->triangleAttributeSet, &dst->triangleAttributeSet) != kVgSuccess) {
        // The copied vertices already hold references of their own, which would leak if a failed
        // set copy returned without releasing them.
        ZiGeometry_EmptyVertices(dst->vertices, 3);
        return kVgFailure;
    }
    return kVgSuccess;
}

TVgStatus ZiTriangleData_Duplicate(const TVgTriangleData *src, TVgTriangleData *dst) {
    dst->triangleAttributeSet = NULL;
    if (ZiGeometry_DuplicateVertices(src->vertices, dst->vertices, 3) != kVgSuccess) return kVgFailure;
    // Where the copy shares the source's set through another reference, this makes a new set, so
    // the two records can then be edited apart.
    if (ZiGeometry_DuplicateSharedObject(src->triangleAttributeSet, &dst->triangleAttributeSet) != kVgSuccess) {
        ZiGeometry_EmptyVertices(dst->vertices, 3);
        return kVgFailure;
    }
    return kVgSuccess;
}

TVgStatus ZiTriangleData_Empty(TVgTriangleData *triangleData) {
    ZiGeometry_EmptyVertices(triangleData->vertices, 3);
    if (triangleData->triangleAttributeSet) ZiObject_Dispose(triangleData->triangleAttributeSet);
    // Cleared so that emptying the record again skips the dispose instead of releasing the same
    // reference twice.
    triangleData->triangleAttributeSet = NULL;
    return kVgSuccess;
}

/* Plane and hit test ---------------------------------------------------------------------------- */

TVgStatus ZiTriangle_GetPlaneEquation(TVgObject triangle, const TVgTriangleData *triangleData,
                                      TVgPlaneEquation *plane) {
    if (triangle) ZmAssert(ZiTriangle_GetPrivate(triangle) != NULL);
    TVgObject set = triangleData->triangleAttributeSet;
    // A stored normal is not normalised, and the constant below scales with it: normal (0, 0, 2)
    // with the first vertex at z = 5 gives -10, which is still the plane z = 5.
    if (!(set && ZiAttributeSet_Get(set, kVgAttributeTypeNormal, &plane->normal))) {
        ZiPoint3D_CrossProductTri(&triangleData->vertices[0].point, &triangleData->vertices[1].point,
                                  &triangleData->vertices[2].point, &plane->normal);
        ZiVector3D_Normalize(&plane->normal, &plane->normal);
    }
    const TVgPoint3D &p0 = triangleData->vertices[0].point;
    plane->constant = -(plane->normal.x * p0.x + plane->normal.y * p0.y + plane->normal.z * p0.z);
    return kVgSuccess;
}

void ZiPickRay_GetPoint(const TVgPickRay *ray, TVgPoint3D *point) {
    point->x = ray->origin.x + ray->distance * ray->direction.x;
    point->y = ray->origin.y + ray->distance * ray->direction.y;
    point->z = ray->origin.z + ray->distance * ray->direction.z;
}

TVgBoolean ZiTriangle_RayIntersectPlane(const TVgPoint3D *points, TVgPickRay *ray) {
    TVgPlaneEquation plane;
    ZiGeometry_ComputeTrianglePlane(points, sizeof(TVgPoint3D), &plane);
    const float denominator = ZiVector3D_Dot(&plane.normal, &ray->direction);
    // The ray runs nearly parallel to the plane, and dividing would give a huge or infinite
    // distance. ray->distance keeps its earlier value on this return.
    if (-ZcFloatEpsilon <= denominator && denominator <= ZcFloatEpsilon) return kVgFalse;
    const TVgVector3D origin = {ray->origin.x, ray->origin.y, ray->origin.z};
    // For the plane z = 5 with normal (0, 0, 1) and constant -5, a ray from z = 10 along (0, 0,
    // -1) gives -(10 - 5) / -1 = 5.
    ray->distance = -(ZiVector3D_Dot(&plane.normal, &origin) + plane.constant) / denominator;
    // A plane behind the origin or through it is a miss. A NaN distance also fails this
    // comparison, although it slips past the parallel test.
    return ray->distance > 0.0f ? kVgTrue : kVgFalse;
}

TVgBoolean ZiTriangle_RayIntersect(const TVgPoint3D *points, TVgPickRay *ray, TVgPoint3D *hitPoint) {
    if (!ZiTriangle_RayIntersectPlane(points, ray)) return kVgFalse;
    // Written before the inside test, so on a false return hitPoint and ray->distance may have
    // changed and mean nothing to the caller.
    ZiPickRay_GetPoint(ray, hitPoint);
    return ZiGeometry_ComputeBarycentric(hitPoint, points, sizeof(TVgPoint3D), NULL);
}

}  // extern "C"
