/*
 * The records and constants the math code keeps to itself: the internal
 * four-component vector, the tolerances, and the pointer guard every
 * internal math operation starts with.
 */
#ifndef ZI_MATH_TYPES_H
#define ZI_MATH_TYPES_H

#include "VgMath.h"

#include "System/Assertion.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A four-component direction, the companion of TVgRationalPoint4D. */
typedef struct TVgVector4D {
    float x, y, z, w;
} TVgVector4D;

#ifdef __cplusplus
}
#endif

/* 2^-23: the shortest length normalisation accepts, the nudge of tiny
 * coordinates before a spherical conversion, the parallel test of the
 * vector-to-vector rotation and the quaternion tolerances. */
#define ZcFloatEpsilon 1.1920929e-7f

/* How far affine weights may miss a sum of 1 before they are renormalised. */
#define ZcAffineWeightTolerance 0.0001

/* A NULL pointer handed to an internal math operation is reported through
 * the assertion reporter and the operation answers its failure value
 * instead of touching memory (leave the second argument empty in functions
 * that answer nothing). */
#define ZmMath_Require(pointer, failure)                \
    do {                                                \
        if (!ZmAssert(pointer != NULL)) return failure; \
    } while (0)

#endif
