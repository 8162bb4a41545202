/*
 * The hash table: open addressing with linear probing (after the optional
 * hash methods), grown when the keys pass the prime one index below the size
 * and shrunk when they fall under the prime three indices below, so that
 * alternating insertions and removals at a boundary do not resize each time.
 */
#include "Utility/HashTable.h"

#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

// Keeps keys and data pointers in a node array whose size is one of these primes. Insertion and
// lookup follow the same probe path, and a lookup gives up at the first empty node; hence a
// removal must either place the remaining keys again or rebuild the array. The count of empty
// nodes must stay exact, since it drives growing and shrinking and guarantees that the search for
// a slot ends. A resize replaces the array, so node pointers do not outlive it.
static const uint32_t ZcPrimes[ZcPrimeIndex_NumIndices] = {
    1,     2,     3,     5,     7,     11,    13,    17,    19,    23,    29,    31,    37,    41,    43,    47,
    53,    59,    67,    71,    79,    83,    89,    97,    103,   109,   127,   137,   149,   163,   173,   191,
    211,   227,   241,   257,   277,   307,   331,   353,   379,   409,   439,   467,   499,   541,   577,   613,
    653,   701,   751,   797,   853,   907,   967,   1031,  1097,  1171,  1249,  1327,  1409,  1499,  1597,  1697,
    1811,  1931,  2053,  2203,  2341,  2503,  2659,  2833,  3011,  3203,  3407,  3623,  3851,  4091,  4349,  4621,
    4909,  5227,  5557,  5923,  6299,  6701,  7121,  7573,  8053,  8563,  9103,  9677,  10289, 10937, 11621, 12347,
    13121, 13963, 14843, 15773, 16759, 17807, 18919, 20101, 21377, 22717, 24137, 25657, 27271, 28979, 30803, 32749,
    34807, 36997, 39313, 41771, 44381, 47161, 50111, 53267, 56597, 60139, 63901};

/* The checks every operation makes first; each failed one is reported. */
static bool iHashTable_IsValid(const TVgHashTable *table) {
    if (!ZmAssert(table != NULL)) return false;
    if (!ZmAssert(table->magic == ZcHashTableMagic)) return false;
    if (!ZmAssert(table->primeIndex < ZcPrimeIndex_NumIndices)) return false;
    if (!ZmAssert(table->nNodes == ZcPrimes[table->primeIndex])) return false;
    if (!ZmAssert(table->nodes != NULL)) return false;
    return ZmAssert(table->nEmptyNodes <= table->nNodes);
}

static uint32_t iHashTable_StoredKeys(const TVgHashTable *table) { return table->nNodes - table->nEmptyNodes; }

static TVgHashTableNode *iHashTable_NextNode(const TVgHashTable *table, TVgHashTableNode *node) {
    return node + 1 == table->nodes + table->nNodes ? table->nodes : node + 1;
}

/* A fresh node array of the prime at the index, every node empty. */
static TVgHashTableNode *iHashTable_NewNodes(uint32_t primeIndex) {
    uint32_t n = ZcPrimes[primeIndex];
    TVgHashTableNode *nodes = (TVgHashTableNode *)ZiMemory_Allocate(n * (uint32_t)sizeof(TVgHashTableNode));
    if (nodes == NULL) return NULL;
    for (uint32_t i = 0; i < n; ++i) {
        nodes[i].key = 0;
        nodes[i].data = NULL;
    }
    return nodes;
}

/* The index of the smallest prime at least nEntries, from an estimate. */
static uint32_t iHashTable_IndexFor(uint32_t nEntries) {
    if (nEntries == 0) return ZcPrimeIndex_DefaultIndex;
    // The estimate is linear while the primes grow faster, so the two loops correct it: for 100
    // entries it is 0 and climbs to index 24, prime 103. Entries are at most 63901, so the product
    // fits in 32 bits and the climb ends at the last prime at the latest.
    uint32_t index = nEntries * ZcPrimeIndex_NumIndices / ZcPrimeIndex_MaxPrime;
    // 63901 entries give an estimate of exactly 123, one past the table.
    if (index >= ZcPrimeIndex_NumIndices) index = ZcPrimeIndex_NumIndices - 1;
    while (ZcPrimes[index] < nEntries) ++index;
    while (index > 0 && ZcPrimes[index - 1] >= nEntries) --index;
    return index;
}

/* The empty node a removal left is filled again by keys whose probe path
 * passed over it; each move empties another node, and the walk starts anew
 * from there until it has come round to the current empty node. */
