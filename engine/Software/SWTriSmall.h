/*
 * The walk of a small Gouraud triangle of 32-bit pixels in eight lanes:
 * each row's span drawn from its first column in memory order, one or two
 * groups of eight under a mask, its values stepped in 32 bits and its range
 * seen in the lanes themselves, with none of the general walk's per-span
 * preparation. The pixels and depths are those of the general walk
 * (KySWTriangleCovers, shading, KySWScanTriangle): a row it cannot draw
 * that way (a value out of range, a span of more than sixteen pixels) is
 * drawn by the general walk's row routine, and a triangle whose channels
 * could wrap in 32 bits by the general walk.
 */
#ifndef KY_SW_TRI_SMALL_H
#define KY_SW_TRI_SMALL_H

#include "engine/Software/SWTriScan.h"

#include <type_traits>

/* The rows inside the rectangle of a triangle the small walk takes. */
constexpr int64_t kKySWSmallRows = 32;

/* Whether a routine has the small walk: eight lanes, 32-bit pixels without
 * dither, no depth or a 32-bit one tested less-than or always. */
template <typename Layout, bool Dither, typename Depth, int N>
constexpr bool kKySWHasSmallWalk =
    N == 8 && std::is_same_v<Layout, KySWLayoutARGB32> && !Dither &&
    (Depth::kBytes == 0 || (Depth::kBytes == 4 && (Depth::kTest == kKySWZLess || Depth::kTest == kKySWZAlways)));

/* Whether the placed triangle has few enough rows inside the rectangle for the small walk. */
KY_SW_INLINE bool KySWTriangleIsSmall(const TKyDrawPrivate *p, const KySWTriangleSetup &t) {
    return KySWRowEnd(p, t) - KySWRowStart(t) < kKySWSmallRows;
}

/* The walk positions the small walk takes: below 128, so that with the
 * channels at the first row drawn within 2^25 and their steps within 2^23
 * (KySWSmallChannelsHeld), a channel of a drawn pixel lies within
 * 2^25 + 32 x 2^23 + 128 x 2^23 < 2^31 and never wraps in 32 bits. */
constexpr int64_t kKySWSmallReach = 128;

/* One row of a set-up and shaded triangle drawn by the general walk's row
 * routine: a row whose values may stray out of range. */
template <typename Layout, bool Dither, typename Depth, int N>
KY_SW_WIDE __attribute__((noinline)) void KySWSmallRowWalked(const TKyDrawPrivate *p, const KySWTriangleSetup &t,
                                                             int64_t row) {
    const bool forward = t.direction > 0;
    const int64_t shortX =
        row >= t.rowMid ? t.bc.x + (row - t.rowMid) * t.bc.step : t.ab.x + (row - t.rowFirst) * t.ab.step;
    KySWRowSpan span;
    span.Make(t.ac.x + (row - t.rowFirst) * t.ac.step, shortX, forward, p->width);
    int64_t rowValue[kKySWQuantities];
    for (int i = 0; i < kKySWQuantities; ++i) rowValue[i] = t.start[i] + (row - t.rowFirst) * t.rowStep[i];
    KySWScanState<Layout, Dither, Depth, N> state;
    state.Begin(p, t);
    KySWScanRow(p, t, state, row, span, rowValue);
}

/* Whether the channels of the small walk's pixels stay within 31 bits:
 * every value is then the walk's own and out of range only where its top
 * eight bits are not all zero. */
KY_SW_INLINE bool KySWSmallChannelsHeld(const KySWTriangleSetup &t, int64_t rowStart) {
    constexpr int64_t kStart = (int64_t)1 << 25, kStep = (int64_t)1 << 23;
    bool held = true;
    for (int q = kKySWRed; q <= kKySWBlue; ++q) {
        const int64_t first = t.start[q] + (rowStart - t.rowFirst) * t.rowStep[q];
        held &= (first > -kStart) & (first < kStart) & (t.rowStep[q] > -kStep) & (t.rowStep[q] < kStep) &
                (t.pixelStep[q] > -kStep) & (t.pixelStep[q] < kStep);
    }
    return held;
}

