/*
 * The block stack: entries per cache, when caches are allocated and freed,
 * the order in which emptying disposes, out-of-memory paths, and randomised
 * runs against std::vector for several entry sizes.
 */
#include "UtilityTest.h"
#include "Utility/Stack.h"

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Exercises stacks of fixed-size entries and reads their header fields as well as their contents,
// so the cache bookkeeping is checked too. Where allocations are counted, the count is restarted
// after the stack is created, which leaves only the caches added by pushing. Disposal order is
// collected in a list that the tests share and clear before each recorded run. The randomised runs
// apply the same pushes and pops to a stack and to a vector and compare the two after every step.
class StackTest : public UtilityTest {};

TEST_F(StackTest, EntriesPerCacheHalveForEachDoublingOfTheEntrySize) {
    // The count is 64 divided by the largest power of two not above the entry size, and at least
    // 1. Size 20 rounds down to 16 and gives 4; size 63 rounds down to 32 and gives 2; from 64 up
    // each cache holds one entry.
    struct Case {
        uint32_t size, entries;
    } cases[] = {{1, 64}, {2, 32}, {3, 32}, {4, 16}, {7, 16}, {8, 8},   {15, 8},   {16, 4},
                 {20, 4}, {31, 4}, {32, 2}, {63, 2}, {64, 1}, {200, 1}, {4096, 1}, {0x80000000u, 1}};
    for (const Case &c : cases) EXPECT_EQ(ZiStack_EntriesPerCache(c.size), c.entries) << "entry size " << c.size;
    for (const Case &c : {Case{8, 8}, Case{200, 1}, Case{20, 4}}) {
        TVgStack *stack = ZiStack_New(c.size);
        ASSERT_NE(stack, nullptr);
        EXPECT_EQ(stack->nBlocksPerCache, (int16_t)c.entries);
        EXPECT_EQ(stack->nBytesPerBlock, c.size);
        EXPECT_EQ(stack->magic, 0xFEF1F0F0u);
        ZiStack_Delete(stack, nullptr);
    }
}

TEST_F(StackTest, TheFifthTwentyByteEntryTakesASecondCacheThatPoppingFrees) {
    TVgStack *stack = ZiStack_New(20);
    ASSERT_EQ(stack->nBlocksPerCache, 4);
    ZiMemory_FailAllocationAfter(0); /* restarts the allocation count */
    // Each entry is filled with its own number, so one byte read back tells which entry it is.
    unsigned char entry[20];
    for (int i = 1; i <= 4; ++i) {
        memset(entry, i, sizeof entry);
        ASSERT_EQ(ZiStack_Push(stack, entry), kVgSuccess);
    }
    EXPECT_EQ(ZiMemory_GetAllocationCount(), 0u) << "the first cache lies in the header";
    EXPECT_EQ(stack->cacheList, &stack->firstCache);
    // With 20-byte entries the first cache holds 4, so this push finds it full and has to
    // allocate.
    memset(entry, 5, sizeof entry);
    ASSERT_EQ(ZiStack_Push(stack, entry), kVgSuccess);
    EXPECT_EQ(ZiMemory_GetAllocationCount(), 1u) << "one extra cache";
    EXPECT_NE(stack->cacheList, &stack->firstCache);
    EXPECT_EQ(stack->cacheList->below, &stack->firstCache);
    ZiStack_Pop(stack);
    EXPECT_EQ(stack->cacheList, &stack->firstCache) << "popping back to 4 freed the extra cache";
    EXPECT_EQ(static_cast<unsigned char *>(ZiStack_Top(stack))[0], 4);
    for (int i = 4; i >= 1; --i) {
        // Reads the last of the 20 bytes, which shows that the entry was stored to its full size
        // and not overlapped by its neighbour.
        ASSERT_EQ(static_cast<unsigned char *>(ZiStack_Top(stack))[19], i);
        ZiStack_Pop(stack);
    }
    EXPECT_EQ(ZiStack_Top(stack), nullptr);
    // An empty stack has no current cache, even though the first one still lies in the header. The
    // next push has to link it in again, and does so without an allocation.
    EXPECT_EQ(stack->cacheList, nullptr);
    EXPECT_EQ(stack->nRemain, 0);
    EXPECT_EQ(stack->nextBlock, nullptr);
    ASSERT_NE(ZiStack_PushEmpty(stack), nullptr);
    EXPECT_EQ(ZiMemory_GetAllocationCount(), 1u) << "the first cache stayed in place";
    ZiStack_Delete(stack, nullptr);
}

TEST_F(StackTest, ASmallStackNeverAllocatesAfterCreation) {
    TVgStack *stack = ZiStack_New(8);
    ZiMemory_FailAllocationAfter(0);
    for (int round = 0; round < 100; ++round) {
        // Eight entries of 8 bytes fill the first cache exactly; a ninth would need a second one.
        for (int i = 0; i < 8; ++i) ASSERT_NE(ZiStack_PushEmpty(stack), nullptr);
        for (int i = 0; i < 8; ++i) ZiStack_Pop(stack);
    }
    EXPECT_EQ(ZiMemory_GetAllocationCount(), 0u);
    ZiStack_Delete(stack, nullptr);
}

