/*
 * Exported entry points of the point: made from, submitted as, read into
 * and emptied from its record, and its position. A record whose attribute
 * set is not one is refused before the library is entered.
 */
#include "Object/Shape/Geometry/GeometryKindExports.h"
#include "Object/Shape/Geometry/Linear/Point.h"

namespace {

ZmGeometryExport_DefineFieldFrames(Point, "point");

bool iCheckSets(const TVgPointData *pointData) {
    return ZiGeometry_CheckRecordSet(pointData->pointAttributeSet, "pointData->pointAttributeSet");
}

}  // namespace

extern "C" {

ZmGeometryExports_Define(Point, TVgPointData, point, pointData, iCheckSets, iCheckSets);

TVgStatus VgPoint_SetPosition(TVgObject point, const TVgPoint3D *position) {
    return iSet(point, position, "position", ZiPoint_SetPosition);
}

TVgStatus VgPoint_GetPosition(TVgObject point, TVgPoint3D *position) {
    return iGet(point, position, "position", ZiPoint_GetPosition);
}

}  // extern "C"
