/*
 * Hit lists: the ordered list of hits every pick owns, the rule that orders
 * them by priority and distance, the one pending best hit per top-level
 * geometry, the trim to the number of hits asked for, the detail setters
 * that geometry pick methods fill a hit with, and the copies handed out to
 * the application.
 */
#include "Object/Pick/Pick.h"

#include "Math/Transform.h"
#include "Math/Vector.h"
#include "Math/Matrix.h"
#include "Object/Renderer/PickRenderer.h"
#include "Object/SharedObject.h"
#include "Object/Shape/Style/Style.h"
#include "Object/Shape/Transform/Transform.h"
#include "Object/View/ViewRenderer.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <string.h>

namespace {

/* Hits within this distance of each other count as one place. */
const double kSameDistance = 0.00001;

// The cast back from list node to hit node holds only while the list node is the first member of
// TVgHitNode; moving that member would break every walk over the list.
TVgHitNode *iNode(TVgDLListNode *node) { return (TVgHitNode *)node; }

// The callback handed to the list functions when a node goes: it gives up what the hit holds
// (references and the positions array) and leaves the node's own memory to the list code.
void iNode_Dispose(TVgDLListNode *node) { ZiHitData_Empty(&iNode(node)->hit); }

/* A positions array of its own for a copy; NULL when there is none to copy
 * or memory ran out (*failed then). */
TVgGroupPosition *iPositions_Copy(const TVgHitPath *path, bool *failed) {
    *failed = false;
    // NULL comes back both here and when memory runs out, so callers have to test *failed, not the
    // pointer, to tell the two apart.
    if (path->positions == NULL || path->depth == 0) return NULL;
    // The product is taken in 64 bits because the allocator is given a 32-bit size. If an entry
    // took 16 bytes, a depth of 268435456 would need 4294967296 bytes, which cut to 32 bits is 0;
    // the test against UINT32_MAX turns that into a failure instead of a tiny block.
    const uint64_t size = (uint64_t)path->depth * sizeof(TVgGroupPosition);
    TVgGroupPosition *copy = size <= UINT32_MAX ? (TVgGroupPosition *)ZiMemory_Allocate((uint32_t)size) : NULL;
    if (copy == NULL) {
        *failed = true;
        return NULL;
    }
    memcpy(copy, path->positions, (size_t)size);
    return copy;
}

/* A public record copied with references and positions of its own; on
 * failure the destination holds nothing. */
TVgStatus iPublic_Copy(const TVgHitData *source, TVgHitData *destination, const char *message) {
    *destination = *source;
    bool failed;
    // The plain assignment has left the source's pointers in the destination, so each one is now
    // replaced by a copy or reference of its own. What the destination held before is overwritten
    // without a release; it must come in holding nothing.
    destination->path.positions = iPositions_Copy(&source->path, &failed);
    if (failed) {
        ZmError_Post(kVgErrorHitPathAllocation, message);
        // These pointers are still the source's, with no reference taken for them, so they are
        // cleared and not released; a release here would take away references the source still
        // counts on.
        destination->path.rootGroup = NULL;
        destination->path.depth = 0;
        destination->object = NULL;
        destination->shapePart = NULL;
        return kVgFailure;
    }
    if (destination->path.positions == NULL) destination->path.depth = 0;
    // References are taken only once the allocation has succeeded, which is why the failure branch
    // has none to give back.
    destination->path.rootGroup = ZiShared_GetReferenceOrNull(source->path.rootGroup);
    destination->object = ZiShared_GetReferenceOrNull(source->object);
    destination->shapePart = ZiShared_GetReferenceOrNull(source->shapePart);
    return kVgSuccess;
}

/* Inserts the node where the sort puts it, then trims the list; *kept tells
 * whether the node is still in the list afterwards. */
TVgStatus iSortIntoHitList(TVgPickPrivate *p, TVgHitNode *node, bool *kept) {
    *kept = false;
    const int32_t sort = (int32_t)p->sort;
    if (sort == kVgPickSortNone) {
        // Unsorted hits stay in order of arrival, so the trim below keeps the earliest ones.
        ZiDLList_Append(&p->hitList, &node->node);
    } else if (sort == kVgPickSortNearToFar || sort == kVgPickSortFarToNear) {
        TVgDLListNode *before = NULL;
        for (TVgDLListNode *n = ZiDLList_First(&p->hitList); n != NULL; n = ZiDLList_Next(&p->hitList, n)) {
            // The walk stops at the first node the new hit goes before. With equal priorities and
            // a near-to-far list of 1, 3, 5, a new 3 lands before the old 3; in a far-to-near list
            // of 5, 3, 1 it passes the old 3 and lands before the 1.
            if (ZiPick_HitGoesBefore(node->distance, node->priority, iNode(n), p->sort)) {
                before = n;
                break;
            }
        }
        if (before)
            ZiDLList_InsertBefore(&p->hitList, before, &node->node);
        else
            ZiDLList_Append(&p->hitList, &node->node);
    } else {
        ZmError_Post(
            kVgErrorInvalidObject,
            ZiError_FormatString("ZiPick_SortIntoHitList: illegal TVgPickSort value (%lu)", (unsigned long)p->sort));
        // The function owns the node from the call on, so it is released on this path too, and
        // *kept stays false to keep callers off it.
        ZiHitNode_Release(node);
        return kVgFailure;
    }
    *kept = true;
    // A limit of 0 means that all hits are kept.
    if (p->numHitsToReturn != 0) {
        while (ZiDLList_Count(&p->hitList) > p->numHitsToReturn) {
            TVgDLListNode *last = ZiDLList_Last(&p->hitList);
            // The new node may itself be the one to go, and this has to be noted before it is
            // deleted. With a limit of 2 and a near-to-far list of 1, 2, a new 5 is appended, is
            // last of three and is dropped at once; the call still succeeds.
            if (last == &node->node) *kept = false;
            ZiDLList_DeleteNode(&p->hitList, last, iNode_Dispose);
        }
    }
    return kVgSuccess;
}

// The pick's mask says which details were asked for; a hit's validMask says which were actually
// filled in.
bool iWants(const TVgPickPrivate *p, TVgPickDetailMasks bit) { return (p->mask & bit) != 0; }

}  // namespace

