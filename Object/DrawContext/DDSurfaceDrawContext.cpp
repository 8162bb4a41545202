/*
 * The DirectDraw surface draw context: one region over the application's
 * surface, locked by the region's start and unlocked by its end, cleared by
 * the surface's own colour-fill blit with the surface's pixel value of the
 * clear colour.
 */
#include "Object/DrawContext/DrawContext.h"
#include "Object/DrawContext/RegionClear.h"

#include "Math/Scalar.h"
#include "Object/DrawContext/DrawRegion.h"
#include "Object/SharedObject.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <string.h>

// Lets the library draw straight into a DirectDraw surface that the application owns. Validation
// compares the surface's current description with the one kept from the last build and lays out
// the single draw region again when they differ or a change flag asks for it. For a frame,
// StartAccess stores the access flags first, because both the clear and the region start read
// them. The region start then locks the surface and publishes its pixel pointer and pitch, and the
// region end unlocks it and withdraws the pointer. No reference is taken on the surface, so it has
// to outlive its use here.
TVgXObjectClass ZgDDSurfaceDrawContextClass;

namespace {

// Position of the surface kind in a class's type list, one below the draw context type.
enum { kDDSurfaceDepth = 2 };

typedef struct TVgDDSurfaceDrawContextPrivate {
    TVgDDSurfaceDescriptor descriptor;
    // The description the region was last built from, or that of a newly set surface. Validation
    // measures change against it.
    DDSURFACEDESC surfaceDescription;
    // Written by StartAccess and read by the region's clear and start, so it describes the latest
    // access only.
    uint32_t accessFlags;
    TVgBoolean rebuildPending; /* a rebuild was due and has not succeeded yet */
} TVgDDSurfaceDrawContextPrivate;

template <typename F>
TVgXFunctionPointer iMethod(F f) {
    return reinterpret_cast<TVgXFunctionPointer>(f);
}

// Returns NULL for any other object and before the class is registered, because the instance
// offset comes from the class record. Callers test for it.
TVgDDSurfaceDrawContextPrivate *iPrivate(TVgObject drawContext) {
    if (!ZiDrawContext_IsOfType(drawContext, kVgDrawContextTypeDDSurface) || ZgDDSurfaceDrawContextClass == NULL)
        return NULL;
    return (TVgDDSurfaceDrawContextPrivate *)ZiObject_GetFamilyPrivate(
        drawContext, kDDSurfaceDepth, kVgDrawContextTypeDDSurface, ZgDDSurfaceDrawContextClass->instanceOffset);
}

void iPost(const char *text) { ZmError_Post(kVgErrorDrawContextFailure, text); }

HRESULT iSurface_GetDescription(LPDIRECTDRAWSURFACE surface, DDSURFACEDESC *description) {
    // DirectDraw rejects a description whose dwSize is not filled in, so the record is zeroed and
    // sized before the call.
    memset(description, 0, sizeof *description);
    description->dwSize = sizeof *description;
    return surface->lpVtbl->GetSurfaceDesc(surface, description);
}

/* The surface's description, with the creation's messages when it fails. */
bool iSurface_Describe(LPDIRECTDRAWSURFACE surface, DDSURFACEDESC *description) {
    const HRESULT result = iSurface_GetDescription(surface, description);
    if (result == DD_OK) return true;
    // Only these two results have a message. Any other failure, a lost surface for example,
    // returns false silently.
    if (result == DDERR_INVALIDOBJECT) iPost("DDSurfaceDrawContext: invalid object");
    if (result == DDERR_INVALIDPARAMS) iPost("DDSurfaceDrawContext: invalid params");
    return false;
}

/* The device pixel type and size of a surface format; false for a format
 * the context refuses. */
bool iSurface_PixelType(const DDSURFACEDESC &description, TVgXDevicePixelType *type, uint32_t *size) {
    struct Palette {
        DWORD flags;
        TVgXDevicePixelType type;
        uint32_t size;
    };
    static const Palette kPalettes[] = {
        {DDPF_PALETTEINDEXED8 | DDPF_PALETTEINDEXEDTO8, kVgXDevicePixelTypeGray8, 8},
        {DDPF_PALETTEINDEXED4, kVgXDevicePixelTypeGray4, 4},
        {DDPF_PALETTEINDEXED2, kVgXDevicePixelTypeGray2, 2},
        {DDPF_PALETTEINDEXED1, kVgXDevicePixelTypeGray1, 1},
    };
    const DDPIXELFORMAT &f = description.ddpfPixelFormat;
    // Palettised surfaces carry DDPF_RGB as well, so this turns away only formats such as YUV or
    // depth buffers.
    if (!(f.dwFlags & DDPF_RGB)) return false;
    const bool alpha = (f.dwFlags & DDPF_ALPHAPIXELS) != 0;
    *size = f.dwRGBBitCount;
    switch (f.dwRGBBitCount) {
        case 8:
            for (const Palette &palette : kPalettes) {
                // The first matching row wins, and its size replaces the bit count stored above.
                if (!(f.dwFlags & palette.flags)) continue;
                *type = palette.type;
                *size = palette.size;
                return true;
            }
            return false;
        case 16:
            // Five bits each for red and green, the 1-5-5-5 layout. The alpha flag decides whether
            // the top bit counts.
            if (f.dwRBitMask == 0x7C00 && f.dwGBitMask == 0x03E0) {
                *type = alpha ? kVgXDevicePixelTypeARGB16 : kVgXDevicePixelTypeRGB16;
                return true;
            }
            // Green has six bits here, which leaves no room for alpha, so the alpha flag is not
            // consulted.
            if (f.dwRBitMask == 0xF800 && f.dwGBitMask == 0x07E0) {
                *type = kVgXDevicePixelTypeRGB16_565;
                return true;
            }
            return false;
        // From 24 bits up the channel masks are not examined; the bit count and the alpha flag
        // alone choose the type.
        case 24: *type = kVgXDevicePixelTypeRGB24; return true;
        case 32: *type = alpha ? kVgXDevicePixelTypeARGB32 : kVgXDevicePixelTypeRGB32; return true;
        default: return false;
    }
}

// Returns a static string that must not be freed, or NULL for a result outside the table, which
// the caller reports as a general error.
const char *iBlt_ResultName(HRESULT result) {
    static const struct {
        HRESULT result;
        const char *name;
    } kNames[] = {
        {DDERR_GENERIC, "DDERR_GENERIC"},
        {DDERR_UNSUPPORTED, "DDERR_UNSUPPORTED"},
        {DDERR_INVALIDCLIPLIST, "DDERR_INVALIDCLIPLIST"},
        {DDERR_INVALIDPARAMS, "DDERR_INVALIDPARAMS"},
        {DDERR_INVALIDRECT, "DDERR_INVALIDRECT"},
        {DDERR_INVALIDOBJECT, "DDERR_INVALIDOBJECT"},
        {DDERR_NOCLIPLIST, "DDERR_NOCLIPLIST"},
        {DDERR_NOALPHAHW, "DDERR_NOALPHAHW"},
        {DDERR_NORASTEROPHW, "DDERR_NORASTEROPHW"},
        {DDERR_NOMIRRORHW, "DDERR_NOMIRRORHW"},
        {DDERR_NOSTRETCHHW, "DDERR_NOSTRETCHHW"},
        {DDERR_NOROTATIONHW, "DDERR_NOROTATIONHW"},
        {DDERR_NOZBUFFERHW, "DDERR_NOZBUFFERHW"},
        {DDERR_SURFACEBUSY, "DDERR_SURFACEBUSY"},
        {DDERR_SURFACELOST, "DDERR_SURFACELOST"},
        {DDERR_NOBLTHW, "DDERR_NOBLTHW"},
        {DDERR_NODDROPSHW, "DDERR_NODDROPSHW"},
    };
    for (const auto &entry : kNames)
        if (entry.result == result) return entry.name;
    return NULL;
}

/* The surface's own pixel value for an RGB colour (0x00BBGGRR): GDI writes
 * the colour into the top-left pixel, the locked surface gives its value,
 * and the pixel is put back. */
uint32_t iDDSurfaceDrawContext_MatchColor(LPDIRECTDRAWSURFACE surface, COLORREF color, uint32_t bitCount) {
    // All ones is the answer when the surface cannot be locked, so the clear still goes ahead with
    // that fill value.
    uint32_t result = 0xFFFFFFFF;
    HDC dc = NULL;
    bool kept = false;
    COLORREF keptPixel = 0;
    // GetDC holds the surface until ReleaseDC, so the context has to be released before the Lock
    // below can succeed.
    if (surface->lpVtbl->GetDC(surface, &dc) == DD_OK) {
        keptPixel = GetPixel(dc, 0, 0);
        kept = true;
        SetPixel(dc, 0, 0, color);
        surface->lpVtbl->ReleaseDC(surface, dc);
    }
    DDSURFACEDESC locked;
    memset(&locked, 0, sizeof locked);
    locked.dwSize = sizeof locked;
    if (surface->lpVtbl->Lock(surface, NULL, &locked, DDLOCK_WAIT, NULL) == DD_OK) {
        /* Only the pixel's own bytes: a wider read would pass the end of a
         * one-pixel surface. */
        uint32_t bytes = (bitCount + 7) / 8;
        if (bytes > 4) bytes = 4;
        const uint8_t *pixel = (const uint8_t *)locked.lpSurface;
        uint32_t value = 0;
        // Bytes are gathered lowest first: 0x1F followed by 0x7C in a 16-bit surface gives 0x7C1F.
        for (uint32_t i = 0; i < bytes; ++i) value |= (uint32_t)pixel[i] << (8 * i);
        // Bits beyond the pixel are masked off, so 24 bits keep 0xFFFFFF. A depth of 32 skips the
        // mask because shifting a 32-bit value by 32 is undefined in C++.
        result = bitCount < 32 ? value & ((1u << bitCount) - 1) : value;
        surface->lpVtbl->Unlock(surface, NULL);
    } else {
        // This second description serves only to choose between the two messages.
        DDSURFACEDESC description;
        memset(&description, 0, sizeof description);
        description.dwSize = sizeof description;
        surface->lpVtbl->GetSurfaceDesc(surface, &description);
        if (description.ddsCaps.dwCaps & DDSCAPS_PRIMARYSURFACE)
            iPost("DDSurfaceDrawContext: Failed to lock Primary Surface");
        else
            iPost("DDSurfaceDrawContext: Failed to lock NON-PRIMARY Surface");
    }
    // Runs after Unlock for the same reason as above, and only if the old pixel was really read;
    // otherwise a made-up black would be written.
    if (kept && surface->lpVtbl->GetDC(surface, &dc) == DD_OK) {
        SetPixel(dc, 0, 0, keptPixel);
        surface->lpVtbl->ReleaseDC(surface, dc);
    }
    return result;
}

// Fills the region's rectangle through the blitter. MatchColor needs GetDC and Lock, and Blt needs
// an unlocked surface, so this has to run while StartRegion's lock is not held.
TVgBoolean iDDSurfaceDrawContext_ClearRegion(TVgXDrawRegion drawRegion, const TVgColorARGB *color) {
    TVgDrawContextPrivate *p = ZiDrawContext_GetPrivate(drawRegion->drawContext);
    TVgDDSurfaceDrawContextPrivate *s = iPrivate(drawRegion->drawContext);
    if (p == NULL || s == NULL) return kVgFalse;
    // Having nothing to clear counts as success: either this access did not ask for a clear or the
    // context has clearing turned off.
    if (!(s->accessFlags & kVgXDrawRegionStartClear) || p->clearImageMethod == kVgClearImageMethodNone) return kVgTrue;
    /* Only the region's rectangle is filled: the pixels around a pane are
     * the application's. */
    const int32_t x0 = ZiMath_FloatToInt(drawRegion->deviceOffset.x);
    const int32_t y0 = ZiMath_FloatToInt(drawRegion->deviceOffset.y);
    const int32_t w = ZiMath_FloatToInt(drawRegion->deviceScale.x);
    const int32_t h = ZiMath_FloatToInt(drawRegion->deviceScale.y);
    // A hidden pane has zero extent, and an empty rectangle would make the blit fail, so it is
    // treated as done.
    if (w <= 0 || h <= 0) return kVgTrue;
    RECT rect = {x0, y0, x0 + w, y0 + h};
    // A region that covers the whole surface passes a NULL rectangle, which DirectDraw takes as
    // the entire surface.
    const bool whole = x0 == 0 && y0 == 0 && (uint32_t)w == s->surfaceDescription.dwWidth &&
                       (uint32_t)h == s->surfaceDescription.dwHeight;

    // A COLORREF keeps red in the lowest byte, then green, then blue, the reverse of the usual
    // 0xRRGGBB order.
    const COLORREF reference = (COLORREF)ZiColor_TruncatedByte(color->r) |
                               (COLORREF)ZiColor_TruncatedByte(color->g) << 8 |
                               (COLORREF)ZiColor_TruncatedByte(color->b) << 16;
    LPDIRECTDRAWSURFACE surface = s->descriptor.lpDirectDrawSurface;
    DDBLTFX effects;
    memset(&effects, 0, sizeof effects);
    effects.dwSize = sizeof effects;
    // Blt wants the fill colour as a raw pixel value in the surface's own format, hence the
    // conversion.
    effects.dwFillColor =
        iDDSurfaceDrawContext_MatchColor(surface, reference, s->surfaceDescription.ddpfPixelFormat.dwRGBBitCount);
    const HRESULT result =
        surface->lpVtbl->Blt(surface, whole ? NULL : &rect, NULL, NULL, DDBLT_COLORFILL | DDBLT_WAIT, &effects);
    if (result == DD_OK) return kVgTrue;
    const char *name = iBlt_ResultName(result);
    if (name)
        iPost(ZiError_FormatString("DDSurfaceDrawContext (Blt Clear): %s", name));
    else
        iPost("DDSurfaceDrawContext (Blt Clear): Other error!");
    return kVgFalse;
}

TVgBoolean iDDSurfaceDrawContext_StartRegion(TVgXDrawRegion drawRegion) {
    TVgDDSurfaceDrawContextPrivate *s = iPrivate(drawRegion->drawContext);
    if (s == NULL) return kVgFalse;
    // An access that asked for no lock succeeds at once and leaves the region's image and row
    // bytes untouched.
    if (s->accessFlags & kVgXDrawRegionStartNoLock) return kVgTrue;
    LPDIRECTDRAWSURFACE surface = s->descriptor.lpDirectDrawSurface;
    DDSURFACEDESC locked;
    memset(&locked, 0, sizeof locked);
    locked.dwSize = sizeof locked;
    if (surface->lpVtbl->Lock(surface, NULL, &locked, DDLOCK_WAIT, NULL) != DD_OK) return kVgFalse;
    // The address and pitch hold only for this lock. Both are taken afresh each time, since
    // DirectDraw may place the surface elsewhere on the next one.
    drawRegion->image = locked.lpSurface;
    drawRegion->descriptor.rowBytes = (uint32_t)locked.lPitch;
    return kVgTrue;
}

TVgBoolean iDDSurfaceDrawContext_EndRegion(TVgXDrawRegion drawRegion) {
    TVgDDSurfaceDrawContextPrivate *s = iPrivate(drawRegion->drawContext);
    if (s == NULL) return kVgFalse;
    LPDIRECTDRAWSURFACE surface = s->descriptor.lpDirectDrawSurface;
    (void)surface->lpVtbl->Unlock(surface, NULL);
    // The pointer is dead once the surface is unlocked, so it is cleared to keep later code from
    // using it.
    drawRegion->image = NULL;
    return kVgTrue;
}

// Does no drawing work itself. It must come before the region's clear and start, which act on the
// flags stored here.
TVgBoolean iDDSurfaceDrawContext_StartAccess(TVgXDrawRegion drawRegion, uint32_t flags) {
    TVgDDSurfaceDrawContextPrivate *s = iPrivate(drawRegion->drawContext);
    if (s == NULL) return kVgFalse;
    s->accessFlags = flags;
    return kVgTrue;
}

/* The formats a region's pixel type is read from: the flags, the bit count
 * and the masks. */
bool iSurface_SameFormat(const DDPIXELFORMAT &a, const DDPIXELFORMAT &b) {
    return a.dwFlags == b.dwFlags && a.dwRGBBitCount == b.dwRGBBitCount && a.dwRBitMask == b.dwRBitMask &&
           a.dwGBitMask == b.dwGBitMask && a.dwBBitMask == b.dwBBitMask && a.dwRGBAlphaBitMask == b.dwRGBAlphaBitMask;
}

/* The region is laid out again for a new surface, a new surface size or
 * pixel format, a changed pane or mask; never while it is started, when a
 * renderer holds its pixels and descriptor. */
TVgBoolean iDDSurfaceDrawContext_Validate(TVgObject drawContext) {
    TVgDrawContextPrivate *p = ZiDrawContext_GetPrivate(drawContext);
    TVgDDSurfaceDrawContextPrivate *s = iPrivate(drawContext);
    if (p == NULL || s == NULL) return kVgFalse;
    // A rebuild that an earlier call could not finish is taken up again, even if the change flags
    // have been cleared since.
    bool rebuild = s->rebuildPending != kVgFalse;
    if (p->drawRegions == NULL) {
        TVgXDrawRegion created = ZiDrawRegion_New(drawContext);
        if (created == NULL) return kVgFalse;
        // The region calls back through these three methods, so they are set once when it is
        // created and survive later layouts.
        created->startMethod = iDDSurfaceDrawContext_StartRegion;
        created->endMethod = iDDSurfaceDrawContext_EndRegion;
        created->clearMethod = iDDSurfaceDrawContext_ClearRegion;
        p->drawRegions = created;
        rebuild = true;
    }
    DDSURFACEDESC fresh;
    // Asked on every validation, because a surface can change its size or format without any
    // setter being called.
    if (!iSurface_Describe(s->descriptor.lpDirectDrawSurface, &fresh)) return kVgFalse;
    if (p->validationFlags &
        (kVgXDrawContextChangedDevice | kVgXDrawContextChangedDeviceSize | kVgXDrawContextChangedMask))
        rebuild = true;
    /* A surface restored after a mode change is the same object with
     * perhaps another size or pixel format. */
    const DDSURFACEDESC &kept = s->surfaceDescription;
    if (fresh.dwHeight != kept.dwHeight || fresh.dwWidth != kept.dwWidth) {
        // The flag is raised as well, so that readers of the validation flags learn of a change
        // found only here.
        p->validationFlags |= kVgXDrawContextChangedDeviceSize;
        rebuild = true;
    }
    if (!iSurface_SameFormat(fresh.ddpfPixelFormat, kept.ddpfPixelFormat)) {
        p->validationFlags |= kVgXDrawContextChangedDevice;
        rebuild = true;
    }
    TVgXDrawRegion r = p->drawRegions;
    if (!rebuild) return kVgTrue;
    /* Pending until it succeeds, also across a frame end that clears the flags. */
    s->rebuildPending = kVgTrue;
    // Reports success with the old layout still in force. The pending mark makes the first
    // validation after the region has ended do the work.
    if (r->started) return kVgTrue;

    r->active = kVgTrue;
    r->clipMaskState = kVgXClipMaskStateUnclipped;
    if (p->paneState) {
        // The pane is cut to the surface: x from 10 to 700 on a width of 640 gives offset 10 and
        // scale 630. When nothing is left the region is marked hidden rather than failing the
        // validation.
        if (!ZiDrawContext_ClampPane(&p->pane, (float)fresh.dwWidth, (float)fresh.dwHeight, &r->deviceOffset,
                                     &r->deviceScale))
            r->clipMaskState = kVgXClipMaskStateHidden;
    } else {
        r->deviceScale = TVgPoint2D{(float)fresh.dwWidth, (float)fresh.dwHeight};
        r->deviceOffset = TVgPoint2D{0.0f, 0.0f};
    }
    r->windowScale = r->deviceScale;
    // The transform uses the extent in whole pixels, converted the same way as in ClearRegion, so
    // drawing and clearing cover the same area.
    ZiDrawRegion_SetDeviceTransform(r, (float)ZiMath_FloatToInt(r->deviceScale.x),
                                    (float)ZiMath_FloatToInt(r->deviceScale.y));
    r->windowOffset = TVgPoint2D{0.0f, 0.0f};
    // The pixels belong to the surface, and there is no address for them until StartRegion locks
    // it.
    r->imageOwned = kVgFalse;
    r->image = NULL;
    // The descriptor spans the whole surface even with a pane, because the locked address is the
    // surface's first pixel. The pane enters through the device offset.
    r->descriptor.width = fresh.dwWidth;
    r->descriptor.height = fresh.dwHeight;
    // The real value is the pitch, which StartRegion stores at each lock.
    r->descriptor.rowBytes = 0;
    // A refused format leaves the rebuild pending, so each later validation tries again and posts
    // again until the surface has a usable format.
    if (!iSurface_PixelType(fresh, &r->descriptor.pixelType, &r->descriptor.pixelSize)) {
        iPost("DDSurfaceDrawContext: Unsupported pixel depth/format");
        return kVgFalse;
    }
    r->descriptor.bitOrder = kVgEndianBig;
    r->descriptor.byteOrder = kVgEndianLittle;
    p->windowWidth = fresh.dwWidth;
    p->windowHeight = fresh.dwHeight;
    // The mask record is allocated once and kept across rebuilds, and it starts zeroed so that it
    // holds no stray image pointer.
    if (p->maskState && r->descriptor.clipMask == NULL) {
        r->descriptor.clipMask = (TVgBitmap *)ZiMemory_Allocate(sizeof(TVgBitmap));
        if (r->descriptor.clipMask == NULL) return kVgFalse;
        memset(r->descriptor.clipMask, 0, sizeof(TVgBitmap));
    }
    /* What was built from is what later validations compare with. */
    s->surfaceDescription = fresh;
    s->rebuildPending = kVgFalse;
    return kVgTrue;
}

TVgStatus iDDSurfaceDrawContext_New(TVgObject drawContext, void *privateData, const void *parameters) {
    const TVgDDSurfaceDrawContextData *data = (const TVgDDSurfaceDrawContextData *)parameters;
    TVgDDSurfaceDrawContextPrivate *s = (TVgDDSurfaceDrawContextPrivate *)privateData;
    memset(s, 0, sizeof *s);
    // Checked before the description is read, since that call goes through the surface's method
    // table.
    if (data->ddSurfaceDescriptor.lpDirectDrawSurface == NULL) {
        ZmError_Post(kVgErrorParameterNULL, "ddSurfaceDescriptor->lpDirectDrawSurface");
        return kVgFailure;
    }
    s->descriptor = data->ddSurfaceDescriptor;
    ZiDrawContext_SetValidationFlags(drawContext, kVgXDrawContextChangedDeviceSize | kVgXDrawContextChangedDevice);
    // A surface that cannot be described at creation makes the creation fail, so the first
    // validation always has a description to compare with.
    if (!iSurface_Describe(s->descriptor.lpDirectDrawSurface, &s->surfaceDescription)) return kVgFailure;
    s->accessFlags = 0;
    return kVgSuccess;
}

// Nothing to give back: the private data holds no allocation and no reference on the surface.
void iDDSurfaceDrawContext_Delete(TVgObject, void *) {}

// Methods answered with NULL stay empty in the class's slots. The base class accepts that for all
// but validate, without which registration would be refused.
TVgXFunctionPointer iDDSurfaceDrawContext_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeDrawContextValidate: return iMethod(iDDSurfaceDrawContext_Validate);
        case kVgXMethodTypeDrawContextStartAccess: return iMethod(iDDSurfaceDrawContext_StartAccess);
        case kVgXMethodTypeObjectNew: return iMethod(iDDSurfaceDrawContext_New);
        case kVgXMethodTypeObjectDelete: return iMethod(iDDSurfaceDrawContext_Delete);
        default: return NULL;
    }
}

}  // namespace

