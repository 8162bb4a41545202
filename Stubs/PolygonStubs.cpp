/*
 * Exported entry points of the polygon: made from, submitted as, read into
 * and emptied from its record, and its vertices' points and attribute sets.
 * A record is checked whole before the library is entered, so a refused
 * record changes nothing.
 */
#include "Object/Shape/Geometry/GeometryKindExports.h"
#include "Object/Shape/Geometry/Linear/Polygon.h"

namespace {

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

ZmGeometryExports_Define(Polygon, TVgPolygonData, polygon, polygonData, iCheckRecord, iCheckRecord);
ZmGeometryExport_VertexFields(Polygon, polygon, point, iNumVertices(polygon));

}  // extern "C"
