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
    ASSERT_GE(directory.size() + strlen("libVG3D.so"), (size_t)MAX_PATH)
        << "the real path of " << directory << " differs in length from the one configured";
    ASSERT_LT(parentLength, (size_t)MAX_PATH - 1) << "the folder above must fit the buffer";
    ASSERT_EQ(VgInitialize(), kVgSuccess) << "without its own file name the library starts without plug-ins";
    EXPECT_EQ(Count("parent: attach"), 0u) << "the folder above the library's is not searched";
}

}  // namespace
