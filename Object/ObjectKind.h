/*
 * The kind a class serves as, found one way for every family and every
 * loop: its ancestor directly below the family's base. A class below its
 * kind is served as the kind where it answers the methods the kind needs,
 * and refused with -28488, naming it, where it does not; a kind serves as
 * itself.
 */
#ifndef ZI_OBJECT_KIND_H
#define ZI_OBJECT_KIND_H

#include "Object/ObjectHierarchy.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The kind of a class: the level of its path directly below its family's
 * base, which is the class directly below Shape for a shape, directly below
 * Attribute for an attribute, directly below SharedObject for another
 * shared object, and the root for the rest. NULL for a class that is a
 * family's base or lies above one (a kind of nothing). */
TVgXObjectClass ZiObjectClass_GetKind(TVgXObjectClass objectClass);

/* The level of the object's class whose instance slice the pointer is:
 * the kind's, which a family's methods fill for the kind, or another
 * level's, which is that level's own. NULL when it is no level's slice. */
TVgXObjectClass ZiObject_GetSliceLevel(TVgObject object, const void *slice);

/* Whether the class answers each of the methods given that its kind
 * answers, with the kind's method or one of its own (a default from above
 * the kind, which the kind overrides, is not an answer; below a class that
 * overrides the kind's method, only that class's method is); a kind, and
 * a class of no kind, answer for themselves. */
TVgBoolean ZiObjectClass_AnswersAsKind(TVgXObjectClass objectClass, const TVgXMethodType *methods, uint32_t count);

/* The same, posting -28488 with the refusal (its "%s" the class's name)
 * when the class does not answer them. */
TVgBoolean ZiObjectClass_ServesAsKind(TVgXObjectClass objectClass, const TVgXMethodType *methods, uint32_t count,
                                      const char *refusal);

/* Posts -28488 with the refusal, its "%s" the class's name. */
void ZiObjectClass_PostRefused(TVgXObjectClass objectClass, const char *refusal);

/* Whether the class is the ancestor or lies below it (served as it where
 * it answers its methods). False for a NULL ancestor. */
TVgBoolean ZiObjectClass_IsWithin(TVgXObjectClass objectClass, TVgXObjectClass ancestor);

/* Whether the class is the base of the family of that type (the level
 * directly above the family's kinds: 'gmtr', 'rddr', ...) or lies below it. */
TVgBoolean ZiObjectClass_IsOfFamily(TVgXObjectClass objectClass, TVgObjectType family);

/* Whether the class is one of the kinds of the family of that type. */
TVgBoolean ZiObjectClass_IsKindOf(TVgXObjectClass objectClass, TVgObjectType family);

/* The nearest level above the class, its root excluded, that the test
 * accepts: the ancestor that serves the class where its own level does
 * not (the view state of a state class). NULL for none. */
TVgXObjectClass ZiObjectClass_FindServingAncestor(TVgXObjectClass objectClass,
                                                  TVgBoolean (*serves)(TVgXObjectClass level));

/* The highest level of the class's path, from the class up to its kind,
 * whose method of the code is the class's: the level whose slice that
 * method, and those that go with it, are handed. The class itself for a
 * class of no kind, or where no level above answers the method alike. */
TVgXObjectClass ZiObjectClass_GetServingLevel(TVgXObjectClass objectClass, TVgXMethodType method);

/* Whether the class takes a path of its own through the loops of its kind:
 * below its kind, it answers one of the methods given (those that open a
 * path, as a geometry's decomposition does) with one of its own, not its
 * kind's. Every loop then serves it by its own path: by a method it
 * answers unlike its kind, where it has one for the loop, and otherwise
 * through the methods given, never by a method it shares with its kind, so
 * that no loop takes the kind's path while another takes the class's. A
 * kind, and a class of no kind, take no path of their own. */
TVgBoolean ZiObjectClass_TakesOwnPath(TVgXObjectClass objectClass, const TVgXMethodType *methods, uint32_t count);

/* The method a loop serves the class with, of its method for the loop and
 * its kind's: NULL, the loop to take the class's own path, where the class
 * takes one (ownPath, from ZiObjectClass_TakesOwnPath) and the method is
 * its kind's; the method otherwise. */
TVgXFunctionPointer ZiObjectClass_GetPathMethod(TVgBoolean ownPath, TVgXFunctionPointer method,
                                                TVgXFunctionPointer kindMethod);

#ifdef __cplusplus
}

template <uint32_t count>
TVgBoolean ZiObjectClass_AnswersAsKind(TVgXObjectClass objectClass, const TVgXMethodType (&methods)[count]) {
    return ZiObjectClass_AnswersAsKind(objectClass, methods, count);
}
template <uint32_t count>
TVgBoolean ZiObjectClass_TakesOwnPath(TVgXObjectClass objectClass, const TVgXMethodType (&methods)[count]) {
    return ZiObjectClass_TakesOwnPath(objectClass, methods, count);
}
template <uint32_t count>
TVgBoolean ZiObjectClass_ServesAsKind(TVgXObjectClass objectClass, const TVgXMethodType (&methods)[count],
                                      const char *refusal) {
    return ZiObjectClass_ServesAsKind(objectClass, methods, count, refusal);
}
#endif

#endif
