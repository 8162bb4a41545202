/*
 * The line: its class, its record (copied with new references, duplicated
 * with new attribute sets), submit, bounding points, attribute set and
 * vertex fields.
 */
#include "Object/Shape/Geometry/Linear/Line.h"

#include "VgPick.h"

#include "IO/ObjectIO.h"
#include "Object/Renderer/BoundingRenderer.h"
#include "Object/SharedObject.h"
#include "Object/Shape/Geometry/Geometry.h"
#include "Object/Shape/Geometry/GeometryKind.h"
#include "Object/Shape/Geometry/GeometryRecordCheck.h"
#include "Object/Shape/Geometry/GeometryUtilities.h"
#include "Object/View/ViewRenderer.h"

// Describes the line to the shared geometry code through one constant table, kKind, which holds
// the class description and the functions that check, copy, duplicate and empty a record. Both
// macros below take that table, so the object functions they define work from it. Copy and
// duplicate both run through iRecord_Make and differ only in the maker passed in. Empty gives up
// what either of them put in a record.
TVgXObjectClass ZgLineClass;

namespace {

TVgStatus iSubmitBoundingPoints(TVgObject, const void *data, TVgObject view) {
    const TVgLineData *record = (const TVgLineData *)data;
    // The stride is a whole vertex, so the second point is read from vertices[1], past the
    // attribute set that lies between the two points.
    return ZiView_AddBoundingPoints(view, 2, &record->vertices[0].point, sizeof(TVgVertex3D));
}

TVgXFunctionPointer iMethods(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeGeometryBoundingBox:
        case kVgXMethodTypeGeometryBoundingSphere: return (TVgXFunctionPointer)iSubmitBoundingPoints;
        case kVgPickTypeWindowPoint: return (TVgXFunctionPointer)ZiLine_PickWindowPoint;
        case kVgPickTypeWindowRect: return (TVgXFunctionPointer)ZiLine_PickWindowRect;
        // NULL means the line has no method of its own for that type.
        default: return NULL;
    }
}

const TVgGeometryKind<TVgLineData> kKind = {
    .kindClass = {.objectClass = &ZgLineClass,
                  .type = kVgGeometryTypeLine,
                  .name = "Line",
                  .methods = iMethods,
                  .fileMethods = ZiGeometryIO_MetaHandler,
                  .instanceSize = sizeof(TVgLinePrivate)},
    .check = ZiLineData_CheckNew,
    .copy = ZiLineData_Copy,
    .duplicate = ZiLineData_Duplicate,
    .empty = ZiLineData_Empty,
    .attributeSet = &TVgLineData::lineAttributeSet,
};

/* Copy and duplicate differ only in how the sets are made. */
TVgStatus iRecord_Make(const TVgLineData *src, TVgLineData *dst, const TVgGeometryRecordMaker &make) {
    // Cleared before anything can fail, so the early return below leaves no stale pointer in dst.
    // That return releases nothing itself and relies on make.vertices to leave no references
    // behind when it fails.
    dst->lineAttributeSet = NULL;
    if (make.vertices(src->vertices, dst->vertices, 2) != kVgSuccess) return kVgFailure;
    if (make.attributeSet(src->lineAttributeSet, &dst->lineAttributeSet) != kVgSuccess) {
        // Both vertices are already made here, so their sets are released to keep the promise that
        // a failed destination holds no references.
        ZiGeometry_EmptyVertices(dst->vertices, 2);
        return kVgFailure;
    }
    return kVgSuccess;
}

}  // namespace

ZmGeometryKind_DefineRecordFunctions(Line, TVgLineData, kKind);

extern "C" {
TVgBoolean ZiLine_IsLine(TVgObject object) { return ZiGeometryKind_Is(kKind.kindClass, object); }

/* Attribute sets, each NULL or a live attribute set. */
TVgBoolean ZiLineData_CheckNew(const TVgLineData *lineData) {
    return ZiGeometry_CheckRecordVertices(lineData->vertices, 2, "lineData->vertices") &&
                   ZiGeometry_CheckRecordSet(lineData->lineAttributeSet, "lineData->lineAttributeSet")
               ? kVgTrue
               : kVgFalse;
}

TVgStatus ZiLineData_Copy(const TVgLineData *src, TVgLineData *dst) {
    return iRecord_Make(src, dst, ZcGeometryRecordCopy);
}

TVgStatus ZiLineData_Duplicate(const TVgLineData *src, TVgLineData *dst) {
    return iRecord_Make(src, dst, ZcGeometryRecordDuplicate);
}

TVgStatus ZiLineData_Empty(TVgLineData *lineData) {
    ZiGeometry_EmptyVertices(lineData->vertices, 2);
    if (lineData->lineAttributeSet) ZiObject_Dispose(lineData->lineAttributeSet);
    // Clearing the field lets a second call skip the dispose instead of releasing the set twice.
    lineData->lineAttributeSet = NULL;
    return kVgSuccess;
}

}  // extern "C"

ZmGeometryKind_DefineVertexFunctions(Line, kKind, vertices);
