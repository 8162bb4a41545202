/*
 * The NURB evaluation kernel against the Cox-de Boor basis and Bernstein
 * polynomials in double: de Boor points, Bezier conversion of curve, trim
 * and patch spans, patch points, normals and derivatives (against finite
 * differences of the reference surface), poles; the span search; the
 * subdivision counts' worked values; and Bezier curves sampled into
 * polylines.
 */
#include "Object/Shape/Geometry/Nurbs/BezierCurve.h"
#include "Object/Shape/Geometry/Nurbs/NURBEvaluation.h"
#include "Object/Shape/Geometry/Nurbs/NURBSubdivision.h"

#include "Object/Shape/Geometry/Linear/PolyLine.h"
#include "SceneStateFixture.h"

#include "NurbsReference.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace nurbs_reference;

namespace {

/* Close in proportion to the size of what is compared. */
::testing::AssertionResult Near(const Eigen::VectorXd &got, const Eigen::VectorXd &want, double tolerance) {
    // The tolerance is relative for large values and absolute below 1: with 1e-5, a largest
    // component of 50 allows an error of 5e-4, while one of 0.01 still allows 1e-5. A tolerance of
    // 0 asks for exact equality, which the order two test uses.
    const double scale = std::max(1.0, want.cwiseAbs().maxCoeff());
    if ((got - want).cwiseAbs().maxCoeff() <= tolerance * scale) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << got.transpose() << " want " << want.transpose();
}
Eigen::Vector3d V(const TVgVector3D &v) { return Eigen::Vector3d(v.x, v.y, v.z); }
Eigen::Vector3d V(const TVgPoint3D &v) { return Eigen::Vector3d(v.x, v.y, v.z); }

/* The non-empty spans of the valid range of a curve of order k. */
std::vector<int> Spans(const std::vector<float> &knots, int k, int n) {
    // Span s runs from knots[s] to knots[s + 1], and repeated knots give spans of no length, which
    // are left out. With k = 3, n = 5 and knots {0, 0, 0, 1, 1, 2, 2, 2}, s goes from 2 to 4; s =
    // 3 lies between two equal knots, so the result is {2, 4}.
    std::vector<int> spans;
    for (int s = k - 1; s <= n - 1; ++s)
        if (knots[s] < knots[s + 1]) spans.push_back(s);
    return spans;
}

/* A random patch with its two knot vectors. */
struct Patch {
    // Orders ku and kv, then the size of the net: nu columns by nv rows. The points lie row by
    // row, so column i of row j is points[j * nu + i].
    int ku, kv, nu, nv;
    std::vector<float> uKnots, vKnots;
    std::vector<TVgRationalPoint4D> points;
    /* The span descriptor of the window of spans (su, sv). */
    TVgNURBPatchSpan Span(int su, int sv) const {
        // The knot pointers start one index later than the first control point of the window. That
        // puts the span's own ends at local knots k - 2 and k - 1: for ku = 3 and su = 4 the
        // window starts at knot 3, so its entries 1 and 2 are uKnots[4] and uKnots[5], and its
        // columns are 2 to 4. The column count stays that of the whole net because it is the step
        // from row to row. The descriptor points into this patch's vectors, so it must not outlive
        // them or a change of their size.
        return {ku,
                kv,
                (uint32_t)nu,
                (uint32_t)nv,
                uKnots.data() + su - ku + 2,
                vKnots.data() + sv - kv + 2,
                points.data() + (sv - kv + 1) * nu + (su - ku + 1)};
    }
    // The caller names the span; it is not searched for from u and v. A parameter on a knot shared
    // by two spans is therefore compared with the span under test.
    Eigen::Vector3d At(int su, int sv, double u, double v) const {
        return Project(PatchH(points, nu, uKnots, vKnots, ku, kv, su, sv, u, v));
    }
};
// Each direction gets from 0 to 3 points more than its order. Fewer points than the order would
// leave no complete window. The counts are drawn first because the knot vectors and the net are
// sized from them.
Patch RandomPatch(std::mt19937 &rng, int ku, int kv) {
    std::uniform_int_distribution<int> extra(0, 3);
    Patch p{ku, kv, ku + extra(rng), kv + extra(rng), {}, {}, {}};
    p.uKnots = RandomKnots(rng, ku, p.nu);
    p.vKnots = RandomKnots(rng, kv, p.nv);
    p.points = RandomPoints(rng, (size_t)p.nu * p.nv);
    return p;
}

}  // namespace

