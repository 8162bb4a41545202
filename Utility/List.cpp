/*
 * The circular doubly linked list: the header knows only the tail, whose
 * next is the first node; insertion next to the tail is what moves it.
 */
#include "Utility/List.h"

#include "System/Assertion.h"
#include "System/Memory.h"

// Keeps a circular list through one header pointer to the tail, so both ends are one step away and
// no link of a listed node is null. Even a sole node is linked, pointing at itself, which lets two
// non-null links stand for "in a list" in the checks below. Insertions go through one linking step
// that raises the count, and the callers decide whether the tail moves. Removal nulls the links
// again, which is what lets a node be inserted anew. Walks stop by comparing with the tail, not by
// meeting a null link.
static bool iDLList_IsLinked(const TVgDLListNode *node) { return node->next != NULL && node->previous != NULL; }

/* Links a free node in after another; the tail is the caller's business. */
static void iDLList_LinkAfter(TVgDLList *list, TVgDLListNode *fixNode, TVgDLListNode *newNode) {
    newNode->previous = fixNode;
    newNode->next = fixNode->next;
    // The old successor is reached through fixNode->next, so its back link must be set before the
    // next line overwrites that pointer.
    fixNode->next->previous = newNode;
    fixNode->next = newNode;
    ++list->count;
}

static bool iDLList_CanInsert(const TVgDLList *list, const TVgDLListNode *fixNode, const TVgDLListNode *newNode) {
    // The order matters: the null checks guard the link reads after them. Only linkage is tested,
    // not membership, so the caller must pass a fixNode that belongs to this very list.
    return ZmAssert(list != NULL) && ZmAssert(fixNode != NULL) && ZmAssert(iDLList_IsLinked(fixNode)) &&
           ZmAssert(newNode != NULL) && ZmAssert(!iDLList_IsLinked(newNode));
}

