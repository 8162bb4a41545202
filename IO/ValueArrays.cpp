/*
 * Arrays of 4-byte values (points, indices, vertex attributes) moved in one
 * call, with the outcome of moving them one value at a time: binary arrays
 * whose values lie side by side go in blocks through the storage's buffer
 * and, a bufferful and more, straight between the class stream and the
 * caller's memory; other layouts and the text form go value by value on the
 * buffer without the per-call cost of the single primitives. The other
 * byte order is reversed, and indices checked against their bound, by
 * vector kernels of the width the processor has (AVX2, or SSE2).
 */
#include "IO/Primitives.h"

#include "IO/Text.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <immintrin.h>
#include <string.h>

namespace {

/* Direct transfers are cut into pieces, so the file's idle step (progress,
 * cancel) runs between them. */
constexpr uint32_t kDirectPiece = 1u << 20;
/* Values of the other byte order are read straight into place, in pieces
 * small enough that what the storage has just put there is still in the
 * core's cache when it is reversed; written, they pass through a block of
 * their own, as the caller's memory is not ours to change: a piece of the
 * stack, or where more follows, a block of the heap as large as a direct
 * piece, since a class stream call for each piece of the stack costs the
 * stream more than the reversal costs. */
constexpr uint32_t kSwapPiece = 1u << 18;
constexpr uint32_t kSwapScratch = 65536;

inline uint32_t iLoad(const uint8_t *p) {
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}

inline void iStore(uint8_t *p, uint32_t v) { memcpy(p, &v, 4); }

/* The block kernels: `count` 4-byte values of `in`, reversed into `out`
 * (the same place or apart) with kSwap, only looked at without; with
 * kCheck they answer whether each value, as it lands, is below `limit`
 * (which is not 0), so that indices are checked while they are in the
 * registers. Four at a time in SSE2 registers, which every x86-64 has,
 * reversed by shifts and masks. */
template <bool kSwap, bool kCheck>
bool iBlockNarrow(uint8_t *out, const uint8_t *in, uint64_t count, uint32_t limit) {
    typedef uint32_t TQuad __attribute__((vector_size(16)));
    const TQuad bound = {limit, limit, limit, limit};
    TQuad over = {0, 0, 0, 0};
    uint64_t i = 0;
    for (; i + 4 <= count; i += 4) {
        TQuad v;
        memcpy(&v, in + 4 * i, sizeof v);
        if constexpr (kSwap) {
            v = (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
            memcpy(out + 4 * i, &v, sizeof v);
        }
        if constexpr (kCheck) over |= (TQuad)(v >= bound);
    }
    bool below = (over[0] | over[1] | over[2] | over[3]) == 0;
    for (; i < count; ++i) {
        uint32_t v = iLoad(in + 4 * i);
        if constexpr (kSwap) {
            v = __builtin_bswap32(v);
            iStore(out + 4 * i, v);
        }
        below = below && (!kCheck || v < limit);
    }
    return below;
}

/* The same eight at a time, reversed by one AVX2 byte shuffle each (each
 * block is loaded before it is stored, so `out` may be `in`); the last
 * seven or fewer go the narrow way. Called only where the processor has
 * AVX2. */
template <bool kSwap, bool kCheck>
__attribute__((target("avx2"))) bool iBlockWide(uint8_t *out, const uint8_t *in, uint64_t count, uint32_t limit) {
    const __m256i order = _mm256_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12, 3, 2, 1, 0, 7, 6,
                                           5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
    /* v < limit where the unsigned maximum of v and limit - 1 is limit - 1 */
    const __m256i top = _mm256_set1_epi32((int)(limit - 1));
    __m256i fits = _mm256_set1_epi32(-1);
    uint64_t i = 0;
#pragma GCC unroll 4
    for (; i + 8 <= count; i += 8) {
        __m256i v = _mm256_loadu_si256((const __m256i *)(in + 4 * i));
        if constexpr (kSwap) {
            v = _mm256_shuffle_epi8(v, order);
            _mm256_storeu_si256((__m256i *)(out + 4 * i), v);
        }
        if constexpr (kCheck) fits = _mm256_and_si256(fits, _mm256_cmpeq_epi32(_mm256_max_epu32(v, top), top));
    }
    const bool below = _mm256_movemask_epi8(fits) == -1;
    return iBlockNarrow<kSwap, kCheck>(out + 4 * i, in + 4 * i, count - i, limit) && below;
}

bool iProcessorHasAVX2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

/* Chosen when the library is loaded; until then (and zero-initialised)
 * the narrow way, which every processor runs. */
bool gSwapWide = iProcessorHasAVX2();

template <bool kSwap, bool kCheck>
inline bool iBlock(uint8_t *out, const uint8_t *in, uint64_t count, uint32_t limit) {
    if (kCheck && limit == 0) {
        iBlock<kSwap, false>(out, in, count, 0);
        return count == 0;
    }
    return gSwapWide ? iBlockWide<kSwap, kCheck>(out, in, count, limit)
                     : iBlockNarrow<kSwap, kCheck>(out, in, count, limit);
}

inline void iSwapCopy32(uint8_t *out, const uint8_t *in, uint64_t count) { iBlock<true, false>(out, in, count, 0); }

/* Whether every one of `count` values side by side is below `limit`. */
inline bool iAllBelow(const uint8_t *values, uint64_t count, uint32_t limit) {
    return iBlock<false, true>(const_cast<uint8_t *>(values), values, count, limit);
}

/* A bound the values read are checked against, and whether all so far
 * were below it. */
struct TBound {
    uint32_t limit;
    bool below;
};

/* The values a read has just put at `at` from `from` (the buffer, or `at`
 * itself for a direct read): copied there, reversed for the other byte
 * order, and checked against the bound when there is one. */
void iArrive(uint8_t *at, const uint8_t *from, uint64_t count, bool swapped, TBound *bound) {
    if (swapped) {
        if (bound)
            bound->below = iBlock<true, true>(at, from, count, bound->limit) && bound->below;
        else
            iSwapCopy32(at, from, count);
        return;
    }
    if (from != at) memcpy(at, from, 4 * count);
    if (bound) bound->below = iAllBelow(at, count, bound->limit) && bound->below;
}

inline bool iSwapped(const TVgFilePrivate *f) { return f->primType == ZcFilePrimitivesType_IEEE_Binary_Swap; }
inline bool iBinary(const TVgFilePrivate *f) {
    return f->primType == ZcFilePrimitivesType_IEEE_Binary || f->primType == ZcFilePrimitivesType_IEEE_Binary_Swap;
}
inline bool iText(const TVgFilePrivate *f) { return f->primType == ZcFilePrimitivesType_7Bit_Text; }

/* `count` bytes of the values' file form from byte `at` on: their bytes as
 * they are, or each value's reversed; `at` and `count` need not fall on a
 * value's edge. */
void iStreamBytes(uint8_t *out, const uint8_t *values, uint64_t at, uint64_t count, bool swapped) {
    if (!swapped) {
        memcpy(out, values + at, count);
        return;
    }
    while (count > 0 && (at & 3) != 0) {
        *out++ = values[(at & ~3ull) + 3 - (at & 3)];
        ++at;
        --count;
    }
    const uint64_t whole = count / 4;
    iSwapCopy32(out, values + at, whole);
    out += 4 * whole;
    at += 4 * whole;
    for (uint64_t i = 0; i < (count & 3); ++i) out[i] = values[at + 3 - i];
}

/* One value as its primitive moves it: charged, then its bytes or its
 * token. */
TVgStatus iOne_Read(TVgFilePrivate *f, TVgObject file, uint32_t type, uint8_t *value) {
    if (ZiFilePrimitives_ChargeRead(f, 4) != kVgSuccess) return kVgFailure;
    if (iText(f)) return ZiText_ScanValue(f, file, type, value);
    if (!iBinary(f) || ZiFilePrimitives_ReadBytes(f, value, 4) != kVgSuccess) return kVgFailure;
    if (iSwapped(f)) iStore(value, __builtin_bswap32(iLoad(value)));
    return kVgSuccess;
}

TVgStatus iOne_Write(TVgFilePrivate *f, uint32_t type, const uint8_t *value) {
    if (ZiFilePrimitives_ChargeWrite(f, 4) != kVgSuccess) return kVgFailure;
    if (iText(f)) {
        /* formatted in place where the buffer has room for any token */
        TVgStoragePrivate *s = f->storagePrivate;
        if (s && (s->storageMode & ZcStorageMode_Writing) &&
            s->b_start + s->b_allocSize - s->b_cur >= ZcTextValueMaximum &&
            (uint64_t)s->b_offset + (uint64_t)(s->b_cur - s->b_start) + ZcTextValueMaximum <=
                ZcStorageMaximumPosition) {
            s->b_cur = (uint8_t *)ZiText_FormatValue(type, value, (char *)s->b_cur);
            f->atLineStart = 0;
            return kVgSuccess;
        }
        char token[ZcTextValueMaximum];
        return ZiText_WriteBytes(f, token, (uint32_t)(ZiText_FormatValue(type, value, token) - token));
    }
    if (!iBinary(f)) return kVgFailure;
    uint32_t bits = iLoad(value);
    if (iSwapped(f)) bits = __builtin_bswap32(bits);
    return ZiFilePrimitives_WriteBytes(f, &bits, 4);
}

/* Element by element: in binary a whole element the buffer (and the
 * budget) holds moves at once, any other value goes alone. */
TVgStatus iEach_Read(TVgFilePrivate *f, TVgObject file, uint8_t *elements, uint32_t count, const TVgValueLayout &l) {
    const uint32_t size = 4 * l.perElement;
    const bool binary = iBinary(f), swapped = iSwapped(f);
    TVgStoragePrivate *s = f->storagePrivate;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t *e = elements + (size_t)i * l.stride;
        if (binary && s && (s->storageMode & ZcStorageMode_Reading) && (uint64_t)(s->b_end - s->b_cur) >= size &&
            f->bytesLeft >= size) {
            memcpy(e, s->b_cur, size);
            s->b_cur += size;
            f->bytesLeft -= size;
            if (swapped) iSwapCopy32(e, e, l.perElement);
            continue;
        }
        for (uint32_t j = 0; j < l.perElement; ++j)
            if (iOne_Read(f, file, l.type, e + 4 * j) != kVgSuccess) return kVgFailure;
    }
    return kVgSuccess;
}

TVgStatus iEach_Write(TVgFilePrivate *f, const uint8_t *elements, uint32_t count, const TVgValueLayout &l) {
    const uint32_t size = 4 * l.perElement;
    const bool binary = iBinary(f), swapped = iSwapped(f);
    TVgStoragePrivate *s = f->storagePrivate;
    uint32_t untilBreak = l.perLine;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t *e = elements + (size_t)i * l.stride;
        if (binary && s && (s->storageMode & ZcStorageMode_Writing) &&
            (uint64_t)(s->b_start + s->b_allocSize - s->b_cur) >= size &&
            (uint64_t)s->b_offset + (uint64_t)(s->b_cur - s->b_start) + size <= ZcStorageMaximumPosition &&
            f->bytesLeft >= size) {
            iStreamBytes(s->b_cur, e, 0, size, swapped);
            s->b_cur += size;
            f->bytesLeft -= size;
            continue;
        }
        for (uint32_t j = 0; j < l.perElement; ++j)
            if (iOne_Write(f, l.type, e + 4 * j) != kVgSuccess) return kVgFailure;
        /* line breaks are text only */
        if (!binary && l.perLine && (--untilBreak == 0 || i + 1 == count)) {
            untilBreak = l.perLine;
            if (ZiText_NewLine(f) != kVgSuccess) return kVgFailure;
        }
    }
    return kVgSuccess;
}