TEST(NURBEvaluation, DeBoorPointsAgreeWithTheBasisFunctions) {
    // The fixed seed repeats the same generator sequence on each run, so a failing trial can be
    // reproduced. Adding or removing a draw shifts the cases after it.
    std::mt19937 rng(3);
    for (int k = 2; k <= 16; ++k)
        for (int trial = 0; trial < 4; ++trial) {
            const int n = k + (int)(rng() % 5);
            const std::vector<float> knots = RandomKnots(rng, k, n);
            const std::vector<TVgRationalPoint4D> points = RandomPoints(rng, n);
            // The same curve without z, for the evaluator that takes three components. Its result
            // must equal x, y and w of the four component reference, so no second reference is
            // needed.
            std::vector<TVgRationalPoint3D> plane;
            for (const auto &p : points) plane.push_back({p.x, p.y, p.w});
            for (int s : Spans(knots, k, n)) {
                std::uniform_real_distribution<float> inSpan(knots[s], knots[s + 1]);
                // Both ends of the span are tried as well as two points within it. At knots[s + 1]
                // a span search would move on to a later span, but here s stays fixed, so the end
                // value of this span is what is checked.
                for (float t : {knots[s], inSpan(rng), inSpan(rng), knots[s + 1]}) {
                    const Vec4 want = CurveH(points, knots, k, s, t);
                    // As in Patch::Span, the knot window starts one past the index of the first
                    // control point, s - k + 1. The evaluators then find the span's ends at K[k -
                    // 2] and K[k - 1].
                    const float *K = knots.data() + s - k + 2;
                    TVgRationalPoint4D c;
                    ZiNURBCurve_EvaluatePoint(points.data() + s - k + 1, k, K, t, &c);
                    /* 1e-5 up to the patches' order 11; the curves' longer
                     * recurrences up to 16 gather more rounding. */
                    const double tolerance = k <= ZcNURBPatchMaxOrder ? 1e-5 : 2e-4;
                    EXPECT_TRUE(Near(H(c), want, tolerance)) << "order " << k << " t " << t;
                    // Only ZiNURBCurve_EvaluatePoint is compared at the orders above the patch
                    // limit; the two ZiBSpline evaluators below are called up to that limit.
                    if (k > ZcNURBPatchMaxOrder) continue;
                    TVgRationalPoint4D fast, r0, r1;
                    ZiBSpline_Evaluate4D(points.data() + s - k + 1, k, K, t, &fast, &r0, &r1);
                    EXPECT_TRUE(Near(H(fast), want, tolerance)) << "order " << k << " t " << t;
                    TVgRationalPoint3D c2;
                    ZiBSpline_Evaluate3D(plane.data() + s - k + 1, k, K, t, &c2);
                    EXPECT_TRUE(Near(Eigen::Vector3d(c2.x, c2.y, c2.w), Eigen::Vector3d(want.x(), want.y(), want.w()),
                                     tolerance))
                        << "order " << k;
                }
            }
        }
}

