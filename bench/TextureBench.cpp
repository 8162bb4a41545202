/*
 * The software engine's textured triangles through KYVEX's exports, one
 * thread, into a 640 x 480 memory context of 32-bit pixels with a 32-bit z
 * buffer: frames of 20,000 random perspective-textured triangles of 50
 * pixels, and of 200 of 5,000 (render start with clear, the triangles,
 * render end), from a mipmapped 256 x 256 texture. Three cases: plain with
 * 16-bit texels and with 32-bit texels (both the four-pixel walk), and
 * decal with highlight (the per-pixel walk).
 */
#include "KYVEX.h"
#include "RandomTriangles.h"

#include <benchmark/benchmark.h>

#include <math.h>

#include <random>
#include <vector>

namespace {

constexpr int kWidth = 640, kHeight = 480, kLog2Texture = 8;

using Frame = TriangleFrame<TKyVertexTexture>;

/* Random triangles of exactly `area` pixels, wholly inside the rectangle,
 * with random depths, 1/w from 0.5 to 2 and texture coordinates spanning
 * about a texel a pixel. */
Frame MakeFrame(int triangles, double area, uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Frame frame{{}, triangles, area};
    for (int t = 0; t < triangles; ++t) {
        float x[3], y[3];
        RandomTriangle(random, area, kWidth, kHeight, x, y);
        const float u0 = unit(random), v0 = unit(random);
        for (int i = 0; i < 3; ++i) {
            TKyVertexTexture v{};
            v.x = x[i], v.y = y[i], v.z = unit(random), v.invW = 0.5f + 1.5f * unit(random);
            v.r = unit(random), v.g = unit(random), v.b = unit(random), v.a = 1;
            const float u = u0 + (x[i] - x[0]) / (1 << kLog2Texture), w = v0 + (y[i] - y[0]) / (1 << kLog2Texture);
            v.uOverW = u * v.invW, v.vOverW = w * v.invW;
            v.kdR = v.kdG = v.kdB = 0.5f + unit(random);
            v.ksR = v.ksG = v.ksB = 0.2f * unit(random);
            frame.vertices.push_back(v);
        }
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

/* The texture's levels, texels of the type's size, random. */
struct Texture {
    std::vector<std::vector<uint8_t>> pixels;
    std::vector<TKyImage> levels;
    Texture(TKyPixelType type) {
        const int bytes = type == kKyPixelRGB32 || type == kKyPixelARGB32 ? 4 : 2;
        std::mt19937 random(3);
        for (int k = 0; k <= kLog2Texture; ++k) {
            const int size = 1 << (kLog2Texture - k);
            pixels.emplace_back((size_t)size * size * bytes);
            for (uint8_t &b : pixels.back()) b = (uint8_t)random();
            levels.push_back(TKyImage{size, size, size * bytes, pixels.back().data()});
        }
    }
};

enum Case { kPlain16, kPlain32, kDecal };

void Textured(benchmark::State &state, Case which, bool large) {
    const Frame &frame = large ? LargeFrame() : SmallFrame();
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
    Texture images(which == kPlain16 ? kKyPixelRGB16 : kKyPixelRGB32);
    TKyTexture *texture = nullptr;
    if (KyTextureNew(engine, kKyTextureMipmap, which == kPlain16 ? kKyPixelRGB16 : kKyPixelRGB32, images.levels.data(),
                     &texture) != kKyStatusOK) {
        state.SkipWithError("no texture");
        KyDrawContextDelete(context);
        return;
    }
    auto setInt = reinterpret_cast<TKyDrawSetIntMethod>(context->methods[kKyDrawMethodSetInt]);
    auto setPtr = reinterpret_cast<TKyDrawSetPtrMethod>(context->methods[kKyDrawMethodSetPtr]);
    setInt(context, kKyTagTextureOp,
           which == kDecal ? kKyTextureOpDecal | kKyTextureOpModulate | kKyTextureOpHighlight : 0);
    setPtr(context, kKyTagTexture, texture);
    auto start = reinterpret_cast<TKyDrawRenderStartMethod>(context->methods[kKyDrawMethodRenderStart]);
    auto end = reinterpret_cast<TKyDrawRenderEndMethod>(context->methods[kKyDrawMethodRenderEnd]);
    auto triangle = reinterpret_cast<TKyDrawTriTextureMethod>(context->methods[kKyDrawMethodDrawTriTexture]);
    const TKyVertexTexture *v = frame.vertices.data();
    for (auto _ : state) {
        start(context, nullptr, nullptr);
        for (int t = 0; t < frame.triangles; ++t) triangle(context, v + 3 * t, v + 3 * t + 1, v + 3 * t + 2, 0);
        end(context, nullptr);
        benchmark::ClobberMemory();
    }
    const double triangles = (double)frame.triangles * (double)state.iterations();
    state.counters["triangles/s"] = benchmark::Counter(triangles, benchmark::Counter::kIsRate);
    state.counters["pixels/s"] = benchmark::Counter(triangles * frame.area, benchmark::Counter::kIsRate);
    KyTextureDelete(engine, texture);
    KyDrawContextDelete(context);
}

BENCHMARK_CAPTURE(Textured, Plain16Small, kPlain16, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Textured, Plain16Large, kPlain16, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Textured, Plain32Small, kPlain32, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Textured, Plain32Large, kPlain32, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Textured, DecalSmall, kDecal, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Textured, DecalLarge, kDecal, true)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
