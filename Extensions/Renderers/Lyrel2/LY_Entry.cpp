/*
 * The plug-in's library entry and its string resources: at attach the
 * register function is handed to the core library, at detach it is taken
 * back and the leak report is written.
 */
#include "LY_Methods.h"

#include "Kernel.h"
#include "StringTable.h"

namespace {

const ZpStringResource kStrings[] = {{1, "Velograph 3D Interactive"}};

BOOL iEntry(HINSTANCE module, DWORD reason, LPVOID) {
    switch (reason) {
        case DLL_PROCESS_ATTACH: {
            LYgModule = module;
            (void)ZpModule_SetStringTable(module, kStrings, (UINT)(sizeof kStrings / sizeof kStrings[0]));
            TVgXSharedLibraryInfo info = {LYiPlugIn_Register, module};
            return VgXSharedLibrary_Register(&info) == kVgSuccess ? TRUE : FALSE;
        }
        case DLL_PROCESS_DETACH:
            (void)VgXSharedLibrary_Unregister(module);
            LYiMemory_ReportLeaks();
            LYgModule = NULL;
            return TRUE;
        default: return TRUE;
    }
}

}  // namespace

ZP_MODULE_ENTRY(iEntry)
