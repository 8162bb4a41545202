/*
 * The NURB patch: its class, its record (copied without trim loops,
 * duplicated with them and with a new attribute set), the data check, the
 * control point and knot fields, bounds from the control points, and the
 * drive of its tessellation: the view's subdivision values clamped for
 * this call and a private copy of the surface handed to the tessellator.
 */
#include "Object/Shape/Geometry/Nurbs/NURBPatch.h"

#include "VgErrors.h"
#include "VgStyle.h"

#include "Math/Scalar.h"
#include "IO/ObjectIO.h"
#include "Object/SharedObject.h"
#include "Object/Shape/Geometry/Geometry.h"
#include "Object/Shape/Geometry/GeometryKind.h"
#include "Object/Shape/Geometry/GeometryRecordCheck.h"
#include "Object/Shape/Geometry/GeometryUtilities.h"
#include "Object/Shape/Geometry/Nurbs/NURBEvaluation.h"
#include "Object/Shape/Geometry/Nurbs/NURBPatchTess.h"
#include "Object/Shape/Geometry/Nurbs/NURBRules.h"
#include "Object/Shape/Geometry/Nurbs/NURBView.h"
#include "Object/Shape/Style/Style.h"
#include "Object/View/ViewRenderer.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <string.h>

// Keeps one surface record per patch object and turns it into triangles when a view asks for them.
// The kKind table hands the shared geometry code this record's check, copy, duplicate and empty
// functions. The setters change the held record in place and report the edit without judging the
// value, so ZiNURBPatch_GetDecomposition validates the whole record again before iTesselate reads
// it. Copy and duplicate zero the destination, fill it through iCopyArrays and empty it again on
// failure. Trim loops stand outside this scheme: ZiNURBPatchData_Empty does not free them, so the
// duplicate cleans them up itself.
TVgXObjectClass ZgNURBPatchClass;

