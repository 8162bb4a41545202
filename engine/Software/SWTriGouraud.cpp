/*
 * The sixteen Gouraud routines the chooser installs in draw-method slot 8,
 * with and without z for every pixel layout and dither setting, and their
 * mesh twins, which draw an indexed mesh as the routine would draw each of
 * its triangles in turn, scaling each vertex once. Each is the one setup
 * and scan conversion made for its layout; a routine with z picks its
 * depth loop (z element size, less-than or always) and span width once per
 * triangle, a mesh both once per call.
 */
#include "engine/Software/SWSpanARGB32.h"
#include "engine/Software/SWTriMesh.h"
#include "engine/Software/SWTriScan.h"
#include "engine/Software/SWTriangles.h"

#include <type_traits>

namespace {

/* Whether the layout has a vector span loop, so that eight lanes differ
 * from four. */
template <typename Layout, bool Dither>
constexpr bool kHasWideSpans = std::is_same_v<Layout, KySWLayoutARGB32> && !Dither;

/* One triangle as the routines draw it: placed, its edges made, shaded
 * once it is known to cover a pixel, and scanned, in four lanes or eight. */
template <typename Layout, bool Dither, typename Depth, int N>
KY_SW_INLINE void iTriangleWalk(const TKyDrawPrivate *p, const TKyVertexGouraud *v0, const TKyVertexGouraud *v1,
                                const TKyVertexGouraud *v2, float depthBias) {
    constexpr bool kDepth = Depth::kBytes != 0;
    KySWTriangleSetup setup;
    if (!KySWTriangleSetupMake<N>(p, v0, v1, v2, kDepth, &setup) || !KySWTriangleCovers(p, setup)) return;
    KySWScaled scaled[3];
    const TKyVertexGouraud *sorted[3] = {setup.a, setup.b, setup.c};
    for (int i = 0; i < 3; ++i) {
        KySWScaleChannels(sorted[i], &scaled[i]);
        scaled[i].q[kKySWDepthQ] = kDepth ? (double)KySWScaleDepth(sorted[i], depthBias) : 0.0;
    }
    KySWTriangleShade<N>(&setup, scaled[0], scaled[1], scaled[2], kDepth);
    KySWScanTriangle<Layout, Dither, Depth, N>(p, setup);
}
template <typename Layout, bool Dither, typename Depth>
void iTriangleNarrow(const TKyDrawPrivate *p, const TKyVertexGouraud *v0, const TKyVertexGouraud *v1,
                     const TKyVertexGouraud *v2, float depthBias) {
    iTriangleWalk<Layout, Dither, Depth, 4>(p, v0, v1, v2, depthBias);
}
template <typename Layout, bool Dither, typename Depth>
KY_SW_WIDE void iTriangleWide(const TKyDrawPrivate *p, const TKyVertexGouraud *v0, const TKyVertexGouraud *v1,
                              const TKyVertexGouraud *v2, float depthBias) {
    iTriangleWalk<Layout, Dither, Depth, 8>(p, v0, v1, v2, depthBias);
}

template <typename Layout, bool Dither, typename Depth>
void iTriangleChosen(const TKyDrawPrivate *p, const TKyVertexGouraud *v0, const TKyVertexGouraud *v1,
                     const TKyVertexGouraud *v2, float depthBias) {
    if (kHasWideSpans<Layout, Dither> && KySWWideLanes())
        iTriangleWide<Layout, Dither, Depth>(p, v0, v1, v2, depthBias);
    else
        iTriangleNarrow<Layout, Dither, Depth>(p, v0, v1, v2, depthBias);
}

template <typename Layout, bool Dither>
void iTriangle(TKyDrawContext *drawContext, const TKyVertexGouraud *v0, const TKyVertexGouraud *v1,
               const TKyVertexGouraud *v2) {
    iTriangleChosen<Layout, Dither, KySWNoDepth>(KySWPrivate(drawContext), v0, v1, v2, kKySWDepthBias);
}

/* A context without a z buffer draws without depth whatever its z function. */
template <typename Layout, bool Dither>
void iTriangleZ(TKyDrawContext *drawContext, const TKyVertexGouraud *v0, const TKyVertexGouraud *v1,
                const TKyVertexGouraud *v2, uint32_t triangleFlags) {
    const TKyDrawPrivate *p = KySWPrivate(drawContext);
    const float bias = KySWTriangleDepthBias(p->zElementSize, triangleFlags);
    KySWWithDepth(p, KySWTriangleZTestOf(p),
                  [&](auto depth) { iTriangleChosen<Layout, Dither, decltype(depth)>(p, v0, v1, v2, bias); });
}

/* A mesh vertex's scaled values: the channels, and the depth with the
 * front-facing and back-facing bias. */
struct MeshVertex {
    float channel[3];
    uint32_t depth[2];
};

/* The triangles of a mesh call, each as the routine draws it, in one span
 * width and depth loop. Four at a time are placed, their edges made side
 * by side, those that cover a pixel shaded side by side, and then drawn in
 * their order. */
template <typename Layout, bool Dither, typename Depth, int N>
KY_SW_INLINE void iMeshWalk(const TKyDrawPrivate *p, const KySWMeshCall &call, KySWMeshCache *cache) {
    constexpr bool kDepth = Depth::kBytes != 0;
    const TKyVertexGouraud *v = static_cast<const TKyVertexGouraud *>(call.vertices);
    const float biases[2] = {kKySWDepthBias, KySWTriangleDepthBias(p->zElementSize, kKyTriangleFlagBackFacing)};
    KySWTriangleSetup setups[4];
    int facing[4];
    for (uint32_t i = 0; i < call.count;) {
        int placed = 0;
        for (; i < call.count && placed < 4; ++i) {
            const uint32_t *index = call.triangles[i].vertices;
            if (call.bounded &&
                (index[0] >= call.vertexCount || index[1] >= call.vertexCount || index[2] >= call.vertexCount))
                continue;
            if (!KySWTrianglePlace(p, &v[index[0]], &v[index[1]], &v[index[2]], kDepth, &setups[placed])) continue;
            facing[placed++] = (call.triangles[i].triangleFlags & kKyTriangleFlagBackFacing) ? 1 : 0;
        }
        if (placed == 0) continue;
        KySWTriangleSetup *const all[4] = {&setups[0], &setups[1], &setups[2], &setups[3]};
        KySWTriangleEdges4<N>(all, placed);

        KySWTriangleSetup *covering[4];
        KySWScaled scaled[4][3];
        int drawn = 0;
        for (int k = 0; k < placed; ++k) {
            KySWTriangleSetup *t = &setups[k];
            if (!KySWTriangleCovers(p, *t)) continue;
            const TKyVertexGouraud *sorted[3] = {t->a, t->b, t->c};
            for (int j = 0; j < 3; ++j) {
                KySWScaled &out = scaled[drawn][j];
                if (!cache) {
                    KySWScaleChannels(sorted[j], &out);
                    out.q[kKySWDepthQ] = kDepth ? (double)KySWScaleDepth(sorted[j], biases[facing[k]]) : 0.0;
                    continue;
                }
                const MeshVertex &m = KySWMeshEntry<MeshVertex>(cache, (uint32_t)(sorted[j] - v), [&](MeshVertex *e) {
                    KySWScaled s;
                    KySWScaleChannels(sorted[j], &s);
                    for (int c = 0; c < 3; ++c) e->channel[c] = (float)s.q[c];
                    if (kDepth)
                        for (int f = 0; f < 2; ++f) e->depth[f] = KySWScaleDepth(sorted[j], biases[f]);
                });
                for (int c = 0; c < 3; ++c) out.q[c] = m.channel[c];
                out.q[kKySWDepthQ] = kDepth ? (double)m.depth[facing[k]] : 0.0;
            }
            covering[drawn++] = t;
        }
        if (drawn == 0) continue;
        KySWTriangleShade4<N>(covering, scaled, drawn, kDepth);
        for (int k = 0; k < drawn; ++k) KySWScanTriangle<Layout, Dither, Depth, N>(p, *covering[k]);
    }
}

template <typename Layout, bool Dither, typename Depth>
void iMeshNarrow(const TKyDrawPrivate *p, const KySWMeshCall &call, KySWMeshCache *cache) {
    iMeshWalk<Layout, Dither, Depth, 4>(p, call, cache);
}
template <typename Layout, bool Dither, typename Depth>
KY_SW_WIDE void iMeshWide(const TKyDrawPrivate *p, const KySWMeshCall &call, KySWMeshCache *cache) {
    iMeshWalk<Layout, Dither, Depth, 8>(p, call, cache);
}

template <typename Layout, bool Dither, bool WithZ>
void iMesh(TKyDrawContext *drawContext, const KySWMeshCall &call) {
    TKyDrawPrivate *p = KySWPrivate(drawContext);
    if (Layout::kBytes == 1 && !p->paletteMap) return;
    const KySWZTest test = WithZ ? KySWTriangleZTestOf(p) : kKySWZNone;
    KySWMeshCache *cache = KySWMeshCacheBegin(p, call, sizeof(MeshVertex));
    KySWWithDepth(p, test, [&](auto depth) {
        using Depth = decltype(depth);
        if (kHasWideSpans<Layout, Dither> && KySWWideLanes())
            iMeshWide<Layout, Dither, Depth>(p, call, cache);
        else
            iMeshNarrow<Layout, Dither, Depth>(p, call, cache);
    });
}

}  // namespace

