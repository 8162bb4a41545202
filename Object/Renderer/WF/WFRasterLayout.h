/*
 * What the raster routines of the seven destination layouts share: the
 * cursors that walk the pixels of a byte layout (32, 24, 16 and 8 bits) or
 * the fields of a packed grey word (4, 2 and 1 bits), the cursor that walks
 * the region's clip mask beside them, and the pen that joins the two. Each
 * routine family is written once over these and instantiated per layout.
 */
#ifndef ZI_WF_RASTER_LAYOUT_H
#define ZI_WF_RASTER_LAYOUT_H

#include "Object/Renderer/WF/WFRaster.h"

#include <stddef.h>
#include <string.h>

#include <type_traits>

namespace wf {

/* Words of the image and the mask are loaded and stored bytewise: a row
 * need not start on a word boundary. */
inline uint32_t Load32(const uint8_t *p) {
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}
inline void Store32(uint8_t *p, uint32_t v) { memcpy(p, &v, 4); }

inline uint8_t *PixelRow(const TVgWFRenderInfo *ri, int32_t y) {
    return (uint8_t *)ri->image + (ptrdiff_t)y * (ptrdiff_t)ri->descriptor->rowBytes;
}

/* The stores of the byte layouts: only the pixel's width of the packed
 * value is written, in the layout's byte order. */
struct Bytes32 {
    static constexpr int kSize = 4;
    static void Put(uint8_t *p, uint32_t v) { Store32(p, v); }
};
struct Bytes24 {
    static constexpr int kSize = 3;
    static void Put(uint8_t *p, uint32_t v) {
        p[0] = (uint8_t)(v >> 16);
        p[1] = (uint8_t)(v >> 8);
        p[2] = (uint8_t)v;
    }
};
struct Bytes16 {
    static constexpr int kSize = 2;
    static void Put(uint8_t *p, uint32_t v) {
        const uint16_t h = (uint16_t)v;
        memcpy(p, &h, 2);
    }
};
struct Bytes8 {
    static constexpr int kSize = 1;
    static void Put(uint8_t *p, uint32_t v) { p[0] = (uint8_t)v; }
};

/* One pixel of a byte layout at a time. */
template <class Bytes>
class ByteCursor {
public:
    ByteCursor(const TVgWFRenderInfo *ri, int32_t x, int32_t y)
        : pixel_(PixelRow(ri, y) + (ptrdiff_t)x * Bytes::kSize), rowBytes_((ptrdiff_t)ri->descriptor->rowBytes) {}
    void Set(uint32_t value) { Bytes::Put(pixel_, value); }
    void StepX(int32_t step) { pixel_ += step * Bytes::kSize; }
    void StepY(int32_t step) { pixel_ += step * rowBytes_; }
    void Finish() {}

private:
    uint8_t *pixel_;
    ptrdiff_t rowBytes_;
};

/* The fields of a packed grey word, leftmost pixel in the most significant
 * bits. A word is read when the first of its pixels is set and written back
 * when the walk leaves it (another word, another row) or finishes, so a run
 * along a row reads and writes each word once, and no word without a drawn
 * pixel is touched. */
template <int Bits>
class WordCursor {
public:
    static constexpr int32_t kPerWord = 32 / Bits;
    static constexpr uint32_t kFieldMask = (1u << Bits) - 1u;

