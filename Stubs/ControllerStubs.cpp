/*
 * Exported entry points of controllers: the list and its serial number,
 * creation and decommissioning, activation, signature, channels, values,
 * buttons, the tracker a controller drives and that tracker's position and
 * orientation. Each checks its arguments in order, enters, calls the
 * routine of the same verb and leaves.
 */
#include "VgController.h"

#include "VgErrors.h"

#include "Object/Controller/Controller.h"
#include "Object/Tracker/Tracker.h"
#include "System/ErrorManager.h"
#include "System/Stub.h"

// Catches NULL and nothing more. A controller is a reference without an object-type predicate
// here, so a stale or foreign one gets past this test; the tracker, by contrast, is tested for its
// type.
#define ZmCheck_Controller(controllerRef) ZmStub_CheckPointer((controllerRef), "controllerRef")

extern "C" {

TVgStatus VgController_GetListChanged(TVgBoolean *listChanged, uint32_t *serialNumber) {
    // Both outputs are required. The || means that only the first missing one is looked at, so a
    // NULL listChanged hides a NULL serialNumber.
    if (!ZmStub_CheckPointer(listChanged, "listChanged") || !ZmStub_CheckPointer(serialNumber, "serialNumber"))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiController_GetListChanged(listChanged, serialNumber); });
}

TVgStatus VgController_Next(TVgControllerRef controllerRef, TVgControllerRef *nextControllerRef) {
    // controllerRef is deliberately absent from the checks: NULL is passed on to
    // ZiController_Next, while the place for the answer must exist.
    if (!ZmStub_CheckPointer(nextControllerRef, "nextControllerRef")) return kVgFailure;
    return ZiStub_Run([&] { return ZiController_Next(controllerRef, nextControllerRef); });
}

TVgControllerRef VgController_New(const TVgControllerData *controllerData) {
    // Only the record pointer is checked at this level; the contents go to ZiController_New as
    // they are. A missing record, a failed entry and a failed creation all give NULL.
    if (!ZmStub_CheckPointer(controllerData, "controllerData")) return NULL;
    if (!ZiStub_Enter()) return NULL;
    // The reference is stored first because ZiStub_Leave must run after creation, even when that
    // yields NULL.
    TVgControllerRef controller = ZiController_New(controllerData);
    ZiStub_Leave();
    return controller;
}

TVgStatus VgController_Decommission(TVgControllerRef controllerRef) {
    if (!ZmCheck_Controller(controllerRef)) return kVgFailure;
    return ZiStub_Run([&] { return ZiController_Decommission(controllerRef); });
}

TVgStatus VgController_SetActivation(TVgControllerRef controllerRef, TVgBoolean active) {
    if (!ZmCheck_Controller(controllerRef)) return kVgFailure;
    return ZiStub_Run([&] { return ZiController_SetActivation(controllerRef, active); });
}

TVgStatus VgController_GetActivation(TVgControllerRef controllerRef, TVgBoolean *active) {
    if (!ZmCheck_Controller(controllerRef) || !ZmStub_CheckPointer(active, "active")) return kVgFailure;
    return ZiStub_Run([&] { return ZiController_GetActivation(controllerRef, active); });
}

TVgStatus VgController_GetSignature(TVgControllerRef controllerRef, char *signature, uint32_t bufferSize) {
    // signature must point to a buffer. bufferSize is handed on unexamined, so the caller has to
    // state the true size of that buffer.
    if (!ZmCheck_Controller(controllerRef) || !ZmStub_CheckPointer(signature, "signature")) return kVgFailure;
    return ZiStub_Run([&] { return ZiController_GetSignature(controllerRef, signature, bufferSize); });
}

TVgStatus VgController_SetChannel(TVgControllerRef controllerRef, uint32_t channel, const void *data,
                                  uint32_t dataSize) {
    // data and dataSize are passed on without a test, so a NULL data is not refused by this
    // export, unlike in VgController_GetChannel.
    if (!ZmCheck_Controller(controllerRef)) return kVgFailure;
    return ZiStub_Run([&] { return ZiController_SetChannel(controllerRef, channel, data, dataSize); });
}

TVgStatus VgController_GetChannel(TVgControllerRef controllerRef, uint32_t channel, void *data, uint32_t *dataSize) {
    // All three pointers must be present. dataSize is passed by pointer, unlike in the setter, so
    // the routine can both read and write it.
    if (!ZmCheck_Controller(controllerRef) || !ZmStub_CheckPointer(data, "data") ||
        !ZmStub_CheckPointer(dataSize, "dataSize"))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiController_GetChannel(controllerRef, channel, data, dataSize); });
}

TVgStatus VgController_GetValueCount(TVgControllerRef controllerRef, uint32_t *valueCount) {
    if (!ZmCheck_Controller(controllerRef) || !ZmStub_CheckPointer(valueCount, "valueCount")) return kVgFailure;
    return ZiStub_Run([&] { return ZiController_GetValueCount(controllerRef, valueCount); });
}

TVgStatus VgController_SetTracker(TVgControllerRef controllerRef, TVgTrackerObject tracker) {
    if (!ZmCheck_Controller(controllerRef)) return kVgFailure;
    // NULL is a permitted argument and skips the type test, since there is no object to examine.
    // Anything else must be a tracker, or the controller keeps what it has.
    if (tracker != NULL && !ZmStub_CheckObjectIs(tracker, ZiTracker_IsTracker, "tracker")) return kVgFailure;
    return ZiStub_Run([&] { return ZiController_SetTracker(controllerRef, tracker); });
}

