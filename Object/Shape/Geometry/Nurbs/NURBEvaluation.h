/*
 * The numerical kernel of the NURB geometries, one knot span at a time: de
 * Boor points of rational B-splines in space and in the parameter plane,
 * the partial derivatives and unit normals of a rational patch span, the
 * conversion of a span to its Bezier control polygon by knot insertion, and
 * the span search of the curve tessellation. A span window is the order
 * control points P[0 .. k-1] and the 2k - 2 knots K[0 .. 2k-3] around it, the
 * span being [K[k-2], K[k-1]]. Everything is single precision, allocates
 * nothing and posts nothing.
 */
#ifndef ZI_NURB_EVALUATION_H
#define ZI_NURB_EVALUATION_H

#include "VgTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The largest orders the fixed working storage serves: curves in space, and
 * patches and trim curves. */
enum { ZcNURBCurveMaxOrder = 16, ZcNURBPatchMaxOrder = 11 };

/* A patch span: the leading fields of the patch record with its arrays
 * replaced by the span's windows; numColumns is the row stride in points. */
typedef struct TVgNURBPatchSpan {
    int32_t uOrder;
    int32_t vOrder;
    uint32_t numColumns;
    uint32_t numRows;
    const float *uKnots;
    const float *vKnots;
    const TVgRationalPoint4D *controlPoints;
} TVgNURBPatchSpan;

typedef struct TVgNURBSample {
    TVgPoint3D point;
    TVgVector3D normal; /* unit length unless it was shorter than FLT_EPSILON */
} TVgNURBSample;

/* C(t) of the window, and the last level's pair R0, R1 (for order 2 the two
 * points themselves). Any out pointer but c may be NULL. */
void ZiBSpline_Evaluate4D(const TVgRationalPoint4D *P, int32_t k, const float *K, float t, TVgRationalPoint4D *c,
                          TVgRationalPoint4D *r0, TVgRationalPoint4D *r1);
/* The same with E0 (R0 taken at the span start) and E1 (R1 at its end), for
 * the second derivatives. */
void ZiBSpline_Evaluate4DSecond(const TVgRationalPoint4D *P, int32_t k, const float *K, float t, TVgRationalPoint4D *c,
                                TVgRationalPoint4D *r0, TVgRationalPoint4D *r1, TVgRationalPoint4D *e0,
                                TVgRationalPoint4D *e1);
/* C(t) of a curve window of order up to 16; a zero divisor counts as no
 * step. */
void ZiNURBCurve_EvaluatePoint(const TVgRationalPoint4D *P, int32_t k, const float *K, float t, TVgRationalPoint4D *c);
void ZiBSpline_Evaluate3D(const TVgRationalPoint3D *P, int32_t k, const float *K, float t, TVgRationalPoint3D *c);

/* The window's points, stride points apart, replaced by the Bezier control
 * polygon of the span (still homogeneous). */
void ZiBSpline_SpanToBezier4D(TVgRationalPoint4D *P, const float *K, int32_t k, int32_t stride);
void ZiNURBCurve_SpanToBezier(int32_t k, const TVgRationalPoint4D *P, const float *K, TVgRationalPoint4D *bezier);
void ZiBSpline_SpanToBezier3D(int32_t k, const float *K, const TVgRationalPoint3D *P, TVgRationalPoint3D *bezier);
/* The span's uOrder x vOrder window, row by row, as its Bezier net. */
void ZiNURBPatch_SpanToBezier(const TVgNURBPatchSpan *span, TVgRationalPoint4D *bezier);

/* The exact first and second partial derivatives of the rational patch at
 * (u, v) inside the span. */
void ZiNURBPatch_EvaluateDerivatives(const TVgRationalPoint4D *P, uint32_t stride, int32_t uOrder, int32_t vOrder,
                                     const float *uK, const float *vK, float u, float v, TVgVector3D *suu,
                                     TVgVector3D *svv, TVgVector3D *suv, TVgVector3D *su, TVgVector3D *sv);
/* count samples of point and unit normal at (u, vStart + i vStep), the v
 * values accumulated in single precision. */
void ZiNURBPatch_EvaluateRun(const TVgNURBPatchSpan *span, float u, float vStart, float vStep, uint32_t count,
                             TVgNURBSample *samples);

/* The first i with knots[i] <= t < knots[i + 1], or -1. */
int32_t ZiNURBCurve_FindSpan(const float *knots, uint32_t numKnots, float t);

#ifdef __cplusplus
}
#endif

#endif
