/*
 * The NURB curve: its class, its record (copied with a new reference to
 * the attribute set, duplicated with a new set), the data check, the
 * control point and knot fields, bounds from the control polygon, and the
 * decomposition that a curve object caches as a polyline.
 */
#include "Object/Shape/Geometry/Nurbs/NURBCurve.h"

#include "VgErrors.h"

#include "Math/Matrix.h"
#include "IO/ObjectIO.h"
#include "Object/SharedObject.h"
#include "Object/Shape/Geometry/Geometry.h"
#include "Object/Shape/Geometry/GeometryKind.h"
#include "Object/Shape/Geometry/GeometryRecordCheck.h"
#include "Object/Shape/Geometry/GeometryUtilities.h"
#include "Object/Shape/Geometry/Linear/PolyLine.h"
#include "Object/Shape/Geometry/Nurbs/NURBEvaluation.h"
#include "Object/Shape/Geometry/Nurbs/NURBRules.h"
#include "Object/Shape/Geometry/Nurbs/NURBView.h"
#include "Object/View/ViewRenderer.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <string.h>

// Connects NURB curve records to the shared geometry code and turns them into polylines for
// drawing. The kKind table hands that generic code the check, copy, duplicate, empty and cache
// functions of this class, so the record functions built on the table reach them through it.
// Setters change the owned record in place and report the edit, and the whole record is checked
// again before it is tessellated. A curve object keeps the resulting polyline in its private data
// beside the style and matrix it was made for, while a bare record is tessellated and submitted at
// once.
TVgXObjectClass ZgNURBCurveClass;

namespace {

const char *const kValidate = "ZiNURBCurve_ValidateData";

// The control points suffice for both the box and the sphere: with positive weights the curve lies
// inside their convex hull, so bounds of the points also hold the curve, though not always
// tightly.
TVgStatus iAddBoundingPoints(TVgObject, const void *data, TVgObject view) {
    const TVgNURBCurveData *d = (const TVgNURBCurveData *)data;
    return ZiNURB_AddControlPointBounds(d->controlPoints, d->numPoints, view);
}

TVgXFunctionPointer iMethods(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeGeometryGetDecomposition: return (TVgXFunctionPointer)ZiNURBCurve_GetDecomposition;
        case kVgXMethodTypeGeometryBoundingBox:
        case kVgXMethodTypeGeometryBoundingSphere: return (TVgXFunctionPointer)iAddBoundingPoints;
        default: return NULL;
    }
}

/* A new curve starts with an empty cache. */
void iMade(TVgObject curve);

const TVgGeometryKind<TVgNURBCurveData> kKind = {
    .kindClass = {.objectClass = &ZgNURBCurveClass,
                  .type = kVgGeometryTypeNURBCurve,
                  .name = "NURBCurve",
                  .methods = iMethods,
                  .fileMethods = ZiNURBIO_MetaHandler,
                  .instanceSize = sizeof(TVgNURBCurvePrivate)},
    .check = ZiNURBCurveData_CheckNew,
    .copy = ZiNURBCurveData_Copy,
    .duplicate = ZiNURBCurveData_Duplicate,
    .empty = ZiNURBCurveData_Empty,
    .attributeSet = &TVgNURBCurveData::curveAttributeSet,
    .deleteDecomposition = ZiNURBCurve_DeleteDecomposition,
    .made = iMade,
};

TVgNURBCurvePrivate *iPrivate(TVgObject curve) { return (TVgNURBCurvePrivate *)ZiGeometryRecord_Slot(kKind, curve); }
TVgNURBCurveData *iData(TVgObject curve) { return iPrivate(curve)->curveData; }

// Declared ahead of kKind and defined after it because each needs the other: the table points at
// this function, which finds the private data through the table.
void iMade(TVgObject curve) { ZiNURBCurve_ResetCache(iPrivate(curve)); }

