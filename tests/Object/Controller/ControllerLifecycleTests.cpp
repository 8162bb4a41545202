/*
 * Controllers across the edges of their life, through the exports: a
 * controller that goes while its tracker reports, a new controller at the
 * address of one that went, a controller kept across a restart of the
 * library, the core's failed checks on the debugger output; and controllers
 * and trackers against a model over random sequences of values, buttons,
 * attaches and decommissions.
 */
#include "Object/SharedObject.h"
#include "VG3D.h"

#include "ControllerFixture.h"
#include "DebugCapture.h"

#include <map>
#include <random>
#include <string>

namespace {

using ControllerLife = ControllerTest;

/* A notify function that decommissions the controller that reports a
 * button release to it. */
struct Decommissioner {
    TVgControllerRef controller = nullptr;
    int calls = 0;
    TVgStatus answer = kVgFailure;
    static Decommissioner *current;
    static TVgStatus Notify(TVgTrackerObject tracker, TVgControllerRef c) {
        Decommissioner &d = *current;
        ++d.calls;
        uint32_t buttons = 1;
        VgTracker_GetButtons(tracker, &buttons);
        if (buttons == 0 && c == d.controller && d.controller) {
            d.controller = nullptr;
            d.answer = VgController_Decommission(c);
        }
        return kVgSuccess;
    }
};
Decommissioner *Decommissioner::current;

/* The controller drops its buttons on the old tracker when it switches;
 * that tracker's notify function decommissions it there and then. Each
 * reference is released once: the new tracker keeps the application's,
 * and the old one goes with the controller's. */
TEST_F(ControllerLife, ADecommissionInsideASwitchReleasesEachReferenceOnce) {
    for (bool viaDecommission : {false, true}) {
        Decommissioner d;
        Decommissioner::current = &d;
        TVgControllerRef c = NewController();
        Forget(c);
        TVgObject old = VgTracker_New(Decommissioner::Notify);
        TVgObject next = Own(VgTracker_New(nullptr));
        ASSERT_EQ(VgController_SetTracker(c, old), kVgSuccess);
        ASSERT_EQ(VgObject_Dispose(old), kVgSuccess) << "the controller holds the only reference";
        ASSERT_EQ(VgController_SetButtons(c, 0x1), kVgSuccess);
        d.controller = c;
        log->Clear();
        if (viaDecommission)
            VgController_Decommission(c);
        else
            VgController_SetTracker(c, next);
        EXPECT_EQ(d.answer, kVgSuccess) << "the inner decommission";
        EXPECT_TRUE(ZiObject_WasDisposed(old)) << "the old tracker went once its controller let go";
        EXPECT_EQ(ZiShared_GetReferenceCount(next), 1u) << "the new tracker keeps the application's reference alone";
        for (const PostRecord &e : log->errors)
            EXPECT_EQ(e.code, kVgErrorControllerFailure) << "nothing but the outer call's refusal: " << e.text;
        TVgControllerRef first = nullptr;
        ASSERT_EQ(VgController_Next(nullptr, &first), kVgSuccess);
        EXPECT_NE(first, c) << "the controller is out of the list";
        Decommissioner::current = nullptr;
    }
}

/* Blocks of the core's heap are handed out again at once, as a heap may:
 * a new controller then gets the address of the one that went. */
struct Recycler {
    static std::map<void *, size_t> sizes;
    static std::multimap<size_t, void *> freed;
    static void *Allocate(size_t size) {
        auto it = freed.find(size);
        void *block = nullptr;
        if (it != freed.end()) {
            block = it->second;
            freed.erase(it);
        } else {
            block = malloc(size);
        }
        sizes[block] = size;
        return block;
    }
    static void Release(void *block) {
        auto it = sizes.find(block);
        if (it == sizes.end()) {
            free(block);
            return;
        }
        freed.insert({it->second, block});
        sizes.erase(it);
    }
    static void Drain() {
        for (auto &f : freed) free(f.second);
        freed.clear();
        sizes.clear();
    }
};
std::map<void *, size_t> Recycler::sizes;
std::multimap<size_t, void *> Recycler::freed;

TEST_F(ControllerLife, ANewControllerAtTheAddressOfOneThatWentIsNoneOfItsMoves) {
    TCrTestHooks hooks{};
    hooks.allocate = Recycler::Allocate;
    hooks.release = Recycler::Release;
    CrTest_SetHooks(&hooks);
    ASSERT_EQ(VgCursorTracker_SetTrackDeltas(kVgTrue), kVgSuccess);
    const TVgControllerData data = {"pen", 0, 0, nullptr, nullptr};
    TVgControllerRef gone = VgController_New(&data);
    const TVgPoint3D low = {0, 0, 1}, high = {0, 0, 6};
    ASSERT_EQ(VgController_SetTrackerPosition(gone, &low), kVgSuccess);
    float depth = 0;
    uint32_t serial = 0;
    VgCursorTracker_GetAndClearDeltas(&depth, nullptr, nullptr, nullptr, &serial);
    ASSERT_EQ(VgController_Decommission(gone), kVgSuccess);
    TVgControllerRef fresh = VgController_New(&data);
    ASSERT_EQ(fresh, gone) << "the heap gave the address again";
    ASSERT_EQ(VgController_SetTrackerPosition(fresh, &high), kVgSuccess);
    depth = 0;
    VgCursorTracker_GetAndClearDeltas(&depth, nullptr, nullptr, nullptr, &serial);
    EXPECT_EQ(depth, 0.0f) << "the jump to a new controller's position is no depth move";
    EXPECT_EQ(VgController_Decommission(fresh), kVgSuccess);
    VgCursorTracker_SetTrackDeltas(kVgFalse);
    CrTest_SetHooks(nullptr);
    Recycler::Drain();
}

/* Controllers outlive a restart of the library; the tracker objects of the
 * stopped session do not, and the controller no longer reports to them. */
TEST_F(ControllerLife, AControllerKeptAcrossARestartForgetsTheTrackerOfTheOldSession) {
    Notified notified;
    Notified::current = &notified;
    TVgControllerRef c = NewController();
    TVgObject t = VgTracker_New(Notified::Record);
    ASSERT_EQ(VgController_SetTracker(c, t), kVgSuccess);
    ASSERT_EQ(VgObject_Dispose(t), kVgSuccess);
    delete log;
    log = nullptr;
    notified.calls.clear();
    EXPECT_EQ(ZiSystem_Exit(), kVgSuccess) << "the controller let go of the tracker, which went with its class";
    EXPECT_TRUE(notified.calls.empty()) << "the stop reports nothing";
    ASSERT_EQ(ZiSystem_IsInitialized(), kVgFalse);
    ASSERT_EQ(ZiSystem_Initialize(), kVgSuccess);
    log = new PostLog;
    TVgControllerRef first = nullptr;
    ASSERT_EQ(VgController_Next(nullptr, &first), kVgSuccess);
    EXPECT_EQ(first, c) << "the controller is still listed";
    TVgBoolean tracks = kVgFalse;
    ASSERT_EQ(VgController_Track2DCursor(c, &tracks), kVgSuccess);
    EXPECT_TRUE(tracks) << "it drives the cursor tracker again";
    const TVgPoint3D at = {1, 2, 3};
    ASSERT_EQ(VgController_SetTrackerPosition(c, &at), kVgSuccess);
    ASSERT_EQ(VgController_SetButtons(c, 0x3), kVgSuccess);
    EXPECT_TRUE(notified.calls.empty()) << "nothing of the old session is called";
    EXPECT_TRUE(log->errors.empty());
    Notified::current = nullptr;
}

/* A signature buffer of no bytes gets nothing and is no failed check; the
 * values need both the changed flag and the serial number; and the core's
 * failed checks reach the debugger output. */
TEST_F(ControllerLife, CheckedPointersOfTheValuesAndAnEmptySignatureBuffer) {
    DebugCapture capture;
    TVgControllerRef c = NewController({"pad", 2, 0, nullptr, nullptr});
    char untouched = 'x';
    EXPECT_EQ(VgController_GetSignature(c, &untouched, 0), kVgSuccess);
    EXPECT_EQ(untouched, 'x');
    uint32_t values[2] = {7, 7}, serial = 0;
    TVgBoolean changed = kVgFalse;
    EXPECT_EQ(VgController_GetValues(c, 2, values, nullptr, &serial), kVgFailure);
    EXPECT_EQ(VgController_GetValues(c, 2, values, &changed, nullptr), kVgFailure);
    EXPECT_EQ(values[0], 7u);
    EXPECT_TRUE(Posted(log->errors, kVgErrorControllerFailure, "ZiController_GetValues: CrController_GetValues failed."));
    EXPECT_EQ(capture.Count("ControllerCore assertion(changed != NULL) failed in file '"), 1u);
    EXPECT_EQ(capture.Count("ControllerCore assertion(serialNumber != NULL) failed in file '"), 1u);
    EXPECT_EQ(capture.Count("ControllerCore assertion("), 2u) << "the empty signature buffer reported nothing";
}

/* A notify function that moves its tracker N times in its first call only:
 * the N notifications raised meanwhile fold into one more call. */
struct Mover {
    TVgObject tracker = nullptr;
    TVgControllerRef controller = nullptr;
    int calls = 0, moves = 0;
    static Mover *current;
    static TVgStatus Notify(TVgTrackerObject, TVgControllerRef) {
        Mover &m = *current;
        if (++m.calls == 1)
            for (int i = 0; i < m.moves; ++i) {
                const TVgPoint3D at = {(float)i + 10, 0, 0};
                VgTracker_SetPosition(m.tracker, m.controller, &at);
            }
        return kVgSuccess;
    }
};
Mover *Mover::current;

TEST_F(ControllerLife, NotificationsRaisedInsideTheFirstCallFoldIntoExactlyOneMore) {
    for (int moves : {1, 2, 7, 40}) {
        Mover m;
        Mover::current = &m;
        m.moves = moves;
        m.tracker = Own(VgTracker_New(Mover::Notify));
        m.controller = NewController();
        ASSERT_EQ(VgController_SetTracker(m.controller, m.tracker), kVgSuccess);
        const TVgPoint3D at = {1, 1, 1};
        ASSERT_EQ(VgController_SetTrackerPosition(m.controller, &at), kVgSuccess);
        EXPECT_EQ(m.calls, 2) << moves << " moves in the first call";
        Mover::current = nullptr;
    }
}

/* The model of one tracker fed by a few controllers: the press counts of
 * each button, what it reports, and each controller's values and serial. */
struct TrackerModel {
    uint32_t counts[32] = {};
    uint32_t reported = 0;
    uint32_t State() const {
        uint32_t state = 0;
        for (int i = 0; i < 32; ++i)
            if (counts[i]) state |= 1u << i;
        return state;
    }
};

struct ControllerModel {
    TVgControllerRef ref = nullptr;
    bool attached = false;
    uint32_t buttons = 0; /* as last applied to its tracker */
    std::vector<uint32_t> values;
    uint32_t serial = 1, readSerial = 0;
};

TEST_F(ControllerLife, RandomInputAgainstAModelOfTheTrackerAndTheControllers) {
    for (uint32_t seed : {3u, 17u, 101u}) {
        std::mt19937 random(seed);
        Notified notified;
        Notified::current = &notified;
        TVgObject tracker = Own(VgTracker_New(Notified::Record));
        TrackerModel model;
        std::vector<ControllerModel> live;
        size_t notifications = 0;
        auto change = [&](ControllerModel &c, uint32_t buttons) {
            /* The buttons a controller holds move to and from the tracker. */
            uint32_t mask = c.buttons ^ buttons;
            for (int i = 0; i < 32; ++i) {
                if (!(mask & (1u << i))) continue;
                if (buttons & (1u << i))
                    ++model.counts[i];
                else if (model.counts[i] > 0)
                    --model.counts[i];
            }
            c.buttons = buttons;
            if (model.State() != model.reported) {
                model.reported = model.State();
                ++notifications;
            }
        };
        for (int step = 0; step < 300; ++step) {
            const std::string where = "seed " + std::to_string(seed) + " step " + std::to_string(step);
            int op = (int)(random() % 6);
            if (live.empty() || (op == 0 && live.size() < 4)) {
                ControllerModel c;
                uint32_t count = random() % 4;
                c.ref = NewController({"model", count, 0, nullptr, nullptr});
                ASSERT_NE(c.ref, nullptr) << where;
                c.values.assign(count, 0);
                live.push_back(c);
                continue;
            }
            ControllerModel &c = live[random() % live.size()];
            switch (op) {
                case 0:
                case 1: { /* buttons: only an attached controller's reach the tracker */
                    uint32_t buttons = random() & 0x7;
                    ASSERT_EQ(VgController_SetButtons(c.ref, buttons), kVgSuccess) << where;
                    if (c.attached)
                        change(c, buttons);
                    else
                        c.buttons = buttons; /* held on the cursor tracker */
                    break;
                }
                case 2: { /* values, with a count that may be more or less than the controller's */
                    uint32_t n = random() % 5;
                    std::vector<uint32_t> in(n);
                    for (uint32_t &v : in) v = random();
                    ASSERT_EQ(VgController_SetValues(c.ref, in.empty() ? &n : in.data(), n), kVgSuccess) << where;
                    for (size_t i = 0; i < std::min(in.size(), c.values.size()); ++i) c.values[i] = in[i];
                    ++c.serial;
                    break;
                }
                case 3: { /* attach or detach: the held buttons move with it */
                    uint32_t held = c.buttons;
                    if (c.attached) {
                        change(c, 0);
                        c.buttons = held;
                        ASSERT_EQ(VgController_SetTracker(c.ref, nullptr), kVgSuccess) << where;
                    } else {
                        ASSERT_EQ(VgController_SetTracker(c.ref, tracker), kVgSuccess) << where;
                        uint32_t was = c.buttons;
                        c.buttons = 0;
                        change(c, was);
                    }
                    c.attached = !c.attached;
                    break;
                }
                case 4: { /* read the values */
                    std::vector<uint32_t> out(5, 0xABCD);
                    TVgBoolean changed = kVgFalse;
                    uint32_t serial = c.readSerial;
                    ASSERT_EQ(VgController_GetValues(c.ref, 5, out.data(), &changed, &serial), kVgSuccess) << where;
                    EXPECT_EQ(changed != kVgFalse, c.readSerial != c.serial) << where;
                    if (changed) {
                        EXPECT_EQ(serial, c.serial) << where;
                        EXPECT_EQ(std::vector<uint32_t>(out.begin(), out.begin() + (long)c.values.size()), c.values)
                            << where;
                        c.readSerial = serial;
                    }
                    break;
                }
                default: { /* decommission: an attached controller's buttons leave the tracker */
                    if (c.attached) change(c, 0);
                    ASSERT_EQ(VgController_Decommission(c.ref), kVgSuccess) << where;
                    Forget(c.ref);
                    live.erase(live.begin() + (&c - live.data()));
                    break;
                }
            }
            uint32_t buttons = 0;
            ASSERT_EQ(VgTracker_GetButtons(tracker, &buttons), kVgSuccess);
            ASSERT_EQ(buttons, model.reported) << where;
            ASSERT_EQ(notified.calls.size(), notifications) << where;
            int references = 1;
            for (const ControllerModel &m : live) references += m.attached;
            ASSERT_EQ(ZiShared_GetReferenceCount(tracker), (uint32_t)references) << where;
        }
        for (const ControllerModel &c : live) {
            EXPECT_EQ(VgController_Decommission(c.ref), kVgSuccess);
            Forget(c.ref);
        }
        EXPECT_EQ(ZiShared_GetReferenceCount(tracker), 1u);
        Notified::current = nullptr;
    }
}

}  // namespace
