/*
 * File handles of the platform layer: creating and closing them, reading,
 * writing, moving the file pointer, the size and truncation, over file
 * descriptors, with the error numbers of the kernel the system was built
 * for. A test hook makes the Nth transfer fail or move only half its bytes.
 */
#ifndef ZP_FILE_IO_H
#define ZP_FILE_IO_H

#include "WinTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { GENERIC_READ = (int)0x80000000u, GENERIC_WRITE = 0x40000000 };
enum { FILE_SHARE_READ = 1, FILE_SHARE_WRITE = 2 };
enum { CREATE_NEW = 1, CREATE_ALWAYS = 2, OPEN_EXISTING = 3, OPEN_ALWAYS = 4, TRUNCATE_EXISTING = 5 };
enum { FILE_BEGIN = 0, FILE_CURRENT = 1, FILE_END = 2 };

#define INVALID_SET_FILE_POINTER ((DWORD)0xFFFFFFFFu)
#define INVALID_FILE_SIZE ((DWORD)0xFFFFFFFFu)

enum {
    ERROR_WRITE_FAULT = 29,
    ERROR_READ_FAULT = 30,
    ERROR_FILE_EXISTS = 80,
    ERROR_BROKEN_PIPE = 109,
    ERROR_DISK_FULL = 112,
    ERROR_NEGATIVE_SEEK = 131,
    ERROR_SEEK_ON_DEVICE = 132
};

typedef struct _SECURITY_ATTRIBUTES *LPSECURITY_ATTRIBUTES;
typedef struct _OVERLAPPED *LPOVERLAPPED;

/* Opens or creates a file; INVALID_HANDLE_VALUE on failure. The share mode,
 * security attributes and flags are accepted and not used. A file that the
 * call makes new takes the permissions of the template file's handle, when
 * one is given. A regular file whose mode lets nobody write it is
 * read-only: writing it is refused (ERROR_ACCESS_DENIED) to every caller,
 * and MoveFileExA does not replace it. */
ZP_API HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                          DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);
/* Reads up to `count` bytes; success with fewer at the end of the file. A
 * pipe whose writer has gone fails with ERROR_BROKEN_PIPE. */
ZP_API BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read, LPOVERLAPPED overlapped);
ZP_API BOOL WriteFile(HANDLE file, LPCVOID data, DWORD count, LPDWORD written, LPOVERLAPPED overlapped);
/* Moves by a signed distance from the origin; without a high part the new
 * position must fit 32 bits. Answers the low 32 bits of the new position,
 * or INVALID_SET_FILE_POINTER. */
ZP_API DWORD SetFilePointer(HANDLE file, LONG distance, LONG *distanceHigh, DWORD moveMethod);
ZP_API DWORD GetFileSize(HANDLE file, LPDWORD fileSizeHigh);
ZP_API BOOL SetEndOfFile(HANDLE file);
ZP_API BOOL CloseHandle(HANDLE object);
/* Writes what the file holds through to the disk. */
ZP_API BOOL FlushFileBuffers(HANDLE file);
/* The path of the file the handle is open on, every symbolic link
 * resolved; answers its length, or when it does not fit the size needed
 * (the terminating zero included) and writes nothing. */
ZP_API DWORD GetFinalPathNameByHandleA(HANDLE file, LPSTR path, DWORD size, DWORD flags);
/* Renames a file in one step; with MOVEFILE_REPLACE_EXISTING over a file
 * that is there (a symbolic link is replaced, not followed), without it
 * only to a name that is free (ERROR_ALREADY_EXISTS). */
enum { MOVEFILE_REPLACE_EXISTING = 0x1, MOVEFILE_WRITE_THROUGH = 0x8 };
enum { ERROR_ALREADY_EXISTS = 183 };
ZP_API BOOL MoveFileExA(LPCSTR existing, LPCSTR newName, DWORD flags);
/* Removes a file (never a directory). */
ZP_API BOOL DeleteFileA(LPCSTR fileName);

/* An anonymous pipe: bytes written to the second handle are read from the
 * first. */
ZP_API BOOL CreatePipe(HANDLE *readPipe, HANDLE *writePipe, LPSECURITY_ATTRIBUTES security, DWORD size);

/* Test hook: the Nth ReadFile or WriteFile from now (1 = the next one)
 * fails with ERROR_READ_FAULT / ERROR_WRITE_FAULT, or moves only half its
 * bytes (rounded down) and answers success; 0 turns the fault off. Answers
 * nothing; the count of transfers since is ZpFile_GetTransferCount. */
enum { ZP_FILE_FAULT_FAIL = 1, ZP_FILE_FAULT_SHORT = 2 };
ZP_API void ZpFile_SetTransferFault(DWORD nth, DWORD kind);
ZP_API DWORD ZpFile_GetTransferCount(void);
/* Test hooks: the disk takes only `bytes` more bytes (a write past them
 * writes what fits and fails with ERROR_DISK_FULL; 0xFFFFFFFF: no limit);
 * the Nth MoveFileExA from now fails with ERROR_ACCESS_DENIED (0: none). */
ZP_API void ZpFile_SetWriteSpace(DWORD bytes);
ZP_API void ZpFile_SetMoveFault(DWORD nth);

#ifdef __cplusplus
}
#endif

#endif
