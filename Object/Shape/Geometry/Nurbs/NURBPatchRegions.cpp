/*
 * The regions of the patch tessellator's cells and the points they share.
 * A cell crossed by trim pieces walks counterclockwise from piece to piece
 * along its sides into closed regions; a cell no piece crosses is inside
 * (its boundary is its region) or outside, as the floods from whole sides
 * and its own closed loops decide. Side points are placed at the finer of
 * the two cells' steps and evaluated once: the cell across a side, and the
 * pieces that continue a curve there, take the same points and, as far as
 * the continuity of the surface across the grid line allows, the same
 * stored positions and normals, so that neighbouring cells meet without
 * cracks.
 */
#include "Object/Shape/Geometry/Nurbs/NURBPatchTessPrivate.h"

#include "Object/Shape/Geometry/GeometryUtilities.h"
#include "System/Memory.h"

#include <initializer_list>
#include <math.h>

namespace {

/* Sides and corners --------------------------------------------------------------- */

TVgUVGridNode *iAcross(TVgUVGridNode *cell, int side) {
    switch (side) {
        case ZcSideTop: return cell->up;
        case ZcSideBottom: return cell->down;
        case ZcSideLeft: return cell->left;
        default: return cell->right;
    }
}
int iOpposite(int side) { return side == ZcSideTop ? ZcSideBottom : side == ZcSideBottom ? ZcSideTop : side ^ 1; }
int iNextSide(int side) {
    const int next[4] = {ZcSideLeft, ZcSideRight, ZcSideBottom, ZcSideTop};
    return next[side];
}
bool iAlongU(int side) { return side == ZcSideTop || side == ZcSideBottom; }
/* The class of the grid line the side lies on. */
int32_t iSideClass(const TVgUVGridNode *cell, int side) {
    switch (side) {
        case ZcSideTop: return cell->up->vClass;
        case ZcSideBottom: return cell->vClass;
        case ZcSideLeft: return cell->uClass;
        default: return cell->right->uClass;
    }
}
int iStartCorner(int side) {
    const int corners[4] = {ZcCornerTopRight, ZcCornerBottomLeft, ZcCornerTopLeft, ZcCornerBottomRight};
    return corners[side];
}
int iEndCorner(int side) {
    const int corners[4] = {ZcCornerTopLeft, ZcCornerBottomRight, ZcCornerBottomLeft, ZcCornerTopRight};
    return corners[side];
}
TVgTrimPoint iCornerPoint(const TVgUVGridNode *c, int corner) {
    const float u = corner == ZcCornerTopLeft || corner == ZcCornerBottomLeft ? c->u : c->right->u;
    const float v = corner == ZcCornerBottomLeft || corner == ZcCornerBottomRight ? c->v : c->up->v;
    return TVgTrimPoint{u, v, -1, -1, -1};
}
bool iSame(const TVgTrimPoint &a, const TVgTrimPoint &b) { return a.u == b.u && a.v == b.v; }
TVgTrimPoint *iFirst(TVgTrimPolyline *p) { return &p->first->points[0]; }
TVgTrimPoint *iLast(TVgTrimPolyline *p) { return &p->last->points[p->last->count - 1]; }

void iShare(TVgUVGridNode *node, int corner, int32_t position) {
    if (node) node->corners[corner][0] = position;
}

/* The corner's indices, evaluated once; the position goes to the cells
 * meeting there across lines on which positions meet. Normals at grid
 * points stay each cell's own. */
bool iCorner(TVgUVGridNode *c, int corner, TVgNURBPatchTessInfo *info, TVgTrimPoint *point) {
    int32_t *slot = c->corners[corner];
    *point = iCornerPoint(c, corner);
    point->positionIndex = slot[0];
    point->normalIndex = slot[1];
    if (!ZiNURBPatchTess_EvaluatePoint(point, info)) return false;
    if (slot[0] == -1) {
        const int32_t p = point->positionIndex;
        slot[0] = p;
        const bool acrossU = c->uClass != 0, acrossV = c->vClass != 0;
        const bool acrossRight = c->right->uClass != 0, acrossUp = c->up->vClass != 0;
        switch (corner) {
            case ZcCornerTopLeft:
                if (acrossUp) {
                    iShare(c->up, ZcCornerBottomLeft, p);
                    if (acrossU) iShare(c->up->left, ZcCornerBottomRight, p);
                }
                if (acrossU) iShare(c->left, ZcCornerTopRight, p);
                break;
            case ZcCornerBottomRight:
                if (acrossRight) {
                    iShare(c->right, ZcCornerBottomLeft, p);
                    if (acrossV) iShare(c->right->down, ZcCornerTopLeft, p);
                }
                if (acrossV) iShare(c->down, ZcCornerTopRight, p);
                break;
            case ZcCornerBottomLeft:
                if (acrossU) {
                    iShare(c->left, ZcCornerBottomRight, p);
                    if (acrossV) iShare(c->left->down, ZcCornerTopRight, p);
                }
                if (acrossV) iShare(c->down, ZcCornerTopLeft, p);
                break;
            default:
                if (acrossRight) {
                    iShare(c->right, ZcCornerTopLeft, p);
                    if (acrossUp) iShare(c->right->up, ZcCornerBottomLeft, p);
                }
                if (acrossUp) iShare(c->up, ZcCornerBottomRight, p);
                break;
        }
    }
    slot[1] = point->normalIndex;
    return true;
}

/* Gives the point its corner's indices. */
bool iTakeCorner(TVgUVGridNode *c, int corner, TVgTrimPoint *point, TVgNURBPatchTessInfo *info) {
    TVgTrimPoint k;
    if (!iCorner(c, corner, info, &k)) return false;
    point->positionIndex = k.positionIndex;
    point->normalIndex = k.normalIndex;
    return true;
}

/* Both cells of a side use the finer of their two steps. */
float iSideStep(TVgUVGridNode *c, int side) {
    const TVgUVGridNode *n = iAcross(c, side);
    const float own = iAlongU(side) ? c->du : c->dv;
    if (n == NULL) return own;
    return fminf(own, iAlongU(side) ? n->du : n->dv);
}

/* Side runs --------------------------------------------------------------------- */

/* A run from a (exclusive) to b at the side's step: its n - 1 inner points
 * by repeated addition, then b itself when the end is included (else the
 * last inner point is b less one step). Points that the addition could not
 * move apart in single precision, or that it carried past b, are left out,
 * and *even tells whether none was. */
TVgTrimPolyline *iSideRun(TVgUVGridNode *c, int side, const TVgTrimPoint &a, const TVgTrimPoint &b, bool includeEnd,
                          TVgNURBPatchTessInfo *info, bool *even) {
    const bool alongU = iAlongU(side);
    const float length = fabsf(alongU ? b.u - a.u : b.v - a.v);
    const float steps = ceilf(length / iSideStep(c, side));
    /* Steps come from the cells; a run past a cell's 64 is a bad step. */
    const int32_t n = steps > 1.0f ? (int32_t)fminf(steps, 1024.0f) : 1;
    TVgTrimPolyline *run = ZiTrimPolyline_New(n, &info->pool);
    if (run == NULL) return NULL;
    const float du = (b.u - a.u) / (float)n, dv = (b.v - a.v) / (float)n;
    const float lo = alongU ? fminf(a.u, b.u) : fminf(a.v, b.v), hi = alongU ? fmaxf(a.u, b.u) : fmaxf(a.v, b.v);
    int32_t count = 0;
    TVgTrimPoint p = {a.u, a.v, -1, -1, -1}, previous = p;
    auto add = [&](const TVgTrimPoint &q) {
        const float along = alongU ? q.u : q.v;
        if (iSame(q, previous) || iSame(q, b) || !(along > lo && along < hi)) return;
        run->first->points[count++] = q;
        previous = q;
    };
    for (int32_t k = 1; k < n; ++k) {
        p.u += du;
        p.v += dv;
        if (!includeEnd && k == n - 1) p = TVgTrimPoint{b.u - du, b.v - dv, -1, -1, -1};
        add(p);
    }
    *even = count == (n - 1);
    if (includeEnd) run->first->points[count++] = TVgTrimPoint{b.u, b.v, -1, -1, -1};
    if (count == 0) {
        ZiMemory_Free(run->first);
        run->first = run->last = NULL;
    } else {
        run->first->count = count;
    }
    return run;
}

/* Floods -------------------------------------------------------------------------- */

/* Every untouched cell reached from start without passing a border node or
 * a cell with pieces or regions is inside. The stack is the memory layer's,
 * not the call stack, however large the grid. */
bool iFlood(TVgUVGridNode *start, TVgNURBPatchTessInfo *) {
    if (start == NULL || start->state != ZcCellUnknown) return true;
    uint32_t count = 0, capacity = 16;
    TVgUVGridNode **stack = (TVgUVGridNode **)ZiGeometry_NewArray(capacity, sizeof *stack, kVgFalse);
    if (stack == NULL) return false;
    start->state = ZcCellInside;
    stack[count++] = start;
    bool done = true;
    while (done && count) {
        TVgUVGridNode *n = stack[--count];
        for (TVgUVGridNode *m : {n->up, n->left, n->down, n->right}) {
            if (m == NULL || m->state != ZcCellUnknown) continue;
            if (count == capacity) {
                TVgUVGridNode **more =
                    (TVgUVGridNode **)ZiGeometry_ResizeArray(stack, capacity * 2, sizeof *stack);
                if (more == NULL) {
                    done = false;
                    break;
                }
                stack = more;
                capacity *= 2;
            }
            m->state = ZcCellInside;
            stack[count++] = m;
        }
    }
    ZiMemory_Free(stack);
    return done;
}

/* Whole sides ---------------------------------------------------------------------- */

/* The side's points, built once: the neighbour's run of the same side
 * walked back, keeping what the line's continuity lets the two cells
 * share, or a fresh run evaluated on this cell, which floods the cell
 * across inside. */
TVgTrimPolyline *iSide(TVgUVGridNode *c, int side, TVgNURBPatchTessInfo *info) {
    if (c->sides[side]) return c->sides[side];
    TVgUVGridNode *n = iAcross(c, side);
    TVgTrimPolyline *theirs = n ? n->sides[iOpposite(side)] : NULL;
    TVgTrimPoint end;
    if (!iCorner(c, iEndCorner(side), info, &end)) return NULL;
    TVgTrimPolyline *run = NULL;
    if (theirs) {
        const int32_t cls = iSideClass(c, side);
        const uint32_t count = ZiTrimPolyline_CountPoints(theirs);
        run = ZiTrimPolyline_New((int32_t)count, &info->pool);
        if (run == NULL) return NULL;
        TVgTrimPoint *to = run->first->points;
        TVgTrimPolylineIterator it = ZiTrimPolylineIterator_Previous(ZiTrimPolyline_End(theirs));
        for (uint32_t q = 0; q + 1 < count; ++q, it = ZiTrimPolylineIterator_Previous(it)) {
            TVgTrimPoint p = *ZiTrimPolylineIterator_Point(it);
            if (cls == 0) p.positionIndex = -1;
            if (cls != 2) p.normalIndex = -1;
            p.spareIndex = -1;
            *to++ = p;
        }
        *to = end;
        c->sides[side] = run;
        return run;
    }
    bool even = true;
    run = iSideRun(c, side, iCornerPoint(c, iStartCorner(side)), end, true, info, &even);
    if (run == NULL) return NULL;
    c->sides[side] = run;
    TVgTrimPolylineSegment *s = run->first;
    s->points[s->count - 1] = end;
    const bool column = !iAlongU(side) && even;
    if (column ? !ZiNURBPatchTess_EvaluateColumn(s->points, (uint32_t)s->count, info)
               : !ZiNURBPatchTess_EvaluatePolyline(run, info))
        return NULL;
    return iFlood(n, info) ? run : NULL;
}

/* Appends a copy of the side that shares its points. */
bool iAppendSide(TVgUVGridNode *c, int side, TVgTrimPolyline **R, TVgNURBPatchTessInfo *info) {
    TVgTrimPolyline *run = iSide(c, side, info);
    TVgTrimPolyline *shared = run ? ZiTrimPolyline_Share(run) : NULL;
    if (shared == NULL) return false;
    ZiTrimPolyline_Join(R, shared);
    return true;
}

/* Pieces and their joints -------------------------------------------------------- */

/* Which side a point of the cell's boundary lies on; each corner belongs to
 * the side that ends there. */
int iSideOf(const TVgUVGridNode *c, const TVgTrimPoint &p) {
    if (p.v == c->up->v && p.u < c->right->u) return ZcSideTop;
    if (p.v == c->v && p.u > c->u) return ZcSideBottom;
    if (p.u == c->u && p.v < c->up->v) return ZcSideLeft;
    return ZcSideRight;
}

/* How far ahead of p along the side's direction a point lies. */
float iAhead(int side, const TVgTrimPoint &p, const TVgTrimPoint &q) {
    switch (side) {
        case ZcSideTop: return p.u - q.u;
        case ZcSideBottom: return q.u - p.u;
        case ZcSideLeft: return p.v - q.v;
        default: return q.v - p.v;
    }
}

/* The first point of a polyline past its start that is not at its start;
 * from the end backwards when backwards is set. */
const TVgTrimPoint *iNeighbour(TVgTrimPolyline *p, bool backwards) {
    TVgTrimPolylineIterator it = backwards ? ZiTrimPolyline_End(p) : ZiTrimPolyline_Begin(p);
    const TVgTrimPoint *at = ZiTrimPolylineIterator_Point(it);
    for (uint32_t q = ZiTrimPolyline_CountPoints(p); q > 1; --q) {
        it = backwards ? ZiTrimPolylineIterator_Previous(it) : ZiTrimPolylineIterator_Next(it);
        const TVgTrimPoint *o = ZiTrimPolylineIterator_Point(it);
        if (!iSame(*o, *at)) return o;
    }
    return NULL;
}

/* The angle from the side's direction, counterclockwise, of the way from
 * p to q. */
double iAngleFromSide(int side, const TVgTrimPoint &p, const TVgTrimPoint &q) {
    const double tu = side == ZcSideTop ? -1.0 : side == ZcSideBottom ? 1.0 : 0.0;
    const double tv = side == ZcSideLeft ? -1.0 : side == ZcSideRight ? 1.0 : 0.0;
    const double du = (double)q.u - p.u, dv = (double)q.v - p.v;
    return atan2(tu * dv - tv * du, tu * du + tv * dv);
}

/* A piece that starts where the region's boundary came to the side, at p
 * after `before`, follows on at once only when the kept side between the
 * two lies within the cell: the way in and the way out then turn
 * clockwise from the side's direction to its reverse. Otherwise the
 * boundary only touches the side there (a hole or a notch whose vertex
 * lies on the grid line) and the region goes on along the side past it. */
bool iTouchesOnly(int side, const TVgTrimPoint &p, const TVgTrimPoint *before, TVgTrimPiece *t) {
    const TVgTrimPoint *after = iNeighbour(t->polyline, false);
    if (before == NULL || after == NULL) return false;
    return iAngleFromSide(side, p, *after) > iAngleFromSide(side, p, *before);
}

/* The piece that starts nearest ahead of p on the side; at equal distance
 * the one found first. Counts the pieces it looked at. */
TVgTrimPiece *iNextStart(TVgUVGridNode *c, int side, const TVgTrimPoint &p, const TVgTrimPoint *before,
                         uint64_t *looked) {
    TVgTrimPiece *best = NULL;
    float bestD = 0.0f;
    for (TVgTrimPiece *t = c->pieces; t; t = t->link) {
        ++*looked;
        const TVgTrimPoint &s = *iFirst(t->polyline);
        if (iSideOf(c, s) != side) continue;
        const float d = iAhead(side, p, s);
        if (d == 0.0f && iTouchesOnly(side, p, before, t)) continue;
        if (d >= 0.0f && (best == NULL || d < bestD)) {
            best = t;
            bestD = d;
        }
    }
    return best;
}

/* The class of the grid line between the cells of two pieces that meet;
 * pieces that meet at a corner (or not at all) share nothing here, the
 * corners' own indices serve them. */
int32_t iJointClass(const TVgTrimPiece *a, const TVgTrimPiece *b) {
    TVgUVGridNode *ca = a->cell, *cb = b->cell;
    if (ca->state == ZcCellBorder && cb->state == ZcCellBorder) return 0;
    if (cb == ca->up) return cb->vClass;
    if (cb == ca->down) return ca->vClass;
    if (cb == ca->left) return ca->uClass;
    if (cb == ca->right) return cb->uClass;
    return 0;
}

/* The point where piece a ends and b begins takes one stored position
 * (and across a smooth line one normal), a's when it has one. */
bool iShareJoint(TVgTrimPiece *a, TVgTrimPiece *b, TVgNURBPatchTessInfo *info) {
    if (a == NULL || b == NULL || a->polyline == NULL || b->polyline == NULL) return true;
    const int32_t cls = iJointClass(a, b);
    TVgTrimPoint *A = iLast(a->polyline), *B = iFirst(b->polyline);
    if (cls == 0 || !iSame(*A, *B)) return true;
    int32_t position = A->positionIndex != -1 ? A->positionIndex : B->positionIndex;
    int32_t normal = cls == 2 ? (A->normalIndex != -1 ? A->normalIndex : B->normalIndex) : 0;
    if (position == -1 || normal == -1) {
        TVgTrimPoint t = {A->u, A->v, position, normal, -1};
        if (!ZiNURBPatchTess_EvaluatePoint(&t, info)) return false;
        position = t.positionIndex;
        normal = t.normalIndex;
    }
    A->positionIndex = B->positionIndex = position;
    if (cls == 2) A->normalIndex = B->normalIndex = normal;
    return true;
}

void iCut(TVgTrimPiece *a, TVgTrimPiece *b) {
    if (a && a->next == b) a->next = NULL;
    if (b && b->previous == a) b->previous = NULL;
}

/* A reversed copy of a run for the cell across the side: each point keeps
 * the indices the line's class lets the two cells share, the first one
 * included. */
TVgTrimPolyline *iReverseAcross(TVgTrimPolyline *run, int32_t cls, TVgNURBPatchTessInfo *info) {
    TVgTrimPolyline *r = ZiTrimPolyline_Reverse(run, cls != 0, cls == 2, kVgFalse, &info->pool);
    if (r && r->first) {
        TVgTrimPoint *p = iFirst(r);
        if (cls == 0) p->positionIndex = -1;
        if (cls != 2) p->normalIndex = -1;
        p->spareIndex = -1;
    }
    return r;
}

/* The walk ------------------------------------------------------------------------ */

struct TVgRegionWalk {
    TVgUVGridNode *cell;
    TVgNURBPatchTessInfo *info;
    TVgTrimPiece *first; /* P0, whose polyline the region grows from */
    TVgTrimPiece *current;
    TVgTrimPolyline *R;
};

/* N's points close the region when N is the first piece, else extend it. */
void iAppendPiece(TVgRegionWalk &w, TVgTrimPiece *N) {
    if (N == w.first) {
        ZiTrimPolyline_Close(w.R);
    } else {
        ZiTrimPolyline_Join(&w.R, N->polyline);
        N->polyline = NULL;
    }
}

/* The current piece has been followed to its end: it no longer takes part
 * in any joint. */
void iLeaveCurrent(TVgRegionWalk &w) {
    if (w.current != w.first) ZiNURBPatchTess_FreePiece(w.current);
    w.current = NULL;
}

/* From the current piece's end E to the end corner K of the side. */
bool iToEndCorner(TVgRegionWalk &w, int s) {
    TVgTrimPiece *C = w.current, *M = C->next;
    TVgTrimPoint *E = iLast(w.R);
    const int k = iEndCorner(s);
    bool done = true;
    if (iSame(*E, iCornerPoint(w.cell, k))) {
        done = iTakeCorner(w.cell, k, E, w.info) && iShareJoint(C, M, w.info);
        iCut(C, M);
        iLeaveCurrent(w);
        return done;
    }
    TVgTrimPoint K;
    bool even = true;
    TVgTrimPolyline *run = NULL;
    if (!iShareJoint(C, M, w.info) || !iCorner(w.cell, k, w.info, &K) ||
        (run = iSideRun(w.cell, s, *E, K, true, w.info, &even)) == NULL)
        return false;
    *iLast(run) = K;
    done = ZiNURBPatchTess_EvaluatePolyline(run, w.info);
    if (done && M && M->cell == iAcross(w.cell, s)) {
        /* M now begins at K and runs along the shared side down to E. */
        TVgTrimPolyline *reversed = iReverseAcross(run, iSideClass(w.cell, s), w.info);
        done = reversed != NULL;
        if (done) {
            ZiTrimPolyline_Join(&reversed, M->polyline);
            M->polyline = reversed;
        }
    }
    iCut(C, M);
    iLeaveCurrent(w);
    ZiTrimPolyline_Join(&w.R, run);
    return done;
}

/* From the current piece's end E along the side to N's start S. */
bool iAlongToPiece(TVgRegionWalk &w, int s, TVgTrimPiece *N) {
    TVgTrimPiece *C = w.current, *M = C->next, *Q = N->previous;
    TVgTrimPoint *E = iLast(w.R), *S = iFirst(N->polyline);
    const int k = iEndCorner(s);
    const TVgTrimPoint K = iCornerPoint(w.cell, k);
    if (iSame(*E, K) && !iTakeCorner(w.cell, k, E, w.info)) return false;
    if (iSame(*S, K) && !iTakeCorner(w.cell, k, S, w.info)) return false;
    const float d = fabsf(iAlongU(s) ? S->u - E->u : S->v - E->v);
    if (!(d >= iSideStep(w.cell, s))) {
        if (d == 0.0f) {
            if (!ZiNURBPatchTess_EvaluatePoint(E, w.info)) return false;
            S->positionIndex = E->positionIndex;
            S->normalIndex = E->normalIndex;
        }
        const bool done = iShareJoint(C, M, w.info) && iShareJoint(Q, N, w.info);
        iCut(C, M);
        iCut(Q, N);
        iLeaveCurrent(w);
        iAppendPiece(w, N);
        return done;
    }
    bool even = true;
    TVgTrimPolyline *run = NULL;
    if (!iShareJoint(C, M, w.info) || !iShareJoint(Q, N, w.info) ||
        (run = iSideRun(w.cell, s, *E, *S, false, w.info, &even)) == NULL)
        return false;
    bool done = ZiNURBPatchTess_EvaluatePolyline(run, w.info);
    TVgUVGridNode *across = iAcross(w.cell, s);
    const int32_t cls = iSideClass(w.cell, s);
    const bool qAcross = Q && Q->cell == across && Q->polyline, mAcross = M && M->cell == across && M->polyline;
    TVgTrimPiece *gone = NULL;
    if (done && qAcross) {
        /* The cell across walks the same points: Q runs on along the side
         * into M. */
        TVgTrimPolyline *reversed = iReverseAcross(run, cls, w.info);
        done = reversed != NULL;
        if (done) ZiTrimPolyline_Join(&Q->polyline, reversed);
        if (done && mAcross && M == Q) {
            ZiTrimPolyline_Close(Q->polyline);
            done = ZiNURBPatchTess_AddRegion(Q->cell, Q->polyline);
            Q->polyline = NULL;
            ZiNURBPatchTess_RemovePiece(Q);
            gone = Q;
        } else if (done && mAcross) {
            ZiTrimPolyline_Join(&Q->polyline, M->polyline);
            M->polyline = NULL;
            Q->next = M->next;
            if (M->next) M->next->previous = Q;
            M->next = NULL;
            ZiNURBPatchTess_RemovePiece(M);
            gone = M;
        }
    } else if (done && mAcross) {
        /* No piece across comes to S: M begins there and runs along the
         * side down to E. */
        TVgTrimPolyline *withS = ZiTrimPolyline_Share(run);
        done = withS && ZiTrimPolyline_AppendPoint(S->u, S->v, &withS, &w.info->pool);
        if (done) {
            *iLast(withS) = *S;
            TVgTrimPolyline *reversed = iReverseAcross(withS, cls, w.info);
            done = reversed != NULL;
            if (done) {
                ZiTrimPolyline_Join(&reversed, M->polyline);
                M->polyline = reversed;
            }
        }
        ZiTrimPolyline_Dispose(withS);
    }
    iCut(C, M);
    iCut(Q, N);
    if (gone) ZiNURBPatchTess_FreePiece(gone);
    iLeaveCurrent(w);
    ZiTrimPolyline_Join(&w.R, run);
    iAppendPiece(w, N);
    return done;
}

/* From the side's start corner E, where the region stands, to N's start S. */
bool iFromStartCorner(TVgRegionWalk &w, int s, TVgTrimPiece *N) {
    TVgTrimPiece *Q = N->previous;
    TVgTrimPoint *S = iFirst(N->polyline);
    const TVgTrimPoint E = *iLast(w.R);
    const float d = fabsf(iAlongU(s) ? S->u - E.u : S->v - E.v);
    bool done = iShareJoint(Q, N, w.info);
    if (done && iSame(*S, iCornerPoint(w.cell, iEndCorner(s)))) {
        /* The whole side: the side's own points, which the cell across
         * takes as they are. */
        done = iAppendSide(w.cell, s, &w.R, w.info);
    } else if (done && d >= iSideStep(w.cell, s)) {
        bool even = true;
        TVgTrimPolyline *run = iSideRun(w.cell, s, E, *S, false, w.info, &even);
        done = run && ZiNURBPatchTess_EvaluatePolyline(run, w.info);
        if (done && Q && Q->polyline && Q->cell == iAcross(w.cell, s)) {
            /* Q runs on along the shared side up to the corner. */
            TVgTrimPolyline *reversed = iReverseAcross(run, iSideClass(w.cell, s), w.info);
            done = reversed && ZiTrimPolyline_AppendPoint(E.u, E.v, &reversed, &w.info->pool);
            if (done)
                ZiTrimPolyline_Join(&Q->polyline, reversed);
            else
                ZiTrimPolyline_Dispose(reversed);
        }
        if (run) ZiTrimPolyline_Join(&w.R, run);
    }
    iCut(Q, N);
    if (done) iAppendPiece(w, N);
    return done;
}

/* A walk that no piece ends never closes (a boundary that laps itself):
 * its region is given up rather than followed for ever. So is a walk that
 * went once round the cell, the rest of its side and all four sides whole,
 * and met no piece: none is left for it to meet. Past the walks' limit on
 * pieces looked at, the tessellation fails. */
bool iWalk(TVgRegionWalk &w, uint32_t limit, bool *closed) {
    int s = ZcSideTop;
    bool after = true;
    *closed = false;
    uint32_t emptySides = 0;
    for (uint32_t steps = 0; steps < limit; ++steps) {
        if (after) s = iSideOf(w.cell, *iLast(w.R));
        TVgTrimPiece *N =
            iNextStart(w.cell, s, *iLast(w.R), after ? iNeighbour(w.R, true) : NULL, &w.info->walkSearch);
        if (w.info->walkSearch > ZiNURBPatchTess_Limit(w.info, ZcWalkMaxSearch, ZcWalkMaxSearchPerCell)) {
            ZiNURBPatchTess_PostLimit("following round their cells than a tessellation may do");
            return false;
        }
        if (N == NULL) {
            if (++emptySides > 5) return true;
            if (!(after ? iToEndCorner(w, s) : iAppendSide(w.cell, s, &w.R, w.info))) return false;
            s = iNextSide(s);
            after = false;
            continue;
        }
        emptySides = 0;
        if (N != w.first) ZiNURBPatchTess_RemovePiece(N);
        if (!(after ? iAlongToPiece(w, s, N) : iFromStartCorner(w, s, N))) {
            if (N != w.first) ZiNURBPatchTess_FreePiece(N);
            return false;
        }
        if (N == w.first) {
            *closed = true;
            return true;
        }
        w.current = N;
        after = true;
    }
    return true;
}

/* Inside or outside of a cell whose only regions are closed loops: the
 * highest crossing of a vertical line through the first loop runs right to
 * left over a loop that bounds kept surface. */
bool iLoopsInside(TVgUVGridNode *c) {
    TVgTrimPolyline *first = c->regions->loop;
    const uint32_t n0 = ZiTrimPolyline_CountPoints(first);
    TVgTrimPolylineIterator it = ZiTrimPolyline_Begin(first);
    float lo = ZiTrimPolylineIterator_Point(it)->u, hi = lo;
    for (uint32_t q = 0; q < n0; ++q, it = ZiTrimPolylineIterator_Next(it)) {
        const float u = ZiTrimPolylineIterator_Point(it)->u;
        if (u < lo) lo = u;
        if (u > hi) hi = u;
    }
    const float m = (lo + hi) / 2.0f;
    float best = c->v - 1.0f;
    bool crossed = false, rightToLeft = false;
    for (TVgCellRegion *r = c->regions; r; r = r->next) {
        const uint32_t n = ZiTrimPolyline_CountPoints(r->loop);
        TVgTrimPolylineIterator a = ZiTrimPolyline_Begin(r->loop);
        for (uint32_t q = 0; q < n; ++q) {
            const TVgTrimPolylineIterator b = ZiTrimPolylineIterator_Next(a);
            const TVgTrimPoint *s = ZiTrimPolylineIterator_Point(a), *e = ZiTrimPolylineIterator_Point(b);
            float y = 0.0f;
            if (ZiNURBPatchTess_CrossVertical(s, e, m, &y) && y > best) {
                best = y;
                crossed = true;
                rightToLeft = e->u <= s->u;
            }
            a = b;
        }
    }
    return !crossed || !rightToLeft;
}

}  // namespace

