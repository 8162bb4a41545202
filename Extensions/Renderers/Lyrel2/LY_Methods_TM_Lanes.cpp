/*
 * The trimesh loops that run in vector lanes: the facing test of a run of
 * triangles (with their unit normals where the unshared paths want them),
 * the vertex stage of shared untextured vertices (world point and normal,
 * device coordinates, the lighting of one directional light or of none,
 * each point once, at its own index or where its remap entry sends it),
 * the world points and normals of unshared ones, the clip classes of
 * points (shared, or every point with its device coordinates), the lit
 * points whose engine vertices colour the corners of unshared triangles,
 * and the engine's records of a run of triangles. They compute what the per-element routines compute,
 * operation for operation and in the same order, so every bit comes out
 * the same. A block's records are turned into arrays of each coordinate
 * and worked in the compiler's generic vectors: four lanes (SSE2) in the
 * ordinary build, eight in the copy built for AVX2, which runs where the
 * processor has it.
 */
#include "LY_TriMesh.h"

#include <immintrin.h>
#include <stddef.h>
#include <string.h>

#include <array>
#include <utility>

/* A function whose loops run eight lanes, called only where the processor has AVX2. */
#define LY_WIDE __attribute__((target("avx2")))
/* Inlined into its caller at every optimisation level, so that its loops
 * are compiled for the caller's processor. */
#define LY_INLINE inline __attribute__((always_inline))
/* Lanes are answered by value only from functions inlined into their
 * caller, so the two ABIs of eight lanes (with and without AVX) never meet. */
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

/* Elements per block: the block's working values stay in the first-level
 * cache. A multiple of the widest lanes. */
constexpr uint32_t kBlock = 64;

bool iProcessorHasWideLanes() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

bool gWideLanes = iProcessorHasWideLanes();

/* N lanes of floats and of 32-bit words, in the compiler's generic vectors:
 * SSE2 in an ordinary function, AVX2 in one built for it. */
template <int N>
struct TLYLanes;
template <>
struct TLYLanes<4> {
    typedef float F __attribute__((vector_size(16)));
    typedef uint32_t U __attribute__((vector_size(16)));
};
template <>
struct TLYLanes<8> {
    typedef float F __attribute__((vector_size(32)));
    typedef uint32_t U __attribute__((vector_size(32)));
};

template <typename V>
LY_INLINE V iLoad(const float *at) {
    V v;
    memcpy(&v, at, sizeof v);
    return v;
}
template <typename V>
LY_INLINE void iStore(float *at, const V &v) {
    memcpy(at, &v, sizeof v);
}
template <typename U>
LY_INLINE U iLoadWords(const uint32_t *at) {
    U u;
    memcpy(&u, at, sizeof u);
    return u;
}
template <typename V>
LY_INLINE V iSplat(float f) {
    V v = {};
    return v + f;
}

/* Four points of three floats (12 floats from `at`) into their x, y and z. */
typedef float TLYFour __attribute__((vector_size(16)));
LY_INLINE void iSplit3(const float *at, float *x, float *y, float *z) {
    TLYFour a, b, c;
    memcpy(&a, at, sizeof a);
    memcpy(&b, at + 4, sizeof b);
    memcpy(&c, at + 8, sizeof c);
    const TLYFour tx = __builtin_shufflevector(a, b, 0, 3, 6, 5), ty = __builtin_shufflevector(a, b, 1, 4, 7, 0),
                  tz = __builtin_shufflevector(a, b, 2, 5, 0, 1);
    const TLYFour vx = __builtin_shufflevector(tx, c, 0, 1, 2, 5), vy = __builtin_shufflevector(ty, c, 0, 1, 2, 6),
                  vz = __builtin_shufflevector(tz, c, 0, 1, 4, 7);
    memcpy(x, &vx, sizeof vx);
    memcpy(y, &vy, sizeof vy);
    memcpy(z, &vz, sizeof vz);
}
/* Four values of each of four arrays into four rows of four: rows[k] holds
 * a[k], b[k], c[k], d[k]. */
LY_INLINE void iRows4(const float *a, const float *b, const float *c, const float *d, TLYFour rows[4]) {
    TLYFour va, vb, vc, vd;
    memcpy(&va, a, sizeof va);
    memcpy(&vb, b, sizeof vb);
    memcpy(&vc, c, sizeof vc);
    memcpy(&vd, d, sizeof vd);
    const TLYFour ab0 = __builtin_shufflevector(va, vb, 0, 4, 1, 5), ab1 = __builtin_shufflevector(va, vb, 2, 6, 3, 7);
    const TLYFour cd0 = __builtin_shufflevector(vc, vd, 0, 4, 1, 5), cd1 = __builtin_shufflevector(vc, vd, 2, 6, 3, 7);
    rows[0] = __builtin_shufflevector(ab0, cd0, 0, 1, 4, 5);
    rows[1] = __builtin_shufflevector(ab0, cd0, 2, 3, 6, 7);
    rows[2] = __builtin_shufflevector(ab1, cd1, 0, 1, 4, 5);
    rows[3] = __builtin_shufflevector(ab1, cd1, 2, 3, 6, 7);
}

/* The first three columns of four rows of four: x[k], y[k], z[k] from rows[k]. */
LY_INLINE void iColumns3(const TLYFour rows[4], float *x, float *y, float *z) {
    const TLYFour a0 = __builtin_shufflevector(rows[0], rows[1], 0, 4, 1, 5),
                  a1 = __builtin_shufflevector(rows[0], rows[1], 2, 6, 3, 7);
    const TLYFour b0 = __builtin_shufflevector(rows[2], rows[3], 0, 4, 1, 5),
                  b1 = __builtin_shufflevector(rows[2], rows[3], 2, 6, 3, 7);
    const TLYFour vx = __builtin_shufflevector(a0, b0, 0, 1, 4, 5), vy = __builtin_shufflevector(a0, b0, 2, 3, 6, 7),
                  vz = __builtin_shufflevector(a1, b1, 0, 1, 4, 5);
    memcpy(x, &vx, sizeof vx);
    memcpy(y, &vy, sizeof vy);
    memcpy(z, &vz, sizeof vz);
}

/* The same in both halves of eight lanes: the first three columns of the
 * four rows of each half, x[k], y[k], z[k] from the low halves of rows[k]
 * and x[k + 4], y[k + 4], z[k + 4] from their high halves. */
typedef float TLYEight __attribute__((vector_size(32)));
LY_INLINE void iColumns3Eight(const TLYEight rows[4], float *x, float *y, float *z) {
    const TLYEight a0 = __builtin_shufflevector(rows[0], rows[1], 0, 8, 1, 9, 4, 12, 5, 13),
                   a1 = __builtin_shufflevector(rows[0], rows[1], 2, 10, 3, 11, 6, 14, 7, 15);
    const TLYEight b0 = __builtin_shufflevector(rows[2], rows[3], 0, 8, 1, 9, 4, 12, 5, 13),
                   b1 = __builtin_shufflevector(rows[2], rows[3], 2, 10, 3, 11, 6, 14, 7, 15);
    const TLYEight vx = __builtin_shufflevector(a0, b0, 0, 1, 8, 9, 4, 5, 12, 13),
                   vy = __builtin_shufflevector(a0, b0, 2, 3, 10, 11, 6, 7, 14, 15),
                   vz = __builtin_shufflevector(a1, b1, 0, 1, 8, 9, 4, 5, 12, 13);
    memcpy(x, &vx, sizeof vx);
    memcpy(y, &vy, sizeof vy);
    memcpy(z, &vz, sizeof vz);
}

/* iSplit3 in both halves of eight lanes: eight points of three floats (24
 * floats from `at`) into their x, y and z, points 0 to 3 split in the low
 * halves and 4 to 7 in the high ones. */
LY_INLINE void iSplit3Eight(const float *at, float *x, float *y, float *z) {
    TLYFour q[6];
    for (int k = 0; k < 6; ++k) memcpy(&q[k], at + 4 * k, sizeof q[k]);
    const TLYEight a = __builtin_shufflevector(q[0], q[3], 0, 1, 2, 3, 4, 5, 6, 7),
                   b = __builtin_shufflevector(q[1], q[4], 0, 1, 2, 3, 4, 5, 6, 7),
                   c = __builtin_shufflevector(q[2], q[5], 0, 1, 2, 3, 4, 5, 6, 7);
    const TLYEight tx = __builtin_shufflevector(a, b, 0, 3, 10, 9, 4, 7, 14, 13),
                   ty = __builtin_shufflevector(a, b, 1, 8, 11, 0, 5, 12, 15, 4),
                   tz = __builtin_shufflevector(a, b, 2, 9, 0, 1, 6, 13, 4, 5);
    const TLYEight vx = __builtin_shufflevector(tx, c, 0, 1, 2, 9, 4, 5, 6, 13),
                   vy = __builtin_shufflevector(ty, c, 0, 1, 2, 10, 4, 5, 6, 14),
                   vz = __builtin_shufflevector(tz, c, 0, 1, 8, 11, 4, 5, 12, 15);
    memcpy(x, &vx, sizeof vx);
    memcpy(y, &vy, sizeof vy);
    memcpy(z, &vz, sizeof vz);
}

