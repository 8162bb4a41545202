/*
 * Plain and decal textured triangles through draw method 9: every layout,
 * family and depth setting against the reference on random triangles (some
 * crossing the rectangle's sides), coverage against the fill rule in exact
 * rationals, texel coordinates against the exact perspective-correct ones,
 * the level a footprint chooses, the stores and dither phases of each
 * layout, the depth and decal rules, and what cannot be drawn safely.
 */
#include "FillRule.h"
#include "TexturedScene.h"

#include <pixman.h>

#include <algorithm>
#include <array>
#include <math.h>
#include <random>
#include <set>

namespace {

// The engine_ that each test below hands to its textures and canvases is inherited from
// SoftwareTest.
class TexturedTriangles : public SoftwareTest {};

// A layout's flags are or-ed with those of a depth setting to make one context, so they may hold
// only bits that no depth setting uses with another meaning. The name serves failure messages
// alone.
struct Layout {
    TKyPixelType type;
    uint32_t flags; /* kKyContextNoDither or 0 */
    const char *name;
};
// The two 16-bit layouts stand here twice, with and without dithering, since their stores differ
// by it. A row added here brings 48 scenes to the reference test (6 depth settings of 8 scenes)
// and shifts the random sequence of the scenes after it.
const Layout kLayouts[] = {
    {kKyPixelARGB32, 0, "32-bit"},
    {kKyPixelRGB24, 0, "24-bit"},
    {kKyPixelARGB16, kKyContextNoDither, "1-5-5-5"},
    {kKyPixelARGB16, 0, "1-5-5-5 dithered"},
    {kKyPixelRGB16_565, kKyContextNoDither, "5-6-5"},
    {kKyPixelRGB16_565, 0, "5-6-5 dithered"},
    {kKyPixelIndexed8, 0, "8-bit"},
};

// zFunction goes both into the context and into the reference's frame through Scene, so one value
// steers both sides of the comparison.
struct DepthSetting {
    uint32_t contextFlags, zFunction;
    const char *name;
};
// The second row differs from the first: the context still owns a z buffer, although the function
// is 0, so its depths are compared with the reference as well as its pixels.
const DepthSetting kDepths[] = {
    {kKyContextNoZBuffer, 0, "no z buffer"},
    {0, 0, "z function 0"},
    {0, kKyZFunctionLess, "16-bit z, less"},
    {0, kKyZFunctionAlways, "16-bit z, always"},
    {kKyContextDeepZ, kKyZFunctionLess, "32-bit z, less"},
    {kKyContextDeepZ, kKyZFunctionAlways, "32-bit z, always"},
};

/* plain, plain with shrink, decal alone, with diffuse, highlight or both, decal with shrink; lit with
 * diffuse, highlight or both, and with shrink */
const uint32_t kOps[] = {0, 8, 4, 5, 6, 7, 12, 1, 2, 3, 11};

// Moves two values in five onto the places where rounding and tie rules decide, which plain random
// numbers would hardly hit. For 7.9, case 0 gives floor(31.6) / 4 = 7.75, case 1 gives 7.5, and
// the other three leave 7.9.
float Snap(float value, std::mt19937 &random) {
    switch (random() % 5) {
        case 0: return floorf(value * 4) / 4; /* quarter pixels: on sample points and pixel boundaries */
        case 1: return floorf(value) + 0.5f;
        default: return value;
    }
}

// Builds a vertex whose attributes overshoot their valid ranges on purpose, so that the drawing
// code and the reference must also agree on how they clamp. The position lies up to `reach` pixels
// outside each side of the canvas.
TKyVertexTexture RandomVertex(std::mt19937 &random, int width, int height, float reach) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float x = Snap(-reach + unit(random) * (width + 2 * reach), random);
    const float y = Snap(-reach + unit(random) * (height + 2 * reach), random);
    // Depth runs from -0.1 to 1.1, past both ends of 0 to 1. 1/w stays between 0.25 and 2, so it
    // is positive over the whole triangle. u and v run from -1.5 to 2.5, which makes the texture
    // repeat on both sides of zero.
    TKyVertexTexture v = TV(x, y, -0.1f + 1.2f * unit(random), 0.25f + 1.75f * unit(random), -1.5f + 4 * unit(random),
                            -1.5f + 4 * unit(random));
    // Red alone leaves 0 to 1, from -0.2 to 1.2; the other channels stay inside.
    v.r = -0.2f + 1.4f * unit(random), v.g = unit(random), v.b = unit(random), v.a = unit(random);
    // The three diffuse parts can sum to 7.5, past the 6 at which the sum stops counting, and the
    // highlight parts below to 3.2, past their limit of 3.
    v.kdR = 2.5f * unit(random), v.kdG = 2.5f * unit(random), v.kdB = 2.5f * unit(random);
    v.ksR = 1.2f * unit(random), v.ksG = unit(random), v.ksB = unit(random);
    return v;
}

// Draws six triangles into each of 336 scenes (7 layouts, 6 depth settings, 8 scenes each) and
// compares the canvas with the reference after the sixth. The fixed seed repeats the same scenes
// in each run with the same library, so a failure can be reproduced.
TEST_F(TexturedTriangles, EqualTheReferenceInEveryLayoutFamilyAndDepthSetting) {
    const int kWidth = 21, kHeight = 17;
    std::mt19937 random(140);
    long drawn = 0;
    int scenes = 0;
    for (const Layout &layout : kLayouts) {
        for (const DepthSetting &depth : kDepths) {
            for (int k = 0; k < 8; ++k, ++scenes) {
                // The 11 is the length of kOps and must follow it: an operation added there
                // without raising this number would not be picked.
                const uint32_t op = kOps[random() % 11];
                // The cast needs the four texel types to have consecutive values from
                // kKyPixelRGB16 on. Since `scenes` counts through all the loops, the eight scenes
                // of one layout and depth setting take each type exactly twice.
                const TKyPixelType texelType = (TKyPixelType)(kKyPixelRGB16 + scenes % 4);
                // The two sizes are drawn apart, from 1 to 16 texels, so most textures are not
                // square and a mixed-up width and height shows.
                const int log2Width = (int)(random() % 5), log2Height = (int)(random() % 5);
                const bool mipmap = random() % 3 != 0;
                // The texels get a generator of their own, seeded by one draw. The main sequence
                // then advances by one however many texels the texture has, so the triangles do
                // not depend on the texture's size.
                std::mt19937 texels(random());
                // The callback ignores its arguments and hands out the next random word.
                // TestTexture calls it only while it is being constructed, so capturing the local
                // generator by reference is enough.
                TestTexture texture(engine_, texelType, log2Width, log2Height, mipmap,
                                    [&](int, int, int) { return (uint32_t)texels(); });
                ASSERT_EQ(texture.Status(), kKyStatusOK);
                Scene scene(engine_, layout.type, kWidth, kHeight, layout.flags | depth.contextFlags, depth.zFunction,
                            op, texture);
                ASSERT_EQ(scene.GetCanvas().Status(), kKyStatusOK);
                for (int t = 0; t < 6; ++t) {
                    // The first triangle of a scene may reach 40 pixels outside a canvas of 21 by
                    // 17, which exercises clipping with large distances; the others stay within 6
                    // pixels of it.
                    const float reach = t == 0 ? 40.0f : 6.0f;
                    TKyVertexTexture v[3];
                    for (TKyVertexTexture &vertex : v) vertex = RandomVertex(random, kWidth, kHeight, reach);
                    if (t == 1) v[1].y = v[0].y; /* a flat top or bottom */
                    if (t == 2) {
                        /* a long edge on x = 2.75 puts the left bound on a pixel boundary: a prestep of a whole pixel */
                        v[0].x = v[2].x = 2.75f, v[0].y = 1, v[2].y = 15;
                        // With y at 1, 8 and 15 this vertex is the middle one and lies right of
                        // the edge from v[0] to v[2], so that vertical edge is the left bound of
                        // each span.
                        v[1].x = 15, v[1].y = 8;
                    }
                    // Scene::Draw receives the flag once and passes the same value to the canvas
                    // and the reference. Bit 0x1 pushes the depth back, so about half the
                    // triangles test that offset.
                    scene.Draw(v[0], v[1], v[2], random() % 2);
                }
                std::string where;
                // Checking once after six triangles also catches a wrong depth that changed no
                // pixel when it was written: either the depth differs here, or a later triangle
                // was hidden or shown wrongly because of it.
                ASSERT_EQ(scene.Mismatches(&where), 0)
                    << layout.name << ", " << depth.name << ", texture op " << op << ", texel type " << texelType
                    << ", " << (1 << log2Width) << " x " << (1 << log2Height) << (mipmap ? " mipmapped" : "") << ":"
                    << where;
                ASSERT_EQ(scene.GetCanvas().CanariesLost(), 0) << layout.name << ", " << depth.name;
                for (int y = 0; y < kHeight; ++y)
                    for (int x = 0; x < kWidth; ++x) drawn += scene.GetCanvas().Drawn(x, y);
            }
        }
    }
    // A blank canvas would equal a blank reference, so the comparison proves nothing unless pixels
    // were drawn. The 336 scenes hold 119,952 pixels, of which about a sixth must have been
    // touched.
    EXPECT_GT(drawn, 20000L) << "the scenes drew";
}

/* The canvas covered by two triangles whose vertices lie on its corners. */
void Cover(Scene &scene, int width, int height, TKyVertexTexture corner = TV(0, 0), uint32_t flags = 0) {
    // The four corners copy everything but their position from `corner`, so depth, colour,
    // lighting and texture coordinates are constant over the canvas. The x and y passed in are
    // overwritten.
    TKyVertexTexture a = corner, b = corner, c = corner, d = corner;
    a.x = 0, a.y = 0, b.x = (float)width, b.y = 0, c.x = (float)width, c.y = (float)height, d.x = 0,
    d.y = (float)height;
    // Both triangles share the diagonal from a to c. The fill rule gives each pixel on it to one
    // of them, so the pair covers the rectangle without a gap.
    scene.Draw(a, b, c, flags);
    scene.Draw(a, c, d, flags);
}

