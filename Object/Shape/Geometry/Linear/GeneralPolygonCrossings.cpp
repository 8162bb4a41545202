/*
 * The rings of the general polygon triangulator brought into the shape its
 * sweep needs: segments that bound nothing by the even-odd rule removed
 * (a keyhole cut run both ways, a spike out and back, an overlap run twice
 * the same way), crossings, touchings and shared points split and relinked
 * so that no ring crosses another, the rings nested by containment and
 * oriented by depth (outer rings counter-clockwise, holes clockwise,
 * islands counter-clockwise again), and the nodes that share a point
 * paired corner by corner. The vertices made at crossings carry attributes
 * interpolated along the edge they split.
 */
#include "Object/Shape/Geometry/Linear/GeneralPolygonTriangulator.h"

#include "Object/AttributeSet.h"
#include "Object/Object.h"
#include "System/Memory.h"

#include <math.h>
#include <string.h>

namespace {

constexpr float kTolerance = ZcTriangulatorTolerance;

uint32_t gAddedCapacity;
TVgTriangulatorContour *gContours;
uint32_t gContourCapacity;

/* A walk along next from a node back to it; the bound only keeps a broken
 * ring from being walked for ever. */
template <typename F>
void iForRing(TVgTriangulatorNode *start, F visit) {
    uint32_t steps = ZgTriangulatorNodes.count + 1;
    TVgTriangulatorNode *n = start;
    do {
        TVgTriangulatorNode *following = n->next;
        visit(n);
        n = following;
    } while (n != start && --steps > 0);
}

/* Negative for a counter-clockwise ring. Summed in double about the first
 * node, so that the sign of a small ring far from the origin is its own and
 * not the rounding's. */
float iRingArea(TVgTriangulatorNode *first) {
    double area = 0;
    const double u0 = first->u, v0 = first->v;
    iForRing(first, [&](TVgTriangulatorNode *n) {
        area += ((n->next->u - u0) - (n->u - u0)) * ((n->next->v - v0) + (n->v - v0)) / 2;
    });
    return (float)area;
}

void iReverseRing(TVgTriangulatorNode *first) {
    iForRing(first, [](TVgTriangulatorNode *n) {
        TVgTriangulatorNode *swap = n->prev;
        n->prev = n->next;
        n->next = swap;
    });
}

void iInsertAfter(TVgTriangulatorNode *at, TVgTriangulatorNode *node) {
    node->sweepNext = at->sweepNext;
    at->sweepNext = node;
    ++ZgTriangulatorNodes.count;
}

/* Takes the node out of the node list. */
void iRemoveFromList(TVgTriangulatorNode *node) {
    for (TVgTriangulatorNode **at = &ZgTriangulatorNodes.head; *at; at = &(*at)->sweepNext) {
        if (*at != node) continue;
        *at = node->sweepNext;
        --ZgTriangulatorNodes.count;
        return;
    }
}

/* Links node into its ring between a and a's next. */
void iLinkAfter(TVgTriangulatorNode *a, TVgTriangulatorNode *node) {
    TVgTriangulatorNode *after = a->next;
    a->next = node;
    node->prev = a;
    node->next = after;
    after->prev = node;
}

/* A node on edge a -> a.next at the point P: a new one with an added vertex
 * (marked), or the end that P coincides with (*touch). */
TVgStatus iSplitEdge(TVgObject set, TVgTriangulatorNode *a, float pu, float pv, TVgTriangulatorNode **made,
                     TVgTriangulatorNode **touch) {
    TVgTriangulatorNode *an = a->next;
    TVgTriangulatorNode p;
    p.u = pu;
    p.v = pv;
    *made = *touch = NULL;
    if (ZiGeneralPolygonTri_Coincide(&p, a)) {
        *touch = a;
        return kVgSuccess;
    }
    if (ZiGeneralPolygonTri_Coincide(&p, an)) {
        *touch = an;
        return kVgSuccess;
    }
    const float t = fabsf(a->u - an->u) >= kTolerance ? (pu - a->u) / (an->u - a->u) : (pv - a->v) / (an->v - a->v);
    TVgTriangulatorNode *node = ZiGeneralPolygonTri_NewNode();
    if (node == NULL) return kVgFailure;
    node->vertex = ZiGeneralPolygonTri_AddVertex(set, a, an, t);
    if (node->vertex == NULL) return kVgFailure;
    node->u = pu;
    node->v = pv;
    node->mark = 1;
    iInsertAfter(a, node);
    *made = node;
    return kVgSuccess;
}

/* Whether the rings cross at P, from the angles of P's four neighbours:
 * they do when the neighbours of the two rings alternate around it. */
bool iRingsCross(const TVgTriangulatorNode *const neighbours[4], float pu, float pv) {
    float angle[4];
    int tag[4];
    TVgTriangulatorNode p;
    p.u = pu;
    p.v = pv;
    for (int i = 0; i < 4; ++i) {
        const TVgTriangulatorNode *q = neighbours[i];
        angle[i] = ZiGeneralPolygonTri_Coincide(q, &p) ? 0 : atan2f(q->v - pv, q->u - pu);
        tag[i] = i / 2;
    }
    for (int pass = 0; pass < 3; ++pass)
        for (int i = 0; i + 1 < 4 - pass; ++i) {
            if (!(angle[i] > angle[i + 1])) continue;
            const float a = angle[i];
            angle[i] = angle[i + 1];
            angle[i + 1] = a;
            const int t = tag[i];
            tag[i] = tag[i + 1];
            tag[i + 1] = t;
        }
    return tag[0] != tag[1] && tag[1] != tag[2] && tag[2] != tag[3];
}

/* P's neighbours on the ring of edge a -> a.next, given what lies at P. */
void iNeighboursAt(TVgTriangulatorNode *a, const TVgTriangulatorNode *made, const TVgTriangulatorNode *touch,
                   const TVgTriangulatorNode **out) {
    if (made) {
        out[0] = a;
        out[1] = a->next;
    } else if (touch == a) {
        out[0] = a->prev;
        out[1] = a->next;
    } else {
        out[0] = a;
        out[1] = a->next->next;
    }
}

/* Two nodes on one point take each other's way on: where their rings
 * cross there, they then only touch. */
void iExchangeNext(TVgTriangulatorNode *x, TVgTriangulatorNode *y) {
    TVgTriangulatorNode *xNext = x->next, *yNext = y->next;
    x->next = yNext;
    yNext->prev = x;
    y->next = xNext;
    xNext->prev = y;
}

/* The bounds of edge n -> n.next, widened by the tolerance: an edge that
 * passes within the tolerance of a vertex meets it, though the vertex lie a
 * hair outside the edge's own bounds. */
struct iBox {
    float minU, maxU, minV, maxV;
};

iBox iBoxOf(const TVgTriangulatorNode *n) {
    const TVgTriangulatorNode *m = n->next;
    return {(n->u < m->u ? n->u : m->u) - kTolerance, (n->u < m->u ? m->u : n->u) + kTolerance,
            (n->v < m->v ? n->v : m->v) - kTolerance, (n->v < m->v ? m->v : n->v) + kTolerance};
}

/* What a comparison did: nothing; split both edges at a crossing inside
 * them, which leaves every edge a piece of an edge compared before (the
 * scan goes on with the next b); relinked within the tolerance, so that
 * another pass must look again (and the scan goes on with the next b, or
 * examines a again); took a itself out; or failed. */
enum iStep { iNextB, iCrossed, iRelinkedOn, iExamineAgain, iDroppedA, iFailed };

/* Takes a node that no ring holds any longer out of the node list, stepping
 * the noted next nodes of the scan past it. */
void iDrop(TVgTriangulatorNode *node, TVgTriangulatorNode **nextA, TVgTriangulatorNode **nextB) {
    TVgTriangulatorNode **noted[2] = {nextA, nextB};
    for (TVgTriangulatorNode **at : noted)
        while (*at == node) *at = (*at)->sweepNext;
    iRemoveFromList(node);
}

/* A spike, base -> tip -> back with back where base is: the way out and
 * the way back bound nothing, so both go, and a ring left with no more than
 * a back and forth goes whole. Answers whether base went too. */
bool iDropSpike(TVgTriangulatorNode *base, TVgTriangulatorNode *tip, TVgTriangulatorNode **nextA,
                TVgTriangulatorNode **nextB) {
    TVgTriangulatorNode *back = tip->next;
    iDrop(tip, nextA, nextB);
    if (back != base) {
        base->next = back->next;
        back->next->prev = base;
        iDrop(back, nextA, nextB);
    }
    if (back == base || base->next == base) {
        iDrop(base, nextA, nextB);
        return true;
    }
    return false;
}

/* p -> q -> r folding back on itself along one line: the longer edge is
 * split where the shorter ends, which leaves a spike. */
iStep iSplitFold(TVgObject set, TVgTriangulatorNode *p) {
    TVgTriangulatorNode *q = p->next, *r = q->next;
    if (r == p || ZiGeneralPolygonTri_Coincide(r, p)) return iNextB;
    const double du1 = (double)q->u - p->u, dv1 = (double)q->v - p->v, du2 = (double)r->u - q->u,
                 dv2 = (double)r->v - q->v;
    const double length1 = sqrt(du1 * du1 + dv1 * dv1), length2 = sqrt(du2 * du2 + dv2 * dv2);
    if (du1 * du2 + dv1 * dv2 >= 0 || fabs(du1 * dv2 - dv1 * du2) > kTolerance * length1 * length2) return iNextB;
    const bool inFirst = length2 < length1;
    TVgTriangulatorNode *edge = inFirst ? p : q, *at = inFirst ? r : p, *made, *touch;
    if (iSplitEdge(set, edge, at->u, at->v, &made, &touch) != kVgSuccess) return iFailed;
    if (made == NULL) return iNextB;
    iLinkAfter(edge, made);
    return iExamineAgain;
}

/* The ends of two edges that lie on one point: the rings passing there are
 * relinked when they cross, as at any crossing. Where two of the four ways
 * out leave in one direction, the edges overlap and are resolved as such
 * first. */
iStep iCrossAtSharedPoint(TVgTriangulatorNode *x, TVgTriangulatorNode *y, uint32_t *count) {
    if (x == y || x->next == y || y->next == x) return iNextB;
    const TVgTriangulatorNode *neighbours[4] = {x->prev, x->next, y->prev, y->next};
    float angle[4];
    for (int i = 0; i < 4; ++i) {
        if (ZiGeneralPolygonTri_Coincide(neighbours[i], x)) return iNextB;
        angle[i] = atan2f(neighbours[i]->v - x->v, neighbours[i]->u - x->u);
        for (int k = 0; k < i; ++k)
            if (fabsf(angle[k] - angle[i]) < kTolerance) return iNextB;
    }
    if (!iRingsCross(neighbours, x->u, x->v)) return iNextB;
    iExchangeNext(x, y);
    ++*count;
    return iExamineAgain;
}

/* Two edges on one line that overlap: each is split where an end of the
 * other lies inside it, so that the overlap becomes pieces with ends in
 * common, which go as doubled segments. */
iStep iSplitOverlap(TVgObject set, TVgTriangulatorNode *a, TVgTriangulatorNode *b) {
    TVgTriangulatorNode *edges[2] = {a, b};
    for (int e = 0; e < 2; ++e) {
        TVgTriangulatorNode *from = edges[e], *to = from->next, *other = edges[1 - e];
        const double du = (double)to->u - from->u, dv = (double)to->v - from->v, length2 = du * du + dv * dv;
        TVgTriangulatorNode *ends[2] = {other, other->next};
        for (TVgTriangulatorNode *end : ends) {
            const double along = (end->u - from->u) * du + (end->v - from->v) * dv;
            if (along <= 0 || along >= length2 || ZiGeneralPolygonTri_Coincide(end, from) ||
                ZiGeneralPolygonTri_Coincide(end, to))
                continue;
            TVgTriangulatorNode *made, *touch;
            if (iSplitEdge(set, from, end->u, end->v, &made, &touch) != kVgSuccess) return iFailed;
            if (made == NULL) continue;
            iLinkAfter(from, made);
            return iExamineAgain;
        }
    }
    return iNextB;
}

/* Two edges on one line that run the same way over the same segment: for
 * the even-odd rule they cancel. Both go; a takes over b's way in and an
 * b's way out, and the ring so joined runs backwards over one of its parts,
 * whose links are turned. */
iStep iDropSameWay(TVgTriangulatorNode *a, TVgTriangulatorNode *b, TVgTriangulatorNode **nextA,
                   TVgTriangulatorNode **nextB) {
    TVgTriangulatorNode *an = a->next, *bn = b->next, *bIn = b->prev, *bnOut = bn->next;
    if (bIn == bn) {
        /* b's ring is that segment there and back */
        iDrop(b, nextA, nextB);
        iDrop(bn, nextA, nextB);
        return iExamineAgain;
    }
    /* a zigzag over the segment goes as a spike first */
    if (bIn == an || bnOut == a) return iNextB;
    a->next = bIn;
    if (bIn->next == b)
        bIn->next = a;
    else
        bIn->prev = a;
    an->prev = bnOut;
    if (bnOut->prev == bn)
        bnOut->prev = an;
    else
        bnOut->next = an;
    iDrop(b, nextA, nextB);
    iDrop(bn, nextA, nextB);
    /* every node now names its two neighbours, some in the wrong order:
     * walk the ring from an, on along a's ring, and set each in order */
    TVgTriangulatorNode *from = bnOut, *at = an;
    for (uint32_t steps = ZgTriangulatorNodes.count + 1; steps > 0; --steps) {
        TVgTriangulatorNode *onward = at->prev == from ? at->next : at->prev;
        at->prev = from;
        at->next = onward;
        from = at;
        at = onward;
        if (at == an) break;
    }
    return iExamineAgain;
}

/* Compares edge a -> a.next with edge b -> b.next. */
iStep iCompare(TVgObject set, TVgTriangulatorNode *a, TVgTriangulatorNode *b, uint32_t *count,
               TVgTriangulatorNode **nextA, TVgTriangulatorNode **nextB) {
    TVgTriangulatorNode *an = a->next, *bn = b->next;
    if (an == b && ZiGeneralPolygonTri_Coincide(a, bn))
        return iDropSpike(a, b, nextA, nextB) ? iDroppedA : iExamineAgain;
    if (bn == a && ZiGeneralPolygonTri_Coincide(b, an)) {
        iDropSpike(b, a, nextA, nextB);
        return iDroppedA;
    }
    if (an == b || bn == a) {
        const iStep step = iSplitFold(set, an == b ? a : b);
        if (step != iNextB) return step;
    }
    if (b == a || an == b || bn == a || an == bn) return iNextB;
    const float aMinU = a->u < an->u ? a->u : an->u, aMaxU = a->u < an->u ? an->u : a->u,
                aMinV = a->v < an->v ? a->v : an->v, aMaxV = a->v < an->v ? an->v : a->v;
    const float bMinU = b->u < bn->u ? b->u : bn->u, bMaxU = b->u < bn->u ? bn->u : b->u,
                bMinV = b->v < bn->v ? b->v : bn->v, bMaxV = b->v < bn->v ? bn->v : b->v;
    if (aMaxU + kTolerance < bMinU || bMaxU + kTolerance < aMinU || aMaxV + kTolerance < bMinV ||
        bMaxV + kTolerance < aMinV)
        return iNextB;

    if (ZiGeneralPolygonTri_Coincide(an, b) && ZiGeneralPolygonTri_Coincide(a, bn)) {
        /* the same segment both ways: both edges go */
        TVgTriangulatorNode *n1 = an, *n2 = bn;
        a->next = n2->next;
        n2->next->prev = a;
        b->next = n1->next;
        n1->next->prev = b;
        iDrop(n1, nextA, nextB);
        iDrop(n2, nextA, nextB);
        return iRelinkedOn;
    }
    if (ZiGeneralPolygonTri_Coincide(a, b) && ZiGeneralPolygonTri_Coincide(an, bn)) {
        const iStep step = iDropSameWay(a, b, nextA, nextB);
        if (step == iExamineAgain) ++*count;
        return step;
    }

    const double a1 = (double)a->v - an->v, b1 = (double)an->u - a->u, c1 = (double)an->v * a->u - (double)an->u * a->v;
    const double a2 = (double)b->v - bn->v, b2 = (double)bn->u - b->u, c2 = (double)b->u * bn->v - (double)b->v * bn->u;
    const double w = b2 * a1 - a2 * b1;
    const double lengthA = sqrt(a1 * a1 + b1 * b1), lengthB = sqrt(a2 * a2 + b2 * b2);
    /* parallel within a sine of the tolerance, whatever the edges' lengths:
     * short pieces of split edges still cross */
    if (fabs(w) <= kTolerance * lengthA * lengthB) {
        /* on one line when b's ends lie within the tolerance of a's */
        const double offB = fabs(a1 * b->u + b1 * b->v - (a1 * a->u + b1 * a->v)),
                     offBn = fabs(a1 * bn->u + b1 * bn->v - (a1 * a->u + b1 * a->v));
        if (offB > kTolerance * lengthA || offBn > kTolerance * lengthA) return iNextB;
        /* counted as a touching, so that the nesting pass orients what
         * the overlap leaves */
        const iStep step = iSplitOverlap(set, a, b);
        if (step == iExamineAgain) ++*count;
        return step;
    }
    TVgTriangulatorNode *const ends[4][2] = {{a, b}, {a, bn}, {an, b}, {an, bn}};
    for (auto &pair : ends)
        if (ZiGeneralPolygonTri_Coincide(pair[0], pair[1])) return iCrossAtSharedPoint(pair[0], pair[1], count);

    const float pu = (float)((c2 * b1 - b2 * c1) / w), pv = (float)((a2 * c1 - c2 * a1) / w);
    if (!(pu >= aMinU - kTolerance && pu <= aMaxU + kTolerance && pv >= aMinV - kTolerance &&
          pv <= aMaxV + kTolerance && pu >= bMinU - kTolerance && pu <= bMaxU + kTolerance &&
          pv >= bMinV - kTolerance && pv <= bMaxV + kTolerance))
        return iNextB;

    /* where the crossing lies at a node of one edge, the other edge is split
     * at that node's very point, so that the nodes of one place share one
     * position and later comparisons there agree */
    float qu = pu, qv = pv;
    TVgTriangulatorNode p;
    p.u = pu;
    p.v = pv;
    TVgTriangulatorNode *const corners[4] = {a, an, b, bn};
    for (TVgTriangulatorNode *end : corners)
        if (ZiGeneralPolygonTri_Coincide(&p, end)) {
            qu = end->u;
            qv = end->v;
            break;
        }
    TVgTriangulatorNode *na, *ta, *nb, *tb;
    if (iSplitEdge(set, a, qu, qv, &na, &ta) != kVgSuccess || iSplitEdge(set, b, qu, qv, &nb, &tb) != kVgSuccess)
        return iFailed;
    if (na == NULL && nb == NULL && ta->mark == 1 && tb->mark == 1) return iNextB;
    if (na && nb) {
        a->next = na;
        na->prev = a;
        na->next = bn;
        bn->prev = na;
        b->next = nb;
        nb->prev = b;
        nb->next = an;
        an->prev = nb;
        ++*count;
        return iCrossed;
    }
    if (ta && tb && (ta->next == tb || tb->next == ta)) return iNextB;
    if (ta) ta->mark = 1;
    if (tb) tb->mark = 1;
    const TVgTriangulatorNode *neighbours[4];
    iNeighboursAt(a, na, ta, neighbours);
    iNeighboursAt(b, nb, tb, neighbours + 2);
    const bool cross = iRingsCross(neighbours, qu, qv);
    if (na) iLinkAfter(a, na);
    if (nb) iLinkAfter(b, nb);
    if (cross) {
        iExchangeNext(na ? na : ta, nb ? nb : tb);
        ++*count;
        return iExamineAgain;
    }
    if (nb && na == NULL) return iRelinkedOn;
    ++*count;
    return iExamineAgain;
}

/* The record array holds at least count records. */
bool iGrowContours(uint32_t count) {
    if (count <= gContourCapacity) return true;
    ZiMemory_Free(gContours);
    gContourCapacity = 0;
    const uint64_t bytes = (uint64_t)count * sizeof(TVgTriangulatorContour);
    gContours = bytes <= UINT32_MAX ? (TVgTriangulatorContour *)ZiMemory_Allocate((uint32_t)bytes) : NULL;
    if (gContours == NULL) return false;
    gContourCapacity = count;
    return true;
}

/* Every ring walkable along next: a node reached from a neighbour that its
 * next names has its links exchanged. */
void iRepairLinks(void) {
    for (TVgTriangulatorNode *n = ZgTriangulatorNodes.head; n; n = n->sweepNext) n->mark = 0;
    for (TVgTriangulatorNode *start = ZgTriangulatorNodes.head; start; start = start->sweepNext) {
        if (start->mark) continue;
        TVgTriangulatorNode *n = start;
        n->mark = 1;
        while (!n->next->mark) {
            TVgTriangulatorNode *step = n->next;
            if (step->prev != n) {
                step->next = step->prev;
                step->prev = n;
            }
            step->mark = 1;
            n = step;
        }
    }
}

}  // namespace

