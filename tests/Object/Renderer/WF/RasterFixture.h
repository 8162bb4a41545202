/*
 * What the raster routine tests share: an image of any of the ten device
 * pixel types with guard bytes around it and padding after each row, read
 * and written pixel by pixel from the layouts as the tests write them; a
 * started region double holding a clip mask; the routine table by type; and
 * the line walk written from its rules, to compare the routines against.
 */
#ifndef VG_TEST_WF_RASTER_FIXTURE_H
#define VG_TEST_WF_RASTER_FIXTURE_H

#include "Object/DrawContext/DrawRegion.h"
#include "Object/Renderer/WF/WFRaster.h"

#include "LibraryTest.h"

#include <math.h>
#include <stdint.h>
#include <string.h>

#include <random>
#include <utility>
#include <vector>

namespace wftest {

struct Layout {
    TVgXDevicePixelType type;
    const char *name;
    uint32_t bits;
};

/* One type of each of the seven destination layouts. */
inline const std::vector<Layout> &Layouts() {
    static const std::vector<Layout> layouts = {
        {kVgXDevicePixelTypeRGB32, "RGB32", 32}, {kVgXDevicePixelTypeRGB24, "RGB24", 24},
        {kVgXDevicePixelTypeRGB16, "RGB16", 16}, {kVgXDevicePixelTypeGray8, "Gray8", 8},
        {kVgXDevicePixelTypeGray4, "Gray4", 4},  {kVgXDevicePixelTypeGray2, "Gray2", 2},
        {kVgXDevicePixelTypeGray1, "Gray1", 1}};
    return layouts;
}

inline uint32_t BitsOf(TVgXDevicePixelType type) {
    static const uint32_t bits[11] = {0, 32, 32, 24, 16, 16, 16, 8, 4, 2, 1};
    return type <= 10 ? bits[type] : 0;
}

/* The routines of a device pixel type, plain and clipped. */
struct Routines {
    TVgWFRasterGroup plain, clipped;
};
inline Routines RoutinesOf(TVgXDevicePixelType type) {
#define ZmRoutines(L)                                                                                 \
    Routines {                                                                                        \
        {ZiWFRaster_Line##L, ZiWFRaster_Point##L, ZiWFRaster_Bitmap##L, ZiWFRaster_Pixmap##L}, {      \
            ZiWFRaster_Line##L##Clipped, ZiWFRaster_Point##L##Clipped, ZiWFRaster_Bitmap##L##Clipped, \
                ZiWFRaster_Pixmap##L##Clipped                                                         \
        }                                                                                             \
    }
    switch (type) {
        case 1:
        case 2: return ZmRoutines(32);
        case 3: return ZmRoutines(24);
        case 4:
        case 5:
        case 6: return ZmRoutines(16);
        case 7: return ZmRoutines(Gray8);
        case 8: return ZmRoutines(Gray4);
        case 9: return ZmRoutines(Gray2);
        default: return ZmRoutines(Gray1);
    }
#undef ZmRoutines
}

/* Pixel (x, y) of an image of the type whose rows are rowBytes apart, as the
 * layout of the type stores it: whole little-endian values of 32 and 16
 * bits, a 24-bit pixel's bits 16-23, 8-15 and 0-7 at increasing addresses,
 * packed grey fields in little-endian words with the leftmost pixel in the
 * most significant bits. */
inline uint32_t GetPixel(const uint8_t *image, uint32_t rowBytes, TVgXDevicePixelType type, int32_t x, int32_t y) {
    const uint8_t *row = image + (size_t)y * rowBytes;
    const uint32_t bits = BitsOf(type);
    if (bits == 24) {
        const uint8_t *p = row + (size_t)x * 3;
        return (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2];
    }
    if (bits >= 8) {
        uint32_t v = 0;
        for (uint32_t i = 0; i < bits / 8; ++i) v |= (uint32_t)row[(size_t)x * bits / 8 + i] << (8 * i);
        return v;
    }
    const uint32_t perWord = 32 / bits, shift = bits * (perWord - 1 - (uint32_t)x % perWord);
    uint32_t word;
    memcpy(&word, row + 4 * ((uint32_t)x / perWord), 4);
    return (word >> shift) & ((1u << bits) - 1u);
}

inline void SetPixel(uint8_t *image, uint32_t rowBytes, TVgXDevicePixelType type, int32_t x, int32_t y, uint32_t v) {
    uint8_t *row = image + (size_t)y * rowBytes;
    const uint32_t bits = BitsOf(type);
    if (bits == 24) {
        uint8_t *p = row + (size_t)x * 3;
        p[0] = (uint8_t)(v >> 16);
        p[1] = (uint8_t)(v >> 8);
        p[2] = (uint8_t)v;
        return;
    }
    if (bits >= 8) {
        for (uint32_t i = 0; i < bits / 8; ++i) row[(size_t)x * bits / 8 + i] = (uint8_t)(v >> (8 * i));
        return;
    }
    const uint32_t perWord = 32 / bits, shift = bits * (perWord - 1 - (uint32_t)x % perWord);
    const uint32_t mask = ((1u << bits) - 1u) << shift;
    uint32_t word;
    memcpy(&word, row + 4 * ((uint32_t)x / perWord), 4);
    word = (word & ~mask) | ((v << shift) & mask);
    memcpy(row + 4 * ((uint32_t)x / perWord), &word, 4);
}

/* A colour as the device pixel types store it, from the formulas of the
 * layouts: channels scaled, rounded half up and cut to their bits; grey
 * levels from the luminance 0.3 r + 0.59 g + 0.11 b. For ordinary colours. */
inline uint32_t ExpectedPack(const TVgColorRGB &c, TVgXDevicePixelType type) {
    auto level = [](double v, uint32_t top) { return (uint32_t)(int64_t)(v * top + 0.5) & top; };
    const double luminance = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
    switch (type) {
        case 1:
        case 2: return 0xFF000000u | level(c.r, 255) << 16 | level(c.g, 255) << 8 | level(c.b, 255);
        case 3: return level(c.b, 255) << 16 | level(c.g, 255) << 8 | level(c.r, 255); /* blue first in memory */
        case 4:
        case 5: return 0x8000u | level(c.r, 31) << 10 | level(c.g, 31) << 5 | level(c.b, 31);
        case 6: return level(c.r, 31) << 11 | level(c.g, 63) << 5 | level(c.b, 31);
        case 7: return level(luminance, 255);
        case 8: return level(luminance, 15);
        case 9: return level(luminance, 3);
        case 10: return level(luminance, 1);
        default: return 0;
    }
}

/* A pixmap's source pixel as a region of the type stores it (false for a
 * transparent one), from the conversions of the layouts: 16-bit fields
 * times 8, grey levels truncated, the replacement colour truncated in a
 * 32-bit region and packed in the others. */
inline bool ExpectedPixmapPixel(TVgPixelType source, uint32_t value, TVgXDevicePixelType region,
                                const TVgColorRGB *color, uint32_t *out) {
    uint32_t r, g, b;
    if (source <= kVgPixelTypeARGB32) {
        if (source == kVgPixelTypeARGB32 && (value >> 24) == 0) return false;
        r = (value >> 16) & 255, g = (value >> 8) & 255, b = value & 255;
    } else {
        if (source == kVgPixelTypeARGB16 && !(value & 0x8000)) return false;
        r = ((value >> 10) & 31) * 8, g = ((value >> 5) & 31) * 8, b = (value & 31) * 8;
    }
    const uint32_t grey = (uint32_t)(0.3 * r + 0.59 * g + 0.11 * b);
    const uint32_t alpha = source == kVgPixelTypeARGB32 ? value >> 24 : 255;
    switch (region) {
        case 1:
        case 2:
            if (color) {
                auto c8 = [](float v) { return (uint32_t)(v * 255.0) & 255; };
                *out = alpha << 24 | c8(color->r) << 16 | c8(color->g) << 8 | c8(color->b);
            } else {
                *out = alpha << 24 | r << 16 | g << 8 | b;
            }
            return true;
        case 3: *out = color ? ExpectedPack(*color, 3) : b << 16 | g << 8 | r; return true;
        case 4:
        case 5: *out = color ? ExpectedPack(*color, 4) : 0x8000 | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3; return true;
        case 6: *out = color ? ExpectedPack(*color, 6) : (r >> 3) << 11 | (g >> 2) << 5 | b >> 3; return true;
        default: *out = color ? ExpectedPack(*color, region) : grey >> (8 - BitsOf(region)); return true;
    }
}

/* An image of width x height pixels, rows of rowBytes (at least 4 bytes of
 * padding after the pixels, a multiple of 4), with guard bytes before the
 * first row and after the last. Every byte starts random unless a fill is
 * given. */
class Image {
public:
    static constexpr size_t kGuard = 64;
    Image(TVgXDevicePixelType type, int32_t width, int32_t height, uint32_t seed = 1)
        : type_(type), width_(width), height_(height) {
        const uint32_t bits = BitsOf(type);
        rowBytes_ = (uint32_t)(((uint64_t)width * bits + 7) / 8 + 4 + 3) / 4 * 4;
        bytes_.resize(kGuard * 2 + (size_t)rowBytes_ * height);
        std::mt19937 random(seed);
        for (uint8_t &b : bytes_) b = (uint8_t)random();
        descriptor_ = {};
        descriptor_.width = (uint32_t)width;
        descriptor_.height = (uint32_t)height;
        descriptor_.rowBytes = rowBytes_;
        descriptor_.pixelSize = bits;
        descriptor_.pixelType = type;
        info_ = {};
        info_.descriptor = &descriptor_;
        info_.image = Pixels();
    }
    Image(const Image &other) : Image(other.type_, other.width_, other.height_) { *this = other; }
    Image &operator=(const Image &other) {
        bytes_ = other.bytes_;
        info_.image = Pixels();
        return *this;
    }
    void Fill(uint8_t value) { memset(bytes_.data(), value, bytes_.size()); }

