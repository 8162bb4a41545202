/*
 * Spans of 32-bit pixels four at a time, in SSE2 (every x86-64 has it): the
 * plain walk of the ARGB32 routines without z and with a 32-bit z buffer,
 * the busiest case. Each lane holds one pixel's channels and depth, the
 * depth test is one compare of four, and pixels that fail it are written
 * back unchanged; the pixels are exactly those of the one-at-a-time walk,
 * which draws the last one to three.
 */
#ifndef KY_SW_SPAN_ARGB32_H
#define KY_SW_SPAN_ARGB32_H

#include "engine/Software/SWTriScan.h"

#include <emmintrin.h>

template <typename Depth>
struct KySWSpanARGB32x4 {
    static void Walk(const KySWSpan &s, const KySWPixelTarget &target, const KySWDither &dither) {
        KySWSpan rest = s;
        const int64_t groups = s.count / 4;
        if (groups > 0) {
            /* lane j holds walk position j forward, 3 - j backward, so that the
             * four pixels lie in memory order from the group's lowest address */
            const bool forward = s.pixelStride > 0;
            auto lanes = [&](int q) {
                const uint32_t v = (uint32_t)s.value[q], d = (uint32_t)s.step[q];
                return forward ? _mm_setr_epi32((int)v, (int)(v + d), (int)(v + 2 * d), (int)(v + 3 * d))
                               : _mm_setr_epi32((int)(v + 3 * d), (int)(v + 2 * d), (int)(v + d), (int)v);
            };
            auto step4 = [&](int q) { return _mm_set1_epi32((int)(4 * (uint32_t)s.step[q])); };
            __m128i r = lanes(kKySWRed), g = lanes(kKySWGreen), b = lanes(kKySWBlue), z = lanes(kKySWDepthQ);
            const __m128i dr = step4(kKySWRed), dg = step4(kKySWGreen), db = step4(kKySWBlue), dz = step4(kKySWDepthQ);
            const __m128i redMask = _mm_set1_epi32(0xFF0000), greenMask = _mm_set1_epi32(0xFF00),
                          alpha = _mm_set1_epi32((int)0xFF000000u), sign = _mm_set1_epi32((int)0x80000000u);
            const ptrdiff_t stride = 4 * s.pixelStride, depthStride = 4 * s.depthStride;
            uint8_t *pixel = forward ? s.pixel : s.pixel - 12;
            uint8_t *depth = forward ? s.depth : s.depth - 3 * Depth::kBytes;
            for (int64_t n = groups; n > 0; --n) {
                const __m128i colour =
                    _mm_or_si128(_mm_or_si128(_mm_and_si128(r, redMask), alpha),
                                 _mm_or_si128(_mm_and_si128(_mm_srli_epi32(g, 8), greenMask), _mm_srli_epi32(b, 16)));
                __m128i *at = reinterpret_cast<__m128i *>(pixel);
                if constexpr (Depth::kBytes == 0) {
                    _mm_storeu_si128(at, colour);
                } else {
                    __m128i *zAt = reinterpret_cast<__m128i *>(depth);
                    if constexpr (Depth::kTest == kKySWZAlways) {
                        _mm_storeu_si128(zAt, z);
                        _mm_storeu_si128(at, colour);
                    } else {
                        /* unsigned stored > z, as a signed compare of both with the sign bit flipped */
                        const __m128i stored = _mm_loadu_si128(zAt);
                        const __m128i pass = _mm_cmpgt_epi32(_mm_xor_si128(stored, sign), _mm_xor_si128(z, sign));
                        _mm_storeu_si128(zAt, _mm_or_si128(_mm_and_si128(pass, z), _mm_andnot_si128(pass, stored)));
                        const __m128i old = _mm_loadu_si128(at);
                        _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(pass, colour), _mm_andnot_si128(pass, old)));
                    }
                    z = _mm_add_epi32(z, dz);
                    depth += depthStride;
                }
                r = _mm_add_epi32(r, dr), g = _mm_add_epi32(g, dg), b = _mm_add_epi32(b, db);
                pixel += stride;
            }
            const int64_t walked = 4 * groups;
            rest.count -= walked;
            rest.pixel += walked * s.pixelStride;
            if constexpr (Depth::kBytes != 0) rest.depth += walked * s.depthStride;
            for (int q = 0; q < kKySWQuantities; ++q) rest.value[q] += walked * s.step[q];
        }
        KySWSpanWalk<KySWLayoutARGB32, false, Depth, KySWPlainValues>(rest, target, dither);
    }
};

template <>
struct KySWPlainSpan<KySWLayoutARGB32, false, KySWNoDepth> : KySWSpanARGB32x4<KySWNoDepth> {};
template <>
struct KySWPlainSpan<KySWLayoutARGB32, false, KySWDepth<4, kKySWZLess>> : KySWSpanARGB32x4<KySWDepth<4, kKySWZLess>> {};
template <>
struct KySWPlainSpan<KySWLayoutARGB32, false, KySWDepth<4, kKySWZAlways>>
    : KySWSpanARGB32x4<KySWDepth<4, kKySWZAlways>> {};

#endif
