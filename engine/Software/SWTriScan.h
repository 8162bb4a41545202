/*
 * The scan conversion every Gouraud routine shares: rows from the setup's
 * first to last, cut to the rectangle, each edge advanced by whole steps so
 * that the pixels inside are those of the uncut walk; spans between the
 * edges cut likewise, walked from the long edge with one integer add per
 * quantity and pixel. A span whose values all lie in range (the common
 * case; linear values in range at both ends are in range throughout) runs
 * the plain loop in 32-bit integers; one that strays outside, through the
 * setup's truncations at an extreme colour or depth, runs the same loop
 * with each value kept to its range, so no channel spills into its
 * neighbour and no depth wraps. The plain loop of a layout with a vector
 * loop walks N lanes at a time (SWSpanARGB32.h).
 */
#ifndef KY_SW_TRI_SCAN_H
#define KY_SW_TRI_SCAN_H

#include "engine/Software/SWDepth.h"
#include "engine/Software/SWLanes.h"
#include "engine/Software/SWPixelStage.h"
#include "engine/Software/SWTriSetup.h"

#include <type_traits>

/* One span ready to walk: its first pixel, strides, count and the values
 * and steps of the quantities there. */
struct KySWSpan {
    uint8_t *pixel;
    uint8_t *depth;
    ptrdiff_t pixelStride, depthStride;
    int64_t column; /* of the first pixel */
    int64_t rowPixels; /* the rectangle's width */
    int64_t count;
    int64_t value[kKySWQuantities];
    int64_t step[kKySWQuantities];
    const uint8_t *ditherTable; /* the clamp table moved by the first pixel's offset */
};

/* Values in range, held in 32 bits; the channel is the integer part. */
struct KySWPlainValues {
    using Value = uint32_t;
    static uint32_t Channel(uint32_t v) { return v >> 16; }
    static uint32_t Depth(uint32_t v) { return v; }
};

/* Values kept to their range pixel by pixel. */
struct KySWKeptValues {
    using Value = int64_t;
    static uint32_t Channel(int64_t v) { return KySWChannelKept(v); }
    static uint32_t Depth(int64_t v) { return KySWDepthKept(v); }
};

template <typename Layout, bool Dither, typename Depth, typename Values>
KY_SW_INLINE void KySWSpanWalk(const KySWSpan &s, const KySWPixelTarget &target, const KySWDither &dither) {
    using V = typename Values::Value;
    V r = (V)s.value[kKySWRed], g = (V)s.value[kKySWGreen], b = (V)s.value[kKySWBlue], z = (V)s.value[kKySWDepthQ];
    const V dr = (V)s.step[kKySWRed], dg = (V)s.step[kKySWGreen], db = (V)s.step[kKySWBlue],
            dz = (V)s.step[kKySWDepthQ];
    uint8_t *pixel = s.pixel, *depth = s.depth;
    const uint8_t *table = s.ditherTable;
    for (int64_t n = s.count; n > 0; --n) {
        if (Depth::Pass(depth, Values::Depth(z))) {
            if constexpr (Dither) {
                Layout::Write(pixel, Layout::Pack(target, table[Values::Channel(r)], table[Values::Channel(g)],
                                                  table[Values::Channel(b)]));
            } else {
                Layout::Write(pixel, Layout::Pack(target, Values::Channel(r), Values::Channel(g), Values::Channel(b)));
            }
        }
        r += dr, g += dg, b += db;
        if constexpr (Depth::kBytes != 0) z += dz, depth += s.depthStride;
        if constexpr (Dither) table = dither.Next(table);
        pixel += s.pixelStride;
    }
}

/* The walk of a span whose values lie in range, in groups of N lanes
 * where the layout and depth test have a vector loop (SWSpanARGB32.h);
 * else one pixel at a time. What the walk can prepare once per triangle
 * (from the steps and direction of its spans) it keeps in a Prepared. */
