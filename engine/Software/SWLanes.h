/*
 * The width of the software engine's vector spans, chosen once for the
 * processor: eight 32-bit lanes where it has AVX2, four (SSE2, which every
 * x86-64 has) otherwise; where it has AVX-512 as well, the row walk of
 * large Gouraud triangles of 32-bit pixels and the textured walks
 * (SWTexLanes.h) run sixteen. A span loop is written once over a
 * lane count; the lanes are the compiler's generic vectors, so the same
 * template compiles to SSE2 in an ordinary function, to AVX2 inside one
 * built for it (KY_SW_WIDE) and to AVX-512 inside one built for that
 * (KY_SW_WIDEST), and the library runs on a processor without either.
 */
#ifndef KY_SW_LANES_H
#define KY_SW_LANES_H

#include <immintrin.h>
#include <stdint.h>
#include <string.h>

/* The attribute of a function whose loops run eight lanes: only called
 * when KySWWideLanes() answers true. */
#define KY_SW_WIDE __attribute__((target("avx2")))
/* The attribute of a function whose loops run sixteen lanes: only called
 * when KySWWidestLanes() answers true. Such a function holds integer code
 * only, so that no floating-point result can differ from the narrower
 * routines'. */
#define KY_SW_WIDEST __attribute__((target("avx2,avx512f")))
/* A pixel-by-pixel walk compiled inside an eight-lane routine is kept
 * scalar: vectorised, its conditional stores of pixel and depth become
 * masked stores, many times slower than plain ones on processors with AVX2
 * and no AVX-512. */
#if defined(__GNUC__) && !defined(__clang__)
#define KY_SW_SCALAR __attribute__((optimize("no-tree-vectorize")))
#else
#define KY_SW_SCALAR
#endif
/* Inlined into its caller whatever the optimisation level, so that a span
 * loop is compiled for the caller's processor: KY_SW_INLINE a function,
 * KY_SW_ALWAYS_INLINE a lambda, and KY_SW_FLATTEN everything a routine
 * calls. A build with sanitizers or coverage (VG_INSTRUMENTED) leaves the
 * inlining to the compiler: there each forced copy carries checks of its
 * own, and the nested copies of the span templates come to megabytes of
 * code a file, minutes to compile, while the lanes give the same values
 * whichever instructions carry them (no lanes pass by value, which the
 * compilers refuse or warn of across a change of processor). */
#ifdef VG_INSTRUMENTED
#define KY_SW_ALWAYS_INLINE
#define KY_SW_FLATTEN
#else
#define KY_SW_ALWAYS_INLINE __attribute__((always_inline))
#define KY_SW_FLATTEN __attribute__((flatten))
#endif
#define KY_SW_INLINE inline KY_SW_ALWAYS_INLINE

/* The vector types of N lanes: 32-bit words, signed words and floats, the
 * lane numbers, and lanes in the other order. */
template <int N>
struct KySWLaneTypes;
template <>
struct KySWLaneTypes<4> {
    typedef uint32_t Words __attribute__((vector_size(16)));
    typedef int32_t Ints __attribute__((vector_size(16)));
    typedef float Floats __attribute__((vector_size(16)));
    static KY_SW_INLINE void Index(Words &w) { w = Words{0, 1, 2, 3}; }
    template <typename V>
    static KY_SW_INLINE void Reverse(V &v) {
        v = __builtin_shufflevector(v, v, 3, 2, 1, 0);
    }
};
template <>
struct KySWLaneTypes<8> {
    typedef uint32_t Words __attribute__((vector_size(32)));
    typedef int32_t Ints __attribute__((vector_size(32)));
    typedef float Floats __attribute__((vector_size(32)));
    static KY_SW_INLINE void Index(Words &w) { w = Words{0, 1, 2, 3, 4, 5, 6, 7}; }
    template <typename V>
    static KY_SW_INLINE void Reverse(V &v) {
        v = __builtin_shufflevector(v, v, 7, 6, 5, 4, 3, 2, 1, 0);
    }
};

