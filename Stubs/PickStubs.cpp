/*
 * Exported entry points of picks: making window-point and window-rectangle
 * picks, their common data and tolerances, the point and the rectangle,
 * and reading, copying and emptying the hits a picking loop left in them.
 */
#include "VgPick.h"

#include "VgErrors.h"

#include "Object/Object.h"
#include "Object/Pick/Pick.h"
#include "System/ErrorManager.h"
#include "System/Stub.h"

namespace {

// The three checks differ only in their predicate. Calls common to both kinds of pick use the
// first; calls that touch the point or the rectangle need the narrower one, since the other kind
// has no such data.
#define ZmCheck_Pick(pick) ZmStub_CheckObjectIs((pick), ZiPick_IsPick, "pick")
#define ZmCheck_PointPick(pick) ZmStub_CheckObjectIs((pick), ZiWindowPointPick_IsWindowPointPick, "pick")
#define ZmCheck_RectPick(pick) ZmStub_CheckObjectIs((pick), ZiWindowRectPick_IsWindowRectPick, "pick")

// The result is false in every case, so a bool check can post and fail in one return statement.
// The format must take a %s and then a %lu, in that order; the cast makes the value match %lu on
// platforms where uint32_t is not unsigned long.
bool iPost_OutOfRange(const char *format, const char *function, uint32_t value) {
    ZmError_Post(kVgErrorParameterOutOfRange, ZiError_FormatString(format, function, (unsigned long)value));
    return false;
}

/* The checks of the hit functions before the library is entered: the pick,
 * its record, the index. */
bool iCheck_Hit(TVgObject pick, uint32_t index, const char *function) {
    // The kind is checked before the private record is fetched, and the record before its hit list
    // is read; each step relies on the one before.
    if (!ZmCheck_Pick(pick)) return false;
    TVgPickPrivate *p = ZiPick_GetPrivate(pick);
    if (p == NULL) {
        ZmError_Post(kVgErrorInternal, ZiError_FormatString("%s: ZiPick_GetPrivate is NULL.", function));
        return false;
    }
    // Valid indices run from 0 to the count minus 1. With 3 hits, index 2 passes and 3 is refused;
    // with an empty list even index 0 is refused, because 0 >= 0.
    if (index >= ZiDLList_Count(&p->hitList))
        return iPost_OutOfRange("%s: index is out of range (%lu)", function, index);
    return true;
}

// Shared by both constructors. TData is deduced from the record and from the constructor's
// parameter, so pairing a record with the wrong constructor does not compile. The data must
// already be checked by the caller; NULL is returned when entry fails.
template <typename TData>
TVgObject iNew(const TData *data, TVgObject (*construct)(const TData *)) {
    if (!ZiStub_Enter()) return NULL;
    TVgObject pick = construct(data);
    ZiStub_Leave();
    return pick;
}

}  // namespace

extern "C" {

/* Every pick --------------------------------------------------------------------------- */

TVgObjectType VgPick_GetType(TVgObject pick) {
    // The order inside the condition matters: entry is tried only for an accepted pick, so a
    // rejected one cannot return with the library entered and no ZiStub_Leave to match.
    if (!ZmCheck_Pick(pick) || !ZiStub_Enter()) return kVgObjectTypeInvalid;
    TVgObjectType type = ZiPick_GetType(pick);
    ZiStub_Leave();
    return type;
}

TVgStatus VgPick_GetData(TVgObject pick, TVgPickData *data) {
    if (!ZmCheck_Pick(pick) || !ZmStub_CheckPointer(data, "data")) return kVgFailure;
    // ZiStub_Run takes the place of the enter, call and leave sequence written out in
    // VgPick_GetType. The lambda captures the parameters by reference, so it must run before this
    // function returns.
    return ZiStub_Run([&] { return ZiPick_GetData(pick, data); });
}

TVgStatus VgPick_SetData(TVgObject pick, const TVgPickData *data) {
    // This entry accepts both kinds of pick, so the flag telling ZiPick_CheckData whether it is a
    // rectangle pick is worked out from the object. The kind-specific setters below pass a
    // constant instead.
    if (!ZmCheck_Pick(pick) || !ZmStub_CheckPointer(data, "data") ||
        !ZiPick_CheckData(data, ZiWindowRectPick_IsWindowRectPick(pick), "VgPick_SetData"))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiPick_SetData(pick, data); });
}

