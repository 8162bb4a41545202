/*
 * The registry and the memory status: keys opened under either root, values
 * read whole or sized first, case-insensitive names, handles that must be
 * closed, and the available memory a test sets.
 */
#include "Platform.h"

#include <gtest/gtest.h>

namespace {

// Stores values with ZpRegistry_SetValue and ZpRegistry_CreateKey, then reads them back through
// the Windows registry calls, checking result codes, sizes and open handles. The fixture clears
// the registry before and after each of its tests, so what one test stores does not reach the
// next. The memory status test stands outside the fixture: it sets an available figure and then
// returns to the system's own.
class Registry : public ::testing::Test {
protected:
    void SetUp() override { ZpRegistry_Clear(); }
    void TearDown() override { ZpRegistry_Clear(); }
};

TEST_F(Registry, ValuesAreReadBackUnderTheirKeyWhateverTheCase) {
    const DWORD id = 0x12345678;
    ASSERT_TRUE(ZpRegistry_SetValue(HKEY_CURRENT_USER, "Software\\Maker\\App", "Id", REG_DWORD, &id, sizeof id));
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "software\\MAKER\\app\\", &key), ERROR_SUCCESS);
    // The size goes in as the buffer's capacity and comes back as the bytes stored, 4 for this
    // DWORD.
    DWORD type = 0, value = 0, size = sizeof value;
    EXPECT_EQ(RegQueryValueExA(key, "ID", nullptr, &type, (BYTE *)&value, &size), ERROR_SUCCESS);
    EXPECT_EQ(value, id);
    EXPECT_EQ(type, (DWORD)REG_DWORD);
    EXPECT_EQ(size, 4u);

    HKEY parent = nullptr, child = nullptr;
    ASSERT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "Software", &parent), ERROR_SUCCESS) << "keys above exist";
    EXPECT_EQ(RegOpenKeyA(parent, "Maker\\App", &child), ERROR_SUCCESS) << "opened below an open key";
    // key and child name the same registry key, yet each open counts on its own: with parent that
    // makes three.
    EXPECT_EQ(ZpRegistry_OpenKeyCount(), 3u);
    for (HKEY open : {key, parent, child}) EXPECT_EQ(RegCloseKey(open), ERROR_SUCCESS);
    EXPECT_EQ(ZpRegistry_OpenKeyCount(), 0u);
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE) << "closed twice";

    // key still holds its closed handle here, so the null check below proves that a failed open
    // overwrites it.
    EXPECT_EQ(RegOpenKeyA(HKEY_LOCAL_MACHINE, "Software\\Maker\\App", &key), ERROR_FILE_NOT_FOUND)
        << "the other root holds nothing";
    EXPECT_EQ(key, nullptr);
}

TEST_F(Registry, ASmallBufferGetsTheSizeItNeeds) {
    const BYTE bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(ZpRegistry_SetValue(HKEY_LOCAL_MACHINE, "K", "Wide", REG_BINARY, bytes, sizeof bytes));
    ASSERT_TRUE(ZpRegistry_CreateKey(HKEY_LOCAL_MACHINE, "Empty"));
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyA(HKEY_LOCAL_MACHINE, "K", &key), ERROR_SUCCESS);
    // A 4-byte buffer meets an 8-byte value: the call fails, but size is raised from 4 to 8.
    DWORD value = 0, size = sizeof value;
    EXPECT_EQ(RegQueryValueExA(key, "Wide", nullptr, nullptr, (BYTE *)&value, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(value, 0u) << "nothing is copied";
    // With no data pointer the call is a size query, which succeeds even from a size of 0.
    size = 0;
    EXPECT_EQ(RegQueryValueExA(key, "Wide", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 8u) << "the size alone";
    EXPECT_EQ(RegQueryValueExA(key, "Missing", nullptr, nullptr, (BYTE *)&value, &size), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
    ASSERT_EQ(RegOpenKeyA(HKEY_LOCAL_MACHINE, "Empty", &key), ERROR_SUCCESS) << "a key without values";
    EXPECT_EQ(RegQueryValueExA(key, "Wide", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
    EXPECT_EQ(RegQueryValueExA((HKEY)&value, "Wide", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
}

TEST(MemoryStatus, AnswersTheSetFigureAndTheMachinesOtherwise) {
    MEMORYSTATUS status{};
    GlobalMemoryStatus(&status);
    EXPECT_EQ(status.dwLength, sizeof status);
    EXPECT_GT(status.dwTotalPhys, 0u);
    EXPECT_LE(status.dwAvailPhys, status.dwTotalPhys);
    // The figure needs more than 32 bits; the casts below cut the expected value the same way
    // where SIZE_T is narrower. The total must not fall below it, however little memory the
    // machine has.
    ZpMemoryStatus_SetAvailablePhysical(0x123456789ull);
    GlobalMemoryStatus(&status);
    EXPECT_EQ(status.dwAvailPhys, (SIZE_T)0x123456789ull);
    EXPECT_GE(status.dwTotalPhys, status.dwAvailPhys);
    ZpMemoryStatus_UseSystem();
    GlobalMemoryStatus(&status);
    EXPECT_NE(status.dwAvailPhys, (SIZE_T)0x123456789ull);
}

}  // namespace
