/*
 * WinExec starts the file its whole command line names, without a shell:
 * a name with blanks is one file, shell syntax is only part of a name, and
 * a missing or unrunnable file answers its error.
 */
#include "PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Starts a real script from a temporary folder and judges WinExec by what the script writes, then
// by the error codes for names that cannot run. The script has to run before its execute
// permission is taken away, and the folder is removed last. The second test starts nothing: it
// puts a launcher and a program path in place of the real ones and must take both away again, as
// they outlast the test.
TEST(Process, WinExecRunsTheFileItsWholeCommandLineNames) {
    char name[] = "/tmp/vg-exec-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    std::string folder = name, script = folder + "/run me", out = folder + "/out";
    FILE *f = fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // The script reports its own path and its argument count, so a command line split at the blank
    // in "run me" could not give the expected text.
    fprintf(f, "#!/bin/sh\necho \"$0|$#\" > '%s'\n", out.c_str());
    fclose(f);
    ASSERT_EQ(chmod(script.c_str(), 0700), 0);

    EXPECT_GT(WinExec(script.c_str(), SW_SHOWNORMAL), 31u);
    std::string seen;
    // WinExec does not wait for the script to finish, so its output is polled for about two
    // seconds (200 times 10 ms). A file that exists but is still empty counts as not ready.
    for (int i = 0; i < 200 && seen.empty(); ++i) {
        usleep(10000);
        if (FILE *r = fopen(out.c_str(), "r")) {
            char text[512] = {};
            if (fgets(text, sizeof text, r)) seen = text;
            fclose(r);
        }
    }
    EXPECT_EQ(seen, script + "|0\n") << "one file, no arguments";

    std::string hostile = folder + "/x; touch " + folder + "/pwned";
    EXPECT_EQ(WinExec(hostile.c_str(), SW_SHOWNORMAL), (UINT)ERROR_FILE_NOT_FOUND) << "no shell reads it";
    EXPECT_EQ(WinExec((folder + "/none/x").c_str(), SW_SHOWNORMAL), (UINT)ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(chmod(script.c_str(), 0600), 0);
    EXPECT_EQ(WinExec(script.c_str(), SW_SHOWNORMAL), (UINT)ERROR_ACCESS_DENIED);
    struct stat info;
    EXPECT_NE(stat((folder + "/pwned").c_str(), &info), 0);
    ASSERT_EQ(system(("rm -rf '" + folder + "'").c_str()), 0);
}

TEST(Process, TheLauncherAndTheProgramPathStandInForTests) {
    std::string started;
    ZpProcess_SetLauncher(
        [](LPCSTR line, UINT, void *context) -> UINT {
            *static_cast<std::string *>(context) = line;
            return 42;
        },
        &started);
    EXPECT_EQ(WinExec("/bin/anything", SW_SHOWNORMAL), 42u);
    EXPECT_EQ(started, "/bin/anything");
    ZpProcess_SetLauncher(nullptr, nullptr);
    std::string long_(300, 'p');
    // The 300 characters exceed MAX_PATH, 260, so the name is cut; an answer equal to the buffer
    // size is the sign of that.
    ZpProcess_SetProgramPath(long_.c_str());
    char path[MAX_PATH];
    EXPECT_EQ(GetModuleFileNameA(nullptr, path, sizeof path), (DWORD)sizeof path) << "cut, and said so";
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
    ZpProcess_SetProgramPath(nullptr);
    EXPECT_LT(GetModuleFileNameA(nullptr, path, sizeof path), (DWORD)sizeof path);
}

}  // namespace