// Shared by the tests of this file, so each test clears it before the calls it wants to record.
std::vector<int> gDisposed;
// Reads the entry as an int, so it suits only stacks whose entries are ints.
void RecordDispose(void *entry) { gDisposed.push_back(*static_cast<int *>(entry)); }

TEST_F(StackTest, EmptyingDisposesCacheByCacheFromTheCurrentOneDown) {
    // With three entries per cache the eight pushes lie as 0 1 2, 3 4 5 and 6 7. Emptying starts
    // at the newest cache but goes through each cache from its oldest entry up, hence 6, 7, 3, 4,
    // 5, 0, 1, 2 and not a plain reversal.
    TVgStack *stack = ZiStack_NewWithGrowth(3, sizeof(int));
    for (int i = 0; i < 8; ++i) ASSERT_EQ(ZiStack_Push(stack, &i), kVgSuccess);
    gDisposed.clear();
    ZiStack_Empty(stack, RecordDispose);
    EXPECT_EQ(gDisposed, (std::vector<int>{6, 7, 3, 4, 5, 0, 1, 2}));
    EXPECT_EQ(ZiStack_Top(stack), nullptr);
    EXPECT_EQ(stack->cacheList, nullptr);
    ZiStack_Empty(stack, RecordDispose);
    EXPECT_EQ(gDisposed.size(), 8u) << "an empty stack disposes nothing";
    for (int i = 0; i < 7; ++i) ASSERT_EQ(ZiStack_Push(stack, &i), kVgSuccess);
    // Drops 6, the sole entry of the third cache. The current cache is then the second one with
    // all three entries in use, so disposal must not take it for an empty one.
    ZiStack_Pop(stack); /* back into a full lower cache */
    gDisposed.clear();
    ZiStack_Delete(stack, RecordDispose);
    EXPECT_EQ(gDisposed, (std::vector<int>{3, 4, 5, 0, 1, 2}));
}

TEST_F(StackTest, PopVariantsCopyOutOrActFirst) {
    TVgStack *stack = ZiStack_New(sizeof(int));
    for (int i = 10; i < 13; ++i) ASSERT_EQ(ZiStack_Push(stack, &i), kVgSuccess);
    int out = 0;
    ZiStack_PopCopy(stack, &out);
    EXPECT_EQ(out, 12);
    gDisposed.clear();
    // The action receives the entry about to go, 11, and 10 is on top afterwards.
    ZiStack_PopWithAction(stack, RecordDispose);
    EXPECT_EQ(gDisposed, (std::vector<int>{11}));
    EXPECT_EQ(*static_cast<int *>(ZiStack_Top(stack)), 10);
    ZiStack_Delete(stack, nullptr);
}

TEST_F(StackTest, PoppingAnEmptyStackIsReported) {
    TVgStack *stack = ZiStack_New(4);
    ZiStack_Pop(stack);
    EXPECT_EQ(ZiStack_Top(stack), nullptr);
    EXPECT_EQ(stack->nRemain, 0) << "nothing changed";
    EXPECT_EQ(ZiStack_Push(nullptr, &stack), kVgFailure);
    ZiStack_Delete(stack, nullptr);
    // Counts the two misuses above: popping the empty stack and pushing onto a null one. Asking an
    // empty stack for its top is allowed and returns null.
    expectedAssertions = 2;
}

TEST_F(StackTest, OutOfMemoryLeavesTheStackUnchanged) {
    PlanFailure(1);
    EXPECT_EQ(ZiStack_New(16), nullptr);
    EXPECT_EQ(LastError(), kVgErrorOutOfMemory);
    ZiMemory_FailAllocationAfter(0);
    TVgStack *stack = ZiStack_New(16);
    unsigned char entry[16] = {};
    // Four 16-byte entries fill the first cache, so the next push is the one that must allocate.
    for (int i = 0; i < 4; ++i) ASSERT_EQ(ZiStack_Push(stack, entry), kVgSuccess);
    // A copy of the header is enough for the comparison, because the fields checked below are
    // pointers and a count.
    TVgStack before = *stack;
    PlanFailure(1);
    EXPECT_EQ(ZiStack_PushEmpty(stack), nullptr);
    EXPECT_EQ(LastError(), kVgErrorOutOfMemory);
    EXPECT_EQ(stack->topBlock, before.topBlock);
    EXPECT_EQ(stack->nextBlock, before.nextBlock);
    EXPECT_EQ(stack->cacheList, before.cacheList);
    EXPECT_EQ(stack->nRemain, before.nRemain);
    // The failure is planned anew for the copying push, which reports it as a status where the
    // other push returns null.
    PlanFailure(1);
    EXPECT_EQ(ZiStack_Push(stack, entry), kVgFailure);
    EXPECT_EQ(stack->topBlock, before.topBlock);
    ZiMemory_FailAllocationAfter(0);
    // With the failure lifted the same push succeeds, so the failed attempts left the stack
    // usable.
    EXPECT_NE(ZiStack_PushEmpty(stack), nullptr);
    ZiStack_Delete(stack, nullptr);
}

