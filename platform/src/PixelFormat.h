/*
 * Pixel layouts of the in-memory devices, bitmaps and surfaces, and the one
 * set of routines that reads, writes, converts and fills pixels in any of
 * them. A layout is a bit count and a red, a green and a blue mask.
 */
#ifndef ZP_PIXEL_FORMAT_H
#define ZP_PIXEL_FORMAT_H

#include "Gdi.h"

#include <stddef.h>

struct ZpFormat {
    uint32_t bitCount; /* 1, 8, 16, 24 or 32 */
    uint32_t mask[3]; /* red, green, blue */
};

/* Pixels in memory: `top` is the first byte of the top row and `step` the
 * bytes from a row to the one below it (negative for bottom-up bitmaps). */
struct ZpPixelBuffer {
    uint8_t *top;
    int32_t width;
    int32_t height;
    ptrdiff_t step;
    ZpFormat format;
};

bool ZpiFormat_Same(const ZpFormat &a, const ZpFormat &b);
/* False unless the bit count is 8, 16, 24 or 32 and each mask is contiguous,
 * not zero, inside the bit count and apart from the others. */
bool ZpiFormat_FromMasks(uint32_t bitCount, uint32_t red, uint32_t green, uint32_t blue, ZpFormat *format);
bool ZpiFormat_FromDevice(TZpPixelFormat device, ZpFormat *format);
/* The monochrome layout of a memory DC's first bitmap. */
ZpFormat ZpiFormat_Mono(void);
/* Bytes in a row of `width` pixels padded to a multiple of `align` bytes;
 * -1 when a row of that size, or `height` of them, would not fit a LONG. */
int64_t ZpiFormat_RowBytes(int64_t width, int64_t height, uint32_t bitCount, uint32_t align);
/* A colour as the device stores it (top bits of each channel), and back
 * (channel bits repeated to fill 8). */
uint32_t ZpiFormat_Encode(const ZpFormat &format, COLORREF color);
COLORREF ZpiFormat_Decode(const ZpFormat &format, uint32_t pixel);

bool ZpiPixels_Contains(const ZpPixelBuffer &pixels, int64_t x, int64_t y);
uint32_t ZpiPixels_Read(const ZpPixelBuffer &pixels, int32_t x, int32_t y);
void ZpiPixels_Write(const ZpPixelBuffer &pixels, int32_t x, int32_t y, uint32_t value);
/* Copies a block that lies inside both buffers, converting between their
 * formats; the two may be the same buffer and overlap. */
void ZpiPixels_Copy(const ZpPixelBuffer &to, int32_t x, int32_t y, const ZpPixelBuffer &from, int32_t fromX,
                    int32_t fromY, int32_t width, int32_t height);
/* Fills a rectangle that lies inside the buffer with one pixel value. */
void ZpiPixels_Fill(const ZpPixelBuffer &pixels, const RECT &rect, uint32_t value);

#endif
