/*
 * The file object: its class, its storage, open for reading or writing,
 * close, abort and cancel, the idle method, the mode and version, and the
 * writing pass. A cancel that comes while a call into the file is running
 * (from the idle method, during a storage transfer) marks the file and
 * frees its states only when that call returns, so the call never works on
 * a freed state.
 */
#include "IO/File.h"

#include "IO/Header.h"
#include "IO/Primitives.h"
#include "IO/ReadState.h"
#include "IO/TOC.h"
#include "IO/Type.h"
#include "IO/Text.h"
#include "IO/WriteState.h"
#include "Object/SharedObject.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <string.h>

// Runs a file's life over one private record, kept in the object's own instance memory and found
// again through a checked lookup. The public open and close calls test the record, handle the
// storage's mode and failures, and leave the header, the read or write state and the tables of
// contents to the ZiFileState sequences. isOpen is set once such a sequence has succeeded, so a
// failed open leaves the file closed. A writing pass runs between VgFile_StartWrite and
// VgFile_EndWrite, and the file cannot be closed normally until it ends. The busy count,
// inIdleMethod and abortPending together decide whether a cancel frees the states at once or
// later.
TVgXObjectClass ZgFileClass;

namespace {

// Index of the file type in a class path: types[0] is the shared type and types[1] the file type.
enum { kFileDepth = 1 };

TVgStatus iFile_NewPrivate(TVgObject, void *privateData, const void *) {
    TVgFilePrivate *p = (TVgFilePrivate *)privateData;
    // Everything not set below starts at zero or NULL: not open, no storage, no states, no idle
    // method.
    memset(p, 0, sizeof *p);
    p->bytesLeft = ZcFileBytesUnlimited;
    p->atLineStart = 1;
    p->newLineChar = '\n';
    p->resolveExternalReferences = 1;
    ZiDLList_Init(&p->tocList, 0, sizeof(TVgDLListNode));
    p->primType = ZcFilePrimitivesType_IEEE_Binary;
    p->sizeStack = ZiStack_New(sizeof(uint32_t));
    return p->sizeStack ? kVgSuccess : kVgFailure;
}

// An open file is closed the normal way, which still writes its table of contents. The storage is
// released after that, because both the close and the abandoning of a pass use it.
void iFile_DeletePrivate(TVgObject file, void *privateData) {
    TVgFilePrivate *p = (TVgFilePrivate *)privateData;
    if (p->isOpen) {
        if (p->writing) {
            /* A close is refused during a writing pass: what the pass holds
             * is abandoned instead of leaked. */
            ZiFileState_Abort(file);
            if (p->storage && ZiStorage_IsOpen(p->storage)) ZiStorage_Abort(p->storage);
            p->writing = 0;
            p->isOpen = 0;
        } else {
            ZiFile_Close(file);
        }
    }
    if (p->storage) {
        // The detach comes before the dispose because the file's reference may be the last one on
        // the storage.
        ZiStorage_Detach(p->storage, file);
        ZiObject_Dispose(p->storage);
        p->storage = NULL;
        p->storagePrivate = NULL;
    }
    ZiFile_FreeTypes(file);
    ZiFilePrimitives_Delete(file);
}

}  // namespace

extern "C" {

/* A cancel left pending by a call that has returned frees the states now,
 * unless the idle method is still running. */
static void iFile_AbortIfPending(TVgObject file, TVgFilePrivate *p) {
    // The busy count is not tested here, so callers must know that no bracketed call is still
    // using the states. The flag is cleared before the abort, so one cancel frees the states once.
    if (!p->abortPending || p->inIdleMethod) return;
    p->abortPending = 0;
    ZiFileState_Abort(file);
}

TVgXFunctionPointer ZiFile_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)iFile_NewPrivate;
        case kVgXMethodTypeObjectDelete: return (TVgXFunctionPointer)iFile_DeletePrivate;
        default: return NULL;
    }
}

TVgStatus ZiFile_RegisterClass(void) {
    // The instance size given here reserves room for the private record; ZiFile_GetPrivate later
    // finds it through the class's instanceOffset. Until this has run, ZiFile_New returns NULL.
    ZgFileClass = ZiObjectHierarchy_RegisterClassByType(kVgObjectTypeShared, kVgSharedTypeFile, "File",
                                                        ZiFile_MetaHandler, NULL, 0, sizeof(TVgFilePrivate));
    return ZgFileClass ? kVgSuccess : kVgFailure;
}

