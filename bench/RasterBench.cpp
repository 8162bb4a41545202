/*
 * The software engine's Gouraud triangles through KYVEX's exports, one
 * thread, into a 640 x 480 memory context of 32-bit pixels with a 32-bit z
 * buffer: frames of 20,000 random z-buffered triangles of 50 pixels, and of
 * 200 of 5,000 (render start with clear, the triangles, render end), with
 * the span width the engine chose for the processor and with each width
 * the processor has (four lanes, eight, and for the large triangles, the
 * only ones sixteen lanes serve, sixteen), their medians printed side by
 * side (with repetitions and random interleaving the widths take turns).
 * The program links the engine's static twin, which is what lets it choose
 * each width. When built with OSMesa (bench/setup installs it), the same
 * frames are drawn by llvmpipe on one thread (BGRA, 24-bit depth, GL_LESS,
 * smooth shading, one glDrawArrays and glFinish per frame) and the ratios
 * are printed.
 */
#include "KYVEX.h"
#include "RandomTriangles.h"
#include "engine/Manager/Manager.h"
#include "engine/Software/SWLanes.h"

#include <benchmark/benchmark.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <random>
#include <string>
#include <vector>

#ifdef VG_BENCH_OSMESA
#include <GL/osmesa.h>
#endif

namespace {

constexpr int kWidth = 640, kHeight = 480;

using Frame = TriangleFrame<TKyVertexGouraud>;

/* Random triangles of exactly `area` pixels, wholly inside the rectangle,
 * random colours and depths. */
Frame MakeFrame(int triangles, double area, uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Frame frame{{}, triangles, area};
    for (int t = 0; t < triangles; ++t) {
        float x[3], y[3];
        RandomTriangle(random, area, kWidth, kHeight, x, y);
        for (int i = 0; i < 3; ++i)
            frame.vertices.push_back(
                TKyVertexGouraud{x[i], y[i], unit(random), 1.0f, unit(random), unit(random), unit(random), 1});
    }
    return frame;
}

const Frame &SmallFrame() {
    static const Frame frame = MakeFrame(20000, 50, 1);
    return frame;
}
const Frame &LargeFrame() {
    static const Frame frame = MakeFrame(200, 5000, 2);
    return frame;
}

/* Triangles per second of the last run of each benchmark, for the ratios. */
double gKyvex[2], gLlvmpipe[2];
/* Triangles per second of every run of the engine at each width (4, 8,
 * 16), small frames and large, for the medians side by side. */
std::map<int, std::vector<double>> gWidths[2];
/* The width the engine chose when it was loaded (VG_BENCH_LANES's, where
 * it is set). */
int gOwnLanes = 4;

void Count(benchmark::State &state, const Frame &frame, double seconds, double *rate) {
    const double triangles = (double)frame.triangles * (double)state.iterations();
    state.counters["triangles/s"] = benchmark::Counter(triangles, benchmark::Counter::kIsRate);
    state.counters["pixels/s"] = benchmark::Counter(triangles * frame.area, benchmark::Counter::kIsRate);
    *rate = seconds > 0 ? triangles / seconds : 0;
}

/* The frames drawn by the engine, with its own width (lanes 0) or with
 * 4, 8 or 16 lanes where the processor has them. */
void Kyvex(benchmark::State &state, int which, int lanes) {
    if (lanes != 0 && !KySWChooseLanes(lanes)) {
        state.SkipWithError("the processor has no lanes of this width");
        return;
    }
    const Frame &frame = which ? LargeFrame() : SmallFrame();
    std::vector<uint32_t> pixels((size_t)kWidth * kHeight);
    TKyDevice device{};
    device.deviceType = kKyDeviceMemory;
    device.memory = TKyMemoryDevice{kWidth * 4, kKyPixelARGB32, kWidth, kHeight, pixels.data()};
    const TKyRect rect{0, kWidth, 0, kHeight};
    TKyDrawContext *context = nullptr;
    TKyEngine *engine = KyDeviceGetFirstEngine(&device);
    if (!engine || KyDrawContextNew(&device, &rect, nullptr, engine, kKyContextDeepZ, &context) != kKyStatusOK) {
        state.SkipWithError("no software engine context");
        return;
    }
    auto start = reinterpret_cast<TKyDrawRenderStartMethod>(context->methods[kKyDrawMethodRenderStart]);
    auto end = reinterpret_cast<TKyDrawRenderEndMethod>(context->methods[kKyDrawMethodRenderEnd]);
    const TKyVertexGouraud *v = frame.vertices.data();
    const auto began = std::chrono::steady_clock::now();
    for (auto _ : state) {
        start(context, nullptr, nullptr);
        auto triangle = reinterpret_cast<TKyDrawTriGouraudMethod>(context->methods[kKyDrawMethodDrawTriGouraud]);
        for (int t = 0; t < frame.triangles; ++t) triangle(context, v + 3 * t, v + 3 * t + 1, v + 3 * t + 2, 0);
        end(context, nullptr);
        benchmark::ClobberMemory();
    }
    double rate = 0;
    Count(state, frame, std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count(), &rate);
    if (lanes == 0)
        gKyvex[which] = rate;
    else
        gWidths[which][lanes].push_back(rate);
    KyDrawContextDelete(context);
    KySWChooseLanes(gOwnLanes);
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

/* The medians of each width side by side, and each width against the one
 * below it. */
void PrintWidths() {
    if (gWidths[0].empty() && gWidths[1].empty()) return;
    printf("\nspan widths (medians; the engine chose %d lanes):", gOwnLanes);
    const char *rows[2] = {"small triangles (50 px), M triangles/s", "large triangles (5,000 px), Mpixels/s"};
    const double scale[2] = {1e-6, 5000 * 1e-6};
    for (int which : {1, 0}) {
        if (gWidths[which].empty()) continue;
        printf("\n  %-40s", rows[which]);
        for (const auto &[lanes, rates] : gWidths[which]) printf("  %2d lanes %8.1f", lanes, Median(rates) * scale[which]);
        double below = 0;
        for (const auto &[lanes, rates] : gWidths[which]) {
            const double median = Median(rates);
            if (below > 0) printf("\n  %-40s  %d lanes / the width below: %.2f (target 1)", "", lanes, median / below);
            below = median;
        }
    }
    printf("\n");
}

#ifdef VG_BENCH_OSMESA
void Llvmpipe(benchmark::State &state, int which) {
    const Frame &frame = which ? LargeFrame() : SmallFrame();
    struct GLVertex {
        float x, y, z, r, g, b;
    };
    std::vector<GLVertex> vertices;
    for (const TKyVertexGouraud &v : frame.vertices) /* pixels onto normalized device coordinates */
        vertices.push_back(GLVertex{2.0f * v.x / kWidth - 1, 1 - 2.0f * v.y / kHeight, 2 * v.z - 1, v.r, v.g, v.b});
    std::vector<uint32_t> pixels((size_t)kWidth * kHeight);
    OSMesaContext context = OSMesaCreateContextExt(OSMESA_BGRA, 24, 0, 0, nullptr);
    if (!context || !OSMesaMakeCurrent(context, pixels.data(), GL_UNSIGNED_BYTE, kWidth, kHeight)) {
        state.SkipWithError("no OSMesa context");
        if (context) OSMesaDestroyContext(context);
        return;
    }
    glViewport(0, 0, kWidth, kHeight);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glShadeModel(GL_SMOOTH);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(GLVertex), &vertices[0].x);
    glColorPointer(3, GL_FLOAT, sizeof(GLVertex), &vertices[0].r);
    const auto began = std::chrono::steady_clock::now();
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLES, 0, 3 * frame.triangles);
        glFinish();
    }
    Count(state, frame, std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count(),
          &gLlvmpipe[which]);
    OSMesaDestroyContext(context);
}
#endif

}  // namespace

