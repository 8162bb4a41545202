/*
 * Building and changing a mesh's topology: vertices and faces made and
 * deleted, a face turned into a hole of another and a hole back into a
 * face, and the vertex and face queries. A face shares an existing edge
 * where that edge still has a free side, and makes new edges elsewhere;
 * a face that cannot be built takes back every change it made, so the mesh
 * is left as it was. Every operation brackets itself with delayed updates.
 */
#include "Object/Shape/Geometry/Mesh/Mesh.h"

#include "Math/Normal.h"
#include "Math/Point.h"
#include "Math/Vector.h"
#include "Object/SharedObject.h"
#include "Object/Shape/Geometry/Geometry.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <string.h>

namespace {

// Serves both kinds of orbit: from an edge leaving a vertex the right owner is a face or boundary
// node, while from an edge in a face's own ring it is one of that face's corner vertices.
TVgMeshNode *iRightOwner(TVgMeshEdgeRef e) { return ZiMesh_RightRing(e)->owner; }

// NULL gives false, so a side without an owner can be asked about directly.
bool iIsFace(const TVgMeshNode *n) { return n && ZiMeshNode_Kind(n) == ZcMeshNodeFace; }

/* A working array: in place up to N entries, on the heap beyond. */
template <typename T, uint32_t N>
struct TWork {
    // Neither array nor heap block is cleared, and heap entries are not constructed, so T has to
    // be plain data and the user must write an entry before reading it.
    T local[N];
    T *data = local;
    // Meant to be called once, before the first entry is written: nothing is copied from local to
    // the heap. On false the data pointer must not be used.
    bool Reserve(uint64_t count) {
        if (count <= N) return true;
        if (count > 0x0FFFFFFF) return false;
        data = (T *)ZiMemory_Allocate((uint32_t)(count * sizeof(T)));
        return data != NULL;
    }
    ~TWork() {
        if (data != local) ZiMemory_Free(data);
    }
    T &operator[](size_t i) { return data[i]; }
};

/* A list that grows by 4 entries. */
template <typename T>
struct TGrowList {
    T *data = NULL;
    uint32_t count = 0, capacity = 0;
    ~TGrowList() { ZiMemory_Free(data); }
    // The new block is taken over only once the reallocation has succeeded, so a failed Add leaves
    // the earlier entries and the count as they were. Capacity runs 0, 4, 8, 12.
    bool Add(T value) {
        if (count == capacity) {
            T *grown = (T *)ZiMemory_Reallocate(data, (capacity + 4) * (uint32_t)sizeof(T));
            if (grown == NULL) return false;
            data = grown;
            capacity += 4;
        }
        data[count++] = value;
        return true;
    }
    bool Has(T value) const {
        for (uint32_t i = 0; i < count; ++i)
            if (data[i] == value) return true;
        return false;
    }
};

/* The journal of a face build, taken back entry by entry when the build
 * cannot finish. */
enum TStep { kNewEdge, kMoveRing, kSplice };
struct TJournalEntry {
    TStep step;
    TVgMeshEdgeRecord *record; /* new edge */
    TVgMeshRing *ring; /* moved ring */
    TVgMeshNode *from;
    TVgMeshRing *fromPrev;
    TVgMeshEdgeRef fromEdge;
    TVgMeshSpliceUndo splice;
};

// The entries belong to the caller, who must make room for the longest build, as there is no
// bounds check here. A build ends in either Undo or Commit, and both leave count at 0.
struct TJournal {
    TJournalEntry *entries;
    uint32_t count = 0;

