/*
 * The hash table: the sizes it is made with, where it grows and shrinks,
 * removal inside runs of colliding keys, out-of-memory paths, and randomised
 * runs against std::unordered_map with a model of the prime index.
 */
#include "UtilityTest.h"
#include "Utility/HashTable.h"

#include <algorithm>
#include <map>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

// Gives these tests their own name over UtilityTest. They read the table's nodes directly, because
// placement and size are part of what is checked.
class HashTableTest : public UtilityTest {};

// Turns small numbers into data pointers that are only compared and never followed. The value must
// not be 0: a node with null data counts as empty.
void *Data(uintptr_t value) { return reinterpret_cast<void *>(value); }

// The primes in index order. They ascend, which the binary search in the creation test relies on.
std::vector<uint32_t> Primes() {
    std::vector<uint32_t> primes;
    for (uint32_t i = 0; i < ZcPrimeIndex_NumIndices; ++i) primes.push_back(ZiPrimeIndex_GetPrime(i));
    return primes;
}

/* Every stored key with its data, in node order. */
std::vector<std::pair<uint32_t, void *>> Snapshot(const TVgHashTable *table) {
    std::vector<std::pair<uint32_t, void *>> nodes;
    // Whatever key an empty node holds has no meaning, so it is recorded as 0 and cannot make two
    // equal tables differ.
    for (uint32_t i = 0; i < table->nNodes; ++i)
        nodes.emplace_back(table->nodes[i].data ? table->nodes[i].key : 0, table->nodes[i].data);
    return nodes;
}

// The dispose callback receives the data and nothing else, so its results have to go into globals.
// Tests that look at them reset them first.
int gDisposed;
std::vector<void *> gDisposedData;
void CountDispose(void *data) {
    ++gDisposed;
    gDisposedData.push_back(data);
}

// Gives callers that do not care about the exists answer a place for it, so that the table
// receives a valid pointer in either case.
TVgStatus Insert(TVgHashTable *table, uint32_t key, uintptr_t value, TVgBoolean *exists = nullptr) {
    TVgBoolean scratch = kVgFalse;
    return ZiHashTable_Insert(table, key, Data(value), exists ? exists : &scratch);
}

TEST_F(HashTableTest, CreationTakesTheSmallestPrimeThatHoldsTheEntries) {
    struct Case {
        uint32_t nEntries, nNodes;
    } cases[] = {{0, 7}, {250, 257}, {30, 31}, {3, 3}, {1, 1}, {7, 7}, {8, 11}, {63900, 63901}, {63901, 63901}};
    for (const Case &c : cases) {
        TVgHashTable *table = ZiHashTable_New(c.nEntries, 0, nullptr, nullptr);
        ASSERT_NE(table, nullptr) << "nEntries " << c.nEntries;
        EXPECT_EQ(table->nNodes, c.nNodes) << "nEntries " << c.nEntries;
        EXPECT_EQ(table->nEmptyNodes, c.nNodes);
        EXPECT_EQ(table->magic, 0x68617368u);
        EXPECT_EQ(ZiHashTable_CountNodes(table), 0u);
        ZiHashTable_Delete(table);
    }
    std::vector<uint32_t> primes = Primes();
    for (uint32_t n = 1; n <= 4000; ++n) {
        TVgHashTable *table = ZiHashTable_New(n, 0, nullptr, nullptr);
        ASSERT_NE(table, nullptr);
        // lower_bound finds the first prime that is not less than n, so n = 8 expects 11 and n =
        // 11 expects 11 again.
        EXPECT_EQ(table->nNodes, *std::lower_bound(primes.begin(), primes.end(), n)) << "nEntries " << n;
        ZiHashTable_Delete(table);
    }
}

