/*
 * The sorted-array helpers: binary search against std::lower_bound, linear
 * search against std::find, and insertion, removal and resizing against a
 * std::vector, for elements of several sizes.
 */
#include "UtilityTest.h"
#include "Utility/SortedArray.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// Checks searching, inserting, removing and resizing on raw blocks against answers from the
// standard library or worked out by hand. A search reports a found flag and a position, and on a
// miss the binary search gives the place where the key belongs. The longest test feeds that
// position into insertion or removal. The caller keeps the count, growing the block before an
// insertion and shrinking it after a removal.
class SortedArrayTest : public UtilityTest {};

// Two comparisons instead of a subtraction, because a - b overflows for values far apart, such as
// INT_MIN and 1.
int32_t CompareInt(const void *key, const void *element) {
    int a = *static_cast<const int *>(key), b = *static_cast<const int *>(element);
    return a < b ? -1 : a > b ? 1 : 0;
}

/* A 12-byte element sorted by its first word. */
struct Wide {
    int key;
    int tag[2];
};

// The key is a bare int while the element is a whole Wide, so callers pass the address of an int
// and never of a Wide.
int32_t CompareWide(const void *key, const void *element) {
    return CompareInt(key, &static_cast<const Wide *>(element)->key);
}

/* The probes a search makes, in order. */
std::vector<int> gProbes;
// Records the element before comparing, so the probe that finds the key is listed too. Nothing is
// cleared here; the test empties gProbes before it searches.
int32_t CompareRecording(const void *key, const void *element) {
    gProbes.push_back(*static_cast<const int *>(element));
    return CompareInt(key, element);
}

TEST_F(SortedArrayTest, SearchingAnEmptyArrayAnswersPositionZero) {
    // Starts at 7 so that the 0 expected below must have been written by the search.
    uint32_t position = 7;
    int key = 3;
    EXPECT_EQ(ZiSortedArray_Search(&key, nullptr, 0, sizeof(int), CompareInt, &position), kVgFalse);
    EXPECT_EQ(position, 0u);
    EXPECT_EQ(ZiSortedArray_LinearSearch(&key, nullptr, 0, sizeof(int), CompareInt, &position), kVgFalse);
    EXPECT_EQ(position, 0u);
}

TEST_F(SortedArrayTest, AKeyAboveEveryElementAnswersTheCount) {
    int array[] = {1, 3, 5, 7};
    uint32_t position = 0;
    int key = 9;
    EXPECT_EQ(ZiSortedArray_Search(&key, array, 4, sizeof(int), CompareInt, &position), kVgFalse);
    EXPECT_EQ(position, 4u);
    key = 0;
    EXPECT_EQ(ZiSortedArray_Search(&key, array, 4, sizeof(int), CompareInt, &position), kVgFalse);
    EXPECT_EQ(position, 0u);
    // 4 falls between 3 at index 1 and 5 at index 2, so a miss answers 2, the index where 4 would
    // be inserted.
    key = 4;
    EXPECT_EQ(ZiSortedArray_Search(&key, array, 4, sizeof(int), CompareInt, &position), kVgFalse);
    EXPECT_EQ(position, 2u);
    key = 7;
    EXPECT_EQ(ZiSortedArray_Search(&key, array, 4, sizeof(int), CompareInt, &position), kVgTrue);
    EXPECT_EQ(position, 3u);
}

TEST_F(SortedArrayTest, TheFirstProbeIsAtTheMiddleRoundedDown) {
    int array[] = {10, 20, 30, 40, 50, 60};
    uint32_t position = 0;
    int key = 60;
    gProbes.clear();
    EXPECT_EQ(ZiSortedArray_Search(&key, array, 6, sizeof(int), CompareRecording, &position), kVgTrue);
    // The range 0 to 5 probes index 2, the range 3 to 5 probes index 4, and the range 5 to 5
    // probes index 5. Rounding up would have begun with 40.
    EXPECT_EQ(gProbes, (std::vector<int>{30, 50, 60})) << "(6 - 1) / 2 = 2, then the upper range";
}

TEST_F(SortedArrayTest, RandomSearchesMatchLowerBound) {
    std::mt19937 random(7);
    for (int round = 0; round < 400; ++round) {
        uint32_t count = random() % 70;
        std::vector<int> values;
        while (values.size() < count) values.push_back((int)(random() % 200) - 100);
        std::sort(values.begin(), values.end());
        // With duplicates a binary search could stop at any equal element while lower_bound names
        // the first, so positions agree for certain only when values are distinct.
        values.erase(std::unique(values.begin(), values.end()), values.end());
        std::vector<Wide> wide;
        for (int v : values) wide.push_back({v, {v * 2, v * 3}});
        // Values lie between -100 and 99, so these keys also run past both ends of the array.
        for (int key = -105; key <= 105; ++key) {
            SCOPED_TRACE("round " + std::to_string(round) + ", key " + std::to_string(key));
            uint32_t expected = (uint32_t)(std::lower_bound(values.begin(), values.end(), key) - values.begin());
            bool present = std::binary_search(values.begin(), values.end(), key);
            // No array here holds more than 69 elements, so 999 left in place would show that no
            // position was written.
            uint32_t position = 999;
            ASSERT_EQ(
                ZiSortedArray_Search(&key, values.data(), (uint32_t)values.size(), sizeof(int), CompareInt, &position),
                present ? kVgTrue : kVgFalse);
            ASSERT_EQ(position, expected);
            ASSERT_EQ(
                ZiSortedArray_Search(&key, wide.data(), (uint32_t)wide.size(), sizeof(Wide), CompareWide, &position),
                present ? kVgTrue : kVgFalse);
            ASSERT_EQ(position, expected);
            uint32_t linear = 999;
            ASSERT_EQ(ZiSortedArray_LinearSearch(&key, values.data(), (uint32_t)values.size(), sizeof(int), CompareInt,
                                                 &linear),
                      present ? kVgTrue : kVgFalse);
            // On a miss the linear search answers the count, not the insertion point: for {1, 3,
            // 5} and key 2 it gives 3, where the binary search gives 1.
            auto found = std::find(values.begin(), values.end(), key);
            ASSERT_EQ(linear, (uint32_t)(found - values.begin()));
        }
    }
}

