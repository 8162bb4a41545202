/*
 * The fourteen plain textured routines the chooser installs in draw-method
 * slot 9: each covered pixel takes its texel's colour, with and without z,
 * in every pixel layout.
 */
#include "engine/Software/SWTexFamily.h"
#include "engine/Software/SWTriMesh.h"
#include "engine/Software/SWTriangles.h"

#include <type_traits>

namespace {

/* The colour of a plain pixel: its opaque texel's. The four-pixel walk
 * dithers in the 8-bit layout, and in a dithered layout for 32-bit texels;
 * the per-pixel walk never does. A 32-bit texel with alpha keeps its alpha
 * byte in a 32-bit buffer when the four-pixel walk draws it. */
template <typename Layout, typename Texel, typename Depth, bool Four, bool Dither>
struct PlainPixel : KySWTexPixel<PlainPixel<Layout, Texel, Depth, Four, Dither>, Layout, Texel, Depth, Four> {
    PlainPixel(const KySWTexCursor<Layout, Depth> &cursor, const KySWTexSetup &s, const KySWTexSpan &,
               const KySWPixelTarget &t)
        : PlainPixel::KySWTexPixel(cursor, s, t) {}

    static bool Draws(uint32_t t) { return Texel::Opaque(t); }
    static void Advance() {}
    static void AdvanceBy(int64_t) {}
    uint32_t Colour(uint32_t t) const {
        constexpr bool kWord =
            Four && std::is_same_v<Layout, KySWLayoutARGB32> && std::is_same_v<Texel, KySWTexelARGB32>;
        constexpr bool kDither = Four && (Layout::kBytes == 1 || (Dither && Texel::kWide));
        const uint8_t *table = this->c.table;
        if constexpr (kWord) {
            return t;
        } else if constexpr (kDither) {
            return Layout::Pack(this->target, table[Texel::Red(t)], table[Texel::Green(t)], table[Texel::Blue(t)]);
        } else {
            return Layout::Pack(this->target, Texel::Red(t), Texel::Green(t), Texel::Blue(t));
        }
    }

    /* The colour terms the lanes read, one bit each. */
    static constexpr int kTerms = 0;
    /* The same of N 32-bit pixels, where no dither applies. */
    template <int N>
    static KY_SW_INLINE void Lanes(const KySWTexLaneInput<N> &in, typename KySWLanes<N>::Words &colour,
                                   typename KySWLanes<N>::Words &draws) {
        using Words = typename KySWLanes<N>::Words;
        constexpr bool kWord =
            Four && std::is_same_v<Layout, KySWLayoutARGB32> && std::is_same_v<Texel, KySWTexelARGB32>;
        static_assert(!(Four && (Layout::kBytes == 1 || (Dither && Texel::kWide))), "lanes draw no dither");
        Words r, g, b, opaque;
        KySWTexelLanes<Texel>(in.texel, r, g, b, opaque);
        if constexpr (kWord)
            colour = in.texel;
        else
            colour = 0xFF000000u | r << 16 | g << 8 | b;
        draws = opaque;
    }
};

}  // namespace

#define KY_SW_TEXTURE_PAIR(suffix, Layout, Dither)                                                                   \
    KY_SW_TEX_ROUTINES(KySWDrawTriTextureZ_##suffix, KySWDrawTriTexture_##suffix, PlainPixel, Layout, Dither, false, \
                       false)

KY_SW_TEXTURE_LAYOUTS(KY_SW_TEXTURE_PAIR)

#define KY_SW_TEXTURE_TWIN(suffix, Layout, Dither) \
    KY_SW_TEX_TWINS(KySWDrawTriTextureZ_##suffix, KySWDrawTriTexture_##suffix, PlainPixel, Layout, Dither, false, false)

KySWMeshMethod KySWTexturePlainMeshFor(TKyDrawMethod routine) {
    static const KySWMeshTwin kTwins[] = {KY_SW_TEXTURE_LAYOUTS(KY_SW_TEXTURE_TWIN)};
    return KySWMeshTwinOf(kTwins, routine);
}
