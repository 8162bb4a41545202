/*
 * The disk 'disk': a flat elliptic disk drawn, bounded and picked as one
 * trimesh, a fan around its centre, that a retained disk keeps until it is
 * edited or the subdivision counts change.
 */
#ifndef ZI_GEOMETRY_DISK_H
#define ZI_GEOMETRY_DISK_H

#include "VgQuadric.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TVgDiskPrivate {
    TVgDiskData *data; /* owned */
    TVgObject triMesh; /* the cached decomposition */
    uint32_t uCount, vCount; /* the counts it was built with, 0 without one */
} TVgDiskPrivate;

extern TVgXObjectClass ZgDiskClass;

TVgStatus ZiDisk_RegisterClass(void);
TVgBoolean ZiDisk_IsDisk(TVgObject object);
TVgDiskPrivate *ZiDisk_GetPrivate(TVgObject disk);

TVgObject ZiDisk_New(const TVgDiskData *diskData);
/* With copy false the object adopts the record (from the memory layer). */
TVgObject ZiDisk_NewFromData(TVgDiskData *diskData, TVgBoolean copy);
TVgStatus ZiDisk_Submit(const TVgDiskData *diskData, TVgObject view);
TVgStatus ZiDisk_GetData(TVgObject disk, TVgDiskData *diskData);
/* The object's record is replaced only when the copy succeeded. */
TVgStatus ZiDisk_SetData(TVgObject disk, const TVgDiskData *diskData);
TVgStatus ZiDisk_EmptyData(TVgDiskData *diskData);
TVgStatus ZiDisk_SetOrigin(TVgObject disk, const TVgPoint3D *origin);
TVgStatus ZiDisk_SetMajorRadius(TVgObject disk, const TVgVector3D *majorRadius);
TVgStatus ZiDisk_SetMinorRadius(TVgObject disk, const TVgVector3D *minorRadius);
TVgStatus ZiDisk_GetOrigin(TVgObject disk, TVgPoint3D *origin);
TVgStatus ZiDisk_GetMajorRadius(TVgObject disk, TVgVector3D *majorRadius);
TVgStatus ZiDisk_GetMinorRadius(TVgObject disk, TVgVector3D *minorRadius);
TVgStatus ZiDisk_SetLimits(TVgObject disk, float uMin, float uMax, float vMin, float vMax);
TVgStatus ZiDisk_GetLimits(TVgObject disk, float *uMin, float *uMax, float *vMin, float *vMax);

/* Copy takes new references, Duplicate makes new sets; on failure the
 * destination holds nothing. */
TVgStatus ZiDiskData_Copy(const TVgDiskData *src, TVgDiskData *dst);
TVgStatus ZiDiskData_Duplicate(const TVgDiskData *src, TVgDiskData *dst);
TVgStatus ZiDiskData_Empty(TVgDiskData *diskData);
/* The check of a record that New (through the class too) and the exports
 * that make or submit one run, posting what it refuses; and that of its
 * attribute sets alone. */
TVgBoolean ZiDiskData_CheckNew(const TVgDiskData *record);
TVgBoolean ZiDiskData_CheckSets(const TVgDiskData *record);

/* The 'gdcp' and 'ddcp' methods. */
TVgStatus ZiDisk_GetDecomposition(TVgObject disk, const void *diskData, TVgObject view);
TVgStatus ZiDisk_DeleteDecomposition(TVgObject disk);

#ifdef __cplusplus
}
#endif

#endif
