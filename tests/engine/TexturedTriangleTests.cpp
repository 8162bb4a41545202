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

#include <algorithm>
#include <math.h>
#include <random>

namespace {

class TexturedTriangles : public SoftwareTest {};

struct Layout {
    TKyPixelType type;
    uint32_t flags; /* kKyContextNoDither or 0 */
    const char *name;
};
const Layout kLayouts[] = {
    {kKyPixelARGB32, 0, "32-bit"},
    {kKyPixelRGB24, 0, "24-bit"},
    {kKyPixelARGB16, kKyContextNoDither, "1-5-5-5"},
    {kKyPixelARGB16, 0, "1-5-5-5 dithered"},
    {kKyPixelRGB16_565, kKyContextNoDither, "5-6-5"},
    {kKyPixelRGB16_565, 0, "5-6-5 dithered"},
    {kKyPixelIndexed8, 0, "8-bit"},
};

struct DepthSetting {
    uint32_t contextFlags, zFunction;
    const char *name;
};
const DepthSetting kDepths[] = {
    {kKyContextNoZBuffer, 0, "no z buffer"},
    {0, 0, "z function 0"},
    {0, kKyZFunctionLess, "16-bit z, less"},
    {0, kKyZFunctionAlways, "16-bit z, always"},
    {kKyContextDeepZ, kKyZFunctionLess, "32-bit z, less"},
    {kKyContextDeepZ, kKyZFunctionAlways, "32-bit z, always"},
};

/* plain, plain with shrink, decal alone, with diffuse, highlight or both, decal with shrink */
const uint32_t kOps[] = {0, 8, 4, 5, 6, 7, 12};

float Snap(float value, std::mt19937 &random) {
    switch (random() % 5) {
        case 0: return floorf(value * 4) / 4; /* quarter pixels: on sample points and pixel boundaries */
        case 1: return floorf(value) + 0.5f;
        default: return value;
    }
}

TKyVertexTexture RandomVertex(std::mt19937 &random, int width, int height, float reach) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float x = Snap(-reach + unit(random) * (width + 2 * reach), random);
    const float y = Snap(-reach + unit(random) * (height + 2 * reach), random);
    TKyVertexTexture v = TV(x, y, -0.1f + 1.2f * unit(random), 0.25f + 1.75f * unit(random), -1.5f + 4 * unit(random),
                            -1.5f + 4 * unit(random));
    v.r = -0.2f + 1.4f * unit(random), v.g = unit(random), v.b = unit(random), v.a = unit(random);
    v.kdR = 2.5f * unit(random), v.kdG = 2.5f * unit(random), v.kdB = 2.5f * unit(random);
    v.ksR = 1.2f * unit(random), v.ksG = unit(random), v.ksB = unit(random);
    return v;
}

