/*
 * Gouraud triangles: coverage against the fill rule in exact rationals on
 * random triangles (some crossing the rectangle), shared edges of fans and
 * strips drawn exactly once, vertex order, the fill rule's edge cases,
 * cutting to the rectangle, and the interpolated colours against their
 * exact values at each sample point.
 */
#include "FillRule.h"
#include "RasterTestSupport.h"
#include "TexturedScene.h"

#include <algorithm>
#include <array>
#include <math.h>
#include <random>

namespace {

using fill_rule::FillRule;

class Triangles : public SoftwareTest {};

TEST_F(Triangles, CoverageEqualsTheFillRuleInExactRationals) {
    const int kWidth = 40, kHeight = 32;
    Canvas canvas(engine_, kKyPixelARGB32, kWidth, kHeight);
    ASSERT_EQ(canvas.Status(), kKyStatusOK);
    std::mt19937 random(20);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int tested = 0, windings[2] = {0, 0}, crossing = 0;
    long drawn = 0;
    std::vector<uint8_t> expected;
    while (tested < 2000) {
        /* most near the rectangle, some with vertices a few hundred pixels out */
        const float reach = tested % 4 == 0 ? 300.0f : 12.0f;
        TKyVertexGouraud v[3];
        for (TKyVertexGouraud &vertex : v)
            vertex = V(-reach + unit(random) * (kWidth + 2 * reach), -reach + unit(random) * (kHeight + 2 * reach));
        if (!FillRule(v, kWidth, kHeight, &expected)) continue;
        canvas.Start();
        canvas.Triangle(v[0], v[1], v[2]);
        int wrong = 0, count = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                count += canvas.Drawn(x, y);
                wrong += canvas.Drawn(x, y) != (expected[(size_t)y * kWidth + x] != 0);
            }
        ASSERT_EQ(wrong, 0) << "triangle " << tested << ": (" << v[0].x << ", " << v[0].y << "), (" << v[1].x << ", "
                            << v[1].y << "), (" << v[2].x << ", " << v[2].y << ")";
        ASSERT_EQ(canvas.CanariesLost(), 0) << "triangle " << tested;
        const float area2 = (v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[1].y - v[0].y) * (v[2].x - v[0].x);
        ++windings[area2 > 0];
        drawn += count;
        crossing += count > 0 && count < kWidth * kHeight && std::any_of(v, v + 3, [&](const TKyVertexGouraud &p) {
                        return p.x < 0 || p.y < 0 || p.x > kWidth || p.y > kHeight;
                    });
        ++tested;
    }
    EXPECT_GT(windings[0], 800) << "both windings drawn";
    EXPECT_GT(windings[1], 800);
    EXPECT_GT(crossing, 400) << "triangles crossing the rectangle's sides";
    EXPECT_GT(drawn, 100000L);
}

/* A vertex on a pixel centre or corner, 1/256 pixel off one, on the sample
 * point column (so edges run through sample points), or anywhere; never on
 * a sample point itself, where the rounded edges of several triangles that
 * meet there (not along an edge) may each claim it. */
TKyVertexGouraud Snapped(float x, float y, std::mt19937 &random) {
    auto snap = [&](float value, float sample) {
        const float cell = floorf(value);
        switch (random() % 6) {
            case 0: return cell + 0.5f;
            case 1: return cell;
            case 2: return cell + 0.5f + 1.0f / 256;
            case 3: return cell - 1.0f / 256;
            case 4: return cell + sample;
            default: return value;
        }
    };
    x = snap(x, 0.75f);
    y = snap(y, 0.5f);
    if (x - floorf(x) == 0.75f && y - floorf(y) == 0.5f) y += 1.0f / 256;
    return V(x, y);
}

struct Point2 {
    double x, y;
};

