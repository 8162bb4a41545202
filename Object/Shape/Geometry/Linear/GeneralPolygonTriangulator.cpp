/*
 * The general polygon triangulator's driver and sweep: the short paths of a
 * lone triangle or quadrilateral, the projection plane, the rings, the sweep
 * order, and the chains of swept nodes whose ends are cut off as ears as the
 * sweep reaches each next node. Every buffer is kept from call to call, so
 * repeated calls (the mesh triangulates face by face) allocate little.
 */
#include "Object/Shape/Geometry/Linear/GeneralPolygonTriangulator.h"

#include "Math/Normal.h"
#include "Math/Vector.h"
#include "System/Memory.h"

#include <math.h>
#include <string.h>

TVgTriangulatorNodes ZgTriangulatorNodes;
TVgTriangleList ZgTriangleList;

namespace {

constexpr float kTolerance = ZcTriangulatorTolerance;
constexpr uint32_t kNodesPerBlock = 128;

/* The buffers kept across calls. Nodes come from blocks that are reused
 * from call to call; a node the sweep is done with is not handed out again
 * before the call ends, so a ring link that still names it never reads a
 * node that was given another role. */
struct iState {
    uint32_t triangleCapacity;
    TVgTriangulatorNode **blocks;
    uint32_t numBlocks, blockCapacity;
    uint32_t nodesUsed;
    TVgTriangulatorNode **sweep; /* the sort's array and its scratch half */
    uint32_t sweepCapacity;
    TVgTriangulatorChain *freeChains;
    TVgTriangulatorChain *active;
    /* the current call */
    int axis;
    bool flip;
};
iState gState;

bool iCoincide3D(const TVgPoint3D &a, const TVgPoint3D &b) {
    return fabsf(a.x - b.x) < kTolerance && fabsf(a.y - b.y) < kTolerance && fabsf(a.z - b.z) < kTolerance;
}

/* The point in the projection plane of the axis (1: y, z; 2: x, z; 3: x, y). */
void iProject(const TVgPoint3D &p, int axis, float *u, float *v) {
    *u = axis == 1 ? p.y : p.x;
    *v = axis == 3 ? p.y : p.z;
}

/* Negative for a counter-clockwise triangle; in double, so that the sign of
 * a small triangle is exact. */
double iTriangleArea(const TVgPoint3D &a, const TVgPoint3D &b, const TVgPoint3D &c, int axis) {
    float u[3], v[3];
    iProject(a, axis, &u[0], &v[0]);
    iProject(b, axis, &u[1], &v[1]);
    iProject(c, axis, &u[2], &v[2]);
    return -(((double)u[1] - u[0]) * ((double)v[2] - v[0]) - ((double)v[1] - v[0]) * ((double)u[2] - u[0])) / 2;
}

/* Arrays -------------------------------------------------------------------------------- */

/* A new array of count pointers holding the first kept of the old one,
 * which is then freed; NULL (the old one kept) when it cannot be made. */
template <typename T>
bool iRegrow(T ***array, uint32_t kept, uint64_t count) {
    if (count * sizeof(T *) > UINT32_MAX) return false;
    T **grown = (T **)ZiMemory_Allocate((uint32_t)(count * sizeof(T *)));
    if (grown == NULL) return false;
    if (kept) memcpy(grown, *array, kept * sizeof(T *));
    ZiMemory_Free(*array);
    *array = grown;
    return true;
}

/* Triangles ------------------------------------------------------------------------------- */

TVgStatus iAddTriangle(TVgVertex3D *a, TVgVertex3D *b, TVgVertex3D *c, int axis, bool flip) {
    if (iCoincide3D(a->point, b->point) || iCoincide3D(b->point, c->point) || iCoincide3D(a->point, c->point))
        return kVgSuccess;
    TVgTriangleList &list = ZgTriangleList;
    if (list.numTriangles == gState.triangleCapacity) {
        const uint64_t capacity = (uint64_t)gState.triangleCapacity + 25;
        if (!iRegrow(&list.vertices, 3 * list.numTriangles, 3 * capacity)) return kVgFailure;
        gState.triangleCapacity = (uint32_t)capacity;
    }
    if (axis != 0 && iTriangleArea(a->point, b->point, c->point, axis) > 0) {
        TVgVertex3D *swap = b;
        b = c;
        c = swap;
    }
    TVgVertex3D **t = &list.vertices[3 * list.numTriangles++];
    t[0] = a;
    t[1] = flip ? c : b;
    t[2] = flip ? b : c;
    return kVgSuccess;
}

/* Chains --------------------------------------------------------------------------------- */

bool iGrowChain(TVgTriangulatorChain *chain, uint64_t room) {
    if (chain->capacity >= room) return true;
    uint64_t capacity = chain->capacity;
    while (capacity < room) capacity += 10;
    if (capacity > UINT32_MAX || !iRegrow(&chain->nodes, chain->count, capacity)) return false;
    chain->capacity = (uint32_t)capacity;
    return true;
}

TVgTriangulatorChain *iNewChain(uint32_t room) {
    TVgTriangulatorChain *chain = gState.freeChains;
    if (chain) {
        gState.freeChains = chain->next;
    } else {
        chain = (TVgTriangulatorChain *)ZiMemory_Allocate(sizeof *chain);
        if (chain == NULL) return NULL;
        memset(chain, 0, sizeof *chain);
    }
    chain->count = 0;
    chain->apex = NULL;
    chain->next = NULL;
    if (!iGrowChain(chain, room)) {
        chain->next = gState.freeChains;
        gState.freeChains = chain;
        return NULL;
    }
    return chain;
}

void iPushActive(TVgTriangulatorChain *chain) {
    chain->next = gState.active;
    gState.active = chain;
}

void iRemoveChain(TVgTriangulatorChain *chain) {
    for (TVgTriangulatorChain **at = &gState.active; *at; at = &(*at)->next) {
        if (*at != chain) continue;
        *at = chain->next;
        break;
    }
    chain->count = 0;
    chain->next = gState.freeChains;
    gState.freeChains = chain;
}

bool iNeighbours(const TVgTriangulatorNode *x, const TVgTriangulatorNode *n) { return n == x->prev || n == x->next; }

/* The way the path a -> b -> c turns at b: 1 to the left, -1 to the right,
 * 0 when it runs straight on or back within a sine of the tolerance. The
 * products are exact in double, so the sign does not depend on the scale
 * of the contours or on where they lie. */
int iTurn(const TVgTriangulatorNode *a, const TVgTriangulatorNode *b, const TVgTriangulatorNode *c) {
    const double du1 = (double)b->u - a->u, dv1 = (double)b->v - a->v, du2 = (double)c->u - b->u,
                 dv2 = (double)c->v - b->v;
    const double cross = du1 * dv2 - dv1 * du2;
    const double lengths = sqrt((du1 * du1 + dv1 * dv1) * (du2 * du2 + dv2 * dv2));
    if (fabs(cross) <= kTolerance * lengths) return 0;
    return cross > 0 ? 1 : -1;
}

/* The sweep ------------------------------------------------------------------------------- */

/* The node that replaces F as X's neighbour on F's side is G. */
void iBridge(TVgTriangulatorNode *x, TVgTriangulatorNode *f, TVgTriangulatorNode *g) {
    if (g->prev == f) {
        g->prev = x;
        if (x->next == f)
            x->next = g;
        else
            x->prev = g;
    } else {
        g->next = x;
        if (x->prev == f)
            x->prev = g;
        else
            x->next = g;
    }
}

TVgStatus iCutEars(TVgTriangulatorNode *x) {
    for (TVgTriangulatorChain *chain = gState.active; chain; chain = chain->next) {
        while (chain->count >= 2) {
            TVgTriangulatorNode **n = chain->nodes;
            TVgTriangulatorNode *f = n[0], *g = n[1];
            if (iNeighbours(x, f) && !ZiGeneralPolygonTri_IsReflex(x, f, g)) {
                if (iAddTriangle(x->vertex, f->vertex, g->vertex, gState.axis, gState.flip) != kVgSuccess)
                    return kVgFailure;
                iBridge(x, f, g);
                memmove(n, n + 1, (chain->count - 1) * sizeof *n);
                --chain->count;
                continue;
            }
            TVgTriangulatorNode *l = n[chain->count - 1], *k = n[chain->count - 2];
            if (iNeighbours(x, l) && !ZiGeneralPolygonTri_IsReflex(x, l, k)) {
                if (iAddTriangle(x->vertex, l->vertex, k->vertex, gState.axis, gState.flip) != kVgSuccess)
                    return kVgFailure;
                iBridge(x, l, k);
                --chain->count;
                continue;
            }
            break;
        }
    }
    return kVgSuccess;
}

TVgStatus iAppendToChain(TVgTriangulatorNode *x, TVgTriangulatorChain *chain) {
    if (!iGrowChain(chain, (uint64_t)chain->count + 1)) return kVgFailure;
    TVgTriangulatorNode **n = chain->nodes;
    if (n[0] == x->next || (chain->count >= 2 && n[0] == x->prev)) {
        memmove(n + 1, n, chain->count * sizeof *n);
        n[0] = x;
    } else {
        n[chain->count] = x;
    }
    ++chain->count;
    chain->apex = x;
    return kVgSuccess;
}

/* Whether the chain must be reversed so that its end next to X meets X:
 * last when X follows it, first when X precedes it. */
bool iTurns(const TVgTriangulatorNode *const *nodes, uint32_t count, const TVgTriangulatorNode *x, bool xFollows) {
    const bool firstTouches = iNeighbours(x, nodes[0]), lastTouches = iNeighbours(x, nodes[count - 1]);
    return xFollows ? firstTouches && !lastTouches : lastTouches && !firstTouches;
}

void iReverse(TVgTriangulatorNode **nodes, uint32_t count) {
    for (uint32_t i = 0, j = count - 1; i < j; ++i, --j) {
        TVgTriangulatorNode *swap = nodes[i];
        nodes[i] = nodes[j];
        nodes[j] = swap;
    }
}

/* C1 takes the nodes of both chains joined at X, along the ring. */
TVgStatus iMergeChains(TVgTriangulatorChain *c1, TVgTriangulatorChain *c2, TVgTriangulatorNode *x) {
    if (!iGrowChain(c1, (uint64_t)c1->count + c2->count + 1)) return kVgFailure;
    TVgTriangulatorNode **n = c1->nodes;
    const uint32_t n1 = c1->count, n2 = c2->count;
    if (n[0] != x->next) {
        if (iTurns(n, n1, x, true)) iReverse(n, n1);
        n[n1] = x;
        memcpy(n + n1 + 1, c2->nodes, n2 * sizeof *n);
        if (iTurns(n + n1 + 1, n2, x, false)) iReverse(n + n1 + 1, n2);
    } else {
        memmove(n + n2 + 1, n, n1 * sizeof *n);
        if (iTurns(n + n2 + 1, n1, x, false)) iReverse(n + n2 + 1, n1);
        memcpy(n, c2->nodes, n2 * sizeof *n);
        if (iTurns(n, n2, x, true)) iReverse(n, n2);
        n[n2] = x;
    }
    c1->count = n1 + n2 + 1;
    c1->apex = x;
    iRemoveChain(c2);
    return kVgSuccess;
}

/* Splits the ring along the diagonal from X to the apex P of the chain H
 * whose region holds X; X2 follows X in the sweep. */
TVgStatus iSplit(TVgTriangulatorNode *x, TVgTriangulatorChain *h) {
    TVgTriangulatorNode *p = h->apex;
    uint32_t k = 0;
    while (k < h->count && h->nodes[k] != p) ++k;
    if (k == h->count) return kVgSuccess; /* an apex outside its chain: nothing to split at */
    TVgTriangulatorNode *x2 = ZiGeneralPolygonTri_NewNode(), *p2 = x2 ? ZiGeneralPolygonTri_NewNode() : NULL;
    if (p2 == NULL) return kVgFailure;
    TVgTriangulatorChain *d = iNewChain(h->count - k);
    if (d == NULL) return kVgFailure;
    *x2 = *x;
    *p2 = *p;
    x->mark = x2->mark = p2->mark = 1;
    TVgTriangulatorNode *pPrev = p->prev, *xNext = x->next;
    pPrev->next = p2;
    p2->prev = pPrev;
    p2->next = x2;
    x2->prev = p2;
    x2->next = xNext;
    xNext->prev = x2;
    p->prev = x;
    x->next = p;

    memcpy(d->nodes, h->nodes + k, (h->count - k) * sizeof *d->nodes);
    d->count = h->count - k;
    d->apex = p;
    /* P keeps the side of the chain that runs on to its next node; P2 takes
     * the side of its old previous one. */
    const bool pNextBefore = k > 0 && p->next == h->nodes[k - 1];
    const bool pPrevAfter = k + 1 < h->count && pPrev == h->nodes[k + 1];
    if (!pNextBefore && !pPrevAfter) {
        h->nodes[k] = p2;
        h->apex = p2;
    } else {
        d->nodes[0] = p2;
        d->apex = p2;
    }
    h->count = k + 1;
    iPushActive(d);
    x2->sweepNext = x->sweepNext;
    x->sweepNext = x2;
    return kVgSuccess;
}

enum iOutcome { iDone, iAgain, iFailed };

iOutcome iHandle(TVgTriangulatorNode *x) {
    uint32_t chains = 0, ends = 0;
    TVgTriangulatorChain *first = NULL, *second = NULL;
    for (TVgTriangulatorChain *c = gState.active; c; c = c->next) {
        uint32_t e = iNeighbours(x, c->nodes[0]) ? 1 : 0;
        if (c->count >= 2 && iNeighbours(x, c->nodes[c->count - 1])) ++e;
        if (e == 0) continue;
        ++chains;
        ends += e;
        if (first == NULL)
            first = c;
        else if (second == NULL)
            second = c;
    }
    if (chains >= 1 && ends > chains) {
        if (iCutEars(x) != kVgSuccess) return iFailed;
        iRemoveChain(first);
        return iDone;
    }
    if (chains == 0 && ends == 0) {
        /* a convex corner with both neighbours ahead starts a region of its
         * own, even where its point lies on a chain's boundary (a pinch) */
        if (iTurn(x->prev, x, x->next) <= 0)
            for (TVgTriangulatorChain *c = gState.active; c; c = c->next)
                if (ZiGeneralPolygonTri_ChainHolds(c, x)) return iSplit(x, c) == kVgSuccess ? iAgain : iFailed;
        TVgTriangulatorChain *chain = iNewChain(1);
        if (chain == NULL) return iFailed;
        chain->nodes[0] = x;
        chain->count = 1;
        chain->apex = x;
        iPushActive(chain);
        return iDone;
    }
    if (chains == 1 && ends == 1) {
        if (iCutEars(x) != kVgSuccess || iAppendToChain(x, first) != kVgSuccess) return iFailed;
        return iDone;
    }
    if (chains == 2 && ends == 2) {
        if (iCutEars(x) != kVgSuccess || iMergeChains(first, second, x) != kVgSuccess) return iFailed;
        return iDone;
    }
    return iDone;
}

/* Sorts the node list into sweep order (a stable merge sort, safe under a
 * comparison with a tolerance) and relinks it. */
TVgStatus iSortNodes(void) {
    const uint32_t count = ZgTriangulatorNodes.count;
    if (count == 0) return kVgSuccess;
    const uint64_t needed = 2 * (uint64_t)count;
    if (needed > gState.sweepCapacity) {
        ZiMemory_Free(gState.sweep);
        gState.sweep = NULL;
        gState.sweepCapacity = 0;
        if (!iRegrow(&gState.sweep, 0, needed)) return kVgFailure;
        gState.sweepCapacity = (uint32_t)needed;
    }
    TVgTriangulatorNode **a = gState.sweep, **b = gState.sweep + count;
    uint32_t n = 0;
    for (TVgTriangulatorNode *node = ZgTriangulatorNodes.head; node && n < count; node = node->sweepNext) a[n++] = node;
    for (uint32_t width = 1; width < n; width *= 2) {
        for (uint32_t lo = 0; lo < n; lo += 2 * width) {
            const uint32_t mid = lo + width < n ? lo + width : n, hi = lo + 2 * width < n ? lo + 2 * width : n;
            uint32_t i = lo, j = mid, o = lo;
            while (i < mid && j < hi) b[o++] = ZiGeneralPolygonTri_NodeComesAfter(a[i], a[j]) ? a[j++] : a[i++];
            while (i < mid) b[o++] = a[i++];
            while (j < hi) b[o++] = a[j++];
        }
        TVgTriangulatorNode **swap = a;
        a = b;
        b = swap;
    }
    for (uint32_t i = 0; i < n; ++i) a[i]->sweepNext = i + 1 < n ? a[i + 1] : NULL;
    ZgTriangulatorNodes.head = a[0];
    ZgTriangulatorNodes.count = n;
    return kVgSuccess;
}

TVgStatus iSweep(void) {
    gState.active = NULL;
    /* Each node is handled once, and once more after each split, which adds
     * one node; the budget only stops a run that something made endless. */
    uint64_t budget = 4 * (uint64_t)ZgTriangulatorNodes.count + 16;
    for (TVgTriangulatorNode *x = ZgTriangulatorNodes.head; x;) {
        if (budget-- == 0) return kVgFailure;
        const iOutcome outcome = iHandle(x);
        if (outcome == iFailed) return kVgFailure;
        if (outcome == iDone) x = x->sweepNext;
    }
    return kVgSuccess;
}

/* The driver ------------------------------------------------------------------------------- */

/* The axis of the coordinate plane a normal faces most; ties go to the
 * earlier axis; 0 for no normal. */
int iAxisOf(TVgVector3D n) {
    if (ZiVector3D_Normalize(&n, &n) == NULL) return 0;
    const float x = fabsf(n.x), y = fabsf(n.y), z = fabsf(n.z);
    float m = x > y ? x : y;
    if (z > m) m = z;
    if (m == 0) return 0;
    return x == m ? 1 : y == m ? 2 : 3;
}

/* The axis of the first contour with a normal; 3 when none has one. A
 * contour that encloses no net area (a bow-tie with equal lobes, a spike
 * out and back) has no Newell normal, yet its plane is known from its
 * corners: when no contour has a normal, the plane through the first
 * vertex, the vertex farthest from it and the vertex farthest from the
 * line through both decides, so that such a contour in a plane facing x or
 * y is not flattened onto a line. */
int iProjectionAxis(const TVgGeneralPolygonData *data) {
    for (uint32_t c = 0; c < data->numContours; ++c) {
        const TVgGeneralPolygonContourData &contour = data->contours[c];
        if (contour.numVertices < 3 || contour.vertices == NULL) continue;
        TVgVector3D n;
        ZiPolygon_ComputeNewellNormal(contour.numVertices, &contour.vertices[0].point, &n, sizeof(TVgVertex3D));
        if (const int axis = iAxisOf(n)) return axis;
    }
    const auto forEachPoint = [data](auto visit) {
        for (uint32_t c = 0; c < data->numContours; ++c)
            for (uint32_t i = 0; data->contours[c].vertices && i < data->contours[c].numVertices; ++i)
                visit(data->contours[c].vertices[i].point);
    };
    const TVgGeneralPolygonContourData &first = data->contours[0];
    if (first.vertices == NULL || first.numVertices == 0) return 3;
    const TVgPoint3D o = first.vertices[0].point;
    TVgVector3D far = {0, 0, 0}, best = {0, 0, 0};
    double farLength = 0, bestLength = 0;
    forEachPoint([&](const TVgPoint3D &p) {
        const TVgVector3D e = {p.x - o.x, p.y - o.y, p.z - o.z};
        const double length = (double)e.x * e.x + (double)e.y * e.y + (double)e.z * e.z;
        if (length > farLength) far = e, farLength = length;
    });
    forEachPoint([&](const TVgPoint3D &p) {
        const TVgVector3D f = {p.x - o.x, p.y - o.y, p.z - o.z};
        const TVgVector3D n = {far.y * f.z - far.z * f.y, far.z * f.x - far.x * f.z, far.x * f.y - far.y * f.x};
        const double length = (double)n.x * n.x + (double)n.y * n.y + (double)n.z * n.z;
        if (length > bestLength) best = n, bestLength = length;
    });
    const int axis = iAxisOf(best);
    return axis ? axis : 3;
}

/* The vertices a contour makes nodes of: the last is dropped when it
 * repeats the first. */
uint32_t iContourLength(const TVgGeneralPolygonContourData &contour) {
    if (contour.vertices == NULL) return 0;
    uint32_t n = contour.numVertices;
    if (n >= 2 && iCoincide3D(contour.vertices[n - 1].point, contour.vertices[0].point)) --n;
    return n;
}

/* Negative for a counter-clockwise contour. Summed in double about the
 * first vertex, so that the sign of a small contour far from the origin,
 * which decides the way every triangle faces, is its own and not the
 * rounding's. */
double iContourArea(const TVgGeneralPolygonContourData &contour, int axis) {
    if (contour.numVertices < 3 || contour.vertices == NULL) return 0;
    float u0, v0;
    iProject(contour.vertices[0].point, axis, &u0, &v0);
    double area = 0;
    for (uint32_t i = 0; i < contour.numVertices; ++i) {
        float ui, vi, uj, vj;
        iProject(contour.vertices[i].point, axis, &ui, &vi);
        iProject(contour.vertices[(i + 1) % contour.numVertices].point, axis, &uj, &vj);
        area += (((double)uj - u0) - ((double)ui - u0)) * (((double)vj - v0) + ((double)vi - v0)) / 2;
    }
    return area;
}

/* One ring per contour, next running counter-clockwise along the first
 * contour. A ring left with fewer than three nodes bounds no region and is
 * not made. */
TVgStatus iMakeRings(const TVgGeneralPolygonData *data, double firstArea) {
    for (uint32_t c = 0; c < data->numContours; ++c) {
        const TVgGeneralPolygonContourData &contour = data->contours[c];
        const uint32_t n = iContourLength(contour);
        if (n < 3) continue;
        const uint32_t usedBefore = gState.nodesUsed;
        TVgTriangulatorNode *const headBefore = ZgTriangulatorNodes.head;
        TVgTriangulatorNode *first = NULL, *last = NULL;
        uint32_t made = 0;
        for (uint32_t i = 0; i < n; ++i) {
            TVgVertex3D *vertex = &contour.vertices[i];
            if (iCoincide3D(vertex->point, contour.vertices[(i + 1) % n].point)) continue;
            TVgTriangulatorNode *node = ZiGeneralPolygonTri_NewNode();
            if (node == NULL) return kVgFailure;
            node->vertex = vertex;
            iProject(vertex->point, gState.axis, &node->u, &node->v);
            node->mark = 0;
            node->sweepNext = ZgTriangulatorNodes.head;
            ZgTriangulatorNodes.head = node;
            ++ZgTriangulatorNodes.count;
            if (first == NULL) first = node;
            if (last) {
                if (firstArea < 0) {
                    last->next = node;
                    node->prev = last;
                } else {
                    last->prev = node;
                    node->next = last;
                }
            }
            last = node;
            ++made;
        }
        if (made < 3) {
            gState.nodesUsed = usedBefore;
            ZgTriangulatorNodes.head = headBefore;
            ZgTriangulatorNodes.count -= made;
            continue;
        }
        if (firstArea < 0) {
            last->next = first;
            first->prev = last;
        } else {
            last->prev = first;
            first->next = last;
        }
    }
    return kVgSuccess;
}

bool iSegmentsCross(float au, float av, float bu, float bv, float cu, float cv, float du, float dv) {
    const float ru = bu - au, rv = bv - av, su = du - cu, sv = dv - cv;
    const float det = ru * sv - rv * su;
    if (fabsf(det) <= kTolerance * sqrtf((ru * ru + rv * rv) * (su * su + sv * sv))) return false;
    const float t = ((cu - au) * sv - (cv - av) * su) / det, w = ((cu - au) * rv - (cv - av) * ru) / det;
    return t > -kTolerance && t < 1 + kTolerance && w > -kTolerance && w < 1 + kTolerance;
}

/* A lone quadrilateral without crossings, split along its shorter diagonal
 * unless that diagonal runs outside it (a concave corner), when the two
 * triangles would face apart; false for a crossed one, which goes on to the
 * sweep. Everything is decided in the projection plane. */
bool iQuadrilateral(TVgVertex3D *v, int axis, TVgStatus *status) {
    float u[4], w[4];
    for (int i = 0; i < 4; ++i) iProject(v[i].point, axis, &u[i], &w[i]);
    if (iSegmentsCross(u[1], w[1], u[0], w[0], u[3], w[3], u[2], w[2]) ||
        iSegmentsCross(u[3], w[3], u[0], w[0], u[1], w[1], u[2], w[2]))
        return false;
    const float d02 = (u[0] - u[2]) * (u[0] - u[2]) + (w[0] - w[2]) * (w[0] - w[2]);
    const float d13 = (u[1] - u[3]) * (u[1] - u[3]) + (w[1] - w[3]) * (w[1] - w[3]);
    bool along02 = d02 < d13;
    static const int kSplits[2][6] = {{0, 1, 3, 3, 1, 2}, {0, 2, 3, 0, 1, 2}};
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int *t = kSplits[along02 ? 1 : 0];
        const double a1 = iTriangleArea(v[t[0]].point, v[t[1]].point, v[t[2]].point, axis);
        const double a2 = iTriangleArea(v[t[3]].point, v[t[4]].point, v[t[5]].point, axis);
        if (attempt == 0 && a1 * a2 < 0) {
            along02 = !along02;
            continue;
        }
        *status = iAddTriangle(&v[t[0]], &v[t[1]], &v[t[2]], 0, false);
        if (*status == kVgSuccess) *status = iAddTriangle(&v[t[3]], &v[t[4]], &v[t[5]], 0, false);
        break;
    }
    return true;
}

