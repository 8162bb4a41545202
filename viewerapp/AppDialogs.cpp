/*
 * The viewer application's dialogs: the Open and Save As dialogs for scene
 * files, the background colour chooser with the custom colours of the
 * process, and the About box with the versions and paths of the program
 * and the libraries it runs with.
 */
#include "ViewerApp.h"

#include "Math/Scalar.h"

#include <stdio.h>
#include <string.h>

namespace {

/* The 16 custom colours of the colour dialog, kept for the process. */
COLORREF gCustomColors[16];

/* The libraries the About box lists, by their file names here. */
struct ModuleLine {
    const char *fileName;
    int description, version, path;
};
const ModuleLine kModuleLines[] = {
    {"libVG3D.so", kVaItemCoreDescription, kVaItemCoreVersion, kVaItemCorePath},
    {"VG3D_IR2.vgx", kVaItemRendererDescription, kVaItemRendererVersion, kVaItemRendererPath},
    {"libKYVEX.so", kVaItemEngineDescription, kVaItemEngineVersion, kVaItemEnginePath},
    {"libVgViewer.so", kVaItemViewerDescription, kVaItemViewerVersion, kVaItemViewerPath},
};

/* A colour component as a byte: truncated, anything above 1 (or not a
 * number below 0) clamped. */
BYTE iColor_Byte(float component) {
    int64_t value = ZiMath_FloatToInt64((double)component * 255.0);
    return (BYTE)(value < 0 ? 0 : value > 255 ? 255 : value);
}

/* A version block of a file, read whole; NULL without one. */
void *iVersion_Read(const char *path) {
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeA(path, &handle);
    if (size == 0) return NULL;
    void *block = HeapAlloc(GetProcessHeap(), 0, size);
    if (!block) return NULL;
    if (!GetFileVersionInfoA(path, handle, size, block)) {
        HeapFree(GetProcessHeap(), 0, block);
        return NULL;
    }
    return block;
}

/* "%d.%d.%d.%d" of the block's file version, or string 5. */
void iVersion_Numbers(void *block, char *text, size_t size) {
    void *value = NULL;
    UINT length = 0;
    if (block && VerQueryValueA(block, "\\", &value, &length) && length >= sizeof(VS_FIXEDFILEINFO)) {
        VS_FIXEDFILEINFO fixed;
        memcpy(&fixed, value, sizeof fixed);
        snprintf(text, size, "%d.%d.%d.%d", (int)HIWORD(fixed.dwFileVersionMS), (int)LOWORD(fixed.dwFileVersionMS),
                 (int)HIWORD(fixed.dwFileVersionLS), (int)LOWORD(fixed.dwFileVersionLS));
        return;
    }
    LoadStringA(vaApp.instance, kVaStringUnknown, text, (int)size);
}

bool iVersion_Text(void *block, const char *key, const char **text) {
    void *value = NULL;
    UINT length = 0;
    if (!VerQueryValueA(block, key, &value, &length) || length == 0 || !*static_cast<const char *>(value))
        return false;
    *text = static_cast<const char *>(value);
    return true;
}

/* The program's own lines: the texts its version block has for the keys
 * the items carry, and its file version. */
void iAbout_Program(HWND dialog) {
    char path[ZP_MAX_PATH];
    DWORD length = GetModuleFileNameA(NULL, path, sizeof path);
    if (length == 0 || length >= sizeof path) return;
    void *block = iVersion_Read(path);
    if (!block) return;
    char prefix[256];
    if (LoadStringA(vaApp.instance, kVaStringVersionBlock, prefix, sizeof prefix)) {
        for (int item = kVaItemDescription; item <= kVaItemTrademarks; ++item) {
            char key[256], full[512];
            GetDlgItemTextA(dialog, item, key, sizeof key);
            snprintf(full, sizeof full, "%s%s", prefix, key);
            const char *text;
            if (iVersion_Text(block, full, &text)) SetDlgItemTextA(dialog, item, text);
        }
        char numbers[64];
        iVersion_Numbers(block, numbers, sizeof numbers);
        SetDlgItemTextA(dialog, kVaItemProductVersion, numbers);
    }
    HeapFree(GetProcessHeap(), 0, block);
}

}  // namespace

