/*
 * Exported entry points of the NURB patch: made from, submitted as, read
 * into and emptied from its record, and its control points and knots. A
 * record is checked whole before the library is entered, so a refused
 * record changes nothing; trim loops are never taken in.
 */
#include "Object/Shape/Geometry/GeometryKindExports.h"
#include "Object/Shape/Geometry/Nurbs/NURBPatch.h"

namespace {

bool iOutOfRange(const char *name) {
    ZmError_Post(kVgErrorParameterOutOfRange, name);
    return false;
}

// Reads the record held in the object through an unchecked cast, so the exports test that the
// object is a patch before any index check.
const TVgNURBPatchData *iData(TVgObject patch) { return (const TVgNURBPatchData *)ZiObject_PeekData(patch); }
bool iCheckCell(TVgObject patch, uint32_t row, uint32_t column) {
    // The row is tested first and && stops there, so a cell wrong in both posts rowIndex alone.
    // With 3 rows and 4 columns, row 2 and column 3 is the last cell accepted.
    return (row < iData(patch)->numRows || iOutOfRange("rowIndex")) &&
           (column < iData(patch)->numColumns || iOutOfRange("columnIndex"));
}
bool iCheckKnot(uint32_t index, uint32_t order, uint32_t count) {
    // Shared by both directions. The first operand is widened, so the sum is made in 64 bits and
    // cannot wrap.
    return (uint64_t)index < (uint64_t)order + count || iOutOfRange("knotIndex");
}
bool iCheckUKnot(TVgObject patch, uint32_t index) {
    // The U direction runs along the columns: uOrder 3 with 5 columns gives 8 knots, indices 0 to
    // 7.
    return iCheckKnot(index, iData(patch)->uOrder, iData(patch)->numColumns);
}
bool iCheckVKnot(TVgObject patch, uint32_t index) {
    // The V direction pairs vOrder with the rows; mixing the two pairs would go unnoticed on a
    // patch with equal orders and as many rows as columns.
    return iCheckKnot(index, iData(patch)->vOrder, iData(patch)->numRows);
}

}  // namespace

extern "C" {

ZmGeometryExport_New(NURBPatch, TVgNURBPatchData, patchData, ZiNURBPatchData_CheckNew(patchData));
// Refuses trim loops if either the pointer or the count is set, so a count of 2 with a NULL
// pointer is refused too. The record check comes first, and && skips the trim test when it fails.
ZmGeometryExport_Submit(NURBPatch, TVgNURBPatchData, patchData, true,
                        ZiNURBPatchData_Check(patchData) &&
                            ZiNURBPatch_CheckNoTrimLoops(patchData->trimLoops || patchData->numTrimLoops,
                                                         "VgNURBPatch_Submit"));
// Tests the trim pointer alone, after the record check; the name given lets the fault tell this
// export from the submit.
ZmGeometryExport_SetData(NURBPatch, TVgNURBPatchData, patch, patchData,
                         ZiNURBPatchData_Check(patchData) &&
                             ZiNURBPatch_CheckNoTrimLoops(patchData->trimLoops != NULL, "VgNURBPatch_SetData"));
ZmGeometryExport_GetData(NURBPatch, TVgNURBPatchData, patch, patchData);
// Looks at the trim pointer and leaves out ZiNURBPatchData_Check, so the other fields are not
// judged by this condition.
ZmGeometryExport_EmptyData(NURBPatch, TVgNURBPatchData, patchData,
                           ZiNURBPatch_CheckNoTrimLoops(patchData->trimLoops != NULL, "VgNURBPatch_EmptyData"));

TVgStatus VgNURBPatch_SetControlPoint(TVgObject patch, uint32_t rowIndex, uint32_t columnIndex,
                                      const TVgRationalPoint4D *point4D) {
    // The cell is checked before the weight, and the weight must be above zero; a NaN fails that
    // comparison and is refused as well.
    if (!ZmGeometryExport_CheckObject(NURBPatch, patch) || !ZmStub_CheckPointer(point4D, "point4D") ||
        !iCheckCell(patch, rowIndex, columnIndex) || !(point4D->w > 0.0f || iOutOfRange("point4D")))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiNURBPatch_SetControlPoint(patch, rowIndex, columnIndex, point4D); });
}

TVgStatus VgNURBPatch_GetControlPoint(TVgObject patch, uint32_t rowIndex, uint32_t columnIndex,
                                      TVgRationalPoint4D *point4D) {
    if (!ZmGeometryExport_CheckObject(NURBPatch, patch) || !ZmStub_CheckPointer(point4D, "point4D") ||
        !iCheckCell(patch, rowIndex, columnIndex))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiNURBPatch_GetControlPoint(patch, rowIndex, columnIndex, point4D); });
}

TVgStatus VgNURBPatch_SetUKnot(TVgObject patch, uint32_t knotIndex, float knotValue) {
    // Picks the U check to match the U operation. The knot value itself is not examined here.
    if (!ZmGeometryExport_CheckObject(NURBPatch, patch) || !iCheckUKnot(patch, knotIndex)) return kVgFailure;
    return ZiStub_Run([&] { return ZiNURBPatch_SetUKnot(patch, knotIndex, knotValue); });
}

TVgStatus VgNURBPatch_SetVKnot(TVgObject patch, uint32_t knotIndex, float knotValue) {
    if (!ZmGeometryExport_CheckObject(NURBPatch, patch) || !iCheckVKnot(patch, knotIndex)) return kVgFailure;
    return ZiStub_Run([&] { return ZiNURBPatch_SetVKnot(patch, knotIndex, knotValue); });
}

TVgStatus VgNURBPatch_GetUKnot(TVgObject patch, uint32_t knotIndex, float *knotValue) {
    if (!ZmGeometryExport_CheckObject(NURBPatch, patch) || !ZmStub_CheckPointer(knotValue, "knotValue") ||
        !iCheckUKnot(patch, knotIndex))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiNURBPatch_GetUKnot(patch, knotIndex, knotValue); });
}

TVgStatus VgNURBPatch_GetVKnot(TVgObject patch, uint32_t knotIndex, float *knotValue) {
    // The result pointer is tested before the index, so a call wrong in both posts knotValue.
    if (!ZmGeometryExport_CheckObject(NURBPatch, patch) || !ZmStub_CheckPointer(knotValue, "knotValue") ||
        !iCheckVKnot(patch, knotIndex))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiNURBPatch_GetVKnot(patch, knotIndex, knotValue); });
}

}  // extern "C"
