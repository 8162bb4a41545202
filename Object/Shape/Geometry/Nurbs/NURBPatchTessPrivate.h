/*
 * What the stages of the patch tessellator share: the grid of cells over
 * the distinct knot values, the trim pieces that cross a cell, the closed
 * regions each cell is filled from, and the working context of one
 * tessellation. Every polyline point lives in the context's pool.
 */
#ifndef ZI_NURB_PATCH_TESS_PRIVATE_H
#define ZI_NURB_PATCH_TESS_PRIVATE_H

#include "Object/Shape/Geometry/Nurbs/MeshStorage.h"
#include "Object/Shape/Geometry/Nurbs/NURBEvaluation.h"
#include "Object/Shape/Geometry/Nurbs/NURBPatchTess.h"
#include "Object/Shape/Geometry/Nurbs/TessPolygon.h"
#include "Object/Shape/Geometry/Nurbs/TrimPolyline.h"

/* Sides in counterclockwise order of traversal: top runs right to left,
 * left top to bottom, bottom left to right, right bottom to top. */
enum { ZcSideTop = 0, ZcSideBottom = 1, ZcSideLeft = 2, ZcSideRight = 3 };
/* The order of a node's corner slots. */
enum { ZcCornerTopLeft = 0, ZcCornerBottomLeft = 1, ZcCornerTopRight = 2, ZcCornerBottomRight = 3 };
/* A cell left unknown at the end lies outside the trimmed surface; border
 * nodes (row and column 0, the last row and column) never give output. */
enum { ZcCellUnknown = 0, ZcCellInside = 1, ZcCellBorder = 2, ZcCellBuilt = 3 };

/* What the trim curves and the cuts at reflex extreme vertices may cost in
 * one tessellation: a base for any patch and a share for each of its cells,
 * so a patch of many cells may hold as many trims. Past one, the patch
 * fails with a posted error; well-formed trims stay far below.
 *  - the points all trim curves make together (before anything is emitted);
 *  - the points the cuts add in one cell and in the whole patch;
 *  - the region segments the cuts' target searches look at;
 *  - the pieces the region walks look at. */
enum { ZcTrimMaxPoints = 1 << 17, ZcTrimMaxPointsPerCell = 1 << 12 };
enum { ZcCutMaxCellPoints = 1 << 14, ZcCutMaxPoints = 1 << 16 };
enum { ZcCutMaxSearch = 1 << 20, ZcCutMaxSearchPerCell = 1 << 14 };
/* The pieces the region walks look at for the next piece along a cell's
 * boundary (each step looks at every piece left in the cell). */
enum { ZcWalkMaxSearch = 1 << 18, ZcWalkMaxSearchPerCell = 1 << 14 };

struct TVgUVGridNode;

/* The attribute sets of the vertices emitted last, by what they hold (the
 * normal and uv, bit for bit) hashed to a slot: a point's triangles come
 * out close together (the strips on either side of a column), so each set
 * is made about once. Only submitted triangles share sets; a result
 * bundle's triangles keep sets of their own, which their owner may edit. */
enum { ZcVertexSetSlots = 1024 };
struct TVgVertexSetSlot {
    TVgObject set; /* one reference, or NULL */
    uint32_t key[5]; /* the bits of the normal, u and v */
};

/* The record a triangle is assembled in for emission and the arrays it
 * points into: three positions, and per vertex its normal and then its uv
 * (the uv at the offset its flag bit would have, the bit itself clear). */
enum { ZcTessTriangleFlags = ZcTessPolygonNormal, ZcTessTriangleStride = 5 };
struct TVgTessTriangle {
    TVgTessPolygon polygon;
    TVgPoint3D points[3];
    float vertexData[3 * ZcTessTriangleStride];
};

/* A piece of a trim polyline inside one cell, its ends on the cell's sides,
 * linked to the pieces before and after it along its curve. */
struct TVgTrimPiece {
    TVgTrimPolyline *polyline;
    TVgUVGridNode *cell;
    TVgTrimPiece *previous, *next;
    TVgTrimPiece *link; /* the next piece of the cell */
};

