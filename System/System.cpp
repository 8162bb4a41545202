/*
 * Whether the library is up, its DllMain and module handle, its version and
 * the (empty) device list. The start and exit of every layer, which sees
 * them all, is at the top of the library (Stubs/LibraryStart.cpp).
 */
#include "System/System.h"

#include "System/Memory.h"

#include "StringTable.h"

int32_t ZgInitializeCount;
TVgBoolean ZgShuttingDown;
HMODULE ZgLibraryModule;
static TVgDevice *ZgDeviceList;

/* The library's string resources. */
static const ZpStringResource kLibraryStrings[] = {
    {1, "Velograph 3D Wireframe"}, /* the wireframe renderer's nick name */
};

static BOOL iSystem_ModuleEntry(HINSTANCE module, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        ZgLibraryModule = module;
        ZpModule_SetStringTable(module, kLibraryStrings, sizeof kLibraryStrings / sizeof kLibraryStrings[0]);
    } else if (reason == DLL_PROCESS_DETACH) {
        ZgLibraryModule = NULL;
    }
    return TRUE;
}

ZP_MODULE_ENTRY(iSystem_ModuleEntry)

extern "C" {

TVgBoolean ZiSystem_IsInitialized(void) { return ZgInitializeCount > 0 ? kVgTrue : kVgFalse; }

TVgStatus ZiSystem_GetVersion(uint32_t *majorRevision, uint32_t *minorRevision) {
    *majorRevision = 1;
    *minorRevision = 5;
    return kVgSuccess;
}

TVgStatus ZiSystem_GetReleaseVersion(uint32_t *releaseRevision) {
    *releaseRevision = 0x01548000;
    return kVgSuccess;
}

/* The device list ----------------------------------------------------------- */

TVgStatus ZiDevice_Init(void) { return kVgSuccess; }

TVgStatus ZiDevice_Exit(void) {
    while (ZgDeviceList) {
        TVgDevice *next = ZgDeviceList->next;
        ZiMemory_Free(ZgDeviceList);
        ZgDeviceList = next;
    }
    return kVgSuccess;
}

TVgBoolean ZiDevice_GetFirst(TVgDevice **device) {
    *device = ZgDeviceList;
    return ZgDeviceList ? kVgTrue : kVgFalse;
}

TVgBoolean ZiDevice_GetNext(TVgDevice **device) {
    *device = *device ? (*device)->next : NULL;
    return *device ? kVgTrue : kVgFalse;
}

TVgStatus ZiDevice_GetPixelDepth(TVgDevice *, uint32_t *depth) {
    *depth = 0;
    return kVgSuccess;
}

TVgStatus ZiDevice_Stub(void) { return kVgSuccess; }

}  // extern "C"
