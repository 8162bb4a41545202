/*
 * DirectDraw surfaces in memory: the surface object and its methods (lock,
 * colour fill, DC over the pixels, description), the busy rules between
 * them, and the test hooks that make, restore and fail surfaces.
 */
#include "DirectDraw.h"

#include "GdiObjects.h"
#include "Kernel.h"

#include <new>
#include <stdlib.h>
#include <string.h>

namespace {

// Keeps drawing surfaces as plain memory behind COM-style method tables. Live surfaces hang in one
// global list, and a surface pointer is looked up there before use, so an unknown one gets an
// error or a neutral value. Methods other than AddRef and Release then consult the failures a test
// injected, check their arguments and refuse to overlap a lock, a DC or a fill. Lock and GetDC
// hand out the pixels themselves, not a copy, and must be paired with Unlock and ReleaseDC before
// Restore can replace the storage. A palette has its own count and can outlive its surface.
constexpr int kMethodCount = ZpSurfaceMethod_GetEntries + 1;

// One slot per method of a surface: first skipCalls calls behave as usual, then failCalls calls
// return result.
struct ZpFailure {
    HRESULT result; /* DD_OK: none injected */
    DWORD skipCalls;
    // ZpSurfaceFailForever is not counted down, so such a failure lasts until another injection
    // replaces it.
    DWORD failCalls;
};

struct ZpSurface;

/* The palette of a palette surface: the surface holds one reference, every
 * GetPalette another. */
struct ZpPalette {
    // Must stay the first member: the palette methods cast the interface pointer straight to
    // ZpPalette.
    IDirectDrawPalette object;
    ULONG refs;
    ZpFormat format; /* an entry is the colour of its index in this format */
    ZpSurface *surface; /* NULL once the surface is gone */
};

struct ZpSurface {
    IDirectDrawSurface object; /* what the caller holds */
    ULONG refs;
    DDPIXELFORMAT format;
    DWORD caps;
    // A view of storage with size, row step and format; the two must be replaced together.
    ZpPixelBuffer pixels;
    uint8_t *storage;
    // 0 or 1, as a locked surface refuses a second lock.
    LONG locks;
    ZpDC *dc; /* out between GetDC and ReleaseDC */
    ZpFailure failures[kMethodCount];
    // Null for surfaces without a palette; otherwise this pointer owns one of the palette's
    // references.
    ZpPalette *palette; /* of a palette surface */
    ZpSurface *next;
};

// Head of the list of live surfaces, the newest first. A surface enters it when created and leaves
// it at its last Release.
ZpSurface *gSurfaces;

// Compares addresses without reading through the pointer given, so a pointer that is not in the
// list gives null.
ZpSurface *iSurface_Find(LPDIRECTDRAWSURFACE object) {
    for (ZpSurface *surface = gSurfaces; surface; surface = surface->next)
        if (&surface->object == object) return surface;
    return nullptr;
}

/* The injected answer of this call, DD_OK when it is to behave as usual. */
HRESULT iSurface_Injected(ZpSurface *surface, TZpSurfaceMethod method) {
    // With skipCalls 1 and failCalls 2, the first call passes, the second and third return the
    // injected result, and from the fourth on the method works as usual again.
    ZpFailure &failure = surface->failures[method];
    if (failure.result == DD_OK) return DD_OK;
    if (failure.skipCalls > 0) {
        --failure.skipCalls;
        return DD_OK;
    }
    // Copied before the slot is cleared, since the last failing call must still return it.
    HRESULT result = failure.result;
    if (failure.failCalls != ZpSurfaceFailForever && --failure.failCalls == 0) failure.result = DD_OK;
    return result;
}

/* Every method starts here: the object must be a live surface, and an
 * injected failure answers before anything else happens. */
HRESULT iSurface_Enter(LPDIRECTDRAWSURFACE object, TZpSurfaceMethod method, ZpSurface **surface) {
    *surface = iSurface_Find(object);
    // The result decides whether the method may go on: anything but DD_OK is returned to the
    // caller as it is, before the arguments are looked at.
    if (!*surface) return DDERR_INVALIDOBJECT;
    return iSurface_Injected(*surface, method);
}

// A lock and a DC exclude each other as well as themselves, and either one blocks a fill and a
// Restore.
bool iSurface_Busy(const ZpSurface *surface) { return surface->locks > 0 || surface->dc; }

// Right and bottom are exclusive: on a 640 by 480 surface {0, 0, 640, 480} passes and {0, 0, 641,
// 480} does not. Empty and inverted rectangles are refused.
bool iSurface_RectInside(const ZpSurface *surface, const RECT &rect) {
    return rect.left >= 0 && rect.top >= 0 && rect.left < rect.right && rect.top < rect.bottom &&
           rect.right <= surface->pixels.width && rect.bottom <= surface->pixels.height;
}

void iSurface_Describe(const ZpSurface *surface, LPDDSURFACEDESC description) {
    // Clears what the caller had in the structure, so callers of this function check dwSize before
    // it runs. lpSurface stays null unless Lock fills it in.
    memset(description, 0, sizeof *description);
    description->dwSize = sizeof *description;
    description->dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT;
    description->dwHeight = (DWORD)surface->pixels.height;
    description->dwWidth = (DWORD)surface->pixels.width;
    description->lPitch = (LONG)surface->pixels.step;
    description->ddpfPixelFormat = surface->format;
    description->ddsCaps.dwCaps = surface->caps;
}

/* Palette surfaces all have the fixed palette of ZpPixelFormat_Palette8. */
bool iSurface_Format(const DDPIXELFORMAT *format, ZpFormat *layout) {
    if (!format || format->dwSize != sizeof(DDPIXELFORMAT)) return false;
    const DWORD palette = DDPF_PALETTEINDEXED1 | DDPF_PALETTEINDEXED2 | DDPF_PALETTEINDEXED4 | DDPF_PALETTEINDEXEDTO8 |
                          DDPF_PALETTEINDEXED8;
    // Any of the palette flags selects this branch, but 8 bits per pixel are required, so the 1, 2
    // and 4 bit kinds are refused in practice by their bit count.
    if (format->dwFlags & palette)
        return format->dwRGBBitCount == 8 && ZpiFormat_FromDevice(ZpPixelFormat_Palette8, layout);
    if (!(format->dwFlags & DDPF_RGB) ||
        !ZpiFormat_FromMasks(format->dwRGBBitCount, format->dwRBitMask, format->dwGBitMask, format->dwBBitMask, layout))
        return false;
    // Alpha may not share bits with a colour. A mask of 0xFF000000 beside colours in 0xFFFFFF
    // passes; 0x80000000 would fail if red reached that bit. Without DDPF_ALPHAPIXELS the alpha
    // mask is not looked at.
    DWORD rgb = format->dwRBitMask | format->dwGBitMask | format->dwBBitMask;
    return !((format->dwFlags & DDPF_ALPHAPIXELS) && (format->dwRGBAlphaBitMask & rgb));
}

ULONG iSurface_AddRef(LPDIRECTDRAWSURFACE object) {
    ZpSurface *surface = iSurface_Find(object);
    return surface ? ++surface->refs : 0;
}

ULONG iSurface_Release(LPDIRECTDRAWSURFACE object) {
    ZpSurface *surface = iSurface_Find(object);
    if (!surface) return 0;
    // Below this line the last reference is gone and the surface is taken apart.
    if (--surface->refs > 0) return surface->refs;
    // A DC still out points at this surface's pixels, so it goes before they do.
    if (surface->dc) ZpiDC_Free(surface->dc);
    // Callers may still hold the palette. Its back pointer is cleared first, so that a later
    // GetEntries does not look for injected failures in a deleted surface; then the surface's own
    // reference is dropped.
    if (surface->palette) {
        surface->palette->surface = nullptr;
        surface->palette->object.lpVtbl->Release(&surface->palette->object);
    }
    // Walking the links instead of the surfaces lets the head and a middle entry be unhooked in
    // the same way.
    for (ZpSurface **p = &gSurfaces; *p; p = &(*p)->next) {
        if (*p == surface) {
            *p = surface->next;
            break;
        }
    }
    free(surface->storage);
    delete surface;
    return 0;
}

HRESULT iSurface_Blt(LPDIRECTDRAWSURFACE object, LPRECT destination, LPDIRECTDRAWSURFACE source, LPRECT sourceRect,
                     DWORD flags, LPDDBLTFX effects) {
    (void)source; /* a colour fill reads no source */
    (void)sourceRect;
    ZpSurface *surface;
    HRESULT result = iSurface_Enter(object, ZpSurfaceMethod_Blt, &surface);
    if (result != DD_OK) return result;
    // Colour fill is the one operation offered; a copy between surfaces is answered as unsupported
    // before the effects are checked.
    if (!(flags & DDBLT_COLORFILL)) return DDERR_UNSUPPORTED;
    if (!effects || effects->dwSize != sizeof(DDBLTFX)) return DDERR_INVALIDPARAMS;
    if (iSurface_Busy(surface)) return DDERR_SURFACEBUSY;
    RECT rect = {0, 0, surface->pixels.width, surface->pixels.height};
    if (destination) {
        if (!iSurface_RectInside(surface, *destination)) return DDERR_INVALIDRECT;
        rect = *destination;
    }
    // The fill colour goes in as a pixel value of the surface's own format, not as a COLORREF.
    ZpiPixels_Fill(surface->pixels, rect, effects->dwFillColor);
    return DD_OK;
}

HRESULT iSurface_GetDC(LPDIRECTDRAWSURFACE object, HDC *hdc) {
    ZpSurface *surface;
    HRESULT result = iSurface_Enter(object, ZpSurfaceMethod_GetDC, &surface);
    if (result != DD_OK) return result;
    if (!hdc) return DDERR_INVALIDPARAMS;
    if (iSurface_Busy(surface)) return DDERR_SURFACEBUSY;
    ZpDC *dc = ZpiDC_New(ZpDCKind_Surface, surface->pixels.format);
    if (!dc) return DDERR_OUTOFMEMORY;
    // The DC draws straight into the surface's memory, so ReleaseDC has nothing to copy back.
    dc->surface = &surface->pixels;
    surface->dc = dc;
    *hdc = dc;
    return DD_OK;
}

HRESULT iSurface_GetSurfaceDesc(LPDIRECTDRAWSURFACE object, LPDDSURFACEDESC description) {
    ZpSurface *surface;
    HRESULT result = iSurface_Enter(object, ZpSurfaceMethod_GetSurfaceDesc, &surface);
    if (result != DD_OK) return result;
    if (!description || description->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
    iSurface_Describe(surface, description);
    return DD_OK;
}

HRESULT iSurface_Lock(LPDIRECTDRAWSURFACE object, LPRECT rect, LPDDSURFACEDESC description, DWORD flags, HANDLE event) {
    (void)flags; /* nothing to wait for: the pixels are in memory */
    (void)event;
    ZpSurface *surface;
    HRESULT result = iSurface_Enter(object, ZpSurfaceMethod_Lock, &surface);
    if (result != DD_OK) return result;
    if (!description || description->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
    if (iSurface_Busy(surface)) return DDERR_SURFACEBUSY;
    if (rect && !iSurface_RectInside(surface, *rect)) return DDERR_INVALIDRECT;
    // Filled in after the checks, so a refused lock leaves the caller's structure unchanged.
    iSurface_Describe(surface, description);
    uint8_t *address = surface->pixels.top;
    // The address is that of the rectangle's top-left pixel. At 16 bits and a step of 200 bytes,
    // left 10 and top 2 give 2 * 200 + 10 * 2 = 420. The pitch reported stays that of the whole
    // surface, which is what a caller needs to reach the next row.
    if (rect)
        address += (ptrdiff_t)rect->top * surface->pixels.step + rect->left * (surface->pixels.format.bitCount / 8);
    description->dwFlags |= DDSD_LPSURFACE;
    description->lpSurface = address;
    surface->locks = 1;
    return DD_OK;
}

HRESULT iSurface_ReleaseDC(LPDIRECTDRAWSURFACE object, HDC hdc) {
    ZpSurface *surface;
    HRESULT result = iSurface_Enter(object, ZpSurfaceMethod_ReleaseDC, &surface);
    if (result != DD_OK) return result;
    // Only the handle given out by GetDC ends it; with another one the surface stays busy.
    if (!surface->dc || hdc != surface->dc) return DDERR_INVALIDPARAMS;
    ZpiDC_Free(surface->dc);
    surface->dc = nullptr;
    return DD_OK;
}

HRESULT iSurface_Unlock(LPDIRECTDRAWSURFACE object, LPVOID address) {
    (void)address; /* one lock at a time: there is only one to end */
    ZpSurface *surface;
    HRESULT result = iSurface_Enter(object, ZpSurfaceMethod_Unlock, &surface);
    if (result != DD_OK) return result;
    if (surface->locks == 0) return DDERR_NOTLOCKED;
    surface->locks = 0;
    return DD_OK;
}

ULONG iPalette_AddRef(LPDIRECTDRAWPALETTE object) {
    ZpPalette *palette = reinterpret_cast<ZpPalette *>(object);
    return ++palette->refs;
}

// The surface's reference counts here too, so a caller releasing its own does not delete a palette
// that is still attached.
ULONG iPalette_Release(LPDIRECTDRAWPALETTE object) {
    ZpPalette *palette = reinterpret_cast<ZpPalette *>(object);
    if (--palette->refs > 0) return palette->refs;
    delete palette;
    return 0;
}

HRESULT iPalette_GetEntries(LPDIRECTDRAWPALETTE object, DWORD flags, DWORD base, DWORD count, LPPALETTEENTRY entries) {
    (void)flags;
    ZpPalette *palette = reinterpret_cast<ZpPalette *>(object);
    // Failures for GetEntries are kept in the surface's slots, so they apply while the palette is
    // attached to it.
    if (palette->surface) {
        HRESULT injected = iSurface_Injected(palette->surface, ZpSurfaceMethod_GetEntries);
        if (injected != DD_OK) return injected;
    }
    // Written as a subtraction because base + count could wrap: 1 + 0xFFFFFFFF is 0 and would
    // pass. Base 256 with count 0 is allowed and writes nothing.
    if (!entries || base > 256 || count > 256 - base) return DDERR_INVALIDPARAMS;
    for (DWORD i = 0; i < count; ++i) {
        // The index is decoded as if it were a pixel. A COLORREF has red in its low byte, then
        // green, then blue, which is the order the entry is filled in.
        COLORREF color = ZpiFormat_Decode(palette->format, base + i);
        entries[i] = PALETTEENTRY{(BYTE)color, (BYTE)(color >> 8), (BYTE)(color >> 16), 0};
    }
    return DD_OK;
}

const IDirectDrawPaletteVtbl gPaletteMethods = {iPalette_AddRef, iPalette_Release, iPalette_GetEntries};

// Gives the caller a reference of its own, to be ended with the palette's Release. Without a
// palette the output is set to null.
HRESULT iSurface_GetPalette(LPDIRECTDRAWSURFACE object, LPDIRECTDRAWPALETTE *palette) {
    ZpSurface *surface;
    HRESULT result = iSurface_Enter(object, ZpSurfaceMethod_GetPalette, &surface);
    if (result != DD_OK) return result;
    if (!palette) return DDERR_INVALIDPARAMS;
    *palette = nullptr;
    if (!surface->palette) return DDERR_NOPALETTEATTACHED;
    ++surface->palette->refs;
    *palette = &surface->palette->object;
    return DD_OK;
}

// Filled by position: the order here must follow the members of IDirectDrawSurfaceVtbl.
const IDirectDrawSurfaceVtbl gSurfaceMethods = {
    iSurface_AddRef, iSurface_Release,   iSurface_Blt,    iSurface_GetDC,      iSurface_GetSurfaceDesc,
    iSurface_Lock,   iSurface_ReleaseDC, iSurface_Unlock, iSurface_GetPalette,
};

}  // namespace

extern "C" {

LPDIRECTDRAWSURFACE ZpDirectDrawSurface_Create(DWORD width, DWORD height, const DDPIXELFORMAT *format, DWORD caps) {
    ZpFormat layout;
    // Stays -1 when the format or a size of 0 is refused, so one test below covers these and a
    // failed row computation.
    int64_t pitch = -1;
    if (iSurface_Format(format, &layout) && width > 0 && height > 0)
        pitch = ZpiFormat_RowBytes(width, height, layout.bitCount, 4);
    if (pitch < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The empty braces zero the members, which leaves each failure slot at DD_OK, no lock, no DC
    // and no palette.
    ZpSurface *surface = new (std::nothrow) ZpSurface{};
    uint8_t *storage = static_cast<uint8_t *>(calloc((size_t)pitch * height, 1));
    const bool paletted = layout.bitCount == 8;
    // The count of 1 is the surface's own reference.
    ZpPalette *palette = paletted ? new (std::nothrow) ZpPalette{{&gPaletteMethods}, 1, layout, surface} : nullptr;
    // All allocations are tested together; delete and free accept null, so whichever succeeded are
    // given back.
    if (!surface || !storage || (paletted && !palette)) {
        delete surface;
        delete palette;
        free(storage);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    surface->object.lpVtbl = &gSurfaceMethods;
    surface->refs = 1;
    surface->format = *format;
    surface->caps = caps;
    surface->storage = storage;
    surface->palette = palette;
    surface->pixels = ZpPixelBuffer{storage, (int32_t)width, (int32_t)height, (ptrdiff_t)pitch, layout};
    surface->next = gSurfaces;
    // Linked in last, once the surface is complete; from now on the methods accept its pointer.
    gSurfaces = surface;
    return &surface->object;
}

// Hands out the live memory, not a copy; the pointer holds until a Restore or the last Release. It
// asks for no lock and uses up no injected failure, so a test can look on while the surface is
// busy.
BOOL ZpDirectDrawSurface_GetPixels(LPDIRECTDRAWSURFACE object, TZpPixels *pixels) {
    ZpSurface *surface = iSurface_Find(object);
    if (!surface || !pixels) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const ZpPixelBuffer &frame = surface->pixels;
    *pixels = TZpPixels{frame.top, frame.width, frame.height, (LONG)frame.step, frame.format.bitCount};
    return TRUE;
}

// -1 sets an unknown surface apart from an unlocked one.
LONG ZpDirectDrawSurface_GetLockCount(LPDIRECTDRAWSURFACE object) {
    ZpSurface *surface = iSurface_Find(object);
    return surface ? surface->locks : -1;
}

BOOL ZpDirectDrawSurface_HasDC(LPDIRECTDRAWSURFACE object) {
    ZpSurface *surface = iSurface_Find(object);
    return surface && surface->dc;
}

// Swaps the pixels under the same object, perhaps with another size or format. The references,
// caps and injected failures stay, and the new pixels are all zero.
HRESULT ZpDirectDrawSurface_Restore(LPDIRECTDRAWSURFACE object, DWORD width, DWORD height,
                                    const DDPIXELFORMAT *format) {
    ZpSurface *surface = iSurface_Find(object);
    if (!surface) return DDERR_INVALIDOBJECT;
    ZpFormat layout;
    const int64_t pitch = iSurface_Format(format, &layout) && width > 0 && height > 0
                              ? ZpiFormat_RowBytes(width, height, layout.bitCount, 4)
                              : -1;
    if (pitch < 0) return DDERR_INVALIDPARAMS;
    // A lock or DC out now points into the old storage, which is freed below.
    if (iSurface_Busy(surface)) return DDERR_SURFACEBUSY;
    uint8_t *storage = static_cast<uint8_t *>(calloc((size_t)pitch * height, 1));
    const bool paletted = layout.bitCount == 8;
    // A palette already attached is kept, so callers holding it still share it with the surface.
    ZpPalette *palette =
        paletted && !surface->palette ? new (std::nothrow) ZpPalette{{&gPaletteMethods}, 1, layout, surface} : nullptr;
    // Everything is allocated before the surface is changed, so when memory runs out it keeps its
    // old pixels and format.
    if (!storage || (paletted && !surface->palette && !palette)) {
        free(storage);
        delete palette;
        return DDERR_OUTOFMEMORY;
    }
    if (palette) surface->palette = palette;
    // Leaving palette format detaches the palette as the last Release does; callers that hold it
    // can go on reading its entries.
    if (!paletted && surface->palette) {
        surface->palette->surface = nullptr;
        surface->palette->object.lpVtbl->Release(&surface->palette->object);
        surface->palette = nullptr;
    }
    free(surface->storage);
    surface->storage = storage;
    surface->format = *format;
    surface->pixels = ZpPixelBuffer{storage, (int32_t)width, (int32_t)height, (ptrdiff_t)pitch, layout};
    return DD_OK;
}

// The surface's own reference is taken off: 0 means no caller holds the palette, -1 that there is
// no surface or no palette.
LONG ZpDirectDrawSurface_PaletteRefs(LPDIRECTDRAWSURFACE object) {
    ZpSurface *surface = iSurface_Find(object);
    return surface && surface->palette ? (LONG)surface->palette->refs - 1 : -1;
}

BOOL ZpDirectDrawSurface_InjectFailure(LPDIRECTDRAWSURFACE object, TZpSurfaceMethod method, HRESULT result,
                                       DWORD skipCalls, DWORD failCalls) {
    ZpSurface *surface = iSurface_Find(object);
    if (!surface || method >= (TZpSurfaceMethod)kMethodCount) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Zero failing calls clears the slot. Otherwise the count would wrap below zero at its first
    // decrement and the failure would go on.
    if (failCalls == 0) result = DD_OK;
    // Replaces whatever was injected for this method before, including counts partly used up.
    surface->failures[method] = ZpFailure{result, skipCalls, failCalls};
    return TRUE;
}

}  // extern "C"
