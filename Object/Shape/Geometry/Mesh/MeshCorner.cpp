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

/* The reference that stands for the pair: of the references leaving the
 * vertex with the face on their left, the first whose slot holds a corner,
 * else the first. A face that passes the vertex twice keeps its corner at
 * one of the passes, and which pass a walk meets first changes as the
 * vertex's fans are rebuilt, so the pass holding the corner is the pair's. */
bool iPairRef(TVgMeshNode *vertex, TVgMeshNode *face, TVgMeshEdgeRef *pair) {
    bool found = false;
    for (TVgMeshRing *ring = vertex->rings; ring; ring = ring->next) {
        TVgMeshEdgeRef e = ring->edge;
        do {
            if (iBelongs(e, face)) {
                if (*ZiMesh_CornerSlot(e)) {
                    *pair = e;
                    return true;
                }
                if (!found) *pair = e;
                found = true;
            }
            e = ZiMesh_Onext(e);
        } while (!ZiMeshEdgeRef_Equal(e, ring->edge));
    }
    return found;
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
    TVgMeshEdgeRef pair;
    if (!iPairRef(vertex, face, &pair)) return NULL;
    TVgMeshCorner *corner = *ZiMesh_CornerSlot(pair);
    return corner && corner->attributeSet ? corner : NULL;
}

TVgStatus ZiMesh_CornerGetAttributeSet(TVgObject mesh, TVgMeshNode *vertex, TVgMeshNode *face,
                                       TVgObject *attributeSet) {
    const char *name = "ZiMesh_CornerGetAttributeSet";
    *attributeSet = NULL;
    if (!iCheckPair(ZiMesh_GetPrivate(mesh), vertex, face, name)) return kVgFailure;
    TVgMeshEdgeRef pair;
    if (!iPairRef(vertex, face, &pair)) {
        iInvalidPair(name);
        return kVgFailure;
    }
    TVgMeshCorner *corner = *ZiMesh_CornerSlot(pair);
    if (corner && corner->attributeSet) *attributeSet = ZiShared_GetReference(corner->attributeSet);
    return kVgSuccess;
}

TVgStatus ZiMesh_CornerSetAttributeSet(TVgObject mesh, TVgMeshNode *vertex, TVgMeshNode *face,
                                       TVgObject attributeSet) {
    const char *name = "ZiMesh_CornerSetAttributeSet";
    TVgMeshPrivate *m = ZiMesh_GetPrivate(mesh);
    if (!iCheckPair(m, vertex, face, name)) return kVgFailure;
    TVgMeshEdgeRef pair;
    if (!iPairRef(vertex, face, &pair)) {
        iInvalidPair(name);
        return kVgFailure;
    }
    TVgMeshCorner *shareable = NULL;
    for (TVgMeshRing *ring = vertex->rings; ring && attributeSet; ring = ring->next) {
        TVgMeshEdgeRef e = ring->edge;
        do {
            TVgMeshCorner *corner = *ZiMesh_CornerSlot(e);
            if (corner && corner->attributeSet == attributeSet) shareable = corner;
            e = ZiMesh_Onext(e);
        } while (!ZiMeshEdgeRef_Equal(e, ring->edge));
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