TVgStatus iCompute(const TVgGeneralPolygonData *data) {
    if (data->numContours == 0 || data->contours == NULL) return kVgSuccess;
    if (data->numContours == 1) {
        TVgGeneralPolygonContourData &contour = data->contours[0];
        const uint32_t n = iContourLength(contour);
        if (n < 3) return kVgSuccess;
        if (n == 3) return iAddTriangle(&contour.vertices[0], &contour.vertices[1], &contour.vertices[2], 0, false);
        if (n == 4) {
            TVgStatus status = kVgSuccess;
            if (iQuadrilateral(contour.vertices, iProjectionAxis(data), &status)) return status;
        }
    }
    gState.axis = iProjectionAxis(data);
    const double firstArea = iContourArea(data->contours[0], gState.axis);
    gState.flip = firstArea >= 0;
    if (iMakeRings(data, firstArea) != kVgSuccess) return kVgFailure;
    uint32_t crossings = 0;
    if (ZiGeneralPolygonTri_ResolveCrossings(data->generalPolygonAttributeSet, &crossings) != kVgSuccess)
        return kVgFailure;
    const bool nested = crossings > 0 || data->numContours > 1;
    if (nested && ZiGeneralPolygonTri_NestContours() != kVgSuccess) return kVgFailure;
    if (iSortNodes() != kVgSuccess) return kVgFailure;
    ZiGeneralPolygonTri_PairTouchingNodes();
    return iSweep();
}

}  // namespace

