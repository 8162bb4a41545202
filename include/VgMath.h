/*
 * The exported math interface: points, vectors, polar and spherical points,
 * matrices, quaternions, colours and bounding volumes. Points and vectors are
 * row vectors multiplied on the left of a matrix (p' = p M), with the
 * translation in the last row; angles are in radians. None of these
 * functions needs the library to be initialised.
 */
#ifndef VG_MATH_H
#define VG_MATH_H

#include "VgTypes.h"

/* The nearest float to pi lies about 8.7e-8 above it, so the sine of this constant is about
   -8.7e-8 and not 0. Compare results with a tolerance. The next two constants are exactly twice
   and half this float. */
#define kVgPi 3.1415927f
#define kVg2Pi 6.2831855f
/* Also a little above the true value, so its cosine is about -4.4e-8, a tiny negative number, and
   its tangent is large and negative. */
#define kVgPiOver2 1.5707964f

VG_EXTERN_C_BEGIN

/* Filling records. */
VG3D_API TVgPoint2D *VgPoint2D_Set(TVgPoint2D *point2D, float x, float y);
VG3D_API TVgParam2D *VgParam2D_Set(TVgParam2D *param2D, float u, float v);
VG3D_API TVgPoint3D *VgPoint3D_Set(TVgPoint3D *point3D, float x, float y, float z);
/* A 2D point in homogeneous form, standing for (x / w, y / w): both (3, 2, 1) and (6, 4, 2) mean
   the point (3, 2). */
VG3D_API TVgRationalPoint3D *VgRationalPoint3D_Set(TVgRationalPoint3D *point3D, float x, float y, float w);
VG3D_API TVgRationalPoint4D *VgRationalPoint4D_Set(TVgRationalPoint4D *point4D, float x, float y, float z, float w);
VG3D_API TVgVector2D *VgVector2D_Set(TVgVector2D *vector2D, float x, float y);
VG3D_API TVgVector3D *VgVector3D_Set(TVgVector3D *vector3D, float x, float y, float z);
VG3D_API TVgPolarPoint *VgPolarPoint_Set(TVgPolarPoint *polarPoint, float r, float theta);
VG3D_API TVgSphericalPoint *VgSphericalPoint_Set(TVgSphericalPoint *sphericalPoint, float rho, float theta, float phi);

/* Plain and homogeneous forms, polar and spherical coordinates. */
VG3D_API TVgRationalPoint3D *VgPoint2D_To3D(const TVgPoint2D *point2D, TVgRationalPoint3D *result);
/* Needs a w other than 0, as a point with w 0 lies at infinity and has no plain form. */
VG3D_API TVgPoint2D *VgRationalPoint3D_To2D(const TVgRationalPoint3D *point3D, TVgPoint2D *result);
/* The homogeneous form has w 1, so (1, 2, 3) becomes (1, 2, 3, 1) and the translation row of a
   matrix counts exactly once. */
VG3D_API TVgRationalPoint4D *VgPoint3D_To4D(const TVgPoint3D *point3D, TVgRationalPoint4D *result);
/* Divides by w, so (2, 4, 6, 2) gives (1, 2, 3); w must not be 0. */
VG3D_API TVgPoint3D *VgRationalPoint4D_To3D(const TVgRationalPoint4D *point4D, TVgPoint3D *result);
VG3D_API TVgVector3D *VgVector2D_To3D(const TVgVector2D *vector2D, TVgVector3D *result);
VG3D_API TVgVector2D *VgVector3D_To2D(const TVgVector3D *vector3D, TVgVector2D *result);
/* The point (0, 2) has r 2 and theta kVgPiOver2. At the origin r is 0 and no angle is better than
   another, so give theta no meaning there. */
VG3D_API TVgPolarPoint *VgPoint2D_ToPolar(const TVgPoint2D *point2D, TVgPolarPoint *result);
/* Computes x = r cos(theta) and y = r sin(theta), so angles a full turn apart name the same point,
   up to rounding. */
VG3D_API TVgPoint2D *VgPolarPoint_ToPoint2D(const TVgPolarPoint *polarPoint, TVgPoint2D *result);
VG3D_API TVgSphericalPoint *VgPoint3D_ToSpherical(const TVgPoint3D *point3D, TVgSphericalPoint *result);
VG3D_API TVgPoint3D *VgSphericalPoint_ToPoint3D(const TVgSphericalPoint *sphericalPoint, TVgPoint3D *result);

