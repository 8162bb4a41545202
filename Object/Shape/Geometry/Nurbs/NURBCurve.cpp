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
#include "Object/Shape/Geometry/GeometryRecord.h"
#include "Object/Shape/Geometry/GeometryUtilities.h"
#include "Object/Shape/Geometry/Linear/PolyLine.h"
#include "Object/Shape/Geometry/Nurbs/NURBView.h"
#include "Object/View/ViewRenderer.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <string.h>

TVgXObjectClass ZgNURBCurveClass;

namespace {

const char *const kValidate = "ZiNURBCurve_ValidateData";

void iClear(TVgNURBCurveData *record) { memset(record, 0, sizeof *record); }

const TVgRecordKind<TVgNURBCurveData> kKind = {&ZgNURBCurveClass,     sizeof(TVgNURBCurvePrivate),
                                               ZiNURBCurveData_Copy,  ZiNURBCurveData_Duplicate,
                                               ZiNURBCurveData_Empty, iClear};
using Methods = TVgRecordMethods<TVgNURBCurveData, kKind>;

TVgNURBCurvePrivate *iPrivate(TVgObject curve) {
    return (TVgNURBCurvePrivate *)((char *)curve + ZgNURBCurveClass->instanceOffset);
}
TVgNURBCurveData *iData(TVgObject curve) { return iPrivate(curve)->curveData; }

/* An edit: the cached polyline no longer stands for the curve. */
TVgStatus iEdited(TVgObject curve) {
    ZiNURBCurve_DeleteDecomposition(curve);
    ZiShared_Edited(curve);
    return kVgSuccess;
}

TVgObject iWithFreshCache(TVgObject curve) {
    if (curve) ZiNURBCurve_ResetCache(iPrivate(curve));
    return curve;
}

/* Copy and duplicate differ only in how the attribute set is made. */
TVgStatus iRecord_Make(const TVgNURBCurveData *src, TVgNURBCurveData *dst, const TVgGeometryRecordMaker &make) {
    iClear(dst);
    dst->order = src->order;
    dst->numPoints = src->numPoints;
    const uint32_t numKnots = src->numPoints + src->order;
    dst->controlPoints =
        (TVgRationalPoint4D *)ZiGeometry_NewArray(src->numPoints, sizeof(TVgRationalPoint4D), kVgFalse);
    dst->knots = dst->controlPoints ? (float *)ZiGeometry_NewArray(numKnots, sizeof(float), kVgFalse) : NULL;
    if (dst->knots == NULL || make.attributeSet(src->curveAttributeSet, &dst->curveAttributeSet) != kVgSuccess) {
        ZiNURBCurveData_Empty(dst);
        return kVgFailure;
    }
    if (src->numPoints) memcpy(dst->controlPoints, src->controlPoints, src->numPoints * sizeof(TVgRationalPoint4D));
    memcpy(dst->knots, src->knots, numKnots * sizeof(float));
    return kVgSuccess;
}

/* Methods of the class ---------------------------------------------------------------- */

void iDelete(TVgObject curve, void *) {
    ZiGeometryRecord_Delete(kKind, curve);
    ZiNURBCurve_DeleteDecomposition(curve);
}

TVgObject iDuplicate(TVgObject curve) { return iWithFreshCache(Methods::Duplicate(curve)); }

TVgStatus iAddBoundingPoints(TVgObject, const void *data, TVgObject view) {
    const TVgNURBCurveData *d = (const TVgNURBCurveData *)data;
    return ZiNURB_AddControlPointBounds(d->controlPoints, d->numPoints, view);
}

TVgStatus iGetAttributeSet(TVgObject curve, TVgObject *attributeSet) {
    return ZiGeometry_CopySharedReference(iData(curve)->curveAttributeSet, attributeSet);
}

TVgStatus iSetAttributeSet(TVgObject curve, TVgObject attributeSet) {
    if (ZiGeometry_ReplaceAttributeSet(&iData(curve)->curveAttributeSet, attributeSet) != kVgSuccess) return kVgFailure;
    return iEdited(curve);
}

}  // namespace

extern "C" {

/* The class ----------------------------------------------------------------------------- */

TVgXFunctionPointer ZiNURBCurve_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectDelete: return (TVgXFunctionPointer)iDelete;
        case kVgXMethodTypeObjectCopy: return (TVgXFunctionPointer)iDuplicate;
        case kVgXMethodTypeObjectPeek: return (TVgXFunctionPointer)Methods::Peek;
        case kVgXMethodTypeObjectIsDrawable: return VgXMethod_FromValue(1);
        case kVgXMethodTypeGeometryGetDecomposition: return (TVgXFunctionPointer)ZiNURBCurve_GetDecomposition;
        case kVgXMethodTypeGeometryDeleteDecomposition: return (TVgXFunctionPointer)ZiNURBCurve_DeleteDecomposition;
        case kVgXMethodTypeGeometryBoundingBox:
        case kVgXMethodTypeGeometryBoundingSphere: return (TVgXFunctionPointer)iAddBoundingPoints;
        case kVgXMethodTypeGeometryGetAttributeSet: return (TVgXFunctionPointer)iGetAttributeSet;
        case kVgXMethodTypeGeometrySetAttributeSet: return (TVgXFunctionPointer)iSetAttributeSet;
        default: return ZiNURBIO_MetaHandler(kVgGeometryTypeNURBCurve, methodType);
    }
}