template <typename Layout, bool Dither, typename Depth, int N>
struct KySWPlainSpan {
    struct Prepared {
        KY_SW_INLINE void Prepare(const KySWSpan &) {}
    };
    static KY_SW_INLINE void Walk(const KySWSpan &s, const Prepared &, const KySWPixelTarget &target,
                                  const KySWDither &dither) {
        KySWSpanWalk<Layout, Dither, Depth, KySWPlainValues>(s, target, dither);
    }
};

/* Whether every value of the span lies in its range: a negative value is a
 * large one as unsigned. */
template <typename Depth>
KY_SW_INLINE bool KySWSpanInRange(const KySWSpan &s) {
    const int64_t last = s.count - 1;
    constexpr uint64_t kChannels = 256 << 16;
    bool out = false;
    for (int i = kKySWRed; i <= kKySWBlue; ++i) {
        const int64_t first = s.value[i], end = first + last * s.step[i];
        out |= ((uint64_t)first >= kChannels) | ((uint64_t)end >= kChannels);
    }
    if constexpr (Depth::kBytes != 0) {
        const int64_t first = s.value[kKySWDepthQ], end = first + last * s.step[kKySWDepthQ];
        out |= ((uint64_t)first > 0xFFFFFFFFu) | ((uint64_t)end > 0xFFFFFFFFu);
    }
    return !out;
}

/* What a triangle's spans share: the pixel stage, the dither, the strides
 * and per-pixel steps, and what the vector walk prepares from them. */
template <typename Layout, bool Dither, typename Depth, int N>
struct KySWScanState {
    using Plain = KySWPlainSpan<Layout, Dither, Depth, N>;
    KySWPixelTarget target;
    KySWDither dither;
    KySWSpan span;
    typename Plain::Prepared prepared{};
    bool prepare; /* prepared is made when a span first needs it */
    KY_SW_INLINE void Begin(const TKyDrawPrivate *p, const KySWTriangleSetup &t) {
        target = KySWTarget(p);
        dither = KySWDither::For(p);
        const bool forward = t.direction > 0;
        span.pixelStride = forward ? Layout::kBytes : -(ptrdiff_t)Layout::kBytes;
        span.depthStride = forward ? Depth::kBytes : -(ptrdiff_t)Depth::kBytes;
        span.rowPixels = p->width;
        for (int i = 0; i < kKySWQuantities; ++i) span.step[i] = t.pixelStep[i];
        prepare = true;
    }
};

/* The pixel columns a row's span covers from its edges' crossings (14.18),
 * cut to the rectangle: none when first is past last. */
struct KySWRowSpan {
    int64_t left, right, cL, cR, first, last;
    KY_SW_INLINE void Make(int64_t longX, int64_t shortX, bool forward, int64_t width) {
        left = forward ? longX : shortX, right = forward ? shortX : longX;
        cL = left >> 18, cR = right >> 18;
        first = cL > 0 ? cL : 0, last = cR < width - 1 ? cR : width - 1;
    }
};

/* The short edge of a placed triangle at row `row`: AB above the middle
 * vertex's row, BC from it on. */
KY_SW_INLINE KySWEdge KySWShortEdgeAt(const KySWTriangleSetup &t, int64_t row) {
    return row >= t.rowMid ? KySWEdge{t.bc.x + (row - t.rowMid) * t.bc.step, t.bc.step}
                           : KySWEdge{t.ab.x + (row - t.rowFirst) * t.ab.step, t.ab.step};
}

/* The span of a placed triangle's row `row`, cut to `width` columns. */
KY_SW_INLINE KySWRowSpan KySWRowSpanAt(const KySWTriangleSetup &t, int64_t row, int64_t width) {
    KySWRowSpan span;
    span.Make(t.ac.x + (row - t.rowFirst) * t.ac.step, KySWShortEdgeAt(t, row).x, t.direction > 0, width);
    return span;
}

/* The values along AC at row `row`. */
KY_SW_INLINE void KySWRowValuesAt(const KySWTriangleSetup &t, int64_t row, int64_t rowValue[kKySWQuantities]) {
    for (int i = 0; i < kKySWQuantities; ++i) rowValue[i] = t.start[i] + (row - t.rowFirst) * t.rowStep[i];
}

