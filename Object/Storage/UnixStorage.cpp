/*
 * The stdio storages: the class methods over a caller's stream and those of
 * the path storage, which opens, reopens and closes its own stream. Every
 * write is flushed at once; a flush that fails counts the bytes as not
 * written, so a full disk fails the write. Seek, tell and size fail
 * without a post: a stream that cannot answer them (a pipe) is still read
 * from start to end, and what a failure means is the caller's to judge.
 */
#include "Object/Storage/UnixStorage.h"

#include "Object/Object.h"
#include "Object/ObjectKind.h"
#include "Object/String.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"
#include "Utility/String.h"

#include <errno.h>
#include <string.h>

TVgXObjectClass ZgUnixStorageClass;
TVgXObjectClass ZgUnixPathStorageClass;

namespace {

enum { kUnixDepth = 2, kPathDepth = 3, kConsoleError = 19 /* ENODEV */ };

FILE *iStream(TVgObject storage) { return ZiUnixStorage_GetPrivate(storage)->stdFile; }

void iPostErrno(int error) { ZmUnixError_Post(error, strerror(error)); }

/* The length of a usable path (1 to 1024 characters), or 0. */
uint32_t iPathLength(const char *pathName) {
    uint32_t length = ZiString_BoundedLength(pathName, ZcUnixPathMaximumLength + 1);
    return length >= 1 && length <= ZcUnixPathMaximumLength ? length : 0;
}

/* Stdio-stream methods --------------------------------------------------------------------- */

/* A stream storage is made over the caller's stream, which its New requires;
 * the path storage, and the classes below it, open their own. A class
 * below the stream storage otherwise is made over a stream too, since it
 * moves its bytes through the stream's methods. */
TVgStatus iUnix_New(TVgObject storage, void *privateData, const void *parameters) {
    const TVgUnixStorageData *data = (const TVgUnixStorageData *)parameters;
    if (!ZiObjectClass_IsWithin(storage->header.objectClass, ZgUnixPathStorageClass) &&
        (!ZiObject_CheckRecordGiven(data, "stdStorage") || !ZiObject_CheckRecordGiven(data->stdFile, "stdStorage")))
        return kVgFailure;
    ((TVgUnixStoragePrivate *)privateData)->stdFile = data ? data->stdFile : NULL;
    return kVgSuccess;
}

/* Rewinds the stream; a console or a pipe cannot be rewound and is read
 * from where it stands, the storage reading on to what it is asked for
 * and keeping what the reader may go back to. Only a console is reported.
 * The open succeeds either way. */
TVgStatus iUnix_Open(TVgObject storage, uint32_t) {
    FILE *stream = iStream(storage);
    if (stream && fseek(stream, 0, SEEK_SET) != 0) {
        if (errno == ENODEV) {
            ZmUnixError_Post(kConsoleError, "ENODEV:seek in a console");
            clearerr(stream);
        }
        ZiStorage_SetCannotSeek(storage);
    }
    return kVgSuccess;
}

TVgStatus iUnix_Close(TVgObject) { return kVgSuccess; }

TVgStatus iUnix_Seek(TVgObject storage, uint32_t origin, int64_t offset) {
    int whence = origin == ZcSeekMode_Set ? SEEK_SET : origin == ZcSeekMode_Current ? SEEK_CUR : SEEK_END;
    return fseek(iStream(storage), (long)offset, whence) == 0 ? kVgSuccess : kVgFailure;
}

/* The stream's position, or false. */
bool iTell(FILE *stream, long *position) {
    *position = ftell(stream);
    return *position >= 0;
}

TVgStatus iUnix_Tell(TVgObject storage, uint32_t *position) {
    long at = 0;
    if (!iTell(iStream(storage), &at)) return kVgFailure;
    *position = (uint32_t)at;
    return kVgSuccess;
}

uint32_t iUnix_Read(TVgObject storage, uint32_t count, void *buffer) {
    size_t n = fread(buffer, 1, count, iStream(storage));
    if (n < count) ZiStorage_SetEOF(storage);
    return (uint32_t)n;
}

uint32_t iUnix_Write(TVgObject storage, uint32_t count, const void *data) {
    if (count == 0) return 0;
    FILE *stream = iStream(storage);
    size_t n = fwrite(data, 1, count, stream);
    if (n == count && fflush(stream) != 0) n = 0;
    if (n < count) ZiStorage_SetEOF(storage);
    return (uint32_t)n;
}

TVgStatus iUnix_EndOfFile(TVgObject storage, TVgBoolean *isEnd) {
    FILE *stream = iStream(storage);
    unsigned char scratch;
    size_t n = fread(&scratch, 1, 1, stream);
    *isEnd = feof(stream) ? kVgTrue : kVgFalse;
    if (n == 1) fseek(stream, -1, SEEK_CUR);
    return kVgSuccess;
}

/* The size of an open stream: the end's position, the stream put back. */
TVgStatus iStream_Size(FILE *stream, uint32_t *size) {
    long at = 0, end = 0;
    if (!iTell(stream, &at) || fseek(stream, 0, SEEK_END) != 0) return kVgFailure;
    bool told = iTell(stream, &end);
    if (fseek(stream, at, SEEK_SET) != 0 || !told) return kVgFailure;
    if ((unsigned long)end > ZcStorageMaximumPosition) {
        ZmError_Post(kVgErrorStorageReadWriteFailed, "File larger than 4 GiB - 1");
        return kVgFailure;
    }
    *size = (uint32_t)end;
    return kVgSuccess;
}

TVgStatus iUnix_Size(TVgObject storage, uint32_t *size) { return iStream_Size(iStream(storage), size); }

/* Path storage methods --------------------------------------------------------------------- */

TVgUnixPathStoragePrivate *iPath(TVgObject storage) { return ZiUnixPathStorage_GetPrivate(storage); }

TVgStatus iPath_New(TVgObject, void *privateData, const void *parameters) {
    const TVgUnixStorageData *data = (const TVgUnixStorageData *)parameters;
    TVgUnixPathStoragePrivate *p = (TVgUnixPathStoragePrivate *)privateData;
    p->pathName = NULL;
    if (data == NULL || data->pathName == NULL) {
        ZmError_Post(kVgErrorParameterNULL, "pathName");
        return kVgFailure;
    }
    uint32_t length = iPathLength(data->pathName);
    if (length == 0) return kVgFailure;
    p->pathName = (char *)ZiMemory_Allocate(length + 1);
    if (p->pathName == NULL) return kVgFailure;
    memcpy(p->pathName, data->pathName, length + 1);
    return kVgSuccess;
}

void iPath_Delete(TVgObject storage, void *privateData) {
    if (ZiStorage_IsOpen(storage)) ZiStorage_Close(storage);
    TVgUnixPathStoragePrivate *p = (TVgUnixPathStoragePrivate *)privateData;
    ZiMemory_Free(p->pathName);
    p->pathName = NULL;
}

TVgStatus iPath_Open(TVgObject storage, uint32_t mode) {
    char text[5];
    FILE *stream = fopen(iPath(storage)->pathName, ZiUnixPathStorage_ModeString(mode, text));
    if (stream == NULL) {
        iPostErrno(errno);
        return kVgFailure;
    }
    /* a path may name a pipe */
    if (fseek(stream, 0, SEEK_SET) != 0) ZiStorage_SetCannotSeek(storage);
    return ZiUnixStorage_Set(storage, stream);
}

TVgStatus iPath_Reopen(TVgObject storage, uint32_t mode) {
    char text[5];
    TVgUnixStoragePrivate *u = ZiUnixStorage_GetPrivate(storage);
    FILE *stream = u->stdFile ? freopen(iPath(storage)->pathName, ZiUnixPathStorage_ModeString(mode, text), u->stdFile)
                              : fopen(iPath(storage)->pathName, ZiUnixPathStorage_ModeString(mode, text));
    /* freopen closes the old stream even when it fails. */
    u->stdFile = stream;
    if (stream == NULL) {
        iPostErrno(errno);
        return kVgFailure;
    }
    return kVgSuccess;
}

TVgStatus iPath_Close(TVgObject storage) {
    TVgUnixStoragePrivate *u = ZiUnixStorage_GetPrivate(storage);
    FILE *stream = u->stdFile;
    u->stdFile = NULL;
    if (!ZmAssert(stream != NULL)) return kVgFailure;
    if (fclose(stream) == 0) return kVgSuccess;
    iPostErrno(errno);
    return kVgFailure;
}

TVgStatus iPath_GetString(TVgObject storage, TVgObject *string) {
    *string = ZiCString_New(iPath(storage)->pathName);
    return *string ? kVgSuccess : kVgFailure;
}

/* While closed, the size of the file the path names, or 0 when it cannot
 * be opened. */
TVgStatus iPath_Size(TVgObject storage, uint32_t *size) {
    if (ZiStorage_IsOpen(storage)) return iUnix_Size(storage, size);
    *size = 0;
    FILE *stream = fopen(iPath(storage)->pathName, "r");
    if (stream == NULL) return kVgSuccess;
    TVgStatus status = kVgSuccess;
    if (fseek(stream, 0, SEEK_END) == 0) {
        long end = ftell(stream);
        if (end > (long)ZcStorageMaximumPosition) {
            ZmError_Post(kVgErrorStorageReadWriteFailed, "File larger than 4 GiB - 1");
            status = kVgFailure;
        } else if (end > 0) {
            *size = (uint32_t)end;
        }
    }
    fclose(stream);
    return status;
}

TVgXFunctionPointer iUnix_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)iUnix_New;
        case kVgXMethodTypeStorageOpen: return (TVgXFunctionPointer)iUnix_Open;
        case kVgXMethodTypeStorageClose: return (TVgXFunctionPointer)iUnix_Close;
        default: return NULL;
    }
}

