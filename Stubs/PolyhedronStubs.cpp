/*
 * Exported entry points of the polyhedron: made from, submitted as, read
 * into and emptied from its record, and the edits of one vertex, triangle
 * or edge. Records, indices and attribute sets are checked before the
 * library is entered, so a refused call changes nothing.
 */
#include "Object/Shape/Geometry/GeometryKindExports.h"
#include "Object/Shape/Geometry/Linear/Polyhedron.h"

namespace {

/* An index below the count of the object's array. */
bool iCheckIndex(uint32_t index, uint32_t count, const char *name) {
    if (index < count) return true;
    ZmError_Post(kVgErrorParameterOutOfRange, name);
    return false;
}

const TVgPolyhedronData &iData(TVgObject polyhedron) { return *ZiPolyhedron_Peek(polyhedron); }

}  // namespace

extern "C" {

ZmGeometryExports_Define(Polyhedron, TVgPolyhedronData, polyhedron, polyhedronData, ZiPolyhedronData_Validate,
                         ZiPolyhedronData_Validate);
/* A vertex's set cannot be removed this way: NULL is refused. */
ZmGeometryExport_VertexFieldsChecked(Polyhedron, polyhedron, point, iData(polyhedron).numVertices,
                                     ZmStub_CheckPointer(attributeSet, "attributeSet") &&
                                         ZmStub_CheckObjectIs(attributeSet, ZiAttributeSet_IsAttributeSet,
                                                              "attributeSet"));

TVgStatus VgPolyhedron_GetTriangleData(TVgObject polyhedron, uint32_t triangleIndex,
                                       TVgPolyhedronTriangleData *triangleData) {
    if (!ZmGeometryExport_CheckObject(Polyhedron, polyhedron) || !ZmStub_CheckPointer(triangleData, "triangleData") ||
        !iCheckIndex(triangleIndex, iData(polyhedron).numTriangles, "triangleIndex"))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiPolyhedron_GetTriangleData(polyhedron, triangleIndex, triangleData); });
}

TVgStatus VgPolyhedron_SetTriangleData(TVgObject polyhedron, uint32_t triangleIndex,
                                       const TVgPolyhedronTriangleData *triangleData) {
    if (!ZmGeometryExport_CheckObject(Polyhedron, polyhedron) || !ZmStub_CheckPointer(triangleData, "triangleData") ||
        !iCheckIndex(triangleIndex, iData(polyhedron).numTriangles, "triangleIndex") ||
        !ZiPolyhedronData_ValidateTriangle(triangleData, iData(polyhedron).numVertices))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiPolyhedron_SetTriangleData(polyhedron, triangleIndex, triangleData); });
}

TVgStatus VgPolyhedron_GetEdgeData(TVgObject polyhedron, uint32_t edgeIndex, TVgPolyhedronEdgeData *edgeData) {
    if (!ZmGeometryExport_CheckObject(Polyhedron, polyhedron) || !ZmStub_CheckPointer(edgeData, "edgeData") ||
        !iCheckIndex(edgeIndex, iData(polyhedron).numEdges, "edgeIndex"))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiPolyhedron_GetEdgeData(polyhedron, edgeIndex, edgeData); });
}

TVgStatus VgPolyhedron_SetEdgeData(TVgObject polyhedron, uint32_t edgeIndex, const TVgPolyhedronEdgeData *edgeData) {
    if (!ZmGeometryExport_CheckObject(Polyhedron, polyhedron) || !ZmStub_CheckPointer(edgeData, "edgeData") ||
        !iCheckIndex(edgeIndex, iData(polyhedron).numEdges, "edgeIndex") ||
        !ZiPolyhedronData_ValidateEdge(edgeData, iData(polyhedron).numVertices, iData(polyhedron).numTriangles))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiPolyhedron_SetEdgeData(polyhedron, edgeIndex, edgeData); });
}

}  // extern "C"
