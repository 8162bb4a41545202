/*
 * Fuzz target: NURB curves, NURB patches and trimmed patches decoded from
 * the input (orders, counts, control points and knots with their extreme
 * values, a subdivision style) and drawn through a view: curves and patches
 * through their exports as records and as objects, trimmed patches with raw
 * trim curves through the tessellator's own entry. A triangle whose
 * parameters lie outside the patch's domain aborts, and so does an input
 * that holds more than 64 MB of heap at once or takes more processor time
 * than its case may (two seconds, five for a trimmed patch).
 */
#include "FuzzSupport.h"
#include "MinimalRenderer.h"

#include "Object/Object.h"
#include "Object/ObjectHierarchy.h"
#include "Object/AttributeSet.h"
#include "Object/Shape/Geometry/Geometry.h"
#include "Object/Shape/Geometry/GeometryBundle.h"
#include "Object/Shape/Geometry/Nurbs/NURBPatch.h"
#include "Object/Shape/Geometry/Nurbs/NURBPatchTess.h"
#include "Object/View/View.h"
#include "VgCamera.h"
#include "VgDrawContext.h"
#include "VgGeometry.h"
#include "VgNURB.h"
#include "VgStyle.h"
#include "VgView.h"

#include <float.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include <vector>

/* Triangles the renderer took, over the run. */
uint64_t gFuzzReached = 0;

namespace {

/* The input's bytes, read as NURB values. */
struct Reader : FuzzReader {
    /* Mostly small values in steps of 1/16, now and then an extreme one. */
    float Special() {
        static const float kSpecial[16] = {NAN,   INFINITY, -INFINITY, 1e30f, -1e30f, 1e-30f,   0.0f,    -0.0f,
                                           1e7f,  1e-7f,    FLT_MAX,   FLT_MIN, 65536.0f, -1e7f, 0.5f, 3.0f};
        return kSpecial[Byte() % 16];
    }
    float Coordinate() {
        const uint8_t b = Byte();
        return b >= 0xF0 ? Special() : (float)b / 16.0f - 4.0f;
    }
    float Weight() {
        const uint8_t b = Byte();
        return b >= 0xF0 ? Special() : 0.25f + (float)b / 64.0f;
    }
    /* Knots from a start, in steps that are now and then 0 (a repeat) or
     * back (out of order). */
    std::vector<float> Knots(uint64_t count) {
        std::vector<float> knots;
        float at = Byte() >= 0xF0 ? Special() : 0.0f;
        for (uint64_t k = 0; k < count; ++k) {
            knots.push_back(at);
            const uint8_t b = Byte();
            at += b == 0xFF ? -1.0f : b % 3 == 0 ? 0.0f : (float)(b % 16 + 1) / 8.0f;
        }
        return knots;
    }
};

/* The heap the process holds, and the most it held since the input began,
 * counted by malloc and free hooks of the address sanitizer's allocator
 * (without it nothing is counted). */
int64_t gHeld = 0, gMostHeld = 0;
const int64_t kMostHeap = 64 << 20;
#if defined(__SANITIZE_ADDRESS__)
#define VG_FUZZ_HEAP_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VG_FUZZ_HEAP_HOOKS 1
#endif
#endif
#ifdef VG_FUZZ_HEAP_HOOKS
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void *, size_t),
                                                         void (*)(const volatile void *));
extern "C" size_t __sanitizer_get_allocated_size(const volatile void *);
void OnMalloc(const volatile void *, size_t size) {
    gHeld += (int64_t)size;
    if (gHeld > gMostHeld) gMostHeld = gHeld;
}
void OnFree(const volatile void *block) {
    if (block) gHeld -= (int64_t)__sanitizer_get_allocated_size(block);
}
void CountHeap() { __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree); }
#else
void CountHeap() {}
#endif

/* An input's cost is held to processor time, not to the time on the clock:
 * on a loaded machine an input of a quarter of a second may take more than
 * one on the clock, while one that costs more than its case may is a
 * finding wherever it runs. (The fuzzer's own limit, on the clock, stands
 * well above it for inputs that never end.) Each case's limit stands above
 * the most its bounded work takes under the instrumentation, which late in
 * a long fuzzing run on a loaded machine costs two to three times what it
 * costs in a run of the one input:
 *  - a curve or a patch, two seconds: the patches of 64 x 64 steps in every
 *    cell, which end at the renderer's budget of triangles, take 0.4 s
 *    alone and over a second late in a run;
 *  - a trimmed patch, five: before the tessellator refuses them, its trim
 *    curves may make 2^17 points and 2^12 more for each cell, each a curve
 *    evaluation (of order 9 at most here), and a curve that reaches far
 *    past the domain is refined into the grid's steps until it has made
 *    them all; that takes some 0.1 s without the instrumentation, 1.2 s
 *    with it alone and about three late in a run. */
