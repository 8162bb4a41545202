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

namespace {

bool iCheckSets(const TVgCylinderData *d) {
    return ZiGeometry_CheckRecordSet(d->interiorAttributeSet, "cylinderData->interiorAttributeSet") &&
           ZiGeometry_CheckRecordSet(d->topAttributeSet, "cylinderData->topAttributeSet") &&
           ZiGeometry_CheckRecordSet(d->faceAttributeSet, "cylinderData->faceAttributeSet") &&
           ZiGeometry_CheckRecordSet(d->bottomAttributeSet, "cylinderData->bottomAttributeSet") &&
           ZiGeometry_CheckRecordSet(d->cylinderAttributeSet, "cylinderData->cylinderAttributeSet");
}

/* What New and Submit refuse. */
bool iCheckData(const TVgCylinderData *d) {
    return ZmStub_CheckPointer(d, "cylinderData") && ZmConic_CheckLimit(d->uMin, 0.0f, "(cylinderData)->uMin") &&
           ZmConic_CheckLimit(d->uMax, 1.0f, "(cylinderData)->uMax") &&
           ZmConic_CheckLimit(d->vMin, 0.0f, "(cylinderData)->vMin") &&
           ZmConic_CheckLimit(d->vMax, 1.0f, "(cylinderData)->vMax") &&
           ZmConic_CheckUnsupported(d->interiorAttributeSet != NULL, "interiorAttributeSet must be NULL.") &&
           ZmConic_CheckUnsupported(d->caps & kVgEndCapMaskInterior, "interiorAttributeSet must be NULL.") &&
           iCheckSets(d);
}

}  // namespace

extern "C" {

ZmConicExports_Define(Cylinder, TVgCylinderData, cylinder, cylinderData, iCheckData, iCheckSets);

ZmConicExport_OrientedFrameFields(Cylinder, cylinder);
ZmConicExport_Caps(Cylinder, cylinder);
ZmGeometryExport_AttributeSetField(Cylinder, cylinder, TopAttributeSet, topAttributeSet);
ZmGeometryExport_AttributeSetField(Cylinder, cylinder, FaceAttributeSet, faceAttributeSet);
ZmGeometryExport_AttributeSetField(Cylinder, cylinder, BottomAttributeSet, bottomAttributeSet);

}  // extern "C"
