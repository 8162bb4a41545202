/*
 * Quaternions for rotations. Products follow the row-vector convention of
 * the matrices: Multiply(q1, q2) rotates by q1 first, and the matrix of a
 * quaternion acts on row vectors.
 */
#include "Math/Quaternion.h"

#include "Math/Vector.h"
#include "System/ErrorManager.h"

#include <math.h>

// Builds quaternions from angles, axes, vector pairs and matrices, combines and blends them, and
// applies them to points, vectors and matrices. The axis builders go through
// iQuaternion_SetAxisAngle, and rotating a point or vector goes through iQuaternion_Rotate, which
// is two calls to ZiQuaternion_Multiply. The rotation formulas assume unit length, but only
// ZiQuaternion_Normalize and, through it, ZiQuaternion_InterpolateFast restore it, so a caller
// that chains many products has to renormalise. Input quaternions are read before the result is
// written, so an input may also be the result. The functions share no state beyond constants.
static const double ZcOneMinusEpsilon = 1.0 - (double)ZcFloatEpsilon;
// ZiQuaternion_Normalize compares the squared length with this pair, so a quaternion passes as
// unit when its length is within about half of ZcFloatEpsilon of 1.
static const double ZcOnePlusEpsilon = 1.0 + (double)ZcFloatEpsilon;

/* A rotation by angle about a unit axis (ax, ay, az). */
static TVgQuaternion *iQuaternion_SetAxisAngle(TVgQuaternion *quaternion, float ax, float ay, float az, float angle) {
    // Half the angle, in radians, because q p q* applies q twice: a quarter turn about z gives c =
    // s = 0.7071 and the quaternion (0.7071, 0, 0, 0.7071). The axis is taken as it comes, so it
    // must have length 1 for the result to be a unit quaternion.
    float half = angle * 0.5f;
    float c = (float)cos((double)half), s = (float)sin((double)half);
    *quaternion = TVgQuaternion{c, ax * s, ay * s, az * s};
    return quaternion;
}

/* The vector part of q p q*, with p = (0, v). */
static void iQuaternion_Rotate(const TVgQuaternion *q, float vx, float vy, float vz, float *out) {
    TVgQuaternion conjugate, pure = {0.0f, vx, vy, vz}, product;
    ZiQuaternion_Invert(q, &conjugate);
    // Multiply puts its first argument on the right, so this forms p q* and the next call q (p
    // q*). Reusing product as operand and result works because Multiply copies its operands first.
    // If q is not of unit length, the output is scaled by its squared length: (2, 0, 0, 0) makes a
    // vector four times as long.
    ZiQuaternion_Multiply(&conjugate, &pure, &product);
    ZiQuaternion_Multiply(&product, q, &product);
    out[0] = product.x;
    out[1] = product.y;
    out[2] = product.z;
}

