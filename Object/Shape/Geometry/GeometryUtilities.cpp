/*
 * Copying, duplicating and releasing the attribute sets and vertices of
 * geometry records. A copy holds new references to the same sets; a
 * duplicate holds new sets. Every array operation fills the whole
 * destination before it judges the result, so that on failure it can
 * release exactly what it made and leave every entry NULL.
 */
#include "Object/Shape/Geometry/GeometryUtilities.h"

#include "Object/AttributeSet.h"
#include "Object/Object.h"
#include "Object/SharedObject.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <string.h>

namespace {

TVgObject iReference(TVgObject object) { return object ? ZiShared_GetReference(object) : NULL; }
TVgObject iDuplicate(TVgObject object) { return object ? ZiObjectHierarchy_DuplicateObject(object) : NULL; }

/* Each entry made from its source entry; a source entry whose result is
 * NULL failed. */
TVgStatus iSets_Make(const TVgObject *src, TVgObject *dst, uint32_t count, TVgObject (*make)(TVgObject)) {
    if (!ZmAssert(src != NULL) || !ZmAssert(dst != NULL)) return kVgFailure;
    bool failed = false;
    for (uint32_t i = 0; i < count; ++i) {
        dst[i] = make(src[i]);
        if (src[i] && dst[i] == NULL) failed = true;
    }
    if (!failed) return kVgSuccess;
    ZiGeometry_DisposeAttributeSets(dst, count);
    return kVgFailure;
}

TVgStatus iVertices_Make(const TVgVertex3D *src, TVgVertex3D *dst, uint32_t count, TVgObject (*make)(TVgObject)) {
    if (!ZmAssert(src != NULL) || !ZmAssert(dst != NULL)) return kVgFailure;
    bool failed = false;
    for (uint32_t i = 0; i < count; ++i) {
        TVgObject set = make(src[i].attributeSet);
        if (src[i].attributeSet && set == NULL) failed = true;
        dst[i].point = src[i].point;
        dst[i].attributeSet = set;
    }
    if (!failed) return kVgSuccess;
    ZiGeometry_EmptyVertices(dst, count);
    return kVgFailure;
}

/* A new array of count entries filled from src by fill, which releases
 * what it made when it fails. */
template <typename T>
TVgStatus iArray_Make(const T *src, uint32_t count, T **array, TVgStatus (*fill)(const T *, T *, uint32_t)) {
    *array = NULL;
    if (src == NULL || count == 0) return kVgSuccess;
    T *made = (T *)ZiGeometry_NewArray(count, sizeof(T), kVgFalse);
    if (made == NULL) return kVgFailure;
    if (fill(src, made, count) != kVgSuccess) {
        ZiMemory_Free(made);
        return kVgFailure;
    }
    *array = made;
    return kVgSuccess;
}

}  // namespace

extern "C" {

void *ZiGeometry_NewArray(uint32_t count, uint32_t size, TVgBoolean clear) {
    const uint64_t bytes = (uint64_t)count * size;
    if (bytes > UINT32_MAX) {
        ZmError_Post(kVgErrorOutOfMemory, NULL);
        return NULL;
    }
    void *array = ZiMemory_Allocate(bytes ? (uint32_t)bytes : 1);
    if (array && clear) memset(array, 0, (size_t)bytes);
    return array;
}

void *ZiGeometry_ResizeArray(void *array, uint32_t count, uint32_t size) {
    const uint64_t bytes = (uint64_t)count * size;
    if (bytes > UINT32_MAX) {
        ZmError_Post(kVgErrorOutOfMemory, NULL);
        return NULL;
    }
    return ZiMemory_Reallocate(array, bytes ? (uint32_t)bytes : 1);
}

TVgStatus ZiGeometry_CopyVertexArray(const TVgVertex3D *src, uint32_t count, TVgVertex3D **array) {
    return iArray_Make(src, count, array, ZiGeometry_CopyVertices);
}

TVgStatus ZiGeometry_DuplicateVertexArray(const TVgVertex3D *src, uint32_t count, TVgVertex3D **array) {
    return iArray_Make(src, count, array, ZiGeometry_DuplicateVertices);
}

void ZiGeometry_FreeVertexArray(TVgVertex3D **array, uint32_t count) {
    if (*array == NULL) return;
    ZiGeometry_EmptyVertices(*array, count);
    ZiMemory_Free(*array);
    *array = NULL;
}

TVgStatus ZiGeometry_CopyAttributeSetArray(const TVgObject *src, uint32_t count, TVgObject **array) {
    return iArray_Make(src, count, array, ZiGeometry_CopyAttributeSets);
}

TVgStatus ZiGeometry_DuplicateAttributeSetArray(const TVgObject *src, uint32_t count, TVgObject **array) {
    return iArray_Make(src, count, array, ZiGeometry_DuplicateAttributeSets);
}

void ZiGeometry_FreeAttributeSetArray(TVgObject **array, uint32_t count) {
    if (*array == NULL) return;
    ZiGeometry_DisposeAttributeSets(*array, count);
    ZiMemory_Free(*array);
    *array = NULL;
}

TVgStatus ZiGeometry_CopyAttributeSets(const TVgObject *src, TVgObject *dst, uint32_t count) {
    return iSets_Make(src, dst, count, iReference);
}

TVgStatus ZiGeometry_DuplicateAttributeSets(const TVgObject *src, TVgObject *dst, uint32_t count) {
    return iSets_Make(src, dst, count, iDuplicate);
}

TVgStatus ZiGeometry_DisposeAttributeSets(TVgObject *attributeSets, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        if (attributeSets[i]) ZiObject_Dispose(attributeSets[i]);
        attributeSets[i] = NULL;
    }
    return kVgSuccess;
}

