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

ZmGeometryExport_DefineFieldFrames(Disk, "disk");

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

ZmGeometryExports_Define(Disk, TVgDiskData, disk, diskData, iCheckData, iCheckSets);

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

}  // extern "C"
