/*
 * The trimesh a mesh is drawn as: its points (vertices, corners, points the
 * triangulator added), edges and triangles, each family with the attribute
 * arrays of the types its sets carry, completed where an element lacks a
 * built-in value: from the faces, the edges, the mesh's own set and, last,
 * the view's attribute state (a trimesh that took from it is rebuilt when
 * that state changes).
 */
#include "Object/Shape/Geometry/Mesh/MeshCache.h"

#include "Object/AttributeSet.h"
#include "Object/Element.h"
#include "Object/SharedObject.h"
#include "Object/Shape/Geometry/GeometryUtilities.h"
#include "Object/Shape/Geometry/Linear/TriMesh.h"
#include "Object/View/View.h"
#include "Math/Point.h"
#include "Math/Vector.h"

#include <string.h>

namespace {

bool iIsBuiltIn(TVgAttributeType type) {
    return type >= kVgAttributeTypeSurfaceUV && type <= kVgAttributeTypeSurfaceShader;
}

/* One attribute type over a family of elements: values and which element
 * carries one. */
struct TAttr {
    TVgAttributeType type;
    uint32_t size;
    TVgXElementCopyMethod copy; /* custom types with a copy-duplicate method */
    char *values;
    char *present;
};

/* Points, edges or triangles: the attribute arrays of one family. */
struct TFamily {
    TZiBuf<TAttr> attrs;
    uint32_t count = 0, capacity = 0;