/* Copy and duplicate differ only in how the attribute set is made. */
TVgStatus iRecord_Make(const TVgNURBCurveData *src, TVgNURBCurveData *dst, const TVgGeometryRecordMaker &make) {
    // Clearing the record first lets the failure path below hand it to ZiNURBCurveData_Empty at
    // any stage, since what was not yet made is still NULL.
    memset(dst, 0, sizeof *dst);
    dst->order = src->order;
    dst->numPoints = src->numPoints;
    /* A count past 32 bits is past any block the memory layer holds. */
    const uint64_t knots = (uint64_t)src->numPoints + src->order;
    // Saturating keeps the sum from wrapping into a small, allocatable size. With 4294967295
    // points and order 4 a 32-bit sum would be 3, and the copy would then work with three knots.
    const uint32_t numKnots = knots <= UINT32_MAX ? (uint32_t)knots : UINT32_MAX;
    dst->controlPoints =
        (TVgRationalPoint4D *)ZiGeometry_NewArray(src->numPoints, sizeof(TVgRationalPoint4D), kVgFalse);
    // The knots are tried only once the points exist, so the single NULL test on knots below
    // covers a failure of either array.
    dst->knots = dst->controlPoints ? (float *)ZiGeometry_NewArray(numKnots, sizeof(float), kVgFalse) : NULL;
    if (dst->knots == NULL || make.attributeSet(src->curveAttributeSet, &dst->curveAttributeSet) != kVgSuccess) {
        ZiNURBCurveData_Empty(dst);
        return kVgFailure;
    }
    // A record without points may carry a NULL array, which memcpy must not be given even for a
    // length of zero.
    if (src->numPoints)
        memcpy(dst->controlPoints, src->controlPoints, (size_t)src->numPoints * sizeof(TVgRationalPoint4D));
    memcpy(dst->knots, src->knots, (size_t)numKnots * sizeof(float));
    return kVgSuccess;
}

}  // namespace

ZmGeometryKind_DefineRecordFunctions(NURBCurve, TVgNURBCurveData, kKind);

