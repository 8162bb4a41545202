/*
 * Tests of the math internals: exact cases, analytic properties (areas,
 * round trips, enclosure) and differential checks against Eigen on random
 * well-conditioned inputs, with points as row vectors (p' = p M).
 */
#include "Math/Bounds.h"
#include "Math/Color.h"
#include "Math/LU.h"
#include "Math/Matrix.h"
#include "Math/Normal.h"
#include "Math/Point.h"
#include "Math/Polar.h"
#include "Math/Quaternion.h"
#include "Math/Scalar.h"
#include "Math/Transform.h"
#include "Math/Vector.h"

#include "DebugCapture.h"
#include "MathPosts.h"

#include <Eigen/Dense>
#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

// Kept in double so that multiples such as 1.5 * kPi are formed in double and rounded to float
// only once, at the cast.
constexpr double kPi = 3.14159265358979323846;

// One engine with a fixed seed serves every helper below, so a run is repeatable. The static is
// built on first use and keeps its position between tests: adding or removing a draw, or running
// only some of the tests, changes the values that later draws return.
std::mt19937 &Rng() {
    static std::mt19937 rng(20240611u);
    return rng;
}

// The range is half open, [lo, hi). The distribution is built anew for each call, so the only
// state carried over is that of Rng(). In a braced list the draws run left to right, while as
// arguments of a call their order is up to the compiler.
float Uniform(float lo = -1.0f, float hi = 1.0f) { return std::uniform_real_distribution<float>(lo, hi)(Rng()); }

// Draws points in the cube and keeps those with a length between 0.2 and 1, then scales them to
// length 1. The upper limit cuts off the corners of the cube, which would otherwise make diagonal
// directions more frequent. The lower limit avoids dividing by a tiny length. About 52% of the
// draws are accepted, so the loop takes about two rounds on average.
TVgVector3D RandomUnit() {
    for (;;) {
        TVgVector3D v = {Uniform(), Uniform(), Uniform()};
        double l = std::sqrt((double)v.x * v.x + (double)v.y * v.y + (double)v.z * v.z);
        if (l > 0.2 && l < 1.0) return TVgVector3D{(float)(v.x / l), (float)(v.y / l), (float)(v.z / l)};
    }
}

/* Entries in [-1, 1] with 3 added on the diagonal: far from singular. */
template <typename M, int N>
M RandomWellConditioned() {
    // N is not derived from M and has to be its dimension: with a smaller N the remaining entries
    // would stay unwritten. Diagonal entries end up in [2, 4], the others in [-1, 1].
    M m;
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) m.value[i][j] = Uniform() + (i == j ? 3.0f : 0.0f);
    return m;
}

// Indices are copied as they are, without a transpose, so a row-vector matrix stays one and
// products are written in the same order on both sides. Widening float to double is exact, so the
// reference is computed from precisely the values the tested function received.
Eigen::Matrix4d ToEigen(const TVgMatrix4x4 &m) {
    Eigen::Matrix4d e;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) e(i, j) = m.value[i][j];
    return e;
}

Eigen::Matrix3d ToEigen(const TVgMatrix3x3 &m) {
    Eigen::Matrix3d e;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) e(i, j) = m.value[i][j];
    return e;
}

Eigen::Vector3d ToEigen(const TVgVector3D &v) { return Eigen::Vector3d(v.x, v.y, v.z); }
Eigen::Vector3d ToEigen(const TVgPoint3D &p) { return Eigen::Vector3d(p.x, p.y, p.z); }

/* The largest entry of the difference, relative to the reference's scale. */
template <typename A, typename B>
double RelativeError(const A &actual, const B &expected) {
    // The divisor is at least 1, so the error is relative for large references and absolute for
    // small ones. With a largest expected entry of 50, a difference of 5e-5 counts as 1e-6; with a
    // largest entry of 0.01 the divisor stays 1, and rounding noise around zero is not blown up.
    return (actual - expected).cwiseAbs().maxCoeff() / std::max(1.0, expected.cwiseAbs().maxCoeff());
}

/* The rotation matrix that acts on row vectors as the column-vector
 * rotation R does on columns. */
Eigen::Matrix3d RowForm(const Eigen::Matrix3d &r) { return r.transpose(); }

// The Eigen constructor takes w first, although coeffs() lists x, y, z, w. Swapping the arguments
// to match coeffs() would compile and give another rotation.
Eigen::Quaterniond ToEigen(const TVgQuaternion &q) { return Eigen::Quaterniond(q.w, q.x, q.y, q.z); }

// The axis has to be of unit length for the result to be a unit quaternion, which is why it comes
// from RandomUnit. The angle stays within 3 radians either way, just short of a half turn.
TVgQuaternion RandomUnitQuaternion() {
    TVgVector3D axis = RandomUnit();
    TVgQuaternion q;
    ZiQuaternion_SetRotateAboutAxis(&q, &axis, Uniform(-3.0f, 3.0f));
    return q;
}

/* q and -q are the same rotation. */
double QuaternionDistance(const TVgQuaternion &a, const TVgQuaternion &b) {
    // Sums the absolute differences of the components once against b and once against -b and takes
    // the smaller sum. For (1, 0, 0, 0) and (-1, 0, 0, 0) the sums are 2 and 0, so the distance is
    // 0.
    double plus = std::fabs(a.w - b.w) + std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z);
    double minus = std::fabs(a.w + b.w) + std::fabs(a.x + b.x) + std::fabs(a.y + b.y) + std::fabs(a.z + b.z);
    return std::min(plus, minus);
}

}  // namespace

/* ------------------------------------------------------------------------ */
/* Scalars and float-to-integer conversion                                   */

TEST(MathScalar, FloatToIntTruncatesAndRoundsAsDefinedForEveryInput) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float value;
        // The rounded column is value + 0.5 cut off toward zero, not the nearest integer: -2.7
        // becomes -2.2 and then -2. For 0.49999997 the sum has to be formed in more than float
        // precision, because a float sum would round up to 1.0 and give 1 instead of 0.
        // Out-of-range values saturate and NaN gives 0 in both columns.
        int32_t truncated, rounded;
    } cases[] = {
        {2.5f, 2, 3},
        {-2.5f, -2, -2},
        {-2.7f, -2, -2},
        {-1.7f, -1, -1},
        {0.49999997f, 0, 0},
        {1e20f, INT32_MAX, INT32_MAX},
        {-1e20f, INT32_MIN, INT32_MIN},
        {inf, INT32_MAX, INT32_MAX},
        {-inf, INT32_MIN, INT32_MIN},
        {nan, 0, 0},
        {2147483520.0f, 2147483520, 2147483520},
    };
    for (const Case &c : cases) {
        // Both truncating functions are held to the same column, so they have to agree on
        // infinities, NaN and saturation too.
        EXPECT_EQ(ZiMath_FloatToInt(c.value), c.truncated) << "FloatToInt(" << c.value << ")";
        EXPECT_EQ(ZiMath_FloatToIntUnused(c.value), c.truncated) << "FloatToIntUnused(" << c.value << ")";
        EXPECT_EQ(ZiMath_FloatToIntRounded(c.value), c.rounded) << "FloatToIntRounded(" << c.value << ")";
    }
    EXPECT_EQ(ZiMath_FloatToInt64(1e30), INT64_MAX) << "the 64-bit conversion saturates";
    EXPECT_EQ(ZiMath_FloatToInt64(-1e30), INT64_MIN) << "the 64-bit conversion saturates below";
    // 4294967297 is 2^32 + 1, so keeping the low 32 bits leaves 1. The value has to travel as a
    // double: floats of that size are 512 apart, and 2^32 itself would leave 0.
    EXPECT_EQ((int32_t)(uint32_t)ZiMath_FloatToInt64(4294967297.0), 1) << "the low 32 bits wrap";
}

TEST(MathScalar, SignClampStepAndSmoothStepFollowTheirDefinitions) {
    // Zero counts as positive and NaN as negative, which is what a single comparison value >= 0
    // gives, since any comparison with NaN is false.
    EXPECT_EQ(ZiMath_Sign(0.0f), 1.0f) << "sign of zero";
    EXPECT_EQ(ZiMath_Sign(-0.5f), -1.0f) << "sign of a negative";
    EXPECT_EQ(ZiMath_Sign(std::numeric_limits<float>::quiet_NaN()), -1.0f) << "NaN counts as below";
    // The limits come first and the value last, unlike std::clamp. ZiMath_Step likewise takes the
    // edge before the value, and a value equal to the edge already yields 1.
    EXPECT_EQ(ZiMath_Clamp(0.0f, 1.0f, 1.5f), 1.0f) << "clamp above";
    EXPECT_EQ(ZiMath_Clamp(0.0f, 1.0f, -0.5f), 0.0f) << "clamp below";
    EXPECT_EQ(ZiMath_Clamp(0.0f, 1.0f, 0.25f), 0.25f) << "clamp inside";
    EXPECT_EQ(ZiMath_Step(1.0f, 0.5f), 0.0f) << "step below the edge";
    EXPECT_EQ(ZiMath_Step(1.0f, 1.0f), 1.0f) << "step at the edge";
    EXPECT_NEAR(ZiMath_SmoothStep(0.0f, 1.0f, 0.5f), 0.5f, 1e-6f) << "smooth step midpoint";
    EXPECT_EQ(ZiMath_SmoothStep(0.0f, 1.0f, -1.0f), 0.0f) << "smooth step below";
    EXPECT_EQ(ZiMath_SmoothStep(0.0f, 1.0f, 2.0f), 1.0f) << "smooth step above";
    // -7.5 is -3 times 2 with -1.5 left over: the quotient is cut toward zero, so the remainder is
    // negative here and a caller that needs a result in [0, 2) has to shift it.
    EXPECT_FLOAT_EQ(ZiMath_Mod(-7.5f, 2.0f), -1.5f) << "remainder keeps the sign of a";
    EXPECT_FLOAT_EQ(ZiMath_Lerp(2.0f, 4.0f, 1.5f), 5.0f) << "lerp extrapolates";
}

