/*
 * Exported entry points of the NURB curve: made from, submitted as, read
 * into and emptied from its record, and its control points and knots. A
 * record is checked whole before the library is entered, so a refused
 * record changes nothing.
 */
#include "Object/Shape/Geometry/GeometryKindExports.h"
#include "Object/Shape/Geometry/Nurbs/NURBCurve.h"

namespace {

// The answer is false on every call, so that "test || iOutOfRange(name)" is true when the test
// holds and otherwise posts the fault and fails.
bool iOutOfRange(const char *name) {
    ZmError_Post(kVgErrorParameterOutOfRange, name);
    return false;
}

// The cast is not checked, so the object must have passed the curve test first; the exports below
// keep that order.
const TVgNURBCurveData *iData(TVgObject curve) { return (const TVgNURBCurveData *)ZiObject_PeekData(curve); }
bool iCheckPointIndex(TVgObject curve, uint32_t index) {
    return index < iData(curve)->numPoints || iOutOfRange("pointIndex");
}
bool iCheckKnotIndex(TVgObject curve, uint32_t index) {
    const TVgNURBCurveData *d = iData(curve);
    // A curve has numPoints + order knots: 4 points of order 4 give 8, so indices 0 to 7 pass and
    // 8 is refused. Widening before the addition keeps a large sum from wrapping round in 32 bits.
    return (uint64_t)index < (uint64_t)d->numPoints + d->order || iOutOfRange("knotIndex");
}

}  // namespace

extern "C" {

// Both check arguments are the same function, so this kind has no looser rule for one of them.
ZmGeometryExports_Define(NURBCurve, TVgNURBCurveData, curve, curveData, ZiNURBCurveData_CheckNew,
                         ZiNURBCurveData_CheckNew);

TVgStatus VgNURBCurve_SetControlPoint(TVgObject curve, uint32_t pointIndex, const TVgRationalPoint4D *point4D) {
    // The weight test is written as w > 0 and then negated, so a NaN is refused along with zero
    // and negative weights.
    if (!ZmGeometryExport_CheckObject(NURBCurve, curve) || !ZmStub_CheckPointer(point4D, "point4D") ||
        !iCheckPointIndex(curve, pointIndex) || !(point4D->w > 0.0f || iOutOfRange("point4D")))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiNURBCurve_SetControlPoint(curve, pointIndex, point4D); });
}

TVgStatus VgNURBCurve_GetControlPoint(TVgObject curve, uint32_t pointIndex, TVgRationalPoint4D *point4D) {
    if (!ZmGeometryExport_CheckObject(NURBCurve, curve) || !ZmStub_CheckPointer(point4D, "point4D") ||
        !iCheckPointIndex(curve, pointIndex))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiNURBCurve_GetControlPoint(curve, pointIndex, point4D); });
}

TVgStatus VgNURBCurve_SetKnot(TVgObject curve, uint32_t knotIndex, float knotValue) {
    // The index is checked but the value is not compared with the neighbouring knots here.
    if (!ZmGeometryExport_CheckObject(NURBCurve, curve) || !iCheckKnotIndex(curve, knotIndex)) return kVgFailure;
    return ZiStub_Run([&] { return ZiNURBCurve_SetKnot(curve, knotIndex, knotValue); });
}

TVgStatus VgNURBCurve_GetKnot(TVgObject curve, uint32_t knotIndex, float *knotValue) {
    if (!ZmGeometryExport_CheckObject(NURBCurve, curve) || !ZmStub_CheckPointer(knotValue, "knotValue") ||
        !iCheckKnotIndex(curve, knotIndex))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiNURBCurve_GetKnot(curve, knotIndex, knotValue); });
}

}  // extern "C"
