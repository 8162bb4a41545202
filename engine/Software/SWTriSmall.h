/*
 * The walk of a small Gouraud triangle of 32-bit pixels in eight lanes:
 * each row's span one or two groups of eight under a mask, its values
 * stepped in 32 bits from row to row and its range seen in the lanes
 * themselves, with none of the general walk's per-span preparation. The
 * pixels and depths are those of the general walk (KySWTriangleCovers,
 * shading, KySWScanTriangle): a row it cannot draw that way (a value out of
 * range, a span of more than sixteen pixels, one whose walk starts
 * outside the rectangle or whose groups would reach past the row's end) is
 * drawn by the general walk's row routine, and a triangle whose channels
 * could wrap in 32 bits by the general walk. A group's pixels and depths
 * are read and stored whole, the lanes past the span written back as they
 * were read: no store under a mask, which is slow on some processors.
 */
#ifndef KY_SW_TRI_SMALL_H
#define KY_SW_TRI_SMALL_H

#include "engine/Software/SWSpanARGB32.h"
#include "engine/Software/SWTriScan.h"

#include <type_traits>

/* The rows inside the rectangle of a triangle the small walk takes. */
constexpr int64_t kKySWSmallRows = 32;
static_assert(kKySWSmallRows <= 32, "the small walk marks its rows in 32 bits");

/* Whether a routine has the small walk: eight lanes, 32-bit pixels without
 * dither, no depth or a 32-bit one tested less-than or always. */
template <typename Layout, bool Dither, typename Depth, int N>
constexpr bool kKySWHasSmallWalk =
    N == 8 && std::is_same_v<Layout, KySWLayoutARGB32> && !Dither &&
    (Depth::kBytes == 0 || (Depth::kBytes == 4 && (Depth::kTest == kKySWZLess || Depth::kTest == kKySWZAlways)));

/* Whether a placed triangle whose rows inside the rectangle run from
 * rowStart to rowEnd (KySWRowStart, KySWRowEnd) has few enough of them for
 * the small walk. */
KY_SW_INLINE bool KySWTriangleIsSmall(int64_t rowStart, int64_t rowEnd) { return rowEnd - rowStart < kKySWSmallRows; }
KY_SW_INLINE bool KySWTriangleIsSmall(const TKyDrawPrivate *p, const KySWTriangleSetup &t) {
    return KySWTriangleIsSmall(KySWRowStart(t), KySWRowEnd(p, t));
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
    const KySWRowSpan span = KySWRowSpanAt(t, row, p->width);
    int64_t rowValue[kKySWQuantities];
    KySWRowValuesAt(t, row, rowValue);
    KySWScanState<Layout, Dither, Depth, N> state;
    state.Begin(p, t);
    KySWScanRow(p, t, state, row, span, rowValue);
}

/* Whether the channels of the small walk's pixels stay within 31 bits:
 * every value is then the walk's own and out of range only where its top
 * eight bits are not all zero. */
KY_SW_WIDE inline bool KySWSmallChannelsHeld(const KySWTriangleSetup &t, int64_t rowStart) {
    /* in lanes red, green, blue and depth: v lies strictly within K of 0
     * where neither v + K - 1 nor K - 1 - v is negative */
    const __m256i kStart = _mm256_set1_epi64x(((int64_t)1 << 25) - 1),
                  kStep = _mm256_set1_epi64x(((int64_t)1 << 23) - 1);
    const __m256i start = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(t.start));
    const __m256i rowStep = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(t.rowStep));
    const __m256i pixelStep = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(t.pixelStep));
    /* the rows skipped (below 2^14) times the step's low 32 bits: the
     * product of a step that is held */
    const __m256i first = _mm256_add_epi64(start, _mm256_mul_epi32(_mm256_set1_epi64x(rowStart - t.rowFirst), rowStep));
    const __m256i out = _mm256_or_si256(
        _mm256_or_si256(_mm256_add_epi64(first, kStart), _mm256_sub_epi64(kStart, first)),
        _mm256_or_si256(_mm256_or_si256(_mm256_add_epi64(rowStep, kStep), _mm256_sub_epi64(kStep, rowStep)),
                        _mm256_or_si256(_mm256_add_epi64(pixelStep, kStep), _mm256_sub_epi64(kStep, pixelStep))));
    return (_mm256_movemask_pd(_mm256_castsi256_pd(out)) & 7) == 0;
}

