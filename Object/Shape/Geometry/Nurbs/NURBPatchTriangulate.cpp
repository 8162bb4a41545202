/*
 * The last stage of the patch tessellator: each region of a cell is filled
 * with points on vertical columns at the cell's steps, the pieces between
 * the columns are triangulated as polygons monotone in v (with the gaps
 * between a column's end and the boundary filled by triangles of their
 * own), and every triangle becomes a Triangle with a normal, a surface uv
 * and a shading uv at each vertex, submitted or appended to a bundle.
 */
#include "Object/Shape/Geometry/Nurbs/NURBPatchTessPrivate.h"

#include "Object/AttributeSet.h"
#include "Object/Object.h"
#include "Object/Shape/Geometry/GeometryBundle.h"
#include "Object/Shape/Geometry/GeometryUtilities.h"
#include "Object/Shape/Geometry/Linear/Triangle.h"
#include "System/Memory.h"

#include <math.h>
#include <string.h>

namespace {

/* A run of points that grows in the memory layer; Push answers false when
 * it cannot grow. */
struct TVgTrimPointRun {
    TVgTrimPoint *points = nullptr;
    uint32_t count = 0, capacity = 0;
    bool Push(const TVgTrimPoint &point) {
        if (count == capacity) {
            const uint32_t grown = capacity ? capacity * 2 : 16;
            TVgTrimPoint *more = (TVgTrimPoint *)ZiGeometry_ResizeArray(points, grown, sizeof(TVgTrimPoint));
            if (more == NULL) return false;
            points = more;
            capacity = grown;
        }
        points[count++] = point;
        return true;
    }
    void Free() {
        ZiMemory_Free(points);
        *this = TVgTrimPointRun();
    }
    TVgTrimPoint &operator[](uint32_t i) { return points[i]; }
};

/* Columns and their points past these come only of steps no cell has. */
enum { ZcTessMaxColumns = 64, ZcTessMaxColumnPoints = 64 };

struct TVgTessColumn {
    TVgTrimPointRun points; /* bottom to top */
    uint32_t bottomLeft, topLeft; /* loop points just left of the column on the lower and upper chains */
};

/* A vertex of the polygon being triangulated: a circular list in
 * counterclockwise order, and the stack through below. */
struct TVgMonotoneVertex {
    TVgTrimPoint point;
    TVgMonotoneVertex *next, *previous, *below;
};

float iCross(const TVgMonotoneVertex *p, const TVgMonotoneVertex *q, const TVgMonotoneVertex *r) {
    return (p->point.u - q->point.u) * (r->point.v - q->point.v) -
           (r->point.u - q->point.u) * (p->point.v - q->point.v);
}

class TVgPolygon {
public:
    explicit TVgPolygon(TVgNURBPatchTessInfo *info) : info(info) {}
    ~TVgPolygon() { ZiMemory_Free(vertices); }
    bool Add(const TVgTrimPoint &p) {
        if (count == capacity) {
            const uint32_t grown = capacity ? capacity * 2 : 32;
            TVgMonotoneVertex *more =
                (TVgMonotoneVertex *)ZiGeometry_ResizeArray(vertices, grown, sizeof(TVgMonotoneVertex));
            if (more == NULL) return false;
            vertices = more;
            capacity = grown;
        }
        vertices[count++] = TVgMonotoneVertex{p, NULL, NULL, NULL};
        return true;
    }
    bool AddRun(const TVgTrimPointRun &run, bool upward) {
        for (uint32_t k = 0; k < run.count; ++k)
            if (!Add(run.points[upward ? k : run.count - 1 - k])) return false;
        return true;
    }
    bool Triangulate();

private:
    bool Emit(const TVgMonotoneVertex *a, const TVgMonotoneVertex *b, const TVgMonotoneVertex *c) {
        return ZiNURBPatchTess_EmitTriangle(&a->point, &b->point, &c->point, info);
    }
    /* Takes T off the polygon, linking C to the vertex under it. */
    static void Unlink(TVgMonotoneVertex *C, TVgMonotoneVertex *T) {
        if (C->next == T) {
            C->next = T->below;
            T->below->previous = C;
        } else {
            C->previous = T->below;
            T->below->next = C;
        }
    }
    TVgNURBPatchTessInfo *info;
    TVgMonotoneVertex *vertices = NULL;
    uint32_t count = 0, capacity = 0;
};

/* The stack method from the lowest vertex up; nearly level vertices of the
 * two chains are taken in turn, so the diagonals of a strip of quads
 * alternate. */
bool TVgPolygon::Triangulate() {
    if (count < 3) return true;
    TVgMonotoneVertex *S = &vertices[0];
    for (uint32_t k = 0; k < count; ++k) {
        vertices[k].next = &vertices[(k + 1) % count];
        vertices[k].previous = &vertices[(k + count - 1) % count];
        const TVgTrimPoint &p = vertices[k].point;
        if (p.v < S->point.v || (p.v == S->point.v && p.u > S->point.u)) S = &vertices[k];
    }
    TVgMonotoneVertex *P = S->previous, *N = S->next, *T;
    S->below = NULL;
    if (P->point.v <= N->point.v) {
        T = P;
        P = P->previous;
    } else {
        T = N;
        N = N->next;
    }
    T->below = S;
    info->parity ^= 1u;
    uint32_t local = info->parity;
    const float eps = (T->point.v - S->point.v) / 2000.0f;
    for (uint32_t steps = 0; steps < 2 * count; ++steps) {
        TVgMonotoneVertex *C;
        const float d = N->point.v - P->point.v;
        bool takePrevious;
        if (fabsf(d) >= eps) {
            takePrevious = d >= -eps;
        } else {
            takePrevious = local == 0;
            local ^= 1u;
        }
        if (takePrevious) {
            C = P;
            P = P->previous;
        } else {
            C = N;
            N = N->next;
        }
        const bool nextToS = C->next == S || C->previous == S;
        const bool nextToT = C->next == T || C->previous == T;
        if (!nextToS) {
            while (T != S) {
                const bool after = C->next == T;
                if (!(after ? iCross(T->below, T, C) > 0 : iCross(C, T, T->below) > 0)) break;
                if (!(after ? Emit(C, T, T->below) : Emit(C, T->below, T))) return false;
                Unlink(C, T);
                T = T->below;
            }
            C->below = T;
            T = C;
        } else if (nextToT) {
            while (T != S) {
                if (!(C->next == T ? Emit(C, T, T->below) : Emit(C, T->below, T))) return false;
                Unlink(C, T);
                T = T->below;
            }
            return true;
        } else {
            const bool onPrevious = C->next == S;
            for (TVgMonotoneVertex *W = onPrevious ? S->next : S->previous;; W = onPrevious ? W->next : W->previous) {
                if (!(onPrevious ? Emit(W, C, W->previous) : Emit(W, W->next, C))) return false;
                if (W == T) break;
            }
            if (onPrevious) {
                C->next = T;
                T->previous = C;
            } else {
                C->previous = T;
                T->next = C;
            }
            S = T;
            S->below = NULL;
            C->below = S;
            T = C;
        }
    }
    return true;
}

uint32_t iNext(const TVgTrimPointRun &loop, uint32_t q) { return q + 1 == loop.count ? 0 : q + 1; }
uint32_t iPrevious(const TVgTrimPointRun &loop, uint32_t q) { return q == 0 ? loop.count - 1 : q - 1; }

/* Adds the loop points from first forward to last, both included. */
bool iAddLoop(TVgPolygon *polygon, const TVgTrimPointRun &loop, uint32_t first, uint32_t last) {
    for (uint32_t q = first, n = 0; n < loop.count; q = iNext(loop, q), ++n) {
        if (!polygon->Add(loop.points[q])) return false;
        if (q == last) return true;
    }
    return true;
}

/* The columns of the region at the cell's steps: at most 64, the step
 * widened to fit, each column's points at most 64 and each past the one
 * before it, none through a boundary point. A boundary chain that never
 * crosses a column line (a region
 * not monotone in u) laps its loop: *skip is set and the region is left
 * alone. False on failure. */
bool iColumns(TVgTrimPointRun &loop, const TVgUVGridNode *cell, TVgTessColumn **columns, uint32_t *numColumns,
              bool *skip, TVgNURBPatchTessInfo *info) {
    uint32_t lo = 0, hi = 0;
    for (uint32_t q = 1; q < loop.count; ++q) {
        if (loop[q].u < loop[lo].u) lo = q;
        if (loop[q].u > loop[hi].u) hi = q;
    }
    const float uMin = loop[lo].u, uMax = loop[hi].u;
    const float n = fminf(ceilf((uMax - uMin) / cell->du), (float)(ZcTessMaxColumns + 1));
    if (!(n > 1.0f)) return true;
    /* The factor keeps rounding from putting a column on the far end. */
    const float stepU = (uMax - uMin) / n * 1.0001f;
    uint32_t upper = lo, lower = lo;
    float x = uMin;
    for (uint32_t k = 1; k + 1 <= (uint32_t)n; ++k) {
        const float previous = x;
        x += stepU;
        if (!(x < uMax)) break;
        if (!(x > previous)) continue;
        float yTop = 0, yBottom = 0;
        bool top = false, bottom = false;
        for (uint32_t q = upper, r = 0; r < loop.count && !top; q = iPrevious(loop, q), ++r)
            if (ZiNURBPatchTess_CrossVertical(&loop[iPrevious(loop, q)], &loop[q], x, &yTop)) {
                upper = q;
                top = true;
            }
        for (uint32_t q = lower, r = 0; r < loop.count && !bottom; q = iNext(loop, q), ++r)
            if (ZiNURBPatchTess_CrossVertical(&loop[q], &loop[iNext(loop, q)], x, &yBottom)) {
                lower = q;
                bottom = true;
            }
        if (!top || !bottom) {
            *skip = true;
            return true;
        }
        /* Far from 0 a column can land on a boundary point, which the
         * strips assume never happens: that column is left out. */
        if (loop[upper].u == x || loop[iPrevious(loop, upper)].u == x || loop[lower].u == x ||
            loop[iNext(loop, lower)].u == x)
            continue;
        TVgTessColumn *more = (TVgTessColumn *)ZiGeometry_ResizeArray(*columns, *numColumns + 1, sizeof(TVgTessColumn));
        if (more == NULL) return false;
        *columns = more;
        TVgTessColumn &c = more[(*numColumns)++];
        c.points = TVgTrimPointRun();
        c.bottomLeft = lower;
        c.topLeft = upper;
        const float m = fminf(ceilf((yTop - yBottom) / cell->dv), (float)(ZcTessMaxColumnPoints + 1));
        bool even = true;
        if (m > 1.0f) {
            const float stepV = (yTop - yBottom) / m * 1.0001f;
            float y = yBottom;
            for (uint32_t j = 1; j + 1 <= (uint32_t)m; ++j) {
                const float below = y;
                y += stepV;
                if (!(y < yTop)) break;
                if (!(y > below)) {
                    even = false;
                    continue;
                }
                if (!c.points.Push(TVgTrimPoint{x, y, -1, -1, -1})) return false;
            }
        }
        if (c.points.count == 0 && !c.points.Push(TVgTrimPoint{x, (yTop + yBottom) / 2.0f, -1, -1, -1})) return false;
        if (!(even ? ZiNURBPatchTess_EvaluateColumn(c.points.points, c.points.count, info)
                   : [&] {
                         for (uint32_t j = 0; j < c.points.count; ++j)
                             if (!ZiNURBPatchTess_EvaluatePoint(&c.points[j], info)) return false;
                         return true;
                     }()))
            return false;
    }
    return true;
}

bool iTriangulateRegion(TVgTrimPointRun &loop, const TVgUVGridNode *cell, TVgNURBPatchTessInfo *info) {
    TVgTessColumn *columns = NULL;
    uint32_t count = 0;
    bool skip = false;
    bool done = iColumns(loop, cell, &columns, &count, &skip, info);
    if (skip) count = 0;
    auto bottomOf = [&](uint32_t k) { return &columns[k].points[0]; };
    auto topOf = [&](uint32_t k) { return &columns[k].points[columns[k].points.count - 1]; };
    if (done && skip) {
    } else if (done && count == 0) {
        TVgPolygon whole(info);
        done = iAddLoop(&whole, loop, 0, loop.count - 1) && whole.Triangulate();
    } else if (done) {
        TVgPolygon left(info);
        done = iAddLoop(&left, loop, columns[0].topLeft, columns[0].bottomLeft) &&
               left.AddRun(columns[0].points, true) && left.Triangulate();
        for (uint32_t k = 1; done && k < count; ++k) {
            const TVgTessColumn &a = columns[k - 1], &b = columns[k];
            TVgPolygon strip(info);
            if (a.bottomLeft == b.bottomLeft) {
                done = ZiNURBPatchTess_EmitTriangle(&loop[a.bottomLeft], bottomOf(k), bottomOf(k - 1), info);
            } else {
                const uint32_t after = iNext(loop, a.bottomLeft);
                done = ZiNURBPatchTess_EmitTriangle(&loop[a.bottomLeft], &loop[after], bottomOf(k - 1), info) &&
                       iAddLoop(&strip, loop, after, b.bottomLeft);
            }
            done = done && strip.AddRun(b.points, true);
            if (done && a.topLeft == b.topLeft) {
                done = ZiNURBPatchTess_EmitTriangle(&loop[a.topLeft], topOf(k - 1), topOf(k), info);
            } else if (done) {
                const uint32_t before = iPrevious(loop, a.topLeft);
                done = ZiNURBPatchTess_EmitTriangle(&loop[a.topLeft], topOf(k - 1), &loop[before], info) &&
                       iAddLoop(&strip, loop, b.topLeft, before);
            }
            done = done && strip.AddRun(a.points, false) && strip.Triangulate();
        }
        if (done) {
            const uint32_t c = count - 1;
            const TVgTessColumn &last = columns[c];
            const uint32_t before = iPrevious(loop, last.topLeft), after = iNext(loop, last.bottomLeft);
            TVgPolygon right(info);
            done = ZiNURBPatchTess_EmitTriangle(&loop[last.topLeft], topOf(c), &loop[before], info) &&
                   right.AddRun(last.points, false) &&
                   ZiNURBPatchTess_EmitTriangle(&loop[last.bottomLeft], &loop[after], bottomOf(c), info) &&
                   iAddLoop(&right, loop, after, before) && right.Triangulate();
        }
    }
    for (uint32_t k = 0; k < count; ++k) columns[k].points.Free();
    ZiMemory_Free(columns);
    return done;
}

/* A vertex's attribute set: its normal and both uvs. */
TVgObject iVertexSet(const TVgVector3D &normal, const TVgParam2D &surface, TVgNURBPatchTessInfo *info) {
    const TVgNURBPatchTessData *d = info->data;
    const float uMin = d->uKnots[d->uOrder - 1], uMax = d->uKnots[d->numColumns];
    const float vMin = d->vKnots[d->vOrder - 1], vMax = d->vKnots[d->numRows];
    const TVgParam2D shading = {(surface.u - uMin) / (uMax - uMin), (surface.v - vMin) / (vMax - vMin)};
    TVgObject set = ZiAttributeSet_New();
    if (set && ZiAttributeSet_Add(set, kVgAttributeTypeNormal, &normal) == kVgSuccess &&
        ZiAttributeSet_Add(set, kVgAttributeTypeSurfaceUV, &surface) == kVgSuccess &&
        ZiAttributeSet_Add(set, kVgAttributeTypeShadingUV, &shading) == kVgSuccess)
        return set;
    if (set) ZiObject_Dispose(set);
    return NULL;
}

/* A new reference to the set of a vertex with this normal and uv, made
 * once while its slot keeps it. The slot comes of the uv, which the
 * triangles round one point share; the normal is compared as well, since a
 * point on a crease carries one normal on each side. */
TVgObject iSharedVertexSet(const TVgVector3D &normal, const TVgParam2D &surface, TVgNURBPatchTessInfo *info) {
    if (info->vertexSets == NULL) {
        info->vertexSets = (TVgVertexSetSlot *)ZiMemory_Allocate(ZcVertexSetSlots * sizeof(TVgVertexSetSlot));
        if (info->vertexSets == NULL) return NULL;
        memset((void *)info->vertexSets, 0, ZcVertexSetSlots * sizeof(TVgVertexSetSlot));
    }
    const float values[5] = {normal.x, normal.y, normal.z, surface.u, surface.v};
    uint32_t key[5];
    memcpy(key, values, sizeof key);
    uint32_t hash = key[3] * 0x9E3779B1u ^ key[4] * 0x85EBCA77u;
    hash ^= hash >> 15;
    TVgVertexSetSlot &slot = info->vertexSets[hash % ZcVertexSetSlots];
    if (slot.set == NULL || memcmp(slot.key, key, sizeof key) != 0) {
        TVgObject set = iVertexSet(normal, surface, info);
        if (set == NULL) return NULL;
        if (slot.set) ZiObject_Dispose(slot.set);
        slot.set = set;
        memcpy(slot.key, key, sizeof key);
    }
    TVgObject reference = NULL;
    return ZiGeometry_CopySharedReference(slot.set, &reference) == kVgSuccess ? reference : NULL;
}

}  // namespace