/* Differences and distances. */
VG3D_API TVgVector2D *VgPoint2D_Subtract(const TVgPoint2D *p1, const TVgPoint2D *p2, TVgVector2D *result);
VG3D_API TVgVector2D *VgParam2D_Subtract(const TVgParam2D *p1, const TVgParam2D *p2, TVgVector2D *result);
/* The result is p1 - p2, the vector that leads from p2 to p1: (5, 7, 0) minus (2, 3, 0) is (3, 4,
   0). Swapping the arguments reverses it. */
VG3D_API TVgVector3D *VgPoint3D_Subtract(const TVgPoint3D *p1, const TVgPoint3D *p2, TVgVector3D *result);
VG3D_API float VgPoint2D_Distance(const TVgPoint2D *p1, const TVgPoint2D *p2);
VG3D_API float VgPoint2D_DistanceSquared(const TVgPoint2D *p1, const TVgPoint2D *p2);
VG3D_API float VgParam2D_Distance(const TVgParam2D *p1, const TVgParam2D *p2);
VG3D_API float VgParam2D_DistanceSquared(const TVgParam2D *p1, const TVgParam2D *p2);
VG3D_API float VgPoint3D_Distance(const TVgPoint3D *p1, const TVgPoint3D *p2);
/* Saves the square root when distances are just compared, but then the limit must be squared too:
   within 5 means at most 25. Squaring overflows a float for distances beyond about 1.8e19. */
VG3D_API float VgPoint3D_DistanceSquared(const TVgPoint3D *p1, const TVgPoint3D *p2);
VG3D_API float VgRationalPoint3D_Distance(const TVgRationalPoint3D *p1, const TVgRationalPoint3D *p2);
VG3D_API float VgRationalPoint3D_DistanceSquared(const TVgRationalPoint3D *p1, const TVgRationalPoint3D *p2);
VG3D_API float VgRationalPoint4D_Distance(const TVgRationalPoint4D *p1, const TVgRationalPoint4D *p2);
VG3D_API float VgRationalPoint4D_DistanceSquared(const TVgRationalPoint4D *p1, const TVgRationalPoint4D *p2);

/* Points dividing a segment in the ratio r1 : r2 (both >= 0, not both 0). */
VG3D_API TVgPoint2D *VgPoint2D_RRatio(const TVgPoint2D *p1, const TVgPoint2D *p2, float r1, float r2,
                                      TVgPoint2D *result);
VG3D_API TVgParam2D *VgParam2D_RRatio(const TVgParam2D *p1, const TVgParam2D *p2, float r1, float r2,
                                      TVgParam2D *result);
/* r1 is the share next to p1, so the point is (r2 * p1 + r1 * p2) / (r1 + r2). From x = 0 to x = 4
   with ratio 1 : 3 it is x = 1. The division is why r1 and r2 must not both be 0. */
VG3D_API TVgPoint3D *VgPoint3D_RRatio(const TVgPoint3D *p1, const TVgPoint3D *p2, float r1, float r2,
                                      TVgPoint3D *result);
VG3D_API TVgRationalPoint4D *VgRationalPoint4D_RRatio(const TVgRationalPoint4D *p1, const TVgRationalPoint4D *p2,
                                                      float r1, float r2, TVgRationalPoint4D *result);

/* Points and vectors. */
VG3D_API TVgPoint2D *VgPoint2D_Vector2D_Add(const TVgPoint2D *point2D, const TVgVector2D *vector2D, TVgPoint2D *result);
VG3D_API TVgPoint2D *VgPoint2D_Vector2D_Subtract(const TVgPoint2D *point2D, const TVgVector2D *vector2D,
                                                 TVgPoint2D *result);
VG3D_API TVgParam2D *VgParam2D_Vector2D_Add(const TVgParam2D *param2D, const TVgVector2D *vector2D, TVgParam2D *result);
VG3D_API TVgParam2D *VgParam2D_Vector2D_Subtract(const TVgParam2D *param2D, const TVgVector2D *vector2D,
                                                 TVgParam2D *result);
