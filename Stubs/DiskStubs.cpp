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

ZmConicExport_FrameFields(Disk, disk);

}  // extern "C"
