/*
 * What the plain, decal and lit routines share around their own pixel
 * stage: the checks before a triangle is set up, the choice of depth test,
 * texel type, span loop and span width once per triangle, and the walk of
 * each span with that loop. A family gives its pixel stage as a template
 * Pixel<Layout, Texel, Depth, Four, Dither>, built for each span from the
 * span's cursor, the setup and the span; where it has a stage in lanes
 * (Lanes, for 32-bit pixels), spans of 32-bit pixels without z or with a
 * 32-bit z buffer walk N positions at a time.
 */
#ifndef KY_SW_TEX_FAMILY_H
#define KY_SW_TEX_FAMILY_H

#include "engine/Software/SWTexLanes.h"
#include "engine/Software/SWTexScan.h"
#include "engine/Software/SWTriMesh.h"

#include <type_traits>

/* What every family's pixel stage shares, around the colour it gives: the
 * cursor, the level and the order of the steps. A passing pixel fetches its
 * texel; its depth is written with its colour, where the family draws the
 * texel (Derived::Draws), so a transparent texel hides nothing behind it;
 * only the always test writes the depth of every position it passes.
 * Derived::Advance moves the family's own terms, for every position. */
template <typename Derived, typename Layout, typename Texel, typename Depth, bool Four>
struct KySWTexPixel {
    KySWTexCursor<Layout, Depth> c;
    KySWTexLevel level; /* a copy: the pixel stores may alias anything reached through a pointer */
    KySWPixelTarget target;

    KySWTexPixel(const KySWTexCursor<Layout, Depth> &cursor, const KySWTexSetup &s, const KySWPixelTarget &t)
        : c(cursor), level(s.level), target(t) {}

    void operator()(int64_t column, int64_t row) {
        Derived &self = static_cast<Derived &>(*this);
        if (!c.Skip()) {
            const uint32_t z = c.Z();
            if (Depth::Passes(c.depth, z)) {
                const uint32_t t = KySWTexelAt<Texel>(level, column, row);
                constexpr bool kEveryDepth = Depth::kTest == kKySWZAlways;
                if constexpr (kEveryDepth) Depth::Store(c.depth, z);
                if (self.Draws(t)) {
                    if constexpr (!kEveryDepth) Depth::Store(c.depth, z);
                    Layout::Write(c.pixel, self.Colour(t));
                }
            }
            c.Next();
        }
        self.Advance();
    }
    /* Moves past n positions without drawing them. */
    void Pass(int64_t n) {
        c.Pass(n);
        static_cast<Derived &>(*this).AdvanceBy(n);
    }
};

/* Whether spans of the layout and depth walk in lanes. */
template <typename Layout, typename Depth>
constexpr bool kKySWTexLanes = std::is_same_v<Layout, KySWLayoutARGB32> && (Depth::kBytes == 0 || Depth::kBytes == 4);

template <template <typename, typename, typename, bool, bool> class Pixel, typename Layout, typename Texel,
          typename Depth, bool Four, bool Dither, int N>
KY_SW_INLINE void KySWTexDraw(const TKyDrawPrivate *p, const KySWTexSetup &s) {
    const KySWPixelTarget target = KySWTarget(p);
    const KySWDither dither = KySWDither::For(p);
    using Stage = Pixel<Layout, Texel, Depth, Four, Dither>;
    /* the per-pixel schedule's steps of w, u and v, which serve every span */
    const KySWTexStart steps = KySWTexStart::For(s, KySWTexSpan{}, true);
    KySWTexTriangleLanes<N> lanes;
    if constexpr (kKySWTexLanes<Layout, Depth>)
        KySWTexTriangleLanes<N>::Make(s, steps.dW, steps.dU, steps.dV, Depth::kBytes != 0, &lanes);
    KySWTexScan(
        p, s, [&](const KySWTexSpan &sp) KY_SW_ALWAYS_INLINE {
            Stage pixel(KySWTexCursor<Layout, Depth>::At(p, s, sp, dither), s, sp, target);
            const KySWTexStart start = KySWTexStart::For(s, sp, !Four);
            if constexpr (kKySWTexLanes<Layout, Depth>)
                if (KySWTexWalkLanes<Layout, Texel, Depth, Four, N, Stage, Stage>(p, s, sp, start, pixel, dither, lanes))
                    return;
            if constexpr (Four)
                KySWTexWalkFour(start.w, start.u, start.v, s, sp.count, pixel);
            else
                KySWTexWalkEach(start.w, start.u, start.v, start.dW, start.dU, start.dV, sp.count, pixel);
        });
}

