/*
 * Cuts of a trimmed cell's regions at their reflex extreme vertices: where
 * the boundary turns clockwise at a local extreme in u or v, an axis-
 * parallel cut from the vertex to the nearest boundary beyond it splits the
 * region in two, or joins a hole to the region around it, so that every
 * region reaches the triangulation monotone in both directions. A cut
 * carries points at the cell's step, and the gap at its far end is filled
 * with one triangle at once.
 */
#include "Object/Shape/Geometry/Nurbs/NURBPatchTessPrivate.h"

#include "VgErrors.h"

#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <initializer_list>
#include <math.h>

namespace {

typedef TVgTrimPolylineIterator It;

TVgTrimPoint *iAt(It it) { return ZiTrimPolylineIterator_Point(it); }
/* Points never move, while the segments holding them are split by cuts. */
bool iSameSpot(It a, It b) { return iAt(a) == iAt(b); }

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

struct TVgCutTarget {
    TVgCellRegion *region; /* the loop the target segment lies on */
    It start; /* T0 */
    TVgTrimPoint x;
};

/* The nearest crossing of the cut line from P on, within the cell. A
 * crossing at P itself (P on another loop's edge or on the cell's side) is
 * the nearest there can be: the cut has no length and only reconnects the
 * loops at P, where going on past it would run through what P touches. A
 * cut from inside a region first meets an edge that has the
 * region on the cut's side (regions lie left of their edges): only such
 * edges count, so the coincident edge of a neighbouring region, which runs
 * the other way, is never taken for the region's own. */
bool iFindTarget(TVgUVGridNode *cell, It at, bool horizontal, int answer, TVgCutTarget *target,
                 TVgNURBPatchTessInfo *info, bool *exhausted) {
    const TVgTrimPoint &P = *iAt(at);
    float best = horizontal ? cell->right->u - cell->u : cell->up->v - cell->v;
    bool found = false;
    for (TVgCellRegion *r = cell->regions; r; r = r->next) {
        const uint32_t n = ZiTrimPolyline_CountPoints(r->loop);
        /* Every search looks at every segment of the cell: their sum is
         * what bounds the work of a cell with many reflex vertices. */
        info->cutSearch += n;
        if (info->cutSearch > ZiNURBPatchTess_Limit(info, ZcCutMaxSearch, ZcCutMaxSearchPerCell)) {
            *exhausted = true;
            return false;
        }
        It a = ZiTrimPolyline_Begin(r->loop);
        for (uint32_t q = 0; q < n; ++q) {
            const It b = ZiTrimPolylineIterator_Next(a);
            const TVgTrimPoint *S = iAt(a), *E = iAt(b);
            float c = 0.0f;
            const bool facing = horizontal ? (answer == 1 ? E->v < S->v : E->v > S->v)
                                           : (answer == 1 ? E->u > S->u : E->u < S->u);
            if (S != &P && facing &&
                (horizontal ? ZiNURBPatchTess_CrossHorizontal(S, E, P.v, &c)
                            : ZiNURBPatchTess_CrossVertical(S, E, P.u, &c))) {
                const float d = answer == 1 ? (horizontal ? P.u : P.v) - c : c - (horizontal ? P.u : P.v);
                if (d >= 0.0f && d < best) {
                    best = d;
                    found = true;
                    target->region = r;
                    target->start = a;
                    target->x = horizontal ? TVgTrimPoint{c, P.v, -1, -1, -1} : TVgTrimPoint{P.u, c, -1, -1, -1};
                }
            }
            a = b;
        }
    }
    return found;
}

/* The cut from P to X: its points, the gap triangle at X, and the loops
 * reconnected along it. The walk's iterator moves to the first point of
 * the cut (or to T1), the first point of P's loop from now on. */
bool iCut(TVgUVGridNode *cell, It *at, TVgCellRegion *region, const TVgCutTarget &target, bool horizontal,
          uint32_t *cellPoints, TVgNURBPatchTessInfo *info) {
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

}  // namespace

bool ZiNURBPatchTess_CutCellRegions(TVgUVGridNode *cell, TVgNURBPatchTessInfo *info) {
    /* Two cuts per point a cell held are more than a well-formed region
     * needs; a degenerate one stops there. */
    uint64_t budget = 0;
    for (TVgCellRegion *r = cell->regions; r; r = r->next) budget += 2 * (uint64_t)ZiTrimPolyline_CountPoints(r->loop);
    uint32_t cellPoints = 0;
    for (TVgCellRegion *r = cell->regions; r; r = r->next) {
        It it = ZiTrimPolyline_Begin(r->loop), mark = it;
        do {
            for (bool horizontal : {true, false}) {
                const TVgTrimPoint &A = *iAt(ZiTrimPolylineIterator_Previous(it)), &P = *iAt(it),
                                   &B = *iAt(ZiTrimPolylineIterator_Next(it));
                const int answer = horizontal ? iTestU(A, P, B) : iTestV(A, P, B);
                TVgCutTarget target{};
                bool exhausted = false;
                if (answer == 0 || budget == 0 || !iFindTarget(cell, it, horizontal, answer, &target, info, &exhausted)) {
                    if (!exhausted) continue;
                    iPostTooMuchWork();
                    return false;
                }
                --budget;
                if (!iCut(cell, &it, r, target, horizontal, &cellPoints, info)) return false;
                mark = it;
            }
            it = ZiTrimPolylineIterator_Next(it);
        } while (!iSameSpot(it, mark));
    }
    return true;
}
