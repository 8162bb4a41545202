/*
 * Trimmed patches through the tessellator's own entry (no exported call
 * hands it trim curves): order-2 polygons and rational circles as outlines,
 * holes, notches, loops inside one cell, curves through grid corners in
 * all four diagonals and open curves that end past the domain. Checked
 * against independent facts: sample points kept by even-odd (or on the
 * left of an open curve) lie in exactly one uv triangle and the others in
 * none, polygon trims give the shoelace area, and every edge off the
 * domain boundary, the trims and the discontinuous grid line is shared by
 * two triangles in opposite directions at bit-identical positions. The
 * cuts' indexed target search against the walk over every segment, on
 * random trims and where rounding finds a crossing just past a segment's
 * end.
 */
#include "Object/Shape/Geometry/Nurbs/NURBPatchTess.h"
#include "Object/Shape/Geometry/Nurbs/NURBPatchTessPrivate.h"

#include "NurbsFixture.h"

#include <cmath>
#include <map>
#include <random>
#include <tuple>
#include <algorithm>

namespace {

using Vec2 = Eigen::Vector2d;

/* A trim curve and the exact shape it stands for. */
struct Trim {
    uint32_t order = 2;
    std::vector<TVgRationalPoint3D> points;
    std::vector<float> knots;
    std::vector<Vec2> polygon; /* the vertices of an order-2 curve, the last repeating the first when closed */
    bool circle = false;
    Vec2 center;
    double radius = 0;

