/*
 * Frames of the wireframe renderer: a trimesh of a 184 x 184 grid of points
 * (100,833 edges in its edge list, 66,978 triangles) seen by a perspective
 * camera, drawn into a 640 x 480 32-bit pixmap through a view, by its edge
 * list, by its triangles, and by its edge list with back faces culled. The
 * figure to watch is lines per second.
 */
#include "System/System.h"
#include "VG3D.h"

#include <benchmark/benchmark.h>

#include <math.h>

#include <vector>

namespace {

// Times whole frames of one mesh drawn through a view by the wireframe renderer. Grid builds the
// points, triangles and edges once, Data lends them out as a trimesh record, and Frames sets up
// the view, submits that record once per timed iteration and turns the line count into a rate. The
// three benchmarks differ just in the two flags they pass to Frames: whether the edge list is
// given and whether back faces are culled.
enum { kSide = 184, kWidth = 640, kHeight = 480 };

/* A gently waved grid with its triangles and every edge between them. */
struct Grid {
    std::vector<TVgPoint3D> points;
    std::vector<TVgTriMeshTriangleData> triangles;
    std::vector<TVgTriMeshEdgeData> edges;

    Grid() {
        for (uint32_t r = 0; r < kSide; ++r)
            for (uint32_t c = 0; c < kSide; ++c) {
                // The cast makes this a float division, so u and v run from 0 to 1 inclusive:
                // column 183 gives u = 1 and x = 2.
                const float u = (float)c / (kSide - 1), v = (float)r / (kSide - 1);
                points.push_back({4.0f * u - 2.0f, 3.0f * v - 1.5f, 0.2f * sinf(6 * u) * cosf(5 * v)});
            }
        const uint32_t none = kVgTriMeshNoTriangle, cells = kSide - 1;
        // Each cell pushes two triangles in row order, so this is the index of its first and
        // adding 1 gives its second. The edge list depends on the push order below.
        auto lower = [&](uint32_t r, uint32_t c) { return 2 * (r * cells + c); }; /* (i, i + 1, i + side + 1) */
        for (uint32_t r = 0; r < cells; ++r)
            for (uint32_t c = 0; c < cells; ++c) {
                const uint32_t i = r * kSide + c;
                triangles.push_back({{i, i + 1, i + kSide + 1}});
                triangles.push_back({{i, i + kSide + 1, i + kSide}});
            }
        for (uint32_t r = 0; r < kSide; ++r)
            for (uint32_t c = 0; c < kSide; ++c) {
                const uint32_t i = r * kSide + c;
                // The triangle above in the grid is the second one of the cell in row r - 1. For r
                // = 1, c = 0 the edge {184, 185} borders triangles 366 and 1; on the first and
                // last rows one side is none.
                if (c < cells)
                    edges.push_back({{i, i + 1}, {r < cells ? lower(r, c) : none, r > 0 ? lower(r - 1, c) + 1 : none}});
                if (r < cells)
                    edges.push_back(
                        {{i, i + kSide}, {c < cells ? lower(r, c) + 1 : none, c > 0 ? lower(r, c - 1) : none}});
                if (r < cells && c < cells) edges.push_back({{i, i + kSide + 1}, {lower(r, c), lower(r, c) + 1}});
            }
    }
    // The record points into the vectors without copying them, so the Grid must outlive it and
    // stay unchanged.
    TVgTriMeshData Data(bool withEdges) {
        TVgTriMeshData d = {};
        d.numTriangles = (uint32_t)triangles.size();
        d.triangles = triangles.data();
        d.numEdges = withEdges ? (uint32_t)edges.size() : 0;
        d.edges = withEdges ? edges.data() : nullptr;
        d.numPoints = (uint32_t)points.size();
        d.points = points.data();
        return d;
    }
};

void Frames(benchmark::State &state, bool withEdges, bool culled) {
    VgInitialize();
    Grid grid;
    std::vector<uint32_t> pixels(kWidth * kHeight);
    TVgPixmapDrawContextData data = {};
    data.pixmap = {pixels.data(), kWidth, kHeight, kWidth * 4, 32, kVgPixelTypeRGB32, kVgEndianBig, kVgEndianLittle};
    TVgObject drawContext = VgPixmapDrawContext_New(&data), view = VgView_New();
    TVgObject renderer = VgRenderer_NewFromType(kVgRendererTypeWireFrame);
    TVgViewAngleAspectCameraData camera = {};
    camera.cameraData.placement = {{0.3f, -0.4f, 4.5f}, {0, 0, 0}, {0, 1, 0}};
    camera.cameraData.range = {1, 20};
    camera.cameraData.viewPort = {{-1, 1}, 2, 2};
    camera.fov = 1.0f;
    // Without the casts 640 / 480 would be an integer division and give 1.
    camera.aspectRatioXToY = (float)kWidth / (float)kHeight;
    TVgObject cameraObject = VgViewAngleAspectCamera_New(&camera);
    VgView_SetDrawContext(view, drawContext);
    VgView_SetRenderer(view, renderer);
    VgView_SetCamera(view, cameraObject);
    const TVgTriMeshData mesh = grid.Data(withEdges);
    for (auto _ : state) {
        VgView_StartRendering(view);
        VgBackfacingStyle_Submit(culled ? kVgBackfacingStyleCulled : kVgBackfacingStyleBoth, view);
        VgTriMesh_Submit(&mesh, view);
        VgView_EndRendering(view);
    }
    // Without an edge list every triangle counts three lines, 3 * 66,978 = 200,934, so an edge
    // shared by two triangles counts twice.
    const double lines = withEdges ? (double)grid.edges.size() : 3.0 * (double)grid.triangles.size();
    // The library multiplies this per-frame figure by the iterations before dividing by the time:
    // 100,833 lines at 10 ms a frame read as about 10 million a second.
    state.counters["lines/s"] = benchmark::Counter(lines, benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel(withEdges ? (culled ? "edge list, culled (rate over every listed edge)" : "edge list") : "triangles");
    // The objects go before VgExit stops the library that made them.
    for (TVgObject o : {view, renderer, cameraObject, drawContext}) VgObject_Dispose(o);
    VgExit();
}

void EdgeList(benchmark::State &state) { Frames(state, true, false); }
void Triangles(benchmark::State &state) { Frames(state, false, false); }
void EdgeListCulled(benchmark::State &state) { Frames(state, true, true); }

BENCHMARK(EdgeList)->Unit(benchmark::kMillisecond);
BENCHMARK(Triangles)->Unit(benchmark::kMillisecond);
BENCHMARK(EdgeListCulled)->Unit(benchmark::kMillisecond);

}  // namespace
