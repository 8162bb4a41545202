/*
 * What the view asks of groups before the group classes exist: the group
 * level's list of positions, walking it, the two iteration protocols (the
 * default one, and the display group's, which keeps the view state of its
 * content apart unless the group is inline) and a display group's state.
 * The group and display group classes that use them come with the groups.
 */
#include "Object/Shape/Group/Group.h"

#include "VgObject.h"

#include "Object/ObjectHierarchy.h"
#include "Object/SharedObject.h"
#include "Object/View/ViewRenderer.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"

namespace {

enum { kGroupDepth = 2, kGroupKindDepth = 3 };

bool iIsGroupClass(TVgXObjectClass c) {
    return c && c->nTypes > kGroupDepth && c->types[0] == kVgObjectTypeShared && c->types[1] == kVgSharedTypeShape &&
           c->types[kGroupDepth] == kVgShapeTypeGroup;
}

/* The slice of the class on the object's path at the given depth. */
void *iLevelPrivate(TVgObject object, uint32_t depth) {
    TVgXObjectClass c = object->header.objectClass;
    while (c && c->nTypes > depth + 1) c = c->parentClass;
    return c ? ZiObjectClass_GetPrivate(c, object) : NULL;
}

TVgGroupPositionPrivate *iPosition(TVgDLListNode *node) { return (TVgGroupPositionPrivate *)node; }

/* The check of every position a caller hands in. */
bool iPosition_Check(TVgObject group, TVgGroupPosition position) {
    if (position == NULL) {
        ZmError_Post(kVgErrorInvalidGroupPosition, "Must pass non-NULL position");
        return false;
    }
    if (position->group != group) {
        ZmError_Post(kVgErrorInvalidGroupPosition, "Position doesn't belong to group");
        return false;
    }
    return true;
}

void iPosition_Dispose(TVgDLListNode *node) {
    TVgObject object = iPosition(node)->object;
    if (object) ZiObject_Dispose(object);
}

bool iDisplayGroup_IsInline(TVgObject group) {
    TVgDisplayGroupState state = 0;
    ZiDisplayGroup_GetState(group, &state);
    return (state & kVgDisplayGroupStateMaskIsInline) != 0;
}

}  // namespace

