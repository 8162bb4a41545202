/*
 * Shared objects: the root class 'shrd' with its reference count, edit
 * index, external reference and edit-tracking record, and the registration
 * of the shared class followed by every shared family in a fixed order.
 */
#include "Object/SharedObject.h"

#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

// NULL until ZiSharedObject_RegisterClass sets it. ZiSharedClass_GetPrivate needs it to find the
// shared level's data inside another class, and answers NULL while it is unset.
TVgXObjectClass ZgSharedObjectClass;
// One counter serves all shared objects, so indices taken from different objects can be compared:
// until it wraps, the larger one belongs to the later creation or edit.
uint32_t ZgSharedEditIndex;

// Increments before returning, so the first index after registration is 1. From 0xFFFFFFFF the
// next step gives 0, which is posted as an error and still returned.
static uint32_t iShared_NextEditIndex(void) {
    if (++ZgSharedEditIndex == 0) ZmError_Post(kVgErrorInternal, "Edit index wrapped");
    return ZgSharedEditIndex;
}

extern "C" {

// The dispose method is not answered here; ZiSharedObject_RegisterClass adds it to the class
// separately.
TVgXFunctionPointer ZiShared_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)ZiShared_New;
        case kVgXMethodTypeObjectClassRegister: return (TVgXFunctionPointer)ZiShared_RegisterMethod;
        default: return NULL;
    }
}

// The count starts at 1 for the creator, so one dispose without further references destroys the
// object. Taking a fresh edit index here keeps a new object distinct from those numbered before
// it.
TVgStatus ZiShared_New(TVgObject, void *privateData, const void *) {
    TVgSharedObjectPrivate *p = (TVgSharedObjectPrivate *)privateData;
    p->editIndex = iShared_NextEditIndex();
    p->refCount = 1;
    p->externalReference = NULL;
    p->editTracking = NULL;
    return kVgSuccess;
}

// Looks the class's edited method up once and keeps it in the class data, where ZiShared_Edited
// reads it at each edit. NULL means the class has none.
TVgStatus ZiShared_RegisterMethod(TVgXObjectClass objectClass, void *classPrivate) {
    TVgSharedObjectClassPrivate *p = (TVgSharedObjectClassPrivate *)classPrivate;
    p->editedMethod = (TVgXSharedEditedMethod)ZiObjectClass_GetMethod(objectClass, kVgXMethodTypeSharedEdited);
    return kVgSuccess;
}

// Shared is the root level, so its data lies directly behind the object header, at the header's
// aligned size. The other functions here treat a NULL answer as "not a shared object".
TVgSharedObjectPrivate *ZiShared_GetPrivate(TVgObject object) {
    return (TVgSharedObjectPrivate *)ZiObject_GetFamilyPrivate(object, 0, kVgObjectTypeShared,
                                                               ZiObjectHierarchy_AlignSize(sizeof(TVgObjectHeader)));
}

TVgSharedObjectClassPrivate *ZiSharedClass_GetPrivate(TVgXObjectClass objectClass) {
    // The record check comes first because types[0] may only be read from a real class record.
    if (!ZiObjectClass_IsClassRecord(objectClass) || objectClass->types[0] != kVgObjectTypeShared ||
        ZgSharedObjectClass == NULL)
        return NULL;
    return (TVgSharedObjectClassPrivate *)ZiObjectClass_GetClassPrivate(ZgSharedObjectClass, objectClass);
}

TVgBoolean ZiShared_IsShared(TVgObject object) { return ZiShared_GetPrivate(object) ? kVgTrue : kVgFalse; }

