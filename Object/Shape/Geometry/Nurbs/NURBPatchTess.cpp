/*
 * The patch tessellator's grid, steps and driver: knot intervals in u and v
 * with the continuity of their values, a grid of nodes over them (one cell
 * per non-empty span pair), a subdivision step per cell, the evaluation of
 * points on a cell's span, and the stages in order: trim curves cut into
 * the grid, regions built, cut and triangulated.
 */
#include "Object/Shape/Geometry/Nurbs/NURBPatchTessPrivate.h"

#include "VgErrors.h"

#include "Math/Transform.h"
#include "Object/Shape/Geometry/GeometryUtilities.h"
#include "Object/Shape/Geometry/Nurbs/NURBSubdivision.h"
#include "Object/Shape/Geometry/Nurbs/NURBView.h"
#include "Object/Shape/Transform/Transform.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <math.h>
#include <string.h>

namespace {

struct TVgKnotInterval {
    float value;
    int32_t multiplicity;
};

/* The distinct knot values of the valid range, after one value ten first
 * spans below it; NULL when the memory layer has none. The caller has made
 * sure there is a non-empty span. */
TVgKnotInterval *iKnotIntervals(const float *K, uint32_t k, uint32_t n, uint32_t *count) {
    uint64_t c = 0;
    for (uint32_t i = k - 1; i < n; ++i) c += K[i + 1] > K[i];
    if (c + 2 > UINT32_MAX) {
        ZmError_Post(kVgErrorOutOfMemory, NULL);
        return NULL;
    }
    TVgKnotInterval *records = (TVgKnotInterval *)ZiGeometry_NewArray((uint32_t)c + 2, sizeof *records, kVgTrue);
    if (records == NULL) return NULL;
    uint64_t r = 1;
    for (uint32_t i = k - 1; i <= n && r <= c + 1; ++i) {
        records[r].value = K[i];
        records[r].multiplicity += 1;
        if (i < n && K[i + 1] > K[i]) ++r;
    }
    records[0].value = records[1].value - 10.0f * (records[2].value - records[1].value);
    records[0].multiplicity = 1;
    *count = (uint32_t)c + 2;
    return records;
}

int32_t iClass(int32_t multiplicity, int32_t order) {
    return multiplicity >= order ? 0 : multiplicity == order - 1 ? 1 : 2;
}

bool iIsCell(const TVgNURBPatchTessInfo *info, uint32_t i, uint32_t j) {
    return i >= 1 && j >= 1 && i + 2 <= info->columns && j + 2 <= info->rows;
}

bool iBuildGrid(TVgNURBPatchTessInfo *info) {
    const TVgNURBPatchTessData *d = info->data;
    uint32_t a = 0, b = 0;
    TVgKnotInterval *U = iKnotIntervals(d->uKnots, (uint32_t)d->uOrder, d->numColumns, &a);
    TVgKnotInterval *V = U ? iKnotIntervals(d->vKnots, (uint32_t)d->vOrder, d->numRows, &b) : NULL;
    if (V && (uint64_t)a * b > UINT32_MAX) {
        /* More nodes than can be counted: as much out of memory as a block
         * too large for the memory layer. */
        ZmError_Post(kVgErrorOutOfMemory, NULL);
    } else if (V) {
        info->nodes = (TVgUVGridNode *)ZiGeometry_NewArray(a * b, sizeof(TVgUVGridNode), kVgTrue);
    }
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
            TVgUVGridNode *n = ZiNURBPatchTess_Node(info, i, j);
            n->up = j + 1 < b ? ZiNURBPatchTess_Node(info, i, j + 1) : NULL;
            n->down = j > 0 ? ZiNURBPatchTess_Node(info, i, j - 1) : NULL;
            n->right = i + 1 < a ? ZiNURBPatchTess_Node(info, i + 1, j) : NULL;
            n->left = i > 0 ? ZiNURBPatchTess_Node(info, i - 1, j) : NULL;
            n->u = U[i].value;
            n->v = V[j].value;
            n->uClass = i == 0 ? 0 : iClass(U[i].multiplicity, d->uOrder);
            n->vClass = j == 0 ? 0 : iClass(V[j].multiplicity, d->vOrder);
            n->state = iIsCell(info, i, j) ? ZcCellUnknown : ZcCellBorder;
            n->du = du;
            n->dv = dv;
            memset(n->corners, 0xff, sizeof n->corners);
        }
    /* The window of each cell: the non-empty spans in order. */
    for (uint32_t i = 0, column = 1; i + (uint32_t)d->uOrder <= d->numColumns; ++i)
        if (d->uKnots[i + d->uOrder - 1] != d->uKnots[i + d->uOrder]) {
            for (uint32_t j = 0; j < b; ++j) ZiNURBPatchTess_Node(info, column, j)->uSpan = (int32_t)i;
            ++column;
        }
    for (uint32_t j = 0, row = 1; j + (uint32_t)d->vOrder <= d->numRows; ++j)
        if (d->vKnots[j + d->vOrder - 1] != d->vKnots[j + d->vOrder]) {
            for (uint32_t i = 0; i < a; ++i) ZiNURBPatchTess_Node(info, i, row)->vSpan = (int32_t)j;
            ++row;
        }
    info->uFirst = U[1].value;
    info->uLast = U[a - 1].value;
    info->vFirst = V[1].value;
    info->vLast = V[b - 1].value;
    ZiMemory_Free(U);
    ZiMemory_Free(V);
    return true;
}

