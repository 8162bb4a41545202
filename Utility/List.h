/*
 * The circular doubly linked list with a header that hit lists, group
 * members and the scene file's table of contents are kept in. Each node
 * begins with its links and the caller's data follows.
 */
#ifndef ZI_LIST_H
#define ZI_LIST_H

#include "VgTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A node of no list has both links null. */
typedef struct TVgDLListNode {
    struct TVgDLListNode *next;
    struct TVgDLListNode *previous;
} TVgDLListNode;

/* The tail's next is the first node, the first node's previous the tail. */
typedef struct TVgDLList {
    TVgDLListNode *tail; /* null when empty */
    uint32_t count;
} TVgDLList;

typedef void (*TVgDLListDisposeMethod)(TVgDLListNode *node);
/* Called with (node, data); an answer of kVgFailure stops the walk. */
typedef TVgStatus (*TVgDLListAction)(TVgDLListNode *node, void *data);

TVgDLList *ZiDLList_New(uint32_t n, uint32_t nodeSize);
TVgDLList *ZiDLList_Init(TVgDLList *list, uint32_t n, uint32_t nodeSize);
void ZiDLList_Delete(TVgDLList *list, TVgDLListDisposeMethod dispose);
void ZiDLList_Empty(TVgDLList *list, TVgDLListDisposeMethod dispose);
uint32_t ZiDLList_Count(const TVgDLList *list);
TVgDLListNode *ZiDLList_First(const TVgDLList *list);
TVgDLListNode *ZiDLList_Last(const TVgDLList *list);
TVgDLListNode *ZiDLList_Prepend(TVgDLList *list, TVgDLListNode *node);
TVgDLListNode *ZiDLList_Append(TVgDLList *list, TVgDLListNode *node);
TVgDLListNode *ZiDLList_InsertBefore(TVgDLList *list, TVgDLListNode *fixNode, TVgDLListNode *newNode);
TVgDLListNode *ZiDLList_InsertAfter(TVgDLList *list, TVgDLListNode *fixNode, TVgDLListNode *newNode);
TVgDLListNode *ZiDLList_Remove(TVgDLList *list, TVgDLListNode *node);
TVgDLListNode *ZiDLList_NewNode(uint32_t size);
void ZiDLList_DeleteNode(TVgDLList *list, TVgDLListNode *node, TVgDLListDisposeMethod dispose);
TVgStatus ZiDLList_ForEach(TVgDLList *list, TVgDLListAction action, void *data);
TVgDLListNode *ZiDLList_Next(const TVgDLList *list, const TVgDLListNode *node);
TVgDLListNode *ZiDLList_Previous(const TVgDLList *list, const TVgDLListNode *node);

#ifdef __cplusplus
}
#endif

#endif
