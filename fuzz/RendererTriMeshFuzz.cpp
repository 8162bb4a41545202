/*
 * Fuzz target: trimeshes of a valid shape (a point and a triangle at least,
 * indices in range, arrays as long as their counts: records the core's
 * validation accepts) whose numbers are anything the input makes them
 * (NaN, infinities, huge and tiny values, repeated and collinear points, a
 * bounding box that lies), drawn by the interactive renderer on the
 * software engine under the styles, illumination, lights and camera the
 * input picks. The renderer's trimesh method is called straight from the
 * frame, inside an entry as the view calls it, so the core's own checks of
 * immediate data do not stand in front of it. Any read or write out of
 * bounds, any other fault the sanitizers see, or a failed assertion the
 * renderer or the core reports, ends the run.
 */
#include "FuzzSupport.h"

#include "LY_Methods.h"
#include "LY_TriMesh.h"
#include "Object/Shape/Geometry/Linear/TriMesh.h"
#include "VG3D.h"
#include "engine/Manager/Manager.h"
#include "engine/Software/SoftwareEngine.h"
#include "System/Stub.h"

#include <math.h>
#include <string.h>

#include <algorithm>
#include <vector>

namespace {

constexpr uint32_t kWidth = 32, kHeight = 24;
/* A large mesh costs no more input than a small one: the input gives its
 * first points, triangles and values, and the rest repeat them (a small
 * one takes every value from the input). */
constexpr uint32_t kGiven = 8;

template <typename T>
void RepeatGiven(std::vector<T> &values) {
    for (size_t i = kGiven; i < values.size(); ++i) values[i] = values[i % kGiven];
}

/* The input's bytes in order, 0 once they run out. */
struct Reader {
    const uint8_t *data;
    size_t size, at = 0;
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    uint32_t Below(uint32_t limit) { return limit ? Byte() % limit : 0; }
    uint16_t Word() { return (uint16_t)(Byte() | Byte() << 8); }
    /* A coordinate: mostly ordinary, sometimes one of the values that break arithmetic. */
    float Value() {
        const uint8_t kind = Byte();
        switch (kind % 16) {
            case 0: return NAN;
            case 1: return INFINITY;
            case 2: return -INFINITY;
            case 3: return 1e30f;
            case 4: return -1e30f;
            case 5: return 1e-30f;
            case 6: return 0.0f;
            case 7: return (float)(int16_t)Word();
            default: return ((float)(int16_t)Word()) / 8192.0f;
        }
    }
};

struct World {
    std::vector<uint32_t> pixels;
    TVgObject view = nullptr, renderer = nullptr, drawContext = nullptr;
    TVgObject cameras[3] = {};
    TVgObject lightGroups[3] = {};
    TVgObject illuminations[3] = {};
    TVgObject shader = nullptr;
};

TVgObject iLightGroup(int kind) {
    TVgObject group = VgLightGroup_New();
    TVgLightData ambient = {kVgTrue, 0.3f, {1, 1, 1}};
    TVgObject light = VgAmbientLight_New(&ambient);
    VgGroup_AddObject(group, light);
    VgObject_Dispose(light);
    if (kind >= 1) {
        TVgDirectionalLightData d = {{kVgTrue, 0.8f, {1, 0.9f, 0.8f}}, kVgFalse, {0.3f, -0.4f, -1}};
        light = VgDirectionalLight_New(&d);
        VgGroup_AddObject(group, light);
        VgObject_Dispose(light);
    }
    if (kind >= 2) {
        TVgPointLightData p = {{kVgTrue, 1, {1, 1, 1}}, kVgFalse, 2, {0, 0, 2}};
        light = VgPointLight_New(&p);
        VgGroup_AddObject(group, light);
        VgObject_Dispose(light);
        TVgSpotLightData s = {{kVgTrue, 1, {1, 1, 1}}, kVgFalse, 1, {0, 0, 3}, {0, 0, -1}, 0.2f, 0.5f, 1};
        light = VgSpotLight_New(&s);
        VgGroup_AddObject(group, light);
        VgObject_Dispose(light);
    }
    return group;
}

World &iWorld() {
    static World w;
    if (w.view) return w;
    FuzzStartLibrary();
    if (KyMgrGlobals.head == nullptr) (void)KySWRegister();
    if (KyMgrGlobals.head == nullptr) FuzzSetUpFailed("no software engine");
    if (!VgObjectHierarchy_IsTypeRegistered(kVgRendererTypeInteractive) && LYiPlugIn_Register() != kVgSuccess)
        FuzzSetUpFailed("the interactive renderer is not registered");
    w.pixels.assign(kWidth * kHeight, 0);
    TVgPixmapDrawContextData data = {};
    data.drawContextData.clearImageMethod = kVgClearImageMethodColor;
    data.drawContextData.clearImageColor = {1, 0, 0, 0};
    data.pixmap = {w.pixels.data(), kWidth, kHeight, kWidth * 4, 32, kVgPixelTypeRGB32, kVgEndianBig,
                   kVgEndianLittle};
    w.drawContext = VgPixmapDrawContext_New(&data);
    w.view = VgView_New();
    w.renderer = VgRenderer_NewFromType(kVgRendererTypeInteractive);
    /* inside, crossing the volume's sides, and with the mesh around the eye */
    const float distances[3] = {8, 1.5f, 0.2f};
    for (int i = 0; i < 3; ++i) {
        TVgViewAngleAspectCameraData c = {};
        c.cameraData.placement = {{0, 0, distances[i]}, {0, 0, 0}, {0, 1, 0}};
        c.cameraData.range = {0.1f, 50};
        c.cameraData.viewPort = {{-1, 1}, 2, 2};
        c.fov = 1.0f;
        c.aspectRatioXToY = (float)kWidth / kHeight;
        w.cameras[i] = VgViewAngleAspectCamera_New(&c);
        w.lightGroups[i] = iLightGroup(i);
    }
    w.illuminations[0] = VgPhongIllumination_New();
    w.illuminations[1] = VgLambertIllumination_New();
    w.illuminations[2] = VgNULLIllumination_New();
    static uint32_t texels[16];
    for (uint32_t i = 0; i < 16; ++i) texels[i] = 0xFF000000u | i * 0x0F0F0F;
    TVgObject storage = VgMemoryStorage_New(reinterpret_cast<unsigned char *>(texels), sizeof texels);
    TVgStoragePixmap pixmap = {storage, 4, 4, 16, 32, kVgPixelTypeRGB32, kVgEndianLittle, kVgEndianLittle};
    TVgObject texture = VgPixmapTexture_New(&pixmap);
    VgObject_Dispose(storage);
    w.shader = VgTextureShader_New(texture);
    VgObject_Dispose(texture);
    bool made = w.drawContext && w.view && w.renderer && w.shader &&
                VgView_SetRenderer(w.view, w.renderer) == kVgSuccess &&
                VgView_SetDrawContext(w.view, w.drawContext) == kVgSuccess;
    for (int i = 0; i < 3; ++i) made = made && w.cameras[i] && w.lightGroups[i] && w.illuminations[i];
    if (!made) FuzzSetUpFailed("no view with the interactive renderer on a pixmap");
    return w;
}

}  // namespace

