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
#include "Object/Shape/Geometry/GeometryUtilities.h"
#include "Object/Shape/Geometry/Linear/IndexedTriangle.h"
#include "Object/View/ViewRenderer.h"

#include <string.h>

// Describes the polyhedron to the shared geometry code through one constant table, kKind, which
// names the class, the method lookup and the record's check, copy, duplicate and release. Two
// macros take that table to define the record and vertex functions, and the accessors for a live
// object go through it too. Drawing, bounding and picking start at the method lookup and work on
// the record they are handed, not on the object. The triangle and edge functions work on the
// object's own record; they test no index, so the caller must have done so.
TVgXObjectClass ZgPolyhedronClass;

namespace {

// Declared ahead because kKind stores its address, while its body needs kKind to find the object's
// slot.
TVgStatus iDeleteDecomposition(TVgObject polyhedron);

/* Every vertex counts, also one that no triangle uses. */
TVgStatus iSubmitBoundingPoints(TVgObject, const void *data, TVgObject view) {
    const TVgPolyhedronData *d = (const TVgPolyhedronData *)data;
    // The stride is the size of a whole vertex, so the positions are read in place from between
    // the attribute sets. The address of vertex 0 is taken, so the record must have its vertex
    // array.
    return ZiView_AddBoundingPoints(view, d->numVertices, &d->vertices[0].point, sizeof(TVgVertex3D));
}

// Box and sphere share one method, since both need only the points. Pick types are answered by the
// same switch as method types. NULL tells the asker that this class has no method of that type.
TVgXFunctionPointer iMethods(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeGeometryGetDecomposition: return (TVgXFunctionPointer)ZiPolyhedron_SubmitAsTriangles;
        case kVgXMethodTypeGeometryBoundingBox:
        case kVgXMethodTypeGeometryBoundingSphere: return (TVgXFunctionPointer)iSubmitBoundingPoints;
        case kVgPickTypeWindowPoint: return (TVgXFunctionPointer)ZiPolyhedron_PickWindowPoint;
        case kVgPickTypeWindowRect: return (TVgXFunctionPointer)ZiPolyhedron_PickWindowRect;
        default: return NULL;
    }
}

// Functions that need no object model knowledge are named directly; the attribute set is given as
// a pointer to member, so that generic code can reach the field in any record of this type.
const TVgGeometryKind<TVgPolyhedronData> kKind = {
    .kindClass = {.objectClass = &ZgPolyhedronClass,
                  .type = kVgGeometryTypePolyhedron,
                  .name = "Polyhedron",
                  .methods = iMethods,
                  .fileMethods = ZiGeometryIO_MetaHandler,
                  .instanceSize = sizeof(TVgPolyhedronPrivate)},
    .check = ZiPolyhedronData_Validate,
    .copy = ZiPolyhedronData_Copy,
    .duplicate = ZiPolyhedronData_Duplicate,
    .empty = ZiPolyhedronData_Empty,
    .attributeSet = &TVgPolyhedronData::polyhedronAttributeSet,
    .deleteDecomposition = iDeleteDecomposition,
    .keepsEditIndex = true,
};

TVgPolyhedronData *iData(TVgObject polyhedron) { return ZiGeometryRecord_Get(kKind, polyhedron); }

TVgStatus iDeleteDecomposition(TVgObject polyhedron) {
    TVgPolyhedronPrivate *p = (TVgPolyhedronPrivate *)ZiGeometryRecord_Slot(kKind, polyhedron);
    // The slot is cleared after the release, so a second call finds NULL and disposes of nothing
    // twice.
    if (p->decomposition) ZiObject_Dispose(p->decomposition);
    p->decomposition = NULL;
    return kVgSuccess;
}

}  // namespace

ZmGeometryKind_DefineRecordFunctions(Polyhedron, TVgPolyhedronData, kKind);
// The last argument is the name of the record field that holds the vertex array.
ZmGeometryKind_DefineVertexFunctions(Polyhedron, kKind, vertices);

