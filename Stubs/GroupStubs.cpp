/*
 * Exported entry points of the group family: making groups of every kind,
 * adding, replacing, removing and finding their objects through positions,
 * the display group's type and state, and the extension's access to a
 * class's part of a position record.
 */
#include "VgGroup.h"

#include "VgErrors.h"
#include "VgObject.h"

#include "Object/Object.h"
#include "Object/ObjectHierarchy.h"
#include "Object/SharedObject.h"
#include "Object/Shape/Group/Group.h"
#include "System/ErrorManager.h"
#include "System/Stub.h"

namespace {

// These checks are expressions that answer true or false, so an export can chain them with || and
// stop at the first refusal.
#define ZmCheck_Group(group) ZmStub_CheckObjectIs((group), ZiGroup_IsGroup, "group")
#define ZmCheck_Shared(object) ZmStub_CheckObjectIs((object), ZiShared_IsShared, "object")
// The comma expression posts the error and then yields false. Type 0 is the only value refused
// here; whether any other value names a real type is not asked. The name is the text posted with
// the error.
#define ZmCheck_Type(type, name) ((type) != 0 ? true : (ZmError_Post(kVgErrorInvalidObjectType, (name)), false))

/* The frame of an export that answers a value: enter, run, leave; a library
 * that is down answers the failure value. */
template <typename T, typename F>
T iRun(T failure, F operation) {
    // A failed entry returns at once, without ZiStub_Leave, because there is nothing to leave.
    if (!ZiStub_Enter()) return failure;
    // The result is held in a local so that ZiStub_Leave runs before it is handed back. The
    // operation has to return normally: an exception passing through here would skip the leave.
    T result = operation();
    ZiStub_Leave();
    return result;
}

// T is named outright because it could not be deduced as an object type from a bare NULL. The
// constructors take no arguments, so they can be passed as the operation without a lambda.
TVgObject iNew(TVgObject (*construct)(void)) { return iRun<TVgObject>(NULL, construct); }

/* The display group exports ask the group type of any valid object, which
 * posts for an object that is not a group, before they refuse it. */
bool iCheck_DisplayGroup(TVgObject group) {
    // The object has to be valid before the next line reads its header.
    if (!ZmStub_CheckObject(group, "group")) return false;
    // The type asked for is the one below the group class on the way to the object's own class.
    // This runs before the library is entered, as the other checks do.
    if (ZiObjectHierarchy_GetSubClassType(ZgGroupClass, group->header.objectClass) == kVgGroupTypeDisplay) return true;
    ZmError_Post(kVgErrorInvalidObject, "group");
    return false;
}

}  // namespace

