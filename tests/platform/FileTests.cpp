/*
 * Files renamed, removed and flushed: replacing or not, a symbolic link
 * replaced rather than followed, a directory never replaced or removed; the
 * final path of a handle through links; a new file with its template's
 * permissions; a full disk and a failing rename injected.
 */
#include "PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives a test its own new folder, with In making the full paths inside it. Write and Read go
// through stdio rather than the calls under test, so what a test finds on disk is judged
// independently of them.
class Files : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X in place, so the name has to be a writable array and not a
        // string constant.
        char name[] = "/tmp/vg-files-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
    }
    void TearDown() override {
        // The write space and the move fault are not held by the fixture, so a test stopped
        // halfway by an ASSERT would otherwise hand its full disk or failing rename to the next
        // test.
        ZpFile_SetWriteSpace(0xFFFFFFFFu);
        ZpFile_SetMoveFault(0);
        ASSERT_EQ(system(("rm -rf " + folder).c_str()), 0);
    }
    std::string In(const char *name) const { return folder + "/" + name; }
    // An ASSERT here ends only Write, not the test that called it; the test goes on and fails at
    // its next check of the file.
    void Write(const std::string &path, const std::string &text) {
        FILE *f = fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        fputs(text.c_str(), f);
        fclose(f);
    }
    // A file that cannot be opened reads as "(none)", so a test checks absence and content with
    // the same comparison. Text past 255 bytes is cut off. ASSERT_NE could not be used here, since
    // it needs a function returning void.
    static std::string Read(const std::string &path) {
        FILE *f = fopen(path.c_str(), "r");
        if (!f) return "(none)";
        char text[256] = {};
        size_t n = fread(text, 1, sizeof text - 1, f);
        fclose(f);
        return std::string(text, n);
    }
    std::string folder;
};

