/*
 * Tessellation counts of the conics from the subdivision style in force:
 * the worked values of each method, the clamp ranges, and inputs (NaN,
 * infinite, negative, huge, a conic behind the eye) that must still give
 * counts inside those ranges.
 */
#include "Object/Shape/Geometry/GeometryUtilities.h"

#include "Object/View/ViewRenderer.h"
#include "PickViewFixture.h"

#include <cmath>
#include <limits>
#include <random>

namespace {

const TVgObjectType kConics[] = {kVgGeometryTypeCylinder, kVgGeometryTypeCone,      kVgGeometryTypeDisk,
                                 kVgGeometryTypeEllipse,  kVgGeometryTypeEllipsoid, kVgGeometryTypeTorus};

/* The inclusive ranges of the clamp; the ellipse's v has none. */
struct Range {
    // Both ends are allowed counts, which is why the checks compare with >= and <=.
    uint32_t uLo, uHi, vLo, vHi;
};
// Gives the expected limits per conic as literals, apart from the library's clamp, so that a
// changed limit there shows up as a failing test. Cone and disk share the default; the cylinder's
// v range holds the single value 2.
Range RangeOf(TVgObjectType type) {
    switch (type) {
        case kVgGeometryTypeCylinder: return {4, 100, 2, 2};
        case kVgGeometryTypeEllipse: return {4, 100, 1, UINT32_MAX};
        case kVgGeometryTypeEllipsoid: return {4, 100, 3, 100};
        case kVgGeometryTypeTorus: return {4, 100, 4, 100};
        default: return {4, 100, 2, 100};
    }
}

}  // namespace

class SubdivisionTest : public PickViewTest {
protected:
    /* The counts of a unit conic at the origin under the style. */
    void Counts(TVgObject inView, TVgSubdivisionStyleData style, TVgObjectType type, uint32_t *u, uint32_t *v,
                TVgPoint3D origin = {0, 0, 0}) {
        // The counts depend on the style in force, so the style is submitted and the conic asked
        // about within one loop on the same view.
        Loop(inView, 'tlop', MinimalRendererMeta, [&] {
            /* Past the exports' checks, as a record read from a file could be. */
            ASSERT_EQ(
                ZiView_SubmitStyle(inView, ZiObjectHierarchy_FindClassByType(kVgStyleTypeSubdivision), nullptr, &style),
                kVgSuccess);
            // Both radii are 1, so the circumference is 2 pi, the number from which the worked
            // cases derive their steps.
            const TVgVector3D orientation = {0, 0, 1}, major = {1, 0, 0}, minor = {0, 1, 0};
            *u = *v = 0;
            // Starting from 0, which lies below every lower limit in RangeOf, a call that reports
            // success but writes no count fails the callers' checks.
            EXPECT_EQ(ZiGeneralConic_GetSubdivisionValues(inView, type, nullptr, &origin, &orientation, &major, &minor,
                                                          0.25f, u, v),
                      kVgSuccess);
        });
    }
};

// A count is the number of steps rounded up, plus one: constant 10 gives 11, and a world step of 2
// pi / 20 divides the unit circle into 20 and gives 21. The clamp comes after that, so constant
// 1000 on the torus ends at 100 and constant 0.2 on the ellipsoid is lifted to 3.
TEST_F(SubdivisionTest, TheWorkedValuesOfEachMethod) {
    const float pi = 3.1415927f;
    struct {
        const char *what;
        TVgSubdivisionStyleData style;
        TVgObjectType type;
        uint32_t u, v;
    } cases[] = {
        {"constant cone", {kVgSubdivisionMethodConstant, 10, 10}, kVgGeometryTypeCone, 11, 11},
        {"constant cylinder", {kVgSubdivisionMethodConstant, 10, 10}, kVgGeometryTypeCylinder, 11, 2},
        {"constant torus, clamped", {kVgSubdivisionMethodConstant, 1000, 10}, kVgGeometryTypeTorus, 100, 11},
        {"constant ellipsoid, clamped", {kVgSubdivisionMethodConstant, 10, 0.2f}, kVgGeometryTypeEllipsoid, 11, 3},
        {"world cylinder", {kVgSubdivisionMethodWorldSpace, 2 * pi / 20, 0}, kVgGeometryTypeCylinder, 21, 2},
        {"world ellipse, u clamped only",
         {kVgSubdivisionMethodWorldSpace, 2 * pi / 149, 0},
         kVgGeometryTypeEllipse,
         100,
         150},
    };
    for (const auto &c : cases) {
        uint32_t u, v;
        Counts(view, c.style, c.type, &u, &v);
        EXPECT_EQ(u, c.u) << c.what;
        EXPECT_EQ(v, c.v) << c.what;
    }
    /* Screen space through an orthographic camera two units high on 100
     * pixels: 50 pixels a unit, so 2 pi / 20 units are 15.708 pixels. */
    TVgOrthographicCameraData ortho = {};
    ortho.cameraData.placement = {{0, 0, 5}, {0, 0, 0}, {0, 1, 0}};
    ortho.cameraData.range = {1, 100};
    ortho.cameraData.viewPort = {{-1, 1}, 2, 2};
    ortho.left = -2, ortho.right = 2, ortho.top = 1, ortho.bottom = -1;
    // The camera must be in place before Counts runs, as the length of a pixel step in the world
    // follows from it. The circle is 2 pi * 50 = 314.16 pixels round, and 314.16 / 15.708 = 20
    // steps, hence 21.
    UseCamera(VgOrthographicCamera_New(&ortho));
    uint32_t u, v;
    Counts(view, {kVgSubdivisionMethodScreenSpace, 2 * pi / 20 * 50, 0}, kVgGeometryTypeCylinder, &u, &v);
    EXPECT_EQ(u, 21u);
    EXPECT_EQ(v, 2u);
}

