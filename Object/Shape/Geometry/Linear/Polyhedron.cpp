/*
 * The polyhedron class: objects that own their record, the methods the
 * object model and the frame loops call (delete, duplicate, peek, bounding
 * points, attribute set, decomposition into triangles), and the edits of one
 * vertex, triangle or edge. Edits change the record in place and leave the
 * object's edit index as it was.
 */
#include "Object/Shape/Geometry/Linear/Polyhedron.h"

#include "VgPick.h"

#include "IO/ObjectIO.h"
#include "Object/Renderer/BoundingRenderer.h"
#include "Object/Shape/Geometry/Geometry.h"
#include "Object/Shape/Geometry/GeometryKind.h"
#include "Object/Shape/Geometry/GeometryRecord.h"
#include "Object/Shape/Geometry/GeometryUtilities.h"
#include "Object/Shape/Geometry/Linear/IndexedTriangle.h"
#include "Object/View/ViewRenderer.h"

#include <string.h>

TVgXObjectClass ZgPolyhedronClass;

namespace {

void iClear(TVgPolyhedronData *record) { memset(record, 0, sizeof *record); }

const TVgRecordKind<TVgPolyhedronData> kKind = {&ZgPolyhedronClass,
                                                sizeof(TVgPolyhedronPrivate),
                                                ZiPolyhedronData_Copy,
                                                ZiPolyhedronData_Duplicate,
                                                ZiPolyhedronData_Empty,
                                                iClear,
                                                "Polyhedron"};

TVgPolyhedronData *iData(TVgObject polyhedron) { return ZiGeometryRecord_Get(kKind, polyhedron); }

TVgPolyhedronPrivate *iPrivate(TVgObject polyhedron) {
    return (TVgPolyhedronPrivate *)((char *)polyhedron + ZgPolyhedronClass->instanceOffset);
}

/* Methods of the class ---------------------------------------------------------------------- */

TVgStatus iDeleteDecomposition(TVgObject polyhedron) {
    TVgPolyhedronPrivate *p = iPrivate(polyhedron);
    if (p->decomposition) ZiObject_Dispose(p->decomposition);
    p->decomposition = NULL;
    return kVgSuccess;
}

void iDelete(TVgObject polyhedron, void *) {
    ZiGeometryRecord_Delete(kKind, polyhedron);
    iDeleteDecomposition(polyhedron);
}

TVgObject iDuplicate(TVgObject polyhedron) { return ZiGeometryRecord_Duplicate(kKind, polyhedron); }

const void *iPeekData(TVgObject polyhedron) { return iData(polyhedron); }

/* Every vertex counts, also one that no triangle uses. */
TVgStatus iSubmitBoundingPoints(TVgObject, const void *data, TVgObject view) {
    const TVgPolyhedronData *d = (const TVgPolyhedronData *)data;
    return ZiView_AddBoundingPoints(view, d->numVertices, &d->vertices[0].point, sizeof(TVgVertex3D));
}

TVgStatus iGetAttributeSet(TVgObject polyhedron, TVgObject *attributeSet) {
    return ZiGeometry_CopySharedReference(iData(polyhedron)->polyhedronAttributeSet, attributeSet);
}

TVgStatus iSetAttributeSet(TVgObject polyhedron, TVgObject attributeSet) {
    return ZiGeometry_ReplaceAttributeSet(&iData(polyhedron)->polyhedronAttributeSet, attributeSet);
}

}  // namespace

extern "C" {

/* The class ---------------------------------------------------------------------------------- */

TVgXFunctionPointer ZiPolyhedron_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectDelete: return (TVgXFunctionPointer)iDelete;
        case kVgXMethodTypeObjectCopy: return (TVgXFunctionPointer)iDuplicate;
        case kVgXMethodTypeObjectPeek: return (TVgXFunctionPointer)iPeekData;
        case kVgXMethodTypeObjectIsDrawable: return VgXMethod_FromValue(1);
        case kVgXMethodTypeGeometryGetDecomposition: return (TVgXFunctionPointer)ZiPolyhedron_SubmitAsTriangles;
        case kVgXMethodTypeGeometryDeleteDecomposition: return (TVgXFunctionPointer)iDeleteDecomposition;
        case kVgXMethodTypeGeometryBoundingBox:
        case kVgXMethodTypeGeometryBoundingSphere: return (TVgXFunctionPointer)iSubmitBoundingPoints;
        case kVgXMethodTypeGeometryGetAttributeSet: return (TVgXFunctionPointer)iGetAttributeSet;
        case kVgXMethodTypeGeometrySetAttributeSet: return (TVgXFunctionPointer)iSetAttributeSet;
        case kVgPickTypeWindowPoint: return (TVgXFunctionPointer)ZiPolyhedron_PickWindowPoint;
        case kVgPickTypeWindowRect: return (TVgXFunctionPointer)ZiPolyhedron_PickWindowRect;
        default: return ZiGeometryIO_MetaHandler(kVgGeometryTypePolyhedron, methodType);
    }
}

TVgStatus ZiPolyhedron_RegisterClass(void) {
    return ZiGeometryKind_Register(&ZgPolyhedronClass, kVgGeometryTypePolyhedron, "Polyhedron",
                                   ZiPolyhedron_MetaHandler);
}

