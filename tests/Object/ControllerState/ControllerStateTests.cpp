/*
 * Controller states: a save keeps a controller's non-empty channels and
 * resets every channel, a restore writes what was kept back, checked
 * against a driver whose channels live in a map; a save that fails part of
 * the way, a channel that claims more than it can hand over, and the checks
 * of the exports.
 */
#include "Object/ControllerState/ControllerState.h"
#include "Object/SharedObject.h"
#include "VG3D.h"

#include "ControllerFixture.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Channels = std::map<uint32_t, Bytes>;

// Connects the controllers of these tests to a driver that keeps channel data in a map. Tests fill
// driver.channels to play the device and read driver.writes to see which writes reached it and in
// what order.
class ControllerState : public ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        MapDriver::current = &driver;
    }
    void TearDown() override {
        // The base class finishes first, while the driver can still be reached, and only then is
        // the pointer to this fixture's member cleared.
        ControllerTest::TearDown();
        MapDriver::current = nullptr;
    }
    /* The channels that hold data. */
    Channels Held() const {
        // A reset channel may stay in the map with no bytes. Leaving such entries out makes it
        // equal to a channel that was never there, so whole maps can be compared.
        Channels held;
        for (const auto &[channel, bytes] : driver.channels)
            if (!bytes.empty()) held[channel] = bytes;
        return held;
    }
    MapDriver driver;
};

TEST_F(ControllerState, ASaveResetsEveryChannelAndARestorePutsTheDataBack) {
    driver.channels = {{0, {1, 2}}, {2, {3, 4, 5}}, {4, Bytes(256, 7)}, {9, {8}}};
    TVgControllerRef c = NewController(driver.Data(5));  // channel 9 lies beyond the count
    TVgObject state = Own(VgControllerState_New(c));
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(VgShared_GetType(state), kVgSharedTypeControllerState);
    // This copy includes channel 9, which the save must neither keep nor reset because the
    // controller has only channels 0 to 4.
    const Channels before = Held();

    ASSERT_EQ(VgControllerState_SaveAndReset(state), kVgSuccess);
    EXPECT_EQ(Held(), (Channels{{9, {8}}})) << "channels 0 to 4 are empty";
    ASSERT_EQ(driver.writes.size(), 5u) << "every channel is reset, the empty ones too";
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(driver.writes[i].channel, i);
        EXPECT_TRUE(driver.writes[i].cleared);
        EXPECT_EQ(driver.writes[i].dataSize, 0u);
    }

    // Channel 1 was empty at the save, so the state holds nothing for it and the restore must
    // leave the 42 alone.
    driver.channels[1] = {42};  // written while the state was aside
    driver.writes.clear();
    ASSERT_EQ(VgControllerState_Restore(state), kVgSuccess);
    Channels expected = before;
    expected[1] = {42};
    EXPECT_EQ(Held(), expected) << "the saved channels are back; the empty one is not written";
    // Of the five channels only 0, 2 and 4 held data, so there are three writes.
    ASSERT_EQ(driver.writes.size(), 3u);
    EXPECT_EQ(driver.writes[0].channel, 0u) << "in ascending order";
    EXPECT_EQ(driver.writes[2].channel, 4u);

    // With everything wiped, only what the state itself holds can return: channel 1's 42 and
    // channel 9 stay away because they were never saved.
    driver.channels = {};
    ASSERT_EQ(VgControllerState_Restore(state), kVgSuccess) << "a restore can be repeated";
    EXPECT_EQ(Held(), (Channels{{0, {1, 2}}, {2, {3, 4, 5}}, {4, Bytes(256, 7)}}));
}

// A second save replaces the first and does not add to it. Channel 0 reads empty the second time,
// so its earlier copy {1} must be dropped, and the restore writes only channel 1 with {9}.
TEST_F(ControllerState, ASecondSaveHoldsWhatTheResetChannelsRead) {
    driver.channels = {{0, {1}}, {1, {2}}};
    TVgControllerRef c = NewController(driver.Data(2));
    TVgObject state = Own(VgControllerState_New(c));
    ASSERT_EQ(VgControllerState_SaveAndReset(state), kVgSuccess);
    driver.channels[1] = {9};
    ASSERT_EQ(VgControllerState_SaveAndReset(state), kVgSuccess);
    driver.channels = {};
    driver.writes.clear();
    ASSERT_EQ(VgControllerState_Restore(state), kVgSuccess);
    EXPECT_EQ(Held(), (Channels{{1, {9}}}));
    EXPECT_EQ(driver.writes.size(), 1u);

    TVgControllerRef bare = NewController();  // no channels, no driver
    TVgObject none = Own(VgControllerState_New(bare));
    EXPECT_EQ(VgControllerState_SaveAndReset(none), kVgSuccess);
    EXPECT_EQ(VgControllerState_Restore(none), kVgSuccess);
}

