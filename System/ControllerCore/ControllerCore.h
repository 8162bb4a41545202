/*
 * The controller core: plain records for controllers, trackers and the one
 * system cursor tracker, with its own status codes, heap wrappers, assertion
 * reporter and quaternion helpers. It calls nothing of the rest of the
 * library; the object layer wraps it and turns its statuses into errors.
 */
#ifndef CR_CONTROLLER_CORE_H
#define CR_CONTROLLER_CORE_H

#include "VgController.h"

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t TCrStatus;
static const TCrStatus kCrSuccess = 0;
static const TCrStatus kCrFailure = 1;
static const TCrStatus kCrInitializedTwice = 3;
static const TCrStatus kCrExitedTwice = 4;
static const TCrStatus kCrParameterOutOfRange = 5;
static const TCrStatus kCrNullParameter = 6;
static const TCrStatus kCrNullControllerRef = 7;
static const TCrStatus kCrNullTrackerRef = 8;
static const TCrStatus kCrNotAController = 9;
static const TCrStatus kCrNotATracker = 10;
static const TCrStatus kCrTrackerAttached = 11;
static const TCrStatus kCrNoCursorTracker = 12;
static const TCrStatus kCrNotTrackingDeltas = 13;
static const TCrStatus kCrNoEvents = 14;

enum { kCrControllerSignature = 'ctlr', kCrTrackerSignature = 'trkr' };

/* The controller record is what a TVgControllerRef points at. */
typedef struct TVgOpaqueController TCrController;
typedef struct TCrTracker TCrTracker;
typedef TVgBoolean (*TCrCursorPredicate)(void);

/* Start and exit, memory and diagnostics ------------------------------- */

TCrStatus CrLibrary_Init(void);
TCrStatus CrLibrary_Exit(void);
void *CrMemory_Allocate(size_t size);
TCrStatus CrMemory_Free(void *mem);
void CrDebug_Message(const char *text);
void CrDebug_Assert(const char *file, int32_t line, const char *expression);
/* A failed check: report it at the caller's location. */
#define CrmAssertFailed(expression) CrDebug_Assert(__FILE__, __LINE__, (expression))

TCrStatus CrMemory_Init(void);
TCrStatus CrMemory_Exit(void);
TCrStatus CrController_Init(void);
TCrStatus CrController_Exit(void);
TCrStatus CrTracker_Init(void);
TCrStatus CrTracker_Exit(void);
TCrStatus CrPlatformCursor_Init(void);
TCrStatus CrPlatformCursor_Exit(void);
TCrStatus CrPlatformTracking_Init(void);
TCrStatus CrPlatformTracking_Exit(void);

/* The platform hooks of the cursor tracker; on this platform they have no
 * effect beyond the test hooks below. */
TCrStatus CrPlatformTracking_Prepare(void);
void CrPlatformCursor_SetPosition(float x, float y);
void CrPlatformCursor_Move(float dx, float dy);
void CrPlatformCursor_SetButtons(uint32_t buttons);

/* Test hooks: what a test sees of the core's output and of the platform
 * hooks. Every field may be NULL; NULL as a whole removes them all. */
typedef struct TCrTestHooks {
    void (*debugOutput)(const char *text); /* messages and assertion reports */
    TCrStatus (*trackingPrepare)(void); /* the answer of the preparation */
    void (*cursorSetPosition)(float x, float y);
    void (*cursorMove)(float dx, float dy);
    void (*cursorSetButtons)(uint32_t buttons);
    void *(*allocate)(size_t size); /* the core's heap, both or neither */
    void (*release)(void *mem);
} TCrTestHooks;
void CrTest_SetHooks(const TCrTestHooks *hooks);
/* The Nth allocation of the core from now fails (1 = the next one); 0
 * turns failures off. */
void CrMemory_FailAllocationAfter(uint32_t n);

/* Quaternions --------------------------------------------------------- */

