/*
 * The NURB curve: its data rules and argument checks, its record copied and
 * duplicated, and its polyline under each subdivision method, checked
 * against the curve evaluated in double; the clamped values, empty spans,
 * the cache of a curve object, bounds, and knots set out of order.
 */
#include "NurbsFixture.h"

#include <cmath>
#include <limits>

using namespace nurbs_reference;

namespace {

// The refusal cases below compare the posted text with these strings, so a change of wording in
// the validation must be made here too. kOrderOfKnots serves a second time, for the error posted
// when a curve with a disordered knot is drawn.
const char *const kOrderRule = "ZiNURBCurve_ValidateData: NURB Curves must be of order 2 or greater.";
const char *const kWeightRule = "ZiNURBCurve_ValidateData: Control point weights must be positive.";
const char *const kOrderOfKnots = "ZiNURBCurve_ValidateData: Knot vector must be non-decreasing.";
const char *const kMultipleRule = "ZiNURBCurve_ValidateData: Knot vector has excessively multiple knots.";
const char *const kOrderCap = "ZiNURBCurve_ValidateData: NURB Curves must be of order 16 or less.";
const char *const kTooMany = "ZiNURBCurve_ValidateData: NURB Curve has too many control points.";
const char *const kTooFew = "ZiNURBCurve_ValidateData: NURB Curve has fewer control points than its order.";
const char *const kInfinite = "ZiNURBCurve_ValidateData: Knot vector must be finite.";
const char *const kNoSpan = "ZiNURBCurve_ValidateData: Knot vector has no span.";

/* A rational cubic of two spans. */
Curve Cubic() {
    // Five points and order 4 need 5 + 4 = 9 knots. The valid range runs from knots[3] = 0 to
    // knots[5] = 2, and the single knot 1 splits it into the spans [0, 1] and [1, 2]. The weights
    // differ from point to point, so leaving out the division by the weight would show as a wrong
    // position.
    return {
        4, {{0, 0, 0, 1}, {2, 4, 0, 2}, {3, -1, 1.5f, 0.5f}, {4, 2, 0, 1}, {10, 0, 2, 2}}, {0, 0, 0, 0, 1, 2, 2, 2, 2}};
}
/* A Bezier curve of order 17, one more than the evaluation serves. */
Curve Order17() {
    // 17 points with 17 zeros and 17 ones give the 17 + 17 = 34 knots the order asks for. The
    // record breaks no rule but the cap on the order, and a later test trims it down to the
    // largest order that is drawn.
    Curve c = {17, {}, {}};
    for (int i = 0; i < 17; ++i) {
        c.points.push_back({(float)i, (float)(i % 3), 0, 1});
        c.knots.push_back(0);
    }
    for (int i = 0; i < 17; ++i) c.knots.push_back(1);
    return c;
}
/* The straight segment from (0, 0, 0) to (length, 0, 0). */
Curve Straight(float length) { return {2, {{0, 0, 0, 1}, {length, 0, 0, 1}}, {0, 0, 1, 1}}; }

// Evaluates the curve in double at t. The span index starts at order - 1, the first of the valid
// range, and moves on while t has reached the next knot, so a t on an inner knot belongs to the
// span on its right and empty spans are stepped over. For Cubic() at t = 1, s goes from 3 to 4
// because knots[4] = 1 is not above t, and stops there because n - 1 is 4. That stop also keeps
// the end of the range in the last span.
Eigen::Vector3d Reference(Curve &c, double t) {
    const int k = (int)c.order, n = (int)c.points.size();
    int s = k - 1;
    while (s < n - 1 && !(t < c.knots[s + 1])) ++s;
    return Project(CurveH(c.points, c.knots, k, s, t));
}

}  // namespace

class NURBCurveTest : public NurbsTest {};

