/*
 * The per-vertex steps of the vertex pipelines: the homogeneous divide with
 * its 1/64 snapping, the clip codes, and the clipper over a closed outline
 * that crosses the view volume. Figures are per vertex (items per second).
 */
#include "Object/Renderer/Homogeneous.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

const float kBounds[ZcClipBoundCount] = {-1, 1, -1, 1, 0, 1};

/* Points with w in [0.5, 2], about a third of them outside the volume. */
std::vector<TVgRationalPoint4D> Points(size_t n) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-1.3f, 1.3f), w(0.5f, 2.0f), z(-0.1f, 1.1f);
    std::vector<TVgRationalPoint4D> points(n);
    for (TVgRationalPoint4D &p : points) {
        const float scale = w(random);
        p = TVgRationalPoint4D{coordinate(random) * scale, coordinate(random) * scale, z(random) * scale, scale};
    }
    return points;
}

void Divide(benchmark::State &state) {
    const std::vector<TVgRationalPoint4D> source = Points((size_t)state.range(0));
    std::vector<TVgRationalPoint4D> points = source;
    /* The divide works in place: each pass starts from a fresh copy, whose
     * cost (a 16 KiB copy) is part of the figure. */
    for (auto _ : state) {
        points = source;
        ZiPipeline_DivideByW(points.data(), (int32_t)points.size(), sizeof points[0]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed((int64_t)state.iterations() * state.range(0));
}

void ClipCodes(benchmark::State &state) {
    const std::vector<TVgRationalPoint4D> points = Points((size_t)state.range(0));
    std::vector<uint32_t> codes(points.size());
    uint32_t any = 0, all = 0;
    for (auto _ : state) {
        ZiPipeline_ComputeClipCodes(points.data(), codes.data(), (int32_t)points.size(), kBounds, &any, &all,
                                    sizeof points[0]);
        benchmark::DoNotOptimize(any);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed((int64_t)state.iterations() * state.range(0));
}

/* A closed outline: each segment can add a point, so the output has room
 * for twice the input. */
void Clip(benchmark::State &state) {
    const std::vector<TVgRationalPoint4D> points = Points((size_t)state.range(0));
    std::vector<uint32_t> codes(points.size()), flags(points.size() * 2 + 2);
    std::vector<TVgRationalPoint4D> out(points.size() * 2 + 2);
    uint32_t any = 0, all = 0, count = 0;
    ZiPipeline_ComputeClipCodes(points.data(), codes.data(), (int32_t)points.size(), kBounds, &any, &all,
                                sizeof points[0]);
    for (auto _ : state) {
        ZiPipeline_ClipVertices(points.data(), sizeof points[0], out.data(), sizeof out[0], nullptr, nullptr, 0,
                                nullptr, nullptr, 0, codes.data(), flags.data(), (int32_t)points.size(), &count,
                                kBounds, kVgTrue);
        benchmark::DoNotOptimize(count);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed((int64_t)state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(Divide)->Arg(1024);
BENCHMARK(ClipCodes)->Arg(1024);
BENCHMARK(Clip)->Arg(1024);
