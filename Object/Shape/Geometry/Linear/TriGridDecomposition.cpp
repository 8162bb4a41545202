/*
 * What a renderer gets of a tri-grid: a polyhedron when it draws polyhedra,
 * a trimesh when it draws trimeshes (single triangles when the trimesh
 * cannot carry the grid's attributes), else single triangles. Each route
 * builds its geometry afresh, submits it and releases it, and all three
 * carry the cells' triangles in the same order with the same vertex order.
 */
#include "Object/Shape/Geometry/Linear/TriGrid.h"

#include "Math/Point.h"
#include "Math/Vector.h"
#include "Object/AttributeSet.h"
#include "Object/Element.h"
#include "Object/Shape/Geometry/Geometry.h"
#include "Object/Shape/Geometry/GeometryUtilities.h"
#include "Object/Shape/Geometry/Linear/IndexedTriangle.h"
#include "Object/Shape/Geometry/Linear/Polyhedron.h"
#include "Object/Shape/Geometry/Linear/TriMesh.h"
#include "Object/View/ViewRenderer.h"
#include "System/Assertion.h"
#include "System/Memory.h"

#include <string.h>

namespace {

void iNoEdges(uint32_t, uint32_t, uint32_t, uint32_t) {}

/* Attribute arrays ---------------------------------------------------------------------------- */

/* The attribute arrays a trimesh is given for its points or triangles, made
 * from one attribute set per element: an array for every type some element
 * carries, in the order the types are met, and for each array which
 * elements it was given a value. */
class iArrays {
public:
    iArrays(TVgTriMeshAttributeData **arrays, uint32_t *numArrays, uint32_t count)
        : arrays(arrays), numArrays(numArrays), count(count) {}
    ~iArrays() {
        for (uint32_t k = 0; k < builds; ++k) ZiMemory_Free(build[k].marks);
        ZiMemory_Free(build);
    }
    iArrays(const iArrays &) = delete;
    iArrays &operator=(const iArrays &) = delete;

    /* Every value of the element's set into element i. */
    bool Fill(uint32_t i, TVgObject set) {
        if (set == NULL) return true;
        TVgAttributeType type = kVgAttributeTypeNone;
        while (ZiAttributeSet_GetNextAttributeType(set, &type) == kVgSuccess && type != kVgAttributeTypeNone) {
            const uint32_t k = Find(type);
            if ((k == *numArrays && !Append(type)) || !Store(k, i, ZiAttributeSet_GetPointer(set, type))) return false;
        }
        return true;
    }
    uint32_t Count() const { return *numArrays; }
    TVgAttributeType Type(uint32_t k) const { return (*arrays)[k].attributeType; }
    bool Complete(uint32_t k) const {
        for (uint32_t i = 0; i < count; ++i)
            if (!build[k].marks[i]) return false;
        return true;
    }
    /* The elements of array k that have no value take the set's, when the
     * set holds one. */
    bool CompleteFrom(uint32_t k, TVgObject set) {
        const void *value = set ? ZiAttributeSet_GetPointer(set, Type(k)) : NULL;
        if (value == NULL) return true;
        for (uint32_t i = 0; i < count; ++i)
            if (!build[k].marks[i] && !Store(k, i, value)) return false;
        return true;
    }
    /* Array k of a custom type is given its use array: 1 where an element
     * had the value. */
    void HandOverUse(uint32_t k) {
        (*arrays)[k].attributeUseArray = build[k].marks;
        build[k].marks = NULL;
    }
    /* A new array of the type whose values the caller writes, all marked. */
    void *Add(TVgAttributeType type) {
        if (!Append(type)) return NULL;
        memset(build[*numArrays - 1].marks, 1, count);
        return (*arrays)[*numArrays - 1].data;
    }

private:
    struct Build {
        uint32_t size;
        TVgXElementCopyMethod copy; /* the element class's copy-duplicate, or NULL for bytes */
        char *marks; /* one per element */
    };

