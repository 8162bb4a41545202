/*
 * Controllers as the library exports them: the library's start and stop
 * bring the controller core up and down, every export checks its arguments
 * before it enters, orientations must be unit quaternions, a core refusal
 * is one error naming both routines, and a controller holds one reference
 * on the tracker object it drives.
 */
#include "Object/SharedObject.h"
#include "Object/Tracker/Tracker.h"
#include "System/ControllerCore/ControllerCore.h"
#include "VG3D.h"

#include "ControllerFixture.h"
#include "DebugCapture.h"

#include <cmath>
#include <functional>
#include <limits>

namespace {

// The core gives no direct answer on whether it is up, so the test asks by repeating a call: a
// second CrLibrary_Init answers kCrInitializedTwice only when the library's start has already
// brought the core up, and CrLibrary_Exit answers kCrExitedTwice once the stop has taken it down.
// The refused second init must leave the core running, or the ZiSystem_Exit after it would find
// nothing to stop.
TEST(ControllerLibrary, TheLibraryStartAndStopBringTheCoreUpAndDown) {
    ASSERT_EQ(ZiSystem_Initialize(), kVgSuccess);
    EXPECT_EQ(CrLibrary_Init(), kCrInitializedTwice) << "the core is up";
    ASSERT_EQ(ZiSystem_Exit(), kVgSuccess);
    EXPECT_EQ(CrLibrary_Exit(), kCrExitedTwice) << "the core is down";
}

// The start itself is under test here, so the fixture's running library is of no use and the
// failure is read from the debugger output. A failed start must undo itself: the core answers as
// stopped, and a second start works. Nothing disarms the allocation failure in between, so the
// test counts on it being spent by the first start.
TEST(ControllerLibrary, ACoreThatCannotStartFailsTheLibraryStart) {
    DebugCapture capture;
    CrMemory_FailAllocationAfter(1);  // the cursor tracker's record
    EXPECT_EQ(ZiSystem_Initialize(), kVgFailure);
    EXPECT_EQ(capture.Count("-28387"), 1u);
    EXPECT_EQ(capture.Count("ZiController_Init: CrLibrary_Init failed."), 1u);
    EXPECT_EQ(CrLibrary_Exit(), kCrExitedTwice) << "the core was left stopped";
    ASSERT_EQ(ZiSystem_Initialize(), kVgSuccess) << "the next start tries again";
    ASSERT_EQ(ZiSystem_Exit(), kVgSuccess);
}

// The library is started and stopped first, so the exports meet a session that has ended and not
// one that never began. Exports that return an object answer null, the others kVgFailure.
TEST(ControllerLibrary, EveryExportFailsWhileTheLibraryIsStopped) {
    ASSERT_EQ(ZiSystem_Initialize(), kVgSuccess);
    ASSERT_EQ(ZiSystem_Exit(), kVgSuccess);
    const TVgControllerData data = {"late", 0, 0, nullptr, nullptr};
    EXPECT_EQ(VgController_New(&data), nullptr);
    EXPECT_EQ(VgTracker_New(nullptr), nullptr);
    TVgBoolean changed;
    uint32_t serial = 0;
    // Both pointers are valid, so the failure comes from the stopped library and not from an
    // argument check.
    EXPECT_EQ(VgController_GetListChanged(&changed, &serial), kVgFailure);
    EXPECT_EQ(VgCursorTracker_PrepareTracking(), kVgFailure);
    EXPECT_EQ(VgCursorTracker_SetTrackDeltas(kVgTrue), kVgFailure);
    EXPECT_EQ(VgCursorTracker_GetAndClearDeltas(nullptr, nullptr, nullptr, nullptr, nullptr), kVgFailure);
    EXPECT_EQ(VgCursorTracker_SetNotifyFunc(nullptr), kVgFailure);
    TVgCursorTrackerNotifyFunc f;
    EXPECT_EQ(VgCursorTracker_GetNotifyFunc(&f), kVgFailure);
}

using Controller = ControllerTest;

// Each case names the argument whose check must fail first. Where several are null, as in
// GetActivation(nullptr, nullptr), the leftmost is the one reported. VgController_Next reports
// nextControllerRef although its controller is null too, because a null controller is the valid
// way to ask for the head of the list. The last case passes a pointer that is no object at all as
// the tracker: the null controller has to be refused before the tracker is looked at.
TEST_F(Controller, ArgumentsAreCheckedInOrderBeforeTheLibraryIsEntered) {
    TVgControllerRef c = NewController();
    uint32_t u = 0, values[2] = {};
    TVgBoolean b = kVgFalse;
    char text[8];
    TVgPoint3D p = {0, 0, 0};
    TVgVector3D v = {0, 0, 0};
    TVgQuaternion q = {1, 0, 0, 0};
    TVgControllerRef next;
    const struct {
        const char *expression;
        std::function<TVgStatus()> call;
    } cases[] = {
        {"listChanged", [&] { return VgController_GetListChanged(nullptr, nullptr); }},
        {"serialNumber", [&] { return VgController_GetListChanged(&b, nullptr); }},
        {"nextControllerRef", [&] { return VgController_Next(nullptr, nullptr); }},
        {"controllerData", [&] { return VgController_New(nullptr) ? kVgSuccess : kVgFailure; }},
        {"controllerRef", [&] { return VgController_Decommission(nullptr); }},
        {"controllerRef", [&] { return VgController_SetActivation(nullptr, kVgTrue); }},
        {"controllerRef", [&] { return VgController_GetActivation(nullptr, nullptr); }},
        {"active", [&] { return VgController_GetActivation(c, nullptr); }},
        {"controllerRef", [&] { return VgController_GetSignature(nullptr, nullptr, 8); }},
        {"signature", [&] { return VgController_GetSignature(c, nullptr, 8); }},
        {"controllerRef", [&] { return VgController_SetChannel(nullptr, 0, text, 1); }},
        {"controllerRef", [&] { return VgController_GetChannel(nullptr, 0, nullptr, nullptr); }},
        {"data", [&] { return VgController_GetChannel(c, 0, nullptr, nullptr); }},
        {"dataSize", [&] { return VgController_GetChannel(c, 0, text, nullptr); }},
        {"valueCount", [&] { return VgController_GetValueCount(c, nullptr); }},
        {"hasTracker", [&] { return VgController_HasTracker(c, nullptr); }},
        {"track2DCursor", [&] { return VgController_Track2DCursor(c, nullptr); }},
        {"track3DCursor", [&] { return VgController_Track3DCursor(c, nullptr); }},
        {"buttons", [&] { return VgController_GetButtons(c, nullptr); }},
        {"controllerRef", [&] { return VgController_SetButtons(nullptr, 1); }},
        {"position", [&] { return VgController_GetTrackerPosition(c, nullptr); }},
        {"controllerRef", [&] { return VgController_SetTrackerPosition(nullptr, &p); }},
        {"position", [&] { return VgController_SetTrackerPosition(c, nullptr); }},
        {"delta", [&] { return VgController_MoveTrackerPosition(c, nullptr); }},
        {"orientation", [&] { return VgController_GetTrackerOrientation(c, nullptr); }},
        {"orientation", [&] { return VgController_SetTrackerOrientation(c, nullptr); }},
        {"delta", [&] { return VgController_MoveTrackerOrientation(c, nullptr); }},
        {"controllerRef", [&] { return VgController_SetValues(nullptr, nullptr, 1); }},
        {"values", [&] { return VgController_SetValues(c, nullptr, 1); }},
        {"values", [&] { return VgController_GetValues(c, 2, nullptr, &b, &u); }},
        {"controllerRef", [&] { return VgController_SetTracker(nullptr, reinterpret_cast<TVgObject>(text)); }},
    };
    for (const auto &k : cases) {
        log->Clear();
        EXPECT_EQ(k.call(), kVgFailure) << k.expression;
        // Exactly one error means that the export returns at its first failed check; going on to
        // the next argument or into the core would post a second one.
        ASSERT_EQ(log->errors.size(), 1u) << k.expression;
        EXPECT_TRUE(Posted(log->errors, kVgErrorParameterNULL, k.expression));
    }
    // Given everything, the same calls succeed.
    log->Clear();
    EXPECT_EQ(VgController_Next(nullptr, &next), kVgSuccess);
    // The fixture's controller c is the only one in the list, so the walk from null reaches it
    // first.
    EXPECT_EQ(next, c);
    EXPECT_EQ(VgController_GetValues(c, 2, values, &b, &u), kVgSuccess);
    EXPECT_EQ(VgController_MoveTrackerPosition(c, &v), kVgSuccess);
    EXPECT_EQ(VgController_GetTrackerOrientation(c, &q), kVgSuccess);
    EXPECT_TRUE(log->errors.empty());
}

// The accepted 1.0005 and the refused 0.998 and 1.002 put the tolerance on the length somewhere
// between 0.0005 and 0.002. The quaternion (0.6, 0, 0, 0.8) is accepted because 0.36 + 0.64 = 1,
// so the check must take in all components and not w alone.
TEST_F(Controller, OrientationsMustBeUnitQuaternions) {
    TVgControllerRef c = NewController();
    TVgObject tracker = Own(VgTracker_New(nullptr));
    // With its own tracker attached, the controller's orientation can be read back at the end
    // through VgTracker_GetOrientation.
    ASSERT_EQ(VgController_SetTracker(c, tracker), kVgSuccess);
    // Each comparison with NaN is false, so a check that refuses only lengths found outside the
    // range would let NaN in; the length has to be found inside the range to pass.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        TVgQuaternion q;
        bool accepted;
    } cases[] = {
        {{1, 0, 0, 0}, true},       {{1.0005f, 0, 0, 0}, true},       {{0.6f, 0, 0, 0.8f}, true},
        {{0.998f, 0, 0, 0}, false}, {{1.002f, 0, 0, 0}, false},       {{0, 0, 0, 0}, false},
        {{nan, 0, 0, 0}, false},    {{0.5f, nan, 0.5f, 0.5f}, false},
    };
    for (const auto &k : cases) {
        // The set runs before the move for each quaternion, and the result checked at the end
        // depends on that order: an accepted case first replaces the rotation and then turns it by
        // itself.
        for (auto export_ : {VgController_SetTrackerOrientation, VgController_MoveTrackerOrientation}) {
            log->Clear();
            EXPECT_EQ(export_(c, &k.q), k.accepted ? kVgSuccess : kVgFailure) << k.q.w << " " << k.q.x;
            if (k.accepted) {
                EXPECT_TRUE(log->errors.empty());
            } else {
                EXPECT_TRUE(Posted(log->errors, kVgErrorParameterOutOfRange, "quaternions must be unit length."));
            }
        }
    }
    // What was refused never reached the tracker: it holds the last accepted
    // rotation, moved by itself once.
    TVgQuaternion q;
    ASSERT_EQ(VgTracker_GetOrientation(tracker, &q, nullptr, nullptr, nullptr), kVgSuccess);
    // The last accepted case is (0.6, 0, 0, 0.8). Set and then moved by itself it gives w = 0.6 *
    // 0.6 - 0.8 * 0.8 = -0.28 and z = 2 * 0.6 * 0.8 = 0.96. The opposite signs would be the same
    // rotation, but the test expects the plain product, with its negative w.
    EXPECT_NEAR(q.w, -0.28f, 1e-3);
    EXPECT_NEAR(q.z, 0.96f, 1e-3);
}

