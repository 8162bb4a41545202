/*
 * Textured triangle setup: vertex order, walking direction, gradients, the
 * level choice, rows, edges, bounds and the long edge's values. It runs
 * once per triangle; per row the walk only adds steps.
 */
#include "engine/Software/SWTexSetup.h"

#include "engine/Software/SWDepth.h"

#include <initializer_list>

#include "Math/Scalar.h"

namespace {

constexpr int64_t kLeftRaise = 0x10000; /* a quarter pixel */
constexpr int64_t kRightLower = 0x30000; /* three quarters */

/* The shrink maps u and v from 0 to 1 into 0.0001 to 0.9999. */
constexpr float kShrinkScale = 0.9998f;
constexpr float kShrinkOffset = 0.0001f;

/* The colour terms in 16.16: 255.8 and 0.1 of a channel per unit of a
 * component; 255.8 / 6 per unit of the diffuse sum, so 3 is unit gain
 * (128) and 6 nearly twice; 255.8 / 3 per unit of the highlight sum. */
constexpr float kChannelScale = 16764109.0f;
constexpr float kChannelOffset = 6553.6f;
constexpr float kDiffuseScale = 2794018.25f;
constexpr float kHighlightScale = 5588036.5f;

float F(double value) { return (float)value; }

/* A float truncated toward zero. Values a drawn pixel uses lie well within
 * 2^44 (depths and their steps within 2^33, edges within 2^33, terms within
 * 2^24); those never taken (the step of an edge no row uses) may be
 * anything and are kept to it, so the walk adds them in 64 bits without
 * overflow. */
int64_t iFixed(double value) {
    constexpr int64_t kLimit = (int64_t)1 << 44;
    const int64_t fixed = ZiMath_FloatToInt64(value);
    return fixed > kLimit ? kLimit : fixed < -kLimit ? -kLimit : fixed;
}

bool iCoordinate_Usable(float c) { return c > -kKySWCoordinateLimit && c < kKySWCoordinateLimit; }

/* A sum kept to 0 to `limit`, NaN giving 0. */
double iSum_Kept(float a, float b, float c, double limit) {
    const double sum = (double)a + b + c;
    return sum > 0.0 ? (sum < limit ? sum : limit) : 0.0;
}

}  // namespace

/* 255.8 / 6 ... scales above; a vertex's values for the options, the
 * operation's shrink and terms, and the depth bias. */
void KySWTexValuesOf(const TKyDrawPrivate *p, const TKyVertexTexture *t, const KySWTexSetupOptions &o, float zBias,
                     KySWTexValues *out) {
    const uint32_t op = (uint32_t)p->state[kKyTagTextureOp];
    const bool shrink = op & kKyTextureOpShrink;
    *out = KySWTexValues{};
    out->x = t->x;
    out->y = t->y;
    if (o.depth) out->z = F((double)KySWUnit(t->z) * kKySWDepthScale + zBias);
    out->w = t->invW;
    if (shrink) {
        out->u = F((double)t->uOverW * kShrinkScale + (double)kShrinkOffset * t->invW);
        out->v = -F((double)t->vOverW * kShrinkScale + (double)kShrinkOffset * t->invW);
    } else {
        out->u = t->uOverW;
        out->v = -t->vOverW;
    }
    if (o.terms) {
        out->term[kKySWTermRed] = F((double)KySWUnit(t->r) * kChannelScale + kChannelOffset);
        out->term[kKySWTermGreen] = F((double)KySWUnit(t->g) * kChannelScale + kChannelOffset);
        out->term[kKySWTermBlue] = F((double)KySWUnit(t->b) * kChannelScale + kChannelOffset);
        const double diffuse = (op & kKyTextureOpModulate) ? iSum_Kept(t->kdR, t->kdG, t->kdB, 6.0) : 3.0;
        out->term[kKySWTermDiffuse] = F(diffuse * kDiffuseScale + kChannelOffset);
        const double highlight = (op & kKyTextureOpHighlight) ? iSum_Kept(t->ksR, t->ksG, t->ksB, 3.0) : 0.0;
        out->term[kKySWTermHighlight] = F(highlight * kHighlightScale + kChannelOffset);
    }
}

