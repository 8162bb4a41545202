/*
 * Exported entry points of the shared-object family: references, the
 * shared type and edit indexes. An object that is not shared is refused
 * like an invalid one, since these need its shared slice.
 */
#include "VgObject.h"

#include "Object/SharedObject.h"
#include "System/ErrorManager.h"
#include "System/Stub.h"

extern "C" {

TVgObject VgShared_GetReference(TVgObject sharedObject) {
    if (!ZmStub_CheckObjectIs(sharedObject, ZiShared_IsShared, "sharedObject")) return NULL;
    if (!ZiStub_Enter()) return NULL;
    TVgObject object = ZiShared_GetReference(sharedObject);
    ZiStub_Leave();
    return object;
}

TVgObjectType VgShared_GetType(TVgObject sharedObject) {
    if (!ZmStub_CheckObject(sharedObject, "sharedObject")) return 0;
    if (!ZiStub_Enter()) return 0;
    TVgXObjectClass c = sharedObject->header.objectClass;
    TVgObjectType type = (c->types[0] == kVgObjectTypeShared && c->nTypes > 1) ? c->types[1] : 0;
    ZiStub_Leave();
    return type;
}

TVgBoolean VgShared_IsReferenced(TVgObject sharedObject) {
    if (!ZmStub_CheckObjectIs(sharedObject, ZiShared_IsShared, "sharedObject")) return kVgTrue;
    if (!ZiStub_Enter()) return kVgTrue;
    TVgBoolean referenced = ZiShared_GetReferenceCount(sharedObject) > 1 ? kVgTrue : kVgFalse;
    ZiStub_Leave();
    return referenced;
}

uint32_t VgShared_GetEditIndex(TVgObject sharedObject) {
    if (!ZmStub_CheckObjectIs(sharedObject, ZiShared_IsShared, "sharedObject")) return 0;
    if (!ZiStub_Enter()) return 0;
    uint32_t index = ZiShared_GetEditIndex(sharedObject);
    ZiStub_Leave();
    return index;
}

TVgStatus VgShared_Edited(TVgObject sharedObject) {
    if (!ZmStub_CheckObjectIs(sharedObject, ZiShared_IsShared, "sharedObject")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    ZiShared_Edited(sharedObject);
    ZiStub_Leave();
    return kVgSuccess;
}

}  // extern "C"
