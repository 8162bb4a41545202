/*
 * The binary primitives and the budget: every value is charged by its
 * binary size before the storage is touched, then moved in host order,
 * byte-reversed or handed to the text form. Sizes read from a file are
 * compared in 64 bits, so a huge count fails the budget instead of
 * wrapping, and nothing is allocated before it has passed.
 */
#include "IO/Primitives.h"

#include "IO/Label.h"
#include "IO/ObjectRecord.h"
#include "IO/Text.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"
#include "Object/Storage/Bitmap.h"
#include "Utility/String.h"

#include <string.h>

namespace {

// The overload is chosen by the width of the argument. There is none for one byte, so the callers
// below skip the reversal at compile time for such values.
inline uint16_t iSwap(uint16_t v) { return __builtin_bswap16(v); }
inline uint32_t iSwap(uint32_t v) { return __builtin_bswap32(v); }
inline uint64_t iSwap(uint64_t v) { return __builtin_bswap64(v); }

inline bool iSwapped(const TVgFilePrivate *f) { return f->primType == ZcFilePrimitivesType_IEEE_Binary_Swap; }
// Both binary forms share the same sizes and padding; they differ only in byte order, which
// iSwapped decides.
inline bool iBinary(const TVgFilePrivate *f) {
    return f->primType == ZcFilePrimitivesType_IEEE_Binary || f->primType == ZcFilePrimitivesType_IEEE_Binary_Swap;
}
inline bool iText(const TVgFilePrivate *f) { return f->primType == ZcFilePrimitivesType_7Bit_Text; }

/* The unsigned integer of a width, holding a value's bytes. */
template <size_t N>
struct TBits;
// Only widths of 1, 2, 4 and 8 are defined, so a value of another size fails to compile instead of
// being moved wrongly.
template <>
struct TBits<1> {
    using type = uint8_t;
};
template <>
struct TBits<2> {
    using type = uint16_t;
};
template <>
struct TBits<4> {
    using type = uint32_t;
};
template <>
struct TBits<8> {
    using type = uint64_t;
};

/* A value of 2, 4 or 8 bytes in either binary form. The bytes land in the
 * value as the storage moves them, so a value the data ends inside holds
 * those of its bytes that were there, as a block of values read at once
 * does. */
template <typename T>
TVgStatus iBinary_Read(TVgFilePrivate *f, T *value) {
    using Bits = typename TBits<sizeof(T)>::type;
    if (ZiFilePrimitives_ReadBytes(f, value, sizeof(T)) != kVgSuccess) return kVgFailure;
    if constexpr (sizeof(T) > 1) {
        // The reversal goes through an integer copy because T may be a floating type or a struct,
        // and a pointer cast would break the aliasing rules. Four bytes that load as 0x01000000
        // become 0x00000001.
        if (iSwapped(f)) {
            Bits bits;
            memcpy(&bits, value, sizeof bits);
            bits = iSwap(bits);
            memcpy(value, &bits, sizeof bits);
        }
    }
    return kVgSuccess;
}

template <typename T>
TVgStatus iBinary_Write(TVgFilePrivate *f, const T &value) {
    using Bits = typename TBits<sizeof(T)>::type;
    Bits bits;
    // The reversal works on a copy, so the caller's value keeps its host order.
    memcpy(&bits, &value, sizeof bits);
    if constexpr (sizeof(T) > 1)
        if (iSwapped(f)) bits = iSwap(bits);
    return ZiFilePrimitives_WriteBytes(f, &bits, sizeof bits);
}

/* The file's primitive state, or NULL for an object that is no file. */
TVgFilePrivate *iFile(TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    // The assertion reports a wrong object, but NULL is still returned, so callers test the result
    // before using it.
    ZmAssert(f != NULL);
    return f;
}

/* Reads one value: charges, then the binary form or the text token. */
template <typename T, typename Text>
TVgStatus iScalar_Read(TVgObject file, T *value, uint32_t fileSize, Text scan) {
    TVgFilePrivate *f = iFile(file);
    // The charge comes first, so a value that does not fit the budget fails without moving the
    // storage. A charge is not given back when the read after it fails.
    if (f == NULL || ZiFilePrimitives_ChargeRead(f, fileSize) != kVgSuccess) return kVgFailure;
    if (iBinary(f)) return iBinary_Read(f, value);
    // Text is charged by the binary size as well, so a float costs 4 however many characters its
    // token has. Both forms thereby share one budget arithmetic.
    if (iText(f)) return scan(f);
    return kVgFailure;
}

template <typename T, typename Text>
TVgStatus iScalar_Write(TVgObject file, const T &value, uint32_t fileSize, Text print) {
    TVgFilePrivate *f = iFile(file);
    // As in reading, the charge precedes the output, so a value beyond the announced record size
    // leaves no partial bytes.
    if (f == NULL || ZiFilePrimitives_ChargeWrite(f, fileSize) != kVgSuccess) return kVgFailure;
    if (iBinary(f)) return iBinary_Write(f, value);
    if (iText(f)) return print(f);
    return kVgFailure;
}

/* The float32 components of a compound, in memory order, stopping at the
 * first failure; `breaks` gives the components after which the text form
 * breaks its line. */
TVgStatus iFloats_Read(float *values, uint32_t count, TVgObject file) {
    // Each component is charged on its own, so a failure midway leaves the earlier ones stored and
    // the later ones untouched.
    for (uint32_t i = 0; i < count; ++i)
        if (ZiFloat32_Read(&values[i], file) != kVgSuccess) return kVgFailure;
    return kVgSuccess;
}

TVgStatus iFloats_Write(const float *values, uint32_t count, uint32_t rowLength, TVgObject file) {
    for (uint32_t i = 0; i < count; ++i) {
        if (ZiFloat32_Write(values[i], file) != kVgSuccess) return kVgFailure;
        // A rowLength of 0 means no breaks. For a 3x3 matrix the line breaks after components 3
        // and 6 but not after 9, since i + 1 < count fails there, and what follows the compound is
        // left to the caller.
        if (rowLength && (i + 1) % rowLength == 0 && i + 1 < count && ZiNewLine_Write(file) != kVgSuccess)
            return kVgFailure;
    }
    return kVgSuccess;
}

template <typename T>
constexpr uint32_t iFloatCount() {
    // This holds only for types made of nothing but floats; any other member would be counted and
    // moved as a float too.
    return (uint32_t)(sizeof(T) / sizeof(float));
}

/* Tangents: their vectors, each followed by its comment in text files. */
TVgStatus iVectors_Read(TVgVector3D *vectors, uint32_t count, TVgObject file) {
    for (uint32_t i = 0; i < count; ++i)
        if (ZiVector3D_Read(&vectors[i], file) != kVgSuccess) return kVgFailure;
    return kVgSuccess;
}

TVgStatus iVectors_Write(const TVgVector3D *vectors, uint32_t count, TVgObject file) {
    // Three comments exist, so count must not exceed 3; two-dimensional tangents use the first
    // two.
    static const char *const comments[] = {"u tangent", "v tangent", "w tangent"};
    for (uint32_t i = 0; i < count; ++i)
        if (ZiVector3D_Write(&vectors[i], file) != kVgSuccess || ZiComment_Write(comments[i], file) != kVgSuccess)
            return kVgFailure;
    return kVgSuccess;
}

/* One byte of a binary string, through the buffer when it holds one. */
TVgStatus iString_ReadByte(TVgFilePrivate *f, uint8_t *byte) {
    // Strings are read byte by byte, so this short path avoids the general one while the buffer
    // has data. It charges nothing; ZiString_Read settles the budget for the whole string.
    TVgStoragePrivate *s = f->storagePrivate;
    if (s && (s->storageMode & ZcStorageMode_Reading) && s->b_cur < s->b_end) {
        *byte = *s->b_cur++;
        return kVgSuccess;
    }
    return ZiFilePrimitives_ReadBytes(f, byte, 1);
}

// Padding to a multiple of four needs at most 3 bytes, so four zeros serve every padded write
// here.
const uint8_t kZeros[4] = {0, 0, 0, 0};

}  // namespace