/* iRows4 in both halves of eight lanes: rows[k] holds a[k], b[k], c[k],
 * d[k] in its low half and a[k + 4], b[k + 4], c[k + 4], d[k + 4] in its
 * high half. */
LY_INLINE void iRows4Eight(const TLYEight &a, const TLYEight &b, const TLYEight &c, const TLYEight &d,
                           TLYEight rows[4]) {
    const TLYEight ab0 = __builtin_shufflevector(a, b, 0, 8, 1, 9, 4, 12, 5, 13),
                   ab1 = __builtin_shufflevector(a, b, 2, 10, 3, 11, 6, 14, 7, 15);
    const TLYEight cd0 = __builtin_shufflevector(c, d, 0, 8, 1, 9, 4, 12, 5, 13),
                   cd1 = __builtin_shufflevector(c, d, 2, 10, 3, 11, 6, 14, 7, 15);
    rows[0] = __builtin_shufflevector(ab0, cd0, 0, 1, 8, 9, 4, 5, 12, 13);
    rows[1] = __builtin_shufflevector(ab0, cd0, 2, 3, 10, 11, 6, 7, 14, 15);
    rows[2] = __builtin_shufflevector(ab1, cd1, 0, 1, 8, 9, 4, 5, 12, 13);
    rows[3] = __builtin_shufflevector(ab1, cd1, 2, 3, 10, 11, 6, 7, 14, 15);
}

/* n records of three floats a `stride` of floats apart (3 or 6) from `at`
 * into arrays of each coordinate, the tail up to whole lanes with zeros:
 * eight at a time in eight lanes, four at a time otherwise. */
template <int N, int Stride = 3>
LY_INLINE void iSplitPoints(const float *at, uint32_t n, uint32_t lanes, float *x, float *y, float *z) {
    const uint32_t whole = n / 4 * 4;
    uint32_t split = 0;
    if constexpr (Stride == 3) {
        if constexpr (N == 8)
            for (; split + 8 <= whole; split += 8) iSplit3Eight(at + 3 * split, x + split, y + split, z + split);
        for (; split < whole; split += 4) iSplit3(at + 3 * split, x + split, y + split, z + split);
    }
    for (uint32_t i = split; i < n; ++i) x[i] = at[Stride * i], y[i] = at[Stride * i + 1], z[i] = at[Stride * i + 2];
    for (uint32_t i = n; i < lanes; ++i) x[i] = y[i] = z[i] = 0;
}

/* LYiVertex_ClampComponent in lanes. */
template <int N>
LY_INLINE typename TLYLanes<N>::F iClamp(const typename TLYLanes<N>::F &c) {
    typedef typename TLYLanes<N>::U U;
    typedef typename TLYLanes<N>::F F;
    const U b = (U)c;
    const U zero = {};
    const U nan = (b & 0x7FFFFFFFu) > 0x7F800000u;
    const U limit = ((b & 0x80000000u) != 0u) | nan ? zero : zero + 0x3F7FFF58u;
    return (F)((b >> 23) <= 126u ? b : limit);
}

/* The fast reciprocal square root of each of n values, in place
 * (LYiFastMath_InvSqrt): in four lanes one value at a time, in eight with
 * the table lookups gathered (n a multiple of eight there), one call per
 * block. */
LY_WIDE void iInvSqrtGathered(float *s, uint32_t n) {
    const int *log2 = reinterpret_cast<const int *>(LYgFastMathTables.log2);
    const int *exp2 = reinterpret_cast<const int *>(LYgFastMathTables.exp2);
    const __m256i low10 = _mm256_set1_epi32(0x3FF), low16 = _mm256_set1_epi32(0xFFFF);
    for (uint32_t i = 0; i < n; i += 8) {
        const __m256i bits = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s + i));
        const __m256i m = _mm256_srli_epi32(bits, 13);
        const __m256i exponent = _mm256_and_si256(_mm256_srli_epi32(m, 10), _mm256_set1_epi32(0xFF));
        const __m256i logTable = _mm256_and_si256(_mm256_i32gather_epi32(log2, _mm256_and_si256(m, low10), 2), low16);
        const __m256i log =
            _mm256_add_epi32(_mm256_slli_epi32(_mm256_sub_epi32(exponent, _mm256_set1_epi32(127)), 10), logTable);
        const __m256i a = _mm256_sub_epi32(_mm256_setzero_si256(), _mm256_srai_epi32(log, 1));
        /* the power of two: its index kept to 0 .. 254 x 1024 + 1023, a
         * negative one giving 0 */
        const __m256i t = _mm256_add_epi32(a, _mm256_set1_epi32(130048));
        const __m256i below = _mm256_cmpgt_epi32(_mm256_setzero_si256(), t);
        const __m256i kept = _mm256_min_epi32(t, _mm256_set1_epi32(254 * 1024 + 1023));
        const __m256i expTable =
            _mm256_and_si256(_mm256_i32gather_epi32(exp2, _mm256_and_si256(kept, low10), 2), low16);
        const __m256i result = _mm256_or_si256(
            _mm256_slli_epi32(_mm256_and_si256(_mm256_srli_epi32(kept, 10), _mm256_set1_epi32(0xFF)), 23),
            _mm256_slli_epi32(expTable, 13));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(s + i), _mm256_andnot_si256(below, result));
    }
}
template <int N>
LY_INLINE void iInvSqrt(float *s, uint32_t n) {
    if constexpr (N == 8)
        iInvSqrtGathered(s, n);
    else
        for (uint32_t i = 0; i < n; ++i) s[i] = LYiFastMath_InvSqrt(NULL, s[i]);
}

/* Facing --------------------------------------------------------------------------------- */

/* What the facing test reads, gathered once per run. */
struct TLYFacingRun {
    const TLYWorldVertex *world;
    const TVgTriMeshTriangleData *triangles;
    const TVgVector3D *given; /* face normals of the mesh, or NULL */
    TVgMatrix4x4 normalMatrix;
    TVgPoint3D eye;
    TVgVector3D view;
};

/* LYiTM_FacesAway over a block of n triangles: the face normal made unit
 * (or the given one, transformed, and made unit with Unit), against the
 * eye or the view vector; with Unit the normals into `normals`. The
 * corners are gathered into arrays of each coordinate (the tail up to
 * whole lanes with zeros), then worked N at a time. */
