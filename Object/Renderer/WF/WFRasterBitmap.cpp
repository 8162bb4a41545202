/*
 * The bitmap routines: a one-bit marker image, cut by its caller to the
 * region, painted in one colour wherever a bit is set, for every layout.
 */
#include "Object/Renderer/WF/WFRasterLayout.h"

namespace {

template <class Cursor, class Mask>
void iBitmap(const TVgWFRenderInfo *ri, const TVgRationalPoint4D *point, const TVgWFBitmapClip *clip,
             const TVgColorRGB *color) {
    wf::ClipMask clipMask;
    if (!wf::PrepareMask<Mask>(ri, &clipMask)) return;
    const uint32_t packed = ZiWFRaster_PackColor(color, ri->descriptor->pixelType);
    const TVgBitmap *bitmap = clip->bitmap;
    const int32_t x0 = (int32_t)wf::Truncate(point->x), y0 = (int32_t)wf::Truncate(point->y);
    const int64_t end = (int64_t)bitmap->width - clip->skipRight; /* one past the last column drawn */
    const int64_t rows = (int64_t)bitmap->height - clip->skipTop - clip->skipBottom;
    const uint8_t *source = bitmap->image + (ptrdiff_t)clip->skipTop * (ptrdiff_t)bitmap->rowBytes;
    for (int64_t j = 0; j < rows; ++j, source += bitmap->rowBytes) {
        wf::Pen<Cursor, Mask> pen(ri, clipMask, x0, y0 + (int32_t)j);
        uint8_t bits = 0;
        for (int64_t c = clip->skipLeft; c < end; ++c) {
            /* A byte is read when the walk reaches its first column. */
            if (c == clip->skipLeft || (c & 7) == 0) bits = source[c >> 3];
            if (bits & (0x80u >> (c & 7))) pen.Put(packed);
            if (c + 1 < end) pen.StepX(1);
        }
        pen.Finish();
    }
}

}  // namespace

#define ZmWFRaster_DefineBitmap(Layout)                                                                 \
    void ZiWFRaster_Bitmap##Layout(const TVgWFRenderInfo *ri, const TVgRationalPoint4D *point,          \
                                   const TVgWFBitmapClip *clip, const TVgColorRGB *color) {             \
        iBitmap<wf::Cursor##Layout, wf::NoMask>(ri, point, clip, color);                                \
    }                                                                                                   \
    void ZiWFRaster_Bitmap##Layout##Clipped(const TVgWFRenderInfo *ri, const TVgRationalPoint4D *point, \
                                            const TVgWFBitmapClip *clip, const TVgColorRGB *color) {    \
        iBitmap<wf::Cursor##Layout, wf::MaskCursor>(ri, point, clip, color);                            \
    }

extern "C" {

// clang-format off
ZmWFRaster_DefineBitmap(32)
ZmWFRaster_DefineBitmap(24)
ZmWFRaster_DefineBitmap(16)
ZmWFRaster_DefineBitmap(Gray8)
ZmWFRaster_DefineBitmap(Gray4)
ZmWFRaster_DefineBitmap(Gray2)
ZmWFRaster_DefineBitmap(Gray1)
// clang-format on

}  // extern "C"
