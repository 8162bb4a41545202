/*
 * Window-point picks of a 1,000,000-triangle trimesh through a view: a
 * 501 x 1001 grid of points across the view of a perspective camera, picked
 * at points spread over the window. Three rows side by side, each in
 * picks per second:
 *   TriMeshPickCold   the trimesh edited before every pick (the edit is not
 *                     timed), so nothing it caches survives;
 *   TriMeshPickWarm   the same trimesh picked again and again unedited;
 *   TriMeshPickBuild  the second pick of a new trimesh, which makes what
 *                     it keeps for the picks that follow;
 *   TriMeshPickBruteForce  a plain loop over the same triangles with the
 *                     same rays: each triangle's ray test (Moller-Trumbore
 *                     in single precision), the nearest hit kept.
 * Run with: build/bench/bin/TriMeshPickBench --benchmark_filter=TriMeshPick
 */
#include "Object/Pick/Pick.h"
#include "Object/Renderer/PickRenderer.h"
#include "Object/Shape/Geometry/Linear/TriMesh.h"
#include "Object/View/View.h"
#include "System/System.h"
#include "TriMeshGrid.h"
#include "VG3D.h"

#include <benchmark/benchmark.h>

#include <math.h>
#include <vector>

namespace {

enum { kWidth = 640, kHeight = 480 };

TVgVector3D iGridNormal(float, float) { return {0.0f, 0.0f, 1.0f}; }

/* The library, the grid as a trimesh object, and a view onto it. */
struct Scene {
    TriMeshGrid grid{iGridNormal};
    std::vector<uint32_t> pixels = std::vector<uint32_t>(kWidth * kHeight);
    TVgObject drawContext = nullptr, view = nullptr, camera = nullptr, triMesh = nullptr;

    Scene() {
        ZiSystem_Initialize();
        TVgPixmapDrawContextData dc = {};
        dc.pixmap = {pixels.data(), kWidth, kHeight, kWidth * 4, 32, kVgPixelTypeRGB32, kVgEndianBig, kVgEndianLittle};
        drawContext = VgPixmapDrawContext_New(&dc);
        view = VgView_New();
        TVgViewAngleAspectCameraData cameraData = {
            {{{0, 0, 4}, {0, 0, 0}, {0, 1, 0}}, {0.5f, 50}, {{-1, 1}, 2, 2}}, 1.0f, 4.0f / 3.0f};
        camera = VgViewAngleAspectCamera_New(&cameraData);
        triMesh = VgTriMesh_New(&grid.data);
        VgView_SetDrawContext(view, drawContext);
        VgView_SetCamera(view, camera);
    }
    ~Scene() {
        for (TVgObject o : {triMesh, camera, view, drawContext})
            if (o) VgObject_Dispose(o);
        ZiSystem_Exit();
    }
    bool Ready() const { return drawContext && view && camera && triMesh; }

    /* The i-th window point of every row. */
    static TVgPoint2D Point(uint32_t i) { return {(float)(37 * i % kWidth), (float)(53 * i % kHeight)}; }

    /* One window-point pick of the trimesh; its number of hits. */
    uint32_t Pick(uint32_t i, TVgPickDetailMasks mask) {
        const TVgWindowPointPickData data = {{kVgPickSortNearToFar, mask, 0}, Point(i), 0, 0};
        TVgObject pick = ZiWindowPointPick_New(&data);
        ZiView_StartPicking(view, pick);
        VgObject_Submit(triMesh, view);
        ZiView_EndPicking(view);
        uint32_t n = 0;
        ZiPick_GetNumHits(pick, &n);
        VgObject_Dispose(pick);
        return n;
    }
};

TVgPickDetailMasks iMask(const benchmark::State &state) {
    return state.range(0)
               ? kVgPickDetailMaskXYZ | kVgPickDetailMaskDistance | kVgPickDetailMaskNormal | kVgPickDetailMaskUV
               : kVgPickDetailMaskDistance;
}

void iReport(benchmark::State &state, uint32_t hits) {
    state.counters["picks/s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
    state.counters["hit share"] = state.iterations() ? (double)hits / (double)state.iterations() : 0.0;
}

void TriMeshPickCold(benchmark::State &state) {
    Scene scene;
    if (!scene.Ready()) state.SkipWithError("the scene could not be made");
    const TVgPickDetailMasks mask = iMask(state);
    uint32_t i = 0, hits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        VgGeometry_SetAttributeSet(scene.triMesh, nullptr); /* an edit: what the trimesh caches goes */
        state.ResumeTiming();
        hits += scene.Pick(i++, mask);
    }
    iReport(state, hits);
}

void TriMeshPickWarm(benchmark::State &state) {
    Scene scene;
    if (!scene.Ready()) state.SkipWithError("the scene could not be made");
    const TVgPickDetailMasks mask = iMask(state);
    /* Picks before the timed ones, so whatever the trimesh caches is made. */
    for (uint32_t k = 0; k < 4; ++k) scene.Pick(k, mask);
    uint32_t i = 0, hits = 0;
    for (auto _ : state) hits += scene.Pick(i++, mask);
    iReport(state, hits);
}

/* The second pick of a new trimesh, which makes the hierarchy. */
void TriMeshPickBuild(benchmark::State &state) {
    Scene scene;
    if (!scene.Ready()) state.SkipWithError("the scene could not be made");
    uint32_t i = 0, hits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        VgObject_Dispose(scene.triMesh);
        scene.triMesh = VgTriMesh_New(&scene.grid.data);
        scene.Pick(i, kVgPickDetailMaskDistance);
        state.ResumeTiming();
        hits += scene.Pick(i++, kVgPickDetailMaskDistance);
    }
    iReport(state, hits);
}

