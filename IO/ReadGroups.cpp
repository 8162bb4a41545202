/*
 * Group assembly while reading: the group stacks of the read state (one
 * for groups opened at root level, one per object state for groups opened
 * among its sub-objects), what a group start, a member and an EndGroup do,
 * the read-in-group setting, and how groups left open are closed or let
 * go of.
 */
#include "IO/ReadState.h"

#include "IO/GroupIO.h"
#include "IO/TOC.h"
#include "Object/SharedObject.h"
#include "Object/Unknown/Unknown.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"

namespace {

/* The end-read method a group class may answer, called when its EndGroup
 * has been read. */
enum { kEndReadMethod = 'gerd' };
typedef TVgStatus (*TEndReadMethod)(TVgObject group);

// NULL stands for a missing stack as well as an empty one, so callers need a single test.
TVgGroupReadState *iTop(TVgStack *stack) { return stack ? (TVgGroupReadState *)ZiStack_Top(stack) : NULL; }

// The stack must not be empty, as the top entry is read first. Only the file pointer is released
// here: the entry's group has to be taken over or disposed of beforehand, or its reference is
// lost.
void iPop(TVgObject file, TVgStack *stack) {
    ZiFilePointer_Release(iTop(stack)->fp);
    ZiStack_Pop(stack);
    ZiFile_LeaveNesting(file);
}

}  // namespace

extern "C" {

// While a record is open its own stack is the current one, even when it does not exist yet, so a
// group opened at root level is not seen from inside an object. Without create the answer may then
// be NULL, which iTop accepts.
TVgStack *ZiFile_GetCurrentGroupStack(TVgObject file, TVgBoolean create) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (f == NULL || f->readState == NULL) return NULL;
    TVgObjectReadState *top = ZiFile_GetObjectState(file);
    if (top == NULL) return f->readState->groupStack;
    if (top->groupStack == NULL && create) top->groupStack = ZiStack_New(sizeof(TVgGroupReadState));
    return top->groupStack;
}

TVgBoolean ZiFile_GroupTakes(TVgObject group, TVgObject object) {
    /* A member holding its group is refused for that, not by its class. */
    if (ZiUnknown_Reaches(object, group)) return kVgFalse;
    return ZiGroup_AcceptObject(group, object);
}

// A NULL group opens a shell: nothing is assembled, but the entry is there for the matching
// EndGroup to pop. The entry takes its own references to group and file pointer, so the caller
// still gives up its own.
TVgStatus ZiFile_PushGroup(TVgObject file, TVgObject group, uint32_t position, TVgFilePointer *fp) {
    TVgFileReadState *rs = ZiFile_GetReadState(file);
    TVgStack *stack = rs ? ZiFile_GetCurrentGroupStack(file, kVgTrue) : NULL;
    if (stack == NULL || ZiFile_EnterNesting(file) != kVgSuccess) return kVgFailure;
    TVgGroupReadState *entry = (TVgGroupReadState *)ZiStack_PushEmpty(stack);
    if (entry == NULL) {
        // Nesting was entered before the push, so a failed push has to give that level back.
        ZiFile_LeaveNesting(file);
        return kVgFailure;
    }
    entry->group = group ? ZiShared_GetReference(group) : NULL;
    entry->position = position;
    // The entry keeps the setting in force when the group was opened; a later
    // ZiFile_SetReadInGroup leaves it as it is.
    entry->readInGroup = rs->readInGroup;
    entry->fp = fp ? ZiFilePointer_AddReference(fp) : NULL;
    rs->activeReadInGroup = rs->readInGroup;
    return kVgSuccess;
}

TVgStatus ZiFile_AddToGroup(TVgObject file, TVgObject object, TVgBoolean *wasAttached) {
    *wasAttached = kVgFalse;
    TVgGroupReadState *entry = iTop(ZiFile_GetCurrentGroupStack(file, kVgFalse));
    // Success with wasAttached false means the object was not taken; ZiFile_ReadRoot then offers
    // it to the enclosing object.
    if (entry == NULL || entry->group == NULL) return kVgSuccess;
    if (!ZiFile_GroupTakes(entry->group, object)) return kVgSuccess;
    TVgGroupPosition position = ZiGroup_AddObject(entry->group, object);
    *wasAttached = position ? kVgTrue : kVgFalse;
    return position ? kVgSuccess : kVgFailure;
}

TVgStatus ZiFile_PutInGroupSet(TVgObject file, TVgObject object) {
    TVgGroupReadState *entry = iTop(ZiFile_GetCurrentGroupStack(file, kVgFalse));
    if (entry == NULL || entry->group == NULL || !ZiShared_IsShared(object)) return kVgSuccess;
    return ZiUnknown_Attach(object, entry->group);
}

// A shell entry does not count as a group, so what is read inside it is not added to one.
TVgBoolean ZiFile_IsInGroup(TVgObject file) {
    TVgGroupReadState *entry = iTop(ZiFile_GetCurrentGroupStack(file, kVgFalse));
    return entry && entry->group ? kVgTrue : kVgFalse;
}

