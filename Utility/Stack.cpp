/*
 * The block stack: entries are reserved from the current cache; a new cache
 * is allocated only when the current one is full, and the first cache lives
 * in the header's allocation, so a stack that stays within one cache never
 * allocates after creation. A cache emptied by a pop is freed at once.
 */
#include "Utility/Stack.h"

#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <stddef.h>

// Used as a condition, so a failed check makes the caller return early. Its argument is evaluated
// several times and must have no side effects.
#define ZmStack_IsValid(s) \
    ZmAssert((s != NULL) && ((s)->magic == ZcStackMagic) && ((s)->nBytesPerBlock > 0) && ((s)->nBlocksPerCache > 0))

// Works for the embedded first cache too: firstCache is the last member of the header, and its
// entries follow it in the same block.
static unsigned char *iStack_FirstEntry(TVgStackCache *cache) { return (unsigned char *)(cache + 1); }

// The index must lie between 0 and nBlocksPerCache - 1; nothing here checks it.
static unsigned char *iStack_Entry(const TVgStack *stack, TVgStackCache *cache, int32_t index) {
    return iStack_FirstEntry(cache) + (size_t)index * stack->nBytesPerBlock;
}

/* Bytes of a cache with its link; 0 when that does not fit 32 bits. */
static uint32_t iStack_CacheSize(uint32_t entriesPerCache, uint32_t entrySize) {
    // The product is taken in 64 bits so that it cannot wrap: 32767 entries of 200000 bytes need
    // about 6.5 billion bytes, which gives 0 here instead of a small wrong size.
    uint64_t bytes = sizeof(TVgStackCache) + (uint64_t)entriesPerCache * entrySize;
    return bytes > UINT32_MAX ? 0 : (uint32_t)bytes;
}