    double Distance(const Vec2 &p) const {
        if (circle) return std::abs((p - center).norm() - radius);
        double best = 1e9;
        for (size_t k = 0; k + 1 < polygon.size(); ++k) {
            const Vec2 a = polygon[k], d = polygon[k + 1] - a;
            const double t = std::clamp((p - a).dot(d) / d.squaredNorm(), 0.0, 1.0);
            best = std::min(best, (a + t * d - p).norm());
        }
        return best;
    }
    /* Whether p lies inside the closed curve. */
    bool Contains(const Vec2 &p) const {
        if (circle) return (p - center).norm() < radius;
        bool in = false;
        for (size_t k = 0; k + 1 < polygon.size(); ++k) {
            const Vec2 a = polygon[k], b = polygon[k + 1];
            if ((a.y() > p.y()) != (b.y() > p.y()) && p.x() < a.x() + (p.y() - a.y()) / (b.y() - a.y()) * (b.x() - a.x()))
                in = !in;
        }
        return in;
    }
    double Shoelace() const {
        double s = 0;
        for (size_t k = 0; k + 1 < polygon.size(); ++k)
            s += polygon[k].x() * polygon[k + 1].y() - polygon[k + 1].x() * polygon[k].y();
        return s / 2;
    }
};

Trim Polyline(std::vector<Vec2> vertices, bool closed) {
    Trim t;
    if (closed) vertices.push_back(vertices.front());
    t.polygon = vertices;
    for (const Vec2 &v : vertices) t.points.push_back({(float)v.x(), (float)v.y(), 1});
    const int n = (int)vertices.size();
    t.knots = {0, 0};
    for (int k = 1; k <= n - 2; ++k) t.knots.push_back((float)k);
    t.knots.push_back((float)(n - 1));
    t.knots.push_back((float)(n - 1));
    return t;
}

/* The rational quadratic circle of nine points, counterclockwise or not. */
Trim Circle(Vec2 c, double r, bool counterclockwise) {
    Trim t;
    t.order = 3;
    t.circle = true;
    t.center = c;
    t.radius = r;
    for (int k = 0; k < 9; ++k) {
        const double a = M_PI / 4 * k, w = k % 2 ? std::sqrt(0.5) : 1.0, s = k % 2 ? std::sqrt(2.0) : 1.0;
        const Vec2 p = c + r * s * Vec2(std::cos(a), std::sin(a));
        t.points.push_back({(float)(p.x() * w), (float)(p.y() * w), (float)w});
    }
    if (!counterclockwise) std::reverse(t.points.begin(), t.points.end());
    t.knots = {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4};
    return t;
}

/* 4 x 4 cells over [0, 4]^2: quadratic in u with a doubled knot at u = 3
 * (positions meet there, normals need not), linear in v with a doubled
 * knot at v = 2, where the surface steps apart. */
struct Surface {
    std::vector<float> uKnots = {0, 0, 0, 1, 2, 3, 3, 4, 4, 4}, vKnots = {0, 0, 1, 2, 2, 3, 4, 4};
    std::vector<TVgRationalPoint4D> points;
    std::vector<TVgTrimCurveNode> nodes;
    Surface() {
        const float rows[6] = {0, 1, 2, 2, 3, 4};
        for (int j = 0; j < 6; ++j)
            for (int i = 0; i < 7; ++i) {
                const float w = 1.0f + 0.2f * (float)((i + j) % 3);
                const float z = 0.3f * std::sin(1.1f * i + 0.6f * j) + (j >= 3 ? 0.05f : 0.0f);
                points.push_back({0.7f * i * w, rows[j] * w, z * w, w});
            }
    }
    TVgNURBPatchTessData Data(std::vector<Trim> &trims) {
        nodes.assign(trims.size(), TVgTrimCurveNode{});
        for (size_t k = 0; k < trims.size(); ++k)
            nodes[k] = {(uint32_t)trims[k].points.size(), trims[k].order, trims[k].knots.data(),
                        trims[k].points.data(), k + 1 < trims.size() ? &nodes[k + 1] : nullptr};
        return {3, 2, 7, 6, uKnots.data(), vKnots.data(), points.data(), trims.empty() ? nullptr : nodes.data()};
    }
};

/* The uv triangles, bucketed on a grid over the domain so that a sample
 * looks only at those whose box holds it. */
class UvIndex {
public:
    explicit UvIndex(const std::vector<Tri> &tris) {
        for (const Tri &t : tris) {
            Flat f;
            for (int i = 0; i < 3; ++i) {
                f.u[i] = t.uv[i].x();
                f.v[i] = t.uv[i].y();
            }
            const int id = (int)flat.size();
            flat.push_back(f);
            const auto [u0, u1] = std::minmax({f.u[0], f.u[1], f.u[2]});
            const auto [v0, v1] = std::minmax({f.v[0], f.v[1], f.v[2]});
            for (int i = Cell(u0); i <= Cell(u1); ++i)
                for (int j = Cell(v0); j <= Cell(v1); ++j) buckets[i][j].push_back(id);
        }
    }
    /* How many triangles hold p strictly inside. */
    int Count(double u, double v) const {
        int n = 0;
        for (int id : buckets[Cell(u)][Cell(v)]) {
            const Flat &f = flat[id];
            bool in = true;
            for (int i = 0; i < 3 && in; ++i) {
                const int k = (i + 1) % 3;
                in = (f.u[k] - f.u[i]) * (v - f.v[i]) - (f.v[k] - f.v[i]) * (u - f.u[i]) > 0;
            }
            n += in;
        }
        return n;
    }

private:
    static constexpr int N = 32;
    struct Flat {
        double u[3], v[3];
    };
    static int Cell(double x) { return std::clamp((int)(x / 4.0 * N), 0, N - 1); }
    std::vector<Flat> flat;
    std::vector<int> buckets[N][N];
};

class TrimmedPatchTest : public NurbsTest {
protected:
    std::vector<Tri> Tessellate(std::vector<Trim> trims, TVgSubdivisionStyleData style, TVgBoolean *answer) {
        const TVgNURBPatchTessData d = surface.Data(trims);
        return Triangles(DrawUnder(style, [&] {
            *answer = ZiNURBPatchTess_Tesselate(nullptr, &d, nullptr, &style, kVgFalse, nullptr, view);
        }));
    }
    /* Points kept lie in one triangle, the others in none; points nearer a
     * trim than its flattening may lie either way. */
    void ExpectCoverage(const std::vector<Tri> &tris, const std::function<bool(const Vec2 &)> &kept,
                        const std::vector<Trim> &trims, const std::string &what) {
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> at(0.0, 4.0);
        const UvIndex index(tris);
        int wrong = 0, checked = 0;
        for (int k = 0; k < 1500; ++k) {
            const Vec2 p(at(rng), at(rng));
            double distance = 1e9;
            for (const Trim &t : trims) distance = std::min(distance, t.Distance(p));
            if (distance < 0.06) continue;
            const int count = index.Count(p.x(), p.y());
            const int want = kept(p) ? 1 : 0;
            if (count != want && ++wrong <= 5) ADD_FAILURE() << what << ": " << p.transpose() << " lies in " << count;
            ++checked;
        }
        EXPECT_EQ(wrong, 0) << what << " of " << checked;
    }
    /* Every edge is used by two triangles in opposite directions, at the
     * same positions bit for bit, but those on the domain's boundary, on
     * the trims and on the line v = 2 where the surface steps apart; and a
     * vertex off the creases (u = 3, v = 1, 2, 3) and the grid corners has
     * one normal, whichever cell's triangle it is in. */
    void ExpectCrackFree(const std::vector<Tri> &tris, const std::vector<Trim> &trims, const std::string &what) {
        using Key = std::tuple<double, double, double>;
        auto key = [](const Eigen::Vector3d &p) { return Key(p.x(), p.y(), p.z()); };
        std::map<std::pair<Key, Key>, int> directed;
        std::map<Key, Vec2> uv;
        std::map<Key, Eigen::Vector3d> normal;
        int creases = 0;
        for (const Tri &t : tris)
            for (int i = 0; i < 3; ++i) {
                directed[{key(t.p[i]), key(t.p[(i + 1) % 3])}] += 1;
                uv[key(t.p[i])] = t.uv[i];
                const double u = t.uv[i].x(), v = t.uv[i].y();
                const bool crease = u == 3 || v == 1 || v == 2 || v == 3 ||
                                    ((u == 1 || u == 2) && (v == 0 || v == 4));
                const auto [at, fresh] = normal.emplace(key(t.p[i]), t.n[i]);
                if (!crease && !fresh && at->second != t.n[i] && ++creases <= 3)
                    ADD_FAILURE() << what << ": two normals at " << t.uv[i].transpose();
            }
        EXPECT_EQ(creases, 0) << what;
        auto onTrim = [&](const Vec2 &a, const Vec2 &b) {
            for (const Trim &t : trims) {
                const double e = t.circle ? 0.02 : 1e-4;
                if (t.Distance(a) < e && t.Distance(b) < e && t.Distance((a + b) / 2) < 1.5 * e) return true;
            }
            return false;
        };
        int cracks = 0;
        for (const auto &[edge, forward] : directed) {
            if (edge.first > edge.second && directed.count({edge.second, edge.first})) continue;
            const auto back = directed.find({edge.second, edge.first});
            const int backward = back == directed.end() ? 0 : back->second;
            const Vec2 a = uv[edge.first], b = uv[edge.second];
            if (forward == 1 && backward == 1) continue;
            const bool boundary = (a.x() == b.x() && (a.x() == 0 || a.x() == 4)) ||
                                  (a.y() == b.y() && (a.y() == 0 || a.y() == 4));
            const bool stepLine = a.y() == 2 && b.y() == 2;
            if (forward + backward == 1 && (boundary || stepLine || onTrim(a, b))) continue;
            if (++cracks <= 5)
                ADD_FAILURE() << what << ": edge " << a.transpose() << " - " << b.transpose() << " used " << forward
                              << " and " << backward << " times";
        }
        EXPECT_EQ(cracks, 0) << what;
    }
    Surface surface;
};

const TVgSubdivisionStyleData kStyles[] = {{kVgSubdivisionMethodConstant, 6, 5}, {kVgSubdivisionMethodConstant, 2.5f, 9}};

/* The even-odd rule over closed trims. */
std::function<bool(const Vec2 &)> EvenOdd(const std::vector<Trim> &trims) {
    return [trims](const Vec2 &p) {
        bool in = false;
        for (const Trim &t : trims) in ^= t.Contains(p);
        return in;
    };
}

/* A counterclockwise outline with a notch from its left side across the
 * grid line u = 1 into a later cell, and a clockwise diamond whose edges
 * pass through four grid corners, one in each diagonal direction. */
std::vector<Trim> OutlineAndDiamond() {
    return {Polyline({{0.2, 0.2}, {3.8, 0.2}, {3.8, 3.8}, {0.2, 3.8}, {0.2, 2.7}, {1.4, 2.5}, {0.2, 2.3}}, true),
            Polyline({{2.5, 0.5}, {1.5, 1.5}, {2.5, 2.5}, {3.5, 1.5}}, true)};
}

TEST_F(TrimmedPatchTest, PolygonTrimsCoverTheirEvenOddInsideAndItsShoelaceArea) {
    const std::vector<Trim> trims = OutlineAndDiamond();
    const double area = trims[0].Shoelace() + trims[1].Shoelace();
    ASSERT_GT(trims[0].Shoelace(), 0) << "the outline runs counterclockwise";
    ASSERT_LT(trims[1].Shoelace(), 0) << "the hole clockwise";
    for (const TVgSubdivisionStyleData &style : kStyles) {
        const std::string what = "style " + std::to_string(style.c1);
        TVgBoolean answer = kVgFalse;
        const std::vector<Tri> tris = Tessellate(trims, style, &answer);
        EXPECT_TRUE(answer) << what;
        double sum = 0;
        for (const Tri &t : tris) {
            EXPECT_GE(UvArea(t), 0.0) << what << ": a clockwise triangle";
            sum += UvArea(t);
        }
        EXPECT_NEAR(sum, area, 1e-5 * area) << what;
        ExpectCoverage(tris, EvenOdd(trims), trims, what);
        ExpectCrackFree(tris, trims, what);
    }
}

TEST_F(TrimmedPatchTest, CirclesAsHolesInACrossedCellAndAcrossGridLines) {
    std::vector<Trim> trims = OutlineAndDiamond();
    /* One inside the first cell, which the outline crosses; one round the
     * grid point (3, 3). */
    trims.push_back(Circle({0.6, 0.6}, 0.2, false));
    trims.push_back(Circle({3.0, 3.0}, 0.5, false));
    for (const TVgSubdivisionStyleData &style : kStyles) {
        const std::string what = "style " + std::to_string(style.c1);
        TVgBoolean answer = kVgFalse;
        const std::vector<Tri> tris = Tessellate(trims, style, &answer);
        EXPECT_TRUE(answer) << what;
        ExpectCoverage(tris, EvenOdd(trims), trims, what);
        ExpectCrackFree(tris, trims, what);
    }
}

TEST_F(TrimmedPatchTest, LoopsInsideOneCellDecideItByTheirDirection) {
    struct {
        const char *what;
        std::vector<Trim> trims;
        bool keptOutside; /* whether the surface beyond the loops is kept */
    } cases[] = {
        {"a clockwise circle alone removes only its inside", {Circle({1.5, 1.5}, 0.3, false)}, true},
        {"a counterclockwise circle alone keeps only its inside", {Circle({1.5, 1.5}, 0.3, true)}, false},
        {"an island with a hole", {Polyline({{1.1, 2.1}, {1.9, 2.1}, {1.9, 2.9}, {1.1, 2.9}}, true),
                                   Circle({1.5, 2.5}, 0.2, false)},
         false},
        {"a clockwise square alone", {Polyline({{2.2, 0.2}, {2.2, 0.8}, {2.8, 0.8}, {2.8, 0.2}}, true)}, true},
    };
    for (auto &c : cases) {
        TVgBoolean answer = kVgFalse;
        const std::vector<Tri> tris = Tessellate(c.trims, kStyles[0], &answer);
        EXPECT_TRUE(answer) << c.what;
        const std::vector<Trim> trims = c.trims;
        const bool keptOutside = c.keptOutside;
        ExpectCoverage(
            tris, [&](const Vec2 &p) { return EvenOdd(trims)(p) != keptOutside; }, c.trims, c.what);
        ExpectCrackFree(tris, c.trims, c.what);
    }
}

TEST_F(TrimmedPatchTest, AnOpenCurveAcrossTheDomainKeepsItsLeft) {
    struct {
        const char *what;
        Vec2 from, to;
    } cases[] = {
        {"left to right, past uLast", {-0.5, 1.2}, {4.5, 2.6}},
        {"up and to the left, from past uLast to past vLast", {4.5, 1.0}, {1.0, 4.5}},
        {"down through three grid corners, past uLast and vFirst", {-0.5, 4.5}, {4.5, -0.5}},
    };
    for (auto &c : cases) {
        const std::vector<Trim> trims = {Polyline({c.from, c.to}, false)};
        for (const TVgSubdivisionStyleData &style : kStyles) {
            TVgBoolean answer = kVgFalse;
            const std::vector<Tri> tris = Tessellate(trims, style, &answer);
            EXPECT_TRUE(answer) << c.what;
            const Vec2 a = c.from, d = c.to - c.from;
            ExpectCoverage(
                tris, [&](const Vec2 &p) { return d.x() * (p.y() - a.y()) - d.y() * (p.x() - a.x()) > 0; }, trims,
                c.what);
            ExpectCrackFree(tris, trims, c.what);
        }
    }
}

TEST_F(TrimmedPatchTest, TrimCurvesTheTessellatorCannotWorkAreRefusedWithNothingEmitted) {
    Trim good = Polyline({{1, 1}, {2, 1}, {2, 2}}, true);
    std::vector<std::pair<const char *, Trim>> cases;
    auto add = [&](const char *what, const std::function<void(Trim &)> &spoil) {
        Trim t = good;
        spoil(t);
        cases.push_back({what, t});
    };
    add("order 1", [](Trim &t) {
        t.order = 1;
        t.knots.pop_back();
    });
    add("order 12", [](Trim &t) {
        t.order = 12;
        t.points.resize(12, t.points[0]);
        t.knots.assign(24, 0.0f);
        for (int k = 12; k < 24; ++k) t.knots[k] = 1;
    });
    add("fewer points than the order", [](Trim &t) {
        t.order = 3;
        t.points.resize(2);
        t.knots = {0, 0, 0, 1, 1};
    });
    add("a knot that is not a number", [](Trim &t) { t.knots[2] = NAN; });
    add("decreasing knots", [](Trim &t) { t.knots[2] = 5; });
    add("a weight of 0", [](Trim &t) { t.points[1].w = 0; });
    add("an infinite point", [](Trim &t) { t.points[1].x = INFINITY; });
    add("no span", [](Trim &t) { t.knots.assign(t.knots.size(), 2.0f); });
    for (auto &[what, trim] : cases) {
        TVgBoolean answer = kVgTrue;
        const std::vector<Tri> tris = Tessellate({Polyline({{0.5, 0.5}, {3.5, 0.5}, {3.5, 3.5}}, true), trim},
                                                 kStyles[0], &answer);
        EXPECT_FALSE(answer) << what;
        EXPECT_TRUE(tris.empty()) << what;
    }
}

}  // namespace