namespace {

const char *const kValidate = "ZiNURBPatch_ValidateData";
const char *const kTesselate = "ZiNURBPatch_Tesselate";

struct TVgNURBPatchPrivate {
    TVgNURBPatchData *data; /* owned */
};

void iClear(TVgNURBPatchData *record) { memset(record, 0, sizeof *record); }

// The product is taken in 64 bits because both counts are 32 bits wide: 65536 rows of 65536
// columns give 2^32, which would wrap to 0 in 32 bits and make a huge net look empty.
uint64_t iNumPoints(const TVgNURBPatchData *d) { return (uint64_t)d->numRows * d->numColumns; }

/* A fresh copy of count elements of size bytes into *array; a count past
 * 32 bits is past any block the memory layer holds. */
bool iCopyArray(const void *src, uint64_t count, uint32_t size, void **array) {
    *array = ZiGeometry_NewArray(count <= UINT32_MAX ? (uint32_t)count : UINT32_MAX, size, kVgFalse);
    // *array is NULL here, so the caller's clean-up finds no stale pointer in the record.
    if (*array == NULL) return false;
    // With a count of zero the source is not touched, so it may then be NULL.
    if (count) memcpy(*array, src, (size_t)count * size);
    return true;
}

/* The counts and the three arrays of src, which every copy takes. */
bool iCopyArrays(const TVgNURBPatchData *src, TVgNURBPatchData *dst) {
    dst->uOrder = src->uOrder;
    dst->vOrder = src->vOrder;
    dst->numRows = src->numRows;
    dst->numColumns = src->numColumns;
    // A knot vector holds order + count values, u going with the columns and v with the rows:
    // uOrder 4 and 7 columns make 11 u knots. The chain stops at the first failure and leaves the
    // later pointers as they were, which is why dst must be zeroed before the call.
    if (iCopyArray(src->uKnots, (uint64_t)src->uOrder + src->numColumns, sizeof(float), (void **)&dst->uKnots) &&
        iCopyArray(src->vKnots, (uint64_t)src->vOrder + src->numRows, sizeof(float), (void **)&dst->vKnots) &&
        iCopyArray(src->controlPoints, iNumPoints(src), sizeof(TVgRationalPoint4D), (void **)&dst->controlPoints))
        return true;
    // Frees whichever arrays were made. It also disposes of a non-NULL attribute set, so dst must
    // not carry a set it does not own at this point.
    ZiNURBPatchData_Empty(dst);
    return false;
}

// Also takes back a copy that iCopyTrimLoops left half built. The pointer and count are reset at
// the end, so a second call returns at once.
void iFreeTrimLoops(TVgNURBPatchData *d) {
    if (d->trimLoops == NULL) return;
    for (uint32_t l = 0; l < d->numTrimLoops; ++l) {
        TVgNURBPatchTrimLoopData &loop = d->trimLoops[l];
        // A loop without a curve array is skipped even if its count is not zero.
        for (uint32_t c = 0; loop.trimCurves && c < loop.numTrimCurves; ++c) {
            ZiMemory_Free(loop.trimCurves[c].knots);
            ZiMemory_Free(loop.trimCurves[c].controlPoints);
        }
        ZiMemory_Free(loop.trimCurves);
    }
    ZiMemory_Free(d->trimLoops);
    d->trimLoops = NULL;
    d->numTrimLoops = 0;
}

// On failure the part already built stays in dst, and the caller must release it with
// iFreeTrimLoops. A source without loops succeeds and leaves dst as it was.
bool iCopyTrimLoops(const TVgNURBPatchData *src, TVgNURBPatchData *dst) {
    if (src->numTrimLoops == 0 || src->trimLoops == NULL) return true;
    dst->trimLoops =
        (TVgNURBPatchTrimLoopData *)ZiGeometry_NewArray(src->numTrimLoops, sizeof(TVgNURBPatchTrimLoopData), kVgTrue);
    if (dst->trimLoops == NULL) return false;
    // Set before the loops are filled, so that iFreeTrimLoops can reach everything made so far if
    // a later allocation fails.
    dst->numTrimLoops = src->numTrimLoops;
    for (uint32_t l = 0; l < src->numTrimLoops; ++l) {
        const TVgNURBPatchTrimLoopData &from = src->trimLoops[l];
        TVgNURBPatchTrimLoopData &to = dst->trimLoops[l];
        to.trimCurves = (TVgNURBPatchTrimCurveData *)ZiGeometry_NewArray(from.numTrimCurves,
                                                                         sizeof(TVgNURBPatchTrimCurveData), kVgTrue);
        if (to.trimCurves == NULL) return false;
        // Set only once the curve array exists and before its curves are filled, for the same
        // clean-up.
        to.numTrimCurves = from.numTrimCurves;
        for (uint32_t c = 0; c < from.numTrimCurves; ++c) {
            const TVgNURBPatchTrimCurveData &f = from.trimCurves[c];
            TVgNURBPatchTrimCurveData &t = to.trimCurves[c];
            t.order = f.order;
            t.numPoints = f.numPoints;
            // The same knot count rule as for the surface: a trim curve of order 3 with 5 points
            // has 8 knots. Its points have three components, not four, since they lie in the
            // parameter plane.
            if (!iCopyArray(f.knots, (uint64_t)f.order + f.numPoints, sizeof(float), (void **)&t.knots) ||
                !iCopyArray(f.controlPoints, f.numPoints, sizeof(TVgRationalPoint3D), (void **)&t.controlPoints))
                return false;
        }
    }
    return true;
}

// The text must contain exactly one %s, which takes the function name.
void iWarn(const char *text) { ZmWarning_Post(kVgWarningSuspiciousValue, ZiError_FormatString(text, kTesselate)); }

/* The style's values within what the tessellator can use, on the caller's
 * copy. */
void iClamp(TVgSubdivisionStyleData *style) {
    switch (style->method) {
        case kVgSubdivisionMethodConstant: {
            /* Whole parts in 64 bits, so that none wraps: c1 at 2^32 or
             * beyond, and a negative c1 (an unsigned value past any limit),
             * take the upper limit; a negative c2 is below 1. */
            const int64_t c1 = ZiMath_FloatToInt64((double)style->c1);
            const int64_t c2 = ZiMath_FloatToInt64((double)style->c2);
            const bool high = c1 < 0 || c1 > 100;
            // Only the tests use whole parts; an accepted value keeps its fraction. With c1 0.4
            // and c2 3, c1 has whole part 0 and becomes 1. With c1 7.8 and c2 2, nothing changes.
            if (c1 == 0 || c2 < 1) {
                iWarn("%s: Subdivision value must be at least 1. Using 1");
                if (c1 == 0) style->c1 = 1.0f;
                if (c2 < 1) style->c2 = 1.0f;
                if (c1 >= 0) break;
            } else if (!high) {
                break;
            }
            // Reached with c1 negative or above 100: c1 -3 with c2 5 ends as 100 and 5.
            iWarn("%s: Subdivision value must be at most 100. Using 100");
            style->c1 = 100.0f;
            break;
        }
        case kVgSubdivisionMethodWorldSpace:
            // The comparison is negated so that a NaN, which fails every comparison, also takes
            // the minimum.
            if (!(style->c1 >= 0.00001f)) {
                iWarn("%s: Subdivision value must be at least 0.00001. Using 0.00001");
                style->c1 = 0.00001f;
            }
            break;
        case kVgSubdivisionMethodScreenSpace:
            // Negated for NaN as above; 0.2 becomes 0.5, while 0.5 itself is kept.
            if (!(style->c1 >= 0.5f)) {
                iWarn("%s: Subdivision value must be at least 0.5. Using 0.5");
                style->c1 = 0.5f;
            }
            break;
        default: break;
    }
}

/* Whether a knot vector has a non-empty span in its valid range. */
bool iHasSpan(const float *knots, uint32_t order, uint32_t count) {
    // The valid range runs from knots[order - 1] to knots[count], so the last read is
    // knots[count], inside a vector of order + count values. For order 3, count 4 and knots 0 0 0
    // 0.5 1 1 1, the first pair tested is knots[2] = 0 and knots[3] = 0.5, a span. An order of 0
    // would wrap the start index.
    for (uint32_t i = order - 1; i < count; ++i)
        if (knots[i] < knots[i + 1]) return true;
    return false;
}

TVgStatus iTesselate(TVgObject patch, const TVgNURBPatchData *d, TVgObject view) {
    TVgSubdivisionStyleData style;
    if (ZiView_GetSubdivisionStyleState(view, &style) != kVgSuccess) return kVgFailure;
    iClamp(&style);
    if (d->uOrder > ZcNURBPatchMaxOrder || d->vOrder > ZcNURBPatchMaxOrder) {
        ZmError_Post(kVgErrorParameterOutOfRange,
                     ZiError_FormatString("%s: NURB Patches above order 11 cannot be drawn.", kTesselate));
        return kVgFailure;
    }
    /* A direction with fewer points than its order, or without a span of
     * its own, has no surface to draw. */
    if (d->numColumns < d->uOrder || d->numRows < d->vOrder || !iHasSpan(d->uKnots, d->uOrder, d->numColumns) ||
        !iHasSpan(d->vKnots, d->vOrder, d->numRows))
        return kVgSuccess;
    TVgNURBPatchData surface;
    // Must come before iCopyArrays, whose failure path reads every pointer of the record, the
    // attribute set included.
    iClear(&surface);
    if (!iCopyArrays(d, &surface)) return kVgFailure;
    // Borrows the arrays of the private copy, so the copy may be emptied only after the
    // tessellator has returned.
    const TVgNURBPatchTessData tess = {
        (int32_t)surface.uOrder, (int32_t)surface.vOrder, surface.numColumns,    surface.numRows,
        surface.uKnots,          surface.vKnots,          surface.controlPoints, NULL};
    // The attribute set comes from d, not from the copy, which never holds one; emptying the copy
    // therefore leaves the patch's set alone.
    const TVgBoolean done = ZiNURBPatchTess_Tesselate(patch, &tess, d->patchAttributeSet, &style, kVgFalse, NULL, view);
    ZiNURBPatchData_Empty(&surface);
    return done ? kVgSuccess : kVgFailure;
}

/* Methods of the class ---------------------------------------------------------------- */

TVgStatus iBound(TVgObject, const void *data, TVgObject view) {
    const TVgNURBPatchData *d = (const TVgNURBPatchData *)data;
    // With positive weights a rational B-spline surface lies within the convex hull of its control
    // points, so their bounds enclose it without any tessellation, though they may be larger than
    // the surface.
    return ZiNURB_AddControlPointBounds(d->controlPoints, (uint32_t)iNumPoints(d), view);
}

TVgXFunctionPointer iMethods(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeGeometryGetDecomposition: return (TVgXFunctionPointer)ZiNURBPatch_GetDecomposition;
        // Box and sphere requests share one function: it only adds the control points to the view.
        case kVgXMethodTypeGeometryBoundingBox:
        case kVgXMethodTypeGeometryBoundingSphere: return (TVgXFunctionPointer)iBound;
        default: return NULL;
    }
}