TEST(MathScalar, SplineKeepsItsBasisAndWrapsParametersOutsideTheUnitInterval) {
    // Five knots form a closed loop of five spans, each 0.2 wide in the parameter. The knots are
    // distinct powers of two, so picking a wrong neighbour shows up in the result.
    const float knots[5] = {1.0f, 2.0f, 4.0f, 8.0f, 16.0f};
    /* At the start of a span only the last basis row counts: 0.5 times the
     * second knot of the span. */
    EXPECT_FLOAT_EQ(ZiMath_Spline(knots, 5, 0.0f), 0.5f * knots[1]) << "basis last row";
    EXPECT_FLOAT_EQ(ZiMath_Spline(knots, 5, 0.2f), 0.5f * knots[2]) << "second span start";
    /* The last span wraps to the first knots. */
    float x = 0.5f;
    // The parameter 0.9 lies 4.5 spans in, so span 4 is evaluated at x = 0.5 with the knots 16, 1,
    // 2, 4. The coefficients are then c0 = -7.5, c1 = 15.5, c2 = -7 and c3 = 0.5, and the cubic
    // gives -0.0625.
    float c0 = -0.5f * 16 + 1.5f * 1 - 1.5f * 2 + 0.5f * 4, c1 = 1.0f * 16 - 2.5f * 1 + 2.0f * 2 - 0.5f * 4;
    float c2 = -0.5f * 16 + 0.5f * 2, c3 = 0.5f * 1;
    EXPECT_NEAR(ZiMath_Spline(knots, 5, 0.9f), ((c0 * x + c1) * x + c2) * x + c3, 1e-4f) << "wrapping span";

    DebugCapture debug;
    // Both parameters fall well inside a span, 0.3 at 1.5 spans and 0.65 at 3.25. The rounding
    // lost in adding and removing whole periods therefore cannot push the evaluation into a
    // neighbouring span.
    for (float t : {0.3f, 0.65f}) {
        float inside = ZiMath_Spline(knots, 5, t);
        EXPECT_NEAR(ZiMath_Spline(knots, 5, t + 1.0f), inside, 1e-4f) << "t + 1 wraps, t = " << t;
        EXPECT_NEAR(ZiMath_Spline(knots, 5, t - 1.0f), inside, 1e-4f) << "t - 1 wraps, t = " << t;
        // The tolerance is ten times wider than above because floats near 40 are about 4e-6 apart,
        // and that loss is multiplied by the five spans and by the slope of the curve.
        EXPECT_NEAR(ZiMath_Spline(knots, 5, t + 40.0f), inside, 1e-3f) << "t + 40 wraps, t = " << t;
    }
    // Two parameters times three shifted calls make six reports; the unshifted calls lie in [0, 1)
    // and must add none.
    EXPECT_EQ(debug.Count("a < length"), 6u) << "every parameter outside [0, 1) is reported";
    /* Extreme parameters read nothing outside the list (the sanitizer
     * watches) and answer something. */
    (void)ZiMath_Spline(knots, 5, 1e30f);
    (void)ZiMath_Spline(knots, 5, -1e30f);
    (void)ZiMath_Spline(knots, 5, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(ZiMath_Spline(knots, 0, 0.5f), 0.0f) << "an empty list answers 0";
    EXPECT_GE(debug.Count("length >= 4"), 1u) << "a short list is reported";
}

/* ------------------------------------------------------------------------ */
/* Points and vectors                                                         */

TEST(MathVector, NormalizeGivesUnitVectorsOrNullWithACopyForShortOnes) {
    TVgVector3D v = {3.0f, 4.0f, 0.0f}, r;
    EXPECT_EQ(ZiVector3D_Normalize(&v, &r), &r) << "a long vector answers the result";
    EXPECT_FLOAT_EQ(r.x, 0.6f) << "x of (3, 4, 0) normalised";
    EXPECT_FLOAT_EQ(r.y, 0.8f) << "y of (3, 4, 0) normalised";
    EXPECT_EQ(r.z, 0.0f) << "z of (3, 4, 0) normalised";
    // A vector can be too short without being zero: 1e-8 is refused as well. The answer is NULL,
    // yet the output is written with a copy of the input, so a caller has to look at the returned
    // pointer to tell a unit vector from a copied short one. The 7s make a missing write visible.
    for (TVgVector3D shortOne : {TVgVector3D{0, 0, 0}, TVgVector3D{1e-8f, 0, 0}}) {
        TVgVector3D out = {7, 7, 7};
        EXPECT_EQ(ZiVector3D_Normalize(&shortOne, &out), nullptr) << "short vector " << shortOne.x;
        EXPECT_EQ(std::memcmp(&out, &shortOne, sizeof out), 0) << "the result holds the input";
    }
    TVgVector2D v2 = {0.0f, -2.0f};
    ZiVector2D_Normalize(&v2, &v2);
    EXPECT_EQ(v2.y, -1.0f) << "2D normalise in place";
    TVgVector4D v4 = {1, 1, 1, 1};
    ZiVector4D_Normalize(&v4, &v4);
    // (1, 1, 1, 1) has length 2, hence 0.5. A length taken over x, y and z alone would give about
    // 0.577.
    EXPECT_FLOAT_EQ(v4.w, 0.5f) << "4D normalise runs over w";
}

// The 2D cross is a scalar whose sign gives the turning direction, and the 3D and 4D forms return
// a vector perpendicular to their inputs. The order of the operands matters in each of them, so
// the signs are pinned down along with the orthogonality.
TEST(MathVector, CrossProductsAreOrthogonalAndSigned) {
    TVgVector2D x = {1, 0}, y = {0, 1};
    EXPECT_EQ(ZiVector2D_Cross(&x, &y), 1.0f) << "x cross y";
    EXPECT_EQ(ZiVector2D_Cross(&y, &x), -1.0f) << "y cross x";
    TVgPoint3D p0 = {0, 0, 0}, p1 = {1, 0, 0}, p2 = {0, 1, 0};
    TVgVector3D n;
    ZiPoint3D_CrossProductTri(&p0, &p1, &p2, &n);
    EXPECT_EQ(n.x, 0.0f) << "triangle normal x";
    EXPECT_EQ(n.y, 0.0f) << "triangle normal y";
    EXPECT_EQ(n.z, 1.0f) << "triangle normal z";
    TVgVector3D a = {1, 2, 3}, b = {-2, 0.5f, 4};
    // The result overwrites the first operand, so all three components have to be computed before
    // any is stored. The expected value is built from literals because a no longer holds its input
    // afterwards.
    ZiVector3D_Cross(&a, &b, &a);
    Eigen::Vector3d expected = Eigen::Vector3d(1, 2, 3).cross(Eigen::Vector3d(-2, 0.5, 4));
    EXPECT_LT(RelativeError(ToEigen(a), expected), 1e-6) << "3D cross with the result as an input";

    for (int trial = 0; trial < 20; ++trial) {
        TVgVector4D u = {Uniform(), Uniform(), Uniform(), Uniform()}, v = {Uniform(), Uniform(), Uniform(), Uniform()},
                    w = {Uniform(), Uniform(), Uniform(), Uniform()}, c;
        ZiVector4D_Cross(&u, &v, &w, &c);
        EXPECT_NEAR(ZiVector4D_Dot(&c, &u), 0.0f, 1e-5f) << "4D cross is orthogonal to the first input";
        EXPECT_NEAR(ZiVector4D_Dot(&c, &v), 0.0f, 1e-5f) << "4D cross is orthogonal to the second input";
        EXPECT_NEAR(ZiVector4D_Dot(&c, &w), 0.0f, 1e-5f) << "4D cross is orthogonal to the third input";
        Eigen::Matrix4d m;
        // The comma initialiser fills row by row, which puts the cross product into the last row.
        // Its cofactor signs there are opposite to the signs inside the cross, and this is where
        // the minus in the expectation comes from.
        m << u.x, u.y, u.z, u.w, v.x, v.y, v.z, v.w, w.x, w.y, w.z, w.w, c.x, c.y, c.z, c.w;
        /* Component i is (-1)^i times the minor without column i, so expanding
         * along the last row gives -|c|^2. */
        EXPECT_NEAR(m.determinant(), -ZiVector4D_Dot(&c, &c), 1e-4) << "the cross is made of the signed minors";
    }
}

TEST(MathPoint, ConversionsRatiosAndDistancesMatchTheirRules) {
    // These conversions treat the last coordinate as a homogeneous weight: lifting sets it to 1
    // and lowering divides by it, so (2, 4, 2) becomes (1, 2).
    TVgVector2D v2 = {2, 3};
    TVgVector3D v3;
    ZiVector2D_To3D(&v2, &v3);
    EXPECT_EQ(v3.z, 1.0f) << "2D vector lifted with 1";
    TVgVector3D h = {2, 4, 2};
    ZiVector3D_To2D(&h, &v2);
    EXPECT_EQ(v2.x, 1.0f) << "3D vector divided by z";
    EXPECT_EQ(v2.y, 2.0f) << "3D vector divided by z";
    TVgRationalPoint4D r4 = {2, 4, 6, 2};
    TVgPoint3D p3;
    ZiRationalPoint4D_To3D(&r4, &p3);
    EXPECT_EQ(p3.x, 1.0f) << "rational point divided by w";
    EXPECT_EQ(p3.z, 3.0f) << "rational point divided by w";

    // Both rational points stand for the Cartesian origin, yet their distance is 1, because the
    // difference is taken over all four coordinates without dividing by w first. Points have to be
    // converted before their distance means a distance in space.
    TVgRationalPoint4D w1 = {0, 0, 0, 1}, w2 = {0, 0, 0, 2};
    EXPECT_EQ(ZiRationalPoint4D_Distance(&w1, &w2), 1.0f) << "the weight is a coordinate of the distance";
    TVgPoint3D a = {1, 2, 3}, b = {4, 6, 3};
    EXPECT_EQ(ZiPoint3D_Distance(&a, &b), 5.0f) << "3-4-5 distance";
    EXPECT_EQ(ZiPoint3D_DistanceSquared(&a, &b), 25.0f) << "squared distance";

    struct Ratio {
        // k1 is the share of the first point, r1 / (r1 + r2). For 3:1 it is 0.75, so the result
        // lies nearer to a, the point that goes with r1, and a ratio of 1:0 gives a itself.
        float r1, r2, k1;
    } ratios[] = {{1, 0, 1.0f}, {2, 2, 0.5f}, {3, 1, 0.75f}};
    for (const Ratio &r : ratios) {
        TVgPoint3D out;
        ZiPoint3D_RRatio(&a, &b, r.r1, r.r2, &out);
        EXPECT_FLOAT_EQ(out.x, a.x * r.k1 + b.x * (1 - r.k1)) << "ratio " << r.r1 << ":" << r.r2;
        EXPECT_FLOAT_EQ(out.y, a.y * r.k1 + b.y * (1 - r.k1)) << "ratio " << r.r1 << ":" << r.r2;
    }
}

TEST(MathPoint, RatioAssertionsReportAndCarryOn) {
    DebugCapture debug;
    TVgPoint2D a = {0, 0}, b = {2, 2}, out;
    EXPECT_EQ(ZiPoint2D_RRatio(&a, &b, -1.0f, 1.0f, &out), &out) << "the internal ratio carries on";
    // The counts look for the text of the asserted condition, so rewording an assertion in the
    // library has to be matched here. The values in out are not examined after a bad ratio, only
    // the returned pointer and the report.
    EXPECT_EQ(debug.Count("r1 >= 0.0"), 1u) << "negative r1 reported";
    ZiPoint2D_RRatio(&a, &b, 0.0f, 0.0f, &out);
    EXPECT_EQ(debug.Count("!(r1 == 0.0 && r2 == 0.0)"), 1u) << "both zero reported";
}

// GoogleTest names a suite after its fixture class and does not allow TEST and TEST_F in one
// suite. Tests that check posted messages therefore get their own empty class over MathPosts,
// beside the plain suites, as further down.
class MathAffine : public MathPosts {};

TEST_F(MathAffine, WeightsNearOneAreUsedAndOthersRenormalisedWithAWarning) {
    TVgPoint2D pts[2] = {{0, 0}, {2, 2}}, out;
    // The sum is 1.00005, and using the weights as given yields 2 * 0.50005 = 1.0001.
    // Renormalising would yield about 1.00005, far enough away for the float comparison to tell
    // the two paths apart.
    float nearOne[2] = {0.5f, 0.50005f};
    EXPECT_EQ(ZiPoint2D_AffineComb(pts, nearOne, 2, &out), &out) << "near-one weights";
    EXPECT_FLOAT_EQ(out.x, 1.0001f) << "weights within the tolerance are used as given";
    ExpectNothingPosted("weights summing to 1.00005");

    // Each weight is divided by the sum 2, so the point is 0.5 * 0 + 0.5 * 2 = 1. Without that
    // step it would be 2. Unlike a zero sum, this case still delivers a result along with the
    // warning.
    float two[2] = {1.0f, 1.0f};
    EXPECT_EQ(ZiPoint2D_AffineComb(pts, two, 2, &out), &out) << "weights summing to 2";
    EXPECT_FLOAT_EQ(out.x, 1.0f) << "renormalised weights";
    ExpectWarning(kVgWarningSuspiciousValue,
                  "ZiPoint2D_AffineComb: Weights should sum to 1.0. Normalizing weights for computation.",
                  "weights summing to 2");

    // The weights 1, 1 and 3 average to 5/3, and the result keeps that w. Nothing is divided
    // through, so the point is still rational and has to be converted before use as a Cartesian
    // one.
    TVgRationalPoint4D p4[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 3}}, r4;
    float thirds[3] = {1.0f / 3, 1.0f / 3, 1.0f / 3};
    ZiRationalPoint4D_AffineComb(p4, thirds, 3, &r4);
    EXPECT_FLOAT_EQ(r4.w, 5.0f / 3) << "the weight is combined like the coordinates";
    ExpectNothingPosted("thirds");
}

