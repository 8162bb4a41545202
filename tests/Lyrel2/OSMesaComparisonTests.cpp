/*
 * A lit scene drawn twice: by the interactive renderer on the software
 * engine, and by an independent rasterizer (OSMesa, llvmpipe or softpipe)
 * with the same matrices, material and lights (ambient, directional, point
 * and spot lights of each attenuation), Gouraud and flat. Every pixel type
 * of the pixmap draw context, with the context hints 0x12 (deep z, no
 * dither): every covered pixel away from the triangles' edges within 2/255
 * of the other rasterizer, beyond the step of its layout, and coverage the
 * same away from the mesh's outline.
 */
#include "VG3D.h"

#include <GL/osmesa.h>
#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

/* The other rasterizer keeps allocations of its own to the process's end;
 * they are not this project's leaks. */
extern "C" __attribute__((visibility("default"), used)) const char *__lsan_default_suppressions() {
    // LeakSanitizer looks this hook up by name and reads one suppression to a line. A leak is
    // dropped when a frame of its allocation stack matches one of the library names.
    return "leak:libOSMesa\nleak:libgallium\nleak:libLLVM\nleak:libglapi\nleak:libdrm\n";
}

namespace {

// 64 by 48 has the 4:3 shape of the camera's 3.2 by 2.4 window below, so a pixel is square and
// 0.05 world units wide.
constexpr int kWidth = 64, kHeight = 48;

struct D3 {
    double x, y, z;
};
D3 Sub(D3 a, D3 b) { return D3{a.x - b.x, a.y - b.y, a.z - b.z}; }
// The order of the operands sets the sign: edges taken counterclockwise as seen from +z give a
// normal with positive z, which is the side the eye is on.
D3 Cross(D3 a, D3 b) { return D3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// There is no check for zero length, so the argument must be a real direction. The grid's normals
// have z = 1 before scaling, and the spot lights below all have a nonzero direction.
D3 Unit(D3 a) {
    const double l = sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    return D3{a.x / l, a.y / l, a.z / l};
}

/* A bumpy n x n grid over [-1, 1]^2 with analytic normals. */
struct Grid {
    std::vector<TVgPoint3D> points;
    std::vector<TVgVector3D> normals;
    std::vector<TVgTriMeshTriangleData> triangles;
    // n must be at least 2, since n - 1 divides the coordinates. The test's n = 8 gives 64 points
    // and 7 x 7 x 2 = 98 triangles.
    explicit Grid(int n) {
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const float x = -1 + 2.0f * i / (n - 1), y = -1 + 2.0f * j / (n - 1);
                // The height stays within 0.12 of zero, inside the bounding box of 0.3 either way
                // that the test hands over with the mesh.
                points.push_back({x, y, 0.12f * sinf(1.5f * x) * cosf(1.2f * y)});
                // This is (-dz/dx, -dz/dy, 1) of the height above: 0.12 x 1.5 = 0.18 and 0.12 x
                // 1.2 = 0.144. A change to the bump must be made here too, or the normals no
                // longer fit the surface.
                const D3 nn = Unit(D3{-0.18 * cos(1.5 * x) * cos(1.2 * y), 0.144 * sin(1.5 * x) * sin(1.2 * y), 1});
                normals.push_back({(float)nn.x, (float)nn.y, (float)nn.z});
            }
        for (int j = 0; j + 1 < n; ++j)
            for (int i = 0; i + 1 < n; ++i) {
                // Points are stored row by row, so the neighbour in x is 1 further on and the
                // neighbour in y is n further on. The first cell of an 8 x 8 grid has a = 0, b =
                // 1, c = 8, d = 9.
                const uint32_t a = j * n + i, b = a + 1, c = a + n, d = c + 1;
                // Both triangles share the diagonal a to d and run counterclockwise seen from +z.
                // Their face normals therefore point to the same side as the analytic ones.
                triangles.push_back({{a, b, d}});
                triangles.push_back({{a, d, c}});
            }
    }
    D3 P(uint32_t i) const { return D3{points[i].x, points[i].y, points[i].z}; }
};

// One description feeds both pictures. A directional light has no use for the position or the
// attenuation, and a point light none for the direction. Attenuation 0, 1 and 2 stand for
// constant, 1/d and 1/d^2.
struct Light {
    enum Kind { kDirectional, kPoint, kSpot } kind;
    TVgPoint3D at;
    TVgVector3D direction;
    uint32_t attenuation;
    float brightness;
    TVgColorRGB colour;
};

const TVgColorRGB kAmbient = {0.3f, 0.25f, 0.2f};
const float kAmbientCoefficient = 0.8f;
const TVgColorRGB kDiffuse = {0.9f, 0.7f, 0.5f};
// Half the cone's opening, in radians: 0.5 is about 28.65 degrees from the axis to the rim.
const float kSpotOuter = 0.5f;

/* The independent picture: fixed-function lighting with the renderer's
 * model (global ambient A, material ambient ka x diffuse, per-light diffuse
 * times 1/(d) or 1/(d^2), spots full inside their cone), the renderer's
 * world-to-frustum matrix turned to GL's depth range. */
class OSMesaPicture {
public:
    OSMesaPicture() {
        /* software rasterizers only, on this thread */
        setenv("LP_NUM_THREADS", "0", 1);
        // The second driver is tried when no context comes up with the first. If neither gives
        // one, context_ stays null and Ready() tells the test.
        for (const char *driver : {"llvmpipe", "softpipe"}) {
            // The driver is chosen from the environment while the context is being created, so the
            // variable has to be set before the call.
            setenv("GALLIUM_DRIVER", driver, 1);
            // 24 bits of depth, no stencil or accumulation buffer, and no context to share objects
            // with.
            context_ = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
            if (context_) break;
        }
        // OSMesa draws straight into this memory once it is made current, so the vector must keep
        // its size and place for the life of the context.
        buffer_.assign((size_t)kWidth * kHeight, 0);
        // Y_UP 0 puts the top row first in memory, the order of the renderer's pixmap, so the same
        // (x, y) names the same pixel in both. The setting belongs to the current context and so
        // follows MakeCurrent.
        if (context_ && OSMesaMakeCurrent(context_, buffer_.data(), GL_UNSIGNED_BYTE, kWidth, kHeight))
            OSMesaPixelStore(OSMESA_Y_UP, 0);
        else
            context_ = nullptr;
    }
    ~OSMesaPicture() {
        if (context_) OSMesaDestroyContext(context_);
    }
    bool Ready() const { return context_ != nullptr; }

