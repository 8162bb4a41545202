/*
 * The mesh class, made through the geometry kinds' frame: its registration
 * under the geometry class with the scene-file classes that travel with
 * it, the methods the object model and
 * the frame loops call, the release of every record when a mesh goes, the
 * counts, and the ring consistency check.
 */
#include "Object/Shape/Geometry/Mesh/Mesh.h"

#include "VgPick.h"

#include "Object/AttributeSet.h"
#include "Object/SharedObject.h"
#include "Object/Shape/Geometry/Geometry.h"
#include "Object/Shape/Geometry/GeometryKind.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"

#include <string.h>

// Ties the mesh record to the object model and owns its teardown. The method table sends deletion
// through ZiMesh_DeleteMethod to ZiMesh_ReleasePrivate, which drops the caches, then the corners,
// then both component lists with their nodes and rings. Edge records belong to no single node, so
// they are freed last, once none of their four slots names a ring. The attribute and count
// functions fetch the record through ZiMesh_GetPrivate, and whatever replaces the mesh's attribute
// set must also discard the cached decompositions.
TVgXObjectClass ZgMeshClass;

namespace {

/* Edge records none of whose slots names a ring any longer wait here,
 * threaded through corners[0], until every ring of the mesh is gone: a walk
 * may still pass them. */
void iPending_Push(TVgMeshEdgeRecord **pending, TVgMeshEdgeRecord *record) {
    // The link goes into a corner slot because Onext walks still read next and nextIndex of a
    // waiting record; overwriting those would break an orbit that passes it. The slot no longer
    // names a corner afterwards.
    record->corners[0] = (TVgMeshCorner *)(void *)*pending;
    *pending = record;
}

void iPending_Flush(TVgMeshEdgeRecord **pending) {
    while (*pending) {
        // The link lives inside the record itself, so it must be read before the record is freed.
        TVgMeshEdgeRecord *record = *pending;
        *pending = (TVgMeshEdgeRecord *)(void *)record->corners[0];
        ZiMesh_FreeEdge(record);
    }
}

// Empties the node's ring list. For each ring it walks the orbit and clears the slots that name
// the ring. An edge between two vertices has its two fans in slots 0 and 2 and its sides in 1 and
// 3; it is pushed only when the last of the four becomes NULL, and so only once. The prev links
// are not repaired, since the whole list goes.
void iFreeRings(TVgMeshNode *node, TVgMeshEdgeRecord **pending) {
    while (TVgMeshRing *ring = node->rings) {
        node->rings = ring->next;
        // A ring without an edge has no orbit to walk and is simply freed.
        if (ring->edge.record) {
            TVgMeshEdgeRef x = ring->edge;
            do {
                TVgMeshEdgeRef next = ZiMesh_Onext(x);
                TVgMeshEdgeRecord *r = x.record;
                // A slot that names another ring, or is already clear, is left alone, so the push
                // below runs only when this step has just cleared a slot.
                if (r->rings[x.rotation] == ring) {
                    r->rings[x.rotation] = NULL;
                    if (!r->rings[0] && !r->rings[1] && !r->rings[2] && !r->rings[3]) iPending_Push(pending, r);
                }
                x = next;
            } while (!ZiMeshEdgeRef_Equal(x, ring->edge));
        }
        ZiMeshMemory_FreeRing(ring);
    }
}

// Pops components until the head is NULL, freeing members before the boundary node. The pending
// list comes from the caller because vertex and face components share edge records, and a record
// emptied in one list may still be passed by a walk from the other.
void iFreeList(TVgMeshComponentRecord **head, TVgMeshEdgeRecord **pending) {
    while (TVgMeshComponentRecord *c = *head) {
        *head = c->next;
        if (*head) (*head)->prev = NULL;
        while (TVgMeshNode *n = c->members) {
            c->members = n->next;
            iFreeRings(n, pending);
            if (n->attributeSet) ZiObject_Dispose(n->attributeSet);
            ZiMeshMemory_FreeNode(n);
        }
        if (c->boundary) {
            iFreeRings(c->boundary, pending);
            ZiMeshMemory_FreeNode(c->boundary);
        }
        ZiMeshMemory_FreeComponent(c);
    }
}

// True when each ring names this node as owner and has an edge whose whole orbit names the ring
// back. A node without rings passes. The walk ends only on returning to the starting reference,
// with record, rotation and flip all equal.
bool iRingsHold(TVgMeshNode *node) {
    for (TVgMeshRing *ring = node->rings; ring; ring = ring->next) {
        if (ring->owner != node || ring->edge.record == NULL) return false;
        TVgMeshEdgeRef x = ring->edge;
        do {
            if (x.record->rings[x.rotation] != ring) return false;
            x = ZiMesh_Onext(x);
        } while (!ZiMeshEdgeRef_Equal(x, ring->edge));
    }
    return true;
}

TVgStatus iGetAttributeSet(TVgObject mesh, TVgObject *attributeSet) { return ZiMesh_GetAttributeSet(mesh, attributeSet); }

const void *iPeek(TVgObject mesh) { return ZiMesh_GetPrivate(mesh); }

void iDelete(TVgObject mesh, void *) { ZiMesh_DeleteMethod(mesh, ZiMesh_GetPrivate(mesh)); }

/* A duplicate is built afresh through the editing operations on an empty
 * mesh; one that fails lets go of what it built. */
TVgStatus iDuplicate(TVgObject mesh, const void *fromSlice, TVgObject copy, void *toSlice) {
    // The slice has to be a valid empty record before anything is built, because the failure path
    // below releases whatever it holds.
    if (ZiMesh_NewMethod(copy, toSlice, NULL) != kVgSuccess) return kVgFailure;
    if (ZiMesh_Duplicate(mesh, fromSlice, copy, toSlice) == kVgSuccess) return kVgSuccess;
    ZiMesh_DeleteMethod(copy, (TVgMeshPrivate *)toSlice);
    return kVgFailure;
}

TVgXFunctionPointer iMethods(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectDelete: return (TVgXFunctionPointer)iDelete;
        case kVgXMethodTypeObjectPeek: return (TVgXFunctionPointer)iPeek;
        // This entry carries the answer itself as a value, not a function to call.
        case kVgXMethodTypeObjectIsDrawable: return VgXMethod_FromValue(1);
        case kVgXMethodTypeGeometryGetDecomposition: return (TVgXFunctionPointer)ZiMesh_GetDecomposition;
        case kVgXMethodTypeGeometryDeleteDecomposition: return (TVgXFunctionPointer)ZiMesh_DeleteDecomposition;
        case kVgXMethodTypeGeometryGetAttributeSet: return (TVgXFunctionPointer)iGetAttributeSet;
        case kVgXMethodTypeGeometrySetAttributeSet: return (TVgXFunctionPointer)ZiMesh_SetAttributeSet;
        case kVgPickTypeWindowPoint: return (TVgXFunctionPointer)ZiMesh_PickWindowPoint;
        case kVgPickTypeWindowRect: return (TVgXFunctionPointer)ZiMesh_PickWindowRect;
        default: return NULL;
    }
}