// Compares the drawn pixels of 400 triangles with a coverage mask computed in rational arithmetic,
// which has no rounding of its own. Each scene holds a single triangle, so what is drawn is that
// triangle's coverage and nothing else.
TEST_F(TexturedTriangles, CoverageEqualsTheFillRuleInExactRationals) {
    const int kWidth = 36, kHeight = 28;
    // This texel type has no transparent texels, so a covered pixel is stored whatever it samples
    // and Drawn can stand for coverage.
    TestTexture texture(engine_, kKyPixelRGB16, 2, 2, false, [](int, int x, int y) { return 0x4000u | x << 5 | y; });
    std::mt19937 random(141);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int tested = 0, crossing = 0;
    std::vector<uint8_t> expected;
    while (tested < 400) {
        // Each fourth triangle may have vertices 200 pixels outside the canvas, which gives long
        // edges whose stepping errors would add up.
        const float reach = tested % 4 == 0 ? 200.0f : 10.0f;
        TKyVertexTexture v[3];
        for (TKyVertexTexture &vertex : v)
            vertex = TV(-reach + unit(random) * (kWidth + 2 * reach), -reach + unit(random) * (kHeight + 2 * reach),
                        0.5f, 1.0f, unit(random), unit(random));
        // When the rule returns false for a triangle it is replaced by a new one. `tested` does
        // not advance then, so 400 counts only triangles that were really compared, and the retry
        // keeps the same reach, depth and operation.
        if (!fill_rule::FillRule(v, kWidth, kHeight, &expected)) continue;
        // Depth alternates from one triangle to the next and decal comes at each third, so both
        // kinds of loop are checked with and without z. At depth 0.5 a lone triangle passes the
        // less-than test against the cleared buffer everywhere, so z hides none of its coverage.
        const bool withZ = tested % 2 == 1;
        Scene scene(engine_, kKyPixelARGB32, kWidth, kHeight, withZ ? kKyContextDeepZ : kKyContextNoZBuffer,
                    withZ ? kKyZFunctionLess : 0, tested % 3 == 0 ? kKyTextureOpDecal : 0, texture);
        scene.Draw(v[0], v[1], v[2]);
        int wrong = 0, count = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                count += scene.GetCanvas().Drawn(x, y);
                wrong += scene.GetCanvas().Drawn(x, y) != (expected[(size_t)y * kWidth + x] != 0);
            }
        ASSERT_EQ(wrong, 0) << "triangle " << tested << ": (" << v[0].x << ", " << v[0].y << "), (" << v[1].x << ", "
                            << v[1].y << "), (" << v[2].x << ", " << v[2].y << ")";
        ASSERT_EQ(scene.GetCanvas().CanariesLost(), 0);
        // Counts triangles that cover part of the canvas, but not all of it, and have a vertex
        // outside. The total is checked at the end so that the clipped cases cannot quietly vanish
        // from the random set.
        crossing += count > 0 && count < kWidth * kHeight && std::any_of(v, v + 3, [&](const TKyVertexTexture &p) {
                        return p.x < 0 || p.y < 0 || p.x > kWidth || p.y > kHeight;
                    });
        ++tested;
    }
    EXPECT_GT(crossing, 60) << "triangles crossing the rectangle's sides";
}

// A pixel is covered when left < x + 0.75 <= right and top < y + 0.5 <= bottom. A left edge at
// 2.25 therefore starts at pixel 2 (2.75 lies inside), while one at 2.75 starts at pixel 3; a
// right edge at 5.75 still takes pixel 5, and one at 5.7 ends at pixel 4.
TEST_F(TexturedTriangles, TheFillRulesEdgeCases) {
    struct Case {
        const char *what;
        std::vector<TKyVertexTexture> triangles; /* three vertices each */
        // An empty result is written as 0 to -1: no x or y satisfies both bounds, so the check
        // below expects each pixel untouched.
        int left, right, top, bottom; /* the pixels covered, inclusive */
    };
    const float nan = NAN;
    // The last two triangles would overlap the canvas if they were clipped like others. They are
    // expected to be dropped whole, because one coordinate is not a number or is too large.
    const std::vector<Case> cases = {
        {"collinear", {TV(0, 0), TV(5, 5), TV(10, 10)}, 0, -1, 0, -1},
        {"bottom above row 0's centre", {TV(0, 0.2f), TV(10, 0.4f), TV(3, 0.45f)}, 0, -1, 0, -1},
        {"left edge 2.25, right 5.75",
         {TV(2.25f, 1), TV(5.75f, 1), TV(5.75f, 4), TV(2.25f, 1), TV(5.75f, 4), TV(2.25f, 4)},
         2,
         5,
         1,
         3},
        {"left edge 2.75, right 5.7",
         {TV(2.75f, 1), TV(5.7f, 1), TV(5.7f, 4), TV(2.75f, 1), TV(5.7f, 4), TV(2.75f, 4)},
         3,
         4,
         1,
         3},
        {"top at 0.5 leaves row 0, bottom at 3.5 draws row 3",
         {TV(0, 0.5f), TV(8, 0.5f), TV(8, 3.5f), TV(0, 0.5f), TV(8, 3.5f), TV(0, 3.5f)},
         0,
         7,
         1,
         3},
        {"a NaN coordinate", {TV(0, 0), TV(nan, 0), TV(0, 8)}, 0, -1, 0, -1},
        {"a coordinate of 8191", {TV(-2, 0), TV(8191, 0), TV(-2, 8)}, 0, -1, 0, -1},
    };
    TestTexture texture(engine_, kKyPixelRGB32, 0, 0, false, [](int, int, int) { return 0xFFFFFFu; });
    for (const Case &c : cases) {
        for (bool withZ : {false, true}) {
            Scene scene(engine_, kKyPixelARGB32, 12, 8, withZ ? 0 : kKyContextNoZBuffer, withZ ? 1 : 0, 0, texture);
            // Takes the vertices three at a time; the rectangles are two such triples sharing a
            // diagonal, and the bound i + 2 ignores an incomplete triple.
            for (size_t i = 0; i + 2 < c.triangles.size(); i += 3)
                scene.Draw(c.triangles[i], c.triangles[i + 1], c.triangles[i + 2]);
            int wrong = 0;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 12; ++x)
                    wrong +=
                        scene.GetCanvas().Drawn(x, y) != (x >= c.left && x <= c.right && y >= c.top && y <= c.bottom);
            EXPECT_EQ(wrong, 0) << c.what << (withZ ? ", with z" : "");
            EXPECT_EQ(scene.GetCanvas().CanariesLost(), 0) << c.what;
        }
    }
}

/* u and v where the triangle's perspective puts them at (x, y): u / w, v / w
 * and 1 / w are linear in the screen. */
/* The perspective-correct texture coordinates of a triangle in exact
 * rationals: u / w, v / w and 1 / w are planes through the vertices'
 * single-precision values, and u, v their quotients. */
struct Perspective {
    using Q = fill_rule::Rational;
    // Index 0 holds the constant, 1 the factor of x and 2 the factor of y. The three planes are
    // kept apart because only their quotients, not u and v themselves, bend with perspective.
    Q cu[3], cv[3], cw[3]; /* a + b x + c y of u / w, v / w and 1 / w */
    // Solves each plane from the three vertices by determinants. The vertices must not be
    // collinear: det is twice the signed area, and the planes divide by it. The order of the
    // vertices does not matter, since a swapped sign cancels between numerator and det.
    explicit Perspective(const TKyVertexTexture *v) {
        using fill_rule::Exact;
        const Q x0 = Exact(v[0].x), y0 = Exact(v[0].y), x1 = Exact(v[1].x), y1 = Exact(v[1].y), x2 = Exact(v[2].x),
                y2 = Exact(v[2].y);
        const Q det = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
        // For vertices (0, 0), (4, 0), (0, 4) with values 0, 2, 0, det is 16; the x factor is (2 *
        // 4 - 0 * 0) / 16 = 0.5 and the y factor (0 * 4 - 2 * 0) / 16 = 0, so the value at x = 4
        // is 2 again.
        auto plane = [&](float f0, float f1, float f2, Q *c) {
            const Q q0 = Exact(f0), q1 = Exact(f1), q2 = Exact(f2);
            c[1] = ((q1 - q0) * (y2 - y0) - (q2 - q0) * (y1 - y0)) / det;
            c[2] = ((q2 - q0) * (x1 - x0) - (q1 - q0) * (x2 - x0)) / det;
            c[0] = q0 - c[1] * x0 - c[2] * y0;
        };
        // The planes go through the stored products u / w and v / w, not through u and v as given
        // to TV. The product was rounded to single precision there, and the drawing code sees that
        // rounded value.
        plane(v[0].uOverW, v[1].uOverW, v[2].uOverW, cu);
        plane(v[0].vOverW, v[1].vOverW, v[2].vOverW, cv);
        plane(v[0].invW, v[1].invW, v[2].invW, cw);
    }
    static Q At(const Q *c, const Q &x, const Q &y) { return c[0] + c[1] * x + c[2] * y; }
    // Divides u / w by 1 / w at the same point. The 1 / w plane must not be 0 there; with positive
    // values at all three vertices it stays positive inside the triangle.
    Q U(const Q &x, const Q &y) const { return At(cu, x, y) / At(cw, x, y); }
    Q V(const Q &x, const Q &y) const { return At(cv, x, y) / At(cw, x, y); }
    // The double versions still compute in rationals and round once, at the end. They are for
    // gradients and tolerances; the texel itself is taken from the floor of the rational result.
    double U(double x, double y) const { return U(Q(x), Q(y)).get_d(); }
    double V(double x, double y) const { return V(Q(x), Q(y)).get_d(); }
};

/* The floor of an exact value and its distance from the nearest whole number. */
int64_t FloorOf(const fill_rule::Rational &q) { return fill_rule::Floor(q).get_si(); }
double FromWhole(const fill_rule::Rational &q) {
    const fill_rule::Rational f = q - fill_rule::Rational(fill_rule::Floor(q));
    return (f < fill_rule::Rational(1, 2) ? f : 1 - f).get_d();
}

/* A texel's column and row, read back from the 32-bit pixel it was drawn as. */
int ColumnOf(uint32_t pixel, bool wide) { return wide ? (int)(pixel >> 8 & 255) : (int)(pixel >> 16 & 255) >> 3; }
// Undoes the encodings of the coordinate test's texture. Wide texels carry the row in their low
// byte. Narrow ones carry it in five bits, widened as c << 3 | c >> 2, so a shift by 3 restores
// it: row 9 is drawn as 74, and 74 >> 3 is 9.
int RowOf(uint32_t pixel, bool wide) { return wide ? (int)(pixel & 255) : (int)(pixel & 255) >> 3; }