static void iHashTable_CloseGap(TVgHashTable *table, TVgHashTableNode *empty) {
    TVgHashTableNode *node = iHashTable_NextNode(table, empty);
    // The walk goes round the whole array instead of stopping at the next empty node, because with
    // hash methods a key's homes are scattered and an affected key may lie beyond it. With 7 nodes
    // and no methods, keys 1, 8 and 15 inserted in turn sit at nodes 1 to 3; removing 1 moves 8 to
    // node 1 and 15 to node 2.
    while (node != empty) {
        if (!ZiHashTableNode_IsEmpty(node)) {
            TVgBoolean exists = kVgFalse;
            TVgHashTableNode *slot = ZiHashTable_FindSlot(table, node->key, &exists);
            if (slot != NULL && slot != node) {
                ZmAssert(!exists);
                slot->key = node->key;
                slot->data = node->data;
                // One node is filled and one emptied, so the empty count stays right.
                node->data = NULL;
                empty = node;
            }
        }
        node = iHashTable_NextNode(table, node);
    }
}

/* The first half of every removal; the caller disposes, shrinks or places
 * the following keys again as its variant requires. */
static void iHashTable_EmptyNode(TVgHashTable *table, TVgHashTableNode *node) {
    // Null data alone marks the node empty; the old key stays in it, and searches test for
    // emptiness before comparing keys.
    node->data = NULL;
    ++table->nEmptyNodes;
}

