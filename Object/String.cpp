/*
 * String objects: registration of String and its C string subclass, the C
 * string's own copy of its text (set, fetched as a caller-owned copy,
 * measured), and the methods the object model calls on it.
 */
#include "Object/String.h"

#include "VgObject.h"

#include "IO/GroupIO.h"
#include "IO/Reference.h"
#include "Object/SharedObject.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <string.h>

TVgXObjectClass ZgCStringClass;

namespace {

enum { kExternalReferenceType = 'rfex' };

/* C string data exists only in objects whose class is a C string class
 * itself: the library makes them with a leaf of that size. Objects of a
 * subclass are made without it and must never be read as C strings. */
bool iCString_HasData(TVgXObjectClass c) {
    return c->nTypes == 3 && c->types[0] == kVgObjectTypeShared && c->types[1] == kVgSharedTypeString &&
           c->types[2] == kVgStringTypeC;
}

TVgCStringPrivate *iCString_Data(TVgObject object) {
    return (TVgCStringPrivate *)((char *)object + object->header.objectClass->instanceOffset);
}

/* The C string data of an object, or NULL with -28395 for anything else. */
TVgCStringPrivate *iCString_GetPrivate(TVgObject object) {
    TVgXObjectClass c = ZiObject_GetCheckedClass(object);
    if (c == NULL || !iCString_HasData(c)) {
        ZmError_Post(kVgErrorStringTypeUnsupported, NULL);
        return NULL;
    }
    return iCString_Data(object);
}

/* The length of a text, 0 for NULL. A text too long for the 32-bit length
 * (and its terminator) cannot be held. */
bool iCString_Measure(const char *string, uint32_t *length) {
    size_t n = string ? strlen(string) : 0;
    if (n >= UINT32_MAX) {
        ZmError_Post(kVgErrorOutOfMemory, NULL);
        return false;
    }
    *length = (uint32_t)n;
    return true;
}

char *iCString_CopyText(const char *string, uint32_t length) {
    char *copy = (char *)ZiMemory_Allocate(length + 1);
    if (copy) memcpy(copy, string, (size_t)length + 1);
    return copy;
}

}  // namespace

