/*
 * Three plug-ins called in the order of the listing: a_empty registers no
 * class and is freed in the middle of the register phase, b_first and
 * c_second register one class each and so get identifiers of their own.
 */
#include "PlugInFixture.h"

namespace {

using RegisterOrder = PlugInTest;

TEST_F(RegisterOrder, EveryRegisterFunctionIsCalledInListingOrder) {
    ASSERT_EQ(VgInitialize(), kVgSuccess);
    long emptyRegisters = Position("a_empty: register");
    long emptyFreed = Position("a_empty: detach");
    long firstRegisters = Position("b_first: register");
    long secondRegisters = Position("c_second: register");
    EXPECT_GE(emptyRegisters, 0) << "a_empty is called";
    EXPECT_GT(emptyFreed, emptyRegisters) << "a_empty, which registered no class, is freed after its call";
    EXPECT_GT(firstRegisters, emptyFreed) << "b_first, which moved into a_empty's place, is called all the same";
    EXPECT_GT(secondRegisters, firstRegisters) << "c_second is called after b_first";
    EXPECT_EQ(Count("b_first: register"), 1u) << "each register function is called once";
    EXPECT_EQ(Count("c_second: register"), 1u) << "each register function is called once";
}

TEST_F(RegisterOrder, EachPlugInGoesWithItsOwnClass) {
    ASSERT_EQ(VgInitialize(), kVgSuccess);
    EXPECT_EQ(UnregisterClass('snd0'), kVgSuccess);
    EXPECT_EQ(Count("c_second: detach"), 1u) << "c_second's class takes c_second with it";
    EXPECT_EQ(Count("b_first: detach"), 0u) << "b_first's class is still registered";
    EXPECT_EQ(UnregisterClass('fst0'), kVgSuccess);
    EXPECT_EQ(Count("b_first: detach"), 1u) << "b_first's class takes b_first with it";
    EXPECT_EQ(Count("Assertion("), 0u);
}

}  // namespace
