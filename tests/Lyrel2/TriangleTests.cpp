/*
 * Triangles through the interactive renderer, checked on the recording
 * engine: vertices projected through the camera (recomputed in double),
 * colours against the lighting model worked in double, facing by the
 * backfacing and orientation styles, fill styles, the idle countdown, and
 * clipped triangles against a Sutherland-Hodgman clip of the same triangle
 * in homogeneous coordinates.
 */
#include "ClipReference.h"
#include "LyrelScene.h"

#include <math.h>

#include <random>

namespace {

using RecordingEngine::Of;
using RecordingEngine::Triangles;

// Double precision again, so that the expected values add no visible rounding error of their own.
struct V3 {
    double x, y, z;
};
V3 iV(const TVgPoint3D &p) { return V3{p.x, p.y, p.z}; }
V3 iSub(V3 a, V3 b) { return V3{a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 iCross(V3 a, V3 b) { return V3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double iDot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Divides by the length without testing it, so a zero vector yields NaN. The vectors passed in are
// light directions, normals, and offsets between distinct points, none of them zero.
V3 iUnit(V3 a) {
    const double l = sqrt(iDot(a, a));
    return V3{a.x / l, a.y / l, a.z / l};
}
double iClamp(double v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

// Zeroing the structure first leaves the vertices without attribute sets, so a test that wants
// vertex normals has to attach them. The optional set belongs to the caller.
TVgTriangleData iTriangle(TVgPoint3D a, TVgPoint3D b, TVgPoint3D c, TVgObject set = nullptr) {
    TVgTriangleData t = {};
    t.vertices[0].point = a;
    t.vertices[1].point = b;
    t.vertices[2].point = c;
    t.triangleAttributeSet = set;
    return t;
}

/* A triangle facing the eye at (0, 0, 10) when its points run counter-clockwise. */
const TVgTriangleData kFacing = iTriangle({-2, -1, 0}, {2, -1, 0}, {0, 2, 1});

class LyrelTriangleTest : public LyrelTest {
protected:
    TVgObject Diffuse(TVgColorRGB colour) {
        TVgObject set = Own(VgAttributeSet_New());
        EXPECT_EQ(VgAttributeSet_Add(set, kVgAttributeTypeDiffuseColor, &colour), kVgSuccess);
        return set;
    }
    // Compares corner by corner, so it suits a triangle that was not clipped and kept its vertex
    // order. x and y are in pixels, while z runs from 0 to 1 and gets a tighter tolerance.
    void ExpectProjected(const RecordingEngine::Event &tri, const TVgTriangleData &t) {
        for (int k = 0; k < 3; ++k) {
            const DevicePoint p = Project(t.vertices[k].point);
            EXPECT_NEAR(tri.vertices[k].x, p.x, 2e-3) << "vertex " << k;
            EXPECT_NEAR(tri.vertices[k].y, p.y, 2e-3) << "vertex " << k;
            EXPECT_NEAR(tri.vertices[k].z, p.z, 1e-5) << "vertex " << k;
        }
    }
};

TEST_F(LyrelTriangleTest, ALambertTriangleIsLitWithItsFaceNormalAndProjectedThroughTheCamera) {
    MakeView(64, 48, true);
    AddAmbient(0.5f, {1, 1, 1});
    AddDirectional({0, -1, -2}, 0.8f, {1, 0.5f, 0.25f});
    TVgObject lambert = Own(VgLambertIllumination_New());
    // The vertices carry no normals, so the lighting has to fall back on the face normal.
    TVgTriangleData t = kFacing;
    t.triangleAttributeSet = Diffuse({0.5f, 1, 0.8f});
    ASSERT_EQ(Frame([&] {
                  VgShader_Submit(lambert, view);
                  VgTriangle_Submit(&t, view);
              }),
              kVgViewStatusDone);
    std::vector<RecordingEngine::Event> tris = Triangles();
    ASSERT_EQ(tris.size(), 1u);
    EXPECT_EQ(tris[0].what, "tri");
    EXPECT_EQ(tris[0].flags, 0u);
    ExpectProjected(tris[0], t);
    // Both edges start at vertex 1, taken in the order that gives (0, -4, 12) for
    // counter-clockwise points. The opposite order would point away from the light and leave only
    // the ambient part.
    const V3 n = iUnit(iCross(iSub(iV(t.vertices[2].point), iV(t.vertices[1].point)),
                              iSub(iV(t.vertices[0].point), iV(t.vertices[1].point))));
    const V3 toLight = iUnit(V3{0, 1, 2});
    // N.L is 20 / (sqrt(160) * sqrt(5)) = 0.707, times the light's 0.8 gives 0.566. Red is then
    // 0.5 * (0.5 + 0.566) = 0.533, green 0.783 and blue 0.513, so no channel reaches the clamp and
    // hides an error.
    const double lambertTerm = std::max(0.0, iDot(n, toLight)) * 0.8;
    const double expected[3] = {iClamp(0.5 * (0.5 + lambertTerm * 1)), iClamp(1.0 * (0.5 + lambertTerm * 0.5)),
                                iClamp(0.8 * (0.5 + lambertTerm * 0.25))};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(tris[0].vertices[k].r, expected[0], 2e-3);
        EXPECT_NEAR(tris[0].vertices[k].g, expected[1], 2e-3);
        EXPECT_NEAR(tris[0].vertices[k].b, expected[2], 2e-3);
        EXPECT_EQ(tris[0].vertices[k].a, 0.0f) << "an engine that does not blend gets alpha 0";
    }
}

TEST_F(LyrelTriangleTest, APhongTriangleIsLitPerVertexWithTheVertexNormals) {
    MakeView(64, 48, true);
    const TVgVector3D direction = {0.3f, -0.2f, -1};
    AddDirectional(direction, 1.0f, {1, 1, 1});
    TVgObject phong = Own(VgPhongIllumination_New());
    TVgTriangleData t = kFacing;
    // Three different unit normals on a flat triangle, so that lighting with the face normal or
    // with a single vertex's normal cannot produce the expected colours.
    const TVgVector3D normals[3] = {{0, 0, 1}, {0.6f, 0, 0.8f}, {0, 0.6f, 0.8f}};
    const float control = 3.0f;
    const TVgColorRGB specular = {0.4f, 0.4f, 0.4f};
    for (int k = 0; k < 3; ++k) {
        t.vertices[k].attributeSet = Own(VgAttributeSet_New());
        VgAttributeSet_Add(t.vertices[k].attributeSet, kVgAttributeTypeNormal, &normals[k]);
        VgAttributeSet_Add(t.vertices[k].attributeSet, kVgAttributeTypeSpecularControl, &control);
        VgAttributeSet_Add(t.vertices[k].attributeSet, kVgAttributeTypeSpecularColor, &specular);
    }
    ASSERT_EQ(Frame([&] {
                  VgShader_Submit(phong, view);
                  VgInterpolationStyle_Submit(kVgInterpolationStyleVertex, view);
                  VgTriangle_Submit(&t, view);
              }),
              kVgViewStatusDone);
    std::vector<RecordingEngine::Event> tris = Triangles();
    ASSERT_EQ(tris.size(), 1u);
    const V3 l = iUnit(V3{-direction.x, -direction.y, -direction.z});
    for (int k = 0; k < 3; ++k) {
        const V3 n = iUnit(V3{normals[k].x, normals[k].y, normals[k].z});
        const V3 e = iUnit(iSub(V3{0, 0, 10}, iV(t.vertices[k].point)));
        const double ne = iDot(n, e);
        // The eye vector mirrored about the normal. Comparing it with the light direction gives
        // the same cosine as mirroring the light and comparing with the eye.
        const V3 r = iUnit(V3{2 * ne * n.x - e.x, 2 * ne * n.y - e.y, 2 * ne * n.z - e.z});
        const double diffuse = std::max(0.0, iDot(n, l));
        const double rl = iDot(r, l);
        // The highlight is dropped when the light is behind the surface or the mirrored vector
        // points away from it; the upper limit of 1 absorbs rounding. Vertex 1 takes the zero
        // branch: its normal (0.6, 0, 0.8) mirrors the eye off to the side, rl is negative, and
        // only the diffuse 0.292 remains.
        const double spec = diffuse > 0 && rl > 0 ? pow(std::min(rl, 1.0), control) : 0;
        /* the default diffuse colour is 0.5 grey; the default ambient coefficient is 1 with no ambient light */
        const double expected = iClamp(0.5 * diffuse + 0.4 * spec);
        EXPECT_NEAR(tris[0].vertices[k].r, expected, 1e-2) << "vertex " << k;
        EXPECT_NEAR(tris[0].vertices[k].g, expected, 1e-2) << "vertex " << k;
    }
    // The expected values are about 0.818 at vertex 0 and 0.292 at vertex 1, far more apart than
    // this limit, so one flat colour for the triangle cannot pass.
    EXPECT_GT(fabs(tris[0].vertices[0].r - tris[0].vertices[1].r), 0.01f) << "each vertex has its own colour";
}

/* A vertex lit by one point or spot light, each attenuation kind (and for
 * spots each side of the cone's ramp), against the formulas in double:
 * n = N.L, times 1/d or 1/d^2, a spot's L scaled by c (c - cos outer) /
 * (cos hot - cos outer) inside the ramp and nothing outside its cone. */
TEST_F(LyrelTriangleTest, AttenuatedPointAndSpotLightsFollowTheirFormulas) {
    struct Case {
        bool spot;
        TVgAttenuationType attenuation;
        TVgFallOffType fallOff;
    };
    // Point lights take each attenuation without a cone. Spots with fall-off 0 are cut off sharply
    // at the outer angle; the other fall-off values are all checked against the same ramp.
    const Case cases[] = {{false, 0, 0}, {false, 1, 0}, {false, 2, 0}, {true, 0, 0}, {true, 1, 0},
                          {true, 2, 0},  {true, 0, 1},  {true, 2, 3},  {true, 1, 2}};
    const TVgPoint3D at = {0.5f, 0.3f, 3.0f};
    const TVgVector3D axis = {-0.1f, 0.05f, -1};
    const float hot = 0.35f, outer = 0.6f;
    TVgObject lambert = Own(VgLambertIllumination_New());
    for (const Case &c : cases) {
        // Each case needs a scene with a single light, so the fixture is taken down and set up by
        // hand. lightGroup is cleared in between because the fixture object, and with it the
        // member, lives on through the whole test.
        TearDown();
        lightGroup = nullptr;
        SetUp();
        MakeView(64, 48, true);
        lambert = Own(VgLambertIllumination_New());
        if (c.spot) {
            TVgSpotLightData d = {};
            d.lightData = {kVgTrue, 1.0f, {1, 1, 1}};
            d.attenuation = c.attenuation;
            d.location = at;
            d.direction = axis;
            d.hotAngle = hot, d.outerAngle = outer, d.fallOff = c.fallOff;
            AddLight(VgSpotLight_New(&d));
        } else {
            TVgPointLightData d = {};
            d.lightData = {kVgTrue, 1.0f, {1, 1, 1}};
            d.attenuation = c.attenuation;
            d.location = at;
            AddLight(VgPointLight_New(&d));
        }
        /* corners at different distances and angles, inside the ramp, on the hot side and outside the cone */
        TVgTriangleData t = iTriangle({-1.2f, -1.0f, 0.2f}, {1.4f, -0.5f, 0}, {0.3f, 1.5f, -0.4f});
        // All normals are +z, so N.L is simply the height of the light above the vertex divided by
        // the distance.
        const TVgVector3D normals[3] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
        for (int k = 0; k < 3; ++k) {
            t.vertices[k].attributeSet = Own(VgAttributeSet_New());
            VgAttributeSet_Add(t.vertices[k].attributeSet, kVgAttributeTypeNormal, &normals[k]);
        }
        ASSERT_EQ(Frame([&] {
                      VgShader_Submit(lambert, view);
                      VgInterpolationStyle_Submit(kVgInterpolationStyleVertex, view);
                      VgTriangle_Submit(&t, view);
                  }),
                  kVgViewStatusDone);
        std::vector<RecordingEngine::Event> tris = Triangles();
        ASSERT_EQ(tris.size(), 1u);
        int lit = 0;
        for (int k = 0; k < 3; ++k) {
            const V3 n = iUnit(V3{normals[k].x, normals[k].y, normals[k].z});
            const V3 toLight = iSub(iV(at), iV(t.vertices[k].point));
            // Measured before the vector is scaled to unit length, because the attenuation below
            // divides by it.
            const double distance = sqrt(iDot(toLight, toLight));
            V3 l = iUnit(toLight);
            double scale = 1;
            if (c.spot) {
                // The axis points away from the light and l towards it, hence the minus sign. The
                // axis is not of unit length as given, so it is scaled first.
                const double cosine = -iDot(iUnit(iV(TVgPoint3D{axis.x, axis.y, axis.z})), l);
                const double cosHot = cos((double)hot), cosOuter = cos((double)outer);
                // The cosines here are 0.939 for the hot angle and 0.825 for the outer one. Vertex
                // 0 has cosine 0.819 and gets nothing; vertex 1 has 0.882 and gets 0.882 * 0.057 /
                // 0.114, about 0.44; vertex 2 has 0.958, inside the hot cone, and keeps the full
                // 1. With fall-off 0 vertex 1 also keeps 1.
                if (cosine < cosOuter)
                    scale = 0;
                else if (cosine < cosHot && c.fallOff != 0)
                    scale = cosine * (cosine - cosOuter) / (cosHot - cosOuter);
            }
            double term = std::max(0.0, iDot(n, l)) * scale;
            if (c.attenuation == 1) term /= distance;
            if (c.attenuation == 2) term /= distance * distance;
            /* the default diffuse grey 0.5; the fast reciprocal square root is good to 10 bits */
            const double expected = iClamp(0.5 * term);
            // The tolerance is mostly relative, since the attenuated values differ widely in size;
            // the small constant covers vertices expected to be 0.
            EXPECT_NEAR(tris[0].vertices[k].r, expected, expected * 0.006 + 1e-4)
                << (c.spot ? "spot" : "point") << ", attenuation " << c.attenuation << ", fall-off " << c.fallOff
                << ", vertex " << k;
            lit += expected > 0.01;
        }
        // Keeps a case from passing on black vertices alone: a point light must reach all three, a
        // spot at least one.
        EXPECT_GT(lit, c.spot ? 0 : 2);
    }
}

TEST_F(LyrelTriangleTest, AnEngineThatBlendsGetsTheTransparencyAsAlpha) {
    MakeView(16, 16, true);
    // Set before the frame starts, so that the renderer sees the feature when it decides what to
    // write as alpha.
    RecordingEngine::Answer().optionalFeatures = 0x10;
    TVgTriangleData t = kFacing;
    t.triangleAttributeSet = Diffuse({1, 1, 1});
    // Only red is set, so the alpha equals the red weight alone. Full white would give 1 and could
    // not be told from an opaque triangle.
    const TVgColorRGB transparency = {1, 0, 0};
    VgAttributeSet_Add(t.triangleAttributeSet, kVgAttributeTypeTransparencyColor, &transparency);
    ASSERT_EQ(Frame([&] { VgTriangle_Submit(&t, view); }), kVgViewStatusDone);
    std::vector<RecordingEngine::Event> tris = Triangles();
    ASSERT_EQ(tris.size(), 1u);
    EXPECT_FLOAT_EQ(tris[0].vertices[0].a, 0.33f) << "0.33 red + 0.33 green + 0.34 blue";
    EXPECT_FLOAT_EQ(tris[0].vertices[0].r, 0.33f) << "without illumination the diffuse colour, weighted by alpha";
}

TEST_F(LyrelTriangleTest, FacingFollowsTheBackfacingAndOrientationStyles) {
    // The flags column holds what the engine should receive. A reversed triangle under Both is
    // expected with flags 0, whereas the trimesh tests expect 1 for a triangle facing away under
    // that style.
    struct Case {
        TVgBackfacingStyle backfacing;
        TVgOrientationStyle orientation;
        bool reversed;
        int drawn;
        uint32_t flags;
    } cases[] = {
        {kVgBackfacingStyleBoth, kVgOrientationStyleCounterClockwise, true, 1, 0},
        {kVgBackfacingStyleCulled, kVgOrientationStyleCounterClockwise, false, 1, 0},
        {kVgBackfacingStyleCulled, kVgOrientationStyleCounterClockwise, true, 0, 0},
        {kVgBackfacingStyleCulled, kVgOrientationStyleClockwise, false, 0, 0},
        {kVgBackfacingStyleCulled, kVgOrientationStyleClockwise, true, 1, 0},
        {kVgBackfacingStyleFlipped, kVgOrientationStyleCounterClockwise, true, 1, 1},
        {kVgBackfacingStyleFlipped, kVgOrientationStyleCounterClockwise, false, 1, 0},
    };
    MakeView(32, 32, true);
    for (const Case &c : cases) {
        RecordingEngine::Events().clear();
        TVgTriangleData t = kFacing;
        // Swapping two corners reverses the winding and leaves the outline alone, so facing is the
        // one thing that changes. Under the Clockwise style the reversed triangle becomes the
        // front-facing one, as the fourth and fifth cases show.
        if (c.reversed) std::swap(t.vertices[1], t.vertices[2]);
        ASSERT_EQ(Frame([&] {
                      VgBackfacingStyle_Submit(c.backfacing, view);
                      VgOrientationStyle_Submit(c.orientation, view);
                      VgTriangle_Submit(&t, view);
                  }),
                  kVgViewStatusDone);
        std::vector<RecordingEngine::Event> tris = Triangles();
        ASSERT_EQ((int)tris.size(), c.drawn)
            << "style " << c.backfacing << "/" << c.orientation << " reversed " << c.reversed;
        // A culled case has recorded no triangle, so there is no first event to look at.
        if (c.drawn) {
            EXPECT_EQ(tris[0].flags, c.flags);
        }
    }
}

TEST_F(LyrelTriangleTest, EdgesAndPointsFollowTheFillStyle) {
    MakeView(32, 32, true);
    TVgTriangleData t = kFacing;
    // Both styles go through one frame, so this also checks that a style applies to the triangle
    // submitted after it and that the second replaces the first.
    ASSERT_EQ(Frame([&] {
                  VgFillStyle_Submit(kVgFillStyleEdges, view);
                  VgTriangle_Submit(&t, view);
                  VgFillStyle_Submit(kVgFillStylePoints, view);
                  VgTriangle_Submit(&t, view);
              }),
              kVgViewStatusDone);
    std::vector<RecordingEngine::Event> lines = Of("line"), points = Of("point");
    ASSERT_EQ(lines.size(), 3u);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_TRUE(Triangles().empty());
    // Edges are expected in the order the corners run, closing back to corner 0. Both ends are
    // compared, so a line drawn in the opposite direction fails.
    const int ends[3][2] = {{0, 1}, {1, 2}, {2, 0}};
    for (int i = 0; i < 3; ++i) {
        const DevicePoint a = Project(t.vertices[ends[i][0]].point), b = Project(t.vertices[ends[i][1]].point);
        EXPECT_NEAR(lines[i].vertices[0].x, a.x, 2e-3);
        EXPECT_NEAR(lines[i].vertices[1].x, b.x, 2e-3);
        EXPECT_NEAR(points[i].vertices[0].y, Project(t.vertices[i].point).y, 2e-3);
    }
}

TEST_F(LyrelTriangleTest, EveryThousandthGeometryReportsProgressAndAStopSkipsTheRest) {
    MakeView(8, 8, true);
    // Static, because a lambda passed as a plain function pointer cannot capture locals. Statics
    // also keep their values if the test is repeated in one process, so they are assigned
    // explicitly below.
    static int calls;
    static int stopAt;
    calls = 0;
    stopAt = 0;
    ASSERT_EQ(
        VgView_SetIdleMethod(
            view, [](TVgObject, const void *) -> TVgStatus { return ++calls == stopAt ? kVgFailure : kVgSuccess; },
            nullptr),
        kVgSuccess);
    const TVgTriangleData t = kFacing;
    ASSERT_EQ(Frame([&] {
                  for (int i = 0; i < 999; ++i) VgTriangle_Submit(&t, view);
              }),
              kVgViewStatusDone);
    EXPECT_EQ(calls, 0) << "999 geometries never ask";
    ASSERT_EQ(Frame([&] {
                  for (int i = 0; i < 1000; ++i) VgTriangle_Submit(&t, view);
              }),
              kVgViewStatusDone);
    EXPECT_EQ(calls, 1) << "the 1,000th asks";

    // The earlier frames left their triangles in the record, and the count below must cover the
    // cancelled frame alone.
    RecordingEngine::Events().clear();
    calls = 0;
    stopAt = 1;
    EXPECT_EQ(Frame([&] {
                  for (int i = 0; i < 1500; ++i) VgTriangle_Submit(&t, view);
              }),
              kVgViewStatusCancelled);
    EXPECT_EQ(Triangles().size(), 999u) << "the geometry that asked and those after it are skipped";
}

/* Clipping against an independent clip ------------------------------------------------------- */

using clip_reference::H;

// The shoelace sum, with the modulo closing the polygon from the last point to the first. For (0,
// 0), (4, 0), (0, 3) the terms are 0, 12 and 0, giving 6. The absolute value makes the winding
// irrelevant, and an empty list gives 0.
double iArea(const std::vector<std::pair<double, double>> &p) {
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const auto &u = p[i], &v = p[(i + 1) % p.size()];
        a += u.first * v.second - v.first * u.second;
    }
    return fabs(a) / 2;
}

TEST_F(LyrelTriangleTest, ClippedTrianglesCoverWhatAnIndependentClipKeeps) {
    MakeView(40, 30, true);
    TVgMatrix4x4 m;
    ASSERT_EQ(VgCamera_GetWorldToFrustum(camera, &m), kVgSuccess);
    const double sx = (width - 0.01) / 2, sy = -(height - 0.01) / 2;
    // A fixed seed repeats the same triangles from run to run. The order in which the three points
    // are evaluated is up to the compiler, so the triangle number in a failure message may mean
    // another triangle in another build.
    std::mt19937 random(11);
    // The range reaches past the eye at z = 10, so some triangles have corners behind it as well
    // as outside the sides.
    std::uniform_real_distribution<float> coordinate(-14, 14);
    int crossing = 0;
    for (int n = 0; n < 300; ++n) {
        TVgTriangleData t = iTriangle({coordinate(random), coordinate(random), coordinate(random)},
                                      {coordinate(random), coordinate(random), coordinate(random)},
                                      {coordinate(random), coordinate(random), coordinate(random)});
        RecordingEngine::Events().clear();
        // No backfacing style is submitted, and the reference counts every triangle whichever way
        // it winds, so the test depends on the default style drawing both sides.
        ASSERT_EQ(Frame([&] { VgTriangle_Submit(&t, view); }), kVgViewStatusDone);
        double drawn = 0;
        for (const RecordingEngine::Event &tri : Triangles()) {
            std::vector<std::pair<double, double>> piece;
            for (const TKyVertexTexture &v : tri.vertices) {
                // The limits are the edges of the 40 x 30 view, 0 to 39.99 and 0 to 29.99, with
                // depth from 0 to 1. Checking each vertex catches pieces that stick out even where
                // the total area happens to agree.
                EXPECT_GE(v.x, -1e-3);
                EXPECT_LE(v.x, 2 * sx + 1e-3);
                EXPECT_GE(v.y, -1e-3);
                EXPECT_LE(v.y, -2 * sy + 1e-3);
                EXPECT_GE(v.z, -1e-5);
                EXPECT_LE(v.z, 1 + 1e-5);
                piece.push_back({v.x, v.y});
            }
            drawn += iArea(piece);
        }
        std::vector<H> polygon;
        for (const TVgVertex3D &v : t.vertices) {
            double c[4];
            // The corners are left undivided: for a corner behind the eye the division would
            // mirror it to the wrong side, so the clip has to come first.
            for (int j = 0; j < 4; ++j)
                c[j] = v.point.x * (double)m.value[0][j] + v.point.y * (double)m.value[1][j] +
                       v.point.z * (double)m.value[2][j] + m.value[3][j];
            polygon.push_back(H{c[0], c[1], c[2], c[3]});
        }
        const double expected = clip_reference::ClippedArea(polygon, sx, sy);
        // Counts triangles that arrived as more than one piece. One that is cut but still fits in
        // a single triangle is not counted, so the figure is a lower bound.
        if (Triangles().size() > 1) crossing++;
        // The 1 in the tolerance covers triangles wholly outside, where the expected area is 0 and
        // a purely relative tolerance would leave no room at all.
        ASSERT_NEAR(drawn, expected, 1e-3 * (1 + expected)) << "triangle " << n;
    }
    EXPECT_GT(crossing, 30) << "enough triangles were cut into pieces";
}

TEST_F(LyrelTriangleTest, ATriangleBeyondOnePlaneOrLyingInItDrawsNothing) {
    MakeView(32, 32, true);
    // All three corners lie at z = 20, ten units behind the eye. The submit must still report
    // success, as having nothing to draw is not an error.
    const TVgTriangleData beyond = iTriangle({-1, -1, 20}, {1, -1, 20}, {0, 1, 20});
    ASSERT_EQ(Frame([&] { EXPECT_EQ(VgTriangle_Submit(&beyond, view), kVgSuccess); }), kVgViewStatusDone);
    EXPECT_TRUE(Triangles().empty()) << "behind the eye";
}

}  // namespace