// The check entry is the strict one that refuses trim loops, while the duplicate entry can copy
// them. A change to one of these functions reaches the shared geometry code through this table.
const TVgGeometryKind<TVgNURBPatchData> kKind = {
    .kindClass = {.objectClass = &ZgNURBPatchClass,
                  .type = kVgGeometryTypeNURBPatch,
                  .name = "NURBPatch",
                  .methods = iMethods,
                  .fileMethods = ZiNURBIO_MetaHandler,
                  .instanceSize = sizeof(TVgNURBPatchPrivate)},
    .check = ZiNURBPatchData_CheckNew,
    .copy = ZiNURBPatchData_Copy,
    .duplicate = ZiNURBPatchData_Duplicate,
    .empty = ZiNURBPatchData_Empty,
    .attributeSet = &TVgNURBPatchData::patchAttributeSet,
    .deleteDecomposition = ZiNURBPatch_DeleteDecomposition,
};

// Answers the live record, so code that writes through it must call ZiGeometryKind_Edited
// afterwards, as the setters do.
TVgNURBPatchData *iData(TVgObject patch) { return ZiGeometryRecord_Get(kKind, patch); }

}  // namespace

ZmGeometryKind_DefineRecordFunctions(NURBPatch, TVgNURBPatchData, kKind);