namespace {

/* A quadratic of the given control points zigzagging far beyond the
 * domain: a thousand steps a span, each refined to the cells' steps (some
 * 35,000 points a span). */
Trim Zigzag(int points) {
    Trim zigzag;
    zigzag.order = 3;
    for (int k = 0; k < points; ++k) zigzag.points.push_back({2.0f + 0.001f * k, k % 2 ? 1e4f : -1e4f, 1});
    zigzag.knots = {0, 0, 0};
    for (int k = 1; k <= points - 3; ++k) zigzag.knots.push_back((float)k);
    zigzag.knots.insert(zigzag.knots.end(), 3, (float)(points - 2));
    return zigzag;
}

/* Trim curves that together need more points than a tessellation's trims
 * may make (2^17 and 2^12 for each of the 16 cells) fail it with the posted
 * error before anything is emitted, whether one curve or several get
 * there; one of the two curves alone is tessellated. */
TEST_F(TrimmedPatchTest, TrimCurvesPastTheirMostPointsAreRefusedBeforeAnythingIsEmitted) {
    const Trim outline = OutlineAndDiamond()[0];
    struct {
        const char *what;
        std::vector<Trim> trims;
        bool refused;
    } cases[] = {
        {"one curve of 1,098 spans", {outline, Zigzag(1100)}, true},
        {"two curves of 5 spans", {outline, Zigzag(7), Zigzag(7)}, true},
        {"one curve of 5 spans", {outline, Zigzag(7)}, false},
    };
    for (auto &c : cases) {
        log->Clear();
        TVgBoolean answer = c.refused;
        const std::vector<Tri> tris = Tessellate(c.trims, kStyles[0], &answer);
        EXPECT_EQ(answer, c.refused ? kVgFalse : kVgTrue) << c.what;
        EXPECT_EQ(tris.empty(), c.refused) << c.what;
        EXPECT_EQ(log->ErrorText(kVgErrorParameterOutOfRange).find("need more points") != std::string::npos, c.refused)
            << c.what << ": " << log->ErrorText(kVgErrorParameterOutOfRange);
        EXPECT_FALSE(log->HasError(kVgErrorOutOfMemory)) << c.what << ": refused for its count, not for memory";
    }
}

/* A closed trim that zigzags across the grid line u = 1 leaves a piece in
 * a cell at each crossing, and each step of a cell's region walk looks at
 * every piece left there. Past 2^18 pieces looked at, and 2^14 for each
 * cell, the tessellation fails with its posted error; a few hundred
 * crossings are walked as ever and give the shoelace area. */
TEST_F(TrimmedPatchTest, RegionWalksPastTheirLimitFailTheTessellationWithTheirError) {
    auto zigzag = [](int teeth) {
        std::vector<Vec2> v = {{0.5, 0.1}};
        for (int k = 0; k < teeth; ++k) v.push_back({k % 2 ? 1.1 : 0.9, 0.2 + 3.6 * k / (teeth - 1)});
        v.push_back({0.5, 3.9});
        return Polyline(v, true);
    };
    struct {
        const char *what;
        Trim trim;
        bool refused;
    } cases[] = {{"3,000 crossings", zigzag(3000), true}, {"200 crossings", zigzag(200), false}};
    for (auto &c : cases) {
        log->Clear();
        TVgBoolean answer = c.refused;
        const std::vector<Tri> tris = Tessellate({c.trim}, kStyles[0], &answer);
        EXPECT_EQ(answer, c.refused ? kVgFalse : kVgTrue) << c.what;
        if (c.refused) {
            EXPECT_NE(log->ErrorText(kVgErrorParameterOutOfRange).find("need more following round their cells"),
                      std::string::npos)
                << c.what << ": " << log->ErrorText(kVgErrorParameterOutOfRange);
            EXPECT_TRUE(tris.empty()) << c.what;
            continue;
        }
        double sum = 0;
        for (const Tri &t : tris) sum += UvArea(t);
        EXPECT_NEAR(sum, c.trim.Shoelace(), 1e-4) << c.what;
    }
}

/* Loops of fewer than three distinct points bound nothing: the outline
 * with or without them gives the same triangles. Trim parameters near
 * 10^7, where the refinement's steps no longer change a parameter, keep
 * only the polygon's own vertices: the same area and cover. */
TEST_F(TrimmedPatchTest, DegenerateLoopsAndFarParametersChangeNothing) {
    const Trim outline = OutlineAndDiamond()[0];
    TVgBoolean answer = kVgFalse;
    const std::vector<Tri> alone = Tessellate({outline}, kStyles[0], &answer);
    ASSERT_TRUE(answer);
    double area = 0;
    for (const Tri &t : alone) area += UvArea(t);
    /* Back and forth within one step (both ways), and one point thrice. */
    Trim there = Polyline({{1.2, 1.2}, {1.25, 1.25}}, true), back = Polyline({{2.25, 1.25}, {2.2, 1.2}}, true);
    Trim point = Polyline({{2.5, 2.5}, {2.5, 2.5}, {2.5, 2.5}}, true);
    Trim far = outline;
    for (float &k : far.knots) k += 1e7f;
    for (const std::vector<Trim> &trims : {std::vector<Trim>{outline, there, back, point}, std::vector<Trim>{far}}) {
        const std::vector<Tri> tris = Tessellate(trims, kStyles[0], &answer);
        EXPECT_TRUE(answer);
        if (trims.size() > 1) {
            EXPECT_EQ(tris.size(), alone.size());
        }
        double sum = 0;
        for (const Tri &t : tris) sum += UvArea(t);
        EXPECT_NEAR(sum, area, 1e-5 * area);
        ExpectCoverage(tris, EvenOdd({outline}), {outline}, "with degenerate or far trims");
    }
    /* Alone they keep nothing: no loop decides a cell inside. */
    EXPECT_TRUE(Tessellate({there, back, point}, kStyles[0], &answer).empty());
    EXPECT_TRUE(answer);
}

}  // namespace