    ~TFamily() {
        for (uint32_t k = 0; k < attrs.count; ++k) Free(attrs[k]);
    }
    void Free(TAttr &a) {
        ZiTriMeshData_ReleaseValues(a.type, a.values, count, a.present);
        ZiMemory_Free(a.values);
        ZiMemory_Free(a.present);
        a.values = a.present = NULL;
    }
    int Find(TVgAttributeType type) const {
        for (uint32_t k = 0; k < attrs.count; ++k)
            if (attrs.data[k].type == type) return (int)k;
        return -1;
    }
    static bool Resize(char **p, uint32_t oldBytes, uint64_t bytes) {
        if (bytes > 0xFFFFFFF0u) return false;
        char *grown = (char *)ZiMemory_Reallocate(*p, bytes ? (uint32_t)bytes : 1);
        if (grown == NULL) return false;
        memset(grown + oldBytes, 0, (size_t)(bytes - oldBytes));
        *p = grown;
        return true;
    }
    bool Add(TVgAttributeType type) {
        TAttr a = {type, 0, NULL, NULL, NULL};
        if (ZiElementType_GetElementSize(type, &a.size) != kVgSuccess || a.size == 0) return false;
        if (!iIsBuiltIn(type)) {
            TVgXObjectClass c = ZiElementType_GetClass(type);
            TVgElementClassPrivate *e = c ? ZiElementClass_GetPrivate(c) : NULL;
            a.copy = e ? e->copyDuplicate : NULL;
        }
        if (!Resize(&a.values, 0, (uint64_t)capacity * a.size) || !Resize(&a.present, 0, capacity) ||
            !attrs.Add(a)) {
            ZiMemory_Free(a.values);
            ZiMemory_Free(a.present);
            return false;
        }
        return true;
    }
    /* Room for n elements, the new ones without values. */
    bool Grow(uint64_t n) {
        if (n > capacity) {
            uint64_t grown = 2 * (uint64_t)capacity + 20;
            if (grown < n) grown = n;
            if (grown > 0x0FFFFFFF) return false;
            for (uint32_t k = 0; k < attrs.count; ++k) {
                TAttr &a = attrs[k];
                if (!Resize(&a.values, capacity * a.size, grown * a.size) || !Resize(&a.present, capacity, grown))
                    return false;
            }
            capacity = (uint32_t)grown;
        }
        count = (uint32_t)n;
        return true;
    }
    /* Every type of the set, in the order first met. */
    bool Collect(TVgObject set) {
        if (set == NULL) return true;
        TVgAttributeType type = kVgAttributeTypeNone;
        while (ZiAttributeSet_GetNextAttributeType(set, &type) == kVgSuccess && type != kVgAttributeTypeNone)
            if (Find(type) < 0 && !Add(type)) return false;
        return true;
    }
    bool Has(uint32_t k, uint32_t i) const { return attrs.data[k].present[i] != 0; }
    const void *Value(uint32_t k, uint32_t i) const { return attrs.data[k].values + (size_t)i * attrs.data[k].size; }
    bool Set(uint32_t k, uint32_t i, const void *from) {
        TAttr &a = attrs[k];
        void *to = a.values + (size_t)i * a.size;
        if (a.type == kVgAttributeTypeSurfaceShader) {
            TVgObject *slot = (TVgObject *)to;
            TVgObject shader = *(const TVgObject *)from;
            if (*slot) ZiObject_Dispose(*slot);
            *slot = shader ? ZiShared_GetReference(shader) : NULL;
        } else if (a.copy) {
            if (a.copy(from, to) != kVgSuccess) return false;
        } else {
            memcpy(to, from, a.size);
        }
        a.present[i] = 1;
        return true;
    }
    /* The set's values of the types it carries, for element i; with
     * missingOnly only where element i has none yet. */
    bool CopyFrom(TVgObject set, uint32_t i, bool missingOnly) {
        if (set == NULL) return true;
        for (uint32_t k = 0; k < attrs.count; ++k) {
            if (missingOnly && Has(k, i)) continue;
            const void *value = ZiAttributeSet_GetPointer(set, attrs[k].type);
            if (value && !Set(k, i, value)) return false;
        }
        return true;
    }
    bool Lacks(uint32_t k) const {
        for (uint32_t i = 0; i < count; ++i)
            if (!Has(k, i)) return true;
        return false;
    }
    /* The lacking elements of type k take the set's value, when it has one. */
    bool FillFrom(uint32_t k, TVgObject set) {
        const void *value = set ? ZiAttributeSet_GetPointer(set, attrs[k].type) : NULL;
        if (value == NULL) return true;
        for (uint32_t i = 0; i < count; ++i)
            if (!Has(k, i) && !Set(k, i, value)) return false;
        return true;
    }
    /* The arrays as a trimesh record keeps them: use arrays for custom
     * types only. */
    bool Hand(TVgTriMeshAttributeData **out, uint32_t *numOut) {
        *out = NULL;
        *numOut = 0;
        if (attrs.count == 0 || count == 0) return true;
        TVgTriMeshAttributeData *records =
            (TVgTriMeshAttributeData *)ZiGeometry_NewArray(attrs.count, sizeof(TVgTriMeshAttributeData), kVgTrue);
        if (records == NULL) return false;
        for (uint32_t k = 0; k < attrs.count; ++k) {
            TAttr &a = attrs[k];
            records[k].attributeType = a.type;
            records[k].data = a.values;
            a.values = NULL;
            if (iIsBuiltIn(a.type)) {
                ZiMemory_Free(a.present);
            } else {
                records[k].attributeUseArray = a.present;
            }
            a.present = NULL;
        }
        *out = records;
        *numOut = attrs.count;
        attrs.count = 0;
        return true;
    }
};

struct TTriMeshBuild {
    TTriMeshBuild(TVgObject object, TVgMeshPrivate *meshPrivate, TVgObject inView)
        : mesh(object), m(meshPrivate), view(inView), V(meshPrivate->numVertices), C(meshPrivate->numCorners),
          F(meshPrivate->numFaces) {}
    TVgObject mesh;
    TVgMeshPrivate *m;
    TVgObject view;
    uint32_t V, C, F;
    TVgObject viewState = NULL;
    bool viewStateRead = false;
    /* The mesh cannot be a trimesh as it stands (a built-in value no
     * fallback gives), as against a build cut short by memory. */
    bool refused = false;
    bool askedViewState = false; /* for a value the mesh's own sets lack */
    TZiBuf<TVgPoint3D> points;
    TZiBuf<TVgTriMeshEdgeData> edges;
    TZiBuf<TVgMeshNode *> edgeFaces; /* two per edge */
    TZiBuf<TVgTriMeshTriangleData> triangles;
    TZiBuf<int32_t> faceFirst;
    TZiBuf<TVgMeshNode *> faces;
    TFamily pointAttrs, edgeAttrs, triangleAttrs;

    ~TTriMeshBuild() {
        if (viewState) ZiObject_Dispose(viewState);
    }

    TVgObject ViewState() {
        if (!viewStateRead) {
            viewStateRead = true;
            if (view && ZiAttributeSet_GetViewState(view, &viewState) != kVgSuccess) viewState = NULL;
        }
        return viewState;
    }

    /* The last fallbacks of a type: the mesh's set, then the view's state. */
    bool Complete(TFamily &family, uint32_t k) {
        if (!family.Lacks(k)) return true;
        if (!family.FillFrom(k, m->attributeSet)) return false;
        if (!family.Lacks(k)) return true;
        askedViewState = true;
        TVgObject state = ViewState();
        if (state && ZiAttributeSet_GetPointer(state, family.attrs[k].type)) {
            m->flags |= ZcMeshUsesViewState;
            if (!family.FillFrom(k, state)) return false;
        }
        if (!family.Lacks(k)) return true;
        refused = true;
        return false;
    }

