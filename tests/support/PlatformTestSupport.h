/*
 * What the tests of the platform layer and of its users share: a window
 * class of a test's own, a display window to make DCs compatible with, DIB
 * sections selected into memory DCs, surface pixel formats, and raw pixel
 * reads from framebuffers and bitmaps.
 */
#ifndef VG_TEST_PLATFORM_SUPPORT_H
#define VG_TEST_PLATFORM_SUPPORT_H

#include "Platform.h"

#include <stddef.h>

/* Registers a plain window class of the module with the procedure. */
inline ATOM RegisterTestClass(LPCSTR name, WNDPROC procedure, HMODULE module) {
    WNDCLASSEXA c{};
    c.cbSize = sizeof c;
    c.lpfnWndProc = procedure;
    c.hInstance = module;
    c.lpszClassName = name;
    return RegisterClassExA(&c);
}

/* A window of the device format given, with its own DC. */
class Display {
public:
    explicit Display(TZpPixelFormat format, LONG width = 64, LONG height = 48)
        : window_(ZpWindow_Create(CS_OWNDC, width, height, format)), dc_(GetDC(window_)) {}
    ~Display() { ZpWindow_Destroy(window_); }
    Display(const Display &) = delete;
    Display &operator=(const Display &) = delete;

    HWND Window() const { return window_; }
    HDC DC() const { return dc_; }
    TZpPixels Pixels() const {
        TZpPixels pixels{};
        ZpWindow_GetPixels(window_, &pixels);
        return pixels;
    }

private:
    HWND window_;
    HDC dc_;
};

/* A BITMAPINFO with room for the three masks of BI_BITFIELDS. */
struct SectionInfo {
    BITMAPINFOHEADER header;
    DWORD masks[3];
    const BITMAPINFO *Info() const { return reinterpret_cast<const BITMAPINFO *>(this); }
};

inline SectionInfo MakeSectionInfo(LONG width, LONG height, WORD bitCount, DWORD compression = BI_RGB, DWORD red = 0,
                                   DWORD green = 0, DWORD blue = 0) {
    SectionInfo info{};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = width;
    info.header.biHeight = height;
    info.header.biPlanes = 1;
    info.header.biBitCount = bitCount;
    info.header.biCompression = compression;
    info.masks[0] = red;
    info.masks[1] = green;
    info.masks[2] = blue;
    return info;
}

/* A DIB section selected into a memory DC compatible with `device`. */
class Section {
public:
    Section(HDC device, const SectionInfo &info)
        : dc_(CreateCompatibleDC(device)),
          bitmap_(CreateDIBSection(device, info.Info(), DIB_RGB_COLORS, &bits_, nullptr, 0)) {
        if (dc_ && bitmap_) old_ = SelectObject(dc_, bitmap_);
    }
    ~Section() {
        if (dc_) {
            if (old_) SelectObject(dc_, old_);
            DeleteDC(dc_);
        }
        if (bitmap_) DeleteObject(bitmap_);
    }
    Section(const Section &) = delete;
    Section &operator=(const Section &) = delete;

    bool Ok() const { return dc_ && bitmap_ && old_; }
    HDC DC() const { return dc_; }
    HBITMAP Bitmap() const { return bitmap_; }
    uint8_t *Bits() const { return static_cast<uint8_t *>(bits_); }

private:
    HDC dc_;
    void *bits_ = nullptr;
    HBITMAP bitmap_;
    HGDIOBJ old_ = nullptr;
};

inline DDPIXELFORMAT MakeFormat(DWORD flags, DWORD bits, DWORD red = 0, DWORD green = 0, DWORD blue = 0,
                                DWORD alpha = 0) {
    DDPIXELFORMAT format{};
    format.dwSize = sizeof format;
    format.dwFlags = flags;
    format.dwRGBBitCount = bits;
    format.dwRBitMask = red;
    format.dwGBitMask = green;
    format.dwBBitMask = blue;
    format.dwRGBAlphaBitMask = alpha;
    return format;
}

/* A little-endian pixel of `bitCount` bits at (x, y) of rows `pitch` apart. */
inline uint32_t RawPixel(const void *top, ptrdiff_t pitch, uint32_t bitCount, int x, int y) {
    const uint8_t *p = static_cast<const uint8_t *>(top) + y * pitch + x * (ptrdiff_t)(bitCount / 8);
    uint32_t value = 0;
    for (uint32_t i = 0; i < bitCount / 8; ++i) value |= (uint32_t)p[i] << (8 * i);
    return value;
}

inline void SetRawPixel(void *top, ptrdiff_t pitch, uint32_t bitCount, int x, int y, uint32_t value) {
    uint8_t *p = static_cast<uint8_t *>(top) + y * pitch + x * (ptrdiff_t)(bitCount / 8);
    for (uint32_t i = 0; i < bitCount / 8; ++i) p[i] = (uint8_t)(value >> (8 * i));
}

#endif