namespace {

/* A loop in the cell [1, 2] x [0, 1] whose bottom is a sawtooth of the
 * given teeth, height and top: each tooth tip is a reflex maximum in v cut
 * up to the top. */
Trim Sawtooth(int teeth, double tooth, double top) {
    std::vector<Vec2> v;
    for (int k = 0; k <= 2 * teeth; ++k) v.push_back({1.05 + 0.9 * k / (2.0 * teeth), 0.1 + (k % 2) * tooth});
    v.push_back({1.95, top});
    v.push_back({1.05, top});
    return Polyline(v, true);
}

/* Cuts that would add more points than a cell may take (long cuts up a
 * tall sawtooth) or whose target searches would look at more segments
 * than a tessellation may (thousands of short cuts under the top of a
 * thin one) fail the tessellation with the posted error, after no more
 * than one gap triangle a cut; a few teeth are cut as ever. */
TEST_F(TrimmedPatchTest, CutsPastTheirLimitsFailTheTessellationWithTheirError) {
    const TVgSubdivisionStyleData fine = {kVgSubdivisionMethodConstant, 64, 64};
    struct {
        const char *what;
        Trim trim;
        bool refused;
    } cases[] = {
        {"400 long cuts", Sawtooth(400, 0.05, 0.9), true},
        {"2,500 short cuts", Sawtooth(2500, 0.005, 0.11), true},
        {"10 long cuts", Sawtooth(10, 0.05, 0.9), false},
    };
    for (auto &c : cases) {
        log->Clear();
        TVgBoolean answer = kVgFalse;
        const std::vector<Tri> tris = Tessellate({c.trim}, fine, &answer);
        if (!c.refused) {
            EXPECT_TRUE(answer) << c.what;
            double sum = 0;
            for (const Tri &t : tris) sum += UvArea(t);
            EXPECT_NEAR(sum, c.trim.Shoelace(), 1e-5) << c.what;
            continue;
        }
        EXPECT_FALSE(answer) << c.what;
        EXPECT_TRUE(log->HasError(kVgErrorParameterOutOfRange)) << c.what;
        EXPECT_LE(tris.size(), 2u * 2500) << c.what << ": only the gap triangles of the cuts made";
    }
}

}  // namespace

