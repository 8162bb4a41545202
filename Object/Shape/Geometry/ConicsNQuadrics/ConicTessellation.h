/*
 * What the conics and quadrics share to become trimeshes: the class-wide
 * tables of parameter values, sines and cosines for the last pair of counts
 * a class tessellated, the grid of quads a cylinder's side, a cone's side,
 * an ellipsoid and a torus are made of, the fan of a cap or a disk, and the
 * handing on of one piece, kept in an object's cache or submitted at once.
 */
#ifndef ZI_CONIC_TESSELLATION_H
#define ZI_CONIC_TESSELLATION_H

#include "VgQuadric.h"

#ifdef __cplusplus
extern "C" {
#endif

/* 2 pi and pi as the tables and the vertex formulas take them. */
#define kVgConicTwoPi 6.2831855f
#define kVgConicPi 3.1415927f

/* One class's tables for the pair (uCount, vCount); both counts are 0 while
 * no valid tables are held. Entry i of the u tables is i / (uCount - 1) and
 * the sine and cosine of that fraction times 2 pi; the v tables likewise,
 * with the class's own angle (2 pi, or pi for the ellipsoid's poles). */
typedef struct TVgConicTables {
    uint32_t uCount, vCount;
    float *uValues, *uSines, *uCosines;
    float *vValues, *vSines, *vCosines;
} TVgConicTables;

/* Nothing to do when the tables hold the pair already; otherwise they are
 * built afresh. When an allocation fails nothing is held, so the next
 * request builds them again. */
TVgStatus ZiConicTables_Prepare(TVgConicTables *tables, uint32_t uCount, uint32_t vCount, float vAngle);
void ZiConicTables_Free(TVgConicTables *tables);

/* The position and vertex normal of grid vertex (column i, row j) of a
 * record, from the tables. */
typedef void (*TVgConicGridVertex)(const void *data, const TVgConicTables *tables, uint32_t i, uint32_t j,
                                   TVgPoint3D *position, TVgVector3D *normal);

/* A trimesh record (from the memory layer) of the grid of uCount columns by
 * vCount rows: point k = j uCount + i with its normal and surface uv
 * (u value of i, v value of j), two triangles per quad sharing the quad's
 * unit Newell normal, and the left and bottom edge of every quad; an open
 * grid adds the top edges of its last row, a grid closed in v (the torus)
 * lets the first row's bottom edges stand for the last row's tops. NULL
 * when an allocation fails. The trimesh attribute set is left NULL. */
TVgTriMeshData *ZiConicGrid_New(const void *data, const TVgConicTables *tables, TVgConicGridVertex vertex,
                                TVgBoolean closedInV);

/* A fan of uCount - 1 triangles around centre: point 0 the centre, point
 * k (1 to uCount - 1) the rim point centre + cos majorRadius + sin
 * minorRadius of table column k - 1, every point with the normal. The
 * triangles turn (0, k, k + 1), or (0, k + 1, k) when reversed; the surface
 * uv of a rim point is ((1 + sin) / 2, (1 - cos) / 2), or (1 + cos) / 2 for
 * v when reversed, and the centre's (0.5, 0.5). */
TVgTriMeshData *ZiConicFan_New(const TVgConicTables *tables, const TVgPoint3D *centre, const TVgVector3D *majorRadius,
                               const TVgVector3D *minorRadius, const TVgVector3D *normal, TVgBoolean reversed);

/* Hands on one built piece (NULL: its build failed) with the combination
 * of the whole geometry's set and its part's as its trimesh attribute set:
 * with a slot, a trimesh object adopts the record and goes into the slot;
 * without, the record is submitted to the view. Either way the record is
 * the callee's: emptied and freed when it is not adopted. */
TVgStatus ZiConicPiece_Deliver(TVgTriMeshData *record, TVgObject geometrySet, TVgObject partSet, TVgObject *slot,
                               TVgObject view);
/* Submits a cached trimesh object to the view. */
TVgStatus ZiConicPiece_Submit(TVgObject triMesh, TVgObject view);
/* Gives a cached trimesh the combination of the whole geometry's set and its
 * part's set anew, releasing the one it held. */
TVgStatus ZiConicPiece_RenewAttributeSet(TVgObject triMesh, TVgObject geometrySet, TVgObject partSet);
/* Disposes a cached piece and clears its slot. */
void ZiConicPiece_Drop(TVgObject *slot);

/* The kinds decomposed into one trimesh that a retained object reuses as it
 * is while the counts stay the same (the disk, ellipsoid and torus): their
 * trimesh holds the geometry's own set, so edits of the set in place show
 * without a rebuild. */
typedef struct TVgConicCache {
    TVgObject *triMesh;
    uint32_t *uCount, *vCount;
} TVgConicCache;
typedef TVgTriMeshData *(*TVgConicBuild)(const void *data, const TVgConicTables *tables);

/* With a cache, the cached trimesh (built anew when the counts differ) is
 * submitted; without (immediate mode), a trimesh is built and submitted at
 * once. The tables are prepared for the counts first. */
TVgStatus ZiConicSingle_Decompose(const TVgConicCache *cache, uint32_t uCount, uint32_t vCount, TVgConicTables *tables,
                                  float vAngle, TVgConicBuild build, const void *data, TVgObject attributeSet,
                                  TVgObject view);

/* u + v, scale s v and the like on the single-precision records. */
TVgPoint3D ZiConic_Along(const TVgPoint3D *origin, const TVgVector3D *a, float ka, const TVgVector3D *b, float kb);
TVgVector3D ZiConic_Combine(const TVgVector3D *a, float ka, const TVgVector3D *b, float kb);
/* The cross product made a unit vector (left as it is when too short). */
TVgVector3D ZiConic_UnitCross(const TVgVector3D *a, const TVgVector3D *b);

#ifdef __cplusplus
}
#endif

#endif