template <int N, bool Given, bool Perspective, bool Clockwise, bool Unit>
LY_INLINE void iFacingBlock(const TLYFacingRun &r, uint32_t first, uint32_t n, uint8_t *away, TVgVector3D *normals) {
    typedef typename TLYLanes<N>::F F;
    typedef typename TLYLanes<N>::U U;
    alignas(32) float x0[kBlock], y0[kBlock], z0[kBlock], x1[kBlock], y1[kBlock], z1[kBlock], x2[kBlock], y2[kBlock],
        z2[kBlock], s[kBlock];
    alignas(32) uint32_t answer[kBlock];
    const uint32_t lanes = (n + N - 1) / N * N;
    const TLYWorldVertex *world = r.world;
    const TVgTriMeshTriangleData *triangles = r.triangles + first;
    const TVgVector3D *given = Given ? r.given + first : NULL;
    /* four triangles at a time (eight in eight lanes): each corner's point
     * read whole (with the normal's x after it), four of them turned into
     * their coordinates */
    const uint32_t whole = n / 4 * 4;
    uint32_t from = 0;
    if constexpr (N == 8) {
        /* eight at a time in eight lanes: triangle k's corner in the low
         * half of row k, triangle k + 4's in its high half */
        auto corner = [&](uint32_t i, int c, float *x, float *y, float *z) {
            TLYEight rows[4];
            for (int k = 0; k < 4; ++k) {
                TLYFour low, high;
                memcpy(&low, &world[triangles[i + k].pointIndices[c]], sizeof low);
                memcpy(&high, &world[triangles[i + 4 + k].pointIndices[c]], sizeof high);
                rows[k] = __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7);
            }
            iColumns3Eight(rows, x + i, y + i, z + i);
        };
        for (from = 0; from + 8 <= whole; from += 8) {
            corner(from, 0, x0, y0, z0);
            if (!Given) {
                corner(from, 1, x1, y1, z1);
                corner(from, 2, x2, y2, z2);
            }
        }
    }
    for (uint32_t i = from; i < whole; i += 4) {
        TLYFour rows[4];
        for (int k = 0; k < 4; ++k) memcpy(&rows[k], &world[triangles[i + k].pointIndices[0]], sizeof rows[k]);
        iColumns3(rows, x0 + i, y0 + i, z0 + i);
        if (!Given) {
            for (int k = 0; k < 4; ++k) memcpy(&rows[k], &world[triangles[i + k].pointIndices[1]], sizeof rows[k]);
            iColumns3(rows, x1 + i, y1 + i, z1 + i);
            for (int k = 0; k < 4; ++k) memcpy(&rows[k], &world[triangles[i + k].pointIndices[2]], sizeof rows[k]);
            iColumns3(rows, x2 + i, y2 + i, z2 + i);
        }
    }
    if (Given)
        for (uint32_t i = 0; i < whole; ++i) x1[i] = given[i].x, y1[i] = given[i].y, z1[i] = given[i].z;
    for (uint32_t i = whole; i < n; ++i) {
        const uint32_t *p = triangles[i].pointIndices;
        const TVgPoint3D &p0 = world[p[0]].worldPoint;
        x0[i] = p0.x, y0[i] = p0.y, z0[i] = p0.z;
        if (Given) {
            x1[i] = given[i].x, y1[i] = given[i].y, z1[i] = given[i].z;
        } else {
            const TVgPoint3D &p1 = world[p[1]].worldPoint, &p2 = world[p[2]].worldPoint;
            x1[i] = p1.x, y1[i] = p1.y, z1[i] = p1.z;
            x2[i] = p2.x, y2[i] = p2.y, z2[i] = p2.z;
        }
    }
    for (uint32_t i = n; i < lanes; ++i) x0[i] = y0[i] = z0[i] = x1[i] = y1[i] = z1[i] = x2[i] = y2[i] = z2[i] = 0;
    if (Given) {
        const TVgMatrix4x4 &m = r.normalMatrix;
        for (uint32_t i = 0; i < lanes; i += N) {
            const F x = iLoad<F>(x1 + i), y = iLoad<F>(y1 + i), z = iLoad<F>(z1 + i);
            iStore(x2 + i, x * m.value[0][0] + y * m.value[1][0] + z * m.value[2][0]);
            iStore(y2 + i, x * m.value[0][1] + y * m.value[1][1] + z * m.value[2][1]);
            const F nz = x * m.value[0][2] + y * m.value[1][2] + z * m.value[2][2];
            iStore(z2 + i, nz);
            if (Unit) {
                const F nx = iLoad<F>(x2 + i), ny = iLoad<F>(y2 + i);
                iStore(s + i, nx * nx + ny * ny + nz * nz);
            }
        }
        if (Unit) iInvSqrt<N>(s, lanes);
    } else {
        for (uint32_t i = 0; i < lanes; i += N) {
            const F px = iLoad<F>(x0 + i), py = iLoad<F>(y0 + i), pz = iLoad<F>(z0 + i);
            const F qx = iLoad<F>(x1 + i), qy = iLoad<F>(y1 + i), qz = iLoad<F>(z1 + i);
            const F ax = qx - px, ay = qy - py, az = qz - pz;
            const F bx = iLoad<F>(x2 + i) - qx, by = iLoad<F>(y2 + i) - qy, bz = iLoad<F>(z2 + i) - qz;
            const F cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
            iStore(x2 + i, cx), iStore(y2 + i, cy), iStore(z2 + i, cz);
            iStore(s + i, cx * cx + cy * cy + cz * cz);
        }
        iInvSqrt<N>(s, lanes);
    }
    const F ex = iSplat<F>(r.eye.x), ey = iSplat<F>(r.eye.y), ez = iSplat<F>(r.eye.z);
    const F vx = iSplat<F>(r.view.x), vy = iSplat<F>(r.view.y), vz = iSplat<F>(r.view.z);
    for (uint32_t i = 0; i < lanes; i += N) {
        F x = iLoad<F>(x2 + i), y = iLoad<F>(y2 + i), z = iLoad<F>(z2 + i);
        if (!Given || Unit) {
            const F k = iLoad<F>(s + i);
            x = x * k, y = y * k, z = z * k;
        }
        if (!Given && Clockwise) x = -x, y = -y, z = -z;
        if (Unit) iStore(x2 + i, x), iStore(y2 + i, y), iStore(z2 + i, z);
        U a;
        if (Perspective) {
            const F dot = x * (ex - iLoad<F>(x0 + i)) + y * (ey - iLoad<F>(y0 + i)) + z * (ez - iLoad<F>(z0 + i));
            a = (U)(dot < 0.0f);
        } else {
            const F dot = x * vx + y * vy + z * vz;
            a = (U)(dot > 0.0f);
        }
        memcpy(answer + i, &a, sizeof a);
    }
    for (uint32_t i = 0; i < n; ++i) away[i] = (uint8_t)(answer[i] & 1u);
    if (Unit)
        for (uint32_t i = 0; i < n; ++i) normals[i] = TVgVector3D{x2[i], y2[i], z2[i]};
}

template <int N, bool Given, bool Perspective, bool Clockwise, bool Unit>
LY_INLINE void iFacing(const TLYFacingRun &r, uint32_t first, uint32_t count, uint8_t *away, TVgVector3D *normals) {
    for (uint32_t done = 0; done < count; done += kBlock)
        iFacingBlock<N, Given, Perspective, Clockwise, Unit>(
            r, first + done, count - done < kBlock ? count - done : kBlock, away + done, Unit ? normals + done : NULL);
}

typedef void (*TLYFacingLoop)(const TLYFacingRun &, uint32_t, uint32_t, uint8_t *, TVgVector3D *);

template <bool Given, bool Perspective, bool Clockwise, bool Unit>
void iFacingNarrow(const TLYFacingRun &r, uint32_t first, uint32_t count, uint8_t *away, TVgVector3D *normals) {
    iFacing<4, Given, Perspective, Clockwise, Unit>(r, first, count, away, normals);
}
template <bool Given, bool Perspective, bool Clockwise, bool Unit>
LY_WIDE void iFacingWide(const TLYFacingRun &r, uint32_t first, uint32_t count, uint8_t *away, TVgVector3D *normals) {
    iFacing<8, Given, Perspective, Clockwise, Unit>(r, first, count, away, normals);
}

/* The loops by index: wide 16, given 8, perspective 4, clockwise 2, unit
 * 1 (a given normal is not turned by the orientation). */
template <size_t I>
constexpr TLYFacingLoop iFacingLoop() {
    constexpr bool g = (I & 8) != 0, p = (I & 4) != 0, c = (I & 2) != 0, u = (I & 1) != 0;
    return (I & 16) ? iFacingWide<g, p, c, u> : iFacingNarrow<g, p, c, u>;
}
template <size_t... I>
constexpr std::array<TLYFacingLoop, sizeof...(I)> iFacingLoops(std::index_sequence<I...>) {
    return {iFacingLoop<I>()...};
}
const std::array<TLYFacingLoop, 32> kFacingLoops = iFacingLoops(std::make_index_sequence<32>());

/* Shared vertices ------------------------------------------------------------------------ */

/* The lighting the lanes take: ka times the ambient light, the light's unit
 * vector and colour, the diffuse colour, the vertex alpha and the alpha
 * written. */
struct TLYLambert {
    TVgColorRGB ambient, lightColor, diffuse;
    TVgVector3D light;
    float alpha, written;
    bool blend;
};

/* The colour of unit normals under the lighting, as the vertex shading of
 * one directional light (Lit) or of none makes it (LYiLight_Sum does the
 * same for a directional light): unclamped. */
template <int N, bool Lit>
LY_INLINE void iLambertLanes(const TLYLambert &l, typename TLYLanes<N>::F x, typename TLYLanes<N>::F y,
                             typename TLYLanes<N>::F z, typename TLYLanes<N>::F *c) {
    typedef typename TLYLanes<N>::F F;
    const F kr = iSplat<F>(l.diffuse.r), kg = iSplat<F>(l.diffuse.g), kb = iSplat<F>(l.diffuse.b);
    c[0] = kr, c[1] = kg, c[2] = kb;
    if (!Lit) return;
    const F ar = iSplat<F>(l.ambient.r), ag = iSplat<F>(l.ambient.g), ab = iSplat<F>(l.ambient.b);
    const F lr = iSplat<F>(l.lightColor.r), lg = iSplat<F>(l.lightColor.g), lb = iSplat<F>(l.lightColor.b);
    const F lx = iSplat<F>(l.light.x), ly = iSplat<F>(l.light.y), lz = iSplat<F>(l.light.z);
    const F alpha = iSplat<F>(l.alpha), zero = {};
    const F d = x * lx + y * ly + z * lz;
    const auto on = d > zero;
    F sr = on ? ar + d * lr : ar, sg = on ? ag + d * lg : ag, sb = on ? ab + d * lb : ab;
    if (l.blend) sr = sr * alpha, sg = sg * alpha, sb = sb * alpha;
    c[0] = kr * sr, c[1] = kg * sg, c[2] = kb * sb;
}

/* What the vertex stage reads, gathered once per run. */
struct TLYSharedRun {
    const TVgPoint3D *points;
    const TVgVector3D *normals;
    TLYWorldVertex *world;
    TKyVertexGouraud *target;
    /* with remap entries: the two engine vertex arrays they point into */
    const TLYVertexRemap *remaps;
    TKyVertexGouraud *targets[2];
    TVgMatrix4x4 toWorld, normalMatrix, toFrustum;
    float sx, sy;
    TLYLambert lighting;
};

