/*
 * The bounding loops and the generic renderer: boxes and spheres of random
 * points under random affine and projective local-to-world matrices against
 * a transform written here in double, the approximate box around the exact
 * one, the sphere's two passes, empty loops, the refusals, renderers made
 * without creation data, and a generic frame that draws nothing.
 */
#include "Object/Renderer/BoundingRenderer.h"
#include "Object/Shape/Geometry/GeometryDecomposition.h"
#include "Object/View/View.h"
#include "Object/View/ViewRenderer.h"
#include "VG3D.h"

#include "DebugCapture.h"
#include "LoopFixture.h"
#include "MethodCast.h"
#include "SceneDoubles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>

namespace {

/* A geometry that hands its points to the bounding loop, for boxes and
 * spheres alike. */
std::map<TVgObject, std::vector<TVgPoint3D>> gPoints;

// Offers the geometry to the view whole, under its own class, so that the running renderer decides
// whether to call PointsBound below.
TVgStatus PointsSubmit(TVgObject g, TVgObject view) {
    return ZiView_SubmitGeometry(view, g->header.objectClass, g, NULL);
}
// Serves box and sphere loops alike, so both see the same points. Indexing the map gives an
// unregistered geometry an empty list, and an empty list returns success without touching the
// view, so such a geometry adds nothing to the bounds.
TVgStatus PointsBound(TVgObject g, const void *, TVgObject view) {
    const std::vector<TVgPoint3D> &points = gPoints[g];
    if (points.empty()) return kVgSuccess;
    return ZiView_AddBoundingPoints(view, (uint32_t)points.size(), points.data(), sizeof(TVgPoint3D));
}
TVgXFunctionPointer PointsMeta(TVgXMethodType m) {
    switch (m) {
        case kVgXMethodTypeObjectSubmit: return Fn(PointsSubmit);
        case kVgXMethodTypeGeometryBoundingBox:
        case kVgXMethodTypeGeometryBoundingSphere: return Fn(PointsBound);
        default: return NULL;
    }
}

using Matrix = TVgMatrix4x4;
const Matrix kIdentity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

/* p M with the divide, in double: the independent side. */
std::array<double, 3> Transform(const Matrix &m, const TVgPoint3D &p) {
    // Points are row vectors: translation sits in row 3 and w comes from column 3. The casts make
    // each product a double one, so rounding here is far below that of the float results under
    // test. For an affine matrix r[3] is 1 and the divide changes nothing; a matrix that gives w =
    // 0 must not be passed.
    double r[4];
    for (int j = 0; j < 4; ++j)
        r[j] = (double)p.x * m.value[0][j] + (double)p.y * m.value[1][j] + (double)p.z * m.value[2][j] + m.value[3][j];
    return {r[0] / r[3], r[1] / r[3], r[2] / r[3]};
}

// Runs whole bounding loops for the tests. Points makes a geometry and files its points in
// gPoints, and Box and Sphere start a loop, submit through Submit and end it, checking the status
// on the way.
class BoundingTest : public LoopViewTest {
protected:
    void SetUp() override {
        LoopViewTest::SetUp();
        // The 'gmtr' family has to exist before a class can be registered under it on the next
        // line.
        EnsureFamily(kVgSharedTypeShape, 'gmtr', "Geometry");
        pointsClass = ZiObjectHierarchy_RegisterClassByType('gmtr', 'tbnd', "TestPoints", PointsMeta, NULL, 0, 0);
        ASSERT_NE(pointsClass, nullptr);
    }
    void TearDown() override {
        // The keys are object pointers, so an entry left behind could be matched with an object
        // that a later test gets at the same address.
        gPoints.clear();
        LoopViewTest::TearDown();
        ResetSceneDoubles();
    }
    TVgObject Points(const std::vector<TVgPoint3D> &points) {
        TVgObject g = Own(ZmObject_New(pointsClass, NULL));
        gPoints[g] = points;
        return g;
    }
    /* Every pass submits the matrix, then the geometries. */
    void Submit(const Matrix &m, const std::vector<TVgObject> &geometries) {
        // A failed ASSERT returns from this helper alone; the calling loop still goes on to its
        // End call, so the view is not left started.
        ASSERT_EQ(VgMatrixTransform_Submit(&m, view), kVgSuccess);
        for (TVgObject g : geometries) ASSERT_EQ(VgObject_Submit(g, view), kVgSuccess);
    }
    // Uses EXPECT because the ASSERT macros return without a value and cannot stand in a function
    // that returns one. The box starts zeroed, so a failed loop still yields defined contents.
    TVgBoundingBox Box(TVgComputeBounds how, const Matrix &m, const std::vector<TVgObject> &geometries) {
        TVgBoundingBox box = {};
        EXPECT_EQ(VgView_StartBoundingBox(view, how), kVgSuccess);
        Submit(m, geometries);
        EXPECT_EQ(VgView_EndBoundingBox(view, &box), kVgViewStatusDone) << "a box loop is one pass";
        return box;
    }
    TVgBoundingSphere Sphere(const Matrix &m, const std::vector<TVgObject> &geometries, int *passes) {
        TVgBoundingSphere sphere = {};
        EXPECT_EQ(VgView_StartBoundingSphere(view, kVgComputeBoundsExact), kVgSuccess);
        TVgViewStatus status;
        *passes = 0;
        // The view asks for another pass by returning Retraverse, and the same matrix and
        // geometries must then be submitted again. The count goes up before End is asked, so it
        // includes the final pass. At five passes the loop gives up, and the status check after it
        // fails instead of the test hanging.
        do {
            Submit(m, geometries);
            ++*passes;
        } while ((status = VgView_EndBoundingSphere(view, &sphere)) == kVgViewStatusRetraverse && *passes < 5);
        EXPECT_EQ(status, kVgViewStatusDone);
        return sphere;
    }
    TVgXObjectClass pointsClass = nullptr;
};

Matrix RandomMatrix(std::mt19937 &rng, bool projective) {
    std::uniform_real_distribution<float> u(-2, 2);
    Matrix m;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) m.value[i][j] = u(rng);
    // Column 3 is overwritten to set w. Projective entries lie within 0.01, so three coordinates
    // within 10 shift w by at most 0.3. With the last entry between 0.6 and 1.6, w stays between
    // 0.3 and 1.9, so no point reaches the plane where the divide fails.
    for (int i = 0; i < 3; ++i) m.value[i][3] = projective ? u(rng) * 0.005f : 0.0f;
    /* w from 0.3 to 1.9 for points within 10: the divide enlarges some */
    m.value[3][3] = projective ? 0.6f + std::abs(u(rng)) * 0.5f : 1.0f;
    return m;
}

