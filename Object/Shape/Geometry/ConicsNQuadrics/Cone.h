/*
 * The cone 'cone': an elliptic cone drawn, bounded and picked as its side
 * (the face) and, when asked for, its bottom cap, two trimeshes that a
 * retained cone keeps until it is edited or the subdivision counts change.
 */
#ifndef ZI_GEOMETRY_CONE_H
#define ZI_GEOMETRY_CONE_H

#include "VgQuadric.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TVgConePrivate {
    TVgConeData *data; /* owned */
    uint32_t uCount, vCount; /* the counts the cache was built with, 0 without one */
    TVgObject bottomTriMesh, faceTriMesh;
} TVgConePrivate;

extern TVgXObjectClass ZgConeClass;

TVgStatus ZiCone_RegisterClass(void);
TVgBoolean ZiCone_IsCone(TVgObject object);
TVgConePrivate *ZiCone_GetPrivate(TVgObject cone);

TVgObject ZiCone_New(const TVgConeData *coneData);
/* With copy false the object adopts the record (from the memory layer). */
TVgObject ZiCone_NewFromData(TVgConeData *coneData, TVgBoolean copy);
TVgStatus ZiCone_Submit(const TVgConeData *coneData, TVgObject view);
TVgStatus ZiCone_GetData(TVgObject cone, TVgConeData *coneData);
/* The object's record is replaced only when the copy succeeded. */
TVgStatus ZiCone_SetData(TVgObject cone, const TVgConeData *coneData);
TVgStatus ZiCone_EmptyData(TVgConeData *coneData);
TVgStatus ZiCone_SetOrigin(TVgObject cone, const TVgPoint3D *origin);
TVgStatus ZiCone_SetOrientation(TVgObject cone, const TVgVector3D *orientation);
TVgStatus ZiCone_SetMajorRadius(TVgObject cone, const TVgVector3D *majorRadius);
TVgStatus ZiCone_SetMinorRadius(TVgObject cone, const TVgVector3D *minorRadius);
TVgStatus ZiCone_SetCaps(TVgObject cone, TVgEndCapMasks caps);
TVgStatus ZiCone_GetOrigin(TVgObject cone, TVgPoint3D *origin);
TVgStatus ZiCone_GetOrientation(TVgObject cone, TVgVector3D *orientation);
TVgStatus ZiCone_GetMajorRadius(TVgObject cone, TVgVector3D *majorRadius);
TVgStatus ZiCone_GetMinorRadius(TVgObject cone, TVgVector3D *minorRadius);
TVgStatus ZiCone_GetCaps(TVgObject cone, TVgEndCapMasks *caps);
/* A new reference to the new set is taken first; on failure nothing
 * changes. */
TVgStatus ZiCone_SetFaceAttributeSet(TVgObject cone, TVgObject attributeSet);
TVgStatus ZiCone_SetBottomAttributeSet(TVgObject cone, TVgObject attributeSet);
TVgStatus ZiCone_SetInteriorAttributeSet(TVgObject cone, TVgObject attributeSet);
TVgStatus ZiCone_GetFaceAttributeSet(TVgObject cone, TVgObject *attributeSet);
TVgStatus ZiCone_GetBottomAttributeSet(TVgObject cone, TVgObject *attributeSet);
TVgStatus ZiCone_GetInteriorAttributeSet(TVgObject cone, TVgObject *attributeSet);

/* Copy takes new references, Duplicate makes new sets; on failure the
 * destination holds nothing. */
TVgStatus ZiConeData_Copy(const TVgConeData *src, TVgConeData *dst);
TVgStatus ZiConeData_Duplicate(const TVgConeData *src, TVgConeData *dst);
TVgStatus ZiConeData_Empty(TVgConeData *coneData);
/* The check of a record that New (through the class too) and the exports
 * that make or submit one run, posting what it refuses; and that of its
 * attribute sets alone. */
TVgBoolean ZiConeData_CheckNew(const TVgConeData *record);
TVgBoolean ZiConeData_CheckSets(const TVgConeData *record);

/* The 'gdcp' and 'ddcp' methods. */
TVgStatus ZiCone_GetDecomposition(TVgObject cone, const void *coneData, TVgObject view);
TVgStatus ZiCone_DeleteDecomposition(TVgObject cone);

#ifdef __cplusplus
}
#endif

#endif