// The steps form one sequence, each starting from what the one before left, so they can't be
// reordered. Both counts start at 1, the application's own reference; an attached controller adds
// one. Attaching t twice must stay at 2, and switching to u must bring t back to 1 in the same
// call.
TEST_F(Controller, AControllerHoldsOneReferenceOnTheTrackerItDrives) {
    TVgControllerRef c = NewController();
    TVgObject t = Own(VgTracker_New(nullptr)), u = Own(VgTracker_New(nullptr));
    const struct {
        const char *what;
        std::function<TVgStatus()> step;
        uint32_t t, u;
    } steps[] = {
        {"nothing attached, nothing asked", [&] { return VgController_SetTracker(c, nullptr); }, 1, 1},
        {"t attached", [&] { return VgController_SetTracker(c, t); }, 2, 1},
        {"t attached again", [&] { return VgController_SetTracker(c, t); }, 2, 1},
        {"u instead", [&] { return VgController_SetTracker(c, u); }, 1, 2},
        {"none", [&] { return VgController_SetTracker(c, nullptr); }, 1, 1},
        {"t once more", [&] { return VgController_SetTracker(c, t); }, 2, 1},
        {"decommissioned",
         [&] {
             Forget(c);
             return VgController_Decommission(c);
         },
         1, 1},
    };
    for (const auto &s : steps) {
        EXPECT_EQ(s.step(), kVgSuccess) << s.what;
        // The counts can still be read after the decommission because the application's references
        // keep both trackers alive.
        EXPECT_EQ(ZiShared_GetReferenceCount(t), s.t) << s.what;
        EXPECT_EQ(ZiShared_GetReferenceCount(u), s.u) << s.what;
    }
    EXPECT_TRUE(log->errors.empty());
}

