/*
 * Components: the connected parts of a mesh, kept in two lists (vertices
 * joined by edges, faces joined by shared edges). Edits only mark the
 * components they touch; when the outermost bracket of delayed updates
 * closes, every marked component is split anew by a flood over the edge
 * structure, which also finds each part's box and whether it is
 * orientable, turns the minority-oriented faces of an orientable part over
 * (all but those that enclose no area) and aligns each vertex's fans with
 * its faces. A mesh rebuilt from a file's record has its parts found the
 * same way, but no face turned: it keeps the faces the file stores.
 */
#include "Object/Shape/Geometry/Mesh/Mesh.h"

#include "Math/Bounds.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <string.h>

namespace {

uint32_t iKind(const TVgMeshComponentRecord *c) { return c->flags & ZcMeshComponentFaceList; }

void iList_Unlink(TVgMeshComponentRecord *c) {
    if (c->head == NULL) return;
    if (c->prev)
        c->prev->next = c->next;
    else
        *c->head = c->next;
    if (c->next) c->next->prev = c->prev;
    c->next = c->prev = NULL;
    c->head = NULL;
}

void iBox_Grow(TVgMeshComponentRecord *c, const TVgPoint3D *p) { ZiBoundingBox_UnionPoint3D(&c->bBox, p, &c->bBox); }

/* The edge reference of the record in the ring's orbit, walked from the
 * ring's own reference. */
bool iFindInOrbit(TVgMeshRing *ring, TVgMeshEdgeRecord *record, TVgMeshEdgeRef *found) {
    TVgMeshEdgeRef x = ring->edge;
    do {
        if (x.record == record) {
            *found = x;
            return true;
        }
        x = ZiMesh_Onext(x);
    } while (!ZiMeshEdgeRef_Equal(x, ring->edge));
    return false;
}

/* Each fan of the vertex is walked in the direction of the first face
 * beside it. */
void iAlignFans(TVgMeshNode *vertex, TVgMeshComponentRecord *into) {
    for (TVgMeshRing *ring = vertex->rings; ring; ring = ring->next) {
        TVgMeshEdgeRef e = ring->edge, x = e;
        bool found = false;
        do {
            if (!ZiMeshRing_IsFree(ZiMesh_LeftRing(x))) {
                found = true;
                break;
            }
            x = ZiMesh_Onext(x);
        } while (!ZiMeshEdgeRef_Equal(x, e));
        if (!found) continue;
        TVgMeshRing *contour = ZiMesh_LeftRing(x);
        TVgMeshComponentRecord *faces = contour->owner->component;
        if (faces && !(faces->flags & ZcMeshComponentOrientable)) into->flags &= ~(uint32_t)ZcMeshComponentOrientable;
        TVgMeshEdgeRef inFace;
        if (iFindInOrbit(contour, x.record, &inFace) && inFace.flip != x.flip) ring->edge = ZiMesh_Flip(ring->edge);
    }
}

void iTurnOver(TVgMeshNode *face) {
    for (TVgMeshRing *contour = face->rings; contour; contour = contour->next)
        contour->edge = ZiMesh_Flip(contour->edge);
}

bool iParity(const TVgMeshNode *n) { return (n->flags & ZcMeshNodeParity) != 0; }

void iSetParity(TVgMeshNode *n, bool parity) {
    if (parity)
        n->flags |= ZcMeshNodeParity;
    else
        n->flags &= ~(uint32_t)ZcMeshNodeParity;
}

/* A list linked through next sorted by key, stably, by merging its runs:
 * a list that is sorted but for a few members costs a pass or two. */
template <typename T, typename Key>
T *iSortList(T *head, Key key) {
    for (;;) {
        T *sorted = NULL, **tail = &sorted, *p = head;
        uint32_t merges = 0;
        const auto run = [&](T *from) {
            T *end = from;
            while (end->next && key(end->next) >= key(end)) end = end->next;
            p = end->next;
            end->next = NULL;
            return from;
        };
        while (p) {
            T *a = run(p), *b = p ? run(p) : NULL;
            while (a && b) {
                T **least = key(b) < key(a) ? &b : &a;
                *tail = *least;
                *least = (*least)->next;
                tail = &(*tail)->next;
            }
            for (*tail = a ? a : b; *tail; tail = &(*tail)->next) {
            }
            ++merges;
        }
        head = sorted;
        if (merges <= 1) return head;
    }
}

/* Where the edges a face took depended on the faces made before it (a
 * pair of vertices with several edges, or one with no free side, a face
 * built of edges of its own), its faces are listed in the order they were
 * made (their numbers keep it: a new face takes a number above every
 * other, and a renumbering follows the lists), each part's faces together,
 * the parts by their first face, as the reader lists the faces of a record
 * in the order it makes them: made again in the order listed, as a file of
 * the mesh makes them, the faces make this mesh, unless a face made in a
 * part of its own between the faces of another changed what a later one
 * took, or an update turned a face. Elsewhere the order makes the same
 * edges and the faces stay in the order the split meets them, which costs
 * nothing; a mesh whose lists are set afterwards (read, duplicated) is not
 * sorted either. */
bool iListsAsMade(const TVgMeshPrivate *m) {
    return (m->flags & (ZcMeshListAsMade | ZcMeshKeepFaces)) == ZcMeshListAsMade;
}

void iSortMembers(TVgMeshComponentRecord *c) {
    c->members = iSortList(c->members, [](const TVgMeshNode *n) { return n->index; });
    TVgMeshNode *prev = NULL;
    for (TVgMeshNode *n = c->members; n; prev = n, n = n->next) n->prev = prev;
}

void iSortFaceParts(TVgMeshPrivate *m) {
    TVgMeshComponentRecord **head = &m->components[1];
    if (*head == NULL) return;
    const auto first = [](const TVgMeshComponentRecord *c) { return c->members ? c->members->index : UINT32_MAX; };
    *head = iSortList(*head, first);
    TVgMeshComponentRecord *prev = NULL;
    for (TVgMeshComponentRecord *c = *head; c; prev = c, c = c->next) c->prev = prev;
}

/* Whether the contour encloses area: taken round once, with every run out
 * along an edge and straight back taken away (and an edge from a vertex
 * to itself), it still passes three corners. An outline such as (3 0 0)
 * encloses none; (3 2 4 3 5) encloses the corner 2 4 3 beside its run out
 * to 5 and back. */
bool iContourEnclosesArea(TVgMeshRing *contour) {
    if (contour->edge.record == NULL) return false;
    TVgMeshNode *local[16], **corners = local;
    const uint32_t n = ZiMesh_OrbitLength(contour->edge);
    if (n > 16 && (corners = (TVgMeshNode **)ZiMemory_Allocate(n * (uint32_t)sizeof *corners)) == NULL)
        return true; /* turned, as any face of its part */
    uint32_t k = 0;
    TVgMeshEdgeRef d = contour->edge;
    do {
        TVgMeshNode *v = ZiMesh_OriginRing(ZiMesh_Rot(d))->owner;
        if (k > 1 && corners[k - 2] == v)
            --k;
        else if (k == 0 || corners[k - 1] != v)
            corners[k++] = v;
        d = ZiMesh_Onext(d);
    } while (!ZiMeshEdgeRef_Equal(d, contour->edge));
    /* where the way round closes: runs out and back across its start */
    uint32_t first = 0;
    while (k - first >= 2 && corners[first] == corners[k - 1]) --k;
    while (k - first >= 3) {
        if (corners[k - 2] == corners[first])
            k -= 2;
        else if (corners[k - 1] == corners[first + 1])
            first += 2;
        else
            break;
        while (k - first >= 2 && corners[first] == corners[k - 1]) --k;
    }
    if (corners != local) ZiMemory_Free(corners);
    return k - first >= 3;
}

/* Whether the face encloses area: one of its contours does. A face is
 * drawn over what its contours enclose together, facing by all of them,
 * so a hole put into a face whose outline encloses none (a triangle
 * naming a vertex twice) is drawn, and turns with its part. A face such as
 * (3 0 0) on its own is never drawn. Kept out of line: asked only of a
 * face about to be turned, it would otherwise weigh on the flood's loop
 * (each face's own update floods the whole part). */
__attribute__((noinline)) bool iEnclosesArea(TVgMeshNode *face) {
    for (TVgMeshRing *c = face->rings; c; c = c->next)
        if (iContourEnclosesArea(c)) return true;
    return false;
}

/* Puts a ring on another owner without the freeing of emptied components
 * (the flood decides about those). */
void iRing_MoveTo(TVgMeshRing *ring, TVgMeshNode *owner) {
    ZiMesh_VertexRemoveRing(ring);
    ZiMesh_NodeAddRing(owner, ring);
}

/* One round of the split: the part reachable from the seed becomes the
 * new component. */
void iFlood(TVgMeshComponentRecord *old, TVgMeshComponentRecord *made, TVgMeshNode *seed, bool *consumed) {
    const bool vertices = iKind(made) == 0;
    uint32_t count0 = 1, count1 = 0;
    iSetParity(seed, false);
    for (TVgMeshNode *m = seed; m; m = m->next) {
        for (TVgMeshRing *ring = m->rings; ring; ring = ring->next) {
            TVgMeshEdgeRef e = ring->edge;
            do {
                TVgMeshEdgeRef next = ZiMesh_Onext(e);
                TVgMeshRing *dest = ZiMesh_DestRing(e);
                TVgMeshNode *n = dest->owner;
                if (ZiMeshNode_Kind(n) == ZcMeshNodeBoundary) {
                    if (n != made->boundary) iRing_MoveTo(dest, made->boundary);
                } else {
                    bool added = false;
                    if (n->component != made) {
                        if (n->component == old && old->numMembers == 1) *consumed = true;
                        ZiMesh_ComponentRemoveVertex(n);
                        ZiMesh_ComponentInsertNodeAfter(made, n, m);
                        if (vertices) iBox_Grow(made, &n->point);
                        iSetParity(n, false);
                        ++count0;
                        if (vertices) iAlignFans(n, made);
                        added = true;
                    }
                    /* Parity orients the faces of a part; in a vertex part
                     * it finds a half turn in the edges themselves, whatever
                     * the parts of the faces beside them say. */
                    TVgMeshEdgeRef there;
                    if (iFindInOrbit(dest, e.record, &there)) {
                        const bool expected = iParity(m) != (there.flip != e.flip);
                        if (iParity(n) != expected) {
                            if (added) {
                                iSetParity(n, true);
                                --count0;
                                ++count1;
                            } else {
                                made->flags &= ~(uint32_t)ZcMeshComponentOrientable;
                            }
                        }
                    }
                }
                e = next;
            } while (!ZiMeshEdgeRef_Equal(e, ring->edge));
        }
    }
    if (!vertices) {
        /* A part that cannot be oriented keeps the faces as they were made:
         * turning some would change them for nothing, and differently each
         * time the part is split again (a file read back would not hold the
         * faces it was written with). Of an orientable part every face
         * that encloses area is turned with its side, one that runs through
         * a vertex twice too. A face that encloses none (a triangle naming
         * a vertex twice) is never drawn and is left as it was made: which
         * of the edges between its two vertices it took, and which a face
         * made after it, depends on the way round it stood, and turned it
         * would leave a mesh its faces, made again as they now stand (as a
         * file of the mesh makes them), do not make. */
        const bool turnOdd = count0 > count1;
        if ((made->flags & ZcMeshComponentOrientable) && !(made->mesh->flags & ZcMeshKeepFaces))
            for (TVgMeshNode *f = made->members; f; f = f->next)
                if (iParity(f) == turnOdd && iEnclosesArea(f)) iTurnOver(f);
        /* Whether the vertices' part is orientable follows its faces: the
         * part of these faces' vertices is found again after them. */
        for (TVgMeshNode *f = made->members; f; f = f->next)
            if (f->rings && f->rings->edge.record) {
                ZiMesh_MarkDirty(ZiMesh_OriginRing(ZiMesh_Rot(f->rings->edge))->owner->component);
                break;
            }
    }
    /* A node's parity means something only during its split; edits and the
     * ordering of a rebuilt mesh's lists borrow the bit as a mark and
     * expect to find it clear (a face left marked would be taken for one
     * the ordering was given, and dropped from its list). */
    for (TVgMeshNode *n = made->members; n; n = n->next) iSetParity(n, false);
    if (!vertices && iListsAsMade(made->mesh)) iSortMembers(made);
}

/* Splits or frees one component that is not clean. */
TVgStatus iProcess(TVgMeshComponentRecord *c) {
    if (c->numMembers == 0) {
        if (c->boundary == NULL || c->boundary->rings == NULL) ZiMesh_FreeComponent(c);
        return kVgSuccess;
    }
    return ZiMesh_SplitComponent(c);
}

/* The list of the kind brought up to date, the unclean components from
 * the last in list order back to the first. */
TVgStatus iUpdateComponentList(TVgMeshPrivate *m, uint32_t kind, TVgMeshComponentRecord **scratch, bool *changed) {
    TVgMeshComponentRecord *candidate = NULL;
    for (TVgMeshComponentRecord *c = m->components[kind], *next; c; c = next) {
        next = c->next;
        if (c->numMembers > 0 && !(c->flags & ZcMeshComponentDirty)) continue;
        if (candidate) {
            iList_Unlink(candidate);
            ZiMesh_ListPushComponent(scratch, candidate);
        }
        candidate = c;
        *changed = true;
    }
    if (candidate == NULL) return kVgSuccess;
    if (iProcess(candidate) != kVgSuccess) return kVgFailure;
    while (*scratch) {
        TVgMeshComponentRecord *c = *scratch;
        iList_Unlink(c);
        ZiMesh_ListPushComponent(&m->components[kind], c);
        if (iProcess(c) != kVgSuccess) return kVgFailure;
    }
    return kVgSuccess;
}

/* Components still waiting go back to the mesh's lists. */
void iRestoreScratch(TVgMeshPrivate *m, uint32_t kind, TVgMeshComponentRecord **scratch) {
    while (*scratch) {
        TVgMeshComponentRecord *c = *scratch;
        iList_Unlink(c);
        ZiMesh_ListPushComponent(&m->components[kind], c);
    }
}

TVgStatus iUpdate(TVgMeshPrivate *m) {
    bool changed = false;
    TVgMeshComponentRecord *scratch[2] = {NULL, NULL};
    static const uint32_t order[2] = {1, 0};
    for (uint32_t kind : order) {
        if (iUpdateComponentList(m, kind, &scratch[kind], &changed) != kVgSuccess) {
            iRestoreScratch(m, kind, &scratch[kind]);
            return kVgFailure;
        }
    }
    if (changed && iListsAsMade(m)) iSortFaceParts(m);
    m->flags &= ~(uint32_t)(ZcMeshScratchVertices | ZcMeshScratchFaces);
    m->scratch[0] = m->scratch[1] = NULL;
    if (changed && (m->decomposition || m->savedDecomposition)) ZiMesh_DiscardDecompositions(m);
    return kVgSuccess;
}

}  // namespace

