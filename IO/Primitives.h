/*
 * The primitive layer: the elementary values of a scene file in host-order
 * binary, byte-swapped binary and text, each charged to the current
 * object's byte budget by its binary size in all three forms.
 */
#ifndef ZI_IO_PRIMITIVES_H
#define ZI_IO_PRIMITIVES_H

#include "IO/File.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { ZcFileStringBufferSize = 1025 };

/* Layer and per-file set-up. */
TVgStatus ZiIOPrimitives_Init(void);
TVgStatus ZiIOPrimitives_Exit(void);
TVgStatus ZiFilePrimitives_New(TVgObject file);
TVgStatus ZiFilePrimitives_Reset(TVgObject file);
TVgStatus ZiFilePrimitives_Close(TVgObject file);
TVgStatus ZiFilePrimitives_Delete(TVgObject file);

/* The budget: charges `size` bytes, or posts the reading (-28428) or
 * writing (-28431) error and fails; sizes are compared in 64 bits. */
TVgStatus ZiFilePrimitives_ChargeRead(TVgFilePrivate *f, uint64_t size);
TVgStatus ZiFilePrimitives_ChargeWrite(TVgFilePrivate *f, uint64_t size);
/* The bytes a read may still take: the budget, and the storage's remaining
 * bytes when it can tell them. */
uint64_t ZiFilePrimitives_ReadableBytes(TVgFilePrivate *f);
/* Raw transfers of the binary forms, through the storage's buffer. */
TVgStatus ZiFilePrimitives_ReadBytes(TVgFilePrivate *f, void *data, uint32_t count);
TVgStatus ZiFilePrimitives_WriteBytes(TVgFilePrivate *f, const void *data, uint32_t count);

uint32_t ZiSize_Pad(uint32_t size);
/* The same in 64 bits, for sizes read from a file. */
uint64_t ZiSize_Pad64(uint64_t size);

TVgStatus ZiUns8_Read(TVgUns8 *value, TVgObject file);
TVgStatus ZiUns8_Write(TVgUns8 value, TVgObject file);
TVgStatus ZiInt8_Read(TVgInt8 *value, TVgObject file);
TVgStatus ZiInt8_Write(TVgInt8 value, TVgObject file);
TVgStatus ZiUns16_Read(TVgUns16 *value, TVgObject file);
TVgStatus ZiUns16_Write(TVgUns16 value, TVgObject file);
TVgStatus ZiInt16_Read(TVgInt16 *value, TVgObject file);
TVgStatus ZiInt16_Write(TVgInt16 value, TVgObject file);
TVgStatus ZiUns32_Read(TVgUns32 *value, TVgObject file);
TVgStatus ZiUns32_Write(TVgUns32 value, TVgObject file);
TVgStatus ZiInt32_Read(TVgInt32 *value, TVgObject file);
TVgStatus ZiInt32_Write(TVgInt32 value, TVgObject file);
TVgStatus ZiUns64_Read(TVgUns64 *value, TVgObject file);
TVgStatus ZiUns64_Write(TVgUns64 value, TVgObject file);
TVgStatus ZiInt64_Read(TVgInt64 *value, TVgObject file);
TVgStatus ZiInt64_Write(TVgInt64 value, TVgObject file);
TVgStatus ZiFloat32_Read(TVgFloat32 *value, TVgObject file);
TVgStatus ZiFloat32_Write(TVgFloat32 value, TVgObject file);
TVgStatus ZiFloat64_Read(TVgFloat64 *value, TVgObject file);
TVgStatus ZiFloat64_Write(TVgFloat64 value, TVgObject file);
TVgStatus ZiEnum_Read(uint32_t labelType, uint32_t *value, TVgObject file);
TVgStatus ZiEnum_Write(uint32_t labelType, uint32_t value, TVgObject file);
/* Enumerated values whose field holds more than its labels (a mask of
 * single-bit labels, a value from a later version): text files write the
 * number where no label fits and read a label or any number. */
/* The zero bytes that pad a record's fields to its declared size, a
 * multiple of 4: written in binary, only charged in text. */
TVgStatus ZiPad_Write(uint32_t fieldBytes, TVgObject file);
/* Takes the 1 to 3 zero bytes that pad a record whose fields are read, when
 * the record has them; a record written without them reads the same. */
TVgStatus ZiPad_Read(TVgObject file);
TVgStatus ZiEnum_ReadOrNumber(uint32_t labelType, uint32_t *value, TVgObject file);
TVgStatus ZiEnum_WriteOrNumber(uint32_t labelType, uint32_t value, TVgObject file);

/* `data` has room for 1024 bytes; `length` may be NULL. */
TVgStatus ZiString_Read(char *data, uint32_t *length, TVgObject file);
TVgStatus ZiString_Write(const char *data, TVgObject file);
TVgStatus ZiString_GetWriteSize(const char *data, uint32_t *size);
TVgStatus ZiString_GetSizeFromLength(uint32_t length, uint32_t *size);
TVgStatus ZiString_GetUnboundedWriteSize(const char *data, uint32_t *size, uint32_t extra);
TVgStatus ZiString_WriteBinaryUnbounded(const char *data, TVgObject file);

TVgStatus ZiRawData_Read(unsigned char *data, uint32_t size, TVgObject file);
TVgStatus ZiRawData_Write(const unsigned char *data, uint32_t size, TVgObject file);

