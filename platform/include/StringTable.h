/*
 * String resources: each library hands its module record a table of
 * numbered texts (from its DllMain, at process attach), and LoadStringA
 * reads them back by number.
 */
#ifndef ZP_STRING_TABLE_H
#define ZP_STRING_TABLE_H

#include "WinTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { ERROR_RESOURCE_NAME_NOT_FOUND = 1814 };

typedef struct ZpStringResource {
    UINT id;
    LPCSTR text;
} ZpStringResource;

/* The table stays the library's: the record keeps its address until the
 * library is unloaded. A NULL table takes the strings away again. */
ZP_API BOOL ZpModule_SetStringTable(HMODULE module, const ZpStringResource *table, UINT count);

/* Copies string `id` of the module, cut to bufferMax - 1 characters, with a
 * terminating zero, and answers the number of characters copied; 0 when the
 * module has no such string or the buffer holds no character. */
ZP_API int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int bufferMax);

#ifdef __cplusplus
}
#endif

#endif
