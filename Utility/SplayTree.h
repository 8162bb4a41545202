/*
 * The splay tree the scene file core keeps its tables of shared objects in
 * (by address, by file position and by label): a binary search tree that
 * lifts every node it finds or inserts to the root, by single rotations or,
 * in a tree made to splay in pairs, by pairs of them.
 * Nodes are records of a size fixed per tree: the header below, then the
 * caller's data. A hashed tree spreads its nodes over buckets by a hash of
 * the key, each bucket a tree of its own, so that keys arriving in any
 * order are found in time that does not grow with their number. A tree
 * that splays in pairs of rotations takes any order of keys in logarithmic
 * time, amortized, and keys in order in a few comparisons each.
 */
#ifndef ZI_SPLAY_TREE_H
#define ZI_SPLAY_TREE_H

#include "VgTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

#define ZcTreeMagic 0xF00DFEEDu

typedef struct TVgTreeNode {
    struct TVgTreeNode *parent; /* null for the root */
    struct TVgTreeNode *left;
    struct TVgTreeNode *right;
    uint32_t _magic; /* ZcTreeMagic */
} TVgTreeNode;

/* Negative when the key sorts before the node, 0 when equal, positive after;
 * for insertion the key is the new node itself. */
typedef int32_t (*TVgTreeCompareMethod)(const void *key, const TVgTreeNode *node);
typedef void (*TVgTreeDisposeMethod)(TVgTreeNode *node);
/* Called with (node, data); the answer is ignored. */
typedef uint32_t (*TVgTreeAction)(TVgTreeNode *node, void *data);
/* A hash of a key (as the compare takes it) that agrees with the compare:
 * keys that compare equal hash alike. */
typedef uint32_t (*TVgTreeHashMethod)(const void *key);

typedef struct TVgTree {
    TVgTreeNode *root; /* null in a hashed tree, whose roots are its buckets */
    uint32_t nodeSize; /* header included */
    TVgTreeCompareMethod compare;
    TVgTreeDisposeMethod dispose;
    /* Hashed trees only: the root of each bucket (a power of two of them,
     * none before the first insertion) and the nodes held. */
    TVgTreeHashMethod hash;
    TVgTreeNode **buckets;
    uint32_t nBuckets;
    uint32_t count;
    uint32_t inPairs; /* lifts by zig-zig and zig-zag steps, after a miss too */
} TVgTree;

TVgTree *ZiTree_New(uint32_t nodeSize, TVgTreeCompareMethod compare, TVgTreeDisposeMethod dispose);
/* A tree whose walks go bucket by bucket, each bucket in order; nodes are
 * inserted alone (a node brought without copy has no children). */
TVgTree *ZiTree_NewHashed(uint32_t nodeSize, TVgTreeCompareMethod compare, TVgTreeHashMethod hash,
                          TVgTreeDisposeMethod dispose);
/* A tree that lifts each node it finds, inserts or removes, and the last
 * node a find that misses meets, by pairs of rotations (zig-zig and
 * zig-zag steps, a single one below the root). */
TVgTree *ZiTree_NewInPairs(uint32_t nodeSize, TVgTreeCompareMethod compare, TVgTreeDisposeMethod dispose);
TVgBoolean ZiTree_IsEmpty(const TVgTree *tree);
TVgTreeNode *ZiTree_Find(TVgTree *tree, const void *key);
/* With copy set the tree links a copy of the node it allocates; without, the
 * node itself, which must have a null parent, the magic set and the children
 * it is to bring along (null for a single node). */
TVgTreeNode *ZiTree_Insert(TVgTree *tree, TVgTreeNode *node, TVgBoolean copy, TVgBoolean *exists);
TVgTreeNode *ZiTree_RemoveNode(TVgTree *tree, TVgTreeNode *node);
void ZiTree_RemoveAndFree(TVgTree *tree, TVgTreeNode *node);
void ZiTree_ForEach(TVgTree *tree, void *data, TVgTreeAction action);
void *ZiTree_ToArray(TVgTree *tree);
void ZiTree_Delete(TVgTree *tree);
void ZiTree_GetCompare(const TVgTree *tree, TVgTreeCompareMethod *compare);
void ZiTree_SetCompare(TVgTree *tree, TVgTreeCompareMethod compare);

/* The internal steps, open to the tests. ZiTree_Splay lifts the node to
 * the root of its bucket in a hashed tree, and in pairs of rotations in a
 * tree made so. */
void ZiTree_Splay(TVgTree *tree, TVgTreeNode *node);
void ZiTree_Walk(TVgTreeNode *node, void *data, TVgTreeAction action);
void ZiTree_FreeSubtree(TVgTree *tree, TVgTreeNode *node);

#ifdef __cplusplus
}
#endif

#endif
