/*
 * What the rasterizer's tests share: a canvas (a software-engine context
 * on a caller's buffer with a border of canary bytes on every side, or on
 * an 8-bit DirectDraw surface), calls of its drawing slots, readers of its
 * pixels and depths, and the channel values the engine's scaling gives.
 */
#ifndef VG_TEST_RASTER_SUPPORT_H
#define VG_TEST_RASTER_SUPPORT_H

#include "EngineTestSupport.h"

#include <memory>
#include <string.h>
#include <vector>

inline TKyVertexGouraud V(float x, float y, float z = 0.5f, float r = 1.0f, float g = 1.0f, float b = 1.0f) {
    return TKyVertexGouraud{x, y, z, 1.0f, r, g, b, 1.0f};
}

/* The 8-bit channel of a triangle's flat colour: c x 255.8 + 0.1 in 16.16,
 * scaled in single precision. */
inline uint32_t FlatChannel(float c) { return (uint32_t)(c * 16764109.0f + 6553.6f) >> 16; }

/* A component whose flat channel is `channel`. */
inline float ComponentFor(uint32_t channel) { return ((float)channel + 0.4f) / 255.8f; }

inline uint32_t LittleEndian(const uint8_t *at, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= (uint32_t)at[i] << (8 * i);
    return value;
}

inline int BytesOf(TKyPixelType type) {
    switch (type) {
        case kKyPixelRGB32:
        case kKyPixelARGB32: return 4;
        case kKyPixelRGB24: return 3;
        case kKyPixelIndexed8: return 1;
        default: return 2;
    }
}

class Canvas {
public:
    static constexpr int kMargin = 4; /* canary pixels on every side */
    static constexpr uint8_t kCanary = 0xA5;

    /* A context of width x height pixels; pixel type 6 lies on an 8-bit
     * surface, every other on a caller's buffer whose rows end in 3 spare
     * bytes. */
    Canvas(TKyEngine *engine, TKyPixelType type, int width, int height, uint32_t flags = 0)
        : type_(type), bytes_(BytesOf(type)), width_(width), height_(height) {
        const TKyRect rect{kMargin, kMargin + width, kMargin, kMargin + height};
        TKyDevice device;
        if (type == kKyPixelIndexed8) {
            surface_ = std::make_unique<Surface>(width + 2 * kMargin, height + 2 * kMargin,
                                                 MakeFormat(DDPF_RGB | DDPF_PALETTEINDEXED8, 8));
            device = SurfaceDevice(surface_->Get());
            const TZpPixels pixels = surface_->Pixels();
            base_ = static_cast<uint8_t *>(pixels.bits);
            rowBytes_ = pixels.pitch;
            colors_ = PaletteColors(surface_->Get());
        } else {
            rowBytes_ = (width + 2 * kMargin) * bytes_ + 3;
            buffer_.assign((size_t)rowBytes_ * (height + 2 * kMargin), kCanary);
            base_ = buffer_.data();
            device = MemoryDevice(base_, rowBytes_, type);
        }
        memset(base_, kCanary, (size_t)rowBytes_ * (height + 2 * kMargin));
        status_ = KyDrawContextNew(&device, &rect, nullptr, engine, flags, &context_);
    }
    ~Canvas() {
        if (context_) KyDrawContextDelete(context_);
    }
    Canvas(const Canvas &) = delete;
    Canvas &operator=(const Canvas &) = delete;

