/*
 * The display group: the drawable group scenes are drawn from. It takes
 * drawable shapes and attribute sets, carries the state word that tells the
 * view's loops whether to draw, pick and write its content, and runs that
 * content in a view state of its own unless it is inline. Its registration
 * brings the ordered and I/O proxy display groups with it.
 */
#include "IO/GroupIO.h"
#include "Object/Shape/Group/Group.h"

#include "VgObject.h"

#include "Object/ObjectHierarchy.h"
#include "Object/SharedObject.h"
#include "Object/View/ViewRenderer.h"

namespace {

// Indices into a class's types path, which runs from the general to the particular: shared at 0,
// shape or set at 1, group or attribute set at 2, display at 3 and a kind of display group at 4.
// An index is read after nTypes has been found greater than it.
enum { kDisplayDepth = 3, kKindDepth = 4, kSetDepth = 1, kAttributeSetDepth = 2 };
enum { kNewState = 61, kSetType = 'set ', kAttributeSetType = 'attr' };

// NULL until registration has succeeded. Its instanceOffset locates the state word in an instance,
// so iState answers NULL before then.
TVgXObjectClass gDisplayGroupClass;

TVgDisplayGroupState *iState(TVgObject group) {
    if (gDisplayGroupClass == NULL) return NULL;
    return (TVgDisplayGroupState *)ZiObject_GetFamilyPrivate(group, kDisplayDepth, kVgGroupTypeDisplay,
                                                             gDisplayGroupClass->instanceOffset);
}

// A group without a state word counts as not inline, so pushing and popping both go to the view
// for it.
bool iIsInline(TVgObject group) {
    const TVgDisplayGroupState *state = iState(group);
    return state && (*state & kVgDisplayGroupStateMaskIsInline) != 0;
}

TVgStatus iDisplayGroup_New(TVgObject, void *privateData, const void *) {
    *(TVgDisplayGroupState *)privateData = kNewState;
    return kVgSuccess;
}

// Copies the display level's own data, the state word; the held objects are duplicated by the
// group level's method.
TVgStatus iDisplayGroup_Duplicate(TVgObject, const void *sourcePrivate, TVgObject, void *copyPrivate) {
    *(TVgDisplayGroupState *)copyPrivate = *(const TVgDisplayGroupState *)sourcePrivate;
    return kVgSuccess;
}

TVgXFunctionPointer iDisplayGroup_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectRead: return (TVgXFunctionPointer)ZiDisplayGroup_Read;
        case kVgXMethodTypeObjectTraverse: return (TVgXFunctionPointer)ZiDisplayGroup_Traverse;
        case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)iDisplayGroup_New;
        case kVgXMethodTypeObjectDuplicate: return (TVgXFunctionPointer)iDisplayGroup_Duplicate;
        case kVgXMethodTypeObjectIsDrawable: return VgXMethod_FromValue(1);
        default: return NULL;
    }
}

// These replace the group level's defaults for the classes from the display group down. The other
// group slots, such as adding and removing, still come from Group.cpp.
TVgXFunctionPointer iDisplayGroup_VirtualMetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeGroupAcceptObject: return (TVgXFunctionPointer)ZiDisplayGroup_AcceptObject;
        case kVgXMethodTypeGroupStartIterate: return (TVgXFunctionPointer)ZiDisplayGroup_StartIterate;
        case kVgXMethodTypeGroupEndIterate: return (TVgXFunctionPointer)ZiDisplayGroup_EndIterate;
        default: return NULL;
    }
}

}  // namespace