void ZiNURBPatchTess_FreeVertexSets(TVgNURBPatchTessInfo *info) {
    if (info->vertexSets == NULL) return;
    for (uint32_t k = 0; k < ZcVertexSetSlots; ++k)
        if (info->vertexSets[k].set) ZiObject_Dispose(info->vertexSets[k].set);
    ZiMemory_Free(info->vertexSets);
    info->vertexSets = NULL;
}

bool ZiNURBPatchTess_EmitTriangle(const TVgTrimPoint *a, const TVgTrimPoint *b, const TVgTrimPoint *c,
                                  TVgNURBPatchTessInfo *info) {
    TVgTessTriangle &record = info->triangle;
    TVgTessPolygon &triangle = record.polygon;
    if (triangle.points == NULL) {
        triangle.numVertices = 3;
        triangle.vertexFlags = ZcTessTriangleFlags;
        triangle.vertexStride = ZcTessTriangleStride;
        triangle.points = record.points;
        triangle.vertexData = record.vertexData;
    }
    const TVgTrimPoint *corners[3] = {a, b, c};
    for (uint32_t i = 0; i < 3; ++i) {
        triangle.points[i] = *ZiMeshStorage_GetPoint(corners[i]->positionIndex, &info->storage);
        const TVgVector3D &normal = *ZiMeshStorage_GetNormal(corners[i]->normalIndex, &info->storage);
        float *n = ZiTessPolygon_GetNormal(&triangle, i), *uv = ZiTessPolygon_GetUV(&triangle, i);
        n[0] = normal.x;
        n[1] = normal.y;
        n[2] = normal.z;
        uv[0] = corners[i]->u;
        uv[1] = corners[i]->v;
    }
    ZiTessPolygon_ComputePlane(&triangle);
    return ZiNURBPatchTess_SubmitTriangle(&triangle, info);
}

