/*
 * Start and exit of the controller layer, steps of the library's start and
 * stop: they bring the controller core up and down and turn its refusal
 * into the layer's error.
 */
#include "System/ControllerCore/ControllerSystem.h"

#include "VgErrors.h"

#include "System/ControllerCore/ControllerCore.h"
#include "System/ErrorManager.h"

extern "C" {

TVgStatus ZiController_Init(void) {
    if (CrLibrary_Init() == kCrSuccess) return kVgSuccess;
    ZmError_Post(kVgErrorControllerFailure, "ZiController_Init: CrLibrary_Init failed.");
    return kVgFailure;
}

TVgStatus ZiController_Exit(void) {
    if (CrLibrary_Exit() == kCrSuccess) return kVgSuccess;
    ZmError_Post(kVgErrorControllerFailure, "ZiController_Exit: CrLibrary_Exit failed.");
    return kVgFailure;
}

}  // extern "C"
