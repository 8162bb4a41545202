/*
 * Device contexts: the list of live DCs, memory DCs and the bitmaps
 * selected into them, device capabilities, BitBlt between any two DCs and
 * single pixels.
 */
#include "GdiObjects.h"
#include "Kernel.h"

#include <algorithm>
#include <new>

namespace {

// Keeps the device contexts in one linked list and carries out the drawing calls on them. A handle
// is the address of its record, and it is live only while that record is in the list. The entry
// points look their handles up first, then reach the pixels through ZpiDC_Pixels, whether a
// window, a bitmap or a surface holds them. Copies are trimmed to both devices before a pixel is
// touched, and drawing into a window ends by reporting the damage to the display. SelectObject and
// ZpiDC_Free together keep each bitmap's link to its DC true.
ZpDC *gDCs;

/* Trims one axis of a copy to what lies inside both devices, the
 * destination's part of it being toLow to toHigh. */
void iBlt_Clip(int64_t &to, int64_t &from, int64_t &size, int64_t toLow, int64_t toHigh, int64_t fromSize) {
    // The lead is what must be skipped at the low end so that neither side starts before its
    // limit. With to -5, from 2, size 10, limits 0 to 8 and fromSize 20, the lead is 5, giving to
    // 0, from 7 and size 5. Both positions move together so the pixels stay paired. A size of zero
    // or less means nothing is left to copy.
    int64_t lead = std::max({int64_t(0), toLow - to, -from});
    to += lead;
    from += lead;
    size = std::min({size - lead, toHigh - to, fromSize - from});
}

}  // namespace

// Compares addresses without reading through the handle, so a stale, null or foreign value is
// answered with null.
ZpDC *ZpiDC_Find(HDC hdc) {
    for (ZpDC *dc = gDCs; dc; dc = dc->next)
        if (dc == hdc) return dc;
    return nullptr;
}

ZpDC *ZpiDC_New(ZpDCKind kind, const ZpFormat &device) {
    ZpDC *dc = new (std::nothrow) ZpDC{};
    if (!dc) return nullptr;
    // The record starts zeroed, so the window, surface and clip stay empty until the caller sets
    // what its kind needs. Only a memory DC gets a bitmap here, which SelectObject and
    // ZpiDC_Pixels rely on.
    dc->kind = kind;
    dc->device = device;
    if (kind == ZpDCKind_Memory) dc->bitmap = ZpiBitmap_Stock();
    dc->next = gDCs;
    gDCs = dc;
    return dc;
}

void ZpiDC_Free(ZpDC *dc) {
    for (ZpDC **p = &gDCs; *p; p = &(*p)->next) {
        if (*p == dc) {
            *p = dc->next;
            break;
        }
    }
    // The bitmap outlives the DC. Its link must be cleared, or SelectObject would go on refusing
    // it for other DCs. The stock bitmap carries no such link, since many DCs may hold it at once.
    if (dc->bitmap && !dc->bitmap->stock) dc->bitmap->selectedInto = nullptr;
    delete dc;
}

void ZpiDC_FreeWindowDCs(const ZpWindow *window) {
    ZpDC *dc = gDCs;
    while (dc) {
        // Read before the record can be freed, as the walk goes on from it.
        ZpDC *next = dc->next;
        if (dc->kind == ZpDCKind_Window && dc->window == window) ZpiDC_Free(dc);
        dc = next;
    }
}

DWORD ZpiDC_CountMemory(void) {
    DWORD count = 0;
    for (ZpDC *dc = gDCs; dc; dc = dc->next)
        if (dc->kind == ZpDCKind_Memory) ++count;
    return count;
}

// The answer points into the window or bitmap record itself, so it must be asked for again after
// another bitmap is selected. The DC must not be null.
const ZpPixelBuffer *ZpiDC_Pixels(const ZpDC *dc) {
    switch (dc->kind) {
        case ZpDCKind_Window: return &dc->window->pixels;
        case ZpDCKind_Memory: return &dc->bitmap->pixels;
        default: return dc->surface;
    }
}