    // Can be called again and again on one context: it clears the buffer, sets the state of each
    // light it uses and switches those lights off at the end. Light i takes GL light i, so the
    // list must fit GL's limit, which is at least 8.
    void Draw(const Grid &g, bool flat, const TVgMatrix4x4 &worldToFrustum, const std::vector<Light> &lights,
              const TVgColorARGB &clear) {
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(clear.r, clear.g, clear.b, 1);
        glClearDepth(1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        /* p' = p M with z' = -2z - w: the renderer's depth 0 to 1 is GL's too */
        float m[16];
        // The renderer multiplies row vectors from the left, while GL multiplies column vectors
        // and stores columns one after another. The two transpositions cancel, so each row is
        // copied in order as four consecutive floats.
        for (int i = 0; i < 4; ++i) {
            m[4 * i + 0] = worldToFrustum.value[i][0];
            m[4 * i + 1] = worldToFrustum.value[i][1];
            // With w = 1 a depth of 0 becomes -1, GL's near plane, and a depth of -1 becomes +1,
            // its far plane. Without this step half of GL's clip range would go unused and the
            // order in depth would be reversed.
            m[4 * i + 2] = -2 * worldToFrustum.value[i][2] - worldToFrustum.value[i][3];
            m[4 * i + 3] = worldToFrustum.value[i][3];
        }
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(m);
        // The whole transform sits in the projection, which leaves GL's eye space equal to world
        // space. Lights, normals and distances can then be given in world coordinates. GL
        // transforms a light's position when it is set, so the identity has to be loaded before
        // the lights.
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_LIGHTING);
        glEnable(GL_NORMALIZE);
        const float ambient[4] = {kAmbient.r, kAmbient.g, kAmbient.b, 1};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
        // GL multiplies this by the global ambient above, so red gets 0.3 x 0.8 x 0.9 = 0.216
        // before any light is added.
        const float materialAmbient[4] = {kAmbientCoefficient * kDiffuse.r, kAmbientCoefficient * kDiffuse.g,
                                          kAmbientCoefficient * kDiffuse.b, 1};
        const float materialDiffuse[4] = {kDiffuse.r, kDiffuse.g, kDiffuse.b, 1}, none[4] = {0, 0, 0, 1};
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, materialAmbient);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, materialDiffuse);
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, none);
        for (size_t i = 0; i < lights.size(); ++i) {
            const Light &l = lights[i];
            const GLenum id = GL_LIGHT0 + (GLenum)i;
            glEnable(id);
            // GL has no separate brightness, so it is multiplied into the colour. Values above 1,
            // such as the brightness 3.0 below, are kept as they are, and clamping comes after the
            // lights are summed.
            const float colour[4] = {l.brightness * l.colour.r, l.brightness * l.colour.g, l.brightness * l.colour.b,
                                     1};
            glLightfv(id, GL_DIFFUSE, colour);
            // A light's own ambient part is set to zero, since the ambient term comes from the
            // light model alone and would otherwise be counted twice.
            glLightfv(id, GL_AMBIENT, none);
            glLightfv(id, GL_SPECULAR, none);
            /* what a light of another kind left behind */
            glLightf(id, GL_SPOT_CUTOFF, 180);
            glLightf(id, GL_CONSTANT_ATTENUATION, 1);
            glLightf(id, GL_LINEAR_ATTENUATION, 0);
            glLightf(id, GL_QUADRATIC_ATTENUATION, 0);
            if (l.kind == Light::kDirectional) {
                // With w = 0 GL reads the position as the direction towards the light, while the
                // renderer's direction is the way the light travels, hence the minus signs.
                const float position[4] = {-l.direction.x, -l.direction.y, -l.direction.z, 0};
                glLightfv(id, GL_POSITION, position);
            } else {
                const float position[4] = {l.at.x, l.at.y, l.at.z, 1};
                glLightfv(id, GL_POSITION, position);
                // GL divides by constant + linear x d + quadratic x d^2, and one of the three is 1
                // here. The constant has to go back to 0 for the other two cases, or 1/d would
                // become 1/(1 + d).
                glLightf(id, GL_CONSTANT_ATTENUATION, l.attenuation == 0 ? 1.0f : 0.0f);
                glLightf(id, GL_LINEAR_ATTENUATION, l.attenuation == 1 ? 1.0f : 0.0f);
                glLightf(id, GL_QUADRATIC_ATTENUATION, l.attenuation == 2 ? 1.0f : 0.0f);
                if (l.kind == Light::kSpot) {
                    const D3 axis = Unit(D3{l.direction.x, l.direction.y, l.direction.z});
                    const float direction[3] = {(float)axis.x, (float)axis.y, (float)axis.z};
                    glLightfv(id, GL_SPOT_DIRECTION, direction);
                    // GL measures the cutoff in degrees from the axis to the rim, so the half
                    // angle is converted but not doubled: 0.5 becomes about 28.65.
                    glLightf(id, GL_SPOT_CUTOFF, kSpotOuter * 180.0f / (float)M_PI);
                    // Exponent 0 keeps the light at full strength from the axis to the cutoff.
                    glLightf(id, GL_SPOT_EXPONENT, 0);
                }
            }
        }
        glShadeModel(flat ? GL_FLAT : GL_SMOOTH);
        glBegin(GL_TRIANGLES);
        for (const TVgTriMeshTriangleData &t : g.triangles) {
            const uint32_t *p = t.pointIndices;
            if (flat) {
                /* lit once, at the triangle's first corner with its face normal: GL's last vertex */
                const D3 n = Unit(Cross(Sub(g.P(p[1]), g.P(p[0])), Sub(g.P(p[2]), g.P(p[1]))));
                // One normal serves all three corners. Starting at corner 1 and ending at corner 0
                // is a cyclic shift, which leaves the winding as it was while making corner 0 the
                // one whose colour GL_FLAT uses.
                glNormal3d(n.x, n.y, n.z);
                for (int k : {1, 2, 0}) glVertex3f(g.points[p[k]].x, g.points[p[k]].y, g.points[p[k]].z);
            } else {
                for (int k = 0; k < 3; ++k) {
                    glNormal3f(g.normals[p[k]].x, g.normals[p[k]].y, g.normals[p[k]].z);
                    glVertex3f(g.points[p[k]].x, g.points[p[k]].y, g.points[p[k]].z);
                }
            }
        }
        glEnd();
        // Drawing must be complete before Pixel() reads buffer_, which is plain memory and does
        // not wait for GL.
        glFinish();
        // The next scene may have fewer lights. A second light left on from a pair would otherwise
        // shine into a scene with a single one.
        for (size_t i = 0; i < lights.size(); ++i) glDisable(GL_LIGHT0 + (GLenum)i);
    }
    /* 0x00RRGGBB of pixel (x, y), top row first. */
    uint32_t Pixel(int x, int y) const {
        // The buffer is RGBA in byte order, so it is read byte by byte and the result does not
        // depend on the host's endianness. Alpha is dropped, and x and y must lie inside the
        // picture.
        const uint8_t *b = reinterpret_cast<const uint8_t *>(&buffer_[(size_t)y * kWidth + x]);
        return (uint32_t)b[0] << 16 | (uint32_t)b[1] << 8 | b[2];
    }

