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
#include "Object/Shape/Geometry/GeometryRecordCheck.h"
#include "Object/Shape/Geometry/GeometryUtilities.h"
#include "Object/View/ViewRenderer.h"

// Ties a record of one position and one attribute set to the generic geometry class machinery. The
// kind table supplies the check, copy, duplicate and empty routines by which records are taken in,
// cloned and released, and the method lookup leads bounding and pick requests to functions that
// work on the record. The attribute set reference is all a record has to give up, so copying and
// emptying turn on it alone.
TVgXObjectClass ZgPointClass;

namespace {

// Reads the record and ignores the object, so box and sphere requests can share it: a single
// position is all that either has to enclose.
TVgStatus iSubmitBoundingPoints(TVgObject, const void *data, TVgObject view) {
    return ZiView_AddBoundingPoints(view, 1, &((const TVgPointData *)data)->point, sizeof(TVgPoint3D));
}

TVgXFunctionPointer iMethods(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeGeometryBoundingBox:
        case kVgXMethodTypeGeometryBoundingSphere: return (TVgXFunctionPointer)iSubmitBoundingPoints;
        case kVgPickTypeWindowPoint: return (TVgXFunctionPointer)ZiPoint_PickWindowPoint;
        case kVgPickTypeWindowRect: return (TVgXFunctionPointer)ZiPoint_PickWindowRect;
        // A type not listed yields NULL. The decomposition type is among them, as a point has
        // nothing simpler to break into.
        default: return NULL;
    }
}

const TVgGeometryKind<TVgPointData> kKind = {
    .kindClass = {.objectClass = &ZgPointClass,
                  .type = kVgGeometryTypePoint,
                  .name = "Point",
                  .methods = iMethods,
                  .fileMethods = ZiGeometryIO_MetaHandler,
                  .instanceSize = sizeof(TVgPointPrivate)},
    .check = ZiPointData_CheckNew,
    .copy = ZiPointData_Copy,
    .duplicate = ZiPointData_Duplicate,
    .empty = ZiPointData_Empty,
    .attributeSet = &TVgPointData::pointAttributeSet,
};

}  // namespace

ZmGeometryKind_DefineRecordFunctions(Point, TVgPointData, kKind);
ZmGeometryKind_DefineField(Point, kKind, Position, point);

extern "C" {
TVgBoolean ZiPoint_IsPoint(TVgObject object) { return ZiGeometryKind_Is(kKind.kindClass, object); }

/* The attribute set, NULL or a live attribute set. */
TVgBoolean ZiPointData_CheckNew(const TVgPointData *pointData) {
    return ZiGeometry_CheckRecordSet(pointData->pointAttributeSet, "pointData->pointAttributeSet");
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
    // Cleared so that a second call finds NULL and does not dispose of the same reference twice.
    pointData->pointAttributeSet = NULL;
    return kVgSuccess;
}

}  // extern "C"
