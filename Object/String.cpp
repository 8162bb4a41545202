/*
 * String objects: registration of String and its C string subclass, the C
 * string's own copy of its text (set, fetched as a caller-owned copy,
 * measured), and the methods the object model calls on it: the class holds
 * the text as its instance data, made by 'newo' from the text given and
 * copied by 'dupl'.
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

enum { kCStringDepth = 2 };

/* The C string class is registered with its data as instance data, so an
 * object of it or of a class below it holds a text at the C string level. */
bool iCString_HasData(TVgXObjectClass c) {
    return c->nTypes > kCStringDepth && c->types[0] == kVgObjectTypeShared && c->types[1] == kVgSharedTypeString &&
           c->types[kCStringDepth] == kVgStringTypeC;
}

/* Where the C string class puts its data, in an object of it and of every
 * class below it alike. */
TVgCStringPrivate *iCString_Data(TVgObject object) {
    if (ZgCStringClass == NULL) return NULL;
    return (TVgCStringPrivate *)ZiObject_GetFamilyPrivate(object, kCStringDepth, kVgStringTypeC,
                                                          ZgCStringClass->instanceOffset);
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

/* A C string's data holding its own copy of the text (none for NULL). */
TVgStatus iCString_Fill(TVgCStringPrivate *p, const char *string) {
    p->length = 0;
    p->string = NULL;
    uint32_t length = 0;
    if (string == NULL) return kVgSuccess;
    if (!iCString_Measure(string, &length) || (p->string = iCString_CopyText(string, length)) == NULL)
        return kVgFailure;
    p->length = length;
    return kVgSuccess;
}

/* 'newo': the creation parameter is the text. */
TVgStatus iCString_NewMethod(TVgObject, void *privateData, const void *parameter) {
    return iCString_Fill((TVgCStringPrivate *)privateData, (const char *)parameter);
}

TVgStatus iCString_Duplicate(TVgObject, const void *fromPrivate, TVgObject, void *toPrivate) {
    return iCString_Fill((TVgCStringPrivate *)toPrivate, ((const TVgCStringPrivate *)fromPrivate)->string);
}

}  // namespace

extern "C" {

/* Registration ------------------------------------------------------------ */

TVgStatus ZiCString_RegisterClass(void) {
    ZgCStringClass = ZiObjectHierarchy_RegisterClassByType(kVgSharedTypeString, kVgStringTypeC, "CString",
                                                           ZiCString_MetaHandler, NULL, 0, sizeof(TVgCStringPrivate));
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
    return ZmObject_New(ZgCStringClass, string);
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
        case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)iCString_NewMethod;
        case kVgXMethodTypeObjectDuplicate: return (TVgXFunctionPointer)iCString_Duplicate;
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
 * included. */
void ZiCString_DeleteData(TVgObject object, void *) {
    if (!ZmAssert(object != NULL) || !iCString_HasData(object->header.objectClass)) return;
    TVgCStringPrivate *p = iCString_Data(object);
    if (p == NULL) return;
    ZiMemory_Free(p->string);
    p->string = NULL;
    p->length = 0;
}

/* The text the file methods write: the empty C string made from NULL holds
 * none, and writes as the empty text. */
const void *ZiCString_PeekData(TVgObject object) {
    TVgCStringPrivate *p = iCString_GetPrivate(object);
    if (p == NULL) return NULL;
    return p->string ? p->string : "";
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