bool ZiNURBPatchTess_SubmitTriangle(const TVgTessPolygon *record, TVgNURBPatchTessInfo *info) {
    TVgTriangleData triangle;
    memset(&triangle, 0, sizeof triangle);
    bool made = true;
    for (uint32_t i = 0; i < 3 && made; ++i) {
        const float *n = ZiTessPolygon_GetNormal(record, i), *uv = ZiTessPolygon_GetUV(record, i);
        const TVgVector3D normal = {n[0], n[1], n[2]};
        const TVgParam2D surface = {uv[0], uv[1]};
        triangle.vertices[i].point = record->points[i];
        made = (triangle.vertices[i].attributeSet = info->wantResult ? iVertexSet(normal, surface, info)
                                                                     : iSharedVertexSet(normal, surface, info)) != NULL;
    }
    made = made && ZiGeometry_CopySharedReference(info->attributeSet, &triangle.triangleAttributeSet) == kVgSuccess;
    if (made && info->wantResult) {
        TVgObject object = ZiTriangle_New(&triangle);
        made = object && ZiGeometryBundle_AddGeometry(info->resultBundle, object) == kVgSuccess;
        if (object) ZiObject_Dispose(object);
    } else if (made) {
        made = ZiTriangle_Submit(&triangle, info->view) == kVgSuccess;
    }
    ZiTriangleData_Empty(&triangle);
    return made;
}

