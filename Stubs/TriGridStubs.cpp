/*
 * Exported entry points of the tri-grid: made from, submitted as, read into
 * and emptied from its record, and the edits of one vertex or facet.
 * Records, indices and attribute sets are checked before the library is
 * entered, so a refused call changes nothing.
 */
#include "Object/Shape/Geometry/GeometryKindExports.h"
#include "Object/Shape/Geometry/Linear/TriGrid.h"

namespace {

// Returns true when index lies in 0 to count - 1; otherwise posts the range error under the
// parameter's name and returns false, so callers can chain it with &&. With count 4, index 3
// passes and 4 is refused. A count of 0 refuses every index, and being unsigned, no index can be
// negative.
bool iCheckBelow(uint32_t index, uint32_t count, const char *name) {
    if (index < count) return true;
    ZmError_Post(kVgErrorParameterOutOfRange, name);
    return false;
}

// The grid must already have passed the object check, because its record is read here without a
// test. The row is tested first and && stops there, so when both indices are out only rowIndex is
// reported. With 3 rows and 5 columns, (2, 4) passes but (4, 2) fails on the row.
bool iCheckVertex(TVgObject triGrid, uint32_t row, uint32_t column) {
    const TVgTriGridData *d = ZiTriGrid_Peek(triGrid);
    return iCheckBelow(row, d->numRows, "rowIndex") && iCheckBelow(column, d->numColumns, "columnIndex");
}

// The bound is the number of triangles worked out from the record, not the number of vertices, so
// a facet index must not be passed through iCheckVertex.
bool iCheckFacet(TVgObject triGrid, uint32_t faceIndex) {
    return iCheckBelow(faceIndex, ZiTriGrid_NumTriangles(ZiTriGrid_Peek(triGrid)), "faceIndex");
}

}  // namespace

extern "C" {

ZmGeometryExports_Define(TriGrid, TVgTriGridData, triGrid, triGridData, ZiTriGridData_Validate, ZiTriGridData_Validate);

TVgStatus VgTriGrid_GetVertexPosition(TVgObject triGrid, uint32_t rowIndex, uint32_t columnIndex,
                                      TVgPoint3D *position) {
    // The order matters: || stops at the first failure, so iCheckVertex reads the record only once
    // the object is known to be a tri-grid, and one bad call posts no more than one of these
    // refusals.
    if (!ZmGeometryExport_CheckObject(TriGrid, triGrid) || !ZmStub_CheckPointer(position, "position") ||
        !iCheckVertex(triGrid, rowIndex, columnIndex))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiTriGrid_GetVertexPosition(triGrid, rowIndex, columnIndex, position); });
}

TVgStatus VgTriGrid_SetVertexPosition(TVgObject triGrid, uint32_t rowIndex, uint32_t columnIndex,
                                      const TVgPoint3D *position) {
    if (!ZmGeometryExport_CheckObject(TriGrid, triGrid) || !ZmStub_CheckPointer(position, "position") ||
        !iCheckVertex(triGrid, rowIndex, columnIndex))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiTriGrid_SetVertexPosition(triGrid, rowIndex, columnIndex, position); });
}

TVgStatus VgTriGrid_GetVertexAttributeSet(TVgObject triGrid, uint32_t rowIndex, uint32_t columnIndex,
                                          TVgObject *attributeSet) {
    if (!ZmGeometryExport_CheckObject(TriGrid, triGrid) || !ZmStub_CheckPointer(attributeSet, "attributeSet") ||
        !iCheckVertex(triGrid, rowIndex, columnIndex))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiTriGrid_GetVertexAttributeSet(triGrid, rowIndex, columnIndex, attributeSet); });
}

TVgStatus VgTriGrid_SetVertexAttributeSet(TVgObject triGrid, uint32_t rowIndex, uint32_t columnIndex,
                                          TVgObject attributeSet) {
    // The set is tested before the indices, so a call with both a bad set and a bad index is
    // refused for the set.
    if (!ZmGeometryExport_CheckObject(TriGrid, triGrid) || !ZmGeometryExport_CheckSet(attributeSet) ||
        !iCheckVertex(triGrid, rowIndex, columnIndex))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiTriGrid_SetVertexAttributeSet(triGrid, rowIndex, columnIndex, attributeSet); });
}

TVgStatus VgTriGrid_GetFacetAttributeSet(TVgObject triGrid, uint32_t faceIndex, TVgObject *facetAttributeSet) {
    if (!ZmGeometryExport_CheckObject(TriGrid, triGrid) ||
        !ZmStub_CheckPointer(facetAttributeSet, "facetAttributeSet") || !iCheckFacet(triGrid, faceIndex))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiTriGrid_GetFacetAttributeSet(triGrid, faceIndex, facetAttributeSet); });
}

TVgStatus VgTriGrid_SetFacetAttributeSet(TVgObject triGrid, uint32_t faceIndex, TVgObject facetAttributeSet) {
    // As with vertices, the object check has to stay ahead of iCheckFacet, which reads the grid's
    // record to count its triangles.
    if (!ZmGeometryExport_CheckObject(TriGrid, triGrid) || !ZmGeometryExport_CheckSet(facetAttributeSet) ||
        !iCheckFacet(triGrid, faceIndex))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiTriGrid_SetFacetAttributeSet(triGrid, faceIndex, facetAttributeSet); });
}

}  // extern "C"
