/*
 * The Win32 file-handle storage: its class methods over the kernel's file
 * calls. Each failed call posts its GetLastError value to the Win32 group
 * with the call's name; a read that fails or comes up short marks the end
 * of the data, so the buffered read above it does not ask again.
 */
#include "Object/Storage/Win32Storage.h"

#include "FileIO.h"
#include "Kernel.h"
#include "Object/Object.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"

// Keeps one HANDLE in each storage object's private data and turns the object model's storage
// calls into kernel calls on it. ZiWin32Storage_RegisterClass must run first, since both creating
// an object and finding its private data depend on the class it stores in the global. The object
// model gets the creation method from one handler and the file methods from the other. Those
// methods fetch the handle through iHandle, and positions and sizes pass through iMove and iSize,
// which accept only values that fit 32 bits. ZiWin32Storage_Close is in neither handler, so it
// runs only when called by name.
TVgXObjectClass ZgWin32StorageClass;

namespace {

// Zero-based place of this class's type in the class path, so an exact Win32Storage has a path of
// three types.
enum { kWin32Depth = 2 };

// The private data is used unchecked, so the storage must be one that ZiWin32Storage_GetPrivate
// accepts.
HANDLE iHandle(TVgObject storage) { return ZiWin32Storage_GetPrivate(storage)->hFile; }

// Must directly follow the failed call, because another kernel call in between can replace the
// thread's last error.
void iPostLastError(const char *call) { ZmWin32Error_Post((int32_t)GetLastError(), call); }

/* The file pointer after a move, or false after the post. */
bool iMove(HANDLE h, int64_t distance, DWORD method, uint32_t *position, const char *call) {
    // SetFilePointer takes the distance as two halves and returns the new position's upper half in
    // the same variable. A distance of -16 goes in as high -1 and low 0xFFFFFFF0.
    LONG high = (LONG)(distance >> 32);
    DWORD low = SetFilePointer(h, (LONG)(uint32_t)distance, &high, method);
    // 0xFFFFFFFF is also a valid low half, for position 4 GiB - 1, so only the last error tells a
    // failure from that position.
    if (low == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS) {
        iPostLastError(call);
        return false;
    }
    // The resulting position is known only after the call, so this test follows the move.
    if (high != 0) {
        ZmError_Post(kVgErrorStorageReadWriteFailed, "File position past 4 GiB");
        return false;
    }
    if (position) *position = low;
    return true;
}

/* The creation parameter is the handle itself, which its New requires. */
TVgStatus iWin32_New(TVgObject, void *privateData, const void *parameters) {
    if (!ZiObject_CheckRecordGiven(parameters, "hFile")) return kVgFailure;
    ((TVgWin32StoragePrivate *)privateData)->hFile = (HANDLE)parameters;
    return kVgSuccess;
}

/* Opening rewinds the handle whatever the mode: nothing is truncated. */
TVgStatus iWin32_Open(TVgObject storage, uint32_t) {
    return iMove(iHandle(storage), 0, FILE_BEGIN, NULL, "SetFilePointer") ? kVgSuccess : kVgFailure;
}

TVgStatus iWin32_Seek(TVgObject storage, uint32_t origin, int64_t offset) {
    // Any origin other than Set and Current counts from the end of the file.
    DWORD method = origin == ZcSeekMode_Set ? FILE_BEGIN : origin == ZcSeekMode_Current ? FILE_CURRENT : FILE_END;
    return iMove(iHandle(storage), offset, method, NULL, "SetFilePointer") ? kVgSuccess : kVgFailure;
}

TVgStatus iWin32_Tell(TVgObject storage, uint32_t *position) {
    // A move of 0 from the current position changes nothing and returns where the pointer stands.
    return iMove(iHandle(storage), 0, FILE_CURRENT, position, "SetFilePointer (Get)") ? kVgSuccess : kVgFailure;
}

uint32_t iWin32_Read(TVgObject storage, uint32_t count, void *buffer) {
    DWORD read = 0;
    if (!ReadFile(iHandle(storage), buffer, count, &read, NULL)) {
        iPostLastError("ReadFile");
        ZiStorage_SetEOF(storage);
    } else if (read < count) {
        // At the end of a file ReadFile succeeds with fewer bytes, or none. With 100 bytes left, a
        // read of 100 sets no mark; the next one gets 0 bytes and does.
        ZiStorage_SetEOF(storage);
    }
    return read;
}

uint32_t iWin32_Write(TVgObject storage, uint32_t count, const void *data) {
    DWORD written = 0;
    if (!WriteFile(iHandle(storage), data, count, &written, NULL)) {
        iPostLastError("WriteFile");
        ZiStorage_SetEOF(storage);
    } else if (written < count) {
        // A short write is not a failed call, so there is no error value to post; the mark and the
        // returned count report it.
        ZiStorage_SetEOF(storage);
    }
    return written;
}

/* The file's size, or false after the post; a file of 4 GiB or more is
 * refused rather than seen through its low 32 bits. */
bool iSize(HANDLE h, uint32_t *size, const char *call) {
    DWORD high = 0;
    DWORD low = GetFileSize(h, &high);
    // A file of 4 GiB - 1 bytes also gives 0xFFFFFFFF here, and passes because the last error is
    // then ERROR_SUCCESS.
    if (low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) {
        iPostLastError(call);
        return false;
    }
    // A 5 GiB file gives high 1 and low 0x40000000, which alone would read as 1 GiB.
    if (high != 0) {
        ZmError_Post(kVgErrorStorageReadWriteFailed, "File larger than 4 GiB - 1");
        return false;
    }
    *size = low;
    return true;
}

TVgStatus iWin32_EndOfFile(TVgObject storage, TVgBoolean *isEnd) {
    HANDLE h = iHandle(storage);
    uint32_t position = 0, size = 0;
    // The size is asked for only once the position is known, and isEnd is left untouched if either
    // call fails.
    if (!iMove(h, 0, FILE_CURRENT, &position, "SetFilePointer (Get), GetFileSize") ||
        !iSize(h, &size, "SetFilePointer (Get), GetFileSize"))
        return kVgFailure;
    *isEnd = size == position ? kVgTrue : kVgFalse;
    return kVgSuccess;
}

TVgStatus iWin32_Size(TVgObject storage, uint32_t *size) {
    return iSize(iHandle(storage), size, "GetFileSize") ? kVgSuccess : kVgFailure;
}

TVgXFunctionPointer iWin32_MetaHandler(TVgXMethodType methodType) {
    // No delete method is supplied, so this class does nothing to the handle when an object goes
    // away.
    return methodType == kVgXMethodTypeObjectNew ? (TVgXFunctionPointer)iWin32_New : NULL;
}

TVgXFunctionPointer iWin32_VirtualMetaHandler(TVgXMethodType methodType) {
    // The casts hide the signatures from the compiler, so each method must keep the exact
    // parameters its method type is called with.
    switch (methodType) {
        case kVgXMethodTypeStorageOpen: return (TVgXFunctionPointer)iWin32_Open;
        case kVgXMethodTypeStorageSeek: return (TVgXFunctionPointer)iWin32_Seek;
        case kVgXMethodTypeStorageTell: return (TVgXFunctionPointer)iWin32_Tell;
        case kVgXMethodTypeStorageRead: return (TVgXFunctionPointer)iWin32_Read;
        case kVgXMethodTypeStorageWrite: return (TVgXFunctionPointer)iWin32_Write;
        case kVgXMethodTypeStorageEndOfFile: return (TVgXFunctionPointer)iWin32_EndOfFile;
        case kVgXMethodTypeStorageGetSize: return (TVgXFunctionPointer)iWin32_Size;
        default: return NULL;
    }
}

}  // namespace

