/*
 * Single-pixel points (draw method 6): the vertex's pixel, written through
 * the layout's pixel stage after the depth test of the z function. A point
 * outside the rectangle, at a NaN coordinate or depth, or at a coordinate of
 * magnitude 8191 or more, draws nothing.
 */
#include "engine/Software/SWDepth.h"
#include "engine/Software/SWPixelStage.h"
#include "engine/Software/SWTriSetup.h"

namespace {

/* 255.8 and 0.1 in single precision: 1 gives 255, 0 gives 0. */
uint32_t iChannel(float c) { return (uint32_t)(KySWUnit(c) * 255.8f + 0.1f); }

}  // namespace

void KySWDrawPoint(TKyDrawContext *drawContext, const TKyVertexGouraud *vertex) {
    const TKyDrawPrivate *p = KySWPrivate(drawContext);
    if (!p->baseAddr || !vertex) return;
    const float limit = kKySWCoordinateLimit;
    if (!(vertex->x > -limit && vertex->x < limit && vertex->y > -limit && vertex->y < limit)) return;
    const int64_t x = ZiMath_FloatToInt64(vertex->x), y = ZiMath_FloatToInt64(vertex->y);
    if (x < 0 || y < 0 || x >= p->width || y >= p->height) return;
    /* function 1 tests; any other non-zero function stores without a test */
    const uint32_t zFunction = (uint32_t)p->state[kKyTagZFunction];
    const KySWZTest test = zFunction == kKyZFunctionNone   ? kKySWZNone
                           : zFunction == kKyZFunctionLess ? kKySWZLess
                                                           : kKySWZAlways;
    if (test != kKySWZNone && p->zBuffer && vertex->z != vertex->z) return;
    const uint32_t depth = KySWDepthValue(vertex->z, kKySWDepthBias);
    const uint32_t r = iChannel(vertex->r), g = iChannel(vertex->g), b = iChannel(vertex->b);
    KySWWithLayout(p, [&](auto layout) {
        using Layout = decltype(layout);
        uint8_t *pixel = p->baseAddr + y * p->rowBytes + x * Layout::kBytes;
        KySWWithDepth(p, test, [&](auto z) {
            uint8_t *at = decltype(z)::kBytes ? KySWDepthAt(p, x, y) : nullptr;
            if (decltype(z)::Pass(at, depth)) Layout::Write(pixel, Layout::Pack(KySWTarget(p), r, g, b));
        });
    });
}