// The save finishes each channel before the next: read, copy, reset. The failure hits between the
// read and the reset of channel 1, so no data is lost: channel 0 is in the state, and channels 1
// and 2 are still in the driver.
TEST_F(ControllerState, ASaveThatFailsPartOfTheWayKeepsWhatItSavedAndTouchesNoMore) {
    driver.channels = {{0, {1}}, {1, {2}}, {2, {3}}};
    TVgControllerRef c = NewController(driver.Data(3));
    TVgObject state = Own(VgControllerState_New(c));
    // This counts the library's own allocations, not the core's; the first is the copy of channel
    // 0.
    ZiMemory_FailAllocationAfter(2);  // the copy of channel 1
    EXPECT_EQ(VgControllerState_SaveAndReset(state), kVgFailure);
    EXPECT_TRUE(log->HasError(kVgErrorOutOfMemory));
    EXPECT_EQ(Held(), (Channels{{1, {2}}, {2, {3}}})) << "channel 1 read but not reset; channel 2 untouched";
    // The driver is emptied so that what appears after the restore can come only from the state.
    driver.channels = {};
    ASSERT_EQ(VgControllerState_Restore(state), kVgSuccess);
    EXPECT_EQ(Held(), (Channels{{0, {1}}}));
}

TEST_F(ControllerState, AChannelThatClaimsMoreThanItCanHandOverIsNeitherKeptNorReset) {
    driver.channels = {{0, {1}}, {1, Bytes(10, 5)}};
    TVgControllerRef c = NewController(driver.Data(2));
    TVgObject state = Own(VgControllerState_New(c));
    // The claim is raised only after the controller and the state exist, so it is the save that
    // meets it. The 256 bytes of the first test pass; 300 must be refused.
    driver.claimedSize = 300;
    EXPECT_EQ(VgControllerState_SaveAndReset(state), kVgFailure);
    EXPECT_TRUE(log->HasError(kVgErrorControllerFailure));
    driver.claimedSize = 0;
    EXPECT_EQ(Held(), (Channels{{0, {1}}, {1, Bytes(10, 5)}})) << "the first channel already claimed too much";
}

TEST_F(ControllerState, TheExportsCheckTheirArguments) {
    log->Clear();
    EXPECT_EQ(VgControllerState_New(nullptr), nullptr);
    EXPECT_TRUE(Posted(log->errors, kVgErrorParameterNULL, "controllerRef"));
    TVgObject tracker = Own(VgTracker_New(nullptr));
    // A null object and a tracker get the same answer, kVgErrorInvalidObject; unlike the
    // controller reference above, a null state has no error of its own.
    for (TVgObject wrong : {(TVgObject) nullptr, tracker}) {
        log->Clear();
        EXPECT_EQ(VgControllerState_SaveAndReset(wrong), kVgFailure);
        EXPECT_TRUE(Posted(log->errors, kVgErrorInvalidObject, "controllerState"));
        log->Clear();
        EXPECT_EQ(VgControllerState_Restore(wrong), kVgFailure);
        EXPECT_TRUE(Posted(log->errors, kVgErrorInvalidObject, "controllerState"));
    }

    // Any reference makes a state; a bad one shows at the first save.
    uint32_t stranger[32] = {};
    log->Clear();
    TVgObject state = Own(VgControllerState_New(reinterpret_cast<TVgControllerRef>(stranger)));
    ASSERT_NE(state, nullptr);
    // The save asks for the channel count before anything else, so that is the routine named in
    // the error.
    EXPECT_EQ(VgControllerState_SaveAndReset(state), kVgFailure);
    EXPECT_TRUE(Posted(log->errors, kVgErrorControllerFailure,
                       "ZiController_GetChannelCount: CrController_GetChannelCount failed."));

    // So does a controller decommissioned since: its freed record is not read.
    TVgControllerRef gone = NewController(driver.Data(1));
    TVgObject orphan = Own(VgControllerState_New(gone));
    Forget(gone);
    // A state does not keep its controller alive, so the decommission succeeds while the state
    // still holds the reference.
    ASSERT_EQ(VgController_Decommission(gone), kVgSuccess);
    log->Clear();
    EXPECT_EQ(VgControllerState_SaveAndReset(orphan), kVgFailure);
    EXPECT_TRUE(Posted(log->errors, kVgErrorControllerFailure,
                       "ZiController_GetChannelCount: CrController_GetChannelCount failed."));
}

}  // namespace
