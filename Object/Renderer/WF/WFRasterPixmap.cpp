/*
 * The pixmap routines: a pixmap marker's image from its memory storage,
 * one pixel to one device pixel, opaque pixels converted into the
 * destination's format (or all drawn in one replacement colour), for every
 * layout. The colour layouts keep the source's colours; the grey layouts
 * take the top bits of the source's 8-bit grey level.
 */
#include "Object/Renderer/WF/WFRasterLayout.h"

#include "Object/Storage/MemoryStorage.h"

namespace {

/* A source pixel: its value and 8-bit components (5-bit fields times 8 for
 * 16-bit sources). */
struct iSource {
    uint32_t value;
    uint32_t r, g, b;
};

uint32_t iSourceSize(TVgPixelType type) {
    switch (type) {
        case kVgPixelTypeRGB32:
        case kVgPixelTypeARGB32: return 4;
        case kVgPixelTypeRGB16:
        case kVgPixelTypeARGB16: return 2;
        default: return 0; /* not drawn */
    }
}

/* False for a transparent pixel. */
bool iSource_Read(const uint8_t *p, TVgPixelType type, iSource *s) {
    if (type == kVgPixelTypeRGB32 || type == kVgPixelTypeARGB32) {
        s->value = wf::Load32(p);
        if (type == kVgPixelTypeARGB32 && (s->value >> 24) == 0) return false;
        s->r = (s->value >> 16) & 0xFF;
        s->g = (s->value >> 8) & 0xFF;
        s->b = s->value & 0xFF;
        return true;
    }
    uint16_t h;
    memcpy(&h, p, 2);
    s->value = h;
    if (type == kVgPixelTypeARGB16 && !(h & 0x8000)) return false;
    s->r = ((h >> 10) & 0x1F) * 8;
    s->g = ((h >> 5) & 0x1F) * 8;
    s->b = (h & 0x1F) * 8;
    return true;
}

/* The destinations: a source pixel in the destination's format, the
 * replacement colour prepared once per call, and the replacement as stored
 * for one source pixel. */
struct iTo32 {
    static uint32_t Pixel(const iSource &s, TVgPixelType type, TVgXDevicePixelType) {
        if (type == kVgPixelTypeRGB32) return s.value | 0xFF000000u;
        if (type == kVgPixelTypeARGB32) return s.value;
        return 0xFF000000u | s.r << 16 | s.g << 8 | s.b;
    }
    /* Truncated, not rounded, each channel kept to its 8 bits. */
    static uint32_t Replacement(const TVgColorRGB *c, TVgXDevicePixelType) {
        auto channel = [](float v) { return (uint32_t)wf::Truncate((double)v * 255.0) & 0xFFu; };
        return channel(c->r) << 16 | channel(c->g) << 8 | channel(c->b);
    }
    static uint32_t Colored(uint32_t replacement, const iSource &s, TVgPixelType type) {
        return (type == kVgPixelTypeARGB32 ? s.value & 0xFF000000u : 0xFF000000u) | replacement;
    }
};

struct iTo24 {
    static uint32_t Pixel(const iSource &s, TVgPixelType, TVgXDevicePixelType) { return s.b << 16 | s.g << 8 | s.r; }
    static uint32_t Replacement(const TVgColorRGB *c, TVgXDevicePixelType) {
        return ZiWFRaster_PackColor(c, kVgXDevicePixelTypeRGB24);
    }
    static uint32_t Colored(uint32_t replacement, const iSource &, TVgPixelType) { return replacement; }
};

/* 5-5-5 (both types with bit 15 set) or 5-6-5, by the region's type. */
struct iTo16 {
    static uint32_t Pixel(const iSource &s, TVgPixelType, TVgXDevicePixelType region) {
        if (region == kVgXDevicePixelTypeRGB16_565) return (s.r & 0xF8) << 8 | (s.g & 0xFC) << 3 | s.b >> 3;
        return 0x8000u | (s.r & 0xF8) << 7 | (s.g & 0xF8) << 2 | s.b >> 3;
    }
    static uint32_t Replacement(const TVgColorRGB *c, TVgXDevicePixelType region) {
        return ZiWFRaster_PackColor(c, region);
    }
    static uint32_t Colored(uint32_t replacement, const iSource &, TVgPixelType) { return replacement; }
};

/* The grey level of a source pixel, truncated, its terms added left to
 * right; the layout keeps its top bits. */
template <int Bits, TVgXDevicePixelType Own>
struct iToGrey {
    static uint32_t Pixel(const iSource &s, TVgPixelType, TVgXDevicePixelType) {
        const uint32_t level = (uint32_t)wf::Truncate(0.3 * s.r + 0.59 * s.g + 0.11 * s.b);
        return level >> (8 - Bits);
    }
    static uint32_t Replacement(const TVgColorRGB *c, TVgXDevicePixelType) { return ZiWFRaster_PackColor(c, Own); }
    static uint32_t Colored(uint32_t replacement, const iSource &, TVgPixelType) { return replacement; }
};

/* Where the pixmap's rows lie in its storage: NULL when it has no bytes, or
 * when its last row would end past the storage's valid bytes. */
const uint8_t *iPixmapBytes(const TVgStoragePixmap *pixmap, uint32_t sourceSize) {
    if (pixmap->image == NULL || pixmap->width == 0 || pixmap->height == 0) return NULL;
    unsigned char *bytes = NULL;
    uint32_t validSize = 0;
    if (ZiMemoryStorage_PeekBuffer(pixmap->image, &bytes, &validSize, NULL) != kVgSuccess || bytes == NULL) return NULL;
    const uint64_t extent = (uint64_t)(pixmap->height - 1) * pixmap->rowBytes + (uint64_t)pixmap->width * sourceSize;
    return extent <= validSize ? bytes : NULL;
}

template <class Cursor, class Mask, class To>
void iPixmap(const TVgWFRenderInfo *ri, const TVgRationalPoint4D *point, const TVgWFPixmapClip *clip,
             const TVgColorRGB *color) {
    const TVgStoragePixmap *pixmap = clip->pixmap;
    const TVgXDevicePixelType region = ri->descriptor->pixelType;
    const uint32_t replacement = color ? To::Replacement(color, region) : 0;
    wf::ClipMask clipMask;
    if (!wf::PrepareMask<Mask>(ri, &clipMask)) return;
    const int32_t x = (int32_t)wf::Truncate(point->x), y = (int32_t)wf::Truncate(point->y);
    const TVgPixelType type = pixmap->pixelType;
    const uint32_t sourceSize = iSourceSize(type);
    if (sourceSize == 0) return;
    const uint8_t *bytes = iPixmapBytes(pixmap, sourceSize);
    if (bytes == NULL) return;
    const int64_t end = (int64_t)pixmap->width - clip->skipRight;
    const int64_t rows = (int64_t)pixmap->height - clip->skipTop - clip->skipBottom;
    const uint8_t *sourceRow = bytes + (ptrdiff_t)clip->skipTop * (ptrdiff_t)pixmap->rowBytes;
    for (int64_t j = 0; j < rows; ++j, sourceRow += pixmap->rowBytes) {
        wf::Pen<Cursor, Mask> pen(ri, clipMask, x, y + (int32_t)j);
        const uint8_t *source = sourceRow + (ptrdiff_t)clip->skipLeft * sourceSize;
        for (int64_t c = clip->skipLeft; c < end; ++c, source += sourceSize) {
            iSource s;
            if (iSource_Read(source, type, &s))
                pen.Put(color ? To::Colored(replacement, s, type) : To::Pixel(s, type, region));
            if (c + 1 < end) pen.StepX(1);
        }
        pen.Finish();
    }
}

using iToGray8 = iToGrey<8, kVgXDevicePixelTypeGray8>;
using iToGray4 = iToGrey<4, kVgXDevicePixelTypeGray4>;
using iToGray2 = iToGrey<2, kVgXDevicePixelTypeGray2>;
using iToGray1 = iToGrey<1, kVgXDevicePixelTypeGray1>;

}  // namespace

#define ZmWFRaster_DefinePixmap(Layout)                                                                 \
    void ZiWFRaster_Pixmap##Layout(const TVgWFRenderInfo *ri, const TVgRationalPoint4D *point,          \
                                   const TVgWFPixmapClip *clip, const TVgColorRGB *color) {             \
        iPixmap<wf::Cursor##Layout, wf::NoMask, iTo##Layout>(ri, point, clip, color);                   \
    }                                                                                                   \
    void ZiWFRaster_Pixmap##Layout##Clipped(const TVgWFRenderInfo *ri, const TVgRationalPoint4D *point, \
                                            const TVgWFPixmapClip *clip, const TVgColorRGB *color) {    \
        iPixmap<wf::Cursor##Layout, wf::MaskCursor, iTo##Layout>(ri, point, clip, color);               \
    }

extern "C" {

// clang-format off
ZmWFRaster_DefinePixmap(32)
ZmWFRaster_DefinePixmap(24)
ZmWFRaster_DefinePixmap(16)
ZmWFRaster_DefinePixmap(Gray8)
ZmWFRaster_DefinePixmap(Gray4)
ZmWFRaster_DefinePixmap(Gray2)
ZmWFRaster_DefinePixmap(Gray1)
// clang-format on

}  // extern "C"