/* How far t lies from the nearest whole number. */
int Wrap(int64_t value, int size) { return (int)(((value % size) + size) % size); }

// Each texel's colour is its own column and row, so a drawn pixel tells which texel it sampled.
// That is compared with the exact coordinates at the pixel's sample point (x + 0.75, y + 0.5).
TEST_F(TexturedTriangles, TexelsAreThoseOfThePerspectiveCorrectCoordinatesAtEachSamplePoint) {
    /* 32-bit texels take the per-pixel walk without z, exact at every pixel;
     * 16-bit ones the four-pixel walk, exact at every fourth pixel from the
     * long edge and within a texel between */
    const int kWidth = 48, kHeight = 40, kSize = 16;
    std::mt19937 random(142);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (TKyPixelType texelType : {kKyPixelRGB32, kKyPixelRGB16}) {
        const bool wide = WideTexels(texelType);
        // Sixteen columns and rows fit the five-bit channels of the narrow type, so both types can
        // hold the position. The wide word sets the top byte as well.
        TestTexture texture(engine_, texelType, 4, 4, false, [&](int, int x, int y) {
            return wide ? 0xFF000000u | x << 8 | y : (uint32_t)(x << 10 | y);
        });
        long exact = 0, between = 0;
        for (int t = 0; t < 60; ++t) {
            Scene scene(engine_, kKyPixelARGB32, kWidth, kHeight, kKyContextNoZBuffer, 0, 0, texture);
            TKyVertexTexture v[3];
            for (TKyVertexTexture &vertex : v)
                vertex = TV(unit(random) * kWidth, unit(random) * kHeight, 0.5f, 0.3f + 2.0f * unit(random),
                            -1 + 3 * unit(random), -1 + 3 * unit(random));
            scene.Draw(v[0], v[1], v[2]);
            const Perspective p(v);
            /* spans start at the long edge, on the left when the middle vertex lies right of it */
            TKyVertexTexture s3[3] = {v[0], v[1], v[2]};
            // A copy is sorted by y, since only the side of the middle vertex is wanted here; the
            // drawing and Perspective use the vertices in their random order.
            std::sort(s3, s3 + 3, [](const TKyVertexTexture &a, const TKyVertexTexture &b) { return a.y < b.y; });
            // The sign tells on which side of the long edge the middle vertex lies. For (0, 0),
            // (10, 5), (0, 10) it is 10 * 10 - 5 * 0 = 100: positive, the middle lies to the
            // right, and the spans start at the left.
            const double area2 = ((double)s3[2].y - s3[0].y) * ((double)s3[1].x - s3[0].x) -
                                 ((double)s3[1].y - s3[0].y) * ((double)s3[2].x - s3[0].x);
            for (int y = 0; y < kHeight; ++y) {
                // A triangle is convex, so the pixels drawn in a row form one run and its two ends
                // describe it. Rows without a drawn pixel are passed over.
                int first = -1, last = -1;
                for (int x = 0; x < kWidth; ++x)
                    if (scene.GetCanvas().Drawn(x, y)) last = x, first = first < 0 ? x : first;
                if (first < 0) continue;
                for (int x = first; x <= last; ++x) {
                    const double sx = x + 0.75, sy = y + 0.5;
                    // v is negated because it grows upwards while image rows are counted from the
                    // top. With 16 rows, v = 0.25 gives -4, which wraps to row 12.
                    const fill_rule::Rational uq = p.U(fill_rule::Rational(sx), fill_rule::Rational(sy)) * kSize,
                                              vq = -p.V(fill_rule::Rational(sx), fill_rule::Rational(sy)) * kSize;
                    const double u = uq.get_d(), vv = vq.get_d();
                    /* the start is placed to 1/64 pixel: allow for that much of the gradient */
                    const double du = fabs(p.U(sx + 0.01, sy) * kSize - u) * 100,
                                 dv = fabs(p.V(sx + 0.01, sy) * kSize + vv) * 100;
                    /* and for truncation toward zero of negative 1/32 texel coordinates */
                    const double marginU = du / 64 + 0.04, marginV = dv / 64 + 0.04;
                    const uint32_t pixel = scene.GetCanvas().Pixel(x, y);
                    const int column = ColumnOf(pixel, wide), row = RowOf(pixel, wide);
                    if (wide) {
                        // So close to a texel boundary the drawn texel may rightly be the
                        // neighbour, so the pixel is left out. With a gradient of 2 texels per
                        // pixel the margin is 2 / 64 + 0.04 = 0.071 texels, where 0.04 leaves room
                        // for 1/32 = 0.031.
                        if (FromWhole(uq) < marginU || FromWhole(vq) < marginV) continue;
                        ASSERT_EQ(column, Wrap(FloorOf(uq), kSize))
                            << "pixel " << x << ", " << y << " u " << u << " du " << du << " v0 " << v[0].x << ","
                            << v[0].y << " w " << v[0].invW << " u " << v[0].uOverW << " v1 " << v[1].x << "," << v[1].y
                            << " w " << v[1].invW << " u " << v[1].uOverW << " v2 " << v[2].x << "," << v[2].y << " w "
                            << v[2].invW << " u " << v[2].uOverW << " first " << first << " last " << last << " at27 "
                            << ColumnOf(scene.GetCanvas().Pixel(27, y), wide) << " u27 " << p.U(27.75, sy) * kSize
                            << " wide " << wide;
                        ASSERT_EQ(row, Wrap(FloorOf(vq), kSize)) << "pixel " << x << ", " << y;
                        ++exact;
                    } else {
                        // Counts pixels from the end at which the span starts, because groups of
                        // four are laid out from there: from the first pixel when the long edge is
                        // on the left, otherwise backwards from the last.
                        const int position = area2 > 0 ? x - first : last - x;
                        if (position % 4 == 0) {
                            if (FromWhole(uq) < marginU || FromWhole(vq) < marginV) continue;
                            ASSERT_EQ(column, Wrap(FloorOf(uq), kSize))
                                << "pixel " << x << ", " << y << " u " << u << " du " << du << " v0 " << v[0].x << ","
                                << v[0].y << " w " << v[0].invW << " u " << v[0].uOverW << " v1 " << v[1].x << ","
                                << v[1].y << " w " << v[1].invW << " u " << v[1].uOverW << " v2 " << v[2].x << ","
                                << v[2].y << " w " << v[2].invW << " u " << v[2].uOverW << " first " << first
                                << " last " << last << " at27 " << ColumnOf(scene.GetCanvas().Pixel(27, y), wide)
                                << " u27 " << p.U(27.75, sy) * kSize << " wide " << wide;
                            ASSERT_EQ(row, Wrap(FloorOf(vq), kSize)) << "pixel " << x << ", " << y;
                            ++exact;
                            continue;
                        }
                        /* between, the straight line from the exact values at the group's ends */
                        const int step = area2 > 0 ? 1 : -1;
                        // The sample point at which the pixel's group begins. In a span running
                        // left from pixel 20, pixel 14 has position 6, so its group begins at
                        // position 4, which is pixel 16 and x0 = 16.75; it ends at 12.75, and t is
                        // 2 / 4.
                        const double x0 = (area2 > 0 ? first : last) + step * (position - position % 4) + 0.75;
                        const double t = (position % 4) / 4.0;
                        // The far end of the group may lie beyond the span when fewer than four
                        // pixels remain. The planes are evaluated there all the same, so short
                        // groups need no case of their own.
                        const double u0 = p.U(x0, sy) * kSize, u4 = p.U(x0 + 4 * step, sy) * kSize;
                        const double v0 = -p.V(x0, sy) * kSize, v4 = -p.V(x0 + 4 * step, sy) * kSize;
                        const double lineU = u0 + (u4 - u0) * t, lineV = v0 + (v4 - v0) * t;
                        // Accepts the expected texel and its neighbour on each side, across the
                        // wrap too: column 15 for a wanted 0.2 gives a difference of 15, which is
                        // kSize - 1 and means one texel back.
                        auto near = [&](int got, double want) {
                            const int d = Wrap(got - (int64_t)floor(want), kSize);
                            return d <= 1 || d == kSize - 1;
                        };
                        ASSERT_TRUE(near(column, lineU) && near(row, lineV))
                            << "pixel " << x << ", " << y << ": column " << column << " for " << lineU << ", row "
                            << row << " for " << lineV;
                        ++between;
                    }
                }
            }
        }
        // The margins above skip pixels, so these floors make sure enough were left to compare.
        // The narrow type has a lower one because only one pixel in four counts as exact.
        EXPECT_GT(exact, wide ? 4000L : 1000L) << "pixels checked for texel type " << texelType;
        if (!wide) {
            EXPECT_GT(between, 3000L);
        }
    }
}

/* Every 16-bit texel word, one a pixel of a 256 x 256 square drawn with a
 * texel per pixel, against pixman's widening of the x-5-5-5 and 1-5-5-5
 * formats to 8-8-8-8: each channel c << 3 | c >> 2, a clear alpha bit not
 * drawn. Both walks: the four-pixel walk without z, the per-pixel walk
 * under the always test. */
