/*
 * What the library does before it is first started: calls fail with
 * -28490, which is recorded but not delivered until a call frame runs.
 */
#include "VG3D.h"

#include "DebugCapture.h"

#include <gtest/gtest.h>

TEST(BeforeFirstStart, CallsFailAndNothingIsDelivered) {
    DebugCapture capture;
    EXPECT_FALSE(VgIsInitialized());
    uint32_t major = 0, minor = 0;
    EXPECT_EQ(VgGetVersion(&major, &minor), kVgFailure);
    EXPECT_EQ(major, 0u) << "nothing is written when the library is down";
    EXPECT_EQ(VgExit(), kVgFailure);
    EXPECT_TRUE(capture.Lines().empty()) << "before the first start posts are recorded, not delivered";
    TVgError first = 0;
    EXPECT_EQ(VgError_Get(&first), kVgErrorNotInitialized);
    EXPECT_EQ(first, kVgErrorNotInitialized);
}
