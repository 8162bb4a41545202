/*
 * The splay tree: every found or inserted node is lifted to the root, in
 * one of two ways chosen when the tree is made. A tree that splays in pairs
 * (the write's table of objects and the binary read's table of positions)
 * lifts by zig-zig and zig-zag steps, and lifts the last node met by a find
 * that misses too, each step about halving the depth of the nodes on the
 * path; a plain tree (the types, a stream write's table by id) lifts by
 * single rotations, so a node found at depth d takes d rotations. Walking
 * and freeing follow the parent links and use no recursion and no extra
 * storage. A hashed tree runs the same steps on the tree of one bucket; it
 * doubles its buckets whenever it holds as many nodes as it has buckets, so
 * a bucket holds few nodes whatever order the keys come in.
 */
#include "Utility/SplayTree.h"

#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <string.h>

enum : uint32_t { kFirstBuckets = 16, kMostBuckets = 1u << 28 };

static bool iTree_IsValid(const TVgTree *tree) {
    return ZmAssert(tree != NULL) && ZmAssert(tree->nodeSize >= sizeof(TVgTreeNode)) && ZmAssert(tree->compare != NULL);
}

/* The magic of a node and the back links of its children. */
static bool iTree_CheckNode(const TVgTreeNode *node) {
    if (!ZmAssert(node != NULL) || !ZmAssert(node->_magic == ZcTreeMagic)) return false;
    if (node->left && !ZmAssert(node->left->parent == node)) return false;
    if (node->right && !ZmAssert(node->right->parent == node)) return false;
    return true;
}

/* The caller's hash spread over every bit, so that the low bits alone
 * pick a bucket. */
static uint32_t iTree_Mix(uint32_t h) {
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h;
}

/* Where the root of the key's tree is kept: the tree's root, or the
 * key's bucket; null for a hashed tree with no bucket yet. */
static TVgTreeNode **iTree_Slot(TVgTree *tree, const void *key) {
    if (tree->hash == NULL) return &tree->root;
    if (tree->nBuckets == 0) return NULL;
    return &tree->buckets[iTree_Mix(tree->hash(key)) & (tree->nBuckets - 1)];
}

/* Lifts the node one level: it takes its parent's place, the parent becomes
 * its child on the side away from which it came, and its inner child moves
 * to the parent in its old place. */
static void ZiTree_Rotate3(TVgTreeNode **slot, TVgTreeNode *node) {
    TVgTreeNode *parent = node->parent;
    TVgTreeNode *grandparent = parent->parent;
    if (parent->left == node) {
        parent->left = node->right;
        if (node->right) node->right->parent = parent;
        node->right = parent;
    } else {
        parent->right = node->left;
        if (node->left) node->left->parent = parent;
        node->left = parent;
    }
    parent->parent = node;
    node->parent = grandparent;
    if (grandparent == NULL)
        *slot = node;
    else if (grandparent->left == parent)
        grandparent->left = node;
    else
        grandparent->right = node;
}

/* Lifts the node to the root of its slot: by single rotations, or in pairs
 * of them: a node on the same side of its parent as the parent of the
 * grandparent first lifts the parent (zig-zig), otherwise itself twice
 * (zig-zag), and a child of the root takes one rotation. */
static void iTree_Splay(TVgTreeNode **slot, TVgTreeNode *node, bool inPairs) {
    while (node->parent != NULL) {
        TVgTreeNode *parent = node->parent;
        if (!iTree_CheckNode(parent)) return;
        TVgTreeNode *grandparent = parent->parent;
        if (inPairs && grandparent != NULL) {
            if (!iTree_CheckNode(grandparent)) return;
            if ((grandparent->left == parent) == (parent->left == node))
                ZiTree_Rotate3(slot, parent);
            else
                ZiTree_Rotate3(slot, node);
        }
        ZiTree_Rotate3(slot, node);
    }
    ZmAssert(*slot == node);
}

/* The node where the key sits, or the last node of the walk with the side
 * taken there (negative: left), or null for an empty tree. */
static TVgTreeNode *iTree_Descend(const TVgTree *tree, TVgTreeNode *root, const void *key, int32_t *order) {
    TVgTreeNode *node = root, *last = NULL;
    *order = 0;
    while (node != NULL) {
        if (!iTree_CheckNode(node)) return NULL;
        last = node;
        *order = tree->compare(key, node);
        if (*order == 0) return node;
        node = *order < 0 ? node->left : node->right;
    }
    return last;
}

