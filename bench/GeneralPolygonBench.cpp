/*
 * The general polygon triangulator's throughput: triangulations per second
 * of a concave 1,000-vertex outline holding ten 20-vertex holes, the buffers
 * kept from call to call as the mesh's face cache and the general polygon's
 * decomposition use them.
 */
#include "Object/Shape/Geometry/Linear/GeneralPolygonTriangulator.h"
#include "System/System.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

struct Library {
    Library() { ZiSystem_Initialize(); }
    ~Library() {
        ZiGeneralPolygon_FreeTriangulationBuffers();
        ZiSystem_Exit();
    }
};

/* A wavy ring of n vertices about (cx, cy), radii between r and 1.2 r. */
std::vector<TVgVertex3D> Ring(int n, float cx, float cy, float r, bool clockwise) {
    std::vector<TVgVertex3D> ring;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * (clockwise ? n - i : i) / n, radius = r * (1.1 + 0.1 * std::sin(37.0 * a));
        ring.push_back({{(float)(cx + radius * std::cos(a)), (float)(cy + radius * std::sin(a)), 0}, nullptr});
    }
    return ring;
}

void GeneralPolygonTriangulate(benchmark::State &state) {
    Library library;
    std::vector<std::vector<TVgVertex3D>> rings = {Ring(1000, 0, 0, 10, false)};
    for (int h = 0; h < 10; ++h) {
        const double a = 2 * M_PI * h / 10;
        rings.push_back(Ring(20, (float)(5.5 * std::cos(a)), (float)(5.5 * std::sin(a)), 1.2f, true));
    }
    std::vector<TVgGeneralPolygonContourData> contours;
    for (std::vector<TVgVertex3D> &r : rings) contours.push_back({(uint32_t)r.size(), r.data()});
    const TVgGeneralPolygonData data = {(uint32_t)contours.size(), contours.data(), kVgGeneralPolygonShapeHintComplex,
                                        nullptr};
    uint32_t triangles = 0;
    for (auto _ : state) {
        const TVgTriangleList *list = ZiGeneralPolygon_ComputeTriangles(&data, kVgFalse);
        triangles = list->numTriangles;
        benchmark::DoNotOptimize(list->vertices);
    }
    state.counters["triangles"] = triangles;
    state.counters["triangulations/s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(GeneralPolygonTriangulate)->Unit(benchmark::kMillisecond);