// Any kind of pick passes the check here; whether it has a vertex tolerance to give is settled by
// ZiPick_GetVertexTolerance.
TVgStatus VgPick_GetVertexTolerance(TVgObject pick, float *vertexTolerance) {
    if (!ZmCheck_Pick(pick) || !ZmStub_CheckPointer(vertexTolerance, "vertexTolerance")) return kVgFailure;
    return ZiStub_Run([&] { return ZiPick_GetVertexTolerance(pick, vertexTolerance); });
}

TVgStatus VgPick_GetEdgeTolerance(TVgObject pick, float *edgeTolerance) {
    if (!ZmCheck_Pick(pick) || !ZmStub_CheckPointer(edgeTolerance, "edgeTolerance")) return kVgFailure;
    return ZiStub_Run([&] { return ZiPick_GetEdgeTolerance(pick, edgeTolerance); });
}

TVgStatus VgPick_SetVertexTolerance(TVgObject pick, float vertexTolerance) {
    // The value is checked before entry, so a refused tolerance leaves the pick as it was. The
    // edge tolerance is handled the same way.
    if (!ZmCheck_Pick(pick) || !ZiPick_CheckNotNegative(vertexTolerance, "vertexTolerance")) return kVgFailure;
    return ZiStub_Run([&] { return ZiPick_SetVertexTolerance(pick, vertexTolerance); });
}

TVgStatus VgPick_SetEdgeTolerance(TVgObject pick, float edgeTolerance) {
    if (!ZmCheck_Pick(pick) || !ZiPick_CheckNotNegative(edgeTolerance, "edgeTolerance")) return kVgFailure;
    return ZiStub_Run([&] { return ZiPick_SetEdgeTolerance(pick, edgeTolerance); });
}

/* Window-point picks ---------------------------------------------------------------------- */

TVgObject VgWindowPointPick_New(const TVgWindowPointPickData *data) {
    // The pointer test has to stand first, because the second check is given the record to
    // examine. Nothing is constructed from a refused record.
    if (!ZmStub_CheckPointer(data, "data") || !ZiWindowPointPick_CheckData(data)) return NULL;
    return iNew(data, ZiWindowPointPick_New);
}

TVgStatus VgWindowPointPick_GetPoint(TVgObject pick, TVgPoint2D *point) {
    if (!ZmCheck_PointPick(pick) || !ZmStub_CheckPointer(point, "point")) return kVgFailure;
    return ZiStub_Run([&] { return ZiWindowPointPick_GetPoint(pick, point); });
}

TVgStatus VgWindowPointPick_SetPoint(TVgObject pick, const TVgPoint2D *point) {
    // The coordinates are read only after point is known not to be NULL. Evaluation stops at the
    // first failure, so with both coordinates refused only the error for x is posted.
    if (!ZmCheck_PointPick(pick) || !ZmStub_CheckPointer(point, "point") ||
        !ZiPick_CheckNotNegative(point->x, "point->x") || !ZiPick_CheckNotNegative(point->y, "point->y"))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiWindowPointPick_SetPoint(pick, point); });
}

TVgStatus VgWindowPointPick_GetData(TVgObject pick, TVgWindowPointPickData *data) {
    if (!ZmCheck_PointPick(pick) || !ZmStub_CheckPointer(data, "data")) return kVgFailure;
    return ZiStub_Run([&] { return ZiWindowPointPick_GetData(pick, data); });
}

