/*
 * Exported entry points of the point: made from, submitted as, read into
 * and emptied from its record, and its position. A record whose attribute
 * set is not one is refused before the library is entered.
 */
#include "Object/Shape/Geometry/GeometryKindExports.h"
#include "Object/Shape/Geometry/Linear/Point.h"

extern "C" {

ZmGeometryExports_Define(Point, TVgPointData, point, pointData, ZiPointData_CheckNew, ZiPointData_CheckNew);

ZmGeometryExport_Field(Point, point, Position, TVgPoint3D, position);

}  // extern "C"