/* Undoes VgPoint3D_Subtract: adding p1 - p2 to p2 leads back to p1, up to rounding. */
VG3D_API TVgPoint3D *VgPoint3D_Vector3D_Add(const TVgPoint3D *point3D, const TVgVector3D *vector3D, TVgPoint3D *result);
VG3D_API TVgPoint3D *VgPoint3D_Vector3D_Subtract(const TVgPoint3D *point3D, const TVgVector3D *vector3D,
                                                 TVgPoint3D *result);

/* Vectors. Normalize answers NULL (with a copy of the input in result) for a
 * vector shorter than 2^-23. */
VG3D_API TVgVector2D *VgVector2D_Scale(const TVgVector2D *vector2D, float scalar, TVgVector2D *result);
VG3D_API TVgVector3D *VgVector3D_Scale(const TVgVector3D *vector3D, float scalar, TVgVector3D *result);
VG3D_API float VgVector2D_Length(const TVgVector2D *vector2D);
VG3D_API float VgVector3D_Length(const TVgVector3D *vector3D);
/* The limit of about 1.2e-7 is absolute. A vector such as (1e-8, 0) has a clear direction but is
   still refused; scale tiny geometry up before normalizing. */
VG3D_API TVgVector2D *VgVector2D_Normalize(const TVgVector2D *vector2D, TVgVector2D *result);
/* Test the returned pointer, because result is filled in either way and may hold a vector that is
   not of unit length. Do not nest this call inside another unless the input is known to be long
   enough: the cross product of parallel edges, for one, is zero. */
VG3D_API TVgVector3D *VgVector3D_Normalize(const TVgVector3D *vector3D, TVgVector3D *result);
VG3D_API TVgVector2D *VgVector2D_Add(const TVgVector2D *v1, const TVgVector2D *v2, TVgVector2D *result);
VG3D_API TVgVector3D *VgVector3D_Add(const TVgVector3D *v1, const TVgVector3D *v2, TVgVector3D *result);
VG3D_API TVgVector2D *VgVector2D_Subtract(const TVgVector2D *v1, const TVgVector2D *v2, TVgVector2D *result);
VG3D_API TVgVector3D *VgVector3D_Subtract(const TVgVector3D *v1, const TVgVector3D *v2, TVgVector3D *result);
/* The result is perpendicular to both inputs, and swapping them negates it: (1, 0, 0) with (0, 1,
   0) gives (0, 0, 1). Parallel inputs give a zero vector. */
VG3D_API TVgVector3D *VgVector3D_Cross(const TVgVector3D *v1, const TVgVector3D *v2, TVgVector3D *result);
/* A single number, x1 * y2 - y1 * x2. With y up it is positive when v2 lies counter-clockwise of
   v1: (1, 0) and (0, 1) give 1. */
VG3D_API float VgVector2D_Cross(const TVgVector2D *v1, const TVgVector2D *v2);
VG3D_API float VgVector2D_Dot(const TVgVector2D *v1, const TVgVector2D *v2);
/* For unit vectors this is the cosine of the angle between them, but rounding can take it just
   past 1 or -1, so clamp it before calling acosf. */
VG3D_API float VgVector3D_Dot(const TVgVector3D *v1, const TVgVector3D *v2);
/* The order of the points sets which way the vector faces, and its length is twice the triangle's
   area. (0, 0, 0), (1, 0, 0), (0, 1, 0) give (0, 0, 1) for an area of one half. Points on one line
   give zero, which Normalize refuses. */
VG3D_API TVgVector3D *VgPoint3D_CrossProductTri(const TVgPoint3D *point1, const TVgPoint3D *point2,
                                                const TVgPoint3D *point3, TVgVector3D *crossVector);
VG3D_API TVgVector2D *VgVector2D_Negate(const TVgVector2D *vector2D, TVgVector2D *result);
VG3D_API TVgVector3D *VgVector3D_Negate(const TVgVector3D *vector3D, TVgVector3D *result);

/* Transforms of single points and vectors, and of strided point arrays. */
VG3D_API TVgVector2D *VgVector2D_Transform(const TVgVector2D *vector2D, const TVgMatrix3x3 *matrix3x3,
                                           TVgVector2D *result);