TVgStatus ZiPoint2D_Read(TVgPoint2D *value, TVgObject file);
TVgStatus ZiPoint2D_Write(const TVgPoint2D *value, TVgObject file);
TVgStatus ZiPoint3D_Read(TVgPoint3D *value, TVgObject file);
TVgStatus ZiPoint3D_Write(const TVgPoint3D *value, TVgObject file);
TVgStatus ZiRationalPoint3D_Read(TVgRationalPoint3D *value, TVgObject file);
TVgStatus ZiRationalPoint3D_Write(const TVgRationalPoint3D *value, TVgObject file);
TVgStatus ZiRationalPoint4D_Read(TVgRationalPoint4D *value, TVgObject file);
TVgStatus ZiRationalPoint4D_Write(const TVgRationalPoint4D *value, TVgObject file);
TVgStatus ZiVector2D_Read(TVgVector2D *value, TVgObject file);
TVgStatus ZiVector2D_Write(const TVgVector2D *value, TVgObject file);
TVgStatus ZiVector3D_Read(TVgVector3D *value, TVgObject file);
TVgStatus ZiVector3D_Write(const TVgVector3D *value, TVgObject file);
TVgStatus ZiQuaternion_Read(TVgQuaternion *value, TVgObject file);
TVgStatus ZiQuaternion_Write(const TVgQuaternion *value, TVgObject file);
TVgStatus ZiColorRGB_Read(TVgColorRGB *value, TVgObject file);
TVgStatus ZiColorRGB_Write(const TVgColorRGB *value, TVgObject file);
TVgStatus ZiColorARGB_Read(TVgColorARGB *value, TVgObject file);
TVgStatus ZiColorARGB_Write(const TVgColorARGB *value, TVgObject file);
TVgStatus ZiMatrix3x3_Read(TVgMatrix3x3 *value, TVgObject file);
TVgStatus ZiMatrix3x3_Write(const TVgMatrix3x3 *value, TVgObject file);
TVgStatus ZiMatrix4x4_Read(TVgMatrix4x4 *value, TVgObject file);
TVgStatus ZiMatrix4x4_Write(const TVgMatrix4x4 *value, TVgObject file);
TVgStatus ZiTangent2D_Read(TVgTangent2D *value, TVgObject file);
TVgStatus ZiTangent2D_Write(const TVgTangent2D *value, TVgObject file);
TVgStatus ZiTangent3D_Read(TVgTangent3D *value, TVgObject file);
TVgStatus ZiTangent3D_Write(const TVgTangent3D *value, TVgObject file);

/* Arrays of 4-byte values -------------------------------------------------------------------- */

enum { ZcValueType_Uns32 = 1, ZcValueType_Int32 = 2, ZcValueType_Float32 = 3 };

/* How the elements of an array lie in memory and in a text file: each is
 * `perElement` values of one type side by side, `stride` bytes after the
 * one before; in text a line break follows every `perLine` elements and
 * the last one (none when 0). */
typedef struct TVgValueLayout {
    uint32_t type;
    uint32_t perElement;
    uint32_t stride;
    uint32_t perLine;
} TVgValueLayout;

/* The elements' values in one call, with what reading or writing them one
 * by one with ZiUns32_, ZiInt32_ or ZiFloat32_Read or _Write (and
 * ZiNewLine_Write where the layout breaks a line) would give: the same
 * values and bytes, the same budget charged, the same storage position and
 * posts, and a failure at the same value. In binary they move in blocks,
 * through the storage's buffer or, a bufferful and more, straight between
 * the class stream and the elements when these lie side by side, and are
 * reversed in place for the other byte order. */
TVgStatus ZiValues_Read(void *elements, uint32_t count, const TVgValueLayout *layout, TVgObject file);
TVgStatus ZiValues_Write(const void *elements, uint32_t count, const TVgValueLayout *layout, TVgObject file);
/* ZiValues_Read of indices, answering in `below` whether every value read
 * is less than `limit`: in binary each block is checked as it arrives,
 * while it is still in the cache. What `below` says after a failure is
 * not defined. */
TVgStatus ZiValues_ReadBelow(void *elements, uint32_t count, const TVgValueLayout *layout, uint32_t limit,
                             TVgBoolean *below, TVgObject file);
/* Whether each of `count` 4-byte values side by side is less than `limit`. */
TVgBoolean ZiValues_AllBelow(const void *values, uint64_t count, uint32_t limit);

/* Each 4-byte (2-byte) value's bytes reversed in place. */
void ZiSwap32_InPlace(void *values, uint64_t count);
void ZiSwap16_InPlace(void *values, uint64_t count);
/* How 4-byte values are reversed: 32 bytes at a time where the processor
 * has AVX2, 16 otherwise, chosen when the library is loaded. Tests take
 * either way with 32 or 16, and the processor's again with 0; false for a
 * width the processor has not. */
TVgBoolean ZiSwap_ChooseWidth(uint32_t bytes);

/* The image is the library's own (ZiBitmap_Empty frees it). */
TVgStatus ZiBitmap_Read(TVgBitmap *bitmap, TVgObject file);
TVgStatus ZiBitmap_Write(const TVgBitmap *bitmap, TVgObject file);

#ifdef __cplusplus
}

/* The layout of an array of records whose first `perElement` 4-byte
 * fields are the values (a point and its attribute set, say). */
template <typename T>
constexpr TVgValueLayout ZmValueLayout(uint32_t type, uint32_t perElement, uint32_t perLine) {
    return TVgValueLayout{type, perElement, (uint32_t)sizeof(T), perLine};
}
/* The layout of an array of records made of floats only. */
template <typename T>
constexpr TVgValueLayout ZmFloatLayout(uint32_t perLine) {
    static_assert(sizeof(T) % 4 == 0, "a record of floats");
    return ZmValueLayout<T>(ZcValueType_Float32, (uint32_t)(sizeof(T) / 4), perLine);
}
#endif

#endif
