/*
 * Triangles of omni vertices cut against the view volume, and textured
 * triangles cut against the u/v limits of a clamped texture map first, the
 * part outside the texture's range drawn untextured. New vertices live on
 * the stack of the recursion; the pieces inside go to the engine's triangle
 * methods of the current engine draw context.
 */
#include "LY_CH_ClipTriangle.h"
#include "LY_Geometry.h"

namespace {

/* in (1 - t) + out t */
float iMix(float in, float out, float t) { return in * (1.0f - t) + out * t; }

// What the clipper callbacks need beyond the vertices. The texture map is read only by the u/v
// clipper and stays NULL when a triangle is cut against the view volume alone.
struct TLYTriClipState {
    uint32_t triangleFlags;
    int textured;
    const TLYDrawContext *lyDrawContext;
    const TLYTextureMap *lyTextureMap;

    // Hands over the engine vertices as they are, so each must already hold device coordinates; a
    // vertex that is still outside the view volume must not get here.
    void Draw(const TLYOmniVertex *v0, const TLYOmniVertex *v1, const TLYOmniVertex *v2, bool withTexture) const {
        TKyDrawContext *context = lyDrawContext->kyvexDrawContext;
        if (withTexture) {
            LYiKy_Triangle(context, &v0->kyvexVertex, &v1->kyvexVertex, &v2->kyvexVertex, triangleFlags, true);
        } else {
            LYiKy_Triangle(context, &v0->kyvexVertex, &v1->kyvexVertex, &v2->kyvexVertex, triangleFlags, false);
        }
    }
};

// Moves from a at t = 0 to b at t = 1: red 0.2 and 1.0 at t = 0.25 give 0.4. The kd and ks values
// are mixed for textured triangles only, otherwise the new vertex keeps those copied from its
// inside end.
void iInterpolateColors(const TLYOmniVertex &a, const TLYOmniVertex &b, float t, bool textured, TLYOmniVertex *n) {
    const TKyVertexTexture &ka = a.kyvexVertex, &kb = b.kyvexVertex;
    TKyVertexTexture &k = n->kyvexVertex;
    k.r = iMix(ka.r, kb.r, t);
    k.g = iMix(ka.g, kb.g, t);
    k.b = iMix(ka.b, kb.b, t);
    k.a = iMix(ka.a, kb.a, t);
    if (!textured) return;
    k.kdR = iMix(ka.kdR, kb.kdR, t);
    k.kdG = iMix(ka.kdG, kb.kdG, t);
    k.kdB = iMix(ka.kdB, kb.kdB, t);
    k.ksR = iMix(ka.ksR, kb.ksR, t);
    k.ksG = iMix(ka.ksG, kb.ksG, t);
    k.ksB = iMix(ka.ksB, kb.ksB, t);
}

/* The frustum clipper of omni vertices. */
struct TLYFrustumClipper {
    // Both clippers offer the same set of names to LYiClip_Triangle, so a member added or renamed
    // in one has to be matched in the other.
    typedef const TLYOmniVertex *Vertex;
    typedef TLYOmniVertex Slot;
    static constexpr uint8_t kFirstPlane = LYcClipFlag_NegZ;
    static constexpr uint8_t kDropped = LYcClipFlag_NonFinite;
    static constexpr const char *const *kCaseTexts = LYcClipCase_PlaneTexts;
    TLYTriClipState *state;

