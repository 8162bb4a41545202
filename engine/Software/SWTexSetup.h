/*
 * The setup every textured triangle shares: the vertices ordered by y, the
 * walking direction, the x-gradients of depth, of the perspective
 * numerators u / w, -v / w and 1 / w and of the colour terms, the level
 * the triangle samples, the rows, the edges in 14.18 fixed point, and the
 * values carried down the long edge. Floating-point values are single
 * precision, each evaluated in double and rounded once when it is stored.
 */
#ifndef KY_SW_TEX_SETUP_H
#define KY_SW_TEX_SETUP_H

#include "engine/Software/SWTexel.h"
#include "engine/Software/SWTriSetup.h"

/* The interpolated colour terms, in 16.16: the vertex colour, the grey
 * diffuse factor (128 is unit gain) and the grey highlight. */
enum { kKySWTermRed, kKySWTermGreen, kKySWTermBlue, kKySWTermDiffuse, kKySWTermHighlight, kKySWTerms };

struct KySWTexSetupOptions {
    bool depth; /* depth values for a z buffer of the context's element size */
    uint32_t triangleFlags; /* with depth: kKyTriangleFlagBackFacing pushes the triangle back */
    bool terms; /* the colour terms, from the vertices and the texture operation */
};

struct KySWTexSetup {
    int32_t direction; /* +1: spans walk right from the long edge; -1: left */
    int64_t rowFirst, rowMid, rowLast; /* rows from rowMid on use the lower edge */
    /* The bounds of the first row (the left raised by a quarter pixel, the
     * right lowered by three quarters) and the lower edge, with their steps. */
    KySWEdge left, right, lower;
    /* At the long edge on the first row, and their changes per row. */
    float edgeU, edgeV, edgeW, rowU, rowV, rowW;
    int64_t edgeZ, rowZ;
    int64_t edgeTerm[kKySWTerms], rowTerm[kKySWTerms];
    /* Per four pixels along the span direction (a per-pixel loop takes a
     * quarter); depth and the terms per pixel. */
    float dU4, dV4, dW4;
    int64_t dZ, dTerm[kKySWTerms];
    KySWTexLevel level;
};

/* A vertex's values as the setup reads them: position, depth with the
 * triangle's bias, the perspective numerators u / w and -v / w and 1 / w,
 * and the colour terms. */
struct KySWTexValues {
    float x, y, z;
    float u, v, w;
    float term[kKySWTerms];
};

/* What the positions decide: the vertices in order by y and the rows. */
struct KySWTexPlaced {
    const TKyVertexTexture *top, *middle, *bottom;
    int64_t rowFirst, rowMid, rowLast;
};

/* Rejects, from the positions alone, what draws nothing (see below but for
 * the texture's level) and orders the vertices. */
bool KySWTexPlace(const TKyDrawPrivate *p, const TKyVertexTexture *v0, const TKyVertexTexture *v1,
                  const TKyVertexTexture *v2, bool depth, KySWTexPlaced *placed);
/* The depth bias of a triangle with these flags, 0 without depth. */
float KySWTexDepthBias(const TKyDrawPrivate *p, bool depth, uint32_t triangleFlags);
/* A vertex's values for the options and the context's texture operation. */
void KySWTexValuesOf(const TKyDrawPrivate *p, const TKyVertexTexture *t, const KySWTexSetupOptions &options,
                     float zBias, KySWTexValues *values);
/* The rest of the setup of a placed triangle from its vertices' values;
 * false for a texture that cannot be sampled safely. */
bool KySWTexSetupFrom(const TKyDrawPrivate *p, const KySWTexPlaced &placed, const KySWTexValues &top,
                      const KySWTexValues &middle, const KySWTexValues &bottom, const KySWTexSetupOptions &options,
                      KySWTexSetup *setup);

/* Rejects what draws nothing or cannot be drawn safely (no buffer or
 * texture to sample; a NaN coordinate, or with depth a NaN z; a coordinate
 * of magnitude 8191 or more; zero area; no row centre above the bottom
 * vertex) and fills the setup. Depths are kept to 0 to 1, colour
 * components to 0 to 1, the diffuse sum to 0 to 6 and the highlight sum to
 * 0 to 3. */
bool KySWTexSetupMake(const TKyDrawPrivate *p, const TKyVertexTexture *v0, const TKyVertexTexture *v1,
                      const TKyVertexTexture *v2, const KySWTexSetupOptions &options, KySWTexSetup *setup);

/* The span start's correction toward the first pixel, for prestep index i
 * (0 to 32): (i + 0.5) / 128 of a four-pixel step. */
inline float KySWSubpixel(int64_t index) {
    return index < kKySWDitherEntries ? KySWDitherTable[index] : ((float)index + 0.5f) / 128.0f;
}

#endif
