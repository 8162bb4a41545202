/*
 * The pick renderer ('Rdpk'). It draws nothing: each top-level geometry goes
 * to its class's pick method for the kind of pick, a geometry without one
 * is decomposed into parts that come back here, and while groups are
 * iterated it keeps the path of group positions that leads to the geometry
 * being picked, which the pick methods copy into the hits they record.
 */
#include "Object/Renderer/PickRenderer.h"

#include "Object/ObjectKind.h"
#include "Object/Pick/Pick.h"
#include "Object/SharedObject.h"
#include "Object/Shape/Geometry/GeometryDecomposition.h"
#include "Object/Shape/Group/Group.h"
#include "Object/View/View.h"
#include "Object/View/ViewRenderer.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <string.h>

namespace {

// kPositionsGrowth is both the first size of the path array and the least it grows by, in entries.
enum { kPositionsGrowth = 8, kPickIndexLimit = 10, kGeometryFamily = 'gmtr' };

// NULL until ZiPickRenderer_Register has succeeded; the loop start and the lookup of the running
// record both depend on it.
TVgXObjectClass gPickRendererClass;

TVgPickRendererPrivate *iPrivate(void *rendererPrivate) { return (TVgPickRendererPrivate *)rendererPrivate; }

/* The running pick renderer's record, NULL (and reported) when the view
 * runs no picking loop. */
TVgPickRendererPrivate *iRunning(TVgObject view) {
    // Without a registered class there is no renderer class to look the record up by, so the view
    // is not asked.
    TVgRendererClass *rc = gPickRendererClass ? ZiRendererClass_GetPrivate(gPickRendererClass) : NULL;
    return rc ? iPrivate(ZiView_GetRendererPrivate(view, rc)) : NULL;
}

// indexLimit is exclusive. The frame and pass checks give 11 and so admit 0 to 10; geometry
// submission and ZiPickRenderer_GetPick give 10 and admit 0 to 9.
bool iPickIsUsable(const TVgPickRendererPrivate *p, int32_t indexLimit) {
    return ZmAssert(p->pick != NULL) && ZmAssert(p->pickIndex >= 0 && p->pickIndex < indexLimit);
}

// Drops what belongs to one traversal, including the references to the root group and the
// geometry. The pick, its index and the positions array stay, so the next frame can use the array
// again; its old entries are overwritten as groups are entered.
void iReset(TVgPickRendererPrivate *p) {
    p->pathDepth = 0;
    ZiViewReference_Release(&p->rootGroup);
    p->geometryDepth = 0;
    p->geometryClass = NULL;
    ZiViewReference_Release(&p->geometry);
    p->geometryData = NULL;
}

TVgStatus iNew(TVgObject, void *privateData, const void *parameter) {
    TVgPickRendererPrivate *p = iPrivate(privateData);
    memset(p, 0, sizeof *p);
    // Zero would be a valid index after the memset, so -1 marks a record that has no pick yet and
    // makes iPickIsUsable refuse it.
    p->pickIndex = -1;
    /* made by type or duplicated, a pick renderer has no pick */
    TVgObject pick = parameter ? *(const TVgObject *)parameter : NULL;
    if (!ZiPick_IsPick(pick)) {
        ZmError_Post(kVgErrorInvalidObjectType, "Pick renderer requires a pick object.");
        return kVgFailure;
    }
    // The pointer is stored without taking a reference here, and iDelete merely clears it, so the
    // pick has to outlive its use by this renderer.
    p->pick = pick;
    /* a pick class below a kind picks with its kind's methods */
    p->pickIndex = ZiPickClass_GetKind(pick->header.objectClass)->siblingIndex;
    ZmAssert(p->pickIndex >= 0 && p->pickIndex <= kPickIndexLimit);
    p->positions = (TVgGroupPosition *)ZiMemory_Allocate(kPositionsGrowth * sizeof(TVgGroupPosition));
    if (p->positions == NULL) return kVgFailure;
    memset(p->positions, 0, kPositionsGrowth * sizeof(TVgGroupPosition));
    p->positionsCapacity = kPositionsGrowth;
    return kVgSuccess;
}

void iDelete(TVgObject, void *privateData) {
    TVgPickRendererPrivate *p = iPrivate(privateData);
    ZiMemory_Free(p->positions);
    p->positions = NULL;
    p->positionsCapacity = 0;
    p->pick = NULL;
    p->pickIndex = -1;
    iReset(p);
}

// Starting with a reset clears the path or geometry that an earlier frame left behind when it did
// not reach its normal end.
TVgStatus iStartFrame(TVgObject, void *privateData, TVgObject) {
    TVgPickRendererPrivate *p = iPrivate(privateData);
    if (!iPickIsUsable(p, kPickIndexLimit + 1) || !ZmAssert(ZiPick_IsPick(p->pick))) return kVgFailure;
    iReset(p);
    return kVgSuccess;
}

TVgStatus iStartPass(TVgObject view, void *privateData, TVgObject, TVgObject) {
    TVgPickRendererPrivate *p = iPrivate(privateData);
    if (!iPickIsUsable(p, kPickIndexLimit + 1) || !ZmAssert(ZiPick_IsPick(p->pick))) return kVgFailure;
    return ZiPick_Start(p->pick, view);
}

/* A pick loop is one pass. */
TVgViewStatus iEndPass(TVgObject view, void *privateData) {
    TVgPickRendererPrivate *p = iPrivate(privateData);
    // When ending the pick fails, the traversal state is kept here; iCancel, the next iStartFrame
    // or iDelete clears it.
    if (ZiPick_End(p->pick, view) != kVgSuccess) return kVgViewStatusError;
    iReset(p);
    return kVgViewStatusDone;
}

// Releases the traversal state without calling ZiPick_End, so a cancelled pass is not completed.
void iCancel(TVgObject, void *privateData) { iReset(iPrivate(privateData)); }

/* Entry pathDepth of the path takes the position, the array growing first
 * when it is full. */
TVgStatus iSetPathPosition(TVgPickRendererPrivate *p, TVgGroupPosition position) {
    if (p->pathDepth >= p->positionsCapacity) {
        // With 8 entries and pathDepth 8 the new capacity is 16, which leaves room for entry 8 and
        // seven deeper levels.
        const int32_t capacity = p->pathDepth + kPositionsGrowth;
        TVgGroupPosition *grown = (TVgGroupPosition *)ZiMemory_Reallocate(
            p->positions, (uint32_t)((uint32_t)capacity * sizeof(TVgGroupPosition)));
        // The result is held apart from p->positions, so after a failure the record still has its
        // former array and capacity.
        if (grown == NULL) return kVgFailure;
        memset(grown + p->positionsCapacity, 0, (size_t)(capacity - p->positionsCapacity) * sizeof(TVgGroupPosition));
        p->positions = grown;
        p->positionsCapacity = capacity;
    }
    // A deeper entry makes sense only below a parent that has a position, since the path is read
    // from the root downwards without gaps.
    ZmAssert((p->pathDepth == 0) || (p->positions[p->pathDepth - 1] != NULL));
    p->positions[p->pathDepth] = position;
    return kVgSuccess;
}

bool iIsDisplayGroupNotPicked(TVgObject group) {
    if (ZiGroup_GetType(group) != kVgGroupTypeDisplay) return false;
    // Starting from 0 means that a state the getter does not fill in counts as not picked.
    TVgDisplayGroupState state = 0;
    ZiDisplayGroup_GetState(group, &state);
    return (state & kVgDisplayGroupStateMaskIsPicked) == 0;
}

TVgStatus iBeginGroup(TVgObject view, void *privateData, TVgObject group, void **position, TVgObject *object) {
    TVgPickRendererPrivate *p = iPrivate(privateData);
    *object = NULL;
    // Success with *object NULL gives the traversal no member to visit, and the path stays as it
    // was.
    if (iIsDisplayGroupNotPicked(group)) return kVgSuccess;
    TVgStatus status = ZiView_DefaultBeginGroup(view, privateData, group, position, object);
    // A failed or empty group adds no path entry; pathDepth moves only once there is a first
    // member.
    if (status != kVgSuccess || *object == NULL) return status;
    // The outermost group uses entry 0 and leaves pathDepth at 0. A group inside it moves to 1 and
    // fills entry 1, so pathDepth is the index of the innermost entry, not the number of entries.
    const bool isRoot = p->rootGroup == NULL;
    if (isRoot) {
        p->rootGroup = ZiViewReference_New(group);
        p->pathDepth = 0;
    } else {
        p->pathDepth++;
    }
    if (iSetPathPosition(p, (TVgGroupPosition)*position) == kVgSuccess) return kVgSuccess;
    /* the iteration just started is given up with the path entry */
    if (isRoot)
        ZiViewReference_Release(&p->rootGroup);
    else
        p->pathDepth--;
    // The first member was already handed out by the default begin, so it is released and cleared
    // along with the path step.
    ZiViewReference_Release(object);
    return kVgFailure;
}

TVgStatus iEndGroup(TVgObject view, void *privateData, TVgObject group, void **position, TVgObject *object) {
    TVgPickRendererPrivate *p = iPrivate(privateData);
    // The default step moves to the next member. While there is one, the group stays open and only
    // its path entry changes; *object NULL means the group is finished.
    TVgStatus status = ZiView_DefaultEndGroup(view, privateData, group, position, object);
    if (status != kVgSuccess) {
        // The whole path is dropped, not just this level. Enclosing groups that end later find
        // rootGroup NULL and leave the path alone.
        iReset(p);
        return status;
    }
    if (p->rootGroup == NULL) return kVgSuccess; /* reset meanwhile */
    // iBeginGroup already filled the entry at this depth, so this normally overwrites it without
    // growing the array. It must happen before the next member is picked, or hits would carry the
    // previous member's position.
    if (iSetPathPosition(p, (TVgGroupPosition)*position) != kVgSuccess) return kVgFailure;
    if (*object != NULL) return kVgSuccess;
    // An inner group steps back to its parent's entry; the root has none, so its reference is
    // released and the next group entered becomes a new root.
    if (group != p->rootGroup) {
        if (ZmAssert(p->pathDepth > 0)) p->pathDepth--;
    } else {
        ZmAssert(p->pathDepth == 0);
        ZiViewReference_Release(&p->rootGroup);
    }
    return kVgSuccess;
}

bool iIsGeometryClass(TVgXObjectClass c) { return ZiObjectClass_IsOfFamily(c, kGeometryFamily); }

// Submitting a geometry can lead back here with the parts it is decomposed into. geometryDepth
// tells the two apart: at 0 the geometry is recorded and the pick is started for it, while parts
// arriving at 1 or more leave that record alone, so hits on them are reported for the geometry
// originally submitted.
TVgStatus iSubmitGeometry(TVgObject view, void *privateData, TVgXObjectClass geometryClass, TVgObject geometry,
                          const void *publicData) {
    TVgPickRendererPrivate *p = iPrivate(privateData);
    if (!ZmAssert(iIsGeometryClass(geometryClass)) || !iPickIsUsable(p, kPickIndexLimit)) return kVgFailure;
    const bool topLevel = p->geometryDepth == 0;
    if (topLevel) {
        p->geometryClass = geometryClass;
        p->geometry = ZiViewReference_New(geometry);
        p->geometryData = publicData;
        // A refused start undoes the record and returns before geometryDepth is raised, so the
        // next geometry is again taken as top-level.
        if (ZiPick_StartGeometry(p->pick) != kVgSuccess) {
            ZiViewReference_Release(&p->geometry);
            p->geometryClass = NULL;
            p->geometryData = NULL;
            return kVgFailure;
        }
    }
    // The count is raised and lowered around the call with no return between, so it balances even
    // when the pick method fails.
    p->geometryDepth++;
    TVgStatus status = ZiGeometry_SubmitPick(geometryClass, geometry, publicData, view, p->pickIndex);
    p->geometryDepth--;
    // Parts return here; only the outermost submission clears the record and ends the geometry for
    // the pick.
    if (!topLevel) return status;
    ZmAssert(p->geometryDepth == 0);
    // The record is cleared before ZiPick_EndGeometry runs, so whatever a hit needs of it has to
    // be taken during the submission.
    ZiViewReference_Release(&p->geometry);
    p->geometryData = NULL;
    p->geometryClass = NULL;
    /* the geometry's best hit goes into the list even when a later part of
     * it failed, so nothing stays pending */
    return ZiPick_EndGeometry(p->pick) == kVgSuccess ? status : (TVgStatus)kVgFailure;
}

TVgXFunctionPointer iMetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)iNew;
        case kVgXMethodTypeObjectDelete: return (TVgXFunctionPointer)iDelete;
        case kVgXMethodTypeRendererStartFrame: return (TVgXFunctionPointer)iStartFrame;
        case kVgXMethodTypeRendererStartPass: return (TVgXFunctionPointer)iStartPass;
        case kVgXMethodTypeRendererEndPass: return (TVgXFunctionPointer)iEndPass;
        case kVgXMethodTypeRendererCancel: return (TVgXFunctionPointer)iCancel;
        case kVgXMethodTypeRendererBeginGroup: return (TVgXFunctionPointer)iBeginGroup;
        case kVgXMethodTypeRendererEndGroup: return (TVgXFunctionPointer)iEndGroup;
        case kVgXMethodTypeRendererSubmitGeometryClass: return (TVgXFunctionPointer)iSubmitGeometry;
        default: return NULL;
    }
}

}  // namespace

