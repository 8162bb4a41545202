/*
 * DirectDraw surfaces of the platform layer: COM-style objects over pixels in
 * memory, with the surface methods the system calls. Tests make surfaces of
 * any size and pixel format, read their pixels and lock count, and make
 * their methods fail.
 */
#ifndef ZP_DIRECT_DRAW_H
#define ZP_DIRECT_DRAW_H

#include "Gdi.h"

#ifdef __cplusplus
extern "C" {
#endif

#define DD_OK ((HRESULT)0)
#define DDERR_UNSUPPORTED ((HRESULT)0x80004001)
#define DDERR_GENERIC ((HRESULT)0x80004005)
#define DDERR_OUTOFMEMORY ((HRESULT)0x8007000E)
#define DDERR_INVALIDPARAMS ((HRESULT)0x80070057)
#define DDERR_INVALIDCLIPLIST ((HRESULT)0x8876006E)
#define DDERR_INVALIDOBJECT ((HRESULT)0x88760082)
#define DDERR_INVALIDRECT ((HRESULT)0x88760096)
#define DDERR_NOALPHAHW ((HRESULT)0x887600B4)
#define DDERR_NOCLIPLIST ((HRESULT)0x887600CD)
#define DDERR_NOMIRRORHW ((HRESULT)0x887600FA)
#define DDERR_NORASTEROPHW ((HRESULT)0x88760118)
#define DDERR_NOROTATIONHW ((HRESULT)0x88760122)
#define DDERR_NOSTRETCHHW ((HRESULT)0x88760136)
#define DDERR_NOZBUFFERHW ((HRESULT)0x88760154)
#define DDERR_SURFACEBUSY ((HRESULT)0x887601AE)
#define DDERR_SURFACELOST ((HRESULT)0x887601C2)
#define DDERR_NOBLTHW ((HRESULT)0x8876023F)
#define DDERR_NODDROPSHW ((HRESULT)0x88760240)
#define DDERR_NOTLOCKED ((HRESULT)0x88760248)
#define DDERR_NOPALETTEATTACHED ((HRESULT)0x8876023C)

enum {
    DDSD_CAPS = 0x1,
    DDSD_HEIGHT = 0x2,
    DDSD_WIDTH = 0x4,
    DDSD_PITCH = 0x8,
    DDSD_LPSURFACE = 0x800,
    DDSD_PIXELFORMAT = 0x1000
};
enum {
    DDPF_ALPHAPIXELS = 0x1,
    DDPF_PALETTEINDEXED4 = 0x8,
    DDPF_PALETTEINDEXEDTO8 = 0x10,
    DDPF_PALETTEINDEXED8 = 0x20,
    DDPF_RGB = 0x40,
    DDPF_PALETTEINDEXED1 = 0x800,
    DDPF_PALETTEINDEXED2 = 0x1000
};
enum { DDSCAPS_PRIMARYSURFACE = 0x200 };
enum { DDLOCK_WAIT = 0x1 };
enum { DDBLT_COLORFILL = 0x400, DDBLT_WAIT = 0x1000000 };

typedef struct IDirectDraw IDirectDraw, *LPDIRECTDRAW; /* only passed along */
typedef struct IDirectDrawSurface IDirectDrawSurface, *LPDIRECTDRAWSURFACE;
typedef struct IDirectDrawPalette IDirectDrawPalette, *LPDIRECTDRAWPALETTE;

typedef struct tagPALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
} PALETTEENTRY, *LPPALETTEENTRY;

/* The palette of an 8-bit surface, called as palette->lpVtbl->Method(...).
 * GetSurface's GetPalette hands out a reference that the caller releases. */
typedef struct IDirectDrawPaletteVtbl {
    ULONG (*AddRef)(LPDIRECTDRAWPALETTE palette);
    ULONG (*Release)(LPDIRECTDRAWPALETTE palette);
    HRESULT (*GetEntries)(LPDIRECTDRAWPALETTE palette, DWORD flags, DWORD base, DWORD count, LPPALETTEENTRY entries);
} IDirectDrawPaletteVtbl;