    uint8_t *Pixels() { return bytes_.data() + kGuard; }
    const uint8_t *Pixels() const { return bytes_.data() + kGuard; }
    TVgWFRenderInfo *Info() { return &info_; }
    TVgXDrawRegionDescriptor *Descriptor() { return &descriptor_; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    uint32_t RowBytes() const { return rowBytes_; }
    TVgXDevicePixelType Type() const { return type_; }
    bool SameBytes(const Image &other) const { return bytes_ == other.bytes_; }

    uint32_t Get(int32_t x, int32_t y) const { return GetPixel(Pixels(), rowBytes_, type_, x, y); }
    void Set(int32_t x, int32_t y, uint32_t v) { SetPixel(Pixels(), rowBytes_, type_, x, y, v); }
    /* The packed value cut to the pixel's width. */
    uint32_t Cut(uint32_t packed) const {
        const uint32_t bits = BitsOf(type_);
        return bits == 32 ? packed : packed & ((1u << bits) - 1u);
    }

private:
    TVgXDevicePixelType type_;
    int32_t width_, height_;
    uint32_t rowBytes_;
    std::vector<uint8_t> bytes_;
    TVgXDrawRegionDescriptor descriptor_;
    TVgWFRenderInfo info_;
};

/* A started region of width x height pixels at the offset, with a clip
 * mask of one bit per pixel (rows of whole words), none set at first. */
class MaskedRegion {
public:
    MaskedRegion(float offsetX, float offsetY, int32_t width, int32_t height, bool withMask = true)
        : width_(width), height_(height) {
        region_ = ZiDrawRegion_New(nullptr);
        region_->active = kVgTrue;
        region_->started = kVgTrue;
        region_->clipMaskState = kVgXClipMaskStateMasked;
        region_->deviceOffset = {offsetX, offsetY};
        rowBytes_ = (uint32_t)((width + 31) / 32 * 4);
        bits_.assign((size_t)rowBytes_ * height, 0);
        if (!withMask) return;
        TVgBitmap *mask = (TVgBitmap *)ZiMemory_Allocate(sizeof(TVgBitmap));
        *mask = {bits_.data(), (uint32_t)width, (uint32_t)height, rowBytes_, kVgEndianBig};
        region_->descriptor.clipMask = mask;
    }
    ~MaskedRegion() { ZiDrawRegion_Delete(region_); }
    MaskedRegion(const MaskedRegion &) = delete;
    MaskedRegion &operator=(const MaskedRegion &) = delete;

