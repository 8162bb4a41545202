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

ZmGeometryExport_Field(Cylinder, cylinder, Origin, TVgPoint3D, origin);
ZmGeometryExport_Field(Cylinder, cylinder, Orientation, TVgVector3D, orientation);
ZmGeometryExport_Field(Cylinder, cylinder, MajorRadius, TVgVector3D, majorRadius);
ZmGeometryExport_Field(Cylinder, cylinder, MinorRadius, TVgVector3D, minorRadius);
ZmGeometryExport_GetField(Cylinder, cylinder, Caps, TVgEndCapMasks, caps);
ZmGeometryExport_AttributeSetField(Cylinder, cylinder, TopAttributeSet, topAttributeSet);
ZmGeometryExport_AttributeSetField(Cylinder, cylinder, FaceAttributeSet, faceAttributeSet);
ZmGeometryExport_AttributeSetField(Cylinder, cylinder, BottomAttributeSet, bottomAttributeSet);

TVgStatus VgCylinder_SetCaps(TVgObject cylinder, TVgEndCapMasks caps) {
    if (!ZmGeometryExport_CheckObject(Cylinder, cylinder) ||
        !ZmConic_CheckUnsupported(caps & kVgEndCapMaskInterior, "kVgEndCapMaskInterior must not be set."))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiCylinder_SetCaps(cylinder, caps); });
}
}  // extern "C"
