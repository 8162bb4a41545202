/*
 * The width of the software engine's vector spans, chosen once for the
 * processor: eight 32-bit lanes where it has AVX2, four (SSE2, which every
 * x86-64 has) otherwise. A span loop is written once over a lane count; the
 * lanes are the compiler's generic vectors, so the same template compiles
 * to SSE2 in an ordinary function and to AVX2 inside one built for it
 * (KY_SW_WIDE), and the library runs on a processor without AVX2.
 */
#ifndef KY_SW_LANES_H
#define KY_SW_LANES_H

#include <immintrin.h>
#include <stdint.h>
#include <string.h>

/* The attribute of a function whose loops run eight lanes: only called
 * when KySWWideLanes() answers true. */
#define KY_SW_WIDE __attribute__((target("avx2")))
/* Inlined into its caller whatever the optimisation level, so that a span
 * loop is compiled for the caller's processor. */
#define KY_SW_INLINE inline __attribute__((always_inline))

/* The vector types of N lanes: 32-bit words, signed words and floats, and
 * the lane numbers. */
template <int N>
struct KySWLaneTypes;
template <>
struct KySWLaneTypes<4> {
    typedef uint32_t Words __attribute__((vector_size(16)));
    typedef int32_t Ints __attribute__((vector_size(16)));
    typedef float Floats __attribute__((vector_size(16)));
    static KY_SW_INLINE void Index(Words &w) { w = Words{0, 1, 2, 3}; }
};
template <>
struct KySWLaneTypes<8> {
    typedef uint32_t Words __attribute__((vector_size(32)));
    typedef int32_t Ints __attribute__((vector_size(32)));
    typedef float Floats __attribute__((vector_size(32)));
    static KY_SW_INLINE void Index(Words &w) { w = Words{0, 1, 2, 3, 4, 5, 6, 7}; }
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

/* Eight lanes loaded and stored where a mask is all ones, no other memory
 * touched: the part of a group past a span's end. Called only from the
 * eight-lane loops. */
using KySWWords8 = KySWLaneTypes<8>::Words;
KY_SW_WIDE inline void KySWMaskedLoad8(KySWWords8 &w, uintptr_t at, const KySWWords8 &mask) {
    __m256i m;
    memcpy(&m, &mask, sizeof m);
    const __m256i loaded = _mm256_maskload_epi32(reinterpret_cast<const int *>(at), m);
    memcpy(&w, &loaded, sizeof w);
}
KY_SW_WIDE inline void KySWMaskedStore8(uintptr_t at, const KySWWords8 &mask, const KySWWords8 &w) {
    __m256i m, v;
    memcpy(&m, &mask, sizeof m);
    memcpy(&v, &w, sizeof v);
    _mm256_maskstore_epi32(reinterpret_cast<int *>(at), m, v);
}

/* Four doubles, floats and 64-bit integers: the per-triangle setup
 * computes its three edges and four quantities side by side. */
typedef double KySWDoubles __attribute__((vector_size(32)));
typedef float KySWFloats __attribute__((vector_size(16)));
typedef int64_t KySWInt64s __attribute__((vector_size(32)));

/* Whether spans run eight lanes: the processor's answer, unless a test
 * chose. */
extern bool KySWWideLanesChosen;
inline bool KySWWideLanes(void) { return KySWWideLanesChosen; }
/* Tests draw each scene both ways: 8 chooses eight lanes (only where the
 * processor has AVX2; answers false otherwise), 4 four, 0 the processor's
 * own choice again. */
bool KySWChooseLanes(int lanes);
/* Whether the processor can run the eight-lane spans. */
bool KySWProcessorHasWideLanes(void);

#endif
