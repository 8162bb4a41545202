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

ZmGeometryExport_DefineFieldFrames(Cone, "cone");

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

TVgStatus VgCone_SetOrigin(TVgObject cone, const TVgPoint3D *origin) {
    return iSet(cone, origin, "origin", ZiCone_SetOrigin);
}
TVgStatus VgCone_GetOrigin(TVgObject cone, TVgPoint3D *origin) {
    return iGet(cone, origin, "origin", ZiCone_GetOrigin);
}

TVgStatus VgCone_SetOrientation(TVgObject cone, const TVgVector3D *orientation) {
    return iSet(cone, orientation, "orientation", ZiCone_SetOrientation);
}
TVgStatus VgCone_GetOrientation(TVgObject cone, TVgVector3D *orientation) {
    return iGet(cone, orientation, "orientation", ZiCone_GetOrientation);
}

TVgStatus VgCone_SetMajorRadius(TVgObject cone, const TVgVector3D *majorRadius) {
    return iSet(cone, majorRadius, "majorRadius", ZiCone_SetMajorRadius);
}
TVgStatus VgCone_GetMajorRadius(TVgObject cone, TVgVector3D *majorRadius) {
    return iGet(cone, majorRadius, "majorRadius", ZiCone_GetMajorRadius);
}

TVgStatus VgCone_SetMinorRadius(TVgObject cone, const TVgVector3D *minorRadius) {
    return iSet(cone, minorRadius, "minorRadius", ZiCone_SetMinorRadius);
}
TVgStatus VgCone_GetMinorRadius(TVgObject cone, TVgVector3D *minorRadius) {
    return iGet(cone, minorRadius, "minorRadius", ZiCone_GetMinorRadius);
}

TVgStatus VgCone_SetCaps(TVgObject cone, TVgEndCapMasks caps) {
    if (!ZmGeometryExport_CheckObject(Cone, cone) ||
        !ZmConic_CheckUnsupported(caps & kVgEndCapMaskInterior, "kVgEndCapMaskInterior must not be set."))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiCone_SetCaps(cone, caps); });
}
TVgStatus VgCone_GetCaps(TVgObject cone, TVgEndCapMasks *caps) { return iGet(cone, caps, "caps", ZiCone_GetCaps); }

TVgStatus VgCone_SetBottomAttributeSet(TVgObject cone, TVgObject bottomAttributeSet) {
    return iSetSet(cone, bottomAttributeSet, "bottomAttributeSet", ZiCone_SetBottomAttributeSet);
}
TVgStatus VgCone_GetBottomAttributeSet(TVgObject cone, TVgObject *bottomAttributeSet) {
    return iGet(cone, bottomAttributeSet, "bottomAttributeSet", ZiCone_GetBottomAttributeSet);
}
TVgStatus VgCone_SetFaceAttributeSet(TVgObject cone, TVgObject faceAttributeSet) {
    return iSetSet(cone, faceAttributeSet, "faceAttributeSet", ZiCone_SetFaceAttributeSet);
}
TVgStatus VgCone_GetFaceAttributeSet(TVgObject cone, TVgObject *faceAttributeSet) {
    return iGet(cone, faceAttributeSet, "faceAttributeSet", ZiCone_GetFaceAttributeSet);
}

}  // extern "C"
