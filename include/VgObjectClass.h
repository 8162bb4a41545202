/*
 * The class interface that plug-ins extend the library through: class
 * handles, method codes and metahandlers, the object-model method signatures,
 * and the exported functions that register classes, look up methods and
 * make objects.
 */
#ifndef VG_OBJECT_CLASS_H
#define VG_OBJECT_CLASS_H

#include "VgTypes.h"

VG_EXTERN_C_BEGIN

/* A registered class, as handed to plug-ins. */
typedef struct TVgXObjectClassRecord *TVgXObjectClass;

/* A method code: a 4-character code like a type. */
typedef int32_t TVgXMethodType;

/* A metahandler's answer: a function (cast to its exact signature before it
 * is called), a plain value for value codes, or NULL. */
typedef void (*TVgXFunctionPointer)(void);
typedef TVgXFunctionPointer (*TVgXMetaHandler)(TVgXMethodType methodType);

enum { kVgObjectTypeInvalid = 0 };

/* Method codes of the object model. */
enum {
    kVgXMethodTypeObjectClassRegister = 'rgst',
    kVgXMethodTypeObjectClassReplace = 'rgrp',
    kVgXMethodTypeObjectClassUnregister = 'unrg',
    kVgXMethodTypeObjectNew = 'newo',
    kVgXMethodTypeObjectDelete = 'dlte',
    kVgXMethodTypeObjectDispose = 'disp',
    kVgXMethodTypeObjectCopy = 'copy',
    kVgXMethodTypeObjectDuplicate = 'dupl',
    kVgXMethodTypeObjectPeek = 'peek',
    kVgXMethodTypeObjectSubmit = 'subm',
    kVgXMethodTypeObjectIsDrawable = 'isdr',
    kVgXMethodTypeObjectClassVersion = 'vrsn',
    kVgXMethodTypeSharedEdited = 'obed',
    kVgXMethodTypeObjectClassName = 'name'
};

/* Root types. */
enum {
    kVgObjectTypeShared = 'shrd',
    kVgObjectTypeView = 'view',
    kVgObjectTypeElement = 'elmn',
    kVgObjectTypePick = 'pick',
    kVgObjectTypeMetafileData = 'mtfl'
};

/* The signatures the object-model methods are called with. */
typedef TVgStatus (*TVgXObjectClassRegisterMethod)(TVgXObjectClass objectClass, void *classPrivate);
typedef void (*TVgXObjectClassReplaceMethod)(TVgXObjectClass fromClass, void *fromPrivate, TVgXObjectClass toClass,
                                             void *toPrivate);
typedef void (*TVgXObjectClassUnregisterMethod)(TVgXObjectClass objectClass, void *classPrivate);
typedef TVgStatus (*TVgXObjectNewMethod)(TVgObject object, void *privateData, const void *parameters);
typedef void (*TVgXObjectDeleteMethod)(TVgObject object, void *privateData);
typedef TVgStatus (*TVgXObjectDisposeMethod)(TVgObject object);
typedef TVgObject (*TVgXObjectCopyMethod)(TVgObject object);
typedef TVgStatus (*TVgXObjectDuplicateMethod)(TVgObject fromObject, const void *fromPrivate, TVgObject toObject,
                                               void *toPrivate);
typedef const void *(*TVgXObjectPeekMethod)(TVgObject object);
typedef TVgStatus (*TVgXObjectSubmitMethod)(TVgObject object, TVgObject view);
typedef void (*TVgXSharedEditedMethod)(TVgObject object);

/* A method code's answer as a plain value, and back. */
static inline uintptr_t VgXMethod_ToValue(TVgXFunctionPointer method) { return (uintptr_t)method; }
static inline TVgXFunctionPointer VgXMethod_FromValue(uintptr_t value) { return (TVgXFunctionPointer)value; }

typedef struct TVgSubClassData {
    uint32_t numClasses;
    TVgObjectType *classTypes;
} TVgSubClassData;

/* Registration and lookup, for plug-ins. */
VG3D_API TVgXObjectClass ZiObjectHierarchy_RegisterClassByType(TVgObjectType parentType, TVgObjectType objectType,
                                                               const char *objectName, TVgXMetaHandler metaHandler,
                                                               TVgXMetaHandler virtualMetaHandler, uint32_t methodsSize,
                                                               uint32_t instanceSize);
VG3D_API TVgXObjectClass VgXObjectHierarchy_RegisterClass(TVgObjectType parentType, TVgObjectType *objectType,
                                                          const char *objectName, TVgXMetaHandler metaHandler,
                                                          TVgXMetaHandler virtualMetaHandler, uint32_t methodsSize,
                                                          uint32_t instanceSize);
VG3D_API TVgStatus VgXObjectHierarchy_UnregisterClass(TVgXObjectClass objectClass);
VG3D_API TVgStatus VgObjectClass_Unregister(TVgXObjectClass objectClass);
VG3D_API TVgXFunctionPointer VgXObjectClass_GetMethod(TVgXObjectClass objectClass, TVgXMethodType methodType);
VG3D_API TVgObject VgXObjectHierarchy_NewObject(TVgXObjectClass objectClass, void *parameters);
VG3D_API void *VgXObjectClass_GetPrivate(TVgXObjectClass objectClass, TVgObject targetObject);
VG3D_API TVgXObjectClass VgXObject_GetClass(TVgObject object);

/* Class queries. */
VG3D_API TVgStatus VgObjectHierarchy_GetTypeFromString(const char *objectClassString, TVgObjectType *objectType);
VG3D_API TVgStatus VgObjectHierarchy_GetStringFromType(TVgObjectType objectType, char *objectClassString);
VG3D_API TVgBoolean VgObjectHierarchy_IsTypeRegistered(TVgObjectType objectType);
VG3D_API TVgBoolean VgObjectHierarchy_IsNameRegistered(const char *objectClassName);
VG3D_API TVgStatus VgObjectHierarchy_GetSubClassData(TVgObjectType objectType, TVgSubClassData *subClassData);
VG3D_API TVgStatus VgObjectHierarchy_EmptySubClassData(TVgSubClassData *subClassData);
VG3D_API TVgXObjectClass VgXObjectHierarchy_FindClassByType(TVgObjectType objectType);
VG3D_API TVgStatus VgXObjectHierarchy_GetClassVersion(TVgObjectType objectType, uint32_t *version);
VG3D_API TVgObjectType VgXObjectClass_GetLeafType(TVgXObjectClass objectClass);
VG3D_API TVgStatus VgXObjectClass_GetType(TVgXObjectClass objectClass, TVgObjectType *objectType);

VG_EXTERN_C_END

#endif