TEST_F(TexturedTriangles, EverySixteenBitTexelWidensAsPixmanDoes) {
    // Each word equals its index, so the pixel at (x, y) must show texel word y * 256 + x, and all
    // 65536 values appear once.
    std::vector<uint16_t> words(65536);
    for (uint32_t i = 0; i < 65536; ++i) words[i] = (uint16_t)i;
    for (TKyPixelType type : {kKyPixelRGB16, kKyPixelARGB16}) {
        std::vector<uint32_t> widened(65536);
        // The strides are in bytes: 512 for 256 16-bit texels here, 1024 for 256 32-bit pixels
        // below. pixman works directly on the two vectors and does not own them, so releasing the
        // images leaves `widened` filled.
        pixman_image_t *from = pixman_image_create_bits(type == kKyPixelRGB16 ? PIXMAN_x1r5g5b5 : PIXMAN_a1r5g5b5,
                                                        256, 256, reinterpret_cast<uint32_t *>(words.data()), 512);
        pixman_image_t *to = pixman_image_create_bits(PIXMAN_a8r8g8b8, 256, 256, widened.data(), 1024);
        pixman_image_composite32(PIXMAN_OP_SRC, from, nullptr, to, 0, 0, 0, 0, 0, 0, 256, 256);
        pixman_image_unref(from);
        pixman_image_unref(to);
        // The engine reads the same words as pixman, so both start from identical input.
        const TKyImage image{256, 256, 512, words.data()};
        TKyTexture *texture = nullptr;
        ASSERT_EQ(KyTextureNew(engine_, 0, type, &image, &texture), kKyStatusOK);
        // One value serves as function and as switch: 0 goes with a context without a z buffer,
        // the always function with one that has it. That selects the two walks.
        for (uint32_t zFunction : {0u, (uint32_t)kKyZFunctionAlways}) {
            // A bare Canvas rather than a Scene, since the expected colours come from pixman and
            // not from the reference.
            Canvas canvas(engine_, kKyPixelARGB32, 256, 256, zFunction ? 0 : kKyContextNoZBuffer);
            SetInt(canvas.Context(), kKyTagZFunction, zFunction);
            SetPtr(canvas.Context(), kKyTagTexture, texture);
            canvas.Start();
            /* u = x / 256, v = 1 - y / 256: pixel (x, y) samples texel (x, y) */
            const TKyVertexTexture a = TV(0, 0, 0.5f, 1, 0, 1), b = TV(256, 0, 0.5f, 1, 1, 1),
                                   c = TV(256, 256, 0.5f, 1, 1, 0), d = TV(0, 256, 0.5f, 1, 0, 0);
            canvas.Textured(a, b, c);
            canvas.Textured(a, c, d);
            int wrong = 0, opaque = 0;
            for (int y = 0; y < 256; ++y)
                for (int x = 0; x < 256; ++x) {
                    const uint32_t want = widened[(size_t)y * 256 + x], got = canvas.Pixel(x, y);
                    // The x-5-5-5 type has no alpha and is drawn in full. For the other type
                    // pixman's widened alpha decides, being 0 exactly where the texel's top bit is
                    // clear.
                    const bool drawn = type == kKyPixelRGB16 || (want >> 24) != 0;
                    opaque += drawn;
                    // Drawn pixels are compared without their alpha byte; the others must still
                    // hold the cleared value 0. At most three mismatches are printed, but all are
                    // counted.
                    if (drawn ? (got & 0xFFFFFF) != (want & 0xFFFFFF) : got != 0) {
                        if (++wrong <= 3)
                            ADD_FAILURE() << "type " << type << ", z function " << zFunction << ", texel 0x" << std::hex
                                          << words[(size_t)y * 256 + x] << ": 0x" << got << ", pixman 0x" << want;
                    }
                }
            EXPECT_EQ(wrong, 0) << "type " << type << ", z function " << zFunction;
            // Checks the expectation itself: half of the 65536 words have the top bit set, so
            // 32768 must be opaque.
            EXPECT_EQ(opaque, type == kKyPixelRGB16 ? 65536 : 32768);
        }
        // By now the canvases that held the texture have gone out of scope, so no context refers
        // to it any more.
        KyTextureDelete(engine_, texture);
    }
}

/* What a pixel keeps when nothing is drawn over it. */
constexpr uint32_t kKept = 0x5EEDBEEF;

/* A uniform texture drawn over a 4 x 4 canvas, and the pixels expected in
 * the 2 x 2 cell at its top left: at (even x, even y), (odd, even), (even,
 * odd) and (odd, odd); kKept where nothing is drawn, the cube cell r4 g4 b4
 * in the 8-bit layout. */
/* Shorthands of the tables of stores: context flags, layouts, texel types. */
constexpr uint32_t kNoZ = kKyContextNoZBuffer, kZ32 = kKyContextDeepZ, kUndithered = kKyContextNoDither;
constexpr TKyPixelType k32 = kKyPixelARGB32, k24 = kKyPixelRGB24, k1555 = kKyPixelARGB16, k565 = kKyPixelRGB16_565,
                       k8 = kKyPixelIndexed8;
constexpr TKyPixelType t1 = kKyPixelRGB16, t2 = kKyPixelARGB16, t3 = kKyPixelRGB32, t4 = kKyPixelARGB32;
// For stores that do not vary with the pixel's position, which is how the tables say that a loop
// does not dither.
std::array<uint32_t, 4> all(uint32_t v) { return {v, v, v, v}; }

// One line of a table: the state to set, the texel, and the pixels it must become. kd and ks have
// defaults so that unlit tables can leave them out. Each is used for all three components, so kd =
// 1 means a diffuse sum of 3, which leaves the texel as it is, and kd = 2 doubles it.
struct PhaseRow {
    const char *what;
    TKyPixelType pixelType;
    uint32_t contextFlags, zFunction, textureOp;
    TKyPixelType texelType;
    uint32_t texel;
    std::array<uint32_t, 4> phase;
    float kd = 1, ks = 0; /* each component of every vertex */
};

// Draws the row's texel over a small canvas and checks it twice: against the written values, which
// would expose an error shared by the drawing code and the reference, and then against the
// reference over the whole canvas. A failed assertion leaves only this function, so the caller's
// next row still runs.
void ExpectPhases(TKyEngine *engine, const PhaseRow &row) {
    TestTexture texture(engine, row.texelType, 0, 0, false, [&](int, int, int) { return row.texel; });
    Scene scene(engine, row.pixelType, 4, 4, row.contextFlags, row.zFunction, row.textureOp, texture);
    ASSERT_EQ(scene.GetCanvas().Status(), kKyStatusOK) << row.what;
    // Has to be read before drawing. It stands in for kKept, so the tables need not know what each
    // layout's canvas is cleared to.
    const uint32_t cleared = scene.GetCanvas().Pixel(0, 0);
    TKyVertexTexture corner = TV(0, 0);
    corner.kdR = corner.kdG = corner.kdB = row.kd;
    corner.ksR = corner.ksG = corner.ksB = row.ks;
    Cover(scene, 4, 4, corner);
    for (int k = 0; k < 4; ++k) {
        // kKept has to be recognised before the 8-bit conversion, which would otherwise take it
        // for a cube cell. A cell such as 0x345 is split into 3, 4 and 5 and becomes the index of
        // the nearest palette colour, since an 8-bit canvas holds indices.
        uint32_t expected = row.phase[k];
        if (expected == kKept)
            expected = cleared;
        else if (row.pixelType == kKyPixelIndexed8)
            expected = Nearest(scene.GetCanvas().Colors().data(), (int)(expected >> 8), (int)(expected >> 4 & 15),
                               (int)(expected & 15));
        // k counts along the row first: 0 to 3 are (0, 0), (1, 0), (0, 1) and (1, 1), the order of
        // the tables.
        EXPECT_EQ(scene.GetCanvas().Pixel(k % 2, k / 2), expected) << row.what << " at x " << k % 2 << ", y " << k / 2;
    }
    std::string where;
    EXPECT_EQ(scene.Mismatches(&where), 0) << row.what << ": the reference differs:" << where;
}

