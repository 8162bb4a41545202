/*
 * Register functions that answer failure: f_fails after registering two
 * classes, h_refuses without registering any. Both stay loaded; the classes
 * f_fails registered still belong to it, not to g_next that follows.
 */
#include "PlugInFixture.h"

namespace {

using FailingRegister = PlugInTest;

// The files are expected to register in the order of their names, which puts g_next right after
// the failure of f_fails.
TEST_F(FailingRegister, ClassesOfAFailingPlugInKeepTheirOwnLibrary) {
    ASSERT_EQ(VgInitialize(), kVgSuccess) << "a failing register function does not stop the start";
    for (const char *line : {"f_fails: register", "g_next: register", "h_refuses: register"})
        EXPECT_EQ(Count(line), 1u) << line;
    EXPECT_EQ(Count(": detach"), 0u) << "each of the three keeps its library";

    // This class has to go first: if it were counted together with fal0 and fal1, two classes
    // would remain in that entry and g_next would not detach here.
    EXPECT_EQ(UnregisterClass('nxt0'), kVgSuccess);
    EXPECT_EQ(Count("g_next: detach"), 1u) << "g_next's one class is counted alone and takes g_next with it";
    EXPECT_EQ(UnregisterClass('fal0'), kVgSuccess);
    EXPECT_EQ(Count("f_fails: detach"), 0u) << "one of f_fails's classes is still registered";
    EXPECT_EQ(UnregisterClass('fal1'), kVgSuccess);
    EXPECT_EQ(Count("f_fails: detach"), 1u) << "f_fails's last class frees f_fails";
    EXPECT_EQ(Count("h_refuses: detach"), 0u) << "h_refuses has no class that could free it";
    EXPECT_EQ(Count("Assertion("), 0u);
}

TEST_F(FailingRegister, RefusingPlugInWithoutClassesStaysLoadedAcrossStarts) {
    ASSERT_EQ(VgInitialize(), kVgSuccess);
    // This is 0 when an earlier test in the same process has left the library loaded, because
    // loading it again then causes no attach. The count after the second start is therefore
    // compared with this value, not with 1.
    size_t attaches = Count("h_refuses: attach");
    EXPECT_LE(attaches, 1u);
    ASSERT_EQ(VgExit(), kVgSuccess);
    EXPECT_EQ(Count("h_refuses: detach"), 0u) << "exit leaves it loaded: no class of it goes";
    ASSERT_EQ(VgInitialize(), kVgSuccess);
    EXPECT_EQ(Count("h_refuses: attach"), attaches) << "loading its file again only counts the loaded library";
    EXPECT_EQ(Count("h_refuses: register"), 2u) << "its register function is called at every start";
}

}  // namespace
