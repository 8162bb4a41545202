/*
 * The circular doubly linked list: the tail rules, removal of the only node
 * and of the tail, setting up with nodes (and running out of memory there),
 * and randomised runs against std::list.
 */
#include "UtilityTest.h"
#include "Utility/List.h"

#include <iterator>
#include <list>
#include <random>
#include <string>
#include <vector>

namespace {

// Runs the ZiDLList functions on a small node type and checks the outcome by reading the list in
// both directions. NewNode supplies the nodes, Forwards and Backwards turn a list into a vector of
// values, and CountDispose and StopAtTwo are the callbacks handed to the list. CountDispose counts
// in the global gDisposed, so it is set to zero before each call being measured. Inserted nodes
// are released through the list's own Empty, Delete or DeleteNode calls, while a list set up on
// the stack is only emptied.
class ListTest : public UtilityTest {};

// The links must stay the first member: the casts between TVgDLListNode and IntNode rely on both
// having the same address.
struct IntNode {
    TVgDLListNode links;
    int value;
};

IntNode *NewNode(int value) {
    auto *node = reinterpret_cast<IntNode *>(ZiDLList_NewNode(sizeof(IntNode)));
    node->value = value;
    return node;
}

int ValueOf(const TVgDLListNode *node) { return reinterpret_cast<const IntNode *>(node)->value; }

std::vector<int> Forwards(const TVgDLList *list) {
    std::vector<int> values;
    // The end comes from ZiDLList_Next answering null after the tail. Following node->next here
    // would go round the ring for ever.
    for (TVgDLListNode *node = ZiDLList_First(list); node; node = ZiDLList_Next(list, node))
        values.push_back(ValueOf(node));
    return values;
}

std::vector<int> Backwards(const TVgDLList *list) {
    std::vector<int> values;
    for (TVgDLListNode *node = ZiDLList_Last(list); node; node = ZiDLList_Previous(list, node))
        values.insert(values.begin(), ValueOf(node));
    return values;
}

// Global because a dispose callback receives only the node and has no argument for a counter.
int gDisposed;
void CountDispose(TVgDLListNode *) { ++gDisposed; }

TEST_F(ListTest, AppendingAndPrependingKeepTheTailRules) {
    TVgDLList list;
    ASSERT_EQ(ZiDLList_Init(&list, 0, sizeof(IntNode)), &list);
    EXPECT_EQ(ZiDLList_First(&list), nullptr);
    IntNode *a = NewNode(1);
    EXPECT_EQ(ZiDLList_Append(&list, &a->links), &a->links);
    EXPECT_EQ(a->links.next, &a->links) << "a lone node is its own next and previous";
    EXPECT_EQ(a->links.previous, &a->links);
    EXPECT_EQ(ZiDLList_Last(&list), &a->links);
    IntNode *b = NewNode(0);
    ZiDLList_Prepend(&list, &b->links);
    EXPECT_EQ(ZiDLList_Last(&list), &a->links) << "prepending keeps the tail";
    EXPECT_EQ(ZiDLList_First(&list), &b->links);
    IntNode *c = NewNode(2);
    ZiDLList_InsertAfter(&list, &a->links, &c->links);
    EXPECT_EQ(ZiDLList_Last(&list), &c->links) << "inserting after the tail moves it";
    IntNode *d = NewNode(-1);
    ZiDLList_InsertBefore(&list, &b->links, &d->links);
    EXPECT_EQ(ZiDLList_Last(&list), &c->links) << "inserting before never moves it";
    EXPECT_EQ(ZiDLList_First(&list), &d->links);
    // The values were chosen so that list order is numeric order: 1 appended, 0 prepended, 2 put
    // after 1, -1 put before 0.
    EXPECT_EQ(Forwards(&list), (std::vector<int>{-1, 0, 1, 2}));
    EXPECT_EQ(Backwards(&list), (std::vector<int>{-1, 0, 1, 2}));
    EXPECT_EQ(ZiDLList_Count(&list), 4u);
    EXPECT_EQ(ZiDLList_Last(&list)->next, ZiDLList_First(&list)) << "circular";
    gDisposed = 0;
    ZiDLList_Empty(&list, CountDispose);
    EXPECT_EQ(gDisposed, 4);
    EXPECT_EQ(ZiDLList_Count(&list), 0u);
    EXPECT_EQ(ZiDLList_Last(&list), nullptr);
}

TEST_F(ListTest, RemovingTheOnlyNodeEmptiesAndRemovingTheTailMovesIt) {
    TVgDLList list;
    ZiDLList_Init(&list, 0, sizeof(IntNode));
    IntNode *only = NewNode(1);
    ZiDLList_Append(&list, &only->links);
    // Remove unlinks the node and hands it back without freeing it, so its links can still be read
    // below and DeleteNode must still release it.
    EXPECT_EQ(ZiDLList_Remove(&list, &only->links), &only->links);
    EXPECT_EQ(ZiDLList_Last(&list), nullptr);
    EXPECT_EQ(ZiDLList_Count(&list), 0u);
    EXPECT_EQ(only->links.next, nullptr);
    EXPECT_EQ(only->links.previous, nullptr);
    ZiDLList_DeleteNode(&list, &only->links, nullptr);

    // Here the list makes its own three nodes, each of the given size, so only their values have
    // to be filled in: 0, 1, 2.
    ZiDLList_Init(&list, 3, sizeof(IntNode));
    int value = 0;
    for (TVgDLListNode *node = ZiDLList_First(&list); node; node = ZiDLList_Next(&list, node))
        reinterpret_cast<IntNode *>(node)->value = value++;
    TVgDLListNode *tail = ZiDLList_Last(&list);
    // Read before the removal, because a removed node's links are cleared.
    TVgDLListNode *before = tail->previous;
    ZiDLList_Remove(&list, tail);
    EXPECT_EQ(ZiDLList_Last(&list), before);
    EXPECT_EQ(Forwards(&list), (std::vector<int>{0, 1}));
    // The tail is already unlinked, so it can be freed without naming a list.
    ZiDLList_DeleteNode(nullptr, tail, nullptr);
    gDisposed = 0;
    ZiDLList_DeleteNode(&list, ZiDLList_First(&list), CountDispose);
    EXPECT_EQ(gDisposed, 1) << "deleting a linked node unlinks, disposes and frees it";
    EXPECT_EQ(Forwards(&list), (std::vector<int>{1}));
    ZiDLList_Empty(&list, nullptr);
}

// Records the value before deciding, so the node that stops the walk is also in the vector.
TVgStatus StopAtTwo(TVgDLListNode *node, void *data) {
    static_cast<std::vector<int> *>(data)->push_back(ValueOf(node));
    return ValueOf(node) == 2 ? kVgFailure : kVgSuccess;
}

TEST_F(ListTest, ForEachStopsAtTheFirstFailure) {
    TVgDLList *list = ZiDLList_New(0, sizeof(IntNode));
    for (int i = 0; i < 5; ++i) ZiDLList_Append(list, &NewNode(i)->links);
    std::vector<int> visited;
    EXPECT_EQ(ZiDLList_ForEach(list, StopAtTwo, &visited), kVgFailure);
    // Of the nodes 0 to 4, the walk reaches 2 and stops; 3 and 4 are never passed to the callback.
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2}));
    TVgDLList *empty = ZiDLList_New(0, sizeof(IntNode));
    EXPECT_EQ(ZiDLList_ForEach(empty, StopAtTwo, &visited), kVgSuccess);
    ZiDLList_Delete(empty, nullptr);
    gDisposed = 0;
    ZiDLList_Delete(list, CountDispose);
    // Stopping the walk early took nothing out of the list, so all five nodes are disposed.
    EXPECT_EQ(gDisposed, 5);
}

