/*
 * The setup of a Gouraud triangle, shared by all sixteen routines and the
 * mesh routines: first what the vertices' positions alone decide (their
 * order by y, orientation, the rows and the three edges in 14.18 fixed
 * point, each from its top vertex by one expression), so that a triangle
 * that draws nothing is rejected before any colour or depth is scaled;
 * then, for one whose rows hold a pixel inside the rectangle, the per-pixel
 * and per-row steps of colour and depth from the three scaled vertices.
 * Setup computes in double from the vertices' single-precision scaled
 * values; the steps use the difference form, so a quantity equal at the
 * three vertices has a step of exactly 0. The edges and steps are computed
 * in lanes, of one triangle (its three edges, its four quantities) or of
 * four triangles side by side, each lane by the same operations as one
 * value alone.
 */
#ifndef KY_SW_TRI_SETUP_H
#define KY_SW_TRI_SETUP_H

#include "engine/Software/SWDepth.h"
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
/* Four floats widened to doubles, in the routine of span width N: one
 * instruction with AVX, where the compiler's own conversion takes four. */
KY_SW_WIDE inline void KySWWidenWide(const KySWFloats &f, KySWDoubles &d) {
    __m128 x;
    memcpy(&x, &f, sizeof x);
    const __m256d y = _mm256_cvtps_pd(x);
    memcpy(&d, &y, sizeof d);
}
template <int N>
KY_SW_INLINE void KySWWiden(const KySWFloats &f, KySWDoubles &d) {
    if constexpr (N == 8)
        KySWWidenWide(f, d);
    else
        d = __builtin_convertvector(f, KySWDoubles);
}

/* The scaled channels of a vertex in lanes red, green and blue, each the
 * value KySWScaleChannels gives (the same single-precision operations),
 * and the depth lane as given; N is the span width of the routine it is
 * inlined into. */
template <int N = 4>
KY_SW_INLINE void KySWScaledLanes(const TKyVertexGouraud *v, double depth, KySWDoubles &q) {
    const KySWFloats zero = {}, one = zero + 1.0f;
    KySWFloats c;
    memcpy(&c, &v->r, sizeof c); /* red, green, blue and alpha */
    const KySWFloats below = c < one ? c : one;
    const KySWFloats unit = c > zero ? below : zero; /* NaN gives 0 */
    KySWWiden<N>(unit * 16764109.0f + 6553.6f, q);
    q[(int)kKySWDepthQ] = depth;
}

struct KySWTriangleSetup {
    /* What the positions decide. */
    const TKyVertexGouraud *a, *b, *c; /* top, middle, bottom */
    double area2;
    int32_t direction; /* +1: spans walk left to right from edge AC; -1: right to left */
    int64_t rowFirst, rowMid, rowLast; /* rows from rowMid on use edge BC */
    KySWEdge ac, ab, bc; /* the left edges raised by a quarter pixel, the right lowered by three quarters */
    /* Filled by KySWTriangleShade or Shade4. Along AC from rowFirst: the value at the
     * edge's row crossing and its change per row; per pixel in the walking
     * direction. */
    int64_t start[kKySWQuantities];
    int64_t rowStep[kKySWQuantities];
    int64_t pixelStep[kKySWQuantities];
};

/* Rejects what draws nothing (no buffer; a NaN coordinate, or with depth a
 * NaN z; a coordinate of magnitude 8191 or more; zero area; no row centre
 * in the rectangle) and fills what the positions decide but the edges. */
KY_SW_INLINE bool KySWTrianglePlace(const TKyDrawPrivate *p, const TKyVertexGouraud *v0, const TKyVertexGouraud *v1,
                                    const TKyVertexGouraud *v2, bool withDepth, KySWTriangleSetup *setup);
