/*
 * Camera data: what the constructors and setters accept and refuse, with
 * their codes and texts, what a refusal leaves (the data and the edit
 * index), the objects and pointers the exports refuse, and duplication.
 */
#include "Object/Shape/Camera/Camera.h"

#include "CameraReference.h"
#include "SceneStateFixture.h"

#include <cstring>
#include <functional>

namespace {

// The valid base from which the bad records here are made. The camera stands 45 units up the z
// axis and looks down at the origin, hither is 1 and yon 10, and the view port starts at (-1, 1)
// and is 2 by 2. Tests rely on these numbers, for example on hither still being 1 after a copy was
// edited.
const TVgCameraData kCamera = {{{0, 0, 45}, {0, 0, 0}, {0, 1, 0}}, {1, 10}, {{-1, 1}, 2, 2}};
const TVgViewAngleAspectCameraData kAngle = {kCamera, 1, 1};
// After the common data come the view plane distance 2, the half width 1, the half height 1 and
// the centre (0.5, 0).
const TVgViewPlaneCameraData kPlane = {kCamera, 2, 1, 1, 0.5f, 0};
// The four sides are in the order left, top, right, bottom, so this box runs from -2 to 2 across
// and from -1 to 1 upwards. The refusals below depend on it: a left of 3 lies past the right side,
// and a bottom of 1 meets the top.
const TVgOrthographicCameraData kBox = {kCamera, -2, 1, 2, -1};

// Gives each test one new camera of each of the three kinds, and a way to show that a refused call
// had no effect: Take a snapshot before the call and ask Unchanged after it.
class CameraDataTest : public SceneStateTest {
protected:
    // The base fixture has to be set up first, because the cameras are made and registered with
    // Own on top of it. The last check makes sure that valid records post nothing, so a message
    // seen later comes from the test itself.
    void SetUp() override {
        SceneStateTest::SetUp();
        angle = Own(VgViewAngleAspectCamera_New(&kAngle));
        plane = Own(VgViewPlaneCamera_New(&kPlane));
        box = Own(VgOrthographicCamera_New(&kBox));
        ASSERT_TRUE(angle && plane && box);
        ASSERT_TRUE(NothingPosted());
    }
    /* The whole state a refused call must leave as it was. */
    struct Snapshot {
        // Kept beside the bytes because a call that stored the same values again would leave the
        // data equal and still count as an edit.
        uint32_t edit;
        // Sized for the view plane record, the largest of the three: it adds five floats to the
        // common data, where the orthographic record adds four and the view angle record two. A
        // kind with a larger record would need a larger buffer here.
        uint8_t bytes[sizeof(TVgViewPlaneCameraData)];
    };
    // Reads the record straight from the camera's private data and not through a getter, so the
    // comparison does not depend on the exports under test. The size must be that of the camera's
    // own record and must not exceed the buffer; bytes past it stay zero.
    Snapshot Take(TVgObject camera, uint32_t size) {
        Snapshot s = {VgShared_GetEditIndex(camera), {}};
        std::memcpy(s.bytes, ZiCamera_GetPrivate(camera)->cameraData, size);
        return s;
    }
    // Any type other than the first two is taken for orthographic, so this may be given only the
    // three kinds of the fixture. A further kind needs its own case, or Take would copy the wrong
    // number of bytes.
    static uint32_t SizeOf(TVgObject camera) {
        switch (ZiCamera_GetType(camera)) {
            case kVgCameraTypeViewAngleAspect: return sizeof(TVgViewAngleAspectCameraData);
            case kVgCameraTypeViewPlane: return sizeof(TVgViewPlaneCameraData);
            default: return sizeof(TVgOrthographicCameraData);
        }
    }
    ::testing::AssertionResult Unchanged(TVgObject camera, const Snapshot &before) {
        // The comparison is by bytes, not by float values, so even a change from 0 to -0 would be
        // reported. The edit index is looked at first, which makes the failure text name the index
        // when both have changed.
        Snapshot now = Take(camera, SizeOf(camera));
        if (now.edit != before.edit) return ::testing::AssertionFailure() << "the edit index changed";
        if (std::memcmp(now.bytes, before.bytes, SizeOf(camera)) != 0)
            return ::testing::AssertionFailure() << "the data changed";
        return ::testing::AssertionSuccess();
    }

