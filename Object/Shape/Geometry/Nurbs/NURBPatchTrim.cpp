/*
 * Trim curves of the patch tessellator: each curve flattened into a
 * polyline of (u, v) points at least as fine as the steps of the cells it
 * passes, its two ends tidied (closed exactly when they nearly meet, pushed
 * out past the domain when they reach its boundary), and the polyline cut
 * at every grid line it crosses into pieces, one per cell, linked along the
 * curve; a polyline that crosses no line becomes a closed loop of its cell.
 */
#include "Object/Shape/Geometry/Nurbs/NURBPatchTessPrivate.h"

#include "Math/Scalar.h"
#include "Object/Shape/Geometry/Nurbs/NURBSubdivision.h"
#include "System/Memory.h"

#include <math.h>

namespace {

/* Refinement steps a curve step is cut into at most, and how often a cut
 * step may be cut again. */
enum { ZcTrimRefineMaxSteps = 4096, ZcTrimRefineMaxDepth = 8, ZcTrimSpanMaxSteps = 1000 };

struct TVgTrimBuild {
    const TVgTrimCurveNode *curve;
    uint32_t span; /* the span position s: knots from s + 1, points from s */
    TVgNURBPatchTessInfo *info;
};

TVgTrimPoint iCurveAt(const TVgTrimBuild &b, float t) {
    TVgRationalPoint3D c;
    ZiBSpline_Evaluate3D(b.curve->controlPoints + b.span, (int32_t)b.curve->order, b.curve->knots + b.span + 1, t, &c);
    return TVgTrimPoint{c.x / c.w, c.y / c.w, -1, -1, -1};
}

bool iFinite(const TVgTrimPoint &p) { return isfinite(p.u) && isfinite(p.v); }

/* A point the curve's arithmetic carried past the float range (weights near
 * its top, summed) cannot be placed: the curve is refused, as one with such
 * control points is. */
bool iAdd(TVgTrimBuild &b, const TVgTrimPoint &p) {
    if (!iFinite(p)) return false;
    if (++b.info->trimPoints > ZiNURBPatchTess_Limit(b.info, ZcTrimMaxPoints, ZcTrimMaxPointsPerCell)) {
        ZiNURBPatchTess_PostLimit("points than a tessellation may make");
        return false;
    }
    return ZiTrimPolyline_BufferPoint(p.u, p.v, &b.info->pool) != kVgFalse;
}

/* A count from a ratio, saturated: NaN and anything below 1 are 1. */
uint32_t iSteps(float ratio, uint32_t most) {
    const float c = ceilf(ratio);
    return c > 1.0f ? (c < (float)most ? (uint32_t)c : most) : 1;
}

/* The curve from A at t0 to t1 in n steps, each step cut again where it
 * spans more than one step of the finer of the cells it touches. */
bool iRefine(TVgTrimBuild &b, TVgTrimPoint A, float t0, float t1, uint32_t n, TVgUVGridNode *cell, bool addEnd,
             int depth) {
    if (cell == NULL) cell = ZiNURBPatchTess_FindCell(b.info, A.u, A.v);
    const float dt = (t1 - t0) / (float)n;
    float t = t0 + dt, previous = t0;
    for (uint32_t i = 1; i <= n; ++i, t += dt) {
        const float at = i == n ? t1 : t;
        const TVgTrimPoint B = iCurveAt(b, at);
        TVgTrimPoint X;
        TVgUVGridNode *next = cell;
        ZiNURBPatchTess_NextCrossing(&A, &B, cell, &X, &next);
        const float du = fminf(cell->du, next->du), dv = fminf(cell->dv, next->dv);
        const uint32_t nu = iSteps(fabsf(B.u - A.u) / du, ZcTrimRefineMaxSteps);
        const uint32_t nv = iSteps(fabsf(B.v - A.v) / dv, ZcTrimRefineMaxSteps);
        const uint32_t m = nu > nv ? nu : nv;
        /* A step that single precision cannot divide any further is kept. */
        if (m > 1 && depth < ZcTrimRefineMaxDepth && previous + (at - previous) / (float)m != previous &&
            !iRefine(b, A, previous, at, m, cell, false, depth + 1))
            return false;
        if ((i < n || addEnd) && !iAdd(b, B)) return false;
        A = B;
        previous = at;
        cell = next;
    }
    return true;
}

bool iCrossesDomain(const TVgTrimPoint &a, const TVgTrimPoint &b, const TVgNURBPatchTessInfo *info) {
    float x = 0.0f;
    return ZiNURBPatchTess_CrossHorizontal(&a, &b, info->vLast, &x) ||
           ZiNURBPatchTess_CrossHorizontal(&a, &b, info->vFirst, &x) ||
           ZiNURBPatchTess_CrossVertical(&a, &b, info->uLast, &x) ||
           ZiNURBPatchTess_CrossVertical(&a, &b, info->uFirst, &x);
}

void iPushOut(TVgTrimPoint *end, const TVgTrimPoint &inner) {
    *end = TVgTrimPoint{end->u + (end->u - inner.u), end->v + (end->v - inner.v), -1, -1, -1};
}

/* The ends of a curve: pushed out by one segment when the curve reaches the
 * domain's boundary (so its ends lie in border cells, which give no
 * output), closed exactly when they nearly meet. */
void iTidyEnds(TVgTrimPolyline *p, const TVgNURBPatchTessInfo *info) {
    if (ZiTrimPolyline_CountPoints(p) < 2) return;
    const TVgTrimPolylineIterator first = ZiTrimPolyline_Begin(p), last = ZiTrimPolyline_End(p);
    TVgTrimPoint *P0 = ZiTrimPolylineIterator_Point(first), *Q0 = ZiTrimPolylineIterator_Point(last);
    const TVgTrimPoint P1 = *ZiTrimPolylineIterator_Point(ZiTrimPolylineIterator_Next(first));
    const TVgTrimPoint Q1 = *ZiTrimPolylineIterator_Point(ZiTrimPolylineIterator_Previous(last));
    const float nU = (float)(info->columns - 1), nV = (float)(info->rows - 1);
    const float epsU = (info->uLast - info->uFirst) * 0.001f / nU, epsV = (info->vLast - info->vFirst) * 0.001f / nV;
    auto inside = [&](const TVgTrimPoint &q) {
        return q.u - info->uFirst >= epsU && info->uLast - q.u >= epsU && q.v - info->vFirst >= epsV &&
               info->vLast - q.v >= epsV;
    };
    if (!iCrossesDomain(*P0, P1, info) && !iCrossesDomain(Q1, *Q0, info)) {
        if (fabsf(Q0->u - P0->u) < epsU && fabsf(Q0->v - P0->v) < epsV) {
            *Q0 = TVgTrimPoint{P0->u, P0->v, -1, -1, -1};
            return;
        }
        if (inside(*P0) && inside(*Q0)) return;
    }
    iPushOut(P0, P1);
    iPushOut(Q0, Q1);
}

/* Moves the point onto the cell's nearest side (right, left, top, bottom;
 * a later one only when strictly nearer). A cell of the last column or row
 * has no side beyond it to move to. */
void iOntoNearestSide(TVgTrimPoint *p, const TVgUVGridNode *c) {
    const float far = INFINITY;
    const float d[4] = {c->right ? c->right->u - p->u : far, p->u - c->u, c->up ? c->up->v - p->v : far, p->v - c->v};
    int side = 0;
    for (int k = 1; k < 4; ++k)
        if (d[k] < d[side]) side = k;
    float u = p->u, v = p->v;
    switch (side) {
        case 0: u = c->right->u; break;
        case 1: u = c->u; break;
        case 2: v = c->up->v; break;
        default: v = c->v; break;
    }
    *p = TVgTrimPoint{u, v, -1, -1, -1};
}

bool iTwoDistinct(TVgTrimPolyline *p) {
    const TVgTrimPoint *a = &p->first->points[0];
    for (TVgTrimPolylineSegment *s = p->first; s; s = s->next)
        for (int32_t k = 0; k < s->count; ++k)
            if (!ZiTrimPoint_Equal(a, &s->points[k])) return true;
    return false;
}

/* Attaches a piece at the front of the cell's pieces, after previous along
 * the curve. A piece of one point (a curve through a grid corner) leaves
 * the cell's state alone, so floods pass it. */
TVgTrimPiece *iAttach(TVgTrimPolyline *p, TVgUVGridNode *cell, TVgTrimPiece *previous) {
    TVgTrimPiece *piece = (TVgTrimPiece *)ZiMemory_Allocate(sizeof *piece);
    if (piece == NULL) return NULL;
    iOntoNearestSide(&p->first->points[0], cell);
    iOntoNearestSide(&p->last->points[p->last->count - 1], cell);
    *piece = TVgTrimPiece{p, cell, previous, NULL, cell->pieces};
    cell->pieces = piece;
    if (cell->state != ZcCellBorder && iTwoDistinct(p)) cell->state = ZcCellBuilt;
    if (previous) previous->next = piece;
    return piece;
}

}  // namespace

