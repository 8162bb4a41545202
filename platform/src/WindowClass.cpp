/*
 * Window classes and the windows made from them: creation and destruction
 * with their messages, window procedures, window words, parents and owners,
 * positions, painting, the mouse capture and focus, and the system
 * colours.
 */
#include "DisplayBackend.h"
#include "GdiObjects.h"
#include "Kernel.h"
#include "User.h"

#include <algorithm>
#include <new>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

// A registered class with its own copies of the texts. The pointers inside data are redirected to
// these arrays, so the caller's strings may go away after registration.
struct ZpWindowClass {
    WNDCLASSEXA data;
    char name[256];
    char menuName[256]; /* a menu named by text */
    ZpWindowClass *next;
};

namespace {

ZpWindowClass *gClasses;
// Grows by one with each successful registration; class lookups here go by name, not by this
// number.
ATOM gNextAtom = 0xC000;
// The capture and focus handles are cleared in iWindow_Destroy, so neither keeps naming a window
// destroyed that way.
HWND gCapture;
HWND gFocus;
ZpWindow *gDesktop;

/* The desktop colours most programs are drawn against. */
DWORD gSysColors[31] = {0xC8D0D4, 0xA56E3A, 0x6A240A, 0x808080, 0xC8D0D4, 0xFFFFFF, 0x000000, 0x000000,
                        0x000000, 0xFFFFFF, 0xC8D0D4, 0xC8D0D4, 0x808080, 0x6A240A, 0xFFFFFF, 0xC8D0D4,
                        0x808080, 0x808080, 0x000000, 0xC8D0D4, 0xFFFFFF, 0x404040, 0xC8D0D4, 0x000000,
                        0xE1FFFF, 0xB5B5B5, 0x800000, 0xF0CAA6, 0xC0C0C0, 0xD77800, 0xC8D0D4};

// Names match regardless of case, but the instance must be the same one, so two modules can each
// hold a class of the same name.
ZpWindowClass *iClass_Find(LPCSTR name, HINSTANCE instance) {
    if (!name) return nullptr;
    for (ZpWindowClass *c = gClasses; c; c = c->next)
        if (strcasecmp(c->name, name) == 0 && c->data.hInstance == instance) return c;
    return nullptr;
}

/* A class of another module serves too when this one has none of that name. */
ZpWindowClass *iClass_FindAny(LPCSTR name, HINSTANCE instance) {
    if (ZpWindowClass *own = iClass_Find(name, instance)) return own;
    for (ZpWindowClass *c = gClasses; c; c = c->next)
        if (name && strcasecmp(c->name, name) == 0) return c;
    return nullptr;
}

// Lookup for calls that must report a bad handle: it sets the last error, while ZpiWindow_Find
// stays silent.
ZpWindow *iWindow_Get(HWND handle) {
    ZpWindow *window = ZpiWindow_Find(handle);
    if (!window) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return window;
}

bool iWindow_IsChild(const ZpWindow *window) { return (window->style & WS_CHILD) != 0; }

void iRect_Union(RECT &into, const RECT &add) {
    into.left = std::min(into.left, add.left);
    into.top = std::min(into.top, add.top);
    into.right = std::max(into.right, add.right);
    into.bottom = std::max(into.bottom, add.bottom);
}

/* The screen position of a window's client area. */
void iWindow_Origin(const ZpWindow *window, LONG *x, LONG *y) {
    *x = 0;
    *y = 0;
    // Positions are relative to the parent for a child and to the screen otherwise, so the sum
    // stops at the first window that is not a child. A child at (10, 20) in a window at (100, 50)
    // gives (110, 70).
    for (const ZpWindow *w = window; w; w = iWindow_IsChild(w) ? w->parent : nullptr) {
        *x += w->x;
        *y += w->y;
    }
}

// Calls the window's procedure directly and returns its answer. The opening object lives until the
// procedure returns, so it spans the whole handling of a message that opens a menu.
LRESULT iWindow_Send(ZpWindow *window, UINT message, WPARAM wParam, LPARAM lParam) {
    ZpiMenuOpening opening(message == WM_INITMENU || message == WM_INITMENUPOPUP || message == WM_CONTEXTMENU);
    // Windows made without a class have no procedure and get the default handling.
    if (!window->procedure) return DefWindowProcA(window, message, wParam, lParam);
    return window->procedure(window, message, wParam, lParam);
}

// The whole word must lie inside the extra bytes. With 8 extra bytes, a 4-byte word at index 4
// fits, and an 8-byte word there does not.
bool iWindow_Extra(ZpWindow *window, int index, size_t size) {
    return index >= 0 && (size_t)index + size <= (size_t)window->extraSize;
}

/* Reads or writes one window word; false for an index the window lacks. */
bool iWindow_Word(ZpWindow *window, int index, LONG_PTR *value, bool write, size_t size) {
    LONG_PTR old;
    switch (index) {
        case GWL_WNDPROC: old = (LONG_PTR)window->procedure; break;
        case GWL_ID: old = window->id; break;
        // The cast through LONG sign-extends, so a style with its top bit set reads as a negative
        // number, as it would through the 32-bit call.
        case GWL_STYLE: old = (LONG)window->style; break;
        case GWL_EXSTYLE: old = (LONG)window->exStyle; break;
        case GWL_USERDATA: old = window->userData; break;
        default:
            if (!iWindow_Extra(window, index, size)) return false;
            // Copying fills just size bytes of old, so the rest must be cleared first. memcpy also
            // allows an index that is not aligned. The old bytes are read before the new ones
            // replace them, since the old value is what the caller gets back.
            old = 0;
            memcpy(&old, window->extra + index, size);
            if (write) memcpy(window->extra + index, value, size);
            *value = old;
            return true;
    }
    if (write) {
        LONG_PTR now = *value;
        switch (index) {
            case GWL_WNDPROC: window->procedure = (WNDPROC)now; break;
            case GWL_ID: window->id = now; break;
            case GWL_EXSTYLE: window->exStyle = (DWORD)now; break;
            case GWL_USERDATA: window->userData = now; break;
            case GWL_STYLE: {
                // The procedure receives this structure by address and may change styleNew while
                // the change is pending; whatever it leaves there becomes the style, and
                // WM_STYLECHANGED then reports the same values.
                STYLESTRUCT change{window->style, (DWORD)now};
                iWindow_Send(window, WM_STYLECHANGING, (WPARAM)(LONG_PTR)GWL_STYLE, (LPARAM)&change);
                window->style = change.styleNew;
                iWindow_Send(window, WM_STYLECHANGED, (WPARAM)(LONG_PTR)GWL_STYLE, (LPARAM)&change);
                break;
            }
        }
    }
    *value = old;
    return true;
}

// Shared path of the four window-word calls. A write returns the previous value. Since 0 can also
// be a genuine value, the last error is what tells a failure apart.
LONG_PTR iWindow_Long(HWND handle, int index, LONG_PTR value, bool write, size_t size) {
    ZpWindow *window = iWindow_Get(handle);
    if (!window) return 0;
    if (!iWindow_Word(window, index, &value, write, size)) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return value;
}

// Windows without a class, such as the desktop and plain test windows, do not count as top-level,
// so the display backend is not told of them here.
bool iWindow_IsTopLevel(const ZpWindow *window) { return window->windowClass && !iWindow_IsChild(window); }

// Tears a window down in a fixed order: WM_DESTROY, then children and owned windows, then the
// shared handles, the display, the menu, and last the memory.
void iWindow_Destroy(ZpWindow *window) {
    if (window->destroying) return;
    // Set before the first message, so a procedure that calls DestroyWindow again from WM_DESTROY
    // returns at once instead of freeing the window twice.
    window->destroying = true;
    iWindow_Send(window, WM_DESTROY, 0, 0);
    /* Children and owned windows go after their parent has heard of it. */
    for (bool found = true; found;) {
        // The recursive call frees windows and can run procedures that change the list, so the
        // walk starts over after each one instead of following a link that may be gone.
        found = false;
        for (ZpWindow *w = ZpiWindow_First(); w; w = w->next) {
            if (w->parent == window && !w->destroying) {
                iWindow_Destroy(w);
                found = true;
                break;
            }
        }
    }
    // What still names this window as parent is already being destroyed further up the call chain.
    // Its link is cleared so that it does not point at freed memory.
    for (ZpWindow *w = ZpiWindow_First(); w; w = w->next)
        if (w->parent == window) w->parent = nullptr;
    if (gCapture == window) gCapture = nullptr;
    if (gFocus == window) gFocus = nullptr;
    // The display is told while the window still exists. For one that is not top-level, the parent
    // is marked instead, since it must be drawn again without it.
    if (const ZpDisplayBackend *display = ZpiDisplay()) {
        if (iWindow_IsTopLevel(window))
            display->WindowDestroyed(window);
        else
            ZpiDisplay_Damage(window->parent);
    }
    // The window owns its menu, whether the creator passed it in or it was loaded from the class.
    if (window->menu) DestroyMenu(window->menu);
    ZpiDialog_Free(window);
    ZpiWindow_Free(window);
}

}  // namespace

