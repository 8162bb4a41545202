/*
 * Calls of the viewer and the platform that a test makes fail once: the
 * program's calls reach these definitions first, which answer the failure
 * or hand the call on to the library's own.
 */
#include "AppFixture.h"

#include <dlfcn.h>

namespace {

// Holds the one failure a test has armed and the wrappers that look for it. FailNext stores it,
// and the wrapper of the matching call uses it up through Fails and reports failure without
// reaching the library; other calls leave it armed and are passed on through iReal. There is a
// single slot, so arming a second failure replaces the first.
VaFailure gFailure = kFailNone;

// RTLD_NEXT searches the objects after this one, so the lookup finds the library's function and
// not the wrapper of the same name, which would call itself without end.
template <typename Function>
Function iReal(const char *name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

void FailNext(VaFailure failure) { gFailure = failure; }

bool Fails(VaFailure failure) {
    if (gFailure != failure) return false;
    gFailure = kFailNone;
    return true;
}

// C linkage keeps the symbol equal to the string made from name, which the lookup needs. The
// address is looked up once, on the first call that is not made to fail.
#define VA_EDIT(name, failure)                                                               \
    extern "C" TVgStatus name(TVgWinViewer *viewer) {                                        \
        if (Fails(failure)) return kVgFailure;                                               \
        static auto real = iReal<TVgStatus (*)(TVgWinViewer *)>(#name);                      \
        return real(viewer);                                                                 \
    }
VA_EDIT(VgWinViewerCut, kFailCut)
VA_EDIT(VgWinViewerCopy, kFailCopy)
VA_EDIT(VgWinViewerPaste, kFailPaste)
VA_EDIT(VgWinViewerClear, kFailClear)
VA_EDIT(VgWinViewerUndo, kFailUndo)
#undef VA_EDIT

extern "C" TVgStatus VgWinViewerGetUndoString(TVgWinViewer *viewer, char *buffer, uint32_t size, uint32_t *length) {
    if (Fails(kFailGetUndoString)) return kVgFailure;
    static auto real = iReal<TVgStatus (*)(TVgWinViewer *, char *, uint32_t, uint32_t *)>("VgWinViewerGetUndoString");
    return real(viewer, buffer, size, length);
}

extern "C" TVgStatus VgWinViewerWriteFile(TVgWinViewer *viewer, HANDLE file) {
    if (Fails(kFailWriteFile)) return kVgFailure;
    static auto real = iReal<TVgStatus (*)(TVgWinViewer *, HANDLE)>("VgWinViewerWriteFile");
    return real(viewer, file);
}

extern "C" TVgStatus VgWinViewerGetBackgroundColor(TVgWinViewer *viewer, TVgColorARGB *color) {
    if (Fails(kFailGetBackgroundColor)) return kVgFailure;
    static auto real = iReal<TVgStatus (*)(TVgWinViewer *, TVgColorARGB *)>("VgWinViewerGetBackgroundColor");
    return real(viewer, color);
}

extern "C" TVgStatus VgWinViewerSetBackgroundColor(TVgWinViewer *viewer, const TVgColorARGB *color) {
    if (Fails(kFailSetBackgroundColor)) return kVgFailure;
    static auto real = iReal<TVgStatus (*)(TVgWinViewer *, const TVgColorARGB *)>("VgWinViewerSetBackgroundColor");
    return real(viewer, color);
}

// The fixture's ItemState and ItemText call GetMenu as well, so arm this failure directly before
// the call meant to meet it.
extern "C" HMENU GetMenu(HWND window) {
    if (Fails(kFailGetMenu)) return nullptr;
    static auto real = iReal<HMENU (*)(HWND)>("GetMenu");
    return real(window);
}

extern "C" BOOL ModifyMenuA(HMENU menu, UINT item, UINT flags, UINT_PTR id, LPCSTR text) {
    if (Fails(kFailModifyMenu)) return FALSE;
    static auto real = iReal<BOOL (*)(HMENU, UINT, UINT, UINT_PTR, LPCSTR)>("ModifyMenuA");
    return real(menu, item, flags, id, text);
}
