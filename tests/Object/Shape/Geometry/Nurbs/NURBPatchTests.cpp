/*
 * The NURB patch: its data rules and argument checks, its record, the
 * clamped subdivision values, and its triangles checked against
 * independent facts: every vertex on the surface evaluated in double at
 * its parameters, the parameter-space triangles tiling the knot domain
 * exactly (positive orientation, area sum, Euler's count), no cracks
 * between cells of different steps, normals and uvs; and the paged store
 * of evaluated points.
 */
#include "Object/Shape/Geometry/Nurbs/MeshStorage.h"
#include "Object/Shape/Geometry/Nurbs/NURBPatch.h"
#include "Object/Shape/Geometry/Nurbs/NURBPatchTess.h"

#include "NurbsFixture.h"

#include <cmath>
#include <set>
#include <map>
#include <tuple>

using namespace nurbs_reference;

namespace {

// These are the texts the refusal cases expect, word for word. kOrderOfKnots is also expected when
// a patch whose v knots were set out of order is drawn.
const char *const kOrderRule = "ZiNURBPatch_ValidateData: NURB Patches must be of order 2 by order 2, or greater.";
const char *const kWeightRule = "ZiNURBPatch_ValidateData: Control point weights must be positive.";
const char *const kOrderOfKnots = "ZiNURBPatch_ValidateData: Knot vector must be non-decreasing.";
const char *const kMultipleRule = "ZiNURBPatch_ValidateData: Knot vector has excessively multiple knots.";
const char *const kOrderCap = "ZiNURBPatch_ValidateData: NURB Patches must be of order 11 by order 11, or less.";
const char *const kTooMany = "ZiNURBPatch_ValidateData: NURB Patch has too many control points.";
const char *const kTooFew =
    "ZiNURBPatch_ValidateData: NURB Patch has fewer rows or columns of control points than its order.";
const char *const kInfinite = "ZiNURBPatch_ValidateData: Knot vector must be finite.";
const char *const kNoSpan = "ZiNURBPatch_ValidateData: Knot vector has no span.";

// The arrays of a patch as the tests build them. The points go row by row, so row j, column i is
// element j * columns + i. u runs along a row and v across the rows, hence columns + uOrder u
// knots and rows + vOrder v knots.
struct Patch {
    uint32_t uOrder, vOrder, rows, columns;
    std::vector<TVgRationalPoint4D> points;
    std::vector<float> uKnots, vKnots;
    // The record borrows the vectors' storage, so it is valid while this patch lives and its
    // vectors are not resized or replaced. The 0 and the null pointer say that there are no trim
    // loops.
    TVgNURBPatchData Data(TVgObject set = nullptr) {
        return {uOrder, vOrder, rows, columns, points.data(), uKnots.data(), vKnots.data(), 0, nullptr, set};
    }
    /* The surface in double at (u, v) of the valid range. */
    Eigen::Vector3d At(double u, double v) const {
        // Finds the knot span of t by stepping over knots that t has reached, with n - 1 as the
        // last span. In Wavy(), v = 1 moves s from 3 past both knots of value 1 to 5, so a point
        // on the doubled knot is evaluated on the side above it.
        auto span = [](const std::vector<float> &K, uint32_t k, uint32_t n, double t) {
            int s = (int)k - 1;
            while (s < (int)n - 1 && !(t < K[s + 1])) ++s;
            return s;
        };
        return Project(PatchH(points, columns, uKnots, vKnots, (int)uOrder, (int)vOrder,
                              span(uKnots, uOrder, columns, u), span(vKnots, vOrder, rows, v), u, v));
    }
};

/* The flat rectangle [0, w] x [0, h] as a bilinear patch. */
Patch Flat(float w, float h) {
    // The knots run to w and h instead of 1, so the parameters equal the position: the point at
    // (u, v) is (u, v, 0). Checks on surface uvs can compare them with x and y directly.
    return {2, 2, 2, 2, {{0, 0, 0, 1}, {w, 0, 0, 1}, {0, h, 0, 1}, {w, h, 0, 1}}, {0, 0, w, w}, {0, 0, h, h}};
}

/* A rational biquadratic-by-cubic surface of 3 x 2 cells, stretched in x so
 * that world-space steps differ from cell to cell; its inner knots stand
 * once (smooth) and, in v, twice (positions meet, normals need not). */
Patch Wavy() {
    // 5 columns and order 3 need 8 u knots, and 6 rows and order 4 need 10 v knots. The valid
    // range is 0 to 3 in u, from uKnots[2] to uKnots[5], and 0 to 2 in v, from vKnots[3] to
    // vKnots[6].
    Patch p{3, 4, 6, 5, {}, {0, 0, 0, 1, 2, 3, 3, 3}, {0, 0, 0, 0, 1, 1, 2, 2, 2, 2}};
    // The gaps between columns grow from 1 to 4, which makes the cells unequally wide.
    const float xs[5] = {0, 1, 3, 6, 10};
    for (uint32_t j = 0; j < p.rows; ++j)
        for (uint32_t i = 0; i < p.columns; ++i) {
            // The weights cycle through 1, 1.3 and 1.6; for i = 2, j = 1 the remainder is 4 % 3 =
            // 1, so the weight is 1.3.
            const float w = 1.0f + 0.3f * (float)((i + 2 * j) % 3);
            const float z = 0.8f * std::sin(1.3f * i + 0.7f * j);
            // The coordinates are stored multiplied by the weight, so after the division by w the
            // control point lies at (xs[i], j, z).
            p.points.push_back({xs[i] * w, (float)j * w, z * w, w});
        }
    return p;
}

/* The triangles tile the domain [u0, u1] x [v0, v1]: each counterclockwise
 * in (u, v), their areas summing to the domain's, every edge shared by two
 * triangles but those on the domain's boundary (exact positions, so a
 * crack between cells shows), and Euler's count of a triangulated disk. */
void ExpectTiling(const std::vector<Tri> &tris, double u0, double u1, double v0, double v1, const char *what) {
    double area = 0;
    using Key = std::tuple<double, double, double>;
    // Positions are compared bit for bit, with no tolerance. Two cells that compute a shared point
    // in different ways, and differ in the last digit, therefore give two keys and an open edge.
    auto key = [](const Eigen::Vector3d &p) { return Key(p.x(), p.y(), p.z()); };
    std::map<std::pair<Key, Key>, int> edges;
    std::map<Key, Eigen::Vector2d> vertices;
    for (const Tri &t : tris) {
        const double a = UvArea(t);
        // The sign of the area carries the orientation, so a flipped triangle fails here and
        // cannot make up for an overlap in the sum below.
        EXPECT_GT(a, 0.0) << what << ": a triangle turned clockwise or flat";
        area += a;
        for (int i = 0; i < 3; ++i) {
            Key p = key(t.p[i]), q = key(t.p[(i + 1) % 3]);
            // The smaller key goes first, so that the two triangles sharing an edge count towards
            // one entry although they run along it in opposite directions.
            edges[p < q ? std::make_pair(p, q) : std::make_pair(q, p)] += 1;
            vertices[p] = t.uv[i];
        }
    }
    EXPECT_NEAR(area, (u1 - u0) * (v1 - v0), 1e-4 * (u1 - u0) * (v1 - v0)) << what;
    // Counts the vertices on the rim of the domain by their parameters, allowing for
    // single-precision rounding with a margin relative to the size of the domain.
    size_t boundaryVertices = 0;
    for (const auto &[p, uv] : vertices) {
        const double eps = 1e-5 * (u1 - u0 + v1 - v0);
        boundaryVertices += std::abs(uv.x() - u0) < eps || std::abs(uv.x() - u1) < eps || std::abs(uv.y() - v0) < eps ||
                            std::abs(uv.y() - v1) < eps;
    }
    int open = 0;
    for (const auto &[edge, uses] : edges) {
        EXPECT_LE(uses, 2) << what;
        if (uses == 1) {
            const Eigen::Vector2d a = vertices[edge.first], b = vertices[edge.second];
            const double eps = 1e-5 * (u1 - u0 + v1 - v0);
            // Having both ends on the rim is not enough, because an edge that cuts across a corner
            // has that too. The ends must share u on a u side of the domain, or v on a v side.
            const bool onBoundary =
                (std::abs(a.x() - b.x()) < eps && (std::abs(a.x() - u0) < eps || std::abs(a.x() - u1) < eps)) ||
                (std::abs(a.y() - b.y()) < eps && (std::abs(a.y() - v0) < eps || std::abs(a.y() - v1) < eps));
            EXPECT_TRUE(onBoundary) << what << ": an open edge inside the domain, a crack";
            ++open;
        }
    }
    // The rim is one closed loop, and a closed loop has as many edges as vertices. A mismatch
    // means a gap or a stray point on the rim.
    EXPECT_EQ((size_t)open, boundaryVertices) << what;
    // A triangulated disk with V vertices, B of them on its rim, has 2V - B - 2 triangles. A grid
    // of 2 x 2 steps has V = 9 and B = 8, which gives 18 - 8 - 2 = 8.
    EXPECT_EQ(tris.size(), 2 * vertices.size() - boundaryVertices - 2) << what << ": Euler's count";
}

/* The same in uv alone, for patches whose positions need not be finite:
 * edges are keyed by their surface uvs, and every one inside the domain is
 * used by two triangles in opposite directions. */
void ExpectUvTiling(const std::vector<Tri> &tris, double u0, double u1, double v0, double v1, const char *what) {
    std::map<std::pair<std::pair<double, double>, std::pair<double, double>>, int> directed;
    double area = 0;
    for (const Tri &t : tris) {
        EXPECT_GT(UvArea(t), 0.0) << what << ": a triangle turned clockwise or flat";
        area += UvArea(t);
        for (int i = 0; i < 3; ++i) {
            const Eigen::Vector2d a = t.uv[i], b = t.uv[(i + 1) % 3];
            // The direction is kept in the key here, unlike in ExpectTiling, so that two
            // neighbours turned opposite ways are caught by the edge count too.
            directed[{{a.x(), a.y()}, {b.x(), b.y()}}] += 1;
        }
    }
    EXPECT_NEAR(area, (u1 - u0) * (v1 - v0), 1e-5 * (u1 - u0) * (v1 - v0)) << what;
    int cracks = 0;
    for (const auto &[edge, uses] : directed) {
        const auto back = directed.find({edge.second, edge.first});
        const int backward = back == directed.end() ? 0 : back->second;
        const auto [a, b] = edge;
        // The comparison with the domain's ends is exact, so the tessellation must put the end
        // knots themselves on the rim, not values computed close to them.
        const bool boundary = (a.first == b.first && (a.first == u0 || a.first == u1)) ||
                              (a.second == b.second && (a.second == v0 || a.second == v1));
        // An edge is accepted if it is used once each way, or once in all when it lies on the rim.
        // Anything else counts as a crack, including an edge used twice in the same direction, as
        // overlapping triangles would do.
        if ((uses == 1 && backward == 1) || (uses == 1 && backward == 0 && boundary)) continue;
        ++cracks;
    }
    EXPECT_EQ(cracks, 0) << what;
}

}  // namespace

