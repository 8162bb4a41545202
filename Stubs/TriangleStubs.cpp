/*
 * Exported entry points of the triangle: made from, submitted as, read into
 * and emptied from its record, and its vertices' points and attribute sets.
 */
#include "Object/Shape/Geometry/GeometryKindExports.h"
#include "Object/Shape/Geometry/Linear/Triangle.h"

extern "C" {

ZmGeometryExports_Define(Triangle, TVgTriangleData, triangle, triangleData, ZiGeometryExport_AnyRecord,
                         ZiGeometryExport_AnyRecord);
ZmGeometryExport_VertexFields(Triangle, triangle, point, 3u);

}  // extern "C"
