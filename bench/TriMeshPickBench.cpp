/*
 * Window-point picks of a 1,000,000-triangle trimesh through a view: a
 * 501 x 1001 grid of points across the view of a perspective camera, picked
 * at points spread over the window, with and without the normal and uv
 * details, picked again unedited and picked after an edit (its data set
 * anew, untimed). Beside them the peer: a plain brute-force loop over the
 * triangles, the ray of the same window point through the same camera
 * tested against each (Moller-Trumbore in single precision), the nearest
 * hit kept. The figure to watch is picks per second.
 */
#include "Object/Pick/Pick.h"
#include "Object/Renderer/PickRenderer.h"
#include "Object/Shape/Geometry/Linear/TriMesh.h"
#include "Object/View/View.h"
#include "System/System.h"
#include "VG3D.h"

#include <benchmark/benchmark.h>

#include <math.h>

#include <vector>

namespace {

enum { kColumns = 501, kRows = 1001, kWidth = 640, kHeight = 480 };

/* The grid as a mesh with a normal and a uv per point. */
struct Grid {
    std::vector<TVgPoint3D> points;
    std::vector<TVgVector3D> normals;
    std::vector<TVgParam2D> uvs;
    std::vector<TVgTriMeshTriangleData> triangles;
    TVgTriMeshAttributeData arrays[2];
    TVgTriMeshData data = {};

    Grid() {
        for (uint32_t r = 0; r < kRows; ++r)
            for (uint32_t c = 0; c < kColumns; ++c) {
                const float u = (float)c / (kColumns - 1), v = (float)r / (kRows - 1);
                points.push_back({4.0f * u - 2.0f, 3.0f * v - 1.5f, 0.2f * u * v});
                normals.push_back({0.0f, 0.0f, 1.0f});
                uvs.push_back({u, v});
            }
        for (uint32_t r = 0; r + 1 < kRows; ++r)
            for (uint32_t c = 0; c + 1 < kColumns; ++c) {
                const uint32_t i = r * kColumns + c;
                triangles.push_back({{i, i + 1, i + kColumns + 1}});
                triangles.push_back({{i, i + kColumns + 1, i + kColumns}});
            }
        arrays[0] = {kVgAttributeTypeNormal, normals.data(), nullptr};
        arrays[1] = {kVgAttributeTypeSurfaceUV, uvs.data(), nullptr};
        data.numTriangles = (uint32_t)triangles.size();
        data.triangles = triangles.data();
        data.numPoints = (uint32_t)points.size();
        data.points = points.data();
        data.numVertexAttributeTypes = 2;
        data.vertexAttributeTypes = arrays;
        data.bBox.isEmpty = kVgTrue;
    }
};

/* The view, camera and mesh of every pick benchmark. */
struct PickScene {
    Grid grid;
    std::vector<uint32_t> pixels = std::vector<uint32_t>(kWidth * kHeight);
    TVgObject drawContext = nullptr, view = nullptr, camera = nullptr, triMesh = nullptr;
    PickScene() {
        TVgPixmapDrawContextData dc = {};
        dc.pixmap = {pixels.data(), kWidth, kHeight, kWidth * 4, 32, kVgPixelTypeRGB32, kVgEndianBig, kVgEndianLittle};
        drawContext = VgPixmapDrawContext_New(&dc), view = VgView_New();
        TVgViewAngleAspectCameraData cameraData = {
            {{{0, 0, 4}, {0, 0, 0}, {0, 1, 0}}, {0.5f, 50}, {{-1, 1}, 2, 2}}, 1.0f, 4.0f / 3.0f};
        camera = VgViewAngleAspectCamera_New(&cameraData), triMesh = VgTriMesh_New(&grid.data);
        VgView_SetDrawContext(view, drawContext);
        VgView_SetCamera(view, camera);
    }
    ~PickScene() {
        for (TVgObject o : {triMesh, camera, view, drawContext})
            if (o) VgObject_Dispose(o);
    }
};

/* The window point of pick i. */
TVgPoint2D PickPoint(uint32_t i) { return {(float)(37 * i % kWidth), (float)(53 * i % kHeight)}; }

/* Picks of the mesh; with `edited` its data are set anew (untimed) before each. */
void Picks(benchmark::State &state, bool edited) {
    ZiSystem_Initialize();
    {
        PickScene scene;
        if (scene.triMesh == nullptr) state.SkipWithError("the trimesh could not be made");
        uint32_t i = 0, hits = 0;
        for (auto _ : state) {
            if (edited) {
                state.PauseTiming();
                VgTriMesh_SetData(scene.triMesh, &scene.grid.data);
                state.ResumeTiming();
            }
            const TVgWindowPointPickData data = {
                {kVgPickSortNearToFar, kVgPickDetailMaskDistance, 0}, PickPoint(i++), 0, 0};
            TVgObject pick = ZiWindowPointPick_New(&data);
            ZiView_StartPicking(scene.view, pick);
            VgObject_Submit(scene.triMesh, scene.view);
            ZiView_EndPicking(scene.view);
            uint32_t n = 0;
            ZiPick_GetNumHits(pick, &n);
            hits += n;
            VgObject_Dispose(pick);
        }
        state.SetItemsProcessed(state.iterations());
        state.counters["hit share"] = state.iterations() ? (double)hits / (double)state.iterations() : 0.0;
    }
    ZiSystem_Exit();
}

/* 4 x 4 inverse by Gauss-Jordan elimination with partial pivoting, in double. */
bool Invert(const TVgMatrix4x4 &m, double out[4][4]) {
    double a[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 8; ++c) a[r][c] = c < 4 ? m.value[r][c] : (c - 4 == r);
    for (int c = 0; c < 4; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 4; ++r)
            if (fabs(a[r][c]) > fabs(a[pivot][c])) pivot = r;
        if (a[pivot][c] == 0) return false;
        for (int k = 0; k < 8; ++k) std::swap(a[c][k], a[pivot][k]);
        for (int r = 0; r < 4; ++r) {
            if (r == c) continue;
            const double f = a[r][c] / a[c][c];
            for (int k = 0; k < 8; ++k) a[r][k] -= f * a[c][k];
        }
    }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out[r][c] = a[r][c + 4] / a[r][r];
    return true;
}