VG3D_API TVgPoint2D *VgPoint2D_Transform(const TVgPoint2D *point2D, const TVgMatrix3x3 *matrix3x3, TVgPoint2D *result);
VG3D_API TVgParam2D *VgParam2D_Transform(const TVgParam2D *param2D, const TVgMatrix3x3 *matrix3x3, TVgParam2D *result);
/* A vector has no position, so the translation row does not apply. Surface normals need the
   transposed inverse instead: under a scale of (2, 1, 1) the tangent (1, -1, 0) becomes (2, -1,
   0), and the normal (1, 1, 0) must become (0.5, 1, 0) to stay perpendicular; the plain matrix
   would give (2, 1, 0). */
VG3D_API TVgVector3D *VgVector3D_Transform(const TVgVector3D *vector3D, const TVgMatrix4x4 *matrix4x4,
                                           TVgVector3D *result);
/* Unlike a vector, a point is moved by the last row: translating by (5, 0, 0) takes (1, 2, 3) to
   (6, 2, 3). The result has no w; use the rational form where a projection's w is needed later. */
VG3D_API TVgPoint3D *VgPoint3D_Transform(const TVgPoint3D *point3D, const TVgMatrix4x4 *matrix4x4, TVgPoint3D *result);
VG3D_API TVgRationalPoint4D *VgRationalPoint4D_Transform(const TVgRationalPoint4D *point4D,
                                                         const TVgMatrix4x4 *matrix4x4, TVgRationalPoint4D *result);
/* The struct sizes are the byte steps from one point to the next, so points can sit inside larger
   vertex records: with a step of 32, point 3 starts at byte 96. For packed points pass
   sizeof(TVgPoint3D), not 0. */
VG3D_API TVgStatus VgPoint3D_To3DTransformArray(const TVgPoint3D *inVertex, const TVgMatrix4x4 *matrix,
                                                TVgPoint3D *outVertex, int32_t numVertices, uint32_t inStructSize,
                                                uint32_t outStructSize);
/* Output points are larger than input points, so the output step must be at least
   sizeof(TVgRationalPoint4D). Packed arrays cannot share memory: writing output 0 would cover the
   start of input 1. */
VG3D_API TVgStatus VgPoint3D_To4DTransformArray(const TVgPoint3D *inVertex, const TVgMatrix4x4 *matrix,
                                                TVgRationalPoint4D *outVertex, int32_t numVertices,
                                                uint32_t inStructSize, uint32_t outStructSize);
VG3D_API TVgStatus VgRationalPoint4D_To4DTransformArray(const TVgRationalPoint4D *inVertex, const TVgMatrix4x4 *matrix,
                                                        TVgRationalPoint4D *outVertex, int32_t numVertices,
                                                        uint32_t inStructSize, uint32_t outStructSize);

/* Weighted sums of nPoints (>= 2) packed points; weights should sum to 1. */
VG3D_API TVgPoint2D *VgPoint2D_AffineComb(const TVgPoint2D *points2D, const float *weights, uint32_t nPoints,
                                          TVgPoint2D *result);
VG3D_API TVgParam2D *VgParam2D_AffineComb(const TVgParam2D *param2Ds, const float *weights, uint32_t nPoints,
                                          TVgParam2D *result);
VG3D_API TVgRationalPoint3D *VgRationalPoint3D_AffineComb(const TVgRationalPoint3D *points3D, const float *weights,
                                                          uint32_t nPoints, TVgRationalPoint3D *result);
/* Each point needs its own weight, in the same order. The sum of 1 makes the result independent of
   where the origin is: x = 2 and 4 with weights 0.5 and 0.5 give 3, and shifting both points by 10
   gives 13. With weights 1 and 1 the same shift would turn 6 into 26. */
VG3D_API TVgPoint3D *VgPoint3D_AffineComb(const TVgPoint3D *points3D, const float *weights, uint32_t nPoints,
                                          TVgPoint3D *result);
VG3D_API TVgRationalPoint4D *VgRationalPoint4D_AffineComb(const TVgRationalPoint4D *points4D, const float *weights,
                                                          uint32_t nPoints, TVgRationalPoint4D *result);

/* Matrices. Invert answers NULL for a singular matrix; Multiply(a, b) acts
 * as a first, then b. */
