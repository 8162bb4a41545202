/*
 * The homogeneous divide with its 1/64 snapping, clip codes, and the
 * clipper, which is checked against an independently written
 * double-precision segment clipper on random homogeneous polylines and
 * polygons, points behind the eye among them.
 */
#include "Object/Renderer/Homogeneous.h"

#include <gtest/gtest.h>

#include <float.h>
#include <math.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// The order is x min, x max, y min, y max, z min, z max, with visible z running from 0 to 1. Bound
// k goes with clip code bit 1 << k, and Reference::Plane relies on even entries being lower limits
// and odd ones upper limits.
const float kBounds[ZcClipBoundCount] = {-1, 1, -1, 1, 0, 1};

TEST(PipelineDivideTest, SnapsXAndYToSixtyFourthsAndDividesZ) {
    struct Case {
        TVgRationalPoint4D in;
        float x, y, z;
    } cases[] = {
        {{2.3f, 2.999f, 3, 1}, 2.296875f, 3.0f, 3},
        {{-2.3f, 0.5f, 1, 1}, -2.28125f, 0.5f, 1},
        {{4.6f, -1, 1, 2}, 2.296875f, -0.484375f, 0.5f}, /* a negative half rounds toward zero */
        {{10.0f / 64, 0, 0, 1}, 0.15625f, 0, 0},
    };
    for (const Case &c : cases) {
        // The divide works in place, so the second point is a sentinel that a count of 1 must
        // leave alone.
        TVgRationalPoint4D p[2] = {c.in, {9, 9, 9, 9}};
        ZiPipeline_DivideByW(p, 1, sizeof p[0]);
        EXPECT_FLOAT_EQ(p[0].x, c.x) << "x of " << c.in.x;
        EXPECT_FLOAT_EQ(p[0].y, c.y) << "y of " << c.in.y;
        EXPECT_FLOAT_EQ(p[0].z, c.z);
        EXPECT_EQ(p[0].w, c.in.w) << "w is kept";
        EXPECT_EQ(p[1].x, 9) << "only count points";
    }
    TVgRationalPoint4D zero = {0, 0, 1, 0};
    ZiPipeline_DivideByW(&zero, 1, sizeof zero);
    EXPECT_EQ(zero.z, FLT_MAX) << "w = 0 scales by the largest float";
}

// A w of 2 halves a float exactly, so the results can be compared with EXPECT_EQ. 3.0e9 does not
// fit a signed 32-bit integer, so a snap that went through one would change it.
TEST(PipelineDivideTest, WholeNumbersBeyondThirtyTwoBitsKeepTheirValue) {
    /* Floats of 2^23 and more are whole numbers: snapping to 1/64 leaves
     * them exactly as the divide made them. */
    TVgRationalPoint4D far = {6.0e9f, -1.0e12f, 2, 2};
    ZiPipeline_DivideByW(&far, 1, sizeof far);
    EXPECT_EQ(far.x, 3.0e9f) << "x beyond the 32-bit range moved by the snap";
    EXPECT_EQ(far.y, -5.0e11f) << "negative y beyond the 32-bit range moved by the snap";
    EXPECT_EQ(far.z, 1.0f);

    // Neighbouring floats are 0.5 apart just below 2^23 and 1 apart from there on, so both
    // coordinates are multiples of 1/64 before any snapping.
    TVgRationalPoint4D edge = {8388608.0f, -8388607.5f, 0, 1};
    ZiPipeline_DivideByW(&edge, 1, sizeof edge);
    EXPECT_EQ(edge.x, 8388608.0f) << "2^23 is kept";
    EXPECT_EQ(edge.y, -8388607.5f) << "a half just below 2^23 is on the grid already";

    /* w = 0: the coordinates are scaled by the largest float, not clamped. */
    TVgRationalPoint4D flat = {1, -0.5f, 0, 0};
    ZiPipeline_DivideByW(&flat, 1, sizeof flat);
    EXPECT_EQ(flat.x, FLT_MAX) << "x of a point with w = 0 is x times the largest float";
    EXPECT_EQ(flat.y, -0.5f * FLT_MAX) << "y of a point with w = 0 is y times the largest float";
}