double Cross(Point2 a, Point2 b, Point2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

bool InsideClosed(const Point2 *t, Point2 p) {
    const double d0 = Cross(t[0], t[1], p), d1 = Cross(t[1], t[2], p), d2 = Cross(t[2], t[0], p);
    return (d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0);
}

/* The squared distance of p from segment ab. */
double SegmentDistance2(Point2 a, Point2 b, Point2 p) {
    const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return ex * ex + ey * ey;
}

/* A fan around a centre (gaps below a half turn, closed or open) or a
 * strip between two monotone chains, its vertices placed by `place`. */
struct Mesh {
    std::vector<Point2> v;
    std::vector<std::array<int, 3>> triangles;
};

template <typename Place>
Mesh MakeFanOrStrip(int mesh, std::mt19937 &random, Place place) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Mesh m;
    if (mesh % 2 == 0) {
        m.v.push_back(place(8 + unit(random) * 32, 8 + unit(random) * 24));
        const bool closed = mesh % 4 == 0;
        double angle = unit(random) * 6.283;
        const double end = angle + (closed ? 6.283 : 3.0 + unit(random) * 2.5);
        for (; angle < end - 0.5; angle += 0.55 + unit(random) * 0.9) {
            const double radius = 3 + unit(random) * 26;
            m.v.push_back(place((float)(m.v[0].x + radius * cos(angle)), (float)(m.v[0].y + radius * sin(angle))));
        }
        for (int i = 1; i + 1 < (int)m.v.size(); ++i) m.triangles.push_back({0, i, i + 1});
        if (closed && m.v.size() > 3) m.triangles.push_back({0, (int)m.v.size() - 1, 1});
    } else {
        const float top = -6 + unit(random) * 30, height = 6 + unit(random) * 20, step = 3 + unit(random) * 8;
        float x = -8 + unit(random) * 10;
        for (int i = 0; x < 48 + 8; ++i, x += step / 2) {
            const float y = (i % 2 ? top + height : top) + (unit(random) - 0.5f) * 3;
            m.v.push_back(place(x + (unit(random) - 0.5f), y));
        }
        for (int i = 0; i + 2 < (int)m.v.size(); ++i) m.triangles.push_back({i, i + 1, i + 2});
    }
    return m;
}

/* Draws each triangle of the mesh alone through `draw` (triangle index),
 * counting the pixels it changes, and checks that no pixel is drawn twice
 * and that every sample farther than `margin` pixels from the mesh's outline
 * (1/256 unless edges are long enough for the walk's rounding to add up) is
 * drawn exactly when it lies inside the mesh. Answers the samples inside. */
template <typename Draw>
long CheckDrawnOnce(Canvas &canvas, const Mesh &m, int meshNumber, Draw draw, double margin = 1.0 / 256) {
    const int width = canvas.Width(), height = canvas.Height();
    std::vector<std::pair<int, int>> edges, outline;
    for (const auto &t : m.triangles)
        for (int k = 0; k < 3; ++k) edges.push_back(std::minmax(t[k], t[(k + 1) % 3]));
    for (const auto &e : edges)
        if (std::count(edges.begin(), edges.end(), e) == 1) outline.push_back(e);

    /* each triangle alone: counted over its bounding box, which is then black again */
    std::vector<int> count((size_t)width * height, 0);
    canvas.Start();
    for (size_t i = 0; i < m.triangles.size(); ++i) {
        draw(i);
        double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
        for (int k : m.triangles[i])
            x0 = std::min(x0, m.v[k].x), x1 = std::max(x1, m.v[k].x), y0 = std::min(y0, m.v[k].y),
            y1 = std::max(y1, m.v[k].y);
        for (int y = std::max(0, (int)y0 - 1); y < std::min(height, (int)y1 + 2); ++y)
            for (int x = std::max(0, (int)x0 - 1); x < std::min(width, (int)x1 + 2); ++x)
                if (canvas.Drawn(x, y)) {
                    ++count[(size_t)y * width + x];
                    canvas.SetPixel(x, y, 0);
                }
    }
    int stray = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) stray += canvas.Drawn(x, y);
    EXPECT_EQ(stray, 0) << "mesh " << meshNumber << ": pixels outside the triangles' boxes";
    long inside = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Point2 sample{x + 0.75, y + 0.5};
            double distance2 = 1e9;
            for (const auto &e : outline)
                distance2 = std::min(distance2, SegmentDistance2(m.v[e.first], m.v[e.second], sample));
            bool within = false;
            for (const auto &t : m.triangles) {
                const Point2 corners[3] = {m.v[t[0]], m.v[t[1]], m.v[t[2]]};
                within = within || InsideClosed(corners, sample);
            }
            const int drawn = count[(size_t)y * width + x];
            if (drawn > 1) {
                ADD_FAILURE() << "mesh " << meshNumber << ": pixel (" << x << ", " << y << ") drawn " << drawn
                              << " times";
                return inside;
            }
            if (distance2 > margin * margin) {
                if (drawn != (within ? 1 : 0)) {
                    ADD_FAILURE() << "mesh " << meshNumber << ": pixel (" << x << ", " << y << ") drawn " << drawn
                                  << " times, inside " << within;
                    return inside;
                }
                inside += within;
            }
        }
    }
    return inside;
}

