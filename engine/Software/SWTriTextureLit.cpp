/*
 * The fourteen lit textured routines the chooser installs in draw-method
 * slot 9: each opaque texel's channels scaled by the grey diffuse factor
 * and raised by the grey highlight through the clamp table, with and
 * without z, in every pixel layout. The span loop is chosen as for plain
 * textures; the per-pixel walk dithers in every layout, the four-pixel walk
 * in the dithered 16-bit layouts and the 8-bit one.
 */
#include "engine/Software/SWTexFamily.h"
#include "engine/Software/SWTriMesh.h"
#include "engine/Software/SWTriangles.h"

namespace {

/* The colour of a lit pixel: its opaque texel's channels through the clamp
 * table. Both terms start at the long edge, without the prestep, and are
 * kept to 0 to 255, so no index leaves the table. */
template <typename Layout, typename Texel, typename Depth, bool Four, bool Dither>
struct LitPixel : KySWTexPixel<LitPixel<Layout, Texel, Depth, Four, Dither>, Layout, Texel, Depth, Four> {
    int64_t diffuse, highlight, dDiffuse, dHighlight;

    LitPixel(const KySWTexCursor<Layout, Depth> &cursor, const KySWTexSetup &s, const KySWTexSpan &sp,
             const KySWPixelTarget &t)
        : LitPixel::KySWTexPixel(cursor, s, t),
          diffuse(sp.edgeTerm[kKySWTermDiffuse]),
          highlight(sp.edgeTerm[kKySWTermHighlight]),
          dDiffuse(s.dTerm[kKySWTermDiffuse]),
          dHighlight(s.dTerm[kKySWTermHighlight]) {}

    static bool Draws(uint32_t t) { return Texel::Opaque(t); }
    void Advance() { diffuse += dDiffuse, highlight += dHighlight; }
    void AdvanceBy(int64_t n) { diffuse += n * dDiffuse, highlight += n * dHighlight; }
    uint32_t Colour(uint32_t t) const {
        constexpr bool kDither = !Four || Layout::kBytes == 1 || Dither;
        const uint8_t *lookup = (kDither ? this->c.table : KySWClampTable) + KySWChannelKept(highlight);
        const uint32_t k = KySWChannelKept(diffuse);
        return Layout::Pack(this->target, lookup[Texel::Red(t) * k >> 7], lookup[Texel::Green(t) * k >> 7],
                            lookup[Texel::Blue(t) * k >> 7]);
    }

    /* The colour terms the lanes read, one bit each. */
    static constexpr int kTerms = 1 << kKySWTermDiffuse | 1 << kKySWTermHighlight;
    /* The same of N 32-bit pixels: the clamp table's entry i is min(i, 255). */
    template <int N>
    static KY_SW_INLINE void Lanes(const KySWTexLaneInput<N> &in, typename KySWLanes<N>::Words &colour,
                                   typename KySWLanes<N>::Words &draws) {
        using Words = typename KySWLanes<N>::Words;
        constexpr bool kDither = !Four || Layout::kBytes == 1 || Dither;
        Words rb, g, opaque;
        KySWTexelPairs<Texel>(in.texel, rb, g, opaque);
        const Words raised = kDither ? in.term[kKySWTermHighlight] + in.dither : in.term[kKySWTermHighlight];
        KySWTexScaledPixels(rb, g, in.term[kKySWTermDiffuse], raised, colour);
        draws = opaque;
    }
};

}  // namespace

#define KY_SW_LIT_PAIR(suffix, Layout, Dither)                                                                    \
    KY_SW_TEX_ROUTINES(KySWDrawTriTextureLitZ_##suffix, KySWDrawTriTextureLit_##suffix, LitPixel, Layout, Dither, \
                       true, false)

KY_SW_TEXTURE_LAYOUTS(KY_SW_LIT_PAIR)

#define KY_SW_LIT_TWIN(suffix, Layout, Dither)                                                                       \
    KY_SW_TEX_TWINS(KySWDrawTriTextureLitZ_##suffix, KySWDrawTriTextureLit_##suffix, LitPixel, Layout, Dither, true, \
                    false)

KySWMeshMethod KySWTextureLitMeshFor(TKyDrawMethod routine) {
    static const KySWMeshTwin kTwins[] = {KY_SW_TEXTURE_LAYOUTS(KY_SW_LIT_TWIN)};
    return KySWMeshTwinOf(kTwins, routine);
}