extern "C" {

/* PENDING(group): the group level's creation and deletion. */
TVgStatus ZiGroupBase_New(TVgObject, void *privateData, const void *) {
    TVgGroupPrivate *p = (TVgGroupPrivate *)privateData;
    p->list.tail = NULL;
    p->list.count = 0;
    p->mark = 0;
    return kVgSuccess;
}

void ZiGroupBase_Delete(TVgObject, void *privateData) {
    ZiDLList_Empty(&((TVgGroupPrivate *)privateData)->list, iPosition_Dispose);
}

TVgObjectType ZiGroup_GetType(TVgObject group) {
    TVgXObjectClass c = ZiObject_GetCheckedClass(group);
    if (!iIsGroupClass(c)) return 0;
    return c->nTypes > kGroupKindDepth ? c->types[kGroupKindDepth] : (TVgObjectType)kVgShapeTypeGroup;
}

TVgGroupPrivate *ZiGroup_GetPrivate(TVgObject group) {
    if (!iIsGroupClass(ZiObject_GetCheckedClass(group))) return NULL;
    return (TVgGroupPrivate *)iLevelPrivate(group, kGroupDepth);
}

/* PENDING(group): adding without the cycle check. */
TVgGroupPosition ZiGroup_AddObject(TVgObject group, TVgObject object) {
    TVgGroupPrivate *p = ZiGroup_GetPrivate(group);
    if (!ZmAssert(p != NULL) || !ZmAssert(object != NULL)) return NULL;
    TVgXGroupAcceptObjectMethod accept = (TVgXGroupAcceptObjectMethod)ZiObjectClass_GetMethod(
        group->header.objectClass, kVgXMethodTypeGroupAcceptObject);
    bool accepted = accept ? accept(group, object) != kVgFalse : ZiShared_IsShared(object) != kVgFalse;
    if (!accepted) {
        const char *objectName = object->header.objectClass->name, *groupName = group->header.objectClass->name;
        ZmError_Post(
            kVgErrorCannotAddToGroup,
            ZiError_FormatString("Adding \"%s\" to \"%s\"", objectName ? objectName : "", groupName ? groupName : ""));
        return NULL;
    }
    TVgGroupPositionPrivate *position =
        (TVgGroupPositionPrivate *)ZiDLList_NewNode((uint32_t)sizeof(TVgGroupPositionPrivate));
    if (position == NULL) return NULL;
    position->object = ZiShared_GetReference(object);
    position->group = group;
    ZiDLList_Append(&p->list, &position->node);
    return position;
}

TVgStatus ZiGroup_GetFirstPosition(TVgObject group, TVgGroupPosition *position) {
    TVgGroupPrivate *p = ZiGroup_GetPrivate(group);
    *position = p ? iPosition(ZiDLList_First(&p->list)) : NULL;
    return kVgSuccess;
}

TVgStatus ZiGroup_GetNextPosition(TVgObject group, TVgGroupPosition *position) {
    TVgGroupPrivate *p = ZiGroup_GetPrivate(group);
    if (p == NULL || !iPosition_Check(group, *position)) return kVgFailure;
    *position = iPosition(ZiDLList_Next(&p->list, &(*position)->node));
    return kVgSuccess;
}

TVgStatus ZiGroup_GetPositionObject(TVgObject group, TVgGroupPosition position, TVgObject *object) {
    *object = NULL;
    if (!iPosition_Check(group, position)) return kVgFailure;
    *object = ZiShared_GetReference(position->object);
    return kVgSuccess;
}

/* Iteration ---------------------------------------------------------------------- */

TVgStatus ZiGroup_StartIterate(TVgObject group, TVgGroupPosition *position, TVgObject *object, TVgObject view) {
    TVgXGroupStartIterateMethod start = (TVgXGroupStartIterateMethod)ZiObjectClass_GetMethod(
        group->header.objectClass, kVgXMethodTypeGroupStartIterate);
    return (start ? start : ZiGroupDefault_StartIterate)(group, position, object, view);
}

TVgStatus ZiGroup_EndIterate(TVgObject group, TVgGroupPosition *position, TVgObject *object, TVgObject view) {
    TVgXGroupEndIterateMethod end =
        (TVgXGroupEndIterateMethod)ZiObjectClass_GetMethod(group->header.objectClass, kVgXMethodTypeGroupEndIterate);
    return (end ? end : ZiGroupDefault_EndIterate)(group, position, object, view);
}

TVgStatus ZiGroupDefault_StartIterate(TVgObject group, TVgGroupPosition *position, TVgObject *object, TVgObject) {
    *object = NULL;
    ZiGroup_GetFirstPosition(group, position);
    if (*position == NULL) return kVgSuccess;
    return ZiGroup_GetPositionObject(group, *position, object);
}

TVgStatus ZiGroupDefault_EndIterate(TVgObject group, TVgGroupPosition *position, TVgObject *object, TVgObject) {
    if (*object == NULL) return kVgSuccess;
    ZiObject_Dispose(*object);
    *object = NULL;
    if (ZiGroup_GetNextPosition(group, position) != kVgSuccess) {
        *position = NULL;
        return kVgFailure;
    }
    if (*position == NULL) return kVgSuccess;
    return ZiGroup_GetPositionObject(group, *position, object);
}

TVgStatus ZiDisplayGroup_GetState(TVgObject group, TVgDisplayGroupState *state) {
    const TVgDisplayGroupState *held = ZiGroup_GetType(group) == kVgGroupTypeDisplay
                                           ? (const TVgDisplayGroupState *)iLevelPrivate(group, kGroupKindDepth)
                                           : NULL;
    *state = held ? *held : (TVgDisplayGroupState)kVgDisplayGroupStateNone;
    return kVgSuccess;
}

TVgStatus ZiDisplayGroup_StartIterate(TVgObject group, TVgGroupPosition *position, TVgObject *object, TVgObject view) {
    *position = NULL;
    *object = NULL;
    ZiGroup_GetFirstPosition(group, position);
    if (*position == NULL) return kVgSuccess;
    if (ZiGroup_GetPositionObject(group, *position, object) != kVgSuccess) return kVgFailure;
    if (!iDisplayGroup_IsInline(group) && ZiView_PushState(view) != kVgSuccess) {
        ZiObject_Dispose(*object);
        *object = NULL;
        return kVgFailure;
    }
    return kVgSuccess;
}

TVgStatus ZiDisplayGroup_EndIterate(TVgObject group, TVgGroupPosition *position, TVgObject *object, TVgObject view) {
    if (*object) {
        ZiObject_Dispose(*object);
        *object = NULL;
        if (ZiGroup_GetNextPosition(group, position) != kVgSuccess) return kVgFailure;
        if (*position) return ZiGroup_GetPositionObject(group, *position, object);
    }
    *position = NULL;
    if (!iDisplayGroup_IsInline(group)) ZiView_PopState(view);
    return kVgSuccess;
}

/* PENDING(group): the group kinds' own constructors. Until the group
 * family lands, a kind is made through whatever class is registered for it
 * (a light group holds lights; a display group is made with state 61). */
TVgObject ZiLightGroup_New(void) {
    TVgXObjectClass c = ZiObjectHierarchy_FindClassByType(kVgGroupTypeLight);
    return c ? ZmObject_New(c, NULL) : NULL;
}

/* PENDING(group) */
TVgObject ZiDisplayGroup_New(void) {
    TVgXObjectClass c = ZiObjectHierarchy_FindClassByType(kVgGroupTypeDisplay);
    return c ? ZmObject_New(c, NULL) : NULL;
}

}  // extern "C"