TEST_F(Triangles, FansAndStripsDrawEveryPixelInsideExactlyOnce) {
    Canvas canvas(engine_, kKyPixelARGB32, 48, 40);
    std::mt19937 random(21);
    long inside = 0;
    for (int mesh = 0; mesh < 200; ++mesh) {
        const Mesh m = MakeFanOrStrip(mesh, random, [&](float x, float y) {
            const TKyVertexGouraud v = Snapped(x, y, random);
            return Point2{v.x, v.y};
        });
        inside += CheckDrawnOnce(canvas, m, mesh, [&](size_t i) {
            const auto &t = m.triangles[i];
            canvas.Triangle(V((float)m.v[t[0]].x, (float)m.v[t[0]].y), V((float)m.v[t[1]].x, (float)m.v[t[1]].y),
                            V((float)m.v[t[2]].x, (float)m.v[t[2]].y));
        });
        if (HasFailure()) return;
    }
    EXPECT_GT(inside, 25000L);
}

/* Gouraud, plain, decal and lit triangles side by side, with vertices on a
 * 1/64 grid (so edges pass exactly through many sample points) given in
 * any of the six orders: each family walks a shared edge alike, so every
 * sample is still drawn once. */
TEST_F(Triangles, MixedFamiliesOnASixtyFourthGridDrawEverySampleOnce) {
    TestTexture white(engine_, kKyPixelRGB16, 1, 1, false, [](int, int, int) { return 0x7FFFu; });
    ASSERT_EQ(white.Status(), kKyStatusOK);
    const int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    const uint32_t ops[] = {0, kKyTextureOpDecal, kKyTextureOpModulate}; /* plain, decal, lit */
    std::mt19937 random(26);
    long inside = 0;
    for (uint32_t contextFlags : {(uint32_t)kKyContextNoZBuffer, (uint32_t)kKyContextDeepZ}) {
        Canvas canvas(engine_, kKyPixelARGB32, 48, 40, contextFlags);
        SetPtr(canvas.Context(), kKyTagTexture, white.Get());
        SetInt(canvas.Context(), kKyTagZFunction, contextFlags == kKyContextDeepZ ? kKyZFunctionAlways : 0);
        for (int mesh = 0; mesh < 120; ++mesh) {
            const Mesh m = MakeFanOrStrip(mesh, random, [&](float x, float y) {
                Point2 p{floor(x * 64) / 64, floor(y * 64) / 64};
                /* never on a sample point, where triangles meeting only at a vertex may each claim it */
                if (p.x - floor(p.x) == 0.75 && p.y - floor(p.y) == 0.5) p.y += 1.0 / 64;
                return p;
            });
            inside += CheckDrawnOnce(canvas, m, mesh, [&](size_t i) {
                const int *order = orders[random() % 6];
                const auto &t = m.triangles[i];
                const Point2 &a = m.v[t[order[0]]], &b = m.v[t[order[1]]], &c = m.v[t[order[2]]];
                const int family = (int)(random() % 4);
                if (family == 3) {
                    canvas.Triangle(V((float)a.x, (float)a.y), V((float)b.x, (float)b.y), V((float)c.x, (float)c.y));
                } else {
                    SetInt(canvas.Context(), kKyTagTextureOp, ops[family]);
                    canvas.Textured(TV((float)a.x, (float)a.y), TV((float)b.x, (float)b.y),
                                    TV((float)c.x, (float)c.y));
                }
            });
            if (HasFailure()) return;
        }
    }
    EXPECT_GT(inside, 25000L);
}

