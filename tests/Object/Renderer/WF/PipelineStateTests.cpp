/*
 * The wireframe renderer's drawing state: style and attribute updates, the
 * highlight style's references, the device transform and clip bounds of a
 * region, and the camera in local coordinates, checked by what the facing
 * test decides against the same face seen in world coordinates.
 */
#include "WireFrameFixture.h"

#include "Math/Matrix.h"
#include "Math/Point.h"
#include "Math/Transform.h"
#include "Object/AttributeSet.h"
#include "Object/DrawContext/DrawRegion.h"

#include <math.h>

namespace {

using namespace wftest;

class PipelineStateTest : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        renderer = Own(VgRenderer_NewFromType(kVgRendererTypeWireFrame));
        // w points into the renderer's own private data, so it is usable just as long as the
        // renderer lives. Tests both call the update functions with it and inspect its fields
        // directly.
        w = (TVgWireFramePrivate *)ZiRenderer_GetLeafPrivate(renderer);
    }
    TVgObject renderer = nullptr;
    TVgWireFramePrivate *w = nullptr;
};

TEST_F(PipelineStateTest, StyleAndAttributeUpdatesKeepTheirState) {
    // Each row names one update, the value passed, and the three fields expected afterwards.
    // Values outside the known ones differ by update: orientation 7 sets no flag, while fill style
    // 7 is stored as it is.
    struct Case {
        TVgStatus (*update)(TVgObject, void *, const void *);
        uint32_t value;
        uint32_t flags, fillStyle, highlightState;
    } cases[] = {
        {ZiWFPipeline_UpdateBackfacingStyle, kVgBackfacingStyleCulled, 0x1, 0, 0},
        {ZiWFPipeline_UpdateBackfacingStyle, kVgBackfacingStyleFlipped, 0, 0, 0}, /* draws like Both */
        {ZiWFPipeline_UpdateBackfacingStyle, kVgBackfacingStyleBoth, 0, 0, 0},
        {ZiWFPipeline_UpdateOrientationStyle, kVgOrientationStyleClockwise, 0x400, 0, 0},
        {ZiWFPipeline_UpdateOrientationStyle, 7, 0, 0, 0},
        {ZiWFPipeline_UpdateFillStyle, kVgFillStylePoints, 0, 2, 0},
        {ZiWFPipeline_UpdateFillStyle, 7, 0, 7, 0},
        {ZiWFPipeline_UpdateHighlightState, 1, 0, 0, 1},
    };
    for (const Case &c : cases) {
        // All three fields start from 0 in every case, so an update that writes to a field other
        // than its own shows up as a non-zero value.
        w->renderInfo.styleFlags = 0;
        w->fillStyle = 0;
        w->highlightState = 0;
        EXPECT_EQ(c.update(StandInView(), w, &c.value), kVgSuccess);
        EXPECT_EQ(w->renderInfo.styleFlags, c.flags) << c.value;
        EXPECT_EQ(w->fillStyle, c.fillStyle) << c.value;
        EXPECT_EQ(w->highlightState, c.highlightState) << c.value;
    }
    // Both style bits, 0x1 for culling and 0x400 for clockwise, are on before the updates without
    // data below, so losing either would be seen.
    w->renderInfo.styleFlags = 0x401;
    const TVgColorRGB red = {1, 0, 0};
    EXPECT_EQ(ZiWFPipeline_UpdateDiffuseColor(StandInView(), w, &red), kVgSuccess);
    EXPECT_EQ(w->diffuseColor.r, 1.0f);
    /* The view passes no data for a state it cannot give: nothing changes,
     * except the highlight state, which goes off. */
    w->fillStyle = 2;
    // Starts on, since the last update of this test is expected to switch it off and a 0 here
    // would prove nothing.
    w->highlightState = 1;
    const TVgMatrix4x4 before = w->renderInfo.localToWorld;
    for (auto update :
         {ZiWFPipeline_UpdateBackfacingStyle, ZiWFPipeline_UpdateOrientationStyle, ZiWFPipeline_UpdateFillStyle,
          ZiWFPipeline_UpdateDiffuseColor, ZiWFPipeline_UpdateHighlightStyle})
        EXPECT_EQ(update(StandInView(), w, nullptr), kVgSuccess);
    EXPECT_EQ(ZiWFPipeline_UpdateLocalToWorld(StandInView(), w, nullptr), kVgSuccess);
    EXPECT_EQ(w->renderInfo.styleFlags, 0x401u);
    EXPECT_EQ(w->fillStyle, 2u);
    EXPECT_EQ(w->diffuseColor.r, 1.0f);
    EXPECT_EQ(memcmp(&before, &w->renderInfo.localToWorld, sizeof before), 0);
    EXPECT_EQ(ZiWFPipeline_UpdateHighlightState(StandInView(), w, nullptr), kVgSuccess);
    EXPECT_EQ(w->highlightState, 0u);
}