extern "C" {

TVgBoolean ZiNURBPatch_IsNURBPatch(TVgObject object) { return ZiGeometryKind_Is(kKind.kindClass, object); }

/* The arrays the counts need, the data rules, then the record's set. */
TVgBoolean ZiNURBPatchData_Check(const TVgNURBPatchData *d) {
    // The order matters: the arrays are checked before ZiNURBPatch_ValidateData reads them. An
    // empty net may come without control points, because validation then refuses it before reading
    // any: orders are at least 2, so zero rows or columns are too few.
    return (d->numRows == 0 || d->numColumns == 0 ||
            ZmGeometry_CheckRecordArray(d->controlPoints, "patchData->controlPoints")) &&
                   ZmGeometry_CheckRecordArray(d->uKnots, "patchData->uKnots") &&
                   ZmGeometry_CheckRecordArray(d->vKnots, "patchData->vKnots") &&
                   ZiNURBPatch_ValidateData(d) == kVgSuccess &&
                   ZiGeometry_CheckRecordSet(d->patchAttributeSet, "patchData->patchAttributeSet")
               ? kVgTrue
               : kVgFalse;
}

TVgBoolean ZiNURBPatch_CheckNoTrimLoops(TVgBoolean present, const char *function) {
    if (!present) return kVgTrue;
    ZmError_Post(kVgErrorUnsupportedValue, ZiError_FormatString("%s: trimLoops field must be NULL", function));
    return kVgFalse;
}

/* Trim loops are never taken in. */
TVgBoolean ZiNURBPatchData_CheckNew(const TVgNURBPatchData *d) {
    // Either a pointer or a count alone makes trim loops present. They are looked at only when the
    // rest of the record has passed.
    return ZiNURBPatchData_Check(d) &&
                   ZiNURBPatch_CheckNoTrimLoops(d->trimLoops || d->numTrimLoops ? kVgTrue : kVgFalse, "VgNURBPatch_New")
               ? kVgTrue
               : kVgFalse;
}

TVgStatus ZiNURBPatch_ValidateData(const TVgNURBPatchData *d) {
    // Holds the message of the first broken rule; every later test is skipped once it is set, so
    // at most one error is posted here.
    const char *rule = NULL;
    const uint64_t uKnots = (uint64_t)d->uOrder + d->numColumns, vKnots = (uint64_t)d->vOrder + d->numRows;
    if (d->uOrder < 2 || d->vOrder < 2) rule = "%s: NURB Patches must be of order 2 by order 2, or greater.";
    /* The net is counted in 64 bits and checked before anything of it is
     * read: a count that wraps would pass any loop over it. */
    else if (d->uOrder > ZcNURBPatchMaxOrder || d->vOrder > ZcNURBPatchMaxOrder)
        rule = "%s: NURB Patches must be of order 11 by order 11, or less.";
    else if (!ZiNURB_Fits(iNumPoints(d), sizeof(TVgRationalPoint4D)) || !ZiNURB_Fits(uKnots, 4) ||
             !ZiNURB_Fits(vKnots, 4))
        rule = "%s: NURB Patch has too many control points.";
    else if (d->numColumns < d->uOrder || d->numRows < d->vOrder)
        rule = "%s: NURB Patch has fewer rows or columns of control points than its order.";
    // Runs only when the orders and sizes have passed. The negated test refuses a NaN weight along
    // with zero and negative ones.
    for (uint64_t i = 0; rule == NULL && i < iNumPoints(d); ++i)
        if (!(d->controlPoints[i].w > 0.0f)) rule = "%s: Control point weights must be positive.";
    // The order of these calls decides which message a record with several knot faults gets;
    // multiplicity is tested in v before u.
    if (rule == NULL) rule = ZiNURB_DecreasingKnotRule(d->uKnots, uKnots);
    if (rule == NULL) rule = ZiNURB_DecreasingKnotRule(d->vKnots, vKnots);
    if (rule == NULL) rule = ZiNURB_MultipleKnotRule(d->vKnots, d->vOrder, d->numRows);
    if (rule == NULL) rule = ZiNURB_MultipleKnotRule(d->uKnots, d->uOrder, d->numColumns);
    if (rule == NULL) rule = ZiNURB_KnotRangeRule(d->uKnots, d->uOrder, d->numColumns);
    if (rule == NULL) rule = ZiNURB_KnotRangeRule(d->vKnots, d->vOrder, d->numRows);
    if (rule == NULL) return kVgSuccess;
    ZmError_Post(kVgErrorParameterOutOfRange, ZiError_FormatString(rule, kValidate));
    return kVgFailure;
}

/* Objects and records ---------------------------------------------------------------------- */

TVgStatus ZiNURBPatch_EmptyData(TVgNURBPatchData *patchData) { return ZiNURBPatchData_Empty(patchData); }

TVgStatus ZiNURBPatch_SetControlPoint(TVgObject patch, uint32_t row, uint32_t column, const TVgRationalPoint4D *point) {
    TVgNURBPatchData *d = iData(patch);
    // Points are stored row by row: with 7 columns, row 2, column 1 is element 15. The cast keeps
    // the product from wrapping in 32 bits where size_t is wider. A weight that is not positive is
    // stored as it is and refused when the patch is next decomposed.
    d->controlPoints[(size_t)row * d->numColumns + column] = *point;
    return ZiGeometryKind_Edited(kKind, patch);
}

TVgStatus ZiNURBPatch_GetControlPoint(TVgObject patch, uint32_t row, uint32_t column, TVgRationalPoint4D *point) {
    const TVgNURBPatchData *d = iData(patch);
    *point = d->controlPoints[(size_t)row * d->numColumns + column];
    return kVgSuccess;
}

TVgStatus ZiNURBPatch_SetUKnot(TVgObject patch, uint32_t index, float value) {
    // The new value is not compared with its neighbours, so a caller may move several knots one
    // after another through a state that is out of order; validation judges the result at the next
    // decomposition.
    iData(patch)->uKnots[index] = value;
    return ZiGeometryKind_Edited(kKind, patch);
}

TVgStatus ZiNURBPatch_SetVKnot(TVgObject patch, uint32_t index, float value) {
    iData(patch)->vKnots[index] = value;
    return ZiGeometryKind_Edited(kKind, patch);
}

TVgStatus ZiNURBPatch_GetUKnot(TVgObject patch, uint32_t index, float *value) {
    *value = iData(patch)->uKnots[index];
    return kVgSuccess;
}

TVgStatus ZiNURBPatch_GetVKnot(TVgObject patch, uint32_t index, float *value) {
    *value = iData(patch)->vKnots[index];
    return kVgSuccess;
}

// Writing through this pointer reports no edit by itself, unlike the setters.
TVgNURBPatchData *ZiNURBPatch_Peek(TVgObject patch) { return iData(patch); }

TVgStatus ZiNURBPatchData_Copy(const TVgNURBPatchData *src, TVgNURBPatchData *dst) {
    // Overwrites dst without freeing anything, so dst must not hold arrays or a set that are still
    // needed. It also leaves the trim loop fields zero.
    iClear(dst);
    if (!iCopyArrays(src, dst)) return kVgFailure;
    if (ZiGeometry_CopySharedReference(src->patchAttributeSet, &dst->patchAttributeSet) != kVgSuccess) {
        ZiNURBPatchData_Empty(dst);
        return kVgFailure;
    }
    return kVgSuccess;
}

TVgStatus ZiNURBPatchData_Duplicate(const TVgNURBPatchData *src, TVgNURBPatchData *dst) {
    iClear(dst);
    if (!iCopyArrays(src, dst)) return kVgFailure;
    if (!iCopyTrimLoops(src, dst) ||
        ZiGeometry_DuplicateSharedObject(src->patchAttributeSet, &dst->patchAttributeSet) != kVgSuccess) {
        // Needed beside the next call, which does not touch trim loops; without it the loops
        // already copied would leak.
        iFreeTrimLoops(dst);
        ZiNURBPatchData_Empty(dst);
        return kVgFailure;
    }
    return kVgSuccess;
}

// Orders and counts keep their values, so an emptied record must not be walked by its counts. The
// pointers are reset so that a second call does not free the same blocks again.
TVgStatus ZiNURBPatchData_Empty(TVgNURBPatchData *patchData) {
    ZiMemory_Free(patchData->controlPoints);
    ZiMemory_Free(patchData->uKnots);
    ZiMemory_Free(patchData->vKnots);
    patchData->controlPoints = NULL;
    patchData->uKnots = patchData->vKnots = NULL;
    if (patchData->patchAttributeSet) ZiObject_Dispose(patchData->patchAttributeSet);
    patchData->patchAttributeSet = NULL;
    return kVgSuccess;
}

/* Decomposition ------------------------------------------------------------------------------ */

TVgStatus ZiNURBPatch_GetDecomposition(TVgObject patch, const void *patchData, TVgObject view) {
    const TVgNURBPatchData *d = (const TVgNURBPatchData *)patchData;
    // Repeated for every decomposition because the setters store values unchecked.
    if (ZiNURBPatch_ValidateData(d) != kVgSuccess) return kVgFailure;
    return iTesselate(patch, d, view);
}

/* The patch is tessellated afresh on every submit: there is nothing to
 * drop. */
TVgStatus ZiNURBPatch_DeleteDecomposition(TVgObject) { return kVgSuccess; }

}  // extern "C"
