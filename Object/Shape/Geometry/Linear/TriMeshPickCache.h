/*
 * What a trimesh object keeps for its window-point picks: a bounding
 * hierarchy over its triangles, made when the trimesh is picked again
 * without an edit in between and dropped by every edit, so that a pick of a
 * large mesh tests the few triangles near the ray instead of all of them.
 */
#ifndef ZI_GEOMETRY_TRIMESH_PICK_CACHE_H
#define ZI_GEOMETRY_TRIMESH_PICK_CACHE_H

#include "VgGeometry.h"

#include "Object/Shape/Geometry/Linear/SurfacePick.h"

typedef struct TVgTriMeshPickCache TVgTriMeshPickCache;
struct TVgTriMeshPickTree;

extern "C" {
/* Drops the hierarchy of the cache in the slot (an empty slot allowed);
 * without keep the cache goes too and the slot is cleared. */
void ZiTriMeshPickCache_Drop(TVgTriMeshPickCache **slot, TVgBoolean keep);
}

/* The hierarchy for a window-point pick of the trimesh object with its own
 * record, or NULL. Picks after an edit are counted: the first gets none,
 * the second makes it when the mesh is large enough to gain from it and
 * memory allows; where edits came before the trees paid, later ones wait
 * for more picks. */
const TVgTriMeshPickTree *ZiTriMeshPickCache_Get(TVgObject triMesh, const TVgTriMeshData *record);

/* The largest magnitude of a coordinate of the points the hierarchy holds. */
float ZiTriMeshPickTree_Magnitude(const TVgTriMeshPickTree *tree);

/* The triangles the cull (ready with that magnitude) cannot pass over, in
 * ascending order, in a new array the caller frees; every triangle with a
 * corner that is not finite is among them. False when the array cannot be
 * had. */
bool ZiTriMeshPickTree_Candidates(const TVgTriMeshPickTree *tree, const TVgSurfaceRayCull &cull, uint32_t **candidates,
                                  uint32_t *count);

#endif
