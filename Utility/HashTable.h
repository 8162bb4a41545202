/*
 * The open-addressing hash table from 32-bit keys to non-null data pointers
 * that the class tree, the element registry and the plug-in loader keep their
 * records in. Sizes step along a fixed table of 123 primes, one step at a time.
 */
#ifndef ZI_HASH_TABLE_H
#define ZI_HASH_TABLE_H

#include "VgTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
    ZcHashTableMagic = 'hash', /* 0x68617368 */
    ZcPrimeIndex_NumIndices = 123,
    ZcPrimeIndex_MaxPrime = 63901,
    ZcPrimeIndex_DefaultIndex = 4 /* 7 nodes */
};

typedef uint32_t (*TVgHashMethod)(uint32_t key);
typedef void (*TVgHashTableDisposeMethod)(void *data);
/* Called with (key, data, user data); a non-zero answer stops the walk. */
typedef uint32_t (*TVgHashTableAction)(uint32_t key, void *data, void *userData);

/* A node is empty exactly when its data is null. */
typedef struct TVgHashTableNode {
    uint32_t key;
    void *data;
} TVgHashTableNode;

typedef struct TVgHashTable {
    uint32_t magic;
    uint32_t lookups;
    uint32_t collisions;
    uint32_t hashes;
    uint32_t primeIndex;
    uint32_t nNodes;
    TVgHashTableNode *nodes;
    uint32_t nEmptyNodes;
    TVgHashTableDisposeMethod dispose;
    uint32_t nHashMethods;
    TVgHashMethod hashMethods[]; /* nHashMethods entries */
} TVgHashTable;

uint32_t ZiPrimeIndex_GetPrime(uint32_t index);

TVgHashTable *ZiHashTable_New(uint32_t nEntries, uint32_t nHashMethods, const TVgHashMethod *hashMethods,
                              TVgHashTableDisposeMethod dispose);
TVgStatus ZiHashTable_Insert(TVgHashTable *table, uint32_t key, void *data, TVgBoolean *exists);
TVgStatus ZiHashTable_Replace(TVgHashTable *table, uint32_t key, void *data);
void *ZiHashTable_Find(TVgHashTable *table, uint32_t key);
TVgStatus ZiHashTable_Remove(TVgHashTable *table, uint32_t key);
TVgStatus ZiHashTable_RemoveKeepData(TVgHashTable *table, uint32_t key);
uint32_t ZiHashTable_ForEach(TVgHashTable *table, TVgHashTableAction action, void *userData);
uint32_t ZiHashTable_CountNodes(const TVgHashTable *table);
void ZiHashTable_Delete(TVgHashTable *table);
uint32_t ZiHashTable_GetStatistics(const TVgHashTable *table, uint32_t *lookups, uint32_t *collisions,
                                   uint32_t *hashes);
TVgHashTable *ZiHashTable_ResetStatistics(TVgHashTable *table);

/* The internal steps, open to the tests. */
TVgBoolean ZiHashTableNode_IsEmpty(const TVgHashTableNode *node);
TVgHashTableNode *ZiHashTable_GetHomeNode(TVgHashTable *table, uint32_t hash);
TVgHashTableNode *ZiHashTable_FindNode(TVgHashTable *table, uint32_t key);
TVgHashTableNode *ZiHashTable_FindSlot(TVgHashTable *table, uint32_t key, TVgBoolean *exists);
TVgStatus ZiHashTable_Resize(TVgHashTable *table, uint32_t newPrimeIndex);

#ifdef __cplusplus
}
#endif

#endif
