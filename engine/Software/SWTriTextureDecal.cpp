/*
 * The fourteen decal routines the chooser installs in draw-method slot 9:
 * an opaque texel gives its colour scaled by the grey diffuse factor,
 * raised by the grey highlight and dithered; any other gives the vertex
 * colour, interpolated without perspective. With and without z, in every
 * pixel layout; the per-pixel walk throughout, and the dither in every
 * layout, so the two routines of a 16-bit layout draw alike.
 */
#include "engine/Software/SWTexFamily.h"
#include "engine/Software/SWTriMesh.h"
#include "engine/Software/SWTriangles.h"

namespace {

/* The colour of a decal pixel, written whatever its texel. The clamp
 * table, moved by the dither offset and the highlight, both scales and
 * saturates: the vertex colour goes through it too in the 16- and 8-bit
 * layouts, and is stored as it is in the 32- and 24-bit ones. Each term is
 * kept to 0 to 255, so no index leaves the table and no channel its field.
 * The terms start at the long edge, without the prestep. */
template <typename Layout, typename Texel, typename Depth, bool Four, bool Dither>
struct DecalPixel : KySWTexPixel<DecalPixel<Layout, Texel, Depth, Four, Dither>, Layout, Texel, Depth, Four> {
    int64_t term[kKySWTerms];
    const int64_t *step;

    DecalPixel(const KySWTexCursor<Layout, Depth> &cursor, const KySWTexSetup &s, const KySWTexSpan &sp,
               const KySWPixelTarget &t)
        : DecalPixel::KySWTexPixel(cursor, s, t), step(s.dTerm) {
        for (int i = 0; i < kKySWTerms; ++i) term[i] = sp.edgeTerm[i];
    }

    static bool Draws(uint32_t) { return true; }
    void Advance() {
        for (int i = 0; i < kKySWTerms; ++i) term[i] += step[i];
    }
    void AdvanceBy(int64_t n) {
        for (int i = 0; i < kKySWTerms; ++i) term[i] += n * step[i];
    }
    uint32_t Colour(uint32_t t) const {
        const uint8_t *lookup = this->c.table + KySWChannelKept(term[kKySWTermHighlight]);
        if (Texel::Opaque(t)) {
            const uint32_t kd = KySWChannelKept(term[kKySWTermDiffuse]);
            return Layout::Pack(this->target, lookup[Texel::Red(t) * kd >> 7], lookup[Texel::Green(t) * kd >> 7],
                                lookup[Texel::Blue(t) * kd >> 7]);
        }
        const uint32_t r = KySWChannelKept(term[kKySWTermRed]), g = KySWChannelKept(term[kKySWTermGreen]),
                       b = KySWChannelKept(term[kKySWTermBlue]);
        if constexpr (Layout::kBytes >= 3) return Layout::Pack(this->target, r, g, b);
        return Layout::Pack(this->target, lookup[r], lookup[g], lookup[b]);
    }

    /* The colour terms the lanes read, one bit each. */
    static constexpr int kTerms = 0x1F;
    /* The same of N 32-bit pixels: the clamp table's entry i is min(i, 255). */
    template <int N>
    static KY_SW_INLINE void Lanes(const KySWTexLaneInput<N> &in, typename KySWLanes<N>::Words &colour,
                                   typename KySWLanes<N>::Words &draws) {
        using Words = typename KySWLanes<N>::Words;
        Words rb, g, opaque, lit;
        KySWTexelPairs<Texel>(in.texel, rb, g, opaque);
        KySWTexScaledPixels(rb, g, in.term[kKySWTermDiffuse], in.term[kKySWTermHighlight] + in.dither, lit);
        const Words vertex =
            0xFF000000u | in.term[kKySWTermRed] << 16 | in.term[kKySWTermGreen] << 8 | in.term[kKySWTermBlue];
        colour = (opaque & lit) | (~opaque & vertex);
        draws = ~Words{};
    }
};

}  // namespace

/* Decal pixels are never dithered: the layouts' dither flag is not passed on. */
#define KY_SW_DECAL_PAIR(suffix, Layout, Dither)                                                                       \
    KY_SW_TEX_ROUTINES(KySWDrawTriTextureDecalZ_##suffix, KySWDrawTriTextureDecal_##suffix, DecalPixel, Layout, false, \
                       true, true)

KY_SW_TEXTURE_LAYOUTS(KY_SW_DECAL_PAIR)

#define KY_SW_DECAL_TWIN(suffix, Layout, Dither)                                                                    \
    KY_SW_TEX_TWINS(KySWDrawTriTextureDecalZ_##suffix, KySWDrawTriTextureDecal_##suffix, DecalPixel, Layout, false, \
                    true, true)

KySWMeshMethod KySWTextureDecalMeshFor(TKyDrawMethod routine) {
    static const KySWMeshTwin kTwins[] = {KY_SW_TEXTURE_LAYOUTS(KY_SW_DECAL_TWIN)};
    return KySWMeshTwinOf(kTwins, routine);
}
