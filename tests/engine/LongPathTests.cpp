/*
 * Plug-in paths against the 260 characters KYVEX keeps: a plug-in whose
 * full path is longer is skipped.
 */
#include "EngineScenario.h"

namespace {

using LongPaths = EngineScenario;

TEST_F(LongPaths, OnlyPlugInsWhosePathsFitAreLoaded) {
    const std::string fitting = KY_FITTING_PLUGIN, tooLong = KY_LONG_PLUGIN;
    if (fitting.empty()) GTEST_SKIP() << "the build directory is too deep for this scenario";
    EXPECT_EQ((Directory() + fitting).size(), 259u);
    EXPECT_EQ((Directory() + tooLong).size(), 260u);
    EXPECT_EQ(StartupCount("fits: attach 1"), 1u);
    EXPECT_EQ(StartupCount("toolong: attach"), 0u);
    EXPECT_EQ(Engines(), (std::vector<std::string>{"Tavrin Software", "fits#0"}));
}

}  // namespace