TEST_F(Files, RenamesReplaceOnlyWhenAskedAndNeverADirectory) {
    Write(In("a"), "new");
    Write(In("b"), "old");
    // Without the replace flag a taken name refuses the move and leaves the old text in b.
    EXPECT_FALSE(MoveFileExA(In("a").c_str(), In("b").c_str(), 0));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
    EXPECT_EQ(Read(In("b")), "old");
    EXPECT_TRUE(MoveFileExA(In("a").c_str(), In("b").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(Read(In("b")), "new");
    EXPECT_EQ(Read(In("a")), "(none)");
    EXPECT_TRUE(MoveFileExA(In("b").c_str(), In("c").c_str(), 0)) << "to a free name";
    ASSERT_EQ(mkdir(In("d").c_str(), 0700), 0);
    // The flag that replaced b above does not help against a directory, even an empty one. The
    // file c has to survive this, as the following moves start from it.
    EXPECT_FALSE(MoveFileExA(In("c").c_str(), In("d").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_FALSE(DeleteFileA(In("d").c_str())) << "not a directory";
    // Arms a single failure: the first move fails and leaves c where it was, and the identical
    // call after it succeeds.
    ZpFile_SetMoveFault(1);
    EXPECT_FALSE(MoveFileExA(In("c").c_str(), In("e").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    EXPECT_TRUE(MoveFileExA(In("c").c_str(), In("e").c_str(), MOVEFILE_REPLACE_EXISTING)) << "the fault was one";
    EXPECT_TRUE(DeleteFileA(In("e").c_str()));
    EXPECT_FALSE(DeleteFileA(In("e").c_str()));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
}

TEST_F(Files, AFinalPathResolvesLinksAndARenameOverALinkReplacesTheLink) {
    Write(In("target"), "t");
    ASSERT_EQ(symlink(In("target").c_str(), In("link").c_str()), 0);
    // Opened by the link's name, the handle belongs to the target, and that is the name asked for
    // below.
    HANDLE file = CreateFileA(In("link").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    char path[MAX_PATH];
    char real[PATH_MAX];
    // The expected path is resolved too rather than taken from In, because /tmp may itself be a
    // link on some systems.
    ASSERT_NE(realpath(In("target").c_str(), real), nullptr);
    // A path that fits is answered with its length without the terminating null; a buffer too
    // small, as the 4 bytes below, with the length including it.
    EXPECT_EQ(GetFinalPathNameByHandleA(file, path, sizeof path, 0), strlen(real));
    EXPECT_STREQ(path, real);
    EXPECT_EQ(GetFinalPathNameByHandleA(file, path, 4, 0), strlen(real) + 1) << "the size needed";
    EXPECT_TRUE(FlushFileBuffers(file));
    CloseHandle(file);
    Write(In("other"), "o");
    EXPECT_TRUE(MoveFileExA(In("other").c_str(), In("link").c_str(), MOVEFILE_REPLACE_EXISTING));
    struct stat info;
    // lstat looks at the link itself. stat would follow it and report a regular file even if the
    // link were still there.
    ASSERT_EQ(lstat(In("link").c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode)) << "the link itself was replaced";
    EXPECT_EQ(Read(In("target")), "t");
}

TEST_F(Files, AFileNobodyMayWriteIsRefusedToEveryWriterAndNotReplaced) {
    /* Whoever runs the test, the superuser included, whom the mode alone
     * does not stop. */
    Write(In("kept"), "kept");
    ASSERT_EQ(chmod(In("kept").c_str(), 0444), 0);
    // CREATE_NEW is absent because it fails on an existing file whatever the mode. Two of these
    // would empty the file if let through, which the "kept" read at the end rules out.
    const DWORD dispositions[] = {OPEN_EXISTING, OPEN_ALWAYS, CREATE_ALWAYS, TRUNCATE_EXISTING};
    for (DWORD disposition : dispositions) {
        // Cleared in each round, so an error left by the round before cannot pass for this one's.
        SetLastError(0);
        EXPECT_EQ(CreateFileA(In("kept").c_str(), GENERIC_WRITE, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr),
                  INVALID_HANDLE_VALUE)
            << disposition;
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED) << disposition;
    }
    HANDLE reader = CreateFileA(In("kept").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(reader, INVALID_HANDLE_VALUE) << "it is read as before";
    CloseHandle(reader);
    Write(In("new"), "new");
    // A POSIX rename asks for write permission on the folder, not on the file it replaces, so the
    // refusal has to come from a check of the target's own mode.
    EXPECT_FALSE(MoveFileExA(In("new").c_str(), In("kept").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    EXPECT_EQ(Read(In("kept")), "kept");
    EXPECT_EQ(Read(In("new")), "new");
    ASSERT_EQ(chmod(In("kept").c_str(), 0200), 0);
    HANDLE writer = CreateFileA(In("kept").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
    EXPECT_NE(writer, INVALID_HANDLE_VALUE) << "the owner may write it once the mode lets anyone";
    CloseHandle(writer);
}

TEST_F(Files, ANewFileTakesItsTemplatesPermissions) {
    Write(In("model"), "m");
    // 0604 is not what a usual umask leaves: 0666 under 022 gives 0644. The new file can then have
    // this mode only by taking it from the template.
    ASSERT_EQ(chmod(In("model").c_str(), 0604), 0);
    HANDLE model = CreateFileA(In("model").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    HANDLE made = CreateFileA(In("made").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, model);
    ASSERT_NE(made, INVALID_HANDLE_VALUE);
    CloseHandle(made);
    struct stat info;
    ASSERT_EQ(stat(In("made").c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(info.st_mode & 07777, 0604u);
    EXPECT_EQ(CreateFileA(In("made").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, model),
              INVALID_HANDLE_VALUE)
        << "CREATE_NEW never opens what is there";
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_EXISTS);
    CloseHandle(model);
}

TEST_F(Files, AFullDiskTakesWhatFitsAndFails) {
    HANDLE file = CreateFileA(In("full").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Room for 5 bytes: "abc" takes 3, then "defg" gets the 2 that are left and fails.
    ZpFile_SetWriteSpace(5);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, "abc", 3, &written, nullptr));
    EXPECT_FALSE(WriteFile(file, "defg", 4, &written, nullptr));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_DISK_FULL);
    // The failing call still reports its own 2 bytes, not the 5 written in total, and those 2 stay
    // in the file.
    EXPECT_EQ(written, 2u);
    CloseHandle(file);
    EXPECT_EQ(Read(In("full")), "abcde");
}

}  // namespace