uint32_t iClampCount(uint32_t n) { return n > 63 ? 64 : n < 2 ? 1 : n; }

/* The cell's steps from the style. */
bool iSubdivide(TVgUVGridNode *cell, TVgNURBPatchTessInfo *info) {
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

bool iMarkInside(TVgUVGridNode *cell, TVgNURBPatchTessInfo *) {
    cell->state = ZcCellInside;
    return true;
}
bool iCompleteInside(TVgUVGridNode *cell, TVgNURBPatchTessInfo *info) {
    return cell->state != ZcCellInside || ZiNURBPatchTess_AddCellBoundary(cell, info);
}

/* What the tessellator relies on of the patch, which the patch class makes
 * sure of; a direct caller that breaks it gets an assertion and false. */
bool iHasSpan(const float *knots, uint32_t order, uint32_t count) {
    for (uint32_t i = order - 1; i < count; ++i)
        if (knots[i] < knots[i + 1]) return true;
    return false;
}
bool iPatchUsable(const TVgNURBPatchTessData *d) {
    return ZmAssert(d->uOrder >= 2 && d->uOrder <= ZcNURBPatchMaxOrder && d->vOrder >= 2 &&
                    d->vOrder <= ZcNURBPatchMaxOrder) &&
           ZmAssert(d->numColumns >= (uint32_t)d->uOrder && d->numRows >= (uint32_t)d->vOrder) &&
           ZmAssert(d->uKnots && d->vKnots && d->controlPoints) &&
           ZmAssert(iHasSpan(d->uKnots, (uint32_t)d->uOrder, d->numColumns) &&
                    iHasSpan(d->vKnots, (uint32_t)d->vOrder, d->numRows));
}

bool iFinite(float x) { return isfinite(x) != 0; }

/* A trim curve the tessellator can work: an order it serves, enough
 * points, finite non-decreasing knots with a span, finite points of
 * positive weight. */
bool iTrimCurveUsable(const TVgTrimCurveNode *c) {
    if (c->order < 2 || c->order > ZcNURBPatchMaxOrder || c->numPoints < c->order) return false;
    if (c->knots == NULL || c->controlPoints == NULL) return false;
    const uint64_t numKnots = (uint64_t)c->numPoints + c->order;
    if (numKnots > UINT32_MAX) return false;
    for (uint64_t i = 0; i < numKnots; ++i)
        if (!iFinite(c->knots[i]) || (i > 0 && !(c->knots[i - 1] <= c->knots[i]))) return false;
    if (!iHasSpan(c->knots, c->order, c->numPoints)) return false;
    for (uint32_t i = 0; i < c->numPoints; ++i) {
        const TVgRationalPoint3D &p = c->controlPoints[i];
        if (!(p.w > 0.0f) || !iFinite(p.w) || !iFinite(p.x / p.w) || !iFinite(p.y / p.w)) return false;
    }
    return true;
}

/* The tessellated trim curves, in the reverse order of the data's list. */
struct TVgTrimPolylineList {
    TVgTrimPolyline *polyline;
    TVgTrimPolylineList *next;
};

bool iTessellateTrimCurves(TVgNURBPatchTessInfo *info, TVgTrimPolylineList **list) {
    for (const TVgTrimCurveNode *c = info->data->trimCurves; c; c = c->next) {
        TVgTrimPolylineList *node = (TVgTrimPolylineList *)ZiMemory_Allocate(sizeof *node);
        if (node == NULL) return false;
        node->polyline = ZiNURBPatchTess_TessellateTrimCurve(c, info);
        node->next = *list;
        *list = node;
        if (node->polyline == NULL) return false;
    }
    return true;
}

void iFreeTrimPolylines(TVgTrimPolylineList *list) {
    while (list) {
        TVgTrimPolylineList *next = list->next;
        ZiTrimPolyline_Dispose(list->polyline);
        ZiMemory_Free(list);
        list = next;
    }
}

bool iTrimmed(TVgNURBPatchTessInfo *info) {
    TVgTrimPolylineList *list = NULL;
    bool done = iTessellateTrimCurves(info, &list);
    for (TVgTrimPolylineList *n = list; done && n; n = n->next) {
        done = ZiNURBPatchTess_InsertTrimPolyline(n->polyline, info);
        n->polyline = NULL;
    }
    iFreeTrimPolylines(list);
    return done && ZiNURBPatchTess_ForEachCell(info, ZiNURBPatchTess_BuildCellRegions) &&
           ZiNURBPatchTess_ForEachCell(info, iCompleteInside) &&
           ZiNURBPatchTess_ForEachCell(info, ZiNURBPatchTess_TakeCornerIndices) &&
           ZiNURBPatchTess_ForEachCell(info, ZiNURBPatchTess_CutCellRegions);
}

void iFreeGrid(TVgNURBPatchTessInfo *info) {
    if (info->nodes == NULL) return;
    for (uint64_t q = 0; q < (uint64_t)info->columns * info->rows; ++q) {
        TVgUVGridNode &n = info->nodes[q];
        for (TVgTrimPolyline *side : n.sides) ZiTrimPolyline_Dispose(side);
        /* Every piece goes: none is unlinked from another that is freed. */
        for (TVgTrimPiece *p = n.pieces; p;) {
            TVgTrimPiece *next = p->link;
            ZiTrimPolyline_Dispose(p->polyline);
            ZiMemory_Free(p);
            p = next;
        }
        for (TVgCellRegion *r = n.regions; r;) {
            TVgCellRegion *next = r->next;
            ZiTrimPolyline_Dispose(r->loop);
            ZiMemory_Free(r);
            r = next;
        }
    }
    ZiMemory_Free(info->nodes);
    info->nodes = NULL;
}

}  // namespace