namespace {

/* Reflex extreme vertices whose cut line meets another boundary at the
 * vertex itself, at no distance: a hole's leftmost (or lowest) vertex on
 * another hole's edge, on a grid line, and a notch's tip on a grid line.
 * The cut ends there, at no length, and a loop that only touches a cell's
 * side keeps the side around it, so the triangles cover the trimmed area
 * exactly and none lies outside it. */
TEST_F(TrimmedPatchTest, ReflexVerticesOnAnotherLoopOrAGridLineAreCutWhereTheyTouch) {
    const Trim outline = Polyline({{0.2, 0.2}, {3.8, 0.2}, {3.8, 3.8}, {0.2, 3.8}}, true);
    const Trim box = Polyline({{1.3, 1.3}, {1.3, 1.7}, {1.5, 1.7}, {1.5, 1.3}}, true);
    struct {
        const char *what;
        std::vector<Trim> trims;
    } cases[] = {
        {"a hole's leftmost vertex on another hole's edge",
         {outline, box, Polyline({{1.5, 1.5}, {1.7, 1.65}, {1.7, 1.35}}, true)}},
        {"a hole's lowest vertex on another hole's edge",
         {outline, box, Polyline({{1.4, 1.7}, {1.25, 1.9}, {1.55, 1.9}}, true)}},
        {"a hole's leftmost vertex on the grid line u = 2",
         {outline, Polyline({{2.0, 1.5}, {2.4, 1.8}, {2.8, 1.5}, {2.4, 1.2}}, true)}},
        {"a hole's lowest vertex on the grid line v = 1",
         {outline, Polyline({{1.5, 1.0}, {1.2, 1.4}, {1.5, 1.8}, {1.8, 1.4}}, true)}},
        {"a notch's tip on the grid line u = 2",
         {Polyline({{0.2, 0.2}, {3.8, 0.2}, {3.8, 1.4}, {2.0, 1.5}, {3.8, 1.6}, {3.8, 3.8}, {0.2, 3.8}}, true)}},
        {"a notch's tip on the grid line v = 3",
         {Polyline({{0.2, 0.2}, {3.8, 0.2}, {3.8, 3.8}, {1.6, 3.8}, {1.5, 3.0}, {1.4, 3.8}, {0.2, 3.8}}, true)}},
    };
    const TVgSubdivisionStyleData styles[] = {kStyles[0], kStyles[1], {kVgSubdivisionMethodConstant, 16, 16}};
    for (auto &c : cases) {
        double area = 0;
        for (const Trim &t : c.trims) area += t.Shoelace();
        for (const TVgSubdivisionStyleData &style : styles) {
            const std::string what = std::string(c.what) + ", style " + std::to_string(style.c1);
            TVgBoolean answer = kVgFalse;
            const std::vector<Tri> tris = Tessellate(c.trims, style, &answer);
            EXPECT_TRUE(answer) << what;
            double sum = 0;
            int outside = 0;
            for (const Tri &t : tris) {
                sum += UvArea(t);
                const Vec2 centroid = (t.uv[0] + t.uv[1] + t.uv[2]) / 3;
                double near = 1e9;
                for (const Trim &trim : c.trims) near = std::min(near, trim.Distance(centroid));
                if (near > 1e-4 && !EvenOdd(c.trims)(centroid) && ++outside <= 3)
                    ADD_FAILURE() << what << ": a triangle round " << centroid.transpose() << " lies outside";
            }
            EXPECT_EQ(outside, 0) << what;
            EXPECT_NEAR(sum, area, 1e-5 * area) << what;
        }
    }
}

/* A trim whose doubled knots drop two vertices, so that its polyline jumps
 * to a point far below the domain and from there to one right of the
 * domain, beside the bottom right corner: both of the second jump's
 * grid crossings are farther than a float can square. The crossing met
 * first must still be taken, or the jump's far end lands in a cell it
 * never entered and its triangles leave the domain. */
TEST_F(TrimmedPatchTest, AJumpFromFarOutsideTheDomainLeavesNoTriangleOutsideIt) {
    Trim far;
    const float points[7][2] = {{1, 1}, {2, 1}, {2, -8e28f}, {3.5f, 1}, {4.5f, 0.2f}, {3.5f, 3.5f}, {1, 1}};
    for (const auto &p : points) far.points.push_back({p[0], p[1], 1});
    far.knots = {0, 0.375f, 0.75f, 0.75f, 1, 1, 1.75f, 2.75f, 3};
    for (const TVgSubdivisionStyleData &style : kStyles) {
        TVgBoolean answer = kVgFalse;
        const std::vector<Tri> tris = Tessellate({far}, style, &answer);
        EXPECT_TRUE(answer);
        EXPECT_FALSE(tris.empty());
        int outside = 0;
        for (const Tri &t : tris)
            for (const Vec2 &uv : t.uv)
                if (!(uv.x() >= -4e-5 && uv.x() <= 4 + 4e-5 && uv.y() >= -4e-5 && uv.y() <= 4 + 4e-5) && ++outside <= 3)
                    ADD_FAILURE() << "a triangle reaches " << uv.transpose() << " with style " << style.c1;
        EXPECT_EQ(outside, 0);
    }
}

}  // namespace

