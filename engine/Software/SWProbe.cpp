/*
 * The probe that tells the layout of a 16-bit window device: a 24-bit
 * picture of colour ramps is made into a device bitmap and read back, and
 * the packing of the pixels read says 1-5-5-5, 5-6-5 or neither.
 */
#include "engine/Software/SoftwareEngine.h"

#include <initializer_list>
#include <string.h>

namespace {

/* Rows as read back, top row first: the bitmap is bottom-up. */
enum { kRowRed = 0, kRowGreen = 1, kRowBlue = 2, kRowGrey = 3, kRowBlackWhite = 4 };

// Rows are taken as packed, kKySWProbeWidth words each with no padding between them.
uint16_t iWord(const uint16_t *words, int row, int i) {
    uint16_t value;
    memcpy(&value, words + row * kKySWProbeWidth + i, sizeof value);
    return value;
}

/* A 5-bit level read where `expected` was meant: it may read one above. */
bool iLevel555(uint32_t value, uint32_t expected) { return value == expected || value == expected + 1; }

}  // namespace

// Returns the number of bytes read back, or 0 when the bitmap cannot be made or described or its
// bits would not fit in the buffer. The format tests rely on that count to reject a failed read.
uint32_t KySWProbeReadBack(HDC hdc, const BITMAPINFO *info, const void *bits, uint8_t *buffer, uint32_t bufferSize) {
    HBITMAP bitmap = CreateDIBitmap(hdc, &info->bmiHeader, CBM_INIT, bits, info, DIB_RGB_COLORS);
    if (!bitmap) {
        OutputDebugStringA("CreateDIBitmap failed");
        return 0;
    }
    uint32_t read = 0;
    BITMAP record{};
    if (GetObjectA(bitmap, sizeof record, &record)) {
        // Multiplied in 64 bits so that the product cannot wrap before it is compared with the
        // buffer size.
        const int64_t size = (int64_t)record.bmWidthBytes * record.bmHeight * record.bmPlanes;
        if (size > 0 && size <= (int64_t)bufferSize) read = (uint32_t)GetBitmapBits(bitmap, (LONG)size, buffer);
    }
    // Reached on failure of GetObjectA too, so the bitmap is released on each path after its
    // creation.
    DeleteObject(bitmap);
    return read;
}

uint32_t KySWProbeMakeTestDIB(HDC hdc, uint8_t *buffer, uint32_t bufferSize) {
    /* bottom-up rows in memory: black and white, grey ramp, blue, green and red ramps */
    uint8_t bits[kKySWProbeWidth * kKySWProbeRows * 3];
    memset(bits, 0, sizeof bits);
    for (int i = 0; i < kKySWProbeWidth; ++i) {
        // Memory row 0 is the bottom of the picture and so reads back as kRowBlackWhite: even
        // columns black, odd ones white.
        memset(bits + i * 3, (i & 1) ? 255 : 0, 3);
        memset(bits + (kKySWProbeWidth + i) * 3, i, 3);
        // A 24-bit DIB stores blue first, so channels 0, 1 and 2 fill memory rows 2, 3 and 4,
        // which read back as kRowBlue, kRowGreen and kRowRed.
        for (int channel = 0; channel < 3; ++channel)
            bits[((2 + channel) * kKySWProbeWidth + i) * 3 + channel] = (uint8_t)i;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    // DIB rows are padded to four bytes while bits has no padding, so three times the width must
    // stay a multiple of four.
    info.bmiHeader.biWidth = kKySWProbeWidth;
    info.bmiHeader.biHeight = kKySWProbeRows;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = sizeof bits;
    return KySWProbeReadBack(hdc, &info, bits, buffer, bufferSize);
}

// The top bit of each pixel is ignored, as a device may leave it set or clear.
uint32_t KySWProbeIs555(const uint16_t *words, uint32_t byteCount) {
    if (byteCount != kKySWProbeBytes) return 0;
    for (int i = 0; i < kKySWProbeWidth; ++i) {
        // Eight neighbouring levels share one 5-bit value: column 100 expects 12, and iLevel555
        // also takes 13.
        const uint32_t k = (uint32_t)i / 8;
        const uint32_t red = iWord(words, kRowRed, i) & 0x7FFF, green = iWord(words, kRowGreen, i) & 0x7FFF,
                       blue = iWord(words, kRowBlue, i) & 0x7FFF, grey = iWord(words, kRowGrey, i);
        if ((red & 0x3FF) || !iLevel555(red >> 10, k)) return 0;
        if ((green & 0x7C1F) || !iLevel555(green >> 5, k)) return 0;
        if ((blue & 0x7FE0) || !iLevel555(blue, k)) return 0;
        for (int shift : {10, 5, 0})
            if (!iLevel555((grey >> shift) & 31, k)) return 0;
        if (i == 0) continue;
        const uint32_t pixel = iWord(words, kRowBlackWhite, i) & 0x7FFF;
        // White must be exact, but black may have the lowest bit of each channel set, which is
        // what 0x0421 masks out.
        if ((i & 1) ? pixel != 0x7FFF : (pixel & ~0x0421u) != 0) return 0;
    }
    return 1;
}

uint32_t KySWProbeIs565(const uint16_t *words, uint32_t byteCount) {
    if (byteCount != kKySWProbeBytes) return 0;
    for (int i = 0; i < kKySWProbeWidth; ++i) {
        // Unlike the 1-5-5-5 test this one is exact. Green has six bits, so grey gains one green
        // step in the upper half of each eight columns: column 100 has k = 12 and green 24 + 1 =
        // 25, which is also 100 / 4.
        const uint32_t k = (uint32_t)i / 8, grey = k << 11 | (2 * k) << 5 | k;
        if (iWord(words, kRowRed, i) != k << 11) return 0;
        if (iWord(words, kRowGreen, i) != ((uint32_t)i / 4) << 5) return 0;
        if (iWord(words, kRowBlue, i) != k) return 0;
        if (iWord(words, kRowGrey, i) != ((i % 8) < 4 ? grey : grey + (1u << 5))) return 0;
        if (iWord(words, kRowBlackWhite, i) != ((i & 1) ? 0xFFFFu : 0u)) return 0;
    }
    return 1;
}

// A failed read returns a count of 0, which both tests refuse before looking at words, so it ends
// in kKyPixelRGB16 just as an unrecognised packing does.
TKyPixelType KySWProbe16BitFormat(HDC hdc) {
    uint16_t words[kKySWProbeBytes / 2];
    const uint32_t read = KySWProbeMakeTestDIB(hdc, reinterpret_cast<uint8_t *>(words), sizeof words);
    if (KySWProbeIs555(words, read)) return kKyPixelARGB16;
    if (KySWProbeIs565(words, read)) return kKyPixelRGB16_565;
    return kKyPixelRGB16;
}
