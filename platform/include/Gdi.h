/*
 * Graphics services of the platform layer: device contexts over windows,
 * bitmaps and surfaces, device-independent and device-dependent bitmaps,
 * pixel copies between pixel formats and single pixels, all in memory.
 */
#ifndef ZP_GDI_H
#define ZP_GDI_H

#include "WinTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { BI_RGB = 0, BI_BITFIELDS = 3 };
enum { DIB_RGB_COLORS = 0 };
enum { CBM_INIT = 4 };
enum { BITSPIXEL = 12, PLANES = 14 }; /* GetDeviceCaps */

#define SRCCOPY ((DWORD)0x00CC0020)
#define SRCAND ((DWORD)0x008800C6)
#define CLR_INVALID ((COLORREF)0xFFFFFFFF)

typedef struct tagBITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight; /* positive: rows bottom-up; negative: rows top-down */
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER, *LPBITMAPINFOHEADER;

typedef struct tagRGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
} RGBQUAD;

/* With BI_BITFIELDS the red, green and blue masks follow the header as three
 * DWORDs, where the colour table would be. */
typedef struct tagBITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
} BITMAPINFO, *LPBITMAPINFO;

typedef struct tagBITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits; /* NULL for a device-dependent bitmap */
} BITMAP;

/* dsBmih keeps the header the section was made with, biHeight's sign included. */
typedef struct tagDIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3];
    HANDLE dshSection;
    DWORD dsOffset;
} DIBSECTION;

/* A memory DC with the device's pixel format and a 1 x 1 monochrome bitmap. */
ZP_API HDC CreateCompatibleDC(HDC hdc);
/* Memory DCs only; the selected bitmap stays and is no longer selected. */
ZP_API BOOL DeleteDC(HDC hdc);
ZP_API int GetDeviceCaps(HDC hdc, int index);

/* 16, 24 or 32 bits, BI_RGB or BI_BITFIELDS (16 and 32 bits), no section
 * handle; the pixels start zero and live until DeleteObject. */
ZP_API HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO *info, UINT usage, void **bits, HANDLE section, DWORD offset);
/* A bitmap in the device's pixel format, rows top-down and padded to whole
 * words; with CBM_INIT filled from the device-independent pixels given. */
ZP_API HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER *header, DWORD init, const void *bits,
                              const BITMAPINFO *info, UINT usage);
/* Bitmaps into memory DCs; answers the bitmap it displaced, NULL on failure. */
ZP_API HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
/* Fails for a bitmap that is selected into a DC. */
ZP_API BOOL DeleteObject(HGDIOBJ object);
/* SRCCOPY, or SRCAND (each channel of the destination ANDed with the
 * source's); clipped to both devices, converting between their formats. */
ZP_API BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                   DWORD rop);
/* A BITMAP, or a DIBSECTION for a section when the buffer holds one; with a
 * NULL buffer, the size it needs. */
ZP_API int GetObjectA(HGDIOBJ object, int size, LPVOID buffer);
/* The rows top-down, bmWidthBytes each; answers the bytes copied. */
ZP_API LONG GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits);
ZP_API COLORREF GetPixel(HDC hdc, int x, int y);
/* Answers the colour the device holds afterwards, CLR_INVALID on failure. */
ZP_API COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);

/* Rectangular regions and the clip region of a DC, which BitBlt obeys in
 * the destination. SelectClipRgn copies the region (NULL removes the clip)
 * and answers NULLREGION, SIMPLEREGION or ERROR; DeleteObject ends a region. */
typedef struct ZpRegion *HRGN;
enum { ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2 };
ZP_API HRGN CreateRectRgn(int left, int top, int right, int bottom);
ZP_API int SelectClipRgn(HDC hdc, HRGN region);
/* Drawing is never batched here; answers TRUE. Tests count the calls. */
ZP_API BOOL GdiFlush(void);
ZP_API DWORD ZpGdi_FlushCount(void);

/* Failure injection: after `skipCalls` calls that behave as usual, the next
 * `failCalls` calls of the function answer NULL with ERROR_NOT_ENOUGH_MEMORY
 * (ZpGdiFailForever: every call from then on); 0 calls take it away. */
typedef DWORD TZpGdiCall;
enum { ZpGdiCall_CreateCompatibleDC = 0, ZpGdiCall_CreateDIBSection = 1, ZpGdiCall_CreateDIBitmap = 2 };
#define ZpGdiFailForever ((DWORD)0xFFFFFFFF)
ZP_API BOOL ZpGdi_InjectFailure(TZpGdiCall call, DWORD skipCalls, DWORD failCalls);
/* Live memory DCs, bitmaps (the stock one not counted) and regions, so that
 * tests see what a caller left behind. */
ZP_API void ZpGdi_CountObjects(DWORD *memoryDCs, DWORD *bitmaps, DWORD *regions);

/* Device pixel formats of the in-memory windows (tests choose one). A device
 * keeps the top bits of each 8-bit channel, and widens its channels back by
 * repeating their bits; pixel bits outside its colour masks are written 0. The palette format has a fixed palette whose index
 * is the colour's bits r3 g3 b2. */
typedef DWORD TZpPixelFormat;
enum {
    ZpPixelFormat_RGB32 = 1, /* 0x00RRGGBB */
    ZpPixelFormat_RGB24 = 2, /* bytes B, G, R */
    ZpPixelFormat_RGB16_555 = 3, /* x1 r5 g5 b5 */
    ZpPixelFormat_RGB16_565 = 4, /* r5 g6 b5 */
    ZpPixelFormat_Palette8 = 5, /* r3 g3 b2 */
    ZpPixelFormat_RGB16_444 = 6 /* x4 r4 g4 b4: a 16-bit device neither 5-5-5 nor 5-6-5 */
};

/* Where a test reads the pixels of a window or surface: the top row, the
 * bytes from one row to the next, little-endian pixels of bitCount bits. */
typedef struct TZpPixels {
    void *bits;
    LONG width;
    LONG height;
    LONG pitch;
    DWORD bitCount;
} TZpPixels;

#ifdef __cplusplus
}
#endif

#endif
