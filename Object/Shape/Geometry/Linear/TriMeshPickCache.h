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
/* Frees the cache (NULL allowed). */
void ZiTriMeshPickCache_Delete(TVgTriMeshPickCache *cache);
}

/* The hierarchy for a window-point pick of the trimesh object with its own
 * record, or NULL: the first pick after an edit counts as one and gets
 * none; a later one makes it when the mesh is large enough to gain from
 * it and memory allows. */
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