class NURBPatchTest : public NurbsTest {
protected:
    // Draws under the style and the optional matrix, and turns what was drawn into a flat list of
    // triangles for the checks below.
    std::vector<Tri> Draw(TVgSubdivisionStyleData style, const std::function<void()> &submit,
                          const TVgMatrix4x4 *matrix = nullptr) {
        return Triangles(DrawUnder(style, submit, matrix));
    }
};

// Most cases start from a good bilinear patch and are broken by index after the table. Each one
// then goes through New, Submit and SetData, and a patch that was good before must come out
// unchanged.
TEST_F(NURBPatchTest, DataBreakingARuleIsRefusedWithItsMessage) {
    struct {
        const char *what;
        Patch patch;
        const char *text;
    } cases[] = {
        {"u order 1", {1, 2, 2, 2, {}, {0, 1, 2}, {0, 0, 1, 1}}, kOrderRule},
        {"a weight of 0", Flat(1, 1), kWeightRule},
        {"a negative weight", Flat(1, 1), kWeightRule},
        {"decreasing u knots", Flat(1, 1), kOrderOfKnots},
        {"decreasing v knots", Flat(1, 1), kOrderOfKnots},
        {"an inner knot order times", {2, 2, 2, 3, {}, {0, 0, 0.5f, 0.5f, 1}, {0, 0, 1, 1}}, kMultipleRule},
        {"u order 12", Flat(1, 1), kOrderCap},
        {"fewer rows than the v order", Flat(1, 1), kTooFew},
        {"an infinite u knot", Flat(1, 1), kInfinite},
        {"no v span in the valid range", Flat(1, 1), kNoSpan},
        /* counts whose arrays would pass 32 bits: refused before a point is
         * read, whatever the arrays hold */
        {"65536 x 65536 points", Flat(1, 1), kTooMany},
        {"2 x 2^31 points", Flat(1, 1), kTooMany},
    };
    // The indices below follow the order of the table, so a case inserted in the middle shifts all
    // the ones after it. Case 0 is given real points so that its order is what gets refused, not a
    // missing array.
    cases[0].patch.points = Flat(1, 1).points;
    cases[1].patch.points[3].w = 0;
    cases[2].patch.points[1].w = -1;
    cases[3].patch.uKnots = {0, 1, 0.5f, 1};
    cases[4].patch.vKnots = {0, 0, 1, 0.5f};
    cases[5].patch.points = Flat(1, 1).points;
    // Two rows of three columns need six points. The two added to the four of Flat have a weight
    // of 1, which keeps the weight rule out of the way of the knot rule under test.
    cases[5].patch.points.resize(6, TVgRationalPoint4D{0, 0, 0, 1});
    // The patch still has just two columns, so it also has fewer columns than its order. The
    // expected text is that of the cap, which fixes which of the two rules speaks first.
    cases[6].patch.uOrder = 12;
    cases[7].patch.vOrder = 3;
    // The order and the knots change together: two rows and order 3 need five v knots, so the
    // shortage of rows is what remains to be refused.
    cases[7].patch.vKnots = {0, 0, 0, 1, 1};
    cases[8].patch.uKnots = {0, 0, 1, INFINITY};
    // With order 3 and three rows the valid v range lies between vKnots[2] and vKnots[3], both 2,
    // while the u direction is sound.
    cases[9].patch = {2, 3, 3, 2, {}, {0, 0, 1, 1}, {0, 1, 2, 2, 3, 4}};
    cases[9].patch.points.assign(6, TVgRationalPoint4D{0, 0, 0, 1});
    // 65536 * 65536 is 2^32, which becomes 0 in 32 bits, so a product formed in that width would
    // look like an empty patch.
    cases[10].patch.rows = cases[10].patch.columns = 65536;
    cases[11].patch.rows = 2;
    // 2 * 2^31 wraps to 0 as well, this time with a very small row count, so a limit on one of the
    // two counts alone could miss it.
    cases[11].patch.columns = 1u << 31;
    Patch good = Flat(1, 1);
    const TVgNURBPatchData gd = good.Data();
    TVgObject patch = Own(VgNURBPatch_New(&gd));
    ASSERT_NE(patch, nullptr);
    for (auto &c : cases) {
        const TVgNURBPatchData d = c.patch.Data();
        ExpectRefused({
            {c.what, [&] { return VgNURBPatch_New(&d) == nullptr; }, kVgErrorParameterOutOfRange, c.text},
            {c.what, [&] { return VgNURBPatch_Submit(&d, view) == kVgFailure; }, kVgErrorParameterOutOfRange, c.text},
            {c.what, [&] { return VgNURBPatch_SetData(patch, &d) == kVgFailure; }, kVgErrorParameterOutOfRange, c.text},
        });
    }
    /* The record's set must be an attribute set. */
    const TVgPointData pointData = {{0, 0, 0}, nullptr};
    // As in the curve test, a live object of another type is put where an attribute set is due.
    TVgObject point = Own(VgPoint_New(&pointData));
    const TVgNURBPatchData withPoint = good.Data(point);
    ExpectRefused({
        {"New", [&] { return VgNURBPatch_New(&withPoint) == nullptr; }, kVgErrorInvalidObject,
         "patchData->patchAttributeSet"},
        {"Submit", [&] { return VgNURBPatch_Submit(&withPoint, view) == kVgFailure; }, kVgErrorInvalidObject,
         "patchData->patchAttributeSet"},
        {"SetData", [&] { return VgNURBPatch_SetData(patch, &withPoint) == kVgFailure; }, kVgErrorInvalidObject,
         "patchData->patchAttributeSet"},
    });
    float knot = 0;
    EXPECT_EQ(VgNURBPatch_GetUKnot(patch, 3, &knot), kVgSuccess);
    EXPECT_EQ(knot, 1.0f) << "the refused records left the patch as it was";
}

