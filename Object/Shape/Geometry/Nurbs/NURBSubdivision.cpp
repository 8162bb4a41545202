/*
 * Subdivision counts of NURB segments and cells. Every count is the ceiling
 * of a single-precision estimate, saturated so that no estimate (an
 * infinite or NaN quotient of a degenerate net) converts out of range.
 */
#include "Object/Shape/Geometry/Nurbs/NURBSubdivision.h"

#include "Math/Point.h"
#include "Math/Scalar.h"
#include "Math/Vector.h"

#include <math.h>

namespace {

// Turns control nets into step counts by three kinds of estimate: control polygon lengths over a
// tolerance, a second-derivative bound on homogeneous points, and scaled first differences over a
// tolerance. The helpers measure a net or adapt the tolerance, and the exported functions combine
// the two and round up through a helper that clamps to the uint32_t range. Points are divided by
// their weights where a distance or radius is needed, while second differences stay homogeneous.
// No state is shared, so calls may come in any order, and a count can come out as 0.
uint32_t iCeil(float x) {
    const int64_t whole = ZiMath_FloatToInt64(ceil((double)x));
    return whole < 0 ? 0 : whole > (int64_t)UINT32_MAX ? UINT32_MAX : (uint32_t)whole;
}

TVgPoint3D iProject(const TVgRationalPoint4D &p) { return TVgPoint3D{p.x / p.w, p.y / p.w, p.z / p.w}; }

float iDistance(const TVgRationalPoint4D &a, const TVgRationalPoint4D &b) {
    const TVgPoint3D pa = iProject(a), pb = iProject(b);
    TVgVector3D d;
    ZiPoint3D_Subtract(&pb, &pa, &d);
    return ZiVector3D_Length(&d);
}

/* (n - 1) times the longest leg of the control polygon. */
float iCurveLength(const TVgRationalPoint4D *points, uint32_t n) {
    // With 0 or 1 points the loop never runs and L stays 0, even though n - 1 wraps for n = 0.
    float L = 0.0f;
    const float legs = (float)(n - 1);
    for (uint32_t i = 0; i + 1 < n; ++i) L = fmaxf(L, legs * iDistance(points[i], points[i + 1]));
    return L;
}

/* The longest leg along any row (u) and down any column (v). */
void iPatchLengths(const TVgRationalPoint4D *p, uint32_t nu, uint32_t nv, float *Lu, float *Lv) {
    *Lu = *Lv = 0.0f;
    for (uint32_t j = 0; j < nv; ++j)
        for (uint32_t i = 0; i < nu; ++i) {
            // Each leg is met once, from its lower-index end. The result is the bare leg, without
            // the degree factor that the curve length carries.
            if (i + 1 < nu) *Lu = fmaxf(*Lu, iDistance(p[j * nu + i], p[j * nu + i + 1]));
            if (j + 1 < nv) *Lv = fmaxf(*Lv, iDistance(p[j * nu + i], p[(j + 1) * nu + i]));
        }
}

// Converts pixels to a space where the shorter side of the drawable spans 2 units: 6 pixels at 800
// x 600 give 12 / 600 = 0.02.
float iFrustumTolerance(float pixels, uint32_t width, uint32_t height) {
    return pixels * 2.0f / (float)(width < height ? width : height);
}

/* The tolerance on homogeneous differences that keeps the projected error
 * within tol, from the smallest weight and the radius of the points. */
float iAdjustedTolerance(float tol, float wMin, float R) {
    // The + 1 keeps the divisor at 1 or more, so the result never exceeds tol * wMin. With tol
    // 0.1, wMin 1 and R 10 it is 0.1 / sqrt(9.9 * 9.9 + 1), about 0.01. At R = tol it meets the
    // next branch.
    if (R >= tol) return tol * wMin / sqrtf((R - tol) * (R - tol) + 1.0f);
    if (tol < 2.0f * R) return tol * wMin;
    // Points within half the tolerance of the origin, or no points at all (R = -1), need no
    // refinement, so the tolerance is made huge.
    return 1e9f;
}

template <int N>
float iNorm(const float (&d)[N]) {
    float s = 0.0f;
    for (int c = 0; c < N; ++c) s += d[c] * d[c];
    return sqrtf(s);
}

/* Second differences over a run of n homogeneous points of N components. */
template <int N, typename P, typename Get>
float iSecondDifference(const P *points, uint32_t n, Get get) {
    float M = 0.0f;
    // Evenly spaced points cancel out: 0, 1, 2 gives 0, while 0, 1, 4 gives 2. Fewer than three
    // points leave M at 0.
    for (uint32_t i = 0; i + 2 < n; ++i) {
        float d[N];
        for (int c = 0; c < N; ++c) d[c] = get(points[i + 2], c) - 2.0f * get(points[i + 1], c) + get(points[i], c);
        M = fmaxf(M, iNorm(d));
    }
    return M;
}

float iGet4(const TVgRationalPoint4D &p, int c) { return c == 0 ? p.x : c == 1 ? p.y : c == 2 ? p.z : p.w; }
// Trim points have no z, so component 2 is the weight; the difference must include it to stay
// homogeneous.
float iGet3(const TVgRationalPoint3D &p, int c) { return c == 0 ? p.x : c == 1 ? p.y : p.w; }

// Over a step h a chord strays at most h * h / 8 times the largest second derivative, which is at
// most (n - 2)(n - 1)M for a Bezier run. Solving for 1 / h gives the count: n = 4, M = 0.5,
// epsilon = 0.01 gives D = 3, sqrt(37.5) = 6.1, so 7.
uint32_t iCurvatureCount(float M, uint32_t n, float epsilon) {
    const float D = (float)(n - 2) * (float)(n - 1) * M;
    // Two-point runs and evenly spaced straight ones have no second derivative, and one step is
    // exact.
    if (D == 0.0f) return 1;
    return iCeil(sqrtf(D / (8.0f * epsilon)));
}

// Takes magnitudes, so the sign of a weight does not matter. An empty run returns infinity.
float iMinWeight4(const TVgRationalPoint4D *p, uint32_t n) {
    float w = INFINITY;
    for (uint32_t i = 0; i < n; ++i) w = fminf(w, fabsf(p[i].w));
    return w;
}

float iRadius4(const TVgRationalPoint4D *p, uint32_t n) {
    // Starts below any real radius, so an empty run is told apart from points at the origin.
    float R = -1.0f;
    for (uint32_t i = 0; i < n; ++i) {
        const TVgPoint3D q = iProject(p[i]);
        R = fmaxf(R, sqrtf(q.x * q.x + q.y * q.y + q.z * q.z));
    }
    return R;
}

}  // namespace

