/*
 * Pick rays and the pane: the ray of a window point sent back through the
 * camera's world-to-frustum and the draw context's frustum-to-window
 * matrices lands on the point for every camera kind; the centre ray looks
 * along the camera; the view-port and view-plane mapping of the documented
 * cases; the depth test; a window without size; and the point and
 * rectangle cut to the pane at the start of a picking loop.
 */
#include "Object/Pick/Pick.h"
#include "Object/DrawContext/DrawContext.h"
#include "Object/View/View.h"
#include "VG3D.h"

#include "LoopFixture.h"
#include "tests/Object/Shape/Camera/CameraReference.h"

#include <cmath>
#include <functional>

namespace {

// UseCamera and UseContext replace what the inherited view holds, and Ray then reads the result,
// so a test calls them before it asks for a ray. The two setters use ASSERT, which on failure
// returns from the helper but not from the test that called it.
class PickRayTest : public LoopViewTest {
protected:
    void UseCamera(TVgObject camera) {
        ASSERT_NE(camera, nullptr);
        ASSERT_EQ(VgView_SetCamera(view, Own(camera)), kVgSuccess);
    }
    TVgWindowPickRay Ray(float x, float y) {
        // Zeroed first, so a refused call gives the test a defined record. The status is checked
        // with EXPECT because ASSERT needs a function that returns void.
        TVgWindowPickRay ray = {};
        const TVgPoint2D p = {x, y};
        EXPECT_EQ(ZiPick_WindowPointToWorldRay(&p, view, &ray, nullptr), kVgSuccess);
        return ray;
    }
    /* A draw context of its own size for the view. */
    void UseContext(uint32_t width, uint32_t height, const TVgArea *pane = nullptr) {
        // The pixmap record below points into this vector. The pixels therefore live in the
        // fixture: in a local vector they would be gone as soon as the helper returned.
        own.assign(width * height, 0);
        TVgPixmapDrawContextData data = {};
        data.pixmap = {own.data(), width, height, width * 4, 32, kVgPixelTypeRGB32, kVgEndianBig, kVgEndianLittle};
        // Without a pane, paneState keeps the zero of the initialiser and the pane record is left
        // unset.
        if (pane) {
            data.drawContextData.pane = *pane;
            data.drawContextData.paneState = kVgTrue;
        }
        ASSERT_EQ(VgView_SetDrawContext(view, Own(VgPixmapDrawContext_New(&data))), kVgSuccess);
    }
    std::vector<uint32_t> own;
};

// The point s direction lengths from the origin, worked out with s in double.
Vec3 Along(const TVgWindowPickRay &ray, double s) { return ToEigen(ray.origin) + s * ToEigen(ray.direction); }

// A ray is right when a point far down it projects back onto the window point it was made from.
// The origin could not serve for that: a perspective ray starts at the eye, which has no
// projection.
TEST_F(PickRayTest, RaysLandBackOnTheirWindowPointForEveryCameraKind) {
    RandomCameras random(7);
    TVgMatrix4x4 toWindow;
    // Read once, before the first camera is set, and used for all sixty cameras. That holds
    // because this matrix belongs to the draw context, which the test leaves alone.
    ASSERT_EQ(VgView_GetFrustumToWindowMatrixState(view, &toWindow), kVgSuccess);
    struct Kind {
        const char *name;
        // Makes a camera and reports its range through the pointer, since each kind keeps the
        // range inside a data record of its own type.
        std::function<TVgObject(TVgCameraRange *)> make;
    };
    const Kind kinds[] = {
        {"view angle aspect",
         [&](TVgCameraRange *r) {
             TVgViewAngleAspectCameraData c = random.ViewAngleAspect(false);
             *r = c.cameraData.range;
             return VgViewAngleAspectCamera_New(&c);
         }},
        {"view plane",
         [&](TVgCameraRange *r) {
             TVgViewPlaneCameraData c = random.ViewPlane(false);
             *r = c.cameraData.range;
             return VgViewPlaneCamera_New(&c);
         }},
        {"orthographic",
         [&](TVgCameraRange *r) {
             TVgOrthographicCameraData c = random.Orthographic(false);
             *r = c.cameraData.range;
             return VgOrthographicCamera_New(&c);
         }},
    };
    for (const Kind &kind : kinds) {
        for (int cameraRun = 0; cameraRun < 20; ++cameraRun) {
            TVgCameraRange range;
            TVgObject camera = kind.make(&range);
            UseCamera(camera);
            TVgMatrix4x4 toFrustum;
            ASSERT_EQ(VgCamera_GetWorldToFrustum(camera, &toFrustum), kVgSuccess);
            for (int pointRun = 0; pointRun < 10; ++pointRun) {
                const float x = random.Uniform(0, kWidth), y = random.Uniform(0, kHeight);
                const double s = random.Uniform(range.hither, range.yon);
                // Read from the inside out: world point, frustum point, window point. The
                // tolerance is in window units, so 0.02 is a fiftieth of a pixel.
                const Vec3 window = Project(toWindow, Project(toFrustum, Along(Ray(x, y), s)));
                EXPECT_NEAR(window.x(), x, 0.02) << kind.name << " camera " << cameraRun;
                EXPECT_NEAR(window.y(), y, 0.02) << kind.name << " camera " << cameraRun;
            }
        }
    }
}

TEST_F(PickRayTest, TheCentreRayLooksAlongTheCamera) {
    RandomCameras random(3);
    for (int run = 0; run < 20; ++run) {
        TVgViewAngleAspectCameraData perspective = random.ViewAngleAspect(true);
        TVgOrthographicCameraData parallel = random.Orthographic(true);
        // In the order in which the loop below makes the cameras: index 0 is the perspective one,
        // index 1 the orthographic one.
        const TVgCameraPlacement placements[2] = {perspective.cameraData.placement, parallel.cameraData.placement};
        for (int i = 0; i < 2; ++i) {
            UseCamera(i == 0 ? VgViewAngleAspectCamera_New(&perspective) : VgOrthographicCamera_New(&parallel));
            const Vec3 look =
                (ToEigen(placements[i].pointOfInterest) - ToEigen(placements[i].cameraLocation)).normalized();
            const TVgWindowPickRay ray = Ray(kWidth / 2.0f, kHeight / 2.0f);
            // The length of the difference checks angle and length together: as look has unit
            // length, a direction that points the right way but is not normalised fails too.
            EXPECT_LT((ToEigen(ray.direction) - look).norm(), 1e-4) << (i == 0 ? "perspective" : "orthographic");
            if (i == 0) {
                // Compared without tolerance: a perspective ray has to start at the camera
                // location itself, not at a computed point near it.
                EXPECT_EQ(ToEigen(ray.origin), ToEigen(placements[0].cameraLocation)) << "from the eye";
            }
        }
    }
}

TEST_F(PickRayTest, ViewPortPointsAndViewPlaneScales) {
    UseContext(200, 100);
    // In a window of 200 by 100, x = 50 gives 2 * 50 / 200 - 1 = -0.5 and y = 75 gives 1 - 2 * 75
    // / 100 = -0.5. The y axis turns over, because window y grows downwards and view-port y
    // upwards.
    TVgWindowPickRay ray = Ray(50, 75);
    EXPECT_FLOAT_EQ(ray.viewPortPoint.x, -0.5f);
    EXPECT_FLOAT_EQ(ray.viewPortPoint.y, -0.5f);

    /* a window corner goes through the corner of the view plane: for a
     * view angle of pi/2 the half extents are the scales of the branches */
    struct Case {
        // The aspect ratio and the expected half width and half height of the view plane at
        // distance 1. With tan(pi/4) = 1, the shorter half extent is 1: aspect 2 gives 2 by 1, and
        // aspect 0.5 gives 1 by 1 / 0.5 = 2.
        float aspect;
        double sx, sy;
    };
    for (const Case &c : {Case{2, 2, 1}, Case{0.5f, 1, 2}, Case{1, 1, 1}}) {
        TVgViewAngleAspectCameraData d = DefaultCamera();
        d.fov = (float)kVgPiOver2;
        d.aspectRatioXToY = c.aspect;
        UseCamera(VgViewAngleAspectCamera_New(&d));
        ray = Ray(200, 0); /* view-port point (1, 1) */
        // Dividing by -z gives the slope at unit depth, so the length of the direction drops out.
        // It relies on the default camera looking down the negative z axis.
        EXPECT_NEAR(ray.direction.x / -ray.direction.z, c.sx, 1e-5) << "aspect " << c.aspect;
        EXPECT_NEAR(ray.direction.y / -ray.direction.z, c.sy, 1e-5) << "aspect " << c.aspect;
    }
}

TEST_F(PickRayTest, TheDepthTestComparesZWithoutTheDivide) {
    /* the identity, with w taken from the point's y */
    TVgMatrix4x4 m = {{{1, 0, 0, 0}, {0, 1, 0, 1}, {0, 0, 1, 0}, {0, 0, 0, 0}}};
    struct Case {
        TVgPoint3D point; /* (x, w, z) */
        bool clipped;
    };
    // The rows keep a point whose z itself lies from -1 to 0, ends included. With w = 2, z =
    // -1.001 would divide to about -0.5 and pass, yet it is clipped; with w = 0.5, z = -0.9 would
    // divide to -1.8 and fail, yet it is kept. The row with w = 0 is clipped although its z is in
    // range.
    const Case cases[] = {
        {{0, 1, -1}, false},    {{0, 1, 0}, false},      {{0, 0, -0.5f}, true},
        {{0, 2, 0.001f}, true}, {{0, 2, -1.001f}, true}, {{0, 0.5f, -0.9f}, false}, /* z = -0.9 > -w: no divide */
    };
    for (const Case &c : cases)
        EXPECT_EQ(ZiPick_IsPointClipped(&c.point, &m), c.clipped ? kVgTrue : kVgFalse)
            << "w " << c.point.y << " z " << c.point.z;
}

TEST_F(PickRayTest, AWindowWithoutSizeHasNoRayAndStartsNoPick) {
    /* a pane outside the pixmap leaves the window no pixel */
    const TVgArea pane = {{20, 20}, {30, 30}};
    UseContext(16, 16, &pane);
    // Both start at 1, so the 0 asserted for the width must have been written by the call.
    uint32_t width = 1, height = 1;
    ASSERT_TRUE(ZiDrawContext_GetWindowSize(ZiView_GetPrivate(view)->drawContext, &width, &height));
    ASSERT_EQ(width, 0u);
    TVgWindowPickRay ray = {};
    const TVgPoint2D p = {4, 5};
    EXPECT_EQ(ZiPick_WindowPointToWorldRay(&p, view, &ray, nullptr), kVgFailure);
    TVgWindowPointPickData d = {{0, 0, 0}, p, 1, 1};
    TVgObject pick = Own(VgWindowPointPick_New(&d));
    // The start itself is refused, so there is no loop to end and VgView_EndPicking is not called.
    EXPECT_EQ(VgView_StartPicking(view, pick), kVgFailure);
}

/* The pane, at the start of a picking loop ------------------------------------------------ */

class PaneTest : public PickRayTest {
protected:
    // The pane measures 110 - 10 by 60 - 10 and lies 10 pixels inside each edge of the 120 by 70
    // pixmap. The pixmap therefore cuts nothing off it, and results relative to the pane differ
    // from the given points by exactly 10.
    void SetUp() override {
        PickRayTest::SetUp();
        /* a window of 100 by 50 at (10, 10) */
        const TVgArea pane = {{10, 10}, {110, 60}};
        UseContext(120, 70, &pane);
    }
    /* One picking loop with nothing submitted. */
    void RunLoop(TVgObject pick) {
        ASSERT_EQ(VgView_StartPicking(view, pick), kVgSuccess);
        ASSERT_EQ(VgView_EndPicking(view), kVgViewStatusDone);
    }
};

TEST_F(PaneTest, APointOnTheFarEdgesIsInsideThePane) {
    struct Case {
        TVgPoint2D point;
        bool valid;
        TVgPoint2D adjusted;
    };
    // The far edges belong to the pane: (110, 60) less the corner (10, 10) gives (100, 50), and
    // half a pixel more is outside. The adjusted point is left empty in the outside rows, where it
    // is not compared.
    for (const Case &c : {Case{{110, 60}, true, {100, 50}}, Case{{110.5f, 60}, false, {}}, Case{{10, 10}, true, {0, 0}},
                          Case{{9.5f, 20}, false, {}}}) {
        log->Clear();
        TVgWindowPointPickData d = {{0, 0, 0}, c.point, 1, 1};
        TVgObject pick = Own(VgWindowPointPick_New(&d));
        RunLoop(pick);
        TVgPoint2D got = {-1, -1};
        const TVgWindowPointPickPrivate *p = ZiWindowPointPick_GetPrivate(pick);
        EXPECT_EQ(ZiPick_GetWindowPoint(p, &got), c.valid ? kVgTrue : kVgFalse) << c.point.x;
        if (c.valid) {
            EXPECT_EQ(got.x, c.adjusted.x);
            EXPECT_EQ(got.y, c.adjusted.y);
            EXPECT_TRUE(log->warnings.empty());
        } else {
            EXPECT_TRUE(Posted(log->warnings, kVgWarningPickRectOutsidePane,
                               "iWindowPointPick_Start: pick point out of pane bounds"));
        }
    }
}

TEST_F(PaneTest, ARectangleIsCutToThePane) {
    struct Case {
        TVgArea rect;
        const char *warning; /* NULL: valid */
        TVgArea adjusted;
    };
    // In the first row x from 0 to 200 is cut to 10 to 110 and y stays at 20 to 30; less the
    // corner (10, 10) this is (0, 10) to (100, 20). The third rectangle misses the pane in both
    // directions but is reported for its width, so the width is tested first.
    const Case cases[] = {
        {{{0, 20}, {200, 30}}, nullptr, {{0, 10}, {100, 20}}},
        {{{200, 30}, {0, 20}}, nullptr, {{0, 10}, {100, 20}}}, /* corners exchanged */
        {{{0, 0}, {5, 5}}, "iWindowRectPick_Start: pick rect has no width and falls outside pane bounds", {}},
        {{{20, 70}, {30, 80}}, "iWindowRectPick_Start: pick rect has no height and falls outside pane bounds", {}},
    };
    for (const Case &c : cases) {
        log->Clear();
        TVgWindowRectPickData d = {{0, 0, 0}, c.rect};
        TVgObject pick = Own(VgWindowRectPick_New(&d));
        RunLoop(pick);
        // Left unset on purpose of the check: it is read solely after the ASSERT on valid has
        // passed.
        TVgArea got;
        const bool valid = ZiPick_GetWindowRect(ZiWindowRectPick_GetPrivate(pick), &got);
        if (c.warning == nullptr) {
            ASSERT_TRUE(valid);
            EXPECT_EQ(got.min.x, c.adjusted.min.x);
            EXPECT_EQ(got.min.y, c.adjusted.min.y);
            EXPECT_EQ(got.max.x, c.adjusted.max.x);
            EXPECT_EQ(got.max.y, c.adjusted.max.y);
        } else {
            EXPECT_FALSE(valid);
            EXPECT_TRUE(Posted(log->warnings, kVgWarningPickRectOutsidePane, c.warning));
        }
        // Read in the refused rows as well: the start puts the corners in order whether or not
        // anything is left inside the pane.
        TVgArea stored;
        ASSERT_EQ(VgWindowRectPick_GetRect(pick, &stored), kVgSuccess);
        EXPECT_LE(stored.min.x, stored.max.x) << "the stored rectangle is normalised";
        EXPECT_LE(stored.min.y, stored.max.y);
    }
}

}  // namespace
