/*
 * The studio of a view and the checks at the start of a loop: the matrices
 * cached from the loop's camera and dropped only when the camera's edit
 * index changes, the camera and lights a loop keeps through its passes, the
 * default bounding-box test against the loop's camera, and the cameras, draw
 * contexts and light groups a Start refuses, with their texts.
 */
#include "ViewFixture.h"

#include "Math/Matrix.h"
#include "Object/Shape/Camera/Camera.h"
#include "Object/Shape/Group/Group.h"
#include "Object/Shape/Light/Light.h"

#include <cmath>
#include <cstring>
#include <functional>

namespace {

TVgViewAngleAspectCameraData GoodCamera() {
    TVgViewAngleAspectCameraData d = {};
    d.cameraData.placement = {{0, 0, 5}, {0, 0, 0}, {0, 1, 0}};
    d.cameraData.range = {1, 100};
    d.cameraData.viewPort = {{-1, 1}, 2, 2};
    d.fov = 1.0f;
    d.aspectRatioXToY = 1.0f;
    return d;
}

bool Same(const TVgMatrix4x4 &a, const TVgMatrix4x4 &b) { return memcmp(&a, &b, sizeof a) == 0; }

class StudioTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        RecordingOptions options;
        options.geometries = {'tgm1'};
        UseRenderer(options);
        camera = Own(ZiViewAngleAspectCamera_New(&data));
        ASSERT_NE(camera, nullptr);
        ASSERT_EQ(VgView_SetCamera(view, camera), kVgSuccess);
    }
    TVgViewStudioState *Studio() { return ZiView_GetPrivate(view)->studioState; }
    /* One rendering frame, with a call inside its pass. */
    void Frame(const std::function<void()> &inside = [] {}) {
        ASSERT_EQ(ZiView_StartRendering(view), kVgSuccess);
        inside();
        ASSERT_EQ(VgView_EndRendering(view), kVgViewStatusDone);
    }
    TVgViewAngleAspectCameraData data = GoodCamera();
    TVgObject camera = nullptr;
};

TEST_F(StudioTest, CachedMatricesLastWhileTheCameraKeepsItsEditIndex) {
    TVgMatrix4x4 m;
    log->Clear();
    EXPECT_EQ(VgView_GetWorldToFrustumMatrixState(view, &m), kVgFailure) << "nothing cached before a loop";
    EXPECT_TRUE(Posted(log->errors, kVgErrorCameraNotSet, "Camera not set"));

    TVgMatrix4x4 fromCamera;
    ASSERT_EQ(VgCamera_GetWorldToFrustum(camera, &fromCamera), kVgSuccess);
    Frame([&] {
        EXPECT_EQ(VgView_GetWorldToFrustumMatrixState(view, &m), kVgSuccess);
        EXPECT_TRUE(Same(m, fromCamera));
    });
    EXPECT_EQ(VgView_GetWorldToFrustumMatrixState(view, &m), kVgSuccess) << "outside the loop, from the cache";

    /* a marked cache shows whether a frame computed the matrix again */
    TVgMatrix4x4 marker;
    ZiMatrix4x4_SetIdentity(&marker);
    marker.value[0][3] = 42;
    Studio()->worldToFrustum = marker;
    Frame([&] { EXPECT_EQ(ZiView_GetWorldToFrustumMatrix(view, &m), kVgSuccess); });
    EXPECT_TRUE(Same(m, marker)) << "the same unedited camera keeps the cache";

    TVgCameraPlacement placement = {{0, 2, 5}, {0, 0, 0}, {0, 1, 0}};
    float length = std::sqrt(4.0f + 25.0f);
    placement.upVector = {0, 5 / length, -2 / length};
    ASSERT_EQ(VgCamera_SetPlacement(camera, &placement), kVgSuccess);
    ASSERT_EQ(VgCamera_GetWorldToFrustum(camera, &fromCamera), kVgSuccess);
    Frame([&] { EXPECT_EQ(ZiView_GetWorldToFrustumMatrix(view, &m), kVgSuccess); });
    EXPECT_TRUE(Same(m, fromCamera)) << "an edited camera drops the cache";

    /* another camera object with the same data drops it too */
    Studio()->worldToFrustum = marker;
    TVgViewAngleAspectCameraData copy = data;
    copy.cameraData.placement = placement;
    TVgObject other = Own(ZiViewAngleAspectCamera_New(&copy));
    ASSERT_EQ(VgView_SetCamera(view, other), kVgSuccess);
    Frame([&] { EXPECT_EQ(ZiView_GetWorldToFrustumMatrix(view, &m), kVgSuccess); });
    EXPECT_TRUE(Same(m, fromCamera));

    /* a loop without a camera leaves the cache as it is */
    uint32_t cached = Studio()->matrixState;
    ASSERT_EQ(VgView_SetCamera(view, NULL), kVgSuccess);
    Frame();
    EXPECT_EQ(Studio()->matrixState, cached);
}