VG3D_API TVgMatrix3x3 *VgMatrix3x3_Copy(const TVgMatrix3x3 *matrix3x3, TVgMatrix3x3 *result);
VG3D_API TVgMatrix4x4 *VgMatrix4x4_Copy(const TVgMatrix4x4 *matrix4x4, TVgMatrix4x4 *result);
VG3D_API TVgMatrix3x3 *VgMatrix3x3_SetIdentity(TVgMatrix3x3 *matrix3x3);
VG3D_API TVgMatrix4x4 *VgMatrix4x4_SetIdentity(TVgMatrix4x4 *matrix4x4);
VG3D_API TVgMatrix3x3 *VgMatrix3x3_Transpose(const TVgMatrix3x3 *matrix3x3, TVgMatrix3x3 *result);
/* Also converts a matrix written for column vectors, with its translation in the last column, to
   the row form used here. */
VG3D_API TVgMatrix4x4 *VgMatrix4x4_Transpose(const TVgMatrix4x4 *matrix4x4, TVgMatrix4x4 *result);
VG3D_API TVgMatrix3x3 *VgMatrix3x3_Invert(const TVgMatrix3x3 *matrix3x3, TVgMatrix3x3 *result);
/* Check for NULL before using the result. A scale of 0 on one axis is enough to make a matrix
   singular, since flattened points cannot be told apart again. */
VG3D_API TVgMatrix4x4 *VgMatrix4x4_Invert(const TVgMatrix4x4 *matrix4x4, TVgMatrix4x4 *result);
/* The matrix times its adjoint is the determinant times the identity, so it exists even for a
   singular matrix. The diagonal (2, 3, 1) has determinant 6 and adjoint diagonal (3, 2, 6). */
VG3D_API TVgMatrix3x3 *VgMatrix3x3_Adjoint(const TVgMatrix3x3 *matrix3x3, TVgMatrix3x3 *result);
VG3D_API TVgMatrix3x3 *VgMatrix3x3_Multiply(const TVgMatrix3x3 *matrixA, const TVgMatrix3x3 *matrixB,
                                            TVgMatrix3x3 *result);
/* Order matters: translating by (1, 0, 0) and then scaling by 2 takes the origin to (2, 0, 0),
   while scaling first takes it to (1, 0, 0). To undo a product, multiply the inverses in the
   opposite order. */
VG3D_API TVgMatrix4x4 *VgMatrix4x4_Multiply(const TVgMatrix4x4 *matrixA, const TVgMatrix4x4 *matrixB,
                                            TVgMatrix4x4 *result);
VG3D_API TVgMatrix3x3 *VgMatrix3x3_SetTranslate(TVgMatrix3x3 *matrix3x3, float xTrans, float yTrans);
VG3D_API TVgMatrix3x3 *VgMatrix3x3_SetScale(TVgMatrix3x3 *matrix3x3, float xScale, float yScale);
/* Amounts to moving origin to (0, 0), rotating and moving back, so origin itself stays put: half a
   turn about (1, 0) takes (3, 0) to (-1, 0). */
VG3D_API TVgMatrix3x3 *VgMatrix3x3_SetRotateAboutPoint(TVgMatrix3x3 *matrix3x3, const TVgPoint2D *origin, float angle);
VG3D_API TVgMatrix4x4 *VgMatrix4x4_SetTranslate(TVgMatrix4x4 *matrix4x4, float xTrans, float yTrans, float zTrans);
VG3D_API TVgMatrix4x4 *VgMatrix4x4_SetScale(TVgMatrix4x4 *matrix4x4, float xScale, float yScale, float zScale);
VG3D_API TVgMatrix4x4 *VgMatrix4x4_SetRotateAboutPoint(TVgMatrix4x4 *matrix4x4, const TVgPoint3D *origin, float xAngle,
                                                       float yAngle, float zAngle);
/* The axis is the line through origin along orientation, and points on that line do not move. A
   zero orientation defines no axis. */
VG3D_API TVgMatrix4x4 *VgMatrix4x4_SetRotateAboutAxis(TVgMatrix4x4 *matrix4x4, const TVgPoint3D *origin,
                                                      const TVgVector3D *orientation, float angle);