TVgFilePrivate *ZiFile_GetPrivate(TVgObject file) {
    // Returns NULL for NULL, for an object without the magic number and before the class is
    // registered, so callers can use it as their type test.
    if (file == NULL || file->header.magic != ZcObjectMagic || ZgFileClass == NULL) return NULL;
    TVgXObjectClass c = file->header.objectClass;
    // The path length is tested before types[1] is read: a path of one type fails here, while a
    // longer path that begins with shared and file passes.
    if (!ZiObjectClass_IsClassRecord(c) || c->nTypes <= kFileDepth || c->types[0] != kVgObjectTypeShared ||
        c->types[kFileDepth] != kVgSharedTypeFile)
        return NULL;
    return (TVgFilePrivate *)((char *)file + ZgFileClass->instanceOffset);
}

TVgBoolean ZiFile_IsFile(TVgObject object) { return ZiFile_GetPrivate(object) ? kVgTrue : kVgFalse; }

TVgObject ZiFile_New(void) { return ZgFileClass ? ZmObject_New(ZgFileClass, NULL) : NULL; }

/* Storage ------------------------------------------------------------------------------------ */

TVgStatus ZiFile_GetStorage(TVgObject file, TVgObject *storage) {
    TVgFilePrivate *p = ZiFile_GetPrivate(file);
    // The caller gets a reference of its own and must dispose of it; a file without a storage
    // yields NULL and success.
    if (!ZmAssert(p != NULL)) return kVgFailure;
    *storage = p->storage ? ZiShared_GetReference(p->storage) : NULL;
    return kVgSuccess;
}

TVgStatus ZiFile_SetStorage(TVgObject file, TVgObject storage) {
    TVgFilePrivate *p = ZiFile_GetPrivate(file);
    // The storage cannot be exchanged while the file is open, since the states and the cached
    // storagePrivate belong to the present one.
    if (!ZmAssert(p != NULL) || !ZmAssert(!p->isOpen)) return kVgFailure;
    TVgObject old = p->storage;
    // Setting the same storage again changes neither its attachment nor its reference count.
    if (old == storage) return kVgSuccess;
    if (old) {
        if (ZiStorage_Detach(old, file) != kVgSuccess) return kVgFailure;
        // If the new storage refuses the file, the old one is attached again and its reference is
        // still held, so p->storage does not change.
        if (storage && ZiStorage_Attach(storage, file) != kVgSuccess) {
            ZiStorage_Attach(old, file);
            return kVgFailure;
        }
        ZiObject_Dispose(old);
    } else if (storage && ZiStorage_Attach(storage, file) != kVgSuccess) {
        return kVgFailure;
    }
    p->storage = storage ? ZiShared_GetReference(storage) : NULL;
    // This cached pointer must change together with p->storage, or the byte paths would go on
    // working on the former storage.
    p->storagePrivate = storage ? ZiStorage_GetPrivate(storage) : NULL;
    return kVgSuccess;
}

// The data pointer is kept, not copied, so what it points to must outlive its use by the idle
// method. A NULL method turns the calls off.
TVgStatus ZiFile_SetIdleMethod(TVgObject file, TVgFileIdleMethod idle, const void *idleData) {
    TVgFilePrivate *p = ZiFile_GetPrivate(file);
    if (!ZmAssert(p != NULL)) return kVgFailure;
    p->idleMethod = idle;
    p->idleData = idleData;
    return kVgSuccess;
}

TVgStatus ZiFile_SetPrimitivesType(TVgObject file, uint32_t type) {
    TVgFilePrivate *p = ZiFile_GetPrivate(file);
    if (!ZmAssert(p != NULL)) return kVgFailure;
    // Opening for writing replaces this value with one chosen from the file mode.
    p->primType = type;
    return kVgSuccess;
}

/* Open, close, abort ---------------------------------------------------------------------------- */

TVgStatus ZiFileState_OpenRead(TVgObject file, TVgFileMode *mode) {
    TVgFileMode opened = 0;
    // The steps run in this order and stop at the first failure; the abort below then frees
    // whatever the earlier ones created. The caller's mode is written only on success.
    if (ZiFilePrimitives_Reset(file) == kVgSuccess && ZiFile_BeginRead(file) == kVgSuccess &&
        ZiHeader_Read(file, &opened) == kVgSuccess && ZiTOC_NewForRead(file) == kVgSuccess) {
        /* a stream-mode file without a table of contents is read once from
         * front to back: its storage need not keep what the read has
         * passed. A stream database file has a table, whose place the end
         * of the read goes back to. */
        if ((opened & (kVgFileModeStream | kVgFileModeDatabase)) == kVgFileModeStream)
            ZiStorage_ReadAsStream(ZiFile_GetPrivate(file)->storage);
        if (mode) *mode = opened;
        return kVgSuccess;
    }
    ZiFileState_Abort(file);
    return kVgFailure;
}

