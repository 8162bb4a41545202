/*
 * Exported entry points of the line: made from, submitted as, read into and
 * emptied from its record, and its vertices' points and attribute sets. A
 * record whose attribute sets are not all attribute sets is refused before
 * the library is entered.
 */
#include "VgGeometry.h"

#include "VgErrors.h"

#include "Object/AttributeSet.h"
#include "Object/Object.h"
#include "Object/Shape/Geometry/GeometryRecordCheck.h"
#include "Object/Shape/Geometry/Linear/Line.h"
#include "Object/View/ViewRenderer.h"
#include "System/ErrorManager.h"
#include "System/Stub.h"

namespace {

#define ZmCheck_Line(line) ZmStub_CheckObjectIs((line), ZiLine_IsLine, "line")

bool iCheckSets(const TVgLineData *lineData) {
    return ZiGeometry_CheckRecordVertices(lineData->vertices, 2, "lineData->vertices") &&
           ZiGeometry_CheckRecordSet(lineData->lineAttributeSet, "lineData->lineAttributeSet");
}

}  // namespace

extern "C" {

TVgObject VgLine_New(const TVgLineData *lineData) {
    if (!ZmStub_CheckPointer(lineData, "lineData") || !iCheckSets(lineData)) return NULL;
    if (!ZiStub_Enter()) return NULL;
    TVgObject line = ZiLine_New(lineData);
    ZiStub_Leave();
    return line;
}

TVgStatus VgLine_Submit(const TVgLineData *lineData, TVgObject view) {
    if (!ZmStub_CheckPointer(lineData, "lineData") || !ZmStub_CheckObjectIs(view, ZiView_IsView, "view") ||
        !iCheckSets(lineData))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiLine_Submit(lineData, view); });
}

TVgStatus VgLine_GetData(TVgObject line, TVgLineData *lineData) {
    if (!ZmCheck_Line(line) || !ZmStub_CheckPointer(lineData, "lineData")) return kVgFailure;
    return ZiStub_Run([&] { return ZiLine_GetData(line, lineData); });
}

TVgStatus VgLine_SetData(TVgObject line, const TVgLineData *lineData) {
    if (!ZmCheck_Line(line) || !ZmStub_CheckPointer(lineData, "lineData") || !iCheckSets(lineData)) return kVgFailure;
    return ZiStub_Run([&] { return ZiLine_SetData(line, lineData); });
}

TVgStatus VgLine_GetVertexPosition(TVgObject line, uint32_t index, TVgPoint3D *position) {
    if (!ZmCheck_Line(line) || !ZmStub_CheckPointer(position, "position") || !ZmStub_CheckIndex(index, 2u))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiLine_GetVertexPosition(line, index, position); });
}

TVgStatus VgLine_SetVertexPosition(TVgObject line, uint32_t index, const TVgPoint3D *position) {
    if (!ZmCheck_Line(line) || !ZmStub_CheckPointer(position, "position") || !ZmStub_CheckIndex(index, 2u))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiLine_SetVertexPosition(line, index, position); });
}

TVgStatus VgLine_GetVertexAttributeSet(TVgObject line, uint32_t index, TVgObject *attributeSet) {
    if (!ZmCheck_Line(line) || !ZmStub_CheckPointer(attributeSet, "attributeSet") || !ZmStub_CheckIndex(index, 2u))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiLine_GetVertexAttributeSet(line, index, attributeSet); });
}

TVgStatus VgLine_SetVertexAttributeSet(TVgObject line, uint32_t index, TVgObject attributeSet) {
    if (!ZmCheck_Line(line)) return kVgFailure;
    if (attributeSet && !ZmStub_CheckObjectIs(attributeSet, ZiAttributeSet_IsAttributeSet, "attributeSet"))
        return kVgFailure;
    if (!ZmStub_CheckIndex(index, 2u)) return kVgFailure;
    return ZiStub_Run([&] { return ZiLine_SetVertexAttributeSet(line, index, attributeSet); });
}

TVgStatus VgLine_EmptyData(TVgLineData *lineData) {
    if (!ZmStub_CheckPointer(lineData, "lineData")) return kVgFailure;
    return ZiStub_Run([&] { return ZiLineData_Empty(lineData); });
}

}  // extern "C"