/* Side by side in binary ------------------------------------------------------------------------------ */

/* After a failure at value `failed`: charged through it, as its read or
 * write would have been. */
TVgStatus iFailAt(TVgFilePrivate *f, uint64_t budget, uint64_t failed) {
    f->bytesLeft = (uint32_t)(budget - 4 * (failed + 1));
    return kVgFailure;
}

/* What the budget does not admit fails after the values it does, with the
 * error the first value past it would post. */
TVgStatus iBudgetEnd(TVgFilePrivate *f, uint64_t budget, uint64_t admitted, uint64_t n, int32_t error) {
    f->bytesLeft = (uint32_t)(budget - 4 * admitted);
    if (admitted == n) return kVgSuccess;
    ZmError_Post(error, NULL);
    return kVgFailure;
}

/* The buffer's whole values are copied out; the value across its end goes
 * alone (the refill is the one a single read makes); what is left when
 * the buffer is empty, a bufferful or more, is read straight into place,
 * as the storage's own read does. Each block is reversed as it arrives;
 * a value that failed keeps its bytes as they came. */
TVgStatus iFlat_Read(TVgFilePrivate *f, uint8_t *to, uint64_t n, TBound *bound) {
    TVgStoragePrivate *s = f->storagePrivate;
    const uint64_t budget = f->bytesLeft, admitted = n < budget / 4 ? n : budget / 4;
    const bool swapped = iSwapped(f);
    uint64_t done = 0;
    TVgStatus status = kVgSuccess;
    while (done < admitted) {
        uint8_t *at = to + 4 * done;
        if (s && (s->storageMode & ZcStorageMode_Reading)) {
            uint64_t whole = (uint64_t)(s->b_end - s->b_cur) / 4;
            if (whole > admitted - done) whole = admitted - done;
            if (whole > 0) {
                iArrive(at, s->b_cur, whole, swapped, bound);
                s->b_cur += 4 * whole;
                done += whole;
                continue;
            }
            const uint64_t rest = 4 * (admitted - done);
            if (s->b_cur == s->b_end && !s->eof && rest >= s->b_allocSize) {
                const uint32_t piece = swapped ? kSwapPiece : kDirectPiece;
                uint32_t moved = 0;
                status = ZiStorage_ReadDirect(f->storage, rest < piece ? (uint32_t)rest : piece, at, &moved);
                iArrive(at, at, moved / 4, swapped, bound);
                done += moved / 4;
                if (status != kVgSuccess) break;
                continue;
            }
        }
        if ((status = ZiFilePrimitives_ReadBytes(f, at, 4)) != kVgSuccess) break;
        iArrive(at, at, 1, swapped, bound);
        ++done;
    }
    if (status != kVgSuccess) return iFailAt(f, budget, done);
    return iBudgetEnd(f, budget, admitted, n, kVgErrorReadFailed);
}