TEST_F(HashTableTest, ASevenNodeTableGrowsOnlyWhenFull) {
    TVgHashTable *table = ZiHashTable_New(0, 0, nullptr, nullptr);
    for (uint32_t key = 1; key <= 7; ++key) {
        ASSERT_EQ(Insert(table, key * 100, key), kVgSuccess);
        EXPECT_EQ(table->nNodes, 7u) << "after key " << key;
    }
    EXPECT_EQ(table->nEmptyNodes, 0u);
    // The check for growth comes before the key is placed. The 8th insertion finds 7 keys in 7
    // nodes, so the table moves to the next prime, 11, and stores the keys anew.
    ASSERT_EQ(Insert(table, 800, 8), kVgSuccess);
    EXPECT_EQ(table->nNodes, 11u) << "the 8th key grows the table";
    for (uint32_t key = 1; key <= 8; ++key) EXPECT_EQ(ZiHashTable_Find(table, key * 100), Data(key));
    ZiHashTable_Delete(table);
}

// Sizes above 7 grow before they are full: the limit is the prime one step down, which for 11
// nodes is 7. The keys already stored are counted, not the one being added, so the growth comes
// one insertion later than the limit suggests.
TEST_F(HashTableTest, AnElevenNodeTableGrowsWhenTheKeysExceedTheNextPrimeDown) {
    TVgHashTable *table = ZiHashTable_New(11, 0, nullptr, nullptr);
    ASSERT_EQ(table->nNodes, 11u);
    for (uint32_t key = 1; key <= 8; ++key) ASSERT_EQ(Insert(table, key, key), kVgSuccess);
    EXPECT_EQ(table->nNodes, 11u) << "the 8th insertion finds 7 keys, which do not exceed 7";
    ASSERT_EQ(Insert(table, 9, 9), kVgSuccess);
    EXPECT_EQ(table->nNodes, 13u) << "the 9th insertion finds 8 keys, exceeding 7";
    EXPECT_EQ(ZiHashTable_CountNodes(table), 9u);
    ZiHashTable_Delete(table);
}

TEST_F(HashTableTest, RemovingFromTheMiddleOfARunKeepsTheRunFindable) {
    TVgHashTable *table = ZiHashTable_New(0, 0, nullptr, nullptr);
    // Each key leaves 3 when divided by 7, so in order of insertion they take the nodes 3, 4, 5, 6
    // and 0.
    const uint32_t run[] = {3, 10, 17, 24, 31}; /* all at home 3 of 7 nodes */
    for (uint32_t key : run) ASSERT_EQ(Insert(table, key, key), kVgSuccess);
    EXPECT_EQ(table->nodes[3].key, 3u);
    EXPECT_EQ(table->nodes[0].key, 31u) << "the run wraps from the last node to the first";
    // Node 5 falls empty in the middle of the run. A search that stops at an empty node would then
    // miss 24 and 31, so the keys behind the gap have to move up and the empty node ends at the
    // run's end.
    ASSERT_EQ(ZiHashTable_Remove(table, 17), kVgSuccess);
    for (uint32_t key : run) EXPECT_EQ(ZiHashTable_Find(table, key), key == 17 ? nullptr : Data(key)) << key;
    EXPECT_EQ(table->nodes[5].key, 24u) << "24 moves into the place 17 left";
    EXPECT_EQ(table->nodes[6].key, 31u) << "31 follows it";
    EXPECT_TRUE(ZiHashTableNode_IsEmpty(&table->nodes[0]));
    EXPECT_EQ(ZiHashTable_CountNodes(table), 4u);
    ZiHashTable_Delete(table);
}