TEST_F(NURBPatchTest, ArgumentsAreCheckedBeforeTheLibraryIsEntered) {
    /* Two rows of three columns. */
    Patch p{2, 2, 2, 3, {}, {0, 0, 0.5f, 1, 1}, {0, 0, 1, 1}};
    // Numbers the points row by row: k = 5 gives column 5 % 3 = 2 and row 5 / 3 = 1.
    for (int k = 0; k < 6; ++k) p.points.push_back({(float)(k % 3), (float)(k / 3), 0, 1});
    const TVgNURBPatchData d = p.Data();
    TVgObject patch = Own(VgNURBPatch_New(&d));
    ASSERT_NE(patch, nullptr);
    const TVgPointData pointData = {{0, 0, 0}, nullptr};
    TVgObject point = Own(VgPoint_New(&pointData));
    TVgNURBPatchTrimLoopData loop = {0, nullptr};
    // withLoops has both a loop array and a count, counted has a count but no array. New and
    // Submit refuse both kinds or the count alone, whereas SetData refuses the array and accepts a
    // bare count, as the end of the test shows.
    TVgNURBPatchData withLoops = d, counted = d, noKnots = d;
    withLoops.trimLoops = &loop;
    withLoops.numTrimLoops = 1;
    counted.numTrimLoops = 3;
    noKnots.vKnots = nullptr;
    TVgRationalPoint4D q = {7, 8, 9, 2}, weightless = {1, 1, 1, 0};
    float knot = 0;
    // Rows and columns have different sizes, so a mix-up of their limits would show: row 2 and
    // column 3 are the first refused, as are u knot 5 and v knot 4. GetData is given two bad
    // arguments at once, and the error expected is that for the object, which fixes the order of
    // the checks.
    ExpectRefused({
        {"New(NULL)", [&] { return VgNURBPatch_New(nullptr) == nullptr; }, kVgErrorParameterNULL, "patchData"},
        {"New with trim loops", [&] { return VgNURBPatch_New(&withLoops) == nullptr; }, kVgErrorUnsupportedValue,
         "VgNURBPatch_New: trimLoops field must be NULL"},
        {"New counting trim loops", [&] { return VgNURBPatch_New(&counted) == nullptr; }, kVgErrorUnsupportedValue,
         "VgNURBPatch_New: trimLoops field must be NULL"},
        {"Submit counting trim loops", [&] { return VgNURBPatch_Submit(&counted, view) == kVgFailure; },
         kVgErrorUnsupportedValue, "VgNURBPatch_Submit: trimLoops field must be NULL"},
        {"SetData with trim loops", [&] { return VgNURBPatch_SetData(patch, &withLoops) == kVgFailure; },
         kVgErrorUnsupportedValue, "VgNURBPatch_SetData: trimLoops field must be NULL"},
        {"New without v knots", [&] { return VgNURBPatch_New(&noKnots) == nullptr; }, kVgErrorParameterNULL,
         "patchData->vKnots"},
        {"Submit(data, point)", [&] { return VgNURBPatch_Submit(&d, point) == kVgFailure; }, kVgErrorInvalidObject,
         "view"},
        {"GetData(point)", [&] { return VgNURBPatch_GetData(point, nullptr) == kVgFailure; }, kVgErrorInvalidObject,
         "patch"},
        {"SetControlPoint(2, 0)", [&] { return VgNURBPatch_SetControlPoint(patch, 2, 0, &q) == kVgFailure; },
         kVgErrorParameterOutOfRange, "rowIndex"},
        {"SetControlPoint(0, 3)", [&] { return VgNURBPatch_SetControlPoint(patch, 0, 3, &q) == kVgFailure; },
         kVgErrorParameterOutOfRange, "columnIndex"},
        {"SetControlPoint(weight 0)",
         [&] { return VgNURBPatch_SetControlPoint(patch, 0, 0, &weightless) == kVgFailure; },
         kVgErrorParameterOutOfRange, "point4D"},
        {"GetControlPoint(NULL)", [&] { return VgNURBPatch_GetControlPoint(patch, 0, 0, nullptr) == kVgFailure; },
         kVgErrorParameterNULL, "point4D"},
        {"SetUKnot(5)", [&] { return VgNURBPatch_SetUKnot(patch, 5, 0) == kVgFailure; }, kVgErrorParameterOutOfRange,
         "knotIndex"},
        {"GetVKnot(4)", [&] { return VgNURBPatch_GetVKnot(patch, 4, &knot) == kVgFailure; },
         kVgErrorParameterOutOfRange, "knotIndex"},
        {"GetUKnot(NULL)", [&] { return VgNURBPatch_GetUKnot(patch, 0, nullptr) == kVgFailure; }, kVgErrorParameterNULL,
         "knotValue"},
        {"EmptyData with trim loops", [&] { return VgNURBPatch_EmptyData(&withLoops) == kVgFailure; },
         kVgErrorUnsupportedValue, "VgNURBPatch_EmptyData: trimLoops field must be NULL"},
    });
    ASSERT_EQ(VgNURBPatch_SetControlPoint(patch, 1, 2, &q), kVgSuccess);
    // 1 * 3 + 2 = 5, which is the row-by-row order in which the record was filled.
    EXPECT_EQ(memcmp(&ZiNURBPatch_Peek(patch)->controlPoints[5], &q, sizeof q), 0) << "row 1, column 2 is element 5";
    EXPECT_EQ(VgNURBPatch_SetData(patch, &counted), kVgSuccess) << "SetData looks at the array alone";
    // The count of 3 that SetData let pass must not reach the stored record, where it would
    // promise loops that have no array.
    EXPECT_EQ(ZiNURBPatch_Peek(patch)->numTrimLoops, 0u);
    EXPECT_EQ(ZiNURBPatch_Peek(patch)->trimLoops, nullptr);
}