extern "C" {

/* Set-up ------------------------------------------------------------------------------------ */

TVgStatus ZiIOPrimitives_Init(void) {
    // Initialising again restarts the automatic labels from 0 for the whole library, not for one
    // file.
    ZiText_InitEscapes();
    ZgFileAutomaticLabel = 0;
    return kVgSuccess;
}

TVgStatus ZiIOPrimitives_Exit(void) { return kVgSuccess; }

TVgStatus ZiFilePrimitives_New(TVgObject file) {
    TVgFilePrivate *f = iFile(file);
    if (f == NULL) return kVgFailure;
    // Host-order binary is the starting form. The stack holds 32-bit budgets, the width of
    // bytesLeft.
    f->primType = ZcFilePrimitivesType_IEEE_Binary;
    f->sizeStack = ZiStack_New(sizeof(uint32_t));
    return f->sizeStack ? kVgSuccess : kVgFailure;
}

TVgStatus ZiFilePrimitives_Reset(TVgObject file) {
    TVgFilePrivate *f = iFile(file);
    if (f == NULL) return kVgFailure;
    // Returns the file to the state outside any object: no budget limit, no nested sizes, no open
    // parentheses and no indent. The stack is emptied but kept for reuse.
    f->bytesLeft = ZcFileBytesUnlimited;
    if (f->sizeStack) ZiStack_Empty(f->sizeStack, NULL);
    f->parenCount = 0;
    f->indent = 0;
    f->atLineStart = 1;
    // The line end is asked of the storage, so the storage must be attached before the reset.
    f->newLineChar = ZiStorage_GetNewLineChar(f->storage);
    return kVgSuccess;
}

TVgStatus ZiFilePrimitives_Close(TVgObject) { return kVgSuccess; }

TVgStatus ZiFilePrimitives_Delete(TVgObject file) {
    TVgFilePrivate *f = iFile(file);
    if (f == NULL) return kVgFailure;
    if (f->sizeStack) ZiStack_Delete(f->sizeStack, NULL);
    // Clearing the pointer makes a second call harmless, and the test above also covers a file
    // whose stack was never created.
    f->sizeStack = NULL;
    return kVgSuccess;
}

/* The budget and the byte paths ---------------------------------------------------------------- */

TVgStatus ZiFilePrimitives_ChargeRead(TVgFilePrivate *f, uint64_t size) {
    // The comparison is made in 64 bits before the size is narrowed. With 10 bytes left, a request
    // for 12 fails and leaves the 10 in place, so the subtraction cannot go below zero.
    if (size > f->bytesLeft) {
        ZmError_Post(kVgErrorReadFailed, NULL);
        return kVgFailure;
    }
    f->bytesLeft -= (uint32_t)size;
    return kVgSuccess;
}

TVgStatus ZiFilePrimitives_ChargeWrite(TVgFilePrivate *f, uint64_t size) {
    // Same rule as for reading, with a write error: the budget is unchanged when the size does not
    // fit.
    if (size > f->bytesLeft) {
        ZmError_Post(kVgErrorWriteFailed, NULL);
        return kVgFailure;
    }
    f->bytesLeft -= (uint32_t)size;
    return kVgSuccess;
}

uint64_t ZiFilePrimitives_ReadableBytes(TVgFilePrivate *f) {
    // The smaller of the budget and what the storage still has. With a budget of 100 and 40 bytes
    // remaining the answer is 40; a storage that cannot tell its remaining size leaves the budget
    // as the only limit.
    uint64_t readable = f->bytesLeft, remaining = 0;
    if (ZiStorage_GetRemaining(f->storage, &remaining) && remaining < readable) readable = remaining;
    return readable;
}

TVgStatus ZiFilePrimitives_ReadBytes(TVgFilePrivate *f, void *data, uint32_t count) {
    // Nothing to read succeeds even when no storage is attached, which lets callers pass a
    // computed padding of 0.
    if (count == 0) return kVgSuccess;
    TVgStoragePrivate *s = f->storagePrivate;
    // The buffer is used only when it holds the whole request; otherwise the storage gets the full
    // count. This function does not charge, so callers must do that themselves.
    if (s && (s->storageMode & ZcStorageMode_Reading) && (uint32_t)(s->b_end - s->b_cur) >= count) {
        memcpy(data, s->b_cur, count);
        s->b_cur += count;
        return kVgSuccess;
    }
    if (f->storage == NULL) {
        ZmError_Post(kVgErrorFileNotOpen, NULL);
        return kVgFailure;
    }
    return ZiStorage_Read(f->storage, count, data);
}

TVgStatus ZiFilePrimitives_WriteBytes(TVgFilePrivate *f, const void *data, uint32_t count) {
    if (count == 0) return kVgSuccess;
    TVgStoragePrivate *s = f->storagePrivate;
    // Room is measured to the end of the allocation, not to the data already in it, so the buffer
    // can grow in place. The second test keeps the resulting file position within the storage's
    // maximum; requests failing either test go to ZiStorage_Write.
    if (s && (s->storageMode & ZcStorageMode_Writing) && (uint32_t)(s->b_start + s->b_allocSize - s->b_cur) >= count &&
        (uint64_t)s->b_offset + (uint64_t)(s->b_cur - s->b_start) + count <= ZcStorageMaximumPosition) {
        memcpy(s->b_cur, data, count);
        s->b_cur += count;
        return kVgSuccess;
    }
    if (f->storage == NULL) {
        ZmError_Post(kVgErrorFileNotOpen, NULL);
        return kVgFailure;
    }
    return ZiStorage_Write(f->storage, count, data);
}

// A size of 5 gives 5 + 4 - 1 = 8, and 8 stays 8. The result is 32-bit and wraps for the last
// three values below the limit, so large or file-given sizes go through ZiSize_Pad64.
uint32_t ZiSize_Pad(uint32_t size) { return (size & 3) == 0 ? size : size + 4 - (size & 3); }

// Adding 3 and clearing the low two bits rounds up: 5 becomes 8, 8 becomes 11 and then 8 again.
uint64_t ZiSize_Pad64(uint64_t size) { return (size + 3) & ~(uint64_t)3; }

/* Scalars ------------------------------------------------------------------------------------ */

TVgStatus ZiUns8_Read(TVgUns8 *value, TVgObject file) {
    // The token is scanned into a short because %hu stores two bytes, which would overrun the
    // caller's single one. Only the low 8 bits are kept, so 300 in the text becomes 44.
    return iScalar_Read(file, value, 1, [&](TVgFilePrivate *) {
        unsigned short wide = *value;
        if (ZiText_ScanToken(file, "%hu", &wide) != kVgSuccess) return kVgFailure;
        *value = (TVgUns8)wide;
        return kVgSuccess;
    });
}

TVgStatus ZiUns8_Write(TVgUns8 value, TVgObject file) {
    return iScalar_Write(file, value, 1, [&](TVgFilePrivate *f) { return ZiText_WriteUnsigned(f, value); });
}

TVgStatus ZiInt8_Read(TVgInt8 *value, TVgObject file) {
    // Scanned through a short for the same reason as ZiUns8_Read. The low byte is taken as a
    // signed value, so 200 in the text becomes -56.
    return iScalar_Read(file, value, 1, [&](TVgFilePrivate *) {
        short wide = *value;
        if (ZiText_ScanToken(file, "%hd", &wide) != kVgSuccess) return kVgFailure;
        *value = (TVgInt8)(uint8_t)wide;
        return kVgSuccess;
    });
}

TVgStatus ZiInt8_Write(TVgInt8 value, TVgObject file) {
    return iScalar_Write(file, value, 1, [&](TVgFilePrivate *f) { return ZiText_WriteSigned(f, value); });
}

TVgStatus ZiUns16_Read(TVgUns16 *value, TVgObject file) {
    return iScalar_Read(file, value, 2, [&](TVgFilePrivate *) { return ZiText_ScanToken(file, "%hu", value); });
}

TVgStatus ZiUns16_Write(TVgUns16 value, TVgObject file) {
    return iScalar_Write(file, value, 2, [&](TVgFilePrivate *f) { return ZiText_WriteUnsigned(f, value); });
}

TVgStatus ZiInt16_Read(TVgInt16 *value, TVgObject file) {
    return iScalar_Read(file, value, 2, [&](TVgFilePrivate *) { return ZiText_ScanToken(file, "%hd", value); });
}

TVgStatus ZiInt16_Write(TVgInt16 value, TVgObject file) {
    return iScalar_Write(file, value, 2, [&](TVgFilePrivate *f) { return ZiText_WriteSigned(f, value); });
}

TVgStatus ZiUns32_Read(TVgUns32 *value, TVgObject file) {
    return iScalar_Read(file, value, 4, [&](TVgFilePrivate *) { return ZiText_ScanToken(file, "%lu", value); });
}

TVgStatus ZiUns32_Write(TVgUns32 value, TVgObject file) {
    return iScalar_Write(file, value, 4, [&](TVgFilePrivate *f) { return ZiText_WriteUnsigned(f, value); });
}

TVgStatus ZiInt32_Read(TVgInt32 *value, TVgObject file) {
    return iScalar_Read(file, value, 4, [&](TVgFilePrivate *) { return ZiText_ScanToken(file, "%ld", value); });
}

TVgStatus ZiInt32_Write(TVgInt32 value, TVgObject file) {
    return iScalar_Write(file, value, 4, [&](TVgFilePrivate *f) { return ZiText_WriteSigned(f, value); });
}

TVgStatus ZiUns64_Read(TVgUns64 *value, TVgObject file) {
    // Text holds two tokens, the high half first, under a single charge of 8. Binary moves all
    // eight bytes as one unit, so the reversal also exchanges the places of the two halves.
    return iScalar_Read(file, value, 8, [&](TVgFilePrivate *) {
        return ZiText_ScanToken(file, "%lu", &value->hi) == kVgSuccess ? ZiText_ScanToken(file, "%lu", &value->lo)
                                                                       : (TVgStatus)kVgFailure;
    });
}

TVgStatus ZiUns64_Write(TVgUns64 value, TVgObject file) {
    // The order must match ZiUns64_Read; when the high half fails, the low one is not attempted.
    return iScalar_Write(file, value, 8, [&](TVgFilePrivate *f) {
        return ZiText_WriteUnsigned(f, value.hi) == kVgSuccess ? ZiText_WriteUnsigned(f, value.lo)
                                                               : (TVgStatus)kVgFailure;
    });
}

TVgStatus ZiInt64_Read(TVgInt64 *value, TVgObject file) {
    // Only the high half carries the sign. The value -1 is therefore the tokens -1 and 4294967295.
    return iScalar_Read(file, value, 8, [&](TVgFilePrivate *) {
        return ZiText_ScanToken(file, "%ld", &value->hi) == kVgSuccess ? ZiText_ScanToken(file, "%lu", &value->lo)
                                                                       : (TVgStatus)kVgFailure;
    });
}

TVgStatus ZiInt64_Write(TVgInt64 value, TVgObject file) {
    // The low half is printed unsigned, as ZiInt64_Read scans it; a signed low half would print
    // negative once its top bit is set.
    return iScalar_Write(file, value, 8, [&](TVgFilePrivate *f) {
        return ZiText_WriteSigned(f, value.hi) == kVgSuccess ? ZiText_WriteUnsigned(f, value.lo)
                                                             : (TVgStatus)kVgFailure;
    });
}

TVgStatus ZiFloat32_Read(TVgFloat32 *value, TVgObject file) {
    return iScalar_Read(file, value, 4, [&](TVgFilePrivate *) { return ZiText_ScanToken(file, "%f", value); });
}

TVgStatus ZiFloat32_Write(TVgFloat32 value, TVgObject file) {
    return iScalar_Write(file, value, 4, [&](TVgFilePrivate *f) { return ZiText_WriteFloat32(f, value); });
}

TVgStatus ZiFloat64_Read(TVgFloat64 *value, TVgObject file) {
    return iScalar_Read(file, value, 8, [&](TVgFilePrivate *) { return ZiText_ScanToken(file, "%lf", value); });
}

TVgStatus ZiFloat64_Write(TVgFloat64 value, TVgObject file) {
    return iScalar_Write(file, value, 8, [&](TVgFilePrivate *f) { return ZiText_WriteFloat64(f, value); });
}

TVgStatus ZiEnum_Read(uint32_t labelType, uint32_t *value, TVgObject file) {
    // Labels exist only in text. In binary the plain number is taken without consulting the label
    // list, so a caller that needs a known value must check it.
    return iScalar_Read(file, value, 4, [&](TVgFilePrivate *) { return ZiEnum_ReadText(labelType, value, file); });
}

TVgStatus ZiEnum_Write(uint32_t labelType, uint32_t value, TVgObject file) {
    return iScalar_Write(file, value, 4, [&](TVgFilePrivate *) { return ZiEnum_WriteText(labelType, value, file); });
}

TVgStatus ZiPad_Write(uint32_t fieldBytes, TVgObject file) {
    TVgFilePrivate *f = iFile(file);
    // For a field of 6 bytes the pad is 8 - 6 = 2; for one of 8 it is 0, and nothing is charged or
    // written.
    uint32_t pad = ZiSize_Pad(fieldBytes) - fieldBytes;
    if (f == NULL || ZiFilePrimitives_ChargeWrite(f, pad) != kVgSuccess) return kVgFailure;
    // The text form writes no padding but has been charged for it, which keeps the budget equal to
    // the binary size.
    return iBinary(f) ? ZiFilePrimitives_WriteBytes(f, kZeros, pad) : (TVgStatus)kVgSuccess;
}

TVgStatus ZiPad_Read(TVgObject file) {
    TVgFilePrivate *f = iFile(file);
    if (f == NULL) return kVgFailure;
    // Only a remainder of 1 to 3 bytes can be padding, so this belongs after the last field of a
    // record. A larger remainder is data and is left alone, and text has no padding to read.
    if (!iBinary(f) || f->bytesLeft == 0 || f->bytesLeft > 3) return kVgSuccess;
    uint8_t pad[3] = {0, 0, 0};
    uint32_t count = f->bytesLeft;
    // A file that ends inside the padding is not treated as an error; the budget then keeps its
    // remainder.
    if (ZiFilePrimitives_ReadableBytes(f) < count) return kVgSuccess;
    if (ZiFilePrimitives_ReadBytes(f, pad, count) != kVgSuccess) return kVgFailure;
    // ZiFilePrimitives_ReadBytes does not charge, so the budget is settled here.
    f->bytesLeft = 0;
    /* bytes that are not padding are left to the record's end, which passes
     * over them with a warning */
    if (pad[0] | pad[1] | pad[2]) {
        ZmWarning_Post(kVgWarningObjectSkipped, "Skipping for safety!");
    }
    return kVgSuccess;
}

TVgStatus ZiEnum_ReadOrNumber(uint32_t labelType, uint32_t *value, TVgObject file) {
    // Differs from ZiEnum_Read only in text, where a plain number is accepted beside the labels;
    // the binary form is the same.
    return iScalar_Read(file, value, 4,
                        [&](TVgFilePrivate *) { return ZiEnum_ReadTextOrNumber(labelType, value, file); });
}

TVgStatus ZiEnum_WriteOrNumber(uint32_t labelType, uint32_t value, TVgObject file) {
    // The counterpart of ZiEnum_ReadOrNumber: text can fall back to a number, and binary is
    // written as by ZiEnum_Write.
    return iScalar_Write(file, value, 4,
                         [&](TVgFilePrivate *) { return ZiEnum_WriteTextOrNumber(labelType, value, file); });
}

/* Strings ------------------------------------------------------------------------------------- */

TVgStatus ZiString_Read(char *data, uint32_t *length, TVgObject file) {
    TVgFilePrivate *f = iFile(file);
    if (f == NULL) return kVgFailure;
    if (iText(f)) return ZiString_ReadText(data, length, file);
    if (!iBinary(f)) return kVgFailure;
    /* Bytes up to the 0 byte, never past the object's data; past 1023 the
     * last kept byte is overwritten, so the string keeps its first 1023. */
    uint64_t count = 0;
    // count follows the bytes consumed from the file, kept those stored in data. They part once
    // the string is too long: the budget needs the first, the terminator's place the second. The
    // caller's buffer must hold kVgStringMaximumLength bytes.
    uint32_t kept = 0;
    bool warned = false;
    for (;;) {
        /* What a failed string consumed is charged, so that the skip that
         * follows lands where the object's data ends. */
        if (count >= f->bytesLeft) {
            // The partial string is still terminated, and the index is held inside the buffer.
            data[kept < kVgStringMaximumLength ? kept : kVgStringMaximumLength - 1] = '\0';
            f->bytesLeft -= (uint32_t)count;
            ZmError_Post(kVgErrorReadFailed, "String not terminated correctly.");
            return kVgFailure;
        }
        uint8_t byte = 0;
        if (iString_ReadByte(f, &byte) != kVgSuccess) {
            data[kept < kVgStringMaximumLength ? kept : kVgStringMaximumLength - 1] = '\0';
            f->bytesLeft -= (uint32_t)count;
            return kVgFailure;
        }
        // The terminator ends the loop before it is counted, which is why the total below adds 1.
        if (byte == 0) break;
        ++count;
        // Further bytes are consumed but not stored, so the reader still finds the terminator and
        // stays aligned. The warning is posted once per string.
        if (kept == kVgStringMaximumLength - 1) {
            if (!warned) ZmWarning_Post(kVgWarningStringTooLong, "String is too long");
            warned = true;
            continue;
        }
        data[kept++] = (char)byte;
    }
    data[kept] = '\0';
    // This is the length in the file, which exceeds that of the text in data when the string was
    // cut.
    if (length) *length = (uint32_t)count;
    // A string of 5 characters takes 5 + 1 = 6 bytes, padded to 8, so 8 is charged and 2 padding
    // bytes are read below.
    uint64_t total = ZiSize_Pad64(count + 1);
    if (total > f->bytesLeft) {
        ZmError_Post(kVgErrorReadFailed, NULL);
        return kVgFailure;
    }
    f->bytesLeft -= (uint32_t)total;
    uint8_t pad[4];
    uint32_t padding = (uint32_t)(total - count - 1);
    return padding ? ZiFilePrimitives_ReadBytes(f, pad, padding) : (TVgStatus)kVgSuccess;
}

TVgStatus ZiString_Write(const char *data, TVgObject file) {
    TVgFilePrivate *f = iFile(file);
    if (f == NULL) return kVgFailure;
    if (iText(f)) return ZiString_WriteText(data, kVgTrue, file);
    if (!iBinary(f)) return kVgFailure;
    // n includes the terminator. The length is bounded, so a missing or distant terminator costs
    // no more than the maximum to find.
    uint32_t n = ZiString_BoundedLength(data, kVgStringMaximumLength) + 1;
    if (n > kVgStringMaximumLength) {
        /* The padding byte terminates the string in the file. */
        ZmError_Post(kVgErrorStringExceedsLimit, NULL);
        // The string is cut and still written, and the call can return success although an error
        // was posted.
        n = kVgStringMaximumLength - 1;
    }
    uint32_t padded = ZiSize_Pad(n);
    if (ZiFilePrimitives_ChargeWrite(f, padded) != kVgSuccess) return kVgFailure;
    if (ZiFilePrimitives_WriteBytes(f, data, n) != kVgSuccess) return kVgFailure;
    // With "abc" n is 4 and no padding is needed; with "abcd" n is 5 and three zeros follow.
    return padded > n ? ZiFilePrimitives_WriteBytes(f, kZeros, padded - n) : (TVgStatus)kVgSuccess;
}

TVgStatus ZiString_GetSizeFromLength(uint32_t length, uint32_t *size) {
    // The limit includes the terminator, so a length equal to the maximum is refused. The size is
    // set only on success.
    if (length >= kVgStringMaximumLength) {
        ZmError_Post(kVgErrorStringExceedsLimit, NULL);
        return kVgFailure;
    }
    *size = ZiSize_Pad(length + 1);
    return kVgSuccess;
}

TVgStatus ZiString_GetWriteSize(const char *data, uint32_t *size) {
    // The bounded length stops at the maximum, so a longer string arrives as exactly that and is
    // refused.
    return ZiString_GetSizeFromLength(ZiString_BoundedLength(data, kVgStringMaximumLength), size);
}

TVgStatus ZiString_GetUnboundedWriteSize(const char *data, uint32_t *size, uint32_t extra) {
    // extra reserves room for characters beyond those in data: "abc" with extra 2 gives 3 + 2 + 1
    // = 6, padded to 8. The sum is 64-bit, so it is compared with the 32-bit limit before being
    // narrowed.
    uint64_t padded = ZiSize_Pad64((uint64_t)strlen(data) + extra + 1);
    if (padded > UINT32_MAX) {
        ZmError_Post(kVgErrorStringExceedsLimit, NULL);
        return kVgFailure;
    }
    *size = (uint32_t)padded;
    return kVgSuccess;
}

TVgStatus ZiString_WriteBinaryUnbounded(const char *data, TVgObject file) {
    TVgFilePrivate *f = iFile(file);
    if (f == NULL || !iBinary(f)) return kVgFailure;
    uint64_t n = (uint64_t)strlen(data) + 1, padded = ZiSize_Pad64(n);
    // The charge also bounds the casts below: n is at most padded, and padded has just fitted the
    // 32-bit budget.
    if (ZiFilePrimitives_ChargeWrite(f, padded) != kVgSuccess) return kVgFailure;
    if (ZiFilePrimitives_WriteBytes(f, data, (uint32_t)n) != kVgSuccess) return kVgFailure;
    return padded > n ? ZiFilePrimitives_WriteBytes(f, kZeros, (uint32_t)(padded - n)) : (TVgStatus)kVgSuccess;
}

/* Raw data ------------------------------------------------------------------------------------ */

TVgStatus ZiRawData_Read(unsigned char *data, uint32_t size, TVgObject file) {
    TVgFilePrivate *f = iFile(file);
    if (f == NULL) return kVgFailure;
    // The size is padded in 64 bits, so one near the 32-bit limit grows past it and fails the
    // charge instead of wrapping to a small value.
    uint64_t padded = ZiSize_Pad64(size);
    if (ZiFilePrimitives_ChargeRead(f, padded) != kVgSuccess) return kVgFailure;
    if (iText(f)) return ZiRawData_ReadHex(data, size, file);
    if (!iBinary(f)) return kVgFailure;
    if (ZiFilePrimitives_ReadBytes(f, data, size) != kVgSuccess) return kVgFailure;
    uint8_t pad[4];
    // The padding is read to move past it; its content is not checked.
    return padded > size ? ZiFilePrimitives_ReadBytes(f, pad, (uint32_t)(padded - size)) : (TVgStatus)kVgSuccess;
}

TVgStatus ZiRawData_Write(const unsigned char *data, uint32_t size, TVgObject file) {
    TVgFilePrivate *f = iFile(file);
    if (f == NULL) return kVgFailure;
    uint64_t padded = ZiSize_Pad64(size);
    if (ZiFilePrimitives_ChargeWrite(f, padded) != kVgSuccess) return kVgFailure;
    // Hex text is charged the padded binary size as well, though the writer is given only the real
    // size.
    if (iText(f)) return ZiRawData_WriteHex(data, size, file);
    if (!iBinary(f)) return kVgFailure;
    if (ZiFilePrimitives_WriteBytes(f, data, size) != kVgSuccess) return kVgFailure;
    return padded > size ? ZiFilePrimitives_WriteBytes(f, kZeros, (uint32_t)(padded - size)) : (TVgStatus)kVgSuccess;
}

/* Compounds ------------------------------------------------------------------------------------ */

#define ZmCompound(Name, Type, rowLength)                                                   \
    TVgStatus Zi##Name##_Read(Type *value, TVgObject file) {                                \
        return iFloats_Read((float *)value, iFloatCount<Type>(), file);                     \
    }                                                                                       \
    TVgStatus Zi##Name##_Write(const Type *value, TVgObject file) {                         \
        return iFloats_Write((const float *)value, iFloatCount<Type>(), (rowLength), file); \
    }

