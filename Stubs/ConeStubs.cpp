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

namespace {

bool iCheckSets(const TVgConeData *d) {
    return ZiGeometry_CheckRecordSet(d->interiorAttributeSet, "coneData->interiorAttributeSet") &&
           ZiGeometry_CheckRecordSet(d->faceAttributeSet, "coneData->faceAttributeSet") &&
           ZiGeometry_CheckRecordSet(d->bottomAttributeSet, "coneData->bottomAttributeSet") &&
           ZiGeometry_CheckRecordSet(d->coneAttributeSet, "coneData->coneAttributeSet");
}

/* What making and submitting refuse, the record there first. */
bool iCheckData(const TVgConeData *d) {
    return ZmStub_CheckPointer(d, "coneData") && ZmConic_CheckLimit(d->uMin, 0.0f, "(coneData)->uMin") &&
           ZmConic_CheckLimit(d->uMax, 1.0f, "(coneData)->uMax") &&
           ZmConic_CheckLimit(d->vMin, 0.0f, "(coneData)->vMin") &&
           ZmConic_CheckLimit(d->vMax, 1.0f, "(coneData)->vMax") &&
           ZmConic_CheckUnsupported(d->interiorAttributeSet != NULL, "interiorAttributeSet must be NULL.") &&
           ZmConic_CheckUnsupported(d->caps & kVgEndCapMaskInterior, "caps must not include kVgEndCapMaskInterior.") &&
           iCheckSets(d);
}

}  // namespace

extern "C" {

ZmConicExports_Define(Cone, TVgConeData, cone, coneData, iCheckData, iCheckData);

ZmConicExport_OrientedFrameFields(Cone, cone);
ZmConicExport_Caps(Cone, cone);
ZmGeometryExport_AttributeSetField(Cone, cone, BottomAttributeSet, bottomAttributeSet);
ZmGeometryExport_AttributeSetField(Cone, cone, FaceAttributeSet, faceAttributeSet);

}  // extern "C"
