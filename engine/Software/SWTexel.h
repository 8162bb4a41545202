/*
 * Texel addressing of the textured triangles: the one mipmap level a
 * triangle samples, its packed power-of-two image with the masks that wrap
 * texel coordinates, and the four texel types, each a small type that
 * fetches a texel and gives its three 8-bit channels and its opacity.
 */
#ifndef KY_SW_TEXEL_H
#define KY_SW_TEXEL_H

#include "engine/Software/SoftwareEngine.h"

#include <string.h>

/* The level a triangle samples: 2^lw by 2^lh texels packed row after row
 * from `texels`, whatever the level's own sizes say, and the factors that
 * make u / w and v / w count 1/32 texel of it. */
struct KySWTexLevel {
    const uint8_t *texels;
    int32_t lw, lh;
    uint32_t uMask, vMask;
    float uScale, vScale; /* 2^(lw + 5), 2^(lh + 5) */
};

/* What the level choice reads of the set-up, top, middle and bottom vertex
 * in that order: x, 1/w and the perspective numerators, |1 / area2| and the
 * x-gradients of u / w and v / w along the span direction. */
struct KySWTexLevelInput {
    float x[3], w[3], u[3], v[3];
    float inv;
    float dUdx, dVdx;
};

/* Chooses the level (the footprint of a pixel in texels, by the exponent of
 * 1.5 times its larger side, with mipmaps; else level 0). Answers false for
 * what cannot be sampled safely: no texture or levels, a texel type outside
 * 1 to 4, or a level whose image holds fewer texels than its packed
 * power-of-two image, which would be read past its end. */
bool KySWTexLevelChoose(const TKyTexture *texture, const KySWTexLevelInput &in, KySWTexLevel *level);

/* An 8-bit channel from a 5-bit one, its top bits repeated below it. */
inline uint32_t KySWWiden5(uint32_t c5) { return c5 << 3 | c5 >> 2; }

/* The texel of (column, row), in 1/32 texel shifted down to whole texels:
 * both wrap by the level's masks. */
template <typename Texel>
inline typename Texel::Word KySWTexelAt(const KySWTexLevel &level, int64_t column, int64_t row) {
    const size_t index = (size_t)((uint32_t)row & level.vMask) << level.lw | ((uint32_t)column & level.uMask);
    typename Texel::Word t;
    memcpy(&t, level.texels + index * sizeof t, sizeof t);
    return t;
}

/* x-5-5-5 and 1-5-5-5 in 16-bit words, x-8-8-8 and 8-8-8-8 in 32-bit ones. */
template <bool Alpha>
struct KySWTexel16 {
    using Word = uint16_t;
    static constexpr bool kWide = false;
    static bool Opaque(uint32_t t) { return !Alpha || (t & 0x8000u); }
    static uint32_t Red(uint32_t t) { return KySWWiden5(t >> 10 & 31); }
    static uint32_t Green(uint32_t t) { return KySWWiden5(t >> 5 & 31); }
    static uint32_t Blue(uint32_t t) { return KySWWiden5(t & 31); }
};

template <bool Alpha>
struct KySWTexel32 {
    using Word = uint32_t;
    static constexpr bool kWide = true;
    static bool Opaque(uint32_t t) { return !Alpha || (t & 0x80000000u); }
    static uint32_t Red(uint32_t t) { return t >> 16 & 255; }
    static uint32_t Green(uint32_t t) { return t >> 8 & 255; }
    static uint32_t Blue(uint32_t t) { return t & 255; }
};

using KySWTexelRGB16 = KySWTexel16<false>;
using KySWTexelARGB16 = KySWTexel16<true>;
using KySWTexelRGB32 = KySWTexel32<false>;
using KySWTexelARGB32 = KySWTexel32<true>;

/* Calls f with the texel type of a texture's type (1 to 4; the level
 * choice refuses any other). */
template <typename F>
void KySWWithTexel(TKyPixelType texelType, F &&f) {
    switch (texelType) {
        case kKyPixelRGB16: f(KySWTexelRGB16{}); break;
        case kKyPixelARGB16: f(KySWTexelARGB16{}); break;
        case kKyPixelRGB32: f(KySWTexelRGB32{}); break;
        default: f(KySWTexelARGB32{}); break;
    }
}

#endif