TEST_F(HashTableTest, ATwentyNineNodeTableShrinksWhenFewerThanSeventeenKeysRemain) {
    TVgHashTable *table = ZiHashTable_New(29, 0, nullptr, nullptr);
    ASSERT_EQ(table->primeIndex, 10u);
    // 20 keys do not exceed 23, the prime one step down from 29, so the table does not grow while
    // it is filled.
    for (uint32_t key = 1; key <= 20; ++key) ASSERT_EQ(Insert(table, key * 3, key), kVgSuccess);
    ASSERT_EQ(table->nNodes, 29u);
    // The limit for shrinking is the prime three steps down, index 10 - 3 = 7, which is 17. With
    // exactly 17 keys left it is not yet undercut.
    for (uint32_t key = 20; key > 17; --key) ASSERT_EQ(ZiHashTable_Remove(table, key * 3), kVgSuccess);
    EXPECT_EQ(table->nNodes, 29u) << "17 keys remain";
    // 16 is below 17, so the table goes down one step to 23. All keys get new homes, which is why
    // each is looked up again.
    ASSERT_EQ(ZiHashTable_Remove(table, 17 * 3), kVgSuccess);
    EXPECT_EQ(table->nNodes, 23u) << "16 keys remain";
    for (uint32_t key = 1; key <= 16; ++key) EXPECT_EQ(ZiHashTable_Find(table, key * 3), Data(key));
    ZiHashTable_Delete(table);
}

// Records the visit before answering, so the key that stops the walk is in the list as well.
uint32_t StopAtThird(uint32_t key, void *, void *userData) {
    auto *visited = static_cast<std::vector<uint32_t> *>(userData);
    visited->push_back(key);
    return visited->size() == 3 ? 0xBEEF : 0;
}

TEST_F(HashTableTest, ForEachStopsAtTheFirstNonZeroAnswer) {
    TVgHashTable *table = ZiHashTable_New(0, 0, nullptr, nullptr);
    // In 7 nodes each of these keys sits at the node of its own number. The walk therefore meets
    // them as 1, 2, 4, 5, 6 whatever the order of insertion, and ends at 4.
    for (uint32_t key : {5u, 1u, 6u, 2u, 4u}) ASSERT_EQ(Insert(table, key, key), kVgSuccess);
    std::vector<uint32_t> visited;
    EXPECT_EQ(ZiHashTable_ForEach(table, StopAtThird, &visited), 0xBEEFu);
    EXPECT_EQ(visited, (std::vector<uint32_t>{1, 2, 4})) << "the walk follows the node array";
    ZiHashTable_Delete(table);
}

TEST_F(HashTableTest, AnExistingKeyIsRefusedAndKeepsItsData) {
    TVgHashTable *table = ZiHashTable_New(0, 0, nullptr, nullptr);
    // Four-character literals serve as 32-bit keys here.
    ASSERT_EQ(Insert(table, 'shrd', 1), kVgSuccess);
    TVgBoolean exists = kVgFalse;
    // The exists answer tells this failure apart from a table that could not grow, where the
    // status is the same but exists is false.
    EXPECT_EQ(Insert(table, 'shrd', 2, &exists), kVgFailure);
    EXPECT_EQ(exists, kVgTrue);
    EXPECT_EQ(ZiHashTable_Find(table, 'shrd'), Data(1));
    EXPECT_EQ(ZiHashTable_Replace(table, 'shrd', Data(3)), kVgSuccess);
    EXPECT_EQ(ZiHashTable_Find(table, 'shrd'), Data(3));
    // Replace does not insert: a missing key fails and the table stays without it.
    EXPECT_EQ(ZiHashTable_Replace(table, 'view', Data(3)), kVgFailure) << "replacing needs a stored key";
    ZiHashTable_Delete(table);
}

TEST_F(HashTableTest, RemovalDisposesButRemovalKeepingTheDataDoesNot) {
    gDisposed = 0;
    gDisposedData.clear();
    TVgHashTable *table = ZiHashTable_New(0, 0, nullptr, CountDispose);
    for (uint32_t key = 1; key <= 5; ++key) ASSERT_EQ(Insert(table, key, key * 10), kVgSuccess);
    EXPECT_EQ(ZiHashTable_Remove(table, 2), kVgSuccess);
    // The callback gets the stored data, 2 * 10 = 20, and not the key.
    EXPECT_EQ(gDisposedData, (std::vector<void *>{Data(20)}));
    EXPECT_EQ(ZiHashTable_Remove(table, 2), kVgFailure) << "a missing key";
    // The data leaves the table without being disposed, so from here on it is the caller's to
    // release.
    EXPECT_EQ(ZiHashTable_RemoveKeepData(table, 3), kVgSuccess);
    EXPECT_EQ(ZiHashTable_RemoveKeepData(table, 3), kVgSuccess) << "a missing key is no failure here";
    EXPECT_EQ(ZiHashTable_Find(table, 3), nullptr);
    EXPECT_EQ(gDisposed, 1);
    // Five keys went in and two were taken out. The remaining three are disposed here and the one
    // from the plain removal makes four. The data kept for key 3 is not among them.
    ZiHashTable_Delete(table);
    EXPECT_EQ(gDisposed, 4) << "deletion disposes the three remaining";
}

