/*
 * Window-point picks of a 1,000,000-triangle trimesh through a view: a
 * 501 x 1001 grid of points across the view of a perspective camera, picked
 * at points spread over the window, with and without the normal and uv
 * details. The figure to watch is picks per second (the target is at least
 * 50, under 20 ms a pick, on one core).
 */
#include "Object/Pick/Pick.h"
#include "Object/Renderer/PickRenderer.h"
#include "Object/Shape/Geometry/Linear/TriMesh.h"
#include "Object/View/View.h"
#include "System/System.h"
#include "VG3D.h"

#include <benchmark/benchmark.h>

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
