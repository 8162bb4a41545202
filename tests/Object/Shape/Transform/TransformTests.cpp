/*
 * Transform objects: the matrix of every kind against the Eigen reference,
 * known points of simple transforms, the checks of the constructors,
 * submits and setters with their codes and texts, and what the setters,
 * duplication and the refusals leave.
 */
#include "Object/Shape/Transform/Transform.h"

#include "SceneStateFixture.h"
#include "TransformReference.h"

#include <cstring>
#include <functional>

namespace {

// Takes the point as a column vector with w = 1 and divides by the resulting w, which is 1 for the
// affine transforms used here.
Vec3 Apply(const TVgMatrix4x4 &m, const Vec3 &p) {
    Eigen::Vector4d q = Column(m) * Eigen::Vector4d(p.x(), p.y(), p.z(), 1);
    return q.head<3>() / q.w();
}

using TransformTest = SceneStateTest;

// The reference comes from Eigen and shares no code with the library's own matrix building, so an
// error in a sign or in the order of factors shows as a difference.
TEST_F(TransformTest, EveryKindBuildsItsReferenceMatrixAndDuplicatesKeepIt) {
    // A fixed seed, so that a failing round comes back when the test is run again.
    RandomTransforms random(7);
    for (int n = 0; n < 400; ++n) {
        const AnyTransform t = random.Next();
        TVgObject transform = Own(NewTransform(t));
        ASSERT_NE(transform, nullptr) << Describe();
        EXPECT_EQ(VgTransform_GetType(transform), t.kind);
        TVgMatrix4x4 m;
        // On success the export returns the pointer it was given, and on failure nullptr, so
        // comparing with &m checks both the result and where it was written.
        ASSERT_EQ(VgTransform_GetMatrix(transform, &m), &m);
        EXPECT_TRUE(MatrixNear(m, t.Reference(), 1e-5)) << "kind " << std::hex << t.kind;
        TVgObject copy = Own(VgObject_Duplicate(transform));
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, transform);
        TVgMatrix4x4 c;
        ASSERT_EQ(VgTransform_GetMatrix(copy, &c), &c);
        // Byte for byte and not within a tolerance: the duplicate must give the very same matrix,
        // not merely one close to it.
        EXPECT_EQ(std::memcmp(&m, &c, sizeof m), 0);
        EXPECT_TRUE(VgObject_IsDrawable(transform));
    }
    // Checked once for all 400 rounds. It holds because the random records avoid bad axes, vectors
    // off unit length and the scale factors that get reported.
    EXPECT_TRUE(NothingPosted());
}

TEST_F(TransformTest, SimpleTransformsMoveKnownPoints) {
    // The record lists axis, angle and point, in that order.
    const TVgRotateAboutPointTransformData aboutPoint = {kVgAxisZ, kVgPiOver2, {1, 0, 0}};
    const TVgRotateTransformData rotate = {kVgAxisZ, kVgPiOver2};
    const TVgVector3D scale = {2, 3, 4}, move = {1, -2, 3};
    // The objects are made while the table is being built, so a constructor that failed shows only
    // as a null transform when the loop reaches its case.
    struct Case {
        const char *what;
        TVgObject transform;
        Vec3 from, to;
    } cases[] = {
        {"rotate about (1, 0, 0) around z", Own(VgRotateAboutPointTransform_New(&aboutPoint)), {2, 0, 0}, {1, 1, 0}},
        {"rotate around z", Own(VgRotateTransform_New(&rotate)), {1, 0, 0}, {0, 1, 0}},
        {"scale", Own(VgScaleTransform_New(&scale)), {1, 1, 1}, {2, 3, 4}},
        {"translate", Own(VgTranslateTransform_New(&move)), {0, 0, 0}, {1, -2, 3}},
        {"reset", Own(VgResetTransform_New()), {5, 6, 7}, {5, 6, 7}},
    };
    for (const Case &c : cases) {
        ASSERT_NE(c.transform, nullptr) << c.what;
        TVgMatrix4x4 m;
        ASSERT_NE(VgTransform_GetMatrix(c.transform, &m), nullptr) << c.what;
        // The tolerance is needed because kVgPiOver2 is not exactly a quarter turn, so the cosine
        // is a tiny number and not 0.
        EXPECT_LT((Apply(m, c.from) - c.to).norm(), 1e-6) << c.what;
    }

    /* A quaternion a little longer than 1 is used as it is. */
    const TVgQuaternion q = {0, 1.0009f, 0, 0};
    // The length 1.0009 is near enough to 1 to be accepted.
    TVgObject quaternion = Own(VgQuaternionTransform_New(&q));
    ASSERT_NE(quaternion, nullptr);
    TVgMatrix4x4 m;
    ASSERT_NE(VgTransform_GetMatrix(quaternion, &m), nullptr);
    // With w = 0 and only x set, this entry is 1 - 2 * x * x, about -1.0036. Had the library
    // normalized the quaternion, it would be -1, far outside the tolerance of 1e-6.
    EXPECT_NEAR(m.value[1][1], 1 - 2 * 1.0009 * 1.0009, 1e-6);
    EXPECT_NEAR(m.value[2][2], 1 - 2 * 1.0009 * 1.0009, 1e-6);
    EXPECT_TRUE(NothingPosted());
}

