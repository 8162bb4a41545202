/*
 * Exported entry points of the general polygon: made from, submitted as,
 * read into and emptied from its record, its vertices' points and
 * attribute sets by contour, and its shape hint. A record is checked whole
 * before the library is entered, so a refused record changes nothing.
 */
#include "Object/Shape/Geometry/GeometryKindExports.h"
#include "Object/Shape/Geometry/Linear/GeneralPolygon.h"

namespace {

/* The contour index, then the point index within that contour. */
bool iCheckIndices(TVgObject generalPolygon, uint32_t contourIndex, uint32_t pointIndex) {
    // The record is read in place, outside ZiStub_Run, and the cast holds only for a general
    // polygon. Callers must therefore run ZmGeometryExport_CheckObject before this function, as
    // the exports below do by the order of their conditions.
    const TVgGeneralPolygonData *d = (const TVgGeneralPolygonData *)ZiObject_PeekData(generalPolygon);
    // The contour index is tested first because the next test uses it to index contours. With
    // numContours 2, indices 0 and 1 pass and 2 is refused; with no contours every index is
    // refused. The indices are unsigned, so no test below zero is needed.
    if (contourIndex >= d->numContours) {
        ZmError_Post(kVgErrorParameterOutOfRange, "contourIndex");
        return false;
    }
    // The limit is the chosen contour's own vertex count. With contours of 4 and 3 vertices, point
    // 3 is valid in contour 0 and out of range in contour 1.
    if (pointIndex >= d->contours[contourIndex].numVertices) {
        ZmError_Post(kVgErrorParameterOutOfRange, "pointIndex");
        return false;
    }
    return true;
}

}  // namespace

extern "C" {

// The exports that handle the whole record come from this macro. Both of its check arguments are
// the same function here.
ZmGeometryExports_Define(GeneralPolygon, TVgGeneralPolygonData, polygon, generalPolygonData,
                         ZiGeneralPolygonData_CheckNew, ZiGeneralPolygonData_CheckNew);

TVgStatus VgGeneralPolygon_GetVertexPosition(TVgObject polygon, uint32_t contourIndex, uint32_t pointIndex,
                                             TVgPoint3D *position) {
    // The order matters: the object's type is settled before iCheckIndices reads its record, and
    // the first refusal ends the chain.
    if (!ZmGeometryExport_CheckObject(GeneralPolygon, polygon) || !ZmStub_CheckPointer(position, "position") ||
        !iCheckIndices(polygon, contourIndex, pointIndex))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiGeneralPolygon_GetVertexPosition(polygon, contourIndex, pointIndex, position); });
}

TVgStatus VgGeneralPolygon_SetVertexPosition(TVgObject polygon, uint32_t contourIndex, uint32_t pointIndex,
                                             const TVgPoint3D *position) {
    // Only the pointer and the indices are checked; the coordinates pass on as given.
    if (!ZmGeometryExport_CheckObject(GeneralPolygon, polygon) || !ZmStub_CheckPointer(position, "position") ||
        !iCheckIndices(polygon, contourIndex, pointIndex))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiGeneralPolygon_SetVertexPosition(polygon, contourIndex, pointIndex, position); });
}

TVgStatus VgGeneralPolygon_GetVertexAttributeSet(TVgObject polygon, uint32_t contourIndex, uint32_t pointIndex,
                                                 TVgObject *attributeSet) {
    // attributeSet is the place for the answer, so only the pointer is checked, not what it holds.
    if (!ZmGeometryExport_CheckObject(GeneralPolygon, polygon) || !ZmStub_CheckPointer(attributeSet, "attributeSet") ||
        !iCheckIndices(polygon, contourIndex, pointIndex))
        return kVgFailure;
    return ZiStub_Run(
        [&] { return ZiGeneralPolygon_GetVertexAttributeSet(polygon, contourIndex, pointIndex, attributeSet); });
}

TVgStatus VgGeneralPolygon_SetVertexAttributeSet(TVgObject polygon, uint32_t contourIndex, uint32_t pointIndex,
                                                 TVgObject attributeSet) {
    // Here the set is an input object, so it goes through the set check and not the pointer check.
    if (!ZmGeometryExport_CheckObject(GeneralPolygon, polygon) || !ZmGeometryExport_CheckSet(attributeSet) ||
        !iCheckIndices(polygon, contourIndex, pointIndex))
        return kVgFailure;
    return ZiStub_Run(
        [&] { return ZiGeneralPolygon_SetVertexAttributeSet(polygon, contourIndex, pointIndex, attributeSet); });
}

TVgStatus VgGeneralPolygon_SetShapeHint(TVgObject polygon, TVgGeneralPolygonShapeHint shapeHint) {
    // The hint's value is checked before the library is entered, so a refused hint leaves the
    // polygon's present one in place.
    if (!ZmGeometryExport_CheckObject(GeneralPolygon, polygon) || !ZiGeneralPolygon_CheckShapeHint(shapeHint))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiGeneralPolygon_SetShapeHint(polygon, shapeHint); });
}

TVgStatus VgGeneralPolygon_GetShapeHint(TVgObject polygon, TVgGeneralPolygonShapeHint *shapeHint) {
    if (!ZmGeometryExport_CheckObject(GeneralPolygon, polygon) || !ZmStub_CheckPointer(shapeHint, "shapeHint"))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiGeneralPolygon_GetShapeHint(polygon, shapeHint); });
}

}  // extern "C"