// Only the matrices pass a row length, which breaks their text after each row; the binary form is
// the same run of floats either way. The casts treat a value as a float array, so its members must
// be floats without gaps.
ZmCompound(Point2D, TVgPoint2D, 0) ZmCompound(Point3D, TVgPoint3D, 0) ZmCompound(RationalPoint3D, TVgRationalPoint3D, 0)
    ZmCompound(RationalPoint4D, TVgRationalPoint4D, 0) ZmCompound(Vector2D, TVgVector2D, 0)
        ZmCompound(Vector3D, TVgVector3D, 0) ZmCompound(Quaternion, TVgQuaternion, 0)
            ZmCompound(ColorRGB, TVgColorRGB, 0) ZmCompound(ColorARGB, TVgColorARGB, 0)
                ZmCompound(Matrix3x3, TVgMatrix3x3, 3) ZmCompound(Matrix4x4, TVgMatrix4x4, 4)

                    TVgStatus ZiTangent2D_Read(TVgTangent2D *value, TVgObject file) {
    // The vectors are reached as an array starting at uTangent, so the tangents must lie next to
    // each other in the struct.
    return iVectors_Read(&value->uTangent, 2, file);
}

TVgStatus ZiTangent2D_Write(const TVgTangent2D *value, TVgObject file) {
    return iVectors_Write(&value->uTangent, 2, file);
}