TEST_F(HashTableTest, RemovalKeepingTheDataNeverShrinks) {
    TVgHashTable *table = ZiHashTable_New(29, 0, nullptr, nullptr);
    for (uint32_t key = 1; key <= 20; ++key) ASSERT_EQ(Insert(table, key, key), kVgSuccess);
    // One key is left in 29 nodes. The disposing removal would have begun to shrink at 16 keys.
    for (uint32_t key = 1; key <= 19; ++key) ASSERT_EQ(ZiHashTable_RemoveKeepData(table, key), kVgSuccess);
    EXPECT_EQ(table->nNodes, 29u);
    EXPECT_EQ(ZiHashTable_Find(table, 20), Data(20));
    ZiHashTable_Delete(table);
}

TEST_F(HashTableTest, StatisticsCountLookupsHashesAndCollisions) {
    TVgHashTable *table = ZiHashTable_New(0, 0, nullptr, nullptr);
    ASSERT_EQ(Insert(table, 0, 1), kVgSuccess);
    // Key 7 has home 0 in 7 nodes, which key 0 holds. It passes over that one node and makes the
    // single collision.
    ASSERT_EQ(Insert(table, 7, 2), kVgSuccess); /* passes over 0 */
    // The values start at 9 so that a zero afterwards must have been written by the call.
    uint32_t lookups = 9, collisions = 9, hashes = 9;
    EXPECT_EQ(ZiHashTable_GetStatistics(table, &lookups, &collisions, &hashes), 2u);
    EXPECT_EQ(lookups, 0u);
    EXPECT_EQ(collisions, 1u);
    EXPECT_EQ(ZiHashTable_Find(table, 7), Data(2));
    ZiHashTable_GetStatistics(table, &lookups, &collisions, &hashes);
    EXPECT_EQ(lookups, 1u);
    // Two insertions and one search hashed their key once each. Only the search counts as a
    // lookup.
    EXPECT_EQ(hashes, 3u);
    EXPECT_EQ(ZiHashTable_ResetStatistics(table), table);
    // The answer is itself a counter, and the reset sets it to 0 although both keys are still
    // stored.
    EXPECT_EQ(ZiHashTable_GetStatistics(table, &lookups, &collisions, &hashes), 0u);
    EXPECT_EQ(lookups + collisions, 0u);
    ZiHashTable_Delete(table);
}

TEST_F(HashTableTest, AFullTableAtTheLastPrimeRefusesToGrow) {
    TVgHashTable *table = ZiHashTable_New(ZcPrimeIndex_MaxPrime, 0, nullptr, nullptr);
    ASSERT_EQ(table->primeIndex, 122u);
    // The growth limit of the largest table is the prime at index 121, one below its own index of
    // 122.
    uint32_t limit = ZiPrimeIndex_GetPrime(121);
    // This stores limit + 1 keys. The last of these insertions finds limit keys, which does not
    // exceed the limit, so no growth has been asked for yet.
    for (uint32_t key = 0; key < limit + 1; ++key) ASSERT_EQ(Insert(table, key, key + 1), kVgSuccess) << key;
    TVgBoolean exists = kVgTrue;
    // Now limit + 1 keys are found and the table would have to grow. The insertion fails although
    // nodes are still empty, and exists is false because the key is not there.
    EXPECT_EQ(Insert(table, limit + 1, 1, &exists), kVgFailure) << "there is no prime after 63901";
    EXPECT_EQ(exists, kVgFalse);
    EXPECT_EQ(table->nNodes, 63901u);
    ZiHashTable_Delete(table);
}