extern "C" {

TVgDLListNode *ZiDLList_NewNode(uint32_t size) {
    if (!ZmAssert(size >= sizeof(TVgDLListNode))) return NULL;
    TVgDLListNode *node = (TVgDLListNode *)ZiMemory_Allocate(size);
    if (node == NULL) return NULL;
    // Null links mark the node as free; without them the insertions would refuse it. Any bytes
    // after the links are left unset here.
    node->next = NULL;
    node->previous = NULL;
    return node;
}

TVgDLList *ZiDLList_Init(TVgDLList *list, uint32_t n, uint32_t nodeSize) {
    if (!ZmAssert(list != NULL)) return NULL;
    list->tail = NULL;
    list->count = 0;
    for (uint32_t i = 0; i < n; ++i) {
        TVgDLListNode *node = ZiDLList_NewNode(nodeSize);
        if (node == NULL) {
            // Frees the nodes made so far and leaves an empty header. The header itself stays with
            // the caller, which is why ZiDLList_New frees it when this fails.
            ZiDLList_Empty(list, NULL);
            return NULL;
        }
        ZiDLList_Append(list, node);
    }
    return list;
}

TVgDLList *ZiDLList_New(uint32_t n, uint32_t nodeSize) {
    TVgDLList *list = (TVgDLList *)ZiMemory_Allocate(sizeof(TVgDLList));
    if (list == NULL) return NULL;
    if (ZiDLList_Init(list, n, nodeSize) == NULL) {
        ZiMemory_Free(list);
        return NULL;
    }
    return list;
}

void ZiDLList_Empty(TVgDLList *list, TVgDLListDisposeMethod dispose) {
    if (!ZmAssert(list != NULL)) return;
    TVgDLListNode *tail = list->tail;
    if (tail != NULL) {
        TVgDLListNode *node = tail->next;
        for (;;) {
            TVgDLListNode *next = node->next;
            // Both the successor and the end test are taken before the node is freed, since
            // neither may be read from it afterwards. The tail's next is the first node, already
            // freed by then, so the loop must end on the tail.
            bool last = node == tail;
            if (dispose) dispose(node);
            ZiMemory_Free(node);
            if (last) break;
            node = next;
        }
    }
    list->tail = NULL;
    list->count = 0;
}

void ZiDLList_Delete(TVgDLList *list, TVgDLListDisposeMethod dispose) {
    if (!ZmAssert(list != NULL)) return;
    ZiDLList_Empty(list, dispose);
    ZiMemory_Free(list);
}

uint32_t ZiDLList_Count(const TVgDLList *list) { return ZmAssert(list != NULL) ? list->count : 0; }

TVgDLListNode *ZiDLList_First(const TVgDLList *list) {
    if (!ZmAssert(list != NULL)) return NULL;
    return list->tail ? list->tail->next : NULL;
}

TVgDLListNode *ZiDLList_Last(const TVgDLList *list) { return ZmAssert(list != NULL) ? list->tail : NULL; }

TVgDLListNode *ZiDLList_Append(TVgDLList *list, TVgDLListNode *node) {
    if (!ZmAssert(list != NULL) || !ZmAssert(node != NULL) || !ZmAssert(!iDLList_IsLinked(node))) return NULL;
    if (list->tail == NULL) {
        // The first node closes the circle on itself, so later insertions never meet a null
        // neighbour.
        node->next = node;
        node->previous = node;
        list->tail = node;
        list->count = 1;
        return node;
    }
    iDLList_LinkAfter(list, list->tail, node);
    // Linking after the old tail puts the node between last and first; moving the tail makes it
    // the last. Without this step it would be the first.
    list->tail = node;
    return node;
}

TVgDLListNode *ZiDLList_Prepend(TVgDLList *list, TVgDLListNode *node) {
    if (!ZmAssert(list != NULL)) return NULL;
    // An empty list has no first node to insert before, and in a list of one both ends are the
    // same node.
    if (list->tail == NULL) return ZiDLList_Append(list, node);
    return ZiDLList_InsertBefore(list, list->tail->next, node);
}

/* Never changes the tail: a node put before the first becomes the first. */
TVgDLListNode *ZiDLList_InsertBefore(TVgDLList *list, TVgDLListNode *fixNode, TVgDLListNode *newNode) {
    if (!iDLList_CanInsert(list, fixNode, newNode)) return NULL;
    // Before the first node, fixNode->previous is the tail, so the new node lands between tail and
    // first.
    iDLList_LinkAfter(list, fixNode->previous, newNode);
    return newNode;
}

TVgDLListNode *ZiDLList_InsertAfter(TVgDLList *list, TVgDLListNode *fixNode, TVgDLListNode *newNode) {
    if (!iDLList_CanInsert(list, fixNode, newNode)) return NULL;
    iDLList_LinkAfter(list, fixNode, newNode);
    if (fixNode == list->tail) list->tail = newNode;
    return newNode;
}

TVgDLListNode *ZiDLList_Remove(TVgDLList *list, TVgDLListNode *node) {
    if (!ZmAssert(list != NULL) || !ZmAssert(node != NULL) || !ZmAssert(iDLList_IsLinked(node))) return node;
    if (!ZmAssert(list->count > 0)) return node;
    // Must run while the node's links are intact. A sole node is its own previous, and the list
    // then becomes empty.
    if (node == list->tail) list->tail = node->previous == node ? NULL : node->previous;
    node->previous->next = node->next;
    node->next->previous = node->previous;
    node->next = NULL;
    node->previous = NULL;
    --list->count;
    return node;
}

void ZiDLList_DeleteNode(TVgDLList *list, TVgDLListNode *node, TVgDLListDisposeMethod dispose) {
    if (!ZmAssert(node != NULL)) return;
    // Unlinking comes first, so dispose sees a node with null links and the list no longer reaches
    // it. A free node skips this step.
    if (list != NULL && iDLList_IsLinked(node)) ZiDLList_Remove(list, node);
    if (dispose) dispose(node);
    ZiMemory_Free(node);
}

TVgStatus ZiDLList_ForEach(TVgDLList *list, TVgDLListAction action, void *data) {
    if (!ZmAssert(list != NULL) || !ZmAssert(action != NULL)) return kVgFailure;
    // The successor is read after the action returns, so the action must not free the current
    // node. Removing it nulls its links and ends the walk early, still with success.
    for (TVgDLListNode *node = ZiDLList_First(list); node != NULL; node = ZiDLList_Next(list, node))
        if (action(node, data) == kVgFailure) return kVgFailure;
    return kVgSuccess;
}

TVgDLListNode *ZiDLList_Next(const TVgDLList *list, const TVgDLListNode *node) {
    if (!ZmAssert(list != NULL) || !ZmAssert(node != NULL)) return NULL;
    // The tail's next leads back to the first node, so null is answered here to keep a walk from
    // circling forever.
    return node == list->tail ? NULL : node->next;
}

TVgDLListNode *ZiDLList_Previous(const TVgDLList *list, const TVgDLListNode *node) {
    if (!ZmAssert(list != NULL) || !ZmAssert(node != NULL)) return NULL;
    return node == ZiDLList_First(list) ? NULL : node->previous;
}

}  // extern "C"
