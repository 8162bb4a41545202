/*
 * The software engine's textured triangles through KYVEX's exports, one
 * thread, into a 640 x 480 memory context of 32-bit pixels with a 32-bit z
 * buffer: frames of 20,000 random perspective-textured triangles of 50
 * pixels, and of 200 of 5,000 (render start with clear, the triangles,
 * render end), from a mipmapped 256 x 256 texture, and from its level 0
 * alone. The cases: plain with 16-bit texels and with 32-bit texels (both
 * the four-pixel walk), decal with highlight (the per-pixel walk; 32-bit
 * texels with alpha, the alpha choosing between texel and vertex colour),
 * lit (texture operations 1 and 3), and plain into a 16-bit 1-5-5-5
 * buffer. Where OSMesa is built in, llvmpipe draws the same frames of the
 * decal, lit and 16-bit cases (perspective-correct, nearest texel of the
 * nearest level or of level 0; decal as GL_DECAL, lit modulated by the
 * vertex colour and with the highlight as secondary colour; the 16-bit
 * frame into its 5-6-5 buffer) and the ratios are printed.
 */
#include "KYVEX.h"
#include "RandomTriangles.h"

#include <benchmark/benchmark.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <chrono>
#include <map>
#include <random>
#include <string>
#include <vector>

#ifdef VG_BENCH_OSMESA
#define GL_GLEXT_PROTOTYPES 1
#include <GL/osmesa.h>
#endif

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

enum Case { kPlain16, kPlain32, kDecal, kLit1, kLit3, kInto16 };
const char *const kCaseNames[] = {"plain 16-bit texels", "plain 32-bit texels", "decal",
                                  "lit, operation 1",    "lit, operation 3",    "plain into 1-5-5-5"};

/* Pixels per second of the last run of each case, size and level choice,
 * for the ratios. */
struct Run {
    Case which;
    bool large, mipmap;
    bool operator<(const Run &o) const {
        return which != o.which ? which < o.which : large != o.large ? large < o.large : mipmap < o.mipmap;
    }
};
std::map<Run, double> gKyvex, gLlvmpipe;

TKyPixelType iTexelType(Case which) {
    return which == kPlain16 || which == kInto16 ? kKyPixelRGB16 : which == kDecal ? kKyPixelARGB32 : kKyPixelRGB32;
}

uint32_t iOp(Case which) {
    switch (which) {
        case kDecal: return kKyTextureOpDecal | kKyTextureOpModulate | kKyTextureOpHighlight;
        case kLit1: return kKyTextureOpModulate;
        case kLit3: return kKyTextureOpModulate | kKyTextureOpHighlight;
        default: return 0;
    }
}

void Textured(benchmark::State &state, Case which, bool large, bool mipmap) {
    const Frame &frame = large ? LargeFrame() : SmallFrame();
    std::vector<uint32_t> pixels((size_t)kWidth * kHeight);
    TKyDevice device{};
    device.deviceType = kKyDeviceMemory;
    if (which == kInto16)
        device.memory = TKyMemoryDevice{kWidth * 2, kKyPixelARGB16, kWidth, kHeight, pixels.data()};
    else
        device.memory = TKyMemoryDevice{kWidth * 4, kKyPixelARGB32, kWidth, kHeight, pixels.data()};
    const TKyRect rect{0, kWidth, 0, kHeight};
    TKyDrawContext *context = nullptr;
    TKyEngine *engine = KyDeviceGetFirstEngine(&device);
    if (!engine || KyDrawContextNew(&device, &rect, nullptr, engine, kKyContextDeepZ, &context) != kKyStatusOK) {
        state.SkipWithError("no software engine context");
        return;
    }
    const TKyPixelType texelType = iTexelType(which);
    Texture images(texelType);
    TKyTexture *texture = nullptr;
    if (KyTextureNew(engine, mipmap ? kKyTextureMipmap : 0, texelType, images.levels.data(), &texture) != kKyStatusOK) {
        state.SkipWithError("no texture");
        KyDrawContextDelete(context);
        return;
    }
    auto setInt = reinterpret_cast<TKyDrawSetIntMethod>(context->methods[kKyDrawMethodSetInt]);
    auto setPtr = reinterpret_cast<TKyDrawSetPtrMethod>(context->methods[kKyDrawMethodSetPtr]);
    setInt(context, kKyTagTextureOp, iOp(which));
    setPtr(context, kKyTagTexture, texture);
    auto start = reinterpret_cast<TKyDrawRenderStartMethod>(context->methods[kKyDrawMethodRenderStart]);
    auto end = reinterpret_cast<TKyDrawRenderEndMethod>(context->methods[kKyDrawMethodRenderEnd]);
    auto triangle = reinterpret_cast<TKyDrawTriTextureMethod>(context->methods[kKyDrawMethodDrawTriTexture]);
    const TKyVertexTexture *v = frame.vertices.data();
    const auto began = std::chrono::steady_clock::now();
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
    gKyvex[{which, large, mipmap}] =
        triangles * frame.area / std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
}

#ifdef VG_BENCH_OSMESA
/* The same frame through llvmpipe: clip-space vertices with the frame's
 * 1/w (so the texture is perspective-correct), the kd colour modulating,
 * the ks colour added as secondary colour for operation 3; decal mixes the
 * vertex colour and the texel by the texel's alpha. */
