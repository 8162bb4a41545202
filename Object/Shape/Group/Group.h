/*
 * Groups inside the library: the group level's instance data (the list of
 * positions) and what the view and its loops call of groups: the group kind,
 * walking positions, iteration for a traversal and a display group's state.
 */
#ifndef ZI_OBJECT_GROUP_H
#define ZI_OBJECT_GROUP_H

#include "VgGroup.h"

#include "Object/Object.h"
#include "Utility/List.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One per object held; the position owns a reference to the object. */
typedef struct TVgGroupPositionPrivate {
    TVgDLListNode node;
    TVgObject object;
    TVgObject group; /* the group that owns the position; not a reference */
} TVgGroupPositionPrivate;

/* Instance data of the group level. */
typedef struct TVgGroupPrivate {
    TVgDLList list;
    uint32_t mark;
} TVgGroupPrivate;

/* The group level's creation and deletion (every position and the object it
 * holds go with the group). */
TVgStatus ZiGroupBase_New(TVgObject group, void *privateData, const void *parameter);
void ZiGroupBase_Delete(TVgObject group, void *privateData);

/* The type one level below 'grup' ('grup' for a plain group), 0 for an
 * object that is not a group. */
TVgObjectType ZiGroup_GetType(TVgObject group);
TVgGroupPrivate *ZiGroup_GetPrivate(TVgObject group);
/* Appends a new position holding a new reference to the object, when the
 * group class accepts it (-28398 otherwise); the position or NULL. */
TVgGroupPosition ZiGroup_AddObject(TVgObject group, TVgObject object);
TVgStatus ZiGroup_GetFirstPosition(TVgObject group, TVgGroupPosition *position);
TVgStatus ZiGroup_GetNextPosition(TVgObject group, TVgGroupPosition *position);
TVgStatus ZiGroup_GetPositionObject(TVgObject group, TVgGroupPosition position, TVgObject *object);

/* Iteration for a traversal, through the group class's methods. */
TVgStatus ZiGroup_StartIterate(TVgObject group, TVgGroupPosition *position, TVgObject *object, TVgObject view);
TVgStatus ZiGroup_EndIterate(TVgObject group, TVgGroupPosition *position, TVgObject *object, TVgObject view);
TVgStatus ZiGroupDefault_StartIterate(TVgObject group, TVgGroupPosition *position, TVgObject *object, TVgObject view);
TVgStatus ZiGroupDefault_EndIterate(TVgObject group, TVgGroupPosition *position, TVgObject *object, TVgObject view);

/* New empty groups of the kinds the non-drawing renderers and view hints
 * make, or NULL. */
TVgObject ZiLightGroup_New(void);
TVgObject ZiDisplayGroup_New(void);

/* Display groups: the content runs in a view state of its own unless the
 * group is inline. */
TVgStatus ZiDisplayGroup_GetState(TVgObject group, TVgDisplayGroupState *state);
TVgStatus ZiDisplayGroup_StartIterate(TVgObject group, TVgGroupPosition *position, TVgObject *object, TVgObject view);
TVgStatus ZiDisplayGroup_EndIterate(TVgObject group, TVgGroupPosition *position, TVgObject *object, TVgObject view);

#ifdef __cplusplus
}
#endif

#endif