extern "C" {

/* Making groups -------------------------------------------------------------------- */

TVgObject VgGroup_New(void) { return iNew(ZiGroup_New); }
// With no arguments to check, each constructor goes straight to iNew, and NULL is the answer when
// the library cannot be entered.
TVgObject VgDisplayGroup_New(void) { return iNew(ZiDisplayGroup_New); }
TVgObject VgOrderedDisplayGroup_New(void) { return iNew(ZiOrderedDisplayGroup_New); }
TVgObject VgIOProxyDisplayGroup_New(void) { return iNew(ZiIOProxyDisplayGroup_New); }
TVgObject VgLightGroup_New(void) { return iNew(ZiLightGroup_New); }
TVgObject VgInfoGroup_New(void) { return iNew(ZiInfoGroup_New); }

TVgObjectType VgGroup_GetType(TVgObject group) {
    // An object that is not a group and a library that is down both answer kVgObjectTypeInvalid,
    // so the caller needs the posted error to tell them apart.
    if (!ZmCheck_Group(group)) return kVgObjectTypeInvalid;
    return iRun<TVgObjectType>(kVgObjectTypeInvalid, [&] { return ZiGroup_GetType(group); });
}

/* Content ---------------------------------------------------------------------------- */

TVgGroupPosition VgGroup_AddObject(TVgObject group, TVgObject object) {
    // The object must be a shared object, not merely a valid one. NULL is never a usable position,
    // so it serves as the failure value of the adding exports.
    if (!ZmCheck_Group(group) || !ZmCheck_Shared(object)) return NULL;
    return iRun<TVgGroupPosition>(NULL, [&] { return ZiGroup_AddObject(group, object); });
}

TVgGroupPosition VgGroup_AddObjectBefore(TVgObject group, TVgGroupPosition position, TVgObject object) {
    // The position is only checked against NULL here. Whether it belongs to this group is not
    // tested before ZiGroup_AddObjectBefore receives it.
    if (!ZmCheck_Group(group) || !ZmStub_CheckPointer(position, "position") || !ZmCheck_Shared(object)) return NULL;
    return iRun<TVgGroupPosition>(NULL, [&] { return ZiGroup_AddObjectBefore(group, position, object); });
}

TVgGroupPosition VgGroup_AddObjectAfter(TVgObject group, TVgGroupPosition position, TVgObject object) {
    // The checks are those of VgGroup_AddObjectBefore in the same order; only the side of the
    // position differs.
    if (!ZmCheck_Group(group) || !ZmStub_CheckPointer(position, "position") || !ZmCheck_Shared(object)) return NULL;
    return iRun<TVgGroupPosition>(NULL, [&] { return ZiGroup_AddObjectAfter(group, position, object); });
}

TVgStatus VgGroup_GetPositionObject(TVgObject group, TVgGroupPosition position, TVgObject *object) {
    // Here object is the place for the answer, so it gets a pointer check and not an object check.
    if (!ZmCheck_Group(group) || !ZmStub_CheckPointer(position, "position") || !ZmStub_CheckPointer(object, "object"))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiGroup_GetPositionObject(group, position, object); });
}

TVgStatus VgGroup_SetPositionObject(TVgObject group, TVgGroupPosition position, TVgObject object) {
    // The replacement goes through the general object check, not ZmCheck_Shared as in the adding
    // exports.
    if (!ZmCheck_Group(group) || !ZmStub_CheckPointer(position, "position") || !ZmStub_CheckObject(object, "object"))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiGroup_SetPositionObject(group, position, object); });
}

TVgObject VgGroup_RemovePosition(TVgObject group, TVgGroupPosition position) {
    // The answer is an object and not a status, so a refused argument or a library that is down
    // shows as NULL.
    if (!ZmCheck_Group(group) || !ZmStub_CheckPointer(position, "position")) return NULL;
    return iRun<TVgObject>(NULL, [&] { return ZiGroup_RemovePosition(group, position); });
}

TVgStatus VgGroup_CountObjects(TVgObject group, uint32_t *nObjects) {
    if (!ZmCheck_Group(group) || !ZmStub_CheckPointer(nObjects, "nObjects")) return kVgFailure;
    return ZiStub_Run([&] { return ZiGroup_CountObjects(group, nObjects); });
}

TVgStatus VgGroup_EmptyObjects(TVgObject group) {
    if (!ZmCheck_Group(group)) return kVgFailure;
    return ZiStub_Run([&] { return ZiGroup_EmptyObjects(group); });
}

/* Walking positions ------------------------------------------------------------------ */

TVgStatus VgGroup_GetFirstPosition(TVgObject group, TVgGroupPosition *position) {
    // The position is output only here, so *position may hold anything on entry. The stepping
    // exports below differ in this.
    if (!ZmCheck_Group(group) || !ZmStub_CheckPointer(position, "position")) return kVgFailure;
    return ZiStub_Run([&] { return ZiGroup_GetFirstPosition(group, position); });
}

TVgStatus VgGroup_GetLastPosition(TVgObject group, TVgGroupPosition *position) {
    if (!ZmCheck_Group(group) || !ZmStub_CheckPointer(position, "position")) return kVgFailure;
    return ZiStub_Run([&] { return ZiGroup_GetLastPosition(group, position); });
}