// Each bad record goes through New, Submit and SetData, and all three must refuse it with the same
// code and text. The curve given to SetData is read back at the end, to show that a refusal
// changes nothing in it.
TEST_F(NURBCurveTest, DataBreakingARuleIsRefusedWithItsMessage) {
    // A NaN makes every ordered comparison false, so a check written as "weight <= 0" or "next <
    // previous" would let it pass. The two cases that use it require it to be refused like a value
    // that breaks the rule.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each record is meant to break one rule, with its knot count kept at points plus order where
    // the arrays are real. In the case without a span, order 3 and three points put the valid
    // range between knots[2] and knots[3]; both are 2, so it is empty although the knots rise
    // elsewhere.
    struct {
        const char *what;
        Curve curve;
        const char *text;
    } cases[] = {
        {"order 1", {1, {{0, 0, 0, 1}, {1, 0, 0, 1}}, {0, 1, 2}}, kOrderRule},
        {"a weight of 0", {2, {{0, 0, 0, 1}, {1, 0, 0, 0}}, {0, 0, 1, 1}}, kWeightRule},
        {"a negative weight", {2, {{0, 0, 0, -1}, {1, 0, 0, 1}}, {0, 0, 1, 1}}, kWeightRule},
        {"a weight not a number", {2, {{0, 0, 0, nan}, {1, 0, 0, 1}}, {0, 0, 1, 1}}, kWeightRule},
        {"a decreasing knot", {2, {{0, 0, 0, 1}, {1, 0, 0, 1}}, {0, 1, 0.5f, 1}}, kOrderOfKnots},
        {"a knot not a number", {2, {{0, 0, 0, 1}, {1, 0, 0, 1}}, {0, nan, 1, 1}}, kOrderOfKnots},
        {"an inner knot order times",
         {2, {{0, 0, 0, 1}, {1, 0, 0, 1}, {2, 0, 0, 1}}, {0, 0, 0.5f, 0.5f, 1}},
         kMultipleRule},
        {"order 17", Order17(), kOrderCap},
        {"fewer points than the order", {3, {{0, 0, 0, 1}, {1, 0, 0, 1}}, {0, 0, 0, 1, 1}}, kTooFew},
        {"an infinite knot", {2, {{0, 0, 0, 1}, {1, 0, 0, 1}}, {0, 0, 1, INFINITY}}, kInfinite},
        {"no span in the valid range", {3, {{0, 0, 0, 1}, {1, 0, 0, 1}, {2, 0, 0, 1}}, {0, 1, 2, 2, 3, 4}}, kNoSpan},
        /* counts whose arrays would pass 32 bits: refused before a point is
         * read, whatever the arrays hold */
        {"2^28 points", Straight(1), kTooMany},
        {"2^32 - 1 points, whose knots wrap 32 bits", Straight(1), kTooMany},
    };
    Curve good = Straight(1);
    // The cast binds the temporary record to a const reference so that its address can be taken.
    // The temporary lives until the end of this full expression, which is long enough for the call
    // to read it.
    TVgObject curve = Own(VgNURBCurve_New(&(const TVgNURBCurveData &)good.Data()));
    ASSERT_NE(curve, nullptr);
    ASSERT_TRUE(NothingPosted());
    for (auto &c : cases) {
        TVgNURBCurveData d = c.curve.Data();
        // The count is raised here, after the record is made, while the arrays still hold the two
        // points of Straight(1); reading by the count would run off their end. At four floats a
        // point, 2^28 points take 2^32 bytes, which is 0 in 32 bits.
        if (std::string(c.what) == "2^28 points") d.numPoints = 1u << 28;
        // The rfind at position 0 asks whether the name begins with "2^32". With order 2 the knot
        // count would be 2^32 - 1 + 2, which wraps to 1 in 32 bits and would look like a tiny
        // array.
        if (std::string(c.what).rfind("2^32", 0) == 0) d.numPoints = UINT32_MAX;
        ExpectRefused({
            {c.what, [&] { return VgNURBCurve_New(&d) == nullptr; }, kVgErrorParameterOutOfRange, c.text},
            {c.what, [&] { return VgNURBCurve_Submit(&d, view) == kVgFailure; }, kVgErrorParameterOutOfRange, c.text},
            {c.what, [&] { return VgNURBCurve_SetData(curve, &d) == kVgFailure; }, kVgErrorParameterOutOfRange, c.text},
        });
    }
    /* The record's set must be an attribute set. */
    const TVgPointData pointData = {{0, 0, 0}, nullptr};
    // A live object of the wrong type tests the type check itself, which a null pointer would not:
    // the records without a set in these tests are accepted.
    TVgObject point = Own(VgPoint_New(&pointData));
    const TVgNURBCurveData withPoint = good.Data(point);
    ExpectRefused({
        {"New", [&] { return VgNURBCurve_New(&withPoint) == nullptr; }, kVgErrorInvalidObject,
         "curveData->curveAttributeSet"},
        {"Submit", [&] { return VgNURBCurve_Submit(&withPoint, view) == kVgFailure; }, kVgErrorInvalidObject,
         "curveData->curveAttributeSet"},
        {"SetData", [&] { return VgNURBCurve_SetData(curve, &withPoint) == kVgFailure; }, kVgErrorInvalidObject,
         "curveData->curveAttributeSet"},
    });
    // The start value of -1 is no knot of the curve, so a getter that reported success without
    // writing would be noticed. Knot 3 of Straight(1) is its last one, 1.
    float knot = -1;
    EXPECT_EQ(VgNURBCurve_GetKnot(curve, 3, &knot), kVgSuccess);
    EXPECT_EQ(knot, 1.0f) << "the refused records left the curve as it was";
    // The end knots of Cubic() stand four times, as often as its order, which is refused for an
    // inner knot. The call also takes the curve from two points to five, so SetData must cope with
    // a change of size.
    Curve clamped = Cubic();
    const TVgNURBCurveData d = clamped.Data();
    EXPECT_EQ(VgNURBCurve_SetData(curve, &d), kVgSuccess) << "clamped ends stand order times";
}