    void Flags(Vertex v, uint8_t *clip, uint8_t *equal) const {
        *clip = v->clipFlags;
        *equal = v->equalFlags;
    }
    // Always returns 1, so a drawn piece never stops the cutting of the rest. Outside also returns
    // 1 but draws nothing, which is how the parts beyond a plane disappear.
    int Inside(Vertex v0, Vertex v1, Vertex v2) const {
        state->Draw(v0, v1, v2, state->textured != 0);
        return 1;
    }
    int Outside(Vertex, Vertex, Vertex) const { return 1; }
    // Makes the vertex where the edge from in to out crosses plane p. The slot belongs to the
    // caller and must outlive the pieces that use the vertex, because made points into it.
    int NewVertex(uint8_t p, Vertex in, Vertex out, Slot &slot, Vertex *made) const {
        const TLYOmniVertex &a = *in, &b = *out;
        // Starting from a copy of the inside end gives every field that is not recomputed below a
        // defined value.
        slot = a;
        // Planes that both ends lie exactly on; every point of the edge between them lies on those
        // planes as well.
        const uint8_t common = (uint8_t)(a.equalFlags & b.equalFlags);
        float t;
        const TLYClipPoint c = LYiGeomClip_EdgePoint(p, a.clipCoord, b.clipCoord, common, &t);
        slot.clipCoord = c;
        uint8_t clip, equal;
        LYiClip_ComputeFlags(c.x, c.y, c.z, c.w, &clip, &equal);
        // Rounding could put the new point slightly beyond the plane just cut or beyond a plane
        // the whole edge lies on. Clearing those bits keeps it from being cut there again.
        slot.clipFlags = (uint8_t)(clip & ~p & ~common);
        slot.equalFlags = (uint8_t)(equal | p);
        slot.uvClipFlags = slot.uvEqualFlags = 0;
        slot.u = iMix(a.u, b.u, t);
        slot.v = iMix(a.v, b.v, t);
        iInterpolateColors(a, b, t, state->textured != 0, &slot);
        TKyVertexTexture &k = slot.kyvexVertex;
        if (state->textured) {
            /* u and v rebuilt at each end as uOverW times w; an end whose w
             * is 0 has no uOverW to rebuild them from and gives its raw u, v */
            const float ua = a.clipCoord.w != 0.0f ? a.kyvexVertex.uOverW * a.clipCoord.w : a.u;
            const float va = a.clipCoord.w != 0.0f ? a.kyvexVertex.vOverW * a.clipCoord.w : a.v;
            const float ub = b.clipCoord.w != 0.0f ? b.kyvexVertex.uOverW * b.clipCoord.w : b.u;
            const float vb = b.clipCoord.w != 0.0f ? b.kyvexVertex.vOverW * b.clipCoord.w : b.v;
            // u/w is linear across the screen while u is not, so u is mixed first and then divided
            // by the new w. With u = 0 and u = 1 at the ends, t = 0.5 and a new w of 2, uOverW
            // becomes 0.5 * 0.5 = 0.25.
            k.invW = 1.0f / c.w;
            k.uOverW = k.invW * ((1.0f - t) * ua + t * ub);
            k.vOverW = k.invW * ((1.0f - t) * va + t * vb);
        }
        // Only a point within all the planes gets device coordinates. One still outside another
        // plane keeps those copied from its inside end, which are not its own, and is only an end
        // for a further cut.
        if (slot.clipFlags == 0)
            LYiDevice_Transform(c, slot.equalFlags, state->lyDrawContext->deviceScaleX,
                                state->lyDrawContext->deviceScaleY, &k.x, &k.y, &k.z, &k.invW);
        *made = &slot;
        return 1;
    }
};

// The planes that at least one vertex is strictly beyond. Clip bits 0101 with equal bits 0001
// leave 0100, so a vertex lying on a plane does not by itself force a cut.
uint8_t iFrustumOutside(const TLYOmniVertex *v0, const TLYOmniVertex *v1, const TLYOmniVertex *v2) {
    return (uint8_t)((v0->clipFlags & ~v0->equalFlags) | (v1->clipFlags & ~v1->equalFlags) |
                     (v2->clipFlags & ~v2->equalFlags));
}

/* The u/v clipper: pieces inside the texture's range textured, the others untextured. */
struct TLYUVClipper {
    typedef const TLYOmniVertex *Vertex;
    typedef TLYOmniVertex Slot;
    static constexpr uint8_t kFirstPlane = LYcUVClipFlag_VMin;
    /* the u/v limits are cut from finite vertices only (the entry sees to it) */
    static constexpr uint8_t kDropped = 0;
    static constexpr const char *const *kCaseTexts = LYcClipCase_LineTexts;
    TLYTriClipState *state;

