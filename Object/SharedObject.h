/*
 * Shared objects: reference counts, edit indexes from one global counter,
 * the external reference and edit-tracking record of the scene file layer,
 * and the registration of the shared class with every shared family.
 */
#ifndef ZI_SHARED_OBJECT_H
#define ZI_SHARED_OBJECT_H

#include "Object/Object.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TVgSharedEditTracking {
    int32_t editIndex;
    uint32_t field1;
    uint32_t field2;
    uint32_t state;
} TVgSharedEditTracking;

typedef struct TVgSharedObjectPrivate {
    uint32_t editIndex;
    uint32_t refCount;
    TVgObject externalReference;
    TVgSharedEditTracking *editTracking;
} TVgSharedObjectPrivate;

typedef struct TVgSharedObjectClassPrivate {
    TVgXSharedEditedMethod editedMethod;
} TVgSharedObjectClassPrivate;

extern TVgXObjectClass ZgSharedObjectClass;
extern uint32_t ZgSharedEditIndex;

TVgStatus ZiSharedObject_RegisterClass(void);
TVgXFunctionPointer ZiShared_MetaHandler(TVgXMethodType methodType);
TVgStatus ZiShared_New(TVgObject object, void *privateData, const void *parameter);
TVgStatus ZiShared_RegisterMethod(TVgXObjectClass objectClass, void *classPrivate);
TVgStatus ZiShared_Dispose(TVgObject object);
TVgObject ZiShared_GetReference(TVgObject object);
uint32_t ZiShared_GetReferenceCount(TVgObject object);
void ZiShared_Edited(TVgObject object);
uint32_t ZiShared_GetEditIndex(TVgObject object);
void ZiShared_SetExternalReference(TVgObject object, TVgObject reference);
TVgObject ZiShared_GetExternalReference(TVgObject object);
TVgBoolean ZiShared_IsExternalReference(TVgObject object);
TVgStatus ZiShared_GetEditTracking(TVgObject object, TVgSharedEditTracking **record);
void ZiShared_SetEditTracking(TVgObject object, TVgSharedEditTracking *record);
TVgSharedEditTracking *ZiShared_GetEditTrackingRecord(TVgObject object);
int32_t ZiShared_GetEditTrackingIndex(TVgObject object);
uint32_t ZiShared_GetEditTrackingField1(TVgObject object);
uint32_t ZiShared_GetEditTrackingField2(TVgObject object);
uint32_t ZiShared_GetEditTrackingState(TVgObject object);
void ZiShared_ClearEditTracking(TVgObject object);
TVgSharedObjectPrivate *ZiShared_GetPrivate(TVgObject object);
TVgSharedObjectClassPrivate *ZiSharedClass_GetPrivate(TVgXObjectClass objectClass);
/* True for a valid object whose class lies under 'shrd'. */
TVgBoolean ZiShared_IsShared(TVgObject object);
/* A holder of one reference (or of NULL): a new reference to an object or
 * NULL; the release of what it holds (the holder NULL before the object
 * goes); a replacement that takes the new reference before the old one
 * goes, so that handing a holder what it holds already never frees it. */
TVgObject ZiShared_GetReferenceOrNull(TVgObject object);
void ZiShared_ReleaseHeld(TVgObject *held);
void ZiShared_ReplaceHeld(TVgObject *held, TVgObject object);

/* The shared families, registered in this order. */
TVgStatus ZiMetafileData_RegisterClasses(void);
TVgStatus ZiSet_RegisterClass(void);
TVgStatus ZiShape_RegisterClass(void);
TVgStatus ZiRenderer_Register(void);
TVgStatus ZiStorage_RegisterClasses(void);
TVgStatus ZiFile_RegisterClass(void);
TVgStatus ZiDrawContext_Register(void);
TVgStatus ZiControllerState_Register(void);
TVgStatus ZiTracker_Register(void);
TVgStatus ZiString_RegisterClass(void);
TVgStatus ZiUnknown_RegisterClass(void);
TVgStatus ZiShapePart_RegisterClass(void);
TVgStatus ZiViewHints_Register(void);
TVgStatus ZiType_RegisterClass(void);

#ifdef __cplusplus
}
#endif

#endif
