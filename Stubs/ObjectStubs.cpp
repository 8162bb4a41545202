/*
 * Exported entry points of the object family and of class registration:
 * disposal, duplication and type tests of objects, and the extension
 * functions that register classes, look up methods and make objects.
 */
#include "VgObject.h"

#include "IO/IOClassMethods.h"
#include "Object/Object.h"
#include "System/ErrorManager.h"
#include "System/Stub.h"

namespace {

// Posts the error itself, with the parameter's name as its text, so callers only have to return
// their own failure value.
bool iCheck_Class(TVgXObjectClass objectClass, const char *name) {
    if (ZiObjectClass_IsClassRecord(objectClass)) return true;
    ZmError_Post(kVgErrorInvalidObjectClass, name);
    return false;
}

// Predicate that VgObject_IsWritable hands to ZmStub_CheckObjectIs. The order of the tests
// matters: a NULL class stops first, then a chain with fewer than two types, so types[1] is read
// only when it exists. Classes derived from the file class pass too, since only the first two
// levels are compared.
TVgBoolean iIsFile(TVgObject file) {
    TVgXObjectClass c = ZiObject_GetCheckedClass(file);
    return c && c->nTypes >= 2 && c->types[0] == kVgObjectTypeShared && c->types[1] == 'file';
}

}  // namespace

