/*
 * Read-only questions to the class tree: a class's direct subclass by type,
 * class versions, the conversions between type codes and class names, the
 * list of a type's direct subclasses, and the type one level below an
 * ancestor on a class's path.
 */
#include "Object/ObjectHierarchy.h"

#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"
#include "Utility/String.h"

namespace {

enum { kSubClassListStep = 10 };

/* The picking, writing and bounding renderers are the library's own
 * machinery; a list of the renderers a user can choose leaves them out. */
bool iSubClass_IsHiddenRenderer(TVgObjectType parentType, TVgObjectType type) {
    if (parentType != 'rddr') return false;
    switch (type) {
        case 'Rdpk':
        case 'Rdwr':
        case 'Rdbd':
        case 'Rdbx':
        case 'Rdbs': return true;
        default: return false;
    }
}

struct TSubClassList {
    TVgObjectType parentType;
    uint32_t count;
    uint32_t capacity;
    TVgObjectType *types;
};

/* Appends one child; a non-zero answer (out of memory) stops the walk. */
uint32_t iSubClass_Append(uint32_t key, void *, void *userData) {
    TSubClassList &list = *static_cast<TSubClassList *>(userData);
    TVgObjectType type = (TVgObjectType)key;
    if (iSubClass_IsHiddenRenderer(list.parentType, type)) return 0;
    if (list.count == list.capacity) {
        uint32_t capacity = list.capacity + kSubClassListStep;
        void *grown = ZiMemory_Reallocate(list.types, capacity * (uint32_t)sizeof(TVgObjectType));
        if (grown == NULL) return 1;
        list.types = (TVgObjectType *)grown;
        list.capacity = capacity;
    }
    list.types[list.count++] = type;
    return 0;
}

const char *iClass_NameForText(TVgXObjectClass c) { return c->name ? c->name : "(no name)"; }

}  // namespace

extern "C" {

TVgXObjectClass ZiObjectHierarchy_FindSubClassByType(TVgXObjectClass parent, TVgObjectType type) {
    if (!ZmAssert(parent != NULL)) return NULL;
    TVgSubClassRecord *record = parent->subClassRecord;
    if (record == NULL || record->children == NULL) return NULL;
    return (TVgXObjectClass)ZiHashTable_Find(record->children, (uint32_t)type);
}

TVgBoolean ZiObjectHierarchy_GetClassVersion(TVgObjectType type, uint32_t *version) {
    if (!ZmAssert(version != NULL)) return kVgFalse;
    TVgXObjectClass c = ZiObjectHierarchy_FindClassByType(type);
    if (c == NULL) return kVgFalse;
    *version = c->version;
    return kVgTrue;
}

TVgBoolean ZiObjectHierarchy_GetTypeFromString(const char *name, TVgObjectType *type) {
    if (!ZmAssert(name != NULL) || !ZmAssert(type != NULL)) return kVgFalse;
    *type = 0;
    TVgXObjectClass c = ZiObjectHierarchy_FindClassByName(name);
    if (c == NULL) return kVgFalse;
    if (!ZiObjectClass_IsClassRecord(c)) {
        ZmError_Post(kVgErrorInvalidObjectClass,
                     "Internal Error in ZiObjectHierarchy_GetTypeFromString: Invalid Object Class");
        return kVgFalse;
    }
    *type = c->types[c->nTypes - 1];
    return kVgTrue;
}

/* A class registered without a name has no text to give: the answer is an
 * empty text and kVgFalse, as for a type that is not registered. */
TVgBoolean ZiObjectHierarchy_GetStringFromType(TVgObjectType type, char *text) {
    if (!ZmAssert(text != NULL)) return kVgFalse;
    text[0] = '\0';
    TVgXObjectClass c = ZiObjectHierarchy_FindClassByType(type);
    if (c == NULL) return kVgFalse;
    if (!ZiObjectClass_IsClassRecord(c)) {
        ZmError_Post(kVgErrorInvalidObjectClass,
                     "Internal Error in ZiObjectHierarchy__GetStringFromType: Invalid Object Class");
        return kVgFalse;
    }
    if (c->name == NULL) return kVgFalse;
    ZiString_CopyBounded(text, c->name, ZcObjectClassMaxNameLength + 1);
    return kVgTrue;
}

/* The list is {0, NULL} whenever it holds no type, so that an empty list
 * never owns an array that emptying it would leave behind. */
TVgStatus ZiObjectHierarchy_GetSubClassData(TVgObjectType type, TVgSubClassData *data) {
    if (!ZmAssert(data != NULL)) return kVgFailure;
    data->numClasses = 0;
    data->classTypes = NULL;
    TVgXObjectClass c = ZiObjectHierarchy_FindClassByType(type);
    if (c == NULL) return kVgFailure;
    TVgSubClassRecord *record = c->subClassRecord;
    if (record == NULL || record->children == NULL || ZiHashTable_CountNodes(record->children) == 0) return kVgSuccess;
    TSubClassList list = {type, 0, 0, NULL};
    if (ZiHashTable_ForEach(record->children, iSubClass_Append, &list) != 0) {
        ZiMemory_Free(list.types);
        return kVgFailure;
    }
    if (list.count == 0) {
        ZiMemory_Free(list.types);
        return kVgSuccess;
    }
    data->numClasses = list.count;
    data->classTypes = list.types;
    return kVgSuccess;
}

TVgStatus ZiObjectHierarchy_EmptySubClassData(TVgSubClassData *data) {
    if (!ZmAssert(data != NULL)) return kVgFailure;
    if (data->classTypes == NULL || data->numClasses == 0) return kVgSuccess;
    for (uint32_t i = 0; i < data->numClasses; ++i) {
        if (ZiObjectHierarchy_FindClassByType(data->classTypes[i]) == NULL) {
            ZmWarning_Post(kVgWarningSuspiciousValue,
                           "ZiObjectHierarchy_EmptySubClassData: Invalid entries or bad numClasses");
            return kVgFailure;
        }
    }
    ZiMemory_Free(data->classTypes);
    data->classTypes = NULL;
    data->numClasses = 0;
    return kVgSuccess;
}

TVgObjectType ZiObjectHierarchy_GetSubClassType(TVgXObjectClass ancestor, TVgXObjectClass objectClass) {
    if (!ZmAssert(ZiObjectClass_IsClassRecord(ancestor)) || !ZmAssert(ZiObjectClass_IsClassRecord(objectClass)))
        return 0;
    uint32_t depth = ancestor->nTypes;
    TVgObjectType ancestorType = ancestor->types[depth - 1];
    if (objectClass->nTypes >= depth && objectClass->types[depth - 1] == ancestorType)
        return objectClass->nTypes > depth ? objectClass->types[depth] : ancestorType;
    ZmError_Post(kVgErrorInvalidObjectClass,
                 ZiError_FormatString("_GetSubClassType: %s is not a subclass of %s!", iClass_NameForText(objectClass),
                                      iClass_NameForText(ancestor)));
    return 0;
}

}  // extern "C"