/* The peer: the ray of the window point (frustum x and y from the pixel,
 * z from 0 at the hither plane to -1 at the yon) in world space, and each
 * triangle tested against it in turn. */
void BruteForceLoop(benchmark::State &state) {
    ZiSystem_Initialize();
    {
        PickScene scene;
        TVgMatrix4x4 worldToFrustum;
        double frustumToWorld[4][4];
        if (VgCamera_GetWorldToFrustum(scene.camera, &worldToFrustum) != kVgSuccess ||
            !Invert(worldToFrustum, frustumToWorld))
            state.SkipWithError("no camera");
        auto toWorld = [&](double x, double y, double z, double world[3]) {
            const double f[4] = {x, y, z, 1};
            double p[4] = {0, 0, 0, 0};
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r) p[c] += f[r] * frustumToWorld[r][c];
            for (int c = 0; c < 3; ++c) world[c] = p[c] / p[3];
        };
        const TVgPoint3D *points = scene.grid.points.data();
        const std::vector<TVgTriMeshTriangleData> &triangles = scene.grid.triangles;
        uint32_t i = 0, hits = 0;
        for (auto _ : state) {
            const TVgPoint2D at = PickPoint(i++);
            double nearPoint[3], farPoint[3];
            toWorld(2.0 * at.x / (double)kWidth - 1.0, 1.0 - 2.0 * at.y / (double)kHeight, 0, nearPoint);
            toWorld(2.0 * at.x / (double)kWidth - 1.0, 1.0 - 2.0 * at.y / (double)kHeight, -1, farPoint);
            const float o[3] = {(float)nearPoint[0], (float)nearPoint[1], (float)nearPoint[2]};
            const float d[3] = {(float)(farPoint[0] - nearPoint[0]), (float)(farPoint[1] - nearPoint[1]),
                                (float)(farPoint[2] - nearPoint[2])};
            float nearest = INFINITY;
            uint32_t found = 0;
            for (const TVgTriMeshTriangleData &t : triangles) {
                const TVgPoint3D &p0 = points[t.pointIndices[0]], &p1 = points[t.pointIndices[1]],
                                 &p2 = points[t.pointIndices[2]];
                const float e1[3] = {p1.x - p0.x, p1.y - p0.y, p1.z - p0.z},
                            e2[3] = {p2.x - p0.x, p2.y - p0.y, p2.z - p0.z};
                const float q[3] = {d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2],
                                    d[0] * e2[1] - d[1] * e2[0]};
                const float det = e1[0] * q[0] + e1[1] * q[1] + e1[2] * q[2];
                if (fabsf(det) < 1e-12f) continue;
                const float inv = 1.0f / det;
                const float s[3] = {o[0] - p0.x, o[1] - p0.y, o[2] - p0.z};
                const float u = (s[0] * q[0] + s[1] * q[1] + s[2] * q[2]) * inv;
                if (u < 0.0f || u > 1.0f) continue;
                const float r[3] = {s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2],
                                    s[0] * e1[1] - s[1] * e1[0]};
                const float v = (d[0] * r[0] + d[1] * r[1] + d[2] * r[2]) * inv;
                if (v < 0.0f || u + v > 1.0f) continue;
                const float distance = (e2[0] * r[0] + e2[1] * r[1] + e2[2] * r[2]) * inv;
                if (distance < 0.0f) continue;
                ++found;
                if (distance < nearest) nearest = distance;
            }
            benchmark::DoNotOptimize(nearest);
            hits += found;
        }
        state.SetItemsProcessed(state.iterations());
        state.counters["hit share"] = state.iterations() ? (double)hits / (double)state.iterations() : 0.0;
    }
    ZiSystem_Exit();
}