BOOL vaFileDialog(char *fileName, BOOL open) {
    char filter[256];
    int length = LoadStringA(vaApp.instance, open ? kVaStringOpenFilter : kVaStringSaveFilter, filter, sizeof filter);
    if (length > 0) {
        for (int i = 0; i < length; ++i)
            if (filter[i] == '\t') filter[i] = '\0';
    } else {
        /* The bare description ends the list at once. */
        const char *fallback = open ? "Velograph 3D Metafiles" : "Velograph 3D Metafile";
        size_t size = strlen(fallback);
        memcpy(filter, fallback, size);
        filter[size] = filter[size + 1] = '\0';
    }
    fileName[0] = '\0';
    OPENFILENAMEA record{};
    record.lStructSize = sizeof record;
    record.hwndOwner = vaApp.mainWindow;
    record.hInstance = vaApp.instance;
    record.lpstrFilter = filter;
    record.nFilterIndex = 0;
    record.lpstrFile = fileName;
    record.nMaxFile = ZP_MAX_PATH;
    record.lpstrDefExt = "vgsc";
    record.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_EXPLORER | OFN_LONGNAMES |
                   (open ? OFN_FILEMUSTEXIST : OFN_OVERWRITEPROMPT);
    /* The dialog starts in the folder of the file shown; without one, in
     * the working folder. */
    char folder[ZP_MAX_PATH];
    const char *slash = strrchr(vaApp.shown, '/');
    if (slash) {
        int length = slash == vaApp.shown ? 1 : (int)(slash - vaApp.shown);
        snprintf(folder, sizeof folder, "%.*s", length, vaApp.shown);
        record.lpstrInitialDir = folder;
    }
    if (open ? GetOpenFileNameA(&record) : GetSaveFileNameA(&record)) return TRUE;
    /* A name chosen that does not fit the buffer is no cancel: nothing is
     * opened or written, and the user hears why. */
    if (CommDlgExtendedError() == FNERR_BUFFERTOOSMALL) vaReportPathTooLong(open ? "Yikes" : "Save As Error");
    return FALSE;
}

void vaChooseBackground(void) {
    TVgColorARGB color;
    if (VgWinViewerGetBackgroundColor(vaApp.viewer, &color) != kVgSuccess) {
        vaReport("VgWinViewerGetBackgroundColor", "Choose color error", MB_OK);
        return;
    }
    CHOOSECOLORA record{};
    record.lStructSize = sizeof record;
    record.hwndOwner = vaApp.mainWindow;
    record.hInstance = (HWND)vaApp.instance;
    record.lpCustColors = gCustomColors;
    record.Flags = CC_RGBINIT;
    record.rgbResult = (COLORREF)iColor_Byte(color.r) | ((COLORREF)iColor_Byte(color.g) << 8) |
                       ((COLORREF)iColor_Byte(color.b) << 16);
    if (!ChooseColorA(&record)) {
        /* A cancel is no failure. */
        if (CommDlgExtendedError() != 0) vaReport("ChooseColor failed", "Choose color error", MB_OK);
        return;
    }
    TVgColorARGB chosen{1.0f, (float)(record.rgbResult & 0xFF) / 255.0f, (float)((record.rgbResult >> 8) & 0xFF) / 255.0f,
                        (float)((record.rgbResult >> 16) & 0xFF) / 255.0f};
    if (VgWinViewerSetBackgroundColor(vaApp.viewer, &chosen) == kVgSuccess)
        VgWinViewerDrawContent(vaApp.viewer);
    else
        vaReport("VgWinViewerSetBackgroundColor", "Choose color error", MB_OK);
}

void vaCenterDialog(HWND dialog, HWND owner) {
    RECT box, frame;
    if (!GetWindowRect(dialog, &box) || !GetWindowRect(owner, &frame)) return;
    int w = box.right - box.left, h = box.bottom - box.top;
    int W = frame.right - frame.left, H = frame.bottom - frame.top;
    HDC hdc = GetDC(dialog);
    int screenWidth = GetDeviceCaps(hdc, HORZRES), screenHeight = GetDeviceCaps(hdc, VERTRES);
    ReleaseDC(dialog, hdc);
    int x = (W - w) / 2 + frame.left, y = (H - h) / 2 + frame.top;
    /* Inside the screen; a dialog larger than the screen at its corner. */
    if (x + w > screenWidth) x = screenWidth - w;
    if (y + h > screenHeight) y = screenHeight - h;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    SetWindowPos(dialog, NULL, x, y, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
}

void vaShowModuleVersion(HWND dialog, const char *moduleName, int descriptionItem, int versionItem, int pathItem) {
    HMODULE module = GetModuleHandleA(moduleName);
    if (!module) return;
    char path[ZP_MAX_PATH];
    DWORD length = GetModuleFileNameA(module, path, sizeof path);
    if (length == 0 || length >= sizeof path) return;
    SetDlgItemTextA(dialog, pathItem, path);
    void *block = iVersion_Read(path);
    if (!block) return;
    char key[256];
    const char *text;
    if (LoadStringA(vaApp.instance, kVaStringDescriptionKey, key, sizeof key)) {
        if (iVersion_Text(block, key, &text) ||
            iVersion_Text(block, "\\StringFileInfo\\00000000\\FileDescription", &text))
            SetDlgItemTextA(dialog, descriptionItem, text);
    }
    char numbers[64];
    iVersion_Numbers(block, numbers, sizeof numbers);
    SetDlgItemTextA(dialog, versionItem, numbers);
    HeapFree(GetProcessHeap(), 0, block);
}

INT_PTR vaAboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            vaCenterDialog(dialog, GetParent(dialog) ? GetParent(dialog) : vaApp.mainWindow);
            iAbout_Program(dialog);
            for (const ModuleLine &line : kModuleLines)
                vaShowModuleVersion(dialog, line.fileName, line.description, line.version, line.path);
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, 1);
                return TRUE;
            }
            return FALSE;
        default: return FALSE;
    }
}
