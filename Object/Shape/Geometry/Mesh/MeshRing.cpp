/*
 * Rings: the record that stands for one Onext orbit of the mesh's edge
 * structure, owned by a vertex (a fan), a face (a contour) or the boundary
 * node of a component (a free ring: a boundary loop, or the loose end of
 * an edge). Every edge of an orbit names its ring; changing the ring of an
 * orbit between free and non-free marks the components it touches for the
 * next update.
 */
#include "Object/Shape/Geometry/Mesh/Mesh.h"

#include "System/Assertion.h"
#include "System/ErrorManager.h"

namespace {

TVgMeshComponentRecord *iComponent(const TVgMeshNode *node) { return node ? node->component : NULL; }

bool iIsBoundary(const TVgMeshNode *node) { return node && ZiMeshNode_Kind(node) == ZcMeshNodeBoundary; }

}  // namespace

extern "C" {

void ZiMesh_NodeAddRing(TVgMeshNode *node, TVgMeshRing *ring) {
    ring->owner = node;
    ring->prev = NULL;
    ring->next = node->rings;
    if (node->rings) node->rings->prev = ring;
    node->rings = ring;
}

void ZiMesh_VertexRemoveRing(TVgMeshRing *ring) {
    TVgMeshNode *owner = ring->owner;
    const bool attached = owner && (ring->prev ? ring->prev->next == ring : owner->rings == ring);
    if (!attached) {
        ZmError_Post(kVgErrorInvalidParameter,
                     ZiError_FormatString("%s: Ring not attached to vertex", "ZiMesh_VertexRemoveRing"));
        return;
    }
    if (ring->prev)
        ring->prev->next = ring->next;
    else
        owner->rings = ring->next;
    if (ring->next) ring->next->prev = ring->prev;
    ring->next = ring->prev = NULL;
    ring->owner = NULL;
    /* A component that has lost its members and now its last boundary loop
     * is gone; one whose own split is running stays until the split ends. */
    TVgMeshComponentRecord *c = owner->component;
    if (ZiMeshNode_Kind(owner) == ZcMeshNodeBoundary && owner->rings == NULL && c && c->numMembers == 0 &&
        !(c->flags & ZcMeshComponentSplitting))
        ZiMesh_FreeComponent(c);
}

TVgMeshRing *ZiMesh_NewRing(TVgMeshEdgeRef e, TVgMeshNode *owner) {
    if (!ZmAssert(owner != NULL)) return NULL;
    TVgMeshRing *ring = ZiMeshMemory_NewRing();
    if (ring == NULL) return NULL;
    ring->edge = e;
    ZiMesh_NodeAddRing(owner, ring);
    return ring;
}

void ZiMesh_FreeRing(TVgMeshRing *ring) {
    if (ring == NULL) return;
    if (ring->owner) ZiMesh_VertexRemoveRing(ring);
    ZiMeshMemory_FreeRing(ring);
}

void ZiMesh_SetRing(TVgMeshEdgeRef e, TVgMeshRing *ring, TVgBoolean freeOld) {
    TVgMeshRing *old = ZiMesh_OriginRing(e);
    TVgMeshNode *oldOwner = old ? old->owner : NULL;
    bool mark = false;
    if (iIsBoundary(ring->owner) && oldOwner && !iIsBoundary(oldOwner)) {
        ZiMesh_MarkDirty(iComponent(oldOwner));
        mark = true;
    } else if (!iIsBoundary(ring->owner) && (old == ring || old == NULL || iIsBoundary(oldOwner))) {
        ZiMesh_MarkDirty(iComponent(ring->owner));
        mark = true;
    }
    ring->edge = e;
    TVgMeshEdgeRef x = e;
    do {
        x.record->rings[x.rotation] = ring;
        if (mark) {
            TVgMeshRing *dest = ZiMesh_DestRing(x);
            if (dest && dest->owner && !iIsBoundary(dest->owner)) ZiMesh_MarkDirty(iComponent(dest->owner));
        }
        x = ZiMesh_Onext(x);
    } while (!ZiMeshEdgeRef_Equal(x, e));
    if (freeOld && old && old != ring) ZiMesh_FreeRing(old);
}

void ZiMesh_MoveRing(TVgMeshEdgeRef e, TVgMeshNode *owner) {
    TVgMeshRing *ring = ZiMesh_OriginRing(e);
    ZiMesh_VertexRemoveRing(ring);
    ZiMesh_NodeAddRing(owner, ring);
    ZiMesh_SetRing(e, ring, kVgFalse);
}

uint32_t ZiMesh_OrbitLength(TVgMeshEdgeRef e) {
    uint32_t n = 0;
    TVgMeshEdgeRef x = e;
    do {
        ++n;
        x = ZiMesh_Onext(x);
    } while (!ZiMeshEdgeRef_Equal(x, e));
    return n;
}

TVgBoolean ZiMesh_RingTouchesBoundary(TVgMeshRing *ring) {
    if (ring->edge.record == NULL) return kVgTrue;
    TVgMeshEdgeRef x = ring->edge;
    do {
        if (ZiMeshRing_IsFree(ZiMesh_RightRing(x))) return kVgTrue;
        x = ZiMesh_Onext(x);
    } while (!ZiMeshEdgeRef_Equal(x, ring->edge));
    return kVgFalse;
}

}  // extern "C"
