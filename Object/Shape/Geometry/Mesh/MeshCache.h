/*
 * What the two decomposition builds of the mesh share: buffers from the
 * memory layer that grow as asked, the triangles of one face as point
 * indices (vertex points, corner points, then the points the triangulator
 * added), and the test of whether the sets they drew from were edited.
 */
#ifndef ZI_GEOMETRY_MESH_CACHE_H
#define ZI_GEOMETRY_MESH_CACHE_H

#include "Object/Shape/Geometry/Mesh/Mesh.h"
#include "Object/Shape/Geometry/Linear/GeneralPolygon.h"
#include "System/Memory.h"

/* Grows by step entries, or (step 0) to twice its capacity and 20 more,
 * and at least to what is asked. */
template <typename T>
struct TZiBuf {
    T *data = NULL;
    uint32_t count = 0, capacity = 0;
    TZiBuf() = default;
    TZiBuf(const TZiBuf &) = delete;
    TZiBuf &operator=(const TZiBuf &) = delete;
    ~TZiBuf() { ZiMemory_Free(data); }
    bool Reserve(uint64_t wanted, uint32_t step = 0) {
        if (wanted <= capacity) return true;
        uint64_t grown = step ? (uint64_t)capacity + step : 2 * (uint64_t)capacity + 20;
        if (grown < wanted) grown = wanted;
        if (grown * sizeof(T) > 0xFFFFFFF0u) return false;
        T *p = (T *)ZiMemory_Reallocate(data, (uint32_t)(grown * sizeof(T)));
        if (p == NULL) return false;
        data = p;
        capacity = (uint32_t)grown;
        return true;
    }
    bool Add(const T &value) {
        if (!Reserve((uint64_t)count + 1)) return false;
        data[count++] = value;
        return true;
    }
    T *Release() {
        T *p = data;
        data = NULL;
        count = capacity = 0;
        return p;
    }
    T &operator[](size_t i) { return data[i]; }
};

/* The triangles of faces, appended face by face; the points the
 * triangulator added for the last face stay valid until the next. */
struct TZiMeshFaceTriangles {
    explicit TZiMeshFaceTriangles(uint32_t numVertices) : V(numVertices) {}
    uint32_t V;
    TZiBuf<uint32_t> triangles; /* three point indices each */
    uint32_t numAdded = 0;
    TVgVertex3D **added = NULL;
    /* Appends the face's triangles; the first point it adds takes index
     * addedBase. False when memory runs out, the triangulation is cut short
     * or a corner cannot be mapped back. */
    bool Face(TVgMeshNode *face, uint32_t addedBase);

private:
    TZiBuf<TVgVertex3D> submitted;
    TZiBuf<uint32_t> submittedPoints;
    TZiBuf<TVgGeneralPolygonContourData> contours;
    TZiBuf<TVgPoint3D> coordinates;
    bool Fan(TVgMeshNode *face);
    bool General(TVgMeshNode *face, uint32_t addedBase);
    bool Map(const TVgVertex3D *p, uint32_t addedBase, uint32_t *index) const;
};

/* Whether an attribute set the mesh draws from (its own, its vertices',
 * faces', edges' or corners') was edited after the stamp, a latest
 * attribute-set edit index: the test both caches are kept by. */
extern "C" TVgBoolean ZiMesh_SetsEditedSince(TVgMeshPrivate *meshPrivate, uint32_t stamp);

#endif