extern "C" {

TVgStatus ZiWin32Storage_RegisterClass(void) {
    ZgWin32StorageClass = ZiObjectHierarchy_RegisterClassByType(
        kVgSharedTypeStorage, kVgStorageTypeWin32, "Win32Storage", iWin32_MetaHandler, iWin32_VirtualMetaHandler, 0,
        sizeof(TVgWin32StoragePrivate));
    return ZgWin32StorageClass ? kVgSuccess : kVgFailure;
}

TVgObject ZiWin32Storage_New(HANDLE hFile) {
    // The handle travels as the parameter pointer itself, not as the address of a variable, and
    // iWin32_New casts it straight back.
    return ZgWin32StorageClass ? ZmObject_New(ZgWin32StorageClass, hFile) : NULL;
}

TVgWin32StoragePrivate *ZiWin32Storage_GetPrivate(TVgObject storage) {
    if (!ZiStorage_IsStorage(storage) || ZgWin32StorageClass == NULL) return NULL;
    TVgXObjectClass c = storage->header.objectClass;
    // The path length is tested before types[2] is read. Classes below Win32Storage pass too,
    // since their paths hold the same type at this place.
    if (c->nTypes <= kWin32Depth || c->types[kWin32Depth] != kVgStorageTypeWin32) return NULL;
    // The offset comes from the Win32 class rather than the object's own, which may be a subclass.
    return (TVgWin32StoragePrivate *)((char *)storage + ZgWin32StorageClass->instanceOffset);
}

TVgBoolean ZiWin32Storage_IsLeaf(TVgObject storage) {
    return ZiWin32Storage_GetPrivate(storage) && storage->header.objectClass->nTypes == kWin32Depth + 1 ? kVgTrue
                                                                                                        : kVgFalse;
}

TVgStatus ZiWin32Storage_Close(TVgObject storage) {
    TVgWin32StoragePrivate *p = ZiWin32Storage_GetPrivate(storage);
    if (!ZmAssert(p != NULL)) return kVgFailure;
    HANDLE h = p->hFile;
    // Cleared before the handle is closed, so the object no longer refers to it whichever step
    // below fails.
    p->hFile = NULL;
    TVgStatus status = kVgSuccess;
    if (ZiStorage_IsWriting(storage)) {
        // SetEndOfFile cuts at the file pointer, so this query moves nothing and only confirms
        // that the pointer can be read.
        DWORD at = SetFilePointer(h, 0, NULL, FILE_CURRENT);
        if (at == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS) {
            iPostLastError("SetFilePointer (Get)");
            status = kVgFailure;
        } else if (!SetEndOfFile(h)) {
            iPostLastError("SetEndOfFile");
            status = kVgFailure;
        }
    }
    // Runs even after a failed truncation, so that the handle is not leaked; the earlier failure
    // stays in status.
    if (!CloseHandle(h)) {
        iPostLastError("CloseHandle");
        status = kVgFailure;
    }
    return status;
}

}  // extern "C"