/* Randomised runs ---------------------------------------------------------- */

void RandomRun(uint32_t seed, uint32_t entriesPerCache, uint32_t entrySize) {
    SCOPED_TRACE("seed " + std::to_string(seed) + ", entry size " + std::to_string(entrySize));
    std::mt19937 random(seed);
    // Zero entries per cache stands for the count derived from the entry size.
    TVgStack *stack = entriesPerCache ? ZiStack_NewWithGrowth(entriesPerCache, entrySize) : ZiStack_New(entrySize);
    ASSERT_NE(stack, nullptr);
    uint32_t per = (uint32_t)stack->nBlocksPerCache;
    std::vector<std::vector<unsigned char>> model;
    ZiMemory_FailAllocationAfter(0);
    uint32_t caches = 0; /* allocated beyond the first */
    for (int step = 0; step < 3000; ++step) {
        uint32_t roll = random() % 100;
        // Each 1000 steps push with a chance of 60 in 100 for the first 600 and 35 in 100 for the
        // rest, so the stack grows over several caches and then shrinks back through them.
        if (roll < (step % 1000 < 600 ? 60u : 35u)) {
            std::vector<unsigned char> entry(entrySize);
            for (auto &byte : entry) byte = (unsigned char)random();
            uint32_t before = ZiMemory_GetAllocationCount();
            // The parity of the roll picks the copying push or the one that hands out the new
            // entry to be filled in place.
            if (roll % 2) {
                ASSERT_EQ(ZiStack_Push(stack, entry.data()), kVgSuccess);
            } else {
                void *top = ZiStack_PushEmpty(stack);
                ASSERT_NE(top, nullptr);
                memcpy(top, entry.data(), entrySize);
            }
            bool allocated = ZiMemory_GetAllocationCount() != before;
            // The model still has its size from before the push. With 4 per cache, an allocation
            // is due at sizes 4, 8, 12 and so on, but not at 0, where the first cache is reused.
            ASSERT_EQ(allocated, !model.empty() && model.size() % per == 0) << "a cache only when one is full";
            caches += allocated;
            model.push_back(entry);
        } else if (!model.empty()) {
            std::vector<unsigned char> out(entrySize);
            ASSERT_EQ(memcmp(ZiStack_Top(stack), model.back().data(), entrySize), 0);
            if (roll % 3 == 0)
                ZiStack_PopCopy(stack, out.data());
            else
                ZiStack_Pop(stack);
            // Only the copying pop fills the buffer, so the comparison depends on the same
            // condition as the call.
            if (roll % 3 == 0) {
                ASSERT_EQ(out, model.back());
            }
            model.pop_back();
        }
        ASSERT_EQ(ZiStack_Top(stack) == nullptr, model.empty());
        if (!model.empty()) {
            ASSERT_EQ(memcmp(ZiStack_Top(stack), model.back().data(), entrySize), 0);
        }
        // Rounds up to whole caches: with 4 per cache, 4 entries need 3 / 4 + 1 = 1 and 5 need 4 /
        // 4 + 1 = 2. Zero is handled apart because the unsigned subtraction would wrap.
        uint32_t used = model.empty() ? 0 : (uint32_t)((model.size() - 1) / per + 1);
        uint32_t inList = 0;
        for (TVgStackCache *cache = stack->cacheList; cache; cache = cache->below) ++inList;
        ASSERT_EQ(inList, used) << "a cache is freed as soon as it empties";
    }
    // Guards the run itself: had the stack never outgrown its first cache, the cache checks would
    // have proved little.
    EXPECT_GT(caches, 0u);
    /* every entry is still there, bottom to top */
    std::vector<std::vector<unsigned char>> popped;
    while (ZiStack_Top(stack)) {
        popped.emplace_back((unsigned char *)ZiStack_Top(stack), (unsigned char *)ZiStack_Top(stack) + entrySize);
        ZiStack_Pop(stack);
    }
    // Popping yields the newest entry first, so the list is reversed before it is compared with
    // the model.
    EXPECT_EQ(std::vector<std::vector<unsigned char>>(popped.rbegin(), popped.rend()), model);
    ZiStack_Delete(stack, nullptr);
}

TEST_F(StackTest, RandomRunsMatchAVector) {
    uint32_t seed = 1;
    for (uint32_t size : {1u, 3u, 8u, 20u, 64u, 200u}) RandomRun(seed++, 0, size);
    // These runs set counts that the size rule would not give: 1 where 12 bytes would yield 8, 5
    // where 24 bytes would yield 4, and 37 where 2 bytes would yield 32.
    RandomRun(seed++, 1, 12);
    RandomRun(seed++, 5, 24);
    RandomRun(seed++, 37, 2);
}

}  // namespace