TEST(NURBEvaluation, OrderTwoInterpolatesItsTwoPoints) {
    // The parameter 1.5 lies a quarter of the way from 1 to 3, so the result is 0.75 P[0] + 0.25
    // P[1] = (1, 0.5, 0, 1.25). The weight is blended like the other components and x, y and z are
    // not multiplied by it, which shows that these points are already homogeneous.
    const TVgRationalPoint4D P[2] = {{0, 0, 0, 1}, {4, 2, 0, 2}};
    const float K[2] = {1.0f, 3.0f};
    TVgRationalPoint4D c, r0, r1, e0, e1;
    ZiBSpline_Evaluate4D(P, 2, K, 1.5f, &c, &r0, &r1);
    EXPECT_TRUE(Near(H(c), Vec4(1, 0.5, 0, 1.25), 1e-6));
    // r0 and r1 are the last pair of points that are blended into the result. At order two no
    // blending comes before that, so they must be the control points themselves, bit for bit in
    // value; the same holds for e0 and e1 below.
    EXPECT_TRUE(Near(H(r0), H(P[0]), 0) && Near(H(r1), H(P[1]), 0));
    ZiBSpline_Evaluate4DSecond(P, 2, K, 1.5f, &c, &r0, &r1, &e0, &e1);
    EXPECT_TRUE(Near(H(c), Vec4(1, 0.5, 0, 1.25), 1e-6));
    EXPECT_TRUE(Near(H(e0), H(P[0]), 0) && Near(H(e1), H(P[1]), 0));
}

TEST(NURBEvaluation, BezierFormOfASpanIsTheSameCurve) {
    std::mt19937 rng(5);
    for (int k = 2; k <= 11; ++k)
        for (int trial = 0; trial < 4; ++trial) {
            const int n = k + (int)(rng() % 5);
            const std::vector<float> knots = RandomKnots(rng, k, n);
            const std::vector<TVgRationalPoint4D> points = RandomPoints(rng, n);
            std::vector<TVgRationalPoint3D> plane;
            for (const auto &p : points) plane.push_back({p.x, p.y, p.w});
            for (int s : Spans(knots, k, n)) {
                const float *K = knots.data() + s - k + 2;
                std::vector<TVgRationalPoint4D> bezier(k);
                std::vector<TVgRationalPoint3D> bezier3(k);
                ZiNURBCurve_SpanToBezier(k, points.data() + s - k + 1, K, bezier.data());
                ZiBSpline_SpanToBezier3D(k, K, plane.data() + s - k + 1, bezier3.data());
                for (double f : {0.0, 0.3, 0.75, 1.0}) {
                    // Bezier points take a parameter from 0 to 1 over the span, the reference
                    // takes a knot value, so f is mapped linearly: on a span from 1 to 3, f = 0.3
                    // means t = 1.6. The subtraction is done in double to keep float rounding out
                    // of the reference.
                    const double t = knots[s] + f * ((double)knots[s + 1] - knots[s]);
                    Vec4 got = Vec4::Zero();
                    Eigen::Vector3d got3 = Eigen::Vector3d::Zero();
                    // The k converted points are weighted with the Bernstein polynomials of degree
                    // k - 1. The sums are compared before any division by w, so a wrong weight
                    // can't be hidden by a matching projected point.
                    for (int i = 0; i < k; ++i) {
                        got += Bernstein(k - 1, i, f) * H(bezier[i]);
                        got3 += Bernstein(k - 1, i, f) * Eigen::Vector3d(bezier3[i].x, bezier3[i].y, bezier3[i].w);
                    }
                    const Vec4 want = CurveH(points, knots, k, s, t);
                    EXPECT_TRUE(Near(got, want, 5e-4)) << "order " << k << " at " << f;
                    EXPECT_TRUE(Near(got3, Eigen::Vector3d(want.x(), want.y(), want.w()), 5e-4)) << "order " << k;
                }
            }
        }
    /* The patch net, rows then columns. */
    for (int trial = 0; trial < 6; ++trial) {
        // The six order pairs are (2, 3), (3, 4), (4, 2), (5, 3), (2, 4) and (3, 2). The two
        // orders differ in each pair, so a conversion that swaps rows and columns doesn't pass by
        // symmetry.
        const Patch p = RandomPatch(rng, 2 + trial % 4, 2 + (trial + 1) % 3);
        // Taking the last u span and the first v span moves the window along the columns when
        // there are several u spans. Both calls rely on RandomKnots leaving at least one span of
        // some length, as front and back of an empty vector are undefined.
        const int su = Spans(p.uKnots, p.ku, p.nu).back(), sv = Spans(p.vKnots, p.kv, p.nv).front();
        const TVgNURBPatchSpan span = p.Span(su, sv);
        std::vector<TVgRationalPoint4D> net(p.ku * p.kv);
        ZiNURBPatch_SpanToBezier(&span, net.data());
        for (double fu : {0.0, 0.4, 1.0})
            for (double fv : {0.0, 0.6, 1.0}) {
                Vec4 got = Vec4::Zero();
                // The converted net is packed: its rows are p.ku points apart, whereas the rows of
                // the source net are p.nu apart.
                for (int j = 0; j < p.kv; ++j)
                    for (int i = 0; i < p.ku; ++i)
                        got += Bernstein(p.kv - 1, j, fv) * Bernstein(p.ku - 1, i, fu) * H(net[j * p.ku + i]);
                const double u = p.uKnots[su] + fu * ((double)p.uKnots[su + 1] - p.uKnots[su]);
                const double v = p.vKnots[sv] + fv * ((double)p.vKnots[sv + 1] - p.vKnots[sv]);
                EXPECT_TRUE(Near(got, PatchH(p.points, p.nu, p.uKnots, p.vKnots, p.ku, p.kv, su, sv, u, v), 5e-4))
                    << "patch " << trial;
            }
    }
}

