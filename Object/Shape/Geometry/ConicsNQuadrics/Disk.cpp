/*
 * The disk: its class and record, the edits that drop its cached trimesh,
 * and the trimesh itself, a fan facing along majorRadius x minorRadius from
 * the class-wide tables of the last counts.
 */
#include "Object/Shape/Geometry/ConicsNQuadrics/Disk.h"

#include "Math/Vector.h"
#include "IO/ObjectIO.h"
#include "Object/Shape/Geometry/ConicsNQuadrics/ConicObject.h"
#include "Object/Shape/Geometry/ConicsNQuadrics/ConicTessellation.h"
#include "Object/View/ViewRenderer.h"
#include "System/Assertion.h"

#include <string.h>

TVgXObjectClass ZgDiskClass;

namespace {

TVgConicTables gTables;

void iClear(TVgDiskData *record) { memset(record, 0, sizeof *record); }

const TVgRecordKind<TVgDiskData> kRecord = {
    &ZgDiskClass, sizeof(TVgDiskPrivate), ZiDiskData_Copy, ZiDiskData_Duplicate, ZiDiskData_Empty, iClear, "Disk"};
const TVgConicKind<TVgDiskData> kKind = {kRecord, ZiDisk_DeleteDecomposition};
using Methods = TVgConicMethods<TVgDiskData, kKind, &TVgDiskData::diskAttributeSet>;

/* In the order the copies take them. */
TVgObject TVgDiskData::*const kSets[] = {&TVgDiskData::diskAttributeSet};

TVgDiskData *iData(TVgObject disk) { return ZiGeometryRecord_Get(kRecord, disk); }

TVgTriMeshData *iBuild(const void *data, const TVgConicTables *tables) {
    const TVgDiskData *d = (const TVgDiskData *)data;
    const TVgVector3D normal = ZiConic_UnitCross(&d->majorRadius, &d->minorRadius);
    return ZiConicFan_New(tables, &d->origin, &d->majorRadius, &d->minorRadius, &normal, kVgFalse);
}

void iUnregister(TVgXObjectClass objectClass, void *) {
    if (!ZmAssert(objectClass == ZgDiskClass)) return;
    ZiConicTables_Free(&gTables);
    ZgDiskClass = NULL;
}

}  // namespace