extern "C" {

// Checks and copies a class description. The name must fit in 255 characters and a NUL, which is
// what makes the plain strcpy below fit.
ATOM RegisterClassExA(const WNDCLASSEXA *windowClass) {
    if (!windowClass || windowClass->cbSize != sizeof(WNDCLASSEXA) || !windowClass->lpszClassName ||
        !windowClass->lpfnWndProc || windowClass->cbWndExtra < 0 ||
        strlen(windowClass->lpszClassName) >= sizeof(ZpWindowClass{}.name)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A clash needs the same name and the same instance; another module's class of that name does
    // not count.
    if (iClass_Find(windowClass->lpszClassName, windowClass->hInstance)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    ZpWindowClass *c = new (std::nothrow) ZpWindowClass{};
    if (!c) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    c->data = *windowClass;
    strcpy(c->name, windowClass->lpszClassName);
    c->data.lpszClassName = c->name;
    // A menu name may be a number in pointer form. That is kept as it is; reading it as text would
    // access a meaningless address. A real text is copied and cut to 255 characters.
    if (windowClass->lpszMenuName && !IS_INTRESOURCE(windowClass->lpszMenuName)) {
        snprintf(c->menuName, sizeof c->menuName, "%s", windowClass->lpszMenuName);
        c->data.lpszMenuName = c->menuName;
    }
    c->next = gClasses;
    gClasses = c;
    return gNextAtom++;
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance) {
    ZpWindowClass *c = iClass_Find(className, instance);
    if (!c) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // Windows hold a bare pointer to their class and read its name, icon and brush later, so the
    // class may not go while one of them exists.
    for (ZpWindow *w = ZpiWindow_First(); w; w = w->next) {
        if (w->windowClass == c) {
            SetLastError(ERROR_CLASS_HAS_WINDOWS);
            return FALSE;
        }
    }
    for (ZpWindowClass **p = &gClasses; *p; p = &(*p)->next) {
        if (*p == c) {
            *p = c->next;
            break;
        }
    }
    delete c;
    return TRUE;
}

ULONG_PTR GetClassLongPtrA(HWND handle, int index) {
    ZpWindow *window = iWindow_Get(handle);
    if (!window) return 0;
    // The style is kept in the window itself, so this works for a window without a class too; the
    // icon then reads as 0.
    if (index == GCL_STYLE) return GetClassLongA(handle, index);
    if (index != GCLP_HICON) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return window->windowClass ? (ULONG_PTR)window->windowClass->data.hIcon : 0;
}

int GetClassNameA(HWND handle, LPSTR name, int nameMax) {
    ZpWindow *window = iWindow_Get(handle);
    if (!window || !name || nameMax <= 0) return 0;
    const char *text = window->windowClass ? window->windowClass->name : "";
    // Leaves room for the NUL: "Button" with room for 4 characters gives "But" and returns 3.
    size_t length = std::min(strlen(text), (size_t)nameMax - 1);
    memcpy(name, text, length);
    name[length] = '\0';
    return (int)length;
}

// Builds the window, fills in its fields, tells the display and then asks the procedure through
// WM_CREATE. The order matters, because the procedure may call back into this API on a window that
// must already be complete.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parentHandle, HMENU menu, HINSTANCE instance, LPVOID param) {
    ZpWindowClass *c = iClass_FindAny(className, instance);
    if (!c) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    ZpWindow *parent = nullptr;
    // iWindow_Get has set the last error when the parent handle is unknown.
    if (parentHandle && !(parent = iWindow_Get(parentHandle))) return nullptr;
    if ((style & WS_CHILD) && !parent) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    /* A top-level window left to the system goes to the screen's corner, and
     * one without a size gets half the screen. */
    bool child = (style & WS_CHILD) != 0;
    // A default x makes the given y irrelevant, just as a default width below overrides the
    // height.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) {
        LONG screenWidth, screenHeight;
        ZpiScreen_Size(&screenWidth, &screenHeight);
        // On a 1024 by 768 screen a top-level window gets 512 by 384, while a child starts empty
        // and waits to be sized.
        width = child ? 0 : screenWidth / 2;
        height = child ? 0 : screenHeight / 2;
    }
    // Width and height become the client size directly, with no frame taken off, and negative
    // values count as 0.
    HWND handle = ZpiWindow_New(c->data.style, std::max(width, 0), std::max(height, 0), ZpPixelFormat_RGB32);
    if (!handle) return nullptr;
    ZpWindow *window = ZpiWindow_Find(handle);
    if (c->data.cbWndExtra > 0 && !(window->extra = static_cast<uint8_t *>(calloc((size_t)c->data.cbWndExtra, 1)))) {
        // No message has been sent and the display knows nothing yet, so the window is freed
        // directly instead of going through iWindow_Destroy.
        ZpiWindow_Free(window);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    window->extraSize = c->data.cbWndExtra;
    window->windowClass = c;
    // Copied from the class, so replacing the procedure through SetWindowLongPtrA affects this one
    // window and not others of the class.
    window->procedure = c->data.lpfnWndProc;
    window->style = style;
    window->exStyle = exStyle;
    window->parent = parent;
    window->x = x;
    window->y = y;
    /* A child's menu argument is its id; a top-level window without a menu
     * of its own gets its class's. */
    if (child)
        window->id = (LONG_PTR)(UINT_PTR)menu;
    else
        window->menu = menu ? menu : (c->data.lpszMenuName ? LoadMenuA(c->data.hInstance, c->data.lpszMenuName) : nullptr);
    snprintf(window->title, sizeof window->title, "%s", windowName ? windowName : "");
    // The backend hears of the window before WM_CREATE, since the procedure may already title,
    // move or show it from there.
    const ZpDisplayBackend *display = ZpiDisplay();
    if (display && !child) display->WindowCreated(window);
    // The name and class fields point at the window's and the class's own copies, not at the
    // caller's strings.
    CREATESTRUCTA create{param, instance, nullptr,     parentHandle,  height,  width,
                         y,     x,        (LONG)style, window->title, c->name, exStyle};
    // An answer of -1 refuses the creation; the window then goes through the full destruction,
    // WM_DESTROY included.
    if (iWindow_Send(window, WM_CREATE, 0, (LPARAM)&create) == -1) {
        iWindow_Destroy(window);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The procedure may have destroyed the window during WM_CREATE, so the handle is looked up
    // again before the pointer is used.
    if (!ZpiWindow_Find(handle)) return nullptr;
    // Reads the window's current style and not the argument, as WM_CREATE may have shown or hidden
    // the window.
    if (window->style & WS_VISIBLE) {
        InvalidateRect(handle, nullptr, TRUE);
        if (display && !child) display->WindowShown(window, TRUE);
    }
    return handle;
}

BOOL DestroyWindow(HWND handle) {
    ZpWindow *window = iWindow_Get(handle);
    // The desktop is refused here, before its destroying mark would make the teardown do nothing
    // and the call still report success.
    if (!window || window == gDesktop) return FALSE;
    iWindow_Destroy(window);
    return TRUE;
}

BOOL IsWindow(HWND handle) { return ZpiWindow_Find(handle) ? TRUE : FALSE; }

// Runs the procedure on the spot and returns its result; nothing is queued.
LRESULT SendMessageA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    ZpWindow *window = iWindow_Get(handle);
    return window ? iWindow_Send(window, message, wParam, lParam) : 0;
}

// Lets a replaced procedure pass messages on to the earlier one it got from SetWindowLongPtrA. The
// handle is passed along unchecked.
LRESULT CallWindowProcA(WNDPROC procedure, HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!procedure) return 0;
    return procedure(handle, message, wParam, lParam);
}

// Default answers for messages a procedure does not handle. Several of them send further messages
// to the window, so a procedure that swallows the first also stops those that follow from it.
LRESULT DefWindowProcA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    ZpWindow *window = ZpiWindow_Find(handle);
    if (!window) return 0;
    switch (message) {
        case WM_CLOSE: DestroyWindow(handle); return 0;
        /* A right release asks for the context menu at the release point on
         * the screen; a child that does not answer it hands it to its parent. */
        case WM_RBUTTONUP: {
            // The signed 16-bit casts keep points left of or above the client area: a low word of
            // 0xFFFF is -1, not 65535.
            POINT point{(int16_t)LOWORD(lParam), (int16_t)HIWORD(lParam)};
            ClientToScreen(handle, &point);
            SendMessageA(handle, WM_CONTEXTMENU, (WPARAM)handle, MAKELPARAM(point.x, point.y));
            return 0;
        }
        case WM_CONTEXTMENU:
            // wParam is passed on unchanged, so the ancestor that answers can still tell which
            // window was clicked.
            if (iWindow_IsChild(window) && window->parent) return iWindow_Send(window->parent, message, wParam, lParam);
            return 0;
        /* A new size reaches the window as WM_SIZE with its client size. */
        case WM_WINDOWPOSCHANGED: {
            const WINDOWPOS *position = reinterpret_cast<const WINDOWPOS *>(lParam);
            // MoveWindow sets SWP_NOSIZE when the size stayed the same, so a mere move brings no
            // WM_SIZE.
            if (position && !(position->flags & SWP_NOSIZE))
                iWindow_Send(window, WM_SIZE, SIZE_RESTORED,
                             MAKELPARAM(window->pixels.width, window->pixels.height));
            return 0;
        }
        case WM_ERASEBKGND: {
            UINT_PTR brush = window->windowClass ? (UINT_PTR)window->windowClass->data.hbrBackground : 0;
            ZpDC *dc = ZpiDC_Find((HDC)wParam);
            // Answering 0 says nothing was erased, and BeginPaint then reports fErase as TRUE to
            // the painter.
            if (!brush || !dc) return 0;
            // The class brush is taken as a system colour index plus one, which leaves 0 for no
            // brush. A brush of 6 means index 5, white in the initial table.
            DWORD color = GetSysColor((int)(brush - 1));
            const ZpPixelBuffer &pixels = *ZpiDC_Pixels(dc);
            RECT area = window->invalid ? window->update : RECT{0, 0, pixels.width, pixels.height};
            // The update rectangle is stored unclipped and may reach past the framebuffer, so it
            // is cut to the pixels before filling. If nothing remains, the message still counts as
            // handled.
            area.left = std::max(area.left, (LONG)0);
            area.top = std::max(area.top, (LONG)0);
            area.right = std::min(area.right, (LONG)pixels.width);
            area.bottom = std::min(area.bottom, (LONG)pixels.height);
            if (area.left < area.right && area.top < area.bottom) {
                ZpiPixels_Fill(pixels, area, ZpiFormat_Encode(pixels.format, color));
                ZpiDisplay_Damage(window);
            }
            return 1;
        }
        case WM_PAINT: {
            PAINTSTRUCT paint;
            // Painting nothing still clears the invalid mark and erases the background; without
            // this pair the window would stay due for painting.
            if (BeginPaint(handle, &paint)) EndPaint(handle, &paint);
            return 0;
        }
        default: return 0;
    }
}

