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

/* The float-to-integer conversions are inline: the vertex pipelines make
 * several per vertex. */

/* Truncation toward zero that is defined for every input: NaN gives 0 and
 * values beyond the 64-bit range saturate. Callers that rely on 32-bit
 * wrapping keep the low 32 bits of this answer; the 32-bit conversions
 * below clamp it. */
static inline int64_t ZiMath_FloatToInt64(double x) {
    if (x != x) return 0;
    if (x >= 9223372036854775808.0) return INT64_MAX;
    if (x <= -9223372036854775808.0) return INT64_MIN;
    return (int64_t)x;
}

static inline int32_t ZiMath_ClampToInt32(int64_t value) {
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return (int32_t)value;
}

/* Truncation toward zero, clamped to the 32-bit range. */
static inline int32_t ZiMath_FloatToInt(float x) { return ZiMath_ClampToInt32(ZiMath_FloatToInt64((double)x)); }
static inline int32_t ZiMath_FloatToIntUnused(float x) { return ZiMath_FloatToInt(x); }

/* x + 0.5 truncated toward zero, clamped: rounds non-negative values to the
 * nearest integer, halves upwards (-1.7 gives -1). The sum is taken in
 * double so that values just below a half do not round up through the float
 * addition. */
static inline int32_t ZiMath_FloatToIntRounded(float x) {
    return ZiMath_ClampToInt32(ZiMath_FloatToInt64((double)x + 0.5));
}

#ifdef __cplusplus
}
#endif

#endif
