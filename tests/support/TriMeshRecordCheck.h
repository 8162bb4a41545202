/*
 * Trimesh records for the geometry tests and the trimesh fuzz target: a
 * record built from vectors, whether a copy holds what its source holds in
 * arrays of its own, and whether a record is empty.
 */
#ifndef VG_TEST_TRIMESH_RECORD_CHECK_H
#define VG_TEST_TRIMESH_RECORD_CHECK_H

#include "VgGeometry.h"

#include "Object/Element.h"

#include <cstring>
#include <string>
#include <vector>

/* The bytes of one value of an attribute type. */
inline uint32_t ElementSize(TVgAttributeType type) {
    /* The size starts at 0, so a type for which the call fills nothing in counts as 0 bytes. */
    uint32_t size = 0;
    ZiElementType_GetElementSize(type, &size);
    return size;
}

/* What differs between a record and its copy, "" when nothing does: the
 * copy must hold the same values field by field, in arrays of its own, with
 * the same shader objects (sameShaders) or other ones. */
inline std::string TriMeshRecordDifference(const TVgTriMeshData &record, const TVgTriMeshData &copy, bool sameShaders) {
    /* Each check returns at its first mismatch, so the text names the earliest difference only,
       and later checks can rely on what the earlier ones established. */
    auto fail = [](const std::string &what) { return what; };
    /* Both records must have a set or both lack one. With sameShaders the two sets must be the
       same object; without it two sets that exist must be different objects, while two NULLs still
       pass. */
    if ((record.triMeshAttributeSet == nullptr) != (copy.triMeshAttributeSet == nullptr) ||
        (sameShaders && record.triMeshAttributeSet != copy.triMeshAttributeSet) ||
        (!sameShaders && record.triMeshAttributeSet && record.triMeshAttributeSet == copy.triMeshAttributeSet))
        return fail("triMeshAttributeSet");
    /* No bytes means equal whatever the pointers are, so an empty array may be NULL on one side.
       Otherwise both must exist at different addresses with the same bytes; a float 0 and -0
       therefore count as different. */
    auto sameArray = [](const void *a, const void *b, uint64_t bytes) {
        return bytes == 0 ? true : a && b && a != b && memcmp(a, b, bytes) == 0;
    };
    /* The counts come first because the sizes below are taken from the record alone and are used
       to read the copy as well. */
    if (record.numTriangles != copy.numTriangles || record.numEdges != copy.numEdges ||
        record.numPoints != copy.numPoints)
        return fail("counts");
    if (!sameArray(record.triangles, copy.triangles, record.numTriangles * sizeof(TVgTriMeshTriangleData)))
        return fail("triangles");
    if (!sameArray(record.edges, copy.edges, record.numEdges * sizeof(TVgTriMeshEdgeData))) return fail("edges");
    if (!sameArray(record.points, copy.points, record.numPoints * sizeof(TVgPoint3D))) return fail("points");
    if (memcmp(&record.bBox, &copy.bBox, sizeof record.bBox) != 0) return fail("bBox");
    /* One row for each kind of attribute lets a single loop check all three. `count` is the number
       of values in each array of the kind: one a triangle, one an edge or, for the vertex kind,
       one a point. */
    struct Kind {
        const char *name;
        uint32_t numArrays, copyArrays, count;
        const TVgTriMeshAttributeData *a, *b;
    } kinds[] = {{"triangle", record.numTriangleAttributeTypes, copy.numTriangleAttributeTypes, record.numTriangles,
                  record.triangleAttributeTypes, copy.triangleAttributeTypes},
                 {"edge", record.numEdgeAttributeTypes, copy.numEdgeAttributeTypes, record.numEdges,
                  record.edgeAttributeTypes, copy.edgeAttributeTypes},
                 {"vertex", record.numVertexAttributeTypes, copy.numVertexAttributeTypes, record.numPoints,
                  record.vertexAttributeTypes, copy.vertexAttributeTypes}};
    for (const Kind &k : kinds) {
        /* The list of array descriptions must itself be a separate one, unless it has no entries.
           The equal lengths checked here let the loop index both lists by numArrays. */
        if (k.numArrays != k.copyArrays || (k.numArrays && k.a == k.b)) return fail(std::string(k.name) + " arrays");
        for (uint32_t i = 0; i < k.numArrays; ++i) {
            const TVgTriMeshAttributeData &x = k.a[i], &y = k.b[i];
            const std::string where = std::string(k.name) + " array " + std::to_string(i);
            if (x.attributeType != y.attributeType) return fail(where + " type");
            /* A use array has one byte an element, so 12 points compare 12 bytes. When both are
               absent the size is 0, which sameArray accepts. */
            if ((x.attributeUseArray == nullptr) != (y.attributeUseArray == nullptr) ||
                !sameArray(x.attributeUseArray, y.attributeUseArray, x.attributeUseArray ? k.count : 0))
                return fail(where + " use array");
            /* Plain values are compared as bytes: 4 points with values of 12 bytes compare 48. The
               count is widened to 64 bits before the product so that it cannot wrap at 32. */
            if (x.attributeType != kVgAttributeTypeSurfaceShader) {
                if (!sameArray(x.data, y.data, (uint64_t)k.count * ElementSize(x.attributeType)))
                    return fail(where + " values");
                continue;
            }
            /* A shader array holds object references, so its bytes cannot tell a right copy from a
               wrong one in both modes. The array has to be a new one even where the shaders in it
               are shared. */
            if (x.data == y.data) return fail(where + " shares its values");
            for (uint32_t j = 0; j < k.count; ++j) {
                TVgObject s = ((TVgObject *)x.data)[j], t = ((TVgObject *)y.data)[j];
                /* With sameShaders every pair must be the same object; without it every pair must
                   differ, so two NULL entries are then reported too. */
                if ((s == t) != sameShaders) return fail(where + " shader " + std::to_string(j));
            }
        }
    }
    return std::string();
}

