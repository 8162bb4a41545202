/*
 * Exported entry points of the general polygon: made from, submitted as,
 * read into and emptied from its record, its vertices' points and
 * attribute sets by contour, and its shape hint. A record is checked whole
 * before the library is entered, so a refused record changes nothing.
 */
#include "VgGeometry.h"

#include "VgErrors.h"

#include "Object/AttributeSet.h"
#include "Object/Object.h"
#include "Object/Shape/Geometry/GeometryRecordCheck.h"
#include "Object/Shape/Geometry/Linear/GeneralPolygon.h"
#include "Object/View/ViewRenderer.h"
#include "System/ErrorManager.h"
#include "System/Stub.h"

#include <stdio.h>

namespace {

#define ZmCheck_GeneralPolygon(object) ZmStub_CheckObjectIs((object), ZiGeneralPolygon_IsGeneralPolygon, "polygon")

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

TVgObject VgGeneralPolygon_New(const TVgGeneralPolygonData *generalPolygonData) {
    if (!ZmStub_CheckPointer(generalPolygonData, "generalPolygonData") || !iCheckRecord(generalPolygonData))
        return NULL;
    if (!ZiStub_Enter()) return NULL;
    TVgObject generalPolygon = ZiGeneralPolygon_New(generalPolygonData);
    ZiStub_Leave();
    return generalPolygon;
}

TVgStatus VgGeneralPolygon_Submit(const TVgGeneralPolygonData *generalPolygonData, TVgObject view) {
    if (!ZmStub_CheckPointer(generalPolygonData, "generalPolygonData") ||
        !ZmStub_CheckObjectIs(view, ZiView_IsView, "view") || !iCheckRecord(generalPolygonData))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiGeneralPolygon_Submit(generalPolygonData, view); });
}

TVgStatus VgGeneralPolygon_SetData(TVgObject generalPolygon, const TVgGeneralPolygonData *generalPolygonData) {
    if (!ZmCheck_GeneralPolygon(generalPolygon) || !ZmStub_CheckPointer(generalPolygonData, "generalPolygonData") ||
        !iCheckRecord(generalPolygonData))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiGeneralPolygon_SetData(generalPolygon, generalPolygonData); });
}

TVgStatus VgGeneralPolygon_GetData(TVgObject generalPolygon, TVgGeneralPolygonData *generalPolygonData) {
    if (!ZmCheck_GeneralPolygon(generalPolygon) || !ZmStub_CheckPointer(generalPolygonData, "generalPolygonData"))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiGeneralPolygon_GetData(generalPolygon, generalPolygonData); });
}

TVgStatus VgGeneralPolygon_EmptyData(TVgGeneralPolygonData *generalPolygonData) {
    if (!ZmStub_CheckPointer(generalPolygonData, "generalPolygonData")) return kVgFailure;
    return ZiStub_Run([&] { return ZiGeneralPolygonData_Empty(generalPolygonData); });
}

TVgStatus VgGeneralPolygon_GetVertexPosition(TVgObject generalPolygon, uint32_t contourIndex, uint32_t pointIndex,
                                             TVgPoint3D *position) {
    if (!ZmCheck_GeneralPolygon(generalPolygon) || !ZmStub_CheckPointer(position, "position") ||
        !iCheckIndices(generalPolygon, contourIndex, pointIndex))
        return kVgFailure;
    return ZiStub_Run(
        [&] { return ZiGeneralPolygon_GetVertexPosition(generalPolygon, contourIndex, pointIndex, position); });
}

TVgStatus VgGeneralPolygon_SetVertexPosition(TVgObject generalPolygon, uint32_t contourIndex, uint32_t pointIndex,
                                             const TVgPoint3D *position) {
    if (!ZmCheck_GeneralPolygon(generalPolygon) || !ZmStub_CheckPointer(position, "position") ||
        !iCheckIndices(generalPolygon, contourIndex, pointIndex))
        return kVgFailure;
    return ZiStub_Run(
        [&] { return ZiGeneralPolygon_SetVertexPosition(generalPolygon, contourIndex, pointIndex, position); });
}

TVgStatus VgGeneralPolygon_GetVertexAttributeSet(TVgObject generalPolygon, uint32_t contourIndex, uint32_t pointIndex,
                                                 TVgObject *attributeSet) {
    if (!ZmCheck_GeneralPolygon(generalPolygon) || !ZmStub_CheckPointer(attributeSet, "attributeSet") ||
        !iCheckIndices(generalPolygon, contourIndex, pointIndex))
        return kVgFailure;
    return ZiStub_Run(
        [&] { return ZiGeneralPolygon_GetVertexAttributeSet(generalPolygon, contourIndex, pointIndex, attributeSet); });
}

TVgStatus VgGeneralPolygon_SetVertexAttributeSet(TVgObject generalPolygon, uint32_t contourIndex, uint32_t pointIndex,
                                                 TVgObject attributeSet) {
    if (!ZmCheck_GeneralPolygon(generalPolygon)) return kVgFailure;
    if (attributeSet && !ZmStub_CheckObjectIs(attributeSet, ZiAttributeSet_IsAttributeSet, "attributeSet"))
        return kVgFailure;
    if (!iCheckIndices(generalPolygon, contourIndex, pointIndex)) return kVgFailure;
    return ZiStub_Run(
        [&] { return ZiGeneralPolygon_SetVertexAttributeSet(generalPolygon, contourIndex, pointIndex, attributeSet); });
}

TVgStatus VgGeneralPolygon_SetShapeHint(TVgObject generalPolygon, TVgGeneralPolygonShapeHint shapeHint) {
    if (!ZmCheck_GeneralPolygon(generalPolygon) || !iCheckShapeHint(shapeHint)) return kVgFailure;
    return ZiStub_Run([&] { return ZiGeneralPolygon_SetShapeHint(generalPolygon, shapeHint); });
}

TVgStatus VgGeneralPolygon_GetShapeHint(TVgObject generalPolygon, TVgGeneralPolygonShapeHint *shapeHint) {
    if (!ZmCheck_GeneralPolygon(generalPolygon) || !ZmStub_CheckPointer(shapeHint, "shapeHint")) return kVgFailure;
    return ZiStub_Run([&] { return ZiGeneralPolygon_GetShapeHint(generalPolygon, shapeHint); });
}

}  // extern "C"
