/*
 * Groups inside the library: the group level's instance data (the list of
 * positions), the position record, the group class data (the method slots
 * every group class fills), the internal group operations the view, the
 * scene file reader and the group kinds call, the base and default methods
 * the kinds build on, and the kinds' constructors and registrations.
 */
#ifndef ZI_OBJECT_GROUP_H
#define ZI_OBJECT_GROUP_H

#include "VgGroup.h"

#include "Object/Object.h"
#include "Utility/List.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One per object held; the position owns a reference to the object. A
 * class that extends the record puts its part at its groupPositionOffset. */
typedef struct TVgGroupPositionPrivate {
    TVgDLListNode node;
    TVgObject object;
    TVgObject group; /* the group that owns the position; not a reference */
} TVgGroupPositionPrivate;

/* Instance data of the group level. */
typedef struct TVgGroupPrivate {
    TVgDLList list;
    uint32_t mark; /* of the cycle check */
} TVgGroupPrivate;

/* The class data of the group level, one in every group class record. */
typedef struct TVgGroupClass {
    TVgXGroupAcceptObjectMethod accept;
    TVgXGroupAddObjectMethod add;
    TVgXGroupAddObjectAtMethod addBefore;
    TVgXGroupAddObjectAtMethod addAfter;
    TVgXGroupSetPositionObjectMethod setPositionObject;
    TVgXGroupRemovePositionMethod remove;
    uint32_t groupPositionOffset;
    uint32_t groupPositionSize;
    TVgXGroupPositionNewMethod groupPositionNew;
    TVgXGroupPositionCopyMethod groupPositionCopy;
    TVgXGroupPositionDeleteMethod groupPositionDelete;
    TVgXGroupPositionOfTypeMethod firstOfType;
    TVgXGroupPositionOfTypeMethod lastOfType;
    TVgXGroupPositionOfTypeMethod nextOfType;
    TVgXGroupPositionOfTypeMethod prevOfType;
    TVgXGroupCountObjectsOfTypeMethod countOfType;
    TVgXGroupEmptyObjectsOfTypeMethod emptyOfType;
    TVgXGroupObjectPositionMethod firstObjectPos;
    TVgXGroupObjectPositionMethod lastObjectPos;
    TVgXGroupObjectPositionMethod nextObjectPos;
    TVgXGroupObjectPositionMethod prevObjectPos;
    TVgXGroupStartIterateMethod startIterate;
    TVgXGroupEndIterateMethod endIterate;
    TVgXGroupEndReadMethod endRead;
    /* the class holds objects as its kind does: it answers each group
     * method its kind answers (a kind holds them as it does itself) */
    TVgBoolean holdsAsKind;
} TVgGroupClass;

extern TVgXObjectClass ZgGroupClass;
/* The last mark the cycle check handed out. */
extern uint32_t ZgGroupCycleMark;

/* Registration ------------------------------------------------------------------ */
TVgStatus ZiGroup_RegisterClass(void);
TVgStatus ZiDisplayGroup_RegisterClass(void);
TVgStatus ZiOrderedDisplayGroup_RegisterClass(void);
TVgStatus ZiIOProxyDisplayGroup_RegisterClass(void);
TVgStatus ZiLightGroup_RegisterClass(void);
TVgStatus ZiInfoGroup_RegisterClass(void);

/* Classes and kinds -------------------------------------------------------------- */

/* True for an object (both signatures, no registry) or a class whose path
 * is 'shap' then 'grup'. */
TVgBoolean ZiGroup_IsGroup(TVgObject object);
TVgBoolean ZiGroupClass_IsGroup(TVgXObjectClass objectClass);
/* The type one level below 'grup' ('grup' for a plain group), 0 for an
 * object that is not a group (nothing posted). */
TVgObjectType ZiGroup_GetType(TVgObject group);
/* The type one level below 'dspg' ('dspg' for a plain display group), 0 for
 * an object that is not a display group. */
TVgObjectType ZiDisplayGroup_GetType(TVgObject group);
TVgGroupPrivate *ZiGroup_GetPrivate(TVgObject group);
/* The group class data of a group class. */
TVgGroupClass *ZiGroupClass_Get(TVgXObjectClass groupClass);