TEST(NURBEvaluation, SpanSearch) {
    // The span found is the last index whose knot is not above t, so repeated knots are skipped: t
    // = 0 gives 1 and t = 1 gives 3. The range is half open, hence 2.9999 is still in span 4 while
    // 3, the last knot, gives -1.
    const std::vector<float> knots = {0, 0, 1, 1, 2, 3, 3};
    const struct {
        float t;
        int32_t span;
    } cases[] = {{-0.5f, -1}, {0.0f, 1}, {0.5f, 1}, {1.0f, 3}, {2.5f, 4}, {2.9999f, 4}, {3.0f, -1}, {4.0f, -1}};
    for (const auto &c : cases)
        EXPECT_EQ(ZiNURBCurve_FindSpan(knots.data(), (uint32_t)knots.size(), c.t), c.span) << "t " << c.t;
}

/* Random knot vectors with repeats, and parameters on and between their
 * knots and past both ends: the span is the one std::upper_bound finds. */
TEST(NURBEvaluation, SpanSearchAgreesWithUpperBound) {
    std::mt19937 rng(17);
    std::uniform_int_distribution<int> step(0, 3);
    for (int trial = 0; trial < 300; ++trial) {
        // Between 2 and 13 knots in steps of 0, 0.5, 1 or 1.5. A step of 0 makes a repeat, and all
        // knots may even be equal, in which case no parameter has a span. These values are exact
        // in float, so a parameter meant to sit on a knot does so.
        std::vector<float> knots = {(float)(step(rng) - 2)};
        for (int i = 1 + (int)(rng() % 12); i > 0; --i) knots.push_back(knots.back() + 0.5f * (float)step(rng));
        std::vector<float> ts = {knots.front() - 1, knots.back() + 1};
        // Distinct knots are at least 0.5 apart, so a shift of 0.25 can't land on another knot.
        for (float k : knots) ts.insert(ts.end(), {k, k + 0.25f, k - 0.25f});
        for (float t : ts) {
            const auto above = std::upper_bound(knots.begin(), knots.end(), t);
            // upper_bound gives the first knot greater than t. If that is the first knot, t lies
            // before the range; if there is none, t is at or past the last knot; both mean -1.
            // Otherwise the span starts one knot earlier: for {0, 0, 1} and t = 0 the knot above
            // has index 2 and the span is 1.
            const int32_t want = above == knots.begin() || above == knots.end() ? -1
                                                                                 : (int32_t)(above - knots.begin()) - 1;
            ASSERT_EQ(ZiNURBCurve_FindSpan(knots.data(), (uint32_t)knots.size(), t), want)
                << "trial " << trial << " t " << t;
        }
    }
}