// A sum of zero leaves nothing to divide by, so the functions return NULL and do not touch the
// result. The warning text is the same one that a successful renormalisation posts, so only the
// return value tells the two outcomes apart.
TEST_F(MathAffine, WeightsSummingToZeroFailWithTheWarningAndLeaveTheResult) {
    struct Case {
        const char *name;
        // Each function has its own point type, so a lambda without captures wraps the call and
        // reduces it to a bool; lacking captures is what lets it convert to a plain function
        // pointer. The results are preset to 9 so that any write shows.
        bool (*call)(const float *weights);
    } cases[] = {
        {"ZiPoint2D_AffineComb",
         [](const float *w) {
             TVgPoint2D p[2] = {{1, 2}, {3, 4}}, r = {9, 9};
             return ZiPoint2D_AffineComb(p, w, 2, &r) == nullptr && r.x == 9 && r.y == 9;
         }},
        {"ZiParam2D_AffineComb",
         [](const float *w) {
             TVgParam2D p[2] = {{1, 2}, {3, 4}}, r = {9, 9};
             return ZiParam2D_AffineComb(p, w, 2, &r) == nullptr && r.u == 9 && r.v == 9;
         }},
        {"ZiRationalPoint3D_AffineComb",
         [](const float *w) {
             TVgRationalPoint3D p[2] = {{1, 2, 1}, {3, 4, 1}}, r = {9, 9, 9};
             return ZiRationalPoint3D_AffineComb(p, w, 2, &r) == nullptr && r.x == 9 && r.w == 9;
         }},
        {"ZiPoint3D_AffineComb",
         [](const float *w) {
             TVgPoint3D p[2] = {{1, 2, 3}, {3, 4, 5}}, r = {9, 9, 9};
             return ZiPoint3D_AffineComb(p, w, 2, &r) == nullptr && r.x == 9 && r.z == 9;
         }},
        {"ZiRationalPoint4D_AffineComb",
         [](const float *w) {
             TVgRationalPoint4D p[2] = {{1, 2, 3, 1}, {3, 4, 5, 1}}, r = {9, 9, 9, 9};
             return ZiRationalPoint4D_AffineComb(p, w, 2, &r) == nullptr && r.x == 9 && r.w == 9;
         }},
    };
    const float zeroSum[2] = {1.0f, -1.0f};
    for (const Case &c : cases) {
        EXPECT_TRUE(c.call(zeroSum)) << c.name << " answers NULL and leaves the result";
        ExpectWarning(kVgWarningSuspiciousValue,
                      std::string(c.name) + ": Weights should sum to 1.0. Normalizing weights for computation.",
                      c.name);
    }
}

/* ------------------------------------------------------------------------ */
/* Polar and spherical points                                                 */

TEST(MathPolar, ConversionsGiveTheDefinedAnglesAndRanges) {
    struct PolarCase {
        TVgPoint2D p;
        // Angles run from 0 up to a full turn. The point (0, -1) therefore gives 1.5 pi, where
        // std::atan2 would give -pi / 2, and the origin, which has no direction, gives 0.
        float r, theta;
    } polar[] = {{{0, 0}, 0, 0}, {{1, 0}, 1, 0}, {{-1, 0}, 1, (float)kPi}, {{0, -1}, 1, (float)(1.5 * kPi)}};
    for (const PolarCase &c : polar) {
        TVgPolarPoint out;
        ZiPoint2D_ToPolar(&c.p, &out);
        EXPECT_FLOAT_EQ(out.r, c.r) << "r of (" << c.p.x << ", " << c.p.y << ")";
        EXPECT_FLOAT_EQ(out.theta, c.theta) << "theta of (" << c.p.x << ", " << c.p.y << ")";
    }
    struct SphereCase {
        TVgPoint3D p;
        // phi is measured from the positive z axis and theta around it, so points on the axis get
        // theta 0. The two cases with 1e-10 expect 1.1920929e-7, which is 2^-23: a tiny nonzero
        // angle or radius is lifted to that value, while an exact zero stays 0.
        float rho, theta, phi;
    } spherical[] = {
        {{0, 0, 5}, 5, 0, 0},
        {{0, 0, -5}, 5, 0, (float)kPi},
        {{1, 0, 0}, 1, 0, (float)(kPi / 2)},
        {{0, 1, 0}, 1, (float)(kPi / 2), (float)(kPi / 2)},
        {{1, 1e-10f, 0}, 1, 1.1920929e-7f, (float)(kPi / 2)},
        {{1e-10f, 0, 0}, 1.1920929e-7f, 0, (float)(kPi / 2)},
        {{0, 0, 0}, 0, 0, 0},
    };
    for (const SphereCase &c : spherical) {
        TVgSphericalPoint out;
        ZiPoint3D_ToSpherical(&c.p, &out);
        EXPECT_FLOAT_EQ(out.rho, c.rho) << "rho of (" << c.p.x << ", " << c.p.y << ", " << c.p.z << ")";
        EXPECT_FLOAT_EQ(out.theta, c.theta) << "theta of (" << c.p.x << ", " << c.p.y << ", " << c.p.z << ")";
        EXPECT_FLOAT_EQ(out.phi, c.phi) << "phi of (" << c.p.x << ", " << c.p.y << ", " << c.p.z << ")";
    }
}

// Converting there and back checks the two directions against each other without a separate
// reference. The tolerance of 1e-5 is about ten float steps at a coordinate of 10.
TEST(MathPolar, CartesianPointsSurviveRoundTrips) {
    for (int trial = 0; trial < 200; ++trial) {
        TVgPoint2D p = {Uniform(-10, 10), Uniform(-10, 10)}, back;
        TVgPolarPoint polar;
        ZiPoint2D_ToPolar(&p, &polar);
        EXPECT_GE(polar.theta, 0.0f) << "theta is never negative";
        ZiPolarPoint_ToPoint2D(&polar, &back);
        EXPECT_NEAR(back.x, p.x, 1e-5f) << "polar round trip x";
        EXPECT_NEAR(back.y, p.y, 1e-5f) << "polar round trip y";

        TVgPoint3D q = {Uniform(-10, 10), Uniform(-10, 10), Uniform(-10, 10)}, qBack;
        TVgSphericalPoint s;
        ZiPoint3D_ToSpherical(&q, &s);
        // The limits are 2 pi and pi rounded to float, both slightly above the true values, and
        // they are inclusive because an angle just below a full or half turn can round onto them.
        EXPECT_TRUE(s.theta >= 0 && s.theta <= 6.2831855f && s.phi >= 0 && s.phi <= 3.1415927f) << "angles in range";
        ZiSphericalPoint_ToPoint3D(&s, &qBack);
        EXPECT_NEAR(qBack.x, q.x, 1e-5f) << "spherical round trip x";
        EXPECT_NEAR(qBack.y, q.y, 1e-5f) << "spherical round trip y";
        EXPECT_NEAR(qBack.z, q.z, 1e-5f) << "spherical round trip z";
    }
    DebugCapture debug;
    // 7 exceeds 2 pi, about 6.283. The range check only reports: cosine and sine are periodic, so
    // the conversion still gives a meaningful point.
    TVgPolarPoint outside = {1, 7}, *in = &outside;
    TVgPoint2D p;
    ZiPolarPoint_ToPoint2D(in, &p);
    EXPECT_EQ(debug.Count("polarPoint->theta <= kVg2Pi"), 1u) << "theta beyond 2 pi is reported";
    EXPECT_FLOAT_EQ(p.x, (float)std::cos(7.0)) << "and converted anyway";
}

/* ------------------------------------------------------------------------ */
/* Matrices                                                                   */

TEST(MathMatrix, MultiplyInverseDeterminantAndAdjointAgreeWithEigen) {
    for (int trial = 0; trial < 50; ++trial) {
        TVgMatrix4x4 a = RandomWellConditioned<TVgMatrix4x4, 4>(), b = RandomWellConditioned<TVgMatrix4x4, 4>(), r;
        ZiMatrix4x4_Multiply(&a, &b, &r);
        EXPECT_LT(RelativeError(ToEigen(r), ToEigen(a) * ToEigen(b)), 1e-6) << "4x4 multiply";
        // Writing the product into either operand has to give the same bytes as a separate result.
        // That holds only if the inputs are read completely, or copied, before the first entry is
        // stored.
        TVgMatrix4x4 inPlace = a;
        ZiMatrix4x4_Multiply(&inPlace, &b, &inPlace);
        EXPECT_EQ(std::memcmp(&inPlace, &r, sizeof r), 0) << "4x4 multiply into the first input";
        inPlace = b;
        ZiMatrix4x4_Multiply(&a, &inPlace, &inPlace);
        EXPECT_EQ(std::memcmp(&inPlace, &r, sizeof r), 0) << "4x4 multiply into the second input";

        // ASSERT rather than EXPECT, because the next check reads r and would otherwise compare
        // leftovers of the multiplication.
        ASSERT_EQ(ZiMatrix4x4_Invert(&a, &r), &r) << "invert a well-conditioned 4x4";
        EXPECT_LT(RelativeError(ToEigen(r), ToEigen(a).inverse()), 1e-5) << "4x4 inverse";
        // The tolerance scales with the determinant, since with a diagonal around 3 it can be near
        // 81 and a fixed bound of 1e-5 would be finer than float precision there.
        EXPECT_NEAR(ZiMatrix4x4_Determinant(&a), ToEigen(a).determinant(), 1e-5 * std::fabs(ToEigen(a).determinant()))
            << "4x4 determinant by LU";

        TVgMatrix3x3 c = RandomWellConditioned<TVgMatrix3x3, 3>(), d = RandomWellConditioned<TVgMatrix3x3, 3>(), s;
        ZiMatrix3x3_Multiply(&c, &d, &s);
        EXPECT_LT(RelativeError(ToEigen(s), ToEigen(c) * ToEigen(d)), 1e-6) << "3x3 multiply";
        ASSERT_EQ(ZiMatrix3x3_Invert(&c, &s), &s) << "invert a well-conditioned 3x3";
        EXPECT_LT(RelativeError(ToEigen(s), ToEigen(c).inverse()), 1e-5) << "3x3 inverse";
        double det = ToEigen(c).determinant();
        EXPECT_NEAR(ZiMatrix3x3_Determinant(&c), det, 1e-5 * std::fabs(det)) << "3x3 determinant";
        // The adjoint equals the determinant times the inverse, so Eigen's double results serve as
        // the reference without spelling out the cofactors.
        ZiMatrix3x3_Adjoint(&c, &s);
        EXPECT_LT(RelativeError(ToEigen(s), det * ToEigen(c).inverse()), 1e-5) << "3x3 adjoint";
        // This overwrites c, so it has to stay behind all checks that still use c as their input.
        ZiMatrix3x3_Adjoint(&c, &c);
        EXPECT_EQ(std::memcmp(&c, &s, sizeof s), 0) << "adjoint into its own input";
        ZiMatrix4x4_Transpose(&a, &r);
        EXPECT_EQ(ToEigen(r), ToEigen(a).transpose()) << "4x4 transpose";
    }
}

class MathMatrixPosts : public MathPosts {};

