/*
 * The default group methods every group class inherits: accepting any
 * shared object, the scans for positions of a type or of an object (written
 * against the group operations, so that a class's own remove is used), and
 * the iteration that gives a traversal each object in turn without touching
 * the view state.
 */
#include "Object/Shape/Group/Group.h"

#include "VgObject.h"

#include "Object/SharedObject.h"

namespace {

/* A step of a scan: from a position to its neighbour in one direction. */
typedef TVgStatus (*TStep)(TVgObject group, TVgGroupPosition *position);

/* From the position given (included) on in the step's direction, the first
 * that holds an object the test takes; NULL when none. */
template <typename Test>
TVgStatus iScan(TVgObject group, TVgGroupPosition *position, TStep step, Test takes) {
    while (*position) {
        TVgObject held = NULL;
        if (ZiGroup_GetPositionObject(group, *position, &held) != kVgSuccess) return kVgFailure;
        bool taken = takes(held);
        ZiObject_Dispose(held);
        if (taken) return kVgSuccess;
        if (step(group, position) != kVgSuccess) return kVgFailure;
    }
    return kVgSuccess;
}

/* Where a scan starts: at an end of the group, or at a neighbour of the
 * position given. */
enum class TFrom { First, Last, Next, Previous };

/* The first position from the start on that holds an object the test
 * takes; NULL when none. */
template <typename Test>
TVgStatus iFind(TVgObject group, TVgGroupPosition *position, TFrom from, Test takes) {
    const bool forward = from == TFrom::First || from == TFrom::Next;
    const TStep step = forward ? ZiGroup_GetNextPosition : ZiGroup_GetPreviousPosition;
    TVgStatus started = kVgSuccess;
    switch (from) {
        case TFrom::First: started = ZiGroup_GetFirstPosition(group, position); break;
        case TFrom::Last: started = ZiGroup_GetLastPosition(group, position); break;
        default:
            started = step(group, position);
            if (started != kVgSuccess) *position = NULL;
    }
    if (started != kVgSuccess) return kVgFailure;
    return iScan(group, position, step, takes);
}

TVgStatus iFindType(TVgObject group, TVgObjectType type, TVgGroupPosition *position, TFrom from) {
    return iFind(group, position, from, [type](TVgObject held) { return ZiObject_IsType(held, type) != kVgFalse; });
}

TVgStatus iFindObject(TVgObject group, TVgObject object, TVgGroupPosition *position, TFrom from) {
    return iFind(group, position, from, [object](TVgObject held) { return held == object; });
}

}  // namespace

extern "C" {

TVgBoolean ZiGroupDefault_AcceptObject(TVgObject, TVgObject object) { return ZiShared_IsShared(object); }

TVgStatus ZiGroupDefault_GetFirstPositionOfType(TVgObject group, TVgObjectType type, TVgGroupPosition *position) {
    return iFindType(group, type, position, TFrom::First);
}

TVgStatus ZiGroupDefault_GetLastPositionOfType(TVgObject group, TVgObjectType type, TVgGroupPosition *position) {
    return iFindType(group, type, position, TFrom::Last);
}

TVgStatus ZiGroupDefault_GetNextPositionOfType(TVgObject group, TVgObjectType type, TVgGroupPosition *position) {
    return iFindType(group, type, position, TFrom::Next);
}

TVgStatus ZiGroupDefault_GetPreviousPositionOfType(TVgObject group, TVgObjectType type, TVgGroupPosition *position) {
    return iFindType(group, type, position, TFrom::Previous);
}

TVgStatus ZiGroupDefault_CountObjectsOfType(TVgObject group, TVgObjectType type, uint32_t *nObjects) {
    *nObjects = 0;
    TVgGroupPosition position = NULL;
    if (ZiGroup_GetFirstPositionOfType(group, type, &position) != kVgSuccess) return kVgFailure;
    while (position) {
        ++*nObjects;
        if (ZiGroup_GetNextPositionOfType(group, type, &position) != kVgSuccess) return kVgFailure;
    }
    return kVgSuccess;
}

TVgStatus ZiGroupDefault_EmptyObjectsOfType(TVgObject group, TVgObjectType type) {
    for (;;) {
        TVgGroupPosition position = NULL;
        if (ZiGroup_GetFirstPositionOfType(group, type, &position) != kVgSuccess) return kVgFailure;
        if (position == NULL) return kVgSuccess;
        TVgObject object = ZiGroup_RemovePosition(group, position);
        if (object == NULL) return kVgFailure;
        ZiObject_Dispose(object);
    }
}

TVgStatus ZiGroupDefault_GetFirstObjectPosition(TVgObject group, TVgObject object, TVgGroupPosition *position) {
    return iFindObject(group, object, position, TFrom::First);
}

TVgStatus ZiGroupDefault_GetLastObjectPosition(TVgObject group, TVgObject object, TVgGroupPosition *position) {
    return iFindObject(group, object, position, TFrom::Last);
}

TVgStatus ZiGroupDefault_GetNextObjectPosition(TVgObject group, TVgObject object, TVgGroupPosition *position) {
    return iFindObject(group, object, position, TFrom::Next);
}

TVgStatus ZiGroupDefault_GetPreviousObjectPosition(TVgObject group, TVgObject object, TVgGroupPosition *position) {
    return iFindObject(group, object, position, TFrom::Previous);
}

/* Iteration: plain, light and info groups never push or pop the view state,
 * so what is met inside them stays in force after them. */
TVgStatus ZiGroupDefault_StartIterate(TVgObject group, TVgGroupPosition *position, TVgObject *object, TVgObject) {
    *position = NULL;
    *object = NULL;
    if (ZiGroup_GetFirstPosition(group, position) != kVgSuccess) return kVgFailure;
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

}  // extern "C"