    // The entry is filled in place but counted only when the splice succeeds, so Undo never meets
    // a splice that was refused.
    bool Splice(TVgMeshEdgeRef a, TVgMeshEdgeRef b) {
        TJournalEntry &j = entries[count];
        j.step = kSplice;
        if (ZiMesh_SpliceKeeping(a, b, &j.splice) != kVgSuccess) return false;
        ++count;
        return true;
    }
    // The edge is made before an entry is taken, so a failed allocation leaves no half-filled
    // entry. The slot receives the edge in its plain direction, rotation 0 and no flip.
    bool NewEdge(TVgMeshNode *boundary, TVgMeshEdgeRef *slot) {
        TVgMeshEdgeRecord *record = ZiMesh_NewEdge(boundary);
        if (record == NULL) return false;
        TJournalEntry &j = entries[count++];
        j.step = kNewEdge;
        j.record = record;
        *slot = ZiMesh_MakeEdgeRef(record, 0, 0);
        return true;
    }
    // Owner, predecessor and edge are read before the move, because moving changes them. The
    // successor is not kept: Undo finds it again from the predecessor.
    void MoveRing(TVgMeshEdgeRef e, TVgMeshNode *owner) {
        TJournalEntry &j = entries[count++];
        j.step = kMoveRing;
        j.ring = ZiMesh_OriginRing(e);
        j.from = j.ring->owner;
        j.fromPrev = j.ring->prev;
        j.fromEdge = j.ring->edge;
        ZiMesh_MoveRing(e, owner);
    }
    // Runs from the newest entry to the oldest. Each entry's saved neighbours describe the mesh as
    // it was just before that step, so they fit only once everything done later has been taken
    // back.
    void Undo() {
        while (count > 0) {
            TJournalEntry &j = entries[--count];
            switch (j.step) {
                case kSplice: ZiMesh_SpliceUndo(&j.splice); break;
                case kMoveRing: {
                    TVgMeshRing *r = j.ring;
                    TVgMeshNode *owner = r->owner;
                    // First unlink the ring from the list it is in now, then put it back behind
                    // its old predecessor, or at the head when it had none.
                    if (r->prev)
                        r->prev->next = r->next;
                    else
                        owner->rings = r->next;
                    if (r->next) r->next->prev = r->prev;
                    r->owner = j.from;
                    r->prev = j.fromPrev;
                    r->next = j.fromPrev ? j.fromPrev->next : j.from->rings;
                    if (r->next) r->next->prev = r;
                    if (j.fromPrev)
                        j.fromPrev->next = r;
                    else
                        j.from->rings = r;
                    r->edge = j.fromEdge;
                    break;
                }
                case kNewEdge: {
                    /* isolated again, its three rings on the boundary node */
                    TVgMeshEdgeRecord *record = j.record;
                    // By now the later moves and splices of this edge are undone, so its three
                    // rings are separate again and each can be unlinked and freed before the
                    // record itself.
                    for (int k = 0; k < 3; ++k) {
                        TVgMeshRing *r = record->rings[k];
                        if (r->prev)
                            r->prev->next = r->next;
                        else
                            r->owner->rings = r->next;
                        if (r->next) r->next->prev = r->prev;
                        ZiMeshMemory_FreeRing(r);
                    }
                    ZiMesh_FreeEdge(record);
                    break;
                }
            }
        }
    }
    // Splices are the only steps that hold undo data needing to be settled. Clearing count
    // afterwards makes a later Undo do nothing.
    void Commit() {
        for (uint32_t i = 0; i < count; ++i)
            if (entries[i].step == kSplice) ZiMesh_SpliceCommit(&entries[i].splice);
        count = 0;
    }
};

/* Step 1 of FaceNew: repeats dropped; true when the face must be built of
 * new edges only. */
bool iDropRepeats(TVgMeshNode **v, uint32_t *n) {
    uint32_t i = 1;
    while (i < *n) {
        if (v[i - 1] != v[i]) {
            ++i;
            continue;
        }
        // Dropping one more would leave two corners, so the repeat stays and the face gets three
        // edges of its own.
        if (*n == 3) return true;
        // The index is not advanced after a removal, because the entry that moved down may repeat
        // v[i - 1] too: A A A B C loses both extra copies of A.
        memmove(&v[i], &v[i + 1], (*n - i - 1) * sizeof *v);
        --*n;
    }
    // The face is closed, so the last vertex also neighbours the first: A B C A becomes A B C. One
    // removal is enough, since the new last vertex already differed from the one dropped.
    if (v[*n - 1] == v[0]) {
        if (*n == 3) return true;
        --*n;
    }
    return false;
}

/* The edge FindFaceEdge chooses; joining counts every edge from a to b it
 * meets on the way. */
bool iFindFaceEdge(TVgMeshNode *a, TVgMeshNode *b, TVgMeshRing *prevRing, TVgMeshRing *firstRing, TVgMeshEdgeRef *edge,
                   uint32_t *joining) {
    bool have = false;
    TVgMeshEdgeRef best = {NULL, 0, 0};
    uint32_t bestScore = 0;
    for (TVgMeshRing *ring = a->rings; ring; ring = ring->next) {
        TVgMeshEdgeRef e = ring->edge;
        do {
            if (ZiMesh_DestRing(e)->owner == b) {
                ++*joining;
                TVgMeshRing *left = ZiMesh_LeftRing(e), *right = ZiMesh_RightRing(e);
                if (have) {
                    TVgMeshRing *bestLeft = ZiMesh_LeftRing(best), *bestRight = ZiMesh_RightRing(best);
                    // When the best edge so far and this one have the same face between them,
                    // neither is taken: the best is forgotten and the search goes on with the next
                    // edge.
                    TVgMeshRing *shared = left == bestRight ? left : right == bestLeft ? right : NULL;
                    if (shared && iIsFace(shared->owner)) {
                        have = false;
                        bestScore = 0;
                        // The continue jumps straight to the loop's end test, so the step to the
                        // next edge has to be made here; without it the walk would stay on this
                        // edge.
                        e = ZiMesh_Onext(e);
                        continue;
                    }
                }
                const uint32_t score = (ZiMeshRing_IsFree(left) || ZiMeshRing_IsFree(right) ? 4u : 0u) +
                                       (ring == prevRing ? 1u : 0u) + (ZiMesh_DestRing(e) == firstRing ? 2u : 0u);
                // Strictly greater, so the first of equals wins, and an edge scoring 0, with both
                // sides taken and no ring in common, is never chosen.
                if (score > bestScore) {
                    best = e;
                    bestScore = score;
                    have = true;
                }
            }
            e = ZiMesh_Onext(e);
        } while (!ZiMeshEdgeRef_Equal(e, ring->edge));
    }
    if (have) *edge = best;
    return have;
}

/* Steps 2 and 3: the existing edge each pair of the face runs along, or
 * none; false when the face must be built of new edges only. alone stays
 * true while each pair had no edge or one with a free side: the only case
 * in which the edges a face takes do not depend on the faces made before. */
bool iChooseEdges(TVgMeshNode **v, uint32_t n, TVgMeshEdgeRef *slots, bool *used, bool *alone) {
    uint32_t start = 0;
    bool found = false;
    // Picks where to start: the first pair with exactly one edge and a free side, otherwise the
    // last pair with no edge at all. Kinds 3, 1, 1, 0 start at pair 3; kinds 1, 3, 1, 4 start at
    // pair 2. If neither kind occurs, the face gets new edges only.
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t kind = ZiMesh_ClassifyVertexPair(v[i], v[(i + 1) % n]);
        if (kind == 1) {
            start = i;
            found = true;
        } else if (kind == 0) {
            start = i;
            found = true;
            break;
        }
    }
    if (!found) return false;
    TVgMeshRing *prevRing = NULL, *firstRing = NULL;
    for (uint32_t k = 0; k < n; ++k) {
        const uint32_t i = (start + k) % n;
        // The last pair must arrive where the first edge starts, so that edge's origin ring is
        // offered as a target. Before this step there is nothing to arrive at and firstRing stays
        // NULL.
        if (k == n - 1 && used[start]) firstRing = ZiMesh_OriginRing(slots[start]);
        TVgMeshEdgeRef e;
        used[i] = false;
        uint32_t joining = 0;
        const bool have = iFindFaceEdge(v[i], v[(i + 1) % n], prevRing, firstRing, &e, &joining);
        // The choice depended on earlier faces when several edges joined the pair, or when the
        // only one was not chosen because both its sides were taken.
        if (joining > 1 || (joining == 1 && !have)) *alone = false;
        if (!have) {
            prevRing = NULL;
            continue;
        }
        // One edge cannot serve two pairs of the same face. In A B C B, with a single edge between
        // B and C, the pairs B C and C B would both take it, so the whole face falls back to new
        // edges.
        for (uint32_t j = 0; j < n; ++j)
            if (used[j] && slots[j].record == e.record) return false;
        // The face will lie on the left. If only the right side is free the edge is flipped, which
        // swaps the sides and keeps its direction; if neither is free, the pair gets a new edge.
        if (!ZiMeshRing_IsFree(ZiMesh_LeftRing(e))) {
            if (!ZiMeshRing_IsFree(ZiMesh_RightRing(e))) {
                *alone = false;
                prevRing = NULL;
                continue;
            }
            e = ZiMesh_Flip(e);
        }
        slots[i] = e;
        used[i] = true;
        // The next edge scores higher if it leaves from this same ring, which keeps the face
        // within one fan at the shared vertex.
        prevRing = ZiMesh_DestRing(e);
    }
    return true;
}

