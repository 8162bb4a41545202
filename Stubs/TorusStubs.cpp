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

namespace {

ZmGeometryExport_DefineFieldFrames(Torus, "torus");

bool iCheckSets(const TVgTorusData *d) {
    return ZiGeometry_CheckRecordSet(d->interiorAttributeSet, "torusData->interiorAttributeSet") &&
           ZiGeometry_CheckRecordSet(d->torusAttributeSet, "torusData->torusAttributeSet");
}

/* What making and submitting refuse, the record there first. */
bool iCheckData(const TVgTorusData *d) {
    return ZmStub_CheckPointer(d, "torusData") && ZmConic_CheckLimit(d->uMin, 0.0f, "(torusData)->uMin") &&
           ZmConic_CheckLimit(d->uMax, 1.0f, "(torusData)->uMax") &&
           ZmConic_CheckLimit(d->vMin, 0.0f, "(torusData)->vMin") &&
           ZmConic_CheckLimit(d->vMax, 1.0f, "(torusData)->vMax") &&
           ZmConic_CheckUnsupported(d->interiorAttributeSet != NULL, "interiorAttributeSet must be NULL.") &&
           ZmConic_CheckUnsupported(d->caps != kVgEndCapNone, "caps must be kVgEndCapNone.") && iCheckSets(d);
}

}  // namespace

extern "C" {

ZmConicExports_Define(Torus, TVgTorusData, torus, torusData, iCheckData, iCheckSets);

TVgStatus VgTorus_SetOrigin(TVgObject torus, const TVgPoint3D *origin) {
    return iSet(torus, origin, "origin", ZiTorus_SetOrigin);
}
TVgStatus VgTorus_GetOrigin(TVgObject torus, TVgPoint3D *origin) {
    return iGet(torus, origin, "origin", ZiTorus_GetOrigin);
}

TVgStatus VgTorus_SetOrientation(TVgObject torus, const TVgVector3D *orientation) {
    return iSet(torus, orientation, "orientation", ZiTorus_SetOrientation);
}
TVgStatus VgTorus_GetOrientation(TVgObject torus, TVgVector3D *orientation) {
    return iGet(torus, orientation, "orientation", ZiTorus_GetOrientation);
}

TVgStatus VgTorus_SetMajorRadius(TVgObject torus, const TVgVector3D *majorRadius) {
    return iSet(torus, majorRadius, "majorRadius", ZiTorus_SetMajorRadius);
}
TVgStatus VgTorus_GetMajorRadius(TVgObject torus, TVgVector3D *majorRadius) {
    return iGet(torus, majorRadius, "majorRadius", ZiTorus_GetMajorRadius);
}

TVgStatus VgTorus_SetMinorRadius(TVgObject torus, const TVgVector3D *minorRadius) {
    return iSet(torus, minorRadius, "minorRadius", ZiTorus_SetMinorRadius);
}
TVgStatus VgTorus_GetMinorRadius(TVgObject torus, TVgVector3D *minorRadius) {
    return iGet(torus, minorRadius, "minorRadius", ZiTorus_GetMinorRadius);
}

TVgStatus VgTorus_SetRatio(TVgObject torus, float ratio) {
    if (!ZmGeometryExport_CheckObject(Torus, torus)) return kVgFailure;
    return ZiStub_Run([&] { return ZiTorus_SetRatio(torus, ratio); });
}
TVgStatus VgTorus_GetRatio(TVgObject torus, float *ratio) { return iGet(torus, ratio, "ratio", ZiTorus_GetRatio); }

}  // extern "C"