/* Hangs a node below the last node of its walk, on the side the walk's
 * last comparison chose, or as the root of an empty slot. */
static void iTree_Attach(TVgTreeNode **slot, TVgTreeNode *last, int32_t order, TVgTreeNode *node) {
    node->parent = last;
    if (last == NULL)
        *slot = node;
    else if (order < 0)
        last->left = node;
    else
        last->right = node;
}

/* Links a node that is not in the tree below the last node of its walk
 * (or as the root of an empty slot); false when a damaged node stopped the
 * walk or the key is there already. */
static bool iTree_Link(const TVgTree *tree, TVgTreeNode **slot, TVgTreeNode *node) {
    int32_t order = 0;
    TVgTreeNode *last = iTree_Descend(tree, *slot, node, &order);
    if (*slot != NULL && (last == NULL || order == 0)) return false;
    iTree_Attach(slot, last, order, node);
    return true;
}

/* Twice the buckets (the first ones for an empty tree), every node moved
 * to its new bucket: each old bucket is taken apart from its root by
 * rotating its left children up, so no storage is needed beyond the new
 * array. False, with the tree as it was, when the array cannot be had. */
static bool iTree_Grow(TVgTree *tree) {
    uint32_t grown = tree->nBuckets == 0 ? kFirstBuckets : tree->nBuckets * 2;
    uint32_t bytes = grown * (uint32_t)sizeof(TVgTreeNode *);
    TVgTreeNode **buckets = (TVgTreeNode **)ZiMemory_Allocate(bytes);
    if (buckets == NULL) return false;
    memset(buckets, 0, bytes);
    TVgTreeNode **old = tree->buckets;
    uint32_t oldCount = tree->nBuckets;
    tree->buckets = buckets;
    tree->nBuckets = grown;
    for (uint32_t i = 0; i < oldCount; ++i) {
        TVgTreeNode *node = old[i];
        while (node != NULL) {
            if (TVgTreeNode *left = node->left) {
                node->left = left->right;
                if (left->right) left->right->parent = node;
                left->right = node;
                node->parent = left;
                node = left;
                continue;
            }
            TVgTreeNode *next = node->right;
            node->parent = node->right = NULL;
            bool linked = iTree_Link(tree, iTree_Slot(tree, node), node);
            ZmAssert(linked); /* keys that were apart stay apart */
            node = next;
        }
    }
    ZiMemory_Free(old);
    return true;
}

