/*
 * The mipmap level of a textured triangle, chosen once per triangle from
 * the larger of the u and v footprints of a pixel, and the packed image of
 * that level with its wrap masks and coordinate scales.
 */
#include "engine/Software/SWTexel.h"

#include <math.h>

namespace {

/* floor(log2 f) of a positive normal float, read from its exponent bits;
 * a negative or NaN value gives a large exponent, so the last level. */
int32_t iExponent(float f) {
    uint32_t bits;
    memcpy(&bits, &f, sizeof bits);
    return (int32_t)(bits >> 23) - 127;
}

float iLarger(float a, float b) { return a > b ? a : b; }

int32_t iLevel(const TKyTexture *t, const KySWTexLevelInput &in) {
    if (!(t->flags & kKyTextureMipmap)) return 0;
    /* the gradients down a column, from the same weights as across a row */
    const double inv = in.inv;
    const float wT = (float)(((double)in.x[2] - in.x[1]) * inv), wM = (float)(((double)in.x[0] - in.x[2]) * inv),
                wB = (float)(((double)in.x[1] - in.x[0]) * inv);
    const float dUdy = (float)((double)wT * in.u[0] + (double)wM * in.u[1] + (double)wB * in.u[2]);
    const float dVdy = (float)((double)wT * in.v[0] + (double)wM * in.v[1] + (double)wB * in.v[2]);
    /* 3 over the sum of the three 1/w is a mean w; k is 1.5 times it */
    const float k = (float)(4.5 / ((double)in.w[0] + in.w[1] + in.w[2]));
    const float mu = iLarger(fabsf(in.dUdx), fabsf(dUdy)), mv = iLarger(fabsf(in.dVdx), fabsf(dVdy));
    const int32_t levelU = iExponent((float)((double)k * mu)) + t->log2Width;
    const int32_t levelV = iExponent((float)((double)k * mv)) + t->log2Height;
    const int32_t level = levelU > levelV ? levelU : levelV;
    return level < 0 ? 0 : level >= t->levelCount ? t->levelCount - 1 : level;
}

}  // namespace

bool KySWTexLevelChoose(const TKyTexture *t, const KySWTexLevelInput &in, KySWTexLevel *out) {
    if (!t || !t->levels || t->levelCount < 1 || t->pixelType < kKyPixelRGB16 || t->pixelType > kKyPixelARGB32)
        return false;
    const int32_t level = iLevel(t, in);
    const int32_t lw = t->log2Width > level ? t->log2Width - level : 0;
    const int32_t lh = t->log2Height > level ? t->log2Height - level : 0;
    if (lw > 30 || lh > 30) return false;

    const TKyImage &image = t->levels[level];
    const uint64_t texel = t->pixelType >= kKyPixelRGB32 ? 4 : 2;
    const uint64_t packed = ((uint64_t)1 << lw << lh) * texel;
    const uint64_t rowBytes = (uint64_t)image.width * texel;
    if (!image.pixmap || image.width <= 0 || image.height <= 0 || image.rowBytes < 0 ||
        (uint64_t)image.rowBytes < rowBytes)
        return false;
    if ((uint64_t)(image.height - 1) * (uint64_t)image.rowBytes + rowBytes < packed) return false;

    out->texels = static_cast<const uint8_t *>(image.pixmap);
    out->lw = lw;
    out->lh = lh;
    out->uMask = ((uint32_t)1 << lw) - 1;
    out->vMask = ((uint32_t)1 << lh) - 1;
    out->uScale = ldexpf(1.0f, lw + 5);
    out->vScale = ldexpf(1.0f, lh + 5);
    return true;
}
