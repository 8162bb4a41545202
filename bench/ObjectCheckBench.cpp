/*
 * The object check every exported call makes: one call on each of N live
 * objects in turn, with 16 of them and with a million, which should cost
 * about the same.
 */
#include "Object/Object.h"
#include "System/System.h"
#include "VgObject.h"

#include <benchmark/benchmark.h>

#include <vector>

static void ExportedCall(benchmark::State &state) {
    const size_t n = (size_t)state.range(0);
    ZiSystem_Initialize();
    TVgXObjectClass c = ZiObjectHierarchy_RegisterClassByType('shrd', 'bnch', "Bench", NULL, NULL, 0, 0);
    std::vector<TVgObject> objects(n);
    for (TVgObject &o : objects) o = ZmObject_New(c, NULL);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(VgObject_IsType(objects[i], kVgObjectTypeShared));
        if (++i == n) i = 0;
    }
    for (TVgObject o : objects) ZiObject_Dispose(o);
    ZiSystem_Exit();
}
BENCHMARK(ExportedCall)->Arg(16)->Arg(1000000);
