/*
 * Version information of the program and its libraries: each module hands
 * the layer its version record (fixed file and product versions and the
 * texts of one language block) as it loads, and readers get it by the
 * module's file name as a block to query.
 */
#ifndef ZP_VERSION_H
#define ZP_VERSION_H

#include "WinTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct tagVS_FIXEDFILEINFO {
    DWORD dwSignature; /* 0xFEEF04BD */
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS; /* major << 16 | minor */
    DWORD dwFileVersionLS; /* release << 16 | build */
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
} VS_FIXEDFILEINFO;

enum { ERROR_RESOURCE_TYPE_NOT_FOUND = 1813 };

/* The size of the file's version block; 0 when it has none. `handle` is set
 * to 0. */
ZP_API DWORD GetFileVersionInfoSizeA(LPCSTR fileName, LPDWORD handle);
/* Copies the block into `data`, which must hold the whole block. */
ZP_API BOOL GetFileVersionInfoA(LPCSTR fileName, DWORD handle, DWORD size, LPVOID data);
/* "\\" answers the VS_FIXEDFILEINFO; "\\StringFileInfo\\<language>\\<key>"
 * a text (its length in characters, the terminating zero included);
 * "\\VarFileInfo\\Translation" the language and code page as two WORDs.
 * Keys match in any case. */
ZP_API BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID *value, UINT *length);

/* A module's record: `address` is any address inside the module (a
 * library's or the program's), `info` stays the module's while it is
 * loaded; NULL takes it away. */
typedef struct ZpVersionString {
    LPCSTR key;
    LPCSTR value;
} ZpVersionString;
typedef struct ZpVersionResource {
    DWORD fileVersionMS, fileVersionLS;
    DWORD productVersionMS, productVersionLS;
    LPCSTR language; /* "040904e4" */
    const ZpVersionString *strings;
    UINT stringCount;
} ZpVersionResource;
ZP_API BOOL ZpModule_SetVersionInfo(const void *address, const ZpVersionResource *info);

#ifdef __cplusplus
}
#endif

#endif
