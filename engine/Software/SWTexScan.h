/*
 * The scan-line walk of every textured triangle and the two schedules its
 * spans sample the texture by: the four-pixel walk, exact (one division)
 * at every fourth pixel from the long edge with integer midpoints between,
 * and the per-pixel walk, one division per pixel. Rows and spans are cut
 * to the rectangle without changing what the pixels inside get: rows above
 * it and pixels before its side are walked without being drawn.
 */
#ifndef KY_SW_TEX_SCAN_H
#define KY_SW_TEX_SCAN_H

#include "engine/Software/SWDepth.h"
#include "engine/Software/SWLanes.h"
#include "engine/Software/SWPixelStage.h"
#include "engine/Software/SWTexSetup.h"

#include "Math/Scalar.h"

/* One row's span as the walk hands it to a family: the row, the column
 * where the walk starts (at the long edge), the positions it takes in the
 * span direction up to the last one inside the rectangle, of which the
 * first `skip` lie outside; the prestep index (the distance from the long
 * edge to the first sample point, in 1/32 pixel); the long edge's values. */
struct KySWTexSpan {
    int64_t row, start, count, skip;
    int64_t index;
    float edgeU, edgeV, edgeW;
    int64_t edgeZ;
    const int64_t *edgeTerm;
    /* the column of the first pixel drawn */
    int64_t FirstDrawn(int32_t direction) const { return direction > 0 ? start + skip : start - skip; }
};

/* Walks the rows of a set-up triangle and hands each span with a pixel
 * inside the rectangle to `span`. */
template <typename SpanFn>
KY_SW_INLINE void KySWTexScan(const TKyDrawPrivate *p, const KySWTexSetup &s, SpanFn &&span) {
    const int64_t width = p->width, height = p->height;
    KySWEdge left = s.left, right = s.right;
    KySWTexSpan sp{};
    sp.edgeU = s.edgeU, sp.edgeV = s.edgeV, sp.edgeW = s.edgeW, sp.edgeZ = s.edgeZ;
    int64_t terms[kKySWTerms];
    for (int i = 0; i < kKySWTerms; ++i) terms[i] = s.edgeTerm[i];
    sp.edgeTerm = terms;
    for (int64_t row = s.rowFirst; row <= s.rowLast && row < height; ++row) {
        if (row == s.rowMid) (s.direction > 0 ? right : left) = s.lower;
        const int64_t cL = left.x >> 18, cR = right.x >> 18;
        if (row >= 0 && cL <= cR) {
            sp.row = row;
            if (s.direction > 0) {
                const int64_t first = cL > 0 ? cL : 0, last = cR < width - 1 ? cR : width - 1;
                sp.start = cL, sp.count = last - cL + 1, sp.skip = first - cL;
                sp.index = (((cL + 1) << 18) - left.x) >> 13;
            } else {
                const int64_t first = cR < width - 1 ? cR : width - 1, last = cL > 0 ? cL : 0;
                sp.start = cR, sp.count = cR - last + 1, sp.skip = cR - first;
                sp.index = (right.x & 0x3FFFF) >> 13;
            }
            if (sp.skip < sp.count) span(sp);
        }
        left.x += left.step;
        right.x += right.step;
        sp.edgeU += s.rowU, sp.edgeV += s.rowV, sp.edgeW += s.rowW;
        sp.edgeZ += s.rowZ;
        for (int i = 0; i < kKySWTerms; ++i) terms[i] += s.rowTerm[i];
    }
}

/* A texel coordinate in 1/32 texel: the float product truncated, its low
 * 32 bits kept. */
inline int64_t KySWTexCoord(float reciprocal, float numerator) {
    return (int32_t)(uint32_t)ZiMath_FloatToInt64(reciprocal * numerator);
}

/* The four-pixel schedule from the span's start values: `pixel` gets the
 * texel column and row of each of `count` positions. */
template <typename Pixel>
inline void KySWTexWalkFour(float w, float u, float v, const KySWTexSetup &s, int64_t count, Pixel &pixel) {
    float reciprocal = 1.0f / w;
    int64_t u0 = KySWTexCoord(reciprocal, u), v0 = KySWTexCoord(reciprocal, v);
    /* the division for the next group is issued before this group's pixels */
    w += s.dW4, u += s.dU4, v += s.dV4;
    reciprocal = 1.0f / w;
    for (; count >= 4; count -= 4) {
        pixel(u0 >> 5, v0 >> 5);
        const int64_t u4 = KySWTexCoord(reciprocal, u), v4 = KySWTexCoord(reciprocal, v);
        w += s.dW4, u += s.dU4, v += s.dV4;
        reciprocal = 1.0f / w;
        const int64_t uh = (u0 + u4) >> 1, vh = (v0 + v4) >> 1;
        pixel((uh + u0) >> 6, (vh + v0) >> 6);
        pixel(uh >> 5, vh >> 5);
        pixel((uh + u4) >> 6, (vh + v4) >> 6);
        u0 = u4, v0 = v4;
    }
    if (count > 0) {
        /* toward the exact value four pixels on, beyond the span's end */
        const int64_t u4 = KySWTexCoord(reciprocal, u), v4 = KySWTexCoord(reciprocal, v);
        const int64_t uh = (u0 + u4) >> 1, vh = (v0 + v4) >> 1;
        pixel(u0 >> 5, v0 >> 5);
        if (count >= 2) pixel((uh + u0) >> 6, (vh + v0) >> 6);
        if (count == 3) pixel(uh >> 5, vh >> 5);
    }
}