TEST_F(StudioTest, TheInverseMatricesUndoTheirForwardOnes) {
    Frame([&] {
        TVgMatrix4x4 forward, inverse, product;
        const std::pair<TVgStatus (*)(TVgObject, TVgMatrix4x4 *), TVgStatus (*)(TVgObject, TVgMatrix4x4 *)> pairs[] = {
            {ZiView_GetWorldToCameraMatrix, ZiView_GetCameraToWorldMatrix},
            {ZiView_GetWorldToFrustumMatrix, ZiView_GetFrustumToWorldMatrix}};
        for (const auto &[get, getInverse] : pairs) {
            ASSERT_EQ(get(view, &forward), kVgSuccess);
            ASSERT_EQ(getInverse(view, &inverse), kVgSuccess);
            ZiMatrix4x4_Multiply(&forward, &inverse, &product);
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j) EXPECT_NEAR(product.value[i][j], i == j ? 1.0f : 0.0f, 1e-5) << i << j;
        }
        TVgMatrix4x4 cameraToFrustum, worldToCamera, worldToFrustum, composed;
        ASSERT_EQ(ZiView_GetCameraToFrustumMatrix(view, &cameraToFrustum), kVgSuccess);
        ASSERT_EQ(ZiView_GetWorldToCameraMatrix(view, &worldToCamera), kVgSuccess);
        ASSERT_EQ(ZiView_GetWorldToFrustumMatrix(view, &worldToFrustum), kVgSuccess);
        ZiMatrix4x4_Multiply(&worldToCamera, &cameraToFrustum, &composed);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) EXPECT_NEAR(composed.value[i][j], worldToFrustum.value[i][j], 1e-5);
    });

    TVgMatrix4x4 window, expected;
    EXPECT_EQ(VgView_GetFrustumToWindowMatrixState(view, &window), kVgSuccess);
    ASSERT_TRUE(ZiDrawContext_GetFrustumToWindowMatrix(drawContext, &expected));
    EXPECT_TRUE(Same(window, expected));
    ASSERT_EQ(VgView_SetDrawContext(view, NULL), kVgSuccess);
    log->Clear();
    EXPECT_EQ(VgView_GetFrustumToWindowMatrixState(view, &window), kVgFailure);
    EXPECT_TRUE(Posted(log->errors, kVgErrorDrawContextNotSet,
                       "Can't get frustum to window matrixwhen no draw context is present."));
}

TEST_F(StudioTest, ALoopKeepsItsCameraAndLightsThroughEveryPass) {
    TVgObject later = Own(ZiViewAngleAspectCamera_New(&data));
    std::vector<TVgObject> seen;
    gRecording.onStartPass = [&](TVgObject v) { seen.push_back(ZiView_GetTraversalCamera(v)); };
    gRecording.endPass = {kVgViewStatusRetraverse, kVgViewStatusDone};
    ASSERT_EQ(ZiView_StartRendering(view), kVgSuccess);
    ASSERT_EQ(VgView_SetCamera(view, later), kVgSuccess) << "allowed in a loop";
    TVgObject current = NULL;
    EXPECT_EQ(VgView_GetCamera(view, &current), kVgSuccess);
    EXPECT_EQ(current, later) << "the view answers the new camera at once";
    VgObject_Dispose(current);
    EXPECT_EQ(VgView_EndRendering(view), kVgViewStatusRetraverse);
    EXPECT_EQ(VgView_EndRendering(view), kVgViewStatusDone);
    EXPECT_EQ(seen, (std::vector<TVgObject>{camera, camera})) << "both passes drew with the first camera";
    EXPECT_EQ(ZiView_GetTraversalCamera(view), nullptr);
    Frame([&] { EXPECT_EQ(ZiView_GetTraversalCamera(view), later); });
}

TEST_F(StudioTest, TheDefaultBoxTestUsesTheLoopCameraFrustum) {
    struct {
        TVgBoundingBox box;
        TVgBoolean visible;
        const char *what;
    } const cases[] = {
        {{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, kVgFalse}, kVgTrue, "in front of the camera"},
        {{{-0.5f, -0.5f, -300}, {0.5f, 0.5f, -200}, kVgFalse}, kVgFalse, "beyond yon"},
        {{{-0.5f, -0.5f, -200}, {0.5f, 0.5f, 0}, kVgFalse}, kVgTrue, "straddling yon"},
        {{{50, -0.5f, -0.5f}, {60, 0.5f, 0.5f}, kVgFalse}, kVgFalse, "off to the side"},
    };
    TVgViewAngleAspectCameraData away = data;
    away.cameraData.placement = {{0, 0, 5}, {0, 0, 10}, {0, 1, 0}};
    TVgObject lookingAway = Own(ZiViewAngleAspectCamera_New(&away));
    Frame([&] {
        ASSERT_EQ(VgView_SetCamera(view, lookingAway), kVgSuccess);
        for (const auto &c : cases) EXPECT_EQ(VgView_IsBoundingBoxVisible(view, &c.box), c.visible) << c.what;
    });
}

class StartCheckTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        UseRenderer();
    }
    /* Whether a rendering Start passes its checks; a refusal starts nothing. */
    bool Starts() {
        log->Clear();
        if (VgView_StartRendering(view) != kVgSuccess) {
            EXPECT_FALSE(ZiView_GetPrivate(view)->inLoop);
            EXPECT_EQ(Binding(), nullptr);
            return false;
        }
        EXPECT_EQ(VgView_EndRendering(view), kVgViewStatusDone);
        return true;
    }
    void UseCamera(TVgObject camera) {
        ASSERT_NE(camera, nullptr);
        ASSERT_EQ(VgView_SetCamera(view, Own(camera)), kVgSuccess);
    }
};

TEST_F(StartCheckTest, CamerasAreCheckedAgainWithTheTextsOfTheirSetters) {
    EXPECT_FALSE(Starts());
    EXPECT_TRUE(Posted(log->errors, kVgErrorParameterNULL, "View has no camera."));
    struct Case {
        const char *text;
        std::function<void(TVgViewAngleAspectCameraData &)> edit;
        bool starts;
    } const cases[] = {
        {"Camera location must not be at point of interest.",
         [](auto &d) { d.cameraData.placement.pointOfInterest = d.cameraData.placement.cameraLocation; }, false},
        {"Vectors must be unit length.",
         [](auto &d) {
             d.cameraData.placement.upVector = {0, 2, 0};
         },
         false},
        {"Camera upVector and viewing direction must not be coincedent.",
         [](auto &d) {
             d.cameraData.placement.upVector = {0, 0, 1};
         },
         false},
        {"yon must be >= hither.",
         [](auto &d) {
             d.cameraData.range = {5, 5};
         },
         false},
        {"hither must be > 0.",
         [](auto &d) {
             d.cameraData.range = {-1, 5};
         },
         false},
        {"viewPort width and height must be > 0.0.", [](auto &d) { d.cameraData.viewPort.width = 0; }, false},
        {"fov must be < kVgPi.", [](auto &d) { d.fov = 3.14159265f; }, false},
        {"fov must be > 0.0.", [](auto &d) { d.fov = 0; }, false},
        {"aspectRatioXToY must be > 0.0.", [](auto &d) { d.aspectRatioXToY = -1; }, false},
        {"", [](auto &d) { d.fov = 3.14159f; }, true},
    };
    for (const Case &c : cases) {
        TVgViewAngleAspectCameraData d = GoodCamera();
        c.edit(d);
        UseCamera(ZiViewAngleAspectCamera_New(&d));
        EXPECT_EQ(Starts(), c.starts) << c.text;
        const int32_t code = c.text[0] == 'V' ? kVgErrorVectorNotUnitLength : kVgErrorParameterOutOfRange;
        if (!c.starts) {
            EXPECT_TRUE(Posted(log->errors, code, c.text));
        }
    }

    TVgViewAngleAspectCameraData far = GoodCamera();
    far.cameraData.range = {1, 1e7f};
    UseCamera(ZiViewAngleAspectCamera_New(&far));
    EXPECT_TRUE(Starts()) << "a distant yon only warns";
    EXPECT_TRUE(Posted(log->warnings, kVgWarningSuspiciousValue,
                       "distance between hither and yon is excessively large - rendering artifacts may result."));

    TVgOrthographicCameraData ortho = {GoodCamera().cameraData, 1, 1, -1, -1};
    UseCamera(ZiOrthographicCamera_New(&ortho));
    EXPECT_FALSE(Starts());
    EXPECT_TRUE(Posted(log->errors, kVgErrorParameterOutOfRange, "left must be < right and bottom must be < top."));
    TVgViewPlaneCameraData plane = {GoodCamera().cameraData, 1, 0, 1, 0, 0};
    UseCamera(ZiViewPlaneCamera_New(&plane));
    EXPECT_FALSE(Starts());
    EXPECT_TRUE(Posted(log->errors, kVgErrorParameterOutOfRange, "halfWidthAtViewPlane must be > 0.0."));
}

