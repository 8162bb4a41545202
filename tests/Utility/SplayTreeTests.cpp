/*
 * The splay tree: the shape single rotations give after insertion and after
 * a find, removal of a root with two children, out-of-memory paths, and
 * randomised runs against std::set with the links and order checked. The
 * hashed tree: labels of any case against a map of folded names, the
 * comparisons a lookup takes as the labels grow, and its out-of-memory
 * paths.
 */
#include "UtilityTest.h"
#include "Utility/SplayTree.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// Exercises three forms of one tree: lifting by single rotations, lifting in pairs, and hashing
// into buckets that are each a tree. Test nodes begin with the tree's header, so one struct serves
// as search key, as source of a copy and as linked node. Insertions and finds reshape the tree,
// which is why the helpers print its shape, walk it in order and check its links. The random runs
// apply the same operations to a standard container and compare the answers. Disposals and
// comparisons are counted in globals that a test resets before it relies on them.
class SplayTreeTest : public UtilityTest {};

struct IntNode {
    // The header has to stay the first member: the helpers cast between a node pointer and an
    // IntNode pointer, which works only while both have the same address.
    TVgTreeNode header;
    int key;
    int payload;
};

// The key is a whole IntNode, not a bare int, which is why Find builds a temporary node to search
// with.
int32_t CompareInt(const void *key, const TVgTreeNode *node) {
    int a = static_cast<const IntNode *>(key)->key, b = reinterpret_cast<const IntNode *>(node)->key;
    return a < b ? -1 : a > b ? 1 : 0;
}

int gDisposed;
// Counts and releases nothing, so the node's memory remains the tree's business.
void CountDispose(TVgTreeNode *) { ++gDisposed; }

uint64_t gIntCompares;
int32_t CountedCompareInt(const void *key, const TVgTreeNode *node) {
    ++gIntCompares;
    return CompareInt(key, node);
}

// Answers 0 for a null node, so a result of 0 does not tell a missing node from one whose key is
// 0.
int KeyOf(const TVgTreeNode *node) { return node ? reinterpret_cast<const IntNode *>(node)->key : 0; }

/* (left key right), with . for no child. */
std::string Shape(const TVgTreeNode *node) {
    if (node == nullptr) return ".";
    // A leaf prints as its bare key, so "(1 2 .)" means 2 with the leaf 1 on its left and nothing
    // on its right. The recursion goes as deep as the tree, so this suits small or bushy trees.
    if (!node->left && !node->right) return std::to_string(KeyOf(node));
    return "(" + Shape(node->left) + " " + std::to_string(KeyOf(node)) + " " + Shape(node->right) + ")";
}

IntNode Key(int key, int payload = 0) {
    IntNode node{};
    // Set here because CheckLinks expects the magic on nodes that the tree links without copying
    // as well.
    node.header._magic = ZcTreeMagic;
    node.key = key;
    node.payload = payload;
    return node;
}

// The node lives on this stack frame, so it must be inserted as a copy; linking it directly would
// leave the tree pointing at dead memory. When the caller does not ask about an existing key,
// scratch gives the tree somewhere to write that answer.
TVgTreeNode *InsertCopy(TVgTree *tree, int key, int payload = 0, TVgBoolean *exists = nullptr) {
    IntNode node = Key(key, payload);
    TVgBoolean scratch = kVgFalse;
    return ZiTree_Insert(tree, &node.header, kVgTrue, exists ? exists : &scratch);
}

// The temporary node is needed for the comparison alone, and the result is the node held by the
// tree. A hit also moves that node to the root, so a shape noted earlier no longer holds.
TVgTreeNode *Find(TVgTree *tree, int key) {
    IntNode node = Key(key);
    return ZiTree_Find(tree, &node);
}

uint32_t CollectKeys(TVgTreeNode *node, void *data) {
    static_cast<std::vector<int> *>(data)->push_back(KeyOf(node));
    // A nonzero answer does not stop the walk, as InOrder still receives every key.
    return 1; /* ignored */
}

std::vector<int> InOrder(TVgTree *tree) {
    std::vector<int> keys;
    ZiTree_ForEach(tree, &keys, CollectKeys);
    return keys;
}

/* Parent links point back, the magic is set and the order is strict. */
void CheckLinks(const TVgTreeNode *node, const TVgTreeNode *parent, const int *low, const int *high, size_t &count) {
    if (node == nullptr) return;
    // The count goes out through a reference because the ASSERT macros return without a value and
    // so need a void function. A failed one leaves this call only; the callers carry on.
    ++count;
    ASSERT_EQ(node->parent, parent);
    ASSERT_EQ(node->_magic, ZcTreeMagic);
    // A null bound means that side is open, as at the root. Going left makes this key the upper
    // bound and going right makes it the lower one, so a node is checked against all its ancestors
    // and not just its parent.
    if (low) {
        ASSERT_GT(KeyOf(node), *low);
    }
    if (high) {
        ASSERT_LT(KeyOf(node), *high);
    }
    int key = KeyOf(node);
    CheckLinks(node->left, node, low, &key, count);
    CheckLinks(node->right, node, &key, high, count);
}

