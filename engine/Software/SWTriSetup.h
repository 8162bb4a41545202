/*
 * The setup of a Gouraud triangle, shared by all sixteen routines: the
 * vertices ordered by y, orientation, the per-pixel steps of colour and
 * depth, the rows, and the three edges in 14.18 fixed point, each from its
 * top vertex by one expression. Setup computes in double from the vertices'
 * single-precision scaled values; the steps use the difference form, so a
 * quantity equal at the three vertices has a step of exactly 0.
 */
#ifndef KY_SW_TRI_SETUP_H
#define KY_SW_TRI_SETUP_H

#include "engine/Software/SoftwareEngine.h"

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

struct KySWTriangleSetup {
    int32_t direction; /* +1: spans walk left to right from edge AC; -1: right to left */
    int64_t rowFirst, rowMid, rowLast; /* rows from rowMid on use edge BC */
    KySWEdge ac, ab, bc; /* the left edges raised by a quarter pixel, the right lowered by three quarters */
    /* Along AC from rowFirst: the value at the edge's row crossing and its
     * change per row; per pixel in the walking direction. */
    int64_t start[kKySWQuantities];
    int64_t rowStep[kKySWQuantities];
    int64_t pixelStep[kKySWQuantities];
};

/* Rejects what draws nothing (no buffer; a NaN coordinate, or with depth a
 * NaN z; a coordinate of magnitude 8191 or more; zero area; no row centre
 * in the rectangle) and fills the setup. Colours and depth are kept to 0 to
 * 1; `depthBias` is the bias of the triangle's facing and z size, used when
 * `withDepth`. */
bool KySWTriangleSetupMake(const TKyDrawPrivate *p, const TKyVertexGouraud *v0, const TKyVertexGouraud *v1,
                           const TKyVertexGouraud *v2, bool withDepth, float depthBias, KySWTriangleSetup *setup);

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

#endif
