/*
 * Method tables: they grow to the highest index stored and never shrink; an
 * occupied slot refuses a second method.
 */
#include "Utility/MethodTable.h"

#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

/* The signature, a negative index and a null method are reported only; the
 * operation then does nothing. */
static bool iMethodTable_IsValid(const TVgMethodTable *table) {
    // The last check ties the two fields together: a count without an array, or an array without a
    // count, is refused before any slot is touched.
    return ZmAssert(table != NULL) && ZmAssert(table->magic == ZcMethodTableMagic) &&
           ZmAssert((table->count == 0) == (table->methods == NULL));
}

extern "C" {

TVgMethodTable *ZiMethodTable_New(void) {
    TVgMethodTable *table = (TVgMethodTable *)ZiMemory_Allocate(sizeof(TVgMethodTable));
    if (table == NULL) return NULL;
    table->magic = ZcMethodTableMagic;
    table->count = 0;
    table->methods = NULL;
    return table;
}

void ZiMethodTable_Delete(TVgMethodTable *table) {
    if (!iMethodTable_IsValid(table)) return;
    if (table->count > 0) ZiMemory_Free(table->methods);
    table->magic = 0;
    ZiMemory_Free(table);
}

uint32_t ZiMethodTable_GetCount(const TVgMethodTable *table) {
    if (!iMethodTable_IsValid(table)) return 0;
    return table->count;
}

// Succeeds only for an empty slot; even storing the same method twice fails, so a caller replacing
// a method must call ZiMethodTable_Remove first.
TVgStatus ZiMethodTable_Add(TVgMethodTable *table, int32_t index, TVgXFunctionPointer method) {
    if (!iMethodTable_IsValid(table) || !ZmAssert(index >= 0) || !ZmAssert(method != NULL)) return kVgFailure;
    uint32_t slot = (uint32_t)index;
    if (slot < table->count) {
        if (table->methods[slot] != NULL) return kVgFailure;
        table->methods[slot] = method;
        return kVgSuccess;
    }
    // Computed in 64 bits so that neither the + 1 nor the product wraps. With 8-byte pointers,
    // index 536870911 needs 4294967296 bytes, one more than the 32-bit size can hold, and is
    // refused.
    uint64_t bytes = ((uint64_t)slot + 1) * sizeof(TVgXFunctionPointer);
    if (bytes > UINT32_MAX) {
        ZmError_Post(kVgErrorOutOfMemory, NULL);
        return kVgFailure;
    }
    // The result is held apart until it is known to be good, so a failure leaves the table's
    // fields unchanged. The first method stored starts from a null array.
    TVgXFunctionPointer *methods = (TVgXFunctionPointer *)ZiMemory_Reallocate(table->methods, (uint32_t)bytes);
    if (methods == NULL) return kVgFailure;
    // The skipped slots must read as empty. With a count of 2 and index 5, slots 2 to 4 are set to
    // null, slot 5 gets the method and the count becomes 6.
    for (uint32_t i = table->count; i < slot; ++i) methods[i] = NULL;
    methods[slot] = method;
    table->methods = methods;
    table->count = slot + 1;
    return kVgSuccess;
}

void ZiMethodTable_Remove(TVgMethodTable *table, int32_t index) {
    if (!iMethodTable_IsValid(table) || !ZmAssert(index >= 0)) return;
    // The count stays as it is, even when the last slot is emptied, so the slot can be filled
    // again without reallocating.
    if ((uint32_t)index < table->count && table->methods[index] != NULL) table->methods[index] = NULL;
}

TVgXFunctionPointer ZiMethodTable_Get(const TVgMethodTable *table, int32_t index) {
    if (!iMethodTable_IsValid(table) || !ZmAssert(index >= 0)) return NULL;
    // An index beyond the count gives the same null as an empty slot, so callers need not check
    // the range first.
    return (uint32_t)index < table->count ? table->methods[index] : NULL;
}

}  // extern "C"