TVgStatus VgGroup_GetNextPosition(TVgObject group, TVgGroupPosition *position) {
    // The position is both input and output: *position says where to step from and is then
    // overwritten. The pointer itself is tested first because the second test reads through it.
    // Stepping from a NULL position posts an error and fails, so a walk must test its position
    // before asking for the next one.
    if (!ZmCheck_Group(group) || !ZmStub_CheckPointer(position, "position") ||
        !ZmStub_CheckPointer(*position, "*position"))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiGroup_GetNextPosition(group, position); });
}

TVgStatus VgGroup_GetPreviousPosition(TVgObject group, TVgGroupPosition *position) {
    // As in the forward step, *position must name a starting place and must not be NULL.
    if (!ZmCheck_Group(group) || !ZmStub_CheckPointer(position, "position") ||
        !ZmStub_CheckPointer(*position, "*position"))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiGroup_GetPreviousPosition(group, position); });
}

/* Positions of a type ------------------------------------------------------------------ */

TVgStatus VgGroup_GetFirstPositionOfType(TVgObject group, TVgObjectType type, TVgGroupPosition *position) {
    // Type 0 is an error here and does not stand for objects of any type; VgGroup_GetFirstPosition
    // serves a walk over everything.
    if (!ZmCheck_Group(group) || !ZmStub_CheckPointer(position, "position") || !ZmCheck_Type(type, "type"))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiGroup_GetFirstPositionOfType(group, type, position); });
}

TVgStatus VgGroup_GetLastPositionOfType(TVgObject group, TVgObjectType type, TVgGroupPosition *position) {
    if (!ZmCheck_Group(group) || !ZmStub_CheckPointer(position, "position") || !ZmCheck_Type(type, "type"))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiGroup_GetLastPositionOfType(group, type, position); });
}

TVgStatus VgGroup_GetNextPositionOfType(TVgObject group, TVgObjectType type, TVgGroupPosition *position) {
    // The type is tested before the position, so a call with both wrong reports the type. The
    // position must again hold a starting place, since the search goes on from it.
    if (!ZmCheck_Group(group) || !ZmCheck_Type(type, "type") || !ZmStub_CheckPointer(position, "position") ||
        !ZmStub_CheckPointer(*position, "*position"))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiGroup_GetNextPositionOfType(group, type, position); });
}

TVgStatus VgGroup_GetPreviousPositionOfType(TVgObject group, TVgObjectType type, TVgGroupPosition *position) {
    // The caller passes the same type on every step; nothing in these exports remembers it between
    // calls.
    if (!ZmCheck_Group(group) || !ZmCheck_Type(type, "type") || !ZmStub_CheckPointer(position, "position") ||
        !ZmStub_CheckPointer(*position, "*position"))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiGroup_GetPreviousPositionOfType(group, type, position); });
}

TVgStatus VgGroup_CountObjectsOfType(TVgObject group, TVgObjectType type, uint32_t *nObjects) {
    // Nothing is written to nObjects when a check refuses the call, so the caller must look at the
    // status before using the count.
    if (!ZmCheck_Group(group) || !ZmCheck_Type(type, "type") || !ZmStub_CheckPointer(nObjects, "nObjects"))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiGroup_CountObjectsOfType(group, type, nObjects); });
}

TVgStatus VgGroup_EmptyObjectsOfType(TVgObject group, TVgObjectType type) {
    // The error posted for type 0 carries the text "objectType", where the other exports of this
    // section post "type".
    if (!ZmCheck_Group(group) || !ZmCheck_Type(type, "objectType")) return kVgFailure;
    return ZiStub_Run([&] { return ZiGroup_EmptyObjectsOfType(group, type); });
}

/* Positions of an object ----------------------------------------------------------------- */

