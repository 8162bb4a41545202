/*
 * The core library in a directory without plug-in files.
 */
#include "PlugInFixture.h"

namespace {

using NoPlugIn = PlugInTest;

TEST_F(NoPlugIn, StartAndExitSucceedQuietly) {
    ASSERT_EQ(VgInitialize(), kVgSuccess);
    EXPECT_EQ(VgExit(), kVgSuccess);
    EXPECT_TRUE(Lines().empty()) << "nothing is reported: " << (Lines().empty() ? "" : Lines()[0]);
}

}  // namespace
