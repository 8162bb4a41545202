/*
 * Controllers and trackers: the device-independent input interface. Drivers
 * announce devices as controllers and feed their values, channels, buttons,
 * positions and orientations; applications enumerate controllers, attach
 * tracker objects that gather what controllers report and notify past a
 * threshold, save and restore channels with controller states, and follow
 * the system cursor tracker.
 */
#ifndef VG_CONTROLLER_H
#define VG_CONTROLLER_H

#include "VgObject.h"

/* Connects input devices to the code that reads them, through plain C calls. A driver creates a
   controller from a creation record and pushes values, buttons and movements into it; a tracker
   attached to the controller gathers movement and calls its notify function. Readers can also
   poll, using the changed flags and serial numbers that several getters return. The cursor tracker
   calls take no handle, so their callers share one state. */
VG_EXTERN_C_BEGIN

/* A controller: the address of the controller core's record, not an object. */
typedef struct TVgOpaqueController *TVgControllerRef;
/* Both names are plain aliases of TVgObject, so the compiler does not catch a tracker passed where
   a controller state is expected. */
typedef TVgObject TVgTrackerObject;
typedef TVgObject TVgControllerStateObject;

/* One function serves all channels of a controller and picks by the channel number. The size is a
   pointer here, so that the function can report how much it wrote; the setter below gets it by
   value. */
typedef TVgStatus (*TVgChannelGetFunc)(TVgControllerRef controllerRef, uint32_t channel, void *data,
                                       uint32_t *dataSize);
typedef TVgStatus (*TVgChannelSetFunc)(TVgControllerRef controllerRef, uint32_t channel, const void *data,
                                       uint32_t dataSize);
/* Results of both notify functions are ignored. */
typedef TVgStatus (*TVgTrackerNotifyFunc)(TVgTrackerObject trackerObject, TVgControllerRef controllerRef);
/* Carries no arguments, so the callee has to fetch what moved, for instance through
   VgCursorTracker_GetAndClearDeltas. */
typedef TVgStatus (*TVgCursorTrackerNotifyFunc)(void);

/* The creation record of a controller. */
typedef struct TVgControllerData {
    const char *signature; /* the device kind, or NULL */
    uint32_t valueCount;
    uint32_t channelCount;
    TVgChannelGetFunc channelGetFunc; /* or NULL */
    TVgChannelSetFunc channelSetFunc; /* or NULL */
} TVgControllerData;

/* A poll for changes in the set of controllers; the flag and the serial number both come back
   through pointers. */
VG3D_API TVgStatus VgController_GetListChanged(TVgBoolean *listChanged, uint32_t *serialNumber);
/* The caller's own reference holds the place in the enumeration: pass the current one and receive
   its successor through the pointer. */
VG3D_API TVgStatus VgController_Next(TVgControllerRef controllerRef, TVgControllerRef *nextControllerRef);
/* The result is a controller reference and not an object, so it is ended with
   VgController_Decommission rather than by object disposal. */
VG3D_API TVgControllerRef VgController_New(const TVgControllerData *controllerData);
VG3D_API TVgStatus VgController_Decommission(TVgControllerRef controllerRef);
VG3D_API TVgStatus VgController_SetActivation(TVgControllerRef controllerRef, TVgBoolean active);
VG3D_API TVgStatus VgController_GetActivation(TVgControllerRef controllerRef, TVgBoolean *active);
/* Copies into the caller's buffer. bufferSize must be the real capacity, with room for the
   terminating zero. */
VG3D_API TVgStatus VgController_GetSignature(TVgControllerRef controllerRef, char *signature, uint32_t bufferSize);
VG3D_API TVgStatus VgController_SetChannel(TVgControllerRef controllerRef, uint32_t channel, const void *data,
                                           uint32_t dataSize);
VG3D_API TVgStatus VgController_GetChannel(TVgControllerRef controllerRef, uint32_t channel, void *data,
                                           uint32_t *dataSize);
VG3D_API TVgStatus VgController_GetValueCount(TVgControllerRef controllerRef, uint32_t *valueCount);
VG3D_API TVgStatus VgController_SetTracker(TVgControllerRef controllerRef, TVgTrackerObject tracker);
VG3D_API TVgStatus VgController_HasTracker(TVgControllerRef controllerRef, TVgBoolean *hasTracker);
VG3D_API TVgStatus VgController_Track2DCursor(TVgControllerRef controllerRef, TVgBoolean *track2DCursor);
VG3D_API TVgStatus VgController_Track3DCursor(TVgControllerRef controllerRef, TVgBoolean *track3DCursor);
VG3D_API TVgStatus VgController_GetButtons(TVgControllerRef controllerRef, uint32_t *buttons);
VG3D_API TVgStatus VgController_SetButtons(TVgControllerRef controllerRef, uint32_t buttons);
VG3D_API TVgStatus VgController_GetTrackerPosition(TVgControllerRef controllerRef, TVgPoint3D *position);
VG3D_API TVgStatus VgController_SetTrackerPosition(TVgControllerRef controllerRef, const TVgPoint3D *position);
/* Takes a relative step, where the Set call takes an absolute place: from (1, 0, 0), a delta of
   (2, 0, 0) leads to (3, 0, 0). */
VG3D_API TVgStatus VgController_MoveTrackerPosition(TVgControllerRef controllerRef, const TVgVector3D *delta);
VG3D_API TVgStatus VgController_GetTrackerOrientation(TVgControllerRef controllerRef, TVgQuaternion *orientation);
VG3D_API TVgStatus VgController_SetTrackerOrientation(TVgControllerRef controllerRef, const TVgQuaternion *orientation);
/* The delta is a rotation, so "no turn" is the identity quaternion and not four zeros. Rotations
   do not commute, so the order in which deltas arrive matters. */
