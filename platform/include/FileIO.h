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
 * security attributes, flags and template are accepted and not used. */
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

#ifdef __cplusplus
}
#endif

#endif
