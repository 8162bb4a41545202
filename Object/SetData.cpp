/*
 * The element list of sets and shapes: one block of element objects kept in
 * ascending signed element type, found by binary search, grown and shrunk by
 * one element at a time and freed with its last element.
 */
#include "Object/Set.h"

#include "VgErrors.h"

#include "Object/ObjectKind.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <stddef.h>
#include <string.h>

namespace {

uint32_t iSetData_Size(uint32_t nElements) {
    return (uint32_t)(offsetof(TVgSetData, elements) + (size_t)nElements * sizeof(TVgObject));
}

uint32_t iSetData_Count(const TVgSetPrivate *p) { return p->setData ? p->setData->nElements : 0; }

TVgSetPrivate *iSetData_Private(TVgObject set) {
    TVgSetPrivate *p = ZiSet_GetPrivate(set);
    ZmAssert(p != NULL);
    return p;
}

/* Takes the element at the position out of the list and hands it back; the
 * caller releases it once the list is consistent again. */
TVgObject iSetData_RemoveAt(TVgSetPrivate *p, uint32_t position) {
    TVgSetData *block = p->setData;
    TVgObject element = block->elements[position];
    uint32_t n = block->nElements;
    if (n == 1) {
        ZiMemory_Free(block);
        p->setData = NULL;
        return element;
    }
    memmove(&block->elements[position], &block->elements[position + 1], (size_t)(n - 1 - position) * sizeof(TVgObject));
    block->nElements = n - 1;
    /* A block that cannot shrink stays in use at its larger size. */
    TVgSetData *smaller = (TVgSetData *)ZiMemory_Reallocate(block, iSetData_Size(n - 1));
    if (smaller) p->setData = smaller;
    return element;
}

}  // namespace

