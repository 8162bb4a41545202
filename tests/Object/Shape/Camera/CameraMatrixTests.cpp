/*
 * Camera matrices: random cameras of every kind against the Eigen
 * reference, the corners of the seen volume, the known matrices of simple
 * cameras, caching, and the refusals of cameras that cannot give finite
 * matrices (a class without a build method, data that came without the
 * setters' checks).
 */
#include "Object/Shape/Camera/Camera.h"

#include "CameraReference.h"
#include "MethodCast.h"
#include "SceneStateFixture.h"

#include <cstring>
#include <limits>

namespace {

// A comparison of a quiet NaN with any number is false, so a check written as a positive
// condition, such as a value being greater than 0, refuses it. Some of the expected texts below
// depend on this.
constexpr float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();

// The three overloads let the template below make a camera from whichever record it is given. They
// use the checked constructors; tests that need bad data call the internal ones directly.
TVgObject NewCamera(const TVgViewAngleAspectCameraData &d) { return VgViewAngleAspectCamera_New(&d); }
TVgObject NewCamera(const TVgViewPlaneCameraData &d) { return VgViewPlaneCamera_New(&d); }
TVgObject NewCamera(const TVgOrthographicCameraData &d) { return VgOrthographicCamera_New(&d); }

// The view port starts at its top left corner (-1, 1) and extends 2 to the right and 2 downwards,
// so it covers the whole square from -1 to 1. Its matrix is then the identity: x becomes (x + 1) *
// 2 / 2 - 1 = x.
TVgCameraData WholeSquareCamera(TVgPoint3D location, TVgPoint3D pointOfInterest, TVgVector3D up, float hither,
                                float yon) {
    return {{location, pointOfInterest, up}, {hither, yon}, {{-1, 1}, 2, 2}};
}

// The distance of 45 and the depth of 10 - 1 = 9 come back in the expected matrices below.
const TVgCameraData kFrontCamera = WholeSquareCamera({0, 0, 45}, {0, 0, 0}, {0, 1, 0}, 1, 10);

class CameraMatrixTest : public SceneStateTest {
protected:
    /* Every matrix of the camera against the reference, the world-to-view
     * matrix's own properties, and the corners of the seen volume. */
    template <typename TData>
    void CheckAgainstReference(const TData &data) {
        // The type of the record selects the overload and so the kind of camera. The camera gets
        // no further changes, so the three getters must describe the same state.
        TVgObject camera = Own(NewCamera(data));
        ASSERT_NE(camera, nullptr) << Describe();
        TVgMatrix4x4 worldToView, viewToFrustum, worldToFrustum;
        ASSERT_EQ(VgCamera_GetWorldToView(camera, &worldToView), kVgSuccess);
        ASSERT_EQ(VgCamera_GetViewToFrustum(camera, &viewToFrustum), kVgSuccess);
        ASSERT_EQ(VgCamera_GetWorldToFrustum(camera, &worldToFrustum), kVgSuccess);

        // The expected matrices are computed from the record and not from the camera, so nothing
        // the camera has stored can influence the reference.
        const TVgCameraData &c = data.cameraData;
        const Mat4 w2v = RefWorldToView(c.placement), v2f = RefViewToFrustum(data);
        EXPECT_TRUE(MatrixNear(worldToView, w2v, 1e-4)) << "world to view";
        EXPECT_TRUE(MatrixNear(viewToFrustum, v2f, 1e-4)) << "view to frustum";
        // Reads from right to left: world to view first, then view to frustum, then the view port.
        // The view port enters only here, which is why the second matrix is compared without it.
        EXPECT_TRUE(MatrixNear(worldToFrustum, RefViewPort(c.viewPort) * v2f * w2v, 1e-4)) << "world to frustum";

        // These checks do not use the reference matrices, so a mistake made both there and in the
        // camera would still show up here.
        const Vec3 location = ToEigen(c.placement.cameraLocation), poi = ToEigen(c.placement.pointOfInterest);
        EXPECT_TRUE(PointNear(Project(worldToView, location), Vec3::Zero(), 1e-3)) << "the camera to the origin";
        EXPECT_TRUE(PointNear(Project(worldToView, poi), Vec3(0, 0, -(location - poi).norm()), 1e-3))
            << "the point of interest onto -z";
        // Column gives the matrix in the form that multiplies column vectors, while the library
        // keeps the translation in the last row. The upper left 3 by 3 part is the rotation.
        const Eigen::Matrix3d r = Column(worldToView).topLeftCorner<3, 3>();
        EXPECT_LT((r * r.transpose() - Eigen::Matrix3d::Identity()).cwiseAbs().maxCoeff(), 1e-5) << "orthonormal";
        // A mirrored frame would pass the orthonormal check too, but its determinant would be -1.
        EXPECT_NEAR(r.determinant(), 1.0, 1e-5) << "right-handed";
        // The up vector need not be at a right angle to the view, so it may have a z part after
        // the rotation. Just its sideways part must vanish and its y part be positive.
        const Vec3 up = r * ToEigen(c.placement.upVector);
        EXPECT_NEAR(up.x(), 0.0, 1e-5) << "the up vector stays in the y-z plane";
        EXPECT_GT(up.y(), 0.0) << "and points up";

        /* The seen volume fills the frustum cube; through the whole chain its
         * corners land where the view port sends the cube's corners. */
        const Mat4 viewToWorld = w2v.inverse();
        // The eight corners are those of the seen volume in view space, and the same index names
        // the matching corner of the frustum cube. The world position of a corner comes from
        // inverting the reference matrix.
        for (int i = 0; i < 8; ++i) {
            const Vec3 corner = RefCorner(data, i), cube = RefCornerInFrustum(i);
            EXPECT_TRUE(PointNear(Project(viewToFrustum, corner), cube, 1e-4)) << "corner " << i;
            const Vec4 world = viewToWorld * Vec4(corner.x(), corner.y(), corner.z(), 1);
            const TVgCameraViewPort &v = c.viewPort;
            // Stretches the view port to the range from -1 to 1. The origin is the top left
            // corner, so the lower edge is origin.y - height. With origin (0, 0) and size 1 by 1,
            // x = 0.5 gives 0.5 * 2 - 1 = 0, and y = -0.5 gives (-0.5 + 1) * 2 - 1 = 0. Depth
            // passes unchanged.
            const Vec3 port((cube.x() - v.origin.x) * 2 / v.width - 1,
                            (cube.y() - (v.origin.y - v.height)) * 2 / v.height - 1, cube.z());
            // A small view port throws corners far outside the square and enlarges the rounding
            // errors with them, so the tolerance grows with the distance: 2e-3 up to a length of
            // 1, and 2e-2 at a length of 10.
            EXPECT_TRUE(PointNear(Project(worldToFrustum, world.head<3>()), port, 2e-3 * std::max(1.0, port.norm())))
                << "corner " << i << " through world to frustum";
        }
    }
};

TEST_F(CameraMatrixTest, RandomCamerasOfEveryKindAgreeWithTheReference) {
    // One generator serves all rounds, so the cameras depend on the order of the calls below, and
    // adding a call changes the ones after it.
    RandomCameras random(11);
    for (int n = 0; n < 60; ++n) {
        // True for n = 0, 3, 6 and so on, which is 20 of the 60 rounds; the same flag goes to all
        // three kinds.
        const bool wholeSquare = n % 3 == 0;
        SCOPED_TRACE("camera " + std::to_string(n));
        CheckAgainstReference(random.ViewAngleAspect(wholeSquare));
        CheckAgainstReference(random.ViewPlane(wholeSquare));
        CheckAgainstReference(random.Orthographic(wholeSquare));
        EXPECT_TRUE(NothingPosted());
    }
}

TEST_F(CameraMatrixTest, SimpleCamerasGiveTheirKnownMatrices) {
    using M = TVgMatrix4x4;
    // Half of a right angle has the tangent 1, so at depth d the picture reaches from -d to d. At
    // yon, which is 10, that gives the scale 1 / 10 = 0.1 found in the expected matrices.
    TVgViewAngleAspectCameraData square = {kFrontCamera, kVgPiOver2, 1};
    TVgViewAngleAspectCameraData wide = square, tall = square;
    // The angle spans the shorter side of the picture. An aspect ratio of 2 therefore halves the x
    // scale to 0.05 and leaves y at 0.1, and a ratio of 0.5 does the opposite.
    wide.aspectRatioXToY = 2;
    tall.aspectRatioXToY = 0.5f;
    TVgViewAngleAspectCameraData tiltedUp = square;
    // Has unit length, since 0.36 + 0.64 = 1. The camera looks along -z, so the part 0.8 drops
    // out, and the remaining (0, 0.6, 0) has the direction of the plain up vector.
    tiltedUp.cameraData.placement.upVector = {0, 0.6f, 0.8f};
    TVgViewPlaneCameraData offAxis = {kFrontCamera, 2, 1, 1, 0.5f, 0};
    TVgOrthographicCameraData box = {kFrontCamera, -2, 1, 2, -1};
    TVgOrthographicCameraData quarterPort = box;
    // Now a quarter of the square, x from 0 to 1 and y from -1 to 0. The expected view to frustum
    // matrix remains that of the plain box.
    quarterPort.cameraData.viewPort = {{0, 0}, 1, 1};
    TVgViewAngleAspectCameraData sideways = square;
    // Looking along -x with y up, the right-hand side is world -z. This is why the world z axis
    // goes to -x in the expected matrix and the x axis goes to z.
    sideways.cameraData.placement = {{10, 0, 0}, {0, 0, 0}, {0, 1, 0}};

    // One divided by yon - hither, here 10 - 1 = 9. In the perspective matrices z becomes (z + 1)
    // / 9 and w becomes -0.1 z, so z = -1 lands on 0 and z = -10 on -1.
    const float n = 1.0f / 9;
    // The checks after the loop pick cameras by index, 3 for the square picture, 6 for the view
    // plane and 7 for the box. New cases belong at the end, or those indices must be changed too.
    struct Case {
        const char *what;
        TVgObject camera;
        TVgStatus (*get)(TVgObject, TVgMatrix4x4 *);
        M expected;
    } cases[] = {
        {"looking down -z from (0, 0, 45)",
         Own(NewCamera(square)),
         VgCamera_GetWorldToView,
         {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, -45, 1}}}},
        {"only the up vector's perpendicular part counts",
         Own(NewCamera(tiltedUp)),
         VgCamera_GetWorldToView,
         {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, -45, 1}}}},
        {"looking down -x from (10, 0, 0)",
         Own(NewCamera(sideways)),
         VgCamera_GetWorldToView,
         {{{0, 0, 1, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, -10, 1}}}},
        {"a right angle, square picture",
         Own(NewCamera(square)),
         VgCamera_GetViewToFrustum,
         {{{0.1f, 0, 0, 0}, {0, 0.1f, 0, 0}, {0, 0, n, -0.1f}, {0, 0, n, 0}}}},
        {"twice as wide as high",
         Own(NewCamera(wide)),
         VgCamera_GetViewToFrustum,
         {{{0.05f, 0, 0, 0}, {0, 0.1f, 0, 0}, {0, 0, n, -0.1f}, {0, 0, n, 0}}}},
        {"twice as high as wide",
         Own(NewCamera(tall)),
         VgCamera_GetViewToFrustum,
         {{{0.1f, 0, 0, 0}, {0, 0.05f, 0, 0}, {0, 0, n, -0.1f}, {0, 0, n, 0}}}},
        {"view plane off the axis",
         Own(NewCamera(offAxis)),
         VgCamera_GetViewToFrustum,
         {{{0.2f, 0, 0, 0}, {0, 0.2f, 0, 0}, {0.05f, 0, n, -0.1f}, {0, 0, n, 0}}}},
        {"orthographic box",
         Own(NewCamera(box)),
         VgCamera_GetViewToFrustum,
         {{{0.5f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, n, 0}, {0, 0, n, 1}}}},
        {"the view port does not enter view to frustum",
         Own(NewCamera(quarterPort)),
         VgCamera_GetViewToFrustum,
         {{{0.5f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, n, 0}, {0, 0, n, 1}}}},
    };
    for (const Case &c : cases) {
        ASSERT_NE(c.camera, nullptr) << c.what;
        TVgMatrix4x4 m;
        ASSERT_EQ(c.get(c.camera, &m), kVgSuccess) << c.what;
        Mat4 want = Column(c.expected);
        EXPECT_TRUE(MatrixNear(m, want, 1e-5)) << c.what;
    }

    /* The view port's matrix alone: origin (0, 0), 1 by 1. */
    TVgMatrix4x4 v;
    // Calls the internal function directly, so the view port is checked apart from any camera. The
    // three points below are the centre, the top left corner and the lower right corner of the
    // view port.
    ZiCamera_ComputeViewPortMatrix(&v, &quarterPort.cameraData.viewPort);
    EXPECT_TRUE(MatrixNear(v, Column(M{{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 1, 0}, {-1, 1, 0, 1}}}), 1e-6));
    EXPECT_TRUE(PointNear(Project(v, Vec3(0.5, -0.5, 0)), Vec3(0, 0, 0), 1e-6));
    EXPECT_TRUE(PointNear(Project(v, Vec3(0, 0, 0)), Vec3(-1, 1, 0), 1e-6));
    EXPECT_TRUE(PointNear(Project(v, Vec3(1, -1, 0)), Vec3(1, -1, 0), 1e-6));

    /* Points of the Parts' examples. */
    TVgMatrix4x4 m;
    ASSERT_EQ(VgCamera_GetViewToFrustum(cases[3].camera, &m), kVgSuccess);
    // At depth 5 the picture ends at x = 5. The matrix gives x = 0.5, z = -4/9 and w = 0.5, and
    // the division by w leaves 1 and -8/9.
    EXPECT_TRUE(PointNear(Project(m, Vec3(5, 0, -5)), Vec3(1, 0, -8.0 / 9), 1e-5));
    ASSERT_EQ(VgCamera_GetViewToFrustum(cases[6].camera, &m), kVgSuccess);
    // The centre of the picture on the view plane: x = 0.2 * 0.5 - 0.05 * 2 = 0. The next point is
    // half a width of 1 further right and gives 0.3 - 0.1 = 0.2, which divided by w = 0.2 is the
    // edge at 1.
    EXPECT_TRUE(PointNear(Project(m, Vec3(0.5, 0, -2)), Vec3(0, 0, -5.0 / 9), 1e-5));
    EXPECT_TRUE(PointNear(Project(m, Vec3(1.5, 0, -2)), Vec3(1, 0, -5.0 / 9), 1e-5));
    ASSERT_EQ(VgCamera_GetViewToFrustum(cases[7].camera, &m), kVgSuccess);
    // The lower left corner on the hither plane and the upper right corner on the yon plane. There
    // is no perspective division here, since w stays 1, and depth runs from 0 to -1.
    EXPECT_TRUE(PointNear(Project(m, Vec3(-2, -1, -1)), Vec3(-1, -1, 0), 1e-5));
    EXPECT_TRUE(PointNear(Project(m, Vec3(2, 1, -10)), Vec3(1, 1, -1), 1e-5));

    /* With the whole square as view port, world to frustum is the product. */
    TVgMatrix4x4 worldToView, viewToFrustum, worldToFrustum;
    ASSERT_EQ(VgCamera_GetWorldToView(cases[3].camera, &worldToView), kVgSuccess);
    ASSERT_EQ(VgCamera_GetViewToFrustum(cases[3].camera, &viewToFrustum), kVgSuccess);
    ASSERT_EQ(VgCamera_GetWorldToFrustum(cases[3].camera, &worldToFrustum), kVgSuccess);
    EXPECT_TRUE(MatrixNear(worldToFrustum, Column(viewToFrustum) * Column(worldToView), 1e-6));
}