/* A closed counterclockwise loop of a cell (or, among a cell's loops, a
 * clockwise hole). */
struct TVgCellRegion {
    TVgTrimPolyline *loop;
    TVgCellRegion *next;
};

/* Node (i, j) of the grid is also the cell from (u_i, v_j) to
 * (u_i+1, v_j+1). */
struct TVgUVGridNode {
    TVgUVGridNode *up, *right, *down, *left;
    TVgTrimPolyline *sides[4]; /* by ZcSide: from the start corner (exclusive) to the end corner, built once */
    int32_t uClass, vClass; /* continuity across the node's u and v lines: 0, 1 or 2 */
    int32_t corners[4][3]; /* by ZcCorner: position and normal indices, -1 until computed */
    int32_t state;
    TVgTrimPiece *pieces;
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
    TVgTrimPointPool pool;
    TVgUVGridNode *nodes;
    uint32_t columns, rows; /* of nodes */
    float uFirst, uLast, vFirst, vLast; /* the domain: the first and last distinct knot values */
    uint32_t trimPoints; /* made by trim curves so far */
    uint32_t cutPoints; /* added by cuts so far */
    uint64_t cutSearch; /* segments the cut target searches looked at so far */
    uint64_t walkSearch; /* pieces the region walks looked at so far */
    TVgVertexSetSlot *vertexSets; /* ZcVertexSetSlots of them once the first triangle is submitted */
    TVgTessTriangle triangle; /* its constant fields set by the first emission */
};

/* The grid and the cells ------------------------------------------------------------ */

/* A cost limit of the patch: the base and the share of each cell inside the
 * border. */
uint64_t ZiNURBPatchTess_Limit(const TVgNURBPatchTessInfo *info, uint64_t base, uint64_t perCell);
/* Posts that the trims passed a limit: "Trim curves need more <what>". */
void ZiNURBPatchTess_PostLimit(const char *what);

TVgUVGridNode *ZiNURBPatchTess_Node(TVgNURBPatchTessInfo *info, uint32_t i, uint32_t j);
/* Calls back for every cell, column by column from the left and each from
 * the bottom, with the span set to the cell; false at the first false. */
bool ZiNURBPatchTess_ForEachCell(TVgNURBPatchTessInfo *info, bool (*callback)(TVgUVGridNode *, TVgNURBPatchTessInfo *));
/* The node whose cell holds (u, v); a point on a grid line belongs to the
 * cell below or to the left of it. */
TVgUVGridNode *ZiNURBPatchTess_FindCell(TVgNURBPatchTessInfo *info, float u, float v);
/* Points the span's windows at the cell. */
void ZiNURBPatchTess_SetSpan(TVgNURBPatchTessInfo *info, const TVgUVGridNode *cell);
/* Evaluates what the point lacks on the current span and stores it. */
bool ZiNURBPatchTess_EvaluatePoint(TVgTrimPoint *point, TVgNURBPatchTessInfo *info);
/* The same for points evenly spaced in v, in runs of up to 32 samples. */
bool ZiNURBPatchTess_EvaluateColumn(TVgTrimPoint *points, uint32_t count, TVgNURBPatchTessInfo *info);
/* Every point of an open or closed polyline, one by one. */
bool ZiNURBPatchTess_EvaluatePolyline(TVgTrimPolyline *polyline, TVgNURBPatchTessInfo *info);

/* Trim curves (NURBPatchTrim.cpp) --------------------------------------------------- */

/* The curve's polyline in the (u, v) plane with its ends tidied, or NULL
 * when it cannot be made (memory, or past the trim curves' most points). */
TVgTrimPolyline *ZiNURBPatchTess_TessellateTrimCurve(const TVgTrimCurveNode *curve, TVgNURBPatchTessInfo *info);
/* Cuts the polyline at every grid line it crosses and attaches the pieces
 * to their cells, or makes it a loop of the one cell it stays in; consumes
 * the polyline. */
