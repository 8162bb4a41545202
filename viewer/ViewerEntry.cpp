/*
 * The viewer library's start and stop: its module handle, its resources
 * (texts, pictures), the window class "VgViewerWindow" and the core
 * library's start and exit.
 */
#include "ViewerPrivate.h"
#include "ViewerResources.h"

const char kVgViewerClassName[] = "VgViewerWindow";

namespace {

HMODULE gModule;

bool pvLibrary_Start(void) {
    HMODULE process = GetModuleHandleA(NULL);
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = pvViewer_WindowProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 4;
    windowClass.hInstance = process;
    windowClass.hIcon = LoadIconA(gModule, MAKEINTRESOURCEA(kVgViewerIcon));
    windowClass.hCursor = LoadCursorA(NULL, IDC_ARROW);
    windowClass.hbrBackground = (HBRUSH)(UINT_PTR)(COLOR_WINDOW + 1);
    windowClass.lpszMenuName = NULL;
    windowClass.lpszClassName = kVgViewerClassName;
    windowClass.hIconSm =
        (HICON)LoadImageA(gModule, MAKEINTRESOURCEA(kVgViewerIcon), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR);
    if (!RegisterClassExA(&windowClass)) return false;
    if (VgInitialize() != kVgSuccess) return false;
    /* The camera names and model directions travel in scene files; a
     * refusal leaves them unknown objects, as without the classes. */
    pvElements_Register();
    return true;
}

bool pvLibrary_Stop(void) {
    pvElements_Unregister();
    bool exited = VgExit() == kVgSuccess;
    bool unregistered = UnregisterClassA(kVgViewerClassName, GetModuleHandleA(NULL)) != FALSE;
    return exited && unregistered;
}

BOOL pvLibrary_Main(HINSTANCE module, DWORD reason, LPVOID) {
    switch (reason) {
        case DLL_PROCESS_ATTACH:
            gModule = module;
            pvResources_Install(module);
            return pvLibrary_Start() ? TRUE : FALSE;
        case DLL_PROCESS_DETACH: {
            BOOL stopped = pvLibrary_Stop() ? TRUE : FALSE;
            pvResources_Remove(module);
            gModule = NULL;
            return stopped;
        }
        default: return TRUE;
    }
}

}  // namespace

HMODULE pvLibrary_Module(void) { return gModule; }

ZP_MODULE_ENTRY(pvLibrary_Main)