TEST_F(CameraMatrixTest, SquareViewPlaneCameraEqualsViewAngleAspectCamera) {
    RandomCameras random(5);
    for (int n = 0; n < 20; ++n) {
        TVgViewAngleAspectCameraData angle = random.ViewAngleAspect(false);
        // The tangent below gives one half size for both directions, which matches the view angle
        // camera only when its picture is square.
        angle.aspectRatioXToY = 1;
        // At a view plane distance of 1 the picture reaches tan(fov / 2) to each side, for example
        // 1 for a right angle. Both records share the common data, so the matrices must agree with
        // the view port included.
        const float half = std::tan(angle.fov / 2);
        TVgViewPlaneCameraData plane = {angle.cameraData, 1, half, half, 0, 0};
        TVgMatrix4x4 a, p;
        ASSERT_EQ(VgCamera_GetWorldToFrustum(Own(NewCamera(angle)), &a), kVgSuccess);
        ASSERT_EQ(VgCamera_GetWorldToFrustum(Own(NewCamera(plane)), &p), kVgSuccess);
        EXPECT_TRUE(MatrixNear(p, Column(a), 1e-5)) << "fov " << angle.fov;
    }
}

/* A camera kind of a test: its build method counts its calls and gives the
 * identity for both matrices; its record is the camera data alone, which
 * its 'newo' copies as the kinds' own do. */
