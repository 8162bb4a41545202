/*
 * The stdio storages: 'uxst' over a stream the caller opened and keeps, and
 * its subclass 'unix', which keeps a path name and opens the file itself
 * whenever the storage is opened.
 */
#ifndef ZI_UNIX_STORAGE_H
#define ZI_UNIX_STORAGE_H

#include "Object/Storage/Storage.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { ZcUnixPathMaximumLength = 1024 };

typedef struct TVgUnixStoragePrivate {
    FILE *stdFile;
} TVgUnixStoragePrivate;

typedef struct TVgUnixPathStoragePrivate {
    char *pathName;
} TVgUnixPathStoragePrivate;

/* The creation record of both classes. */
typedef struct TVgUnixStorageData {
    FILE *stdFile;
    const char *pathName;
} TVgUnixStorageData;

extern TVgXObjectClass ZgUnixStorageClass;
extern TVgXObjectClass ZgUnixPathStorageClass;

TVgStatus ZiUnixStorage_RegisterClass(void);
TVgObject ZiUnixStorage_New(FILE *stdFile);
TVgObject ZiUnixPathStorage_New(const char *pathName);
TVgUnixStoragePrivate *ZiUnixStorage_GetPrivate(TVgObject storage);
TVgUnixPathStoragePrivate *ZiUnixPathStorage_GetPrivate(TVgObject storage);
/* The body of VgUnixStorage_Set; the path storage's open stores its new
 * stream through it. */
TVgStatus ZiUnixStorage_Set(TVgObject storage, FILE *stdFile);
TVgStatus ZiUnixPathStorage_Set(TVgObject storage, const char *pathName);
/* The stdio mode of a storage mode: "r" / "w", "b" unless text, "+" for
 * update; the update mode alone opens for reading and writing ("r+b"). */
const char *ZiUnixPathStorage_ModeString(uint32_t mode, char text[5]);

#ifdef __cplusplus
}
#endif

#endif
