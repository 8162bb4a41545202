/*
 * Exported entry points of the file object: making one, its storage and
 * idle method, open, close and cancel, the mode and version, and the
 * reading calls. Each checks the file first, then its row's arguments and
 * the open and read states, in that order.
 */
#include "VgFile.h"

#include "IO/File.h"
#include "IO/ReadState.h"
#include "IO/Reference.h"
#include "Object/SharedObject.h"
#include "System/ErrorManager.h"
#include "System/Stub.h"

/* The file check every export makes first, posted at the export's line. */
#define ZmCheck_File(file) ZmStub_CheckObjectIs((file), ZiFile_IsFile, "file")

namespace {

// Tests a file call's arguments and state, then runs the internal call through iRun. The state
// helpers post an error and answer false, so exports can chain them and stop at the first failure;
// the file check has to precede them because they use the object as a file. Each export also picks
// the value to return when a test or the entry fails, and hands iRun that value for the refused
// entry. VgFile_New and the two edit tracking calls use the plain entry guard, having no file to
// bracket.
bool iCheck_Open(TVgObject file) {
    if (ZiFile_IsOpen(file)) return true;
    ZmError_Post(kVgErrorFileNotOpen, "File not open");
    return false;
}

// The reverse of iCheck_Open, for calls that need a closed file: setting the storage and both
// opens. It keeps the storage from being changed under an open file and a file from being opened
// twice.
bool iCheck_Closed(TVgObject file) {
    if (!ZiFile_IsOpen(file)) return true;
    ZmError_Post(kVgErrorFileAlreadyOpen, "File is open");
    return false;
}

// Reads the file's private data without testing the object, so ZmCheck_File must have passed. A
// file that is open but has no read state fails here.
bool iCheck_Reading(TVgObject file) {
    if (ZiFile_GetPrivate(file)->readState) return true;
    ZmError_Post(kVgErrorNotReading, "File is not open for reading");
    return false;
}

/* Runs the body inside the entry guard and the file's call bracket. The
 * call holds a reference of its own: an idle method that disposes of the
 * file lets go of the caller's, and the file goes when the call returns. */
template <typename T, typename Body>
T iRun(TVgObject file, T failure, Body body) {
    // Nothing has been taken yet, so the failure value can be returned with nothing to undo.
    if (!ZiStub_Enter()) return failure;
    // Taken before the call bracket opens and dropped after it closes, so ZiFile_EndCall still has
    // a live file even if the body let go of the last other reference.
    ZiShared_GetReference(file);
    ZiFile_BeginCall(file);
    T result = body();
    ZiFile_EndCall(file);
    // Drops only the reference taken above. It has to follow ZiFile_EndCall, which still uses the
    // file, and comes before ZiStub_Leave so that any disposal happens inside the guard.
    ZiObject_Dispose(file);
    ZiStub_Leave();
    return result;
}

}  // namespace