int gBuilds;
// Fills both matrices in one call, as the build method of a camera kind must. The object is not
// looked at, since the tests just count how often this runs.
TVgStatus CountingBuild(TVgObject, TVgMatrix4x4 *worldToView, TVgMatrix4x4 *viewToFrustum) {
    ++gBuilds;
    const TVgMatrix4x4 identity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    *worldToView = *viewToFrustum = identity;
    return kVgSuccess;
}
// Copies exactly the common camera data. The registration below gives the same size for the
// instance data, and the two must stay equal or the copy would not fit its place.
TVgStatus TestKindNew(TVgObject, void *slice, const void *record) {
    std::memcpy(slice, record, sizeof(TVgCameraData));
    return kVgSuccess;
}
// Answers for the creation method alone and returns a null pointer for any other method, so a
// camera can be made but has nothing to build its matrices with.
TVgXFunctionPointer KindWithoutBuild(TVgXMethodType m) {
    return m == kVgXMethodTypeObjectNew ? Fn(TestKindNew) : nullptr;
}
// Adds the build method and passes other requests on, so the two test kinds differ in nothing
// else.
TVgXFunctionPointer CountingKind(TVgXMethodType m) {
    return m == kVgXMethodTypeCameraBuildMatrices ? Fn(CountingBuild) : KindWithoutBuild(m);
}

