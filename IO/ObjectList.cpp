/*
 * Object lists: the packing labels, choosing the packing (the filled
 * slots listed when they are at most half, else the empty ones), writing
 * the header and indices, and reading a list back into an array of slots.
 * A list read from a file must be one this writer could have written: its
 * indices ascend below the slot count and fit in the record.
 */
#include "IO/ObjectList.h"

#include "IO/Label.h"
#include "IO/ObjectIO.h"
#include "IO/Primitives.h"
#include "IO/ReadState.h"
#include "Object/View/ViewWriteFile.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <string.h>

namespace {

// Casts away const so that readers can store through the same helper writers use for looking. The
// index is widened to size_t before multiplying, so a large array does not wrap at 32 bits, and
// stepSize counts bytes, so the pointers may sit inside larger structures.
TVgObject *iSlot(const void *objects, uint32_t stepSize, uint32_t i) {
    return (TVgObject *)((const char *)objects + (size_t)i * stepSize);
}

// Returns kVgFailure itself so that a check can post, free the indices and leave in one statement.
// It relies on indices being NULL or owned by the list, which the memset in ZiObjectList_Read sets
// up.
TVgStatus iDamaged(TVgObjectList *list) {
    ZmError_Post(kVgErrorInconsistentFileData, "Damaged object list");
    ZiObjectList_Empty(list);
    return kVgFailure;
}

// Settles who owns the record: once accepted it is the view's, with ZiMemory_Free as its disposer,
// and when refused it is freed here. Callers must not touch the record afterwards in either case.
TVgStatus iSubmit(TVgObjectListWriteData *record, uint32_t size, TVgObject view) {
    if (ZiView_SubmitWriteData(view, size, record, ZiMemory_Free) == kVgSuccess) return kVgSuccess;
    ZiMemory_Free(record);
    return kVgFailure;
}

TVgObjectListWriteData *iRecord_New(void) {
    TVgObjectListWriteData *record = (TVgObjectListWriteData *)ZiMemory_Allocate(sizeof(TVgObjectListWriteData));
    if (record) memset(record, 0, sizeof *record);
    return record;
}

}  // namespace