/* Out of memory ------------------------------------------------------------ */

TEST_F(HashTableTest, CreationOutOfMemoryFreesWhatItMadeAndAnswersNull) {
    // Creation makes two allocations. When the second fails, the first has to be given back before
    // null is answered.
    for (uint32_t n = 1; n <= 2; ++n) {
        PlanFailure(n);
        EXPECT_EQ(ZiHashTable_New(250, 0, nullptr, nullptr), nullptr) << "allocation " << n << " fails";
        EXPECT_EQ(LastError(), kVgErrorOutOfMemory);
    }
    // A third allocation is never reached, so this creation succeeds, which shows that two is the
    // full number.
    PlanFailure(3);
    TVgHashTable *table = ZiHashTable_New(250, 0, nullptr, nullptr);
    ASSERT_NE(table, nullptr);
    ZiHashTable_Delete(table);
}

TEST_F(HashTableTest, GrowingOutOfMemoryLeavesTheTableUnchanged) {
    TVgHashTable *table = ZiHashTable_New(0, 0, nullptr, nullptr);
    // Seven keys fill the table, so the next insertion cannot go on without a larger node array.
    for (uint32_t key = 1; key <= 7; ++key) ASSERT_EQ(Insert(table, key * 5, key), kVgSuccess);
    auto before = Snapshot(table);
    // The address is kept to show that the old array stays in use and is not swapped for a copy
    // with the same content.
    TVgHashTableNode *nodes = table->nodes;
    PlanFailure(1);
    TVgBoolean exists = kVgTrue;
    // The failed allocation must be noticed before the old nodes are given up. The new key is not
    // stored, and exists stays false so that the caller does not take it for a duplicate.
    EXPECT_EQ(Insert(table, 99, 99, &exists), kVgFailure);
    EXPECT_EQ(exists, kVgFalse);
    EXPECT_EQ(LastError(), kVgErrorOutOfMemory) << "-28482 stays posted";
    EXPECT_EQ(table->nNodes, 7u);
    EXPECT_EQ(table->nodes, nodes);
    EXPECT_EQ(table->nEmptyNodes, 0u);
    EXPECT_EQ(Snapshot(table), before);
    ZiMemory_FailAllocationAfter(0);
    EXPECT_EQ(Insert(table, 99, 99), kVgSuccess) << "the table grows once memory is there";
    EXPECT_EQ(table->nNodes, 11u);
    ZiHashTable_Delete(table);
}

/* The mended fault: the key is gone whatever the shrink did, so the removal
 * succeeds, and the out-of-memory post is taken back. */
TEST_F(HashTableTest, ARemovalWhoseShrinkFailsSucceedsAndTakesBackThePost) {
    gDisposed = 0;
    // The keys are multiples of 29, so all have home 0 and form one run over the nodes 0 to 16.
    // Taking one out of the middle makes the removal close the gap, besides trying to shrink.
    TVgHashTable *table = ZiHashTable_New(29, 0, nullptr, CountDispose);
    for (uint32_t key = 1; key <= 17; ++key) ASSERT_EQ(Insert(table, key * 29, key), kVgSuccess);
    PlanFailure(1);
    // Sixteen keys remain, below the limit of 17, so the removal asks for a smaller array and is
    // refused. The key and its data are already gone by then, and reporting a failure would tell
    // the caller otherwise.
    EXPECT_EQ(ZiHashTable_Remove(table, 5 * 29), kVgSuccess);
    EXPECT_EQ(ZiMemory_GetAllocationCount(), 1u) << "the shrink tried to allocate";
    EXPECT_EQ(gDisposed, 1) << "the data was disposed";
    EXPECT_EQ(LastError(), 0) << "the out-of-memory post was cleared";
    EXPECT_EQ(table->nNodes, 29u) << "the table keeps its size";
    EXPECT_EQ(ZiHashTable_CountNodes(table), 16u);
    EXPECT_EQ(ZiHashTable_Find(table, 5 * 29), nullptr);
    for (uint32_t key = 1; key <= 17; ++key)
        if (key != 5) {
            EXPECT_EQ(ZiHashTable_Find(table, key * 29), Data(key)) << "key " << key * 29;
        }
    ZiMemory_FailAllocationAfter(0);
    // Fifteen keys remain, so the shrink is tried again and now finds memory. A missed shrink is
    // made up by a later removal.
    EXPECT_EQ(ZiHashTable_Remove(table, 29), kVgSuccess);
    EXPECT_EQ(table->nNodes, 23u) << "the next removal shrinks";
    ZiHashTable_Delete(table);
}