class TestCameraKindTest : public CameraMatrixTest {
protected:
    // Registers a class below the camera class and makes one camera of it from the valid front
    // camera data. Type and name must differ between the tests. A failed registration returns
    // NULL, which the caller has to check.
    TVgObject NewOfTestKind(TVgObjectType type, const char *name, TVgXMetaHandler metaHandler) {
        TVgXObjectClass c = ZiObjectHierarchy_RegisterClassByType(kVgShapeTypeCamera, type, name, metaHandler, NULL, 0,
                                                                  sizeof kFrontCamera);
        if (c == NULL) return NULL;
        return Own(ZmObject_New(c, &kFrontCamera));
    }
};

TEST_F(TestCameraKindTest, MatricesAreBuiltOnceAfterEachChange) {
    TVgObject camera = NewOfTestKind('tcnt', "CountingCamera", CountingKind);
    ASSERT_NE(camera, nullptr);
    // The counter is a global and keeps its value from earlier builds, so it is reset before the
    // first getter.
    gBuilds = 0;
    TVgMatrix4x4 m;
    uint32_t edit = VgShared_GetEditIndex(camera);
    ASSERT_EQ(VgCamera_GetWorldToView(camera, &m), kVgSuccess);
    ASSERT_EQ(VgCamera_GetWorldToFrustum(camera, &m), kVgSuccess);
    ASSERT_EQ(VgCamera_GetViewToFrustum(camera, &m), kVgSuccess);
    EXPECT_EQ(gBuilds, 1) << "three getters after creation build once";
    EXPECT_EQ(VgShared_GetEditIndex(camera), edit) << "reading the matrices is not an edit";

    const TVgCameraRange range = {2, 20};
    // A change just marks the matrices as out of date. The next getter builds both again, and the
    // one after it uses that result, so the count goes from 1 to 2 and not to 3.
    ASSERT_EQ(VgCamera_SetRange(camera, &range), kVgSuccess);
    EXPECT_NE(VgShared_GetEditIndex(camera), edit);
    EXPECT_EQ(gBuilds, 1) << "a change alone builds nothing";
    ASSERT_EQ(VgCamera_GetViewToFrustum(camera, &m), kVgSuccess);
    ASSERT_EQ(VgCamera_GetWorldToView(camera, &m), kVgSuccess);
    EXPECT_EQ(gBuilds, 2);
    EXPECT_EQ(VgCamera_GetType(camera), (TVgObjectType)'tcnt');
}