bool ZiNURBPatchTess_AddRegion(TVgUVGridNode *cell, TVgTrimPolyline *loop) {
    /* A loop of fewer than three distinct points has nothing inside. */
    uint32_t distinct = 0;
    const uint32_t n = ZiTrimPolyline_CountPoints(loop);
    TVgTrimPolylineIterator it = ZiTrimPolyline_Begin(loop);
    for (uint32_t q = 0; q < n && distinct < 3; ++q) {
        const TVgTrimPolylineIterator next = ZiTrimPolylineIterator_Next(it);
        distinct += !iSame(*ZiTrimPolylineIterator_Point(it), *ZiTrimPolylineIterator_Point(next));
        it = next;
    }
    if (distinct < 3) {
        ZiTrimPolyline_Dispose(loop);
        return true;
    }
    TVgCellRegion *region = (TVgCellRegion *)ZiMemory_Allocate(sizeof *region);
    if (region == NULL) {
        ZiTrimPolyline_Dispose(loop);
        return false;
    }
    region->loop = loop;
    region->next = cell->regions;
    cell->regions = region;
    return true;
}

bool ZiNURBPatchTess_AddCellBoundary(TVgUVGridNode *c, TVgNURBPatchTessInfo *info) {
    c->state = ZcCellBuilt;
    TVgTrimPolyline *R = NULL;
    for (int side : {ZcSideTop, ZcSideLeft, ZcSideBottom, ZcSideRight})
        if (!iAppendSide(c, side, &R, info)) {
            ZiTrimPolyline_Dispose(R);
            return false;
        }
    ZiTrimPolyline_Close(R);
    return ZiNURBPatchTess_AddRegion(c, R);
}

