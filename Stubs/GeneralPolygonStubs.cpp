/*
 * Exported entry points of the general polygon: made from, submitted as,
 * read into and emptied from its record, its vertices' points and
 * attribute sets by contour, and its shape hint. A record is checked whole
 * before the library is entered, so a refused record changes nothing.
 */
#include "Object/Shape/Geometry/GeometryKindExports.h"
#include "Object/Shape/Geometry/Linear/GeneralPolygon.h"

#include <stdio.h>

namespace {

bool iCheckShapeHint(TVgGeneralPolygonShapeHint shapeHint) {
    const int32_t hint = (int32_t)shapeHint;
    if (hint >= kVgGeneralPolygonShapeHintComplex && hint <= kVgGeneralPolygonShapeHintConvex) return true;
    ZmError_Post(kVgErrorParameterOutOfRange, "shapeHint must be member of type TVgGeneralPolygonShapeHint.");
    return false;
}

/* At least one contour, the arrays it counts, at least three vertices in
 * each, a hint of the type, and attribute sets throughout. */
bool iCheckRecord(const TVgGeneralPolygonData *d) {
    if (d->numContours == 0) {
        ZmError_Post(kVgErrorParameterOutOfRange, "generalPolygon must have at least 1 contour.");
        return false;
    }
    if (!ZmStub_CheckPointer(d->contours, "generalPolygonData->contours")) return false;
    for (uint32_t i = 0; i < d->numContours; ++i) {
        if (d->contours[i].numVertices == 0 || d->contours[i].vertices) continue;
        ZmError_Post(kVgErrorParameterNULL,
                     ZiError_FormatString("generalPolygonData->contours[%lu].vertices", (unsigned long)i));
        return false;
    }
    for (uint32_t i = 0; i < d->numContours; ++i) {
        if (d->contours[i].numVertices >= 3) continue;
        ZmError_Post(kVgErrorParameterOutOfRange, "generalPolygon contours must have >= 3 vertices");
        return false;
    }
    if (!iCheckShapeHint(d->shapeHint)) return false;
    for (uint32_t i = 0; i < d->numContours; ++i) {
        char field[64];
        snprintf(field, sizeof field, "generalPolygonData->contours[%lu].vertices", (unsigned long)i);
        if (!ZiGeometry_CheckRecordVertices(d->contours[i].vertices, d->contours[i].numVertices, field)) return false;
    }
    return ZiGeometry_CheckRecordSet(d->generalPolygonAttributeSet, "generalPolygonData->generalPolygonAttributeSet");
}

/* The contour index, then the point index within that contour. */
bool iCheckIndices(TVgObject generalPolygon, uint32_t contourIndex, uint32_t pointIndex) {
    const TVgGeneralPolygonData *d = (const TVgGeneralPolygonData *)ZiObject_PeekData(generalPolygon);
    if (contourIndex >= d->numContours) {
        ZmError_Post(kVgErrorParameterOutOfRange, "contourIndex");
        return false;
    }
    if (pointIndex >= d->contours[contourIndex].numVertices) {
        ZmError_Post(kVgErrorParameterOutOfRange, "pointIndex");
        return false;
    }
    return true;
}

}  // namespace

extern "C" {

ZmGeometryExports_Define(GeneralPolygon, TVgGeneralPolygonData, polygon, generalPolygonData, iCheckRecord,
                         iCheckRecord);

TVgStatus VgGeneralPolygon_GetVertexPosition(TVgObject polygon, uint32_t contourIndex, uint32_t pointIndex,
                                             TVgPoint3D *position) {
    if (!ZmGeometryExport_CheckObject(GeneralPolygon, polygon) || !ZmStub_CheckPointer(position, "position") ||
        !iCheckIndices(polygon, contourIndex, pointIndex))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiGeneralPolygon_GetVertexPosition(polygon, contourIndex, pointIndex, position); });
}

TVgStatus VgGeneralPolygon_SetVertexPosition(TVgObject polygon, uint32_t contourIndex, uint32_t pointIndex,
                                             const TVgPoint3D *position) {
    if (!ZmGeometryExport_CheckObject(GeneralPolygon, polygon) || !ZmStub_CheckPointer(position, "position") ||
        !iCheckIndices(polygon, contourIndex, pointIndex))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiGeneralPolygon_SetVertexPosition(polygon, contourIndex, pointIndex, position); });
}

TVgStatus VgGeneralPolygon_GetVertexAttributeSet(TVgObject polygon, uint32_t contourIndex, uint32_t pointIndex,
                                                 TVgObject *attributeSet) {
    if (!ZmGeometryExport_CheckObject(GeneralPolygon, polygon) || !ZmStub_CheckPointer(attributeSet, "attributeSet") ||
        !iCheckIndices(polygon, contourIndex, pointIndex))
        return kVgFailure;
    return ZiStub_Run(
        [&] { return ZiGeneralPolygon_GetVertexAttributeSet(polygon, contourIndex, pointIndex, attributeSet); });
}

TVgStatus VgGeneralPolygon_SetVertexAttributeSet(TVgObject polygon, uint32_t contourIndex, uint32_t pointIndex,
                                                 TVgObject attributeSet) {
    if (!ZmGeometryExport_CheckObject(GeneralPolygon, polygon) || !ZmGeometryExport_CheckSet(attributeSet) ||
        !iCheckIndices(polygon, contourIndex, pointIndex))
        return kVgFailure;
    return ZiStub_Run(
        [&] { return ZiGeneralPolygon_SetVertexAttributeSet(polygon, contourIndex, pointIndex, attributeSet); });
}

TVgStatus VgGeneralPolygon_SetShapeHint(TVgObject polygon, TVgGeneralPolygonShapeHint shapeHint) {
    if (!ZmGeometryExport_CheckObject(GeneralPolygon, polygon) || !iCheckShapeHint(shapeHint)) return kVgFailure;
    return ZiStub_Run([&] { return ZiGeneralPolygon_SetShapeHint(polygon, shapeHint); });
}

TVgStatus VgGeneralPolygon_GetShapeHint(TVgObject polygon, TVgGeneralPolygonShapeHint *shapeHint) {
    if (!ZmGeometryExport_CheckObject(GeneralPolygon, polygon) || !ZmStub_CheckPointer(shapeHint, "shapeHint"))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiGeneralPolygon_GetShapeHint(polygon, shapeHint); });
}

}  // extern "C"