// Gives up one reference, and only the last one tears the object down. With a count of 2, the
// first call leaves 1 and answers success; the second reaches 0 and deletes the object.
TVgStatus ZiShared_Dispose(TVgObject object) {
    TVgSharedObjectPrivate *p = ZiShared_GetPrivate(object);
    if (!ZmAssert(p != NULL)) return kVgFailure;
    // Tested before the decrement: the count is unsigned, so 0 would wrap to 0xFFFFFFFF and the
    // object would look as if it were still held.
    if (p->refCount == 0) {
        ZmError_Post(kVgErrorInvalidObject,
                     "ZiShared_Dispose:Tried to dispose an object with a reference count less than 1");
        return kVgFailure;
    }
    if (--p->refCount > 0) return kVgSuccess;
    // The field is cleared before the reference is disposed, so code that reaches this object
    // during that call no longer finds it.
    if (p->externalReference) {
        TVgObject reference = p->externalReference;
        p->externalReference = NULL;
        ZiObject_Dispose(reference);
    }
    // The tracking record is a separate allocation owned by the object. It must go before the
    // object is deleted, as p points into the object's own memory.
    ZiMemory_Free(p->editTracking);
    p->editTracking = NULL;
    ZiObjectHierarchy_DeleteObject(object);
    return kVgSuccess;
}

// Each call adds a reference that needs its own dispose. The object is returned even when the
// assertion fails, so the result does not tell whether a reference was taken.
TVgObject ZiShared_GetReference(TVgObject object) {
    TVgSharedObjectPrivate *p = ZiShared_GetPrivate(object);
    if (ZmAssert(p != NULL)) p->refCount++;
    return object;
}

TVgObject ZiShared_GetReferenceOrNull(TVgObject object) { return object ? ZiShared_GetReference(object) : NULL; }

// Empties the slot before disposing, so the holder never shows an object that is being destroyed.
// An empty slot is left alone.
void ZiShared_ReleaseHeld(TVgObject *held) {
    TVgObject object = *held;
    *held = NULL;
    if (object) ZiObject_Dispose(object);
}

void ZiShared_ReplaceHeld(TVgObject *held, TVgObject object) {
    // The new reference is taken before the old one is released. If the slot already holds this
    // object with a count of 1, the count goes 1, 2, 1; the other order would destroy it first.
    TVgObject taken = ZiShared_GetReferenceOrNull(object);
    ZiShared_ReleaseHeld(held);
    *held = taken;
}

uint32_t ZiShared_GetReferenceCount(TVgObject object) {
    TVgSharedObjectPrivate *p = ZiShared_GetPrivate(object);
    return ZmAssert(p != NULL) ? p->refCount : 0;
}

void ZiShared_Edited(TVgObject object) {
    TVgSharedObjectPrivate *p = ZiShared_GetPrivate(object);
    if (!ZmAssert(p != NULL)) return;
    // The index changes before the class's method runs, so that method already sees the new one.
    p->editIndex = iShared_NextEditIndex();
    TVgSharedObjectClassPrivate *c = ZiSharedClass_GetPrivate(object->header.objectClass);
    if (c && c->editedMethod) c->editedMethod(object);
}

uint32_t ZiShared_GetEditIndex(TVgObject object) {
    TVgSharedObjectPrivate *p = ZiShared_GetPrivate(object);
    return ZmAssert(p != NULL) ? p->editIndex : 0;
}

// Adds no reference: the object takes over the one passed in and disposes it at its own last
// dispose. A different earlier reference is disposed first, and NULL just clears the field.
void ZiShared_SetExternalReference(TVgObject object, TVgObject reference) {
    TVgSharedObjectPrivate *p = ZiShared_GetPrivate(object);
    if (!ZmAssert(p != NULL)) return;
    if (p->externalReference && p->externalReference != reference) ZiObject_Dispose(p->externalReference);
    p->externalReference = reference;
}

TVgObject ZiShared_GetExternalReference(TVgObject object) {
    TVgSharedObjectPrivate *p = ZiShared_GetPrivate(object);
    return ZmAssert(p != NULL) ? p->externalReference : NULL;
}

TVgBoolean ZiShared_IsExternalReference(TVgObject object) {
    return ZiShared_GetExternalReference(object) ? kVgTrue : kVgFalse;
}

// Creates the record on first request and hands out the same one afterwards. The out pointer is
// NULL on failure, and after a failed allocation a later call tries again.
TVgStatus ZiShared_GetEditTracking(TVgObject object, TVgSharedEditTracking **record) {
    TVgSharedObjectPrivate *p = ZiShared_GetPrivate(object);
    *record = NULL;
    if (!ZmAssert(p != NULL)) return kVgFailure;
    if (p->editTracking == NULL) {
        p->editTracking = (TVgSharedEditTracking *)ZiMemory_Allocate(sizeof(TVgSharedEditTracking));
        if (p->editTracking == NULL) return kVgFailure;
        *p->editTracking = TVgSharedEditTracking{-1, 0, 0, 0};
    }
    *record = p->editTracking;
    return kVgSuccess;
}