bool ZiNURBPatchTess_BuildCellRegions(TVgUVGridNode *cell, TVgNURBPatchTessInfo *info) {
    if (cell->state == ZcCellUnknown && cell->regions) {
        if (iLoopsInside(cell)) return ZiNURBPatchTess_AddCellBoundary(cell, info);
        cell->state = ZcCellBuilt;
        return true;
    }
    uint32_t pieces = 0;
    for (TVgTrimPiece *t = cell->pieces; t; t = t->link) ++pieces;
    /* Each step takes a piece or turns a corner: a walk round every side
     * for each piece is more than a closed boundary needs. */
    const uint32_t limit = 5 * (pieces + 2);
    while (cell->pieces) {
        TVgTrimPiece *P0 = cell->pieces;
        if (ZiTrimPolyline_CountPoints(P0->polyline) < 2) {
            /* A piece of a curve through the corner: no region of its own. */
            ZiNURBPatchTess_RemovePiece(P0);
            ZiTrimPolyline_Dispose(P0->polyline);
            ZiNURBPatchTess_FreePiece(P0);
            continue;
        }
        TVgRegionWalk w = {cell, info, P0, P0, P0->polyline};
        bool closed = false;
        const bool done = iWalk(w, limit, &closed);
        if (w.current && w.current != P0) {
            ZiTrimPolyline_Dispose(w.current->polyline);
            ZiNURBPatchTess_FreePiece(w.current);
        }
        ZiNURBPatchTess_RemovePiece(P0);
        P0->polyline = NULL;
        ZiNURBPatchTess_FreePiece(P0);
        if (!done) {
            ZiTrimPolyline_Dispose(w.R);
            return false;
        }
        if (!closed) {
            ZiTrimPolyline_Dispose(w.R);
            continue;
        }
        if (!ZiNURBPatchTess_AddRegion(cell, w.R)) return false;
    }
    return true;
}

bool ZiNURBPatchTess_TakeCornerIndices(TVgUVGridNode *cell, TVgNURBPatchTessInfo *info) {
    for (TVgCellRegion *r = cell->regions; r; r = r->next) {
        const uint32_t n = ZiTrimPolyline_CountPoints(r->loop);
        TVgTrimPolylineIterator it = ZiTrimPolyline_Begin(r->loop);
        for (uint32_t q = 0; q < n; ++q, it = ZiTrimPolylineIterator_Next(it)) {
            TVgTrimPoint *p = ZiTrimPolylineIterator_Point(it);
            const bool left = p->u == cell->u, right = p->u == cell->right->u;
            const bool bottom = p->v == cell->v, top = p->v == cell->up->v;
            if (!(left || right) || !(bottom || top)) continue;
            const int corner = left ? (top ? ZcCornerTopLeft : ZcCornerBottomLeft)
                                    : (top ? ZcCornerTopRight : ZcCornerBottomRight);
            if (!iTakeCorner(cell, corner, p, info)) return false;
        }
    }
    return true;
}
