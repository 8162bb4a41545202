/*
 * The system cursor tracker: what its notifications put on the platform
 * cursor, the depth and orientation deltas it gathers per controller while
 * asked to, its serial number and the application's notify function, and
 * what a restart resets.
 */
#include "CoreFixture.h"

#include <cmath>

namespace {

using CoreCursor = CoreTest;

// The notify function takes no argument, so its count has to be global. The fixture sets it to
// zero before each of its tests.
int gCursorNotifies;
TVgStatus CountCursorNotify(void) {
    ++gCursorNotifies;
    return kVgSuccess;
}

// The starting values are ones the tracker does not deliver in these tests, so a field that a call
// left alone can be told from one it wrote.
struct Deltas {
    TCrStatus status;
    float depth = -99;
    TVgQuaternion orientation = {-9, -9, -9, -9};
    TVgBoolean hasOrientation = 77, changed = 77;
};

// The serial number goes in as the last one seen and comes back as the current one. Passing the
// same variable again asks for news since the last read, while setting it to 0 first forces a full
// read.
Deltas Read(uint32_t *serial) {
    Deltas d;
    d.status = CrCursorTracker_GetAndClearDeltas(&d.depth, &d.orientation, &d.hasOrientation, &d.changed, serial);
    return d;
}

class CoreCursorDeltas : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        gCursorNotifies = 0;
        a = NewController();
        b = NewController();
        // The last position and orientation outlive a restart: start each
        // test from a report of a known place by a third controller.
        TCrController *reset = NewController();
        // The place is far from those the tests use, so their first position is a real change.
        // Reporting it through a third controller also makes the first report of a or b a change
        // of controller, which adds no delta.
        const TVgPoint3D far = {100, 100, 100};
        CrController_SetTrackerPosition(reset, &far);
        const TVgQuaternion half = AboutZ(3.0);
        CrController_SetTrackerOrientation(reset, &half);
        // The reports above reached the recorded platform calls too; dropping them lets the tests
        // count from zero.
        calls.Clear();
    }
    // A fatal assertion in a helper leaves only the helper, so the test itself carries on after a
    // failure here.
    void Set(TCrController *c, float x, float y, float z) {
        const TVgPoint3D p = {x, y, z};
        ASSERT_EQ(CrController_SetTrackerPosition(c, &p), kCrSuccess);
    }
    void Move(TCrController *c, float x, float y, float z) {
        const TVgVector3D d = {x, y, z};
        ASSERT_EQ(CrController_MoveTrackerPosition(c, &d), kCrSuccess);
    }
    void Turn(TCrController *c, double angle) {
        const TVgQuaternion q = AboutZ(angle);
        ASSERT_EQ(CrController_SetTrackerOrientation(c, &q), kCrSuccess);
    }
    TCrController *a = nullptr, *b = nullptr;
};

TEST_F(CoreCursor, DeltasAreReadOnlyWhileTracked) {
    uint32_t serial = 0;
    EXPECT_EQ(Read(&serial).status, kCrNotTrackingDeltas);
    ASSERT_EQ(CrCursorTracker_SetTrackDeltas(kVgTrue), kCrSuccess);
    Deltas d = Read(&serial);
    EXPECT_EQ(d.status, kCrSuccess);
    EXPECT_TRUE(d.changed);
    EXPECT_EQ(serial, 1u);
    EXPECT_EQ(d.depth, 0.0f);
    EXPECT_EQ(d.orientation.w, 1.0f);
    d = Read(&serial);
    EXPECT_FALSE(d.changed);
    EXPECT_EQ(d.depth, -99.0f) << "nothing written with the current serial number";
    // All results are optional here, unlike for a controller's values, where a null flag or serial
    // number is an error.
    EXPECT_EQ(CrCursorTracker_GetAndClearDeltas(nullptr, nullptr, nullptr, nullptr, nullptr), kCrSuccess);

    // Switching off while the core is stopped finds no cursor tracker.
    ASSERT_EQ(CrLibrary_Exit(), kCrSuccess);
    EXPECT_EQ(CrCursorTracker_SetTrackDeltas(kVgFalse), kCrNoCursorTracker);
    ASSERT_EQ(CrLibrary_Init(), kCrSuccess);
    EXPECT_EQ(Read(&serial).status, kCrNotTrackingDeltas) << "delta tracking is off after every start";
}