// Points are coded before the divide, and a point on a plane counts as inside: {2, 0, 1, 2} has x
// equal to w, so its code is 0. {-2, -2, 0.5, 1} lies beyond x min (1) and y min (4), which makes
// 5.
TEST(PipelineClipCodeTest, CodesMarkThePlanesAPointLiesBeyond) {
    struct Case {
        TVgRationalPoint4D p;
        uint32_t code;
    } cases[] = {
        {{1, 0, 0.5f, 1}, 0},    {{1.0001f, 0, 0.5f, 1}, 2}, {{-2, -2, 0.5f, 1}, 5},
        {{0, 3, -1, 1}, 8 | 16}, {{0, 0, 2, 1}, 32},         {{2, 0, 1, 2}, 0},
    };
    for (const Case &c : cases) {
        // No case expects 99, so a code that was never written cannot pass.
        uint32_t code = 99, any = 99, all = 99;
        ZiPipeline_ComputeClipCodes(&c.p, &code, 1, kBounds, &any, &all, sizeof c.p);
        EXPECT_EQ(code, c.code) << c.p.x << " " << c.p.y << " " << c.p.z << " " << c.p.w;
    }
    // The three codes are 32, 2 | 32 and 4 | 32. Their AND leaves 32 for all, their OR gives 38
    // for any.
    TVgRationalPoint4D far[3] = {{0, 0, 2, 1}, {5, 0, 3, 1}, {0, -5, 4, 1}};
    uint32_t codes[3], any = 0, all = 0;
    ZiPipeline_ComputeClipCodes(far, codes, 3, kBounds, &any, &all, sizeof far[0]);
    EXPECT_EQ(all, 32u) << "all beyond z max";
    EXPECT_EQ(any, 32u | 2u | 4u);
    // Both results still hold nonzero values from the call above, so this also shows that a count
    // of 0 overwrites them.
    ZiPipeline_ComputeClipCodes(far, codes, 0, kBounds, &any, &all, sizeof far[0]);
    EXPECT_EQ(any | all, 0u) << "no points, no codes";
}

/* An independent clipper: the part of a segment where every plane function
 * (inside when non-negative) holds, in double precision. */
struct Reference {
    // Signed distance to plane k in undivided coordinates. It is linear along a segment, so it
    // stays usable where w changes sign. The two x functions add up to 2w, so a point with
    // negative w fails at least one of them and needs no separate test.
    static double Plane(const TVgRationalPoint4D &p, int k) {
        const double c = k < 2 ? p.x : k < 4 ? p.y : p.z;
        return k % 2 == 0 ? c - (double)kBounds[k] * p.w : (double)kBounds[k] * p.w - c;
    }
    // Expects finite points with w other than 0: four zeros, or a NaN, make no plane function
    // negative and would count as inside. The random outlines keep w at least about 0.5 away from
    // 0.
    static bool Inside(const TVgRationalPoint4D &p) {
        for (int k = 0; k < 6; ++k)
            if (Plane(p, k) < 0) return false;
        return true;
    }
    /* The parameter interval of the visible part; false when there is none. */
    static bool Interval(const TVgRationalPoint4D &a, const TVgRationalPoint4D &b, double *lo, double *hi) {
        *lo = 0;
        *hi = 1;
        // Each plane can only narrow the interval. From x = -3 to x = 3 with w = 1, x min gives g0
        // = -2 and g1 = 4, so lo = 2/6; x max gives 4 and -2, so hi = 4/6.
        for (int k = 0; k < 6; ++k) {
            const double g0 = Plane(a, k), g1 = Plane(b, k);
            // Returning here leaves lo and hi as the earlier planes set them; ReferenceClip still
            // reads them after a false result.
            if (g0 < 0 && g1 < 0) return false;
            if (g0 < 0) *lo = std::max(*lo, g0 / (g0 - g1));
            if (g1 < 0) *hi = std::min(*hi, g0 / (g0 - g1));
        }
        // The strict comparison drops a segment that only touches a corner: from (2, 0) to (0, 2)
        // both lo and hi come out as 0.5.
        return *lo < *hi;
    }
    /* Whether a point is so near a plane that float codes may disagree. */
    static bool NearPlane(const TVgRationalPoint4D &p) {
        for (int k = 0; k < 6; ++k)
            if (fabs(Plane(p, k)) < 1e-3) return true;
        return false;
    }
};

