/*
 * A plug-in whose register function registers three classes: it stays
 * loaded while any of them is registered and is unloaded with the last one,
 * whether the application unregisters them or the library's exit does.
 */
#include "PlugInFixture.h"

namespace {

using ThreeClasses = PlugInTest;

TEST_F(ThreeClasses, LibraryGoesWithTheThirdClass) {
    ASSERT_EQ(VgInitialize(), kVgSuccess);
    EXPECT_EQ(Count("three: attach 1"), 1u) << "loaded once at start";
    EXPECT_EQ(Count("three: register"), 1u) << "its register function is called once";
    for (TVgObjectType type : {'thr0', 'thr1'}) {
        EXPECT_EQ(UnregisterClass(type), kVgSuccess);
        EXPECT_EQ(Count("three: detach"), 0u) << "still loaded while one of its classes is registered";
    }
    EXPECT_EQ(UnregisterClass('thr2'), kVgSuccess);
    EXPECT_EQ(Count("three: detach"), 1u) << "the third class takes the library with it";
    EXPECT_EQ(Count("Assertion("), 0u) << "its pair is forgotten without complaint";
    ExpectUnloaded("three.vgx", "three");
}

TEST_F(ThreeClasses, ExitUnloadsItAndTheNextStartLoadsItAfresh) {
    ASSERT_EQ(VgInitialize(), kVgSuccess);
    EXPECT_EQ(Count("three: detach"), 0u);
    ASSERT_EQ(VgExit(), kVgSuccess);
    EXPECT_EQ(Count("three: detach"), 1u) << "unregistering its classes at exit frees it";
    Clear();
    ASSERT_EQ(VgInitialize(), kVgSuccess);
    EXPECT_EQ(Count("three: attach 1"), 1u) << "a fresh copy: the exit really unloaded it";
    EXPECT_EQ(Count("three: register"), 1u);
    EXPECT_NE(VgXObjectHierarchy_FindClassByType('thr2'), nullptr) << "its classes are registered again";
}

}  // namespace