/* The nearest hit of the ray over every triangle, or a negative value. */
float iBruteForce(const TVgTriMeshData &d, const TVgPoint3D &o, const TVgVector3D &dir) {
    float best = -1.0f;
    for (uint32_t t = 0; t < d.numTriangles; ++t) {
        const uint32_t *k = d.triangles[t].pointIndices;
        const TVgPoint3D &a = d.points[k[0]], &b = d.points[k[1]], &c = d.points[k[2]];
        const float e1x = b.x - a.x, e1y = b.y - a.y, e1z = b.z - a.z;
        const float e2x = c.x - a.x, e2y = c.y - a.y, e2z = c.z - a.z;
        const float px = dir.y * e2z - dir.z * e2y, py = dir.z * e2x - dir.x * e2z, pz = dir.x * e2y - dir.y * e2x;
        const float det = e1x * px + e1y * py + e1z * pz;
        if (fabsf(det) < 1e-12f) continue;
        const float inverse = 1.0f / det;
        const float sx = o.x - a.x, sy = o.y - a.y, sz = o.z - a.z;
        const float u = (sx * px + sy * py + sz * pz) * inverse;
        if (u < 0.0f || u > 1.0f) continue;
        const float qx = sy * e1z - sz * e1y, qy = sz * e1x - sx * e1z, qz = sx * e1y - sy * e1x;
        const float v = (dir.x * qx + dir.y * qy + dir.z * qz) * inverse;
        if (v < 0.0f || u + v > 1.0f) continue;
        const float distance = (e2x * qx + e2y * qy + e2z * qz) * inverse;
        if (distance > 0.0f && (best < 0.0f || distance < best)) best = distance;
    }
    return best;
}

void TriMeshPickBruteForce(benchmark::State &state) {
    Scene scene;
    if (!scene.Ready()) state.SkipWithError("the scene could not be made");
    /* The rays the picks use (the trimesh is local to the world here). */
    enum { kRays = 256 };
    std::vector<TVgWindowPickRay> rays(kRays);
    for (uint32_t k = 0; k < kRays; ++k) {
        const TVgPoint2D point = Scene::Point(k);
        if (ZiPick_WindowPointToWorldRay(&point, scene.view, &rays[k], nullptr) != kVgSuccess)
            state.SkipWithError("no pick ray");
    }
    uint32_t i = 0, hits = 0;
    for (auto _ : state) {
        const TVgWindowPickRay &ray = rays[i++ % kRays];
        const float distance = iBruteForce(scene.grid.data, ray.origin, ray.direction);
        benchmark::DoNotOptimize(distance);
        hits += distance >= 0.0f;
    }
    iReport(state, hits);
}

}  // namespace

BENCHMARK(TriMeshPickCold)->Arg(0)->Arg(1)->ArgName("details")->Unit(benchmark::kMillisecond);
BENCHMARK(TriMeshPickWarm)->Arg(0)->Arg(1)->ArgName("details")->Unit(benchmark::kMillisecond);
BENCHMARK(TriMeshPickBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(TriMeshPickBruteForce)->Unit(benchmark::kMillisecond);
