/*
 * Trim polylines: segments of pooled points in a doubly linked list, and
 * what the patch tessellator does with them. Splitting shares a segment's
 * points instead of copying them; the points themselves are freed only
 * with the pool. Every operation that can fail allocates what it needs
 * before it changes a link, so a failure leaves its polylines as they were.
 */
#include "Object/Shape/Geometry/Nurbs/TrimPolyline.h"

#include "System/Memory.h"

#include <string.h>

// Keeps trim curves as headers over linked segments, each a window of consecutive points in a pool
// block. Points are made through the pool or the buffered builder, then polylines are split,
// joined, closed into rings and spliced by relinking segments. A ring is recognised by its first
// segment having a previous one, and walks over it stop on returning to the first or reaching the
// last. Headers and segments are freed one by one, but the pool must outlive every polyline that
// uses its points. The builder is a single global, used in the order begin, buffer, end.
struct TVgTrimPointBlock {
    TVgTrimPoint *points;
    TVgTrimPointBlock *next;
};

namespace {

/* The builder's buffer and the polyline it feeds: one build at a time. */
struct TVgTrimBuilder {
    // Collects points so that a segment and pool block are made per 32 points rather than per
    // point.
    TVgTrimPoint buffer[32];
    int32_t fill;
    // NULL when no build is under way; buffering and ending then fail.
    TVgTrimPolyline *building;
};
TVgTrimBuilder ZgTrimBuilder;

TVgTrimPolyline *iHeader(TVgTrimPolylineSegment *first, TVgTrimPolylineSegment *last) {
    TVgTrimPolyline *p = (TVgTrimPolyline *)ZiMemory_Allocate(sizeof *p);
    if (p) *p = TVgTrimPolyline{first, last};
    return p;
}

// Makes only the window, unlinked; the points are the caller's, which lets splits and shared
// copies reuse existing ones.
TVgTrimPolylineSegment *iSegment(TVgTrimPoint *points, int32_t count) {
    TVgTrimPolylineSegment *s = (TVgTrimPolylineSegment *)ZiMemory_Allocate(sizeof *s);
    if (s) *s = TVgTrimPolylineSegment{points, count, NULL, NULL};
    return s;
}

// Marks all three indices unset with -1, so overwriting a point also discards the indices it had.
void iSet(TVgTrimPoint *p, float u, float v) { *p = TVgTrimPoint{u, v, -1, -1, -1}; }
// Compares exactly, without a tolerance: points merge only when their coordinates are equal as
// floats.
bool iAt(const TVgTrimPoint *p, float u, float v) { return p->u == u && p->v == v; }

TVgTrimPolylineSegment *iOnePoint(float u, float v, TVgTrimPointPool *pool) {
    TVgTrimPolylineSegment *s = ZiTrimPolyline_NewSegment(1, pool);
    if (s) iSet(s->points, u, v);
    return s;
}

// NULL for an empty polyline, as for the last point below.
TVgTrimPoint *iFirstPoint(const TVgTrimPolyline *p) { return p->first ? &p->first->points[0] : NULL; }
TVgTrimPoint *iLastPoint(const TVgTrimPolyline *p) { return p->last ? &p->last->points[p->last->count - 1] : NULL; }

/* The indices of from that are set go to to. */
void iKeepIndices(const TVgTrimPoint *from, TVgTrimPoint *to) {
    // Negative means unset, so index 0 is carried over and an unset one never erases a value
    // already in the target.
    if (from->positionIndex >= 0) to->positionIndex = from->positionIndex;
    if (from->normalIndex >= 0) to->normalIndex = from->normalIndex;
    if (from->spareIndex >= 0) to->spareIndex = from->spareIndex;
}

/* Drops the first point of an open polyline; a segment left empty goes. */
void iDropFirst(TVgTrimPolyline *p) {
    // The polyline must have a segment, and must be open: on a ring the last segment would still
    // link to the one freed here.
    TVgTrimPolylineSegment *s = p->first;
    if (s->count > 1) {
        // Only the window moves. The dropped point stays in the pool, where other segments may
        // still show it.
        ++s->points;
        --s->count;
        return;
    }
    p->first = s->next;
    if (p->first)
        p->first->previous = NULL;
    else
        p->last = NULL;
    ZiMemory_Free(s);
}

// Moves the buffered points into a new segment at the end of the build. On failure the buffer and
// its fill are kept, so the flush can be tried again.
bool iFlush(TVgTrimPointPool *pool) {
    TVgTrimBuilder &b = ZgTrimBuilder;
    if (b.fill == 0) return true;
    TVgTrimPolylineSegment *s = ZiTrimPolyline_NewSegment(b.fill, pool);
    if (s == NULL) return false;
    memcpy(s->points, b.buffer, (size_t)b.fill * sizeof(TVgTrimPoint));
    TVgTrimPolyline *p = b.building;
    s->previous = p->last;
    if (p->last)
        p->last->next = s;
    else
        p->first = s;
    p->last = s;
    b.fill = 0;
    return true;
}

}  // namespace