// The 32-bit calls move 4 bytes of an extra word and cut a wider value, such as a pointer, to its
// low half; the Ptr calls below carry the full width.
LONG GetWindowLongA(HWND window, int index) { return (LONG)iWindow_Long(window, index, 0, false, sizeof(LONG)); }

LONG SetWindowLongA(HWND window, int index, LONG value) {
    return (LONG)iWindow_Long(window, index, value, true, sizeof(LONG));
}

LONG_PTR GetWindowLongPtrA(HWND window, int index) { return iWindow_Long(window, index, 0, false, sizeof(LONG_PTR)); }

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
    return iWindow_Long(window, index, value, true, sizeof(LONG_PTR));
}

int GetWindowTextA(HWND handle, LPSTR text, int textMax) {
    ZpWindow *window = iWindow_Get(handle);
    if (!window || !text || textMax <= 0) return 0;
    // Cuts the title to leave room for the NUL and returns the number of characters copied,
    // without that NUL.
    size_t length = std::min(strlen(window->title), (size_t)textMax - 1);
    memcpy(text, window->title, length);
    text[length] = '\0';
    return (int)length;
}

BOOL SetWindowTextA(HWND handle, LPCSTR text) {
    ZpWindow *window = iWindow_Get(handle);
    if (!window) return FALSE;
    // A null text empties the title, and a longer one is cut to the window's buffer.
    snprintf(window->title, sizeof window->title, "%s", text ? text : "");
    if (const ZpDisplayBackend *display = ZpiDisplay())
        if (iWindow_IsTopLevel(window)) display->WindowTitled(window);
    return TRUE;
}

