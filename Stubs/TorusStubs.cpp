/*
 * Exported entry points of the torus. Making or submitting one takes only
 * whole tori (limits 0, 1, 0, 1) without caps or an interior; setting a
 * record checks only that it is there. Every attribute set a record hands
 * over must be an attribute set.
 */
#include "VgQuadric.h"

#include "Object/Shape/Geometry/ConicsNQuadrics/ConicChecks.h"
#include "Object/Shape/Geometry/ConicsNQuadrics/Torus.h"
#include "Object/View/ViewRenderer.h"

extern "C" {

ZmConicExports_Define(Torus, TVgTorusData, torus, torusData, ZiTorusData_CheckNew, ZiTorusData_CheckSets);

ZmConicExport_OrientedFrameFields(Torus, torus);
ZmGeometryExport_ValueField(Torus, torus, Ratio, float, ratio);

}  // extern "C"