TEST_F(NURBPatchTest, RecordsAreCopiedWithReferencesAndDuplicatedWithNewSets) {
    Patch p = Wavy();
    TVgObject set = NewSet();
    const TVgNURBPatchData d = p.Data(set);
    TVgObject patch = Own(VgNURBPatch_New(&d));
    ASSERT_NE(patch, nullptr);
    TVgNURBPatchData out;
    // Fills the record with a pattern first, so a field that GetData leaves unwritten is seen.
    // This matters most for the trim loop fields, whose expected values are 0 and null and could
    // otherwise be right by luck.
    memset(&out, 0xab, sizeof out);
    ASSERT_EQ(VgNURBPatch_GetData(patch, &out), kVgSuccess);
    EXPECT_EQ(out.numTrimLoops, 0u);
    EXPECT_EQ(out.trimLoops, nullptr);
    EXPECT_EQ(out.patchAttributeSet, set);
    // One reference is held by the test, one by the patch and one by the record just filled;
    // EmptyData gives the last one back.
    EXPECT_EQ(Refs(set), 3u);
    EXPECT_EQ(memcmp(out.controlPoints, p.points.data(), p.points.size() * sizeof(TVgRationalPoint4D)), 0);
    EXPECT_EQ(memcmp(out.uKnots, p.uKnots.data(), p.uKnots.size() * sizeof(float)), 0);
    EXPECT_EQ(memcmp(out.vKnots, p.vKnots.data(), p.vKnots.size() * sizeof(float)), 0);
    EXPECT_EQ(VgNURBPatch_EmptyData(&out), kVgSuccess);
    EXPECT_EQ(Refs(set), 2u);
    TVgObject copy = Own(VgObject_Duplicate(patch));
    ASSERT_NE(copy, nullptr);
    // The duplicate has an attribute set of its own, so an edit to the set of one patch does not
    // reach the other.
    EXPECT_NE(ZiNURBPatch_Peek(copy)->patchAttributeSet, set);
    EXPECT_NE(ZiNURBPatch_Peek(copy)->patchAttributeSet, nullptr);
    ExpectOutOfMemoryRefused("VgNURBPatch_New", [&] { return VgNURBPatch_New(&d); });
}

