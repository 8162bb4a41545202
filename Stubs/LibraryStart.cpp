/*
 * The library's start and exit, at the top of the library because they
 * alone reach every layer: the entry guard and memory, the scene-file core,
 * the controller core, the object system with its classes, the devices and
 * the plug-ins come up in this fixed order and unwind when one fails, and go
 * down in the reverse order. Nested starts are counted.
 */
#include "System/System.h"

#include "IO/IOSystem.h"
#include "Object/ObjectSystem.h"
#include "System/ControllerCore/ControllerSystem.h"
#include "System/ErrorManager.h"
#include "System/Extensions.h"
#include "System/Memory.h"
#include "System/Stub.h"

extern "C" {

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

}  // extern "C"