TVgObject ZiGroup_New(void);
TVgObject ZiDisplayGroup_New(void);
TVgObject ZiOrderedDisplayGroup_New(void);
TVgObject ZiIOProxyDisplayGroup_New(void);
TVgObject ZiLightGroup_New(void);
TVgObject ZiInfoGroup_New(void);

/* The operations (through the class slots, after the checks) ---------------------- */

/* The cycle check, then the class's accept; a refusal posts -28398. */
TVgBoolean ZiGroup_AcceptObject(TVgObject group, TVgObject object);
/* -28398 "Cycle detected." when the object is the group or holds it. */
TVgBoolean ZiGroup_CheckCycle(TVgObject group, TVgObject object);
TVgGroupPosition ZiGroup_AddObject(TVgObject group, TVgObject object);
TVgGroupPosition ZiGroup_AddObjectBefore(TVgObject group, TVgGroupPosition position, TVgObject object);
TVgGroupPosition ZiGroup_AddObjectAfter(TVgObject group, TVgGroupPosition position, TVgObject object);
TVgStatus ZiGroup_SetPositionObject(TVgObject group, TVgGroupPosition position, TVgObject object);
/* The removed object; the caller owns its reference. */
TVgObject ZiGroup_RemovePosition(TVgObject group, TVgGroupPosition position);
TVgStatus ZiGroup_GetPositionObject(TVgObject group, TVgGroupPosition position, TVgObject *object);
TVgStatus ZiGroup_GetFirstPosition(TVgObject group, TVgGroupPosition *position);
TVgStatus ZiGroup_GetLastPosition(TVgObject group, TVgGroupPosition *position);
TVgStatus ZiGroup_GetNextPosition(TVgObject group, TVgGroupPosition *position);
TVgStatus ZiGroup_GetPreviousPosition(TVgObject group, TVgGroupPosition *position);
TVgStatus ZiGroup_CountObjects(TVgObject group, uint32_t *nObjects);
TVgStatus ZiGroup_EmptyObjects(TVgObject group);
TVgStatus ZiGroup_GetFirstPositionOfType(TVgObject group, TVgObjectType type, TVgGroupPosition *position);
TVgStatus ZiGroup_GetLastPositionOfType(TVgObject group, TVgObjectType type, TVgGroupPosition *position);
TVgStatus ZiGroup_GetNextPositionOfType(TVgObject group, TVgObjectType type, TVgGroupPosition *position);
TVgStatus ZiGroup_GetPreviousPositionOfType(TVgObject group, TVgObjectType type, TVgGroupPosition *position);
TVgStatus ZiGroup_CountObjectsOfType(TVgObject group, TVgObjectType type, uint32_t *nObjects);
TVgStatus ZiGroup_EmptyObjectsOfType(TVgObject group, TVgObjectType type);
TVgStatus ZiGroup_GetFirstObjectPosition(TVgObject group, TVgObject object, TVgGroupPosition *position);
TVgStatus ZiGroup_GetLastObjectPosition(TVgObject group, TVgObject object, TVgGroupPosition *position);
TVgStatus ZiGroup_GetNextObjectPosition(TVgObject group, TVgObject object, TVgGroupPosition *position);
TVgStatus ZiGroup_GetPreviousObjectPosition(TVgObject group, TVgObject object, TVgGroupPosition *position);
TVgStatus ZiGroup_StartIterate(TVgObject group, TVgGroupPosition *position, TVgObject *object, TVgObject view);
TVgStatus ZiGroup_EndIterate(TVgObject group, TVgGroupPosition *position, TVgObject *object, TVgObject view);
/* The class's extension of the position record, NULL when it has none. */
void *ZiGroup_GetPositionPrivate(TVgXObjectClass groupClass, TVgObject group, TVgGroupPosition position);
/* -28399 for a NULL position or one of another group. */
TVgBoolean ZiGroup_CheckPosition(TVgObject group, TVgGroupPosition position);

/* The submit method of every group: the whole tree, without recursion. */
TVgStatus ZiGroup_Submit(TVgObject group, TVgObject view);

