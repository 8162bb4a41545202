/*
 * The editable mesh: a 256 x 256 grid of quads built vertex by vertex and
 * face by face under one bracket of delayed updates, the closing update
 * (components, orientation) included; and the trimesh that draws that grid.
 * The figures to watch are faces per second for the build (the target is
 * at least 100,000) and the time of one trimesh (the target is under
 * 200 ms).
 *
 * Frames and picks of a mesh through a view, which keeps its trimesh and
 * its pick decomposition between them:
 *   MeshFrame/0  a 200 x 200 grid whose vertices all carry a normal, drawn
 *                by the wireframe renderer into a 640 x 480 pixmap;
 *   MeshFrame/1  the same grid and one bow-tie quad (its outline crosses
 *                itself), which the triangulator cuts at the crossing;
 *   MeshFrame/2  the grid with one vertex lacking its normal: no trimesh
 *                can be made, the mesh is drawn face by face;
 *   MeshPick/0   window-point picks of a 150 x 150 grid with a corner;
 *   MeshPick/1   the same, an attribute set the mesh does not use edited
 *                before each pick (the edit is not timed);
 *   MeshPick/2   the grid picked beside a second grid of its kind.
 * Run with: build/bench/bin/MeshBench --benchmark_filter='MeshFrame|MeshPick'
 */
#include "Object/AttributeSet.h"
#include "Object/Pick/Pick.h"
#include "Object/Renderer/PickRenderer.h"
#include "Object/Shape/Geometry/Mesh/Mesh.h"
#include "Object/View/View.h"
#include "System/System.h"
#include "VG3D.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

enum { kCells = 256, kWidth = 640, kHeight = 480 };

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

/* Frames and picks ------------------------------------------------------------------------------ */

/* A set holding one normal; the caller owns it. */
TVgObject NewNormalSet(const TVgVector3D &n) {
    TVgObject set = ZiAttributeSet_New();
    if (set) ZiAttributeSet_Add(set, kVgAttributeTypeNormal, &n);
    return set;
}

/* A cells x cells grid of unit quads in the square [-1, 1] x [-1, 1] of the
 * plane z = 0, in a new mesh (NULL when it cannot be made); vertex k of the
 * grid has no normal when k is lacking, every other one the plane's. */
TVgObject NewViewGrid(int cells, bool normals, int lacking = -1) {
    TVgObject mesh = ZiMesh_New();
    if (mesh == nullptr || ZiMesh_DelayUpdates(mesh) != kVgSuccess) return mesh;
    TVgObject up = normals ? NewNormalSet({0, 0, 1}) : nullptr;
    std::vector<TVgMeshNode *> v;
    const float step = 2.0f / (float)cells;
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) {
            const int k = (int)v.size();
            const TVgVertex3D vertex = {{-1 + step * (float)i, -1 + step * (float)j, 0}, k == lacking ? nullptr : up};
            v.push_back(ZiMesh_VertexNew(mesh, &vertex));
        }
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            const int at = j * (cells + 1) + i;
            TVgMeshNode *quad[4] = {v[at], v[at + 1], v[at + cells + 2], v[at + cells + 1]};
            ZiMesh_FaceNew(mesh, 4, quad, nullptr);
        }
    if (up) ZiObject_Dispose(up);
    ZiMesh_ResumeUpdates(mesh);
    return mesh;
}

/* A quad whose outline crosses itself, beside the grid, its vertices with
 * normals. */
bool AddBowTie(TVgObject mesh) {
    TVgObject up = NewNormalSet({0, 0, 1});
    const float corners[4][2] = {{1.1f, -0.1f}, {1.3f, 0.1f}, {1.3f, -0.1f}, {1.1f, 0.1f}};
    TVgMeshNode *v[4];
    for (int k = 0; k < 4; ++k) {
        const TVgVertex3D vertex = {{corners[k][0], corners[k][1], 0}, up};
        v[k] = ZiMesh_VertexNew(mesh, &vertex);
    }
    if (up) ZiObject_Dispose(up);
    return ZiMesh_FaceNew(mesh, 4, v, nullptr) != nullptr;
}

/* The library, a pixmap, a view of the square [-1.4, 1.4] with the
 * wireframe renderer, and the meshes it shows. */
struct Scene {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(kWidth * kHeight);
    TVgObject drawContext = nullptr, view = nullptr, camera = nullptr, renderer = nullptr;
    std::vector<TVgObject> meshes;

