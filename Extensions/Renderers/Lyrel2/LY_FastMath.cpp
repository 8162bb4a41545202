/*
 * Fast math of the per-vertex loops: a base-2 logarithm and a power of two
 * in 10-bit fixed point from two 1,024-entry tables, and from them an
 * approximate power (the specular term) and an approximate reciprocal
 * square root (normalisation); and the 4x4 product of the render state.
 */
#include "LY_Methods.h"

#include <math.h>
#include <string.h>

TLYFastMathTables::TLYFastMathTables() : padding{0, 0} {
    for (int i = 0; i < 1024; ++i) {
        log2[i] = (uint16_t)floor(1024.0 * ::log2(1.0 + i / 1024.0) + 0.5);
        exp2[i] = (uint16_t)floor(1024.0 * (::exp2(i / 1024.0) - 1.0) + 0.5);
    }
}

const TLYFastMathTables LYgFastMathTables;

namespace {

uint32_t iBits(float x) {
    uint32_t b;
    memcpy(&b, &x, sizeof b);
    return b;
}

/* e x 1024 toward zero, held in the 32-bit range. */
int32_t iFixed(float e) {
    const double v = (double)e * 1024.0;
    if (!(v > -2147483648.0)) return v != v ? 0 : INT32_MIN;
    if (v >= 2147483647.0) return INT32_MAX;
    return (int32_t)v;
}

}  // namespace

int LYiFastMath_Init(TLYRendererPrivate *) { return 1; }

void LYiFastMath_Exit(TLYRendererPrivate *) {}

/* The product of the two fixed-point values is formed in 64 bits, so a
 * small base with a large exponent underflows to 0 instead of wrapping; a
 * NaN base or exponent gives 0. */
float LYiFastMath_Pow(TLYRendererPrivate *, float x, float e) {
    if (x != x || e != e) return 0.0f;
    if (x >= 1.0f) return 1.0f;
    const int64_t b = LYiFastMath_Log2(iBits(x));
    const int64_t c = iFixed(e);
    const int64_t p = (b * c) >> 10;
    return LYiFastMath_Exp2(p < INT32_MIN ? INT32_MIN : p > INT32_MAX ? INT32_MAX : (int32_t)p);
}

void LYiFastMath_MatrixMultiply(const TVgMatrix4x4 *a, const TVgMatrix4x4 *b, TVgMatrix4x4 *out) {
    TVgMatrix4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a->value[i][k] * b->value[k][j];
            r.value[i][j] = sum;
        }
    *out = r;
}