TVgStatus ZiFile_EndGroup(TVgObject file, TVgObject *result) {
    TVgFileReadState *rs = ZiFile_GetReadState(file);
    TVgStack *stack = rs ? ZiFile_GetCurrentGroupStack(file, kVgFalse) : NULL;
    TVgGroupReadState *entry = iTop(stack);
    if (entry == NULL) {
        ZmWarning_Post(kVgWarningUnmatchedEndGroup, "EndGroup without BeginGroup");
        return kVgSuccess;
    }
    TVgObject group = entry->group;
    TVgFilePointer *fp = entry->fp;
    // The references move to the locals; clearing the entry keeps iPop from releasing the file
    // pointer, which is still needed for the table of contents.
    entry->group = NULL;
    entry->fp = NULL;
    iPop(file, stack);
    if (group) {
        if (!ZiGroup_IsGroup(group)) {
            ZiFilePointer_Release(fp);
            ZiObject_Dispose(group);
            ZmError_Post(kVgErrorNotAGroup, "EndGroup of an object that is not a group");
            return kVgFailure;
        }
        TVgXObjectClass c = group->header.objectClass;
        TVgXObjectClass leaf = ZiObjectHierarchy_FindClassByType(c->types[c->nTypes - 1]);
        TEndReadMethod endRead = leaf ? (TEndReadMethod)ZiObjectClass_GetMethod(leaf, kEndReadMethod) : NULL;
        if (endRead) endRead(group);
        /* Adding its members may have edited the group (an ordered display
         * group takes a new edit index for each): that was this read, not
         * an edit since. */
        ZiTOC_KeepReadObject(file, fp, group);
    }
    ZiFilePointer_Release(fp);
    // When members are read singly the group was already handed out at its start, so only the
    // entry's reference is dropped and what the caller passed in result stays there.
    if (rs->activeReadInGroup == kVgFileReadObjectsInGroup || group == NULL) {
        if (group) ZiObject_Dispose(group);
        return kVgSuccess;
    }
    // The entry was popped above, so the top is now the group around the one that ended.
    TVgGroupReadState *enclosing = iTop(stack);
    if (enclosing == NULL || enclosing->group == NULL) {
        if (result) {
            if (*result) ZiObject_Dispose(*result);
            *result = group;
        } else {
            ZiObject_Dispose(group);
        }
        return kVgSuccess;
    }
    if (result && *result) {
        ZiObject_Dispose(*result);
        *result = NULL;
    }
    // An inner group read whole can end inside an outer one read member by member: the outer
    // setting becomes active again and the finished group is handed out as one member.
    if (enclosing->readInGroup == kVgFileReadObjectsInGroup) {
        rs->activeReadInGroup = kVgFileReadObjectsInGroup;
        if (result)
            *result = group;
        else
            ZiObject_Dispose(group);
        return kVgSuccess;
    }
    TVgGroupPosition position =
        ZiFile_GroupTakes(enclosing->group, group) ? ZiGroup_AddObject(enclosing->group, group) : NULL;
    ZiObject_Dispose(group);
    return position ? kVgSuccess : kVgFailure;
}

// Shells are counted too, since each open entry still has an EndGroup ahead. The failure path
// passes over that many: two open groups and one start that could not be opened make three.
uint32_t ZiGroupStack_Release(TVgObject file, TVgStack *stack) {
    uint32_t released = 0;
    for (TVgGroupReadState *entry; (entry = iTop(stack)) != NULL; ++released) {
        if (entry->group) ZiObject_Dispose(entry->group);
        iPop(file, stack);
    }
    return released;
}

void ZiFile_CheckBeginGroup(TVgObject file) {
    TVgObjectReadState *st = ZiFile_GetObjectState(file);
    if (st == NULL || st->beginGroup) return;
    ZmWarning_Post(kVgWarningObjectCountMismatch, "No begin group around a group object in metafile");
    // This silences a second warning and also makes ZiFile_ReadRoot treat the record as a group
    // start.
    st->beginGroup = 1;
}

TVgStatus ZiFile_SetReadInGroup(TVgObject file, uint32_t value) {
    TVgFileReadState *rs = ZiFile_GetReadState(file);
    if (rs == NULL) return kVgFailure;
    // The inside-a-group flag is reported by ZiFile_GetReadInGroup, not set, so passing it alone
    // changes nothing and still succeeds.
    if (value != kVgFileCurrentlyInsideGroup) rs->readInGroup = value;
    return kVgSuccess;
}

TVgStatus ZiFile_GetReadInGroup(TVgObject file, uint32_t *value) {
    TVgFileReadState *rs = ZiFile_GetReadState(file);
    if (rs == NULL || rs->groupStack == NULL) return kVgFailure;
    *value = rs->readInGroup | (ZiStack_Top(rs->groupStack) ? kVgFileCurrentlyInsideGroup : 0);
    return kVgSuccess;
}

}  // extern "C"
