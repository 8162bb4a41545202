/*
 * Drawing a mesh: through a cached trimesh when the view's renderer draws
 * trimeshes (rebuilt only when an attribute set it drew from was edited;
 * a mesh that cannot be one is tried again only then),
 * else face by face as triangles and general polygons with their sets
 * inherited; the planes a cached full decomposition keeps for faces next
 * to moved vertices; and duplication, which builds the copy through the
 * editing operations, each face the way round the source holds it, and
 * then lists its parts in the source's order.
 */
#include "Object/Shape/Geometry/Mesh/MeshCache.h"

#include "Math/Normal.h"
#include "Object/AttributeSet.h"
#include "Object/SharedObject.h"
#include "Object/Shape/Geometry/Decomposition/FullDecomp.h"
#include "Object/Shape/Geometry/Geometry.h"
#include "Object/Shape/Geometry/GeometryUtilities.h"
#include "Object/Shape/Geometry/Linear/GeneralPolygon.h"
#include "Object/Shape/Geometry/Linear/Triangle.h"
#include "Object/View/ViewRenderer.h"
#include "System/Assertion.h"
#include "System/Memory.h"

#include <algorithm>
#include <functional>
#include <string.h>

namespace {

bool iIsType(TVgObject geometry, TVgObjectType type) { return geometry && ZiGeometry_GetType(geometry) == type; }

bool iNewerThan(TVgObject set, uint32_t stamp) { return set && ZiShared_GetEditIndex(set) > stamp; }

/* The set a submitted vertex carries: its corner's over its own, made for
 * this submission alone. */
TVgStatus iVertexSet(TVgMeshNode *vertex, TVgMeshNode *face, TVgObject *set) {
    TVgMeshCorner *corner = ZiMesh_FindCorner(vertex, face);
    return ZiGeometry_CombineAttributeSets(vertex->attributeSet, corner ? corner->attributeSet : NULL, set);
}

TVgStatus iSubmitTriangle(TVgMeshPrivate *m, TVgMeshNode *face, TVgObject view) {
    TVgTriangleData triangle;
    memset(&triangle, 0, sizeof triangle);
    TVgStatus status = ZiGeometry_CombineAttributeSets(m->attributeSet, face->attributeSet, &triangle.triangleAttributeSet);
    TVgMeshIterator it;
    int k = 0;
    for (TVgMeshNode *v = ZiMesh_FirstFaceVertex(face, &it); v && k < 3 && status == kVgSuccess;
         v = ZiMesh_NextFaceVertex(&it), ++k) {
        triangle.vertices[k].point = v->point;
        status = iVertexSet(v, face, &triangle.vertices[k].attributeSet);
    }
    if (status == kVgSuccess) status = ZiTriangle_Submit(&triangle, view);
    ZiTriangleData_Empty(&triangle);
    return status;
}

TVgStatus iSubmitPolygon(TVgMeshPrivate *m, TVgMeshNode *face, TVgObject view) {
    uint32_t numContours = 0, numVertices = 0;
    for (TVgMeshRing *c = face->rings; c; c = c->next) {
        ++numContours;
        if (c->edge.record) numVertices += ZiMesh_OrbitLength(c->edge);
    }
    if (numContours == 0) return kVgSuccess;
    TVgGeneralPolygonData polygon;
    memset(&polygon, 0, sizeof polygon);
    polygon.shapeHint = kVgGeneralPolygonShapeHintComplex;
    polygon.contours = (TVgGeneralPolygonContourData *)ZiGeometry_NewArray(numContours, sizeof(TVgGeneralPolygonContourData),
                                                                          kVgTrue);
    TVgVertex3D *vertices = (TVgVertex3D *)ZiGeometry_NewArray(numVertices, sizeof(TVgVertex3D), kVgTrue);
    TVgStatus status = polygon.contours && vertices ? kVgSuccess : kVgFailure;
    uint32_t used = 0;
    if (status == kVgSuccess)
        status = ZiGeometry_CombineAttributeSets(m->attributeSet, face->attributeSet, &polygon.generalPolygonAttributeSet);
    TVgMeshIterator contours;
    for (TVgMeshRing *c = ZiMesh_FirstFaceContour(face, &contours); c && status == kVgSuccess;
         c = ZiMesh_NextFaceContour(&contours)) {
        TVgGeneralPolygonContourData &out = polygon.contours[polygon.numContours++];
        out.vertices = &vertices[used];
        TVgMeshIterator it;
        for (TVgMeshNode *v = ZiMesh_FirstContourVertex(c, &it); v && status == kVgSuccess;
             v = ZiMesh_NextContourVertex(&it)) {
            vertices[used].point = v->point;
            status = iVertexSet(v, face, &vertices[used].attributeSet);
            ++used;
            ++out.numVertices;
        }
    }
    if (status == kVgSuccess) status = ZiGeneralPolygon_Submit(&polygon, view);
    if (vertices) ZiGeometry_EmptyVertices(vertices, used);
    ZiMemory_Free(vertices);
    ZiMemory_Free(polygon.contours);
    ZiShared_ReleaseHeld(&polygon.generalPolygonAttributeSet);
    return status;
}

/* The full decomposition held in either slot, or NULL. */
TVgObject iFullDecomposition(TVgMeshPrivate *m) {
    if (iIsType(m->decomposition, kVgGeometryTypeFullDecomp)) return m->decomposition;
    if (iIsType(m->savedDecomposition, kVgGeometryTypeFullDecomp)) return m->savedDecomposition;
    return NULL;
}

/* Duplication ------------------------------------------------------------------------------------ */

/* An edge of the source and the copy's edge at the same place of a face,
 * with the renaming that gives the copy's the source's names. */
struct TEdgePair {
    TVgMeshEdgeRecord *src, *dst;
    uint32_t how;
    bool apart; /* the source's edge stands where more than one of the copy's does */
};

/* The renaming that names the copy's reference y as the source's x is
 * named; 4 when none does. */
uint32_t iRenaming(TVgMeshEdgeRef y, TVgMeshEdgeRef x) {
    for (uint32_t how = 0; how < 4; ++how) {
        const TVgMeshEdgeRef named = ZiMesh_RenamedRef(y, how);
        if (named.rotation == x.rotation && named.flip == x.flip) return how;
    }
    return 4;
}

struct TDuplicate {
    TVgObject src, dst;
    TVgMeshPrivate *s, *d;
    TVgMeshNode **vertices = NULL; /* by source index */
    TVgMeshNode **faces = NULL;
    TVgMeshNode **handles = NULL; /* a contour's vertices in the copy */
    TVgObject *edgeSets = NULL; /* the source edges' sets along a contour */
    uint32_t capacity = 0;

