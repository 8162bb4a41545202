/*
 * Controllers of the controller core: the list and its serial number, the
 * signature copy, values with their serial number, channels through the
 * driver's functions, and buttons, positions and orientations handed to the
 * controller's own tracker or to the system cursor tracker.
 */
#include "CoreFixture.h"

#include <cstring>
#include <functional>
#include <map>

namespace {

using CoreController = CoreTest;

// The fields are filled in the order signature, value count, channel count, read function, write
// function. The text is handed on by pointer, so it must stay alive until the controller has been
// made from it.
TVgControllerData WithSignature(const char *signature) { return {signature, 0, 0, nullptr, nullptr}; }
TVgControllerData WithValues(uint32_t count) { return {"values", count, 0, nullptr, nullptr}; }

// The pointer starts as null and the status is not looked at, so a failed call and a controller
// that drives the cursor tracker both come back as null.
TCrTracker *OwnTracker(TCrController *c) {
    TCrTracker *own = nullptr;
    CrController_GetTracker(c, &own);
    return own;
}

// The odd starting value equals no mask the tests expect, so a getter that reports success without
// writing its result still fails the comparison in the caller.
uint32_t TrackerButtons(TCrTracker *t) {
    uint32_t buttons = 0xDEAD;
    EXPECT_EQ(CrTracker_GetButtons(t, &buttons), kCrSuccess);
    return buttons;
}

// One table covers the cut and the missing signatures. A null signature and an empty one must both
// read back as an empty string, not as an error.
TEST_F(CoreController, TheSignatureIsAnOwnCopyCutToTheBuffer) {
    char text[] = "spaceball";
    TCrController *c = NewController(WithSignature(text));
    // The new text has nine characters like the old one, so it fits the ten bytes of the array. A
    // controller that had kept the pointer would now show this text in the first rows below.
    strcpy(text, "changed!!");
    // The size counts the terminator: 10 holds all nine letters, 9 leaves room for eight, 4 for
    // three, and 1 for the terminator alone.
    const struct {
        TCrController *controller;
        uint32_t size;
        const char *expected;
    } cases[] = {
        {c, 100, "spaceball"},
        {c, 10, "spaceball"},
        {c, 9, "spacebal"},
        {c, 4, "spa"},
        {c, 1, ""},
        {NewController(WithSignature(nullptr)), 100, ""},
        {NewController(WithSignature("")), 100, ""},
    };
    for (const auto &k : cases) {
        // The buffer must be larger than the greatest size in the table, 100, because the byte at
        // index size is examined after each call. With size 4 the terminator sits at index 3 and
        // index 4 must still hold the fill.
        char buffer[128];
        memset(buffer, 'x', sizeof buffer);
        ASSERT_EQ(CrController_GetSignature(k.controller, buffer, k.size), kCrSuccess);
        EXPECT_STREQ(buffer, k.expected) << "buffer of " << k.size;
        EXPECT_EQ(buffer[k.size], 'x') << "nothing written past a buffer of " << k.size;
    }
    // Size 0 has no room even for a terminator, so a single byte is enough to show a stray write.
    // The log is cleared first so that it holds only what this call prints.
    char untouched = 'x';
    calls.Clear();
    EXPECT_EQ(CrController_GetSignature(c, &untouched, 0), kCrSuccess);
    EXPECT_EQ(untouched, 'x') << "a buffer of size 0 receives nothing";
    EXPECT_TRUE(calls.output.empty()) << "and is no failed check";
}

TEST_F(CoreController, TheListSerialNumberMovesWithMembershipAndActivationOnly) {
    TVgBoolean changed = kVgFalse;
    uint32_t serial = 0;
    // The caller passes the serial number it saw last and gets the current one back. Passing 0
    // reads as out of date here because the list's number is at least 1.
    CrController_GetListChanged(&changed, &serial);
    EXPECT_TRUE(changed);
    EXPECT_GE(serial, 1u);
    TCrController *c = NewController(WithValues(2));
    TCrTracker *t = NewTracker();
    const uint32_t values[2] = {1, 2};
    // The steps build on each other and must keep this order: the repeated deactivation needs the
    // first one, and the decommissioning comes last because the earlier steps still use the
    // controller.
    const struct {
        const char *what;
        std::function<void()> step;
        bool moves;
    } steps[] = {
        {"nothing", [] {}, false},
        {"a new controller", [&] { NewController(); }, true},
        {"a tracker attached", [&] { CrController_SetTracker(c, t); }, false},
        {"buttons", [&] { CrController_SetButtons(c, 3); }, false},
        {"values", [&] { CrController_SetValues(c, values, 2); }, false},
        {"a deactivation", [&] { CrController_SetActivation(c, kVgFalse); }, true},
        {"the same activation again", [&] { CrController_SetActivation(c, kVgFalse); }, false},
        {"a reactivation", [&] { CrController_SetActivation(c, kVgTrue); }, true},
        {"a decommissioning",
         [&] {
             // The tracker attached in an earlier step is still there, and a controller with a
             // tracker of its own refuses to be decommissioned with kCrTrackerAttached.
             CrController_SetTracker(c, nullptr);
             CrController_Decommission(c);
             Forget(c);
         },
         true},
    };
    for (const auto &s : steps) {
        // This first call brings the serial number up to date, absorbing the controller made
        // before the loop, so that the second call measures the step alone.
        CrController_GetListChanged(&changed, &serial);
        s.step();
        const uint32_t before = serial;
        CrController_GetListChanged(&changed, &serial);
        EXPECT_EQ(changed != kVgFalse, s.moves) << s.what;
        // A change must move the number by exactly one. A step that counted twice, say once for
        // the list and once for the activation, would fail here although the flag were right.
        EXPECT_EQ(serial, s.moves ? before + 1 : before) << s.what;
    }
}

TEST_F(CoreController, NextWalksFromTheNewestToTheOldestAndSkipsNoneInService) {
    // The declarators are evaluated from left to right, so a is the oldest and c the newest, which
    // fixes the expected order c, b, a.
    TCrController *a = NewController(), *b = NewController(), *c = NewController();
    EXPECT_EQ(List(), (std::vector<TCrController *>{c, b, a}));
    ASSERT_EQ(CrController_Decommission(b), kCrSuccess);
    Forget(b);
    EXPECT_EQ(List(), (std::vector<TCrController *>{c, a}));
    // Starting from a pointer that is not null shows that the end of the list is written to the
    // result and not just left alone.
    TCrController *next = c;
    EXPECT_EQ(CrController_Next(a, &next), kCrSuccess);
    EXPECT_EQ(next, nullptr) << "after the oldest";
}

TEST_F(CoreController, EveryRoutineChecksTheReferenceFirst) {
    // A record that is not a controller, and one decommissioned (freed) a
    // moment ago: neither is read.
    uint32_t notAController[32] = {'trkr'};
    const TVgControllerData none = {};
    // No other controller may be created between here and the end of the loop: it could be given
    // the same address, and the stale reference would then be a valid one.
    TCrController *dead = CrController_New(&none);
    ASSERT_EQ(CrController_Decommission(dead), kCrSuccess);
    // Every other argument is given a usable target, so the reference is the one thing a routine
    // can object to.
    uint32_t u = 0, values[1] = {0};
    TVgBoolean b = kVgFalse;
    char text[8];
    TVgPoint3D p = {0, 0, 0};
    TVgVector3D v = {0, 0, 0};
    TVgQuaternion q = {1, 0, 0, 0};
    TCrTracker *t = nullptr;
    // The lambdas bring routines with different parameters to one form that takes just the
    // controller, so that a single loop can put the same three bad references to each of them.
    const std::pair<const char *, std::function<TCrStatus(TCrController *)>> routines[] = {
        {"Decommission", [&](TCrController *c) { return CrController_Decommission(c); }},
        {"GetSignature", [&](TCrController *c) { return CrController_GetSignature(c, text, 8); }},
        {"GetChannel", [&](TCrController *c) { return CrController_GetChannel(c, 0, text, &u); }},
        {"SetChannel", [&](TCrController *c) { return CrController_SetChannel(c, 0, text, 1); }},
        {"GetValueCount", [&](TCrController *c) { return CrController_GetValueCount(c, &u); }},
        {"GetChannelCount", [&](TCrController *c) { return CrController_GetChannelCount(c, &u); }},
        {"SetActivation", [&](TCrController *c) { return CrController_SetActivation(c, kVgFalse); }},
        {"GetActivation", [&](TCrController *c) { return CrController_GetActivation(c, &b); }},
        {"GetTracker", [&](TCrController *c) { return CrController_GetTracker(c, &t); }},
        {"SetTracker", [&](TCrController *c) { return CrController_SetTracker(c, nullptr); }},
        {"HasTracker", [&](TCrController *c) { return CrController_HasTracker(c, &b); }},
        {"Track2DCursor", [&](TCrController *c) { return CrController_Track2DCursor(c, &b); }},
        {"Track3DCursor", [&](TCrController *c) { return CrController_Track3DCursor(c, &b); }},
        {"GetButtons", [&](TCrController *c) { return CrController_GetButtons(c, &u); }},
        {"SetButtons", [&](TCrController *c) { return CrController_SetButtons(c, 1); }},
        {"GetTrackerPosition", [&](TCrController *c) { return CrController_GetTrackerPosition(c, &p); }},
        {"SetTrackerPosition", [&](TCrController *c) { return CrController_SetTrackerPosition(c, &p); }},
        {"MoveTrackerPosition", [&](TCrController *c) { return CrController_MoveTrackerPosition(c, &v); }},
        {"GetTrackerOrientation", [&](TCrController *c) { return CrController_GetTrackerOrientation(c, &q); }},
        {"SetTrackerOrientation", [&](TCrController *c) { return CrController_SetTrackerOrientation(c, &q); }},
        {"MoveTrackerOrientation", [&](TCrController *c) { return CrController_MoveTrackerOrientation(c, &q); }},
        {"SetValues", [&](TCrController *c) { return CrController_SetValues(c, values, 1); }},
        {"GetValues", [&](TCrController *c) { return CrController_GetValues(c, 1, values, &b, &u); }},
    };
    // Null and unusable references are told apart twice: by status, kCrNullControllerRef against
    // kCrNotAController, and by message, where controllerRef is what the caller passed and
    // controller is the checked result. Clearing the log before each call makes the count of one
    // mean one message per call.
    for (const auto &[name, call] : routines) {
        calls.Clear();
        EXPECT_EQ(call(nullptr), kCrNullControllerRef) << name;
        ASSERT_EQ(calls.output.size(), 1u) << name;
        EXPECT_NE(calls.output[0].find("assertion(controllerRef != NULL)"), std::string::npos) << name;
        for (TCrController *bad : {reinterpret_cast<TCrController *>(notAController), dead}) {
            calls.Clear();
            EXPECT_EQ(call(bad), kCrNotAController) << name;
            ASSERT_EQ(calls.output.size(), 1u) << name;
            EXPECT_NE(calls.output[0].find("assertion(controller != NULL)"), std::string::npos) << name;
        }
    }
    // These two stay out of the table: Next takes a second controller pointer for its result, and
    // UpdateTrackerButtons answers null with kCrFailure where the routines above answer
    // kCrNullControllerRef.
    TCrController *next = nullptr;
    EXPECT_EQ(CrController_Next(reinterpret_cast<TCrController *>(notAController), &next), kCrNotAController);
    EXPECT_EQ(CrController_UpdateTrackerButtons(nullptr, 1), kCrFailure);
}

TEST_F(CoreController, ValuesAreCopiedUpToTheSmallerCountAndReadOnceEachChange) {
    TCrController *c = NewController(WithValues(3));
    // The nines mark entries that were never written, and the serial number 0 differs from the 1
    // of a new controller, so the first read counts as a change.
    uint32_t out[5] = {9, 9, 9, 9, 9}, serial = 0;
    TVgBoolean changed = kVgFalse;
    ASSERT_EQ(CrController_GetValues(c, 5, out, &changed, &serial), kCrSuccess);
    EXPECT_TRUE(changed);
    EXPECT_EQ(serial, 1u);
    EXPECT_EQ(std::vector<uint32_t>(out, out + 5), (std::vector<uint32_t>{0, 0, 0, 9, 9})) << "a new controller";

    const uint32_t in[5] = {1, 2, 3, 4, 5};
    // Five values are offered to a controller with three, so 4 and 5 are dropped. The serial
    // number goes from 1 to 2, once for the call and not once for each value.
    CrController_SetValues(c, in, 5);
    CrController_GetValues(c, 2, out, &changed, &serial);
    EXPECT_EQ(serial, 2u);
    // The third entry is still the 0 of the first read, because only two values were asked for.
    EXPECT_EQ(std::vector<uint32_t>(out, out + 5), (std::vector<uint32_t>{1, 2, 0, 9, 9})) << "two asked for";
    out[0] = 77;
    // The shorter read already brought the serial number up to date, so asking for five now
    // delivers nothing, not even the third value, which this caller has not yet seen. The 77 would
    // be overwritten by any copy.
    CrController_GetValues(c, 5, out, &changed, &serial);
    EXPECT_FALSE(changed) << "no change since the last read";
    EXPECT_EQ(out[0], 77u);
    EXPECT_EQ(serial, 2u);

    const uint32_t bits[1] = {0xFFC00000u};  // a NaN pattern as a float: copied bit for bit
    // A count below the controller's own replaces only the leading values: the first becomes the
    // pattern while 2 and 3 remain from the earlier call.
    CrController_SetValues(c, bits, 1);
    CrController_GetValues(c, 5, out, &changed, &serial);
    EXPECT_EQ(std::vector<uint32_t>(out, out + 5), (std::vector<uint32_t>{0xFFC00000u, 2, 3, 9, 9}));

    CrController_SetValues(c, in, 2);
    // The values are set before the deactivation and not read in between, so a change is pending.
    // It must be hidden while the controller is inactive and must still be reported after the
    // reactivation.
    CrController_SetActivation(c, kVgFalse);
    CrController_GetValues(c, 5, out, &changed, &serial);
    EXPECT_FALSE(changed) << "an inactive controller's values read as unchanged";
    CrController_SetActivation(c, kVgTrue);
    CrController_GetValues(c, 5, out, &changed, &serial);
    EXPECT_TRUE(changed) << "the values set while inactive are kept";
    EXPECT_EQ(out[0], 1u);

    TCrController *none = NewController(WithValues(0));
    // 1 is the number a new controller starts with, so the change reported below comes from
    // SetValues and not from a first read.
    uint32_t noneSerial = 1;
    CrController_SetValues(none, in, 5);
    out[0] = 55;
    CrController_GetValues(none, 5, out, &changed, &noneSerial);
    EXPECT_TRUE(changed) << "a controller without values still counts the change";
    EXPECT_EQ(noneSerial, 2u);
    // The smaller count is 0, so the marker survives although the flag is set and the number has
    // moved to 2. A caller cannot take the flag as proof that data was written.
    EXPECT_EQ(out[0], 55u);

    /* Both the flag and the serial number are read or written on every call. */
    CrController_SetValues(c, in, 5);
    // The values set just before leave a change pending, so a routine that copied first and
    // checked its parameters afterwards would overwrite the 66.
    out[0] = 66;
    calls.Clear();
    EXPECT_EQ(CrController_GetValues(c, 5, out, nullptr, &serial), kCrNullParameter);
    EXPECT_EQ(CrController_GetValues(c, 5, out, &changed, nullptr), kCrNullParameter);
    EXPECT_EQ(out[0], 66u) << "nothing is copied";
    ASSERT_EQ(calls.output.size(), 2u);
    EXPECT_NE(calls.output[0].find("assertion(changed != NULL)"), std::string::npos) << calls.output[0];
    EXPECT_NE(calls.output[1].find("assertion(serialNumber != NULL)"), std::string::npos) << calls.output[1];
}

/* A driver's channels, kept in a map. */
struct Driver {
    // The key is the channel number as passed in, with no upper limit, which lets the test use a
    // channel beyond the controller's count.
    std::map<uint32_t, std::vector<uint8_t>> channels;
    std::vector<std::pair<TVgControllerRef, uint32_t>> gets;
    // The driver functions are plain function pointers without a context argument, so they find
    // their object here. It must be set before a channel is used and must not outlive the object
    // it points to.
    static Driver *current;
    static TVgStatus Get(TVgControllerRef c, uint32_t channel, void *data, uint32_t *dataSize) {
        current->gets.push_back({c, channel});
        // Indexing creates an empty entry for a channel that was never set, so such a channel
        // reads as size 0.
        const std::vector<uint8_t> &bytes = current->channels[channel];
        // The data pointer of an empty vector may be null, and memcpy must not be given null even
        // for zero bytes.
        if (!bytes.empty()) memcpy(data, bytes.data(), bytes.size());
        *dataSize = (uint32_t)bytes.size();
        return kVgSuccess;
    }
    static TVgStatus Set(TVgControllerRef, uint32_t channel, const void *data, uint32_t dataSize) {
        const uint8_t *b = static_cast<const uint8_t *>(data);
        // Null data stores an empty channel whatever size comes with it, since no range can be
        // formed from a null pointer.
        current->channels[channel] = b ? std::vector<uint8_t>(b, b + dataSize) : std::vector<uint8_t>{};
        return kVgSuccess;
    }
};
Driver *Driver::current;

TEST_F(CoreController, ChannelsGoThroughTheDriversFunctionsUnchecked) {
    Driver driver;
    Driver::current = &driver;
    TCrController *c = NewController({"pad", 0, 2, Driver::Get, Driver::Set});
    const uint8_t bytes[3] = {1, 2, 3};
    ASSERT_EQ(CrController_SetChannel(c, 7, bytes, 3), kCrSuccess);
    // The channel count given above is 2, yet the write to channel 7 arrives. The count is
    // information for callers and not a limit that the core applies.
    EXPECT_EQ(driver.channels[7], (std::vector<uint8_t>{1, 2, 3})) << "channel 7 of a controller with 2";
    uint8_t out[8] = {};
    // On the way in this is the room in the buffer; on the way out it is the number of bytes
    // delivered, here 3 of 8.
    uint32_t size = sizeof out;
    ASSERT_EQ(CrController_GetChannel(c, 7, out, &size), kCrSuccess);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(out[2], 3);
    ASSERT_EQ(driver.gets.size(), 1u);
    EXPECT_EQ(driver.gets[0].first, c) << "the driver is told which controller";

    TCrController *bare = NewController({"bare", 0, 2, nullptr, nullptr});
    // The 99 shows that the size is really set to 0 when there is no read function. A write
    // without a write function likewise succeeds and has no effect that the caller is told of.
    size = 99;
    EXPECT_EQ(CrController_GetChannel(bare, 0, out, &size), kCrSuccess);
    EXPECT_EQ(size, 0u) << "without a read function a channel reads empty";
    EXPECT_EQ(CrController_SetChannel(bare, 0, bytes, 3), kCrSuccess);
    uint32_t count = 0;
    CrController_GetChannelCount(c, &count);
    EXPECT_EQ(count, 2u);
    // The driver is a local object, so the static pointer is reset before it goes out of scope.
    Driver::current = nullptr;
}

// The mask belongs to the controller and follows it from tracker to tracker: each switch releases
// it on the old tracker and presses it on the new one. The steps depend on each other, as each
// starts from the buttons the last one left.
TEST_F(CoreController, ButtonsMoveBetweenTrackersAndAreReleasedWhenTheControllerRests) {
    TCrController *c = NewController();
    ASSERT_EQ(OwnTracker(c), nullptr) << "no tracker of its own: it drives the cursor tracker";
    ASSERT_EQ(CrController_SetButtons(c, 0x5), kCrSuccess);
    uint32_t held = 0;
    CrController_GetButtons(c, &held);
    EXPECT_EQ(held, 0x5u);
    // This has to be an assertion that ends the test, since calling back() on an empty vector is
    // undefined.
    ASSERT_FALSE(calls.buttons.empty()) << "the cursor tracker reported the press";
    EXPECT_EQ(calls.buttons.back(), 0x5u);

    NotifyCount count;
    TCrTracker *t = NewTracker(NotifyCount::Notify, count.AsObject());
    ASSERT_EQ(CrController_SetTracker(c, t), kCrSuccess);
    EXPECT_EQ(TrackerButtons(t), 0x5u) << "pressed on the new tracker";
    EXPECT_EQ(calls.buttons.back(), 0u) << "released on the cursor tracker";
    EXPECT_EQ(count.lastController, c);

    ASSERT_EQ(CrController_SetTracker(c, nullptr), kCrSuccess);
    EXPECT_EQ(TrackerButtons(t), 0u) << "released on the old tracker";
    EXPECT_EQ(calls.buttons.back(), 0x5u) << "pressed on the cursor tracker again";

    // The tracker is attached again so that the deactivation releases the buttons there and not on
    // the cursor tracker.
    ASSERT_EQ(CrController_SetTracker(c, t), kCrSuccess);
    ASSERT_EQ(CrController_SetActivation(c, kVgFalse), kCrSuccess);
    EXPECT_EQ(TrackerButtons(t), 0u) << "a deactivated controller lets its buttons go";
    CrController_GetButtons(c, &held);
    EXPECT_EQ(held, 0u);
    // The deactivation cleared the controller's mask to 0, so nothing is left to press again; the
    // buttons must be set anew.
    ASSERT_EQ(CrController_SetActivation(c, kVgTrue), kCrSuccess);
    EXPECT_EQ(TrackerButtons(t), 0u) << "activating presses nothing";

    CrTracker_SetActivation(t, kVgFalse);
    // The call succeeds although the press is dropped, so a caller learns of it only by reading
    // the buttons back.
    ASSERT_EQ(CrController_SetButtons(c, 0x2), kCrSuccess);
    CrController_GetButtons(c, &held);
    EXPECT_EQ(held, 0u) << "an inactive tracker takes no buttons";
}

TEST_F(CoreController, ButtonsHeldOnTheCursorTrackerStayAfterDecommissioning) {
    TCrController *a = NewController(), *b = NewController();
    CrController_SetButtons(a, 0x1);
    // Held buttons do not block a decommissioning; only a tracker of its own does, and this
    // controller has none.
    ASSERT_EQ(CrController_Decommission(a), kCrSuccess);
    Forget(a);
    calls.Clear();
    CrController_SetButtons(b, 0x2);
    ASSERT_FALSE(calls.buttons.empty());
    // The cursor tracker combines the masks of its controllers: 0x1 left by the first and 0x2 from
    // the second give 0x3.
    EXPECT_EQ(calls.buttons.back(), 0x3u) << "the decommissioned controller's press is still counted";
}

TEST_F(CoreController, ButtonsStayWhenThereIsNoTrackerToTakeThem) {
    TCrController *c = NewController();
    // The controller survives the stop of the core and can still be called; only the cursor
    // tracker it relied on is gone.
    ASSERT_EQ(CrLibrary_Exit(), kCrSuccess);
    EXPECT_EQ(CrController_SetButtons(c, 0x1), kCrSuccess);
    uint32_t held = 9;
    CrController_GetButtons(c, &held);
    EXPECT_EQ(held, 0u) << "no cursor tracker while the core is stopped";
    // The position and the orientation start away from the expected answers, so the origin and the
    // identity must really be written and not merely left over.
    TVgPoint3D p = {5, 5, 5};
    EXPECT_EQ(CrController_GetTrackerPosition(c, &p), kCrSuccess);
    EXPECT_EQ(p.x, 0.0f);
    TVgQuaternion q = {0, 1, 0, 0};
    EXPECT_EQ(CrController_GetTrackerOrientation(c, &q), kCrSuccess);
    EXPECT_EQ(q.w, 1.0f) << "the identity";
    TVgBoolean b = kVgTrue;
    CrController_HasTracker(c, &b);
    EXPECT_FALSE(b);
    // The core was running when the test began and is started again to leave it so.
    ASSERT_EQ(CrLibrary_Init(), kCrSuccess);
}

TEST_F(CoreController, DecommissioningWaitsForTheTrackerToBeDetached) {
    TCrController *c = NewController();
    TCrTracker *t = NewTracker();
    CrController_SetTracker(c, t);
    // The refusal must come before anything is taken apart: the controller stays in the list with
    // its tracker attached.
    EXPECT_EQ(CrController_Decommission(c), kCrTrackerAttached);
    EXPECT_TRUE(calls.output.back().find("assertion(controller->trackerRef == NULL)") != std::string::npos);
    EXPECT_EQ(List(), std::vector<TCrController *>{c}) << "still in service";
}

TEST_F(CoreController, CursorQueriesAnswerForControllersWithoutATracker) {
    TCrController *c = NewController(), *own = NewController();
    TCrTracker *t = NewTracker();
    CrController_SetTracker(own, t);
    // The flag starts at 77, which is neither kVgTrue nor kVgFalse, so a routine that succeeds
    // without answering is noticed.
    const auto query = [](TCrStatus (*routine)(TCrController *, TVgBoolean *), TCrController *c) {
        TVgBoolean b = 77;
        EXPECT_EQ(routine(c, &b), kCrSuccess);
        return b;
    };
    EXPECT_EQ(query(CrController_Track2DCursor, c), kVgTrue);
    EXPECT_EQ(query(CrController_Track3DCursor, c), kVgFalse) << "deltas are not tracked";
    EXPECT_EQ(query(CrController_Track2DCursor, own), kVgFalse) << "a tracker of its own";
    EXPECT_EQ(query(CrController_HasTracker, own), kVgTrue);
    EXPECT_EQ(query(CrController_HasTracker, c), kVgTrue) << "the cursor tracker is its tracker";
    // Tracking in three dimensions needs both a controller on the cursor tracker and delta
    // tracking switched on, so only the first controller's answer changes.
    CrCursorTracker_SetTrackDeltas(kVgTrue);
    EXPECT_EQ(query(CrController_Track3DCursor, c), kVgTrue);
    EXPECT_EQ(query(CrController_Track3DCursor, own), kVgFalse);
    CrTracker_SetActivation(t, kVgFalse);
    EXPECT_EQ(query(CrController_HasTracker, own), kVgFalse) << "its tracker is inactive";
    CrController_SetActivation(c, kVgFalse);
    EXPECT_EQ(query(CrController_Track2DCursor, c), kVgFalse) << "inactive";
    EXPECT_EQ(query(CrController_HasTracker, c), kVgFalse) << "inactive";
    // Delta tracking is a setting of the cursor tracker and not of a controller, so it is put back
    // by hand.
    CrCursorTracker_SetTrackDeltas(kVgFalse);
}

TEST_F(CoreController, AnInactiveControllerIgnoresInputButStillReadsItsTracker) {
    TCrController *c = NewController();
    TCrTracker *t = NewTracker();
    CrController_SetTracker(c, t);
    const TVgPoint3D at = {1, 2, 3};
    ASSERT_EQ(CrController_SetTrackerPosition(c, &at), kCrSuccess);
    const TVgVector3D step = {0.5f, 0, 0};
    ASSERT_EQ(CrController_MoveTrackerPosition(c, &step), kCrSuccess);
    CrController_SetActivation(c, kVgFalse);
    const TVgPoint3D elsewhere = {9, 9, 9};
    CrController_SetTrackerPosition(c, &elsewhere);
    CrController_MoveTrackerPosition(c, &step);
    const TVgQuaternion turn = AboutZ(1.0);
    CrController_SetTrackerOrientation(c, &turn);
    TVgPoint3D p;
    ASSERT_EQ(CrController_GetTrackerPosition(c, &p), kCrSuccess);
    // 1 from the position plus 0.5 from the move made while active gives 1.5. Had the second move
    // counted the result would be 2, and had the second position counted it would be at least 9.
    EXPECT_EQ(p.x, 1.5f) << "the pending move is folded in; the inactive input is not";
    EXPECT_EQ(p.y, 2.0f);
    TVgQuaternion q;
    ASSERT_EQ(CrController_GetTrackerOrientation(c, &q), kCrSuccess);
    EXPECT_EQ(q.w, 1.0f);
    CrController_SetActivation(c, kVgTrue);
    // The orientation is still the identity because the earlier turn was ignored, so moving it by
    // the turn must give exactly the turn.
    CrController_MoveTrackerOrientation(c, &turn);
    CrController_GetTrackerOrientation(c, &q);
    EXPECT_NEAR(q.w, turn.w, 1e-6);
    EXPECT_NEAR(q.z, turn.z, 1e-6);
}

/* The cursor notify function runs application code inside a button
 * update; here it decommissions the controller that is being deactivated. */
TCrController *gDoomed;
// The pointer is cleared only after a success. That keeps a later notification from
// decommissioning the same controller twice, and tells the test that the function has run.
TVgStatus DecommissionDoomed(void) {
    if (gDoomed && CrController_Decommission(gDoomed) == kCrSuccess) gDoomed = nullptr;
    return kVgSuccess;
}

TEST_F(CoreController, AControllerDecommissionedByANotificationIsNotTouchedAgain) {
    const TVgControllerData none = {};
    TCrController *c = CrController_New(&none);
    // A button must be down, so that the deactivation has something to release on the cursor
    // tracker and thereby causes the notification. The notify function is installed only after
    // this press, which would otherwise set it off too early.
    CrController_SetButtons(c, 0x1);
    gDoomed = c;
    CrCursorTracker_SetNotifyFunc(DecommissionDoomed);
    // The controller disappears in the middle of its own deactivation, so the routine has to check
    // the reference again after the release and report kCrNotAController instead of success.
    EXPECT_EQ(CrController_SetActivation(c, kVgFalse), kCrNotAController);
    EXPECT_EQ(gDoomed, nullptr) << "the notification decommissioned it";
    EXPECT_TRUE(List().empty());
}

}  // namespace
