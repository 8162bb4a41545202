/*
 * Exported entry points of the point: made from, submitted as, read into
 * and emptied from its record, and its position. A record whose attribute
 * set is not one is refused before the library is entered.
 */
#include "Object/Shape/Geometry/GeometryKindExports.h"
#include "Object/Shape/Geometry/Linear/Point.h"

namespace {

bool iCheckSets(const TVgPointData *pointData) {
    return ZiGeometry_CheckRecordSet(pointData->pointAttributeSet, "pointData->pointAttributeSet");
}

}  // namespace

extern "C" {

ZmGeometryExports_Define(Point, TVgPointData, point, pointData, iCheckSets, iCheckSets);

ZmGeometryExport_Field(Point, point, Position, TVgPoint3D, position);

}  // extern "C"