TEST_F(PipelineStateTest, TheHighlightStyleHoldsItsOwnReference) {
    TVgObject set = Own(ZiAttributeSet_New());
    // The count is taken as a baseline, and the checks below look at differences from it, so they
    // don't depend on how many references a new set starts with.
    const uint32_t own = ZiShared_GetReferenceCount(set);
    ZiWFPipeline_UpdateHighlightStyle(StandInView(), w, &set);
    EXPECT_EQ(ZiShared_GetReferenceCount(set), own + 1);
    // Passing the set already held must leave the count unchanged: the reference taken for the new
    // style and the one released for the old cancel out.
    ZiWFPipeline_UpdateHighlightStyle(StandInView(), w, &set);
    EXPECT_EQ(ZiShared_GetReferenceCount(set), own + 1) << "the same set survives its own update";
    TVgObject none = nullptr;
    // The argument is the address of a handle. A null handle behind a valid address clears the
    // style, in contrast to a null address, which stands for no data and leaves the state alone.
    ZiWFPipeline_UpdateHighlightStyle(StandInView(), w, &none);
    EXPECT_EQ(ZiShared_GetReferenceCount(set), own);
    EXPECT_EQ(w->highlightStyle, nullptr);
    ZiWFPipeline_UpdateHighlightStyle(StandInView(), w, &set);
    // The style is set again first, so that the reset has a reference to release; the count then
    // returns to the baseline.
    ZiWFPipeline_ResetStyleState(w);
    EXPECT_EQ(ZiShared_GetReferenceCount(set), own) << "a frame start lets it go";
    EXPECT_EQ(w->diffuseColor.g, 0.5f);
}

TEST_F(PipelineStateTest, ARegionsDeviceTransformAndClipBoundsComeFromItsBox) {
    struct Case {
        float ox, oy, width, height;
        float planes[6];
    } cases[] = {
        {0, 0, 640, 480, {0, 639, 0, 479, -1, 0}},
        {100, 50, 64, 32, {100, 163, 50, 81, -1, 0}},
    };
    for (const Case &c : cases) {
        TVgXDrawRegion region = ZiDrawRegion_New(nullptr);
        region->started = kVgTrue;
        region->deviceOffset = {c.ox, c.oy};
        region->windowScale = {c.width, c.height};
        ZiDrawRegion_SetDeviceTransform(region, c.width, c.height);
        w->renderInfo.drawRegion = region;
        // With an identity here, localToDevice holds the frustum-to-device step alone, and the
        // frustum corners below can be fed to it directly.
        ZiMatrix4x4_SetIdentity(&w->renderInfo.localToFrustum);
        EXPECT_TRUE(ZiWFPipeline_SetupDeviceTransform(&w->renderInfo));
        // The bounds come as minimum and maximum for x, y and z, both inclusive. For the box at
        // (100, 50) of 64 x 32 that is 100 to 100 + 64 - 1 = 163 and 50 to 50 + 32 - 1 = 81; z
        // runs from -1 to 0.
        for (int i = 0; i < 6; ++i) EXPECT_EQ(w->renderInfo.clipPlanesInDC[i], c.planes[i]) << "plane " << i;
        // The frustum's y points up and the device's down, so the corner (-1, 1) is the top left
        // one and must land on the box's origin.
        TVgRationalPoint4D corner = {-1, 1, 0, 1}, device;
        ZiRationalPoint4D_Transform(&corner, &w->renderInfo.localToDevice, &device);
        EXPECT_EQ(device.x, c.ox);
        EXPECT_EQ(device.y, c.oy);
        corner = {1, -1, 0, 1};
        ZiRationalPoint4D_Transform(&corner, &w->renderInfo.localToDevice, &device);
        EXPECT_EQ(device.x, c.ox + c.width - 1) << "the last pixel, not the edge past it";
        EXPECT_EQ(device.y, c.oy + c.height - 1);
        // The renderer outlives the region made in this pass, so its pointer is cleared before the
        // region is deleted.
        w->renderInfo.drawRegion = nullptr;
        ZiDrawRegion_Delete(region);
    }
}

