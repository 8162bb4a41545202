/*
 * The setup of a Gouraud triangle, shared by all sixteen routines and the
 * mesh routines: first what the vertices' positions alone decide (their
 * order by y, orientation, the rows and the three edges in 14.18 fixed
 * point, each from its top vertex by one expression), so that a triangle
 * that draws nothing is rejected before any colour or depth is scaled;
 * then, once the walk meets a pixel, the per-pixel and per-row steps of
 * colour and depth from the three scaled vertices. Setup computes in double
 * from the vertices' single-precision scaled values; the steps use the
 * difference form, so a quantity equal at the three vertices has a step of
 * exactly 0.
 */
#ifndef KY_SW_TRI_SETUP_H
#define KY_SW_TRI_SETUP_H

#include "engine/Software/SWLanes.h"
#include "engine/Software/SoftwareEngine.h"

#include "Math/Scalar.h"

/* Quantities interpolated over a triangle: red, green, blue in 16.16 of an
 * 8-bit channel, and the unsigned 32-bit depth. */
enum { kKySWRed, kKySWGreen, kKySWBlue, kKySWDepthQ, kKySWQuantities };

/* An edge's x at a row centre, in 14.18 (262144 = one pixel), and its
 * change per row. Held in 64 bits: a sliver's step that is never taken may
 * pass 32 bits. */
struct KySWEdge {
    int64_t x;
    int64_t step;
};

/* A vertex's scaled quantities: the channels as their single-precision
 * products, the depth with the triangle's bias. */
struct KySWScaled {
    double q[kKySWQuantities];
};

/* The scaled channels of a vertex, and its depth with a bias. */
void KySWScaleChannels(const TKyVertexGouraud *v, KySWScaled *scaled);
uint32_t KySWScaleDepth(const TKyVertexGouraud *v, float depthBias);

struct KySWTriangleSetup {
    /* What the positions decide. */
    const TKyVertexGouraud *a, *b, *c; /* top, middle, bottom */
    double area2;
    int32_t direction; /* +1: spans walk left to right from edge AC; -1: right to left */
    int64_t rowFirst, rowMid, rowLast; /* rows from rowMid on use edge BC */
    KySWEdge ac, ab, bc; /* the left edges raised by a quarter pixel, the right lowered by three quarters */
    /* Filled by KySWTriangleShade. Along AC from rowFirst: the value at the
     * edge's row crossing and its change per row; per pixel in the walking
     * direction. */
    int64_t start[kKySWQuantities];
    int64_t rowStep[kKySWQuantities];
    int64_t pixelStep[kKySWQuantities];
};

/* Rejects what draws nothing (no buffer; a NaN coordinate, or with depth a
 * NaN z; a coordinate of magnitude 8191 or more; zero area; no row centre
 * in the rectangle) and fills what the positions decide. */
KY_SW_INLINE bool KySWTriangleSetupMake(const TKyDrawPrivate *p, const TKyVertexGouraud *v0,
                                        const TKyVertexGouraud *v1, const TKyVertexGouraud *v2, bool withDepth,
                                        KySWTriangleSetup *setup);

/* Fills the steps of colour and depth from the scaled top, middle and
 * bottom vertices; without depth the depth values are not read. */
KY_SW_INLINE void KySWTriangleShade(KySWTriangleSetup *setup, const KySWScaled &a, const KySWScaled &b,
                                    const KySWScaled &c, bool withDepth);

/* Scales the set-up triangle's own three vertices, colours and depths kept
 * to 0 to 1, and fills its steps; `depthBias` is the bias of the triangle's
 * facing and z size, used when `withDepth`. */
void KySWTriangleShadeVertices(KySWTriangleSetup *setup, bool withDepth, float depthBias);

/* The bias of a triangle with these flags on a z buffer of this element size. */
float KySWTriangleDepthBias(int32_t zElementSize, uint32_t triangleFlags);

/* The edge from its top vertex P to Q at the centre of row r0: x there in
 * 14.18 and its change per row. Every triangle routine, Gouraud and
 * textured alike, takes its edges from this one expression, so triangles
 * that share an edge walk it alike and each sample along it is drawn once.
 * r = 1 / (yQ - yP) and the slope r (xQ - xP) 262144 are rounded to single
 * precision; x is truncated from the double value of xP 262144 plus the
 * slope times the single-precision prestep. A zero height gives values no
 * row takes. */
KySWEdge KySWEdgeMake(float xP, float yP, float xQ, float yQ, int64_t r0);

/* The largest coordinate magnitude the walk holds: 14.18 values stay in 32 bits. */
constexpr float kKySWCoordinateLimit = 8191.0f;

/* What follows is inlined into every routine, so that it compiles for the
 * routine's span width; lanes compute the same values one at a time would. */

/* Setup values that are never taken (the step of an edge no row uses, the
 * quotient of a zero height, the per-pixel step of a one-pixel span) may be
 * arbitrarily large. Every value a drawn pixel uses lies well within 2^44
 * (depths and their steps within 2^33, edges within 2^33, channels within
 * 2^24); keeping all within it lets the walk multiply them by row and
 * column counts (below 2^14) in 64 bits without overflow. Values are
 * truncated toward zero, NaN giving 0. */
constexpr int64_t kKySWFixedLimit = (int64_t)1 << 44;
inline int64_t KySWFixed(double value) {
    const int64_t fixed = ZiMath_FloatToInt64(value);
    return fixed > kKySWFixedLimit ? kKySWFixedLimit : fixed < -kKySWFixedLimit ? -kKySWFixedLimit : fixed;
}
/* The same of four lanes: kept to the limit first, then truncated, which
 * gives what truncating first and keeping after does. */