TEST_F(TestCameraKindTest, ClassWithoutBuildMethodFailsEveryMatrixGetter) {
    TVgObject camera = NewOfTestKind('tnob', "CameraWithoutBuild", KindWithoutBuild);
    ASSERT_NE(camera, nullptr);
    TVgStatus (*const getters[])(TVgObject, TVgMatrix4x4 *) = {VgCamera_GetWorldToView, VgCamera_GetWorldToFrustum,
                                                               VgCamera_GetViewToFrustum};
    for (auto get : getters) {
        TVgMatrix4x4 m;
        // Fills the matrix with a recognisable pattern, so that even a partial write by a failing
        // getter shows in the comparison.
        std::memset(&m, 0x7F, sizeof m);
        const TVgMatrix4x4 untouched = m;
        EXPECT_EQ(get(camera, &m), kVgFailure);
        EXPECT_TRUE(
            OnlyError(kVgErrorUnsupportedValue, "Camera class \"CameraWithoutBuild\" cannot build its matrices"));
        EXPECT_EQ(std::memcmp(&m, &untouched, sizeof m), 0) << "nothing copied";
        // The flag must stay set after a failed build. If it were cleared, the next getter would
        // take matrices that were never built for valid ones and report success.
        EXPECT_EQ(ZiCamera_GetPrivate(camera)->matricesDirty, (TVgBoolean)kVgTrue);
    }
}