// One expected output point, already divided. The flag tells whether a line runs on from it to the
// next point.
struct Out {
    double x, y, z;
    bool continues;
};

// Interpolates the homogeneous coordinates first and divides last; the other order gives a
// different point when the ends differ in w. Halfway from x = 0, w = 1 to x = 4, w = 2 this yields
// 2 / 1.5 = 1.33, not the 1 between the divided ends.
Out Divided(const TVgRationalPoint4D &a, const TVgRationalPoint4D &b, double t, bool continues) {
    const double w = a.w + t * (b.w - a.w);
    return Out{(a.x + t * (b.x - a.x)) / w, (a.y + t * (b.y - a.y)) / w, (a.z + t * (b.z - a.z)) / w, continues};
}

/* What a clipped outline is: its inside start, then per segment the entry
 * where it comes in, its end when that is inside, else where it leaves. */
bool ReferenceClip(const std::vector<TVgRationalPoint4D> &p, bool closed, std::vector<Out> *out) {
    // Appends what one segment adds to the outline. The result says whether the trial is usable
    // for comparison, not whether the segment is visible.
    auto segment = [&](const TVgRationalPoint4D &a, const TVgRationalPoint4D &b) {
        double lo, hi;
        // An unseen segment is fine to compare unless its interval barely closed, where float and
        // double arithmetic may decide differently.
        if (!Reference::Interval(a, b, &lo, &hi)) return fabs(hi - lo) > 1e-6;
        if (hi - lo < 1e-6) return false;
        // With lo at 0 the start is inside and was already emitted, as the outline's first point
        // or as the previous segment's end. An end that is inside gets the continue flag even if
        // it is the last point of an open line.
        if (lo > 0) out->push_back(Divided(a, b, lo, true));
        out->push_back(hi >= 1 ? Divided(a, b, 1, true) : Divided(a, b, hi, false));
        return true;
    };
    if (Reference::Inside(p[0])) out->push_back(Divided(p[0], p[0], 0, true));
    bool usable = true;
    // The call stands before && usable so that later segments are still clipped and appended after
    // an unusable one.
    for (size_t i = 1; i < p.size(); ++i) usable = segment(p[i - 1], p[i]) && usable;
    // Two points make no polygon, so they get no closing edge. When both ends are inside, the last
    // point's continue flag already expresses the closing edge, and an inside triangle gives three
    // points, not four.
    if (closed && p.size() > 2 && !(Reference::Inside(p.back()) && Reference::Inside(p[0])))
        usable = segment(p.back(), p[0]) && usable;
    return usable;
}

// Runs the two steps in the order they need: codes first, then clipping with those codes and the
// same bounds. The results are trimmed to the reported count.
std::vector<TVgRationalPoint4D> Clip(const std::vector<TVgRationalPoint4D> &points, bool closed,
                                     std::vector<uint32_t> *flags) {
    std::vector<uint32_t> codes(points.size());
    uint32_t any, all;
    ZiPipeline_ComputeClipCodes(points.data(), codes.data(), (int32_t)points.size(), kBounds, &any, &all,
                                sizeof(TVgRationalPoint4D));
    // One element more than the limit of two per input point, so out[count] can be read even when
    // the output is full. The fill values reveal writes past the count.
    std::vector<TVgRationalPoint4D> out(2 * points.size() + 1, TVgRationalPoint4D{-99, -99, -99, -99});
    flags->assign(out.size(), 0xDEADBEEF);
    uint32_t count = 0;
    // The null pointers with zero strides stand for the two optional attribute arrays, which this
    // helper does not use.
    ZiPipeline_ClipVertices(points.data(), sizeof(TVgRationalPoint4D), out.data(), sizeof(TVgRationalPoint4D), nullptr,
                            nullptr, 0, nullptr, nullptr, 0, codes.data(), flags->data(), (int32_t)points.size(),
                            &count, kBounds, closed ? kVgTrue : kVgFalse);
    EXPECT_LE(count, 2 * points.size()) << "at most two output points per input point";
    EXPECT_EQ(out[count].x, -99) << "nothing written past the count";
    out.resize(count);
    flags->resize(count);
    return out;
}