TEST_F(Controller, ATrackerTheApplicationLetGoLivesUntilItsControllerLetsGo) {
    Notified notified;
    // A notify function receives only the tracker and the controller, so the recorder is reached
    // through this static pointer.
    Notified::current = &notified;
    TVgControllerRef c = NewController();
    // The tracker is not handed to Own, since the test gives up the application's reference
    // itself.
    TVgObject t = VgTracker_New(Notified::Record);
    ASSERT_EQ(VgController_SetTracker(c, t), kVgSuccess);
    // The count goes from 2 to 1, and what remains is the controller's reference, so the object
    // must stay alive.
    ASSERT_EQ(VgObject_Dispose(t), kVgSuccess);
    ASSERT_FALSE(ZiObject_WasDisposed(t));
    const TVgPoint3D at = {1, 2, 3};
    ASSERT_EQ(VgController_SetTrackerPosition(c, &at), kVgSuccess);
    ASSERT_EQ(notified.calls.size(), 1u) << "it keeps notifying";
    EXPECT_EQ(notified.calls[0].first, t);
    EXPECT_EQ(notified.calls[0].second, c);
    // Attaching it again must not let go of the only reference first.
    ASSERT_EQ(VgController_SetTracker(c, t), kVgSuccess);
    ASSERT_FALSE(ZiObject_WasDisposed(t));
    EXPECT_EQ(ZiShared_GetReferenceCount(t), 1u);
    ASSERT_EQ(VgController_SetTracker(c, nullptr), kVgSuccess);
    EXPECT_TRUE(ZiObject_WasDisposed(t)) << "the controller's reference was the last";
    // With t gone the position must still be accepted, and the call count stays at 1 because
    // nothing may reach the old notify function.
    EXPECT_EQ(VgController_SetTrackerPosition(c, &at), kVgSuccess);
    EXPECT_EQ(notified.calls.size(), 1u);
    // The recorder is a local of this test, so the static pointer must not outlive it.
    Notified::current = nullptr;
}