/* One block of n points: world point and unit normal, device coordinates
 * (Device) and colour; answers whether a point lies outside the volume.
 * The records are read into arrays of each coordinate (the tail up to
 * whole lanes with zeros), worked N at a time, and written back, clamped:
 * at the point's own index, or with Remap where its remap entry says
 * (points it marks unused left alone, as outside the volume or not). */
template <int N, bool Device, bool Lit, bool Remap>
LY_INLINE bool iSharedBlock(const TLYSharedRun &r, uint32_t first, uint32_t n) {
    typedef typename TLYLanes<N>::F F;
    typedef typename TLYLanes<N>::U U;
    alignas(32) float px[kBlock], py[kBlock], pz[kBlock], vx[kBlock], vy[kBlock], vz[kBlock];
    alignas(32) float wx[kBlock], wy[kBlock], wz[kBlock], s[kBlock];
    alignas(32) float dx[kBlock], dy[kBlock], dz[kBlock], dw[kBlock];
    const uint32_t lanes = (n + N - 1) / N * N;
    const uint32_t whole = n / 4 * 4;
    iSplitPoints<N>(&r.points[first].x, n, lanes, px, py, pz);
    iSplitPoints<N>(&r.normals[first].x, n, lanes, vx, vy, vz);
    alignas(32) uint32_t used[kBlock];
    if (Remap) {
        for (uint32_t i = 0; i < n; ++i)
            used[i] = LYiRemap_ArrayIndex(r.remaps[first + i]) == LYcWork_VArray_Unused ? 0u : ~0u;
        for (uint32_t i = n; i < lanes; ++i) used[i] = 0;
    }
    const TVgMatrix4x4 &m = r.toWorld, &nm = r.normalMatrix, &f = r.toFrustum;
    U outside = {}, index;
    for (int k = 0; k < N; ++k) index[k] = (uint32_t)k;
    for (uint32_t i = 0; i < lanes; i += N) {
        const F x = iLoad<F>(px + i), y = iLoad<F>(py + i), z = iLoad<F>(pz + i);
        iStore(wx + i, x * m.value[0][0] + y * m.value[1][0] + z * m.value[2][0] + m.value[3][0]);
        iStore(wy + i, x * m.value[0][1] + y * m.value[1][1] + z * m.value[2][1] + m.value[3][1]);
        iStore(wz + i, x * m.value[0][2] + y * m.value[1][2] + z * m.value[2][2] + m.value[3][2]);
        const F a = iLoad<F>(vx + i), b = iLoad<F>(vy + i), c = iLoad<F>(vz + i);
        const F nx = a * nm.value[0][0] + b * nm.value[1][0] + c * nm.value[2][0];
        const F ny = a * nm.value[0][1] + b * nm.value[1][1] + c * nm.value[2][1];
        const F nz = a * nm.value[0][2] + b * nm.value[1][2] + c * nm.value[2][2];
        iStore(vx + i, nx), iStore(vy + i, ny), iStore(vz + i, nz);
        iStore(s + i, nx * nx + ny * ny + nz * nz);
        if (Device) {
            const F hX = x * f.value[0][0] + y * f.value[1][0] + z * f.value[2][0] + f.value[3][0];
            const F hY = x * f.value[0][1] + y * f.value[1][1] + z * f.value[2][1] + f.value[3][1];
            const F hZ = x * f.value[0][2] + y * f.value[1][2] + z * f.value[2][2] + f.value[3][2];
            const F hW = x * f.value[0][3] + y * f.value[1][3] + z * f.value[2][3] + f.value[3][3];
            const F minusHW = -hW;
            /* a point outside (or NaN) sends the mesh to the clipped path,
             * which makes every vertex again; the padding lanes are not asked */
            const U in =
                (U)((hX >= minusHW) & (hX <= hW) & (hY >= minusHW) & (hY <= hW) & (hZ >= minusHW) & (hZ <= 0.0f));
            if (Remap)
                outside |= ~in & iLoadWords<U>(used + i);
            else
                outside |= ~in & (U)(index + i < n);
            const F invW = 1.0f / hW;
            iStore(dx + i, (hX * invW + 1.0f) * r.sx);
            iStore(dy + i, (hY * invW - 1.0f) * r.sy);
            iStore(dz + i, -(hZ * invW));
            iStore(dw + i, invW);
        }
    }
    iInvSqrt<N>(s, lanes);
    for (uint32_t i = 0; i < lanes; i += N) {
        const F k = iLoad<F>(s + i);
        const F x = iLoad<F>(vx + i) * k, y = iLoad<F>(vy + i) * k, z = iLoad<F>(vz + i) * k;
        iStore(vx + i, x), iStore(vy + i, y), iStore(vz + i, z);
        F c[3];
        iLambertLanes<N, Lit>(r.lighting, x, y, z, c);
        /* the colour goes where the points were read from, clamped (the
         * remapped routines leave that to the pass before the mesh call;
         * the points outside are only mixed, and clamped as they are) */
        c[0] = iClamp<N>(c[0]), c[1] = iClamp<N>(c[1]), c[2] = iClamp<N>(c[2]);
        iStore(px + i, c[0]), iStore(py + i, c[1]), iStore(pz + i, c[2]);
    }
    TLYWorldVertex *world = r.world + first;
    const float written = r.lighting.written;
    if (Remap) {
        for (uint32_t i = 0; i < n; ++i) {
            if (!used[i]) continue;
            const TLYVertexRemap remap = r.remaps[first + i];
            world[i].worldPoint = TVgPoint3D{wx[i], wy[i], wz[i]};
            world[i].worldNormal = TVgVector3D{vx[i], vy[i], vz[i]};
            const uint32_t arrayIndex = LYiRemap_ArrayIndex(remap);
            TKyVertexGouraud *array = r.targets[arrayIndex > 1 ? 1 : arrayIndex];
            if (!LYiPointer_IsGood(array)) {
                LYmAssertText(false,
                              "(unsigned long)kyvexVGouraudArrays[curVertexRemap->arrayIndex].data != NULL && "
                              "(unsigned long)kyvexVGouraudArrays[curVertexRemap->arrayIndex].data != "
                              "LYcMemoryBlock_Garbage");
                continue;
            }
            TKyVertexGouraud &t = array[LYiRemap_Index(remap)];
            if (Device) t.x = dx[i], t.y = dy[i], t.z = dz[i], t.invW = dw[i];
            t.r = px[i], t.g = py[i], t.b = pz[i], t.a = written;
        }
        bool any = false;
        for (int k = 0; k < N; ++k) any |= outside[k] != 0;
        return any;
    }
    TKyVertexGouraud *target = r.target + first;
    /* eight lanes with device coordinates: each engine vertex of eight
     * written whole, its device coordinates and colour side by side */
    uint32_t targeted = 0;
    if constexpr (N == 8 && Device) {
        static_assert(sizeof(TKyVertexGouraud) == 8 * sizeof(float) && offsetof(TKyVertexGouraud, r) == 16,
                      "an engine vertex is its device coordinates, then its colour");
        const TLYEight alphas = iSplat<TLYEight>(written);
        for (; targeted + 8 <= whole; targeted += 8) {
            const uint32_t i = targeted;
            TLYEight device[4], colour[4];
            iRows4Eight(iLoad<TLYEight>(dx + i), iLoad<TLYEight>(dy + i), iLoad<TLYEight>(dz + i),
                        iLoad<TLYEight>(dw + i), device);
            iRows4Eight(iLoad<TLYEight>(px + i), iLoad<TLYEight>(py + i), iLoad<TLYEight>(pz + i), alphas, colour);
            for (int k = 0; k < 4; ++k) {
                const TLYEight low = __builtin_shufflevector(device[k], colour[k], 0, 1, 2, 3, 8, 9, 10, 11),
                               high = __builtin_shufflevector(device[k], colour[k], 4, 5, 6, 7, 12, 13, 14, 15);
                memcpy(&target[i + k], &low, sizeof low);
                memcpy(&target[i + 4 + k], &high, sizeof high);
            }
        }
    }
    alignas(32) float as[kBlock];
    for (uint32_t i = targeted; i < whole; ++i) as[i] = written;
    for (uint32_t i = 0; i < whole; i += 4) {
        TLYFour rows[4];
        /* the world point with the normal's x, then the normal's y and z */
        iRows4(wx + i, wy + i, wz + i, vx + i, rows);
        for (int k = 0; k < 4; ++k) memcpy(&world[i + k], &rows[k], sizeof rows[k]);
        for (int k = 0; k < 4; ++k) world[i + k].worldNormal.y = vy[i + k], world[i + k].worldNormal.z = vz[i + k];
        if (i < targeted) continue;
        if (Device) {
            iRows4(dx + i, dy + i, dz + i, dw + i, rows);
            for (int k = 0; k < 4; ++k) memcpy(&target[i + k].x, &rows[k], sizeof rows[k]);
        }
        iRows4(px + i, py + i, pz + i, as + i, rows);
        for (int k = 0; k < 4; ++k) memcpy(&target[i + k].r, &rows[k], sizeof rows[k]);
    }
    for (uint32_t i = whole; i < n; ++i) {
        world[i].worldPoint = TVgPoint3D{wx[i], wy[i], wz[i]};
        world[i].worldNormal = TVgVector3D{vx[i], vy[i], vz[i]};
        if (Device) target[i].x = dx[i], target[i].y = dy[i], target[i].z = dz[i], target[i].invW = dw[i];
        target[i].r = px[i], target[i].g = py[i], target[i].b = pz[i], target[i].a = written;
    }
    bool any = false;
    for (int k = 0; k < N; ++k) any |= outside[k] != 0;
    return any;
}

