/*
 * Spans of 32-bit pixels N at a time (four in SSE2, eight in AVX2, sixteen
 * in AVX-512): the plain walk of the ARGB32 routines without z and with a
 * 32-bit z buffer, the busiest case. Each lane holds one pixel's channels
 * and depth, the depth test is one compare of N, and pixels that fail it
 * are written back unchanged: four and eight lanes load a group's pixels
 * and depths whole, blend and store them whole. With eight lanes the pixels
 * past a span's last group (and the whole of a span shorter than a group,
 * but for a single pixel) are one group too, whose lanes past the span
 * write back what they read: a group that would reach past the row's end
 * is moved inside it, its lanes with it, so nothing outside the row is
 * touched and no store goes under a mask (slow on some processors with
 * AVX2). Sixteen lanes store under masks of lane bits, which AVX-512 does
 * at the speed of a store. With four the pixels past the last group are
 * drawn one at a time. Either way the pixels are exactly those of the
 * one-at-a-time walk. With eight lanes or sixteen a triangle's rows have a
 * walk of their own (KySWRowsARGB32), which the general walk hands them
 * to; the span walk of four lanes or eight serves the general walk's rows
 * (the few-row and small walks').
 */
#ifndef KY_SW_SPAN_ARGB32_H
#define KY_SW_SPAN_ARGB32_H

#include "engine/Software/SWTriScan.h"

/* The pixels of a group of eight 32-bit pixels from its lowest addresses
 * `pixel` and `depth` that the mask `valid` holds (lanes of all ones),
 * their colours and depths given: stored where their depth passes. All
 * eight lie inside the row, which is read and written whole: the lanes
 * that are not drawn are written back as they were read. Tested less-than,
 * the depth each lane keeps is the lower of the stored one and the one
 * offered (the highest there is where the lane is not drawn, which never
 * passes), and a lane keeps its pixel where that is the stored one: one
 * operation each, where a blend would take the compare's mask. */
template <typename Depth>
KY_SW_INLINE void KySWDrawBlendedARGB32(uintptr_t pixel, uintptr_t depth, const KySWWords8 &valid,
                                        const KySWWords8 &colour, const KySWWords8 &z) {
    using Lanes = KySWLanes<8>;
    /* the lanes that keep what they hold: past the span, or failing the
     * depth test (none of a whole group's past the span, which costs it
     * nothing) */
    KySWWords8 keep = ~valid, old, drawn;
    /* read before the depths are stored: the z buffer's lines may lie a
     * multiple of 4 KiB from the frame's, where a load after the store
     * would wait on it */
    Lanes::Load(old, reinterpret_cast<const void *>(pixel));
    if constexpr (Depth::kBytes != 0) {
        KySWWords8 stored, kept;
        Lanes::Load(stored, reinterpret_cast<const void *>(depth));
        if constexpr (Depth::kTest != kKySWZAlways) {
            KySWLowest8(kept, z | keep, stored);
            keep = (KySWWords8)(kept == stored);
        } else {
            KySWSelect8(kept, keep, stored, z);
        }
        Lanes::Store(reinterpret_cast<void *>(depth), kept);
    }
    KySWSelect8(drawn, keep, old, colour);
    Lanes::Store(reinterpret_cast<void *>(pixel), drawn);
}

/* The last `rest` (1 to 7) pixels of a span of 32-bit pixels in eight
 * lanes, in a row of `width` (at least eight) pixels from `pixelRow` and
 * `depthRow`: r, g, b (with the alpha in its top byte) and z hold the
 * lanes of the group whose lowest column is `column`, the span's pixels
 * its first `rest` lanes or, with `last`, its last; `laneStep` is each
 * quantity's change from a lane to the next. A group that would reach
 * past either end of the row is moved inside it, each lane taking the
 * values of its new column (exact: the lanes wrap in 32 bits as the walk
 * does), and drawn as any other: a blend into whole stores. */
