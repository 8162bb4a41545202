/*
 * Corners: an attribute set that applies to one vertex within one face,
 * over the vertex's own set. A pair (vertex, face) keeps its corner in the
 * slots of the two edge references that leave the vertex with the face
 * between them; pairs of one vertex that carry the same set object share
 * one counted corner record.
 */
#include "Object/Shape/Geometry/Mesh/Mesh.h"

#include "Object/SharedObject.h"
#include "System/ErrorManager.h"

namespace {

bool iBelongs(TVgMeshEdgeRef e, TVgMeshNode *face) { return ZiMesh_LeftRing(e)->owner == face; }

bool iCheckPair(TVgMeshPrivate *m, TVgMeshNode *vertex, TVgMeshNode *face, const char *name) {
    return ZiMesh_CheckVertex(m, vertex, name) && ZiMesh_CheckFace(m, face, name);
}

void iInvalidPair(const char *name) {
    ZmNotice_Post(kVgNoticeInvalidVertexFacePair, ZiError_FormatString("%s: Vertex/Face pair is invalid", name));
}

/* Both slots of the pair the reference stands for. */
void iStore(TVgMeshEdgeRef e, TVgMeshCorner *corner) {
    *ZiMesh_CornerSlot(e) = corner;
    *ZiMesh_CornerSlot(ZiMesh_Flip(ZiMesh_Onext(e))) = corner;
}

}  // namespace

extern "C" {

TVgMeshCorner *ZiMesh_NewCorner(TVgMeshPrivate *m, TVgMeshNode *vertex) {
    TVgMeshCorner *corner = ZiMeshMemory_NewCorner();
    if (corner == NULL) return NULL;
    corner->vertex = vertex;
    corner->attributeSet = NULL;
    corner->refCount = 1;
    corner->index = m->numCorners++;
    corner->next = NULL;
    corner->prev = m->cornerTail;
    if (m->cornerTail)
        m->cornerTail->next = corner;
    else
        m->cornerHead = corner;
    m->cornerTail = corner;
    return corner;
}

void ZiMesh_ReleaseCorner(TVgMeshPrivate *m, TVgMeshCorner *corner) {
    if (--corner->refCount > 0) return;
    --m->numCorners;
    if (corner->prev)
        corner->prev->next = corner->next;
    else
        m->cornerHead = corner->next;
    if (corner->next)
        corner->next->prev = corner->prev;
    else
        m->cornerTail = corner->prev;
    if (corner->attributeSet) ZiObject_Dispose(corner->attributeSet);
    ZiMeshMemory_FreeCorner(corner);
}

TVgMeshCorner *ZiMesh_FindCorner(TVgMeshNode *vertex, TVgMeshNode *face) {
    for (TVgMeshRing *ring = vertex->rings; ring; ring = ring->next) {
        TVgMeshEdgeRef e = ring->edge;
        do {
            if (iBelongs(e, face)) {
                TVgMeshCorner *corner = *ZiMesh_CornerSlot(e);
                return corner && corner->attributeSet ? corner : NULL;
            }
            e = ZiMesh_Onext(e);
        } while (!ZiMeshEdgeRef_Equal(e, ring->edge));
    }
    return NULL;
}

TVgStatus ZiMesh_CornerGetAttributeSet(TVgObject mesh, TVgMeshNode *vertex, TVgMeshNode *face,
                                       TVgObject *attributeSet) {
    const char *name = "ZiMesh_CornerGetAttributeSet";
    *attributeSet = NULL;
    if (!iCheckPair(ZiMesh_GetPrivate(mesh), vertex, face, name)) return kVgFailure;
    for (TVgMeshRing *ring = vertex->rings; ring; ring = ring->next) {
        TVgMeshEdgeRef e = ring->edge;
        do {
            if (iBelongs(e, face)) {
                TVgMeshCorner *corner = *ZiMesh_CornerSlot(e);
                if (corner && corner->attributeSet) *attributeSet = ZiShared_GetReference(corner->attributeSet);
                return kVgSuccess;
            }
            e = ZiMesh_Onext(e);
        } while (!ZiMeshEdgeRef_Equal(e, ring->edge));
    }
    iInvalidPair(name);
    return kVgFailure;
}

TVgStatus ZiMesh_CornerSetAttributeSet(TVgObject mesh, TVgMeshNode *vertex, TVgMeshNode *face,
                                       TVgObject attributeSet) {
    const char *name = "ZiMesh_CornerSetAttributeSet";
    TVgMeshPrivate *m = ZiMesh_GetPrivate(mesh);
    if (!iCheckPair(m, vertex, face, name)) return kVgFailure;
    bool found = false;
    TVgMeshEdgeRef pair = {NULL, 0, 0};
    TVgMeshCorner *shareable = NULL;
    for (TVgMeshRing *ring = vertex->rings; ring; ring = ring->next) {
        TVgMeshEdgeRef e = ring->edge;
        do {
            if (iBelongs(e, face)) {
                pair = e;
                found = true;
            }
            TVgMeshCorner *corner = *ZiMesh_CornerSlot(e);
            if (corner && attributeSet && corner->attributeSet == attributeSet) shareable = corner;
            e = ZiMesh_Onext(e);
        } while (!ZiMeshEdgeRef_Equal(e, ring->edge));
    }
    if (!found) {
        iInvalidPair(name);
        return kVgFailure;
    }
    TVgMeshCorner *current = *ZiMesh_CornerSlot(pair);
    if (current) {
        if (current->attributeSet == attributeSet) {
            ZiMesh_DiscardDecompositions(m);
            return kVgSuccess;
        }
        ZiMesh_ReleaseCorner(m, current);
        iStore(pair, NULL);
    }
    ZiMesh_DiscardDecompositions(m);
    if (attributeSet == NULL) return kVgSuccess;
    TVgMeshCorner *corner = shareable;
    if (corner) {
        ++corner->refCount;
    } else {
        if ((corner = ZiMesh_NewCorner(m, vertex)) == NULL) return kVgFailure;
        corner->attributeSet = ZiShared_GetReference(attributeSet);
    }
    iStore(pair, corner);
    return kVgSuccess;
}

}  // extern "C"
