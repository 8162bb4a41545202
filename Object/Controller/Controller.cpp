/*
 * Controllers as the library exports them: thin routines over the
 * controller core, each posting one error (-28387) that names itself and
 * the core routine when the core refuses, and the binding of a controller to
 * the tracker object whose core tracker it drives.
 */
#include "Object/Controller/Controller.h"

#include "VgObject.h"

#include "Object/SharedObject.h"
#include "Object/Tracker/Tracker.h"
#include "System/ControllerCore/ControllerCore.h"

#include <math.h>

namespace {

TVgStatus iResult(TCrStatus status, const char *text) {
    if (status == kCrSuccess) return kVgSuccess;
    ZmError_Post(kVgErrorControllerFailure, text);
    return kVgFailure;
}

}  // namespace

/* Calls the core routine of the same verb with the arguments unchanged. */
#define ZmController_Forward(verb, ...) \
    iResult(CrController_##verb(__VA_ARGS__), "ZiController_" #verb ": CrController_" #verb " failed.")

extern "C" {

TVgBoolean ZiController_IsUnitLength(const TVgQuaternion *q) {
    const float s = (float)((double)q->w * q->w + (double)q->x * q->x + (double)q->y * q->y + (double)q->z * q->z);
    const double m = sqrt((double)s);
    return m >= 0.999 && (double)(float)m <= 1.001 ? kVgTrue : kVgFalse;
}

TVgStatus ZiController_GetListChanged(TVgBoolean *listChanged, uint32_t *serialNumber) {
    return ZmController_Forward(GetListChanged, listChanged, serialNumber);
}

TVgStatus ZiController_Next(TVgControllerRef controllerRef, TVgControllerRef *nextControllerRef) {
    return ZmController_Forward(Next, controllerRef, nextControllerRef);
}

TVgControllerRef ZiController_New(const TVgControllerData *controllerData) {
    TVgControllerRef controller = CrController_New(controllerData);
    if (controller == NULL) ZmError_Post(kVgErrorControllerFailure, "ZiController_New: CrController_New failed.");
    return controller;
}

/* The tracker is let go first; a controller that cannot let it go stays in
 * service. */
TVgStatus ZiController_Decommission(TVgControllerRef controllerRef) {
    if (ZiController_SetTracker(controllerRef, NULL) != kVgSuccess) return kVgFailure;
    return ZmController_Forward(Decommission, controllerRef);
}

TVgStatus ZiController_SetActivation(TVgControllerRef controllerRef, TVgBoolean active) {
    return ZmController_Forward(SetActivation, controllerRef, active);
}

TVgStatus ZiController_GetActivation(TVgControllerRef controllerRef, TVgBoolean *active) {
    return ZmController_Forward(GetActivation, controllerRef, active);
}

TVgStatus ZiController_GetSignature(TVgControllerRef controllerRef, char *signature, uint32_t bufferSize) {
    return ZmController_Forward(GetSignature, controllerRef, signature, bufferSize);
}

TVgStatus ZiController_SetChannel(TVgControllerRef controllerRef, uint32_t channel, const void *data,
                                  uint32_t dataSize) {
    return ZmController_Forward(SetChannel, controllerRef, channel, data, dataSize);
}

TVgStatus ZiController_GetChannel(TVgControllerRef controllerRef, uint32_t channel, void *data, uint32_t *dataSize) {
    return ZmController_Forward(GetChannel, controllerRef, channel, data, dataSize);
}

TVgStatus ZiController_GetValueCount(TVgControllerRef controllerRef, uint32_t *valueCount) {
    return ZmController_Forward(GetValueCount, controllerRef, valueCount);
}

TVgStatus ZiController_GetChannelCount(TVgControllerRef controllerRef, uint32_t *channelCount) {
    return ZmController_Forward(GetChannelCount, controllerRef, channelCount);
}

/* The new tracker's reference is taken and the core switched to it before
 * the old tracker's reference is released: releasing it may delete that
 * tracker, whose notify function may then run application code, and by
 * then the controller no longer names it, so nothing it does (another
 * switch, a decommission) releases the same reference again. Attaching the
 * tracker attached already changes nothing. */
TVgStatus ZiController_SetTracker(TVgControllerRef controllerRef, TVgTrackerObject tracker) {
    TCrTracker *old = NULL;
    if (CrController_GetTracker(controllerRef, &old) != kCrSuccess) {
        ZmError_Post(kVgErrorControllerFailure, "ZiController_SetTracker: CrController_GetTracker failed.");
        return kVgFailure;
    }
    TVgObject held = NULL;
    if (old != NULL && CrTracker_GetTrackerObject(old, &held) != kCrSuccess) {
        ZmError_Post(kVgErrorControllerFailure, "ZiController_SetTracker: CrTracker_GetTrackerObject failed.");
        return kVgFailure;
    }
    if (held != NULL && held == tracker) return kVgSuccess;
    TCrTracker *attached = NULL;
    if (tracker != NULL) {
        ZiShared_GetReference(tracker);
        if (ZiTracker_GetTrackerRef(tracker, &attached) != kVgSuccess) {
            ZiObject_Dispose(tracker);
            return kVgFailure;
        }
    }
    /* The controller was checked above, so the core makes the switch; it
     * fails only when a notify function decommissioned the controller
     * meanwhile, which let go of the new tracker itself. */
    const TCrStatus switched = CrController_SetTracker(controllerRef, attached);
    if (held != NULL) VgObject_Dispose(held);
    if (switched != kCrSuccess) {
        ZmError_Post(kVgErrorControllerFailure, "ZiController_SetTracker: CrController_SetTracker failed.");
        return kVgFailure;
    }
    return kVgSuccess;
}

/* Controllers outlive the library's stop, tracker objects do not: each
 * controller lets go of its tracker object, reporting nothing, and releases
 * its reference, so a tracker that only controllers held is deleted with
 * its core tracker, and no later report reaches an object of a stopped
 * session. */
void ZiController_ForgetTrackers(void) {
    TCrController *c = NULL;
    while (CrController_Next(c, &c) == kCrSuccess && c != NULL) {
        TCrTracker *tracker = NULL;
        TVgObject held = NULL;
        if (CrController_GetTracker(c, &tracker) != kCrSuccess || tracker == NULL ||
            CrTracker_GetTrackerObject(tracker, &held) != kCrSuccess || held == NULL)
            continue;
        CrController_ForgetTracker(c);
        ZiObject_Dispose(held);
    }
}

TVgStatus ZiController_HasTracker(TVgControllerRef controllerRef, TVgBoolean *hasTracker) {
    return ZmController_Forward(HasTracker, controllerRef, hasTracker);
}

TVgStatus ZiController_Track2DCursor(TVgControllerRef controllerRef, TVgBoolean *track2DCursor) {
    return ZmController_Forward(Track2DCursor, controllerRef, track2DCursor);
}

TVgStatus ZiController_Track3DCursor(TVgControllerRef controllerRef, TVgBoolean *track3DCursor) {
    return ZmController_Forward(Track3DCursor, controllerRef, track3DCursor);
}

TVgStatus ZiController_GetButtons(TVgControllerRef controllerRef, uint32_t *buttons) {
    return ZmController_Forward(GetButtons, controllerRef, buttons);
}

TVgStatus ZiController_SetButtons(TVgControllerRef controllerRef, uint32_t buttons) {
    return ZmController_Forward(SetButtons, controllerRef, buttons);
}

TVgStatus ZiController_GetTrackerPosition(TVgControllerRef controllerRef, TVgPoint3D *position) {
    return ZmController_Forward(GetTrackerPosition, controllerRef, position);
}

TVgStatus ZiController_SetTrackerPosition(TVgControllerRef controllerRef, const TVgPoint3D *position) {
    return ZmController_Forward(SetTrackerPosition, controllerRef, position);
}

TVgStatus ZiController_MoveTrackerPosition(TVgControllerRef controllerRef, const TVgVector3D *delta) {
    return ZmController_Forward(MoveTrackerPosition, controllerRef, delta);
}

TVgStatus ZiController_GetTrackerOrientation(TVgControllerRef controllerRef, TVgQuaternion *orientation) {
    return ZmController_Forward(GetTrackerOrientation, controllerRef, orientation);
}

TVgStatus ZiController_SetTrackerOrientation(TVgControllerRef controllerRef, const TVgQuaternion *orientation) {
    return ZmController_Forward(SetTrackerOrientation, controllerRef, orientation);
}

TVgStatus ZiController_MoveTrackerOrientation(TVgControllerRef controllerRef, const TVgQuaternion *delta) {
    return ZmController_Forward(MoveTrackerOrientation, controllerRef, delta);
}

TVgStatus ZiController_SetValues(TVgControllerRef controllerRef, const uint32_t *values, uint32_t valueCount) {
    return ZmController_Forward(SetValues, controllerRef, values, valueCount);
}

TVgStatus ZiController_GetValues(TVgControllerRef controllerRef, uint32_t valueCount, uint32_t *values,
                                 TVgBoolean *changed, uint32_t *serialNumber) {
    return ZmController_Forward(GetValues, controllerRef, valueCount, values, changed, serialNumber);
}

}  // extern "C"
