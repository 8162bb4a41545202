/*
 * Pixel access and conversion for every layout of the layer: pixels are
 * read and written byte by byte (little-endian, whatever the host), and a
 * conversion goes through 8-bit channels.
 */
#include "PixelFormat.h"

#include <bit>
#include <string.h>

namespace {

/* A channel of `width` bits widened to 8 by repeating its bits, so that the
 * largest value becomes 255. */
uint32_t iChannel_Widen(uint32_t value, int width) {
    if (width <= 0) return 0;
    // A wider channel keeps its top 8 bits: the 10-bit value 1023 becomes 255.
    if (width >= 8) return value >> (width - 8);
    uint32_t wide = 0;
    int bits = 0;
    // For the 5-bit value 16, two rounds give the ten bits 1000010000, which is 528; dropping the
    // 2 surplus bits leaves 132.
    while (bits < 8) {
        wide = (wide << width) | value;
        bits += width;
    }
    return wide >> (bits - 8);
}

/* An 8-bit channel narrowed to `width` bits (its top bits), or widened past
 * 8 bits by repeating them. */
uint32_t iChannel_Narrow(uint32_t value, int width) {
    if (width <= 0) return 0;
    if (width <= 8) return value >> (8 - width);
    uint64_t wide = 0;
    int bits = 0;
    // For a width of 10, the value 0x80 becomes 0x8080 after two rounds, and the shift by 6 leaves
    // 514.
    while (bits < width) {
        wide = (wide << 8) | value;
        bits += 8;
    }
    return (uint32_t)(wide >> (bits - width));
}

bool iMask_Contiguous(uint32_t mask) {
    if (mask == 0) return false;
    // Zero has to be ruled out first, because its 32 trailing zeros would make an invalid shift.
    uint32_t low = mask >> std::countr_zero(mask);
    // A solid run of ones plus one shares no bit with the run: 0x07E0 shifts down to 0x3F, and
    // 0x3F & 0x40 is 0. The mask 0x0A shifts down to 5, and 5 & 6 is 4, so it is refused. A full
    // 32-bit mask wraps to 0 and passes.
    return (low & (low + 1)) == 0;
}

// A negative step works unchanged, because the row offset is computed in signed ptrdiff_t.
uint8_t *iPixels_Row(const ZpPixelBuffer &pixels, int32_t y) { return pixels.top + (ptrdiff_t)y * pixels.step; }

}  // namespace

bool ZpiFormat_Same(const ZpFormat &a, const ZpFormat &b) {
    return a.bitCount == b.bitCount && a.mask[0] == b.mask[0] && a.mask[1] == b.mask[1] && a.mask[2] == b.mask[2];
}

bool ZpiFormat_FromMasks(uint32_t bitCount, uint32_t red, uint32_t green, uint32_t blue, ZpFormat *format) {
    if (bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32) return false;
    // Shifting a 32-bit one by 32 is undefined, so the full mask is written out.
    uint32_t inside = bitCount == 32 ? 0xFFFFFFFFu : (1u << bitCount) - 1;
    const uint32_t masks[3] = {red, green, blue};
    for (uint32_t mask : masks)
        if (!iMask_Contiguous(mask) || (mask & ~inside)) return false;
    if ((red & green) || (red & blue) || (green & blue)) return false;
    *format = ZpFormat{bitCount, {red, green, blue}};
    return true;
}

bool ZpiFormat_FromDevice(TZpPixelFormat device, ZpFormat *format) {
    switch (device) {
        case ZpPixelFormat_RGB32: return ZpiFormat_FromMasks(32, 0xFF0000, 0xFF00, 0xFF, format);
        case ZpPixelFormat_RGB24: return ZpiFormat_FromMasks(24, 0xFF0000, 0xFF00, 0xFF, format);
        case ZpPixelFormat_RGB16_555: return ZpiFormat_FromMasks(16, 0x7C00, 0x03E0, 0x001F, format);
        case ZpPixelFormat_RGB16_565: return ZpiFormat_FromMasks(16, 0xF800, 0x07E0, 0x001F, format);
        // Three bits of red, three of green and two of blue: the byte holds the colour itself and
        // is decoded without a palette lookup.
        case ZpPixelFormat_Palette8: return ZpiFormat_FromMasks(8, 0xE0, 0x1C, 0x03, format);
        case ZpPixelFormat_RGB16_444: return ZpiFormat_FromMasks(16, 0x0F00, 0x00F0, 0x000F, format);
        default: return false;
    }
}

/* One bit serves all three channels: black or white. */
ZpFormat ZpiFormat_Mono(void) { return ZpFormat{1, {1, 1, 1}}; }

int64_t ZpiFormat_RowBytes(int64_t width, int64_t height, uint32_t bitCount, uint32_t align) {
    if (width < 0 || height < 0 || width > INT32_MAX || height > INT32_MAX) return -1;
    int64_t bits = width * bitCount;
    int64_t alignBits = (int64_t)align * 8;
    // Rounds up to whole units of align bytes, which must not be 0. Three 24-bit pixels are 72
    // bits; with align 4, (72 + 31) / 32 is 3 units, so 12 bytes.
    int64_t bytes = (bits + alignBits - 1) / alignBits * align;
    // Dividing the limit by the height checks the total size, and the test for height > 0 keeps an
    // empty bitmap from dividing by zero.
    if (bytes > INT32_MAX || (height > 0 && bytes > INT32_MAX / height)) return -1;
    return bytes;
}

