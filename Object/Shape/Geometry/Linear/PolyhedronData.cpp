/*
 * The polyhedron record: the checks a record, a triangle and an edge pass
 * before they are taken, the allocation of records the tri-grid fills, deep
 * copies and duplicates, and the release. Every array a copy fills is
 * cleared first and its count set once it exists, so a copy that fails part
 * way can be emptied without releasing anything it did not take.
 */
#include "Object/Shape/Geometry/Linear/Polyhedron.h"

#include "VgErrors.h"

#include "Object/AttributeSet.h"
#include "Object/Object.h"
#include "Object/Shape/Geometry/GeometryUtilities.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <string.h>

namespace {

// Guards and manages the memory of a polyhedron record. Validation runs from the counts and arrays
// to the single parts and stops at the first fault, which it posts as an error. Copy and duplicate
// share one routine that differs only in how attribute sets are made, and hands a half-made result
// to the release function. That release relies on each count matching its array and on each set
// pointer being either NULL or owned, and the copying code keeps to this at every step.
bool iRefuse(TVgError code, const char *text) {
    ZmError_Post(code, text);
    return false;
}

// The twin of iRefuse for the functions with C linkage, which answer with TVgBoolean.
TVgBoolean iRefused(TVgError code, const char *text) {
    ZmError_Post(code, text);
    return kVgFalse;
}

/* NULL, or a live attribute set. */
bool iIsSetOrNull(TVgObject set) { return set == NULL || (ZiObject_IsLive(set) && ZiAttributeSet_IsAttributeSet(set)); }

bool iValidate(const TVgPolyhedronData *d) {
    // The order matters: counts and array pointers are settled before the loops below read through
    // them. The counts must also be nonzero before the part checks, which compute count - 1 in
    // unsigned arithmetic. Edges are optional, so their array is required only when their count is
    // not 0.
    if (d->numTriangles == 0) return iRefuse(kVgErrorParameterOutOfRange, "polyhedronData->numTriangles");
    if (d->numVertices == 0) return iRefuse(kVgErrorParameterOutOfRange, "polyhedronData->numVertices");
    if (d->vertices == NULL) return iRefuse(kVgErrorParameterNULL, "polyhedronData->vertices");
    if (d->triangles == NULL) return iRefuse(kVgErrorParameterNULL, "polyhedronData->triangles");
    if (d->numEdges != 0 && d->edges == NULL) return iRefuse(kVgErrorParameterNULL, "polyhedronData->edges");
    for (uint32_t v = 0; v < d->numVertices; ++v)
        if (!iIsSetOrNull(d->vertices[v].attributeSet))
            return iRefuse(kVgErrorInvalidObject, "polyhedronData->vertices[i].attributeSet");
    for (uint32_t t = 0; t < d->numTriangles; ++t)
        if (!ZiPolyhedronData_ValidateTriangle(&d->triangles[t], d->numVertices)) return false;
    for (uint32_t e = 0; e < d->numEdges; ++e)
        if (!ZiPolyhedronData_ValidateEdge(&d->edges[e], d->numVertices, d->numTriangles)) return false;
    if (!iIsSetOrNull(d->polyhedronAttributeSet))
        return iRefuse(kVgErrorInvalidObject, "polyhedronData->polyhedronAttributeSet");
    return true;
}

enum class Mode { Copy, Duplicate };

// The one place where the modes part for a single set; vertex arrays have their own pair of
// functions in iCopy.
TVgStatus iSet_Make(TVgObject set, TVgObject *made, Mode mode) {
    return mode == Mode::Copy ? ZiGeometry_CopySharedReference(set, made) : ZiGeometry_DuplicateSharedObject(set, made);
}

/* A new array of the count's elements, cleared; true with NULL for none. */
template <typename T>
bool iArray_New(uint32_t count, T **array) {
    *array = NULL;
    // A count of 0 is a success with a NULL array, so a record without edges is not taken for a
    // failed allocation.
    if (count == 0) return true;
    return (*array = (T *)ZiGeometry_NewArray(count, sizeof(T), kVgTrue)) != NULL;
}

/* The parts of a record with the attribute set of each, made one by one
 * into a cleared array; every part is visited, so that a failure leaves a
 * NULL set only where nothing was taken. */
template <typename T>
bool iParts_Copy(const T *src, T *dst, uint32_t count, TVgObject T::*set, Mode mode) {
    bool done = true;
    for (uint32_t i = 0; i < count; ++i) {
        dst[i] = src[i];
        // The assignment above also copied the source's set pointer, to which dst holds no
        // reference. It is cleared before the set is made, or a failure would let the release
        // dispose of a set that belongs to src. If the second of three parts fails, the first and
        // third still own their sets and the result is false.
        dst[i].*set = NULL;
        if (iSet_Make(src[i].*set, &(dst[i].*set), mode) != kVgSuccess) done = false;
    }
    return done;
}

TVgStatus iCopy(const TVgPolyhedronData *src, TVgPolyhedronData *dst, Mode mode) {
    // Whatever dst held is overwritten, not released, so it must own nothing on entry. The zeros
    // also make the release valid from here on.
    memset(dst, 0, sizeof *dst);
    /* An array that is absent counts as empty. */
    const uint32_t numVertices = src->vertices ? src->numVertices : 0, numEdges = src->edges ? src->numEdges : 0,
                   numTriangles = src->triangles ? src->numTriangles : 0;
    // The chain stops at the first allocation that fails; the pointers not reached stay NULL and
    // all counts stay 0, so the release then frees arrays without walking their elements.
    bool done = iArray_New(numVertices, &dst->vertices) && iArray_New(numEdges, &dst->edges) &&
                iArray_New(numTriangles, &dst->triangles);
    if (done) {
        dst->numVertices = numVertices;
        dst->numEdges = numEdges;
        dst->numTriangles = numTriangles;
        if (numVertices)
            done = (mode == Mode::Copy
                        ? ZiGeometry_CopyVertices(src->vertices, dst->vertices, numVertices)
                        : ZiGeometry_DuplicateVertices(src->vertices, dst->vertices, numVertices)) == kVgSuccess;
        // The call stands to the left of && so that it runs even after an earlier failure; with
        // done first it would be skipped.
        done = iParts_Copy(src->triangles, dst->triangles, numTriangles,
                           &TVgPolyhedronTriangleData::triangleAttributeSet, mode) &&
               done;
        done = iParts_Copy(src->edges, dst->edges, numEdges, &TVgPolyhedronEdgeData::edgeAttributeSet, mode) && done;
        done = iSet_Make(src->polyhedronAttributeSet, &dst->polyhedronAttributeSet, mode) == kVgSuccess && done;
    }
    if (done) return kVgSuccess;
    // Gives back the sets and arrays made so far and leaves dst all zero.
    ZiPolyhedronData_Empty(dst);
    return kVgFailure;
}

}  // namespace