VG3D_API TVgMatrix4x4 *VgMatrix4x4_SetRotate_X(TVgMatrix4x4 *matrix4x4, float angle);
VG3D_API TVgMatrix4x4 *VgMatrix4x4_SetRotate_Y(TVgMatrix4x4 *matrix4x4, float angle);
VG3D_API TVgMatrix4x4 *VgMatrix4x4_SetRotate_Z(TVgMatrix4x4 *matrix4x4, float angle);
/* Rotations about different axes do not commute, so angles taken from a system with another axis
   order cannot be passed in unchanged. */
VG3D_API TVgMatrix4x4 *VgMatrix4x4_SetRotate_XYZ(TVgMatrix4x4 *matrix4x4, float xAngle, float yAngle, float zAngle);
/* For opposite vectors the rotation is half a turn, but its axis is not unique: each axis
   perpendicular to v1 would do. */
VG3D_API TVgMatrix4x4 *VgMatrix4x4_SetRotateVectorToVector(TVgMatrix4x4 *matrix4x4, const TVgVector3D *v1,
                                                           const TVgVector3D *v2);
/* A quaternion and its negation give the same matrix, so the sign is lost when converting there
   and back. */
VG3D_API TVgMatrix4x4 *VgMatrix4x4_SetQuaternion(TVgMatrix4x4 *matrix4x4, const TVgQuaternion *quaternion);
VG3D_API float VgMatrix3x3_Determinant(const TVgMatrix3x3 *matrix3x3);
/* The factor by which volumes grow. A negative value means mirroring, which reverses triangle
   winding: scaling by (-1, 1, 1) gives -1. A small value need not mean singular, as a uniform
   scale of 0.01 gives 1e-6 and can still be inverted. */
VG3D_API float VgMatrix4x4_Determinant(const TVgMatrix4x4 *matrix4x4);

/* Quaternions (w, x, y, z). Multiply(q1, q2) is the rotation q1 followed by
 * q2. Normalize answers the input itself when it is all zeros or already of
 * unit length, with a copy of it in result. */
VG3D_API TVgQuaternion *VgQuaternion_Set(TVgQuaternion *quaternion, float w, float x, float y, float z);
/* The identity is (1, 0, 0, 0) with w first; an all-zero quaternion is no rotation at all. */
VG3D_API TVgQuaternion *VgQuaternion_SetIdentity(TVgQuaternion *quaternion);
VG3D_API TVgQuaternion *VgQuaternion_Copy(const TVgQuaternion *quaternion, TVgQuaternion *result);
VG3D_API TVgBoolean VgQuaternion_IsIdentity(const TVgQuaternion *quaternion);
/* For a unit quaternion the inverse is (w, -x, -y, -z), the same turn the other way. */
VG3D_API TVgQuaternion *VgQuaternion_Invert(const TVgQuaternion *quaternion, TVgQuaternion *result);
/* Read the answer from result and not through the returned pointer, which may be the input and so
   follow later changes to it. Unlike the vector versions, zero input is not signalled by NULL, and
   result then still has length 0. */
VG3D_API TVgQuaternion *VgQuaternion_Normalize(const TVgQuaternion *quaternion, TVgQuaternion *result);
VG3D_API float VgQuaternion_Dot(const TVgQuaternion *q1, const TVgQuaternion *q2);
/* Same order as VgMatrix4x4_Multiply. Textbooks that rotate by q v q^-1 write this as the product
   q2 q1, so swap the operands when copying such formulas. */
VG3D_API TVgQuaternion *VgQuaternion_Multiply(const TVgQuaternion *q1, const TVgQuaternion *q2, TVgQuaternion *result);
/* Works with half the angle, w = cos(angle / 2) and the axis times sin(angle / 2): a quarter turn
   about z is about (0.7071, 0, 0, 0.7071). The axis should have unit length, or the quaternion
   will not. */
VG3D_API TVgQuaternion *VgQuaternion_SetRotateAboutAxis(TVgQuaternion *quaternion, const TVgVector3D *axis,
                                                        float angle);