// Three vectors from uTangent on, in the order their comments are written.
TVgStatus ZiTangent3D_Read(TVgTangent3D *value, TVgObject file) { return iVectors_Read(&value->uTangent, 3, file); }

TVgStatus ZiTangent3D_Write(const TVgTangent3D *value, TVgObject file) {
    return iVectors_Write(&value->uTangent, 3, file);
}

/* Bitmaps ---------------------------------------------------------------------------------------- */

TVgStatus ZiBitmap_Read(TVgBitmap *bitmap, TVgObject file) {
    TVgFilePrivate *f = iFile(file);
    if (f == NULL) return kVgFailure;
    // Cleared first, so that after a failure the caller does not find an old or undefined pointer
    // to free.
    bitmap->image = NULL;
    if (ZiUns32_Read(&bitmap->width, file) != kVgSuccess || ZiUns32_Read(&bitmap->height, file) != kVgSuccess ||
        ZiUns32_Read(&bitmap->rowBytes, file) != kVgSuccess)
        return kVgFailure;
    if (bitmap->height == 0 || bitmap->rowBytes == 0) {
        ZmError_Post(kVgErrorInvalidObject, "bitmap is of zero size");
        return kVgFailure;
    }
    // A row holds at most 8 pixels a byte, at one bit each. With rowBytes 4 the widest row is 32,
    // so a width of 40 is cut to 32. The product is 64-bit and capped to fit the width field.
    uint64_t bits = (uint64_t)bitmap->rowBytes * 8;
    uint32_t widest = bits > UINT32_MAX ? UINT32_MAX : (uint32_t)bits;
    // A wrong width is repaired with a warning instead of refused, since the image size depends on
    // height and rowBytes alone.
    if (bitmap->width == 0) {
        ZmWarning_Post(kVgWarningObjectCountMismatch, "bitmap width is 0");
        bitmap->width = widest;
    } else if (bits < bitmap->width) {
        ZmWarning_Post(kVgWarningObjectCountMismatch, "bitmap width is > rowBytes");
        bitmap->width = widest;
    }
    if (ZiEnum_Read(19, &bitmap->bitOrder, file) != kVgSuccess) return kVgFailure;
    /* The image must fit what the object (and the storage) still holds
     * before anything is allocated for it. */
    uint64_t size = (uint64_t)bitmap->height * bitmap->rowBytes;
    // Ten rows of 3 bytes make 30, padded to 32, which must still be readable. The second test
    // keeps the padded size plus 4 within 32 bits, so the casts below lose nothing.
    if (ZiSize_Pad64(size) > ZiFilePrimitives_ReadableBytes(f) || ZiSize_Pad64(size) + 4 > UINT32_MAX) {
        ZmError_Post(kVgErrorReadFailed, NULL);
        return kVgFailure;
    }
    uint8_t *image = ZiBitmap_NewImage((uint32_t)size);
    if (image == NULL) return kVgFailure;
    // The image belongs to this function until the read succeeds and it is handed to the bitmap;
    // on failure it is freed here and bitmap->image stays NULL.
    if (ZiRawData_Read(image, (uint32_t)size, file) != kVgSuccess) {
        ZiBitmap_FreeImage(image);
        return kVgFailure;
    }
    bitmap->image = image;
    return kVgSuccess;
}