/* The per-pixel schedule, with per-pixel steps. */
template <typename Pixel>
inline void KySWTexWalkEach(float w, float u, float v, float dW, float dU, float dV, int64_t count, Pixel &pixel) {
    float reciprocal = 1.0f / w;
    for (; count > 0; --count) {
        pixel(KySWTexCoord(reciprocal, u) >> 5, KySWTexCoord(reciprocal, v) >> 5);
        w += dW, u += dU, v += dV;
        reciprocal = 1.0f / w;
    }
}

/* The span's start values of u, v and w, moved from the long edge to the
 * first pixel's sample point (to 1/32 pixel) along the four-pixel steps,
 * and the steps of the schedule: the four-pixel ones, or a quarter of them.
 * Both schedules start from the same point, so a texture samples alike
 * whichever walk its texel type takes. */
struct KySWTexStart {
    float u, v, w;
    float dU, dV, dW;
    static KySWTexStart For(const KySWTexSetup &s, const KySWTexSpan &sp, bool perPixel) {
        const double e = KySWSubpixel(sp.index);
        const float q = perPixel ? 0.25f : 1.0f;
        return KySWTexStart{(float)(sp.edgeU + e * s.dU4),
                            (float)(sp.edgeV + e * s.dV4),
                            (float)(sp.edgeW + e * s.dW4),
                            s.dU4 * q,
                            s.dV4 * q,
                            s.dW4 * q};
    }
};

/* The depth of the walk's first position: the long edge's, moved by the
 * prestep in 1/32 pixel. */
inline int64_t KySWTexStartDepth(const KySWTexSetup &s, const KySWTexSpan &sp) {
    return sp.edgeZ + (s.dZ >> 5) * sp.index;
}

/* Where a span's pixels are and what moves with them: the colour and
 * depth addresses of the current pixel (from the first one drawn), the
 * depth and dither phase of the current position (from the walk's first,
 * so positions walked outside the rectangle keep them in step). */
template <typename Layout, typename Depth>
struct KySWTexCursor {
    uint8_t *pixel, *depth;
    ptrdiff_t pixelStride, depthStride;
    int64_t z, dz;
    const uint8_t *table; /* the clamp table moved by the position's dither offset */
    uintptr_t columnStep;
    int64_t skip;

    static KySWTexCursor At(const TKyDrawPrivate *p, const KySWTexSetup &s, const KySWTexSpan &sp,
                            const KySWDither &dither) {
        const int64_t column = sp.FirstDrawn(s.direction);
        KySWTexCursor c;
        c.pixel = p->baseAddr + sp.row * p->rowBytes + column * Layout::kBytes;
        c.pixelStride = s.direction > 0 ? Layout::kBytes : -(ptrdiff_t)Layout::kBytes;
        if constexpr (Depth::kBytes != 0) {
            c.depth = KySWDepthAt(p, column, sp.row);
            c.depthStride = s.direction > 0 ? Depth::kBytes : -(ptrdiff_t)Depth::kBytes;
            c.z = KySWTexStartDepth(s, sp);
            c.dz = s.dZ;
        } else {
            c.depth = nullptr;
            c.depthStride = 0;
            c.z = c.dz = 0;
        }
        c.table = dither.Table(sp.start, sp.row);
        c.columnStep = dither.columnStep;
        c.skip = sp.skip;
        return c;
    }
    /* The depth of the position, kept to 32 bits rather than wrapped. */
    uint32_t Z() const { return KySWDepthKept(z); }
    /* Moves past a position outside the rectangle; false inside it. */
    bool Skip() {
        if (skip <= 0) return false;
        --skip;
        z += dz;
        table = Moved(table);
        return true;
    }
    void Next() {
        pixel += pixelStride;
        if constexpr (Depth::kBytes != 0) depth += depthStride, z += dz;
        table = Moved(table);
    }
    /* Moves past n positions, as n calls of Skip or Next. */
    void Pass(int64_t n) {
        const int64_t outside = skip <= 0 ? 0 : n < skip ? n : skip;
        skip -= outside;
        pixel += (n - outside) * pixelStride;
        if constexpr (Depth::kBytes != 0) depth += (n - outside) * depthStride;
        z += n * dz;
        if (n & 1) table = Moved(table);
    }

private:
    const uint8_t *Moved(const uint8_t *t) const {
        return reinterpret_cast<const uint8_t *>(reinterpret_cast<uintptr_t>(t) ^ columnStep);
    }
};

#endif