template <>
struct KySWLaneTypes<16> {
    typedef uint32_t Words __attribute__((vector_size(64)));
    typedef int32_t Ints __attribute__((vector_size(64)));
    typedef float Floats __attribute__((vector_size(64)));
    static KY_SW_INLINE void Index(Words &w) { w = Words{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}; }
    template <typename V>
    static KY_SW_INLINE void Reverse(V &v) {
        v = __builtin_shufflevector(v, v, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    }
};

/* N lanes and what the span loops do with them. Lanes pass by reference:
 * a function that takes or answers eight lanes by value has another ABI
 * without AVX than with it. */
template <int N>
struct KySWLanes : KySWLaneTypes<N> {
    static constexpr int kCount = N;
    using Words = typename KySWLaneTypes<N>::Words;

    static KY_SW_INLINE void Load(Words &w, const void *at) { memcpy(&w, at, sizeof w); }
    static KY_SW_INLINE void Store(void *at, const Words &w) { memcpy(at, &w, sizeof w); }
    /* Lane j holds first + j step (wrapping), or with `reversed` first + (N - 1 - j) step. */
    static KY_SW_INLINE void Ramp(Words &w, uint32_t first, uint32_t step, bool reversed) {
        Words index;
        KySWLaneTypes<N>::Index(index);
        if (reversed) index = (uint32_t)(N - 1) - index;
        w = first + index * step;
    }
};

/* Four doubles, floats and 64-bit integers: the per-triangle setup
 * computes its three edges and four quantities side by side. */
typedef double KySWDoubles __attribute__((vector_size(32)));
typedef float KySWFloats __attribute__((vector_size(16)));
typedef int64_t KySWInt64s __attribute__((vector_size(32)));

using KySWWords8 = KySWLaneTypes<8>::Words;
/* Lanes of a where mask is all ones, of b where it is zero: one blend.
 * The eight-lane loops draw a group that runs past a span's end this way,
 * reading the row's pixels and depths whole and storing them whole, where a
 * store under a mask (vpmaskmovd) would touch only the span's: such stores
 * are many times slower than a blend and a store on some processors with
 * AVX2 and no AVX-512. */
KY_SW_WIDE inline void KySWSelect8(KySWWords8 &out, const KySWWords8 &mask, const KySWWords8 &a, const KySWWords8 &b) {
    __m256i m, x, y;
    memcpy(&m, &mask, sizeof m);
    memcpy(&x, &a, sizeof x);
    memcpy(&y, &b, sizeof y);
    const __m256i chosen = _mm256_blendv_epi8(y, x, m);
    memcpy(&out, &chosen, sizeof out);
}
/* The same in N lanes: eight through KySWSelect8, four by masks. */
template <int N>
KY_SW_INLINE void KySWSelect(typename KySWLaneTypes<N>::Words &out, const typename KySWLaneTypes<N>::Words &mask,
                             const typename KySWLaneTypes<N>::Words &a, const typename KySWLaneTypes<N>::Words &b) {
    static_assert(N == 4 || N == 8, "sixteen lanes draw under masks of lane bits");
    if constexpr (N == 8)
        KySWSelect8(out, mask, a, b);
    else
        out = (mask & a) | (~mask & b);
}
/* The lower of a and b in each lane, unsigned. */
KY_SW_WIDE inline void KySWLowest8(KySWWords8 &lowest, const KySWWords8 &a, const KySWWords8 &b) {
    __m256i x, y;
    memcpy(&x, &a, sizeof x);
    memcpy(&y, &b, sizeof y);
    const __m256i low = _mm256_min_epu32(x, y);
    memcpy(&lowest, &low, sizeof lowest);
}

/* The 32-bit pixels of eight lanes of 16.16 channels, r carrying the
 * alpha in its top byte: r's top half, g's integer part in the second byte
 * and b's in the first; two operations fewer than masks and shifts. */
KY_SW_WIDE inline void KySWPackARGB8(KySWWords8 &colour, const KySWWords8 &r, const KySWWords8 &g,
                                     const KySWWords8 &b) {
    __m256i x, y, z;
    memcpy(&x, &r, sizeof x);
    memcpy(&y, &g, sizeof y);
    memcpy(&z, &b, sizeof z);
    /* each lane's byte 2 to its byte 1, the other bytes zero */
    const __m256i green = _mm256_setr_epi32((int)0x80800280u, (int)0x80800680u, (int)0x80800A80u, (int)0x80800E80u,
                                            (int)0x80800280u, (int)0x80800680u, (int)0x80800A80u, (int)0x80800E80u);
    const __m256i packed =
        _mm256_or_si256(_mm256_blend_epi16(x, _mm256_srli_epi32(z, 16), 0x55), _mm256_shuffle_epi8(y, green));
    memcpy(&colour, &packed, sizeof colour);
}
/* The same in N lanes: eight through KySWPackARGB8, others by masks and
 * shifts. */
template <int N>
KY_SW_INLINE void KySWPackARGB32(typename KySWLaneTypes<N>::Words &colour, const typename KySWLaneTypes<N>::Words &r,
                                 const typename KySWLaneTypes<N>::Words &g,
                                 const typename KySWLaneTypes<N>::Words &b) {
    if constexpr (N == 8)
        KySWPackARGB8(colour, r, g, b);
    else
        colour = (r & 0xFFFF0000u) | ((g >> 8) & 0xFF00u) | (b >> 16);
}
/* The mask of the first n (0 to 8) lanes of eight, or with `last` of the
 * last n, from one load. */
extern const int32_t kKySWLaneMasks8[24];
KY_SW_WIDE inline void KySWFirstLanes8(KySWWords8 &mask, uint32_t n, bool last) {
    memcpy(&mask, kKySWLaneMasks8 + (last ? n : 16 - n), sizeof mask);
}
/* Whether four 64-bit values (first) and those `last` steps on (first +
 * last x step, exactly: last is below 2^32) have no bit where `outside`
 * has one. */
KY_SW_WIDE inline bool KySWEndsInside(const KySWInt64s &first, const KySWInt64s &step, uint32_t last,
                                      const KySWInt64s &outside) {
    __m256i v, s, o;
    memcpy(&v, &first, sizeof v);
    memcpy(&s, &step, sizeof s);
    memcpy(&o, &outside, sizeof o);
    const __m256i n = _mm256_set1_epi64x((long long)last);
    const __m256i low = _mm256_mul_epu32(s, n);
    const __m256i high = _mm256_slli_epi64(_mm256_mul_epu32(_mm256_srli_epi64(s, 32), n), 32);
    const __m256i end = _mm256_add_epi64(v, _mm256_add_epi64(low, high));
    return _mm256_testz_si256(_mm256_or_si256(v, end), o);
}

/* Sixteen lanes loaded, compared and stored under a mask of lane bits
 * (bit j for lane j), no memory touched where a bit is clear. Called only
 * from the sixteen-lane loops. */
using KySWWords16 = KySWLaneTypes<16>::Words;
KY_SW_WIDEST inline void KySWMaskedLoad16(KySWWords16 &w, uintptr_t at, uint32_t mask) {
    const __m512i loaded = _mm512_maskz_loadu_epi32((__mmask16)mask, reinterpret_cast<const void *>(at));
    memcpy(&w, &loaded, sizeof w);
}
KY_SW_WIDEST inline void KySWMaskedStore16(uintptr_t at, uint32_t mask, const KySWWords16 &w) {
    __m512i v;
    memcpy(&v, &w, sizeof v);
    _mm512_mask_storeu_epi32(reinterpret_cast<void *>(at), (__mmask16)mask, v);
}
/* The lanes of `mask` where a is below b, unsigned. */
KY_SW_WIDEST inline uint32_t KySWBelow16(uint32_t mask, const KySWWords16 &a, const KySWWords16 &b) {
    __m512i x, y;
    memcpy(&x, &a, sizeof x);
    memcpy(&y, &b, sizeof y);
    return (uint32_t)_mm512_mask_cmplt_epu32_mask((__mmask16)mask, x, y);
}

/* Whether spans run eight lanes: the processor's answer, unless a test
 * chose. */
extern bool KySWWideLanesChosen;
inline bool KySWWideLanes(void) { return KySWWideLanesChosen; }
/* Whether the plain Gouraud spans of 32-bit pixels run sixteen lanes
 * (always with eight lanes chosen for the rest). */
extern bool KySWWidestLanesChosen;
inline bool KySWWidestLanes(void) { return KySWWidestLanesChosen; }
/* Tests draw each scene every way: 16 chooses sixteen lanes (only where
 * the processor has AVX-512; answers false otherwise), 8 eight (only where
 * it has AVX2), 4 four, 0 the processor's own choice again. */
bool KySWChooseLanes(int lanes);
/* Whether the processor can run the eight-lane spans. */
bool KySWProcessorHasWideLanes(void);
/* Whether the processor can run the sixteen-lane spans. */
bool KySWProcessorHasWidestLanes(void);

#endif
