/*
 * Exported entry points of the ellipsoid. Making or submitting one takes
 * only whole ellipsoids (limits 0, 1, 0, 1) without an interior; setting a
 * record checks only that it is there. Every attribute set a record hands
 * over must be an attribute set.
 */
#include "VgQuadric.h"

#include "Object/Shape/Geometry/ConicsNQuadrics/ConicChecks.h"
#include "Object/Shape/Geometry/ConicsNQuadrics/Ellipsoid.h"
#include "Object/View/ViewRenderer.h"

extern "C" {

ZmConicExports_Define(Ellipsoid, TVgEllipsoidData, ellipsoid, ellipsoidData, ZiEllipsoidData_CheckNew,
                      ZiEllipsoidData_CheckSets);

ZmConicExport_OrientedFrameFields(Ellipsoid, ellipsoid);

}  // extern "C"
