/*
 * The trimesh class: objects that own their record, the methods the object
 * model and the frame loops call (delete, duplicate, peek, bounding points,
 * attribute set, decomposition into triangles), and the internal
 * constructors and record access the rest of the library uses.
 */
#include "Object/Shape/Geometry/Linear/TriMesh.h"

#include "VgPick.h"

#include "IO/ObjectIO.h"
#include "Object/AttributeSet.h"
#include "Object/Renderer/BoundingRenderer.h"
#include "Object/SharedObject.h"
#include "Object/Shape/Geometry/Geometry.h"
#include "Object/Shape/Geometry/GeometryKind.h"
#include "Object/Shape/Geometry/GeometryUtilities.h"
#include "Object/Shape/Geometry/Linear/TriMeshPickCache.h"
#include "Object/Shape/Geometry/Linear/Triangle.h"
#include "Object/View/ViewRenderer.h"
#include "System/Memory.h"

#include <string.h>

TVgXObjectClass ZgTriMeshClass;

namespace {

void iClear(TVgTriMeshData *record) {
    memset(record, 0, sizeof *record);
    record->bBox.isEmpty = kVgTrue;
}

/* Every point counts, also one that no triangle uses. */
TVgStatus iSubmitBoundingPoints(TVgObject, const void *data, TVgObject view) {
    const TVgTriMeshData *record = (const TVgTriMeshData *)data;
    return ZiView_AddBoundingPoints(view, record->numPoints, record->points, sizeof(TVgPoint3D));
}

TVgXFunctionPointer iMethods(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeGeometryGetDecomposition: return (TVgXFunctionPointer)ZiTriMesh_GetDecomposition;
        case kVgXMethodTypeGeometryBoundingBox:
        case kVgXMethodTypeGeometryBoundingSphere: return (TVgXFunctionPointer)iSubmitBoundingPoints;
        case kVgPickTypeWindowPoint: return (TVgXFunctionPointer)ZiTriMesh_PickWindowPoint;
        case kVgPickTypeWindowRect: return (TVgXFunctionPointer)ZiTriMesh_PickWindowRect;
        default: return NULL;
    }
}

const TVgGeometryKind<TVgTriMeshData> kKind = {
    .kindClass = {.objectClass = &ZgTriMeshClass,
                  .type = kVgGeometryTypeTriMesh,
                  .name = "TriMesh",
                  .methods = iMethods,
                  .fileMethods = ZiGeometryIO_MetaHandler,
                  .instanceSize = sizeof(TVgTriMeshPrivate)},
    .check = ZiTriMeshData_Validate,
    .copy = ZiTriMeshData_Copy,
    .duplicate = ZiTriMeshData_Duplicate,
    .empty = ZiTriMeshData_Empty,
    .attributeSet = &TVgTriMeshData::triMeshAttributeSet,
    .deleteDecomposition = ZiTriMesh_DeleteDecomposition,
    .clear = iClear,
};

/* Decomposition ---------------------------------------------------------------------------- */

/* The value of element i of an attribute array, when the element carries
 * it. */
const void *iValue(const TVgTriMeshAttributeData &a, uint32_t i, uint32_t size) {
    if (a.attributeUseArray && a.attributeUseArray[i] == 0) return NULL;
    return (const char *)a.data + (size_t)i * size;
}

/* The element sizes of a record's attribute arrays, looked up once. */
struct iArraySizes {
    uint32_t *sizes = NULL;
    ~iArraySizes() { ZiMemory_Free(sizes); }
    bool Fill(const TVgTriMeshAttributeData *arrays, uint32_t count) {
        if (count == 0) return true;
        if ((sizes = (uint32_t *)ZiMemory_Allocate(count * (uint32_t)sizeof(uint32_t))) == NULL) return false;
        for (uint32_t k = 0; k < count; ++k)
            if (ZiElementType_GetElementSize(arrays[k].attributeType, &sizes[k]) != kVgSuccess) return false;
        return true;
    }
};

/* A new set holding element i's value of every array that gives it one; NULL
 * (and success) when none does. */
