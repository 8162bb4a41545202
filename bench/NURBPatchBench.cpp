/*
 * The NURB patch tessellator's throughput, in triangles per second handed
 * to a renderer that takes them and does nothing: an untrimmed bicubic
 * patch of 8 x 8 spans at a constant 16 x 16 steps a cell, and the same
 * patch with a clockwise circle cut out of every cell; and the evaluation
 * kernel's point-and-normal runs, in samples per second.
 */
#include "Object/Object.h"
#include "Object/ObjectHierarchy.h"
#include "Object/Shape/Geometry/Nurbs/NURBEvaluation.h"
#include "Object/Shape/Geometry/Nurbs/NURBPatchTess.h"
#include "Object/View/View.h"
#include "System/System.h"
#include "VgCamera.h"
#include "VgGeometry.h"
#include "VgDrawContext.h"
#include "VgView.h"
#include "tests/support/MinimalRenderer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

uint64_t gTriangles = 0;

TVgStatus TakeTriangle(TVgObject, void *, TVgObject, const void *) {
    ++gTriangles;
    return kVgSuccess;
}
TVgXFunctionPointer Geometries(TVgXMethodType type) {
    return type == kVgGeometryTypeTriangle ? Fn(TakeTriangle) : nullptr;
}
TVgXFunctionPointer RendererMeta(TVgXMethodType m) {
    return m == kVgXMethodTypeRendererSubmitGeometryMetaHandler ? Fn(Geometries) : MinimalRendererMeta(m);
}

/* The library with a view on a pixmap, a camera and the counting renderer. */
struct Scene {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(256 * 256);
    TVgObject view = nullptr, drawContext = nullptr, camera = nullptr, renderer = nullptr;
    Scene() {
        ZiSystem_Initialize();
        TVgPixmapDrawContextData data = {};
        data.pixmap = {pixels.data(), 256, 256, 256 * 4, 32, kVgPixelTypeRGB32, kVgEndianBig, kVgEndianLittle};
        drawContext = VgPixmapDrawContext_New(&data);
        view = VgView_New();
        VgView_SetDrawContext(view, drawContext);
        TVgViewAngleAspectCameraData c = {};
        c.cameraData.placement = {{0, 0, 20}, {0, 0, 0}, {0, 1, 0}};
        c.cameraData.range = {1.0f, 100.0f};
        c.cameraData.viewPort = {{-1, 1}, 2, 2};
        c.fov = 1.0f;
        c.aspectRatioXToY = 1.0f;
        camera = VgViewAngleAspectCamera_New(&c);
        VgView_SetCamera(view, camera);
        TVgXObjectClass rendererClass =
            ZiObjectHierarchy_RegisterClassByType(kVgSharedTypeRenderer, 'bnrb', nullptr, RendererMeta, nullptr, 0, 0);
        renderer = ZmObject_New(rendererClass, nullptr);
    }
    ~Scene() {
        for (TVgObject o : {renderer, camera, view, drawContext})
            if (o) ZiObject_Dispose(o);
        ZiSystem_Exit();
    }
};

/* A wavy bicubic patch of 8 x 8 spans over [0, 8]^2 in parameter space. */
struct Patch {
    std::vector<float> knots = {0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 8, 8, 8};
    std::vector<TVgRationalPoint4D> points;
    Patch() {
        for (int j = 0; j < 11; ++j)
            for (int i = 0; i < 11; ++i) {
                const float w = 1.0f + 0.25f * (float)((i + j) % 3);
                points.push_back({(float)i * w, (float)j * w, std::sin(0.7f * i) * std::cos(0.5f * j) * w, w});
            }
    }
    TVgNURBPatchTessData Data(const TVgTrimCurveNode *trims) const {
        return {4, 4, 11, 11, knots.data(), knots.data(), points.data(), trims};
    }
};

/* A clockwise rational circle in the middle of each cell: each cell is
 * kept but for its hole. */
struct Trims {
    std::vector<std::vector<TVgRationalPoint3D>> points;
    std::vector<float> circleKnots = {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4};
    std::vector<TVgTrimCurveNode> nodes;
    Trims() {
        for (int j = 0; j < 8; ++j)
            for (int i = 0; i < 8; ++i) {
                std::vector<TVgRationalPoint3D> circle;
                for (int k = 8; k >= 0; --k) {
                    const double a = M_PI / 4 * k, w = k % 2 ? std::sqrt(0.5) : 1.0, s = k % 2 ? std::sqrt(2.0) : 1.0;
                    const double x = i + 0.5 + 0.3 * s * std::cos(a), y = j + 0.5 + 0.3 * s * std::sin(a);
                    circle.push_back({(float)(x * w), (float)(y * w), (float)w});
                }
                points.push_back(circle);
            }
        for (std::vector<TVgRationalPoint3D> &circle : points)
            nodes.push_back({(uint32_t)circle.size(), 3u, circleKnots.data(), circle.data(), nullptr});
        for (size_t k = 0; k + 1 < nodes.size(); ++k) nodes[k].next = &nodes[k + 1];
    }
};

void Tessellate(benchmark::State &state, bool trimmed) {
    Scene scene;
    const Patch patch;
    const Trims trims;
    const TVgNURBPatchTessData data = patch.Data(trimmed ? trims.nodes.data() : nullptr);
    const TVgSubdivisionStyleData style = {kVgSubdivisionMethodConstant, 16, 16};
    gTriangles = 0;
    for (auto _ : state) {
        ZiView_Start(scene.view, scene.renderer);
        const TVgBoolean done =
            ZiNURBPatchTess_Tesselate(nullptr, &data, nullptr, &style, kVgFalse, nullptr, scene.view);
        ZiView_End(scene.view, nullptr);
        if (!done) state.SkipWithError("the tessellation failed");
    }
    state.counters["triangles"] = (double)gTriangles / (double)state.iterations();
    state.counters["triangles/s"] = benchmark::Counter((double)gTriangles, benchmark::Counter::kIsRate);
}

void UntrimmedPatch(benchmark::State &state) { Tessellate(state, false); }
void PatchWithALoopInEveryCell(benchmark::State &state) { Tessellate(state, true); }

/* Runs of 32 samples up a bicubic span, as the side and column runs take
 * them. */
void EvaluateRun(benchmark::State &state) {
    const Patch patch;
    const TVgNURBPatchSpan span = {
        4, 4, 11, 11, patch.knots.data() + 4, patch.knots.data() + 4, patch.points.data() + 3 * 11 + 3};
    TVgNURBSample samples[32];
    float u = 4.0f;
    for (auto _ : state) {
        ZiNURBPatch_EvaluateRun(&span, u, 4.0f, 1.0f / 32, 32, samples);
        benchmark::DoNotOptimize(samples);
        u = u < 4.9f ? u + 0.03f : 4.0f;
    }
    state.counters["samples/s"] = benchmark::Counter((double)state.iterations() * 32, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(UntrimmedPatch)->Unit(benchmark::kMillisecond);
BENCHMARK(PatchWithALoopInEveryCell)->Unit(benchmark::kMillisecond);
BENCHMARK(EvaluateRun);
