/*
 * Exported entry points of the disk. Making or submitting one takes only
 * whole disks (limits 0, 1, 0, 1); setting a record checks only that it is
 * there. Every attribute set a record hands over must be an attribute set.
 */
#include "VgQuadric.h"

#include "Object/Shape/Geometry/ConicsNQuadrics/ConicChecks.h"
#include "Object/Shape/Geometry/ConicsNQuadrics/Disk.h"
#include "Object/View/ViewRenderer.h"

namespace {

#define ZmCheck_Disk(object) ZmStub_CheckObjectIs((object), ZiDisk_IsDisk, "disk")

ZmConic_DefineStubFrames(ZmCheck_Disk)

    bool iCheckSets(const TVgDiskData *d) {
    return ZiGeometry_CheckRecordSet(d->diskAttributeSet, "diskData->diskAttributeSet");
}

/* What making and submitting refuse, the record there first. */
bool iCheckData(const TVgDiskData *d) {
    return ZmStub_CheckPointer(d, "diskData") && ZmConic_CheckLimit(d->uMin, 0.0f, "(diskData)->uMin") &&
           ZmConic_CheckLimit(d->uMax, 1.0f, "(diskData)->uMax") &&
           ZmConic_CheckLimit(d->vMin, 0.0f, "(diskData)->vMin") &&
           ZmConic_CheckLimit(d->vMax, 1.0f, "(diskData)->vMax") && iCheckSets(d);
}

}  // namespace

extern "C" {

TVgObject VgDisk_New(const TVgDiskData *diskData) {
    if (!iCheckData(diskData) || !ZiStub_Enter()) return NULL;
    TVgObject disk = ZiDisk_New(diskData);
    ZiStub_Leave();
    return disk;
}

TVgStatus VgDisk_Submit(const TVgDiskData *diskData, TVgObject view) {
    if (!ZmStub_CheckPointer(diskData, "diskData") || !ZmStub_CheckObjectIs(view, ZiView_IsView, "view") ||
        !iCheckData(diskData))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiDisk_Submit(diskData, view); });
}

/* Any values are taken here, as a record read from a file may hold them. */
TVgStatus VgDisk_SetData(TVgObject disk, const TVgDiskData *diskData) {
    if (!ZmCheck_Disk(disk) || !ZmStub_CheckPointer(diskData, "diskData") || !iCheckSets(diskData)) return kVgFailure;
    return ZiStub_Run([&] { return ZiDisk_SetData(disk, diskData); });
}

TVgStatus VgDisk_GetData(TVgObject disk, TVgDiskData *diskData) {
    return iGet(disk, diskData, "diskData", ZiDisk_GetData);
}

TVgStatus VgDisk_SetOrigin(TVgObject disk, const TVgPoint3D *origin) {
    return iSet(disk, origin, "origin", ZiDisk_SetOrigin);
}
TVgStatus VgDisk_GetOrigin(TVgObject disk, TVgPoint3D *origin) {
    return iGet(disk, origin, "origin", ZiDisk_GetOrigin);
}

TVgStatus VgDisk_SetMajorRadius(TVgObject disk, const TVgVector3D *majorRadius) {
    return iSet(disk, majorRadius, "majorRadius", ZiDisk_SetMajorRadius);
}
TVgStatus VgDisk_GetMajorRadius(TVgObject disk, TVgVector3D *majorRadius) {
    return iGet(disk, majorRadius, "majorRadius", ZiDisk_GetMajorRadius);
}

TVgStatus VgDisk_SetMinorRadius(TVgObject disk, const TVgVector3D *minorRadius) {
    return iSet(disk, minorRadius, "minorRadius", ZiDisk_SetMinorRadius);
}
TVgStatus VgDisk_GetMinorRadius(TVgObject disk, TVgVector3D *minorRadius) {
    return iGet(disk, minorRadius, "minorRadius", ZiDisk_GetMinorRadius);
}

TVgStatus VgDisk_EmptyData(TVgDiskData *diskData) {
    if (!ZmStub_CheckPointer(diskData, "diskData")) return kVgFailure;
    return ZiStub_Run([&] { return ZiDisk_EmptyData(diskData); });
}

}  // extern "C"