template <int N, bool Device, bool Lit, bool Remap>
LY_INLINE bool iShared(const TLYSharedRun &r, uint32_t first, uint32_t count) {
    bool outside = false;
    for (uint32_t done = 0; done < count; done += kBlock)
        outside |= iSharedBlock<N, Device, Lit, Remap>(r, first + done, count - done < kBlock ? count - done : kBlock);
    return outside;
}

typedef bool (*TLYSharedLoop)(const TLYSharedRun &, uint32_t, uint32_t);

template <bool Device, bool Lit, bool Remap>
bool iSharedNarrow(const TLYSharedRun &r, uint32_t first, uint32_t count) {
    return iShared<4, Device, Lit, Remap>(r, first, count);
}
template <bool Device, bool Lit, bool Remap>
LY_WIDE bool iSharedWide(const TLYSharedRun &r, uint32_t first, uint32_t count) {
    return iShared<8, Device, Lit, Remap>(r, first, count);
}

/* The loops by index: wide 8, device 4, lit 2, remap 1. */
template <size_t I>
constexpr TLYSharedLoop iSharedLoop() {
    constexpr bool device = (I & 4) != 0, lit = (I & 2) != 0, remap = (I & 1) != 0;
    return (I & 8) ? iSharedWide<device, lit, remap> : iSharedNarrow<device, lit, remap>;
}
template <size_t... I>
constexpr std::array<TLYSharedLoop, sizeof...(I)> iSharedLoops(std::index_sequence<I...>) {
    return {iSharedLoop<I>()...};
}
const std::array<TLYSharedLoop, 16> kSharedLoops = iSharedLoops(std::make_index_sequence<16>());

/* Clip classes ---------------------------------------------------------------------------- */

/* What the clip classification reads and writes, gathered once per run. */
struct TLYClassifyRun {
    const TVgPoint3D *points;
    const TVgParam2D *uv; /* or NULL */
    TVgMatrix4x4 toFrustum;
    float sx, sy;
    TLYClipCoord *coords;
    TLYClipFlags *flags;
    TLYVertexRemap *remaps;
    TKyVertexGouraud *gouraud; /* the engine vertices of the points inside, in point order: */
    TKyVertexTexture *texture; /* one of the two */
    TLYDeviceCoord *device;    /* or every point's device coordinates at its own index */
};

/* One block of n points: clip coordinates and flags (LYiClip_ComputeFlags),
 * and for each point inside its device coordinates at the next engine
 * vertex, `inside` counting them; with Every each point's device
 * coordinates at its own index instead, inside or not. */
template <int N, bool Every>
LY_INLINE void iClassifyBlock(const TLYClassifyRun &r, uint32_t first, uint32_t n, uint32_t *inside) {
    typedef typename TLYLanes<N>::F F;
    typedef typename TLYLanes<N>::U U;
    alignas(32) float px[kBlock], py[kBlock], pz[kBlock], cw[kBlock];
    alignas(32) float dx[kBlock], dy[kBlock], dz[kBlock], dw[kBlock];
    alignas(32) uint32_t clip[kBlock], equal[kBlock];
    const uint32_t lanes = (n + N - 1) / N * N;
    iSplitPoints<N>(&r.points[first].x, n, lanes, px, py, pz);
    const TVgMatrix4x4 &f = r.toFrustum;
    const F zero = {};
    const U one = (U)(zero == zero) & 1u;
    for (uint32_t i = 0; i < lanes; i += N) {
        const F x = iLoad<F>(px + i), y = iLoad<F>(py + i), z = iLoad<F>(pz + i);
        const F hX = x * f.value[0][0] + y * f.value[1][0] + z * f.value[2][0] + f.value[3][0];
        const F hY = x * f.value[0][1] + y * f.value[1][1] + z * f.value[2][1] + f.value[3][1];
        const F hZ = x * f.value[0][2] + y * f.value[1][2] + z * f.value[2][2] + f.value[3][2];
        const F hW = x * f.value[0][3] + y * f.value[1][3] + z * f.value[2][3] + f.value[3][3];
        const F minusHW = -hW;
        const F spread = (hX - hX) + (hY - hY) + (hZ - hZ) + (hW - hW);
        const U c = ((U)(hX > hW) & one) | ((U)(hX < minusHW) & (one << 1)) | ((U)(hY > hW) & (one << 2)) |
                    ((U)(hY < minusHW) & (one << 3)) | ((U)(hZ > zero) & (one << 4)) |
                    ((U)(hZ < minusHW) & (one << 5)) | ((U)(spread != zero) & (one << 6));
        const U e = ((U)(hX == hW) & one) | ((U)(hX == minusHW) & (one << 1)) | ((U)(hY == hW) & (one << 2)) |
                    ((U)(hY == minusHW) & (one << 3)) | ((U)(hZ == zero) & (one << 4)) |
                    ((U)(hZ == minusHW) & (one << 5));
        memcpy(clip + i, &c, sizeof c);
        memcpy(equal + i, &e, sizeof e);
        iStore(px + i, hX), iStore(py + i, hY), iStore(pz + i, hZ), iStore(cw + i, hW);
        const F invW = 1.0f / hW;
        iStore(dx + i, (hX * invW + 1.0f) * r.sx);
        iStore(dy + i, (hY * invW - 1.0f) * r.sy);
        iStore(dz + i, -hZ * invW);
        iStore(dw + i, invW);
    }
    /* the clip coordinates (and with Every the device coordinates) four
     * points at a time, each record's first four floats written whole */
    const uint32_t whole = n / 4 * 4;
    for (uint32_t i = 0; i < whole; i += 4) {
        TLYFour rows[4];
        iRows4(px + i, py + i, pz + i, cw + i, rows);
        for (int k = 0; k < 4; ++k) memcpy(&r.coords[first + i + k].x, &rows[k], sizeof rows[k]);
        if (Every) {
            iRows4(dx + i, dy + i, dz + i, dw + i, rows);
            for (int k = 0; k < 4; ++k) memcpy(&r.device[first + i + k].x, &rows[k], sizeof rows[k]);
        }
    }
    for (uint32_t i = whole; i < n; ++i) {
        TLYClipCoord &coord = r.coords[first + i];
        coord.x = px[i], coord.y = py[i], coord.z = pz[i], coord.w = cw[i];
        if (Every) {
            TLYDeviceCoord &v = r.device[first + i];
            v.x = dx[i], v.y = dy[i], v.z = dz[i], v.invW = dw[i];
        }
    }
    uint32_t next = *inside;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t p = first + i;
        if (r.uv) r.coords[p].u = r.uv[p].u, r.coords[p].v = r.uv[p].v;
        r.flags[p].clipFlags = (uint8_t)clip[i];
        r.flags[p].equalFlags = (uint8_t)equal[i];
        if (clip[i]) {
            LYiRemap_SetArrayIndex(&r.remaps[p], LYcWork_VArray_Unused);
            continue;
        }
        if (!Every && r.texture) {
            TKyVertexTexture &v = r.texture[next];
            v.x = dx[i], v.y = dy[i], v.z = dz[i], v.invW = dw[i];
        } else if (!Every) {
            TKyVertexGouraud &v = r.gouraud[next];
            v.x = dx[i], v.y = dy[i], v.z = dz[i], v.invW = dw[i];
        }
        LYiRemap_SetArrayIndex(&r.remaps[p], LYcWork_VArray_InBounds);
        next++;
    }
    *inside = next;
}

template <int N, bool Every>
LY_INLINE uint32_t iClassify(const TLYClassifyRun &r, uint32_t first, uint32_t count) {
    uint32_t inside = 0;
    for (uint32_t done = 0; done < count; done += kBlock)
        iClassifyBlock<N, Every>(r, first + done, count - done < kBlock ? count - done : kBlock, &inside);
    return inside;
}
template <bool Every>
uint32_t iClassifyNarrow(const TLYClassifyRun &r, uint32_t first, uint32_t count) {
    return iClassify<4, Every>(r, first, count);
}
template <bool Every>
LY_WIDE uint32_t iClassifyWide(const TLYClassifyRun &r, uint32_t first, uint32_t count) {
    return iClassify<8, Every>(r, first, count);
}

/* Device coordinates --------------------------------------------------------------------- */

/* What the device transform of unshared points reads and writes, gathered once per run. */
struct TLYDeviceRun {
    const TVgPoint3D *points;
    const TLYVertexRemap *remaps; /* with Masked: the points marked unused are skipped */
    TLYDeviceCoord *device;
    TVgMatrix4x4 toFrustum;
    float sx, sy;
};

