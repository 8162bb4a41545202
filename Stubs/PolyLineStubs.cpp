/*
 * Exported entry points of the polyline: made from, submitted as, read into
 * and emptied from its record, and the points and attribute sets of its
 * vertices and segments. A record is checked whole before the library is
 * entered, so a refused record changes nothing.
 */
#include "VgGeometry.h"

#include "VgErrors.h"

#include "Object/AttributeSet.h"
#include "Object/Object.h"
#include "Object/Shape/Geometry/GeometryRecordCheck.h"
#include "Object/Shape/Geometry/Linear/PolyLine.h"
#include "Object/View/ViewRenderer.h"
#include "System/ErrorManager.h"
#include "System/Stub.h"

namespace {

#define ZmCheck_PolyLine(polyLine) ZmStub_CheckObjectIs((polyLine), ZiPolyLine_IsPolyLine, "polyLine")

/* At least two vertices, their array, and attribute sets throughout. */
bool iCheckRecord(const TVgPolyLineData *d) {
    if (d->numVertices < 2) {
        ZmError_Post(kVgErrorParameterOutOfRange, "polyLineData");
        return false;
    }
    return ZmStub_CheckPointer(d->vertices, "polyLineData->vertices") &&
           ZiGeometry_CheckRecordVertices(d->vertices, d->numVertices, "polyLineData->vertices") &&
           ZiGeometry_CheckRecordSets(d->segmentAttributeSet, d->numVertices - 1,
                                      "polyLineData->segmentAttributeSet") &&
           ZiGeometry_CheckRecordSet(d->polyLineAttributeSet, "polyLineData->polyLineAttributeSet");
}

uint32_t iNumVertices(TVgObject polyLine) {
    return ((const TVgPolyLineData *)ZiObject_PeekData(polyLine))->numVertices;
}
uint32_t iNumSegments(TVgObject polyLine) {
    const uint32_t n = iNumVertices(polyLine);
    return n > 1 ? n - 1 : 0;
}

bool iCheckSet(TVgObject attributeSet) {
    return attributeSet == NULL || ZmStub_CheckObjectIs(attributeSet, ZiAttributeSet_IsAttributeSet, "attributeSet");
}

}  // namespace

extern "C" {

TVgObject VgPolyLine_New(const TVgPolyLineData *polyLineData) {
    if (!ZmStub_CheckPointer(polyLineData, "polyLineData") || !iCheckRecord(polyLineData)) return NULL;
    if (!ZiStub_Enter()) return NULL;
    TVgObject polyLine = ZiPolyLine_New(polyLineData);
    ZiStub_Leave();
    return polyLine;
}

TVgStatus VgPolyLine_Submit(const TVgPolyLineData *polyLineData, TVgObject view) {
    if (!ZmStub_CheckPointer(polyLineData, "polyLineData") || !ZmStub_CheckObjectIs(view, ZiView_IsView, "view") ||
        !iCheckRecord(polyLineData))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiPolyLine_Submit(polyLineData, view); });
}

TVgStatus VgPolyLine_SetData(TVgObject polyLine, const TVgPolyLineData *polyLineData) {
    if (!ZmCheck_PolyLine(polyLine) || !ZmStub_CheckPointer(polyLineData, "polyLineData") ||
        !iCheckRecord(polyLineData))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiPolyLine_SetData(polyLine, polyLineData); });
}

TVgStatus VgPolyLine_GetData(TVgObject polyLine, TVgPolyLineData *polyLineData) {
    if (!ZmCheck_PolyLine(polyLine) || !ZmStub_CheckPointer(polyLineData, "polyLineData")) return kVgFailure;
    return ZiStub_Run([&] { return ZiPolyLine_GetData(polyLine, polyLineData); });
}

TVgStatus VgPolyLine_EmptyData(TVgPolyLineData *polyLineData) {
    if (!ZmStub_CheckPointer(polyLineData, "polyLineData")) return kVgFailure;
    return ZiStub_Run([&] { return ZiPolyLineData_Empty(polyLineData); });
}

TVgStatus VgPolyLine_GetVertexPosition(TVgObject polyLine, uint32_t index, TVgPoint3D *position) {
    if (!ZmCheck_PolyLine(polyLine) || !ZmStub_CheckPointer(position, "position") ||
        !ZmStub_CheckIndex(index, iNumVertices(polyLine)))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiPolyLine_GetVertexPosition(polyLine, index, position); });
}

TVgStatus VgPolyLine_SetVertexPosition(TVgObject polyLine, uint32_t index, const TVgPoint3D *position) {
    if (!ZmCheck_PolyLine(polyLine) || !ZmStub_CheckPointer(position, "position") ||
        !ZmStub_CheckIndex(index, iNumVertices(polyLine)))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiPolyLine_SetVertexPosition(polyLine, index, position); });
}

TVgStatus VgPolyLine_GetVertexAttributeSet(TVgObject polyLine, uint32_t index, TVgObject *attributeSet) {
    if (!ZmCheck_PolyLine(polyLine) || !ZmStub_CheckPointer(attributeSet, "attributeSet") ||
        !ZmStub_CheckIndex(index, iNumVertices(polyLine)))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiPolyLine_GetVertexAttributeSet(polyLine, index, attributeSet); });
}

TVgStatus VgPolyLine_SetVertexAttributeSet(TVgObject polyLine, uint32_t index, TVgObject attributeSet) {
    if (!ZmCheck_PolyLine(polyLine) || !iCheckSet(attributeSet) || !ZmStub_CheckIndex(index, iNumVertices(polyLine)))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiPolyLine_SetVertexAttributeSet(polyLine, index, attributeSet); });
}

TVgStatus VgPolyLine_GetSegmentAttributeSet(TVgObject polyLine, uint32_t index, TVgObject *attributeSet) {
    if (!ZmCheck_PolyLine(polyLine) || !ZmStub_CheckPointer(attributeSet, "attributeSet") ||
        !ZmStub_CheckIndex(index, iNumSegments(polyLine)))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiPolyLine_GetSegmentAttributeSet(polyLine, index, attributeSet); });
}

TVgStatus VgPolyLine_SetSegmentAttributeSet(TVgObject polyLine, uint32_t index, TVgObject attributeSet) {
    if (!ZmCheck_PolyLine(polyLine) || !iCheckSet(attributeSet) || !ZmStub_CheckIndex(index, iNumSegments(polyLine)))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiPolyLine_SetSegmentAttributeSet(polyLine, index, attributeSet); });
}

}  // extern "C"