TEST_F(ListTest, SettingUpOutOfMemoryFreesTheNodesMadeSoFar) {
    for (uint32_t n = 1; n <= 4; ++n) { /* one allocation per node */
        // Makes the nth allocation fail. With n = 3, two nodes exist when the third fails, and the
        // list must still end up empty.
        PlanFailure(n);
        TVgDLList list;
        EXPECT_EQ(ZiDLList_Init(&list, 4, sizeof(IntNode)), nullptr) << "allocation " << n << " fails";
        EXPECT_EQ(LastError(), kVgErrorOutOfMemory);
        EXPECT_EQ(ZiDLList_Count(&list), 0u);
        EXPECT_EQ(ZiDLList_Last(&list), nullptr);
    }
    for (uint32_t n = 1; n <= 5; ++n) { /* the header, then the nodes */
        PlanFailure(n);
        EXPECT_EQ(ZiDLList_New(4, sizeof(IntNode)), nullptr) << "allocation " << n << " fails";
    }
    // One more than the five allocations needed, so the call succeeds, which shows that the loop
    // above reached every allocation.
    PlanFailure(6);
    TVgDLList *list = ZiDLList_New(4, sizeof(IntNode));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ZiDLList_Count(list), 4u);
    ZiDLList_Delete(list, nullptr);
}