TVgStatus ZiFileState_OpenWrite(TVgObject file) {
    if (ZiFilePrimitives_Reset(file) == kVgSuccess && ZiFile_NewWriteState(file) == kVgSuccess &&
        ZiHeader_Write(file) == kVgSuccess && ZiTOC_NewForWrite(file) == kVgSuccess)
        return kVgSuccess;
    ZiFileState_Abort(file);
    return kVgFailure;
}

// Drops the states without writing the table of contents or flushing the queue, unlike
// ZiFileState_Close. isOpen and the storage are left alone, so a cancelled file must still be
// closed. It also serves failed opens, where neither state may exist yet.
TVgStatus ZiFileState_Abort(TVgObject file) {
    TVgFilePrivate *p = ZiFile_GetPrivate(file);
    if (!ZmAssert(p != NULL)) return kVgFailure;
    if (p->writeState)
        ZiFile_DisposeWriteState(file);
    else if (p->readState)
        ZiFile_EndRead(file);
    ZiFile_DisposeHeader(file);
    return ZiTOC_EmptyList(file);
}

TVgStatus ZiFileState_Close(TVgObject file) {
    TVgFilePrivate *p = ZiFile_GetPrivate(file);
    if (!ZmAssert(p != NULL)) return kVgFailure;
    TVgStatus status = kVgSuccess;
    if (p->writeState) {
        // The table of contents is written before the queue is flushed, and a failure there skips
        // the flush. The clean-up below runs in either case, and the failure is still returned.
        status = ZiTOC_WriteAll(file);
        if (status == kVgSuccess) status = ZiFile_FlushWriteQueue(file);
        ZiFile_DisposeWriteState(file);
    } else if (p->readState) {
        ZiFile_EndRead(file);
    }
    ZiFile_FreeTypes(file);
    if (ZiFile_DisposeHeader(file) != kVgSuccess || ZiTOC_EmptyList(file) != kVgSuccess) status = kVgFailure;
    ZiFilePrimitives_Close(file);
    return status;
}

TVgStatus ZiFile_OpenRead(TVgObject file, TVgFileMode *mode) {
    TVgFilePrivate *p = ZiFile_GetPrivate(file);
    if (!ZmAssert(p != NULL) || !ZmAssert(!p->isOpen)) return kVgFailure;
    if (p->storage == NULL) {
        ZmError_Post(kVgErrorStorageOpenFailed, "ZrFile_Open");
        return kVgFailure;
    }
    // Marks left by an earlier session are cleared first; an old cancel would otherwise make this
    // one look cancelled from the start.
    p->cancelled = 0;
    p->inIdleMethod = 0;
    p->abortPending = 0;
    ZiFile_FreeTypes(file);
    TVgFileMode opened = 0;
    if (ZiFileState_OpenRead(file, &opened) == kVgSuccess) {
        if (mode) *mode = opened;
        p->mode = opened;
        p->isOpen = 1;
        return kVgSuccess;
    }
    // A failed read may have opened the storage already; it is aborted so that it does not stay
    // open behind a closed file.
    if (ZiStorage_IsOpen(p->storage)) ZiStorage_Abort(p->storage);
    return kVgFailure;
}

TVgStatus ZiFile_OpenWrite(TVgObject file, TVgFileMode mode) {
    TVgFilePrivate *p = ZiFile_GetPrivate(file);
    if (!ZmAssert(p != NULL) || !ZmAssert(!p->isOpen)) return kVgFailure;
    if (p->storage == NULL) {
        ZmError_Post(kVgErrorStorageOpenFailed, "ZrFile_Open");
        return kVgFailure;
    }
    // Only the text and stream bits reach the storage: text with stream gives writing, text and
    // stream, while a database bit changes nothing here.
    uint32_t storageMode = ZcStorageMode_Writing | (mode & kVgFileModeText ? ZcStorageMode_Text : 0) |
                           (mode & kVgFileModeStream ? ZcStorageMode_Stream : 0);
    if (ZiStorage_Open(p->storage, storageMode) != kVgSuccess) return kVgFailure;
    p->cancelled = 0;
    p->inIdleMethod = 0;
    p->abortPending = 0;
    // Must be set before ZiFileState_OpenWrite, which already writes the header.
    p->primType = mode & kVgFileModeText ? ZcFilePrimitivesType_7Bit_Text : ZcFilePrimitivesType_IEEE_Binary_Swap;
    p->mode = mode;
    p->writeTypes = 0;
    if (ZiFileState_OpenWrite(file) == kVgSuccess) {
        p->isOpen = 1;
        return kVgSuccess;
    }
    if (ZiStorage_IsOpen(p->storage)) ZiStorage_Abort(p->storage);
    return kVgFailure;
}

