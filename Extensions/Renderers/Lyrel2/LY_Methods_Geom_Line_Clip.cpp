/*
 * Lines of omni vertices cut against the view volume: the piece inside goes
 * to the engine's line method of the current engine draw context.
 */
#include "LY_Geometry.h"

namespace {

float iMix(float in, float out, float t) { return in * (1.0f - t) + out * t; }

// The new vertex starts as a copy of the inside end; position, flags and colour are then replaced,
// and the other fields keep that end's values.
void LYiLineClip_ClipEdge(const TLYDrawContext *pClipState, uint8_t p, const TLYOmniVertex *pOmniVertexIn,
                          const TLYOmniVertex *pOmniVertexOut, TLYOmniVertex *pOmniVertexNew) {
    LYmAssertText(pClipState != NULL, "(unsigned long)pClipState != NULL");
    LYmAssertPointer(pOmniVertexIn);
    LYmAssertPointer(pOmniVertexOut);
    LYmAssertPointer(pOmniVertexNew);
    const TLYDrawContext *context = pClipState;
    const TLYOmniVertex &a = *pOmniVertexIn, &b = *pOmniVertexOut;
    TLYOmniVertex *n = pOmniVertexNew;
    // An edge whose ends both lie on a plane lies in it throughout, so the new point is placed on
    // that plane too.
    const uint8_t common = (uint8_t)(a.equalFlags & b.equalFlags);
    float t;
    const TLYClipPoint c = LYiGeomClip_EdgePoint(p, a.clipCoord, b.clipCoord, common, &t);
    *n = a;
    n->clipCoord = c;
    uint8_t clip, equal;
    LYiClip_ComputeFlags(c.x, c.y, c.z, c.w, &clip, &equal);
    // Rounding could still report the point outside a plane it was just placed on, and the edge
    // would then be cut there again.
    n->clipFlags = (uint8_t)(clip & ~p & ~common);
    n->equalFlags = (uint8_t)(equal | p);
    TKyVertexTexture &k = n->kyvexVertex;
    k.r = iMix(a.kyvexVertex.r, b.kyvexVertex.r, t);
    k.g = iMix(a.kyvexVertex.g, b.kyvexVertex.g, t);
    k.b = iMix(a.kyvexVertex.b, b.kyvexVertex.b, t);
    k.a = iMix(a.kyvexVertex.a, b.kyvexVertex.a, t);
    if (n->clipFlags == 0)
        LYiDevice_Transform(c, n->equalFlags, context->deviceScaleX, context->deviceScaleY, &k.x, &k.y, &k.z, &k.invW);
}

void LYiLineClip_Clip(const TLYDrawContext *context, const TLYOmniVertex *v0, const TLYOmniVertex *v1) {
    const uint8_t c0 = v0->clipFlags, e0 = v0->equalFlags, c1 = v1->clipFlags, e1 = v1->equalFlags;
    // An outside bit whose equal bit is also set counts as on the plane, so such an end needs no
    // cut.
    if (((c0 & ~e0) | (c1 & ~e1)) == 0) {
        TKyDrawContext *k = context->kyvexDrawContext;
        LYiKy_Line(k, &v0->kyvexVertex, &v1->kyvexVertex);
        return;
    }
    // Sharing a plane that both ends are on or beyond leaves at most a touching point: one end
    // past it and the other on it is dropped.
    if (((c0 | e0) & (c1 | e1)) || ((c0 | c1) & LYcClipFlag_NonFinite)) return;
    for (uint8_t p = LYcClipFlag_NegZ; p; p = (uint8_t)(p >> 1)) {
        const bool out0 = (c0 & p) && !(e0 & p), out1 = (c1 & p) && !(e1 & p);
        const bool in0 = !(c0 & p) && !(e0 & p), in1 = !(c1 & p) && !(e1 & p);
        if ((out0 && in1) || (out1 && in0)) {
            TLYOmniVertex n;
            // The inside end goes first, since the parameter and the copied fields start from it.
            if (out0)
                LYiLineClip_ClipEdge(context, p, v1, v0, &n);
            else
                LYiLineClip_ClipEdge(context, p, v0, v1, &n);
            // Both halves are tried again. The outer one shares plane p with the new vertex and is
            // rejected; the inner one goes on to the remaining planes.
            LYiLineClip_Clip(context, v0, &n);
            LYiLineClip_Clip(context, v1, &n);
            return;
        }
    }
}

}  // namespace

void LYiLineClip_ClipAndDraw(TLYRendererPrivate *lyrelData, const TLYOmniVertex *pOmniVertex0,
                             const TLYOmniVertex *pOmniVertex1) {
    LYmAssertPointer(pOmniVertex0);
    LYmAssertPointer(pOmniVertex1);
    const TLYDrawContext *context = lyrelData->drawData.curLYDrawContext;
    if (!LYiPointer_IsGood(pOmniVertex0) || !LYiPointer_IsGood(pOmniVertex1) || !LYiPointer_IsGood(context)) return;
    LYiLineClip_Clip(context, pOmniVertex0, pOmniVertex1);
}