TEST_F(NURBCurveTest, ArgumentsAreCheckedBeforeTheLibraryIsEntered) {
    Curve c = Straight(1);
    const TVgNURBCurveData d = c.Data();
    TVgObject curve = Own(VgNURBCurve_New(&d));
    const TVgPointData pointData = {{0, 0, 0}, nullptr};
    TVgObject point = Own(VgPoint_New(&pointData));
    // The second point has ordinary coordinates and a weight of 0, so its refusal can come from
    // the weight alone.
    TVgRationalPoint4D p = {0, 0, 0, 1}, weightless = {1, 1, 1, 0};
    TVgNURBCurveData out = {};
    float knot = 0;
    // Both start as copies of the good record and lose one array each, so the field named in the
    // message must be the one that is missing.
    TVgNURBCurveData noPoints = d, noKnots = d;
    noPoints.controlPoints = nullptr;
    noKnots.knots = nullptr;
    // The curve has two points and 2 + 2 = 4 knots, so point index 2 and knot index 4 are the
    // first ones past the end. The wrong objects are live ones too, a curve where a view is due
    // and a point where a curve is due, and they get the same error code as a null view.
    ExpectRefused({
        {"New(NULL)", [&] { return VgNURBCurve_New(nullptr) == nullptr; }, kVgErrorParameterNULL, "curveData"},
        {"New without points", [&] { return VgNURBCurve_New(&noPoints) == nullptr; }, kVgErrorParameterNULL,
         "curveData->controlPoints"},
        {"New without knots", [&] { return VgNURBCurve_New(&noKnots) == nullptr; }, kVgErrorParameterNULL,
         "curveData->knots"},
        {"Submit(data, NULL)", [&] { return VgNURBCurve_Submit(&d, nullptr) == kVgFailure; }, kVgErrorInvalidObject,
         "view"},
        {"Submit(data, curve)", [&] { return VgNURBCurve_Submit(&d, curve) == kVgFailure; }, kVgErrorInvalidObject,
         "view"},
        {"SetData(point)", [&] { return VgNURBCurve_SetData(point, &d) == kVgFailure; }, kVgErrorInvalidObject,
         "curve"},
        {"GetData(NULL)", [&] { return VgNURBCurve_GetData(curve, nullptr) == kVgFailure; }, kVgErrorParameterNULL,
         "curveData"},
        {"EmptyData(NULL)", [&] { return VgNURBCurve_EmptyData(nullptr) == kVgFailure; }, kVgErrorParameterNULL,
         "curveData"},
        {"SetControlPoint(2)", [&] { return VgNURBCurve_SetControlPoint(curve, 2, &p) == kVgFailure; },
         kVgErrorParameterOutOfRange, "pointIndex"},
        {"SetControlPoint(weight 0)", [&] { return VgNURBCurve_SetControlPoint(curve, 1, &weightless) == kVgFailure; },
         kVgErrorParameterOutOfRange, "point4D"},
        {"SetControlPoint(NULL)", [&] { return VgNURBCurve_SetControlPoint(curve, 0, nullptr) == kVgFailure; },
         kVgErrorParameterNULL, "point4D"},
        {"GetControlPoint(2)", [&] { return VgNURBCurve_GetControlPoint(curve, 2, &p) == kVgFailure; },
         kVgErrorParameterOutOfRange, "pointIndex"},
        {"SetKnot(4)", [&] { return VgNURBCurve_SetKnot(curve, 4, 0.0f) == kVgFailure; }, kVgErrorParameterOutOfRange,
         "knotIndex"},
        {"GetKnot(4)", [&] { return VgNURBCurve_GetKnot(curve, 4, &knot) == kVgFailure; }, kVgErrorParameterOutOfRange,
         "knotIndex"},
        {"GetKnot(NULL)", [&] { return VgNURBCurve_GetKnot(curve, 3, nullptr) == kVgFailure; }, kVgErrorParameterNULL,
         "knotValue"},
        {"GetControlPoint(point)", [&] { return VgNURBCurve_GetControlPoint(point, 0, &p) == kVgFailure; },
         kVgErrorInvalidObject, "curve"},
    });
    EXPECT_EQ(VgNURBCurve_GetKnot(curve, 3, &knot), kVgSuccess) << "numPoints + order - 1 is the last knot";
    // GetData fills a record that the caller then owns, and EmptyData has to be called on it to
    // give its contents back.
    EXPECT_EQ(VgNURBCurve_GetData(curve, &out), kVgSuccess);
    EXPECT_EQ(VgNURBCurve_EmptyData(&out), kVgSuccess);
}