TEST(PipelineClipTest, AgreesWithAnIndependentClipperOnRandomOutlines) {
    // The fixed seed repeats the same outlines on every run, so a reported trial number can be
    // found again.
    std::mt19937 random(20240521);
    std::uniform_real_distribution<float> unit(-1, 1), weight(0.5f, 2.0f);
    int compared = 0;
    for (int trial = 0; trial < 4000; ++trial) {
        // Sizes run from 2 to 6 and every second trial is closed. As 5 and 2 share no factor, each
        // size occurs both open and closed.
        const size_t n = 2 + trial % 5;
        const bool closed = trial % 2 == 1;
        std::vector<TVgRationalPoint4D> points;
        bool degenerate = false;
        for (size_t i = 0; i < n; ++i) {
            /* One point in four lies behind the eye. */
            const float w = random() % 4 == 0 ? -weight(random) : weight(random);
            // Multiplying by w puts the divided point within 2.5 in x and y and between -0.5 and
            // 1.5 in z, whatever the sign of w. Points behind the eye may therefore divide to a
            // place inside the volume and must still be clipped.
            TVgRationalPoint4D p = {2.5f * unit(random) * w, 2.5f * unit(random) * w, (0.5f + unit(random)) * w, w};
            degenerate = degenerate || Reference::NearPlane(p);
            points.push_back(p);
        }
        std::vector<Out> expected;
        // Outlines with a point close to a plane are skipped, since rounding alone could change
        // their codes and with them the number of output points.
        if (!ReferenceClip(points, closed, &expected) || degenerate) continue;
        ++compared;
        std::vector<uint32_t> flags;
        std::vector<TVgRationalPoint4D> got = Clip(points, closed, &flags);
        // An assertion, because the loop below indexes both vectors by the same i.
        ASSERT_EQ(got.size(), expected.size()) << "trial " << trial;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x, expected[i].x, 1e-4) << "trial " << trial << ", point " << i;
            EXPECT_NEAR(got[i].y, expected[i].y, 1e-4) << "trial " << trial << ", point " << i;
            EXPECT_NEAR(got[i].z, expected[i].z, 1e-4) << "trial " << trial << ", point " << i;
            EXPECT_EQ(got[i].w, 1) << "emitted points are divided";
            EXPECT_EQ((flags[i] & ZcClipFlag_LineContinues) != 0, expected[i].continues)
                << "trial " << trial << ", point " << i;
        }
    }
    // Keeps the skipping above from hollowing out the test: more than 2500 of the 4000 trials must
    // really be compared.
    EXPECT_GT(compared, 2500) << "most random outlines are usable";
}