TVgQuaternion *CrQuaternion_SetIdentity(TVgQuaternion *q);
TVgQuaternion *CrQuaternion_Invert(const TVgQuaternion *q, TVgQuaternion *result);
const TVgQuaternion *CrQuaternion_Normalize(const TVgQuaternion *q, TVgQuaternion *result);
double CrQuaternion_Dot(const TVgQuaternion *a, const TVgQuaternion *b);
TVgQuaternion *CrQuaternion_Multiply(const TVgQuaternion *a, const TVgQuaternion *b, TVgQuaternion *result);
TVgQuaternion *CrQuaternion_MatchReflection(const TVgQuaternion *q, const TVgQuaternion *ref, TVgQuaternion *result);

/* Controllers ---------------------------------------------------------- */

TCrStatus CrController_GetListChanged(TVgBoolean *listChanged, uint32_t *serialNumber);
TCrStatus CrController_Next(TCrController *controllerRef, TCrController **nextControllerRef);
TCrController *CrController_New(const TVgControllerData *controllerData);
TCrStatus CrController_Decommission(TCrController *controllerRef);
TCrStatus CrController_GetSignature(TCrController *controllerRef, char *signature, uint32_t bufferSize);
TCrStatus CrController_GetChannel(TCrController *controllerRef, uint32_t channel, void *data, uint32_t *dataSize);
TCrStatus CrController_SetChannel(TCrController *controllerRef, uint32_t channel, const void *data, uint32_t dataSize);
TCrStatus CrController_GetValueCount(TCrController *controllerRef, uint32_t *valueCount);
TCrStatus CrController_GetChannelCount(TCrController *controllerRef, uint32_t *channelCount);
TCrStatus CrController_SetActivation(TCrController *controllerRef, TVgBoolean active);
TCrStatus CrController_GetActivation(TCrController *controllerRef, TVgBoolean *active);
TCrStatus CrController_GetTracker(TCrController *controllerRef, TCrTracker **tracker);
TCrStatus CrController_SetTracker(TCrController *controllerRef, TCrTracker *tracker);
TCrStatus CrController_HasTracker(TCrController *controllerRef, TVgBoolean *hasTracker);
TCrStatus CrController_Track2DCursor(TCrController *controllerRef, TVgBoolean *track2DCursor);
TCrStatus CrController_Track3DCursor(TCrController *controllerRef, TVgBoolean *track3DCursor);
TCrStatus CrController_GetButtons(TCrController *controllerRef, uint32_t *buttons);
TCrStatus CrController_SetButtons(TCrController *controllerRef, uint32_t buttons);
TCrStatus CrController_GetTrackerPosition(TCrController *controllerRef, TVgPoint3D *position);
TCrStatus CrController_SetTrackerPosition(TCrController *controllerRef, const TVgPoint3D *position);
TCrStatus CrController_MoveTrackerPosition(TCrController *controllerRef, const TVgVector3D *delta);
TCrStatus CrController_GetTrackerOrientation(TCrController *controllerRef, TVgQuaternion *orientation);
TCrStatus CrController_SetTrackerOrientation(TCrController *controllerRef, const TVgQuaternion *orientation);
TCrStatus CrController_MoveTrackerOrientation(TCrController *controllerRef, const TVgQuaternion *delta);
TCrStatus CrController_SetValues(TCrController *controllerRef, const uint32_t *values, uint32_t valueCount);
TCrStatus CrController_GetValues(TCrController *controllerRef, uint32_t valueCount, uint32_t *values,
                                 TVgBoolean *changed, uint32_t *serialNumber);

TCrStatus CrController_SetCursorTracker(TCrTracker *tracker, TCrCursorPredicate track2D, TCrCursorPredicate track3D);
/* The controller lets go of its own tracker without reporting its buttons
 * to either tracker: the library's stop takes the tracker objects away from
 * the controllers it keeps. */
TCrStatus CrController_ForgetTracker(TCrController *controllerRef);
TCrStatus CrController_UpdateTrackerButtons(TCrController *controller, uint32_t buttons);
char *CrString_CopyBounded(char *destination, const char *source, uint32_t size);