/* Pairs of triangles sharing an edge, at random single-precision places,
 * each of a family of its own: the samples along the edge go to one. */
TEST_F(Triangles, PairsOfFamiliesSharingAnEdgeDrawItOnce) {
    TestTexture white(engine_, kKyPixelRGB16, 1, 1, false, [](int, int, int) { return 0x7FFFu; });
    Canvas canvas(engine_, kKyPixelARGB32, 48, 40, kKyContextNoZBuffer);
    SetPtr(canvas.Context(), kKyTagTexture, white.Get());
    const uint32_t ops[] = {0, kKyTextureOpDecal, kKyTextureOpModulate};
    std::mt19937 random(27);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    long inside = 0;
    for (int pair = 0; pair < 1500; ++pair) {
        Mesh m;
        /* near the rectangle, or a shared edge from far above it to far below, whose rounding has many rows
         * to add up in */
        const bool far = pair % 2;
        auto near = [&] {
            const double grid = pair % 4 == 0 ? 4 : 64; /* quarter pixels: on sample points and pixel boundaries */
            return Point2{floor((-8 + unit(random) * 64) * grid) / grid, floor((-8 + unit(random) * 56) * grid) / grid};
        };
        if (far) {
            const float x = unit(random) * 48, slope = (unit(random) - 0.5f) * 4;
            const float above = 500 + unit(random) * 3000, below = 500 + unit(random) * 3000;
            m.v.push_back(Point2{x - slope * above, 20.0 - above});
            m.v.push_back(Point2{x + slope * below, 20.0 + below});
        } else {
            m.v.push_back(near());
            m.v.push_back(near());
        }
        m.v.push_back(near());
        m.v.push_back(near());
        for (Point2 &p : m.v) p = Point2{(float)p.x, (float)p.y};
        if (Cross(m.v[0], m.v[1], m.v[2]) * Cross(m.v[0], m.v[1], m.v[3]) >= 0) continue; /* 2 and 3 on either side */
        m.triangles = {{0, 1, 2}, {1, 0, 3}};
        const int families[2] = {3, (int)(random() % 3)};
        inside += CheckDrawnOnce(canvas, m, pair, [&](size_t i) {
            const auto &t = m.triangles[i];
            const Point2 &a = m.v[t[0]], &b = m.v[t[1]], &c = m.v[t[2]];
            if (families[i] == 3) {
                canvas.Triangle(V((float)a.x, (float)a.y), V((float)b.x, (float)b.y), V((float)c.x, (float)c.y));
            } else {
                SetInt(canvas.Context(), kKyTagTextureOp, ops[families[i]]);
                canvas.Textured(TV((float)a.x, (float)a.y), TV((float)b.x, (float)b.y), TV((float)c.x, (float)c.y));
            }
        }, far ? 1.0 / 16 : 1.0 / 256);
        if (HasFailure()) return;
    }
    EXPECT_GT(inside, 100000L);
}

