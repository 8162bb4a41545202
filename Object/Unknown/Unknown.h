/*
 * Unknown objects inside the library: the three classes ('unkn' and its
 * binary and text kinds), making them from what the readers found (the only
 * way they are made), the attach method that keeps them on the shape or set
 * they followed, and the bodies of the exports.
 */
#ifndef ZI_UNKNOWN_H
#define ZI_UNKNOWN_H

#include "VgUnknown.h"

#include "Object/Object.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TVgUnknownPrivate {
    TVgBoolean dirty;
} TVgUnknownPrivate;

typedef struct TVgUnknownBinaryPrivate {
    TVgUnknownBinaryData unknownBinaryData;
    char *typeString;
} TVgUnknownBinaryPrivate;

TVgStatus ZiUnknown_RegisterClass(void);
TVgStatus ZiUnknownBinary_RegisterClass(void);
TVgStatus ZiUnknownText_RegisterClass(void);
TVgXObjectClass ZiUnknownBinary_GetClass(void);
TVgXObjectClass ZiUnknownText_GetClass(void);

/* The 'newo' of the unknown classes: the application makes no unknown
 * objects (-28464); the readers make them through their classes with
 * methods of their own. */
TVgStatus ZiUnknown_RefuseCreation(TVgObject object);

/* Signatures and the class path only. */
TVgBoolean ZiUnknown_IsUnknown(TVgObject object);
TVgBoolean ZiUnknownBinary_IsUnknownBinary(TVgObject object);
TVgBoolean ZiUnknownText_IsUnknownText(TVgObject object);
TVgUnknownBinaryPrivate *ZiUnknownBinary_GetPrivate(TVgObject object);
TVgUnknownTextData *ZiUnknownText_GetPrivate(TVgObject object);

/* The attach method: keeps the object in the parent's element 32 (a group
 * from the second one on). */
TVgStatus ZiUnknown_Attach(TVgObject object, TVgObject parent);
/* Whether the target is the object or held by it, through group members
 * and the objects kept in its elements (unknown objects and its set). */
TVgBoolean ZiUnknown_Reaches(TVgObject from, TVgObject target);

TVgObject ZiUnknownBinary_NewSized(TVgObjectType objectType, uint32_t size, uint32_t byteOrder);
TVgObject ZiUnknownBinary_New(TVgObjectType objectType, uint32_t size, uint32_t byteOrder,
                              const unsigned char *contents, const char *typeString);
TVgObjectType ZiUnknownBinary_GetObjectType(TVgObject object);
/* Takes the string (which the object then owns). */
void ZiUnknownBinary_SetTypeString(TVgObject object, char *typeString);
TVgStatus ZiUnknownBinary_GetTypeString(TVgObject object, char **typeString);
TVgStatus ZiUnknownBinary_EmptyTypeString(char **typeString);
/* "Unknown" + |type| + "Bin", a new string. */
TVgStatus ZiUnknownBinary_MakeTypeString(TVgObjectType type, char **string);
TVgStatus ZiUnknownBinary_GetData(TVgObject object, TVgUnknownBinaryData *data);
TVgStatus ZiUnknownBinary_EmptyData(TVgUnknownBinaryData *data);

/* The contents (contentsSize bytes, none for 0) follow the name in one
 * block; the reader fills and terminates them. */
TVgObject ZiUnknownText_NewSized(const char *name, uint32_t contentsSize);
TVgObject ZiUnknownText_New(const char *name, const char *contents);
TVgStatus ZiUnknownText_GetData(TVgObject object, TVgUnknownTextData *data);
TVgStatus ZiUnknownText_EmptyData(TVgUnknownTextData *data);

TVgObjectType ZiUnknown_GetType(TVgObject object);
TVgBoolean ZiUnknown_GetDirtyState(TVgObject object);
void ZiUnknown_SetDirtyState(TVgObject object, TVgBoolean isDirty);

/* The file-only class that carries an unknown binary object's type name in
 * text files. */
TVgStatus ZiUnknownBinaryType_RegisterClass(void);
TVgXObjectClass ZiUnknownBinaryType_GetClass(void);

#ifdef __cplusplus
}
#endif

#endif
