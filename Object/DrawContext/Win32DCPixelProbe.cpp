/*
 * The pixel-format probe of 16-bit window devices: a bitmap of colour ramps
 * is made on the device and read back, and the packing of the pixels tells
 * 5-5-5 from 5-6-5.
 */
#include "Object/DrawContext/DrawContext.h"

#include "Kernel.h"

#include <string.h>

namespace {

enum { kProbeWidth = 256, kProbeRows = 5, kProbeBytes = 2560 };

/* Rows as read back, top first. */
enum { kRowRed = 0, kRowGreen = 1, kRowBlue = 2, kRowGrey = 3, kRowAlternate = 4 };

/* The probe image, bottom-up B, G, R bytes: the alternating row, the grey
 * ramp, then the blue, green and red ramps. */
void iProbe_Image(uint8_t *bits) {
    memset(bits, 0, kProbeWidth * kProbeRows * 3);
    for (int i = 0; i < kProbeWidth; ++i) {
        uint8_t *alternate = bits + i * 3;
        memset(alternate, (i & 1) ? 255 : 0, 3);
        memset(bits + kProbeWidth * 3 + i * 3, i, 3);
        for (int channel = 0; channel < 3; ++channel)
            bits[(2 + channel) * kProbeWidth * 3 + i * 3 + channel] = (uint8_t)i;
    }
}

/* The device's pixels of the probe image; answers the bytes read. */
long iProbe_Read(HDC hdc, uint16_t *pixels) {
    uint8_t bits[kProbeWidth * kProbeRows * 3];
    iProbe_Image(bits);
    BITMAPINFO info;
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kProbeWidth;
    info.bmiHeader.biHeight = kProbeRows;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = sizeof bits;
    HBITMAP bitmap = CreateDIBitmap(hdc, &info.bmiHeader, CBM_INIT, bits, &info, DIB_RGB_COLORS);
    if (bitmap == NULL) {
        OutputDebugStringA("CreateDIBitmap failed");
        return 0;
    }
    long read = 0;
    BITMAP record;
    memset(&record, 0, sizeof record);
    if (GetObjectA(bitmap, sizeof record, &record)) {
        const int64_t size = (int64_t)record.bmPlanes * record.bmHeight * record.bmWidthBytes;
        if (size > 0 && size <= kProbeBytes) read = GetBitmapBits(bitmap, (LONG)size, pixels);
    }
    DeleteObject(bitmap);
    return read;
}

uint16_t iPixel(const uint16_t *pixels, int row, int i) {
    uint16_t value;
    memcpy(&value, pixels + row * kProbeWidth + i, sizeof value);
    return value;
}

/* A ramp of `groups` groups of equal pixels, each `step` above the last;
 * in 5-5-5 a pixel may also be one step above, from rounding. */
bool iRamp555(const uint16_t *pixels, int row, int groups, uint16_t step) {
    const int run = kProbeWidth / groups;
    for (int i = 0; i < kProbeWidth; ++i) {
        const uint16_t expected = (uint16_t)((i / run) * step), value = iPixel(pixels, row, i) & 0x7FFF;
        if (value != expected && value != expected + step) return false;
    }
    return true;
}

bool iCheck555(const uint16_t *pixels) {
    if (!iRamp555(pixels, kRowRed, 32, 0x400) || !iRamp555(pixels, kRowGreen, 32, 0x20) ||
        !iRamp555(pixels, kRowBlue, 32, 0x1))
        return false;
    for (int i = 0; i < kProbeWidth; ++i) {
        const uint16_t expected = (uint16_t)((i / 8) * 0x421), value = iPixel(pixels, kRowGrey, i);
        for (int shift = 0; shift <= 10; shift += 5) {
            const int e = (expected >> shift) & 0x1F, v = (value >> shift) & 0x1F;
            if (v != e && v != e + 1) return false;
        }
    }
    for (int i = 1; i < kProbeWidth; ++i) {
        const uint16_t expected = (i % 8) & 1 ? 0x7FFF : 0, value = iPixel(pixels, kRowAlternate, i);
        if ((value & 0x7FFF) != expected && (value & 0x7BDE) != expected) return false;
    }
    return true;
}

bool iRamp565(const uint16_t *pixels, int row, int groups, uint16_t step) {
    const int run = kProbeWidth / groups;
    for (int i = 0; i < kProbeWidth; ++i)
        if (iPixel(pixels, row, i) != (uint16_t)((i / run) * step)) return false;
    return true;
}

bool iCheck565(const uint16_t *pixels) {
    if (!iRamp565(pixels, kRowRed, 32, 0x800) || !iRamp565(pixels, kRowGreen, 64, 0x20) ||
        !iRamp565(pixels, kRowBlue, 32, 0x1))
        return false;
    for (int i = 0; i < kProbeWidth; ++i) {
        const uint16_t expected = (uint16_t)((i / 8) * 0x841 + ((i % 8) >= 4 ? 0x20 : 0));
        if (iPixel(pixels, kRowGrey, i) != expected) return false;
    }
    for (int i = 0; i < kProbeWidth; ++i)
        if (iPixel(pixels, kRowAlternate, i) != ((i % 8) & 1 ? 0xFFFF : 0)) return false;
    return true;
}

}  // namespace

extern "C" {

TVgXDevicePixelType ZiWin32DC_Get16BitPixelType(HDC hdc) {
    uint16_t pixels[kProbeBytes / 2];
    memset(pixels, 0, sizeof pixels);
    if (iProbe_Read(hdc, pixels) != kProbeBytes) return kVgXDevicePixelTypeRGB16;
    if (iCheck555(pixels)) return kVgXDevicePixelTypeRGB16;
    if (iCheck565(pixels)) return kVgXDevicePixelTypeRGB16_565;
    return kVgXDevicePixelTypeRGB16;
}

}  // extern "C"
