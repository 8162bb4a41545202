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

namespace {

ZmGeometryExport_DefineFieldFrames(Ellipsoid, "ellipsoid");

bool iCheckSets(const TVgEllipsoidData *d) {
    return ZiGeometry_CheckRecordSet(d->interiorAttributeSet, "ellipsoidData->interiorAttributeSet") &&
           ZiGeometry_CheckRecordSet(d->ellipsoidAttributeSet, "ellipsoidData->ellipsoidAttributeSet");
}

/* What making and submitting refuse, the record there first. */
bool iCheckData(const TVgEllipsoidData *d) {
    return ZmStub_CheckPointer(d, "ellipsoidData") && ZmConic_CheckLimit(d->uMin, 0.0f, "(ellipsoidData)->uMin") &&
           ZmConic_CheckLimit(d->uMax, 1.0f, "(ellipsoidData)->uMax") &&
           ZmConic_CheckLimit(d->vMin, 0.0f, "(ellipsoidData)->vMin") &&
           ZmConic_CheckLimit(d->vMax, 1.0f, "(ellipsoidData)->vMax") &&
           ZmConic_CheckUnsupported(d->interiorAttributeSet != NULL, "interiorAttributeSet must be NULL.") &&
           ZmConic_CheckUnsupported(d->caps & kVgEndCapMaskInterior, "caps must not include kVgEndCapMaskInterior.") &&
           iCheckSets(d);
}

}  // namespace

extern "C" {

ZmConicExports_Define(Ellipsoid, TVgEllipsoidData, ellipsoid, ellipsoidData, iCheckData, iCheckSets);

TVgStatus VgEllipsoid_SetOrigin(TVgObject ellipsoid, const TVgPoint3D *origin) {
    return iSet(ellipsoid, origin, "origin", ZiEllipsoid_SetOrigin);
}
TVgStatus VgEllipsoid_GetOrigin(TVgObject ellipsoid, TVgPoint3D *origin) {
    return iGet(ellipsoid, origin, "origin", ZiEllipsoid_GetOrigin);
}

TVgStatus VgEllipsoid_SetOrientation(TVgObject ellipsoid, const TVgVector3D *orientation) {
    return iSet(ellipsoid, orientation, "orientation", ZiEllipsoid_SetOrientation);
}
TVgStatus VgEllipsoid_GetOrientation(TVgObject ellipsoid, TVgVector3D *orientation) {
    return iGet(ellipsoid, orientation, "orientation", ZiEllipsoid_GetOrientation);
}

TVgStatus VgEllipsoid_SetMajorRadius(TVgObject ellipsoid, const TVgVector3D *majorRadius) {
    return iSet(ellipsoid, majorRadius, "majorRadius", ZiEllipsoid_SetMajorRadius);
}
TVgStatus VgEllipsoid_GetMajorRadius(TVgObject ellipsoid, TVgVector3D *majorRadius) {
    return iGet(ellipsoid, majorRadius, "majorRadius", ZiEllipsoid_GetMajorRadius);
}

TVgStatus VgEllipsoid_SetMinorRadius(TVgObject ellipsoid, const TVgVector3D *minorRadius) {
    return iSet(ellipsoid, minorRadius, "minorRadius", ZiEllipsoid_SetMinorRadius);
}
TVgStatus VgEllipsoid_GetMinorRadius(TVgObject ellipsoid, TVgVector3D *minorRadius) {
    return iGet(ellipsoid, minorRadius, "minorRadius", ZiEllipsoid_GetMinorRadius);
}

}  // extern "C"
