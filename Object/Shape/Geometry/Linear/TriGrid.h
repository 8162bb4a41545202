/*
 * The tri-grid 'trig': a rectangular grid of vertices whose cells are split
 * into two triangles (facets) along diagonals that alternate like the
 * squares of a chessboard. Renderers get it as a polyhedron, a trimesh or
 * single triangles, whichever they draw, with the same triangles in the
 * same order on every route (TriGridDecomposition.cpp); picks walk the grid
 * itself (TriGridPick.cpp).
 */
#ifndef ZI_GEOMETRY_TRIGRID_H
#define ZI_GEOMETRY_TRIGRID_H

#include "VgGeometry.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TVgTriGridPrivate {
    TVgTriGridData *data; /* owned */
    TVgObject decomposition; /* never filled: the decomposition is submitted afresh */
} TVgTriGridPrivate;

extern TVgXObjectClass ZgTriGridClass;

TVgStatus ZiTriGrid_RegisterClass(void);

/* Live, and a geometry of type 'trig'. */
TVgBoolean ZiTriGrid_IsTriGrid(TVgObject object);
/* The object's own record. */
TVgTriGridData *ZiTriGrid_Peek(TVgObject triGrid);

/* The grid's vertex, triangle and edge counts; a validated record's fit in
 * 32 bits. */
uint32_t ZiTriGrid_NumVertices(const TVgTriGridData *triGridData);
uint32_t ZiTriGrid_NumTriangles(const TVgTriGridData *triGridData);
uint32_t ZiTriGrid_NumEdges(const TVgTriGridData *triGridData);

TVgObject ZiTriGrid_New(const TVgTriGridData *triGridData);
/* With copy false the object adopts the record (from the memory layer),
 * which is not validated. */
TVgObject ZiTriGrid_NewFromData(TVgTriGridData *triGridData, TVgBoolean copy);
TVgStatus ZiTriGrid_Submit(const TVgTriGridData *triGridData, TVgObject view);
TVgStatus ZiTriGrid_GetData(TVgObject triGrid, TVgTriGridData *triGridData);
/* The object's record is replaced only when the copy succeeded. */
TVgStatus ZiTriGrid_SetData(TVgObject triGrid, const TVgTriGridData *triGridData);

/* One vertex or facet; the indices are checked by the caller. */
TVgStatus ZiTriGrid_GetVertexPosition(TVgObject triGrid, uint32_t row, uint32_t column, TVgPoint3D *position);
TVgStatus ZiTriGrid_SetVertexPosition(TVgObject triGrid, uint32_t row, uint32_t column, const TVgPoint3D *position);
TVgStatus ZiTriGrid_GetVertexAttributeSet(TVgObject triGrid, uint32_t row, uint32_t column, TVgObject *attributeSet);
TVgStatus ZiTriGrid_SetVertexAttributeSet(TVgObject triGrid, uint32_t row, uint32_t column, TVgObject attributeSet);
TVgStatus ZiTriGrid_GetFacetAttributeSet(TVgObject triGrid, uint32_t faceIndex, TVgObject *attributeSet);
/* Makes the facet array (every entry NULL) when the grid has none yet. */
TVgStatus ZiTriGrid_SetFacetAttributeSet(TVgObject triGrid, uint32_t faceIndex, TVgObject attributeSet);

/* The check of a record that New (through the class too) and the exports
 * that take a record run: posts the first fault of a record whose pointer
 * was checked and answers false. */
TVgBoolean ZiTriGridData_Validate(const TVgTriGridData *triGridData);
/* Deep copies; on failure the destination is left empty. A copy takes new
 * references, a duplicate makes new sets. */
TVgStatus ZiTriGridData_Copy(const TVgTriGridData *src, TVgTriGridData *dst);
TVgStatus ZiTriGridData_Duplicate(const TVgTriGridData *src, TVgTriGridData *dst);
/* Releases all the record owns (an array that is absent is skipped); the
 * pointers are NULL afterwards. */
TVgStatus ZiTriGridData_Empty(TVgTriGridData *triGridData);

/* The decomposition the current renderer draws: a polyhedron, else a
 * trimesh (single triangles when that fails), else single triangles. */
TVgStatus ZiTriGrid_GetDecomposition(TVgObject triGrid, const void *triGridData, TVgObject view);
TVgStatus ZiTriGrid_SubmitAsPolyhedron(const TVgTriGridData *triGridData, TVgObject view);
TVgStatus ZiTriGrid_SubmitAsTriMesh(const TVgTriGridData *triGridData, TVgObject view);
TVgStatus ZiTriGrid_SubmitAsTriangles(const TVgTriGridData *triGridData, TVgObject view);
/* The trimesh's point and triangle attribute arrays from the vertex and
 * facet sets, completed from the grid's set and the view's; failure when
 * the trimesh cannot carry them. */
TVgStatus ZiTriGrid_FillVertexAttributes(const TVgTriGridData *triGridData, TVgTriMeshData *triMeshData,
                                         TVgObject view);
TVgStatus ZiTriGrid_FillFacetAttributes(const TVgTriGridData *triGridData, TVgTriMeshData *triMeshData, TVgObject view);

TVgStatus ZiTriGrid_PickWindowPoint(TVgObject triGrid, const void *triGridData, TVgObject view);
TVgStatus ZiTriGrid_PickWindowRect(TVgObject triGrid, const void *triGridData, TVgObject view);

#ifdef __cplusplus
}

/* The cells of an R x C grid in order, each giving its two triangles (t,
 * t + 1) with their vertices and, when asked, its sides: the diagonal and the
 * left side, the top side in the first row, the bottom side, and the right
 * side in the last column, each with the triangles on either side
 * (kVgPolyhedronNoTriangle for none). Every side of the grid so comes once. */
template <typename OnTriangle, typename OnEdge>
void ZiTriGrid_WalkCells(uint32_t numRows, uint32_t numColumns, OnTriangle triangle, OnEdge edge) {
    const uint32_t C = numColumns, none = kVgPolyhedronNoTriangle;
    for (uint32_t r = 0; r + 1 < numRows; ++r) {
        for (uint32_t c = 0; c + 1 < C; ++c) {
            const uint32_t a = r * C + c, t = 2 * (r * (C - 1) + c);
            const bool even = (r + c) % 2 == 0, lastRow = r + 2 == numRows;
            if (even) {
                triangle(t, a + C, a, a + 1);
                triangle(t + 1, a + C, a + 1, a + C + 1);
                edge(a + C, a + 1, t, t + 1);
            } else {
                triangle(t, a + C + 1, a + C, a);
                triangle(t + 1, a + C + 1, a, a + 1);
                edge(a + C + 1, a, t, t + 1);
            }
            edge(a + C, a, t, c == 0 ? none : t - 1);
            if (r == 0) edge(a, a + 1, even ? t : t + 1, none);
            edge(a + C, a + C + 1, even ? t + 1 : t, lastRow ? none : (even ? t + 2 * C - 1 : t + 2 * C - 2));
            if (c + 2 == C) edge(a + C + 1, a + 1, t + 1, none);
        }
    }
}
#endif

#endif