TEST(NURBEvaluation, PatchPointsNormalsAndDerivativesAgreeWithTheSurface) {
    std::mt19937 rng(11);
    for (int trial = 0; trial < 24; ++trial) {
        const Patch p = RandomPatch(rng, 2 + trial % 5, 2 + (trial / 5) % 4);
        for (int su : Spans(p.uKnots, p.ku, p.nu))
            for (int sv : Spans(p.vKnots, p.kv, p.nv)) {
                const TVgNURBPatchSpan span = p.Span(su, sv);
                const float u0 = p.uKnots[su], u1 = p.uKnots[su + 1], v0 = p.vKnots[sv], v1 = p.vKnots[sv + 1];
                /* Inside the span, the midpoint included. */
                for (float fu : {0.2f, 0.5f, 0.8f}) {
                    // Three samples a quarter of the span apart, at 1/4, 1/2 and 3/4 of it. With u
                    // between 0.2 and 0.8 of its span, the small steps of the differences below
                    // stay inside the patch span, where the surface is smooth.
                    const float u = u0 + fu * (u1 - u0), vStep = (v1 - v0) / 4;
                    TVgNURBSample samples[3];
                    ZiNURBPatch_EvaluateRun(&span, u, v0 + vStep, vStep, 3, samples);
                    for (int i = 0; i < 3; ++i) {
                        const double v = v0 + vStep * (i + 1);
                        // The step follows the shorter side of the span, so it suits narrow and
                        // wide spans alike. The central differences use it on both sides, and
                        // their error shrinks with its square.
                        const double h = 1e-4 * std::min(u1 - u0, v1 - v0);
                        const Eigen::Vector3d su_ = (p.At(su, sv, u + h, v) - p.At(su, sv, u - h, v)) / (2 * h);
                        const Eigen::Vector3d sv_ = (p.At(su, sv, u, v + h) - p.At(su, sv, u, v - h)) / (2 * h);
                        EXPECT_TRUE(Near(V(samples[i].point), p.At(su, sv, u, v), 1e-5)) << "patch " << trial;
                        const Eigen::Vector3d n = su_.cross(sv_);
                        // The length of the cross product is the product of the two tangent
                        // lengths times the sine of their angle. Below a sine of 0.001 the
                        // tangents are nearly parallel or one vanishes, and the reference normal
                        // is too uncertain to compare with. The continue also skips the derivative
                        // checks of that sample.
                        if (n.norm() < 1e-3 * su_.norm() * sv_.norm()) continue;
                        EXPECT_GT(V(samples[i].normal).dot(n.normalized()), 0.999) << "patch " << trial;

                        TVgVector3D suu, svv, suv, dsu, dsv;
                        ZiNURBPatch_EvaluateDerivatives(span.controlPoints, span.numColumns, p.ku, p.kv, span.uKnots,
                                                        span.vKnots, u, (float)v, &suu, &svv, &suv, &dsu, &dsv);
                        // Ten times the step h, because a second difference divides by the square
                        // of the step: rounding in the surface points would be magnified far more
                        // with the smaller one.
                        const double g = 1e-3 * std::min(u1 - u0, v1 - v0);
                        auto S = [&](double du, double dv) { return p.At(su, sv, u + du, v + dv); };
                        const Eigen::Vector3d wantUU = (S(g, 0) - 2 * S(0, 0) + S(-g, 0)) / (g * g);
                        const Eigen::Vector3d wantVV = (S(0, g) - 2 * S(0, 0) + S(0, -g)) / (g * g);
                        // The mixed derivative comes from the four diagonal neighbours: the
                        // constant, the first order and the pure second order terms cancel,
                        // leaving 4 g * g times S_uv.
                        const Eigen::Vector3d wantUV = (S(g, g) - S(g, -g) - S(-g, g) + S(-g, -g)) / (4 * g * g);
                        EXPECT_TRUE(Near(V(dsu), su_, 2e-3)) << "S_u, patch " << trial;
                        EXPECT_TRUE(Near(V(dsv), sv_, 2e-3)) << "S_v, patch " << trial;
                        EXPECT_TRUE(Near(V(suu), wantUU, 2e-2)) << "S_uu, patch " << trial;
                        EXPECT_TRUE(Near(V(svv), wantVV, 2e-2)) << "S_vv, patch " << trial;
                        EXPECT_TRUE(Near(V(suv), wantUV, 2e-2)) << "S_uv, patch " << trial;
                    }
                }
            }
    }
}

