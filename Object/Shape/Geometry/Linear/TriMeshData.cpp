/*
 * The trimesh record: its validation, deep copy and duplicate, release, the
 * bounding box of its points and the allocation of records that tessellators
 * fill. Every array a copy fills is cleared first and every count is set
 * once its array exists, so a copy that fails part way can be emptied
 * without releasing anything it did not take.
 */
#include "Object/Shape/Geometry/Linear/TriMesh.h"

#include "VgErrors.h"

#include "IO/ElementIO.h"
#include "Math/Bounds.h"
#include "Object/Attribute.h"
#include "Object/AttributeSet.h"
#include "Object/Element.h"
#include "Object/SharedObject.h"
#include "Object/Shape/Geometry/GeometryUtilities.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <stddef.h>
#include <string.h>

namespace {

enum { kSurfaceShader = kVgAttributeTypeSurfaceShader };

// The mode decides how a record's objects cross over. In iValues_Copy a copy takes references to
// the surface shaders where a duplicate makes new shaders, and only a copy first asks for a
// registered element class behind a custom type.
enum class Mode { Copy, Duplicate };

// This is a range test, so it holds only while the built-in types are numbered without gaps from
// the surface uv to the surface shader. Anything outside that range is treated as custom and goes
// through its class to be copied and released.
bool iIsBuiltIn(TVgAttributeType type) { return type >= kVgAttributeTypeSurfaceUV && type <= kSurfaceShader; }

/* The element class of a custom attribute type, NULL when no element class
 * is registered for it. */
TVgXObjectClass iElementClass(TVgAttributeType type) {
    TVgXObjectClass c = ZiObjectHierarchy_FindClassByType(type);
    // A class found under the type still counts only when the first entry of its types list is the
    // element type. Other kinds of class are answered with NULL, as if nothing were registered.
    return c && c->types[0] == kVgObjectTypeElement ? c : NULL;
}

/* Arrays -------------------------------------------------------------------------------- */

void *iArray_New(uint32_t count, uint32_t size, bool clear) {
    return ZiGeometry_NewArray(count, size, clear ? kVgTrue : kVgFalse);
}

/* A copy of count elements, NULL for none; false when it cannot be made. */
template <typename T>
bool iArray_Copy(const T *src, uint32_t count, T **dst, uint32_t *dstCount) {
    *dst = NULL;
    *dstCount = 0;
    // A NULL array with a count above 0 comes out as NULL with count 0, so the destination never
    // claims elements it does not have.
    if (src == NULL || count == 0) return true;
    T *copy = (T *)iArray_New(count, sizeof(T), false);
    if (copy == NULL) return false;
    // Bytes are enough here because iCopy uses this for triangles, edges and points, which are
    // released without any per-element step. An element type that owned something would need a
    // copy of its own.
    memcpy(copy, src, (size_t)count * sizeof(T));
    *dst = copy;
    *dstCount = count;
    return true;
}

/* Attribute arrays ------------------------------------------------------------------------- */

TVgObject *iShaders(const TVgTriMeshAttributeData &a) { return (TVgObject *)a.data; }

/* A custom value copied through its class: an attribute class's
 * copy-inherit, an element class's copy-duplicate, or byte for byte. */
TVgStatus iCustomValues_Copy(TVgXObjectClass c, const void *src, void *dst, uint32_t count, uint32_t size) {
    TVgAttributeClassPrivate *attribute = ZiAttributeClass_GetPrivate(c);
    // An attribute class is judged by its copy-inherit method alone: when that is NULL the values
    // are copied as bytes, and copy-duplicate is not tried. A class without attribute data must be
    // an element class, since its private data is read unchecked.
    TVgXElementCopyMethod copy = attribute ? attribute->copyInherit : ZiElementClass_GetPrivate(c)->copyDuplicate;
    if (copy == NULL) {
        memcpy(dst, src, (size_t)count * size);
        return kVgSuccess;
    }
    // The loop stops at the first value that cannot be copied, leaving the later ones as the
    // cleared array had them. Offsets are worked out in size_t because a 32-bit product could
    // wrap: element 400,000,000 of 12 bytes starts at 4,800,000,000, past the 32-bit limit of
    // 4,294,967,295.
    for (uint32_t i = 0; i < count; ++i)
        if (copy((const char *)src + (size_t)i * size, (char *)dst + (size_t)i * size) != kVgSuccess) return kVgFailure;
    return kVgSuccess;
}

/* One attribute array of count elements into a cleared record. */
TVgStatus iValues_Copy(const TVgTriMeshAttributeData &src, TVgTriMeshAttributeData &dst, uint32_t count, Mode mode) {
    const TVgAttributeType type = src.attributeType;
    TVgXObjectClass custom = NULL;
    if (!iIsBuiltIn(type)) {
        // A copy refuses an unregistered type with an error of its own. A duplicate skips this
        // test and relies on the size lookup below to fail.
        if (mode == Mode::Copy && iElementClass(type) == NULL) {
            ZmError_Post(kVgErrorInvalidParameter, "Unknown attribute type");
            return kVgFailure;
        }
        /* Copied through the class that releases them when the copy is
         * emptied, duplicates too: a value that holds a reference holds
         * one of its own. */
        custom = ZiElementType_FindClass(type);
    }
    uint32_t size = 0;
    if (ZiElementType_GetElementSize(type, &size) != kVgSuccess || !ZmAssert(size != 0)) return kVgFailure;
    // The type is set before any data exists because iArrays_Empty picks the way to release the
    // values by it, also when the copy stops half way.
    dst.attributeType = type;
    if (src.data) {
        // The array starts cleared so that shader entries not reached are NULL, which the release
        // skips. If the third of 5 shaders fails, entries 0 and 1 hold objects and 2 to 4 are
        // NULL, so emptying the record disposes of just two.
        if ((dst.data = iArray_New(count, size, true)) == NULL) return kVgFailure;
        if (type == kSurfaceShader) {
            const TVgObject *from = iShaders(src);
            TVgObject *to = iShaders(dst);
            for (uint32_t i = 0; i < count; ++i) {
                // Validation refuses NULL shaders, but a record can be adopted without validation,
                // so a gap is carried over as a gap and not taken for a failed reference.
                if (from[i] == NULL) continue;
                to[i] =
                    mode == Mode::Copy ? ZiShared_GetReference(from[i]) : ZiObjectHierarchy_DuplicateObject(from[i]);
                if (to[i] == NULL) return kVgFailure;
            }
        } else if (custom) {
            if (iCustomValues_Copy(custom, src.data, dst.data, count, size) != kVgSuccess) return kVgFailure;
        } else {
            memcpy(dst.data, src.data, (size_t)count * size);
        }
    }
    // The use array holds one byte per element, so count is also its size in bytes. When the
    // source has none, the cleared record keeps its NULL, which means that every element carries a
    // value.
    if (src.attributeUseArray) {
        if ((dst.attributeUseArray = (char *)iArray_New(count, 1, false)) == NULL) return kVgFailure;
        memcpy(dst.attributeUseArray, src.attributeUseArray, count);
    }
    return kVgSuccess;
}

/* The list of arrays, each of count elements. */
TVgStatus iArrays_Copy(const TVgTriMeshAttributeData *src, uint32_t numArrays, uint32_t count,
                       TVgTriMeshAttributeData **dst, uint32_t *dstNumArrays, Mode mode) {
    // The outputs are not written in this case, so the caller must have cleared them beforehand,
    // as iCopy does.
    if (src == NULL || numArrays == 0) return kVgSuccess;
    TVgTriMeshAttributeData *records =
        (TVgTriMeshAttributeData *)iArray_New(numArrays, sizeof(TVgTriMeshAttributeData), true);
    if (records == NULL) return kVgFailure;
    *dst = records;
    *dstNumArrays = numArrays;
    // The destination already owns the list and its full count at this point. A failure in any
    // array can therefore simply return, and ZiTriMeshData_Empty finds and frees the arrays filled
    // so far.
    for (uint32_t k = 0; k < numArrays; ++k)
        if (iValues_Copy(src[k], records[k], count, mode) != kVgSuccess) return kVgFailure;
    return kVgSuccess;
}

// The count is that of the triangles, edges or points the arrays belong to, not of the arrays. It
// must be the one the values were made with, as it bounds the walk that releases them.
void iArrays_Empty(TVgTriMeshAttributeData **arrays, uint32_t *numArrays, uint32_t count) {
    TVgTriMeshAttributeData *records = *arrays;
    if (records) {
        ZmAssert(*numArrays != 0);
        for (uint32_t k = 0; k < *numArrays; ++k) {
            TVgTriMeshAttributeData &a = records[k];
            // Values are released while both the data and the use array still exist, since the
            // release reads both; only then is the memory freed.
            ZiTriMeshData_ReleaseValues(a.attributeType, a.data, count, a.attributeUseArray);
            ZiMemory_Free(a.data);
            ZiMemory_Free(a.attributeUseArray);
        }
        ZiMemory_Free(records);
    }
    *arrays = NULL;
    *numArrays = 0;
}

// This also zeroes the element count, so attribute arrays that depend on the count have to be
// emptied before it runs.
template <typename T>
void iArray_Free(T **array, uint32_t *count) {
    if (*array) ZmAssert(*count != 0);
    ZiMemory_Free(*array);
    *array = NULL;
    *count = 0;
}

/* Validation --------------------------------------------------------------------------------- */

bool iRefuse(TVgError code, const char *text) {
    ZmError_Post(code, text);
    return false;
}

/* The checks of one attribute array of count elements; dataText names the
 * kind of array. */
bool iArray_Check(const TVgTriMeshAttributeData &a, uint32_t count, const char *dataText) {
    // Data is required even when count is 0, so an attribute array listed for a mesh without edges
    // still needs a pointer.
    if (a.data == NULL) return iRefuse(kVgErrorInvalidData, dataText);
    if (iIsBuiltIn(a.attributeType) && a.attributeUseArray)
        return iRefuse(kVgErrorInvalidData, "attributeUseArray must be NULL for built-in attribute types");
    if (a.attributeType == kSurfaceShader) {
        for (uint32_t j = 0; j < count; ++j) {
            // Each entry must be present, live and a surface shader. Liveness is tested first so
            // that the kind is asked only of a live object.
            TVgObject shader = iShaders(a)[j];
            if (shader == NULL) return iRefuse(kVgErrorParameterNULL, dataText);
            if (!ZiObject_IsLive(shader) || !ZiElementIO_IsSurfaceShader(shader))
                return iRefuse(kVgErrorInvalidObject, "data[j]");
        }
    }
    if (!iIsBuiltIn(a.attributeType) && iElementClass(a.attributeType) == NULL)
        return iRefuse(kVgErrorInvalidParameter, "Unknown attribute type");
    return true;
}

// A list of no arrays passes whatever its pointer is; the pointer matters only once the count is
// above 0.
bool iArrays_Check(const TVgTriMeshAttributeData *arrays, uint32_t numArrays, uint32_t count, const char *arraysText,
                   const char *dataText) {
    if (numArrays > 0 && arrays == NULL) return iRefuse(kVgErrorParameterNULL, arraysText);
    for (uint32_t k = 0; k < numArrays; ++k)
        if (!iArray_Check(arrays[k], count, dataText)) return false;
    return true;
}

/* Whether any point index of the triangles exceeds `last`. Run on every
 * submit of a mesh, so it reads the indices as one run of words, eight at
 * a time and without an early exit, which costs a fraction of a test and a
 * branch per index; built twice, for AVX2 and for the plain processor,
 * the one the processor runs being chosen when the library loads. */
__attribute__((target_clones("avx2", "default"))) bool iAnyPointIndexAbove(const TVgTriMeshTriangleData *triangles,
                                                                           uint32_t count, uint32_t last) {
    typedef uint32_t Eight __attribute__((vector_size(32)));
    // The triangles are read as a plain run of words, so padding or a further member in the struct
    // would put words that are not point indices into the test.
    static_assert(sizeof(TVgTriMeshTriangleData) == 3 * sizeof(uint32_t), "triangles are three words");
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(triangles);
    const size_t words = (size_t)count * 3;
    // Adding a scalar to a zero vector puts `last` in all eight lanes.
    const Eight limit = Eight{} + last;
    Eight above = {};
    size_t i = 0;
    // Each round takes 32 words as four vectors; 4 * i turns the word position into bytes. With 15
    // triangles there are 45 words: this loop takes words 0 to 31, the next 32 to 39, and the last
    // loop the remaining 5.
    for (; i + 32 <= words; i += 32) {
        Eight a, b, c, d;
        // Copying the bytes into a vector makes no demand on the alignment of the triangle array,
        // which is only that of a 32-bit word.
        memcpy(&a, bytes + 4 * i, sizeof a);
        memcpy(&b, bytes + 4 * i + 32, sizeof b);
        memcpy(&c, bytes + 4 * i + 64, sizeof c);
        memcpy(&d, bytes + 4 * i + 96, sizeof d);
        // A lane compares to all ones when its index is too large and to 0 otherwise, so OR-ing
        // the results keeps a trace of any bad index. The comparison is unsigned, and its signed
        // result is cast back to the vector type.
        above |= (Eight)(a > limit) | (Eight)(b > limit) | (Eight)(c > limit) | (Eight)(d > limit);
    }
    for (; i + 8 <= words; i += 8) {
        Eight a;
        memcpy(&a, bytes + 4 * i, sizeof a);
        above |= (Eight)(a > limit);
    }
    uint32_t any = 0;
    for (int k = 0; k < 8; ++k) any |= above[k];
    for (; i < words; ++i) {
        uint32_t index;
        memcpy(&index, bytes + 4 * i, sizeof index);
        any |= index > last;
    }
    return any != 0;
}

/* indicesChecked: the caller has already held every triangle and edge index
 * to the counts (a scene-file read checks them as they arrive), so the walk
 * over the indices, as long as one over the whole mesh, is left out. */
bool iValidate(const TVgTriMeshData *d, bool indicesChecked) {
    if (d->triMeshAttributeSet &&
        !(ZiObject_IsLive(d->triMeshAttributeSet) && ZiAttributeSet_IsAttributeSet(d->triMeshAttributeSet)))
        return iRefuse(kVgErrorInvalidObject, "triMeshData->triMeshAttributeSet");
    if (d->numTriangles == 0) return iRefuse(kVgErrorParameterOutOfRange, "triMeshData->numTriangles");
    if (d->triangles == NULL) return iRefuse(kVgErrorParameterNULL, "triMeshData->triangles");
    // The triangle count is known to be above 0 here, the point count is not. With 0 points
    // lastPoint wraps to 4,294,967,295 and no index exceeds it; the mesh is still refused further
    // down, and until then the indices are only compared, never used to reach a point.
    const uint32_t lastPoint = d->numPoints - 1, lastTriangle = d->numTriangles - 1;
    if (!indicesChecked && iAnyPointIndexAbove(d->triangles, d->numTriangles, lastPoint))
        return iRefuse(kVgErrorParameterOutOfRange, "pointIndex in triangle out of range");
    if (!iArrays_Check(d->triangleAttributeTypes, d->numTriangleAttributeTypes, d->numTriangles,
                       "triMeshData->triangleAttributeTypes", "triangleAttributeTypes data must not be NULL"))
        return false;
    if (d->numEdges > 0 && d->edges == NULL) return iRefuse(kVgErrorParameterNULL, "triMeshData->edges");
    // The flag sits in the loop condition, so checked indices skip the whole walk, including the
    // test that an edge has a triangle.
    for (uint32_t e = 0; !indicesChecked && e < d->numEdges; ++e) {
        const TVgTriMeshEdgeData &edge = d->edges[e];
        for (uint32_t index : edge.pointIndices)
            if (index > lastPoint) return iRefuse(kVgErrorParameterOutOfRange, "pointIndex in edge out of range");
        // kVgTriMeshNoTriangle marks a side without a triangle and is let through here. In a mesh
        // of 4 triangles an edge may name triangle 3 and no other, but an edge with the mark on
        // both sides is refused below.
        for (uint32_t index : edge.triangleIndices)
            if (index > lastTriangle && index != kVgTriMeshNoTriangle)
                return iRefuse(kVgErrorParameterOutOfRange, "triangleIndex in edge out of range");
        if (edge.triangleIndices[0] == kVgTriMeshNoTriangle && edge.triangleIndices[1] == kVgTriMeshNoTriangle)
            return iRefuse(kVgErrorInvalidData, "at least one triangleIndex must be present for each edge");
    }
    if (!iArrays_Check(d->edgeAttributeTypes, d->numEdgeAttributeTypes, d->numEdges, "triMeshData->edgeAttributeTypes",
                       "edgeAttributeTypes data must not be NULL"))
        return false;
    if (d->numPoints == 0) return iRefuse(kVgErrorParameterOutOfRange, "triMeshData->numPoints");
    if (d->points == NULL) return iRefuse(kVgErrorParameterNULL, "triMeshData->points");
    if (!iArrays_Check(d->vertexAttributeTypes, d->numVertexAttributeTypes, d->numPoints,
                       "triMeshData->vertexAttributeTypes", "vertexAttributeTypes data must not be NULL"))
        return false;
    // The flag is compared with both values because the field could hold some other number. Only
    // the flag is checked; the corners of the box are not compared with the points.
    if (d->bBox.isEmpty != kVgTrue && d->bBox.isEmpty != kVgFalse)
        return iRefuse(kVgErrorParameterOutOfRange, "bBox.isEmpty must be kVgTrue or kVgFalse");
    return true;
}

/* Copy and duplicate ------------------------------------------------------------------------------ */

void iClear(TVgTriMeshData *d) { memset(d, 0, offsetof(TVgTriMeshData, bBox)); }

// The destination is overwritten without being released, so it must own nothing when it comes in.
TVgStatus iCopy(const TVgTriMeshData *src, TVgTriMeshData *dst, Mode mode) {
    iClear(dst);
    const TVgStatus set = mode == Mode::Copy
                              ? ZiGeometry_CopySharedReference(src->triMeshAttributeSet, &dst->triMeshAttributeSet)
                              : ZiGeometry_DuplicateSharedObject(src->triMeshAttributeSet, &dst->triMeshAttributeSet);
    // The order matters: each element array is copied before its attribute arrays, which take
    // their length from the count just set in the destination. The chain stops at the first
    // failure, and what was taken by then is emptied below.
    const bool done = set == kVgSuccess &&
                      iArray_Copy(src->triangles, src->numTriangles, &dst->triangles, &dst->numTriangles) &&
                      iArrays_Copy(src->triangleAttributeTypes, src->numTriangleAttributeTypes, dst->numTriangles,
                                   &dst->triangleAttributeTypes, &dst->numTriangleAttributeTypes, mode) == kVgSuccess &&
                      iArray_Copy(src->edges, src->numEdges, &dst->edges, &dst->numEdges) &&
                      iArrays_Copy(src->edgeAttributeTypes, src->numEdgeAttributeTypes, dst->numEdges,
                                   &dst->edgeAttributeTypes, &dst->numEdgeAttributeTypes, mode) == kVgSuccess &&
                      iArray_Copy(src->points, src->numPoints, &dst->points, &dst->numPoints) &&
                      iArrays_Copy(src->vertexAttributeTypes, src->numVertexAttributeTypes, dst->numPoints,
                                   &dst->vertexAttributeTypes, &dst->numVertexAttributeTypes, mode) == kVgSuccess;
    if (!done) {
        ZiTriMeshData_Empty(dst);
        return kVgFailure;
    }
    // iClear stops short of the box, so it is set here, once all else has succeeded. It is taken
    // over as it stands and not worked out again from the points.
    dst->bBox = src->bBox;
    return kVgSuccess;
}

/* One standard attribute array of a tessellated surface. */
bool iStandardArray(TVgTriMeshAttributeData &a, TVgAttributeType type, uint32_t count, uint32_t size) {
    a.attributeType = type;
    a.attributeUseArray = NULL;
    // The values are left unset for the tessellator to fill. That suits only types whose values
    // ReleaseValues passes over, because a record may be emptied before anything is written.
    return (a.data = iArray_New(count, size, false)) != NULL;
}

// A count of 0 succeeds and leaves pointer and count as they were, so the record must have been
// cleared first. The count is set only when the array exists.
template <typename T>
bool iArray_Allocate(uint32_t count, T **array, uint32_t *arrayCount) {
    if (count == 0) return true;
    if ((*array = (T *)iArray_New(count, sizeof(T), false)) == NULL) return false;
    *arrayCount = count;
    return true;
}

// On failure the arrays already made stay in the record with their counts, and the caller has to
// empty it.
bool iArrays_Allocate(uint32_t numPoints, uint32_t numEdges, uint32_t numTriangles, TVgTriMeshData *d) {
    return iArray_Allocate(numTriangles, &d->triangles, &d->numTriangles) &&
           iArray_Allocate(numEdges, &d->edges, &d->numEdges) && iArray_Allocate(numPoints, &d->points, &d->numPoints);
}

/* Empties and frees a record that could not be filled. */
TVgStatus iRecord_Fail(TVgTriMeshData *d) {
    ZiTriMeshData_Empty(d);
    // The record itself is freed, so it must have come from the memory layer, and the caller's
    // pointer is no longer valid after the failure.
    ZiMemory_Free(d);
    return kVgFailure;
}

}  // namespace

