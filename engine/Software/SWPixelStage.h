/*
 * The last step of every pixel the software engine draws: three 8-bit
 * channels packed into one pixel of the colour buffer's layout, and the
 * 2 x 2 ordered dither of the 16- and 8-bit layouts. Each layout is a small
 * type, so that triangles, lines, points and bitmaps are each written once
 * for all of them.
 */
#ifndef KY_SW_PIXEL_STAGE_H
#define KY_SW_PIXEL_STAGE_H

#include "engine/Software/SoftwareEngine.h"

#include <string.h>

/* What a layout's packing needs beyond the channels: the inverse colour
 * cube of an 8-bit context. */
struct KySWPixelTarget {
    const uint8_t *cube;
};

/* Every layout keeps the top bits of each channel (no rounding), with the
 * alpha bit or byte set whatever the colour's alpha. PackAlpha gives the
 * alpha a place where the layout has one (a 1-bit bitmap's colour). */
struct KySWLayoutARGB32 {
    static constexpr int kBytes = 4;
    static uint32_t Pack(const KySWPixelTarget &, uint32_t r, uint32_t g, uint32_t b) {
        return 0xFF000000u | r << 16 | g << 8 | b;
    }
    static uint32_t PackAlpha(const KySWPixelTarget &t, uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
        return (Pack(t, r, g, b) & 0x00FFFFFFu) | a << 24;
    }
    static void Write(uint8_t *at, uint32_t value) { memcpy(at, &value, 4); }
};

struct KySWLayoutRGB24 {
    static constexpr int kBytes = 3;
    static uint32_t Pack(const KySWPixelTarget &, uint32_t r, uint32_t g, uint32_t b) { return r << 16 | g << 8 | b; }
    static uint32_t PackAlpha(const KySWPixelTarget &t, uint32_t, uint32_t r, uint32_t g, uint32_t b) {
        return Pack(t, r, g, b);
    }
    static void Write(uint8_t *at, uint32_t value) {
        at[0] = (uint8_t)value;
        at[1] = (uint8_t)(value >> 8);
        at[2] = (uint8_t)(value >> 16);
    }
};

struct KySWLayoutARGB16 {
    static constexpr int kBytes = 2;
    static uint32_t Pack(const KySWPixelTarget &, uint32_t r, uint32_t g, uint32_t b) {
        return 0x8000u | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
    }
    static uint32_t PackAlpha(const KySWPixelTarget &t, uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
        return (Pack(t, r, g, b) & 0x7FFFu) | (a & 0x80u) << 8;
    }
    static void Write(uint8_t *at, uint32_t value) {
        const uint16_t pixel = (uint16_t)value;
        memcpy(at, &pixel, 2);
    }
};

struct KySWLayoutRGB16_565 {
    static constexpr int kBytes = 2;
    static uint32_t Pack(const KySWPixelTarget &, uint32_t r, uint32_t g, uint32_t b) {
        return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
    }
    static uint32_t PackAlpha(const KySWPixelTarget &t, uint32_t, uint32_t r, uint32_t g, uint32_t b) {
        return Pack(t, r, g, b);
    }
    static void Write(uint8_t *at, uint32_t value) { KySWLayoutARGB16::Write(at, value); }
};

struct KySWLayoutIndexed8 {
    static constexpr int kBytes = 1;
    static uint32_t Pack(const KySWPixelTarget &t, uint32_t r, uint32_t g, uint32_t b) {
        return t.cube[(r >> 4) << 8 | (g >> 4) << 4 | b >> 4];
    }
    static uint32_t PackAlpha(const KySWPixelTarget &t, uint32_t, uint32_t r, uint32_t g, uint32_t b) {
        return Pack(t, r, g, b);
    }
    static void Write(uint8_t *at, uint32_t value) { *at = (uint8_t)value; }
};

/* An 8-bit channel from a 16.16 value, kept to 0 to 255. */
inline uint32_t KySWChannelKept(int64_t v) { return v < 0 ? 0 : v >= (256 << 16) ? 255 : (uint32_t)(v >> 16); }

/* The layout of a context's colour buffer, for the code that handles every
 * layout itself (points, lines, bitmaps): calls f with a value of the
 * layout's type; answers false for a layout it cannot draw. */
template <typename F>
bool KySWWithLayout(const TKyDrawPrivate *p, F &&f) {
    switch (p->bytesPerPixel) {
        case 4: f(KySWLayoutARGB32{}); return true;
        case 3: f(KySWLayoutRGB24{}); return true;
        case 2:
            if (p->pixelType == kKyPixelRGB16_565) {
                f(KySWLayoutRGB16_565{});
            } else {
                f(KySWLayoutARGB16{});
            }
            return true;
        case 1:
            if (!p->paletteMap) return false;
            f(KySWLayoutIndexed8{});
            return true;
        default: return false;
    }
}

inline KySWPixelTarget KySWTarget(const TKyDrawPrivate *p) {
    return KySWPixelTarget{p->paletteMap ? KySWPaletteCube(p->paletteMap) : nullptr};
}

/* The ordered dither: offset (r odd ? row step : 0) XOR (c odd ? column
 * step : 0) added to each channel through the clamp table. Since the table
 * starts on a 32-byte boundary and every offset is below 32, the table moved
 * by an offset is the table's address XOR the offset, so a span switches
 * offsets by one XOR per pixel. */
struct KySWDither {
    uintptr_t rowStep, columnStep;

    static KySWDither For(const TKyDrawPrivate *p) { return p->eightBitDevice ? KySWDither{16, 24} : KySWDither{4, 6}; }
    /* The clamp table moved by the offset of pixel (column, row). */
    const uint8_t *Table(int64_t column, int64_t row) const {
        const uintptr_t base = reinterpret_cast<uintptr_t>(KySWClampTable);
        return reinterpret_cast<const uint8_t *>(base ^ ((row & 1) ? rowStep : 0) ^ ((column & 1) ? columnStep : 0));
    }
    const uint8_t *Next(const uint8_t *table) const {
        return reinterpret_cast<const uint8_t *>(reinterpret_cast<uintptr_t>(table) ^ columnStep);
    }
};

#endif
