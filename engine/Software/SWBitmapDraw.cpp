/*
 * Bitmaps drawn at a vertex (draw method 12): one depth for the whole
 * bitmap, cut to the rectangle, each source pixel turned into 8-bit
 * channels and packed by the layout's pixel stage; transparent pixels (a
 * clear bit, bit 15 clear in type 2, alpha below 0x80 in type 4) neither
 * draw nor store depth. The source decoder, layout and depth test are
 * chosen once per call.
 */
#include "engine/Software/SWDepth.h"
#include "engine/Software/SWPixelStage.h"

#include <string.h>

namespace {

/* 1 bit per pixel, most significant first: a set bit draws the colour. */
struct Bit1Source {
    uint32_t colour;
    template <typename Layout>
    bool Pixel(const uint8_t *row, int64_t x, const KySWPixelTarget &, uint32_t *value) const {
        if (!((row[x >> 3] >> (7 - (x & 7))) & 1)) return false;
        *value = colour;
        return true;
    }
};

/* 1-5-5-5, each channel widened as c << 3 | c >> 2. */
template <bool Transparent>
struct Source555 {
    template <typename Layout>
    bool Pixel(const uint8_t *row, int64_t x, const KySWPixelTarget &t, uint32_t *value) const {
        uint16_t v;
        memcpy(&v, row + 2 * x, 2);
        if (Transparent && !(v & 0x8000)) return false;
        const uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        *value = Layout::Pack(t, r << 3 | r >> 2, g << 3 | g >> 2, b << 3 | b >> 2);
        return true;
    }
};

/* 0xAARRGGBB. */
template <bool Transparent>
struct Source8888 {
    template <typename Layout>
    bool Pixel(const uint8_t *row, int64_t x, const KySWPixelTarget &t, uint32_t *value) const {
        uint32_t v;
        memcpy(&v, row + 4 * x, 4);
        if (Transparent && (v >> 24) < 0x80) return false;
        *value = Layout::Pack(t, (v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
        return true;
    }
};

/* The part of the bitmap inside the rectangle. */
struct BitmapCut {
    int64_t x, y; /* where its first drawn pixel goes */
    int64_t sourceX, sourceY; /* the first drawn source pixel */
    int64_t columns, rows;
};

bool iBitmap_Cut(const TKyDrawPrivate *p, int64_t x, int64_t y, const TKyImage &image, BitmapCut *cut) {
    if (image.width <= 0 || image.height <= 0) return false;
    const int64_t left = x > 0 ? x : 0, top = y > 0 ? y : 0;
    const int64_t right = x + image.width < p->width ? x + image.width : p->width;
    const int64_t bottom = y + image.height < p->height ? y + image.height : p->height;
    if (left >= right || top >= bottom) return false;
    *cut = BitmapCut{left, top, left - x, top - y, right - left, bottom - top};
    return true;
}

template <typename Layout, typename Depth, typename Source>
void iBitmap_Draw(const TKyDrawPrivate *p, const TKyImage &image, const BitmapCut &cut, uint32_t depth,
                  const Source &source) {
    const KySWPixelTarget target = KySWTarget(p);
    const uint8_t *rows = static_cast<const uint8_t *>(image.pixmap);
    for (int64_t j = 0; j < cut.rows; ++j) {
        const uint8_t *row = rows + (cut.sourceY + j) * image.rowBytes;
        const int64_t y = cut.y + j;
        uint8_t *pixel = p->baseAddr + y * p->rowBytes + cut.x * Layout::kBytes;
        uint8_t *z = Depth::kBytes ? KySWDepthAt(p, cut.x, y) : nullptr;
        for (int64_t i = 0; i < cut.columns; ++i, pixel += Layout::kBytes) {
            uint32_t value;
            if (source.template Pixel<Layout>(row, cut.sourceX + i, target, &value) && Depth::Pass(z, depth))
                Layout::Write(pixel, value);
            if constexpr (Depth::kBytes != 0) z += Depth::kBytes;
        }
    }
}

}  // namespace

void KySWDrawBitmap(TKyDrawContext *drawContext, const TKyVertexGouraud *vertex, const TKyBitmap *bitmap) {
    const TKyDrawPrivate *p = KySWPrivate(drawContext);
    if (!p->baseAddr || !vertex || !KySWBitmapIsLive(bitmap) || vertex->x != vertex->x || vertex->y != vertex->y)
        return;
    const TKyImage &image = bitmap->image;
    BitmapCut cut;
    if (!image.pixmap || !iBitmap_Cut(p, ZiMath_FloatToInt64(vertex->x), ZiMath_FloatToInt64(vertex->y), image, &cut))
        return;
    const KySWZTest test = KySWZTestOf(p, kKySWZLessRepeated);
    if (test != kKySWZNone && vertex->z != vertex->z) return;
    const uint32_t depth = KySWDepthValue(vertex->z, kKySWDepthBias);
    const TKyPixelType type = bitmap->pixelType;
    KySWWithLayout(p, [&](auto layout) {
        using Layout = decltype(layout);
        KySWWithDepth(p, test, [&](auto z) {
            using Depth = decltype(z);
            switch (type) {
                case kKyPixelBit1: {
                    const Bit1Source source{Layout::PackAlpha(KySWTarget(p), KySWChannel8(vertex->a),
                                                              KySWChannel8(vertex->r), KySWChannel8(vertex->g),
                                                              KySWChannel8(vertex->b))};
                    iBitmap_Draw<Layout, Depth>(p, image, cut, depth, source);
                    break;
                }
                case kKyPixelRGB16: iBitmap_Draw<Layout, Depth>(p, image, cut, depth, Source555<false>{}); break;
                case kKyPixelARGB16: iBitmap_Draw<Layout, Depth>(p, image, cut, depth, Source555<true>{}); break;
                case kKyPixelRGB32: iBitmap_Draw<Layout, Depth>(p, image, cut, depth, Source8888<false>{}); break;
                case kKyPixelARGB32: iBitmap_Draw<Layout, Depth>(p, image, cut, depth, Source8888<true>{}); break;
                default: break; /* indexed until a colour table is bound; 5-6-5 and 24-bit are not drawn */
            }
        });
    });
}
