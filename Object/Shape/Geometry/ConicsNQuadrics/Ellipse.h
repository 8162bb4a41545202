/*
 * The ellipse 'elps': a closed elliptic curve or an arc of it, drawn,
 * bounded and picked as one polyline that a retained ellipse keeps until it
 * is edited or the subdivision gives it another number of points.
 */
#ifndef ZI_GEOMETRY_ELLIPSE_H
#define ZI_GEOMETRY_ELLIPSE_H

#include "VgQuadric.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TVgEllipsePrivate {
    TVgEllipseData *ellipseData; /* owned */
    TVgObject polyLine; /* the cached decomposition */
    uint32_t numPoints; /* the number of points it was built with, 0 without one */
} TVgEllipsePrivate;

extern TVgXObjectClass ZgEllipseClass;

TVgStatus ZiEllipse_RegisterClass(void);
void ZiEllipse_ForgetClass(void);
TVgBoolean ZiEllipse_IsEllipse(TVgObject object);
TVgEllipsePrivate *ZiEllipse_GetPrivate(TVgObject ellipse);

TVgObject ZiEllipse_New(const TVgEllipseData *ellipseData);
/* With copy false the object adopts the record (from the memory layer). */
TVgObject ZiEllipse_NewFromData(TVgEllipseData *ellipseData, TVgBoolean copy);
TVgStatus ZiEllipse_Submit(const TVgEllipseData *ellipseData, TVgObject view);
TVgStatus ZiEllipse_GetData(TVgObject ellipse, TVgEllipseData *ellipseData);
/* The object's record is replaced only when the copy succeeded. */
TVgStatus ZiEllipse_SetData(TVgObject ellipse, const TVgEllipseData *ellipseData);
TVgStatus ZiEllipse_EmptyData(TVgEllipseData *ellipseData);
TVgStatus ZiEllipse_SetOrigin(TVgObject ellipse, const TVgPoint3D *origin);
TVgStatus ZiEllipse_SetMajorRadius(TVgObject ellipse, const TVgVector3D *majorRadius);
TVgStatus ZiEllipse_SetMinorRadius(TVgObject ellipse, const TVgVector3D *minorRadius);
TVgStatus ZiEllipse_SetLimits(TVgObject ellipse, float uMin, float uMax);
TVgStatus ZiEllipse_GetOrigin(TVgObject ellipse, TVgPoint3D *origin);
TVgStatus ZiEllipse_GetMajorRadius(TVgObject ellipse, TVgVector3D *majorRadius);
TVgStatus ZiEllipse_GetMinorRadius(TVgObject ellipse, TVgVector3D *minorRadius);
TVgStatus ZiEllipse_GetLimits(TVgObject ellipse, float *uMin, float *uMax);

/* A new reference to the set; on failure the destination holds nothing. */
TVgStatus ZiEllipseData_Copy(const TVgEllipseData *src, TVgEllipseData *dst);
TVgStatus ZiEllipseData_Empty(TVgEllipseData *ellipseData);
/* The check of a record that New (through the class too) and the exports
 * that make or submit one run, posting what it refuses; and that of its
 * attribute sets alone. */
TVgBoolean ZiEllipseData_CheckNew(const TVgEllipseData *record);
TVgBoolean ZiEllipseData_CheckSets(const TVgEllipseData *record);

/* The 'gdcp' and 'ddcp' methods. */
TVgStatus ZiEllipse_GetDecomposition(TVgObject ellipse, const void *ellipseData, TVgObject view);
TVgStatus ZiEllipse_DeleteDecomposition(TVgObject ellipse);

#ifdef __cplusplus
}
#endif

#endif