    TVgObject angle = nullptr, plane = nullptr, box = nullptr;
};

// Returns a changed copy of the valid camera data, so each case below can state just the field it
// spoils and the constant stays as it is.
TVgCameraData With(std::function<void(TVgCameraData &)> change) {
    TVgCameraData d = kCamera;
    change(d);
    return d;
}

/* Every check of the camera data, through every function that makes it. */
TEST_F(CameraDataTest, RefusedCameraDataChangesNothing) {
    // Each case spoils one part of otherwise valid data, so a single check can be responsible for
    // the refusal, and the expected code and text show which one it was.
    struct Case {
        const char *what;
        TVgCameraData data;
        int32_t code;
        const char *text;
    } cases[] = {
        {"location at the point of interest", With([](auto &d) {
             // The point of interest is the origin too, which leaves a viewing direction of length
             // zero.
             d.placement.cameraLocation = {0, 0, 0};
         }),
         kVgErrorParameterOutOfRange, "Camera location must not be at point of interest."},
        {"up vector of length 1.002", With([](auto &d) {
             // This case and the next lie 0.002 to either side of unit length. A length of 1.0005
             // is accepted in a later test, so the tolerance ends somewhere between 1.0005 and
             // 1.002.
             d.placement.upVector = {0, 1.002f, 0};
         }),
         kVgErrorVectorNotUnitLength, "Vectors must be unit length."},
        {"up vector of length 0.998", With([](auto &d) {
             d.placement.upVector = {0, 0.998f, 0};
         }),
         kVgErrorVectorNotUnitLength, "Vectors must be unit length."},
        {"up along the view", With([](auto &d) {
             // From (0, 0, 45) to the origin the viewing direction is (0, 0, -1), the same as this
             // vector. Its length is exactly 1, so it passes the length check and reaches the
             // check for parallel vectors.
             d.placement.upVector = {0, 0, -1};
         }),
         kVgErrorParameterOutOfRange, "Camera upVector and viewing direction must not be coincedent."},
        {"hither at yon", With([](auto &d) {
             // Equal distances are refused as well as crossed ones: a volume without depth would
             // mean a division by yon - hither = 0.
             d.range = {10, 10};
         }),
         kVgErrorParameterOutOfRange, "yon must be >= hither."},
        {"yon before hither", With([](auto &d) {
             d.range = {10, 1};
         }),
         kVgErrorParameterOutOfRange, "yon must be >= hither."},
        {"hither at the camera", With([](auto &d) {
             // Yon is 10, so the order of the two is right and the refusal must come from the
             // check of hither alone. Zero itself is refused, not just negative values.
             d.range = {0, 10};
         }),
         kVgErrorParameterOutOfRange, "hither must be > 0."},
        {"no width", With([](auto &d) { d.viewPort.width = 0; }), kVgErrorParameterOutOfRange,
         "viewPort width and height must be > 0.0."},
        {"negative height", With([](auto &d) { d.viewPort.height = -2; }), kVgErrorParameterOutOfRange,
         "viewPort width and height must be > 0.0."},
    };
    // Each bad camera data goes through the three constructors and then through the setters of an
    // existing camera, and must give the same code and text on each way. The log is checked right
    // after each call, before the next call can post its own error.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The fields of the kind stay valid in all three records, so the common data alone can
        // cause the refusal.
        TVgViewAngleAspectCameraData a = kAngle;
        a.cameraData = c.data;
        TVgViewPlaneCameraData p = kPlane;
        p.cameraData = c.data;
        TVgOrthographicCameraData o = kBox;
        o.cameraData = c.data;
        EXPECT_EQ(VgViewAngleAspectCamera_New(&a), nullptr);
        EXPECT_TRUE(OnlyError(c.code, c.text));
        EXPECT_EQ(VgViewPlaneCamera_New(&p), nullptr);
        EXPECT_TRUE(OnlyError(c.code, c.text));
        EXPECT_EQ(VgOrthographicCamera_New(&o), nullptr);
        EXPECT_TRUE(OnlyError(c.code, c.text));

        // Taken once before the three setter calls. The single comparison at the end of the loop
        // then covers the whole-record setter, the common data setter and the setter of one part
        // together.
        const Snapshot before = Take(angle, sizeof a);
        EXPECT_EQ(VgViewAngleAspectCamera_SetData(angle, &a), kVgFailure);
        EXPECT_TRUE(OnlyError(c.code, c.text));
        EXPECT_EQ(VgCamera_SetData(angle, &c.data), kVgFailure);
        EXPECT_TRUE(OnlyError(c.code, c.text));
        // Finds the part the case has spoiled by comparing it with the valid data, so the narrow
        // setter that takes this part can be called. For the range {10, 10} the placement is equal
        // and the range differs from {1, 10}, which picks VgCamera_SetRange.
        const bool placement = std::memcmp(&c.data.placement, &kCamera.placement, sizeof kCamera.placement) != 0;
        const bool range = std::memcmp(&c.data.range, &kCamera.range, sizeof kCamera.range) != 0;
        // What differs in neither placement nor range is taken for a view port case. A case that
        // spoiled two parts would reach just the first of their setters.
        TVgStatus part = placement ? VgCamera_SetPlacement(angle, &c.data.placement)
                         : range   ? VgCamera_SetRange(angle, &c.data.range)
                                   : VgCamera_SetViewPort(angle, &c.data.viewPort);
        EXPECT_EQ(part, kVgFailure);
        EXPECT_TRUE(OnlyError(c.code, c.text));
        EXPECT_TRUE(Unchanged(angle, before));
    }
}

