/*
 * What the draw context tests share: the library brought up around each
 * test with a post log (LibraryTest), pixmaps framed by canary bytes and
 * pixman's packing of a pixel.
 */
#ifndef VG_TEST_DRAW_CONTEXT_FIXTURE_H
#define VG_TEST_DRAW_CONTEXT_FIXTURE_H

#include "Object/DrawContext/DrawContext.h"
#include "Object/DrawContext/DrawRegion.h"
#include "Object/Storage/Bitmap.h"
#include "VgErrors.h"

#include "LibraryTest.h"
#include "PixmanPack.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

class DrawContextTest : public LibraryTest {
protected:
    static TVgDrawContextData NoPaneData() {
        TVgDrawContextData data;
        memset(&data, 0, sizeof data);
        return data;
    }
    static TVgDrawContextData ClearData(float a, float r, float g, float b) {
        TVgDrawContextData data = NoPaneData();
        data.clearImageMethod = kVgClearImageMethodColor;
        data.clearImageColor = TVgColorARGB{a, r, g, b};
        return data;
    }
    TVgDrawContextPrivate *Private(TVgObject drawContext) { return ZiDrawContext_GetPrivate(drawContext); }
};

/* A pixmap inside a larger block: `border` canary bytes before and after
 * the pixels, and rows padded with canary bytes up to rowBytes. */
class CanaryPixmap {
public:
    static constexpr uint8_t kCanary = 0xA5;
    CanaryPixmap(uint32_t width, uint32_t height, uint32_t pixelSize, TVgPixelType type, uint32_t padding,
                 uint32_t misalign = 0)
        : rowBytes_(width * pixelSize / 8 + padding), block_(kBorder * 2 + misalign + rowBytes_ * height, kCanary) {
        pixmap_ = TVgPixmap{block_.data() + kBorder + misalign,
                            width,
                            height,
                            rowBytes_,
                            pixelSize,
                            type,
                            kVgEndianBig,
                            kVgEndianLittle};
        misalign_ = misalign;
    }
    const TVgPixmap &Pixmap() const { return pixmap_; }
    uint8_t *Pixel(uint32_t x, uint32_t y) {
        return static_cast<uint8_t *>(pixmap_.image) + (size_t)y * rowBytes_ + (size_t)x * (pixmap_.pixelSize / 8);
    }
    /* Every byte of the block that is not a pixel of the rectangle is still
     * a canary; every pixel of it holds `value` (pixelSize / 8 bytes,
     * little-endian). */
    ::testing::AssertionResult Check(uint32_t x0, uint32_t y0, uint32_t w, uint32_t h, uint32_t value,
                                     const std::vector<bool> *pass = nullptr) {
        const uint32_t bytes = pixmap_.pixelSize / 8;
        std::vector<int> inside(block_.size(), 0);
        for (uint32_t y = y0; y < y0 + h; ++y)
            for (uint32_t x = x0; x < x0 + w; ++x) {
                if (pass && !(*pass)[(y - y0) * w + (x - x0)]) continue;
                size_t at = (size_t)(Pixel(x, y) - block_.data());
                for (uint32_t i = 0; i < bytes; ++i) inside[at + i] = 1 + (int)i;
            }
        for (size_t i = 0; i < block_.size(); ++i) {
            uint8_t want = inside[i] ? (uint8_t)(value >> (8 * (inside[i] - 1))) : kCanary;
            if (block_[i] != want)
                return ::testing::AssertionFailure()
                       << "byte " << i << " (pixel area starts at " << kBorder + misalign_ << ", rowBytes " << rowBytes_
                       << ") is 0x" << std::hex << (int)block_[i] << ", expected 0x" << (int)want
                       << (inside[i] ? " (cleared pixel)" : " (canary)");
        }
        return ::testing::AssertionSuccess();
    }

private:
    static constexpr uint32_t kBorder = 16;
    uint32_t rowBytes_;
    std::vector<uint8_t> block_;
    TVgPixmap pixmap_;
    uint32_t misalign_ = 0;
};

#endif