struct CaseLimit {
    const char *what;
    double seconds;
};
const CaseLimit kCaseLimits[3] = {{"a curve", 2.0}, {"a patch", 2.0}, {"a trimmed patch", 5.0}};
double ProcessorSeconds() { return (double)clock() / CLOCKS_PER_SEC; }

/* The counting renderer: it takes polylines and triangles, and checks that
 * every triangle lies in the domain it was told. Past a budget of triangles
 * in one draw (those of one cell at 64 x 64 steps) it fails, as a renderer
 * may, so the largest bounded outputs (64 x 64 steps in every cell) end
 * early instead of taking the run's time: the tessellator's failure path is
 * exercised in their place. */
float gDomain[4] = {-INFINITY, INFINITY, -INFINITY, INFINITY};
uint32_t gTriangles = 0;
const uint32_t kTriangleBudget = 1 << 13;

TVgStatus TakeTriangle(TVgObject, void *, TVgObject, const void *data) {
    if (++gTriangles > kTriangleBudget) return kVgFailure;
    const TVgTriangleData *t = (const TVgTriangleData *)data;
    for (const TVgVertex3D &v : t->vertices) {
        TVgParam2D uv = {0, 0};
        if (v.attributeSet == NULL || ZiAttributeSet_Get(v.attributeSet, kVgAttributeTypeSurfaceUV, &uv) != kVgSuccess)
            continue;
        const float du = (gDomain[1] - gDomain[0]) * 1e-5f, dv = (gDomain[3] - gDomain[2]) * 1e-5f;
        if (!(uv.u >= gDomain[0] - du && uv.u <= gDomain[1] + du && uv.v >= gDomain[2] - dv &&
              uv.v <= gDomain[3] + dv))
            abort();
    }
    ++gFuzzReached;
    return kVgSuccess;
}
TVgStatus TakePolyLine(TVgObject, void *, TVgObject, const void *) { return kVgSuccess; }
TVgXFunctionPointer Geometries(TVgXMethodType type) {
    return type == kVgGeometryTypeTriangle ? Fn(TakeTriangle) : type == kVgGeometryTypePolyLine ? Fn(TakePolyLine)
                                                                                               : nullptr;
}
TVgXFunctionPointer RendererMeta(TVgXMethodType m) {
    return m == kVgXMethodTypeRendererSubmitGeometryMetaHandler ? Fn(Geometries) : MinimalRendererMeta(m);
}

/* Made once: a view on a small pixmap with a camera, and the renderer; a
 * run without them ends at once. */
struct Scene {
    uint32_t pixels[64 * 64] = {};
    TVgObject view = nullptr, renderer = nullptr;
};
Scene &TheScene() {
    static Scene scene;
    if (scene.view) return scene;
    FuzzStartLibrary();
    TVgPixmapDrawContextData data = {};
    data.pixmap = {scene.pixels, 64, 64, 64 * 4, 32, kVgPixelTypeRGB32, kVgEndianBig, kVgEndianLittle};
    TVgObject drawContext = VgPixmapDrawContext_New(&data);
    scene.view = VgView_New();
    if (drawContext == NULL || scene.view == NULL || VgView_SetDrawContext(scene.view, drawContext) != kVgSuccess)
        FuzzSetUpFailed("no view on a pixmap");
    TVgViewAngleAspectCameraData c = {};
    c.cameraData.placement = {{0, 0, 20}, {0, 0, 0}, {0, 1, 0}};
    c.cameraData.range = {1.0f, 100.0f};
    c.cameraData.viewPort = {{-1, 1}, 2, 2};
    c.fov = 1.0f;
    c.aspectRatioXToY = 1.0f;
    TVgObject camera = VgViewAngleAspectCamera_New(&c);
    if (camera == NULL || VgView_SetCamera(scene.view, camera) != kVgSuccess) FuzzSetUpFailed("no camera");
    TVgXObjectClass rendererClass =
        ZiObjectHierarchy_RegisterClassByType(kVgSharedTypeRenderer, 'fznb', nullptr, RendererMeta, nullptr, 0, 0);
    scene.renderer = rendererClass ? ZmObject_New(rendererClass, nullptr) : NULL;
    if (scene.renderer == NULL) FuzzSetUpFailed("the counting renderer is not registered");
    CountHeap();
    return scene;
}

