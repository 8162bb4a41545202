/*
 * The bit field: mask counts, setting all, copying, GetBitNumber, and
 * randomised runs against a std::vector<bool> that models every bit of the
 * masks, including those above the bit count.
 */
#include "UtilityTest.h"
#include "Utility/BitField.h"

#include <random>
#include <string>
#include <vector>

namespace {

// Gives these tests their own name over UtilityTest. A test that provokes assertion reports on
// purpose states their number in expectedAssertions.
class BitFieldTest : public UtilityTest {};

TEST_F(BitFieldTest, ThirtyThreeBitsTakeTwoMasksAndSixtyFiveAThird) {
    TVgBitField *field = ZiBitField_New(33);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->magic, 0xFFB17B17u);
    // Despite its name maxMaskIndex is a number of masks, not the highest index: 33 bits give 2,
    // and the valid indices are 0 and 1.
    EXPECT_EQ(field->maxMaskIndex, 2u);
    // The tests clear or set a new field before they read it and do not rely on what its masks
    // hold at first.
    ZiBitField_ClearAll(field, 33);
    // Bit 32 is bit 0 of the second mask, so the later check shows that more than the first mask
    // is carried over.
    ZiBitField_Set(field, 32);
    EXPECT_EQ(ZiBitField_Resize(field, 33, 64), field) << "64 bits still fit two masks";
    // Growing by a mask may move the field, so the answer replaces the old pointer. While the
    // number of masks is unchanged the same pointer comes back.
    field = ZiBitField_Resize(field, 64, 65);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->maxMaskIndex, 3u);
    EXPECT_EQ(field->masks[2], 0u) << "the added mask is clear";
    EXPECT_EQ(ZiBitField_Test(field, 32), kVgTrue) << "the old bits stay";
    ZiBitField_Delete(field);
    EXPECT_EQ(ZmBitField_MaxMaskIndex(1), 1u);
    EXPECT_EQ(ZmBitField_MaxMaskIndex(32), 1u);
    EXPECT_EQ(ZmBitField_MaxMaskIndex(33), 2u);
}

TEST_F(BitFieldTest, SettingAllClearsTheBitsAboveTheCountInTheLastMask) {
    TVgBitField *field = ZiBitField_New(64);
    // Both masks get known contents first, so that a mask that was written can be told from one
    // that was left alone.
    field->masks[0] = 0x12345678;
    field->masks[1] = 0xFFFFFFFF;
    // With a multiple of 32 no bits remain for a partial mask. This needs its own case, since
    // shifting a 32-bit value by 32 is undefined in C++.
    ZiBitField_SetAll(field, 32);
    EXPECT_EQ(field->masks[0], 0xFFFFFFFFu) << "exactly 32 bits set the mask whole";
    EXPECT_EQ(field->masks[1], 0xFFFFFFFFu) << "the second mask is not touched";
    // 33 bits are one whole mask and one bit of the next. The other 31 bits, set until now, are
    // cleared.
    ZiBitField_SetAll(field, 33);
    EXPECT_EQ(field->masks[0], 0xFFFFFFFFu);
    EXPECT_EQ(field->masks[1], 1u) << "bit 0 of the second mask, its others cleared";
    // A count of zero still covers one mask, so the call clears the first mask instead of doing
    // nothing.
    ZiBitField_SetAll(field, 0);
    EXPECT_EQ(field->masks[0], 0u) << "no bits clear the first mask";
    ZiBitField_Delete(field);
}

TEST_F(BitFieldTest, CopyingFortyBitsLeavesBitsFortyToSixtyThreeClear) {
    TVgBitField *source = ZiBitField_New(64);
    TVgBitField *destination = ZiBitField_New(64);
    ZiBitField_SetAll(source, 64);
    ZiBitField_SetAll(destination, 64);
    // 40 bits are one whole mask and 8 bits of the second. The destination's bits 40 to 63 are set
    // beforehand, so finding them clear shows that the copy overwrites the last mask instead of
    // merging into it.
    ZiBitField_Copy(source, destination, 40);
    for (uint32_t bit = 0; bit < 64; ++bit)
        EXPECT_EQ(ZiBitField_Test(destination, bit), bit < 40 ? kVgTrue : kVgFalse) << "bit " << bit;
    ZiBitField_SetAll(destination, 64);
    ZiBitField_Copy(source, destination, 64);
    EXPECT_EQ(destination->masks[1], 0xFFFFFFFFu) << "exactly 32 remaining bits copy the mask whole";
    ZiBitField_Delete(source);
    ZiBitField_Delete(destination);
}