TEST_F(BoundingTest, BoxesAndSpheresOfRandomPointsUnderRandomMatrices) {
    // The fixed seed repeats the same runs each time, so a run number in a failure message can be
    // found again.
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> coordinate(-10, 10);
    for (int run = 0; run < 40; ++run) {
        // Even runs are affine and odd runs projective, twenty of each.
        const bool projective = run % 2 == 1;
        const Matrix m = RandomMatrix(rng, projective);
        std::vector<TVgPoint3D> all;
        std::vector<TVgObject> geometries;
        // One to three geometries of 1 to 150 points each. None is empty, which the checks for a
        // non-empty result and for two sphere passes rely on.
        for (int g = 0, n = 1 + rng() % 3; g < n; ++g) {
            std::vector<TVgPoint3D> points(1 + rng() % 150); /* past one chunk of 64 now and then */
            for (TVgPoint3D &p : points) p = {coordinate(rng), coordinate(rng), coordinate(rng)};
            all.insert(all.end(), points.begin(), points.end());
            geometries.push_back(Points(points));
        }
        // Starting scale at 1 keeps the tolerance from falling below 1e-5 when all coordinates are
        // small. A largest coordinate of 60 gives 6e-4, in step with the size of float rounding
        // errors.
        double lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY}, scale = 1;
        std::vector<std::array<double, 3>> world;
        for (const TVgPoint3D &p : all) {
            world.push_back(Transform(m, p));
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], world.back()[a]);
                hi[a] = std::max(hi[a], world.back()[a]);
                scale = std::max(scale, std::abs(world.back()[a]));
            }
        }
        const double tol = 1e-5 * scale;
        const TVgBoundingBox exact = Box(kVgComputeBoundsExact, m, geometries);
        ASSERT_FALSE(exact.isEmpty);
        const float *eMin = &exact.min.x, *eMax = &exact.max.x;
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(eMin[a], lo[a], tol) << "run " << run << " axis " << a;
            EXPECT_NEAR(eMax[a], hi[a], tol) << "run " << run << " axis " << a;
        }
        if (!projective) {
            const TVgBoundingBox approximate = Box(kVgComputeBoundsApproximate, m, geometries);
            const float *aMin = &approximate.min.x, *aMax = &approximate.max.x;
            for (int a = 0; a < 3; ++a) {
                // One-sided on purpose: the approximate box may be larger than the exact one by
                // any amount, but may not cut into it by more than the tolerance.
                EXPECT_LE(aMin[a], eMin[a] + tol) << "run " << run << " the approximate box holds the exact one";
                EXPECT_GE(aMax[a], eMax[a] - tol) << "run " << run;
            }
        }
        int passes = 0;
        const TVgBoundingSphere sphere = Sphere(m, geometries, &passes);
        EXPECT_EQ(passes, 2);
        ASSERT_FALSE(sphere.isEmpty);
        for (const std::array<double, 3> &w : world) {
            // Tests containment of every transformed point, not that the sphere is the smallest
            // possible; the radius itself is compared in the small scenes below.
            const double d = std::hypot(w[0] - sphere.origin.x, w[1] - sphere.origin.y, w[2] - sphere.origin.z);
            ASSERT_LE(d, sphere.radius + tol) << "run " << run << (projective ? " projective" : " affine");
        }
    }
}

