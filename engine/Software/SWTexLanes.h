/*
 * The textured walks N positions at a time (four in SSE2, eight in AVX2,
 * sixteen in AVX-512), for 32-bit pixels without z or with a 32-bit z
 * buffer: the texel coordinates of a group of positions from the
 * schedule's own single-precision sequence of w, u and v (each value the
 * one the one-at-a-time walk reaches by its additions, found for the group
 * at once where the additions are a ramp), and with a z buffer tested
 * less-than the group's depth test, so that a group wholly behind what is
 * stored fetches nothing and draws nothing; the texels fetched a group
 * ahead, then the family's colours and the stores in lanes. A group whose
 * coordinates, depths or colour terms leave what 32-bit lanes hold
 * exactly, with four lanes one that is not wholly inside the span, and
 * with eight one that is not wholly inside the row, is drawn by the
 * one-at-a-time pixel stage instead, which the walk keeps in step; so the
 * pixels are exactly those of the one-at-a-time walk. Four and eight lanes
 * read a group's pixels and depths whole and store them whole, the lanes
 * that are not drawn written back as they were read; sixteen store under
 * masks of lane bits.
 */
#ifndef KY_SW_TEX_LANES_H
#define KY_SW_TEX_LANES_H

#include "engine/Software/SWLanes.h"
#include "engine/Software/SWTexScan.h"

/* What a family's lane stage is given: the texels, the colour terms kept
 * to 0 to 255 (vertex colour, grey diffuse factor, grey highlight) and each
 * position's dither offset. */
template <int N>
struct KySWTexLaneInput {
    using Words = typename KySWLanes<N>::Words;
    Words texel;
    Words term[kKySWTerms];
    Words dither;
};

/* The 8-bit channels of N texels and whether each is opaque. */
template <typename Texel, typename Words>
KY_SW_INLINE void KySWTexelLanes(const Words &t, Words &r, Words &g, Words &b, Words &opaque) {
    if constexpr (Texel::kWide) {
        r = t >> 16 & 255, g = t >> 8 & 255, b = t & 255;
        opaque = Texel::Opaque(0) ? ~Words{} : (Words)((t & 0x80000000u) != 0);
    } else {
        const Words r5 = t >> 10 & 31, g5 = t >> 5 & 31, b5 = t & 31;
        r = r5 << 3 | r5 >> 2, g = g5 << 3 | g5 >> 2, b = b5 << 3 | b5 >> 2;
        opaque = Texel::Opaque(0) ? ~Words{} : (Words)((t & 0x8000u) != 0);
    }
}

/* The red and blue channels of N texels side by side in 16-bit halves,
 * the green one, and whether each is opaque. */
template <typename Texel, typename Words>
KY_SW_INLINE void KySWTexelPairs(const Words &t, Words &rb, Words &g, Words &opaque) {
    if constexpr (Texel::kWide) {
        rb = t & 0x00FF00FFu, g = t >> 8 & 255;
        opaque = Texel::Opaque(0) ? ~Words{} : (Words)((t & 0x80000000u) != 0);
    } else {
        Words r, b;
        KySWTexelLanes<Texel>(t, r, g, b, opaque);
        rb = r << 16 | b;
    }
}

/* Opaque 32-bit pixels of channels (as KySWTexelPairs gives them) each
 * scaled by k / 128, raised and kept to 255, in 16-bit halves: every
 * channel and k lie from 0 to 255, so each product fits its half. */
template <typename Words>
KY_SW_INLINE void KySWTexScaledPixels(const Words &rb, const Words &g, const Words &k, const Words &raised,
                                      Words &pixels) {
    typedef uint16_t Halves __attribute__((vector_size(sizeof(Words))));
    typedef int16_t Signed __attribute__((vector_size(sizeof(Words))));
    const Halves k2 = (Halves)(k | k << 16);
    const Signed scaledRB = (Signed)((Halves)((Halves)rb * k2 >> 7) + (Halves)(raised | raised << 16));
    const Signed scaledG = (Signed)((Halves)((Halves)g * (Halves)k >> 7) + (Halves)raised);
    const Words keptRB = (Words)(scaledRB > 255 ? 255 : scaledRB), keptG = (Words)(scaledG > 255 ? 255 : scaledG);
    pixels = 0xFF000000u | keptRB | keptG << 8;
}

/* The attribute of a function whose textured walks run sixteen lanes:
 * only called when KySWTexWidestLanes() answers true. Its floating-point
 * operations are those of the narrower walks, each rounded as IEEE
 * single precision says (contraction is off throughout), so the wider
 * instructions give the same bits. */
#define KY_SW_TEX_WIDEST __attribute__((target("avx2,avx512f,avx512bw")))

/* Whether the processor can run the sixteen-lane textured walks: the
 * plain spans' AVX-512 and the 16-bit lane operations the colour stages
 * use. */