// The object owns the record from here on and releases it with ZiMemory_Free, so it must come from
// the matching allocator.
void ZiShared_SetEditTracking(TVgObject object, TVgSharedEditTracking *record) {
    TVgSharedObjectPrivate *p = ZiShared_GetPrivate(object);
    if (ZmAssert(p != NULL)) p->editTracking = record;
}

// Unlike ZiShared_GetEditTracking this never allocates, so the getters below can query an object
// without giving it a record.
TVgSharedEditTracking *ZiShared_GetEditTrackingRecord(TVgObject object) {
    TVgSharedObjectPrivate *p = ZiShared_GetPrivate(object);
    return ZmAssert(p != NULL) ? p->editTracking : NULL;
}

// Answers -1 both for an object without a record and for one whose index is unset or cleared.
int32_t ZiShared_GetEditTrackingIndex(TVgObject object) {
    TVgSharedEditTracking *t = ZiShared_GetEditTrackingRecord(object);
    return t ? t->editIndex : -1;
}

uint32_t ZiShared_GetEditTrackingField1(TVgObject object) {
    TVgSharedEditTracking *t = ZiShared_GetEditTrackingRecord(object);
    return t ? t->field1 : 0;
}

uint32_t ZiShared_GetEditTrackingField2(TVgObject object) {
    TVgSharedEditTracking *t = ZiShared_GetEditTrackingRecord(object);
    return t ? t->field2 : 0;
}

uint32_t ZiShared_GetEditTrackingState(TVgObject object) {
    TVgSharedEditTracking *t = ZiShared_GetEditTrackingRecord(object);
    return t ? t->state : 0;
}

// Resets only the index; the record stays allocated and its other fields keep their values.
void ZiShared_ClearEditTracking(TVgObject object) {
    TVgSharedEditTracking *t = ZiShared_GetEditTrackingRecord(object);
    if (t) t->editIndex = -1;
}

// The root class must exist before the families, which are registered beneath it. The edit counter
// restarts here, so indices from before a new registration cannot be compared with later ones.
TVgStatus ZiSharedObject_RegisterClass(void) {
    ZgSharedEditIndex = 0;
    ZgSharedObjectClass =
        ZiObjectHierarchy_RegisterClassByType(0, kVgObjectTypeShared, "SharedObject", ZiShared_MetaHandler, NULL,
                                              sizeof(TVgSharedObjectClassPrivate), sizeof(TVgSharedObjectPrivate));
    if (ZgSharedObjectClass == NULL) return kVgFailure;
    if (ZiObjectClass_AddMethod(ZgSharedObjectClass, kVgXMethodTypeObjectDispose,
                                (TVgXFunctionPointer)ZiShared_Dispose) != kVgSuccess)
        return kVgFailure;
    /* The explicit dispose method is found for every shared class; the root
     * itself cached its methods before it was attached. */
    ZgSharedObjectClass->disposeMethod = ZiShared_Dispose;
    static TVgStatus (*const families[])(void) = {ZiMetafileData_RegisterClasses,
                                                  ZiSet_RegisterClass,
                                                  ZiShape_RegisterClass,
                                                  ZiRenderer_Register,
                                                  ZiStorage_RegisterClasses,
                                                  ZiFile_RegisterClass,
                                                  ZiDrawContext_Register,
                                                  ZiControllerState_Register,
                                                  ZiTracker_Register,
                                                  ZiString_RegisterClass,
                                                  ZiUnknown_RegisterClass,
                                                  ZiShapePart_RegisterClass,
                                                  ZiViewHints_Register,
                                                  ZiType_RegisterClass};
    // Stops at the first family that fails; those registered before it are not undone here.
    for (TVgStatus (*family)(void) : families)
        if (family() != kVgSuccess) return kVgFailure;
    return kVgSuccess;
}

}  // extern "C"