TEST(NURBEvaluation, ANormalAtAPoleIsTheLimitOfTheNormalsBesideIt) {
    /* A biquadratic Bezier patch whose first (v start) or last row collapses
     * to one point. */
    const std::vector<float> knots = {0, 0, 0, 1, 1, 1};
    for (bool atEnd : {false, true}) {
        Patch p{3, 3, 3, 3, knots, knots, {}};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                // The three points of the pole row all become (0, -1, 0) or (0, 1, 0). The tangent
                // along u is zero there, so the plain cross product of the tangents gives no
                // direction and the normal has to be found in another way.
                const bool pole = atEnd ? j == 2 : j == 0;
                const float x = pole ? 0.0f : (float)i - 1.0f, y = pole ? (atEnd ? 1.0f : -1.0f) : (float)j - 1.0f;
                p.points.push_back({x, y, 0.3f * x * x, 1.0f});
            }
        const TVgNURBPatchSpan span = p.Span(2, 2);
        const float v = atEnd ? 1.0f : 0.0f;
        for (float u : {0.25f, 0.5f, 0.7f}) {
            TVgNURBSample sample;
            // A run of a single sample, exactly on the pole; with a count of 1 the step of 0 isn't
            // needed to reach another one.
            ZiNURBPatch_EvaluateRun(&span, u, v, 0.0f, 1, &sample);
            // The reference is taken 1e-4 away from the pole, where the u tangent is short but not
            // zero. The difference step is a hundred times smaller, so beside - h and beside + h
            // both stay between 0 and 1.
            const double beside = atEnd ? 1.0 - 1e-4 : 1e-4, h = 1e-6;
            const Eigen::Vector3d su_ = (p.At(2, 2, u + h, beside) - p.At(2, 2, u - h, beside)) / (2 * h);
            const Eigen::Vector3d sv_ = (p.At(2, 2, u, beside + h) - p.At(2, 2, u, beside - h)) / (2 * h);
            EXPECT_GT(V(sample.normal).dot(su_.cross(sv_).normalized()), 0.99)
                << (atEnd ? "end" : "start") << " u " << u;
            EXPECT_NEAR(V(sample.normal).norm(), 1.0, 1e-5);
        }
    }
}