TVgTrimPolyline *ZiNURBPatchTess_TessellateTrimCurve(const TVgTrimCurveNode *curve, TVgNURBPatchTessInfo *info) {
    const uint32_t k = curve->order, n = curve->numPoints;
    const float tol = fminf(info->uLast - info->uFirst, info->vLast - info->vFirst) / 100.0f;
    if (!ZiTrimPolyline_BeginBuffered(&info->pool)) return NULL;
    TVgTrimBuild b = {curve, 0, info};
    for (uint32_t s = 0; s + k <= n; ++s) {
        const float a = curve->knots[s + k - 1], e = curve->knots[s + k];
        if (a == e) continue;
        b.span = s;
        const TVgTrimPoint A = iCurveAt(b, a);
        TVgRationalPoint3D bezier[ZcNURBPatchMaxOrder];
        ZiBSpline_SpanToBezier3D((int32_t)k, curve->knots + s + 1, curve->controlPoints + s, bezier);
        uint32_t steps = 1;
        ZiNURBSubdivision_TrimCurveCurvature(bezier, k, tol, &steps);
        steps = steps < 1 ? 1 : steps > (uint32_t)ZcTrimSpanMaxSteps ? (uint32_t)ZcTrimSpanMaxSteps : steps;
        if (!iAdd(b, A) || !iRefine(b, A, a, e, steps, NULL, s + k == n, 0)) {
            ZiTrimPolyline_AbandonBuffered();
            return NULL;
        }
    }
    TVgTrimPolyline *p = ZiTrimPolyline_EndBuffered(&info->pool);
    if (p) iTidyEnds(p, info);
    if (p && !(iFinite(*ZiTrimPolylineIterator_Point(ZiTrimPolyline_Begin(p))) &&
               iFinite(*ZiTrimPolylineIterator_Point(ZiTrimPolyline_End(p))))) {
        /* An end pushed out past the float range. */
        ZiTrimPolyline_Dispose(p);
        return NULL;
    }
    return p;
}

