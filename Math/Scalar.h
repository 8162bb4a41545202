/*
 * Scalar helpers of the math code: square root, sign, clamp, interpolation,
 * remainder, steps, the cyclic spline, and the float-to-integer conversions
 * that every cut of a float to an integer goes through.
 */
#ifndef ZI_MATH_SCALAR_H
#define ZI_MATH_SCALAR_H

#include "Math/MathTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

float ZiMath_Sqrt(float x);
float ZiMath_Sign(float x);
float ZiMath_Clamp(float lo, float hi, float x);
float ZiMath_Lerp(float a, float b, float t);
float ZiMath_Mod(float a, float b);
float ZiMath_Step(float edge, float x);
float ZiMath_SmoothStep(float a, float b, float x);
float ZiMath_Spline(const float *list, uint32_t length, float t);

/* Truncation toward zero that is defined for every input: NaN gives 0 and
 * values beyond the 64-bit range saturate. Callers that rely on 32-bit
 * wrapping keep the low 32 bits of this answer; the 32-bit conversions
 * below clamp it. */
int64_t ZiMath_FloatToInt64(double x);

/* Truncation toward zero, clamped to the 32-bit range. */
int32_t ZiMath_FloatToInt(float x);
int32_t ZiMath_FloatToIntUnused(float x);
/* x + 0.5 truncated toward zero, clamped: rounds non-negative values to the
 * nearest integer, halves upwards (-1.7 gives -1). */
int32_t ZiMath_FloatToIntRounded(float x);

#ifdef __cplusplus
}
#endif

#endif