TEST_F(HashTableTest, AFailedShrinkKeepsAnEarlierErrorThatIsNotOutOfMemory) {
    TVgHashTable *table = ZiHashTable_New(29, 0, nullptr, nullptr);
    for (uint32_t key = 1; key <= 17; ++key) ASSERT_EQ(Insert(table, key, key), kVgSuccess);
    // Posted before the removal, so this is the group's first code and the out-of-memory error of
    // the shrink comes after it.
    ZiError_Post(kVgErrorInvalidParameter, "the caller's own error");
    ZiMemory_FailAllocationAfter(1);
    ASSERT_EQ(ZiHashTable_Remove(table, 1), kVgSuccess);
    EXPECT_EQ(ZiMemory_GetAllocationCount(), 1u) << "the shrink tried to allocate";
    // The first code is checked because taking back the post must not wipe a group that another
    // error opened.
    TVgError first = 0;
    ZiError_Get(&first);
    EXPECT_EQ(first, kVgErrorInvalidParameter) << "the error posted before the removal is still there";
    EXPECT_EQ(table->nNodes, 29u);
    for (uint32_t key = 2; key <= 17; ++key) EXPECT_EQ(ZiHashTable_Find(table, key), Data(key)) << "key " << key;
    ZiHashTable_Delete(table);
}

/* Randomised runs ---------------------------------------------------------- */

struct Model {
    // The keys with their values, and the prime index the table should have. The index is
    // predicted from the rules for growing and shrinking, so a table that resizes at the wrong
    // moment is caught even when all its keys are found.
    std::unordered_map<uint32_t, uintptr_t> map;
    uint32_t primeIndex;
};

// Sizes are compared before the keys. The nodes with data are counted by hand, so the table's own
// count of empty nodes is checked against the array and not just against itself.
void CheckAgainstModel(TVgHashTable *table, const Model &model) {
    ASSERT_EQ(ZiHashTable_CountNodes(table), model.map.size());
    ASSERT_EQ(table->primeIndex, model.primeIndex);
    ASSERT_EQ(table->nNodes, ZiPrimeIndex_GetPrime(model.primeIndex));
    uint32_t occupied = 0;
    for (uint32_t i = 0; i < table->nNodes; ++i) occupied += table->nodes[i].data != nullptr;
    ASSERT_EQ(occupied, model.map.size()) << "nEmptyNodes matches the array";
    for (const auto &[key, value] : model.map) ASSERT_EQ(ZiHashTable_Find(table, key), Data(value)) << key;
}

// Answers 0 so that the walk goes on to the end. The ordered map makes the later comparison
// independent of the node order.
uint32_t Collect(uint32_t key, void *data, void *userData) {
    (*static_cast<std::map<uint32_t, uintptr_t> *>(userData))[key] = reinterpret_cast<uintptr_t>(data);
    return 0;
}

// The table reduces the result to its number of nodes. The two methods give different homes for
// many keys, so a key has a second place to go before probing starts.
uint32_t HashTimesThree(uint32_t key) { return key * 3; }
uint32_t HashPlusFive(uint32_t key) { return key + 5; }