TEST_F(MathMatrixPosts, SingularMatricesPostAndLeaveTheResult) {
    // The identity with row 2 cleared has an exact zero pivot, so the failure does not depend on
    // rounding or on a threshold.
    TVgMatrix4x4 zeroRow, result;
    ZiMatrix4x4_SetIdentity(&zeroRow);
    zeroRow.value[2][0] = zeroRow.value[2][1] = zeroRow.value[2][2] = zeroRow.value[2][3] = 0.0f;
    // The byte pattern makes any write into the result visible in the memcmp, including a write
    // that happens before the singularity is noticed.
    std::memset(&result, 0x5a, sizeof result);
    TVgMatrix4x4 before = result;
    EXPECT_EQ(ZiMatrix4x4_Invert(&zeroRow, &result), nullptr) << "a zero row cannot be inverted";
    EXPECT_EQ(std::memcmp(&before, &result, sizeof result), 0) << "the result is left as it was";
    ExpectWarning(kVgWarningNonInvertibleMatrix, "ZiMatrix4x4_Invert: Non-invertible matrix", "4x4 invert");

    TVgMatrix3x3 zero = {}, result3 = {};
    EXPECT_EQ(ZiMatrix3x3_Invert(&zero, &result3), nullptr) << "the zero 3x3 cannot be inverted";
    ExpectWarning(kVgWarningNonInvertibleMatrix, "ZiMatrix3x3_Invert: Non-invertible matrix", "3x3 invert");

    // A determinant of 0 is the right value here, yet the 4x4 form also posts an error, because
    // its LU decomposition cannot finish on a singular matrix. The 3x3 form returns 0 silently, so
    // swapping one for the other changes what a caller finds posted.
    EXPECT_EQ(ZiMatrix4x4_Determinant(&zeroRow), 0.0f) << "determinant of a zero row";
    ExpectError(kVgErrorParameterOutOfRange, "ZiMatrix4x4_Determinant: Unable to compute determinant.",
                "4x4 determinant");
    EXPECT_EQ(ZiMatrix3x3_Determinant(&zero), 0.0f) << "3x3 determinant of zero";
    ExpectNothingPosted("the 3x3 determinant never posts");
}

TEST(MathMatrix, ExactMatricesGiveExactAnswers) {
    TVgMatrix4x4 m, inv;
    // Reciprocals of powers of two are exact in float, which permits EXPECT_EQ. The call after it
    // also inverts in place.
    ZiMatrix4x4_SetScale(&m, 2, 4, 8);
    ZiMatrix4x4_Invert(&m, &m);
    EXPECT_EQ(m.value[0][0], 0.5f) << "inverse of diag(2, 4, 8, 1) in place";
    EXPECT_EQ(m.value[1][1], 0.25f) << "inverse of diag(2, 4, 8, 1) in place";
    EXPECT_EQ(m.value[2][2], 0.125f) << "inverse of diag(2, 4, 8, 1) in place";
    ZiMatrix4x4_SetIdentity(&m);
    EXPECT_EQ(ZiMatrix4x4_Determinant(&m), 1.0f) << "determinant of the identity";
    // Exchanging two rows flips the sign of the determinant. The LU route has to count this
    // interchange, because the pivot of column 0 is now found in row 1.
    std::swap(m.value[0], m.value[1]);
    EXPECT_EQ(ZiMatrix4x4_Determinant(&m), -1.0f) << "determinant of swapped rows";
    ZiMatrix4x4_SetTranslate(&m, 1, 2, 3);
    ZiMatrix4x4_Invert(&m, &inv);
    // With row vectors the translation sits in row 3, so the inverse of moving by (1, 2, 3)
    // carries -3 at [3][2].
    EXPECT_EQ(inv.value[3][2], -3.0f) << "inverse translation";
}

TEST(MathMatrix, AxisRotationsMatchAngleAxisInRowVectorOrder) {
    const Eigen::Vector3d axes[3] = {Eigen::Vector3d::UnitX(), Eigen::Vector3d::UnitY(), Eigen::Vector3d::UnitZ()};
    TVgMatrix4x4 *(*builders[3])(TVgMatrix4x4 *, float) = {ZiMatrix4x4_SetRotate_X, ZiMatrix4x4_SetRotate_Y,
                                                           ZiMatrix4x4_SetRotate_Z};
    for (int trial = 0; trial < 30; ++trial) {
        float angle = Uniform(-4, 4);
        for (int a = 0; a < 3; ++a) {
            TVgMatrix4x4 m;
            builders[a](&m, angle);
            Eigen::Matrix4d expected = Eigen::Matrix4d::Identity();
            // Eigen builds rotations for column vectors, so the reference has to be transposed
            // before it can be compared. Without RowForm each angle would appear with the wrong
            // sign.
            expected.topLeftCorner<3, 3>() = RowForm(Eigen::AngleAxisd(angle, axes[a]).toRotationMatrix());
            EXPECT_LT(RelativeError(ToEigen(m), expected), 1e-6) << "rotation about axis " << a;
        }
        float ax = Uniform(-3, 3), ay = Uniform(-3, 3), az = Uniform(-3, 3);
        TVgMatrix4x4 xyz;
        ZiMatrix4x4_SetRotate_XYZ(&xyz, ax, ay, az);
        // For columns the rightmost factor acts first, so this product turns about x, then y, then
        // z. Transposing it for row vectors reverses the written order but not the order in which
        // the turns happen.
        Eigen::Matrix3d r =
            (Eigen::AngleAxisd(az, axes[2]) * Eigen::AngleAxisd(ay, axes[1]) * Eigen::AngleAxisd(ax, axes[0]))
                .toRotationMatrix();
        EXPECT_LT(RelativeError(ToEigen(xyz).topLeftCorner<3, 3>(), RowForm(r)), 1e-6) << "x, then y, then z";

        TVgPoint3D origin = {Uniform(-5, 5), Uniform(-5, 5), Uniform(-5, 5)}, p = {Uniform(), Uniform(), Uniform()}, q;
        TVgMatrix4x4 about;
        ZiMatrix4x4_SetRotateAboutPoint(&about, &origin, ax, ay, az);
        ZiPoint3D_Transform(&p, &about, &q);
        // Turning about a point means moving that point to the origin, turning, and moving back. r
        // is the column form here, so it stands to the left of the vector and needs no transpose.
        // The same pattern checks the turn about an axis below.
        Eigen::Vector3d expectedPoint = r * (ToEigen(p) - ToEigen(origin)) + ToEigen(origin);
        EXPECT_LT(RelativeError(ToEigen(q), expectedPoint), 1e-5) << "rotation about a point";

        TVgVector3D axis = RandomUnit();
        ZiMatrix4x4_SetRotateAboutAxis(&about, &origin, &axis, angle);
        ZiPoint3D_Transform(&p, &about, &q);
        expectedPoint = Eigen::AngleAxisd(angle, ToEigen(axis)) * (ToEigen(p) - ToEigen(origin)) + ToEigen(origin);
        EXPECT_LT(RelativeError(ToEigen(q), expectedPoint), 1e-5) << "rotation about an axis through a point";
    }
    TVgMatrix4x4 m;
    TVgPoint3D x = {1, 0, 0}, out;
    ZiMatrix4x4_SetRotate_Z(&m, (float)(kPi / 2));
    ZiPoint3D_Transform(&x, &m, &out);
    EXPECT_NEAR(out.y, 1.0f, 1e-7f) << "a quarter turn about z takes x to y";
    TVgPoint3D origin = {3, -2, 7};
    ZiMatrix4x4_SetRotateAboutPoint(&m, &origin, 0, 0, 0);
    Eigen::Matrix4d identity = Eigen::Matrix4d::Identity();
    // Exact equality is expected: with zero angles the rotation part is the identity, and the
    // moves by -origin and +origin cancel without rounding for these small whole numbers.
    EXPECT_EQ(ToEigen(m), identity) << "zero angles about any point give the identity";
    TVgMatrix3x3 m3;
    TVgPoint2D o2 = {1, 1}, p2 = {2, 1}, q2;
    // Relative to (1, 1) the point (2, 1) is (1, 0), a quarter turn makes it (0, 1), and moving
    // back gives (1, 2).
    ZiMatrix3x3_SetRotateAboutPoint(&m3, &o2, (float)(kPi / 2));
    ZiPoint2D_Transform(&p2, &m3, &q2);
    EXPECT_NEAR(q2.x, 1.0f, 1e-6f) << "2D rotation about (1, 1) takes (2, 1) to (1, 2)";
    EXPECT_NEAR(q2.y, 2.0f, 1e-6f) << "2D rotation about (1, 1) takes (2, 1) to (1, 2)";
}

TEST(MathMatrix, VectorToVectorRotationMapsTheFirstOntoTheSecond) {
    // Sending a to b is not enough, since a mirror image can do that too. The check therefore also
    // demands orthonormal rows and a determinant of +1, which together leave only a rotation.
    auto check = [](const TVgVector3D &a, const TVgVector3D &b, const char *what) {
        TVgMatrix4x4 m;
        TVgVector3D out;
        ZiMatrix4x4_SetRotateVectorToVector(&m, &a, &b);
        ZiVector3D_Transform(&a, &m, &out);
        EXPECT_LT(RelativeError(ToEigen(out), ToEigen(b)), 2e-5) << what << ": a goes to b";
        Eigen::Matrix3d r = ToEigen(m).topLeftCorner<3, 3>();
        EXPECT_LT(RelativeError(r * r.transpose(), Eigen::Matrix3d::Identity()), 1e-5) << what << ": rigid";
        EXPECT_NEAR(r.determinant(), 1.0, 1e-5) << what << ": a rotation";
    };
    for (int trial = 0; trial < 100; ++trial) {
        TVgVector3D a = RandomUnit(), b = RandomUnit();
        // Pairs less than about 2.6 degrees away from parallel or opposite are skipped, because
        // there the cross product that gives the axis is short and loses precision. Exactly equal
        // and exactly opposite vectors are tested on purpose below; the continue leaves those out
        // as well for this one draw.
        if (std::fabs(ToEigen(a).dot(ToEigen(b))) > 0.999) continue;
        check(a, b, "random pair");
        check(a, a, "equal pair");
        check(a, TVgVector3D{-a.x, -a.y, -a.z}, "opposite pair");
    }
    TVgMatrix4x4 m;
    TVgVector3D x = {1, 0, 0}, minusX = {-1, 0, 0};
    ZiMatrix4x4_SetRotateVectorToVector(&m, &x, &minusX);
    // For opposite vectors any axis perpendicular to them would do, so the test fixes the choice
    // for x: a half turn about y, which negates x and z and keeps y.
    const float half[4] = {-1, 1, -1, 1};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(m.value[i][j], i == j ? half[i] : 0.0f) << "half turn about y at [" << i << "][" << j << "]";
}

/* ------------------------------------------------------------------------ */
/* Transforms                                                                 */

