/*
 * Objects: instances of registered classes, created root level first and
 * deleted leaf level first; duplication, disposal, type tests and access to
 * a level's instance slice.
 */
#ifndef ZI_OBJECT_H
#define ZI_OBJECT_H

#include "Object/ObjectHierarchy.h"

#ifdef __cplusplus
extern "C" {
#endif

TVgObject ZiObjectHierarchy_NewObject(TVgXObjectClass objectClass, const void *parameter, const char *file,
                                      uint32_t line);
TVgObject ZiObjectHierarchy_NewObjectWithMethod(TVgXObjectClass objectClass, TVgXObjectNewMethod leafNewMethod,
                                                const void *parameter, const char *file, uint32_t line);
TVgObject ZiObjectHierarchy_NewObjectOfSize(TVgXObjectClass objectClass, uint32_t leafSize, const void *parameter,
                                            const char *file, uint32_t line);
TVgObject ZiObjectHierarchy_DuplicateObject(TVgObject object);
TVgStatus ZiObjectHierarchy_DeleteObject(TVgObject object);
TVgStatus ZiObjectHierarchy_DeleteObjectFrom(TVgXObjectClass levelClass, TVgObject object);
TVgStatus ZiObject_Dispose(TVgObject object);
TVgBoolean ZiObject_IsType(TVgObject object, TVgObjectType type);
TVgBoolean ZiObjectClass_IsType(TVgXObjectClass objectClass, TVgObjectType type);
TVgBoolean ZiObject_IsDrawable(TVgObject object);
TVgBoolean ZiObjectClass_IsDrawable(TVgXObjectClass objectClass);
TVgObjectType ZiObjectClass_GetTypeAtDepth(TVgXObjectClass objectClass, uint32_t depth);
const void *ZiObject_PeekData(TVgObject object);
void *ZiObjectClass_GetPrivate(TVgXObjectClass levelClass, TVgObject object);
void **ZiObjectClass_GetFileMethods(TVgXObjectClass objectClass);

/* The class of an object that passes the checks of the exported functions
 * (non-null, with a valid class record), or NULL. */
TVgXObjectClass ZiObject_GetCheckedClass(TVgObject object);
/* True when the object has both signatures and is not freed. */
TVgBoolean ZiObject_IsValid(TVgObject object);
/* True for the address of an object freed since (and not reused). */
TVgBoolean ZiObject_WasDisposed(TVgObject object);
void ZiObject_ForgetDisposed(void);
/* Posts the check failure of an exported function for an object that is not
 * valid: -28473 for one disposed already, else -28474 with the name. */
void ZiObject_PostInvalid(TVgObject object, const char *name);
/* The slice of the family at the given depth of the path when the object is
 * valid and its type there is the family's, else NULL. */
void *ZiObject_GetFamilyPrivate(TVgObject object, uint32_t depth, TVgObjectType type, uint32_t instanceOffset);

#define ZmObject_New(objectClass, parameter) ZiObjectHierarchy_NewObject((objectClass), (parameter), __FILE__, __LINE__)

#ifdef __cplusplus
}
#endif

#endif
