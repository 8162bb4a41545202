/*
 * The viewer application's files: the window title, opening a scene file,
 * saving the model through a temporary file renamed over the target (a
 * target the user may not write refused first), the boxes that name a file
 * and the system's reason,
 * starting another instance, and the file dropped on the viewer with the
 * shortcuts that name one. Every path is taken whole to the longest the
 * system takes (ZP_MAX_PATH with its zero); a longer one is refused with a
 * box that says so, never cut.
 */
#include "ViewerApp.h"

#include <stdio.h>
#include <string.h>
#include <strings.h>

namespace {

void iSave_Report(const char *text) { vaReport(text, "Save As Error", MB_OK); }

/* The system's reason for a file error, as a sentence. */
const char *iError_Reason(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND: return "The system cannot find the file specified.";
        case ERROR_PATH_NOT_FOUND: return "The system cannot find the path specified.";
        case ERROR_ACCESS_DENIED: return "Access is denied.";
        case ERROR_FILE_EXISTS: return "The file exists.";
        case ERROR_DISK_FULL: return "There is not enough space on the disk.";
        case ERROR_NOT_ENOUGH_MEMORY: return "Not enough memory is available to process this command.";
        case ERROR_INVALID_PARAMETER: return "The parameter is incorrect.";
        case ERROR_FILENAME_EXCED_RANGE: return "The filename or extension is too long.";
        default: return NULL;
    }
}

/* A file that the viewer reads from the name given. */
HANDLE iFile_OpenRead(const char *name) {
    return CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
}

/* Where a save lands: the file a symbolic link points to, so the link stays
 * a link, or the name itself for a new file. `existing` keeps the old file
 * open (its permissions go to the new one). */
bool iSave_Target(const char *name, char *target, HANDLE *existing) {
    *existing = iFile_OpenRead(name);
    if (*existing == INVALID_HANDLE_VALUE) {
        snprintf(target, ZP_MAX_PATH, "%s", name);
        return true;
    }
    DWORD length = GetFinalPathNameByHandleA(*existing, target, ZP_MAX_PATH, 0);
    if (length == 0 || length >= ZP_MAX_PATH) {
        CloseHandle(*existing);
        *existing = INVALID_HANDLE_VALUE;
        return false;
    }
    /* The rename would replace a file the user may not write: it is
     * refused here, before anything is made beside it. Opened for writing
     * as it is, it is neither cut nor changed. */
    HANDLE writable = CreateFileA(target, GENERIC_WRITE, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (writable == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        CloseHandle(*existing);
        *existing = INVALID_HANDLE_VALUE;
        SetLastError(error);
        return false;
    }
    CloseHandle(writable);
    return true;
}

/* A new file beside the target under a name nobody has: made exclusively,
 * so nothing that exists is touched. A name that would pass the longest
 * path fails as too long. */
HANDLE iSave_Temporary(const char *target, HANDLE model, char *temporary) {
    const char *slash = strrchr(target, '/');
    int folder = slash ? (int)(slash - target + 1) : 0;
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        int length = snprintf(temporary, ZP_MAX_PATH, "%.*s.vgview-%lu-%u.tmp", folder, target,
                              (unsigned long)GetCurrentProcessId(), attempt);
        if (length < 0 || length >= ZP_MAX_PATH) {
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            break;
        }
        HANDLE file = CreateFileA(temporary, GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, model);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
    }
    return INVALID_HANDLE_VALUE;
}

/* The shell link's target in its long form; false when the target does not
 * resolve or does not fit. `path` is a buffer of ZP_MAX_PATH bytes. */