/* A style whose constant counts stay small enough for an input to finish
 * quickly; the others as they come. */
TVgSubdivisionStyleData Style(Reader &in) {
    TVgSubdivisionStyleData s;
    s.method = (TVgSubdivisionMethod)in.Below(4);
    const float small[8] = {0.5f, 1.0f, 2.0f, 3.5f, 8.0f, 150.0f, -2.0f, NAN};
    const float tolerance[8] = {0.0f, 1e-6f, 0.05f, 0.5f, 2.0f, 20.0f, -1.0f, NAN};
    s.c1 = s.method == kVgSubdivisionMethodConstant ? small[in.Below(8)] : tolerance[in.Below(8)];
    s.c2 = small[in.Below(8)];
    return s;
}

void Draw(Scene &scene, const TVgSubdivisionStyleData &style, void (*submit)(void *, TVgObject), void *context) {
    gTriangles = 0;
    ZiView_Start(scene.view, scene.renderer);
    VgSubdivisionStyle_Submit(&style, scene.view);
    submit(context, scene.view);
    ZiView_End(scene.view, nullptr);
}

struct Curve {
    std::vector<TVgRationalPoint4D> points;
    std::vector<float> knots;
    TVgNURBCurveData data;
};
void CurveCase(Reader &in, Scene &scene) {
    Curve c;
    const uint32_t order = 1 + in.Below(17), n = order - 1 + in.Below(6);
    for (uint32_t i = 0; i < n; ++i) {
        const float w = in.Weight();
        c.points.push_back({in.Coordinate() * w, in.Coordinate() * w, in.Coordinate() * w, w});
    }
    c.knots = in.Knots((uint64_t)n + order);
    c.data = {order, n, c.points.data(), c.knots.data(), nullptr};
    const TVgSubdivisionStyleData style = Style(in);
    Draw(scene, style, [](void *p, TVgObject view) { VgNURBCurve_Submit(&((Curve *)p)->data, view); }, &c);
    TVgObject curve = VgNURBCurve_New(&c.data);
    if (curve == NULL) return;
    /* Twice: the second draw may take the cached polyline. */
    for (int k = 0; k < 2; ++k)
        Draw(scene, style, [](void *p, TVgObject view) { VgObject_Submit((TVgObject)p, view); }, curve);
    ZiObject_Dispose(curve);
}

struct Patch {
    std::vector<TVgRationalPoint4D> points;
    std::vector<float> uKnots, vKnots;
    TVgNURBPatchData data;
};
void DecodePatch(Reader &in, Patch *p) {
    const uint32_t uOrder = 1 + in.Below(12), vOrder = 1 + in.Below(12);
    const uint32_t columns = uOrder - 1 + in.Below(4), rows = vOrder - 1 + in.Below(4);
    for (uint32_t k = 0; k < rows * columns; ++k) {
        const float w = in.Weight();
        p->points.push_back({in.Coordinate() * w, in.Coordinate() * w, in.Coordinate() * w, w});
    }
    p->uKnots = in.Knots((uint64_t)columns + uOrder);
    p->vKnots = in.Knots((uint64_t)rows + vOrder);
    p->data = {uOrder, vOrder, rows, columns, p->points.data(), p->uKnots.data(), p->vKnots.data(), 0, NULL, NULL};
}

void PatchCase(Reader &in, Scene &scene) {
    Patch p;
    DecodePatch(in, &p);
    const TVgSubdivisionStyleData style = Style(in);
    Draw(scene, style, [](void *q, TVgObject view) { VgNURBPatch_Submit(&((Patch *)q)->data, view); }, &p);
    TVgObject patch = VgNURBPatch_New(&p.data);
    if (patch == NULL) return;
    Draw(scene, style, [](void *q, TVgObject view) { VgObject_Submit((TVgObject)q, view); }, patch);
    ZiObject_Dispose(patch);
}

/* What the patch class makes sure of before it calls the tessellator. */
bool Tessellable(const TVgNURBPatchData &d) { return ZiNURBPatch_ValidateData(&d) == kVgSuccess; }