    ~TDuplicate() {
        ZiMemory_Free(vertices);
        ZiMemory_Free(faces);
        ZiMemory_Free(handles);
        ZiMemory_Free(edgeSets);
    }

    bool Room(uint32_t n) {
        if (n <= capacity) return true;
        TVgMeshNode **h = (TVgMeshNode **)ZiGeometry_ResizeArray(handles, n, sizeof *handles);
        if (h == NULL) return false;
        handles = h;
        TVgObject *e = (TVgObject *)ZiGeometry_ResizeArray(edgeSets, n, sizeof *edgeSets);
        if (e == NULL) return false;
        edgeSets = e;
        capacity = n;
        return true;
    }

    bool Vertices() {
        vertices = (TVgMeshNode **)ZiGeometry_NewArray(s->numVertices, sizeof *vertices, kVgTrue);
        if (vertices == NULL) return false;
        for (TVgMeshComponentRecord *c = s->components[0]; c; c = c->next)
            for (TVgMeshNode *v = c->members; v; v = v->next) {
                TVgVertex3D data = {v->point, NULL};
                if (ZiGeometry_DuplicateSharedObject(v->attributeSet, &data.attributeSet) != kVgSuccess) return false;
                TVgMeshNode *made = ZiMesh_VertexNew(dst, &data);
                ZiShared_ReleaseHeld(&data.attributeSet);
                if (made == NULL || !ZmAssert(v->index < s->numVertices)) return false;
                vertices[v->index] = made;
            }
        return true;
    }

