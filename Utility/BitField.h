/*
 * The growable bit field held in 32-bit masks, with a signature word: the
 * changed-attribute marks of a view, its state marks, the set-method marks
 * of renderer method tables and the element-type marks of sets. A field
 * does not know its bit count; the caller gives it to every operation.
 */
#ifndef ZI_BIT_FIELD_H
#define ZI_BIT_FIELD_H

#include "VgTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

#define kBitFieldMagic 0xFFB17B17u
enum { kInvalidBit = 32 };

/* The number of masks that hold a bit count. */
#define ZmBitField_MaxMaskIndex(bits) (((uint32_t)(bits) + 31u) >> 5)

/* Bit i lives in masks[i >> 5] at position i & 31. */
typedef struct TVgBitField {
    uint32_t magic;
    uint32_t maxMaskIndex; /* number of masks */
    uint32_t masks[];
} TVgBitField;

TVgBitField *ZiBitField_New(uint32_t bits);
TVgBitField *ZiBitField_Resize(TVgBitField *field, uint32_t oldBits, uint32_t newBits);
TVgBitField *ZiBitField_InsertBits(TVgBitField *field, uint32_t oldBits, uint32_t gap);
void ZiBitField_SetAll(TVgBitField *field, uint32_t bits);
void ZiBitField_ClearAll(TVgBitField *field, uint32_t bits);
void ZiBitField_Copy(const TVgBitField *source, TVgBitField *destination, uint32_t bits);
void ZiBitField_Or(const TVgBitField *source, uint32_t bits, TVgBitField *destination);
void ZiBitField_And(const TVgBitField *source, uint32_t bits, TVgBitField *destination);
void ZiBitField_Set(TVgBitField *field, uint32_t index);
void ZiBitField_Clear(TVgBitField *field, uint32_t index);
TVgBoolean ZiBitField_Test(const TVgBitField *field, uint32_t index);
uint32_t ZiBitField_GetMask(const TVgBitField *field, uint32_t index);
uint32_t *ZiBitField_GetMaskPointer(TVgBitField *field, uint32_t index);
uint32_t ZiBitField_GetBitNumber(uint32_t mask);
void ZiBitField_Delete(TVgBitField *field);

#ifdef __cplusplus
}
#endif

#endif
