/*
 * Cuts of a trimmed cell's regions at their reflex extreme vertices, so that
 * every region reaches the triangulation monotone in both directions: an
 * axis-parallel cut from the vertex to the nearest boundary beyond it, with
 * points at the cell's step and a triangle in the gap at its far end. The
 * nearest boundary is found through an index of the cell's segments by band.
 */
#include "Object/Shape/Geometry/Nurbs/NURBPatchTessPrivate.h"

#include "VgErrors.h"

#include "Object/Shape/Geometry/GeometryUtilities.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <float.h>
#include <initializer_list>
#include <math.h>

TVgCutSearchCounts ZgNURBPatchTess_CutSearch;

namespace {

typedef TVgTrimPolylineIterator It;

TVgTrimPoint *iAt(It it) { return &it.segment->points[it.index]; }

/* 1: a reflex local minimum in u, 2: a reflex local maximum, else 0. */
int iTestU(const TVgTrimPoint &A, const TVgTrimPoint &P, const TVgTrimPoint &B) {
    float y = 0.0f;
    if ((P.u < A.u && P.u <= B.u) || (P.u <= A.u && P.u < B.u)) {
        if (A.u == B.u) return A.v < B.v ? 1 : 0;
        if (B.u <= A.u) return ZiNURBPatchTess_CrossVertical(&P, &A, B.u, &y) && y < B.v ? 1 : 0;
        return ZiNURBPatchTess_CrossVertical(&P, &B, A.u, &y) && A.v < y ? 1 : 0;
    }
    if ((A.u < P.u && B.u <= P.u) || (A.u <= P.u && B.u < P.u)) {
        if (A.u == B.u) return A.v > B.v ? 2 : 0;
        if (A.u <= B.u) return ZiNURBPatchTess_CrossVertical(&P, &A, B.u, &y) && y > B.v ? 2 : 0;
        return ZiNURBPatchTess_CrossVertical(&P, &B, A.u, &y) && A.v > y ? 2 : 0;
    }
    return 0;
}

int iTestV(const TVgTrimPoint &A, const TVgTrimPoint &P, const TVgTrimPoint &B) {
    float x = 0.0f;
    if ((P.v < A.v && P.v <= B.v) || (P.v <= A.v && P.v < B.v)) {
        if (A.v == B.v) return B.u < A.u ? 1 : 0;
        if (A.v <= B.v) return ZiNURBPatchTess_CrossHorizontal(&P, &B, A.v, &x) && x < A.u ? 1 : 0;
        return ZiNURBPatchTess_CrossHorizontal(&P, &A, B.v, &x) && x > B.u ? 1 : 0;
    }
    if ((A.v < P.v && B.v <= P.v) || (A.v <= P.v && B.v < P.v)) {
        if (A.v == B.v) return A.u < B.u ? 2 : 0;
        if (A.v <= B.v) return ZiNURBPatchTess_CrossHorizontal(&A, &P, B.v, &x) && x < B.u ? 2 : 0;
        return ZiNURBPatchTess_CrossHorizontal(&B, &P, A.v, &x) && x > A.u ? 2 : 0;
    }
    return 0;
}

/* Past one of the cut limits: the tessellation fails. */
void iPostTooMuchWork() { ZiNURBPatchTess_PostLimit("cutting than a tessellation may do"); }

/* The cut from P: horizontal (a u answer) or vertical (a v answer), toward
 * smaller u or v for answer 1 and larger for answer 2. */
struct TVgCutLine {
    const TVgTrimPoint *P;
    bool horizontal;
    int answer;
};

struct TVgCutTarget {
    TVgCellRegion *region; /* the loop the target segment lies on */
    It start; /* T0 */
    TVgTrimPoint x;
};

/* Whether the segment from S to E is one the cut can end on, and the
 * distance to its crossing along the cut. A crossing at P itself (P on
 * another loop's edge or on the cell's side) is the nearest there can be:
 * the cut has no length and only reconnects the loops at P, where going on
 * past it would run through what P touches. A cut from inside a region
 * first meets an edge that has the region on the cut's side (regions lie
 * left of their edges): only such edges count, so the coincident edge of a
 * neighbouring region, which runs the other way, is never taken for the
 * region's own. */
bool iCrossing(const TVgCutLine &line, const TVgTrimPoint *S, const TVgTrimPoint *E, float *distance,
               float *crossing) {
    const TVgTrimPoint &P = *line.P;
    const bool facing = line.horizontal ? (line.answer == 1 ? E->v < S->v : E->v > S->v)
                                        : (line.answer == 1 ? E->u > S->u : E->u < S->u);
    if (S == &P || !facing ||
        !(line.horizontal ? ZiNURBPatchTess_CrossHorizontal(S, E, P.v, crossing)
                          : ZiNURBPatchTess_CrossVertical(S, E, P.u, crossing)))
        return false;
    const float from = line.horizontal ? P.u : P.v;
    *distance = line.answer == 1 ? from - *crossing : *crossing - from;
    return *distance >= 0.0f;
}

TVgTrimPoint iCrossingPoint(const TVgCutLine &line, float crossing) {
    return line.horizontal ? TVgTrimPoint{crossing, line.P->v, -1, -1, -1}
                           : TVgTrimPoint{line.P->u, crossing, -1, -1, -1};
}

/* A cut ends within its cell: no farther than the cell's width or height. */
float iCutReach(const TVgUVGridNode *cell, bool horizontal) {
    return horizontal ? cell->right->u - cell->u : cell->up->v - cell->v;
}

/* The segments of a loop in order from its first point, each as its
 * start (an iterator) and its end point; false from the callback stops. */
template <typename Visit>
void iForEachSegment(TVgTrimPolyline *loop, Visit visit) {
    TVgTrimPolylineSegment *first = loop->first;
    for (TVgTrimPolylineSegment *s = first; s;) {
        for (int32_t k = 0; k < s->count; ++k) {
            const TVgTrimPoint *E = k + 1 < s->count ? &s->points[k + 1] : s->next ? &s->next->points[0] : &s->points[k];
            if (!visit(It{loop, s, k}, E)) return;
        }
        s = s->next == first ? NULL : s->next;
    }
}

/* The nearest crossing over every segment of every loop of the cell; at
 * equal distance the segment met first (loops in list order, each from its
 * first point), so the first crossing at P itself ends the walk. */
bool iWalkTarget(TVgUVGridNode *cell, const TVgCutLine &line, TVgCutTarget *target) {
    float best = iCutReach(cell, line.horizontal);
    bool found = false;
    for (TVgCellRegion *r = cell->regions; r && !(found && best == 0.0f); r = r->next)
        iForEachSegment(r->loop, [&](It a, const TVgTrimPoint *E) {
            float d = 0.0f, c = 0.0f;
            if (iCrossing(line, iAt(a), E, &d, &c) && d < best) {
                best = d;
                found = true;
                *target = TVgCutTarget{r, a, iCrossingPoint(line, c)};
            }
            return best != 0.0f;
        });
    return found;
}

uint64_t iCellPoints(const TVgUVGridNode *cell) {
    uint64_t n = 0;
    for (const TVgCellRegion *r = cell->regions; r; r = r->next) n += ZiTrimPolyline_CountPoints(r->loop);
    return n;
}

/* The index ---------------------------------------------------------------------------
 *
 * Every point of the cell's loops has a number, kept in its spare index
 * while the cell is cut: its place (segment and position), the number of
 * the point after it (so the segment from it) and the loop it lies on. A
 * segment is filed under each band of the cell its two ends span in v (the
 * bands horizontal cuts look in) and in u (for vertical cuts), a little
 * wider than the segment so that no crossing the arithmetic finds lies
 * outside its bands; a segment over many bands is filed once among the
 * long ones, which every search looks at. A cut files its new segments and
 * leaves the entries of the two it replaced, which a search drops when it
 * finds their ends no longer following each other. A search looks at the
 * entries of its band and answers the nearest crossing; of several at one
 * distance, the one the walk meets first. A loop that splits or joins
 * another renumbers its smaller side. */

/* The most bands, the most a segment is filed under before it counts as
 * long, and how many searches of the whole cell the limit must still allow
 * for an index to be made (fewer are cheaper walked). */
enum { ZcCutBandsMost = 1024, ZcCutBandsLong = 8, ZcCutIndexSearches = 16 };

struct TVgCutPoint {
    TVgTrimPoint *point;
    TVgTrimPolylineSegment *segment;
    int32_t index;
    int32_t next; /* the point after it along its loop */
    int32_t loop;
    uint32_t mark; /* the search whose nearest segments start here */
};

/* A segment at the nearest distance a search has met so far. */
struct TVgCutTie {
    int32_t start;
    float crossing;
};

struct TVgCutEntry {
    int32_t start, end; /* the segment's points when it was filed */
    int32_t link; /* the next entry of the band, or -1 */
};

struct TVgCutLoop {
    TVgCellRegion *region;
    uint32_t size;
};

/* Bands of the cell in v (axis 0, for horizontal cuts) or u (axis 1). */
struct TVgCutAxis {
    float low, scale;
    int32_t bands;
    int32_t *heads; /* of each band */
    int32_t longHead;
};

struct TVgCutIndex {
    TVgCutPoint *points;
    uint32_t numPoints, maxPoints;
    TVgCutEntry *entries;
    uint32_t numEntries, maxEntries;
    TVgCutLoop *loops;
    uint32_t numLoops, maxLoops;
    TVgCutAxis axes[2];
    TVgCutTie *ties;
    uint32_t numTies, maxTies;
    uint32_t search; /* searches so far, the mark of the latest */
    uint64_t total; /* points on the cell's loops */
    bool built, usable;
};

/* Room for one more record in a growing array. */
template <typename T>
bool iRoom(T **array, uint32_t count, uint32_t *most) {
    if (count < *most) return true;
    const uint32_t grown = *most < 64 ? 64 : *most * 2;
    if (grown <= *most) {
        ZmError_Post(kVgErrorOutOfMemory, NULL);
        return false;
    }
    T *made = (T *)ZiGeometry_ResizeArray(*array, grown, sizeof(T));
    if (made == NULL) return false;
    *array = made;
    *most = grown;
    return true;
}

int32_t iBand(const TVgCutAxis &axis, float at) {
    const float f = (at - axis.low) * axis.scale;
    if (!(f >= 0.0f)) return 0;
    return f >= (float)axis.bands ? axis.bands - 1 : (int32_t)f;
}

/* Files the segment from start to end under the bands it may be crossed in
 * along the axis; a segment level along it is crossed nowhere. */
bool iFile(TVgCutIndex *x, int axis, int32_t start, int32_t end) {
    const TVgTrimPoint *S = x->points[start].point, *E = x->points[end].point;
    const float s = axis == 0 ? S->v : S->u, e = axis == 0 ? E->v : E->u;
    if (s == e) return true;
    TVgCutAxis &a = x->axes[axis];
    const float pad = (fabsf(s) + fabsf(e)) * 0x1p-18f + FLT_MIN;
    const float lo = fminf(s, e) - pad, hi = fmaxf(s, e) + pad;
    int32_t first = 0, last = -1;
    if (isfinite(lo) && isfinite(hi) && s == s && e == e) {
        first = iBand(a, lo);
        last = iBand(a, hi);
    }
    int32_t *heads[ZcCutBandsLong];
    int32_t n = 0;
    if (last < first || last - first >= ZcCutBandsLong) {
        heads[n++] = &a.longHead;
    } else {
        for (int32_t b = first; b <= last; ++b) heads[n++] = &a.heads[b];
    }
    for (int32_t k = 0; k < n; ++k) {
        if (!iRoom(&x->entries, x->numEntries, &x->maxEntries)) return false;
        x->entries[x->numEntries] = TVgCutEntry{start, end, *heads[k]};
        *heads[k] = (int32_t)x->numEntries++;
    }
    return true;
}

bool iFileBoth(TVgCutIndex *x, int32_t start, int32_t end) { return iFile(x, 0, start, end) && iFile(x, 1, start, end); }

/* A number for a point new to the cell's loops. */
bool iNumber(TVgCutIndex *x, TVgTrimPoint *point, int32_t loop, int32_t *number) {
    if (x->numPoints >= (uint32_t)INT32_MAX) {
        ZmError_Post(kVgErrorOutOfMemory, NULL);
        return false;
    }
    if (!iRoom(&x->points, x->numPoints, &x->maxPoints)) return false;
    *number = (int32_t)x->numPoints++;
    x->points[*number] = TVgCutPoint{point, NULL, 0, *number, loop, 0};
    point->spareIndex = *number;
    return true;
}

/* The points of the cell's loops lose their numbers. */
void iUnnumber(TVgUVGridNode *cell) {
    for (TVgCellRegion *r = cell->regions; r; r = r->next)
        iForEachSegment(r->loop, [](It a, const TVgTrimPoint *) {
            iAt(a)->spareIndex = -1;
            return true;
        });
}

void iFreeIndex(TVgCutIndex *x) {
    ZiMemory_Free(x->points);
    ZiMemory_Free(x->entries);
    ZiMemory_Free(x->loops);
    ZiMemory_Free(x->ties);
    for (TVgCutAxis &a : x->axes) ZiMemory_Free(a.heads);
    *x = TVgCutIndex{};
}

/* Numbers every point and files every segment. A cell whose loops pass one
 * point twice has no index: its searches walk. */
bool iBuildIndex(TVgCutIndex *x, TVgUVGridNode *cell) {
    x->built = true;
    iUnnumber(cell);
    for (TVgCellRegion *r = cell->regions; r; r = r->next) {
        if (!iRoom(&x->loops, x->numLoops, &x->maxLoops)) return false;
        const int32_t loop = (int32_t)x->numLoops++;
        const uint32_t n = ZiTrimPolyline_CountPoints(r->loop);
        x->loops[loop] = TVgCutLoop{r, n};
        const int32_t first = (int32_t)x->numPoints;
        It it = ZiTrimPolyline_Begin(r->loop);
        for (uint32_t q = 0; q < n; ++q, it = ZiTrimPolylineIterator_Next(it)) {
            if (iAt(it)->spareIndex != -1) return true;
            int32_t number = 0;
            if (!iNumber(x, iAt(it), loop, &number)) return false;
            x->points[number].segment = it.segment;
            x->points[number].index = it.index;
            x->points[number].next = q + 1 < n ? number + 1 : first;
        }
        x->total += n;
    }
    const float extent[2] = {cell->up->v - cell->v, cell->right->u - cell->u};
    const int32_t bands = x->numPoints / 4 < 1 ? 1 : x->numPoints / 4 > ZcCutBandsMost ? ZcCutBandsMost
                                                                                        : (int32_t)x->numPoints / 4;
    for (int axis = 0; axis < 2; ++axis) {
        TVgCutAxis &a = x->axes[axis];
        a.low = axis == 0 ? cell->v : cell->u;
        a.scale = extent[axis] > 0.0f ? (float)bands / extent[axis] : 0.0f;
        a.bands = bands;
        a.longHead = -1;
        a.heads = (int32_t *)ZiGeometry_NewArray((uint32_t)bands, sizeof(int32_t), kVgFalse);
        if (a.heads == NULL) return false;
        for (int32_t b = 0; b < bands; ++b) a.heads[b] = -1;
    }
    for (uint32_t p = 0; p < x->numPoints; ++p)
        if (!iFileBoth(x, (int32_t)p, x->points[p].next)) return false;
    x->usable = true;
    return true;
}

/* What a search answers: a target, none within the cell, the walk's
 * answer wanted, or a failure (past the limit, posted, or out of memory). */
enum { ZcCutNoTarget, ZcCutTarget, ZcCutWalk, ZcCutFailed };

/* The nearest crossing among the segments filed under the cut's band and
 * the long ones, dropping the entries of segments that are gone. Of
 * segments at the same distance the walk takes the one it meets first:
 * so does this, walking the first loop (in list order) that holds one
 * from its first point to the first of them. A crossing at P itself is
 * left to the walk, which ends at the first it meets. */
int iIndexTarget(TVgCutIndex *x, TVgUVGridNode *cell, const TVgCutLine &line, TVgCutTarget *target) {
    TVgCutAxis &a = x->axes[line.horizontal ? 0 : 1];
    float best = iCutReach(cell, line.horizontal);
    x->numTies = 0;
    uint32_t mark = ++x->search;
    for (int32_t *head : {&a.heads[iBand(a, line.horizontal ? line.P->v : line.P->u)], &a.longHead})
        for (int32_t *link = head; *link != -1;) {
            const TVgCutEntry e = x->entries[*link];
            if (x->points[e.start].next != e.end) {
                *link = e.link;
                continue;
            }
            link = &x->entries[*link].link;
            float d = 0.0f, c = 0.0f;
            if (!iCrossing(line, x->points[e.start].point, x->points[e.end].point, &d, &c) || !(d <= best)) continue;
            if (d == 0.0f) return ZcCutWalk;
            if (d < best) {
                best = d;
                x->numTies = 0;
                mark = ++x->search;
            }
            /* A segment filed again after a cut gave it back is one. */
            if (x->points[e.start].mark == mark) continue;
            if (!iRoom(&x->ties, x->numTies, &x->maxTies)) return ZcCutFailed;
            x->points[e.start].mark = mark;
            x->ties[x->numTies++] = TVgCutTie{e.start, c};
        }
    if (x->numTies == 0) return ZcCutNoTarget;
    int32_t start = x->ties[0].start;
    float crossing = x->ties[0].crossing;
    if (x->numTies > 1) {
        ++ZgNURBPatchTess_CutSearch.tied;
        TVgCellRegion *r = cell->regions;
        for (; r; r = r->next) {
            bool holds = false;
            for (uint32_t k = 0; k < x->numTies && !holds; ++k)
                holds = x->loops[x->points[x->ties[k].start].loop].region == r;
            if (holds) break;
        }
        start = -1;
        if (r)
            iForEachSegment(r->loop, [&](It it, const TVgTrimPoint *) {
                if (x->points[iAt(it)->spareIndex].mark != mark) return true;
                start = iAt(it)->spareIndex;
                return false;
            });
        if (start == -1) return ZcCutWalk;
        for (uint32_t k = 0; k < x->numTies; ++k)
            if (x->ties[k].start == start) crossing = x->ties[k].crossing;
    }
    const TVgCutPoint &s = x->points[start];
    TVgCellRegion *region = x->loops[s.loop].region;
    *target = TVgCutTarget{region, It{region->loop, s.segment, s.index}, iCrossingPoint(line, crossing)};
    return ZcCutTarget;
}

/* Puts the run of points from one up to (not with) another on the loop;
 * false when the run is longer than it may be (the index no longer matches
 * the loops). */
bool iMove(TVgCutIndex *x, It from, const TVgTrimPoint *to, int32_t loop, uint32_t most) {
    for (uint32_t k = 0; iAt(from) != to; ++k, from = ZiTrimPolylineIterator_Next(from)) {
        if (k >= most) return false;
        x->points[iAt(from)->spareIndex].loop = loop;
    }
    return true;
}

/* The points from the one after 'before' on, over what a cut changed: new
 * points get numbers and their segments are filed, and each point's place
 * is read again up to the end of the segment record holding 'through',
 * which the cut split off; *there is left on 'through'. Counts the new
 * points. False when memory runs out; *lost when the index no longer
 * matches the loops. */
bool iRenumberRun(TVgCutIndex *x, int32_t before, It it, const TVgTrimPoint *through, It *there, uint32_t *added,
                  bool *lost) {
    const int32_t loop = x->points[before].loop;
    bool reached = false;
    for (uint64_t guard = 0; guard <= (uint64_t)x->numPoints + 2 * (uint64_t)ZcCutMaxCellPoints; ++guard) {
        TVgTrimPoint *p = iAt(it);
        int32_t number = p->spareIndex;
        if (number == -1) {
            if (!iNumber(x, p, loop, &number)) return false;
            ++*added;
        }
        x->points[number].segment = it.segment;
        x->points[number].index = it.index;
        const bool fresh = x->points[before].next != number;
        x->points[before].next = number;
        if (fresh && !iFileBoth(x, before, number)) return false;
        if (p == through) {
            reached = true;
            *there = it;
        }
        if (reached && it.index == it.segment->count - 1) return true;
        before = number;
        it = ZiTrimPolylineIterator_Next(it);
    }
    *lost = true;
    return true;
}

/* What a cut made: T0 after the splice, and the new loop when the cut split
 * one loop in two. */
struct TVgCutMade {
    It far;
    TVgCellRegion *added;
};

/* Brings the index up to the loops after the cut from P (whose neighbour
 * was B) to the segment from T0 to T1; the walk's iterator stands on the
 * point after P. The loop through P runs P, the cut, T1 and on; the loop
 * through T0 runs T0, the reversed cut, P's twin, B and on. One loop split
 * in two puts its smaller part on a loop of its own, two loops joined put
 * the smaller one's points on the other's. False when memory runs out. */
bool iIndexCut(TVgCutIndex *x, It at, const TVgCutMade &made, const TVgTrimPoint *P, const TVgTrimPoint *B,
               const TVgTrimPoint *T0, const TVgTrimPoint *T1) {
    const int32_t loopP = x->points[P->spareIndex].loop, loopT = x->points[T0->spareIndex].loop;
    const uint32_t sizeP = x->loops[loopP].size, sizeT = x->loops[loopT].size;
    uint32_t nearAdded = 0, farAdded = 0;
    bool lost = false;
    It atT1 = at, atB = at;
    const It farFirst = ZiTrimPolylineIterator_Next(made.far);
    if (!iRenumberRun(x, P->spareIndex, at, T1, &atT1, &nearAdded, &lost) ||
        (!lost && !iRenumberRun(x, T0->spareIndex, farFirst, B, &atB, &farAdded, &lost)))
        return false;
    if (lost) {
        x->usable = false;
        return true;
    }
    x->total += nearAdded + farAdded;
    bool moved = true;
    if (made.added) {
        if (!iRoom(&x->loops, x->numLoops, &x->maxLoops)) return false;
        const int32_t fresh = (int32_t)x->numLoops++;
        const uint32_t whole = sizeP + nearAdded + farAdded;
        /* The smaller part, found by walking both at once. */
        It near = at, far = farFirst;
        uint32_t steps = 1;
        while (iAt(near) != P && iAt(far) != T0 && steps <= whole) {
            near = ZiTrimPolylineIterator_Next(near);
            far = ZiTrimPolylineIterator_Next(far);
            ++steps;
        }
        if (iAt(far) == T0) {
            x->loops[fresh] = TVgCutLoop{made.added, steps};
            x->loops[loopP].size = whole - steps;
            moved = iMove(x, farFirst, T0, fresh, steps) && steps <= whole;
            x->points[T0->spareIndex].loop = fresh;
        } else {
            x->loops[fresh] = TVgCutLoop{x->loops[loopP].region, steps};
            x->loops[loopP] = TVgCutLoop{made.added, whole - steps};
            moved = iMove(x, at, P, fresh, steps) && steps <= whole;
            x->points[P->spareIndex].loop = fresh;
        }
    } else {
        /* P's old loop and the cut run from B to T1, T0's old loop with the
         * reversed cut and P's twin from T1 to B. */
        const uint32_t near = sizeP + nearAdded, far = sizeT + farAdded;
        if (near <= far) {
            x->loops[loopT] = TVgCutLoop{x->loops[loopP].region, near + far};
            moved = iMove(x, atB, T1, loopT, near);
        } else {
            x->loops[loopP].size = near + far;
            moved = iMove(x, atT1, B, loopP, far);
        }
    }
    x->usable = moved;
    return true;
}

/* Finds the target of the cut, counting the segments a walk looks at
 * against the tessellation's limit (so the limit falls where it fell
 * before there was an index): through the index, or by the walk for a
 * crossing at P itself, in a cell that passes a point twice or that the
 * limit leaves few searches, and where tests ask for it. */
int iFindTarget(TVgUVGridNode *cell, const TVgCutLine &line, TVgCutTarget *target, TVgCutIndex *x,
                TVgNURBPatchTessInfo *info) {
    TVgCutSearchCounts &counts = ZgNURBPatchTess_CutSearch;
    const uint32_t mode = counts.mode;
    const uint64_t limit = ZiNURBPatchTess_Limit(info, ZcCutMaxSearch, ZcCutMaxSearchPerCell);
    if (mode != ZcCutSearchPlain && !x->built) {
        if (info->cutSearch + ZcCutIndexSearches * iCellPoints(cell) > limit)
            x->built = true;
        else if (!iBuildIndex(x, cell))
            return ZcCutFailed;
    }
    const bool indexed = mode != ZcCutSearchPlain && x->usable;
    const uint64_t points = indexed ? x->total : iCellPoints(cell);
    if (indexed && mode == ZcCutSearchChecked && points != iCellPoints(cell)) ++counts.mismatches;
    info->cutSearch += points;
    if (info->cutSearch > limit) {
        iPostTooMuchWork();
        return ZcCutFailed;
    }
    ++counts.searches;
    if (indexed) {
        const int found = iIndexTarget(x, cell, line, target);
        if (found == ZcCutFailed) return ZcCutFailed;
        if (found != ZcCutWalk) {
            ++counts.indexed;
            if (mode != ZcCutSearchChecked) return found;
            TVgCutTarget walked{};
            const bool walkedFound = iWalkTarget(cell, line, &walked);
            const bool same = (found == ZcCutTarget) == walkedFound &&
                              (!walkedFound ||
                               (walked.region == target->region && walked.start.polyline == target->start.polyline &&
                                walked.start.segment == target->start.segment &&
                                walked.start.index == target->start.index && walked.x.u == target->x.u &&
                                walked.x.v == target->x.v));
            if (!same) ++counts.mismatches;
            *target = walked;
            return walkedFound ? ZcCutTarget : ZcCutNoTarget;
        }
    }
    ++counts.walked;
    return iWalkTarget(cell, line, target) ? ZcCutTarget : ZcCutNoTarget;
}

/* The cut from P to X: its points, the gap triangle at X, and the loops
 * reconnected along it. The walk's iterator moves to the first point of
 * the cut (or to T1), the first point of P's loop from now on. */
bool iCut(TVgUVGridNode *cell, It *at, TVgCellRegion *region, const TVgCutTarget &target, bool horizontal,
          uint32_t *cellPoints, TVgNURBPatchTessInfo *info, TVgCutMade *made) {
    TVgTrimPoint *P = iAt(*at);
    const float D = horizontal ? target.x.u - P->u : target.x.v - P->v;
    const float steps = ceilf(fabsf(D / (horizontal ? cell->du : cell->dv)));
    const int32_t n = steps > 1.0f ? (int32_t)fminf(steps, 1024.0f) : 1;
    /* The cut's points, their reversed copy and the point at P on the far
     * side of the cut. */
    const uint32_t adds = 2 * (uint32_t)(n - 1) + 1;
    if (*cellPoints + adds > ZcCutMaxCellPoints || info->cutPoints + adds > ZcCutMaxPoints) {
        iPostTooMuchWork();
        return false;
    }
    *cellPoints += adds;
    info->cutPoints += adds;
    if (!ZiNURBPatchTess_EvaluatePoint(P, info)) return false;
    TVgTrimPolyline *cut = ZiTrimPolyline_New(n, &info->pool);
    if (cut == NULL) return false;
    /* Points the addition cannot move apart, or carries to the far end,
     * are left out. */
    const float step = D / (float)n, from = horizontal ? P->u : P->v, to = from + D;
    TVgTrimPoint p = *P;
    int32_t count = 0;
    float last = from;
    for (int32_t k = 1; k < n; ++k) {
        (horizontal ? p.u : p.v) += step;
        const float along = horizontal ? p.u : p.v;
        if (along == last || !(D > 0.0f ? along > from && along < to : along < from && along > to)) continue;
        cut->first->points[count++] = TVgTrimPoint{p.u, p.v, -1, -1, -1};
        last = along;
    }
    if (count == 0) {
        ZiMemory_Free(cut->first);
        cut->first = cut->last = NULL;
    } else {
        cut->first->count = count;
    }
    It T0 = target.start;
    TVgTrimPoint *t0 = iAt(T0), *t1 = iAt(ZiTrimPolylineIterator_Next(T0));
    TVgTrimPolyline *reversed = NULL;
    bool done = ZiNURBPatchTess_EvaluatePolyline(cut, info) &&
                (reversed = ZiTrimPolyline_Reverse(cut, kVgTrue, kVgTrue, kVgTrue, &info->pool)) != NULL &&
                ZiNURBPatchTess_EvaluatePoint(t0, info) && ZiNURBPatchTess_EvaluatePoint(t1, info) &&
                /* A cut of no length leaves no gap: P lies on T0 T1. */
                (D == 0.0f || ZiNURBPatchTess_EmitTriangle(count ? &cut->last->points[count - 1] : P, t0, t1, info));
    const TVgTrimPoint kept = *P;
    if (!done || !ZiTrimPolyline_SpliceLoops(at, &T0, cut, reversed, &info->pool)) {
        ZiTrimPolyline_Dispose(cut);
        ZiTrimPolyline_Dispose(reversed);
        return false;
    }
    /* The new point at P on the other side of the cut is P: the same
     * stored position and normal. */
    It twin = T0;
    for (int32_t k = 0; k <= count; ++k) twin = ZiTrimPolylineIterator_Next(twin);
    iAt(twin)->positionIndex = kept.positionIndex;
    iAt(twin)->normalIndex = kept.normalIndex;
    *made = TVgCutMade{T0, NULL};
    if (T0.polyline != at->polyline) {
        /* One loop became two: the new one is walked next. */
        TVgCellRegion *added = (TVgCellRegion *)ZiMemory_Allocate(sizeof *added);
        if (added == NULL) {
            ZiTrimPolyline_Dispose(T0.polyline);
            return false;
        }
        added->loop = T0.polyline;
        added->next = region->next;
        region->next = added;
        made->added = added;
    } else if (target.region != region) {
        /* Two loops became one: the other's header is gone. */
        for (TVgCellRegion **r = &cell->regions; *r; r = &(*r)->next)
            if (*r == target.region) {
                *r = target.region->next;
                ZiMemory_Free(target.region);
                break;
            }
    }
    return true;
}

/* The walk over one loop: A, P and B the point before the walk's, its own
 * and the one after. */
struct TVgCutWalk {
    It at, before, after;
    void Look() {
        before = ZiTrimPolylineIterator_Previous(at);
        after = ZiTrimPolylineIterator_Next(at);
    }
    void Step() {
        before = at;
        at = after;
        after = ZiTrimPolylineIterator_Next(after);
    }
};

}  // namespace

