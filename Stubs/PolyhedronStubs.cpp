/*
 * Exported entry points of the polyhedron: made from, submitted as, read
 * into and emptied from its record, and the edits of one vertex, triangle
 * or edge. Records, indices and attribute sets are checked before the
 * library is entered, so a refused call changes nothing.
 */
#include "VgGeometry.h"

#include "VgErrors.h"

#include "Object/AttributeSet.h"
#include "Object/Object.h"
#include "Object/Shape/Geometry/Linear/Polyhedron.h"
#include "Object/View/ViewRenderer.h"
#include "System/ErrorManager.h"
#include "System/Stub.h"

namespace {

#define ZmCheck_Polyhedron(polyhedron) ZmStub_CheckObjectIs((polyhedron), ZiPolyhedron_IsPolyhedron, "polyhedron")

/* An index below the count of the object's array. */
bool iCheckIndex(uint32_t index, uint32_t count, const char *name) {
    if (index < count) return true;
    ZmError_Post(kVgErrorParameterOutOfRange, name);
    return false;
}

const TVgPolyhedronData &iData(TVgObject polyhedron) { return *ZiPolyhedron_GetData(polyhedron); }

bool iCheckVertex(TVgObject polyhedron, uint32_t index) {
    return iCheckIndex(index, iData(polyhedron).numVertices, "index");
}

}  // namespace

extern "C" {

TVgObject VgPolyhedron_New(const TVgPolyhedronData *polyhedronData) {
    if (!ZmStub_CheckPointer(polyhedronData, "polyhedronData") || !ZiPolyhedronData_Validate(polyhedronData))
        return NULL;
    if (!ZiStub_Enter()) return NULL;
    TVgObject polyhedron = ZiPolyhedron_NewFromData((TVgPolyhedronData *)polyhedronData, kVgTrue);
    ZiStub_Leave();
    return polyhedron;
}

TVgStatus VgPolyhedron_Submit(const TVgPolyhedronData *polyhedronData, TVgObject view) {
    if (!ZmStub_CheckPointer(polyhedronData, "polyhedronData") || !ZmStub_CheckObjectIs(view, ZiView_IsView, "view") ||
        !ZiPolyhedronData_Validate(polyhedronData))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiPolyhedron_Submit(polyhedronData, view); });
}

TVgStatus VgPolyhedron_SetData(TVgObject polyhedron, const TVgPolyhedronData *polyhedronData) {
    if (!ZmCheck_Polyhedron(polyhedron) || !ZmStub_CheckPointer(polyhedronData, "polyhedronData") ||
        !ZiPolyhedronData_Validate(polyhedronData))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiPolyhedron_SetData(polyhedron, polyhedronData); });
}

TVgStatus VgPolyhedron_GetData(TVgObject polyhedron, TVgPolyhedronData *polyhedronData) {
    if (!ZmCheck_Polyhedron(polyhedron) || !ZmStub_CheckPointer(polyhedronData, "polyhedronData")) return kVgFailure;
    return ZiStub_Run([&] { return ZiPolyhedronData_Copy(ZiPolyhedron_GetData(polyhedron), polyhedronData); });
}

TVgStatus VgPolyhedron_EmptyData(TVgPolyhedronData *polyhedronData) {
    if (!ZmStub_CheckPointer(polyhedronData, "polyhedronData")) return kVgFailure;
    return ZiStub_Run([&] { return ZiPolyhedronData_Empty(polyhedronData); });
}

TVgStatus VgPolyhedron_GetVertexPosition(TVgObject polyhedron, uint32_t index, TVgPoint3D *point) {
    if (!ZmCheck_Polyhedron(polyhedron) || !ZmStub_CheckPointer(point, "point") || !iCheckVertex(polyhedron, index))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiPolyhedron_GetVertexPosition(polyhedron, index, point); });
}

TVgStatus VgPolyhedron_SetVertexPosition(TVgObject polyhedron, uint32_t index, const TVgPoint3D *point) {
    if (!ZmCheck_Polyhedron(polyhedron) || !ZmStub_CheckPointer(point, "point") || !iCheckVertex(polyhedron, index))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiPolyhedron_SetVertexPosition(polyhedron, index, point); });
}

TVgStatus VgPolyhedron_GetVertexAttributeSet(TVgObject polyhedron, uint32_t index, TVgObject *attributeSet) {
    if (!ZmCheck_Polyhedron(polyhedron) || !ZmStub_CheckPointer(attributeSet, "attributeSet") ||
        !iCheckVertex(polyhedron, index))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiPolyhedron_GetVertexAttributeSet(polyhedron, index, attributeSet); });
}

/* A vertex's set cannot be removed this way: NULL is refused. */
TVgStatus VgPolyhedron_SetVertexAttributeSet(TVgObject polyhedron, uint32_t index, TVgObject attributeSet) {
    if (!ZmCheck_Polyhedron(polyhedron) || !ZmStub_CheckPointer(attributeSet, "attributeSet") ||
        !ZmStub_CheckObjectIs(attributeSet, ZiAttributeSet_IsAttributeSet, "attributeSet") ||
        !iCheckVertex(polyhedron, index))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiPolyhedron_SetVertexAttributeSet(polyhedron, index, attributeSet); });
}

TVgStatus VgPolyhedron_GetTriangleData(TVgObject polyhedron, uint32_t triangleIndex,
                                       TVgPolyhedronTriangleData *triangleData) {
    if (!ZmCheck_Polyhedron(polyhedron) || !ZmStub_CheckPointer(triangleData, "triangleData") ||
        !iCheckIndex(triangleIndex, iData(polyhedron).numTriangles, "triangleIndex"))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiPolyhedron_GetTriangleData(polyhedron, triangleIndex, triangleData); });
}

TVgStatus VgPolyhedron_SetTriangleData(TVgObject polyhedron, uint32_t triangleIndex,
                                       const TVgPolyhedronTriangleData *triangleData) {
    if (!ZmCheck_Polyhedron(polyhedron) || !ZmStub_CheckPointer(triangleData, "triangleData") ||
        !iCheckIndex(triangleIndex, iData(polyhedron).numTriangles, "triangleIndex") ||
        !ZiPolyhedronData_ValidateTriangle(triangleData, iData(polyhedron).numVertices))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiPolyhedron_SetTriangleData(polyhedron, triangleIndex, triangleData); });
}

TVgStatus VgPolyhedron_GetEdgeData(TVgObject polyhedron, uint32_t edgeIndex, TVgPolyhedronEdgeData *edgeData) {
    if (!ZmCheck_Polyhedron(polyhedron) || !ZmStub_CheckPointer(edgeData, "edgeData") ||
        !iCheckIndex(edgeIndex, iData(polyhedron).numEdges, "edgeIndex"))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiPolyhedron_GetEdgeData(polyhedron, edgeIndex, edgeData); });
}

TVgStatus VgPolyhedron_SetEdgeData(TVgObject polyhedron, uint32_t edgeIndex, const TVgPolyhedronEdgeData *edgeData) {
    if (!ZmCheck_Polyhedron(polyhedron) || !ZmStub_CheckPointer(edgeData, "edgeData") ||
        !iCheckIndex(edgeIndex, iData(polyhedron).numEdges, "edgeIndex") ||
        !ZiPolyhedronData_ValidateEdge(edgeData, iData(polyhedron).numVertices, iData(polyhedron).numTriangles))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiPolyhedron_SetEdgeData(polyhedron, edgeIndex, edgeData); });
}

}  // extern "C"
