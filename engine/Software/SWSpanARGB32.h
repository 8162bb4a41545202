/*
 * Spans of 32-bit pixels N at a time (four in SSE2, eight in AVX2, sixteen
 * in AVX-512): the plain walk of the ARGB32 routines without z and with a
 * 32-bit z buffer, the busiest case. Each lane holds one pixel's channels
 * and depth, the depth test is one compare of N, and pixels that fail it
 * are written back unchanged. With eight or sixteen lanes the pixels past a
 * span's last group (and the whole of a span shorter than a group, but for
 * a single pixel) are one group under a mask, which touches no memory
 * outside the span, and the depth and colour of the pixels that pass are
 * stored under a mask; with four the pixels past the last group are drawn
 * one at a time. Either way the pixels are exactly those of the
 * one-at-a-time walk.
 */
#ifndef KY_SW_SPAN_ARGB32_H
#define KY_SW_SPAN_ARGB32_H

#include "engine/Software/SWTriScan.h"

template <int N, typename Depth>
struct KySWSpanARGB32 {
    using L = KySWLanes<N>;
    using Words = typename L::Words;

    /* Loads, stores and the depth compare under a mask, in eight lanes or sixteen. */
    struct Masked {
        static KY_SW_INLINE void Load(KySWWords8 &w, uintptr_t at, const KySWWords8 &mask) {
            KySWMaskedLoad8(w, at, mask);
        }
        static KY_SW_INLINE void Load(KySWWords16 &w, uintptr_t at, uint32_t mask) { KySWMaskedLoad16(w, at, mask); }
        static KY_SW_INLINE void Store(uintptr_t at, const KySWWords8 &mask, const KySWWords8 &w) {
            KySWMaskedStore8(at, mask, w);
        }
        static KY_SW_INLINE void Store(uintptr_t at, uint32_t mask, const KySWWords16 &w) {
            KySWMaskedStore16(at, mask, w);
        }
        static KY_SW_INLINE void Below(KySWWords8 &pass, const KySWWords8 &mask, const KySWWords8 &z,
                                       const KySWWords8 &stored) {
            KySWBelow8(pass, mask, z, stored);
        }
        static KY_SW_INLINE void Below(uint32_t &pass, uint32_t mask, const KySWWords16 &z,
                                       const KySWWords16 &stored) {
            pass = KySWBelow16(mask, z, stored);
        }
    };

    /* The lanes of a group from walk position `position`: lane j holds
     * position + j forward, position + N - 1 - j backward, so that the
     * lanes lie in memory order from the group's lowest address. */
    struct Group {
        /* r carries the alpha of 0xFF in its top byte (a red channel in
         * range never carries into it), so the colour needs no constant
         * of its own */
        Words r, g, b, z;
        static KY_SW_INLINE uintptr_t Lowest(const uint8_t *base, ptrdiff_t stride, int64_t position) {
            const int64_t lowest = stride > 0 ? position : position + N - 1;
            return reinterpret_cast<uintptr_t>(base) + (uintptr_t)(lowest * stride);
        }
        KY_SW_INLINE void Colour(Words &colour) const {
            colour = (r & 0xFFFF0000u) | ((g >> 8) & 0xFF00u) | (b >> 16);
        }
        /* The N pixels from `position`, all inside the span. */
        KY_SW_INLINE void Draw(const KySWSpan &s, int64_t position) const {
            Words colour;
            Colour(colour);
            void *pixel = reinterpret_cast<void *>(Lowest(s.pixel, s.pixelStride, position));
            if constexpr (Depth::kBytes == 0) {
                L::Store(pixel, colour);
            } else {
                void *depth = reinterpret_cast<void *>(Lowest(s.depth, s.depthStride, position));
                if constexpr (Depth::kTest == kKySWZAlways) {
                    L::Store(depth, z);
                    L::Store(pixel, colour);
                } else if constexpr (N == 16) {
                    Words stored;
                    L::Load(stored, depth);
                    const uint32_t pass = KySWBelow16(0xFFFFu, z, stored);
                    KySWMaskedStore16(reinterpret_cast<uintptr_t>(depth), pass, z);
                    KySWMaskedStore16(reinterpret_cast<uintptr_t>(pixel), pass, colour);
                } else if constexpr (N == 8) {
                    Words stored;
                    L::Load(stored, depth);
                    const Words pass = (Words)(z < stored);
                    KySWMaskedStore8(reinterpret_cast<uintptr_t>(depth), pass, z);
                    KySWMaskedStore8(reinterpret_cast<uintptr_t>(pixel), pass, colour);
                } else {
                    Words stored, old;
                    L::Load(stored, depth);
                    L::Load(old, pixel);
                    const Words pass = (Words)(z < stored);
                    const Words kept = (pass & z) | (~pass & stored), drawn = (pass & colour) | (~pass & old);
                    L::Store(depth, kept);
                    L::Store(pixel, drawn);
                }
            }
        }
        /* The `count` (1 to N - 1) pixels from `position` to the span's end,
         * under a mask: eight lanes or sixteen only. */
        KY_SW_INLINE void DrawLast(const KySWSpan &s, int64_t position, uint32_t count) const {
            static_assert(N >= 8, "masks are eight lanes or sixteen");
            if constexpr (N == 16) {
                const uint32_t first = (1u << count) - 1u;
                DrawMasked(s, position, s.pixelStride > 0 ? first : first << (N - count));
            } else {
                Words index;
                KySWLaneTypes<N>::Index(index);
                DrawMasked(s, position, (Words)(s.pixelStride > 0 ? index < count : index >= (uint32_t)N - count));
            }
        }
        /* The pixels of the group from `position` that the mask `valid`
         * holds: lanes of all ones with eight lanes, lane bits (bit j for
         * lane j) with sixteen. */
        template <typename Mask>
        KY_SW_INLINE void DrawMasked(const KySWSpan &s, int64_t position, const Mask &valid) const {
            Words colour;
            Colour(colour);
            const uintptr_t pixel = Lowest(s.pixel, s.pixelStride, position);
            if constexpr (Depth::kBytes == 0) {
                Masked::Store(pixel, valid, colour);
            } else {
                const uintptr_t depth = Lowest(s.depth, s.depthStride, position);
                if constexpr (Depth::kTest == kKySWZAlways) {
                    Masked::Store(depth, valid, z);
                    Masked::Store(pixel, valid, colour);
                } else {
                    Words stored;
                    Masked::Load(stored, depth, valid);
                    Mask pass;
                    Masked::Below(pass, valid, z, stored);
                    Masked::Store(depth, pass, z);
                    Masked::Store(pixel, pass, colour);
                }
            }
        }
    };

