/*
 * The patch tessellator's grid, steps and driver, and the regions of its
 * cells: knot intervals in u and v with the continuity of their values, a
 * grid of nodes over them, a subdivision step per cell, and for every cell
 * its boundary as one closed region whose side points are shared with the
 * neighbour across each side (and whose corners with the cells around
 * them) as far as the continuity class of the grid line allows.
 */
#include "Object/Shape/Geometry/Nurbs/NURBPatchTessPrivate.h"

#include "Math/Transform.h"
#include "Object/Shape/Geometry/GeometryUtilities.h"
#include "Object/Shape/Geometry/Nurbs/NURBView.h"
#include "Object/Shape/Geometry/Nurbs/NURBSubdivision.h"
#include "Object/Shape/Transform/Transform.h"
#include "System/Assertion.h"
#include "System/Memory.h"

#include <initializer_list>
#include <math.h>
#include <string.h>

namespace {

struct TVgKnotInterval {
    float value;
    int32_t multiplicity;
};

/* The distinct knot values of the valid range, after one value ten first
 * spans below it; NULL when the memory layer has none. */
TVgKnotInterval *iKnotIntervals(const float *K, int32_t k, int32_t n, uint32_t *count) {
    uint32_t c = 0;
    for (int32_t i = k - 1; i <= n - 1; ++i) c += K[i + 1] > K[i];
    TVgKnotInterval *records = (TVgKnotInterval *)ZiGeometry_NewArray(c + 2, sizeof *records, kVgTrue);
    if (records == NULL) return NULL;
    uint32_t r = 1;
    for (int32_t i = k - 1; i <= n && r <= c + 1; ++i) {
        records[r].value = K[i];
        records[r].multiplicity += 1;
        if (K[i + 1] > K[i]) ++r;
    }
    records[0].value = records[1].value - 10.0f * (records[2].value - records[1].value);
    records[0].multiplicity = 1;
    *count = c + 2;
    return records;
}

int32_t iClass(int32_t multiplicity, int32_t order) {
    return multiplicity >= order ? 0 : multiplicity == order - 1 ? 1 : 2;
}

bool iIsCell(const TVgNURBPatchTessInfo *info, uint32_t i, uint32_t j) {
    return i >= 1 && j >= 1 && i + 2 <= info->columns && j + 2 <= info->rows;
}
TVgUVGridNode *iNode(TVgNURBPatchTessInfo *info, uint32_t i, uint32_t j) { return &info->nodes[j * info->columns + i]; }

bool iBuildGrid(TVgNURBPatchTessInfo *info) {
    const TVgNURBPatchTessData *d = info->data;
    uint32_t a = 0, b = 0;
    TVgKnotInterval *U = iKnotIntervals(d->uKnots, d->uOrder, (int32_t)d->numColumns, &a);
    TVgKnotInterval *V = U ? iKnotIntervals(d->vKnots, d->vOrder, (int32_t)d->numRows, &b) : NULL;
    if (V) info->nodes = (TVgUVGridNode *)ZiGeometry_NewArray(a * b, sizeof(TVgUVGridNode), kVgTrue);
    if (info->nodes == NULL) {
        ZiMemory_Free(U);
        ZiMemory_Free(V);
        return false;
    }
    info->columns = a;
    info->rows = b;
    const float du = U[a - 1].value - U[0].value, dv = V[b - 1].value - V[0].value;
    for (uint32_t j = 0; j < b; ++j)
        for (uint32_t i = 0; i < a; ++i) {
            TVgUVGridNode *n = iNode(info, i, j);
            n->up = j + 1 < b ? iNode(info, i, j + 1) : NULL;
            n->down = j > 0 ? iNode(info, i, j - 1) : NULL;
            n->right = i + 1 < a ? iNode(info, i + 1, j) : NULL;
            n->left = i > 0 ? iNode(info, i - 1, j) : NULL;
            n->u = U[i].value;
            n->v = V[j].value;
            n->uClass = i == 0 ? 0 : iClass(U[i].multiplicity, d->uOrder);
            n->vClass = j == 0 ? 0 : iClass(V[j].multiplicity, d->vOrder);
            n->state = iIsCell(info, i, j) ? 0 : 2;
            n->du = du;
            n->dv = dv;
            memset(n->corners, 0xff, sizeof n->corners);
        }
    /* The window of each cell: the non-empty spans in order. */
    for (uint32_t i = 0, column = 1; i + d->uOrder <= d->numColumns; ++i)
        if (d->uKnots[i + d->uOrder - 1] != d->uKnots[i + d->uOrder]) {
            for (uint32_t j = 0; j < b; ++j) iNode(info, column, j)->uSpan = (int32_t)i;
            ++column;
        }
    for (uint32_t j = 0, row = 1; j + d->vOrder <= d->numRows; ++j)
        if (d->vKnots[j + d->vOrder - 1] != d->vKnots[j + d->vOrder]) {
            for (uint32_t i = 0; i < a; ++i) iNode(info, i, row)->vSpan = (int32_t)j;
            ++row;
        }
    ZiMemory_Free(U);
    ZiMemory_Free(V);
    return true;
}

/* Every cell in grid order: column by column from the left, each from the
 * bottom. */
template <typename F>
bool iForEachCell(TVgNURBPatchTessInfo *info, F callback) {
    for (uint32_t i = 1; i + 2 <= info->columns; ++i)
        for (uint32_t j = 1; j + 2 <= info->rows; ++j) {
            TVgUVGridNode *cell = iNode(info, i, j);
            ZiNURBPatchTess_SetSpan(info, cell);
            if (!callback(cell)) return false;
        }
    return true;
}

uint32_t iClampCount(uint32_t n) { return n > 63 ? 64 : n < 2 ? 1 : n; }

/* The cell's steps from the style. */
bool iSubdivide(TVgNURBPatchTessInfo *info, TVgUVGridNode *cell) {
    const float w = cell->right->u - cell->u, h = cell->up->v - cell->v;
    const TVgSubdivisionStyleData &s = info->subdivision;
    if (s.method == kVgSubdivisionMethodConstant) {
        cell->du = w / fminf(s.c1, 64.0f);
        cell->dv = h / fminf(s.c2, 64.0f);
        return true;
    }
    TVgMatrix4x4 m;
    uint32_t width = 0, height = 0, nu = 1, nv = 1;
    if (s.method == kVgSubdivisionMethodWorldSpace) {
        if (ZiView_GetLocalToWorldMatrixState(info->view, &m) != kVgSuccess) return false;
    } else if (ZiView_GetLocalToFrustumMatrixState(info->view, &m) != kVgSuccess ||
               ZiNURB_GetDrawableSize(info->view, &width, &height) != kVgSuccess) {
        return false;
    }
    /* The window copied row by row, then its Bezier net. */
    TVgRationalPoint4D net[ZcNURBPatchMaxOrder * ZcNURBPatchMaxOrder];
    const int32_t ku = info->span.uOrder, kv = info->span.vOrder;
    for (int32_t j = 0; j < kv; ++j)
        for (int32_t i = 0; i < ku; ++i) net[j * ku + i] = info->span.controlPoints[j * info->span.numColumns + i];
    TVgNURBPatchSpan local = info->span;
    local.controlPoints = net;
    local.numColumns = (uint32_t)ku;
    TVgRationalPoint4D bezier[ZcNURBPatchMaxOrder * ZcNURBPatchMaxOrder];
    ZiNURBPatch_SpanToBezier(&local, bezier);
    for (int32_t p = 0; p < ku * kv; ++p) ZiRationalPoint4D_Transform(&bezier[p], &m, &bezier[p]);
    if (s.method == kVgSubdivisionMethodWorldSpace)
        ZiNURBSubdivision_PatchWorld(bezier, (uint32_t)ku, (uint32_t)kv, s.c1, s.c1, &nu, &nv);
    else
        ZiNURBSubdivision_PatchScreen(bezier, width, height, (uint32_t)ku, (uint32_t)kv, s.c1, s.c1, &nu, &nv);
    cell->du = w / (float)iClampCount(nu);
    cell->dv = h / (float)iClampCount(nv);
    return true;
}

/* Sides and corners ------------------------------------------------------------------ */

TVgUVGridNode *iAcross(TVgUVGridNode *cell, int side) {
    switch (side) {
        case ZcSideTop: return cell->up;
        case ZcSideBottom: return cell->down;
        case ZcSideLeft: return cell->left;
        default: return cell->right;
    }
}
int iOpposite(int side) { return side == ZcSideTop ? ZcSideBottom : side == ZcSideBottom ? ZcSideTop : side ^ 1; }
int32_t iSideClass(const TVgUVGridNode *cell, int side) {
    switch (side) {
        case ZcSideTop: return cell->up->vClass;
        case ZcSideBottom: return cell->vClass;
        case ZcSideLeft: return cell->uClass;
        default: return cell->right->uClass;
    }
}
/* Sides run counterclockwise: top from the top-right corner, left from the
 * top-left, bottom from the bottom-left, right from the bottom-right. */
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

/* Both cells of a side use the finer of their two steps. */
float iSideStep(const TVgUVGridNode *c, int side) {
    const TVgUVGridNode *n = iAcross(const_cast<TVgUVGridNode *>(c), side);
    const bool alongU = side == ZcSideTop || side == ZcSideBottom;
    const float own = alongU ? c->du : c->dv;
    if (n == NULL) return own;
    return fminf(own, alongU ? n->du : n->dv);
}

/* The points from a (exclusive) to b at the side's step, b last. */
bool iSideRun(const TVgUVGridNode *c, int side, const TVgTrimPoint &a, const TVgTrimPoint &b, TVgTrimPointRun *run) {
    const bool alongU = side == ZcSideTop || side == ZcSideBottom;
    const float length = fabsf(alongU ? b.u - a.u : b.v - a.v);
    const uint32_t n = (uint32_t)fmaxf(1.0f, ceilf(length / iSideStep(c, side)));
    const float du = (b.u - a.u) / (float)n, dv = (b.v - a.v) / (float)n;
    TVgTrimPoint p = {a.u, a.v, -1, -1, -1};
    for (uint32_t k = 1; k < n; ++k) {
        p.u += du;
        p.v += dv;
        if (!run->Push(p)) return false;
    }
    return run->Push(TVgTrimPoint{b.u, b.v, -1, -1, -1});
}

/* The side's points, built once: the neighbour's run of the same side
 * walked back, keeping what the line's continuity lets the two cells
 * share, or a fresh run evaluated on this cell. */
TVgTrimPointRun *iSide(TVgUVGridNode *c, int side, TVgNURBPatchTessInfo *info) {
    if (c->sides[side]) return c->sides[side];
    TVgTrimPointRun *run = (TVgTrimPointRun *)ZiMemory_Allocate(sizeof *run);
    if (run == NULL) return NULL;
    *run = TVgTrimPointRun();
    c->sides[side] = run;
    TVgUVGridNode *n = iAcross(c, side);
    const TVgTrimPointRun *theirs = n ? n->sides[iOpposite(side)] : NULL;
    TVgTrimPoint end;
    if (!iCorner(c, iEndCorner(side), info, &end)) return NULL;
    if (theirs) {
        const int32_t cls = iSideClass(c, side);
        for (uint32_t q = theirs->count - 1; q-- > 0;) {
            TVgTrimPoint p = theirs->points[q];
            if (cls == 0) p.positionIndex = -1;
            if (cls != 2) p.normalIndex = -1;
            p.spareIndex = -1;
            if (!run->Push(p)) return NULL;
        }
        return run->Push(end) ? run : NULL;
    }
    const TVgTrimPoint start = iCornerPoint(c, iStartCorner(side));
    if (!iSideRun(c, side, start, end, run)) return NULL;
    run->points[run->count - 1] = end;
    if (side == ZcSideLeft || side == ZcSideRight) {
        if (!ZiNURBPatchTess_EvaluateColumn(run->points, run->count, info)) return NULL;
    } else {
        for (uint32_t q = 0; q < run->count; ++q)
            if (!ZiNURBPatchTess_EvaluatePoint(&run->points[q], info)) return NULL;
    }
    return run;
}

/* The cell's whole boundary as its one region. */
bool iAddCellBoundary(TVgUVGridNode *c, TVgNURBPatchTessInfo *info) {
    c->state = 3;
    TVgCellRegion *region = (TVgCellRegion *)ZiMemory_Allocate(sizeof *region);
    if (region == NULL) return false;
    region->loop = TVgTrimPointRun();
    region->next = c->regions;
    c->regions = region;
    for (int side : {ZcSideTop, ZcSideLeft, ZcSideBottom, ZcSideRight}) {
        const TVgTrimPointRun *run = iSide(c, side, info);
        if (run == NULL) return false;
        for (uint32_t q = 0; q < run->count; ++q)
            if (!region->loop.Push(run->points[q])) return false;
    }
    return true;
}

void iFreeGrid(TVgNURBPatchTessInfo *info) {
    if (info->nodes == NULL) return;
    for (uint32_t q = 0; q < info->columns * info->rows; ++q) {
        TVgUVGridNode &n = info->nodes[q];
        for (TVgTrimPointRun *run : n.sides)
            if (run) {
                run->Free();
                ZiMemory_Free(run);
            }
        for (TVgCellRegion *r = n.regions; r;) {
            TVgCellRegion *next = r->next;
            r->loop.Free();
            ZiMemory_Free(r);
            r = next;
        }
    }
    ZiMemory_Free(info->nodes);
    info->nodes = NULL;
}

}  // namespace