// Returns whether the window was visible before, not whether the call worked.
BOOL ShowWindow(HWND handle, int command) {
    ZpWindow *window = iWindow_Get(handle);
    if (!window) return FALSE;
    bool was = (window->style & WS_VISIBLE) != 0, show = command != SW_HIDE;
    if (show)
        window->style |= WS_VISIBLE;
    else
        window->style &= ~(DWORD)WS_VISIBLE;
    // Only a change from hidden to shown marks the window for painting; showing a visible one
    // again costs nothing.
    if (show && !was) InvalidateRect(handle, nullptr, TRUE);
    if (show != was) {
        if (const ZpDisplayBackend *display = ZpiDisplay()) {
            if (iWindow_IsTopLevel(window))
                display->WindowShown(window, show ? TRUE : FALSE);
            else
                ZpiDisplay_Damage(window);
        }
    }
    return was ? TRUE : FALSE;
}

HMENU GetMenu(HWND handle) {
    ZpWindow *window = iWindow_Get(handle);
    // A child has no menu to report; the menu argument it was created with is kept as its id.
    return window && !iWindow_IsChild(window) ? window->menu : nullptr;
}

HWND GetParent(HWND handle) {
    ZpWindow *window = iWindow_Get(handle);
    if (!window) return nullptr;
    /* Only a child or a pop-up has a parent to tell of. */
    if (!iWindow_IsChild(window) && !(window->style & WS_POPUP)) return nullptr;
    return window->parent;
}