/* The walk of one triangle in four lanes, in eight and in sixteen. */
template <template <typename, typename, typename, bool, bool> class Pixel, typename Layout, typename Texel,
          typename Depth, bool Four, bool Dither>
void KySWTexDrawNarrow(const TKyDrawPrivate *p, const KySWTexSetup &s) {
    KySWTexDraw<Pixel, Layout, Texel, Depth, Four, Dither, 4>(p, s);
}
template <template <typename, typename, typename, bool, bool> class Pixel, typename Layout, typename Texel,
          typename Depth, bool Four, bool Dither>
KY_SW_WIDE void KySWTexDrawWide(const TKyDrawPrivate *p, const KySWTexSetup &s) {
    KySWTexDraw<Pixel, Layout, Texel, Depth, Four, Dither, 8>(p, s);
}
template <template <typename, typename, typename, bool, bool> class Pixel, typename Layout, typename Texel,
          typename Depth, bool Four, bool Dither>
KY_SW_TEX_WIDEST void KySWTexDrawWidest(const TKyDrawPrivate *p, const KySWTexSetup &s) {
    KySWTexDraw<Pixel, Layout, Texel, Depth, Four, Dither, 16>(p, s);
}

/* Whether a family's triangles take the four-pixel walk for the texel and
 * depth at hand (see below). */
template <bool PerPixelOnly, typename Texel, typename Depth>
constexpr bool kKySWTexFourPixel =
    !PerPixelOnly &&
    (Depth::kBytes == 0 ? !Texel::kWide : Depth::kTest == kKySWZLess && !(Texel::kWide && Depth::kBytes == 2));

/* One triangle of a family. A routine with z tests less-than or always by
 * the z function, and draws as without z on a context without a z buffer.
 * The four-pixel walk takes 16-bit texels, and 32-bit ones when a 32-bit z
 * buffer is tested less-than; the per-pixel walk takes the rest (the always
 * test, 32-bit texels without z or on a 16-bit z buffer), and every texel
 * of a family that has no four-pixel walk. */
template <template <typename, typename, typename, bool, bool> class Pixel, typename Layout, bool Dither, bool Terms,
          bool PerPixelOnly>
void KySWTexTriangle(TKyDrawContext *drawContext, const TKyVertexTexture *v0, const TKyVertexTexture *v1,
                     const TKyVertexTexture *v2, bool withZ, uint32_t triangleFlags) {
    const TKyDrawPrivate *p = KySWPrivate(drawContext);
    if (Layout::kBytes == 1 && !p->paletteMap) return;
    const KySWZTest test = withZ ? KySWTriangleZTestOf(p) : kKySWZNone;
    KySWTexSetup setup;
    if (!KySWTexSetupMake(p, v0, v1, v2, {test != kKySWZNone, triangleFlags, Terms}, &setup)) return;
    const TKyTexture *texture = reinterpret_cast<const TKyTexture *>(p->state[kKyTagTexture]);
    KySWWithDepth(p, test, [&](auto depth) {
        using Depth = decltype(depth);
        KySWWithTexel(texture->pixelType, [&](auto texel) {
            using Texel = decltype(texel);
            constexpr bool kFour = kKySWTexFourPixel<PerPixelOnly, Texel, Depth>;
            if constexpr (kKySWTexLanes<Layout, Depth>)
                if (KySWTexWidestLanes())
                    return KySWTexDrawWidest<Pixel, Layout, Texel, Depth, kFour, Dither>(p, setup);
            if (kKySWTexLanes<Layout, Depth> && KySWWideLanes())
                KySWTexDrawWide<Pixel, Layout, Texel, Depth, kFour, Dither>(p, setup);
            else
                KySWTexDrawNarrow<Pixel, Layout, Texel, Depth, kFour, Dither>(p, setup);
        });
    });
}