extern "C" {

// Until this has succeeded, New returns NULL and iPrivate finds no private data.
TVgStatus ZiDDSurfaceDrawContext_Register(void) {
    ZgDDSurfaceDrawContextClass = ZiObjectHierarchy_RegisterClassByType(
        kVgSharedTypeDrawContext, kVgDrawContextTypeDDSurface, "DDSurfaceDrawContext",
        iDDSurfaceDrawContext_MetaHandler, NULL, 0, sizeof(TVgDDSurfaceDrawContextPrivate));
    return ZgDDSurfaceDrawContextClass ? kVgSuccess : kVgFailure;
}

// The record goes to the base class's New and to this class's New alike, so it has to begin with
// the common draw context data.
TVgObject ZiDDSurfaceDrawContext_New(const TVgDDSurfaceDrawContextData *data) {
    if (ZgDDSurfaceDrawContextClass == NULL) return NULL;
    return ZmObject_New(ZgDDSurfaceDrawContextClass, data);
}

// The descriptor's surface is used at once and must not be NULL; unlike creation, there is no
// check here. The previous surface is simply forgotten, as no reference was held on it.
TVgStatus ZiDDSurfaceDrawContext_SetDirectDrawSurface(TVgObject drawContext, const TVgDDSurfaceDescriptor *descriptor) {
    TVgDDSurfaceDrawContextPrivate *s = iPrivate(drawContext);
    if (s == NULL) return kVgFailure;
    /* The new surface's description is kept at once when it can be had, so
     * that validation compares the surface with itself and not with the one
     * before. One that cannot be had is the next validation's to report:
     * the flags set here make it rebuild from a fresh description. */
    DDSURFACEDESC description;
    if (iSurface_GetDescription(descriptor->lpDirectDrawSurface, &description) == DD_OK)
        s->surfaceDescription = description;
    s->descriptor = *descriptor;
    ZiDrawContext_SetValidationFlags(drawContext, kVgXDrawContextChangedDeviceSize | kVgXDrawContextChangedDevice);
    ZiShared_Edited(drawContext);
    return kVgSuccess;
}

// Hands out the stored pointer without adding a COM reference, so the caller must not release it
// on the strength of this call.
TVgStatus ZiDDSurfaceDrawContext_GetDirectDrawSurface(TVgObject drawContext, TVgDDSurfaceDescriptor *descriptor) {
    const TVgDDSurfaceDrawContextPrivate *s = iPrivate(drawContext);
    if (s == NULL) return kVgFailure;
    *descriptor = s->descriptor;
    return kVgSuccess;
}

}  // extern "C"
