/*
 * The fixture of the container and helper tests: a clear error manager
 * (posts outside a call are delivered at once), no planned allocation
 * failure, and the debugger output captured, so that every assertion line a
 * test provokes is counted and any other one fails the test.
 */
#ifndef VG_TEST_UTILITY_TEST_H
#define VG_TEST_UTILITY_TEST_H

#include "DebugCapture.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <gtest/gtest.h>

#include <string>

class UtilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZiErrorManager_Reset();
        ZiMemory_FailAllocationAfter(0);
    }

    void TearDown() override {
        ZiMemory_FailAllocationAfter(0);
        EXPECT_EQ(AssertionLines(), expectedAssertions)
            << "assertion lines other than the expected ones: " << AllLines();
        ZiErrorManager_Reset();
    }

    size_t AssertionLines() const { return capture.Count("Assertion("); }

    std::string AllLines() const {
        std::string all;
        for (const std::string &line : capture.Lines()) all += line;
        return all;
    }

    /* The latest error code posted since the group was last cleared (0 for
     * none); reading marks the group read. */
    static TVgError LastError() {
        TVgError first = 0;
        return ZiError_Get(&first);
    }

    static TVgWarning LastWarning() {
        TVgWarning first = 0;
        return ZiWarning_Get(&first);
    }

    /* Starts over between the tries of an out-of-memory loop. */
    static void PlanFailure(uint32_t n) {
        ZiErrorManager_Reset();
        ZiMemory_FailAllocationAfter(n);
    }

    DebugCapture capture;
    size_t expectedAssertions = 0;
};

#endif
