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
/* The same with the 'newo' of one level of the class's path (the level
 * that holds what the method fills) replaced. */
TVgObject ZiObjectHierarchy_NewObjectWithLevelMethod(TVgXObjectClass objectClass, TVgXObjectClass levelClass,
                                                     TVgXObjectNewMethod levelNewMethod, const void *parameter);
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

/* Object checks ---------------------------------------------------------
 *
 * An exported function checks each object it is handed once, at its entry,
 * with ZmStub_CheckObject or ZmStub_CheckObjectIs (below). Only that check
 * asks the registry of live objects (ZiObject_IsLive), before it reads a byte
 * of the object; a failed check posts at the export's own line: -28473 for
 * an object among the recent frees ("disposed twice"), else -28474 with the
 * argument's name. Past the entry the object is trusted: internal getters
 * and family tests (ZiObject_GetCheckedClass, ZiObject_GetFamilyPrivate,
 * ZiShape_IsShape, ...) read its two signatures only. Code that meets an
 * object outside an export's arguments (inside element data, say) checks it
 * with ZiObject_IsLive itself.
 *
 *     if (!ZmStub_CheckObjectIs(view, ZiView_IsView, "view")) return kVgFailure;
 */

/* Registered as live, with both signatures. */
TVgBoolean ZiObject_IsLive(TVgObject object);
/* The class of an object with both signatures (the object's and its
 * class record's), or NULL; asks no registry. */
TVgXObjectClass ZiObject_GetCheckedClass(TVgObject object);
/* True for an address that is not live and among the recent frees. */
TVgBoolean ZiObject_WasDisposed(TVgObject object);
/* At exit: every object still live, and every recent free, is forgotten. */
void ZiObject_ForgetAll(void);
/* Posts the failed check of an object at the given location: -28473 for one
 * disposed already, else -28474 with the name. */
void ZiObject_PostInvalidAt(TVgObject object, const char *name, const char *file, unsigned long line);
/* The slice of the family at the given depth of the path when the object's
 * type there is the family's, else NULL (signatures only). */
void *ZiObject_GetFamilyPrivate(TVgObject object, uint32_t depth, TVgObjectType type, uint32_t instanceOffset);

#define ZmObject_New(objectClass, parameter) ZiObjectHierarchy_NewObject((objectClass), (parameter), __FILE__, __LINE__)

/* Creation through a class ------------------------------------------------
 *
 * Every class's 'newo' takes the record its New takes, with its New's
 * checks: a record required and not given is refused with -28481 naming
 * the New's parameter. A class the application makes no objects of (an
 * abstract base, whose objects are made only as one of its kinds; a class
 * whose objects only the library makes, such as the readers' unknown
 * objects) refuses in its 'newo' with -28464; the library makes its own
 * through ZiObjectHierarchy_NewObjectWithMethod with a method of its own. */

/* The record given, or -28481 with the name and false. */
TVgBoolean ZiObject_CheckRecordGiven(const void *parameter, const char *name);
/* Whether the object's class is the level's class itself rather than one
 * below it. */
TVgBoolean ZiObject_IsOfClass(TVgObject object, TVgXObjectClass levelClass);
/* -28464: "<class> objects are made <how>"; always failure. */
TVgStatus ZiObject_RefuseCreation(TVgObject object, const char *how);
/* The refusal of an abstract base for an object of the base itself;
 * success for an object of a class below it. */
TVgStatus ZiObject_RefuseOwnObjects(TVgObject object, TVgXObjectClass baseClass);

#ifdef __cplusplus
}
#endif

#define ZmObject_PostInvalid(object, name) ZiObject_PostInvalidAt((object), (name), __FILE__, __LINE__)

/* The object check of an exported function's argument: a live object (of
 * the family whose test is given), else the post at the caller's line and
 * false. */
#define ZmStub_CheckObject(object, name) \
    (ZiObject_IsLive(object) ? true : (ZmObject_PostInvalid((object), (name)), false))
#define ZmStub_CheckObjectIs(object, isFamily, name) \
    (ZiObject_IsLive(object) && (isFamily)(object) ? true : (ZmObject_PostInvalid((object), (name)), false))

#endif