/* Draws one row's span (first <= last) from the values along AC at the row. */
template <typename Layout, bool Dither, typename Depth, int N>
KY_SW_INLINE void KySWScanRow(const TKyDrawPrivate *p, const KySWTriangleSetup &t,
                              KySWScanState<Layout, Dither, Depth, N> &state, int64_t row, const KySWRowSpan &r,
                              const int64_t rowValue[kKySWQuantities]) {
    KySWSpan &span = state.span;
    const bool forward = t.direction > 0;
    /* pixels the walk passes outside the rectangle before its first inside one */
    const int64_t skip = forward ? r.first - r.cL : r.cR - r.last;
    const int64_t column = forward ? r.first : r.last;
    for (int i = kKySWRed; i <= kKySWBlue; ++i) span.value[i] = rowValue[i] + skip * t.pixelStep[i];
    if constexpr (Depth::kBytes != 0) {
        /* the depth moved from the AC crossing to the first pixel's sample point, to 1/32 pixel */
        const int64_t f = forward ? ((r.cL + 1) << 18) - r.left : r.right & 0x3FFFF;
        const int64_t dz = t.pixelStep[kKySWDepthQ];
        span.value[kKySWDepthQ] = rowValue[kKySWDepthQ] + (dz >> 5) * (f >> 13) + skip * dz;
        span.depth = KySWDepthAt(p, column, row);
    } else {
        span.depth = nullptr;
    }
    span.count = r.last - r.first + 1;
    span.column = column;
    span.pixel = p->baseAddr + row * p->rowBytes + column * Layout::kBytes;
    span.ditherTable = Dither ? state.dither.Table(column, row) : nullptr;
    /* a single pixel's values kept to their range are those of the plain walk when in range */
    if (span.count > 1 && KySWSpanInRange<Depth>(span)) {
        if (state.prepare) state.prepared.Prepare(span), state.prepare = false;
        KySWScanState<Layout, Dither, Depth, N>::Plain::Walk(span, state.prepared, state.target, state.dither);
    } else {
        KySWSpanWalk<Layout, Dither, Depth, KySWKeptValues>(span, state.target, state.dither);
    }
}

/* Whether the walk of eight lanes hands the triangle's rows to a walk of
 * their own, of sixteen lanes where the processor has them and the
 * triangle is large: 32-bit pixels undithered, with no z or 32-bit z,
 * whose vector loop is the busiest. */
template <typename Layout, bool Dither, typename Depth>
constexpr bool kKySWHasWidestSpans =
    std::is_same_v<Layout, KySWLayoutARGB32> && !Dither && (Depth::kBytes == 0 || Depth::kBytes == 4);

/* The rows of a triangle whose layout and depth have a row walk of their
 * own in eight lanes or, with `widest`, sixteen (SWSpanARGB32.h). */
template <typename Layout, bool Dither, typename Depth>
KY_SW_INLINE void KySWScanRows(const TKyDrawPrivate *p, const KySWTriangleSetup &t, int64_t rowStart, int64_t rowEnd,
                               bool widest);
/* The rows inside the rectangle, less one, and the width in pixels of the
 * widest span, from which a triangle pays for the call and the lanes of
 * sixteen: smaller ones and slivers, whose spans fill about one group of
 * eight, stay with eight. */
constexpr int64_t kKySWWidestRows = 16, kKySWWidestWidth = 32;

/* The width in pixels of a placed triangle at its middle vertex's row,
 * where it is widest: between the long edge and the short one below it. */
KY_SW_INLINE int64_t KySWTriangleWidth(const KySWTriangleSetup &t) {
    const int64_t longX = t.ac.x + (t.rowMid - t.rowFirst) * t.ac.step;
    const int64_t width = (t.bc.x - longX) >> 18;
    return width < 0 ? -width : width;
}

/* Walks the rows of a set-up and shaded triangle and draws each span
 * through the layout's pixel stage and the depth test, N lanes at a time
 * where the layout has a vector loop. */