private:
    OSMesaContext context_ = nullptr;
    std::vector<uint32_t> buffer_;
};

/* A pixmap layout and how its pixels widen back to 8 bits per channel: the
 * low end of each channel's step and the step's width. */
struct Layout {
    TVgPixelType type;
    uint32_t bytes;
    const char *name;
    // A channel of b bits moves in steps of 2^(8 - b): 8 for five bits, 4 for six, 1 for eight.
    // Both the clear colour and the tolerance in the test are worked out from this.
    int bits[3]; /* red, green, blue */
};
/* Every pixel type a pixmap draw context takes. */
const Layout kLayouts[] = {
    {kVgPixelTypeRGB32, 4, "RGB32", {8, 8, 8}},
    {kVgPixelTypeRGB24, 3, "RGB24", {8, 8, 8}},
    {kVgPixelTypeRGB16, 2, "RGB16", {5, 5, 5}},
    {kVgPixelTypeRGB16_565, 2, "RGB16_565", {5, 6, 5}},
};

/* The channel values (8-bit, low end of the step) of a pixel of the layout. */
void Channels(const Layout &layout, const uint8_t *at, int c[3]) {
    uint32_t v = 0;
    // The lowest byte comes first, as the test asks of the pixmap with kVgEndianLittle. Putting
    // the value together by hand also avoids an unaligned read of a three-byte pixel.
    for (uint32_t i = 0; i < layout.bytes; ++i) v |= (uint32_t)at[i] << (8 * i);
    switch (layout.type) {
        case kVgPixelTypeRGB16:
        case kVgPixelTypeARGB16:
            // The top bit of the sixteen is ignored. The low three bits of each result stay zero
            // instead of being filled in, so 31 gives 248 and stands for 248 to 255.
            c[0] = (int)((v >> 10) & 31) << 3, c[1] = (int)((v >> 5) & 31) << 3, c[2] = (int)(v & 31) << 3;
            break;
        case kVgPixelTypeRGB16_565:
            // Green has six bits here and shifts by two, so its 63 gives 252, standing for 252 to
            // 255.
            c[0] = (int)((v >> 11) & 31) << 3, c[1] = (int)((v >> 5) & 63) << 2, c[2] = (int)(v & 31) << 3;
            break;
        default: c[0] = (int)((v >> 16) & 255), c[1] = (int)((v >> 8) & 255), c[2] = (int)(v & 255); break;
    }
}

