/*
 * The software engine's frame: render start prepares depth and colour of
 * the frame's dirty rectangle (cleared, copied from an initial context, or
 * left to the client's notice) and locks a DirectDraw surface; render end
 * hands the image to the notices, copies it to the window and unlocks the
 * surface; flush copies a single-buffered window image mid-frame. Also
 * abort, sync and the notice slots.
 */
#include "engine/Software/SoftwareEngine.h"

#include <string.h>

namespace {

/* The dirty rectangle relative to the context's, cut to it: the whole
 * rectangle when none is given. */
TKyRect iDirty_Cut(const TKyDrawPrivate *p, const TKyRect *dirty) {
    if (!dirty) return TKyRect{0, p->width, 0, p->height};
    auto clamp = [](int32_t value, int32_t low, int32_t high) {
        return value < low ? low : value > high ? high : value;
    };
    TKyRect cut;
    cut.left = clamp(dirty->left, 0, p->width);
    cut.right = clamp(dirty->right, cut.left, p->width);
    cut.top = clamp(dirty->top, 0, p->height);
    cut.bottom = clamp(dirty->bottom, cut.top, p->height);
    return cut;
}

/* Records the cut rectangle in device coordinates. */
TKyRect iDirty_Set(TKyDrawPrivate *p, const TKyRect *dirty) {
    const TKyRect area = iDirty_Cut(p, dirty);
    const TKyRect &device = p->deviceRect;
    p->dirtyRect =
        TKyRect{device.left + area.left, device.left + area.right, device.top + area.top, device.top + area.bottom};
    return area;
}

TKyBuffer iBuffer(const TKyDrawPrivate *p) {
    return TKyBuffer{0, p->rowBytes, p->pixelType, p->width, p->height, p->baseAddr};
}

/* A surface context draws only while its surface is locked; one with an
 * empty rectangle has nothing to lock. */
bool iSurface_NeedsLock(const TKyDrawPrivate *p) {
    return p->deviceType == kKyDeviceDirectDraw && p->width > 0 && p->height > 0;
}

/* Locks the surface over the whole context rectangle unless the context
 * holds the lock already; answers whether the context can draw. */
bool iSurface_Lock(TKyDrawPrivate *p) {
    if (!iSurface_NeedsLock(p) || p->surfaceLocked) return true;
    LPDIRECTDRAWSURFACE surface = p->ddSurface;
    RECT rect{p->deviceRect.left, p->deviceRect.top, p->deviceRect.right, p->deviceRect.bottom};
    DDSURFACEDESC description{};
    description.dwSize = sizeof description;
    if (surface->lpVtbl->Lock(surface, &rect, &description, DDLOCK_WAIT, nullptr) != DD_OK) return false;
    p->baseAddr = static_cast<uint8_t *>(description.lpSurface);
    p->rowBytes = description.lPitch;
    p->surfaceLocked = 1;
    return true;
}

/* An initial context counts only when its image and depth can stand for
 * this context's: a live software-engine context of the same size, layout
 * and z size whose pixels can be read. */
const TKyDrawPrivate *iInitial_Usable(const TKyDrawPrivate *p, TKyDrawContext *initial) {
    if (!initial) return nullptr;
    const TKyDrawPrivate *from = initial->drawPrivate;
    if (!KySWIsLivePrivate(from)) return nullptr;
    if (from->width != p->width || from->height != p->height || from->pixelType != p->pixelType ||
        from->bytesPerPixel != p->bytesPerPixel || from->zElementSize != p->zElementSize || !from->baseAddr)
        return nullptr;
    return from;
}

uint8_t *iZ_Row(const TKyDrawPrivate *p, int32_t y) {
    return p->zBuffer + (size_t)y * (size_t)p->width * (size_t)p->zElementSize;
}

void iDepth_Prepare(TKyDrawPrivate *p, const TKyDrawPrivate *from, const TKyRect &area, bool dirty) {
    if (!p->zBuffer) return;
    const size_t size = (size_t)p->zElementSize;
    if (!dirty) {
        const size_t bytes = (size_t)p->width * size * (size_t)p->height;
        if (from)
            memcpy(p->zBuffer, from->zBuffer, bytes);
        else
            KySWFillWords(p->zBuffer, bytes, 0xFFFFFFFFu);
        return;
    }
    const size_t offset = (size_t)area.left * size, bytes = (size_t)(area.right - area.left) * size;
    for (int32_t y = area.top; y < area.bottom; ++y) {
        if (from)
            memcpy(iZ_Row(p, y) + offset, iZ_Row(from, y) + offset, bytes);
        else
            memset(iZ_Row(p, y) + offset, 0xFF, bytes);
    }
}

uint8_t *iColour_Row(const TKyDrawPrivate *p, int32_t y) { return p->baseAddr + (ptrdiff_t)y * p->rowBytes; }

void iColour_Copy(TKyDrawPrivate *p, const TKyDrawPrivate *from, const TKyRect &area) {
    const size_t offset = (size_t)area.left * p->bytesPerPixel,
                 bytes = (size_t)(area.right - area.left) * p->bytesPerPixel;
    for (int32_t y = area.top; y < area.bottom; ++y)
        memcpy(iColour_Row(p, y) + offset, iColour_Row(from, y) + offset, bytes);
}

/* Writes the clear value into every pixel of the area, row by row. */
void iColour_Clear(TKyDrawPrivate *p, const TKyRect &area, uint32_t value) {
    const int32_t bytesPerPixel = p->bytesPerPixel;
    const size_t count = (size_t)(area.right - area.left);
    for (int32_t y = area.top; y < area.bottom; ++y) {
        uint8_t *at = iColour_Row(p, y) + (size_t)area.left * bytesPerPixel;
        switch (bytesPerPixel) {
            case 1: KySWFillBytes(at, count, (uint8_t)value); break;
            case 2: KySWFillWords(at, count * 2, (value & 0xFFFF) * 0x10001u); break;
            case 4: KySWFillWords(at, count * 4, value); break;
            default:
                for (size_t x = 0; x < count; ++x, at += 3) {
                    at[0] = (uint8_t)value;
                    at[1] = (uint8_t)(value >> 8);
                    at[2] = (uint8_t)(value >> 16);
                }
        }
    }
}

template <typename Notice>
Notice iNotice(const TKyDrawPrivate *p, uint32_t slot) {
    return reinterpret_cast<Notice>(p->noticeMethods[slot]);
}

}  // namespace