bool ZiNURBPatchTess_InsertTrimPolyline(TVgTrimPolyline *polyline, TVgNURBPatchTessInfo *info);
/* Whether the segment from s to e leaves the cell, where (a point of the
 * side it crosses), and into which neighbour (the same cell when it does
 * not). */
bool ZiNURBPatchTess_NextCrossing(const TVgTrimPoint *s, const TVgTrimPoint *e, TVgUVGridNode *cell, TVgTrimPoint *x,
                                  TVgUVGridNode **next);
/* Unlinks the piece from its neighbours along the curve and frees the
 * record (not its polyline). */
void ZiNURBPatchTess_FreePiece(TVgTrimPiece *piece);
/* Takes the piece out of its cell's list. */
void ZiNURBPatchTess_RemovePiece(TVgTrimPiece *piece);

/* Regions and shared boundary points (NURBPatchRegions.cpp) ------------------------- */

/* The regions of one cell from its pieces, or its inside or outside when
 * only closed loops lie in it. */
bool ZiNURBPatchTess_BuildCellRegions(TVgUVGridNode *cell, TVgNURBPatchTessInfo *info);
/* The cell's whole boundary as a region, state built; fresh sides flood
 * their untouched neighbours inside. */
bool ZiNURBPatchTess_AddCellBoundary(TVgUVGridNode *cell, TVgNURBPatchTessInfo *info);
/* Points of the cell's regions that lie on its corners take the corners'
 * shared indices. */
bool ZiNURBPatchTess_TakeCornerIndices(TVgUVGridNode *cell, TVgNURBPatchTessInfo *info);
bool ZiNURBPatchTess_AddRegion(TVgUVGridNode *cell, TVgTrimPolyline *loop);

/* Cuts at reflex extreme vertices (NURBPatchCut.cpp) -------------------------------- */

bool ZiNURBPatchTess_CutCellRegions(TVgUVGridNode *cell, TVgNURBPatchTessInfo *info);

/* How the cuts find their targets, and what the searches did since the
 * counts were last cleared: through the cell's index (as the library runs),
 * by the walk over every segment only, or both, each answer of the index
 * checked against the walk's (which is then taken). The walk also answers
 * in a cell that passes a point twice. For tests. */
enum { ZcCutSearchIndexed = 0, ZcCutSearchPlain = 1, ZcCutSearchChecked = 2 };
struct TVgCutSearchCounts {
    uint32_t mode;
    uint64_t searches, indexed, tied, walked, mismatches; /* tied: the index chose among equally near segments */
};
extern TVgCutSearchCounts ZgNURBPatchTess_CutSearch;

/* Triangulation and output (NURBPatchTriangulate.cpp) ------------------------------- */

/* Fills the cell's regions and releases them; false on failure. */
bool ZiNURBPatchTess_TriangulateCell(TVgUVGridNode *cell, TVgNURBPatchTessInfo *info);
/* Fills the patch's triangle record with a, b and c in that order, with
 * their stored positions and normals, and submits it. */
bool ZiNURBPatchTess_EmitTriangle(const TVgTrimPoint *a, const TVgTrimPoint *b, const TVgTrimPoint *c,
                                  TVgNURBPatchTessInfo *info);
/* The triangle of the record, its vertices with sets of their normal, the
 * surface uv and the shading uv over the knot range, submitted to the view
 * or appended to the result bundle. */
bool ZiNURBPatchTess_SubmitTriangle(const TVgTessPolygon *triangle, TVgNURBPatchTessInfo *info);
/* The gradients of u (the first three floats) and v (the next three) over
 * the triangle of the points: vectors in the plane of the given normal
 * with u(P) = u(P0) + Gu . (P - P0), and so for v. False, and both zero,
 * for a normal of no length or a triangle without area. Not used by the
 * tessellation. */
bool ZiNURBPatchTess_ComputeUVGradients(float gradients[6], const TVgPoint3D points[3], const TVgParam2D uvs[3],
                                        const TVgVector3D *normal);
/* Releases the sets the submitted triangles shared. */
void ZiNURBPatchTess_FreeVertexSets(TVgNURBPatchTessInfo *info);

#endif
