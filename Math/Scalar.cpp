/*
 * Scalar helpers of the math code (clamps, steps, the cyclic spline) and the
 * float-to-integer conversions, defined for every input.
 */
#include "Math/Scalar.h"

#include "System/Assertion.h"

#include <math.h>

/* The cyclic spline's basis, read row by row. The last row's second entry is
 * 0.5, as the spline has always been evaluated. */
static const float ZcSplineBasis[4][4] = {
    {-0.5f, 1.5f, -1.5f, 0.5f},
    {1.0f, -2.5f, 2.0f, -0.5f},
    {-0.5f, 0.0f, 0.5f, 0.0f},
    {0.0f, 0.5f, 0.0f, 0.0f},
};

extern "C" {

float ZiMath_Sqrt(float x) { return (float)sqrt((double)x); }

float ZiMath_Sign(float x) { return x >= 0.0f ? 1.0f : -1.0f; }

float ZiMath_Clamp(float lo, float hi, float x) {
    if (x < lo) return lo;
    if (x <= hi) return x;
    return hi;
}

float ZiMath_Lerp(float a, float b, float t) { return (b - a) * t + a; }

float ZiMath_Mod(float a, float b) { return (float)fmod((double)a, (double)b); }

float ZiMath_Step(float edge, float x) { return x < edge ? 0.0f : 1.0f; }

float ZiMath_SmoothStep(float a, float b, float x) {
    if (x < a) return 0.0f;
    if (x > b) return 1.0f;
    double phase = (double)kVgPi * ((double)x - a) / ((double)b - a) + (double)kVgPi;
    return (float)((cos(phase) + 1.0) / 2.0);
}

/* A parameter outside [0, 1) is reported and then wrapped into it, so the
 * knots read always lie in the list and the curve repeats with period 1. */
float ZiMath_Spline(const float *list, uint32_t length, float t) {
    ZmAssert(list != NULL);
    ZmAssert(length >= 4);
    if (list == NULL || length == 0) return 0.0f;
    float s = (float)length * t;
    int64_t a = ZiMath_FloatToInt64(floor((double)s));
    if (a < 0 || a >= (int64_t)length) ZiAssertion_Report(__FILE__, __LINE__, "a < length");
    int64_t span = a % (int64_t)length;
    if (span < 0) span += length;
    float knot[4];
    for (uint32_t j = 0; j < 4; ++j) knot[j] = list[(uint64_t)(span + j) % length];
    float x = ZiMath_Mod(s, 1.0f);
    if (x < 0.0f) x += 1.0f;
    float c[4];
    for (int k = 0; k < 4; ++k) {
        double sum = 0.0;
        for (int j = 0; j < 4; ++j) sum += (double)ZcSplineBasis[k][j] * knot[j];
        c[k] = (float)sum;
    }
    return ((c[0] * x + c[1]) * x + c[2]) * x + c[3];
}

int64_t ZiMath_FloatToInt64(double x) {
    if (x != x) return 0;
    if (x >= 9223372036854775808.0) return INT64_MAX;
    if (x <= -9223372036854775808.0) return INT64_MIN;
    return (int64_t)x;
}

static int32_t iMath_ClampToInt32(int64_t value) {
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return (int32_t)value;
}

int32_t ZiMath_FloatToInt(float x) { return iMath_ClampToInt32(ZiMath_FloatToInt64((double)x)); }

int32_t ZiMath_FloatToIntUnused(float x) { return ZiMath_FloatToInt(x); }

/* The sum is taken in double so that values just below a half do not round
 * up through the float addition. */
int32_t ZiMath_FloatToIntRounded(float x) { return iMath_ClampToInt32(ZiMath_FloatToInt64((double)x + 0.5)); }

}  // extern "C"