/* Draws one group of eight pixels from `pixel` and `depth` where valid. */
template <typename Depth>
KY_SW_WIDE KY_SW_INLINE void KySWSmallGroup(uintptr_t pixel, uintptr_t depth, const KySWWords8 &valid,
                                            const KySWWords8 &r, const KySWWords8 &g, const KySWWords8 &b,
                                            const KySWWords8 &z) {
    const KySWWords8 colour = (r & 0xFF0000u) | 0xFF000000u | ((g >> 8) & 0xFF00u) | (b >> 16);
    if constexpr (Depth::kBytes == 0) {
        KySWMaskedStore8(pixel, valid, colour);
    } else if constexpr (Depth::kTest == kKySWZAlways) {
        KySWMaskedStore8(depth, valid, z);
        KySWMaskedStore8(pixel, valid, colour);
    } else {
        KySWWords8 stored;
        KySWMaskedLoad8(stored, depth, valid);
        const KySWWords8 pass = (KySWWords8)(z < stored) & valid;
        KySWMaskedStore8(depth, pass, z);
        KySWMaskedStore8(pixel, pass, colour);
    }
}

/* Whether a lane of a or b has one of its top eight bits set. */
KY_SW_WIDE KY_SW_INLINE bool KySWSmallTopBits(const KySWWords8 &a, const KySWWords8 &b) {
    __m256i x, y;
    memcpy(&x, &a, sizeof x);
    memcpy(&y, &b, sizeof y);
    return !_mm256_testz_si256(_mm256_or_si256(x, y), _mm256_set1_epi32((int)0xFF000000u));
}

/* Draws the rows of a small triangle whose channels are held
 * (KySWSmallChannelsHeld), each from its first column in memory order in
 * one or two groups of eight under a mask, the walk going right when
 * Forward, else left. Lanes step the values in 32 bits: a row whose
 * channels (seen in the lanes) and depth (at the two ends of its walk, in
 * 64 bits) lie in range takes no other bits; any other row, and one of
 * more than sixteen pixels, is drawn by the general walk's row routine. */
