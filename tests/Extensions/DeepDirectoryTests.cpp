/*
 * The core library in a folder as deep as the longest path leaves room for
 * (its platform library's path is 4,095 characters): its own file name is
 * taken whole, so the plug-in beside it loads, and the folder above, where
 * another plug-in lies, is not searched.
 */
#include "PlugInFixture.h"

#include <string.h>

namespace {

using DeepDirectory = PlugInTest;

TEST_F(DeepDirectory, ALibraryAtTheLongestPathLoadsThePlugInBesideItOnly) {
    std::string directory = ScenarioDirectory();
    ASSERT_EQ(directory.size() + strlen("libVgPlatform.so"), (size_t)ZP_MAX_PATH - 1)
        << "the real path of the scenario's folder differs in length from the one configured";
    ASSERT_EQ(VgInitialize(), kVgSuccess);
    EXPECT_EQ(Count("beside: attach 1"), 1u) << "the library's folder is searched";
    EXPECT_EQ(Count("parent: attach"), 0u) << "the folder above the library's is not";
    EXPECT_EQ(Count("Velograph 3D Error"), 0u) << "nothing is too long";
}

}  // namespace
