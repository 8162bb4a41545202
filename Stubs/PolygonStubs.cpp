/*
 * Exported entry points of the polygon: made from, submitted as, read into
 * and emptied from its record, and its vertices' points and attribute sets.
 * A record is checked whole before the library is entered, so a refused
 * record changes nothing.
 */
#include "Object/Shape/Geometry/GeometryKindExports.h"
#include "Object/Shape/Geometry/Linear/Polygon.h"

namespace {

uint32_t iNumVertices(TVgObject polygon) { return ((const TVgPolygonData *)ZiObject_PeekData(polygon))->numVertices; }

}  // namespace

extern "C" {

ZmGeometryExports_Define(Polygon, TVgPolygonData, polygon, polygonData, ZiPolygonData_CheckNew, ZiPolygonData_CheckNew);
ZmGeometryExport_VertexFields(Polygon, polygon, point, iNumVertices(polygon));

}  // extern "C"