TVgStatus ZiBitmap_Write(const TVgBitmap *bitmap, TVgObject file) {
    uint64_t size = (uint64_t)bitmap->height * bitmap->rowBytes;
    // The product is checked before the first field goes out, so an oversized image fails without
    // leaving half a record.
    if (size > UINT32_MAX) {
        ZmError_Post(kVgErrorWriteFailed, NULL);
        return kVgFailure;
    }
    // The fields go out in the order ZiBitmap_Read expects, with the image after them.
    if (ZiUns32_Write(bitmap->width, file) != kVgSuccess || ZiComment_Write("width", file) != kVgSuccess ||
        ZiUns32_Write(bitmap->height, file) != kVgSuccess || ZiComment_Write("height", file) != kVgSuccess ||
        ZiUns32_Write(bitmap->rowBytes, file) != kVgSuccess || ZiComment_Write("rowBytes", file) != kVgSuccess ||
        ZiEnum_Write(19, bitmap->bitOrder, file) != kVgSuccess || ZiComment_Write("bitOrder", file) != kVgSuccess)
        return kVgFailure;
    // The padding after the image comes from ZiRawData_Write, so size is the unpadded byte count.
    return ZiRawData_Write(bitmap->image, (uint32_t)size, file);
}

}  // extern "C"
