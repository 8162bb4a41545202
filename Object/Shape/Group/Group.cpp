/*
 * The group base class: its registration with the method slots every group
 * class fills, the position records, the base methods the kinds build on,
 * duplication, the cycle check, and the internal group operations, which
 * check a position, ask the class whether it takes the object and then call
 * the class's slot.
 */
#include "IO/GroupIO.h"
#include "Object/Shape/Group/Group.h"

#include "VgErrors.h"
#include "VgObject.h"

#include "Object/ObjectHierarchy.h"
#include "Object/ObjectKind.h"
#include "Object/SharedObject.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"
#include "Utility/Stack.h"

// Set by registration, and the key to both the class data and the instance data of every group:
// ZiGroupClass_Get and ZiGroup_GetPrivate answer NULL while it is NULL.
TVgXObjectClass ZgGroupClass;
// One counter shared by the cycle checks of all groups. Each check moves it on, so marks left by
// earlier checks go stale without a pass to clear them.
uint32_t ZgGroupCycleMark;

namespace {

enum { kShapeDepth = 1, kGroupDepth = 2 };

// The cast relies on the list node being the first member of the position record. It also turns a
// NULL node, the end of a list, into a NULL position.
TVgGroupPositionPrivate *iPosition(TVgDLListNode *node) { return (TVgGroupPositionPrivate *)node; }

// Answers NULL for an object that is not a group, and the callers use the result untested, so the
// argument must already be known to be a group.
TVgGroupClass *iClassOf(TVgObject group) { return ZiGroupClass_Get(group->header.objectClass); }

/* The record of the group level on a group class's path. */
TVgXObjectClass iGroupLevel(TVgXObjectClass c) { return ZiObjectClass_GetLevel(c, kGroupDepth); }

/* Position records ------------------------------------------------------------------ */

/* Runs the delete hook of every class from the group's own up to, not
 * including, the group level, that extends the record; stops at 'upTo'
 * (excluded) when given. */
void iPosition_RunDeleteHooks(TVgXObjectClass groupClass, TVgGroupPositionPrivate *position, TVgXObjectClass upTo) {
    // The group level has three types on its path, so the test for more than three ends the walk
    // just below it. Each hook gets the address of its own class's part of the record, not of the
    // whole.
    for (TVgXObjectClass level = groupClass; level && level->nTypes > kGroupDepth + 1 && level != upTo;
         level = level->parentClass) {
        TVgGroupClass *gc = ZiGroupClass_Get(level);
        if (gc->groupPositionSize != 0 && gc->groupPositionDelete)
            gc->groupPositionDelete((char *)position + gc->groupPositionOffset);
    }
}

/* A new position holding a new reference to the object, linked nowhere. */
TVgGroupPositionPrivate *iPosition_New(TVgObject group, TVgObject object, const void *extra) {
    TVgXObjectClass groupClass = group->header.objectClass;
    TVgGroupClass *gc = ZiGroupClass_Get(groupClass);
    // The offset already sums the parts of all the levels above, so offset plus own size is the
    // whole record. The sum is made in 64 bits so that a large size is caught below instead of
    // wrapping round.
    uint64_t size = (uint64_t)gc->groupPositionOffset + gc->groupPositionSize;
    if (size < sizeof(TVgGroupPositionPrivate)) size = sizeof(TVgGroupPositionPrivate);
    if (size > UINT32_MAX) {
        ZmError_Post(kVgErrorOutOfMemory, NULL);
        return NULL;
    }
    TVgGroupPositionPrivate *position = iPosition(ZiDLList_NewNode((uint32_t)size));
    if (position == NULL) return NULL;
    // Hooks rely on zeroed bytes: a class may have a delete hook but no new hook, and its delete
    // hook then runs on what was cleared here.
    ZiMemory_Clear(position, (uint32_t)size);
    for (TVgXObjectClass level = groupClass; level->nTypes > kGroupDepth + 1; level = level->parentClass) {
        TVgGroupClass *lc = ZiGroupClass_Get(level);
        if (lc->groupPositionSize == 0 || lc->groupPositionNew == NULL) continue;
        if (lc->groupPositionNew((char *)position + lc->groupPositionOffset, object, extra) != kVgSuccess) {
            // The walk goes from the group's own class upwards, so the levels before this one are
            // those already set up. The level that failed is excluded and must clean up after
            // itself.
            iPosition_RunDeleteHooks(groupClass, position, level);
            ZiMemory_Free(position);
            return NULL;
        }
    }
    position->group = group;
    // Taken last, after every step that can fail, so the failure paths above have no reference to
    // give back.
    position->object = ZiShared_GetReference(object);
    return position;
}

/* Frees an unlinked position and hands back its object with the position's
 * reference. */
TVgObject iPosition_Delete(TVgObject group, TVgGroupPositionPrivate *position) {
    // The hooks run while the record is still whole, object included. The position must have been
    // taken out of its list before this, because its memory goes next.
    iPosition_RunDeleteHooks(group->header.objectClass, position, NULL);
    TVgObject object = position->object;
    ZiMemory_Free(position);
    return object;
}

/* The class data ------------------------------------------------------------------- */

/* Fills the group class data of each class registered at or below the group
 * level. */
TVgStatus iGroupClass_Initialize(TVgXObjectClass c, void *classPrivate) {
    TVgGroupClass *gc = (TVgGroupClass *)classPrivate;
    auto method = [c](TVgXMethodType code) { return ZiObjectClass_GetMethod(c, code); };
    gc->accept = (TVgXGroupAcceptObjectMethod)method(kVgXMethodTypeGroupAcceptObject);
    gc->add = (TVgXGroupAddObjectMethod)method(kVgXMethodTypeGroupAddObject);
    gc->addBefore = (TVgXGroupAddObjectAtMethod)method(kVgXMethodTypeGroupAddObjectBefore);
    gc->addAfter = (TVgXGroupAddObjectAtMethod)method(kVgXMethodTypeGroupAddObjectAfter);
    gc->setPositionObject = (TVgXGroupSetPositionObjectMethod)method(kVgXMethodTypeGroupSetPositionObject);
    gc->remove = (TVgXGroupRemovePositionMethod)method(kVgXMethodTypeGroupRemovePosition);
    gc->firstOfType = (TVgXGroupPositionOfTypeMethod)method(kVgXMethodTypeGroupGetFirstPositionOfType);
    gc->lastOfType = (TVgXGroupPositionOfTypeMethod)method(kVgXMethodTypeGroupGetLastPositionOfType);
    gc->nextOfType = (TVgXGroupPositionOfTypeMethod)method(kVgXMethodTypeGroupGetNextPositionOfType);
    gc->prevOfType = (TVgXGroupPositionOfTypeMethod)method(kVgXMethodTypeGroupGetPreviousPositionOfType);
    gc->countOfType = (TVgXGroupCountObjectsOfTypeMethod)method(kVgXMethodTypeGroupCountObjectsOfType);
    gc->emptyOfType = (TVgXGroupEmptyObjectsOfTypeMethod)method(kVgXMethodTypeGroupEmptyObjectsOfType);
    gc->firstObjectPos = (TVgXGroupObjectPositionMethod)method(kVgXMethodTypeGroupGetFirstObjectPosition);
    gc->lastObjectPos = (TVgXGroupObjectPositionMethod)method(kVgXMethodTypeGroupGetLastObjectPosition);
    gc->nextObjectPos = (TVgXGroupObjectPositionMethod)method(kVgXMethodTypeGroupGetNextObjectPosition);
    gc->prevObjectPos = (TVgXGroupObjectPositionMethod)method(kVgXMethodTypeGroupGetPreviousObjectPosition);
    gc->startIterate = (TVgXGroupStartIterateMethod)method(kVgXMethodTypeGroupStartIterate);
    gc->endIterate = (TVgXGroupEndIterateMethod)method(kVgXMethodTypeGroupEndIterate);
    // The virtual metahandler has no default for this slot and the completeness test below leaves
    // it out, so whoever calls it must allow for NULL.
    gc->endRead = (TVgXGroupEndReadMethod)method(kVgXMethodTypeGroupEndRead);
    // The methods that settle what a group takes and how its content is reached. A new group
    // method of that sort belongs in this list too, or a class that lacks its kind's version would
    // still count as holding objects as the kind does.
    static const TVgXMethodType kHolding[] = {
        kVgXMethodTypeGroupAcceptObject,          kVgXMethodTypeGroupAddObject,
        kVgXMethodTypeGroupAddObjectBefore,       kVgXMethodTypeGroupAddObjectAfter,
        kVgXMethodTypeGroupSetPositionObject,     kVgXMethodTypeGroupRemovePosition,
        kVgXMethodTypeGroupGetFirstPositionOfType, kVgXMethodTypeGroupGetLastPositionOfType,
        kVgXMethodTypeGroupGetNextPositionOfType, kVgXMethodTypeGroupGetPreviousPositionOfType,
        kVgXMethodTypeGroupCountObjectsOfType,    kVgXMethodTypeGroupEmptyObjectsOfType,
        kVgXMethodTypeGroupGetFirstObjectPosition, kVgXMethodTypeGroupGetLastObjectPosition,
        kVgXMethodTypeGroupGetNextObjectPosition, kVgXMethodTypeGroupGetPreviousObjectPosition,
        kVgXMethodTypeGroupStartIterate,          kVgXMethodTypeGroupEndIterate,
        kVgXMethodTypeGroupEndRead};
    gc->holdsAsKind = ZiObjectClass_AnswersAsKind(c, kHolding);

    TVgXObjectClass parent = c->parentClass;
    // The group level's parent is not a group, so its part starts at 0. Each class below starts
    // where its parent's part ends: if the base record took 40 bytes and a class asked for 16,
    // that class would have offset 40 and its child offset 56. No padding is added between the
    // parts.
    gc->groupPositionOffset = 0;
    if (ZiGroupClass_IsGroup(parent)) {
        // The parent's data is reached through its own path and not through ZgGroupClass, which is
        // assigned after the group level's registration has returned.
        const TVgGroupClass *pc = (const TVgGroupClass *)ZiObjectClass_GetClassPrivate(iGroupLevel(parent), parent);
        gc->groupPositionOffset = pc->groupPositionOffset + pc->groupPositionSize;
    }
    /* a value answered by the class's own metahandler only */
    gc->groupPositionSize =
        c->metaHandler ? (uint32_t)VgXMethod_ToValue(c->metaHandler(kVgXMethodTypeGroupPositionSize)) : 0;
    if (gc->groupPositionSize != 0) {
        gc->groupPositionNew = (TVgXGroupPositionNewMethod)method(kVgXMethodTypeGroupPositionNew);
        gc->groupPositionCopy = (TVgXGroupPositionCopyMethod)method(kVgXMethodTypeGroupPositionCopy);
        gc->groupPositionDelete = (TVgXGroupPositionDeleteMethod)method(kVgXMethodTypeGroupPositionDelete);
    } else {
        // A class without bytes of its own has an offset at the very end of the record. Keeping a
        // hook found through a parent would mean running it there, on memory that is not its part.
        gc->groupPositionNew = NULL;
        gc->groupPositionCopy = NULL;
        gc->groupPositionDelete = NULL;
    }
    /* every slot a traversal or an edit calls must be there */
    bool complete = gc->accept && gc->add && gc->addBefore && gc->addAfter && gc->setPositionObject && gc->remove &&
                    gc->firstOfType && gc->lastOfType && gc->nextOfType && gc->prevOfType && gc->countOfType &&
                    gc->emptyOfType && gc->firstObjectPos && gc->lastObjectPos && gc->nextObjectPos &&
                    gc->prevObjectPos && gc->startIterate && gc->endIterate;
    // Failing here refuses a class with a missing slot at registration, which is why the
    // operations further down call the slots without testing them.
    return ZmAssert(complete) ? kVgSuccess : kVgFailure;
}

/* The plain metahandler: what the group level itself answers, its scene
 * file methods among them. */
TVgXFunctionPointer iGroup_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectRead: return (TVgXFunctionPointer)ZiGroup_Read;
        case kVgXMethodTypeObjectTraverse: return (TVgXFunctionPointer)ZiGroup_Traverse;
        case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)ZiGroupBase_New;
        case kVgXMethodTypeObjectDelete: return (TVgXFunctionPointer)ZiGroupBase_Delete;
        case kVgXMethodTypeObjectDuplicate: return (TVgXFunctionPointer)ZiGroupBase_Duplicate;
        // Answered by the plain metahandler, which iGroupClass_Initialize asks for each class
        // separately. As an inherited answer, the base record's size would be added again at every
        // level below.
        case kVgXMethodTypeGroupPositionSize: return VgXMethod_FromValue(sizeof(TVgGroupPositionPrivate));
        case kVgXMethodTypeObjectClassRegister: return (TVgXFunctionPointer)iGroupClass_Initialize;
        default: return NULL;
    }
}

