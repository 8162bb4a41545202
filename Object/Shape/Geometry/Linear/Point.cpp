/*
 * The point: its class, its record (copied with a new reference to its set,
 * duplicated with a new set), submit, bounding point, attribute set and
 * position.
 */
#include "Object/Shape/Geometry/Linear/Point.h"

#include "VgPick.h"

#include "IO/ObjectIO.h"
#include "Object/Renderer/BoundingRenderer.h"
#include "Object/SharedObject.h"
#include "Object/Shape/Geometry/Geometry.h"
#include "Object/Shape/Geometry/GeometryKind.h"
#include "Object/Shape/Geometry/GeometryUtilities.h"
#include "Object/View/ViewRenderer.h"

TVgXObjectClass ZgPointClass;

namespace {

TVgStatus iSubmitBoundingPoints(TVgObject, const void *data, TVgObject view) {
    return ZiView_AddBoundingPoints(view, 1, &((const TVgPointData *)data)->point, sizeof(TVgPoint3D));
}

TVgXFunctionPointer iMethods(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeGeometryBoundingBox:
        case kVgXMethodTypeGeometryBoundingSphere: return (TVgXFunctionPointer)iSubmitBoundingPoints;
        case kVgPickTypeWindowPoint: return (TVgXFunctionPointer)ZiPoint_PickWindowPoint;
        case kVgPickTypeWindowRect: return (TVgXFunctionPointer)ZiPoint_PickWindowRect;
        default: return NULL;
    }
}

const TVgGeometryKind<TVgPointData> kKind = {
    .kindClass = {.objectClass = &ZgPointClass,
                  .type = kVgGeometryTypePoint,
                  .name = "Point",
                  .methods = iMethods,
                  .fileMethods = ZiGeometryIO_MetaHandler},
    .privateSize = sizeof(TVgPointPrivate),
    .copy = ZiPointData_Copy,
    .duplicate = ZiPointData_Duplicate,
    .empty = ZiPointData_Empty,
    .attributeSet = &TVgPointData::pointAttributeSet,
};

TVgPointData *iData(TVgObject point) { return ZiGeometryRecord_Get(kKind, point); }

}  // namespace

ZmGeometryKind_DefineRecordFunctions(Point, TVgPointData, kKind);

extern "C" {
TVgBoolean ZiPoint_IsPoint(TVgObject object) { return ZiGeometryKind_Is(kKind.kindClass, object); }

TVgStatus ZiPoint_GetPosition(TVgObject point, TVgPoint3D *position) {
    *position = iData(point)->point;
    return kVgSuccess;
}

TVgStatus ZiPoint_SetPosition(TVgObject point, const TVgPoint3D *position) {
    iData(point)->point = *position;
    return ZiGeometryKind_Edited(kKind, point);
}

TVgStatus ZiPointData_Copy(const TVgPointData *src, TVgPointData *dst) {
    dst->point = src->point;
    return ZiGeometry_CopySharedReference(src->pointAttributeSet, &dst->pointAttributeSet);
}

TVgStatus ZiPointData_Duplicate(const TVgPointData *src, TVgPointData *dst) {
    dst->point = src->point;
    return ZiGeometry_DuplicateSharedObject(src->pointAttributeSet, &dst->pointAttributeSet);
}

TVgStatus ZiPointData_Empty(TVgPointData *pointData) {
    if (pointData->pointAttributeSet) ZiObject_Dispose(pointData->pointAttributeSet);
    pointData->pointAttributeSet = NULL;
    return kVgSuccess;
}

}  // extern "C"
