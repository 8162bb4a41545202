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
#include "engine/Software/SWTriSmall.h"
#include "engine/Software/SWTriangles.h"

#include <string.h>

#include <type_traits>

namespace {

/* Whether the layout has a vector span loop, so that eight lanes differ
 * from four. */
template <typename Layout, bool Dither>
constexpr bool kHasWideSpans = std::is_same_v<Layout, KySWLayoutARGB32> && !Dither;

/* A placed triangle with its edges made, as the routines draw it: shaded
 * (by shade) once it is known to cover a pixel, and scanned, in four lanes
 * or eight; one of few rows finds its spans once for both, and a small one
 * where the routine has the small walk is shaded without the test, its
 * walk drawing only what its rows cover. A mesh asks for the few-row walk
 * before the small one (FewRowsFirst) for a triangle of one row: most of
 * its triangles are a pixel or two, which that walk draws for less, while
 * the small walk draws one of two rows for less. */
template <typename Layout, bool Dither, typename Depth, int N, bool FewRowsFirst, typename Shade>
KY_SW_INLINE void iTriangleDraw(const TKyDrawPrivate *p, KySWTriangleSetup &setup, Shade &&shade) {
    constexpr bool kSmallWalk = kKySWHasSmallWalk<Layout, Dither, Depth, N>;
    if constexpr (FewRowsFirst || !kSmallWalk) {
        const bool few =
            FewRowsFirst && kSmallWalk ? KySWRowEnd(p, setup) <= KySWRowStart(setup) : KySWTriangleHasFewRows(p, setup);
        if (few) {
            KySWScanFewRows<Layout, Dither, Depth, N>(p, setup, shade);
            return;
        }
    }
    if constexpr (kSmallWalk) {
        const int64_t rowStart = KySWRowStart(setup), rowEnd = KySWRowEnd(p, setup);
        if (KySWTriangleIsSmall(rowStart, rowEnd)) {
            KySWScanSmall<Layout, Dither, Depth, N>(p, setup, rowStart, rowEnd, shade);
            return;
        }
    }
    if (!KySWTriangleCovers(p, setup)) return;
    shade(setup);
    KySWScanTriangle<Layout, Dither, Depth, N>(p, setup);
}

/* One triangle as the routines draw it: placed, its edges made, shaded
 * and scanned (iTriangleDraw). */
template <typename Layout, bool Dither, typename Depth, int N>
KY_SW_INLINE void iTriangleWalk(const TKyDrawPrivate *p, const TKyVertexGouraud *v0, const TKyVertexGouraud *v1,
                                const TKyVertexGouraud *v2, float depthBias) {
    constexpr bool kDepth = Depth::kBytes != 0;
    KySWTriangleSetup setup;
    if (!KySWTriangleSetupMake<N>(p, v0, v1, v2, kDepth, &setup)) return;
    iTriangleDraw<Layout, Dither, Depth, N, false>(p, setup, [&](KySWTriangleSetup &t) {
        const TKyVertexGouraud *sorted[3] = {t.a, t.b, t.c};
        KySWDoubles depth = {};
        if (kDepth) KySWTriangleDepthLanes<N>(t.a->z, t.b->z, t.c->z, depthBias, depth);
        KySWDoubles q[3];
        for (int i = 0; i < 3; ++i) KySWScaledLanes<N>(sorted[i], depth[i], q[i]);
        KySWTriangleShadeLanes<N>(&t, q[0], q[1], q[2]);
    });
}
template <typename Layout, bool Dither, typename Depth>
void iTriangleNarrow(const TKyDrawPrivate *p, const TKyVertexGouraud *v0, const TKyVertexGouraud *v1,
                     const TKyVertexGouraud *v2, float depthBias) {
    iTriangleWalk<Layout, Dither, Depth, 4>(p, v0, v1, v2, depthBias);
}
template <typename Layout, bool Dither, typename Depth>
KY_SW_WIDE KY_SW_FLATTEN void iTriangleWide(const TKyDrawPrivate *p, const TKyVertexGouraud *v0,
                                            const TKyVertexGouraud *v1, const TKyVertexGouraud *v2, float depthBias) {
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

/* A mesh vertex as the mesh walk reads it, made for every vertex when the
 * call starts: its scaled channels and depth with the front-facing bias,
 * as the shading reads them, its depth with the back-facing bias, the rows
 * its y decides (the first row centre at or below it, and the last above
 * it, -1 when it lies above row 0's centre) and whether the triangle setup
 * can use it at all. From these a triangle that holds no row centre or
 * cannot be placed is rejected with a few integer compares, before its
 * vertices are sorted. */
struct MeshVertex {
    KySWScaled front;
    double backDepth;
    int32_t rowTop, rowBottom;
    uint32_t usable;
};

/* Fills the entries of the call's vertices, without branches: the values
 * are those of KySWScaleChannels and KySWScaleDepth. */
template <bool WithDepth>
KY_SW_INLINE void iMeshVertices(const TKyVertexGouraud *v, uint32_t count, const float biases[2], MeshVertex *out) {
    constexpr float kLimit = kKySWCoordinateLimit;
    for (uint32_t i = 0; i < count; ++i) {
        const TKyVertexGouraud &vertex = v[i];
        MeshVertex &m = out[i];
        m.front.q[kKySWRed] = (double)(KySWUnit(vertex.r) * 16764109.0f + 6553.6f);
        m.front.q[kKySWGreen] = (double)(KySWUnit(vertex.g) * 16764109.0f + 6553.6f);
        m.front.q[kKySWBlue] = (double)(KySWUnit(vertex.b) * 16764109.0f + 6553.6f);
        /* NaN fails every test */
        const bool inside = (vertex.x > -kLimit) & (vertex.x < kLimit) & (vertex.y > -kLimit) & (vertex.y < kLimit);
        m.usable = inside & (!WithDepth || vertex.z == vertex.z);
        /* within the coordinate limit, a plain truncation is ZiMath_FloatToInt64's */
        const double y = inside ? vertex.y : 0.0;
        m.rowTop = (int32_t)(y + 0.5);
        m.rowBottom = y - 0.5 < 0.0 ? -1 : (int32_t)(y - 0.5);
        double depth[2] = {0.0, 0.0};
        if (WithDepth)
            for (int f = 0; f < 2; ++f) {
                /* a kept z and a bias below 2^31 give a value from 0 to 2^32, so
                 * truncating is KySWDepthValue's conversion */
                const int64_t value = (int64_t)(KySWUnit(vertex.z) * kKySWDepthScale + biases[f]);
                depth[f] = (double)(uint32_t)(value > 0xFFFFFFFF ? 0xFFFFFFFF : value);
            }
        m.front.q[kKySWDepthQ] = depth[0];
        m.backDepth = depth[1];
    }
}

/* The triangles of a mesh call, each as the routine draws it, in their
 * order, in one span width and depth loop. With the cache, each vertex is
 * scaled once when the call starts, and a triangle whose rows hold no row
 * centre is dropped from its vertices' rows before it is placed. The
 * triangles go in batches: all of a batch are placed, then all are given
 * edges (four side by side) and shaded, with no test between them (whether
 * a triangle covers a pixel is not asked first, so that the long chains of
 * divisions and conversions of one triangle overlap those of the next),
 * then all are drawn. */
template <typename Layout, bool Dither, typename Depth, int N>
KY_SW_INLINE void iMeshWalk(const TKyDrawPrivate *p, const KySWMeshCall &call, KySWMeshCache *cache) {
    constexpr bool kDepth = Depth::kBytes != 0;
    constexpr int kBatch = 32;
    const TKyVertexGouraud *v = static_cast<const TKyVertexGouraud *>(call.vertices);
    const float biases[2] = {kKySWDepthBias, KySWTriangleDepthBias(p->zElementSize, kKyTriangleFlagBackFacing)};
    if (!p->baseAddr || p->width <= 0 || p->height <= 0) return;
    MeshVertex *table = cache ? reinterpret_cast<MeshVertex *>(cache->entries) : nullptr;
    if (table) iMeshVertices<kDepth>(v, call.vertexCount, biases, table);
    const int32_t height = p->height;
    KySWTriangleSetup setups[kBatch + 3]; /* a last group of four may reach past the batch */
    int facing[kBatch];
    for (uint32_t i = 0; i < call.count;) {
        int n = 0;
        for (; i < call.count && n < kBatch; ++i) {
            const uint32_t *index = call.triangles[i].vertices;
            if (call.bounded &&
                (index[0] >= call.vertexCount || index[1] >= call.vertexCount || index[2] >= call.vertexCount))
                continue;
            const TKyVertexGouraud *const corner[3] = {&v[index[0]], &v[index[1]], &v[index[2]]};
            KySWTriangleSetup *setup = &setups[n];
            if (table) {
                const MeshVertex *const m[3] = {&table[index[0]], &table[index[1]], &table[index[2]]};
                const int32_t top01 = m[0]->rowTop < m[1]->rowTop ? m[0]->rowTop : m[1]->rowTop;
                const int32_t top = top01 < m[2]->rowTop ? top01 : m[2]->rowTop;
                const int32_t bottom01 = m[0]->rowBottom > m[1]->rowBottom ? m[0]->rowBottom : m[1]->rowBottom;
                const int32_t bottom = bottom01 > m[2]->rowBottom ? bottom01 : m[2]->rowBottom;
                const bool empty = (bottom < top) | (bottom < 0) | (top >= height);
                if (empty | !(m[0]->usable & m[1]->usable & m[2]->usable)) continue;
                /* the rows are those of the top vertex, the bottom one and the middle one */
                const KySWOrder o = KySWTriangleOrder(corner[0]->y, corner[1]->y, corner[2]->y);
                if (!KySWTrianglePlaceOrdered(corner[o.a], corner[o.b], corner[o.c], top, bottom, m[o.b]->rowTop,
                                              setup))
                    continue;
            } else if (!KySWTrianglePlace(p, corner[0], corner[1], corner[2], kDepth, setup)) {
                continue;
            }
            facing[n++] = (call.triangles[i].triangleFlags & kKyTriangleFlagBackFacing) ? 1 : 0;
        }

        for (int k0 = 0; k0 < n; k0 += 4) {
            KySWTriangleSetup *const four[4] = {&setups[k0], &setups[k0 + 1], &setups[k0 + 2], &setups[k0 + 3]};
            KySWTriangleEdges4<N>(four, n - k0 < 4 ? n - k0 : 4);
        }
        for (int k = 0; k < n; ++k) {
            KySWTriangleSetup &t = setups[k];
            const TKyVertexGouraud *sorted[3] = {t.a, t.b, t.c};
            KySWDoubles q[3] = {}, depth = {};
            if (table) {
                /* each entry's four values read whole, the depth lane taken from
                 * the back-facing depth by a mask where the triangle faces away */
                const KySWInt64s back = KySWInt64s{0, 0, 0, -(int64_t)facing[k]};
                for (int j = 0; j < 3; ++j) {
                    const MeshVertex &m = table[sorted[j] - v];
                    KySWDoubles front;
                    memcpy(&front, m.front.q, sizeof front);
                    const KySWDoubles backDepth = KySWDoubles{} + m.backDepth;
                    q[j] = (KySWDoubles)(((KySWInt64s)front & ~back) | ((KySWInt64s)backDepth & back));
                }
            } else {
                /* without the cache, scaled as the triangle routine scales them, in lanes */
                if (kDepth) KySWTriangleDepthLanes<N>(t.a->z, t.b->z, t.c->z, biases[facing[k]], depth);
                for (int j = 0; j < 3; ++j) KySWScaledLanes<N>(sorted[j], depth[j], q[j]);
            }
            KySWTriangleShadeLanes<N>(&t, q[0], q[1], q[2]);
        }

        for (int k = 0; k < n; ++k) iTriangleDraw<Layout, Dither, Depth, N, true>(p, setups[k], [](KySWTriangleSetup &) {});
    }
}

template <typename Layout, bool Dither, typename Depth>
void iMeshNarrow(const TKyDrawPrivate *p, const KySWMeshCall &call, KySWMeshCache *cache) {
    iMeshWalk<Layout, Dither, Depth, 4>(p, call, cache);
}
template <typename Layout, bool Dither, typename Depth>
KY_SW_WIDE KY_SW_FLATTEN void iMeshWide(const TKyDrawPrivate *p, const KySWMeshCall &call, KySWMeshCache *cache) {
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

KY_SW_GOURAUD_LAYOUTS(KY_SW_GOURAUD_PAIR)

KySWMeshMethod KySWGouraudMeshFor(TKyDrawMethod routine) {
#define KY_SW_GOURAUD_TWINS(suffix, Layout, Dither)                                                 \
    {reinterpret_cast<TKyDrawMethod>(&KySWDrawTriGouraudZ_##suffix), &iMesh<Layout, Dither, true>}, \
        {reinterpret_cast<TKyDrawMethod>(&KySWDrawTriGouraud_##suffix), &iMesh<Layout, Dither, false>},
    static const KySWMeshTwin kTwins[] = {KY_SW_GOURAUD_LAYOUTS(KY_SW_GOURAUD_TWINS)};
#undef KY_SW_GOURAUD_TWINS
    return KySWMeshTwinOf(kTwins, routine);
}
