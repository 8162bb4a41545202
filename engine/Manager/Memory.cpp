/*
 * The engine layer's heap over the C heap, with the allocation-failure
 * counter and the count of live blocks that tests read.
 */
#include "engine/Manager/Memory.h"

#include <stdlib.h>

namespace {

uint32_t gFailAfter; /* 0: no failure planned */
size_t gLive;

}  // namespace

void *KyMgrAllocate(size_t size) {
    if (gFailAfter && --gFailAfter == 0) return nullptr;
    void *block = calloc(1, size ? size : 1);
    if (block) ++gLive;
    return block;
}

void KyMgrFree(void *block) {
    if (!block) return;
    --gLive;
    free(block);
}

void KyMgrFailAllocationAfter(uint32_t n) { gFailAfter = n; }

size_t KyMgrLiveAllocations(void) { return gLive; }