extern "C" {

TVgBoolean ZiSetData_Find(const TVgSetPrivate *p, TVgElementType type, uint32_t *position) {
    uint32_t n = iSetData_Count(p);
    *position = 0;
    if (n == 0) return kVgFalse;
    int64_t low = 0, high = (int64_t)n - 1;
    while (low <= high) {
        int64_t probe = (low + high) / 2;
        int order = ZiElementType_Compare(type, ZiElement_GetType(p->setData->elements[probe]));
        if (order == 0) {
            *position = (uint32_t)probe;
            return kVgTrue;
        }
        if (order < 0)
            high = probe - 1;
        else
            low = probe + 1;
    }
    *position = (uint32_t)low;
    return kVgFalse;
}

uint32_t ZiSetData_GetCount(TVgObject set) {
    TVgSetPrivate *p = iSetData_Private(set);
    return p ? iSetData_Count(p) : 0;
}

TVgStatus ZiSetData_AddByClass(TVgObject set, TVgXObjectClass elementClass, const void *data) {
    TVgSetPrivate *p = iSetData_Private(set);
    if (p == NULL) return kVgFailure;
    /* The element base and the attribute base hold no data of their own:
     * their types name no element a set could keep, or duplicate. */
    if (ZiObjectClass_GetKind(elementClass) == NULL) {
        ZmError_Post(kVgErrorUnknownElementType, "Unknown element type");
        return kVgFailure;
    }
    uint32_t position = 0;
    if (ZiSetData_Find(p, ZiElementClass_GetType(elementClass), &position)) {
        TVgObject held = p->setData->elements[position];
        TVgBoolean released = kVgFalse;
        TVgStatus status = ZiElement_CopyReplace(elementClass, data, held, &released);
        /* An element whose data is gone leaves the set, so that nothing
         * releases that data again. */
        if (status != kVgSuccess && released) ZiElement_Discard(iSetData_RemoveAt(p, position));
        return status;
    }
    TVgObject element = ZiObjectHierarchy_NewObject(elementClass, data, __FILE__, __LINE__);
    if (element == NULL) return kVgFailure;
    uint32_t n = iSetData_Count(p);
    TVgSetData *block = (TVgSetData *)ZiMemory_Reallocate(p->setData, iSetData_Size(n + 1));
    if (block == NULL) {
        ZiObject_Dispose(element);
        return kVgFailure;
    }
    memmove(&block->elements[position + 1], &block->elements[position], (size_t)(n - position) * sizeof(TVgObject));
    block->elements[position] = element;
    block->nElements = n + 1;
    p->setData = block;
    return kVgSuccess;
}

TVgStatus ZiSetData_Add(TVgObject set, TVgElementType type, const void *data) {
    TVgXObjectClass c = ZiElementType_GetClass(type);
    if (c == NULL) return kVgFailure;
    return ZiSetData_AddByClass(set, c, data);
}

TVgStatus ZiSetData_Get(TVgObject set, TVgElementType type, void *data) {
    TVgSetPrivate *p = iSetData_Private(set);
    TVgXObjectClass c = ZiElementType_GetClass(type);
    if (p == NULL || c == NULL) return kVgFailure;
    uint32_t position = 0;
    if (!ZiSetData_Find(p, type, &position)) return kVgFailure;
    if (data == NULL) return kVgSuccess;
    return ZiElement_CopyGet(c, p->setData->elements[position], data);
}

TVgBoolean ZiSetData_Contains(TVgObject set, TVgElementType type) {
    TVgSetPrivate *p = iSetData_Private(set);
    if (p == NULL || ZiElementType_GetClass(type) == NULL) return kVgFalse;
    uint32_t position = 0;
    return ZiSetData_Find(p, type, &position);
}

TVgStatus ZiSetData_Clear(TVgObject set, TVgElementType type) {
    TVgSetPrivate *p = iSetData_Private(set);
    if (p == NULL) return kVgFailure;
    if (ZiElementType_GetClass(type) == NULL) return kVgSuccess;
    uint32_t position = 0;
    if (!ZiSetData_Find(p, type, &position)) return kVgSuccess;
    ZiObject_Dispose(iSetData_RemoveAt(p, position));
    return kVgSuccess;
}

TVgStatus ZiSetData_Empty(TVgObject set) {
    TVgSetPrivate *p = iSetData_Private(set);
    if (p == NULL) return kVgFailure;
    TVgSetData *block = p->setData;
    p->setData = NULL;
    if (block == NULL) return kVgSuccess;
    for (uint32_t i = block->nElements; i-- > 0;) ZiObject_Dispose(block->elements[i]);
    ZiMemory_Free(block);
    return kVgSuccess;
}

void *ZiSetData_GetPointer(TVgObject set, TVgElementType type) {
    TVgSetPrivate *p = iSetData_Private(set);
    if (p == NULL || ZiElementType_GetClass(type) == NULL) return NULL;
    uint32_t position = 0;
    if (!ZiSetData_Find(p, type, &position)) return NULL;
    return ZiElement_GetPrivate(p->setData->elements[position]);
}

TVgStatus ZiSetData_GetNextType(TVgObject set, TVgElementType *type) {
    TVgSetPrivate *p = iSetData_Private(set);
    if (p == NULL || !ZmAssert(type != NULL)) return kVgFailure;
    uint32_t n = iSetData_Count(p);
    if (n == 0) {
        *type = kVgElementTypeNone;
        return kVgSuccess;
    }
    if (*type == kVgElementTypeNone) {
        *type = ZiElement_GetType(p->setData->elements[0]);
        return kVgSuccess;
    }
    if (ZiElementType_GetClass(*type) == NULL) return kVgFailure;
    uint32_t position = 0;
    /* A type the set does not hold continues with the first held type
     * after it, so an iteration always ends. */
    if (ZiSetData_Find(p, *type, &position)) ++position;
    *type = position < n ? ZiElement_GetType(p->setData->elements[position]) : kVgElementTypeNone;
    return kVgSuccess;
}

}  // extern "C"