TVgUVGridNode *ZiNURBPatchTess_Node(TVgNURBPatchTessInfo *info, uint32_t i, uint32_t j) {
    return &info->nodes[(size_t)j * info->columns + i];
}

void ZiNURBPatchTess_PostLimit(const char *what) {
    ZmError_Post(kVgErrorParameterOutOfRange,
                 ZiError_FormatString("%s: Trim curves need more %s.", "ZiNURBPatchTess_Tesselate", what));
}

uint64_t ZiNURBPatchTess_Limit(const TVgNURBPatchTessInfo *info, uint64_t base, uint64_t perCell) {
    const uint64_t cells = info->columns > 2 && info->rows > 2 ? (uint64_t)(info->columns - 2) * (info->rows - 2) : 0;
    return base + perCell * cells;
}

bool ZiNURBPatchTess_ForEachCell(TVgNURBPatchTessInfo *info,
                                 bool (*callback)(TVgUVGridNode *, TVgNURBPatchTessInfo *)) {
    for (uint32_t i = 1; i + 2 <= info->columns; ++i)
        for (uint32_t j = 1; j + 2 <= info->rows; ++j) {
            TVgUVGridNode *cell = ZiNURBPatchTess_Node(info, i, j);
            ZiNURBPatchTess_SetSpan(info, cell);
            if (!callback(cell, info)) return false;
        }
    return true;
}

TVgUVGridNode *ZiNURBPatchTess_FindCell(TVgNURBPatchTessInfo *info, float u, float v) {
    TVgUVGridNode *n = info->nodes;
    while (n->right && n->right->u < u) n = n->right;
    while (n->up && n->up->v < v) n = n->up;
    return n;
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

bool ZiNURBPatchTess_EvaluatePolyline(TVgTrimPolyline *polyline, TVgNURBPatchTessInfo *info) {
    for (TVgTrimPolylineSegment *s = polyline->first; s; s = s->next) {
        for (int32_t k = 0; k < s->count; ++k)
            if (!ZiNURBPatchTess_EvaluatePoint(&s->points[k], info)) return false;
        if (s->next == polyline->first) break;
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
    if (!iPatchUsable(data)) return kVgFalse;
    for (const TVgTrimCurveNode *c = data->trimCurves; c; c = c->next)
        if (!iTrimCurveUsable(c)) return kVgFalse;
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
    bool done = iBuildGrid(info) && (!method || ZiNURBPatchTess_ForEachCell(info, iSubdivide));
    if (done && data->trimCurves) {
        done = iTrimmed(info);
    } else if (done) {
        ZiNURBPatchTess_ForEachCell(info, iMarkInside);
        done = ZiNURBPatchTess_ForEachCell(info, iCompleteInside);
    }
    done = done && ZiNURBPatchTess_ForEachCell(info, ZiNURBPatchTess_TriangulateCell);
    ZiNURBPatchTess_FreeVertexSets(info);
    ZiMeshStorage_Free(&info->storage);
    iFreeGrid(info);
    ZiTrimPointPool_Dispose(&info->pool);
    ZiMemory_Free(info);
    return done ? kVgTrue : kVgFalse;
}

}  // extern "C"
