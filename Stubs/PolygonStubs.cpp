/*
 * Exported entry points of the polygon: made from, submitted as, read into
 * and emptied from its record, and its vertices' points and attribute sets.
 * A record is checked whole before the library is entered, so a refused
 * record changes nothing.
 */
#include "VgGeometry.h"

#include "VgErrors.h"

#include "Object/AttributeSet.h"
#include "Object/Object.h"
#include "Object/Shape/Geometry/GeometryRecordCheck.h"
#include "Object/Shape/Geometry/Linear/Polygon.h"
#include "Object/View/ViewRenderer.h"
#include "System/ErrorManager.h"
#include "System/Stub.h"

namespace {

#define ZmCheck_Polygon(polygon) ZmStub_CheckObjectIs((polygon), ZiPolygon_IsPolygon, "polygon")

/* At least three vertices, their array, and attribute sets throughout. */
bool iCheckRecord(const TVgPolygonData *d) {
    if (d->numVertices < 3) {
        ZmError_Post(kVgErrorParameterOutOfRange, "polygon must have >= 3 vertices.");
        return false;
    }
    return ZmStub_CheckPointer(d->vertices, "polygonData->vertices") &&
           ZiGeometry_CheckRecordVertices(d->vertices, d->numVertices, "polygonData->vertices") &&
           ZiGeometry_CheckRecordSet(d->polygonAttributeSet, "polygonData->polygonAttributeSet");
}

uint32_t iNumVertices(TVgObject polygon) { return ((const TVgPolygonData *)ZiObject_PeekData(polygon))->numVertices; }

}  // namespace

extern "C" {

TVgObject VgPolygon_New(const TVgPolygonData *polygonData) {
    if (!ZmStub_CheckPointer(polygonData, "polygonData") || !iCheckRecord(polygonData)) return NULL;
    if (!ZiStub_Enter()) return NULL;
    TVgObject polygon = ZiPolygon_New(polygonData);
    ZiStub_Leave();
    return polygon;
}

TVgStatus VgPolygon_Submit(const TVgPolygonData *polygonData, TVgObject view) {
    if (!ZmStub_CheckPointer(polygonData, "polygonData") || !ZmStub_CheckObjectIs(view, ZiView_IsView, "view") ||
        !iCheckRecord(polygonData))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiPolygon_Submit(polygonData, view); });
}

TVgStatus VgPolygon_SetData(TVgObject polygon, const TVgPolygonData *polygonData) {
    if (!ZmCheck_Polygon(polygon) || !ZmStub_CheckPointer(polygonData, "polygonData") || !iCheckRecord(polygonData))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiPolygon_SetData(polygon, polygonData); });
}

TVgStatus VgPolygon_GetData(TVgObject polygon, TVgPolygonData *polygonData) {
    if (!ZmCheck_Polygon(polygon) || !ZmStub_CheckPointer(polygonData, "polygonData")) return kVgFailure;
    return ZiStub_Run([&] { return ZiPolygon_GetData(polygon, polygonData); });
}

TVgStatus VgPolygon_EmptyData(TVgPolygonData *polygonData) {
    if (!ZmStub_CheckPointer(polygonData, "polygonData")) return kVgFailure;
    return ZiStub_Run([&] { return ZiPolygonData_Empty(polygonData); });
}

TVgStatus VgPolygon_GetVertexPosition(TVgObject polygon, uint32_t index, TVgPoint3D *point) {
    if (!ZmCheck_Polygon(polygon) || !ZmStub_CheckPointer(point, "point") ||
        !ZmStub_CheckIndex(index, iNumVertices(polygon)))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiPolygon_GetVertexPosition(polygon, index, point); });
}

TVgStatus VgPolygon_SetVertexPosition(TVgObject polygon, uint32_t index, const TVgPoint3D *point) {
    if (!ZmCheck_Polygon(polygon) || !ZmStub_CheckPointer(point, "point") ||
        !ZmStub_CheckIndex(index, iNumVertices(polygon)))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiPolygon_SetVertexPosition(polygon, index, point); });
}

TVgStatus VgPolygon_GetVertexAttributeSet(TVgObject polygon, uint32_t index, TVgObject *attributeSet) {
    if (!ZmCheck_Polygon(polygon) || !ZmStub_CheckPointer(attributeSet, "attributeSet") ||
        !ZmStub_CheckIndex(index, iNumVertices(polygon)))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiPolygon_GetVertexAttributeSet(polygon, index, attributeSet); });
}

TVgStatus VgPolygon_SetVertexAttributeSet(TVgObject polygon, uint32_t index, TVgObject attributeSet) {
    if (!ZmCheck_Polygon(polygon)) return kVgFailure;
    if (attributeSet && !ZmStub_CheckObjectIs(attributeSet, ZiAttributeSet_IsAttributeSet, "attributeSet"))
        return kVgFailure;
    if (!ZmStub_CheckIndex(index, iNumVertices(polygon))) return kVgFailure;
    return ZiStub_Run([&] { return ZiPolygon_SetVertexAttributeSet(polygon, index, attributeSet); });
}

}  // extern "C"