/* The base methods (no accept or cycle check) ------------------------------------ */
TVgStatus ZiGroupBase_New(TVgObject group, void *privateData, const void *parameter);
void ZiGroupBase_Delete(TVgObject group, void *privateData);
TVgStatus ZiGroupBase_Duplicate(TVgObject source, const void *sourcePrivate, TVgObject copy, void *copyPrivate);
TVgGroupPosition ZiGroupBase_AddObject(TVgObject group, TVgObject object);
TVgGroupPosition ZiGroupBase_AddObjectBefore(TVgObject group, TVgGroupPosition position, TVgObject object);
TVgGroupPosition ZiGroupBase_AddObjectAfter(TVgObject group, TVgGroupPosition position, TVgObject object);
TVgStatus ZiGroupBase_SetPositionObject(TVgObject group, TVgGroupPosition position, TVgObject object);
TVgObject ZiGroupBase_RemovePosition(TVgObject group, TVgGroupPosition position);

/* The defaults every group class inherits ------------------------------------------ */
TVgBoolean ZiGroupDefault_AcceptObject(TVgObject group, TVgObject object);
TVgStatus ZiGroupDefault_GetFirstPositionOfType(TVgObject group, TVgObjectType type, TVgGroupPosition *position);
TVgStatus ZiGroupDefault_GetLastPositionOfType(TVgObject group, TVgObjectType type, TVgGroupPosition *position);
TVgStatus ZiGroupDefault_GetNextPositionOfType(TVgObject group, TVgObjectType type, TVgGroupPosition *position);
TVgStatus ZiGroupDefault_GetPreviousPositionOfType(TVgObject group, TVgObjectType type, TVgGroupPosition *position);
TVgStatus ZiGroupDefault_CountObjectsOfType(TVgObject group, TVgObjectType type, uint32_t *nObjects);
TVgStatus ZiGroupDefault_EmptyObjectsOfType(TVgObject group, TVgObjectType type);
TVgStatus ZiGroupDefault_GetFirstObjectPosition(TVgObject group, TVgObject object, TVgGroupPosition *position);
TVgStatus ZiGroupDefault_GetLastObjectPosition(TVgObject group, TVgObject object, TVgGroupPosition *position);
TVgStatus ZiGroupDefault_GetNextObjectPosition(TVgObject group, TVgObject object, TVgGroupPosition *position);
TVgStatus ZiGroupDefault_GetPreviousObjectPosition(TVgObject group, TVgObject object, TVgGroupPosition *position);
TVgStatus ZiGroupDefault_StartIterate(TVgObject group, TVgGroupPosition *position, TVgObject *object, TVgObject view);
TVgStatus ZiGroupDefault_EndIterate(TVgObject group, TVgGroupPosition *position, TVgObject *object, TVgObject view);

/* Display groups: the content runs in a view state of its own unless the
 * group is inline --------------------------------------------------------------- */
TVgStatus ZiDisplayGroup_GetState(TVgObject group, TVgDisplayGroupState *state);
/* Stores any word and marks the group edited. */
TVgStatus ZiDisplayGroup_SetState(TVgObject group, TVgDisplayGroupState state);
TVgBoolean ZiDisplayGroup_AcceptObject(TVgObject group, TVgObject object);
TVgStatus ZiDisplayGroup_PushState(TVgObject group, TVgObject view);
void ZiDisplayGroup_PopState(TVgObject group, TVgObject view);
TVgStatus ZiDisplayGroup_StartIterate(TVgObject group, TVgGroupPosition *position, TVgObject *object, TVgObject view);
TVgStatus ZiDisplayGroup_EndIterate(TVgObject group, TVgGroupPosition *position, TVgObject *object, TVgObject view);

/* Light and info groups; the I/O proxy display group -------------------------------- */
TVgBoolean ZiLightGroup_AcceptObject(TVgObject group, TVgObject object);
TVgBoolean ZiInfoGroup_AcceptObject(TVgObject group, TVgObject object);
TVgBoolean ZiIOProxyDisplayGroup_AcceptObject(TVgObject group, TVgObject object);
TVgStatus ZiIOProxyDisplayGroup_StartIterate(TVgObject group, TVgGroupPosition *position, TVgObject *object,
                                             TVgObject view);
TVgStatus ZiIOProxyDisplayGroup_EndIterate(TVgObject group, TVgGroupPosition *position, TVgObject *object,
                                           TVgObject view);

/* The display group state labels and their class (the scene file layer's). */
TVgStatus ZiDisplayGroupState_RegisterClass(void);

#ifdef __cplusplus
}
#endif

#endif
