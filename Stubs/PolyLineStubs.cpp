/*
 * Exported entry points of the polyline: made from, submitted as, read into
 * and emptied from its record, and the points and attribute sets of its
 * vertices and segments. A record is checked whole before the library is
 * entered, so a refused record changes nothing.
 */
#include "Object/Shape/Geometry/GeometryKindExports.h"
#include "Object/Shape/Geometry/Linear/PolyLine.h"

namespace {

uint32_t iNumVertices(TVgObject polyLine) {
    return ((const TVgPolyLineData *)ZiObject_PeekData(polyLine))->numVertices;
}
uint32_t iNumSegments(TVgObject polyLine) {
    const uint32_t n = iNumVertices(polyLine);
    return n > 1 ? n - 1 : 0;
}

}  // namespace

extern "C" {

ZmGeometryExports_Define(PolyLine, TVgPolyLineData, polyLine, polyLineData, ZiPolyLineData_CheckNew,
                         ZiPolyLineData_CheckNew);
ZmGeometryExport_VertexFields(PolyLine, polyLine, position, iNumVertices(polyLine));

TVgStatus VgPolyLine_GetSegmentAttributeSet(TVgObject polyLine, uint32_t index, TVgObject *attributeSet) {
    if (!ZmGeometryExport_CheckObject(PolyLine, polyLine) || !ZmStub_CheckPointer(attributeSet, "attributeSet") ||
        !ZmStub_CheckIndex(index, iNumSegments(polyLine)))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiPolyLine_GetSegmentAttributeSet(polyLine, index, attributeSet); });
}

TVgStatus VgPolyLine_SetSegmentAttributeSet(TVgObject polyLine, uint32_t index, TVgObject attributeSet) {
    if (!ZmGeometryExport_CheckObject(PolyLine, polyLine) || !ZmGeometryExport_CheckSet(attributeSet) ||
        !ZmStub_CheckIndex(index, iNumSegments(polyLine)))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiPolyLine_SetSegmentAttributeSet(polyLine, index, attributeSet); });
}

}  // extern "C"