TEST_F(BoundingTest, SmallScenesHaveTheirObviousBounds) {
    int passes = 0;
    /* nothing submitted */
    TVgBoundingBox box = Box(kVgComputeBoundsExact, kIdentity, {});
    EXPECT_TRUE(box.isEmpty);
    TVgBoundingSphere sphere = Sphere(kIdentity, {}, &passes);
    EXPECT_EQ(passes, 1) << "one pass when nothing was seen";
    EXPECT_TRUE(sphere.isEmpty);
    EXPECT_EQ(sphere.radius, 0) << "an empty sphere is the origin with radius 0";
    EXPECT_EQ(sphere.origin.x, 0);

    // A single point needs the second pass too, and gives a sphere of radius 0 at that point.
    sphere = Sphere(kIdentity, {Points({{3, 4, 5}})}, &passes);
    EXPECT_EQ(passes, 2);
    EXPECT_EQ(sphere.radius, 0);
    EXPECT_EQ(sphere.origin.z, 5);

    TVgObject two = Points({{0, 0, 0}, {2, 0, 0}});
    box = Box(kVgComputeBoundsExact, kIdentity, {two});
    EXPECT_EQ(box.min.x, 0);
    EXPECT_EQ(box.max.x, 2);
    EXPECT_EQ(box.max.y, 0);
    // The points at x = 0 and x = 2 put the centre halfway, at 1, with radius 1. These values are
    // exact in float, so plain equality will do.
    sphere = Sphere(kIdentity, {two}, &passes);
    EXPECT_EQ(sphere.origin.x, 1);
    EXPECT_EQ(sphere.radius, 1);

    /* under a rotation of 45 degrees about z the approximate box is larger */
    Matrix rotation = kIdentity;
    const float c = std::sqrt(0.5f);
    rotation.value[0][0] = c, rotation.value[0][1] = c, rotation.value[1][0] = -c, rotation.value[1][1] = c;
    TVgObject square = Points({{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}});
    const TVgBoundingBox exact = Box(kVgComputeBoundsExact, rotation, {square});
    const TVgBoundingBox approximate = Box(kVgComputeBoundsApproximate, rotation, {square});
    EXPECT_NEAR(exact.max.x, c, 1e-6);
    // The approximate box comes out as the bounds of the rotated local box, not of the points. The
    // local box runs from -1 to 1 in x and y, and its corner (1, -1) lands at x = c + c, about
    // 1.414. The points themselves reach only c, about 0.707.
    EXPECT_NEAR(approximate.max.x, 2 * c, 1e-6);
    const TVgBoundingBox same = Box(kVgComputeBoundsApproximate, kIdentity, {square});
    EXPECT_EQ(same.max.x, 1);
    EXPECT_EQ(same.min.y, -1);
}

TEST_F(BoundingTest, APointWithoutPlaceIsLeftOutOfTheSphere) {
    /* w = 1 - x: the point at x = 1 has none */
    Matrix m = kIdentity;
    m.value[0][3] = -1;
    DebugCapture assertions;
    int passes = 0;
    // The points at y = 0 and y = 2 both have w = 1 and stay in place, so the sphere is centred at
    // y = 1 with radius 1. The loop must still finish normally despite the point left out.
    const TVgBoundingSphere sphere = Sphere(m, {Points({{0, 0, 0}, {1, 0, 0}, {0, 2, 0}})}, &passes);
    EXPECT_GE(assertions.Lines().size(), 1u) << "reported";
    EXPECT_NEAR(sphere.origin.y, 1, 1e-6);
    EXPECT_NEAR(sphere.radius, 1, 1e-6);
}

