/*
 * Walks over a mesh: components and their members, the edges of a
 * component or the whole mesh (each once, marking vertices as they are
 * done), the edges, vertices and faces around a vertex, a face or a
 * contour, and a face's neighbours. Every walk keeps its place in the
 * caller's iterator record and allocates nothing.
 */
#include "Object/Shape/Geometry/Mesh/Mesh.h"

#include "System/ErrorManager.h"

namespace {

TVgMeshComponentRecord *&iComponent(TVgMeshIterator *it) { return *(TVgMeshComponentRecord **)&it->component; }
TVgMeshNode *&iNode(TVgMeshIterator *it) { return *(TVgMeshNode **)&it->node; }
TVgMeshRing *&iRing(TVgMeshIterator *it) { return *(TVgMeshRing **)&it->ring; }

TVgMeshEdgeRef iEdge(const TVgMeshIterator *it) {
    return ZiMesh_MakeEdgeRef((TVgMeshEdgeRecord *)it->edge.record, it->edge.rotation, it->edge.flip);
}
void iSetEdge(TVgMeshIterator *it, TVgMeshEdgeRef e) {
    it->edge.record = e.record;
    it->edge.rotation = e.rotation;
    it->edge.flip = e.flip;
}

void iClear(TVgMeshIterator *it) {
    it->component = it->node = it->ring = NULL;
    it->edge.record = NULL;
    it->edge.rotation = it->edge.flip = 0;
}

bool iIsFace(const TVgMeshNode *n) { return n && ZiMeshNode_Kind(n) < ZcMeshNodeBoundary; }
bool iBoundarySide(const TVgMeshRing *r) { return ZiMeshRing_IsFree(r); }

/* Node lists -------------------------------------------------------------------------------- */

TVgMeshNode *iFirstMember(TVgMeshIterator *it, TVgMeshComponentRecord *c) {
    while (c && c->members == NULL) c = c->next;
    iComponent(it) = c;
    return iNode(it) = c ? c->members : NULL;
}

TVgMeshNode *iNextMember(TVgMeshIterator *it) {
    TVgMeshNode *n = iNode(it);
    if (n == NULL) return NULL;
    if (n->next) return iNode(it) = n->next;
    TVgMeshComponentRecord *c = iComponent(it);
    return iFirstMember(it, c ? c->next : NULL);
}

TVgMeshNode *iFirstListNode(TVgObject mesh, TVgMeshIterator *it, uint32_t kind) {
    iClear(it);
    TVgMeshPrivate *m = ZiMesh_PeekPrivate(mesh);
    return m ? iFirstMember(it, m->components[kind]) : NULL;
}

/* Ring walks ------------------------------------------------------------------------------------ */

/* Which item a ring walk hands out for the reference it reached. */
enum TItem { kEdgeItem, kDestItem, kRightItem, kAcrossItem };

bool iSkips(TItem item, TVgMeshEdgeRef e) {
    if (item == kRightItem) return false;
    if (item == kAcrossItem) return iBoundarySide(ZiMesh_DestRing(e));
    return false;
}

void *iItem(TItem item, TVgMeshEdgeRef e) {
    switch (item) {
        case kEdgeItem: return e.record;
        case kDestItem: return ZiMesh_DestRing(e)->owner;
        case kRightItem: return ZiMesh_RightRing(e)->owner;
        case kAcrossItem: return ZiMesh_DestRing(e)->owner;
    }
    return NULL;
}

/* Steps to the next reference of the walk: the next of the ring, or (all
 * rings) the first of the next ring; false at the end. */
bool iStep(TVgMeshIterator *it, bool allRings) {
    TVgMeshRing *ring = iRing(it);
    if (ring == NULL) return false;
    TVgMeshEdgeRef e = ZiMesh_Onext(iEdge(it));
    if (ZiMeshEdgeRef_Equal(e, ring->edge)) {
        ring = allRings ? ring->next : NULL;
        while (ring && ring->edge.record == NULL) ring = ring->next;
        iRing(it) = ring;
        if (ring == NULL) return false;
        e = ring->edge;
    }
    iSetEdge(it, e);
    return true;
}

/* A walk that skips boundary sides for face items. */
bool iSkipped(TItem item, TVgMeshEdgeRef e, bool faces) {
    return (faces && iBoundarySide(ZiMesh_RightRing(e))) || iSkips(item, e);
}

void *iRingNext(TVgMeshIterator *it, TItem item, bool allRings, bool faces) {
    while (iStep(it, allRings))
        if (!iSkipped(item, iEdge(it), faces)) return iItem(item, iEdge(it));
    return NULL;
}

void *iRingFirst(TVgMeshIterator *it, TVgMeshRing *ring, TItem item, bool allRings, bool faces) {
    iClear(it);
    while (allRings && ring && ring->edge.record == NULL) ring = ring->next;
    if (ring == NULL || ring->edge.record == NULL) return NULL;
    iRing(it) = ring;
    iSetEdge(it, ring->edge);
    if (!iSkipped(item, ring->edge, faces)) return iItem(item, ring->edge);
    return iRingNext(it, item, allRings, faces);
}

/* Edge walks -------------------------------------------------------------------------------------- */

void iClearMarks(TVgMeshComponentRecord *c) {
    for (TVgMeshNode *v = c->members; v; v = v->next) v->flags &= ~(uint32_t)ZcMeshNodeVisited;
}

TVgMeshNode *iWithRing(TVgMeshNode *v) {
    while (v && v->rings == NULL) v = v->next;
    return v;
}

/* An edge is reported from the end that comes first in member order; a
 * loop edge, both of whose ends are that vertex, from its rotation 0. */
bool iReports(TVgMeshEdgeRef e, TVgMeshNode *from) {
    TVgMeshNode *to = ZiMesh_DestRing(e)->owner;
    if (to == from) return e.rotation == 0;
    return !(to->flags & ZcMeshNodeVisited);
}

/* Places the walk on the first reference of v (or a later member). */
bool iEdgeStart(TVgMeshIterator *it, TVgMeshNode *v) {
    v = iWithRing(v);
    iNode(it) = v;
    if (v == NULL) return false;
    iRing(it) = v->rings;
    iSetEdge(it, v->rings->edge);
    return true;
}

TVgMeshEdgeRecord *iEdgeNext(TVgMeshIterator *it, bool meshWalk, bool first) {
    if (iNode(it) == NULL) return NULL;
    for (;;) {
        if (!first) {
            TVgMeshRing *ring = iRing(it);
            TVgMeshEdgeRef e = ZiMesh_Onext(iEdge(it));
            if (ZiMeshEdgeRef_Equal(e, ring->edge)) {
                if (ring->next) {
                    iRing(it) = ring->next;
                    iSetEdge(it, ring->next->edge);
                } else {
                    TVgMeshNode *v = iNode(it);
                    v->flags |= ZcMeshNodeVisited;
                    bool placed = iEdgeStart(it, v->next);
                    while (!placed && meshWalk) {
                        TVgMeshComponentRecord *c = iComponent(it)->next;
                        iComponent(it) = c;
                        if (c == NULL) break;
                        placed = iEdgeStart(it, c->members);
                    }
                    if (!placed) {
                        iNode(it) = NULL;
                        iRing(it) = NULL;
                        return NULL;
                    }
                }
            } else {
                iSetEdge(it, e);
            }
        }
        first = false;
        if (iReports(iEdge(it), iNode(it))) return iEdge(it).record;
    }
}

/* A mesh walk clears the marks of every component before it starts: while
 * updates are delayed an edge may join vertices of two components (new
 * vertices wait in a component of their own), and an earlier walk leaves
 * its marks behind, so marks cleared one component at a time would hide
 * edges into components not yet entered. */
TVgMeshEdgeRecord *iEdgeFirst(TVgMeshIterator *it, TVgMeshComponentRecord *c, bool meshWalk) {
    iClear(it);
    if (meshWalk)
        for (TVgMeshComponentRecord *k = c; k; k = k->next) iClearMarks(k);
    else if (c)
        iClearMarks(c);
    for (; c; c = meshWalk ? c->next : NULL) {
        iComponent(it) = c;
        if (iEdgeStart(it, c->members)) return iEdgeNext(it, meshWalk, true);
    }
    return NULL;
}

/* Face neighbours ------------------------------------------------------------------------------ */

bool iNeighbour(TVgMeshEdgeRef q, TVgMeshRing *contour) {
    TVgMeshRing *left = ZiMesh_LeftRing(q);
    return left != contour && iIsFace(left->owner);
}

/* The neighbour walk keeps, beside the reference q it turns round a vertex
 * (the iterator's edge), the contour reference d whose vertex it turns
 * round: its record in the node word, its rotation and flip in the
 * component word. */
TVgMeshEdgeRef iContourRef(const TVgMeshIterator *it) {
    const uintptr_t bits = (uintptr_t)it->component;
    return ZiMesh_MakeEdgeRef((TVgMeshEdgeRecord *)it->node, (int)(bits & 3), (int)((bits >> 2) & 1));
}
void iSetContourRef(TVgMeshIterator *it, TVgMeshEdgeRef d) {
    it->node = d.record;
    it->component = (void *)(uintptr_t)(d.rotation | (d.flip << 2));
}

/* Puts the walk before the turn at the first reference of the contour, or
 * (all contours) of the first later one with edges; NULL ends the walk. */
TVgMeshRing *iEnterContour(TVgMeshIterator *it, TVgMeshRing *contour, bool allContours) {
    while (allContours && contour && contour->edge.record == NULL) contour = contour->next;
    if (contour && contour->edge.record == NULL) contour = NULL;
    iRing(it) = contour;
    if (contour) {
        iSetContourRef(it, contour->edge);
        iSetEdge(it, ZiMesh_InvRot(contour->edge));
    }
    return contour;
}

/* A contour at none of whose vertices an edge lies between the face's two
 * has one ring across all of its edges: the boundary, or a face on the
 * same vertices (two triangles closed into a pillow). No turn meets that
 * face, so it is answered once, as the walk enters the contour. */
TVgMeshNode *iAcrossWholeContour(TVgMeshRing *contour) {
    TVgMeshEdgeRef d = contour->edge;
    do {
        if (!ZiMeshEdgeRef_Equal(ZiMesh_Onext(ZiMesh_InvRot(d)), ZiMesh_Rot(ZiMesh_Onext(d)))) return NULL;
        d = ZiMesh_Onext(d);
    } while (!ZiMeshEdgeRef_Equal(d, contour->edge));
    return iNeighbour(ZiMesh_InvRot(d), contour) ? ZiMesh_LeftRing(ZiMesh_InvRot(d))->owner : NULL;
}

/* At the contour reference d the walk turns round the vertex the face
 * passes there, from the edge it arrives by (InvRot d) to the edge it
 * leaves by (Rot of the contour's next reference). A face that passes a
 * vertex twice meets its other passage on the way round; the turn goes
 * on past it, and the walk leaves by the edge of this passage, so it runs
 * the contour's own orbit and ends with it. */
TVgMeshNode *iFaceFaceNext(TVgMeshIterator *it, bool allContours) {
    TVgMeshRing *contour = iRing(it);
    if (contour == NULL) return NULL;
    TVgMeshEdgeRef d = iContourRef(it), q = iEdge(it);
    for (;;) {
        q = ZiMesh_Onext(q);
        if (ZiMeshEdgeRef_Equal(q, ZiMesh_Rot(ZiMesh_Onext(d)))) {
            d = ZiMesh_Onext(d);
            if (ZiMeshEdgeRef_Equal(d, contour->edge)) {
                contour = iEnterContour(it, allContours ? contour->next : NULL, allContours);
                if (contour == NULL) return NULL;
                if (TVgMeshNode *across = iAcrossWholeContour(contour)) return across;
                d = contour->edge;
            }
            q = ZiMesh_InvRot(d);
            continue;
        }
        if (iNeighbour(q, contour)) {
            iSetContourRef(it, d);
            iSetEdge(it, q);
            return ZiMesh_LeftRing(q)->owner;
        }
    }
}

/* First is the walk from before the first turn: it answers the first face
 * the turns meet, which is the face after the first contour reference
 * whenever that one is a neighbour. */
TVgMeshNode *iFaceFaceFirst(TVgMeshIterator *it, TVgMeshRing *contour, bool allContours) {
    iClear(it);
    if ((contour = iEnterContour(it, contour, allContours)) == NULL) return NULL;
    if (TVgMeshNode *across = iAcrossWholeContour(contour)) return across;
    return iFaceFaceNext(it, allContours);
}

}  // namespace