TEST_F(CoreCursorDeltas, PositionsPlaceTheCursorAndDepthFollowsOneControllersMoves) {
    CrCursorTracker_SetNotifyFunc(CountCursorNotify);
    Set(a, 1, 2, 3);
    ASSERT_EQ(calls.positions.size(), 1u);
    // A position is scaled by 72 and its y is negated: (1, 2) becomes (72, -144).
    EXPECT_EQ(calls.positions[0], (std::pair<float, float>{72, -144}));
    EXPECT_EQ(gCursorNotifies, 1);

    ASSERT_EQ(CrCursorTracker_SetTrackDeltas(kVgTrue), kCrSuccess);
    uint32_t serial = 0;
    // The result is ignored on purpose: the read clears the deltas and updates the serial number,
    // so the next one covers only what follows.
    Read(&serial);
    Set(a, 1, 2, 5);
    EXPECT_EQ(calls.positions.size(), 1u) << "x and y stayed";
    EXPECT_TRUE(calls.moves.empty());
    Deltas d = Read(&serial);
    EXPECT_TRUE(d.changed);
    // The depth went from 3 to 5 in two reports of the same controller, which gives 2. The
    // application is notified although the cursor did not move.
    EXPECT_EQ(d.depth, 2.0f);
    EXPECT_EQ(gCursorNotifies, 2);

    // Alternating controllers: their moves count, the jumps between their
    // places do not.
    Set(b, 1, 2, 40);
    Move(a, 0.5f, -0.25f, 0.5f);
    Move(b, 0, 0, 0.25f);
    Set(a, 1, 2, 1);
    d = Read(&serial);
    // Only the two moves count, 0.5 and 0.25. The jumps from 5 to 40 and back to 1 each come with
    // a change of controller and are left out.
    EXPECT_FLOAT_EQ(d.depth, 0.75f);
    ASSERT_EQ(calls.moves.size(), 1u);
    // A move is passed on without the factor 72 that positions get, with only y negated. The
    // second move has no x or y and so causes no platform call.
    EXPECT_EQ(calls.moves[0], (std::pair<float, float>{0.5f, 0.25f})) << "y turns over";
    d = Read(&serial);
    EXPECT_FALSE(d.changed);
}

TEST_F(CoreCursorDeltas, OrientationsAccumulateBetweenReportsOfOneController) {
    // This report comes before tracking starts and serves as the base from which the turn to 0.5
    // is measured.
    Turn(a, 0.2);
    ASSERT_EQ(CrCursorTracker_SetTrackDeltas(kVgTrue), kCrSuccess);
    uint32_t serial = 0;
    Read(&serial);
    Turn(a, 0.5);
    Turn(b, 1.5);  // the first report of b only records it
    Turn(b, 1.6);
    Turn(a, 0.9);  // a jump from b's orientation
    Deltas d = Read(&serial);
    EXPECT_TRUE(d.hasOrientation);
    EXPECT_NEAR(d.orientation.w, AboutZ(0.4).w, 1e-6) << "0.3 by a and 0.1 by b";
    EXPECT_NEAR(d.orientation.z, AboutZ(0.4).z, 1e-6);

    d = Read(&serial);
    EXPECT_FALSE(d.changed);
    // Nothing has changed since the last read, so only an outdated serial number makes the tracker
    // write its deltas and show that they were cleared.
    serial = 0;
    d = Read(&serial);
    EXPECT_EQ(d.orientation.w, 1.0f) << "cleared by the read";
    EXPECT_TRUE(d.hasOrientation) << "kept until delta tracking is switched off";
    ASSERT_EQ(CrCursorTracker_SetTrackDeltas(kVgFalse), kCrSuccess);
    ASSERT_EQ(CrCursorTracker_SetTrackDeltas(kVgTrue), kCrSuccess);
    // Switching delta tracking off and on does not by itself move the serial number, so it is set
    // to 0 to have the flag written.
    serial = 0;
    EXPECT_FALSE(Read(&serial).hasOrientation);
}

TEST_F(CoreCursorDeltas, OrientationsAreOnlyRecordedWhileDeltasAreOff) {
    Turn(a, 0.2);
    Turn(a, 0.7);
    ASSERT_EQ(CrCursorTracker_SetTrackDeltas(kVgTrue), kCrSuccess);
    uint32_t serial = 0;
    Deltas d = Read(&serial);
    // The turn from 0.2 to 0.7 happened while deltas were off and must not appear once they are
    // switched on.
    EXPECT_EQ(d.orientation.w, 1.0f);
    Turn(a, 0.8);
    d = Read(&serial);
    // The last orientation is kept all the same, so the turn to 0.8 adds 0.1 and not the distance
    // from some older report.
    EXPECT_NEAR(d.orientation.z, AboutZ(0.1).z, 1e-6) << "from the orientation recorded while off";
}