inline bool KySWTexProcessorHasWidestLanes(void) {
    static const bool has = KySWProcessorHasWidestLanes() && (__builtin_cpu_init(), __builtin_cpu_supports("avx512bw"));
    return has;
}
/* Whether the textured walks run sixteen lanes: where sixteen
 * are chosen and the processor can. */
inline bool KySWTexWidestLanes(void) { return KySWWidestLanes() && KySWTexProcessorHasWidestLanes(); }

/* Eight texels of 32 bits from their indices: one gather. */
KY_SW_WIDE inline void KySWGather8(KySWWords8 &out, const uint8_t *texels, const KySWWords8 &index) {
    __m256i i;
    memcpy(&i, &index, sizeof i);
    const __m256i t = _mm256_i32gather_epi32(reinterpret_cast<const int *>(texels), i, 4);
    memcpy(&out, &t, sizeof out);
}

/* Sixteen texels of 32 bits from their indices: one gather. */
using KySWTexWords16 = KySWLaneTypes<16>::Words;
KY_SW_TEX_WIDEST inline void KySWGather16(KySWTexWords16 &out, const uint8_t *texels, const KySWTexWords16 &index) {
    __m512i i;
    memcpy(&i, &index, sizeof i);
    const __m512i t =
        _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), 0xFFFF, i, reinterpret_cast<const void *>(texels), 4);
    memcpy(&out, &t, sizeof out);
}

/* A 16.16 colour term kept to 0 to 255, in lanes of signed words. */
template <typename Ints, typename Words>
KY_SW_INLINE void KySWTermKept(const Ints &v, Words &kept) {
    const Ints shifted = v >> 16;
    const Ints low = shifted < 0 ? 0 : shifted;
    kept = (Words)(low > 255 ? 255 : low);
}

/* The sign bits of N lanes, lane j in bit j. */
inline int KySWMaskBits(const KySWLaneTypes<4>::Words &mask) {
    __m128 m;
    memcpy(&m, &mask, sizeof m);
    return _mm_movemask_ps(m);
}
KY_SW_WIDE inline int KySWMaskBits(const KySWLaneTypes<8>::Words &mask) {
    __m256 m;
    memcpy(&m, &mask, sizeof m);
    return _mm256_movemask_ps(m);
}
KY_SW_TEX_WIDEST inline int KySWMaskBits(const KySWLaneTypes<16>::Words &mask) {
    __m512i m;
    memcpy(&m, &mask, sizeof m);
    return (int)_mm512_cmplt_epi32_mask(m, _mm512_setzero_si512());
}

/* Sixteen lanes compared straight into lane bits (bit j for lane j), which
 * the compiler's own compares of such vectors build a lane at a time: the
 * lanes from `first` up to before `end`, and those where x or y is
 * INT32_MIN. */
using KySWTexInts16 = KySWLaneTypes<16>::Ints;
KY_SW_TEX_WIDEST inline int KySWTexInside16(const KySWTexInts16 &at, int32_t first, int32_t end) {
    __m512i a;
    memcpy(&a, &at, sizeof a);
    const __mmask16 from = _mm512_cmpge_epi32_mask(a, _mm512_set1_epi32(first));
    return (int)_mm512_mask_cmplt_epi32_mask(from, a, _mm512_set1_epi32(end));
}
KY_SW_TEX_WIDEST inline int KySWTexLowest16(const KySWTexInts16 &x, const KySWTexInts16 &y) {
    __m512i a, b;
    memcpy(&a, &x, sizeof a);
    memcpy(&b, &y, sizeof b);
    const __m512i lowest = _mm512_set1_epi32(INT32_MIN);
    return (int)(_mm512_cmpeq_epi32_mask(a, lowest) | _mm512_cmpeq_epi32_mask(b, lowest));
}

/* N floats truncated toward zero: INT32_MIN for a NaN or beyond the
 * 32-bit range (as the processor's conversion answers). */
inline void KySWTruncated(const KySWLaneTypes<4>::Floats &x, KySWLaneTypes<4>::Ints &out) {
    __m128 f;
    memcpy(&f, &x, sizeof f);
    const __m128i t = _mm_cvttps_epi32(f);
    memcpy(&out, &t, sizeof out);
}
KY_SW_WIDE inline void KySWTruncated(const KySWLaneTypes<8>::Floats &x, KySWLaneTypes<8>::Ints &out) {
    __m256 f;
    memcpy(&f, &x, sizeof f);
    const __m256i t = _mm256_cvttps_epi32(f);
    memcpy(&out, &t, sizeof out);
}
KY_SW_TEX_WIDEST inline void KySWTruncated(const KySWLaneTypes<16>::Floats &x, KySWLaneTypes<16>::Ints &out) {
    __m512 f;
    memcpy(&f, &x, sizeof f);
    const __m512i t = _mm512_maskz_cvttps_epi32(0xFFFF, f);
    memcpy(&out, &t, sizeof out);
}