/* The edges of a placed triangle; of n (1 to 4) placed triangles side by side. */
template <int N = 4>
KY_SW_INLINE void KySWTriangleEdges(KySWTriangleSetup *setup);
template <int N = 4>
KY_SW_INLINE void KySWTriangleEdges4(KySWTriangleSetup *const setups[], int n);
/* Places a triangle and makes its edges. */
template <int N = 4>
KY_SW_INLINE bool KySWTriangleSetupMake(const TKyDrawPrivate *p, const TKyVertexGouraud *v0, const TKyVertexGouraud *v1,
                                        const TKyVertexGouraud *v2, bool withDepth, KySWTriangleSetup *setup);
/* Whether a row of the set-up triangle has a pixel inside the rectangle,
 * by the walk's own arithmetic: a triangle that covers none is never
 * shaded. */
KY_SW_INLINE bool KySWTriangleCovers(const TKyDrawPrivate *p, const KySWTriangleSetup &setup);

/* Fills the steps of colour and depth from the scaled top, middle and
 * bottom vertices; without depth the depth values are not read. Shade4
 * fills those of n (1 to 4) triangles side by side. */
template <int N = 4>
KY_SW_INLINE void KySWTriangleShade(KySWTriangleSetup *setup, const KySWScaled &a, const KySWScaled &b,
                                    const KySWScaled &c, bool withDepth);
template <int N = 4>
KY_SW_INLINE void KySWTriangleShade4(KySWTriangleSetup *const setups[], const KySWScaled (*scaled)[3], int n,
                                     bool withDepth);
/* The same from the top, middle and bottom vertices' quantities in lanes
 * red, green, blue and depth. */
template <int N = 4>
KY_SW_INLINE void KySWTriangleShadeLanes(KySWTriangleSetup *setup, const KySWDoubles &a, const KySWDoubles &b,
                                         const KySWDoubles &c);

/* The bias of a triangle with these flags on a z buffer of this element size. */
KY_SW_INLINE float KySWTriangleDepthBias(int32_t zElementSize, uint32_t triangleFlags) {
    if (!(triangleFlags & kKyTriangleFlagBackFacing)) return kKySWDepthBias;
    return zElementSize == 2 ? kKySWDepthBiasBack16 : kKySWDepthBiasBack32;
}

/* KySWDepthValue of z with one of the triangle biases (KySWTriangleDepthBias):
 * a kept z and a bias below 2^31 give a value from 0 to 2^32, so a plain
 * truncation is its conversion. */
static_assert(kKySWDepthBias < 2147483648.0f && kKySWDepthBiasBack16 < 2147483648.0f &&
                  kKySWDepthBiasBack32 < 2147483648.0f,
              "a triangle bias lies below 2^31");
KY_SW_INLINE uint32_t KySWTriangleDepthValue(float z, float triangleBias) {
    const int64_t value = (int64_t)(KySWUnit(z) * kKySWDepthScale + triangleBias);
    return value > 0xFFFFFFFF ? 0xFFFFFFFFu : (uint32_t)value;
}
/* The same of the top, middle and bottom vertices' z at once, as doubles
 * in lanes 0 to 2: the product and sum in single precision, the value
 * (never negative) kept to 0xFFFFFFFF and truncated. N is the span width
 * of the routine it is inlined into: eight lanes truncate with AVX. */
