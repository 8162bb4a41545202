/*
 * The string helpers of Utility/String.h, on the telling cases: bounded
 * length, comparison without case (terminators included) and the file-name
 * part of a path.
 */
#include "UtilityTest.h"
#include "Utility/String.h"

namespace {

// Checks the string helpers with small tables and literal strings, including empty strings and
// buffers that are too short.
class StringTest : public UtilityTest {};

TEST_F(StringTest, BoundedLengthNeedsTheTerminatorAmongTheFirstMaxCharacters) {
    struct Case {
        uint32_t max, length;
    } cases[] = {{2, 3}, {3, 4}, {4, 3}, {100, 3}, {0, 1}};
    // When no terminator lies among the first max characters the answer is max + 1: "abc" gives 4
    // for max 3, but 3 for max 4, where the terminator is the fourth character.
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
        // Reduces the answer to -1, 0 or 1, since only its sign is tested and not its size.
        EXPECT_EQ((answer > 0) - (answer < 0), c.sign) << "\"" << c.a << "\" against \"" << c.b << "\"";
    }
}

TEST_F(StringTest, GetFileNameTakesThePartAfterTheLastSlashOnly) {
    const char *windows = "C:\\Velograph\\System\\Memory.cpp";
    // Compares pointers, not text: without a slash the argument itself comes back.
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
    // Filled with x so that a missing terminator would show; of "hello" three characters fit
    // beside it.
    char bounded[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(ZiString_CopyBounded(bounded, "hello", sizeof bounded), bounded);
    EXPECT_STREQ(bounded, "hel");
}

}  // namespace