extern "C" {

/* Lists -------------------------------------------------------------------------------- */

void ZiMesh_ListPushComponent(TVgMeshComponentRecord **head, TVgMeshComponentRecord *c) {
    c->head = head;
    c->prev = NULL;
    c->next = *head;
    if (*head) (*head)->prev = c;
    *head = c;
}

void ZiMesh_MeshAddComponent(TVgMeshPrivate *m, TVgMeshComponentRecord *c) {
    c->mesh = m;
    ZiMesh_ListPushComponent(&m->components[iKind(c)], c);
}

void ZiMesh_MeshRemoveComponent(TVgMeshComponentRecord *c) {
    if (c->mesh == NULL) return;
    if (c->head == NULL) {
        ZmError_Post(kVgErrorInvalidParameter,
                     ZiError_FormatString("%s: Component not attached to mesh", "ZiMesh_MeshRemoveComponent"));
    }
    iList_Unlink(c);
    TVgMeshPrivate *m = c->mesh;
    for (int k = 0; k < 2; ++k)
        if (m->scratch[k] == c) m->scratch[k] = NULL;
    c->mesh = NULL;
}

TVgMeshComponentRecord *ZiMesh_MeshPopComponent(uint32_t kind, TVgMeshPrivate *m) {
    TVgMeshComponentRecord *c = m->components[kind];
    if (c == NULL) return NULL;
    iList_Unlink(c);
    c->mesh = NULL;
    return c;
}

TVgMeshComponentRecord *ZiMesh_NewComponent(TVgMeshPrivate *m, uint32_t kind) {
    TVgMeshComponentRecord *c = ZiMeshMemory_NewComponent();
    if (c == NULL) return NULL;
    memset(c, 0, sizeof *c);
    c->flags = (kind ? (uint32_t)ZcMeshComponentFaceList : 0u) | ZcMeshComponentOrientable;
    c->bBox.isEmpty = kVgTrue;
    ZiMesh_MeshAddComponent(m, c);
    if (ZiMesh_NewNode(c, ZcMeshNodeBoundary) == NULL) {
        ZiMesh_MeshRemoveComponent(c);
        ZiMeshMemory_FreeComponent(c);
        return NULL;
    }
    return c;
}

void ZiMesh_FreeComponent(TVgMeshComponentRecord *c) {
    if (c == NULL) return;
    if (c->boundary) {
        /* Only the mesh's deletion frees a component that still holds
         * boundary loops. */
        if (c->boundary->rings) ZiMesh_FreeNodeRings(c->boundary);
        ZiMeshMemory_FreeNode(c->boundary);
        c->boundary = NULL;
    }
    ZiMesh_MeshRemoveComponent(c);
    iList_Unlink(c);
    ZiMeshMemory_FreeComponent(c);
}

/* Members ------------------------------------------------------------------------------ */

void ZiMesh_ComponentAddNode(TVgMeshComponentRecord *c, TVgMeshNode *node) {
    node->component = c;
    node->prev = NULL;
    node->next = c->members;
    if (c->members) c->members->prev = node;
    c->members = node;
    ++c->numMembers;
}

void ZiMesh_ComponentInsertNodeAfter(TVgMeshComponentRecord *c, TVgMeshNode *node, TVgMeshNode *previous) {
    node->component = c;
    node->prev = previous;
    node->next = previous->next;
    if (previous->next) previous->next->prev = node;
    previous->next = node;
    ++c->numMembers;
}

void ZiMesh_ComponentRemoveVertex(TVgMeshNode *node) {
    TVgMeshComponentRecord *c = node->component;
    if (c == NULL) {
        ZmNotice_Post(kVgNoticeVertexWithoutComponent,
                      ZiError_FormatString("%s: vertex has no component", "ZiMesh_ComponentRemoveVertex"));
        return;
    }
    if (node->prev)
        node->prev->next = node->next;
    else
        c->members = node->next;
    if (node->next) node->next->prev = node->prev;
    node->next = node->prev = NULL;
    node->component = NULL;
    --c->numMembers;
    if (c->numMembers == 0 && (c->boundary == NULL || c->boundary->rings == NULL) &&
        !(c->flags & ZcMeshComponentSplitting))
        ZiMesh_FreeComponent(c);
}

TVgMeshNode *ZiMesh_ComponentPopNode(TVgMeshComponentRecord *c) {
    TVgMeshNode *node = c->members;
    if (node) ZiMesh_ComponentRemoveVertex(node);
    return node;
}

TVgMeshComponentRecord *ZiMesh_GetNewNodeComponent(TVgMeshPrivate *m, uint32_t kind) {
    const uint32_t bit = kind ? ZcMeshScratchFaces : ZcMeshScratchVertices;
    if (m->delayCount > 0 && m->scratch[kind]) return m->scratch[kind];
    TVgMeshComponentRecord *c = ZiMesh_NewComponent(m, kind);
    if (c == NULL) return NULL;
    if (m->delayCount > 0) {
        m->scratch[kind] = c;
        m->flags |= bit;
    }
    return c;
}

TVgMeshNode *ZiMesh_NewNode(TVgMeshComponentRecord *c, uint32_t kind) {
    TVgMeshNode *node = ZiMeshMemory_NewNode();
    if (node == NULL) return NULL;
    memset(node, 0, sizeof *node);
    node->flags = kind;
    node->cacheIndex = -1;
    if (kind == ZcMeshNodeBoundary) {
        c->boundary = node;
        node->component = c;
    } else {
        ZiMesh_ComponentAddNode(c, node);
    }
    return node;
}

void ZiMesh_FreeNode(TVgMeshNode *node) {
    if (node->component) ZiMesh_ComponentRemoveVertex(node);
    if (node->attributeSet) ZiObject_Dispose(node->attributeSet);
    ZiMeshMemory_FreeNode(node);
}

/* Updates -------------------------------------------------------------------------------- */

TVgStatus ZiMesh_PrivateDelayUpdates(TVgMeshPrivate *m) {
    ++m->delayCount;
    return kVgSuccess;
}

TVgStatus ZiMesh_PrivateResumeUpdates(TVgMeshPrivate *m) {
    if (m->delayCount == 0) {
        ZmError_Post(kVgErrorInvalidParameter,
                     ZiError_FormatString("%s: Updates are not delayed", "ZiMesh_ResumeUpdates"));
        return kVgFailure;
    }
    if (--m->delayCount > 0) return kVgSuccess;
    return iUpdate(m);
}

TVgStatus ZiMesh_PrivateResumeUpdatesKeepingFaces(TVgMeshPrivate *m) {
    const uint32_t kept = m->flags & ZcMeshKeepFaces;
    m->flags |= ZcMeshKeepFaces;
    const TVgStatus status = ZiMesh_PrivateResumeUpdates(m);
    m->flags = (m->flags & ~(uint32_t)ZcMeshKeepFaces) | kept;
    return status;
}

TVgStatus ZiMesh_DelayUpdates(TVgObject mesh) { return ZiMesh_PrivateDelayUpdates(ZiMesh_GetPrivate(mesh)); }

TVgStatus ZiMesh_ResumeUpdates(TVgObject mesh) { return ZiMesh_PrivateResumeUpdates(ZiMesh_GetPrivate(mesh)); }

TVgStatus ZiMesh_SplitComponent(TVgMeshComponentRecord *old) {
    TVgMeshPrivate *m = old->mesh;
    const uint32_t kind = iKind(old);
    old->flags |= ZcMeshComponentSplitting;
    TVgStatus status = kVgSuccess;
    while (old->numMembers > 0) {
        TVgMeshComponentRecord *made = ZiMesh_NewComponent(m, kind);
        if (made == NULL) {
            status = kVgFailure;
            break;
        }
        bool consumed = old->numMembers == 1;
        TVgMeshNode *seed = ZiMesh_ComponentPopNode(old);
        ZiMesh_ComponentAddNode(made, seed);
        if (kind == 0) {
            iAlignFans(seed, made);
            iBox_Grow(made, &seed->point);
        }
        iFlood(old, made, seed, &consumed);
        if (consumed) break;
    }
    old->flags &= ~(uint32_t)ZcMeshComponentSplitting;
    if (status == kVgSuccess && old->numMembers == 0 && (old->boundary == NULL || old->boundary->rings == NULL))
        ZiMesh_FreeComponent(old);
    return status;
}

void ZiMesh_OrderLists(TVgMeshPrivate *m, uint32_t kind, TVgMeshNode *const *nodes, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i)
        if (nodes[i]) nodes[i]->flags |= ZcMeshNodeParity;
    /* the members not given, kept aside through their prev links */
    TVgMeshNode *leftover = NULL, *leftoverTail = NULL;
    for (TVgMeshComponentRecord *c = m->components[kind]; c; c = c->next) {
        for (TVgMeshNode *n = c->members, *next; n; n = next) {
            next = n->next;
            if (n->flags & ZcMeshNodeParity) continue;
            n->prev = NULL;
            if (leftoverTail)
                leftoverTail->prev = n;
            else
                leftover = n;
            leftoverTail = n;
        }
        c->members = NULL;
        c->numMembers = 0;
    }
    /* while the lists are rebuilt, a head's prev names its tail */
    const auto append = [](TVgMeshNode *n) {
        TVgMeshComponentRecord *c = n->component;
        TVgMeshNode *head = c->members;
        n->next = NULL;
        if (head == NULL) {
            c->members = n;
            n->prev = n;
        } else {
            head->prev->next = n;
            n->prev = head->prev;
            head->prev = n;
        }
        ++c->numMembers;
    };
    TVgMeshComponentRecord *order = NULL, *orderTail = NULL;
    for (uint32_t i = 0; i < count; ++i) {
        TVgMeshNode *n = nodes[i];
        if (n == NULL) continue;
        n->flags &= ~(uint32_t)ZcMeshNodeParity;
        append(n);
        TVgMeshComponentRecord *c = n->component;
        if (c->flags & ZcMeshComponentSplitting) continue;
        c->flags |= ZcMeshComponentSplitting;
        iList_Unlink(c);
        c->prev = orderTail;
        if (orderTail)
            orderTail->next = c;
        else
            order = c;
        orderTail = c;
    }
    for (TVgMeshNode *n = leftover, *next; n; n = next) {
        next = n->prev;
        append(n);
    }
    for (TVgMeshComponentRecord *c = order; c; c = c->next) {
        c->flags &= ~(uint32_t)ZcMeshComponentSplitting;
        c->head = &m->components[kind];
    }
    if (orderTail) {
        orderTail->next = m->components[kind];
        if (m->components[kind]) m->components[kind]->prev = orderTail;
        m->components[kind] = order;
    }
    for (TVgMeshComponentRecord *c = m->components[kind]; c; c = c->next)
        if (c->members) c->members->prev = NULL;
}

