/*
 * The core library in a folder whose path does not fit the 260-character
 * buffer for the library's own file name. A name cut short would point into
 * the folder above, where a plug-in lies; the start must load nothing.
 */
#include "PlugInFixture.h"

#include <string.h>

namespace {

using DeepDirectory = PlugInTest;

TEST_F(DeepDirectory, LibraryNameThatDoesNotFitLoadsNoPlugIn) {
    std::string directory = ScenarioDirectory();
    size_t parentLength = directory.rfind('/', directory.size() - 2) + 1;
    if (directory.size() + strlen("libVG3D.so") < MAX_PATH || parentLength >= MAX_PATH - 1)
        GTEST_SKIP() << "the real path of " << directory << " differs in length from the configured one";
    ASSERT_EQ(VgInitialize(), kVgSuccess) << "without its own file name the library starts without plug-ins";
    EXPECT_EQ(Count("parent: attach"), 0u) << "the folder above the library's is not searched";
}

}  // namespace