float KySWTexDepthBias(const TKyDrawPrivate *p, bool depth, uint32_t triangleFlags) {
    return !depth                                         ? 0.0f
           : !(triangleFlags & kKyTriangleFlagBackFacing) ? kKySWDepthBias
           : p->zElementSize == 4                         ? kKySWDepthBiasBack32
                                                          : kKySWDepthBiasBack16;
}

bool KySWTexPlace(const TKyDrawPrivate *p, const TKyVertexTexture *v0, const TKyVertexTexture *v1,
                  const TKyVertexTexture *v2, bool depth, KySWTexPlaced *out) {
    if (!p->baseAddr || p->width <= 0 || p->height <= 0) return false;
    if (!p->state[kKyTagTexture]) return false;
    for (const TKyVertexTexture *v : {v0, v1, v2}) {
        if (!iCoordinate_Usable(v->x) || !iCoordinate_Usable(v->y)) return false; /* NaN included */
        if (depth && v->z != v->z) return false;
    }

    /* Order by y; equal y keeps vertex 1 before vertex 0 and puts vertex 2 last. */
    const TKyVertexTexture *a = v0, *b = v1;
    if (!(v0->y < v1->y)) a = v1, b = v0;
    const TKyVertexTexture *c = v2;
    if (v2->y < a->y) {
        c = b, b = a, a = v2;
    } else if (v2->y < b->y) {
        c = b, b = v2;
    }
    out->top = a, out->middle = b, out->bottom = c;

    const float dyTB = F((double)c->y - a->y), dxTM = F((double)b->x - a->x), dyTM = F((double)b->y - a->y),
                dxTB = F((double)c->x - a->x);
    if (!(F((double)dyTB * dxTM - (double)dyTM * dxTB) != 0.0f)) return false;
    out->rowFirst = ZiMath_FloatToInt64((double)a->y + 0.5);
    out->rowMid = ZiMath_FloatToInt64((double)b->y + 0.5);
    if ((double)c->y - 0.5 < 0.0) return false;
    out->rowLast = ZiMath_FloatToInt64((double)c->y - 0.5);
    return out->rowLast >= out->rowFirst && out->rowFirst < p->height;
}