    /* Per triangle: each lane's offset from the group's first position
     * times each step, and the steps of a whole group. */
    struct Prepared {
        Words offset[kKySWQuantities];
        Words groupStep[kKySWQuantities]; /* in every lane, so that no row broadcasts them */
        KY_SW_INLINE void Prepare(const KySWSpan &s) {
            Words index;
            KySWLaneTypes<N>::Index(index);
            if (s.pixelStride < 0) index = (uint32_t)(N - 1) - index;
            for (int q = 0; q < kKySWQuantities; ++q) {
                offset[q] = index * (uint32_t)s.step[q];
                groupStep[q] = Words{} + (uint32_t)N * (uint32_t)s.step[q];
            }
        }
    };

    /* A span of at least N pixels with four lanes, of any length with eight or sixteen. */
    static KY_SW_INLINE void Walk(const KySWSpan &s, const Prepared &prepared, const KySWPixelTarget &target,
                                  const KySWDither &dither) {
        Group group;
        group.r = ((uint32_t)s.value[kKySWRed] + 0xFF000000u) + prepared.offset[kKySWRed];
        group.g = (uint32_t)s.value[kKySWGreen] + prepared.offset[kKySWGreen];
        group.b = (uint32_t)s.value[kKySWBlue] + prepared.offset[kKySWBlue];
        if constexpr (Depth::kBytes != 0) group.z = (uint32_t)s.value[kKySWDepthQ] + prepared.offset[kKySWDepthQ];
        const Words *d = prepared.groupStep;
        int64_t position = 0;
        for (; position + N <= s.count; position += N) {
            group.Draw(s, position);
            group.r += d[kKySWRed], group.g += d[kKySWGreen], group.b += d[kKySWBlue];
            if constexpr (Depth::kBytes != 0) group.z += d[kKySWDepthQ];
        }
        if (position == s.count) return;
        if constexpr (N >= 8) {
            group.DrawLast(s, position, (uint32_t)(s.count - position));
        } else {
            KySWSpan rest = s;
            rest.count -= position;
            rest.pixel += position * s.pixelStride;
            if constexpr (Depth::kBytes != 0) rest.depth += position * s.depthStride;
            for (int q = 0; q < kKySWQuantities; ++q) rest.value[q] += position * s.step[q];
            KySWSpanWalk<KySWLayoutARGB32, false, Depth, KySWPlainValues>(rest, target, dither);
        }
    }
};

template <typename Depth, int N>
struct KySWSpanARGB32Plain {
    using Prepared = typename KySWSpanARGB32<N, Depth>::Prepared;
    static KY_SW_INLINE void Walk(const KySWSpan &s, const Prepared &prepared, const KySWPixelTarget &target,
                                  const KySWDither &dither) {
        if (s.count >= (N >= 8 ? 2 : N))
            KySWSpanARGB32<N, Depth>::Walk(s, prepared, target, dither);
        else
            KySWSpanWalk<KySWLayoutARGB32, false, Depth, KySWPlainValues>(s, target, dither);
    }
};

template <int N>
struct KySWPlainSpan<KySWLayoutARGB32, false, KySWNoDepth, N> : KySWSpanARGB32Plain<KySWNoDepth, N> {};
template <int N>
struct KySWPlainSpan<KySWLayoutARGB32, false, KySWDepth<4, kKySWZLess>, N>
    : KySWSpanARGB32Plain<KySWDepth<4, kKySWZLess>, N> {};
template <int N>
struct KySWPlainSpan<KySWLayoutARGB32, false, KySWDepth<4, kKySWZAlways>, N>
    : KySWSpanARGB32Plain<KySWDepth<4, kKySWZAlways>, N> {};

#endif