// Here the common data is valid and the fields of the kind are wrong. The constructor and the
// record setter must refuse with the same text, and the cameras must stay as they were.
TEST_F(CameraDataTest, KindRecordChecksRefuseTheRecordWithTheirText) {
    // Both helpers start from the valid record of their kind and replace just the checked fields,
    // so the other fields cannot cause the refusal.
    auto angleWith = [](float fov, float aspect) {
        TVgViewAngleAspectCameraData d = kAngle;
        d.fov = fov;
        d.aspectRatioXToY = aspect;
        return d;
    };
    auto planeWith = [](float viewPlane, float halfWidth, float halfHeight) {
        TVgViewPlaneCameraData d = kPlane;
        d.viewPlane = viewPlane;
        d.halfWidthAtViewPlane = halfWidth;
        d.halfHeightAtViewPlane = halfHeight;
        return d;
    };
    // Where it can, a case gives its two functions different bad values, one on the limit and one
    // beyond it, so that both are covered with one expected text.
    struct Case {
        const char *text;
        std::function<TVgObject()> make;
        std::function<TVgStatus()> set;
    } cases[] = {
        {"fov must be > 0.0.",
         [&] {
             auto d = angleWith(0, 1);
             return VgViewAngleAspectCamera_New(&d);
         },
         [&] {
             auto d = angleWith(0, 1);
             return VgViewAngleAspectCamera_SetData(angle, &d);
         }},
        {"fov must be < kVgPi.",
         [&] {
             // 3.2 lies just above pi, about 3.14159. The setter below gets pi itself, which must
             // be refused too, because the tangent of half the angle has no finite value there.
             auto d = angleWith(3.2f, 1);
             return VgViewAngleAspectCamera_New(&d);
         },
         [&] {
             auto d = angleWith(kVgPi, 1);
             return VgViewAngleAspectCamera_SetData(angle, &d);
         }},
        {"aspectRatioXToY must be > 0.0.",
         [&] {
             auto d = angleWith(1, 0);
             return VgViewAngleAspectCamera_New(&d);
         },
         [&] {
             auto d = angleWith(1, -1);
             return VgViewAngleAspectCamera_SetData(angle, &d);
         }},
        {"viewPlane must be > 0.0.",
         [&] {
             // The constructor gets a plane behind the camera, the setter one at distance 0; both
             // are refused.
             auto d = planeWith(-1, 1, 1);
             return VgViewPlaneCamera_New(&d);
         },
         [&] {
             auto d = planeWith(0, 1, 1);
             return VgViewPlaneCamera_SetData(plane, &d);
         }},
        {"halfWidthAtViewPlane must be > 0.0.",
         [&] {
             auto d = planeWith(1, 0, 1);
             return VgViewPlaneCamera_New(&d);
         },
         [&] {
             auto d = planeWith(1, -1, 1);
             return VgViewPlaneCamera_SetData(plane, &d);
         }},
        {"halfHeightAtViewPlane must be > 0.0.",
         [&] {
             auto d = planeWith(1, 1, 0);
             return VgViewPlaneCamera_New(&d);
         },
         [&] {
             auto d = planeWith(1, 1, -1);
             return VgViewPlaneCamera_SetData(plane, &d);
         }},
        {"left must be < right and bottom must be < top.",
         [&] {
             // Left and right are both 1 while bottom -1 is below top 1, so the horizontal half of
             // the check refuses.
             TVgOrthographicCameraData d = {kCamera, 1, 1, 1, -1};
             return VgOrthographicCamera_New(&d);
         },
         [&] {
             // Now left -1 and right 1 are in order, but top and bottom are both -1, so the
             // vertical half refuses with the same text.
             TVgOrthographicCameraData d = {kCamera, -1, -1, 1, -1};
             return VgOrthographicCamera_SetData(box, &d);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.make(), nullptr);
        EXPECT_TRUE(OnlyError(kVgErrorParameterOutOfRange, c.text));
        // All three cameras are recorded although the case sets just one. The loop then need not
        // know which one it is, and a setter that wrote to a wrong camera would be noticed.
        const Snapshot a = Take(angle, sizeof kAngle), p = Take(plane, sizeof kPlane), o = Take(box, sizeof kBox);
        EXPECT_EQ(c.set(), kVgFailure);
        EXPECT_TRUE(OnlyError(kVgErrorParameterOutOfRange, c.text));
        EXPECT_TRUE(Unchanged(angle, a) && Unchanged(plane, p) && Unchanged(box, o));
    }
}

TEST_F(CameraDataTest, FieldSettersCheckTheirValueAndChangeTheEditIndexOnlyWhenTheyStore) {
    // The cases run in order on the same cameras, and accepted values stay for the cases after
    // them. Left 3 is refused while right is 2, then right becomes 5 and the same left 3 is
    // accepted. Moving the last two cases would change the results.
    struct Case {
        const char *what;
        TVgObject *camera;
        std::function<TVgStatus(TVgObject)> set;
        const char *refusal; /* NULL: accepted */
    } cases[] = {
        {"fov 0", &angle, [](TVgObject c) { return VgViewAngleAspectCamera_SetFOV(c, 0); }, "fov"},
        {"fov pi", &angle, [](TVgObject c) { return VgViewAngleAspectCamera_SetFOV(c, kVgPi); },
         "fov must be < kVgPi."},
        {"fov 2", &angle, [](TVgObject c) { return VgViewAngleAspectCamera_SetFOV(c, 2); }, nullptr},
        {"aspect 0", &angle, [](TVgObject c) { return VgViewAngleAspectCamera_SetAspectRatio(c, 0); },
         "aspectRatioXToY"},
        {"aspect 3", &angle, [](TVgObject c) { return VgViewAngleAspectCamera_SetAspectRatio(c, 3); }, nullptr},
        {"view plane 0", &plane, [](TVgObject c) { return VgViewPlaneCamera_SetViewPlane(c, 0); }, "viewPlane"},
        {"half width 0", &plane, [](TVgObject c) { return VgViewPlaneCamera_SetHalfWidth(c, 0); },
         "halfWidthAtViewPlane"},
        {"half height -1", &plane, [](TVgObject c) { return VgViewPlaneCamera_SetHalfHeight(c, -1); },
         "halfHeightAtViewPlane"},
        {"centre x -7", &plane, [](TVgObject c) { return VgViewPlaneCamera_SetCenterX(c, -7); }, nullptr},
        {"centre y 3", &plane, [](TVgObject c) { return VgViewPlaneCamera_SetCenterY(c, 3); }, nullptr},
        {"left past right", &box, [](TVgObject c) { return VgOrthographicCamera_SetLeft(c, 3); },
         "left must be < right."},
        {"right at left", &box, [](TVgObject c) { return VgOrthographicCamera_SetRight(c, -2); },
         "right must be > left"},
        {"bottom at top", &box, [](TVgObject c) { return VgOrthographicCamera_SetBottom(c, 1); },
         "bottom must be < top."},
        {"top at bottom", &box, [](TVgObject c) { return VgOrthographicCamera_SetTop(c, -1); },
         "top must be > bottom."},
        {"right 5 first", &box, [](TVgObject c) { return VgOrthographicCamera_SetRight(c, 5); }, nullptr},
        {"then left 3", &box, [](TVgObject c) { return VgOrthographicCamera_SetLeft(c, 3); }, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Snapshot before = Take(*c.camera, SizeOf(*c.camera));
        // A refused value must post its error and leave the edit index and the bytes alone. An
        // accepted one must post nothing and move the edit index, since that is how a user of the
        // camera can tell that it changed.
        if (c.refusal) {
            EXPECT_EQ(c.set(*c.camera), kVgFailure);
            EXPECT_TRUE(OnlyError(kVgErrorParameterOutOfRange, c.refusal));
            EXPECT_TRUE(Unchanged(*c.camera, before));
        } else {
            EXPECT_EQ(c.set(*c.camera), kVgSuccess);
            EXPECT_TRUE(NothingPosted());
            EXPECT_NE(VgShared_GetEditIndex(*c.camera), before.edit);
        }
    }
    // Reads back values accepted in the loop. The later calls on the same camera must not have
    // disturbed them: the angle 2 was set before the aspect ratio, and left 3 came last.
    float value = 0;
    EXPECT_EQ(VgViewPlaneCamera_GetCenterX(plane, &value), kVgSuccess);
    EXPECT_EQ(value, -7);
    EXPECT_EQ(VgOrthographicCamera_GetLeft(box, &value), kVgSuccess);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(VgViewAngleAspectCamera_GetFOV(angle, &value), kVgSuccess);
    EXPECT_EQ(value, 2);
}

TEST_F(CameraDataTest, AcceptedValuesAreStoredAsGivenWithOnlyTheirWarnings) {
    /* The up vector is not normalised in the data. */
    TVgCameraPlacement placement = kCamera.placement;
    // Within the tolerance for unit length but not exactly 1, so the value read back shows whether
    // the setter stored the given vector or a normalised one.
    placement.upVector = {0, 1.0005f, 0};
    uint32_t edit = VgShared_GetEditIndex(angle);
    ASSERT_EQ(VgCamera_SetPlacement(angle, &placement), kVgSuccess);
    EXPECT_TRUE(NothingPosted());
    EXPECT_NE(VgShared_GetEditIndex(angle), edit);
    TVgCameraPlacement back;
    ASSERT_EQ(VgCamera_GetPlacement(angle, &back), kVgSuccess);
    EXPECT_EQ(back.upVector.y, 1.0005f);

    /* A depth ratio above 5e6 warns and is stored; exactly 5e6 is quiet. */
    const TVgCameraRange far = {0.001f, 10000}, limit = {1, 5e6f};
    // Yon divided by hither is 10000 / 0.001 = 1e7, above the limit. The call must still succeed,
    // because this is a warning and not a refusal.
    ASSERT_EQ(VgCamera_SetRange(angle, &far), kVgSuccess);
    EXPECT_TRUE(Posted(log->warnings, kVgWarningSuspiciousValue,
                       "distance between hither and yon is excessively large - rendering artifacts may result."));
    // The expected warning has to go, or the check for an empty log further down would find it.
    log->Clear();
    TVgCameraRange range;
    ASSERT_EQ(VgCamera_GetRange(angle, &range), kVgSuccess);
    EXPECT_EQ(range.yon, 10000);
    // The ratio is 5e6 / 1, exactly the limit, which shows that the comparison is a strict one.
    ASSERT_EQ(VgCamera_SetRange(angle, &limit), kVgSuccess);
    EXPECT_TRUE(NothingPosted());
    TVgMatrix4x4 m;
    EXPECT_EQ(VgCamera_GetWorldToFrustum(angle, &m), kVgSuccess);
    EXPECT_TRUE(NothingPosted()) << "building the matrices does not warn again";

    /* Whole records round trip. */
    TVgViewPlaneCameraData p = kPlane;
    // Differs from the 0 in the record the camera was made with, so a setter that stored nothing
    // could not pass the comparison below.
    p.centerYOnViewPlane = -3;
    ASSERT_EQ(VgViewPlaneCamera_SetData(plane, &p), kVgSuccess);
    TVgViewPlaneCameraData pBack;
    ASSERT_EQ(VgViewPlaneCamera_GetData(plane, &pBack), kVgSuccess);
    EXPECT_EQ(std::memcmp(&p, &pBack, sizeof p), 0);
    // The common getter works on a camera of any kind and must return the leading part of the
    // record just stored.
    TVgCameraData common;
    ASSERT_EQ(VgCamera_GetData(plane, &common), kVgSuccess);
    EXPECT_EQ(std::memcmp(&common, &p.cameraData, sizeof common), 0);
}

/* The up vector is refused only when it lies along the viewing direction
 * also after the direction is normalised: a camera very close to what it
 * looks at is accepted and gets proper matrices. */
TEST_F(CameraDataTest, CameraCloseToItsPointOfInterestIsAccepted) {
    // The square of 1e-8 is 1e-16, so a parallel check that compared a product of unscaled vectors
    // with a fixed small limit would refuse these cameras, although the up vector is at a right
    // angle to the view.
    for (float distance : {1e-3f, 1e-4f, 1e-6f, 1e-8f}) {
        SCOPED_TRACE(distance);
        TVgCameraPlacement placement = {{distance, 0, 0}, {0, 0, 0}, {0, 1, 0}};
        ASSERT_EQ(VgCamera_SetPlacement(angle, &placement), kVgSuccess) << Describe();
        TVgMatrix4x4 m;
        ASSERT_EQ(VgCamera_GetWorldToView(angle, &m), kVgSuccess) << Describe();
        EXPECT_TRUE(NothingPosted());
        // The camera itself lands on the origin, a point one unit above it on (0, 1, 0), and a
        // point one unit ahead, towards -x, on (0, 0, -1). Together they fix the whole frame,
        // which must not depend on the distance.
        EXPECT_TRUE(PointNear(Project(m, Vec3(distance, 0, 0)), Vec3(0, 0, 0), 1e-6));
        EXPECT_TRUE(PointNear(Project(m, Vec3(distance, 1, 0)), Vec3(0, 1, 0), 1e-5)) << "up stays up";
        EXPECT_TRUE(PointNear(Project(m, Vec3(distance - 1, 0, 0)), Vec3(0, 0, -1), 1e-5)) << "looking along -x";
    }
    // The counterpart: equally close, but with an up vector on the line of view. It must still be
    // refused, so being close does not switch the check off.
    const TVgCameraPlacement along = {{1e-4f, 0, 0}, {0, 0, 0}, {1, 0, 0}};
    EXPECT_EQ(VgCamera_SetPlacement(angle, &along), kVgFailure);
    EXPECT_TRUE(
        OnlyError(kVgErrorParameterOutOfRange, "Camera upVector and viewing direction must not be coincedent."));
}

TEST_F(CameraDataTest, ExportsRefuseOtherObjectsAndNullPointers) {
    // The cast to a const reference allows taking the address of a temporary. The temporary lives
    // until the end of the full expression, so the constructor can still read it. The light serves
    // as a valid object of a wrong class.
    TVgObject light = Own(VgAmbientLight_New(&(const TVgLightData &)TVgLightData{kVgTrue, 1, {1, 1, 1}}));
    ASSERT_NE(light, nullptr);
    // Each function returns true when the call has reported failure in its own way: the invalid
    // type, a null object or a failed status. The last entry of a row is the name of the refused
    // parameter, expected as the text.
    ExpectRefused({
        {"type of NULL", [] { return VgCamera_GetType(nullptr) == kVgObjectTypeInvalid; }, kVgErrorInvalidObject,
         "camera"},
        {"type of a light", [&] { return VgCamera_GetType(light) == kVgObjectTypeInvalid; }, kVgErrorInvalidObject,
         "camera"},
        {"view plane on a view-angle camera", [&] { return !VgViewPlaneCamera_SetViewPlane(angle, 1); },
         kVgErrorInvalidObject, "camera"},
        {"view-angle data on an orthographic camera", [&] { return !VgViewAngleAspectCamera_SetData(box, &kAngle); },
         kVgErrorInvalidObject, "camera"},
        {"placement of a light", [&] { return !VgCamera_SetPlacement(light, &kCamera.placement); },
         kVgErrorInvalidObject, "camera"},
        {"NULL orthographic record", [] { return VgOrthographicCamera_New(nullptr) == nullptr; }, kVgErrorParameterNULL,
         "orthographicData"},
        {"NULL view-angle record", [] { return VgViewAngleAspectCamera_New(nullptr) == nullptr; },
         kVgErrorParameterNULL, "cameraData"},
        {"NULL camera data", [&] { return !VgCamera_SetData(angle, nullptr); }, kVgErrorParameterNULL, "cameraData"},
        {"NULL range", [&] { return !VgCamera_GetRange(angle, nullptr); }, kVgErrorParameterNULL, "range"},
        {"NULL view port", [&] { return !VgCamera_GetViewPort(angle, nullptr); }, kVgErrorParameterNULL, "viewPort"},
        {"NULL world to view", [&] { return !VgCamera_GetWorldToView(angle, nullptr); }, kVgErrorParameterNULL,
         "worldToView"},
        {"NULL world to frustum", [&] { return !VgCamera_GetWorldToFrustum(angle, nullptr); }, kVgErrorParameterNULL,
         "worldToFrustum"},
        {"NULL view to frustum", [&] { return !VgCamera_GetViewToFrustum(angle, nullptr); }, kVgErrorParameterNULL,
         "viewToFrustum"},
        {"NULL fov", [&] { return !VgViewAngleAspectCamera_GetFOV(angle, nullptr); }, kVgErrorParameterNULL, "fov"},
        {"NULL centre y", [&] { return !VgViewPlaneCamera_GetCenterY(plane, nullptr); }, kVgErrorParameterNULL,
         "centerYOnViewPlane"},
        {"NULL top", [&] { return !VgOrthographicCamera_GetTop(box, nullptr); }, kVgErrorParameterNULL, "top"},
    });
    // The casts are needed because the type constants and the return value have different types.
    EXPECT_EQ(VgCamera_GetType(angle), (TVgObjectType)kVgCameraTypeViewAngleAspect);
    EXPECT_EQ(VgCamera_GetType(plane), (TVgObjectType)kVgCameraTypeViewPlane);
    EXPECT_EQ(VgCamera_GetType(box), (TVgObjectType)kVgCameraTypeOrthographic);
}

TEST_F(CameraDataTest, DuplicateIsAnIndependentCameraWithTheSameData) {
    // Each kind has its own record size, so each is duplicated and compared over the full length
    // of its own record.
    for (TVgObject camera : {angle, plane, box}) {
        TVgObject copy = Own(VgObject_Duplicate(camera));
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, camera);
        EXPECT_EQ(VgCamera_GetType(copy), VgCamera_GetType(camera));
        // A copy must not share its edit index with the original, or something that compares
        // indices could take one camera for the other.
        EXPECT_NE(VgShared_GetEditIndex(copy), VgShared_GetEditIndex(camera));
        const uint32_t size = SizeOf(camera);
        EXPECT_EQ(std::memcmp(ZiCamera_GetPrivate(copy)->cameraData, ZiCamera_GetPrivate(camera)->cameraData, size), 0);
        EXPECT_EQ(ZiObject_PeekData(copy), ZiCamera_GetPrivate(copy)->cameraData) << "peek gives the kind's record";
        // Changing the copy shows that the data was copied and is not shared: the original must
        // keep the hither of 1 from the base data.
        const TVgCameraRange range = {3, 30};
        ASSERT_EQ(VgCamera_SetRange(copy, &range), kVgSuccess);
        TVgCameraRange original;
        ASSERT_EQ(VgCamera_GetRange(camera, &original), kVgSuccess);
        EXPECT_EQ(original.hither, 1) << "the original keeps its range";
    }
}

}  // namespace

namespace {

// Two kinds are covered through their constructors and the view plane kind through duplication,
// which has to allocate a camera as well.
TEST_F(CameraDataTest, ConstructorsThatRunOutOfMemoryLeaveNothingBehind) {
    ExpectOutOfMemoryRefused("view-angle-aspect", [] { return VgViewAngleAspectCamera_New(&kAngle); });
    ExpectOutOfMemoryRefused("orthographic", [] { return VgOrthographicCamera_New(&kBox); });
    ExpectOutOfMemoryRefused("duplicate", [&] { return VgObject_Duplicate(plane); });
}

}  // namespace
