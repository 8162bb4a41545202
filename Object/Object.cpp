/*
 * Objects: creation runs the new methods of the levels root first,
 * deletion the delete methods leaf first; duplication level by level with
 * the 'dupl' the class's lookup finds, else through the 'copy' it finds;
 * disposal, type tests and slice access.
 */
#include "Object/Object.h"

#include "Object/ObjectRegistry.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <string.h>

namespace {

void *iSlice(TVgXObjectClass level, TVgObject object) {
    return level->instanceDataSize ? (char *)object + level->instanceOffset : NULL;
}

TVgObject iObject_Allocate(TVgXObjectClass c, uint32_t leafSize) {
    if ((uint64_t)c->instanceOffset + leafSize > UINT32_MAX) {
        ZmError_Post(kVgErrorParameterOutOfRange, "object size too large");
        return NULL;
    }
    TVgObject object = (TVgObject)ZiMemory_Allocate(c->instanceOffset + leafSize);
    if (object == NULL) return NULL;
    if (ZiObjectRegistry_Add(object) != kVgSuccess) {
        ZiMemory_Free(object);
        return NULL;
    }
    object->header.magic = ZcObjectMagic;
    object->header.objectClass = c;
    return object;
}

void iObject_Free(TVgObject object) {
    object->header.magic = 0;
    ZiObjectRegistry_Remove(object);
    ZiMemory_Free(object);
}

/* Releases levels [0, failed) of a half-made object of the class and frees
 * it. */
void iObject_Unwind(TVgObject object, TVgXObjectClass c, uint32_t failed) {
    if (failed == 0) {
        c->objectRefCount--;
        iObject_Free(object);
        return;
    }
    ZiObjectHierarchy_DeleteObjectFrom(c->levels[failed - 1], object);
}

/* Runs every level's 'newo' from the root down, the one of the level given
 * (the leaf when none is) replaced by the method given. The levels are read
 * from the class's own table, which its registration filled. */
TVgObject iObject_New(TVgXObjectClass c, TVgXObjectNewMethod leafNew, bool runLeaf, uint32_t leafSize,
                      const void *parameter, TVgXObjectClass replaced = NULL) {
    if (!ZmAssert(ZiObjectClass_IsClassRecord(c))) return NULL;
    TVgObject object = iObject_Allocate(c, leafSize);
    if (object == NULL) return NULL;
    c->objectRefCount++;
    TVgXObjectNewMethod replacement = leafNew;
    if (replaced && replaced != c) leafNew = c->newMethod;
    const uint32_t leaf = c->nTypes - 1;
    for (uint32_t i = 0; i < leaf; ++i) {
        TVgXObjectClass level = c->levels[i];
        if (level->instanceDataSize == 0) continue;
        TVgXObjectNewMethod method = level == replaced ? replacement : level->newMethod;
        if (method && method(object, iSlice(level, object), parameter) == kVgFailure) {
            iObject_Unwind(object, c, i);
            return NULL;
        }
    }
    if (runLeaf && leafNew && c->instanceDataSize > 0 && leafNew(object, iSlice(c, object), parameter) == kVgFailure) {
        iObject_Unwind(object, c, leaf);
        return NULL;
    }
    return object;
}

/* Runs the delete methods from the level up, but for the one passed over
 * (which holds nothing to release), and frees the object. */
TVgStatus iObject_Delete(TVgXObjectClass levelClass, TVgObject object, TVgXObjectClass passedOver) {
    TVgXObjectClass c = object->header.objectClass;
    if (c->objectRefCount < 1) {
        ZmError_Post(kVgErrorInvalidObjectClass, "An object has been disposed twice!");
        return kVgFailure;
    }
    c->objectRefCount--;
    for (TVgXObjectClass level = levelClass; level; level = level->parentClass)
        if (level->deleteMethod && level != passedOver) level->deleteMethod(object, iSlice(level, object));
    iObject_Free(object);
    return kVgSuccess;
}

TVgObject iObject_DuplicateByLevels(TVgObject object, TVgXObjectClass c) {
    TVgObject copy = iObject_Allocate(c, c->instanceDataSize);
    if (copy == NULL) return NULL;
    /* Counted while the levels run, so that unwinding takes the count back. */
    c->objectRefCount++;
    for (uint32_t i = 0; i < c->nTypes; ++i) {
        TVgXObjectClass level = c->levels[i];
        bool ok = true;
        if (level->duplicateMethod)
            ok = level->duplicateMethod(object, iSlice(level, object), copy, iSlice(level, copy)) == kVgSuccess;
        else if (level->newMethod)
            ok = level->newMethod(copy, iSlice(level, copy), NULL) != kVgFailure;
        if (!ok) {
            iObject_Unwind(copy, c, i);
            return NULL;
        }
    }
    return copy;
}

/* The class's copy method makes a whole object of the class; each ancestor
 * that duplicates then fills its slice of the copy from the source's. What
 * its new method set up there is released first, so that the duplicate
 * method fills the slice as it fills a fresh one; a level the copy does not
 * have (a copy of another class) is left alone. */
TVgObject iObject_DuplicateByCopy(TVgObject object, TVgXObjectClass c) {
    TVgObject copy = c->copyMethod(object);
    if (copy == NULL) return NULL;
    TVgXObjectClass copyClass = copy->header.objectClass;
    for (uint32_t i = c->nTypes - 1; i-- > 0;) {
        TVgXObjectClass level = c->levels[i];
        if (level->duplicateMethod == NULL || ZiObjectClass_GetLevel(copyClass, i) != level) continue;
        void *slice = iSlice(level, copy);
        if (slice && level->deleteMethod) level->deleteMethod(copy, slice);
        if (level->duplicateMethod(object, iSlice(level, object), copy, slice) != kVgSuccess) {
            iObject_Delete(copyClass, copy, slice ? level : NULL);
            return NULL;
        }
    }
    return copy;
}

}  // namespace