TEST_F(StartCheckTest, EachLoopChecksWhatItUses) {
    TVgViewAngleAspectCameraData d = GoodCamera();
    ASSERT_EQ(VgView_SetDrawContext(view, NULL), kVgSuccess);
    EXPECT_TRUE(ZiView_ValidateForLoop(view, ZcViewLoop_Write)) << "writing needs neither camera nor context";
    EXPECT_FALSE(ZiView_ValidateForLoop(view, ZcViewLoop_Bound));
    UseCamera(ZiViewAngleAspectCamera_New(&d));
    EXPECT_TRUE(ZiView_ValidateForLoop(view, ZcViewLoop_Bound)) << "bounding needs a camera only";
    log->Clear();
    EXPECT_FALSE(ZiView_ValidateForLoop(view, ZcViewLoop_Pick));
    EXPECT_TRUE(Posted(log->errors, kVgErrorParameterNULL, "View has no draw context"));
}

TEST_F(StartCheckTest, APixmapContextMustHoldItsPaneAndAMaskLargerThanThePaneWarns) {
    TVgViewAngleAspectCameraData d = GoodCamera();
    UseCamera(ZiViewAngleAspectCamera_New(&d));
    EXPECT_TRUE(Starts());

    std::vector<uint8_t> mask(32 * 32 / 8, 0xFF);
    const TVgBitmap bitmap = {mask.data(), 32, 32, 4, kVgEndianBig};
    const TVgArea wide = {{0, 0}, {20, 8}}, narrow = {{0, 0}, {8, 8}};
    ASSERT_EQ(VgDrawContext_SetMask(drawContext, &bitmap), kVgSuccess);
    ASSERT_EQ(VgDrawContext_SetMaskState(drawContext, kVgTrue), kVgSuccess);
    ASSERT_EQ(VgDrawContext_SetPaneState(drawContext, kVgTrue), kVgSuccess);
    ASSERT_EQ(VgDrawContext_SetPane(drawContext, &wide), kVgSuccess);
    EXPECT_FALSE(Starts()) << "a pane 20 wide on a pixmap 16 wide";
    EXPECT_TRUE(Posted(log->errors, kVgErrorParameterOutOfRange, "Pane is larger than pixmap."));
    ASSERT_EQ(VgDrawContext_SetPane(drawContext, &narrow), kVgSuccess);
    EXPECT_TRUE(Starts());
    EXPECT_TRUE(Posted(log->warnings, kVgWarningSuspiciousValue, "Mask is larger than pixmap or pane."));
}

TEST_F(StartCheckTest, TheLightGroupMustBeOneOfLightsThatPassTheirChecks) {
    TVgViewAngleAspectCameraData d = GoodCamera();
    UseCamera(ZiViewAngleAspectCamera_New(&d));
    TVgObject notLights = Own(NewTestGroup(kVgShapeTypeGroup));
    ASSERT_EQ(VgView_SetLightGroup(view, notLights), kVgSuccess);
    EXPECT_FALSE(Starts());
    EXPECT_TRUE(Posted(log->errors, kVgErrorInvalidData, "View's light group is not of type kVgGroupTypeLight."));

    TVgObject lights = Own(NewTestGroup(kVgGroupTypeLight));
    ASSERT_EQ(VgView_SetLightGroup(view, lights), kVgSuccess);
    EXPECT_TRUE(Starts()) << "an empty light group";
    TVgSpotLightData spot = {};
    spot.lightData = {kVgTrue, 1, {1, 1, 1}};
    spot.direction = {0, 0, -1};
    spot.hotAngle = spot.outerAngle = 0.5f;
    TVgObject spotLight = Own(ZiSpotLight_New(&spot));
    ASSERT_TRUE(AddToGroup(lights, spotLight));
    EXPECT_TRUE(Starts()) << "outer angle equal to the hot angle";

    spot.outerAngle = 0.25f;
    ASSERT_TRUE(AddToGroup(lights, Own(ZiSpotLight_New(&spot))));
    EXPECT_FALSE(Starts());
    EXPECT_TRUE(Posted(log->errors, kVgErrorParameterOutOfRange, "outerAngle must be >= hotAngle."));

    TVgObject others = Own(NewTestGroup(kVgGroupTypeLight));
    /* only a group filled past its accept check holds anything but lights */
    ASSERT_NE(ZiGroupBase_AddObject(others, Own(NewTestGroup(kVgShapeTypeGroup))), nullptr);
    ASSERT_EQ(VgView_SetLightGroup(view, others), kVgSuccess);
    EXPECT_FALSE(Starts());
    EXPECT_TRUE(Posted(log->errors, kVgErrorInternal, "invalid light type!"));
}

}  // namespace
