/*
 * The torus 'tors': an elliptic tube round an elliptic centre circle,
 * drawn, bounded and picked as one closed trimesh that a retained torus
 * keeps until it is edited or the subdivision counts change.
 */
#ifndef ZI_GEOMETRY_TORUS_H
#define ZI_GEOMETRY_TORUS_H

#include "VgQuadric.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TVgTorusPrivate {
    TVgTorusData *data; /* owned */
    TVgObject triMesh; /* the cached decomposition */
    uint32_t uCount, vCount; /* the counts it was built with, 0 without one */
} TVgTorusPrivate;

extern TVgXObjectClass ZgTorusClass;

TVgStatus ZiTorus_RegisterClass(void);
TVgBoolean ZiTorus_IsTorus(TVgObject object);
TVgTorusPrivate *ZiTorus_GetPrivate(TVgObject torus);

TVgObject ZiTorus_New(const TVgTorusData *torusData);
/* With copy false the object adopts the record (from the memory layer). */
TVgObject ZiTorus_NewFromData(TVgTorusData *torusData, TVgBoolean copy);
TVgStatus ZiTorus_Submit(const TVgTorusData *torusData, TVgObject view);
TVgStatus ZiTorus_GetData(TVgObject torus, TVgTorusData *torusData);
/* The object's record is replaced only when the copy succeeded. */
TVgStatus ZiTorus_SetData(TVgObject torus, const TVgTorusData *torusData);
TVgStatus ZiTorus_EmptyData(TVgTorusData *torusData);
TVgStatus ZiTorus_SetOrigin(TVgObject torus, const TVgPoint3D *origin);
TVgStatus ZiTorus_SetOrientation(TVgObject torus, const TVgVector3D *orientation);
TVgStatus ZiTorus_SetMajorRadius(TVgObject torus, const TVgVector3D *majorRadius);
TVgStatus ZiTorus_SetMinorRadius(TVgObject torus, const TVgVector3D *minorRadius);
TVgStatus ZiTorus_GetOrigin(TVgObject torus, TVgPoint3D *origin);
TVgStatus ZiTorus_GetOrientation(TVgObject torus, TVgVector3D *orientation);
TVgStatus ZiTorus_GetMajorRadius(TVgObject torus, TVgVector3D *majorRadius);
TVgStatus ZiTorus_GetMinorRadius(TVgObject torus, TVgVector3D *minorRadius);
TVgStatus ZiTorus_SetRatio(TVgObject torus, float ratio);
TVgStatus ZiTorus_GetRatio(TVgObject torus, float *ratio);
TVgStatus ZiTorus_SetLimits(TVgObject torus, float uMin, float uMax, float vMin, float vMax);
TVgStatus ZiTorus_GetLimits(TVgObject torus, float *uMin, float *uMax, float *vMin, float *vMax);
TVgStatus ZiTorus_SetCaps(TVgObject torus, TVgEndCapMasks caps);
TVgStatus ZiTorus_GetCaps(TVgObject torus, TVgEndCapMasks *caps);
/* A new reference to the new set is taken first; on failure nothing
 * changes. */
TVgStatus ZiTorus_SetInteriorAttributeSet(TVgObject torus, TVgObject attributeSet);
TVgStatus ZiTorus_GetInteriorAttributeSet(TVgObject torus, TVgObject *attributeSet);

/* Copy takes new references, Duplicate makes new sets; on failure the
 * destination holds nothing. */
TVgStatus ZiTorusData_Copy(const TVgTorusData *src, TVgTorusData *dst);
TVgStatus ZiTorusData_Duplicate(const TVgTorusData *src, TVgTorusData *dst);
TVgStatus ZiTorusData_Empty(TVgTorusData *torusData);
/* The check of a record that New (through the class too) and the exports
 * that make or submit one run, posting what it refuses; and that of its
 * attribute sets alone. */
TVgBoolean ZiTorusData_CheckNew(const TVgTorusData *record);
TVgBoolean ZiTorusData_CheckSets(const TVgTorusData *record);

/* The 'gdcp' and 'ddcp' methods. */
TVgStatus ZiTorus_GetDecomposition(TVgObject torus, const void *torusData, TVgObject view);
TVgStatus ZiTorus_DeleteDecomposition(TVgObject torus);

#ifdef __cplusplus
}
#endif

#endif