/* The virtual metahandler: the group methods every group class inherits. */
TVgXFunctionPointer iGroup_VirtualMetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeGroupAcceptObject: return (TVgXFunctionPointer)ZiGroupDefault_AcceptObject;
        case kVgXMethodTypeGroupAddObject: return (TVgXFunctionPointer)ZiGroupBase_AddObject;
        case kVgXMethodTypeGroupAddObjectBefore: return (TVgXFunctionPointer)ZiGroupBase_AddObjectBefore;
        case kVgXMethodTypeGroupAddObjectAfter: return (TVgXFunctionPointer)ZiGroupBase_AddObjectAfter;
        case kVgXMethodTypeGroupSetPositionObject: return (TVgXFunctionPointer)ZiGroupBase_SetPositionObject;
        case kVgXMethodTypeGroupRemovePosition: return (TVgXFunctionPointer)ZiGroupBase_RemovePosition;
        case kVgXMethodTypeGroupGetFirstPositionOfType:
            return (TVgXFunctionPointer)ZiGroupDefault_GetFirstPositionOfType;
        case kVgXMethodTypeGroupGetLastPositionOfType: return (TVgXFunctionPointer)ZiGroupDefault_GetLastPositionOfType;
        case kVgXMethodTypeGroupGetNextPositionOfType: return (TVgXFunctionPointer)ZiGroupDefault_GetNextPositionOfType;
        case kVgXMethodTypeGroupGetPreviousPositionOfType:
            return (TVgXFunctionPointer)ZiGroupDefault_GetPreviousPositionOfType;
        case kVgXMethodTypeGroupCountObjectsOfType: return (TVgXFunctionPointer)ZiGroupDefault_CountObjectsOfType;
        case kVgXMethodTypeGroupEmptyObjectsOfType: return (TVgXFunctionPointer)ZiGroupDefault_EmptyObjectsOfType;
        case kVgXMethodTypeGroupGetFirstObjectPosition:
            return (TVgXFunctionPointer)ZiGroupDefault_GetFirstObjectPosition;
        case kVgXMethodTypeGroupGetLastObjectPosition: return (TVgXFunctionPointer)ZiGroupDefault_GetLastObjectPosition;
        case kVgXMethodTypeGroupGetNextObjectPosition: return (TVgXFunctionPointer)ZiGroupDefault_GetNextObjectPosition;
        case kVgXMethodTypeGroupGetPreviousObjectPosition:
            return (TVgXFunctionPointer)ZiGroupDefault_GetPreviousObjectPosition;
        case kVgXMethodTypeGroupStartIterate: return (TVgXFunctionPointer)ZiGroupDefault_StartIterate;
        case kVgXMethodTypeGroupEndIterate: return (TVgXFunctionPointer)ZiGroupDefault_EndIterate;
        case kVgXMethodTypeObjectSubmit: return (TVgXFunctionPointer)ZiGroup_Submit;
        default: return NULL;
    }
}