TEST(MathTransform, SinglePointsAndVectorsFollowTheRowVectorRules) {
    TVgMatrix4x4 m;
    ZiMatrix4x4_SetIdentity(&m);
    // With 2 in the corner each transformed point gets w = 2, so (1, 2, 3) becomes (0.5, 1, 1.5).
    // Input and output are the same object, so x must not be overwritten before y and z are
    // computed.
    m.value[3][3] = 2.0f;
    TVgPoint3D p = {1, 2, 3};
    ZiPoint3D_Transform(&p, &m, &p);
    EXPECT_EQ(p.x, 0.5f) << "division by the weight";
    EXPECT_EQ(p.z, 1.5f) << "division by the weight";
    ZiMatrix4x4_SetTranslate(&m, 1, 2, 3);
    TVgVector3D v = {4, 5, 6};
    ZiVector3D_Transform(&v, &m, &v);
    EXPECT_EQ(v.x, 4.0f) << "vectors ignore the translation";
    // The weight decides whether row 3 of the matrix takes part: w = 0 makes a direction that
    // ignores the translation, and w = 1 a position that is moved by it.
    TVgRationalPoint4D direction = {1, 0, 0, 0}, origin = {0, 0, 0, 1};
    ZiRationalPoint4D_Transform(&direction, &m, &direction);
    ZiRationalPoint4D_Transform(&origin, &m, &origin);
    EXPECT_EQ(direction.x, 1.0f) << "w = 0 is not translated";
    EXPECT_EQ(direction.y, 0.0f) << "w = 0 is not translated";
    EXPECT_EQ(origin.z, 3.0f) << "w = 1 is translated";
    EXPECT_EQ(origin.w, 1.0f) << "the weight of a translated point";

    TVgMatrix4x4 t, r, tr;
    ZiMatrix4x4_SetTranslate(&t, 1, 0, 0);
    ZiMatrix4x4_SetRotate_Z(&r, (float)(kPi / 2));
    // In row-vector order the left factor acts first, so the origin moves to (1, 0, 0) and then
    // turns to (0, 1, 0). With the factors exchanged it would end at (1, 0, 0).
    ZiMatrix4x4_Multiply(&t, &r, &tr);
    TVgPoint3D zero = {0, 0, 0};
    ZiPoint3D_Transform(&zero, &tr, &zero);
    EXPECT_NEAR(zero.x, 0.0f, 1e-7f) << "translated first, rotated second";
    EXPECT_NEAR(zero.y, 1.0f, 1e-7f) << "translated first, rotated second";
}

TEST(MathTransform, StridedArraysEqualSingleTransformsAndKeepTheRestOfEachRecord) {
    struct Vertex {
        TVgPoint3D point;
        TVgVector3D normal;
    };
    static_assert(sizeof(Vertex) == 24);
    TVgMatrix4x4 m = RandomWellConditioned<TVgMatrix4x4, 4>();
    std::vector<Vertex> in(17), out(17);
    for (Vertex &v : in) v = Vertex{{Uniform(), Uniform(), Uniform()}, {7, 8, 9}};
    for (Vertex &v : out) v = Vertex{{0, 0, 0}, {-1, -2, -3}};
    // 26 and 27 are not multiples of a float and have to behave like 24: the stride is cut down to
    // whole floats, 26 / 4 giving 6 floats or 24 bytes. Stepping by the raw byte count would read
    // misaligned values from the second vertex on.
    for (uint32_t stride : {24u, 26u, 27u}) {
        ASSERT_EQ(ZiPoint3D_To3DTransformArray(&in[0].point, &m, &out[0].point, 17, stride, stride),
                  (TVgStatus)kVgSuccess);
        for (size_t i = 0; i < in.size(); ++i) {
            TVgPoint3D single;
            ZiPoint3D_Transform(&in[i].point, &m, &single);
            // The comparison is bitwise, so the array form has to do the same operations in the
            // same order as the single form. Reordering or fusing the arithmetic in just one of
            // them breaks this test even if the results stay within rounding.
            EXPECT_EQ(std::memcmp(&single, &out[i].point, sizeof single), 0) << "vertex " << i << " stride " << stride;
            EXPECT_EQ(out[i].normal.x, -1.0f) << "the bytes after the point are untouched, vertex " << i;
            EXPECT_EQ(out[i].normal.z, -3.0f) << "the bytes after the point are untouched, vertex " << i;
        }
    }
    std::vector<Vertex> inPlace = in;
    ZiPoint3D_To3DTransformArray(&inPlace[0].point, &m, &inPlace[0].point, 17, 24, 24);
    // out still holds the points from the last stride, made with the same m. This comparison has
    // to stay ahead of the change to m and of the affine call below, which overwrite both.
    for (size_t i = 0; i < in.size(); ++i)
        EXPECT_EQ(std::memcmp(&inPlace[i].point, &out[i].point, sizeof(TVgPoint3D)), 0) << "in place, vertex " << i;

    std::vector<TVgRationalPoint4D> out4(17), out44(17);
    ZiPoint3D_To4DTransformArray(&in[0].point, &m, out4.data(), 17, 24, 16);
    // The second call feeds the 4D output through the same matrix again, so the weights entering
    // it are no longer 1. That exercises column 3 of the input, which the 3D form takes to be 1.
    ZiRationalPoint4D_To4DTransformArray(out4.data(), &m, out44.data(), 17, 16, 16);
    for (size_t i = 0; i < in.size(); ++i) {
        TVgRationalPoint4D single = {in[i].point.x, in[i].point.y, in[i].point.z, 1.0f}, twice;
        ZiRationalPoint4D_Transform(&single, &m, &single);
        EXPECT_EQ(std::memcmp(&single, &out4[i], sizeof single), 0) << "3D to 4D, vertex " << i;
        ZiRationalPoint4D_Transform(&single, &m, &twice);
        EXPECT_EQ(std::memcmp(&twice, &out44[i], sizeof twice), 0) << "4D to 4D, vertex " << i;
    }
    TVgMatrix4x4 identity;
    ZiMatrix4x4_SetIdentity(&identity);
    ZiPoint3D_To4DTransformArray(&in[0].point, &identity, out4.data(), 17, 24, 16);
    EXPECT_EQ(out4[5].w, 1.0f) << "the identity yields w = 1";

    // A nonzero entry in column 3 would alter the weight and hence the division. The affine form
    // has to give the plain sum over column 0 instead, so it suits only matrices whose last column
    // is (0, 0, 0, 1).
    m.value[0][3] = 0.5f;
    ZiPoint3D_To3DAffineTransformArray(&in[0].point, &m, &out[0].point, 17, 24, 24);
    const TVgPoint3D &p = in[3].point;
    EXPECT_FLOAT_EQ(out[3].point.x, p.x * m.value[0][0] + p.y * m.value[1][0] + p.z * m.value[2][0] + m.value[3][0])
        << "the affine array ignores column 3";
    EXPECT_EQ(ZiPoint3D_To3DTransformArray(&in[0].point, &m, &out[0].point, 0, 24, 24), (TVgStatus)kVgSuccess)
        << "a count of 0 transforms nothing";
}

/* ------------------------------------------------------------------------ */
/* Quaternions                                                                */

TEST(MathQuaternion, ProductSlerpAndMatrixRoundTripAgreeWithEigen) {
    for (int trial = 0; trial < 100; ++trial) {
        TVgQuaternion q1 = RandomUnitQuaternion(), q2 = RandomUnitQuaternion(), r;
        ZiQuaternion_Multiply(&q1, &q2, &r);
        // Eigen's product applies its right factor first, whereas ZiQuaternion_Multiply applies
        // its first argument first, so the operands appear exchanged. The coefficients are
        // compared directly, which fixes the sign as well.
        Eigen::Quaterniond expected = ToEigen(q2) * ToEigen(q1);
        EXPECT_LT(RelativeError(ToEigen(r).coeffs(), expected.coeffs()), 1e-6) << "q1 followed by q2";

        float t = Uniform(0, 1);
        TVgQuaternion matched, s;
        // Eigen's slerp takes the shorter arc by itself, while the interpolation here is handed a
        // q1 already moved to the side of q2. Eigen flips the other end instead, so the two
        // results may differ in sign and are compared by QuaternionDistance.
        ZiQuaternion_MatchReflection(&q1, &q2, &matched);
        EXPECT_GE(ZiQuaternion_Dot(&matched, &q2), 0.0f) << "matched to the same side";
        ZiQuaternion_InterpolateLinear(&matched, &q2, t, &s);
        Eigen::Quaterniond slerp = ToEigen(q1).slerp(t, ToEigen(q2));
        EXPECT_LT(QuaternionDistance(
                      s, TVgQuaternion{(float)slerp.w(), (float)slerp.x(), (float)slerp.y(), (float)slerp.z()}),
                  1e-5)
            << "slerp at t = " << t;

        TVgMatrix4x4 m;
        ZiMatrix4x4_SetQuaternion(&m, &q1);
        EXPECT_LT(RelativeError(ToEigen(m).topLeftCorner<3, 3>(), RowForm(ToEigen(q1).toRotationMatrix())), 1e-6)
            << "matrix of a quaternion";
        // w is the cosine of half the angle, so this leaves out turns of more than about 2.94
        // radians, close to a half turn. The continue also skips the comparison of rotated vectors
        // at the end of the loop.
        if (std::fabs(q1.w) < 0.1f) continue;
        TVgQuaternion back;
        ASSERT_EQ(ZiQuaternion_SetMatrix(&back, &m), &back) << "a rotation matrix turns into a quaternion";
        EXPECT_LT(QuaternionDistance(back, q1), 1e-5) << "matrix-quaternion round trip";

        TVgVector3D v = {Uniform(), Uniform(), Uniform()}, byQ, byM;
        ZiVector3D_TransformQuaternion(&v, &q1, &byQ);
        ZiVector3D_Transform(&v, &m, &byM);
        EXPECT_LT(RelativeError(ToEigen(byQ), ToEigen(byM)), 1e-5) << "quaternion and its matrix rotate alike";
    }
    TVgQuaternion qz, qx, both;
    ZiQuaternion_SetRotate_Z(&qz, (float)(kPi / 2));
    TVgVector3D x = {1, 0, 0}, y = {0, 1, 0}, out;
    ZiVector3D_TransformQuaternion(&x, &qz, &out);
    EXPECT_NEAR(out.y, 1.0f, 1e-6f) << "a quarter turn about z takes x to y";
    ZiQuaternion_SetRotate_X(&qx, (float)(kPi / 2));
    // The order shows in the result: turning about x first takes y to z, where the turn about z
    // has no effect. The other way round y would go to -x and stay there.
    ZiQuaternion_Multiply(&qx, &qz, &both);
    ZiVector3D_TransformQuaternion(&y, &both, &out);
    EXPECT_NEAR(out.z, 1.0f, 1e-6f) << "y goes to z about x, then stays on the z axis";
}

class MathQuaternionPosts : public MathPosts {};

// The function returns the address where the valid quaternion is, which is the input when there is
// nothing to scale. Callers have to go on with the returned pointer, because the result argument
// may never have been written.
TEST_F(MathQuaternionPosts, NormalizeWritesTheResultOnlyWhenItScales) {
    TVgQuaternion two = {2, 0, 0, 0}, out = {9, 9, 9, 9};
    EXPECT_EQ(ZiQuaternion_Normalize(&two, &out), &out) << "a long quaternion answers the result";
    EXPECT_EQ(out.w, 1.0f) << "(2, 0, 0, 0) normalised";
    ExpectNothingPosted("normalise (2, 0, 0, 0)");

    const TVgQuaternion untouched = {9, 9, 9, 9};
    const struct {
        const char *what;
        TVgQuaternion q;
        bool warns;
    } inputs[] = {
        {"the identity", {1, 0, 0, 0}, false},
        {"a unit quaternion", {0, 0.6f, 0, 0.8f}, false},
        {"a zero quaternion", {0, 0, 0, 0}, true},
    };
    for (const auto &c : inputs) {
        // The function gets a local copy so that its address can be compared with the answer and
        // its bytes with the original entry of the table.
        TVgQuaternion q = c.q;
        out = untouched;
        EXPECT_EQ(ZiQuaternion_Normalize(&q, &out), &q) << c.what << " answers the input";
        EXPECT_EQ(std::memcmp(&out, &untouched, sizeof out), 0) << c.what << " leaves the result unwritten";
        EXPECT_EQ(std::memcmp(&q, &c.q, sizeof q), 0) << c.what << " is not changed";
        if (c.warns)
            ExpectWarning(kVgWarningQuaternionZero, "ZiQuaternion_Normalize: quaternion is all zeros", c.what);
        else
            ExpectNothingPosted(c.what);
    }

    TVgQuaternion a = {1, 0, 0, 0}, b = {0, 1, 0, 0}, mid;
    EXPECT_EQ(ZiQuaternion_InterpolateFast(&a, &b, 0.5f, &mid), &mid) << "fast interpolation answers the result";
    // Half way between the two the plain average is (0.5, 0.5, 0, 0) with length sqrt(0.5).
    // Dividing by that length gives w = 0.7071.
    EXPECT_NEAR(mid.w, std::sqrt(0.5f), 1e-6f) << "half way, normalised";
}

