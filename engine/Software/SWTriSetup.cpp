/*
 * Gouraud triangle setup: vertex order, orientation, steps, rows and edges.
 * Everything here runs once per triangle and in double; the scan
 * conversion that follows is integer only.
 */
#include "engine/Software/SWTriSetup.h"

#include "engine/Software/SWDepth.h"

#include <initializer_list>

#include "Math/Scalar.h"

namespace {

constexpr double kEdgeOne = 262144.0; /* one pixel in 14.18 */
constexpr int64_t kLeftRaise = 0x10000; /* a quarter pixel */
constexpr int64_t kRightLower = 0x30000; /* three quarters */

/* Setup values that are never taken (the step of an edge no row uses, the
 * quotient of a zero height, the per-pixel step of a one-pixel span) may be
 * arbitrarily large. Every value a drawn pixel uses lies well within 2^44
 * (depths and their steps within 2^33, edges within 2^33, channels within
 * 2^24); keeping all within it lets the walk multiply them by row and
 * column counts (below 2^14) in 64 bits without overflow. */
int64_t iFixed(double value) {
    constexpr int64_t kLimit = (int64_t)1 << 44;
    const int64_t fixed = ZiMath_FloatToInt64(value);
    return fixed > kLimit ? kLimit : fixed < -kLimit ? -kLimit : fixed;
}

struct Vertex {
    double x, y;
    double q[kKySWQuantities];
};

bool iCoordinate_Usable(float c) { return c > -kKySWCoordinateLimit && c < kKySWCoordinateLimit; }

Vertex iVertex(const TKyVertexGouraud *v, float depthBias) {
    Vertex out;
    out.x = v->x;
    out.y = v->y;
    /* 255.8 and 0.1 in 16.16: components 0 to 1 give channels 0.1 to 255.9 */
    out.q[kKySWRed] = (double)(KySWUnit(v->r) * 16764109.0f + 6553.6f);
    out.q[kKySWGreen] = (double)(KySWUnit(v->g) * 16764109.0f + 6553.6f);
    out.q[kKySWBlue] = (double)(KySWUnit(v->b) * 16764109.0f + 6553.6f);
    out.q[kKySWDepthQ] = (double)KySWDepthValue(v->z, depthBias);
    return out;
}

}  // namespace

KySWEdge KySWEdgeMake(float xP, float yP, float xQ, float yQ, int64_t r0) {
    const float r = (float)(1.0 / ((double)yQ - yP));
    const float slope = (float)(((double)xQ - xP) * r * kEdgeOne);
    const float prestep = (float)((double)r0 + 0.5 - yP);
    return KySWEdge{iFixed((double)xP * kEdgeOne + (double)slope * prestep), iFixed(slope)};
}

float KySWTriangleDepthBias(int32_t zElementSize, uint32_t triangleFlags) {
    if (!(triangleFlags & kKyTriangleFlagBackFacing)) return kKySWDepthBias;
    return zElementSize == 2 ? kKySWDepthBiasBack16 : kKySWDepthBiasBack32;
}

bool KySWTriangleSetupMake(const TKyDrawPrivate *p, const TKyVertexGouraud *v0, const TKyVertexGouraud *v1,
                           const TKyVertexGouraud *v2, bool withDepth, float depthBias, KySWTriangleSetup *s) {
    if (!p->baseAddr || p->width <= 0 || p->height <= 0) return false;
    for (const TKyVertexGouraud *v : {v0, v1, v2}) {
        if (!iCoordinate_Usable(v->x) || !iCoordinate_Usable(v->y)) return false; /* NaN included */
        if (withDepth && v->z != v->z) return false;
    }

    /* Order by y; equal y keeps P1 before P0 and puts P2 last. */
    const TKyVertexGouraud *a = v0, *b = v1;
    if (!(v0->y < v1->y)) a = v1, b = v0;
    const TKyVertexGouraud *c = v2;
    if (v2->y < a->y) {
        c = b, b = a, a = v2;
    } else if (v2->y < b->y) {
        c = b, b = v2;
    }
    const Vertex A = iVertex(a, depthBias), B = iVertex(b, depthBias), C = iVertex(c, depthBias);

    const double area2 = (B.x - A.x) * (C.y - A.y) - (B.y - A.y) * (C.x - A.x);
    if (!(area2 != 0.0)) return false;
    const double inv = 1.0 / area2;
    s->direction = inv > 0.0 ? 1 : -1;
    const double k = inv > 0.0 ? inv : -inv;

    s->rowFirst = ZiMath_FloatToInt64(A.y + 0.5);
    s->rowMid = ZiMath_FloatToInt64(B.y + 0.5);
    if (C.y - 0.5 < 0.0) return false;
    s->rowLast = ZiMath_FloatToInt64(C.y - 0.5);
    if (s->rowLast < s->rowFirst || s->rowFirst >= p->height) return false;

    const double heightAC = C.y - A.y;
    for (int i = 0; i < kKySWQuantities; ++i) {
        const double dB = B.q[i] - A.q[i], dC = C.q[i] - A.q[i];
        s->pixelStep[i] = iFixed(k * (dB * (C.y - A.y) - dC * (B.y - A.y)));
        const double perRow = dC / heightAC;
        s->start[i] = iFixed(A.q[i] + perRow * ((double)s->rowFirst + 0.5 - A.y));
        s->rowStep[i] = iFixed(perRow);
    }

    s->ac = KySWEdgeMake(a->x, a->y, c->x, c->y, s->rowFirst);
    s->ab = KySWEdgeMake(a->x, a->y, b->x, b->y, s->rowFirst);
    s->bc = KySWEdgeMake(b->x, b->y, c->x, c->y, s->rowMid);
    if (s->direction > 0) {
        s->ac.x += kLeftRaise;
        s->ab.x -= kRightLower;
        s->bc.x -= kRightLower;
    } else {
        s->ac.x -= kRightLower;
        s->ab.x += kLeftRaise;
        s->bc.x += kLeftRaise;
    }
    return true;
}
