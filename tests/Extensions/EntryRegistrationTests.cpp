/*
 * e_entry registers its class from its entry function, while it is being
 * loaded, and hands over no register function; r_regular registers its class
 * from its register function afterwards. Each class frees its own library.
 * b_both registers one class each way: both count in one entry, and its
 * library goes with the later of them, once.
 */
#include "PlugInFixture.h"

namespace {

using EntryRegistration = PlugInTest;

TEST_F(EntryRegistration, ClassesRegisteredWhileLoadingKeepTheirLibrary) {
    ASSERT_EQ(VgInitialize(), kVgSuccess);
    EXPECT_EQ(Count("e_entry: detach"), 0u) << "a library that registered classes while loading stays";
    EXPECT_EQ(Count("r_regular: register"), 1u);
    EXPECT_EQ(UnregisterClass('reg0'), kVgSuccess);
    EXPECT_EQ(Count("r_regular: detach"), 1u) << "r_regular's class is counted apart from e_entry's";
    EXPECT_EQ(Count("e_entry: detach"), 0u);
    EXPECT_EQ(UnregisterClass('ent0'), kVgSuccess);
    EXPECT_EQ(Count("e_entry: detach"), 1u) << "e_entry's class frees e_entry";
    EXPECT_EQ(Count("Assertion("), 0u) << "each library is claimed by exactly one set of classes";
}

TEST_F(EntryRegistration, ALibraryRegisteringBothWaysIsOneEntry) {
    ASSERT_EQ(VgInitialize(), kVgSuccess);
    EXPECT_EQ(UnregisterClass('bth0'), kVgSuccess);
    EXPECT_EQ(Count("b_both: detach"), 0u) << "its register function's class still uses the library";
    EXPECT_EQ(UnregisterClass('bth1'), kVgSuccess);
    EXPECT_EQ(Count("b_both: detach"), 1u);
}

}  // namespace