TEST_F(Controller, ATrackerMustBeATrackerObject) {
    TVgControllerRef c = NewController();
    // A controller state is a live object of the wrong class, so it is the class check that
    // refuses it and not a null check.
    TVgObject state = Own(VgControllerState_New(c));
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(VgController_SetTracker(c, state), kVgFailure);
    EXPECT_TRUE(Posted(log->errors, kVgErrorInvalidObject, "tracker"));
    log->Clear();
    EXPECT_EQ(VgController_SetTracker(nullptr, state), kVgFailure);
    EXPECT_TRUE(Posted(log->errors, kVgErrorParameterNULL, "controllerRef")) << "the controller comes first";
}

TEST_F(Controller, ACoreRefusalIsOneErrorNamingBothRoutines) {
    // A record that is not a controller the core knows.
    uint32_t stranger[32] = {'ctlr'};
    // The pointer is not null, so it passes the argument checks and the refusal comes from the
    // core. The block is larger than the one word set in it, and that word alone must not make it
    // a controller.
    TVgControllerRef bad = reinterpret_cast<TVgControllerRef>(stranger);
    uint32_t u = 0;
    TVgBoolean b;
    TVgPoint3D p = {0, 0, 0};
    char text[8];
    const struct {
        const char *routine;
        std::function<TVgStatus()> call;
    } cases[] = {
        {"ZiController_SetActivation: CrController_SetActivation failed.",
         [&] { return VgController_SetActivation(bad, kVgFalse); }},
        {"ZiController_GetSignature: CrController_GetSignature failed.",
         [&] { return VgController_GetSignature(bad, text, 8); }},
        {"ZiController_GetValueCount: CrController_GetValueCount failed.",
         [&] { return VgController_GetValueCount(bad, &u); }},
        {"ZiController_HasTracker: CrController_HasTracker failed.", [&] { return VgController_HasTracker(bad, &b); }},
        {"ZiController_SetTrackerPosition: CrController_SetTrackerPosition failed.",
         [&] { return VgController_SetTrackerPosition(bad, &p); }},
        {"ZiController_Next: CrController_Next failed.",
         [&] {
             TVgControllerRef next;
             return VgController_Next(bad, &next);
         }},
        {"ZiController_SetTracker: CrController_GetTracker failed.",
         [&] { return VgController_SetTracker(bad, nullptr); }},
        {"ZiController_SetTracker: CrController_GetTracker failed.", [&] { return VgController_Decommission(bad); }},
    };
    // SetTracker and Decommission name the same two routines, because a decommission first lets go
    // of the tracker and stops when that fails. The single error shows that it does not go on to a
    // second core call.
    for (const auto &k : cases) {
        log->Clear();
        EXPECT_EQ(k.call(), kVgFailure) << k.routine;
        ASSERT_EQ(log->errors.size(), 1u) << k.routine;
        EXPECT_TRUE(Posted(log->errors, kVgErrorControllerFailure, k.routine));
    }

    // Each allocation of a new controller, and a value array no heap can
    // hold, fail the creation and leave the list as it was.
    TVgBoolean changed;
    uint32_t serial = 0;
    // This call brings serial up to the present list, so the check at the end sees only what the
    // failed creations might have changed.
    VgController_GetListChanged(&changed, &serial);
    for (uint32_t failing = 1; failing <= 3; ++failing) {
        log->Clear();
        // The argument picks which allocation from now on fails, so the loop breaks the creation
        // at its first, second and third in turn.
        CrMemory_FailAllocationAfter(failing);
        EXPECT_EQ(NewController({"sig", 2, 0, nullptr, nullptr}), nullptr) << "allocation " << failing;
        // Zero disarms the failure, so one that was not used up can't hit a later allocation.
        CrMemory_FailAllocationAfter(0);
        EXPECT_TRUE(Posted(log->errors, kVgErrorControllerFailure, "ZiController_New: CrController_New failed."));
    }
    // That many 32-bit values would take 0x3FFFFFFFC bytes, more than a 32-bit size can express.
    EXPECT_EQ(NewController({"huge", 0xFFFFFFFFu, 0, nullptr, nullptr}), nullptr);
    VgController_GetListChanged(&changed, &serial);
    EXPECT_FALSE(changed);
}