TEST(NURBSubdivision, WorkedCounts) {
    uint32_t n = 0, nu = 0, nv = 0;
    // The second point is homogeneous: 20 over the weight 2 is x = 10. The leg is thus 10 long,
    // which gives 10 steps at a tolerance of 1 and, rounded up from 3.33, 4 steps at a tolerance
    // of 3.
    const TVgRationalPoint4D straight[2] = {{0, 0, 0, 1}, {20, 0, 0, 2}};
    EXPECT_EQ(ZiNURBSubdivision_CurveWorld(straight, 2, 1.0f, &n), 10u);
    EXPECT_EQ(ZiNURBSubdivision_CurveWorld(straight, 2, 3.0f, &n), 4u);
    const TVgRationalPoint4D half[2] = {{0, 0, 0, 1}, {0.5f, 0, 0, 1}};
    // The expected 32 agrees with the leg of 0.5 times half of 128. The u count of PatchScreen
    // below follows the same sum: 5 times half of 40, over the tolerance 20, is 5.
    EXPECT_EQ(ZiNURBSubdivision_CurveScreen(half, 256, 128, 2, 1.0f, &n), 32u);
    const TVgRationalPoint4D cubic[4] = {{0, 0, 0, 1}, {1, 0, 0, 1}, {1, 3, 0, 1}, {1, 3, 2, 1}};
    EXPECT_EQ(ZiNURBSubdivision_CurveWorld(cubic, 4, 1.0f, &n), 9u) << "3 times the longest leg of 3";
    /* A 3 x 2 net whose longest u leg is between the first two points of its
     * second row. */
    const TVgRationalPoint4D net[6] = {{0, 0, 0, 1}, {1, 0, 0, 1}, {2, 0, 0, 1},
                                       {0, 1, 0, 1}, {5, 1, 0, 1}, {6, 1, 0, 1}};
    // Unlike the cubic curve above, the count here is not multiplied by the number of legs: the
    // longest u leg of 5 over 1 gives 5, although a row has two legs. In v, the leg of sqrt(17),
    // about 4.12, over 0.5 is 8.25, rounded up to 9.
    ZiNURBSubdivision_PatchWorld(net, 3, 2, 1.0f, 0.5f, &nu, &nv);
    EXPECT_EQ(nu, 5u);
    EXPECT_EQ(nv, 9u) << "the column leg from (2, 0) to (6, 1)";
    ZiNURBSubdivision_PatchScreen(net, 100, 40, 3, 2, 20.0f, 20.0f, &nu, &nv);
    EXPECT_EQ(nu, 5u);
    EXPECT_EQ(nv, 5u);
    /* Collinear, evenly spaced: no curvature; all far inside the tolerance
     * radius: one step. */
    const TVgRationalPoint4D line[3] = {{0, 0, 0, 1}, {1, 1, 0, 1}, {2, 2, 0, 1}};
    const TVgRationalPoint3D line2[3] = {{0, 0, 1}, {1, 1, 1}, {2, 2, 1}};
    EXPECT_EQ(ZiNURBSubdivision_CurveCurvature(line, 3, 0.01f, &n), 1u);
    EXPECT_EQ(ZiNURBSubdivision_TrimCurveCurvature(line2, 3, 0.01f, &n), 1u);
    const TVgRationalPoint4D bent[3] = {{0, 0, 0, 1}, {0.1f, 0.1f, 0, 1}, {0.2f, 0, 0, 1}};
    EXPECT_EQ(ZiNURBSubdivision_CurveCurvature(bent, 3, 10.0f, &n), 1u);
    /* Second difference 0.2 with radius 0.2 and tolerance 0.001: epsilon =
     * 0.001 / sqrt(0.199^2 + 1), count ceil(sqrt(2 * 0.2 / (8 epsilon))). */
    const double epsilon = 0.001 / std::sqrt(0.199 * 0.199 + 1.0);
    // In numbers, epsilon is about 0.00098, the quotient about 51 and its root about 7.14, so the
    // count is 8.
    EXPECT_EQ(ZiNURBSubdivision_CurveCurvature(bent, 3, 0.001f, &n),
              (uint32_t)std::ceil(std::sqrt(2 * 0.2 / (8 * epsilon))));
    /* Scaled spans: the larger of the x and y differences chooses the
     * tolerance; ties go to y. */
    ZiNURBSubdivision_PatchScaledSpan(net, 3, 2, 1.0f, 2.0f, 1, 1, &nu, &nv);
    EXPECT_EQ(nu, 10u) << "2 legs times the x difference 5";
    EXPECT_EQ(nv, 4u) << "the x difference 4 beats the y difference 1";
    ZiNURBSubdivision_PatchScaledSpan(net, 3, 2, 1.0f, 2.0f, 1, 4, &nu, &nv);
    EXPECT_EQ(nv, 2u) << "the y difference scaled to 4 ties and wins: 4 / 2";
    // A single leg with an x difference of 10, after division by the weight, scaled by 3 and
    // divided by the tolerance 2: 30 / 2 = 15.
    EXPECT_EQ(ZiNURBSubdivision_CurveScaledSpan(straight, 2, 2.0f, 3, 1, &n), 15u);
}

class BezierCurveTest : public SceneStateTest {};

