/*
 * KYVEX in a folder as deep as the longest path leaves room for (its
 * platform library's path is 4,095 characters): its own file name is taken
 * whole, so the engine beside it loads, and the folder above, where another
 * engine lies, is not searched.
 */
#include "EngineScenario.h"

namespace {

using DeepLibrary = EngineScenario;

TEST_F(DeepLibrary, KyvexAtTheLongestPathLoadsTheEngineBesideItOnly) {
    ASSERT_EQ(Directory().size() + sizeof "libVgPlatform.so" - 1, (size_t)ZP_MAX_PATH - 1)
        << "the real path of the scenario's folder differs in length from the one configured";
    EXPECT_EQ(StartupCount("beside: attach 1"), 1u) << "the library's folder is searched";
    EXPECT_EQ(StartupCount("parent: attach"), 0u) << "the folder above is not";
    EXPECT_EQ(StartupCount("not loaded"), 0u);
    EXPECT_EQ(Engines(), (std::vector<std::string>{"Tavrin Software", "beside#0"}));
}

}  // namespace
