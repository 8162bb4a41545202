/*
 * The read state of a file open for reading: made when the file is opened
 * and freed when it is closed or aborted. Reading objects into the object
 * model comes with the class readers; until then the reading calls look at
 * and step over whole top-level records, so a caller's loop over a file
 * always comes to its end.
 */
#include "IO/ReadState.h"

#include "IO/Primitives.h"
#include "IO/Text.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <string.h>

namespace {

/* A record's class and type as a look-ahead gives them, the file's
 * position and budget put back afterwards. */
bool iPeekHeader(TVgObject file, TVgFileObjectHeader *header) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    uint32_t position = 0;
    ZiStorage_Tell(f->storage, &position);
    uint32_t bytesLeft = f->bytesLeft;
    int32_t parenCount = f->parenCount;
    bool read = ZiObjectHeader_Read(header, file) == kVgSuccess;
    f->bytesLeft = bytesLeft;
    f->parenCount = parenCount;
    ZiStorage_SeekTo(f->storage, position);
    return read;
}

/* Steps over the next top-level record; on failure the storage is back at
 * its start. */
TVgStatus iSkipRecord(TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    uint32_t position = 0;
    ZiStorage_Tell(f->storage, &position);
    TVgFileObjectHeader header;
    if (ZiObjectHeader_Read(&header, file) != kVgSuccess) {
        ZiStorage_SeekTo(f->storage, position);
        return kVgFailure;
    }
    ZiObjectHeader_Empty(&header, file);
    if (ZiObjectData_BeginRead(NULL, file) != kVgSuccess) {
        ZiStorage_SeekTo(f->storage, position);
        return kVgFailure;
    }
    if (ZiObjectData_SkipRest(file) != kVgSuccess) {
        ZiObjectData_PopRead(file);
        ZiStorage_SeekTo(f->storage, position);
        return kVgFailure;
    }
    return kVgSuccess;
}

}  // namespace

extern "C" {

TVgFileReadState *ZiReadState_New(void) {
    TVgFileReadState *state = (TVgFileReadState *)ZiMemory_Allocate(sizeof(TVgFileReadState));
    if (state == NULL) return NULL;
    memset(state, 0, sizeof *state);
    state->objectStack = ZiStack_New(sizeof(void *));
    state->groupStack = state->objectStack ? ZiStack_New(sizeof(void *)) : NULL;
    if (state->groupStack == NULL) {
        if (state->objectStack) ZiStack_Delete(state->objectStack, NULL);
        ZiMemory_Free(state);
        return NULL;
    }
    return state;
}

/* PENDING(scene-file): the object and group states are released here
 * once objects are read; until then both stacks stay empty. */
void ZiReadState_Delete(TVgFileReadState *state) {
    while (state) {
        TVgFileReadState *next = state->next;
        ZiStack_Delete(state->objectStack, NULL);
        ZiStack_Delete(state->groupStack, NULL);
        ZiMemory_Free(state);
        state = next;
    }
}

TVgStatus ZiFile_BeginRead(TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (!ZmAssert(f != NULL) || !ZmAssert(f->readState == NULL)) return kVgFailure;
    f->readState = ZiReadState_New();
    return f->readState ? kVgSuccess : kVgFailure;
}

void ZiFile_EndRead(TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (f == NULL) return;
    ZiReadState_Delete(f->readState);
    f->readState = NULL;
}

TVgFileReadState *ZiFile_GetReadState(TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (f && f->readState) return f->readState;
    ZmError_Post(kVgErrorNotReading, "No read state in file");
    return NULL;
}

/* PENDING(scene-file): the look-ahead pushes an object state and skips
 * Junk and tables of contents; until then it reads the next header and
 * puts the storage back. */
TVgObjectType ZiReadState_GetNextObjectType(TVgObject file, TVgBoolean) {
    if (ZiFile_GetReadState(file) == NULL) return 0;
    TVgFileObjectHeader header;
    if (!iPeekHeader(file, &header)) return 0;
    TVgXObjectClass c = header.objectClass;
    TVgObjectType type = c && !header.isUnknown ? c->types[c->nTypes - 1] : header.type;
    ZiObjectHeader_Empty(&header, file);
    return type;
}

TVgObjectType ZiFile_GetNextObjectType(TVgObject file) { return ZiReadState_GetNextObjectType(file, kVgTrue); }

TVgBoolean ZiFile_IsNextObjectOfType(TVgObject file, TVgObjectType type) {
    TVgObjectType next = ZiReadState_GetNextObjectType(file, kVgTrue);
    return next != 0 && next == type ? kVgTrue : kVgFalse;
}

/* PENDING(scene-file): reading records into objects. The record is
 * stepped over and NULL answered with -28464, so a loop that reads to the
 * end of the file ends. */
TVgObject ZiFile_ReadObject(TVgObject file) {
    if (ZiFile_GetReadState(file) == NULL) return NULL;
    if (iSkipRecord(file) == kVgSuccess) ZmError_Post(kVgErrorNotSupported, "Reading objects");
    return NULL;
}

TVgStatus ZiFile_SkipObject(TVgObject file) {
    if (ZiFile_GetReadState(file) == NULL) return kVgFailure;
    return iSkipRecord(file);
}

/* PENDING(scene-file): outside a class reader there is no object whose
 * data could be left. */
TVgBoolean ZiFile_IsEndOfData(TVgObject file) {
    if (ZiFile_GetReadState(file) == NULL) return kVgTrue;
    ZmError_Post(kVgErrorNotReading, "_IsEndOfData: Not in a read method");
    return kVgTrue;
}

TVgBoolean ZiFile_IsEndOfContainer(TVgObject file, TVgObject) {
    if (ZiFile_GetReadState(file) == NULL) return kVgTrue;
    ZmError_Post(kVgErrorNotReading, "_IsEndOfContainer: Not in a read method");
    return kVgTrue;
}

}  // extern "C"
