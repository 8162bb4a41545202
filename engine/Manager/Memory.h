/*
 * The engine layer's heap: every block the manager and the software engine
 * allocate comes from here, so that a test can make the Nth allocation fail
 * and see that nothing is left behind.
 */
#ifndef KY_MANAGER_MEMORY_H
#define KY_MANAGER_MEMORY_H

#include <stddef.h>
#include <stdint.h>

/* A block of `size` bytes, all zero, or NULL when memory runs out (or an
 * injected failure says so). A size of 0 gets a block of its own. */
void *KyMgrAllocate(size_t size);
void KyMgrFree(void *block);

/* Test hooks: the Nth allocation from now fails (1 = the next one; 0 turns
 * failures off), and the number of blocks allocated and not yet freed. */
void KyMgrFailAllocationAfter(uint32_t n);
size_t KyMgrLiveAllocations(void);

#endif