/* The running sums x, x + d, (x + d) + d, ... of single-precision
 * additions, N at a time without the chain of additions. While the sums
 * stay strictly inside the binade of x (from one power of two to the next,
 * the lower one allowed for x itself), every addition rounds d to the same
 * multiple of the binade's spacing, unless d lies exactly halfway between
 * two multiples (then each sum's last bit decides): so the bit patterns of
 * the sums step by one integer, and N of them are a ramp. A group that
 * leaves the binade, or a step halfway, adds one at a time. One step d serves a
 * triangle's spans, whose rows start and end in a few neighbouring
 * binades: the steps of four are kept, one for each value of the low two
 * exponent bits, so that going back to one costs a copy. The binade x is
 * in keeps the bit patterns x may have for a whole group to ramp, as one
 * interval, so that a group inside it costs a subtraction and a
 * comparison. */
template <int N>
struct KySWTexSums {
    using Ints = typename KySWLanes<N>::Ints;
    using Floats = typename KySWLanes<N>::Floats;
    /* The step of the bit pattern per addition within one binade. */
    struct Binade {
        uint32_t signExponent; /* the sign and exponent bits it holds for; 1 for none */
        bool ramps;            /* false: add one at a time */
        uint32_t bits;
        Ints ramp; /* lane j: j bits */
        /* the patterns b from which N additions stay inside the binade, the
         * last one above its lower end: b - low < count (none if ramps is false) */
        uint32_t low, count;
    };
    float x, d; /* the sum at the next group's first position, and the step */
    Binade now;
    Binade kept[4];

    static KY_SW_INLINE KySWTexSums Of(float d) {
        KySWTexSums s;
        s.x = 0, s.d = d;
        s.now = Binade{1, false, 0, Ints{}, 0, 0};
        for (Binade &k : s.kept) k = s.now;
        return s;
    }
    /* The sums at the group's N positions, in position order; moves x on
     * past them. */
    KY_SW_INLINE void Next(Floats &out) {
        uint32_t b;
        memcpy(&b, &x, sizeof b);
        if (__builtin_expect(b - now.low < now.count, 1))
            Ramp(b, out);
        else
            Across(b, out);
    }

private:
    /* The group from the bit pattern b as a ramp inside the binade `now`. */
    KY_SW_INLINE void Ramp(uint32_t b, Floats &out) {
        const Ints lanes = (int32_t)b + now.ramp;
        memcpy(&out, &lanes, sizeof out);
        b += (uint32_t)N * now.bits;
        memcpy(&x, &b, sizeof x);
    }
    /* A group that starts in another binade than the last one, or leaves
     * its binade (one addition at a time). */
    KY_SW_INLINE void Across(uint32_t b, Floats &out) {
        if ((b & 0xFF800000u) != now.signExponent) {
            Change(b);
            if (b - now.low < now.count) {
                Ramp(b, out);
                return;
            }
        }
        for (int j = 0; j < N; ++j) out[j] = x, x += d;
    }
    KY_SW_INLINE void Change(uint32_t b) {
        Binade &k = kept[b >> 23 & 3];
        if (k.signExponent != (b & 0xFF800000u)) k = Find(b);
        now = k;
    }
    /* The step within the binade of the bit pattern b: d in units of the
     * binade's spacing, 2^(e - 150) for the biased exponent e, rounded to
     * the nearest whole (in double, exactly); none for zero, numbers too
     * small for a normal spacing, infinities and NaNs, and a d halfway or
     * of 2^22 spacings or more. */
    KY_SW_INLINE Binade Find(uint32_t b) const {
        Binade f{b & 0xFF800000u, false, 0, Ints{}, 0, 0};
        const int e = (int)(b >> 23 & 255);
        if (e < 24 || e == 255) return f;
        const uint64_t scaleBits = (uint64_t)(1023 + 150 - e) << 52;
        double scale;
        memcpy(&scale, &scaleBits, sizeof scale);
        const double q = (double)d * scale;
        const double whole = __builtin_floor(q + 0.5);
        if (!(__builtin_fabs(q) < 4194304.0) || whole - q == 0.5) return f;
        f.ramps = true;
        f.bits = (uint32_t)(int32_t)whole;
        if (b >> 31) f.bits = 0u - f.bits;
        typename KySWLanes<N>::Words index;
        KySWLaneTypes<N>::Index(index);
        f.ramp = (Ints)(index * f.bits);
        /* b inside the binade, and b + N bits inside it above its lower end */
        const int64_t lowest = f.signExponent, highest = lowest + 0x7FFFFF, move = (int64_t)N * (int32_t)f.bits;
        const int64_t low = lowest > lowest + 1 - move ? lowest : lowest + 1 - move,
                      high = highest < highest - move ? highest : highest - move;
        if (low <= high) f.low = (uint32_t)low, f.count = (uint32_t)(high - low + 1);
        return f;
    }
};