extern "C" {

// The display class is registered before the classes that build on it. The first failure ends the
// sequence and is handed to ZiGroup_RegisterClass, which fails in turn.
TVgStatus ZiDisplayGroup_RegisterClass(void) {
    gDisplayGroupClass = ZiObjectHierarchy_RegisterClassByType(
        kVgShapeTypeGroup, kVgGroupTypeDisplay, "DisplayGroup", iDisplayGroup_MetaHandler,
        iDisplayGroup_VirtualMetaHandler, 0, sizeof(TVgDisplayGroupState));
    if (gDisplayGroupClass == NULL) return kVgFailure;
    if (ZiOrderedDisplayGroup_RegisterClass() != kVgSuccess) return kVgFailure;
    if (ZiIOProxyDisplayGroup_RegisterClass() != kVgSuccess) return kVgFailure;
    return ZiDisplayGroupState_RegisterClass();
}

TVgObject ZiDisplayGroup_New(void) { return ZmObject_New(gDisplayGroupClass, NULL); }

// Answers the level just below display when there is one. A path of four types (shared, shape,
// group, display) gives kVgGroupTypeDisplay, one of five gives types[4], and anything that is not
// a display group gives 0.
TVgObjectType ZiDisplayGroup_GetType(TVgObject group) {
    if (ZiGroup_GetType(group) != kVgGroupTypeDisplay) return 0;
    TVgXObjectClass c = group->header.objectClass;
    return c->nTypes > kKindDepth ? c->types[kKindDepth] : (TVgObjectType)kVgGroupTypeDisplay;
}

TVgStatus ZiDisplayGroup_GetState(TVgObject group, TVgDisplayGroupState *state) {
    const TVgDisplayGroupState *held = iState(group);
    *state = held ? *held : (TVgDisplayGroupState)kVgDisplayGroupStateNone;
    return held ? kVgSuccess : kVgFailure;
}

// Replaces the whole word, so a caller changing one bit must read the state first and pass the
// other bits back. The group is marked edited even when the value is the same.
TVgStatus ZiDisplayGroup_SetState(TVgObject group, TVgDisplayGroupState state) {
    TVgDisplayGroupState *held = iState(group);
    if (held == NULL) return kVgFailure;
    *held = state;
    ZiShared_Edited(group);
    return kVgSuccess;
}

/* Drawable shapes and attribute sets. */
TVgBoolean ZiDisplayGroup_AcceptObject(TVgObject, TVgObject object) {
    if (!ZiObject_IsDrawable(object)) return kVgFalse;
    TVgXObjectClass c = ZiObject_GetCheckedClass(object);
    if (c == NULL || c->types[0] != kVgObjectTypeShared || c->nTypes <= kSetDepth) return kVgFalse;
    if (c->types[kSetDepth] == kVgSharedTypeShape) return kVgTrue;
    // A set must be an attribute set at the next level as well; other kinds of set are refused.
    return c->types[kSetDepth] == kSetType && c->nTypes > kAttributeSetDepth &&
                   c->types[kAttributeSetDepth] == kAttributeSetType
               ? kVgTrue
               : kVgFalse;
}

// The inline bit is read here and again by the pop, so it has to stay the same from the start of
// an iteration to its end for the two to balance.
TVgStatus ZiDisplayGroup_PushState(TVgObject group, TVgObject view) {
    return iIsInline(group) ? (TVgStatus)kVgSuccess : ZiView_PushState(view);
}

void ZiDisplayGroup_PopState(TVgObject group, TVgObject view) {
    if (!iIsInline(group)) ZiView_PopState(view);
}

/* Every start that gave an object is matched by one pop, whether the group
 * runs to its end or the traversal is abandoned. */
TVgStatus ZiDisplayGroup_StartIterate(TVgObject group, TVgGroupPosition *position, TVgObject *object, TVgObject view) {
    *position = NULL;
    *object = NULL;
    if (ZiGroup_GetFirstPosition(group, position) != kVgSuccess) return kVgFailure;
    // An empty group succeeds with a NULL object and has pushed nothing, so no end call may follow
    // it: that call would pop.
    if (*position == NULL) return kVgSuccess;
    if (ZiGroup_GetPositionObject(group, *position, object) != kVgSuccess) return kVgFailure;
    if (ZiDisplayGroup_PushState(group, view) != kVgSuccess) {
        // The object already carries a reference taken for the caller, which has to go when the
        // push fails.
        ZiObject_Dispose(*object);
        *object = NULL;
        return kVgFailure;
    }
    return kVgSuccess;
}

// With objects A and B, the start pushes and gives A, the first end releases A and gives B, and
// the second releases B, finds no next position and pops. A caller that stops early releases the
// object itself, sets it to NULL and calls once more, which goes straight to the pop.
TVgStatus ZiDisplayGroup_EndIterate(TVgObject group, TVgGroupPosition *position, TVgObject *object, TVgObject view) {
    if (*object) {
        ZiObject_Dispose(*object);
        *object = NULL;
        if (ZiGroup_GetNextPosition(group, position) != kVgSuccess) return kVgFailure;
        if (*position) return ZiGroup_GetPositionObject(group, *position, object);
    }
    *position = NULL;
    ZiDisplayGroup_PopState(group, view);
    return kVgSuccess;
}

}  // extern "C"