// The patch is a single cell, so the number of triangles gives away the steps in u and v. Each
// case checks the warning, the count and the tiling together.
TEST_F(NURBPatchTest, SubdivisionValuesOutsideTheirLimitsWarnAndAreClamped) {
    // Two limits act in turn: 150 is first lowered to 100 with a warning, then the cell takes 64
    // steps at most, which gives 64 * 4 * 2 triangles. A negative c2 falls to the lower limit of
    // 1, unlike a negative c1. With steps 2 and 1 the count is 6 and not 4, as the inner column
    // gets a point of its own: 7 vertices, 6 on the rim, 14 - 6 - 2 = 6.
    struct {
        const char *what;
        TVgSubdivisionStyleData style;
        const char *warning; /* nullptr: none */
        size_t triangles;
    } cases[] = {
        {"constant 150, 4",
         {kVgSubdivisionMethodConstant, 150, 4},
         "Subdivision value must be at most 100. Using 100",
         64 * 4 * 2},
        {"constant 0.5, 4",
         {kVgSubdivisionMethodConstant, 0.5f, 4},
         "Subdivision value must be at least 1. Using 1",
         4 * 2},
        {"constant 2, 2", {kVgSubdivisionMethodConstant, 2, 2}, nullptr, 8},
        {"constant 2^32, 4",
         {kVgSubdivisionMethodConstant, 4294967296.0f, 4},
         "Subdivision value must be at most 100. Using 100",
         64 * 4 * 2},
        {"constant 2, -3",
         {kVgSubdivisionMethodConstant, 2, -3},
         "Subdivision value must be at least 1. Using 1",
         6},
        {"world NaN",
         {kVgSubdivisionMethodWorldSpace, NAN, 0},
         "Subdivision value must be at least 0.00001. Using 0.00001",
         64 * 64 * 2},
        {"world 0",
         {kVgSubdivisionMethodWorldSpace, 0, 0},
         "Subdivision value must be at least 0.00001. Using 0.00001",
         64 * 64 * 2},
        {"screen 0.25",
         {kVgSubdivisionMethodScreenSpace, 0.25f, 0},
         "Subdivision value must be at least 0.5. Using 0.5",
         0},
        {"another method", {7, 1, 1}, nullptr, 2},
    };
    Patch p = Flat(2, 1);
    const TVgNURBPatchData d = p.Data();
    for (const auto &c : cases) {
        log->Clear();
        const std::vector<Tri> tris = Draw(c.style, [&] { EXPECT_EQ(VgNURBPatch_Submit(&d, view), kVgSuccess); });
        // A count of 0 in the table means that the number is not checked, as for the screen case;
        // its warning and its tiling still are.
        if (c.triangles) {
            EXPECT_EQ(tris.size(), c.triangles) << c.what;
        }
        if (c.warning) {
            EXPECT_TRUE(
                Posted(log->warnings, kVgWarningSuspiciousValue, std::string("ZiNURBPatch_Tesselate: ") + c.warning))
                << c.what;
            // Exactly one warning is due, so one repeated for each cell or each direction would
            // fail.
            EXPECT_EQ(log->warnings.size(), 1u) << c.what;
        } else {
            EXPECT_TRUE(log->warnings.empty()) << c.what;
        }
        ExpectTiling(tris, 0, 2, 0, 1, c.what);
    }
    /* A negative c1 takes the upper limit even when c2 took the lower: 64
     * steps in u, one in v, and a column point on each of the 63 columns. */
    log->Clear();
    const std::vector<Tri> tris =
        Draw({kVgSubdivisionMethodConstant, -2, 0.5f}, [&] { EXPECT_EQ(VgNURBPatch_Submit(&d, view), kVgSuccess); });
    // Euler's count with 2 * 65 points on the rim and 63 inside: 2 * 193 - 130 - 2 = 254
    // triangles.
    EXPECT_EQ(tris.size(), 2u * (2 * 65 + 63) - (2 * 65) - 2);
    EXPECT_FALSE(log->warnings.empty());
    ExpectTiling(tris, 0, 2, 0, 1, "constant -2, 0.5");
}

// On a flat patch the right answers are known without evaluating a surface: z is 0, the normal
// points up, and the uvs follow from x and y. Both ways of submitting must give the same result.
TEST_F(NURBPatchTest, AFlatPatchIsCoveredWithUpwardTrianglesAndItsUvs) {
    Patch p = Flat(2, 1);
    TVgObject set = NewSet();
    const TVgNURBPatchData d = p.Data(set);
    TVgObject patch = Own(VgNURBPatch_New(&d));
    for (bool immediate : {true, false}) {
        const std::vector<Drawn> &drawn = DrawUnder({kVgSubdivisionMethodConstant, 5, 3}, [&] {
            EXPECT_EQ(immediate ? VgNURBPatch_Submit(&d, view) : ZiGeometry_Submit(patch, view), kVgSuccess);
        });
        for (const Drawn &t : drawn) EXPECT_EQ(t.set, set);
        const std::vector<Tri> tris = Triangles(drawn);
        EXPECT_EQ(tris.size(), 5u * 3 * 2);
        double area = 0;
        for (const Tri &t : tris) {
            // The cross product serves twice: half its length is the triangle's area, and the sign
            // of its z tells which way the triangle turns.
            const Eigen::Vector3d n = (t.p[1] - t.p[0]).cross(t.p[2] - t.p[0]);
            area += 0.5 * n.norm();
            EXPECT_GT(n.z(), 0) << "counterclockwise seen from the normal's side";
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(t.p[i].z(), 0.0, 1e-6);
                EXPECT_LT((t.n[i] - Eigen::Vector3d::UnitZ()).norm(), 1e-5);
                EXPECT_LT((t.uv[i] - t.p[i].head<2>()).norm(), 1e-5) << "surface uv: the knot parameters";
                // The shading uv is the parameter scaled to 0 to 1 over the patch, so the corner
                // (2, 1) has (1, 1), whereas the surface uv there stays (2, 1).
                EXPECT_LT((t.shading[i] - Eigen::Vector2d(t.p[i].x() / 2, t.p[i].y())).norm(), 1e-5);
            }
        }
        // 2 x 1 is the whole rectangle. With all triangles facing up, a sum above it would mean an
        // overlap and one below it a hole.
        EXPECT_NEAR(area, 2.0, 1e-5);
    }
}