TVgStatus VgController_HasTracker(TVgControllerRef controllerRef, TVgBoolean *hasTracker) {
    // Whether a tracker is present is reported through hasTracker, so the returned status speaks
    // only of the call itself.
    if (!ZmCheck_Controller(controllerRef) || !ZmStub_CheckPointer(hasTracker, "hasTracker")) return kVgFailure;
    return ZiStub_Run([&] { return ZiController_HasTracker(controllerRef, hasTracker); });
}

TVgStatus VgController_Track2DCursor(TVgControllerRef controllerRef, TVgBoolean *track2DCursor) {
    if (!ZmCheck_Controller(controllerRef) || !ZmStub_CheckPointer(track2DCursor, "track2DCursor")) return kVgFailure;
    return ZiStub_Run([&] { return ZiController_Track2DCursor(controllerRef, track2DCursor); });
}

TVgStatus VgController_Track3DCursor(TVgControllerRef controllerRef, TVgBoolean *track3DCursor) {
    if (!ZmCheck_Controller(controllerRef) || !ZmStub_CheckPointer(track3DCursor, "track3DCursor")) return kVgFailure;
    return ZiStub_Run([&] { return ZiController_Track3DCursor(controllerRef, track3DCursor); });
}

TVgStatus VgController_GetButtons(TVgControllerRef controllerRef, uint32_t *buttons) {
    if (!ZmCheck_Controller(controllerRef) || !ZmStub_CheckPointer(buttons, "buttons")) return kVgFailure;
    return ZiStub_Run([&] { return ZiController_GetButtons(controllerRef, buttons); });
}

TVgStatus VgController_SetButtons(TVgControllerRef controllerRef, uint32_t buttons) {
    // The button word is forwarded whole; no bits are masked or refused here.
    if (!ZmCheck_Controller(controllerRef)) return kVgFailure;
    return ZiStub_Run([&] { return ZiController_SetButtons(controllerRef, buttons); });
}

TVgStatus VgController_GetTrackerPosition(TVgControllerRef controllerRef, TVgPoint3D *position) {
    if (!ZmCheck_Controller(controllerRef) || !ZmStub_CheckPointer(position, "position")) return kVgFailure;
    return ZiStub_Run([&] { return ZiController_GetTrackerPosition(controllerRef, position); });
}

TVgStatus VgController_SetTrackerPosition(TVgControllerRef controllerRef, const TVgPoint3D *position) {
    // Only the pointer is tested. The coordinates themselves are not limited at this level.
    if (!ZmCheck_Controller(controllerRef) || !ZmStub_CheckPointer(position, "position")) return kVgFailure;
    return ZiStub_Run([&] { return ZiController_SetTrackerPosition(controllerRef, position); });
}

TVgStatus VgController_MoveTrackerPosition(TVgControllerRef controllerRef, const TVgVector3D *delta) {
    // The change is a vector and not a point, which keeps a displacement from being mixed up with
    // the position the setter takes.
    if (!ZmCheck_Controller(controllerRef) || !ZmStub_CheckPointer(delta, "delta")) return kVgFailure;
    return ZiStub_Run([&] { return ZiController_MoveTrackerPosition(controllerRef, delta); });
}

TVgStatus VgController_GetTrackerOrientation(TVgControllerRef controllerRef, TVgQuaternion *orientation) {
    if (!ZmCheck_Controller(controllerRef) || !ZmStub_CheckPointer(orientation, "orientation")) return kVgFailure;
    return ZiStub_Run([&] { return ZiController_GetTrackerOrientation(controllerRef, orientation); });
}

TVgStatus VgController_SetTrackerOrientation(TVgControllerRef controllerRef, const TVgQuaternion *orientation) {
    // The order matters: the unit test needs a quaternion to look at, so the pointer check must
    // come before it. Components 0.6, 0.8, 0, 0 give 0.36 + 0.64 = 1 and are of unit length; 2, 0,
    // 0, 0 are not.
    if (!ZmCheck_Controller(controllerRef) || !ZmStub_CheckPointer(orientation, "orientation") ||
        !ZmStub_CheckUnitQuaternion(orientation))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiController_SetTrackerOrientation(controllerRef, orientation); });
}

TVgStatus VgController_MoveTrackerOrientation(TVgControllerRef controllerRef, const TVgQuaternion *delta) {
    // The change in orientation is held to the same rule as an absolute orientation, so a scaled
    // delta is refused before it reaches the tracker.
    if (!ZmCheck_Controller(controllerRef) || !ZmStub_CheckPointer(delta, "delta") ||
        !ZmStub_CheckUnitQuaternion(delta))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiController_MoveTrackerOrientation(controllerRef, delta); });
}

TVgStatus VgController_SetValues(TVgControllerRef controllerRef, const uint32_t *values, uint32_t valueCount) {
    // values must not be NULL even when valueCount is 0. The count is not compared with the
    // controller's own, and the caller must supply an array at least that long.
    if (!ZmCheck_Controller(controllerRef) || !ZmStub_CheckPointer(values, "values")) return kVgFailure;
    return ZiStub_Run([&] { return ZiController_SetValues(controllerRef, values, valueCount); });
}

TVgStatus VgController_GetValues(TVgControllerRef controllerRef, uint32_t valueCount, uint32_t *values,
                                 TVgBoolean *changed, uint32_t *serialNumber) {
    // changed and serialNumber are left out of the checks and handed on as they are, so a NULL in
    // either does not make this export refuse the call.
    if (!ZmCheck_Controller(controllerRef) || !ZmStub_CheckPointer(values, "values")) return kVgFailure;
    return ZiStub_Run([&] { return ZiController_GetValues(controllerRef, valueCount, values, changed, serialNumber); });
}

}  // extern "C"
