/*
 * The fourteen decal routines the chooser installs in draw-method slot 9:
 * an opaque texel gives its colour scaled by the grey diffuse factor,
 * raised by the grey highlight and dithered; any other gives the vertex
 * colour, interpolated without perspective. With and without z, in every
 * pixel layout; the per-pixel walk throughout, and the dither in every
 * layout, so the two routines of a 16-bit layout draw alike.
 */
#include "engine/Software/SWTexScan.h"
#include "engine/Software/SWTriangles.h"

namespace {

/* One pixel of a decal span. A passing pixel writes its depth and a
 * colour whatever its texel. The clamp table, moved by the dither offset
 * and the highlight, both scales and saturates: the vertex colour goes
 * through it too in the 16- and 8-bit layouts, and is stored as it is in
 * the 32- and 24-bit ones. Each term is kept to 0 to 255, so no index
 * leaves the table and no channel its field. */
template <typename Layout, typename Texel, typename Depth>
struct DecalPixel {
    KySWTexCursor<Layout, Depth> c;
    const KySWTexLevel *level;
    KySWPixelTarget target;
    int64_t term[kKySWTerms], step[kKySWTerms];

    void operator()(int64_t column, int64_t row) {
        if (!c.Skip()) {
            const uint32_t z = c.Z();
            if (Depth::Passes(c.depth, z)) {
                Depth::Store(c.depth, z);
                Layout::Write(c.pixel, Colour(KySWTexelAt<Texel>(*level, column, row)));
            }
            c.Next();
        }
        for (int i = 0; i < kKySWTerms; ++i) term[i] += step[i];
    }

    uint32_t Colour(uint32_t t) const {
        const uint8_t *lookup = c.table + KySWChannelKept(term[kKySWTermHighlight]);
        if (Texel::Opaque(t)) {
            const uint32_t kd = KySWChannelKept(term[kKySWTermDiffuse]);
            return Layout::Pack(target, lookup[Texel::Red(t) * kd >> 7], lookup[Texel::Green(t) * kd >> 7],
                                lookup[Texel::Blue(t) * kd >> 7]);
        }
        const uint32_t r = KySWChannelKept(term[kKySWTermRed]), g = KySWChannelKept(term[kKySWTermGreen]),
                       b = KySWChannelKept(term[kKySWTermBlue]);
        if constexpr (Layout::kBytes >= 3) return Layout::Pack(target, r, g, b);
        return Layout::Pack(target, lookup[r], lookup[g], lookup[b]);
    }
};

template <typename Layout, typename Texel, typename Depth>
void iDraw(const TKyDrawPrivate *p, const KySWTexSetup &s) {
    const KySWPixelTarget target = KySWTarget(p);
    const KySWDither dither = KySWDither::For(p);
    KySWTexScan(p, s, [&](const KySWTexSpan &sp) {
        DecalPixel<Layout, Texel, Depth> pixel{
            KySWTexCursor<Layout, Depth>::At(p, s, sp, dither), &s.level, target, {}, {}};
        /* the terms start at the long edge, without the prestep */
        for (int i = 0; i < kKySWTerms; ++i) pixel.term[i] = sp.edgeTerm[i], pixel.step[i] = s.dTerm[i];
        const KySWTexStart start = KySWTexStart::For(s, sp, true);
        KySWTexWalkEach(start.w, start.u, start.v, start.dW, start.dU, start.dV, sp.count, pixel);
    });
}

template <typename Layout, typename Depth>
void iDrawTexels(const TKyDrawPrivate *p, const KySWTexSetup &s) {
    const TKyTexture *texture = reinterpret_cast<const TKyTexture *>(p->state[kKyTagTexture]);
    KySWWithTexel(texture->pixelType, [&](auto texel) { iDraw<Layout, decltype(texel), Depth>(p, s); });
}

template <typename Layout>
void iDecal(TKyDrawContext *drawContext, const TKyVertexTexture *v0, const TKyVertexTexture *v1,
            const TKyVertexTexture *v2) {
    const TKyDrawPrivate *p = KySWPrivate(drawContext);
    KySWTexSetup setup;
    if (Layout::kBytes == 1 && !p->paletteMap) return;
    if (!KySWTexSetupMake(p, v0, v1, v2, {false, 0, true}, &setup)) return;
    iDrawTexels<Layout, KySWNoDepth>(p, setup);
}

/* A context without a z buffer draws as without z. */
template <typename Layout>
void iDecalZ(TKyDrawContext *drawContext, const TKyVertexTexture *v0, const TKyVertexTexture *v1,
             const TKyVertexTexture *v2, uint32_t triangleFlags) {
    const TKyDrawPrivate *p = KySWPrivate(drawContext);
    const KySWZTest test = KySWZTestOf(p, kKySWZLess);
    if (test == kKySWZNone) return iDecal<Layout>(drawContext, v0, v1, v2);
    KySWTexSetup setup;
    if (Layout::kBytes == 1 && !p->paletteMap) return;
    if (!KySWTexSetupMake(p, v0, v1, v2, {true, triangleFlags, true}, &setup)) return;
    KySWWithDepth(p, test, [&](auto depth) { iDrawTexels<Layout, decltype(depth)>(p, setup); });
}

}  // namespace

#define KY_SW_DECAL_PAIR(suffix, Layout)                                                                             \
    void KySWDrawTriTextureDecalZ_##suffix(TKyDrawContext *drawContext, const TKyVertexTexture *v0,                  \
                                           const TKyVertexTexture *v1, const TKyVertexTexture *v2, uint32_t flags) { \
        iDecalZ<Layout>(drawContext, v0, v1, v2, flags);                                                             \
    }                                                                                                                \
    void KySWDrawTriTextureDecal_##suffix(TKyDrawContext *drawContext, const TKyVertexTexture *v0,                   \
                                          const TKyVertexTexture *v1, const TKyVertexTexture *v2, uint32_t) {        \
        iDecal<Layout>(drawContext, v0, v1, v2);                                                                     \
    }

KY_SW_DECAL_PAIR(ARGB32, KySWLayoutARGB32)
KY_SW_DECAL_PAIR(RGB24, KySWLayoutRGB24)
KY_SW_DECAL_PAIR(ARGB16, KySWLayoutARGB16)
KY_SW_DECAL_PAIR(ARGB16Dither, KySWLayoutARGB16)
KY_SW_DECAL_PAIR(RGB16_565, KySWLayoutRGB16_565)
KY_SW_DECAL_PAIR(RGB16_565Dither, KySWLayoutRGB16_565)
KY_SW_DECAL_PAIR(Indexed8, KySWLayoutIndexed8)