struct IDirectDrawPalette {
    const IDirectDrawPaletteVtbl *lpVtbl;
};

typedef struct _DDCOLORKEY {
    DWORD dwColorSpaceLowValue;
    DWORD dwColorSpaceHighValue;
} DDCOLORKEY;

typedef struct _DDPIXELFORMAT {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwFourCC;
    DWORD dwRGBBitCount;
    DWORD dwRBitMask;
    DWORD dwGBitMask;
    DWORD dwBBitMask;
    DWORD dwRGBAlphaBitMask;
} DDPIXELFORMAT;

typedef struct _DDSCAPS {
    DWORD dwCaps;
} DDSCAPS;

typedef struct _DDSURFACEDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwHeight;
    DWORD dwWidth;
    LONG lPitch;
    DWORD dwBackBufferCount;
    DWORD dwMipMapCount;
    DWORD dwAlphaBitDepth;
    DWORD dwReserved;
    LPVOID lpSurface;
    DDCOLORKEY ddckCKDestOverlay;
    DDCOLORKEY ddckCKDestBlt;
    DDCOLORKEY ddckCKSrcOverlay;
    DDCOLORKEY ddckCKSrcBlt;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS ddsCaps;
} DDSURFACEDESC, *LPDDSURFACEDESC;

typedef struct _DDBLTFX {
    DWORD dwSize;
    DWORD dwDDFX;
    DWORD dwROP;
    DWORD dwDDROP;
    DWORD dwRotationAngle;
    DWORD dwZBufferOpCode;
    DWORD dwZBufferLow;
    DWORD dwZBufferHigh;
    DWORD dwZBufferBaseDest;
    DWORD dwZDestConstBitDepth;
    union {
        DWORD dwZDestConst;
        LPDIRECTDRAWSURFACE lpDDSZBufferDest;
    };
    DWORD dwZSrcConstBitDepth;
    union {
        DWORD dwZSrcConst;
        LPDIRECTDRAWSURFACE lpDDSZBufferSrc;
    };
    DWORD dwAlphaEdgeBlendBitDepth;
    DWORD dwAlphaEdgeBlend;
    DWORD dwReserved;
    DWORD dwAlphaDestConstBitDepth;
    union {
        DWORD dwAlphaDestConst;
        LPDIRECTDRAWSURFACE lpDDSAlphaDest;
    };
    DWORD dwAlphaSrcConstBitDepth;
    union {
        DWORD dwAlphaSrcConst;
        LPDIRECTDRAWSURFACE lpDDSAlphaSrc;
    };
    union {
        DWORD dwFillColor; /* a pixel value of the surface */
        LPDIRECTDRAWSURFACE lpDDSPattern;
    };
    DDCOLORKEY ddckDestColorkey;
    DDCOLORKEY ddckSrcColorkey;
} DDBLTFX, *LPDDBLTFX;

/* The surface methods, called as surface->lpVtbl->Method(surface, ...).
 * Descriptions and blit effects must carry their sizeof in dwSize. The
 * surface is busy while it is locked or its DC is out: a second Lock, Blt
 * and GetDC then answer DDERR_SURFACEBUSY. Blt does colour fills only; the
 * destination rectangle may be NULL (the whole surface). Lock hands out the
 * whole surface or a rectangle of it. */