template <typename Depth>
KY_SW_INLINE void KySWDrawTailARGB32(uintptr_t pixelRow, uintptr_t depthRow, int64_t width, int64_t column,
                                     uint32_t rest, bool last, const KySWWords8 &red, const KySWWords8 &green,
                                     const KySWWords8 &blue, const KySWWords8 &depthLanes,
                                     const uint32_t laneStep[kKySWQuantities]) {
    if (__builtin_expect(column >= 0 && column <= width - 8, 1)) {
        /* inside the row where it lies: the span's lanes are its first or last rest */
        KySWWords8 valid, colour;
        KySWFirstLanes8(valid, rest, last);
        KySWPackARGB8(colour, red, green, blue);
        const uintptr_t depth = Depth::kBytes ? depthRow + (uintptr_t)(column * 4) : 0;
        KySWDrawBlendedARGB32<Depth>(pixelRow + (uintptr_t)(column * 4), depth, valid, colour, depthLanes);
        return;
    }
    KySWWords8 r = red, g = green, b = blue, z = depthLanes;
    const int64_t lo = last ? column + 8 - (int64_t)rest : column, hi = lo + (int64_t)rest - 1;
    const int64_t at = column < 0 ? 0 : width - 8;
    const uint32_t shift = (uint32_t)(at - column);
    r += shift * laneStep[kKySWRed], g += shift * laneStep[kKySWGreen], b += shift * laneStep[kKySWBlue];
    if constexpr (Depth::kBytes != 0) z += shift * laneStep[kKySWDepthQ];
    /* the lanes from lo - at to hi - at */
    KySWWords8 valid, from;
    KySWFirstLanes8(valid, (uint32_t)(hi - at + 1), false);
    KySWFirstLanes8(from, (uint32_t)(8 - (lo - at)), true);
    valid &= from;
    KySWWords8 colour;
    KySWPackARGB8(colour, r, g, b);
    const uintptr_t depth = Depth::kBytes ? depthRow + (uintptr_t)(at * 4) : 0;
    KySWDrawBlendedARGB32<Depth>(pixelRow + (uintptr_t)(at * 4), depth, valid, colour, z);
}

/* The pixels of a group of sixteen 32-bit pixels from its lowest addresses
 * `pixel` and `depth` whose bits (bit j for lane j) `valid` holds, their
 * colours and depths given: stored where their depth passes, no other
 * memory touched. */
template <typename Depth>
KY_SW_INLINE void KySWDrawMaskedARGB32(uintptr_t pixel, uintptr_t depth, uint32_t valid, const KySWWords16 &colour,
                                       const KySWWords16 &z) {
    if constexpr (Depth::kBytes == 0) {
        KySWMaskedStore16(pixel, valid, colour);
    } else if constexpr (Depth::kTest == kKySWZAlways) {
        KySWMaskedStore16(depth, valid, z);
        KySWMaskedStore16(pixel, valid, colour);
    } else {
        KySWWords16 stored;
        KySWMaskedLoad16(stored, depth, valid);
        const uint32_t pass = KySWBelow16(valid, z, stored);
        KySWMaskedStore16(depth, pass, z);
        KySWMaskedStore16(pixel, pass, colour);
    }
}

