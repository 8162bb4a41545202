/*
 * The memory manager: blocks of the C heap, -28482 posted when one cannot be
 * had, and the overlap-safe block copy every container uses. A counter lets
 * tests make the Nth allocation from now fail.
 */
#include "System/Memory.h"

#include "System/Assertion.h"
#include "System/ErrorManager.h"

#include <stdlib.h>
#include <string.h>

static uint32_t ZgMemoryFailCountdown; /* 0: no failure planned */
static uint32_t ZgMemoryAllocationCount;

/* Counts an allocation; answers true when this one is to fail. */
static bool iMemory_PlannedFailure(void) {
    ++ZgMemoryAllocationCount;
    if (ZgMemoryFailCountdown == 0) return false;
    return --ZgMemoryFailCountdown == 0;
}

extern "C" {

void ZiMemory_InitHook(void) {}
void ZiMemory_ExitHook(void) {}

TVgStatus ZiMemory_Init(void) {
    ZiMemory_InitHook();
    return kVgSuccess;
}

TVgStatus ZiMemory_Exit(void) {
    ZiMemory_ExitHook();
    return kVgSuccess;
}

void ZiMemory_FailAllocationAfter(uint32_t n) {
    ZgMemoryFailCountdown = n;
    ZgMemoryAllocationCount = 0;
}

uint32_t ZiMemory_GetAllocationCount(void) { return ZgMemoryAllocationCount; }

void *ZiMemory_Allocate(uint32_t size) {
    void *block = iMemory_PlannedFailure() ? NULL : malloc(size ? size : 1);
    if (block == NULL) ZmError_Post(kVgErrorOutOfMemory, NULL);
    return block;
}

/* A size of 0 frees the block and answers null, posted as a shortage like
 * every null answer; callers that shrink to nothing free the block
 * themselves instead, so that "empty" is not taken for a failure. */
void *ZiMemory_Reallocate(void *block, uint32_t newSize) {
    if (newSize == 0) {
        free(block);
        ZmError_Post(kVgErrorOutOfMemory, NULL);
        return NULL;
    }
    void *grown = iMemory_PlannedFailure() ? NULL : realloc(block, newSize);
    if (grown == NULL) ZmError_Post(kVgErrorOutOfMemory, NULL);
    return grown;
}

void *ZiMemory_AllocateUnused(uint32_t size) { return ZiMemory_Allocate(size); }
void *ZiMemory_ReallocateUnused(void *block, uint32_t newSize) { return ZiMemory_Reallocate(block, newSize); }

void ZiMemory_Free(void *block) { free(block); }

void ZiMemory_Clear(void *block, uint32_t size) {
    if (!ZmAssert(block != NULL)) return;
    memset(block, 0, size);
}

/* Overlap-safe, on memmove; a count that is negative as a signed value
 * would run over gigabytes of memory: it is reported and nothing is
 * copied. */
void ZiMemory_Copy(const void *source, void *destination, uint32_t count) {
    ZmAssert(source != NULL);
    ZmAssert(destination != NULL);
    ZmAssert(source != destination);
    if (!ZmAssert((int32_t)count >= 0)) return;
    if (source == NULL || destination == NULL || source == destination || count == 0) return;
    memmove(destination, source, count);
}

}  // extern "C"