typedef struct IDirectDrawSurfaceVtbl {
    ULONG (*AddRef)(LPDIRECTDRAWSURFACE surface);
    ULONG (*Release)(LPDIRECTDRAWSURFACE surface);
    HRESULT(*Blt)
    (LPDIRECTDRAWSURFACE surface, LPRECT destination, LPDIRECTDRAWSURFACE source, LPRECT sourceRect, DWORD flags,
     LPDDBLTFX effects);
    HRESULT (*GetDC)(LPDIRECTDRAWSURFACE surface, HDC *hdc);
    HRESULT (*GetSurfaceDesc)(LPDIRECTDRAWSURFACE surface, LPDDSURFACEDESC description);
    HRESULT (*Lock)(LPDIRECTDRAWSURFACE surface, LPRECT rect, LPDDSURFACEDESC description, DWORD flags, HANDLE event);
    HRESULT (*ReleaseDC)(LPDIRECTDRAWSURFACE surface, HDC hdc);
    HRESULT (*Unlock)(LPDIRECTDRAWSURFACE surface, LPVOID address);
    /* DDERR_NOPALETTEATTACHED for a surface without palette. */
    HRESULT (*GetPalette)(LPDIRECTDRAWSURFACE surface, LPDIRECTDRAWPALETTE *palette);
} IDirectDrawSurfaceVtbl;

struct IDirectDrawSurface {
    const IDirectDrawSurfaceVtbl *lpVtbl;
};

/* A surface of width x height pixels, all zero, with a reference count of 1.
 * The format needs DDPF_RGB with 8, 16, 24 or 32 bits and contiguous masks
 * that do not overlap, or one of the palette flags with 8 bits (the palette
 * is that of ZpPixelFormat_Palette8, which GetPalette hands out). `caps` is
 * reported as it is given. */
ZP_API LPDIRECTDRAWSURFACE ZpDirectDrawSurface_Create(DWORD width, DWORD height, const DDPIXELFORMAT *format,
                                                      DWORD caps);
ZP_API BOOL ZpDirectDrawSurface_GetPixels(LPDIRECTDRAWSURFACE surface, TZpPixels *pixels);
/* 1 while locked, 0 otherwise; -1 for something that is not a surface. */
ZP_API LONG ZpDirectDrawSurface_GetLockCount(LPDIRECTDRAWSURFACE surface);
/* Whether the surface's DC is out (GetDC without ReleaseDC). */
ZP_API BOOL ZpDirectDrawSurface_HasDC(LPDIRECTDRAWSURFACE surface);
/* The surface as it comes back after a display mode change: the same object
 * with another size and format (as at creation), its pixels all zero, and a
 * palette when the new format has one.
 * DDERR_INVALIDOBJECT, DDERR_INVALIDPARAMS, DDERR_SURFACEBUSY while it is
 * locked or its DC is out, DDERR_OUTOFMEMORY; the surface is unchanged then. */
ZP_API HRESULT ZpDirectDrawSurface_Restore(LPDIRECTDRAWSURFACE surface, DWORD width, DWORD height,
                                           const DDPIXELFORMAT *format);
/* References to the surface's palette held outside the surface (0 once
 * every GetPalette was released); -1 for a surface without palette. */
ZP_API LONG ZpDirectDrawSurface_PaletteRefs(LPDIRECTDRAWSURFACE surface);

/* Failure injection: after `skipCalls` more calls of the method that behave
 * as usual, the next `failCalls` calls answer `result` and change nothing
 * (ZpSurfaceFailForever: every call from then on). DD_OK as the result takes
 * an injected failure away. */
typedef DWORD TZpSurfaceMethod;
enum {
    ZpSurfaceMethod_GetSurfaceDesc = 0,
    ZpSurfaceMethod_Lock = 1,
    ZpSurfaceMethod_Unlock = 2,
    ZpSurfaceMethod_Blt = 3,
    ZpSurfaceMethod_GetDC = 4,
    ZpSurfaceMethod_ReleaseDC = 5,
    ZpSurfaceMethod_GetPalette = 6,
    ZpSurfaceMethod_GetEntries = 7 /* of the surface's palette */
};
#define ZpSurfaceFailForever ((DWORD)0xFFFFFFFF)
ZP_API BOOL ZpDirectDrawSurface_InjectFailure(LPDIRECTDRAWSURFACE surface, TZpSurfaceMethod method, HRESULT result,
                                              DWORD skipCalls, DWORD failCalls);

#ifdef __cplusplus
}
#endif

#endif