TEST_F(ListTest, RandomRunsMatchAStdList) {
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // A fixed seed makes a failing run repeatable.
        std::mt19937 random(seed);
        TVgDLList list;
        ZiDLList_Init(&list, 0, sizeof(IntNode));
        std::list<int> model;
        // Holds the node pointers so that one can be picked by index. Every branch below must
        // change the list, the model and this vector at the same position.
        std::vector<TVgDLListNode *> nodes; /* in list order */
        int next = 0;
        for (int step = 0; step < 2000; ++step) {
            uint32_t roll = random() % 100;
            size_t at = nodes.empty() ? 0 : random() % nodes.size();
            // An empty list always takes this branch, since the others need an existing nodes[at].
            // Otherwise 60 rolls in 100 insert and 40 delete, so a run grows by about 0.2 nodes a
            // step, to roughly 400.
            if (roll < 20 || nodes.empty()) {
                IntNode *node = NewNode(next);
                if (roll % 2) {
                    ZiDLList_Append(&list, &node->links);
                    model.push_back(next);
                    nodes.push_back(&node->links);
                } else {
                    ZiDLList_Prepend(&list, &node->links);
                    model.push_front(next);
                    nodes.insert(nodes.begin(), &node->links);
                }
            } else if (roll < 40) {
                IntNode *node = NewNode(next);
                ZiDLList_InsertBefore(&list, nodes[at], &node->links);
                model.insert(std::next(model.begin(), (long)at), next);
                nodes.insert(nodes.begin() + (long)at, &node->links);
            } else if (roll < 60) {
                IntNode *node = NewNode(next);
                ZiDLList_InsertAfter(&list, nodes[at], &node->links);
                // std::list inserts before the given position, so "after at" is at + 1, which is
                // the end when at is the last node.
                model.insert(std::next(model.begin(), (long)at + 1), next);
                nodes.insert(nodes.begin() + (long)at + 1, &node->links);
            } else {
                // This frees the node, so its pointer must leave the vector too, or a later step
                // could pick it again.
                ZiDLList_DeleteNode(&list, nodes[at], nullptr);
                model.erase(std::next(model.begin(), (long)at));
                nodes.erase(nodes.begin() + (long)at);
            }
            // Advances on deletions as well. No value occurs twice in a run, so comparing values
            // also reveals nodes in the wrong order.
            ++next;
            std::vector<int> expected(model.begin(), model.end());
            ASSERT_EQ(ZiDLList_Count(&list), expected.size());
            ASSERT_EQ(Forwards(&list), expected);
            ASSERT_EQ(Backwards(&list), expected);
            ASSERT_EQ(ZiDLList_Last(&list), nodes.empty() ? nullptr : nodes.back());
        }
        ZiDLList_Empty(&list, nullptr);
    }
}

}  // namespace