namespace {

/* The cell [0.5, 0.75]^2 of a grid with lines at 0.5, 0.75 and 1 in both
 * directions, linked to its neighbours above, to the right and beyond. */
struct CornerGrid {
    TVgUVGridNode nodes[3][3] = {};
    CornerGrid() {
        const float at[3] = {0.5f, 0.75f, 1.0f};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                TVgUVGridNode &n = nodes[i][j];
                n.u = at[i];
                n.v = at[j];
                n.right = i < 2 ? &nodes[i + 1][j] : nullptr;
                n.left = i > 0 ? &nodes[i - 1][j] : nullptr;
                n.up = j < 2 ? &nodes[i][j + 1] : nullptr;
                n.down = j > 0 ? &nodes[i][j - 1] : nullptr;
            }
    }
};

}  // namespace

/* A trim segment through a grid corner whose crossings of both lines round
 * to a point a little past the corner leaves its cell at a point of the
 * cell's sides, so the walk goes on in a cell the segment enters; and the
 * trimmed patch the fuzz target found this with (a diagonal out through
 * the domain's last corner and back in across its right side) leaves no
 * triangle outside the domain. */
TEST_F(TrimmedPatchTest, ACrossingAtAGridCornerLiesOnTheCellsSides) {
    CornerGrid grid;
    const TVgTrimPoint s = {0.515625f, 0.515625f, -1, -1, -1}, e = {0.760416687f, 0.760416687f, -1, -1, -1};
    TVgTrimPoint x = {};
    TVgUVGridNode *next = nullptr;
    ASSERT_TRUE(ZiNURBPatchTess_NextCrossing(&s, &e, &grid.nodes[0][0], &x, &next));
    EXPECT_TRUE((x.u == 0.75f && x.v <= 0.75f) || (x.v == 0.75f && x.u <= 0.75f)) << x.u << " " << x.v;
    EXPECT_TRUE(next == &grid.nodes[1][0] || next == &grid.nodes[0][1]);

    std::vector<float> knots = {0, 0.25f, 0.5f, 0.75f, 1};
    std::vector<TVgRationalPoint4D> points;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) points.push_back({0.5f * i, 0.5f * j, 0.1f * (float)((i + j) % 2), 1});
    Trim out, back;
    out.points = {{0.478190124f, 0.478190124f, 1.765625f}, {0.1015625f, 0.1015625f, 0.375f},
                  {0.28515625f, 0.28515625f, 0.375f},      {2.51888037f, 0.897135437f, 3.3125f},
                  {2.13069654f, 2.24283862f, 3.3125f},     {1.67842603f, 1.56970215f, 2.609375f},
                  {0.887410402f, 0.887410402f, 1.765625f}};
    out.knots = {0, 0.25f, 0.5f, 0.75f, 1, 1.25f, 1.5f, 1.75f, 2};
    back.points = {{0.478190124f, 0.478190124f, 1.765625f}, {0.1015625f, 0.1015625f, 0.375f},
                   {0.28515625f, 0.28515625f, 0.375f},      {2.51888037f, 2.51888037f, 3.3125f},
                   {2.51888037f, 2.51888037f, 3.3125f},     {0.983398438f, 2.51888037f, 3.3125f},
                   {2.51888037f, 2.51888037f, 3.3125f}};
    back.knots = {0, 0.625f, 0.625f, 1.25f, 1.875f, 2.5f, 3.125f, 4.75f, 6.375f};
    std::vector<TVgTrimCurveNode> nodes = {{7, 2, out.knots.data(), out.points.data(), nullptr},
                                           {7, 2, back.knots.data(), back.points.data(), nullptr}};
    nodes[0].next = &nodes[1];
    const TVgNURBPatchTessData d = {2, 2, 3, 3, knots.data(), knots.data(), points.data(), nodes.data()};
    const TVgSubdivisionStyleData style = {kVgSubdivisionMethodConstant, 1, 1};
    TVgBoolean answer = kVgFalse;
    const std::vector<Tri> tris = Triangles(DrawUnder(style, [&] {
        answer = ZiNURBPatchTess_Tesselate(nullptr, &d, nullptr, &style, kVgFalse, nullptr, view);
    }));
    EXPECT_TRUE(answer);
    EXPECT_FALSE(tris.empty());
    int outside = 0;
    for (const Tri &t : tris)
        for (const Vec2 &uv : t.uv)
            if (!(uv.x() >= 0.25 - 1e-6 && uv.x() <= 0.75 + 1e-6 && uv.y() >= 0.25 - 1e-6 && uv.y() <= 0.75 + 1e-6) &&
                ++outside <= 3)
                ADD_FAILURE() << "a triangle reaches " << uv.transpose();
    EXPECT_EQ(outside, 0);
}