    WordCursor(const TVgWFRenderInfo *ri, int32_t x, int32_t y)
        : word_(PixelRow(ri, y) + (ptrdiff_t)(x / kPerWord) * 4),
          rowBytes_((ptrdiff_t)ri->descriptor->rowBytes),
          index_(x % kPerWord) {}
    void Set(uint32_t value) {
        if (!loaded_) {
            word_value_ = Load32(word_);
            loaded_ = true;
        }
        const int shift = Bits * (kPerWord - 1 - index_);
        word_value_ = (word_value_ & ~(kFieldMask << shift)) | ((value & kFieldMask) << shift);
    }
    void StepX(int32_t step) {
        index_ += step;
        if (index_ >= kPerWord) {
            Leave();
            word_ += 4;
            index_ = 0;
        } else if (index_ < 0) {
            Leave();
            word_ -= 4;
            index_ = kPerWord - 1;
        }
    }
    void StepY(int32_t step) {
        Leave();
        word_ += step * rowBytes_;
    }
    void Finish() { Leave(); }

private:
    void Leave() {
        if (!loaded_) return;
        Store32(word_, word_value_);
        loaded_ = false;
    }
    uint8_t *word_;
    ptrdiff_t rowBytes_;
    int32_t index_;
    uint32_t word_value_ = 0;
    bool loaded_ = false;
};

/* Truncation toward zero of a double that is defined for every input. */
int64_t Truncate(double value);

/* The clip mask of the region: one bit per region pixel, 32 to a word in
 * the machine's byte order, leftmost in bit 31, set where drawing may go.
 * Mask pixel (0, 0) is image pixel (offsetX, offsetY). */
struct ClipMask {
    const TVgBitmap *mask = nullptr;
    float offsetX = 0.0f, offsetY = 0.0f;
    int32_t ColumnOf(int32_t x) const { return (int32_t)Truncate((double)x - offsetX); }
    int32_t RowOf(int32_t y) const { return (int32_t)Truncate((double)y - offsetY); }
};

/* False when the region has no clip mask, which a clipped routine then
 * draws nothing through. */
bool FindClipMask(const TVgWFRenderInfo *ri, ClipMask *clipMask);

class MaskCursor {
public:
    MaskCursor(const ClipMask &m, int32_t x, int32_t y)
        : word_(m.mask->image + (ptrdiff_t)m.RowOf(y) * (ptrdiff_t)m.mask->rowBytes +
                (ptrdiff_t)(m.ColumnOf(x) >> 5) * 4),
          rowBytes_((ptrdiff_t)m.mask->rowBytes),
          bit_(31 - (m.ColumnOf(x) & 31)) {}
    bool Test() {
        if (!loaded_) {
            value_ = Load32(word_);
            loaded_ = true;
        }
        return ((value_ >> bit_) & 1u) != 0;
    }
    void StepX(int32_t step) {
        bit_ -= step;
        if (bit_ < 0) {
            word_ += 4;
            bit_ = 31;
            loaded_ = false;
        } else if (bit_ > 31) {
            word_ -= 4;
            bit_ = 0;
            loaded_ = false;
        }
    }
    void StepY(int32_t step) {
        word_ += step * rowBytes_;
        loaded_ = false;
    }

private:
    const uint8_t *word_;
    ptrdiff_t rowBytes_;
    int32_t bit_;
    uint32_t value_ = 0;
    bool loaded_ = false;
};

struct NoMask {
    NoMask(const ClipMask &, int32_t, int32_t) {}
    bool Test() { return true; }
    void StepX(int32_t) {}
    void StepY(int32_t) {}
};

/* A destination cursor with the mask cursor that moves beside it: a pixel
 * is written only where the mask allows, and every step moves both. */
template <class Cursor, class Mask>
class Pen {
public:
    Pen(const TVgWFRenderInfo *ri, const ClipMask &m, int32_t x, int32_t y) : cursor_(ri, x, y), mask_(m, x, y) {}
    void Put(uint32_t value) {
        if (mask_.Test()) cursor_.Set(value);
    }
    void StepX(int32_t step) {
        cursor_.StepX(step);
        mask_.StepX(step);
    }
    void StepY(int32_t step) {
        cursor_.StepY(step);
        mask_.StepY(step);
    }
    void Finish() { cursor_.Finish(); }

private:
    Cursor cursor_;
    Mask mask_;
};

/* The clip mask a routine of the variant walks with; false when a clipped
 * routine must draw nothing. */
template <class Mask>
bool PrepareMask(const TVgWFRenderInfo *ri, ClipMask *clipMask) {
    if constexpr (std::is_same_v<Mask, NoMask>) {
        (void)ri;
        (void)clipMask;
        return true;
    } else {
        return FindClipMask(ri, clipMask);
    }
}

/* The seven destination layouts. */
using Cursor32 = ByteCursor<Bytes32>;
using Cursor24 = ByteCursor<Bytes24>;
using Cursor16 = ByteCursor<Bytes16>;
using CursorGray8 = ByteCursor<Bytes8>;
using CursorGray4 = WordCursor<4>;
using CursorGray2 = WordCursor<2>;
using CursorGray1 = WordCursor<1>;

}  // namespace wf

#endif