TEST_F(Triangles, TheSixVertexOrdersDrawAlike) {
    const int kWidth = 32, kHeight = 24;
    std::mt19937 random(22);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto draw = [&](Canvas &canvas, const TKyVertexGouraud *v, const int *order) {
        canvas.Start();
        canvas.Triangle(v[order[0]], v[order[1]], v[order[2]]);
    };
    const int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (int t = 0; t < 200; ++t) {
        TKyVertexGouraud v[3];
        for (TKyVertexGouraud &vertex : v)
            vertex = V(-4 + unit(random) * 40, -4 + unit(random) * 32, unit(random), unit(random), unit(random),
                       unit(random));
        const bool twoEqual = t % 2 == 1;
        if (twoEqual) v[random() % 3].y = v[(t / 2) % 3 == 0 ? 1 : 0].y;
        Canvas first(engine_, kKyPixelRGB16_565, kWidth, kHeight), other(engine_, kKyPixelRGB16_565, kWidth, kHeight);
        draw(first, v, orders[0]);
        for (int o = 1; o < 6; ++o) {
            draw(other, v, orders[o]);
            int differ = 0;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    differ += twoEqual
                                  ? first.Drawn(x, y) != other.Drawn(x, y)
                                  : first.Pixel(x, y) != other.Pixel(x, y) || first.Depth(x, y) != other.Depth(x, y);
            EXPECT_EQ(differ, 0) << "triangle " << t << ", order " << o << (twoEqual ? " (coverage)" : "");
        }
    }
}

/* Rows top to bottom, columns left to right: the rectangle a case covers. */
struct Cover {
    int left, right, top, bottom; /* inclusive; right < left covers nothing */
};

TEST_F(Triangles, TheFillRulesEdgeCases) {
    struct Case {
        const char *what;
        std::vector<TKyVertexGouraud> triangles; /* three vertices each */
        Cover cover;
    };
    const float nan = NAN;
    const Cover none{0, -1, 0, -1};
    const std::vector<Case> cases = {
        {"three equal y", {V(1, 2), V(9, 2), V(5, 2)}, none},
        {"collinear", {V(0, 0), V(5, 5), V(10, 10)}, none},
        {"no row centre between 2.6 and 3.4", {V(0, 2.6f), V(10, 3), V(3, 3.4f)}, none},
        {"the lowest point above row 0's centre", {V(0, -5), V(10, 0.4f), V(3, 0.45f)}, none},
        {"left edge 2.25, right 5.75",
         {V(2.25f, 1), V(5.75f, 1), V(5.75f, 4), V(2.25f, 1), V(5.75f, 4), V(2.25f, 4)},
         Cover{2, 5, 1, 3}},
        {"left edge 2.75, right 5.7",
         {V(2.75f, 1), V(5.7f, 1), V(5.7f, 4), V(2.75f, 1), V(5.7f, 4), V(2.75f, 4)},
         Cover{3, 4, 1, 3}},
        {"above a shared horizontal edge at a row centre",
         {V(0, 0.5f), V(8, 0.5f), V(8, 2.5f), V(0, 0.5f), V(8, 2.5f), V(0, 2.5f)},
         Cover{0, 7, 1, 2}},
        {"below it", {V(0, 2.5f), V(8, 2.5f), V(8, 4.5f), V(0, 2.5f), V(8, 4.5f), V(0, 4.5f)}, Cover{0, 7, 3, 4}},
        {"a NaN coordinate", {V(0, 0), V(nan, 0), V(0, 8)}, none},
        {"a coordinate of 8191", {V(-2, 0), V(8191, 0), V(-2, 8)}, none},
        {"a coordinate of -8191", {V(-8191, -1), V(8, 0), V(8, 8)}, none},
        {"a coordinate of 8190.9 draws", {V(-2, 0), V(8190.9f, 0), V(-2, 8)}, Cover{0, 11, 0, 0}},
    };
    for (const Case &c : cases) {
        Canvas canvas(engine_, kKyPixelARGB32, 12, 8);
        canvas.Start();
        for (size_t i = 0; i + 2 < c.triangles.size(); i += 3)
            canvas.Triangle(c.triangles[i], c.triangles[i + 1], c.triangles[i + 2]);
        int wrong = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 12; ++x) {
                const bool in = x >= c.cover.left && x <= c.cover.right && y >= c.cover.top && y <= c.cover.bottom;
                /* the last case covers a thin wedge: only its first row is checked */
                if (c.cover.top == 0 && c.cover.bottom == 0 && y > 0) continue;
                wrong += canvas.Drawn(x, y) != in;
            }
        EXPECT_EQ(wrong, 0) << c.what;
        EXPECT_EQ(canvas.CanariesLost(), 0) << c.what;
    }
}