/* Step 4: the splices that put the face on the left of its edges. */
bool iBuild(TJournal &journal, TVgMeshNode **v, uint32_t n, TVgMeshEdgeRef *slots, bool *used, TVgMeshNode *boundary) {
    // The pair before the first is the last one. If that pair has no edge yet, prev is still empty
    // here; the i > 0 tests keep it from being read, and the final splice joins slot 0 to it
    // instead.
    bool prevExisting = used[n - 1];
    TVgMeshEdgeRef prev = slots[n - 1];
    for (uint32_t i = 0; i < n; ++i) {
        if (used[i]) {
            // Two existing edges that already meet in one ring are left alone, since a splice
            // within a single ring would part it.
            if (prevExisting && ZiMesh_DestRing(prev) != ZiMesh_OriginRing(slots[i]) &&
                !journal.Splice(ZiMesh_Oprev(ZiMesh_Sym(prev)), slots[i]))
                return false;
            if (!prevExisting && i > 0 && !journal.Splice(slots[i], ZiMesh_Sym(prev))) return false;
        } else {
            if (!journal.NewEdge(boundary, &slots[i])) return false;
            if (!prevExisting) {
                // A new edge starts out on the boundary node. After another new edge, its start
                // ring has to be given to the vertex here; after an existing edge, the splice
                // below joins it to the fan already at the vertex.
                journal.MoveRing(slots[i], v[i]);
                if (i > 0 && !journal.Splice(slots[i], ZiMesh_Sym(prev))) return false;
            } else if (!journal.Splice(ZiMesh_Oprev(ZiMesh_Sym(prev)), slots[i])) {
                return false;
            }
        }
        prev = slots[i];
        prevExisting = used[i];
    }
    // An existing last edge was joined to slot 0 in the first pass, so only a new last edge still
    // needs closing.
    return prevExisting || journal.Splice(slots[0], ZiMesh_Sym(prev));
}

/* The faces around the vertex, each once. */
bool iVertexFaces(TVgMeshNode *vertex, TGrowList<TVgMeshNode *> *faces) {
    for (TVgMeshRing *ring = vertex->rings; ring; ring = ring->next) {
        TVgMeshEdgeRef x = ring->edge;
        do {
            TVgMeshNode *face = iRightOwner(x);
            if (iIsFace(face) && !faces->Has(face) && !faces->Add(face)) return false;
            x = ZiMesh_Onext(x);
        } while (!ZiMeshEdgeRef_Equal(x, ring->edge));
    }
    return true;
}

/* A face's cached count for the one contour it has. */
void iRecount(TVgMeshNode *face) {
    if (face->rings && face->rings->next == NULL && face->rings->edge.record)
        ZiMeshNode_SetCachedCount(face, ZiMesh_OrbitLength(face->rings->edge));
    else if (face->rings == NULL)
        ZiMeshNode_SetCachedCount(face, 0);
}

/* Every fan of the vertex with more than one gap is parted, each gap
 * after the first starting a fan of its own. */
bool iSplitFans(TVgMeshNode *vertex) {
    for (TVgMeshRing *ring = vertex->rings; ring; ring = ring->next) {
        TVgMeshEdgeRef g = ring->edge;
        bool found = false;
        do {
            if (ZiMeshRing_IsFree(ZiMesh_LeftRing(g))) {
                found = true;
                break;
            }
            g = ZiMesh_Onext(g);
        } while (!ZiMeshEdgeRef_Equal(g, ring->edge));
        if (!found) continue;
        for (TVgMeshEdgeRef y = ZiMesh_Onext(g); !ZiMeshEdgeRef_Equal(y, g);) {
            if (!ZiMeshRing_IsFree(ZiMesh_LeftRing(y))) {
                y = ZiMesh_Onext(y);
                continue;
            }
            if (ZiMesh_Splice(y, g) != kVgSuccess) return false;
            // After the splice, y has gone to another ring, so the walk restarts just behind g, in
            // the ring that g kept.
            y = ZiMesh_Onext(g);
        }
    }
    return true;
}

/* A face moved into a container as its holes brings its corners along;
 * a vertex both already had a corner at would be left with two for one
 * pair, of which only one can be read, copied or written. The container's
 * is kept and the face's released, before the contours are joined. */