// Constructors store the axis unchecked, and only building the matrix finds it unusable. Code that
// makes such an object therefore cannot take a successful constructor as proof of a valid axis; it
// has to look at what VgTransform_GetMatrix returns.
TEST_F(TransformTest, AnAxisOutsideXYZIsRefusedOnlyWhenTheMatrixIsBuilt) {
    const TVgRotateTransformData rotate = {5, 1};
    const TVgRotateAboutPointTransformData aboutPoint = {3, 1, {0, 0, 0}};
    TVgObject r = Own(VgRotateTransform_New(&rotate)), p = Own(VgRotateAboutPointTransform_New(&aboutPoint));
    ASSERT_TRUE(r && p);
    EXPECT_TRUE(NothingPosted()) << "made and stored";
    TVgAxis axis = 0;
    EXPECT_EQ(VgRotateTransform_GetAxis(r, &axis), kVgSuccess);
    // The value comes back as it was given, neither clamped nor replaced.
    EXPECT_EQ(axis, 5u);
    TVgMatrix4x4 m;
    EXPECT_EQ(VgTransform_GetMatrix(r, &m), nullptr);
    EXPECT_TRUE(OnlyError(kVgErrorInvalidParameter, "Bogus axis of rotation"));
    EXPECT_EQ(VgTransform_GetMatrix(p, &m), nullptr);
    // The two kinds word the same refusal differently, so a change to one text must not be carried
    // over to the other.
    EXPECT_TRUE(OnlyError(kVgErrorInvalidParameter, "Bad axis of rotation"));
}