    TKyStatus Status() const { return status_; }
    TKyDrawContext *Context() const { return context_; }
    TKyDrawPrivate *Private() const { return context_->drawPrivate; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int Bytes() const { return bytes_; }
    /* 0x00RRGGBB palette colours of an 8-bit canvas. */
    const std::vector<uint32_t> &Colors() const { return colors_; }

    /* A frame cleared to black with alpha 0, depths to the farthest. */
    void Start() {
        for (uint32_t tag = kKyTagBackgroundAlpha; tag <= kKyTagBackgroundBlue; ++tag) SetFloat(context_, tag, 0);
        RenderStart(context_);
    }
    void End() { RenderEnd(context_); }

    void Triangle(const TKyVertexGouraud &a, const TKyVertexGouraud &b, const TKyVertexGouraud &c, uint32_t flags = 0) {
        CallSlot<TKyDrawTriGouraudMethod>(context_, kKyDrawMethodDrawTriGouraud, &a, &b, &c, flags);
    }
    void Textured(const TKyVertexTexture &a, const TKyVertexTexture &b, const TKyVertexTexture &c, uint32_t flags = 0) {
        CallSlot<TKyDrawTriTextureMethod>(context_, kKyDrawMethodDrawTriTexture, &a, &b, &c, flags);
    }
    void Point(const TKyVertexGouraud &v) { CallSlot<TKyDrawPointMethod>(context_, kKyDrawMethodDrawPoint, &v); }
    void Line(const TKyVertexGouraud &a, const TKyVertexGouraud &b) {
        CallSlot<TKyDrawLineMethod>(context_, kKyDrawMethodDrawLine, &a, &b);
    }
    void Bitmap(const TKyVertexGouraud &v, const TKyBitmap *bitmap) {
        CallSlot<TKyDrawBitmapMethod>(context_, kKyDrawMethodDrawBitmap, &v, bitmap);
    }

    uint32_t Pixel(int x, int y) const { return LittleEndian(At(x, y), bytes_); }
    void SetPixel(int x, int y, uint32_t value) {
        for (int i = 0; i < bytes_; ++i) At(x, y)[i] = (uint8_t)(value >> (8 * i));
    }
    uint32_t Depth(int x, int y) const {
        const TKyDrawPrivate *p = Private();
        return LittleEndian(p->zBuffer + ((size_t)y * p->width + x) * p->zElementSize, p->zElementSize);
    }
    /* Bytes outside the rectangle that are no longer canaries, and spare
     * bytes at the z buffer's ends that are no longer 0. */
    int CanariesLost() const {
        int lost = 0;
        if (const TKyDrawPrivate *p = Private(); p->zBlock) {
            const uint8_t *end = p->zBuffer + (size_t)p->width * p->height * p->zElementSize;
            for (int i = 0; i < 4; ++i) lost += (p->zBlock[i] != 0) + (end[i] != 0);
        }
        const int rows = height_ + 2 * kMargin;
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < rowBytes_; ++column) {
                const bool inside = row >= kMargin && row < kMargin + height_ && column >= kMargin * bytes_ &&
                                    column < (kMargin + width_) * bytes_;
                lost += !inside && base_[(size_t)row * rowBytes_ + column] != kCanary;
            }
        }
        return lost;
    }
    /* Whether pixel (x, y) differs from the black of Start. */
    bool Drawn(int x, int y) const { return Pixel(x, y) != Pixel0(); }
    uint32_t Pixel0() const { return type_ == kKyPixelIndexed8 ? Nearest(colors_.data(), 0, 0, 0) : 0; }

private:
    uint8_t *At(int x, int y) const {
        return base_ + (size_t)(kMargin + y) * rowBytes_ + (size_t)(kMargin + x) * bytes_;
    }

    TKyPixelType type_;
    int bytes_, width_, height_;
    int rowBytes_ = 0;
    std::vector<uint8_t> buffer_;
    std::unique_ptr<Surface> surface_;
    uint8_t *base_ = nullptr;
    std::vector<uint32_t> colors_;
    TKyDrawContext *context_ = nullptr;
    TKyStatus status_ = kKyStatusOK;
};

/* The pixels and depths that differ between two canvases of one size, and
 * the canaries either lost. */
inline int Differences(const Canvas &a, const Canvas &b) {
    int differences = a.CanariesLost() + b.CanariesLost();
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            differences += a.Pixel(x, y) != b.Pixel(x, y);
            if (a.Private()->zBuffer) differences += a.Depth(x, y) != b.Depth(x, y);
        }
    return differences;
}

#endif