TEST_F(BezierCurveTest, SamplesLieOnTheBernsteinCurve) {
    struct {
        const char *what;
        std::vector<TVgRationalPoint4D> points;
        uint32_t samples;
        std::vector<TVgPoint3D> expected; /* where the Part states them */
    } cases[] = {
        {"a line", {{0, 0, 0, 1}, {1, 0, 0, 1}}, 3, {{0, 0, 0}, {0.5f, 0, 0}, {1, 0, 0}}},
        {"a heavy middle point",
         {{0, 0, 0, 1}, {1, 1, 0, 2}, {2, 0, 0, 1}},
         3,
         {{0, 0, 0}, {1, 2.0f / 3, 0}, {2, 0, 0}}},
        {"a rational cubic", {{0, 0, 0, 1}, {1, 2, 1, 0.5f}, {3, -1, 2, 3}, {4, 1, 0, 1}}, 17, {}},
    };
    for (const auto &c : cases) {
        TVgObject set = Own(VgAttributeSet_New());
        TVgBezierCurveData data = {(uint32_t)c.points.size(), const_cast<TVgRationalPoint4D *>(c.points.data()), set};
        // The status starts as the opposite of what is expected, so the check fails if the call
        // leaves it untouched. The failing cases in the next test start from success for the same
        // reason.
        TVgStatus status = kVgFailure;
        TVgObject line = Own(ZiBezierCurve_ToPolyLine(&data, c.samples, kVgTrue, nullptr, &status));
        ASSERT_NE(line, nullptr) << c.what;
        EXPECT_EQ(status, kVgSuccess);
        const TVgPolyLineData *d = (const TVgPolyLineData *)ZiObject_PeekData(line);
        ASSERT_EQ(d->numVertices, c.samples) << c.what;
        EXPECT_EQ(d->polyLineAttributeSet, set) << c.what;
        for (uint32_t i = 0; i < c.samples; ++i) {
            // The samples are evenly spaced in the parameter and include both ends: 3 samples sit
            // at 0, 0.5 and 1. At least two are needed, or this would divide by zero.
            const double t = (double)i / (c.samples - 1);
            Vec4 h = Vec4::Zero();
            const int degree = (int)c.points.size() - 1;
            for (int j = 0; j <= degree; ++j) {
                const TVgRationalPoint4D &p = c.points[j];
                // Here x, y and z are plain coordinates beside a weight, unlike the homogeneous
                // points of the evaluation tests, so they are multiplied by w first. For the heavy
                // middle point at t = 0.5 the sum is (1.5, 1, 0, 1.5), which projects to (1, 2/3,
                // 0).
                h += Bernstein(degree, j, t) * Vec4(p.x * p.w, p.y * p.w, p.z * p.w, p.w);
            }
            EXPECT_TRUE(Near(V(d->vertices[i].point), Project(h), 1e-5)) << c.what << " sample " << i;
            if (!c.expected.empty()) {
                EXPECT_TRUE(Near(V(d->vertices[i].point), V(c.expected[i]), 1e-6)) << c.what;
            }
            EXPECT_EQ(d->vertices[i].attributeSet, nullptr);
        }
    }
}

TEST_F(BezierCurveTest, ACountOrAPointCountOutsideTheRangeMakesNothing) {
    const TVgRationalPoint4D points[2] = {{0, 0, 0, 1}, {1, 0, 0, 1}};
    TVgBezierCurveData data = {2, const_cast<TVgRationalPoint4D *>(points), nullptr};
    // Too few samples for a line, and 2048, one more than the count of 2047 that is accepted at
    // the end of this test.
    for (uint32_t count : {0u, 1u, 2048u}) {
        TVgStatus status = kVgSuccess;
        EXPECT_EQ(ZiBezierCurve_ToPolyLine(&data, count, kVgTrue, nullptr, &status), nullptr) << count;
        EXPECT_EQ(status, kVgFailure);
    }
    /* Fewer than two points, or none: nothing, after an assertion. */
    for (const TVgBezierCurveData &bad : {TVgBezierCurveData{0, const_cast<TVgRationalPoint4D *>(points), nullptr},
                                          TVgBezierCurveData{1, const_cast<TVgRationalPoint4D *>(points), nullptr},
                                          TVgBezierCurveData{2, nullptr, nullptr}}) {
        TVgStatus status = kVgSuccess;
        EXPECT_EQ(ZiBezierCurve_ToPolyLine(&bad, 5, kVgTrue, nullptr, &status), nullptr) << bad.numPoints;
        EXPECT_EQ(status, kVgFailure);
    }
    TVgStatus status = kVgFailure;
    TVgObject line = Own(ZiBezierCurve_ToPolyLine(&data, 2047, kVgTrue, nullptr, &status));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(((const TVgPolyLineData *)ZiObject_PeekData(line))->numVertices, 2047u);
}
