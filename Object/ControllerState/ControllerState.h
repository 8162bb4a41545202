/*
 * Controller states inside the library: the shared class 'ctst' whose
 * instances take a controller's channel data aside and put it back.
 */
#ifndef ZI_OBJECT_CONTROLLER_STATE_H
#define ZI_OBJECT_CONTROLLER_STATE_H

#include "VgController.h"

#include "Object/Object.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One saved channel, its data following the record. */
typedef struct TVgControllerStateChannel {
    struct TVgControllerStateChannel *next;
    uint32_t channel;
    uint32_t dataSize; /* above 0 */
    unsigned char data[];
} TVgControllerStateChannel;

typedef struct TVgControllerStatePrivate {
    TVgControllerRef controllerRef; /* no reference is held on it */
    TVgControllerStateChannel *firstChannel;
    TVgControllerStateChannel *lastChannel;
} TVgControllerStatePrivate;

/* The most channel data one channel can hand over. */
enum { ZcControllerStateChannelCapacity = 256 };

TVgBoolean ZiControllerState_IsControllerState(TVgObject object);
TVgControllerStateObject ZiControllerState_New(TVgControllerRef controllerRef);
TVgStatus ZiControllerState_SaveAndReset(TVgControllerStateObject controllerState);
TVgStatus ZiControllerState_Restore(TVgControllerStateObject controllerState);

#ifdef __cplusplus
}
#endif

#endif