    bool Points() {
        if (!points.Reserve((uint64_t)V + C) || !pointAttrs.Grow((uint64_t)V + C)) return false;
        points.count = V + C;
        for (TVgMeshComponentRecord *c = m->components[0]; c; c = c->next)
            for (TVgMeshNode *v = c->members; v; v = v->next) {
                points[v->index] = v->point;
                if (!pointAttrs.Collect(v->attributeSet) || !pointAttrs.CopyFrom(v->attributeSet, v->index, false))
                    return false;
            }
        /* A corner point starts from its vertex's values. */
        for (TVgMeshCorner *corner = m->cornerHead; corner; corner = corner->next) {
            const uint32_t i = V + corner->index;
            points[i] = corner->vertex->point;
            if (!pointAttrs.Collect(corner->attributeSet) || !pointAttrs.CopyFrom(corner->attributeSet, i, false) ||
                !pointAttrs.CopyFrom(corner->vertex->attributeSet, i, true))
                return false;
        }
        return true;
    }

    bool Edges() {
        uint32_t E = 0;
        TVgMeshIterator it;
        for (TVgMeshEdgeRecord *e = ZiMesh_FirstMeshEdge(mesh, &it); e; e = ZiMesh_NextMeshEdge(&it)) ++E;
        if (!edges.Reserve(E) || !edgeFaces.Reserve(2 * (uint64_t)E) || !edgeAttrs.Grow(E)) return false;
        for (TVgMeshEdgeRecord *e = ZiMesh_FirstMeshEdge(mesh, &it); e; e = ZiMesh_NextMeshEdge(&it)) {
            const uint32_t i = edges.count++;
            TVgMeshNode *ends[2];
            ZiMesh_GetEdgeVertices(mesh, e, &ends[0], &ends[1]);
            ZiMesh_GetEdgeFaces(mesh, e, &edgeFaces[2 * i], &edgeFaces[2 * i + 1]);
            edges[i] = TVgTriMeshEdgeData{{ends[0]->index, ends[1]->index}, {kVgTriMeshNoTriangle, kVgTriMeshNoTriangle}};
            if (!edgeAttrs.Collect(e->attributeSet) || !edgeAttrs.CopyFrom(e->attributeSet, i, false)) return false;
        }
        return true;
    }

    bool Triangles() {
        if (!faceFirst.Reserve(F) || !faces.Reserve(F)) return false;
        TZiMeshFaceTriangles tri(V);
        for (TVgMeshComponentRecord *c = m->components[1]; c; c = c->next)
            for (TVgMeshNode *f = c->members; f; f = f->next) {
                const uint32_t fi = faces.count++;
                faces[fi] = f;
                faceFirst[fi] = -1;
                tri.triangles.count = 0;
                if (!tri.Face(f, points.count)) return false;
                const uint32_t n = tri.triangles.count / 3;
                if (n == 0) continue;
                faceFirst[fi] = (int32_t)triangles.count;
                if (!triangleAttrs.Collect(f->attributeSet) || !triangles.Reserve((uint64_t)triangles.count + n) ||
                    !triangleAttrs.Grow((uint64_t)triangles.count + n))
                    return false;
                for (uint32_t t = 0; t < n; ++t) {
                    const uint32_t ti = triangles.count++;
                    for (int k = 0; k < 3; ++k) triangles[ti].pointIndices[k] = tri.triangles[3 * t + k];
                    if (!triangleAttrs.CopyFrom(f->attributeSet, ti, false)) return false;
                }
                if (tri.numAdded == 0) continue;
                if (!points.Reserve((uint64_t)points.count + tri.numAdded) ||
                    !pointAttrs.Grow((uint64_t)points.count + tri.numAdded))
                    return false;
                /* a point added at a crossing carries the values the
                 * triangulator interpolated along its edge */
                for (uint32_t k = 0; k < tri.numAdded; ++k) {
                    const uint32_t i = points.count++;
                    points[i] = tri.added[k]->point;
                    if (!pointAttrs.CopyFrom(tri.added[k]->attributeSet, i, false)) return false;
                }
            }
        for (uint32_t i = 0; i < edges.count; ++i) {
            int32_t first[2];
            for (int k = 0; k < 2; ++k) {
                TVgMeshNode *f = edgeFaces[2 * i + k];
                first[k] = f ? faceFirst[f->index] : -1;
            }
            edges[i].triangleIndices[0] = (uint32_t)(first[0] >= 0 ? first[0] : first[1]);
            edges[i].triangleIndices[1] = (uint32_t)(first[0] >= 0 && first[1] >= 0 ? first[1] : -1);
        }
        return true;
    }