/* A mesh vertex's values: those with the front-facing depth bias, and the
 * depth with the back-facing one. */
struct KySWTexMeshVertex {
    KySWTexValues values;
    float backDepth;
};

/* The triangles of a mesh call, each as the family's routine draws it, in
 * one depth loop, texel type and span width; each vertex's values made
 * once, the first time a triangle placed from positions needs them. */
template <template <typename, typename, typename, bool, bool> class Pixel, typename Layout, typename Texel,
          typename Depth, bool Four, bool Dither, bool Terms, int N>
KY_SW_INLINE void KySWTexMeshWalk(const TKyDrawPrivate *p, const KySWMeshCall &call, KySWMeshCache *cache) {
    constexpr bool kDepth = Depth::kBytes != 0;
    const TKyVertexTexture *v = static_cast<const TKyVertexTexture *>(call.vertices);
    const float biases[2] = {KySWTexDepthBias(p, kDepth, 0), KySWTexDepthBias(p, kDepth, kKyTriangleFlagBackFacing)};
    for (uint32_t i = 0; i < call.count; ++i) {
        const uint32_t *index = call.triangles[i].vertices;
        if (call.bounded &&
            (index[0] >= call.vertexCount || index[1] >= call.vertexCount || index[2] >= call.vertexCount))
            continue;
        KySWTexPlaced placed;
        if (!KySWTexPlace(p, &v[index[0]], &v[index[1]], &v[index[2]], kDepth, &placed)) continue;
        const uint32_t flags = call.triangles[i].triangleFlags;
        const int facing = (flags & kKyTriangleFlagBackFacing) ? 1 : 0;
        const KySWTexSetupOptions options{kDepth, flags, Terms};
        const TKyVertexTexture *sorted[3] = {placed.top, placed.middle, placed.bottom};
        KySWTexValues values[3];
        for (int k = 0; k < 3; ++k) {
            if (!cache) {
                KySWTexValuesOf(p, sorted[k], options, biases[facing], &values[k]);
                continue;
            }
            const KySWTexMeshVertex &m =
                KySWMeshEntry<KySWTexMeshVertex>(cache, (uint32_t)(sorted[k] - v), [&](KySWTexMeshVertex *e) {
                    KySWTexValuesOf(p, sorted[k], options, biases[0], &e->values);
                    KySWTexValues back;
                    if (kDepth) KySWTexValuesOf(p, sorted[k], options, biases[1], &back);
                    e->backDepth = kDepth ? back.z : 0.0f;
                });
            values[k] = m.values;
            if (facing) values[k].z = m.backDepth;
        }
        KySWTexSetup setup;
        if (!KySWTexSetupFrom(p, placed, values[0], values[1], values[2], options, &setup)) continue;
        KySWTexDraw<Pixel, Layout, Texel, Depth, Four, Dither, N>(p, setup);
    }
}

template <template <typename, typename, typename, bool, bool> class Pixel, typename Layout, typename Texel,
          typename Depth, bool Four, bool Dither, bool Terms>
void KySWTexMeshNarrow(const TKyDrawPrivate *p, const KySWMeshCall &call, KySWMeshCache *cache) {
    KySWTexMeshWalk<Pixel, Layout, Texel, Depth, Four, Dither, Terms, 4>(p, call, cache);
}
template <template <typename, typename, typename, bool, bool> class Pixel, typename Layout, typename Texel,
          typename Depth, bool Four, bool Dither, bool Terms>
