/*
 * Method lookup along a class path (explicit lists root first, the class's
 * own metahandler, then the virtual metahandlers leaf to root), explicit
 * method lists, class-private slices and the class-data records from which
 * many classes register.
 */
#include "Object/ObjectHierarchy.h"

#include "System/Assertion.h"
#include "System/Memory.h"

#include <string.h>

extern "C" {

// Copies the path from the table of levels, root first, so a class three levels deep gives a count
// of 3 with the root in path[0] and the class itself in path[2]. The caller's array must have room
// for ZcObjectHierarchyMaxDepth entries; those from the count on are left unwritten.
void ZiObjectClass_GetClassPath(TVgXObjectClass objectClass, uint32_t *count,
                                TVgXObjectClass path[ZcObjectHierarchyMaxDepth]) {
    uint32_t n = objectClass->nTypes;
    // The count is forced into 1 to 15 when the assertion fails (0 becomes 1, 16 or more becomes
    // 15), so that the copy stays within both arrays.
    if (!ZmAssert(n >= 1 && n < ZcObjectHierarchyMaxDepth)) n = n < 1 ? 1 : ZcObjectHierarchyMaxDepth - 1;
    memcpy(path, objectClass->levels, n * sizeof(TVgXObjectClass));
    *count = n;
}

TVgClassPath ZiObjectClass_GetPath(TVgXObjectClass objectClass) {
    TVgClassPath p;
    ZiObjectClass_GetClassPath(objectClass, &p.count, p.level);
    return p;
}

namespace {

// The pointer answered leads into the list's own array, which ZiObjectClass_AddMethod may move
// when it grows, so it should not be kept across an addition.
TVgMethodPair *iList_Find(TVgMethodList *list, TVgXMethodType methodType) {
    if (list == NULL) return NULL;
    for (uint32_t j = 0; j < list->count; ++j)
        if (list->pairs[j].methodType == methodType) return &list->pairs[j];
    return NULL;
}

}  // namespace

// Searches from the root down, so an ancestor's explicit entry wins over one for the same code in
// a class below it.
TVgMethodPair *ZiObjectClass_FindExplicitMethod(TVgXObjectClass objectClass, TVgXMethodType methodType) {
    uint32_t count = 0;
    TVgXObjectClass path[ZcObjectHierarchyMaxDepth];
    ZiObjectClass_GetClassPath(objectClass, &count, path);
    for (uint32_t i = 0; i < count; ++i)
        if (TVgMethodPair *pair = iList_Find(path[i]->explicitMethods, methodType)) return pair;
    return NULL;
}

TVgXFunctionPointer ZiObjectClass_GetMethod(TVgXObjectClass objectClass, TVgXMethodType methodType) {
    if (!ZmAssert(ZiObjectClass_IsClassRecord(objectClass))) return NULL;
    // An entry whose method is NULL ends the search of the lists but does not answer; the
    // metahandlers are asked next.
    if (TVgMethodPair *pair = ZiObjectClass_FindExplicitMethod(objectClass, methodType))
        if (pair->method) return pair->method;
    // Only the class's own metahandler is asked: what a parent answers through its plain
    // metahandler is not inherited, unlike its virtual one.
    if (objectClass->metaHandler)
        if (TVgXFunctionPointer m = objectClass->metaHandler(methodType)) return m;
    // The walk starts at the class itself, so the level nearest to it overrides those above.
    for (TVgXObjectClass c = objectClass; c; c = c->parentClass)
        if (c->virtualMetaHandler)
            if (TVgXFunctionPointer m = c->virtualMetaHandler(methodType)) return m;
    return NULL;
}

TVgStatus ZiObjectClass_AddMethod(TVgXObjectClass objectClass, TVgXMethodType methodType, TVgXFunctionPointer method) {
    // The code must be new to the whole path, not just to this class's list: an entry held by an
    // ancestor also refuses the addition.
    if (!ZmAssert(ZiObjectClass_FindExplicitMethod(objectClass, methodType) == NULL)) return kVgFailure;
    TVgMethodList *list = objectClass->explicitMethods;
    if (list == NULL) {
        list = (TVgMethodList *)ZiMemory_Allocate(sizeof(TVgMethodList));
        if (list == NULL) return kVgFailure;
        list->count = 0;
        list->pairs = NULL;
        objectClass->explicitMethods = list;
    }
    // The result goes to a separate pointer so that a failed growth does not overwrite
    // list->pairs, and the entries already there stay reachable.
    void *grown = ZiMemory_Reallocate(list->pairs, (list->count + 1) * (uint32_t)sizeof(TVgMethodPair));
    if (grown == NULL) {
        // Only a list without entries is taken back; one that already holds methods stays with the
        // class unchanged.
        if (list->count == 0) {
            ZiMemory_Free(list);
            objectClass->explicitMethods = NULL;
        }
        return kVgFailure;
    }
    list->pairs = (TVgMethodPair *)grown;
    list->pairs[list->count].methodType = methodType;
    list->pairs[list->count].method = method;
    list->count++;
    return kVgSuccess;
}

// Answers the slice that levelClass owns inside objectClass's record. The offset comes from the
// level and counts in bytes from the start of the record, so the same level has its slice at the
// same place in every class below it.
void *ZiObjectClass_GetClassPrivate(TVgXObjectClass levelClass, TVgXObjectClass objectClass) {
    if (!ZmAssert(levelClass != NULL) || !ZmAssert(objectClass != NULL)) return NULL;
    // The level must lie on the class's path: a level of two types is compared at types[1] of both
    // records.
    ZmAssert(objectClass->nTypes >= levelClass->nTypes &&
             objectClass->types[levelClass->nTypes - 1] == levelClass->types[levelClass->nTypes - 1]);
    // A level without private data has no slice, and its offset must not be taken for one.
    if (levelClass->classDataSize == 0) return NULL;
    return (char *)objectClass + levelClass->classOffset;
}

/* Class-data records --------------------------------------------------------- */

TVgObjectClassData *ZiObjectClassData_InitFull(TVgObjectClassData *data, TVgObjectType type, const char *name,
                                               TVgXMetaHandler metaHandler, TVgXMetaHandler virtualMetaHandler,
                                               TVgXMetaHandler overrideMetaHandler, uint32_t size) {
    data->type = type;
    // The name is kept as a pointer, not copied, so the string must outlive the record.
    data->name = name;
    data->metaHandler = metaHandler;
    data->virtualMetaHandler = virtualMetaHandler;
    data->overrideMetaHandler = overrideMetaHandler;
    data->size = size;
    // Initialising unlinks the record, so ZiObjectClassData_SetNext has to come afterwards.
    data->next = NULL;
    return data;
}

TVgObjectClassData *ZiObjectClassData_Init(TVgObjectClassData *data, TVgObjectType type, const char *name,
                                           TVgXMetaHandler metaHandler, TVgXMetaHandler virtualMetaHandler,
                                           uint32_t size) {
    return ZiObjectClassData_InitFull(data, type, name, metaHandler, virtualMetaHandler, NULL, size);
}

TVgObjectClassData *ZiObjectClassData_InitSimple(TVgObjectClassData *data, TVgObjectType type, const char *name,
                                                 TVgXMetaHandler metaHandler) {
    return ZiObjectClassData_InitFull(data, type, name, metaHandler, NULL, NULL, 0);
}

// Answers the record given, not the next one, so calls can nest: setting b's next to c, then a's
// next to that result, builds the chain a, b, c.
TVgObjectClassData *ZiObjectClassData_SetNext(TVgObjectClassData *data, TVgObjectClassData *next) {
    data->next = next;
    return data;
}

/* The last record plays the leaf: its own metahandler beats every virtual
 * one, and among the virtual ones the later record wins. */
TVgXFunctionPointer ZiObjectClassData_GetMethod(const TVgObjectClassData *first, TVgXMethodType methodType) {
    TVgXFunctionPointer found = NULL;
    const TVgObjectClassData *last = NULL;
    for (const TVgObjectClassData *d = first; d; d = d->next) {
        // An override that answers ends the search at once, ahead of virtual answers found earlier
        // and of all later records; with two overrides answering, the earlier one wins.
        if (d->overrideMetaHandler)
            if (TVgXFunctionPointer m = d->overrideMetaHandler(methodType)) return m;
        if (d->virtualMetaHandler)
            if (TVgXFunctionPointer m = d->virtualMetaHandler(methodType)) found = m;
        last = d;
    }
    // Asked after the loop so that it replaces the virtual answer; the plain metahandlers of
    // earlier records play no part.
    if (last && last->metaHandler)
        if (TVgXFunctionPointer m = last->metaHandler(methodType)) found = m;
    return found;
}

// Each output may be NULL. The types array needs one entry per record, so a first call with types
// NULL can fetch the count. An empty chain gives zero sizes and counts and a NULL name.
void ZiObjectClassData_Describe(const TVgObjectClassData *first, uint32_t *totalSize, uint32_t *numClasses,
                                TVgObjectType *types, const char **name) {
    uint32_t size = 0, n = 0;
    const TVgObjectClassData *last = NULL;
    for (const TVgObjectClassData *d = first; d; d = d->next) {
        size += d->size;
        if (types) types[n] = d->type;
        ++n;
        last = d;
    }
    if (totalSize) *totalSize = size;
    if (numClasses) *numClasses = n;
    if (name) {
        *name = NULL;
        // A last record without a name is asked for one through its override metahandler.
        if (last && last->name)
            *name = last->name;
        else if (last && last->overrideMetaHandler)
            *name = (const char *)VgXMethod_ToValue(last->overrideMetaHandler(kVgXMethodTypeObjectClassName));
    }
}

/* The answers are handed out last collected first, ended by NULL; the array
 * grows as far as the chain needs. */
static TVgStatus iClassData_Collect(const TVgObjectClassData *first, TVgXMethodType methodType, bool butLast,
                                    TVgXFunctionPointer **methods) {
    *methods = NULL;
    uint32_t capacity = 10, count = 0;
    TVgXFunctionPointer *found = (TVgXFunctionPointer *)ZiMemory_Allocate(capacity * sizeof(TVgXFunctionPointer));
    if (found == NULL) return kVgFailure;
    for (const TVgObjectClassData *d = first; d; d = d->next) {
        // Leaves before the last record's handlers are asked, so a chain of one record collects
        // nothing.
        if (butLast && d->next == NULL) break;
        TVgXFunctionPointer m = NULL;
        bool stop = false;
        // An override's answer takes the place of the record's metahandler and is the last one
        // collected; an override that answers NULL lets the metahandler be asked.
        if (d->overrideMetaHandler && (m = d->overrideMetaHandler(methodType)) != NULL)
            stop = true;
        else if (d->metaHandler)
            m = d->metaHandler(methodType);
        if (m) {
            // The eleventh answer finds the array full and grows it from 10 to 20.
            if (count == capacity) {
                capacity += 10;
                void *grown = ZiMemory_Reallocate(found, capacity * (uint32_t)sizeof(TVgXFunctionPointer));
                if (grown == NULL) {
                    ZiMemory_Free(found);
                    return kVgFailure;
                }
                found = (TVgXFunctionPointer *)grown;
            }
            found[count++] = m;
        }
        if (stop) break;
    }
    // No answers is still success, with *methods left NULL, so callers must check the array as
    // well as the status.
    if (count == 0) {
        ZiMemory_Free(found);
        return kVgSuccess;
    }
    TVgXFunctionPointer *answer = (TVgXFunctionPointer *)ZiMemory_Allocate((count + 1) * sizeof(TVgXFunctionPointer));
    if (answer == NULL) {
        ZiMemory_Free(found);
        return kVgFailure;
    }
    // Turns the order round: answers collected as a, b, c are handed out as c, b, a, and then the
    // closing NULL.
    for (uint32_t i = 0; i < count; ++i) answer[i] = found[count - 1 - i];
    answer[count] = NULL;
    ZiMemory_Free(found);
    *methods = answer;
    return kVgSuccess;
}

TVgStatus ZiObjectClassData_CollectMethods(const TVgObjectClassData *first, TVgXMethodType methodType,
                                           TVgXFunctionPointer **methods) {
    return iClassData_Collect(first, methodType, false, methods);
}

TVgStatus ZiObjectClassData_CollectMethodsButLast(const TVgObjectClassData *first, TVgXMethodType methodType,
                                                  TVgXFunctionPointer **methods) {
    return iClassData_Collect(first, methodType, true, methods);
}

// Runs the last record's metahandler only for what the call itself does: its answer is dropped and
// NULL comes back in every case.
TVgXFunctionPointer ZiObjectClassData_CallLastMetaHandler(const TVgObjectClassData *first, TVgXMethodType methodType) {
    const TVgObjectClassData *last = first;
    while (last && last->next) last = last->next;
    if (last && last->metaHandler) (void)last->metaHandler(methodType);
    return NULL;
}

}  // extern "C"