// Drives a table and its model through 4000 random steps, checking each answer at once and the
// whole content now and then. The model's size is worked out before each insertion and after each
// disposing removal, as the table does it. At the end the walk must give the model's content, and
// the deletion must dispose exactly what is left.
void RandomRun(uint32_t seed, uint32_t nEntries, uint32_t keyRange, const TVgHashMethod *methods, uint32_t nMethods) {
    SCOPED_TRACE("seed " + std::to_string(seed) + ", key range " + std::to_string(keyRange));
    std::mt19937 random(seed);
    gDisposed = 0;
    TVgHashTable *table = ZiHashTable_New(nEntries, nMethods, methods, CountDispose);
    ASSERT_NE(table, nullptr);
    // Only the starting size is taken from the table. From here on the model works out the index
    // by itself.
    Model model{{}, table->primeIndex};
    int disposes = 0;
    uintptr_t nextValue = 1;
    for (int step = 0; step < 4000; ++step) {
        /* lean towards insertion for the first half, removal for the second */
        uint32_t roll = random() % 100;
        uint32_t key = random() % keyRange;
        // In the first half rolls 0 to 54 insert and 55 to 79 remove. In the second half 0 to 29
        // insert and 30 to 79 remove, so the table first grows and then has to shrink.
        if (roll < (step < 2000 ? 55u : 30u)) {
            uint32_t stored = (uint32_t)model.map.size();
            uint32_t index = model.primeIndex;
            // Growth is decided before the key is looked for, so an insertion that is refused as a
            // duplicate can still enlarge the table. Up to index 4, which is 7 nodes, only a full
            // table grows; above it the prime one step down is the limit.
            if (stored == ZiPrimeIndex_GetPrime(index) || (index > 4 && stored > ZiPrimeIndex_GetPrime(index - 1)))
                ++model.primeIndex;
            TVgBoolean exists = kVgFalse;
            // Each value is used once and none is 0, so data that ends up at the wrong key shows
            // in a later search.
            uintptr_t value = nextValue++;
            TVgStatus status = ZiHashTable_Insert(table, key, Data(value), &exists);
            bool present = model.map.count(key) != 0;
            ASSERT_EQ(status, present ? kVgFailure : kVgSuccess);
            ASSERT_EQ(exists, present ? kVgTrue : kVgFalse);
            if (!present) model.map[key] = value;
        } else if (roll < 80) {
            bool present = model.map.count(key) != 0;
            bool keep = roll >= 75;
            TVgStatus status = keep ? ZiHashTable_RemoveKeepData(table, key) : ZiHashTable_Remove(table, key);
            // A missing key fails the disposing removal only. The one that keeps the data succeeds
            // either way.
            ASSERT_EQ(status, (present || keep) ? kVgSuccess : kVgFailure);
            if (present) {
                model.map.erase(key);
                if (!keep) {
                    ++disposes;
                    uint32_t index = model.primeIndex;
                    // The key has been erased from the map already, so this compares the keys that
                    // remain. At index 10 the limit is the prime at index 7, and 17 > 16 shrinks
                    // by one step. Keeping the data never gets here.
                    if (index > 4 && ZiPrimeIndex_GetPrime(index - 3) > model.map.size()) --model.primeIndex;
                }
            }
            ASSERT_EQ(gDisposed, disposes);
        } else if (roll < 95) {
            auto found = model.map.find(key);
            ASSERT_EQ(ZiHashTable_Find(table, key), found == model.map.end() ? nullptr : Data(found->second));
        } else {
            uint32_t stored = key == 0 ? 1 : key; /* replacing takes no key 0 */
            auto found = model.map.find(stored);
            uintptr_t value = nextValue++;
            ASSERT_EQ(ZiHashTable_Replace(table, stored, Data(value)),
                      found != model.map.end() ? kVgSuccess : kVgFailure);
            if (found != model.map.end()) found->second = value;
        }
        // The full check looks up every stored key, so it runs at every 97th step, while the other
        // checks run at each.
        if (step % 97 == 0) {
            ASSERT_NO_FATAL_FAILURE(CheckAgainstModel(table, model));
        }
    }
    ASSERT_NO_FATAL_FAILURE(CheckAgainstModel(table, model));
    std::map<uint32_t, uintptr_t> walked;
    EXPECT_EQ(ZiHashTable_ForEach(table, Collect, &walked), 0u);
    EXPECT_EQ(walked, (std::map<uint32_t, uintptr_t>(model.map.begin(), model.map.end())));
    ZiHashTable_Delete(table);
    // What the removals disposed and what was still stored must add up: nothing is disposed twice
    // or forgotten.
    EXPECT_EQ(gDisposed, disposes + (int)model.map.size());
}

