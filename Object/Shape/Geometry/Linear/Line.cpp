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
#include "Object/Shape/Geometry/GeometryRecord.h"
#include "Object/Shape/Geometry/GeometryUtilities.h"
#include "Object/View/ViewRenderer.h"

#include <string.h>

TVgXObjectClass ZgLineClass;

namespace {

void iClear(TVgLineData *record) { memset(record, 0, sizeof *record); }

const TVgRecordKind<TVgLineData> kKind = {
    &ZgLineClass, sizeof(TVgLinePrivate), ZiLineData_Copy, ZiLineData_Duplicate, ZiLineData_Empty, iClear, "Line"};
using Methods = TVgRecordMethods<TVgLineData, kKind>;

TVgLineData *iData(TVgObject line) { return ZiGeometryRecord_Get(kKind, line); }

/* Methods of the class -------------------------------------------------------------- */

TVgStatus iSubmitBoundingPoints(TVgObject, const void *data, TVgObject view) {
    const TVgLineData *record = (const TVgLineData *)data;
    return ZiView_AddBoundingPoints(view, 2, &record->vertices[0].point, sizeof(TVgVertex3D));
}

TVgStatus iGetAttributeSet(TVgObject line, TVgObject *attributeSet) {
    return ZiGeometry_CopySharedReference(iData(line)->lineAttributeSet, attributeSet);
}

TVgStatus iSetAttributeSet(TVgObject line, TVgObject attributeSet) {
    if (ZiGeometry_ReplaceAttributeSet(&iData(line)->lineAttributeSet, attributeSet) != kVgSuccess) return kVgFailure;
    ZiShared_Edited(line);
    return kVgSuccess;
}

/* Copy and duplicate differ only in how the sets are made. */
TVgStatus iRecord_Make(const TVgLineData *src, TVgLineData *dst, const TVgGeometryRecordMaker &make) {
    dst->lineAttributeSet = NULL;
    if (make.vertices(src->vertices, dst->vertices, 2) != kVgSuccess) return kVgFailure;
    if (make.attributeSet(src->lineAttributeSet, &dst->lineAttributeSet) != kVgSuccess) {
        ZiGeometry_EmptyVertices(dst->vertices, 2);
        return kVgFailure;
    }
    return kVgSuccess;
}

}  // namespace

extern "C" {

/* The class ----------------------------------------------------------------------------- */

TVgXFunctionPointer ZiLine_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectDelete: return (TVgXFunctionPointer)Methods::Delete;
        case kVgXMethodTypeObjectCopy: return (TVgXFunctionPointer)Methods::Duplicate;
        case kVgXMethodTypeObjectPeek: return (TVgXFunctionPointer)Methods::Peek;
        case kVgXMethodTypeObjectIsDrawable: return VgXMethod_FromValue(1);
        case kVgXMethodTypeGeometryBoundingBox:
        case kVgXMethodTypeGeometryBoundingSphere: return (TVgXFunctionPointer)iSubmitBoundingPoints;
        case kVgXMethodTypeGeometryGetAttributeSet: return (TVgXFunctionPointer)iGetAttributeSet;
        case kVgXMethodTypeGeometrySetAttributeSet: return (TVgXFunctionPointer)iSetAttributeSet;
        case kVgPickTypeWindowPoint: return (TVgXFunctionPointer)ZiLine_PickWindowPoint;
        case kVgPickTypeWindowRect: return (TVgXFunctionPointer)ZiLine_PickWindowRect;
        default: return ZiGeometryIO_MetaHandler(kVgGeometryTypeLine, methodType);
    }
}

TVgStatus ZiLine_RegisterClass(void) {
    return ZiGeometryKind_Register(&ZgLineClass, kVgGeometryTypeLine, "Line", ZiLine_MetaHandler);
}

TVgBoolean ZiLine_IsLine(TVgObject object) {
    return ZiGeometry_GetType(object) == kVgGeometryTypeLine ? kVgTrue : kVgFalse;
}

/* Objects and records ---------------------------------------------------------------------- */

TVgObject ZiLine_New(const TVgLineData *lineData) { return ZiLine_NewFromData((TVgLineData *)lineData, kVgTrue); }

TVgObject ZiLine_NewFromData(TVgLineData *lineData, TVgBoolean copy) {
    return ZiGeometryRecord_NewObject(kKind, lineData, copy);
}

TVgStatus ZiLine_Submit(const TVgLineData *lineData, TVgObject view) {
    return ZiGeometryKind_SubmitRecord(ZgLineClass, "Line", lineData, view);
}

TVgStatus ZiLine_GetData(TVgObject line, TVgLineData *lineData) { return ZiLineData_Copy(iData(line), lineData); }

TVgStatus ZiLine_SetData(TVgObject line, const TVgLineData *lineData) {
    return ZiGeometryRecord_Set(kKind, line, lineData);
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
    lineData->lineAttributeSet = NULL;
    return kVgSuccess;
}

/* Vertex fields ------------------------------------------------------------------------------ */

TVgStatus ZiLine_GetVertexPosition(TVgObject line, uint32_t index, TVgPoint3D *position) {
    *position = iData(line)->vertices[index].point;
    return kVgSuccess;
}

TVgStatus ZiLine_SetVertexPosition(TVgObject line, uint32_t index, const TVgPoint3D *position) {
    iData(line)->vertices[index].point = *position;
    ZiShared_Edited(line);
    return kVgSuccess;
}

TVgStatus ZiLine_GetVertexAttributeSet(TVgObject line, uint32_t index, TVgObject *attributeSet) {
    return ZiGeometry_CopySharedReference(iData(line)->vertices[index].attributeSet, attributeSet);
}

TVgStatus ZiLine_SetVertexAttributeSet(TVgObject line, uint32_t index, TVgObject attributeSet) {
    if (ZiGeometry_ReplaceAttributeSet(&iData(line)->vertices[index].attributeSet, attributeSet) != kVgSuccess)
        return kVgFailure;
    ZiShared_Edited(line);
    return kVgSuccess;
}

}  // extern "C"
