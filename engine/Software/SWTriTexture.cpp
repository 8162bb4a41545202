/*
 * The fourteen plain textured routines the chooser installs in draw-method
 * slot 9: each covered pixel takes its texel's colour, with and without z,
 * in every pixel layout. The span loop is chosen once per triangle: the
 * four-pixel walk for 16-bit texels and, with a 32-bit z buffer and the
 * less-than test, for 32-bit ones; the per-pixel walk for the rest (the
 * always test, 32-bit texels on a 16-bit z buffer or without z).
 */
#include "engine/Software/SWTexScan.h"
#include "engine/Software/SWTriangles.h"

#include <type_traits>

namespace {

/* One pixel of a plain span. In the four-pixel walk a texel that is not
 * opaque leaves depth and colour alone; in the per-pixel walk the depth of
 * a passing pixel is written whatever its texel. The four-pixel walk
 * dithers in the 8-bit layout, and in a dithered layout for 32-bit texels;
 * the per-pixel walk never does. A 32-bit texel with alpha keeps its alpha
 * byte in a 32-bit buffer when the four-pixel walk draws it. */
template <typename Layout, typename Texel, typename Depth, bool Four, bool Dither>
struct PlainPixel {
    KySWTexCursor<Layout, Depth> c;
    const KySWTexLevel *level;
    KySWPixelTarget target;

    void operator()(int64_t column, int64_t row) {
        if (c.Skip()) return;
        const uint32_t z = c.Z();
        if (Depth::Passes(c.depth, z)) {
            const uint32_t t = KySWTexelAt<Texel>(*level, column, row);
            if constexpr (!Four) Depth::Store(c.depth, z);
            if (Texel::Opaque(t)) {
                if constexpr (Four) Depth::Store(c.depth, z);
                Layout::Write(c.pixel, Colour(t));
            }
        }
        c.Next();
    }

    uint32_t Colour(uint32_t t) const {
        constexpr bool kWord =
            Four && std::is_same_v<Layout, KySWLayoutARGB32> && std::is_same_v<Texel, KySWTexelARGB32>;
        constexpr bool kDither = Four && (Layout::kBytes == 1 || (Dither && Texel::kWide));
        if constexpr (kWord) {
            return t;
        } else if constexpr (kDither) {
            return Layout::Pack(target, c.table[Texel::Red(t)], c.table[Texel::Green(t)], c.table[Texel::Blue(t)]);
        } else {
            return Layout::Pack(target, Texel::Red(t), Texel::Green(t), Texel::Blue(t));
        }
    }
};

template <typename Layout, typename Texel, typename Depth, bool Four, bool Dither>
void iDraw(const TKyDrawPrivate *p, const KySWTexSetup &s) {
    const KySWPixelTarget target = KySWTarget(p);
    const KySWDither dither = KySWDither::For(p);
    KySWTexScan(p, s, [&](const KySWTexSpan &sp) {
        PlainPixel<Layout, Texel, Depth, Four, Dither> pixel{KySWTexCursor<Layout, Depth>::At(p, s, sp, dither),
                                                             &s.level, target};
        const KySWTexStart start = KySWTexStart::For(s, sp, !Four);
        if constexpr (Four)
            KySWTexWalkFour(start.w, start.u, start.v, s, sp.count, pixel);
        else
            KySWTexWalkEach(start.w, start.u, start.v, start.dW, start.dU, start.dV, sp.count, pixel);
    });
}

bool iDrawable(const TKyDrawPrivate *p, int bytes) { return bytes != 1 || p->paletteMap; }

/* Without z the 16-bit texels take the four-pixel walk and the 32-bit ones
 * the per-pixel walk; no 16-bit layout dithers. */
template <typename Layout>
void iTexture(TKyDrawContext *drawContext, const TKyVertexTexture *v0, const TKyVertexTexture *v1,
              const TKyVertexTexture *v2) {
    const TKyDrawPrivate *p = KySWPrivate(drawContext);
    KySWTexSetup setup;
    if (!iDrawable(p, Layout::kBytes) || !KySWTexSetupMake(p, v0, v1, v2, {false, 0, false}, &setup)) return;
    const TKyTexture *texture = reinterpret_cast<const TKyTexture *>(p->state[kKyTagTexture]);
    KySWWithTexel(texture->pixelType, [&](auto texel) {
        using Texel = decltype(texel);
        iDraw<Layout, Texel, KySWNoDepth, !Texel::kWide, false>(p, setup);
    });
}

/* With z, a context without a z buffer draws as without z. */
template <typename Layout, bool Dither>
void iTextureZ(TKyDrawContext *drawContext, const TKyVertexTexture *v0, const TKyVertexTexture *v1,
               const TKyVertexTexture *v2, uint32_t triangleFlags) {
    const TKyDrawPrivate *p = KySWPrivate(drawContext);
    const KySWZTest test = KySWZTestOf(p, kKySWZLess);
    if (test == kKySWZNone) return iTexture<Layout>(drawContext, v0, v1, v2);
    KySWTexSetup setup;
    if (!iDrawable(p, Layout::kBytes) || !KySWTexSetupMake(p, v0, v1, v2, {true, triangleFlags, false}, &setup)) return;
    const TKyTexture *texture = reinterpret_cast<const TKyTexture *>(p->state[kKyTagTexture]);
    KySWWithDepth(p, test, [&](auto depth) {
        using Depth = decltype(depth);
        if constexpr (Depth::kBytes != 0) {
            KySWWithTexel(texture->pixelType, [&](auto texel) {
                using Texel = decltype(texel);
                constexpr bool kFour = Depth::kTest == kKySWZLess && !(Texel::kWide && Depth::kBytes == 2);
                iDraw<Layout, Texel, Depth, kFour, Dither>(p, setup);
            });
        }
    });
}

}  // namespace

#define KY_SW_TEXTURE_PAIR(suffix, Layout, Dither)                                                              \
    void KySWDrawTriTextureZ_##suffix(TKyDrawContext *drawContext, const TKyVertexTexture *v0,                  \
                                      const TKyVertexTexture *v1, const TKyVertexTexture *v2, uint32_t flags) { \
        iTextureZ<Layout, Dither>(drawContext, v0, v1, v2, flags);                                              \
    }                                                                                                           \
    void KySWDrawTriTexture_##suffix(TKyDrawContext *drawContext, const TKyVertexTexture *v0,                   \
                                     const TKyVertexTexture *v1, const TKyVertexTexture *v2, uint32_t) {        \
        iTexture<Layout>(drawContext, v0, v1, v2);                                                              \
    }

KY_SW_TEXTURE_PAIR(ARGB32, KySWLayoutARGB32, false)
KY_SW_TEXTURE_PAIR(RGB24, KySWLayoutRGB24, false)
KY_SW_TEXTURE_PAIR(ARGB16, KySWLayoutARGB16, false)
KY_SW_TEXTURE_PAIR(ARGB16Dither, KySWLayoutARGB16, true)
KY_SW_TEXTURE_PAIR(RGB16_565, KySWLayoutRGB16_565, false)
KY_SW_TEXTURE_PAIR(RGB16_565Dither, KySWLayoutRGB16_565, true)
KY_SW_TEXTURE_PAIR(Indexed8, KySWLayoutIndexed8, false)
