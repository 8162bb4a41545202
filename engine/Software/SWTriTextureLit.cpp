/*
 * The fourteen lit textured routines the chooser installs in draw-method
 * slot 9: each opaque texel's channels scaled by the grey diffuse factor
 * and raised by the grey highlight through the clamp table, with and
 * without z, in every pixel layout. The span loop is chosen as for plain
 * textures; the per-pixel walk dithers in every layout, the four-pixel walk
 * in the dithered 16-bit layouts and the 8-bit one.
 */
#include "engine/Software/SWTexFamily.h"
#include "engine/Software/SWTriangles.h"

namespace {

/* One pixel of a lit span. A texel that is not opaque leaves the colour
 * alone, and in the four-pixel walk the depth too. Both terms start at the
 * long edge, without the prestep, and are kept to 0 to 255, so no index
 * leaves the clamp table. */
template <typename Layout, typename Texel, typename Depth, bool Four, bool Dither>
struct LitPixel {
    KySWTexCursor<Layout, Depth> c;
    KySWTexLevel level; /* a copy: the pixel stores may alias anything reached through a pointer */
    KySWPixelTarget target;
    int64_t diffuse, highlight, dDiffuse, dHighlight;

    LitPixel(const KySWTexCursor<Layout, Depth> &cursor, const KySWTexSetup &s, const KySWTexSpan &sp,
             const KySWPixelTarget &t)
        : c(cursor),
          level(s.level),
          target(t),
          diffuse(sp.edgeTerm[kKySWTermDiffuse]),
          highlight(sp.edgeTerm[kKySWTermHighlight]),
          dDiffuse(s.dTerm[kKySWTermDiffuse]),
          dHighlight(s.dTerm[kKySWTermHighlight]) {}

    void operator()(int64_t column, int64_t row) {
        if (!c.Skip()) {
            const uint32_t z = c.Z();
            if (Depth::Passes(c.depth, z)) {
                const uint32_t t = KySWTexelAt<Texel>(level, column, row);
                if constexpr (!Four) Depth::Store(c.depth, z);
                if (Texel::Opaque(t)) {
                    if constexpr (Four) Depth::Store(c.depth, z);
                    Layout::Write(c.pixel, Colour(t));
                }
            }
            c.Next();
        }
        diffuse += dDiffuse, highlight += dHighlight;
    }

    uint32_t Colour(uint32_t t) const {
        constexpr bool kDither = !Four || Layout::kBytes == 1 || Dither;
        const uint8_t *lookup = (kDither ? c.table : KySWClampTable) + KySWChannelKept(highlight);
        const uint32_t k = KySWChannelKept(diffuse);
        return Layout::Pack(target, lookup[Texel::Red(t) * k >> 7], lookup[Texel::Green(t) * k >> 7],
                            lookup[Texel::Blue(t) * k >> 7]);
    }
};

}  // namespace

#define KY_SW_LIT_PAIR(suffix, Layout, Dither)                                                                    \
    KY_SW_TEX_ROUTINES(KySWDrawTriTextureLitZ_##suffix, KySWDrawTriTextureLit_##suffix, LitPixel, Layout, Dither, \
                       true, false)

KY_SW_LIT_PAIR(ARGB32, KySWLayoutARGB32, false)
KY_SW_LIT_PAIR(RGB24, KySWLayoutRGB24, false)
KY_SW_LIT_PAIR(ARGB16, KySWLayoutARGB16, false)
KY_SW_LIT_PAIR(ARGB16Dither, KySWLayoutARGB16, true)
KY_SW_LIT_PAIR(RGB16_565, KySWLayoutRGB16_565, false)
KY_SW_LIT_PAIR(RGB16_565Dither, KySWLayoutRGB16_565, true)
KY_SW_LIT_PAIR(Indexed8, KySWLayoutIndexed8, false)