TEST_F(CoreCursorDeltas, ANotificationThatChangesNothingVisibleKeepsTheSerialNumber) {
    Turn(a, 0);  // back to the identity
    // The press comes before the notify function is installed and the log is cleared, so neither
    // count includes it.
    CrController_SetButtons(a, 0x4);
    CrCursorTracker_SetNotifyFunc(CountCursorNotify);
    calls.Clear();
    ASSERT_EQ(CrCursorTracker_SetTrackDeltas(kVgTrue), kCrSuccess);
    uint32_t serial = 0;
    Read(&serial);
    ASSERT_EQ(CrCursorTracker_SetTrackDeltas(kVgFalse), kCrSuccess);
    const TVgQuaternion identity = {1, 0, 0, 0};
    // Repeating the orientation already in place makes the controller's tracker notify without a
    // visible difference, and with deltas off nothing is gathered either.
    ASSERT_EQ(CrController_SetTrackerOrientation(a, &identity), kCrSuccess);
    EXPECT_EQ(gCursorNotifies, 0) << "the tracker notified, but nothing it shows changed";
    ASSERT_EQ(calls.buttons.size(), 1u) << "the buttons go to the platform on every notification";
    EXPECT_EQ(calls.buttons[0], 0x4u);
    ASSERT_EQ(CrCursorTracker_SetTrackDeltas(kVgTrue), kCrSuccess);
    EXPECT_FALSE(Read(&serial).changed);
    // The button is released so that it does not stay held on the cursor tracker after the test.
    CrController_SetButtons(a, 0);
}

TEST_F(CoreCursor, PreparationRunsOnceAndIsRetriedAfterAFailure) {
    calls.prepareAnswer = kCrFailure;
    const TCrStatus first = CrCursorTracker_PrepareTracking();
    // A successful preparation lasts for the whole process, so the path taken depends on which
    // tests ran earlier; both must be accepted.
    if (calls.prepares == 0) {
        // An earlier test of this process prepared already.
        EXPECT_EQ(first, kCrSuccess);
    } else {
        EXPECT_EQ(first, kCrFailure) << "the platform's answer";
        calls.prepareAnswer = kCrSuccess;
        EXPECT_EQ(CrCursorTracker_PrepareTracking(), kCrSuccess);
        // One failed attempt and one successful one make 2. A failure must not be remembered as
        // done.
        EXPECT_EQ(calls.prepares, 2) << "tried again";
    }
    const int before = calls.prepares;
    EXPECT_EQ(CrCursorTracker_PrepareTracking(), kCrSuccess);
    ASSERT_EQ(CrLibrary_Exit(), kCrSuccess);
    ASSERT_EQ(CrLibrary_Init(), kCrSuccess);
    ASSERT_EQ(CrCursorTracker_SetTrackDeltas(kVgTrue), kCrSuccess);
    ASSERT_EQ(CrCursorTracker_SetTrackDeltas(kVgFalse), kCrSuccess);  // prepares when switching off
    // Had the restart forgotten the preparation, switching the deltas off would have called the
    // platform once more.
    EXPECT_EQ(calls.prepares, before) << "prepared once per process, across a restart";
}

TEST_F(CoreCursor, TheNotifyFunctionIsForgottenAtEveryStart) {
    ASSERT_EQ(CrCursorTracker_SetNotifyFunc(CountCursorNotify), kCrSuccess);
    TVgCursorTrackerNotifyFunc f = nullptr;
    ASSERT_EQ(CrCursorTracker_GetNotifyFunc(&f), kCrSuccess);
    EXPECT_EQ(f, CountCursorNotify);
    ASSERT_EQ(CrLibrary_Exit(), kCrSuccess);
    ASSERT_EQ(CrLibrary_Init(), kCrSuccess);
    ASSERT_EQ(CrCursorTracker_GetNotifyFunc(&f), kCrSuccess);
    // The variable still held the function from before the restart, so null here was written by
    // the call.
    EXPECT_EQ(f, nullptr);
    calls.Clear();
    EXPECT_EQ(CrCursorTracker_GetNotifyFunc(nullptr), kCrNullParameter);
    ASSERT_EQ(calls.output.size(), 1u);
    EXPECT_NE(calls.output[0].find("assertion(notifyFunc != NULL)"), std::string::npos);
}

}  // namespace