uint32_t ZpiFormat_Encode(const ZpFormat &format, COLORREF color) {
    // A COLORREF has red in its low byte, so index i picks the same channel here and in
    // format.mask.
    const uint32_t channels[3] = {color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF};
    uint32_t pixel = 0;
    for (int i = 0; i < 3; ++i) {
        uint32_t mask = format.mask[i];
        if (!mask) continue;
        int shift = std::countr_zero(mask);
        // Red 200 in a 5-6-5 layout becomes 25, shifted by 11 to 0xC800. In the monochrome layout
        // the channels share one bit and are ORed, so a single channel of 128 or more makes the
        // pixel white.
        pixel |= (iChannel_Narrow(channels[i], std::popcount(mask)) << shift) & mask;
    }
    return pixel;
}

COLORREF ZpiFormat_Decode(const ZpFormat &format, uint32_t pixel) {
    COLORREF color = 0;
    for (int i = 0; i < 3; ++i) {
        uint32_t mask = format.mask[i];
        if (!mask) continue;
        // Bits outside the masks are dropped. A set monochrome pixel gives 1 for each channel,
        // which widens to 255, so it decodes to white.
        uint32_t value = (pixel & mask) >> std::countr_zero(mask);
        color |= iChannel_Widen(value, std::popcount(mask)) << (8 * i);
    }
    return color;
}

bool ZpiPixels_Contains(const ZpPixelBuffer &pixels, int64_t x, int64_t y) {
    return x >= 0 && y >= 0 && x < pixels.width && y < pixels.height;
}

// Does no bounds check; the caller must keep x and y inside the buffer.
uint32_t ZpiPixels_Read(const ZpPixelBuffer &pixels, int32_t x, int32_t y) {
    const uint8_t *row = iPixels_Row(pixels, y);
    switch (pixels.format.bitCount) {
        // The leftmost pixel is the top bit of its byte: x = 10 reads byte 1, shifted down by 5.
        case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1u;
        case 8: return row[x];
        case 16: return row[2 * x] | (uint32_t)row[2 * x + 1] << 8;
        case 24: return row[3 * x] | (uint32_t)row[3 * x + 1] << 8 | (uint32_t)row[3 * x + 2] << 16;
        default:
            return row[4 * x] | (uint32_t)row[4 * x + 1] << 8 | (uint32_t)row[4 * x + 2] << 16 |
                   (uint32_t)row[4 * x + 3] << 24;
    }
}

void ZpiPixels_Write(const ZpPixelBuffer &pixels, int32_t x, int32_t y, uint32_t value) {
    uint8_t *row = iPixels_Row(pixels, y);
    uint32_t bytes = pixels.format.bitCount / 8;
    // Only the 1-bit layout divides to 0 bytes. Its byte is read, changed in one bit and written
    // back, so the seven neighbouring pixels survive.
    if (bytes == 0) {
        uint8_t bit = (uint8_t)(0x80u >> (x & 7));
        row[x >> 3] = (uint8_t)((row[x >> 3] & ~bit) | ((value & 1u) ? bit : 0));
        return;
    }
    uint8_t *pixel = row + (size_t)x * bytes;
    for (uint32_t i = 0; i < bytes; ++i) pixel[i] = (uint8_t)(value >> (8 * i));
}

void ZpiPixels_Copy(const ZpPixelBuffer &to, int32_t x, int32_t y, const ZpPixelBuffer &from, int32_t fromX,
                    int32_t fromY, int32_t width, int32_t height) {
    bool same = ZpiFormat_Same(to.format, from.format);
    bool sameBuffer = to.top == from.top;
    /* Within one buffer, walk away from the destination so that every source
     * pixel is read before it is overwritten. */
    bool bottomUp = sameBuffer && y > fromY;
    // Column order matters only within one row. Moving columns 0 to 3 one to the right from the
    // left end would spread column 0 over all the others.
    bool rightToLeft = sameBuffer && y == fromY && x > fromX;
    size_t pixelBytes = to.format.bitCount / 8;
    for (int32_t i = 0; i < height; ++i) {
        // Moving three rows down by one copies row 2 first, then 1, then 0.
        int32_t row = bottomUp ? height - 1 - i : i;
        // Whole rows can be moved only when pixels start on byte boundaries, so monochrome goes
        // pixel by pixel even between equal formats. memmove copes with overlap inside a row.
        if (same && pixelBytes) {
            memmove(iPixels_Row(to, y + row) + x * pixelBytes, iPixels_Row(from, fromY + row) + fromX * pixelBytes,
                    width * pixelBytes);
            continue;
        }
        for (int32_t j = 0; j < width; ++j) {
            int32_t column = rightToLeft ? width - 1 - j : j;
            uint32_t pixel = ZpiPixels_Read(from, fromX + column, fromY + row);
            if (!same) pixel = ZpiFormat_Encode(to.format, ZpiFormat_Decode(from.format, pixel));
            ZpiPixels_Write(to, x + column, y + row, pixel);
        }
    }
}

void ZpiPixels_Fill(const ZpPixelBuffer &pixels, const RECT &rect, uint32_t value) {
    // The right and bottom edges are excluded, so an empty or inverted rectangle writes nothing.
    // The value must already be encoded for the buffer's format.
    for (LONG y = rect.top; y < rect.bottom; ++y)
        for (LONG x = rect.left; x < rect.right; ++x) ZpiPixels_Write(pixels, x, y, value);
}