    bool CompleteTriangles() {
        for (uint32_t k = 0; k < triangleAttrs.attrs.count; ++k)
            if (iIsBuiltIn(triangleAttrs.attrs[k].type) && !Complete(triangleAttrs, k)) return false;
        return true;
    }

    bool CompleteEdges() {
        for (uint32_t k = 0; k < edgeAttrs.attrs.count; ++k) {
            const TVgAttributeType type = edgeAttrs.attrs[k].type;
            if (!iIsBuiltIn(type)) continue;
            const int kt = triangleAttrs.Find(type);
            for (uint32_t i = 0; i < edges.count && kt >= 0; ++i) {
                const uint32_t t = edges[i].triangleIndices[0];
                if (edgeAttrs.Has(k, i) || t == kVgTriMeshNoTriangle || !triangleAttrs.Has((uint32_t)kt, t)) continue;
                if (!edgeAttrs.Set(k, i, triangleAttrs.Value((uint32_t)kt, t))) return false;
            }
            if (!Complete(edgeAttrs, k)) return false;
        }
        return true;
    }

    bool PointFromEdgesAndFaces(uint32_t k) {
        const TVgAttributeType type = pointAttrs.attrs[k].type;
        const int ke = edgeAttrs.Find(type), kt = triangleAttrs.Find(type);
        for (uint32_t i = 0; i < edges.count && ke >= 0; ++i) {
            if (!edgeAttrs.Has((uint32_t)ke, i)) continue;
            for (uint32_t end : edges[i].pointIndices)
                if (!pointAttrs.Has(k, end) && !pointAttrs.Set(k, end, edgeAttrs.Value((uint32_t)ke, i))) return false;
        }
        for (uint32_t fi = 0; fi < faces.count && kt >= 0; ++fi) {
            if (faceFirst[fi] < 0 || !triangleAttrs.Has((uint32_t)kt, (uint32_t)faceFirst[fi])) continue;
            const void *value = triangleAttrs.Value((uint32_t)kt, (uint32_t)faceFirst[fi]);
            TVgMeshIterator it;
            for (TVgMeshNode *v = ZiMesh_FirstFaceVertex(faces[fi], &it); v; v = ZiMesh_NextFaceVertex(&it)) {
                if (!pointAttrs.Has(k, v->index) && !pointAttrs.Set(k, v->index, value)) return false;
                TVgMeshCorner *corner = ZiMesh_FindCorner(v, faces[fi]);
                if (corner && !pointAttrs.Has(k, V + corner->index) && !pointAttrs.Set(k, V + corner->index, value))
                    return false;
            }
        }
        return true;
    }

    bool CompletePoints() {
        TZiBuf<char> used;
        if (!used.Reserve(points.count ? points.count : 1)) return false;
        memset(used.data, 0, points.count);
        for (uint32_t t = 0; t < triangles.count; ++t)
            for (uint32_t p : triangles[t].pointIndices) used[p] = 1;
        for (uint32_t k = 0; k < pointAttrs.attrs.count; ++k) {
            const TVgAttributeType type = pointAttrs.attrs[k].type;
            if (!iIsBuiltIn(type)) continue;
            if (type == kVgAttributeTypeSurfaceUV || type == kVgAttributeTypeShadingUV) {
                for (uint32_t i = 0; i < points.count; ++i)
                    if (used[i] && !pointAttrs.Has(k, i)) return !(refused = true);
                continue;
            }
            if (type == kVgAttributeTypeNormal || type == kVgAttributeTypeSurfaceTangent) {
                if (pointAttrs.Lacks(k)) return !(refused = true);
                continue;
            }
            if (!PointFromEdgesAndFaces(k) || !Complete(pointAttrs, k)) return false;
        }
        return true;
    }

    /* Triangles without normals of their own get their planes' normals. */
    bool TriangleNormals() {
        if (triangles.count == 0 || triangleAttrs.Find(kVgAttributeTypeNormal) >= 0) return true;
        if (!triangleAttrs.Add(kVgAttributeTypeNormal)) return false;
        const uint32_t k = triangleAttrs.attrs.count - 1;
        for (uint32_t t = 0; t < triangles.count; ++t) {
            const uint32_t *p = triangles[t].pointIndices;
            TVgVector3D n;
            ZiPoint3D_CrossProductTri(&points[p[0]], &points[p[1]], &points[p[2]], &n);
            ZiVector3D_Normalize(&n, &n);
            if (!triangleAttrs.Set(k, t, &n)) return false;
        }
        return true;
    }

