/*
 * What the textured triangle tests share: textures made through the
 * manager's exports from levels the test holds (each level exactly its
 * packed size, so a read past it fails under AddressSanitizer), textured
 * vertices, and a scene: a canvas with its state set and a frame started,
 * beside the reference's model of the same frame, drawn alike and compared
 * pixel by pixel and depth by depth.
 */
#ifndef VG_TEST_TEXTURED_SCENE_H
#define VG_TEST_TEXTURED_SCENE_H

#include "TexturedReference.h"

#include <functional>
#include <sstream>
#include <string>

/* A vertex at (x, y) with depth z, 1/w and texture coordinates u, v (given
 * before the division by w). */
inline TKyVertexTexture TV(float x, float y, float z = 0.5f, float invW = 1.0f, float u = 0.0f, float v = 0.0f) {
    TKyVertexTexture t{};
    t.x = x, t.y = y, t.z = z, t.invW = invW;
    t.r = t.g = t.b = t.a = 1.0f;
    t.uOverW = u * invW, t.vOverW = v * invW;
    t.kdR = t.kdG = t.kdB = 1.0f;
    return t;
}

inline bool WideTexels(TKyPixelType type) { return type == kKyPixelRGB32 || type == kKyPixelARGB32; }

/* A texture of 2^log2Width x 2^log2Height texels (and its mipmaps, each
 * half the last, at least 1), texel words from `texel(level, x, y)`. */
class TestTexture {
public:
    using Texels = std::function<uint32_t(int level, int x, int y)>;
    TestTexture(TKyEngine *engine, TKyPixelType type, int log2Width, int log2Height, bool mipmap, const Texels &texel)
        : engine_(engine) {
        ref_.type = type;
        ref_.log2Width = log2Width, ref_.log2Height = log2Height;
        ref_.mipmap = mipmap;
        const int levels = mipmap ? std::max(log2Width, log2Height) + 1 : 1;
        const int bytes = WideTexels(type) ? 4 : 2;
        for (int k = 0; k < levels; ++k) {
            const int w = std::max(1, (1 << log2Width) >> k), h = std::max(1, (1 << log2Height) >> k);
            std::vector<uint32_t> words((size_t)w * h);
            std::vector<uint8_t> image((size_t)w * h * bytes);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    uint32_t t = texel(k, x, y);
                    if (bytes == 2) t &= 0xFFFF;
                    words[(size_t)y * w + x] = t;
                    memcpy(&image[((size_t)y * w + x) * bytes], &t, bytes);
                }
            ref_.levels.push_back(std::move(words));
            pixels_.push_back(std::move(image));
        }
        for (int k = 0; k < levels; ++k) {
            const int w = std::max(1, (1 << log2Width) >> k), h = std::max(1, (1 << log2Height) >> k);
            images_.push_back(TKyImage{w, h, w * bytes, pixels_[k].data()});
        }
        status_ = KyTextureNew(engine_, mipmap ? kKyTextureMipmap : 0, type, images_.data(), &texture_);
    }
    ~TestTexture() {
        if (texture_) KyTextureDelete(engine_, texture_);
    }
    TestTexture(const TestTexture &) = delete;
    TestTexture &operator=(const TestTexture &) = delete;

    TKyStatus Status() const { return status_; }
    TKyTexture *Get() const { return texture_; }
    const textured_reference::Texture &Ref() const { return ref_; }

private:
    TKyEngine *engine_;
    textured_reference::Texture ref_;
    std::vector<std::vector<uint8_t>> pixels_;
    std::vector<TKyImage> images_;
    TKyTexture *texture_ = nullptr;
    TKyStatus status_ = kKyStatusOK;
};

/* A uniform texture of one texel. */
inline uint32_t Uniform(uint32_t word, int, int, int) { return word; }

/* A canvas drawing textured triangles and the reference's frame beside it. */
class Scene {
public:
    Scene(TKyEngine *engine, TKyPixelType type, int width, int height, uint32_t contextFlags, uint32_t zFunction,
          uint32_t textureOp, const TestTexture &texture)
        : canvas_(engine, type, width, height, contextFlags), texture_(texture) {
        if (canvas_.Status() != kKyStatusOK) return;
        TKyDrawContext *c = canvas_.Context();
        SetInt(c, kKyTagZFunction, zFunction);
        SetInt(c, kKyTagTextureOp, textureOp);
        SetPtr(c, kKyTagTexture, texture.Get());
        canvas_.Start();
        frame_.pixelType = type;
        frame_.noDither = (contextFlags & kKyContextNoDither) != 0;
        frame_.eightBitDevice = canvas_.Private()->eightBitDevice != 0;
        frame_.width = width, frame_.height = height;
        frame_.zBytes = canvas_.Private()->zElementSize;
        frame_.zFunction = zFunction, frame_.textureOp = textureOp;
        frame_.palette = canvas_.Colors().empty() ? nullptr : canvas_.Colors().data();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                frame_.colour.push_back(canvas_.Pixel(x, y));
                frame_.depth.push_back(frame_.zBytes ? canvas_.Depth(x, y) : 0);
            }
    }

    Canvas &GetCanvas() { return canvas_; }
    textured_reference::Frame &Frame() { return frame_; }

    void Draw(const TKyVertexTexture &a, const TKyVertexTexture &b, const TKyVertexTexture &c, uint32_t flags = 0) {
        canvas_.Textured(a, b, c, flags);
        textured_reference::Draw(frame_, texture_.Ref(), &a, &b, &c, flags);
    }

    /* Pixels and depths that differ from the reference, the first few named. */
    int Mismatches(std::string *where = nullptr) const {
        int wrong = 0;
        std::ostringstream text;
        for (int y = 0; y < frame_.height; ++y)
            for (int x = 0; x < frame_.width; ++x) {
                const size_t at = (size_t)y * frame_.width + x;
                const uint32_t pixel = canvas_.Pixel(x, y), depth = frame_.zBytes ? canvas_.Depth(x, y) : 0;
                if (pixel == frame_.colour[at] && depth == frame_.depth[at]) continue;
                if (++wrong <= 4)
                    text << " (" << x << ", " << y << "): pixel 0x" << std::hex << pixel << " expected 0x"
                         << frame_.colour[at] << ", depth 0x" << depth << " expected 0x" << frame_.depth[at] << std::dec
                         << ";";
            }
        if (where) *where = text.str();
        return wrong;
    }

private:
    Canvas canvas_;
    const TestTexture &texture_;
    textured_reference::Frame frame_;
};

#endif