// In the triangle with its last vertex out, the five points are the first two vertices, the exit
// at y max (flag 0), the re-entry at y max and the first vertex again.
TEST(PipelineClipTest, EdgeCasesOfSegmentsAndPolygons) {
    struct Case {
        const char *what;
        std::vector<TVgRationalPoint4D> points;
        bool closed;
        std::vector<uint32_t> flags; /* 1: a line goes on */
    } cases[] = {
        {"inside to outside", {{0, 0, 0.5f, 1}, {3, 0, 0.5f, 1}}, false, {1, 0}},
        {"through the volume", {{-3, 0, 0.5f, 1}, {3, 0, 0.5f, 1}}, false, {1, 0}},
        {"touching a corner only", {{2, 0, 0.5f, 1}, {0, 2, 0.5f, 1}}, false, {}},
        {"inside triangle", {{0, 0, 0.5f, 1}, {0.5f, 0, 0.5f, 1}, {0, 0.5f, 0.5f, 1}}, true, {1, 1, 1}},
        {"triangle whose last vertex is out",
         {{0, 0, 0.5f, 1}, {0.5f, 0, 0.5f, 1}, {0, 3, 0.5f, 1}},
         true,
         {1, 1, 0, 1, 1}},
        {"all beyond one plane", {{2, 0, 0.5f, 1}, {3, 1, 0.5f, 1}}, false, {}},
    };
    for (const Case &c : cases) {
        std::vector<uint32_t> flags;
        std::vector<TVgRationalPoint4D> got = Clip(c.points, c.closed, &flags);
        ASSERT_EQ(got.size(), c.flags.size()) << c.what;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ((flags[i] & ZcClipFlag_LineContinues) ? 1u : 0u, c.flags[i]) << c.what << ", point " << i;
    }
    std::vector<uint32_t> flags;
    std::vector<TVgRationalPoint4D> through = Clip({{-3, 0, 0.5f, 1}, {3, 0, 0.5f, 1}}, false, &flags);
    EXPECT_FLOAT_EQ(through[0].x, -1) << "enters at x min";
    EXPECT_FLOAT_EQ(through[1].x, 1) << "leaves at x max";
    std::vector<TVgRationalPoint4D> closing =
        Clip({{0, 0, 0.5f, 1}, {0.5f, 0, 0.5f, 1}, {0, 3, 0.5f, 1}}, true, &flags);
    EXPECT_FLOAT_EQ(closing[3].y, 1) << "the closing edge comes back in at y max";
    EXPECT_FLOAT_EQ(closing[4].x, 0) << "and ends at the first vertex";
    EXPECT_FLOAT_EQ(closing[4].y, 0);
}

// Attributes must be interpolated at the same parameters as the points. The line crosses x = -1 at
// 1/3 and x = 1 at 2/3, so the first color has x = 6 / 3 = 2 and the second z = 18 * 2 / 3 = 12.
TEST(PipelineClipTest, AttributesFollowThePointsTheyBelongTo) {
    const TVgRationalPoint4D points[2] = {{-3, 0, 0.5f, 1}, {3, 0, 0.5f, 1}};
    const TVgVector3D colors[2] = {{0, 0, 0}, {6, 12, 18}};
    uint32_t codes[2], any, all, flags[4], count = 0;
    ZiPipeline_ComputeClipCodes(points, codes, 2, kBounds, &any, &all, sizeof points[0]);
    TVgRationalPoint4D out[4];
    TVgVector3D clipped[4];
    ZiPipeline_ClipVertices(points, sizeof points[0], out, sizeof out[0], colors, clipped, sizeof colors[0], nullptr,
                            nullptr, 0, codes, flags, 2, &count, kBounds, kVgFalse);
    ASSERT_EQ(count, 2u);
    EXPECT_FLOAT_EQ(clipped[0].x, 2) << "a third of the way in";
    EXPECT_FLOAT_EQ(clipped[1].z, 12) << "two thirds";
}