HWND GetDesktopWindow(void) {
    // Made on first use, with no size and no class. If that fails, the pointer stays null and the
    // next call tries again.
    if (!gDesktop) {
        gDesktop = ZpiWindow_Find(ZpiWindow_New(0, 0, 0, ZpPixelFormat_RGB32));
        if (gDesktop) gDesktop->destroying = true; /* never destroyed */
    }
    return gDesktop;
}

HWND GetWindow(HWND handle, UINT command) {
    ZpWindow *window = iWindow_Get(handle);
    if (!window) return nullptr;
    /* The list holds the newest first: the next child in the order they
     * were made is the nearest one before in the list. */
    ZpWindow *parent = command == GW_CHILD ? window : window->parent;
    if (command != GW_CHILD && command != GW_HWNDNEXT) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!parent) return nullptr;
    ZpWindow *found = nullptr;
    // For children made in the order A, B, C the list reads C, B, A. GW_CHILD runs to the end and
    // keeps the last match, A; GW_HWNDNEXT from A stops at A and keeps the nearest match before
    // it, B.
    for (ZpWindow *w = ZpiWindow_First(); w; w = w->next) {
        if (command == GW_HWNDNEXT && w == window) break;
        if (w->parent == parent && iWindow_IsChild(w)) found = w;
    }
    return found;
}