bool ZiNURBPatchTess_ComputeUVGradients(float gradients[6], const TVgPoint3D points[3], const TVgParam2D uvs[3],
                                        const TVgVector3D *normal) {
    for (int k = 0; k < 6; ++k) gradients[k] = 0.0f;
    const float n[3] = {normal->x, normal->y, normal->z};
    /* The triangle is solved in its shadow along the normal's dominant
     * axis, which keeps the shadow's area largest. */
    const float nx = fabsf(n[0]), ny = fabsf(n[1]), nz = fabsf(n[2]);
    const int dropped = nx > ny && nx > nz ? 0 : ny > nz ? 1 : 2;
    const int a = dropped == 0 ? 1 : 0, b = dropped == 2 ? 1 : 2;
    const float squared = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
    if (!(n[dropped] != 0.0f) || !(squared > 0.0f)) return false;
    const float e1[3] = {points[1].x - points[0].x, points[1].y - points[0].y, points[1].z - points[0].z};
    const float e2[3] = {points[2].x - points[0].x, points[2].y - points[0].y, points[2].z - points[0].z};
    /* Elimination pivots on the edge of the larger first coordinate. */
    const bool first = fabsf(e1[a]) > fabsf(e2[a]);
    const float *E = first ? e1 : e2, *F = first ? e2 : e1;
    const TVgParam2D &uvE = uvs[first ? 1 : 2], &uvF = uvs[first ? 2 : 1];
    if (!(E[a] != 0.0f)) return false;
    const float m = F[a] / E[a], pivot = F[b] - m * E[b];
    if (!(pivot != 0.0f)) return false;
    float solved[6];
    for (int k = 0; k < 2; ++k) {
        const float dE = k == 0 ? uvE.u - uvs[0].u : uvE.v - uvs[0].v;
        const float dF = k == 0 ? uvF.u - uvs[0].u : uvF.v - uvs[0].v;
        const float gb = (dF - m * dE) / pivot, ga = (dE - E[b] * gb) / E[a];
        /* (ga, gb, 0) answers u over the plane already; taking its part
         * along the normal away puts it in the plane and leaves that
         * answer as it is. */
        const float t = -(ga * n[a] + gb * n[b]) / squared;
        float *g = solved + 3 * k;
        g[a] = ga + t * n[a];
        g[b] = gb + t * n[b];
        g[dropped] = t * n[dropped];
    }
    for (int k = 0; k < 6; ++k)
        if (!isfinite(solved[k])) return false;
    for (int k = 0; k < 6; ++k) gradients[k] = solved[k];
    return true;
}

