/*
 * Library start and exit: the parts come up in a fixed order and unwind when
 * one fails; nested starts are counted. Also the library's DllMain, its
 * version and the (empty) device list.
 */
#include "System/System.h"

#include "IO/IOSystem.h"
#include "Object/ObjectSystem.h"
#include "System/ControllerCore/ControllerSystem.h"
#include "System/ErrorManager.h"
#include "System/Extensions.h"
#include "System/Memory.h"
#include "System/Stub.h"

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

TVgStatus ZiSystem_Initialize(void) {
    if (ZgInitializeCount > 0) {
        ++ZgInitializeCount;
        ZmNotice_Post(kVgNoticeAlreadyInitialized, "Velograph3D is already initialized");
        return kVgSuccess;
    }
    if (ZgShuttingDown) {
        ZmError_Post(kVgErrorShuttingDown, "Velograph3D is shutting down now");
        return kVgFailure;
    }
    ZiErrorManager_Reset();
    /* How far the start got, for the unwinding below. */
    enum { kNone, kMemory, kIO, kController, kObjects, kDevices } reached = kNone;
    if (ZiStub_Init() == kVgSuccess && ZiMemory_Init() == kVgSuccess) {
        reached = kMemory;
        if (ZiIO_Init() == kVgSuccess) {
            reached = kIO;
            if (ZiController_Init() == kVgSuccess) {
                reached = kController;
                if (ZiObjectSystem_Init() == kVgSuccess) {
                    reached = kObjects;
                    if (ZiDevice_Init() == kVgSuccess) reached = kDevices;
                }
            }
        }
    }
    if (reached == kDevices) {
        ZgInitializeCount = 1;
        if (ZiExtensions_Init() == kVgSuccess) return kVgSuccess;
        ZgInitializeCount = 0;
        ZiDevice_Exit();
    }
    if (reached >= kObjects) ZiObjectSystem_Exit();
    if (reached >= kController) ZiController_Exit();
    if (reached >= kIO) ZiIO_Exit();
    if (reached >= kMemory) ZiMemory_Exit();
    ZiStub_Exit();
    ZiErrorManager_Exit();
    return kVgFailure;
}

TVgStatus ZiSystem_Exit(void) {
    if (ZgShuttingDown) {
        ZmError_Post(kVgErrorNotInitialized, "Velograph 3D is shutting down now");
        return kVgFailure;
    }
    if (ZgInitializeCount == 0) {
        ZiErrorManager_Reset();
        ZmError_Post(kVgErrorNotInitialized, "Velograph 3D is not initialized");
        return kVgFailure;
    }
    if (ZgInitializeCount >= 2) {
        --ZgInitializeCount;
        return kVgSuccess;
    }
    ZgShuttingDown = kVgTrue;
    TVgStatus status = kVgSuccess;
    if (ZiDevice_Exit() != kVgSuccess) status = kVgFailure;
    if (ZiObjectSystem_Exit() != kVgSuccess) status = kVgFailure;
    if (ZiExtensions_Exit() != kVgSuccess) status = kVgFailure;
    if (ZiController_Exit() != kVgSuccess) status = kVgFailure;
    if (ZiIO_Exit() != kVgSuccess) status = kVgFailure;
    if (ZiMemory_Exit() != kVgSuccess) status = kVgFailure;
    ZiStub_Exit();
    ZiErrorManager_Exit();
    ZgShuttingDown = kVgFalse;
    ZgInitializeCount = 0;
    return status;
}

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
