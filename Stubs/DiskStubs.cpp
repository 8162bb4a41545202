/*
 * Exported entry points of the disk. Making or submitting one takes only
 * whole disks (limits 0, 1, 0, 1); setting a record checks only that it is
 * there. Every attribute set a record hands over must be an attribute set.
 */
#include "VgQuadric.h"

#include "Object/Shape/Geometry/ConicsNQuadrics/ConicChecks.h"
#include "Object/Shape/Geometry/ConicsNQuadrics/Disk.h"
#include "Object/View/ViewRenderer.h"

extern "C" {

ZmGeometryExports_Define(Disk, TVgDiskData, disk, diskData, ZiDiskData_CheckNew, ZiDiskData_CheckSets);

ZmConicExport_FrameFields(Disk, disk);

}  // extern "C"