    /* The contour's vertices in the copy and its edges' sets, in order. */
    bool Contour(TVgMeshRing *contour, uint32_t *n) {
        *n = contour->edge.record ? ZiMesh_OrbitLength(contour->edge) : 0;
        if (!Room(*n ? *n : 1)) return false;
        TVgMeshEdgeRef x = contour->edge;
        for (uint32_t k = 0; k < *n; ++k, x = ZiMesh_Onext(x)) {
            handles[k] = vertices[ZiMesh_OriginRing(ZiMesh_Rot(x))->owner->index];
            edgeSets[k] = x.record->attributeSet;
        }
        return true;
    }

    /* The copy's edges along its new face take the sets of the source's. */
    bool EdgeSets(TVgMeshNode *face, uint32_t n) {
        TVgMeshRing *contour = face->rings;
        if (contour == NULL || contour->edge.record == NULL || ZiMesh_OrbitLength(contour->edge) != n) return true;
        TVgMeshEdgeRef x = contour->edge;
        for (uint32_t k = 0; k < n; ++k, x = ZiMesh_Onext(x)) {
            if (x.record->attributeSet || edgeSets[k] == NULL) continue;
            if (ZiGeometry_DuplicateSharedObject(edgeSets[k], &x.record->attributeSet) != kVgSuccess) return false;
        }
        return true;
    }

    bool Faces() {
        faces = (TVgMeshNode **)ZiGeometry_NewArray(s->numFaces, sizeof *faces, kVgTrue);
        if (faces == NULL) return false;
        for (TVgMeshComponentRecord *c = s->components[1]; c; c = c->next)
            for (TVgMeshNode *f = c->members; f; f = f->next) {
                TVgMeshNode *made = NULL;
                for (TVgMeshRing *contour = f->rings; contour; contour = contour->next) {
                    uint32_t n;
                    if (!Contour(contour, &n)) return false;
                    TVgObject set = NULL;
                    if (made == NULL && ZiGeometry_DuplicateSharedObject(f->attributeSet, &set) != kVgSuccess)
                        return false;
                    TVgMeshNode *face = n >= 3 ? ZiMesh_FaceNew(dst, n, handles, set) : NULL;
                    ZiShared_ReleaseHeld(&set);
                    if (face == NULL || !EdgeSets(face, n)) return false;
                    if (made == NULL) {
                        made = face;
                        if (!ZmAssert(f->index < s->numFaces)) return false;
                        faces[f->index] = made;
                    } else if (ZiMesh_FaceToContour(dst, made, face) == NULL) {
                        return false;
                    }
                }
            }
        return true;
    }