extern "C" {

/* Ordering --------------------------------------------------------------------------- */

/* Higher priorities first; within a priority the nearer hit first for sort
 * 1 and the farther first for sort 2, a new hit within kSameDistance going
 * before an equal one for sort 1 and behind it for sort 2. Any other sort,
 * the best-hit step of an unsorted pick, keeps the nearest. */
TVgBoolean ZiPick_HitGoesBefore(float distance, uint32_t priority, const TVgHitNode *node, TVgPickSort sort) {
    // The tolerance is subtracted in double because a float would lose it: near 1000 neighbouring
    // floats lie about 0.00006 apart, so 1000 - 0.00001 would round back to 1000.
    const double t = (double)distance - kSameDistance;
    const double d = (double)node->distance;
    switch (sort) {
        case kVgPickSortNearToFar:
            // Distance counts only between equal priorities: a new hit of priority 5 at distance
            // 100 goes before one of priority 3 at distance 1.
            return (priority == node->priority ? t < d : node->priority < priority) ? kVgTrue : kVgFalse;
        case kVgPickSortFarToNear:
            // The same shift works the other way here: a new hit at 2.000005 against a held one at
            // 2 gives 1.999995, which is not greater, so it stays behind.
            return (priority == node->priority ? t > d : node->priority < priority) ? kVgTrue : kVgFalse;
        default: return t < d ? kVgTrue : kVgFalse;
    }
}

// The caller owns the new node until it passes it to a sort or to ZiHitNode_Release. The record is
// initialised at once, so the node can be disposed of before any detail is set.
TVgHitNode *ZiPick_NewHitNode(float distance, uint32_t priority) {
    TVgHitNode *node = (TVgHitNode *)ZiDLList_NewNode((uint32_t)sizeof(TVgHitNode));
    if (node == NULL) return NULL;
    node->distance = distance;
    node->priority = priority;
    ZiHitData_Init(&node->hit);
    return node;
}

void ZiHitNode_Release(TVgHitNode *node) {
    // The list argument is NULL because the node is in no list yet; nodes already sorted in are
    // removed through their list.
    if (node) ZiDLList_DeleteNode(NULL, &node->node, iNode_Dispose);
}

// The node belongs to the list after this call, and the trim may already have freed it, so the
// caller must not touch it again.
TVgStatus ZiPick_SortIntoHitList(TVgPickPrivate *pickPrivate, TVgHitNode *node) {
    bool kept;
    return iSortIntoHitList(pickPrivate, node, &kept);
}

/* Geometries and their hits ------------------------------------------------------------ */

TVgStatus ZiPick_StartGeometry(TVgObject pick) {
    TVgPickPrivate *p = ZiPick_GetPrivate(pick);
    if (!ZmAssert(p != NULL)) return kVgFailure;
    // A hit still pending here was never closed by ZiPick_EndGeometry; it is dropped, not sorted
    // into the list.
    if (!ZmAssert(p->bestHit == NULL)) ZiHitNode_Release(p->bestHit);
    p->bestHit = NULL;
    return kVgSuccess;
}

TVgStatus ZiPick_EndGeometry(TVgObject pick) {
    TVgPickPrivate *p = ZiPick_GetPrivate(pick);
    if (!ZmAssert(p != NULL)) return kVgFailure;
    TVgHitNode *best = p->bestHit;
    // The pending pointer is cleared before the sort, since the sort may free the node and would
    // leave it dangling.
    p->bestHit = NULL;
    return best ? ZiPick_SortIntoHitList(p, best) : (TVgStatus)kVgSuccess;
}

TVgStatus ZiPick_NewBestHit(TVgPickPrivate *pickPrivate, float distance, uint32_t priority, TVgHitDataPrivate **hit) {
    *hit = NULL;
    TVgPickPrivate *p = pickPrivate;
    // Success with *hit left NULL means that the held hit is at least as good; the caller then has
    // no details to fill in.
    if (p->bestHit && !ZiPick_HitGoesBefore(distance, priority, p->bestHit, p->sort)) return kVgSuccess;
    // The new node is made before the old one is released, so running out of memory leaves the
    // earlier best hit in place.
    TVgHitNode *node = ZiPick_NewHitNode(distance, priority);
    if (node == NULL) return kVgFailure;
    ZiHitNode_Release(p->bestHit);
    p->bestHit = node;
    *hit = &node->hit;
    return kVgSuccess;
}

// Enters a hit in the list directly, without the pending step. The caller fills in the details
// afterwards, which cannot upset the order because sorting reads only the node's own distance and
// priority. Success with *hit NULL means the trim removed the hit.
TVgStatus ZiPick_AddHit(TVgPickPrivate *pickPrivate, float distance, uint32_t priority, TVgHitDataPrivate **hit) {
    *hit = NULL;
    TVgHitNode *node = ZiPick_NewHitNode(distance, priority);
    if (node == NULL) return kVgFailure;
    bool kept;
    TVgStatus status = iSortIntoHitList(pickPrivate, node, &kept);
    if (kept) *hit = &node->hit;
    return status;
}

// Counts only hits already in the list; a best hit still pending is not included until
// ZiPick_EndGeometry.
TVgStatus ZiPick_GetNumHits(TVgObject pick, uint32_t *numHits) {
    TVgPickPrivate *p = ZiPick_GetPrivate(pick);
    if (p == NULL) return kVgFailure;
    *numHits = ZiDLList_Count(&p->hitList);
    return kVgSuccess;
}

TVgStatus ZiPick_EmptyHitList(TVgObject pick) {
    TVgPickPrivate *p = ZiPick_GetPrivate(pick);
    if (p == NULL) return kVgFailure;
    ZiDLList_Empty(&p->hitList, iNode_Dispose);
    return kVgSuccess;
}

TVgHitDataPrivate *ZiPick_GetHit(TVgObject pick, uint32_t index) {
    TVgPickPrivate *p = ZiPick_GetPrivate(pick);
    // The range check is what lets the walk below step on without testing for the end. The hit
    // returned still belongs to the list and is valid only while its node stays there.
    if (p == NULL || index >= ZiDLList_Count(&p->hitList)) return NULL;
    TVgDLListNode *n = ZiDLList_First(&p->hitList);
    for (uint32_t i = 0; i < index; ++i) n = ZiDLList_Next(&p->hitList, n);
    return &iNode(n)->hit;
}

/* Hit records ---------------------------------------------------------------------------- */

void ZiHitData_Init(TVgHitDataPrivate *hit) {
    // Zeroing clears the pointers and validMask. The identity matrix and the unit z normal matter
    // because ZiPick_GetPickDetailData writes those values out even when their bits are not set.
    memset(hit, 0, sizeof *hit);
    ZiMatrix4x4_SetIdentity(&hit->data.localToWorldMatrix);
    hit->data.normal.z = 1.0f;
}

void ZiHitData_Empty(TVgHitDataPrivate *hit) { ZiHitData_EmptyPublic(&hit->data); }

void ZiHitPath_Empty(TVgHitPath *hitPath) {
    ZiShared_ReleaseHeld(&hitPath->rootGroup);
    ZiMemory_Free(hitPath->positions);
    hitPath->positions = NULL;
    hitPath->depth = 0;
}

// Only what the record owns is given up; validMask and the plain values stay as they were.
void ZiHitData_EmptyPublic(TVgHitData *hitData) {
    ZiHitPath_Empty(&hitData->path);
    ZiShared_ReleaseHeld(&hitData->shapePart);
    ZiShared_ReleaseHeld(&hitData->object);
}

TVgStatus ZiPick_GetHitData(const TVgHitDataPrivate *hit, TVgHitData *hitData) {
    return iPublic_Copy(&hit->data, hitData, "ZiPick_GetHitData: path.positions allocation failed");
}

TVgStatus ZiHitData_Copy(const TVgHitDataPrivate *source, TVgHitDataPrivate *destination) {
    // The uv lies outside the public record, so the shared copy does not carry it over.
    destination->uv = source->uv;
    return iPublic_Copy(&source->data, &destination->data, "ZiHitData_Copy: path.positions allocation failed");
}

TVgStatus ZiPick_GetPickDetailData(const TVgHitDataPrivate *hit, TVgPickDetailMasks detail, void *detailData) {
    const TVgHitData &h = hit->data;
    // Plain values below are written whether or not the bit is set, so the status alone tells the
    // caller if they mean anything.
    const TVgStatus has = (h.validMask & detail) ? kVgSuccess : kVgFailure;
    switch (detail) {
        case kVgPickDetailMaskPickID: *(uint32_t *)detailData = h.pickID; return has;
        case kVgPickDetailMaskPath: {
            TVgHitPath *out = (TVgHitPath *)detailData;
            // The path is cleared first, so the caller gets an empty one on every return that
            // copies nothing.
            memset(out, 0, sizeof *out);
            if (has != kVgSuccess || h.path.depth == 0) return has;
            bool failed;
            out->positions = iPositions_Copy(&h.path, &failed);
            if (failed) {
                ZmError_Post(kVgErrorHitPathAllocation, "ZiPick_GetPickDetailData: path.positions allocation failed");
                return kVgFailure;
            }
            out->depth = out->positions ? h.path.depth : 0;
            out->rootGroup = ZiShared_GetReferenceOrNull(h.path.rootGroup);
            return kVgSuccess;
        }
        // The caller receives a reference of its own and has to release it; without the bit it
        // gets NULL.
        case kVgPickDetailMaskObject:
            *(TVgObject *)detailData = has == kVgSuccess ? ZiShared_GetReferenceOrNull(h.object) : NULL;
            return has;
        case kVgPickDetailMaskLocalToWorldMatrix: *(TVgMatrix4x4 *)detailData = h.localToWorldMatrix; return has;
        case kVgPickDetailMaskXYZ: *(TVgPoint3D *)detailData = h.xyzPoint; return has;
        case kVgPickDetailMaskDistance: *(float *)detailData = h.distance; return has;
        case kVgPickDetailMaskNormal: *(TVgVector3D *)detailData = h.normal; return has;
        case kVgPickDetailMaskShapePart:
            *(TVgObject *)detailData = has == kVgSuccess ? ZiShared_GetReferenceOrNull(h.shapePart) : NULL;
            return has;
        case kVgPickDetailMaskPickPart: *(uint32_t *)detailData = h.pickPart; return has;
        case kVgPickDetailMaskUV: *(TVgParam2D *)detailData = hit->uv; return has;
        default:
            ZmError_Post(
                kVgErrorParameterOutOfRange,
                ZiError_FormatString("ZiHitData_CopyPickDetail: illegal pickDetailValue (%lu)", (unsigned long)detail));
            return kVgFailure;
    }
}

/* Detail setters ---------------------------------------------------------------------------- */

TVgStatus ZiPick_SetHitPathDetails(const TVgPickPrivate *pickPrivate, TVgHitDataPrivate *hit, TVgObject view) {
    TVgHitData &h = hit->data;
    // The part bit is set without asking the mask; the value is zero from ZiHitData_Init until
    // something sets it.
    h.validMask |= kVgPickDetailMaskPickPart;
    if (iWants(pickPrivate, kVgPickDetailMaskPickID)) {
        if (ZiView_GetPickIDStyleState(view, &h.pickID) != kVgSuccess) return kVgFailure;
        h.validMask |= kVgPickDetailMaskPickID;
    }
    if (iWants(pickPrivate, kVgPickDetailMaskPath)) {
        // The old path is emptied first, since filling over it would lose its group reference and
        // positions array.
        ZiHitPath_Empty(&h.path);
        if (ZiPickRenderer_GetHitPath(view, &h.path) != kVgSuccess) return kVgFailure;
        h.validMask |= kVgPickDetailMaskPath;
    }
    ZiShared_ReleaseHeld(&h.object);
    if (iWants(pickPrivate, kVgPickDetailMaskObject)) {
        if (ZiPickRenderer_GetPickedObject(view, &h.object) != kVgSuccess) return kVgFailure;
        // The renderer may succeed without an object; the bit is then cleared, so that a later
        // query reports failure.
        if (h.object)
            h.validMask |= kVgPickDetailMaskObject;
        else
            h.validMask &= ~(TVgPickDetailMasks)kVgPickDetailMaskObject;
    }
    if (iWants(pickPrivate, kVgPickDetailMaskLocalToWorldMatrix)) {
        if (ZiView_GetLocalToWorldMatrixState(view, &h.localToWorldMatrix) != kVgSuccess) return kVgFailure;
        h.validMask |= kVgPickDetailMaskLocalToWorldMatrix;
    }
    return kVgSuccess;
}

void ZiPick_SetHitXYZ(const TVgPickPrivate *pickPrivate, TVgHitDataPrivate *hit, const TVgPoint3D *worldPoint) {
    if (!iWants(pickPrivate, kVgPickDetailMaskXYZ)) return;
    hit->data.xyzPoint = *worldPoint;
    hit->data.validMask |= kVgPickDetailMaskXYZ;
}

TVgStatus ZiPick_SetHitLocalXYZ(const TVgPickPrivate *pickPrivate, TVgHitDataPrivate *hit, TVgObject view,
                                const TVgPoint3D *localPoint) {
    if (!iWants(pickPrivate, kVgPickDetailMaskXYZ)) return kVgSuccess;
    // The hit's own matrix field serves as working storage here, so it is overwritten even when
    // the matrix was not asked for; its bit is left alone.
    if (ZiView_GetLocalToWorldMatrixState(view, &hit->data.localToWorldMatrix) != kVgSuccess) return kVgFailure;
    ZiPoint3D_Transform(localPoint, &hit->data.localToWorldMatrix, &hit->data.xyzPoint);
    hit->data.validMask |= kVgPickDetailMaskXYZ;
    return kVgSuccess;
}

// Sets the reported distance only; the distance that orders the hit is the one given when its node
// was made.
void ZiPick_SetHitDistance(const TVgPickPrivate *pickPrivate, TVgHitDataPrivate *hit, float distance) {
    if (!iWants(pickPrivate, kVgPickDetailMaskDistance)) return;
    hit->data.distance = distance;
    hit->data.validMask |= kVgPickDetailMaskDistance;
}

void ZiPick_SetHitNormal(const TVgPickPrivate *pickPrivate, TVgHitDataPrivate *hit, const TVgVector3D *normal) {
    if (!iWants(pickPrivate, kVgPickDetailMaskNormal)) return;
    /* a normal too short to be made unit length is kept as given, without
     * its bit */
    if (ZiVector3D_Normalize(normal, &hit->data.normal) == NULL) {
        hit->data.validMask &= ~(TVgPickDetailMasks)kVgPickDetailMaskNormal;
        return;
    }
    hit->data.validMask |= kVgPickDetailMaskNormal;
}

// The value goes into the private record but its bit into the public validMask, so
// ZiPick_GetHitData passes on the bit alone and the uv is read through ZiPick_GetPickDetailData.
void ZiPick_SetHitUV(const TVgPickPrivate *pickPrivate, TVgHitDataPrivate *hit, const TVgParam2D *uv) {
    if (!iWants(pickPrivate, kVgPickDetailMaskUV)) return;
    hit->uv = *uv;
    hit->data.validMask |= kVgPickDetailMaskUV;
}

}  // extern "C"