BENCHMARK_CAPTURE(Kyvex, small triangles, 0, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Kyvex, large triangles, 1, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Kyvex, small triangles/lanes:4, 0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Kyvex, small triangles/lanes:8, 0, 8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Kyvex, large triangles/lanes:4, 1, 4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Kyvex, large triangles/lanes:8, 1, 8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Kyvex, large triangles/lanes:16, 1, 16)->Unit(benchmark::kMillisecond);
#ifdef VG_BENCH_OSMESA
BENCHMARK_CAPTURE(Llvmpipe, small triangles, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Llvmpipe, large triangles, 1)->Unit(benchmark::kMillisecond);
#endif

int main(int argc, char **argv) {
    setenv("LP_NUM_THREADS", "0", 1); /* llvmpipe draws on the calling thread */
    KyMgrStartup(); /* the static twin's engine, as the shared library's load registers it */
    gOwnLanes = KySWWidestLanes() ? 16 : KySWWideLanes() ? 8 : 4;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printf("\nsmall triangles (50 px): %.2f M triangles/s", gKyvex[0] / 1e6);
    if (gLlvmpipe[0] > 0)
        printf(", llvmpipe %.2f M/s, ratio %.2f (target 1.5)", gLlvmpipe[0] / 1e6, gKyvex[0] / gLlvmpipe[0]);
    printf("\nlarge triangles (5,000 px): %.0f Mpixels/s (target 500)", gKyvex[1] * 5000 / 1e6);
    if (gLlvmpipe[1] > 0)
        printf(", llvmpipe %.0f Mpixels/s, ratio %.2f", gLlvmpipe[1] * 5000 / 1e6, gKyvex[1] / gLlvmpipe[1]);
    if (gLlvmpipe[0] <= 0) printf("\n(built without OSMesa: run bench/setup and reconfigure for the comparison)");
    printf("\n");
    PrintWidths();
    return 0;
}