extern "C" {

TVgStatus ZiPickRenderer_Register(void) {
    gPickRendererClass =
        ZiObjectHierarchy_RegisterClassByType(kVgSharedTypeRenderer, kVgRendererTypePick, "PickRenderer", iMetaHandler,
                                              NULL, 0, sizeof(TVgPickRendererPrivate));
    return gPickRendererClass ? kVgSuccess : kVgFailure;
}

TVgStatus ZiView_StartPicking(TVgObject view, TVgObject pick) {
    if (!ZmAssert(pick != NULL)) return kVgFailure;
    // The address of the pick is passed, not the pick itself, because iNew reads its parameter as
    // a pointer to an object.
    return ZiRenderer_StartLoop(view, gPickRendererClass, &pick);
}

TVgViewStatus ZiView_EndPicking(TVgObject view) { return ZiView_End(view, NULL); }

TVgStatus ZiPickRenderer_GetPick(TVgObject view, TVgObject *pick) {
    TVgPickRendererPrivate *p = iRunning(view);
    *pick = NULL;
    if (!ZmAssert(p != NULL) || !iPickIsUsable(p, kPickIndexLimit)) return kVgFailure;
    *pick = p->pick;
    return kVgSuccess;
}

// The caller receives a reference of its own and has to release it. Between geometries p->geometry
// is NULL, yet the status is still success as long as the loop runs.
TVgStatus ZiPickRenderer_GetPickedObject(TVgObject view, TVgObject *object) {
    TVgPickRendererPrivate *p = iRunning(view);
    *object = p ? ZiViewReference_New(p->geometry) : NULL;
    return p ? kVgSuccess : kVgFailure;
}

TVgStatus ZiPickRenderer_GetHitPath(TVgObject view, TVgHitPath *hitPath) {
    memset(hitPath, 0, sizeof *hitPath);
    TVgPickRendererPrivate *p = iRunning(view);
    if (p == NULL) return kVgFailure;
    // A geometry submitted outside any group has no path: the call succeeds and leaves the zeroed
    // hit path.
    if (p->rootGroup == NULL) return kVgSuccess;
    // pathDepth is an index, so the count is one more: a geometry two groups below the root has
    // pathDepth 2 and a path of three positions.
    const uint32_t depth = (uint32_t)p->pathDepth + 1;
    // The path is copied because the renderer rewrites its array as the traversal moves on.
    // Allocating before the root group is referenced leaves nothing to undo on failure. Afterwards
    // the array and the group reference belong to the hit path.
    TVgGroupPosition *positions = (TVgGroupPosition *)ZiMemory_Allocate(depth * (uint32_t)sizeof(TVgGroupPosition));
    if (positions == NULL) return kVgFailure;
    memcpy(positions, p->positions, depth * sizeof(TVgGroupPosition));
    hitPath->rootGroup = ZiViewReference_New(p->rootGroup);
    hitPath->depth = depth;
    hitPath->positions = positions;
    return kVgSuccess;
}

}  // extern "C"
