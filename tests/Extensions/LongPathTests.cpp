/*
 * Plug-in paths at the platform's limit of 260 characters: a path of 259
 * characters (with its terminator the whole buffer) is loaded, one of 260 is
 * skipped. CMake names the two files to those lengths for this directory.
 */
#include "PlugInFixture.h"

#include <string.h>

namespace {

using LongPath = PlugInTest;

TEST_F(LongPath, PathThatFitsLoadsAndLongerOneIsSkipped) {
    std::string directory = ScenarioDirectory();
    ASSERT_EQ(directory.size() + strlen(VG_FITTING_PLUGIN), 259u)
        << "the real path of " << directory << " differs in length from the one configured";
    ASSERT_EQ(directory.size() + strlen(VG_LONG_PLUGIN), 260u);
    ASSERT_EQ(VgInitialize(), kVgSuccess);
    EXPECT_EQ(Count("fits: attach 1"), 1u) << "a 259-character path is loaded";
    EXPECT_EQ(Count("toolong: attach"), 0u) << "a 260-character path does not fit the buffer and is skipped";
}

}  // namespace
