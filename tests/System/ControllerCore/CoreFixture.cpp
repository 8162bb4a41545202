/*
 * The controller core fixture: hooks that record the core's output and the
 * platform calls of the cursor tracker, and the clean-up of what a test made.
 */
#include "CoreFixture.h"

#include <algorithm>

namespace {

// Set only between SetUp and TearDown, and tested for null by each hook below. The hooks are plain
// functions whose parameters leave no room for the fixture, so they reach its calls through this
// pointer.
CoreCalls *gCalls;

void iOutput(const char *text) {
    if (gCalls) gCalls->output.push_back(text);
}
TCrStatus iPrepare(void) {
    if (!gCalls) return kCrSuccess;
    ++gCalls->prepares;
    return gCalls->prepareAnswer;
}
void iSetPosition(float x, float y) {
    if (gCalls) gCalls->positions.push_back({x, y});
}
void iMove(float dx, float dy) {
    if (gCalls) gCalls->moves.push_back({dx, dy});
}
void iSetButtons(uint32_t buttons) {
    if (gCalls) gCalls->buttons.push_back(buttons);
}

}  // namespace

bool CoreCalls::HasOutput(const std::string &text) const {
    return std::find(output.begin(), output.end(), text) != output.end();
}

TVgStatus NotifyCount::Notify(TVgObject trackerObject, TVgControllerRef controllerRef) {
    NotifyCount *count = reinterpret_cast<NotifyCount *>(trackerObject);
    ++count->calls;
    count->lastController = controllerRef;
    return kVgSuccess;
}

void CoreTest::SetUp() {
    gCalls = &calls;
    const TCrTestHooks hooks = {iOutput, iPrepare, iSetPosition, iMove, iSetButtons, nullptr, nullptr};
    CrTest_SetHooks(&hooks);
    ASSERT_EQ(CrLibrary_Init(), kCrSuccess);
    // The start itself may have used the hooks; dropping those records lets a test count from
    // zero. Clear keeps prepareAnswer.
    calls.Clear();
}

void CoreTest::TearDown() {
    CrMemory_FailAllocationAfter(0);
    for (TCrController *c : controllers) {
        // Detaching comes first, so that no controller here still uses a tracker when the trackers
        // are deleted below. A test that decommissions a controller or deletes a tracker itself
        // must call Forget, or these calls run on it again.
        EXPECT_EQ(CrController_SetTracker(c, nullptr), kCrSuccess);
        EXPECT_EQ(CrController_Decommission(c), kCrSuccess);
    }
    for (TCrTracker *t : trackers) EXPECT_EQ(CrTracker_Delete(t), kCrSuccess);
    CrCursorTracker_SetNotifyFunc(nullptr);
    // A test may end with the core stopped, so the exit depends on its state. The hooks go after
    // it, while gCalls is still set.
    if (Started()) CrLibrary_Exit();
    CrTest_SetHooks(nullptr);
    gCalls = nullptr;
}

TCrController *CoreTest::NewController(const TVgControllerData &data) {
    TCrController *c = CrController_New(&data);
    if (c) controllers.push_back(c);
    return c;
}

TCrTracker *CoreTest::NewTracker(TVgTrackerNotifyFunc notify, TVgObject object) {
    TCrTracker *t = CrTracker_New(object, notify);
    if (t) trackers.push_back(t);
    return t;
}

// The controller must be one that NewController recorded and that is not yet forgotten: erasing
// the end iterator is undefined.
void CoreTest::Forget(TCrController *c) { controllers.erase(std::find(controllers.begin(), controllers.end(), c)); }
void CoreTest::Forget(TCrTracker *t) { trackers.erase(std::find(trackers.begin(), trackers.end(), t)); }

std::vector<TCrController *> CoreTest::List() {
    std::vector<TCrController *> list;
    TCrController *c = nullptr;
    while (CrController_Next(c, &c) == kCrSuccess && c != nullptr) list.push_back(c);
    return list;
}

/* A start while started answers 3 and changes nothing. */
bool CoreTest::Started() {
    // The probe is a real start. If the core was stopped, the exit below undoes it; if it was
    // running, the text "Initialized twice" is added to the recorded output.
    if (CrLibrary_Init() == kCrInitializedTwice) return true;
    CrLibrary_Exit();
    return false;
}
