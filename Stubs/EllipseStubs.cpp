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

ZmConicExport_FrameFields(Ellipse, ellipse);

}  // extern "C"