/* Trackers ------------------------------------------------------------- */

TCrTracker *CrTracker_New(TVgObject trackerObject, TVgTrackerNotifyFunc notifyFunc);
TCrStatus CrTracker_Delete(TCrTracker *trackerRef);
TCrStatus CrTracker_GetTrackerObject(TCrTracker *trackerRef, TVgObject *trackerObject);
TCrStatus CrTracker_SetNotifyThresholds(TCrTracker *trackerRef, float positionThresh, float orientationThresh);
TCrStatus CrTracker_GetNotifyThresholds(TCrTracker *trackerRef, float *positionThresh, float *orientationThresh);
TCrStatus CrTracker_SetActivation(TCrTracker *trackerRef, TVgBoolean active);
TCrStatus CrTracker_GetActivation(TCrTracker *trackerRef, TVgBoolean *active);
TCrStatus CrTracker_GetButtons(TCrTracker *trackerRef, uint32_t *buttons);
TCrStatus CrTracker_ChangeButtons(TCrTracker *trackerRef, TVgControllerRef controllerRef, uint32_t buttons,
                                  uint32_t buttonMask);
TCrStatus CrTracker_GetPosition(TCrTracker *trackerRef, TVgPoint3D *position, TVgVector3D *delta, TVgBoolean *changed,
                                uint32_t *serialNumber);
TCrStatus CrTracker_SetPosition(TCrTracker *trackerRef, TVgControllerRef controllerRef, const TVgPoint3D *position);
TCrStatus CrTracker_MovePosition(TCrTracker *trackerRef, TVgControllerRef controllerRef, const TVgVector3D *delta);
TCrStatus CrTracker_GetOrientation(TCrTracker *trackerRef, TVgQuaternion *orientation, TVgQuaternion *delta,
                                   TVgBoolean *changed, uint32_t *serialNumber);
TCrStatus CrTracker_SetOrientation(TCrTracker *trackerRef, TVgControllerRef controllerRef,
                                   const TVgQuaternion *orientation);
TCrStatus CrTracker_MoveOrientation(TCrTracker *trackerRef, TVgControllerRef controllerRef, const TVgQuaternion *delta);
TCrStatus CrTracker_SetEventCoordinates(TCrTracker *trackerRef, uint32_t timeStamp, uint32_t buttons,
                                        const TVgPoint3D *position, const TVgQuaternion *orientation);
TCrStatus CrTracker_GetEventCoordinates(TCrTracker *trackerRef, uint32_t timeStamp, uint32_t *buttons,
                                        TVgPoint3D *position, TVgQuaternion *orientation);
TCrStatus CrTracker_Notify(TCrTracker *trackerRef, TVgControllerRef controllerRef);

/* The system cursor tracker --------------------------------------------- */

TCrStatus CrCursorTracker_Init(void);
TCrStatus CrCursorTracker_Exit(void);
TCrStatus CrCursorTracker_PrepareTracking(void);
TCrStatus CrCursorTracker_SetTrackDeltas(TVgBoolean trackDeltas);
TCrStatus CrCursorTracker_GetAndClearDeltas(float *depth, TVgQuaternion *orientation, TVgBoolean *hasOrientation,
                                            TVgBoolean *changed, uint32_t *serialNumber);
TCrStatus CrCursorTracker_SetNotifyFunc(TVgCursorTrackerNotifyFunc notifyFunc);
TCrStatus CrCursorTracker_GetNotifyFunc(TVgCursorTrackerNotifyFunc *notifyFunc);
TVgBoolean CrCursorTracker_Tracks2DCursor(void);
TVgBoolean CrCursorTracker_Tracks3DCursor(void);
TVgStatus CrCursorTracker_Notify(TVgObject trackerObject, TVgControllerRef controllerRef);
/* A controller that goes is forgotten as the last one to move the cursor. */
void CrCursorTracker_ForgetController(TVgControllerRef controllerRef);

#ifdef __cplusplus
}
#endif

#endif
