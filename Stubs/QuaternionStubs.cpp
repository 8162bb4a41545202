/*
 * Exported entry points of the quaternions. They forward without entering
 * the library; only VgQuaternion_SetRotate_XYZ tests its argument. A NULL
 * pointer given to the others is reported by the internal operation's
 * assertion and answered with NULL.
 */
#include "VgMath.h"

#include "Math/MathChecks.h"
#include "Math/Quaternion.h"

extern "C" {

// The components are given with w first, then x, y and z. As in the other Set functions here, the
// quaternion to fill is the first argument; operations that compute from existing values take
// their result last.
TVgQuaternion *VgQuaternion_Set(TVgQuaternion *quaternion, float w, float x, float y, float z) {
    return ZiQuaternion_Set(quaternion, w, x, y, z);
}

TVgQuaternion *VgQuaternion_SetIdentity(TVgQuaternion *quaternion) { return ZiQuaternion_SetIdentity(quaternion); }

// The source comes first and the destination last, the reverse of the Set functions' order.
TVgQuaternion *VgQuaternion_Copy(const TVgQuaternion *quaternion, TVgQuaternion *result) {
    return ZiQuaternion_Copy(quaternion, result);
}

// With no entry guard around it, this test does not depend on ZiStub_Enter succeeding, as the
// object entry points do.
TVgBoolean VgQuaternion_IsIdentity(const TVgQuaternion *quaternion) { return ZiQuaternion_IsIdentity(quaternion); }

TVgQuaternion *VgQuaternion_Invert(const TVgQuaternion *quaternion, TVgQuaternion *result) {
    return ZiQuaternion_Invert(quaternion, result);
}

TVgQuaternion *VgQuaternion_Normalize(const TVgQuaternion *quaternion, TVgQuaternion *result) {
    return ZiQuaternion_Normalize(quaternion, result);
}

float VgQuaternion_Dot(const TVgQuaternion *q1, const TVgQuaternion *q2) { return ZiQuaternion_Dot(q1, q2); }

// q1 and q2 are passed on in the order given. Quaternion multiplication is not commutative, so
// swapping them would change the result.
TVgQuaternion *VgQuaternion_Multiply(const TVgQuaternion *q1, const TVgQuaternion *q2, TVgQuaternion *result) {
    return ZiQuaternion_Multiply(q1, q2, result);
}

TVgQuaternion *VgQuaternion_SetRotateAboutAxis(TVgQuaternion *quaternion, const TVgVector3D *axis, float angle) {
    return ZiQuaternion_SetRotateAboutAxis(quaternion, axis, angle);
}

// Shares its internal operation with VgQuaternion_SetRotate_XYZ, so valid arguments give the same
// result under both names; the two differ just in the pointer test.
TVgQuaternion *VgQuaternion_SetRotateXYZ(TVgQuaternion *quaternion, float xAngle, float yAngle, float zAngle) {
    return ZiQuaternion_SetRotate_XYZ(quaternion, xAngle, yAngle, zAngle);
}

TVgQuaternion *VgQuaternion_SetRotate_XYZ(TVgQuaternion *quaternion, float xAngle, float yAngle, float zAngle) {
    // Answers NULL for a NULL quaternion before the internal operation is reached. The second
    // argument is the value the function returns in that case.
    ZmMath_CheckPointer(quaternion, NULL);
    return ZiQuaternion_SetRotate_XYZ(quaternion, xAngle, yAngle, zAngle);
}

// The single-axis rotations are each exported under two names, with and without the underscore,
// and both forward to one internal operation. A change in behaviour belongs there, so that the two
// names stay equal.
TVgQuaternion *VgQuaternion_SetRotateX(TVgQuaternion *quaternion, float angle) {
    return ZiQuaternion_SetRotate_X(quaternion, angle);
}

TVgQuaternion *VgQuaternion_SetRotate_X(TVgQuaternion *quaternion, float angle) {
    return ZiQuaternion_SetRotate_X(quaternion, angle);
}

TVgQuaternion *VgQuaternion_SetRotateY(TVgQuaternion *quaternion, float angle) {
    return ZiQuaternion_SetRotate_Y(quaternion, angle);
}

// Same operation as VgQuaternion_SetRotateY; neither name tests the pointer here.
TVgQuaternion *VgQuaternion_SetRotate_Y(TVgQuaternion *quaternion, float angle) {
    return ZiQuaternion_SetRotate_Y(quaternion, angle);
}

TVgQuaternion *VgQuaternion_SetRotateZ(TVgQuaternion *quaternion, float angle) {
    return ZiQuaternion_SetRotate_Z(quaternion, angle);
}

TVgQuaternion *VgQuaternion_SetRotate_Z(TVgQuaternion *quaternion, float angle) {
    return ZiQuaternion_SetRotate_Z(quaternion, angle);
}

TVgQuaternion *VgQuaternion_SetMatrix(TVgQuaternion *quaternion, const TVgMatrix4x4 *matrix4x4) {
    return ZiQuaternion_SetMatrix(quaternion, matrix4x4);
}

// The two vectors are read and the quaternion is written. Their order matters, as the rotation
// leads from v1 to v2.
TVgQuaternion *VgQuaternion_SetRotateVectorToVector(TVgQuaternion *quaternion, const TVgVector3D *v1,
                                                    const TVgVector3D *v2) {
    return ZiQuaternion_SetRotateVectorToVector(quaternion, v1, v2);
}

TVgQuaternion *VgQuaternion_MatchReflection(const TVgQuaternion *q1, const TVgQuaternion *q2, TVgQuaternion *result) {
    return ZiQuaternion_MatchReflection(q1, q2, result);
}

// t is forwarded without being limited to the range 0 to 1 here, so whatever the caller passes
// reaches the internal operation.
TVgQuaternion *VgQuaternion_InterpolateFast(const TVgQuaternion *q1, const TVgQuaternion *q2, float t,
                                            TVgQuaternion *result) {
    return ZiQuaternion_InterpolateFast(q1, q2, t, result);
}

TVgQuaternion *VgQuaternion_InterpolateLinear(const TVgQuaternion *q1, const TVgQuaternion *q2, float t,
                                              TVgQuaternion *result) {
    return ZiQuaternion_InterpolateLinear(q1, q2, t, result);
}

// The quaternion is an input here, so it stands between the vector and the result instead of
// leading the list.
TVgVector3D *VgVector3D_TransformQuaternion(const TVgVector3D *vector3D, const TVgQuaternion *quaternion,
                                            TVgVector3D *result) {
    return ZiVector3D_TransformQuaternion(vector3D, quaternion, result);
}

TVgPoint3D *VgPoint3D_TransformQuaternion(const TVgPoint3D *point3D, const TVgQuaternion *quaternion,
                                          TVgPoint3D *result) {
    return ZiPoint3D_TransformQuaternion(point3D, quaternion, result);
}

}  // extern "C"