void TriMeshWindowPointPick(benchmark::State &state) {
    ZiSystem_Initialize();
    Grid grid;
    std::vector<uint32_t> pixels(kWidth * kHeight);
    TVgPixmapDrawContextData dc = {};
    dc.pixmap = {pixels.data(), kWidth, kHeight, kWidth * 4, 32, kVgPixelTypeRGB32, kVgEndianBig, kVgEndianLittle};
    TVgObject drawContext = VgPixmapDrawContext_New(&dc), view = VgView_New();
    TVgViewAngleAspectCameraData cameraData = {
        {{{0, 0, 4}, {0, 0, 0}, {0, 1, 0}}, {0.5f, 50}, {{-1, 1}, 2, 2}}, 1.0f, 4.0f / 3.0f};
    TVgObject camera = VgViewAngleAspectCamera_New(&cameraData), triMesh = VgTriMesh_New(&grid.data);
    VgView_SetDrawContext(view, drawContext);
    VgView_SetCamera(view, camera);
    if (triMesh == nullptr) state.SkipWithError("the trimesh could not be made");
    const TVgPickDetailMasks mask = state.range(0) ? kVgPickDetailMaskXYZ | kVgPickDetailMaskDistance |
                                                         kVgPickDetailMaskNormal | kVgPickDetailMaskUV
                                                   : kVgPickDetailMaskDistance;
    uint32_t i = 0, hits = 0;
    for (auto _ : state) {
        const TVgWindowPointPickData data = {
            {kVgPickSortNearToFar, mask, 0}, {(float)(37 * i % kWidth), (float)(53 * i % kHeight)}, 0, 0};
        ++i;
        TVgObject pick = ZiWindowPointPick_New(&data);
        ZiView_StartPicking(view, pick);
        VgObject_Submit(triMesh, view);
        ZiView_EndPicking(view);
        uint32_t n = 0;
        ZiPick_GetNumHits(pick, &n);
        hits += n;
        VgObject_Dispose(pick);
    }
    state.counters["picks/s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
    state.counters["hit share"] = state.iterations() ? (double)hits / (double)state.iterations() : 0.0;
    for (TVgObject o : {triMesh, camera, view, drawContext})
        if (o) VgObject_Dispose(o);
    ZiSystem_Exit();
}

}  // namespace

BENCHMARK(TriMeshWindowPointPick)->Arg(0)->Arg(1)->ArgName("details")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Picks, AgainUnedited, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Picks, AfterAnEdit, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BruteForceLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