TVgXFunctionPointer iFileMethods(TVgObjectType, TVgXMethodType methodType) { return ZiMeshIO_MetaHandler(methodType); }

// The initialisers are positional and must keep the order of the structure's fields. The frame
// takes this object as a template argument, so it must keep static storage.
const TVgGeometryKindClass kMeshKind = {&ZgMeshClass,  kVgGeometryTypeMesh,    "Mesh", iMethods, iFileMethods, NULL,
                                        sizeof(TVgMeshPrivate), ZiMesh_NewMethod, iDuplicate};

}  // namespace

extern "C" {

/* The class ---------------------------------------------------------------------------------- */

TVgXFunctionPointer ZiMesh_Metahandler(TVgXMethodType methodType) {
    return TVgGeometryClassFrame<kMeshKind>::MetaHandler(methodType);
}

TVgStatus ZiMesh_RegisterClass(void) {
    // The scene-file classes are registered only once the mesh class has been.
    if (TVgGeometryClassFrame<kMeshKind>::Register() != kVgSuccess) return kVgFailure;
    return ZiMeshIO_RegisterClasses();
}

TVgObject ZiMesh_New(void) {
    return ZiGeometryKind_NewObject(kMeshKind, NULL);
}

TVgBoolean ZiMesh_IsMesh(TVgObject object) {
    return ZiGeometry_IsGeometry(object) && ZiGeometry_GetType(object) == kVgGeometryTypeMesh ? kVgTrue : kVgFalse;
}

// The checking counterpart of ZiMesh_GetPrivate: it answers NULL for an object that is not live or
// is of another kind, where the other only asserts on NULL. Liveness is tested before the type is
// read.
TVgMeshPrivate *ZiMesh_PeekPrivate(TVgObject mesh) {
    if (ZgMeshClass == NULL || !ZiObject_IsLive(mesh) || !ZiMesh_IsMesh(mesh)) return NULL;
    return ZiMesh_GetPrivate(mesh);
}

TVgMeshPrivate *ZiMesh_GetPrivate(TVgObject mesh) {
    ZmAssert(mesh != NULL && ZgMeshClass != NULL);
    return (TVgMeshPrivate *)ZiGeometryKind_GetPrivate(kMeshKind, mesh);
}

// Also serves as the reset after a release, called with a NULL object, so it must not use its
// object argument. Indices start out stale because nothing has been numbered yet.
TVgStatus ZiMesh_NewMethod(TVgObject, void *privateData, const void *) {
    TVgMeshPrivate *m = (TVgMeshPrivate *)privateData;
    memset(m, 0, sizeof *m);
    m->flags = ZcMeshIndicesStale;
    return kVgSuccess;
}

void ZiMesh_ReleasePrivate(TVgMeshPrivate *m) {
    ZiShared_ReleaseHeld(&m->attributeSet);
    ZiMesh_DiscardDecompositions(m);
    while (TVgMeshCorner *corner = m->cornerHead) {
        m->cornerHead = corner->next;
        if (corner->attributeSet) ZiObject_Dispose(corner->attributeSet);
        ZiMeshMemory_FreeCorner(corner);
    }
    // One pending list spans both component lists; flushing between them could free a record that
    // a face ring's walk still passes.
    TVgMeshEdgeRecord *pending = NULL;
    iFreeList(&m->components[0], &pending);
    iFreeList(&m->components[1], &pending);
    iPending_Flush(&pending);
    // Clears the counts, list heads and tails as well, so the record can be filled or released
    // again.
    ZiMesh_NewMethod(NULL, m, NULL);
}

void ZiMesh_DeleteMethod(TVgObject, void *privateData) {
    TVgMeshPrivate *m = (TVgMeshPrivate *)privateData;
    if (!ZmAssert(m != NULL)) return;
    ZiMesh_ReleasePrivate(m);
}

// For a single node whose mesh lives on: edge records still named by other nodes' rings stay, and
// only those left with no ring are freed.
void ZiMesh_FreeNodeRings(TVgMeshNode *node) {
    TVgMeshEdgeRecord *pending = NULL;
    iFreeRings(node, &pending);
    iPending_Flush(&pending);
}

TVgStatus ZiMesh_GetAttributeSet(TVgObject mesh, TVgObject *attributeSet) {
    TVgMeshPrivate *m = ZiMesh_GetPrivate(mesh);
    *attributeSet = m->attributeSet ? ZiShared_GetReference(m->attributeSet) : NULL;
    return kVgSuccess;
}

TVgStatus ZiMesh_SetAttributeSet(TVgObject mesh, TVgObject attributeSet) {
    TVgMeshPrivate *m = ZiMesh_GetPrivate(mesh);
    ZiShared_ReplaceHeld(&m->attributeSet, attributeSet);
    // Cached decompositions were made under the previous attribute set, so they cannot be kept.
    ZiMesh_DiscardDecompositions(m);
    return kVgSuccess;
}

// The face table describes the full decomposition and goes with it. With nothing cached, the
// rebuild mark is dropped too, while other flags stay: 24 (rebuild 8 and stale indices 16) becomes
// 16.
void ZiMesh_DiscardDecompositions(TVgMeshPrivate *m) {
    ZiShared_ReleaseHeld(&m->decomposition);
    ZiShared_ReleaseHeld(&m->savedDecomposition);
    ZiMeshFaceTable_Free(&m->faceTable);
    m->flags &= ~(uint32_t)ZcMeshRebuild;
}

TVgStatus ZiMesh_DeleteDecomposition(TVgObject mesh) {
    ZiMesh_DiscardDecompositions(ZiMesh_GetPrivate(mesh));
    return kVgSuccess;
}

/* Counts -------------------------------------------------------------------------------------- */

TVgStatus ZiMesh_GetNumVertices(TVgObject mesh, uint32_t *numVertices) {
    *numVertices = ZiMesh_GetPrivate(mesh)->numVertices;
    return kVgSuccess;
}

TVgStatus ZiMesh_GetNumFaces(TVgObject mesh, uint32_t *numFaces) {
    *numFaces = ZiMesh_GetPrivate(mesh)->numFaces;
    return kVgSuccess;
}

TVgStatus ZiMesh_GetNumCorners(TVgObject mesh, uint32_t *numCorners) {
    *numCorners = ZiMesh_GetPrivate(mesh)->numCorners;
    return kVgSuccess;
}

// Counts vertex components only, walking the list at each call because no total is stored.
TVgStatus ZiMesh_GetNumComponents(TVgObject mesh, uint32_t *numComponents) {
    uint32_t n = 0;
    for (TVgMeshComponentRecord *c = ZiMesh_GetPrivate(mesh)->components[0]; c; c = c->next) ++n;
    *numComponents = n;
    return kVgSuccess;
}

TVgStatus ZiMesh_GetNumEdges(TVgObject mesh, uint32_t *numEdges) {
    uint32_t n = 0;
    TVgMeshIterator it;
    for (TVgMeshEdgeRecord *e = ZiMesh_FirstMeshEdge(mesh, &it); e; e = ZiMesh_NextMeshEdge(&it)) ++n;
    *numEdges = n;
    return kVgSuccess;
}

// Orientability is kept on the face components, list 1. One component without the flag makes the
// answer false, and a mesh without faces components answers true.
TVgStatus ZiMesh_GetOrientable(TVgObject mesh, TVgBoolean *orientable) {
    *orientable = kVgTrue;
    for (TVgMeshComponentRecord *c = ZiMesh_GetPrivate(mesh)->components[1]; c; c = c->next)
        if (!(c->flags & ZcMeshComponentOrientable)) *orientable = kVgFalse;
    return kVgSuccess;
}

// Checks vertex components, then face components, including each boundary node, and stops at the
// first broken ring. It changes nothing, and an empty mesh passes.
TVgBoolean ZiMesh_CheckRings(TVgObject mesh) {
    TVgMeshPrivate *m = ZiMesh_GetPrivate(mesh);
    for (int kind = 0; kind < 2; ++kind)
        for (TVgMeshComponentRecord *c = m->components[kind]; c; c = c->next) {
            if (c->boundary && !iRingsHold(c->boundary)) return kVgFalse;
            for (TVgMeshNode *n = c->members; n; n = n->next)
                if (!iRingsHold(n)) return kVgFalse;
        }
    return kVgTrue;
}

}  // extern "C"