HWND SetParent(HWND handle, HWND parentHandle) {
    ZpWindow *window = iWindow_Get(handle);
    if (!window) return nullptr;
    ZpWindow *parent = nullptr;
    // Null and the desktop both mean no parent, so the stored link stays null for either.
    if (parentHandle && parentHandle != gDesktop && !(parent = iWindow_Get(parentHandle))) return nullptr;
    // A window must not end up below itself. Such a loop would keep iWindow_Origin from ending for
    // child windows.
    for (ZpWindow *up = parent; up; up = up->parent) {
        if (up == window) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
    }
    // A window without a parent reports the desktop, which lets the caller tell success from the
    // null of a failure.
    HWND previous = window->parent ? window->parent : GetDesktopWindow();
    window->parent = parent;
    return previous;
}

// Covers the client area alone, at its screen position, as windows here have no frame.
BOOL GetWindowRect(HWND handle, LPRECT rect) {
    ZpWindow *window = iWindow_Get(handle);
    if (!window || !rect) return FALSE;
    LONG x, y;
    iWindow_Origin(window, &x, &y);
    *rect = RECT{x, y, x + window->pixels.width, y + window->pixels.height};
    return TRUE;
}

// Applies size and position first, then tells the display, and last the procedure, which therefore
// sees the final state when WM_WINDOWPOSCHANGED arrives.
BOOL MoveWindow(HWND handle, int x, int y, int width, int height, BOOL repaint) {
    ZpWindow *window = iWindow_Get(handle);
    if (!window) return FALSE;
    width = std::max(width, 0);
    height = std::max(height, 0);
    UINT flags = SWP_NOZORDER;
    // An unchanged size keeps the framebuffer and its picture; a new size replaces it. When that
    // fails, the position is left as it was.
    if (width == window->pixels.width && height == window->pixels.height)
        flags |= SWP_NOSIZE;
    else if (!ZpiWindow_SetSize(window, width, height))
        return FALSE;
    if (x == window->x && y == window->y) flags |= SWP_NOMOVE;
    window->x = x;
    window->y = y;
    if (const ZpDisplayBackend *display = ZpiDisplay()) {
        if (iWindow_IsTopLevel(window))
            display->WindowPlaced(window);
        else
            ZpiDisplay_Damage(window);
    }
    WINDOWPOS position{handle, nullptr, x, y, width, height, flags};
    iWindow_Send(window, WM_WINDOWPOSCHANGED, 0, (LPARAM)&position);
    // The procedure may have destroyed the window while handling the message, so the handle is
    // checked again.
    if (repaint && ZpiWindow_Find(handle)) InvalidateRect(handle, nullptr, TRUE);
    return TRUE;
}

