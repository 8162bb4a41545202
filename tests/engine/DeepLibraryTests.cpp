/*
 * KYVEX at a path longer than the 260 characters it keeps loads no plug-in
 * at all: a cut-short name would point to another folder.
 */
#include "EngineScenario.h"

namespace {

using DeepLibrary = EngineScenario;

TEST_F(DeepLibrary, NoPlugInIsLoadedWhenTheLibrarysOwnPathDoesNotFit) {
    if (Directory().size() + sizeof "libKYVEX.so" - 1 < 260) GTEST_SKIP() << "the build directory is too deep";
    EXPECT_EQ(StartupCount("attach"), 0u) << "neither the plug-in beside it nor the one the cut would point to";
    EXPECT_EQ(Engines(), (std::vector<std::string>{"Tavrin Software"}));
}

}  // namespace