TEST_F(BoundingTest, ABadComputeBoundsStartsNothing) {
    EXPECT_EQ(VgView_StartBoundingBox(view, 2), kVgFailure);
    EXPECT_TRUE(Posted(log->errors, kVgErrorParameterOutOfRange, "computeBounds"));
    // Cleared so that the next check cannot be satisfied by the error posted for the box.
    log->Clear();
    EXPECT_EQ(VgView_StartBoundingSphere(view, 0xFFFFFFFFu), kVgFailure);
    EXPECT_TRUE(Posted(log->errors, kVgErrorParameterOutOfRange, "computeBounds"));
    EXPECT_FALSE(ZiView_GetPrivate(view)->inLoop);
    TVgBoundingBox box;
    // Neither refused start left a loop running, so End has nothing to finish and reports an
    // error.
    EXPECT_EQ(VgView_EndBoundingBox(view, &box), kVgViewStatusError);
    EXPECT_EQ(VgView_EndBoundingBox(view, nullptr), kVgViewStatusError);
    EXPECT_TRUE(Posted(log->errors, kVgErrorParameterNULL, "bBox"));
}

TEST_F(BoundingTest, ACancelledLoopLeavesTheBoxAsItWas) {
    // Filled with values the loop could not produce: the one submitted point is the origin, so a
    // box written by End would have a minimum of 0, not 7.
    TVgBoundingBox box = {{7, 7, 7}, {8, 8, 8}, kVgFalse};
    ASSERT_EQ(VgView_StartBoundingBox(view, kVgComputeBoundsExact), kVgSuccess);
    Submit(kIdentity, {Points({{0, 0, 0}})});
    ASSERT_EQ(VgView_Cancel(view), kVgSuccess);
    EXPECT_EQ(VgView_EndBoundingBox(view, &box), kVgViewStatusCancelled);
    EXPECT_EQ(box.min.x, 7);
}

TEST_F(BoundingTest, PointsReachOnlyABoundingLoopThatCanTakeThem) {
    const TVgPoint3D p = {1, 2, 3};
    EXPECT_EQ(ZiView_AddBoundingPoints(view, 1, &p, sizeof p), kVgFailure) << "no loop";
    EXPECT_TRUE(Posted(log->errors, kVgErrorViewNotStarted, "Add Bounding Points"));

    /* the bounding class made by type has no point methods */
    log->Clear();
    TVgObject plain = Own(VgRenderer_NewFromType(kVgRendererTypeBounding));
    ASSERT_NE(plain, nullptr);
    // A loop is running this time, yet adding points fails with the same error as without one,
    // because the renderer cannot take them.
    ASSERT_EQ(ZiView_Start(view, plain), kVgSuccess);
    EXPECT_EQ(ZiView_AddBoundingPoints(view, 1, &p, sizeof p), kVgFailure);
    EXPECT_TRUE(Posted(log->errors, kVgErrorViewNotStarted, "Add Bounding Points"));
    EXPECT_EQ(ZiView_End(view, NULL), kVgViewStatusDone);

    /* a box renderer made without creation data bounds exactly */
    TVgObject box = Own(ZmObject_New(ZiObjectHierarchy_FindClassByType(kVgRendererTypeBoundingBox), NULL));
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(ZiView_Start(view, box), kVgSuccess);
    // The same square and rotation as in the small scenes, where the two modes differ: a maximum x
    // of c shows exact bounds, while approximate ones would give 2c.
    const TVgPoint3D rotated[4] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
    Matrix rotation = kIdentity;
    const float c = std::sqrt(0.5f);
    rotation.value[0][0] = c, rotation.value[0][1] = c, rotation.value[1][0] = -c, rotation.value[1][1] = c;
    ASSERT_EQ(VgMatrixTransform_Submit(&rotation, view), kVgSuccess);
    ASSERT_EQ(VgObject_Submit(Points(std::vector<TVgPoint3D>(rotated, rotated + 4)), view), kVgSuccess);
    TVgObject back = NULL;
    ASSERT_EQ(ZiView_End(view, &back), kVgViewStatusDone);
    ASSERT_EQ(back, box);
    // ZiView_End hands back the renderer instead of a box, so the result is read from the
    // renderer's private data.
    EXPECT_NEAR(((TVgBoundingBoxRendererPrivate *)ZiRenderer_GetLeafPrivate(box))->bounds.max.x, c, 1e-6);
    VgObject_Dispose(back);
}

TEST_F(BoundingTest, AGenericFrameDrawsNothingAndDecomposesNothing) {
    ASSERT_EQ(VgView_SetRendererByType(view, kVgRendererTypeGeneric), kVgSuccess);
    TVgObject whole = Own(NewTestObject(RegisterTestGeometry('tnod')));
    ASSERT_EQ(VgView_StartRendering(view), kVgSuccess);
    ASSERT_EQ(VgObject_Submit(whole, view), kVgSuccess);
    EXPECT_EQ(VgView_EndRendering(view), kVgViewStatusDone) << "one pass";
    // This error in the log would mean the renderer had refused the whole geometry and the view
    // had tried to break it down.
    EXPECT_FALSE(log->HasError(kVgErrorUnsupportedValue)) << "the geometry was taken whole";
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](uint32_t p) { return p == 0; }));
}

}  // namespace