// Starts with a null parent, so a root that still points at a former parent fails. The answer is
// the number of nodes reached, which callers compare with the number they expect.
size_t CheckTree(const TVgTree *tree) {
    size_t count = 0;
    CheckLinks(tree->root, nullptr, nullptr, nullptr, count);
    return count;
}

TEST_F(SplayTreeTest, InsertingInOrderLeavesTheLastAtTheRootWithALeftChain) {
    TVgTree *tree = ZiTree_New(sizeof(IntNode), CompareInt, nullptr);
    for (int key : {1, 2, 3}) ASSERT_NE(InsertCopy(tree, key), nullptr);
    // 2 goes in to the right of 1 and rotates over it, giving (1 2 .); 3 does the same to 2.
    // Rising keys therefore build a chain down the left.
    EXPECT_EQ(Shape(tree->root), "((1 2 .) 3 .)");
    EXPECT_EQ(KeyOf(tree->root), 3);
    EXPECT_EQ(KeyOf(tree->root->left), 2);
    EXPECT_EQ(KeyOf(tree->root->left->left), 1);
    ZiTree_Delete(tree);
}

TEST_F(SplayTreeTest, FindingLiftsTheNodeByTwoSingleRotations) {
    TVgTree *tree = ZiTree_New(sizeof(IntNode), CompareInt, nullptr);
    for (int key : {1, 2, 3}) ASSERT_NE(InsertCopy(tree, key), nullptr);
    // 1 starts at the bottom of the chain. Rotating it over 2 gives ((. 1 2) 3 .), and rotating it
    // over 3 gives (. 1 (2 3 .)).
    TVgTreeNode *one = Find(tree, 1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(tree->root, one);
    EXPECT_EQ(one->parent, nullptr);
    EXPECT_EQ(Shape(tree->root), "(. 1 (2 3 .))") << "1 at the root, 3 its right child, 2 the left child of 3";
    EXPECT_EQ(KeyOf(one->right), 3);
    EXPECT_EQ(KeyOf(one->right->left), 2);
    EXPECT_EQ(CheckTree(tree), 3u);
    ZiTree_Delete(tree);
}

TEST_F(SplayTreeTest, InsertingAnExistingKeyAnswersTheNodeAtTheRoot) {
    TVgTree *tree = ZiTree_New(sizeof(IntNode), CompareInt, nullptr);
    TVgTreeNode *two = InsertCopy(tree, 2, 20);
    // Inserting 1 and then 3 leaves 3 at the root, so the second insertion of 2 has to lift the
    // existing node for the root check below to hold.
    for (int key : {1, 3}) ASSERT_NE(InsertCopy(tree, key), nullptr);
    TVgBoolean exists = kVgFalse;
    ZiMemory_FailAllocationAfter(0); /* restarts the allocation count */
    EXPECT_EQ(InsertCopy(tree, 2, 99, &exists), two);
    EXPECT_EQ(ZiMemory_GetAllocationCount(), 0u) << "nothing is copied";
    EXPECT_EQ(exists, kVgTrue);
    EXPECT_EQ(tree->root, two);
    EXPECT_EQ(reinterpret_cast<IntNode *>(two)->payload, 20) << "the existing node is kept";
    EXPECT_EQ(InOrder(tree), (std::vector<int>{1, 2, 3}));
    ZiTree_Delete(tree);
}

TEST_F(SplayTreeTest, RemovingARootWithTwoChildrenLiftsTheRightChild) {
    TVgTree *tree = ZiTree_New(sizeof(IntNode), CompareInt, CountDispose);
    // After 1 and 3 the shape is (1 3 .). 2 lands to the right of 1, rotates over 1 and then over
    // 3, and ends with a child on both sides.
    for (int key : {1, 3, 2}) ASSERT_NE(InsertCopy(tree, key), nullptr);
    ASSERT_EQ(Shape(tree->root), "(1 2 3)");
    TVgTreeNode *removed = ZiTree_RemoveNode(tree, tree->root);
    EXPECT_EQ(KeyOf(removed), 2);
    EXPECT_EQ(removed->parent, nullptr);
    EXPECT_EQ(removed->left, nullptr);
    EXPECT_EQ(removed->right, nullptr);
    EXPECT_EQ(Shape(tree->root), "(1 3 .)") << "the old right child is the root, the old left its left child";
    EXPECT_EQ(CheckTree(tree), 2u);
    // Removing a node just unlinks it, so its memory is now the caller's to free.
    ZiMemory_Free(removed);

    for (int key : {10, 5, 15, 4, 6, 14, 16}) ASSERT_NE(InsertCopy(tree, key), nullptr);
    TVgTreeNode *ten = Find(tree, 10);
    // Both children are noted before the removal because ten is freed by it.
    TVgTreeNode *oldLeft = ten->left, *oldRight = ten->right;
    ASSERT_TRUE(oldLeft && oldRight);
    gDisposed = 0;
    ZiTree_RemoveAndFree(tree, ten);
    EXPECT_EQ(gDisposed, 1);
    EXPECT_EQ(tree->root, oldRight);
    // The old right child is 16, which already has 14 on its left with 15 below that. The old left
    // child, 6, takes that place, so 14 and 15 must end up somewhere to the right of 6. The walk
    // and the finds below would show them lost.
    EXPECT_EQ(tree->root->left, oldLeft);
    EXPECT_EQ(InOrder(tree), (std::vector<int>{1, 3, 4, 5, 6, 14, 15, 16}));
    for (int key : {1, 3, 4, 5, 6, 14, 15, 16}) EXPECT_NE(Find(tree, key), nullptr) << key;
    ZiTree_Delete(tree);
}

TEST_F(SplayTreeTest, RemovingLeavesAndLoneChildren) {
    TVgTree *tree = ZiTree_New(sizeof(IntNode), CompareInt, nullptr);
    ASSERT_NE(InsertCopy(tree, 1), nullptr);
    ZiTree_RemoveAndFree(tree, tree->root);
    EXPECT_EQ(ZiTree_IsEmpty(tree), kVgTrue);
    for (int key : {1, 2}) ASSERT_NE(InsertCopy(tree, key), nullptr);
    // Inserting 1 and 2 gives (1 2 .), and the find turns that into (. 1 2), so the removal has
    // one child to move up to the root.
    ZiTree_RemoveAndFree(tree, Find(tree, 1)); /* 1 at the root with only a right child */
    EXPECT_EQ(Shape(tree->root), "2");
    EXPECT_EQ(tree->root->parent, nullptr);
    ZiTree_Delete(tree);
}

TEST_F(SplayTreeTest, FindingAMissingKeyChangesNothing) {
    TVgTree *tree = ZiTree_New(sizeof(IntNode), CompareInt, nullptr);
    for (int key : {5, 2, 8, 1, 9}) ASSERT_NE(InsertCopy(tree, key), nullptr);
    std::string before = Shape(tree->root);
    // The missing keys lie below the smallest key, in two gaps between keys, and above the
    // largest.
    for (int missing : {0, 3, 6, 10}) {
        EXPECT_EQ(Find(tree, missing), nullptr);
        EXPECT_EQ(Shape(tree->root), before);
    }
    ZiTree_Delete(tree);
}

TEST_F(SplayTreeTest, AWalkOverAnEmptyTreeCallsNothing) {
    TVgTree *tree = ZiTree_New(sizeof(IntNode), CompareInt, nullptr);
    EXPECT_EQ(ZiTree_IsEmpty(tree), kVgTrue);
    EXPECT_TRUE(InOrder(tree).empty());
    ZiTree_Delete(tree);
}

TEST_F(SplayTreeTest, NodesLinkedWithoutCopyAreTheCallersOwn) {
    TVgTree *tree = ZiTree_New(sizeof(IntNode), CompareInt, CountDispose);
    // Allocated with ZiMemory because the tree takes this node over and frees it when deleted. A
    // node on the stack could not be handed over this way.
    IntNode *node = static_cast<IntNode *>(ZiMemory_Allocate(sizeof(IntNode)));
    *node = Key(7, 70);
    // Starts as true so that the false expected below must come from the insertion.
    TVgBoolean exists = kVgTrue;
    EXPECT_EQ(ZiTree_Insert(tree, &node->header, kVgFalse, &exists), &node->header);
    EXPECT_EQ(exists, kVgFalse);
    EXPECT_EQ(Find(tree, 7), &node->header);
    gDisposed = 0;
    ZiTree_Delete(tree);
    EXPECT_EQ(gDisposed, 1) << "the tree frees what it holds";
}

TEST_F(SplayTreeTest, ToArrayCopiesTheNodesInOrder) {
    TVgTree *tree = ZiTree_New(sizeof(IntNode), CompareInt, nullptr);
    for (int key : {4, 2, 6, 1, 3}) ASSERT_NE(InsertCopy(tree, key, key * 10), nullptr);
    auto *array = static_cast<IntNode *>(ZiTree_ToArray(tree));
    ASSERT_NE(array, nullptr);
    const int expected[] = {1, 2, 3, 4, 6};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(array[i].key, expected[i]);
        EXPECT_EQ(array[i].payload, array[i].key * 10);
    }
    // The copies share one block, so a single free releases them all, and the tree keeps its own
    // nodes.
    ZiMemory_Free(array);
    TVgTreeCompareMethod compare = nullptr;
    ZiTree_GetCompare(tree, &compare);
    EXPECT_EQ(compare, CompareInt);
    ZiTree_SetCompare(tree, CompareInt);
    ZiTree_Delete(tree);
}