extern "C" {

TVgTriangulatorNode *ZiGeneralPolygonTri_NewNode(void) {
    iState &s = gState;
    if (s.nodesUsed == s.numBlocks * kNodesPerBlock) {
        if (s.numBlocks == s.blockCapacity) {
            const uint64_t capacity = s.blockCapacity ? 2 * (uint64_t)s.blockCapacity : 8;
            if (capacity > UINT32_MAX || !iRegrow(&s.blocks, s.numBlocks, capacity)) return NULL;
            s.blockCapacity = (uint32_t)capacity;
        }
        TVgTriangulatorNode *block =
            (TVgTriangulatorNode *)ZiMemory_Allocate(kNodesPerBlock * sizeof(TVgTriangulatorNode));
        if (block == NULL) return NULL;
        s.blocks[s.numBlocks++] = block;
    }
    TVgTriangulatorNode *node = &s.blocks[s.nodesUsed / kNodesPerBlock][s.nodesUsed % kNodesPerBlock];
    ++s.nodesUsed;
    memset(node, 0, sizeof *node);
    node->prev = node->next = node;
    return node;
}

TVgBoolean ZiGeneralPolygonTri_Coincide(const TVgTriangulatorNode *a, const TVgTriangulatorNode *b) {
    return fabsf(a->u - b->u) < kTolerance && fabsf(a->v - b->v) < kTolerance ? kVgTrue : kVgFalse;
}

float ZiGeneralPolygonTri_Wrap(float step) {
    if (step < -ZcTriangulatorPi) return step + 2 * ZcTriangulatorPi;
    if (step > ZcTriangulatorPi) return step - 2 * ZcTriangulatorPi;
    return step;
}

TVgBoolean ZiGeneralPolygonTri_NodeComesAfter(const TVgTriangulatorNode *a, const TVgTriangulatorNode *b) {
    if (a->v - kTolerance > b->v) return kVgTrue;
    return fabsf(a->v - b->v) < kTolerance && a->u > b->u ? kVgTrue : kVgFalse;
}

TVgBoolean ZiGeneralPolygonTri_IsReflex(const TVgTriangulatorNode *a, const TVgTriangulatorNode *b,
                                        const TVgTriangulatorNode *c) {
    /* the ring runs a, b, c or c, b, a; nearly straight corners count as
     * convex, so thin triangles are cut */
    const int turn = b->prev == c ? iTurn(c, b, a) : iTurn(a, b, c);
    return turn < 0 ? kVgTrue : kVgFalse;
}

TVgBoolean ZiGeneralPolygonTri_ChainHolds(const TVgTriangulatorChain *chain, const TVgTriangulatorNode *x) {
    const uint32_t k = chain->count - 1;
    TVgTriangulatorNode *const *n = chain->nodes;
    const TVgTriangulatorNode *l, *r;
    if (chain->count == 1) {
        l = n[0]->prev;
        r = n[0]->next;
    } else {
        l = n[0]->prev == n[1] ? n[0]->next : n[0]->prev;
        r = n[k]->prev == n[k - 1] ? n[k]->next : n[k]->prev;
    }
    /* Where the edges N0-L and Nk-R cross the height of X; an edge lying at
     * that height gives its chain end's u. */
    const float den1 = n[0]->v - l->v, den2 = n[k]->v - r->v;
    float u1 = den1 != 0 ? n[0]->u - (n[0]->u - l->u) * (n[0]->v - x->v) / den1 : n[0]->u;
    float u2 = den2 != 0 ? n[k]->u - (n[k]->u - r->u) * (n[k]->v - x->v) / den2 : n[k]->u;
    if (!isfinite(u1)) u1 = n[0]->u;
    if (!isfinite(u2)) u2 = n[k]->u;

    const auto angle = [x](const TVgTriangulatorNode *p) { return atan2f(x->v - p->v, x->u - p->u); };
    float sum = 0, previous = angle(n[0]);
    for (uint32_t i = 1; i <= k; ++i) {
        const float a = angle(n[i]);
        sum += ZiGeneralPolygonTri_Wrap(a - previous);
        previous = a;
    }
    const float at2 = x->u > u2 ? 0 : -ZcTriangulatorPi, at1 = x->u > u1 ? 0 : -ZcTriangulatorPi;
    sum += ZiGeneralPolygonTri_Wrap(at2 - previous);
    if (u1 < x->u && x->u < u2)
        sum += ZcTriangulatorPi;
    else if (u2 < x->u && x->u < u1)
        sum -= ZcTriangulatorPi;
    sum += ZiGeneralPolygonTri_Wrap(angle(n[0]) - at1);
    return fabsf(sum) >= kTolerance ? kVgTrue : kVgFalse;
}

TVgTriangleList *ZiGeneralPolygon_ComputeTriangles(const TVgGeneralPolygonData *data, TVgBoolean append) {
    TVgTriangleList &list = ZgTriangleList;
    if (!append) {
        list.numTriangles = 0;
        ZiGeneralPolygonTri_FreeAddedVertices();
    }
    gState.nodesUsed = 0;
    gState.active = NULL;
    ZgTriangulatorNodes.head = NULL;
    ZgTriangulatorNodes.count = 0;
    list.status = iCompute(data);
    /* every node of the call goes back to the blocks, every chain to its list */
    while (gState.active) iRemoveChain(gState.active);
    gState.nodesUsed = 0;
    ZgTriangulatorNodes.head = NULL;
    ZgTriangulatorNodes.count = 0;
    return &list;
}

TVgStatus ZiGeneralPolygon_FreeTriangulationBuffers(void) {
    ZiGeneralPolygonTri_FreeAddedVertices();
    ZiGeneralPolygonTri_FreeCrossingBuffers();
    iState &s = gState;
    while (s.active) iRemoveChain(s.active);
    while (TVgTriangulatorChain *chain = s.freeChains) {
        s.freeChains = chain->next;
        ZiMemory_Free(chain->nodes);
        ZiMemory_Free(chain);
    }
    for (uint32_t b = 0; b < s.numBlocks; ++b) ZiMemory_Free(s.blocks[b]);
    ZiMemory_Free(s.blocks);
    ZiMemory_Free(s.sweep);
    ZiMemory_Free(ZgTriangleList.vertices);
    s = iState{};
    ZgTriangleList = TVgTriangleList{};
    ZgTriangulatorNodes = TVgTriangulatorNodes{};
    return kVgSuccess;
}

}  // extern "C"