extern "C" {

TVgBoolean ZiPolyhedronData_Validate(const TVgPolyhedronData *polyhedronData) {
    return iValidate(polyhedronData) ? kVgTrue : kVgFalse;
}

TVgBoolean ZiPolyhedronData_ValidateTriangle(const TVgPolyhedronTriangleData *triangle, uint32_t numVertices) {
    for (uint32_t index : triangle->vertexIndices)
        if (index > numVertices - 1)
            return iRefused(kVgErrorParameterOutOfRange, "pointIndex in triangle out of range");
    if (!iIsSetOrNull(triangle->triangleAttributeSet))
        return iRefused(kVgErrorInvalidObject, "polyhedronData->triangles[i].triangleAttributeSet");
    return kVgTrue;
}

TVgBoolean ZiPolyhedronData_ValidateEdge(const TVgPolyhedronEdgeData *edge, uint32_t numVertices,
                                         uint32_t numTriangles) {
    const char *fault = NULL;
    TVgError code = kVgErrorParameterOutOfRange;
    // Each round checks one vertex index and one triangle index, and the first fault ends the
    // loop. With 12 triangles, 11 passes and 12 is refused, but kVgPolyhedronNoTriangle passes at
    // either place.
    for (int k = 0; k < 2 && fault == NULL; ++k) {
        if (edge->vertexIndices[k] > numVertices - 1)
            fault = "pointIndex in edge out of range";
        else if (edge->triangleIndices[k] > numTriangles - 1 && edge->triangleIndices[k] != kVgPolyhedronNoTriangle)
            fault = "triangleIndex in edge out of range";
    }
    // An edge on an open border names one triangle and has the marker in the other place; only the
    // marker in both is refused.
    if (fault == NULL && edge->triangleIndices[0] == kVgPolyhedronNoTriangle &&
        edge->triangleIndices[1] == kVgPolyhedronNoTriangle)
        fault = "edge must have at least one triangle";
    if (fault == NULL && !iIsSetOrNull(edge->edgeAttributeSet)) {
        code = kVgErrorInvalidObject;
        fault = "polyhedronData->edges[i].edgeAttributeSet";
    }
    return fault ? iRefused(code, fault) : (TVgBoolean)kVgTrue;
}

TVgStatus ZiPolyhedronData_Allocate(uint32_t numVertices, uint32_t numEdges, uint32_t numTriangles,
                                    TVgPolyhedronData *polyhedronData) {
    if (!ZmAssert(polyhedronData != NULL)) return kVgFailure;
    TVgPolyhedronData *d = polyhedronData;
    memset(d, 0, sizeof *d);
    // Vertices are allocated last, so whichever allocation fails there is no vertex array to free.
    // The record itself is freed as well, so after a failure the caller must not use or free it
    // again.
    if (!iArray_New(numTriangles, &d->triangles) || !iArray_New(numEdges, &d->edges) ||
        !iArray_New(numVertices, &d->vertices)) {
        ZiMemory_Free(d->triangles);
        ZiMemory_Free(d->edges);
        ZiMemory_Free(d);
        return kVgFailure;
    }
    d->numVertices = numVertices;
    d->numEdges = numEdges;
    d->numTriangles = numTriangles;
    return kVgSuccess;
}

TVgStatus ZiPolyhedronData_Copy(const TVgPolyhedronData *src, TVgPolyhedronData *dst) {
    return iCopy(src, dst, Mode::Copy);
}

TVgStatus ZiPolyhedronData_Duplicate(const TVgPolyhedronData *src, TVgPolyhedronData *dst) {
    return iCopy(src, dst, Mode::Duplicate);
}

TVgStatus ZiPolyhedronData_Empty(TVgPolyhedronData *d) {
    // The sets are released before the array that holds their pointers, and the count tells how
    // many to visit.
    if (d->vertices) {
        ZiGeometry_EmptyVertices(d->vertices, d->numVertices);
        ZiMemory_Free(d->vertices);
    }
    if (d->triangles) {
        for (uint32_t t = 0; t < d->numTriangles; ++t)
            if (d->triangles[t].triangleAttributeSet) ZiObject_Dispose(d->triangles[t].triangleAttributeSet);
        ZiMemory_Free(d->triangles);
    }
    if (d->edges) {
        for (uint32_t e = 0; e < d->numEdges; ++e)
            if (d->edges[e].edgeAttributeSet) ZiObject_Dispose(d->edges[e].edgeAttributeSet);
        ZiMemory_Free(d->edges);
    }
    if (d->polyhedronAttributeSet) ZiObject_Dispose(d->polyhedronAttributeSet);
    // Clearing the record makes a second call harmless. The record's own memory stays with the
    // caller.
    memset(d, 0, sizeof *d);
    return kVgSuccess;
}

}  // extern "C"