KY_SW_WIDE void KySWTexMeshWide(const TKyDrawPrivate *p, const KySWMeshCall &call, KySWMeshCache *cache) {
    KySWTexMeshWalk<Pixel, Layout, Texel, Depth, Four, Dither, Terms, 8>(p, call, cache);
}
template <template <typename, typename, typename, bool, bool> class Pixel, typename Layout, typename Texel,
          typename Depth, bool Four, bool Dither, bool Terms>
KY_SW_TEX_WIDEST void KySWTexMeshWidest(const TKyDrawPrivate *p, const KySWMeshCall &call, KySWMeshCache *cache) {
    KySWTexMeshWalk<Pixel, Layout, Texel, Depth, Four, Dither, Terms, 16>(p, call, cache);
}

/* The mesh twin of a family's routine with z or without. */
template <template <typename, typename, typename, bool, bool> class Pixel, typename Layout, bool Dither, bool Terms,
          bool PerPixelOnly, bool WithZ>
void KySWTexMesh(TKyDrawContext *drawContext, const KySWMeshCall &call) {
    TKyDrawPrivate *p = KySWPrivate(drawContext);
    if (Layout::kBytes == 1 && !p->paletteMap) return;
    const TKyTexture *texture = reinterpret_cast<const TKyTexture *>(p->state[kKyTagTexture]);
    if (!texture) return;
    const KySWZTest test = WithZ ? KySWTriangleZTestOf(p) : kKySWZNone;
    KySWMeshCache *cache = KySWMeshCacheBegin(p, call, sizeof(KySWTexMeshVertex));
    KySWWithDepth(p, test, [&](auto depth) {
        using Depth = decltype(depth);
        KySWWithTexel(texture->pixelType, [&](auto texel) {
            using Texel = decltype(texel);
            constexpr bool kFour = kKySWTexFourPixel<PerPixelOnly, Texel, Depth>;
            if constexpr (kKySWTexLanes<Layout, Depth>)
                if (KySWTexWidestLanes())
                    return KySWTexMeshWidest<Pixel, Layout, Texel, Depth, kFour, Dither, Terms>(p, call, cache);
            if (kKySWTexLanes<Layout, Depth> && KySWWideLanes())
                KySWTexMeshWide<Pixel, Layout, Texel, Depth, kFour, Dither, Terms>(p, call, cache);
            else
                KySWTexMeshNarrow<Pixel, Layout, Texel, Depth, kFour, Dither, Terms>(p, call, cache);
        });
    });
}

/* The mesh twins of the two routines of a family for one layout and dither
 * setting, as entries of the family's table. */
#define KY_SW_TEX_TWINS(zName, name, Pixel, Layout, Dither, Terms, PerPixelOnly)                               \
    {reinterpret_cast<TKyDrawMethod>(&zName), &KySWTexMesh<Pixel, Layout, Dither, Terms, PerPixelOnly, true>}, \
        {reinterpret_cast<TKyDrawMethod>(&name), &KySWTexMesh<Pixel, Layout, Dither, Terms, PerPixelOnly, false>},

/* The two routines of a family for one layout and dither setting. */
#define KY_SW_TEX_ROUTINES(zName, name, Pixel, Layout, Dither, Terms, PerPixelOnly)                        \
    void zName(TKyDrawContext *drawContext, const TKyVertexTexture *v0, const TKyVertexTexture *v1,        \
               const TKyVertexTexture *v2, uint32_t flags) {                                               \
        KySWTexTriangle<Pixel, Layout, Dither, Terms, PerPixelOnly>(drawContext, v0, v1, v2, true, flags); \
    }                                                                                                      \
    void name(TKyDrawContext *drawContext, const TKyVertexTexture *v0, const TKyVertexTexture *v1,         \
              const TKyVertexTexture *v2, uint32_t) {                                                      \
        KySWTexTriangle<Pixel, Layout, Dither, Terms, PerPixelOnly>(drawContext, v0, v1, v2, false, 0);    \
    }

#endif
