/*
 * A sphere of 100,000 triangles drawn through the interactive renderer
 * into a 640 x 480 memory (pixmap) draw context, one frame per iteration,
 * on three trimesh paths: shared vertices wholly inside the view volume,
 * shared vertices crossing it (clipped), and per-pixel interpolation (the
 * unshared path); and crossing the view volume under each shading style
 * (flat, smooth and per-pixel interpolation). Where OSMesa is built in,
 * llvmpipe draws the same mesh as indexed triangles with the same matrices
 * and lighting (an ambient and a directional light, Lambert; smooth, or flat
 * where 'lyrl' draws flat), and the ratios are printed.
 */
#include "VG3D.h"

#include <benchmark/benchmark.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <chrono>
#include <vector>

#ifdef VG_BENCH_OSMESA
#include <GL/osmesa.h>
#endif

namespace {

// Measures how many triangles per second each drawing path handles and stores the figures in
// arrays indexed by Path, which main prints once the runs are over. Both benchmark functions draw
// the one static mesh from TheSphere. Lyrel submits it to a Scene, while Llvmpipe builds a Scene
// only long enough to read its camera matrix and then draws through OpenGL. Each timed loop waits
// for its frame to finish, so the two rates can be divided.
constexpr uint32_t kWidth = 640, kHeight = 480;
constexpr int kStacks = 224, kSlices = 224; /* 2 x 224 x 223 = 99,904 triangles */

// Holds a unit sphere centred on the origin, so a point's coordinates also serve as its normal.
// Points lie row by row from pole to pole, kSlices to a row, which is the layout the index
// arithmetic below depends on.
struct Sphere {
    std::vector<TVgPoint3D> points;
    std::vector<TVgVector3D> normals;
    std::vector<TVgTriMeshTriangleData> triangles;
    Sphere() {
        // Rows include both poles, giving 225 rows, while columns stop before kSlices because the
        // last column joins back to the first. That makes 225 x 224 = 50,400 points.
        for (int i = 0; i <= kStacks; ++i)
            for (int j = 0; j < kSlices; ++j) {
                const double theta = M_PI * i / kStacks, phi = 2 * M_PI * j / kSlices;
                const float x = (float)(sin(theta) * cos(phi)), y = (float)cos(theta), z = (float)(sin(theta) * sin(phi));
                points.push_back({x, y, z});
                normals.push_back({x, y, z});
            }
        for (int i = 0; i < kStacks; ++i)
            for (int j = 0; j < kSlices; ++j) {
                // The modulo closes the seam: for i = 1, j = 223 the corners are a = 447, b = 224,
                // c = 671 and d = 448, so the cell spans the last and first columns.
                const uint32_t a = i * kSlices + j, b = i * kSlices + (j + 1) % kSlices, c = a + kSlices,
                               d = b + kSlices;
                // In the first row a and b coincide at the pole, and in the last row c and d do,
                // so each of those cells gives one triangle instead of two with one of no area.
                if (i > 0) triangles.push_back({{a, b, c}});
                if (i + 1 < kStacks) triangles.push_back({{b, d, c}});
            }
    }
};

// Built on the first call and shared by every later run. Both benchmarks call it before they start
// their clocks, so its construction is not timed.
const Sphere &TheSphere() {
    static const Sphere sphere;
    return sphere;
}

// The values index kDistances, kStyles, both result arrays and the names in main, so a new path
// needs an entry in each, in the same order, before kPaths.
enum Path { kSharedUnclipped, kClipped, kPerPixel, kClippedFlat, kClippedPerPixel, kPaths };
// Camera z by path. With the x and y offsets in Scene, 3.2 puts the eye about 3.24 from the
// sphere's centre and 1.6 about 1.68, near enough for the sphere to overrun the view.
const float kDistances[kPaths] = {3.2f, 1.6f, 3.2f, 1.6f, 1.6f};
const TVgInterpolationStyle kStyles[kPaths] = {kVgInterpolationStyleVertex, kVgInterpolationStyleVertex,
                                               kVgInterpolationStylePixel, kVgInterpolationStyleNone,
                                               kVgInterpolationStylePixel};

/* Triangles per second by path, for the ratios. */
double gLyrel[kPaths], gLlvmpipe[kPaths];

struct Scene {
    // The draw context renders straight into this vector. Members are destroyed after the
    // destructor's body has run, so the context is disposed of before its memory goes.
    std::vector<uint32_t> pixels = std::vector<uint32_t>((size_t)kWidth * kHeight);
    TVgObject drawContext = nullptr, view = nullptr, renderer = nullptr, camera = nullptr, lights = nullptr,
              lambert = nullptr;
    explicit Scene(Path path) {
        TVgPixmapDrawContextData data = {};
        data.drawContextData.clearImageMethod = kVgClearImageMethodColor;
        // Alpha 1 and black, which the covered pixel count in Lyrel relies on.
        data.drawContextData.clearImageColor = {1, 0, 0, 0};
        data.pixmap = {pixels.data(), kWidth, kHeight, kWidth * 4, 32, kVgPixelTypeRGB32, kVgEndianBig, kVgEndianLittle};
        drawContext = VgPixmapDrawContext_New(&data);
        view = VgView_New();
        renderer = VgRenderer_NewFromType(kVgRendererTypeInteractive);
        VgView_SetRenderer(view, renderer);
        VgView_SetDrawContext(view, drawContext);
        TVgViewAngleAspectCameraData c = {};
        c.cameraData.placement = {{0.3f, 0.4f, kDistances[path]}, {0, 0, 0}, {0, 1, 0}};
        c.cameraData.range = {0.1f, 20};
        c.cameraData.viewPort = {{-1, 1}, 2, 2};
        c.fov = 1.0f;
        c.aspectRatioXToY = (float)kWidth / kHeight;
        camera = VgViewAngleAspectCamera_New(&c);
        VgView_SetCamera(view, camera);
        lights = VgLightGroup_New();
        TVgLightData ambient = {kVgTrue, 0.3f, {1, 1, 1}};
        TVgObject light = VgAmbientLight_New(&ambient);
        VgGroup_AddObject(lights, light);
        // The local handle is given up once the group has the light, and the variable is reused
        // for the next one, so the destructor has only the group to dispose of.
        VgObject_Dispose(light);
        TVgDirectionalLightData d = {{kVgTrue, 0.8f, {1, 1, 1}}, kVgFalse, {-0.4f, -0.5f, -1}};
        light = VgDirectionalLight_New(&d);
        VgGroup_AddObject(lights, light);
        VgObject_Dispose(light);
        VgView_SetLightGroup(view, lights);
        lambert = VgLambertIllumination_New();
    }
    ~Scene() {
        // Null handles are skipped, so a Scene whose renderer could not be created can still be
        // destroyed.
        for (TVgObject o : {lambert, lights, camera, renderer, view, drawContext})
            if (o) VgObject_Dispose(o);
    }
};

void Lyrel(benchmark::State &state, Path path) {
    if (VgInitialize() != kVgSuccess) {
        state.SkipWithError("no library");
        return;
    }
    {
        const Sphere &s = TheSphere();
        // The enclosing block ends the Scene's life before VgExit, so its objects are disposed of
        // while the library is still initialised.
        Scene scene(path);
        if (!scene.renderer) {
            state.SkipWithError("no interactive renderer");
        } else {
            TVgTriMeshAttributeData normals = {kVgAttributeTypeNormal, (void *)s.normals.data(), nullptr};
            TVgTriMeshData mesh = {};
            mesh.numTriangles = (uint32_t)s.triangles.size();
            // The casts only satisfy the non-const fields. The arrays belong to the shared sphere,
            // so every later run depends on their staying unchanged.
            mesh.triangles = const_cast<TVgTriMeshTriangleData *>(s.triangles.data());
            mesh.numPoints = (uint32_t)s.points.size();
            mesh.points = const_cast<TVgPoint3D *>(s.points.data());
            mesh.numVertexAttributeTypes = 1;
            mesh.vertexAttributeTypes = &normals;
            // Written by hand for the unit sphere; it must change if the sphere's radius or centre
            // does.
            mesh.bBox = {{-1, -1, -1}, {1, 1, 1}, kVgFalse};
            const auto began = std::chrono::steady_clock::now();
            for (auto _ : state) {
                VgView_StartRendering(scene.view);
                TVgViewStatus status;
                // A retraverse status asks for the whole scene again, so shader, style and mesh
                // are all resubmitted, with the state ahead of the mesh it applies to. Extra
                // passes add time but not triangles, which are counted once per iteration.
                do {
                    VgShader_Submit(scene.lambert, scene.view);
                    VgInterpolationStyle_Submit(kStyles[path], scene.view);
                    VgTriMesh_Submit(&mesh, scene.view);
                    status = VgView_EndRendering(scene.view);
                } while (status == kVgViewStatusRetraverse);
                VgView_Sync(scene.view);
                benchmark::ClobberMemory();
            }
            const double triangles = (double)s.triangles.size() * (double)state.iterations();
            // The library may call this function several times with different iteration counts;
            // each call overwrites the figure, so main sees the last.
            gLyrel[path] = triangles / std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
            state.counters["triangles/s"] = benchmark::Counter(triangles, benchmark::Counter::kIsRate);
            /* the picture drawn: pixels of the sphere, not of the clear colour */
            double covered = 0;
            // The mask drops the top byte, so the alpha of the clear colour does not make a
            // background pixel count as covered.
            for (uint32_t p : scene.pixels) covered += (p & 0xFFFFFF) != 0;
            state.counters["covered pixels"] = covered;
        }
    }
    VgExit();
}

#ifdef VG_BENCH_OSMESA
/* The same mesh, matrices and lights through llvmpipe, as indexed triangles. */
void Llvmpipe(benchmark::State &state, Path path) {
    if (VgInitialize() != kVgSuccess) {
        state.SkipWithError("no library");
        return;
    }
    TVgMatrix4x4 worldToFrustum;
    {
        Scene scene(path);
        // Taking the matrix from the same camera keeps both renderers on the same view. It is
        // copied into a local, so it outlives the Scene and VgExit.
        VgCamera_GetWorldToFrustum(scene.camera, &worldToFrustum);
    }
    VgExit();
    const Sphere &s = TheSphere();
    std::vector<uint32_t> indices;
    // Flattens the triangles to three indices each, 299,712 in all, as glDrawElements expects.
    for (const TVgTriMeshTriangleData &t : s.triangles) indices.insert(indices.end(), t.pointIndices, t.pointIndices + 3);
    std::vector<uint32_t> pixels((size_t)kWidth * kHeight);
    OSMesaContext context = OSMesaCreateContextExt(OSMESA_BGRA, 24, 0, 0, nullptr);
    if (!context || !OSMesaMakeCurrent(context, pixels.data(), GL_UNSIGNED_BYTE, kWidth, kHeight)) {
        state.SkipWithError("no OSMesa context");
        if (context) OSMesaDestroyContext(context);
        return;
    }
    float m[16];
    for (int i = 0; i < 4; ++i) {
        // No transpose is needed: the source is laid out for row vectors, which in memory matches
        // OpenGL's column-major order for column vectors.
        m[4 * i + 0] = worldToFrustum.value[i][0];
        m[4 * i + 1] = worldToFrustum.value[i][1];
        // Remaps depth from 0 to -1 onto OpenGL's -1 to 1 as z' = -2z - w. At z = 0 this gives -w,
        // the near plane, and at z = -w it gives 2w - w = w, the far plane.
        m[4 * i + 2] = -2 * worldToFrustum.value[i][2] - worldToFrustum.value[i][3];
        m[4 * i + 3] = worldToFrustum.value[i][3];
    }
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(m);
    glMatrixMode(GL_MODELVIEW);
    // The projection matrix holds the whole transform, so normals and light stay in world space.
    // This must precede the GL_POSITION call, which transforms the direction by the current
    // modelview matrix.
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Fixed-function OpenGL lights vertices only, so the per-pixel paths are also compared with
    // smooth shading.
    glShadeModel(kStyles[path] == kVgInterpolationStyleNone ? GL_FLAT : GL_SMOOTH);
    glEnable(GL_LIGHTING);
    // OpenGL wants the direction towards the light, so this is the negated direction from Scene;
    // its w of 0 makes the light directional.
    const float ambient[4] = {0.3f, 0.3f, 0.3f, 1}, diffuse[4] = {0.8f, 0.8f, 0.8f, 1},
                direction[4] = {0.4f, 0.5f, 1, 0}, grey[4] = {0.5f, 0.5f, 0.5f, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glEnable(GL_LIGHT0);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_POSITION, direction);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, grey);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    // OpenGL keeps only the pointers, which stay valid because the sphere is static. Stride 0
    // requires points and normals to be tightly packed floats.
    glVertexPointer(3, GL_FLOAT, 0, s.points.data());
    glNormalPointer(GL_FLOAT, 0, s.normals.data());
    const auto began = std::chrono::steady_clock::now();
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDrawElements(GL_TRIANGLES, (GLsizei)indices.size(), GL_UNSIGNED_INT, indices.data());
        // Waits for the drawing to complete, so that each iteration's time includes the
        // rasterisation.
        glFinish();
    }
    const double triangles = (double)s.triangles.size() * (double)state.iterations();
    gLlvmpipe[path] = triangles / std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    state.counters["triangles/s"] = benchmark::Counter(triangles, benchmark::Counter::kIsRate);
    OSMesaDestroyContext(context);
}
#endif

}  // namespace