bool ZiNURBPatchTess_NextCrossing(const TVgTrimPoint *s, const TVgTrimPoint *e, TVgUVGridNode *c, TVgTrimPoint *x,
                                  TVgUVGridNode **next) {
    TVgTrimPoint vx = {}, hx = {};
    TVgUVGridNode *vn = NULL, *hn = NULL;
    float y = 0.0f;
    if (e->u > s->u && c->right && ZiNURBPatchTess_CrossVertical(s, e, c->right->u, &y)) {
        vx = TVgTrimPoint{c->right->u, y, -1, -1, -1};
        vn = c->right;
    } else if (e->u < s->u && c->left && ZiNURBPatchTess_CrossVertical(s, e, c->u, &y)) {
        vx = TVgTrimPoint{c->u, y, -1, -1, -1};
        vn = c->left;
    }
    if (e->v > s->v && c->up && ZiNURBPatchTess_CrossHorizontal(s, e, c->up->v, &y)) {
        hx = TVgTrimPoint{y, c->up->v, -1, -1, -1};
        hn = c->up;
    } else if (e->v < s->v && c->down && ZiNURBPatchTess_CrossHorizontal(s, e, c->v, &y)) {
        hx = TVgTrimPoint{y, c->v, -1, -1, -1};
        hn = c->down;
    }
    auto distance = [&](const TVgTrimPoint &p) {
        return (p.u - s->u) * (p.u - s->u) + (p.v - s->v) * (p.v - s->v);
    };
    /* A segment from far outside the domain can square past the float
     * range, and two infinite distances would always give the horizontal
     * crossing, which then lies beyond the cell: such distances are
     * compared in double. */
    auto far = [&](const TVgTrimPoint &p) {
        const double du = (double)p.u - s->u, dv = (double)p.v - s->v;
        return du * du + dv * dv;
    };
    auto nearer = [&]() {
        const float a = distance(vx), b = distance(hx);
        return isfinite(a) && isfinite(b) ? a < b : far(vx) < far(hx);
    };
    *next = c;
    if (vn && (hn == NULL || nearer())) {
        *x = vx;
        *next = vn;
        /* Through a corner, rounding can put the crossing a little past it,
         * beyond the other side, in a cell the walk would not follow the
         * curve into: it is kept on the side it crosses. */
        if (c->down && x->v < c->v) x->v = c->v;
        if (c->up && x->v > c->up->v) x->v = c->up->v;
    } else if (hn) {
        *x = hx;
        *next = hn;
        if (c->left && x->u < c->u) x->u = c->u;
        if (c->right && x->u > c->right->u) x->u = c->right->u;
    }
    return *next != c;
}