KY_SW_WIDE inline void KySWTriangleDepthLanesWide(const KySWFloats &z, float triangleBias, KySWDoubles &out) {
    const KySWFloats zero = {}, one = zero + 1.0f;
    const KySWFloats below = z < one ? z : one;
    const KySWFloats unit = z > zero ? below : zero; /* NaN gives 0 */
    KySWDoubles value;
    KySWWidenWide(unit * kKySWDepthScale + triangleBias, value);
    const KySWDoubles kept = value < 4294967295.0 ? value : 4294967295.0;
    __m256d v;
    memcpy(&v, &kept, sizeof v);
    const __m256d whole = _mm256_round_pd(v, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    memcpy(&out, &whole, sizeof out);
}
template <int N>
KY_SW_INLINE void KySWTriangleDepthLanes(float zA, float zB, float zC, float triangleBias, KySWDoubles &out) {
    if constexpr (N == 8)
        KySWTriangleDepthLanesWide(KySWFloats{zA, zB, zC, 0.0f}, triangleBias, out);
    else
        out = KySWDoubles{(double)KySWTriangleDepthValue(zA, triangleBias),
                          (double)KySWTriangleDepthValue(zB, triangleBias),
                          (double)KySWTriangleDepthValue(zC, triangleBias), 0.0};
}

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
/* Four lanes kept to the limit (NaN giving 0) and truncated toward zero,
 * as 64-bit integers: a minimum, a maximum and one rounding instruction
 * with AVX. */
KY_SW_WIDE inline void KySWFixed4Wide(const KySWDoubles &value, KySWInt64s &truncated) {
    const __m256d limit = _mm256_set1_pd((double)kKySWFixedLimit);
    __m256d v;
    memcpy(&v, &value, sizeof v);
    /* NaN to 0 first, so that the bounds are one minimum and one maximum */
    const __m256d kept = _mm256_and_pd(v, _mm256_cmp_pd(v, v, _CMP_EQ_OQ));
    const __m256d bounded = _mm256_max_pd(_mm256_min_pd(kept, limit), _mm256_sub_pd(_mm256_setzero_pd(), limit));
    const __m256d whole = _mm256_round_pd(bounded, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    /* a whole number below 2^51 plus 1.5 x 2^52 holds it in its low bits */
    const __m256d magic = _mm256_set1_pd(0x1.8p52);
    const __m256i bits = _mm256_castpd_si256(_mm256_add_pd(whole, magic));
    const __m256i out = _mm256_sub_epi64(bits, _mm256_castpd_si256(magic));
    memcpy(&truncated, &out, sizeof truncated);
}

/* The same of four lanes: kept to the limit first, then truncated, which
 * gives what truncating first and keeping after does; N is the span width
 * of the routine it is inlined into. */
template <int N>
KY_SW_INLINE void KySWFixed4(const KySWDoubles &value, int64_t fixed[4]) {
    constexpr double kLimit = (double)kKySWFixedLimit;
    KySWInt64s truncated;
    if constexpr (N == 8) {
        KySWFixed4Wide(value, truncated);
    } else {
        KySWDoubles kept = value > kLimit ? kLimit : value;
        kept = kept < -kLimit ? -kLimit : kept;
        kept = value == value ? kept : 0.0;
        truncated = __builtin_convertvector(kept, KySWInt64s);
    }
    memcpy(fixed, &truncated, sizeof truncated);
}

/* The order of three vertices by y: top, middle and bottom as 0, 1 or 2.
 * Equal y keeps P1 before P0 and puts P2 last. Selections, not branches:
 * the order of a mesh's triangles is anybody's guess. */
struct KySWOrder {
    int a, b, c;
};
KY_SW_INLINE KySWOrder KySWTriangleOrder(float y0, float y1, float y2) {
    const bool swap = !(y0 < y1);
    const int a0 = swap ? 1 : 0, b0 = swap ? 0 : 1;
    const float yA0 = swap ? y1 : y0, yB0 = swap ? y0 : y1;
    const bool aboveA = y2 < yA0, aboveB = y2 < yB0; /* aboveA implies aboveB */
    return KySWOrder{aboveA ? 2 : a0, aboveA ? a0 : aboveB ? 2 : b0, aboveB ? b0 : 2};
}

/* The placement of ordered vertices whose rows from rowFirst to rowLast
 * hold a row centre and start inside the rectangle: false for zero area. */
KY_SW_INLINE bool KySWTrianglePlaceOrdered(const TKyVertexGouraud *a, const TKyVertexGouraud *b,
                                           const TKyVertexGouraud *c, int64_t rowFirst, int64_t rowLast, int64_t rowMid,
                                           KySWTriangleSetup *s) {
    const double xA = a->x, yA = a->y, xB = b->x, yB = b->y, xC = c->x, yC = c->y;
    const double area2 = (xB - xA) * (yC - yA) - (yB - yA) * (xC - xA);
    if (!(area2 != 0.0)) return false;
    s->a = a, s->b = b, s->c = c;
    s->area2 = area2;
    s->direction = area2 > 0.0 ? 1 : -1;
    s->rowFirst = rowFirst, s->rowLast = rowLast, s->rowMid = rowMid;
    return true;
}

KY_SW_INLINE bool KySWTrianglePlace(const TKyDrawPrivate *p, const TKyVertexGouraud *v0, const TKyVertexGouraud *v1,
                                    const TKyVertexGouraud *v2, bool withDepth, KySWTriangleSetup *s) {
    constexpr float kLimit = kKySWCoordinateLimit;
    if (!p->baseAddr || p->width <= 0 || p->height <= 0) return false;
    /* NaN fails every test */
    const KySWFloats xy0 = {v0->x, v0->y, v1->x, v1->y}, xy1 = {v2->x, v2->y, 0.0f, 0.0f};
    const auto usable = (xy0 > -kLimit) & (xy0 < kLimit) & (xy1 > -kLimit) & (xy1 < kLimit);
    if ((usable[0] & usable[1] & usable[2] & usable[3]) == 0) return false;
    if (withDepth && (v0->z != v0->z || v1->z != v1->z || v2->z != v2->z)) return false;

    const TKyVertexGouraud *const v[3] = {v0, v1, v2};
    const KySWOrder order = KySWTriangleOrder(v0->y, v1->y, v2->y);
    const double yA = v[order.a]->y, yB = v[order.b]->y, yC = v[order.c]->y;

    /* rows first: most triangles that draw nothing hold no row centre;
     * within the coordinate limit, a plain truncation is ZiMath_FloatToInt64's */
    if (yC - 0.5 < 0.0) return false;
    const int64_t rowFirst = (int64_t)(yA + 0.5), rowLast = (int64_t)(yC - 0.5);
    if (rowLast < rowFirst || rowFirst >= p->height) return false;
    return KySWTrianglePlaceOrdered(v[order.a], v[order.b], v[order.c], rowFirst, rowLast, (int64_t)(yB + 0.5), s);
}

/* The edge expression of KySWEdgeMake over four lanes: x at the row r0 of
 * each and its step. */
template <int N = 4>
KY_SW_INLINE void KySWEdgeLanes(const KySWDoubles &xP, const KySWDoubles &yP, const KySWDoubles &xQ,
                                const KySWDoubles &yQ, const KySWDoubles &r0, int64_t x[4], int64_t step[4]) {
    constexpr double kOne = 262144.0;
    KySWDoubles r, slopes, prestep;
    KySWWiden<N>(__builtin_convertvector(1.0 / (yQ - yP), KySWFloats), r);
    KySWWiden<N>(__builtin_convertvector((xQ - xP) * r * kOne, KySWFloats), slopes);
    KySWWiden<N>(__builtin_convertvector(r0 + 0.5 - yP, KySWFloats), prestep);
    KySWFixed4<N>(xP * kOne + slopes * prestep, x);
    KySWFixed4<N>(slopes, step);
}

/* The left edges raised by a quarter pixel, the right lowered by three
 * quarters: AC is the left edge when the walk goes right. */
KY_SW_INLINE void KySWEdgesPlace(KySWTriangleSetup *s, const int64_t x[3], const int64_t step[3]) {
    constexpr int64_t kLeftRaise = 0x10000, kRightLower = 0x30000;
    const int64_t longShift = s->direction > 0 ? kLeftRaise : -kRightLower;
    const int64_t shortShift = s->direction > 0 ? -kRightLower : kLeftRaise;
    s->ac = KySWEdge{x[0] + longShift, step[0]};
    s->ab = KySWEdge{x[1] + shortShift, step[1]};
    s->bc = KySWEdge{x[2] + shortShift, step[2]};
}

template <int N>
KY_SW_INLINE void KySWTriangleEdges(KySWTriangleSetup *s) {
    /* lanes AC, AB, BC */
    const double xA = s->a->x, yA = s->a->y, xB = s->b->x, yB = s->b->y, xC = s->c->x, yC = s->c->y;
    const double first = (double)s->rowFirst;
    int64_t x[4], step[4];
    KySWEdgeLanes<N>(KySWDoubles{xA, xA, xB, xA}, KySWDoubles{yA, yA, yB, yA}, KySWDoubles{xC, xB, xC, xC},
                     KySWDoubles{yC, yB, yC, yC}, KySWDoubles{first, first, (double)s->rowMid, first}, x, step);
    KySWEdgesPlace(s, x, step);
}

template <int N>
KY_SW_INLINE void KySWTriangleEdges4(KySWTriangleSetup *const s[], int n) {
    /* lane k holds triangle k; lanes past n repeat the first. The
     * coordinates are gathered as floats and widened four at once, which
     * is exact. */
    KySWFloats fxA, fyA, fxB, fyB, fxC, fyC;
    KySWDoubles first, mid;
    for (int k = 0; k < 4; ++k) {
        const KySWTriangleSetup *t = s[k < n ? k : 0];
        fxA[k] = t->a->x, fyA[k] = t->a->y, fxB[k] = t->b->x, fyB[k] = t->b->y, fxC[k] = t->c->x, fyC[k] = t->c->y;
        first[k] = (double)t->rowFirst, mid[k] = (double)t->rowMid;
    }
    KySWDoubles xA, yA, xB, yB, xC, yC;
    KySWWiden<N>(fxA, xA), KySWWiden<N>(fyA, yA), KySWWiden<N>(fxB, xB);
    KySWWiden<N>(fyB, yB), KySWWiden<N>(fxC, xC), KySWWiden<N>(fyC, yC);
    int64_t x[3][4], step[3][4];
    KySWEdgeLanes<N>(xA, yA, xC, yC, first, x[0], step[0]);
    KySWEdgeLanes<N>(xA, yA, xB, yB, first, x[1], step[1]);
    KySWEdgeLanes<N>(xB, yB, xC, yC, mid, x[2], step[2]);
    for (int k = 0; k < n; ++k) {
        const int64_t xs[3] = {x[0][k], x[1][k], x[2][k]}, steps[3] = {step[0][k], step[1][k], step[2][k]};
        KySWEdgesPlace(s[k], xs, steps);
    }
}

template <int N>
KY_SW_INLINE bool KySWTriangleSetupMake(const TKyDrawPrivate *p, const TKyVertexGouraud *v0, const TKyVertexGouraud *v1,
                                        const TKyVertexGouraud *v2, bool withDepth, KySWTriangleSetup *s) {
    if (!KySWTrianglePlace(p, v0, v1, v2, withDepth, s)) return false;
    KySWTriangleEdges<N>(s);
    return true;
}

/* The rows the walk draws: from the first row centre to the last, cut to
 * the rectangle; none when the first is past the last. */
KY_SW_INLINE int64_t KySWRowStart(const KySWTriangleSetup &t) { return t.rowFirst > 0 ? t.rowFirst : 0; }
KY_SW_INLINE int64_t KySWRowEnd(const TKyDrawPrivate *p, const KySWTriangleSetup &t) {
    return t.rowLast < p->height - 1 ? t.rowLast : p->height - 1;
}

KY_SW_INLINE bool KySWTriangleCovers(const TKyDrawPrivate *p, const KySWTriangleSetup &t) {
    const int64_t rowStart = KySWRowStart(t), rowEnd = KySWRowEnd(p, t), last = p->width - 1;
    const bool forward = t.direction > 0;
    for (int64_t row = rowStart; row <= rowEnd; ++row) {
        const KySWEdge &shortEdge = row >= t.rowMid ? t.bc : t.ab;
        const int64_t shortX = shortEdge.x + (row - (row >= t.rowMid ? t.rowMid : t.rowFirst)) * shortEdge.step;
        const int64_t longX = t.ac.x + (row - t.rowFirst) * t.ac.step;
        const int64_t cL = (forward ? longX : shortX) >> 18, cR = (forward ? shortX : longX) >> 18;
        if ((cL > 0 ? cL : 0) <= (cR < last ? cR : last)) return true;
    }
    return false;
}

/* The shading expressions over four lanes. */
template <int N = 4>
KY_SW_INLINE void KySWShadeLanes(const KySWDoubles &a, const KySWDoubles &b, const KySWDoubles &c, const KySWDoubles &k,
                                 const KySWDoubles &heightAC, const KySWDoubles &heightAB, const KySWDoubles &prestep,
                                 int64_t pixelStep[4], int64_t start[4], int64_t rowStep[4]) {
    const KySWDoubles dB = b - a, dC = c - a;
    const KySWDoubles perRow = dC / heightAC;
    KySWFixed4<N>(k * (dB * heightAC - dC * heightAB), pixelStep);
    KySWFixed4<N>(a + perRow * prestep, start);
    KySWFixed4<N>(perRow, rowStep);
}

template <int N>
KY_SW_INLINE void KySWTriangleShadeLanes(KySWTriangleSetup *s, const KySWDoubles &a, const KySWDoubles &b,
                                         const KySWDoubles &c) {
    /* lanes red, green, blue, depth */
    const double yA = s->a->y, yB = s->b->y, yC = s->c->y;
    const double inv = 1.0 / s->area2;
    const double k = inv > 0.0 ? inv : -inv;
    KySWShadeLanes<N>(a, b, c, KySWDoubles{} + k, KySWDoubles{} + (yC - yA), KySWDoubles{} + (yB - yA),
                      KySWDoubles{} + ((double)s->rowFirst + 0.5 - yA), s->pixelStep, s->start, s->rowStep);
}

template <int N>
KY_SW_INLINE void KySWTriangleShade(KySWTriangleSetup *s, const KySWScaled &A, const KySWScaled &B, const KySWScaled &C,
                                    bool withDepth) {
    KySWDoubles a, b, c;
    memcpy(&a, A.q, sizeof a);
    memcpy(&b, B.q, sizeof b);
    memcpy(&c, C.q, sizeof c);
    if (!withDepth) a[(int)kKySWDepthQ] = b[(int)kKySWDepthQ] = c[(int)kKySWDepthQ] = 0.0;
    KySWTriangleShadeLanes<N>(s, a, b, c);
}

template <int N>
KY_SW_INLINE void KySWTriangleShade4(KySWTriangleSetup *const s[], const KySWScaled (*scaled)[3], int n,
                                     bool withDepth) {
    /* lane k holds triangle k; lanes past n repeat the first */
    KySWDoubles area2, heightAC, heightAB, prestep;
    for (int k = 0; k < 4; ++k) {
        const KySWTriangleSetup *t = s[k < n ? k : 0];
        const double yA = t->a->y;
        area2[k] = t->area2, heightAC[k] = t->c->y - yA, heightAB[k] = t->b->y - yA;
        prestep[k] = (double)t->rowFirst + 0.5 - yA;
    }
    const KySWDoubles inv = 1.0 / area2;
    const KySWDoubles k = inv > 0.0 ? inv : -inv;
    const int quantities = withDepth ? kKySWQuantities : kKySWDepthQ;
    for (int q = 0; q < quantities; ++q) {
        KySWDoubles a, b, c;
        for (int t = 0; t < 4; ++t) {
            const KySWScaled *v = scaled[t < n ? t : 0];
            a[t] = v[0].q[q], b[t] = v[1].q[q], c[t] = v[2].q[q];
        }
        int64_t pixelStep[4], start[4], rowStep[4];
        KySWShadeLanes<N>(a, b, c, k, heightAC, heightAB, prestep, pixelStep, start, rowStep);
        for (int t = 0; t < n; ++t)
            s[t]->pixelStep[q] = pixelStep[t], s[t]->start[q] = start[t], s[t]->rowStep[q] = rowStep[t];
    }
    if (!withDepth)
        for (int t = 0; t < n; ++t)
            s[t]->pixelStep[kKySWDepthQ] = s[t]->start[kKySWDepthQ] = s[t]->rowStep[kKySWDepthQ] = 0;
}

#endif