bool TVgTrimPointRun::Push(const TVgTrimPoint &point) {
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

void TVgTrimPointRun::Free() {
    ZiMemory_Free(points);
    *this = TVgTrimPointRun();
}

void ZiNURBPatchTess_SetSpan(TVgNURBPatchTessInfo *info, const TVgUVGridNode *cell) {
    const TVgNURBPatchTessData *d = info->data;
    info->span = TVgNURBPatchSpan{d->uOrder,
                                  d->vOrder,
                                  d->numColumns,
                                  d->numRows,
                                  d->uKnots + cell->uSpan + 1,
                                  d->vKnots + cell->vSpan + 1,
                                  d->controlPoints + (size_t)cell->vSpan * d->numColumns + cell->uSpan};
}

bool ZiNURBPatchTess_EvaluatePoint(TVgTrimPoint *point, TVgNURBPatchTessInfo *info) {
    return ZiNURBPatchTess_EvaluateColumn(point, 1, info);
}

bool ZiNURBPatchTess_EvaluateColumn(TVgTrimPoint *points, uint32_t count, TVgNURBPatchTessInfo *info) {
    for (uint32_t first = 0; first < count; first += 32) {
        const uint32_t n = count - first < 32 ? count - first : 32;
        bool missing = false;
        for (uint32_t k = 0; k < n; ++k)
            missing |= points[first + k].positionIndex == -1 || points[first + k].normalIndex == -1;
        if (!missing) continue;
        TVgNURBSample samples[32];
        const TVgTrimPoint &p0 = points[first];
        const float step = n > 1 ? points[first + 1].v - p0.v : 0.0f;
        ZiNURBPatch_EvaluateRun(&info->span, p0.u, p0.v, step, n, samples);
        for (uint32_t k = 0; k < n; ++k) {
            TVgTrimPoint &p = points[first + k];
            if (p.positionIndex == -1 &&
                ZiMeshStorage_AddPoint(&samples[k].point, &p.positionIndex, &info->storage) != kVgSuccess)
                return false;
            if (p.normalIndex == -1 &&
                ZiMeshStorage_AddNormal(&samples[k].normal, &p.normalIndex, &info->storage) != kVgSuccess)
                return false;
        }
    }
    return true;
}

extern "C" {

TVgBoolean ZiNURBPatchTess_CrossHorizontal(const TVgTrimPoint *s, const TVgTrimPoint *e, float line, float *u) {
    if (e->v == s->v) return kVgFalse;
    const float t = (e->v - line) / ((line - s->v) + (e->v - line));
    if (t <= 0.0f || 1.0f - t < 0.0f) return kVgFalse;
    *u = s->u * t + e->u * (1.0f - t);
    return kVgTrue;
}

TVgBoolean ZiNURBPatchTess_CrossVertical(const TVgTrimPoint *s, const TVgTrimPoint *e, float line, float *v) {
    if (e->u == s->u) return kVgFalse;
    const float t = (e->u - line) / ((line - s->u) + (e->u - line));
    if (t <= 0.0f || 1.0f - t < 0.0f) return kVgFalse;
    *v = s->v * t + e->v * (1.0f - t);
    return kVgTrue;
}

TVgBoolean ZiNURBPatchTess_Tesselate(TVgObject, const TVgNURBPatchTessData *data, TVgObject attributeSet,
                                     const TVgSubdivisionStyleData *subdivision, TVgBoolean wantResult,
                                     TVgObject resultBundle, TVgObject view) {
    /* Trim curves are not cut into the grid yet: a trimmed patch is refused
     * rather than drawn whole. */
    if (!ZmAssert(data->trimCurves == NULL)) return kVgFalse;
    TVgNURBPatchTessInfo *info = (TVgNURBPatchTessInfo *)ZiMemory_Allocate(sizeof *info);
    if (info == NULL) return kVgFalse;
    memset((void *)info, 0, sizeof *info);
    info->data = data;
    info->resultBundle = resultBundle;
    info->view = view;
    info->wantResult = wantResult != kVgFalse;
    info->attributeSet = attributeSet;
    info->subdivision = *subdivision;
    ZiMeshStorage_Init(&info->storage);
    const bool method = subdivision->method == kVgSubdivisionMethodConstant ||
                        subdivision->method == kVgSubdivisionMethodWorldSpace ||
                        subdivision->method == kVgSubdivisionMethodScreenSpace;
    bool done = iBuildGrid(info) &&
                (!method || iForEachCell(info, [&](TVgUVGridNode *cell) { return iSubdivide(info, cell); }));
    if (done) iForEachCell(info, [](TVgUVGridNode *cell) { return cell->state = 1, true; });
    done = done &&
           iForEachCell(info, [&](TVgUVGridNode *cell) { return cell->state != 1 || iAddCellBoundary(cell, info); });
    done = done && iForEachCell(info, [&](TVgUVGridNode *cell) { return ZiNURBPatchTess_TriangulateCell(cell, info); });
    ZiMeshStorage_Free(&info->storage);
    iFreeGrid(info);
    ZiMemory_Free(info);
    return done ? kVgTrue : kVgFalse;
}

}  // extern "C"