TEST_F(MathQuaternionPosts, SetMatrixRefusesMatricesWithoutARotation) {
    TVgMatrix4x4 m;
    TVgQuaternion q = {5, 5, 5, 5};
    ZiMatrix4x4_SetIdentity(&m);
    EXPECT_EQ(ZiQuaternion_SetMatrix(&q, &m), &q) << "the identity";
    EXPECT_EQ(q.w, 1.0f) << "the identity gives (1, 0, 0, 0)";
    const char *texts[3] = {"ZiQuaternion_SetMatrix: X basis vector is zero-length",
                            "ZiQuaternion_SetMatrix: Y basis vector is zero-length",
                            "ZiQuaternion_SetMatrix: Z basis vector is zero-length"};
    for (int column = 0; column < 3; ++column) {
        ZiMatrix4x4_SetIdentity(&m);
        // Clearing the diagonal entry leaves a whole column of zeros in the upper 3x3 part. The
        // three texts are tied to columns, so the basis vectors are read from columns and not from
        // rows here.
        m.value[column][column] = 0.0f;
        EXPECT_EQ(ZiQuaternion_SetMatrix(&q, &m), nullptr) << "zero column " << column;
        ExpectError(kVgErrorVectorZeroLength, texts[column], texts[column]);
    }
    ZiMatrix4x4_SetIdentity(&m);
    // Both columns have a length above zero, so the basis checks let the matrix pass. It is
    // refused only by the later unit-length test, which posts a different error code.
    m.value[0][1] = m.value[1][0] = 1.0f; /* columns of length sqrt 2 that are not orthogonal */
    EXPECT_EQ(ZiQuaternion_SetMatrix(&q, &m), nullptr) << "a shear";
    ExpectError(kVgErrorInternal, "ZiQuaternion_SetMatrix: matrix didn't turn into a unit-length quaternion", "shear");
}

TEST(MathQuaternion, BuildersAndTestsGiveTheDefinedQuaternions) {
    for (int trial = 0; trial < 50; ++trial) {
        TVgVector3D from = RandomUnit(), to = RandomUnit(), opposite = {-from.x, -from.y, -from.z}, out;
        TVgQuaternion q;
        ZiQuaternion_SetRotateVectorToVector(&q, &from, &to);
        ZiVector3D_TransformQuaternion(&from, &q, &out);
        EXPECT_LT(RelativeError(ToEigen(out), ToEigen(to)), 1e-5) << "from goes to to";
        ZiQuaternion_SetRotateVectorToVector(&q, &from, &opposite);
        // w is the cosine of half the angle, and half of 180 degrees gives 0. The cross product of
        // opposite vectors vanishes, so the builder has to pick a perpendicular axis by other
        // means, and the next two lines confirm that it does turn the vector around.
        EXPECT_NEAR(q.w, 0.0f, 1e-6f) << "opposite vectors need a half turn";
        ZiVector3D_TransformQuaternion(&from, &q, &out);
        EXPECT_LT(RelativeError(ToEigen(out), ToEigen(opposite)), 1e-5) << "from goes to its opposite";

        float ax = Uniform(-3, 3), ay = Uniform(-3, 3), az = Uniform(-3, 3);
        TVgMatrix4x4 m, fromQ;
        ZiQuaternion_SetRotate_XYZ(&q, ax, ay, az);
        ZiMatrix4x4_SetRotate_XYZ(&m, ax, ay, az);
        // The quaternion is turned into a matrix for the comparison, which removes the ambiguity
        // between q and -q and checks that both builders use the same order of axes.
        ZiMatrix4x4_SetQuaternion(&fromQ, &q);
        EXPECT_LT(RelativeError(ToEigen(fromQ), ToEigen(m)), 1e-5) << "x, y, z rotations as quaternion and matrix";
    }
    TVgQuaternion minusOne = {-1, 0, 0, 0}, almost = {1, 1e-6f, 0, 0};
    EXPECT_EQ(ZiQuaternion_IsIdentity(&minusOne), (TVgBoolean)kVgTrue) << "(-1, 0, 0, 0) is the identity";
    EXPECT_EQ(ZiQuaternion_IsIdentity(&almost), (TVgBoolean)kVgFalse) << "x beyond epsilon";
    TVgQuaternion q = RandomUnitQuaternion(), copy;
    // For equal ends the angle between them is 0, and the slerp weights would divide by its sine.
    // The input has to be copied bit for bit instead.
    ZiQuaternion_InterpolateLinear(&q, &q, 0.7f, &copy);
    EXPECT_EQ(std::memcmp(&copy, &q, sizeof q), 0) << "slerp of equal quaternions copies";
    TVgQuaternion other = RandomUnitQuaternion();
    ZiQuaternion_InterpolateLinear(&q, &other, 0.0f, &copy);
    EXPECT_LT(QuaternionDistance(copy, q), 1e-6) << "slerp at 0 gives q1";
}

/* ------------------------------------------------------------------------ */
/* Colours                                                                    */

TEST(MathColor, ArithmeticFollowsTheChannelRules) {
    TVgColorRGB red = {1, 0, 0}, white = {1, 1, 1}, black = {0, 0, 0}, out;
    float luminance = -1;
    EXPECT_EQ(ZiColorRGB_Luminance(&red, &luminance), &luminance) << "luminance answers its pointer";
    // 0.30078125 is 77/256 and exact in float, so no tolerance is needed. White giving exactly 1
    // means that the three channel weights add up to 1 without rounding error.
    EXPECT_EQ(luminance, 0.30078125f) << "luminance of red";
    ZiColorRGB_Luminance(&white, &luminance);
    EXPECT_EQ(luminance, 1.0f) << "luminance of white";
    TVgColorRGB wild = {-0.5f, 0.5f, 2.0f};
    ZiColorRGB_Clamp(&wild, &wild);
    EXPECT_EQ(wild.r, 0.0f) << "clamp below";
    EXPECT_EQ(wild.g, 0.5f) << "clamp inside";
    EXPECT_EQ(wild.b, 1.0f) << "clamp above";
    TVgColorRGB nan = {std::numeric_limits<float>::quiet_NaN(), 0, 0};
    ZiColorRGB_Clamp(&nan, &out);
    EXPECT_EQ(out.r, 0.0f) << "a NaN channel clamps to 0";
    ZiColorRGB_Lerp(&black, &white, 1.5f, &out);
    EXPECT_EQ(out.g, 1.5f) << "lerp beyond the end";
    // out still holds the 1.5 from the lerp above, so adding white gives 2.5. Neither operation
    // clamps, and a colour may leave [0, 1] until it is clamped explicitly.
    ZiColorRGB_Accumulate(&white, &out);
    EXPECT_EQ(out.b, 2.5f) << "accumulate adds into the result";
    TVgColorRGB bright = {2, 4, 1};
    // The largest channel is 4, so (2, 4, 1) becomes (0.5, 1, 0.25) and the proportions between
    // the channels are kept.
    ZiColorRGB_ScaleToUnit(&bright, &out);
    EXPECT_EQ(out.g, 1.0f) << "scale to unit by the largest channel";
    EXPECT_EQ(out.r, 0.5f) << "scale to unit by the largest channel";
    TVgColorRGB packed = {1.0f, 0.5f, 3.0f};
    // 0.5 * 255 is 127.5 and rounds up to 128, or 0x80, in the middle byte. The 3.0 is held at
    // 0xFF, since without the limit it would spill into the neighbouring byte.
    EXPECT_EQ(ZiColorRGB_Pack(&packed), 0xFF80FFu) << "packing rounds and holds channels to a byte";
}

/* ------------------------------------------------------------------------ */
/* Bounding volumes                                                           */

TEST(MathBounds, BoxUnionsFollowTheEmptyRules) {
    // The empty box carries plausible corners on purpose: if a union looked at them instead of the
    // isEmpty flag, they would show up in the results below. Two empty boxes set only the flag, so
    // the corners of an empty result mean nothing.
    TVgBoundingBox empty = {{1, 1, 1}, {2, 2, 2}, kVgTrue}, unit = {{0, 0, 0}, {1, 1, 1}, kVgFalse};
    TVgBoundingBox result = {{7, 7, 7}, {8, 8, 8}, kVgFalse};
    ZiBoundingBox_Union(&empty, &empty, &result);
    EXPECT_EQ(result.isEmpty, (TVgBoolean)kVgTrue) << "two empty boxes";
    EXPECT_EQ(result.min.x, 7.0f) << "two empty boxes leave min";
    EXPECT_EQ(result.max.z, 8.0f) << "two empty boxes leave max";
    ZiBoundingBox_Union(&empty, &unit, &result);
    EXPECT_EQ(std::memcmp(&result, &unit, sizeof unit), 0) << "empty with a box gives the box";
    TVgPoint3D p = {2, 3, 4};
    ZiBoundingBox_UnionPoint3D(&empty, &p, &result);
    EXPECT_EQ(result.min.y, 3.0f) << "an empty box and a point";
    EXPECT_EQ(result.max.y, 3.0f) << "an empty box and a point";
    EXPECT_EQ(result.isEmpty, (TVgBoolean)kVgFalse) << "an empty box and a point";
    TVgRationalPoint4D r = {2, 4, 6, 2};
    ZiBoundingBox_UnionRationalPoint4D(&unit, &r, &result);
    EXPECT_EQ(result.max.z, 3.0f) << "the rational point enters as (1, 2, 3)";
    EXPECT_EQ(result.min.x, 0.0f) << "the rational point enters as (1, 2, 3)";

    float packed[8] = {1, 2, 3, 99, -1, 5, 0, 99}; /* structSize 14 steps by 12 */
    // 14 / 4 is cut to 3 floats, so the second point starts at the fourth float and is (99, -1,
    // 5). Had the stride been rounded up to 16, it would be (-1, 5, 0) and min.x would be -1.
    ZiBoundingBox_SetFromPoints3D(&result, reinterpret_cast<TVgPoint3D *>(packed), 2, 14);
    EXPECT_EQ(result.min.x, 1.0f) << "stride 14 used as 12: second point is (99, -1, 5)";
    EXPECT_EQ(result.max.x, 99.0f) << "stride 14 used as 12: second point is (99, -1, 5)";
    EXPECT_EQ(result.min.y, -1.0f) << "stride 14 used as 12";
}

