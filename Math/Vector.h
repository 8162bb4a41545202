/*
 * Vector arithmetic in two, three and four dimensions: filling, conversions
 * between the forms, sums, scaling, lengths, dot and cross products,
 * normalisation, and the perpendicular of a 3D vector.
 */
#ifndef ZI_MATH_VECTOR_H
#define ZI_MATH_VECTOR_H

#include "Math/MathTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

TVgVector2D *ZiVector2D_Set(TVgVector2D *vector2D, float x, float y);
TVgVector3D *ZiVector3D_Set(TVgVector3D *vector3D, float x, float y, float z);
TVgVector4D *ZiVector4D_Set(TVgVector4D *vector4D, float x, float y, float z, float w);

/* (x, y) -> (x, y, 1) and back by dividing by the last component, which is
 * not tested. */
TVgVector3D *ZiVector2D_To3D(const TVgVector2D *vector2D, TVgVector3D *result);
TVgVector2D *ZiVector3D_To2D(const TVgVector3D *vector3D, TVgVector2D *result);
TVgVector4D *ZiVector3D_To4D(const TVgVector3D *vector3D, TVgVector4D *result);
TVgVector3D *ZiVector4D_To3D(const TVgVector4D *vector4D, TVgVector3D *result);

TVgVector2D *ZiVector2D_Add(const TVgVector2D *a, const TVgVector2D *b, TVgVector2D *result);
TVgVector3D *ZiVector3D_Add(const TVgVector3D *a, const TVgVector3D *b, TVgVector3D *result);
TVgVector4D *ZiVector4D_Add(const TVgVector4D *a, const TVgVector4D *b, TVgVector4D *result);
TVgVector2D *ZiVector2D_Subtract(const TVgVector2D *a, const TVgVector2D *b, TVgVector2D *result);
TVgVector3D *ZiVector3D_Subtract(const TVgVector3D *a, const TVgVector3D *b, TVgVector3D *result);
TVgVector4D *ZiVector4D_Subtract(const TVgVector4D *a, const TVgVector4D *b, TVgVector4D *result);
TVgVector2D *ZiVector2D_Negate(const TVgVector2D *vector2D, TVgVector2D *result);
TVgVector3D *ZiVector3D_Negate(const TVgVector3D *vector3D, TVgVector3D *result);
TVgVector4D *ZiVector4D_Negate(const TVgVector4D *vector4D, TVgVector4D *result);
TVgVector2D *ZiVector2D_Scale(const TVgVector2D *vector2D, float scalar, TVgVector2D *result);
TVgVector3D *ZiVector3D_Scale(const TVgVector3D *vector3D, float scalar, TVgVector3D *result);
TVgVector4D *ZiVector4D_Scale(const TVgVector4D *vector4D, float scalar, TVgVector4D *result);

float ZiVector2D_Length(const TVgVector2D *vector2D);
float ZiVector3D_Length(const TVgVector3D *vector3D);
float ZiVector4D_Length(const TVgVector4D *vector4D);
float ZiVector2D_Dot(const TVgVector2D *a, const TVgVector2D *b);
float ZiVector3D_Dot(const TVgVector3D *a, const TVgVector3D *b);
float ZiVector4D_Dot(const TVgVector4D *a, const TVgVector4D *b);

/* a.x b.y - a.y b.x: the z of the 3D cross product of the lifted vectors. */
float ZiVector2D_Cross(const TVgVector2D *a, const TVgVector2D *b);
TVgVector3D *ZiVector3D_Cross(const TVgVector3D *a, const TVgVector3D *b, TVgVector3D *result);
/* The vector orthogonal to the three inputs (the rows of a 3x4 matrix). */
TVgVector4D *ZiVector4D_Cross(const TVgVector4D *a, const TVgVector4D *b, const TVgVector4D *c, TVgVector4D *result);

/* Unit length, or NULL with a copy of the input in result when the vector is
 * shorter than 2^-23. */
TVgVector2D *ZiVector2D_Normalize(const TVgVector2D *vector2D, TVgVector2D *result);
TVgVector3D *ZiVector3D_Normalize(const TVgVector3D *vector3D, TVgVector3D *result);
TVgVector4D *ZiVector4D_Normalize(const TVgVector4D *vector4D, TVgVector4D *result);

/* A unit vector perpendicular to src, built from the coordinate axis along
 * src's smallest component. */
TVgVector3D *ZiVector3D_GetPerpendicular(const TVgVector3D *src, TVgVector3D *result);

#ifdef __cplusplus
}
#endif

#endif
