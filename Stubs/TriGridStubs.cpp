/*
 * Exported entry points of the tri-grid: made from, submitted as, read into
 * and emptied from its record, and the edits of one vertex or facet.
 * Records, indices and attribute sets are checked before the library is
 * entered, so a refused call changes nothing.
 */
#include "VgGeometry.h"

#include "VgErrors.h"

#include "Object/AttributeSet.h"
#include "Object/Object.h"
#include "Object/Shape/Geometry/Linear/TriGrid.h"
#include "Object/View/ViewRenderer.h"
#include "System/ErrorManager.h"
#include "System/Stub.h"

namespace {

#define ZmCheck_TriGrid(triGrid) ZmStub_CheckObjectIs((triGrid), ZiTriGrid_IsTriGrid, "triGrid")

bool iCheckBelow(uint32_t index, uint32_t count, const char *name) {
    if (index < count) return true;
    ZmError_Post(kVgErrorParameterOutOfRange, name);
    return false;
}

bool iCheckVertex(TVgObject triGrid, uint32_t row, uint32_t column) {
    const TVgTriGridData *d = ZiTriGrid_GetData(triGrid);
    return iCheckBelow(row, d->numRows, "rowIndex") && iCheckBelow(column, d->numColumns, "columnIndex");
}

bool iCheckFacet(TVgObject triGrid, uint32_t faceIndex) {
    return iCheckBelow(faceIndex, ZiTriGrid_NumTriangles(ZiTriGrid_GetData(triGrid)), "faceIndex");
}

/* NULL, or an attribute set. */
bool iCheckSet(TVgObject set, const char *name) {
    return set == NULL || ZmStub_CheckObjectIs(set, ZiAttributeSet_IsAttributeSet, name);
}

}  // namespace

extern "C" {

TVgObject VgTriGrid_New(const TVgTriGridData *triGridData) {
    if (!ZmStub_CheckPointer(triGridData, "triGridData") || !ZiTriGridData_Validate(triGridData)) return NULL;
    if (!ZiStub_Enter()) return NULL;
    TVgObject triGrid = ZiTriGrid_New(triGridData);
    ZiStub_Leave();
    return triGrid;
}

TVgStatus VgTriGrid_Submit(const TVgTriGridData *triGridData, TVgObject view) {
    if (!ZmStub_CheckPointer(triGridData, "triGridData") || !ZmStub_CheckObjectIs(view, ZiView_IsView, "view") ||
        !ZiTriGridData_Validate(triGridData))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiTriGrid_Submit(triGridData, view); });
}

TVgStatus VgTriGrid_SetData(TVgObject triGrid, const TVgTriGridData *triGridData) {
    if (!ZmCheck_TriGrid(triGrid) || !ZmStub_CheckPointer(triGridData, "triGridData") ||
        !ZiTriGridData_Validate(triGridData))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiTriGrid_SetData(triGrid, triGridData); });
}

TVgStatus VgTriGrid_GetData(TVgObject triGrid, TVgTriGridData *triGridData) {
    if (!ZmCheck_TriGrid(triGrid) || !ZmStub_CheckPointer(triGridData, "triGridData")) return kVgFailure;
    return ZiStub_Run([&] { return ZiTriGridData_Copy(ZiTriGrid_GetData(triGrid), triGridData); });
}

TVgStatus VgTriGrid_EmptyData(TVgTriGridData *triGridData) {
    if (!ZmStub_CheckPointer(triGridData, "triGridData")) return kVgFailure;
    return ZiStub_Run([&] { return ZiTriGridData_Empty(triGridData); });
}

TVgStatus VgTriGrid_GetVertexPosition(TVgObject triGrid, uint32_t rowIndex, uint32_t columnIndex,
                                      TVgPoint3D *position) {
    if (!ZmCheck_TriGrid(triGrid) || !ZmStub_CheckPointer(position, "position") ||
        !iCheckVertex(triGrid, rowIndex, columnIndex))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiTriGrid_GetVertexPosition(triGrid, rowIndex, columnIndex, position); });
}

TVgStatus VgTriGrid_SetVertexPosition(TVgObject triGrid, uint32_t rowIndex, uint32_t columnIndex,
                                      const TVgPoint3D *position) {
    if (!ZmCheck_TriGrid(triGrid) || !ZmStub_CheckPointer(position, "position") ||
        !iCheckVertex(triGrid, rowIndex, columnIndex))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiTriGrid_SetVertexPosition(triGrid, rowIndex, columnIndex, position); });
}

TVgStatus VgTriGrid_GetVertexAttributeSet(TVgObject triGrid, uint32_t rowIndex, uint32_t columnIndex,
                                          TVgObject *attributeSet) {
    if (!ZmCheck_TriGrid(triGrid) || !ZmStub_CheckPointer(attributeSet, "attributeSet") ||
        !iCheckVertex(triGrid, rowIndex, columnIndex))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiTriGrid_GetVertexAttributeSet(triGrid, rowIndex, columnIndex, attributeSet); });
}

TVgStatus VgTriGrid_SetVertexAttributeSet(TVgObject triGrid, uint32_t rowIndex, uint32_t columnIndex,
                                          TVgObject attributeSet) {
    if (!ZmCheck_TriGrid(triGrid) || !iCheckSet(attributeSet, "attributeSet") ||
        !iCheckVertex(triGrid, rowIndex, columnIndex))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiTriGrid_SetVertexAttributeSet(triGrid, rowIndex, columnIndex, attributeSet); });
}

TVgStatus VgTriGrid_GetFacetAttributeSet(TVgObject triGrid, uint32_t faceIndex, TVgObject *facetAttributeSet) {
    if (!ZmCheck_TriGrid(triGrid) || !ZmStub_CheckPointer(facetAttributeSet, "facetAttributeSet") ||
        !iCheckFacet(triGrid, faceIndex))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiTriGrid_GetFacetAttributeSet(triGrid, faceIndex, facetAttributeSet); });
}

TVgStatus VgTriGrid_SetFacetAttributeSet(TVgObject triGrid, uint32_t faceIndex, TVgObject facetAttributeSet) {
    if (!ZmCheck_TriGrid(triGrid) || !iCheckSet(facetAttributeSet, "facetAttributeSet") ||
        !iCheckFacet(triGrid, faceIndex))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiTriGrid_SetFacetAttributeSet(triGrid, faceIndex, facetAttributeSet); });
}

}  // extern "C"