extern "C" {

// Four points with a longest leg of 2 and a tolerance of 0.5 give 3 * 2 / 0.5 = 12 steps. The
// count is both stored and returned.
uint32_t ZiNURBSubdivision_CurveWorld(const TVgRationalPoint4D *points, uint32_t n, float tolerance, uint32_t *count) {
    return *count = iCeil(iCurveLength(points, n) / tolerance);
}

// The points must already be in frustum space, since the pixel tolerance is converted to that
// space rather than the points to pixels.
uint32_t ZiNURBSubdivision_CurveScreen(const TVgRationalPoint4D *points, uint32_t width, uint32_t height, uint32_t n,
                                       float tolerance, uint32_t *count) {
    return *count = iCeil(iCurveLength(points, n) / iFrustumTolerance(tolerance, width, height));
}

void ZiNURBSubdivision_PatchWorld(const TVgRationalPoint4D *points, uint32_t nu, uint32_t nv, float uTolerance,
                                  float vTolerance, uint32_t *uCount, uint32_t *vCount) {
    float Lu, Lv;
    iPatchLengths(points, nu, nv, &Lu, &Lv);
    *uCount = iCeil(Lu / uTolerance);
    *vCount = iCeil(Lv / vTolerance);
}

void ZiNURBSubdivision_PatchScreen(const TVgRationalPoint4D *points, uint32_t width, uint32_t height, uint32_t nu,
                                   uint32_t nv, float uTolerance, float vTolerance, uint32_t *uCount,
                                   uint32_t *vCount) {
    float Lu, Lv;
    iPatchLengths(points, nu, nv, &Lu, &Lv);
    *uCount = iCeil(Lu / iFrustumTolerance(uTolerance, width, height));
    *vCount = iCeil(Lv / iFrustumTolerance(vTolerance, width, height));
}

uint32_t ZiNURBSubdivision_TrimCurveCurvature(const TVgRationalPoint3D *points, uint32_t n, float tolerance,
                                              uint32_t *count) {
    // One pass gathers both inputs of the adjusted tolerance, the smallest weight and the largest
    // projected distance from the origin, here in two dimensions.
    float wMin = INFINITY, R = -1.0f;
    for (uint32_t i = 0; i < n; ++i) {
        wMin = fminf(wMin, fabsf(points[i].w));
        const float x = points[i].x / points[i].w, y = points[i].y / points[i].w;
        R = fmaxf(R, sqrtf(x * x + y * y));
    }
    const float M = iSecondDifference<3>(points, n, iGet3);
    return *count = iCurvatureCount(M, n, iAdjustedTolerance(tolerance, wMin, R));
}

uint32_t ZiNURBSubdivision_CurveCurvature(const TVgRationalPoint4D *points, uint32_t n, float tolerance,
                                          uint32_t *count) {
    const float epsilon = iAdjustedTolerance(tolerance, iMinWeight4(points, n), iRadius4(points, n));
    return *count = iCurvatureCount(iSecondDifference<4>(points, n, iGet4), n, epsilon);
}

void ZiNURBSubdivision_PatchCurvature(const TVgRationalPoint4D *points, uint32_t nu, uint32_t nv, float tolerance,
                                      uint32_t *uCount, uint32_t *vCount) {
    // One tolerance serves the whole net, so the smallest weight and the radius are taken over all
    // nu * nv points.
    const uint32_t total = nu * nv;
    const float epsilon = iAdjustedTolerance(tolerance, iMinWeight4(points, total), iRadius4(points, total));
    auto P = [&](uint32_t j, uint32_t i) -> const TVgRationalPoint4D & { return points[j * nu + i]; };
    float Muu = 0.0f, Mvv = 0.0f, Muv = 0.0f, Du = 0.0f, Dv = 0.0f;
    for (uint32_t j = 0; j < nv; ++j)
        for (uint32_t i = 0; i < nu; ++i) {
            float d[4];
            if (i + 2 < nu) {
                for (int c = 0; c < 4; ++c)
                    d[c] = iGet4(P(j, i + 2), c) - 2.0f * iGet4(P(j, i + 1), c) + iGet4(P(j, i), c);
                Muu = fmaxf(Muu, iNorm(d));
            }
            if (j + 2 < nv) {
                for (int c = 0; c < 4; ++c)
                    d[c] = iGet4(P(j + 2, i), c) - 2.0f * iGet4(P(j + 1, i), c) + iGet4(P(j, i), c);
                Mvv = fmaxf(Mvv, iNorm(d));
            }
            // The mixed difference measures the twist of each cell; it is 0 when the cell's four
            // homogeneous points form a parallelogram.
            if (i + 1 < nu && j + 1 < nv) {
                for (int c = 0; c < 4; ++c)
                    d[c] =
                        iGet4(P(j + 1, i + 1), c) - iGet4(P(j, i + 1), c) - iGet4(P(j + 1, i), c) + iGet4(P(j, i), c);
                Muv = fmaxf(Muv, iNorm(d));
            }
            float e[3];
            if (i + 1 < nu) {
                // Scaling the first point to the second's weight makes the weights cancel, which
                // is why three components suffice. The result is the second weight times the
                // projected step: x = 2, w = 1 to x = 6, w = 2 gives 6 - 2 * 2 = 2, or 2 * (3 -
                // 2).
                const float r = P(j, i + 1).w / P(j, i).w;
                for (int c = 0; c < 3; ++c) e[c] = iGet4(P(j, i + 1), c) - r * iGet4(P(j, i), c);
                Du = fmaxf(Du, iNorm(e));
            }
            if (j + 1 < nv) {
                const float r = P(j + 1, i).w / P(j, i).w;
                for (int c = 0; c < 3; ++c) e[c] = iGet4(P(j + 1, i), c) - r * iGet4(P(j, i), c);
                Dv = fmaxf(Dv, iNorm(e));
            }
        }
    // The degree factors turn the largest differences into bounds on the second derivatives in u,
    // in both, and in v.
    const float a = (float)(nu - 2) * (float)(nu - 1) * Muu, b = (float)(nv - 1) * (float)(nu - 1) * Muv,
                c = (float)(nv - 2) * (float)(nv - 1) * Mvv;
    const float du = (float)(nu - 1) * Du, dv = (float)(nv - 1) * Dv;
    // The u count is held at r times the v count, so the direction with longer steps gets more of
    // them. A direction without extent falls back to equal counts.
    const float r = du > 0.0f && dv > 0.0f ? du / dv : 1.0f;
    // Solves (a / (r * r) + 2b / r + c) / (8 * q * q) = epsilon for the v count q. With a = 8, b =
    // 0, c = 2, r = 2 and epsilon = 0.25, q is sqrt(16 / 8) = 1.41, giving 3 steps in u and 2 in
    // v.
    const float q = sqrtf((r * r * c + 2.0f * r * b + a) / (r * r * 8.0f * epsilon));
    *uCount = iCeil(q * r);
    *vCount = iCeil(q);
}

void ZiNURBSubdivision_PatchScaledSpan(const TVgRationalPoint4D *points, uint32_t nu, uint32_t nv, float xTolerance,
                                       float yTolerance, uint32_t xScale, uint32_t yScale, uint32_t *uCount,
                                       uint32_t *vCount) {
    const float wMin = iMinWeight4(points, nu * nv), sx = (float)xScale, sy = (float)yScale;
    auto P = [&](uint32_t j, uint32_t i) -> const TVgRationalPoint4D & { return points[j * nu + i]; };
    float UX = 0.0f, UY = 0.0f, VX = 0.0f, VY = 0.0f;
    for (uint32_t j = 0; j < nv; ++j)
        for (uint32_t i = 0; i < nu; ++i) {
            const TVgRationalPoint4D &p = P(j, i);
            if (i + 1 < nu) {
                const TVgRationalPoint4D &q = P(j, i + 1);
                UX = fmaxf(UX, fabsf((q.x / q.w - p.x / p.w) * sx));
                UY = fmaxf(UY, fabsf((q.y / q.w - p.y / p.w) * sy));
            }
            if (j + 1 < nv) {
                const TVgRationalPoint4D &q = P(j + 1, i);
                VX = fmaxf(VX, fabsf((q.x / q.w - p.x / p.w) * sx));
                VY = fmaxf(VY, fabsf((q.y / q.w - p.y / p.w) * sy));
            }
        }
    // The axis with the larger scaled span decides, with y winning ties, and only that axis's
    // tolerance is applied. With nu = 4, UX = 6, UY = 3, xTolerance = 2 and wMin = 0.5, u gets 3 *
    // 6 / 2 / 0.5 = 18.
    const float lu = (float)(nu - 1), lv = (float)(nv - 1);
    *uCount = UY >= UX ? iCeil(lu * UY / yTolerance / wMin) : iCeil(lu * UX / xTolerance / wMin);
    *vCount = VY >= VX ? iCeil(lv * VY / yTolerance / wMin) : iCeil(lv * VX / xTolerance / wMin);
}

uint32_t ZiNURBSubdivision_CurveScaledSpan(const TVgRationalPoint4D *points, uint32_t n, float tolerance,
                                           uint32_t xScale, uint32_t, uint32_t *count) {
    const float wMin = iMinWeight4(points, n), sx = (float)xScale;
    float X = 0.0f;
    for (uint32_t i = 0; i + 1 < n; ++i)
        X = fmaxf(X, fabsf((points[i + 1].x / points[i + 1].w - points[i].x / points[i].w) * sx));
    // A smaller minimum weight raises the count: n = 3, X = 5, tolerance 2 and wMin 0.5 give 2 * 5
    // / 2 / 0.5 = 10.
    return *count = iCeil((float)(n - 1) * X / tolerance / wMin);
}

}  // extern "C"
