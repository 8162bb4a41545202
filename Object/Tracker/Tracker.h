/*
 * Tracker objects inside the library: the shared class 'trkr' whose
 * instances each own one core tracker, the routines behind the tracker
 * exports (a core refusal posts -28386), the bridge the controllers use to
 * reach the core tracker, and the routines behind the cursor tracker
 * exports.
 */
#ifndef ZI_OBJECT_TRACKER_H
#define ZI_OBJECT_TRACKER_H

#include "VgController.h"

#include "Object/Object.h"
#include "System/ControllerCore/ControllerCore.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TVgTrackerPrivate {
    TCrTracker *trackerRef;
} TVgTrackerPrivate;

extern TVgXObjectClass ZgTrackerClass;

/* True for an object whose class path begins 'shrd', 'trkr'. */
TVgBoolean ZiTracker_IsTracker(TVgObject object);
TVgTrackerPrivate *ZiTracker_GetPrivate(TVgTrackerObject trackerObject);
TVgTrackerObject ZiTracker_New(TVgTrackerNotifyFunc notifyFunc);
TVgStatus ZiTracker_GetTrackerRef(TVgTrackerObject trackerObject, TCrTracker **trackerRef);

TVgStatus ZiTracker_SetNotifyThresholds(TVgTrackerObject trackerObject, float positionThresh, float orientationThresh);
TVgStatus ZiTracker_GetNotifyThresholds(TVgTrackerObject trackerObject, float *positionThresh,
                                        float *orientationThresh);
TVgStatus ZiTracker_SetActivation(TVgTrackerObject trackerObject, TVgBoolean active);
TVgStatus ZiTracker_GetActivation(TVgTrackerObject trackerObject, TVgBoolean *active);
TVgStatus ZiTracker_GetButtons(TVgTrackerObject trackerObject, uint32_t *buttons);
TVgStatus ZiTracker_ChangeButtons(TVgTrackerObject trackerObject, TVgControllerRef controllerRef, uint32_t buttons,
                                  uint32_t buttonMask);
TVgStatus ZiTracker_GetPosition(TVgTrackerObject trackerObject, TVgPoint3D *position, TVgVector3D *delta,
                                TVgBoolean *changed, uint32_t *serialNumber);
TVgStatus ZiTracker_SetPosition(TVgTrackerObject trackerObject, TVgControllerRef controllerRef,
                                const TVgPoint3D *position);
TVgStatus ZiTracker_MovePosition(TVgTrackerObject trackerObject, TVgControllerRef controllerRef,
                                 const TVgVector3D *delta);
TVgStatus ZiTracker_GetOrientation(TVgTrackerObject trackerObject, TVgQuaternion *orientation, TVgQuaternion *delta,
                                   TVgBoolean *changed, uint32_t *serialNumber);
TVgStatus ZiTracker_SetOrientation(TVgTrackerObject trackerObject, TVgControllerRef controllerRef,
                                   const TVgQuaternion *orientation);
TVgStatus ZiTracker_MoveOrientation(TVgTrackerObject trackerObject, TVgControllerRef controllerRef,
                                    const TVgQuaternion *delta);
TVgStatus ZiTracker_SetEventCoordinates(TVgTrackerObject trackerObject, uint32_t timeStamp, uint32_t buttons,
                                        const TVgPoint3D *position, const TVgQuaternion *orientation);
TVgStatus ZiTracker_GetEventCoordinates(TVgTrackerObject trackerObject, uint32_t timeStamp, uint32_t *buttons,
                                        TVgPoint3D *position, TVgQuaternion *orientation);

/* The system cursor tracker: no class of its own; the tracker class runs
 * its registration steps. */
TVgStatus ZiCursorTracker_Register(void);
TVgStatus ZiCursorTracker_Unregister(void);
TVgStatus ZiCursorTracker_PrepareTracking(void);
TVgStatus ZiCursorTracker_SetTrackDeltas(TVgBoolean trackDeltas);
TVgStatus ZiCursorTracker_GetAndClearDeltas(float *depth, TVgQuaternion *orientation, TVgBoolean *hasOrientation,
                                            TVgBoolean *changed, uint32_t *serialNumber);
TVgStatus ZiCursorTracker_SetNotifyFunc(TVgCursorTrackerNotifyFunc notifyFunc);
TVgStatus ZiCursorTracker_GetNotifyFunc(TVgCursorTrackerNotifyFunc *notifyFunc);

#ifdef __cplusplus
}
#endif

#endif