TVgStatus VgWindowPointPick_SetData(TVgObject pick, const TVgWindowPointPickData *data) {
    // Checks run in the order common data, vertex tolerance, point, edge tolerance, and stop at
    // the first refusal, so one call reports one bad field. All of them come before ZiStub_Run, so
    // a refused record never replaces part of the pick's data.
    if (!ZmCheck_PointPick(pick) || !ZmStub_CheckPointer(data, "data") ||
        !ZiPick_CheckData(&data->data, false, "VgPick_SetData") ||
        !ZiPick_CheckNotNegative(data->vertexTolerance, "data->vertexTolerance") ||
        !ZiPick_CheckNotNegative(data->point.x, "data->point.x") ||
        !ZiPick_CheckNotNegative(data->point.y, "data->point.y") ||
        !ZiPick_CheckNotNegative(data->edgeTolerance, "data->edgeTolerance"))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiWindowPointPick_SetData(pick, data); });
}

/* Window-rectangle picks (the max corner is not checked) --------------------------------- */

TVgObject VgWindowRectPick_New(const TVgWindowRectPickData *data) {
    // As with the point pick, the record is checked whole before iNew enters the library.
    if (!ZmStub_CheckPointer(data, "data") || !ZiWindowRectPick_CheckData(data)) return NULL;
    return iNew(data, ZiWindowRectPick_New);
}

TVgStatus VgWindowRectPick_GetRect(TVgObject pick, TVgArea *rect) {
    if (!ZmCheck_RectPick(pick) || !ZmStub_CheckPointer(rect, "rect")) return kVgFailure;
    return ZiStub_Run([&] { return ZiWindowRectPick_GetRect(pick, rect); });
}

TVgStatus VgWindowRectPick_SetRect(TVgObject pick, const TVgArea *rect) {
    // Only the min corner is handed to the check, so the two corners are not compared here: min
    // (10, 10) with max (5, 5) goes on to the library.
    if (!ZmCheck_RectPick(pick) || !ZmStub_CheckPointer(rect, "rect") ||
        !ZiWindowRectPick_CheckCorner(&rect->min, "rect->min.x", "rect->min.y"))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiWindowRectPick_SetRect(pick, rect); });
}

TVgStatus VgWindowRectPick_GetData(TVgObject pick, TVgWindowRectPickData *data) {
    if (!ZmCheck_RectPick(pick) || !ZmStub_CheckPointer(data, "data")) return kVgFailure;
    return ZiStub_Run([&] { return ZiWindowRectPick_GetData(pick, data); });
}

TVgStatus VgWindowRectPick_SetData(TVgObject pick, const TVgWindowRectPickData *data) {
    // The flag is the constant true because ZmCheck_RectPick has already settled the kind;
    // VgWindowPointPick_SetData passes false for the same reason.
    if (!ZmCheck_RectPick(pick) || !ZmStub_CheckPointer(data, "data") ||
        !ZiPick_CheckData(&data->data, true, "VgPick_SetData") ||
        !ZiWindowRectPick_CheckCorner(&data->rect.min, "data->rect.min.x", "data->rect.min.y"))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiWindowRectPick_SetData(pick, data); });
}

/* Hits -------------------------------------------------------------------------------------- */

TVgStatus VgPick_GetNumHits(TVgObject pick, uint32_t *numHits) {
    if (!ZmCheck_Pick(pick) || !ZmStub_CheckPointer(numHits, "numHits")) return kVgFailure;
    return ZiStub_Run([&] { return ZiPick_GetNumHits(pick, numHits); });
}

TVgStatus VgPick_GetHitData(TVgObject pick, uint32_t index, TVgHitData *hitData) {
    // The pick and index are checked before the output pointer, so a bad index is the error
    // reported when both are wrong.
    if (!iCheck_Hit(pick, index, "VgPick_GetHitData") || !ZmStub_CheckPointer(hitData, "hitData")) return kVgFailure;
    // The hit is looked up again by index inside the lambda, after entry. It is used without a
    // further test, relying on the range check in iCheck_Hit.
    return ZiStub_Run([&] { return ZiPick_GetHitData(ZiPick_GetHit(pick, index), hitData); });
}

