/*
 * The mesh's edge structure: quad-edge records whose references may be
 * flipped, so faces of opposite orientation share edges and non-orientable
 * surfaces can be built. Here are Onext written back, the splice that joins
 * and separates orbits (with the rings following, and an undo record for
 * callers that may have to take a build back), edges made isolated and
 * deleted, and the edge and contour queries.
 */
#include "Object/Shape/Geometry/Mesh/Mesh.h"

#include "Object/SharedObject.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <string.h>

namespace {

/* Refs a and b walked in lockstep: true when a's orbit ends first (or
 * both at once). */
bool iOrbitNoLonger(TVgMeshEdgeRef a, TVgMeshEdgeRef b) {
    TVgMeshEdgeRef x = ZiMesh_Onext(a), y = ZiMesh_Onext(b);
    for (;;) {
        if (ZiMeshEdgeRef_Equal(x, a)) return true;
        if (ZiMeshEdgeRef_Equal(y, b)) return false;
        x = ZiMesh_Onext(x);
        y = ZiMesh_Onext(y);
    }
}

/* The ring keeps its identity where a caller may hold it: a face's
 * contour is a handle. Elsewhere the ring of the longer orbit survives, so
 * the work goes to the shorter one. */
bool iMayChooseRing(const TVgMeshRing *ring) { return ZiMeshNode_Kind(ring->owner) != ZcMeshNodeFace; }

/* The raw unlink of a ring from its owner, keeping where it stood. */
void iRing_Unlink(TVgMeshRing *ring, TVgMeshRing **prev) {
    TVgMeshNode *owner = ring->owner;
    *prev = ring->prev;
    if (ring->prev)
        ring->prev->next = ring->next;
    else
        owner->rings = ring->next;
    if (ring->next) ring->next->prev = ring->prev;
    ring->next = ring->prev = NULL;
}

void iRing_Relink(TVgMeshRing *ring, TVgMeshNode *owner, TVgMeshRing *prev) {
    ring->owner = owner;
    ring->prev = prev;
    ring->next = prev ? prev->next : owner->rings;
    if (ring->next) ring->next->prev = ring;
    if (prev)
        prev->next = ring;
    else
        owner->rings = ring;
}

/* Steps of the splice that exchange the links: an involution. */
void iSwapLinks(TVgMeshEdgeRef a, TVgMeshEdgeRef b) {
    TVgMeshEdgeRef alpha = ZiMesh_Rot(ZiMesh_Onext(a)), beta = ZiMesh_Rot(ZiMesh_Onext(b));
    TVgMeshEdgeRef t2 = ZiMesh_Onext(a), t4 = ZiMesh_Onext(alpha);
    TVgMeshEdgeRef t3 = ZiMesh_Onext(beta), t1 = ZiMesh_Onext(b);
    ZiMesh_SetOnext(a, t1);
    ZiMesh_SetOnext(b, t2);
    ZiMesh_SetOnext(alpha, t3);
    ZiMesh_SetOnext(beta, t4);
}

/* Whether two orbits may become one: not when each has a vertex or face of
 * its own. */
bool iMayJoin(TVgMeshRing *ra, TVgMeshRing *rb, const char *text) {
    if (ra == rb || ZiMeshRing_IsFree(ra) || ZiMeshRing_IsFree(rb) || ra->owner == rb->owner) return true;
    ZmNotice_Post(0, ZiError_FormatString(text, "ZiMesh_Splice"));
    return false;
}

/* Joins the orbits of x and y (different rings) under one ring. */
void iMerge(TVgMeshEdgeRef x, TVgMeshEdgeRef y, TVgMeshSpliceSide *side, bool keep) {
    TVgMeshRing *rx = ZiMesh_OriginRing(x), *ry = ZiMesh_OriginRing(y);
    TVgMeshEdgeRef survivorRef = x, otherRef = y;
    TVgMeshRing *survivor = rx, *other = ry;
    const bool xFree = ZiMeshRing_IsFree(rx), yFree = ZiMeshRing_IsFree(ry);
    if (xFree && !yFree) {
        survivor = ry, other = rx, survivorRef = y, otherRef = x;
    } else if (xFree == yFree && rx->owner == ry->owner && iMayChooseRing(rx) && iOrbitNoLonger(x, y)) {
        survivor = ry, other = rx, survivorRef = y, otherRef = x;
    }
    (void)survivorRef;
    side->change = 1;
    side->survivor = survivor;
    side->survivorEdge = survivor->edge;
    side->other = other;
    side->otherOwner = other->owner;
    side->otherEdge = other->edge;
    ZiMesh_SetRing(otherRef, survivor, keep ? kVgFalse : kVgTrue);
    if (keep) {
        iRing_Unlink(other, &side->otherPrev);
        other->owner = NULL;
    }
}

/* After the links changed: the orbit of x and y separated; the one that
 * keeps the ring and the one that takes the ring made beforehand. */
void iSplit(TVgMeshEdgeRef x, TVgMeshEdgeRef y, TVgMeshRing *made, TVgMeshSpliceSide *side) {
    TVgMeshRing *ring = ZiMesh_OriginRing(x);
    TVgMeshEdgeRef keep = x, give = y;
    if (iMayChooseRing(ring) && iOrbitNoLonger(x, y)) keep = y, give = x;
    side->change = 2;
    side->survivor = ring;
    side->survivorEdge = ring->edge;
    side->other = made;
    ring->edge = keep;
    made->edge = give;
    ZiMesh_NodeAddRing(ring->owner, made);
    ZiMesh_SetRing(give, made, kVgFalse);
    /* References of one ring can walk it either way round: splicing a
     * reference with one of the reversed walk twists the orbit instead of
     * separating it, and the orbit keeps its ring. */
    if (ZiMesh_OriginRing(keep) != ring) {
        ZiMesh_SetRing(keep, ring, kVgFalse);
        TVgMeshRing *prev;
        iRing_Unlink(made, &prev);
        ZiMeshMemory_FreeRing(made);
        side->change = 0;
    }
}

void iSide_Undo(TVgMeshSpliceSide *side) {
    if (side->change == 2) {
        /* links are joined again already: the orbit takes its ring back */
        if (side->survivor) {
            ZiMesh_SetRing(side->other->edge, side->survivor, kVgFalse);
            side->survivor->edge = side->survivorEdge;
        }
        TVgMeshRing *prev;
        iRing_Unlink(side->other, &prev);
        ZiMeshMemory_FreeRing(side->other);
    } else if (side->change == 1) {
        iRing_Relink(side->other, side->otherOwner, side->otherPrev);
        ZiMesh_SetRing(side->otherEdge, side->other, kVgFalse);
        side->survivor->edge = side->survivorEdge;
    }
    side->change = 0;
}

TVgMeshNode *iOwner(const TVgMeshRing *ring) { return ring ? ring->owner : NULL; }

TVgMeshEdgeRef iRenamed(TVgMeshEdgeRef e, TVgMeshEdgeRecord *record, uint32_t how) {
    return e.record == record ? ZiMesh_RenamedRef(e, how) : e;
}

/* The reference whose Onext is e. */
TVgMeshEdgeRef iLeadingTo(TVgMeshEdgeRef e) {
    TVgMeshEdgeRef p = ZiMesh_Oprev(e);
    if (ZiMeshEdgeRef_Equal(ZiMesh_Onext(p), e)) return p;
    for (p = e; !ZiMeshEdgeRef_Equal(ZiMesh_Onext(p), e);) p = ZiMesh_Onext(p);
    return p;
}

void iStoreOnext(TVgMeshEdgeRecord *record, int rotation, TVgMeshEdgeRef n) {
    record->next[rotation] = n.record;
    record->nextIndex[rotation] = (uint8_t)(n.rotation + (n.flip ? 4 : 0));
}

}  // namespace