void iDropSecondCorners(TVgMeshPrivate *m, TVgMeshNode *container, TVgMeshNode *face) {
    for (TVgMeshRing *c = face->rings; c; c = c->next) {
        if (c->edge.record == NULL) continue;
        TVgMeshEdgeRef d = c->edge;
        do {
            const TVgMeshEdgeRef x = ZiMesh_Rot(d);
            TVgMeshCorner **slot = ZiMesh_CornerSlot(x);
            if (TVgMeshCorner *corner = *slot) {
                if (ZiMesh_FindCorner(ZiMesh_OriginRing(x)->owner, container)) {
                    *slot = NULL;
                    // One corner is held in the slots of both edges that border it. Both are
                    // emptied before the release, so neither is left pointing at a freed corner.
                    TVgMeshCorner **twin = ZiMesh_CornerSlot(ZiMesh_Flip(ZiMesh_Onext(x)));
                    if (*twin == corner) *twin = NULL;
                    ZiMesh_ReleaseCorner(m, corner);
                }
            }
            d = ZiMesh_Onext(d);
        } while (!ZiMeshEdgeRef_Equal(d, c->edge));
    }
}

// Updates are resumed on failure too, so the delay is always balanced; an earlier failure takes
// precedence over the result of resuming.
TVgStatus iResume(TVgMeshPrivate *m, TVgStatus status) {
    const TVgStatus resumed = ZiMesh_PrivateResumeUpdates(m);
    return status == kVgSuccess ? resumed : status;
}

// A mark borrowed from the top bit of an edge record's nextIndex[0] while ZiMesh_FaceDelete
// collects edges. It must be gone again before the delete ends.
enum : uint8_t { kCollected = 0x80 };

}  // namespace

