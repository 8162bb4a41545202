/*
 * Exported entry points of the ellipse. Making or submitting one takes only
 * whole ellipses (limits 0 and 1); setting a record checks only that it is
 * there. Every attribute set a record hands over must be an attribute set.
 */
#include "VgQuadric.h"

#include "Object/Shape/Geometry/ConicsNQuadrics/ConicChecks.h"
#include "Object/Shape/Geometry/ConicsNQuadrics/Ellipse.h"
#include "Object/View/ViewRenderer.h"

extern "C" {

ZmConicExports_Define(Ellipse, TVgEllipseData, ellipse, ellipseData, ZiEllipseData_CheckNew, ZiEllipseData_CheckSets);

ZmConicExport_FrameFields(Ellipse, ellipse);

}  // extern "C"