VG3D_API TVgQuaternion *VgQuaternion_SetRotateXYZ(TVgQuaternion *quaternion, float xAngle, float yAngle, float zAngle);
VG3D_API TVgQuaternion *VgQuaternion_SetRotate_XYZ(TVgQuaternion *quaternion, float xAngle, float yAngle, float zAngle);
VG3D_API TVgQuaternion *VgQuaternion_SetRotateX(TVgQuaternion *quaternion, float angle);
VG3D_API TVgQuaternion *VgQuaternion_SetRotate_X(TVgQuaternion *quaternion, float angle);
VG3D_API TVgQuaternion *VgQuaternion_SetRotateY(TVgQuaternion *quaternion, float angle);
VG3D_API TVgQuaternion *VgQuaternion_SetRotate_Y(TVgQuaternion *quaternion, float angle);
VG3D_API TVgQuaternion *VgQuaternion_SetRotateZ(TVgQuaternion *quaternion, float angle);
VG3D_API TVgQuaternion *VgQuaternion_SetRotate_Z(TVgQuaternion *quaternion, float angle);
/* A quaternion has no room for translation, scale or shear, so the matrix should be a pure
   rotation in its upper 3x3 part. */
VG3D_API TVgQuaternion *VgQuaternion_SetMatrix(TVgQuaternion *quaternion, const TVgMatrix4x4 *matrix4x4);
VG3D_API TVgQuaternion *VgQuaternion_SetRotateVectorToVector(TVgQuaternion *quaternion, const TVgVector3D *v1,
                                                             const TVgVector3D *v2);
/* Flipping all four signs leaves the rotation unchanged: (0.7071, 0, 0, 0.7071) and its negation
   are the same quarter turn. The sign matters once two quaternions are blended. */
VG3D_API TVgQuaternion *VgQuaternion_MatchReflection(const TVgQuaternion *q1, const TVgQuaternion *q2,
                                                     TVgQuaternion *result);
VG3D_API TVgQuaternion *VgQuaternion_InterpolateFast(const TVgQuaternion *q1, const TVgQuaternion *q2, float t,
                                                     TVgQuaternion *result);
/* A straight blend shortens the quaternion: halfway between (1, 0, 0, 0) and (0, 0, 0, 1) lies
   (0.5, 0, 0, 0.5), of length 0.7071, which has to be brought back to unit length to be a
   rotation. */
VG3D_API TVgQuaternion *VgQuaternion_InterpolateLinear(const TVgQuaternion *q1, const TVgQuaternion *q2, float t,
                                                       TVgQuaternion *result);
VG3D_API TVgVector3D *VgVector3D_TransformQuaternion(const TVgVector3D *vector3D, const TVgQuaternion *quaternion,
                                                     TVgVector3D *result);
/* Turns the point about the coordinate origin. For another pivot, subtract it, rotate the vector
   and add the pivot again. */
VG3D_API TVgPoint3D *VgPoint3D_TransformQuaternion(const TVgPoint3D *point3D, const TVgQuaternion *quaternion,
                                                   TVgPoint3D *result);

/* Colours. */
VG3D_API TVgColorRGB *VgColorRGB_Set(TVgColorRGB *color, float r, float g, float b);
/* Alpha comes first, ahead of red, unlike the common r, g, b, a order. */
VG3D_API TVgColorARGB *VgColorARGB_Set(TVgColorARGB *color, float a, float r, float g, float b);
VG3D_API TVgColorRGB *VgColorRGB_Add(const TVgColorRGB *c1, const TVgColorRGB *c2, TVgColorRGB *result);
VG3D_API TVgColorRGB *VgColorRGB_Subtract(const TVgColorRGB *c1, const TVgColorRGB *c2, TVgColorRGB *result);
VG3D_API TVgColorRGB *VgColorRGB_Scale(const TVgColorRGB *color, float scale, TVgColorRGB *result);
/* Clamp once, after the last sum: 0.8 + 0.5 - 0.4 is 0.9, but clamping the first sum to 1 would
   leave 0.6. */
VG3D_API TVgColorRGB *VgColorRGB_Clamp(const TVgColorRGB *color, TVgColorRGB *result);
VG3D_API TVgColorRGB *VgColorRGB_Lerp(const TVgColorRGB *first, const TVgColorRGB *last, float t, TVgColorRGB *result);
/* Here result is input as well as output, a running sum, so set it to a starting colour before the
   first call. */
