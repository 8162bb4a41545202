/*
 * The splay tree: every found or inserted node is lifted to the root by
 * single rotations (no zig-zig or zig-zag steps), so a node found at depth d
 * takes d rotations. Walking and freeing follow the parent links and use no
 * recursion and no extra storage.
 */
#include "Utility/SplayTree.h"

#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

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

/* Lifts the node one level: it takes its parent's place, the parent becomes
 * its child on the side away from which it came, and its inner child moves
 * to the parent in its old place. */
static void ZiTree_Rotate3(TVgTree *tree, TVgTreeNode *node) {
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
        tree->root = node;
    else if (grandparent->left == parent)
        grandparent->left = node;
    else
        grandparent->right = node;
}

/* The node where the key sits, or the last node of the walk with the side
 * taken there (negative: left), or null for an empty tree. */
static TVgTreeNode *iTree_Descend(TVgTree *tree, const void *key, int32_t *order) {
    TVgTreeNode *node = tree->root, *last = NULL;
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

extern "C" {

TVgTree *ZiTree_New(uint32_t nodeSize, TVgTreeCompareMethod compare, TVgTreeDisposeMethod dispose) {
    if (!ZmAssert(nodeSize >= sizeof(TVgTreeNode)) || !ZmAssert(compare != NULL)) return NULL;
    TVgTree *tree = (TVgTree *)ZiMemory_Allocate(sizeof(TVgTree));
    if (tree == NULL) return NULL;
    tree->root = NULL;
    tree->nodeSize = nodeSize;
    tree->compare = compare;
    tree->dispose = dispose;
    return tree;
}

TVgBoolean ZiTree_IsEmpty(const TVgTree *tree) {
    if (!ZmAssert(tree != NULL)) return kVgTrue;
    return tree->root == NULL ? kVgTrue : kVgFalse;
}

void ZiTree_Splay(TVgTree *tree, TVgTreeNode *node) {
    while (node->parent != NULL) {
        if (!iTree_CheckNode(node->parent)) return;
        ZiTree_Rotate3(tree, node);
    }
    ZmAssert(tree->root == node);
}

TVgTreeNode *ZiTree_Find(TVgTree *tree, const void *key) {
    if (!iTree_IsValid(tree)) return NULL;
    int32_t order = 0;
    TVgTreeNode *node = iTree_Descend(tree, key, &order);
    if (node == NULL || order != 0) return NULL;
    ZiTree_Splay(tree, node);
    return node;
}

TVgTreeNode *ZiTree_Insert(TVgTree *tree, TVgTreeNode *node, TVgBoolean copy, TVgBoolean *exists) {
    if (!ZmAssert(exists != NULL)) return NULL;
    *exists = kVgFalse;
    if (!iTree_IsValid(tree) || !ZmAssert(node != NULL)) return NULL;
    int32_t order = 0;
    TVgTreeNode *last = iTree_Descend(tree, node, &order);
    if (last != NULL && order == 0) {
        *exists = kVgTrue;
        ZiTree_Splay(tree, last);
        return last;
    }
    if (tree->root != NULL && last == NULL) return NULL; /* a damaged node stopped the walk */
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
    node->parent = last;
    if (last == NULL)
        tree->root = node;
    else if (order < 0)
        last->left = node;
    else
        last->right = node;
    ZiTree_Splay(tree, node);
    return node;
}

/* The left subtree takes the root's place; the right subtree, which sorts
 * after all of it, is linked at its right end and lifted to the root. */
TVgTreeNode *ZiTree_RemoveNode(TVgTree *tree, TVgTreeNode *node) {
    if (!iTree_IsValid(tree) || !iTree_CheckNode(node)) return NULL;
    ZiTree_Splay(tree, node);
    TVgTreeNode *left = node->left, *right = node->right;
    if (left != NULL) {
        left->parent = NULL;
        tree->root = left;
        if (right != NULL) {
            right->parent = NULL;
            TVgBoolean exists = kVgFalse;
            ZiTree_Insert(tree, right, kVgFalse, &exists);
            ZmAssert(!exists);
        }
    } else if (right != NULL) {
        right->parent = NULL;
        tree->root = right;
    } else {
        tree->root = NULL;
    }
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
    ZiTree_Walk(tree->root, data, action);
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
    ZiTree_Walk(tree->root, &count, iTree_Count);
    uint64_t bytes = (uint64_t)count * tree->nodeSize;
    if (bytes > UINT32_MAX) {
        ZmError_Post(kVgErrorOutOfMemory, NULL);
        return NULL;
    }
    void *array = ZiMemory_Allocate((uint32_t)bytes);
    if (array == NULL) return NULL;
    iTreeCopyCursor cursor = {(unsigned char *)array, tree->nodeSize};
    ZiTree_Walk(tree->root, &cursor, iTree_CopyOut);
    return array;
}

void ZiTree_Delete(TVgTree *tree) {
    if (!iTree_IsValid(tree)) return;
    ZiTree_FreeSubtree(tree, tree->root);
    tree->root = NULL;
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
