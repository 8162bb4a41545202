/*
 * The mesh's records come one at a time from the memory layer, each kind
 * through its own pair, so a failed allocation is reported once, where it
 * happens, and the caller decides what to undo.
 */
#include "Object/Shape/Geometry/Mesh/Mesh.h"

#include "System/Memory.h"

namespace {

template <typename T>
T *iNew() {
    return (T *)ZiMemory_Allocate((uint32_t)sizeof(T));
}

}  // namespace

extern "C" {

TVgMeshEdgeRecord *ZiMeshMemory_NewEdge(void) { return iNew<TVgMeshEdgeRecord>(); }
TVgMeshRing *ZiMeshMemory_NewRing(void) { return iNew<TVgMeshRing>(); }
TVgMeshNode *ZiMeshMemory_NewNode(void) { return iNew<TVgMeshNode>(); }
TVgMeshCorner *ZiMeshMemory_NewCorner(void) { return iNew<TVgMeshCorner>(); }
TVgMeshComponentRecord *ZiMeshMemory_NewComponent(void) { return iNew<TVgMeshComponentRecord>(); }
void ZiMeshMemory_FreeEdge(TVgMeshEdgeRecord *edge) { ZiMemory_Free(edge); }
void ZiMeshMemory_FreeRing(TVgMeshRing *ring) { ZiMemory_Free(ring); }
void ZiMeshMemory_FreeNode(TVgMeshNode *node) { ZiMemory_Free(node); }
void ZiMeshMemory_FreeCorner(TVgMeshCorner *corner) { ZiMemory_Free(corner); }
void ZiMeshMemory_FreeComponent(TVgMeshComponentRecord *component) { ZiMemory_Free(component); }

}  // extern "C"