// Follows the reference count of one attribute set through the life of a record: 1 held by the
// test, 2 once the curve is made, 3 while a record from GetData is out, and 2 again after
// EmptyData. The same curve is then duplicated and edited to show that the two share neither
// arrays nor set.
TEST_F(NURBCurveTest, RecordsAreCopiedWithReferencesAndDuplicatedWithNewSets) {
    Curve c = Cubic();
    TVgObject set = NewSet();
    const TVgNURBCurveData d = c.Data(set);
    TVgObject curve = Own(VgNURBCurve_New(&d));
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(Refs(set), 2u);
    TVgNURBCurveData out = {};
    ASSERT_EQ(VgNURBCurve_GetData(curve, &out), kVgSuccess);
    EXPECT_EQ(out.order, 4u);
    ASSERT_EQ(out.numPoints, 5u);
    EXPECT_NE(out.controlPoints, c.points.data());
    EXPECT_EQ(memcmp(out.controlPoints, c.points.data(), 5 * sizeof(TVgRationalPoint4D)), 0);
    // 5 points and order 4 make the 9 knots compared here.
    EXPECT_EQ(memcmp(out.knots, c.knots.data(), 9 * sizeof(float)), 0);
    EXPECT_EQ(out.curveAttributeSet, set);
    EXPECT_EQ(Refs(set), 3u);
    EXPECT_EQ(VgNURBCurve_EmptyData(&out), kVgSuccess);
    // EmptyData must clear the pointers as well as release what they refer to, so that the emptied
    // record holds nothing that could be released twice.
    EXPECT_EQ(out.controlPoints, nullptr);
    EXPECT_EQ(out.curveAttributeSet, nullptr);
    EXPECT_EQ(Refs(set), 2u);

    TVgObject copy = Own(VgObject_Duplicate(curve));
    ASSERT_NE(copy, nullptr);
    // This looks straight into the data of the duplicate without making a copy, so it stays usable
    // only while the duplicate is held and its record is not replaced. It is read again after the
    // edits to the original below.
    const TVgNURBCurveData *dup = (const TVgNURBCurveData *)ZiObject_PeekData(copy);
    EXPECT_NE(dup->curveAttributeSet, set);
    EXPECT_NE(dup->curveAttributeSet, nullptr);
    EXPECT_EQ(memcmp(dup->knots, c.knots.data(), 9 * sizeof(float)), 0);

    // All four values differ from one another and from those of point 4, so a swapped or skipped
    // coordinate would show in the comparison.
    const TVgRationalPoint4D p = {1, 2, 3, 4};
    TVgRationalPoint4D back = {};
    float knot = 0;
    EXPECT_EQ(VgNURBCurve_SetControlPoint(curve, 4, &p), kVgSuccess);
    EXPECT_EQ(VgNURBCurve_GetControlPoint(curve, 4, &back), kVgSuccess);
    EXPECT_EQ(memcmp(&back, &p, sizeof p), 0);
    // Knot 8 is the last one. Raising it from 2 to 3 keeps the knots in order, so the curve would
    // still pass validation.
    EXPECT_EQ(VgNURBCurve_SetKnot(curve, 8, 3.0f), kVgSuccess);
    EXPECT_EQ(VgNURBCurve_GetKnot(curve, 8, &knot), kVgSuccess);
    EXPECT_EQ(knot, 3.0f);
    EXPECT_EQ(dup->controlPoints[4].w, 2.0f) << "the duplicate has arrays of its own";
    ExpectOutOfMemoryRefused("VgNURBCurve_New", [&] { return VgNURBCurve_New(&d); });
}

// Draws the same curve from a bare record and from a curve object, and compares the vertices with
// the curve evaluated at evenly spaced parameters of each span.
TEST_F(NURBCurveTest, ConstantSubdivisionSamplesEachSpanEvenlyOnTheCurve) {
    Curve c = Cubic();
    TVgObject set = NewSet();
    const TVgNURBCurveData d = c.Data(set);
    TVgObject curve = Own(VgNURBCurve_New(&d));
    for (bool immediate : {true, false}) {
        const std::vector<Drawn> &drawn = DrawUnder({kVgSubdivisionMethodConstant, 10, 3}, [&] {
            EXPECT_EQ(immediate ? VgNURBCurve_Submit(&d, view) : ZiGeometry_Submit(curve, view), kVgSuccess);
        });
        ASSERT_EQ(drawn.size(), 1u);
        const Drawn &line = drawn[0];
        EXPECT_EQ(line.type, kVgGeometryTypePolyLine);
        // A polyline drawn from a bare record has no object behind it, while one drawn from a
        // curve object does; the cache test further down relies on that object.
        EXPECT_EQ(line.object == nullptr, immediate);
        EXPECT_EQ(line.set, set);
        ASSERT_EQ(line.points.size(), 21u) << "10 segments in each of two spans";
        for (uint32_t j = 0; j < 21; ++j) {
            // Integer division picks the span and the remainder the step in it: j = 13 gives 1 + 3
            // * 0.1 = 1.3. The last vertex is compared at 1.9999, since the end of the curve is
            // sampled 0.0001 short of the last knot.
            const double t = j < 20 ? j / 10 + (j % 10) * 0.1 : 2.0 - 0.0001;
            EXPECT_LT((ToVec(line.points[j]) - Reference(c, t)).norm(), 2e-4) << "vertex " << j;
            EXPECT_EQ(line.vertexSets[j], nullptr);
        }
    }
}

