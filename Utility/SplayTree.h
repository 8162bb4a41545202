/*
 * The splay tree the scene file core keeps its tables of shared objects in
 * (by address and by file position): a binary search tree that lifts every
 * node it finds or inserts to the root by single rotations. Nodes are records
 * of a size fixed per tree: the header below, then the caller's data.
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

typedef struct TVgTree {
    TVgTreeNode *root;
    uint32_t nodeSize; /* header included */
    TVgTreeCompareMethod compare;
    TVgTreeDisposeMethod dispose;
} TVgTree;

TVgTree *ZiTree_New(uint32_t nodeSize, TVgTreeCompareMethod compare, TVgTreeDisposeMethod dispose);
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

/* The internal steps, open to the tests. */
void ZiTree_Splay(TVgTree *tree, TVgTreeNode *node);
void ZiTree_Walk(TVgTreeNode *node, void *data, TVgTreeAction action);
void ZiTree_FreeSubtree(TVgTree *tree, TVgTreeNode *node);

#ifdef __cplusplus
}
#endif

#endif
