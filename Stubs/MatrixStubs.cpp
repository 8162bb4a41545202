/*
 * Exported entry points of the matrices. They forward unchanged, test no
 * argument and do not enter the library; a NULL pointer is reported by the
 * internal operation's assertion and answered with NULL (0 for the
 * determinants).
 */
#include "VgMath.h"

#include "Math/Matrix.h"
#include "Math/Quaternion.h"

extern "C" {

// The matrix to read comes first and the destination last. Functions that build a matrix from
// values instead take the matrix to fill as their first argument.
TVgMatrix3x3 *VgMatrix3x3_Copy(const TVgMatrix3x3 *matrix3x3, TVgMatrix3x3 *result) {
    return ZiMatrix3x3_Copy(matrix3x3, result);
}

TVgMatrix4x4 *VgMatrix4x4_Copy(const TVgMatrix4x4 *matrix4x4, TVgMatrix4x4 *result) {
    return ZiMatrix4x4_Copy(matrix4x4, result);
}

TVgMatrix3x3 *VgMatrix3x3_SetIdentity(TVgMatrix3x3 *matrix3x3) { return ZiMatrix3x3_SetIdentity(matrix3x3); }

TVgMatrix4x4 *VgMatrix4x4_SetIdentity(TVgMatrix4x4 *matrix4x4) { return ZiMatrix4x4_SetIdentity(matrix4x4); }

TVgMatrix3x3 *VgMatrix3x3_Transpose(const TVgMatrix3x3 *matrix3x3, TVgMatrix3x3 *result) {
    return ZiMatrix3x3_Transpose(matrix3x3, result);
}

TVgMatrix4x4 *VgMatrix4x4_Transpose(const TVgMatrix4x4 *matrix4x4, TVgMatrix4x4 *result) {
    return ZiMatrix4x4_Transpose(matrix4x4, result);
}

// A singular matrix has no inverse. Nothing is tested before the call, so the returned pointer is
// whatever ZiMatrix3x3_Invert answers for such a matrix, and callers should not assume that it is
// non-NULL.
TVgMatrix3x3 *VgMatrix3x3_Invert(const TVgMatrix3x3 *matrix3x3, TVgMatrix3x3 *result) {
    return ZiMatrix3x3_Invert(matrix3x3, result);
}

// As for the 3x3 form, the internal operation's answer is handed back as it is, so the return
// value should be looked at before result is used.
TVgMatrix4x4 *VgMatrix4x4_Invert(const TVgMatrix4x4 *matrix4x4, TVgMatrix4x4 *result) {
    return ZiMatrix4x4_Invert(matrix4x4, result);
}

TVgMatrix3x3 *VgMatrix3x3_Adjoint(const TVgMatrix3x3 *matrix3x3, TVgMatrix3x3 *result) {
    return ZiMatrix3x3_Adjoint(matrix3x3, result);
}

// Matrix multiplication is not commutative, so matrixA and matrixB must keep their places;
// exchanging them generally gives a different transform.
TVgMatrix3x3 *VgMatrix3x3_Multiply(const TVgMatrix3x3 *matrixA, const TVgMatrix3x3 *matrixB, TVgMatrix3x3 *result) {
    return ZiMatrix3x3_Multiply(matrixA, matrixB, result);
}

TVgMatrix4x4 *VgMatrix4x4_Multiply(const TVgMatrix4x4 *matrixA, const TVgMatrix4x4 *matrixB, TVgMatrix4x4 *result) {
    return ZiMatrix4x4_Multiply(matrixA, matrixB, result);
}

TVgMatrix3x3 *VgMatrix3x3_SetTranslate(TVgMatrix3x3 *matrix3x3, float xTrans, float yTrans) {
    return ZiMatrix3x3_SetTranslate(matrix3x3, xTrans, yTrans);
}

TVgMatrix3x3 *VgMatrix3x3_SetScale(TVgMatrix3x3 *matrix3x3, float xScale, float yScale) {
    return ZiMatrix3x3_SetScale(matrix3x3, xScale, yScale);
}

// The angle is forwarded without conversion, so its unit is the one
// ZiMatrix3x3_SetRotateAboutPoint expects.
TVgMatrix3x3 *VgMatrix3x3_SetRotateAboutPoint(TVgMatrix3x3 *matrix3x3, const TVgPoint2D *origin, float angle) {
    return ZiMatrix3x3_SetRotateAboutPoint(matrix3x3, origin, angle);
}

TVgMatrix4x4 *VgMatrix4x4_SetTranslate(TVgMatrix4x4 *matrix4x4, float xTrans, float yTrans, float zTrans) {
    return ZiMatrix4x4_SetTranslate(matrix4x4, xTrans, yTrans, zTrans);
}

TVgMatrix4x4 *VgMatrix4x4_SetScale(TVgMatrix4x4 *matrix4x4, float xScale, float yScale, float zScale) {
    return ZiMatrix4x4_SetScale(matrix4x4, xScale, yScale, zScale);
}

// Takes one angle per axis. Rotations about different axes do not commute in general, so the order
// in which they are combined, fixed by the internal operation, affects the matrix.
TVgMatrix4x4 *VgMatrix4x4_SetRotateAboutPoint(TVgMatrix4x4 *matrix4x4, const TVgPoint3D *origin, float xAngle,
                                              float yAngle, float zAngle) {
    return ZiMatrix4x4_SetRotateAboutPoint(matrix4x4, origin, xAngle, yAngle, zAngle);
}

// The axis is given by a point and a direction. The length of orientation is not tested here, and
// a zero vector would define no axis.
TVgMatrix4x4 *VgMatrix4x4_SetRotateAboutAxis(TVgMatrix4x4 *matrix4x4, const TVgPoint3D *origin,
                                             const TVgVector3D *orientation, float angle) {
    return ZiMatrix4x4_SetRotateAboutAxis(matrix4x4, origin, orientation, angle);
}

TVgMatrix4x4 *VgMatrix4x4_SetRotate_X(TVgMatrix4x4 *matrix4x4, float angle) {
    return ZiMatrix4x4_SetRotate_X(matrix4x4, angle);
}

TVgMatrix4x4 *VgMatrix4x4_SetRotate_Y(TVgMatrix4x4 *matrix4x4, float angle) {
    return ZiMatrix4x4_SetRotate_Y(matrix4x4, angle);
}

TVgMatrix4x4 *VgMatrix4x4_SetRotate_Z(TVgMatrix4x4 *matrix4x4, float angle) {
    return ZiMatrix4x4_SetRotate_Z(matrix4x4, angle);
}

TVgMatrix4x4 *VgMatrix4x4_SetRotate_XYZ(TVgMatrix4x4 *matrix4x4, float xAngle, float yAngle, float zAngle) {
    return ZiMatrix4x4_SetRotate_XYZ(matrix4x4, xAngle, yAngle, zAngle);
}

// v1 and v2 have the same type, so a swapped pair compiles; keep their order when changing this
// call.
TVgMatrix4x4 *VgMatrix4x4_SetRotateVectorToVector(TVgMatrix4x4 *matrix4x4, const TVgVector3D *v1,
                                                  const TVgVector3D *v2) {
    return ZiMatrix4x4_SetRotateVectorToVector(matrix4x4, v1, v2);
}

// The quaternion is not tested for unit length before it is passed on.
TVgMatrix4x4 *VgMatrix4x4_SetQuaternion(TVgMatrix4x4 *matrix4x4, const TVgQuaternion *quaternion) {
    return ZiMatrix4x4_SetQuaternion(matrix4x4, quaternion);
}

// Zero is also the determinant of a singular matrix, so a 0 returned here does not by itself show
// that the pointer was NULL.
float VgMatrix3x3_Determinant(const TVgMatrix3x3 *matrix3x3) { return ZiMatrix3x3_Determinant(matrix3x3); }

float VgMatrix4x4_Determinant(const TVgMatrix4x4 *matrix4x4) { return ZiMatrix4x4_Determinant(matrix4x4); }

}  // extern "C"
