/*
 * The cylinder 'cyln': an elliptic cylinder drawn, bounded and picked as up
 * to three trimeshes (the side, called the face, and the top and bottom
 * caps) that a retained cylinder keeps until it is edited or the
 * subdivision counts change.
 */
#ifndef ZI_GEOMETRY_CYLINDER_H
#define ZI_GEOMETRY_CYLINDER_H

#include "VgQuadric.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TVgCylinderPrivate {
    TVgCylinderData *cylinderData; /* owned */
    uint32_t uCount, vCount; /* the counts the cache was built with, 0 without one */
    TVgObject topCap, face, bottomCap;
} TVgCylinderPrivate;

extern TVgXObjectClass ZgCylinderClass;

TVgStatus ZiCylinder_RegisterClass(void);
TVgBoolean ZiCylinder_IsCylinder(TVgObject object);
TVgCylinderPrivate *ZiCylinder_GetPrivate(TVgObject cylinder);

TVgObject ZiCylinder_New(const TVgCylinderData *cylinderData);
/* With copy false the object adopts the record (from the memory layer). */
TVgObject ZiCylinder_NewFromData(TVgCylinderData *cylinderData, TVgBoolean copy);
TVgStatus ZiCylinder_Submit(const TVgCylinderData *cylinderData, TVgObject view);
TVgStatus ZiCylinder_GetData(TVgObject cylinder, TVgCylinderData *cylinderData);
/* The object's record is replaced only when the copy succeeded. */
TVgStatus ZiCylinder_SetData(TVgObject cylinder, const TVgCylinderData *cylinderData);
TVgStatus ZiCylinder_SetOrigin(TVgObject cylinder, const TVgPoint3D *origin);
TVgStatus ZiCylinder_SetOrientation(TVgObject cylinder, const TVgVector3D *orientation);
TVgStatus ZiCylinder_SetMajorRadius(TVgObject cylinder, const TVgVector3D *majorRadius);
TVgStatus ZiCylinder_SetMinorRadius(TVgObject cylinder, const TVgVector3D *minorRadius);
TVgStatus ZiCylinder_SetCaps(TVgObject cylinder, TVgEndCapMasks caps);
TVgStatus ZiCylinder_SetLimits(TVgObject cylinder, float uMin, float uMax, float vMin, float vMax);
TVgStatus ZiCylinder_GetOrigin(TVgObject cylinder, TVgPoint3D *origin);
TVgStatus ZiCylinder_GetOrientation(TVgObject cylinder, TVgVector3D *orientation);
TVgStatus ZiCylinder_GetMajorRadius(TVgObject cylinder, TVgVector3D *majorRadius);
TVgStatus ZiCylinder_GetMinorRadius(TVgObject cylinder, TVgVector3D *minorRadius);
TVgStatus ZiCylinder_GetCaps(TVgObject cylinder, TVgEndCapMasks *caps);
TVgStatus ZiCylinder_GetLimits(TVgObject cylinder, float *uMin, float *uMax, float *vMin, float *vMax);
/* A new reference to the new set is taken first; on failure nothing
 * changes. */
TVgStatus ZiCylinder_SetTopAttributeSet(TVgObject cylinder, TVgObject attributeSet);
TVgStatus ZiCylinder_SetFaceAttributeSet(TVgObject cylinder, TVgObject attributeSet);
TVgStatus ZiCylinder_SetBottomAttributeSet(TVgObject cylinder, TVgObject attributeSet);
TVgStatus ZiCylinder_SetInteriorAttributeSet(TVgObject cylinder, TVgObject attributeSet);
TVgStatus ZiCylinder_GetTopAttributeSet(TVgObject cylinder, TVgObject *attributeSet);
TVgStatus ZiCylinder_GetFaceAttributeSet(TVgObject cylinder, TVgObject *attributeSet);
TVgStatus ZiCylinder_GetBottomAttributeSet(TVgObject cylinder, TVgObject *attributeSet);
TVgStatus ZiCylinder_GetInteriorAttributeSet(TVgObject cylinder, TVgObject *attributeSet);

/* Copy takes new references, Duplicate makes new sets; on failure the
 * destination holds nothing. */
TVgStatus ZiCylinderData_Copy(const TVgCylinderData *src, TVgCylinderData *dst);
TVgStatus ZiCylinderData_Duplicate(const TVgCylinderData *src, TVgCylinderData *dst);
TVgStatus ZiCylinderData_Empty(TVgCylinderData *cylinderData);
/* The check of a record that New (through the class too) and the exports
 * that make or submit one run, posting what it refuses; and that of its
 * attribute sets alone. */
TVgBoolean ZiCylinderData_CheckNew(const TVgCylinderData *record);
TVgBoolean ZiCylinderData_CheckSets(const TVgCylinderData *record);

/* The 'gdcp' and 'ddcp' methods. */
TVgStatus ZiCylinder_GetDecomposition(TVgObject cylinder, const void *cylinderData, TVgObject view);
TVgStatus ZiCylinder_DeleteDecomposition(TVgObject cylinder);

#ifdef __cplusplus
}
#endif

#endif