    uint32_t Find(TVgAttributeType type) const {
        uint32_t k = 0;
        while (k < *numArrays && (*arrays)[k].attributeType != type) ++k;
        return k;
    }
    bool Append(TVgAttributeType type) {
        uint32_t size = 0;
        TVgXObjectClass elementClass = ZiElementType_GetClass(type);
        if (elementClass == NULL || ZiElementType_GetElementSize(type, &size) != kVgSuccess || !ZmAssert(size != 0))
            return false;
        const uint32_t n = *numArrays;
        Build *grownBuild = (Build *)ZiGeometry_ResizeArray(build, n + 1, sizeof(Build));
        if (grownBuild == NULL) return false;
        build = grownBuild;
        TVgTriMeshAttributeData *grown =
            (TVgTriMeshAttributeData *)ZiGeometry_ResizeArray(*arrays, n + 1, sizeof(TVgTriMeshAttributeData));
        if (grown == NULL) return false;
        *arrays = grown;
        Build &b = build[n];
        b = {size, ZiElementClass_GetPrivate(elementClass)->copyDuplicate, NULL};
        grown[n] = {type, ZiGeometry_NewArray(count, size, kVgTrue), NULL};
        b.marks = (char *)ZiGeometry_NewArray(count, 1, kVgTrue);
        /* Counted from here, so that emptying the trimesh releases it. */
        *numArrays = n + 1;
        builds = n + 1;
        return grown[n].data != NULL && b.marks != NULL;
    }
    /* The value into element i through the element class's copy, so that a
     * value that holds a reference holds one of its own. */
    bool Store(uint32_t k, uint32_t i, const void *value) {
        const Build &b = build[k];
        void *element = (char *)(*arrays)[k].data + (size_t)i * b.size;
        if (b.copy) {
            if (b.copy(value, element) != kVgSuccess) return false;
        } else {
            memcpy(element, value, b.size);
        }
        b.marks[i] = 1;
        return true;
    }

    TVgTriMeshAttributeData **arrays;
    uint32_t *numArrays;
    uint32_t count;
    Build *build = NULL;
    uint32_t builds = 0;
};

bool iIsBuiltIn(TVgAttributeType type) {
    return type >= kVgAttributeTypeSurfaceUV && type <= kVgAttributeTypeSurfaceShader;
}

/* The view's attribute set, fetched when first asked for and released at
 * the end. */
class iViewSet {
public:
    explicit iViewSet(TVgObject view) : view(view) {}
    ~iViewSet() {
        if (set) ZiObject_Dispose(set);
    }
    iViewSet(const iViewSet &) = delete;
    iViewSet &operator=(const iViewSet &) = delete;
    TVgObject Get() {
        if (!fetched) {
            fetched = true;
            if (ZiAttributeSet_GetViewState(view, &set) != kVgSuccess) set = NULL;
        }
        return set;
    }

private:
    TVgObject view;
    TVgObject set = NULL;
    bool fetched = false;
};

/* A normal per triangle from its points, in triangle order. */
bool iAddFacetNormals(iArrays &triangles, const TVgTriMeshData *m) {
    TVgVector3D *normals = (TVgVector3D *)triangles.Add(kVgAttributeTypeNormal);
    if (normals == NULL) return false;
    for (uint32_t t = 0; t < m->numTriangles; ++t) {
        const uint32_t *k = m->triangles[t].pointIndices;
        ZiPoint3D_CrossProductTri(&m->points[k[0]], &m->points[k[1]], &m->points[k[2]], &normals[t]);
        ZiVector3D_Normalize(&normals[t], &normals[t]);
    }
    return true;
}

}  // namespace

