/*
 * The device pixel formats as the raster routines see them: a colour packed
 * for each of the ten device pixel types, the clip mask test, and the no-op
 * routines of regions that cannot be drawn into.
 */
#include "Object/Renderer/WF/WFRasterLayout.h"

#include "Object/DrawContext/DrawRegion.h"

#include <math.h>

namespace {

/* A scaled colour component as a whole number, truncated through 64 bits;
 * NaN, infinities and values beyond 64 bits give 0, so that only the low
 * bits that the caller keeps depend on the colour. */
int64_t iComponent(double scaled) {
    if (!(fabs(scaled) < 9223372036854775808.0)) return 0;
    return (int64_t)scaled;
}

uint32_t iRounded(float c, uint32_t levels) { return (uint32_t)iComponent((double)c * levels + 0.5) & levels; }

/* The grey level's luminance, its terms added left to right. */
double iLuminance(const TVgColorRGB *c) { return 0.3 * c->r + 0.59 * c->g + 0.11 * c->b; }

uint32_t iGrey(const TVgColorRGB *c, uint32_t levels) {
    return (uint32_t)iComponent(iLuminance(c) * levels + 0.5) & levels;
}

}  // namespace

namespace wf {

int64_t Truncate(double value) { return iComponent(value); }

bool FindClipMask(const TVgWFRenderInfo *ri, ClipMask *clipMask) {
    TVgBitmap *mask = NULL;
    if (ZiDrawRegion_GetClipMask(ri->drawRegion, &mask) != kVgSuccess || mask == NULL || mask->image == NULL)
        return false;
    clipMask->mask = mask;
    ZiDrawRegion_GetDeviceOffsetX(ri->drawRegion, &clipMask->offsetX);
    ZiDrawRegion_GetDeviceOffsetY(ri->drawRegion, &clipMask->offsetY);
    return true;
}

}  // namespace wf

extern "C" {

uint32_t ZiWFRaster_PackColor(const TVgColorRGB *color, TVgXDevicePixelType pixelType) {
    switch (pixelType) {
        case kVgXDevicePixelTypeRGB32:
        case kVgXDevicePixelTypeARGB32:
            return 0xFF000000u | iRounded(color->r, 255) << 16 | iRounded(color->g, 255) << 8 | iRounded(color->b, 255);
        case kVgXDevicePixelTypeRGB24:
            return 0xFF000000u | iRounded(color->b, 255) << 16 | iRounded(color->g, 255) << 8 | iRounded(color->r, 255);
        case kVgXDevicePixelTypeRGB16:
        case kVgXDevicePixelTypeARGB16:
            return 0x8000u | iRounded(color->r, 31) << 10 | iRounded(color->g, 31) << 5 | iRounded(color->b, 31);
        case kVgXDevicePixelTypeRGB16_565:
            return iRounded(color->r, 31) << 11 | iRounded(color->g, 63) << 5 | iRounded(color->b, 31);
        case kVgXDevicePixelTypeGray8: return iGrey(color, 255);
        case kVgXDevicePixelTypeGray4: return iGrey(color, 15);
        case kVgXDevicePixelTypeGray2: return iGrey(color, 3);
        case kVgXDevicePixelTypeGray1: return iGrey(color, 1);
        default: return 0;
    }
}

TVgBoolean ZiWFRaster_TestClipMask(TVgXDrawRegion drawRegion, const TVgBitmap *mask, int32_t x, int32_t y) {
    wf::ClipMask m;
    m.mask = mask;
    ZiDrawRegion_GetDeviceOffsetX(drawRegion, &m.offsetX);
    ZiDrawRegion_GetDeviceOffsetY(drawRegion, &m.offsetY);
    return wf::MaskCursor(m, x, y).Test() ? kVgTrue : kVgFalse;
}

void ZiWFRaster_LineNone(const TVgWFRenderInfo *, const TVgRationalPoint4D *, const TVgRationalPoint4D *,
                         const TVgColorRGB *) {}
void ZiWFRaster_PointNone(const TVgWFRenderInfo *, const TVgRationalPoint4D *, const TVgColorRGB *) {}
void ZiWFRaster_BitmapNone(const TVgWFRenderInfo *, const TVgRationalPoint4D *, const TVgWFBitmapClip *,
                           const TVgColorRGB *) {}
void ZiWFRaster_PixmapNone(const TVgWFRenderInfo *, const TVgRationalPoint4D *, const TVgWFPixmapClip *,
                           const TVgColorRGB *) {}

}  // extern "C"