/* Whether every vertex of a placed triangle lies a pixel or more inside
 * the rectangle's left and right sides. Each row the walk takes crosses
 * its edges between their vertices (the rows of AB and BC are those whose
 * centres lie within their heights), so, with the left edges raised by a
 * quarter pixel and the right lowered by three quarters, every crossing
 * lies in columns 0 to width - 1 with far more room than the setup's
 * roundings take: the walk then needs no cut to the rectangle. */
KY_SW_INLINE bool KySWSmallInside(const TKyDrawPrivate *p, const KySWTriangleSetup &t) {
    const float xA = t.a->x, xB = t.b->x, xC = t.c->x, right = (float)(p->width - 2);
    return (xA >= 1.0f) & (xB >= 1.0f) & (xC >= 1.0f) & (xA <= right) & (xB <= right) & (xC <= right);
}

/* Draws one group of eight pixels from `pixel` and `depth`, all inside
 * the row, where valid. */
template <typename Depth>
KY_SW_WIDE KY_SW_INLINE void KySWSmallGroup(uintptr_t pixel, uintptr_t depth, const KySWWords8 &valid,
                                            const KySWWords8 &r, const KySWWords8 &g, const KySWWords8 &b,
                                            const KySWWords8 &z) {
    /* the channels lie in range, their top eight bits clear, so the packed
     * pixel's top byte is free for alpha */
    KySWWords8 colour;
    KySWPackARGB8(colour, r, g, b);
    colour |= 0xFF000000u;
    KySWDrawBlendedARGB32<Depth>(pixel, depth, valid, colour, z);
}

/* Whether a lane has one of its top eight bits set. */
KY_SW_WIDE KY_SW_INLINE bool KySWSmallTopBits(const KySWWords8 &a) {
    __m256i x;
    memcpy(&x, &a, sizeof x);
    return !_mm256_testz_si256(x, _mm256_set1_epi32((int)0xFF000000u));
}

/* Draws the rows of a small triangle whose channels are held
 * (KySWSmallChannelsHeld), the walk going right when Forward, else left,
 * of a triangle inside the rectangle's sides (KySWSmallInside) when Inside.
 * Each row's span is one or two groups of eight, drawn where a mask of
 * the span's lanes says, the first
 * group's first lane (going right) or last lane (going left) on the walk's
 * first pixel, so that a lane's values are the row's values along AC plus
 * a step per lane made once per triangle, kept in lanes from row to row in
 * 32 bits. A row whose channels (seen in the lanes) and depth (at the two
 * ends of its walk, in 64 bits) lie in range takes no other bits; any
 * other row, one whose walk starts outside the rectangle, one whose groups
 * would reach past the row's end and one of more
 * than sixteen pixels are drawn after the others by the general walk's row
 * routine (a triangle draws each pixel once, so the order of its rows is
 * free), which keeps calls out of the loop. Not inlined, so that the loop
 * keeps its lanes in registers. */
