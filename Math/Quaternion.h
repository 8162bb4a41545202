/*
 * Rotations as unit quaternions (w, x, y, z): building them from angles,
 * axes, vector pairs and matrices, combining, normalising and interpolating
 * them, turning them into matrices, and rotating points and vectors.
 */
#ifndef ZI_MATH_QUATERNION_H
#define ZI_MATH_QUATERNION_H

#include "Math/MathTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

TVgQuaternion *ZiQuaternion_Set(TVgQuaternion *quaternion, float w, float x, float y, float z);
TVgQuaternion *ZiQuaternion_SetIdentity(TVgQuaternion *quaternion);
TVgQuaternion *ZiQuaternion_Copy(const TVgQuaternion *quaternion, TVgQuaternion *result);
/* True for (+-1, 0, 0, 0) within 2^-23. */
TVgBoolean ZiQuaternion_IsIdentity(const TVgQuaternion *quaternion);
/* The conjugate: the inverse of a unit quaternion. */
TVgQuaternion *ZiQuaternion_Invert(const TVgQuaternion *quaternion, TVgQuaternion *result);
/* Answers result with the unit quaternion; a quaternion that is all zeros
 * (warning -28272) or already of unit length is copied to result and the
 * input itself is answered. */
TVgQuaternion *ZiQuaternion_Normalize(const TVgQuaternion *quaternion, TVgQuaternion *result);
float ZiQuaternion_Dot(const TVgQuaternion *q1, const TVgQuaternion *q2);
/* The rotation q1 followed by q2 (the Hamilton product q2 q1). */
TVgQuaternion *ZiQuaternion_Multiply(const TVgQuaternion *q1, const TVgQuaternion *q2, TVgQuaternion *result);

TVgQuaternion *ZiQuaternion_SetRotateAboutAxis(TVgQuaternion *quaternion, const TVgVector3D *axis, float angle);
TVgQuaternion *ZiQuaternion_SetRotate_XYZ(TVgQuaternion *quaternion, float xAngle, float yAngle, float zAngle);
TVgQuaternion *ZiQuaternion_SetRotate_X(TVgQuaternion *quaternion, float angle);
TVgQuaternion *ZiQuaternion_SetRotate_Y(TVgQuaternion *quaternion, float angle);
TVgQuaternion *ZiQuaternion_SetRotate_Z(TVgQuaternion *quaternion, float angle);
/* The rotation of the upper 3x3 block, its columns' lengths divided out;
 * NULL after -28475 for a zero column or -28500 for a block that is no
 * rotation. */
TVgQuaternion *ZiQuaternion_SetMatrix(TVgQuaternion *quaternion, const TVgMatrix4x4 *matrix4x4);
TVgQuaternion *ZiQuaternion_SetRotateVectorToVector(TVgQuaternion *quaternion, const TVgVector3D *from,
                                                    const TVgVector3D *to);
/* q1, or -q1 when it lies on the other side of q2 (for the shorter arc). */
TVgQuaternion *ZiQuaternion_MatchReflection(const TVgQuaternion *q1, const TVgQuaternion *q2, TVgQuaternion *result);
/* Component-wise interpolation, normalised; answers what Normalize does. */
TVgQuaternion *ZiQuaternion_InterpolateFast(const TVgQuaternion *q1, const TVgQuaternion *q2, float t,
                                            TVgQuaternion *result);
/* Spherical interpolation, without sign correction. */
TVgQuaternion *ZiQuaternion_InterpolateLinear(const TVgQuaternion *q1, const TVgQuaternion *q2, float t,
                                              TVgQuaternion *result);
TVgVector3D *ZiVector3D_TransformQuaternion(const TVgVector3D *vector3D, const TVgQuaternion *quaternion,
                                            TVgVector3D *result);
TVgPoint3D *ZiPoint3D_TransformQuaternion(const TVgPoint3D *point3D, const TVgQuaternion *quaternion,
                                          TVgPoint3D *result);

/* The row-vector rotation matrix of the quaternion, which is not normalised. */
TVgMatrix4x4 *ZiMatrix4x4_SetQuaternion(TVgMatrix4x4 *matrix4x4, const TVgQuaternion *quaternion);

#ifdef __cplusplus
}
#endif

#endif