VG3D_API TVgStatus VgController_MoveTrackerOrientation(TVgControllerRef controllerRef, const TVgQuaternion *delta);
VG3D_API TVgStatus VgController_SetValues(TVgControllerRef controllerRef, const uint32_t *values, uint32_t valueCount);
/* Here the count comes before the buffer, the reverse of VgController_SetValues, and tells how
   many values the buffer can take. */
VG3D_API TVgStatus VgController_GetValues(TVgControllerRef controllerRef, uint32_t valueCount, uint32_t *values,
                                          TVgBoolean *changed, uint32_t *serialNumber);

/* Binds the state object to one controller; the two calls below take only the state object. Save
   before restoring, since the restore needs the saved channels. */
VG3D_API TVgControllerStateObject VgControllerState_New(TVgControllerRef controllerRef);
VG3D_API TVgStatus VgControllerState_SaveAndReset(TVgControllerStateObject controllerState);
VG3D_API TVgStatus VgControllerState_Restore(TVgControllerStateObject controllerState);

VG3D_API TVgTrackerObject VgTracker_New(TVgTrackerNotifyFunc notifyFunc);
/* Position and orientation have separate thresholds because a distance and an angle cannot share
   one. Larger values mean fewer notifications. */
VG3D_API TVgStatus VgTracker_SetNotifyThresholds(TVgTrackerObject trackerObject, float positionThresh,
                                                 float orientationThresh);
VG3D_API TVgStatus VgTracker_GetNotifyThresholds(TVgTrackerObject trackerObject, float *positionThresh,
                                                 float *orientationThresh);
VG3D_API TVgStatus VgTracker_SetActivation(TVgTrackerObject trackerObject, TVgBoolean active);
VG3D_API TVgStatus VgTracker_GetActivation(TVgTrackerObject trackerObject, TVgBoolean *active);
VG3D_API TVgStatus VgTracker_GetButtons(TVgTrackerObject trackerObject, uint32_t *buttons);
/* buttonMask marks which bits of buttons count, so that one source need not disturb another's:
   buttons 0x1 with mask 0x3 speaks of bits 0 and 1 and says nothing of bit 2. */
VG3D_API TVgStatus VgTracker_ChangeButtons(TVgTrackerObject trackerObject, TVgControllerRef controllerRef,
                                           uint32_t buttons, uint32_t buttonMask);
VG3D_API TVgStatus VgTracker_GetPosition(TVgTrackerObject trackerObject, TVgPoint3D *position, TVgVector3D *delta,
                                         TVgBoolean *changed, uint32_t *serialNumber);
/* controllerRef names the source of the movement, the same kind of reference that the notify
   function receives as its second argument. */
VG3D_API TVgStatus VgTracker_SetPosition(TVgTrackerObject trackerObject, TVgControllerRef controllerRef,
                                         const TVgPoint3D *position);
VG3D_API TVgStatus VgTracker_MovePosition(TVgTrackerObject trackerObject, TVgControllerRef controllerRef,
                                          const TVgVector3D *delta);
VG3D_API TVgStatus VgTracker_GetOrientation(TVgTrackerObject trackerObject, TVgQuaternion *orientation,
                                            TVgQuaternion *delta, TVgBoolean *changed, uint32_t *serialNumber);
VG3D_API TVgStatus VgTracker_SetOrientation(TVgTrackerObject trackerObject, TVgControllerRef controllerRef,
                                            const TVgQuaternion *orientation);
VG3D_API TVgStatus VgTracker_MoveOrientation(TVgTrackerObject trackerObject, TVgControllerRef controllerRef,
                                             const TVgQuaternion *delta);
/* Files buttons, position and orientation under a time stamp, so that a later event handler can
   ask VgTracker_GetEventCoordinates for the state at the event's time instead of the present one. */
VG3D_API TVgStatus VgTracker_SetEventCoordinates(TVgTrackerObject trackerObject, uint32_t timeStamp, uint32_t buttons,
                                                 const TVgPoint3D *position, const TVgQuaternion *orientation);
VG3D_API TVgStatus VgTracker_GetEventCoordinates(TVgTrackerObject trackerObject, uint32_t timeStamp, uint32_t *buttons,
                                                 TVgPoint3D *position, TVgQuaternion *orientation);

VG3D_API TVgStatus VgCursorTracker_PrepareTracking(void);
VG3D_API TVgStatus VgCursorTracker_SetTrackDeltas(TVgBoolean trackDeltas);
/* Reading uses the deltas up, so two independent readers would each see only part of the movement.
   Test hasOrientation before using orientation. */
VG3D_API TVgStatus VgCursorTracker_GetAndClearDeltas(float *depth, TVgQuaternion *orientation,
                                                     TVgBoolean *hasOrientation, TVgBoolean *changed,
                                                     uint32_t *serialNumber);
/* Holds one function, with no handle or user data. Code that replaces it for a while should fetch
   the old one with the getter first and put it back afterwards. */
VG3D_API TVgStatus VgCursorTracker_SetNotifyFunc(TVgCursorTrackerNotifyFunc notifyFunc);
VG3D_API TVgStatus VgCursorTracker_GetNotifyFunc(TVgCursorTrackerNotifyFunc *notifyFunc);

VG_EXTERN_C_END

#endif