TEST_F(SplayTreeTest, OutOfMemoryLeavesTheTreeUnchanged) {
    PlanFailure(1);
    EXPECT_EQ(ZiTree_New(sizeof(IntNode), CompareInt, nullptr), nullptr);
    EXPECT_EQ(LastError(), kVgErrorOutOfMemory);
    PlanFailure(1);
    EXPECT_EQ(ZiTree_NewInPairs(sizeof(IntNode), CompareInt, nullptr), nullptr);
    EXPECT_EQ(LastError(), kVgErrorOutOfMemory);
    // Clears the plan so that the tree and its three nodes can be built before the next failure is
    // planned.
    ZiMemory_FailAllocationAfter(0);
    TVgTree *tree = ZiTree_New(sizeof(IntNode), CompareInt, nullptr);
    for (int key : {1, 2, 3}) ASSERT_NE(InsertCopy(tree, key), nullptr);
    std::string before = Shape(tree->root);
    PlanFailure(1);
    TVgBoolean exists = kVgTrue;
    EXPECT_EQ(InsertCopy(tree, 4, 0, &exists), nullptr);
    EXPECT_EQ(exists, kVgFalse);
    EXPECT_EQ(LastError(), kVgErrorOutOfMemory);
    // The failed insertion must not have lifted anything either: the shape is the same, not merely
    // the set of keys.
    EXPECT_EQ(Shape(tree->root), before);
    PlanFailure(1);
    EXPECT_EQ(ZiTree_ToArray(tree), nullptr);
    EXPECT_EQ(LastError(), kVgErrorOutOfMemory);
    EXPECT_EQ(Shape(tree->root), before);
    ZiMemory_FailAllocationAfter(0);
    ZiTree_Delete(tree);
}