bool iShortcut_Resolve(HWND window, char *path) {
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
        /* One character more than a path holds, so a target cut to fit is
         * seen and refused. */
        char target[ZP_MAX_PATH + 1] = "";
        if (SUCCEEDED(link->lpVtbl->GetPath(link, target, (int)sizeof target, NULL, 0)) && target[0] &&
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

bool iFile_IsShortcut(const char *path) {
    size_t length = strlen(path);
    return length > 3 && strcasecmp(path + length - 4, ".lnk") == 0;
}

}  // namespace

void vaSetTitle(HWND window, const char *fileName) {
    char program[256];
    LoadStringA(vaApp.instance, kVaStringTitle, program, sizeof program);
    char title[1024];
    if (fileName && !vaApp.noName) {
        char name[_MAX_FNAME], extension[_MAX_EXT];
        _splitpath(fileName, NULL, NULL, name, extension);
        snprintf(title, sizeof title, "%s%s - %s", name, extension, program);
    } else {
        snprintf(title, sizeof title, "%s", program);
    }
    title[255] = '\0'; /* a title holds 255 characters at most */
    /* The file dialogs open in the folder of the file named. */
    if (fileName && !vaApp.noName && strlen(fileName) < sizeof vaApp.shown)
        snprintf(vaApp.shown, sizeof vaApp.shown, "%s", fileName);
    else
        vaApp.shown[0] = '\0';
    vaApp.noName = 0;
    SetWindowTextA(window, title);
}

/* The name whole, however long (a command line may be longer than any
 * path), and the reason after it: the box shortens what it cannot show. */
void vaReportFile(const char *text, const char *caption, const char *name, DWORD error) {
    char code[64];
    snprintf(code, sizeof code, "system error %lu.", (unsigned long)error);
    const char *reason = iError_Reason(error) ? iError_Reason(error) : code;
    size_t size = strlen(text) + strlen(name) + strlen(reason) + 4;
    char *line = static_cast<char *>(HeapAlloc(GetProcessHeap(), 0, size));
    if (!line) {
        vaReport(text, caption, MB_OK);
        return;
    }
    snprintf(line, size, "%s\n%s: %s", text, name, reason);
    vaReport(line, caption, MB_OK);
    HeapFree(GetProcessHeap(), 0, line);
}

void vaReportPathTooLong(const char *caption) {
    static_assert(ZP_MAX_PATH == 4096, "the box names the longest path");
    vaReport("The file name is too long: a path holds at most 4,095 characters.", caption, MB_OK);
}

void vaUseFile(HANDLE file, const char *name) {
    if (VgWinViewerUseFile(vaApp.viewer, file) == kVgSuccess) {
        vaSetTitle(vaApp.mainWindow, name);
        return;
    }
    /* The viewer keeps the model it showed, so the title keeps naming it;
     * the flag an error report set is for no title now. */
    vaApp.noName = 0;
}

void vaOpenFile(void) {
    char name[ZP_MAX_PATH];
    if (!vaFileDialog(name, TRUE)) return;
    HANDLE file = iFile_OpenRead(name);
    if (file == INVALID_HANDLE_VALUE) {
        /* The title keeps naming what is shown. */
        vaReportFile("CreateFile failed", "Yikes", name, GetLastError());
        return;
    }
    vaUseFile(file, name);
    CloseHandle(file);
    vaRepaint();
}

void vaSaveFileAs(void) {
    char name[ZP_MAX_PATH];
    if (!vaFileDialog(name, FALSE)) return;
    char target[ZP_MAX_PATH], temporary[ZP_MAX_PATH];
    HANDLE existing;
    if (!iSave_Target(name, target, &existing)) {
        vaReportFile("CreateFile failed", "Save As Error", name, GetLastError());
        return;
    }
    HANDLE file = iSave_Temporary(target, existing == INVALID_HANDLE_VALUE ? NULL : existing, temporary);
    DWORD error = GetLastError();
    if (existing != INVALID_HANDLE_VALUE) CloseHandle(existing);
    if (file == INVALID_HANDLE_VALUE) {
        vaReportFile("CreateFile failed", "Save As Error", name, error);
        return;
    }
    /* The old file is replaced only by a whole new one that reached the
     * disk: an error the core reports while writing fails the write even
     * when the viewer answers success. */
    uint32_t errors = vaApp.errorsPosted;
    bool written = VgWinViewerWriteFile(vaApp.viewer, file) == kVgSuccess && vaApp.errorsPosted == errors;
    written = FlushFileBuffers(file) && written;
    written = CloseHandle(file) && written;
    if (!written) {
        DeleteFileA(temporary);
        /* No title follows, so none is to lose its name. */
        vaApp.noName = 0;
        iSave_Report("VgWinViewerWriteFile failed");
        return;
    }
    if (!MoveFileExA(temporary, target, MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileA(temporary);
        iSave_Report("MoveFileEx failed");
        return;
    }
    vaSetTitle(vaApp.mainWindow, name);
}

void vaNewInstance(void) {
    char path[ZP_MAX_PATH];
    DWORD length = GetModuleFileNameA(NULL, path, sizeof path);
    if (length == 0 || length >= sizeof path) {
        vaReport("GetModuleFileName failed", "Yikes", MB_OK);
        return;
    }
    if (WinExec(path, SW_SHOWNORMAL) <= 31) vaReport("WinExec failed", "Yikes", MB_OK);
}

void vaFileDropped(HWND window, HDROP drop) {
    /* The viewer has read the file, or failed to: the title names it only
     * when the model shown is the file's, as after Open. An error reported
     * while the viewer read it, or a file the viewer could not open, keeps
     * the title as it was, and the flag an error report set goes. */
    bool reported = vaApp.errorsPosted != vaApp.dropErrors;
    vaApp.dropErrors = vaApp.errorsPosted;
    if (reported) {
        vaApp.noName = 0;
        return;
    }
    char path[ZP_MAX_PATH];
    /* The viewer refused a name too long to be a path without a word: the
     * user hears it here. */
    if (DragQueryFileA(drop, 0, NULL, 0) >= sizeof path) {
        vaReportPathTooLong("Yikes");
        return;
    }
    if (!DragQueryFileA(drop, 0, path, sizeof path)) return;
    if (iFile_IsShortcut(path) && !iShortcut_Resolve(window, path)) return;
    HANDLE file = iFile_OpenRead(path);
    if (file == INVALID_HANDLE_VALUE) return;
    CloseHandle(file);
    vaSetTitle(window, path);
}