    void Flags(Vertex v, uint8_t *clip, uint8_t *equal) const {
        *clip = v->uvClipFlags;
        *equal = v->uvEqualFlags;
    }
    // A piece from the u/v cut may still cross the view volume. If it does not, it is drawn at
    // once; otherwise it goes through the frustum clipper, so the two cuts nest for each piece.
    int Piece(Vertex v0, Vertex v1, Vertex v2, bool textured) const {
        if (iFrustumOutside(v0, v1, v2) == 0) {
            state->Draw(v0, v1, v2, textured);
            return 1;
        }
        // The copy lets this piece turn texturing off without changing the state that its sibling
        // pieces share.
        TLYTriClipState frustum = *state;
        frustum.textured = textured;
        TLYFrustumClipper clipper{&frustum};
        return LYiClip_Triangle(clipper, v0, v1, v2);
    }
    int Inside(Vertex v0, Vertex v1, Vertex v2) const { return Piece(v0, v1, v2, true); }
    int Outside(Vertex v0, Vertex v1, Vertex v2) const { return Piece(v0, v1, v2, false); }
    // Makes the vertex where an edge crosses one u/v limit. The in end is within the limit and out
    // beyond it, so the divisors below are not zero.
    int NewVertex(uint8_t line, Vertex in, Vertex out, Slot &slot, Vertex *made) const {
        const TLYOmniVertex &a = *in, &b = *out;
        const TLYTextureMap &map = *state->lyTextureMap;
        slot = a;
        float t;
        slot.u = 0;
        slot.v = 0;
        switch (line) {
            case LYcUVClipFlag_UMax:
                // With uMax = 1, u running from 0.5 to 1.5 gives t = 0.5. The limit itself is
                // stored instead of the mixed value, so the exact comparison with uMax further
                // down succeeds despite rounding.
                t = (map.uMax - a.u) / (b.u - a.u);
                slot.u = map.uMax;
                slot.v = iMix(a.v, b.v, t);
                break;
            case LYcUVClipFlag_UMin:
                // Both differences are turned round so that they are positive: uMin = 0 with u
                // from 0.25 to -0.75 gives t = 0.25 / 1 = 0.25.
                t = (a.u - map.uMin) / (a.u - b.u);
                slot.u = map.uMin;
                slot.v = iMix(a.v, b.v, t);
                break;
            case LYcUVClipFlag_VMax:
                t = (map.vMax - a.v) / (b.v - a.v);
                slot.v = map.vMax;
                slot.u = iMix(a.u, b.u, t);
                break;
            default:
                t = (a.v - map.vMin) / (a.v - b.v);
                slot.v = map.vMin;
                slot.u = iMix(a.u, b.u, t);
                break;
        }
        TLYClipPoint &c = slot.clipCoord;
        // u, v and the clip coordinates all vary linearly along the edge before the division by w,
        // so the same t places the point correctly in each.
        c.x = iMix(a.clipCoord.x, b.clipCoord.x, t);
        c.y = iMix(a.clipCoord.y, b.clipCoord.y, t);
        c.z = iMix(a.clipCoord.z, b.clipCoord.z, t);
        c.w = iMix(a.clipCoord.w, b.clipCoord.w, t);
        iInterpolateColors(a, b, t, true, &slot);
        // The new point can be outside the view volume even though it is on a texture limit; Piece
        // relies on these flags to decide whether a frustum cut must follow.
        LYiClip_ComputeFlags(c.x, c.y, c.z, c.w, &slot.clipFlags, &slot.equalFlags);
        slot.uvEqualFlags = line;
        slot.uvClipFlags = 0;
        // Limits count only on a clamped axis. A point cut at uMax can still be beyond vMax: with
        // vMax = 1, v from 0.8 to 1.6 at t = 0.5 gives 1.2, which sets the VMax flag for another
        // cut.
        if (map.uBoundary == LYcShaderBoundary_Clamp) {
            if (slot.u > map.uMax) slot.uvClipFlags |= LYcUVClipFlag_UMax;
            if (slot.u < map.uMin) slot.uvClipFlags |= LYcUVClipFlag_UMin;
            if (slot.u == map.uMax)
                slot.uvEqualFlags |= LYcUVClipFlag_UMax;
            else if (slot.u == map.uMin)
                slot.uvEqualFlags |= LYcUVClipFlag_UMin;
        }
        if (map.vBoundary == LYcShaderBoundary_Clamp) {
            if (slot.v > map.vMax) slot.uvClipFlags |= LYcUVClipFlag_VMax;
            if (slot.v < map.vMin) slot.uvClipFlags |= LYcUVClipFlag_VMin;
            if (slot.v == map.vMax)
                slot.uvEqualFlags |= LYcUVClipFlag_VMax;
            else if (slot.v == map.vMin)
                slot.uvEqualFlags |= LYcUVClipFlag_VMin;
        }
        TKyVertexTexture &k = slot.kyvexVertex;
        // Set even for a point outside the view volume, where no device transform follows. The
        // frustum clipper later gets u back as uOverW times w, which holds only if both came from
        // this point's own w.
        k.invW = 1.0f / c.w;
        if (slot.clipFlags == 0)
            LYiDevice_Transform(c, slot.equalFlags, state->lyDrawContext->deviceScaleX,
                                state->lyDrawContext->deviceScaleY, &k.x, &k.y, &k.z, &k.invW);
        // A point still beyond another u/v limit keeps the values copied from its inside end.
        if (slot.uvClipFlags == 0) {
            k.uOverW = slot.u * k.invW;
            k.vOverW = slot.v * k.invW;
        }
        *made = &slot;
        return 1;
    }
};

}  // namespace

