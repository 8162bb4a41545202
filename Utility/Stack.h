/*
 * The block stack: a stack of fixed-size entries that grows by caches of
 * entries, the first of which lies in the header's own allocation. The view's
 * state stacks, group iteration and the scene file reader keep state in it.
 */
#ifndef ZI_STACK_H
#define ZI_STACK_H

#include "VgTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

#define ZcStackMagic 0xFEF1F0F0u

/* A cache: the link to the cache below, then nBlocksPerCache entries (the
 * link is padded so that the entries start at the heap's alignment). */
typedef struct TVgStackCache {
    union {
        struct TVgStackCache *below;
        max_align_t alignment;
    };
} TVgStackCache;

typedef struct TVgStack {
    uint32_t magic;
    uint32_t nBytesPerBlock;
    int16_t nBlocksPerCache;
    int16_t nRemain;
    void *topBlock;
    void *nextBlock;
    TVgStackCache *cacheList;
    TVgStackCache firstCache; /* its entries follow, in the same allocation */
} TVgStack;

/* Called on an entry. */
typedef void (*TVgStackAction)(void *entry);

TVgStack *ZiStack_New(uint32_t entrySize);
TVgStack *ZiStack_NewWithGrowth(uint32_t entriesPerCache, uint32_t entrySize);
void *ZiStack_PushEmpty(TVgStack *stack);
TVgStatus ZiStack_Push(TVgStack *stack, const void *entry);
void *ZiStack_Top(TVgStack *stack);
void ZiStack_Pop(TVgStack *stack);
void ZiStack_PopWithAction(TVgStack *stack, TVgStackAction action);
void ZiStack_PopCopy(TVgStack *stack, void *destination);
void ZiStack_Empty(TVgStack *stack, TVgStackAction dispose);
void ZiStack_Delete(TVgStack *stack, TVgStackAction dispose);

/* Entries per cache for an entry size: 64 >> floor(log2 size), at least 1. */
uint32_t ZiStack_EntriesPerCache(uint32_t entrySize);

#ifdef __cplusplus
}
#endif

#endif