extern "C" {

uint32_t ZiPrimeIndex_GetPrime(uint32_t index) {
    if (!ZmAssert(index < ZcPrimeIndex_NumIndices)) return 0;
    return ZcPrimes[index];
}

TVgBoolean ZiHashTableNode_IsEmpty(const TVgHashTableNode *node) { return node->data == NULL ? kVgTrue : kVgFalse; }

TVgHashTable *ZiHashTable_New(uint32_t nEntries, uint32_t nHashMethods, const TVgHashMethod *hashMethods,
                              TVgHashTableDisposeMethod dispose) {
    if (!ZmAssert(nEntries <= ZcPrimeIndex_MaxPrime)) return NULL;
    if (!ZmAssert((nHashMethods == 0) == (hashMethods == NULL))) return NULL;
    uint32_t index = iHashTable_IndexFor(nEntries);
    TVgHashTableNode *nodes = iHashTable_NewNodes(index);
    if (nodes == NULL) return NULL;
    // Computed in 64 bits because the method count has no upper limit here and the product could
    // wrap in 32.
    uint64_t size = sizeof(TVgHashTable) + (uint64_t)nHashMethods * sizeof(TVgHashMethod);
    TVgHashTable *table = size > UINT32_MAX ? NULL : (TVgHashTable *)ZiMemory_Allocate((uint32_t)size);
    if (table == NULL) {
        if (size > UINT32_MAX) ZmError_Post(kVgErrorOutOfMemory, NULL);
        ZiMemory_Free(nodes);
        return NULL;
    }
    table->magic = ZcHashTableMagic;
    table->lookups = 0;
    table->collisions = 0;
    table->hashes = 0;
    table->primeIndex = index;
    table->nNodes = ZcPrimes[index];
    table->nodes = nodes;
    table->nEmptyNodes = table->nNodes;
    table->dispose = dispose;
    table->nHashMethods = nHashMethods;
    for (uint32_t i = 0; i < nHashMethods; ++i) table->hashMethods[i] = hashMethods[i];
    return table;
}

TVgHashTableNode *ZiHashTable_GetHomeNode(TVgHashTable *table, uint32_t hash) {
    ++table->hashes;
    return table->nodes + hash % table->nNodes;
}

/* The hash methods' homes in turn, then the nodes following the last home. */
TVgHashTableNode *ZiHashTable_FindSlot(TVgHashTable *table, uint32_t key, TVgBoolean *exists) {
    *exists = kVgFalse;
    // The loop at the end has no bound other than an empty node, so a full table is refused up
    // front.
    if (!ZmAssert(table->nEmptyNodes > 0)) return NULL;
    TVgHashTableNode *node = NULL;
    uint32_t tries = table->nHashMethods > 0 ? table->nHashMethods : 1;
    for (uint32_t i = 0; i < tries; ++i) {
        uint32_t hash = table->nHashMethods > 0 ? table->hashMethods[i](key) : key;
        node = ZiHashTable_GetHomeNode(table, hash);
        // An empty home ends the search even with methods left to try: had the key been inserted,
        // it would have been stored here.
        if (ZiHashTableNode_IsEmpty(node)) return node;
        if (node->key == key) {
            *exists = kVgTrue;
            return node;
        }
        ++table->collisions;
    }
    for (;;) {
        node = iHashTable_NextNode(table, node);
        if (ZiHashTableNode_IsEmpty(node)) return node;
        if (node->key == key) {
            *exists = kVgTrue;
            return node;
        }
        ++table->collisions;
    }
}

// Follows the path of ZiHashTable_FindSlot but accepts a full table, stopping when it comes back
// to the last home. Without hash methods, key 10 among 7 nodes is looked for at nodes 3, 4, 5, 6,
// 0, 1 and 2.
TVgHashTableNode *ZiHashTable_FindNode(TVgHashTable *table, uint32_t key) {
    TVgHashTableNode *node = NULL;
    uint32_t tries = table->nHashMethods > 0 ? table->nHashMethods : 1;
    for (uint32_t i = 0; i < tries; ++i) {
        uint32_t hash = table->nHashMethods > 0 ? table->hashMethods[i](key) : key;
        node = ZiHashTable_GetHomeNode(table, hash);
        if (ZiHashTableNode_IsEmpty(node)) return NULL;
        if (node->key == key) return node;
    }
    TVgHashTableNode *start = node;
    for (node = iHashTable_NextNode(table, node); node != start; node = iHashTable_NextNode(table, node)) {
        if (ZiHashTableNode_IsEmpty(node)) return NULL;
        if (node->key == key) return node;
    }
    return NULL;
}

TVgStatus ZiHashTable_Resize(TVgHashTable *table, uint32_t newPrimeIndex) {
    if (!iHashTable_IsValid(table)) return kVgFailure;
    if (!ZmAssert(newPrimeIndex < ZcPrimeIndex_NumIndices)) return kVgFailure;
    if (!ZmAssert(newPrimeIndex != table->primeIndex)) return kVgFailure;
    if (!ZmAssert(ZcPrimes[newPrimeIndex] >= iHashTable_StoredKeys(table))) return kVgFailure;
    // The new array is obtained before the table changes, so a failed allocation leaves the table
    // as it was; ZiHashTable_Remove relies on this.
    TVgHashTableNode *nodes = iHashTable_NewNodes(newPrimeIndex);
    if (nodes == NULL) return kVgFailure;
    TVgHashTableNode *old = table->nodes;
    uint32_t oldCount = table->nNodes;
    table->primeIndex = newPrimeIndex;
    table->nNodes = ZcPrimes[newPrimeIndex];
    table->nodes = nodes;
    table->nEmptyNodes = table->nNodes;
    // Every key is placed anew because its home depends on the size: without hash methods, key 12
    // is at home in node 5 of 7 but in node 1 of 11.
    for (uint32_t i = 0; i < oldCount; ++i) {
        if (ZiHashTableNode_IsEmpty(&old[i])) continue;
        TVgBoolean exists = kVgFalse;
        TVgHashTableNode *slot = ZiHashTable_FindSlot(table, old[i].key, &exists);
        if (!ZmAssert(slot != NULL && !exists)) continue;
        slot->key = old[i].key;
        slot->data = old[i].data;
        --table->nEmptyNodes;
    }
    ZiMemory_Free(old);
    return kVgSuccess;
}

TVgStatus ZiHashTable_Insert(TVgHashTable *table, uint32_t key, void *data, TVgBoolean *exists) {
    if (!ZmAssert(exists != NULL)) return kVgFailure;
    *exists = kVgFalse;
    if (!iHashTable_IsValid(table) || !ZmAssert(data != NULL)) return kVgFailure;
    uint32_t stored = iHashTable_StoredKeys(table);
    bool full = table->nEmptyNodes == 0;
    // Up to 7 nodes a table grows only when full. Beyond that it grows once the keys outnumber the
    // prime one step down: with 11 nodes and 8 stored keys, the ninth insertion first grows the
    // table to 13.
    bool crowded = table->primeIndex > ZcPrimeIndex_DefaultIndex && stored > ZcPrimes[table->primeIndex - 1];
    if (full || crowded) {
        // At 63901 nodes there is no larger prime, so insertion fails once more than 60139 keys
        // are stored.
        if (table->primeIndex + 1 >= ZcPrimeIndex_NumIndices) return kVgFailure;
        if (ZiHashTable_Resize(table, table->primeIndex + 1) != kVgSuccess) return kVgFailure;
    }
    TVgHashTableNode *slot = ZiHashTable_FindSlot(table, key, exists);
    // The caller tells a duplicate from other failures by *exists; the data already stored is
    // kept. Growth comes before this test, so even a duplicate can enlarge the table.
    if (slot == NULL || *exists) return kVgFailure;
    slot->key = key;
    slot->data = data;
    --table->nEmptyNodes;
    return kVgSuccess;
}

TVgStatus ZiHashTable_Replace(TVgHashTable *table, uint32_t key, void *data) {
    if (!iHashTable_IsValid(table)) return kVgFailure;
    if (!ZmAssert(key != 0) || !ZmAssert(data != NULL)) return kVgFailure;
    ++table->lookups;
    TVgHashTableNode *node = ZiHashTable_FindNode(table, key);
    if (node == NULL) return kVgFailure;
    // The old data is not passed to the dispose method; releasing it is left to the caller.
    node->data = data;
    return kVgSuccess;
}

void *ZiHashTable_Find(TVgHashTable *table, uint32_t key) {
    if (!iHashTable_IsValid(table)) return NULL;
    ++table->lookups;
    TVgHashTableNode *node = ZiHashTable_FindNode(table, key);
    return node ? node->data : NULL;
}

/* A shrink that fails keeps the table at its size; the key is gone all the
 * same, so the removal succeeds and the out-of-memory post is taken back. */
TVgStatus ZiHashTable_Remove(TVgHashTable *table, uint32_t key) {
    if (!iHashTable_IsValid(table)) return kVgFailure;
    TVgHashTableNode *node = ZiHashTable_FindNode(table, key);
    if (node == NULL) return kVgFailure;
    // The node pointer is used again afterwards, so the dispose method must not insert into or
    // remove from this table.
    if (table->dispose) table->dispose(node->data);
    iHashTable_EmptyNode(table, node);
    uint32_t index = table->primeIndex;
    // An index above 4 keeps index - 3 within the prime table. With 11 nodes (index 5) the bound
    // is 3, so a removal that leaves 2 keys shrinks the table to 7 nodes.
    if (index > ZcPrimeIndex_DefaultIndex && ZcPrimes[index - 3] > iHashTable_StoredKeys(table)) {
        /* The shrink is optional: its out-of-memory post is taken back, but
         * only where the group held nothing before, so that clearing it
         * cannot take an earlier error with it. */
        const TVgError earlier = ZiError_PeekLast();
        // A successful resize has placed every key again and freed the old array, so there is no
        // gap to close and node must not be touched.
        if (ZiHashTable_Resize(table, index - 1) == kVgSuccess) return kVgSuccess;
        if (earlier == 0 && ZiError_PeekLast() == kVgErrorOutOfMemory) ZiError_Clear();
    }
    iHashTable_CloseGap(table, node);
    return kVgSuccess;
}

// Unlike in ZiHashTable_Remove, an absent key counts as success, the data is not disposed of and
// the table does not shrink.
TVgStatus ZiHashTable_RemoveKeepData(TVgHashTable *table, uint32_t key) {
    if (!iHashTable_IsValid(table)) return kVgFailure;
    TVgHashTableNode *node = ZiHashTable_FindNode(table, key);
    if (node == NULL) return kVgSuccess;
    iHashTable_EmptyNode(table, node);
    iHashTable_CloseGap(table, node);
    return kVgSuccess;
}

// Keys come in node order. An action that removes the current key can make the walk miss another,
// because closing the gap may move a later key into the node just visited. The answer 0 also
// stands for a refused call.
uint32_t ZiHashTable_ForEach(TVgHashTable *table, TVgHashTableAction action, void *userData) {
    if (!iHashTable_IsValid(table) || !ZmAssert(action != NULL)) return 0;
    for (uint32_t i = 0; i < table->nNodes; ++i) {
        TVgHashTableNode *node = &table->nodes[i];
        if (ZiHashTableNode_IsEmpty(node)) continue;
        uint32_t answer = action(node->key, node->data, userData);
        if (answer != 0) return answer;
    }
    return 0;
}

uint32_t ZiHashTable_CountNodes(const TVgHashTable *table) {
    if (!iHashTable_IsValid(table)) return 0;
    return iHashTable_StoredKeys(table);
}

void ZiHashTable_Delete(TVgHashTable *table) {
    if (!iHashTable_IsValid(table)) return;
    if (table->dispose)
        for (uint32_t i = 0; i < table->nNodes; ++i)
            if (!ZiHashTableNode_IsEmpty(&table->nodes[i])) table->dispose(table->nodes[i].data);
    ZiMemory_Free(table->nodes);
    table->magic = 0;
    ZiMemory_Free(table);
}

// Lookups count finds and replacements, collisions are counted only while seeking a slot, and
// hashes count every home computed, including those of resizing and gap closing. Each output
// pointer may be null.
uint32_t ZiHashTable_GetStatistics(const TVgHashTable *table, uint32_t *lookups, uint32_t *collisions,
                                   uint32_t *hashes) {
    if (!iHashTable_IsValid(table)) return 0;
    if (lookups) *lookups = table->lookups;
    if (collisions) *collisions = table->collisions;
    if (hashes) *hashes = table->hashes;
    return table->hashes;
}

TVgHashTable *ZiHashTable_ResetStatistics(TVgHashTable *table) {
    if (!iHashTable_IsValid(table)) return table;
    table->lookups = 0;
    table->collisions = 0;
    table->hashes = 0;
    return table;
}

}  // extern "C"