/* Runs of both kinds of tree: the one that lifts by single rotations, and
 * the one that lifts in pairs and after a miss. */
TEST_F(SplayTreeTest, RandomRunsMatchAStdSet) {
    for (uint32_t run = 0; run < 20; ++run) {
        // Runs 0 to 9 and runs 10 to 19 use the same seeds 1 to 10, so both kinds of tree face the
        // same operations. Run 3 and run 13, for instance, both have seed 4.
        const uint32_t seed = run % 10 + 1;
        const bool inPairs = run >= 10;
        SCOPED_TRACE("seed " + std::to_string(seed) + (inPairs ? ", in pairs" : ""));
        std::mt19937 random(seed);
        gDisposed = 0;
        TVgTree *tree = inPairs ? ZiTree_NewInPairs(sizeof(IntNode), CompareInt, CountDispose)
                                : ZiTree_New(sizeof(IntNode), CompareInt, CountDispose);
        std::set<int> model;
        // The key range grows from 90 with seed 1 to 450 with seed 10. Seed 1 draws keys from -45
        // to 44, so repeats are frequent and negative keys occur.
        int range = 50 + (int)seed * 40, removed = 0;
        for (int step = 0; step < 4000; ++step) {
            int key = (int)(random() % range) - range / 2;
            uint32_t roll = random() % 100;
            // Of 100 rolls, 40 insert, 30 find and remove, and 30 just find. Among insertions an
            // odd roll copies the node and an even one links it.
            if (roll < 40) {
                TVgBoolean exists = kVgFalse;
                TVgTreeNode *node;
                if (roll % 2) {
                    node = InsertCopy(tree, key, key, &exists);
                } else {
                    auto *own = static_cast<IntNode *>(ZiMemory_Allocate(sizeof(IntNode)));
                    *own = Key(key, key);
                    node = ZiTree_Insert(tree, &own->header, kVgFalse, &exists);
                    // When the key is already present the tree keeps its first node and does not
                    // take this one, so it has to be freed here. This free bypasses the disposal
                    // counter.
                    if (exists) ZiMemory_Free(own);
                }
                ASSERT_EQ(exists, model.count(key) ? kVgTrue : kVgFalse);
                ASSERT_EQ(tree->root, node);
                ASSERT_EQ(KeyOf(node), key);
                model.insert(key);
            } else if (roll < 70) {
                TVgTreeNode *node = Find(tree, key);
                ASSERT_EQ(node != nullptr, model.count(key) != 0);
                if (node) {
                    ASSERT_EQ(tree->root, node) << "a found node is the root";
                    ZiTree_RemoveAndFree(tree, node);
                    model.erase(key);
                    ++removed;
                }
            } else {
                // Printing the shape visits the whole tree, so it is done on every tenth step.
                // Without it before stays empty and is not compared.
                bool checkShape = step % 10 == 0;
                std::string before = checkShape ? Shape(tree->root) : "";
                TVgTreeNode *node = Find(tree, key);
                ASSERT_EQ(node != nullptr, model.count(key) != 0);
                if (node) {
                    ASSERT_EQ(tree->root, node);
                    ASSERT_EQ(reinterpret_cast<IntNode *>(node)->payload, key);
                } else if (checkShape && !inPairs) {
                    ASSERT_EQ(Shape(tree->root), before) << "a missing key changes nothing";
                }
            }
            if (step % 100 == 0) {
                ASSERT_EQ(CheckTree(tree), model.size());
                ASSERT_EQ(InOrder(tree), std::vector<int>(model.begin(), model.end()));
            }
        }
        ASSERT_EQ(InOrder(tree), std::vector<int>(model.begin(), model.end()));
        ASSERT_EQ(gDisposed, removed);
        ZiTree_Delete(tree);
        // Deleting the tree disposes of the nodes still held, one for each key left in the model,
        // on top of those removed earlier.
        EXPECT_EQ(gDisposed, removed + (int)model.size());
    }
}