BOOL SetWindowPos(HWND handle, HWND, int x, int y, int width, int height, UINT flags) {
    ZpWindow *window = iWindow_Get(handle);
    if (!window) return FALSE;
    // The parts to keep are filled in from the window itself, so MoveWindow finds them unchanged
    // and sets the matching flags on its own.
    if (flags & SWP_NOMOVE) {
        x = window->x;
        y = window->y;
    }
    if (flags & SWP_NOSIZE) {
        width = window->pixels.width;
        height = window->pixels.height;
    }
    return MoveWindow(handle, x, y, width, height, TRUE);
}

/* Client and screen points differ by the client area's screen position. */
static BOOL iPoint_Shift(HWND handle, LPPOINT point, LONG sign) {
    ZpWindow *window = iWindow_Get(handle);
    if (!window || !point) return FALSE;
    LONG x, y;
    iWindow_Origin(window, &x, &y);
    // A sign of 1 turns client points into screen points and -1 turns them back, so the two calls
    // undo each other while the window stays in place.
    point->x += sign * x;
    point->y += sign * y;
    return TRUE;
}

BOOL ClientToScreen(HWND handle, LPPOINT point) { return iPoint_Shift(handle, point, 1); }

BOOL ScreenToClient(HWND handle, LPPOINT point) { return iPoint_Shift(handle, point, -1); }

BOOL PtInRect(const RECT *rect, POINT point) {
    // The left and top edges belong to the rectangle, the right and bottom ones do not: in a
    // rectangle from 0 to 10, x = 10 is outside.
    return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top && point.y < rect->bottom;
}

BOOL InvalidateRect(HWND handle, const RECT *rect, BOOL erase) {
    ZpWindow *window = iWindow_Get(handle);
    if (!window) return FALSE;
    RECT area = rect ? *rect : RECT{0, 0, window->pixels.width, window->pixels.height};
    // One bounding rectangle stands for the whole invalid area. Adding {50, 50, 60, 60} to {0, 0,
    // 10, 10} gives {0, 0, 60, 60}, the gap between them included.
    if (window->invalid)
        iRect_Union(window->update, area);
    else
        window->update = area;
    window->invalid = true;
    // A later call without erase does not take back an earlier request; BeginPaint clears it.
    if (erase) window->erase = true;
    return TRUE;
}

BOOL UpdateWindow(HWND handle) {
    ZpWindow *window = iWindow_Get(handle);
    if (!window) return FALSE;
    // Nothing invalid means no WM_PAINT, and that still counts as success.
    if (!window->invalid) return TRUE;
    iWindow_Send(window, WM_PAINT, 0, 0);
    // Looked up again, because the window may have been destroyed while painting.
    ZpiDisplay_Updated(ZpiWindow_Find(handle));
    return TRUE;
}

BOOL GetUpdateRect(HWND handle, LPRECT rect, BOOL) {
    ZpWindow *window = iWindow_Get(handle);
    if (!window) return FALSE;
    if (rect) *rect = window->invalid ? window->update : RECT{0, 0, 0, 0};
    return window->invalid ? TRUE : FALSE;
}

BOOL ZpWindow_EraseIsPending(HWND handle) {
    ZpWindow *window = ZpiWindow_Find(handle);
    return window && window->invalid && window->erase ? TRUE : FALSE;
}

