/*
 * Helpers that keep a plain array of fixed-size elements sorted: binary and
 * linear search, resizing, and opening or closing a place. The owner keeps
 * the array and its count; the trie's lookup nodes, label tables, ordered
 * display groups and sets are built on them.
 */
#ifndef ZI_SORTED_ARRAY_H
#define ZI_SORTED_ARRAY_H

#include "VgTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Negative when the key sorts before the element, 0 when equal, positive after. */
typedef int32_t (*TVgSortedArrayCompare)(const void *key, const void *element);

TVgBoolean ZiSortedArray_Search(const void *key, const void *array, uint32_t count, uint32_t size,
                                TVgSortedArrayCompare compare, uint32_t *position);
TVgStatus ZiSortedArray_Resize(void **array, uint32_t count, uint32_t size);
void ZiSortedArray_Insert(void *array, uint32_t count, uint32_t size, const void *element, uint32_t position);
void ZiSortedArray_Remove(void *array, uint32_t count, uint32_t size, void *element, uint32_t position);
TVgBoolean ZiSortedArray_LinearSearch(const void *key, const void *array, uint32_t count, uint32_t size,
                                      TVgSortedArrayCompare compare, uint32_t *position);

#ifdef __cplusplus
}
#endif

#endif
