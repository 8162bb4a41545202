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
#include "Object/Shape/Geometry/GeometryRecord.h"
#include "Object/Shape/Geometry/GeometryPickTools.h"
#include "Object/Shape/Geometry/GeometryUtilities.h"
#include "Object/View/ViewRenderer.h"
#include "System/Assertion.h"
#include "System/Memory.h"

#include <string.h>

TVgXObjectClass ZgTriangleClass;

namespace {

void iClear(TVgTriangleData *record) { memset(record, 0, sizeof *record); }

const TVgRecordKind<TVgTriangleData> kKind = {&ZgTriangleClass,
                                              sizeof(TVgTrianglePrivate),
                                              ZiTriangleData_Copy,
                                              ZiTriangleData_Duplicate,
                                              ZiTriangleData_Empty,
                                              iClear,
                                              "Triangle"};

TVgTriangleData *iData(TVgObject triangle) { return ZiGeometryRecord_Get(kKind, triangle); }

/* Methods of the class -------------------------------------------------------------- */

void iDelete(TVgObject triangle, void *) { ZiGeometryRecord_Delete(kKind, triangle); }

TVgObject iDuplicate(TVgObject triangle) { return ZiGeometryRecord_Duplicate(kKind, triangle); }

const void *iPeekData(TVgObject triangle) { return iData(triangle); }

TVgStatus iSubmitBoundingPoints(TVgObject, const void *data, TVgObject view) {
    const TVgTriangleData *record = (const TVgTriangleData *)data;
    return ZiView_AddBoundingPoints(view, 3, &record->vertices[0].point, sizeof(TVgVertex3D));
}

TVgStatus iGetAttributeSet(TVgObject triangle, TVgObject *attributeSet) {
    return ZiGeometry_CopySharedReference(iData(triangle)->triangleAttributeSet, attributeSet);
}

TVgStatus iSetAttributeSet(TVgObject triangle, TVgObject attributeSet) {
    if (ZiGeometry_ReplaceAttributeSet(&iData(triangle)->triangleAttributeSet, attributeSet) != kVgSuccess)
        return kVgFailure;
    ZiShared_Edited(triangle);
    return kVgSuccess;
}

}  // namespace

extern "C" {

/* The class ----------------------------------------------------------------------------- */

TVgXFunctionPointer ZiTriangle_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectDelete: return (TVgXFunctionPointer)iDelete;
        case kVgXMethodTypeObjectCopy: return (TVgXFunctionPointer)iDuplicate;
        case kVgXMethodTypeObjectPeek: return (TVgXFunctionPointer)iPeekData;
        case kVgXMethodTypeObjectIsDrawable: return VgXMethod_FromValue(1);
        case kVgXMethodTypeGeometryBoundingBox:
        case kVgXMethodTypeGeometryBoundingSphere: return (TVgXFunctionPointer)iSubmitBoundingPoints;
        case kVgXMethodTypeGeometryGetAttributeSet: return (TVgXFunctionPointer)iGetAttributeSet;
        case kVgXMethodTypeGeometrySetAttributeSet: return (TVgXFunctionPointer)iSetAttributeSet;
        case kVgXMethodTypeGeometryPickMetaHandler: return (TVgXFunctionPointer)ZiTriangle_PickMetaHandler;
        default: return ZiGeometryIO_MetaHandler(kVgGeometryTypeTriangle, methodType);
    }
}

TVgStatus ZiTriangle_RegisterClass(void) {
    return ZiGeometryKind_Register(&ZgTriangleClass, kVgGeometryTypeTriangle, "Triangle", ZiTriangle_MetaHandler);
}

TVgBoolean ZiTriangle_IsTriangle(TVgObject object) {
    return ZiGeometry_GetType(object) == kVgGeometryTypeTriangle ? kVgTrue : kVgFalse;
}

TVgTrianglePrivate *ZiTriangle_GetPrivate(TVgObject triangle) {
    return (TVgTrianglePrivate *)((char *)triangle + ZgTriangleClass->instanceOffset);
}

/* Objects and records ---------------------------------------------------------------------- */

TVgObject ZiTriangle_New(const TVgTriangleData *triangleData) {
    return ZiTriangle_NewFromData((TVgTriangleData *)triangleData, kVgTrue);
}

TVgObject ZiTriangle_NewFromData(TVgTriangleData *triangleData, TVgBoolean copy) {
    return ZiGeometryRecord_NewObject(kKind, triangleData, copy);
}

TVgStatus ZiTriangle_Submit(const TVgTriangleData *triangleData, TVgObject view) {
    return ZiGeometryKind_SubmitRecord(ZgTriangleClass, "Triangle", triangleData, view);
}

