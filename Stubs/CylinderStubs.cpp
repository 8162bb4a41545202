/*
 * Exported entry points of the cylinder. Making or submitting one takes
 * only whole cylinders (limits 0, 1, 0, 1) without an interior; setting a
 * record checks only that it is there. Every attribute set a record or an
 * argument hands over must be an attribute set.
 */
#include "VgQuadric.h"

#include "Object/Shape/Geometry/ConicsNQuadrics/ConicChecks.h"
#include "Object/Shape/Geometry/ConicsNQuadrics/Cylinder.h"
#include "Object/View/ViewRenderer.h"

extern "C" {

ZmConicExports_Define(Cylinder, TVgCylinderData, cylinder, cylinderData, ZiCylinderData_CheckNew,
                      ZiCylinderData_CheckSets);

ZmConicExport_OrientedFrameFields(Cylinder, cylinder);
ZmConicExport_Caps(Cylinder, cylinder);
ZmGeometryExport_AttributeSetField(Cylinder, cylinder, TopAttributeSet, topAttributeSet);
ZmGeometryExport_AttributeSetField(Cylinder, cylinder, FaceAttributeSet, faceAttributeSet);
ZmGeometryExport_AttributeSetField(Cylinder, cylinder, BottomAttributeSet, bottomAttributeSet);

}  // extern "C"
