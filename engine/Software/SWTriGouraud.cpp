/*
 * The sixteen Gouraud routines the chooser installs in draw-method slot 8:
 * with and without z for every pixel layout and dither setting. Each is the
 * one setup and scan conversion made for its layout; a routine with z picks
 * its depth loop (z element size, less-than or always) once per triangle.
 */
#include "engine/Software/SWSpanARGB32.h"
#include "engine/Software/SWTriScan.h"
#include "engine/Software/SWTriangles.h"

namespace {

template <typename Layout, bool Dither>
void iTriangle(TKyDrawContext *drawContext, const TKyVertexGouraud *v0, const TKyVertexGouraud *v1,
               const TKyVertexGouraud *v2) {
    const TKyDrawPrivate *p = KySWPrivate(drawContext);
    KySWTriangleSetup setup;
    if (!KySWTriangleSetupMake(p, v0, v1, v2, false, kKySWDepthBias, &setup)) return;
    KySWScanTriangle<Layout, Dither, KySWNoDepth>(p, setup);
}

/* A context without a z buffer draws without depth whatever its z function. */
template <typename Layout, bool Dither>
void iTriangleZ(TKyDrawContext *drawContext, const TKyVertexGouraud *v0, const TKyVertexGouraud *v1,
                const TKyVertexGouraud *v2, uint32_t triangleFlags) {
    const TKyDrawPrivate *p = KySWPrivate(drawContext);
    const KySWZTest test = KySWTriangleZTestOf(p);
    KySWTriangleSetup setup;
    const bool withDepth = test != kKySWZNone;
    if (!KySWTriangleSetupMake(p, v0, v1, v2, withDepth, KySWTriangleDepthBias(p->zElementSize, triangleFlags), &setup))
        return;
    KySWWithDepth(p, test, [&](auto depth) { KySWScanTriangle<Layout, Dither, decltype(depth)>(p, setup); });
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

KY_SW_GOURAUD_PAIR(ARGB32, KySWLayoutARGB32, false)
KY_SW_GOURAUD_PAIR(RGB24, KySWLayoutRGB24, false)
KY_SW_GOURAUD_PAIR(ARGB16, KySWLayoutARGB16, false)
KY_SW_GOURAUD_PAIR(ARGB16Dither, KySWLayoutARGB16, true)
KY_SW_GOURAUD_PAIR(RGB16_565, KySWLayoutRGB16_565, false)
KY_SW_GOURAUD_PAIR(RGB16_565Dither, KySWLayoutRGB16_565, true)
KY_SW_GOURAUD_PAIR(Indexed8, KySWLayoutIndexed8, false)
KY_SW_GOURAUD_PAIR(Indexed8Dither, KySWLayoutIndexed8, true)