void ZiMesh_ComputeComponentBox(TVgMeshComponentRecord *c) {
    c->bBox.isEmpty = kVgTrue;
    if (iKind(c) != 0) return;
    for (TVgMeshNode *v = c->members; v; v = v->next) iBox_Grow(c, &v->point);
}

/* Queries --------------------------------------------------------------------------------- */

TVgStatus ZiMesh_GetComponentNumVertices(TVgObject, TVgMeshComponentRecord *c, uint32_t *numVertices) {
    *numVertices = c->numMembers;
    return kVgSuccess;
}

TVgStatus ZiMesh_GetComponentNumEdges(TVgObject, TVgMeshComponentRecord *c, uint32_t *numEdges) {
    uint32_t n = 0;
    TVgMeshIterator it;
    for (TVgMeshEdgeRecord *e = ZiMesh_FirstComponentEdge(c, &it); e; e = ZiMesh_NextComponentEdge(&it)) ++n;
    *numEdges = n;
    return kVgSuccess;
}

/* A box made stale by a move is found again from the members. */
TVgStatus ZiMesh_GetComponentBoundingBox(TVgObject, TVgMeshComponentRecord *c, TVgBoundingBox *box) {
    if (c->flags & ZcMeshComponentChanged) {
        ZiMesh_ComputeComponentBox(c);
        c->flags &= ~(uint32_t)ZcMeshComponentChanged;
    }
    *box = c->bBox;
    return kVgSuccess;
}

TVgStatus ZiMesh_GetComponentOrientable(TVgObject, TVgMeshComponentRecord *c, TVgBoolean *orientable) {
    *orientable = (c->flags & ZcMeshComponentOrientable) ? kVgTrue : kVgFalse;
    return kVgSuccess;
}

}  // extern "C"
