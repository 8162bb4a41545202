/*
 * Exported entry points of the box: made from, submitted as, read into and
 * emptied from its record, its corner and edge vectors, and its face
 * attribute sets. A record whose attribute sets are not all attribute sets
 * is refused before the library is entered.
 */
#include "VgGeometry.h"

#include "VgErrors.h"

#include "Object/AttributeSet.h"
#include "Object/Object.h"
#include "Object/Shape/Geometry/GeometryRecordCheck.h"
#include "Object/Shape/Geometry/Linear/Box.h"
#include "Object/View/ViewRenderer.h"
#include "System/ErrorManager.h"
#include "System/Stub.h"

namespace {

#define ZmCheck_Box(box) ZmStub_CheckObjectIs((box), ZiBox_IsBox, "box")

bool iCheckSets(const TVgBoxData *boxData) {
    return ZiGeometry_CheckRecordSets(boxData->faceAttributeSet, 6, "boxData->faceAttributeSet") &&
           ZiGeometry_CheckRecordSet(boxData->boxAttributeSet, "boxData->boxAttributeSet");
}

bool iCheckFaceIndex(uint32_t faceIndex) {
    if (faceIndex <= 5) return true;
    ZmError_Post(kVgErrorParameterOutOfRange, "faceIndex");
    return false;
}

/* The getter and setter of one vector field, checked in the same order. */
template <typename T>
TVgStatus iGet(TVgObject box, T *value, const char *name, TVgStatus (*get)(TVgObject, T *)) {
    if (!ZmCheck_Box(box) || !ZmStub_CheckPointer(value, name)) return kVgFailure;
    return ZiStub_Run([&] { return get(box, value); });
}
template <typename T>
TVgStatus iSet(TVgObject box, const T *value, const char *name, TVgStatus (*set)(TVgObject, const T *)) {
    if (!ZmCheck_Box(box) || !ZmStub_CheckPointer(value, name)) return kVgFailure;
    return ZiStub_Run([&] { return set(box, value); });
}

}  // namespace

extern "C" {

TVgObject VgBox_New(const TVgBoxData *boxData) {
    if (!ZmStub_CheckPointer(boxData, "boxData") || !iCheckSets(boxData)) return NULL;
    if (!ZiStub_Enter()) return NULL;
    TVgObject box = ZiBox_New(boxData);
    ZiStub_Leave();
    return box;
}

TVgStatus VgBox_Submit(const TVgBoxData *boxData, TVgObject view) {
    if (!ZmStub_CheckPointer(boxData, "boxData") || !ZmStub_CheckObjectIs(view, ZiView_IsView, "view") ||
        !iCheckSets(boxData))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiBox_Submit(boxData, view); });
}

TVgStatus VgBox_SetData(TVgObject box, const TVgBoxData *boxData) {
    if (!ZmStub_CheckPointer(boxData, "boxData") || !ZmCheck_Box(box) || !iCheckSets(boxData)) return kVgFailure;
    return ZiStub_Run([&] { return ZiBox_SetData(box, boxData); });
}

TVgStatus VgBox_GetData(TVgObject box, TVgBoxData *boxData) {
    if (!ZmStub_CheckPointer(boxData, "boxData") || !ZmCheck_Box(box)) return kVgFailure;
    return ZiStub_Run([&] { return ZiBox_GetData(box, boxData); });
}

TVgStatus VgBox_EmptyData(TVgBoxData *boxData) {
    if (!ZmStub_CheckPointer(boxData, "boxData")) return kVgFailure;
    return ZiStub_Run([&] { return ZiBoxData_Empty(boxData); });
}

TVgStatus VgBox_SetOrigin(TVgObject box, const TVgPoint3D *origin) {
    return iSet(box, origin, "origin", ZiBox_SetOrigin);
}
TVgStatus VgBox_SetOrientation(TVgObject box, const TVgVector3D *orientation) {
    return iSet(box, orientation, "orientation", ZiBox_SetOrientation);
}
TVgStatus VgBox_SetMajorAxis(TVgObject box, const TVgVector3D *majorAxis) {
    return iSet(box, majorAxis, "majorAxis", ZiBox_SetMajorAxis);
}
TVgStatus VgBox_SetMinorAxis(TVgObject box, const TVgVector3D *minorAxis) {
    return iSet(box, minorAxis, "minorAxis", ZiBox_SetMinorAxis);
}
TVgStatus VgBox_GetOrigin(TVgObject box, TVgPoint3D *origin) { return iGet(box, origin, "origin", ZiBox_GetOrigin); }
TVgStatus VgBox_GetOrientation(TVgObject box, TVgVector3D *orientation) {
    return iGet(box, orientation, "orientation", ZiBox_GetOrientation);
}
TVgStatus VgBox_GetMajorAxis(TVgObject box, TVgVector3D *majorAxis) {
    return iGet(box, majorAxis, "majorAxis", ZiBox_GetMajorAxis);
}
TVgStatus VgBox_GetMinorAxis(TVgObject box, TVgVector3D *minorAxis) {
    return iGet(box, minorAxis, "minorAxis", ZiBox_GetMinorAxis);
}

TVgStatus VgBox_GetFaceAttributeSet(TVgObject box, uint32_t faceIndex, TVgObject *attributeSet) {
    if (!ZmCheck_Box(box) || !ZmStub_CheckPointer(attributeSet, "attributeSet") || !iCheckFaceIndex(faceIndex))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiBox_GetFaceAttributeSet(box, faceIndex, attributeSet); });
}

TVgStatus VgBox_SetFaceAttributeSet(TVgObject box, uint32_t faceIndex, TVgObject attributeSet) {
    if (!ZmCheck_Box(box)) return kVgFailure;
    if (attributeSet && !ZmStub_CheckObjectIs(attributeSet, ZiAttributeSet_IsAttributeSet, "attributeSet"))
        return kVgFailure;
    if (!iCheckFaceIndex(faceIndex)) return kVgFailure;
    return ZiStub_Run([&] { return ZiBox_SetFaceAttributeSet(box, faceIndex, attributeSet); });
}

}  // extern "C"