TEST_F(NURBPatchTest, ACurvedPatchTilesItsDomainWithVerticesOnTheSurface) {
    Patch p = Wavy();
    const TVgNURBPatchData d = p.Data();
    const TVgMatrix4x4 scale = Scale(0.5f);
    // The matrix changes how finely the patch is divided but not the points that come out, which
    // are compared with the untransformed surface in all the cases.
    struct {
        const char *what;
        TVgSubdivisionStyleData style;
        const TVgMatrix4x4 *matrix;
    } cases[] = {
        {"constant", {kVgSubdivisionMethodConstant, 3, 5}, nullptr},
        {"constant 2.5", {kVgSubdivisionMethodConstant, 2.5f, 1}, nullptr},
        {"world", {kVgSubdivisionMethodWorldSpace, 0.6f, 0}, nullptr},
        {"world, scaled", {kVgSubdivisionMethodWorldSpace, 0.6f, 0}, &scale},
        {"screen", {kVgSubdivisionMethodScreenSpace, 4, 0}, &scale},
    };
    for (const auto &c : cases) {
        const std::vector<Tri> tris = Draw(
            c.style, [&] { EXPECT_EQ(VgNURBPatch_Submit(&d, view), kVgSuccess); }, c.matrix);
        // Guards the loop below, which would pass without checking anything if no triangles were
        // drawn.
        ASSERT_GE(tris.size(), 60u) << c.what;
        for (const Tri &t : tris)
            for (int i = 0; i < 3; ++i) {
                // Each vertex carries the parameters it was made from as its surface uv, so the
                // surface can be evaluated at the same place independently of the tessellation.
                const Eigen::Vector3d at = p.At(t.uv[i].x(), t.uv[i].y());
                ASSERT_LT((t.p[i] - at).norm(), 2e-4) << c.what << ": off the surface at " << t.uv[i].transpose();
                /* The reference normal from central differences. */
                const double h = 1e-5, u = std::min(std::max(t.uv[i].x(), h), 3 - h),
                             v = std::min(std::max(t.uv[i].y(), h), 2 - h);
                const Eigen::Vector3d n = ((p.At(u + h, v) - p.At(u - h, v)).cross(p.At(u, v + h) - p.At(u, v - h)));
                /* Beside the doubled knot v = 1 the normal may belong to
                 * either side of the crease. */
                if (std::abs(t.uv[i].y() - 1.0) > 1e-3) {
                    // A cosine of 0.999 allows an angle of about 2.6 degrees. The sign matters
                    // too, as a normal turned to the other side gives a negative product.
                    EXPECT_GT(t.n[i].dot(n.normalized()), 0.999) << c.what << " at " << t.uv[i].transpose();
                }
                EXPECT_LT((t.shading[i] - Eigen::Vector2d(t.uv[i].x() / 3, t.uv[i].y() / 2)).norm(), 1e-5);
            }
        ExpectTiling(tris, 0, 3, 0, 2, c.what);
    }
}

TEST_F(NURBPatchTest, AKnotOfMultiplicityOrderMinusOneMakesACreaseWhoseSidesKeepTheirNormals) {
    /* A rational roof, quadratic in u and v: the inner u knot 1 stands
     * twice, so the surface passes through the ridge's control points with
     * a slope that turns there; the inner v knot stands once. */
    Patch p{3, 3, 4, 5, {}, {0, 0, 0, 1, 1, 2, 2, 2}, {0, 0, 0, 1, 2, 2, 2}};
    // The third column is the ridge, at x = 1 and with the greatest height, 1.2 before the rise
    // along v is added.
    const float xs[5] = {0, 0.5f, 1, 1.5f, 2.5f}, zs[5] = {0, 0.6f, 1.2f, 0.5f, -0.2f};
    for (uint32_t j = 0; j < p.rows; ++j)
        for (uint32_t i = 0; i < p.columns; ++i) {
            const float w = 1.0f + 0.25f * (float)((i + j) % 3);
            p.points.push_back({xs[i] * w, (0.7f * j + 0.1f * i) * w, (zs[i] + 0.15f * j) * w, w});
        }
    const TVgNURBPatchData d = p.Data();
    /* The point and normal in double on the u span the triangle lies in:
     * its piece of the surface differentiated at (u, v), on whichever side
     * of the crease the triangle is. */
    auto on = [&](int su, double u, double v) {
        const int sv = v < 1 ? 2 : 3;
        return Project(PatchH(p.points, p.columns, p.uKnots, p.vKnots, 3, 3, su, sv, u, v));
    };
    for (const TVgSubdivisionStyleData style :
         {TVgSubdivisionStyleData{kVgSubdivisionMethodConstant, 4, 3}, {kVgSubdivisionMethodConstant, 1, 1},
          {kVgSubdivisionMethodWorldSpace, 0.3f, 0}}) {
        const std::vector<Tri> tris = Draw(style, [&] { EXPECT_EQ(VgNURBPatch_Submit(&d, view), kVgSuccess); });
        ASSERT_GE(tris.size(), 8u);
        size_t atCrease = 0;
        for (const Tri &t : tris) {
            // The mean u of the three corners lies strictly inside the triangle's cell and so
            // names the side, even when two corners lie on the crease itself.
            const int su = (t.uv[0].x() + t.uv[1].x() + t.uv[2].x()) / 3 < 1 ? 2 : 4;
            for (int i = 0; i < 3; ++i) {
                const double u = t.uv[i].x(), v = t.uv[i].y(), h = 1e-4;
                ASSERT_LT((t.p[i] - on(su, u, v)).norm(), 2e-4) << "off the surface at " << t.uv[i].transpose();
                const Eigen::Vector3d n =
                    (on(su, u + h, v) - on(su, u - h, v)).cross(on(su, u, v + h) - on(su, u, v - h)).normalized();
                // Tested at the crease as well: two triangles that meet at u = 1 must each have
                // the normal of their own side there, not a shared or averaged one.
                EXPECT_GT(t.n[i].dot(n), 0.999) << "the normal at " << t.uv[i].transpose() << " of the side u "
                                                << (su == 2 ? "< 1" : "> 1") << ": " << t.n[i].transpose()
                                                << " against " << n.transpose();
                // Adds 1 for a vertex exactly on the crease. The count is checked afterwards,
                // since without such vertices the test would say nothing about the two-sided
                // normals.
                atCrease += u == 1.0;
            }
        }
        EXPECT_GT(atCrease, 0u) << "vertices on the crease";
        ExpectTiling(tris, 0, 2, 0, 2, "a crease");
    }
}