/* Cameras read from a file are made by the internal constructors, which
 * check nothing: every field that would give infinities must still refuse
 * the matrices, with the setters' own error. */
TEST_F(CameraMatrixTest, DataThatTheSettersRefuseFailsTheMatrixGetters) {
    // Valid in each field, so a refusal below can come just from the field that the case spoils.
    const TVgViewAngleAspectCameraData good = {kFrontCamera, 1, 1};
    // A NaN for hither gives the text about yon, because comparing yon with it is false. The view
    // port width 1e-40 is greater than 0 and passes the check of its range, but 2 / 1e-40 = 2e40
    // exceeds the largest float, about 3.4e38, so this case is caught on the finished matrices.
    struct Case {
        const char *what;
        void (*spoil)(TVgViewAngleAspectCameraData &);
        int32_t code;
        const char *text;
    } cases[] = {
        {"up vector not a number",
         [](TVgViewAngleAspectCameraData &d) {
             // The placement has no range check at build time, so the NaN is found by the check
             // for finite data.
             d.cameraData.placement.upVector = {0, nan, 0};
         },
         kVgErrorParameterOutOfRange, "Camera data must be finite."},
        {"hither at yon",
         [](TVgViewAngleAspectCameraData &d) {
             d.cameraData.range = {5, 5};
         },
         kVgErrorParameterOutOfRange, "yon must be >= hither."},
        {"hither behind the camera",
         [](TVgViewAngleAspectCameraData &d) {
             // The order is right, since -1 is less than 5, which leaves the check of hither to
             // refuse the range.
             d.cameraData.range = {-1, 5};
         },
         kVgErrorParameterOutOfRange, "hither must be > 0."},
        {"hither not a number", [](TVgViewAngleAspectCameraData &d) { d.cameraData.range.hither = nan; },
         kVgErrorParameterOutOfRange, "yon must be >= hither."},
        {"empty view port", [](TVgViewAngleAspectCameraData &d) { d.cameraData.viewPort.width = 0; },
         kVgErrorParameterOutOfRange, "viewPort width and height must be > 0.0."},
        {"no view angle", [](TVgViewAngleAspectCameraData &d) { d.fov = 0; }, kVgErrorParameterOutOfRange,
         "fov must be > 0.0."},
        {"a half turn of view angle", [](TVgViewAngleAspectCameraData &d) { d.fov = kVgPi; },
         kVgErrorParameterOutOfRange, "fov must be < kVgPi."},
        {"a flat picture", [](TVgViewAngleAspectCameraData &d) { d.aspectRatioXToY = 0; }, kVgErrorParameterOutOfRange,
         "aspectRatioXToY must be > 0.0."},
        {"yon at infinity", [](TVgViewAngleAspectCameraData &d) { d.cameraData.range.yon = inf; },
         kVgErrorParameterOutOfRange, "Camera data must be finite."},
        {"camera at infinity",
         [](TVgViewAngleAspectCameraData &d) {
             d.cameraData.placement.cameraLocation = {inf, 0, 45};
         },
         kVgErrorParameterOutOfRange, "Camera data must be finite."},
        {"a view port too small to stretch",
         [](TVgViewAngleAspectCameraData &d) { d.cameraData.viewPort.width = 1e-40f; }, kVgErrorParameterOutOfRange,
         "Camera data gives matrices that are not finite."},
    };
    for (const Case &c : cases) {
        TVgViewAngleAspectCameraData d = good;
        c.spoil(d);
        // The internal constructor stores the record unchecked, so the error must appear when the
        // matrices are first asked for and not here.
        TVgObject camera = Own(ZiViewAngleAspectCamera_New(&d));
        ASSERT_NE(camera, nullptr) << c.what;
        EXPECT_TRUE(NothingPosted()) << c.what << ": the internal constructor checks nothing";
        // The second attempt shows that a failure is not remembered as a finished build: the same
        // call must fail again and post the same error again.
        for (int attempt = 0; attempt < 2; ++attempt) {
            TVgMatrix4x4 m;
            std::memset(&m, 0, sizeof m);
            EXPECT_EQ(VgCamera_GetWorldToFrustum(camera, &m), kVgFailure) << c.what;
            EXPECT_TRUE(OnlyError(c.code, c.text)) << c.what << ", attempt " << attempt;
            for (const auto &row : m.value)
                for (float f : row) EXPECT_EQ(f, 0.0f) << c.what << ": nothing copied";
        }
    }

    // The fields that belong to the other two kinds are checked in their own build step. The
    // functions capture nothing and so convert to plain function pointers.
    struct KindCase {
        const char *what;
        TVgObject (*make)();
        const char *text;
    } kinds[] = {
        {"view plane behind the camera",
         [] {
             TVgViewPlaneCameraData d = {kFrontCamera, -1, 1, 1, 0, 0};
             return ZiViewPlaneCamera_New(&d);
         },
         "viewPlane must be > 0.0."},
        {"no half width",
         [] {
             TVgViewPlaneCameraData d = {kFrontCamera, 1, 0, 1, 0, 0};
             return ZiViewPlaneCamera_New(&d);
         },
         "halfWidthAtViewPlane must be > 0.0."},
        {"half height not a number",
         [] {
             // The NaN is refused with the text for a size that is not positive, since comparing
             // it with 0 is false.
             TVgViewPlaneCameraData d = {kFrontCamera, 1, 1, nan, 0, 0};
             return ZiViewPlaneCamera_New(&d);
         },
         "halfHeightAtViewPlane must be > 0.0."},
        {"orthographic sides crossed",
         [] {
             // Left 2 lies beyond right 1, while bottom -1 and top 1 are in order.
             TVgOrthographicCameraData d = {kFrontCamera, 2, 1, 1, -1};
             return ZiOrthographicCamera_New(&d);
         },
         "left must be < right and bottom must be < top."},
    };
    for (const KindCase &k : kinds) {
        TVgObject camera = Own(k.make());
        ASSERT_NE(camera, nullptr) << k.what;
        TVgMatrix4x4 m;
        EXPECT_EQ(VgCamera_GetViewToFrustum(camera, &m), kVgFailure) << k.what;
        EXPECT_TRUE(OnlyError(kVgErrorParameterOutOfRange, k.text)) << k.what;
    }
}