/* The camera of the frame as the local-to-world updates leave it. */
class CameraStateTest : public PipelineStateTest {
protected:
    // Takes over the caller's reference: the camera is disposed of as soon as the renderer has it,
    // so the caller must not use it again. Tests call this before the local-to-world update, which
    // works out the view vectors for the camera then set.
    void Use(TVgObject camera) {
        ZiWFPipeline_SetCamera(w, camera);
        ZiObject_Dispose(camera);
    }
    // The camera stands at location and looks at the origin with y up, so its direction toward the
    // viewer is simply location itself. The facing test relies on this.
    TVgObject Orthographic(TVgPoint3D location) {
        TVgOrthographicCameraData c = {};
        c.cameraData.placement = {location, {0, 0, 0}, {0, 1, 0}};
        c.cameraData.range = {1, 100};
        c.cameraData.viewPort = {{-1, 1}, 2, 2};
        c.left = -1, c.top = 1, c.right = 1, c.bottom = -1;
        return VgOrthographicCamera_New(&c);
    }
    TVgObject Perspective(TVgPoint3D location) {
        TVgViewAngleAspectCameraData c = {};
        c.cameraData.placement = {location, {0, 0, 0}, {0, 1, 0}};
        c.cameraData.range = {1, 100};
        c.cameraData.viewPort = {{-1, 1}, 2, 2};
        c.fov = 1, c.aspectRatioXToY = 1;
        return VgViewAngleAspectCamera_New(&c);
    }
};

TEST_F(CameraStateTest, AnOrthographicCameraGivesItsViewVectorOverFourComponents) {
    Use(Orthographic({0, 0, 5}));
    TVgMatrix4x4 identity;
    ZiMatrix4x4_SetIdentity(&identity);
    ZiWFPipeline_UpdateLocalToWorld(StandInView(), w, &identity);
    // The vector is the direction (0, 0, 5) with a fourth component of 1, scaled to length 1 over
    // all four: the square root of 25 + 1. That makes z about 0.981 and w about 0.196, where a
    // three-component normalisation would give z 1. Under the identity the local vector equals the
    // world one.
    const float k = 1.0f / sqrtf(26.0f);
    for (const TVgVector4D &v : {w->renderInfo.worldViewVector, w->renderInfo.localViewVector}) {
        EXPECT_FLOAT_EQ(v.x, 0);
        EXPECT_FLOAT_EQ(v.y, 0);
        EXPECT_FLOAT_EQ(v.z, 5 * k);
        EXPECT_FLOAT_EQ(v.w, k);
    }
    EXPECT_EQ(w->renderInfo.localToWorldRank, 3u);
}

/* Random transforms of positive determinant (rotations, non-uniform scales,
 * shears, translations), both camera kinds: a face is drawn under back-face
 * removal exactly when its image in world coordinates faces the camera. */