/* The heap block the other byte order is written through, had when more
 * than a piece of the stack is to go out at once. */
struct TSwapBlock {
    uint8_t *block = NULL;
    uint32_t size = 0;
    ~TSwapBlock() { ZiMemory_Free(block); }
};

/* Bytes go into the buffer and the buffer out when it is full and more
 * follows, as single writes fill and flush it; whole bufferfuls that more
 * of the array follows go straight out instead, so the class stream gets
 * the same bytes and a failure falls where a flush would have met it. A
 * heap block that cannot be had fails the write where it was needed, with
 * the shortage posted. */
TVgStatus iFlat_Write(TVgFilePrivate *f, const uint8_t *from, uint64_t n, const TVgValueLayout &l) {
    TVgStoragePrivate *s = f->storagePrivate;
    const uint64_t budget = f->bytesLeft, admitted = n < budget / 4 ? n : budget / 4, total = 4 * admitted;
    if (s == NULL || !(s->storageMode & ZcStorageMode_Writing) || s->b_start == NULL ||
        (uint64_t)s->b_offset + (uint64_t)(s->b_cur - s->b_start) + total > ZcStorageMaximumPosition)
        return iEach_Write(f, from, (uint32_t)(n / l.perElement), l);
    const bool swapped = iSwapped(f);
    uint64_t done = 0;
    TSwapBlock heap;
    while (done < total) {
        const uint32_t a = s->b_allocSize;
        uint64_t bufferfuls = s->b_cur == s->b_start && s->b_end == s->b_start ? (total - done - 1) / a : 0;
        if (swapped && heap.block == NULL && bufferfuls * a > kSwapScratch) {
            heap.size = bufferfuls * a < kDirectPiece ? (uint32_t)(bufferfuls * a) : kDirectPiece / a * a;
            if ((heap.block = (uint8_t *)ZiMemory_Allocate(heap.size)) == NULL) return iFailAt(f, budget, done / 4);
        }
        const uint32_t piece = !swapped ? kDirectPiece / a : heap.block ? heap.size / a : kSwapScratch / a;
        if (bufferfuls > piece) bufferfuls = piece;
        if (bufferfuls > 0) {
            const uint32_t bytes = (uint32_t)(bufferfuls * a);
            uint8_t stack[kSwapScratch];
            uint8_t *scratch = heap.block ? heap.block : stack;
            const uint8_t *out = from + done;
            if (swapped) {
                iStreamBytes(scratch, from, done, bytes, true);
                out = scratch;
            }
            uint32_t moved = 0;
            if (ZiStorage_WriteDirect(f->storage, bytes, out, &moved) != kVgSuccess) {
                /* the flush that met the end was made by the value holding
                 * the first byte after its bufferful */
                const uint64_t flushed = moved < bytes ? ((uint64_t)moved / a + 1) * a : bytes;
                return iFailAt(f, budget, (done + flushed) / 4);
            }
            done += bytes;
            continue;
        }
        uint8_t *limit = s->b_start + a;
        if (s->b_cur < limit) {
            uint64_t k = (uint64_t)(limit - s->b_cur);
            if (k > total - done) k = total - done;
            iStreamBytes(s->b_cur, from, done, k, swapped);
            s->b_cur += k;
            done += k;
            continue;
        }
        if (ZiStorage_Flush(f->storage) != kVgSuccess) return iFailAt(f, budget, done / 4);
    }
    return iBudgetEnd(f, budget, admitted, n, kVgErrorWriteFailed);
}