/* The cycle check ------------------------------------------------------------------ */

/* Each check takes two marks: the receiving group's, and the one of every
 * group the walk has been through, so that a group held in many places is
 * walked once. Neither is ever 0, the mark of a new group. */
uint32_t iCycle_NextMark() {
    ZgGroupCycleMark += 2;
    // Marks come in pairs, 2 and 3, then 4 and 5, and so on. The last pair is 0xFFFFFFFE and
    // 0xFFFFFFFF; the next addition gives 0, which is turned into 2 here. The second test keeps
    // the upper mark of a pair from being 0.
    if (ZgGroupCycleMark == 0 || ZgGroupCycleMark + 1 == 0) ZgGroupCycleMark = 2;
    return ZgGroupCycleMark;
}

// A place to come back to in the walk: once the groups inside a held one are done, the walk goes
// on in this group from the saved position.
struct TCycleStep {
    TVgObject group;
    TVgGroupPosition position; /* the next position of a group in it */
};

// Posts the error and answers false, so a caller can return or store the result in one step.
TVgBoolean iCycle_Detected() {
    ZmError_Post(kVgErrorCannotAddToGroup, "Cycle detected.");
    return kVgFalse;
}

}  // namespace

extern "C" {

/* Registration --------------------------------------------------------------------- */

TVgStatus ZiGroup_RegisterClass(void) {
    ZgGroupCycleMark = 0;
    ZgGroupClass = ZiObjectHierarchy_RegisterClassByType(kVgSharedTypeShape, kVgShapeTypeGroup, "Group",
                                                         iGroup_MetaHandler, iGroup_VirtualMetaHandler,
                                                         sizeof(TVgGroupClass), sizeof(TVgGroupPrivate));
    if (ZgGroupClass == NULL) return kVgFailure;
    if (ZiDisplayGroup_RegisterClass() != kVgSuccess) return kVgFailure;
    if (ZiLightGroup_RegisterClass() != kVgSuccess) return kVgFailure;
    return ZiInfoGroup_RegisterClass();
}

/* Classes and kinds ---------------------------------------------------------------- */

TVgBoolean ZiGroupClass_IsGroup(TVgXObjectClass c) {
    return c && c->nTypes > kGroupDepth && c->types[kShapeDepth] == kVgSharedTypeShape &&
                   c->types[kGroupDepth] == kVgShapeTypeGroup
               ? kVgTrue
               : kVgFalse;
}

TVgBoolean ZiGroup_IsGroup(TVgObject object) { return ZiGroupClass_IsGroup(ZiObject_GetCheckedClass(object)); }

// Answers the kind, the level just below group, however deep the class is: an ordered display
// group gives kVgGroupTypeDisplay. A plain group gives kVgShapeTypeGroup and anything else gives
// 0.
TVgObjectType ZiGroup_GetType(TVgObject group) {
    TVgXObjectClass c = ZiObject_GetCheckedClass(group);
    if (!ZiGroupClass_IsGroup(c)) return 0;
    return c->nTypes > kGroupDepth + 1 ? c->types[kGroupDepth + 1] : (TVgObjectType)kVgShapeTypeGroup;
}

TVgGroupClass *ZiGroupClass_Get(TVgXObjectClass groupClass) {
    if (ZgGroupClass == NULL || !ZiGroupClass_IsGroup(groupClass)) return NULL;
    return (TVgGroupClass *)ZiObjectClass_GetClassPrivate(ZgGroupClass, groupClass);
}

// The callers take NULL to mean that the object is not a group, and turn it into a failure or an
// assertion.
TVgGroupPrivate *ZiGroup_GetPrivate(TVgObject group) {
    if (ZgGroupClass == NULL) return NULL;
    return (TVgGroupPrivate *)ZiObject_GetFamilyPrivate(group, kGroupDepth, kVgShapeTypeGroup,
                                                        ZgGroupClass->instanceOffset);
}

TVgObject ZiGroup_New(void) { return ZmObject_New(ZgGroupClass, NULL); }

/* The group level's methods -------------------------------------------------------- */

TVgStatus ZiGroupBase_New(TVgObject, void *privateData, const void *) {
    TVgGroupPrivate *p = (TVgGroupPrivate *)privateData;
    ZiDLList_Init(&p->list, 0, 0);
    // No check uses 0, so a new group looks neither visited nor receiving.
    p->mark = 0;
    return kVgSuccess;
}

/* Each position goes with the object it held, first to last. */
void ZiGroupBase_Delete(TVgObject group, void *privateData) {
    TVgGroupPrivate *p = (TVgGroupPrivate *)privateData;
    // The head is read afresh each time and unlinked before it is freed, so the list is whole
    // whenever a hook or an object's disposal runs. The class's remove slot is not used here.
    while (TVgDLListNode *node = ZiDLList_First(&p->list)) {
        ZiDLList_Remove(&p->list, node);
        TVgObject object = iPosition_Delete(group, iPosition(node));
        if (object) ZiObject_Dispose(object);
    }
}

/* The copy holds duplicates of the objects, in the same order; what a failed
 * duplication appended goes again. */
TVgStatus ZiGroupBase_Duplicate(TVgObject source, const void *sourcePrivate, TVgObject copy, void *copyPrivate) {
    const TVgGroupPrivate *from = (const TVgGroupPrivate *)sourcePrivate;
    TVgGroupPrivate *to = (TVgGroupPrivate *)copyPrivate;
    // The copy's list must be valid before the first append, and also for the clean-up below,
    // which walks it.
    ZiDLList_Init(&to->list, 0, 0);
    to->mark = 0;
    (void)source;
    for (TVgDLListNode *node = ZiDLList_First(&from->list); node; node = ZiDLList_Next(&from->list, node)) {
        TVgObject duplicate = ZiObjectHierarchy_DuplicateObject(iPosition(node)->object);
        // Added without the accept and cycle checks: each object is a fresh duplicate of one the
        // source already holds.
        TVgGroupPosition added = duplicate ? ZiGroupBase_AddObject(copy, duplicate) : NULL;
        // The position has taken a reference of its own, so the one from the duplication goes in
        // either case. After a successful add the position's reference remains; after a failed one
        // the duplicate is released altogether.
        if (duplicate) ZiObject_Dispose(duplicate);
        if (added == NULL) {
            ZiGroupBase_Delete(copy, to);
            return kVgFailure;
        }
    }
    return kVgSuccess;
}

/* Base methods (no accept or cycle check) -------------------------------------------- */

TVgGroupPosition ZiGroupBase_AddObject(TVgObject group, TVgObject object) {
    TVgGroupPrivate *p = ZiGroup_GetPrivate(group);
    if (!ZmAssert(p != NULL)) return NULL;
    TVgGroupPositionPrivate *position = iPosition_New(group, object, NULL);
    if (position) ZiDLList_Append(&p->list, &position->node);
    return position;
}

// Only NULL is tested here. That the position belongs to this group is checked by
// ZiGroup_AddObjectBefore, so a direct caller has to be sure of it: the new node is linked beside
// the given one in this group's list.
TVgGroupPosition ZiGroupBase_AddObjectBefore(TVgObject group, TVgGroupPosition position, TVgObject object) {
    TVgGroupPrivate *p = ZiGroup_GetPrivate(group);
    if (!ZmAssert(p != NULL) || !ZmAssert(position != NULL)) return NULL;
    TVgGroupPositionPrivate *added = iPosition_New(group, object, NULL);
    if (added) ZiDLList_InsertBefore(&p->list, &position->node, &added->node);
    return added;
}

TVgGroupPosition ZiGroupBase_AddObjectAfter(TVgObject group, TVgGroupPosition position, TVgObject object) {
    TVgGroupPrivate *p = ZiGroup_GetPrivate(group);
    if (!ZmAssert(p != NULL) || !ZmAssert(position != NULL)) return NULL;
    TVgGroupPositionPrivate *added = iPosition_New(group, object, NULL);
    if (added) ZiDLList_InsertAfter(&p->list, &position->node, &added->node);
    return added;
}

/* The new reference is taken before the old one goes, so setting the object
 * a position holds already never frees it. */
TVgStatus ZiGroupBase_SetPositionObject(TVgObject, TVgGroupPosition position, TVgObject object) {
    // The position record itself stays, with its place in the list and the bytes the classes added
    // to it, so positions a caller holds remain valid.
    ZiShared_ReplaceHeld(&position->object, object);
    return kVgSuccess;
}

// The object comes back with the reference the position held, and the caller must dispose of it.
// The test is repeated here because ZiGroup_EmptyObjects calls the slot directly.
TVgObject ZiGroupBase_RemovePosition(TVgObject group, TVgGroupPosition position) {
    TVgGroupPrivate *p = ZiGroup_GetPrivate(group);
    if (p == NULL || position == NULL || position->group != group) {
        ZmError_Post(kVgErrorInvalidGroupPosition, "Remove Position");
        return NULL;
    }
    ZiDLList_Remove(&p->list, &position->node);
    return iPosition_Delete(group, position);
}

/* Accepting an object ---------------------------------------------------------------- */

TVgBoolean ZiGroup_CheckCycle(TVgObject group, TVgObject object) {
    if (!ZiGroup_IsGroup(object)) return kVgTrue;
    const uint32_t receiving = iCycle_NextMark(), visited = receiving + 1;
    // Marked before the walk begins, since the walk recognises the receiving group by this mark
    // alone.
    ZiGroup_GetPrivate(group)->mark = receiving;
    if (object == group) return iCycle_Detected();

    TVgStack *stack = NULL;
    TCycleStep current = {object, NULL};
    TVgBoolean answer = kVgTrue;
    ZiGroup_GetPrivate(object)->mark = visited;
    if (iClassOf(object)->firstOfType(object, kVgShapeTypeGroup, &current.position) != kVgSuccess) answer = kVgFalse;
    while (answer) {
        // This group has no more groups in it, so the walk resumes at the last saved place, or
        // ends when there is none. The step is copied before the pop because the pointer leads
        // into the stack's own storage.
        if (current.position == NULL) {
            TCycleStep *below = stack ? (TCycleStep *)ZiStack_Top(stack) : NULL;
            if (below == NULL) break;
            current = *below;
            ZiStack_Pop(stack);
            continue;
        }
        TVgObject held = current.position->object;
        TVgGroupPosition next = current.position;
        // The following position is found before going into the held group, as it is where the
        // walk must go on afterwards.
        if (iClassOf(current.group)->nextOfType(current.group, kVgShapeTypeGroup, &next) != kVgSuccess) {
            answer = kVgFalse;
            break;
        }
        TVgGroupPrivate *heldPrivate = ZiGroup_GetPrivate(held);
        // A group reached a second time by another way is no cycle: if the object holds C and D
        // and both hold E, E is walked under C and passed over under D.
        if (heldPrivate == NULL || heldPrivate->mark == visited) {
            current.position = next;
            continue;
        }
        if (heldPrivate->mark == receiving) {
            answer = iCycle_Detected();
            break;
        }
        // Set on the way in, so that a group met again while its own content is being walked is
        // passed over too.
        heldPrivate->mark = visited;
        TVgGroupPosition inside = NULL;
        if (iClassOf(held)->firstOfType(held, kVgShapeTypeGroup, &inside) != kVgSuccess) {
            answer = kVgFalse;
            break;
        }
        if (inside == NULL) {
            current.position = next;
            continue;
        }
        // A place is saved when something is left to do there. A chain of groups that each hold
        // one group therefore needs no stack, which is made at the first push.
        if (next) {
            if (stack == NULL) stack = ZiStack_New(sizeof(TCycleStep));
            TCycleStep *saved = stack ? (TCycleStep *)ZiStack_PushEmpty(stack) : NULL;
            if (saved == NULL) {
                answer = kVgFalse;
                break;
            }
            *saved = {current.group, next};
        }
        current = {held, inside};
    }
    // Steps may still be on the stack when the walk stops early; they hold plain pointers without
    // references, so no per-item clean-up is passed.
    if (stack) ZiStack_Delete(stack, NULL);
    return answer;
}

/* A class below a kind that does not hold objects as the kind does (a
 * plug-in's class gets only its own methods and the virtual ones, which
 * would take what the kind refuses) takes none: it is refused, naming it. */
TVgBoolean ZiGroup_AcceptObject(TVgObject group, TVgObject object) {
    if (!iClassOf(group)->holdsAsKind) {
        ZiObjectClass_PostRefused(group->header.objectClass, "Group \"%s\" does not hold objects as its kind");
        return kVgFalse;
    }
    if (!ZiGroup_CheckCycle(group, object)) return kVgFalse;
    if (iClassOf(group)->accept(group, object)) return kVgTrue;
    const char *objectName = object->header.objectClass->name, *groupName = group->header.objectClass->name;
    ZmError_Post(kVgErrorCannotAddToGroup, ZiError_FormatString("Adding \"%s\" to \"%s\"", objectName ? objectName : "",
                                                                groupName ? groupName : ""));
    return kVgFalse;
}

// Compares the group stored in the record, so the position must still exist; one that was already
// removed may not be passed in.
TVgBoolean ZiGroup_CheckPosition(TVgObject group, TVgGroupPosition position) {
    if (position == NULL) {
        ZmError_Post(kVgErrorInvalidGroupPosition, "Must pass non-NULL position");
        return kVgFalse;
    }
    if (position->group != group) {
        ZmError_Post(kVgErrorInvalidGroupPosition, "Position doesn't belong to group");
        return kVgFalse;
    }
    return kVgTrue;
}

/* Operations ------------------------------------------------------------------------- */

TVgGroupPosition ZiGroup_AddObject(TVgObject group, TVgObject object) {
    if (!ZiGroup_AcceptObject(group, object)) return NULL;
    return iClassOf(group)->add(group, object);
}

TVgGroupPosition ZiGroup_AddObjectBefore(TVgObject group, TVgGroupPosition position, TVgObject object) {
    if (!ZiGroup_CheckPosition(group, position) || !ZiGroup_AcceptObject(group, object)) return NULL;
    return iClassOf(group)->addBefore(group, position, object);
}

TVgGroupPosition ZiGroup_AddObjectAfter(TVgObject group, TVgGroupPosition position, TVgObject object) {
    if (!ZiGroup_CheckPosition(group, position) || !ZiGroup_AcceptObject(group, object)) return NULL;
    return iClassOf(group)->addAfter(group, position, object);
}

// The new object goes through the same checks as an added one. Changing what a position holds can
// close a cycle just as adding can.
TVgStatus ZiGroup_SetPositionObject(TVgObject group, TVgGroupPosition position, TVgObject object) {
    if (!ZiGroup_CheckPosition(group, position) || !ZiGroup_AcceptObject(group, object)) return kVgFailure;
    return iClassOf(group)->setPositionObject(group, position, object);
}

TVgObject ZiGroup_RemovePosition(TVgObject group, TVgGroupPosition position) {
    if (!ZiGroup_CheckPosition(group, position)) return NULL;
    return iClassOf(group)->remove(group, position);
}

// Gives the caller a reference of its own to dispose of. The result is cleared first, so a refused
// position leaves NULL.
TVgStatus ZiGroup_GetPositionObject(TVgObject group, TVgGroupPosition position, TVgObject *object) {
    *object = NULL;
    if (!ZiGroup_CheckPosition(group, position)) return kVgFailure;
    *object = ZiShared_GetReference(position->object);
    return kVgSuccess;
}

// An empty group is a success with a NULL position; failure means there is no group data to look
// in.
TVgStatus ZiGroup_GetFirstPosition(TVgObject group, TVgGroupPosition *position) {
    TVgGroupPrivate *p = ZiGroup_GetPrivate(group);
    *position = p ? iPosition(ZiDLList_First(&p->list)) : NULL;
    return p ? kVgSuccess : kVgFailure;
}

TVgStatus ZiGroup_GetLastPosition(TVgObject group, TVgGroupPosition *position) {
    TVgGroupPrivate *p = ZiGroup_GetPrivate(group);
    *position = p ? iPosition(ZiDLList_Last(&p->list)) : NULL;
    return p ? kVgSuccess : kVgFailure;
}

// Moves the position on in place, to NULL with success after the last one. A NULL passed back in
// is an error, so a loop has to stop there. On failure the position is left as it was.
TVgStatus ZiGroup_GetNextPosition(TVgObject group, TVgGroupPosition *position) {
    if (!ZiGroup_CheckPosition(group, *position)) return kVgFailure;
    *position = iPosition(ZiDLList_Next(&ZiGroup_GetPrivate(group)->list, &(*position)->node));
    return kVgSuccess;
}

TVgStatus ZiGroup_GetPreviousPosition(TVgObject group, TVgGroupPosition *position) {
    if (!ZiGroup_CheckPosition(group, *position)) return kVgFailure;
    *position = iPosition(ZiDLList_Previous(&ZiGroup_GetPrivate(group)->list, &(*position)->node));
    return kVgSuccess;
}

TVgStatus ZiGroup_CountObjects(TVgObject group, uint32_t *nObjects) {
    TVgGroupPrivate *p = ZiGroup_GetPrivate(group);
    *nObjects = p ? ZiDLList_Count(&p->list) : 0;
    return p ? kVgSuccess : kVgFailure;
}

// Uses the class's remove slot and not the base method, so a kind that does more on removal gets
// to do it for each object.
TVgStatus ZiGroup_EmptyObjects(TVgObject group) {
    TVgGroupClass *gc = iClassOf(group);
    TVgGroupPosition position = NULL;
    while (ZiGroup_GetFirstPosition(group, &position) == kVgSuccess && position) {
        TVgObject object = gc->remove(group, position);
        // Without this exit a slot that refuses to remove would leave the same first position in
        // place and the loop would not end.
        if (object == NULL) return kVgFailure;
        ZiObject_Dispose(object);
    }
    return kVgSuccess;
}

TVgStatus ZiGroup_GetFirstPositionOfType(TVgObject group, TVgObjectType type, TVgGroupPosition *position) {
    return iClassOf(group)->firstOfType(group, type, position);
}

TVgStatus ZiGroup_GetLastPositionOfType(TVgObject group, TVgObjectType type, TVgGroupPosition *position) {
    return iClassOf(group)->lastOfType(group, type, position);
}

// The search starts from the position given, so it is checked here before the slot runs. The first
// and last searches need no position and go straight to the slot.
TVgStatus ZiGroup_GetNextPositionOfType(TVgObject group, TVgObjectType type, TVgGroupPosition *position) {
    if (!ZiGroup_CheckPosition(group, *position)) return kVgFailure;
    return iClassOf(group)->nextOfType(group, type, position);
}

TVgStatus ZiGroup_GetPreviousPositionOfType(TVgObject group, TVgObjectType type, TVgGroupPosition *position) {
    if (!ZiGroup_CheckPosition(group, *position)) return kVgFailure;
    return iClassOf(group)->prevOfType(group, type, position);
}

TVgStatus ZiGroup_CountObjectsOfType(TVgObject group, TVgObjectType type, uint32_t *nObjects) {
    return iClassOf(group)->countOfType(group, type, nObjects);
}

TVgStatus ZiGroup_EmptyObjectsOfType(TVgObject group, TVgObjectType type) {
    return iClassOf(group)->emptyOfType(group, type);
}

TVgStatus ZiGroup_GetFirstObjectPosition(TVgObject group, TVgObject object, TVgGroupPosition *position) {
    return iClassOf(group)->firstObjectPos(group, object, position);
}

TVgStatus ZiGroup_GetLastObjectPosition(TVgObject group, TVgObject object, TVgGroupPosition *position) {
    return iClassOf(group)->lastObjectPos(group, object, position);
}

TVgStatus ZiGroup_GetNextObjectPosition(TVgObject group, TVgObject object, TVgGroupPosition *position) {
    if (!ZiGroup_CheckPosition(group, *position)) return kVgFailure;
    return iClassOf(group)->nextObjectPos(group, object, position);
}

TVgStatus ZiGroup_GetPreviousObjectPosition(TVgObject group, TVgObject object, TVgGroupPosition *position) {
    if (!ZiGroup_CheckPosition(group, *position)) return kVgFailure;
    return iClassOf(group)->prevObjectPos(group, object, position);
}

// The class decides what starting means, such as pushing a view state for a display group. The
// view is passed through unexamined.
TVgStatus ZiGroup_StartIterate(TVgObject group, TVgGroupPosition *position, TVgObject *object, TVgObject view) {
    return iClassOf(group)->startIterate(group, position, object, view);
}

TVgStatus ZiGroup_EndIterate(TVgObject group, TVgGroupPosition *position, TVgObject *object, TVgObject view) {
    return iClassOf(group)->endIterate(group, position, object, view);
}

// Gives the part of the record that groupClass added. It must be the group's own class or one
// above it, because an offset from another branch would lead to other bytes. NULL when that class
// added none.
void *ZiGroup_GetPositionPrivate(TVgXObjectClass groupClass, TVgObject group, TVgGroupPosition position) {
    if (!ZiGroup_CheckPosition(group, position)) return NULL;
    const TVgGroupClass *gc = ZiGroupClass_Get(groupClass);
    if (gc == NULL || gc->groupPositionSize == 0) return NULL;
    return (char *)position + gc->groupPositionOffset;
}

}  // extern "C"