/* One block of n points: the device coordinates of each point inside the
 * volume at its own index (LYiVertex_PointToDeviceCoord); answers whether
 * a point lies outside (or is not finite), which sends the mesh to the
 * clipped path. */
template <int N, bool Masked>
LY_INLINE bool iDeviceBlock(const TLYDeviceRun &r, uint32_t first, uint32_t n) {
    typedef typename TLYLanes<N>::F F;
    typedef typename TLYLanes<N>::U U;
    alignas(32) float px[kBlock], py[kBlock], pz[kBlock], dw[kBlock];
    alignas(32) uint32_t in[kBlock];
    const uint32_t lanes = (n + N - 1) / N * N;
    iSplitPoints<N>(&r.points[first].x, n, lanes, px, py, pz);
    const TVgMatrix4x4 &f = r.toFrustum;
    for (uint32_t i = 0; i < lanes; i += N) {
        const F x = iLoad<F>(px + i), y = iLoad<F>(py + i), z = iLoad<F>(pz + i);
        const F hX = x * f.value[0][0] + y * f.value[1][0] + z * f.value[2][0] + f.value[3][0];
        const F hY = x * f.value[0][1] + y * f.value[1][1] + z * f.value[2][1] + f.value[3][1];
        const F hZ = x * f.value[0][2] + y * f.value[1][2] + z * f.value[2][2] + f.value[3][2];
        const F hW = x * f.value[0][3] + y * f.value[1][3] + z * f.value[2][3] + f.value[3][3];
        const F minusHW = -hW;
        const U inside =
            (U)((hX >= minusHW) & (hX <= hW) & (hY >= minusHW) & (hY <= hW) & (hZ >= minusHW) & (hZ <= 0.0f));
        memcpy(in + i, &inside, sizeof inside);
        const F invW = 1.0f / hW;
        iStore(px + i, (hX * invW + 1.0f) * r.sx);
        iStore(py + i, (hY * invW - 1.0f) * r.sy);
        iStore(pz + i, -(hZ * invW));
        iStore(dw + i, invW);
    }
    bool outside = false;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t p = first + i;
        if (Masked && LYiRemap_ArrayIndex(r.remaps[p]) == LYcWork_VArray_Unused) continue;
        if (!in[i]) {
            outside = true;
            continue;
        }
        TLYDeviceCoord &v = r.device[p];
        v.x = px[i], v.y = py[i], v.z = pz[i], v.invW = dw[i];
    }
    return outside;
}

template <int N, bool Masked>
LY_INLINE bool iDevice(const TLYDeviceRun &r, uint32_t first, uint32_t count) {
    bool outside = false;
    for (uint32_t done = 0; done < count; done += kBlock)
        outside |= iDeviceBlock<N, Masked>(r, first + done, count - done < kBlock ? count - done : kBlock);
    return outside;
}
template <bool Masked>
bool iDeviceNarrow(const TLYDeviceRun &r, uint32_t first, uint32_t count) {
    return iDevice<4, Masked>(r, first, count);
}
template <bool Masked>
LY_WIDE bool iDeviceWide(const TLYDeviceRun &r, uint32_t first, uint32_t count) {
    return iDevice<8, Masked>(r, first, count);
}

/* World points --------------------------------------------------------------------------- */

/* What the world transform reads and writes, gathered once per run. */
struct TLYWorldRun {
    const TVgPoint3D *points;
    const TVgVector3D *normals; /* or NULL: the points alone */
    TLYWorldVertex *world;
    TVgMatrix4x4 toWorld, normalMatrix;
};

/* One block of n points: the world point, and with Normals the unit world
 * normal, each at its own index (LYiTM_Vertex_ToWorld, and without Normals
 * LYiTM_Vertex_PointsToWorld, which leaves the normals as they are). */
template <int N, bool Normals>
LY_INLINE void iWorldBlock(const TLYWorldRun &r, uint32_t first, uint32_t n) {
    typedef typename TLYLanes<N>::F F;
    alignas(32) float px[kBlock], py[kBlock], pz[kBlock], vx[kBlock], vy[kBlock], vz[kBlock], s[kBlock];
    const uint32_t lanes = (n + N - 1) / N * N;
    iSplitPoints<N>(&r.points[first].x, n, lanes, px, py, pz);
    if (Normals) iSplitPoints<N>(&r.normals[first].x, n, lanes, vx, vy, vz);
    const TVgMatrix4x4 &m = r.toWorld, &nm = r.normalMatrix;
    for (uint32_t i = 0; i < lanes; i += N) {
        const F x = iLoad<F>(px + i), y = iLoad<F>(py + i), z = iLoad<F>(pz + i);
        iStore(px + i, x * m.value[0][0] + y * m.value[1][0] + z * m.value[2][0] + m.value[3][0]);
        iStore(py + i, x * m.value[0][1] + y * m.value[1][1] + z * m.value[2][1] + m.value[3][1]);
        iStore(pz + i, x * m.value[0][2] + y * m.value[1][2] + z * m.value[2][2] + m.value[3][2]);
        if (Normals) {
            const F a = iLoad<F>(vx + i), b = iLoad<F>(vy + i), c = iLoad<F>(vz + i);
            const F nx = a * nm.value[0][0] + b * nm.value[1][0] + c * nm.value[2][0];
            const F ny = a * nm.value[0][1] + b * nm.value[1][1] + c * nm.value[2][1];
            const F nz = a * nm.value[0][2] + b * nm.value[1][2] + c * nm.value[2][2];
            iStore(vx + i, nx), iStore(vy + i, ny), iStore(vz + i, nz);
            iStore(s + i, nx * nx + ny * ny + nz * nz);
        }
    }
    TLYWorldVertex *world = r.world + first;
    if (!Normals) {
        for (uint32_t i = 0; i < n; ++i) world[i].worldPoint = TVgPoint3D{px[i], py[i], pz[i]};
        return;
    }
    iInvSqrt<N>(s, lanes);
    for (uint32_t i = 0; i < lanes; i += N) {
        const F k = iLoad<F>(s + i);
        iStore(vx + i, iLoad<F>(vx + i) * k), iStore(vy + i, iLoad<F>(vy + i) * k), iStore(vz + i, iLoad<F>(vz + i) * k);
    }
    const uint32_t whole = n / 4 * 4;
    for (uint32_t i = 0; i < whole; i += 4) {
        TLYFour rows[4];
        /* the world point with the normal's x, then the normal's y and z */
        iRows4(px + i, py + i, pz + i, vx + i, rows);
        for (int k = 0; k < 4; ++k) memcpy(&world[i + k], &rows[k], sizeof rows[k]);
        for (int k = 0; k < 4; ++k) world[i + k].worldNormal.y = vy[i + k], world[i + k].worldNormal.z = vz[i + k];
    }
    for (uint32_t i = whole; i < n; ++i) {
        world[i].worldPoint = TVgPoint3D{px[i], py[i], pz[i]};
        world[i].worldNormal = TVgVector3D{vx[i], vy[i], vz[i]};
    }
}

template <int N, bool Normals>
LY_INLINE void iWorld(const TLYWorldRun &r, uint32_t first, uint32_t count) {
    for (uint32_t done = 0; done < count; done += kBlock)
        iWorldBlock<N, Normals>(r, first + done, count - done < kBlock ? count - done : kBlock);
}
template <bool Normals>
void iWorldNarrow(const TLYWorldRun &r, uint32_t first, uint32_t count) {
    iWorld<4, Normals>(r, first, count);
}
template <bool Normals>
LY_WIDE void iWorldWide(const TLYWorldRun &r, uint32_t first, uint32_t count) {
    iWorld<8, Normals>(r, first, count);
}

/* Lit points ----------------------------------------------------------------------------- */

/* What the lighting of points for faces reads and writes, gathered once per run. */
struct TLYPointRecordRun {
    const TLYWorldVertex *world;
    const TLYDeviceCoord *device;
    TKyVertexGouraud *records;
    TLYLambert lighting;
};

/* One block of n points: the engine vertex of each at its own index, its
 * device coordinates and its colour from its unit world normal, clamped,
 * as face shading colours a corner of one of its triangles. */
template <int N, bool Lit>
LY_INLINE void iPointRecordBlock(const TLYPointRecordRun &r, uint32_t first, uint32_t n) {
    typedef typename TLYLanes<N>::F F;
    alignas(32) float nx[kBlock], ny[kBlock], nz[kBlock], as[kBlock];
    const uint32_t lanes = (n + N - 1) / N * N;
    if (Lit) iSplitPoints<N, 6>(&r.world[first].worldNormal.x, n, lanes, nx, ny, nz);
    for (uint32_t i = 0; i < lanes; i += N) {
        F c[3];
        if (Lit)
            iLambertLanes<N, true>(r.lighting, iLoad<F>(nx + i), iLoad<F>(ny + i), iLoad<F>(nz + i), c);
        else
            iLambertLanes<N, false>(r.lighting, F{}, F{}, F{}, c);
        iStore(nx + i, iClamp<N>(c[0])), iStore(ny + i, iClamp<N>(c[1])), iStore(nz + i, iClamp<N>(c[2]));
    }
    for (uint32_t i = 0; i < n; ++i) as[i] = r.lighting.written;
    const TLYDeviceCoord *device = r.device + first;
    TKyVertexGouraud *records = r.records + first;
    const uint32_t whole = n / 4 * 4;
    for (uint32_t i = 0; i < whole; i += 4) {
        TLYFour rows[4];
        iRows4(nx + i, ny + i, nz + i, as + i, rows);
        for (int k = 0; k < 4; ++k) {
            memcpy(&records[i + k].x, &device[i + k].x, 4 * sizeof(float));
            memcpy(&records[i + k].r, &rows[k], sizeof rows[k]);
        }
    }
    for (uint32_t i = whole; i < n; ++i) {
        TKyVertexGouraud &v = records[i];
        v.x = device[i].x, v.y = device[i].y, v.z = device[i].z, v.invW = device[i].invW;
        v.r = nx[i], v.g = ny[i], v.b = nz[i], v.a = as[i];
    }
}