    /* Each edge of the copy named as the source's edge at the same place
     * of the same faces, so that its ends and sides come in the same order
     * (the drawing takes an edge's colour from its first side), and each
     * fan of a vertex walked from the same edge the same way, so that the
     * edges are listed in the same order. An edge the copy built beside
     * another (where a pair of vertices carries three faces or more, the
     * copy may pair them otherwise) is left as built. */
    bool Frames() {
        TZiBuf<TEdgePair> pairs;
        for (TVgMeshComponentRecord *c = s->components[1]; c; c = c->next)
            for (TVgMeshNode *f = c->members; f; f = f->next) {
                TVgMeshNode *made = faces[f->index];
                for (TVgMeshRing *x = f->rings, *y = made ? made->rings : NULL; x && y; x = x->next, y = y->next) {
                    if (!x->edge.record || !y->edge.record) continue;
                    const uint32_t n = ZiMesh_OrbitLength(x->edge), first = pairs.count;
                    if (n != ZiMesh_OrbitLength(y->edge)) continue;
                    TVgMeshEdgeRef a = x->edge, b = y->edge;
                    bool same = true;
                    for (uint32_t k = 0; k < n && same; ++k, a = ZiMesh_Onext(a), b = ZiMesh_Onext(b)) {
                        same = vertices[ZiMesh_OriginRing(ZiMesh_Rot(a))->owner->index] ==
                               ZiMesh_OriginRing(ZiMesh_Rot(b))->owner;
                        if (same && !pairs.Add(TEdgePair{a.record, b.record, iRenaming(b, a), false})) return false;
                    }
                    if (!same) pairs.count = first;
                }
            }
        TEdgePair *begin = pairs.data, *end = pairs.data + pairs.count;
        std::sort(begin, end, [](const TEdgePair &p, const TEdgePair &q) {
            return p.src != q.src ? std::less<>()(p.src, q.src) : std::less<>()(p.dst, q.dst);
        });
        for (TEdgePair *run = begin, *next; run < end; run = next) {
            bool apart = false;
            for (next = run; next < end && next->src == run->src; ++next) apart = apart || next->dst != run->dst;
            for (TEdgePair *p = run; p < next; ++p) p->apart = apart;
        }
        std::sort(begin, end, [](const TEdgePair &p, const TEdgePair &q) {
            return p.dst != q.dst ? std::less<>()(p.dst, q.dst) : std::less<>()(p.src, q.src);
        });
        uint32_t matched = 0;
        for (TEdgePair *run = begin, *next; run < end; run = next) {
            bool sound = run->how < 4;
            for (next = run; next < end && next->dst == run->dst; ++next)
                sound = sound && !next->apart && next->src == run->src && next->how == run->how;
            if (!sound) continue;
            ZiMesh_RenameEdge(run->dst, run->how);
            pairs[matched++] = *run;
        }
        end = begin + matched;
        std::sort(begin, end, [](const TEdgePair &p, const TEdgePair &q) { return std::less<>()(p.src, q.src); });
        /* The copy's reference standing where the source's does, when the
         * copy's edge there has the source's names. */
        const auto copied = [&](TVgMeshEdgeRef e, TVgMeshNode *owner, TVgMeshRing **ring) {
            const TEdgePair *at = std::lower_bound(begin, end, e.record, [](const TEdgePair &p, TVgMeshEdgeRecord *r) {
                return std::less<>()(p.src, r);
            });
            if (at == end || at->src != e.record) return false;
            *ring = at->dst->rings[e.rotation];
            if ((*ring)->owner != owner) return false;
            (*ring)->edge = ZiMesh_MakeEdgeRef(at->dst, e.rotation, e.flip);
            return true;
        };
        for (TVgMeshComponentRecord *c = s->components[0]; c; c = c->next)
            for (TVgMeshNode *v = c->members; v; v = v->next) {
                TVgMeshRing *last = v->rings;
                while (last && last->next) last = last->next;
                /* the fans the copy has of the source's come first, in its order */
                for (TVgMeshRing *x = last, *y; x; x = x->prev)
                    if (copied(x->edge, vertices[v->index], &y)) {
                        ZiMesh_VertexRemoveRing(y);
                        ZiMesh_NodeAddRing(vertices[v->index], y);
                    }
            }
        for (TVgMeshComponentRecord *c = s->components[1]; c; c = c->next)
            for (TVgMeshNode *f = c->members; f; f = f->next)
                for (TVgMeshRing *x = f->rings, *y; x; x = x->next)
                    if (x->edge.record) copied(x->edge, faces[f->index], &y);
        return true;
    }

    bool Corners() {
        for (TVgMeshCorner *corner = s->cornerHead; corner; corner = corner->next) {
            ZmAssert(corner->refCount > 0);
            ZmAssert(corner->attributeSet != NULL);
            TVgObject set = NULL;
            if (ZiGeometry_DuplicateSharedObject(corner->attributeSet, &set) != kVgSuccess) return false;
            int32_t uses = corner->refCount;
            bool ok = true;
            /* Each pass of a face by the vertex that holds the corner is one
             * use; the copy's pair takes it once (a face that passes the
             * vertex twice brings the pair a second pass). */
            for (TVgMeshRing *ring = corner->vertex->rings; ring && ok; ring = ring->next) {
                TVgMeshEdgeRef e = ring->edge;
                do {
                    if (*ZiMesh_CornerSlot(e) == corner) {
                        ZmAssert(--uses >= 0);
                        TVgMeshNode *v = vertices[corner->vertex->index];
                        TVgMeshNode *face = faces[ZiMesh_LeftRing(e)->owner->index];
                        TVgObject there = NULL;
                        if (ZiMesh_CornerGetAttributeSet(dst, v, face, &there) == kVgSuccess && there == NULL)
                            ok = ZiMesh_CornerSetAttributeSet(dst, v, face, set) == kVgSuccess;
                        ZiShared_ReleaseHeld(&there);
                    }
                    e = ZiMesh_Onext(e);
                } while (ok && !ZiMeshEdgeRef_Equal(e, ring->edge));
            }
            ZiShared_ReleaseHeld(&set);
            if (!ok) return false;
            ZmAssert(uses == 0);
        }
        return true;
    }

};

}  // namespace