TVgXFunctionPointer iUnix_VirtualMetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeStorageSeek: return (TVgXFunctionPointer)iUnix_Seek;
        case kVgXMethodTypeStorageTell: return (TVgXFunctionPointer)iUnix_Tell;
        case kVgXMethodTypeStorageRead: return (TVgXFunctionPointer)iUnix_Read;
        case kVgXMethodTypeStorageWrite: return (TVgXFunctionPointer)iUnix_Write;
        case kVgXMethodTypeStorageEndOfFile: return (TVgXFunctionPointer)iUnix_EndOfFile;
        case kVgXMethodTypeStorageGetSize: return (TVgXFunctionPointer)iUnix_Size;
        case kVgXMethodTypeStorageNewline: return VgXMethod_FromValue('\n');
        default: return NULL;
    }
}

TVgXFunctionPointer iPath_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)iPath_New;
        case kVgXMethodTypeObjectDelete: return (TVgXFunctionPointer)iPath_Delete;
        case kVgXMethodTypeStorageOpen: return (TVgXFunctionPointer)iPath_Open;
        case kVgXMethodTypeStorageReopen: return (TVgXFunctionPointer)iPath_Reopen;
        case kVgXMethodTypeStorageClose: return (TVgXFunctionPointer)iPath_Close;
        case kVgXMethodTypeStorageGetString: return (TVgXFunctionPointer)iPath_GetString;
        case kVgXMethodTypeStorageGetSize: return (TVgXFunctionPointer)iPath_Size;
        default: return NULL;
    }
}

}  // namespace