extern "C" {

TVgMeshEdgeRef ZiMeshIterator_Edge(const TVgMeshIterator *it) { return iEdge(it); }

TVgMeshComponentRecord *ZiMesh_FirstMeshComponent(TVgObject mesh, TVgMeshIterator *it) {
    iClear(it);
    TVgMeshPrivate *m = ZiMesh_PeekPrivate(mesh);
    return iComponent(it) = m ? m->components[0] : NULL;
}

TVgMeshComponentRecord *ZiMesh_NextMeshComponent(TVgMeshIterator *it) {
    TVgMeshComponentRecord *c = iComponent(it);
    return iComponent(it) = c ? c->next : NULL;
}

TVgMeshNode *ZiMesh_FirstComponentVertex(TVgMeshComponentRecord *component, TVgMeshIterator *it) {
    iClear(it);
    iComponent(it) = component;
    return iNode(it) = component->members;
}

TVgMeshNode *ZiMesh_NextComponentVertex(TVgMeshIterator *it) {
    TVgMeshNode *n = iNode(it);
    return iNode(it) = n ? n->next : NULL;
}

TVgMeshEdgeRecord *ZiMesh_FirstComponentEdge(TVgMeshComponentRecord *component, TVgMeshIterator *it) {
    return iEdgeFirst(it, component, false);
}

TVgMeshEdgeRecord *ZiMesh_NextComponentEdge(TVgMeshIterator *it) { return iEdgeNext(it, false, false); }

TVgMeshNode *ZiMesh_FirstMeshVertex(TVgObject mesh, TVgMeshIterator *it) { return iFirstListNode(mesh, it, 0); }

TVgMeshNode *ZiMesh_NextMeshVertex(TVgMeshIterator *it) { return iNextMember(it); }

TVgMeshNode *ZiMesh_FirstMeshFace(TVgObject mesh, TVgMeshIterator *it) { return iFirstListNode(mesh, it, 1); }

TVgMeshNode *ZiMesh_NextMeshFace(TVgMeshIterator *it) { return iNextMember(it); }

TVgMeshEdgeRecord *ZiMesh_FirstMeshEdge(TVgObject mesh, TVgMeshIterator *it) {
    TVgMeshPrivate *m = ZiMesh_PeekPrivate(mesh);
    if (m == NULL) {
        iClear(it);
        return NULL;
    }
    return iEdgeFirst(it, m->components[0], true);
}

TVgMeshEdgeRecord *ZiMesh_NextMeshEdge(TVgMeshIterator *it) { return iEdgeNext(it, true, false); }

TVgMeshEdgeRecord *ZiMesh_FirstVertexEdge(TVgMeshNode *vertex, TVgMeshIterator *it) {
    return (TVgMeshEdgeRecord *)iRingFirst(it, vertex->rings, kEdgeItem, true, false);
}

TVgMeshEdgeRecord *ZiMesh_NextVertexEdge(TVgMeshIterator *it) {
    return (TVgMeshEdgeRecord *)iRingNext(it, kEdgeItem, true, false);
}

TVgMeshNode *ZiMesh_FirstVertexVertex(TVgMeshNode *vertex, TVgMeshIterator *it) {
    if (vertex == NULL) {
        iClear(it);
        return NULL;
    }
    return (TVgMeshNode *)iRingFirst(it, vertex->rings, kDestItem, true, false);
}

TVgMeshNode *ZiMesh_NextVertexVertex(TVgMeshIterator *it) {
    return (TVgMeshNode *)iRingNext(it, kDestItem, true, false);
}

TVgMeshNode *ZiMesh_FirstVertexFace(TVgMeshNode *vertex, TVgMeshIterator *it) {
    return (TVgMeshNode *)iRingFirst(it, vertex->rings, kRightItem, true, true);
}

TVgMeshNode *ZiMesh_NextVertexFace(TVgMeshIterator *it) {
    return (TVgMeshNode *)iRingNext(it, kRightItem, true, true);
}

TVgMeshEdgeRecord *ZiMesh_FirstFaceEdge(TVgMeshNode *face, TVgMeshIterator *it) {
    return (TVgMeshEdgeRecord *)iRingFirst(it, face->rings, kEdgeItem, true, false);
}

TVgMeshEdgeRecord *ZiMesh_NextFaceEdge(TVgMeshIterator *it) {
    return (TVgMeshEdgeRecord *)iRingNext(it, kEdgeItem, true, false);
}

TVgMeshNode *ZiMesh_FirstFaceVertex(TVgMeshNode *face, TVgMeshIterator *it) {
    return (TVgMeshNode *)iRingFirst(it, face->rings, kRightItem, true, false);
}

TVgMeshNode *ZiMesh_NextFaceVertex(TVgMeshIterator *it) {
    return (TVgMeshNode *)iRingNext(it, kRightItem, true, false);
}

TVgMeshNode *ZiMesh_FirstFaceFace(TVgMeshNode *face, TVgMeshIterator *it) {
    return iFaceFaceFirst(it, face->rings, true);
}

TVgMeshNode *ZiMesh_NextFaceFace(TVgMeshIterator *it) { return iFaceFaceNext(it, true); }

TVgMeshRing *ZiMesh_FirstFaceContour(TVgMeshNode *face, TVgMeshIterator *it) {
    iClear(it);
    return iRing(it) = face->rings;
}

TVgMeshRing *ZiMesh_NextFaceContour(TVgMeshIterator *it) {
    TVgMeshRing *r = iRing(it);
    return iRing(it) = r ? r->next : NULL;
}

TVgMeshEdgeRecord *ZiMesh_FirstContourEdge(TVgMeshRing *contour, TVgMeshIterator *it) {
    return (TVgMeshEdgeRecord *)iRingFirst(it, contour, kEdgeItem, false, false);
}

TVgMeshEdgeRecord *ZiMesh_NextContourEdge(TVgMeshIterator *it) {
    return (TVgMeshEdgeRecord *)iRingNext(it, kEdgeItem, false, false);
}

TVgMeshNode *ZiMesh_FirstContourVertex(TVgMeshRing *contour, TVgMeshIterator *it) {
    return (TVgMeshNode *)iRingFirst(it, contour, kRightItem, false, false);
}

TVgMeshNode *ZiMesh_NextContourVertex(TVgMeshIterator *it) {
    return (TVgMeshNode *)iRingNext(it, kRightItem, false, false);
}

/* The faces across the contour's edges: the owners of the other sides. */
TVgMeshNode *ZiMesh_FirstContourFace(TVgMeshRing *contour, TVgMeshIterator *it) {
    return (TVgMeshNode *)iRingFirst(it, contour, kAcrossItem, false, false);
}

TVgMeshNode *ZiMesh_NextContourFace(TVgMeshIterator *it) {
    return (TVgMeshNode *)iRingNext(it, kAcrossItem, false, false);
}

/* Walks for the library's own use -------------------------------------------------------------- */

TVgMeshRing *ZiMesh_FirstBoundaryContour(TVgObject mesh, TVgMeshIterator *it) {
    iClear(it);
    TVgMeshPrivate *m = ZiMesh_PeekPrivate(mesh);
    for (TVgMeshComponentRecord *c = m ? m->components[1] : NULL; c; c = c->next)
        if (c->boundary && c->boundary->rings) {
            iComponent(it) = c;
            return iRing(it) = c->boundary->rings;
        }
    return NULL;
}

TVgMeshRing *ZiMesh_NextBoundaryContour(TVgMeshIterator *it) {
    TVgMeshRing *r = iRing(it);
    if (r == NULL) return NULL;
    if (r->next) return iRing(it) = r->next;
    for (TVgMeshComponentRecord *c = iComponent(it)->next; c; c = c->next)
        if (c->boundary && c->boundary->rings) {
            iComponent(it) = c;
            return iRing(it) = c->boundary->rings;
        }
    return iRing(it) = NULL;
}

TVgMeshEdgeRecord *ZiMesh_FirstRingEdge(TVgMeshRing *ring, TVgMeshIterator *it) {
    return (TVgMeshEdgeRecord *)iRingFirst(it, ring, kEdgeItem, false, false);
}

TVgMeshEdgeRecord *ZiMesh_NextRingEdge(TVgMeshIterator *it) {
    return (TVgMeshEdgeRecord *)iRingNext(it, kEdgeItem, false, false);
}

TVgMeshNode *ZiMesh_FirstRingVertex(TVgMeshRing *ring, TVgMeshIterator *it) {
    return (TVgMeshNode *)iRingFirst(it, ring, kRightItem, false, false);
}

TVgMeshNode *ZiMesh_NextRingVertex(TVgMeshIterator *it) {
    return (TVgMeshNode *)iRingNext(it, kRightItem, false, false);
}

TVgMeshNode *ZiMesh_FirstRingFace(TVgMeshRing *ring, TVgMeshIterator *it) { return iFaceFaceFirst(it, ring, false); }

TVgMeshNode *ZiMesh_NextRingFace(TVgMeshIterator *it) { return iFaceFaceNext(it, false); }

TVgMeshEdgeRecord *ZiForEachBoundaryEdgeEdge(TVgMeshEdgeRecord *edge, TVgMeshNode *vertex, TVgMeshIterator *it) {
    const char *name = "ZiForEachBoundaryEdgeEdge";
    iClear(it);
    int rotation;
    if (edge->rings[0]->owner == vertex) {
        rotation = 2;
    } else if (edge->rings[2]->owner == vertex) {
        rotation = 0;
    } else {
        ZmNotice_Post(kVgNoticeEdgeVertexMismatch, ZiError_FormatString("%s: Edge/Vertex do not correspond", name));
        ZmError_Post(kVgErrorMeshEdgeVertexMismatch, ZiError_FormatString("%s: Edge/Vertex do not correspond", name));
        return NULL;
    }
    TVgMeshEdgeRef e = ZiMesh_MakeEdgeRef(edge, rotation, 0);
    if (!iBoundarySide(ZiMesh_RightRing(e))) {
        e = ZiMesh_Flip(e);
        if (!iBoundarySide(ZiMesh_RightRing(e))) {
            ZmNotice_Post(kVgNoticeEdgeNotBoundary, ZiError_FormatString("%s: Edge/Vertex do not correspond", name));
            ZmError_Post(kVgErrorMeshEdgeVertexMismatch, ZiError_FormatString("%s: Edge is not boundary", name));
            return NULL;
        }
    }
    iRing(it) = ZiMesh_OriginRing(e);
    e = ZiMesh_Onext(e);
    iSetEdge(it, e);
    return e.record;
}

TVgMeshEdgeRecord *ZiNextBoundaryEdgeEdge(TVgMeshIterator *it) {
    if (iRing(it) == NULL) return NULL;
    TVgMeshEdgeRef e = iEdge(it);
    if (!iIsFace(ZiMesh_RightRing(e)->owner) || iBoundarySide(ZiMesh_RightRing(e))) {
        iRing(it) = NULL;
        return NULL;
    }
    e = ZiMesh_Onext(e);
    iSetEdge(it, e);
    return e.record;
}

}  // extern "C"
