/*
 * The bit field: a signature, a mask count and the masks. Setting all and
 * copying leave the bits of the last mask above the count clear; or, and and
 * clearing work on whole masks.
 */
#include "Utility/BitField.h"

#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <stddef.h>

/* (1 << i) mod 37 is distinct for i = 0 to 31; the five other places hold
 * kInvalidBit. */
static const uint8_t ZcBitNumberTable[37] = {32, 0,  1,  26, 2,  23, 27, 32, 3, 16, 24, 30, 28, 11, 32, 13, 4,  7, 17,
                                             32, 25, 22, 31, 15, 29, 10, 12, 6, 32, 21, 14, 9,  5,  20, 8,  19, 18};

// The null test comes first because the other two read the field. A valid field has at least one
// mask, which lets setting all with a count of 0 write masks[0].
static bool iBitField_IsValid(const TVgBitField *field) {
    return ZmAssert(field != NULL) && ZmAssert(field->magic == kBitFieldMagic) && ZmAssert(field->maxMaskIndex > 0);
}

/* The bit must lie in one of the field's masks. */
static bool iBitField_HoldsBit(const TVgBitField *field, uint32_t index) {
    return iBitField_IsValid(field) && ZmAssert((index >> 5) < field->maxMaskIndex);
}

static bool iBitField_HoldsBits(const TVgBitField *field, uint32_t bits) {
    return iBitField_IsValid(field) && ZmAssert(ZmBitField_MaxMaskIndex(bits) <= field->maxMaskIndex);
}

// Header plus masks: 40 bits need 2 masks, hence 8 + 2 * 4 = 16 bytes.
static uint32_t iBitField_Size(uint32_t masks) {
    return (uint32_t)(offsetof(TVgBitField, masks) + (size_t)masks * sizeof(uint32_t));
}

/* The low bits of a mask for the 1 to 32 bits that remain. */
static uint32_t iBitField_LowBits(uint32_t remaining) { return remaining >= 32 ? 0xFFFFFFFFu : (1u << remaining) - 1u; }

