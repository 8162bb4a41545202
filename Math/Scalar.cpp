/*
 * Scalar helpers of the math code: clamps, steps, remainder and the cyclic
 * spline (the float-to-integer conversions are inline in Math/Scalar.h).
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

}  // extern "C"
