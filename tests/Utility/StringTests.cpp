/*
 * The string and bitmap helpers of Utility/String.h, on the telling cases: bounded length, comparison without case (terminators included),
 * the file-name part of a path, and the copy and release of bitmaps.
 */
#include "UtilityTest.h"
#include "Utility/String.h"

#include <cstring>
#include <vector>

namespace {

class StringTest : public UtilityTest {};

TEST_F(StringTest, BoundedLengthNeedsTheTerminatorAmongTheFirstMaxCharacters) {
    struct Case {
        uint32_t max, length;
    } cases[] = {{2, 3}, {3, 4}, {4, 3}, {100, 3}, {0, 1}};
    for (const Case &c : cases) EXPECT_EQ(ZiString_BoundedLength("abc", c.max), c.length) << "max " << c.max;
    EXPECT_EQ(ZiString_BoundedLength("", 1), 0u);
}

TEST_F(StringTest, CompareNoCaseIgnoresCaseButNotLength) {
    struct Case {
        const char *a, *b;
        int sign;
    } cases[] = {{"Shape", "sHAPE", 0}, {"abc", "abc", 0}, {"abc", "abcd", -1}, {"abcd", "abc", 1},
                 {"", "", 0},           {"", "a", -1},     {"abd", "ABC", 1},   {"A", "b", -1}};
    for (const Case &c : cases) {
        int32_t answer = ZiString_CompareNoCase(c.a, c.b);
        EXPECT_EQ((answer > 0) - (answer < 0), c.sign) << "\"" << c.a << "\" against \"" << c.b << "\"";
    }
}

TEST_F(StringTest, GetFileNameTakesThePartAfterTheLastSlashOnly) {
    const char *windows = "C:\\Velograph\\System\\Memory.cpp";
    EXPECT_EQ(ZiString_GetFileName(windows), windows) << "a backslash is no separator";
    const char *unix = "System/ControllerCore/ControllerSystem.cpp";
    EXPECT_STREQ(ZiString_GetFileName(unix), "ControllerSystem.cpp");
    EXPECT_STREQ(ZiString_GetFileName("name"), "name");
    EXPECT_STREQ(ZiString_GetFileName("dir/"), "");
}

TEST_F(StringTest, CopyToLowerAndCopyBounded) {
    char lower[16];
    EXPECT_EQ(ZiString_CopyToLower("MiXeD Case", lower), 10u);
    EXPECT_STREQ(lower, "mixed case");
    char bounded[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(ZiString_CopyBounded(bounded, "hello", sizeof bounded), bounded);
    EXPECT_STREQ(bounded, "hel");
}

TEST_F(StringTest, ABitmapCopyIsPackedAndReleasedWithoutAWarning) {
    std::vector<uint8_t> image = {0x11, 0x12, 0xE3, 0xE4, 0x21, 0x22, 0xE3, 0xE4, 0x31, 0x32, 0xE3, 0xE4};
    TVgBitmap source = {image.data(), 10, 3, 4, kVgEndianLittle};
    TVgBitmap copy = {};
    ASSERT_EQ(ZiBitmap_Copy(&source, &copy), kVgSuccess);
    EXPECT_EQ(copy.rowBytes, 2u) << "rows packed at ceil(10 / 8) bytes";
    EXPECT_EQ(copy.width, 10u);
    EXPECT_EQ(copy.height, 3u);
    EXPECT_EQ(copy.bitOrder, (TVgEndian)kVgEndianLittle);
    ASSERT_NE(copy.image, nullptr);
    ASSERT_NE(copy.image, image.data());
    const uint8_t rows[] = {0x11, 0x12, 0x21, 0x22, 0x31, 0x32};
    EXPECT_EQ(memcmp(copy.image, rows, sizeof rows), 0);
    EXPECT_EQ(ZiBitmap_Empty(&copy), kVgSuccess);
    EXPECT_EQ(copy.image, nullptr);
    EXPECT_EQ(LastWarning(), 0) << "a library image is freed without a warning";
}

TEST_F(StringTest, ReleasingAnApplicationImagePostsAPossibleLeakAndKeepsIt) {
    std::vector<uint8_t> image(8, 0xAA);
    TVgBitmap bitmap = {image.data(), 16, 4, 2, kVgEndianBig};
    EXPECT_EQ(ZiBitmap_Empty(&bitmap), kVgSuccess);
    EXPECT_EQ(LastWarning(), kVgWarningPossibleLeak);
    EXPECT_EQ(bitmap.image, image.data()) << "the image is kept";
}

TEST_F(StringTest, CopyingABitmapWithoutImageZeroesTheDestination) {
    TVgBitmap source = {nullptr, 10, 3, 4, kVgEndianLittle};
    TVgBitmap copy = {reinterpret_cast<uint8_t *>(&source), 1, 2, 3, 4};
    EXPECT_EQ(ZiBitmap_Copy(&source, &copy), kVgSuccess);
    EXPECT_EQ(copy.image, nullptr);
    EXPECT_EQ(copy.width + copy.height + copy.rowBytes + copy.bitOrder, 0u);
}

TEST_F(StringTest, CopyingABitmapOutOfMemoryLeavesNoImage) {
    std::vector<uint8_t> image(12, 0x55);
    TVgBitmap source = {image.data(), 10, 3, 4, kVgEndianLittle};
    TVgBitmap copy = {};
    PlanFailure(1);
    EXPECT_EQ(ZiBitmap_Copy(&source, &copy), kVgFailure);
    EXPECT_EQ(LastError(), kVgErrorOutOfMemory);
    EXPECT_EQ(copy.image, nullptr);
}

}  // namespace
