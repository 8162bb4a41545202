/*
 * What the stages of the patch tessellator share: growable runs of trim
 * points in the memory layer, the grid of cells, and the working context of
 * one tessellation.
 */
#ifndef ZI_NURB_PATCH_TESS_PRIVATE_H
#define ZI_NURB_PATCH_TESS_PRIVATE_H

#include "Object/Shape/Geometry/Nurbs/MeshStorage.h"
#include "Object/Shape/Geometry/Nurbs/NURBEvaluation.h"
#include "Object/Shape/Geometry/Nurbs/NURBPatchTess.h"

/* A run of points that grows in the memory layer; Push answers false when
 * it cannot grow. */
struct TVgTrimPointRun {
    TVgTrimPoint *points = nullptr;
    uint32_t count = 0, capacity = 0;
    bool Push(const TVgTrimPoint &point);
    void Free();
    TVgTrimPoint &operator[](uint32_t i) { return points[i]; }
};

enum { ZcSideTop = 0, ZcSideBottom = 1, ZcSideLeft = 2, ZcSideRight = 3 };
enum { ZcCornerTopLeft = 0, ZcCornerBottomLeft = 1, ZcCornerTopRight = 2, ZcCornerBottomRight = 3 };

/* A region of a cell: a closed counterclockwise loop, first point after
 * last. */
struct TVgCellRegion {
    TVgTrimPointRun loop;
    TVgCellRegion *next;
};

struct TVgUVGridNode {
    TVgUVGridNode *up, *right, *down, *left;
    TVgTrimPointRun *sides[4]; /* by ZcSide: from the side's start corner (exclusive) to its end corner */
    int32_t uClass, vClass; /* continuity across the node's u and v lines: 0, 1 or 2 */
    int32_t corners[4][3]; /* by ZcCorner: position and normal indices, -1 until computed */
    int32_t state; /* 0 unknown, 1 inside, 2 border, 3 regions built */
    TVgCellRegion *regions;
    float u, v;
    float du, dv; /* the cell's subdivision steps */
    int32_t uSpan, vSpan; /* the first control point column and row of the cell's window */
};

struct TVgNURBPatchTessInfo {
    const TVgNURBPatchTessData *data;
    TVgNURBPatchSpan span; /* of the cell being processed */
    uint32_t parity; /* of the triangulator, across polygons */
    TVgObject resultBundle, view;
    bool wantResult;
    TVgObject attributeSet;
    TVgSubdivisionStyleData subdivision;
    TVgMeshStorage storage;
    TVgUVGridNode *nodes;
    uint32_t columns, rows; /* of nodes */
};

/* Points the span's windows at the cell. */
void ZiNURBPatchTess_SetSpan(TVgNURBPatchTessInfo *info, const TVgUVGridNode *cell);
/* Evaluates what the point lacks on the current span and stores it. */
bool ZiNURBPatchTess_EvaluatePoint(TVgTrimPoint *point, TVgNURBPatchTessInfo *info);
/* The same for points evenly spaced in v, in runs of up to 32 samples. */
bool ZiNURBPatchTess_EvaluateColumn(TVgTrimPoint *points, uint32_t count, TVgNURBPatchTessInfo *info);
/* Fills the cell's regions and releases them; false on failure. */
bool ZiNURBPatchTess_TriangulateCell(TVgUVGridNode *cell, TVgNURBPatchTessInfo *info);
bool ZiNURBPatchTess_EmitTriangle(const TVgTrimPoint *a, const TVgTrimPoint *b, const TVgTrimPoint *c,
                                  TVgNURBPatchTessInfo *info);

#endif