    TVgXDrawRegion Region() const { return region_; }
    /* Mask pixel (mx, my), leftmost of a word in bit 31. */
    void Allow(int32_t mx, int32_t my, bool allowed = true) {
        uint32_t word;
        uint8_t *at = bits_.data() + (size_t)my * rowBytes_ + 4 * (mx / 32);
        memcpy(&word, at, 4);
        const uint32_t bit = 1u << (31 - mx % 32);
        word = allowed ? word | bit : word & ~bit;
        memcpy(at, &word, 4);
    }
    bool Allowed(int32_t mx, int32_t my) const {
        uint32_t word;
        memcpy(&word, bits_.data() + (size_t)my * rowBytes_ + 4 * (mx / 32), 4);
        return (word >> (31 - mx % 32)) & 1u;
    }
    void Randomise(std::mt19937 &random) {
        for (uint8_t &b : bits_) b = (uint8_t)random();
    }
    void AllowAll() { memset(bits_.data(), 0xFF, bits_.size()); }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }

private:
    TVgXDrawRegion region_;
    int32_t width_, height_;
    uint32_t rowBytes_;
    std::vector<uint8_t> bits_;
};

using Pixel = std::pair<int32_t, int32_t>;

/* The pixels a line from p0 to p1 covers, in walk order: the rounded start,
 * one pixel per step along the major axis, the minor axis stepping when a
 * fraction scaled by 2^24 - 1 carries at 2^24. */
inline void ReferenceLine(float x0, float y0, float x1, float y1, std::vector<Pixel> &pixels) {
    const float dx = x1 - x0, dy = y1 - y0; /* rounded to float */
    auto round = [](float v) { return (int32_t)trunc((double)v + 0.5); };
    const int32_t ix0 = round(x0), iy0 = round(y0), ix1 = round(x1), iy1 = round(y1);
    const bool alongY = std::abs(iy1 - iy0) > std::abs(ix1 - ix0);
    const int32_t n = (alongY ? std::abs(iy1 - iy0) : std::abs(ix1 - ix0)) + 1;
    const int32_t major = (alongY ? dy : dx) < 0 ? -1 : 1;
    const bool straight = alongY ? ix1 == ix0 : iy1 == iy0;
    pixels.clear();
    int32_t x = ix0, y = iy0;
    int64_t s = 0, f = 0;
    int32_t minor = 1;
    if (!straight) {
        s = (int64_t)trunc((double)(alongY ? dx : dy) * 16777215.0 / (double)(n - 1));
        const double p = alongY ? (double)x0 - ix0 + 0.5 : (double)y0 - iy0 + 0.5;
        f = (int64_t)trunc(p * 16777215.0);
        if (s < 0) {
            s = -s;
            f = 16777215 - f;
            minor = -1;
        }
    }
    for (int32_t k = 0; k < n; ++k) {
        pixels.push_back({x, y});
        (alongY ? y : x) += major;
        if (straight) continue;
        f += s;
        if (f >= 16777216) {
            f -= 16777216;
            (alongY ? x : y) += minor;
        }
    }
}
inline std::vector<Pixel> ReferenceLine(float x0, float y0, float x1, float y1) {
    std::vector<Pixel> pixels;
    ReferenceLine(x0, y0, x1, y1, pixels);
    return pixels;
}

inline TVgRationalPoint4D At(float x, float y) { return {x, y, 0.0f, 1.0f}; }

}  // namespace wftest

#endif
