/*
 * The ellipsoid 'elpd': drawn, bounded and picked as one trimesh, a grid of
 * latitudes and longitudes from pole to pole, that a retained ellipsoid
 * keeps until it is edited or the subdivision counts change.
 */
#ifndef ZI_GEOMETRY_ELLIPSOID_H
#define ZI_GEOMETRY_ELLIPSOID_H

#include "VgQuadric.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TVgEllipsoidPrivate {
    TVgEllipsoidData *data; /* owned */
    TVgObject triMesh; /* the cached decomposition */
    uint32_t uCount, vCount; /* the counts it was built with, 0 without one */
} TVgEllipsoidPrivate;

extern TVgXObjectClass ZgEllipsoidClass;

TVgStatus ZiEllipsoid_RegisterClass(void);
TVgBoolean ZiEllipsoid_IsEllipsoid(TVgObject object);
TVgEllipsoidPrivate *ZiEllipsoid_GetPrivate(TVgObject ellipsoid);

TVgObject ZiEllipsoid_New(const TVgEllipsoidData *ellipsoidData);
/* With copy false the object adopts the record (from the memory layer). */
TVgObject ZiEllipsoid_NewFromData(TVgEllipsoidData *ellipsoidData, TVgBoolean copy);
TVgStatus ZiEllipsoid_Submit(const TVgEllipsoidData *ellipsoidData, TVgObject view);
TVgStatus ZiEllipsoid_GetData(TVgObject ellipsoid, TVgEllipsoidData *ellipsoidData);
/* The object's record is replaced only when the copy succeeded. */
TVgStatus ZiEllipsoid_SetData(TVgObject ellipsoid, const TVgEllipsoidData *ellipsoidData);
TVgStatus ZiEllipsoid_EmptyData(TVgEllipsoidData *ellipsoidData);
TVgStatus ZiEllipsoid_SetOrigin(TVgObject ellipsoid, const TVgPoint3D *origin);
TVgStatus ZiEllipsoid_SetOrientation(TVgObject ellipsoid, const TVgVector3D *orientation);
TVgStatus ZiEllipsoid_SetMajorRadius(TVgObject ellipsoid, const TVgVector3D *majorRadius);
TVgStatus ZiEllipsoid_SetMinorRadius(TVgObject ellipsoid, const TVgVector3D *minorRadius);
TVgStatus ZiEllipsoid_GetOrigin(TVgObject ellipsoid, TVgPoint3D *origin);
TVgStatus ZiEllipsoid_GetOrientation(TVgObject ellipsoid, TVgVector3D *orientation);
TVgStatus ZiEllipsoid_GetMajorRadius(TVgObject ellipsoid, TVgVector3D *majorRadius);
TVgStatus ZiEllipsoid_GetMinorRadius(TVgObject ellipsoid, TVgVector3D *minorRadius);
TVgStatus ZiEllipsoid_SetLimits(TVgObject ellipsoid, float uMin, float uMax, float vMin, float vMax);
TVgStatus ZiEllipsoid_GetLimits(TVgObject ellipsoid, float *uMin, float *uMax, float *vMin, float *vMax);
TVgStatus ZiEllipsoid_SetCaps(TVgObject ellipsoid, TVgEndCapMasks caps);
TVgStatus ZiEllipsoid_GetCaps(TVgObject ellipsoid, TVgEndCapMasks *caps);
/* A new reference to the new set is taken first; on failure nothing
 * changes. */
TVgStatus ZiEllipsoid_SetInteriorAttributeSet(TVgObject ellipsoid, TVgObject attributeSet);
TVgStatus ZiEllipsoid_GetInteriorAttributeSet(TVgObject ellipsoid, TVgObject *attributeSet);

/* Copy takes new references, Duplicate makes new sets; on failure the
 * destination holds nothing. */
TVgStatus ZiEllipsoidData_Copy(const TVgEllipsoidData *src, TVgEllipsoidData *dst);
TVgStatus ZiEllipsoidData_Duplicate(const TVgEllipsoidData *src, TVgEllipsoidData *dst);
TVgStatus ZiEllipsoidData_Empty(TVgEllipsoidData *ellipsoidData);
/* The check of a record that New (through the class too) and the exports
 * that make or submit one run, posting what it refuses; and that of its
 * attribute sets alone. */
TVgBoolean ZiEllipsoidData_CheckNew(const TVgEllipsoidData *record);
TVgBoolean ZiEllipsoidData_CheckSets(const TVgEllipsoidData *record);

/* The 'gdcp' and 'ddcp' methods. */
TVgStatus ZiEllipsoid_GetDecomposition(TVgObject ellipsoid, const void *ellipsoidData, TVgObject view);
TVgStatus ZiEllipsoid_DeleteDecomposition(TVgObject ellipsoid);

#ifdef __cplusplus
}
#endif

#endif