TEST_F(HashTableTest, RandomRunsMatchAnUnorderedMap) {
    // The seeds are shifted so that the three kinds of run differ. A range of 64 gives many
    // duplicates and small tables, while the wider ranges make the table pass through more sizes.
    // The last kind starts at 31 nodes.
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        RandomRun(seed, 0, 64, nullptr, 0);
        RandomRun(seed + 100, 0, 600, nullptr, 0);
        RandomRun(seed + 200, 30, 3000, nullptr, 0);
    }
}

TEST_F(HashTableTest, KeysOfOneResidueCollideAndStillMatchTheModel) {
    /* keys that are multiples of many of the primes pile up at home 0 */
    for (uint32_t seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        TVgHashTable *table = ZiHashTable_New(0, 0, nullptr, nullptr);
        std::unordered_map<uint32_t, uintptr_t> model;
        for (int step = 0; step < 3000; ++step) {
            // The keys are multiples of 1001, so with 7, 11 or 13 nodes every one has home 0 and
            // they form a single run. At other sizes they spread out again.
            uint32_t key = (random() % 40) * 7 * 11 * 13;
            if (random() % 2) {
                TVgBoolean exists;
                ZiHashTable_Insert(table, key, Data(key + 1), &exists);
                // The insertion's answer can be ignored: the data depends on the key alone, so a
                // refused duplicate leaves the same value that the model writes.
                model[key] = key + 1;
            } else {
                ASSERT_EQ(ZiHashTable_Remove(table, key), model.erase(key) ? kVgSuccess : kVgFailure);
            }
            // At most 40 keys exist, so all of them can be looked up after each step. A key lost
            // when a gap is closed shows at the very removal that lost it.
            for (const auto &[k, v] : model) ASSERT_EQ(ZiHashTable_Find(table, k), Data(v));
        }
        ZiHashTable_Delete(table);
    }
}

TEST_F(HashTableTest, HashMethodsAreTriedBeforeLinearProbing) {
    // The order matters: the homes are tried from the first method to the last, and probing goes
    // on from the last home.
    const TVgHashMethod methods[] = {HashTimesThree, HashPlusFive};
    TVgHashTable *table = ZiHashTable_New(0, 2, methods, nullptr);
    ASSERT_EQ(Insert(table, 1, 1), kVgSuccess);
    EXPECT_EQ(table->nodes[3].key, 1u) << "the first method's home";
    ASSERT_EQ(Insert(table, 8, 8), kVgSuccess); /* 24 % 7 = 3: taken; 13 % 7 = 6 */
    EXPECT_EQ(table->nodes[6].key, 8u) << "the second method's home";
    ASSERT_EQ(Insert(table, 15, 15), kVgSuccess); /* 45 % 7 = 3, 20 % 7 = 6: both taken; then 0 */
    EXPECT_EQ(table->nodes[0].key, 15u) << "linear probing after the last home";
    // With node 6 empty, a search for 15 would find its second home free and stop before node 0.
    // The key must therefore move although it was placed by probing.
    ASSERT_EQ(ZiHashTable_Remove(table, 8), kVgSuccess);
    EXPECT_EQ(table->nodes[6].key, 15u) << "15 moves to the second home that 8 left";
    EXPECT_EQ(ZiHashTable_Find(table, 15), Data(15));
    ZiHashTable_Delete(table);
    // The same model serves with hash methods, because the rules for growing and shrinking look
    // only at the number of keys and not at where they lie.
    for (uint32_t seed = 1; seed <= 4; ++seed) RandomRun(seed + 300, 0, 400, methods, 2);
}

}  // namespace
