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

ZmConicExport_OrientedFrameFields(Ellipsoid, ellipsoid);

}  // extern "C"