extern "C" {

TVgBoolean ZiNURBCurve_IsNURBCurve(TVgObject object) { return ZiGeometryKind_Is(kKind.kindClass, object); }

/* The arrays the counts need, the data rules, then the record's set. */
TVgBoolean ZiNURBCurveData_CheckNew(const TVgNURBCurveData *d) {
    // The order matters: both array pointers are checked before ZiNURBCurve_ValidateData reads
    // through them. A NULL point array passes only with a count of zero, which the data rules then
    // refuse before touching the array.
    return (d->numPoints == 0 || ZmGeometry_CheckRecordArray(d->controlPoints, "curveData->controlPoints")) &&
                   ZmGeometry_CheckRecordArray(d->knots, "curveData->knots") && ZiNURBCurve_ValidateData(d) &&
                   ZiGeometry_CheckRecordSet(d->curveAttributeSet, "curveData->curveAttributeSet")
               ? kVgTrue
               : kVgFalse;
}

TVgBoolean ZiNURBCurve_ValidateData(const TVgNURBCurveData *d) {
    const char *rule = NULL;
    const uint32_t k = d->order, n = d->numPoints;
    const uint64_t numKnots = (uint64_t)n + k;
    // The chain stops at the first broken count, and every later step runs only while rule is
    // still NULL. Order 4 with 3 points is refused here; order 4 with 4 points goes on with 4 + 4
    // = 8 knots.
    if (k < 2) rule = "%s: NURB Curves must be of order 2 or greater.";
    /* The counts are checked in 64 bits before anything of the arrays is
     * read. */
    else if (k > ZcNURBCurveMaxOrder)
        rule = "%s: NURB Curves must be of order 16 or less.";
    else if (!ZiNURB_Fits(n, sizeof(TVgRationalPoint4D)) || !ZiNURB_Fits(numKnots, 4))
        rule = "%s: NURB Curve has too many control points.";
    else if (n < k)
        rule = "%s: NURB Curve has fewer control points than its order.";
    // The negated comparison also refuses a NaN weight, which a plain test for w <= 0 would let
    // through.
    for (uint32_t i = 0; rule == NULL && i < n; ++i)
        if (!(d->controlPoints[i].w > 0.0f)) rule = "%s: Control point weights must be positive.";
    // Each knot rule answers a message or NULL. The multiplicity and range rules come after the
    // test for decreasing knots, so they see only a sequence that has passed it.
    if (rule == NULL) rule = ZiNURB_DecreasingKnotRule(d->knots, numKnots);
    if (rule == NULL) rule = ZiNURB_MultipleKnotRule(d->knots, k, n);
    if (rule == NULL) rule = ZiNURB_KnotRangeRule(d->knots, k, n);
    if (rule == NULL) return kVgTrue;
    ZmError_Post(kVgErrorParameterOutOfRange, ZiError_FormatString(rule, kValidate));
    return kVgFalse;
}

/* Objects and records ---------------------------------------------------------------------- */

TVgObject ZiNURBCurve_NewNoCopy(TVgNURBCurveData *curveData) { return ZiNURBCurve_NewFromData(curveData, kVgFalse); }

TVgStatus ZiNURBCurve_EmptyData(TVgNURBCurveData *curveData) { return ZiNURBCurveData_Empty(curveData); }

// The new value is not checked here; a weight of zero is accepted and refused later, when
// ZiNURBCurve_GetDecomposition validates the record. The edit must be reported, or a polyline made
// from the old point would still be drawn.
TVgStatus ZiNURBCurve_SetControlPoint(TVgObject curve, uint32_t pointIndex, const TVgRationalPoint4D *point4D) {
    iData(curve)->controlPoints[pointIndex] = *point4D;
    return ZiGeometryKind_Edited(kKind, curve);
}

TVgStatus ZiNURBCurve_GetControlPoint(TVgObject curve, uint32_t pointIndex, TVgRationalPoint4D *point4D) {
    *point4D = iData(curve)->controlPoints[pointIndex];
    return kVgSuccess;
}

// Knots are changed one at a time, so the sequence may be out of order between two calls. Only the
// check made at drawing time judges it as a whole.
TVgStatus ZiNURBCurve_SetKnot(TVgObject curve, uint32_t knotIndex, float knotValue) {
    iData(curve)->knots[knotIndex] = knotValue;
    return ZiGeometryKind_Edited(kKind, curve);
}

TVgStatus ZiNURBCurve_GetKnot(TVgObject curve, uint32_t knotIndex, float *knotValue) {
    *knotValue = iData(curve)->knots[knotIndex];
    return kVgSuccess;
}

TVgStatus ZiNURBCurveData_Copy(const TVgNURBCurveData *src, TVgNURBCurveData *dst) {
    return iRecord_Make(src, dst, ZcGeometryRecordCopy);
}

TVgStatus ZiNURBCurveData_Duplicate(const TVgNURBCurveData *src, TVgNURBCurveData *dst) {
    return iRecord_Make(src, dst, ZcGeometryRecordDuplicate);
}

// Also used on a half-built record, as iRecord_Make does on failure. Clearing each pointer means a
// second call finds nothing left to release.
TVgStatus ZiNURBCurveData_Empty(TVgNURBCurveData *curveData) {
    ZiMemory_Free(curveData->controlPoints);
    ZiMemory_Free(curveData->knots);
    curveData->controlPoints = NULL;
    curveData->knots = NULL;
    if (curveData->curveAttributeSet) ZiObject_Dispose(curveData->curveAttributeSet);
    curveData->curveAttributeSet = NULL;
    return kVgSuccess;
}

/* Decomposition ------------------------------------------------------------------------------ */

void ZiNURBCurve_ResetCache(TVgNURBCurvePrivate *curve) {
    // Only forgets the polyline; a caller that still holds a reference in this field must dispose
    // it first, as ZiNURBCurve_DeleteDecomposition does. The style and matrix set here are not
    // compared with anything while polyLine is NULL.
    curve->polyLine = NULL;
    curve->styleData = TVgSubdivisionStyleData{kVgSubdivisionMethodScreenSpace, 20.0f, 20.0f};
    ZiMatrix4x4_SetIdentity(&curve->matrix);
}

TVgStatus ZiNURBCurve_GetDecomposition(TVgObject curve, const void *curveData, TVgObject view) {
    const TVgNURBCurveData *d = (const TVgNURBCurveData *)curveData;
    // Checked on every draw, not just at creation, because the point and knot setters store their
    // values unchecked.
    if (!ZiNURBCurve_ValidateData(d)) return kVgFailure;
    // Without an object there is no cache, so the tessellator submits the polyline itself. In
    // object mode it only fills the slot, and the submit is left to this function.
    if (curve == NULL) return ZiNURBCurve_Tesselate(NULL, d, kVgFalse, NULL, view);
    TVgNURBCurvePrivate *p = iPrivate(curve);
    if (ZiNURBCurve_Tesselate(p, d, kVgTrue, &p->polyLine, view) != kVgSuccess) return kVgFailure;
    /* A curve with no span has nothing to draw. */
    return p->polyLine ? ZiGeometry_Submit(p->polyLine, view) : (TVgStatus)kVgSuccess;
}

TVgStatus ZiNURBCurve_DeleteDecomposition(TVgObject curve) {
    TVgNURBCurvePrivate *p = iPrivate(curve);
    if (p->polyLine) ZiObject_Dispose(p->polyLine);
    ZiNURBCurve_ResetCache(p);
    return kVgSuccess;
}

}  // extern "C"
