/*
 * The display backend: opened on request from its own library beside the
 * platform's, and the host services the backend calls back. Until it is
 * open (and in every test) windows stay in memory.
 */
#include "DisplayBackend.h"
#include "Display.h"
#include "GdiObjects.h"
#include "Kernel.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>

namespace {

// The entries may be called only while gOpen is true. ZpDisplay_Open copies the table in first and
// raises the flag after, and nothing here lowers it again.
ZpDisplayBackend gBackend;
bool gOpen;
// Answered by ZpiScreen_Size only until a backend opens; from then on the backend's own size
// counts.
LONG gScreenWidth = 1024, gScreenHeight = 768;

void iHost_PostInput(const MSG *message) {
    ZpInput_Post(message);
}

HWND iHost_TopLevel(HWND handle) {
    ZpWindow *window = ZpiWindow_Find(handle);
    return window ? ZpiWindow_TopLevel(window) : nullptr;
}

// Filled by position, so the order must follow the members of ZpDisplayHost. ZpiClipboard_Lost and
// ZpiPaint_Due have the same type, and swapping them would still compile.
const ZpDisplayHost kHost = {
    iHost_PostInput,   ZpiWindow_At,      iHost_TopLevel,          ZpiCursor_Info,        ZpiDialog_Ended,
    ZpiClipboard_Data, ZpiClipboard_Lost, ZpiClipboard_FormatName, ZpiClipboard_FormatFind, ZpiKeyboard_SetKey,
    ZpiPaint_Due,
};

void iReason(char *reason, DWORD size, const char *text) {
    if (reason && size) snprintf(reason, size, "%s", text ? text : "unknown reason");
}

}  // namespace

const ZpDisplayBackend *ZpiDisplay(void) { return gOpen ? &gBackend : nullptr; }

// Climbs only while the window has WS_CHILD, so a window that has a parent without that style is
// its own top level. Null gives null.
ZpWindow *ZpiWindow_TopLevel(ZpWindow *window) {
    while (window && (window->style & WS_CHILD) && window->parent) window = window->parent;
    return window;
}

void ZpiDisplay_Damage(ZpWindow *window) {
    if (!gOpen || !window) return;
    if (ZpWindow *top = ZpiWindow_TopLevel(window)) gBackend.WindowDamaged(top);
}

void ZpiDisplay_Updated(ZpWindow *window) {
    if (!gOpen || !window) return;
    ZpWindow *top = ZpiWindow_TopLevel(window);
    // Unlike damage, an update is passed on only for a visible top-level window.
    if (top && (top->style & WS_VISIBLE)) gBackend.WindowUpdated(top);
}

void ZpiScreen_Size(LONG *width, LONG *height) {
    if (gOpen) {
        gBackend.ScreenSize(width, height);
        return;
    }
    *width = gScreenWidth;
    *height = gScreenHeight;
}

// Rewrites the point in place, level by level. With a child at (10,20) holding a grandchild at
// (5,5), the point (18,30) becomes (8,10) and then (3,5). The top window's own bounds are not
// tested: a point outside its children returns the top window with the point unchanged.
HWND ZpiWindow_At(HWND top, POINT *point) {
    ZpWindow *window = ZpiWindow_Find(top);
    if (!window || !point) return nullptr;
    /* Down through the visible children, the one made last first, as they
     * lie on top. */
    for (bool deeper = true; deeper;) {
        deeper = false;
        ZpWindow *found = nullptr;
        for (ZpWindow *w = ZpiWindow_First(); w; w = w->next) {
            // A hidden child also hides its descendants from the search, which goes down only
            // through a window it has found.
            if (w->parent != window || !(w->style & WS_CHILD) || !(w->style & WS_VISIBLE)) continue;
            if (point->x >= w->x && point->y >= w->y && point->x < w->x + w->pixels.width &&
                point->y < w->y + w->pixels.height) {
                found = w; /* the list holds the newest first */
                break;
            }
        }
        if (found) {
            point->x -= found->x;
            point->y -= found->y;
            window = found;
            deeper = true;
        }
    }
    return window;
}

extern "C" {

// Once open, further calls return TRUE at once. A failed call leaves gOpen false, so a later one
// tries again from the start.
BOOL ZpDisplay_Open(LPSTR reason, DWORD reasonSize) {
    if (gOpen) return TRUE;
    /* The backend lies beside this library. */
    Dl_info info;
    char path[PATH_MAX];
    if (!dladdr((const void *)&ZpDisplay_Open, &info) || !info.dli_fname) {
        iReason(reason, reasonSize, "the platform library cannot be found");
        return FALSE;
    }
    const char *slash = strrchr(info.dli_fname, '/');
    // For "/a/b/libP.so" the length is 4, which prints "/a/b"; a name without a slash uses "."
    // with length 1.
    int directory = slash ? (int)(slash - info.dli_fname) : 1;
    if (snprintf(path, sizeof path, "%.*s/libVgDisplayGtk.so", directory, slash ? info.dli_fname : ".") >=
        (int)sizeof path) {
        iReason(reason, reasonSize, "the display library's path is too long");
        return FALSE;
    }
    // RTLD_NOW makes an unresolved function fail here, where a reason can be given, and not at its
    // first call.
    void *library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        iReason(reason, reasonSize, dlerror());
        return FALSE;
    }
    TZpDisplayOpen open = reinterpret_cast<TZpDisplayOpen>(dlsym(library, "ZpDisplayGtk_Open"));
    char why[512] = "";
    // Filled locally, so a failed open leaves gBackend untouched.
    ZpDisplayBackend backend{};
    if (!open || !open(&kHost, &backend, why, sizeof why)) {
        iReason(reason, reasonSize, open ? why : "the display library has no entry");
        /* The toolkit may have started threads of its own: the library stays. */
        return FALSE;
    }
    gBackend = backend;
    // Raised before the loop, so code reached from WindowCreated or WindowShown already gets the
    // table from ZpiDisplay.
    gOpen = true;
    /* Windows made before now appear too. */
    for (ZpWindow *w = ZpiWindow_First(); w; w = w->next) {
        if (!w->windowClass || (w->style & WS_CHILD) || w->dialog) continue;
        gBackend.WindowCreated(w);
        if (w->style & WS_VISIBLE) gBackend.WindowShown(w, TRUE);
    }
    return TRUE;
}

BOOL ZpDisplay_IsOpen(void) { return gOpen ? TRUE : FALSE; }

void ZpScreen_SetSize(LONG width, LONG height) {
    gScreenWidth = width > 0 ? width : 0;
    gScreenHeight = height > 0 ? height : 0;
}

}  // extern "C"