extern "C" {

TVgStatus ZiTriGrid_GetDecomposition(TVgObject triGrid, const void *triGridData, TVgObject view) {
    if (triGrid) ZmAssert(ZiTriGrid_IsTriGrid(triGrid));
    const TVgTriGridData *d = (const TVgTriGridData *)triGridData;
    if (ZiView_RendererHasGeometryMethod(view, ZiGeometry_FindClassByType(kVgGeometryTypePolyhedron)))
        return ZiTriGrid_SubmitAsPolyhedron(d, view);
    if (ZiView_RendererHasGeometryMethod(view, ZiGeometry_FindClassByType(kVgGeometryTypeTriMesh)) &&
        ZiTriGrid_SubmitAsTriMesh(d, view) == kVgSuccess)
        return kVgSuccess;
    return ZiTriGrid_SubmitAsTriangles(d, view);
}

TVgStatus ZiTriGrid_SubmitAsPolyhedron(const TVgTriGridData *d, TVgObject view) {
    TVgPolyhedronData *p = (TVgPolyhedronData *)ZiMemory_Allocate(sizeof(TVgPolyhedronData));
    if (p == NULL || ZiPolyhedronData_Allocate(ZiTriGrid_NumVertices(d), ZiTriGrid_NumEdges(d),
                                               ZiTriGrid_NumTriangles(d), p) != kVgSuccess)
        return kVgFailure;
    bool built = ZiGeometry_CopySharedReference(d->triGridAttributeSet, &p->polyhedronAttributeSet) == kVgSuccess &&
                 ZiGeometry_CopyVertices(d->vertices, p->vertices, p->numVertices) == kVgSuccess;
    uint32_t e = 0;
    ZiTriGrid_WalkCells(
        d->numRows, d->numColumns,
        [&](uint32_t t, uint32_t v0, uint32_t v1, uint32_t v2) {
            p->triangles[t] = {{v0, v1, v2}, kVgPolyhedronEdge01 | kVgPolyhedronEdge12 | kVgPolyhedronEdge20, NULL};
            if (d->facetAttributeSet &&
                ZiGeometry_CopySharedReference(d->facetAttributeSet[t], &p->triangles[t].triangleAttributeSet) !=
                    kVgSuccess)
                built = false;
        },
        [&](uint32_t v0, uint32_t v1, uint32_t t0, uint32_t t1) {
            p->edges[e++] = {{v0, v1}, {t0, t1}, NULL};
        });
    ZmAssert(e == p->numEdges);
    const TVgStatus status = built ? ZiPolyhedron_Submit(p, view) : (TVgStatus)kVgFailure;
    ZiPolyhedronData_Empty(p);
    ZiMemory_Free(p);
    return status;
}

TVgStatus ZiTriGrid_SubmitAsTriMesh(const TVgTriGridData *d, TVgObject view) {
    TVgTriMeshData *m = (TVgTriMeshData *)ZiMemory_Allocate(sizeof(TVgTriMeshData));
    if (m == NULL || ZiTriMeshData_AllocateArrays(ZiTriGrid_NumVertices(d), ZiTriGrid_NumEdges(d),
                                                  ZiTriGrid_NumTriangles(d), m) != kVgSuccess)
        return kVgFailure;
    bool built = ZiGeometry_CopySharedReference(d->triGridAttributeSet, &m->triMeshAttributeSet) == kVgSuccess;
    for (uint32_t v = 0; v < m->numPoints; ++v) m->points[v] = d->vertices[v].point;
    uint32_t e = 0;
    ZiTriGrid_WalkCells(
        d->numRows, d->numColumns,
        [&](uint32_t t, uint32_t v0, uint32_t v1, uint32_t v2) {
            m->triangles[t] = {{v0, v1, v2}};
        },
        [&](uint32_t v0, uint32_t v1, uint32_t t0, uint32_t t1) {
            m->edges[e++] = {{v0, v1}, {t0, t1}};
        });
    ZmAssert(e == m->numEdges);
    built = built && ZiTriGrid_FillVertexAttributes(d, m, view) == kVgSuccess &&
            ZiTriGrid_FillFacetAttributes(d, m, view) == kVgSuccess;
    TVgStatus status = kVgFailure;
    if (built) {
        ZiTriMeshData_ComputeBoundingBox(m);
        status = ZiTriMesh_Submit(m, view);
    }
    ZiTriMeshData_Empty(m);
    ZiMemory_Free(m);
    return status;
}

TVgStatus ZiTriGrid_FillVertexAttributes(const TVgTriGridData *d, TVgTriMeshData *m, TVgObject view) {
    iArrays vertices(&m->vertexAttributeTypes, &m->numVertexAttributeTypes, m->numPoints);
    for (uint32_t v = 0; v < m->numPoints; ++v)
        if (!vertices.Fill(v, d->vertices[v].attributeSet)) return kVgFailure;
    iViewSet viewSet(view);
    for (uint32_t k = 0; k < vertices.Count(); ++k) {
        const TVgAttributeType type = vertices.Type(k);
        if (!iIsBuiltIn(type)) {
            vertices.HandOverUse(k);
            continue;
        }
        if (type == kVgAttributeTypeSurfaceUV || type == kVgAttributeTypeShadingUV || vertices.Complete(k)) continue;
        /* A normal or tangent at some vertices only cannot be made up, nor
         * can any value while facets have sets of their own. */
        if (type == kVgAttributeTypeNormal || type == kVgAttributeTypeSurfaceTangent || d->facetAttributeSet)
            return kVgFailure;
        if (!vertices.CompleteFrom(k, d->triGridAttributeSet) ||
            (!vertices.Complete(k) && !vertices.CompleteFrom(k, viewSet.Get())) || !vertices.Complete(k))
            return kVgFailure;
    }
    return kVgSuccess;
}

TVgStatus ZiTriGrid_FillFacetAttributes(const TVgTriGridData *d, TVgTriMeshData *m, TVgObject view) {
    iArrays triangles(&m->triangleAttributeTypes, &m->numTriangleAttributeTypes, m->numTriangles);
    if (d->facetAttributeSet == NULL) return iAddFacetNormals(triangles, m) ? kVgSuccess : kVgFailure;
    for (uint32_t t = 0; t < m->numTriangles; ++t)
        if (!triangles.Fill(t, d->facetAttributeSet[t])) return kVgFailure;
    iViewSet viewSet(view);
    bool normals = false;
    for (uint32_t k = 0; k < triangles.Count(); ++k) {
        const TVgAttributeType type = triangles.Type(k);
        normals |= type == kVgAttributeTypeNormal;
        if (!iIsBuiltIn(type)) {
            triangles.HandOverUse(k);
            continue;
        }
        if (triangles.Complete(k)) continue;
        if (!triangles.CompleteFrom(k, d->triGridAttributeSet) ||
            (!triangles.Complete(k) && !triangles.CompleteFrom(k, viewSet.Get())) || !triangles.Complete(k))
            return kVgFailure;
    }
    return normals || iAddFacetNormals(triangles, m) ? kVgSuccess : kVgFailure;
}

TVgStatus ZiTriGrid_SubmitAsTriangles(const TVgTriGridData *d, TVgObject view) {
    TVgStatus status = kVgSuccess;
    ZiTriGrid_WalkCells(
        d->numRows, d->numColumns,
        [&](uint32_t t, uint32_t v0, uint32_t v1, uint32_t v2) {
            if (status != kVgSuccess) return;
            const TVgVertex3D *v[3] = {&d->vertices[v0], &d->vertices[v1], &d->vertices[v2]};
            const TVgPoint3D *points[3] = {&v[0]->point, &v[1]->point, &v[2]->point};
            const TVgObject sets[3] = {v[0]->attributeSet, v[1]->attributeSet, v[2]->attributeSet};
            TVgBoolean built;
            status = ZiTriangle_SubmitIndexed(view, points, sets, d->triGridAttributeSet,
                                              d->facetAttributeSet ? d->facetAttributeSet[t] : NULL, &built);
        },
        iNoEdges);
    return status;
}

}  // extern "C"