TEST_F(NURBPatchTest, StepsFollowTheTransformInWorldSpace) {
    Patch p = Flat(1, 1);
    const TVgNURBPatchData d = p.Data();
    for (float s : {1.0f, 2.0f}) {
        const TVgMatrix4x4 m = Scale(s);
        const std::vector<Tri> tris = Draw(
            {kVgSubdivisionMethodWorldSpace, 0.25f, 0}, [&] { VgNURBPatch_Submit(&d, view); }, &m);
        // A side of length s with steps of 0.25 takes 4 * s of them: at scale 2 that is 8 steps
        // each way and 8 * 8 * 2 = 128 triangles.
        const size_t steps = (size_t)(4 * s);
        EXPECT_EQ(tris.size(), steps * steps * 2) << "scale " << s;
    }
}

TEST_F(NURBPatchTest, AKnotSetOutOfOrderIsReportedWhenThePatchIsDrawn) {
    Patch p = Wavy();
    const TVgNURBPatchData d = p.Data();
    TVgObject patch = Own(VgNURBPatch_New(&d));
    // The v knots become 0, 0, 0, 0, 1, 9, 2, 2, 2, 2, which fall after index 5. The setter
    // reports success, so the drawing has to find the disorder.
    ASSERT_EQ(VgNURBPatch_SetVKnot(patch, 5, 9.0f), kVgSuccess);
    log->Clear();
    EXPECT_TRUE(Draw({kVgSubdivisionMethodConstant, 3, 3}, [&] { ZiGeometry_Submit(patch, view); }).empty());
    EXPECT_TRUE(Posted(log->errors, kVgErrorParameterOutOfRange, kOrderOfKnots));
}

TEST_F(NURBPatchTest, BoundsAreThoseOfTheControlPoints) {
    Patch p = Wavy();
    const TVgNURBPatchData d = p.Data();
    TVgObject patch = Own(VgNURBPatch_New(&d));
    // Comparing with the control points is enough to bound the surface, as positive weights keep
    // it within their convex hull.
    ExpectControlPointBox(patch, p.points);
}

// Fails one allocation of the submit per round and expects a clean refusal with an out-of-memory
// error. The step of 7 samples the allocations 1, 8, 15 and so on, which keeps the number of full
// draws small.
TEST_F(NURBPatchTest, AFailedAllocationFailsTheSubmitAndLeavesNothingBehind) {
    Patch p = Wavy();
    const TVgNURBPatchData d = p.Data();
    for (uint32_t n = 1; n < 2000; n += 7) {
        log->Clear();
        bool failed = false;
        DrawNurbs([&] {
            SubmitStyle({kVgSubdivisionMethodConstant, 2, 2});
            // Armed after the style has been submitted, so that the allocations counted are those
            // of the patch's own submit.
            ZiMemory_FailAllocationAfter(n);
            const TVgStatus status = VgNURBPatch_Submit(&d, view);
            failed = ZiMemory_GetAllocationCount() >= n;
            ZiMemory_FailAllocationAfter(0);
            EXPECT_EQ(status, failed ? kVgFailure : kVgSuccess) << "allocation " << n;
        });
        // The first round that completes without reaching its failure ends the test with success.
        // Falling out of the loop means that even 2000 allocations were not enough for one submit,
        // which is reported below.
        if (!failed) return;
        EXPECT_TRUE(log->HasError(kVgErrorOutOfMemory)) << "allocation " << n;
    }
    ADD_FAILURE() << "the tessellation takes too many allocations";
}

TEST(MeshStorage, PagesAreMadeAsTheyFillAndOverflowPagesAreWalked) {
    TVgMeshStorage storage;
    ZiMeshStorage_Init(&storage);
    // 256 pages of 256 points fill the direct page table with 65536 points. The other 700 go past
    // it and need three more pages, holding 256, 256 and 188.
    const int32_t total = 256 * 256 + 700;
    for (int32_t i = 0; i < total; ++i) {
        const TVgPoint3D p = {(float)i, (float)-i, 0.5f};
        // No valid index is negative, so an add that succeeds without writing the index is caught
        // by the next check.
        int32_t index = -1;
        ASSERT_EQ(ZiMeshStorage_AddPoint(&p, &index, &storage), kVgSuccess);
        ASSERT_EQ(index, i);
        // i >> 8 is the page of point i. Points 0 and 256 are the first of pages 0 and 1, whose
        // pointers must be set by then, and point 255 is the last one before page 1 is needed.
        if (i == 0 || i == 256) {
            EXPECT_NE(storage.tables[0].pages[i >> 8], nullptr) << "page made by the first add in it";
        }
        if (i == 255) {
            EXPECT_EQ(storage.tables[0].pages[1], nullptr) << "no page before its first add";
        }
    }
    EXPECT_EQ(storage.tables[1].count, 0) << "the normals' table is apart";
    // The order jumps on purpose between overflow pages, back to a direct page and back again: the
    // offsets past 65536 fall in overflow pages 0, 0, 1, then 2 and 0, with point 5 in between. A
    // walk that could just go forward from its last place would fail.
    for (int32_t i : {65536, 65537, 65536 + 256, 5, 65536 + 600, 65536 + 10}) {
        const TVgPoint3D *p = ZiMeshStorage_GetPoint(i, &storage);
        EXPECT_EQ(p->x, (float)i);
        EXPECT_EQ(p->y, (float)-i);
    }
    ZiMeshStorage_Free(&storage);
    TVgMeshStorage empty;
    // A storage that never received a point must also be accepted by Free, straight after Init.
    ZiMeshStorage_Init(&empty);
    ZiMeshStorage_Free(&empty);
}

