/*
 * The software engine's Gouraud triangles through KYVEX's exports, one
 * thread, into a 640 x 480 memory context of 32-bit pixels with a 32-bit z
 * buffer: frames of 20,000 random z-buffered triangles of 50 pixels, and of
 * 200 of 5,000 (render start with clear, the triangles, render end). When
 * built with OSMesa (bench/setup installs it), the same frames are drawn by
 * llvmpipe on one thread (BGRA, 24-bit depth, GL_LESS, smooth shading, one
 * glDrawArrays and glFinish per frame) and the ratios are printed.
 */
#include "KYVEX.h"
#include "RandomTriangles.h"

#include <benchmark/benchmark.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <chrono>
#include <random>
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

void Count(benchmark::State &state, const Frame &frame, double seconds, double *rate) {
    const double triangles = (double)frame.triangles * (double)state.iterations();
    state.counters["triangles/s"] = benchmark::Counter(triangles, benchmark::Counter::kIsRate);
    state.counters["pixels/s"] = benchmark::Counter(triangles * frame.area, benchmark::Counter::kIsRate);
    *rate = seconds > 0 ? triangles / seconds : 0;
}

void Kyvex(benchmark::State &state, int which) {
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
    Count(state, frame, std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count(),
          &gKyvex[which]);
    KyDrawContextDelete(context);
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

BENCHMARK_CAPTURE(Kyvex, small triangles, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Kyvex, large triangles, 1)->Unit(benchmark::kMillisecond);
#ifdef VG_BENCH_OSMESA
BENCHMARK_CAPTURE(Llvmpipe, small triangles, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Llvmpipe, large triangles, 1)->Unit(benchmark::kMillisecond);
#endif

int main(int argc, char **argv) {
    setenv("LP_NUM_THREADS", "0", 1); /* llvmpipe draws on the calling thread */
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
    return 0;
}