TEST_F(SortedArrayTest, InsertionAndRemovalKeepAnArraySortedLikeAVector) {
    std::mt19937 random(11);
    void *block = nullptr;
    uint32_t count = 0;
    std::vector<Wide> model;
    for (int step = 0; step < 3000; ++step) {
        int key = (int)(random() % 300);
        uint32_t position = 0;
        TVgBoolean found = ZiSortedArray_Search(&key, block, count, sizeof(Wide), CompareWide, &position);
        auto at = std::lower_bound(model.begin(), model.end(), key, [](const Wide &w, int k) { return w.key < k; });
        ASSERT_EQ(found, (at != model.end() && at->key == key) ? kVgTrue : kVgFalse);
        ASSERT_EQ(position, (uint32_t)(at - model.begin()));
        if (!found) {
            // The block needs room for the new element before the insertion shifts anything, and
            // resizing may move it, hence the address of the pointer. The insertion still takes
            // the old count.
            ASSERT_EQ(ZiSortedArray_Resize(&block, count + 1, sizeof(Wide)), kVgSuccess);
            Wide element{key, {step, -step}};
            ZiSortedArray_Insert(block, count, sizeof(Wide), &element, position);
            ++count;
            model.insert(at, element);
        } else {
            Wide out{};
            ZiSortedArray_Remove(block, count, sizeof(Wide), &out, position);
            ASSERT_EQ(out.key, key);
            ASSERT_EQ(out.tag[0], at->tag[0]);
            --count;
            ASSERT_EQ(ZiSortedArray_Resize(&block, count, sizeof(Wide)), kVgSuccess);
            // Erasing invalidates the iterator, so the removed element was compared with the model
            // first.
            model.erase(at);
            ASSERT_EQ(block == nullptr, count == 0) << "a count of 0 frees the block";
        }
        const Wide *elements = static_cast<const Wide *>(block);
        for (uint32_t i = 0; i < count; ++i) {
            ASSERT_EQ(elements[i].key, model[i].key);
            ASSERT_EQ(elements[i].tag[1], model[i].tag[1]);
        }
    }
    ZiSortedArray_Resize(&block, 0, sizeof(Wide));
    EXPECT_EQ(block, nullptr);
}

TEST_F(SortedArrayTest, AFailedResizeKeepsTheOldBlock) {
    void *block = nullptr;
    ASSERT_EQ(ZiSortedArray_Resize(&block, 4, sizeof(int)), kVgSuccess);
    int values[] = {1, 2, 3, 4};
    memcpy(block, values, sizeof values);
    void *before = block;
    PlanFailure(1);
    EXPECT_EQ(ZiSortedArray_Resize(&block, 400, sizeof(int)), kVgFailure);
    EXPECT_EQ(LastError(), kVgErrorOutOfMemory);
    EXPECT_EQ(block, before);
    EXPECT_EQ(memcmp(block, values, sizeof values), 0);
    // Clears the planned failure before the block is released.
    ZiMemory_FailAllocationAfter(0);
    ZiSortedArray_Resize(&block, 0, sizeof(int));
}

TEST_F(SortedArrayTest, InsertingAtTheEndAndRemovingTheLastMoveNothing) {
    int array[4] = {1, 2, 3, 0};
    int element = 4;
    ZiSortedArray_Insert(array, 3, sizeof(int), &element, 3);
    EXPECT_EQ(std::vector<int>(array, array + 4), (std::vector<int>{1, 2, 3, 4}));
    ZiSortedArray_Remove(array, 4, sizeof(int), nullptr, 3);
    ZiSortedArray_Remove(array, 3, sizeof(int), nullptr, 0);
    EXPECT_EQ(std::vector<int>(array, array + 2), (std::vector<int>{2, 3}));
    ZiSortedArray_Insert(array, 2, sizeof(int), &element, 3);
    EXPECT_EQ(std::vector<int>(array, array + 2), (std::vector<int>{2, 3})) << "a position beyond the count";
    // Tells the fixture to expect one assertion, raised by the insertion at position 3 into an
    // array of 2.
    expectedAssertions = 1;
}

}  // namespace
