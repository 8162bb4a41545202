/*
 * Exported entry points of the box: made from, submitted as, read into and
 * emptied from its record, its corner and edge vectors, and its face
 * attribute sets. A record whose attribute sets are not all attribute sets
 * is refused before the library is entered.
 */
#include "Object/Shape/Geometry/GeometryKindExports.h"
#include "Object/Shape/Geometry/Linear/Box.h"

namespace {

bool iCheckFaceIndex(uint32_t faceIndex) {
    if (faceIndex <= 5) return true;
    ZmError_Post(kVgErrorParameterOutOfRange, "faceIndex");
    return false;
}

}  // namespace

extern "C" {

ZmGeometryExport_New(Box, TVgBoxData, boxData, ZiBoxData_CheckNew(boxData));
ZmGeometryExport_Submit(Box, TVgBoxData, boxData, true, ZiBoxData_CheckNew(boxData));
ZmGeometryExport_EmptyData(Box, TVgBoxData, boxData, true);

/* The record is checked before the box. */
TVgStatus VgBox_SetData(TVgObject box, const TVgBoxData *boxData) {
    if (!ZmStub_CheckPointer(boxData, "boxData") || !ZmGeometryExport_CheckObject(Box, box) ||
        !ZiBoxData_CheckNew(boxData))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiBox_SetData(box, boxData); });
}

TVgStatus VgBox_GetData(TVgObject box, TVgBoxData *boxData) {
    if (!ZmStub_CheckPointer(boxData, "boxData") || !ZmGeometryExport_CheckObject(Box, box)) return kVgFailure;
    return ZiStub_Run([&] { return ZiBox_GetData(box, boxData); });
}

ZmGeometryExport_Field(Box, box, Origin, TVgPoint3D, origin);
ZmGeometryExport_Field(Box, box, Orientation, TVgVector3D, orientation);
ZmGeometryExport_Field(Box, box, MajorAxis, TVgVector3D, majorAxis);
ZmGeometryExport_Field(Box, box, MinorAxis, TVgVector3D, minorAxis);

TVgStatus VgBox_GetFaceAttributeSet(TVgObject box, uint32_t faceIndex, TVgObject *attributeSet) {
    if (!ZmGeometryExport_CheckObject(Box, box) || !ZmStub_CheckPointer(attributeSet, "attributeSet") ||
        !iCheckFaceIndex(faceIndex))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiBox_GetFaceAttributeSet(box, faceIndex, attributeSet); });
}

TVgStatus VgBox_SetFaceAttributeSet(TVgObject box, uint32_t faceIndex, TVgObject attributeSet) {
    if (!ZmGeometryExport_CheckObject(Box, box)) return kVgFailure;
    if (!ZmGeometryExport_CheckSet(attributeSet) || !iCheckFaceIndex(faceIndex)) return kVgFailure;
    return ZiStub_Run([&] { return ZiBox_SetFaceAttributeSet(box, faceIndex, attributeSet); });
}

}  // extern "C"
