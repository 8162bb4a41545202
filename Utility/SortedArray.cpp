/*
 * The sorted-array helpers: a binary search that answers the insertion place
 * when nothing is equal, and the moves that open or close a place, done with
 * the overlap-safe block copy.
 */
#include "Utility/SortedArray.h"

#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

// Finds, opens and closes places in an array whose storage and count belong to the caller. To add
// an element, the caller searches for its place, resizes the block for one more, inserts at that
// place and raises its own count. To take one out, it removes first and shrinks afterwards.
// Elements are handled as raw bytes of a given size, and only the caller's compare method knows
// their order.
static inline const unsigned char *iSortedArray_At(const void *array, uint32_t index, uint32_t size) {
    return (const unsigned char *)array + (size_t)index * size;
}

extern "C" {

// The array must already be sorted by this same compare method. Among equal elements, whichever
// the halving meets first is answered, not necessarily the leftmost.
TVgBoolean ZiSortedArray_Search(const void *key, const void *array, uint32_t count, uint32_t size,
                                TVgSortedArrayCompare compare, uint32_t *position) {
    if (!ZmAssert(position != NULL) || !ZmAssert(compare != NULL)) return kVgFalse;
    *position = 0;
    if (count == 0) return kVgFalse;
    if (!ZmAssert(array != NULL)) return kVgFalse;
    // Signed and wider than the count, because high falls to -1 when the key sorts before element
    // 0.
    int64_t low = 0, high = (int64_t)count - 1;
    // Everything before low sorts before the key and everything after high sorts after it, so on a
    // miss low is the insertion place. For 25 in {10, 20, 30}: 20 moves low to 2, 30 moves high to
    // 1, and the answer is 2.
    while (low <= high) {
        int64_t middle = (low + high) / 2;
        int32_t order = compare(key, iSortedArray_At(array, (uint32_t)middle, size));
        if (order == 0) {
            *position = (uint32_t)middle;
            return kVgTrue;
        }
        if (order < 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    *position = (uint32_t)low;
    return kVgFalse;
}

/* A count of 0 frees the block itself, so that "empty" is not taken for a
 * failed reallocation. */
TVgStatus ZiSortedArray_Resize(void **array, uint32_t count, uint32_t size) {
    if (!ZmAssert(array != NULL)) return kVgFailure;
    if (count == 0) {
        ZiMemory_Free(*array);
        *array = NULL;
        return kVgSuccess;
    }
    uint64_t bytes = (uint64_t)count * size;
    if (bytes > UINT32_MAX) {
        ZmError_Post(kVgErrorOutOfMemory, NULL);
        return kVgFailure;
    }
    void *block = ZiMemory_Reallocate(*array, (uint32_t)bytes);
    // The caller's pointer is replaced only on success.
    if (block == NULL) return kVgFailure;
    *array = block;
    return kVgSuccess;
}

// The count is the one before insertion, and the block must already have room for one element
// more. The element must not lie in the part being moved, as it is read after the move.
void ZiSortedArray_Insert(void *array, uint32_t count, uint32_t size, const void *element, uint32_t position) {
    if (!ZmAssert(array != NULL) || !ZmAssert(element != NULL) || !ZmAssert(position <= count)) return;
    unsigned char *place = (unsigned char *)array + (size_t)position * size;
    uint32_t later = (count - position) * size;
    // With 5 elements of 4 bytes and position 2, 12 bytes move from offset 8 to offset 12; at
    // position == count nothing moves.
    if (later > 0) ZiMemory_Copy(place, place + size, later);
    ZiMemory_Copy(element, place, size);
}

void ZiSortedArray_Remove(void *array, uint32_t count, uint32_t size, void *element, uint32_t position) {
    if (!ZmAssert(array != NULL) || !ZmAssert(position < count)) return;
    unsigned char *place = (unsigned char *)array + (size_t)position * size;
    // The element is handed out before the move below overwrites it; a null element discards it.
    if (element != NULL) ZiMemory_Copy(place, element, size);
    uint32_t later = (count - position - 1) * size;
    if (later > 0) ZiMemory_Copy(place + size, place, later);
}

// Needs no sorted order and answers the first match. On a miss the position is the count, the
// place for appending.
TVgBoolean ZiSortedArray_LinearSearch(const void *key, const void *array, uint32_t count, uint32_t size,
                                      TVgSortedArrayCompare compare, uint32_t *position) {
    if (!ZmAssert(position != NULL) || !ZmAssert(compare != NULL)) return kVgFalse;
    for (uint32_t i = 0; i < count; ++i) {
        if (compare(key, iSortedArray_At(array, i, size)) == 0) {
            *position = i;
            return kVgTrue;
        }
    }
    *position = count;
    return kVgFalse;
}

}  // extern "C"