VG3D_API TVgColorRGB *VgColorRGB_Accumulate(const TVgColorRGB *color, TVgColorRGB *result);
/* Returns a pointer and not the number itself, so a test on the returned value says nothing about
   brightness. */
VG3D_API float *VgColorRGB_Luminance(const TVgColorRGB *color, float *luminance);

/* Bounding boxes and spheres. */
VG3D_API TVgBoundingBox *VgBoundingBox_Copy(const TVgBoundingBox *src, TVgBoundingBox *dest);
/* Takes the smaller min and the larger max on each axis, so the gap between separate boxes is
   included: 0 to 1 and 3 to 4 give 0 to 4. Check isEmpty before reading min or max, as an empty
   box has no extent. */
VG3D_API TVgBoundingBox *VgBoundingBox_Union(const TVgBoundingBox *v1, const TVgBoundingBox *v2,
                                             TVgBoundingBox *result);
VG3D_API TVgBoundingBox *VgBoundingBox_Set(TVgBoundingBox *bBox, const TVgPoint3D *min, const TVgPoint3D *max,
                                           TVgBoolean isEmpty);
/* To grow a box point by point, start from one marked empty; starting from a zeroed, non-empty box
   would wrongly include the origin. */
VG3D_API TVgBoundingBox *VgBoundingBox_UnionPoint3D(const TVgBoundingBox *bBox, const TVgPoint3D *pt3D,
                                                    TVgBoundingBox *result);
VG3D_API TVgBoundingBox *VgBoundingBox_UnionRationalPoint4D(const TVgBoundingBox *bBox, const TVgRationalPoint4D *pt4D,
                                                            TVgBoundingBox *result);
/* structSize is the byte step between points, as in the transform arrays, so it must be at least
   sizeof(TVgPoint3D). */
VG3D_API TVgBoundingBox *VgBoundingBox_SetFromPoints3D(TVgBoundingBox *bBox, const TVgPoint3D *pts, uint32_t nPts,
                                                       uint32_t structSize);
VG3D_API TVgBoundingBox *VgBoundingBox_SetFromRationalPoints4D(TVgBoundingBox *bBox, const TVgRationalPoint4D *pts,
                                                               uint32_t nPts, uint32_t structSize);
VG3D_API TVgBoundingSphere *VgBoundingSphere_Copy(const TVgBoundingSphere *src, TVgBoundingSphere *dest);
/* The smallest sphere round two others has the radius (d + r1 + r2) / 2, with d the distance
   between centres: 6 apart with radii 1 and 2 gives 4.5. If one already contains the other, it is
   the larger one itself. */
VG3D_API TVgBoundingSphere *VgBoundingSphere_Union(const TVgBoundingSphere *s1, const TVgBoundingSphere *s2,
                                                   TVgBoundingSphere *result);
/* A radius of 0 is a sphere holding one point and is not empty; isEmpty is what tells the two
   apart. */
VG3D_API TVgBoundingSphere *VgBoundingSphere_Set(TVgBoundingSphere *bSphere, const TVgPoint3D *origin, float radius,
                                                 TVgBoolean isEmpty);
/* For an outside point, the smallest enclosing sphere also shifts its centre: radius 1 and a point
   3 from the centre give radius 2, with the centre moved by 1. Adding points one at a time can
   therefore give a looser sphere in one order than in another. */
VG3D_API TVgBoundingSphere *VgBoundingSphere_UnionPoint3D(const TVgBoundingSphere *bSphere, const TVgPoint3D *pt3D,
                                                          TVgBoundingSphere *result);
VG3D_API TVgBoundingSphere *VgBoundingSphere_UnionRationalPoint4D(const TVgBoundingSphere *bSphere,
                                                                  const TVgRationalPoint4D *pt4D,
                                                                  TVgBoundingSphere *result);
VG3D_API TVgBoundingSphere *VgBoundingSphere_SetFromPoints3D(TVgBoundingSphere *bSphere, const TVgPoint3D *pts,
                                                             uint32_t nPts, uint32_t structSize);
VG3D_API TVgBoundingSphere *VgBoundingSphere_SetFromRationalPoints4D(TVgBoundingSphere *bSphere,
                                                                     const TVgRationalPoint4D *pts, uint32_t nPts,
                                                                     uint32_t structSize);

VG_EXTERN_C_END

#endif