extern "C" {

/* Registration ------------------------------------------------------------ */

TVgStatus ZiCString_RegisterClass(void) {
    TVgObjectClassData data;
    ZiObjectClassData_InitSimple(&data, kVgStringTypeC, "CString", ZiCString_MetaHandler);
    ZgCStringClass = ZiObjectHierarchy_RegisterClassFromData(kVgSharedTypeString, &data);
    return ZgCStringClass ? kVgSuccess : kVgFailure;
}

TVgStatus ZiString_RegisterClass(void) {
    if (ZiObjectHierarchy_RegisterClassByType(kVgObjectTypeShared, kVgSharedTypeString, "String", NULL, NULL, 0, 0) ==
        NULL)
        return kVgFailure;
    return ZiCString_RegisterClass();
}

/* Type tests ---------------------------------------------------------------- */

TVgBoolean ZiString_IsString(TVgObject object) {
    TVgXObjectClass c = ZiObject_GetCheckedClass(object);
    return c && c->nTypes >= 2 && c->types[0] == kVgObjectTypeShared && c->types[1] == kVgSharedTypeString ? kVgTrue
                                                                                                           : kVgFalse;
}

TVgObjectType ZiString_GetType(TVgObject object) {
    if (!ZiString_IsString(object)) return 0;
    TVgXObjectClass c = object->header.objectClass;
    return c->nTypes > 2 ? c->types[2] : 0;
}

TVgBoolean ZiCString_IsCString(TVgObject object) {
    TVgXObjectClass c = ZiObject_GetCheckedClass(object);
    return c && iCString_HasData(c) ? kVgTrue : kVgFalse;
}

/* C string operations ----------------------------------------------------- */

TVgObject ZiCString_New(const char *string) {
    if (ZgCStringClass == NULL) {
        ZmError_Post(kVgErrorInvalidObjectClass, "ZiCString_New: the CString class is not registered");
        return NULL;
    }
    uint32_t length = 0;
    if (!iCString_Measure(string, &length)) return NULL;
    TVgObject object =
        ZiObjectHierarchy_NewObjectOfSize(ZgCStringClass, sizeof(TVgCStringPrivate), NULL, __FILE__, __LINE__);
    if (object == NULL) return NULL;
    TVgCStringPrivate *p = iCString_Data(object);
    p->length = 0;
    p->string = NULL;
    if (string) {
        char *copy = iCString_CopyText(string, length);
        if (copy == NULL) {
            ZiObject_Dispose(object);
            return NULL;
        }
        p->string = copy;
        p->length = length;
    }
    return object;
}

TVgStatus ZiCString_SetString(TVgObject object, const char *string) {
    TVgCStringPrivate *p = iCString_GetPrivate(object);
    if (p == NULL) return kVgFailure;
    uint32_t length = 0;
    if (!iCString_Measure(string, &length)) return kVgFailure;
    if (length == p->length && (string != NULL) == (p->string != NULL)) {
        /* The text may be the object's own buffer, as peeked. */
        if (string) memmove(p->string, string, (size_t)length + 1);
    } else if (string) {
        char *copy = iCString_CopyText(string, length);
        if (copy == NULL) return kVgFailure;
        ZiMemory_Free(p->string);
        p->string = copy;
        p->length = length;
    } else {
        ZiMemory_Free(p->string);
        p->string = NULL;
        p->length = 0;
    }
    ZiShared_Edited(object);
    return kVgSuccess;
}

TVgStatus ZiCString_GetString(TVgObject object, char **string) {
    if (!ZmAssert(string != NULL)) return kVgFailure;
    TVgCStringPrivate *p = iCString_GetPrivate(object);
    if (p == NULL) return kVgFailure;
    if (*string != NULL)
        ZmWarning_Post(kVgWarningPossibleLeak,
                       "Possible leak of memory previously referenced by returned string pointer.");
    *string = NULL;
    if (p->string == NULL) return kVgSuccess;
    *string = iCString_CopyText(p->string, p->length);
    return *string ? kVgSuccess : kVgFailure;
}

TVgStatus ZiCString_GetLength(TVgObject object, uint32_t *length) {
    if (!ZmAssert(length != NULL)) return kVgFailure;
    TVgCStringPrivate *p = iCString_GetPrivate(object);
    if (p == NULL) return kVgFailure;
    *length = p->length;
    return kVgSuccess;
}

TVgStatus ZiCString_EmptyData(char **string) {
    if (!ZmAssert(string != NULL)) return kVgFailure;
    if (*string) {
        ZiMemory_Free(*string);
        *string = NULL;
    }
    return kVgSuccess;
}

/* Methods ------------------------------------------------------------------- */

TVgXFunctionPointer ZiCString_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectDelete: return (TVgXFunctionPointer)ZiCString_DeleteData;
        case kVgXMethodTypeObjectCopy: return (TVgXFunctionPointer)ZiCString_Copy;
        case kVgXMethodTypeObjectPeek: return (TVgXFunctionPointer)ZiCString_PeekData;
        case kVgXMethodTypeObjectClassUnregister: return (TVgXFunctionPointer)ZiCString_UnregisterClass;
        case 'attc': return (TVgXFunctionPointer)ZiCString_AttachToExternalReference;
        case kVgXMethodTypeObjectRead: return (TVgXFunctionPointer)ZiCStringIO_Read;
        case kVgXMethodTypeObjectTraverse: return (TVgXFunctionPointer)ZiCStringIO_Traverse;
        case kVgXMethodTypeObjectWrite: return (TVgXFunctionPointer)ZiCStringIO_Write;
        default: return NULL;
    }
}

/* Called for every object whose path holds the C string level, subclasses'
 * included; only objects with C string data have a text to free. */
void ZiCString_DeleteData(TVgObject object, void *) {
    if (!ZmAssert(object != NULL) || !iCString_HasData(object->header.objectClass)) return;
    TVgCStringPrivate *p = iCString_Data(object);
    ZiMemory_Free(p->string);
    p->string = NULL;
    p->length = 0;
}

TVgObject ZiCString_Copy(TVgObject object) {
    char *text = NULL;
    if (ZiCString_GetString(object, &text) != kVgSuccess) return NULL;
    TVgObject copy = ZiCString_New(text);
    ZiCString_EmptyData(&text);
    return copy;
}

const void *ZiCString_PeekData(TVgObject object) {
    TVgCStringPrivate *p = iCString_GetPrivate(object);
    if (p == NULL) return NULL;
    ZmAssert(p->string != NULL);
    return p->string;
}

/* The C string level's method runs for subclasses that unregister too; only
 * the C string class itself going away clears the global. */
void ZiCString_UnregisterClass(TVgXObjectClass objectClass, void *) {
    if (objectClass == ZgCStringClass) ZgCStringClass = NULL;
}

/* A C string read right after an external reference names the
 * reference's file. */
TVgStatus ZiCString_AttachToExternalReference(TVgObject string, TVgObject preceding) {
    TVgXObjectClass precedingClass = ZiObject_GetCheckedClass(preceding);
    if (!ZiCString_IsCString(string) || precedingClass == NULL ||
        !ZiObjectClass_IsType(precedingClass, kExternalReferenceType))
        return kVgFailure;
    return ZiExternalReference_SetObject(preceding, string);
}

}  // extern "C"
