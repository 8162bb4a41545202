/*
 * The ellipse: its class and record, the edits that drop its cached
 * polyline, and the polyline itself: the whole curve closed on its first
 * point, or the arc from uMin to uMax (running up through 1 when uMin is not
 * below uMax), with the points each computed directly.
 */
#include "Object/Shape/Geometry/ConicsNQuadrics/Ellipse.h"

#include "Math/Vector.h"
#include "IO/ObjectIO.h"
#include "Object/Shape/Geometry/ConicsNQuadrics/ConicObject.h"
#include "Object/Shape/Geometry/ConicsNQuadrics/ConicTessellation.h"
#include "Object/Shape/Geometry/Linear/PolyLine.h"
#include "Object/Shape/Style/Style.h"
#include "Object/View/ViewRenderer.h"
#include "System/Assertion.h"

#include <math.h>
#include <string.h>

TVgXObjectClass ZgEllipseClass;

namespace {

TVgXFunctionPointer iMethods(TVgXMethodType methodType) {
    return methodType == kVgXMethodTypeGeometryGetDecomposition ? (TVgXFunctionPointer)ZiEllipse_GetDecomposition
                                                                : NULL;
}

/* A duplicate shares the set, as a copy does. */
const TVgGeometryKind<TVgEllipseData> kKind = {
    .kindClass = {.objectClass = &ZgEllipseClass,
                  .type = kVgGeometryTypeEllipse,
                  .name = "Ellipse",
                  .methods = iMethods,
                  .fileMethods = ZiQuadricIO_MetaHandler,
                  .instanceSize = sizeof(TVgEllipsePrivate)},
    .check = ZiEllipseData_CheckNew,
    .copy = ZiEllipseData_Copy,
    .duplicate = ZiEllipseData_Copy,
    .empty = ZiEllipseData_Empty,
    .attributeSet = &TVgEllipseData::ellipseAttributeSet,
    .deleteDecomposition = ZiEllipse_DeleteDecomposition,
};

TVgObject TVgEllipseData::*const kSets[] = {&TVgEllipseData::ellipseAttributeSet};

TVgEllipseData *iData(TVgObject ellipse) { return ZiGeometryRecord_Get(kKind, ellipse); }

TVgPoint3D iPoint(const TVgEllipseData *d, double t) {
    const float a = (float)t * kVgConicTwoPi;
    return ZiConic_Along(&d->origin, &d->majorRadius, (float)cos((double)a), &d->minorRadius, (float)sin((double)a));
}

/* Past this many vertices an arc is refused rather than built. */
const uint32_t ZcEllipseMaxVertices = 1u << 20;

/* How many points the polyline takes under the view's subdivision, for a
 * whole curve of uCount points: an arc takes its share of them, but all of
 * them under a constant subdivision. False when there is no arc to draw. */
bool iPointCount(const TVgEllipseData *d, uint32_t uCount, TVgObject view, uint32_t *n, double *span) {
    TVgSubdivisionStyleData style;
    if (!ZmAssert(uCount >= 4) || ZiView_GetSubdivisionStyleState(view, &style) != kVgSuccess) return false;
    *n = uCount;
    *span = 1.0;
    if (d->uMin == 0.0f && d->uMax == 1.0f) return true;
    if (d->uMin == 1.0f && d->uMax == 0.0f) {
        *n = 2;
        *span = 0.0;
        return true;
    }
    *span = d->uMin < d->uMax ? (double)d->uMax - d->uMin : 1.0 - ((double)d->uMin - d->uMax);
    /* Limits that are not numbers have no arc to draw. */
    if (!isfinite(*span)) return false;
    if (style.method != kVgSubdivisionMethodConstant) {
        /* More than a turn backwards (uMin past uMax + 1) runs the arc
         * backwards, as many points a turn as forwards. */
        const double count = ceil(fabs(*span) * (uCount - 1)) + 1.0;
        if (count > (double)ZcEllipseMaxVertices) return false;
        *n = (uint32_t)count;
    }
    if (*n < 2) *n = 2;
    return true;
}

/* The polyline of n points along the span, kept as a new object (out not
 * NULL) or submitted to the view. */
TVgStatus iBuildPolyLine(const TVgEllipseData *d, uint32_t n, double span, TVgObject *out, TVgObject view) {
    const double step = span / (n - 1);
    TVgPolyLineData line = {n, (TVgVertex3D *)ZiGeometry_NewArray(n, sizeof(TVgVertex3D), kVgTrue), NULL, NULL};
    if (line.vertices == NULL) return kVgFailure;
    TVgStatus status = ZiGeometry_CopySharedReference(d->ellipseAttributeSet, &line.polyLineAttributeSet);
    if (status == kVgSuccess) {
        for (uint32_t k = 0; k + 1 < n; ++k) line.vertices[k].point = iPoint(d, k * step + d->uMin);
        /* a whole curve closes on its first point exactly */
        line.vertices[n - 1].point = span == 0.0 || span == 1.0 ? line.vertices[0].point : iPoint(d, d->uMax);
        if (out) {
            *out = ZiPolyLine_New(&line);
            status = *out ? kVgSuccess : kVgFailure;
        } else
            status = ZiPolyLine_Submit(&line, view);
    }
    ZiPolyLineData_Empty(&line);
    return status;
}

}  // namespace