    /* The record the trimesh object adopts; NULL when memory runs out. */
    TVgTriMeshData *Record() {
        TVgTriMeshData *d = (TVgTriMeshData *)ZiGeometry_NewArray(1, sizeof(TVgTriMeshData), kVgTrue);
        if (d == NULL) return NULL;
        d->bBox.isEmpty = kVgTrue;
        d->triMeshAttributeSet = ZiShared_GetReferenceOrNull(m->attributeSet);
        /* the counts come first: emptying the record after a failure
         * releases the values of that many elements */
        d->numTriangles = triangles.count;
        d->triangles = triangles.count ? triangles.Release() : NULL;
        d->numEdges = edges.count;
        d->edges = edges.count ? edges.Release() : NULL;
        d->numPoints = points.count;
        d->points = points.count ? points.Release() : NULL;
        const bool handed = triangleAttrs.Hand(&d->triangleAttributeTypes, &d->numTriangleAttributeTypes) &&
                            edgeAttrs.Hand(&d->edgeAttributeTypes, &d->numEdgeAttributeTypes) &&
                            pointAttrs.Hand(&d->vertexAttributeTypes, &d->numVertexAttributeTypes);
        if (!handed) {
            ZiTriMeshData_Empty(d);
            ZiMemory_Free(d);
            return NULL;
        }
        if (d->numPoints) ZiTriMeshData_ComputeBoundingBox(d);
        return d;
    }

    bool Run() {
        return Points() && Edges() && Triangles() && CompleteTriangles() && CompleteEdges() && CompletePoints() &&
               TriangleNormals();
    }
};

/* What a refused build leaves in the decomposition slot: a trimesh without
 * points or triangles, which draws the mesh face by face and is dropped by
 * the same edits as a trimesh that was built. NULL when memory runs out. */
TVgObject iRefusedTriMesh(TVgMeshPrivate *m) {
    TVgTriMeshData *d = (TVgTriMeshData *)ZiGeometry_NewArray(1, sizeof(TVgTriMeshData), kVgTrue);
    if (d == NULL) return NULL;
    d->bBox.isEmpty = kVgTrue;
    d->triMeshAttributeSet = ZiShared_GetReferenceOrNull(m->attributeSet);
    TVgObject object = ZiTriMesh_NewFromData(d, kVgFalse);
    if (object == NULL) {
        ZiTriMeshData_Empty(d);
        ZiMemory_Free(d);
    }
    return object;
}

}  // namespace

/* 1 with the trimesh in *result (store set), 0 with *result NULL; but a
 * mesh that cannot be a trimesh as it stands gets, with store set, the
 * empty trimesh that remembers it. */
extern "C" uint32_t ZiMesh_BuildTriMesh(TVgObject mesh, TVgBoolean store, TVgObject *result, TVgObject view) {
    TVgMeshPrivate *m = ZiMesh_GetPrivate(mesh);
    if (view) ZiView_IdleProgress(view, 0, 0);
    if (store && result && *result && m->decomposition == *result) ZiMesh_DiscardDecompositions(m);
    ZiMesh_UpdateIndices(m);
    m->flags &= ~(uint32_t)ZcMeshUsesViewState;
    TTriMeshBuild b(mesh, m, view);
    TVgTriMeshData *record = b.Run() ? b.Record() : NULL;
    if (record == NULL) {
        m->flags &= ~(uint32_t)ZcMeshUsesViewState;
        /* A mesh that cannot be a trimesh stays so until an edit it depends
         * on: the refusal is kept in the slot, so that the frames until
         * then draw the faces without building again. One that ran out of
         * memory is tried again. */
        if (b.refused && store && result && (*result = iRefusedTriMesh(m)) != NULL && b.askedViewState)
            m->flags |= ZcMeshUsesViewState;
        return 0;
    }
    if (!(store && result)) {
        ZiTriMeshData_Empty(record);
        ZiMemory_Free(record);
        return 1;
    }
    TVgObject object = ZiTriMesh_NewFromData(record, kVgFalse);
    if (object == NULL) {
        ZiTriMeshData_Empty(record);
        ZiMemory_Free(record);
        m->flags &= ~(uint32_t)ZcMeshUsesViewState;
        return 0;
    }
    *result = object;
    return 1;
}