/* A node at depth 3 on the left: a zig-zig step lifts its parent over the
 * grandparent and then the node, and the root takes a single rotation;
 * single rotations give another shape. A zig-zag step is two single
 * rotations of the node. */
TEST_F(SplayTreeTest, ATreeInPairsLiftsByZigZigAndZigZagSteps) {
    TVgTree *tree = ZiTree_NewInPairs(sizeof(IntNode), CompareInt, nullptr);
    for (int key : {1, 2, 3, 4}) ASSERT_NE(InsertCopy(tree, key), nullptr);
    ASSERT_EQ(Shape(tree->root), "(((1 2 .) 3 .) 4 .)") << "each key in order lands below the root";
    ASSERT_NE(Find(tree, 1), nullptr);
    // First 2 rotates over 3, then 1 over 2, which leaves (. 1 (. 2 3)) below 4. One rotation over
    // 4 then brings 1 to the root.
    EXPECT_EQ(Shape(tree->root), "(. 1 ((. 2 3) 4 .))");
    EXPECT_EQ(CheckTree(tree), 4u);
    ZiTree_Delete(tree);

    tree = ZiTree_NewInPairs(sizeof(IntNode), CompareInt, nullptr);
    // 2 arrives to the right of 1 and below 3, the zig-zag case, and rotates over 1 and then over
    // 3.
    for (int key : {1, 3, 2}) ASSERT_NE(InsertCopy(tree, key), nullptr);
    EXPECT_EQ(Shape(tree->root), "(1 2 3)");
    ZiTree_Delete(tree);

    tree = ZiTree_New(sizeof(IntNode), CompareInt, nullptr);
    for (int key : {1, 2, 3, 4}) ASSERT_NE(InsertCopy(tree, key), nullptr);
    ASSERT_NE(Find(tree, 1), nullptr);
    // Here 1 rotates over 2, 3 and 4 in turn, so 2 stays below 3 and the chain stays as deep as
    // before beneath the new root, where the lift in pairs put 3 below 2.
    EXPECT_EQ(Shape(tree->root), "(. 1 ((2 3 .) 4 .))") << "single rotations";
    ZiTree_Delete(tree);
}

/* A find that misses lifts the last node it met, a neighbour of the
 * missing key, below which the key would have gone. */
TEST_F(SplayTreeTest, AMissInATreeInPairsLiftsTheLastNodeItMet) {
    TVgTree *tree = ZiTree_NewInPairs(sizeof(IntNode), CompareInt, nullptr);
    for (int key : {5, 2, 8, 1, 9}) ASSERT_NE(InsertCopy(tree, key), nullptr);
    const struct {
        int missing, below, above;
    } misses[] = {{3, 2, 5}, {0, 1, 1}, {6, 5, 8}, {10, 9, 9}, {4, 2, 5}, {7, 5, 8}};
    for (const auto &m : misses) {
        EXPECT_EQ(Find(tree, m.missing), nullptr) << m.missing;
        const int root = KeyOf(tree->root);
        EXPECT_TRUE(root == m.below || root == m.above) << m.missing << " lifted " << root;
        EXPECT_EQ(InOrder(tree), (std::vector<int>{1, 2, 5, 8, 9})) << m.missing;
    }
    EXPECT_EQ(CheckTree(tree), 5u);
    ZiTree_Delete(tree);
}

/* What keys in order cost a tree in pairs: keys inserted rising, then
 * found rising and falling, a few comparisons each; keys in no order a
 * number that grows with the logarithm of the count. The tree lifting by
 * single rotations walks a chain as long as the tree for each key found in
 * order. */
TEST_F(SplayTreeTest, ATreeInPairsComparesAFewKeysPerKeyInOrderAndALogarithmInAnyOrder) {
    constexpr int kKeys = 20000;
    std::vector<int> shuffled(kKeys);
    for (int i = 0; i < kKeys; ++i) shuffled[i] = i;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(3));
    auto perKey = [&](bool inPairs, const std::vector<int> &inserted, const std::vector<int> &found) {
        TVgTree *tree = inPairs ? ZiTree_NewInPairs(sizeof(IntNode), CountedCompareInt, nullptr)
                                : ZiTree_New(sizeof(IntNode), CountedCompareInt, nullptr);
        gIntCompares = 0;
        // EXPECT instead of ASSERT, because the lambda returns a value and a failing ASSERT would
        // return without one.
        for (int key : inserted) EXPECT_NE(InsertCopy(tree, key), nullptr);
        for (int key : found) EXPECT_NE(Find(tree, key), nullptr);
        ZiTree_Delete(tree);
        // Averages over insertions and finds together: 20000 keys inserted and 40000 found divide
        // the comparisons by 60000.
        return (double)gIntCompares / (double)(inserted.size() + found.size());
    };
    std::vector<int> rising(kKeys), risingAndFalling;
    for (int i = 0; i < kKeys; ++i) rising[i] = i;
    risingAndFalling = rising;
    // The finds run from 0 up to 19999 and then back down to 0, so the turning point is looked up
    // twice in a row.
    risingAndFalling.insert(risingAndFalling.end(), rising.rbegin(), rising.rend());
    EXPECT_LT(perKey(true, rising, risingAndFalling), 4.0);
    // The base-2 logarithm of 20000 is about 14.3, so the limit is close to 43 comparisons per
    // key.
    EXPECT_LT(perKey(true, shuffled, shuffled), 3 * std::log2((double)kKeys));
    // Cut to 2000 keys because the cost of this case grows with the square of the count.
    rising.resize(kKeys / 10);
    // From key 1 on, finding k passes k - 1 at the root and then the chain from 1999 down to k,
    // which is 2001 - k nodes. That makes about two million visits over 4000 operations, just
    // above the limit of 500, so the margin is thin.
    EXPECT_GT(perKey(false, rising, rising), kKeys / 40.0) << "single rotations";
}

