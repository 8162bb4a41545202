/*
 * The containers on the paths every frame takes: class lookup by type in the
 * hash table, method-table dispatch, and the block copy.
 */
#include "System/Memory.h"
#include "Utility/HashTable.h"
#include "Utility/MethodTable.h"

#include <benchmark/benchmark.h>

#include <string.h>

#include <vector>

// Each benchmark does its setup outside the timed loop and uses DoNotOptimize or ClobberMemory so
// that the compiler cannot drop the measured work. The lookups cycle through keys inserted
// beforehand, so they measure hits, not misses. The two copy benchmarks share buffer layout and
// arguments, which makes their byte rates comparable.
static void HashTableFind(benchmark::State &state) {
    const uint32_t n = (uint32_t)state.range(0);
    TVgHashTable *table = ZiHashTable_New(n, 0, NULL, NULL);
    std::vector<int> data(n);
    TVgBoolean exists = kVgFalse;
    // Keys lie 7 apart and so are distinct; with n = 250 the last is 'a000' + 1743.
    for (uint32_t i = 0; i < n; ++i) ZiHashTable_Insert(table, 'a000' + i * 7, &data[i], &exists);
    uint32_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ZiHashTable_Find(table, 'a000' + (i % n) * 7));
        ++i;
    }
    ZiHashTable_Delete(table);
}
BENCHMARK(HashTableFind)->Arg(250)->Arg(4000);

static void Dummy(void) {}

static void MethodTableGet(benchmark::State &state) {
    TVgMethodTable *table = ZiMethodTable_New();
    for (int32_t i = 0; i < 64; ++i) ZiMethodTable_Add(table, i, Dummy);
    int32_t i = 0;
    for (auto _ : state) {
        // 64 is a power of two, so the mask cycles through exactly the ids 0 to 63 added above.
        benchmark::DoNotOptimize(ZiMethodTable_Get(table, i & 63));
        ++i;
    }
    ZiMethodTable_Delete(table);
}
BENCHMARK(MethodTableGet);

static void MemoryCopy(benchmark::State &state) {
    const uint32_t n = (uint32_t)state.range(0);
    // The 8 spare bytes leave room for the source offset in range(1): at offset 2, a 4096-byte
    // copy reads up to index 4097.
    std::vector<unsigned char> from(n + 8), to(n + 8);
    for (auto _ : state) {
        ZiMemory_Copy(from.data() + (uint32_t)state.range(1), to.data(), n);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * n);
}
BENCHMARK(MemoryCopy)->Args({4096, 0})->Args({4096, 1})->Args({4096, 2});

/* The C library's overlap-safe copy, for comparison with ZiMemory_Copy. */
static void MemMove(benchmark::State &state) {
    const uint32_t n = (uint32_t)state.range(0);
    std::vector<unsigned char> from(n + 8), to(n + 8);
    for (auto _ : state) {
        // memmove takes the destination first, ZiMemory_Copy the source.
        memmove(to.data(), from.data() + (uint32_t)state.range(1), n);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * n);
}
BENCHMARK(MemMove)->Args({4096, 0})->Args({4096, 1})->Args({4096, 2});