/* Every count 0, every pointer NULL, the box empty. */
inline bool IsEmptyRecord(const TVgTriMeshData &d) {
    const TVgPoint3D &lo = d.bBox.min, &hi = d.bBox.max;
    /* The flag of the box is not enough: its corners must be zero as well, which is the state a
       MeshRecord starts in. */
    return !d.triMeshAttributeSet && !d.numTriangles && !d.triangles && !d.numTriangleAttributeTypes &&
           !d.triangleAttributeTypes && !d.numEdges && !d.edges && !d.numEdgeAttributeTypes && !d.edgeAttributeTypes &&
           !d.numPoints && !d.points && !d.numVertexAttributeTypes && !d.vertexAttributeTypes &&
           d.bBox.isEmpty == kVgTrue && lo.x == 0 && lo.y == 0 && lo.z == 0 && hi.x == 0 && hi.y == 0 && hi.z == 0;
}

/* A trimesh record whose arrays live in the builder. */
struct MeshRecord {
    std::vector<TVgTriMeshTriangleData> triangles;
    std::vector<TVgTriMeshEdgeData> edges;
    std::vector<TVgPoint3D> points;
    /* The entries only point at their values and use arrays, which the caller keeps alive as long
       as the record is used. */
    std::vector<TVgTriMeshAttributeData> triangleArrays, edgeArrays, vertexArrays;
    TVgObject attributeSet = nullptr;
    /* The box is not worked out from the points; a test that needs a real one sets it. */
    TVgBoundingBox bBox = {{0, 0, 0}, {0, 0, 0}, kVgTrue};

    /* The record points into the vectors, so it holds only while the builder lives and the vectors
       are not resized; call this again after adding elements. */
    TVgTriMeshData Data() {
        /* An empty vector is given as NULL, since its data() may return some other pointer and
           IsEmptyRecord asks for NULL. */
        return TVgTriMeshData{attributeSet,
                              (uint32_t)triangles.size(),
                              triangles.empty() ? nullptr : triangles.data(),
                              (uint32_t)triangleArrays.size(),
                              triangleArrays.empty() ? nullptr : triangleArrays.data(),
                              (uint32_t)edges.size(),
                              edges.empty() ? nullptr : edges.data(),
                              (uint32_t)edgeArrays.size(),
                              edgeArrays.empty() ? nullptr : edgeArrays.data(),
                              (uint32_t)points.size(),
                              points.empty() ? nullptr : points.data(),
                              (uint32_t)vertexArrays.size(),
                              vertexArrays.empty() ? nullptr : vertexArrays.data(),
                              bBox};
    }
};

#endif