// Pins the stored pixels as literal numbers for combinations of layout, depth buffer, depth
// function and texel type, because these choose different loops that round and dither differently.
TEST_F(TexturedTriangles, EachLayoutStoresItsTexelsAndDithersWhereItsLoopsDo) {
    // A 5-bit 16 becomes 16 << 3 | 16 >> 2 = 132 (0x84) in 8 bits, and 16 << 1 | 16 >> 4 = 33 in
    // the green of 5-6-5, hence 0x8430. The same texel can differ by loop: 122s in 5-6-5 give
    // 0x7BCF at each position on a 16-bit z buffer, but three different values on a 32-bit one.
    const std::vector<PhaseRow> rows = {
        /* without z */
        {"x-5-5-5 white, 32-bit", k32, kNoZ, 0, 0, t1, 0x7FFF, all(0xFFFFFFFF)},
        {"x-5-5-5 white, 24-bit", k24, kNoZ, 0, 0, t1, 0x7FFF, all(0xFFFFFF)},
        {"x-5-5-5 white, 1-5-5-5", k1555, kNoZ, 0, 0, t1, 0x7FFF, all(0xFFFF)},
        {"x-5-5-5 white, 5-6-5", k565, kNoZ, 0, 0, t1, 0x7FFF, all(0xFFFF)},
        {"x-5-5-5 16s, 32-bit", k32, kNoZ, 0, 0, t1, 0x4210, all(0xFF848484)},
        {"x-5-5-5 16s, 24-bit", k24, kNoZ, 0, 0, t1, 0x4210, all(0x848484)},
        {"x-5-5-5 16s, 1-5-5-5 dithered draws undithered", k1555, kNoZ, 0, 0, t1, 0x4210, all(0xC210)},
        {"x-5-5-5 16s, 5-6-5 dithered draws undithered", k565, kNoZ, 0, 0, t1, 0x4210, all(0x8430)},
        {"1-5-5-5 without its alpha bit", k1555, kNoZ, 0, 0, t2, 0x7FFF, all(kKept)},
        {"x-8-8-8 white, 32-bit", k32, kNoZ, 0, 0, t3, 0xFFFFFF, all(0xFFFFFFFF)},
        {"x-8-8-8 white, 1-5-5-5", k1555, kNoZ, 0, 0, t3, 0xFFFFFF, all(0xFFFF)},
        {"x-8-8-8 white, 5-6-5", k565, kNoZ, 0, 0, t3, 0xFFFFFF, all(0xFFFF)},
        {"8-8-8-8 alpha 127", k32, kNoZ, 0, 0, t4, 0x7F123456, all(kKept)},
        {"8-8-8-8 alpha 128 draws opaque", k32, kNoZ, 0, 0, t4, 0x80123456, all(0xFF123456)},
        {"x-5-5-5 16s, 8-bit dithered", k8, 0, 0, 0, t1, 0x4210, {0x888, 0x999, 0x999, 0x888}},
        {"x-8-8-8 132s, 8-bit never dithered", k8, 0, 0, 0, t3, 0x848484, all(0x888)},
        /* 24-bit with z */
        {"red 31", k24, 0, 1, 0, t1, 0x7C00, all(0xFF0000)},
        {"green 31", k24, 0, 1, 0, t1, 0x03E0, all(0x00FF00)},
        {"blue 31", k24, 0, 1, 0, t1, 0x001F, all(0x0000FF)},
        {"channels 1", k24, 0, 1, 0, t1, 0x0421, all(0x080808)},
        {"1-5-5-5 alpha clear, 24-bit", k24, 0, 1, 0, t2, 0x7FFF, all(kKept)},
        {"1-5-5-5 white, 24-bit", k24, 0, 1, 0, t2, 0xFFFF, all(0xFFFFFF)},
        {"8-8-8-8 alpha 128, 24-bit", k24, kZ32, 1, 0, t4, 0x80123456, all(0x123456)},
        {"8-8-8-8 alpha 127, 24-bit", k24, kZ32, 1, 0, t4, 0x7F123456, all(kKept)},
        {"x-8-8-8 top byte ignored", k24, 0, 1, 0, t3, 0xAB123456, all(0x123456)},
        /* 8-bit with z */
        {"56s, 32-bit z: dithered", k8, kZ32, 1, 0, t3, 0x383838, {0x333, 0x555, 0x444, 0x444}},
        {"56s, 16-bit z: the per-pixel walk", k8, 0, 1, 0, t3, 0x383838, all(0x333)},
        {"x-5-5-5 7s, 16-bit z", k8, 0, 1, 0, t1, 0x1CE7, {0x333, 0x555, 0x444, 0x444}},
        {"x-5-5-5 7s, 32-bit z", k8, kZ32, 1, 0, t1, 0x1CE7, {0x333, 0x555, 0x444, 0x444}},
        {"x-5-5-5 7s, always", k8, 0, 7, 0, t1, 0x1CE7, all(0x333)},
        {"dithered black", k8, kZ32, 1, 0, t3, 0x000000, {0x000, 0x111, 0x111, 0x000}},
        {"240s saturate", k8, kZ32, 1, 0, t3, 0xF0F0F0, all(0xFFF)},
        {"x-5-5-5 white, 8-bit", k8, 0, 1, 0, t1, 0x7FFF, all(0xFFF)},
        /* 1-5-5-5 with z */
        {"x-5-5-5 white", k1555, 0, 1, 0, t1, 0x7FFF, all(0xFFFF)},
        {"x-5-5-5 black", k1555, 0, 1, 0, t1, 0x0000, all(0x8000)},
        {"x-5-5-5 (4, 17, 20)", k1555, kZ32, 1, 0, t1, 0x1234, all(0x9234)},
        {"x-5-5-5 (4, 17, 20), always", k1555, 0, 7, 0, t1, 0x1234, all(0x9234)},
        {"1-5-5-5 alpha clear", k1555, 0, 1, 0, t2, 0x7FFF, all(kKept)},
        {"1-5-5-5 alpha clear, always", k1555, 0, 7, 0, t2, 0x7FFF, all(kKept)},
        {"1-5-5-5 0x8000", k1555, kZ32, 1, 0, t2, 0x8000, all(0x8000)},
        {"x-8-8-8 128s", k1555, kZ32 | kUndithered, 1, 0, t3, 0x808080, all(0xC210)},
        {"x-8-8-8 green", k1555, kZ32 | kUndithered, 1, 0, t3, 0x00FF00, all(0x83E0)},
        {"x-8-8-8 7s", k1555, kUndithered, 1, 0, t3, 0x070707, all(0x8000)},
        {"x-8-8-8 (250, 124, 6)", k1555, kZ32 | kUndithered, 1, 0, t3, 0xFA7C06, all(0xFDE0)},
        {"(131, 69, 39) dithered", k1555, kZ32, 1, 0, t3, 0x834527, {0xC104, 0xC525, 0xC125, 0xC105}},
        {"254s dithered saturate", k1555, kZ32, 1, 0, t3, 0xFEFEFE, all(0xFFFF)},
        {"(131, 69, 39) on a 16-bit z", k1555, 0, 1, 0, t3, 0x834527, all(0xC104)},
        {"(131, 69, 39) always", k1555, kZ32, 7, 0, t3, 0x834527, all(0xC104)},
        {"8-8-8-8 alpha 127, 1-5-5-5", k1555, kZ32, 1, 0, t4, 0x7F834527, all(kKept)},
        {"8-8-8-8 alpha 128, 1-5-5-5", k1555, kZ32 | kUndithered, 1, 0, t4, 0x80834527, all(0xC104)},
        /* 5-6-5 with z */
        {"x-5-5-5 white, 5-6-5", k565, 0, 1, 0, t1, 0x7FFF, all(0xFFFF)},
        {"green 16", k565, 0, 1, 0, t1, 0x0200, all(0x0420)},
        {"green 15", k565, kZ32, 1, 0, t1, 0x01E0, all(0x03C0)},
        {"red 31, 5-6-5", k565, 0, 1, 0, t1, 0x7C00, all(0xF800)},
        {"blue 31, 5-6-5", k565, 0, 1, 0, t1, 0x001F, all(0x001F)},
        {"x-5-5-5 white, always", k565, 0, 7, 0, t1, 0x7FFF, all(0xFFFF)},
        {"1-5-5-5 alpha clear, 5-6-5", k565, 0, 1, 0, t2, 0x7FFF, all(kKept)},
        {"1-5-5-5 white, 5-6-5", k565, 0, 1, 0, t2, 0xFFFF, all(0xFFFF)},
        {"x-8-8-8 128s, 5-6-5", k565, kZ32 | kUndithered, 1, 0, t3, 0x808080, all(0x8410)},
        {"x-8-8-8 green, 5-6-5", k565, kZ32 | kUndithered, 1, 0, t3, 0x00FF00, all(0x07E0)},
        {"x-8-8-8 (7, 3, 7)", k565, kZ32 | kUndithered, 1, 0, t3, 0x070307, all(0)},
        {"122s dithered", k565, kZ32, 1, 0, t3, 0x7A7A7A, {0x7BCF, 0x8410, 0x7BEF, 0x7BEF}},
        {"250s dithered", k565, kZ32, 1, 0, t3, 0xFAFAFA, {0xFFDF, 0xFFFF, 0xFFFF, 0xFFFF}},
        {"122s on a 16-bit z", k565, 0, 1, 0, t3, 0x7A7A7A, all(0x7BCF)},
        {"122s always", k565, kZ32, 7, 0, t3, 0x7A7A7A, all(0x7BCF)},
        {"8-8-8-8 alpha 127, 5-6-5", k565, kZ32, 1, 0, t4, 0x7F7A7A7A, all(kKept)},
        /* 32-bit with z */
        {"8-8-8-8 keeps its alpha byte", k32, kZ32, 1, 0, t4, 0x80123456, all(0x80123456)},
        {"8-8-8-8 always: opaque", k32, kZ32, 7, 0, t4, 0x80123456, all(0xFF123456)},
        {"8-8-8-8 on a 16-bit z: opaque", k32, 0, 1, 0, t4, 0x80123456, all(0xFF123456)},
        {"x-8-8-8 top byte set", k32, kZ32, 1, 0, t3, 0x00123456, all(0xFF123456)},
        /* decal alone: the texel raised by the dither offset, in every layout */
        {"decal black, 32-bit", k32, kNoZ, 0, 4, t3, 0x000000, {0xFF000000, 0xFF060606, 0xFF040404, 0xFF020202}},
        {"decal black, 24-bit with z", k24, 0, 1, 4, t3, 0x000000, {0x000000, 0x060606, 0x040404, 0x020202}},
        {"decal white, 32-bit", k32, kNoZ, 0, 4, t3, 0xFFFFFF, all(0xFFFFFFFF)},
        {"decal white, 1-5-5-5", k1555, kZ32 | kUndithered, 1, 4, t1, 0x7FFF, all(0xFFFF)},
        {"decal white, 5-6-5", k565, kNoZ, 0, 4, t3, 0xFFFFFF, all(0xFFFF)},
        {"decal black, 8-bit", k8, 0, 0, 4, t3, 0x000000, {0x000, 0x111, 0x111, 0x000}},
    };
    for (const PhaseRow &row : rows) ExpectPhases(engine_, row);
}

TEST_F(TexturedTriangles, TheLevelIsTheLogOfOneAndAHalfTimesTheLargerFootprint) {
    /* texels of level k per pixel of the screen, by u along x and v along y */
    struct Case {
        // log2Width and log2Height are given apart because the smaller side reaches one texel
        // first and then stays there while the other goes on halving.
        int log2Width, log2Height;
        bool mipmap;
        float texelsPerPixel;
        int level;
    };
    // The level is the whole part of log2(1.5 * texelsPerPixel), kept between 0 and the last
    // level. 2.6 gives 3.9 and level 1, while 2.7 gives 4.05 and level 2, so the pair encloses a
    // switch. 100 gives 150 and would be level 7, which a 64 x 64 texture, ending at level 6,
    // cannot supply.
    const Case cases[] = {
        {6, 6, true, 0.25f, 0},   {6, 6, true, 0.6f, 0},  {6, 6, true, 1.0f, 0},
        {6, 6, true, 1.4f, 1},    {6, 6, true, 2.6f, 1},  {6, 6, true, 2.7f, 2},
        {6, 6, true, 6.0f, 3},    {6, 6, true, 11.0f, 4}, {6, 6, true, 100.0f, 6}, /* the last level */
        {6, 6, false, 100.0f, 0}, /* without mipmaps always level 0 */
        {8, 6, true, 100.0f, 7}, /* addressed as 2 x 1 texels */
    };
    for (const Case &c : cases) {
        // Each texel carries its level in the second byte and its column in the lowest, so the
        // pixels themselves report which level was read.
        TestTexture texture(engine_, kKyPixelRGB32, c.log2Width, c.log2Height, c.mipmap,
                            [](int level, int x, int) { return (uint32_t)(level << 8 | x); });
        Scene scene(engine_, kKyPixelARGB32, 32, 32, kKyContextNoZBuffer, 0, 0, texture);
        // Scales by the texture's size so that the footprint is the same along both axes: one
        // texel per pixel on 64 texels needs u = 32 / 64 = 0.5 over the 32 pixels.
        const float u = c.texelsPerPixel * 32 / (float)(1 << c.log2Width),
                    v = c.texelsPerPixel * 32 / (float)(1 << c.log2Height);
        scene.Draw(TV(0, 0, 0.5f, 1, 0, 0), TV(32, 0, 0.5f, 1, u, 0), TV(0, 32, 0.5f, 1, 0, v));
        std::set<uint32_t> seen;
        // Stays well inside the triangle, whose long side runs where x + y is 32. An undrawn pixel
        // would read as 0 and pass for level 0.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x + y < 28; ++x) seen.insert(scene.GetCanvas().Pixel(x, y) & 0xFFFF);
        const int columns = std::max(1, (1 << c.log2Width) >> c.level);
        for (uint32_t texel : seen)
            EXPECT_EQ((int)(texel >> 8), c.level)
                << c.texelsPerPixel << " texels a pixel on " << (1 << c.log2Width) << " x " << (1 << c.log2Height);
        // At level 7 a 256 x 64 texture is 2 texels wide and 1 high. Seeing both columns shows
        // that the width is still addressed after the height has run out.
        if (columns == 2) {
            EXPECT_EQ(seen.size(), 2u) << "both columns of the 2 x 1 level";
        }
        EXPECT_EQ(scene.Frame().lastLevel, c.level) << "the reference agrees";
        EXPECT_EQ(scene.Mismatches(), 0);
    }
}