bool KySWUnlockSurface(TKyDrawPrivate *p) {
    if (!p->surfaceLocked) return false;
    LPDIRECTDRAWSURFACE surface = p->ddSurface;
    if (surface->lpVtbl->Unlock(surface, nullptr) != DD_OK) return false;
    p->surfaceLocked = 0;
    p->baseAddr = nullptr;
    return true;
}

void KySWBlitToWindow(TKyDrawPrivate *p) {
    const TKyRect &dirty = p->dirtyRect;
    const int32_t width = dirty.right - dirty.left, height = dirty.bottom - dirty.top;
    if (p->offscreenDIB && p->memoryDC && width > 0 && height > 0) {
        if (p->clipRegion) SelectClipRgn(p->windowDC, p->clipRegion);
        BitBlt(p->windowDC, dirty.left, dirty.top, width, height, p->memoryDC, dirty.left - p->deviceRect.left,
               dirty.top - p->deviceRect.top, SRCCOPY);
    }
    GdiFlush();
}

void KySWRenderStart(TKyDrawContext *drawContext, const TKyRect *dirtyRect, TKyDrawContext *initialContext) {
    TKyDrawPrivate *p = KySWPrivate(drawContext);
    const TKyRect area = iDirty_Set(p, dirtyRect);
    if (initialContext == drawContext) {
        /* the previous frame's image and depth stay; a surface is locked all the same */
        iSurface_Lock(p);
        return;
    }
    const TKyDrawPrivate *from = iInitial_Usable(p, initialContext);
    iDepth_Prepare(p, from, area, dirtyRect != nullptr);
    const uint32_t clear = from ? 0 : KySWClearValue(p);
    if (!iSurface_Lock(p)) return;
    if (p->baseAddr) {
        auto initialize = iNotice<TKyBufferNotice>(p, kKyNoticeBufferInitialize);
        if (from) {
            iColour_Copy(p, from, area);
        } else if (initialize) {
            const TKyBuffer buffer = iBuffer(p);
            initialize(drawContext, &buffer, dirtyRect, p->noticeUserData[kKyNoticeBufferInitialize]);
        } else {
            iColour_Clear(p, area, clear);
        }
    }
    p->frameStarted = 1;
}