TEST(MathBounds, SphereUnionsGiveTheDefinedSpheres) {
    struct Case {
        TVgBoundingSphere s1, s2;
        TVgPoint3D origin;
        // Separate spheres give half of the distance plus both radii: (4 + 1 + 1) / 2 = 3, centred
        // between the far ends at x = 2. If one sphere contains the other, the larger is returned
        // unchanged, in either argument order. The concentric case has a centre distance of 0, so
        // no direction may be derived by dividing by it.
        float radius;
    } cases[] = {
        {{{0, 0, 0}, 1, kVgFalse}, {{4, 0, 0}, 1, kVgFalse}, {2, 0, 0}, 3},
        {{{0, 0, 0}, 5, kVgFalse}, {{1, 0, 0}, 1, kVgFalse}, {0, 0, 0}, 5},
        {{{0, 0, 0}, 5, kVgFalse}, {{0, 0, 0}, 1, kVgFalse}, {0, 0, 0}, 5},
        {{{1, 0, 0}, 1, kVgFalse}, {{0, 0, 0}, 5, kVgFalse}, {0, 0, 0}, 5},
        {{{0, 0, 0}, 0, kVgTrue}, {{3, 2, 1}, 2, kVgFalse}, {3, 2, 1}, 2},
    };
    for (const Case &c : cases) {
        TVgBoundingSphere r;
        ZiBoundingSphere_Union(&c.s1, &c.s2, &r);
        EXPECT_EQ(r.isEmpty, (TVgBoolean)kVgFalse) << "union of radius " << c.s1.radius << " and " << c.s2.radius;
        EXPECT_FLOAT_EQ(r.origin.x, c.origin.x) << "union of radius " << c.s1.radius << " and " << c.s2.radius;
        EXPECT_FLOAT_EQ(r.origin.y, c.origin.y) << "union of radius " << c.s1.radius << " and " << c.s2.radius;
        EXPECT_FLOAT_EQ(r.radius, c.radius) << "union of radius " << c.s1.radius << " and " << c.s2.radius;
    }
    // The first two points span a sphere around (1, 0, 0) with radius 1. The third lies 1.5 from
    // that centre, so the radius becomes (1 + 1.5) / 2 = 1.25 and the centre moves by the
    // difference of 0.25 toward the point.
    TVgPoint3D pts[3] = {{0, 0, 0}, {2, 0, 0}, {1, 1.5f, 0}};
    TVgBoundingSphere s;
    ZiBoundingSphere_SetFromPoints3D(&s, pts, 3, sizeof(TVgPoint3D));
    EXPECT_FLOAT_EQ(s.radius, 1.25f) << "the third point grows the diameter sphere";
    EXPECT_FLOAT_EQ(s.origin.y, 0.25f) << "the third point moves the centre";
    TVgRationalPoint4D r4[2] = {{2, 4, 6, 2}, {2, 4, 6, 2}};
    ZiBoundingSphere_SetFromRationalPoints4D(&s, r4, 2, sizeof(TVgRationalPoint4D));
    EXPECT_EQ(s.origin.z, 3.0f) << "rational points enter converted";
    EXPECT_EQ(s.radius, 0.0f) << "identical points give radius 0";
}

TEST(MathBounds, SphereOfPointsEnclosesEveryPoint) {
    for (int trial = 0; trial < 30; ++trial) {
        // The first pair of parentheses fetches the engine and the second draws from it. n runs
        // from 1 to 60, so a single point is covered too.
        uint32_t n = 1 + Rng()() % 60;
        std::vector<TVgRationalPoint4D> pts(n);
        float spread = Uniform(0.01f, 100.0f);
        for (TVgRationalPoint4D &p : pts)
            p = TVgRationalPoint4D{Uniform(-spread, spread), Uniform(-spread, spread), Uniform(-spread, spread), 1.0f};
        TVgBoundingSphere s, s4;
        // The points are stored with four floats each, and the stride of 16 steps over w. As each
        // w is 1, dividing by it changes nothing and both forms have to produce identical bytes.
        ZiBoundingSphere_SetFromPoints3D(&s, reinterpret_cast<TVgPoint3D *>(pts.data()), n, 16);
        ZiBoundingSphere_SetFromRationalPoints4D(&s4, pts.data(), n, 16);
        EXPECT_EQ(std::memcmp(&s, &s4, sizeof s), 0) << "the rational form over w = 1 is the same sphere";
        TVgBoundingBox box;
        ZiBoundingBox_SetFromRationalPoints4D(&box, pts.data(), n, 16);
        for (const TVgRationalPoint4D &p : pts) {
            double d = (Eigen::Vector3d(p.x, p.y, p.z) - ToEigen(s.origin)).norm();
            // The relative part absorbs float rounding on large spheres. The absolute part is
            // needed where the radius is 0, as for a single point. The box check needs no
            // tolerance, because its limits are copies of coordinates.
            EXPECT_LE(d, s.radius * (1 + 1e-5) + 1e-6) << "point inside the sphere of " << n;
            EXPECT_TRUE(p.x >= box.min.x && p.x <= box.max.x && p.y >= box.min.y && p.y <= box.max.y &&
                        p.z >= box.min.z && p.z <= box.max.z)
                << "point inside the box of " << n;
        }
    }
}

/* ------------------------------------------------------------------------ */
/* Polygon normals, LU decomposition and rank                                 */

TEST(MathNormal, NewellNormalIsTwiceTheAreaAlongTheCounterClockwiseSide) {
    for (int trial = 0; trial < 30; ++trial) {
        /* A star-shaped polygon in the plane z = 0, placed by a random rigid
         * motion. */
        int n = 3 + (int)(Rng()() % 12);
        std::vector<double> angles(n);
        // Sorted angles make the polygon run around the origin in one direction without crossing
        // itself, whatever radius each corner gets.
        for (double &a : angles) a = Uniform(0, (float)(2 * kPi));
        std::sort(angles.begin(), angles.end());
        std::vector<Eigen::Vector2d> flat(n);
        for (int i = 0; i < n; ++i)
            flat[i] = Uniform(0.5f, 3.0f) * Eigen::Vector2d(std::cos(angles[i]), std::sin(angles[i]));
        double area = 0;
        // The shoelace sum gives a signed area. If all angles fall within half a turn, the outline
        // may run clockwise; the area is then negative, and the expected normal flips along with
        // the computed one.
        for (int i = 0; i < n; ++i) area += flat[i].x() * flat[(i + 1) % n].y() - flat[(i + 1) % n].x() * flat[i].y();
        area /= 2;
        TVgVector3D axis = RandomUnit();
        Eigen::Matrix3d r = Eigen::AngleAxisd(Uniform(-3, 3), ToEigen(axis)).toRotationMatrix();
        Eigen::Vector3d shift(Uniform(-5, 5), Uniform(-5, 5), Uniform(-5, 5));
        std::vector<TVgPoint3D> pts(n);
        for (int i = 0; i < n; ++i) {
            Eigen::Vector3d p = r * Eigen::Vector3d(flat[i].x(), flat[i].y(), 0) + shift;
            pts[i] = TVgPoint3D{(float)p.x(), (float)p.y(), (float)p.z()};
        }
        TVgVector3D normal;
        ZiPolygon_ComputeNewellNormal(n, pts.data(), &normal, sizeof(TVgPoint3D));
        // The polygon starts in the plane z = 0, so its normal is the z axis carried along by the
        // rotation, the third column of r. The shift does not affect it.
        Eigen::Vector3d expected = 2 * area * r.col(2);
        EXPECT_LT(RelativeError(ToEigen(normal), expected), 1e-4) << "Newell normal of " << n << " points";
        TVgPlaneEquation plane;
        ASSERT_EQ(ZiPolygon_ComputePlaneEquation(n, pts.data(), &plane, sizeof(TVgPoint3D)), (TVgBoolean)kVgTrue);
        for (const TVgPoint3D &p : pts)
            EXPECT_NEAR(ZiVector3D_Dot(&plane.normal, reinterpret_cast<const TVgVector3D *>(&p)) + plane.constant, 0.0f,
                        1e-4f)
                << "each point lies on the plane";
    }
    TVgPoint3D square[4] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, reversed[4];
    std::reverse_copy(square, square + 4, reversed);
    TVgVector3D n;
    TVgPlaneEquation plane;
    ZiPolygon_ComputeNewellNormal(4, square, &n, sizeof(TVgPoint3D));
    // The square has an area of 4, and the Newell sum is twice the area. The plane equation below
    // scales the normal to length 1, which is why the reversed square gives -1 and not -8.
    EXPECT_EQ(n.z, 8.0f) << "the square's Newell normal";
    ZiPolygon_ComputePlaneEquation(4, reversed, &plane, sizeof(TVgPoint3D));
    EXPECT_EQ(plane.normal.z, -1.0f) << "the reversed square faces down";
    EXPECT_EQ(plane.constant, 0.0f) << "the plane through the origin";
    // Points on one line enclose no area, so the Newell normal is zero and cannot be scaled to
    // unit length.
    TVgPoint3D line[3] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
    EXPECT_EQ(ZiPolygon_ComputePlaneEquation(3, line, &plane, sizeof(TVgPoint3D)), (TVgBoolean)kVgFalse)
        << "collinear points have no plane";
}

TEST(MathNormal, NormalArraysAreTransformedAndNormalised) {
    TVgMatrix3x3 m = RandomWellConditioned<TVgMatrix3x3, 3>();
    struct Record {
        TVgVector3D normal;
        float tag;
    } in[5], out[5];
    for (Record &r : in) r = Record{RandomUnit(), 42.0f};
    for (Record &r : out) r.tag = -7.0f;
    ZiNormal_TransformArrayAndNormalize(&m, &in[0].normal, &out[0].normal, 5, sizeof(Record), sizeof(Record));
    for (int i = 0; i < 5; ++i) {
        // The matrix is applied as given, the normal as a row vector on its left. The function
        // neither inverts nor transposes it, so a caller who needs normals to stay perpendicular
        // under uneven scaling has to pass the inverse transpose.
        Eigen::Vector3d expected = (ToEigen(in[i].normal).transpose() * ToEigen(m)).transpose().normalized();
        EXPECT_LT(RelativeError(ToEigen(out[i].normal), expected), 1e-6) << "normal " << i;
        EXPECT_EQ(out[i].tag, -7.0f) << "the rest of the record is untouched, normal " << i;
    }
    ZiNormal_TransformArray(&m, &in[0].normal, &out[0].normal, 5, sizeof(Record), sizeof(Record));
    Eigen::Vector3d plain = (ToEigen(in[2].normal).transpose() * ToEigen(m)).transpose();
    EXPECT_LT(RelativeError(ToEigen(out[2].normal), plain), 1e-6) << "the plain form does not normalise";
}

TEST(MathLU, DecompositionSolvesAndGivesTheDeterminant) {
    for (int trial = 0; trial < 50; ++trial) {
        // The decomposition overwrites its matrix with both factors, so a is kept for the
        // reference.
        TVgMatrix4x4 a = RandomWellConditioned<TVgMatrix4x4, 4>(), lu = a;
        int32_t index[4];
        float sign;
        ASSERT_EQ(ZiMatrix4x4_LUDecompose(&lu, index, &sign), (TVgBoolean)kVgTrue);
        // The determinant is the product of the diagonal of the upper factor, with sign holding +1
        // or -1 for an even or odd number of row interchanges.
        double det = sign;
        for (int i = 0; i < 4; ++i) det *= lu.value[i][i];
        EXPECT_NEAR(det, ToEigen(a).determinant(), 1e-5 * std::fabs(ToEigen(a).determinant())) << "LU determinant";
        float b[4] = {Uniform(), Uniform(), Uniform(), Uniform()};
        Eigen::Vector4d rhs(b[0], b[1], b[2], b[3]);
        // The solution replaces the right-hand side in b, so it was copied to rhs beforehand. The
        // system is A x = b with x as a column, unlike the row-vector form used for points. index
        // has to be the one filled by the decomposition of this matrix.
        ZiMatrix4x4_LUBackSubstitute(&lu, index, b);
        Eigen::Vector4d x = ToEigen(a).partialPivLu().solve(rhs);
        EXPECT_LT(RelativeError(Eigen::Vector4d(b[0], b[1], b[2], b[3]), x), 1e-5) << "LU solve of A x = b";
    }
    TVgMatrix3x3 identity, swap = {{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}}, zeroRow = {{{1, 2, 3}, {0, 0, 0}, {4, 5, 6}}};
    ZiMatrix3x3_SetIdentity(&identity);
    int32_t index[3];
    float sign;
    TVgMatrix3x3 work = identity;
    ASSERT_EQ(ZiMatrix3x3_LUDecompose(&work, index, &sign), (TVgBoolean)kVgTrue);
    EXPECT_EQ(std::memcmp(&work, &identity, sizeof work), 0) << "the identity decomposes to itself";
    EXPECT_TRUE(index[0] == 0 && index[1] == 1 && index[2] == 2 && sign == 1.0f) << "identity: no interchange";
    work = swap;
    ASSERT_EQ(ZiMatrix3x3_LUDecompose(&work, index, &sign), (TVgBoolean)kVgTrue);
    // index[i] is the row that was exchanged with row i at step i, not the final arrangement of
    // the rows. Here step 0 exchanges rows 0 and 1 and step 1 exchanges nothing, hence (1, 1, 2)
    // rather than (1, 0, 2).
    EXPECT_TRUE(index[0] == 1 && index[1] == 1 && index[2] == 2 && sign == -1.0f) << "one interchange: (1, 1, 2)";
    float b[3] = {5, 6, 7};
    ZiMatrix3x3_LUBackSubstitute(&work, index, b);
    EXPECT_TRUE(b[0] == 6 && b[1] == 5 && b[2] == 7) << "the swap solves to swapped entries";
    work = zeroRow;
    EXPECT_EQ(ZiMatrix3x3_LUDecompose(&work, index, &sign), (TVgBoolean)kVgFalse) << "a zero row is singular";
    // The matrix is a flat array in row order. Its determinant is 4 * 6 - 7 * 2 = 10, so the first
    // row of the inverse is 6 / 10 and -7 / 10.
    float m2[4] = {4, 7, 2, 6}, inv2[4];
    ZiMatrix2x2_Invert(m2, inv2);
    EXPECT_FLOAT_EQ(inv2[0], 0.6f) << "2x2 inverse";
    EXPECT_FLOAT_EQ(inv2[1], -0.7f) << "2x2 inverse";
}