extern "C" {

TVgBoolean ZiTriMeshData_Validate(const TVgTriMeshData *triMeshData) {
    return iValidate(triMeshData, false) ? kVgTrue : kVgFalse;
}

TVgBoolean ZiTriMeshData_ValidateAllButIndices(const TVgTriMeshData *triMeshData) {
    return iValidate(triMeshData, true) ? kVgTrue : kVgFalse;
}

TVgStatus ZiTriMeshData_Copy(const TVgTriMeshData *src, TVgTriMeshData *dst) { return iCopy(src, dst, Mode::Copy); }

TVgStatus ZiTriMeshData_Duplicate(const TVgTriMeshData *src, TVgTriMeshData *dst) {
    return iCopy(src, dst, Mode::Duplicate);
}

void ZiTriMeshData_ReleaseValues(TVgAttributeType type, void *values, uint32_t count, const char *present) {
    // Each shader present gives up the one reference, or the one duplicate, that iValues_Copy
    // stored for it.
    if (type == kSurfaceShader && values) {
        for (uint32_t i = 0; i < count; ++i)
            if (TVgObject shader = ((TVgObject *)values)[i]) ZiObject_Dispose(shader);
    } else if (!iIsBuiltIn(type)) {
        ZiElementType_ReleaseValues(type, values, count, present);
    }
}

// For triangles, edges and points alike, the attribute arrays go before the elements, because
// iArray_Free zeroes the count their release needs. Pointers and counts are reset on the way, so
// emptying the record again finds nothing to release.
TVgStatus ZiTriMeshData_Empty(TVgTriMeshData *d) {
    if (d->triMeshAttributeSet) ZiObject_Dispose(d->triMeshAttributeSet);
    d->triMeshAttributeSet = NULL;
    iArrays_Empty(&d->triangleAttributeTypes, &d->numTriangleAttributeTypes, d->numTriangles);
    iArray_Free(&d->triangles, &d->numTriangles);
    iArrays_Empty(&d->edgeAttributeTypes, &d->numEdgeAttributeTypes, d->numEdges);
    iArray_Free(&d->edges, &d->numEdges);
    iArrays_Empty(&d->vertexAttributeTypes, &d->numVertexAttributeTypes, d->numPoints);
    iArray_Free(&d->points, &d->numPoints);
    d->bBox.min = d->bBox.max = TVgPoint3D{0.0f, 0.0f, 0.0f};
    d->bBox.isEmpty = kVgTrue;
    return kVgSuccess;
}

void ZiTriMeshData_ComputeBoundingBox(TVgTriMeshData *d) {
    // Without points the box is left as it was.
    if (!ZmAssert(d->numPoints > 0)) return;
    ZiBoundingBox_SetFromPoints3D(&d->bBox, d->points, d->numPoints, sizeof(TVgPoint3D));
}

TVgStatus ZiTriMeshData_Allocate(uint32_t numPoints, uint32_t numEdges, uint32_t numTriangles,
                                 TVgTriMeshData *triMeshData) {
    if (!ZmAssert(triMeshData != NULL)) return kVgFailure;
    TVgTriMeshData *d = triMeshData;
    iClear(d);
    d->bBox.isEmpty = kVgTrue;
    if (!iArrays_Allocate(numPoints, numEdges, numTriangles, d)) return iRecord_Fail(d);
    // The list is cleared so that both entries have NULL data until iStandardArray fills them. If
    // the uvs cannot be allocated, emptying the record frees the normals and finds nothing in the
    // second entry.
    d->vertexAttributeTypes = (TVgTriMeshAttributeData *)iArray_New(2, sizeof(TVgTriMeshAttributeData), true);
    if (d->vertexAttributeTypes == NULL) return iRecord_Fail(d);
    d->numVertexAttributeTypes = 2;
    // Tessellators find the point normals in array 0 and the uvs in array 1.
    if (!iStandardArray(d->vertexAttributeTypes[0], kVgAttributeTypeNormal, numPoints, sizeof(TVgVector3D)) ||
        !iStandardArray(d->vertexAttributeTypes[1], kVgAttributeTypeSurfaceUV, numPoints, sizeof(TVgParam2D)))
        return iRecord_Fail(d);
    d->triangleAttributeTypes = (TVgTriMeshAttributeData *)iArray_New(1, sizeof(TVgTriMeshAttributeData), true);
    if (d->triangleAttributeTypes == NULL) return iRecord_Fail(d);
    d->numTriangleAttributeTypes = 1;
    if (!iStandardArray(d->triangleAttributeTypes[0], kVgAttributeTypeNormal, numTriangles, sizeof(TVgVector3D)))
        return iRecord_Fail(d);
    // On success the arrays have their sizes but not their contents, and the box is still marked
    // empty. The caller has to write the points, indices, normals and uvs, and then have the box
    // computed if it is wanted.
    return kVgSuccess;
}

TVgStatus ZiTriMeshData_AllocateArrays(uint32_t numPoints, uint32_t numEdges, uint32_t numTriangles,
                                       TVgTriMeshData *triMeshData) {
    if (!ZmAssert(triMeshData != NULL)) return kVgFailure;
    // Clearing comes first because iRecord_Fail empties the record, and stray pointers in it would
    // be taken for arrays to free.
    iClear(triMeshData);
    triMeshData->bBox.isEmpty = kVgTrue;
    return iArrays_Allocate(numPoints, numEdges, numTriangles, triMeshData) ? (TVgStatus)kVgSuccess
                                                                            : iRecord_Fail(triMeshData);
}

}  // extern "C"