template <int N, typename Depth>
struct KySWSpanARGB32 {
    using L = KySWLanes<N>;
    using Words = typename L::Words;
    static_assert(N == 4 || N == 8, "the span walk runs four lanes or eight");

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
        KY_SW_INLINE void Colour(Words &colour) const { KySWPackARGB32<N>(colour, r, g, b); }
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
                } else {
                    Words stored, old, kept, drawn;
                    L::Load(stored, depth);
                    L::Load(old, pixel);
                    const Words pass = (Words)(z < stored);
                    KySWSelect<N>(kept, pass, z, stored);
                    KySWSelect<N>(drawn, pass, colour, old);
                    L::Store(depth, kept);
                    L::Store(pixel, drawn);
                }
            }
        }
        /* The `count` (1 to N - 1) pixels from `position` to the span's end
         * as one group: eight lanes only, in a row of at least eight. */
        KY_SW_INLINE void DrawLast(const KySWSpan &s, const uint32_t laneStep[kKySWQuantities], int64_t position,
                                   uint32_t count) const {
            static_assert(N == 8, "the last group is drawn whole in eight lanes");
            const bool forward = s.pixelStride > 0;
            /* the group's lowest column, and the row's first pixel and depth */
            const int64_t column = forward ? s.column + position : s.column - position - (N - 1);
            const uintptr_t pixelRow = reinterpret_cast<uintptr_t>(s.pixel) - (uintptr_t)(s.column * 4);
            const uintptr_t depthRow =
                Depth::kBytes ? reinterpret_cast<uintptr_t>(s.depth) - (uintptr_t)(s.column * 4) : 0;
            KySWDrawTailARGB32<Depth>(pixelRow, depthRow, s.rowPixels, column, count, !forward, r, g, b, z, laneStep);
        }
    };

    /* Per triangle: each lane's offset from the group's first position
     * times each step, and the steps of a whole group. */
    struct Prepared {
        Words offset[kKySWQuantities];
        Words groupStep[kKySWQuantities]; /* in every lane, so that no row broadcasts them */
        uint32_t laneStep[kKySWQuantities]; /* from a lane to the next */
        KY_SW_INLINE void Prepare(const KySWSpan &s) {
            Words index;
            KySWLaneTypes<N>::Index(index);
            if (s.pixelStride < 0) index = (uint32_t)(N - 1) - index;
            for (int q = 0; q < kKySWQuantities; ++q) {
                offset[q] = index * (uint32_t)s.step[q];
                groupStep[q] = Words{} + (uint32_t)N * (uint32_t)s.step[q];
                laneStep[q] = s.pixelStride > 0 ? (uint32_t)s.step[q] : 0u - (uint32_t)s.step[q];
            }
        }
    };

    /* A span of at least N pixels with four lanes, of any length with eight. */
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
            if (__builtin_expect(s.rowPixels >= N, 1)) {
                group.DrawLast(s, prepared.laneStep, position, (uint32_t)(s.count - position));
                return;
            }
        }
        {
            /* one at a time: with four lanes, or in a row narrower than a group */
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

/* The N pixels of a group of 32-bit pixels from its lowest addresses
 * `pixel` and `depth`, all inside the span. */
template <int N, typename Depth>
KY_SW_INLINE void KySWDrawGroupARGB32(uintptr_t pixel, uintptr_t depth, const typename KySWLaneTypes<N>::Words &r,
                                      const typename KySWLaneTypes<N>::Words &g,
                                      const typename KySWLaneTypes<N>::Words &b,
                                      const typename KySWLaneTypes<N>::Words &z) {
    using Words = typename KySWLaneTypes<N>::Words;
    using Lanes = KySWLanes<N>;
    Words colour;
    KySWPackARGB32<N>(colour, r, g, b);
    if constexpr (Depth::kBytes == 0) {
        Lanes::Store(reinterpret_cast<void *>(pixel), colour);
    } else if constexpr (Depth::kTest == kKySWZAlways) {
        Lanes::Store(reinterpret_cast<void *>(depth), z);
        Lanes::Store(reinterpret_cast<void *>(pixel), colour);
    } else if constexpr (N == 8) {
        KySWDrawBlendedARGB32<Depth>(pixel, depth, ~Words{}, colour, z);
    } else {
        Words stored;
        Lanes::Load(stored, reinterpret_cast<const void *>(depth));
        const uint32_t pass = KySWBelow16(0xFFFFu, z, stored);
        KySWMaskedStore16(depth, pass, z);
        KySWMaskedStore16(pixel, pass, colour);
    }
}

/* A span of 32-bit pixels whose values leave their range, or of one pixel,
 * walked pixel by pixel as KySWScanRow walks it. */
template <typename Depth>
KY_SW_WIDE KY_SW_SCALAR __attribute__((noinline)) void KySWRowKeptARGB32(uint8_t *pixel, uint8_t *depth, bool forward,
                                                                         int64_t count,
                                                                         const int64_t value[kKySWQuantities],
                                                                         const KySWTriangleSetup &t) {
    KySWSpan s{};
    s.pixel = pixel, s.depth = depth;
    s.pixelStride = forward ? 4 : -4, s.depthStride = forward ? Depth::kBytes : -(ptrdiff_t)Depth::kBytes;
    s.count = count;
    for (int q = 0; q < kKySWQuantities; ++q) s.value[q] = value[q], s.step[q] = t.pixelStep[q];
    s.ditherTable = nullptr;
    KySWSpanWalk<KySWLayoutARGB32, false, Depth, KySWKeptValues>(s, KySWPixelTarget{nullptr}, KySWDither{});
}

/* The rows of a triangle of 32-bit pixels in N (8 or 16) lanes, the walk
 * going right when Forward, else left: the rows and spans of
 * KySWScanTriangle and KySWScanRow, with the values along AC and the steps
 * of the four quantities side by side in 64 bits, so that a span's range
 * is one test of both its ends, and nothing prepared per span; a group
 * moves one address and a span's last pixels are one more group (drawn
 * whole in eight lanes, in a row of at least eight pixels; under a mask in
 * sixteen). Compiled
 * inside KySWRowsARGB32 (eight lanes, AVX2) and KySWRowsARGB32Widest
 * (sixteen, AVX-512; integer code only, so its pixels are those of the
 * narrower walks), one function per width and direction, so that the loop
 * keeps its lanes in registers. */
template <int N, typename Depth, bool Forward>
KY_SW_INLINE void KySWRowsARGB32Walk(const TKyDrawPrivate *p, const KySWTriangleSetup &t, int64_t rowStart,
                                     int64_t rowEnd) {
    using Words = typename KySWLaneTypes<N>::Words;
    constexpr bool kDepth = Depth::kBytes != 0;
    /* as locals: the stores may alias the context and the setup */
    const int64_t lastColumn = p->width - 1;
    const ptrdiff_t rowBytes = p->rowBytes, depthRowBytes = kDepth ? (ptrdiff_t)p->width * Depth::kBytes : 0;
    const ptrdiff_t move = Forward ? 4 * N : -4 * N;
    /* each lane's offset from its group's first walk position times each
     * step (the red lanes' with the alpha in their top byte), and the
     * steps of a group */
    Words index;
    KySWLaneTypes<N>::Index(index);
    const Words walking = Forward ? index : (uint32_t)(N - 1) - index;
    const Words offsetR = walking * (uint32_t)t.pixelStep[kKySWRed] + 0xFF000000u,
                offsetG = walking * (uint32_t)t.pixelStep[kKySWGreen],
                offsetB = walking * (uint32_t)t.pixelStep[kKySWBlue],
                offsetZ = walking * (uint32_t)t.pixelStep[kKySWDepthQ];
    const Words dr = Words{} + (uint32_t)N * (uint32_t)t.pixelStep[kKySWRed],
                dg = Words{} + (uint32_t)N * (uint32_t)t.pixelStep[kKySWGreen],
                db = Words{} + (uint32_t)N * (uint32_t)t.pixelStep[kKySWBlue],
                dz = Words{} + (uint32_t)N * (uint32_t)t.pixelStep[kKySWDepthQ];
    const KySWInt64s pixelStep = {t.pixelStep[0], t.pixelStep[1], t.pixelStep[2], t.pixelStep[3]};
    const KySWInt64s rowStep = {t.rowStep[0], t.rowStep[1], t.rowStep[2], t.rowStep[3]};
    /* the bits a value in range lacks: channels below 256 << 16, depths below 2^32 */
    const KySWInt64s outside = {~(int64_t)0xFFFFFF, ~(int64_t)0xFFFFFF, ~(int64_t)0xFFFFFF,
                                kDepth ? ~(int64_t)0xFFFFFFFF : 0};
    const int64_t depthMove = t.pixelStep[kKySWDepthQ] >> 5;
    /* each quantity's change from a lane to the next, for a last group moved inside the row */
    uint32_t laneStep[kKySWQuantities];
    for (int q = 0; q < kKySWQuantities; ++q)
        laneStep[q] = Forward ? (uint32_t)t.pixelStep[q] : 0u - (uint32_t)t.pixelStep[q];

    int64_t longX = t.ac.x + (rowStart - t.rowFirst) * t.ac.step;
    const int64_t longStep = t.ac.step, midRow = t.rowMid;
    KySWEdge shortEdge = KySWShortEdgeAt(t, rowStart);
    const KySWEdge lowerEdge = t.bc;
    int64_t along[kKySWQuantities];
    KySWRowValuesAt(t, rowStart, along);
    KySWInt64s rowValue = {along[0], along[1], along[2], along[3]};
    uint8_t *pixelRow = p->baseAddr + rowStart * rowBytes;
    uint8_t *depthRow = kDepth ? KySWDepthAt(p, 0, rowStart) : nullptr;
    for (int64_t row = rowStart;;) {
        const int64_t left = Forward ? longX : shortEdge.x, right = Forward ? shortEdge.x : longX;
        const int64_t cL = left >> 18, cR = right >> 18;
        const int64_t first = cL > 0 ? cL : 0, last = cR < lastColumn ? cR : lastColumn;
        if (first <= last) {
            /* pixels the walk passes outside the rectangle before its first inside one */
            const int64_t skip = Forward ? first - cL : cR - last;
            const int64_t count = last - first + 1;
            KySWInt64s value = rowValue;
            if (__builtin_expect(skip != 0, 0)) value += skip * pixelStep;
            if constexpr (kDepth) {
                /* the depth moved from the AC crossing to the first pixel's sample point, to 1/32 pixel */
                const int64_t f = Forward ? ((cL + 1) << 18) - left : right & 0x3FFFF;
                value[(int)kKySWDepthQ] += depthMove * (f >> 13);
            }
            if (__builtin_expect(count > 1 && KySWEndsInside(value, pixelStep, (uint32_t)(count - 1), outside), 1)) {
                Words r = (uint32_t)value[(int)kKySWRed] + offsetR, g = (uint32_t)value[(int)kKySWGreen] + offsetG,
                      b = (uint32_t)value[(int)kKySWBlue] + offsetB, z = (uint32_t)value[(int)kKySWDepthQ] + offsetZ;
                /* the lowest address of the walk's first group */
                const int64_t lowest = Forward ? first : last - (N - 1);
                uintptr_t pixel = reinterpret_cast<uintptr_t>(pixelRow) + (uintptr_t)(lowest * 4);
                uintptr_t depth = kDepth ? reinterpret_cast<uintptr_t>(depthRow) + (uintptr_t)(lowest * 4) : 0;
                int64_t rest = count;
                /* two groups at a time, the second's values from the first's */
                for (; rest >= 2 * N; rest -= 2 * N) {
                    KySWDrawGroupARGB32<N, Depth>(pixel, depth, r, g, b, z);
                    const Words r2 = r + dr, g2 = g + dg, b2 = b + db, z2 = z + dz;
                    KySWDrawGroupARGB32<N, Depth>(pixel + move, depth + move, r2, g2, b2, z2);
                    r = r2 + dr, g = g2 + dg, b = b2 + db;
                    if constexpr (kDepth) z = z2 + dz, depth += 2 * move;
                    pixel += 2 * move;
                }
                if (rest >= N) {
                    KySWDrawGroupARGB32<N, Depth>(pixel, depth, r, g, b, z);
                    r += dr, g += dg, b += db;
                    if constexpr (kDepth) z += dz, depth += move;
                    pixel += move;
                    rest -= N;
                }
                if (rest > 0) {
                    if constexpr (N == 8) {
                        /* the group's lowest column: the span's last rest pixels are its first lanes
                         * going right, its last going left */
                        const int64_t done = count - rest;
                        const int64_t column = Forward ? first + done : last - done - (N - 1);
                        KySWDrawTailARGB32<Depth>(reinterpret_cast<uintptr_t>(pixelRow),
                                                  reinterpret_cast<uintptr_t>(depthRow), p->width, column,
                                                  (uint32_t)rest, !Forward, r, g, b, z, laneStep);
                    } else {
                        Words colour;
                        KySWPackARGB32<N>(colour, r, g, b);
                        const uint32_t firstLanes = (1u << rest) - 1u;
                        KySWDrawMaskedARGB32<Depth>(pixel, depth, Forward ? firstLanes : firstLanes << (N - rest),
                                                    colour, z);
                    }
                }
            } else {
                const int64_t column = Forward ? first : last;
                const int64_t values[kKySWQuantities] = {value[0], value[1], value[2], value[3]};
                KySWRowKeptARGB32<Depth>(pixelRow + column * 4, kDepth ? depthRow + column * Depth::kBytes : nullptr,
                                         Forward, count, values, t);
            }
        }
        if (++row > rowEnd) break;
        longX += longStep;
        if (row == midRow)
            shortEdge = lowerEdge;
        else
            shortEdge.x += shortEdge.step;
        rowValue += rowStep;
        pixelRow += rowBytes;
        if constexpr (kDepth) depthRow += depthRowBytes;
    }
}

template <typename Depth, bool Forward>
KY_SW_WIDE __attribute__((noinline)) void KySWRowsARGB32(const TKyDrawPrivate *p, const KySWTriangleSetup &t,
                                                         int64_t rowStart, int64_t rowEnd) {
    KySWRowsARGB32Walk<8, Depth, Forward>(p, t, rowStart, rowEnd);
}
template <typename Depth, bool Forward>
KY_SW_WIDEST __attribute__((noinline)) void KySWRowsARGB32Widest(const TKyDrawPrivate *p, const KySWTriangleSetup &t,
                                                                 int64_t rowStart, int64_t rowEnd) {
    KySWRowsARGB32Walk<16, Depth, Forward>(p, t, rowStart, rowEnd);
}

template <typename Layout, bool Dither, typename Depth>
KY_SW_INLINE void KySWScanRows(const TKyDrawPrivate *p, const KySWTriangleSetup &t, int64_t rowStart, int64_t rowEnd,
                               bool widest) {
    if (widest) {
        if (t.direction > 0)
            KySWRowsARGB32Widest<Depth, true>(p, t, rowStart, rowEnd);
        else
            KySWRowsARGB32Widest<Depth, false>(p, t, rowStart, rowEnd);
    } else if (t.direction > 0) {
        KySWRowsARGB32<Depth, true>(p, t, rowStart, rowEnd);
    } else {
        KySWRowsARGB32<Depth, false>(p, t, rowStart, rowEnd);
    }
}

#endif