TEST_F(NURBCurveTest, AKnotOfMultiplicityOrderMinusOneStartsASpanOnTheCurve) {
    /* A rational cubic whose inner knot 1 stands three times: the curve
     * passes through the fourth point with a corner, and the span after it
     * starts with no knot to insert. */
    Curve c = {4,
               {{0, 0, 0, 1}, {1, 2, 0, 2}, {2, -1, 1, 0.5f}, {3, 3, 0, 1}, {8, 2, 2, 2}, {5, -2, 0, 1}, {6, 1, 1, 1}},
               {0, 0, 0, 0, 1, 1, 1, 2.5f, 2.5f, 2.5f, 2.5f}};
    const TVgNURBCurveData d = c.Data();
    TVgObject curve = Own(VgNURBCurve_New(&d));
    for (bool immediate : {true, false}) {
        const std::vector<Drawn> &drawn = DrawUnder({kVgSubdivisionMethodConstant, 6, 0}, [&] {
            EXPECT_EQ(immediate ? VgNURBCurve_Submit(&d, view) : ZiGeometry_Submit(curve, view), kVgSuccess);
        });
        ASSERT_EQ(drawn.size(), 1u);
        ASSERT_EQ(drawn[0].points.size(), 13u) << "6 segments in each of two spans";
        for (uint32_t j = 0; j < 13; ++j) {
            // The two spans differ in length, so their steps do too: 1/6 in [0, 1] and 1.5 / 6 =
            // 0.25 in [1, 2.5]. Vertex 8, for example, belongs to t = 1 + 2 * 0.25 = 1.5.
            const double t = j < 6 ? j / 6.0 : j < 12 ? 1 + (j - 6) * 0.25 : 2.5 - 0.0001;
            EXPECT_LT((ToVec(drawn[0].points[j]) - Reference(c, t)).norm(), 2e-4) << "vertex " << j << " at t " << t;
        }
        // Vertex 6 opens the second span at t = 1, where the threefold knot makes the curve meet
        // its fourth control point. It is held to a tighter bound than the other vertices, because
        // the expected place is a control point and needs no evaluation.
        EXPECT_LT((ToVec(drawn[0].points[6]) - Project(H(c.points[3]))).norm(), 1e-5) << "the corner";
    }
}

