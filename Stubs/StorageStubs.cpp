/*
 * Exported entry points of the storage family: the storage base class's
 * size and data transfers, and making, setting and reading memory, Win32,
 * stdio-stream and path storages.
 */
#include "VgStorage.h"

#include "Object/Storage/MemoryStorage.h"
#include "Object/Storage/UnixStorage.h"
#include "Object/Storage/Win32Storage.h"
#include "Object/SharedObject.h"
#include "System/ErrorManager.h"
#include "System/Stub.h"

#include <string.h>

namespace {

// Adapts the private-data lookup to the one-argument predicate that ZmStub_CheckObjectIs takes. An
// object that passes has non-NULL private data, and VgUnixStorage_Get relies on that when it
// dereferences the lookup without another test.
TVgBoolean iIsUnix(TVgObject object) { return ZiUnixStorage_GetPrivate(object) ? kVgTrue : kVgFalse; }
// The same adapter for path storages; VgUnixPathStorage_Get depends on it in the same way.
TVgBoolean iIsUnixPath(TVgObject object) { return ZiUnixPathStorage_GetPrivate(object) ? kVgTrue : kVgFalse; }

/* The replacements of a storage's contents are refused while it is open. */
bool iCheck_Closed(TVgObject storage, const char *text) {
    // Callers run this between ZiStub_Enter and ZiStub_Leave, so a false result must lead them to
    // ZiStub_Leave and not to an early return. The error is posted here, and the caller only has
    // to report failure.
    if (!ZiStorage_IsOpen(storage)) return true;
    ZmError_Post(kVgErrorStorageInUse, text);
    return false;
}

}  // namespace