TEST_F(SubdivisionTest, ScreenSpaceWithoutADrawContextFallsBackWithANotice) {
    // This view gets a camera but no draw context, so a size in pixels has nothing to refer to.
    TVgObject bare = Own(VgView_New());
    ASSERT_EQ(VgView_SetCamera(bare, camera), kVgSuccess);
    for (TVgObjectType type : {kVgGeometryTypeCylinder, kVgGeometryTypeTorus}) {
        uint32_t u, v;
        // Cleared for each type, so that the notice found below was posted by this call and not by
        // the previous one.
        log->Clear();
        Counts(bare, {kVgSubdivisionMethodScreenSpace, 10, 10}, type, &u, &v);
        EXPECT_TRUE(Posted(log->notices, -28091,
                           "ZiGeneralConic_GetSubdivisionValues: Cannot use screen-space subdivision when there is no "
                           "draw context attached to the view. Using default method and values."));
        // The fallback also drops the style's values: the 10 submitted here would give 11 by the
        // constant method, while 21 is the default of 20 plus one.
        EXPECT_EQ(u, 21u);
        EXPECT_EQ(v, type == kVgGeometryTypeCylinder ? 2u : 21u);
    }
}

TEST_F(SubdivisionTest, CountsStayInTheirRangesForAnyInput) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // A fixed seed repeats the same inputs on each run, so a failure can be reproduced.
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> uniform(-5.0f, 60.0f);
    // Very small sizes matter as much as large ones: dividing by 1e-30 asks for far more steps
    // than 32 bits can count.
    std::vector<float> inputs = {nan, inf, -inf, -1.0f, 0.0f, 1e-30f, 1e30f, 3.4e38f};
    for (int i = 0; i < 20; ++i) inputs.push_back(uniform(rng));
    auto expectInRange = [](TVgObjectType type, uint32_t u, uint32_t v, const std::string &what) {
        const Range r = RangeOf(type);
        EXPECT_TRUE(u >= r.uLo && u <= r.uHi) << what << " u " << u;
        EXPECT_TRUE(v >= r.vLo && v <= r.vHi) << what << " v " << v;
    };
    for (TVgObjectType type : kConics) {
        for (float c : inputs) {
            for (TVgSubdivisionMethod method :
                 {kVgSubdivisionMethodConstant, kVgSubdivisionMethodWorldSpace, kVgSubdivisionMethodScreenSpace}) {
                uint32_t u, v;
                Counts(view, {method, c, c}, type, &u, &v);
                expectInRange(type, u, v, "method " + std::to_string(method) + " c " + std::to_string(c));
            }
            /* The rules themselves, for extents that are zero, infinite or
             * not numbers. */
            for (double extent : {0.0, 1.0, (double)inf, (double)nan}) {
                uint32_t u, v;
                // Raw counts may lie outside the ranges; only after the clamp, called second, do
                // the limits hold. The angle is paired with extents that the unit conic in Counts
                // can't produce.
                ZiGeneralConic_CountsFromAngle(type, c, extent, 1.0, extent, &u, &v);
                ZiGeneralConic_ClampSubdivisionValues(type, &u, &v);
                expectInRange(type, u, v, "angle " + std::to_string(c) + " extent " + std::to_string(extent));
            }
        }
    }
    // Count by itself must turn any double into a valid uint32_t, since C++ leaves the conversion
    // of NaN or an out-of-range value undefined. NaN and negatives give 1, 1e300 stops at
    // UINT32_MAX, and 148.6 rounds up to 149 steps and so 150.
    EXPECT_EQ(ZiGeneralConic_Count(nan), 1u);
    EXPECT_EQ(ZiGeneralConic_Count(-3.0), 1u);
    EXPECT_EQ(ZiGeneralConic_Count(1e300), UINT32_MAX);
    EXPECT_EQ(ZiGeneralConic_Count(148.6), 150u);
}

TEST_F(SubdivisionTest, AConicBehindTheEyeIsReportedAndStillCounted) {
    uint32_t u, v;
    log->Clear();
    // The error is posted without failing the call: Counts itself expects kVgSuccess, and the
    // counts must still fall in the cone's ranges, 4 to 100 and 2 to 100.
    Counts(view, {kVgSubdivisionMethodScreenSpace, 10, 10}, kVgGeometryTypeCone, &u, &v, {0, 0, 20});
    EXPECT_TRUE(Posted(log->errors, -28500, "ZiGeneralConic_GetSubdivisionValues: Negative bearing distance"));
    EXPECT_TRUE(u >= 4 && u <= 100) << u;
    EXPECT_TRUE(v >= 2 && v <= 100) << v;
}