TEST_F(TransformTest, ValueChecksRefuseOrOnlyReportCaseByCase) {
    // The records bracket the tolerance on unit length: an orientation of 1.0005 passes, while
    // 1.002 and 0.998 are refused. The quaternions do the same with 1.0009 and 1.002.
    const TVgRotateAboutAxisTransformData nearlyUnit = {{0, 0, 0}, {0, 0, 1.0005f}, 1},
                                          tooLong = {{0, 0, 0}, {0, 0, 1.002f}, 1},
                                          tooShort = {{0, 0, 0}, {0, 0, 0.998f}, 1};
    const TVgQuaternion unitish = {0, 1.0009f, 0, 0}, longer = {0, 1.002f, 0, 0};
    const TVgVector3D zero = {0, 0, 0}, someZeroAndNegative = {2, 0, -1}, negative = {1, -1, 1};
    const TVgMatrix4x4 singular = {};
    // Bad lengths are errors and no object is made. Odd scales and a singular matrix are warnings,
    // and the object is made all the same.
    struct Case {
        const char *what;
        // Kept as a function so that nothing is posted until the loop reaches the case. The log
        // then holds the messages of that one call.
        std::function<TVgObject()> make;
        bool made;
        // A code of 0 means that none is expected. No row has both an error and a warning, so a
        // single text is enough.
        int32_t error, warning, notice;
        const char *text;
    } cases[] = {
        {"orientation 1.0005", [&] { return VgRotateAboutAxisTransform_New(&nearlyUnit); }, true, 0, 0, 0, ""},
        {"orientation 1.002", [&] { return VgRotateAboutAxisTransform_New(&tooLong); }, false,
         kVgErrorVectorNotUnitLength, 0, 0, "data"},
        {"orientation 0.998", [&] { return VgRotateAboutAxisTransform_New(&tooShort); }, false,
         kVgErrorVectorNotUnitLength, 0, 0, "data"},
        {"quaternion 1.0009", [&] { return VgQuaternionTransform_New(&unitish); }, true, 0, 0, 0, ""},
        {"quaternion 1.002", [&] { return VgQuaternionTransform_New(&longer); }, false, kVgErrorParameterOutOfRange, 0,
         0, "quaternions must be unit length."},
        {"scale all zero", [&] { return VgScaleTransform_New(&zero); }, true, 0, kVgWarningScaleAllZero, 0, "scale"},
        {"scale negative", [&] { return VgScaleTransform_New(&negative); }, true, 0, kVgWarningScaleNegative, 0,
         "scale"},
        {"singular matrix", [&] { return VgMatrixTransform_New(&singular); }, true, 0, kVgWarningNonInvertibleMatrix, 0,
         "ZiMatrix4x4_Invert: Non-invertible matrix"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Own(c.make()) != nullptr, c.made);
        // The count is checked as well as the content, so a second error beside the right one
        // fails the case too.
        EXPECT_EQ(log->errors.size(), c.error ? 1u : 0u);
        if (c.error) {
            EXPECT_TRUE(Posted(log->errors, c.error, c.text));
        }
        EXPECT_EQ(log->warnings.size(), c.warning ? 1u : 0u) << Describe();
        if (c.warning) {
            EXPECT_TRUE(Posted(log->warnings, c.warning, c.text));
        }
        EXPECT_TRUE(log->notices.empty());
        // The counts above are absolute, so each case has to start with an empty log.
        log->Clear();
    }

    /* A zero factor among others is a notice, a negative one a warning
     * after it; neither stops the call. */
    EXPECT_NE(Own(VgScaleTransform_New(&someZeroAndNegative)), nullptr);
    // In {2, 0, -1} the 0 brings the notice and the -1 the warning.
    EXPECT_TRUE(Posted(log->notices, kVgNoticeScaleComponentZero, "scale"));
    EXPECT_TRUE(Posted(log->warnings, kVgWarningScaleNegative, "scale"));
    // The total rules out a third message, such as the all-zero warning, which is meant only for a
    // scale with no other factor.
    EXPECT_EQ(log->notices.size() + log->warnings.size(), 2u);
    log->Clear();

    TVgObject axis = Own(VgRotateAboutAxisTransform_New(&nearlyUnit));
    ASSERT_NE(axis, nullptr);
    // Taken before the two refused setters, to be compared after both.
    const uint32_t edit = VgShared_GetEditIndex(axis);
    EXPECT_EQ(VgRotateAboutAxisTransform_SetOrientation(axis, &tooLong.orientation), kVgFailure);
    // The orientation setter posts a sentence, while the setter of the whole record names its
    // parameter, as the constructor does.
    EXPECT_TRUE(OnlyError(kVgErrorVectorNotUnitLength, "Vectors must be unit length."));
    EXPECT_EQ(VgRotateAboutAxisTransform_SetData(axis, &tooShort), kVgFailure);
    EXPECT_TRUE(OnlyError(kVgErrorVectorNotUnitLength, "data"));
    TVgRotateAboutAxisTransformData back;
    ASSERT_EQ(VgRotateAboutAxisTransform_GetData(axis, &back), kVgSuccess);
    // Compared as bytes with the record the object was made from, so even a partial write, say of
    // the origin or angle from the refused record, would be seen.
    EXPECT_EQ(std::memcmp(&back, &nearlyUnit, sizeof back), 0) << "refusals leave the record";
    EXPECT_EQ(VgShared_GetEditIndex(axis), edit);
}

