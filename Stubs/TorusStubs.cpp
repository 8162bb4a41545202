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

ZmConicExport_OrientedFrameFields(Torus, torus);
ZmGeometryExport_ValueField(Torus, torus, Ratio, float, ratio);

}  // extern "C"
