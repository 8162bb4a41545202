/*
 * Files dropped on the viewer window: the first one (or the target of a
 * shortcut to it) is read as the new model, and the parent hears of the
 * drop; shortcuts are recognised by name and resolved through the shell's
 * link object.
 */
#include "ViewerPrivate.h"

#include <ctype.h>
#include <string.h>

/* A name is taken whole up to the longest path the system takes; one that
 * does not fit is refused whole: cut short it could name another file. */
void pvDrop_Files(TVgWinViewer *viewer, HDROP drop) {
    char path[ZP_MAX_PATH];
    UINT length = DragQueryFileA(drop, 0, NULL, 0);
    if (length > 0 && length < sizeof path && DragQueryFileA(drop, 0, path, sizeof path) == length &&
        (!pvFile_IsShortcut(path) || pvFile_ResolveShortcut(viewer->window, path))) {
        HANDLE file =
            CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
        if (file != INVALID_HANDLE_VALUE) {
            pvViewer_UseFile(viewer, file);
            CloseHandle(file);
            InvalidateRect(viewer->window, NULL, FALSE);
        }
    }
    pvNotify_FileDropped(viewer, drop);
    DragFinish(drop);
}

bool pvFile_IsShortcut(const char *path) {
    size_t length = path ? strlen(path) : 0;
    if (length <= 3) return false;
    const char *tail = path + length - 4;
    const char extension[] = ".lnk";
    for (int i = 0; i < 4; ++i)
        if (tolower((unsigned char)tail[i]) != extension[i]) return false;
    return true;
}

bool pvFile_ResolveShortcut(HWND window, char *path) {
    if (FAILED(CoInitialize(NULL))) return false;
    IShellLinkA *link = NULL;
    IPersistFile *persist = NULL;
    bool resolved = false;
    WCHAR wide[ZP_MAX_PATH];
    if (SUCCEEDED(CoCreateInstance(&CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, &IID_IShellLinkA, (void **)&link)) &&
        SUCCEEDED(link->lpVtbl->QueryInterface(link, &IID_IPersistFile, (void **)&persist)) &&
        MultiByteToWideChar(CP_ACP, 0, path, -1, wide, ZP_MAX_PATH) > 0 &&
        SUCCEEDED(persist->lpVtbl->Load(persist, wide, STGM_READ)) &&
        SUCCEEDED(link->lpVtbl->Resolve(link, window, SLR_ANY_MATCH))) {
        /* The target goes into a buffer of its own, so that a failure keeps
         * the shortcut's path; it has room for one character more than a
         * path may hold, so a target cut to fit is seen and refused. */
        char target[ZP_MAX_PATH + 1];
        if (SUCCEEDED(link->lpVtbl->GetPath(link, target, (int)sizeof target, NULL, SLGP_SHORTPATH)) &&
            strlen(target) < ZP_MAX_PATH) {
            memcpy(path, target, strlen(target) + 1);
            resolved = true;
        }
    }
    if (persist) persist->lpVtbl->Release(persist);
    if (link) link->lpVtbl->Release(link);
    CoUninitialize();
    return resolved;
}