// Transform setters leave the edit index alone even when the value changes, whereas
// VgPixmapTexture_SetPixmap changes it. Code that watches the index therefore cannot learn from it
// that a transform was set.
TEST_F(TransformTest, SettersStoreWhatTheyAreGivenAndKeepTheEditIndex) {
    TVgRotateAboutPointTransformData p = {kVgAxisX, 1, {1, 2, 3}};
    TVgObject aboutPoint = Own(VgRotateAboutPointTransform_New(&p));
    const TVgRotateAboutAxisTransformData a = {{0, 0, 0}, {1, 0, 0}, 1};
    TVgObject aboutAxis = Own(VgRotateAboutAxisTransform_New(&a));
    const TVgVector3D v = {1, 1, 1};
    TVgObject translate = Own(VgTranslateTransform_New(&v));
    TVgMatrix4x4 identity;
    // Copied as bytes, so the library's constant does not have to be of the type TVgMatrix4x4.
    std::memcpy(&identity, &ZcTransformIdentity, sizeof identity);
    TVgObject matrix = Own(VgMatrixTransform_New(&identity));
    ASSERT_TRUE(aboutPoint && aboutAxis && translate && matrix);

    // Serves both as the about point and as the origin, which is why the checks below look for -4
    // in one object and 5 in the other.
    const TVgPoint3D about = {-4, 5, 6};
    const TVgVector3D orientation = {0, 1, 0}, moved = {7, 8, 9};
    TVgMatrix4x4 doubled = identity;
    doubled.value[0][0] = 2;
    struct Case {
        const char *what;
        // Names the object again beside the setter, so that the loop can read its edit index
        // before and after the call.
        TVgObject transform;
        std::function<TVgStatus()> set;
    } cases[] = {
        {"axis 9", aboutPoint, [&] { return VgRotateAboutPointTransform_SetAxis(aboutPoint, 9); }},
        {"angle", aboutPoint, [&] { return VgRotateAboutPointTransform_SetAngle(aboutPoint, -2); }},
        {"about point", aboutPoint, [&] { return VgRotateAboutPointTransform_SetAboutPoint(aboutPoint, &about); }},
        {"orientation", aboutAxis, [&] { return VgRotateAboutAxisTransform_SetOrientation(aboutAxis, &orientation); }},
        {"origin", aboutAxis, [&] { return VgRotateAboutAxisTransform_SetOrigin(aboutAxis, &about); }},
        {"translate", translate, [&] { return VgTranslateTransform_Set(translate, &moved); }},
        {"matrix", matrix, [&] { return VgMatrixTransform_Set(matrix, &doubled); }},
    };
    for (const Case &c : cases) {
        // Read anew for each case, because several cases set the same object.
        const uint32_t edit = VgShared_GetEditIndex(c.transform);
        EXPECT_EQ(c.set(), kVgSuccess) << c.what;
        EXPECT_EQ(VgShared_GetEditIndex(c.transform), edit) << c.what;
    }
    TVgRotateAboutPointTransformData pBack;
    ASSERT_EQ(VgRotateAboutPointTransform_GetData(aboutPoint, &pBack), kVgSuccess);
    // The setter takes axis 9 without complaint, just as the constructor takes a bad axis. The log
    // stays empty only because this test never asks for that object's matrix.
    EXPECT_EQ(pBack.axis, 9u);
    EXPECT_EQ(pBack.radians, -2);
    EXPECT_EQ(pBack.about.x, -4);
    TVgPoint3D origin;
    ASSERT_EQ(VgRotateAboutAxisTransform_GetOrigin(aboutAxis, &origin), kVgSuccess);
    EXPECT_EQ(origin.y, 5);
    TVgVector3D got;
    ASSERT_EQ(VgTranslateTransform_Get(translate, &got), kVgSuccess);
    EXPECT_EQ(got.z, 9);
    TVgMatrix4x4 gotMatrix;
    ASSERT_EQ(VgMatrixTransform_Get(matrix, &gotMatrix), kVgSuccess);
    EXPECT_EQ(gotMatrix.value[0][0], 2);
    EXPECT_TRUE(NothingPosted());
}

