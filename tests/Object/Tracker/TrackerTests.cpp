/*
 * Tracker objects and the system cursor tracker as the library exports
 * them: the class and its core tracker, the object check before every other
 * argument check, threshold and unit-length checks, core refusals as one
 * error naming both routines, and the cursor tracker's five exports.
 */
#include "Object/SharedObject.h"
#include "Object/Tracker/Tracker.h"
#include "VG3D.h"

#include "ControllerFixture.h"

#include <cmath>
#include <functional>
#include <limits>

namespace {

using Tracker = ControllerTest;

// The checks go round the layers: the exported calls make the object, ZiTracker_GetTrackerRef goes
// down to its core tracker, and CrTracker_GetTrackerObject comes back up to the same object. The
// link has to hold both ways, because the notify function is expected to receive the object and
// not the core tracker.
TEST_F(Tracker, ATrackerIsASharedObjectOwningOneCoreTracker) {
    Notified notified;
    // The recorder is reached through a static pointer that here names a local variable, so the
    // last statement of the test sets it back to NULL before that local goes away.
    Notified::current = &notified;
    TVgObject t = Own(VgTracker_New(Notified::Record));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(VgObject_GetType(t), kVgObjectTypeShared);
    EXPECT_EQ(VgShared_GetType(t), kVgSharedTypeTracker);
    TCrTracker *core = nullptr;
    ASSERT_EQ(ZiTracker_GetTrackerRef(t, &core), kVgSuccess);
    TVgObject owner = nullptr;
    ASSERT_EQ(CrTracker_GetTrackerObject(core, &owner), kCrSuccess);
    EXPECT_EQ(owner, t);

    TVgControllerRef c = NewController();
    ASSERT_EQ(VgTracker_ChangeButtons(t, c, 0x1, 0x1), kVgSuccess);
    ASSERT_EQ(notified.calls.size(), 1u);
    EXPECT_EQ(notified.calls[0], (std::pair<TVgObject, TVgControllerRef>{t, c}));
    uint32_t buttons = 0;
    ASSERT_EQ(VgTracker_GetButtons(t, &buttons), kVgSuccess);
    EXPECT_EQ(buttons, 0x1u);

    TVgObject quiet = Own(VgTracker_New(nullptr));
    // The recorder is still current and the controller is the same, so a count that stays at 1
    // shows that the missing notify function alone keeps this change silent, while the call itself
    // still succeeds.
    ASSERT_EQ(VgTracker_ChangeButtons(quiet, c, 0x1, 0x1), kVgSuccess);
    EXPECT_EQ(notified.calls.size(), 1u) << "a tracker without a notify function tells nobody";
    Notified::current = nullptr;
}

// One table drives both halves of the test. Each row's call takes the object as its parameter, so
// the same arguments can be run with NULL, with an object of another class and with a real
// tracker.
TEST_F(Tracker, TheTrackerObjectIsCheckedBeforeAnyOtherArgument) {
    TVgObject t = Own(VgTracker_New(nullptr));
    TVgControllerRef c = NewController();
    // A controller state is a valid object but not a tracker, so the exports have to look at the
    // class of the object and not merely compare it with NULL.
    TVgObject other = Own(VgControllerState_New(c));
    float f;
    uint32_t u;
    TVgPoint3D p = {0, 0, 0};
    TVgVector3D v = {0, 0, 0};
    TVgQuaternion q = {1, 0, 0, 0};
    // A row passes valid arguments up to the one it names and NULL there, which pins the order of
    // the checks. VgTracker_GetEventCoordinates has three rows: all outputs NULL reports buttons,
    // a valid buttons pointer moves the report to position, and a valid position moves it to
    // orientation.
    const struct {
        const char *nullName; /* the first NULL argument after the object, or none */
        std::function<TVgStatus(TVgObject)> withNulls;
    } exports[] = {
        {nullptr, [&](TVgObject o) { return VgTracker_SetNotifyThresholds(o, 1, 1); }},
        {"positionThresh", [&](TVgObject o) { return VgTracker_GetNotifyThresholds(o, nullptr, nullptr); }},
        {"orientationThresh", [&](TVgObject o) { return VgTracker_GetNotifyThresholds(o, &f, nullptr); }},
        {nullptr, [&](TVgObject o) { return VgTracker_SetActivation(o, kVgTrue); }},
        {"active", [&](TVgObject o) { return VgTracker_GetActivation(o, nullptr); }},
        {"buttons", [&](TVgObject o) { return VgTracker_GetButtons(o, nullptr); }},
        {"controllerRef", [&](TVgObject o) { return VgTracker_ChangeButtons(o, nullptr, 0, 0); }},
        {"position", [&](TVgObject o) { return VgTracker_GetPosition(o, nullptr, nullptr, nullptr, nullptr); }},
        {"controllerRef", [&](TVgObject o) { return VgTracker_SetPosition(o, nullptr, nullptr); }},
        {"position", [&](TVgObject o) { return VgTracker_SetPosition(o, c, nullptr); }},
        {"controllerRef", [&](TVgObject o) { return VgTracker_MovePosition(o, nullptr, &v); }},
        {"delta", [&](TVgObject o) { return VgTracker_MovePosition(o, c, nullptr); }},
        {"orientation", [&](TVgObject o) { return VgTracker_GetOrientation(o, nullptr, nullptr, nullptr, nullptr); }},
        {"controllerRef", [&](TVgObject o) { return VgTracker_SetOrientation(o, nullptr, &q); }},
        {"orientation", [&](TVgObject o) { return VgTracker_SetOrientation(o, c, nullptr); }},
        {"controllerRef", [&](TVgObject o) { return VgTracker_MoveOrientation(o, nullptr, nullptr); }},
        {"delta", [&](TVgObject o) { return VgTracker_MoveOrientation(o, c, nullptr); }},
        {"position", [&](TVgObject o) { return VgTracker_SetEventCoordinates(o, 1, 0, nullptr, nullptr); }},
        {"orientation", [&](TVgObject o) { return VgTracker_SetEventCoordinates(o, 1, 0, &p, nullptr); }},
        {"buttons", [&](TVgObject o) { return VgTracker_GetEventCoordinates(o, 1, nullptr, nullptr, nullptr); }},
        {"position", [&](TVgObject o) { return VgTracker_GetEventCoordinates(o, 1, &u, nullptr, nullptr); }},
        {"orientation", [&](TVgObject o) { return VgTracker_GetEventCoordinates(o, 1, &u, &p, nullptr); }},
    };
    for (const auto &e : exports) {
        const std::string what = e.nullName ? e.nullName : "no NULL argument";
        // The cast gives both entries of the braced list the type TVgObject; a bare nullptr has a
        // type of its own and the list's element type could not be deduced.
        for (TVgObject notATracker : {(TVgObject) nullptr, other}) {
            // Emptied before each call, so the count of one below covers this call alone and a
            // second report, such as one for a NULL argument, would show.
            log->Clear();
            EXPECT_EQ(e.withNulls(notATracker), kVgFailure) << what;
            ASSERT_EQ(log->errors.size(), 1u) << what << ": only the object is reported";
            EXPECT_TRUE(Posted(log->errors, kVgErrorInvalidObject, "trackerObject")) << what;
        }
        // These rows hold only valid arguments, so with a real tracker there is no refusal to look
        // for.
        if (!e.nullName) continue;
        log->Clear();
        EXPECT_EQ(e.withNulls(t), kVgFailure) << what;
        // Several arguments may be NULL at once, yet only the first is reported: the export stops
        // at its first failed check.
        ASSERT_EQ(log->errors.size(), 1u) << what;
        EXPECT_TRUE(Posted(log->errors, kVgErrorParameterNULL, e.nullName));
    }
}

TEST_F(Tracker, ThresholdsMustBePositiveAndWithinTheCoresRange) {
    TVgObject t = Own(VgTracker_New(nullptr));
    // Values unlike any in the table below, so the reading at the end can tell whether a refused
    // call changed something. Both are exact in binary, which lets them be compared with plain
    // equality.
    ASSERT_EQ(VgTracker_SetNotifyThresholds(t, 0.5f, 0.25f), kVgSuccess);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The row {-1, 0} is wrong in both values and must name only the position. NaN compares false
    // with every number, so a test for "zero or less" would let it through. In the last row 3.2 is
    // positive and passes the object layer's check; the refusal comes from the core and is posted
    // as a tracker failure.
    const struct {
        float position, orientation;
        TVgError code;
        const char *text;
    } refused[] = {
        {0, 1, kVgErrorParameterOutOfRange, "positionThresh"},
        {-1, 0, kVgErrorParameterOutOfRange, "positionThresh"},
        {nan, 1, kVgErrorParameterOutOfRange, "positionThresh"},
        {1, 0, kVgErrorParameterOutOfRange, "orientationThresh"},
        {1, nan, kVgErrorParameterOutOfRange, "orientationThresh"},
        {1, 3.2f, kVgErrorTrackerFailure, "ZiTracker_SetNotifyThresholds: CrTracker_SetNotifyThresholds failed."},
    };
    for (const auto &r : refused) {
        log->Clear();
        EXPECT_EQ(VgTracker_SetNotifyThresholds(t, r.position, r.orientation), kVgFailure) << r.text;
        ASSERT_EQ(log->errors.size(), 1u) << r.text;
        EXPECT_TRUE(Posted(log->errors, r.code, r.text));
    }
    // The pair is kept or replaced as a whole. In the last row a position of 1 was acceptable by
    // itself, but the stored value is still 0.5.
    float p = 0, o = 0;
    ASSERT_EQ(VgTracker_GetNotifyThresholds(t, &p, &o), kVgSuccess);
    EXPECT_EQ(p, 0.5f);
    EXPECT_EQ(o, 0.25f);
}

TEST_F(Tracker, PositionsOrientationsAndEventsGoThroughTheObject) {
    TVgObject t = Own(VgTracker_New(nullptr));
    TVgControllerRef c = NewController();
    const TVgPoint3D at = {1, 2, 3};
    const TVgVector3D step = {1, 0, 0};
    ASSERT_EQ(VgTracker_SetPosition(t, c, &at), kVgSuccess);
    // A move adds to the stored position: (1, 2, 3) plus (1, 0, 0) gives (2, 2, 3), hence the x of
    // 2 read below.
    ASSERT_EQ(VgTracker_MovePosition(t, c, &step), kVgSuccess);
    TVgPoint3D p;
    ASSERT_EQ(VgTracker_GetPosition(t, &p, nullptr, nullptr, nullptr), kVgSuccess) << "optional outputs may be NULL";
    EXPECT_EQ(p.x, 2.0f);
    // The real part w comes first. The length is one, since 0.36 + 0.64 = 1, so this turn is
    // accepted where the stretched one of length 1.2 is refused by both setting and moving.
    const TVgQuaternion turn = {0.6f, 0, 0, 0.8f};
    ASSERT_EQ(VgTracker_SetOrientation(t, c, &turn), kVgSuccess);
    TVgQuaternion q;
    ASSERT_EQ(VgTracker_GetOrientation(t, &q, nullptr, nullptr, nullptr), kVgSuccess);
    EXPECT_EQ(q.z, 0.8f);
    const TVgQuaternion stretched = {1.2f, 0, 0, 0};
    log->Clear();
    EXPECT_EQ(VgTracker_SetOrientation(t, c, &stretched), kVgFailure);
    EXPECT_TRUE(Posted(log->errors, kVgErrorParameterOutOfRange, "quaternions must be unit length."));
    log->Clear();
    EXPECT_EQ(VgTracker_MoveOrientation(t, c, &stretched), kVgFailure);
    EXPECT_TRUE(Posted(log->errors, kVgErrorParameterOutOfRange, "quaternions must be unit length."));

    uint32_t buttons = 0;
    log->Clear();
    // The position and orientation set above do not count as events: only
    // VgTracker_SetEventCoordinates adds to what this call reads.
    EXPECT_EQ(VgTracker_GetEventCoordinates(t, 10, &buttons, &p, &q), kVgFailure) << "no events yet";
    EXPECT_TRUE(Posted(log->errors, kVgErrorTrackerFailure,
                       "ZiTracker_GetEventCoordinates: CrTracker_GetEventCoordinates failed."));
    ASSERT_EQ(VgTracker_SetEventCoordinates(t, 10, 0x6, &at, &turn), kVgSuccess);
    ASSERT_EQ(VgTracker_GetEventCoordinates(t, 10, &buttons, &p, &q), kVgSuccess);
    EXPECT_EQ(buttons, 0x6u);
    EXPECT_EQ(p.z, 3.0f);
    EXPECT_EQ(q.w, 0.6f);

    ASSERT_EQ(VgTracker_SetActivation(t, kVgFalse), kVgSuccess);
    // Starts as true so that the false expected below must have been written by the call.
    TVgBoolean active = kVgTrue;
    ASSERT_EQ(VgTracker_GetActivation(t, &active), kVgSuccess);
    EXPECT_FALSE(active);
}

TEST_F(Tracker, ATrackerWithoutItsCoreTrackerIsNotMade) {
    // The posted text shows that the forced allocation failure strikes inside CrTracker_New. The
    // creation then yields NULL instead of a tracker object with no core tracker behind it.
    CrMemory_FailAllocationAfter(1);
    EXPECT_EQ(VgTracker_New(nullptr), nullptr);
    CrMemory_FailAllocationAfter(0);
    EXPECT_TRUE(Posted(log->errors, kVgErrorTrackerFailure, "iTracker_New: CrTracker_New failed."));
}

TEST_F(Tracker, TheClassIsRegisteredWhileTheLibraryIsUp) {
    EXPECT_NE(ZgTrackerClass, nullptr);
    ZiSystem_Exit();
    EXPECT_EQ(ZgTrackerClass, nullptr) << "unregistering clears the class";
    // The library is brought up again because the rest of the test and the fixture's teardown
    // expect it to be running.
    ASSERT_EQ(ZiSystem_Initialize(), kVgSuccess);
    EXPECT_NE(ZgTrackerClass, nullptr);
    // The old log was made before the library was shut down, so a new one takes its place under
    // the fixture's pointer.
    delete log;
    log = new PostLog;
}

/* The system cursor tracker ----------------------------------------------- */

using CursorTracker = ControllerTest;

// The cursor notify function takes no arguments, so its calls are counted in a global, which the
// test that uses it sets to zero first.
int gCursorNotifies;
TVgStatus CountCursorNotify(void) {
    ++gCursorNotifies;
    return kVgSuccess;
}

TEST_F(CursorTracker, DeltasCanBeReadOnlyWhileTracked) {
    // All outputs are NULL, yet the error is the core's refusal and not a NULL parameter: what is
    // missing is the tracking of deltas.
    EXPECT_EQ(VgCursorTracker_GetAndClearDeltas(nullptr, nullptr, nullptr, nullptr, nullptr), kVgFailure);
    EXPECT_TRUE(Posted(log->errors, kVgErrorTrackerFailure,
                       "ZiCursorTracker_GetAndClearDeltas: CrCursorTracker_GetAndClearDeltas failed."));
    ASSERT_EQ(VgCursorTracker_SetTrackDeltas(kVgTrue), kVgSuccess);
    TVgControllerRef c = NewController();
    TVgBoolean tracks = kVgFalse;
    ASSERT_EQ(VgController_Track3DCursor(c, &tracks), kVgSuccess);
    EXPECT_TRUE(tracks);
    // The first position only sets the starting point. The depth read below is 4.5 - 1.0 = 3.5,
    // not 4.5.
    for (float z : {1.0f, 4.5f}) {
        const TVgPoint3D at = {0, 0, z};
        ASSERT_EQ(VgController_SetTrackerPosition(c, &at), kVgSuccess);
    }
    float depth = 0;
    TVgQuaternion q;
    TVgBoolean hasOrientation = kVgTrue, changed = kVgFalse;
    uint32_t serial = 0;
    ASSERT_EQ(VgCursorTracker_GetAndClearDeltas(&depth, &q, &hasOrientation, &changed, &serial), kVgSuccess);
    EXPECT_TRUE(changed);
    EXPECT_EQ(depth, 3.5f);
    // No orientation was ever set on the controller, so the rotation read is the identity, with w
    // equal to 1.
    EXPECT_EQ(q.w, 1.0f);
    // The cursor tracker's calls take no object, so this setting is shared and is switched off
    // again here.
    ASSERT_EQ(VgCursorTracker_SetTrackDeltas(kVgFalse), kVgSuccess);
    // Called twice to show that preparing again is no error.
    EXPECT_EQ(VgCursorTracker_PrepareTracking(), kVgSuccess);
    EXPECT_EQ(VgCursorTracker_PrepareTracking(), kVgSuccess);
}

TEST_F(CursorTracker, TheNotifyFunctionIsSetAndReadThroughTheExports) {
    // Starts as a real function so that the NULL expected next must come from the call.
    TVgCursorTrackerNotifyFunc f = CountCursorNotify;
    ASSERT_EQ(VgCursorTracker_GetNotifyFunc(&f), kVgSuccess);
    EXPECT_EQ(f, nullptr);
    ASSERT_EQ(VgCursorTracker_SetNotifyFunc(CountCursorNotify), kVgSuccess);
    ASSERT_EQ(VgCursorTracker_GetNotifyFunc(&f), kVgSuccess);
    EXPECT_EQ(f, CountCursorNotify);
    gCursorNotifies = 0;
    TVgControllerRef c = NewController();
    ASSERT_EQ(VgController_SetButtons(c, 0x1), kVgSuccess);
    EXPECT_EQ(gCursorNotifies, 1);
    ASSERT_EQ(VgCursorTracker_SetNotifyFunc(nullptr), kVgSuccess) << "NULL removes it";
    // Going from 0x1 to 0x0 is a real change of the buttons, so the count would reach 2 if the
    // removed function were still called.
    ASSERT_EQ(VgController_SetButtons(c, 0x0), kVgSuccess);
    EXPECT_EQ(gCursorNotifies, 1);
    log->Clear();
    EXPECT_EQ(VgCursorTracker_GetNotifyFunc(nullptr), kVgFailure);
    ASSERT_EQ(log->errors.size(), 1u);
    EXPECT_TRUE(Posted(log->errors, kVgErrorParameterNULL, "notifyFunc"));
}

}  // namespace