    Scene() {
        ZiSystem_Initialize();
        TVgPixmapDrawContextData dc = {};
        dc.pixmap = {pixels.data(), kWidth, kHeight, kWidth * 4, 32, kVgPixelTypeRGB32, kVgEndianBig, kVgEndianLittle};
        drawContext = VgPixmapDrawContext_New(&dc);
        view = VgView_New();
        TVgViewAngleAspectCameraData cameraData = {
            {{{0, 0, 4}, {0, 0, 0}, {0, 1, 0}}, {0.5f, 50}, {{-1, 1}, 2, 2}}, 0.8f, (float)kWidth / (float)kHeight};
        camera = VgViewAngleAspectCamera_New(&cameraData);
        renderer = VgRenderer_NewFromType(kVgRendererTypeWireFrame);
        VgView_SetDrawContext(view, drawContext);
        VgView_SetCamera(view, camera);
        VgView_SetRenderer(view, renderer);
    }
    ~Scene() {
        for (TVgObject o : meshes)
            if (o) VgObject_Dispose(o);
        for (TVgObject o : {renderer, camera, view, drawContext})
            if (o) VgObject_Dispose(o);
        ZiSystem_Exit();
    }
    bool Ready() const {
        if (!(drawContext && view && camera && renderer)) return false;
        for (TVgObject o : meshes)
            if (o == nullptr) return false;
        return true;
    }
    /* The meshes side by side, each moved by its place in the list. */
    void SubmitMeshes() {
        for (size_t k = 0; k < meshes.size(); ++k) {
            const TVgVector3D by = {0, 0, -(float)k};
            VgTranslateTransform_Submit(&by, view);
            VgObject_Submit(meshes[k], view);
        }
    }
    void Frame() {
        VgView_StartRendering(view);
        SubmitMeshes();
        VgView_EndRendering(view);
    }
    /* One window-point pick near the window's middle; its number of hits. */
    uint32_t Pick(uint32_t i) {
        const TVgPoint2D point = {(float)(kWidth / 2 - 40 + 13 * i % 80), (float)(kHeight / 2 - 40 + 7 * i % 80)};
        const TVgWindowPointPickData data = {{kVgPickSortNearToFar, kVgPickDetailMaskDistance, 0}, point, 0, 0};
        TVgObject pick = ZiWindowPointPick_New(&data);
        ZiView_StartPicking(view, pick);
        SubmitMeshes();
        ZiView_EndPicking(view);
        uint32_t n = 0;
        ZiPick_GetNumHits(pick, &n);
        VgObject_Dispose(pick);
        return n;
    }
};

void MeshFrame(benchmark::State &state) {
    Scene scene;
    const int kind = (int)state.range(0);
    const int cells = 200;
    scene.meshes.push_back(NewViewGrid(cells, true, kind == 2 ? (cells + 1) * (cells / 2) + cells / 2 : -1));
    if (kind == 1 && scene.meshes[0] && !AddBowTie(scene.meshes[0])) state.SkipWithError("no bow-tie");
    if (!scene.Ready()) state.SkipWithError("the scene could not be made");
    scene.Frame(); /* what the mesh keeps from frame to frame is made */
    for (auto _ : state) scene.Frame();
    state.SetLabel(kind == 0 ? "grid with normals" : kind == 1 ? "and one bow-tie quad" : "one vertex without a normal");
}

/* A grid with a corner, whose pick decomposition makes a set of its own. */
TVgObject NewPickGrid() {
    TVgObject mesh = NewViewGrid(150, false);
    if (mesh == nullptr) return nullptr;
    TVgMeshIterator it;
    TVgMeshNode *face = ZiMesh_FirstMeshFace(mesh, &it);
    TVgMeshIterator vt;
    TVgMeshNode *vertex = face ? ZiMesh_FirstFaceVertex(face, &vt) : nullptr;
    TVgObject set = NewNormalSet({0, 0, 1});
    if (vertex && set) ZiMesh_CornerSetAttributeSet(mesh, vertex, face, set);
    if (vertex) {
        TVgObject own = ZiAttributeSet_New();
        const float ambient = 0.5f;
        ZiAttributeSet_Add(own, kVgAttributeTypeAmbientCoefficient, &ambient);
        ZiMesh_SetVertexAttributeSet(mesh, vertex, own);
        ZiObject_Dispose(own);
    }
    if (set) ZiObject_Dispose(set);
    return mesh;
}

void MeshPick(benchmark::State &state) {
    Scene scene;
    const int kind = (int)state.range(0);
    scene.meshes.push_back(NewPickGrid());
    if (kind == 2) scene.meshes.push_back(NewPickGrid());
    TVgObject unrelated = ZiAttributeSet_New();
    if (!scene.Ready() || unrelated == nullptr) state.SkipWithError("the scene could not be made");
    scene.Pick(0); /* what the meshes keep from pick to pick is made */
    uint32_t i = 0, hits = 0;
    float value = 0;
    for (auto _ : state) {
        if (kind == 1) {
            state.PauseTiming();
            value += 1;
            ZiAttributeSet_Add(unrelated, kVgAttributeTypeSpecularControl, &value);
            state.ResumeTiming();
        }
        hits += scene.Pick(i++);
    }
    if (unrelated) ZiObject_Dispose(unrelated);
    state.counters["hit share"] = state.iterations() ? (double)hits / (double)state.iterations() : 0.0;
    state.SetLabel(kind == 0 ? "alone" : kind == 1 ? "after an unrelated edit" : "beside a second mesh");
}

}  // namespace

BENCHMARK(MeshGridBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(MeshGridTriMesh)->Unit(benchmark::kMillisecond);
BENCHMARK(MeshFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(MeshPick)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