/* A long chain: walking and freeing use no recursion. */
TEST_F(SplayTreeTest, DeepTreesWalkAndFreeWithoutRecursion) {
    TVgTree *tree = ZiTree_New(sizeof(IntNode), CompareInt, nullptr);
    const int n = 200000;
    for (int key = 0; key < n; ++key) ASSERT_NE(InsertCopy(tree, key), nullptr);
    // Rising keys leave a left chain 200000 nodes deep. Shape and CheckTree recurse once per
    // level, so this test relies on the tree's own walk instead.
    std::vector<int> keys = InOrder(tree);
    ASSERT_EQ(keys.size(), (size_t)n);
    EXPECT_EQ(keys.front(), 0);
    EXPECT_EQ(keys.back(), n - 1);
    ZiTree_Delete(tree);
}

/* Hashed trees ------------------------------------------------------------------------------ */

/* A label whose name is compared with case folded, as the scene file's
 * labels are. */
struct NameNode {
    TVgTreeNode header;
    char name[32];
    int payload;
};

uint64_t gCompares;

std::string Folded(const char *name) {
    std::string folded(name);
    // The cast matters because tolower is undefined for negative values, which a plain char above
    // 127 can have.
    for (char &c : folded) c = (char)std::tolower((unsigned char)c);
    return folded;
}

int32_t CompareName(const void *key, const TVgTreeNode *node) {
    // Counts every call, including any the tree makes while it moves nodes to new buckets, so the
    // averages measured later cover that work too.
    ++gCompares;
    return (int32_t)Folded(static_cast<const NameNode *>(key)->name).compare(
        Folded(reinterpret_cast<const NameNode *>(node)->name));
}

// Folds case before mixing in each character because names that CompareName calls equal must get
// the same hash; otherwise "Mesh1" and "mesh1" could land in different buckets and never meet. The
// unsigned multiplication wraps, which is well defined.
uint32_t HashName(const void *key) {
    uint32_t h = 2166136261u;
    for (const char *c = static_cast<const NameNode *>(key)->name; *c; ++c)
        h = (h ^ (uint32_t)std::tolower((unsigned char)*c)) * 16777619u;
    return h;
}

NameNode Name(const std::string &name, int payload = 0) {
    NameNode node{};
    node.header._magic = ZcTreeMagic;
    // Writes at most 31 characters and a terminator, so two longer names that differ after that
    // point would become the same label.
    std::snprintf(node.name, sizeof node.name, "%s", name.c_str());
    node.payload = payload;
    return node;
}

const NameNode *AsName(const TVgTreeNode *node) { return reinterpret_cast<const NameNode *>(node); }

TVgTreeNode *FindName(TVgTree *tree, const std::string &name) {
    NameNode key = Name(name);
    return ZiTree_Find(tree, &key);
}

/* Each bucket a tree: links back, magic set, order strict; answers the
 * nodes held. */
size_t CheckBuckets(const TVgTree *tree) {
    size_t count = 0;
    // A tree that has not yet made its buckets has none to visit, so the answer is 0. The explicit
    // stack below avoids recursion on a deep bucket.
    for (uint32_t i = 0; i < tree->nBuckets; ++i) {
        std::vector<const TVgTreeNode *> stack;
        if (tree->buckets[i]) {
            EXPECT_EQ(tree->buckets[i]->parent, nullptr) << "bucket " << i;
            stack.push_back(tree->buckets[i]);
        }
        while (!stack.empty()) {
            const TVgTreeNode *node = stack.back();
            stack.pop_back();
            ++count;
            EXPECT_EQ(node->_magic, ZcTreeMagic);
            for (const TVgTreeNode *child : {node->left, node->right}) {
                if (child == nullptr) continue;
                EXPECT_EQ(child->parent, node);
                int order = Folded(AsName(child)->name).compare(Folded(AsName(node)->name));
                EXPECT_TRUE(child == node->left ? order < 0 : order > 0) << AsName(child)->name;
                stack.push_back(child);
            }
        }
    }
    return count;
}

uint32_t CollectNames(TVgTreeNode *node, void *data) {
    // Stores the folded name because the model is keyed by folded names, while a node keeps the
    // case of its first insertion.
    static_cast<std::vector<std::string> *>(data)->push_back(Folded(AsName(node)->name));
    return 0;
}

/* The names of the model, and of the tree sorted (a hashed tree walks
 * bucket by bucket). */
