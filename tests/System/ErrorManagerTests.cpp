/*
 * The error manager's groups, masks, ring and flush, driven through its
 * internal operations with the entry guard's begin and end of a call.
 */
#include "System/ErrorManager.h"
#include "System/Memory.h"
#include "System/Stub.h"
#include "System/System.h"

#include "DebugCapture.h"
#include "Deliveries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ErrorDeliveries = DeliveryLog<0>;
using WarningDeliveries = DeliveryLog<1>;
using Win32Deliveries = DeliveryLog<2>;

// Fixture for tests that work on the error manager's internals. The delivery logs are static
// members told apart by their template number, so they outlive a test and have to be emptied
// before the next one. Every test then starts from a freshly started library, with its own begin
// and end of call.
class ErrorManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ErrorDeliveries::calls.clear();
        WarningDeliveries::calls.clear();
        Win32Deliveries::calls.clear();
        // A fatal failure here makes the framework skip the test body, so no test runs on a
        // library that did not start.
        ASSERT_EQ(ZiSystem_Initialize(), kVgSuccess);
    }
    // The entry count is checked before the exit. An ASSERT that fails between ZiStub_Enter and
    // ZiStub_Leave returns from the test at once, so such a test reports this count as well as its
    // own failure.
    void TearDown() override {
        EXPECT_EQ(ZgStubEntryCount, 0) << "an exported call entered and did not leave";
        ZiSystem_Exit();
    }
};

TEST_F(ErrorManagerTest, TwoErrorsInOneCallAreDeliveredOnceWithFirstAndLast) {
    ZiError_Register(ErrorDeliveries::Record, 3);
    ASSERT_TRUE(ZiStub_Enter());
    ZmError_Post(kVgErrorInvalidData, "one");
    // The second post moves only the group's last code. The first code stays the one from the
    // earlier post, and a single delivery carries both.
    ZmError_Post(kVgErrorInvalidObject, "two");
    EXPECT_TRUE(ErrorDeliveries::calls.empty()) << "nothing is delivered inside the call";
    ZiStub_Leave();
    ASSERT_EQ(ErrorDeliveries::calls.size(), 1u);
    EXPECT_EQ(ErrorDeliveries::calls[0].first, kVgErrorInvalidData);
    EXPECT_EQ(ErrorDeliveries::calls[0].last, kVgErrorInvalidObject);
    EXPECT_EQ(ErrorDeliveries::calls[0].reference, 3);
}

TEST_F(ErrorManagerTest, NestedCallsDeliverOnlyWhenTheOutermostLeaves) {
    ZiError_Register(ErrorDeliveries::Record, 0);
    ASSERT_TRUE(ZiStub_Enter());
    ASSERT_TRUE(ZiStub_Enter());
    ZmError_Post(kVgErrorInvalidData, NULL);
    // This leave takes the nesting from two to one. The flush belongs to the step from one to
    // zero, so the posted error stays pending.
    ZiStub_Leave();
    EXPECT_TRUE(ErrorDeliveries::calls.empty());
    ZiStub_Leave();
    EXPECT_EQ(ErrorDeliveries::calls.size(), 1u);
}

TEST_F(ErrorManagerTest, WarningsAreDeliveredOnlyWithAHandler) {
    DebugCapture capture;
    ASSERT_TRUE(ZiStub_Enter());
    // No handler exists yet, so this warning stays unread and undelivered in its group. It comes
    // up again below as the first code of a later call's delivery.
    ZmWarning_Post(kVgWarningInternal, "w");
    ZiStub_Leave();
    EXPECT_TRUE(capture.Lines().empty()) << "an unhandled warning writes nothing";
    ZiWarning_Register(WarningDeliveries::Record, 0);
    ASSERT_TRUE(ZiStub_Enter());
    // The group still holds the earlier warning, so this code becomes the last one only. The
    // handler is called once for the pair, although the two were posted in different calls.
    ZmWarning_Post(kVgWarningPossibleLeak, "w");
    ZiStub_Leave();
    ASSERT_EQ(WarningDeliveries::calls.size(), 1u);
    EXPECT_EQ(WarningDeliveries::calls[0].first, kVgWarningInternal) << "the unread first warning is kept";
    EXPECT_EQ(WarningDeliveries::calls[0].last, kVgWarningPossibleLeak);
}