class OSMesaComparison : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(VgInitialize(), kVgSuccess); }
    // Objects go in the reverse of their creation, and before the library is shut down. The loop
    // then undoes every initialization still open, so that one test leaves none to the next.
    void TearDown() override {
        for (auto it = owned.rbegin(); it != owned.rend(); ++it) VgObject_Dispose(*it);
        owned.clear();
        while (VgIsInitialized()) VgExit();
    }
    // Takes over the caller's reference and passes the object on, so a creating call can be
    // wrapped in place. Null is handed back without being recorded, which lets the caller check
    // the result afterwards.
    TVgObject Own(TVgObject o) {
        if (o) owned.push_back(o);
        return o;
    }
    std::vector<TVgObject> owned;
};

// Each of the 4 x 2 x 6 = 48 combinations of layout, shading and lights builds its own view,
// renders into memory and has the reference draw the same scene. Pixels are then compared one by
// one, first for coverage and then for colour.
TEST_F(OSMesaComparison, ALitSceneMatchesAnIndependentRasterizerInEveryPixelType) {
    OSMesaPicture reference;
    ASSERT_TRUE(reference.Ready()) << "no software rasterizer through OSMesa";
    const Grid grid(8);
    // The clear colour has no red, while the ambient term alone gives the mesh a red of 0.216,
    // about 55 of 255. A drawn pixel therefore differs from the background in every layout, which
    // is what the coverage test rests on.
    const TVgColorARGB clear = {1, 0.0f, 0.25f, 0.75f};
    // Between them the six sets use point and spot lights with each of the three attenuations.
    // They share one reference context, so GL light 0 changes kind from set to set.
    const std::vector<std::vector<Light>> lightings = {
        {{Light::kDirectional, {}, {0.3f, -0.4f, -1}, 0, 0.8f, {1, 1, 1}}},
        {{Light::kPoint, {0.6f, -0.5f, 1.2f}, {}, 1, 1.2f, {1, 0.9f, 0.8f}},
         {Light::kDirectional, {}, {-0.5f, 0.2f, -1}, 0, 0.3f, {0.5f, 0.7f, 1}}},
        {{Light::kPoint, {-0.4f, 0.3f, 1.5f}, {}, 2, 1.5f, {1, 1, 1}}},
        {{Light::kSpot, {0.2f, 0.1f, 2.5f}, {-0.1f, 0.05f, -1}, 0, 0.9f, {1, 1, 1}},
         {Light::kPoint, {0, 0, 3}, {}, 0, 0.2f, {1, 1, 1}}},
        {{Light::kSpot, {-0.3f, 0.2f, 2.0f}, {0.15f, -0.1f, -1}, 1, 1.5f, {0.8f, 1, 0.9f}}},
        {{Light::kSpot, {0.1f, -0.1f, 2.2f}, {-0.05f, 0.1f, -1}, 2, 3.0f, {0.8f, 1, 0.9f}},
         {Light::kPoint, {0.8f, 0.6f, 1.0f}, {}, 2, 0.4f, {1, 1, 1}}},
    };
    int compared = 0, coverageChecked = 0, worst = 0;
    (void)worst;
    for (const Layout &layout : kLayouts) {
        for (bool flat : {false, true}) {
            for (size_t li = 0; li < lightings.size(); ++li) {
                const std::vector<Light> &lights = lightings[li];
                // Rows are rounded up to a multiple of four bytes. At width 64 this adds nothing,
                // but at width 63 a three-byte layout would need 192 bytes instead of 189.
                const uint32_t rowBytes = (kWidth * layout.bytes + 3) & ~3u;
                // The draw context gets the address of this storage, so the vector must not be
                // resized while the context is in use.
                std::vector<uint8_t> pixels((size_t)rowBytes * kHeight, 0);
                TVgPixmapDrawContextData data = {};
                data.drawContextData.clearImageMethod = kVgClearImageMethodColor;
                data.drawContextData.clearImageColor = clear;
                data.pixmap = {pixels.data(), kWidth, kHeight, rowBytes, layout.bytes * 8, layout.type, kVgEndianBig,
                               kVgEndianLittle};
                TVgObject drawContext = Own(VgPixmapDrawContext_New(&data));
                TVgObject view = Own(VgView_New());
                TVgObject renderer = Own(VgRenderer_NewFromType(kVgRendererTypeInteractive));
                ASSERT_TRUE(drawContext && view && renderer);
                ASSERT_EQ(VgInteractiveRenderer_SetKyvexContextHints(renderer, 0x12), kVgSuccess);
                ASSERT_EQ(VgView_SetRenderer(view, renderer), kVgSuccess);
                ASSERT_EQ(VgView_SetDrawContext(view, drawContext), kVgSuccess);
                TVgOrthographicCameraData c = {};
                c.cameraData.placement = {{0, 0, 5}, {0, 0, 0}, {0, 1, 0}};
                c.cameraData.range = {1, 10};
                c.cameraData.viewPort = {{-1, 1}, 2, 2};
                // The window is 3.2 by 2.4 units, so the mesh from -1 to 1 covers pixels 12 to 52
                // across and 4 to 44 down. That leaves a margin of background on every side.
                c.left = -1.6f, c.top = 1.2f, c.right = 1.6f, c.bottom = -1.2f;
                TVgObject camera = Own(VgOrthographicCamera_New(&c));
                ASSERT_NE(camera, nullptr);
                ASSERT_EQ(VgView_SetCamera(view, camera), kVgSuccess);
                TVgObject group = Own(VgLightGroup_New());
                // This brightness of 1 and the ambient coefficient in the attribute set match the
                // light model and the material ambient of the reference. A change on one side
                // needs the same on the other.
                TVgLightData ambient = {kVgTrue, 1, kAmbient};
                TVgObject light = VgAmbientLight_New(&ambient);
                VgGroup_AddObject(group, light);
                // The group is relied on to keep the light for the frame, so the test lets go of
                // its own reference at once and reuses the variable.
                VgObject_Dispose(light);
                for (const Light &l : lights) {
                    const TVgLightData common = {kVgTrue, l.brightness, l.colour};
                    if (l.kind == Light::kDirectional) {
                        TVgDirectionalLightData d = {common, kVgFalse, l.direction};
                        light = VgDirectionalLight_New(&d);
                    } else if (l.kind == Light::kPoint) {
                        TVgPointLightData d = {common, kVgFalse, l.attenuation, l.at};
                        light = VgPointLight_New(&d);
                    } else {
                        // The inner angle is half the outer, but with no fall-off the light is
                        // full right up to the outer one, like a GL spot with exponent 0.
                        TVgSpotLightData d = {common, kVgFalse, l.attenuation, l.at, l.direction,
                                              kSpotOuter / 2,  kSpotOuter, kVgFallOffTypeNone};
                        light = VgSpotLight_New(&d);
                    }
                    ASSERT_NE(light, nullptr);
                    VgGroup_AddObject(group, light);
                    VgObject_Dispose(light);
                }
                ASSERT_EQ(VgView_SetLightGroup(view, group), kVgSuccess);
                TVgObject lambert = Own(VgLambertIllumination_New());
                TVgObject set = Own(VgAttributeSet_New());
                VgAttributeSet_Add(set, kVgAttributeTypeDiffuseColor, &kDiffuse);
                VgAttributeSet_Add(set, kVgAttributeTypeAmbientCoefficient, &kAmbientCoefficient);
                // One normal for each point, in the order of the points. The array stays the
                // grid's, which outlives every frame.
                TVgTriMeshAttributeData normals = {kVgAttributeTypeNormal, (void *)grid.normals.data(), nullptr};
                TVgTriMeshData mesh = {};
                mesh.triMeshAttributeSet = set;
                mesh.numTriangles = (uint32_t)grid.triangles.size();
                mesh.triangles = const_cast<TVgTriMeshTriangleData *>(grid.triangles.data());
                mesh.numPoints = (uint32_t)grid.points.size();
                mesh.points = const_cast<TVgPoint3D *>(grid.points.data());
                mesh.numVertexAttributeTypes = 1;
                mesh.vertexAttributeTypes = &normals;
                mesh.bBox = {{-1, -1, -0.3f}, {1, 1, 0.3f}, kVgFalse};
                ASSERT_EQ(VgView_StartRendering(view), kVgSuccess);
                TVgViewStatus status;
                // The renderer may ask for the scene again, so everything the frame needs is
                // submitted inside the loop. The shader and the style come before the mesh because
                // they apply to what is submitted after them.
                do {
                    VgShader_Submit(lambert, view);
                    VgInterpolationStyle_Submit(flat ? kVgInterpolationStyleNone : kVgInterpolationStyleVertex, view);
                    EXPECT_EQ(VgTriMesh_Submit(&mesh, view), kVgSuccess);
                    status = VgView_EndRendering(view);
                } while (status == kVgViewStatusRetraverse);
                ASSERT_EQ(status, kVgViewStatusDone);
                (void)VgView_Sync(view);

                TVgMatrix4x4 worldToFrustum;
                // The reference takes its matrix from the camera just used instead of building
                // one, so a difference between the pictures can't come from two ways of setting up
                // the projection.
                ASSERT_EQ(VgCamera_GetWorldToFrustum(camera, &worldToFrustum), kVgSuccess);
                reference.Draw(grid, flat, worldToFrustum, lights, clear);

                /* Pixels within a pixel and a half of a projected edge are left out where the two
                 * rasterizers' sample points may fall either side of it: the mesh's outline for
                 * coverage and colour, and for flat colours every edge between two faces. */
                std::vector<uint8_t> nearOutline((size_t)kWidth * kHeight, 0), nearEdge = nearOutline;
                // Gives continuous pixel coordinates with y running down from the top. The corner
                // (-1, 1) of the mesh has h = (-0.625, 0.833) after division and lands at (12, 4).
                auto project = [&](const TVgPoint3D &p, double *x, double *y) {
                    double h[4];
                    for (int j = 0; j < 4; ++j)
                        h[j] = p.x * worldToFrustum.value[0][j] + p.y * worldToFrustum.value[1][j] +
                               p.z * worldToFrustum.value[2][j] + worldToFrustum.value[3][j];
                    *x = (h[0] / h[3] + 1) * kWidth / 2, *y = (1 - h[1] / h[3]) * kHeight / 2;
                };
                // The smaller index goes first, so an edge that two triangles walk in opposite
                // directions yields the same pair twice.
                std::vector<std::pair<uint32_t, uint32_t>> edges;
                for (const TVgTriMeshTriangleData &t : grid.triangles)
                    for (int k = 0; k < 3; ++k)
                        edges.push_back(std::minmax(t.pointIndices[k], t.pointIndices[(k + 1) % 3]));
                for (const auto &e : edges) {
                    // An edge found once belongs to a single triangle and so lies on the outline.
                    // The 98 triangles list 294 edges, of which 28 are outline.
                    const bool outline = std::count(edges.begin(), edges.end(), e) == 1;
                    double x0, y0, x1, y1;
                    project(grid.points[e.first], &x0, &y0);
                    project(grid.points[e.second], &x1, &y1);
                    // The longest edge, a cell's diagonal, is about 8.1 pixels, so 64 steps move
                    // about an eighth of a pixel each and no pixel along the way is skipped.
                    for (int s = 0; s <= 64; ++s) {
                        const double x = x0 + (x1 - x0) * s / 64, y = y0 + (y1 - y0) * s / 64;
                        for (int dy = -1; dy <= 1; ++dy)
                            for (int dx = -1; dx <= 1; ++dx) {
                                // floor rounds down for negative values too, where a plain cast
                                // would pull -0.5 into pixel 0.
                                const int px = (int)floor(x) + dx, py = (int)floor(y) + dy;
                                if (px < 0 || px >= kWidth || py < 0 || py >= kHeight) continue;
                                nearEdge[(size_t)py * kWidth + px] = 1;
                                if (outline) nearOutline[(size_t)py * kWidth + px] = 1;
                            }
                    }
                }
                // The corner lies outside the mesh. Reading the colour back instead of computing
                // it includes GL's own rounding of the clear colour.
                const uint32_t background = reference.Pixel(0, 0);
                int wrong = 0, wrongCoverage = 0;
                for (int y = 0; y < kHeight; ++y)
                    for (int x = 0; x < kWidth; ++x) {
                        if (nearOutline[(size_t)y * kWidth + x]) continue;
                        int ours[3];
                        Channels(layout, &pixels[(size_t)y * rowBytes + (size_t)x * layout.bytes], ours);
                        const uint32_t theirs = reference.Pixel(x, y);
                        const bool theirsDrawn = theirs != background;
                        int clearChannels[3];
                        // Truncation after scaling by 255.99 turns 0.25 into 63, 0.75 into 191 and
                        // 1 into 255.
                        const int clear8[3] = {(int)(clear.r * 255.99f), (int)(clear.g * 255.99f),
                                               (int)(clear.b * 255.99f)};
                        // Cuts the value to the layout's precision in the form Channels() returns.
                        // For five bits 63 becomes 56 and 191 becomes 184, and for six bits 63
                        // becomes 60.
                        for (int k = 0; k < 3; ++k) clearChannels[k] = clear8[k] >> (8 - layout.bits[k]) << (8 - layout.bits[k]);
                        const bool oursDrawn = ours[0] != clearChannels[0] || ours[1] != clearChannels[1] ||
                                               ours[2] != clearChannels[2];
                        ++coverageChecked;
                        // When one picture shows mesh and the other background, comparing colours
                        // says nothing more, so the pixel is counted and left. Three are reported
                        // for each combination, but all are counted.
                        if (oursDrawn != theirsDrawn) {
                            if (++wrongCoverage <= 3)
                                ADD_FAILURE() << layout.name << (flat ? " flat" : " Gouraud") << ", lights " << li
                                              << ": coverage differs at (" << x << ", " << y << ")";
                            continue;
                        }
                        // Two flat faces meet in a jump of colour, so pixels near any edge are
                        // skipped. Gouraud colours agree along a shared edge, so those pixels stay
                        // in the comparison.
                        if (!theirsDrawn || (flat && nearEdge[(size_t)y * kWidth + x])) continue;
                        for (int k = 0; k < 3; ++k) {
                            /* The engine samples a span's colours from its long edge without a sub-pixel
                             * step along the row, and a quarter pixel right of where the other rasterizer
                             * samples, so up to a pixel and a half away: its colour is held to the other's
                             * over the pixel and the two on either side in its row. */
                            const int want = (int)(theirs >> (16 - 8 * k) & 255);
                            int low = want, high = want;
                            for (int dx : {-2, -1, 1, 2}) {
                                if (x + dx < 0 || x + dx >= kWidth) continue;
                                const uint32_t n = reference.Pixel(x + dx, y);
                                // A background neighbour would stretch the accepted range towards
                                // the clear colour and could hide a wrong pixel.
                                if (n == background) continue;
                                low = std::min(low, (int)(n >> (16 - 8 * k) & 255));
                                high = std::max(high, (int)(n >> (16 - 8 * k) & 255));
                            }
                            // The highest value the dropped bits could add: 7 for five bits, 3 for
                            // six, 0 for eight.
                            const int step = (1 << (8 - layout.bits[k])) - 1;
                            // The gap between the reference's range low to high and ours to ours +
                            // step, or 0 where they overlap. With five bits, 96 stands for 96 to
                            // 103: a low of 105 is 2 away and passes, while 106 is 3 away and
                            // fails.
                            const int off = high < ours[k] ? ours[k] - high : low > ours[k] + step ? low - ours[k] - step : 0;
                            worst = std::max(worst, off);
                            if (off > 2) {
                                if (++wrong <= 3)
                                    ADD_FAILURE() << layout.name << (flat ? " flat" : " Gouraud") << ", lights "
                                                  << li << ": pixel (" << x << ", " << y << ") channel " << k
                                                  << " is " << ours[k] << ", the other rasterizer's " << want;
                            }
                        }
                        ++compared;
                    }
                EXPECT_EQ(wrong, 0) << layout.name << (flat ? " flat" : " Gouraud") << ", lights " << li;
                EXPECT_EQ(wrongCoverage, 0) << layout.name << (flat ? " flat" : " Gouraud") << ", lights " << li;
                // The objects go while the pixel memory is still there. Clearing the list keeps
                // TearDown() from disposing of them a second time.
                for (auto it = owned.rbegin(); it != owned.rend(); ++it) VgObject_Dispose(*it);
                owned.clear();
                // One bad combination ends the test, so that a fault common to all of them isn't
                // reported 48 times.
                if (HasFailure()) return;
            }
        }
    }
    // Needs more than 300 compared pixels on average in each of the 48 combinations, out of
    // roughly 1600 the mesh covers. Without it, masks that left out too much would let the test
    // pass with little compared.
    EXPECT_GT(compared, 4 * 2 * 6 * 300);
    EXPECT_GT(coverageChecked, compared);
}

}  // namespace