// Covers each limit with a value past it, and also values inside the limits, which must post no
// warning. The number of points drawn shows which value was really used, so a warning without the
// matching clamp fails as well.
TEST_F(NURBCurveTest, SubdivisionValuesOutsideTheirLimitsWarnAndUseTheLimit) {
    /* The two endpoints of the segment in frustum space, for the screen
     * estimate on the 200 x 100 window. */
    const Eigen::Vector4d a = Homogeneous(Vec3(0, 0, 0), toFrustum), b = Homogeneous(Vec3(1, 0, 0), toFrustum);
    // The w division comes before the subtraction, because the distance is wanted between the
    // projected points and the two ends may have different w.
    const double frustumLength = (b.head<3>() / b.w() - a.head<3>() / a.w()).norm();
    // The value 0.25 is raised to the limit of 0.5 pixel. With the frustum 2 units high over 100
    // pixels, that is a step of 2 * 0.5 / 100 = 0.01, and the count is rounded up, so a length of
    // 0.503 would need 51 segments.
    const uint32_t screenSegments = (uint32_t)std::ceil(frustumLength / (2 * 0.5 / 100));
    // Constant counts are cut to whole numbers, so 2.7 gives 2, while world-space counts round up:
    // 1 / 0.3 = 3.33 gives 4. A negative constant takes the upper limit and a NaN the lower one.
    // The cases of 2^32 and 2^32 + 512 would become 0 and 512 if they were cut to 32 bits before
    // the clamp; 512 is the float spacing at that size. A world step of 0.00001 would ask for
    // 100000 segments, but the count stops at 100.
    struct {
        const char *what;
        TVgSubdivisionStyleData style;
        const char *warning; /* nullptr: none */
        uint32_t segments;
    } cases[] = {
        {"constant 0.5", {kVgSubdivisionMethodConstant, 0.5f, 4}, "Subdivision value must be at least 1. Using 1", 1},
        {"constant 2.7", {kVgSubdivisionMethodConstant, 2.7f, 0}, nullptr, 2},
        {"constant 5000",
         {kVgSubdivisionMethodConstant, 5000, 4},
         "Subdivision value must be at most 1000. Using 1000",
         1000},
        {"constant -2",
         {kVgSubdivisionMethodConstant, -2, 4},
         "Subdivision value must be at most 1000. Using 1000",
         1000},
        {"constant 2^32",
         {kVgSubdivisionMethodConstant, 4294967296.0f, 4},
         "Subdivision value must be at most 1000. Using 1000",
         1000},
        {"constant 2^32 + 512",
         {kVgSubdivisionMethodConstant, 4294967296.0f + 512.0f, 4},
         "Subdivision value must be at most 1000. Using 1000",
         1000},
        {"constant NaN",
         {kVgSubdivisionMethodConstant, NAN, 4},
         "Subdivision value must be at least 1. Using 1",
         1},
        {"world NaN",
         {kVgSubdivisionMethodWorldSpace, NAN, 0},
         "Subdivision value must be at least 0.00001. Using 0.00001",
         100},
        {"world 0",
         {kVgSubdivisionMethodWorldSpace, 0, 0},
         "Subdivision value must be at least 0.00001. Using 0.00001",
         100},
        {"world 0.3", {kVgSubdivisionMethodWorldSpace, 0.3f, 0}, nullptr, 4},
        {"screen 0.25",
         {kVgSubdivisionMethodScreenSpace, 0.25f, 0},
         "Subdivision value must be at least 0.5. Using 0.5",
         screenSegments},
    };
    Curve c = Straight(1);
    const TVgNURBCurveData d = c.Data();
    for (const auto &k : cases) {
        // Without this, warnings from the previous case would satisfy or spoil the checks of this
        // one.
        log->Clear();
        const std::vector<Drawn> &drawn =
            DrawUnder(k.style, [&] { EXPECT_EQ(VgNURBCurve_Submit(&d, view), kVgSuccess); });
        ASSERT_EQ(drawn.size(), 1u) << k.what;
        EXPECT_EQ(drawn[0].points.size(), k.segments + 1) << k.what;
        if (k.warning) {
            EXPECT_TRUE(Posted(log->warnings, kVgWarningInternal, std::string("ZiNURBCurve_Tesselate: ") + k.warning))
                << k.what;
        } else {
            EXPECT_TRUE(log->warnings.empty()) << k.what;
        }
    }
    // These two bounds guard the expected value itself: were the estimate to land on a limit of
    // the count, the screen case would pass without testing the pixel arithmetic.
    EXPECT_GT(screenSegments, 10u);
    EXPECT_LT(screenSegments, 1000u);
}

// The segment of length 1 becomes 3 units long under the scale of 3, so a step of 0.1 gives 30
// segments and 31 points. The step is thus measured after the transform, not in the curve's own
// space.
TEST_F(NURBCurveTest, WorldSpaceCountsFollowTheTransform) {
    Curve c = Straight(1);
    const TVgNURBCurveData d = c.Data();
    for (float scale : {1.0f, 3.0f}) {
        const TVgMatrix4x4 m = Scale(scale);
        const std::vector<Drawn> &drawn = DrawUnder(
            {kVgSubdivisionMethodWorldSpace, 0.1f, 0}, [&] { EXPECT_EQ(VgNURBCurve_Submit(&d, view), kVgSuccess); },
            &m);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].points.size(), 10 * (uint32_t)scale + 1) << "scale " << scale;
    }
}

// In the first curve the valid range 0 to 2 holds the spans [0, 1], [1, 1] and [1, 2]; the middle
// one adds nothing, which leaves 2 * 4 + 1 = 9 vertices. In the second the range runs from
// knots[2] = 0 to knots[4] = 1 and its last span is [1, 1], so the closing vertex must come from
// the span before it.
TEST_F(NURBCurveTest, EmptySpansAddNoVertices) {
    struct {
        const char *what;
        Curve curve;
        uint32_t vertices;
        double last;
    } cases[] = {
        {"an empty span inside",
         {3, {{0, 0, 0, 1}, {1, 1, 0, 1}, {2, 0, 0, 1}, {3, 1, 0, 1}, {4, 0, 0, 1}}, {0, 0, 0, 1, 1, 2, 2, 2}},
         9,
         2 - 0.0001},
        {"the last span empty",
         {3, {{0, 0, 0, 1}, {1, 1, 0, 1}, {2, 0, 0, 1}, {3, 1, 0, 1}}, {0, 0, 0, 1, 1, 3, 3}},
         5,
         1 - 0.0001},
    };
    for (auto &k : cases) {
        const TVgNURBCurveData d = k.curve.Data();
        const std::vector<Drawn> &drawn = DrawUnder({kVgSubdivisionMethodConstant, 4, 4},
                                                    [&] { EXPECT_EQ(VgNURBCurve_Submit(&d, view), kVgSuccess); });
        ASSERT_EQ(drawn.size(), 1u) << k.what;
        ASSERT_EQ(drawn[0].points.size(), k.vertices) << k.what;
        // The parameter stays just below the end, which also keeps Reference() out of an empty
        // last span: at t = 1 exactly it would step into [1, 1] of the second curve.
        EXPECT_LT((ToVec(drawn[0].points.back()) - Reference(k.curve, k.last)).norm(), 2e-4) << k.what;
    }
}