extern "C" {

void ZiMesh_SetOnext(TVgMeshEdgeRef e, TVgMeshEdgeRef n) {
    if (!e.flip) {
        e.record->next[e.rotation] = n.record;
        e.record->nextIndex[e.rotation] = (uint8_t)(n.rotation + (n.flip ? 4 : 0));
    }
    if (n.flip) {
        /* Onext(Flip n) = Flip e, stored from the unflipped side */
        const TVgMeshEdgeRef ePrime = ZiMesh_Flip(e), nPrime = ZiMesh_Flip(n);
        nPrime.record->next[nPrime.rotation] = e.record;
        nPrime.record->nextIndex[nPrime.rotation] = (uint8_t)(e.rotation + (ePrime.flip ? 4 : 0));
    }
}

void ZiMesh_RenameEdge(TVgMeshEdgeRecord *record, uint32_t how) {
    if ((how & ZcMeshEdgeRenameBoth) == 0) return;
    /* Everything is read before anything is written: the new Onext of
     * each unflipped reference, and the links of other records that lead
     * into this one. */
    TVgMeshEdgeRef onext[4];
    for (int r = 0; r < 4; ++r)
        onext[r] = iRenamed(ZiMesh_Onext(iRenamed(ZiMesh_MakeEdgeRef(record, r, 0), record, how)), record, how);
    struct {
        TVgMeshEdgeRef from, to;
    } into[8];
    int n = 0;
    for (int k = 0; k < 8; ++k) {
        const TVgMeshEdgeRef e = ZiMesh_MakeEdgeRef(record, k >> 1, k & 1), p = iLeadingTo(e);
        if (!p.flip && p.record != record) into[n++] = {p, iRenamed(e, record, how)};
    }
    TVgMeshRing *rings[4];
    TVgMeshCorner *corners[4];
    memcpy(rings, record->rings, sizeof rings);
    memcpy(corners, record->corners, sizeof corners);
    for (int r = 0; r < 4; ++r) {
        const TVgMeshEdgeRef named = iRenamed(ZiMesh_MakeEdgeRef(record, r, 0), record, how);
        record->rings[named.rotation] = rings[r];
        record->corners[(named.rotation + named.flip) & 3] = corners[r];
        iStoreOnext(record, r, onext[r]);
    }
    for (int k = 0; k < n; ++k) iStoreOnext(into[k].from.record, into[k].from.rotation, into[k].to);
    for (int r = 0; r < 4; ++r) {
        TVgMeshRing *ring = rings[r];
        bool seen = false;
        for (int q = 0; q < r; ++q) seen = seen || rings[q] == ring;
        if (!seen && ring && ring->edge.record == record) ring->edge = iRenamed(ring->edge, record, how);
    }
}

TVgMeshEdgeRecord *ZiMesh_NewEdge(TVgMeshNode *boundary) {
    TVgMeshEdgeRecord *record = ZiMeshMemory_NewEdge();
    if (record == NULL) return NULL;
    memset(record, 0, sizeof *record);
    static const uint8_t kIsolated[4] = {0, 3, 2, 1};
    for (int r = 0; r < 4; ++r) {
        record->next[r] = record;
        record->nextIndex[r] = kIsolated[r];
    }
    for (int r = 0; r < 3; ++r) {
        if ((record->rings[r] = ZiMesh_NewRing(ZiMesh_MakeEdgeRef(record, r, 0), boundary)) == NULL) {
            for (int k = r - 1; k >= 0; --k) {
                TVgMeshRing *ring = record->rings[k];
                TVgMeshRing *prev;
                iRing_Unlink(ring, &prev);
                ZiMeshMemory_FreeRing(ring);
            }
            ZiMeshMemory_FreeEdge(record);
            return NULL;
        }
    }
    record->rings[3] = record->rings[1];
    return record;
}

void ZiMesh_FreeEdge(TVgMeshEdgeRecord *record) {
    if (record == NULL) return;
    if (record->attributeSet) ZiObject_Dispose(record->attributeSet);
    ZiMeshMemory_FreeEdge(record);
}

TVgStatus ZiMesh_Splice(TVgMeshEdgeRef a, TVgMeshEdgeRef b) { return ZiMesh_SpliceKeeping(a, b, NULL); }

TVgStatus ZiMesh_SpliceKeeping(TVgMeshEdgeRef a, TVgMeshEdgeRef b, TVgMeshSpliceUndo *undo) {
    TVgMeshSpliceUndo local;
    TVgMeshSpliceUndo *u = undo ? undo : &local;
    memset(u, 0, sizeof *u);
    u->a = a;
    u->b = b;
    if (ZiMeshEdgeRef_Equal(a, b)) return kVgSuccess;
    void *probe = ZiMemory_Allocate(160);
    if (probe == NULL) return kVgFailure;
    ZiMemory_Free(probe);

    const TVgMeshEdgeRef alpha = ZiMesh_Rot(ZiMesh_Onext(a)), beta = ZiMesh_Rot(ZiMesh_Onext(b));
    TVgMeshRing *ra = ZiMesh_OriginRing(a), *rb = ZiMesh_OriginRing(b);
    TVgMeshRing *rAlpha = ZiMesh_OriginRing(alpha), *rBeta = ZiMesh_OriginRing(beta);
    if (!iMayJoin(ra, rb, "%s: Joining two different non-free A-B") ||
        !iMayJoin(rAlpha, rBeta, "%s: Joining two different non-free Alpha-Beta"))
        return kVgFailure;
    const bool originSplits = ra == rb, dualSplits = rAlpha == rBeta;
    /* The rings a split needs are had before anything changes. */
    TVgMeshRing *originMade = NULL, *dualMade = NULL;
    if ((originSplits && (originMade = ZiMeshMemory_NewRing()) == NULL) ||
        (dualSplits && (dualMade = ZiMeshMemory_NewRing()) == NULL)) {
        ZiMeshMemory_FreeRing(originMade);
        return kVgFailure;
    }
    const bool keep = undo != NULL;
    if (!originSplits) iMerge(a, b, &u->origin, keep);
    if (!dualSplits) iMerge(alpha, beta, &u->dual, keep);
    iSwapLinks(a, b);
    if (originSplits) iSplit(a, b, originMade, &u->origin);
    if (dualSplits) iSplit(alpha, beta, dualMade, &u->dual);
    return kVgSuccess;
}

void ZiMesh_SpliceUndo(TVgMeshSpliceUndo *undo) {
    if (ZiMeshEdgeRef_Equal(undo->a, undo->b)) return;
    /* Splits first, each orbit giving back the ring it was given, then the
     * links, then the merges, each orbit taking back the ring it had. */
    if (undo->dual.change == 2) iSide_Undo(&undo->dual);
    if (undo->origin.change == 2) iSide_Undo(&undo->origin);
    iSwapLinks(undo->a, undo->b);
    if (undo->dual.change == 1) iSide_Undo(&undo->dual);
    if (undo->origin.change == 1) iSide_Undo(&undo->origin);
}

void ZiMesh_SpliceCommit(TVgMeshSpliceUndo *undo) {
    TVgMeshSpliceSide *sides[2] = {&undo->origin, &undo->dual};
    for (TVgMeshSpliceSide *side : sides) {
        if (side->change == 1) {
            ZiMeshMemory_FreeRing(side->other);
            /* Its owner may have been left with nothing: the component goes
             * at the next update. */
        }
        side->change = 0;
    }
}

TVgStatus ZiMesh_DetachEdgeOrigin(TVgMeshEdgeRef e) {
    TVgMeshEdgeRef x = ZiMesh_Oprev(e);
    if (!ZiMeshEdgeRef_Equal(x, e)) return ZiMesh_Splice(x, e);
    TVgMeshNode *owner = ZiMesh_OriginRing(e)->owner;
    if (ZiMeshNode_Kind(owner) != ZcMeshNodeBoundary) owner = owner->component ? owner->component->boundary : NULL;
    if (!ZmAssert(owner != NULL)) return kVgFailure;
    TVgMeshRing *ring = ZiMesh_NewRing(e, owner);
    if (ring == NULL) return kVgFailure;
    ZiMesh_SetRing(e, ring, kVgTrue);
    return kVgSuccess;
}

TVgStatus ZiMesh_DeleteEdge(TVgMeshEdgeRef e) {
    if (ZiMesh_DetachEdgeOrigin(e) != kVgSuccess || ZiMesh_DetachEdgeOrigin(ZiMesh_Sym(e)) != kVgSuccess)
        return kVgFailure;
    TVgMeshRing *left = ZiMesh_LeftRing(e), *origin = ZiMesh_OriginRing(e), *dest = ZiMesh_DestRing(e);
    ZiMesh_FreeRing(left);
    if (origin != left) ZiMesh_FreeRing(origin);
    if (dest != left && dest != origin) ZiMesh_FreeRing(dest);
    ZiMesh_FreeEdge(e.record);
    return kVgSuccess;
}

/* Queries ---------------------------------------------------------------------------- */

TVgStatus ZiMesh_GetEdgeVertices(TVgObject, TVgMeshEdgeRecord *edge, TVgMeshNode **vertex1, TVgMeshNode **vertex2) {
    *vertex1 = iOwner(edge->rings[0]);
    *vertex2 = iOwner(edge->rings[2]);
    return kVgSuccess;
}

TVgStatus ZiMesh_GetEdgeFaces(TVgObject, TVgMeshEdgeRecord *edge, TVgMeshNode **face1, TVgMeshNode **face2) {
    *face1 = ZiMeshRing_IsFree(edge->rings[1]) ? NULL : edge->rings[1]->owner;
    *face2 = ZiMeshRing_IsFree(edge->rings[3]) ? NULL : edge->rings[3]->owner;
    return kVgSuccess;
}

TVgStatus ZiMesh_GetEdgeOnBoundary(TVgObject, TVgMeshEdgeRecord *edge, TVgBoolean *onBoundary) {
    *onBoundary = ZiMeshRing_IsFree(edge->rings[1]) || ZiMeshRing_IsFree(edge->rings[3]) ? kVgTrue : kVgFalse;
    return kVgSuccess;
}

TVgStatus ZiMesh_GetEdgeComponent(TVgObject, TVgMeshEdgeRecord *edge, TVgMeshComponentRecord **component) {
    TVgMeshNode *v = iOwner(edge->rings[0]);
    *component = v ? v->component : NULL;
    return kVgSuccess;
}

TVgStatus ZiMesh_GetEdgeAttributeSet(TVgObject, TVgMeshEdgeRecord *edge, TVgObject *attributeSet) {
    *attributeSet = edge->attributeSet ? ZiShared_GetReference(edge->attributeSet) : NULL;
    return kVgSuccess;
}

TVgStatus ZiMesh_SetEdgeAttributeSet(TVgObject mesh, TVgMeshEdgeRecord *edge, TVgObject attributeSet) {
    TVgMeshPrivate *m = ZiMesh_GetPrivate(mesh);
    if (!ZiMesh_CheckEdge(m, edge, "ZiMesh_SetEdgeAttributeSet")) return kVgFailure;
    TVgObject held = attributeSet ? ZiShared_GetReference(attributeSet) : NULL;
    if (edge->attributeSet) ZiObject_Dispose(edge->attributeSet);
    edge->attributeSet = held;
    ZiMesh_DiscardDecompositions(m);
    return kVgSuccess;
}

TVgStatus ZiMesh_GetContourFace(TVgObject, TVgMeshRing *contour, TVgMeshNode **face) {
    *face = contour->owner;
    return kVgSuccess;
}

TVgStatus ZiMesh_GetContourNumVertices(TVgObject, TVgMeshRing *contour, uint32_t *numVertices) {
    *numVertices = contour->edge.record ? ZiMesh_OrbitLength(contour->edge) : 0;
    return kVgSuccess;
}

/* Checks of handles ------------------------------------------------------------------------- */

TVgMeshPrivate *ZiMesh_NodeMesh(const TVgMeshNode *node) {
    return node && node->component ? node->component->mesh : NULL;
}

TVgBoolean ZiMesh_CheckVertex(TVgMeshPrivate *m, TVgMeshNode *vertex, const char *operation) {
    if (ZiMeshNode_Kind(vertex) != ZcMeshNodeVertex) {
        ZmError_Post(kVgErrorInvalidParameter, ZiError_FormatString("%s: Invalid vertex passed in", operation));
        return kVgFalse;
    }
    if (ZiMesh_NodeMesh(vertex) != m) {
        ZmError_Post(kVgErrorInvalidParameter, ZiError_FormatString("%s: Vertex is not in the given mesh", operation));
        return kVgFalse;
    }
    return kVgTrue;
}

TVgBoolean ZiMesh_CheckFace(TVgMeshPrivate *m, TVgMeshNode *face, const char *operation) {
    if (ZiMeshNode_Kind(face) != ZcMeshNodeFace) {
        ZmError_Post(kVgErrorInvalidParameter, ZiError_FormatString("%s: Invalid face passed in", operation));
        return kVgFalse;
    }
    if (ZiMesh_NodeMesh(face) != m) {
        ZmError_Post(kVgErrorInvalidParameter, ZiError_FormatString("%s: Face is not in the given mesh", operation));
        return kVgFalse;
    }
    return kVgTrue;
}

/* An edge belongs to the mesh of the nodes its ends and sides name. */
TVgBoolean ZiMesh_CheckEdge(TVgMeshPrivate *m, TVgMeshEdgeRecord *edge, const char *operation) {
    for (int r = 0; r < 4; ++r) {
        TVgMeshRing *ring = edge->rings[r];
        if (ring == NULL || ring->owner == NULL || ZiMesh_NodeMesh(ring->owner) != m) {
            ZmError_Post(kVgErrorInvalidParameter,
                         ZiError_FormatString("%s: Edge is not in the given mesh", operation));
            return kVgFalse;
        }
    }
    return kVgTrue;
}

TVgBoolean ZiMesh_CheckContour(TVgMeshPrivate *m, TVgMeshRing *contour, const char *operation) {
    if (contour->owner == NULL || ZiMeshNode_Kind(contour->owner) != ZcMeshNodeFace ||
        ZiMesh_NodeMesh(contour->owner) != m) {
        ZmError_Post(kVgErrorInvalidParameter,
                     ZiError_FormatString("%s: Contour is not in the given mesh", operation));
        return kVgFalse;
    }
    return kVgTrue;
}

}  // extern "C"
