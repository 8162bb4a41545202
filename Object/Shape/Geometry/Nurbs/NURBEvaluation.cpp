/*
 * The NURB evaluation kernel: de Boor's recurrence on homogeneous points,
 * the points before the last level that give first and second derivatives,
 * the partial derivatives and normals of a patch span, knot insertion to
 * Bezier form, and the knot span search.
 */
#include "Object/Shape/Geometry/Nurbs/NURBEvaluation.h"

#include "Math/Vector.h"

#include <math.h>

namespace {

// Evaluates rational B-splines one knot span at a time and converts spans to Bezier form. Except
// in the span search, the code works on a window: the k control points that act on the span and
// the 2k - 2 knots around it, with the span running from K[k - 2] to K[k - 1]. Points stay
// homogeneous through the recurrence and are divided by their weight only at the end, by the patch
// functions here or by the caller. A patch is first reduced in u, one row at a time, and the
// reduced points are then evaluated as curves in v.
typedef TVgRationalPoint4D P4;
typedef TVgRationalPoint3D P3;

/* The homogeneous combination (1 - a) p0 + a p1. The weight is formed
 * first; the other coordinates either directly or through the weights'
 * shares, which keeps them in proportion where the weight is small. */
P4 iCombine(const P4 &p0, const P4 &p1, float a, bool direct) {
    const float b = 1.0f - a;
    const float w = a * p1.w + b * p0.w;
    if (direct) return P4{b * p0.x + a * p1.x, b * p0.y + a * p1.y, b * p0.z + a * p1.z, w};
    // Gives the same point as the direct form, but the weight must not be zero. With a = 0.25 and
    // weights 1 and 3, w is 1.5 and the shares are 0.5 and about 0.167; multiplied back by w they
    // become 0.75 and 0.25 again.
    const float b0 = b / w, b1 = a / w;
    return P4{(b0 * p0.x + b1 * p1.x) * w, (b0 * p0.y + b1 * p1.y) * w, (b0 * p0.z + b1 * p1.z) * w, w};
}
P4 iCombine(const P4 &p0, const P4 &p1, float a) { return iCombine(p0, p1, a, false); }
/* Evaluate4D's own rule: direct while the weight is not small. */
P4 iCombineFast(const P4 &p0, const P4 &p1, float a) {
    const float w = a * p1.w + (1.0f - a) * p0.w;
    return iCombine(p0, p1, a, w > 0.5f);
}
P3 iCombine(const P3 &p0, const P3 &p1, float a) {
    const float b = 1.0f - a;
    const float w = a * p1.w + b * p0.w;
    const float b0 = b / w, b1 = a / w;
    return P3{(b0 * p0.x + b1 * p1.x) * w, (b0 * p0.y + b1 * p1.y) * w, w};
}

/* Levels 0 .. last of de Boor's recurrence on Q in place. */
template <typename P, typename Combine>
void iDeBoorLevels(P *Q, int32_t k, const float *K, float t, int32_t last, Combine combine, bool zeroSafe) {
    // Working in place is sound because j rises: Q[j + 1] still holds the previous level when Q[j]
    // is overwritten. The argument last sets how many points remain: k - 2 leaves the result in
    // Q[0], k - 3 leaves two points and k - 4 leaves three. A negative last runs no level at all.
    for (int32_t r = 0; r <= last; ++r)
        for (int32_t j = 0; j <= k - 2 - r; ++j) {
            // Since r + j is at most k - 2, this difference covers the whole span when the knots
            // do not decrease. It can therefore be zero only for an empty span, where zeroSafe
            // keeps Q[j] instead of dividing. For k = 4 the last level divides by K[3] - K[2], the
            // span itself.
            const float divisor = K[k - 1 + j] - K[r + j];
            const float a = zeroSafe && divisor == 0.0f ? 0.0f : (t - K[r + j]) / divisor;
            Q[j] = combine(Q[j], Q[j + 1], a);
        }
}

P4 iSub(const P4 &a, const P4 &b) { return P4{a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
P4 iScale(const P4 &a, float s) { return P4{a.x * s, a.y * s, a.z * s, a.w * s}; }
TVgVector3D iXYZ(const P4 &a) { return TVgVector3D{a.x, a.y, a.z}; }
TVgVector3D iSub3(const TVgVector3D &a, const TVgVector3D &b) { return TVgVector3D{a.x - b.x, a.y - b.y, a.z - b.z}; }
TVgVector3D iScale3(const TVgVector3D &a, float s) { return TVgVector3D{a.x * s, a.y * s, a.z * s}; }
TVgVector3D iCross(const TVgVector3D &a, const TVgVector3D &b) {
    TVgVector3D c;
    ZiVector3D_Cross(&a, &b, &c);
    return c;
}
// The tolerance is absolute and applies to each component, so it depends on the scale of the
// control points.
bool iTiny(const TVgVector3D &v) { return fabsf(v.x) < 0.00001f && fabsf(v.y) < 0.00001f && fabsf(v.z) < 0.00001f; }

/* Knot insertion at both ends of the span until each end knot stands k - 1
 * times, on the points stride apart. An end knot that already stands s
 * times needs k - 1 - s insertions, each reading the knots the one before
 * it left in the window. */
template <typename P>
void iSpanToBezier(P *points, const float *K, int32_t k, int32_t stride) {
    // Works on a copy because the knots are rewritten between the two passes, while the caller's
    // array is const.
    float L[2 * ZcNURBCurveMaxOrder] = {};
    for (int32_t i = 0; i < 2 * k - 2; ++i) L[i] = K[i];
    auto at = [&](int32_t i) -> P & { return points[i * stride]; };
    const float a = L[k - 2], b = L[k - 1];
    int32_t s = 0;
    // Counts the start knot itself, so s is at least 1. For k = 4 and knots 0 1 2 3 4 5 the span
    // is 2..3, s is 1 and two insertions follow: the first uses alphas 2/3 and 1/3, the second
    // 1/2. The first point ends as (P0 + 4 P1 + P2) / 6. When s is already k - 1 the loop does not
    // run.
    for (int32_t i = 0; i <= k - 1; ++i) s += L[i] == a;
    /* Each insertion shifts the window's lower knots by one: the q-th (from
     * 0) reads L[q + j]. */
    for (int32_t r = s; r <= k - 2; ++r)
        for (int32_t j = 0; j <= k - 2 - r; ++j) {
            const float lo = L[r - s + j];
            const float alpha = (a - lo) / (L[k + j - 1] - lo);
            at(j) = iCombine(at(j), at(j + 1), alpha);
        }
    // The left pass has raised the start knot to full multiplicity; the right pass divides by
    // differences from these lower knots and must see them at their new value.
    for (int32_t i = 0; i <= k - 3; ++i) L[i] = a;
    int32_t e = 0;
    for (int32_t i = k - 1; i <= 2 * k - 3; ++i) e += L[i] == b;
    // The mirror image of the first pass, working from the last point down so that at(i - 1) is
    // still the one from the step before. In the example above, the first alpha here is (3 - 5) /
    // (2 - 5) = 2/3.
    for (int32_t r = e; r <= k - 2; ++r)
        for (int32_t j = 0; j <= k - 2 - r; ++j) {
            const int32_t i = k - 1 - j;
            const float hi = L[2 * k - 3 - (r - e) - j];
            const float alpha = (b - hi) / (L[k - 2 - j] - hi);
            at(i) = iCombine(at(i), at(i - 1), alpha);
        }
}

}  // namespace

extern "C" {

// r0 and r1 receive the two points that the last level combines, and (k - 1)(r1 - r0) divided by
// the span length is the homogeneous first derivative. Either may be NULL. The span must not be
// empty, since nothing here guards the divisions.
void ZiBSpline_Evaluate4D(const TVgRationalPoint4D *P, int32_t k, const float *K, float t, TVgRationalPoint4D *c,
                          TVgRationalPoint4D *r0, TVgRationalPoint4D *r1) {
    P4 Q[ZcNURBCurveMaxOrder];
    for (int32_t i = 0; i < k; ++i) Q[i] = P[i];
    // Stops one level early so that both points are still there to hand out. For k = 2 no level
    // runs and they are the control points themselves.
    iDeBoorLevels(Q, k, K, t, k - 3, iCombineFast, false);
    if (r0) *r0 = Q[0];
    if (r1) *r1 = Q[1];
    const float a = (t - K[k - 2]) / (K[k - 1] - K[k - 2]);
    *c = iCombineFast(Q[0], Q[1], a);
}

// Adds e0 and e1, which carry the second derivative: c - 2 r0 + e0 equals it times (t - a)^2 / ((k
// - 1)(k - 2)), with a the span start. The triple c, r1, e1 does the same from the span end.
void ZiBSpline_Evaluate4DSecond(const TVgRationalPoint4D *P, int32_t k, const float *K, float t, TVgRationalPoint4D *c,
                                TVgRationalPoint4D *r0, TVgRationalPoint4D *r1, TVgRationalPoint4D *e0,
                                TVgRationalPoint4D *e1) {
    // Two points cannot supply the three that the general path needs, and K[m - 1] would lie
    // before the window. The copies in e0 and e1 do no harm in the patch derivatives, whose
    // second-order factor is zero for order 2.
    if (k == 2) {
        const float a = (t - K[0]) / (K[1] - K[0]);
        *c = iCombine(P[0], P[1], a, true);
        *r0 = *e0 = P[0];
        *r1 = *e1 = P[1];
        return;
    }
    const int32_t m = k - 2;
    P4 Q[ZcNURBCurveMaxOrder];
    for (int32_t i = 0; i < k; ++i) Q[i] = P[i];
    // Leaves three points, from which the last two levels are done by hand below so that their
    // intermediate results can be kept.
    iDeBoorLevels(
        Q, k, K, t, k - 4, [](const P4 &p0, const P4 &p1, float a) { return iCombine(p0, p1, a); }, false);
    *r0 = iCombine(Q[0], Q[1], (t - K[m - 1]) / (K[m + 1] - K[m - 1]));
    *r1 = iCombine(Q[1], Q[2], (t - K[m]) / (K[m + 2] - K[m]));
    const float a = K[m], b = K[m + 1];
    *c = iCombine(*r0, *r1, (t - a) / (b - a));
    /* Each end point exists only away from the knot it divides by; the
     * derivatives read it only on the side where it does. */
    *e0 = t > K[m - 1] ? iCombine(Q[0], *r0, (a - K[m - 1]) / (t - K[m - 1])) : *r0;
    *e1 = t < K[m + 2] ? iCombine(*r1, Q[2], (b - t) / (K[m + 2] - t)) : *r1;
}

// The result is still homogeneous, so the caller divides by its weight. Unlike the other
// evaluators, this one accepts an empty span.
void ZiNURBCurve_EvaluatePoint(const TVgRationalPoint4D *P, int32_t k, const float *K, float t, TVgRationalPoint4D *c) {
    P4 Q[ZcNURBCurveMaxOrder];
    for (int32_t i = 0; i < k; ++i) Q[i] = P[i];
    iDeBoorLevels(
        Q, k, K, t, k - 2, [](const P4 &p0, const P4 &p1, float a) { return iCombine(p0, p1, a); }, true);
    *c = Q[0];
}

void ZiBSpline_Evaluate3D(const TVgRationalPoint3D *P, int32_t k, const float *K, float t, TVgRationalPoint3D *c) {
    P3 Q[ZcNURBCurveMaxOrder];
    for (int32_t i = 0; i < k; ++i) Q[i] = P[i];
    iDeBoorLevels(
        Q, k, K, t, k - 2, [](const P3 &p0, const P3 &p1, float a) { return iCombine(p0, p1, a); }, false);
    *c = Q[0];
}

void ZiBSpline_SpanToBezier4D(TVgRationalPoint4D *P, const float *K, int32_t k, int32_t stride) {
    iSpanToBezier(P, K, k, stride);
}

void ZiNURBCurve_SpanToBezier(int32_t k, const TVgRationalPoint4D *P, const float *K, TVgRationalPoint4D *bezier) {
    for (int32_t i = 0; i < k; ++i) bezier[i] = P[i];
    iSpanToBezier(bezier, K, k, 1);
}

void ZiBSpline_SpanToBezier3D(int32_t k, const float *K, const TVgRationalPoint3D *P, TVgRationalPoint3D *bezier) {
    for (int32_t i = 0; i < k; ++i) bezier[i] = P[i];
    iSpanToBezier(bezier, K, k, 1);
}

void ZiNURBPatch_SpanToBezier(const TVgNURBPatchSpan *span, TVgRationalPoint4D *bezier) {
    const int32_t nu = span->uOrder, nv = span->vOrder;
    for (int32_t j = 0; j < nv; ++j)
        for (int32_t i = 0; i < nu; ++i) bezier[j * nu + i] = span->controlPoints[j * span->numColumns + i];
    // The rows are converted first and the columns second, on the rows' results. In the packed
    // output a column's points lie nu apart, which is the stride passed.
    for (int32_t j = 0; j < nv; ++j) iSpanToBezier(bezier + j * nu, span->uKnots, nu, 1);
    for (int32_t i = 0; i < nu; ++i) iSpanToBezier(bezier + i, span->vKnots, nv, nu);
}

void ZiNURBPatch_EvaluateDerivatives(const TVgRationalPoint4D *P, uint32_t stride, int32_t uOrder, int32_t vOrder,
                                     const float *uK, const float *vK, float u, float v, TVgVector3D *suu,
                                     TVgVector3D *svv, TVgVector3D *suv, TVgVector3D *su, TVgVector3D *sv) {
    P4 E0u[ZcNURBPatchMaxOrder], R0u[ZcNURBPatchMaxOrder], Cu[ZcNURBPatchMaxOrder], R1u[ZcNURBPatchMaxOrder],
        E1u[ZcNURBPatchMaxOrder];
    // Each row of control points shrinks to five points at u; taken over all rows, each of the
    // five sets is a control polygon in v.
    for (int32_t j = 0; j < vOrder; ++j)
        ZiBSpline_Evaluate4DSecond(P + j * stride, uOrder, uK, u, &Cu[j], &R0u[j], &R1u[j], &E0u[j], &E1u[j]);
    P4 Sh, R0v, R1v, E0v, E1v, X1, R0v1, R1v1, X0, R0v2, R1v2, Y1, Y0, unused0, unused1;
    // Sh is the surface point; X and Y are its first and second neighbours in u, with 1 on the
    // side of the span end and 0 on that of the start. The R values with a suffix are kept for the
    // mixed derivative.
    ZiBSpline_Evaluate4DSecond(Cu, vOrder, vK, v, &Sh, &R0v, &R1v, &E0v, &E1v);
    ZiBSpline_Evaluate4DSecond(R1u, vOrder, vK, v, &X1, &R0v1, &R1v1, &unused0, &unused1);
    ZiBSpline_Evaluate4DSecond(R0u, vOrder, vK, v, &X0, &R0v2, &R1v2, &unused0, &unused1);
    ZiBSpline_Evaluate4D(E1u, vOrder, vK, v, &Y1, NULL, NULL);
    ZiBSpline_Evaluate4D(E0u, vOrder, vK, v, &Y0, NULL, NULL);

    const float w = Sh.w;
    const TVgVector3D S = iScale3(iXYZ(Sh), 1.0f / w);
    const float pu = (float)(uOrder - 1), pv = (float)(vOrder - 1);
    const float au = uK[uOrder - 2], bu = uK[uOrder - 1], av = vK[vOrder - 2], bv = vK[vOrder - 1];
    /* Differences are taken toward the nearer span end, so no divisor is
     * below half the span. */
    const bool uEnd = u - au < bu - u, vEnd = v - av < bv - v;
    P4 Du, Duu, Dv, Dvv, M;
    float fu, fuu, fv, fvv;
    // In the first half of the span the points toward its end are used, with the distance to that
    // end as divisor. On a span 0..1 at u = 0.25 that is 0.75, and at u = 0 the other branch would
    // divide by zero.
    if (uEnd) {
        Du = iSub(X1, Sh);
        Duu = iSub(iSub(Y1, X1), Du);
        fu = pu / (bu - u);
        fuu = (pu - 1.0f) * fu / (bu - u);
    } else {
        Du = iSub(Sh, X0);
        Duu = iSub(Du, iSub(X0, Y0));
        fu = pu / (u - au);
        fuu = (pu - 1.0f) * fu / (u - au);
    }
    if (vEnd) {
        Dv = iSub(R1v, Sh);
        Dvv = iSub(iSub(E1v, R1v), Dv);
        fv = pv / (bv - v);
        fvv = (pv - 1.0f) * fv / (bv - v);
    } else {
        Dv = iSub(Sh, R0v);
        Dvv = iSub(Dv, iSub(R0v, E0v));
        fv = pv / (v - av);
        fvv = (pv - 1.0f) * fv / (v - av);
    }
    // Each branch takes the difference in v of two differences in u, or the reverse, over the four
    // corners on the sides chosen above. The sides must match those of fu and fv, or the scale
    // below would be wrong.
    if (uEnd && vEnd)
        M = iSub(iSub(R1v1, R1v), iSub(X1, Sh));
    else if (uEnd)
        M = iSub(iSub(X1, Sh), iSub(R0v1, R0v));
    else if (vEnd)
        M = iSub(iSub(R1v, R1v2), iSub(Sh, X0));
    else
        M = iSub(iSub(Sh, X0), iSub(R0v, R0v2));
    // These are derivatives of the homogeneous surface. The lines below apply the quotient rule to
    // project them, and su and sv must be written first because the second derivatives read them
    // back.
    const P4 Au = iScale(Du, fu), Auu = iScale(Duu, fuu), Av = iScale(Dv, fv), Avv = iScale(Dvv, fvv),
             Auv = iScale(M, fu * fv);
    *su = iScale3(iSub3(iXYZ(Au), iScale3(S, Au.w)), 1.0f / w);
    *sv = iScale3(iSub3(iXYZ(Av), iScale3(S, Av.w)), 1.0f / w);
    *suu = iScale3(iSub3(iSub3(iXYZ(Auu), iScale3(S, Auu.w)), iScale3(*su, 2.0f * Au.w)), 1.0f / w);
    *svv = iScale3(iSub3(iSub3(iXYZ(Avv), iScale3(S, Avv.w)), iScale3(*sv, 2.0f * Av.w)), 1.0f / w);
    *suv = iScale3(iSub3(iSub3(iSub3(iXYZ(Auv), iScale3(S, Auv.w)), iScale3(*sv, Au.w)), iScale3(*su, Av.w)), 1.0f / w);
}

void ZiNURBPatch_EvaluateRun(const TVgNURBPatchSpan *span, float u, float vStart, float vStep, uint32_t count,
                             TVgNURBSample *samples) {
    const int32_t uOrder = span->uOrder, vOrder = span->vOrder;
    P4 R0u[ZcNURBPatchMaxOrder], Cu[ZcNURBPatchMaxOrder], R1u[ZcNURBPatchMaxOrder];
    // u is fixed for the whole run, so the rows are reduced once and each sample costs only three
    // curve evaluations in v.
    for (int32_t j = 0; j < vOrder; ++j)
        ZiBSpline_Evaluate4D(span->controlPoints + j * span->numColumns, uOrder, span->uKnots, u, &Cu[j], &R0u[j],
                             &R1u[j]);
    float v = vStart;
    for (uint32_t i = 0; i < count; ++i) {
        P4 Sh, V0, V1, U0, U1;
        ZiBSpline_Evaluate4D(Cu, vOrder, span->vKnots, v, &Sh, &V0, &V1);
        ZiBSpline_Evaluate4D(R0u, vOrder, span->vKnots, v, &U0, NULL, NULL);
        ZiBSpline_Evaluate4D(R1u, vOrder, span->vKnots, v, &U1, NULL, NULL);
        const TVgVector3D S = {Sh.x / Sh.w, Sh.y / Sh.w, Sh.z / Sh.w};
        // This is the tangent without its positive scale, (uOrder - 1) over the span length and
        // the weight. Only the direction matters, as the normal is brought to unit length at the
        // end.
        const TVgVector3D Tu = iSub3(iXYZ(iSub(U1, U0)), iScale3(S, U1.w - U0.w));
        const TVgVector3D Tv = iSub3(iXYZ(iSub(V1, V0)), iScale3(S, V1.w - V0.w));
        TVgVector3D n;
        if (iTiny(Tu) || iTiny(Tv)) {
            /* A tangent vanishes at a pole or a collapsed edge: the normal
             * comes from the mixed derivative across it. */
            TVgVector3D suu, svv, suv, su, sv;
            ZiNURBPatch_EvaluateDerivatives(span->controlPoints, span->numColumns, uOrder, vOrder, span->uKnots,
                                            span->vKnots, u, v, &suu, &svv, &suv, &su, &sv);
            // Near an edge where the u tangent vanishes, it is about the distance from that edge
            // times suv. That distance counts as negative when approaching the end of the v span,
            // hence the swapped factors there, which keep the normal on the same side as the
            // regular case.
            if (iTiny(Tu))
                n = v == span->vKnots[vOrder - 1] ? iCross(sv, suv) : iCross(suv, sv);
            else
                n = u == span->uKnots[uOrder - 1] ? iCross(suv, su) : iCross(su, suv);
        } else {
            n = iCross(Tu, Tv);
        }
        ZiVector3D_Normalize(&n, &n);
        samples[i].point = TVgPoint3D{S.x, S.y, S.z};
        samples[i].normal = n;
        v += vStep;
    }
}

// Spans are half open, so empty ones are skipped and a value at the last knot belongs to none.
// With knots 0 0 0 1 1 1, t = 0 answers 2 and t = 1 answers -1, which the caller must handle.
int32_t ZiNURBCurve_FindSpan(const float *knots, uint32_t numKnots, float t) {
    for (uint32_t i = 0; i + 1 < numKnots; ++i)
        if (knots[i] <= t && knots[i + 1] > t) return (int32_t)i;
    return -1;
}

}  // extern "C"