TVgStatus ZiGeometry_CopyVertices(const TVgVertex3D *src, TVgVertex3D *dst, uint32_t count) {
    return iVertices_Make(src, dst, count, iReference);
}

TVgStatus ZiGeometry_DuplicateVertices(const TVgVertex3D *src, TVgVertex3D *dst, uint32_t count) {
    return iVertices_Make(src, dst, count, iDuplicate);
}

TVgStatus ZiGeometry_EmptyVertices(TVgVertex3D *vertices, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        if (vertices[i].attributeSet) ZiObject_Dispose(vertices[i].attributeSet);
        vertices[i].attributeSet = NULL;
    }
    return kVgSuccess;
}

TVgStatus ZiGeometry_CopySharedReference(TVgObject object, TVgObject *reference) {
    *reference = iReference(object);
    return object == NULL || *reference ? kVgSuccess : kVgFailure;
}

TVgStatus ZiGeometry_DuplicateSharedObject(TVgObject object, TVgObject *duplicate) {
    *duplicate = iDuplicate(object);
    return object == NULL || *duplicate ? kVgSuccess : kVgFailure;
}

TVgStatus ZiGeometry_ReplaceAttributeSet(TVgObject *slot, TVgObject attributeSet) {
    TVgObject held = *slot;
    if (ZiGeometry_CopySharedReference(attributeSet, slot) != kVgSuccess) {
        *slot = held;
        return kVgFailure;
    }
    if (held) ZiObject_Dispose(held);
    return kVgSuccess;
}

TVgStatus ZiGeometry_CombineAttributeSets(TVgObject parentSet, TVgObject childSet, TVgObject *trimeshAttributeSet) {
    if (!ZmAssert(trimeshAttributeSet != NULL)) return kVgFailure;
    *trimeshAttributeSet = NULL;
    if (parentSet == NULL || childSet == NULL)
        return ZiGeometry_CopySharedReference(parentSet ? parentSet : childSet, trimeshAttributeSet);
    TVgObject combined = ZiAttributeSet_New();
    if (combined == NULL) return kVgFailure;
    if (ZiAttributeSet_Inherit(parentSet, childSet, combined) != kVgSuccess) {
        ZiObject_Dispose(combined);
        return kVgFailure;
    }
    *trimeshAttributeSet = combined;
    return kVgSuccess;
}

}  // extern "C"

const TVgGeometryRecordMaker ZcGeometryRecordCopy = {ZiGeometry_CopyVertices, ZiGeometry_CopyVertexArray,
                                                     ZiGeometry_CopyAttributeSetArray, ZiGeometry_CopySharedReference};
const TVgGeometryRecordMaker ZcGeometryRecordDuplicate = {ZiGeometry_DuplicateVertices, ZiGeometry_DuplicateVertexArray,
                                                          ZiGeometry_DuplicateAttributeSetArray,
                                                          ZiGeometry_DuplicateSharedObject};