extern "C" {

TVgObject ZiObjectHierarchy_NewObjectWithMethod(TVgXObjectClass objectClass, TVgXObjectNewMethod leafNewMethod,
                                                const void *parameter, const char *, uint32_t) {
    if (!ZmAssert(ZiObjectClass_IsClassRecord(objectClass))) return NULL;
    return iObject_New(objectClass, leafNewMethod, true, objectClass->instanceDataSize, parameter);
}

TVgObject ZiObjectHierarchy_NewObjectWithLevelMethod(TVgXObjectClass objectClass, TVgXObjectClass levelClass,
                                                     TVgXObjectNewMethod levelNewMethod, const void *parameter) {
    if (!ZmAssert(ZiObjectClass_IsClassRecord(objectClass))) return NULL;
    return iObject_New(objectClass, levelNewMethod, true, objectClass->instanceDataSize, parameter, levelClass);
}

TVgObject ZiObjectHierarchy_NewObject(TVgXObjectClass objectClass, const void *parameter, const char *file,
                                      uint32_t line) {
    if (!ZmAssert(ZiObjectClass_IsClassRecord(objectClass))) return NULL;
    return ZiObjectHierarchy_NewObjectWithMethod(objectClass, objectClass->newMethod, parameter, file, line);
}

TVgObject ZiObjectHierarchy_NewObjectOfSize(TVgXObjectClass objectClass, uint32_t leafSize, const void *parameter,
                                            const char *, uint32_t) {
    return iObject_New(objectClass, NULL, false, leafSize, parameter);
}

TVgStatus ZiObjectHierarchy_DeleteObjectFrom(TVgXObjectClass levelClass, TVgObject object) {
    return iObject_Delete(levelClass, object, NULL);
}

TVgStatus ZiObjectHierarchy_DeleteObject(TVgObject object) {
    return ZiObjectHierarchy_DeleteObjectFrom(object->header.objectClass, object);
}

TVgObject ZiObjectHierarchy_DuplicateObject(TVgObject object) {
    TVgXObjectClass c = object->header.objectClass;
    if (c->duplicateMethod) return iObject_DuplicateByLevels(object, c);
    if (c->copyMethod) return iObject_DuplicateByCopy(object, c);
    ZmWarning_Post(kVgWarningNoDuplicateMethod,
                   ZiError_FormatString("Object \"%s\" does not support Duplicate method", c->name ? c->name : ""));
    return NULL;
}

TVgStatus ZiObject_Dispose(TVgObject object) {
    TVgXObjectClass c = object->header.objectClass;
    if (c->disposeMethod) return c->disposeMethod(object);
    ZiObjectHierarchy_DeleteObject(object);
    return kVgSuccess;
}

TVgBoolean ZiObjectClass_IsType(TVgXObjectClass objectClass, TVgObjectType type) {
    if (!ZiObjectClass_IsClassRecord(objectClass)) {
        ZmError_Post(kVgErrorInvalidObject, "VgObject_IsType");
        return kVgFalse;
    }
    for (uint32_t i = objectClass->nTypes; i-- > 0;)
        if (objectClass->types[i] == type) return kVgTrue;
    return kVgFalse;
}

TVgBoolean ZiObject_IsType(TVgObject object, TVgObjectType type) {
    return ZiObjectClass_IsType(object ? object->header.objectClass : NULL, type);
}

TVgBoolean ZiObjectClass_IsDrawable(TVgXObjectClass objectClass) {
    return objectClass->isDrawable ? kVgTrue : kVgFalse;
}

TVgBoolean ZiObject_IsDrawable(TVgObject object) { return ZiObjectClass_IsDrawable(object->header.objectClass); }

TVgObjectType ZiObjectClass_GetTypeAtDepth(TVgXObjectClass objectClass, uint32_t depth) {
    if (!ZiObjectClass_IsClassRecord(objectClass)) {
        ZmError_Post(kVgErrorInvalidObject, NULL);
        return 0;
    }
    if (depth >= objectClass->nTypes) {
        ZmError_Post(kVgErrorNoSubClassType, "Object has no subclass type");
        return 0;
    }
    return objectClass->types[depth];
}

const void *ZiObject_PeekData(TVgObject object) {
    TVgXObjectClass c = object->header.objectClass;
    return c->peekMethod ? c->peekMethod(object) : NULL;
}

void *ZiObjectClass_GetPrivate(TVgXObjectClass levelClass, TVgObject object) {
    if (!ZmAssert(levelClass != NULL) || !ZmAssert(object != NULL)) return NULL;
    TVgXObjectClass c = object->header.objectClass;
    uint32_t depth = levelClass->nTypes - 1;
    ZmAssert(c->nTypes > depth && c->types[depth] == levelClass->types[depth]);
    if (levelClass->instanceDataSize == 0) return NULL;
    return (char *)object + levelClass->instanceOffset;
}

void **ZiObjectClass_GetFileMethods(TVgXObjectClass objectClass) { return &objectClass->fileMethods; }

/* The one check that asks the registry: everything past an export's entry
 * trusts it and reads the signatures only. */
TVgBoolean ZiObject_IsLive(TVgObject object) {
    if (!ZiObjectRegistry_IsLive(object)) return kVgFalse;
    return ZiObject_GetCheckedClass(object) ? kVgTrue : kVgFalse;
}

TVgBoolean ZiObject_WasDisposed(TVgObject object) {
    return !ZiObjectRegistry_IsLive(object) && ZiObjectRegistry_WasFreed(object) ? kVgTrue : kVgFalse;
}

void ZiObject_ForgetAll(void) { ZiObjectRegistry_Clear(); }

void ZiObject_PostInvalidAt(TVgObject object, const char *name, const char *file, unsigned long line) {
    if (ZiObject_WasDisposed(object))
        ZiError_PostAt(kVgErrorInvalidObjectClass, file, line, "An object has been disposed twice!");
    else
        ZiError_PostAt(kVgErrorInvalidObject, file, line, name);
}

/* Both signatures: the object's (cleared when it is freed) and its class's. */
TVgXObjectClass ZiObject_GetCheckedClass(TVgObject object) {
    if (object == NULL || object->header.magic != ZcObjectMagic) return NULL;
    return ZiObjectClass_IsClassRecord(object->header.objectClass) ? object->header.objectClass : NULL;
}

/* Creation through a class ----------------------------------------------- */

TVgBoolean ZiObject_CheckRecordGiven(const void *parameter, const char *name) {
    if (parameter != NULL) return kVgTrue;
    ZmError_Post(kVgErrorParameterNULL, name);
    return kVgFalse;
}

TVgBoolean ZiObject_IsOfClass(TVgObject object, TVgXObjectClass levelClass) {
    return object->header.objectClass == levelClass ? kVgTrue : kVgFalse;
}

TVgStatus ZiObject_RefuseCreation(TVgObject object, const char *how) {
    const char *name = object->header.objectClass->name;
    ZmError_Post(kVgErrorNotSupported, ZiError_FormatString("%s objects are made %s", name ? name : "", how));
    return kVgFailure;
}

TVgStatus ZiObject_RefuseOwnObjects(TVgObject object, TVgXObjectClass baseClass) {
    if (!ZiObject_IsOfClass(object, baseClass)) return kVgSuccess;
    return ZiObject_RefuseCreation(object, "only as one of its kinds");
}

void *ZiObject_GetFamilyPrivate(TVgObject object, uint32_t depth, TVgObjectType type, uint32_t instanceOffset) {
    TVgXObjectClass c = ZiObject_GetCheckedClass(object);
    if (c == NULL || depth >= c->nTypes || c->types[depth] != type) return NULL;
    return (char *)object + instanceOffset;
}

}  // extern "C"