TVgStatus ZiFile_Close(TVgObject file) {
    TVgFilePrivate *p = ZiFile_GetPrivate(file);
    if (!ZmAssert(p != NULL) || !ZmAssert(p->isOpen)) return kVgFailure;
    if (p->writing) {
        ZmError_Post(kVgErrorFileIsWriting, NULL);
        return kVgFailure;
    }
    // States left by a pending cancel are freed before ZiFileState_Close, which would write a
    // table of contents from a live write state.
    iFile_AbortIfPending(file, p);
    TVgStatus status = ZiFileState_Close(file);
    // Cleared before the storage closes: for a cancelled file that is no longer open,
    // ZiFile_CallIdleMethod answers true, so the storage's last transfers can go through. The
    // storage is closed even when the step above failed.
    p->isOpen = 0;
    if (ZiStorage_Close(p->storage) != kVgSuccess) status = kVgFailure;
    return status;
}

TVgBoolean ZiFile_IsOpen(TVgObject file) {
    TVgFilePrivate *p = ZiFile_GetPrivate(file);
    return p && p->isOpen ? kVgTrue : kVgFalse;
}

/* Cancel and the idle method ---------------------------------------------------------------------- */

TVgStatus ZiFile_Cancel(TVgObject file) {
    TVgFilePrivate *p = ZiFile_GetPrivate(file);
    if (!ZmAssert(p != NULL)) return kVgFailure;
    if (p->cancelled) return kVgSuccess;
    p->cancelled = 1;
    // With a call running, busy is at least 1 and the states are only marked; the ZiFile_EndCall
    // that brings busy to 0 frees them. With no call and no idle method running, they are freed at
    // once. A second cancel does nothing.
    if (p->busy > 0 || p->inIdleMethod) {
        p->abortPending = 1;
        return kVgSuccess;
    }
    return ZiFileState_Abort(file);
}

TVgBoolean ZiFile_IsCancelled(TVgObject file) {
    TVgFilePrivate *p = ZiFile_GetPrivate(file);
    return p && p->cancelled ? kVgTrue : kVgFalse;
}

TVgBoolean ZiFile_CallIdleMethod(TVgObject file) {
    TVgFilePrivate *p = ZiFile_GetPrivate(file);
    if (!ZmAssert(p != NULL)) return kVgFalse;
    // An idle method that itself causes a transfer comes back here; it is told to go on instead of
    // being called again.
    if (p->inIdleMethod) return kVgTrue;
    /* A cancel stops the transfers of the open file; the close that
     * follows still flushes what was written before it. */
    if (p->cancelled) return p->isOpen ? kVgFalse : kVgTrue;
    if (p->idleMethod == NULL) return kVgTrue;
    p->inIdleMethod = 1;
    TVgStatus answer = p->idleMethod(file, p->idleData);
    p->inIdleMethod = 0;
    // A failure answer counts as a cancel. inIdleMethod is already cleared, so only busy decides
    // whether the states are freed now.
    if (answer != kVgSuccess) ZiFile_Cancel(file);
    // The flag is read again because the idle method may have called ZiFile_Cancel itself and
    // still answered success.
    return p->cancelled ? kVgFalse : kVgTrue;
}

void ZiFile_BeginCall(TVgObject file) {
    TVgFilePrivate *p = ZiFile_GetPrivate(file);
    if (p) p->busy++;
}

void ZiFile_EndCallKeepingStates(TVgObject file) {
    TVgFilePrivate *p = ZiFile_GetPrivate(file);
    // Unlike ZiFile_EndCall, this leaves a pending abort waiting even when the count reaches 0.
    if (p && ZmAssert(p->busy > 0)) p->busy--;
}

