/*
 * Exported entry points of the cone. Making, submitting or setting a record
 * takes only whole cones (limits 0, 1, 0, 1) without an interior; every
 * attribute set a record or an argument hands over must be an attribute
 * set.
 */
#include "VgQuadric.h"

#include "Object/Shape/Geometry/ConicsNQuadrics/ConicChecks.h"
#include "Object/Shape/Geometry/ConicsNQuadrics/Cone.h"
#include "Object/View/ViewRenderer.h"

extern "C" {

ZmConicExports_Define(Cone, TVgConeData, cone, coneData, ZiConeData_CheckNew, ZiConeData_CheckNew);

ZmConicExport_OrientedFrameFields(Cone, cone);
ZmConicExport_Caps(Cone, cone);
ZmGeometryExport_AttributeSetField(Cone, cone, BottomAttributeSet, bottomAttributeSet);
ZmGeometryExport_AttributeSetField(Cone, cone, FaceAttributeSet, faceAttributeSet);

}  // extern "C"