/* Down and to the left through the lower left corner of the cell
 * [0.75, 1]^2, where rounding puts the crossing of the left side a little
 * below the cell and that of the bottom a little left of it, and the same
 * with u and v swapped: the segment leaves at a point of the side it
 * crosses, into the neighbour beyond that side. */
TEST_F(TrimmedPatchTest, ACrossingAtACellsLowerLeftCornerLiesOnTheCellsSides) {
    CornerGrid grid;
    TVgUVGridNode *cell = &grid.nodes[1][1];
    const struct {
        const char *what;
        TVgTrimPoint s, e;
        TVgUVGridNode *beyond;
    } cases[] = {
        {"out through the left side", {0.92573297f, 0.755873919f, -1, -1, -1}, {0.677839935f, 0.747588038f, -1, -1, -1},
         &grid.nodes[0][1]},
        {"out through the bottom", {0.755873919f, 0.92573297f, -1, -1, -1}, {0.747588038f, 0.677839935f, -1, -1, -1},
         &grid.nodes[1][0]},
    };
    for (const auto &c : cases) {
        TVgTrimPoint x = {};
        TVgUVGridNode *next = nullptr;
        ASSERT_TRUE(ZiNURBPatchTess_NextCrossing(&c.s, &c.e, cell, &x, &next)) << c.what;
        const bool left = x.u == 0.75f && x.v >= 0.75f && x.v <= 1.0f;
        const bool bottom = x.v == 0.75f && x.u >= 0.75f && x.u <= 1.0f;
        EXPECT_TRUE(left || bottom) << c.what << ": leaves at " << x.u << " " << x.v;
        EXPECT_EQ(next, c.beyond) << c.what;
    }
}

namespace {

/* A star-shaped loop round a centre: vertices at increasing angles and
 * random radii, counterclockwise or not, on a lattice of the given step (on
 * grid lines, level with one another and on each other, so that segments
 * tie), or anywhere for a step of 0. */
Trim RandomStar(std::mt19937 &rng, Vec2 centre, double most, int vertices, double step, bool counterclockwise) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<Vec2> v;
    for (int k = 0; k < vertices; ++k) {
        const double a = 2 * M_PI * (k + 0.8 * unit(rng)) / vertices, r = most * (0.15 + 0.85 * unit(rng));
        Vec2 p = centre + r * Vec2(std::cos(a), std::sin(a));
        if (step > 0) p = (p / step).array().round() * step;
        v.push_back(p);
    }
    if (!counterclockwise) std::reverse(v.begin(), v.end());
    return Polyline(v, true);
}

/* A loop whose bottom is a sawtooth of random teeth below a lattice top. */
Trim RandomSawtooth(std::mt19937 &rng) {
    std::uniform_int_distribution<int> teeth(10, 120), sixteenth(1, 15);
    const int n = teeth(rng);
    const double x0 = sixteenth(rng) / 16.0, x1 = 3 + sixteenth(rng) / 16.0, top = 2 + sixteenth(rng) / 8.0;
    std::vector<Vec2> v;
    for (int k = 0; k <= 2 * n; ++k)
        v.push_back({x0 + (x1 - x0) * k / (2.0 * n), 0.5 + (k % 2) * sixteenth(rng) / 8.0});
    v.push_back({x1, top});
    v.push_back({x0, top});
    return Polyline(v, true);
}

/* Everything a tessellation hands the renderer and posts, bit for bit. */
struct Outcome {
    TVgBoolean answer = kVgFalse;
    std::vector<double> numbers;
    std::string posted;
    bool operator==(const Outcome &o) const {
        return answer == o.answer && numbers == o.numbers && posted == o.posted;
    }
};

}  // namespace

/* Trims of many reflex vertices: stars on lattices and off them, sawtooths,
 * and outlines with holes that touch one another. The cuts' targets are
 * found through the index as by the walk over every segment, search for
 * search, and the triangles, answers and posts are the same bit for bit
 * whichever way the searches go. */
