/*
 * The plug-in's library entry: at attach it hands the core library its
 * register function, at detach it takes it back and forgets its classes,
 * whose records go with the core library's stop.
 */
#include "CEElements.h"

#include "Kernel.h"

namespace {

BOOL iEntry(HINSTANCE module, DWORD reason, LPVOID) {
    switch (reason) {
        case DLL_PROCESS_ATTACH: {
            TVgXSharedLibraryInfo info = {CEElements_Register, module};
            return VgXSharedLibrary_Register(&info) == kVgSuccess ? TRUE : FALSE;
        }
        case DLL_PROCESS_DETACH:
            (void)VgXSharedLibrary_Unregister(module);
            /* The core library frees this library when it unregisters the
             * last of its classes; a program that links the plug-in keeps
             * it mapped, and must not meet those freed records when the
             * core library starts again. */
            CEgNameElementClass = NULL;
            CEgUrlElementClass = NULL;
            return TRUE;
        default: return TRUE;
    }
}

}  // namespace

ZP_MODULE_ENTRY(iEntry)
