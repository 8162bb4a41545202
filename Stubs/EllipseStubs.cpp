/*
 * Exported entry points of the ellipse. Making or submitting one takes only
 * whole ellipses (limits 0 and 1); setting a record checks only that it is
 * there. Every attribute set a record hands over must be an attribute set.
 */
#include "VgQuadric.h"

#include "Object/Shape/Geometry/ConicsNQuadrics/ConicChecks.h"
#include "Object/Shape/Geometry/ConicsNQuadrics/Ellipse.h"
#include "Object/View/ViewRenderer.h"

namespace {

ZmGeometryExport_DefineFieldFrames(Ellipse, "ellipse");

bool iCheckSets(const TVgEllipseData *d) {
    return ZiGeometry_CheckRecordSet(d->ellipseAttributeSet, "ellipseData->ellipseAttributeSet");
}

/* What making and submitting refuse, the record there first. */
bool iCheckData(const TVgEllipseData *d) {
    return ZmStub_CheckPointer(d, "ellipseData") && ZmConic_CheckLimit(d->uMin, 0.0f, "(ellipseData)->uMin") &&
           ZmConic_CheckLimit(d->uMax, 1.0f, "(ellipseData)->uMax") && iCheckSets(d);
}

}  // namespace

extern "C" {

ZmConicExports_Define(Ellipse, TVgEllipseData, ellipse, ellipseData, iCheckData, iCheckSets);

TVgStatus VgEllipse_SetOrigin(TVgObject ellipse, const TVgPoint3D *origin) {
    return iSet(ellipse, origin, "origin", ZiEllipse_SetOrigin);
}
TVgStatus VgEllipse_GetOrigin(TVgObject ellipse, TVgPoint3D *origin) {
    return iGet(ellipse, origin, "origin", ZiEllipse_GetOrigin);
}

TVgStatus VgEllipse_SetMajorRadius(TVgObject ellipse, const TVgVector3D *majorRadius) {
    return iSet(ellipse, majorRadius, "majorRadius", ZiEllipse_SetMajorRadius);
}
TVgStatus VgEllipse_GetMajorRadius(TVgObject ellipse, TVgVector3D *majorRadius) {
    return iGet(ellipse, majorRadius, "majorRadius", ZiEllipse_GetMajorRadius);
}

TVgStatus VgEllipse_SetMinorRadius(TVgObject ellipse, const TVgVector3D *minorRadius) {
    return iSet(ellipse, minorRadius, "minorRadius", ZiEllipse_SetMinorRadius);
}
TVgStatus VgEllipse_GetMinorRadius(TVgObject ellipse, TVgVector3D *minorRadius) {
    return iGet(ellipse, minorRadius, "minorRadius", ZiEllipse_GetMinorRadius);
}

}  // extern "C"
