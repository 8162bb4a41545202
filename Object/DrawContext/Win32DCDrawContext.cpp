/*
 * The window device-context draw context: renderers draw into a back
 * buffer, a top-down DIB section in a memory DC compatible with the
 * window's DC and as large as its client area, which is copied to the
 * window with BitBlt.
 */
#include "Object/DrawContext/DrawContext.h"

#include "Object/DrawContext/DrawRegion.h"
#include "Object/DrawContext/RegionClear.h"
#include "Object/SharedObject.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"
#include "User.h"

#include <string.h>

// Keeps a window drawing context's pixels in memory and shows them by copying. Creation and a
// change of DC only record the handle and raise change flags; validation then measures the window,
// makes the draw region once, and builds the memory DC and the DIB section selected into it.
// Clearing writes to the section's pixels through the region, and the region's blit method copies
// them to the window. The private record holds the GDI handles, while the region's imageOwned flag
// tells whether a back buffer is there to release. The class must be registered before a context
// can be created or its private record found.
TVgXObjectClass ZgWin32DCDrawContextClass;

namespace {

enum { kWin32DCDepth = 2 };

typedef struct TVgWin32DCDrawContextPrivate {
    // The caller's DC: it is stored and used here but not released, even when the context is
    // deleted.
    HDC hdc;
    HDC hMemoryDC;
    HBITMAP backBuffer;
    // The bitmap the memory DC held before the back buffer. It must be selected back before the
    // back buffer is deleted, because GDI does not delete a bitmap that is still selected into a
    // DC.
    HGDIOBJ oldBitmap;
    // Memory that belongs to the DIB section: it goes away with DeleteObject on backBuffer and
    // must not be freed by itself.
    void *backBufferBits;
    HDC memoryDCSource; /* the DC the memory DC was made compatible with */
} TVgWin32DCDrawContextPrivate;

// The methods have different signatures but travel as one generic pointer type, so whoever calls
// one must cast it back to its exact signature.
template <typename F>
TVgXFunctionPointer iMethod(F f) {
    return reinterpret_cast<TVgXFunctionPointer>(f);
}

const char *const kValidate = "iWin32DCDrawContext_Validate";
const char *const kAllocate = "iWin32DCDrawContext_AllocateBackBufferBits";
const char *const kDeleteBits = "iWin32DCDrawContext_DeleteBackBufferBits";
const char *const kDelete = "iWin32DCDrawContext_Delete";

// The format must hold exactly one %s, which takes the routine name.
void iPost(TVgError code, const char *format, const char *routine) {
    ZmError_Post(code, ZiError_FormatString(format, routine));
}

// Gives NULL for another kind of draw context and before the class is registered, so callers test
// the result instead of checking the type themselves.
TVgWin32DCDrawContextPrivate *iPrivate(TVgObject drawContext) {
    if (!ZiDrawContext_IsOfType(drawContext, kVgDrawContextTypeWin32DC) || ZgWin32DCDrawContextClass == NULL)
        return NULL;
    return (TVgWin32DCDrawContextPrivate *)ZiObject_GetFamilyPrivate(
        drawContext, kWin32DCDepth, kVgDrawContextTypeWin32DC, ZgWin32DCDrawContextClass->instanceOffset);
}

/* The back-buffer layout for the device's bits per pixel. */
struct iBackBufferFormat {
    WORD bitCount;
    DWORD compression;
    DWORD masks[3];
    TVgXDevicePixelType pixelType;
};

iBackBufferFormat iBackBuffer_Format(HDC hdc) {
    switch (GetDeviceCaps(hdc, BITSPIXEL)) {
        // With BI_RGB the masks are not used, so they stay zero.
        case 24: return {24, BI_RGB, {0, 0, 0}, kVgXDevicePixelTypeRGB24};
        case 16:
            // BITSPIXEL is 16 for both 5-5-5 and 5-6-5 devices, so the packing has to be probed.
            // The masks then give the section the same layout, and the copy to the window needs no
            // colour conversion.
            if (ZiWin32DC_Get16BitPixelType(hdc) == kVgXDevicePixelTypeRGB16_565)
                return {16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, kVgXDevicePixelTypeRGB16_565};
            return {16, BI_BITFIELDS, {0x7C00, 0x03E0, 0x001F}, kVgXDevicePixelTypeRGB16};
        // Depths without a case of their own, such as 8 bits, also get a 32-bit buffer; BitBlt
        // converts the pixels on the way to the window.
        default: return {32, BI_RGB, {0, 0, 0}, kVgXDevicePixelTypeRGB32};
    }
}

/* Rows of a DIB section are padded to whole words. */
uint32_t iBackBuffer_RowBytes(uint32_t width, uint32_t bitCount) {
    // A width of 5 at 24 bits is 15 bytes, and (15 + 3) & ~3 gives 16. The product is taken in 64
    // bits so that a large width does not wrap before the rounding.
    return (uint32_t)(((uint64_t)width * (bitCount / 8) + 3) & ~(uint64_t)3);
}

void iWin32DCDrawContext_DeleteBackBufferBits(TVgWin32DCDrawContextPrivate *w, TVgXDrawRegion r) {
    // Without an owned image there is nothing to release, which makes a second call harmless.
    if (!r->imageOwned) return;
    if (w->backBuffer) {
        if (w->hMemoryDC && w->oldBitmap) SelectObject(w->hMemoryDC, w->oldBitmap);
        if (!DeleteObject(w->backBuffer))
            iPost(kVgErrorWin32System, "%s: Attempt delete back buffer (DIB section) failed.", kDeleteBits);
    }
    w->oldBitmap = NULL;
    w->backBuffer = NULL;
    w->backBufferBits = NULL;
    r->image = NULL;
    r->imageOwned = kVgFalse;
    // Cleared along with the image; a later successful allocation installs the method again.
    r->imageDeleteMethod = NULL;
}

// The form of the release that a region can call, finding the private record through the region's
// context.
void iWin32DCDrawContext_DeleteImage(TVgXDrawRegion drawRegion) {
    TVgWin32DCDrawContextPrivate *w = iPrivate(drawRegion->drawContext);
    if (w) iWin32DCDrawContext_DeleteBackBufferBits(w, drawRegion);
}

// Makes a back buffer of the size stored in the context, releasing the former one first. A failure
// after that release leaves the region without an image; backBuffer is then NULL, which makes the
// next validation try again.
TVgBoolean iWin32DCDrawContext_AllocateBackBufferBits(TVgDrawContextPrivate *p, TVgWin32DCDrawContextPrivate *w) {
    TVgXDrawRegion r = p->drawRegions;
    if (!ZmAssert(r != NULL && w->hMemoryDC != NULL)) return kVgFalse;
    // BITMAPINFO has room for one colour entry only, while BI_BITFIELDS needs three DWORD masks
    // after the header: 40 + 12 = 52 bytes against 44.
    const uint32_t headerSize = (uint32_t)(sizeof(BITMAPINFOHEADER) + 3 * sizeof(DWORD));
    BITMAPINFO *info =
        (BITMAPINFO *)ZiMemory_Allocate(headerSize > sizeof(BITMAPINFO) ? headerSize : sizeof(BITMAPINFO));
    if (info == NULL) {
        iPost(kVgErrorOutOfMemory, "%s: Attempt to allocate bitmapinfo header failed.", kAllocate);
        return kVgFalse;
    }
    r->deviceScale = TVgPoint2D{(float)p->windowWidth, (float)p->windowHeight};
    r->windowScale = r->deviceScale;
    ZiDrawRegion_SetDeviceTransform(r, (float)p->windowWidth, (float)p->windowHeight);
    if (r->imageOwned) iWin32DCDrawContext_DeleteBackBufferBits(w, r);
    r->descriptor.width = p->windowWidth;
    r->descriptor.height = p->windowHeight;

    const iBackBufferFormat format = iBackBuffer_Format(w->hdc);
    memset(info, 0, headerSize);
    BITMAPINFOHEADER &header = info->bmiHeader;
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = (LONG)p->windowWidth;
    // The negative height puts the top row first in memory, so image points at the top left pixel
    // and rowBytes steps down the window.
    header.biHeight = -(LONG)p->windowHeight; /* rows top-down */
    header.biPlanes = 1;
    header.biBitCount = format.bitCount;
    header.biCompression = format.compression;
    // The masks lie directly behind the header, where a palette would otherwise start.
    memcpy((uint8_t *)info + sizeof(BITMAPINFOHEADER), format.masks, sizeof format.masks);

    void *bits = NULL;
    w->backBuffer = CreateDIBSection(w->hdc, info, DIB_RGB_COLORS, &bits, NULL, 0);
    if (w->backBuffer == NULL) {
        iPost(kVgErrorWin32System, "%s: Attempt create back buffer failed - CreateDIBSection.", kAllocate);
        ZiMemory_Free(info);
        return kVgFalse;
    }
    w->backBufferBits = bits;
    w->oldBitmap = SelectObject(w->hMemoryDC, w->backBuffer);
    if (w->oldBitmap == NULL) {
        iPost(kVgErrorWin32System, "%s: Attempt create back buffer failed - selecting bitmap into memory DC.",
              kAllocate);
        // The selection failed, so the bitmap is in no DC and can be deleted at once. imageOwned
        // is still false here, so the usual release would have skipped it.
        DeleteObject(w->backBuffer);
        w->backBuffer = NULL;
        w->backBufferBits = NULL;
        ZiMemory_Free(info);
        return kVgFalse;
    }
    // Set only once the section exists and is selected, since the release relies on this flag to
    // know that both must be undone.
    r->imageOwned = kVgTrue;
    r->imageDeleteMethod = iWin32DCDrawContext_DeleteImage;
    r->image = bits;
    r->descriptor.pixelSize = format.bitCount;
    r->descriptor.rowBytes = iBackBuffer_RowBytes(p->windowWidth, format.bitCount);
    r->descriptor.pixelType = format.pixelType;
    r->descriptor.bitOrder = kVgEndianBig;
    r->descriptor.byteOrder = kVgEndianLittle;
    ZiMemory_Free(info);
    return kVgTrue;
}

// Changes the back buffer only; the window shows the result after the next blit.
TVgBoolean iWin32DCDrawContext_ClearRegion(TVgXDrawRegion drawRegion, const TVgColorARGB *color) {
    ZiMemoryRegion_Clear(color, drawRegion);
    return kVgTrue;
}

TVgBoolean iWin32DCDrawContext_UpdateRegion(TVgXDrawRegion drawRegion) {
    TVgDrawContextPrivate *p = ZiDrawContext_GetPrivate(drawRegion->drawContext);
    TVgWin32DCDrawContextPrivate *w = iPrivate(drawRegion->drawContext);
    if (p == NULL || w == NULL) return kVgFalse;
    // Copies the stored size, not the current client size. While a region is started that size is
    // held back, so it still matches the back buffer.
    return BitBlt(w->hdc, 0, 0, (int)p->windowWidth, (int)p->windowHeight, w->hMemoryDC, 0, 0, SRCCOPY) ? kVgTrue
                                                                                                        : kVgFalse;
}

/* The memory DC is made again only for another DC, the back buffer only for
 * a new memory DC or another client size, and neither while a region is
 * started: a renderer may be drawing into the pixels. The change flags are
 * raised all the same, so renderers rebuild what they keep. */
TVgBoolean iWin32DCDrawContext_Validate(TVgObject drawContext) {
    TVgDrawContextPrivate *p = ZiDrawContext_GetPrivate(drawContext);
    TVgWin32DCDrawContextPrivate *w = iPrivate(drawContext);
    if (p == NULL || w == NULL) return kVgFalse;
    if (w->hdc == NULL) {
        iPost(kVgErrorWin32System, "%s: hdc is NULL", kValidate);
        return kVgFalse;
    }
    HWND window = WindowFromDC(w->hdc);
    if (window == NULL) {
        iPost(kVgErrorWin32System, "%s: Attempt to retrieve HWND associated with DC failed", kValidate);
        return kVgFalse;
    }
    // The DC is kept between calls, which needs a window class that gives each window its own. The
    // class style is looked at only when the device is flagged as changed.
    if ((p->validationFlags & kVgXDrawContextChangedDevice) && !(GetClassLongA(window, GCL_STYLE) & CS_OWNDC)) {
        iPost(kVgErrorWin32System, "%s: DC is not private; window class must be CS_OWNDC", kValidate);
        return kVgFalse;
    }
    RECT client;
    if (!GetClientRect(window, &client)) {
        iPost(kVgErrorWin32System, "%s: Attempt to get dimensions of window failed.", kValidate);
        return kVgFalse;
    }
    // Read before a region may be created below, so a first validation counts as not started and
    // goes on to build the buffer.
    const bool started = p->drawRegions && p->drawRegions->started;
    // GetClientRect puts the left and top at 0, so right and bottom are the width and height. When
    // a region is started the old size stays stored, and a later validation meets the difference
    // again and takes it over.
    if ((uint32_t)client.right != p->windowWidth || (uint32_t)client.bottom != p->windowHeight) {
        p->validationFlags |= kVgXDrawContextChangedDeviceSize;
        if (!started) {
            p->windowWidth = (uint32_t)client.right;
            p->windowHeight = (uint32_t)client.bottom;
        }
    }
    p->doubleBufferState = kVgTrue;
    // The region is made once and kept across changes of DC and size; its image is filled in by
    // the allocation below.
    if (p->drawRegions == NULL) {
        TVgXDrawRegion r = ZiDrawRegion_New(drawContext);
        if (r == NULL) return kVgFalse;
        r->clearMethod = iWin32DCDrawContext_ClearRegion;
        r->blitMethod = iWin32DCDrawContext_UpdateRegion;
        r->imageDeleteMethod = iWin32DCDrawContext_DeleteImage;
        r->active = kVgTrue;
        r->clipMaskState = kVgXClipMaskStateUnclipped;
        r->deviceOffset = TVgPoint2D{0.0f, 0.0f};
        r->windowOffset = TVgPoint2D{0.0f, 0.0f};
        p->drawRegions = r;
    }
    if (started) return kVgTrue;

    TVgXDrawRegion r = p->drawRegions;
    bool newMemoryDC = false;
    // A new handle set on the context shows up here as a difference from memoryDCSource; setting
    // the same handle again keeps the memory DC.
    if (w->hMemoryDC == NULL || w->memoryDCSource != w->hdc) {
        // Goes before DeleteDC, because the release needs the memory DC to select the old bitmap
        // back.
        iWin32DCDrawContext_DeleteBackBufferBits(w, r);
        if (w->hMemoryDC) {
            if (!DeleteDC(w->hMemoryDC)) {
                iPost(kVgErrorWin32System, "%s: Attempt delete back buffer (memory DC) failed.", kValidate);
                // The handle and its source are left as they were, so the next validation tries
                // the deletion again.
                return kVgFalse;
            }
            w->hMemoryDC = NULL;
            w->memoryDCSource = NULL;
        }
        w->hMemoryDC = CreateCompatibleDC(w->hdc);
        if (w->hMemoryDC == NULL) {
            iPost(kVgErrorWin32System, "%s: Attempt create back buffer (memory DC) failed.", kValidate);
            return kVgFalse;
        }
        w->memoryDCSource = w->hdc;
        newMemoryDC = true;
    }
    // A new memory DC has no back buffer selected, so one is needed even at an unchanged size. A
    // NULL backBuffer covers an earlier allocation that failed after the region's size was already
    // updated.
    if (newMemoryDC || w->backBuffer == NULL || r->descriptor.width != p->windowWidth ||
        r->descriptor.height != p->windowHeight)
        return iWin32DCDrawContext_AllocateBackBufferBits(p, w);
    return kVgTrue;
}

TVgStatus iWin32DCDrawContext_New(TVgObject drawContext, void *privateData, const void *parameters) {
    const TVgWin32DCDrawContextData *data = (const TVgWin32DCDrawContextData *)parameters;
    TVgWin32DCDrawContextPrivate *w = (TVgWin32DCDrawContextPrivate *)privateData;
    // Validation and deletion read NULL handles as not yet made, so the record must start zeroed.
    memset(w, 0, sizeof *w);
    w->hdc = data->hdc;
    // No GDI object is made here; the flags mark both device and size as changed for the first
    // validation.
    ZiDrawContext_SetValidationFlags(drawContext, kVgXDrawContextChangedDeviceSize | kVgXDrawContextChangedDevice);
    return kVgSuccess;
}

void iWin32DCDrawContext_Delete(TVgObject drawContext, void *privateData) {
    TVgWin32DCDrawContextPrivate *w = (TVgWin32DCDrawContextPrivate *)privateData;
    TVgDrawContextPrivate *p = ZiDrawContext_GetPrivate(drawContext);
    if (w == NULL) return;
    // The back buffer goes before the memory DC it is selected into. This also clears the region's
    // image and delete method, so the region is left with no pointer to the freed pixels.
    if (p && p->drawRegions) iWin32DCDrawContext_DeleteBackBufferBits(w, p->drawRegions);
    if (w->hMemoryDC && !DeleteDC(w->hMemoryDC))
        iPost(kVgErrorWin32System, "%s: Attempt delete double buffer (memory DC) failed.", kDelete);
    w->hMemoryDC = NULL;
    w->memoryDCSource = NULL;
}

TVgXFunctionPointer iWin32DCDrawContext_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeDrawContextValidate: return iMethod(iWin32DCDrawContext_Validate);
        case kVgXMethodTypeObjectNew: return iMethod(iWin32DCDrawContext_New);
        case kVgXMethodTypeObjectDelete: return iMethod(iWin32DCDrawContext_Delete);
        // NULL tells the class system that this class has no method of its own for the type.
        default: return NULL;
    }
}

}  // namespace