// The identity of the drawn polyline object tells whether it was kept: the same pointer means it
// was reused, a different one that it was built again. Each step below changes one thing against
// the step before it.
TEST_F(NURBCurveTest, ACurveObjectKeepsItsPolylineUntilAnEditOrANewKey) {
    Curve c = Cubic();
    const TVgNURBCurveData d = c.Data();
    TVgObject curve = Own(VgNURBCurve_New(&d));
    // Draws the curve once under the given style and scale and returns the polyline object that
    // was submitted, or null if nothing was drawn.
    auto drawnLine = [&](TVgSubdivisionStyleData style, float scale = 1.0f) {
        const TVgMatrix4x4 m = Scale(scale);
        const std::vector<Drawn> &drawn = DrawUnder(
            style, [&] { EXPECT_EQ(ZiGeometry_Submit(curve, view), kVgSuccess); }, &m);
        EXPECT_EQ(drawn.size(), 1u);
        /* The log's reference keeps the object alive, so no address is
         * reused while it is compared. */
        return drawn.empty() ? nullptr : Own(simple_geometry::Keep(drawn[0].object));
    };
    const TVgSubdivisionStyleData constant = {kVgSubdivisionMethodConstant, 10, 1};
    const TVgSubdivisionStyleData world = {kVgSubdivisionMethodWorldSpace, 0.5f, 1};
    TVgObject first = drawnLine(constant);
    EXPECT_EQ(drawnLine(constant), first) << "the same style again";
    EXPECT_EQ(drawnLine({kVgSubdivisionMethodConstant, 10, 7}), first) << "c2 takes no part";
    TVgObject world1 = drawnLine(world);
    EXPECT_NE(world1, first);
    EXPECT_EQ(drawnLine(world), world1) << "the same world style and transform";
    // In world space the number of segments depends on the transform, so a polyline made for scale
    // 1 must not be reused at scale 2.
    TVgObject world2 = drawnLine(world, 2.0f);
    EXPECT_NE(world2, world1) << "a new transform";
    const TVgRationalPoint4D p = {1, 1, 1, 1};
    ASSERT_EQ(VgNURBCurve_SetControlPoint(curve, 0, &p), kVgSuccess);
    // The style and scale are those of world2, so the edited control point is the one thing that
    // can have caused a new polyline.
    TVgObject edited = drawnLine(world, 2.0f);
    EXPECT_NE(edited, world2) << "an edit";
    ASSERT_EQ(VgGeometry_SetAttributeSet(curve, NewSet()), kVgSuccess);
    EXPECT_NE(drawnLine(world, 2.0f), edited) << "a new attribute set";
}

TEST_F(NURBCurveTest, AKnotSetOutOfOrderIsReportedWhenTheCurveIsDrawn) {
    Curve c = Cubic();
    const TVgNURBCurveData d = c.Data();
    TVgObject curve = Own(VgNURBCurve_New(&d));
    // The knots become 0, 0, 0, 0, 5, 2, 2, 2, 2, which fall after index 4. The setter accepts
    // this, so drawing has to validate the record again and must not count on the check made when
    // the curve was created.
    ASSERT_EQ(VgNURBCurve_SetKnot(curve, 4, 5.0f), kVgSuccess) << "a setter does not check the order";
    log->Clear();
    // The status of the submit is not looked at here; what counts is that no geometry comes out
    // and that the error is posted.
    EXPECT_TRUE(DrawUnder({kVgSubdivisionMethodConstant, 4, 4}, [&] { ZiGeometry_Submit(curve, view); }).empty());
    EXPECT_TRUE(Posted(log->errors, kVgErrorParameterOutOfRange, kOrderOfKnots));
}