extern "C" {

TVgQuaternion *ZiQuaternion_Set(TVgQuaternion *quaternion, float w, float x, float y, float z) {
    ZmMath_Require(quaternion, NULL);
    *quaternion = TVgQuaternion{w, x, y, z};
    return quaternion;
}

TVgQuaternion *ZiQuaternion_SetIdentity(TVgQuaternion *quaternion) {
    ZmMath_Require(quaternion, NULL);
    *quaternion = TVgQuaternion{1.0f, 0.0f, 0.0f, 0.0f};
    return quaternion;
}

TVgQuaternion *ZiQuaternion_Copy(const TVgQuaternion *quaternion, TVgQuaternion *result) {
    ZmMath_Require(quaternion, NULL);
    ZmMath_Require(result, NULL);
    *result = *quaternion;
    return result;
}

TVgBoolean ZiQuaternion_IsIdentity(const TVgQuaternion *quaternion) {
    ZmMath_Require(quaternion, kVgFalse);
    const TVgQuaternion &q = *quaternion;
    // The sign of w is dropped because q and -q are the same rotation. Testing w from below is
    // enough for a unit quaternion, whose w cannot pass 1 by more than rounding.
    bool identity = fabs((double)q.w) >= ZcOneMinusEpsilon && fabsf(q.x) <= ZcFloatEpsilon &&
                    fabsf(q.y) <= ZcFloatEpsilon && fabsf(q.z) <= ZcFloatEpsilon;
    return identity ? kVgTrue : kVgFalse;
}

TVgQuaternion *ZiQuaternion_Invert(const TVgQuaternion *quaternion, TVgQuaternion *result) {
    ZmMath_Require(quaternion, NULL);
    ZmMath_Require(result, NULL);
    // The copy lets quaternion and result be the same record.
    const TVgQuaternion q = *quaternion;
    *result = TVgQuaternion{q.w, -q.x, -q.y, -q.z};
    return result;
}

/* Callers use the answered pointer: a zero or already unit quaternion is
 * answered itself and the result record is left unwritten. */
TVgQuaternion *ZiQuaternion_Normalize(const TVgQuaternion *quaternion, TVgQuaternion *result) {
    ZmMath_Require(quaternion, NULL);
    ZmMath_Require(result, NULL);
    const TVgQuaternion q = *quaternion;
    // Summed in double, so the squares of large floats do not overflow. For (2, 0, 0, 0) s is 4
    // and the inverse 0.5, which gives (1, 0, 0, 0).
    double s = (double)q.w * q.w + (double)q.x * q.x + (double)q.y * q.y + (double)q.z * q.z;
    // The bound applies to the squared length, so tiny quaternions count as zero too: (0.0001, 0,
    // 0, 0) has s = 1e-8 and takes this path.
    if (s < (double)ZcFloatEpsilon) {
        ZmWarning_Post(kVgWarningQuaternionZero,
                       ZiError_FormatString("%s: quaternion is all zeros", "ZiQuaternion_Normalize"));
        return const_cast<TVgQuaternion *>(quaternion);
    }
    // Already of unit length: the input is the answer and the result stays as the caller left it.
    if (s > ZcOneMinusEpsilon && s < ZcOnePlusEpsilon) return const_cast<TVgQuaternion *>(quaternion);
    double inverse = 1.0 / sqrt(s);
    *result =
        TVgQuaternion{(float)(q.w * inverse), (float)(q.x * inverse), (float)(q.y * inverse), (float)(q.z * inverse)};
    return result;
}

// For unit quaternions this is the cosine of the angle between them as 4D vectors, which is half
// the angle between the rotations. ZiQuaternion_MatchReflection uses its sign and
// ZiQuaternion_InterpolateLinear its arc cosine.
float ZiQuaternion_Dot(const TVgQuaternion *q1, const TVgQuaternion *q2) {
    ZmMath_Require(q1, 0.0f);
    ZmMath_Require(q2, 0.0f);
    return q1->w * q2->w + q1->x * q2->x + q1->y * q2->y + q1->z * q2->z;
}

TVgQuaternion *ZiQuaternion_Multiply(const TVgQuaternion *q1, const TVgQuaternion *q2, TVgQuaternion *result) {
    ZmMath_Require(q1, NULL);
    ZmMath_Require(q2, NULL);
    ZmMath_Require(result, NULL);
    // Both operands are copied before the write because callers pass an operand as the result, as
    // iQuaternion_Rotate and ZiQuaternion_SetRotate_XYZ do.
    const TVgQuaternion a = *q1, b = *q2;
    *result =
        TVgQuaternion{a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + b.y * a.z - b.z * a.y,
                      a.w * b.y + a.y * b.w + b.z * a.x - b.x * a.z, a.w * b.z + a.z * b.w + b.x * a.y - b.y * a.x};
    return result;
}

/* Builders ---------------------------------------------------------------- */

TVgQuaternion *ZiQuaternion_SetRotateAboutAxis(TVgQuaternion *quaternion, const TVgVector3D *axis, float angle) {
    ZmMath_Require(quaternion, NULL);
    ZmMath_Require(axis, NULL);
    return iQuaternion_SetAxisAngle(quaternion, axis->x, axis->y, axis->z, angle);
}

TVgQuaternion *ZiQuaternion_SetRotate_X(TVgQuaternion *quaternion, float angle) {
    ZmMath_Require(quaternion, NULL);
    return iQuaternion_SetAxisAngle(quaternion, 1.0f, 0.0f, 0.0f, angle);
}

TVgQuaternion *ZiQuaternion_SetRotate_Y(TVgQuaternion *quaternion, float angle) {
    ZmMath_Require(quaternion, NULL);
    return iQuaternion_SetAxisAngle(quaternion, 0.0f, 1.0f, 0.0f, angle);
}

TVgQuaternion *ZiQuaternion_SetRotate_Z(TVgQuaternion *quaternion, float angle) {
    ZmMath_Require(quaternion, NULL);
    return iQuaternion_SetAxisAngle(quaternion, 0.0f, 0.0f, 1.0f, angle);
}

TVgQuaternion *ZiQuaternion_SetRotate_XYZ(TVgQuaternion *quaternion, float xAngle, float yAngle, float zAngle) {
    ZmMath_Require(quaternion, NULL);
    TVgQuaternion qx, qy, qz;
    ZiQuaternion_SetRotate_X(&qx, xAngle);
    ZiQuaternion_SetRotate_Y(&qy, yAngle);
    ZiQuaternion_SetRotate_Z(&qz, zAngle);
    // The turn about x comes first, then y, then z, all about the fixed axes; swapping the
    // arguments gives a different rotation. The partial product stays in a local, so quaternion is
    // written by the last call alone.
    ZiQuaternion_Multiply(&qx, &qy, &qx);
    return ZiQuaternion_Multiply(&qx, &qz, quaternion);
}

TVgQuaternion *ZiQuaternion_SetMatrix(TVgQuaternion *quaternion, const TVgMatrix4x4 *matrix4x4) {
    ZmMath_Require(quaternion, NULL);
    ZmMath_Require(matrix4x4, NULL);
    const float(&m)[4][4] = matrix4x4->value;
    static const char *const basisMessage[3] = {
        "%s: X basis vector is zero-length", "%s: Y basis vector is zero-length", "%s: Z basis vector is zero-length"};
    double column[3];
    for (int j = 0; j < 3; ++j) {
        // A scale applied after the rotation multiplies the columns of a row-vector matrix, so
        // dividing by the column lengths leaves the rotation. An uneven scale applied before the
        // rotation sits in the rows and is not removed this way.
        column[j] = sqrt((double)m[0][j] * m[0][j] + (double)m[1][j] * m[1][j] + (double)m[2][j] * m[2][j]);
        // The negated comparison makes a NaN length fail as well. This return leaves quaternion as
        // it was.
        if (!(column[j] > (double)ZcFloatEpsilon)) {
            ZmError_Post(kVgErrorVectorZeroLength, ZiError_FormatString(basisMessage[j], "ZiQuaternion_SetMatrix"));
            return NULL;
        }
    }
    const double cx = column[0], cy = column[1], cz = column[2];
    const double a = m[0][0] / cx, b = m[1][1] / cy, c = m[2][2] / cz;
    const double eps = (double)ZcFloatEpsilon;
    double w, x, y, z;
    // For a rotation this sum is 4 w^2. A quarter turn about z has the diagonal 0, 0, 1, so t = 2
    // and w = 0.7071.
    double t = a + b + c + 1.0;
    if (t > eps) {
        // The positive root is taken, so a quaternion with negative w that went through
        // ZiMatrix4x4_SetQuaternion comes back negated, as the same rotation.
        w = sqrt(t / 4.0);
        // s is 1 / (4 w), and the differences below are 4 w x, 4 w y and 4 w z. In the quarter
        // turn about z, m[0][1] - m[1][0] = 2 and s = 0.3536, so z = 0.7071.
        double s = 0.25 / w;
        x = (m[1][2] / cz - m[2][1] / cy) * s;
        y = (m[2][0] / cx - m[0][2] / cz) * s;
        z = (m[0][1] / cy - m[1][0] / cx) * s;
    } else {
        /* A half turn: the axis comes from the diagonal. */
        w = 0.0;
        // With w = 0, b + c is -2 x^2, m[0][1] is 2 x y and m[0][2] is 2 x z. The root may be
        // positive because opposite axes give the same half turn. An x near zero cannot be divided
        // by, so it goes to the next branch.
        if (-(b + c) > eps) {
            x = sqrt(-(b + c) / 2.0);
            y = (0.5 / x) * (m[0][1] / cy);
            z = (0.5 / x) * (m[0][2] / cz);
        } else {
            x = 0.0;
            // With x = 0, c is 1 - 2 y^2 and m[1][2] is 2 y z. The diagonal -1, -1, 1 fails both
            // tests and ends at the z axis, (0, 0, 0, 1).
            if (1.0 - c > eps) {
                y = sqrt((1.0 - c) / 2.0);
                z = (0.5 / y) * (m[1][2] / cz);
            } else {
                y = 0.0;
                z = 1.0;
            }
        }
    }
    *quaternion = TVgQuaternion{(float)w, (float)x, (float)y, (float)z};
    // This is the squared length, and the negated range test also rejects NaN. The mirror with
    // diagonal 1, 1, -1 gives w = 0.7071 and no vector part, so 0.5, and fails. Unlike the
    // zero-column return, this failure comes after quaternion has been overwritten.
    double length = w * w + x * x + y * y + z * z;
    if (!(length >= 0.95 && length <= 1.05)) {
        ZmError_Post(kVgErrorInternal, ZiError_FormatString("%s: matrix didn't turn into a unit-length quaternion",
                                                            "ZiQuaternion_SetMatrix"));
        return NULL;
    }
    return quaternion;
}

/* The half-way direction h of from and to gives w = h . to and the vector
 * part h x to; opposite vectors take a perpendicular of to for h. */
TVgQuaternion *ZiQuaternion_SetRotateVectorToVector(TVgQuaternion *quaternion, const TVgVector3D *from,
                                                    const TVgVector3D *to) {
    ZmMath_Require(quaternion, NULL);
    ZmMath_Require(from, NULL);
    ZmMath_Require(to, NULL);
    const TVgVector3D target = *to;
    TVgVector3D half;
    // from and to must be unit vectors, or their sum does not point half way between them. For
    // from = x and to = y, h is (0.7071, 0.7071, 0), which gives w = 0.7071 and the vector part
    // (0, 0, 0.7071), a quarter turn about z.
    ZiVector3D_Add(from, &target, &half);
    // With a perpendicular as h the dot product below is 0, which makes the result a half turn.
    if (ZiVector3D_Normalize(&half, &half) == NULL) ZiVector3D_GetPerpendicular(&target, &half);
    TVgVector3D axis;
    ZiVector3D_Cross(&half, &target, &axis);
    *quaternion = TVgQuaternion{ZiVector3D_Dot(&half, &target), axis.x, axis.y, axis.z};
    return quaternion;
}

TVgQuaternion *ZiQuaternion_MatchReflection(const TVgQuaternion *q1, const TVgQuaternion *q2, TVgQuaternion *result) {
    ZmMath_Require(q1, NULL);
    ZmMath_Require(q2, NULL);
    ZmMath_Require(result, NULL);
    const TVgQuaternion q = *q1;
    // A dot product of exactly 0 keeps q1. The comparison is finished before the write, so result
    // may be either input.
    if (ZiQuaternion_Dot(q1, q2) >= 0.0f)
        *result = q;
    else
        *result = TVgQuaternion{-q.w, -q.x, -q.y, -q.z};
    return result;
}

TVgQuaternion *ZiQuaternion_InterpolateFast(const TVgQuaternion *q1, const TVgQuaternion *q2, float t,
                                            TVgQuaternion *result) {
    ZmMath_Require(q1, NULL);
    ZmMath_Require(q2, NULL);
    ZmMath_Require(result, NULL);
    const TVgQuaternion a = *q1, b = *q2;
    *result = TVgQuaternion{a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    // Passing result as both arguments means that Normalize answers result on each of its paths,
    // including the one for zeros, reached by opposite inputs at t = 0.5. The turning speed is
    // uneven: a quarter of the way from (1, 0, 0, 0) to (0, 0, 0, 1) the blend is (0.75, 0, 0,
    // 0.25), 18.4 degrees along the arc instead of 22.5.
    return ZiQuaternion_Normalize(result, result);
}

TVgQuaternion *ZiQuaternion_InterpolateLinear(const TVgQuaternion *q1, const TVgQuaternion *q2, float t,
                                              TVgQuaternion *result) {
    ZmMath_Require(q1, NULL);
    ZmMath_Require(q2, NULL);
    ZmMath_Require(result, NULL);
    const TVgQuaternion a = *q1, b = *q2;
    double d = ZiQuaternion_Dot(&a, &b);
    // Near d = 1 or -1 the sine below goes to zero and the weights cannot be divided by it, and
    // rounding can push d outside the domain of acos. The nearer end is answered instead, q1 at t
    // = 0.5.
    if (d <= -ZcOneMinusEpsilon || d >= ZcOneMinusEpsilon) {
        *result = t > 0.5f ? b : a;
        return result;
    }
    // Expects unit inputs. With d = 0 and t = 0.5, theta is pi / 2 and both weights are 0.7071. A
    // negative d takes the longer way round; passing q1 through ZiQuaternion_MatchReflection first
    // avoids that.
    double theta = acos(d), sine = sin(theta);
    double k1 = sin((1.0 - t) * theta) / sine, k2 = sin(t * theta) / sine;
    *result = TVgQuaternion{(float)(k1 * a.w + k2 * b.w), (float)(k1 * a.x + k2 * b.x), (float)(k1 * a.y + k2 * b.y),
                            (float)(k1 * a.z + k2 * b.z)};
    return result;
}

TVgVector3D *ZiVector3D_TransformQuaternion(const TVgVector3D *vector3D, const TVgQuaternion *quaternion,
                                            TVgVector3D *result) {
    ZmMath_Require(vector3D, NULL);
    ZmMath_Require(quaternion, NULL);
    ZmMath_Require(result, NULL);
    float out[3];
    // The rotation goes to a local array first, so result may be the input vector.
    iQuaternion_Rotate(quaternion, vector3D->x, vector3D->y, vector3D->z, out);
    *result = TVgVector3D{out[0], out[1], out[2]};
    return result;
}

TVgPoint3D *ZiPoint3D_TransformQuaternion(const TVgPoint3D *point3D, const TVgQuaternion *quaternion,
                                          TVgPoint3D *result) {
    ZmMath_Require(point3D, NULL);
    ZmMath_Require(quaternion, NULL);
    ZmMath_Require(result, NULL);
    float out[3];
    // The point turns about the origin, with the same arithmetic as a vector.
    iQuaternion_Rotate(quaternion, point3D->x, point3D->y, point3D->z, out);
    *result = TVgPoint3D{out[0], out[1], out[2]};
    return result;
}

TVgMatrix4x4 *ZiMatrix4x4_SetQuaternion(TVgMatrix4x4 *matrix4x4, const TVgQuaternion *quaternion) {
    ZmMath_Require(matrix4x4, NULL);
    ZmMath_Require(quaternion, NULL);
    // The formulas hold for unit length, and other lengths behave differently from
    // iQuaternion_Rotate: (2, 0, 0, 0) gives the identity matrix here, as w appears only in
    // products with x, y or z, but a scale of 4 there.
    const double w = quaternion->w, x = quaternion->x, y = quaternion->y, z = quaternion->z;
    float(&m)[4][4] = matrix4x4->value;
    m[0][0] = (float)(1.0 - 2.0 * y * y - 2.0 * z * z);
    // For (0.7071, 0, 0, 0.7071) this is 1 and m[1][0] is -1, so the row vector (1, 0, 0) becomes
    // (0, 1, 0). Swapping the two signs would turn the other way.
    m[0][1] = (float)(2.0 * z * w + 2.0 * x * y);
    m[0][2] = (float)(2.0 * x * z - 2.0 * w * y);
    m[0][3] = 0.0f;
    m[1][0] = (float)(2.0 * x * y - 2.0 * z * w);
    m[1][1] = (float)(1.0 - 2.0 * x * x - 2.0 * z * z);
    m[1][2] = (float)(2.0 * w * x + 2.0 * y * z);
    m[1][3] = 0.0f;
    m[2][0] = (float)(2.0 * w * y + 2.0 * x * z);
    m[2][1] = (float)(2.0 * y * z - 2.0 * w * x);
    m[2][2] = (float)(1.0 - 2.0 * x * x - 2.0 * y * y);
    m[2][3] = 0.0f;
    // The last row and column are those of the identity, so the matrix neither translates nor
    // changes w.
    m[3][0] = m[3][1] = m[3][2] = 0.0f;
    m[3][3] = 1.0f;
    return matrix4x4;
}

}  // extern "C"
