/*
 * Files dropped on the viewer window: the first one (or the target of a
 * shortcut to it) is read as the new model, and the parent hears of the
 * drop; shortcuts are recognised by name and resolved through the shell's
 * link object.
 */
#include "ViewerPrivate.h"

#include <ctype.h>
#include <string.h>

void pvDrop_Files(TVgWinViewer *viewer, HDROP drop) {
    char path[MAX_PATH];
    if (DragQueryFileA(drop, 0, path, sizeof path) &&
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
    WCHAR wide[MAX_PATH];
    if (SUCCEEDED(CoCreateInstance(&CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, &IID_IShellLinkA, (void **)&link)) &&
        SUCCEEDED(link->lpVtbl->QueryInterface(link, &IID_IPersistFile, (void **)&persist)) &&
        MultiByteToWideChar(CP_ACP, 0, path, -1, wide, MAX_PATH) > 0 &&
        SUCCEEDED(persist->lpVtbl->Load(persist, wide, STGM_READ)) &&
        SUCCEEDED(link->lpVtbl->Resolve(link, window, SLR_ANY_MATCH))) {
        /* The target goes into a buffer of its own, so that a failure keeps
         * the shortcut's path. */
        char target[MAX_PATH];
        if (SUCCEEDED(link->lpVtbl->GetPath(link, target, MAX_PATH, NULL, SLGP_SHORTPATH))) {
            memcpy(path, target, MAX_PATH);
            resolved = true;
        }
    }
    if (persist) persist->lpVtbl->Release(persist);
    if (link) link->lpVtbl->Release(link);
    CoUninitialize();
    return resolved;
}