bool ZiNURBPatchTess_CutCellRegions(TVgUVGridNode *cell, TVgNURBPatchTessInfo *info) {
    /* Two cuts per point a cell held are more than a well-formed region
     * needs; a degenerate one stops there. */
    uint64_t budget = 2 * iCellPoints(cell);
    uint32_t cellPoints = 0;
    TVgCutIndex index{};
    bool done = true;
    for (TVgCellRegion *r = cell->regions; done && r; r = r->next) {
        TVgCutWalk w;
        w.at = ZiTrimPolyline_Begin(r->loop);
        w.Look();
        const TVgTrimPoint *mark = iAt(w.at);
        do {
            for (bool horizontal : {true, false}) {
                TVgTrimPoint *P = iAt(w.at);
                const int answer = horizontal ? iTestU(*iAt(w.before), *P, *iAt(w.after))
                                              : iTestV(*iAt(w.before), *P, *iAt(w.after));
                if (answer == 0 || budget == 0) continue;
                TVgCutTarget target{};
                const int found = iFindTarget(cell, TVgCutLine{P, horizontal, answer}, &target, &index, info);
                if (found == ZcCutNoTarget) continue;
                if (found == ZcCutFailed) {
                    done = false;
                    break;
                }
                --budget;
                const TVgTrimPoint *B = iAt(w.after), *T0 = iAt(target.start),
                                   *T1 = iAt(ZiTrimPolylineIterator_Next(target.start));
                TVgCutMade made{};
                done = iCut(cell, &w.at, r, target, horizontal, &cellPoints, info, &made) &&
                       (!index.usable || iIndexCut(&index, w.at, made, P, B, T0, T1));
                if (!done) break;
                w.Look();
                mark = iAt(w.at);
            }
            if (!done) break;
            w.Step();
        } while (iAt(w.at) != mark);
    }
    if (index.built) iUnnumber(cell);
    iFreeIndex(&index);
    return done;
}
