/*
 * The one rule by which every family serves a class as its kind or refuses
 * it: the kind is found from the class's path alone, and a class is held
 * to the methods of its kind that a use needs, asked of both classes (a
 * plug-in's class answers only its own methods and the virtual ones).
 */
#include "Object/ObjectKind.h"

#include "VgAttribute.h"
#include "VgErrors.h"
#include "VgObject.h"

#include "System/ErrorManager.h"

namespace {

/* The depth of a family's kinds in their classes' paths. */
uint32_t iKindDepth(TVgXObjectClass c) {
    if (c->nTypes >= 2 && c->types[0] == kVgObjectTypeShared) return c->types[1] == kVgSharedTypeShape ? 3 : 2;
    if (c->nTypes >= 2 && c->types[0] == kVgObjectTypeElement && c->types[1] == kVgElementTypeAttribute) return 2;
    return 1;
}

/* Whether the method is the class's own or one of the levels between it
 * and its kind: not a default answered from the kind's level or above. */
bool iIsOwn(TVgXObjectClass c, TVgXObjectClass kind, TVgXMethodType code, TVgXFunctionPointer method) {
    if (c->metaHandler && c->metaHandler(code) == method) return true;
    for (TVgXObjectClass level = c; level && level != kind; level = level->parentClass) {
        if (level->virtualMetaHandler && level->virtualMetaHandler(code) == method) return true;
        if (const TVgMethodList *list = level->explicitMethods)
            for (uint32_t j = 0; j < list->count; ++j)
                if (list->pairs[j].methodType == code && list->pairs[j].method == method) return true;
    }
    return false;
}

/* A class answers a method as its kind when the kind has none, or with one
 * of its own, or with what it inherits where that is what its parent
 * serves as the kind: the kind's method directly below the kind, and below
 * a class that overrides what the kind answers (the ordered display group
 * below the display group) that class's method, not the kind's. A default
 * from above the kind, which the kind overrides, is no answer. */
bool iAnswersAsKind(TVgXObjectClass c, TVgXObjectClass kind, TVgXMethodType code) {
    const TVgXFunctionPointer kindMethod = ZiObjectClass_GetMethod(kind, code);
    if (kindMethod == NULL) return true;
    const TVgXFunctionPointer method = ZiObjectClass_GetMethod(c, code);
    if (method == NULL) return false;
    if (iIsOwn(c, kind, code, method)) return true;
    TVgXObjectClass parent = c->parentClass;
    if (parent == kind) return method == kindMethod;
    return method == ZiObjectClass_GetMethod(parent, code) && iAnswersAsKind(parent, kind, code);
}

}  // namespace

extern "C" {

TVgXObjectClass ZiObjectClass_GetKind(TVgXObjectClass objectClass) {
    if (objectClass == NULL) return NULL;
    return ZiObjectClass_GetLevel(objectClass, iKindDepth(objectClass));
}

TVgXObjectClass ZiObject_GetSliceLevel(TVgObject object, const void *slice) {
    if (object == NULL || slice == NULL) return NULL;
    for (TVgXObjectClass level = object->header.objectClass; level; level = level->parentClass)
        if (level->instanceDataSize > 0 && (const char *)object + level->instanceOffset == slice) return level;
    return NULL;
}

TVgBoolean ZiObjectClass_AnswersAsKind(TVgXObjectClass objectClass, const TVgXMethodType *methods, uint32_t count) {
    TVgXObjectClass kind = ZiObjectClass_GetKind(objectClass);
    if (kind == NULL || kind == objectClass) return kVgTrue;
    for (uint32_t i = 0; i < count; ++i)
        if (!iAnswersAsKind(objectClass, kind, methods[i])) return kVgFalse;
    return kVgTrue;
}

TVgBoolean ZiObjectClass_ServesAsKind(TVgXObjectClass objectClass, const TVgXMethodType *methods, uint32_t count,
                                      const char *refusal) {
    if (ZiObjectClass_AnswersAsKind(objectClass, methods, count)) return kVgTrue;
    ZiObjectClass_PostRefused(objectClass, refusal);
    return kVgFalse;
}

void ZiObjectClass_PostRefused(TVgXObjectClass objectClass, const char *refusal) {
    ZmError_Post(kVgErrorUnsupportedValue, ZiError_FormatString(refusal, objectClass->name ? objectClass->name : ""));
}

TVgBoolean ZiObjectClass_IsWithin(TVgXObjectClass objectClass, TVgXObjectClass ancestor) {
    if (objectClass == NULL || ancestor == NULL || ancestor->nTypes == 0) return kVgFalse;
    return ZiObjectClass_GetLevel(objectClass, ancestor->nTypes - 1) == ancestor ? kVgTrue : kVgFalse;
}

TVgBoolean ZiObjectClass_IsOfFamily(TVgXObjectClass objectClass, TVgObjectType family) {
    if (objectClass == NULL) return kVgFalse;
    const uint32_t base = iKindDepth(objectClass) - 1;
    return objectClass->nTypes > base && objectClass->types[base] == family ? kVgTrue : kVgFalse;
}

TVgBoolean ZiObjectClass_IsKindOf(TVgXObjectClass objectClass, TVgObjectType family) {
    return ZiObjectClass_IsOfFamily(objectClass, family) && ZiObjectClass_GetKind(objectClass) == objectClass
               ? kVgTrue
               : kVgFalse;
}

TVgXObjectClass ZiObjectClass_FindServingAncestor(TVgXObjectClass objectClass,
                                                  TVgBoolean (*serves)(TVgXObjectClass level)) {
    for (TVgXObjectClass a = objectClass ? objectClass->parentClass : NULL; a && a->parentClass; a = a->parentClass)
        if (serves(a)) return a;
    return NULL;
}

TVgXObjectClass ZiObjectClass_GetServingLevel(TVgXObjectClass objectClass, TVgXMethodType method) {
    TVgXObjectClass kind = ZiObjectClass_GetKind(objectClass), level = objectClass;
    if (kind == NULL || kind == objectClass) return objectClass;
    const TVgXFunctionPointer own = ZiObjectClass_GetMethod(objectClass, method);
    for (TVgXObjectClass above = objectClass->parentClass; above; above = above->parentClass) {
        if (ZiObjectClass_GetMethod(above, method) == own) level = above;
        if (above == kind) break;
    }
    return level;
}

TVgBoolean ZiObjectClass_TakesOwnPath(TVgXObjectClass objectClass, const TVgXMethodType *methods, uint32_t count) {
    TVgXObjectClass kind = ZiObjectClass_GetKind(objectClass);
    if (kind == NULL || kind == objectClass) return kVgFalse;
    for (uint32_t i = 0; i < count; ++i) {
        const TVgXFunctionPointer method = ZiObjectClass_GetMethod(objectClass, methods[i]);
        if (method && method != ZiObjectClass_GetMethod(kind, methods[i])) return kVgTrue;
    }
    return kVgFalse;
}

TVgXFunctionPointer ZiObjectClass_GetPathMethod(TVgBoolean ownPath, TVgXFunctionPointer method,
                                                TVgXFunctionPointer kindMethod) {
    return ownPath && method == kindMethod ? NULL : method;
}

}  // extern "C"
