/*
 * The memory manager over the C heap (out of memory posts -28482), the
 * overlap-safe block copy, and the allocation-failure counter tests use.
 */
#ifndef ZI_MEMORY_H
#define ZI_MEMORY_H

#include "VgTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

TVgStatus ZiMemory_Init(void);
TVgStatus ZiMemory_Exit(void);
void ZiMemory_InitHook(void);
void ZiMemory_ExitHook(void);
void *ZiMemory_Allocate(uint32_t size);
void *ZiMemory_Reallocate(void *block, uint32_t newSize);
void *ZiMemory_AllocateUnused(uint32_t size);
void *ZiMemory_ReallocateUnused(void *block, uint32_t newSize);
void ZiMemory_Free(void *block);
void ZiMemory_Clear(void *block, uint32_t size);
void ZiMemory_Copy(const void *source, void *destination, uint32_t count);

/* Test hook: the Nth allocation or growing reallocation from now fails
 * (1 = the next one); 0 turns failures off. Answers how many allocations
 * have been made since the counter was last set. */
void ZiMemory_FailAllocationAfter(uint32_t n);
uint32_t ZiMemory_GetAllocationCount(void);

#ifdef __cplusplus
}
#endif

#endif