TEST_F(ErrorManagerTest, ImmediateWarningReachesTheHandlerAtOnceAndAtTheFlush) {
    ZiWarning_Register(WarningDeliveries::Record, 0);
    ASSERT_TRUE(ZiStub_Enter());
    // An immediate warning goes to the handler from within the post, while the call is still open.
    // That delivery does not mark the group as read, so the leave delivers it again and the count
    // goes from 1 to 2.
    ZmWarning_Post(kVgWarningImmediate, NULL);
    EXPECT_EQ(WarningDeliveries::calls.size(), 1u);
    ZiStub_Leave();
    EXPECT_EQ(WarningDeliveries::calls.size(), 2u);
}

TEST_F(ErrorManagerTest, Win32PostFillsItsGroupAndClearingErrorsClearsIt) {
    ZiErrorManager_Register(ZcErrorGroup_Win32, Win32Deliveries::Record, 0);
    ZiError_Register(ErrorDeliveries::Record, 0);
    ASSERT_TRUE(ZiStub_Enter());
    // One post fills two groups: the system code 5 goes to the Win32 group, and the error group
    // receives kVgErrorWin32System.
    ZmWin32Error_Post(5, "access");
    EXPECT_EQ(ZiErrorManager_PeekLast(ZcErrorGroup_Win32), 5);
    EXPECT_EQ(ZiError_PeekLast(), kVgErrorWin32System);
    // Clearing the error group takes the Win32 group with it. Both are then empty at the leave, so
    // neither of the two registered handlers is called.
    ZiError_Clear();
    EXPECT_EQ(ZiErrorManager_PeekLast(ZcErrorGroup_Win32), 0) << "group 5 is cleared with an error group led by -28385";
    EXPECT_EQ(ZiError_PeekLast(), 0);
    ZiStub_Leave();
    EXPECT_TRUE(ErrorDeliveries::calls.empty());
    EXPECT_TRUE(Win32Deliveries::calls.empty());
}

TEST_F(ErrorManagerTest, GetMarksTheGroupReadAndStopsItsDelivery) {
    ZiError_Register(ErrorDeliveries::Record, 0);
    ASSERT_TRUE(ZiStub_Enter());
    ZmError_Post(kVgErrorInvalidData, NULL);
    int32_t first = 0;
    EXPECT_EQ(ZiError_Get(&first), kVgErrorInvalidData);
    EXPECT_EQ(first, kVgErrorInvalidData);
    // Reading marks the group but does not empty it, so a second read within the same call gives
    // the same code.
    EXPECT_EQ(ZiError_Get(NULL), kVgErrorInvalidData) << "a null pointer is allowed";
    ZiStub_Leave();
    EXPECT_TRUE(ErrorDeliveries::calls.empty()) << "what the caller read is not delivered";
    // The clearing of read groups happens on entry, not on leaving, which is why a new outermost
    // call is opened before peeking.
    ASSERT_TRUE(ZiStub_Enter());
    EXPECT_EQ(ZiError_PeekLast(), 0) << "the next outermost call clears read groups";
    ZiStub_Leave();
}

TEST_F(ErrorManagerTest, ATextThatDoesNotFitBeforeTheRingsEndIsStoredAtItsStart) {
    // With its terminator each text takes one byte more than half the ring, so two of them cannot
    // lie one behind the other. The first starts at the ring's beginning, and what is left behind
    // it is too short for the second.
    std::string big(ZcSaveMessageBufferSize / 2, 'a');
    ZiError_Register(ErrorDeliveries::Record, 0);
    ASSERT_TRUE(ZiStub_Enter());
    // ZiError_Post takes the text as it is. ZmError_Post would build a location text, which is cut
    // to ZcErrorFormatBufferSize, and the length would no longer be half the ring.
    ZiError_Post(kVgErrorInvalidData, big.c_str());
    // The saved message points into the ring itself. The next post overwrites those bytes, so this
    // pointer serves only to compare addresses and not to read the first text.
    const char *firstSaved = ZgErrorClient.errGroup[0].message;
    ZiError_Post(kVgErrorInvalidData, big.c_str());
    const char *wrapped = ZgErrorClient.errGroup[0].message;
    EXPECT_EQ(wrapped, firstSaved) << "the second half-ring text wraps to the start";
    EXPECT_EQ(std::string(wrapped), big);
    ZiStub_Leave();
}