// Where two arguments are bad, the error shows which check comes first. Getters and setters look
// at the object before the pointer. Submits look at the record and its unit length before the
// view, so a bad quaternion submitted to a light reports the quaternion, and a good one the light.
TEST_F(TransformTest, ExportsRefuseOtherObjectsNullPointersAndBadViews) {
    const TVgVector3D v = {1, 2, 3};
    TVgObject translate = Own(VgTranslateTransform_New(&v));
    TVgObject scale = Own(VgScaleTransform_New(&v));
    // The cast makes the temporary record something whose address can be taken. It lives until the
    // end of the full expression, long enough for the constructor call.
    TVgObject light = Own(VgAmbientLight_New(&(const TVgLightData &)TVgLightData{kVgTrue, 1, {1, 1, 1}}));
    ASSERT_TRUE(translate && scale && light);
    TVgMatrix4x4 m;
    // A quaternion of length 2 is far beyond the tolerance; the other is the identity rotation,
    // which leaves the view as the only thing wrong.
    const TVgQuaternion q = {1, 0, 0, 0}, bad = {2, 0, 0, 0};
    const TVgRotateAboutAxisTransformData badAxis = {{0, 0, 0}, {0, 0, 2}, 1};
    ExpectRefused({
        {"type of a light", [&] { return VgTransform_GetType(light) == kVgObjectTypeInvalid; }, kVgErrorInvalidObject,
         "transform"},
        {"matrix of NULL", [&] { return VgTransform_GetMatrix(nullptr, &m) == nullptr; }, kVgErrorInvalidObject,
         "transform"},
        {"NULL matrix", [&] { return VgTransform_GetMatrix(translate, nullptr) == nullptr; }, kVgErrorParameterNULL,
         "matrix"},
        {"scale of a translate", [&] { return !VgScaleTransform_Set(translate, &v); }, kVgErrorInvalidObject,
         "transform"},
        {"translate of a scale", [&] { return !VgTranslateTransform_Get(scale, nullptr); }, kVgErrorInvalidObject,
         "transform"},
        {"NULL rotate record", [] { return VgRotateTransform_New(nullptr) == nullptr; }, kVgErrorParameterNULL, "data"},
        {"NULL origin", [] { return VgRotateAboutAxisTransform_SetOrigin(nullptr, nullptr) == kVgFailure; },
         kVgErrorInvalidObject, "transform"},
        {"NULL quaternion", [] { return VgQuaternionTransform_New(nullptr) == nullptr; }, kVgErrorParameterNULL,
         "quaternion"},
        {"submit to NULL", [&] { return !VgTranslateTransform_Submit(&v, nullptr); }, kVgErrorInvalidObject, "view"},
        {"submit to a light", [&] { return !VgResetTransform_Submit(light); }, kVgErrorInvalidObject, "view"},
        {"submit a NULL record", [&] { return !VgScaleTransform_Submit(nullptr, light); }, kVgErrorParameterNULL,
         "scale"},
        {"the quaternion before the view", [&] { return !VgQuaternionTransform_Submit(&bad, light); },
         kVgErrorParameterOutOfRange, "quaternions must be unit length."},
        {"the view after a good quaternion", [&] { return !VgQuaternionTransform_Submit(&q, light); },
         kVgErrorInvalidObject, "view"},
        {"the orientation before the view", [&] { return !VgRotateAboutAxisTransform_Submit(&badAxis, light); },
         kVgErrorVectorNotUnitLength, "data"},
    });
    // A valid object this time, so the null pointer is the only thing left to refuse. The table
    // passes a null object together with a null pointer and gets the object's error.
    TVgObject origin = Own(VgRotateAboutAxisTransform_New(
        &(const TVgRotateAboutAxisTransformData &)TVgRotateAboutAxisTransformData{{0, 0, 0}, {1, 0, 0}, 0}));
    EXPECT_EQ(VgRotateAboutAxisTransform_SetOrigin(origin, nullptr), kVgFailure);
    EXPECT_TRUE(OnlyError(kVgErrorParameterNULL, "about"));
    /* The view is checked before a scale is reported. */
    const TVgVector3D zero = {0, 0, 0};
    EXPECT_EQ(VgScaleTransform_Submit(&zero, light), kVgFailure);
    // The constructor answers the same zero scale with a warning, so the view's error standing
    // alone shows that the refusal came first.
    EXPECT_TRUE(OnlyError(kVgErrorInvalidObject, "view"));
}

}  // namespace

namespace {

// Two kinds stand for the rest: one that stores a record and one that has none.
TEST_F(TransformTest, ConstructorsThatRunOutOfMemoryLeaveNothingBehind) {
    // No zero and no negative factor, so the constructor has nothing of its own to report and no
    // scale message mixes with those about memory.
    const TVgVector3D scale = {1, 2, 3};
    // The constructor is passed as a function, so that the fixture makes the call itself, under
    // the conditions it sets up.
    ExpectOutOfMemoryRefused("scale", [&] { return VgScaleTransform_New(&scale); });
    ExpectOutOfMemoryRefused("reset", [] { return VgResetTransform_New(); });
}

}  // namespace