template <typename Layout, bool Dither, typename Depth, int N, bool Forward>
KY_SW_WIDE inline void KySWSmallWalk(const TKyDrawPrivate *p, const KySWTriangleSetup &t, int64_t rowStart,
                                     int64_t rowEnd) {
    using Words = KySWWords8;
    constexpr bool kDepth = Depth::kBytes != 0;
    const int64_t lastColumn = p->width - 1, rowBytes = p->rowBytes, depthRowBytes = p->width * Depth::kBytes;
    Words index, offset[kKySWQuantities];
    KySWLaneTypes<8>::Index(index);
    uint32_t value[kKySWDepthQ], rowStep[kKySWDepthQ], pixelStep[kKySWDepthQ];
    for (int q = 0; q < kKySWQuantities; ++q) {
        const uint32_t step = (uint32_t)t.pixelStep[q];
        offset[q] = index * (Forward ? step : 0u - step);
        if (q == kKySWDepthQ) break;
        value[q] = (uint32_t)(t.start[q] + (rowStart - t.rowFirst) * t.rowStep[q]);
        rowStep[q] = (uint32_t)t.rowStep[q];
        pixelStep[q] = step;
    }
    /* the depth in 64 bits, for its range */
    const int64_t depthStep = Forward ? t.pixelStep[kKySWDepthQ] : -t.pixelStep[kKySWDepthQ];
    const int64_t depthMove = t.pixelStep[kKySWDepthQ] >> 5, depthRowStep = t.rowStep[kKySWDepthQ];
    int64_t depthValue = t.start[kKySWDepthQ] + (rowStart - t.rowFirst) * depthRowStep;
    uint8_t *pixelRow = p->baseAddr + rowStart * rowBytes;
    uint8_t *depthRow = kDepth ? KySWDepthAt(p, 0, rowStart) : nullptr;
    int64_t longX = t.ac.x + (rowStart - t.rowFirst) * t.ac.step;
    KySWEdge shortEdge = rowStart >= t.rowMid ? KySWEdge{t.bc.x + (rowStart - t.rowMid) * t.bc.step, t.bc.step}
                                              : KySWEdge{t.ab.x + (rowStart - t.rowFirst) * t.ab.step, t.ab.step};
    for (int64_t row = rowStart;;) {
        const int64_t left = Forward ? longX : shortEdge.x, right = Forward ? shortEdge.x : longX;
        const int64_t cL = left >> 18, cR = right >> 18;
        const int64_t first = cL > 0 ? cL : 0, last = cR < lastColumn ? cR : lastColumn;
        if (first <= last) {
            const int64_t count = last - first + 1;
            /* the walk position of the first column, and the depth's move to its sample point */
            const int64_t position = Forward ? first - cL : cR - first;
            const int64_t moved = (Forward ? ((cL + 1) << 18) - left : right & 0x3FFFF) >> 13;
            const int64_t atFirst = depthValue + depthMove * moved + (Forward ? position : -position) * depthStep;
            const int64_t atLast = atFirst + (count - 1) * depthStep;
            const bool depthOut = kDepth && (((uint64_t)atFirst | (uint64_t)atLast) >> 32) != 0;
            const uint32_t at = (uint32_t)position;
            Words r = (value[kKySWRed] + at * pixelStep[kKySWRed]) + offset[kKySWRed];
            Words g = (value[kKySWGreen] + at * pixelStep[kKySWGreen]) + offset[kKySWGreen];
            Words b = (value[kKySWBlue] + at * pixelStep[kKySWBlue]) + offset[kKySWBlue];
            Words z = (uint32_t)atFirst + offset[kKySWDepthQ];
            const Words valid = (Words)(index < (uint32_t)count);
            const uintptr_t pixel = reinterpret_cast<uintptr_t>(pixelRow) + (uintptr_t)first * 4;
            const uintptr_t depth = kDepth ? reinterpret_cast<uintptr_t>(depthRow) + (uintptr_t)first * 4 : 0;
            if (__builtin_expect(depthOut | (position + count > kKySWSmallReach) | (count > 16), 0)) {
                KySWSmallRowWalked<Layout, Dither, Depth, N>(p, t, row);
            } else if (count <= 8) {
                if (__builtin_expect(KySWSmallTopBits((r | g | b) & valid, Words{}), 0))
                    KySWSmallRowWalked<Layout, Dither, Depth, N>(p, t, row);
                else
                    KySWSmallGroup<Depth>(pixel, depth, valid, r, g, b, z);
            } else {
                const Words r2 = r + offset[kKySWRed][1] * 8u, g2 = g + offset[kKySWGreen][1] * 8u,
                            b2 = b + offset[kKySWBlue][1] * 8u, z2 = z + offset[kKySWDepthQ][1] * 8u;
                const Words valid2 = (Words)(index < (uint32_t)(count - 8));
                if (__builtin_expect(KySWSmallTopBits(r | g | b, (r2 | g2 | b2) & valid2), 0)) {
                    KySWSmallRowWalked<Layout, Dither, Depth, N>(p, t, row);
                } else {
                    KySWSmallGroup<Depth>(pixel, depth, valid, r, g, b, z);
                    KySWSmallGroup<Depth>(pixel + 32, depth + 32, valid2, r2, g2, b2, z2);
                }
            }
        }
        if (++row > rowEnd) break;
        longX += t.ac.step;
        if (row == t.rowMid)
            shortEdge = t.bc;
        else
            shortEdge.x += shortEdge.step;
        for (int q = 0; q < kKySWDepthQ; ++q) value[q] += rowStep[q];
        depthValue += depthRowStep;
        pixelRow += rowBytes;
        if constexpr (kDepth) depthRow += depthRowBytes;
    }
}

/* A small triangle (KySWTriangleIsSmall) whose edges are made: shaded by
 * shade(t) once it is known to cover a pixel, and drawn. */
template <typename Layout, bool Dither, typename Depth, int N, typename Shade>
KY_SW_INLINE void KySWScanSmall(const TKyDrawPrivate *p, KySWTriangleSetup &t, Shade &&shade) {
    static_assert(kKySWHasSmallWalk<Layout, Dither, Depth, N>, "the small walk is for eight lanes of 32-bit pixels");
    if (!KySWTriangleCovers(p, t)) return;
    shade(t);
    const int64_t rowStart = KySWRowStart(t), rowEnd = KySWRowEnd(p, t);
    if (!KySWSmallChannelsHeld(t, rowStart))
        KySWScanTriangle<Layout, Dither, Depth, N>(p, t);
    else if (t.direction > 0)
        KySWSmallWalk<Layout, Dither, Depth, N, true>(p, t, rowStart, rowEnd);
    else
        KySWSmallWalk<Layout, Dither, Depth, N, false>(p, t, rowStart, rowEnd);
}

#endif