void ZiFile_EndCall(TVgObject file) {
    TVgFilePrivate *p = ZiFile_GetPrivate(file);
    if (p == NULL || !ZmAssert(p->busy > 0)) return;
    // The count always drops first. With two nested calls, the inner end takes busy from 2 to 1
    // and frees nothing; the outer takes it to 0 and carries out the pending abort.
    if (--p->busy == 0 && p->abortPending && !p->inIdleMethod) {
        p->abortPending = 0;
        ZiFileState_Abort(file);
    }
}

/* Queries ---------------------------------------------------------------------------------------- */

TVgBoolean ZiFile_IsEndOfFile(TVgObject file) {
    // Errors answer true, so a loop that reads until the end stops instead of running on.
    TVgFilePrivate *p = ZiFile_GetPrivate(file);
    if (!ZmAssert(p != NULL)) return kVgTrue;
    if (!p->isOpen) {
        ZmError_Post(kVgErrorFileNotOpen, NULL);
        return kVgTrue;
    }
    if (p->readState) return ZiReadState_IsAtEnd(file);
    TVgBoolean atEnd = kVgTrue;
    if (ZiStorage_IsEndOfFile(p->storage, &atEnd) != kVgSuccess) return kVgTrue;
    return atEnd;
}

TVgStatus ZiFile_GetMode(TVgObject file, TVgFileMode *mode) {
    TVgFilePrivate *p = ZiFile_GetPrivate(file);
    if (!ZmAssert(p != NULL)) return kVgFailure;
    if (!p->isOpen) {
        ZmError_Post(kVgErrorFileNotOpen, NULL);
        return kVgFailure;
    }
    *mode = p->mode;
    return kVgSuccess;
}

TVgStatus ZiFile_GetVersion(TVgObject file, TVgFileVersion *version) {
    TVgFilePrivate *p = ZiFile_GetPrivate(file);
    if (!ZmAssert(p != NULL)) return kVgFailure;
    // An open file can lack a header, since a cancel disposes of it while isOpen stays set.
    if (!p->isOpen || p->header == NULL) {
        ZmError_Post(kVgErrorFileNotOpen, NULL);
        return kVgFailure;
    }
    *version = p->header->version;
    return kVgSuccess;
}

/* The writing pass --------------------------------------------------------------------------------- */

TVgStatus VgFile_StartWrite(TVgObject file) {
    TVgFilePrivate *p = ZiFile_GetPrivate(file);
    if (!ZmAssert(p != NULL)) return kVgFailure;
    if (p->writing) {
        ZmError_Post(kVgErrorFileAlreadyWriting, NULL);
        return kVgFailure;
    }
    // A file that is closed or open for reading has no write state and is refused here.
    if (p->writeState == NULL) {
        ZmError_Post(kVgErrorFileNotWritable, NULL);
        return kVgFailure;
    }
    p->writing = 1;
    return kVgSuccess;
}

TVgViewStatus VgFile_EndWrite(TVgObject file) {
    TVgFilePrivate *p = ZiFile_GetPrivate(file);
    if (!ZmAssert(p != NULL)) return kVgViewStatusError;
    if (!p->writing) {
        ZmError_Post(kVgErrorFileNotWriting, NULL);
        return kVgViewStatusError;
    }
    if (p->cancelled) {
        // Cleared so that it cannot hold back the abort below. If a call is still running, the
        // states are left for the end of that call to free.
        p->inIdleMethod = 0;
        p->writing = 0;
        if (p->busy == 0) iFile_AbortIfPending(file, p);
        return kVgViewStatusCancelled;
    }
    if (!p->isOpen) {
        ZmError_Post(kVgErrorFileNotOpen, "VgFile_EndWrite");
        return kVgViewStatusError;
    }
    // The flushes may run the idle method; the bracket keeps a cancel made there from freeing the
    // write state while the queue is being written.
    ZiFile_BeginCall(file);
    TVgStatus flushed = ZiFile_FlushWriteQueue(file);
    /* The pass's bytes go to the storage now, so that a device that cannot
     * take them ends this pass in error, not only the close. */
    if (!p->cancelled && ZiStorage_Flush(p->storage) != kVgSuccess) flushed = kVgFailure;
    p->writing = 0;
    ZiFile_EndCall(file);
    // A cancel during the flushes takes precedence over any error they returned.
    if (p->cancelled) return kVgViewStatusCancelled;
    /* A write of the file that failed, in this pass or before, stays with
     * it: what follows it in the storage is not the scene submitted. */
    if (ZiStorage_HasWriteFailed(p->storage)) flushed = kVgFailure;
    return flushed == kVgSuccess ? kVgViewStatusDone : kVgViewStatusError;
}

}  // extern "C"
