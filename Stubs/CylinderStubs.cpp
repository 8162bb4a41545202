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

ZmGeometryExport_DefineFieldFrames(Cylinder, "cylinder");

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

TVgStatus VgCylinder_SetOrigin(TVgObject cylinder, const TVgPoint3D *origin) {
    return iSet(cylinder, origin, "origin", ZiCylinder_SetOrigin);
}
TVgStatus VgCylinder_SetOrientation(TVgObject cylinder, const TVgVector3D *orientation) {
    return iSet(cylinder, orientation, "orientation", ZiCylinder_SetOrientation);
}
TVgStatus VgCylinder_SetMajorRadius(TVgObject cylinder, const TVgVector3D *majorRadius) {
    return iSet(cylinder, majorRadius, "majorRadius", ZiCylinder_SetMajorRadius);
}
TVgStatus VgCylinder_SetMinorRadius(TVgObject cylinder, const TVgVector3D *minorRadius) {
    return iSet(cylinder, minorRadius, "minorRadius", ZiCylinder_SetMinorRadius);
}
TVgStatus VgCylinder_GetOrigin(TVgObject cylinder, TVgPoint3D *origin) {
    return iGet(cylinder, origin, "origin", ZiCylinder_GetOrigin);
}
TVgStatus VgCylinder_GetOrientation(TVgObject cylinder, TVgVector3D *orientation) {
    return iGet(cylinder, orientation, "orientation", ZiCylinder_GetOrientation);
}
TVgStatus VgCylinder_GetMajorRadius(TVgObject cylinder, TVgVector3D *majorRadius) {
    return iGet(cylinder, majorRadius, "majorRadius", ZiCylinder_GetMajorRadius);
}
TVgStatus VgCylinder_GetMinorRadius(TVgObject cylinder, TVgVector3D *minorRadius) {
    return iGet(cylinder, minorRadius, "minorRadius", ZiCylinder_GetMinorRadius);
}

TVgStatus VgCylinder_SetCaps(TVgObject cylinder, TVgEndCapMasks caps) {
    if (!ZmGeometryExport_CheckObject(Cylinder, cylinder) ||
        !ZmConic_CheckUnsupported(caps & kVgEndCapMaskInterior, "kVgEndCapMaskInterior must not be set."))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiCylinder_SetCaps(cylinder, caps); });
}
TVgStatus VgCylinder_GetCaps(TVgObject cylinder, TVgEndCapMasks *caps) {
    return iGet(cylinder, caps, "caps", ZiCylinder_GetCaps);
}

TVgStatus VgCylinder_SetTopAttributeSet(TVgObject cylinder, TVgObject topAttributeSet) {
    return iSetSet(cylinder, topAttributeSet, "topAttributeSet", ZiCylinder_SetTopAttributeSet);
}
TVgStatus VgCylinder_SetFaceAttributeSet(TVgObject cylinder, TVgObject faceAttributeSet) {
    return iSetSet(cylinder, faceAttributeSet, "faceAttributeSet", ZiCylinder_SetFaceAttributeSet);
}
TVgStatus VgCylinder_SetBottomAttributeSet(TVgObject cylinder, TVgObject bottomAttributeSet) {
    return iSetSet(cylinder, bottomAttributeSet, "bottomAttributeSet", ZiCylinder_SetBottomAttributeSet);
}
TVgStatus VgCylinder_GetTopAttributeSet(TVgObject cylinder, TVgObject *topAttributeSet) {
    return iGet(cylinder, topAttributeSet, "topAttributeSet", ZiCylinder_GetTopAttributeSet);
}
TVgStatus VgCylinder_GetFaceAttributeSet(TVgObject cylinder, TVgObject *faceAttributeSet) {
    return iGet(cylinder, faceAttributeSet, "faceAttributeSet", ZiCylinder_GetFaceAttributeSet);
}
TVgStatus VgCylinder_GetBottomAttributeSet(TVgObject cylinder, TVgObject *bottomAttributeSet) {
    return iGet(cylinder, bottomAttributeSet, "bottomAttributeSet", ZiCylinder_GetBottomAttributeSet);
}

}  // extern "C"
