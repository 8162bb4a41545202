/*
 * The rings of the general polygon triangulator brought into the shape its
 * sweep needs: doubled segments (a keyhole cut) removed, crossings and
 * touchings split and relinked so that no ring crosses another, and the
 * rings nested by containment and oriented by depth (outer rings
 * counter-clockwise, holes clockwise, islands counter-clockwise again).
 * The vertices made at crossings carry attributes interpolated along the
 * edge they split.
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
uint32_t gRings; /* records of the last nesting */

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

float iRingArea(TVgTriangulatorNode *first) {
    float area = 0;
    iForRing(first, [&](TVgTriangulatorNode *n) { area += (n->next->u - n->u) * (n->next->v + n->v) / 2; });
    return area;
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

enum iStep { iNextB, iExamineAgain, iFailed };

/* Compares edge a -> a.next with edge b -> b.next. */
iStep iCompare(TVgObject set, TVgTriangulatorNode *a, TVgTriangulatorNode *b, uint32_t *count,
               TVgTriangulatorNode **nextA, TVgTriangulatorNode **nextB) {
    TVgTriangulatorNode *an = a->next, *bn = b->next;
    if (b == a || an == b || bn == a || an == bn) return iNextB;
    const float aMinU = fminf(a->u, an->u), aMaxU = fmaxf(a->u, an->u), aMinV = fminf(a->v, an->v),
                aMaxV = fmaxf(a->v, an->v);
    const float bMinU = fminf(b->u, bn->u), bMaxU = fmaxf(b->u, bn->u), bMinV = fminf(b->v, bn->v),
                bMaxV = fmaxf(b->v, bn->v);
    if (aMaxU < bMinU || bMaxU < aMinU || aMaxV < bMinV || bMaxV < aMinV) return iNextB;

    if (ZiGeneralPolygonTri_Coincide(an, b) && ZiGeneralPolygonTri_Coincide(a, bn)) {
        /* the same segment both ways: both edges go */
        TVgTriangulatorNode *n1 = an, *n2 = bn;
        a->next = n2->next;
        n2->next->prev = a;
        b->next = n1->next;
        n1->next->prev = b;
        TVgTriangulatorNode **noted[2] = {nextA, nextB};
        for (TVgTriangulatorNode **at : noted)
            while (*at == n1 || *at == n2) *at = (*at)->sweepNext;
        iRemoveFromList(n1);
        iRemoveFromList(n2);
        return iNextB;
    }
    if (ZiGeneralPolygonTri_Coincide(a, b) || ZiGeneralPolygonTri_Coincide(a, bn) ||
        ZiGeneralPolygonTri_Coincide(an, b) || ZiGeneralPolygonTri_Coincide(an, bn))
        return iNextB;

    const double a1 = (double)a->v - an->v, b1 = (double)an->u - a->u, c1 = (double)an->v * a->u - (double)an->u * a->v;
    const double a2 = (double)b->v - bn->v, b2 = (double)bn->u - b->u, c2 = (double)b->u * bn->v - (double)b->v * bn->u;
    const double w = b2 * a1 - a2 * b1;
    if (fabs(w) < kTolerance) return iNextB;
    const float pu = (float)((c2 * b1 - b2 * c1) / w), pv = (float)((a2 * c1 - c2 * a1) / w);
    if (!(pu >= aMinU - kTolerance && pu <= aMaxU + kTolerance && pv >= aMinV - kTolerance &&
          pv <= aMaxV + kTolerance && pu >= bMinU - kTolerance && pu <= bMaxU + kTolerance &&
          pv >= bMinV - kTolerance && pv <= bMaxV + kTolerance))
        return iNextB;

    TVgTriangulatorNode *na, *ta, *nb, *tb;
    if (iSplitEdge(set, a, pu, pv, &na, &ta) != kVgSuccess || iSplitEdge(set, b, pu, pv, &nb, &tb) != kVgSuccess)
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
        return iExamineAgain;
    }
    if (ta) ta->mark = 1;
    if (tb) tb->mark = 1;
    const TVgTriangulatorNode *neighbours[4];
    iNeighboursAt(a, na, ta, neighbours);
    iNeighboursAt(b, nb, tb, neighbours + 2);
    const bool cross = iRingsCross(neighbours, pu, pv);
    if (na) iLinkAfter(a, na);
    if (nb) iLinkAfter(b, nb);
    if (cross) {
        TVgTriangulatorNode *ca = na ? na : ta, *cb = nb ? nb : tb;
        TVgTriangulatorNode *caNext = ca->next, *cbNext = cb->next;
        ca->next = cbNext;
        cbNext->prev = ca;
        cb->next = caNext;
        caNext->prev = cb;
        ++*count;
        return iExamineAgain;
    }
    if (nb && na == NULL) return iNextB;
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
    TVgTriangulatorNode *a = ZgTriangulatorNodes.head;
    while (a) {
        TVgTriangulatorNode *nextA = a->sweepNext;
        iStep step = iNextB;
        for (TVgTriangulatorNode *b = a->sweepNext; b;) {
            TVgTriangulatorNode *nextB = b->sweepNext;
            step = iCompare(attributeSet, a, b, count, &nextA, &nextB);
            if (step != iNextB) break;
            b = nextB;
        }
        if (step == iFailed) return kVgFailure;
        if (step == iExamineAgain) {
            if (budget-- == 0) return kVgFailure;
            continue;
        }
        a = nextA;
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
        if (r->area * sign < -kTolerance) {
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
    gRings = 0;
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
    /* the marks now name the records as sorted, for the joining */
    for (int32_t i = 0; i < rings; ++i) iForRing(gContours[i].first, [i](TVgTriangulatorNode *m) { m->mark = i + 1; });
    gRings = (uint32_t)rings;
    return kVgSuccess;
}

void ZiGeneralPolygonTri_JoinTouchingRings(void) {
    const auto ringOf = [](const TVgTriangulatorNode *n) {
        TVgTriangulatorContour *r = n->mark >= 1 && (uint32_t)n->mark <= gRings ? &gContours[n->mark - 1] : NULL;
        while (r && r->joined) r = r->joined;
        return r;
    };
    const auto around = [&](TVgTriangulatorContour *r) {
        return r->parent ? ringOf(r->parent->first) : (TVgTriangulatorContour *)NULL;
    };
    for (TVgTriangulatorNode *p = ZgTriangulatorNodes.head; p; p = p->sweepNext)
        for (TVgTriangulatorNode *q = p->sweepNext; q && q->v - p->v < kTolerance; q = q->sweepNext) {
            if (!ZiGeneralPolygonTri_Coincide(p, q)) continue;
            TVgTriangulatorContour *a = ringOf(p), *b = ringOf(q);
            if (a == NULL || b == NULL || a == b || (around(a) != b && around(b) != a)) continue;
            /* joined, p runs on along q's ring and q along p's: only where
             * that leaves the ring uncrossed at the point */
            const TVgTriangulatorNode *neighbours[4] = {p->prev, q->next, q->prev, p->next};
            if (iRingsCross(neighbours, p->u, p->v)) continue;
            TVgTriangulatorNode *pNext = p->next, *qNext = q->next;
            p->next = qNext;
            qNext->prev = p;
            q->next = pNext;
            pNext->prev = q;
            TVgTriangulatorContour *inner = around(a) == b ? a : b;
            inner->joined = inner == a ? b : a;
        }
}

}  // extern "C"
