/*
 * Plug-in paths at the longest the system takes, 4,095 characters: a path
 * of that length (with its terminator the whole buffer of 4,096) is loaded;
 * one character more is posted, naming the file, and left out. CMake lays
 * out the folder and names the two files to those lengths.
 */
#include "PlugInFixture.h"

#include <string.h>

namespace {

using LongPath = PlugInTest;

TEST_F(LongPath, TheLongestPathLoadsAndALongerOneIsPostedAndLeftOut) {
    std::string directory = ScenarioDirectory();
    ASSERT_EQ(directory.size() + strlen(VG_FITTING_PLUGIN), (size_t)ZP_MAX_PATH - 1)
        << "the real path of the scenario's folder differs in length from the one configured";
    ASSERT_EQ(directory.size() + strlen(VG_LONG_PLUGIN), (size_t)ZP_MAX_PATH);
    ASSERT_EQ(VgInitialize(), kVgSuccess);
    EXPECT_EQ(Count("fits: attach 1"), 1u) << "a path of 4,095 characters is loaded";
    EXPECT_EQ(Count("toolong: attach"), 0u) << "a path of 4,096 characters is not";
    const std::string post = "Velograph 3D Error -28385:Extensions.cpp:";
    std::string text = ":iExtensions_LoadPlugIn: ";
    text.append(VG_LONG_PLUGIN).append(" not loaded, the path is longer than 4095 characters");
    long line = Position(post);
    ASSERT_GE(line, 0) << "the path too long is posted while the library starts";
    EXPECT_NE(Lines()[line].find(text), std::string::npos) << Lines()[line];
    EXPECT_EQ(Count(post), 1u);
    TVgError first = 0;
    EXPECT_EQ(VgError_Get(&first), kVgErrorWin32System) << "the post stays for the application to read";
    EXPECT_EQ(first, kVgErrorWin32System);
}

}  // namespace