TVgFilePrivate *iFile(TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    ZmAssert(f != NULL);
    return f;
}

}  // namespace

extern "C" {

void ZiSwap32_InPlace(void *values, uint64_t count) { iSwapCopy32((uint8_t *)values, (const uint8_t *)values, count); }

TVgBoolean ZiSwap_ChooseWidth(uint32_t bytes) {
    if (bytes != 0 && bytes != 16 && bytes != 32) return kVgFalse;
    if (bytes == 32 && !iProcessorHasAVX2()) return kVgFalse;
    gSwapWide = bytes == 32 || (bytes == 0 && iProcessorHasAVX2());
    return kVgTrue;
}

void ZiSwap16_InPlace(void *values, uint64_t count) {
    typedef uint16_t TOctet __attribute__((vector_size(16)));
    uint8_t *p = (uint8_t *)values;
    uint64_t i = 0;
    for (; i + 8 <= count; i += 8) {
        TOctet v;
        memcpy(&v, p + 2 * i, sizeof v);
        v = (TOctet)((v >> 8) | (v << 8));
        memcpy(p + 2 * i, &v, sizeof v);
    }
    for (; i < count; ++i) {
        uint16_t v;
        memcpy(&v, p + 2 * i, 2);
        v = __builtin_bswap16(v);
        memcpy(p + 2 * i, &v, 2);
    }
}

TVgStatus ZiValues_Read(void *elements, uint32_t count, const TVgValueLayout *layout, TVgObject file) {
    TVgFilePrivate *f = iFile(file);
    if (f == NULL) return kVgFailure;
    if (count == 0 || layout->perElement == 0) return kVgSuccess;
    if (iBinary(f) && layout->stride == 4 * layout->perElement)
        return iFlat_Read(f, (uint8_t *)elements, (uint64_t)count * layout->perElement, NULL);
    return iEach_Read(f, file, (uint8_t *)elements, count, *layout);
}

TVgStatus ZiValues_ReadBelow(void *elements, uint32_t count, const TVgValueLayout *layout, uint32_t limit,
                             TVgBoolean *below, TVgObject file) {
    TVgFilePrivate *f = iFile(file);
    if (f == NULL) return kVgFailure;
    *below = kVgTrue;
    if (count == 0 || layout->perElement == 0) return kVgSuccess;
    if (iBinary(f) && layout->stride == 4 * layout->perElement) {
        TBound bound = {limit, true};
        const TVgStatus status = iFlat_Read(f, (uint8_t *)elements, (uint64_t)count * layout->perElement, &bound);
        *below = bound.below ? kVgTrue : kVgFalse;
        return status;
    }
    if (iEach_Read(f, file, (uint8_t *)elements, count, *layout) != kVgSuccess) return kVgFailure;
    bool fits = true;
    for (uint32_t i = 0; i < count && fits; ++i)
        fits = iAllBelow((const uint8_t *)elements + (size_t)i * layout->stride, layout->perElement, limit);
    *below = fits ? kVgTrue : kVgFalse;
    return kVgSuccess;
}

TVgBoolean ZiValues_AllBelow(const void *values, uint64_t count, uint32_t limit) {
    return iAllBelow((const uint8_t *)values, count, limit) ? kVgTrue : kVgFalse;
}

TVgStatus ZiValues_Write(const void *elements, uint32_t count, const TVgValueLayout *layout, TVgObject file) {
    TVgFilePrivate *f = iFile(file);
    if (f == NULL) return kVgFailure;
    if (count == 0 || layout->perElement == 0) return kVgSuccess;
    if (iBinary(f) && layout->stride == 4 * layout->perElement)
        return iFlat_Write(f, (const uint8_t *)elements, (uint64_t)count * layout->perElement, *layout);
    return iEach_Write(f, (const uint8_t *)elements, count, *layout);
}

}  // extern "C"
