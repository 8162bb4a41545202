/*
 * Clearing a region's rectangle of pixels in memory to a colour, for 8-,
 * 16-, 24- and 32-bit pixels, whole or through the draw context's mask; and
 * the word fill and depth-buffer clear it builds on.
 */
#include "Object/DrawContext/RegionClear.h"

#include "Math/Scalar.h"
#include "Object/DrawContext/DrawContext.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"

#include <string.h>

#include <bit>

namespace {

/* One pixel layout: how many bytes a pixel takes, how one is stored, and
 * how a run of them is filled. Pixels are little-endian and may lie at any
 * address, so every store goes through bytes or memcpy. */
template <uint32_t Bytes>
struct iLayout {
    static void Put(uint8_t *p, uint32_t value) {
        for (uint32_t i = 0; i < Bytes; ++i) p[i] = (uint8_t)(value >> (8 * i));
    }
    static void Fill(uint8_t *p, uint32_t count, uint32_t value) {
        for (uint32_t i = 0; i < count; ++i, p += Bytes) Put(p, value);
    }
};

template <>
void iLayout<1>::Fill(uint8_t *p, uint32_t count, uint32_t value) {
    memset(p, (int)(value & 0xFF), count);
}

/* Sixteen-bit pixels go in pairs, as words holding the value twice, after a
 * single store that brings the run to a word boundary; an odd last pixel is
 * stored alone. */
template <>
void iLayout<2>::Fill(uint8_t *p, uint32_t count, uint32_t value) {
    if (count > 0 && ((uintptr_t)p & 3) == 2) {
        Put(p, value);
        p += 2;
        --count;
    }
    ZiMemory_Fill32(p, (value & 0xFFFF) | (value << 16), count / 2);
    if (count & 1) Put(p + (size_t)(count - 1) * 2, value);
}

template <>
void iLayout<4>::Fill(uint8_t *p, uint32_t count, uint32_t value) {
    ZiMemory_Fill32(p, value, count);
}

struct iRect {
    uint32_t x0, y0, w, h;
};

uint8_t iColor_Byte(float c) { return ZiColor_RoundedByte(c); }

/* The value a pixel of the region gets; false for a pixel size the clear
 * does not know. */
bool iClear_Value(TVgXDrawRegion r, const TVgClearColorBytes &c, const TVgColorARGB *color, uint32_t *value) {
    switch (r->descriptor.pixelSize) {
        case 8: {
            uint8_t index = 0;
            if (r->indexedPixelValueMethod &&
                !r->indexedPixelValueMethod(r, color->r, color->g, color->b, color->a, &index))
                index = 0;
            *value = index;
            return true;
        }
        case 16:
            if (r->descriptor.pixelType == kVgXDevicePixelTypeRGB16_565)
                *value = (uint32_t)(c.r8 & 0xF8) << 8 | (uint32_t)(c.g8 & 0xFC) << 3 | (uint32_t)(c.b8 >> 3);
            else
                *value = (c.a8 ? 0x8000u : 0u) | (uint32_t)(c.r8 & 0xF8) << 7 | (uint32_t)(c.g8 & 0xF8) << 2 |
                         (uint32_t)(c.b8 >> 3);
            return true;
        case 24: *value = (uint32_t)c.b8 | (uint32_t)c.g8 << 8 | (uint32_t)c.r8 << 16; return true;
        case 32:
            *value = (uint32_t)c.a8 << 24 | (uint32_t)c.r8 << 16 | (uint32_t)c.g8 << 8 | (uint32_t)c.b8;
            return true;
        default: return false;
    }
}

/* The region's rectangle, when it lies inside a consistent pixmap. One that
 * does not is reported and not cleared: writing it would leave the pixels. */
bool iClear_FindRect(TVgXDrawRegion r, iRect *rect) {
    const TVgXDrawRegionDescriptor &d = r->descriptor;
    const int32_t x0 = ZiMath_FloatToInt(r->deviceOffset.x), y0 = ZiMath_FloatToInt(r->deviceOffset.y);
    const int32_t w = ZiMath_FloatToInt(r->deviceScale.x), h = ZiMath_FloatToInt(r->deviceScale.y);
    if (!ZmAssert(r->image != NULL)) return false;
    if (!ZmAssert(d.pixelSize > 0 && (uint64_t)d.width <= (uint64_t)d.rowBytes * 8 / d.pixelSize)) return false;
    if (!ZmAssert(x0 >= 0 && y0 >= 0 && w >= 0 && h >= 0)) return false;
    if (!ZmAssert((int64_t)x0 + w <= (int64_t)d.width && (int64_t)y0 + h <= (int64_t)d.height)) return false;
    *rect = iRect{(uint32_t)x0, (uint32_t)y0, (uint32_t)w, (uint32_t)h};
    return true;
}

uint8_t *iClear_Row(TVgXDrawRegion r, const iRect &rect, uint32_t y) {
    const TVgXDrawRegionDescriptor &d = r->descriptor;
    return (uint8_t *)r->image + (size_t)d.rowBytes * (rect.y0 + y) + (size_t)rect.x0 * (d.pixelSize / 8);
}

template <uint32_t Bytes>
void iClear_FillRect(TVgXDrawRegion r, const iRect &rect, uint32_t value) {
    const TVgXDrawRegionDescriptor &d = r->descriptor;
    /* Unpadded rows of a rectangle that is the whole image are one run. */
    const bool whole = rect.x0 == 0 && rect.y0 == 0 && rect.w == d.width && rect.h == d.height;
    if ((Bytes == 2 || Bytes == 4) && whole && (uint64_t)d.pixelSize * d.width == (uint64_t)d.rowBytes * 8 &&
        (uint64_t)d.width * d.height <= UINT32_MAX) {
        iLayout<Bytes>::Fill((uint8_t *)r->image, d.width * d.height, value);
        return;
    }
    for (uint32_t y = 0; y < rect.h; ++y) iLayout<Bytes>::Fill(iClear_Row(r, rect, y), rect.w, value);
}

/* The mask is read a byte (eight pixels) at a time: runs of full bytes are
 * filled as one, empty bytes skipped, and only mixed bytes go bit by bit.
 * Pixels beyond the mask's width or height are cleared. */
template <uint32_t Bytes>
void iClear_FillMaskedRow(uint8_t *row, uint32_t width, uint32_t value, const uint8_t *bits, uint32_t maskWidth) {
    const uint32_t masked = width < maskWidth ? width : maskWidth;
    uint32_t x = 0;
    while (x < masked) {
        const uint32_t n = masked - x < 8 ? masked - x : 8;
        const uint8_t byte = bits[x / 8];
        if (n == 8 && byte == 0xFF) {
            uint32_t run = 8;
            while (masked - x - run >= 8 && bits[(x + run) / 8] == 0xFF) run += 8;
            iLayout<Bytes>::Fill(row + (size_t)x * Bytes, run, value);
            x += run;
            continue;
        }
        /* The set bits of a mixed byte, first pixel (high bit) first. */
        for (uint32_t set = (uint32_t)byte & (0xFF00u >> n); set != 0;) {
            const uint32_t i = (uint32_t)std::countl_zero((uint8_t)set);
            iLayout<Bytes>::Put(row + (size_t)(x + i) * Bytes, value);
            set &= ~(0x80u >> i);
        }
        x += n;
    }
    if (masked < width) iLayout<Bytes>::Fill(row + (size_t)masked * Bytes, width - masked, value);
}

template <uint32_t Bytes>
void iClear_FillMasked(TVgXDrawRegion r, const iRect &rect, uint32_t value, const TVgBitmap *mask) {
    for (uint32_t y = 0; y < rect.h; ++y) {
        uint8_t *row = iClear_Row(r, rect, y);
        if (mask->image == NULL || y >= mask->height)
            iLayout<Bytes>::Fill(row, rect.w, value);
        else
            iClear_FillMaskedRow<Bytes>(row, rect.w, value, mask->image + (size_t)mask->rowBytes * y, mask->width);
    }
}

/* Runs one form of the clear for the region's pixel size. */
template <template <uint32_t> class Form, typename... Extra>
void iClear_Dispatch(TVgXDrawRegion r, const TVgClearColorBytes *bytes, const TVgColorARGB *color, Extra... extra) {
    uint32_t value = 0;
    if (!iClear_Value(r, *bytes, color, &value)) {
        ZmError_Post(kVgErrorDrawContextFailure, "ZiMemoryRegion_Clear: Unsupported bitmap depth");
        return;
    }
    iRect rect;
    if (!iClear_FindRect(r, &rect)) return;
    switch (r->descriptor.pixelSize) {
        case 8: Form<1>::Run(r, rect, value, extra...); break;
        case 16: Form<2>::Run(r, rect, value, extra...); break;
        case 24: Form<3>::Run(r, rect, value, extra...); break;
        default: Form<4>::Run(r, rect, value, extra...); break;
    }
}

template <uint32_t Bytes>
struct iRectForm {
    static void Run(TVgXDrawRegion r, const iRect &rect, uint32_t value) { iClear_FillRect<Bytes>(r, rect, value); }
};

template <uint32_t Bytes>
struct iMaskedForm {
    static void Run(TVgXDrawRegion r, const iRect &rect, uint32_t value, const TVgBitmap *mask) {
        iClear_FillMasked<Bytes>(r, rect, value, mask);
    }
};

}  // namespace

