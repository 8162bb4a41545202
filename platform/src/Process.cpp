/*
 * Starting other programs: the file a command line names, run without a
 * shell and without waiting for it; the test hooks that stand in for
 * starting and for the program's own path; and the process heap.
 */
#include "Kernel.h"
#include "ModuleRecord.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

TZpLauncher gLauncher;
void *gLauncherContext;
/* Kept whole, however long, so a test can stand in for a program whose
 * path the callers' buffers do not hold. */
char *gProgramPath;

UINT iExec_Error(int error) {
    switch (error) {
        case ENOENT: return ERROR_FILE_NOT_FOUND;
        case ENOTDIR:
        case ENAMETOOLONG: return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM: return ERROR_ACCESS_DENIED;
        case ENOEXEC: return ERROR_BAD_FORMAT;
        default: return 0;
    }
}

/* The program runs in a grandchild, so no process is left for anyone to
 * wait for; its exec's failure comes back through a pipe that a successful
 * exec closes. Between fork and exec only async-signal-safe calls. */
UINT iExec_Start(const char *path) {
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return 0;
    pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return 0;
    }
    if (child == 0) {
        pid_t grandchild = fork();
        if (grandchild == 0) {
            char *const argv[] = {const_cast<char *>(path), nullptr};
            execve(path, argv, environ);
            int error = errno;
            ssize_t ignored = write(report[1], &error, sizeof error);
            (void)ignored;
            _exit(127);
        }
        if (grandchild < 0) {
            int error = ENOMEM;
            ssize_t ignored = write(report[1], &error, sizeof error);
            (void)ignored;
        }
        _exit(0);
    }
    close(report[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t n;
    while ((n = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    return n == (ssize_t)sizeof error ? iExec_Error(error) : 33;
}

}  // namespace

const char *ZpiProcess_ProgramPath(void) { return gProgramPath; }

extern "C" {

DWORD GetCurrentProcessId(void) { return (DWORD)getpid(); }

UINT WinExec(LPCSTR commandLine, UINT show) {
    if (!commandLine || !*commandLine) return ERROR_FILE_NOT_FOUND;
    if (gLauncher) return gLauncher(commandLine, show, gLauncherContext);
    return iExec_Start(commandLine);
}

void ZpProcess_SetLauncher(TZpLauncher launcher, void *context) {
    gLauncher = launcher;
    gLauncherContext = context;
}

void ZpProcess_SetProgramPath(LPCSTR path) {
    char *copy = path ? strdup(path) : nullptr;
    free(gProgramPath);
    gProgramPath = copy;
}

}  // extern "C"

/* ---- The process heap, over the C runtime's ---- */

namespace {
DWORD gHeapFaultNth;
int gHeap; /* its address is the heap's handle */
}  // namespace

extern "C" {

HANDLE GetProcessHeap(void) { return &gHeap; }

LPVOID HeapAlloc(HANDLE heap, DWORD flags, size_t bytes) {
    if (heap != &gHeap) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (gHeapFaultNth && --gHeapFaultNth == 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    void *block = (flags & HEAP_ZERO_MEMORY) ? calloc(bytes ? bytes : 1, 1) : malloc(bytes ? bytes : 1);
    if (!block) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return block;
}

BOOL HeapFree(HANDLE heap, DWORD, LPVOID block) {
    if (heap != &gHeap) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    free(block);
    return TRUE;
}

void ZpHeap_SetFault(DWORD nth) { gHeapFaultNth = nth; }

}  // extern "C"
