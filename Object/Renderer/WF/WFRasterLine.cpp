/*
 * The line routines: one walk for every layout, a digital differential
 * analyser with a 24-bit fraction that writes one pixel per step along the
 * major axis, and the point routines, which are a walk of one pixel.
 */
#include "Object/Renderer/WF/WFRasterLayout.h"

#include <stdlib.h>

namespace {

/* The fraction is scaled by 2^24 - 1 while it carries at 2^24. */
const int64_t kFractionScale = 16777215;
const int64_t kFractionCarry = 16777216;

int32_t iRound(float v) { return (int32_t)wf::Truncate((double)v + 0.5); }

/* n pixels from the pen's start along the major axis, stepping the minor
 * axis whenever the fraction carries; without a slope (a horizontal or
 * vertical line) there is no accumulator. The last pixel is not stepped
 * past, so no word or mask bit beyond the line is touched. */
template <class P, bool AlongX>
void iWalk(P &pen, int32_t n, int32_t majorStep, bool straight, double delta, double start, int32_t startPixel,
           uint32_t packed) {
    auto stepMajor = [&](int32_t s) { AlongX ? pen.StepX(s) : pen.StepY(s); };
    auto stepMinor = [&](int32_t s) { AlongX ? pen.StepY(s) : pen.StepX(s); };
    if (straight) {
        for (int32_t k = 0;; ++k) {
            pen.Put(packed);
            if (k + 1 == n) break;
            stepMajor(majorStep);
        }
        return;
    }
    int64_t slope = wf::Truncate(delta * (double)kFractionScale / (double)(n - 1));
    const double position = start - startPixel + 0.5;
    int64_t fraction = wf::Truncate(position * (double)kFractionScale);
    int32_t minorStep = 1;
    if (slope < 0) {
        slope = -slope;
        fraction = kFractionScale - fraction;
        minorStep = -1;
    }
    for (int32_t k = 0;; ++k) {
        pen.Put(packed);
        if (k + 1 == n) break;
        stepMajor(majorStep);
        fraction += slope;
        if (fraction >= kFractionCarry) {
            fraction -= kFractionCarry;
            stepMinor(minorStep);
        }
    }
}

template <class Cursor, class Mask>
void iLine(const TVgWFRenderInfo *ri, const TVgRationalPoint4D *p0, const TVgRationalPoint4D *p1,
           const TVgColorRGB *color) {
    wf::ClipMask clipMask;
    if (!wf::PrepareMask<Mask>(ri, &clipMask)) return;
    const uint32_t packed = ZiWFRaster_PackColor(color, ri->descriptor->pixelType);
    const float dx = p1->x - p0->x, dy = p1->y - p0->y;
    const int32_t ix0 = iRound(p0->x), iy0 = iRound(p0->y), ix1 = iRound(p1->x), iy1 = iRound(p1->y);
    wf::Pen<Cursor, Mask> pen(ri, clipMask, ix0, iy0);
    if (abs(iy1 - iy0) > abs(ix1 - ix0))
        iWalk<decltype(pen), false>(pen, abs(iy1 - iy0) + 1, dy < 0 ? -1 : 1, ix1 == ix0, dx, p0->x, ix0, packed);
    else
        iWalk<decltype(pen), true>(pen, abs(ix1 - ix0) + 1, dx < 0 ? -1 : 1, iy1 == iy0, dy, p0->y, iy0, packed);
    pen.Finish();
}

template <class Cursor, class Mask>
void iPoint(const TVgWFRenderInfo *ri, const TVgRationalPoint4D *point, const TVgColorRGB *color) {
    wf::ClipMask clipMask;
    const uint32_t packed = ZiWFRaster_PackColor(color, ri->descriptor->pixelType);
    if (!wf::PrepareMask<Mask>(ri, &clipMask)) return;
    wf::Pen<Cursor, Mask> pen(ri, clipMask, iRound(point->x), iRound(point->y));
    pen.Put(packed);
    pen.Finish();
}

}  // namespace

#define ZmWFRaster_DefineLineAndPoint(Layout)                                                          \
    void ZiWFRaster_Line##Layout(const TVgWFRenderInfo *ri, const TVgRationalPoint4D *p0,              \
                                 const TVgRationalPoint4D *p1, const TVgColorRGB *color) {             \
        iLine<wf::Cursor##Layout, wf::NoMask>(ri, p0, p1, color);                                      \
    }                                                                                                  \
    void ZiWFRaster_Line##Layout##Clipped(const TVgWFRenderInfo *ri, const TVgRationalPoint4D *p0,     \
                                          const TVgRationalPoint4D *p1, const TVgColorRGB *color) {    \
        iLine<wf::Cursor##Layout, wf::MaskCursor>(ri, p0, p1, color);                                  \
    }                                                                                                  \
    void ZiWFRaster_Point##Layout(const TVgWFRenderInfo *ri, const TVgRationalPoint4D *point,          \
                                  const TVgColorRGB *color) {                                          \
        iPoint<wf::Cursor##Layout, wf::NoMask>(ri, point, color);                                      \
    }                                                                                                  \
    void ZiWFRaster_Point##Layout##Clipped(const TVgWFRenderInfo *ri, const TVgRationalPoint4D *point, \
                                           const TVgColorRGB *color) {                                 \
        iPoint<wf::Cursor##Layout, wf::MaskCursor>(ri, point, color);                                  \
    }

extern "C" {

// clang-format off
ZmWFRaster_DefineLineAndPoint(32)
ZmWFRaster_DefineLineAndPoint(24)
ZmWFRaster_DefineLineAndPoint(16)
ZmWFRaster_DefineLineAndPoint(Gray8)
ZmWFRaster_DefineLineAndPoint(Gray4)
ZmWFRaster_DefineLineAndPoint(Gray2)
ZmWFRaster_DefineLineAndPoint(Gray1)
// clang-format on

}  // extern "C"
