/*
 * The write state: made when a file is opened for writing and freed when
 * it is closed or aborted. What opening and closing need is here; the
 * traverse and write phases come with the writing of objects.
 */
#include "IO/WriteState.h"

#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <string.h>

extern "C" {

TVgStatus ZiFile_NewWriteState(TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (!ZmAssert(f != NULL) || !ZmAssert(f->writeState == NULL)) return kVgFailure;
    TVgFileWriteState *state = (TVgFileWriteState *)ZiMemory_Allocate(sizeof(TVgFileWriteState));
    if (state == NULL) return kVgFailure;
    memset(state, 0, sizeof *state);
    f->writeState = state;
    return kVgSuccess;
}

TVgFileWriteState *ZiFile_GetWriteState(TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    return f ? f->writeState : NULL;
}

/* PENDING(scene-file): the container frames and the queue of write
 * nodes are freed here once objects can be submitted; until then both stay
 * empty. */
TVgStatus ZiFile_DisposeWriteState(TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (f == NULL || f->writeState == NULL) return kVgSuccess;
    TVgFileWriteState *state = f->writeState;
    ZmAssert(state->queue == NULL && state->containerStack == NULL);
    ZiFilePointer_Release(state->curFilePointer);
    ZiMemory_Free(state);
    f->writeState = NULL;
    return kVgSuccess;
}

/* PENDING(scene-file): the write phase; the queue stays empty until
 * objects can be submitted. */
TVgStatus ZiFile_FlushWriteQueue(TVgObject file) {
    TVgFileWriteState *state = ZiFile_GetWriteState(file);
    if (state == NULL) {
        ZmError_Post(kVgErrorFileNotWritable, NULL);
        return kVgFailure;
    }
    return ZmAssert(state->queue == NULL) ? kVgSuccess : kVgFailure;
}

void ZiFile_SetWriteFilePointer(TVgObject file, TVgFilePointer *filePointer) {
    TVgFileWriteState *state = ZiFile_GetWriteState(file);
    if (!ZmAssert(state != NULL)) return;
    if (filePointer) ZiFilePointer_AddReference(filePointer);
    ZiFilePointer_Release(state->curFilePointer);
    state->curFilePointer = filePointer;
}

TVgFilePointer *ZiFile_GetWriteFilePointer(TVgObject file) {
    TVgFileWriteState *state = ZiFile_GetWriteState(file);
    return state ? state->curFilePointer : NULL;
}

}  // extern "C"
