/*
 * Exported entry points of tracker objects: creation, notify thresholds,
 * activation, buttons, position and orientation with their moves, and the
 * recorded events. Every one but the constructor checks its tracker object
 * first, then its other arguments in order.
 */
#include "VgController.h"

#include "VgErrors.h"

#include "Object/Controller/Controller.h"
#include "Object/Tracker/Tracker.h"
#include "System/ErrorManager.h"
#include "System/Stub.h"

namespace {

// Every check made through this macro names "trackerObject", the parameter name all its callers
// share.
#define ZmCheck_Tracker(trackerObject) ZmStub_CheckObjectIs((trackerObject), ZiTracker_IsTracker, "trackerObject")

/* A threshold must be greater than 0: zero, negatives and NaN are refused. */
bool iCheckThreshold(float threshold, const char *name) {
    // Asked as "greater than" on purpose of the NaN case: a comparison with NaN is false, so NaN
    // falls through to the error, while a test for <= 0 would let it pass. Positive infinity is
    // accepted.
    if (threshold > 0.0f) return true;
    ZmError_Post(kVgErrorParameterOutOfRange, name);
    return false;
}

}  // namespace

extern "C" {

// The callback is not checked here; a NULL notifyFunc goes on to ZiTracker_New as it is. There is
// no tracker to check yet, so ZiStub_Enter is the only condition.
TVgTrackerObject VgTracker_New(TVgTrackerNotifyFunc notifyFunc) {
    if (!ZiStub_Enter()) return NULL;
    TVgTrackerObject tracker = ZiTracker_New(notifyFunc);
    ZiStub_Leave();
    return tracker;
}

TVgStatus VgTracker_SetNotifyThresholds(TVgTrackerObject trackerObject, float positionThresh, float orientationThresh) {
    // Both thresholds are tested before either is stored, so 0.5 with 0 is refused as a whole and
    // the position threshold does not change alone. The error carries the name of the first one
    // that fails.
    if (!ZmCheck_Tracker(trackerObject) || !iCheckThreshold(positionThresh, "positionThresh") ||
        !iCheckThreshold(orientationThresh, "orientationThresh"))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiTracker_SetNotifyThresholds(trackerObject, positionThresh, orientationThresh); });
}

TVgStatus VgTracker_GetNotifyThresholds(TVgTrackerObject trackerObject, float *positionThresh,
                                        float *orientationThresh) {
    // Both outputs are required; a caller that wants one threshold must still supply room for the
    // other.
    if (!ZmCheck_Tracker(trackerObject) || !ZmStub_CheckPointer(positionThresh, "positionThresh") ||
        !ZmStub_CheckPointer(orientationThresh, "orientationThresh"))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiTracker_GetNotifyThresholds(trackerObject, positionThresh, orientationThresh); });
}

TVgStatus VgTracker_SetActivation(TVgTrackerObject trackerObject, TVgBoolean active) {
    // The flag is handed on as given, with no test that it is kVgTrue or kVgFalse.
    if (!ZmCheck_Tracker(trackerObject)) return kVgFailure;
    return ZiStub_Run([&] { return ZiTracker_SetActivation(trackerObject, active); });
}

TVgStatus VgTracker_GetActivation(TVgTrackerObject trackerObject, TVgBoolean *active) {
    // On a refused call *active is not written, so its old value must not be taken for an answer.
    if (!ZmCheck_Tracker(trackerObject) || !ZmStub_CheckPointer(active, "active")) return kVgFailure;
    return ZiStub_Run([&] { return ZiTracker_GetActivation(trackerObject, active); });
}

TVgStatus VgTracker_GetButtons(TVgTrackerObject trackerObject, uint32_t *buttons) {
    // The tracker is tested before the output pointer, so with both wrong the tracker is the one
    // refused.
    if (!ZmCheck_Tracker(trackerObject) || !ZmStub_CheckPointer(buttons, "buttons")) return kVgFailure;
    return ZiStub_Run([&] { return ZiTracker_GetButtons(trackerObject, buttons); });
}

TVgStatus VgTracker_ChangeButtons(TVgTrackerObject trackerObject, TVgControllerRef controllerRef, uint32_t buttons,
                                  uint32_t buttonMask) {
    // The controller is tested only for being non-NULL. The buttons and their mask go on
    // unchanged, and any bit pattern is accepted at this level.
    if (!ZmCheck_Tracker(trackerObject) || !ZmStub_CheckPointer(controllerRef, "controllerRef")) return kVgFailure;
    return ZiStub_Run([&] { return ZiTracker_ChangeButtons(trackerObject, controllerRef, buttons, buttonMask); });
}