extern "C" {

// The size given here is that of the private record which the new and delete methods receive.
TVgStatus ZiWin32DCDrawContext_Register(void) {
    ZgWin32DCDrawContextClass = ZiObjectHierarchy_RegisterClassByType(
        kVgSharedTypeDrawContext, kVgDrawContextTypeWin32DC, "Win32DCDrawContext", iWin32DCDrawContext_MetaHandler,
        NULL, 0, sizeof(TVgWin32DCDrawContextPrivate));
    return ZgWin32DCDrawContextClass ? kVgSuccess : kVgFailure;
}

TVgObject ZiWin32DCDrawContext_New(const TVgWin32DCDrawContextData *data) {
    if (ZgWin32DCDrawContextClass == NULL) return NULL;
    return ZmObject_New(ZgWin32DCDrawContextClass, data);
}

TVgStatus ZiWin32DCDrawContext_SetDC(TVgObject drawContext, HDC hdc) {
    TVgWin32DCDrawContextPrivate *w = iPrivate(drawContext);
    if (w == NULL) return kVgFailure;
    // Only the handle changes here. The memory DC and back buffer made for the former DC stay
    // until a validation with no region started; a NULL handle is accepted and makes validation
    // fail with a post.
    w->hdc = hdc;
    ZiDrawContext_SetValidationFlags(drawContext, kVgXDrawContextChangedDeviceSize | kVgXDrawContextChangedDevice);
    ZiShared_Edited(drawContext);
    return kVgSuccess;
}

// On failure the caller's variable is left untouched. The handle given out is the stored one, with
// no change of ownership.
TVgStatus ZiWin32DCDrawContext_GetDC(TVgObject drawContext, HDC *hdc) {
    TVgWin32DCDrawContextPrivate *w = iPrivate(drawContext);
    if (w == NULL) return kVgFailure;
    *hdc = w->hdc;
    return kVgSuccess;
}

}  // extern "C"
