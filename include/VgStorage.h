/*
 * Storages: the byte streams scene files are read from and written to. A
 * memory storage keeps its bytes in one block, a Win32 storage works on a
 * caller's file handle, a Unix storage on a caller's stdio stream and a
 * path storage opens the file it names whenever it is opened.
 */
#ifndef VG_STORAGE_H
#define VG_STORAGE_H

#include <stdio.h>

#include "VgObject.h"
#include "WinTypes.h"

VG_EXTERN_C_BEGIN

enum {
    kVgStorageTypeMemory = 'mems',
    kVgStorageTypeWin32 = 'wist',
    kVgStorageTypeUnix = 'uxst',
    kVgUnixStorageTypePath = 'unix'
};

/* Method codes a storage class answers. */
enum {
    kVgXMethodTypeStorageOpen = 'stop',
    kVgXMethodTypeStorageReopen = 'stro',
    kVgXMethodTypeStorageClose = 'stcl',
    kVgXMethodTypeStorageSeek = 'stsk',
    kVgXMethodTypeStorageTell = 'sttl',
    kVgXMethodTypeStorageRead = 'strd',
    kVgXMethodTypeStorageWrite = 'stwr',
    kVgXMethodTypeStorageEndOfFile = 'stef',
    kVgXMethodTypeStorageGetSize = 'stsz',
    kVgXMethodTypeStorageGetString = 'stst',
    kVgXMethodTypeStorageNewline = 'stnl',
    kVgXMethodTypeMemoryStorageResize = 'msra'
};

VG3D_API TVgObjectType VgStorage_GetType(TVgObject storage);
VG3D_API TVgStatus VgStorage_GetSize(TVgObject storage, uint32_t *size);
VG3D_API TVgStatus VgStorage_GetData(TVgObject storage, uint32_t offset, uint32_t dataSize, unsigned char *data,
                                     uint32_t *sizeRead);
VG3D_API TVgStatus VgStorage_SetData(TVgObject storage, uint32_t offset, uint32_t dataSize, const unsigned char *data,
                                     uint32_t *sizeWritten);

VG3D_API TVgObject VgMemoryStorage_New(const unsigned char *buffer, uint32_t validSize);
VG3D_API TVgObject VgMemoryStorage_NewBuffer(unsigned char *buffer, uint32_t validSize, uint32_t bufferSize);
VG3D_API TVgStatus VgMemoryStorage_Set(TVgObject storage, const unsigned char *buffer, uint32_t validSize);
VG3D_API TVgStatus VgMemoryStorage_SetBuffer(TVgObject storage, unsigned char *buffer, uint32_t validSize,
                                             uint32_t bufferSize);
VG3D_API TVgStatus VgMemoryStorage_GetBuffer(TVgObject storage, unsigned char **buffer, uint32_t *validSize,
                                             uint32_t *bufferSize);
VG3D_API TVgObjectType VgMemoryStorage_GetType(TVgObject storage);

VG3D_API TVgObject VgWin32Storage_New(HANDLE hFile);
VG3D_API TVgStatus VgWin32Storage_Set(TVgObject storage, HANDLE hFile);
VG3D_API TVgStatus VgWin32Storage_Get(TVgObject storage, HANDLE *hFile);

VG3D_API TVgObject VgUnixStorage_New(FILE *stdStorage);
VG3D_API TVgObjectType VgUnixStorage_GetType(TVgObject storage);
VG3D_API TVgStatus VgUnixStorage_Set(TVgObject storage, FILE *stdStorage);
VG3D_API TVgStatus VgUnixStorage_Get(TVgObject storage, FILE **stdStorage);

VG3D_API TVgObject VgUnixPathStorage_New(const char *pathName);
VG3D_API TVgStatus VgUnixPathStorage_Set(TVgObject storage, const char *pathName);
/* The buffer must hold 1025 bytes. */
VG3D_API TVgStatus VgUnixPathStorage_Get(TVgObject storage, char *pathName);

VG_EXTERN_C_END

#endif
