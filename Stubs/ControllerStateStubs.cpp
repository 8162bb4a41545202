/*
 * Exported entry points of controller states: making one for a controller,
 * saving and resetting its channels, and restoring them.
 */
#include "VgController.h"

#include "VgErrors.h"

#include "Object/ControllerState/ControllerState.h"
#include "System/ErrorManager.h"
#include "System/Stub.h"

// Gives the two exports that take an existing state one shared test, so both refuse an object of
// another type.
#define ZmCheck_ControllerState(controllerState) \
    ZmStub_CheckObjectIs((controllerState), ZiControllerState_IsControllerState, "controllerState")

extern "C" {

TVgControllerStateObject VgControllerState_New(TVgControllerRef controllerRef) {
    // The controller is checked for NULL only. NULL is also the answer when entry or creation
    // fails.
    if (!ZmStub_CheckPointer(controllerRef, "controllerRef")) return NULL;
    if (!ZiStub_Enter()) return NULL;
    // Kept in a local so the library is left before the result, possibly NULL, is returned.
    TVgControllerStateObject controllerState = ZiControllerState_New(controllerRef);
    ZiStub_Leave();
    return controllerState;
}

TVgStatus VgControllerState_SaveAndReset(TVgControllerStateObject controllerState) {
    // The check precedes ZiStub_Run, so a wrong object cannot have its channels saved or reset.
    if (!ZmCheck_ControllerState(controllerState)) return kVgFailure;
    return ZiStub_Run([&] { return ZiControllerState_SaveAndReset(controllerState); });
}

TVgStatus VgControllerState_Restore(TVgControllerStateObject controllerState) {
    if (!ZmCheck_ControllerState(controllerState)) return kVgFailure;
    return ZiStub_Run([&] { return ZiControllerState_Restore(controllerState); });
}

}  // extern "C"