/* The patch class's clamps, and a cap on the constant counts. */
TVgSubdivisionStyleData Clamped(TVgSubdivisionStyleData s) {
    if (s.method == kVgSubdivisionMethodConstant) {
        s.c1 = s.c1 >= 1.0f && s.c1 <= 16.0f ? s.c1 : 1.0f;
        s.c2 = s.c2 >= 1.0f && s.c2 <= 16.0f ? s.c2 : 1.0f;
    } else if (s.method == kVgSubdivisionMethodWorldSpace) {
        if (!(s.c1 >= 0.00001f)) s.c1 = 0.00001f;
    } else if (s.method == kVgSubdivisionMethodScreenSpace) {
        if (!(s.c1 >= 0.5f)) s.c1 = 0.5f;
    }
    return s;
}

struct Trimmed {
    Patch patch;
    TVgNURBPatchTessData data;
    std::vector<std::vector<TVgRationalPoint3D>> points;
    std::vector<std::vector<float>> knots;
    std::vector<TVgTrimCurveNode> nodes;
    TVgSubdivisionStyleData style;
    bool wantResult;
};

void TrimmedCase(Reader &in, Scene &scene) {
    Trimmed t;
    DecodePatch(in, &t.patch);
    const TVgNURBPatchData &d = t.patch.data;
    if (!Tessellable(d)) return;
    const float u0 = d.uKnots[d.uOrder - 1], u1 = d.uKnots[d.numColumns];
    const float v0 = d.vKnots[d.vOrder - 1], v1 = d.vKnots[d.numRows];
    /* Trim points mostly over the domain, a sixteenth of it a step. */
    for (uint32_t c = in.Below(5); c > 0; --c) {
        const uint32_t order = 1 + in.Below(12), n = in.Below(10);
        std::vector<TVgRationalPoint3D> points;
        for (uint32_t i = 0; i < n; ++i) {
            const float w = in.Weight();
            const float u = u0 + (in.Coordinate() + 4.0f) / 12.0f * (u1 - u0);
            const float v = v0 + (in.Coordinate() + 4.0f) / 12.0f * (v1 - v0);
            points.push_back({u * w, v * w, w});
        }
        t.points.push_back(points);
        t.knots.push_back(in.Knots((uint64_t)n + order));
        t.nodes.push_back({n, order, NULL, NULL, NULL});
    }
    for (size_t k = 0; k < t.nodes.size(); ++k) {
        t.nodes[k].knots = t.knots[k].data();
        t.nodes[k].controlPoints = t.points[k].data();
        t.nodes[k].next = k + 1 < t.nodes.size() ? &t.nodes[k + 1] : NULL;
    }
    t.data = {(int32_t)d.uOrder,   (int32_t)d.vOrder, d.numColumns, d.numRows, d.uKnots, d.vKnots, d.controlPoints,
              t.nodes.empty() ? NULL : t.nodes.data()};
    t.style = Clamped(Style(in));
    /* A bundle's triangles reach no renderer until the end, so the budget
     * cannot stop them: results are asked for at the constant counts only,
     * which stay at 16 steps or fewer. */
    t.wantResult = (in.Byte() & 1) && t.style.method == kVgSubdivisionMethodConstant;
    gDomain[0] = u0;
    gDomain[1] = u1;
    gDomain[2] = v0;
    gDomain[3] = v1;
    Draw(scene, t.style,
         [](void *p, TVgObject view) {
             Trimmed &t = *(Trimmed *)p;
             TVgObject bundle = t.wantResult ? ZiGeometryBundle_New() : NULL;
             if (t.wantResult && bundle == NULL) return;
             ZiNURBPatchTess_Tesselate(NULL, &t.data, NULL, &t.style, t.wantResult, bundle, view);
             if (bundle) {
                 ZiGeometry_Submit(bundle, view);
                 ZiObject_Dispose(bundle);
             }
         },
         &t);
    gDomain[0] = gDomain[2] = -INFINITY;
    gDomain[1] = gDomain[3] = INFINITY;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Scene &scene = TheScene();
    Reader in{{data, size}};
    const int64_t start = gHeld;
    gMostHeld = gHeld;
    const double began = ProcessorSeconds();
    const uint32_t which = in.Below(3);
    switch (which) {
        case 0: CurveCase(in, scene); break;
        case 1: PatchCase(in, scene); break;
        default: TrimmedCase(in, scene); break;
    }
    if (gMostHeld - start > kMostHeap) {
        fprintf(stderr, "the input held %lld bytes of heap at once\n", (long long)(gMostHeld - start));
        abort();
    }
    const double seconds = ProcessorSeconds() - began;
    const CaseLimit &limit = kCaseLimits[which];
    if (seconds > limit.seconds) {
        fprintf(stderr, "the input (%s) took %.2f s of processor time, past the %g s its case may take\n",
                limit.what, seconds, limit.seconds);
        abort();
    }
    return 0;
}