/* A canvas drawing textured triangles with the state given. */
struct DepthCanvas {
    Canvas canvas;
    // Sets the state that stays fixed for the canvas; the texture is left to Draw, so that several
    // can be layered on one canvas.
    DepthCanvas(TKyEngine *engine, uint32_t contextFlags, uint32_t zFunction, uint32_t textureOp)
        : canvas(engine, kKyPixelARGB32, 8, 8, contextFlags) {
        SetInt(canvas.Context(), kKyTagZFunction, zFunction);
        SetInt(canvas.Context(), kKyTagTextureOp, textureOp);
        canvas.Start();
    }
    // Covers the 8 x 8 canvas at one constant depth. Pixels and depths remain from one call to the
    // next, so the outcome of a second call shows how its depth compared with the first.
    void Draw(const TestTexture &texture, float z, uint32_t flags = 0) {
        SetPtr(canvas.Context(), kKyTagTexture, texture.Get());
        const TKyVertexTexture a = TV(0, 0, z), b = TV(8, 0, z), c = TV(8, 8, z), d = TV(0, 8, z);
        canvas.Textured(a, b, c, flags);
        canvas.Textured(a, c, d, flags);
    }
    /* Pixels of the colour (each channel within the dither's reach), and
     * depths of the value. */
    int Pixels(uint32_t colour) const {
        // Alpha must match exactly while the colour channels may be off by 6, the largest offset
        // that decals add in 32 bits. Asking for colour 0 therefore counts untouched pixels: drawn
        // black has an alpha of 255 and does not match.
        int n = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const uint32_t pixel = canvas.Pixel(x, y);
                bool near = (pixel >> 24) == (colour >> 24);
                for (int shift = 0; shift < 24; shift += 8)
                    near = near && abs((int)(pixel >> shift & 255) - (int)(colour >> shift & 255)) <= 6;
                n += near;
            }
        return n;
    }
    // Depths are compared without tolerance, in the units of the buffer: 16-bit values for a
    // shallow one and 32-bit values for a deep one.
    int Depths(uint32_t depth) const {
        int n = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) n += canvas.Depth(x, y) == depth;
        return n;
    }
};

// Layers triangles of known depth and reads which colour and which depth remain. Every check
// expects all 64 pixels or none, so one deviating pixel of a walk is enough to fail.
TEST_F(TexturedTriangles, DepthIsTestedLessThanOrAlwaysAndWrittenByEachLoopsRule) {
    TestTexture red(engine_, kKyPixelRGB16, 0, 0, false, [](int, int, int) { return 0x7C00u; });
    TestTexture green(engine_, kKyPixelRGB32, 0, 0, false, [](int, int, int) { return 0x00FF00u; });
    // White with its alpha bit clear, so transparent. The 32-bit version below has alpha 127, the
    // highest value that still counts as transparent.
    TestTexture clear(engine_, kKyPixelARGB16, 0, 0, false, [](int, int, int) { return 0x7FFFu; });
    TestTexture clear32(engine_, kKyPixelARGB32, 0, 0, false, [](int, int, int) { return 0x7FFFFFFFu; });
    const uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00;
    for (uint32_t zFlags : {0u, (uint32_t)kKyContextDeepZ}) {
        const char *zName = zFlags ? "32-bit z" : "16-bit z";
        // The depth a cleared buffer holds, used further down to show that nothing was written.
        const uint32_t far = zFlags ? 0xFFFFFFFF : 0xFFFF;
        for (uint32_t op : {0u, (uint32_t)kKyTextureOpDecal}) {
            DepthCanvas less(engine_, zFlags, kKyZFunctionLess, op), always(engine_, zFlags, kKyZFunctionAlways, op);
            // The second draw lies at exactly the same depth. Less-than must refuse it and keep
            // red; the always function must let green through.
            less.Draw(red, 0.5f), less.Draw(green, 0.5f);
            always.Draw(red, 0.5f), always.Draw(green, 0.5f);
            EXPECT_EQ(less.Pixels(kRed), 64) << zName << ", op " << op << ": a repeat draws nothing";
            EXPECT_EQ(always.Pixels(kGreen), 64) << zName << ", op " << op << ": always draws again";
            less.Draw(green, 0.25f);
            EXPECT_EQ(less.Pixels(kGreen), 64) << zName << ", op " << op << ": nearer draws";
            less.Draw(red, 0.75f);
            EXPECT_EQ(less.Pixels(kGreen), 64) << zName << ", op " << op << ": farther does not";
        }

        /* pushed back by one 16-bit step or 2048 units, whatever the other bits */
        DepthCanvas offset(engine_, zFlags, kKyZFunctionLess, 0);
        // Sets each flag bit except 0x1. Had one of them pushed red back, the green triangle drawn
        // next at plain 0.5 would be nearer and would replace it.
        offset.Draw(red, 0.5f, 0xFFFFFFFEu);
        const uint32_t depth = offset.canvas.Depth(3, 3);
        offset.Draw(green, 0.5f, 0);
        EXPECT_EQ(offset.Pixels(kRed), 64) << zName << ": flags other than 0x1 change nothing";
        DepthCanvas pushed(engine_, zFlags, kKyZFunctionAlways, 0);
        pushed.Draw(red, 0.5f, kKyTriangleFlagBackFacing);
        // `depth` is what an unpushed 0.5 stored above, so the difference is the offset alone. The
        // always function makes sure the depth is written whatever was there.
        EXPECT_EQ(pushed.canvas.Depth(3, 3), depth + (zFlags ? 2048 : 1)) << zName;
        offset.Draw(green, 0.5f, kKyTriangleFlagBackFacing);
        EXPECT_EQ(offset.Pixels(kRed), 64) << zName << ": the pushed-back repeat is hidden";

        /* transparent texels: the four-pixel walk writes nothing, the per-pixel walk and decal the depth */
        DepthCanvas fourPixel(engine_, zFlags, kKyZFunctionLess, 0), perPixel(engine_, zFlags, kKyZFunctionAlways, 0);
        // Both draw the same transparent 16-bit texel; the depth function alone sends them into
        // different walks, of which one leaves the cleared depth and the other stores its own.
        fourPixel.Draw(clear, 0.5f), perPixel.Draw(clear, 0.5f);
        EXPECT_EQ(fourPixel.Depths(far), 64) << zName;
        EXPECT_EQ(perPixel.Depths(depth), 64) << zName;
        EXPECT_EQ(fourPixel.Pixels(0), 64) << zName;
        EXPECT_EQ(perPixel.Pixels(0), 64) << zName << ": no colour";
        DepthCanvas decal(engine_, zFlags, kKyZFunctionLess, kKyTextureOpDecal);
        // The transparent texel comes in the 32-bit form for the deep buffer and in the 16-bit
        // form for the shallow one. TV gives vertices a white colour, which is what has to appear.
        decal.Draw(zFlags ? clear32 : clear, 0.5f);
        EXPECT_EQ(decal.Depths(depth), 64) << zName << ": a decal's transparent texel shows the vertex colour";
        EXPECT_EQ(decal.Pixels(0xFFFFFFFF), 64) << zName;
        // Switches the same canvas to plain texturing, so that the depth left by the decal is
        // tested by a different loop: green at 0.75 must fail against 0.5.
        SetInt(decal.canvas.Context(), kKyTagTextureOp, 0);
        decal.Draw(green, 0.75f);
        EXPECT_EQ(decal.Pixels(0xFFFFFFFF), 64) << zName << ": and hides what lies behind";
    }

    /* under less-than a transparent texel writes no depth in either walk, so what lies behind still shows:
     * 32-bit texels on a 16-bit z buffer take the per-pixel walk, plain and lit alike */
    for (uint32_t op : {0u, (uint32_t)kKyTextureOpModulate}) {
        DepthCanvas perPixel(engine_, 0, kKyZFunctionLess, op);
        // Drawn nearer than the green triangle that follows. Had the transparent texels stored
        // 0.25, green at 0.75 would be rejected although nothing is visible in front of it.
        perPixel.Draw(clear32, 0.25f);
        EXPECT_EQ(perPixel.Depths(0xFFFF), 64) << "op " << op << ": a transparent texel keeps the depth";
        perPixel.Draw(green, 0.75f);
        int drawnBehind = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) drawnBehind += perPixel.canvas.Drawn(x, y);
        EXPECT_EQ(drawnBehind, 64) << "op " << op << ": the triangle behind is drawn";
    }

    /* a 0 stored through the float setter keeps the routine with z, which still tests less-than */
    for (uint32_t op : {0u, (uint32_t)kKyTextureOpDecal, (uint32_t)kKyTextureOpModulate}) {
        DepthCanvas floatZero(engine_, 0, kKyZFunctionLess, op);
        floatZero.Draw(green, 0.25f);
        // The function is changed between the two draws, with the first depth of 0.25 already in
        // the buffer; the farther red must still fail against it.
        SetFloat(floatZero.canvas.Context(), kKyTagZFunction, 0.0f);
        floatZero.Draw(red, 0.75f);
        EXPECT_EQ(floatZero.Pixels(kRed), 0) << "op " << op << ": the triangle behind is hidden";
    }

    /* with a 16-bit z buffer only the top 16 bits are compared */
    DepthCanvas shallow(engine_, 0, kKyZFunctionLess, 0), deep(engine_, kKyContextDeepZ, kKyZFunctionLess, 0);
    // Depths 0 and 1 map to 1024 and 0xFFFF0000, 4294900736 units apart, so this lies about 30000
    // units in front of 0.5. The middle is near 0x7FFF8200, whose low half is 33280; taking away
    // 30000 leaves the top half at 0x7FFF, equal in 16 bits and nearer in 32.
    const float nearer = 0.5f - 30000.0f / 4294900736.0f;
    shallow.Draw(red, 0.5f), shallow.Draw(green, nearer);
    deep.Draw(red, 0.5f), deep.Draw(green, nearer);
    EXPECT_EQ(shallow.Pixels(kRed), 64) << "equal in their top 16 bits";
    EXPECT_EQ(deep.Pixels(kGreen), 64) << "nearer in 32 bits";
}