TEST_F(NURBPatchTest, PatchesAtTheEdgeOfSinglePrecisionEndWithACrackFreeTiling) {
    /* Knots near 10^7, where a step of a quarter does not move a value; a
     * control point at 10^30; a weight of 10^-30. */
    const float k0 = 1e7f;
    // Floats near 10^7 are 1 apart. Sixteen steps over a span of 4 would be 0.25 each, so many
    // neighbouring parameters round to the same value, and the tiling must still come out without
    // flat triangles.
    Patch nearTen7{2, 2, 3, 3, {}, {k0, k0, k0 + 4, k0 + 8, k0 + 8}, {k0, k0, k0 + 4, k0 + 8, k0 + 8}};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) nearTen7.points.push_back({(float)i, (float)j, 0.1f * (float)(i * j), 1});
    Patch far = Wavy(), light = Wavy();
    // Point 7 is row 1, column 2. Multiplying by its weight puts the projected x at 10^30, since
    // the stored coordinates already include the weight.
    far.points[7].x = 1e30f * far.points[7].w;
    // The coordinates keep their old size while the weight shrinks, so after the division this
    // control point also lies extremely far away: its stored x of 3 * 1.3 = 3.9 becomes about 3.9
    // * 10^30.
    light.points[7].w = 1e-30f;
    struct {
        const char *what;
        Patch *patch;
        double u0, u1, v0, v1;
    } cases[] = {
        {"knots near 10^7", &nearTen7, k0, k0 + 8, k0, k0 + 8},
        {"a control point at 10^30", &far, 0, 3, 0, 2},
        {"a weight of 10^-30", &light, 0, 3, 0, 2},
    };
    const TVgSubdivisionStyleData styles[] = {{kVgSubdivisionMethodConstant, 16, 16},
                                              {kVgSubdivisionMethodWorldSpace, 0.5f, 0}};
    for (auto &c : cases)
        for (const TVgSubdivisionStyleData &style : styles) {
            const TVgNURBPatchData d = c.patch->Data();
            /* Past a finite length world space takes the most steps. */
            if (c.patch == &far && style.method == kVgSubdivisionMethodWorldSpace) continue;
            const std::vector<Tri> tris =
                Draw(style, [&] { EXPECT_EQ(VgNURBPatch_Submit(&d, view), kVgSuccess) << c.what; });
            EXPECT_FALSE(tris.empty()) << c.what;
            ExpectUvTiling(tris, c.u0, c.u1, c.v0, c.v1, c.what);
        }
}

// Tessellates the same patch twice, once submitting the triangles to the view and once collecting
// them in a bundle, and expects equal triangles in equal order.
TEST_F(NURBPatchTest, TheBundleHoldsTheTrianglesThatWouldBeSubmitted) {
    Patch p = Wavy();
    // This record takes the columns before the rows, the other way round from the patch record
    // above. Both are counts, so the compiler would not notice if they were swapped.
    const TVgNURBPatchTessData d = {(int32_t)p.uOrder, (int32_t)p.vOrder, p.columns, p.rows,
                                    p.uKnots.data(),   p.vKnots.data(),   p.points.data(), nullptr};
    const TVgSubdivisionStyleData style = {kVgSubdivisionMethodConstant, 3, 2};
    TVgObject set = NewSet();
    const std::vector<Tri> submitted = Draw(style, [&] {
        EXPECT_TRUE(ZiNURBPatchTess_Tesselate(nullptr, &d, set, &style, kVgFalse, nullptr, view));
    });
    TVgObject bundle = Own(ZiGeometryBundle_New());
    DrawUnder(style, [&] { EXPECT_TRUE(ZiNURBPatchTess_Tesselate(nullptr, &d, set, &style, kVgTrue, bundle, view)); });
    const TVgGeometryBundleData *parts = ZiGeometryBundle_GetData(bundle);
    // An assertion, because the loop below indexes both lists by the same k.
    ASSERT_EQ((size_t)parts->numGeometries, submitted.size());
    /* Each vertex of a kept triangle has a set of its own, which its owner
     * may edit without touching a neighbour. */
    std::set<TVgObject> sets;
    for (int32_t k = 0; k < parts->numGeometries; ++k) {
        ASSERT_EQ(ZiGeometry_GetType(parts->geometries[k]), kVgGeometryTypeTriangle);
        const TVgTriangleData *t = (const TVgTriangleData *)ZiObject_PeekData(parts->geometries[k]);
        EXPECT_EQ(t->triangleAttributeSet, set);
        for (int i = 0; i < 3; ++i) {
            // The comparison is exact: both runs do the same arithmetic, so there is no rounding
            // to allow for.
            EXPECT_EQ(ToVec(t->vertices[i].point), submitted[k].p[i]) << "triangle " << k;
            TVgParam2D uv = {};
            EXPECT_EQ(ZiAttributeSet_Get(t->vertices[i].attributeSet, kVgAttributeTypeSurfaceUV, &uv), kVgSuccess);
            EXPECT_EQ(Eigen::Vector2d(uv.u, uv.v), submitted[k].uv[i]) << "triangle " << k;
            // Collecting the pointers drops duplicates, so the final size of 3 per triangle proves
            // that no two vertices share a set. The bundle keeps the sets alive meanwhile, so an
            // address cannot occur twice by reuse.
            sets.insert(t->vertices[i].attributeSet);
        }
    }
    EXPECT_EQ(sets.size(), 3 * submitted.size());
}