TVgStatus iElementSet(const TVgTriMeshAttributeData *arrays, uint32_t count, const uint32_t *sizes, uint32_t i,
                      TVgObject *set) {
    *set = NULL;
    for (uint32_t k = 0; k < count; ++k) {
        const void *value = iValue(arrays[k], i, sizes[k]);
        if (value == NULL) continue;
        if (*set == NULL && (*set = ZiAttributeSet_New()) == NULL) return kVgFailure;
        if (ZiAttributeSet_Add(*set, arrays[k].attributeType, value) != kVgSuccess) {
            ZiObject_Dispose(*set);
            *set = NULL;
            return kVgFailure;
        }
    }
    return kVgSuccess;
}

void iTriangle_Release(TVgTriangleData *triangle) { ZiTriangleData_Empty(triangle); }

/* The triangle data of trimesh triangle t: each corner its point and a set
 * of its own with the point's values, the triangle the triangle's values
 * over the mesh's set. */
TVgStatus iTriangle_Build(const TVgTriMeshData *d, const iArraySizes &vertexSizes, const iArraySizes &triangleSizes,
                          uint32_t t, TVgTriangleData *triangle) {
    memset(triangle, 0, sizeof *triangle);
    for (int k = 0; k < 3; ++k) {
        const uint32_t index = d->triangles[t].pointIndices[k];
        triangle->vertices[k].point = d->points[index];
        if (iElementSet(d->vertexAttributeTypes, d->numVertexAttributeTypes, vertexSizes.sizes, index,
                        &triangle->vertices[k].attributeSet) != kVgSuccess) {
            iTriangle_Release(triangle);
            return kVgFailure;
        }
    }
    if (d->numTriangleAttributeTypes == 0 && d->triMeshAttributeSet == NULL) return kVgSuccess;
    TVgObject own = NULL;
    if (iElementSet(d->triangleAttributeTypes, d->numTriangleAttributeTypes, triangleSizes.sizes, t, &own) !=
        kVgSuccess) {
        iTriangle_Release(triangle);
        return kVgFailure;
    }
    const TVgStatus combined =
        ZiGeometry_CombineAttributeSets(d->triMeshAttributeSet, own, &triangle->triangleAttributeSet);
    if (own) ZiObject_Dispose(own);
    if (combined != kVgSuccess) iTriangle_Release(triangle);
    return combined;
}

}  // namespace

ZmGeometryKind_DefineRecordFunctions(TriMesh, TVgTriMeshData, kKind);

extern "C" {

TVgBoolean ZiTriMesh_IsTriMesh(TVgObject object) { return ZiGeometryKind_Is(kKind.kindClass, object); }

TVgTriMeshPrivate *ZiTriMesh_GetPrivate(TVgObject triMesh) {
    return (TVgTriMeshPrivate *)ZiGeometryRecord_Slot(kKind, triMesh);
}

/* Run after every edit and at deletion (the record gone by then): what
 * picks keep of the record goes with it. */
TVgStatus ZiTriMesh_DeleteDecomposition(TVgObject triMesh) {
    TVgTriMeshPrivate *p = ZiTriMesh_GetPrivate(triMesh);
    if (p->decomposition) ZiObject_Dispose(p->decomposition);
    p->decomposition = NULL;
    ZiTriMeshPickCache_Drop(&p->pickCache, p->data != NULL);
    return kVgSuccess;
}

/* One triangle per trimesh triangle, in order; every set handed to the
 * renderer is made for that triangle alone and not touched after. */
TVgStatus ZiTriMesh_GetDecomposition(TVgObject, const void *triMeshData, TVgObject view) {
    const TVgTriMeshData *d = (const TVgTriMeshData *)triMeshData;
    iArraySizes vertexSizes, triangleSizes;
    if (!vertexSizes.Fill(d->vertexAttributeTypes, d->numVertexAttributeTypes) ||
        !triangleSizes.Fill(d->triangleAttributeTypes, d->numTriangleAttributeTypes))
        return kVgFailure;
    for (uint32_t t = 0; t < d->numTriangles; ++t) {
        TVgTriangleData triangle;
        if (iTriangle_Build(d, vertexSizes, triangleSizes, t, &triangle) != kVgSuccess) return kVgFailure;
        const TVgStatus status = ZiTriangle_Submit(&triangle, view);
        iTriangle_Release(&triangle);
        if (status != kVgSuccess) return kVgFailure;
    }
    return kVgSuccess;
}

}  // extern "C"