TVgStatus ZiTriangle_GetData(TVgObject triangle, TVgTriangleData *triangleData) {
    return ZiTriangleData_Copy(iData(triangle), triangleData);
}

TVgStatus ZiTriangle_SetData(TVgObject triangle, const TVgTriangleData *triangleData) {
    return ZiGeometryRecord_Set(kKind, triangle, triangleData);
}

TVgStatus ZiTriangle_EmptyData(TVgTriangleData *triangleData) { return ZiTriangleData_Empty(triangleData); }

TVgStatus ZiTriangleData_Copy(const TVgTriangleData *src, TVgTriangleData *dst) {
    dst->triangleAttributeSet = NULL;
    if (ZiGeometry_CopyVertices(src->vertices, dst->vertices, 3) != kVgSuccess) return kVgFailure;
    if (ZiGeometry_CopySharedReference(src->triangleAttributeSet, &dst->triangleAttributeSet) != kVgSuccess) {
        ZiGeometry_EmptyVertices(dst->vertices, 3);
        return kVgFailure;
    }
    return kVgSuccess;
}

TVgStatus ZiTriangleData_Duplicate(const TVgTriangleData *src, TVgTriangleData *dst) {
    dst->triangleAttributeSet = NULL;
    if (ZiGeometry_DuplicateVertices(src->vertices, dst->vertices, 3) != kVgSuccess) return kVgFailure;
    if (ZiGeometry_DuplicateSharedObject(src->triangleAttributeSet, &dst->triangleAttributeSet) != kVgSuccess) {
        ZiGeometry_EmptyVertices(dst->vertices, 3);
        return kVgFailure;
    }
    return kVgSuccess;
}

TVgStatus ZiTriangleData_Empty(TVgTriangleData *triangleData) {
    ZiGeometry_EmptyVertices(triangleData->vertices, 3);
    if (triangleData->triangleAttributeSet) ZiObject_Dispose(triangleData->triangleAttributeSet);
    triangleData->triangleAttributeSet = NULL;
    return kVgSuccess;
}

/* Vertex fields ------------------------------------------------------------------------------ */

TVgStatus ZiTriangle_GetVertexPosition(TVgObject triangle, uint32_t index, TVgPoint3D *point) {
    *point = iData(triangle)->vertices[index].point;
    return kVgSuccess;
}

TVgStatus ZiTriangle_SetVertexPosition(TVgObject triangle, uint32_t index, const TVgPoint3D *point) {
    iData(triangle)->vertices[index].point = *point;
    ZiShared_Edited(triangle);
    return kVgSuccess;
}

TVgStatus ZiTriangle_GetVertexAttributeSet(TVgObject triangle, uint32_t index, TVgObject *attributeSet) {
    return ZiGeometry_CopySharedReference(iData(triangle)->vertices[index].attributeSet, attributeSet);
}

TVgStatus ZiTriangle_SetVertexAttributeSet(TVgObject triangle, uint32_t index, TVgObject attributeSet) {
    if (ZiGeometry_ReplaceAttributeSet(&iData(triangle)->vertices[index].attributeSet, attributeSet) != kVgSuccess)
        return kVgFailure;
    ZiShared_Edited(triangle);
    return kVgSuccess;
}

/* Plane and hit test ---------------------------------------------------------------------------- */

TVgStatus ZiTriangle_GetPlaneEquation(TVgObject triangle, const TVgTriangleData *triangleData,
                                      TVgPlaneEquation *plane) {
    if (triangle) ZmAssert(ZiTriangle_GetPrivate(triangle) != NULL);
    TVgObject set = triangleData->triangleAttributeSet;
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
    if (-ZcFloatEpsilon <= denominator && denominator <= ZcFloatEpsilon) return kVgFalse;
    const TVgVector3D origin = {ray->origin.x, ray->origin.y, ray->origin.z};
    ray->distance = -(ZiVector3D_Dot(&plane.normal, &origin) + plane.constant) / denominator;
    return ray->distance > 0.0f ? kVgTrue : kVgFalse;
}

TVgBoolean ZiTriangle_RayIntersect(const TVgPoint3D *points, TVgPickRay *ray, TVgPoint3D *hitPoint) {
    if (!ZiTriangle_RayIntersectPlane(points, ray)) return kVgFalse;
    ZiPickRay_GetPoint(ray, hitPoint);
    return ZiGeometry_ComputeBarycentric(hitPoint, points, sizeof(TVgPoint3D), NULL);
}

}  // extern "C"