#define KY_SW_GOURAUD_PAIR(suffix, Layout, Dither)                                                              \
    void KySWDrawTriGouraudZ_##suffix(TKyDrawContext *drawContext, const TKyVertexGouraud *v0,                  \
                                      const TKyVertexGouraud *v1, const TKyVertexGouraud *v2, uint32_t flags) { \
        iTriangleZ<Layout, Dither>(drawContext, v0, v1, v2, flags);                                             \
    }                                                                                                           \
    void KySWDrawTriGouraud_##suffix(TKyDrawContext *drawContext, const TKyVertexGouraud *v0,                   \
                                     const TKyVertexGouraud *v1, const TKyVertexGouraud *v2, uint32_t) {        \
        iTriangle<Layout, Dither>(drawContext, v0, v1, v2);                                                     \
    }

#define KY_SW_GOURAUD_LAYOUTS(X)                  \
    X(ARGB32, KySWLayoutARGB32, false)            \
    X(RGB24, KySWLayoutRGB24, false)              \
    X(ARGB16, KySWLayoutARGB16, false)            \
    X(ARGB16Dither, KySWLayoutARGB16, true)       \
    X(RGB16_565, KySWLayoutRGB16_565, false)      \
    X(RGB16_565Dither, KySWLayoutRGB16_565, true) \
    X(Indexed8, KySWLayoutIndexed8, false)        \
    X(Indexed8Dither, KySWLayoutIndexed8, true)

KY_SW_GOURAUD_LAYOUTS(KY_SW_GOURAUD_PAIR)

KySWMeshMethod KySWGouraudMeshFor(TKyDrawMethod routine) {
#define KY_SW_GOURAUD_TWINS(suffix, Layout, Dither)                                                 \
    {reinterpret_cast<TKyDrawMethod>(&KySWDrawTriGouraudZ_##suffix), &iMesh<Layout, Dither, true>}, \
        {reinterpret_cast<TKyDrawMethod>(&KySWDrawTriGouraud_##suffix), &iMesh<Layout, Dither, false>},
    static const KySWMeshTwin kTwins[] = {KY_SW_GOURAUD_LAYOUTS(KY_SW_GOURAUD_TWINS)};
#undef KY_SW_GOURAUD_TWINS
    return KySWMeshTwinOf(kTwins, routine);
}