TEST_F(Controller, TheListIsWalkedFromTheNewestAndEndsWithNull) {
    // The two initializers run from left to right, so a is the older controller and b the newer.
    TVgControllerRef a = NewController(), b = NewController();
    TVgControllerRef next = nullptr;
    ASSERT_EQ(VgController_Next(nullptr, &next), kVgSuccess);
    EXPECT_EQ(next, b);
    ASSERT_EQ(VgController_Next(next, &next), kVgSuccess);
    EXPECT_EQ(next, a);
    ASSERT_EQ(VgController_Next(next, &next), kVgSuccess);
    // Null ends the walk, but passed back in it would start again at the newest controller, so a
    // loop has to test for it.
    EXPECT_EQ(next, nullptr);
    TVgBoolean changed = kVgFalse;
    // A serial of 0 stands for a reader that has seen nothing yet, so the two creations show as a
    // change.
    uint32_t serial = 0;
    ASSERT_EQ(VgController_GetListChanged(&changed, &serial), kVgSuccess);
    EXPECT_TRUE(changed);
    // Three bytes leave room for two characters and the terminator: the signature is cut to fit
    // and still ends properly, which the string comparison relies on.
    char signature[3];
    ASSERT_EQ(VgController_GetSignature(a, signature, sizeof signature), kVgSuccess);
    EXPECT_STREQ(signature, "te");
}

}  // namespace