extern "C" {

TVgStatus ZiObjectList_RegisterLabels(void) {
    static const TVgLabelEntry packing[] = {{"Include", 0}, {"Exclude", 1}};
    return ZmLabel_RegisterList(ZcObjectListLabelType, packing);
}

// Picks the packing that needs fewer indices; filled must not exceed nObjects or the subtraction
// wraps. With 10 slots and 3 filled, 5 >= 3 gives Include with 3 indices and 24 bytes; with 8
// filled it is Exclude with 2 indices and 20 bytes.
uint32_t ZiObjectList_SetCounts(TVgObjectList *list, uint32_t nObjects, uint32_t filled) {
    list->nObjects = nObjects;
    if ((nObjects >> 1) >= filled) {
        list->packing = ZcObjectListPacking_Include;
        list->nIndices = filled;
    } else {
        list->packing = ZcObjectListPacking_Exclude;
        list->nIndices = nObjects - filled;
    }
    // 12 covers the three fields of ZiObjectList_WriteHeader, then 4 for each index. The objects
    // themselves are not counted, as they follow as sub-objects.
    return 12 + 4 * list->nIndices;
}

// When no slot is filled the list is left unset, so callers must test for 0 before they use it.
uint32_t ZiObjectList_Prepare(TVgObjectList *list, uint32_t nObjects, const void *objects, uint32_t stepSize) {
    uint32_t filled = 0;
    for (uint32_t i = 0; i < nObjects; ++i)
        if (*iSlot(objects, stepSize, i)) ++filled;
    if (filled == 0) return 0;
    list->indices = NULL;
    return ZiObjectList_SetCounts(list, nObjects, filled);
}

// Submits in slot order, because ZiObjectList_ReadObjects assigns slots by counting the objects as
// they arrive. Needs nObjects already set.
TVgStatus ZiObjectList_SubmitObjects(const TVgObjectList *list, const void *objects, uint32_t stepSize,
                                     TVgObject view) {
    for (uint32_t i = 0; i < list->nObjects; ++i)
        if (TVgObject object = *iSlot(objects, stepSize, i))
            if (ZiView_SubmitWriteObject(view, object) != kVgSuccess) return kVgFailure;
    return kVgSuccess;
}

TVgStatus ZiObjectList_WriteHeader(TVgObjectList *list, TVgObject file) {
    list->indices = NULL;
    if (ZiUns32_Write(list->nObjects, file) != kVgSuccess ||
        ZiEnum_Write(ZcObjectListLabelType, list->packing, file) != kVgSuccess)
        return kVgFailure;
    return ZiUns32_Write(list->nIndices, file);
}

// Must see the same array that was counted, or the number of indices written would differ from the
// nIndices in the header. For the slots A, empty, B, C the packing is Exclude and the single index
// written is 1.
TVgStatus ZiObjectList_WriteIndices(const TVgObjectList *list, const void *objects, uint32_t stepSize, TVgObject file) {
    bool include = list->packing == ZcObjectListPacking_Include;
    for (uint32_t i = 0; i < list->nObjects; ++i)
        if ((*iSlot(objects, stepSize, i) != NULL) == include && ZiUns32_Write(i, file) != kVgSuccess)
            return kVgFailure;
    return kVgSuccess;
}

TVgStatus ZiObjectList_Read(TVgObjectList *list, TVgObject file) {
    // Cleared first so that ZiObjectList_Empty can be called whichever read fails.
    memset(list, 0, sizeof *list);
    if (ZiUns32_Read(&list->nObjects, file) != kVgSuccess ||
        ZiEnum_Read(ZcObjectListLabelType, &list->packing, file) != kVgSuccess ||
        ZiUns32_Read(&list->nIndices, file) != kVgSuccess)
        return kVgFailure;
    // More indices than slots would make the subtraction in ZiObjectList_GetNumPresent wrap.
    if (list->packing > ZcObjectListPacking_Exclude || list->nIndices > list->nObjects) return iDamaged(list);
    // No indices is valid under both packings: no slot filled for Include, every slot filled for
    // Exclude.
    if (list->nIndices == 0) return kVgSuccess;
    // Tested before allocating, so a damaged count cannot ask for memory the record could not
    // fill. The product is taken in 64 bits because a 32-bit one could wrap and pass.
    if ((uint64_t)list->nIndices * 4 > ZiFilePrimitives_ReadableBytes(ZiFile_GetPrivate(file))) {
        ZmError_Post(kVgErrorReadFailed, NULL);
        return kVgFailure;
    }
    list->indices = (uint32_t *)ZiMemory_Allocate(list->nIndices * 4);
    if (list->indices == NULL) return kVgFailure;
    for (uint32_t i = 0; i < list->nIndices; ++i) {
        if (ZiUns32_Read(&list->indices[i], file) != kVgSuccess) {
            ZiObjectList_Empty(list);
            return kVgFailure;
        }
        // Strictly ascending, so duplicates fail too: 2, 5, 5 is refused at the third index. The
        // single forward cursor in ZiObjectList_ReadObjects depends on this order.
        if (list->indices[i] >= list->nObjects || (i > 0 && list->indices[i] <= list->indices[i - 1]))
            return iDamaged(list);
    }
    return kVgSuccess;
}

// Keeps the counts and drops just the indices; the NULL prevents a second call from freeing them
// again.
void ZiObjectList_Empty(TVgObjectList *list) {
    ZiMemory_Free(list->indices);
    list->indices = NULL;
}

uint32_t ZiObjectList_GetNumPresent(const TVgObjectList *list) {
    return list->packing == ZcObjectListPacking_Include ? list->nIndices : list->nObjects - list->nIndices;
}

TVgStatus ZiObjectList_ReadObjects(const TVgObjectList *list, TVgObjectType objectType, uint32_t nSlots, void *array,
                                   uint32_t stepSize, TVgObject file) {
    // slot is the next array entry to fill and cursor the next index to use; both just move
    // forward. Include indices 1 and 4 with 6 slots store NULL in 0, an object in 1, NULL in 2 and
    // 3, an object in 4, and the closing loop clears 5.
    uint32_t remaining = ZiObjectList_GetNumPresent(list), slot = 0, cursor = 0;
    bool include = list->packing == ZcObjectListPacking_Include, full = false;
    auto setNull = [&]() {
        if (slot >= nSlots) {
            full = true;
            return;
        }
        *iSlot(array, stepSize, slot++) = NULL;
    };
    while (!ZiFile_IsEndOfContainer(file, NULL)) {
        if (include) {
            while (!full && cursor < list->nIndices && list->indices[cursor] > slot) setNull();
            if (cursor < list->nIndices) ++cursor;
        } else {
            // Here the indices name the empty slots, so a run of them is stepped over before an
            // object is placed. With indices 1 and 2 the first object goes to slot 0 and the
            // second to slot 3.
            while (!full && cursor < list->nIndices && list->indices[cursor] <= slot) {
                setNull();
                ++cursor;
            }
        }
        if (full || slot >= nSlots) {
            ZmWarning_Post(kVgWarningTooManyObjects, "Too many objects in AttributeSetList");
            break;
        }
        // The list has its full number, so further sub-objects of the container stay unread for
        // the caller.
        if (remaining == 0) break;
        TVgObject object = NULL;
        if (ZiFile_ReadRoot(file, ZcReadRoot_SkipTOC, &object) != kVgSuccess) {
            /* a failed list keeps none of the objects it had read */
            for (uint32_t i = 0; i < slot; ++i) {
                TVgObject *read = iSlot(array, stepSize, i);
                if (*read) ZiObject_Dispose(*read);
                *read = NULL;
            }
            return kVgFailure;
        }
        // Counted before the type check: an object of the wrong type still uses up its slot, which
        // becomes NULL, so the objects after it keep their places.
        --remaining;
        if (object && !ZiObject_IsType(object, objectType)) {
            ZmWarning_Post(kVgWarningReadFailed, "Reading object list");
            ZiObject_Dispose(object);
            object = NULL;
        }
        *iSlot(array, stepSize, slot++) = object;
    }
    // Too few objects is a warning and not a failure; the entries left over become NULL, so on
    // success each of the nSlots entries has been set.
    if (remaining > 0) ZmWarning_Post(kVgWarningReadFailed, "Expected more objects in list");
    for (; slot < nSlots; ++slot) *iSlot(array, stepSize, slot) = NULL;
    return kVgSuccess;
}

void ZiObjectList_Init(TVgObjectListWriteData *writeData, TVgObjectListWriteMethod writeMethod,
                       const void *methodData) {
    memset(writeData, 0, sizeof *writeData);
    writeData->writeMethod = writeMethod;
    writeData->writeData = methodData;
}

// Stores the array's address without copying the slots, so the array must outlive the record's
// use.
void ZiObjectList_InitFromArray(TVgObjectListWriteData *writeData, uint32_t count, const void *objects,
                                uint32_t stepSize) {
    memset(writeData, 0, sizeof *writeData);
    writeData->count = count;
    writeData->objects = objects;
    writeData->stepSize = stepSize;
}

// size is the data size announced to the view, which must match what writeMethod writes.
TVgStatus ZiObjectList_SubmitWriteData(uint32_t size, TVgObjectListWriteMethod writeMethod, const void *methodData,
                                       TVgObject view) {
    TVgObjectListWriteData *record = iRecord_New();
    if (record == NULL) return kVgFailure;
    ZiObjectList_Init(record, writeMethod, methodData);
    return iSubmit(record, size, view);
}

TVgStatus ZiObjectList_SubmitArrayWriteData(uint32_t size, uint32_t count, const void *objects, uint32_t stepSize,
                                            TVgObject view) {
    TVgObjectListWriteData *record = iRecord_New();
    if (record == NULL) return kVgFailure;
    ZiObjectList_InitFromArray(record, count, objects, stepSize);
    return iSubmit(record, size, view);
}

}  // extern "C"