template <typename Layout, bool Dither, typename Depth, int N, bool Forward, bool Inside>
KY_SW_WIDE __attribute__((noinline)) void KySWSmallWalk(const TKyDrawPrivate *p, const KySWTriangleSetup &t,
                                                        int64_t rowStart, int64_t rowEnd) {
    using Words = KySWWords8;
    using Ints = KySWLaneTypes<8>::Ints;
    constexpr bool kDepth = Depth::kBytes != 0;
    const int64_t width = p->width, lastColumn = width - 1, rowBytes = p->rowBytes,
                  depthRowBytes = width * Depth::kBytes;
    Words index;
    KySWLaneTypes<8>::Index(index);
    /* each lane's walk position in its group */
    const Words walking = Forward ? index : 7u - index;
    /* each quantity's lanes at the row's AC crossing, and their change per row */
    Words lanes[kKySWQuantities], rowSteps[kKySWQuantities];
    for (int q = 0; q < kKySWQuantities; ++q) {
        const uint32_t value = (uint32_t)(t.start[q] + (rowStart - t.rowFirst) * t.rowStep[q]);
        lanes[q] = value + walking * (uint32_t)t.pixelStep[q];
        rowSteps[q] = Words{} + (uint32_t)t.rowStep[q];
    }
    uint32_t groupStep[kKySWQuantities]; /* the step of eight pixels */
    for (int q = 0; q < kKySWQuantities; ++q) groupStep[q] = 8u * (uint32_t)t.pixelStep[q];
    /* as single values, which the compiler keeps in registers */
    Words r = lanes[kKySWRed], g = lanes[kKySWGreen], b = lanes[kKySWBlue], zAlong = lanes[kKySWDepthQ];
    const Words dr = rowSteps[kKySWRed], dg = rowSteps[kKySWGreen], db = rowSteps[kKySWBlue],
                dz = rowSteps[kKySWDepthQ];
    /* the depth in 64 bits, for its range */
    const int64_t depthStep = t.pixelStep[kKySWDepthQ], depthMove = depthStep >> 5;
    const int64_t depthRowStep = t.rowStep[kKySWDepthQ];
    int64_t depthValue = t.start[kKySWDepthQ] + (rowStart - t.rowFirst) * depthRowStep;
    uint8_t *pixelRow = p->baseAddr + rowStart * rowBytes;
    uint8_t *depthRow = kDepth ? KySWDepthAt(p, 0, rowStart) : nullptr;
    int64_t longX = t.ac.x + (rowStart - t.rowFirst) * t.ac.step;
    KySWEdge shortEdge = KySWShortEdgeAt(t, rowStart);
    /* as locals: the stores may alias the setup, which would be read again
     * each row; the rows counted from rowStart, which keeps a register.
     * The rows run in one or two stretches: to the middle vertex's row,
     * where the short edge turns, and to the end. */
    const int64_t longStep = t.ac.step, rows = rowEnd - rowStart + 1, midRow = t.rowMid - rowStart;
    const KySWEdge lowerEdge = t.bc;
    int64_t stretchEnd = midRow > 0 && midRow < rows ? midRow : rows;
    uint32_t walked = 0; /* the rows left to the general walk's row routine, from rowStart */
    for (int64_t row = 0;;) {
        const int64_t left = Forward ? longX : shortEdge.x, right = Forward ? shortEdge.x : longX;
        const int64_t cL = left >> 18, cR = right >> 18;
        const int64_t first = Inside || cL > 0 ? cL : 0, last = Inside || cR < lastColumn ? cR : lastColumn;
        if (first <= last) {
            const int64_t count = last - first + 1;
            /* the depth's move from the AC crossing to the first sample point, to 1/32 pixel */
            const int64_t moved = (Forward ? ((cL + 1) << 18) - left : right & 0x3FFFF) >> 13;
            const int64_t move = depthMove * moved; /* its low 32 bits move the lanes */
            const int64_t atFirst = depthValue + move;
            const int64_t atLast = atFirst + (count - 1) * depthStep;
            const bool depthOut = kDepth && (((uint64_t)atFirst | (uint64_t)atLast) >> 32) != 0;
            const bool cut = !Inside && (Forward ? cL < 0 : cR > lastColumn); /* the walk starts outside */
            const Words z = zAlong + (uint32_t)move;
            const Ints fill = Ints{} + (int32_t)count;
            const Words valid = (Words)((Ints)walking < fill);
            /* the group's lowest column */
            const int64_t column = Forward ? first : last - 7;
            const uintptr_t pixel = reinterpret_cast<uintptr_t>(pixelRow) + (uintptr_t)(column * 4);
            const uintptr_t depth = kDepth ? reinterpret_cast<uintptr_t>(depthRow) + (uintptr_t)(column * 4) : 0;
            /* the groups' columns: one group or two, from the first pixel on in the walk's direction */
            const int64_t groups = count > 8 ? 2 : 1;
            const bool beyond = Forward ? column + 8 * groups > width : column - 8 * (groups - 1) < 0;
            if (__builtin_expect(depthOut | cut | beyond | (count > 16), 0)) {
                walked |= 1u << row;
            } else if (__builtin_expect(count <= 8, 1)) {
                if (__builtin_expect(KySWSmallTopBits((r | g | b) & valid), 0))
                    walked |= 1u << row;
                else
                    KySWSmallGroup<Depth>(pixel, depth, valid, r, g, b, z);
            } else {
                /* a second group on the walk's next eight pixels */
                const Words r2 = r + groupStep[kKySWRed], g2 = g + groupStep[kKySWGreen], b2 = b + groupStep[kKySWBlue],
                            z2 = z + groupStep[kKySWDepthQ];
                const Words valid2 = (Words)((Ints)walking < fill - 8);
                const ptrdiff_t next = Forward ? 32 : -32;
                if (__builtin_expect(KySWSmallTopBits((r | g | b) | ((r2 | g2 | b2) & valid2)), 0)) {
                    walked |= 1u << row;
                } else {
                    KySWSmallGroup<Depth>(pixel, depth, valid, r, g, b, z);
                    KySWSmallGroup<Depth>(pixel + next, depth + next, valid2, r2, g2, b2, z2);
                }
            }
        }
        if (++row == stretchEnd) {
            if (row == rows) break;
            stretchEnd = rows;
            shortEdge = lowerEdge;
        } else {
            shortEdge.x += shortEdge.step;
        }
        longX += longStep;
        r += dr, g += dg, b += db;
        if constexpr (kDepth) zAlong += dz;
        depthValue += depthRowStep;
        pixelRow += rowBytes;
        if constexpr (kDepth) depthRow += depthRowBytes;
    }
    for (; walked; walked &= walked - 1)
        KySWSmallRowWalked<Layout, Dither, Depth, N>(p, t, rowStart + __builtin_ctz(walked));
}