TVgBoolean ZiPolyhedron_IsPolyhedron(TVgObject object) {
    return ZiGeometry_GetType(object) == kVgGeometryTypePolyhedron ? kVgTrue : kVgFalse;
}

TVgPolyhedronData *ZiPolyhedron_GetData(TVgObject polyhedron) { return iData(polyhedron); }

/* Objects and records ---------------------------------------------------------------------- */

TVgObject ZiPolyhedron_NewFromData(TVgPolyhedronData *polyhedronData, TVgBoolean copy) {
    return ZiGeometryRecord_NewObject(kKind, polyhedronData, copy);
}

TVgStatus ZiPolyhedron_Submit(const TVgPolyhedronData *polyhedronData, TVgObject view) {
    return ZiGeometryKind_SubmitRecord(ZgPolyhedronClass, "Polyhedron", polyhedronData, view);
}

TVgStatus ZiPolyhedron_SetData(TVgObject polyhedron, const TVgPolyhedronData *polyhedronData) {
    return ZiGeometryRecord_Replace(kKind, polyhedron, polyhedronData);
}

TVgStatus ZiPolyhedron_SubmitAsTriangles(TVgObject, const void *polyhedronData, TVgObject view) {
    const TVgPolyhedronData *d = (const TVgPolyhedronData *)polyhedronData;
    for (uint32_t t = 0; t < d->numTriangles; ++t) {
        const TVgPolyhedronTriangleData &triangle = d->triangles[t];
        const TVgPoint3D *points[3];
        TVgObject sets[3];
        for (int k = 0; k < 3; ++k) {
            const TVgVertex3D &vertex = d->vertices[triangle.vertexIndices[k]];
            points[k] = &vertex.point;
            sets[k] = vertex.attributeSet;
        }
        TVgBoolean built;
        if (ZiTriangle_SubmitIndexed(view, points, sets, d->polyhedronAttributeSet, triangle.triangleAttributeSet,
                                     &built) != kVgSuccess)
            return kVgFailure;
    }
    return kVgSuccess;
}

/* One vertex, triangle or edge ------------------------------------------------------------------ */

TVgStatus ZiPolyhedron_GetVertexPosition(TVgObject polyhedron, uint32_t index, TVgPoint3D *point) {
    *point = iData(polyhedron)->vertices[index].point;
    return kVgSuccess;
}

TVgStatus ZiPolyhedron_SetVertexPosition(TVgObject polyhedron, uint32_t index, const TVgPoint3D *point) {
    iData(polyhedron)->vertices[index].point = *point;
    return kVgSuccess;
}

TVgStatus ZiPolyhedron_GetVertexAttributeSet(TVgObject polyhedron, uint32_t index, TVgObject *attributeSet) {
    return ZiGeometry_CopySharedReference(iData(polyhedron)->vertices[index].attributeSet, attributeSet);
}

TVgStatus ZiPolyhedron_SetVertexAttributeSet(TVgObject polyhedron, uint32_t index, TVgObject attributeSet) {
    return ZiGeometry_ReplaceAttributeSet(&iData(polyhedron)->vertices[index].attributeSet, attributeSet);
}

TVgStatus ZiPolyhedron_GetTriangleData(TVgObject polyhedron, uint32_t index, TVgPolyhedronTriangleData *triangle) {
    const TVgPolyhedronTriangleData &own = iData(polyhedron)->triangles[index];
    TVgObject set;
    if (ZiGeometry_CopySharedReference(own.triangleAttributeSet, &set) != kVgSuccess) return kVgFailure;
    *triangle = own;
    triangle->triangleAttributeSet = set;
    return kVgSuccess;
}

TVgStatus ZiPolyhedron_SetTriangleData(TVgObject polyhedron, uint32_t index,
                                       const TVgPolyhedronTriangleData *triangle) {
    TVgPolyhedronTriangleData &own = iData(polyhedron)->triangles[index];
    if (ZiGeometry_ReplaceAttributeSet(&own.triangleAttributeSet, triangle->triangleAttributeSet) != kVgSuccess)
        return kVgFailure;
    memcpy(own.vertexIndices, triangle->vertexIndices, sizeof own.vertexIndices);
    own.edgeFlag = triangle->edgeFlag;
    return kVgSuccess;
}

TVgStatus ZiPolyhedron_GetEdgeData(TVgObject polyhedron, uint32_t index, TVgPolyhedronEdgeData *edge) {
    const TVgPolyhedronEdgeData &own = iData(polyhedron)->edges[index];
    TVgObject set;
    if (ZiGeometry_CopySharedReference(own.edgeAttributeSet, &set) != kVgSuccess) return kVgFailure;
    *edge = own;
    edge->edgeAttributeSet = set;
    return kVgSuccess;
}

TVgStatus ZiPolyhedron_SetEdgeData(TVgObject polyhedron, uint32_t index, const TVgPolyhedronEdgeData *edge) {
    TVgPolyhedronEdgeData &own = iData(polyhedron)->edges[index];
    if (ZiGeometry_ReplaceAttributeSet(&own.edgeAttributeSet, edge->edgeAttributeSet) != kVgSuccess) return kVgFailure;
    memcpy(own.vertexIndices, edge->vertexIndices, sizeof own.vertexIndices);
    memcpy(own.triangleIndices, edge->triangleIndices, sizeof own.triangleIndices);
    return kVgSuccess;
}

}  // extern "C"
