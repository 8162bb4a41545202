/*
 * 3x3 and 4x4 matrices for row vectors (p' = p M, translation in the last
 * row): copy, identity, transpose, inverse, adjoint, product, determinant,
 * and the builders of translations, scales and rotations.
 */
#ifndef ZI_MATH_MATRIX_H
#define ZI_MATH_MATRIX_H

#include "Math/MathTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

TVgMatrix3x3 *ZiMatrix3x3_Copy(const TVgMatrix3x3 *matrix3x3, TVgMatrix3x3 *result);
TVgMatrix4x4 *ZiMatrix4x4_Copy(const TVgMatrix4x4 *matrix4x4, TVgMatrix4x4 *result);
TVgMatrix3x3 *ZiMatrix3x3_SetIdentity(TVgMatrix3x3 *matrix3x3);
TVgMatrix4x4 *ZiMatrix4x4_SetIdentity(TVgMatrix4x4 *matrix4x4);
TVgMatrix3x3 *ZiMatrix3x3_Transpose(const TVgMatrix3x3 *matrix3x3, TVgMatrix3x3 *result);
TVgMatrix4x4 *ZiMatrix4x4_Transpose(const TVgMatrix4x4 *matrix4x4, TVgMatrix4x4 *result);

/* The inverse, or NULL after warning -28273 with the result untouched when
 * the LU decomposition finds the matrix singular. */
TVgMatrix3x3 *ZiMatrix3x3_Invert(const TVgMatrix3x3 *matrix3x3, TVgMatrix3x3 *result);
TVgMatrix4x4 *ZiMatrix4x4_Invert(const TVgMatrix4x4 *matrix4x4, TVgMatrix4x4 *result);

/* The transposed cofactor matrix: adjoint(M) M = det(M) I. */
TVgMatrix3x3 *ZiMatrix3x3_Adjoint(const TVgMatrix3x3 *matrix3x3, TVgMatrix3x3 *result);

/* a b: a acts first. The result may be a or b. */
TVgMatrix3x3 *ZiMatrix3x3_Multiply(const TVgMatrix3x3 *a, const TVgMatrix3x3 *b, TVgMatrix3x3 *result);
TVgMatrix4x4 *ZiMatrix4x4_Multiply(const TVgMatrix4x4 *a, const TVgMatrix4x4 *b, TVgMatrix4x4 *result);

float ZiMatrix3x3_Determinant(const TVgMatrix3x3 *matrix3x3);
/* By LU decomposition; a matrix it cannot decompose posts -28480 and has
 * determinant 0. */
float ZiMatrix4x4_Determinant(const TVgMatrix4x4 *matrix4x4);

TVgMatrix3x3 *ZiMatrix3x3_SetTranslate(TVgMatrix3x3 *matrix3x3, float xTrans, float yTrans);
TVgMatrix3x3 *ZiMatrix3x3_SetScale(TVgMatrix3x3 *matrix3x3, float xScale, float yScale);
TVgMatrix3x3 *ZiMatrix3x3_SetRotateAboutPoint(TVgMatrix3x3 *matrix3x3, const TVgPoint2D *origin, float angle);
TVgMatrix4x4 *ZiMatrix4x4_SetTranslate(TVgMatrix4x4 *matrix4x4, float xTrans, float yTrans, float zTrans);
TVgMatrix4x4 *ZiMatrix4x4_SetScale(TVgMatrix4x4 *matrix4x4, float xScale, float yScale, float zScale);
TVgMatrix4x4 *ZiMatrix4x4_SetRotate_X(TVgMatrix4x4 *matrix4x4, float angle);
TVgMatrix4x4 *ZiMatrix4x4_SetRotate_Y(TVgMatrix4x4 *matrix4x4, float angle);
TVgMatrix4x4 *ZiMatrix4x4_SetRotate_Z(TVgMatrix4x4 *matrix4x4, float angle);
/* Rotation about x, then y, then z. */
TVgMatrix4x4 *ZiMatrix4x4_SetRotate_XYZ(TVgMatrix4x4 *matrix4x4, float xAngle, float yAngle, float zAngle);
TVgMatrix4x4 *ZiMatrix4x4_SetRotateAboutPoint(TVgMatrix4x4 *matrix4x4, const TVgPoint3D *origin, float xAngle,
                                              float yAngle, float zAngle);
/* The orientation is used as given; a unit vector gives a rigid rotation. */
TVgMatrix4x4 *ZiMatrix4x4_SetRotateAboutAxis(TVgMatrix4x4 *matrix4x4, const TVgPoint3D *origin,
                                             const TVgVector3D *orientation, float angle);
/* The rotation that turns the direction of the unit vector a into that of
 * the unit vector b. */
TVgMatrix4x4 *ZiMatrix4x4_SetRotateVectorToVector(TVgMatrix4x4 *matrix4x4, const TVgVector3D *a, const TVgVector3D *b);

#ifdef __cplusplus
}
#endif

#endif
