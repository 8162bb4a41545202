/*
 * One New and one Dispose of an object of each of six classes at different
 * depths of the class tree (a box, a point, a translate, a Lambert
 * illumination, a view-angle camera, an attribute set), through the
 * exported interface only. The time is per pair; the instructions per pair
 * come from callgrind, each pair being one call of its own function:
 *
 *   NewDisposeBench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
 *   NewDisposeBench --count=10000        (runs each pair 10,000 times, no timing)
 *   valgrind --tool=callgrind --callgrind-out-file=nd.out NewDisposeBench --count=10000
 *   callgrind_annotate --inclusive=yes nd.out | grep NewDispose_
 *
 * The inclusive count of each NewDispose_ function divided by the count is
 * the instructions of one New and one Dispose.
 */
#include "VG3D.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <string.h>

namespace {

#define VG_NOINLINE __attribute__((noinline))

extern "C" VG_NOINLINE void NewDispose_Box() {
    const TVgBoxData data = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, nullptr, nullptr};
    VgObject_Dispose(VgBox_New(&data));
}

extern "C" VG_NOINLINE void NewDispose_Point() {
    const TVgPointData data = {{1, 2, 3}, nullptr};
    VgObject_Dispose(VgPoint_New(&data));
}

extern "C" VG_NOINLINE void NewDispose_Translate() {
    const TVgVector3D by = {1, 2, 3};
    VgObject_Dispose(VgTranslateTransform_New(&by));
}

extern "C" VG_NOINLINE void NewDispose_LambertIllumination() { VgObject_Dispose(VgLambertIllumination_New()); }

extern "C" VG_NOINLINE void NewDispose_ViewAngleCamera() {
    const TVgViewAngleAspectCameraData data = {
        {{{0, 0, 5}, {0, 0, 0}, {0, 1, 0}}, {0.1f, 100.0f}, {{-1, 1}, 2, 2}}, 1.0f, 1.0f};
    VgObject_Dispose(VgViewAngleAspectCamera_New(&data));
}

extern "C" VG_NOINLINE void NewDispose_AttributeSet() { VgObject_Dispose(VgAttributeSet_New()); }

using Pair = void (*)();

template <Pair pair>
void NewDispose(benchmark::State &state) {
    for (auto _ : state) pair();
}

}  // namespace

BENCHMARK(NewDispose<NewDispose_Box>)->Name("NewDispose/box");
BENCHMARK(NewDispose<NewDispose_Point>)->Name("NewDispose/point");
BENCHMARK(NewDispose<NewDispose_Translate>)->Name("NewDispose/translate");
BENCHMARK(NewDispose<NewDispose_LambertIllumination>)->Name("NewDispose/lambert");
BENCHMARK(NewDispose<NewDispose_ViewAngleCamera>)->Name("NewDispose/viewAngleCamera");
BENCHMARK(NewDispose<NewDispose_AttributeSet>)->Name("NewDispose/attributeSet");

int main(int argc, char **argv) {
    if (VgInitialize() != kVgSuccess) return 1;
    int status = 0;
    if (argc == 2 && strncmp(argv[1], "--count=", 8) == 0) {
        const long count = strtol(argv[1] + 8, nullptr, 10);
        for (Pair pair : {NewDispose_Box, NewDispose_Point, NewDispose_Translate, NewDispose_LambertIllumination,
                          NewDispose_ViewAngleCamera, NewDispose_AttributeSet})
            for (long i = 0; i < count; ++i) pair();
    } else {
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
            status = 1;
        } else {
            benchmark::RunSpecifiedBenchmarks();
            benchmark::Shutdown();
        }
    }
    VgExit();
    return status;
}