// Works on the caller's record alone and needs no pick, unlike VgPick_EmptyHitList, which works on
// the hits held by the pick itself.
TVgStatus VgHit_EmptyData(TVgHitData *hitData) {
    if (!ZmStub_CheckPointer(hitData, "hitData")) return kVgFailure;
    return ZiStub_Run([&] {
        ZiHitData_EmptyPublic(hitData);
        // The emptying call gives no status to pass on, so success is returned explicitly. The
        // cast sets the lambda's deduced return type to TVgStatus, like that of the other lambdas
        // given to ZiStub_Run.
        return (TVgStatus)kVgSuccess;
    });
}

TVgStatus VgPick_EmptyHitList(TVgObject pick) {
    if (!ZmCheck_Pick(pick)) return kVgFailure;
    return ZiStub_Run([&] { return ZiPick_EmptyHitList(pick); });
}

TVgStatus VgPick_GetPickDetailValidMask(TVgObject pick, uint32_t index, TVgPickDetailMasks *pickDetailValidMask) {
    if (!iCheck_Hit(pick, index, "VgPick_GetPickDetailValidMask") ||
        !ZmStub_CheckPointer(pickDetailValidMask, "pickDetailValidMask"))
        return kVgFailure;
    // Copies the mask stored with the hit. The bits in it can then be passed one at a time to
    // VgPick_GetPickDetailData, which refuses combined values.
    return ZiStub_Run([&] {
        *pickDetailValidMask = ZiPick_GetHit(pick, index)->data.validMask;
        return (TVgStatus)kVgSuccess;
    });
}

// Reads one detail of one hit. The mask value must pass three tests, not zero, a single bit, and
// within the known bits; each posts its own message, and the output pointer is checked last.
TVgStatus VgPick_GetPickDetailData(TVgObject pick, uint32_t index, TVgPickDetailMasks pickDetailValue,
                                   void *detailData) {
    const char *function = "VgPick_GetPickDetailData";
    if (!iCheck_Hit(pick, index, function)) return kVgFailure;
    // Zero needs a test of its own: 0 & (0 - 1) is 0, so it would pass the single-bit test below.
    if (pickDetailValue == kVgPickDetailNone) {
        ZmError_Post(kVgErrorParameterOutOfRange,
                     ZiError_FormatString("%s: pickDetailValue cannot be kVgPickDetailNone", function));
        return kVgFailure;
    }
    // Subtracting 1 clears the lowest set bit and sets those below it, so the AND is 0 only when
    // no other bit was set. For 4, 4 & 3 is 0 and it passes; for 6, 6 & 5 is 4 and it is refused.
    if ((pickDetailValue & (pickDetailValue - 1)) != 0) {
        ZmError_Post(
            kVgErrorParameterOutOfRange,
            ZiError_FormatString("%s: pickDetailValue can only have one TVgPickDetailMasks bit set.", function));
        return kVgFailure;
    }
    // With exactly one bit set by now, a value above the full mask can only be a bit beyond its
    // highest one. This comparison relies on the single-bit test having run first.
    if (pickDetailValue > kVgPickDetailMaskAll) {
        // The false result is dropped because this function returns a status, not a bool.
        iPost_OutOfRange("%s: invalid TVgPickDetailMasks value (%lu)", function, pickDetailValue);
        return kVgFailure;
    }
    // detailData is untyped, so only NULL can be caught; the caller must point it at storage of
    // the type that belongs to the chosen detail bit.
    if (!ZmStub_CheckPointer(detailData, "detailData")) return kVgFailure;
    return ZiStub_Run(
        [&] { return ZiPick_GetPickDetailData(ZiPick_GetHit(pick, index), pickDetailValue, detailData); });
}

// Same shape as VgHit_EmptyData, for a path record on its own: no pick is involved, and success is
// returned explicitly after the emptying call.
TVgStatus VgHitPath_EmptyData(TVgHitPath *hitPath) {
    if (!ZmStub_CheckPointer(hitPath, "hitPath")) return kVgFailure;
    return ZiStub_Run([&] {
        ZiHitPath_Empty(hitPath);
        return (TVgStatus)kVgSuccess;
    });
}

}  // extern "C"
