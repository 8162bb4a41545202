/*
 * The basic types and constants of the platform layer, under the names the
 * system's code uses for them.
 */
#ifndef ZP_WIN_TYPES_H
#define ZP_WIN_TYPES_H

#include <stddef.h>
#include <stdint.h>

#define ZP_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

typedef int BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t UINT;
typedef char CHAR;
typedef char *LPSTR;
typedef const char *LPCSTR;
typedef void *LPVOID;
typedef const void *LPCVOID;
typedef DWORD *LPDWORD;
typedef void *HANDLE;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#define MAX_PATH 260
/* The longest path this system takes, its terminating zero included (the
 * kernel's own limit): module, plug-in and file paths are kept whole to it,
 * where MAX_PATH is only the size of the buffers the Windows records name. */
#define ZP_MAX_PATH 4096
#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)

/* A module handle is the layer's own record of a loaded library. */
typedef struct ZpModule *HMODULE;
typedef HMODULE HINSTANCE;
typedef intptr_t (*FARPROC)(void);

/* Error numbers the system reports through GetLastError. */
enum {
    ERROR_SUCCESS = 0,
    ERROR_FILE_NOT_FOUND = 2,
    ERROR_PATH_NOT_FOUND = 3,
    ERROR_ACCESS_DENIED = 5,
    ERROR_INVALID_HANDLE = 6,
    ERROR_NOT_ENOUGH_MEMORY = 8,
    ERROR_NO_MORE_FILES = 18,
    ERROR_INVALID_PARAMETER = 87,
    ERROR_INSUFFICIENT_BUFFER = 122,
    ERROR_MOD_NOT_FOUND = 126,
    ERROR_PROC_NOT_FOUND = 127,
    ERROR_DLL_INIT_FAILED = 1114
};

#ifdef __cplusplus
}
#endif

/* Graphics, window and COM types. A window, device context or bitmap handle
 * is the layer's own record of it; a GDI object handle is any of them. */
#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t ULONG;
typedef LONG HRESULT;
typedef DWORD COLORREF; /* 0x00BBGGRR */

typedef struct tagRECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
} RECT, *LPRECT;

typedef struct ZpWindow *HWND;
typedef struct ZpDC *HDC;
typedef struct ZpBitmap *HBITMAP;
typedef void *HGDIOBJ;

enum { ERROR_INVALID_WINDOW_HANDLE = 1400, ERROR_INVALID_INDEX = 1413 };

#ifdef __cplusplus
}
#endif

#endif