TEST(MathLU, RankOfMatricesOfKnownRank) {
    for (int rank = 0; rank <= 3; ++rank)
        for (int trial = 0; trial < 40; ++trial) {
            // A product of a 3 x rank and a rank x 3 matrix cannot exceed that rank. These draws
            // come from Eigen's own random source and not from Rng(), so they do not shift the
            // other random inputs. Rank 0 has no inner dimension and is set to zero outright on
            // the next line.
            Eigen::MatrixXd u = Eigen::MatrixXd::Random(3, rank), v = Eigen::MatrixXd::Random(rank, 3);
            Eigen::Matrix3d product = rank == 0 ? Eigen::Matrix3d::Zero() : Eigen::Matrix3d(u * v);
            Eigen::FullPivLU<Eigen::Matrix3d> reference(product);
            reference.setThreshold(1e-5);
            if ((int)reference.rank() != rank) continue; /* a rare degenerate draw */
            TVgMatrix3x3 m;
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) m.value[i][j] = (float)product(i, j);
            int32_t order[3], computed = -1;
            float sign;
            ZiMatrix3x3_ComputeRank(&m, order, &sign, &computed);
            EXPECT_EQ(computed, rank) << "rank of a product of 3x" << rank << " and " << rank << "x3";
        }
    struct Case {
        TVgMatrix3x3 m;
        int32_t rank;
        const char *what;
    } cases[] = {
        {{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, 3, "identity"},
        {{{{1, 2, 0}, {3, 4, 0}, {5, 7, 0}}}, 2, "zero third column"},
        {{{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}}, 0, "zero matrix"},
        {{{{1, 2, 3}, {2, 4, 6}, {0, 0, 0}}}, 1, "multiples of one row"},
        {{{{0, 1, 2}, {0, 3, 5}, {0, 1, 1}}}, 2, "zero first column"},
        {{{{0, 0, 2}, {0, 0, 5}, {0, 0, 1}}}, 1, "only the last column"},
    };
    for (const Case &c : cases) {
        TVgMatrix3x3 m = c.m;
        int32_t order[3], rank = -1;
        float sign;
        ZiMatrix3x3_ComputeRank(&m, order, &sign, &rank);
        EXPECT_EQ(rank, c.rank) << c.what;
    }
    TVgMatrix3x3 negative = {{{1, 0, 0}, {-5, 1, 0}, {0, 0, 1}}};
    int32_t order[3], rank;
    float sign;
    ZiMatrix3x3_ComputeRank(&negative, order, &sign, &rank);
    // The matrix is reduced in place, so the pivot row is visible at the top afterwards. A search
    // for the largest signed value would have kept the 1.
    EXPECT_EQ(negative.value[0][0], -5.0f) << "the largest magnitude pivots whatever its sign";
    // Here order is the arrangement of the rows after all exchanges, (1, 0, 2), whereas the index
    // of the LU decomposition records one exchange per step. The two cannot be used in place of
    // each other.
    EXPECT_TRUE(order[0] == 1 && order[1] == 0 && sign == -1.0f) << "the pivot row was moved up";
    /* After the first step the second pivot is 4e-6, below 1e-5 of its
     * column's largest original entry (about 1): no pivot there. */
    struct Threshold {
        // This is entry [1][1]. Eliminating with the first row leaves second - 1 as the next
        // pivot: about 4e-6 is ignored, and 1e-3 counts. The third row always adds a pivot, so the
        // rank is 2 or 3.
        float second;
        int32_t rank;
    } thresholds[] = {{1.0f + 4e-6f, 2}, {1.001f, 3}};
    for (const Threshold &t : thresholds) {
        TVgMatrix3x3 m = {{{1, 1, 0}, {1, t.second, 0}, {0, 0, 1}}};
        ZiMatrix3x3_ComputeRank(&m, order, &sign, &rank);
        EXPECT_EQ(rank, t.rank) << "second pivot " << t.second - 1.0f << " against a column maximum of 1";
    }
}

class MathFlatLand : public MathPosts {};

TEST_F(MathFlatLand, ProjectionOntoAPlaneGivesThePlaneAndTheCollapsedDirection) {
    for (int trial = 0; trial < 20; ++trial) {
        /* Flatten along local z, then move the plane by a random rigid motion. */
        TVgMatrix4x4 flatten, motion, m;
        // A z scale of 0 collapses space onto the plane z = 0. As the flattening is the left
        // factor in the product below, it happens first, and the motion then carries that plane to
        // a random place.
        ZiMatrix4x4_SetScale(&flatten, Uniform(0.5f, 2), Uniform(0.5f, 2), 0.0f);
        TVgPoint3D origin = {Uniform(), Uniform(), Uniform()};
        TVgVector3D axis = RandomUnit();
        ZiMatrix4x4_SetRotateAboutAxis(&motion, &origin, &axis, Uniform(-3, 3));
        motion.value[3][0] += Uniform(-5, 5);
        ZiMatrix4x4_Multiply(&flatten, &motion, &m);
        TVgMatrix3x3 reduced;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) reduced.value[i][j] = m.value[i][j];
        int32_t order[3], rank;
        float sign;
        // This has to run before ZiMatrix_ComputeFlatLand, which receives the reduced form left
        // here together with the untouched m. The reduction covers only the upper 3x3 part, so the
        // translation is still to be taken from m.
        ZiMatrix3x3_ComputeRank(&reduced, order, &sign, &rank);
        ASSERT_EQ(rank, 2) << "a flattening matrix has rank 2";
        TVgVector4D eye = {Uniform(-20, 20), Uniform(-20, 20), Uniform(-20, 20), 1}, unusedDirection = {0, 0, 1, 1};
        TVgVector4D kernel;
        TVgPlaneEquation plane;
        ASSERT_EQ(ZiMatrix_ComputeFlatLand(&m, &reduced, kVgFalse, &unusedDirection, &eye, &kernel, &plane),
                  (TVgBoolean)kVgTrue);
        EXPECT_NEAR(ZiVector3D_Length(&plane.normal), 1.0f, 1e-5f) << "unit plane normal";
        TVgVector3D k = {kernel.x, kernel.y, kernel.z}, image;
        EXPECT_NEAR(ZiVector3D_Length(&k), 1.0f, 1e-5f) << "unit collapsed direction";
        EXPECT_EQ(std::fabs(kernel.w), 1.0f) << "the collapsed direction carries w = +-1";
        // A vector transform uses only the upper 3x3 part, so the translation cannot hide the
        // collapse. The direction is local z, up to its sign.
        ZiVector3D_Transform(&k, &m, &image);
        EXPECT_LT(ZiVector3D_Length(&image), 1e-5f) << "the collapsed direction maps to nothing";
        for (int i = 0; i < 5; ++i) {
            TVgPoint3D p = {Uniform(-3, 3), Uniform(-3, 3), Uniform(-3, 3)}, q;
            ZiPoint3D_Transform(&p, &m, &q);
            EXPECT_NEAR(ZiVector3D_Dot(&plane.normal, reinterpret_cast<TVgVector3D *>(&q)) + plane.constant, 0.0f,
                        1e-4f)
                << "every image point lies on the plane";
        }
        TVgVector3D toEye = {eye.x, eye.y, eye.z};
        // The left side is the signed distance of the eye from the plane, so the normal has to
        // point to the side the eye is on. The small negative allowance covers an eye that happens
        // to lie almost in the plane.
        EXPECT_GE(ZiVector3D_Dot(&plane.normal, &toEye) + plane.constant, -1e-4f) << "the plane faces the eye";
    }
    TVgMatrix4x4 m;
    // m is the identity and has full rank, so the failure can only come from the zero reduced
    // matrix: the pivots are looked up there and not in m.
    TVgMatrix3x3 zero = {};
    TVgVector4D ref = {0, 0, 1, 1}, kernel;
    TVgPlaneEquation plane;
    ZiMatrix4x4_SetIdentity(&m);
    EXPECT_EQ(ZiMatrix_ComputeFlatLand(&m, &zero, kVgTrue, &ref, &ref, &kernel, &plane), (TVgBoolean)kVgFalse)
        << "no pivots";
    ExpectWarning(kVgWarningInternal, "ZiMatrix_ComputeFlatLand: Two nonzero pivots not found", "no pivots");
}

/* ------------------------------------------------------------------------ */
/* Pointer guards of the internal operations                                   */

TEST(MathGuards, NullPointersAreReportedAndAnsweredWithTheFailureValue) {
    // The entries of m are never set, since each guard has to answer before any entry is read. The
    // answer depends on the return type: NULL for pointers, 0 for numbers and kVgFailure for a
    // status.
    DebugCapture debug;
    TVgMatrix4x4 m;
    TVgQuaternion q = {1, 0, 0, 0};
    TVgColorRGB c = {1, 1, 1};
    EXPECT_EQ(ZiMatrix4x4_Multiply(&m, nullptr, &m), nullptr) << "matrix multiply with a NULL input";
    EXPECT_EQ(ZiMatrix4x4_Determinant(nullptr), 0.0f) << "determinant of NULL";
    EXPECT_EQ(ZiQuaternion_Normalize(&q, nullptr), nullptr) << "quaternion normalise into NULL";
    EXPECT_EQ(ZiColorRGB_Luminance(&c, nullptr), nullptr) << "luminance into NULL";
    EXPECT_EQ(ZiPoint3D_To3DTransformArray(nullptr, &m, nullptr, 3, 12, 12), (TVgStatus)kVgFailure)
        << "array transform of NULL";
    ZiNormal_TransformArray(nullptr, nullptr, nullptr, 3, 12, 12);
    // The counts run over all six calls together, so a value of 1 also demands that no other call
    // reports the same condition text. Renaming a parameter in the library changes that text.
    EXPECT_EQ(debug.Count("b != NULL"), 1u) << "the NULL matrix is named";
    EXPECT_EQ(debug.Count("luminance != NULL"), 1u) << "the NULL luminance is named";
    EXPECT_EQ(debug.Count("inVertex != NULL"), 1u) << "the NULL input array is named";
    EXPECT_EQ(debug.Count("matrix != NULL"), 1u) << "the NULL normal matrix is named";
}