KY_SW_INLINE void KySWFixed4(const KySWDoubles &value, int64_t fixed[4]) {
    constexpr double kLimit = (double)kKySWFixedLimit;
    KySWDoubles kept = value > kLimit ? kLimit : value;
    kept = kept < -kLimit ? -kLimit : kept;
    kept = value == value ? kept : 0.0;
    const KySWInt64s truncated = __builtin_convertvector(kept, KySWInt64s);
    memcpy(fixed, &truncated, sizeof truncated);
}

KY_SW_INLINE bool KySWTriangleSetupMake(const TKyDrawPrivate *p, const TKyVertexGouraud *v0,
                                        const TKyVertexGouraud *v1, const TKyVertexGouraud *v2, bool withDepth,
                                        KySWTriangleSetup *s) {
    constexpr float kLimit = kKySWCoordinateLimit;
    if (!p->baseAddr || p->width <= 0 || p->height <= 0) return false;
    /* NaN fails every test */
    const KySWFloats xy0 = {v0->x, v0->y, v1->x, v1->y}, xy1 = {v2->x, v2->y, 0.0f, 0.0f};
    const auto usable = (xy0 > -kLimit) & (xy0 < kLimit) & (xy1 > -kLimit) & (xy1 < kLimit);
    if ((usable[0] & usable[1] & usable[2] & usable[3]) == 0) return false;
    if (withDepth && (v0->z != v0->z || v1->z != v1->z || v2->z != v2->z)) return false;

    /* Order by y; equal y keeps P1 before P0 and puts P2 last. */
    const TKyVertexGouraud *a = v0, *b = v1;
    if (!(v0->y < v1->y)) a = v1, b = v0;
    const TKyVertexGouraud *c = v2;
    if (v2->y < a->y) {
        c = b, b = a, a = v2;
    } else if (v2->y < b->y) {
        c = b, b = v2;
    }
    const double xA = a->x, yA = a->y, xB = b->x, yB = b->y, xC = c->x, yC = c->y;

    /* rows first: most triangles that draw nothing hold no row centre */
    if (yC - 0.5 < 0.0) return false;
    s->rowFirst = ZiMath_FloatToInt64(yA + 0.5);
    s->rowLast = ZiMath_FloatToInt64(yC - 0.5);
    if (s->rowLast < s->rowFirst || s->rowFirst >= p->height) return false;
    const double area2 = (xB - xA) * (yC - yA) - (yB - yA) * (xC - xA);
    if (!(area2 != 0.0)) return false;
    s->a = a, s->b = b, s->c = c;
    s->area2 = area2;
    s->direction = area2 > 0.0 ? 1 : -1;
    s->rowMid = ZiMath_FloatToInt64(yB + 0.5);

    /* the edges AC, AB and BC side by side, each as KySWEdgeMake makes it */
    constexpr double kOne = 262144.0;
    const KySWDoubles xP = {xA, xA, xB, xA}, yP = {yA, yA, yB, yA}, xQ = {xC, xB, xC, xC}, yQ = {yC, yB, yC, yC};
    const KySWDoubles r0 = {(double)s->rowFirst, (double)s->rowFirst, (double)s->rowMid, (double)s->rowFirst};
    const KySWFloats r = __builtin_convertvector(1.0 / (yQ - yP), KySWFloats);
    const KySWFloats slope = __builtin_convertvector((xQ - xP) * __builtin_convertvector(r, KySWDoubles) * kOne,
                                                     KySWFloats);
    const KySWFloats prestep = __builtin_convertvector(r0 + 0.5 - yP, KySWFloats);
    const KySWDoubles slopes = __builtin_convertvector(slope, KySWDoubles);
    int64_t x[4], step[4];
    KySWFixed4(xP * kOne + slopes * __builtin_convertvector(prestep, KySWDoubles), x);
    KySWFixed4(slopes, step);
    /* the left edges raised by a quarter pixel, the right lowered by three quarters */
    constexpr int64_t kLeftRaise = 0x10000, kRightLower = 0x30000;
    const int64_t longShift = s->direction > 0 ? kLeftRaise : -kRightLower;
    const int64_t shortShift = s->direction > 0 ? -kRightLower : kLeftRaise;
    s->ac = KySWEdge{x[0] + longShift, step[0]};
    s->ab = KySWEdge{x[1] + shortShift, step[1]};
    s->bc = KySWEdge{x[2] + shortShift, step[2]};
    return true;
}

KY_SW_INLINE void KySWTriangleShade(KySWTriangleSetup *s, const KySWScaled &A, const KySWScaled &B,
                                    const KySWScaled &C, bool withDepth) {
    const double yA = s->a->y, yB = s->b->y, yC = s->c->y;
    const double inv = 1.0 / s->area2;
    const double k = inv > 0.0 ? inv : -inv;
    const double heightAC = yC - yA, heightAB = yB - yA, prestep = (double)s->rowFirst + 0.5 - yA;
    KySWDoubles a, b, c;
    memcpy(&a, A.q, sizeof a);
    memcpy(&b, B.q, sizeof b);
    memcpy(&c, C.q, sizeof c);
    if (!withDepth) a[kKySWDepthQ] = b[kKySWDepthQ] = c[kKySWDepthQ] = 0.0;
    const KySWDoubles dB = b - a, dC = c - a;
    const KySWDoubles perRow = dC / heightAC;
    KySWFixed4(k * (dB * heightAC - dC * heightAB), s->pixelStep);
    KySWFixed4(a + perRow * prestep, s->start);
    KySWFixed4(perRow, s->rowStep);
}

#endif