std::vector<std::string> ModelNames(const std::map<std::string, int> &model) {
    std::vector<std::string> names;
    // A std::map is walked in key order, so this list is already sorted and can be compared
    // directly with the sorted names of the tree.
    for (const auto &entry : model) names.push_back(entry.first);
    return names;
}

std::vector<std::string> TreeNames(TVgTree *tree) {
    std::vector<std::string> names;
    ZiTree_ForEach(tree, &names, CollectNames);
    std::sort(names.begin(), names.end());
    return names;
}

/* The name in a case of the seed's choosing. */
std::string Recased(std::string name, std::mt19937 &random) {
    // Raises about a third of the characters; digits stay as they are. Folding gives back the same
    // label, so tree and model must still agree.
    for (char &c : name)
        if (random() % 3 == 0) c = (char)std::toupper((unsigned char)c);
    return name;
}

/* Labels as a writer's counter gives them (from a start that crosses a
 * power of ten), names of no pattern, and every name in several cases:
 * each answer of the tree is the answer of a map keyed by the folded name. */
TEST_F(SplayTreeTest, HashedTreesAnswerAsAMapOfFoldedNames) {
    const char *const kinds[] = {"attributeset", "mesh", "Group", "x"};
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        gDisposed = 0;
        TVgTree *tree = ZiTree_NewHashed(sizeof(NameNode), CompareName, HashName, CountDispose);
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(ZiTree_IsEmpty(tree), kVgTrue);
        EXPECT_EQ(FindName(tree, "nothing"), nullptr) << "an empty tree has no bucket to look in";
        std::map<std::string, int> model;
        std::vector<std::string> seen;
        // Odd seeds count from 0 and even ones from 1980, 3960 and 5940, so the numbers in the
        // labels differ in length between runs.
        int counter = seed % 2 ? 0 : 990 * (int)seed, removed = 0;
        for (int step = 0; step < 6000; ++step) {
            std::string name;
            uint32_t roll = random() % 100;
            if (roll < 45 || seen.empty()) {
                name = std::string(kinds[random() % 4]) + std::to_string(counter++);
                // About one new name in eight is drawn from n0 to n499 instead, a small pool in
                // which repeats come up by chance.
                if (random() % 8 == 0) name = "n" + std::to_string(random() % 500);
                seen.push_back(name);
            } else {
                // The name may have been removed since it was first seen, so it can be either
                // present or absent; the model decides which.
                name = seen[random() % seen.size()];
            }
            name = Recased(name, random);
            const std::string folded = Folded(name.c_str());
            const bool held = model.count(folded) != 0;
            // Rolls 45 to 54 insert a name seen before, which covers both labels still held and
            // labels coming back after removal.
            if (roll < 55) {
                TVgBoolean exists = kVgFalse;
                NameNode key = Name(name, step);
                TVgTreeNode *node;
                if (roll % 2) {
                    node = ZiTree_Insert(tree, &key.header, kVgTrue, &exists);
                } else {
                    auto *own = static_cast<NameNode *>(ZiMemory_Allocate(sizeof(NameNode)));
                    *own = key;
                    node = ZiTree_Insert(tree, &own->header, kVgFalse, &exists);
                    if (exists) ZiMemory_Free(own);
                }
                ASSERT_NE(node, nullptr);
                ASSERT_EQ(exists, held ? kVgTrue : kVgFalse) << name;
                // The payload is recorded for a new label alone. If step 10 inserts "mesh4" and
                // step 30 inserts "MESH4", the tree must still answer 10.
                if (!held) model[folded] = step;
                ASSERT_EQ(AsName(node)->payload, model[folded]) << "a label keeps its first node: " << name;
            } else if (roll < 75) {
                TVgTreeNode *node = FindName(tree, name);
                ASSERT_EQ(node != nullptr, held) << name;
                if (node) {
                    if (roll % 2) {
                        ZiTree_RemoveAndFree(tree, node);
                    } else {
                        TVgTreeNode *detached = ZiTree_RemoveNode(tree, node);
                        ASSERT_EQ(detached, node);
                        EXPECT_TRUE(!node->parent && !node->left && !node->right);
                        // Freeing the detached node through the tree runs the dispose callback, so
                        // both ways of removal raise gDisposed by one and the total can be
                        // compared with removed.
                        ZiTree_FreeSubtree(tree, node);
                    }
                    model.erase(folded);
                    ++removed;
                    ASSERT_EQ(FindName(tree, name), nullptr) << "removed: " << name;
                }
            } else {
                TVgTreeNode *node = FindName(tree, name);
                ASSERT_EQ(node != nullptr, held) << name;
                if (node) {
                    ASSERT_EQ(AsName(node)->payload, model[folded]);
                }
            }
            ASSERT_EQ(tree->count, model.size());
            if (step % 250 == 0) {
                ASSERT_EQ(CheckBuckets(tree), model.size());
                ASSERT_EQ(TreeNames(tree), ModelNames(model));
                EXPECT_EQ(ZiTree_IsEmpty(tree), model.empty() ? kVgTrue : kVgFalse);
            }
        }
        EXPECT_LE(model.size(), (size_t)tree->nBuckets) << "no more nodes than buckets";
        auto *array = static_cast<NameNode *>(ZiTree_ToArray(tree));
        ASSERT_NE(array, nullptr);
        std::vector<std::string> copied;
        for (size_t i = 0; i < model.size(); ++i) copied.push_back(Folded(array[i].name));
        // The array follows the buckets, not the order of names, so it is sorted before the
        // comparison.
        std::sort(copied.begin(), copied.end());
        EXPECT_EQ(copied, ModelNames(model));
        ZiMemory_Free(array);
        ASSERT_EQ(gDisposed, removed);
        ZiTree_Delete(tree);
        EXPECT_EQ(gDisposed, removed + (int)model.size());
    }
}