extern "C" {

TVgVertex3D *ZiGeneralPolygonTri_AddVertex(TVgObject attributeSet, const TVgTriangulatorNode *a,
                                           const TVgTriangulatorNode *b, float t) {
    TVgTriangleList &list = ZgTriangleList;
    if (list.numAddedVertices == gAddedCapacity) {
        const uint64_t capacity = (uint64_t)gAddedCapacity + 10;
        if (capacity * sizeof(TVgVertex3D *) > UINT32_MAX) return NULL;
        TVgVertex3D **grown = (TVgVertex3D **)ZiMemory_Allocate((uint32_t)(capacity * sizeof(TVgVertex3D *)));
        if (grown == NULL) return NULL;
        if (list.numAddedVertices) memcpy(grown, list.addedVertices, list.numAddedVertices * sizeof *grown);
        ZiMemory_Free(list.addedVertices);
        list.addedVertices = grown;
        gAddedCapacity = (uint32_t)capacity;
    }
    TVgVertex3D *vertex = (TVgVertex3D *)ZiMemory_Allocate(sizeof *vertex);
    if (vertex == NULL) return NULL;
    const TVgPoint3D &pa = a->vertex->point, &pb = b->vertex->point;
    vertex->point = {(pb.x - pa.x) * t + pa.x, (pb.y - pa.y) * t + pa.y, (pb.z - pa.z) * t + pa.z};
    /* No set is an answer of its own when there is nothing to blend; where
     * the ends give a set to blend with (both vertices' sets, or one and the
     * polygon's), none means it could not be made, and the vertex would
     * lose its attributes for good. */
    TVgObject s0 = a->vertex->attributeSet, s1 = b->vertex->attributeSet;
    vertex->attributeSet = ZiAttributeSet_Interpolate(attributeSet, s0, s1, t);
    const bool blends = s0 && s1 ? attributeSet == NULL : (s0 || s1) && attributeSet;
    if (vertex->attributeSet == NULL && blends) {
        ZiMemory_Free(vertex);
        return NULL;
    }
    list.addedVertices[list.numAddedVertices++] = vertex;
    return vertex;
}

void ZiGeneralPolygonTri_FreeAddedVertices(void) {
    TVgTriangleList &list = ZgTriangleList;
    for (uint32_t i = 0; i < list.numAddedVertices; ++i) {
        if (list.addedVertices[i]->attributeSet) ZiObject_Dispose(list.addedVertices[i]->attributeSet);
        ZiMemory_Free(list.addedVertices[i]);
    }
    list.numAddedVertices = 0;
}

void ZiGeneralPolygonTri_FreeCrossingBuffers(void) {
    ZiGeneralPolygonTri_FreeAddedVertices();
    ZiMemory_Free(ZgTriangleList.addedVertices);
    ZgTriangleList.addedVertices = NULL;
    gAddedCapacity = 0;
    ZiMemory_Free(gContours);
    gContours = NULL;
    gContourCapacity = 0;
}

TVgStatus ZiGeneralPolygonTri_ResolveCrossings(TVgObject attributeSet, uint32_t *count) {
    *count = 0;
    for (TVgTriangulatorNode *n = ZgTriangulatorNodes.head; n; n = n->sweepNext) n->mark = 0;
    /* Each pass over a either moves on or follows a relinking that adds a
     * node or a mark; the budget only stops a run that rounding made
     * endless. */
    uint64_t budget = 64 * (uint64_t)ZgTriangulatorNodes.count + 1024;
    /* A relinking within the tolerance moves an edge a little off the edge
     * it came from, so that it may cross one it was not compared with:
     * passes go on until one relinks nothing. */
    for (bool again = true; again;) {
        again = false;
        TVgTriangulatorNode *a = ZgTriangulatorNodes.head;
        while (a) {
            TVgTriangulatorNode *nextA = a->sweepNext;
            iStep step = iNextB;
            iBox box = iBoxOf(a);
            for (TVgTriangulatorNode *b = a->sweepNext; b;) {
                TVgTriangulatorNode *nextB = b->sweepNext;
                /* most edges lie apart, outside the bounds of a's edge:
                 * the comparison is not even begun */
                const TVgTriangulatorNode *bn = b->next;
                if ((b->u < box.minU && bn->u < box.minU) || (b->u > box.maxU && bn->u > box.maxU) ||
                    (b->v < box.minV && bn->v < box.minV) || (b->v > box.maxV && bn->v > box.maxV)) {
                    b = nextB;
                    continue;
                }
                step = iCompare(attributeSet, a, b, count, &nextA, &nextB);
                if (step == iCrossed || step == iRelinkedOn) {
                    if (budget-- == 0) return kVgFailure;
                    again = again || step == iRelinkedOn;
                    /* a node made on a's edge is the next to examine */
                    nextA = a->sweepNext;
                    box = iBoxOf(a);
                    step = iNextB;
                }
                if (step != iNextB) break;
                b = nextB;
            }
            if (step == iFailed) return kVgFailure;
            if (step == iDroppedA) {
                again = true;
                a = nextA;
                continue;
            }
            if (step == iExamineAgain) {
                if (budget-- == 0) return kVgFailure;
                again = true;
                continue;
            }
            a = nextA;
        }
    }
    return kVgSuccess;
}

TVgBoolean ZiGeneralPolygonTri_PointInRing(const TVgTriangulatorNode *node, float u, float v) {
    float sum = 0, previous = atan2f(node->v - v, node->u - u);
    iForRing((TVgTriangulatorNode *)node, [&](TVgTriangulatorNode *m) {
        const float angle = atan2f(m->next->v - v, m->next->u - u);
        sum += ZiGeneralPolygonTri_Wrap(angle - previous);
        previous = angle;
    });
    return fabsf(sum) >= kTolerance ? kVgTrue : kVgFalse;
}

void ZiGeneralPolygonTri_OrientContours(TVgTriangulatorContour *list, int32_t sign) {
    /* depth first through children and siblings, back up through parents,
     * so that no nesting is too deep to walk */
    TVgTriangulatorContour *const above = list ? list->parent : NULL;
    for (TVgTriangulatorContour *r = list; r;) {
        if (r->area * sign < 0) {
            r->area = -r->area;
            iReverseRing(r->first);
        }
        if (r->children) {
            r = r->children;
            sign = -sign;
            continue;
        }
        while (r && r->sibling == NULL) {
            r = r->parent;
            sign = -sign;
            if (r == above) r = NULL;
        }
        if (r) r = r->sibling;
    }
}

TVgStatus ZiGeneralPolygonTri_NestContours(void) {
    iRepairLinks();
    for (TVgTriangulatorNode *n = ZgTriangulatorNodes.head; n; n = n->sweepNext) n->mark = 0;
    int32_t rings = 0;
    for (TVgTriangulatorNode *n = ZgTriangulatorNodes.head; n; n = n->sweepNext) {
        if (n->mark) continue;
        const int32_t label = ++rings;
        iForRing(n, [label](TVgTriangulatorNode *m) { m->mark = label; });
    }
    if (rings == 0) return kVgSuccess;
    if (!iGrowContours((uint32_t)rings)) return kVgFailure;
    memset(gContours, 0, rings * sizeof *gContours);

    for (TVgTriangulatorNode *n = ZgTriangulatorNodes.head; n; n = n->sweepNext) {
        TVgTriangulatorContour &r = gContours[n->mark - 1];
        if (r.first) continue;
        r.first = n;
        r.area = iRingArea(n);
        TVgTriangulatorNode *p = n;
        uint32_t steps = ZgTriangulatorNodes.count + 1;
        for (;;) {
            const TVgTriangulatorNode *q = p->next;
            r.sampleU = (p->u + q->u + q->next->u) / 3;
            r.sampleV = (p->v + q->v + q->next->v) / 3;
            if (ZiGeneralPolygonTri_PointInRing(p, r.sampleU, r.sampleV) || q == r.first || --steps == 0) break;
            p = (TVgTriangulatorNode *)q;
        }
    }
    /* largest first, equal magnitudes in their order */
    for (int32_t i = 1; i < rings; ++i) {
        const TVgTriangulatorContour moving = gContours[i];
        int32_t j = i;
        for (; j > 0 && fabsf(gContours[j - 1].area) < fabsf(moving.area); --j) gContours[j] = gContours[j - 1];
        gContours[j] = moving;
    }
    TVgTriangulatorContour *top = &gContours[0];
    for (int32_t i = 1; i < rings; ++i) {
        TVgTriangulatorContour *r = &gContours[i], *container = NULL;
        for (TVgTriangulatorContour *level = top; level;) {
            TVgTriangulatorContour *holder = level;
            while (holder && !ZiGeneralPolygonTri_PointInRing(holder->first, r->sampleU, r->sampleV))
                holder = holder->sibling;
            if (holder == NULL) break;
            container = holder;
            level = holder->children;
        }
        if (container == NULL) {
            r->sibling = top;
            top = r;
        } else {
            r->sibling = container->children;
            r->parent = container;
            container->children = r;
        }
    }
    ZiGeneralPolygonTri_OrientContours(top, -1);
    return kVgSuccess;
}

void ZiGeneralPolygonTri_PairTouchingNodes(void) {
    for (TVgTriangulatorNode *n = ZgTriangulatorNodes.head; n; n = n->sweepNext) n->mark = 0;
    for (TVgTriangulatorNode *p = ZgTriangulatorNodes.head; p; p = p->sweepNext) {
        if (p->mark) continue;
        /* the nodes at p's point: p and the later ones that coincide with
         * it, all within the tolerance of p's v in the sweep order */
        const auto members = [p](auto visit) {
            visit(p);
            for (TVgTriangulatorNode *q = p->sweepNext; q && q->v - p->v < kTolerance; q = q->sweepNext)
                if (q->mark == 0 && ZiGeneralPolygonTri_Coincide(p, q)) visit(q);
        };
        /* each node keeps the edge it leaves by and takes as the edge it
         * comes in by the first one counter-clockwise from it: the corner
         * between them is then one piece of the region, holding no other
         * edge of the point */
        uint32_t size = 0;
        members([&](TVgTriangulatorNode *n) {
            ++size;
            const float out = atan2f(n->next->v - n->v, n->next->u - n->u);
            float best = 0;
            n->pair = NULL;
            members([&](TVgTriangulatorNode *m) {
                float turn = atan2f(m->prev->v - m->v, m->prev->u - m->u) - out;
                while (turn <= 0) turn += 2 * ZcTriangulatorPi;
                if (n->pair == NULL || turn < best) n->pair = m->prev, best = turn;
            });
        });
        /* only where every way in is taken once (the rings do not cross
         * there); each way in comes from a node of its own */
        bool matched = size >= 2;
        members([&](TVgTriangulatorNode *n) {
            uint32_t takers = 0;
            members([&](TVgTriangulatorNode *m) { takers += m->pair == n->pair; });
            matched = matched && takers == 1;
        });
        if (matched)
            members([](TVgTriangulatorNode *n) {
                n->prev = n->pair;
                n->pair->next = n;
            });
        members([](TVgTriangulatorNode *n) { n->mark = 1; });
    }
}

}  // extern "C"
