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

// Turns a disk record into one trimesh for a view, either kept in a disk object or made for a
// single submission. The class table kKind ties the record's check, copy, duplicate and emptying
// to the shared geometry code, and the record functions and field accessors are defined from it by
// macros. Drawing goes through ZiDisk_GetDecomposition, which gets the subdivision counts for the
// view and hands iBuild, the tables and the object's cache slots to the shared single-piece
// routine.
TVgXObjectClass ZgDiskClass;

namespace {

// Being in the unnamed namespace, these tables are separate from the cylinder's of the same name.
// All disks share them, with or without an object, and they are freed through the unregister entry
// of kKind.
TVgConicTables gTables;

/* The tables of the last counts are the class's. */
void iFreeTables(void) { ZiConicTables_Free(&gTables); }

// Answers for the one method and gives NULL for every other; dropping the cache is reached through
// kKind instead.
TVgXFunctionPointer iMethods(TVgXMethodType methodType) {
    return methodType == kVgXMethodTypeGeometryGetDecomposition ? (TVgXFunctionPointer)ZiDisk_GetDecomposition : NULL;
}

const TVgGeometryKind<TVgDiskData> kKind = {
    .kindClass = {.objectClass = &ZgDiskClass,
                  .type = kVgGeometryTypeDisk,
                  .name = "Disk",
                  .methods = iMethods,
                  .fileMethods = ZiQuadricIO_MetaHandler,
                  .unregister = iFreeTables,
                  .instanceSize = sizeof(TVgDiskPrivate)},
    .check = ZiDiskData_CheckNew,
    .copy = ZiDiskData_Copy,
    .duplicate = ZiDiskData_Duplicate,
    .empty = ZiDiskData_Empty,
    .attributeSet = &TVgDiskData::diskAttributeSet,
    .deleteDecomposition = ZiDisk_DeleteDecomposition,
};

/* In the order the copies take them. */
TVgObject TVgDiskData::*const kSets[] = {&TVgDiskData::diskAttributeSet};

// Passed as a callback to ZiConicSingle_Decompose, hence the untyped record pointer.
TVgTriMeshData *iBuild(const void *data, const TVgConicTables *tables) {
    const TVgDiskData *d = (const TVgDiskData *)data;
    // With majorRadius (1,0,0) and minorRadius (0,1,0) the normal is (0,0,1); swapping the radii
    // would turn the disk over.
    const TVgVector3D normal = ZiConic_UnitCross(&d->majorRadius, &d->minorRadius);
    return ZiConicFan_New(tables, &d->origin, &d->majorRadius, &d->minorRadius, &normal, kVgFalse);
}

}  // namespace

ZmGeometryKind_DefineRecordFunctions(Disk, TVgDiskData, kKind);

extern "C" {

TVgBoolean ZiDisk_IsDisk(TVgObject object) { return ZiGeometryKind_IsWithoutPost(kKind.kindClass, object); }

/* Attribute sets, each NULL or a live attribute set. */
TVgBoolean ZiDiskData_CheckSets(const TVgDiskData *d) {
    return ZiGeometry_CheckRecordSet(d->diskAttributeSet, "diskData->diskAttributeSet");
}

/* What making and submitting refuse: whole limits, and the sets. */
TVgBoolean ZiDiskData_CheckNew(const TVgDiskData *d) {
    // The limits are checked first, so a record refused for them never has its set looked at.
    return (ZmConic_CheckWholeLimits(d, "diskData") && ZiDiskData_CheckSets(d)) ? kVgTrue : kVgFalse;
}

// The slot's address serves as that of the whole private struct, whose first member is the owned
// record pointer.
TVgDiskPrivate *ZiDisk_GetPrivate(TVgObject disk) { return (TVgDiskPrivate *)ZiGeometryRecord_Slot(kKind, disk); }

TVgStatus ZiDisk_EmptyData(TVgDiskData *diskData) { return ZiDiskData_Empty(diskData); }

TVgStatus ZiDiskData_Copy(const TVgDiskData *src, TVgDiskData *dst) {
    if (!ZmAssert(src != NULL) || !ZmAssert(dst != NULL)) return kVgFailure;
    // Differs from the duplicate only in the function applied to the sets listed in kSets; a set
    // field left out of that list would be missed by copy, duplicate and emptying alike.
    return ZiConic_MakeRecord(src, dst, kSets, ZiGeometry_CopySharedReference, ZiDiskData_Empty);
}

TVgStatus ZiDiskData_Duplicate(const TVgDiskData *src, TVgDiskData *dst) {
    if (!ZmAssert(src != NULL) || !ZmAssert(dst != NULL)) return kVgFailure;
    return ZiConic_MakeRecord(src, dst, kSets, ZiGeometry_DuplicateSharedObject, ZiDiskData_Empty);
}

TVgStatus ZiDiskData_Empty(TVgDiskData *diskData) { return ZiConic_EmptyRecord(diskData, kSets); }

/* Fields ----------------------------------------------------------------------------------- */

ZmConic_DefineFrameFields(Disk, kKind);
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
    // Not scaled to unit length here: radii (2,0,0) and (0,3,0) give (0,0,6), while iBuild
    // computes its own unit normal for the mesh.
    ZiVector3D_Cross(&d->majorRadius, &d->minorRadius, &normal);
    uint32_t u = 0, v = 0;
    // Runs before the cache is touched, so a failure here leaves a kept trimesh and its counts as
    // they were.
    if (ZiGeneralConic_GetSubdivisionValues(view, kVgGeometryTypeDisk, d, &d->origin, &normal, &d->majorRadius,
                                            &d->minorRadius, 0.0f, &u, &v) != kVgSuccess)
        return kVgFailure;
    TVgDiskPrivate *p = disk ? ZiDisk_GetPrivate(disk) : NULL;
    // Holds the addresses of the object's own fields, not copies, so the trimesh and both counts
    // can be updated in place. Without an object NULL is passed for the whole cache.
    const TVgConicCache cache = {p ? &p->triMesh : NULL, p ? &p->uCount : NULL, p ? &p->vCount : NULL};
    return ZiConicSingle_Decompose(p ? &cache : NULL, u, v, &gTables, kVgConicTwoPi, iBuild, d, d->diskAttributeSet,
                                   view);
}

// Needs a disk object, never the NULL that ZiDisk_GetDecomposition accepts for immediate drawing.
TVgStatus ZiDisk_DeleteDecomposition(TVgObject disk) {
    TVgDiskPrivate *p = ZiDisk_GetPrivate(disk);
    ZiConicPiece_Drop(&p->triMesh);
    // The counts are cleared along with the trimesh, keeping the rule that they are 0 when nothing
    // is cached.
    p->uCount = p->vCount = 0;
    return kVgSuccess;
}

}  // extern "C"
