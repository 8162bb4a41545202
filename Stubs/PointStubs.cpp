/*
 * Exported entry points of the point: made from, submitted as, read into
 * and emptied from its record, and its position. A record whose attribute
 * set is not one is refused before the library is entered.
 */
#include "VgGeometry.h"

#include "VgErrors.h"

#include "Object/Object.h"
#include "Object/Shape/Geometry/GeometryRecordCheck.h"
#include "Object/Shape/Geometry/Linear/Point.h"
#include "Object/View/ViewRenderer.h"
#include "System/ErrorManager.h"
#include "System/Stub.h"

namespace {

#define ZmCheck_Point(point) ZmStub_CheckObjectIs((point), ZiPoint_IsPoint, "point")

bool iCheckSets(const TVgPointData *pointData) {
    return ZiGeometry_CheckRecordSet(pointData->pointAttributeSet, "pointData->pointAttributeSet");
}

}  // namespace

extern "C" {

TVgObject VgPoint_New(const TVgPointData *pointData) {
    if (!ZmStub_CheckPointer(pointData, "pointData") || !iCheckSets(pointData)) return NULL;
    if (!ZiStub_Enter()) return NULL;
    TVgObject point = ZiPoint_New(pointData);
    ZiStub_Leave();
    return point;
}

TVgStatus VgPoint_Submit(const TVgPointData *pointData, TVgObject view) {
    if (!ZmStub_CheckPointer(pointData, "pointData") || !ZmStub_CheckObjectIs(view, ZiView_IsView, "view") ||
        !iCheckSets(pointData))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiPoint_Submit(pointData, view); });
}

TVgStatus VgPoint_GetData(TVgObject point, TVgPointData *pointData) {
    if (!ZmCheck_Point(point) || !ZmStub_CheckPointer(pointData, "pointData")) return kVgFailure;
    return ZiStub_Run([&] { return ZiPoint_GetData(point, pointData); });
}

TVgStatus VgPoint_SetData(TVgObject point, const TVgPointData *pointData) {
    if (!ZmCheck_Point(point) || !ZmStub_CheckPointer(pointData, "pointData") || !iCheckSets(pointData))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiPoint_SetData(point, pointData); });
}

TVgStatus VgPoint_EmptyData(TVgPointData *pointData) {
    if (!ZmStub_CheckPointer(pointData, "pointData")) return kVgFailure;
    return ZiStub_Run([&] { return ZiPointData_Empty(pointData); });
}

TVgStatus VgPoint_SetPosition(TVgObject point, const TVgPoint3D *position) {
    if (!ZmCheck_Point(point) || !ZmStub_CheckPointer(position, "position")) return kVgFailure;
    return ZiStub_Run([&] { return ZiPoint_SetPosition(point, position); });
}

TVgStatus VgPoint_GetPosition(TVgObject point, TVgPoint3D *position) {
    if (!ZmCheck_Point(point) || !ZmStub_CheckPointer(position, "position")) return kVgFailure;
    return ZiStub_Run([&] { return ZiPoint_GetPosition(point, position); });
}

}  // extern "C"
