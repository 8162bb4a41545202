/*
 * The object check every exported call makes: one call on each of N live
 * objects in turn, with 16 of them and with a million, which should cost
 * about the same. The objects are visited in the order they were made, or
 * shuffled (where reading a million objects' headers from memory costs
 * whatever the check does).
 */
#include "Object/Object.h"
#include "System/System.h"
#include "VgObject.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

static void ExportedCall(benchmark::State &state) {
    const size_t n = (size_t)state.range(0);
    ZiSystem_Initialize();
    TVgXObjectClass c = ZiObjectHierarchy_RegisterClassByType('shrd', 'bnch', "Bench", NULL, NULL, 0, 0);
    std::vector<TVgObject> objects(n);
    for (TVgObject &o : objects) o = ZmObject_New(c, NULL);
    std::vector<TVgObject> order = objects;
    if (state.range(1)) std::shuffle(order.begin(), order.end(), std::mt19937(1));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(VgObject_IsType(order[i], kVgObjectTypeShared));
        if (++i == n) i = 0;
    }
    for (TVgObject o : objects) ZiObject_Dispose(o);
    ZiSystem_Exit();
}
/* The floor under it: reading each object's header and class, in the same
 * order, each read waiting for the one before as the calls do. */
static void ReadHeader(benchmark::State &state) {
    const size_t n = (size_t)state.range(0);
    ZiSystem_Initialize();
    TVgXObjectClass c = ZiObjectHierarchy_RegisterClassByType('shrd', 'bnch', "Bench", NULL, NULL, 0, 0);
    std::vector<TVgObject> objects(n);
    for (TVgObject &o : objects) o = ZmObject_New(c, NULL);
    std::vector<TVgObject> order = objects;
    if (state.range(1)) std::shuffle(order.begin(), order.end(), std::mt19937(1));
    size_t i = 0;
    for (auto _ : state) {
        TVgObjectType type = order[i]->header.objectClass->types[0];
        benchmark::DoNotOptimize(type);
        i += 1 + (type == 0);
        if (i >= n) i = 0;
    }
    for (TVgObject o : objects) ZiObject_Dispose(o);
    ZiSystem_Exit();
}

BENCHMARK(ExportedCall)->ArgNames({"objects", "shuffled"})->ArgsProduct({{16, 1000000}, {0, 1}});
BENCHMARK(ReadHeader)->ArgNames({"objects", "shuffled"})->ArgsProduct({{16, 1000000}, {0, 1}});