TEST_F(BitFieldTest, GetBitNumberAnswersTheBitOfAOneBitMask) {
    EXPECT_EQ(ZiBitField_GetBitNumber(0x80000000u), 31u);
    EXPECT_EQ(ZiBitField_GetBitNumber(1), 0u);
    for (uint32_t i = 0; i < 32; ++i) EXPECT_EQ(ZiBitField_GetBitNumber(1u << i), i);
    EXPECT_EQ(AssertionLines(), 0u);
    // No bit is set, so the search runs out at 32, one past the highest valid bit. Callers must
    // not use that answer as a bit number.
    EXPECT_EQ(ZiBitField_GetBitNumber(0), (uint32_t)kInvalidBit) << "a zero mask";
    EXPECT_EQ(AssertionLines(), 1u) << "the answer 32 is reported";
    // A null field answers 0 and is reported as well, which makes the second of the two expected
    // assertions.
    EXPECT_EQ(ZiBitField_GetMask(nullptr, 0), 0u);
    expectedAssertions = 2;
}

TEST_F(BitFieldTest, ABitBeyondTheMasksIsReportedAndNotTouched) {
    TVgBitField *field = ZiBitField_New(32);
    // 32 bits take one mask, so bit 32 would lie in a second mask that this field does not have.
    ZiBitField_ClearAll(field, 32);
    ZiBitField_Set(field, 32);
    EXPECT_EQ(ZiBitField_Test(field, 32), kVgFalse);
    EXPECT_EQ(ZiBitField_GetMaskPointer(field, 31), &field->masks[0]);
    ZiBitField_Delete(field);
    // The set and the test of bit 32 are reported once each. Asking for the mask of bit 31 is
    // within range and adds nothing.
    expectedAssertions = 2;
}

TEST_F(BitFieldTest, InsertingBitsOpensAClearGapAtBitZero) {
    TVgBitField *field = ZiBitField_New(10);
    ZiBitField_ClearAll(field, 10);
    for (uint32_t bit : {0u, 3u, 9u}) ZiBitField_Set(field, bit);
    // The old bits move up by 30, so 0, 3 and 9 become 30, 33 and 39. The total of 40 bits needs a
    // second mask, and the moved bits lie on both sides of the mask boundary.
    field = ZiBitField_InsertBits(field, 10, 30);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->maxMaskIndex, 2u);
    for (uint32_t bit = 0; bit < 40; ++bit)
        EXPECT_EQ(ZiBitField_Test(field, bit), (bit == 30 || bit == 33 || bit == 39) ? kVgTrue : kVgFalse) << bit;
    ZiBitField_Delete(field);
}

TEST_F(BitFieldTest, OutOfMemoryKeepsTheOldField) {
    PlanFailure(1);
    EXPECT_EQ(ZiBitField_New(8), nullptr);
    EXPECT_EQ(LastError(), kVgErrorOutOfMemory);
    ZiMemory_FailAllocationAfter(0);
    TVgBitField *field = ZiBitField_New(32);
    ZiBitField_SetAll(field, 32);
    PlanFailure(1);
    // A null answer leaves the old field alive and owned by the caller. Assigning the answer
    // straight to field would lose the only pointer to it.
    EXPECT_EQ(ZiBitField_Resize(field, 32, 100), nullptr);
    EXPECT_EQ(LastError(), kVgErrorOutOfMemory);
    EXPECT_EQ(field->maxMaskIndex, 1u);
    EXPECT_EQ(field->masks[0], 0xFFFFFFFFu);
    ZiMemory_FailAllocationAfter(0);
    ZiBitField_Delete(field);
}

/* The model holds every bit of every mask. */
struct Model {
    // Sized to whole masks and not to count, so that what the operations do to the bits above the
    // count is compared too.
    std::vector<bool> bits;
    uint32_t count;
    // Clearing works on whole masks: for n = 33 it clears bits 0 to 63.
    void ClearMasks(uint32_t n) {
        for (uint32_t i = 0; i < ZmBitField_MaxMaskIndex(n) * 32; ++i) bits[i] = false;
    }
    /* The low bits of the last mask covering n, cleared above n. */
    void Limit(uint32_t n) {
        // Zero bits count as one mask here, as they do for ZiBitField_SetAll. For n = 33 there are
        // two masks and bits 33 to 63 are cleared.
        uint32_t masks = n == 0 ? 1 : ZmBitField_MaxMaskIndex(n);
        for (uint32_t i = n; i < masks * 32; ++i) bits[i] = false;
    }
};

// Bit i lies in mask i >> 5 at position i & 31, so bit 37 is bit 5 of mask 1. The sizes are
// compared first, because the loop indexes the masks by the model's size. A failed ASSERT leaves
// only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
void Compare(const TVgBitField *field, const Model &model) {
    ASSERT_EQ(field->maxMaskIndex * 32, model.bits.size());
    for (uint32_t i = 0; i < model.bits.size(); ++i)
        ASSERT_EQ(((field->masks[i >> 5] >> (i & 31)) & 1) != 0, model.bits[i]) << "bit " << i;
}

