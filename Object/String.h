/*
 * String objects: the abstract shared class String ('strn') and its C string
 * subclass ('strc'), whose objects own a copy of a zero-terminated text.
 */
#ifndef ZI_OBJECT_STRING_H
#define ZI_OBJECT_STRING_H

#include "Object/Object.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The leaf data of a C string, behind the shared and String levels. */
typedef struct TVgCStringPrivate {
    uint32_t length;
    char *string; /* length + 1 bytes, or NULL for the empty string made from NULL */
} TVgCStringPrivate;

extern TVgXObjectClass ZgCStringClass;

TVgStatus ZiString_RegisterClass(void);
TVgStatus ZiCString_RegisterClass(void);

/* True for a valid object of a class under 'shrd' / 'strn'. */
TVgBoolean ZiString_IsString(TVgObject object);
/* The type one level below 'strn' of a String object, else 0. */
TVgObjectType ZiString_GetType(TVgObject object);
/* True for a valid object that holds C string data. */
TVgBoolean ZiCString_IsCString(TVgObject object);

TVgObject ZiCString_New(const char *string);
TVgStatus ZiCString_SetString(TVgObject object, const char *string);
TVgStatus ZiCString_GetString(TVgObject object, char **string);
TVgStatus ZiCString_GetLength(TVgObject object, uint32_t *length);
TVgStatus ZiCString_EmptyData(char **string);

/* Methods of the C string class. */
TVgXFunctionPointer ZiCString_MetaHandler(TVgXMethodType methodType);
void ZiCString_DeleteData(TVgObject object, void *privateData);
const void *ZiCString_PeekData(TVgObject object);
void ZiCString_UnregisterClass(TVgXObjectClass objectClass, void *classPrivate);
TVgStatus ZiCString_AttachToExternalReference(TVgObject string, TVgObject preceding);

#ifdef __cplusplus
}
#endif

#endif
