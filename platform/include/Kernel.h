/*
 * Kernel services of the platform layer: modules and their entry function,
 * directory listing, debugger output and the last-error value.
 */
#ifndef ZP_KERNEL_H
#define ZP_KERNEL_H

#include "WinTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { DLL_PROCESS_DETACH = 0, DLL_PROCESS_ATTACH = 1, DLL_THREAD_ATTACH = 2, DLL_THREAD_DETACH = 3 };

typedef BOOL (*TZpModuleEntry)(HINSTANCE module, DWORD reason, LPVOID reserved);

ZP_API DWORD GetLastError(void);
ZP_API void SetLastError(DWORD error);

/* A path longer than the system takes (ZP_MAX_PATH with its zero). */
enum { ERROR_FILENAME_EXCED_RANGE = 206 };

/* The file name of a module; NULL names the program. A buffer too small
 * gets the name cut to fit, the answer `size` and ERROR_INSUFFICIENT_BUFFER;
 * one of ZP_MAX_PATH bytes always takes the name whole. */
ZP_API DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);
/* Loads a library and calls its exported DllMain with process attach; a
 * FALSE answer unloads it again. Loading a library twice counts. A path of
 * ZP_MAX_PATH characters or more fails with ERROR_FILENAME_EXCED_RANGE. */
ZP_API HMODULE LoadLibraryA(LPCSTR fileName);
/* Counts down; the last call runs DllMain with process detach and unloads. */
ZP_API BOOL FreeLibrary(HMODULE module);
ZP_API FARPROC GetProcAddress(HMODULE module, LPCSTR name);

/* For a library that the dynamic linker loads at program start: its own
 * constructor and destructor report it here, so that it gets the same entry
 * calls as a library loaded with LoadLibraryA. `address` is any address
 * inside the library. Answers the module record (NULL while LoadLibraryA is
 * loading that library, which then makes the calls itself). */
ZP_API HMODULE ZpModule_StartupAttach(const void *address, TZpModuleEntry entry);
ZP_API void ZpModule_ShutdownDetach(HMODULE module);

/* Directory listing: the name part of the pattern matches with '*' and '?'
 * regardless of case; the names come sorted. */
enum { FILE_ATTRIBUTE_DIRECTORY = 0x10, FILE_ATTRIBUTE_NORMAL = 0x80 };

typedef struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    CHAR cFileName[MAX_PATH];
} WIN32_FIND_DATAA, *LPWIN32_FIND_DATAA;

ZP_API HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA findData);
ZP_API BOOL FindNextFileA(HANDLE search, LPWIN32_FIND_DATAA findData);
ZP_API BOOL FindClose(HANDLE search);

/* Path pieces as the C runtime of the platform splits them; on this system
 * the drive is always empty. Each output may be NULL. A directory takes a
 * whole path, so it is never cut; a name or an extension takes what a
 * directory entry can be. */
enum { _MAX_DRIVE = 3, _MAX_DIR = ZP_MAX_PATH, _MAX_FNAME = 256, _MAX_EXT = 256 };
ZP_API void _splitpath(const char *path, char *drive, char *dir, char *fname, char *ext);
/* Builds a path into a buffer of `size` bytes; answers 0, or -1 when it would
 * not fit (the buffer then holds an empty string). */
ZP_API int _makepath_s(char *path, size_t size, const char *drive, const char *dir, const char *fname, const char *ext);

/* Debugger output: standard error, each call's text as given, unless a sink
 * is installed (tests capture the lines that way). */
typedef void (*TZpDebugSink)(const char *text, void *context);
ZP_API void OutputDebugStringA(LPCSTR text);
ZP_API void ZpDebugOutput_SetSink(TZpDebugSink sink, void *context);

/* Milliseconds since some moment, wrapping after 49 days. A test can give
 * the ticks instead (NULL restores the clock). */
typedef DWORD (*TZpTickSource)(void *context);
ZP_API DWORD GetTickCount(void);
ZP_API void ZpTime_SetTickSource(TZpTickSource source, void *context);

/* ---- The process heap ---- */

ZP_API HANDLE GetProcessHeap(void);
/* A block of the process heap (NULL when memory runs out); HEAP_ZERO_MEMORY
 * clears it. */
enum { HEAP_ZERO_MEMORY = 0x8 };
ZP_API LPVOID HeapAlloc(HANDLE heap, DWORD flags, size_t bytes);
ZP_API BOOL HeapFree(HANDLE heap, DWORD flags, LPVOID block);
/* Test hook: the Nth HeapAlloc from now answers NULL (0: none). */
ZP_API void ZpHeap_SetFault(DWORD nth);

/* ---- Processes ---- */

enum { ERROR_BAD_FORMAT = 11 };
ZP_API DWORD GetCurrentProcessId(void);
/* Starts the program file that the whole command line names (no shell, no
 * splitting into arguments: it is the file name and the one argument the
 * program gets as its name) and does not wait for it. Answers a value above
 * 31 once the program runs, else ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND,
 * ERROR_ACCESS_DENIED or ERROR_BAD_FORMAT, or 0 when memory runs out. */
ZP_API UINT WinExec(LPCSTR commandLine, UINT show);
/* Test hooks: a launcher that stands in for starting programs and answers
 * as WinExec would (NULL starts them again); the program's own file name as
 * GetModuleFileNameA(NULL) answers it, kept whole however long (NULL: the
 * real one). */
typedef UINT (*TZpLauncher)(LPCSTR commandLine, UINT show, void *context);
ZP_API void ZpProcess_SetLauncher(TZpLauncher launcher, void *context);
ZP_API void ZpProcess_SetProgramPath(LPCSTR path);

#ifdef __cplusplus
}
#endif

/* Gives a library its DllMain: exported under that name for LoadLibraryA,
 * and run by constructor and destructor when the dynamic linker loads the
 * library. `entry` is a function of this library with DllMain's signature. */
#define ZP_MODULE_ENTRY(entry)                                                             \
    extern "C" ZP_API BOOL DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {      \
        return entry(module, reason, reserved);                                            \
    }                                                                                      \
    static HMODULE ZpgStartupModule;                                                       \
    __attribute__((constructor)) static void ZpiModuleStartup(void) {                      \
        ZpgStartupModule = ZpModule_StartupAttach((const void *)&ZpiModuleStartup, entry); \
    }                                                                                      \
    __attribute__((destructor)) static void ZpiModuleShutdown(void) {                      \
        if (ZpgStartupModule) ZpModule_ShutdownDetach(ZpgStartupModule);                   \
    }

#endif