// Cuts against the view volume only. The three vertices must come with their clip and equal flags
// set, and with device coordinates where they are inside, since only the vertices made by the cut
// are transformed here.
void LYiTriClip_ClipAndDraw(TLYRendererPrivate *lyrelData, const TLYOmniVertex *v0, const TLYOmniVertex *v1,
                            const TLYOmniVertex *v2, uint32_t triangleFlags, int textured) {
    TLYTriClipState state = {triangleFlags, textured, lyrelData->drawData.curLYDrawContext, NULL};
    if (!LYiPointer_IsGood(state.lyDrawContext)) return;
    TLYFrustumClipper clipper{&state};
    (void)LYiClip_Triangle(clipper, v0, v1, v2);
}

// The u/v limits are cut first and the view volume second, piece by piece. The caller must have
// set the u/v flags of the vertices as well as the frustum flags; without a usable map or draw
// context nothing is drawn.
void LYiTriClip_ClipUVAndDraw(TLYRendererPrivate *lyrelData, const TLYOmniVertex *v0, const TLYOmniVertex *v1,
                              const TLYOmniVertex *v2, uint32_t triangleFlags) {
    TLYTriClipState clipState = {triangleFlags, 1, lyrelData->drawData.curLYDrawContext,
                                 lyrelData->drawData.textureData.activeLYTextureMap};
    LYmAssertPointer(clipState.lyTextureMap);
    if (!LYiPointer_IsGood(clipState.lyTextureMap) || !LYiPointer_IsGood(clipState.lyDrawContext)) return;
    // One vertex that is not finite drops the whole triangle, because mixing along its edges would
    // carry the bad value into every new vertex.
    if ((v0->clipFlags | v1->clipFlags | v2->clipFlags) & LYcClipFlag_NonFinite) return;
    TLYUVClipper clipper{&clipState};
    (void)LYiClip_Triangle(clipper, v0, v1, v2);
}
