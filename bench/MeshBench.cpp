/*
 * The editable mesh: a 256 x 256 grid of quads built vertex by vertex and
 * face by face under one bracket of delayed updates, the closing update
 * (components, orientation) included; and the trimesh that draws that grid.
 * The figures to watch are faces per second for the build (the target is
 * at least 100,000) and the time of one trimesh (the target is under
 * 200 ms).
 */
#include "Object/Shape/Geometry/Mesh/Mesh.h"
#include "System/System.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

enum { kCells = 256 };

/* The grid in a new mesh, or NULL. */
TVgObject NewGrid() {
    TVgObject mesh = ZiMesh_New();
    if (mesh == nullptr || ZiMesh_DelayUpdates(mesh) != kVgSuccess) return mesh;
    std::vector<TVgMeshNode *> v;
    v.reserve((kCells + 1) * (kCells + 1));
    for (int j = 0; j <= kCells; ++j)
        for (int i = 0; i <= kCells; ++i) {
            const TVgVertex3D vertex = {{(float)i, (float)j, (float)((i * j) % 7) * 0.01f}, nullptr};
            v.push_back(ZiMesh_VertexNew(mesh, &vertex));
        }
    for (int j = 0; j < kCells; ++j)
        for (int i = 0; i < kCells; ++i) {
            const int at = j * (kCells + 1) + i;
            TVgMeshNode *quad[4] = {v[at], v[at + 1], v[at + kCells + 2], v[at + kCells + 1]};
            ZiMesh_FaceNew(mesh, 4, quad, nullptr);
        }
    ZiMesh_ResumeUpdates(mesh);
    return mesh;
}

void MeshGridBuild(benchmark::State &state) {
    ZiSystem_Initialize();
    for (auto _ : state) {
        TVgObject mesh = NewGrid();
        state.PauseTiming();
        uint32_t faces = 0;
        if (mesh == nullptr || ZiMesh_GetNumFaces(mesh, &faces) != kVgSuccess || faces != kCells * kCells)
            state.SkipWithError("the grid could not be built");
        if (mesh) ZiObject_Dispose(mesh);
        state.ResumeTiming();
    }
    state.SetItemsProcessed((int64_t)state.iterations() * kCells * kCells);
    ZiSystem_Exit();
}

void MeshGridTriMesh(benchmark::State &state) {
    ZiSystem_Initialize();
    TVgObject mesh = NewGrid();
    if (mesh == nullptr) state.SkipWithError("the grid could not be built");
    for (auto _ : state) {
        TVgObject triMesh = nullptr;
        if (mesh && ZiMesh_BuildTriMesh(mesh, kVgTrue, &triMesh, nullptr) == 0) state.SkipWithError("no trimesh");
        state.PauseTiming();
        if (triMesh) ZiObject_Dispose(triMesh);
        state.ResumeTiming();
    }
    state.SetItemsProcessed((int64_t)state.iterations() * kCells * kCells);
    if (mesh) ZiObject_Dispose(mesh);
    ZiSystem_Exit();
}

}  // namespace

BENCHMARK(MeshGridBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(MeshGridTriMesh)->Unit(benchmark::kMillisecond);