TKyStatus KySWRenderEnd(TKyDrawContext *drawContext, const TKyRect *dirtyRect) {
    TKyDrawPrivate *p = KySWPrivate(drawContext);
    iDirty_Set(p, dirtyRect);
    KySWFlush(drawContext);
    p->frameStarted = 0;
    const bool surface = iSurface_NeedsLock(p);
    if (surface && !p->surfaceLocked) return kKyStatusDeviceError; /* render start did not lock it */
    auto image = iNotice<TKyBufferNotice>(p, kKyNoticeImageBuffer);
    if (image && p->baseAddr) {
        const TKyBuffer buffer = iBuffer(p);
        image(drawContext, &buffer, dirtyRect, p->noticeUserData[kKyNoticeImageBuffer]);
    }
    if ((p->flags & kKyContextDoubleBuffer) && !(p->flags & kKyContextDoubleBufferNoBlit)) KySWBlitToWindow(p);
    if (surface && !KySWUnlockSurface(p)) return kKyStatusDeviceError;
    if (auto completed = iNotice<TKyRenderCompletedNotice>(p, kKyNoticeRenderCompleted))
        completed(drawContext, p->noticeUserData[kKyNoticeRenderCompleted]);
    return kKyStatusOK;
}

TKyStatus KySWRenderAbort(TKyDrawContext *drawContext) {
    TKyDrawPrivate *p = KySWPrivate(drawContext);
    if (p->surfaceLocked) KySWUnlockSurface(p);
    return kKyStatusOK;
}

TKyStatus KySWFlush(TKyDrawContext *drawContext) {
    TKyDrawPrivate *p = KySWPrivate(drawContext);
    if (p->offscreenDIB && !(p->flags & kKyContextDoubleBuffer) && p->frameStarted) KySWBlitToWindow(p);
    return kKyStatusOK;
}

TKyStatus KySWSync(TKyDrawContext *) { return kKyStatusOK; }

TKyStatus KySWSetNoticeMethod(TKyDrawContext *drawContext, uint32_t slot, TKyNoticeMethod method, uintptr_t userData) {
    if (slot >= kKyNoticeSlotCount) return kKyStatusBadParameter;
    if (slot == kKyNoticeSlot1 && !KySWNoticeSlot1Permitted) return kKyStatusUnsupported;
    TKyDrawPrivate *p = KySWPrivate(drawContext);
    p->noticeMethods[slot] = method;
    p->noticeUserData[slot] = userData;
    return kKyStatusOK;
}

TKyStatus KySWGetNoticeMethod(TKyDrawContext *drawContext, uint32_t slot, TKyNoticeMethod *method,
                              uintptr_t *userData) {
    if (slot >= kKyNoticeSlotCount) return kKyStatusBadParameter;
    const TKyDrawPrivate *p = KySWPrivate(drawContext);
    if (method) *method = p->noticeMethods[slot];
    if (userData) *userData = p->noticeUserData[slot];
    return kKyStatusOK;
}
