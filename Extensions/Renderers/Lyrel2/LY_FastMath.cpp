/*
 * Fast math of the per-vertex loops: a base-2 logarithm and a power of two
 * in 10-bit fixed point from two 1,024-entry tables, and from them an
 * approximate power (the specular term) and an approximate reciprocal
 * square root (normalisation); and the 4x4 product of the render state.
 */
#include "LY_Methods.h"

#include <math.h>
#include <string.h>

namespace {

struct TLYFastMathTables {
    uint16_t log2[1024];
    uint16_t exp2[1024];
    TLYFastMathTables() {
        for (int i = 0; i < 1024; ++i) {
            log2[i] = (uint16_t)floor(1024.0 * ::log2(1.0 + i / 1024.0) + 0.5);
            exp2[i] = (uint16_t)floor(1024.0 * (::exp2(i / 1024.0) - 1.0) + 0.5);
        }
    }
};

const TLYFastMathTables &iTables() {
    static const TLYFastMathTables tables;
    return tables;
}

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

const uint16_t *LYiFastMath_Log2Table(void) { return iTables().log2; }
const uint16_t *LYiFastMath_Exp2Table(void) { return iTables().exp2; }

int LYiFastMath_Init(TLYRendererPrivate *) {
    (void)iTables();
    return 1;
}

void LYiFastMath_Exit(TLYRendererPrivate *) {}

int32_t LYiFastMath_Log2(uint32_t bits) {
    const uint32_t m = bits >> 13;
    const int32_t exponent = (int32_t)((m >> 10) & 0xFFu);
    return (exponent - 127) * 1024 + iTables().log2[m & 0x3FFu];
}

/* The exponent field is kept at most 254, so a power too large for a float
 * gives the largest finite one rather than an infinity or a wrapped value. */
float LYiFastMath_Exp2(int32_t a) {
    int64_t t = (int64_t)a + 130048;
    if (t < 0) return 0.0f;
    if (t > 254 * 1024 + 1023) t = 254 * 1024 + 1023;
    const uint32_t bits = ((uint32_t)((t >> 10) & 0xFF) << 23) | ((uint32_t)iTables().exp2[t & 0x3FF] << 13);
    float result;
    memcpy(&result, &bits, sizeof result);
    return result;
}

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

float LYiFastMath_InvSqrt(TLYRendererPrivate *, float x) {
    return LYiFastMath_Exp2(-(LYiFastMath_Log2(iBits(x)) >> 1));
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