extern "C" {

// The pattern of this file: check the arguments, enter, keep the result in a local, leave, return.
// The local is needed so that ZiStub_Leave runs after the work and before the return.
TVgStatus VgObject_Dispose(TVgObject object) {
    if (!ZmStub_CheckObject(object, "object")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = ZiObject_Dispose(object);
    ZiStub_Leave();
    return status;
}

TVgObject VgObject_Duplicate(TVgObject object) {
    if (!ZmStub_CheckObject(object, "object")) return NULL;
    if (!ZiStub_Enter()) return NULL;
    TVgObject copy = ZiObjectHierarchy_DuplicateObject(object);
    ZiStub_Leave();
    return copy;
}

// kVgFalse also covers a rejected object and a failed entry, so only kVgTrue is a definite answer.
TVgBoolean VgObject_IsDrawable(TVgObject object) {
    if (!ZmStub_CheckObject(object, "object")) return kVgFalse;
    if (!ZiStub_Enter()) return kVgFalse;
    TVgBoolean drawable = ZiObject_IsDrawable(object);
    ZiStub_Leave();
    return drawable;
}

TVgBoolean VgObject_IsWritable(TVgObject object, TVgObject file) {
    if (!ZmStub_CheckObject(object, "object")) return kVgFalse;
    // Both arguments are checked before entry, the object first; if both are bad, only the
    // object's error is posted.
    if (!ZmStub_CheckObjectIs(file, iIsFile, "file")) return kVgFalse;
    if (!ZiStub_Enter()) return kVgFalse;
    TVgBoolean writable = ZiObject_IsWritable(object, file);
    ZiStub_Leave();
    return writable;
}

// Returns the most derived type, the last in the class's chain, or 0 on failure. For a chain of
// kVgObjectTypeShared and 'file', nTypes is 2 and the result is types[1], 'file'.
TVgObjectType VgObject_GetLeafType(TVgObject object) {
    if (!ZmStub_CheckObject(object, "object")) return 0;
    if (!ZiStub_Enter()) return 0;
    TVgXObjectClass c = object->header.objectClass;
    TVgObjectType type = c->types[c->nTypes - 1];
    ZiStub_Leave();
    return type;
}

// Returns the root of the chain, not the object's own type: for the chain kVgObjectTypeShared,
// 'file' the result is kVgObjectTypeShared. Use VgObject_GetLeafType for the other end.
TVgObjectType VgObject_GetType(TVgObject object) {
    if (!ZmStub_CheckObject(object, "object")) return 0;
    if (!ZiStub_Enter()) return 0;
    TVgObjectType type = object->header.objectClass->types[0];
    ZiStub_Leave();
    return type;
}

// The type is not validated here; zero or an unregistered type goes on to ZiObject_IsType as it
// is.
TVgBoolean VgObject_IsType(TVgObject object, TVgObjectType type) {
    if (!ZmStub_CheckObject(object, "object")) return kVgFalse;
    if (!ZiStub_Enter()) return kVgFalse;
    TVgBoolean is = ZiObject_IsType(object, type);
    ZiStub_Leave();
    return is;
}

TVgObject VgXObjectHierarchy_NewObject(TVgXObjectClass objectClass, void *parameters) {
    if (!iCheck_Class(objectClass, "objectClass")) return NULL;
    if (!ZiStub_Enter()) return NULL;
    // __FILE__ and __LINE__ expand here, so the place passed along is this stub and not the
    // extension's own call.
    TVgObject object = ZiObjectHierarchy_NewObject(objectClass, parameters, __FILE__, __LINE__);
    ZiStub_Leave();
    return object;
}

// The class must be one of the levels of the object's class. A class with nTypes 2 sits at level
// 1, so the object's class is asked for its level 1 and the answer must be this very record. A
// different class of the same depth is refused, even if it shares the parent.
void *VgXObjectClass_GetPrivate(TVgXObjectClass objectClass, TVgObject targetObject) {
    if (!iCheck_Class(objectClass, "objectClass")) return NULL;
    if (!ZmStub_CheckObject(targetObject, "targetObject")) return NULL;
    /* A level's slice lies only in objects of its class or of one below it. */
    if (ZiObjectClass_GetLevel(targetObject->header.objectClass, objectClass->nTypes - 1) != objectClass) {
        ZmError_Post(kVgErrorInvalidObject, "targetObject");
        return NULL;
    }
    if (!ZiStub_Enter()) return NULL;
    void *slice = ZiObjectClass_GetPrivate(objectClass, targetObject);
    ZiStub_Leave();
    return slice;
}

// Hands out the pointer stored in the object's header, not a copy of the class record.
TVgXObjectClass VgXObject_GetClass(TVgObject object) {
    if (!ZmStub_CheckObject(object, "object")) return NULL;
    if (!ZiStub_Enter()) return NULL;
    TVgXObjectClass c = object->header.objectClass;
    ZiStub_Leave();
    return c;
}

// Only the two pointers are checked here; the parent type, the handlers and the sizes reach the
// library unexamined.
TVgXObjectClass VgXObjectHierarchy_RegisterClass(TVgObjectType parentType, TVgObjectType *objectType,
                                                 const char *objectName, TVgXMetaHandler metaHandler,
                                                 TVgXMetaHandler virtualMetaHandler, uint32_t methodsSize,
                                                 uint32_t instanceSize) {
    if (objectName == NULL) {
        ZmError_Post(kVgErrorParameterNULL, "objectName");
        return NULL;
    }
    // The test is on the pointer alone; the value it points to is left to
    // ZiObjectHierarchy_RegisterClass.
    if (objectType == NULL) {
        ZmError_Post(kVgErrorInvalidObjectType, "VgXObjectHierarchy_RegisterClass: objectType == 0");
        return NULL;
    }
    if (!ZiStub_Enter()) return NULL;
    TVgXObjectClass c = ZiObjectHierarchy_RegisterClass(parentType, objectType, objectName, metaHandler,
                                                        virtualMetaHandler, methodsSize, instanceSize);
    ZiStub_Leave();
    return c;
}

TVgStatus VgXObjectHierarchy_UnregisterClass(TVgXObjectClass objectClass) {
    if (!iCheck_Class(objectClass, "objectClass")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = ZiObjectClass_Unregister(objectClass);
    ZiStub_Leave();
    return status;
}

// A second exported name for the same operation. The class check and the enter and leave pair stay
// in the called function, so a change made there holds for both names.
TVgStatus VgObjectClass_Unregister(TVgXObjectClass objectClass) {
    return VgXObjectHierarchy_UnregisterClass(objectClass);
}

// methodType is passed on unchecked. A NULL result may also mean that the class was rejected or
// that the library could not be entered.
TVgXFunctionPointer VgXObjectClass_GetMethod(TVgXObjectClass objectClass, TVgXMethodType methodType) {
    if (!iCheck_Class(objectClass, "objectClass")) return NULL;
    if (!ZiStub_Enter()) return NULL;
    TVgXFunctionPointer method = ZiObjectClass_GetMethod(objectClass, methodType);
    ZiStub_Leave();
    return method;
}

}  // extern "C"