extern "C" {

/* The base class -------------------------------------------------------------------------------- */

TVgObjectType VgStorage_GetType(TVgObject storage) {
    // This query tests the object with ZiObject_IsLive instead of the ZmStub_CheckObjectIs used by
    // its neighbours. Liveness has to come first, since ZiStorage_IsStorage is asked only about an
    // object that passed it.
    if (!ZiObject_IsLive(storage) || !ZiStorage_IsStorage(storage)) return kVgObjectTypeInvalid;
    if (!ZiStub_Enter()) return kVgObjectTypeInvalid;
    TVgObjectType type = ZiStorage_GetType(storage);
    ZiStub_Leave();
    return type;
}

TVgStatus VgStorage_GetSize(TVgObject storage, uint32_t *size) {
    if (!ZmStub_CheckObjectIs(storage, ZiStorage_IsStorage, "storage")) return kVgFailure;
    if (!ZmStub_CheckPointer(size, "size")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    // The size is written through the caller's pointer by the storage itself; a call refused by
    // the checks leaves *size as it was.
    TVgStatus status = ZiStorage_GetSize(storage, size);
    ZiStub_Leave();
    return status;
}

TVgStatus VgStorage_GetData(TVgObject storage, uint32_t offset, uint32_t dataSize, unsigned char *data,
                            uint32_t *sizeRead) {
    if (!ZmStub_CheckObjectIs(storage, ZiStorage_IsStorage, "storage")) return kVgFailure;
    // sizeRead is required as well as data, because a transfer may be shorter than dataSize and
    // the count is reported only there. The offset and dataSize are not tested against the
    // storage's size here; they go to ZiStorage_GetData as given.
    if (!ZmStub_CheckPointer(data, "data") || !ZmStub_CheckPointer(sizeRead, "sizeRead")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = ZiStorage_GetData(storage, offset, dataSize, data, sizeRead);
    ZiStub_Leave();
    return status;
}

TVgStatus VgStorage_SetData(TVgObject storage, uint32_t offset, uint32_t dataSize, const unsigned char *data,
                            uint32_t *sizeWritten) {
    if (!ZmStub_CheckObjectIs(storage, ZiStorage_IsStorage, "storage")) return kVgFailure;
    // The rules match those of VgStorage_GetData: both pointers are required, even for a dataSize
    // of 0, and the range is left to ZiStorage_SetData.
    if (!ZmStub_CheckPointer(data, "data") || !ZmStub_CheckPointer(sizeWritten, "sizeWritten")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = ZiStorage_SetData(storage, offset, dataSize, data, sizeWritten);
    ZiStub_Leave();
    return status;
}

/* Memory storages ---------------------------------------------------------------------------------- */

TVgObject VgMemoryStorage_New(const unsigned char *buffer, uint32_t validSize) {
    if (!ZiStub_Enter()) return NULL;
    // The buffer has no pointer check, so NULL goes on to the constructor together with validSize.
    TVgObject storage = ZiMemoryStorage_New(buffer, validSize);
    ZiStub_Leave();
    return storage;
}

TVgObject VgMemoryStorage_NewBuffer(unsigned char *buffer, uint32_t validSize, uint32_t bufferSize) {
    if (!ZiStub_Enter()) return NULL;
    // validSize and bufferSize are separate here: a 256-byte buffer holding 100 bytes of data is
    // passed as 100 and 256. The two are not compared at this level.
    TVgObject storage = ZiMemoryStorage_NewBuffer(buffer, validSize, bufferSize);
    ZiStub_Leave();
    return storage;
}

// Common body of the two memory setters. The caller must already have checked that the object is a
// memory storage and must have entered the stub, as nothing here does either.
static TVgStatus iMemory_Set(TVgObject storage, const unsigned char *buffer, TVgBoolean copy, uint32_t validSize,
                             uint32_t bufferSize) {
    if (!iCheck_Closed(storage, NULL)) return kVgFailure;
    // The one copy flag fills two parameters of ZiMemoryStorage_Set, so the two setters can ask
    // only for both or neither.
    if (ZiMemoryStorage_Set(storage, buffer, copy, copy, validSize, bufferSize) != kVgSuccess) return kVgFailure;
    // The edit is recorded only after the new contents are in place; a storage that is open or a
    // failed set leaves the edit index alone.
    ZiShared_Edited(storage);
    return kVgSuccess;
}

TVgStatus VgMemoryStorage_Set(TVgObject storage, const unsigned char *buffer, uint32_t validSize) {
    if (!ZmStub_CheckObjectIs(storage, ZiMemoryStorage_IsMemoryStorage, "storage")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    // With copying on there is no spare room to describe, so validSize serves as both sizes: 100
    // bytes are passed as 100 and 100.
    TVgStatus status = iMemory_Set(storage, buffer, kVgTrue, validSize, validSize);
    ZiStub_Leave();
    return status;
}

TVgStatus VgMemoryStorage_SetBuffer(TVgObject storage, unsigned char *buffer, uint32_t validSize, uint32_t bufferSize) {
    if (!ZmStub_CheckObjectIs(storage, ZiMemoryStorage_IsMemoryStorage, "storage")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    // Copying is off, so the caller's own buffer is handed over with its full size, and it has to
    // stay valid for as long as the storage uses it.
    TVgStatus status = iMemory_Set(storage, buffer, kVgFalse, validSize, bufferSize);
    ZiStub_Leave();
    return status;
}

TVgStatus VgMemoryStorage_GetBuffer(TVgObject storage, unsigned char **buffer, uint32_t *validSize,
                                    uint32_t *bufferSize) {
    if (!ZmStub_CheckObjectIs(storage, ZiMemoryStorage_IsMemoryStorage, "storage")) return kVgFailure;
    // Only buffer and validSize are required. bufferSize is forwarded unchecked, so
    // ZiMemoryStorage_GetBuffer sees it even when it is NULL.
    if (!ZmStub_CheckPointer(buffer, "buffer") || !ZmStub_CheckPointer(validSize, "validSize")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = ZiMemoryStorage_GetBuffer(storage, buffer, validSize, bufferSize);
    ZiStub_Leave();
    return status;
}

TVgObjectType VgMemoryStorage_GetType(TVgObject storage) {
    if (!ZmStub_CheckObjectIs(storage, ZiMemoryStorage_IsMemoryStorage, "storage")) return kVgObjectTypeInvalid;
    if (!ZiStub_Enter()) return kVgObjectTypeInvalid;
    TVgObjectType type = ZiMemoryStorage_GetType(storage);
    ZiStub_Leave();
    return type;
}

/* Win32 storages ----------------------------------------------------------------------------------- */

TVgObject VgWin32Storage_New(HANDLE hFile) {
    // The handle is checked before entry like any pointer, so a NULL handle never reaches the
    // constructor.
    if (!ZmStub_CheckPointer(hFile, "hFile")) return NULL;
    if (!ZiStub_Enter()) return NULL;
    TVgObject storage = ZiWin32Storage_New(hFile);
    ZiStub_Leave();
    return storage;
}

/* A handle is replaced in any storage of the Win32 class or below it, but
 * handed out only by the Win32 class itself: a subclass may keep it to
 * itself. */
static bool iCheck_Win32(TVgObject storage, bool leafOnly) {
    // With leafOnly false, non-NULL private data is enough, which lets subclasses through. With
    // leafOnly true the object must satisfy ZiWin32Storage_IsLeaf. Other storages get
    // kVgErrorExtensionOnly.
    if (leafOnly ? ZiWin32Storage_IsLeaf(storage) : ZiWin32Storage_GetPrivate(storage) != NULL) return true;
    ZmError_Post(kVgErrorExtensionOnly, NULL);
    return false;
}

TVgStatus VgWin32Storage_Set(TVgObject storage, HANDLE hFile) {
    // The first check accepts any storage; the narrower class test waits until after entry, so
    // that a storage of the wrong class gets its own error from iCheck_Win32.
    if (!ZmStub_CheckObjectIs(storage, ZiStorage_IsStorage, "storage")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = kVgFailure;
    // The class test must come first: it proves that the private data dereferenced below exists.
    // The && also means that one error at most is posted.
    if (iCheck_Win32(storage, false) && iCheck_Closed(storage, NULL)) {
        // Only the field is replaced. The previous handle is not closed here, so it remains the
        // caller's concern.
        ZiWin32Storage_GetPrivate(storage)->hFile = hFile;
        // A size remembered for the old handle would be wrong for the new one, so it is dropped
        // with the replacement.
        ZiStorage_ForgetSize(storage);
        status = kVgSuccess;
    }
    ZiStub_Leave();
    return status;
}

TVgStatus VgWin32Storage_Get(TVgObject storage, HANDLE *hFile) {
    if (!ZmStub_CheckObjectIs(storage, ZiStorage_IsStorage, "storage")) return kVgFailure;
    if (!ZmStub_CheckPointer(hFile, "hFile")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = kVgFailure;
    // Passing true keeps a subclass's handle private, although VgWin32Storage_Set would accept
    // that same storage. On refusal *hFile is not written.
    if (iCheck_Win32(storage, true)) {
        *hFile = ZiWin32Storage_GetPrivate(storage)->hFile;
        status = kVgSuccess;
    }
    ZiStub_Leave();
    return status;
}

/* Stdio-stream and path storages ------------------------------------------------------------------ */

TVgObject VgUnixStorage_New(FILE *stdStorage) {
    if (!ZmStub_CheckPointer(stdStorage, "stdStorage")) return NULL;
    if (!ZiStub_Enter()) return NULL;
    TVgObject storage = ZiUnixStorage_New(stdStorage);
    ZiStub_Leave();
    return storage;
}

TVgObjectType VgUnixStorage_GetType(TVgObject storage) {
    if (!ZmStub_CheckObjectIs(storage, iIsUnix, "storage")) return kVgObjectTypeInvalid;
    if (!ZiStub_Enter()) return kVgObjectTypeInvalid;
    TVgObjectType type = ZiStorage_GetTypeBelow(storage, 2, kVgStorageTypeUnix);
    ZiStub_Leave();
    return type;
}

TVgStatus VgUnixStorage_Set(TVgObject storage, FILE *stdStorage) {
    if (!ZmStub_CheckObjectIs(storage, iIsUnix, "storage")) return kVgFailure;
    if (!ZmStub_CheckPointer(stdStorage, "stdStorage")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    // The stream is replaced only while the storage is closed; otherwise iCheck_Closed has posted
    // the error. The cast gives both arms of the conditional the type TVgStatus.
    TVgStatus status = iCheck_Closed(storage, NULL) ? ZiUnixStorage_Set(storage, stdStorage) : (TVgStatus)kVgFailure;
    ZiStub_Leave();
    return status;
}

TVgStatus VgUnixStorage_Get(TVgObject storage, FILE **stdStorage) {
    if (!ZmStub_CheckObjectIs(storage, iIsUnix, "storage")) return kVgFailure;
    if (!ZmStub_CheckPointer(stdStorage, "stdStorage")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    *stdStorage = ZiUnixStorage_GetPrivate(storage)->stdFile;
    // What was handed out is the storage's own FILE pointer and not a duplicate, so closing it or
    // moving its position affects the storage too.
    ZiStub_Leave();
    return kVgSuccess;
}

TVgObject VgUnixPathStorage_New(const char *pathName) {
    if (!ZmStub_CheckPointer(pathName, "pathName")) return NULL;
    if (!ZiStub_Enter()) return NULL;
    TVgObject storage = ZiUnixPathStorage_New(pathName);
    ZiStub_Leave();
    return storage;
}

TVgStatus VgUnixPathStorage_Set(TVgObject storage, const char *pathName) {
    if (!ZmStub_CheckObjectIs(storage, iIsUnixPath, "storage")) return kVgFailure;
    if (!ZmStub_CheckPointer(pathName, "pathName")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    // As with streams, an open storage keeps its path and the call fails with kVgErrorStorageInUse
    // posted.
    TVgStatus status = iCheck_Closed(storage, NULL) ? ZiUnixPathStorage_Set(storage, pathName) : (TVgStatus)kVgFailure;
    ZiStub_Leave();
    return status;
}

TVgStatus VgUnixPathStorage_Get(TVgObject storage, char *pathName) {
    if (!ZmStub_CheckObjectIs(storage, iIsUnixPath, "storage")) return kVgFailure;
    if (!ZmStub_CheckPointer(pathName, "pathName")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    // The lookup cannot be NULL here because iIsUnixPath has already tested the same call.
    const char *path = ZiUnixPathStorage_GetPrivate(storage)->pathName;
    // The copy includes the terminating zero: the path "a/b" takes 4 bytes. No capacity is passed
    // in, so the caller's buffer must have room for the whole path plus that byte.
    memcpy(pathName, path, strlen(path) + 1);
    ZiStub_Leave();
    return kVgSuccess;
}

}  // extern "C"