extern "C" {

HDC CreateCompatibleDC(HDC hdc) {
    ZpDC *model = ZpiDC_Find(hdc);
    if (!model) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (ZpiGdi_Fails(ZpGdiCall_CreateCompatibleDC)) return nullptr;
    // Only the device format is taken from the model. The new DC holds the stock bitmap, whatever
    // the model has selected.
    ZpDC *dc = ZpiDC_New(ZpDCKind_Memory, model->device);
    if (!dc) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return dc;
}

BOOL DeleteDC(HDC hdc) {
    ZpDC *dc = ZpiDC_Find(hdc);
    // Window and surface DCs are refused here, because they are not the caller's to delete.
    if (!dc || dc->kind != ZpDCKind_Memory) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    ZpiDC_Free(dc);
    return TRUE;
}

int GetDeviceCaps(HDC hdc, int index) {
    ZpDC *dc = ZpiDC_Find(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    switch (index) {
        case BITSPIXEL: return (int)dc->device.bitCount;
        case PLANES: return 1;
        case HORZRES:
        case VERTRES: {
            LONG width, height;
            ZpiScreen_Size(&width, &height);
            return (int)(index == HORZRES ? width : height);
        }
        default: return 0;
    }
}

// Answers the bitmap that was selected before, so the caller can put it back later. All checks
// come before the first change, so a refused call leaves the DC and both bitmaps as they were.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
    ZpDC *dc = ZpiDC_Find(hdc);
    ZpBitmap *bitmap = ZpiBitmap_Find(object);
    if (!dc || !bitmap) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Must come before the check of selectedInto, which would refuse a bitmap already held by this
    // same DC.
    if (dc->bitmap == bitmap) return bitmap;
    /* A bitmap lives in one DC at a time, and a device-dependent one only in
     * a DC of its own device's format. */
    bool fits = bitmap->stock || bitmap->section || ZpiFormat_Same(bitmap->pixels.format, dc->device);
    if (dc->kind != ZpDCKind_Memory || (!bitmap->stock && bitmap->selectedInto) || !fits) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    ZpBitmap *old = dc->bitmap;
    // The old bitmap is released before the new one is linked, keeping selectedInto equal to the
    // one DC that holds a bitmap.
    if (!old->stock) old->selectedInto = nullptr;
    dc->bitmap = bitmap;
    if (!bitmap->stock) bitmap->selectedInto = dc;
    return old;
}

BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop) {
    if (rop != SRCCOPY && rop != SRCAND) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ZpDC *toDC = ZpiDC_Find(destination);
    ZpDC *fromDC = ZpiDC_Find(source);
    if (!toDC || !fromDC) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const ZpPixelBuffer &to = *ZpiDC_Pixels(toDC);
    const ZpPixelBuffer &from = *ZpiDC_Pixels(fromDC);
    // Widened to 64 bits so that sums and negations of extreme int coordinates cannot overflow
    // during trimming. Afterwards the values lie inside both devices and fit 32 bits again.
    int64_t toX = x, toY = y, fromX = sourceX, fromY = sourceY, w = width, h = height;
    RECT inside{0, 0, to.width, to.height};
    if (toDC->clipped) {
        inside.left = std::max(inside.left, toDC->clip.left);
        inside.top = std::max(inside.top, toDC->clip.top);
        inside.right = std::min(inside.right, toDC->clip.right);
        inside.bottom = std::min(inside.bottom, toDC->clip.bottom);
    }
    iBlt_Clip(toX, fromX, w, inside.left, inside.right, from.width);
    iBlt_Clip(toY, fromY, h, inside.top, inside.bottom, from.height);
    // Both pixels are decoded to COLORREF first, so the two formats may differ. A white source
    // pixel (0xFFFFFF) keeps the destination's colour and a black one (0) makes it black.
    if (w > 0 && h > 0 && rop == SRCAND) {
        for (int64_t row = 0; row < h; ++row) {
            for (int64_t column = 0; column < w; ++column) {
                int32_t tx = (int32_t)(toX + column), ty = (int32_t)(toY + row);
                COLORREF a = ZpiFormat_Decode(to.format, ZpiPixels_Read(to, tx, ty));
                COLORREF b = ZpiFormat_Decode(from.format,
                                              ZpiPixels_Read(from, (int32_t)(fromX + column), (int32_t)(fromY + row)));
                ZpiPixels_Write(to, tx, ty, ZpiFormat_Encode(to.format, a & b));
            }
        }
    } else if (w > 0 && h > 0)
        ZpiPixels_Copy(to, (int32_t)toX, (int32_t)toY, from, (int32_t)fromX, (int32_t)fromY, (int32_t)w, (int32_t)h);
    if (w > 0 && h > 0 && toDC->kind == ZpDCKind_Window) ZpiDisplay_Damage(toDC->window);
    // A copy trimmed away entirely still succeeds, without damaging the window.
    return TRUE;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    ZpDC *dc = ZpiDC_Find(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return CLR_INVALID;
    }
    const ZpPixelBuffer &pixels = *ZpiDC_Pixels(dc);
    // A point outside the pixels answers CLR_INVALID but leaves the last error alone, unlike a bad
    // handle.
    if (!ZpiPixels_Contains(pixels, x, y)) return CLR_INVALID;
    return ZpiFormat_Decode(pixels.format, ZpiPixels_Read(pixels, x, y));
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
    ZpDC *dc = ZpiDC_Find(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return CLR_INVALID;
    }
    const ZpPixelBuffer &pixels = *ZpiDC_Pixels(dc);
    if (!ZpiPixels_Contains(pixels, x, y)) return CLR_INVALID;
    uint32_t value = ZpiFormat_Encode(pixels.format, color);
    ZpiPixels_Write(pixels, x, y, value);
    if (dc->kind == ZpDCKind_Window) ZpiDisplay_Damage(dc->window);
    // Decoded from the stored value, so the caller gets the colour the format could hold, which
    // may differ from the one asked for.
    return ZpiFormat_Decode(pixels.format, value);
}

}  // extern "C"