TEST_F(ErrorManagerTest, OverlongTextsAreCutToTheirBuffers) {
    DebugCapture capture;
    std::string huge(3 * ZcSaveMessageBufferSize, 'x');
    ASSERT_TRUE(ZiStub_Enter());
    ZiError_Post(kVgErrorInvalidData, huge.c_str());
    size_t saved = strlen(ZgErrorClient.errGroup[0].message);
    // One byte of the ring is kept for the terminator, so the longest text is one character
    // shorter than the buffer.
    EXPECT_EQ(saved, (size_t)ZcSaveMessageBufferSize - 1) << "a text longer than the ring is cut to fit";
    ZiError_Clear();
    // The same text now passes through the location format first, so the smaller format buffer
    // sets the limit and not the ring.
    ZmError_Post(kVgErrorInvalidData, huge.c_str());
    size_t located = strlen(ZgErrorClient.errGroup[0].message);
    EXPECT_EQ(located, (size_t)ZcErrorFormatBufferSize - 1) << "a location text is cut to 512 bytes";
    ZiStub_Leave();
    // With no handler registered the leave writes to the debugger output. The cleared first post
    // leaves nothing behind, so there is one line only.
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_LE(capture.Lines()[0].size(), 511u) << "the debugger line keeps to its 512-byte buffer";
    // The newline must survive the cut, or the next debugger line would run on from this one.
    EXPECT_EQ(capture.Lines()[0].back(), '\n');
}

TEST_F(ErrorManagerTest, PostsOutsideACallAreDeliveredAtOnce) {
    ZiError_Register(ErrorDeliveries::Record, 0);
    // No call is open, so there is no later leave that could flush the group. The post has to
    // deliver by itself.
    ZmError_Post(kVgErrorInvalidData, NULL);
    EXPECT_EQ(ErrorDeliveries::calls.size(), 1u);
    EXPECT_EQ(ZgErrorClient.state, 1u);
}

TEST_F(ErrorManagerTest, LocationTextNamesTheFileLineAndExpression) {
    ASSERT_TRUE(ZiStub_Enter());
    ZiError_PostAt(kVgErrorInvalidData, "a/b/c.cpp", 12, "expr");
    EXPECT_STREQ(ZgErrorClient.errGroup[0].message, "c.cpp:12:expr");
    // Only '/' counts as a separator, so this path is kept whole. A null expression drops the
    // second colon too and leaves the text as file and line.
    ZiError_PostAt(kVgErrorInvalidData, "a\\b\\c.cpp", 12, NULL);
    EXPECT_STREQ(ZgErrorClient.errGroup[0].message, "a\\b\\c.cpp:12") << "a backslash is not a separator";
    ZiStub_Leave();
}

TEST_F(ErrorManagerTest, ReallocatingToZeroFreesTheBlockAndPostsOutOfMemory) {
    void *block = ZiMemory_Reallocate(NULL, 16);
    ASSERT_NE(block, nullptr) << "a null block is allocated";
    EXPECT_EQ(ZiError_PeekLast(), 0) << "allocating posts nothing";
    EXPECT_EQ(ZiMemory_Reallocate(block, 0), nullptr) << "size 0 frees the block (the leak check sees it go)";
    // This runs outside a call, so the error has already been delivered. Delivery does not empty
    // the group, and the code can still be peeked.
    EXPECT_EQ(ZiError_PeekLast(), kVgErrorOutOfMemory) << "and posts like every null answer";
    ZiError_Clear();
    // The count starts here: with 2 the next allocation succeeds and the one after it fails.
    ZiMemory_FailAllocationAfter(2);
    void *one = ZiMemory_Allocate(8);
    EXPECT_NE(one, nullptr);
    EXPECT_EQ(ZiMemory_Allocate(8), nullptr) << "the planned second allocation fails";
    EXPECT_EQ(ZiError_PeekLast(), kVgErrorOutOfMemory);
    ZiMemory_Free(one);
    // Zero withdraws the plan, so that no later allocation fails because of this test.
    ZiMemory_FailAllocationAfter(0);
}

// A plain test without the fixture, because the fixture would already have started the library and
// the failing start is the subject here.
TEST(ErrorStart, FailingStartStepUnwindsAndLeavesTheLibraryDown) {
    /* The first allocation of the start is far from the first; failing a
     * range of them must each leave the library down and restartable. */
    for (uint32_t n = 1; n <= 3; ++n) {
        // The plan must be set before the start, since it counts the allocations that the start
        // itself makes.
        ZiMemory_FailAllocationAfter(n);
        TVgStatus status = ZiSystem_Initialize();
        ZiMemory_FailAllocationAfter(0);
        if (status == kVgSuccess) {
            // A start that needs fewer than n allocations succeeds. It is matched with an exit so
            // that the next round again begins with the library down.
            EXPECT_EQ(ZiSystem_Exit(), kVgSuccess);
            continue;
        }
        EXPECT_FALSE(ZiSystem_IsInitialized());
    }
    // A full start after the failed ones shows that unwinding left nothing behind that blocks it.
    ASSERT_EQ(ZiSystem_Initialize(), kVgSuccess);
    EXPECT_EQ(ZiSystem_Exit(), kVgSuccess);
}

}  // namespace