/* Frames drawn and meshes the renderer took, for the seed replay's check. */
int gRendererFuzzFrames = 0, gRendererFuzzMeshes = 0;
/* Pixels the frames lit (the background is black), over the run. */
uint64_t gFuzzReached = 0;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size) {
    World &w = iWorld();
    Reader r{bytes, size};
    const uint8_t setting = r.Byte(), styles = r.Byte(), options = r.Byte();
    /* mostly small meshes; now and then one of a few thousand points */
    const bool large = options & 0x80;
    const uint32_t numPoints = large ? 1 + r.Word() % 4096 : std::max(1u, r.Below(97));
    const uint32_t givenPoints = large ? std::min(numPoints, kGiven) : numPoints;
    std::vector<TVgPoint3D> points(numPoints);
    for (uint32_t i = 0; i < givenPoints; ++i) points[i] = {r.Value(), r.Value(), r.Value()};
    const uint32_t numTriangles = large ? numPoints : std::max(1u, r.Below(129));
    const uint32_t givenTriangles = large ? std::min(numTriangles, kGiven) : numTriangles;
    /* past what the input gives, triangles run through every point */
    std::vector<TVgTriMeshTriangleData> triangles(numTriangles);
    for (uint32_t t = 0; t < numTriangles; ++t)
        for (uint32_t k = 0; k < 3; ++k)
            triangles[t].pointIndices[k] =
                t < givenTriangles && r.at < r.size ? r.Below(numPoints) : (t + k) % numPoints;

    std::vector<TVgVector3D> normals(numPoints), faceNormals(numTriangles);
    std::vector<TVgParam2D> uvs(numPoints);
    std::vector<TVgColorRGB> colours(numPoints), faceColours(numTriangles);
    std::vector<uint32_t> highlights(numTriangles);
    for (uint32_t i = 0; i < givenPoints; ++i) {
        normals[i] = {r.Value(), r.Value(), r.Value()};
        uvs[i] = {r.Value(), r.Value()};
        colours[i] = {r.Value(), r.Value(), r.Value()};
    }
    for (uint32_t t = 0; t < givenTriangles; ++t) {
        faceNormals[t] = {r.Value(), r.Value(), r.Value()};
        faceColours[t] = {r.Value(), r.Value(), r.Value()};
        highlights[t] = r.Below(2);
    }
    if (large) {
        RepeatGiven(points);
        RepeatGiven(normals);
        RepeatGiven(uvs);
        RepeatGiven(colours);
        RepeatGiven(faceNormals);
        RepeatGiven(faceColours);
        RepeatGiven(highlights);
    }
    std::vector<TVgTriMeshAttributeData> vertexArrays, faceArrays;
    if (setting & 0x01) vertexArrays.push_back({kVgAttributeTypeNormal, normals.data(), nullptr});
    if (setting & 0x02) vertexArrays.push_back({kVgAttributeTypeSurfaceUV, uvs.data(), nullptr});
    if (setting & 0x04) vertexArrays.push_back({kVgAttributeTypeDiffuseColor, colours.data(), nullptr});
    if (setting & 0x08) faceArrays.push_back({kVgAttributeTypeNormal, faceNormals.data(), nullptr});
    if (setting & 0x10) faceArrays.push_back({kVgAttributeTypeDiffuseColor, faceColours.data(), nullptr});
    if (setting & 0x20) faceArrays.push_back({kVgAttributeTypeHighlightState, highlights.data(), nullptr});
    std::vector<TVgTriMeshEdgeData> edges;
    if (setting & 0x40)
        for (uint32_t t = 0; t < numTriangles; ++t)
            edges.push_back({{triangles[t].pointIndices[0], triangles[t].pointIndices[1]}, {t, kVgTriMeshNoTriangle}});

    TVgTriMeshData mesh = {};
    mesh.numTriangles = numTriangles;
    mesh.triangles = triangles.empty() ? nullptr : triangles.data();
    mesh.numTriangleAttributeTypes = (uint32_t)faceArrays.size();
    mesh.triangleAttributeTypes = faceArrays.empty() ? nullptr : faceArrays.data();
    mesh.numEdges = (uint32_t)edges.size();
    mesh.edges = edges.empty() ? nullptr : edges.data();
    mesh.numPoints = numPoints;
    mesh.points = points.empty() ? nullptr : points.data();
    mesh.numVertexAttributeTypes = (uint32_t)vertexArrays.size();
    mesh.vertexAttributeTypes = vertexArrays.empty() ? nullptr : vertexArrays.data();
    /* a true box, one that says it is empty, or one of any numbers */
    mesh.bBox.isEmpty = (setting & 0x80) ? kVgTrue : kVgFalse;
    if (!(options & 0x40)) {
        mesh.bBox.min = mesh.bBox.max = points[0];
        for (const TVgPoint3D &p : points) {
            mesh.bBox.min = {fminf(mesh.bBox.min.x, p.x), fminf(mesh.bBox.min.y, p.y), fminf(mesh.bBox.min.z, p.z)};
            mesh.bBox.max = {fmaxf(mesh.bBox.max.x, p.x), fmaxf(mesh.bBox.max.y, p.y), fmaxf(mesh.bBox.max.z, p.z)};
        }
    } else {
        mesh.bBox.min = {r.Value(), r.Value(), r.Value()};
        mesh.bBox.max = {r.Value(), r.Value(), r.Value()};
    }
    /* The renderer is given only what the core lets through to it. */
    if (!ZiTriMeshData_Validate(&mesh)) {
        fputs("the target made a trimesh the core refuses\n", stderr);
        abort();
    }

    const uint32_t pick = (options & 0x03) % 3;
    VgView_SetCamera(w.view, w.cameras[pick]);
    VgView_SetLightGroup(w.view, w.lightGroups[(options >> 2) % 3]);
    TVgObject illumination = w.illuminations[(styles >> 6) % 3];
    void *lyrel = VgXObjectClass_GetPrivate(LYgRendererClass, w.renderer);
    if (VgView_StartRendering(w.view) != kVgSuccess) return 0;
    TVgViewStatus status;
    do {
        VgShader_Submit(illumination, w.view);
        if (options & 0x20) VgShader_Submit(w.shader, w.view);
        VgBackfacingStyle_Submit(styles % 3, w.view);
        VgInterpolationStyle_Submit((styles >> 2) % 3, w.view);
        VgFillStyle_Submit((styles >> 4) % 3, w.view);
        VgOrientationStyle_Submit((options >> 4) & 1, w.view);
        if (ZiStub_Enter()) {
            gRendererFuzzMeshes += LYrTM_Submit(w.view, lyrel, nullptr, &mesh) == kVgSuccess;
            ZiStub_Leave();
        }
        status = VgView_EndRendering(w.view);
    } while (status == kVgViewStatusRetraverse);
    if (status == kVgViewStatusDone) (void)VgView_Sync(w.view);
    gRendererFuzzFrames += status == kVgViewStatusDone;
    for (uint32_t pixel : w.pixels) gFuzzReached += (pixel & 0xFFFFFFu) != 0;
    return 0;
}