extern "C" {

TVgBoolean ZiPolyhedron_IsPolyhedron(TVgObject object) { return ZiGeometryKind_Is(kKind.kindClass, object); }

TVgPolyhedronData *ZiPolyhedron_Peek(TVgObject polyhedron) { return iData(polyhedron); }

TVgStatus ZiPolyhedron_SubmitAsTriangles(TVgObject, const void *polyhedronData, TVgObject view) {
    const TVgPolyhedronData *d = (const TVgPolyhedronData *)polyhedronData;
    // Corners keep the order of the triangle's indices: indices 4, 0, 7 submit vertices 4, 0 and 7
    // in turn. Points and sets are borrowed from the record, without new references, so it must
    // stay unchanged during the call. The indices are used unchecked.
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
        // Only a failed status ends the loop, and triangles submitted before it stay submitted;
        // the built flag has no influence here.
        if (ZiTriangle_SubmitIndexed(view, points, sets, d->polyhedronAttributeSet, triangle.triangleAttributeSet,
                                     &built) != kVgSuccess)
            return kVgFailure;
    }
    return kVgSuccess;
}

/* One triangle or edge ------------------------------------------------------------------ */

TVgStatus ZiPolyhedron_GetTriangleData(TVgObject polyhedron, uint32_t index, TVgPolyhedronTriangleData *triangle) {
    const TVgPolyhedronTriangleData &own = iData(polyhedron)->triangles[index];
    TVgObject set;
    // The reference is taken before anything is written, so on failure the caller's record is
    // untouched. The assignment that follows also copies the object's own set pointer, which the
    // next line must replace with the reference made for the caller.
    if (ZiGeometry_CopySharedReference(own.triangleAttributeSet, &set) != kVgSuccess) return kVgFailure;
    *triangle = own;
    triangle->triangleAttributeSet = set;
    return kVgSuccess;
}

TVgStatus ZiPolyhedron_SetTriangleData(TVgObject polyhedron, uint32_t index,
                                       const TVgPolyhedronTriangleData *triangle) {
    TVgPolyhedronTriangleData &own = iData(polyhedron)->triangles[index];
    // The set goes first because it is the one step that can fail; after a failure the indices and
    // the edge flags are still the old ones. Edge records that name this triangle are not
    // adjusted.
    if (ZiGeometry_ReplaceAttributeSet(&own.triangleAttributeSet, triangle->triangleAttributeSet) != kVgSuccess)
        return kVgFailure;
    memcpy(own.vertexIndices, triangle->vertexIndices, sizeof own.vertexIndices);
    own.edgeFlag = triangle->edgeFlag;
    return kVgSuccess;
}

TVgStatus ZiPolyhedron_GetEdgeData(TVgObject polyhedron, uint32_t index, TVgPolyhedronEdgeData *edge) {
    const TVgPolyhedronEdgeData &own = iData(polyhedron)->edges[index];
    TVgObject set;
    // Same order as for a triangle: reference first, then the plain fields, then the caller's own
    // set over the copied pointer.
    if (ZiGeometry_CopySharedReference(own.edgeAttributeSet, &set) != kVgSuccess) return kVgFailure;
    *edge = own;
    edge->edgeAttributeSet = set;
    return kVgSuccess;
}

TVgStatus ZiPolyhedron_SetEdgeData(TVgObject polyhedron, uint32_t index, const TVgPolyhedronEdgeData *edge) {
    TVgPolyhedronEdgeData &own = iData(polyhedron)->edges[index];
    // As with a triangle, the step that can fail comes before the two index pairs, so that they
    // change together or not at all.
    if (ZiGeometry_ReplaceAttributeSet(&own.edgeAttributeSet, edge->edgeAttributeSet) != kVgSuccess) return kVgFailure;
    memcpy(own.vertexIndices, edge->vertexIndices, sizeof own.vertexIndices);
    memcpy(own.triangleIndices, edge->triangleIndices, sizeof own.triangleIndices);
    return kVgSuccess;
}

}  // extern "C"
