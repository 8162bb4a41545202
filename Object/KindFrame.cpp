/*
 * What the kinds made through the frame have alike: their registration,
 * their own New, their slice, and the 'newo' and 'dupl' the frame answers.
 */
#include "Object/KindFrame.h"

#include "Object/Object.h"

#include <string.h>

// Carries out what a TVgKind describes: registration stores the class in the kind's global, where
// creation and slice lookup read it, so it must come first.
TVgStatus ZiKind_Register(const TVgKind &kind, TVgXMetaHandler metaHandler) {
    *kind.objectClass = ZiObjectHierarchy_RegisterClassByType(kind.familyType, kind.type, kind.name, metaHandler, NULL,
                                                              0, kind.instanceSize);
    return *kind.objectClass ? kVgSuccess : kVgFailure;
}

TVgObject ZiKind_NewObject(const TVgKind &kind, TVgXObjectNewMethod fill, const void *parameter) {
    return ZiObjectHierarchy_NewObjectWithMethod(*kind.objectClass, fill, parameter, __FILE__, __LINE__);
}

void *ZiKind_GetPrivate(const TVgKind &kind, TVgObject object) {
    const TVgXObjectClass c = *kind.objectClass;
    if (c == NULL) return NULL;
    // Types run root first, so a class three levels deep is matched at types[2]; objects of
    // classes below it match there too.
    return ZiObject_GetFamilyPrivate(object, c->nTypes - 1, kind.type, c->instanceOffset);
}

TVgStatus ZiKind_New(const TVgKind &kind, TVgObject object, void *slice, const void *parameter) {
    if (kind.check && !kind.check(kind, parameter)) return kVgFailure;
    // If the fill fails, unwinding starts at the parent level without this kind's 'dlte', so the
    // fill must itself release what it took.
    return kind.fill(kind, object, slice, parameter);
}

TVgStatus ZiKind_Duplicate(const TVgKind &kind, TVgObject copy, const void *fromSlice, void *toSlice) {
    if (kind.duplicate) return kind.duplicate(kind, copy, fromSlice, toSlice);
    // Pointers end up shared, so a slice owning what 'dlte' releases needs its own duplicate.
    memcpy(toSlice, fromSlice, kind.instanceSize);
    return kVgSuccess;
}

TVgXFunctionPointer ZiKind_Method(const TVgKind &kind, TVgXMethodType methodType, TVgXFunctionPointer shared) {
    // The family cannot override a frame method, but is asked for 'dlte' or 'peek' when the kind
    // has none.
    if (shared) return shared;
    return kind.methods ? kind.methods(kind, methodType) : NULL;
}