extern "C" {

/* The class ----------------------------------------------------------------------------- */

TVgXFunctionPointer ZiDisk_MetaHandler(TVgXMethodType methodType) {
    if (TVgXFunctionPointer m =
            Methods::Method(methodType, (TVgXFunctionPointer)ZiDisk_GetDecomposition, (TVgXFunctionPointer)iUnregister))
        return m;
    return ZiQuadricIO_MetaHandler(kVgGeometryTypeDisk, methodType);
}

TVgStatus ZiDisk_RegisterClass(void) {
    return ZiConic_RegisterClass(&ZgDiskClass, kVgGeometryTypeDisk, "Disk", ZiDisk_MetaHandler);
}

TVgBoolean ZiDisk_IsDisk(TVgObject object) { return ZiConic_Is(object, kVgGeometryTypeDisk); }

TVgDiskPrivate *ZiDisk_GetPrivate(TVgObject disk) { return (TVgDiskPrivate *)ZiGeometryRecord_Slot(kRecord, disk); }

/* Objects and records -------------------------------------------------------------------- */

TVgObject ZiDisk_New(const TVgDiskData *diskData) { return ZiDisk_NewFromData((TVgDiskData *)diskData, kVgTrue); }

TVgObject ZiDisk_NewFromData(TVgDiskData *diskData, TVgBoolean copy) {
    return ZiGeometryRecord_NewObject(kRecord, diskData, copy);
}

TVgStatus ZiDisk_Submit(const TVgDiskData *diskData, TVgObject view) {
    return ZiGeometryKind_SubmitRecord(ZgDiskClass, "Disk", diskData, view);
}

TVgStatus ZiDisk_GetData(TVgObject disk, TVgDiskData *diskData) { return ZiDiskData_Copy(iData(disk), diskData); }

TVgStatus ZiDisk_SetData(TVgObject disk, const TVgDiskData *diskData) { return ZiConic_SetData(kKind, disk, diskData); }

TVgStatus ZiDisk_EmptyData(TVgDiskData *diskData) { return ZiDiskData_Empty(diskData); }

TVgStatus ZiDiskData_Copy(const TVgDiskData *src, TVgDiskData *dst) {
    if (!ZmAssert(src != NULL) || !ZmAssert(dst != NULL)) return kVgFailure;
    return ZiConic_MakeRecord(src, dst, kSets, ZiGeometry_CopySharedReference, ZiDiskData_Empty);
}

TVgStatus ZiDiskData_Duplicate(const TVgDiskData *src, TVgDiskData *dst) {
    if (!ZmAssert(src != NULL) || !ZmAssert(dst != NULL)) return kVgFailure;
    return ZiConic_MakeRecord(src, dst, kSets, ZiGeometry_DuplicateSharedObject, ZiDiskData_Empty);
}

TVgStatus ZiDiskData_Empty(TVgDiskData *diskData) { return ZiConic_EmptyRecord(diskData, kSets); }

/* Fields ----------------------------------------------------------------------------------- */

TVgStatus ZiDisk_SetOrigin(TVgObject disk, const TVgPoint3D *origin) {
    return ZiConic_SetField(kKind, disk, &TVgDiskData::origin, *origin);
}
TVgStatus ZiDisk_SetMajorRadius(TVgObject disk, const TVgVector3D *majorRadius) {
    return ZiConic_SetField(kKind, disk, &TVgDiskData::majorRadius, *majorRadius);
}
TVgStatus ZiDisk_SetMinorRadius(TVgObject disk, const TVgVector3D *minorRadius) {
    return ZiConic_SetField(kKind, disk, &TVgDiskData::minorRadius, *minorRadius);
}
TVgStatus ZiDisk_GetOrigin(TVgObject disk, TVgPoint3D *origin) {
    return ZiConic_GetField(kKind, disk, &TVgDiskData::origin, origin);
}
TVgStatus ZiDisk_GetMajorRadius(TVgObject disk, TVgVector3D *majorRadius) {
    return ZiConic_GetField(kKind, disk, &TVgDiskData::majorRadius, majorRadius);
}
TVgStatus ZiDisk_GetMinorRadius(TVgObject disk, TVgVector3D *minorRadius) {
    return ZiConic_GetField(kKind, disk, &TVgDiskData::minorRadius, minorRadius);
}
TVgStatus ZiDisk_SetLimits(TVgObject disk, float uMin, float uMax, float vMin, float vMax) {
    return ZiConic_SetLimits(kKind, disk, uMin, uMax, vMin, vMax);
}
TVgStatus ZiDisk_GetLimits(TVgObject disk, float *uMin, float *uMax, float *vMin, float *vMax) {
    return ZiConic_GetLimits(kKind, disk, uMin, uMax, vMin, vMax);
}

/* Decomposition ---------------------------------------------------------------------------- */

TVgStatus ZiDisk_GetDecomposition(TVgObject disk, const void *diskData, TVgObject view) {
    const TVgDiskData *d = (const TVgDiskData *)diskData;
    if (!ZmAssert(d != NULL)) return kVgFailure;
    /* the disk's normal stands where the other kinds give their axis */
    TVgVector3D normal;
    ZiVector3D_Cross(&d->majorRadius, &d->minorRadius, &normal);
    uint32_t u = 0, v = 0;
    if (ZiGeneralConic_GetSubdivisionValues(view, kVgGeometryTypeDisk, d, &d->origin, &normal, &d->majorRadius,
                                            &d->minorRadius, 0.0f, &u, &v) != kVgSuccess)
        return kVgFailure;
    TVgDiskPrivate *p = disk ? ZiDisk_GetPrivate(disk) : NULL;
    const TVgConicCache cache = {p ? &p->triMesh : NULL, p ? &p->uCount : NULL, p ? &p->vCount : NULL};
    return ZiConicSingle_Decompose(p ? &cache : NULL, u, v, &gTables, kVgConicTwoPi, iBuild, d, d->diskAttributeSet,
                                   view);
}

TVgStatus ZiDisk_DeleteDecomposition(TVgObject disk) {
    TVgDiskPrivate *p = ZiDisk_GetPrivate(disk);
    ZiConicPiece_Drop(&p->triMesh);
    p->uCount = p->vCount = 0;
    return kVgSuccess;
}

}  // extern "C"
