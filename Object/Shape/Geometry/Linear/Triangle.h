/*
 * The triangle 'trng': three vertices and an attribute set, made, copied,
 * duplicated, submitted, bounded and picked; and the ray-triangle hit test
 * that every surface pick shares.
 */
#ifndef ZI_GEOMETRY_TRIANGLE_H
#define ZI_GEOMETRY_TRIANGLE_H

#include "VgGeometry.h"

#include "Math/MathTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TVgTrianglePrivate {
    TVgTriangleData *data; /* owned */
} TVgTrianglePrivate;

/* A pick ray: a unit direction, and the distance of the last plane
 * crossing the hit test found. */
typedef struct TVgPickRay {
    TVgPoint3D origin;
    TVgVector3D direction;
    float distance;
} TVgPickRay;

extern TVgXObjectClass ZgTriangleClass;

TVgStatus ZiTriangle_RegisterClass(void);
TVgXFunctionPointer ZiTriangle_PickMetaHandler(TVgXMethodType methodType);

/* Live, and a geometry of type 'trng'. */
TVgBoolean ZiTriangle_IsTriangle(TVgObject object);
TVgTrianglePrivate *ZiTriangle_GetPrivate(TVgObject triangle);

TVgObject ZiTriangle_New(const TVgTriangleData *triangleData);
/* With copy false the object adopts the record, which must come from the
 * memory layer. */
TVgObject ZiTriangle_NewFromData(TVgTriangleData *triangleData, TVgBoolean copy);
TVgStatus ZiTriangle_Submit(const TVgTriangleData *triangleData, TVgObject view);
TVgStatus ZiTriangle_GetData(TVgObject triangle, TVgTriangleData *triangleData);
/* The object's record is replaced only when the copy succeeded. */
TVgStatus ZiTriangle_SetData(TVgObject triangle, const TVgTriangleData *triangleData);
TVgStatus ZiTriangle_EmptyData(TVgTriangleData *triangleData);
/* The vertex fields of an object, index 0 to 2. */
TVgStatus ZiTriangle_GetVertexPosition(TVgObject triangle, uint32_t index, TVgPoint3D *point);
TVgStatus ZiTriangle_SetVertexPosition(TVgObject triangle, uint32_t index, const TVgPoint3D *point);
TVgStatus ZiTriangle_GetVertexAttributeSet(TVgObject triangle, uint32_t index, TVgObject *attributeSet);
TVgStatus ZiTriangle_SetVertexAttributeSet(TVgObject triangle, uint32_t index, TVgObject attributeSet);

TVgStatus ZiTriangleData_Copy(const TVgTriangleData *src, TVgTriangleData *dst);
TVgStatus ZiTriangleData_Duplicate(const TVgTriangleData *src, TVgTriangleData *dst);
TVgStatus ZiTriangleData_Empty(TVgTriangleData *triangleData);

/* The plane of the record: the triangle set's normal as stored, else the
 * normalised cross product of its edges. */
TVgStatus ZiTriangle_GetPlaneEquation(TVgObject triangle, const TVgTriangleData *triangleData, TVgPlaneEquation *plane);

/* The ray against three consecutive points in the ray's space: true with
 * the hit point when the ray crosses their plane ahead of its origin inside
 * the triangle. */
TVgBoolean ZiTriangle_RayIntersect(const TVgPoint3D *points, TVgPickRay *ray, TVgPoint3D *hitPoint);
TVgBoolean ZiTriangle_RayIntersectPlane(const TVgPoint3D *points, TVgPickRay *ray);
void ZiPickRay_GetPoint(const TVgPickRay *ray, TVgPoint3D *point);

TVgStatus ZiTriangle_PickWindowPoint(TVgObject triangle, const void *triangleData, TVgObject view);
TVgStatus ZiTriangle_PickWindowRect(TVgObject triangle, const void *triangleData, TVgObject view);

#ifdef __cplusplus
}
#endif

#endif
