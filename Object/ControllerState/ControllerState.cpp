/*
 * Controller states ('ctst' under 'shrd'): a save reads every channel of the
 * controller, keeps the non-empty ones in ascending order and resets every
 * channel to no data; a restore writes what was kept back. The object holds
 * no reference on its controller.
 */
#include "Object/ControllerState/ControllerState.h"

#include "VgErrors.h"

#include "Object/Controller/Controller.h"
#include "Object/Object.h"
#include "Object/SharedObject.h"
#include "System/Memory.h"

#include <stddef.h>

namespace {

enum { kControllerStateDepth = 1 };

TVgXObjectClass gControllerStateClass;

TVgControllerStatePrivate *iPrivate(TVgObject controllerState) {
    return (TVgControllerStatePrivate *)ZiObjectClass_GetPrivate(gControllerStateClass, controllerState);
}

void iEmpty(TVgControllerStatePrivate *p) {
    for (TVgControllerStateChannel *c = p->firstChannel, *next; c; c = next) {
        next = c->next;
        ZiMemory_Free(c);
    }
    p->firstChannel = p->lastChannel = NULL;
}

/* The creation parameter points to the controller the state's New takes,
 * which must be given. */
TVgStatus iNew(TVgObject, void *privateData, const void *parameter) {
    const TVgControllerRef *controllerRef = (const TVgControllerRef *)parameter;
    if (!ZiObject_CheckRecordGiven(controllerRef, "controllerRef") ||
        !ZiObject_CheckRecordGiven(*controllerRef, "controllerRef"))
        return kVgFailure;
    TVgControllerStatePrivate *p = (TVgControllerStatePrivate *)privateData;
    p->controllerRef = *controllerRef;
    p->firstChannel = p->lastChannel = NULL;
    return kVgSuccess;
}

void iDelete(TVgObject, void *privateData) { iEmpty((TVgControllerStatePrivate *)privateData); }

TVgXFunctionPointer iMetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)iNew;
        case kVgXMethodTypeObjectDelete: return (TVgXFunctionPointer)iDelete;
        default: return NULL;
    }
}

/* Appends a copy of what the channel read; false when the block cannot be
 * had (the allocator has posted). */
bool iKeep(TVgControllerStatePrivate *p, uint32_t channel, const unsigned char *data, uint32_t dataSize) {
    TVgControllerStateChannel *saved =
        (TVgControllerStateChannel *)ZiMemory_Allocate((uint32_t)offsetof(TVgControllerStateChannel, data) + dataSize);
    if (saved == NULL) return false;
    saved->next = NULL;
    saved->channel = channel;
    saved->dataSize = dataSize;
    ZiMemory_Copy(data, saved->data, dataSize);
    if (p->lastChannel)
        p->lastChannel->next = saved;
    else
        p->firstChannel = saved;
    p->lastChannel = saved;
    return true;
}

}  // namespace

extern "C" {

TVgStatus ZiControllerState_Register(void) {
    gControllerStateClass =
        ZiObjectHierarchy_RegisterClassByType(kVgObjectTypeShared, kVgSharedTypeControllerState, "ControllerState",
                                              iMetaHandler, NULL, 0, sizeof(TVgControllerStatePrivate));
    return gControllerStateClass != NULL ? kVgSuccess : kVgFailure;
}

TVgBoolean ZiControllerState_IsControllerState(TVgObject object) {
    TVgXObjectClass c = ZiObject_GetCheckedClass(object);
    return c && c->nTypes > kControllerStateDepth && c->types[0] == kVgObjectTypeShared &&
                   c->types[kControllerStateDepth] == kVgSharedTypeControllerState
               ? kVgTrue
               : kVgFalse;
}

TVgControllerStateObject ZiControllerState_New(TVgControllerRef controllerRef) {
    if (gControllerStateClass == NULL) return NULL;
    return ZmObject_New(gControllerStateClass, &controllerRef);
}

/* A failure part of the way leaves the channels below the failing one saved
 * and reset and those above it untouched. */
TVgStatus ZiControllerState_SaveAndReset(TVgControllerStateObject controllerState) {
    TVgControllerStatePrivate *p = iPrivate(controllerState);
    iEmpty(p);
    uint32_t channelCount = 0;
    if (ZiController_GetChannelCount(p->controllerRef, &channelCount) != kVgSuccess) return kVgFailure;
    for (uint32_t i = 0; i < channelCount; ++i) {
        unsigned char buffer[ZcControllerStateChannelCapacity];
        uint32_t size = sizeof buffer;
        if (ZiController_GetChannel(p->controllerRef, i, buffer, &size) != kVgSuccess) return kVgFailure;
        /* A channel that claims more than the buffer holds cannot be kept
         * whole: it is neither saved nor reset. */
        if (size > sizeof buffer) {
            ZmError_Post(kVgErrorControllerFailure, "ZiControllerState_SaveAndReset: ZiController_GetChannel failed.");
            return kVgFailure;
        }
        if (size != 0 && !iKeep(p, i, buffer, size)) return kVgFailure;
        if (ZiController_SetChannel(p->controllerRef, i, NULL, 0) != kVgSuccess) return kVgFailure;
    }
    return kVgSuccess;
}

TVgStatus ZiControllerState_Restore(TVgControllerStateObject controllerState) {
    TVgControllerStatePrivate *p = iPrivate(controllerState);
    for (const TVgControllerStateChannel *c = p->firstChannel; c; c = c->next)
        if (ZiController_SetChannel(p->controllerRef, c->channel, c->data, c->dataSize) != kVgSuccess)
            return kVgFailure;
    return kVgSuccess;
}

}  // extern "C"