/* Whether an exact coordinate leaves room, with its neighbour, for the
 * midpoint sums in 32 bits. */
inline bool KySWTexFits(int64_t e) { return e > -(1 << 30) && e < (1 << 30); }

/* The four-pixel schedule's coordinates (in 1/32 texel, shifted down to
 * texels) of N positions in position order, from each lane's quad ends a
 * and b: a, the midpoint of a and h, h, the midpoint of h and b, where h is
 * the midpoint of a and b; each as twice itself, shifted down once. */
template <int N, typename Ints>
KY_SW_INLINE void KySWTexQuarters(const Ints &a, const Ints &b, Ints &out) {
    const Ints h = (a + b) >> 1;
    Ints first, second; /* a a h h, and a h h b */
    if constexpr (N == 16) {
        first = __builtin_shufflevector(a, h, 0, 1, 18, 19, 4, 5, 22, 23, 8, 9, 26, 27, 12, 13, 30, 31);
        second = __builtin_shufflevector(a, h, 0, 17, 18, 19, 4, 21, 22, 23, 8, 25, 26, 27, 12, 29, 30, 31);
        second = __builtin_shufflevector(second, b, 0, 1, 2, 19, 4, 5, 6, 23, 8, 9, 10, 27, 12, 13, 14, 31);
    } else if constexpr (N == 8) {
        first = __builtin_shufflevector(a, h, 0, 1, 10, 11, 4, 5, 14, 15);
        second = __builtin_shufflevector(a, h, 0, 9, 10, 11, 4, 13, 14, 15);
        second = __builtin_shufflevector(second, b, 0, 1, 2, 11, 4, 5, 6, 15);
    } else {
        first = __builtin_shufflevector(a, h, 0, 1, 6, 7);
        second = __builtin_shufflevector(a, h, 0, 5, 6, 7);
        second = __builtin_shufflevector(second, b, 0, 1, 2, 7);
    }
    out = (first + second) >> 6;
}

/* What serves every span of a triangle walked in lanes: the sums of w, u
 * and v for the per-pixel schedule; each lane's place in its group (lane j
 * holds position j forward, N - 1 - j backward), and the depth's and the
 * colour terms' steps from a group's first position to each lane and to
 * the next group. */
template <int N>
struct KySWTexTriangleLanes {
    using Words = typename KySWLanes<N>::Words;
    using Ints = typename KySWLanes<N>::Ints;
    KySWTexSums<N> sums[3];
    Ints lane;
    Words zRamp, termRamp[kKySWTerms];
    Words zStep, termStep[kKySWTerms];

    static KY_SW_INLINE void Make(const KySWTexSetup &s, float dW, float dU, float dV, bool depth,
                                  KySWTexTriangleLanes *t) {
        t->sums[0] = KySWTexSums<N>::Of(dW), t->sums[1] = KySWTexSums<N>::Of(dU), t->sums[2] = KySWTexSums<N>::Of(dV);
        Words index;
        KySWLaneTypes<N>::Index(index);
        const Words lane = s.direction > 0 ? index : (uint32_t)(N - 1) - index;
        t->lane = (Ints)lane;
        const uint32_t dz = depth ? (uint32_t)s.dZ : 0;
        const Words groups = lane - lane + (uint32_t)N; /* N in every lane */
        t->zRamp = lane * dz, t->zStep = groups * dz;
        for (int i = 0; i < kKySWTerms; ++i) {
            t->termRamp[i] = lane * (uint32_t)s.dTerm[i];
            t->termStep[i] = groups * (uint32_t)s.dTerm[i];
        }
    }
};

/* The walk of one span in groups of N positions; false, having drawn
 * nothing, for a span whose depths or colour terms leave 32 bits, which the
 * one-at-a-time walk draws. `scalar` is the family's one-at-a-time pixel
 * stage for the span: a group whose coordinates leave what lanes hold, or
 * with four lanes one not wholly inside the span, goes to it, moved on to
 * the group's first position. `t` holds what serves each span of the
 * triangle. */