ZmGeometryKind_DefineRecordFunctions(Ellipse, TVgEllipseData, kKind);

extern "C" {

void ZiEllipse_ForgetClass(void) { ZgEllipseClass = NULL; }

TVgBoolean ZiEllipse_IsEllipse(TVgObject object) { return ZiGeometryKind_IsWithoutPost(kKind.kindClass, object); }

/* Attribute sets, each NULL or a live attribute set. */
TVgBoolean ZiEllipseData_CheckSets(const TVgEllipseData *d) {
    return ZiGeometry_CheckRecordSet(d->ellipseAttributeSet, "ellipseData->ellipseAttributeSet");
}

/* What making and submitting refuse: whole limits, and the sets. */
TVgBoolean ZiEllipseData_CheckNew(const TVgEllipseData *d) {
    return (ZmConic_CheckLimit(d->uMin, 0.0f, "(ellipseData)->uMin") &&
            ZmConic_CheckLimit(d->uMax, 1.0f, "(ellipseData)->uMax") && ZiEllipseData_CheckSets(d))
               ? kVgTrue
               : kVgFalse;
}

TVgEllipsePrivate *ZiEllipse_GetPrivate(TVgObject ellipse) {
    return (TVgEllipsePrivate *)ZiGeometryRecord_Slot(kKind, ellipse);
}

TVgStatus ZiEllipse_EmptyData(TVgEllipseData *ellipseData) { return ZiEllipseData_Empty(ellipseData); }

TVgStatus ZiEllipseData_Copy(const TVgEllipseData *src, TVgEllipseData *dst) {
    if (!ZmAssert(src != NULL) || !ZmAssert(dst != NULL)) return kVgFailure;
    return ZiConic_MakeRecord(src, dst, kSets, ZiGeometry_CopySharedReference, ZiEllipseData_Empty);
}

TVgStatus ZiEllipseData_Empty(TVgEllipseData *ellipseData) { return ZiConic_EmptyRecord(ellipseData, kSets); }

/* Fields ----------------------------------------------------------------------------------- */

ZmConic_DefineFrameFields(Ellipse, kKind);
TVgStatus ZiEllipse_SetLimits(TVgObject ellipse, float uMin, float uMax) {
    TVgEllipseData *d = iData(ellipse);
    d->uMin = uMin;
    d->uMax = uMax;
    return ZiGeometryKind_Edited(kKind, ellipse);
}
TVgStatus ZiEllipse_GetLimits(TVgObject ellipse, float *uMin, float *uMax) {
    const TVgEllipseData *d = iData(ellipse);
    *uMin = d->uMin;
    *uMax = d->uMax;
    return kVgSuccess;
}

/* Decomposition ---------------------------------------------------------------------------- */

TVgStatus ZiEllipse_GetDecomposition(TVgObject ellipse, const void *ellipseData, TVgObject view) {
    const TVgEllipseData *d = (const TVgEllipseData *)ellipseData;
    if (!ZmAssert(d != NULL)) return kVgFailure;
    /* the normal of the curve's plane stands for the axis */
    TVgVector3D normal;
    ZiVector3D_Cross(&d->majorRadius, &d->minorRadius, &normal);
    uint32_t u = 0, v = 0;
    if (ZiGeneralConic_GetSubdivisionValues(view, kVgGeometryTypeEllipse, d, &d->origin, &normal, &d->majorRadius,
                                            &d->minorRadius, 0.0f, &u, &v) != kVgSuccess)
        return kVgFailure;
    uint32_t n = 0;
    double span = 0.0;
    if (!iPointCount(d, u, view, &n, &span)) return kVgFailure;
    if (ellipse == NULL) return iBuildPolyLine(d, n, span, NULL, view);
    /* the polyline is kept by its number of points, which an arc takes
     * from the subdivision's method as well as from its count */
    TVgEllipsePrivate *p = ZiEllipse_GetPrivate(ellipse);
    if (p->polyLine == NULL || p->numPoints != n) {
        ZiEllipse_DeleteDecomposition(ellipse);
        if (iBuildPolyLine(d, n, span, &p->polyLine, view) != kVgSuccess) return kVgFailure;
        p->numPoints = n;
    }
    return ZiView_SubmitGeometry(view, ZgPolyLineClass, p->polyLine, ZiObject_PeekData(p->polyLine));
}

TVgStatus ZiEllipse_DeleteDecomposition(TVgObject ellipse) {
    TVgEllipsePrivate *p = ZiEllipse_GetPrivate(ellipse);
    if (p->polyLine) ZiObject_Dispose(p->polyLine);
    p->polyLine = NULL;
    p->numPoints = 0;
    return kVgSuccess;
}

}  // extern "C"