extern "C" {

TVgTree *ZiTree_New(uint32_t nodeSize, TVgTreeCompareMethod compare, TVgTreeDisposeMethod dispose) {
    if (!ZmAssert(nodeSize >= sizeof(TVgTreeNode)) || !ZmAssert(compare != NULL)) return NULL;
    TVgTree *tree = (TVgTree *)ZiMemory_Allocate(sizeof(TVgTree));
    if (tree == NULL) return NULL;
    memset(tree, 0, sizeof(TVgTree));
    tree->nodeSize = nodeSize;
    tree->compare = compare;
    tree->dispose = dispose;
    return tree;
}

TVgTree *ZiTree_NewHashed(uint32_t nodeSize, TVgTreeCompareMethod compare, TVgTreeHashMethod hash,
                          TVgTreeDisposeMethod dispose) {
    if (!ZmAssert(hash != NULL)) return NULL;
    TVgTree *tree = ZiTree_New(nodeSize, compare, dispose);
    if (tree) tree->hash = hash;
    return tree;
}

TVgTree *ZiTree_NewInPairs(uint32_t nodeSize, TVgTreeCompareMethod compare, TVgTreeDisposeMethod dispose) {
    TVgTree *tree = ZiTree_New(nodeSize, compare, dispose);
    if (tree) tree->inPairs = 1;
    return tree;
}

TVgBoolean ZiTree_IsEmpty(const TVgTree *tree) {
    if (!ZmAssert(tree != NULL)) return kVgTrue;
    if (tree->hash) return tree->count == 0 ? kVgTrue : kVgFalse;
    return tree->root == NULL ? kVgTrue : kVgFalse;
}

void ZiTree_Splay(TVgTree *tree, TVgTreeNode *node) {
    TVgTreeNode **slot = iTree_Slot(tree, node);
    if (ZmAssert(slot != NULL)) iTree_Splay(slot, node, tree->inPairs);
}

TVgTreeNode *ZiTree_Find(TVgTree *tree, const void *key) {
    if (!iTree_IsValid(tree)) return NULL;
    TVgTreeNode **slot = iTree_Slot(tree, key);
    if (slot == NULL) return NULL;
    int32_t order = 0;
    TVgTreeNode *node = iTree_Descend(tree, *slot, key, &order);
    if (node != NULL && (order == 0 || tree->inPairs)) iTree_Splay(slot, node, tree->inPairs);
    return node == NULL || order != 0 ? NULL : node;
}

TVgTreeNode *ZiTree_Insert(TVgTree *tree, TVgTreeNode *node, TVgBoolean copy, TVgBoolean *exists) {
    if (!ZmAssert(exists != NULL)) return NULL;
    *exists = kVgFalse;
    if (!iTree_IsValid(tree) || !ZmAssert(node != NULL)) return NULL;
    TVgTreeNode **slot = iTree_Slot(tree, node);
    int32_t order = 0;
    TVgTreeNode *last = slot ? iTree_Descend(tree, *slot, node, &order) : NULL;
    if (last != NULL && order == 0) {
        *exists = kVgTrue;
        iTree_Splay(slot, last, tree->inPairs);
        return last;
    }
    if (slot && *slot != NULL && last == NULL) return NULL; /* a damaged node stopped the walk */
    if (tree->hash) {
        /* one node at a time, each into the bucket of its own key */
        if (!copy && !ZmAssert(node->left == NULL && node->right == NULL)) return NULL;
        if ((tree->count >= tree->nBuckets && tree->nBuckets < kMostBuckets) || slot == NULL) {
            if (!iTree_Grow(tree)) return NULL;
            slot = iTree_Slot(tree, node);
            last = iTree_Descend(tree, *slot, node, &order);
            if (*slot != NULL && last == NULL) return NULL;
        }
    }
    if (copy) {
        TVgTreeNode *fresh = (TVgTreeNode *)ZiMemory_Allocate(tree->nodeSize);
        if (fresh == NULL) return NULL;
        ZiMemory_Copy(node, fresh, tree->nodeSize);
        fresh->left = NULL;
        fresh->right = NULL;
        fresh->_magic = ZcTreeMagic;
        node = fresh;
    } else if (!ZmAssert(node->parent == NULL) || !ZmAssert(node->_magic == ZcTreeMagic)) {
        return NULL;
    }
    iTree_Attach(slot, last, order, node);
    iTree_Splay(slot, node, tree->inPairs);
    if (tree->hash) tree->count++;
    return node;
}

/* The left subtree takes the root's place; the right subtree, which sorts
 * after all of it, is linked at its right end and lifted to the root. */
TVgTreeNode *ZiTree_RemoveNode(TVgTree *tree, TVgTreeNode *node) {
    if (!iTree_IsValid(tree) || !iTree_CheckNode(node)) return NULL;
    TVgTreeNode **slot = iTree_Slot(tree, node);
    if (!ZmAssert(slot != NULL)) return NULL;
    iTree_Splay(slot, node, tree->inPairs);
    if (!ZmAssert(*slot == node)) return NULL;
    TVgTreeNode *left = node->left, *right = node->right;
    if (left != NULL) {
        left->parent = NULL;
        *slot = left;
        if (right != NULL) {
            right->parent = NULL;
            bool linked = iTree_Link(tree, slot, right);
            if (ZmAssert(linked)) iTree_Splay(slot, right, tree->inPairs);
        }
    } else if (right != NULL) {
        right->parent = NULL;
        *slot = right;
    } else {
        *slot = NULL;
    }
    if (tree->hash) tree->count--;
    node->parent = NULL;
    node->left = NULL;
    node->right = NULL;
    return node;
}

void ZiTree_RemoveAndFree(TVgTree *tree, TVgTreeNode *node) {
    TVgTreeNode *removed = ZiTree_RemoveNode(tree, node);
    if (removed != NULL) ZiTree_FreeSubtree(tree, removed);
}

/* In order: down the left links, visit, one step right when possible, else
 * up while coming from a right child. */
void ZiTree_Walk(TVgTreeNode *node, void *data, TVgTreeAction action) {
    if (node == NULL) return;
    TVgTreeNode *top = node->parent;
    while (node->left) node = node->left;
    while (node != top) {
        TVgTreeNode *next;
        if (node->right) {
            next = node->right;
            while (next->left) next = next->left;
        } else {
            TVgTreeNode *child = node;
            next = node->parent;
            while (next != top && next->right == child) {
                child = next;
                next = next->parent;
            }
        }
        action(node, data); /* the action may not change the links */
        node = next;
    }
}

void ZiTree_ForEach(TVgTree *tree, void *data, TVgTreeAction action) {
    if (!iTree_IsValid(tree) || !ZmAssert(action != NULL)) return;
    if (tree->hash == NULL) ZiTree_Walk(tree->root, data, action);
    for (uint32_t i = 0; tree->hash && i < tree->nBuckets; ++i) ZiTree_Walk(tree->buckets[i], data, action);
}

/* Nodes with two children wait on a list threaded through their right links
 * (their right subtree parked in the parent link) until their left subtree
 * is done. */
void ZiTree_FreeSubtree(TVgTree *tree, TVgTreeNode *node) {
    TVgTreeNode *waiting = NULL;
    while (node != NULL || waiting != NULL) {
        if (node == NULL) {
            TVgTreeNode *done = waiting;
            waiting = done->right;
            node = done->parent;
            if (tree->dispose) tree->dispose(done);
            done->_magic = 0;
            ZiMemory_Free(done);
            continue;
        }
        if (node->left != NULL && node->right != NULL) {
            TVgTreeNode *left = node->left;
            node->parent = node->right;
            node->right = waiting;
            waiting = node;
            node = left;
            continue;
        }
        TVgTreeNode *child = node->left ? node->left : node->right;
        if (tree->dispose) tree->dispose(node);
        node->_magic = 0;
        ZiMemory_Free(node);
        node = child;
    }
}

static uint32_t iTree_Count(TVgTreeNode *, void *data) {
    ++*(uint32_t *)data;
    return 0;
}

typedef struct iTreeCopyCursor {
    unsigned char *to;
    uint32_t nodeSize;
} iTreeCopyCursor;

static uint32_t iTree_CopyOut(TVgTreeNode *node, void *data) {
    iTreeCopyCursor *cursor = (iTreeCopyCursor *)data;
    ZiMemory_Copy(node, cursor->to, cursor->nodeSize);
    cursor->to += cursor->nodeSize;
    return 0;
}

void *ZiTree_ToArray(TVgTree *tree) {
    if (!iTree_IsValid(tree)) return NULL;
    uint32_t count = 0;
    ZiTree_ForEach(tree, &count, iTree_Count);
    uint64_t bytes = (uint64_t)count * tree->nodeSize;
    if (bytes > UINT32_MAX) {
        ZmError_Post(kVgErrorOutOfMemory, NULL);
        return NULL;
    }
    void *array = ZiMemory_Allocate((uint32_t)bytes);
    if (array == NULL) return NULL;
    iTreeCopyCursor cursor = {(unsigned char *)array, tree->nodeSize};
    ZiTree_ForEach(tree, &cursor, iTree_CopyOut);
    return array;
}

void ZiTree_Delete(TVgTree *tree) {
    if (!iTree_IsValid(tree)) return;
    ZiTree_FreeSubtree(tree, tree->root);
    tree->root = NULL;
    for (uint32_t i = 0; i < tree->nBuckets; ++i) ZiTree_FreeSubtree(tree, tree->buckets[i]);
    ZiMemory_Free(tree->buckets);
    ZiMemory_Free(tree);
}

void ZiTree_GetCompare(const TVgTree *tree, TVgTreeCompareMethod *compare) {
    if (!ZmAssert(tree != NULL) || !ZmAssert(compare != NULL)) return;
    *compare = tree->compare;
}

void ZiTree_SetCompare(TVgTree *tree, TVgTreeCompareMethod compare) {
    if (!ZmAssert(tree != NULL) || !ZmAssert(compare != NULL)) return;
    tree->compare = compare;
}

}  // extern "C"