extern "C" {

// Halving the size until it reaches 1 counts floor(log2). For 24 bytes that is 4, so a cache gets
// 64 >> 4 = 4 entries, or 96 bytes; from 64 bytes up each cache holds a single entry.
uint32_t ZiStack_EntriesPerCache(uint32_t entrySize) {
    if (!ZmAssert(entrySize > 0)) return 1;
    uint32_t log2 = 0;
    for (uint32_t size = entrySize; size > 1; size >>= 1) ++log2;
    uint32_t entries = log2 < 7 ? 64u >> log2 : 0;
    return entries > 0 ? entries : 1;
}

TVgStack *ZiStack_New(uint32_t entrySize) {
    return ZiStack_NewWithGrowth(ZiStack_EntriesPerCache(entrySize), entrySize);
}

TVgStack *ZiStack_NewWithGrowth(uint32_t entriesPerCache, uint32_t entrySize) {
    // The upper limit comes from nBlocksPerCache and nRemain, which are 16-bit signed fields.
    if (!ZmAssert(entrySize > 0) || !ZmAssert(entriesPerCache > 0 && entriesPerCache <= INT16_MAX)) return NULL;
    // Counting from the offset of firstCache, not from the size of the header, keeps the cache
    // link from being counted twice.
    uint64_t bytes = offsetof(TVgStack, firstCache) + (uint64_t)iStack_CacheSize(entriesPerCache, entrySize);
    if (iStack_CacheSize(entriesPerCache, entrySize) == 0 || bytes > UINT32_MAX) {
        ZmError_Post(kVgErrorOutOfMemory, NULL);
        return NULL;
    }
    TVgStack *stack = (TVgStack *)ZiMemory_Allocate((uint32_t)bytes);
    if (stack == NULL) return NULL;
    stack->magic = ZcStackMagic;
    stack->nBytesPerBlock = entrySize;
    stack->nBlocksPerCache = (int16_t)entriesPerCache;
    // No room and no cache is the empty state: the first push then takes the embedded cache into
    // use.
    stack->nRemain = 0;
    stack->topBlock = NULL;
    stack->nextBlock = NULL;
    stack->cacheList = NULL;
    stack->firstCache.below = NULL;
    return stack;
}

// Reserves the next entry and returns its address without writing to it. Caches never move, so the
// address holds until the entry is popped or the stack is emptied.
void *ZiStack_PushEmpty(TVgStack *stack) {
    if (!ZmStack_IsValid(stack)) return NULL;
    if (stack->nRemain == 0) {
        TVgStackCache *cache = &stack->firstCache;
        // An empty list means that the embedded cache is free; otherwise it is already in use at
        // the bottom and a new one is needed.
        if (stack->cacheList != NULL) {
            cache = (TVgStackCache *)ZiMemory_Allocate(
                iStack_CacheSize((uint32_t)stack->nBlocksPerCache, stack->nBytesPerBlock));
            // Nothing has been changed yet, so a failed allocation leaves the stack as it was.
            if (cache == NULL) return NULL;
        }
        cache->below = stack->cacheList;
        stack->cacheList = cache;
        stack->nRemain = stack->nBlocksPerCache;
        stack->nextBlock = iStack_FirstEntry(cache);
    }
    --stack->nRemain;
    stack->topBlock = stack->nextBlock;
    // A full cache has no next entry, and the null pointer goes with nRemain being 0.
    stack->nextBlock = stack->nRemain > 0 ? (unsigned char *)stack->nextBlock + stack->nBytesPerBlock : NULL;
    return stack->topBlock;
}

TVgStatus ZiStack_Push(TVgStack *stack, const void *entry) {
    // Checked before the reservation, so that a null entry does not leave an unwritten one on top.
    if (!ZmAssert(entry != NULL)) return kVgFailure;
    void *top = ZiStack_PushEmpty(stack);
    if (top == NULL) return kVgFailure;
    ZiMemory_Copy(entry, top, stack->nBytesPerBlock);
    return kVgSuccess;
}

void *ZiStack_Top(TVgStack *stack) {
    if (!ZmStack_IsValid(stack)) return NULL;
    return stack->topBlock;
}

void ZiStack_Pop(TVgStack *stack) {
    if (!ZmStack_IsValid(stack) || !ZmAssert(stack->topBlock != NULL)) return;
    ++stack->nRemain;
    // Some entry of this cache is still in use, so the top just steps back. With 4 per cache and
    // one used, nRemain goes from 3 to 4 and the cache is given up below instead.
    if (stack->nRemain < stack->nBlocksPerCache) {
        stack->nextBlock = stack->topBlock;
        stack->topBlock = (unsigned char *)stack->topBlock - stack->nBytesPerBlock;
        return;
    }
    TVgStackCache *emptied = stack->cacheList;
    stack->cacheList = emptied->below;
    if (stack->cacheList != NULL) {
        // A cache is only put on top of a full one, so the new top is the last entry of the cache
        // below.
        stack->topBlock = iStack_Entry(stack, stack->cacheList, stack->nBlocksPerCache - 1);
        ZmAssert(emptied != &stack->firstCache);
        ZiMemory_Free(emptied);
    } else {
        ZmAssert(emptied == &stack->firstCache);
        stack->topBlock = NULL;
    }
    stack->nextBlock = NULL;
    stack->nRemain = 0;
}

void ZiStack_PopWithAction(TVgStack *stack, TVgStackAction action) {
    if (!ZmStack_IsValid(stack) || !ZmAssert(stack->topBlock != NULL)) return;
    // The action runs while the entry still exists, since the pop may free its cache. It must
    // leave the depth of the stack unchanged, because the pop takes whatever is then on top.
    if (ZmAssert(action != NULL)) action(stack->topBlock);
    ZiStack_Pop(stack);
}

void ZiStack_PopCopy(TVgStack *stack, void *destination) {
    if (!ZmStack_IsValid(stack) || !ZmAssert(stack->topBlock != NULL)) return;
    // With a null destination the copy is skipped but the entry is still popped.
    if (ZmAssert(destination != NULL)) ZiMemory_Copy(stack->topBlock, destination, stack->nBytesPerBlock);
    ZiStack_Pop(stack);
}

/* The dispose function sees every entry, cache by cache from the current one
 * down, each cache from its first entry. */
void ZiStack_Empty(TVgStack *stack, TVgStackAction dispose) {
    if (!ZmStack_IsValid(stack)) return;
    if (stack->cacheList == NULL) {
        ZmAssert(stack->topBlock == NULL && stack->nextBlock == NULL && stack->nRemain == 0);
        stack->topBlock = NULL;
        stack->nextBlock = NULL;
        stack->nRemain = 0;
        return;
    }
    TVgStackCache *cache = stack->cacheList;
    // Only the current cache can be partly filled. With 4 per cache and 6 entries, 2 are visited
    // here and then 4 in the cache below.
    int32_t used = stack->nBlocksPerCache - stack->nRemain;
    while (cache != NULL) {
        if (dispose)
            for (int32_t i = 0; i < used; ++i) dispose(iStack_Entry(stack, cache, i));
        // The link lies in the block about to be freed, so it is read first.
        TVgStackCache *below = cache->below;
        if (cache != &stack->firstCache) ZiMemory_Free(cache);
        cache = below;
        used = stack->nBlocksPerCache;
    }
    stack->firstCache.below = NULL;
    stack->nRemain = 0;
    stack->topBlock = NULL;
    stack->nextBlock = NULL;
    stack->cacheList = NULL;
}

/* The entry size becomes invalid before the block goes, so that a later use
 * through a stale pointer is caught. */
void ZiStack_Delete(TVgStack *stack, TVgStackAction dispose) {
    if (!ZmStack_IsValid(stack)) return;
    // This must come before the fields are spoiled, as ZiStack_Empty makes the same validity
    // check.
    ZiStack_Empty(stack, dispose);
    stack->nBytesPerBlock = (uint32_t)-1;
    stack->nBlocksPerCache = 1;
    stack->magic = 0;
    ZiMemory_Free(stack);
}

}  // extern "C"