template <int N, bool Lit>
LY_INLINE void iPointRecords(const TLYPointRecordRun &r, uint32_t first, uint32_t count) {
    for (uint32_t done = 0; done < count; done += kBlock)
        iPointRecordBlock<N, Lit>(r, first + done, count - done < kBlock ? count - done : kBlock);
}
template <bool Lit>
void iPointRecordsNarrow(const TLYPointRecordRun &r, uint32_t first, uint32_t count) {
    iPointRecords<4, Lit>(r, first, count);
}
template <bool Lit>
LY_WIDE void iPointRecordsWide(const TLYPointRecordRun &r, uint32_t first, uint32_t count) {
    iPointRecords<8, Lit>(r, first, count);
}

}  // namespace

bool LYgTM_ByElement = false;

bool LYiTM_ChooseLanes(int lanes) {
    if (lanes == 8 && !iProcessorHasWideLanes()) return false;
    gWideLanes = lanes == 8 || (lanes == 0 && iProcessorHasWideLanes());
    return true;
}

void LYiTM_FacesAwayRun(TLYRendererPrivate *d, uint32_t first, uint32_t count, uint8_t *away, TVgVector3D *normals) {
    if (count == 0) return;
    const TLYRenderData &render = d->renderData;
    const TVgTriMeshData *data = render.geomData.triMeshData;
    if (LYgTM_ByElement) {
        for (uint32_t t = first; t < first + count; ++t)
            away[t - first] = LYiTM_FacesAway(d, t, normals != NULL, normals ? &normals[t - first] : NULL);
        return;
    }
    const TVgTriMeshAttributeData *given = LYiTM_FindFaceAttribute(data, kVgAttributeTypeNormal);
    TLYFacingRun r;
    r.world = LYiWork<TLYWorldVertex>(render.workData.world_VertexArray);
    LYmAssertPointerNamed(r.world, LYmWorkArrayName("world_VertexArray"));
    r.triangles = data->triangles;
    r.given = given ? static_cast<const TVgVector3D *>(given->data) : NULL;
    r.normalMatrix = render.normalMatrix;
    r.eye = render.cameraData.cameraLocation;
    r.view = render.cameraData.viewVector;
    const size_t loop = (gWideLanes ? 16 : 0) | (given ? 8 : 0) | (render.cameraData.isPerspective == 1 ? 4 : 0) |
                        (render.stateData.orientationStyle == kVgOrientationStyleClockwise ? 2 : 0) | (normals ? 1 : 0);
    kFacingLoops[loop](r, first, count, away, normals);
}

namespace {

/* The K-th record of four: the four words that end with its triangle's
 * indices (from the word before them), the first replaced by lane K of
 * the flags. Moves of bits only. */
template <int K>
LY_INLINE void iIndexedRecord(const unsigned char *words, __m128i flags, TKyIndexedTriangle *out) {
    const __m128 read = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i *>(words + 12 * K - 4)));
    const __m128 flag = _mm_castsi128_ps(_mm_shuffle_epi32(flags, K));
    _mm_storeu_ps(reinterpret_cast<float *>(out + K), _mm_move_ss(read, flag));
}

/* The records of eight triangles a step, two in eight lanes: each read as
 * in iIndexedRecord, its flags blended into its first word. `words` is at
 * the indices of the first triangle of the groups, which is not the
 * array's first. */
LY_WIDE void iIndexedRecordsWide(const unsigned char *words, const uint8_t *facing, uint32_t groups,
                                 TKyIndexedTriangle *to) {
    const __m256i zero = _mm256_setzero_si256(), backFacing = _mm256_set1_epi32(kKyTriangleFlagBackFacing);
    const __m256i pick[4] = {_mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1), _mm256_setr_epi32(2, 2, 2, 2, 3, 3, 3, 3),
                             _mm256_setr_epi32(4, 4, 4, 4, 5, 5, 5, 5), _mm256_setr_epi32(6, 6, 6, 6, 7, 7, 7, 7)};
    for (uint32_t g = 0; g < groups; ++g, words += 96, facing += 8, to += 8) {
        int64_t bytes;
        memcpy(&bytes, facing, sizeof bytes);
        const __m256i flags =
            _mm256_andnot_si256(_mm256_cmpeq_epi32(_mm256_cvtepu8_epi32(_mm_cvtsi64_si128(bytes)), zero), backFacing);
        for (int pair = 0; pair < 4; ++pair) {
            const unsigned char *from = words + 24 * pair - 4;
            const __m256i read = _mm256_loadu2_m128i(reinterpret_cast<const __m128i *>(from + 12),
                                                     reinterpret_cast<const __m128i *>(from));
            const __m256i record = _mm256_blend_epi32(read, _mm256_permutevar8x32_epi32(flags, pick[pair]), 0x11);
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(to + 2 * pair), record);
        }
    }
}

}  // namespace

void LYiTM_IndexedTriangles(const TVgTriMeshTriangleData *triangles, const uint8_t *away, uint32_t count,
                            TKyIndexedTriangle *out) {
    static_assert(sizeof(TVgTriMeshTriangleData) == 12 && sizeof(TKyIndexedTriangle) == 16 &&
                      offsetof(TKyIndexedTriangle, vertices) == 4,
                  "three indices in, the flags and three indices out");
    auto one = [&](uint32_t t) {
        out[t].triangleFlags = away[t] ? kKyTriangleFlagBackFacing : 0;
        for (int k = 0; k < 3; ++k) out[t].vertices[k] = triangles[t].pointIndices[k];
    };
    if (count == 0) return;
    /* the first triangle alone, so that no record reads before the array;
     * then eight or four at a time, each from the word before its indices */
    one(0);
    const __m128i zero = _mm_setzero_si128(), backFacing = _mm_set1_epi32(kKyTriangleFlagBackFacing);
    uint32_t t = 1;
    if (gWideLanes) {
        /* eight at a time in eight lanes */
        const uint32_t groups = (count - 1) / 8;
        iIndexedRecordsWide(reinterpret_cast<const unsigned char *>(triangles + 1), away + 1, groups, out + 1);
        t += 8 * groups;
    }
    const uint32_t whole = t + (count - t) / 4 * 4;
    const unsigned char *words = reinterpret_cast<const unsigned char *>(triangles + t);
    const uint8_t *facing = away + t;
    TKyIndexedTriangle *to = out + t;
    for (; t < whole; t += 4, words += 48, facing += 4, to += 4) {
        int32_t bytes;
        memcpy(&bytes, facing, sizeof bytes);
        const __m128i wide = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), zero), zero);
        const __m128i flags = _mm_andnot_si128(_mm_cmpeq_epi32(wide, zero), backFacing);
        iIndexedRecord<0>(words, flags, to);
        iIndexedRecord<1>(words, flags, to);
        iIndexedRecord<2>(words, flags, to);
        iIndexedRecord<3>(words, flags, to);
    }
    for (; t < count; ++t) one(t);
}

namespace {

/* The lighting the lanes take, of an untextured mesh: no colours per
 * vertex, and Lambert under one directional light (with the ambient ones)
 * or none. False for any other; *lit for the directional light. */
bool iLanesLighting(const TLYRendererPrivate *d, TLYLambert *l, bool *lit) {
    const TLYRenderData &render = d->renderData;
    const TLYStateData &state = render.stateData;
    const TLYLightData &lights = render.lightData;
    if (render.geomData.textured == 1 || (render.geomData.hasVertexColors && state.attributeData.highlightSwitch != 1))
        return false;
    *lit = state.illumination != LYcIllumination_None;
    if (*lit && (state.illumination == LYcIllumination_Phong || lights.singleDirectional != 1 ||
                 lights.lightArray.numElemsUsed == 0))
        return false;
    const TLYAttributeData &a = state.attributeData;
    const float ka = a.ambientCoefficient;
    l->ambient = TVgColorRGB{ka * lights.ambientColor.r, ka * lights.ambientColor.g, ka * lights.ambientColor.b};
    l->diffuse = *a.diffuseColor;
    l->alpha = LYiLuminance(*a.transparencyColor);
    l->blend = LYiDraw_Blends(d->drawData.curLYDrawContext);
    l->written = l->blend ? l->alpha : 0.0f;
    if (*lit) {
        const TLYLight &light = *LYiArray_At<TLYLight>(lights.lightArray, 0);
        l->light = TVgVector3D{light.position.x, light.position.y, light.position.z};
        l->lightColor = light.color;
    } else {
        l->light = TVgVector3D{0, 0, 0};
        l->lightColor = TVgColorRGB{0, 0, 0};
    }
    return true;
}

}  // namespace