TEST_F(CameraStateTest, TheLocalFacingTestAgreesWithTheWorld) {
    std::mt19937 random(17);
    std::uniform_real_distribution<float> u(-1, 1);
    PipeBench bench(1e6f, 1e6f);
    TVgWireFramePrivate *b = bench.W();
    int tested = 0;
    for (int kind = 0; kind < 2; ++kind) {
        const TVgPoint3D eye = {3, -2, 8};
        TVgObject camera = kind ? Perspective(eye) : Orthographic(eye);
        ZiWFPipeline_SetCamera(b, camera);
        ZiObject_Dispose(camera);
        b->renderInfo.styleFlags = ZcWFStyleFlagCulled;
        // Bounds this wide keep clipping out of the result, so an empty record of calls means that
        // the face was culled.
        const float everywhere[6] = {-1e6f, 1e6f, -1e6f, 1e6f, -1e6f, 1e6f};
        memcpy(b->renderInfo.clipPlanesInDC, everywhere, sizeof everywhere);
        b->renderInfo.rasterGroup = &b->rasterRoutines[0];
        for (int i = 0; i < 400; ++i) {
            TVgMatrix4x4 m;
            ZiMatrix4x4_SetIdentity(&m);
            // The diagonal lies in 0.5 to 2.5 and the other entries within 0.8 of 0, which mixes
            // scale, rotation and shear. The fourth column keeps the identity's values, so the
            // transform stays affine and w stays 1.
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 4 - 1; ++c)
                    m.value[r][c] = (r == c ? 1.5f : 0.0f) + u(random) * (r == c ? 1 : 0.8f);
            for (int c = 0; c < 3; ++c) m.value[3][c] = u(random) * 2;
            // A negative determinant would mirror the face and reverse its orientation, and one
            // close to 0 would leave too little precision to compare; both are skipped.
            if (ZiMatrix4x4_Determinant(&m) < 0.05f) continue;
            ZiWFPipeline_UpdateLocalToWorld(StandInView(), b, &m);
            // Replaced after the update, so that the update can't undo it. The points, each
            // coordinate within -1 to 1, then pass to the device unchanged.
            ZiMatrix4x4_SetIdentity(&b->renderInfo.localToDevice); /* keep every point inside */
            TVgPoint3D p[3];
            for (TVgPoint3D &q : p) q = {u(random), u(random), u(random)};
            /* The face in world coordinates. */
            double wp[3][3];
            // The reference result is worked out in double precision, apart from the library: the
            // point is a row vector multiplied from the left, with the translation in row 3.
            for (int v = 0; v < 3; ++v)
                for (int c = 0; c < 3; ++c)
                    wp[v][c] = p[v].x * (double)m.value[0][c] + p[v].y * (double)m.value[1][c] +
                               p[v].z * (double)m.value[2][c] + m.value[3][c];
            const double e1[3] = {wp[1][0] - wp[0][0], wp[1][1] - wp[0][1], wp[1][2] - wp[0][2]};
            const double e2[3] = {wp[2][0] - wp[0][0], wp[2][1] - wp[0][1], wp[2][2] - wp[0][2]};
            const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                 e1[0] * e2[1] - e1[1] * e2[0]};
            // In perspective the direction to the viewer depends on the face, so it runs from
            // vertex 0 to the eye. An orthographic camera sees every face along the same
            // direction, from the origin to the eye.
            const double toViewer[3] = {eye.x - (kind ? wp[0][0] : 0), eye.y - (kind ? wp[0][1] : 0),
                                        eye.z - (kind ? wp[0][2] : 0)};
            const double dot = n[0] * toViewer[0] + n[1] * toViewer[1] + n[2] * toViewer[2];
            const double scale =
                sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) *
                sqrt(toViewer[0] * toViewer[0] + toViewer[1] * toViewer[1] + toViewer[2] * toViewer[2]);
            // Dividing by scale would give the cosine between normal and view direction, so this
            // drops faces within about 0.06 degrees of edge-on, where float rounding could decide
            // the sign.
            if (fabs(dot) < 1e-3 * scale) continue; /* seen edge-on */
            /* The face in local coordinates, as a polygon method gives it. */
            TVgVector3D ln;
            ZiPoint3D_CrossProductTri(&p[0], &p[1], &p[2], &ln);
            // The constant stays 0 although the face seldom passes through the origin, so the
            // expected answer has to come from the normal and the points.
            TVgPlaneEquation plane = {ln, 0};
            TVgWFPrimitive primitive = bench.Primitive(3);
            primitive.flags = ZcWFPrimitiveHasPlane;
            primitive.plane = &plane;
            RecordedCalls().clear();
            ZiWFPolyEdgePipe_Draw(b, &primitive, p, 3, sizeof(TVgPoint3D));
            EXPECT_EQ(!RecordedCalls().empty(), dot > 0)
                << (kind ? "perspective" : "orthographic") << " transform " << i;
            ++tested;
        }
    }
    // Of the 800 transforms more than half must survive the two skips above, or agreement would
    // say little.
    EXPECT_GT(tested, 400);
}

TEST_F(CameraStateTest, ATransformThatFlattensKeepsTheFacingOfTheFlattenedPicture) {
    Use(Perspective({0, 0, 10}));
    TVgMatrix4x4 m;
    // Scaling z by 0 and then moving by 3 puts every local point on the world plane z = 3. Two
    // dimensions remain, hence rank 2.
    ZiMatrix4x4_SetScale(&m, 1, 1, 0);
    m.value[3][2] = 3;
    ZiWFPipeline_UpdateLocalToWorld(StandInView(), w, &m);
    const TVgWFRenderInfo &ri = w->renderInfo;
    EXPECT_EQ(ri.localToWorldRank, 2u);
    EXPECT_NEAR(ri.localViewVector.x, 0, 1e-6);
    EXPECT_NEAR(ri.localViewVector.y, 0, 1e-6);
    // The sign is left open for the local vector, while the plane's normal below must point to +z,
    // because the camera at z 10 is above the plane. Its constant follows from 1 * 3 + constant =
    // 0.
    EXPECT_NEAR(fabsf(ri.localViewVector.z), 1, 1e-6) << "the local direction the transform collapses";
    EXPECT_NEAR(ri.flatLandPlane.normal.z, 1, 1e-6) << "turned toward the camera";
    EXPECT_NEAR(ri.flatLandPlane.constant, -3, 1e-6) << "the world plane z = 3";

    // With y and z both scaled to 0 the picture is a line, which has no front or back. The view
    // vector is then the fixed (0, 0, 1, 0) instead of one derived from the camera; ri is a
    // reference, so it shows this second update as well.
    ZiMatrix4x4_SetScale(&m, 1, 0, 0);
    ZiWFPipeline_UpdateLocalToWorld(StandInView(), w, &m);
    EXPECT_EQ(ri.localToWorldRank, 1u);
    EXPECT_EQ(ri.localViewVector.z, 1.0f);
    EXPECT_EQ(ri.localViewVector.w, 0.0f);
}

}  // namespace
