/*
 * String resources: a table handed to a module record, read back by number
 * with the copy cut to the caller's buffer.
 */
#include "Platform.h"

#include <gtest/gtest.h>

#include <string.h>

namespace {

const ZpStringResource kTable[] = {{1, "Velograph 3D Wireframe"}, {7, ""}, {9, "x"}};

void Anchor() {}

TEST(StringTable, LoadStringCopiesWhatFitsAndAnswersTheCountCopied) {
    HMODULE program = ZpModule_StartupAttach((const void *)&Anchor, nullptr);
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(ZpModule_SetStringTable(program, kTable, 3));
    struct Case {
        UINT id;
        int bufferMax;
        int copied;
        const char *text;
    } cases[] = {
        {1, 256, 22, "Velograph 3D Wireframe"},
        {1, 23, 22, "Velograph 3D Wireframe"},
        {1, 22, 21, "Velograph 3D Wirefram"}, /* cut to leave room for the zero */
        {1, 1, 0, ""},
        {9, 8, 1, "x"},
        {7, 8, 0, ""}, /* an empty string copies nothing */
        {2, 8, 0, ""}, /* no such string */
    };
    for (const Case &c : cases) {
        char buffer[300];
        memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(LoadStringA(program, c.id, buffer, c.bufferMax), c.copied) << c.id << "/" << c.bufferMax;
        EXPECT_STREQ(buffer, c.text) << c.id << "/" << c.bufferMax;
        EXPECT_EQ(buffer[c.copied + 1], '#') << "nothing written past the zero";
    }
    char buffer[4] = "abc";
    EXPECT_EQ(LoadStringA(program, 1, buffer, 0), 0) << "a buffer of no characters";
    EXPECT_STREQ(buffer, "abc") << "is left alone";
    EXPECT_EQ(LoadStringA(program, 1, nullptr, 8), 0);

    EXPECT_TRUE(ZpModule_SetStringTable(program, nullptr, 0)) << "the strings taken away";
    EXPECT_EQ(LoadStringA(program, 1, buffer, 4), 0);
    ZpModule_ShutdownDetach(program);
    EXPECT_EQ(LoadStringA(program, 1, buffer, 4), 0) << "a module no longer loaded has no strings";
    EXPECT_FALSE(ZpModule_SetStringTable(program, kTable, 3));
    EXPECT_EQ(LoadStringA(nullptr, 1, buffer, 4), 0);
}

}  // namespace