TEST(PipelineDivideTest, ANegativeWDividesAndAZeroOrNaNWScalesByTheLargestFloat) {
    const float nan = NAN;
    struct Case {
        const char *what;
        TVgRationalPoint4D in;
        float x, y, z; /* NaN: expected to stay NaN */
    } cases[] = {
        {"behind the eye", {2, -4, 6, -2}, -1, 2, -3},
        {"w of 0", {1, 0, -1, 0}, FLT_MAX, 0, -FLT_MAX},
        {"w not a number", {0, 0.5f, 0, nan}, 0, FLT_MAX / 2, 0},
        {"x not a number", {nan, 1, 1, 1}, nan, 1, 1},
        {"infinite y", {0, INFINITY, 1, 1}, 0, INFINITY, 1},
    };
    for (const Case &c : cases) {
        TVgRationalPoint4D p = c.in;
        ZiPipeline_DivideByW(&p, 1, sizeof p);
        const float got[3] = {p.x, p.y, p.z}, want[3] = {c.x, c.y, c.z};
        for (int k = 0; k < 3; ++k) {
            // NaN compares unequal even to itself, so EXPECT_EQ could never accept it.
            if (isnan(want[k]))
                EXPECT_TRUE(isnan(got[k])) << c.what << ", coordinate " << k << ": " << got[k];
            else
                EXPECT_EQ(got[k], want[k]) << c.what << ", coordinate " << k;
        }
    }
}

// A NaN must fail the test for being inside, so a NaN x sets both x bits and a NaN w all six. Four
// zeros would satisfy every plane as 0 >= 0 and need treatment of their own.
TEST(PipelineClipCodeTest, APointThatIsNotANumberLiesBeyondEveryPlane) {
    const float nan = NAN;
    struct Case {
        TVgRationalPoint4D p;
        uint32_t code;
    } cases[] = {{{nan, 0, 0.5f, 1}, ZcClipCode_XMin | ZcClipCode_XMax},
                 {{0, 0, 0.5f, nan}, ZcClipCode_All},
                 {{0, 0, -0.5f, -1}, ZcClipCode_All}, /* behind the eye, beyond both z planes too */
                 {{0, 0, 0, 0}, ZcClipCode_All} /* no point at all: nothing to divide */};
    for (const Case &c : cases) {
        uint32_t code = 0, any = 0, all = 0;
        ZiPipeline_ComputeClipCodes(&c.p, &code, 1, kBounds, &any, &all, sizeof c.p);
        EXPECT_EQ(code, c.code) << c.p.x << " " << c.p.y << " " << c.p.z << " " << c.p.w;
    }
}

// A vertex that is no point ends the line before it, and the next good vertex starts a new one at
// its own position, without any interpolation towards the bad one.
TEST(PipelineClipTest, APointThatIsNotANumberBreaksTheLine) {
    const float nan = NAN;
    std::vector<uint32_t> flags;
    std::vector<TVgRationalPoint4D> got =
        Clip({{0, 0, 0.5f, 1}, {nan, 0, 0.5f, 1}, {0.5f, 0, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 1}}, false, &flags);
    ASSERT_EQ(got.size(), 3u) << "the first point, then the line after the NaN";
    EXPECT_EQ(flags[0] & ZcClipFlag_LineContinues, 0u) << "no line to the NaN";
    EXPECT_EQ(got[1].x, 0.5f);
    EXPECT_NE(flags[1] & ZcClipFlag_LineContinues, 0u);
    for (const TVgRationalPoint4D &p : got) EXPECT_FALSE(isnan(p.x) || isnan(p.y) || isnan(p.z));
    // Both edges at the NaN corner go, the closing one included, which leaves the two ends of the
    // remaining edge.
    got = Clip({{nan, 0, 0.5f, 1}, {0, 0, 0.5f, 1}, {0, 0.5f, 0.5f, 1}}, true, &flags);
    EXPECT_EQ(got.size(), 2u) << "a polygon with a NaN corner keeps its good edge";

    /* Four zeros are no point either: dividing them gives NaN. */
    got = Clip({{0, 0, 0.5f, 1}, {0, 0, 0, 0}, {0.5f, 0, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 1}}, false, &flags);
    ASSERT_EQ(got.size(), 3u) << "the first point, then the line after the zero point";
    EXPECT_EQ(flags[0] & ZcClipFlag_LineContinues, 0u) << "no line to the zero point";
    for (const TVgRationalPoint4D &p : got) EXPECT_FALSE(isnan(p.x) || isnan(p.y) || isnan(p.z));
}

}  // namespace
