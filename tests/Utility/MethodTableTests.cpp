/*
 * Method tables: growth to the highest index stored, refusal of an occupied
 * slot, lookups past the end, and out-of-memory paths.
 */
#include "UtilityTest.h"
#include "Utility/MethodTable.h"

namespace {

// Stores function pointers by index in a table that grows on demand, then reads them back. The
// count is the highest index ever stored plus one, and removal clears a slot without lowering it.
// A refused Add returns kVgFailure and leaves the count and the stored methods alone. Each test
// makes its own table and deletes it at the end.
class MethodTableTest : public UtilityTest {};

// Never called: the tests only compare the addresses of these two.
void MethodA() {}
void MethodB() {}

TEST_F(MethodTableTest, AddingAtIndexFiveToAnEmptyTableGivesSixSlots) {
    TVgMethodTable *table = ZiMethodTable_New();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->magic, 0xFFFEEFABu);
    EXPECT_EQ(ZiMethodTable_GetCount(table), 0u);
    EXPECT_EQ(table->methods, nullptr);
    EXPECT_EQ(ZiMethodTable_Add(table, 5, MethodA), kVgSuccess);
    EXPECT_EQ(ZiMethodTable_GetCount(table), 6u);
    // Growing straight to index 5 creates slots 0 to 4 as well, and they must read as null, not as
    // leftover memory.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ZiMethodTable_Get(table, i), nullptr) << "slot " << i;
    EXPECT_EQ(ZiMethodTable_Get(table, 5), MethodA);
    EXPECT_EQ(ZiMethodTable_Add(table, 2, MethodB), kVgSuccess) << "a slot below the count";
    EXPECT_EQ(ZiMethodTable_GetCount(table), 6u);
    EXPECT_EQ(ZiMethodTable_Get(table, 2), MethodB);
    ZiMethodTable_Delete(table);
}

TEST_F(MethodTableTest, AnOccupiedSlotRefusesASecondMethod) {
    TVgMethodTable *table = ZiMethodTable_New();
    ASSERT_EQ(ZiMethodTable_Add(table, 0, MethodA), kVgSuccess);
    EXPECT_EQ(ZiMethodTable_Add(table, 0, MethodB), kVgFailure);
    EXPECT_EQ(ZiMethodTable_Get(table, 0), MethodA) << "the old method stays";
    ZiMethodTable_Delete(table);
}

TEST_F(MethodTableTest, LookupsAtOrPastTheCountAnswerNullAndRemovalKeepsTheCount) {
    TVgMethodTable *table = ZiMethodTable_New();
    EXPECT_EQ(ZiMethodTable_Get(table, 0), nullptr) << "an empty table";
    ASSERT_EQ(ZiMethodTable_Add(table, 3, MethodA), kVgSuccess);
    // The count is 4 here, so index 4 is the first one past the end.
    EXPECT_EQ(ZiMethodTable_Get(table, 4), nullptr);
    EXPECT_EQ(ZiMethodTable_Get(table, 1000), nullptr);
    ZiMethodTable_Remove(table, 3);
    EXPECT_EQ(ZiMethodTable_Get(table, 3), nullptr);
    EXPECT_EQ(ZiMethodTable_GetCount(table), 4u) << "the table never shrinks";
    // Removing from a slot already cleared, or far past the end, changes nothing.
    ZiMethodTable_Remove(table, 3);
    ZiMethodTable_Remove(table, 99);
    EXPECT_EQ(ZiMethodTable_Add(table, 3, MethodB), kVgSuccess) << "a cleared slot takes a method again";
    EXPECT_EQ(ZiMethodTable_Get(table, 3), MethodB);
    ZiMethodTable_Delete(table);
}

TEST_F(MethodTableTest, NegativeIndexesAndNullMethodsAreReported) {
    TVgMethodTable *table = ZiMethodTable_New();
    EXPECT_EQ(ZiMethodTable_Add(table, -1, MethodA), kVgFailure);
    EXPECT_EQ(ZiMethodTable_Add(table, 0, nullptr), kVgFailure);
    EXPECT_EQ(ZiMethodTable_Get(table, -1), nullptr);
    EXPECT_EQ(ZiMethodTable_GetCount(table), 0u);
    ZiMethodTable_Delete(table);
    // One for each bad call above: the negative Add, the null method and the negative Get.
    expectedAssertions = 3;
}

TEST_F(MethodTableTest, OutOfMemoryLeavesTheTableAsItWas) {
    PlanFailure(1);
    EXPECT_EQ(ZiMethodTable_New(), nullptr);
    EXPECT_EQ(LastError(), kVgErrorOutOfMemory);
    // Zero switches the planned failure off, so that the table and its first method can be
    // allocated.
    ZiMemory_FailAllocationAfter(0);
    TVgMethodTable *table = ZiMethodTable_New();
    ASSERT_EQ(ZiMethodTable_Add(table, 1, MethodA), kVgSuccess);
    // Kept to show that a failed growth leaves the old block in place, at the same address.
    TVgXFunctionPointer *methods = table->methods;
    PlanFailure(1);
    // Index 7 needs eight slots and the table has two, so this call must allocate.
    EXPECT_EQ(ZiMethodTable_Add(table, 7, MethodB), kVgFailure);
    EXPECT_EQ(LastError(), kVgErrorOutOfMemory);
    EXPECT_EQ(ZiMethodTable_GetCount(table), 2u);
    EXPECT_EQ(table->methods, methods);
    EXPECT_EQ(ZiMethodTable_Get(table, 1), MethodA);
    ZiMemory_FailAllocationAfter(0);
    // The same call now succeeds, so the failed attempt left nothing behind in slot 7.
    EXPECT_EQ(ZiMethodTable_Add(table, 7, MethodB), kVgSuccess);
    ZiMethodTable_Delete(table);
}

}  // namespace
