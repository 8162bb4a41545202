/*
 * Engine paths at the longest the system takes, 4,095 characters: an
 * engine plug-in at that path is loaded; one whose path is one character
 * longer is named on the debugger output (the engine layer posts nothing to
 * the core) and left out.
 */
#include "EngineScenario.h"

namespace {

using LongPaths = EngineScenario;

TEST_F(LongPaths, TheLongestPathLoadsAndALongerOneIsReportedAndLeftOut) {
    const std::string fitting = KY_FITTING_PLUGIN, tooLong = KY_LONG_PLUGIN;
    ASSERT_EQ((Directory() + fitting).size(), (size_t)ZP_MAX_PATH - 1)
        << "the real path of the scenario's folder differs in length from the one configured";
    ASSERT_EQ((Directory() + tooLong).size(), (size_t)ZP_MAX_PATH);
    EXPECT_EQ(StartupCount("fits: attach 1"), 1u);
    EXPECT_EQ(StartupCount("toolong: attach"), 0u);
    EXPECT_EQ(StartupCount("KyMgrLoadPlugins: " + tooLong + " not loaded, the path is longer than 4095 characters"),
              1u);
    EXPECT_EQ(Engines(), (std::vector<std::string>{"Tavrin Software", "fits#0"}));
}

}  // namespace
