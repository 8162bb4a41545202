/*
 * File methods of the NURB curve and patch. A curve record is its order,
 * point count, control points and knots; a patch record its two orders, row
 * and column counts, control points and u and v knots. Trim loops have no
 * place in the record. Readers check their counts against what the record
 * still holds before they allocate, and nothing more: knots and weights are
 * taken as written, as the setters take them, and the geometry's data
 * check reports them when it is drawn.
 */
#include "IO/ObjectIO.h"

#include "VgErrors.h"

#include "IO/File.h"
#include "IO/Primitives.h"
#include "IO/ReadState.h"
#include "IO/RecordFields.h"
#include "IO/Text.h"
#include "Object/Shape/Geometry/GeometryUtilities.h"
#include "Object/Shape/Geometry/Nurbs/NURBCurve.h"
#include "Object/Shape/Geometry/Nurbs/NURBPatch.h"
#include "Object/View/ViewWriteFile.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <string.h>

namespace {

const char *const kDegenerateCurve = "Degenerate NURB Curve";
const char *const kBadPatch = "Reading NURB Patch";

/* Control points one a line, knots on one line, as arrays; a count past
 * what one call takes goes in pieces of whole elements. */
const TVgValueLayout kPoints = ZmFloatLayout<TVgRationalPoint4D>(1);
// The layout arguments differ, 1 for points and 0 for knots, which gives the one-a-line and
// single-line forms. The readers pass the same two layouts as the writers, so a change here
// reaches both directions.
const TVgValueLayout kKnots = ZmFloatLayout<float>(0);
// Counted in elements, not bytes. It has to fit the 32-bit count that ZiValues_Write and
// ZiValues_Read are given.
constexpr uint64_t kPiece = 1u << 30;

// Walks the array in steps of kPiece and stops at the first piece that fails. A count of 2^30 + 5
// makes two calls, one of 2^30 elements and one of 5; a count of 0 makes none and succeeds.
template <typename T>
TVgStatus iArray_Write(const T *values, uint64_t count, const TVgValueLayout &layout, TVgObject file) {
    for (uint64_t done = 0; done < count; done += kPiece)
        if (ZiValues_Write(values + done, (uint32_t)(count - done < kPiece ? count - done : kPiece), &layout, file) !=
            kVgSuccess)
            return kVgFailure;
    return kVgSuccess;
}

// Mirror of iArray_Write. On failure the earlier pieces are already stored, so the caller must
// discard the whole array.
template <typename T>
TVgStatus iArray_Read(T *values, uint64_t count, const TVgValueLayout &layout, TVgObject file) {
    for (uint64_t done = 0; done < count; done += kPiece)
        if (ZiValues_Read(values + done, (uint32_t)(count - done < kPiece ? count - done : kPiece), &layout, file) !=
            kVgSuccess)
            return kVgFailure;
    return kVgSuccess;
}

TVgStatus iPoints_Write(const TVgRationalPoint4D *points, uint64_t count, TVgObject file) {
    return iArray_Write(points, count, kPoints, file);
}

TVgStatus iKnots_Write(const float *knots, uint64_t count, TVgObject file) {
    return iArray_Write(knots, count, kKnots, file);
}

TVgStatus iPoints_Read(TVgRationalPoint4D *points, uint64_t count, TVgObject file) {
    return iArray_Read(points, count, kPoints, file);
}

TVgStatus iKnots_Read(float *knots, uint64_t count, TVgObject file) { return iArray_Read(knots, count, kKnots, file); }

/* A record's size, or 0 when it is past what a record can declare. */
uint32_t iDeclared(uint64_t size) {
    // Zero can stand for failure because no real record is that small: the counts alone take 8
    // bytes in a curve and 16 in a patch.
    if (size <= UINT32_MAX) return (uint32_t)size;
    ZmError_Post(kVgErrorObjectWriteFailed, "NURB record too large to write");
    return 0;
}

/* Curves ------------------------------------------------------------------------------------------- */

uint64_t iCurve_Size(const TVgNURBCurveData *d) {
    // 8 bytes for order and point count, 16 for a point of four floats, 4 for a knot, with
    // numPoints + order knots. Order 4 with 4 points gives 8 + 64 + 32 = 104. The sum is widened
    // before multiplying, so 300,000,000 points come to more than 32 bits and iDeclared turns them
    // away instead of seeing a wrapped size. A field added to iCurve_Write must be added here too.
    return 8 + 16 * (uint64_t)d->numPoints + 4 * ((uint64_t)d->numPoints + d->order);
}

// The curve's own data is submitted first and its attribute set after it, as an object of its own,
// which is why the set is not counted in the size.
TVgStatus iCurve_Traverse(TVgObject, const void *data, TVgObject view) {
    const TVgNURBCurveData *d = (const TVgNURBCurveData *)data;
    const uint32_t size = iDeclared(iCurve_Size(d));
    if (size == 0 || ZiView_SubmitWriteData(view, size, (void *)d, NULL) != kVgSuccess) return kVgFailure;
    return d->curveAttributeSet ? ZiView_SubmitWriteObject(view, d->curveAttributeSet) : (TVgStatus)kVgSuccess;
}

TVgStatus iCurve_Write(const void *data, TVgObject file) {
    const TVgNURBCurveData *d = (const TVgNURBCurveData *)data;
    if (ZiUns32_Write(d->order, file) != kVgSuccess || ZiUns32_Write(d->numPoints, file) != kVgSuccess ||
        ZiComment_Write("order, numPoints", file) != kVgSuccess ||
        iPoints_Write(d->controlPoints, d->numPoints, file) != kVgSuccess ||
        ZiComment_Write("knots", file) != kVgSuccess)
        return kVgFailure;
    return iKnots_Write(d->knots, (uint64_t)d->numPoints + d->order, file);
}

// Field order must match iCurve_Write. NULL is returned on every failure, with nothing left
// allocated.
TVgObject iCurve_Read(TVgObject file) {
    uint32_t order = 0, numPoints = 0;
    if (ZiUns32_Read(&order, file) != kVgSuccess || ZiUns32_Read(&numPoints, file) != kVgSuccess) return NULL;
    if (numPoints < 2 || order < 2) {
        ZmError_Post(kVgErrorInconsistentFileData, kDegenerateCurve);
        return NULL;
    }
    const uint64_t numKnots = (uint64_t)numPoints + order;
    // The same content measured twice: in bytes, then in single numbers, four to a point and one
    // to a knot. With order 4 and 4 points that is 96 bytes and 24 numbers. It stands ahead of the
    // allocations so that a false count in the file does not decide their size.
    if (!ZiRecord_CanHold(file, 16 * (uint64_t)numPoints + 4 * numKnots, 4 * (uint64_t)numPoints + numKnots))
        return NULL;
    // Asked for with kVgTrue, unlike the arrays: those are filled from the file, while
    // curveAttributeSet is not assigned here and ZiNURBCurveData_Empty may still have to go
    // through the struct.
    TVgNURBCurveData *d = (TVgNURBCurveData *)ZiGeometry_NewArray(1, sizeof *d, kVgTrue);
    if (d == NULL) return NULL;
    d->order = order;
    d->numPoints = numPoints;
    d->controlPoints = (TVgRationalPoint4D *)ZiGeometry_NewArray(numPoints, sizeof(TVgRationalPoint4D), kVgFalse);
    // Tried only once the points are allocated, so the single test of d->knots below covers both
    // arrays.
    d->knots = d->controlPoints ? (float *)ZiGeometry_NewArray((uint32_t)numKnots, sizeof(float), kVgFalse) : NULL;
    TVgObject curve = NULL;
    if (d->knots && iPoints_Read(d->controlPoints, numPoints, file) == kVgSuccess &&
        iKnots_Read(d->knots, numKnots, file) == kVgSuccess)
        curve = ZiNURBCurve_NewNoCopy(d);
    // A curve that was made keeps d and its arrays, so they are released only when there is none,
    // be it from a failed allocation, read or creation.
    if (curve == NULL) {
        ZiNURBCurveData_Empty(d);
        ZiMemory_Free(d);
    }
    return curve;
}

/* Patches ------------------------------------------------------------------------------------------ */

uint64_t iPatch_Points(const TVgNURBPatchData *d) { return (uint64_t)d->numRows * d->numColumns; }
// The u knots go with the columns and the v knots with the rows. For 3 rows, 5 columns, uOrder 4
// and vOrder 3 that is 9 u knots and 6 v knots, 15 in all.
uint64_t iPatch_Knots(const TVgNURBPatchData *d) {
    return (uint64_t)d->numColumns + d->uOrder + (uint64_t)d->numRows + d->vOrder;
}

// The leading 16 bytes are the two orders and two counts. A 4 by 4 patch of order 4 both ways has
// 16 points and 16 knots, so it declares 16 + 256 + 64 = 336.
TVgStatus iPatch_Traverse(TVgObject, const void *data, TVgObject view) {
    const TVgNURBPatchData *d = (const TVgNURBPatchData *)data;
    const uint32_t size = iDeclared(16 + 16 * iPatch_Points(d) + 4 * iPatch_Knots(d));
    if (size == 0 || ZiView_SubmitWriteData(view, size, (void *)d, NULL) != kVgSuccess) return kVgFailure;
    return d->patchAttributeSet ? ZiView_SubmitWriteObject(view, d->patchAttributeSet) : (TVgStatus)kVgSuccess;
}

// Both orders and both counts go ahead of the arrays because iPatch_Read works out the array
// lengths from them. The u knots must precede the v knots, as nothing in the record tells them
// apart.
TVgStatus iPatch_Write(const void *data, TVgObject file) {
    const TVgNURBPatchData *d = (const TVgNURBPatchData *)data;
    if (ZiUns32_Write(d->uOrder, file) != kVgSuccess || ZiUns32_Write(d->vOrder, file) != kVgSuccess ||
        ZiComment_Write("uOrder, vOrder", file) != kVgSuccess || ZiUns32_Write(d->numRows, file) != kVgSuccess ||
        ZiUns32_Write(d->numColumns, file) != kVgSuccess ||
        ZiComment_Write("numRows, numColumns", file) != kVgSuccess ||
        iPoints_Write(d->controlPoints, iPatch_Points(d), file) != kVgSuccess ||
        iKnots_Write(d->uKnots, (uint64_t)d->numColumns + d->uOrder, file) != kVgSuccess ||
        ZiComment_Write("uKnots", file) != kVgSuccess ||
        iKnots_Write(d->vKnots, (uint64_t)d->numRows + d->vOrder, file) != kVgSuccess)
        return kVgFailure;
    return ZiComment_Write("vKnots", file);
}

TVgObject iPatch_Read(TVgObject file) {
    TVgNURBPatchData d;
    // ZiNURBPatchData_Empty runs even when an allocation below fails, so members not yet reached
    // must be null by then.
    memset(&d, 0, sizeof d);
    if (ZiUns32_Read(&d.uOrder, file) != kVgSuccess || ZiUns32_Read(&d.vOrder, file) != kVgSuccess ||
        ZiUns32_Read(&d.numRows, file) != kVgSuccess || ZiUns32_Read(&d.numColumns, file) != kVgSuccess)
        return NULL;
    if (d.numColumns < 2 || d.numRows < 2 || d.uOrder < 2 || d.vOrder < 2) {
        ZmError_Post(kVgErrorInconsistentFileData, kBadPatch);
        return NULL;
    }
    const uint64_t points = iPatch_Points(&d), knots = iPatch_Knots(&d);
    if (!ZiRecord_CanHold(file, 16 * points + 4 * knots, 4 * points + knots)) return NULL;
    const uint64_t uKnots = (uint64_t)d.numColumns + d.uOrder, vKnots = (uint64_t)d.numRows + d.vOrder;
    d.controlPoints = (TVgRationalPoint4D *)ZiGeometry_NewArray((uint32_t)points, sizeof(TVgRationalPoint4D), kVgFalse);
    d.uKnots = d.controlPoints ? (float *)ZiGeometry_NewArray((uint32_t)uKnots, sizeof(float), kVgFalse) : NULL;
    // Last link of the chain: a non-null vKnots means all three arrays exist.
    d.vKnots = d.uKnots ? (float *)ZiGeometry_NewArray((uint32_t)vKnots, sizeof(float), kVgFalse) : NULL;
    bool made = d.vKnots && iPoints_Read(d.controlPoints, points, file) == kVgSuccess &&
                iKnots_Read(d.uKnots, uKnots, file) == kVgSuccess && iKnots_Read(d.vKnots, vKnots, file) == kVgSuccess;
    /* Earlier builds wrote a count of trim loops, always 0, after the v
     * knots: it is taken, so their files read without a word; a count that
     * is not 0 is data no patch can hold. */
    uint32_t trimLoops = 0;
    // A record that ends after the v knots leaves trimLoops at 0 and passes.
    if (made && ZiFile_IsEndOfData(file) == kVgFalse) made = ZiUns32_Read(&trimLoops, file) == kVgSuccess;
    if (made && trimLoops != 0) {
        ZmError_Post(kVgErrorInconsistentFileData, kBadPatch);
        made = false;
    }
    TVgObject patch = made ? ZiNURBPatch_New(&d) : NULL;
    // Runs whether or not a patch was made, so the patch cannot go on using these arrays. This
    // differs from iCurve_Read, which hands its struct over.
    ZiNURBPatchData_Empty(&d);
    return patch;
}

}  // namespace

extern "C" {

// The only way to the functions above, which are local to this file. A kind other than these two
// gets NULL.
TVgXFunctionPointer ZiNURBIO_MetaHandler(TVgObjectType kind, TVgXMethodType methodType) {
    switch (kind) {
        case kVgGeometryTypeNURBCurve: return ZiObjectIO_Methods(methodType, iCurve_Read, iCurve_Traverse, iCurve_Write);
        case kVgGeometryTypeNURBPatch: return ZiObjectIO_Methods(methodType, iPatch_Read, iPatch_Traverse, iPatch_Write);
        default: return NULL;
    }
}

}  // extern "C"
