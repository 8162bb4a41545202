/*
 * The registry of the platform layer, read only for the system: keys under
 * the current user and the local machine, holding named values that a
 * program or test sets through the hooks below. Key and value names are
 * matched regardless of case; key paths are separated by backslashes.
 */
#ifndef ZP_REGISTRY_H
#define ZP_REGISTRY_H

#include "WinTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ZpKey *HKEY, **PHKEY;

#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)0x80000001u)
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)0x80000002u)

enum { REG_NONE = 0, REG_SZ = 1, REG_BINARY = 3, REG_DWORD = 4 };
enum { ERROR_MORE_DATA = 234 };

/* Opens an existing key below `key` (a root or an open key); answers
 * ERROR_SUCCESS or ERROR_FILE_NOT_FOUND. A NULL or empty sub-key opens the
 * key itself again. */
ZP_API LONG RegOpenKeyA(HKEY key, LPCSTR subKey, PHKEY result);
/* With `data` NULL only the type and size are answered; a buffer smaller
 * than the value gets ERROR_MORE_DATA and the size it needs. */
ZP_API LONG RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, BYTE *data, LPDWORD dataSize);
ZP_API LONG RegCloseKey(HKEY key);

/* Test hooks. Setting a value makes its key and the keys above it. */
ZP_API BOOL ZpRegistry_CreateKey(HKEY root, LPCSTR subKey);
ZP_API BOOL ZpRegistry_SetValue(HKEY root, LPCSTR subKey, LPCSTR valueName, DWORD type, const void *data, DWORD size);
/* Forgets every key and value (open handles then find nothing). */
ZP_API void ZpRegistry_Clear(void);
/* Keys opened and not yet closed. */
ZP_API DWORD ZpRegistry_OpenKeyCount(void);

#ifdef __cplusplus
}
#endif

#endif
