/*
 * The sixteen Gouraud routines the chooser installs in draw-method slot 8,
 * with and without z for every pixel layout and dither setting, and their
 * mesh twins, which draw an indexed mesh as the routine would draw each of
 * its triangles in turn, scaling each vertex once. Each is the one setup
 * and scan conversion made for its layout; a routine with z picks its
 * depth loop (z element size, less-than or always) once per triangle, a
 * mesh once per call, and both their span width once per call.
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

/* The scan of one triangle in four lanes, and in eight. */
template <typename Layout, bool Dither, typename Depth, typename Shade>
void iScan(const TKyDrawPrivate *p, KySWTriangleSetup &setup, Shade &&shade) {
    KySWScanTriangle<Layout, Dither, Depth, 4>(p, setup, shade);
}
template <typename Layout, bool Dither, typename Depth, typename Shade>
KY_SW_WIDE void iScanWide(const TKyDrawPrivate *p, KySWTriangleSetup &setup, Shade &&shade) {
    KySWScanTriangle<Layout, Dither, Depth, 8>(p, setup, shade);
}

template <typename Layout, bool Dither, typename Depth, typename Shade>
void iScanChosen(const TKyDrawPrivate *p, KySWTriangleSetup &setup, Shade &&shade) {
    if (kHasWideSpans<Layout, Dither> && KySWWideLanes())
        iScanWide<Layout, Dither, Depth>(p, setup, shade);
    else
        iScan<Layout, Dither, Depth>(p, setup, shade);
}

template <typename Layout, bool Dither>
void iTriangle(TKyDrawContext *drawContext, const TKyVertexGouraud *v0, const TKyVertexGouraud *v1,
               const TKyVertexGouraud *v2) {
    const TKyDrawPrivate *p = KySWPrivate(drawContext);
    KySWTriangleSetup setup;
    if (!KySWTriangleSetupMake(p, v0, v1, v2, false, &setup)) return;
    iScanChosen<Layout, Dither, KySWNoDepth>(
        p, setup, [](KySWTriangleSetup *t) { KySWTriangleShadeVertices(t, false, kKySWDepthBias); });
}

/* A context without a z buffer draws without depth whatever its z function. */
template <typename Layout, bool Dither>
void iTriangleZ(TKyDrawContext *drawContext, const TKyVertexGouraud *v0, const TKyVertexGouraud *v1,
                const TKyVertexGouraud *v2, uint32_t triangleFlags) {
    const TKyDrawPrivate *p = KySWPrivate(drawContext);
    const KySWZTest test = KySWTriangleZTestOf(p);
    KySWTriangleSetup setup;
    const bool withDepth = test != kKySWZNone;
    if (!KySWTriangleSetupMake(p, v0, v1, v2, withDepth, &setup)) return;
    const float bias = KySWTriangleDepthBias(p->zElementSize, triangleFlags);
    KySWWithDepth(p, test, [&](auto depth) {
        iScanChosen<Layout, Dither, decltype(depth)>(
            p, setup, [&](KySWTriangleSetup *t) { KySWTriangleShadeVertices(t, withDepth, bias); });
    });
}

/* A mesh vertex's scaled values: the channels, and the depth with the
 * front-facing and back-facing bias. */
struct MeshVertex {
    float channel[3];
    uint32_t depth[2];
};

/* The triangles of a mesh call, each as the routine draws it, in one span
 * width and depth loop. */
template <typename Layout, bool Dither, typename Depth, int N>
KY_SW_INLINE void iMeshWalk(const TKyDrawPrivate *p, const KySWMeshCall &call, KySWMeshCache *cache) {
    constexpr bool kDepth = Depth::kBytes != 0;
    const TKyVertexGouraud *v = static_cast<const TKyVertexGouraud *>(call.vertices);
    const float biases[2] = {kKySWDepthBias, KySWTriangleDepthBias(p->zElementSize, kKyTriangleFlagBackFacing)};
    for (uint32_t i = 0; i < call.count; ++i) {
        const uint32_t *index = call.triangles[i].vertices;
        if (call.bounded &&
            (index[0] >= call.vertexCount || index[1] >= call.vertexCount || index[2] >= call.vertexCount))
            continue;
        KySWTriangleSetup setup;
        if (!KySWTriangleSetupMake(p, &v[index[0]], &v[index[1]], &v[index[2]], kDepth, &setup)) continue;
        const int facing = (call.triangles[i].triangleFlags & kKyTriangleFlagBackFacing) ? 1 : 0;
        KySWScanTriangle<Layout, Dither, Depth, N>(p, setup, [&](KySWTriangleSetup *t) {
            if (!cache) {
                KySWTriangleShadeVertices(t, kDepth, biases[facing]);
                return;
            }
            KySWScaled scaled[3];
            const TKyVertexGouraud *sorted[3] = {t->a, t->b, t->c};
            for (int k = 0; k < 3; ++k) {
                const MeshVertex &m = KySWMeshEntry<MeshVertex>(cache, (uint32_t)(sorted[k] - v), [&](MeshVertex *e) {
                    KySWScaled s;
                    KySWScaleChannels(sorted[k], &s);
                    for (int c = 0; c < 3; ++c) e->channel[c] = (float)s.q[c];
                    if (kDepth)
                        for (int f = 0; f < 2; ++f) e->depth[f] = KySWScaleDepth(sorted[k], biases[f]);
                });
                for (int c = 0; c < 3; ++c) scaled[k].q[c] = m.channel[c];
                scaled[k].q[kKySWDepthQ] = kDepth ? (double)m.depth[facing] : 0.0;
            }
            KySWTriangleShade(t, scaled[0], scaled[1], scaled[2], kDepth);
        });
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

#define KY_SW_GOURAUD_LAYOUTS(X)                 \
    X(ARGB32, KySWLayoutARGB32, false)           \
    X(RGB24, KySWLayoutRGB24, false)             \
    X(ARGB16, KySWLayoutARGB16, false)           \
    X(ARGB16Dither, KySWLayoutARGB16, true)      \
    X(RGB16_565, KySWLayoutRGB16_565, false)     \
    X(RGB16_565Dither, KySWLayoutRGB16_565, true) \
    X(Indexed8, KySWLayoutIndexed8, false)       \
    X(Indexed8Dither, KySWLayoutIndexed8, true)

KY_SW_GOURAUD_LAYOUTS(KY_SW_GOURAUD_PAIR)

KySWMeshMethod KySWGouraudMeshFor(TKyDrawMethod routine) {
    struct Twin {
        TKyDrawMethod routine;
        KySWMeshMethod mesh;
    };
#define KY_SW_GOURAUD_TWINS(suffix, Layout, Dither)                                                 \
    {reinterpret_cast<TKyDrawMethod>(&KySWDrawTriGouraudZ_##suffix), &iMesh<Layout, Dither, true>}, \
        {reinterpret_cast<TKyDrawMethod>(&KySWDrawTriGouraud_##suffix), &iMesh<Layout, Dither, false>},
    static const Twin kTwins[] = {KY_SW_GOURAUD_LAYOUTS(KY_SW_GOURAUD_TWINS)};
#undef KY_SW_GOURAUD_TWINS
    for (const Twin &twin : kTwins)
        if (twin.routine == routine) return twin.mesh;
    return nullptr;
}
