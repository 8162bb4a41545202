/*
 * Memory arrays, the renderer's only growable container: a block of the
 * debug allocator holding elements of one size, grown on request and never
 * shrunk; the count in use belongs to the array's owner.
 */
#include "LY_Memory.h"

namespace {

/* count x elemSize, or 0 when that does not fit in 32 bits. */
uint32_t iBytes(const TLYMemoryArray *array, uint32_t count) {
    const uint64_t bytes = (uint64_t)array->elemSize * count;
    return bytes > 0xFFFFFFF0ull ? 0u : (uint32_t)bytes;
}

}  // namespace

int LYiMemoryArray_Init(const char *file, int32_t line, TLYRendererPrivate *lyrelData, TLYMemoryArray *array,
                        uint32_t elemSize, uint32_t count) {
    LYmAssertText(array != NULL, "pMemoryArray");
    if (array == NULL) return 0;
    array->elemSize = elemSize;
    array->numElemsUsed = 0;
    array->numElemsAlloced = 0;
    array->data = NULL;
    if (count > 0) {
        const uint32_t bytes = iBytes(array, count);
        array->data = bytes ? LYiMemory_Alloc(file, line, lyrelData, bytes) : NULL;
        if (array->data == NULL) return 0;
        array->numElemsAlloced = count;
    }
    return 1;
}

int LYiMemoryArray_Grow(const char *file, int32_t line, TLYRendererPrivate *lyrelData, TLYMemoryArray *array,
                        uint32_t count) {
    LYmAssertText(array != NULL, "pMemoryArray");
    if (array == NULL) return 0;
    if (array->data == NULL) {
        if (count == 0) return 1;
        const uint32_t bytes = iBytes(array, count);
        array->data = bytes ? LYiMemory_Alloc(file, line, lyrelData, bytes) : NULL;
        if (array->data == NULL) {
            array->numElemsAlloced = 0;
            return 0;
        }
        array->numElemsAlloced = count;
        return 1;
    }
    if (array->numElemsAlloced >= count) return 1;
    const uint32_t bytes = iBytes(array, count);
    void *grown = bytes ? LYiMemory_Realloc(file, line, lyrelData, array->data, bytes) : NULL;
    if (grown == NULL) return 0;
    array->data = grown;
    array->numElemsAlloced = count;
    return 1;
}

void LYiMemoryArray_Free(const char *file, int32_t line, TLYRendererPrivate *lyrelData, TLYMemoryArray *array) {
    LYmAssertText(array != NULL, "pMemoryArray");
    if (array == NULL) return;
    if (array->data) LYiMemory_Free(file, line, lyrelData, array->data);
    array->data = NULL;
    array->numElemsAlloced = 0;
    array->numElemsUsed = 0;
}