extern "C" {

// Compares position only; the indices may differ.
TVgBoolean ZiTrimPoint_Equal(const TVgTrimPoint *a, const TVgTrimPoint *b) {
    return a->u == b->u && a->v == b->v ? kVgTrue : kVgFalse;
}

/* Pool ------------------------------------------------------------------------------ */

TVgTrimPoint *ZiTrimPointPool_Allocate(int32_t count, TVgTrimPointPool *pool) {
    const uint32_t header = (uint32_t)sizeof(TVgTrimPointBlock);
    // Bounds count so that the header plus the points still fits the 32-bit size computed below.
    if (count < 1 || (uint32_t)count > (UINT32_MAX - header) / sizeof(TVgTrimPoint)) return NULL;
    TVgTrimPointBlock *block =
        (TVgTrimPointBlock *)ZiMemory_Allocate(header + (uint32_t)count * (uint32_t)sizeof(TVgTrimPoint));
    if (block == NULL) return NULL;
    // The points follow their header in one allocation, so freeing the block frees both.
    block->points = (TVgTrimPoint *)(block + 1);
    block->next = pool->head;
    pool->head = block;
    return block->points;
}

// Every segment still pointing into the pool dangles afterwards. The pool itself is left empty and
// can be allocated from again.
void ZiTrimPointPool_Dispose(TVgTrimPointPool *pool) {
    for (TVgTrimPointBlock *b = pool->head; b;) {
        TVgTrimPointBlock *next = b->next;
        ZiMemory_Free(b);
        b = next;
    }
    pool->head = NULL;
}

/* Polylines and segments ---------------------------------------------------------- */

TVgTrimPolylineSegment *ZiTrimPolyline_NewSegment(int32_t count, TVgTrimPointPool *pool) {
    if (count < 1) return NULL;
    // The segment comes first because it can be freed alone if the points fail; pool points could
    // not be given back.
    TVgTrimPolylineSegment *s = iSegment(NULL, count);
    if (s == NULL) return NULL;
    s->points = ZiTrimPointPool_Allocate(count, pool);
    if (s->points == NULL) {
        ZiMemory_Free(s);
        return NULL;
    }
    return s;
}

TVgTrimPolyline *ZiTrimPolyline_New(int32_t count, TVgTrimPointPool *pool) {
    TVgTrimPolyline *p = iHeader(NULL, NULL);
    // A count below 1 is not a failure: it yields an empty polyline with no segments.
    if (p == NULL || count < 1) return p;
    p->first = p->last = ZiTrimPolyline_NewSegment(count, pool);
    if (p->first == NULL) {
        ZiMemory_Free(p);
        return NULL;
    }
    return p;
}

void ZiTrimPolyline_Dispose(TVgTrimPolyline *polyline) {
    if (polyline == NULL) return;
    /* An empty polyline has no segment to open. */
    if (polyline->first && polyline->first->previous) polyline->first->previous->next = NULL;
    // A ring was opened just above, so this walk ends at NULL instead of returning to a freed
    // segment. Pool points are not touched.
    for (TVgTrimPolylineSegment *s = polyline->first; s;) {
        TVgTrimPolylineSegment *next = s->next;
        ZiMemory_Free(s);
        s = next;
    }
    ZiMemory_Free(polyline);
}

uint32_t ZiTrimPolyline_CountPoints(const TVgTrimPolyline *polyline) {
    uint32_t n = 0;
    for (const TVgTrimPolylineSegment *s = polyline->first; s; s = s->next) {
        n += (uint32_t)s->count;
        // On a ring the last segment links back to the first; without this test the walk would not
        // end.
        if (s->next == polyline->first) break;
    }
    return n;
}

/* Iterators ------------------------------------------------------------------------ */

TVgTrimPolylineIterator ZiTrimPolyline_Begin(TVgTrimPolyline *polyline) {
    return TVgTrimPolylineIterator{polyline, polyline->first, 0};
}

TVgTrimPolylineIterator ZiTrimPolyline_End(TVgTrimPolyline *polyline) {
    // Stands on the last point itself, not past it, so a loop that stops on reaching it has not
    // yet handled that point.
    return TVgTrimPolylineIterator{polyline, polyline->last, polyline->last ? polyline->last->count - 1 : 0};
}

// Stays put at the last point of an open polyline but wraps to the first on a ring, so the caller
// needs its own stopping test.
TVgTrimPolylineIterator ZiTrimPolylineIterator_Next(TVgTrimPolylineIterator it) {
    if (it.segment == NULL) return it;
    if (it.index + 1 < it.segment->count) {
        ++it.index;
    } else if (it.segment->next) {
        it.segment = it.segment->next;
        it.index = 0;
    }
    return it;
}

// Mirrors the forward step: it stays at the first point when open and wraps to the last on a ring.
TVgTrimPolylineIterator ZiTrimPolylineIterator_Previous(TVgTrimPolylineIterator it) {
    if (it.segment == NULL) return it;
    if (it.index > 0) {
        --it.index;
    } else if (it.segment->previous) {
        it.segment = it.segment->previous;
        it.index = it.segment->count - 1;
    }
    return it;
}

// The iterator must have a segment; one taken from an empty polyline does not.
TVgTrimPoint *ZiTrimPolylineIterator_Point(TVgTrimPolylineIterator it) { return &it.segment->points[it.index]; }

// Clears the point's indices too, and the change shows in every polyline sharing the point.
void ZiTrimPolylineIterator_SetPoint(TVgTrimPolylineIterator it, float u, float v) {
    iSet(ZiTrimPolylineIterator_Point(it), u, v);
}

// Repeated calls from the beginning fill a preallocated polyline in order. After the last point of
// an open one the iterator does not move, so a further call overwrites that point.
TVgTrimPolylineIterator ZiTrimPolylineIterator_PutPoint(TVgTrimPolylineIterator it, float u, float v) {
    ZiTrimPolylineIterator_SetPoint(it, u, v);
    return ZiTrimPolylineIterator_Next(it);
}

TVgTrimPolylineIterator ZiTrimPolylineIterator_GetPoint(TVgTrimPolylineIterator it, float *u, float *v) {
    const TVgTrimPoint *p = ZiTrimPolylineIterator_Point(it);
    *u = p->u;
    *v = p->v;
    return ZiTrimPolylineIterator_Next(it);
}

/* Splitting ------------------------------------------------------------------------ */

TVgBoolean ZiTrimPolyline_SplitSegment(TVgTrimPolylineSegment *segment, int32_t index,
                                       TVgTrimPolylineSegment **tail) {
    // Nothing to cut at the segment's last point or with an index out of range: the tail is simply
    // the next segment, NULL at an open end.
    if (index < 0 || index >= segment->count - 1) {
        *tail = segment->next;
        return kVgTrue;
    }
    // Count 5 split at index 1 keeps points 0 and 1 here and gives points 2 to 4, 5 - 1 - 1 = 3 of
    // them, to the new segment. No header is updated, so callers must correct the polyline's last
    // segment.
    TVgTrimPolylineSegment *t = iSegment(segment->points + index + 1, segment->count - index - 1);
    if (t == NULL) return kVgFalse;
    t->next = segment->next;
    t->previous = segment;
    if (segment->next) segment->next->previous = t;
    segment->next = t;
    segment->count = index + 1;
    *tail = t;
    return kVgTrue;
}

// For open polylines. The iterator's point ends the first part, which reuses the original header;
// the second is NULL when no point follows.
TVgBoolean ZiTrimPolyline_Split(TVgTrimPolylineIterator it, TVgTrimPolyline **first, TVgTrimPolyline **second,
                                TVgTrimPointPool *) {
    TVgTrimPolyline *P = it.polyline;
    TVgTrimPolylineSegment *S = it.segment, *oldLast = P->last;
    const bool tail = it.index < S->count - 1 || S->next;
    TVgTrimPolyline *rest = tail ? iHeader(NULL, NULL) : NULL;
    TVgTrimPolylineSegment *T = NULL;
    if ((tail && rest == NULL) || !ZiTrimPolyline_SplitSegment(S, it.index, &T)) {
        ZiMemory_Free(rest);
        return kVgFalse;
    }
    S->next = NULL;
    if (T) {
        rest->first = T;
        // When the cut segment was the last one, its new tail is the last segment of the rest.
        rest->last = oldLast != S ? oldLast : T;
        T->previous = NULL;
    }
    P->last = S;
    *first = P;
    *second = rest;
    return kVgTrue;
}

// Both parts meet at (u, v). Cutting between (0, 0) and (1, 0) at u = 0.5 ends the first with
// (0.5, 0) and starts the second with its own (0.5, 0). A neighbour already at (u, v) is used
// instead of adding a point.
TVgBoolean ZiTrimPolyline_SplitAtPoint(TVgTrimPolylineIterator it, float u, float v, TVgTrimPolyline **first,
                                       TVgTrimPolyline **second, TVgTrimPointPool *pool) {
    TVgTrimPolyline *P = it.polyline;
    TVgTrimPolylineSegment *S = it.segment, *oldLast = P->last;
    const TVgTrimPoint *here = &S->points[it.index];
    const TVgTrimPoint *after = it.index < S->count - 1 ? &S->points[it.index + 1]
                                : S->next                 ? &S->next->points[0]
                                                          : NULL;
    /* Everything that may be needed, before any link changes. */
    TVgTrimPolylineSegment *N = NULL, *N2 = NULL, *T = NULL;
    TVgTrimPolyline *rest = NULL;
    bool made = true;
    if (!iAt(here, u, v)) made = (N = iOnePoint(u, v, pool)) != NULL;
    // With no point after the iterator there is no second part, though (u, v) may still be added
    // to the first.
    if (made && after) made = (rest = iHeader(NULL, NULL)) != NULL;
    if (made && after && !iAt(after, u, v)) made = (N2 = iOnePoint(u, v, pool)) != NULL;
    // The segment split is the last step that can fail and changes nothing when it does, so
    // freeing the new pieces is enough to undo.
    if (!made || !ZiTrimPolyline_SplitSegment(S, it.index, &T)) {
        ZiMemory_Free(N);
        ZiMemory_Free(N2);
        ZiMemory_Free(rest);
        return kVgFalse;
    }
    TVgTrimPolylineSegment *end = S;
    S->next = NULL;
    if (N) {
        S->next = N;
        N->previous = S;
        end = N;
    }
    if (T) {
        rest->last = oldLast != S ? oldLast : T;
        if (N2) {
            rest->first = N2;
            N2->next = T;
            T->previous = N2;
        } else {
            rest->first = T;
            T->previous = NULL;
        }
    }
    P->last = end;
    *first = P;
    *second = rest;
    return kVgTrue;
}

/* Growing and joining -------------------------------------------------------------- */

TVgBoolean ZiTrimPolyline_AppendPoint(float u, float v, TVgTrimPolyline **polyline, TVgTrimPointPool *pool) {
    TVgTrimPolyline *p = *polyline;
    // A point equal to the first adds nothing and counts as success, so a loop's closing point is
    // not repeated.
    if (p && p->first && iAt(iFirstPoint(p), u, v)) return kVgTrue;
    if (p == NULL && (p = iHeader(NULL, NULL)) == NULL) return kVgFalse;
    TVgTrimPolylineSegment *s = iOnePoint(u, v, pool);
    if (s == NULL) {
        // Only a header made in this call is freed; the caller's own polyline is kept.
        if (*polyline == NULL) ZiMemory_Free(p);
        return kVgFalse;
    }
    if (p->last) {
        p->last->next = s;
        s->previous = p->last;
    } else {
        p->first = s;
    }
    p->last = s;
    *polyline = p;
    return kVgTrue;
}

// Takes over source: it becomes the destination, or its segments move and its header is freed. The
// caller must not use source separately afterwards.
void ZiTrimPolyline_Join(TVgTrimPolyline **destination, TVgTrimPolyline *source) {
    TVgTrimPolyline *d = *destination;
    if (source == NULL) return;
    if (d == NULL) {
        *destination = source;
        return;
    }
    if (d != source) {
        if (source->first && d->first && iAt(iFirstPoint(source), iLastPoint(d)->u, iLastPoint(d)->v)) {
            // The joint is kept once, as the destination's last point, and takes any indices set
            // on the dropped copy.
            iKeepIndices(iFirstPoint(source), iLastPoint(d));
            iDropFirst(source);
        }
        // Dropping the shared point can empty a one-point source, leaving nothing to link.
        if (source->first == NULL) {
            ZiMemory_Free(source);
            return;
        }
        if (d->first == NULL) {
            *d = *source;
            ZiMemory_Free(source);
            return;
        }
    } else if (d->first == NULL) {
        return;
    }
    // Joining a polyline to itself reaches here too and links its end to its start, making a ring;
    // its header must then survive.
    d->last->next = source->first;
    source->first->previous = d->last;
    d->last = source->last;
    if (d != source) ZiMemory_Free(source);
}

void ZiTrimPolyline_Close(TVgTrimPolyline *polyline) {
    // Null, empty and already closed polylines are left alone.
    if (polyline == NULL || polyline->first == NULL || polyline->first->previous) return;
    TVgTrimPoint *a = iFirstPoint(polyline), *z = iLastPoint(polyline);
    // The a != z test keeps a one-point polyline from dropping its only point. (0,0), (1,0),
    // (1,1), (0,0) becomes a ring of three points starting at (1,0).
    if (a != z && iAt(a, z->u, z->v)) {
        iKeepIndices(a, z);
        iDropFirst(polyline);
    }
    polyline->last->next = polyline->first;
    polyline->first->previous = polyline->last;
}

// Both iterators must stand on closed rings. X is inserted from A's point to the one after B, and
// Y from B's point to the one after A. Points on one ring split it in two; points on two rings
// merge them into one. Headers X and Y are consumed on success.
TVgBoolean ZiTrimPolyline_SpliceLoops(TVgTrimPolylineIterator *A, TVgTrimPolylineIterator *B, TVgTrimPolyline *X,
                                      TVgTrimPolyline *Y, TVgTrimPointPool *pool) {
    const bool sameRing = A->polyline == B->polyline;
    const TVgTrimPoint a = *ZiTrimPolylineIterator_Point(*A);
    TVgTrimPolyline *fresh = sameRing ? iHeader(NULL, NULL) : NULL;
    // Y ends with a copy of A's point, so its path arrives there before going on to the point
    // after A. This also ensures that Y has a segment to link below.
    if ((sameRing && fresh == NULL) || !ZiTrimPolyline_AppendPoint(a.u, a.v, &Y, pool)) {
        ZiMemory_Free(fresh);
        return kVgFalse;
    }
    TVgTrimPolylineSegment *SA = A->segment, *TA = NULL, *TB = NULL;
    const int32_t aIndex = A->index;
    /* Splits keep each ring's order of points, so a failed one leaves the
     * loops as they were. */
    if (!ZiTrimPolyline_SplitSegment(SA, aIndex, &TA)) {
        ZiMemory_Free(fresh);
        return kVgFalse;
    }
    // B's point moved into the tail when it lay after A in the same segment. With A at 1 and B at
    // 4, the head keeps 2 points and B becomes index 2 of the tail.
    if (B->segment == SA && B->index > aIndex) {
        B->segment = TA;
        B->index -= SA->count;
    }
    /* B before A in A's segment: the split at B cuts that segment again, and
     * the part ending at A's point is the one that follows B. */
    const bool bBeforeA = B->segment == SA && B->index < SA->count - 1;
    if (!ZiTrimPolyline_SplitSegment(B->segment, B->index, &TB)) {
        ZiMemory_Free(fresh);
        return kVgFalse;
    }
    TVgTrimPolylineSegment *SB = B->segment;
    if (bBeforeA) SA = TB;
    // Without points in X, A's point is followed directly by the one after B.
    if (X && X->first) {
        SA->next = X->first;
        X->first->previous = SA;
        X->last->next = TB;
        TB->previous = X->last;
    } else {
        SA->next = TB;
        TB->previous = SA;
    }
    ZiMemory_Free(X);
    SB->next = Y->first;
    Y->first->previous = SB;
    Y->last->next = TA;
    TA->previous = Y->last;
    ZiMemory_Free(Y);
    // A moves to the point after its old one, and its ring now starts there and ends at the old
    // point.
    A->segment = SA->next;
    A->index = 0;
    A->polyline->first = A->segment;
    A->polyline->last = A->segment->previous;
    // B stays on its own point, which now ends its segment.
    B->segment = SB;
    B->index = SB->count - 1;
    if (sameRing) {
        *fresh = TVgTrimPolyline{SB, SB->previous};
        B->polyline = fresh;
    } else {
        // The merged ring keeps A's header; B's is freed, so other pointers to it become invalid.
        ZiMemory_Free(B->polyline);
        B->polyline = A->polyline;
    }
    return kVgTrue;
}

/* The builder ---------------------------------------------------------------------- */

TVgBoolean ZiTrimPolyline_BeginBuffered(TVgTrimPointPool *) {
    // Drops any unfinished build, whose leftover points would otherwise enter the new one.
    ZiTrimPolyline_AbandonBuffered();
    ZgTrimBuilder.building = iHeader(NULL, NULL);
    return ZgTrimBuilder.building ? kVgTrue : kVgFalse;
}

TVgBoolean ZiTrimPolyline_BufferPoint(float u, float v, TVgTrimPointPool *pool) {
    return ZiTrimPolyline_BufferPointWithIndices(u, v, -1, -1, -1, pool);
}

TVgBoolean ZiTrimPolyline_BufferPointWithIndices(float u, float v, int32_t index0, int32_t index1, int32_t index2,
                                                 TVgTrimPointPool *pool) {
    TVgTrimBuilder &b = ZgTrimBuilder;
    if (b.building == NULL) return kVgFalse;
    // The buffer is still full here only if an earlier flush failed, so that flush is retried
    // before adding.
    if (b.fill == 32 && !iFlush(pool)) return kVgFalse;
    b.buffer[b.fill++] = TVgTrimPoint{u, v, index0, index1, index2};
    // Flushes as soon as the buffer fills: 70 points become segments of 32, 32 and, at the end, 6.
    // If this flush fails, the point is still held in the buffer.
    return b.fill < 32 || iFlush(pool) ? kVgTrue : kVgFalse;
}

// Hands the polyline to the caller. A build without points gives an empty polyline, not NULL; a
// failed flush abandons the whole build.
TVgTrimPolyline *ZiTrimPolyline_EndBuffered(TVgTrimPointPool *pool) {
    TVgTrimBuilder &b = ZgTrimBuilder;
    if (b.building == NULL) return NULL;
    if (!iFlush(pool)) {
        ZiTrimPolyline_AbandonBuffered();
        return NULL;
    }
    TVgTrimPolyline *built = b.building;
    b.building = NULL;
    return built;
}

void ZiTrimPolyline_AbandonBuffered(void) {
    // Frees the header and segments; points already flushed stay in the pool.
    ZiTrimPolyline_Dispose(ZgTrimBuilder.building);
    ZgTrimBuilder.building = NULL;
    ZgTrimBuilder.fill = 0;
}

/* Copies --------------------------------------------------------------------------- */

TVgTrimPolyline *ZiTrimPolyline_Reverse(TVgTrimPolyline *polyline, TVgBoolean keep0, TVgBoolean keep1,
                                        TVgBoolean keep2, TVgTrimPointPool *pool) {
    const uint32_t n = ZiTrimPolyline_CountPoints(polyline);
    if (n > (uint32_t)INT32_MAX) return NULL;
    TVgTrimPolyline *reversed = ZiTrimPolyline_New((int32_t)n, pool);
    if (reversed == NULL || n == 0) return reversed;
    TVgTrimPoint *to = reversed->first->points;
    // The source's last point, first in the copy, keeps all its indices whatever the flags say; a,
    // b, c with no keep flags gives c with its indices, then b and a without.
    bool lastPoint = true;
    // Stopping at the first segment lets a ring be walked as well; the copy is always one open
    // segment.
    for (const TVgTrimPolylineSegment *s = polyline->last; s; s = s == polyline->first ? NULL : s->previous)
        for (int32_t k = s->count - 1; k >= 0; --k, ++to) {
            *to = s->points[k];
            if (!lastPoint) {
                if (!keep0) to->positionIndex = -1;
                if (!keep1) to->normalIndex = -1;
                if (!keep2) to->spareIndex = -1;
            }
            lastPoint = false;
        }
    return reversed;
}

// Copies headers and segments but not points, so a change to a point shows in both polylines. The
// copy is open even when the source is a ring.
TVgTrimPolyline *ZiTrimPolyline_Share(const TVgTrimPolyline *polyline) {
    TVgTrimPolyline *copy = iHeader(NULL, NULL);
    if (copy == NULL) return NULL;
    for (const TVgTrimPolylineSegment *s = polyline->first; s; s = s->next) {
        TVgTrimPolylineSegment *c = iSegment(s->points, s->count);
        if (c == NULL) {
            ZiTrimPolyline_Dispose(copy);
            return NULL;
        }
        c->previous = copy->last;
        if (copy->last)
            copy->last->next = c;
        else
            copy->first = c;
        copy->last = c;
        // Stops after the last segment, since on a ring next never becomes NULL.
        if (s == polyline->last) break;
    }
    return copy;
}

}  // extern "C"