// Hands out a DC and the area to paint, has the background erased if that was asked for, and only
// then marks the window valid. EndPaint must follow to give the DC back.
HDC BeginPaint(HWND handle, PAINTSTRUCT *paint) {
    ZpWindow *window = iWindow_Get(handle);
    if (!window || !paint) return nullptr;
    HDC hdc = GetDC(handle);
    if (!hdc) return nullptr;
    paint->hdc = hdc;
    // Taken before the erase message, whose default handling reads the same update rectangle.
    // Clearing the invalid mark sooner would make it fill the entire client area.
    paint->rcPaint = window->invalid ? window->update : RECT{0, 0, 0, 0};
    paint->fErase = FALSE;
    if (window->invalid && window->erase)
        paint->fErase = iWindow_Send(window, WM_ERASEBKGND, (WPARAM)hdc, 0) ? FALSE : TRUE;
    // The erase message may have destroyed the window, in which case its fields must not be
    // touched.
    if (ZpiWindow_Find(handle)) {
        window->invalid = false;
        window->erase = false;
    }
    return hdc;
}

BOOL EndPaint(HWND handle, const PAINTSTRUCT *paint) {
    if (!paint) return FALSE;
    ZpiDisplay_Damage(ZpiWindow_Find(handle));
    // Frees a DC made for this painting; a window's own DC stays. A window destroyed since
    // BeginPaint has already taken its DCs with it.
    if (ZpiWindow_Find(handle)) ReleaseDC(handle, paint->hdc);
    return TRUE;
}

HWND SetCapture(HWND handle) {
    HWND previous = gCapture;
    // An unknown or null handle ends the capture rather than failing. The display hears of it when
    // the holder really changes.
    gCapture = ZpiWindow_Find(handle) ? handle : nullptr;
    if (const ZpDisplayBackend *display = ZpiDisplay())
        if (gCapture != previous) display->CaptureChanged(gCapture);
    return previous;
}

BOOL ReleaseCapture(void) {
    HWND previous = gCapture;
    gCapture = nullptr;
    if (const ZpDisplayBackend *display = ZpiDisplay())
        if (previous) display->CaptureChanged(nullptr);
    return TRUE;
}

HWND GetCapture(void) { return gCapture; }

HWND GetFocus(void) { return gFocus; }

// Moves the focus and tells both windows, the losing one first. A null handle takes the focus away
// from whichever window had it.
HWND SetFocus(HWND handle) {
    ZpWindow *window = handle ? iWindow_Get(handle) : nullptr;
    if (handle && !window) return nullptr;
    HWND previous = gFocus;
    if (previous == handle) return previous;
    // Changed before either message goes out, so a procedure that asks GetFocus meanwhile sees the
    // new holder.
    gFocus = handle;
    if (ZpWindow *old = ZpiWindow_Find(previous)) iWindow_Send(old, WM_KILLFOCUS, (WPARAM)handle, 0);
    // The window losing the focus may have destroyed the new one in its answer, so that one is
    // checked again first.
    if (window && ZpiWindow_Find(handle)) iWindow_Send(window, WM_SETFOCUS, (WPARAM)previous, 0);
    return previous;
}

DWORD GetSysColor(int index) {
    // An index outside the table gives 0, which cannot be told from black.
    if (index < 0 || index >= (int)(sizeof gSysColors / sizeof gSysColors[0])) return 0;
    return gSysColors[index];
}

BOOL SetSysColors(int count, const int *indices, const COLORREF *colors) {
    if (count < 0 || (count && (!indices || !colors))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Indices outside the table are skipped while the others still take effect, and the top byte
    // of a colour is dropped.
    for (int i = 0; i < count; ++i)
        if (indices[i] >= 0 && indices[i] < (int)(sizeof gSysColors / sizeof gSysColors[0]))
            gSysColors[indices[i]] = colors[i] & 0xFFFFFF;
    /* Every top-level window hears of it; one may destroy another meanwhile,
     * so the list is walked again after each message. */
    HWND sent[256];
    int sentCount = 0;
    for (bool found = true; found && sentCount < 256;) {
        found = false;
        for (ZpWindow *w = ZpiWindow_First(); w; w = w->next) {
            if (!w->windowClass || iWindow_IsChild(w) || std::find(sent, sent + sentCount, w) != sent + sentCount)
                continue;
            // Noted before the message goes out, so the next walk passes over this window and the
            // loop comes to an end. At most 256 windows are told.
            sent[sentCount++] = w;
            iWindow_Send(w, WM_SYSCOLORCHANGE, 0, 0);
            found = true;
            break;
        }
    }
    return TRUE;
}

}  // extern "C"