bool ZiNURBPatchTess_InsertTrimPolyline(TVgTrimPolyline *p, TVgNURBPatchTessInfo *info) {
    if (ZiTrimPolyline_CountPoints(p) < 2) {
        ZiTrimPolyline_Dispose(p);
        return true;
    }
    TVgUVGridNode *start = ZiNURBPatchTess_FindCell(info, p->first->points[0].u, p->first->points[0].v);
    TVgUVGridNode *cell = start;
    TVgTrimPolyline *rest = p, *opening = NULL;
    TVgTrimPiece *previous = NULL, *firstAttached = NULL;
    bool crossed = false;
    TVgTrimPolylineIterator it = ZiTrimPolyline_Begin(rest);
    bool done = true;
    for (;;) {
        const TVgTrimPolylineIterator following = ZiTrimPolylineIterator_Next(it);
        if (following.segment == it.segment && following.index == it.index) break;
        TVgTrimPoint X;
        TVgUVGridNode *d = cell;
        if (!ZiNURBPatchTess_NextCrossing(ZiTrimPolylineIterator_Point(it), ZiTrimPolylineIterator_Point(following),
                                          cell, &X, &d)) {
            it = following;
            continue;
        }
        TVgTrimPolyline *first = NULL, *second = NULL;
        if (!ZiTrimPolyline_SplitAtPoint(it, X.u, X.v, &first, &second, &info->pool)) {
            done = false;
            break;
        }
        if (!crossed) {
            opening = first;
            crossed = true;
        } else {
            TVgTrimPiece *piece = iAttach(first, cell, previous);
            if (piece == NULL) {
                ZiTrimPolyline_Dispose(first);
                rest = second;
                done = false;
                break;
            }
            if (firstAttached == NULL) firstAttached = piece;
            previous = piece;
        }
        cell = d;
        rest = second;
        it = ZiTrimPolyline_Begin(rest);
    }
    if (!done) {
        ZiTrimPolyline_Dispose(rest);
        ZiTrimPolyline_Dispose(opening);
        return false;
    }
    if (!crossed) {
        ZiTrimPolyline_Close(rest);
        return ZiNURBPatchTess_AddRegion(start, rest);
    }
    if (cell == start) {
        /* Back where it began: the two ends are one piece, and the pieces
         * a ring. */
        ZiTrimPolyline_Join(&rest, opening);
        TVgTrimPiece *joined = iAttach(rest, cell, previous);
        if (joined == NULL) {
            ZiTrimPolyline_Dispose(rest);
            return false;
        }
        if (firstAttached == NULL) firstAttached = joined;
        firstAttached->previous = joined;
        joined->next = firstAttached;
        return true;
    }
    TVgTrimPiece *last = iAttach(rest, cell, previous);
    if (last == NULL) {
        ZiTrimPolyline_Dispose(rest);
        ZiTrimPolyline_Dispose(opening);
        return false;
    }
    if (firstAttached == NULL) firstAttached = last;
    TVgTrimPiece *head = iAttach(opening, start, NULL);
    if (head == NULL) {
        ZiTrimPolyline_Dispose(opening);
        return false;
    }
    head->next = firstAttached;
    firstAttached->previous = head;
    return true;
}

void ZiNURBPatchTess_RemovePiece(TVgTrimPiece *piece) {
    for (TVgTrimPiece **at = &piece->cell->pieces; *at; at = &(*at)->link)
        if (*at == piece) {
            *at = piece->link;
            piece->link = NULL;
            return;
        }
}

void ZiNURBPatchTess_FreePiece(TVgTrimPiece *piece) {
    if (piece == NULL) return;
    if (piece->previous && piece->previous->next == piece) piece->previous->next = NULL;
    if (piece->next && piece->next->previous == piece) piece->next->previous = NULL;
    ZiMemory_Free(piece);
}