/* What a lookup costs: the name comparisons per insertion and per find
 * stay the same from a thousand labels to a hundred thousand, whatever
 * number the counter starts at. */
TEST_F(SplayTreeTest, AHashedTreeComparesAFewNamesPerLookupHoweverManyItHolds) {
    // Start 900 takes the labels past 1000 and start 99000 with the larger counts takes them past
    // 100000, so the numbers gain a digit partway through.
    for (int start : {0, 900, 99000}) {
        for (int count : {1000, 16000, 128000}) {
            TVgTree *tree = ZiTree_NewHashed(sizeof(NameNode), CompareName, HashName, nullptr);
            gCompares = 0;
            for (int i = 0; i < count; ++i) {
                NameNode key = Name("attributeset" + std::to_string(start + i));
                TVgBoolean exists = kVgFalse;
                ASSERT_NE(ZiTree_Insert(tree, &key.header, kVgTrue, &exists), nullptr);
            }
            const double perInsert = (double)gCompares / count;
            gCompares = 0;
            std::mt19937 random(7);
            // Each find spells the label in another case than the insertion did, so a hit depends
            // on folding in both the hash and the comparison.
            for (int i = 0; i < count; ++i)
                ASSERT_NE(FindName(tree, "AttributeSet" + std::to_string(start + (int)(random() % count))), nullptr);
            const double perFind = (double)gCompares / count;
            EXPECT_LT(perInsert, 2.5) << count << " labels from " << start;
            EXPECT_LT(perFind, 2.5) << count << " labels from " << start;
            ZiTree_Delete(tree);
        }
    }
}

TEST_F(SplayTreeTest, AHashedTreeOutOfMemoryKeepsWhatItHolds) {
    TVgTree *tree = ZiTree_NewHashed(sizeof(NameNode), CompareName, HashName, nullptr);
    ASSERT_NE(tree, nullptr);
    NameNode key = Name("first");
    TVgBoolean exists = kVgTrue;
    // The first allocation of an insertion into a new hashed tree is for the buckets, so creating
    // the tree above has not made them yet.
    PlanFailure(1);
    EXPECT_EQ(ZiTree_Insert(tree, &key.header, kVgTrue, &exists), nullptr) << "no buckets to be had";
    EXPECT_EQ(LastError(), kVgErrorOutOfMemory);
    EXPECT_EQ(ZiTree_IsEmpty(tree), kVgTrue);
    ZiMemory_FailAllocationAfter(0);
    /* full, so the next new label needs twice the buckets */
    std::vector<std::string> names;
    // The test for empty names gets the loop started: with no nodes and no buckets, 0 < 0 would
    // end it at once. It stops when the count equals the number of buckets.
    while (names.empty() || tree->count < tree->nBuckets) {
        names.push_back("label" + std::to_string(names.size()));
        NameNode next = Name(names.back());
        ASSERT_NE(ZiTree_Insert(tree, &next.header, kVgTrue, &exists), nullptr);
    }
    const uint32_t buckets = tree->nBuckets;
    // Failing the first allocation stops the growth. Failing the second lets the buckets double
    // and then denies the copy, so the lookups below also check that the nodes were moved to their
    // new buckets intact.
    for (uint32_t failing : {1u, 2u}) { /* the buckets, then the copy */
        PlanFailure(failing);
        NameNode extra = Name("extra");
        EXPECT_EQ(ZiTree_Insert(tree, &extra.header, kVgTrue, &exists), nullptr) << failing;
        EXPECT_EQ(LastError(), kVgErrorOutOfMemory);
        ZiMemory_FailAllocationAfter(0);
        EXPECT_EQ(tree->count, names.size());
        EXPECT_EQ(CheckBuckets(tree), names.size());
        for (const std::string &name : names) EXPECT_NE(FindName(tree, name), nullptr) << name;
        EXPECT_EQ(FindName(tree, "extra"), nullptr);
    }
    EXPECT_EQ(tree->nBuckets, 2 * buckets) << "the grown buckets are kept when the copy fails";
    PlanFailure(1);
    EXPECT_EQ(FindName(tree, "LABEL3") != nullptr, true) << "finding allocates nothing";
    // The planned failure was not used up by the find, so it has to be cleared here.
    ZiMemory_FailAllocationAfter(0);
    ZiTree_Delete(tree);
}

}  // namespace
