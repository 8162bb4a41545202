/*
 * Trackers of the controller core: the order of their checks, notify
 * thresholds for positions and orientations, counted buttons, reads that
 * fold or hand over the accumulated moves, the event ring and its choice of
 * the nearest event, notifications folded when raised from inside one, and
 * deletion, also from inside its own notification.
 */
#include "CoreFixture.h"

#include <chrono>

#include <cmath>
#include <functional>

namespace {

using CoreTracker = CoreTest;

const TVgPoint3D kOrigin = {0, 0, 0};
const TVgQuaternion kIdentity = {1, 0, 0, 0};

TEST_F(CoreTracker, ChecksRunReferencePointersSignatureInThatOrder) {
    // The array is large enough to be read as a record, and its first word is a value that the
    // signature check refuses.
    uint32_t notATracker[64] = {'ctlr'};
    TCrTracker *bad = reinterpret_cast<TCrTracker *>(notATracker);
    TVgObject object;
    float f;
    TVgBoolean b;
    uint32_t u;
    TVgPoint3D p;
    TVgVector3D v;
    TVgQuaternion q;
    /* Each routine with its required pointers given, or with the first of
     * them NULL and the text that names it. */
    const struct {
        const char *name;
        // The bool asks for NULL in place of the pointer under test; the other required pointers
        // stay valid, so just one check can name it.
        std::function<TCrStatus(TCrTracker *, bool)> call;
        // Null where the routine has no required pointer besides the tracker; the loop then skips
        // the middle of its three calls.
        const char *nullText;
    } routines[] = {
        {"GetTrackerObject",
         [&](TCrTracker *t, bool n) { return CrTracker_GetTrackerObject(t, n ? nullptr : &object); },
         "trackerObject != NULL"},
        {"GetNotifyThresholds",
         [&](TCrTracker *t, bool n) { return CrTracker_GetNotifyThresholds(t, n ? nullptr : &f, &f); },
         "positionThresh != NULL"},
        {"GetNotifyThresholds 2",
         [&](TCrTracker *t, bool n) { return CrTracker_GetNotifyThresholds(t, &f, n ? nullptr : &f); },
         "orientationThresh != NULL"},
        {"GetActivation", [&](TCrTracker *t, bool n) { return CrTracker_GetActivation(t, n ? nullptr : &b); },
         "active != NULL"},
        {"GetButtons", [&](TCrTracker *t, bool n) { return CrTracker_GetButtons(t, n ? nullptr : &u); },
         "buttons != NULL"},
        {"GetPosition",
         [&](TCrTracker *t, bool n) { return CrTracker_GetPosition(t, n ? nullptr : &p, nullptr, nullptr, nullptr); },
         "position != NULL"},
        {"SetPosition", [&](TCrTracker *t, bool n) { return CrTracker_SetPosition(t, nullptr, n ? nullptr : &p); },
         "position != NULL"},
        {"MovePosition", [&](TCrTracker *t, bool n) { return CrTracker_MovePosition(t, nullptr, n ? nullptr : &v); },
         "delta != NULL"},
        {"GetOrientation",
         [&](TCrTracker *t, bool n) {
             // The three outputs after the orientation are optional and stay null, so that they
             // cannot cause the refusal.
             return CrTracker_GetOrientation(t, n ? nullptr : &q, nullptr, nullptr, nullptr);
         },
         "orientation != NULL"},
        {"SetOrientation",
         [&](TCrTracker *t, bool n) { return CrTracker_SetOrientation(t, nullptr, n ? nullptr : &q); },
         "orientation != NULL"},
        {"MoveOrientation",
         [&](TCrTracker *t, bool n) { return CrTracker_MoveOrientation(t, nullptr, n ? nullptr : &q); },
         "delta != NULL"},
        {"SetEventCoordinates",
         [&](TCrTracker *t, bool n) { return CrTracker_SetEventCoordinates(t, 1, 0, n ? nullptr : &p, &q); },
         "position != NULL"},
        {"SetEventCoordinates 2",
         [&](TCrTracker *t, bool n) { return CrTracker_SetEventCoordinates(t, 1, 0, &p, n ? nullptr : &q); },
         "orientation != NULL"},
        {"GetEventCoordinates",
         [&](TCrTracker *t, bool) { return CrTracker_GetEventCoordinates(t, 1, nullptr, nullptr, nullptr); }, nullptr},
        {"SetActivation", [&](TCrTracker *t, bool) { return CrTracker_SetActivation(t, kVgTrue); }, nullptr},
        {"ChangeButtons", [&](TCrTracker *t, bool) { return CrTracker_ChangeButtons(t, nullptr, 1, 1); }, nullptr},
        {"Notify", [&](TCrTracker *t, bool) { return CrTracker_Notify(t, nullptr); }, nullptr},
        {"Delete", [&](TCrTracker *t, bool) { return CrTracker_Delete(t); }, nullptr},
    };
    const auto reported = [&](const char *text) {
        // One line exactly: a routine that went on checking after its first failure would write a
        // second report.
        return calls.output.size() == 1 &&
               calls.output[0].find(std::string("assertion(") + text + ")") != std::string::npos;
    };
    for (const auto &r : routines) {
        calls.Clear();
        // This call has two faults, a null tracker and a null pointer, and the next one has a bad
        // signature and a null pointer. Which status comes back shows which check ran first. The
        // last call leaves only the signature to fail.
        EXPECT_EQ(r.call(nullptr, true), kCrNullTrackerRef) << r.name;
        EXPECT_TRUE(reported("trackerRef != NULL")) << r.name;
        if (r.nullText) {
            calls.Clear();
            EXPECT_EQ(r.call(bad, true), kCrNullParameter) << r.name << ": the pointer before the signature";
            EXPECT_TRUE(reported(r.nullText)) << r.name;
        }
        calls.Clear();
        EXPECT_EQ(r.call(bad, false), kCrNotATracker) << r.name;
        EXPECT_TRUE(reported("tracker != NULL")) << r.name;
    }
}

TEST_F(CoreTracker, ThresholdsAreRangeCheckedBeforeTheSignature) {
    TCrTracker *t = NewTracker();
    uint32_t notATracker[64] = {};
    TCrTracker *bad = reinterpret_cast<TCrTracker *>(notATracker);
    // The first row must stay first: it stores 0.5 and 3.14, which each later row has to leave as
    // they are. Rows with two faults fix the order, so -1.0 with 5.0 names the position, and a bad
    // tracker with -1.0 is refused for its range.
    const struct {
        TCrTracker *tracker;
        float position, orientation;
        TCrStatus status;
        const char *text;
    } cases[] = {
        {t, 0.5f, 3.14f, kCrSuccess, nullptr},
        {t, -0.1f, 0.0f, kCrParameterOutOfRange, "positionThresh >= 0.0"},
        {t, 0.0f, -0.1f, kCrParameterOutOfRange, "orientationThresh >= 0.0"},
        {t, 0.0f, 3.15f, kCrParameterOutOfRange, "orientationThresh < 3.15"},
        {t, -1.0f, 5.0f, kCrParameterOutOfRange, "positionThresh >= 0.0"},
        {bad, -1.0f, 0.0f, kCrParameterOutOfRange, "positionThresh >= 0.0"},
        {bad, 0.0f, 0.0f, kCrNotATracker, "tracker != NULL"},
    };
    for (const auto &c : cases) {
        calls.Clear();
        EXPECT_EQ(CrTracker_SetNotifyThresholds(c.tracker, c.position, c.orientation), c.status)
            << c.position << " " << c.orientation;
        if (c.text) {
            ASSERT_EQ(calls.output.size(), 1u);
            EXPECT_NE(calls.output[0].find(c.text), std::string::npos) << calls.output[0];
        }
        // Neither value can be a stored threshold, so a read that writes nothing fails the
        // comparison. The read uses t even in the rows that pass the bad tracker.
        float p = -9, o = -9;
        CrTracker_GetNotifyThresholds(t, &p, &o);
        EXPECT_EQ(p, 0.5f) << "a refused pair changes nothing";
        EXPECT_EQ(o, 3.14f);
    }
}

TEST_F(CoreTracker, ANewTrackerIsActiveAtRestAndNotifiesOnEveryChangeAtThresholdZero) {
    NotifyCount count;
    TCrTracker *t = NewTracker(NotifyCount::Notify, count.AsObject());
    float p = -1, o = -1;
    CrTracker_GetNotifyThresholds(t, &p, &o);
    EXPECT_EQ(p, 0.0f);
    EXPECT_EQ(o, 0.0f);
    TVgBoolean active = kVgFalse;
    CrTracker_GetActivation(t, &active);
    EXPECT_TRUE(active);
    TVgObject object = nullptr;
    CrTracker_GetTrackerObject(t, &object);
    EXPECT_EQ(object, count.AsObject());

    TCrController *c = reinterpret_cast<TCrController *>(&count);  // only passed on
    const TVgPoint3D at = {1, 0, 0};
    const TVgQuaternion turn = AboutZ(0.1);
    // The steps build on one another, starting from the origin and the identity of a new tracker.
    // At threshold 0 a position must really differ to notify, whereas each orientation call
    // notifies, even one that turns by nothing.
    const struct {
        const char *what;
        std::function<void()> step;
        int notifies;
    } steps[] = {
        {"the same position", [&] { CrTracker_SetPosition(t, c, &kOrigin); }, 0},
        {"a new position", [&] { CrTracker_SetPosition(t, c, &at); }, 1},
        {"the same orientation", [&] { CrTracker_SetOrientation(t, c, &kIdentity); }, 1},
        {"a move by the identity", [&] { CrTracker_MoveOrientation(t, c, &kIdentity); }, 1},
        {"a turn", [&] { CrTracker_MoveOrientation(t, c, &turn); }, 1},
    };
    for (const auto &s : steps) {
        // Reset before each step, so that the table gives the calls of that step alone and not a
        // running total.
        count.calls = 0;
        s.step();
        EXPECT_EQ(count.calls, s.notifies) << s.what;
    }
    EXPECT_EQ(count.lastController, c) << "the notify function is told the controller";
}

TEST_F(CoreTracker, PositionChangesNotifyOnlyBeyondTheThreshold) {
    NotifyCount count;
    TCrTracker *t = NewTracker(NotifyCount::Notify, count.AsObject());
    ASSERT_EQ(CrTracker_SetNotifyThresholds(t, 1.0f, 0.0f), kCrSuccess);
    // A new tracker's serial number is 1. Passing it to the read below asks whether anything has
    // been reported since.
    uint32_t serial = 1;
    TVgPoint3D p;
    TVgBoolean changed;
    // Steps of exactly the threshold and below it never notify.
    for (float x : {1.0f, 1.5f, 2.0f, 2.9f, 3.8f}) {
        const TVgPoint3D at = {x, 0, 0};
        CrTracker_SetPosition(t, nullptr, &at);
    }
    EXPECT_EQ(count.calls, 0);
    CrTracker_GetPosition(t, &p, nullptr, &changed, &serial);
    EXPECT_FALSE(changed) << "the serial number did not move";
    // 0 differs from the current number, so this read delivers the position even though nothing
    // was reported.
    serial = 0;
    CrTracker_GetPosition(t, &p, nullptr, &changed, &serial);
    EXPECT_EQ(p.x, 3.8f) << "the position is updated all the same";
    // Only y changes from the last position, by 1.1, which is just beyond the threshold of 1.
    const TVgPoint3D jump = {3.8f, 1.1f, 0};
    CrTracker_SetPosition(t, nullptr, &jump);
    EXPECT_EQ(count.calls, 1);

    // Moves add up until their sum is longer than the threshold.
    const TVgVector3D step = {0, 0, 0.4f};
    // The pending moves are 0.4, then 0.8, then 1.2 long; the third is the first to pass 1. Unlike
    // positions that are set, moves are judged by their sum.
    CrTracker_MovePosition(t, nullptr, &step);
    CrTracker_MovePosition(t, nullptr, &step);
    EXPECT_EQ(count.calls, 1);
    CrTracker_MovePosition(t, nullptr, &step);
    EXPECT_EQ(count.calls, 2);
}

TEST_F(CoreTracker, OrientationChangesNotifyAtHalfAnglesBeyondTheThreshold) {
    NotifyCount count;
    TCrTracker *t = NewTracker(NotifyCount::Notify, count.AsObject());
    ASSERT_EQ(CrTracker_SetNotifyThresholds(t, 0.0f, 0.5f), kCrSuccess);
    // Each row starts from the orientation of the row before, and the half angles are 0.4, 0.4,
    // 0.6, 0 and 0.6. The negated row gives a dot product of -1, whose sign must be ignored, and
    // the last row again starts from the negated form.
    const struct {
        const char *what;
        TVgQuaternion to;
        int notifies;
    } steps[] = {
        // The dot product of two rotations about z is the cosine of half the
        // angle between them.
        {"0.8 rad: half of it under 0.5", AboutZ(0.8), 0},
        {"back by 0.8", kIdentity, 0},
        {"1.2 rad: half of it beyond 0.5", AboutZ(1.2), 1},
        {"the same rotation negated", {-AboutZ(1.2).w, 0, 0, -AboutZ(1.2).z}, 0},
        {"on to 2.4 rad", AboutZ(2.4), 1},
    };
    for (const auto &s : steps) {
        count.calls = 0;
        CrTracker_SetOrientation(t, nullptr, &s.to);
        EXPECT_EQ(count.calls, s.notifies) << s.what;
    }
    count.calls = 0;
    // The moves add up to 0.4, 0.8 and 1.2 rad, so half the sum is 0.2, 0.4 and 0.6. Only the
    // third passes 0.5.
    const TVgQuaternion small = AboutZ(0.4);
    CrTracker_MoveOrientation(t, nullptr, &small);
    CrTracker_MoveOrientation(t, nullptr, &small);
    EXPECT_EQ(count.calls, 0) << "0.8 rad of moves";
    CrTracker_MoveOrientation(t, nullptr, &small);
    EXPECT_EQ(count.calls, 1) << "1.2 rad of moves";
}

TEST_F(CoreTracker, ButtonsAreCountedPerControllerAndReportedWhenTheyChange) {
    NotifyCount count;
    TCrTracker *t = NewTracker(NotifyCount::Notify, count.AsObject());
    // 1 and 2 are no addresses of real controllers. They only tell the two sources apart, so
    // ChangeButtons must pass the reference on without reading through it.
    TCrController *a = reinterpret_cast<TCrController *>(1), *b = reinterpret_cast<TCrController *>(2);
    // The mask picks the buttons a call speaks for, and buttons gives their new state. Button 0 is
    // pressed by a and by b, so the first release leaves it held and only the second clears it.
    // The releases that find nothing held must not push a count below zero, or the last press
    // would bring it just to 0 and not show.
    const struct {
        const char *what;
        TCrController *from;
        uint32_t buttons, mask, state;
        int notifies;
    } steps[] = {
        {"a releases what nobody holds", a, 0x0, 0x1, 0x0, 0},
        {"a presses 0", a, 0x1, 0x1, 0x1, 1},
        {"b presses 0 and 31", b, 0x80000001u, 0x80000001u, 0x80000001u, 1},
        {"a releases 0: b still holds it", a, 0x0, 0x1, 0x80000001u, 0},
        {"b releases both", b, 0x0, 0x80000001u, 0x0, 1},
        {"b releases 0 again", b, 0x0, 0x1, 0x0, 0},
        {"a presses 0 once more", a, 0x1, 0x1, 0x1, 1},
    };
    for (const auto &s : steps) {
        count.calls = 0;
        ASSERT_EQ(CrTracker_ChangeButtons(t, s.from, s.buttons, s.mask), kCrSuccess);
        uint32_t state = 0;
        CrTracker_GetButtons(t, &state);
        EXPECT_EQ(state, s.state) << s.what;
        EXPECT_EQ(count.calls, s.notifies) << s.what;
    }

    // An inactive tracker counts presses but reports nothing; an empty mask
    // lets it catch up once it is active again.
    CrTracker_SetActivation(t, kVgFalse);
    count.calls = 0;
    // Button 0 is still held from the last row of the table, and this adds button 1 while the
    // tracker is inactive.
    CrTracker_ChangeButtons(t, b, 0x2, 0x2);
    uint32_t state = 9;
    CrTracker_GetButtons(t, &state);
    EXPECT_EQ(state, 0u);
    CrTracker_SetActivation(t, kVgTrue);
    CrTracker_GetButtons(t, &state);
    EXPECT_EQ(state, 0x1u) << "reactivating reports nothing new";
    // The empty mask changes no count, but the state is formed anew from the counts: 0x1 and the
    // 0x2 pressed meanwhile make 0x3. The one notification names b, the controller of this call.
    CrTracker_ChangeButtons(t, b, 0, 0);
    CrTracker_GetButtons(t, &state);
    EXPECT_EQ(state, 0x3u);
    EXPECT_EQ(count.calls, 1);
    EXPECT_EQ(count.lastController, b);
}

TEST_F(CoreTracker, ReadsFoldTheMovesInOrHandThemOver) {
    TCrTracker *t = NewTracker();
    const TVgPoint3D at = {1, 2, 3};
    // Fractions that binary floats hold exactly, so the sums below can be compared without a
    // tolerance.
    const TVgVector3D step = {0.5f, 0.25f, -1};
    CrTracker_SetPosition(t, nullptr, &at);
    CrTracker_MovePosition(t, nullptr, &step);
    TVgPoint3D p;
    TVgVector3D d;
    TVgBoolean changed = kVgFalse;
    uint32_t serial = 0;
    // The number starts at 1 and is raised once by the set and once by the move. Since a delta
    // output is given, the move goes to d, and the stored position stays at 1, 2, 3.
    ASSERT_EQ(CrTracker_GetPosition(t, &p, &d, &changed, &serial), kCrSuccess);
    EXPECT_TRUE(changed);
    EXPECT_EQ(serial, 3u) << "raised by the set and by the move";
    EXPECT_EQ(p.x, 1.0f) << "with a delta output the moves are handed over, not added";
    EXPECT_EQ(d.x, 0.5f);
    EXPECT_EQ(d.z, -1.0f);
    // From x = 1 this move leads to 1.5 when it is folded in. Had the move handed over earlier
    // also been added, x would be 2.
    CrTracker_MovePosition(t, nullptr, &step);
    CrTracker_GetPosition(t, &p, nullptr, nullptr, nullptr);
    EXPECT_EQ(p.x, 1.5f) << "without one they are added";
    EXPECT_EQ(p.z, 2.0f);
    CrTracker_GetPosition(t, &p, &d, nullptr, nullptr);
    EXPECT_EQ(p.x, 1.5f);
    EXPECT_EQ(d.x, 0.0f) << "a read clears the moves";

    TVgPoint3D untouched = {7, 7, 7};
    // One more than the 3 read above, for the second move; the reads in between did not raise the
    // number.
    serial = 4;
    CrTracker_GetPosition(t, &untouched, &d, &changed, &serial);
    EXPECT_FALSE(changed);
    EXPECT_EQ(untouched.x, 7.0f) << "nothing else written with the current serial number";

    // Orientations: the accumulated rotation is applied after the orientation.
    const TVgQuaternion base = AboutZ(0.5), turn = AboutZ(0.25);
    CrTracker_SetOrientation(t, nullptr, &base);
    CrTracker_MoveOrientation(t, nullptr, &turn);
    CrTracker_MoveOrientation(t, nullptr, &turn);
    TVgQuaternion q, dq;
    // With a delta output q stays at 0.5 rad and dq takes both moves. They are then gone, so the
    // single move that follows leads to 0.75 rad and not to 1.25.
    CrTracker_GetOrientation(t, &q, &dq, nullptr, nullptr);
    EXPECT_NEAR(q.z, base.z, 1e-7);
    EXPECT_NEAR(dq.z, AboutZ(0.5).z, 1e-6) << "two moves of 0.25";
    CrTracker_MoveOrientation(t, nullptr, &turn);
    CrTracker_GetOrientation(t, &q, nullptr, nullptr, nullptr);
    EXPECT_NEAR(q.w, AboutZ(0.75).w, 1e-6);
    EXPECT_NEAR(q.z, AboutZ(0.75).z, 1e-6);
    CrTracker_GetOrientation(t, &q, &dq, nullptr, nullptr);
    EXPECT_EQ(dq.w, 1.0f) << "the delta is back to the identity";
}

TEST_F(CoreTracker, AnInactiveTrackerIgnoresInputAndReadsAsAtRest) {
    NotifyCount count;
    TCrTracker *t = NewTracker(NotifyCount::Notify, count.AsObject());
    const TVgPoint3D at = {1, 2, 3};
    CrTracker_SetPosition(t, nullptr, &at);
    CrTracker_SetActivation(t, kVgFalse);
    // The first SetPosition, made while active, did notify; from here on the count covers only the
    // inactive period and the return from it.
    count.calls = 0;
    const TVgPoint3D elsewhere = {5, 5, 5};
    const TVgQuaternion turn = AboutZ(1);
    CrTracker_SetPosition(t, nullptr, &elsewhere);
    const TVgVector3D away = {5, 5, 5};
    CrTracker_MovePosition(t, nullptr, &away);
    CrTracker_SetOrientation(t, nullptr, &turn);
    CrTracker_MoveOrientation(t, nullptr, &turn);
    EXPECT_EQ(count.calls, 0);
    // Values unlike the rest state, so that the zeros and identities expected below must have been
    // written by the reads. An inactive tracker fills the outputs instead of leaving them alone.
    TVgPoint3D p = {9, 9, 9};
    TVgVector3D d = {9, 9, 9};
    TVgBoolean changed = kVgTrue;
    CrTracker_GetPosition(t, &p, &d, &changed, nullptr);
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(d.x, 0.0f);
    EXPECT_FALSE(changed);
    TVgQuaternion q = {0, 1, 0, 0}, dq = {0, 1, 0, 0};
    CrTracker_GetOrientation(t, &q, &dq, &changed, nullptr);
    EXPECT_EQ(q.w, 1.0f);
    EXPECT_EQ(dq.w, 1.0f);
    CrTracker_SetActivation(t, kVgTrue);
    // x is 1, neither the 5 of the refused set nor a sum with the refused move. Input given while
    // inactive is lost, whereas button presses are still counted.
    CrTracker_GetPosition(t, &p, nullptr, nullptr, nullptr);
    EXPECT_EQ(p.x, 1.0f) << "the position from before is kept";
    EXPECT_EQ(count.calls, 0) << "reactivating notifies nobody";
}

/* The events left in the ring, drained oldest first. */
std::vector<uint32_t> Drain(TCrTracker *t) {
    // A request of 0 lies past no midpoint, so each read hands out the oldest event and removes
    // only that one. The button word serves as the event's label. The loop leaves the ring empty,
    // which the next case of a table relies on.
    std::vector<uint32_t> left;
    uint32_t buttons = 0;
    while (CrTracker_GetEventCoordinates(t, 0, &buttons, nullptr, nullptr) == kCrSuccess) left.push_back(buttons);
    return left;
}

TEST_F(CoreTracker, TheEventRingKeepsTheLastTenAndHandsOutTheNearest) {
    TCrTracker *t = NewTracker();
    EXPECT_EQ(CrTracker_GetEventCoordinates(t, 5, nullptr, nullptr, nullptr), kCrNoEvents);
    // Eleven events go into a ring of ten, so the last pushes out the first. The button word
    // carries the event's number, which makes the lost one visible.
    for (uint32_t i = 1; i <= 11; ++i) {
        const TVgPoint3D at = {(float)i, 0, 0};
        ASSERT_EQ(CrTracker_SetEventCoordinates(t, i * 10, i, &at, &kIdentity), kCrSuccess);
    }
    EXPECT_EQ(Drain(t), (std::vector<uint32_t>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));

    // Between 10 and 20 the midpoint is 15: requests 14 and 15 choose 10, the tie going to the
    // earlier event, and 16 chooses 20. The chosen event leaves the ring together with those
    // before it, so only later ones are left.
    const struct {
        uint32_t request, chosen;
        std::vector<uint32_t> left;
    } cases[] = {
        {14, 10, {20, 30}}, {15, 10, {20, 30}}, {16, 20, {30}}, {26, 30, {}}, {100, 30, {}}, {0, 10, {20, 30}},
    };
    for (const auto &c : cases) {
        for (uint32_t time : {10u, 20u, 30u}) {
            const TVgPoint3D at = {(float)time, 0, 0};
            // The time also shapes the position and the orientation, so the checks below show that
            // all outputs come from the same event.
            const TVgQuaternion q = AboutZ(time);
            CrTracker_SetEventCoordinates(t, time, time, &at, &q);
        }
        uint32_t buttons = 0;
        TVgPoint3D p;
        TVgQuaternion q;
        ASSERT_EQ(CrTracker_GetEventCoordinates(t, c.request, &buttons, &p, &q), kCrSuccess);
        EXPECT_EQ(buttons, c.chosen) << "request " << c.request;
        EXPECT_EQ(p.x, (float)c.chosen);
        EXPECT_EQ(q.z, AboutZ(c.chosen).z);
        EXPECT_EQ(Drain(t), c.left) << "request " << c.request;
    }

    /* Distances are taken whole around 2^31, where the sum of two time
     * stamps leaves 32 bits. */
    const uint32_t mid = 0x80000000u;
    // The two stamps add up to 2^32 + 100. Cut to 32 bits that would be 100, every request here
    // would seem past the midpoint, and the first would wrongly choose the later event. The true
    // midpoint is mid + 50, where the tie again goes to the earlier one.
    const struct {
        uint32_t request, chosen;
        std::vector<uint32_t> left;
    } wide[] = {{mid - 50, mid - 100, {mid + 200}}, {mid + 150, mid + 200, {}}, {mid + 50, mid - 100, {mid + 200}}};
    for (const auto &c : wide) {
        for (uint32_t time : {mid - 100, mid + 200}) CrTracker_SetEventCoordinates(t, time, time, &kOrigin, &kIdentity);
        uint32_t buttons = 0;
        ASSERT_EQ(CrTracker_GetEventCoordinates(t, c.request, &buttons, nullptr, nullptr), kCrSuccess);
        EXPECT_EQ(buttons, c.chosen) << "request " << c.request;
        EXPECT_EQ(Drain(t), c.left) << "request " << c.request;
    }

    // An inactive tracker still records events.
    CrTracker_SetActivation(t, kVgFalse);
    // 42 as the button word marks this event; finding it alone also shows that the ring was empty
    // before.
    CrTracker_SetEventCoordinates(t, 1, 42, &kOrigin, &kIdentity);
    EXPECT_EQ(Drain(t), std::vector<uint32_t>{42});
}

/* The ring is walked from the oldest event while the request lies past the
 * midpoint of an event and the one after it; in time stamps out of order
 * that is not the nearest event. */
TEST_F(CoreTracker, TheEventHandedOutIsTheFirstWhoseSuccessorLiesPastTheMidpoint) {
    TCrTracker *t = NewTracker();
    // They lie 16 below and 32 above 2^31, so their midpoint is 2^31 + 8. The request 0x7FFFFFFF
    // stays before it and chooses low, while high - 8 lies past it and chooses high.
    const uint32_t low = 0x7FFFFFF0u, high = 0x80000020u;
    // With stamps 30 and 10 the midpoint is 20, so a request of 15 stops at 30 although 10 is
    // nearer. With 10, 25 and 5 the midpoints are 17.5 and 15; a request of 20 passes both and
    // ends at 5, though 25 is nearer.
    const struct {
        const char *what;
        std::vector<uint32_t> stamps;
        uint32_t request, chosen;
        std::vector<uint32_t> left;
    } cases[] = {
        {"a later event, then an earlier one", {30, 10}, 15, 30, {10}},
        {"an earlier event after the chosen one", {30, 10, 20}, 15, 30, {10, 20}},
        {"each midpoint below the request", {10, 25, 5}, 20, 5, {}},
        {"exactly at the midpoint", {10, 20}, 15, 10, {20}},
        {"a sum past 32 bits", {low, high}, 0x7FFFFFFFu, low, {high}},
        {"both sums past 32 bits", {low, high}, high - 8, high, {}},
    };
    for (const auto &c : cases) {
        for (uint32_t stamp : c.stamps) CrTracker_SetEventCoordinates(t, stamp, stamp, &kOrigin, &kIdentity);
        uint32_t buttons = 0;
        ASSERT_EQ(CrTracker_GetEventCoordinates(t, c.request, &buttons, nullptr, nullptr), kCrSuccess) << c.what;
        EXPECT_EQ(buttons, c.chosen) << c.what;
        EXPECT_EQ(Drain(t), c.left) << c.what;
    }
}

/* A notify function that moves its own tracker again. */
struct Echo {
    TCrTracker *tracker = nullptr;
    int calls = 0, depth = 0, deepest = 0;
    // The tracker is made with a null object word, so Notify finds its state here. A test must set
    // this before the first notification.
    static Echo *current;
    static TVgStatus Notify(TVgObject, TVgControllerRef) {
        Echo &e = *current;
        ++e.calls;
        // depth rises on entry and falls on leaving, so deepest would reach 2 if a move made in
        // the loop below called this function again before it returned.
        e.deepest = std::max(e.deepest, ++e.depth);
        // Each position differs from the one before, so each set is a change worth a notification.
        // The limit on calls ends the chain: the tenth call moves nothing and leaves none pending.
        for (int i = 0; i < 3 && e.calls < 10; ++i) {
            const TVgPoint3D at = {(float)(e.calls * 10 + i), 0, 0};
            CrTracker_SetPosition(e.tracker, nullptr, &at);
        }
        --e.depth;
        return kVgSuccess;
    }
};
Echo *Echo::current;

TEST_F(CoreTracker, NotificationsRaisedInsideOneAreFoldedIntoOneMoreCall) {
    Echo echo;
    Echo::current = &echo;
    echo.tracker = NewTracker(Echo::Notify);
    const TVgPoint3D at = {1, 1, 1};
    // This set causes call 1, whose three moves are folded into call 2, and so on up to call 10.
    // Without the folding, the moves would nest or bring a call each.
    CrTracker_SetPosition(echo.tracker, nullptr, &at);
    EXPECT_EQ(echo.deepest, 1) << "never called from inside itself";
    EXPECT_EQ(echo.calls, 10) << "each call's three moves gave one more call, until it stopped moving";
    Echo::current = nullptr;
}

TEST_F(CoreTracker, DeletingDetachesItFromEveryControllerThatUsesIt) {
    TCrController *a = NewController(), *b = NewController(), *other = NewController();
    // t bypasses NewTracker because this test deletes it; TearDown would otherwise delete it a
    // second time. The tracker kept is left to the fixture.
    TCrTracker *t = CrTracker_New(nullptr, nullptr), *kept = NewTracker();
    CrController_SetTracker(a, t);
    CrController_SetTracker(b, t);
    CrController_SetTracker(other, kept);
    CrController_SetButtons(a, 0x1);
    ASSERT_EQ(CrTracker_Delete(t), kCrSuccess);
    for (TCrController *c : {a, b}) {
        // Starts as the deleted tracker, so a read that wrote nothing would not pass for a
        // detached controller.
        TCrTracker *now = t;
        CrController_GetTracker(c, &now);
        EXPECT_EQ(now, nullptr);
        TVgBoolean tracks = kVgFalse;
        CrController_Track2DCursor(c, &tracks);
        EXPECT_TRUE(tracks) << "it drives the cursor tracker again";
    }
    // Button 0 was pressed while a drove t. The deletion has to carry the held button over to the
    // cursor tracker, which passes it to the platform hook.
    EXPECT_EQ(calls.buttons.back(), 0x1u) << "a's button moved to the cursor tracker";
    TCrTracker *now = nullptr;
    CrController_GetTracker(other, &now);
    EXPECT_EQ(now, kept);
}

/* A notify function that deletes its own tracker: the record must outlive
 * the notification loop that is still running over it. */
struct SelfDelete {
    TCrTracker *tracker = nullptr;
    int calls = 0;
    static SelfDelete *current;
    static TVgStatus Notify(TVgObject, TVgControllerRef) {
        SelfDelete &s = *current;
        ++s.calls;
        // A further notification is pending when the record goes.
        const TVgPoint3D at = {(float)s.calls, 5, 5};
        // The position differs from the one being reported, so the loop has a reason to call
        // again. Only the deletion on the next line stops it.
        CrTracker_SetPosition(s.tracker, nullptr, &at);
        // The deletion succeeds at once although the outer SetPosition is still working on the
        // record, whose release must wait for that call to finish. The tracker must not be used by
        // the test after this.
        EXPECT_EQ(CrTracker_Delete(s.tracker), kCrSuccess);
        return kVgSuccess;
    }
};
SelfDelete *SelfDelete::current;

TEST_F(CoreTracker, ATrackerDeletedByItsOwnNotificationIsReleasedWhenTheLoopEnds) {
    SelfDelete s;
    SelfDelete::current = &s;
    // Made without the fixture, since the notification deletes it and TearDown must not do so
    // again.
    s.tracker = CrTracker_New(nullptr, SelfDelete::Notify);
    const TVgPoint3D at = {1, 1, 1};
    const auto start = std::chrono::steady_clock::now();
    // The outer call still answers success, although its tracker was deleted while it ran.
    EXPECT_EQ(CrTracker_SetPosition(s.tracker, nullptr, &at), kCrSuccess);
    EXPECT_EQ(s.calls, 1) << "no call after the deletion";
    /* The call runs on this thread: there is nothing to wait for. */
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500)) << "the deletion waited";
    // s is a local, so the static pointer is cleared before it goes out of scope.
    SelfDelete::current = nullptr;
}

}  // namespace