extern "C" {

TVgBitField *ZiBitField_New(uint32_t bits) {
    if (!ZmAssert(bits > 0)) return NULL;
    TVgBitField *field = (TVgBitField *)ZiMemory_Allocate(iBitField_Size(ZmBitField_MaxMaskIndex(bits)));
    if (field == NULL) return NULL;
    field->magic = kBitFieldMagic;
    field->maxMaskIndex = ZmBitField_MaxMaskIndex(bits);
    return field;
}

// Only the number of masks matters: going from 40 to 60 bits stays at 2 and returns the same field
// untouched, so bits above the old count keep their values. Otherwise the field may move, and the
// caller must go on with the returned pointer.
TVgBitField *ZiBitField_Resize(TVgBitField *field, uint32_t oldBits, uint32_t newBits) {
    if (!iBitField_IsValid(field) || !ZmAssert(newBits > 0)) return NULL;
    if (!ZmAssert(field->maxMaskIndex == ZmBitField_MaxMaskIndex(oldBits))) return NULL;
    uint32_t oldMasks = field->maxMaskIndex, newMasks = ZmBitField_MaxMaskIndex(newBits);
    if (newMasks == oldMasks) return field;
    TVgBitField *moved = (TVgBitField *)ZiMemory_Reallocate(field, iBitField_Size(newMasks));
    if (moved == NULL) return NULL;
    for (uint32_t i = oldMasks; i < newMasks; ++i) moved->masks[i] = 0;
    moved->maxMaskIndex = newMasks;
    return moved;
}

/* The old bits move up by the gap; the bits that nothing moves to end clear,
 * including those of the old last mask above the old count. */
TVgBitField *ZiBitField_InsertBits(TVgBitField *field, uint32_t oldBits, uint32_t gap) {
    TVgBitField *grown = ZiBitField_Resize(field, oldBits, oldBits + gap);
    if (grown == NULL || gap == 0) return grown;
    // Resizing clears only the added masks, so the leftover bits of the old last mask are cleared
    // here: for 30 old bits and a gap of 5, bits 30 and 31.
    for (uint32_t bit = oldBits; bit < oldBits + gap && (bit & 31) != 0; ++bit) ZiBitField_Clear(grown, bit);
    // Going down from the top, each target has already been vacated: with 3 old bits and a gap of
    // 2, bit 2 goes to 4 before bit 0 goes to 2. Going up would mix moved bits with bits not yet
    // read.
    for (uint32_t bit = oldBits; bit-- > 0;) {
        if (!ZiBitField_Test(grown, bit)) continue;
        ZiBitField_Set(grown, bit + gap);
        ZiBitField_Clear(grown, bit);
    }
    return grown;
}

void ZiBitField_SetAll(TVgBitField *field, uint32_t bits) {
    if (!iBitField_HoldsBits(field, bits)) return;
    if (bits == 0) {
        field->masks[0] = 0;
        return;
    }
    uint32_t i = 0;
    // Stopping at 32 rather than 0 leaves 1 to 32 bits for the last mask: 40 bits give one full
    // mask and then 0xFF, 64 give two full ones.
    for (; bits > 32; bits -= 32) field->masks[i++] = 0xFFFFFFFFu;
    field->masks[i] = iBitField_LowBits(bits);
}

void ZiBitField_ClearAll(TVgBitField *field, uint32_t bits) {
    if (!iBitField_HoldsBits(field, bits)) return;
    for (uint32_t i = 0; i < ZmBitField_MaxMaskIndex(bits); ++i) field->masks[i] = 0;
}

void ZiBitField_Copy(const TVgBitField *source, TVgBitField *destination, uint32_t bits) {
    if (!iBitField_HoldsBits(source, bits) || !iBitField_HoldsBits(destination, bits) || bits == 0) return;
    // The index of the last mask, which is also the count of full masks before it. A count of 0
    // has returned already, as the subtraction would wrap.
    uint32_t whole = (bits - 1) >> 5;
    if (whole > 0 && source != destination)
        ZiMemory_Copy(source->masks, destination->masks, whole * (uint32_t)sizeof(uint32_t));
    destination->masks[whole] = source->masks[whole] & iBitField_LowBits(bits - whole * 32);
}

void ZiBitField_Or(const TVgBitField *source, uint32_t bits, TVgBitField *destination) {
    if (!iBitField_HoldsBits(source, bits) || !iBitField_HoldsBits(destination, bits)) return;
    for (uint32_t i = 0; i < ZmBitField_MaxMaskIndex(bits); ++i) destination->masks[i] |= source->masks[i];
}

void ZiBitField_And(const TVgBitField *source, uint32_t bits, TVgBitField *destination) {
    if (!iBitField_HoldsBits(source, bits) || !iBitField_HoldsBits(destination, bits)) return;
    for (uint32_t i = 0; i < ZmBitField_MaxMaskIndex(bits); ++i) destination->masks[i] &= source->masks[i];
}

void ZiBitField_Set(TVgBitField *field, uint32_t index) {
    if (!iBitField_HoldsBit(field, index)) return;
    field->masks[index >> 5] |= 1u << (index & 31);
}

void ZiBitField_Clear(TVgBitField *field, uint32_t index) {
    if (!iBitField_HoldsBit(field, index)) return;
    field->masks[index >> 5] &= ~(1u << (index & 31));
}

TVgBoolean ZiBitField_Test(const TVgBitField *field, uint32_t index) {
    if (!iBitField_HoldsBit(field, index)) return kVgFalse;
    return (field->masks[index >> 5] >> (index & 31)) & 1u ? kVgTrue : kVgFalse;
}

// The index is a bit number, not a mask number: 37 answers masks[1].
uint32_t ZiBitField_GetMask(const TVgBitField *field, uint32_t index) {
    if (!iBitField_HoldsBit(field, index)) return 0;
    return field->masks[index >> 5];
}

// The pointer leads into the field itself, so a resize that moves the field, or its deletion,
// leaves it dangling.
uint32_t *ZiBitField_GetMaskPointer(TVgBitField *field, uint32_t index) {
    if (!iBitField_HoldsBit(field, index)) return NULL;
    return &field->masks[index >> 5];
}

uint32_t ZiBitField_GetBitNumber(uint32_t mask) {
    // This holds for a single bit and also for 0; 0 is caught by the next assertion, as entry 0 is
    // kInvalidBit. For a mask of 64, 64 mod 37 is 27, and entry 27 is 6.
    ZmAssert((mask & (0u - mask)) == mask);
    uint32_t bit = ZcBitNumberTable[mask % 37];
    ZmAssert(bit != kInvalidBit);
    return bit;
}

void ZiBitField_Delete(TVgBitField *field) {
    if (!iBitField_IsValid(field)) return;
    // The signature goes before the memory, so the block is no longer marked as a field when it is
    // freed.
    field->magic = 0;
    ZiMemory_Free(field);
}

}  // extern "C"