extern "C" {

TVgObject VgFile_New(void) {
    if (!ZiStub_Enter()) return NULL;
    TVgObject file = ZiFile_New();
    ZiStub_Leave();
    return file;
}

TVgStatus VgFile_SetStorage(TVgObject file, TVgObject storage) {
    if (!ZmCheck_File(file)) return kVgFailure;
    // A NULL storage skips the type test and goes on to ZiFile_SetStorage; only a real object has
    // to be a storage.
    if (storage && !ZmStub_CheckObjectIs(storage, ZiStorage_IsStorage, "storage")) return kVgFailure;
    if (!iCheck_Closed(file)) return kVgFailure;
    // The cast fixes iRun's T as the export's return type, whatever type the bare constant has,
    // and the body's result is converted to it.
    return iRun(file, (TVgStatus)kVgFailure, [&] { return ZiFile_SetStorage(file, storage); });
}

TVgStatus VgFile_GetStorage(TVgObject file, TVgObject *storage) {
    if (!ZmCheck_File(file) || !ZmStub_CheckPointer(storage, "storage")) return kVgFailure;
    return iRun(file, (TVgStatus)kVgFailure, [&] { return ZiFile_GetStorage(file, storage); });
}

TVgStatus VgFile_SetIdleMethod(TVgObject file, TVgFileIdleMethod idle, const void *idleData) {
    if (!ZmCheck_File(file)) return kVgFailure;
    // The method and its data are passed on untested, so NULL for either is left to
    // ZiFile_SetIdleMethod.
    return iRun(file, (TVgStatus)kVgFailure, [&] { return ZiFile_SetIdleMethod(file, idle, idleData); });
}

TVgStatus VgFile_OpenRead(TVgObject file, TVgFileMode *mode) {
    if (!ZmCheck_File(file) || !iCheck_Closed(file)) return kVgFailure;
    return iRun(file, (TVgStatus)kVgFailure, [&] { return ZiFile_OpenRead(file, mode); });
}

TVgStatus VgFile_OpenWrite(TVgObject file, TVgFileMode mode) {
    if (!ZmCheck_File(file) || !iCheck_Closed(file)) return kVgFailure;
    // The three flags joined give the highest mode accepted. The comparison serves as a mask test
    // as long as the flags fill the lowest bits: were they 1, 2 and 4, the limit would be 7, and 8
    // would be refused.
    if (mode > (kVgFileModeStream | kVgFileModeDatabase | kVgFileModeText)) {
        ZmError_Post(kVgErrorInvalidParameter, "File mode contains unknown mask");
        return kVgFailure;
    }
    return iRun(file, (TVgStatus)kVgFailure, [&] { return ZiFile_OpenWrite(file, mode); });
}

TVgBoolean VgFile_IsEndOfFile(TVgObject file) {
    // Failure answers kVgTrue, so a loop that reads until the end of the file stops instead of
    // running on with a bad or closed file.
    if (!ZmCheck_File(file) || !iCheck_Open(file)) return kVgTrue;
    return iRun(file, (TVgBoolean)kVgTrue, [&] { return ZiFile_IsEndOfFile(file); });
}

TVgObjectType VgFile_GetNextObjectType(TVgObject file) {
    // 0 stands for no type, which is why VgFile_IsNextObjectOfType refuses it as a type to ask
    // for.
    if (!ZmCheck_File(file) || !iCheck_Open(file)) return 0;
    return iRun(file, (TVgObjectType)0, [&] { return ZiFile_GetNextObjectType(file); });
}

TVgBoolean VgFile_IsNextObjectOfType(TVgObject file, TVgObjectType ofType) {
    if (!ZmCheck_File(file)) return kVgFalse;
    // Tested before the open and read states, so a zero type is reported even when the file is
    // closed.
    if (ofType == 0) {
        ZmError_Post(kVgErrorInvalidObjectType, "VgFile_GetNextObjectIsType");
        return kVgFalse;
    }
    if (!iCheck_Open(file) || !iCheck_Reading(file)) return kVgFalse;
    return iRun(file, (TVgBoolean)kVgFalse, [&] { return ZiFile_IsNextObjectOfType(file, ofType); });
}

TVgBoolean VgFile_IsEndOfData(TVgObject file) {
    if (!ZmCheck_File(file) || !iCheck_Open(file)) return kVgTrue;
    // The two refusals differ: a file that is not open answers kVgTrue above, while an open one
    // that is not reading answers kVgFalse.
    if (!iCheck_Reading(file)) return kVgFalse;
    return iRun(file, (TVgBoolean)kVgTrue, [&] { return ZiFile_IsEndOfData(file); });
}

TVgBoolean VgFile_IsEndOfContainer(TVgObject file, TVgObject rootObject) {
    if (!ZmCheck_File(file) || !iCheck_Open(file)) return kVgTrue;
    // The root is optional, and NULL goes straight on to ZiFile_IsEndOfContainer. A root of the
    // wrong kind ends the call with kVgTrue, before the read state is looked at.
    if (rootObject && !ZmStub_CheckObjectIs(rootObject, ZiShared_IsShared, "rootObject")) return kVgTrue;
    if (!iCheck_Reading(file)) return kVgFalse;
    return iRun(file, (TVgBoolean)kVgTrue, [&] { return ZiFile_IsEndOfContainer(file, rootObject); });
}

TVgObject VgFile_ReadObject(TVgObject file) {
    // Open is tested before reading, so a closed file is reported as not open rather than as not
    // reading.
    if (!ZmCheck_File(file) || !iCheck_Open(file) || !iCheck_Reading(file)) return NULL;
    return iRun(file, (TVgObject)NULL, [&] { return ZiFile_ReadObject(file); });
}

TVgStatus VgFile_SkipObject(TVgObject file) {
    if (!ZmCheck_File(file) || !iCheck_Open(file) || !iCheck_Reading(file)) return kVgFailure;
    return iRun(file, (TVgStatus)kVgFailure, [&] { return ZiFile_SkipObject(file); });
}

TVgStatus VgFile_GetMode(TVgObject file, TVgFileMode *fileMode) {
    if (!ZmCheck_File(file) || !ZmStub_CheckPointer(fileMode, "fileMode") || !iCheck_Open(file)) return kVgFailure;
    return iRun(file, (TVgStatus)kVgFailure, [&] { return ZiFile_GetMode(file, fileMode); });
}

TVgStatus VgFile_GetVersion(TVgObject file, TVgFileVersion *fileVersion) {
    if (!ZmCheck_File(file) || !ZmStub_CheckPointer(fileVersion, "fileVersion") || !iCheck_Open(file))
        return kVgFailure;
    return iRun(file, (TVgStatus)kVgFailure, [&] { return ZiFile_GetVersion(file, fileVersion); });
}

TVgStatus VgFile_IsOpen(TVgObject file, TVgBoolean *isOpen) {
    // There is no open test here, because a closed file is a valid case with kVgFalse as its
    // answer.
    if (!ZmCheck_File(file) || !ZmStub_CheckPointer(isOpen, "isOpen")) return kVgFailure;
    return iRun(file, (TVgStatus)kVgFailure, [&] {
        *isOpen = ZiFile_IsOpen(file);
        // The answer has gone through the pointer, so the body returns only the status, cast to
        // match iRun's T.
        return (TVgStatus)kVgSuccess;
    });
}

TVgStatus VgFile_Cancel(TVgObject file) {
    if (!ZmCheck_File(file) || !iCheck_Open(file)) return kVgFailure;
    return iRun(file, (TVgStatus)kVgFailure, [&] { return ZiFile_Cancel(file); });
}

TVgStatus VgFile_Close(TVgObject file) {
    // Closing twice is an error, not a no-op: the second call finds the file closed, posts
    // kVgErrorFileNotOpen and returns kVgFailure.
    if (!ZmCheck_File(file) || !iCheck_Open(file)) return kVgFailure;
    return iRun(file, (TVgStatus)kVgFailure, [&] { return ZiFile_Close(file); });
}

/* External references, the read-in-group setting and edit tracking ------------------------------- */

TVgStatus VgFile_MarkAsExternalReference(TVgObject file, TVgObject object) {
    if (!ZmCheck_File(file) || !iCheck_Open(file) || !iCheck_Reading(file)) return kVgFailure;
    // The pointer test comes first, so a NULL object is caught as a missing argument before the
    // type test sees it.
    if (!ZmStub_CheckPointer(object, "object") || !ZmStub_CheckObjectIs(object, ZiShared_IsShared, "object"))
        return kVgFailure;
    return iRun(file, (TVgStatus)kVgFailure, [&] { return ZiFile_MarkAsExternalReference(file, object); });
}

TVgObject VgFile_GetExternalReferences(TVgObject file) {
    if (!ZmCheck_File(file) || !iCheck_Open(file) || !iCheck_Reading(file)) return NULL;
    return iRun(file, (TVgObject)NULL, [&] { return ZiFile_GetExternalReferences(file); });
}

TVgStatus VgFile_SetReadInGroup(TVgObject file, uint32_t readGroupState) {
    if (!ZmCheck_File(file) || !iCheck_Open(file) || !iCheck_Reading(file)) return kVgFailure;
    // The state is passed on as a plain number, with no test of its bits here.
    return iRun(file, (TVgStatus)kVgFailure, [&] { return ZiFile_SetReadInGroup(file, readGroupState); });
}

TVgStatus VgFile_GetReadInGroup(TVgObject file, uint32_t *readGroupState) {
    if (!ZmCheck_File(file) || !iCheck_Open(file) || !iCheck_Reading(file)) return kVgFailure;
    // Comes after the state tests, so with a closed file and a NULL pointer it is the closed file
    // that gets reported.
    if (!ZmStub_CheckPointer(readGroupState, "readGroupState")) return kVgFailure;
    return iRun(file, (TVgStatus)kVgFailure, [&] { return ZiFile_GetReadInGroup(file, readGroupState); });
}

uint32_t VgShared_GetEditTrackingState(TVgObject sharedObject) {
    // A refused call also answers 0, and there is no separate status to tell the two apart.
    if (!ZmStub_CheckObjectIs(sharedObject, ZiShared_IsShared, "sharedObject")) return 0;
    if (!ZiStub_Enter()) return 0;
    uint32_t state = ZiShared_GetEditTrackingState(sharedObject);
    ZiStub_Leave();
    return state;
}

TVgStatus VgShared_ClearEditTracking(TVgObject sharedObject) {
    if (!ZmStub_CheckObjectIs(sharedObject, ZiShared_IsShared, "sharedObject")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    // No result is taken from this call, so success means that the object passed its check and
    // entry was granted.
    ZiShared_ClearEditTracking(sharedObject);
    ZiStub_Leave();
    return kVgSuccess;
}

}  // extern "C"