namespace {

/* The loop's points, evaluated through the loop (so points it shares are
 * evaluated once), as an array without repeated neighbours. */
bool iLoopPoints(TVgTrimPolyline *loop, TVgTrimPointRun *run, TVgNURBPatchTessInfo *info) {
    if (!ZiNURBPatchTess_EvaluatePolyline(loop, info)) return false;
    const uint32_t n = ZiTrimPolyline_CountPoints(loop);
    TVgTrimPolylineIterator it = ZiTrimPolyline_Begin(loop);
    for (uint32_t q = 0; q < n; ++q, it = ZiTrimPolylineIterator_Next(it)) {
        const TVgTrimPoint &p = *ZiTrimPolylineIterator_Point(it);
        if (run->count && ZiTrimPoint_Equal(&(*run)[run->count - 1], &p)) continue;
        if (!run->Push(p)) return false;
    }
    while (run->count > 1 && ZiTrimPoint_Equal(&(*run)[run->count - 1], &(*run)[0])) --run->count;
    return true;
}

}  // namespace

bool ZiNURBPatchTess_TriangulateCell(TVgUVGridNode *cell, TVgNURBPatchTessInfo *info) {
    while (cell->regions) {
        TVgCellRegion *region = cell->regions;
        TVgTrimPointRun loop;
        /* A loop of fewer than three distinct points covers nothing. */
        bool done = iLoopPoints(region->loop, &loop, info);
        if (done && loop.count >= 3) done = iTriangulateRegion(loop, cell, info);
        loop.Free();
        cell->regions = region->next;
        ZiTrimPolyline_Dispose(region->loop);
        ZiMemory_Free(region);
        if (!done) return false;
    }
    return true;
}