TEST_F(Triangles, NothingIsDrawnWhileASurfaceIsNotLocked) {
    Surface surface(8, 8, MakeFormat(DDPF_RGB, 32, 0xFF0000, 0xFF00, 0xFF));
    TKyDrawContext *context = New(SurfaceDevice(surface.Get()), Rect(0, 8, 0, 8));
    ASSERT_NE(context, nullptr);
    ASSERT_EQ(Private(context)->baseAddr, nullptr);
    const TKyVertexGouraud a = V(0, 0), b = V(8, 0), c = V(0, 8);
    CallSlot<TKyDrawTriGouraudMethod>(context, kKyDrawMethodDrawTriGouraud, &a, &b, &c, 0u);
    CallSlot<TKyDrawPointMethod>(context, kKyDrawMethodDrawPoint, &a);
    CallSlot<TKyDrawLineMethod>(context, kKyDrawMethodDrawLine, &a, &b);
    const TZpPixels pixels = surface.Pixels();
    int drawn = 0;
    for (int i = 0; i < 64; ++i) drawn += static_cast<const uint32_t *>(pixels.bits)[i] != 0;
    EXPECT_EQ(drawn, 0);
}

/* Vertices on a 1/256 grid whose edges climb by powers of two keep every
 * setup value exact in double, also when moved by whole pixels; with their
 * y on row centres, the first rows (rounded toward zero) move with them. A
 * context
 * that sees only part of such a triangle must then draw its part exactly
 * as a context that sees it whole. */
TEST_F(Triangles, PixelsInsideACutRectangleAreThoseOfTheUncutWalk) {
    std::mt19937 random(23);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto grid = [&](float low, float range) { return low + floorf(unit(random) * range * 256) / 256; };
    const int kLeft = 60, kTop = 50, kWidth = 40, kHeight = 30;
    for (TKyPixelType type : {kKyPixelARGB32, kKyPixelRGB16_565}) {
        Canvas whole(engine_, type, 160, 140, kKyContextDeepZ), part(engine_, type, kWidth, kHeight, kKyContextDeepZ);
        int compared = 0;
        for (int t = 0; t < 150; ++t) {
            const float rise = (float)(1 << (random() % 6));
            const float x = grid(20, 120), y = floorf(grid(kTop - 2 * rise + 5, 2 * rise + kHeight - 10)) + 0.5f;
            TKyVertexGouraud v[3] = {V(x, y), V(x + grid(-60, 120), y + rise), V(x + grid(-60, 120), y + 2 * rise)};
            std::shuffle(v, v + 3, random);
            TKyVertexGouraud moved[3];
            for (int i = 0; i < 3; ++i) {
                v[i].z = unit(random), v[i].r = unit(random), v[i].g = unit(random), v[i].b = unit(random);
                moved[i] = v[i];
                moved[i].x -= kLeft;
                moved[i].y -= kTop;
            }
            whole.Start();
            whole.Triangle(v[0], v[1], v[2]);
            part.Start();
            part.Triangle(moved[0], moved[1], moved[2]);
            int differ = 0;
            for (int py = 0; py < kHeight; ++py)
                for (int px = 0; px < kWidth; ++px) {
                    differ += whole.Pixel(kLeft + px, kTop + py) != part.Pixel(px, py) ||
                              whole.Depth(kLeft + px, kTop + py) != part.Depth(px, py);
                    compared += part.Drawn(px, py);
                }
            ASSERT_EQ(differ, 0) << "pixel type " << type << ", triangle " << t;
            ASSERT_EQ(part.CanariesLost(), 0);
        }
        EXPECT_GT(compared, 5000) << "pixel type " << type;
    }
}

