/*
 * One-pixel-wide Gouraud lines (draw method 7): a walk along the major axis
 * from the pixel centre after the start to the one before the end, the
 * minor position in 16.16 with a carry of one pixel, colours in 16.16 and
 * depth stepped per pixel. Pixels outside the rectangle are skipped, the
 * walk advanced by whole steps to the first inside, so those inside are the
 * uncut walk's.
 */
#include "engine/Software/SWDepth.h"
#include "engine/Software/SWPixelStage.h"
#include "engine/Software/SWTriSetup.h"

#include <math.h>

#include <initializer_list>

namespace {

/* The walk of one line, at its first pixel inside the rectangle's major range. */
struct LineWalk {
    bool xMajor;
    int64_t major, majorEnd; /* inclusive */
    int64_t minor, fraction, minorStep, minorDirection;
    int64_t channel[3], channelStep[3];
    int64_t depth, depthStep;
};

bool iCoordinate_Usable(float c) { return c > -kKySWCoordinateLimit && c < kKySWCoordinateLimit; }

int64_t iColour16(float c) { return ZiMath_FloatToInt64(KySWUnit(c) * 16764109.0f + 6553.6f); }

/* Sets the walk up; answers false when the line draws nothing. */
bool iLine_Setup(const TKyDrawPrivate *p, const TKyVertexGouraud *v0, const TKyVertexGouraud *v1, LineWalk *w) {
    const float dx = v1->x - v0->x, dy = v1->y - v0->y;
    w->xMajor = fabsf(dx) > fabsf(dy);
    const float majorDelta = w->xMajor ? dx : dy, length = fabsf(majorDelta);
    if (!(length > 0.0f)) return false;
    const TKyVertexGouraud *s = majorDelta > 0.0f ? v0 : v1, *e = majorDelta > 0.0f ? v1 : v0;
    const float startMajor = w->xMajor ? s->x : s->y, endMajor = w->xMajor ? e->x : e->y;
    const float startMinor = w->xMajor ? s->y : s->x, minorDelta = w->xMajor ? e->y - s->y : e->x - s->x;

    const int64_t first = ZiMath_FloatToInt64(startMajor + 0.5f);
    const float t = endMajor - 0.5f;
    if (t < 0.0f) return false;
    const int64_t last = ZiMath_FloatToInt64(t);
    const int64_t majorSize = w->xMajor ? p->width : p->height;
    w->major = first > 0 ? first : 0;
    w->majorEnd = last < majorSize - 1 ? last : majorSize - 1;
    if (w->major > w->majorEnd) return false;
    const int64_t skip = w->major - first;

    const float inv = 1.0f / length;
    const float zs = (float)KySWDepthValue(s->z, kKySWDepthBias), ze = (float)KySWDepthValue(e->z, kKySWDepthBias);
    const float zStep = (ze - zs) * inv;
    w->depthStep = ZiMath_FloatToInt64(zStep);
    w->depth = ZiMath_FloatToInt64(zs + zStep * ((float)first + 0.5f - startMajor)) + skip * w->depthStep;
    const float from[3] = {s->r, s->g, s->b}, to[3] = {e->r, e->g, e->b};
    for (int i = 0; i < 3; ++i) {
        const int64_t c0 = iColour16(from[i]), c1 = iColour16(to[i]);
        w->channelStep[i] = ZiMath_FloatToInt64((float)(c1 - c0) * inv);
        w->channel[i] = c0 + skip * w->channelStep[i];
    }
    /* the minor position: the first pixel's is the start's, then one
     * pixel whenever the 16.16 fraction leaves 0 to 0xFFFF */
    w->minorStep = ZiMath_FloatToInt64(minorDelta * inv * 65536.0f);
    w->minorDirection = minorDelta > 0.0f ? 1 : -1;
    const int64_t position = ZiMath_FloatToInt64(startMinor * 65536.0f) + skip * w->minorStep;
    w->minor = position >> 16;
    w->fraction = position & 0xFFFF;
    return true;
}

template <typename Layout, typename Depth>
void iLine_Walk(const TKyDrawPrivate *p, LineWalk w) {
    const KySWPixelTarget target = KySWTarget(p);
    const int64_t minorSize = w.xMajor ? p->height : p->width;
    for (; w.major <= w.majorEnd; ++w.major) {
        if (w.minor >= 0 && w.minor < minorSize) {
            const int64_t x = w.xMajor ? w.major : w.minor, y = w.xMajor ? w.minor : w.major;
            uint8_t *at = Depth::kBytes ? KySWDepthAt(p, x, y) : nullptr;
            if (Depth::Pass(at, KySWDepthKept(w.depth)))
                Layout::Write(p->baseAddr + y * p->rowBytes + x * Layout::kBytes,
                              Layout::Pack(target, KySWChannelKept(w.channel[0]), KySWChannelKept(w.channel[1]),
                                           KySWChannelKept(w.channel[2])));
        }
        w.depth += w.depthStep;
        for (int i = 0; i < 3; ++i) w.channel[i] += w.channelStep[i];
        w.fraction += w.minorStep;
        if (w.fraction & ~(int64_t)0xFFFF) {
            w.minor += w.minorDirection;
            w.fraction &= 0xFFFF;
        }
    }
}

}  // namespace

void KySWDrawLine(TKyDrawContext *drawContext, const TKyVertexGouraud *v0, const TKyVertexGouraud *v1) {
    const TKyDrawPrivate *p = KySWPrivate(drawContext);
    if (!p->baseAddr || !v0 || !v1) return;
    for (const TKyVertexGouraud *v : {v0, v1})
        if (!iCoordinate_Usable(v->x) || !iCoordinate_Usable(v->y)) return;
    const KySWZTest test = KySWZTestOf(p, kKySWZLessRepeated);
    if (test != kKySWZNone && (v0->z != v0->z || v1->z != v1->z)) return;
    LineWalk walk;
    if (!iLine_Setup(p, v0, v1, &walk)) return;
    KySWWithLayout(p, [&](auto layout) {
        KySWWithDepth(p, test, [&](auto depth) { iLine_Walk<decltype(layout), decltype(depth)>(p, walk); });
    });
}