TEST_F(TexturedTriangles, APushedBackFarPlaneStaysBehindInsteadOfWrapping) {
    /* z = 1 pushed back by one step of a 16-bit z buffer passes 32 bits: it saturates, behind the cleared depth */
    TestTexture red(engine_, kKyPixelRGB16, 0, 0, false, [](int, int, int) { return 0x7C00u; });
    DepthCanvas less(engine_, 0, kKyZFunctionLess, 0), always(engine_, 0, kKyZFunctionAlways, 0);
    // Depth 1 is 0xFFFF0000 and a 16-bit step adds 0x10000, which gives exactly 2^32. Wrapped,
    // that would be 0, the nearest depth of all, and the triangle would cover the canvas.
    less.Draw(red, 1.0f, kKyTriangleFlagBackFacing);
    always.Draw(red, 1.0f, kKyTriangleFlagBackFacing);
    EXPECT_EQ(less.Pixels(0), 64) << "not wrapped to the front";
    EXPECT_EQ(always.Depths(0xFFFF), 64) << always.canvas.Depth(0, 0);
    DepthCanvas deep(engine_, kKyContextDeepZ, kKyZFunctionAlways, 0);
    deep.Draw(red, 1.0f, kKyTriangleFlagBackFacing);
    // Here the offset is only 0x800, so the sum 0xFFFF0800 still fits and is stored unchanged.
    EXPECT_EQ(deep.Depths(0xFFFF0800), 64) << "2048 behind z = 1 on a 32-bit z buffer";
    /* depths beyond 0 to 1 are kept to it */
    for (uint32_t zFlags : {0u, (uint32_t)kKyContextDeepZ}) {
        DepthCanvas beyond(engine_, zFlags, kKyZFunctionAlways, 0);
        beyond.Draw(red, 7.0f);
        // 7 is stored as depth 1 would be, and -3 below as depth 0 would be: 1024 in 32 bits,
        // whose top 16 bits are 0.
        EXPECT_EQ(beyond.Depths(zFlags ? 0xFFFF0000 : 0xFFFF), 64) << beyond.canvas.Depth(0, 0);
        beyond.Draw(red, -3.0f);
        EXPECT_EQ(beyond.Depths(zFlags ? 1024 : 0), 64) << beyond.canvas.Depth(0, 0);
    }
}

// An opaque decal texel is multiplied by a third of the diffuse sum, raised by the highlight and
// the dither offset, and held to 255; a transparent one gives way to the vertex colour.
TEST_F(TexturedTriangles, DecalsScaleAndRaiseOpaqueTexelsAndShowTheVertexColourElsewhere) {
    struct Case {
        const char *what;
        TKyPixelType pixelType;
        uint32_t textureOp;
        TKyPixelType texelType;
        uint32_t texel;
        float kd, ks; /* each component of every vertex */
        float r, g, b; /* the vertex colour */
        uint32_t at00, at10; /* the pixels at (0, 0), offset 0, and (1, 0), offset 6 */
    };
    const float nan = NAN;
    // The texel 0x6496C8 is 100, 150, 200. A diffuse sum of 1.5 halves it to 50, 75, 100, which is
    // 0x324B64, and the neighbour with offset 6 gets 0x38516A. The vertex colour 0.2, 0.4, 0.6
    // times 255 is 51, 102, 153, or 0x336699, and takes no offset in 32 and 24 bits.
    const Case cases[] = {
        {"a diffuse sum of 3 leaves the texel", kKyPixelARGB32, 5, kKyPixelRGB32, 0x6496C8, 1, 0, 0, 0, 0, 0xFF6496C8,
         0xFF6A9CCE},
        {"a sum of 1.5 halves it", kKyPixelARGB32, 5, kKyPixelRGB32, 0x6496C8, 0.5f, 0, 0, 0, 0, 0xFF324B64,
         0xFF38516A},
        {"a sum of 0 leaves the dither", kKyPixelARGB32, 5, kKyPixelRGB32, 0x6496C8, 0, 0, 0, 0, 0, 0xFF000000,
         0xFF060606},
        {"a sum of 9 acts as 6", kKyPixelARGB32, 5, kKyPixelRGB32, 0x6496C8, 3, 0, 0, 0, 0, 0xFFC7FFFF, 0xFFCDFFFF},
        {"a highlight sum of 3 whitens", kKyPixelARGB32, 6, kKyPixelRGB32, 0x102030, 1, 1, 0, 0, 0, 0xFFFFFFFF,
         0xFFFFFFFF},
        {"the transparent texel shows the vertex colour", kKyPixelARGB32, 4, kKyPixelARGB16, 0x7FFF, 1, 0, 0.2f, 0.4f,
         0.6f, 0xFF336699, 0xFF336699},
        {"unraised by the highlight in 32 bits", kKyPixelARGB32, 6, kKyPixelARGB16, 0x7FFF, 1, 1, 0.2f, 0.4f, 0.6f,
         0xFF336699, 0xFF336699},
        {"raised by the highlight in 16 bits", kKyPixelARGB16, 6, kKyPixelARGB16, 0x7FFF, 1, 1, 0.2f, 0.4f, 0.6f,
         0xFFFF, 0xFFFF},
        {"dithered in 16 bits", kKyPixelARGB16, 4, kKyPixelARGB16, 0x7FFF, 1, 0, 0.2f, 0.4f, 0.6f, 0x9993, 0x9DB3},
        {"8-8-8-8 alpha 127 is transparent", kKyPixelRGB24, 4, kKyPixelARGB32, 0x7F6496C8, 1, 0, 0.2f, 0.4f, 0.6f,
         0x336699, 0x336699},
        {"alpha 128 is opaque", kKyPixelRGB24, 4, kKyPixelARGB32, 0x806496C8, 1, 0, 0.2f, 0.4f, 0.6f, 0x6496C8,
         0x6A9CCE},
        /* outside their ranges the sums and colours are kept to them */
        {"a highlight sum of 9 acts as 3", kKyPixelARGB32, 6, kKyPixelRGB32, 0x102030, 1, 3, 0, 0, 0, 0xFFFFFFFF,
         0xFFFFFFFF},
        {"a negative diffuse sum acts as 0", kKyPixelARGB32, 5, kKyPixelRGB32, 0x6496C8, -1, 0, 0, 0, 0, 0xFF000000,
         0xFF060606},
        {"a NaN diffuse sum acts as 0", kKyPixelARGB32, 5, kKyPixelRGB32, 0x6496C8, nan, 0, 0, 0, 0, 0xFF000000,
         0xFF060606},
        {"colours 5, NaN and -1", kKyPixelARGB32, 4, kKyPixelARGB16, 0x7FFF, 1, 0, 5, nan, -1, 0xFFFF0000, 0xFFFF0000},
    };
    for (const Case &c : cases) {
        TestTexture texture(engine_, c.texelType, 0, 0, false, [&](int, int, int) { return c.texel; });
        // The same pixels are expected without a z buffer and with a deep one, so the decal
        // arithmetic must not depend on the depth setting.
        for (uint32_t zFlags : {(uint32_t)kKyContextNoZBuffer, (uint32_t)kKyContextDeepZ}) {
            Scene scene(engine_, c.pixelType, 4, 4, zFlags, zFlags == kKyContextNoZBuffer ? 0 : 1, c.textureOp,
                        texture);
            TKyVertexTexture corner = TV(0, 0);
            corner.kdR = corner.kdG = corner.kdB = c.kd;
            corner.ksR = corner.ksG = corner.ksB = c.ks;
            // The vertex alpha is 0, yet the 32-bit pixels are expected with an alpha of 255: a
            // vertex's alpha must not reach the canvas here.
            corner.r = c.r, corner.g = c.g, corner.b = c.b, corner.a = 0;
            Cover(scene, 4, 4, corner);
            EXPECT_EQ(scene.GetCanvas().Pixel(0, 0), c.at00) << c.what;
            EXPECT_EQ(scene.GetCanvas().Pixel(1, 0), c.at10) << c.what;
            std::string where;
            EXPECT_EQ(scene.Mismatches(&where), 0) << c.what << ": the reference differs:" << where;
        }
    }
}

