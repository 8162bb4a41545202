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
#include "Object/Shape/Geometry/GeometryRecord.h"
#include "Object/Shape/Geometry/GeometryUtilities.h"
#include "Object/View/ViewRenderer.h"

#include <string.h>

TVgXObjectClass ZgPointClass;

namespace {

void iClear(TVgPointData *record) { memset(record, 0, sizeof *record); }

const TVgRecordKind<TVgPointData> kKind = {
    &ZgPointClass, sizeof(TVgPointPrivate), ZiPointData_Copy, ZiPointData_Duplicate, ZiPointData_Empty, iClear,
    "Point"};
using Methods = TVgRecordMethods<TVgPointData, kKind>;

TVgPointData *iData(TVgObject point) { return ZiGeometryRecord_Get(kKind, point); }

/* Methods of the class -------------------------------------------------------------- */

TVgStatus iSubmitBoundingPoints(TVgObject, const void *data, TVgObject view) {
    return ZiView_AddBoundingPoints(view, 1, &((const TVgPointData *)data)->point, sizeof(TVgPoint3D));
}

TVgStatus iGetAttributeSet(TVgObject point, TVgObject *attributeSet) {
    return ZiGeometry_CopySharedReference(iData(point)->pointAttributeSet, attributeSet);
}

TVgStatus iSetAttributeSet(TVgObject point, TVgObject attributeSet) {
    if (ZiGeometry_ReplaceAttributeSet(&iData(point)->pointAttributeSet, attributeSet) != kVgSuccess) return kVgFailure;
    ZiShared_Edited(point);
    return kVgSuccess;
}

}  // namespace

extern "C" {

/* The class ----------------------------------------------------------------------------- */

TVgXFunctionPointer ZiPoint_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectDelete: return (TVgXFunctionPointer)Methods::Delete;
        case kVgXMethodTypeObjectCopy: return (TVgXFunctionPointer)Methods::Duplicate;
        case kVgXMethodTypeObjectPeek: return (TVgXFunctionPointer)Methods::Peek;
        case kVgXMethodTypeObjectIsDrawable: return VgXMethod_FromValue(1);
        case kVgXMethodTypeGeometryBoundingBox:
        case kVgXMethodTypeGeometryBoundingSphere: return (TVgXFunctionPointer)iSubmitBoundingPoints;
        case kVgXMethodTypeGeometryGetAttributeSet: return (TVgXFunctionPointer)iGetAttributeSet;
        case kVgXMethodTypeGeometrySetAttributeSet: return (TVgXFunctionPointer)iSetAttributeSet;
        case kVgPickTypeWindowPoint: return (TVgXFunctionPointer)ZiPoint_PickWindowPoint;
        case kVgPickTypeWindowRect: return (TVgXFunctionPointer)ZiPoint_PickWindowRect;
        default: return ZiGeometryIO_MetaHandler(kVgGeometryTypePoint, methodType);
    }
}

TVgStatus ZiPoint_RegisterClass(void) {
    return ZiGeometryKind_Register(&ZgPointClass, kVgGeometryTypePoint, "Point", ZiPoint_MetaHandler);
}

TVgBoolean ZiPoint_IsPoint(TVgObject object) {
    return ZiGeometry_GetType(object) == kVgGeometryTypePoint ? kVgTrue : kVgFalse;
}

/* Objects and records ---------------------------------------------------------------------- */

TVgObject ZiPoint_New(const TVgPointData *pointData) { return ZiPoint_NewFromData((TVgPointData *)pointData, kVgTrue); }

TVgObject ZiPoint_NewFromData(TVgPointData *pointData, TVgBoolean copy) {
    return ZiGeometryRecord_NewObject(kKind, pointData, copy);
}

TVgStatus ZiPoint_Submit(const TVgPointData *pointData, TVgObject view) {
    return ZiGeometryKind_SubmitRecord(ZgPointClass, "Point", pointData, view);
}

TVgStatus ZiPoint_GetData(TVgObject point, TVgPointData *pointData) {
    return ZiPointData_Copy(iData(point), pointData);
}

TVgStatus ZiPoint_SetData(TVgObject point, const TVgPointData *pointData) {
    return ZiGeometryRecord_Set(kKind, point, pointData);
}

TVgStatus ZiPoint_GetPosition(TVgObject point, TVgPoint3D *position) {
    *position = iData(point)->point;
    return kVgSuccess;
}

TVgStatus ZiPoint_SetPosition(TVgObject point, const TVgPoint3D *position) {
    iData(point)->point = *position;
    ZiShared_Edited(point);
    return kVgSuccess;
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
