/*
 * The registry of live objects: one bit for each 8-byte granule of the
 * address space that holds objects, in a bitmap for each MiB of it, the
 * bitmaps sorted by address. A check costs a look at the last bitmap used (or
 * a binary search over a few hundred) and one bit, however many objects
 * live, and never reads the object. Beside it, a ring of the most recent
 * frees, so a second disposal is told apart from a foreign pointer.
 */
#include "Object/ObjectRegistry.h"

#include "System/Memory.h"

#include <string.h>

namespace {

constexpr unsigned kChunkShift = 20;
constexpr unsigned kGranuleShift = 3;
constexpr uintptr_t kGranuleMask = (uintptr_t(1) << kGranuleShift) - 1;
constexpr uint32_t kWordsPerChunk = (1u << (kChunkShift - kGranuleShift)) / 64;

struct TLiveChunk {
    uintptr_t key; /* address >> kChunkShift */
    uint32_t count;
    uint64_t bits[kWordsPerChunk];
};

struct TRegistry {
    uintptr_t *keys; /* sorted, apart from the chunks so a search reads one array */
    TLiveChunk **chunks; /* in the order of their keys */
    uint32_t nChunks;
    uint32_t capacity;
    TLiveChunk *last;
    uint32_t nLive;
    const void *recent[ZcObjectQuarantineSize];
    uint32_t nextRecent;
};

TRegistry gRegistry;

/* The index of the first chunk whose key is not below the given one. */
uint32_t iChunk_LowerBound(uintptr_t key) {
    uint32_t low = 0, high = gRegistry.nChunks;
    while (low < high) {
        uint32_t mid = low + (high - low) / 2;
        if (gRegistry.keys[mid] < key)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

TLiveChunk *iChunk_Find(uintptr_t key) {
    TRegistry &r = gRegistry;
    if (r.last && r.last->key == key) return r.last;
    uint32_t i = iChunk_LowerBound(key);
    if (i == r.nChunks || r.keys[i] != key) return NULL;
    r.last = r.chunks[i];
    return r.last;
}

TLiveChunk *iChunk_Make(uintptr_t key) {
    TRegistry &r = gRegistry;
    if (r.nChunks == r.capacity) {
        uint32_t capacity = r.capacity ? r.capacity * 2 : 16;
        void *keys = ZiMemory_Reallocate(r.keys, capacity * (uint32_t)sizeof(uintptr_t));
        if (keys == NULL) return NULL;
        r.keys = (uintptr_t *)keys;
        void *chunks = ZiMemory_Reallocate(r.chunks, capacity * (uint32_t)sizeof(TLiveChunk *));
        if (chunks == NULL) return NULL;
        r.chunks = (TLiveChunk **)chunks;
        r.capacity = capacity;
    }
    TLiveChunk *chunk = (TLiveChunk *)ZiMemory_Allocate(sizeof(TLiveChunk));
    if (chunk == NULL) return NULL;
    memset(chunk, 0, sizeof *chunk);
    chunk->key = key;
    uint32_t i = iChunk_LowerBound(key);
    memmove(r.keys + i + 1, r.keys + i, (r.nChunks - i) * sizeof(uintptr_t));
    memmove(r.chunks + i + 1, r.chunks + i, (r.nChunks - i) * sizeof(TLiveChunk *));
    r.keys[i] = key;
    r.chunks[i] = chunk;
    r.nChunks++;
    return chunk;
}

void iChunk_Drop(TLiveChunk *chunk) {
    TRegistry &r = gRegistry;
    uint32_t i = iChunk_LowerBound(chunk->key);
    memmove(r.keys + i, r.keys + i + 1, (r.nChunks - i - 1) * sizeof(uintptr_t));
    memmove(r.chunks + i, r.chunks + i + 1, (r.nChunks - i - 1) * sizeof(TLiveChunk *));
    r.nChunks--;
    if (r.last == chunk) r.last = NULL;
    ZiMemory_Free(chunk);
}

struct TBit {
    uint32_t word;
    uint64_t mask;
};

TBit iBit(uintptr_t address) {
    uintptr_t granule = (address & ((uintptr_t(1) << kChunkShift) - 1)) >> kGranuleShift;
    return TBit{(uint32_t)(granule / 64), uint64_t(1) << (granule % 64)};
}

}  // namespace

extern "C" {

TVgStatus ZiObjectRegistry_Add(const void *object) {
    uintptr_t a = (uintptr_t)object;
    if (object == NULL || (a & kGranuleMask) != 0) return kVgFailure;
    TLiveChunk *chunk = iChunk_Find(a >> kChunkShift);
    if (chunk == NULL && (chunk = iChunk_Make(a >> kChunkShift)) == NULL) return kVgFailure;
    TBit bit = iBit(a);
    if ((chunk->bits[bit.word] & bit.mask) == 0) {
        chunk->bits[bit.word] |= bit.mask;
        chunk->count++;
        gRegistry.nLive++;
    }
    return kVgSuccess;
}

void ZiObjectRegistry_Remove(const void *object) {
    uintptr_t a = (uintptr_t)object;
    if (object == NULL || (a & kGranuleMask) != 0) return;
    TRegistry &r = gRegistry;
    r.recent[r.nextRecent] = object;
    r.nextRecent = (r.nextRecent + 1) % ZcObjectQuarantineSize;
    TLiveChunk *chunk = iChunk_Find(a >> kChunkShift);
    if (chunk == NULL) return;
    TBit bit = iBit(a);
    if ((chunk->bits[bit.word] & bit.mask) == 0) return;
    chunk->bits[bit.word] &= ~bit.mask;
    r.nLive--;
    if (--chunk->count == 0) iChunk_Drop(chunk);
}

TVgBoolean ZiObjectRegistry_IsLive(const void *object) {
    uintptr_t a = (uintptr_t)object;
    if (object == NULL || (a & kGranuleMask) != 0) return kVgFalse;
    TLiveChunk *chunk = iChunk_Find(a >> kChunkShift);
    if (chunk == NULL) return kVgFalse;
    TBit bit = iBit(a);
    return (chunk->bits[bit.word] & bit.mask) ? kVgTrue : kVgFalse;
}

TVgBoolean ZiObjectRegistry_WasFreed(const void *object) {
    if (object == NULL) return kVgFalse;
    for (const void *freed : gRegistry.recent)
        if (freed == object) return kVgTrue;
    return kVgFalse;
}

void ZiObjectRegistry_Clear(void) {
    TRegistry &r = gRegistry;
    for (uint32_t i = 0; i < r.nChunks; ++i) ZiMemory_Free(r.chunks[i]);
    ZiMemory_Free(r.chunks);
    ZiMemory_Free(r.keys);
    memset(&r, 0, sizeof r);
}

uint32_t ZiObjectRegistry_CountLive(void) { return gRegistry.nLive; }

}  // extern "C"