void Llvmpipe(benchmark::State &state, Case which, bool large, bool mipmap) {
    const Frame &frame = large ? LargeFrame() : SmallFrame();
    struct GLVertex {
        float x, y, z, w, u, v, r, g, b, sr, sg, sb;
    };
    std::vector<GLVertex> vertices;
    for (const TKyVertexTexture &t : frame.vertices) {
        const float w = 1.0f / t.invW;
        const bool decal = which == kDecal;
        vertices.push_back(GLVertex{(2.0f * t.x / kWidth - 1) * w, (1 - 2.0f * t.y / kHeight) * w, (2 * t.z - 1) * w, w,
                                    t.uOverW * w, t.vOverW * w, decal ? t.r : t.kdR / 3, decal ? t.g : t.kdG / 3,
                                    decal ? t.b : t.kdB / 3, t.ksR, t.ksG, t.ksB});
    }
    std::vector<uint32_t> pixels((size_t)kWidth * kHeight);
    OSMesaContext context = OSMesaCreateContextExt(which == kInto16 ? OSMESA_RGB_565 : OSMESA_BGRA, 24, 0, 0, nullptr);
    if (!context ||
        !OSMesaMakeCurrent(context, pixels.data(), which == kInto16 ? GL_UNSIGNED_SHORT_5_6_5 : GL_UNSIGNED_BYTE,
                           kWidth, kHeight)) {
        state.SkipWithError("no OSMesa context");
        if (context) OSMesaDestroyContext(context);
        return;
    }
    const bool wide = which != kInto16;
    Texture images(iTexelType(which));
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    for (int k = 0; k <= (mipmap ? kLog2Texture : 0); ++k) {
        const int size = 1 << (kLog2Texture - k);
        glTexImage2D(GL_TEXTURE_2D, k, wide ? (which == kDecal ? GL_RGBA8 : GL_RGB8) : GL_RGB5, size, size, 0, GL_BGRA,
                     wide ? GL_UNSIGNED_BYTE : GL_UNSIGNED_SHORT_1_5_5_5_REV, images.levels[k].pixmap);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmap ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE,
              which == kLit1 || which == kLit3 ? GL_MODULATE
              : which == kDecal                ? GL_DECAL
                                               : GL_REPLACE);
    if (which == kLit3) glEnable(GL_COLOR_SUM);
    glViewport(0, 0, kWidth, kHeight);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glShadeModel(GL_SMOOTH);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(4, GL_FLOAT, sizeof(GLVertex), &vertices[0].x);
    glTexCoordPointer(2, GL_FLOAT, sizeof(GLVertex), &vertices[0].u);
    glColorPointer(3, GL_FLOAT, sizeof(GLVertex), &vertices[0].r);
    if (which == kLit3) {
        glEnableClientState(GL_SECONDARY_COLOR_ARRAY);
        glSecondaryColorPointer(3, GL_FLOAT, sizeof(GLVertex), &vertices[0].sr);
    }
    const auto began = std::chrono::steady_clock::now();
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLES, 0, 3 * frame.triangles);
        glFinish();
    }
    const double triangles = (double)frame.triangles * (double)state.iterations();
    gLlvmpipe[{which, large, mipmap}] =
        triangles * frame.area / std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    state.counters["triangles/s"] = benchmark::Counter(triangles, benchmark::Counter::kIsRate);
    state.counters["pixels/s"] = benchmark::Counter(triangles * frame.area, benchmark::Counter::kIsRate);
    glDeleteTextures(1, &name);
    OSMesaDestroyContext(context);
}
#endif

#define KY_TEXTURED(name, which, large, mipmap) \
    BENCHMARK_CAPTURE(Textured, name, which, large, mipmap)->Unit(benchmark::kMillisecond)->UseRealTime()
#define KY_LLVMPIPE(name, which, large, mipmap) \
    BENCHMARK_CAPTURE(Llvmpipe, name, which, large, mipmap)->Unit(benchmark::kMillisecond)->UseRealTime()
KY_TEXTURED(Plain16Small, kPlain16, false, true);
KY_TEXTURED(Plain16Large, kPlain16, true, true);
KY_TEXTURED(Plain32Small, kPlain32, false, true);
KY_TEXTURED(Plain32Large, kPlain32, true, true);
KY_TEXTURED(DecalSmall, kDecal, false, true);
KY_TEXTURED(DecalLarge, kDecal, true, true);
KY_TEXTURED(DecalLevel0Large, kDecal, true, false);
KY_TEXTURED(Lit1Small, kLit1, false, true);
KY_TEXTURED(Lit1Level0Large, kLit1, true, false);
KY_TEXTURED(Lit3Small, kLit3, false, true);
KY_TEXTURED(Into16Small, kInto16, false, true);
#ifdef VG_BENCH_OSMESA
KY_LLVMPIPE(DecalLevel0Large, kDecal, true, false);
KY_LLVMPIPE(Lit1Small, kLit1, false, true);
KY_LLVMPIPE(Lit1Level0Large, kLit1, true, false);
KY_LLVMPIPE(Lit3Small, kLit3, false, true);
KY_LLVMPIPE(Into16Small, kInto16, false, true);
#endif

}  // namespace

int main(int argc, char **argv) {
    setenv("LP_NUM_THREADS", "0", 1); /* llvmpipe draws on the calling thread */
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto &[run, kyvex] : gKyvex) {
        const auto peer = gLlvmpipe.find(run);
        if (peer == gLlvmpipe.end()) continue;
        printf("\n%s, %s px, %s: %.0f Mpixels/s, llvmpipe %.0f Mpixels/s, ratio %.2f (target 1.5)",
               kCaseNames[run.which], run.large ? "5,000" : "50", run.mipmap ? "mipmapped" : "level 0", kyvex / 1e6,
               peer->second / 1e6, kyvex / peer->second);
    }
    if (gLlvmpipe.empty()) printf("\n(built without OSMesa: run bench/setup and reconfigure for the comparison)");
    printf("\n");
    return 0;
}