TVgStatus VgGroup_GetFirstObjectPosition(TVgObject group, TVgObject object, TVgGroupPosition *position) {
    // The object looked for must be a shared object, the same condition the adding exports set.
    // The position is output only.
    if (!ZmCheck_Group(group) || !ZmCheck_Shared(object) || !ZmStub_CheckPointer(position, "position"))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiGroup_GetFirstObjectPosition(group, object, position); });
}

TVgStatus VgGroup_GetLastObjectPosition(TVgObject group, TVgObject object, TVgGroupPosition *position) {
    if (!ZmCheck_Group(group) || !ZmCheck_Shared(object) || !ZmStub_CheckPointer(position, "position"))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiGroup_GetLastObjectPosition(group, object, position); });
}

TVgStatus VgGroup_GetNextObjectPosition(TVgObject group, TVgObject object, TVgGroupPosition *position) {
    // Continues a search begun with VgGroup_GetFirstObjectPosition: *position is the place to go
    // on from and must not be NULL, and the object has to be passed again.
    if (!ZmCheck_Group(group) || !ZmCheck_Shared(object) || !ZmStub_CheckPointer(position, "position") ||
        !ZmStub_CheckPointer(*position, "*position"))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiGroup_GetNextObjectPosition(group, object, position); });
}

TVgStatus VgGroup_GetPreviousObjectPosition(TVgObject group, TVgObject object, TVgGroupPosition *position) {
    if (!ZmCheck_Group(group) || !ZmCheck_Shared(object) || !ZmStub_CheckPointer(position, "position") ||
        !ZmStub_CheckPointer(*position, "*position"))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiGroup_GetPreviousObjectPosition(group, object, position); });
}

void *VgXGroup_GetPositionPrivate(TVgObject group, TVgGroupPosition position) {
    // Only a valid object is asked for, not a group as in the exports above.
    if (!ZmStub_CheckObject(group, "group") || !ZmStub_CheckPointer(position, "position")) return NULL;
    // The object's own class picks which class's part of the record is answered. The pointer is
    // used by the caller after ZiStub_Leave, so outside the library's entry.
    return iRun<void *>(NULL, [&] { return ZiGroup_GetPositionPrivate(group->header.objectClass, group, position); });
}

/* Display groups ------------------------------------------------------------------------- */

TVgObjectType VgDisplayGroup_GetType(TVgObject group) {
    if (!ZmCheck_Group(group)) return kVgObjectTypeInvalid;
    // The group check above comes first, so an object that is no group is refused before its group
    // type is asked. Groups of another kind are refused here with kVgErrorInvalidObject.
    if (ZiGroup_GetType(group) != kVgGroupTypeDisplay) {
        ZmError_Post(kVgErrorInvalidObject, "group");
        return kVgObjectTypeInvalid;
    }
    // Two levels of type are involved: ZiGroup_GetType had to answer the display group type, and
    // this call answers the type below it.
    return iRun<TVgObjectType>(kVgObjectTypeInvalid, [&] { return ZiDisplayGroup_GetType(group); });
}

TVgStatus VgDisplayGroup_GetState(TVgObject group, TVgDisplayGroupState *state) {
    // The display group check comes first, and a NULL state pointer is posted under the text
    // "groupState".
    if (!iCheck_DisplayGroup(group) || !ZmStub_CheckPointer(state, "groupState")) return kVgFailure;
    return ZiStub_Run([&] { return ZiDisplayGroup_GetState(group, state); });
}

TVgStatus VgDisplayGroup_SetState(TVgObject group, TVgDisplayGroupState state) {
    // The state value itself is not checked here; it goes to ZiDisplayGroup_SetState as the caller
    // gave it.
    if (!iCheck_DisplayGroup(group)) return kVgFailure;
    return ZiStub_Run([&] { return ZiDisplayGroup_SetState(group, state); });
}

}  // extern "C"
