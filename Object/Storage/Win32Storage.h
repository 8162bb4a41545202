/*
 * The Win32 file-handle storage ('wist'): reads and writes a file through a
 * handle the caller opened and keeps. Opening rewinds the handle; closing
 * the storage leaves it open.
 */
#ifndef ZI_WIN32_STORAGE_H
#define ZI_WIN32_STORAGE_H

#include "Object/Storage/Storage.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TVgWin32StoragePrivate {
    HANDLE hFile;
} TVgWin32StoragePrivate;

extern TVgXObjectClass ZgWin32StorageClass;

TVgStatus ZiWin32Storage_RegisterClass(void);
TVgObject ZiWin32Storage_New(HANDLE hFile);
/* The handle of a storage whose class path holds 'wist', else NULL. */
TVgWin32StoragePrivate *ZiWin32Storage_GetPrivate(TVgObject storage);
/* True when the storage's leaf class is Win32Storage itself. */
TVgBoolean ZiWin32Storage_IsLeaf(TVgObject storage);
/* Truncates the file at the current position when writing and closes the
 * handle; not installed as the class's close method. */
TVgStatus ZiWin32Storage_Close(TVgObject storage);

#ifdef __cplusplus
}
#endif

#endif
