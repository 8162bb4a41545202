/*
 * Controllers inside the library: the routines behind the controller
 * exports, each forwarding to the controller core and turning a refusal
 * into error -28387, the binding of tracker objects to the controllers that
 * hold them, and the unit-length test of orientation arguments.
 */
#ifndef ZI_OBJECT_CONTROLLER_H
#define ZI_OBJECT_CONTROLLER_H

#include "VgController.h"
#include "VgErrors.h"

#include "System/ErrorManager.h"

#ifdef __cplusplus
extern "C" {
#endif

TVgStatus ZiController_GetListChanged(TVgBoolean *listChanged, uint32_t *serialNumber);
TVgStatus ZiController_Next(TVgControllerRef controllerRef, TVgControllerRef *nextControllerRef);
TVgControllerRef ZiController_New(const TVgControllerData *controllerData);
TVgStatus ZiController_Decommission(TVgControllerRef controllerRef);
TVgStatus ZiController_SetActivation(TVgControllerRef controllerRef, TVgBoolean active);
TVgStatus ZiController_GetActivation(TVgControllerRef controllerRef, TVgBoolean *active);
TVgStatus ZiController_GetSignature(TVgControllerRef controllerRef, char *signature, uint32_t bufferSize);
TVgStatus ZiController_SetChannel(TVgControllerRef controllerRef, uint32_t channel, const void *data,
                                  uint32_t dataSize);
TVgStatus ZiController_GetChannel(TVgControllerRef controllerRef, uint32_t channel, void *data, uint32_t *dataSize);
TVgStatus ZiController_GetValueCount(TVgControllerRef controllerRef, uint32_t *valueCount);
TVgStatus ZiController_GetChannelCount(TVgControllerRef controllerRef, uint32_t *channelCount);
/* The controller holds one reference on the tracker object it drives. */
TVgStatus ZiController_SetTracker(TVgControllerRef controllerRef, TVgTrackerObject tracker);
/* Every controller lets go of its tracker object: the tracker class goes. */
void ZiController_ForgetTrackers(void);
TVgStatus ZiController_HasTracker(TVgControllerRef controllerRef, TVgBoolean *hasTracker);
TVgStatus ZiController_Track2DCursor(TVgControllerRef controllerRef, TVgBoolean *track2DCursor);
TVgStatus ZiController_Track3DCursor(TVgControllerRef controllerRef, TVgBoolean *track3DCursor);
TVgStatus ZiController_GetButtons(TVgControllerRef controllerRef, uint32_t *buttons);
TVgStatus ZiController_SetButtons(TVgControllerRef controllerRef, uint32_t buttons);
TVgStatus ZiController_GetTrackerPosition(TVgControllerRef controllerRef, TVgPoint3D *position);
TVgStatus ZiController_SetTrackerPosition(TVgControllerRef controllerRef, const TVgPoint3D *position);
TVgStatus ZiController_MoveTrackerPosition(TVgControllerRef controllerRef, const TVgVector3D *delta);
TVgStatus ZiController_GetTrackerOrientation(TVgControllerRef controllerRef, TVgQuaternion *orientation);
TVgStatus ZiController_SetTrackerOrientation(TVgControllerRef controllerRef, const TVgQuaternion *orientation);
TVgStatus ZiController_MoveTrackerOrientation(TVgControllerRef controllerRef, const TVgQuaternion *delta);
TVgStatus ZiController_SetValues(TVgControllerRef controllerRef, const uint32_t *values, uint32_t valueCount);
TVgStatus ZiController_GetValues(TVgControllerRef controllerRef, uint32_t valueCount, uint32_t *values,
                                 TVgBoolean *changed, uint32_t *serialNumber);

/* A unit quaternion within 0.999 to 1.001 of length, both inclusive; a NaN
 * component fails. */
TVgBoolean ZiController_IsUnitLength(const TVgQuaternion *q);

#ifdef __cplusplus
}
#endif

/* The orientation check of an export, posted at the export's line. */
#define ZmStub_CheckUnitQuaternion(q) \
    (ZiController_IsUnitLength(q)     \
         ? true                       \
         : (ZmError_Post(kVgErrorParameterOutOfRange, "quaternions must be unit length."), false))

#endif
