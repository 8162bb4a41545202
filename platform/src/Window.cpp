/*
 * In-memory windows: class style, client area and framebuffer, the DCs a
 * window gives out (its own one for CS_OWNDC), and the hooks through which
 * tests make, resize, destroy and read windows.
 */
#include "GdiObjects.h"
#include "Kernel.h"
#include "User.h"

#include <new>
#include <stdlib.h>

namespace {

// Head of the list of live windows, newest first; GetWindow relies on that order.
ZpWindow *gWindows;

/* A black framebuffer with rows padded to whole DWORDs; an empty client
 * area has no storage. */
bool iFramebuffer_New(LONG width, LONG height, const ZpFormat &format, ZpPixelBuffer *pixels, uint8_t **storage) {
    // Rows are rounded up to four bytes: three pixels of 24 bits take 9 bytes and so occupy 12. A
    // negative result means the size cannot be used.
    int64_t rowBytes = ZpiFormat_RowBytes(width, height, format.bitCount, 4);
    if (rowBytes < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    size_t size = (size_t)rowBytes * (size_t)height;
    *storage = nullptr;
    // With a size of zero the storage stays null and the call still succeeds, so a null storage
    // pointer alone is no sign of failure.
    if (size && !(*storage = static_cast<uint8_t *>(calloc(size, 1)))) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    *pixels = ZpPixelBuffer{*storage, width, height, (ptrdiff_t)rowBytes, format};
    return true;
}

ZpDC *iWindow_NewDC(ZpWindow *window) {
    ZpDC *dc = ZpiDC_New(ZpDCKind_Window, window->pixels.format);
    if (dc) dc->window = window;
    return dc;
}

}  // namespace

// A handle is the window's own address. It is compared with the list's entries before anything is
// read through it, so an unknown handle gives null rather than a bad access.
ZpWindow *ZpiWindow_Find(HWND handle) {
    if (!handle) return nullptr;
    for (ZpWindow *window = gWindows; window; window = window->next)
        if (window == handle) return window;
    return nullptr;
}

ZpWindow *ZpiWindow_First(void) { return gWindows; }

// The new framebuffer is made before the old one is freed, so a failure leaves the window as it
// was. The old picture is not carried over; the new one starts black.
bool ZpiWindow_SetSize(ZpWindow *window, LONG width, LONG height) {
    ZpPixelBuffer pixels;
    uint8_t *storage;
    if (!iFramebuffer_New(width, height, window->pixels.format, &pixels, &storage)) return false;
    free(window->storage);
    window->storage = storage;
    window->pixels = pixels;
    ZpiDisplay_Damage(window);
    return true;
}

// Releases the window's DCs while the window still exists, then unlinks and frees it. No messages
// are sent and children are not touched; iWindow_Destroy does that part first.
void ZpiWindow_Free(ZpWindow *window) {
    ZpiDC_FreeWindowDCs(window);
    for (ZpWindow **p = &gWindows; *p; p = &(*p)->next) {
        if (*p == window) {
            *p = window->next;
            break;
        }
    }
    free(window->storage);
    free(window->extra);
    delete window;
}

extern "C" {

HWND ZpWindow_Create(DWORD classStyle, LONG width, LONG height, TZpPixelFormat format) {
    return ZpiWindow_New(classStyle, width, height, format);
}

// The window joins the list as the last step, so the failure paths have only its memory to undo
// and no lookup can find a half-made window.
HWND ZpiWindow_New(DWORD classStyle, LONG width, LONG height, TZpPixelFormat format) {
    ZpFormat device;
    if (!ZpiFormat_FromDevice(format, &device)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    ZpWindow *window = new (std::nothrow) ZpWindow{};
    if (!window) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    window->classStyle = classStyle;
    if (!iFramebuffer_New(width, height, device, &window->pixels, &window->storage)) {
        delete window;
        return nullptr;
    }
    if ((classStyle & CS_OWNDC) && !(window->ownDC = iWindow_NewDC(window))) {
        free(window->storage);
        delete window;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    window->next = gWindows;
    gWindows = window;
    return window;
}

BOOL ZpWindow_Resize(HWND handle, LONG width, LONG height) {
    ZpWindow *window = ZpiWindow_Find(handle);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return ZpiWindow_SetSize(window, width, height) ? TRUE : FALSE;
}

BOOL ZpWindow_Destroy(HWND handle) {
    ZpWindow *window = ZpiWindow_Find(handle);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // A window made from a class must go through its destroy messages and its children; one
    // without a class is simply freed.
    if (window->windowClass) return DestroyWindow(window);
    ZpiWindow_Free(window);
    return TRUE;
}

// Gives a view of the live framebuffer, not a copy. A resize or destruction frees the memory
// behind it, so fetch it again afterwards.
BOOL ZpWindow_GetPixels(HWND handle, TZpPixels *pixels) {
    ZpWindow *window = ZpiWindow_Find(handle);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (!pixels) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const ZpPixelBuffer &frame = window->pixels;
    *pixels = TZpPixels{frame.top, frame.width, frame.height, (LONG)frame.step, frame.format.bitCount};
    return TRUE;
}

HDC GetDC(HWND handle) {
    ZpWindow *window = ZpiWindow_Find(handle);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // With CS_OWNDC the same DC comes back on each call, so what was set on it carries over.
    // Otherwise the caller gets a fresh DC and owes a ReleaseDC.
    if (window->ownDC) return window->ownDC;
    ZpDC *dc = iWindow_NewDC(window);
    if (!dc) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return dc;
}

int ReleaseDC(HWND handle, HDC hdc) {
    ZpWindow *window = ZpiWindow_Find(handle);
    ZpDC *dc = ZpiDC_Find(hdc);
    // The DC must belong to this very window; a memory DC or another window's DC is refused with
    // 0.
    if (!window || !dc || dc->kind != ZpDCKind_Window || dc->window != window) return 0;
    // The window's own DC lives on until the window is freed, so releasing it changes nothing but
    // still reports success.
    if (dc != window->ownDC) ZpiDC_Free(dc);
    return 1;
}

HWND WindowFromDC(HDC hdc) {
    ZpDC *dc = ZpiDC_Find(hdc);
    return dc && dc->kind == ZpDCKind_Window ? dc->window : nullptr;
}

DWORD GetClassLongA(HWND handle, int index) {
    ZpWindow *window = ZpiWindow_Find(handle);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (index != GCL_STYLE) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return window->classStyle;
}

BOOL GetClientRect(HWND handle, LPRECT rect) {
    ZpWindow *window = ZpiWindow_Find(handle);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *rect = RECT{0, 0, window->pixels.width, window->pixels.height};
    return TRUE;
}

}  // extern "C"