TEST_F(TexturedTriangles, EqualTheReferenceInEveryLayoutFamilyAndDepthSetting) {
    const int kWidth = 21, kHeight = 17;
    std::mt19937 random(140);
    long drawn = 0;
    int scenes = 0;
    for (const Layout &layout : kLayouts) {
        for (const DepthSetting &depth : kDepths) {
            for (int k = 0; k < 8; ++k, ++scenes) {
                const uint32_t op = kOps[random() % 7];
                const TKyPixelType texelType = (TKyPixelType)(kKyPixelRGB16 + scenes % 4);
                const int log2Width = (int)(random() % 5), log2Height = (int)(random() % 5);
                const bool mipmap = random() % 3 != 0;
                std::mt19937 texels(random());
                TestTexture texture(engine_, texelType, log2Width, log2Height, mipmap,
                                    [&](int, int, int) { return (uint32_t)texels(); });
                ASSERT_EQ(texture.Status(), kKyStatusOK);
                Scene scene(engine_, layout.type, kWidth, kHeight, layout.flags | depth.contextFlags, depth.zFunction,
                            op, texture);
                ASSERT_EQ(scene.GetCanvas().Status(), kKyStatusOK);
                for (int t = 0; t < 6; ++t) {
                    const float reach = t == 0 ? 40.0f : 6.0f;
                    TKyVertexTexture v[3];
                    for (TKyVertexTexture &vertex : v) vertex = RandomVertex(random, kWidth, kHeight, reach);
                    if (t == 1) v[1].y = v[0].y; /* a flat top or bottom */
                    scene.Draw(v[0], v[1], v[2], random() % 2);
                }
                std::string where;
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
    EXPECT_GT(drawn, 20000L) << "the scenes drew";
}

/* The canvas covered by two triangles whose vertices lie on its corners. */
void Cover(Scene &scene, int width, int height, TKyVertexTexture corner = TV(0, 0), uint32_t flags = 0) {
    TKyVertexTexture a = corner, b = corner, c = corner, d = corner;
    a.x = 0, a.y = 0, b.x = (float)width, b.y = 0, c.x = (float)width, c.y = (float)height, d.x = 0,
    d.y = (float)height;
    scene.Draw(a, b, c, flags);
    scene.Draw(a, c, d, flags);
}

TEST_F(TexturedTriangles, CoverageEqualsTheFillRuleInExactRationals) {
    const int kWidth = 36, kHeight = 28;
    TestTexture texture(engine_, kKyPixelRGB16, 2, 2, false, [](int, int x, int y) { return 0x4000u | x << 5 | y; });
    std::mt19937 random(141);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int tested = 0, crossing = 0;
    std::vector<uint8_t> expected;
    while (tested < 400) {
        const float reach = tested % 4 == 0 ? 200.0f : 10.0f;
        TKyVertexTexture v[3];
        for (TKyVertexTexture &vertex : v)
            vertex = TV(-reach + unit(random) * (kWidth + 2 * reach), -reach + unit(random) * (kHeight + 2 * reach),
                        0.5f, 1.0f, unit(random), unit(random));
        if (!fill_rule::FillRule(v, kWidth, kHeight, &expected)) continue;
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
        crossing += count > 0 && count < kWidth * kHeight && std::any_of(v, v + 3, [&](const TKyVertexTexture &p) {
                        return p.x < 0 || p.y < 0 || p.x > kWidth || p.y > kHeight;
                    });
        ++tested;
    }
    EXPECT_GT(crossing, 60) << "triangles crossing the rectangle's sides";
}

TEST_F(TexturedTriangles, TheFillRulesEdgeCases) {
    struct Case {
        const char *what;
        std::vector<TKyVertexTexture> triangles; /* three vertices each */
        int left, right, top, bottom; /* the pixels covered, inclusive */
    };
    const float nan = NAN;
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
struct Perspective {
    double cu[3], cv[3], cw[3]; /* a + b x + c y of u / w, v / w and 1 / w */
    explicit Perspective(const TKyVertexTexture *v) {
        const double det =
            (double)(v[1].x - v[0].x) * (v[2].y - v[0].y) - (double)(v[2].x - v[0].x) * (v[1].y - v[0].y);
        auto plane = [&](double q0, double q1, double q2, double *c) {
            c[1] = ((q1 - q0) * (v[2].y - v[0].y) - (q2 - q0) * (v[1].y - v[0].y)) / det;
            c[2] = ((q2 - q0) * (v[1].x - v[0].x) - (q1 - q0) * (v[2].x - v[0].x)) / det;
            c[0] = q0 - c[1] * v[0].x - c[2] * v[0].y;
        };
        plane(v[0].uOverW, v[1].uOverW, v[2].uOverW, cu);
        plane(v[0].vOverW, v[1].vOverW, v[2].vOverW, cv);
        plane(v[0].invW, v[1].invW, v[2].invW, cw);
    }
    static double At(const double *c, double x, double y) { return c[0] + c[1] * x + c[2] * y; }
    double U(double x, double y) const { return At(cu, x, y) / At(cw, x, y); }
    double V(double x, double y) const { return At(cv, x, y) / At(cw, x, y); }
};

/* A texel's column and row, read back from the 32-bit pixel it was drawn as. */
int ColumnOf(uint32_t pixel, bool wide) { return wide ? (int)(pixel >> 8 & 255) : (int)(pixel >> 16 & 255) >> 3; }
int RowOf(uint32_t pixel, bool wide) { return wide ? (int)(pixel & 255) : (int)(pixel & 255) >> 3; }

/* How far t lies from the nearest whole number. */
double FromWhole(double t) { return fabs(t - floor(t + 0.5)); }
int Wrap(int64_t value, int size) { return (int)(((value % size) + size) % size); }

TEST_F(TexturedTriangles, TexelsAreThoseOfThePerspectiveCorrectCoordinatesAtEachSamplePoint) {
    /* 32-bit texels take the per-pixel walk without z, exact at every pixel;
     * 16-bit ones the four-pixel walk, exact at every fourth pixel from the
     * long edge and within a texel between */
    const int kWidth = 48, kHeight = 40, kSize = 16;
    std::mt19937 random(142);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (TKyPixelType texelType : {kKyPixelRGB32, kKyPixelRGB16}) {
        const bool wide = WideTexels(texelType);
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
            std::sort(s3, s3 + 3, [](const TKyVertexTexture &a, const TKyVertexTexture &b) { return a.y < b.y; });
            const double area2 = ((double)s3[2].y - s3[0].y) * ((double)s3[1].x - s3[0].x) -
                                 ((double)s3[1].y - s3[0].y) * ((double)s3[2].x - s3[0].x);
            for (int y = 0; y < kHeight; ++y) {
                int first = -1, last = -1;
                for (int x = 0; x < kWidth; ++x)
                    if (scene.GetCanvas().Drawn(x, y)) last = x, first = first < 0 ? x : first;
                if (first < 0) continue;
                for (int x = first; x <= last; ++x) {
                    const double sx = x + 0.75, sy = y + 0.5;
                    const double u = p.U(sx, sy) * kSize, vv = -p.V(sx, sy) * kSize;
                    /* the start is placed to 1/64 pixel: allow for that much of the gradient */
                    const double du = fabs(p.U(sx + 0.01, sy) * kSize - u) * 100,
                                 dv = fabs(p.V(sx + 0.01, sy) * kSize + vv) * 100;
                    /* and for truncation toward zero of negative 1/32 texel coordinates */
                    const double marginU = du / 64 + 0.04, marginV = dv / 64 + 0.04;
                    const uint32_t pixel = scene.GetCanvas().Pixel(x, y);
                    const int column = ColumnOf(pixel, wide), row = RowOf(pixel, wide);
                    if (wide) {
                        if (FromWhole(u) < marginU || FromWhole(vv) < marginV) continue;
                        ASSERT_EQ(column, Wrap((int64_t)floor(u), kSize))
                            << "pixel " << x << ", " << y << " u " << u << " du " << du << " v0 " << v[0].x << ","
                            << v[0].y << " w " << v[0].invW << " u " << v[0].uOverW << " v1 " << v[1].x << "," << v[1].y
                            << " w " << v[1].invW << " u " << v[1].uOverW << " v2 " << v[2].x << "," << v[2].y << " w "
                            << v[2].invW << " u " << v[2].uOverW << " first " << first << " last " << last << " at27 "
                            << ColumnOf(scene.GetCanvas().Pixel(27, y), wide) << " u27 " << p.U(27.75, sy) * kSize
                            << " wide " << wide;
                        ASSERT_EQ(row, Wrap((int64_t)floor(vv), kSize)) << "pixel " << x << ", " << y;
                        ++exact;
                    } else {
                        const int position = area2 > 0 ? x - first : last - x;
                        if (position % 4 == 0) {
                            if (FromWhole(u) < marginU || FromWhole(vv) < marginV) continue;
                            ASSERT_EQ(column, Wrap((int64_t)floor(u), kSize))
                                << "pixel " << x << ", " << y << " u " << u << " du " << du << " v0 " << v[0].x << ","
                                << v[0].y << " w " << v[0].invW << " u " << v[0].uOverW << " v1 " << v[1].x << ","
                                << v[1].y << " w " << v[1].invW << " u " << v[1].uOverW << " v2 " << v[2].x << ","
                                << v[2].y << " w " << v[2].invW << " u " << v[2].uOverW << " first " << first
                                << " last " << last << " at27 " << ColumnOf(scene.GetCanvas().Pixel(27, y), wide)
                                << " u27 " << p.U(27.75, sy) * kSize << " wide " << wide;
                            ASSERT_EQ(row, Wrap((int64_t)floor(vv), kSize)) << "pixel " << x << ", " << y;
                            ++exact;
                            continue;
                        }
                        /* between, the straight line from the exact values at the group's ends */
                        const int step = area2 > 0 ? 1 : -1;
                        const double x0 = (area2 > 0 ? first : last) + step * (position - position % 4) + 0.75;
                        const double t = (position % 4) / 4.0;
                        const double u0 = p.U(x0, sy) * kSize, u4 = p.U(x0 + 4 * step, sy) * kSize;
                        const double v0 = -p.V(x0, sy) * kSize, v4 = -p.V(x0 + 4 * step, sy) * kSize;
                        const double lineU = u0 + (u4 - u0) * t, lineV = v0 + (v4 - v0) * t;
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
        EXPECT_GT(exact, wide ? 4000L : 1000L) << "pixels checked for texel type " << texelType;
        if (!wide) {
            EXPECT_GT(between, 3000L);
        }
    }
}

}  // namespace