/* The placement is not checked again when the matrices are built: one that
 * leaves no viewing frame fails at the inversion, which warns, and one the
 * setters refuse for an up vector off unit length still frames the view. */
TEST_F(CameraMatrixTest, APlacementWithoutAFrameFailsTheGettersAtTheInversion) {
    TVgStatus (*const getters[])(TVgObject, TVgMatrix4x4 *) = {VgCamera_GetWorldToView, VgCamera_GetWorldToFrustum,
                                                               VgCamera_GetViewToFrustum};
    // In each case the cross product of the up vector and the viewing direction is zero: the
    // direction has no length in the first case, and in the others both vectors lie on one axis.
    // Without a sideways axis the frame cannot be inverted.
    const struct {
        const char *what;
        TVgCameraPlacement placement;
    } singular[] = {
        {"location at the point of interest", {{0, 0, 5}, {0, 0, 5}, {0, 1, 0}}},
        {"up along the view", {{0, 0, 45}, {0, 0, 0}, {0, 0, 1}}},
        {"up against the view", {{3, 0, 0}, {-1, 0, 0}, {-1, 0, 0}}},
    };
    for (const auto &c : singular) {
        TVgViewAngleAspectCameraData vana = {kFrontCamera, 1, 1};
        TVgOrthographicCameraData orth = {kFrontCamera, -1, 1, 1, -1};
        vana.cameraData.placement = orth.cameraData.placement = c.placement;
        // A perspective and an orthographic camera get the same placement, since finding the
        // viewing frame should fail alike for both.
        for (TVgObject camera : {Own(ZiViewAngleAspectCamera_New(&vana)), Own(ZiOrthographicCamera_New(&orth))}) {
            ASSERT_NE(camera, nullptr) << c.what;
            // View to frustum fails as well, although the placement does not enter that matrix,
            // because both matrices come from one build.
            for (auto get : getters) {
                TVgMatrix4x4 m;
                std::memset(&m, 0x7F, sizeof m);
                const TVgMatrix4x4 untouched = m;
                EXPECT_EQ(get(camera, &m), kVgFailure) << c.what;
                EXPECT_TRUE(log->errors.empty()) << c.what << ": no data error, posted " << Describe();
                // Exactly one warning for each getter call: the build is tried again each time,
                // and a single try must not warn twice.
                EXPECT_EQ(log->warnings.size(), 1u) << c.what << ": posted " << Describe();
                EXPECT_TRUE(
                    Posted(log->warnings, kVgWarningNonInvertibleMatrix, "ZiMatrix4x4_Invert: Non-invertible matrix"))
                    << c.what;
                // Without this the next getter would find two warnings in the log and fail the
                // count.
                log->Clear();
                EXPECT_EQ(std::memcmp(&m, &untouched, sizeof m), 0) << c.what << ": nothing copied";
                EXPECT_EQ(ZiCamera_GetPrivate(camera)->matricesDirty, (TVgBoolean)kVgTrue) << c.what;
            }
        }
    }

    /* Only the up vector's direction enters the frame. */
    TVgViewAngleAspectCameraData unit = {kFrontCamera, 1, 1}, longer = unit;
    // The setters would refuse a length of 2, so the camera has to come from the internal
    // constructor.
    longer.cameraData.placement.upVector = {0, 2, 0};
    TVgObject a = Own(ZiViewAngleAspectCamera_New(&unit)), b = Own(ZiViewAngleAspectCamera_New(&longer));
    for (auto get : getters) {
        TVgMatrix4x4 ma, mb;
        ASSERT_EQ(get(a, &ma), kVgSuccess);
        ASSERT_EQ(get(b, &mb), kVgSuccess) << "an up vector of length 2: posted " << Describe();
        // Comparing the bytes is possible because doubling a vector is exact in binary floating
        // point, and normalising (0, 2, 0) gives exactly (0, 1, 0) again.
        EXPECT_EQ(std::memcmp(&ma, &mb, sizeof ma), 0) << "the same matrices as with the unit up vector";
    }
    EXPECT_TRUE(NothingPosted());
}

}  // namespace