bool KySWTexSetupFrom(const TKyDrawPrivate *p, const KySWTexPlaced &placed, const KySWTexValues &T,
                      const KySWTexValues &M, const KySWTexValues &B, const KySWTexSetupOptions &o, KySWTexSetup *s) {
    const TKyTexture *texture = reinterpret_cast<const TKyTexture *>(p->state[kKyTagTexture]);
    const float dyTB = F((double)B.y - T.y), dxTM = F((double)M.x - T.x), dyTM = F((double)M.y - T.y),
                dxTB = F((double)B.x - T.x);
    const float area2 = F((double)dyTB * dxTM - (double)dyTM * dxTB);
    float inv = F(1.0 / area2);
    s->direction = inv > 0.0f ? 1 : -1;
    if (inv < 0.0f) inv = -inv;
    /* x-gradients along the walking direction: wT qT + wM qM + wB qB */
    const float wT = F(((double)M.y - B.y) * inv), wM = F((double)dyTB * inv), wB = F(-((double)dyTM * inv));
    auto gradient = [&](float qT, float qM, float qB) { return (double)wT * qT + (double)wM * qM + (double)wB * qB; };
    float dUdx = F(gradient(T.u, M.u, B.u)), dVdx = F(gradient(T.v, M.v, B.v));
    const float dWdx = F(gradient(T.w, M.w, B.w));
    s->dZ = o.depth ? iFixed(gradient(T.z, M.z, B.z)) : 0;
    for (int i = 0; i < kKySWTerms; ++i) s->dTerm[i] = o.terms ? iFixed(gradient(T.term[i], M.term[i], B.term[i])) : 0;

    const KySWTexLevelInput levelInput{
        {T.x, M.x, B.x}, {T.w, M.w, B.w}, {T.u, M.u, B.u}, {T.v, M.v, B.v}, inv, dUdx, dVdx};
    if (!KySWTexLevelChoose(texture, levelInput, &s->level)) return false;

    s->rowFirst = placed.rowFirst, s->rowMid = placed.rowMid, s->rowLast = placed.rowLast;
    const float prestepT = F((double)s->rowFirst + 0.5 - T.y);

    /* When dyTM is 0 the upper edge is never used: the first row is rowMid.
     * When yB equals yM the lower edge is never used. */
    const KySWEdge upper = KySWEdgeMake(T.x, T.y, M.x, M.y, s->rowFirst);
    const KySWEdge longEdge = KySWEdgeMake(T.x, T.y, B.x, B.y, s->rowFirst);
    KySWEdge lower = KySWEdgeMake(M.x, M.y, B.x, B.y, s->rowMid);

    /* the long edge's values, with the same 1 / dyTB as its x */
    const float r = F(1.0 / dyTB);
    if (o.depth) {
        const float dZdy = F(((double)B.z - T.z) * r);
        s->edgeZ = iFixed((double)T.z + (double)dZdy * prestepT);
        s->rowZ = iFixed(dZdy);
    } else {
        s->edgeZ = s->rowZ = 0;
    }
    for (int i = 0; i < kKySWTerms; ++i) {
        if (!o.terms) {
            s->edgeTerm[i] = s->rowTerm[i] = 0;
            continue;
        }
        const float d = F(((double)B.term[i] - T.term[i]) * r);
        s->edgeTerm[i] = iFixed((double)T.term[i] + (double)d * prestepT);
        s->rowTerm[i] = iFixed(d);
    }
    const float dUdy = F(((double)B.u - T.u) * r), dVdy = F(((double)B.v - T.v) * r), dWdy = F(((double)B.w - T.w) * r);
    const float uScale = s->level.uScale, vScale = s->level.vScale;
    s->edgeU = F((double)T.u + (double)dUdy * prestepT) * uScale;
    s->edgeV = F((double)T.v + (double)dVdy * prestepT) * vScale;
    s->edgeW = F((double)T.w + (double)dWdy * prestepT);
    s->rowU = dUdy * uScale;
    s->rowV = dVdy * vScale;
    s->rowW = dWdy;
    dUdx *= uScale;
    dVdx *= vScale;
    s->dU4 = dUdx * 4.0f;
    s->dV4 = dVdx * 4.0f;
    s->dW4 = dWdx * 4.0f;

    if (s->direction > 0) {
        s->left = KySWEdge{longEdge.x + kLeftRaise, longEdge.step};
        s->right = KySWEdge{upper.x - kRightLower, upper.step};
        lower.x -= kRightLower;
    } else {
        s->left = KySWEdge{upper.x + kLeftRaise, upper.step};
        s->right = KySWEdge{longEdge.x - kRightLower, longEdge.step};
        lower.x += kLeftRaise;
    }
    s->lower = lower;
    return true;
}

bool KySWTexSetupMake(const TKyDrawPrivate *p, const TKyVertexTexture *v0, const TKyVertexTexture *v1,
                      const TKyVertexTexture *v2, const KySWTexSetupOptions &o, KySWTexSetup *s) {
    KySWTexPlaced placed;
    if (!KySWTexPlace(p, v0, v1, v2, o.depth, &placed)) return false;
    const float zBias = KySWTexDepthBias(p, o.depth, o.triangleFlags);
    KySWTexValues T, M, B;
    KySWTexValuesOf(p, placed.top, o, zBias, &T);
    KySWTexValuesOf(p, placed.middle, o, zBias, &M);
    KySWTexValuesOf(p, placed.bottom, o, zBias, &B);
    return KySWTexSetupFrom(p, placed, T, M, B, o, s);
}
