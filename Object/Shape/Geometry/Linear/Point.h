/*
 * The point 'pnt ': one position with an attribute set, drawn as a point by
 * the renderers that take it and never decomposed; picked within the pick's
 * vertex tolerance. Its pick methods are in PointPick.cpp.
 */
#ifndef ZI_GEOMETRY_POINT_H
#define ZI_GEOMETRY_POINT_H

#include "VgGeometry.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TVgPointPrivate {
    TVgPointData *data; /* owned */
} TVgPointPrivate;

extern TVgXObjectClass ZgPointClass;

TVgStatus ZiPoint_RegisterClass(void);

/* Live, and a geometry of type 'pnt '. */
TVgBoolean ZiPoint_IsPoint(TVgObject object);

TVgObject ZiPoint_New(const TVgPointData *pointData);
/* With copy false the object adopts the record, which must come from the
 * memory layer. */
TVgObject ZiPoint_NewFromData(TVgPointData *pointData, TVgBoolean copy);
TVgStatus ZiPoint_Submit(const TVgPointData *pointData, TVgObject view);
TVgStatus ZiPoint_GetData(TVgObject point, TVgPointData *pointData);
/* The object's record is replaced only when the copy succeeded. */
TVgStatus ZiPoint_SetData(TVgObject point, const TVgPointData *pointData);
TVgStatus ZiPoint_GetPosition(TVgObject point, TVgPoint3D *position);
TVgStatus ZiPoint_SetPosition(TVgObject point, const TVgPoint3D *position);

TVgStatus ZiPointData_Copy(const TVgPointData *src, TVgPointData *dst);
TVgStatus ZiPointData_Duplicate(const TVgPointData *src, TVgPointData *dst);
TVgStatus ZiPointData_Empty(TVgPointData *pointData);
/* The check of a record that New (through the class too) and the exports
 * that take a record run, posting what it refuses. */
TVgBoolean ZiPointData_CheckNew(const TVgPointData *record);

TVgStatus ZiPoint_PickWindowPoint(TVgObject point, const void *pointData, TVgObject view);
TVgStatus ZiPoint_PickWindowRect(TVgObject point, const void *pointData, TVgObject view);

#ifdef __cplusplus
}
#endif

#endif