// Puts the engine into states in which a triangle has no texels, no colours or no buffer to use,
// and checks that drawing returns without touching anything. Most of these states are entered
// while a context is already set up, as an application could do it.
TEST_F(TexturedTriangles, WhatCannotBeSampledSafelyDrawsNothing) {
    // Covers about half of the 8 x 8 canvas, some 32 pixels, so the check for more than 20 below
    // means that it was drawn.
    const TKyVertexTexture a = TV(0, 0, 0.5f, 1, 0, 0), b = TV(8, 0, 0.5f, 1, 1, 0), c = TV(0, 8, 0.5f, 1, 0, 1);
    auto drawn = [](const Canvas &canvas) {
        int n = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) n += canvas.Drawn(x, y);
        return n;
    };
    for (uint32_t op : {0u, (uint32_t)kKyTextureOpDecal}) {
        /* no texture */
        Canvas canvas(engine_, kKyPixelARGB32, 8, 8);
        SetInt(canvas.Context(), kKyTagTextureOp, op);
        canvas.Start();
        canvas.Textured(a, b, c);
        EXPECT_EQ(drawn(canvas), 0) << "without a texture, op " << op;

        /* an indexed texture draws once a colour table is bound */
        std::vector<uint8_t> indices(64, 1);
        const TKyImage image{8, 8, 8, indices.data()};
        TKyTexture *indexed = nullptr;
        ASSERT_EQ(KyTextureNew(engine_, 0, kKyPixelIndexed8, &image, &indexed), kKyStatusOK);
        SetPtr(canvas.Context(), kKyTagTexture, indexed);
        canvas.Textured(a, b, c);
        EXPECT_EQ(drawn(canvas), 0) << "an indexed texture without its table, op " << op;
        // All 256 entries are the same green, so the texture's index 1 finds a colour in the
        // table.
        std::vector<uint32_t> words(256, 0x00FF00);
        TKyColorTable *table = nullptr;
        ASSERT_EQ(KyColorTableNew(engine_, 0, words.data(), 0, &table), kKyStatusOK);
        // The context already holds the texture and is not told again: binding the table is enough
        // for the next draw to succeed.
        ASSERT_EQ(KyTextureBindColorTable(engine_, indexed, table), kKyStatusOK);
        canvas.Textured(a, b, c);
        EXPECT_GT(drawn(canvas), 20) << "once bound, op " << op;
        // The texture goes before its table, so no texture is left bound to a deleted one.
        KyTextureDelete(engine_, indexed);
        KyColorTableDelete(engine_, table);
        EXPECT_EQ(canvas.CanariesLost(), 0);
    }

    /* a texture deleted while a context still holds it: the context forgets it and draws nothing */
    for (uint32_t op : {0u, (uint32_t)kKyTextureOpDecal, (uint32_t)kKyTextureOpModulate}) {
        std::vector<uint16_t> texels(64, 0x7FFF);
        const TKyImage image{8, 8, 16, texels.data()};
        TKyTexture *doomed = nullptr;
        ASSERT_EQ(KyTextureNew(engine_, 0, kKyPixelRGB16, &image, &doomed), kKyStatusOK);
        // Two contexts of different layouts hold the texture, because deleting it must clear it
        // from each context and not just from the last one set.
        Canvas first(engine_, kKyPixelARGB32, 8, 8), second(engine_, kKyPixelRGB16_565, 8, 8);
        for (Canvas *canvas : {&first, &second}) {
            SetInt(canvas->Context(), kKyTagTextureOp, op);
            SetPtr(canvas->Context(), kKyTagTexture, doomed);
            canvas->Start();
        }
        // Deleted with both frames started and the pointer still in both contexts, which is the
        // case under test.
        KyTextureDelete(engine_, doomed);
        for (Canvas *canvas : {&first, &second}) {
            EXPECT_EQ(GetPtr(canvas->Context(), kKyTagTexture), nullptr) << "op " << op;
            canvas->Textured(a, b, c);
            EXPECT_EQ(drawn(*canvas), 0) << "op " << op;
        }
        // The pointer is stale by now, and the engine must report it as a bad parameter instead of
        // using it.
        EXPECT_EQ(KyTextureDetach(engine_, doomed), kKyStatusBadParameter);
    }

    /* 1 / w of 0 or NaN, and NaN texture coordinates, draw defined texels */
    TestTexture texture(engine_, kKyPixelRGB32, 2, 2, true, [](int, int, int) { return 0x123456u; });
    for (float odd : {0.0f, NAN, INFINITY}) {
        Scene scene(engine_, kKyPixelARGB32, 8, 8, 0, 1, 0, texture);
        // The odd value enters twice: as 1 / w of p and as u of q. TV multiplies u and v by 1 / w,
        // so for NaN and infinity p's zero coordinates turn into NaN too. Only the canaries are
        // checked afterwards; the colours are not compared.
        TKyVertexTexture p = TV(0, 0, 0.5f, odd, 0, 0), q = TV(8, 0, 0.5f, 1, odd, 0), r = TV(0, 8, 0.5f, 1, 0, 1);
        scene.Draw(p, q, r);
        EXPECT_EQ(scene.GetCanvas().CanariesLost(), 0);
    }

    /* a surface context outside its frame has no buffer to draw into */
    TestTexture white(engine_, kKyPixelRGB16, 0, 0, false, [](int, int, int) { return 0x7FFFu; });
    Canvas surface(engine_, kKyPixelIndexed8, 8, 8);
    // Makes sure the premise holds: Start has not been called, so the context has no buffer
    // address yet.
    ASSERT_EQ(surface.Private()->baseAddr, nullptr);
    SetPtr(surface.Context(), kKyTagTexture, white.Get());
    for (uint32_t op : {0u, (uint32_t)kKyTextureOpDecal}) {
        SetInt(surface.Context(), kKyTagTextureOp, op);
        surface.Textured(a, b, c);
    }
    EXPECT_EQ(surface.CanariesLost(), 0);
    // The surface's memory must still hold the canary it was filled with, also inside the
    // rectangle the triangle would have covered.
    EXPECT_EQ(surface.Pixel(2, 2), Canvas::kCanary);
}

// Lighting multiplies the texel by a third of the diffuse sum and adds the highlight. A 5-bit 7
// widens to 57, and diffuse 2 brings it to 0x71 = 113, one below twice 57. In 32 bits the
// four-pixel walk stores 100s evenly, while the per-pixel walk adds 0, 6, 4 and 2 at the four
// positions.
TEST_F(TexturedTriangles, LitTexelsAreScaledRaisedAndDitheredWhereTheirLoopsDo) {
    /* the diffuse and highlight components of every vertex last */
    const std::vector<PhaseRow> rows = {
        {"unit diffuse leaves the texel (four-pixel walk)", k32, kNoZ, 0, 1, t1, 0x4210, all(0xFF848484), 1, 0},
        {"the per-pixel walk dithers in 32 bits",
         k32,
         kNoZ,
         0,
         1,
         t3,
         0x646464,
         {0xFF646464, 0xFF6A6A6A, 0xFF686868, 0xFF666666},
         1,
         0},
        {"and in 24 bits", k24, kNoZ, 0, 1, t3, 0x646464, {0x646464, 0x6A6A6A, 0x686868, 0x666666}, 1, 0},
        {"24 bits, four-pixel walk: 100", k24, kZ32, 1, 1, t3, 0x646464, all(0x646464), 1, 0},
        {"diffuse 2 doubles, to at most 255", k32, kNoZ, 0, 1, t1, 0x4210, all(0xFFFFFFFF), 2, 0},
        {"diffuse 2 on 60s", k32, kNoZ, 0, 1, t1, 0x1CE7, all(0xFF717171), 2, 0},
        {"diffuse 3 acts as 2", k32, kNoZ, 0, 1, t1, 0x1CE7, all(0xFF717171), 3, 0},
        {"highlight alone whitens", k32, kNoZ, 0, 2, t1, 0x0000, all(0xFFFFFFFF), 0, 1},
        {"1-5-5-5 alpha clear keeps the pixel", k32, kNoZ, 0, 1, t2, 0x7FFF, all(kKept), 1, 0},
        {"x-5-5-5 white is white", k32, kNoZ, 0, 1, t1, 0x7FFF, all(0xFFFFFFFF), 1, 0},
        {"8-8-8-8 alpha 127 keeps the pixel", k32, kZ32, 1, 1, t4, 0x7F646464, all(kKept), 1, 0},
        {"8-8-8-8 alpha 128 stores opaque", k32, kZ32, 1, 1, t4, 0x80646464, all(0xFF646464), 1, 0},
        {"always: the per-pixel walk dithers 16-bit texels",
         k32,
         0,
         7,
         1,
         t1,
         0x4210,
         {0xFF848484, 0xFF8A8A8A, 0xFF888888, 0xFF868686},
         1,
         0},
        {"32-bit texels on a 16-bit z: dithered",
         k32,
         0,
         1,
         1,
         t3,
         0x646464,
         {0xFF646464, 0xFF6A6A6A, 0xFF686868, 0xFF666666},
         1,
         0},
        {"on a 32-bit z: not", k32, kZ32, 1, 1, t3, 0x646464, all(0xFF646464), 1, 0},
        /* 1-5-5-5 */
        {"black, dithered", k1555, kNoZ, 0, 1, t1, 0x0000, all(0x8000), 1, 0},
        {"white, undithered", k1555, kNoZ | kUndithered, 0, 1, t1, 0x7FFF, all(0xFFFF), 1, 0},
        {"c5 8, dithered", k1555, kNoZ, 0, 1, t1, 8 << 10 | 8 << 5 | 8, {0xA108, 0xA529, 0xA108, 0xA108}, 1, 0},
        {"c5 16, dithered", k1555, kNoZ, 0, 1, t1, 0x4210, {0xC210, 0xC631, 0xC631, 0xC210}, 1, 0},
        {"c5 24, dithered", k1555, kNoZ, 0, 1, t1, 24 << 10 | 24 << 5 | 24, {0xE318, 0xE739, 0xE739, 0xE739}, 1, 0},
        {"c5 16, undithered", k1555, kNoZ | kUndithered, 0, 1, t1, 0x4210, all(0xC210), 1, 0},
        {"32-bit texels dither undithered too",
         k1555,
         kNoZ | kUndithered,
         0,
         1,
         t3,
         0x848484,
         {0xC210, 0xC631, 0xC631, 0xC210},
         1,
         0},
        /* 5-6-5 */
        {"black, undithered four-pixel", k565, kNoZ | kUndithered, 0, 1, t1, 0x0000, all(0x0000), 1, 0},
        {"black, per-pixel: green rises",
         k565,
         kNoZ | kUndithered,
         0,
         1,
         t3,
         0x000000,
         {0x0000, 0x0020, 0x0020, 0x0000},
         1,
         0},
        {"64s, per-pixel", k565, kNoZ, 0, 1, t3, 0x404040, {0x4208, 0x4228, 0x4228, 0x4208}, 1, 0},
        {"x-5-5-5 16s, undithered", k565, kZ32 | kUndithered, 1, 1, t1, 0x4210, all(0x8430), 1, 0},
        /* 8-bit */
        {"100s", k8, kNoZ, 0, 1, t3, 0x646464, {0x666, 0x777, 0x777, 0x666}, 1, 0},
        {"100s, undithered context", k8, kNoZ | kUndithered, 0, 1, t3, 0x646464, {0x666, 0x777, 0x777, 0x666}, 1, 0},
        {"16-bit texels dither too", k8, kZ32, 1, 1, t1, 0x1CE7, {0x333, 0x555, 0x444, 0x444}, 1, 0},
        {"216s reach 15 at offset 24", k8, kNoZ, 0, 1, t3, 0xD8D8D8, {0xDDD, 0xFFF, 0xEEE, 0xEEE}, 1, 0},
        /* outside their ranges the sums are kept to them */
        {"a highlight sum of 9 acts as 3", k32, kNoZ, 0, 2, t1, 0x0000, all(0xFFFFFFFF), 1, 3},
        {"a negative diffuse sum acts as 0", k32, kNoZ, 0, 1, t1, 0x7FFF, all(0xFF000000), -1, 0},
    };
    // The lit rows go through the same checks as the plain ones, the comparison with the reference
    // included.
    for (const PhaseRow &row : rows) ExpectPhases(engine_, row);
}

}  // namespace