extern "C" {

TVgStatus ZiUnixStorage_RegisterClass(void) {
    ZgUnixStorageClass = ZiObjectHierarchy_RegisterClassByType(kVgSharedTypeStorage, kVgStorageTypeUnix, "UnixStorage",
                                                               iUnix_MetaHandler, iUnix_VirtualMetaHandler, 0,
                                                               sizeof(TVgUnixStoragePrivate));
    if (ZgUnixStorageClass == NULL) return kVgFailure;
    ZgUnixPathStorageClass =
        ZiObjectHierarchy_RegisterClassByType(kVgStorageTypeUnix, kVgUnixStorageTypePath, "UnixPath", iPath_MetaHandler,
                                              NULL, 0, sizeof(TVgUnixPathStoragePrivate));
    return ZgUnixPathStorageClass ? kVgSuccess : kVgFailure;
}

TVgObject ZiUnixStorage_New(FILE *stdFile) {
    TVgUnixStorageData data = {stdFile, NULL};
    return ZgUnixStorageClass ? ZmObject_New(ZgUnixStorageClass, &data) : NULL;
}

TVgObject ZiUnixPathStorage_New(const char *pathName) {
    TVgUnixStorageData data = {NULL, pathName};
    return ZgUnixPathStorageClass ? ZmObject_New(ZgUnixPathStorageClass, &data) : NULL;
}

TVgUnixStoragePrivate *ZiUnixStorage_GetPrivate(TVgObject storage) {
    if (!ZiStorage_IsStorage(storage) || ZgUnixStorageClass == NULL) return NULL;
    TVgXObjectClass c = storage->header.objectClass;
    if (c->nTypes <= kUnixDepth || c->types[kUnixDepth] != kVgStorageTypeUnix) return NULL;
    return (TVgUnixStoragePrivate *)((char *)storage + ZgUnixStorageClass->instanceOffset);
}

TVgUnixPathStoragePrivate *ZiUnixPathStorage_GetPrivate(TVgObject storage) {
    if (ZiUnixStorage_GetPrivate(storage) == NULL || ZgUnixPathStorageClass == NULL) return NULL;
    TVgXObjectClass c = storage->header.objectClass;
    if (c->nTypes <= kPathDepth || c->types[kPathDepth] != kVgUnixStorageTypePath) return NULL;
    return (TVgUnixPathStoragePrivate *)((char *)storage + ZgUnixPathStorageClass->instanceOffset);
}

TVgStatus ZiUnixStorage_Set(TVgObject storage, FILE *stdFile) {
    TVgUnixStoragePrivate *p = ZiUnixStorage_GetPrivate(storage);
    if (!ZmAssert(p != NULL)) return kVgFailure;
    p->stdFile = stdFile;
    ZiStorage_ForgetSize(storage);
    return kVgSuccess;
}

TVgStatus ZiUnixPathStorage_Set(TVgObject storage, const char *pathName) {
    TVgUnixPathStoragePrivate *p = ZiUnixPathStorage_GetPrivate(storage);
    if (!ZmAssert(p != NULL)) return kVgFailure;
    uint32_t length = iPathLength(pathName);
    if (length == 0) return kVgFailure;
    char *copy = (char *)ZiMemory_Reallocate(p->pathName, length + 1);
    if (copy == NULL) return kVgFailure;
    memcpy(copy, pathName, length + 1);
    p->pathName = copy;
    ZiStorage_ForgetSize(storage);
    return kVgSuccess;
}

const char *ZiUnixPathStorage_ModeString(uint32_t mode, char text[5]) {
    char *at = text;
    if (mode & ZcStorageMode_Reading) *at++ = 'r';
    if (mode & ZcStorageMode_Writing) *at++ = 'w';
    if ((mode & (ZcStorageMode_Reading | ZcStorageMode_Writing)) == 0 && (mode & ZcStorageMode_Update)) {
        /* Update alone: read and write in place, nothing truncated. */
        *at++ = 'r';
        *at++ = '+';
        if (!(mode & ZcStorageMode_Text)) *at++ = 'b';
        *at = '\0';
        return text;
    }
    if (!(mode & ZcStorageMode_Text)) *at++ = 'b';
    if (mode & ZcStorageMode_Update) *at++ = '+';
    *at = '\0';
    return text;
}

}  // extern "C"