TVgStatus ZiNURBCurve_RegisterClass(void) {
    TVgObjectClassData data;
    ZiObjectClassData_InitSimple(&data, kVgGeometryTypeNURBCurve, "NURBCurve", ZiNURBCurve_MetaHandler);
    ZgNURBCurveClass = ZiObjectHierarchy_RegisterClassFromData(kVgShapeTypeGeometry, &data);
    return ZgNURBCurveClass ? kVgSuccess : kVgFailure;
}

TVgBoolean ZiNURBCurve_IsNURBCurve(TVgObject object) {
    return ZiGeometry_GetType(object) == kVgGeometryTypeNURBCurve ? kVgTrue : kVgFalse;
}

TVgBoolean ZiNURBCurve_ValidateData(const TVgNURBCurveData *d) {
    const char *rule = NULL;
    const uint32_t k = d->order, n = d->numPoints;
    if (k < 2) rule = "%s: NURB Curves must be of order 2 or greater.";
    for (uint32_t i = 0; rule == NULL && i < n; ++i)
        if (!(d->controlPoints[i].w > 0.0f)) rule = "%s: Control point weights must be positive.";
    for (uint32_t i = 1; rule == NULL && i < n + k; ++i)
        if (!(d->knots[i - 1] <= d->knots[i])) rule = "%s: Knot vector must be non-decreasing.";
    for (uint32_t i = 1; rule == NULL && i < n; ++i)
        if (d->knots[k + i - 1] == d->knots[i]) rule = "%s: Knot vector has excessively multiple knots.";
    if (rule == NULL) return kVgTrue;
    ZmError_Post(kVgErrorParameterOutOfRange, ZiError_FormatString(rule, kValidate));
    return kVgFalse;
}

/* Objects and records ---------------------------------------------------------------------- */

TVgObject ZiNURBCurve_New(const TVgNURBCurveData *curveData) {
    return iWithFreshCache(ZiGeometryRecord_NewObject(kKind, (TVgNURBCurveData *)curveData, kVgTrue));
}

TVgObject ZiNURBCurve_NewNoCopy(TVgNURBCurveData *curveData) {
    return iWithFreshCache(ZiGeometryRecord_NewObject(kKind, curveData, kVgFalse));
}

TVgStatus ZiNURBCurve_Submit(const TVgNURBCurveData *curveData, TVgObject view) {
    return ZiView_SubmitGeometry(view, ZgNURBCurveClass, NULL, curveData);
}

TVgStatus ZiNURBCurve_GetData(TVgObject curve, TVgNURBCurveData *curveData) {
    return ZiNURBCurveData_Copy(iData(curve), curveData);
}

TVgStatus ZiNURBCurve_SetData(TVgObject curve, const TVgNURBCurveData *curveData) {
    if (ZiGeometryRecord_Set(kKind, curve, curveData) != kVgSuccess) return kVgFailure;
    ZiNURBCurve_DeleteDecomposition(curve);
    return kVgSuccess;
}

TVgStatus ZiNURBCurve_EmptyData(TVgNURBCurveData *curveData) { return ZiNURBCurveData_Empty(curveData); }

TVgStatus ZiNURBCurve_SetControlPoint(TVgObject curve, uint32_t pointIndex, const TVgRationalPoint4D *point4D) {
    iData(curve)->controlPoints[pointIndex] = *point4D;
    return iEdited(curve);
}

TVgStatus ZiNURBCurve_GetControlPoint(TVgObject curve, uint32_t pointIndex, TVgRationalPoint4D *point4D) {
    *point4D = iData(curve)->controlPoints[pointIndex];
    return kVgSuccess;
}

TVgStatus ZiNURBCurve_SetKnot(TVgObject curve, uint32_t knotIndex, float knotValue) {
    iData(curve)->knots[knotIndex] = knotValue;
    return iEdited(curve);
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
    curve->polyLine = NULL;
    curve->styleData = TVgSubdivisionStyleData{kVgSubdivisionMethodScreenSpace, 20.0f, 20.0f};
    ZiMatrix4x4_SetIdentity(&curve->matrix);
}

TVgStatus ZiNURBCurve_GetDecomposition(TVgObject curve, const void *curveData, TVgObject view) {
    const TVgNURBCurveData *d = (const TVgNURBCurveData *)curveData;
    if (!ZiNURBCurve_ValidateData(d)) return kVgFailure;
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