template <typename Layout, bool Dither, typename Depth, int N>
KY_SW_INLINE void KySWScanTriangle(const TKyDrawPrivate *p, const KySWTriangleSetup &t) {
    if constexpr (Layout::kBytes == 1)
        if (!p->paletteMap) return;
    const int64_t width = p->width;
    const int64_t rowStart = KySWRowStart(t), rowEnd = KySWRowEnd(p, t);
    if (rowStart > rowEnd) return;
    if constexpr (N == 8 && kKySWHasWidestSpans<Layout, Dither, Depth>) {
        /* a rectangle narrower than a group of eight keeps the general walk, which draws a span's last
         * pixels one at a time there */
        const bool widest =
            KySWWidestLanes() && rowEnd - rowStart >= kKySWWidestRows && KySWTriangleWidth(t) >= kKySWWidestWidth;
        if (widest || width >= N) {
            KySWScanRows<Layout, Dither, Depth>(p, t, rowStart, rowEnd, widest);
            return;
        }
    }

    /* the edges and the long edge's values at the first row drawn */
    const int64_t skipped = rowStart - t.rowFirst;
    KySWEdge longEdge{t.ac.x + skipped * t.ac.step, t.ac.step};
    KySWEdge shortEdge = KySWShortEdgeAt(t, rowStart);
    int64_t rowValue[kKySWQuantities];
    KySWRowValuesAt(t, rowStart, rowValue);

    KySWScanState<Layout, Dither, Depth, N> state;
    state.Begin(p, t);
    const bool forward = t.direction > 0;
    for (int64_t row = rowStart;;) {
        KySWRowSpan r;
        r.Make(longEdge.x, shortEdge.x, forward, width);
        if (r.first <= r.last) KySWScanRow(p, t, state, row, r, rowValue);
        if (++row > rowEnd) break;
        longEdge.x += longEdge.step;
        if (row == t.rowMid)
            shortEdge = t.bc;
        else
            shortEdge.x += shortEdge.step;
        for (int i = 0; i < kKySWQuantities; ++i) rowValue[i] += t.rowStep[i];
    }
}

/* The rows a triangle of at most this many rows inside the rectangle
 * draws without the general walk. */
constexpr int64_t kKySWFewRows = 2;

/* Whether the placed triangle has at most kKySWFewRows rows inside the rectangle. */
KY_SW_INLINE bool KySWTriangleHasFewRows(const TKyDrawPrivate *p, const KySWTriangleSetup &t) {
    return KySWRowEnd(p, t) - KySWRowStart(t) < kKySWFewRows;
}

/* A triangle of few rows (KySWTriangleHasFewRows) whose edges are made:
 * its spans found once, for the test of whether it covers a pixel (as
 * KySWTriangleCovers) and for drawing; shade(t) fills its steps only when
 * it does. Answers whether it drew. The pixels are those of
 * KySWTriangleCovers, shading and KySWScanTriangle. */
template <typename Layout, bool Dither, typename Depth, int N, typename Shade>
KY_SW_INLINE bool KySWScanFewRows(const TKyDrawPrivate *p, KySWTriangleSetup &t, Shade &&shade) {
    const int64_t rowStart = KySWRowStart(t), rowEnd = KySWRowEnd(p, t);
    const bool forward = t.direction > 0;
    KySWRowSpan spans[kKySWFewRows];
    int64_t rows = 0;
    bool any = false;
    for (int64_t row = rowStart; row <= rowEnd; ++row, ++rows) {
        spans[rows].Make(t.ac.x + (row - t.rowFirst) * t.ac.step, KySWShortEdgeAt(t, row).x, forward, p->width);
        any |= spans[rows].first <= spans[rows].last;
    }
    if (!any) return false;
    if constexpr (Layout::kBytes == 1)
        if (!p->paletteMap) return false;
    shade(t);
    KySWScanState<Layout, Dither, Depth, N> state;
    state.Begin(p, t);
    for (int64_t k = 0; k < rows; ++k) {
        if (spans[k].first > spans[k].last) continue;
        const int64_t row = rowStart + k;
        int64_t rowValue[kKySWQuantities];
        KySWRowValuesAt(t, row, rowValue);
        KySWScanRow(p, t, state, row, spans[k], rowValue);
    }
    return true;
}

#endif
