/*
 * The controller core's start and exit, its heap wrappers and assertion
 * reports, and its quaternion helpers checked against the rules of the
 * Hamilton product.
 */
#include "CoreFixture.h"
#include "DebugCapture.h"

#include <cmath>

namespace {

using Core = CoreTest;

TEST_F(Core, AStartOrExitTooManyAnswersItsStatusAndChangesNothing) {
    EXPECT_EQ(CrLibrary_Init(), kCrInitializedTwice);
    EXPECT_TRUE(calls.HasOutput("ControllerCore: Initialized twice"));
    EXPECT_TRUE(CrCursorTracker_Tracks2DCursor()) << "the cursor tracker of the first start is kept";
    EXPECT_EQ(CrLibrary_Exit(), kCrSuccess);
    EXPECT_FALSE(CrCursorTracker_Tracks2DCursor()) << "the exit deletes the cursor tracker";
    // The core is stopped by now, so this exit is refused. TearDown copes with that because it
    // asks Started() before it exits.
    EXPECT_EQ(CrLibrary_Exit(), kCrExitedTwice);
    EXPECT_TRUE(calls.HasOutput("ControllerCore: Exited twice"));
}

TEST_F(Core, ControllersAndTheListSerialNumberOutliveARestart) {
    TCrController *c = NewController();
    ASSERT_NE(c, nullptr);
    TVgBoolean changed = kVgFalse;
    uint32_t serial = 0;
    // Called with serial 0 to fetch the current number, the one that already counts the new
    // controller. The later calls compare against it, so the variable must not be reset in
    // between.
    CrController_GetListChanged(&changed, &serial);
    ASSERT_EQ(CrLibrary_Exit(), kCrSuccess);
    ASSERT_EQ(CrLibrary_Init(), kCrSuccess);
    EXPECT_TRUE(CrCursorTracker_Tracks2DCursor()) << "the second start makes a new cursor tracker";
    EXPECT_EQ(List(), std::vector<TCrController *>{c});
    CrController_GetListChanged(&changed, &serial);
    EXPECT_FALSE(changed) << "neither start nor exit moves the list serial number";
    // A second controller shows that the count goes on from the old value. Had it begun again at
    // 0, a reader still holding 1 would see the first new controller as no change.
    TCrController *d = NewController();
    CrController_GetListChanged(&changed, &serial);
    EXPECT_TRUE(changed) << "the serial number keeps counting after the restart";
    EXPECT_EQ(List(), (std::vector<TCrController *>{d, c}));
}

TEST_F(Core, AFailedStartLeavesTheCoreStoppedAndTheNextStartTriesAgain) {
    // The fixture has already started the core, and a start while running is refused before it
    // makes anything. Only from the stopped state does the next start reach the allocation.
    ASSERT_EQ(CrLibrary_Exit(), kCrSuccess);
    // The count begins here, so 1 fails the very next allocation. The failure is then spent: the
    // last start of this test succeeds without anything being reset.
    CrMemory_FailAllocationAfter(1);  // the cursor tracker's record
    EXPECT_EQ(CrLibrary_Init(), kCrNoCursorTracker);
    EXPECT_FALSE(CrCursorTracker_Tracks2DCursor());
    EXPECT_EQ(CrLibrary_Exit(), kCrExitedTwice) << "the failed start left the core stopped";
    EXPECT_EQ(CrLibrary_Init(), kCrSuccess);
    EXPECT_TRUE(CrCursorTracker_Tracks2DCursor());
}

TEST_F(Core, FreeingNothingIsReportedWithTheCheckThatFailed) {
    EXPECT_EQ(CrMemory_Free(nullptr), kCrNullParameter);
    ASSERT_EQ(calls.output.size(), 1u);
    const std::string &report = calls.output[0];
    // rfind with position 0 can match only at the start of the text, which makes this a prefix
    // test. The file name and line number after it vary with the build and are left open.
    EXPECT_EQ(report.rfind("ControllerCore assertion(mem != NULL) failed in file '", 0), 0u) << report;
    EXPECT_NE(report.find("' at line "), std::string::npos) << report;
}

/* Without a test to take them, the core's texts go to the debugger output,
 * a line each. */
TEST_F(Core, TextsGoToTheDebuggerOutput) {
    // The hooks must be gone before the two calls below, or their texts would land in calls.output
    // and the capture would stay empty.
    CrTest_SetHooks(nullptr);
    DebugCapture capture;
    CrMemory_Free(nullptr);
    CrLibrary_Init();
    ASSERT_EQ(capture.Lines().size(), 2u);
    EXPECT_EQ(capture.Lines()[0].rfind("ControllerCore assertion(mem != NULL) failed in file '", 0), 0u)
        << capture.Lines()[0];
    // HasOutput finds this text by exact comparison without a line end, so the newline belongs to
    // the debugger output alone.
    EXPECT_EQ(capture.Lines()[1], "ControllerCore: Initialized twice\n");
}

/* Quaternions ------------------------------------------------------------ */

void ExpectQuaternion(const TVgQuaternion &q, const TVgQuaternion &expected, const std::string &what,
                      float tolerance = 0.0f) {
    // With the default tolerance of 0 the components must be equal, though 0 and -0 still match,
    // as products with zero components can give either.
    EXPECT_NEAR(q.w, expected.w, tolerance) << what;
    EXPECT_NEAR(q.x, expected.x, tolerance) << what;
    EXPECT_NEAR(q.y, expected.y, tolerance) << what;
    EXPECT_NEAR(q.z, expected.z, tolerance) << what;
}

TEST(CoreQuaternion, ProductsFollowTheHamiltonRules) {
    const TVgQuaternion one = {1, 0, 0, 0}, i = {0, 1, 0, 0}, j = {0, 0, 1, 0}, k = {0, 0, 0, 1};
    const TVgQuaternion minusOne = {-1, 0, 0, 0}, minusK = {0, 0, 0, -1};
    const struct {
        const char *what;
        TVgQuaternion a, b, product;
    } cases[] = {
        {"i j = k", i, j, k},         {"j i = -k", j, i, minusK}, {"j k = i", j, k, i},   {"k i = j", k, i, j},
        {"i i = -1", i, i, minusOne}, {"1 i = i", one, i, i},     {"k 1 = k", k, one, k},
    };
    for (const auto &c : cases) {
        TVgQuaternion r;
        ExpectQuaternion(*CrQuaternion_Multiply(&c.a, &c.b, &r), c.product, c.what);
    }
    // Rotations about one axis compose by adding their angles.
    TVgQuaternion r;
    const TVgQuaternion a = AboutZ(0.3), b = AboutZ(0.5);
    // A quaternion holds half the angle: cos 0.15 and cos 0.25 go in, and w comes out as cos 0.4,
    // which is AboutZ(0.8). The factors are rounded to float, hence the tolerance.
    ExpectQuaternion(*CrQuaternion_Multiply(&a, &b, &r), AboutZ(0.8), "0.3 then 0.5 about z", 1e-6f);
}

TEST(CoreQuaternion, AProductMayBeWrittenOverEitherFactor) {
    const TVgQuaternion a = {0.5f, -0.25f, 0.75f, 0.125f}, b = {-0.3f, 0.6f, 0.2f, -0.9f};
    TVgQuaternion apart;
    CrQuaternion_Multiply(&a, &b, &apart);
    // Each product needs all components of both factors. A routine that stored w before computing
    // x would read its own result here, so the separately written product serves as the reference,
    // compared exactly.
    TVgQuaternion overA = a, overB = b;
    CrQuaternion_Multiply(&overA, &b, &overA);
    CrQuaternion_Multiply(&a, &overB, &overB);
    ExpectQuaternion(overA, apart, "result over a");
    ExpectQuaternion(overB, apart, "result over b");
    TVgQuaternion both = a;
    TVgQuaternion square;
    CrQuaternion_Multiply(&a, &a, &square);
    CrQuaternion_Multiply(&both, &both, &both);
    ExpectQuaternion(both, square, "result over both");
}

TEST(CoreQuaternion, InverseIdentityDotAndReflection) {
    TVgQuaternion q = {0.5f, 0.5f, -0.5f, 0.5f}, r;
    // The components square to 4 * 0.25 = 1, and for a unit quaternion the conjugate is the
    // inverse. All values are powers of two, so the product below is exactly the identity.
    ExpectQuaternion(*CrQuaternion_Invert(&q, &r), {0.5f, -0.5f, 0.5f, -0.5f}, "conjugate");
    TVgQuaternion product;
    ExpectQuaternion(*CrQuaternion_Multiply(&q, &r, &product), {1, 0, 0, 0}, "q times its inverse");
    ExpectQuaternion(*CrQuaternion_SetIdentity(&q), {1, 0, 0, 0}, "identity");

    // The dot product is not rounded to single precision.
    const float e = 1.0f + 1.0f / 4096;  // e * e needs more than 24 bits
    // e is 1 + 2^-12, so e * e is 1 + 2^-11 + 2^-24, which takes 25 bits. Rounded to float the
    // last term would vanish and the exact comparison would fail.
    const TVgQuaternion a = {e, 0, 0, 0};
    EXPECT_EQ(CrQuaternion_Dot(&a, &a), (double)e * e);

    // The dot products with ref are about -1, 0 and 1 in turn. Only the negative one flips the
    // sign, which leaves the rotation the same, since q and -q turn alike.
    const TVgQuaternion ref = {0.6f, 0, 0.8f, 0}, minusRef = {-0.6f, 0, -0.8f, 0}, across = {0, 1, 0, 0};
    ExpectQuaternion(*CrQuaternion_MatchReflection(&minusRef, &ref, &r), ref, "-ref is taken to ref's side");
    ExpectQuaternion(*CrQuaternion_MatchReflection(&across, &ref, &r), across, "a dot product of 0 keeps q");
    ExpectQuaternion(*CrQuaternion_MatchReflection(&ref, &ref, &r), ref, "q on ref's side is kept");
}

TEST(CoreQuaternion, NormalizingLeavesNearZeroAndNearUnitInputAlone) {
    // No normalized result can hold 7, so finding it afterwards proves that the routine wrote
    // nothing.
    const TVgQuaternion untouched = {7, 7, 7, 7};
    const struct {
        const char *what;
        TVgQuaternion q;
        bool answersInput;
        TVgQuaternion written;
    } cases[] = {
        {"near zero", {0, 0, 0, 0.01f}, true, untouched},
        {"near unit", {1, 0.0001f, 0, 0}, true, untouched},
        {"length 2", {2, 0, 0, 0}, false, {1, 0, 0, 0}},
        {"length 5", {0, 3, 0, 4}, false, {0, 0.6f, 0, 0.8f}},
    };
    for (const auto &c : cases) {
        TVgQuaternion result = untouched;
        const TVgQuaternion *answer = CrQuaternion_Normalize(&c.q, &result);
        // For input left alone the answer is the input pointer and the result stays unwritten.
        // Callers must therefore go on with the returned pointer, not with the result they passed.
        EXPECT_EQ(answer, c.answersInput ? &c.q : &result) << c.what;
        ExpectQuaternion(result, c.written, c.what, 1e-7f);
    }
}

}  // namespace