extern "C" {

/* Helpers ------------------------------------------------------------------------------------ */

uint32_t ZiMesh_ClassifyVertexPair(TVgMeshNode *a, TVgMeshNode *b) {
    if (a == b) return 2;
    bool seen = false;
    for (TVgMeshRing *ring = a->rings; ring; ring = ring->next) {
        TVgMeshEdgeRef e = ring->edge;
        do {
            if (ZiMesh_DestRing(e)->owner == b) {
                if (!ZiMeshRing_IsFree(ZiMesh_LeftRing(e)) && !ZiMeshRing_IsFree(ZiMesh_RightRing(e))) return 3;
                if (seen) return 4;
                seen = true;
            }
            e = ZiMesh_Onext(e);
        } while (!ZiMeshEdgeRef_Equal(e, ring->edge));
    }
    return seen ? 0 : 1;
}

TVgBoolean ZiMesh_FindFaceEdge(TVgMeshNode *a, TVgMeshNode *b, TVgMeshRing *prevRing, TVgMeshRing *firstRing,
                               TVgMeshEdgeRef *edge) {
    uint32_t joining = 0;
    return iFindFaceEdge(a, b, prevRing, firstRing, edge, &joining) ? kVgTrue : kVgFalse;
}

// A face with holes adds up its contours: an outer contour of 5 and a hole of 3 give 8. With one
// contour the cached count is trusted, so it has to be kept current by whoever changes the
// contour.
uint32_t ZiMesh_FaceVertexCount(TVgMeshNode *face) {
    if (face->rings && face->rings->next == NULL) return ZiMeshNode_CachedCount(face);
    uint32_t n = 0;
    for (TVgMeshRing *c = face->rings; c; c = c->next)
        if (c->edge.record) n += ZiMesh_OrbitLength(c->edge);
    return n;
}

// The buffer can be handed in again for the next face, as only count is reset. It stays the
// caller's to free, also on failure, when it still holds the points gathered so far.
TVgBoolean ZiMesh_GatherFacePoints(TVgMeshNode *face, TVgPoint3D **points, uint32_t *capacity, uint32_t *count) {
    *count = 0;
    TVgMeshIterator it;
    for (TVgMeshNode *v = ZiMesh_FirstFaceVertex(face, &it); v; v = ZiMesh_NextFaceVertex(&it)) {
        if (*count == *capacity) {
            // Sizes run 10, 15, 20 and so on.
            const uint32_t grown = *capacity ? *capacity + 5 : 10;
            TVgPoint3D *p = (TVgPoint3D *)ZiMemory_Reallocate(*points, grown * (uint32_t)sizeof(TVgPoint3D));
            if (p == NULL) return kVgFalse;
            *points = p;
            *capacity = grown;
        }
        (*points)[(*count)++] = v->point;
    }
    return kVgTrue;
}

void ZiMesh_ComputeFacePlane(uint32_t count, const TVgPoint3D *points, TVgPlaneEquation *plane) {
    if (count > 0 && ZiPolygon_ComputePlaneEquation(count, points, plane, sizeof(TVgPoint3D))) return;
    // For points that give no plane, a plane facing along x is put through the first point: x = 2
    // gives the constant -2. With no points the constant is 0.
    plane->normal = TVgVector3D{1.0f, 0.0f, 0.0f};
    plane->constant = count > 0 ? -points[0].x : 0.0f;
}

// Sets the general flag for a face with several contours or with corners that do not all turn
// alike, and reports whether the flag changed. It reads the cached count, so that must be brought
// up to date first; below 4 a single contour is never general.
TVgBoolean ZiMesh_UpdateFaceShape(TVgMeshNode *face) {
    const bool was = (face->flags & ZcMeshNodeGeneral) != 0;
    face->flags &= ~(uint32_t)ZcMeshNodeGeneral;
    TVgMeshRing *first = face->rings;
    if (first && first->next) {
        face->flags |= ZcMeshNodeGeneral;
    } else if (first && first->edge.record && ZiMeshNode_CachedCount(face) >= 4) {
        /* Every corner must turn the way the first one does, in one plane. */
        const uint32_t n = ZiMesh_OrbitLength(first->edge);
        TVgMeshEdgeRef d = first->edge;
        TVgPoint3D p[3];
        p[0] = iRightOwner(d)->point;
        d = ZiMesh_Onext(d);
        p[1] = iRightOwner(d)->point;
        TVgVector3D reference = {0, 0, 0};
        TVgMeshEdgeRef walk = ZiMesh_Onext(d);
        // Each step tests one corner from three successive points, and the walk wraps round: a
        // quad tests 0 1 2, then 1 2 3, 2 3 0 and 3 0 1.
        for (uint32_t k = 0; k < n; ++k) {
            p[2] = iRightOwner(walk)->point;
            TVgVector3D u, w, normal;
            ZiPoint3D_Subtract(&p[1], &p[0], &u);
            ZiPoint3D_Subtract(&p[2], &p[1], &w);
            ZiVector3D_Cross(&u, &w, &normal);
            // No normal means that the three points lie on a line or coincide, so the turn has no
            // direction to compare.
            if (ZiVector3D_Normalize(&normal, &normal) == NULL) {
                face->flags |= ZcMeshNodeGeneral;
                break;
            }
            if (k == 0) {
                // The limit 0.984 allows about 10 degrees between normals. A corner turning
                // inwards in the same plane gives -1 and makes the face general.
                reference = normal;
            } else if (ZiVector3D_Dot(&normal, &reference) < 0.984f) {
                face->flags |= ZcMeshNodeGeneral;
                break;
            }
            p[0] = p[1];
            p[1] = p[2];
            walk = ZiMesh_Onext(walk);
        }
    }
    return was != ((face->flags & ZcMeshNodeGeneral) != 0) ? kVgTrue : kVgFalse;
}

/* Vertices ----------------------------------------------------------------------------------- */

TVgMeshNode *ZiMesh_VertexNew(TVgObject mesh, const TVgVertex3D *vertex) {
    TVgMeshPrivate *m = ZiMesh_GetPrivate(mesh);
    ZiMesh_PrivateDelayUpdates(m);
    TVgMeshComponentRecord *c = ZiMesh_GetNewNodeComponent(m, ZcMeshNodeVertex);
    TVgMeshNode *v = c ? ZiMesh_NewNode(c, ZcMeshNodeVertex) : NULL;
    if (v == NULL) {
        ZiMesh_PrivateResumeUpdates(m);
        return NULL;
    }
    ZiMesh_MarkDirty(c);
    v->point = vertex->point;
    v->cacheCount = 0;
    v->index = m->nextIndex[0]++;
    ++m->numVertices;
    v->attributeSet = vertex->attributeSet ? ZiShared_GetReference(vertex->attributeSet) : NULL;
    ZiMesh_DiscardDecompositions(m);
    // The vertex is complete by now and has no edges, so a failed update is taken back by an
    // ordinary delete.
    if (ZiMesh_PrivateResumeUpdates(m) != kVgSuccess) {
        ZiMesh_VertexDelete(mesh, v);
        return NULL;
    }
    return v;
}

// Deletes every face around the vertex first, which also removes the edges no other face needs. If
// one of those deletes fails, the vertex stays, but faces deleted before it are not brought back.
TVgStatus ZiMesh_VertexDelete(TVgObject mesh, TVgMeshNode *vertex) {
    TVgMeshPrivate *m = ZiMesh_GetPrivate(mesh);
    if (!ZiMesh_CheckVertex(m, vertex, "ZiMesh_VertexDelete")) return kVgFailure;
    ZiMesh_PrivateDelayUpdates(m);
    TGrowList<TVgMeshNode *> faces;
    if (!iVertexFaces(vertex, &faces)) return iResume(m, kVgFailure);
    for (uint32_t i = 0; i < faces.count; ++i)
        if (ZiMesh_FaceDelete(mesh, faces.data[i]) != kVgSuccess) return iResume(m, kVgFailure);
    /* Edges left without a face of a failed edit still hold it. */
    if (vertex->rings) return iResume(m, kVgFailure);
    --m->numVertices;
    ZiMesh_FreeNode(vertex);
    ZiMesh_DiscardDecompositions(m);
    // Indices are not renumbered here but on the next index query, so a run of deletes pays for it
    // once.
    m->flags |= ZcMeshIndicesStale;
    return iResume(m, kVgSuccess);
}

TVgStatus ZiMesh_GetVertexCoordinates(TVgObject, TVgMeshNode *vertex, TVgPoint3D *point) {
    *point = vertex->point;
    return kVgSuccess;
}

TVgStatus ZiMesh_SetVertexCoordinates(TVgObject mesh, TVgMeshNode *vertex, const TVgPoint3D *point) {
    TVgMeshPrivate *m = ZiMesh_GetPrivate(mesh);
    if (!ZiMesh_CheckVertex(m, vertex, "ZiMesh_SetVertexCoordinates")) return kVgFailure;
    vertex->point = *point;
    vertex->flags |= ZcMeshNodeGeometryChanged;
    if (vertex->component) vertex->component->flags |= ZcMeshComponentChanged;
    m->flags |= ZcMeshCoordinatesChanged;
    bool reshaped = false;
    // A face touching the vertex more than once is visited again; the second check finds its flag
    // unchanged, so a reshaping seen earlier must be kept in reshaped and not overwritten.
    for (TVgMeshRing *ring = vertex->rings; ring; ring = ring->next) {
        TVgMeshEdgeRef x = ring->edge;
        do {
            TVgMeshNode *face = iRightOwner(x);
            if (iIsFace(face)) {
                face->flags |= ZcMeshNodeGeometryChanged;
                if (face->component) face->component->flags |= ZcMeshComponentChanged;
                if (ZiMesh_UpdateFaceShape(face)) reshaped = true;
            }
            x = ZiMesh_Onext(x);
        } while (!ZiMeshEdgeRef_Equal(x, ring->edge));
    }
    // A moved point alone needs no rebuild; it is asked for only when some face became general or
    // stopped being so.
    if (reshaped) m->flags |= ZcMeshRebuild;
    // Only a decomposition into a triangle mesh is dropped here; one of another type is kept.
    if (m->decomposition && ZiGeometry_GetType(m->decomposition) == kVgGeometryTypeTriMesh)
        ZiShared_ReleaseHeld(&m->decomposition);
    return kVgSuccess;
}

TVgStatus ZiMesh_GetVertexIndex(TVgObject mesh, TVgMeshNode *vertex, uint32_t *index) {
    TVgMeshPrivate *m = ZiMesh_GetPrivate(mesh);
    if (m->flags & ZcMeshIndicesStale) ZiMesh_UpdateIndices(m);
    *index = vertex->index;
    return kVgSuccess;
}

// A vertex is inside only if it has a single fan that does not touch the boundary. One without
// edges, or with two or more fans, counts as on the boundary.
TVgStatus ZiMesh_GetVertexOnBoundary(TVgObject, TVgMeshNode *vertex, TVgBoolean *onBoundary) {
    TVgMeshRing *ring = vertex->rings;
    *onBoundary = ring && ring->next == NULL && !ZiMesh_RingTouchesBoundary(ring) ? kVgFalse : kVgTrue;
    return kVgSuccess;
}

TVgStatus ZiMesh_GetVertexComponent(TVgObject, TVgMeshNode *vertex, TVgMeshComponentRecord **component) {
    *component = vertex->component;
    return kVgSuccess;
}

// The caller receives a reference of its own to release, or NULL when there is no set.
TVgStatus ZiMesh_GetVertexAttributeSet(TVgObject, TVgMeshNode *vertex, TVgObject *attributeSet) {
    *attributeSet = vertex->attributeSet ? ZiShared_GetReference(vertex->attributeSet) : NULL;
    return kVgSuccess;
}

TVgStatus ZiMesh_SetVertexAttributeSet(TVgObject mesh, TVgMeshNode *vertex, TVgObject attributeSet) {
    TVgMeshPrivate *m = ZiMesh_GetPrivate(mesh);
    if (!ZiMesh_CheckVertex(m, vertex, "ZiMesh_SetVertexAttributeSet")) return kVgFailure;
    ZiShared_ReplaceHeld(&vertex->attributeSet, attributeSet);
    ZiMesh_DiscardDecompositions(m);
    return kVgSuccess;
}

/* Faces ----------------------------------------------------------------------------------------- */

TVgMeshNode *ZiMesh_FaceNew(TVgObject mesh, uint32_t numVertices, TVgMeshNode *const *vertices,
                            TVgObject attributeSet) {
    TVgMeshPrivate *m = ZiMesh_GetPrivate(mesh);
    if (numVertices < 3 || numVertices >= ZcMeshMaxFaceVertices) {
        ZmError_Post(kVgErrorInvalidParameter, ZiError_FormatString("%s: Invalid number of vertices", "ZiMesh_FaceNew"));
        return NULL;
    }
    for (uint32_t i = 0; i < numVertices; ++i)
        if (!ZiMesh_CheckVertex(m, vertices[i], "ZiMesh_FaceNew")) return NULL;

    // All working memory is had before the mesh is touched, so running out here needs no undoing.
    // Faces of up to 10 vertices stay off the heap, and their journal fits as well: 3 * 10 + 1 =
    // 31.
    TWork<TVgMeshNode *, 10> v;
    TWork<TVgMeshEdgeRef, 10> slots;
    TWork<bool, 10> used;
    TWork<TJournalEntry, 31> entries;
    if (!v.Reserve(numVertices) || !slots.Reserve(numVertices) || !used.Reserve(numVertices) ||
        !entries.Reserve(3 * (uint64_t)numVertices + 1))
        return NULL;
    memcpy(v.data, vertices, numVertices * sizeof(TVgMeshNode *));
    uint32_t n = numVertices;
    bool isolated = iDropRepeats(v.data, &n), alone = !isolated;
    for (uint32_t i = 0; i < n; ++i) used[i] = false;
    if (!isolated && !iChooseEdges(v.data, n, slots.data, used.data, &alone)) {
        alone = false;
        // Some pairs may have been given edges before the choice was refused. Clearing them all
        // makes iBuild create every edge anew.
        for (uint32_t i = 0; i < n; ++i) used[i] = false;
    }

    ZiMesh_PrivateDelayUpdates(m);
    TVgMeshComponentRecord *fc = ZiMesh_GetNewNodeComponent(m, ZcMeshNodeFace);
    TVgMeshNode *face = fc ? ZiMesh_NewNode(fc, ZcMeshNodeFace) : NULL;
    if (face == NULL) {
        ZiMesh_PrivateResumeUpdates(m);
        return NULL;
    }
    ZiMesh_MarkDirty(fc);
    face->index = m->nextIndex[1]++;
    ++m->numFaces;
    // Uses n, the count after repeats were dropped, not the number passed in.
    ZiMeshNode_SetCachedCount(face, n);

    TJournal journal;
    journal.entries = entries.data;
    if (!iBuild(journal, v.data, n, slots.data, used.data, fc->boundary)) {
        // The edges go back first, then the counters, so the next face gets the index this one
        // had.
        journal.Undo();
        --m->numFaces;
        --m->nextIndex[1];
        ZiMesh_FreeNode(face);
        ZiMesh_PrivateResumeUpdates(m);
        return NULL;
    }
    journal.Commit();
    // Records that the edges taken depended on the order in which the faces were made.
    if (!alone) m->flags |= ZcMeshListAsMade;
    // Until now the left side of the built loop belonged to the boundary node. The inverse
    // rotation of slot 0 starts on that side, so moving its ring hands the whole contour to the
    // face.
    ZiMesh_MoveRing(ZiMesh_InvRot(slots[0]), face);
    face->attributeSet = attributeSet ? ZiShared_GetReference(attributeSet) : NULL;
    ZiMesh_UpdateFaceShape(face);
    ZiMesh_DiscardDecompositions(m);
    if (ZiMesh_PrivateResumeUpdates(m) != kVgSuccess) {
        ZiMesh_FaceDelete(mesh, face);
        return NULL;
    }
    return face;
}

// Frees the face's sides to the boundary node, deletes edges that then have no face on either
// side, and parts the fans at its vertices. Allocation for the contours, edges and vertices comes
// first, so a shortage there leaves the mesh unchanged.
TVgStatus ZiMesh_FaceDelete(TVgObject mesh, TVgMeshNode *face) {
    TVgMeshPrivate *m = ZiMesh_GetPrivate(mesh);
    if (!ZiMesh_CheckFace(m, face, "ZiMesh_FaceDelete")) return kVgFailure;
    ZiMesh_PrivateDelayUpdates(m);
    /* Everything the delete needs is had before anything changes. */
    TGrowList<TVgMeshRing *> contours;
    TGrowList<TVgMeshEdgeRef> around;
    TGrowList<uint32_t> ends; /* where each contour's references end in around */
    TGrowList<TVgMeshRing *> made;
    bool ok = true;
    for (TVgMeshRing *c = face->rings; c && ok; c = c->next) {
        ok = contours.Add(c);
        TVgMeshEdgeRef d = c->edge;
        do {
            // The rotated edge leaves a corner vertex with the face on its left.
            ok = ok && around.Add(ZiMesh_Rot(d));
            d = ZiMesh_Onext(d);
        } while (ok && !ZiMeshEdgeRef_Equal(d, c->edge));
        ok = ok && ends.Add(around.count);
        TVgMeshRing *ring = ok ? ZiMeshMemory_NewRing() : NULL;
        ok = ring && made.Add(ring);
        // A ring that could not be listed is freed at once, as the clean-up below only reaches
        // listed ones.
        if (ring && !ok) ZiMeshMemory_FreeRing(ring);
    }
    TWork<TVgMeshNode *, 16> vertices;
    if (!ok || !vertices.Reserve(around.count)) {
        for (uint32_t i = 0; i < made.count; ++i) ZiMeshMemory_FreeRing(made.data[i]);
        return iResume(m, kVgFailure);
    }
    TVgMeshNode *boundary = face->component->boundary;
    for (uint32_t k = 0, i = 0; k < contours.count; ++k) {
        for (; i < ends.data[k]; ++i) {
            TVgMeshEdgeRef x = around.data[i];
            /* the vertex's component is split anew where the face held it
             * together */
            ZiMesh_MarkDirty(ZiMesh_OriginRing(x)->owner->component);
            TVgMeshCorner **slot = ZiMesh_CornerSlot(x);
            if (TVgMeshCorner *corner = *slot) {
                *slot = NULL;
                TVgMeshCorner **twin = ZiMesh_CornerSlot(ZiMesh_Flip(ZiMesh_Onext(x)));
                if (*twin == corner) *twin = NULL;
                ZiMesh_ReleaseCorner(m, corner);
            }
        }
        TVgMeshRing *ring = made.data[k];
        ring->edge = contours.data[k]->edge;
        ZiMesh_NodeAddRing(boundary, ring);
        // Every contour gets its new ring before the face is freed, so no edge still refers to a
        // ring of the face. From here on the face's sides count as free.
        ZiMesh_SetRing(contours.data[k]->edge, ring, kVgTrue);
    }
    --m->numFaces;
    ZiMesh_FreeNode(face);
    ZiMesh_DiscardDecompositions(m);
    m->flags |= ZcMeshIndicesStale;

    /* The vertices of the face, each once; then each edge once (an edge
     * the face ran along twice is handled at its first passage). */
    uint32_t numVertices = 0, numEdges = 0;
    // Vertices are gathered before the edges, because the next loop compacts around in place and
    // the deletes after it change the rings. The parity flag marks those already taken.
    for (uint32_t i = 0; i < around.count; ++i) {
        TVgMeshNode *v = ZiMesh_OriginRing(around.data[i])->owner;
        if (ZiMeshNode_Kind(v) == ZcMeshNodeVertex && !(v->flags & ZcMeshNodeParity)) {
            v->flags |= ZcMeshNodeParity;
            vertices[numVertices++] = v;
        }
    }
    for (uint32_t i = 0; i < around.count; ++i) {
        TVgMeshEdgeRecord *r = around.data[i].record;
        if (r->nextIndex[0] & kCollected) continue;
        r->nextIndex[0] |= kCollected;
        // numEdges never runs ahead of i, so no entry is overwritten before it has been read.
        around.data[numEdges++] = around.data[i];
    }
    TVgStatus status = kVgSuccess;
    for (uint32_t i = 0; i < numEdges; ++i) {
        TVgMeshEdgeRef x = around.data[i];
        // The mark is cleared before the edge can be deleted, and also after a failure, so none is
        // left behind.
        x.record->nextIndex[0] &= (uint8_t)~kCollected;
        // The left side was freed above, so a free right side means that no face uses the edge. An
        // edge the face ran along on both sides qualifies too.
        if (status == kVgSuccess && ZiMeshRing_IsFree(ZiMesh_RightRing(x)) && ZiMesh_DeleteEdge(x) != kVgSuccess)
            status = kVgFailure;
    }
    /* The gaps the face left at each of its vertices part its fans: each
     * fan keeps one gap. */
    for (uint32_t i = 0; i < numVertices; ++i) {
        // The flag is cleared even when an earlier step failed; only the splitting is skipped.
        vertices[i]->flags &= ~(uint32_t)ZcMeshNodeParity;
        if (status == kVgSuccess && !iSplitFans(vertices[i])) status = kVgFailure;
    }
    return iResume(m, status);
}

// The face's rings are relinked, not copied, so contour pointers held by a caller stay valid. They
// go behind the container's own contours, and the first of them is returned.
TVgMeshRing *ZiMesh_FaceToContour(TVgObject mesh, TVgMeshNode *container, TVgMeshNode *face) {
    TVgMeshPrivate *m = ZiMesh_GetPrivate(mesh);
    const char *name = "ZiMesh_FaceToContour";
    if (!iIsFace(face) || !iIsFace(container)) {
        ZmError_Post(kVgErrorInvalidParameter, ZiError_FormatString("%s: A face was not passed into this routine", name));
        return NULL;
    }
    if (ZiMesh_NodeMesh(face) != m || ZiMesh_NodeMesh(container) != m) {
        ZmError_Post(kVgErrorInvalidParameter, ZiError_FormatString("%s: Face is not in the given mesh", name));
        return NULL;
    }
    if (face == container) {
        ZmError_Post(kVgErrorInvalidParameter, ZiError_FormatString("%s: Container is the face itself", name));
        return NULL;
    }
    ZiMesh_PrivateDelayUpdates(m);
    --m->numFaces;
    // Must come while the rings still belong to the face: afterwards its corners would count as
    // the container's and could not be told apart.
    iDropSecondCorners(m, container, face);
    TVgMeshRing *first = face->rings;
    TVgMeshRing *last = container->rings;
    while (last && last->next) last = last->next;
    for (TVgMeshRing *c = first; c; c = c->next) c->owner = container;
    if (first) {
        first->prev = last;
        if (last)
            last->next = first;
        else
            container->rings = first;
    }
    // Cut off before the node is freed, because the rings now belong to the container.
    face->rings = NULL;
    ZiMesh_MarkDirty(face->component);
    ZiMesh_MarkDirty(container->component);
    ZiMesh_FreeNode(face);
    // The recount goes before the shape check, which reads the cached count.
    iRecount(container);
    ZiMesh_UpdateFaceShape(container);
    ZiMesh_DiscardDecompositions(m);
    m->flags |= ZcMeshIndicesStale;
    if (ZiMesh_PrivateResumeUpdates(m) != kVgSuccess) return NULL;
    return first;
}

TVgMeshNode *ZiMesh_ContourToFace(TVgObject mesh, TVgMeshRing *contour) {
    TVgMeshPrivate *m = ZiMesh_GetPrivate(mesh);
    const char *name = "ZiMesh_ContourToFace";
    if (contour == NULL) {
        ZmError_Post(kVgErrorInvalidParameter, ZiError_FormatString("%s: No contour given", name));
        return NULL;
    }
    if (!ZiMesh_CheckContour(m, contour, name)) return NULL;
    TVgMeshNode *old = contour->owner;
    // Taking the only contour would leave the old face with none. Any other may go, even the
    // first, in which case the next one heads the list.
    if (old->rings == contour && contour->next == NULL) {
        ZmError_Post(kVgErrorInvalidParameter, ZiError_FormatString("%s: Contour is the face's only contour", name));
        return NULL;
    }
    ZiMesh_PrivateDelayUpdates(m);
    TVgMeshComponentRecord *fc = ZiMesh_GetNewNodeComponent(m, ZcMeshNodeFace);
    TVgMeshNode *face = fc ? ZiMesh_NewNode(fc, ZcMeshNodeFace) : NULL;
    if (face == NULL) {
        ZiMesh_PrivateResumeUpdates(m);
        return NULL;
    }
    ZiMesh_MarkDirty(fc);
    face->index = m->nextIndex[1]++;
    ++m->numFaces;
    ZiMesh_MarkDirty(old->component);
    ZiMesh_MoveRing(contour->edge, face);
    // Both faces are recounted before their shape is checked; the old one may be down to a single
    // contour, for which the cached count is read again.
    iRecount(face);
    iRecount(old);
    ZiMesh_UpdateFaceShape(face);
    ZiMesh_UpdateFaceShape(old);
    const TVgStatus resumed = ZiMesh_PrivateResumeUpdates(m);
    ZiMesh_DiscardDecompositions(m);
    return resumed == kVgSuccess ? face : NULL;
}

TVgStatus ZiMesh_GetFaceNumVertices(TVgObject, TVgMeshNode *face, uint32_t *numVertices) {
    *numVertices = ZiMesh_FaceVertexCount(face);
    return kVgSuccess;
}

// Points of all contours are used, and degenerate ones still succeed with the fallback plane.
// Failure means only that the points could not be gathered.
TVgStatus ZiMesh_GetFacePlaneEquation(TVgObject, TVgMeshNode *face, TVgPlaneEquation *plane) {
    TVgPoint3D *points = NULL;
    uint32_t capacity = 0, count = 0;
    const bool gathered = ZiMesh_GatherFacePoints(face, &points, &capacity, &count);
    if (gathered) ZiMesh_ComputeFacePlane(count, points, plane);
    ZiMemory_Free(points);
    return gathered ? kVgSuccess : kVgFailure;
}

TVgStatus ZiMesh_GetFaceNumContours(TVgObject, TVgMeshNode *face, uint32_t *numContours) {
    uint32_t n = 0;
    for (TVgMeshRing *c = face->rings; c; c = c->next) ++n;
    *numContours = n;
    return kVgSuccess;
}

TVgStatus ZiMesh_GetFaceIndex(TVgObject mesh, TVgMeshNode *face, uint32_t *index) {
    TVgMeshPrivate *m = ZiMesh_GetPrivate(mesh);
    if (m->flags & ZcMeshIndicesStale) ZiMesh_UpdateIndices(m);
    *index = face->index;
    return kVgSuccess;
}

TVgStatus ZiMesh_GetFaceComponent(TVgObject, TVgMeshNode *face, TVgMeshComponentRecord **component) {
    TVgMeshRing *c = face->rings;
    *component = c && c->edge.record ? ZiMesh_OriginRing(ZiMesh_Rot(c->edge))->owner->component : NULL;
    return kVgSuccess;
}

TVgStatus ZiMesh_GetFaceAttributeSet(TVgObject, TVgMeshNode *face, TVgObject *attributeSet) {
    *attributeSet = face->attributeSet ? ZiShared_GetReference(face->attributeSet) : NULL;
    return kVgSuccess;
}

TVgStatus ZiMesh_SetFaceAttributeSet(TVgObject mesh, TVgMeshNode *face, TVgObject attributeSet) {
    TVgMeshPrivate *m = ZiMesh_GetPrivate(mesh);
    if (!ZiMesh_CheckFace(m, face, "ZiMesh_SetFaceAttributeSet")) return kVgFailure;
    ZiShared_ReplaceHeld(&face->attributeSet, attributeSet);
    ZiMesh_DiscardDecompositions(m);
    return kVgSuccess;
}

}  // extern "C"
