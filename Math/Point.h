/*
 * Point arithmetic: filling the point records, plain and homogeneous forms,
 * differences, distances, points dividing a segment in a ratio, point plus
 * vector, the cross product of a triangle and weighted (affine) sums.
 */
#ifndef ZI_MATH_POINT_H
#define ZI_MATH_POINT_H

#include "Math/MathTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

TVgPoint2D *ZiPoint2D_Set(TVgPoint2D *point2D, float x, float y);
TVgParam2D *ZiParam2D_Set(TVgParam2D *param2D, float u, float v);
TVgPoint3D *ZiPoint3D_Set(TVgPoint3D *point3D, float x, float y, float z);
TVgRationalPoint3D *ZiRationalPoint3D_Set(TVgRationalPoint3D *rationalPoint3D, float x, float y, float w);
TVgRationalPoint4D *ZiRationalPoint4D_Set(TVgRationalPoint4D *point4D, float x, float y, float z, float w);

/* w = 1 on the way up; the division by w on the way down is not tested. */
TVgRationalPoint3D *ZiPoint2D_To3D(const TVgPoint2D *point2D, TVgRationalPoint3D *result);
TVgPoint2D *ZiRationalPoint3D_To2D(const TVgRationalPoint3D *rationalPoint3D, TVgPoint2D *result);
TVgRationalPoint4D *ZiPoint3D_To4D(const TVgPoint3D *point3D, TVgRationalPoint4D *result);
TVgPoint3D *ZiRationalPoint4D_To3D(const TVgRationalPoint4D *point4D, TVgPoint3D *result);

TVgVector2D *ZiPoint2D_Subtract(const TVgPoint2D *p1, const TVgPoint2D *p2, TVgVector2D *result);
TVgVector2D *ZiParam2D_Subtract(const TVgParam2D *p1, const TVgParam2D *p2, TVgVector2D *result);
TVgVector3D *ZiPoint3D_Subtract(const TVgPoint3D *p1, const TVgPoint3D *p2, TVgVector3D *result);
TVgVector4D *ZiRationalPoint4D_Subtract(const TVgRationalPoint4D *p1, const TVgRationalPoint4D *p2,
                                        TVgVector4D *result);

TVgPoint2D *ZiPoint2D_Vector2D_Add(const TVgPoint2D *point2D, const TVgVector2D *vector2D, TVgPoint2D *result);
TVgParam2D *ZiParam2D_Vector2D_Add(const TVgParam2D *param2D, const TVgVector2D *vector2D, TVgParam2D *result);
TVgPoint3D *ZiPoint3D_Vector3D_Add(const TVgPoint3D *point3D, const TVgVector3D *vector3D, TVgPoint3D *result);
TVgRationalPoint4D *ZiRationalPoint4D_Vector4D_Add(const TVgRationalPoint4D *point4D, const TVgVector4D *vector4D,
                                                   TVgRationalPoint4D *result);
TVgPoint2D *ZiPoint2D_Vector2D_Subtract(const TVgPoint2D *point2D, const TVgVector2D *vector2D, TVgPoint2D *result);
TVgParam2D *ZiParam2D_Vector2D_Subtract(const TVgParam2D *param2D, const TVgVector2D *vector2D, TVgParam2D *result);
TVgPoint3D *ZiPoint3D_Vector3D_Subtract(const TVgPoint3D *point3D, const TVgVector3D *vector3D, TVgPoint3D *result);
TVgRationalPoint4D *ZiRationalPoint4D_Vector4D_Subtract(const TVgRationalPoint4D *point4D, const TVgVector4D *vector4D,
                                                        TVgRationalPoint4D *result);

/* Distances over every field of the record; the weight of a rational point
 * is one more coordinate, not a divisor. */
float ZiPoint2D_Distance(const TVgPoint2D *p1, const TVgPoint2D *p2);
float ZiParam2D_Distance(const TVgParam2D *p1, const TVgParam2D *p2);
float ZiPoint3D_Distance(const TVgPoint3D *p1, const TVgPoint3D *p2);
float ZiRationalPoint3D_Distance(const TVgRationalPoint3D *p1, const TVgRationalPoint3D *p2);
float ZiRationalPoint4D_Distance(const TVgRationalPoint4D *p1, const TVgRationalPoint4D *p2);
float ZiPoint2D_DistanceSquared(const TVgPoint2D *p1, const TVgPoint2D *p2);
float ZiParam2D_DistanceSquared(const TVgParam2D *p1, const TVgParam2D *p2);
float ZiPoint3D_DistanceSquared(const TVgPoint3D *p1, const TVgPoint3D *p2);
float ZiRationalPoint3D_DistanceSquared(const TVgRationalPoint3D *p1, const TVgRationalPoint3D *p2);
float ZiRationalPoint4D_DistanceSquared(const TVgRationalPoint4D *p1, const TVgRationalPoint4D *p2);

/* p1 r1/(r1 + r2) + p2 r2/(r1 + r2); r1, r2 >= 0 and not both 0. */
TVgPoint2D *ZiPoint2D_RRatio(const TVgPoint2D *p1, const TVgPoint2D *p2, float r1, float r2, TVgPoint2D *result);
TVgParam2D *ZiParam2D_RRatio(const TVgParam2D *p1, const TVgParam2D *p2, float r1, float r2, TVgParam2D *result);
TVgPoint3D *ZiPoint3D_RRatio(const TVgPoint3D *p1, const TVgPoint3D *p2, float r1, float r2, TVgPoint3D *result);
TVgRationalPoint4D *ZiRationalPoint4D_RRatio(const TVgRationalPoint4D *p1, const TVgRationalPoint4D *p2, float r1,
                                             float r2, TVgRationalPoint4D *result);

/* (point3 - point2) x (point1 - point2): the triangle's right-hand normal,
 * twice its area long. */
TVgVector3D *ZiPoint3D_CrossProductTri(const TVgPoint3D *point1, const TVgPoint3D *point2, const TVgPoint3D *point3,
                                       TVgVector3D *crossVector);

/* The weighted sum of nPoints packed points. Weights that miss a sum of 1 by
 * more than 0.0001 post -28266 and are renormalised; weights whose sum has
 * no finite reciprocal (zero) cannot be, and the answer is NULL with the
 * result untouched. */
TVgPoint2D *ZiPoint2D_AffineComb(const TVgPoint2D *points2D, const float *weights, uint32_t nPoints,
                                 TVgPoint2D *result);
TVgParam2D *ZiParam2D_AffineComb(const TVgParam2D *param2Ds, const float *weights, uint32_t nPoints,
                                 TVgParam2D *result);
TVgRationalPoint3D *ZiRationalPoint3D_AffineComb(const TVgRationalPoint3D *points3D, const float *weights,
                                                 uint32_t nPoints, TVgRationalPoint3D *result);
TVgPoint3D *ZiPoint3D_AffineComb(const TVgPoint3D *points3D, const float *weights, uint32_t nPoints,
                                 TVgPoint3D *result);
TVgRationalPoint4D *ZiRationalPoint4D_AffineComb(const TVgRationalPoint4D *points4D, const float *weights,
                                                 uint32_t nPoints, TVgRationalPoint4D *result);

#ifdef __cplusplus
}
#endif

#endif