TEST_F(TrimmedPatchTest, IndexedCutSearchesAnswerAsTheWalkOverEverySegment) {
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_int_distribution<int> vertices(20, 150), steps(1, 3);
    TVgCutSearchCounts &counts = ZgNURBPatchTess_CutSearch;
    auto run = [&](const std::vector<Trim> &trims, const TVgSubdivisionStyleData &style, uint32_t mode) {
        counts.mode = mode;
        log->Clear();
        Outcome o;
        for (const Tri &t : Tessellate(trims, style, &o.answer))
            for (int i = 0; i < 3; ++i)
                o.numbers.insert(o.numbers.end(), {t.p[i].x(), t.p[i].y(), t.p[i].z(), t.n[i].x(), t.n[i].y(),
                                                   t.n[i].z(), t.uv[i].x(), t.uv[i].y()});
        o.posted = log->ErrorText(kVgErrorParameterOutOfRange);
        counts.mode = ZcCutSearchIndexed;
        return o;
    };
    const int kCases = 25;
    uint64_t searches = 0, indexed = 0, tied = 0, mismatches = 0;
    int differing = 0, failed = 0;
    for (int c = 0; c < kCases; ++c) {
        std::vector<Trim> trims;
        const Vec2 centre(2 + unit(rng) - 0.5, 2 + unit(rng) - 0.5);
        switch (c % 5) {
            case 0: trims.push_back(RandomStar(rng, centre, 1.9, vertices(rng), 1.0 / 16, true)); break;
            case 1: trims.push_back(RandomStar(rng, centre, 1.9, vertices(rng), 0, true)); break;
            case 2: trims.push_back(RandomSawtooth(rng)); break;
            default:
                trims.push_back(Polyline({{0.2, 0.2}, {3.8, 0.2}, {3.8, 3.8}, {0.2, 3.8}}, true));
                for (int h = 0; h < 6; ++h) {
                    const Vec2 at(0.6 + 2.8 * unit(rng), 0.6 + 2.8 * unit(rng));
                    trims.push_back(RandomStar(rng, at, 0.5, vertices(rng) / 4, c % 5 == 3 ? 1.0 / 16 : 1.0 / 4, false));
                }
        }
        const TVgSubdivisionStyleData style = {kVgSubdivisionMethodConstant, (float)steps(rng), (float)steps(rng)};
        /* Checked, every search takes the walk's answer: the walk's
         * tessellation. */
        counts = TVgCutSearchCounts{};
        const Outcome plain = run(trims, style, ZcCutSearchChecked);
        searches += counts.searches;
        indexed += counts.indexed;
        tied += counts.tied;
        mismatches += counts.mismatches;
        const Outcome fast = run(trims, style, ZcCutSearchIndexed);
        failed += !plain.answer;
        if (!(fast == plain) && ++differing <= 3)
            ADD_FAILURE() << "case " << c << ": " << plain.numbers.size() / 24 << " triangles walked, "
                          << fast.numbers.size() / 24 << " indexed, answers " << plain.answer << " " << fast.answer
                          << ", posted '" << plain.posted << "' and '" << fast.posted << "'";
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(mismatches, 0u) << "of " << indexed << " searches the index answered";
    /* Most searches take the index, and some choose among segments at the
     * same distance. */
    EXPECT_GT(indexed, searches / 2) << searches << " searches";
    EXPECT_GT(tied, 0u) << "no tie between segments";
    EXPECT_LT(failed, kCases) << "every case failed";
}

/* A loop whose one reflex vertex P, the tip of a spike from the left,
 * lies a rounding step below the lower end s of a rising segment that
 * begins the loop, s at v = 1/4 of a cell from 0 to 1, on a boundary of
 * the cell's bands whenever their count is a multiple of four. The
 * crossing of P's cut with that segment rounds onto s, as does the one
 * with the segment that rises to s, and of the two the walk meets the
 * first segment first. The index, filing each segment a little wider than
 * it is, finds the same segment, for every count of points on the loop's
 * left side (so of bands). */
TEST_F(TrimmedPatchTest, AnIndexedCutFindsASegmentWhoseLowerEndLiesJustAboveItsBand) {
    const float sv = 0.25f, pv = std::nextafter(sv, 0.0f);
    const TVgTrimPoint q = {0.9f, 0.05f, -1, -1, -1}, s = {0.9f, sv, -1, -1, -1}, e = {0.85f, 0.95f, -1, -1, -1};
    float first = 0.0f, second = 0.0f;
    ASSERT_TRUE(ZiNURBPatchTess_CrossHorizontal(&s, &e, pv, &first));
    ASSERT_TRUE(ZiNURBPatchTess_CrossHorizontal(&q, &s, pv, &second));
    ASSERT_EQ(first, s.u) << "the cut's crossing with the segment from s rounds onto s";
    ASSERT_EQ(second, s.u) << "and so does the one with the segment to s";
    TVgCutSearchCounts &counts = ZgNURBPatchTess_CutSearch;
    const TVgSubdivisionStyleData style = {kVgSubdivisionMethodConstant, 1, 1};
    uint64_t indexed = 0;
    for (int extra = 0; extra < 24; ++extra) {
        std::vector<Vec2> v = {{q.u, q.v}, {s.u, s.v}, {e.u, e.v}, {0.1, 0.95}};
        for (int k = 1; k <= extra; ++k) v.push_back({0.1, 0.95 - 0.6 * k / (extra + 1)});
        v.insert(v.end(), {{0.1, 0.3}, {0.5, pv}, {0.1, 0.2}, {0.1, 0.05}});
        const std::vector<Trim> trims = {Polyline(v, true)};
        counts = TVgCutSearchCounts{};
        counts.mode = ZcCutSearchChecked;
        TVgBoolean walked = kVgFalse, fast = kVgFalse;
        const std::vector<Tri> plain = Tessellate(trims, style, &walked);
        EXPECT_EQ(counts.mismatches, 0u) << extra << " extra points";
        indexed += counts.indexed;
        counts.mode = ZcCutSearchIndexed;
        const std::vector<Tri> quick = Tessellate(trims, style, &fast);
        EXPECT_TRUE(walked && fast) << extra << " extra points";
        EXPECT_EQ(quick.size(), plain.size()) << extra << " extra points";
    }
    EXPECT_GT(indexed, 0u) << "no search went through the index";
}