TVgStatus VgTracker_GetPosition(TVgTrackerObject trackerObject, TVgPoint3D *position, TVgVector3D *delta,
                                TVgBoolean *changed, uint32_t *serialNumber) {
    // Only the position is required. delta, changed and serialNumber are passed on untested, so a
    // NULL in one of them reaches ZiTracker_GetPosition.
    if (!ZmCheck_Tracker(trackerObject) || !ZmStub_CheckPointer(position, "position")) return kVgFailure;
    return ZiStub_Run([&] { return ZiTracker_GetPosition(trackerObject, position, delta, changed, serialNumber); });
}

TVgStatus VgTracker_SetPosition(TVgTrackerObject trackerObject, TVgControllerRef controllerRef,
                                const TVgPoint3D *position) {
    // Controller and position must be there, but the coordinates themselves are not examined.
    if (!ZmCheck_Tracker(trackerObject) || !ZmStub_CheckPointer(controllerRef, "controllerRef") ||
        !ZmStub_CheckPointer(position, "position"))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiTracker_SetPosition(trackerObject, controllerRef, position); });
}

TVgStatus VgTracker_MovePosition(TVgTrackerObject trackerObject, TVgControllerRef controllerRef,
                                 const TVgVector3D *delta) {
    // Takes a vector to move by where VgTracker_SetPosition takes a point; the checks and their
    // order are the same.
    if (!ZmCheck_Tracker(trackerObject) || !ZmStub_CheckPointer(controllerRef, "controllerRef") ||
        !ZmStub_CheckPointer(delta, "delta"))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiTracker_MovePosition(trackerObject, controllerRef, delta); });
}

TVgStatus VgTracker_GetOrientation(TVgTrackerObject trackerObject, TVgQuaternion *orientation, TVgQuaternion *delta,
                                   TVgBoolean *changed, uint32_t *serialNumber) {
    // As for the position, the main output alone is required, and the other three pointers go on
    // untested.
    if (!ZmCheck_Tracker(trackerObject) || !ZmStub_CheckPointer(orientation, "orientation")) return kVgFailure;
    return ZiStub_Run(
        [&] { return ZiTracker_GetOrientation(trackerObject, orientation, delta, changed, serialNumber); });
}

TVgStatus VgTracker_SetOrientation(TVgTrackerObject trackerObject, TVgControllerRef controllerRef,
                                   const TVgQuaternion *orientation) {
    // The unit test comes last because it is given the same pointer that the NULL test before it
    // has just cleared. A quaternion with parts 1, 0, 0, 0 has length 1; with 2, 0, 0, 0 it has
    // length 2 and is not a unit quaternion.
    if (!ZmCheck_Tracker(trackerObject) || !ZmStub_CheckPointer(controllerRef, "controllerRef") ||
        !ZmStub_CheckPointer(orientation, "orientation") || !ZmStub_CheckUnitQuaternion(orientation))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiTracker_SetOrientation(trackerObject, controllerRef, orientation); });
}

TVgStatus VgTracker_MoveOrientation(TVgTrackerObject trackerObject, TVgControllerRef controllerRef,
                                    const TVgQuaternion *delta) {
    // A relative turn has to be a unit quaternion too, so scaling a delta to make it smaller is
    // not a way to shorten a move.
    if (!ZmCheck_Tracker(trackerObject) || !ZmStub_CheckPointer(controllerRef, "controllerRef") ||
        !ZmStub_CheckPointer(delta, "delta") || !ZmStub_CheckUnitQuaternion(delta))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiTracker_MoveOrientation(trackerObject, controllerRef, delta); });
}

TVgStatus VgTracker_SetEventCoordinates(TVgTrackerObject trackerObject, uint32_t timeStamp, uint32_t buttons,
                                        const TVgPoint3D *position, const TVgQuaternion *orientation) {
    // Both records must be present. The time stamp and buttons are plain values and go on as
    // given, in the order time, buttons, position, orientation.
    if (!ZmCheck_Tracker(trackerObject) || !ZmStub_CheckPointer(position, "position") ||
        !ZmStub_CheckPointer(orientation, "orientation"))
        return kVgFailure;
    return ZiStub_Run(
        [&] { return ZiTracker_SetEventCoordinates(trackerObject, timeStamp, buttons, position, orientation); });
}

TVgStatus VgTracker_GetEventCoordinates(TVgTrackerObject trackerObject, uint32_t timeStamp, uint32_t *buttons,
                                        TVgPoint3D *position, TVgQuaternion *orientation) {
    // All three outputs are required here, whereas VgTracker_GetPosition and
    // VgTracker_GetOrientation insist on their first output only. timeStamp goes in by value, so
    // the call cannot hand a different time back through it.
    if (!ZmCheck_Tracker(trackerObject) || !ZmStub_CheckPointer(buttons, "buttons") ||
        !ZmStub_CheckPointer(position, "position") || !ZmStub_CheckPointer(orientation, "orientation"))
        return kVgFailure;
    return ZiStub_Run(
        [&] { return ZiTracker_GetEventCoordinates(trackerObject, timeStamp, buttons, position, orientation); });
}

}  // extern "C"
