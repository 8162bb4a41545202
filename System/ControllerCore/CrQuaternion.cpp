/*
 * The controller core's own quaternion operations on tracker orientations:
 * unchecked, posting nothing, computed in double and stored as float.
 */
#include "System/ControllerCore/ControllerCore.h"

#include <math.h>

extern "C" {

TVgQuaternion *CrQuaternion_SetIdentity(TVgQuaternion *q) {
    *q = {1.0f, 0.0f, 0.0f, 0.0f};
    return q;
}

TVgQuaternion *CrQuaternion_Invert(const TVgQuaternion *q, TVgQuaternion *result) {
    *result = {q->w, -q->x, -q->y, -q->z};
    return result;
}

/* Near zero and near unit length the input is answered as it is, and the
 * result is left alone: a caller uses what is returned. */
const TVgQuaternion *CrQuaternion_Normalize(const TVgQuaternion *q, TVgQuaternion *result) {
    const double n = (double)q->x * q->x + (double)q->y * q->y + (double)q->z * q->z + (double)q->w * q->w;
    if (n < 0.001 || (n >= 0.999 && n <= 1.001)) return q;
    const double s = 1.0 / sqrt(n);
    *result = {(float)(q->w * s), (float)(q->x * s), (float)(q->y * s), (float)(q->z * s)};
    return result;
}

double CrQuaternion_Dot(const TVgQuaternion *a, const TVgQuaternion *b) {
    return (double)a->x * b->x + (double)a->y * b->y + (double)a->z * b->z + (double)a->w * b->w;
}

/* The Hamilton product a * b; result may be a or b. */
TVgQuaternion *CrQuaternion_Multiply(const TVgQuaternion *a, const TVgQuaternion *b, TVgQuaternion *result) {
    const double aw = a->w, ax = a->x, ay = a->y, az = a->z;
    const double bw = b->w, bx = b->x, by = b->y, bz = b->z;
    *result = {(float)(aw * bw - ax * bx - ay * by - az * bz), (float)(aw * bx + ax * bw + ay * bz - az * by),
               (float)(aw * by - ax * bz + ay * bw + az * bx), (float)(aw * bz + ax * by - ay * bx + az * bw)};
    return result;
}

/* q or -q, whichever lies on the side of ref: both are the same rotation. */
TVgQuaternion *CrQuaternion_MatchReflection(const TVgQuaternion *q, const TVgQuaternion *ref, TVgQuaternion *result) {
    if (CrQuaternion_Dot(q, ref) < 0.0)
        *result = {-q->w, -q->x, -q->y, -q->z};
    else
        *result = *q;
    return result;
}

}  // extern "C"
