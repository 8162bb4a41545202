/*
 * A library with the plug-in extension that never hands over a register
 * function, beside a file and a folder named like plug-ins that cannot be
 * loaded: the library is loaded and freed during the start, which succeeds.
 */
#include "PlugInFixture.h"

namespace {

using NeverRegisters = PlugInTest;

TEST_F(NeverRegisters, LibraryIsLoadedAndFreedDuringTheStart) {
    ASSERT_EQ(VgInitialize(), kVgSuccess) << "files that cannot be loaded do not stop the start";
    EXPECT_EQ(Count("quiet: attach 1"), 1u) << "quiet.VGX is found although its extension is upper case";
    EXPECT_EQ(Count("quiet: detach"), 1u) << "a library that hands over nothing is freed at once";
    EXPECT_EQ(Count("Assertion("), 0u) << "nothing inconsistent is reported";
    ExpectUnloaded("quiet.VGX", "quiet");
}

TEST_F(NeverRegisters, EveryStartLoadsItAgain) {
    ASSERT_EQ(VgInitialize(), kVgSuccess);
    ASSERT_EQ(VgExit(), kVgSuccess);
    ASSERT_EQ(VgInitialize(), kVgSuccess);
    EXPECT_EQ(Count("quiet: attach 1"), 2u) << "each start loads a fresh copy";
    EXPECT_EQ(Count("quiet: detach"), 2u) << "and frees it again";
}

}  // namespace
