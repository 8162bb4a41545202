/*
 * Version records: a module's record read back by its file name through a
 * copied block, texts by key in any case, the fixed info and translation,
 * and nothing for a file without one.
 */
#include "PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <string.h>
#include <vector>

namespace {

// Attaches a version record to the running program, then reads it back the way an application
// would: size, block, then queries by path. The queries run on a copy of the block after the
// original is zeroed. At the end the record is detached, and the size query must then answer 0.
const ZpVersionString kTexts[] = {{"FileDescription", "Test Program"}, {"ProductVersion", "1, 2, 3, 4"}};
// Each number packs two 16-bit parts, so 0x00010002 and 0x00030004 stand for 1.2.3.4. The fourth
// differs from the second, so mixing them up would fail the test. The last field counts the
// entries of kTexts.
const ZpVersionResource kVersion = {0x00010002, 0x00030004, 0x00010002, 0x00030005, "040904e4", kTexts, 2};

TEST(Version, AModulesRecordIsReadByItsFileName) {
    ASSERT_TRUE(ZpModule_SetVersionInfo((const void *)&kVersion, &kVersion));
    char self[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(nullptr, self, sizeof self), 0u);
    // Starts at 7 to show that the call sets it to 0.
    DWORD handle = 7;
    DWORD size = GetFileVersionInfoSizeA(self, &handle);
    ASSERT_GT(size, 0u);
    EXPECT_EQ(handle, 0u);
    std::vector<char> block(size);
    EXPECT_FALSE(GetFileVersionInfoA(self, 0, size - 1, block.data())) << "too small a buffer";
    ASSERT_TRUE(GetFileVersionInfoA(self, 0, size, block.data()));
    // Zeroing the original makes any query that still reached into it fail, so the block can hold
    // no pointers to itself.
    std::vector<char> copy = block; /* the block stands on its own */
    std::fill(block.begin(), block.end(), 0);

    void *value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(copy.data(), "\\", &value, &length));
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    VS_FIXEDFILEINFO fixed;
    // Copied out because a position inside a block of bytes need not be aligned for the structure.
    memcpy(&fixed, value, sizeof fixed);
    EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed.dwFileVersionMS, 0x00010002u);
    EXPECT_EQ(fixed.dwFileVersionLS, 0x00030004u);
    // The path differs in case from the record's "040904e4" and "FileDescription". The length
    // counts the closing zero: 12 letters give 13.
    ASSERT_TRUE(VerQueryValueA(copy.data(), "\\StringFileInfo\\040904E4\\filedescription", &value, &length));
    EXPECT_STREQ(static_cast<const char *>(value), "Test Program");
    EXPECT_EQ(length, strlen("Test Program") + 1);
    ASSERT_TRUE(VerQueryValueA(copy.data(), "\\VarFileInfo\\Translation", &value, &length));
    // The translation is the language followed by the code page, the two halves of "040904e4".
    WORD translation[2];
    memcpy(translation, value, sizeof translation);
    EXPECT_EQ(translation[0], 0x0409);
    EXPECT_EQ(translation[1], 0x04E4);
    // First a missing text under a known language, then a known text under a missing language;
    // both must fail.
    EXPECT_FALSE(VerQueryValueA(copy.data(), "\\StringFileInfo\\040904e4\\CompanyName", &value, &length));
    EXPECT_FALSE(VerQueryValueA(copy.data(), "\\StringFileInfo\\00000000\\FileDescription", &value, &length));

    ASSERT_TRUE(ZpModule_SetVersionInfo((const void *)&kVersion, nullptr));
    EXPECT_EQ(GetFileVersionInfoSizeA(self, &handle), 0u) << "taken away";
    EXPECT_EQ(GetFileVersionInfoSizeA("/no/such/file", &handle), 0u);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_RESOURCE_TYPE_NOT_FOUND);
}

}  // namespace