extern "C" {

void ZiMesh_RefreshFacePlanes(TVgMeshPrivate *m) {
    if (!(m->flags & ZcMeshCoordinatesChanged)) return;
    TVgObject decomposition = iFullDecomposition(m);
    if (decomposition == NULL) return;
    TVgFullDecompData *d = ZiFullDecomp_GetData(decomposition);
    if (!ZmAssert(d != NULL) || m->faceTable.planeSlots == NULL) return;
    TVgPoint3D *points = NULL;
    uint32_t capacity = 0, count = 0;
    for (TVgMeshComponentRecord *c = m->components[1]; c; c = c->next) {
        if (!(c->flags & ZcMeshComponentChanged)) continue;
        for (TVgMeshNode *f = c->members; f; f = f->next) {
            if (!(f->flags & ZcMeshNodeGeometryChanged) || f->index >= m->faceTable.numFaces) continue;
            if (!ZiMesh_GatherFacePoints(f, &points, &capacity, &count)) {
                ZiMemory_Free(points);
                return;
            }
            const uint32_t slot = m->faceTable.planeSlots[f->index];
            if (slot >= d->nPlanes) continue;
            TVgPlaneEquation &plane = d->planes[slot];
            if (count == 0 || !ZiPolygon_ComputePlaneEquation(count, points, &plane, sizeof(TVgPoint3D)))
                plane.normal = TVgVector3D{1.0f, 0.0f, 0.0f};
        }
    }
    ZiMemory_Free(points);
}

TVgBoolean ZiMesh_SetsEditedSince(TVgMeshPrivate *m, uint32_t stamp) {
    if (ZiAttributeSet_GetLatestEditIndex() <= stamp) return kVgFalse;
    if (iNewerThan(m->attributeSet, stamp)) return kVgTrue;
    for (int kind = 0; kind < 2; ++kind)
        for (TVgMeshComponentRecord *c = m->components[kind]; c; c = c->next)
            for (TVgMeshNode *n = c->members; n; n = n->next) {
                if (iNewerThan(n->attributeSet, stamp)) return kVgTrue;
                if (kind == 0)
                    for (TVgMeshRing *ring = n->rings; ring; ring = ring->next) {
                        TVgMeshEdgeRef x = ring->edge;
                        do {
                            if (iNewerThan(x.record->attributeSet, stamp)) return kVgTrue;
                            x = ZiMesh_Onext(x);
                        } while (!ZiMeshEdgeRef_Equal(x, ring->edge));
                    }
            }
    for (TVgMeshCorner *corner = m->cornerHead; corner; corner = corner->next)
        if (iNewerThan(corner->attributeSet, stamp)) return kVgTrue;
    return kVgFalse;
}

TVgBoolean ZiMesh_IsTriMeshDecompositionValid(TVgMeshPrivate *m, TVgObject view) {
    if (!iIsType(m->decomposition, kVgGeometryTypeTriMesh)) return kVgFalse;
    const uint32_t stamp = m->decompositionEditIndex;
    if (ZiAttributeSet_GetLatestEditIndex() <= stamp) return kVgTrue;
    TVgObject state = NULL;
    if (view && ZiAttributeSet_GetViewState(view, &state) == kVgSuccess && state) {
        const bool stale = (m->flags & ZcMeshUsesViewState) && iNewerThan(state, stamp);
        ZiObject_Dispose(state);
        if (stale) return kVgFalse;
    }
    return ZiMesh_SetsEditedSince(m, stamp) ? kVgFalse : kVgTrue;
}

TVgStatus ZiMesh_StampDecomposition(TVgMeshPrivate *m) {
    if (iIsType(m->decomposition, kVgGeometryTypeTriMesh))
        m->decompositionEditIndex = ZiAttributeSet_GetLatestEditIndex();
    return kVgSuccess;
}

TVgStatus ZiMesh_SubmitTriMeshDecomposition(TVgObject mesh, TVgObject view) {
    TVgMeshPrivate *m = ZiMesh_GetPrivate(mesh);
    if (m->decomposition && !ZiMesh_IsTriMeshDecompositionValid(m, view)) ZiMesh_DiscardDecompositions(m);
    if (m->decomposition == NULL) {
        /* A build the mesh refused leaves an empty trimesh, stamped like a
         * built one, so that it is tried again only after an edit. */
        const bool built = ZiMesh_BuildTriMesh(mesh, kVgTrue, &m->decomposition, view);
        ZiMesh_StampDecomposition(m);
        if (!built) return kVgFailure;
    }
    TVgObject d = m->decomposition;
    /* A trimesh holds at least one triangle: a mesh that yields none is
     * drawn face by face instead. */
    const TVgTriMeshData *data = (const TVgTriMeshData *)ZiObject_PeekData(d);
    if (data == NULL || data->numTriangles == 0) return kVgFailure;
    return ZiView_SubmitGeometry(view, d->header.objectClass, d, data);
}

TVgStatus ZiMesh_SubmitFaces(TVgMeshPrivate *m, TVgObject view) {
    for (TVgMeshComponentRecord *c = m->components[1]; c; c = c->next)
        for (TVgMeshNode *f = c->members; f; f = f->next) {
            const bool triangle = f->rings && f->rings->next == NULL && ZiMesh_FaceVertexCount(f) == 3;
            if ((triangle ? iSubmitTriangle(m, f, view) : iSubmitPolygon(m, f, view)) != kVgSuccess) return kVgFailure;
        }
    return kVgSuccess;
}

TVgStatus ZiMesh_GetDecomposition(TVgObject mesh, const void *, TVgObject view) {
    TVgMeshPrivate *m = ZiMesh_GetPrivate(mesh);
    if (m->flags & ZcMeshRebuild) ZiMesh_DiscardDecompositions(m);
    ZiMesh_RefreshFacePlanes(m);
    if (ZiView_RendererHasGeometryMethod(view, ZiGeometry_FindClassByType(kVgGeometryTypeTriMesh))) {
        if (ZiMesh_SubmitTriMeshDecomposition(mesh, view) == kVgSuccess) return ZiMesh_StampDecomposition(m);
    }
    return ZiMesh_SubmitFaces(m, view);
}

TVgStatus ZiMesh_Duplicate(TVgObject srcObject, const void *srcPrivate, TVgObject dstObject, void *dstPrivate) {
    ZmAssert(srcObject != NULL);
    ZmAssert(dstObject != NULL);
    ZmAssert(srcPrivate != NULL);
    ZmAssert(dstPrivate != NULL);
    TDuplicate work;
    work.src = srcObject;
    work.dst = dstObject;
    work.s = (TVgMeshPrivate *)srcPrivate;
    work.d = (TVgMeshPrivate *)dstPrivate;
    ZiMesh_UpdateIndices(work.s);
    ZiMesh_NewMethod(dstObject, work.d, NULL);
    ZiMesh_PrivateDelayUpdates(work.d);
    bool ok = work.Vertices() && work.Faces() && work.Corners();
    /* The copy is the source: a face the source holds against its
     * neighbours (as read from a file) stays so, where an update that
     * oriented the copy's parts would turn it. */
    if (ZiMesh_PrivateResumeUpdatesKeepingFaces(work.d) != kVgSuccess) ok = false;
    if (ok && ZiGeometry_DuplicateSharedObject(work.s->attributeSet, &work.d->attributeSet) != kVgSuccess) ok = false;
    if (!ok) {
        ZiMesh_ReleasePrivate(work.d);
        return kVgFailure;
    }
    ZiMesh_OrderLists(work.d, 0, work.vertices, work.s->numVertices);
    ZiMesh_OrderLists(work.d, 1, work.faces, work.s->numFaces);
    ZiMesh_UpdateIndices(work.d);
    if (!work.Frames()) {
        ZiMesh_ReleasePrivate(work.d);
        return kVgFailure;
    }
    return kVgSuccess;
}

}  // extern "C"