BENCHMARK_CAPTURE(Lyrel, SharedUnclipped, kSharedUnclipped)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Lyrel, Clipped, kClipped)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Lyrel, PerPixel, kPerPixel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Lyrel, ClippedFlat, kClippedFlat)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Lyrel, ClippedPerPixel, kClippedPerPixel)->Unit(benchmark::kMillisecond)->UseRealTime();
#ifdef VG_BENCH_OSMESA
BENCHMARK_CAPTURE(Llvmpipe, SharedUnclipped, kSharedUnclipped)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Llvmpipe, Clipped, kClipped)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Llvmpipe, PerPixel, kPerPixel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Llvmpipe, ClippedFlat, kClippedFlat)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Llvmpipe, ClippedPerPixel, kClippedPerPixel)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

int main(int argc, char **argv) {
    // Set before any benchmark runs, as the driver reads it when it starts up; the final 1
    // replaces a value already in the environment.
    setenv("LP_NUM_THREADS", "0", 1); /* llvmpipe draws on the calling thread */
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const char *names[] = {"shared, unclipped", "shared, clipped", "per-pixel (unshared)", "clipped, flat",
                           "clipped, per-pixel"};
    // A path that was filtered out or skipped keeps its initial zero and prints as 0.00.
    for (int p = 0; p < kPaths; ++p) {
        printf("\nsphere of 100,000 triangles, %s: %.2f M triangles/s", names[p], gLyrel[p] / 1e6);
        // Also guards the division, as the figure stays zero when the OSMesa run did not take
        // place.
        if (gLlvmpipe[p] > 0)
            printf(", llvmpipe %.2f M/s, ratio %.2f", gLlvmpipe[p] / 1e6, gLyrel[p] / gLlvmpipe[p]);
    }
    if (gLlvmpipe[0] <= 0) printf("\n(built without OSMesa: run bench/setup and reconfigure for the comparison)");
    printf("\n");
    return 0;
}