TEST_F(NURBCurveTest, TheLargestOrderDrawsOnTheCurve) {
    Curve c = Order17();
    // Dropping one point, one leading 0 and one trailing 1 leaves 16 points and 32 knots, which is
    // 16 + 16 as order 16 requires. The three changes belong together, since any one alone would
    // leave the knot count wrong.
    c.order = 16;
    c.points.pop_back();
    c.knots.erase(c.knots.begin());
    c.knots.pop_back();
    const TVgNURBCurveData d = c.Data();
    TVgObject curve = Own(VgNURBCurve_New(&d));
    ASSERT_NE(curve, nullptr);
    const std::vector<Drawn> &drawn =
        DrawUnder({kVgSubdivisionMethodConstant, 8, 1}, [&] { EXPECT_EQ(ZiGeometry_Submit(curve, view), kVgSuccess); });
    ASSERT_EQ(drawn.size(), 1u);
    ASSERT_EQ(drawn[0].points.size(), 9u);
    // Stops before the last vertex, which is sampled a little short of t = 1 and would not match i
    // / 8 there.
    for (size_t i = 0; i + 1 < drawn[0].points.size(); ++i)
        EXPECT_LT((ToVec(drawn[0].points[i]) - Reference(c, i / 8.0)).norm(), 2e-4) << "point " << i;
}

TEST_F(NURBCurveTest, BoundsAreThoseOfTheControlPolygon) {
    Curve c = Cubic();
    const TVgNURBCurveData d = c.Data();
    TVgObject curve = Own(VgNURBCurve_New(&d));
    // With positive weights the curve lies inside the convex hull of its projected control points,
    // so their box holds the curve without evaluating it.
    ExpectControlPointBox(curve, c.points);
}

/* Every allocation of a curve's SetData and of its cached decomposition,
 * and of a patch's SetData, can fail: the call fails with -28482, the old
 * record stands, nothing is left half made, and the next draw works. */
TEST_F(NURBCurveTest, AFailedAllocationInSetDataOrTheDecompositionLeavesNothing) {
    Curve c = Cubic();
    const TVgNURBCurveData d = c.Data(NewSet());
    TVgObject curve = Own(VgNURBCurve_New(&d));
    TVgRationalPoint4D corners[4] = {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {1, 1, 0, 1}};
    float knots[4] = {0, 0, 1, 1};
    const TVgNURBPatchData p = {2, 2, 2, 2, corners, knots, knots, 0, nullptr, NewSet()};
    TVgObject patch = Own(VgNURBPatch_New(&p));
    ASSERT_TRUE(curve && patch);
    auto draws = [&](TVgObject object, float c1) {
        return !DrawUnder({kVgSubdivisionMethodConstant, c1, 2}, [&] {
                    EXPECT_EQ(ZiGeometry_Submit(object, view), kVgSuccess);
                }).empty();
    };
    /* Each call arms the failure itself, past what its frame allocates. */
    auto armed = [](uint32_t n, const std::function<TVgStatus()> &call, bool *failed) {
        ZiMemory_FailAllocationAfter(n);
        const TVgStatus status = call();
        *failed = ZiMemory_GetAllocationCount() >= n;
        ZiMemory_FailAllocationAfter(0);
        return status;
    };
    const std::function<TVgStatus(uint32_t, bool *)> calls[] = {
        [&](uint32_t n, bool *failed) { return armed(n, [&] { return VgNURBCurve_SetData(curve, &d); }, failed); },
        [&](uint32_t n, bool *failed) { return armed(n, [&] { return VgNURBPatch_SetData(patch, &p); }, failed); },
        /* a new count each time, so the cached polyline is made anew */
        [&](uint32_t n, bool *failed) {
            // The status is kept outside the callback, because the submit has to run inside a
            // frame and its result is needed after the frame has ended.
            TVgStatus status = kVgSuccess;
            DrawNurbs([&] {
                SubmitStyle({kVgSubdivisionMethodConstant, (float)(3 + n % 5), 2});
                status = armed(n, [&] { return ZiGeometry_Submit(curve, view); }, failed);
            });
            return status;
        },
    };
    for (size_t k = 0; k < 3; ++k) {
        bool reachedTheEnd = false;
        // n rises by one until a call gets through without meeting its failure, which proves that
        // each earlier allocation was made to fail once. The limit of 100 merely stops an endless
        // run, and the check after the loop tells the two endings apart.
        for (uint32_t n = 1; n < 100 && !reachedTheEnd; ++n) {
            log->Clear();
            bool failed = false;
            const TVgStatus status = calls[k](n, &failed);
            reachedTheEnd = !failed;
            if (failed) {
                EXPECT_EQ(status, kVgFailure) << "call " << k << ", allocation " << n;
                EXPECT_TRUE(log->HasError(kVgErrorOutOfMemory)) << "call " << k << ", allocation " << n;
            }
            // The object is drawn after each attempt, failed or not, so a record or a cached part
            // left half made by the failure shows up at once.
            EXPECT_TRUE(draws(k == 1 ? patch : curve, 4.0f + n % 2)) << "call " << k << ", allocation " << n;
        }
        EXPECT_TRUE(reachedTheEnd) << "call " << k;
    }
}