template <typename Layout, typename Texel, typename Depth, bool Four, int N, typename Pixel, typename LaneStage>
KY_SW_INLINE bool KySWTexWalkLanes(const TKyDrawPrivate *p, const KySWTexSetup &s, const KySWTexSpan &sp,
                                   const KySWTexStart &start, Pixel &scalar, const KySWDither &dither,
                                   KySWTexTriangleLanes<N> &t) {
    KySWTexSums<N>(&sums)[3] = t.sums;
    using L = KySWLanes<N>;
    using Words = typename L::Words;
    using Ints = typename L::Ints;
    using Floats = typename L::Floats;
    static_assert(Layout::kBytes == 4 && (Depth::kBytes == 0 || Depth::kBytes == 4), "32-bit pixels and depths");
    constexpr bool kDepth = Depth::kBytes != 0;
    constexpr int kAll = (1 << N) - 1;

    const int64_t count = sp.count, skip = sp.skip;
    const int64_t z0 = kDepth ? KySWTexStartDepth(s, sp) : 0, dz = kDepth ? s.dZ : 0;
    /* a linear value at the first and last positions drawn lies from 0 to
     * 2^bits - 1 at both (and so between them) when neither has a bit from
     * bit `bits` up, the sign's among them */
    if (kDepth && (uint64_t)((z0 + skip * dz) | (z0 + (count - 1) * dz)) >> 32 != 0) return false;
    /* a span whose terms stay from 0 to 255 at every position drawn keeps them without clamping */
    bool termsKept = true;
    for (int i = 0; i < kKySWTerms; ++i) {
        if (!(LaneStage::kTerms & (1 << i))) continue;
        const int64_t first = sp.edgeTerm[i] + skip * s.dTerm[i], last = sp.edgeTerm[i] + (count - 1) * s.dTerm[i];
        if ((uint64_t)(first | last) >> 24 == 0) continue;
        termsKept = false;
        if (first < INT32_MIN || first > INT32_MAX || last < INT32_MIN || last > INT32_MAX) return false;
    }

    const bool forward = s.direction > 0;
    const Ints lane = t.lane;
    const uintptr_t firstPixel =
        reinterpret_cast<uintptr_t>(p->baseAddr + sp.row * p->rowBytes + sp.FirstDrawn(s.direction) * 4);
    const uintptr_t firstDepth =
        kDepth ? reinterpret_cast<uintptr_t>(KySWDepthAt(p, sp.FirstDrawn(s.direction), sp.row)) : 0;
    const ptrdiff_t stride = forward ? 4 : -4;
    /* the offset of the lowest address of the group's lanes from the first drawn */
    uintptr_t groupOffset = (uintptr_t)(((forward ? 0 : N - 1) - skip) * stride);
    /* a group starts at an even position, so each lane keeps its dither offset */
    const uintptr_t table0 = reinterpret_cast<uintptr_t>(dither.Table(sp.start, sp.row));
    const uint32_t offsetEven = (uint32_t)(table0 - reinterpret_cast<uintptr_t>(KySWClampTable)),
                   offsetOdd = offsetEven ^ (uint32_t)dither.columnStep;
    const Words ditherLanes = (Words)((lane & 1) == 0 ? (int32_t)offsetEven : (int32_t)offsetOdd);
    const uint8_t *texels = s.level.texels;
    const uint32_t uMask = s.level.uMask, vMask = s.level.vMask;
    const int lw = s.level.lw;

    /* the running lanes: positions, depths and terms */
    Ints at = lane;
    Words z = (uint32_t)z0 + t.zRamp;
    const Words &zStep = t.zStep;
    Ints term[kKySWTerms];
    const Words(&termStep)[kKySWTerms] = t.termStep;
    for (int i = 0; i < kKySWTerms; ++i) term[i] = (Ints)((uint32_t)sp.edgeTerm[i] + t.termRamp[i]);

    /* the schedule's running values: per pixel, those of the group's first
     * position; four-pixel, those of the next exact position after it, and
     * the exact coordinates at the group's first position (as in `ends`) */
    float w = start.w, u = start.u, v = start.v;
    if constexpr (!Four) sums[0].x = w, sums[1].x = u, sums[2].x = v;
    using Floats4 = typename KySWLaneTypes<4>::Floats;
    /* the exact coordinates at a group's quad ends: with sixteen lanes u at
     * the four, then v; with eight u at the two, then v; with four u and v */
    constexpr int kEnds = N == 16 ? 8 : 4;
    using Ends = typename KySWLaneTypes<kEnds>::Ints;
    using EndsF = typename KySWLaneTypes<kEnds>::Floats;
    Ends previous{};
    bool previousFits = false;
    /* four-pixel: u, v and w side by side, each lane's additions those of
     * the value alone */
    Floats4 uvw{}, step4{};
    if constexpr (Four) {
        const float reciprocal = 1.0f / w;
        const int32_t u0 = (int32_t)KySWTexCoord(reciprocal, u), v0 = (int32_t)KySWTexCoord(reciprocal, v);
        if constexpr (N == 16)
            previous = Ends{0, 0, 0, u0, 0, 0, 0, v0};
        else
            previous = N == 8 ? Ends{0, u0, 0, v0} : Ends{u0, v0, u0, v0};
        previousFits = KySWTexFits(u0) && KySWTexFits(v0);
        step4 = Floats4{s.dU4, s.dV4, s.dW4, 0.0f};
        uvw = Floats4{u, v, w, 0.0f} + step4;
    }

    /* What a group's draw needs of its coordinates, made a group ahead so
     * that its texels are fetched while the group before draws. */
    struct Group {
        Words valid;
        int validBits;
        bool inLanes;
        /* tested less-than: the depths stored at the group's lanes, and the
         * lanes that pass (lane bits in sixteen lanes) */
        Words stored, pass;
        uint32_t passBits;
        Floats W, U, V; /* per pixel: the schedule's values, in position order */
        int64_t eu[N / 4 + 1], ev[N / 4 + 1];
        Words texel;
    };
    /* With eight lanes a group is drawn in lanes only where all its
     * positions lie in the row, which it reads and stores whole (a store
     * under a mask is slow on some processors with AVX2); one that reaches
     * past an end of the row, at most the first and last of a span, is
     * drawn one at a time. The group's lowest column lies from 0 to
     * width - N for the positions from rowLow to rowLow + rowSpan. */
    const int64_t width = p->width;
    const int64_t rowLow = forward ? -sp.start : sp.start - (width - 1);
    const uint64_t rowSpan = (uint64_t)(width - N);
    auto inRow = [&](int64_t position) KY_SW_ALWAYS_INLINE {
        return width >= N && (uint64_t)(position - rowLow) <= rowSpan;
    };
    /* A group is tested against the z buffer as it is prepared, before its
     * coordinates and texels: one whose positions all lie behind what is
     * stored draws nothing, whichever walk would draw it, and is passed
     * over whole. The groups before it in the span touch none of its
     * depths, so what it reads stays true until it draws. */
    constexpr bool kEarlyDepth = kDepth && Depth::kTest != kKySWZAlways;
    auto prepare = [&](const Ints &at, int64_t position, const Words &zAt, uintptr_t offset,
                       Group &g) KY_SW_ALWAYS_INLINE {
        Words valid{};
        int validBits;
        if (__builtin_expect(position >= skip && position + N <= count, 1)) {
            valid = ~Words{}, validBits = kAll;
        } else if constexpr (N == 16) {
            validBits = KySWTexInside16(at, (int32_t)skip, (int32_t)count);
        } else {
            valid = (Words)((at >= (int32_t)skip) & (at < (int32_t)count));
            validBits = KySWMaskBits(valid);
        }
        /* the coordinates of the group's positions in lanes, and one at a
         * time (position order) should the group fall back */
        Ints column{}, row{};
        bool inLanes = validBits != 0 && (N == 16 || (N == 8 ? inRow(position) : validBits == kAll));
        if constexpr (kEarlyDepth) {
            if (inLanes) {
                const uintptr_t depthAt = firstDepth + offset;
                Words stored;
                if constexpr (N == 16) {
                    KySWMaskedLoad16(stored, depthAt, (uint32_t)validBits);
                    const uint32_t passBits = KySWBelow16((uint32_t)validBits, zAt, stored);
                    g.passBits = passBits;
                    if (passBits == 0) validBits = 0, inLanes = false;
                } else {
                    L::Load(stored, reinterpret_cast<const void *>(depthAt));
                    const Words pass = valid & (Words)(zAt < stored);
                    g.pass = pass;
                    if (KySWMaskBits(pass) == 0) validBits = 0, inLanes = false;
                }
                g.stored = stored;
            }
        }
        g.valid = valid, g.validBits = validBits;
        Floats W, U, V;
        int64_t *eu = g.eu, *ev = g.ev;
        if constexpr (!Four) {
            sums[0].Next(W), sums[1].Next(U), sums[2].Next(V);
            if (inLanes) {
                /* reversed as coordinates */
                const Floats reciprocal = 1.0f / W;
                /* truncation within 32 bits is the 64-bit truncation's low half;
                 * a lane answering INT32_MIN may lie beyond, and sends the group
                 * (whatever lanes the span holds) one at a time */
                Ints x, y;
                KySWTruncated(reciprocal * U, x), KySWTruncated(reciprocal * V, y);
                if constexpr (N == 16)
                    inLanes = KySWTexLowest16(x, y) == 0;
                else
                    inLanes = KySWMaskBits((Words)((x == INT32_MIN) | (y == INT32_MIN))) == 0;
                column = x >> 5, row = y >> 5;
                if (!forward) KySWLaneTypes<N>::Reverse(column), KySWLaneTypes<N>::Reverse(row);
            }
        } else {
            /* the exact coordinates at the group's quad ends, as in `previous` */
            EndsF numerator, divisor;
            if constexpr (N == 16) {
                const Floats4 second = uvw + step4, third = second + step4, fourth = third + step4;
                const Floats4 early = __builtin_shufflevector(uvw, second, 0, 4, 1, 5),
                              late = __builtin_shufflevector(third, fourth, 0, 4, 1, 5);
                const Floats4 earlyW = __builtin_shufflevector(uvw, second, 2, 6, 2, 6),
                              lateW = __builtin_shufflevector(third, fourth, 2, 6, 2, 6);
                numerator = __builtin_shufflevector(early, late, 0, 1, 4, 5, 2, 3, 6, 7);
                divisor = __builtin_shufflevector(earlyW, lateW, 0, 1, 4, 5, 0, 1, 4, 5);
                uvw = fourth + step4;
            } else if constexpr (N == 8) {
                const Floats4 second = uvw + step4;
                numerator = __builtin_shufflevector(uvw, second, 0, 4, 1, 5);
                divisor = __builtin_shufflevector(uvw, second, 2, 6, 2, 6);
                uvw = second + step4;
            } else {
                numerator = __builtin_shufflevector(uvw, uvw, 0, 1, 0, 1);
                divisor = __builtin_shufflevector(uvw, uvw, 2, 2, 2, 2);
                uvw += step4;
            }
            const EndsF exact = (1.0f / divisor) * numerator;
            const typename KySWLaneTypes<kEnds>::Words fit =
                (typename KySWLaneTypes<kEnds>::Words)((exact > -1073741824.0f) & (exact < 1073741824.0f));
            Ends ends;
            bool endsFit = true;
            if (__builtin_expect(KySWMaskBits(fit) == (1 << kEnds) - 1, 1)) {
                ends = __builtin_convertvector(exact, Ends);
            } else {
                /* beyond what lanes convert: one at a time, as the walk of one pixel at a time */
                for (int k = 0; k < kEnds; ++k) {
                    ends[k] = (int32_t)KySWTexCoord(1.0f / divisor[k], numerator[k]);
                    endsFit &= KySWTexFits(ends[k]);
                }
            }
            inLanes &= endsFit && previousFits;
            if (inLanes) {
                /* a and b: each quad's exact ends */
                Ints au, bu, av, bv;
                if constexpr (N == 16) {
                    au = __builtin_shufflevector(previous, ends, 3, 3, 3, 3, 8, 8, 8, 8, 9, 9, 9, 9, 10, 10, 10, 10);
                    bu = __builtin_shufflevector(previous, ends, 8, 8, 8, 8, 9, 9, 9, 9, 10, 10, 10, 10, 11, 11, 11,
                                                 11);
                    av = __builtin_shufflevector(previous, ends, 7, 7, 7, 7, 12, 12, 12, 12, 13, 13, 13, 13, 14, 14,
                                                 14, 14);
                    bv = __builtin_shufflevector(previous, ends, 12, 12, 12, 12, 13, 13, 13, 13, 14, 14, 14, 14, 15,
                                                 15, 15, 15);
                } else if constexpr (N == 8) {
                    au = __builtin_shufflevector(previous, ends, 1, 1, 1, 1, 4, 4, 4, 4);
                    bu = __builtin_shufflevector(previous, ends, 4, 4, 4, 4, 5, 5, 5, 5);
                    av = __builtin_shufflevector(previous, ends, 3, 3, 3, 3, 6, 6, 6, 6);
                    bv = __builtin_shufflevector(previous, ends, 6, 6, 6, 6, 7, 7, 7, 7);
                } else {
                    au = __builtin_shufflevector(previous, ends, 0, 0, 0, 0);
                    bu = __builtin_shufflevector(previous, ends, 4, 4, 4, 4);
                    av = __builtin_shufflevector(previous, ends, 1, 1, 1, 1);
                    bv = __builtin_shufflevector(previous, ends, 5, 5, 5, 5);
                }
                KySWTexQuarters<N>(au, bu, column), KySWTexQuarters<N>(av, bv, row);
                if (!forward) KySWLaneTypes<N>::Reverse(column), KySWLaneTypes<N>::Reverse(row);
            } else if (validBits != 0) {
                if constexpr (N == 16) {
                    eu[0] = previous[3], ev[0] = previous[7];
                    for (int k = 0; k < 4; ++k) eu[k + 1] = ends[k], ev[k + 1] = ends[k + 4];
                } else if constexpr (N == 8) {
                    eu[0] = previous[1], eu[1] = ends[0], eu[2] = ends[1];
                    ev[0] = previous[3], ev[1] = ends[2], ev[2] = ends[3];
                } else {
                    eu[0] = previous[0], eu[1] = ends[0];
                    ev[0] = previous[1], ev[1] = ends[1];
                }
            }
            previous = ends, previousFits = endsFit;
        }
        g.inLanes = inLanes;
        if constexpr (!Four)
            if (!inLanes) g.W = W, g.U = U, g.V = V;
        if (inLanes) {
            const Words index = (((Words)row & vMask) << lw) | ((Words)column & uMask);
            if constexpr (N == 8 && sizeof(typename Texel::Word) == 4) {
                KySWGather8(g.texel, texels, index);
            } else if constexpr (N == 16 && sizeof(typename Texel::Word) == 4) {
                KySWGather16(g.texel, texels, index);
            } else {
                uint32_t fetched[N];
                for (int j = 0; j < N; ++j) {
                    typename Texel::Word t;
                    memcpy(&t, texels + (size_t)index[j] * sizeof t, sizeof t);
                    fetched[j] = t;
                }
                memcpy(&g.texel, fetched, sizeof fetched);
            }
        }
    };

    int64_t scalarAt = 0; /* the position the one-at-a-time stage stands at */
    Group groups[2];
    Group *ahead = &groups[0], *now = &groups[1];
    prepare(at, 0, z, groupOffset, *ahead);
    for (int64_t position = 0; position < count; position += N) {
        Group *const swap = now;
        now = ahead, ahead = swap;
        const Group &g = *now;
        if (position + N < count)
            prepare(at + N, position + N, z + zStep, groupOffset + (uintptr_t)(N * stride), *ahead);
        const Words valid = g.valid;
        const int validBits = g.validBits;
        const Floats &W = g.W, &U = g.U, &V = g.V;
        const int64_t *eu = g.eu, *ev = g.ev;
        if (!g.inLanes) {
            /* one at a time, from the group's first position */
            if (validBits != 0) {
                scalar.Pass(position - scalarAt);
                const int64_t end = position + N < count ? position + N : count;
                for (int64_t k = position; k < end; ++k) {
                    const int j = (int)(k - position);
                    int64_t c, r;
                    if constexpr (!Four) {
                        const float reciprocal = 1.0f / W[j];
                        c = KySWTexCoord(reciprocal, U[j]) >> 5, r = KySWTexCoord(reciprocal, V[j]) >> 5;
                    } else {
                        const int q = j / 4, place4 = j % 4;
                        const int64_t uh = (eu[q] + eu[q + 1]) >> 1, vh = (ev[q] + ev[q + 1]) >> 1;
                        c = place4 == 0   ? eu[q] >> 5
                            : place4 == 1 ? (uh + eu[q]) >> 6
                            : place4 == 2 ? uh >> 5
                                          : (uh + eu[q + 1]) >> 6;
                        r = place4 == 0   ? ev[q] >> 5
                            : place4 == 1 ? (vh + ev[q]) >> 6
                            : place4 == 2 ? vh >> 5
                                          : (vh + ev[q + 1]) >> 6;
                    }
                    scalar(c, r);
                }
                scalarAt = end;
            }
        } else {
            KySWTexLaneInput<N> in{};
            in.texel = g.texel;
            /* the lanes past the span's ends are not drawn, whatever their terms */
            if (termsKept) {
                for (int i = 0; i < kKySWTerms; ++i)
                    if (LaneStage::kTerms & (1 << i)) in.term[i] = (Words)(term[i] >> 16);
            } else {
                for (int i = 0; i < kKySWTerms; ++i)
                    if (LaneStage::kTerms & (1 << i)) KySWTermKept(term[i], in.term[i]);
            }
            in.dither = ditherLanes;
            Words colour, draws;
            LaneStage::Lanes(in, colour, draws);

            const uintptr_t pixelAt = firstPixel + groupOffset;
            if constexpr (N == 16) {
                /* sixteen lanes compare and store under masks of lane bits */
                uint32_t passBits = (uint32_t)validBits;
                const uint32_t drawBits = (uint32_t)KySWMaskBits(draws);
                if constexpr (kDepth) {
                    const uintptr_t depthAt = firstDepth + groupOffset;
                    uint32_t depthBits = passBits;
                    if constexpr (kEarlyDepth) passBits = g.passBits, depthBits = passBits & drawBits;
                    KySWMaskedStore16(depthAt, depthBits, z);
                }
                KySWMaskedStore16(pixelAt, passBits & drawBits, colour);
            } else {
                /* the group lies in the row: read whole, blended, stored whole */
                Words pass = valid, depthStore = valid;
                if constexpr (kDepth) {
                    const uintptr_t depthAt = firstDepth + groupOffset;
                    Words stored, kept;
                    if constexpr (kEarlyDepth) {
                        stored = g.stored, pass = g.pass, depthStore = pass & draws;
                    } else {
                        L::Load(stored, reinterpret_cast<const void *>(depthAt));
                    }
                    KySWSelect<N>(kept, depthStore, z, stored);
                    L::Store(reinterpret_cast<void *>(depthAt), kept);
                }
                const Words drawn = pass & draws;
                Words old, kept;
                L::Load(old, reinterpret_cast<const void *>(pixelAt));
                KySWSelect<N>(kept, drawn, colour, old);
                L::Store(reinterpret_cast<void *>(pixelAt), kept);
            }
        }
        at += N;
        groupOffset += (uintptr_t)(N * stride);
        if constexpr (kDepth) z += zStep;
        for (int i = 0; i < kKySWTerms; ++i)
            if (LaneStage::kTerms & (1 << i)) term[i] = (Ints)((Words)term[i] + termStep[i]);
    }
    return true;
}

#endif
