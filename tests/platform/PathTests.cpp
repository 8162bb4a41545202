/*
 * Paths to the longest the system takes (ZP_MAX_PATH, 4,096 bytes with the
 * terminator): split, built, named and loaded whole up to 4,095 characters;
 * one character more does not fit a buffer of that size, and a library at
 * such a path fails as too long rather than as missing.
 */
#include "PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

/* A path of `length` characters: folders of 200, then a name "f.ext" of
 * what is left. */
std::string PathOf(size_t length) {
    std::string path;
    while (length - path.size() > 220) path += "/" + std::string(199, 'd');
    path += "/" + std::string(length - path.size() - 5, 'f') + ".ext";
    return path;
}

TEST(Path, SplittingKeepsADirectoryWholeToTheLongestPath) {
    for (size_t length : {size_t(100), size_t(300), size_t(ZP_MAX_PATH - 1)}) {
        std::string path = PathOf(length);
        ASSERT_EQ(path.size(), length);
        size_t slash = path.rfind('/');
        char drive[_MAX_DRIVE] = "x", directory[_MAX_DIR], name[_MAX_FNAME], extension[_MAX_EXT];
        _splitpath(path.c_str(), drive, directory, name, extension);
        EXPECT_STREQ(drive, "") << length;
        EXPECT_EQ(directory, path.substr(0, slash + 1)) << length;
        EXPECT_EQ(name, path.substr(slash + 1, path.size() - slash - 5)) << length;
        EXPECT_STREQ(extension, ".ext") << length;

        /* Built again from its pieces, into the buffer the callers keep. */
        char built[ZP_MAX_PATH];
        ASSERT_EQ(_makepath_s(built, sizeof built, drive, directory, name, "ext"), 0) << length;
        EXPECT_EQ(built, path) << length;
    }
}

TEST(Path, APathOneCharacterPastTheLongestDoesNotFitAndIsNotCut) {
    std::string path = PathOf(ZP_MAX_PATH);
    size_t slash = path.rfind('/');
    std::string directory = path.substr(0, slash + 1), name = path.substr(slash + 1);
    char built[ZP_MAX_PATH] = "left over";
    EXPECT_EQ(_makepath_s(built, sizeof built, "", directory.c_str(), name.c_str(), NULL), -1);
    EXPECT_STREQ(built, "") << "nothing cut short is left behind";
}

TEST(Path, AModuleNameIsTakenWholeToTheLongestPath) {
    std::string path = PathOf(ZP_MAX_PATH - 1);
    ZpProcess_SetProgramPath(path.c_str());
    char name[ZP_MAX_PATH];
    EXPECT_EQ(GetModuleFileNameA(nullptr, name, sizeof name), (DWORD)path.size());
    EXPECT_EQ(name, path);
    ZpProcess_SetProgramPath(nullptr);
}

TEST(Path, ALibraryPastTheLongestPathFailsAsTooLong) {
    SetLastError(0);
    EXPECT_EQ(LoadLibraryA(PathOf(ZP_MAX_PATH).c_str()), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILENAME_EXCED_RANGE);
    SetLastError(0);
    EXPECT_EQ(LoadLibraryA("/no/such/library.so"), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_MOD_NOT_FOUND) << "a short path that is not there is missing";
}

TEST(Path, AFilePastTheLongestPathFailsAsTooLong) {
    for (DWORD disposition : {(DWORD)OPEN_EXISTING, (DWORD)CREATE_NEW}) {
        SetLastError(0);
        HANDLE file = CreateFileA(PathOf(ZP_MAX_PATH).c_str(), disposition == OPEN_EXISTING ? GENERIC_READ : GENERIC_WRITE,
                                  0, NULL, disposition, FILE_ATTRIBUTE_NORMAL, NULL);
        EXPECT_EQ(file, INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILENAME_EXCED_RANGE) << disposition;
    }
}

}  // namespace