/* A small triangle (KySWTriangleIsSmall) whose edges are made, of rows
 * rowStart to rowEnd: shaded by shade(t) and drawn. It is shaded without
 * asking first whether it covers a pixel: both walks draw only the pixels
 * its rows cover, and a small one's first rows mostly do. */
template <typename Layout, bool Dither, typename Depth, int N, typename Shade>
KY_SW_INLINE void KySWScanSmall(const TKyDrawPrivate *p, KySWTriangleSetup &t, int64_t rowStart, int64_t rowEnd,
                                Shade &&shade) {
    static_assert(kKySWHasSmallWalk<Layout, Dither, Depth, N>, "the small walk is for eight lanes of 32-bit pixels");
    shade(t);
    if (!KySWSmallChannelsHeld(t, rowStart)) {
        KySWScanTriangle<Layout, Dither, Depth, N>(p, t);
        return;
    }
    const bool inside = KySWSmallInside(p, t);
    if (t.direction > 0) {
        if (inside)
            KySWSmallWalk<Layout, Dither, Depth, N, true, true>(p, t, rowStart, rowEnd);
        else
            KySWSmallWalk<Layout, Dither, Depth, N, true, false>(p, t, rowStart, rowEnd);
    } else {
        if (inside)
            KySWSmallWalk<Layout, Dither, Depth, N, false, true>(p, t, rowStart, rowEnd);
        else
            KySWSmallWalk<Layout, Dither, Depth, N, false, false>(p, t, rowStart, rowEnd);
    }
}
template <typename Layout, bool Dither, typename Depth, int N, typename Shade>
KY_SW_INLINE void KySWScanSmall(const TKyDrawPrivate *p, KySWTriangleSetup &t, Shade &&shade) {
    KySWScanSmall<Layout, Dither, Depth, N>(p, t, KySWRowStart(t), KySWRowEnd(p, t), shade);
}

#endif