bool LYiTM_SharedVertices_Gouraud(TLYRendererPrivate *d, uint32_t first, uint32_t count, bool device, bool remap) {
    if (LYgTM_ByElement) return false;
    const TLYRenderData &render = d->renderData;
    const TVgTriMeshData *mesh = render.geomData.triMeshData;
    TLYSharedRun r;
    bool lit;
    if (!iLanesLighting(d, &r.lighting, &lit)) return false;
    const TVgTriMeshAttributeData *normals = LYiTM_FindVertexAttribute(mesh, kVgAttributeTypeNormal);
    if (normals == NULL || count == 0) return normals != NULL;
    r.points = mesh->points;
    r.normals = static_cast<const TVgVector3D *>(normals->data);
    r.world = LYiWork<TLYWorldVertex>(render.workData.world_VertexArray);
    r.target = LYiWork<TKyVertexGouraud>(render.workData.kyvexVGouraudArray[0]);
    r.remaps = remap ? LYiWork<TLYVertexRemap>(render.workData.remap_VertexArray) : NULL;
    for (int i = 0; i < 2; ++i) r.targets[i] = LYiWork<TKyVertexGouraud>(render.workData.kyvexVGouraudArray[i]);
    if (remap) LYmAssertPointerNamed(r.remaps, LYmWorkArrayName("remap_VertexArray"));
    LYmAssertPointerNamed(r.world, LYmWorkArrayName("world_VertexArray"));
    LYmAssertPointerNamed(r.target, LYmWorkArrayName("kyvexVGouraudArray[0]"));
    r.toWorld = render.localToWorld;
    r.normalMatrix = render.normalMatrix;
    r.toFrustum = render.localToFrustum;
    r.sx = d->drawData.curLYDrawContext->deviceScaleX;
    r.sy = d->drawData.curLYDrawContext->deviceScaleY;
    const size_t loop = (gWideLanes ? 8 : 0) | (device ? 4 : 0) | (lit ? 2 : 0) | (remap ? 1 : 0);
    if (kSharedLoops[loop](r, first, count) && device) d->renderData.geomData.pointsOutside = 1;
    /* every point the remap entries send to the first array, clamped */
    if (remap && first == 0 && count == mesh->numPoints)
        d->renderData.geomData.clampedVertices = render.geomData.inBoundsVertices;
    return true;
}

bool LYiTM_ClassifyPoints(TLYRendererPrivate *d, uint32_t first, uint32_t count, uint32_t *inside) {
    if (LYgTM_ByElement) return false;
    const TLYRenderData &render = d->renderData;
    const TLYWorkData &work = render.workData;
    const bool textured = render.geomData.textured == 1;
    TLYClassifyRun r;
    r.points = render.geomData.triMeshData->points;
    r.uv = textured && render.geomData.uvAttribute ? static_cast<const TVgParam2D *>(render.geomData.uvAttribute->data)
                                                   : NULL;
    r.toFrustum = render.localToFrustum;
    r.sx = d->drawData.curLYDrawContext->deviceScaleX;
    r.sy = d->drawData.curLYDrawContext->deviceScaleY;
    r.coords = LYiWork<TLYClipCoord>(work.clipCoord_VertexArray);
    r.flags = LYiWork<TLYClipFlags>(work.clipFlag_VertexArray);
    r.remaps = LYiWork<TLYVertexRemap>(work.remap_VertexArray);
    r.texture = textured ? LYiWork<TKyVertexTexture>(work.kyvexVTextureArray[0]) : NULL;
    r.gouraud = textured ? NULL : LYiWork<TKyVertexGouraud>(work.kyvexVGouraudArray[0]);
    r.device = NULL;
    *inside = count == 0 ? 0 : (gWideLanes ? iClassifyWide<false> : iClassifyNarrow<false>)(r, first, count);
    return true;
}

bool LYiTM_ClassifyAllPoints(TLYRendererPrivate *d, uint32_t first, uint32_t count, uint32_t *inside) {
    if (LYgTM_ByElement) return false;
    const TLYRenderData &render = d->renderData;
    const TLYWorkData &work = render.workData;
    TLYClassifyRun r = {};
    r.points = render.geomData.triMeshData->points;
    r.toFrustum = render.localToFrustum;
    r.sx = d->drawData.curLYDrawContext->deviceScaleX;
    r.sy = d->drawData.curLYDrawContext->deviceScaleY;
    r.coords = LYiWork<TLYClipCoord>(work.clipCoord_VertexArray);
    r.flags = LYiWork<TLYClipFlags>(work.clipFlag_VertexArray);
    r.remaps = LYiWork<TLYVertexRemap>(work.remap_VertexArray);
    r.device = LYiWork<TLYDeviceCoord>(work.kyvexVCoordArray);
    *inside = count == 0 ? 0 : (gWideLanes ? iClassifyWide<true> : iClassifyNarrow<true>)(r, first, count);
    return true;
}

bool LYiTM_DeviceCoords(TLYRendererPrivate *d, uint32_t first, uint32_t count) {
    if (LYgTM_ByElement) return false;
    const TLYRenderData &render = d->renderData;
    const TVgTriMeshData *mesh = render.geomData.triMeshData;
    if (!LYiPointer_IsGoodArgument(mesh) || !LYiPointer_IsGoodArgument(mesh->points)) return false;
    const bool masked = render.stateData.backfacingStyle == kVgBackfacingStyleCulled;
    TLYDeviceRun r;
    r.points = mesh->points;
    r.remaps = masked ? LYiWork<TLYVertexRemap>(render.workData.remap_VertexArray) : NULL;
    r.device = LYiWork<TLYDeviceCoord>(render.workData.kyvexVCoordArray);
    /* an array gone wrong is the per-element routine's to report */
    if (!LYiPointer_IsGood(r.device) || (masked && !LYiPointer_IsGood(r.remaps))) return false;
    r.toFrustum = render.localToFrustum;
    r.sx = d->drawData.curLYDrawContext->deviceScaleX;
    r.sy = d->drawData.curLYDrawContext->deviceScaleY;
    const bool outside = masked ? (gWideLanes ? iDeviceWide<true> : iDeviceNarrow<true>)(r, first, count)
                                : (gWideLanes ? iDeviceWide<false> : iDeviceNarrow<false>)(r, first, count);
    if (outside) d->renderData.geomData.pointsOutside = 1;
    return true;
}

bool LYiTM_WorldPoints(TLYRendererPrivate *d, uint32_t first, uint32_t count, bool normals) {
    if (LYgTM_ByElement) return false;
    const TLYRenderData &render = d->renderData;
    const TVgTriMeshData *mesh = render.geomData.triMeshData;
    TLYWorldRun r;
    r.normals = NULL;
    if (normals) {
        const TVgTriMeshAttributeData *a = LYiTM_FindVertexAttribute(mesh, kVgAttributeTypeNormal);
        /* the per-element routine reports a mesh without them */
        if (a == NULL) return false;
        r.normals = static_cast<const TVgVector3D *>(a->data);
    }
    if (!LYiPointer_IsGoodArgument(mesh) || !LYiPointer_IsGoodArgument(mesh->points)) return false;
    r.points = mesh->points;
    r.world = LYiWork<TLYWorldVertex>(render.workData.world_VertexArray);
    LYmAssertPointerNamed(r.world, LYmWorkArrayName("world_VertexArray"));
    r.toWorld = render.localToWorld;
    r.normalMatrix = render.normalMatrix;
    if (count == 0) return true;
    if (normals)
        (gWideLanes ? iWorldWide<true> : iWorldNarrow<true>)(r, first, count);
    else
        (gWideLanes ? iWorldWide<false> : iWorldNarrow<false>)(r, first, count);
    return true;
}

bool LYiTM_PointRecords_Gouraud(TLYRendererPrivate *d, TKyVertexGouraud *records) {
    if (LYgTM_ByElement) return false;
    TLYPointRecordRun r;
    bool lit;
    if (!iLanesLighting(d, &r.lighting, &lit)) return false;
    const TLYRenderData &render = d->renderData;
    r.world = LYiWork<TLYWorldVertex>(render.workData.world_VertexArray);
    r.device = LYiWork<TLYDeviceCoord>(render.workData.kyvexVCoordArray);
    r.records = records;
    const uint32_t count = render.geomData.triMeshData->numPoints;
    if (count == 0) return true;
    if (lit)
        (gWideLanes ? iPointRecordsWide<true> : iPointRecordsNarrow<true>)(r, 0, count);
    else
        (gWideLanes ? iPointRecordsWide<false> : iPointRecordsNarrow<false>)(r, 0, count);
    return true;
}