TEST_F(BitFieldTest, RandomRunsMatchAVectorOfBool) {
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // The generator gives the same sequence for the same seed, so the traced seed is enough to
        // repeat a failing run.
        std::mt19937 random(seed);
        uint32_t count = 1 + random() % 100;
        TVgBitField *field = ZiBitField_New(count), *other = ZiBitField_New(count);
        Model model{std::vector<bool>(ZmBitField_MaxMaskIndex(count) * 32), count};
        Model otherModel = model;
        ZiBitField_ClearAll(field, count);
        ZiBitField_ClearAll(other, count);
        for (int step = 0; step < 3000; ++step) {
            uint32_t roll = random() % 100;
            // The bit stays below count, so these runs stay clear of the assertion for bits beyond
            // the masks.
            uint32_t bit = random() % count;
            if (roll < 35) {
                ZiBitField_Set(field, bit);
                model.bits[bit] = true;
            } else if (roll < 60) {
                ZiBitField_Clear(field, bit);
                model.bits[bit] = false;
            } else if (roll < 70) {
                ZiBitField_Set(other, bit);
                otherModel.bits[bit] = true;
            } else if (roll < 75) {
                // The count itself is a possible value, so n takes in both ends: no bits at all
                // and the whole field.
                uint32_t n = random() % (count + 1);
                ZiBitField_SetAll(field, n);
                for (uint32_t i = 0; i < n; ++i) model.bits[i] = true;
                model.Limit(n);
            } else if (roll < 78) {
                uint32_t n = random() % (count + 1);
                // Unlike setting all, clearing does not stop at n within the last mask, so the
                // model clears whole masks.
                ZiBitField_ClearAll(field, n);
                model.ClearMasks(n);
            } else if (roll < 82) {
                uint32_t n = random() % (count + 1);
                ZiBitField_Copy(other, field, n);
                for (uint32_t i = 0; i < n; ++i) model.bits[i] = otherModel.bits[i];
                // Copying no bits leaves the destination alone. Limit treats 0 as one mask and
                // would clear it, so it is skipped.
                if (n > 0) model.Limit(n);
            } else if (roll < 86) {
                uint32_t n = random() % (count + 1);
                // The combination works mask by mask, so bits above n in the last mask take part.
                // With n = 5 the bits 5 to 31 are combined too.
                ZiBitField_Or(other, n, field);
                for (uint32_t i = 0; i < ZmBitField_MaxMaskIndex(n) * 32; ++i)
                    model.bits[i] = model.bits[i] || otherModel.bits[i];
            } else if (roll < 90) {
                uint32_t n = random() % (count + 1);
                // Whole masks again: source bits that are clear above n also clear the
                // destination's bits in that mask, while masks beyond it keep their content.
                ZiBitField_And(other, n, field);
                for (uint32_t i = 0; i < ZmBitField_MaxMaskIndex(n) * 32; ++i)
                    model.bits[i] = model.bits[i] && otherModel.bits[i];
            } else if (roll < 93) {
                uint32_t newCount = 1 + random() % 130;
                field = ZiBitField_Resize(field, count, newCount);
                // Both fields are resized together, because copying, Or and And with up to count
                // bits need the masks in each of them.
                other = ZiBitField_Resize(other, count, newCount);
                ASSERT_TRUE(field && other);
                // Shrinking drops whole masks only. Going from 100 bits to 40 keeps bits 0 to 63,
                // including those from 40 up, and added masks start clear.
                model.bits.resize(ZmBitField_MaxMaskIndex(newCount) * 32, false);
                otherModel.bits.resize(ZmBitField_MaxMaskIndex(newCount) * 32, false);
                count = newCount;
            } else if (roll < 95) {
                uint32_t gap = random() % 40;
                field = ZiBitField_InsertBits(field, count, gap);
                // Only field gets the gap. The other one just grows to the same number of bits,
                // its own bits staying where they are.
                other = ZiBitField_Resize(other, count, count + gap);
                ASSERT_TRUE(field && other);
                std::vector<bool> shifted(ZmBitField_MaxMaskIndex(count + gap) * 32, false);
                for (uint32_t i = 0; i < count; ++i) shifted[i + gap] = model.bits[i];
                // Inserting nothing leaves the field as it was, including bits above the count,
                // which the loop before this line does not copy.
                if (gap == 0) shifted = model.bits;
                // Above the new count the last mask keeps what stood at the same places before and
                // is clear where the mask is new. With 10 bits and a gap of 5 the bits 15 to 31 do
                // not change.
                for (uint32_t i = count + gap; gap > 0 && i < shifted.size(); ++i)
                    shifted[i] = i < model.bits.size() ? model.bits[i] : false;
                model.bits = shifted;
                otherModel.bits.resize(shifted.size(), false);
                count += gap;
            } else {
                ASSERT_EQ(ZiBitField_Test(field, bit), model.bits[bit] ? kVgTrue : kVgFalse);
                ASSERT_EQ(ZiBitField_GetMask(field, bit), *ZiBitField_GetMaskPointer(field, bit));
            }
            model.count = count;
            // Comparing after every step points at the operation that went wrong. The other field
            // is compared as well, to show that being a source does not change it.
            ASSERT_NO_FATAL_FAILURE(Compare(field, model));
            ASSERT_NO_FATAL_FAILURE(Compare(other, otherModel));
        }
        ZiBitField_Delete(field);
        ZiBitField_Delete(other);
    }
}

}  // namespace