TEST_F(Triangles, FlatColoursAreTheScaledChannelAndComponentsOutsideZeroToOneAreKept) {
    struct Case {
        float r, g, b;
        uint32_t expected; /* 0xRRGGBB */
    };
    std::vector<Case> cases = {
        {1, 1, 1, 0xFFFFFF},
        {0, 0, 0, 0},
        {0.99999994f, 0.5f, 0.25f, 0},
        {2, -1, NAN, 0xFF0000},
        {INFINITY, -INFINITY, 1e-30f, 0xFF0000},
    };
    std::mt19937 random(24);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < 40; ++i) cases.push_back({unit(random), unit(random), unit(random), 0});
    for (Case &c : cases)
        if (c.expected == 0 && c.r > 0 && c.r <= 1)
            c.expected = FlatChannel(c.r) << 16 | FlatChannel(c.g) << 8 | FlatChannel(c.b);
    Canvas canvas(engine_, kKyPixelARGB32, 16, 12);
    for (const Case &c : cases) {
        canvas.Start();
        canvas.Triangle(V(-1, -1, 0.5f, c.r, c.g, c.b), V(40, -1, 0.5f, c.r, c.g, c.b), V(-1, 30, 0.5f, c.r, c.g, c.b));
        int wrong = 0;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x) wrong += canvas.Pixel(x, y) != (0xFF000000u | c.expected);
        EXPECT_EQ(wrong, 0) << "colour (" << c.r << ", " << c.g << ", " << c.b << ")";
    }
}

TEST_F(Triangles, GradientsStayWithinOneStepOfTheExactColourAtEachSamplePoint) {
    std::mt19937 random(25);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Canvas canvas(engine_, kKyPixelARGB32, 48, 40);
    long checked = 0;
    for (int t = 0; t < 300; ++t) {
        TKyVertexGouraud v[3];
        for (TKyVertexGouraud &vertex : v)
            vertex =
                V(-20 + unit(random) * 88, -20 + unit(random) * 80, 0.5f, unit(random), unit(random), unit(random));
        const double area2 = ((double)v[1].x - v[0].x) * ((double)v[2].y - v[0].y) -
                             ((double)v[1].y - v[0].y) * ((double)v[2].x - v[0].x);
        if (fabs(area2) < 1) continue;
        canvas.Start();
        canvas.Triangle(v[0], v[1], v[2]);
        for (int channel = 0; channel < 3; ++channel) {
            auto component = [&](int i) { return (double)(channel == 0 ? v[i].r : channel == 1 ? v[i].g : v[i].b); };
            /* the plane through the three colours: value = c0 + gx (x - x0) + gy (y - y0) */
            const double d1 = component(1) - component(0), d2 = component(2) - component(0);
            const double gx = (d1 * (v[2].y - v[0].y) - d2 * (v[1].y - v[0].y)) / area2;
            const double gy = (d2 * (v[1].x - v[0].x) - d1 * (v[2].x - v[0].x)) / area2;
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 48; ++x) {
                    if (!canvas.Drawn(x, y)) continue;
                    const double c = component(0) + gx * (x + 0.75 - v[0].x) + gy * (y + 0.5 - v[0].y);
                    const double exact = 255.8 * c + 0.1;
                    const int got = (int)((canvas.Pixel(x, y) >> (16 - 8 * channel)) & 0xFF);
                    ASSERT_LE(fabs(got - exact), fabs(255.8 * gx) + 1.001)
                        << "triangle " << t << ", channel " << channel << ", pixel (" << x << ", " << y << ")";
                    ++checked;
                }
        }
    }
    EXPECT_GT(checked, 100000L);
}

}  // namespace