extern "C" {

uint8_t ZiColor_RoundedByte(float channel) {
    if (!(channel > 0.0f)) return 0;
    if (channel >= 1.0f) return 255;
    return (uint8_t)ZiMath_FloatToIntRounded(channel * 255.0f);
}

uint8_t ZiColor_TruncatedByte(float channel) {
    if (!(channel > 0.0f)) return 0;
    if (channel >= 1.0f) return 255;
    return (uint8_t)ZiMath_FloatToInt(channel * 255.0f);
}

void ZiMemoryRegion_Clear(const TVgColorARGB *color, TVgXDrawRegion drawRegion) {
    TVgDrawContextPrivate *context = ZiDrawContext_GetPrivate(drawRegion->drawContext);
    if (!ZmAssert(context != NULL)) return;
    const TVgClearColorBytes bytes = {iColor_Byte(color->a), iColor_Byte(color->r), iColor_Byte(color->g),
                                      iColor_Byte(color->b)};
    if (context->maskState)
        ZiMemoryRegion_ClearMasked(drawRegion, &bytes, color, &context->mask);
    else
        ZiMemoryRegion_ClearRect(drawRegion, &bytes, color);
}

void ZiMemoryRegion_ClearRect(TVgXDrawRegion drawRegion, const TVgClearColorBytes *bytes, const TVgColorARGB *color) {
    iClear_Dispatch<iRectForm>(drawRegion, bytes, color);
}

void ZiMemoryRegion_ClearMasked(TVgXDrawRegion drawRegion, const TVgClearColorBytes *bytes, const TVgColorARGB *color,
                                const TVgBitmap *mask) {
    iClear_Dispatch<iMaskedForm>(drawRegion, bytes, color, mask);
}

TVgBoolean ZiMemoryRegion_MaskBit(const TVgBitmap *mask, uint32_t x, uint32_t y) {
    if (x >= mask->width || y >= mask->height || mask->image == NULL) return kVgTrue;
    const uint8_t byte = mask->image[(size_t)mask->rowBytes * y + x / 8];
    return (byte & (0x80u >> (x & 7))) ? kVgTrue : kVgFalse;
}

void *ZiMemory_Fill32(void *destination, uint32_t value, uint32_t count) {
    uint8_t *p = (uint8_t *)destination;
    for (uint32_t i = count % 16; i > 0; --i, p += 4) memcpy(p, &value, 4);
    uint32_t block[16];
    for (uint32_t &word : block) word = value;
    for (uint32_t i = count / 16; i > 0; --i, p += sizeof block) memcpy(p, block, sizeof block);
    return destination;
}

void ZiDepthBuffer_Clear(TVgDepthBuffer *depthBuffer) {
    if (depthBuffer->depthSpace != 0) {
        ZmError_Post(kVgErrorDrawContextFailure, "ZiDepthBuffer_Clear: Unknown depthspace");
        return;
    }
    const uint64_t words = (uint64_t)depthBuffer->wordsPerRow * depthBuffer->rows;
    uint32_t *p = depthBuffer->buffer;
    for (uint64_t left = words; left > 0;) {
        const uint32_t n = left > UINT32_MAX ? UINT32_MAX : (uint32_t)left;
        ZiMemory_Fill32(p, depthBuffer->clearValue, n);
        p += n;
        left -= n;
    }
}

}  // extern "C"
