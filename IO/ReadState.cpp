/*
 * The read state machine: one object state per record being read, pushed
 * by a look-ahead and popped by a skip, a finish or an unwind. A record is
 * read by its class, read as data into the enclosing object, taken from an
 * earlier read, kept as an unknown object or skipped; sub-objects are
 * attached to the object that holds them, and a damaged record is passed
 * over when its failure is one the reader can recover from.
 */
#include "IO/ReadState.h"

#include "IO/GroupIO.h"
#include "IO/Header.h"
#include "IO/IOClassMethods.h"
#include "IO/AttachMethods.h"
#include "IO/Primitives.h"
#include "IO/TOC.h"
#include "IO/Text.h"
#include "IO/Type.h"
#include "IO/UnknownData.h"
#include "Object/SharedObject.h"
#include "Object/Unknown/Unknown.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <string.h>

namespace {

enum { kJunkType = 'junk', kEndGroupType = 'endg' };

/* A reference to a file pointer, given back when it goes. */
struct HeldFilePointer {
    TVgFilePointer *fp = NULL;
    HeldFilePointer() = default;
    HeldFilePointer(const HeldFilePointer &) = delete;
    HeldFilePointer &operator=(const HeldFilePointer &) = delete;
    ~HeldFilePointer() { ZiFilePointer_Release(fp); }
};

TVgObjectType iLeafType(TVgXObjectClass c) { return c ? c->types[c->nTypes - 1] : 0; }

TVgObjectType iStateType(const TVgObjectReadState *st) { return iLeafType(st->header.objectClass); }

bool iIsGroupClass(TVgXObjectClass c) {
    return c && c->nTypes >= 3 && c->types[0] == kVgObjectTypeShared && c->types[1] == kVgSharedTypeShape &&
           c->types[2] == kVgShapeTypeGroup;
}

void iEmptyState(TVgObject file, TVgObjectReadState *st) {
    st->magic = 0;
    ZiObjectHeader_Empty(&st->header, file);
    if (st->object) ZiObject_Dispose(st->object);
    st->object = NULL;
    if (st->groupStack) {
        ZiGroupStack_Release(file, st->groupStack);
        ZiStack_Delete(st->groupStack, NULL);
        st->groupStack = NULL;
    }
}

void iPopState(TVgObject file) {
    TVgFileReadState *rs = ZiFile_GetPrivate(file)->readState;
    TVgObjectReadState *st = (TVgObjectReadState *)ZiStack_Top(rs->objectStack);
    if (st == NULL) return;
    iEmptyState(file, st);
    ZiStack_Pop(rs->objectStack);
    ZiFile_LeaveNesting(file);
}

TVgStatus iPushObjectState(TVgObject file, TVgObjectReadState **out);
TVgBoolean iStateIsEndOfContainer(TVgObject file, TVgObjectReadState *st, TVgObject object);

/* Whether the latest failure may be passed over: none posted, text
 * scanning and misplaced data, data exhausted, groups left open. */
bool iIsSafeToPassOver(void) {
    TVgError last = ZiError_PeekLast();
    return last == 0 || (last >= kVgErrorTextSyntax && last <= kVgErrorUnresolvedFilePointer) ||
           last == kVgErrorEndOfContainerNotTested || last == kVgErrorReadFailed || last == kVgErrorGroupsRemain;
}

/* Passes over a failure with warning -28290 when it may be. A Reference
 * that failed because the storage cannot reach the table of contents is no
 * damage of the file, and its report stays. */
bool iSkipForSafety(TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    TVgError last = ZiError_PeekLast();
    const bool outOfReach = f->tableOutOfReach && last == kVgErrorUnresolvedFilePointer;
    f->tableOutOfReach = 0;
    if (!iIsSafeToPassOver()) return false;
    if (last != 0 && !outOfReach) ZiError_Clear();
    ZmWarning_Post(kVgWarningReadFailed, "Skipped for safety");
    return true;
}

/* Undoes an object state without skipping: the size levels it opened are
 * left, the storage goes back to where its record began, and the enclosing
 * object gets back the bytes its header took, so the record fits there
 * again when it is read. */
void iUnwindObjectState(TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    TVgObjectReadState *st = ZiFile_GetObjectState(file);
    if (st == NULL) return;
    if (st->readStateMode <= ZcReadStateMode_InObjectData) ZiObjectData_PopRead(file);
    if (st->containerSize && st->readStateMode != ZcReadStateMode_Done) ZiObjectData_PopRead(file);
    uint32_t position = st->position;
    ZiObjectData_SetBytesLeft(st->bytesLeftBefore, file);
    iPopState(file);
    ZiStorage_SeekTo(f->storage, position);
}

TVgStatus iSkipObjectState(TVgObject file) {
    TVgObjectReadState *st = ZiFile_GetObjectState(file);
    if (st == NULL) return kVgFailure;
    TVgStatus status = kVgSuccess;
    switch (st->readStateMode) {
        case ZcReadStateMode_InObjectData:
            if (ZiObjectData_IsMoreData(file))
                ZmWarning_Post(kVgWarningObjectSkipped, "Skipping Object before done reading");
            [[fallthrough]];
        case ZcReadStateMode_ReadHeader:
            status = ZiObjectData_SkipRest(file);
            if (status != kVgSuccess) ZiObjectData_PopRead(file);
            if (st->containerSize) {
                if (status == kVgSuccess)
                    status = ZiObjectData_SkipRest(file);
                else
                    ZiObjectData_PopRead(file);
            }
            break;
        case ZcReadStateMode_InSubObjects:
            status = ZiObjectData_SkipRest(file);
            if (status != kVgSuccess) ZiObjectData_PopRead(file);
            break;
        default: break;
    }
    iPopState(file);
    return status;
}

/* The next record's state, Junk (and with flag 4 tables of contents)
 * skipped unless flag 2 asks for the record as it is. */
TVgStatus iPeekNextObjectState(TVgObject file, uint32_t flags, TVgObjectReadState **out) {
    for (;;) {
        TVgObjectReadState *st = NULL;
        if (iPushObjectState(file, &st) != kVgSuccess) return kVgFailure;
        TVgObjectType type = iStateType(st);
        bool skip = !(flags & ZcReadRoot_OneObject) &&
                    (type == kJunkType || ((flags & ZcReadRoot_SkipTOC) && type == kVgObjectTypeTableOfContents));
        if (!skip) {
            *out = st;
            return kVgSuccess;
        }
        if (iSkipObjectState(file) != kVgSuccess) return kVgFailure;
        if (type == kVgObjectTypeTableOfContents) ZiFile_GetPrivate(file)->tocSeen = 1;
    }
}

/* Whether a binary file whose storage ran out at the root (no record open
 * around the one that failed) was cut: inside a record's header, or while a
 * group was still open. Only a storage that ends between whole records ends
 * the file. */
bool iCutAtRoot(TVgObject file, TVgFilePrivate *f, uint32_t position) {
    if (f->primType == ZcFilePrimitivesType_7Bit_Text || ZiError_PeekLast() != kVgErrorStorageReadWriteFailed ||
        ZiFile_GetObjectState(file) != NULL)
        return false;
    uint32_t reached = position;
    return (ZiStorage_Tell(f->storage, &reached) == kVgSuccess && reached > position) ||
           ZiStack_Top(f->readState->groupStack) != NULL;
}

/* The undo of a push that failed after the header was read. A cut at the
 * root is reported as any other cut record is, not as the end of the
 * storage, which tells the end test that no record was left. */
TVgStatus iPushFailed(TVgObject file, TVgFileObjectHeader *header, uint32_t levels, uint32_t position,
                      uint32_t bytesLeft) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (iCutAtRoot(file, f, position)) {
        ZiError_Clear();
        ZmError_Post(kVgErrorReadFailed, NULL);
    }
    while (levels-- > 0) ZiObjectData_PopRead(file);
    ZiObjectData_SetBytesLeft(bytesLeft, file);
    ZiObjectHeader_Empty(header, file);
    ZiStorage_SeekTo(f->storage, position);
    return kVgFailure;
}

TVgStatus iPushObjectState(TVgObject file, TVgObjectReadState **out) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    TVgFileReadState *rs = f->readState;
    *out = NULL;
    TVgObjectReadState *top = ZiFile_GetObjectState(file), *enclosing = NULL;
    if (top) {
        switch (top->readStateMode) {
            case ZcReadStateMode_ReadHeader: *out = top; return kVgSuccess;
            case ZcReadStateMode_InObjectData:
                if (!ZiFile_IsEndOfData(file)) {
                    ZmError_Post(kVgErrorEndOfContainerNotTested, "Need to call IsEndOfContainer first!");
                    return kVgFailure;
                }
                enclosing = top;
                break;
            case ZcReadStateMode_InSubObjects: enclosing = top; break;
            default: ZmError_Post(kVgErrorReadFailed, "No more objects in container!"); return kVgFailure;
        }
    }
    if (enclosing && iStateIsEndOfContainer(file, enclosing, enclosing->object)) {
        ZmError_Post(kVgErrorReadFailed, "No more objects in container!");
        return kVgFailure;
    }
    for (;;) {
        uint32_t position = 0, size = 0, containerSize = 0, beginGroup = 0;
        const uint32_t bytesLeft = f->bytesLeft;
        if (ZiStorage_Tell(f->storage, &position) != kVgSuccess) return kVgFailure;
        TVgFileObjectHeader header;
        if (ZiObjectHeader_Read(&header, file) != kVgSuccess) return iPushFailed(file, &header, 0, position, bytesLeft);
        if (ZiObjectData_BeginRead(&size, file) != kVgSuccess)
            return iPushFailed(file, &header, 0, position, bytesLeft);
        uint32_t levels = 1;
        TVgObjectType type = header.isUnknown ? 0 : iLeafType(header.objectClass);
        if (type == kVgObjectTypeContainer || type == kVgObjectTypeBeginGroup) {
            if (!ZiObjectData_IsMoreData(file)) {
                ZmWarning_Post(kVgWarningTooManyObjects, "Empty container");
                ZiObjectHeader_Empty(&header, file);
                if (ZiObjectData_EndRead(file) != kVgSuccess) return iPushFailed(file, &header, 0, position, bytesLeft);
                continue;
            }
            containerSize = size;
            TVgFilePointer *label = header.fp;
            header.fp = NULL;
            ZiObjectHeader_Empty(&header, file);
            if (ZiObjectHeader_Read(&header, file) != kVgSuccess) {
                ZiFilePointer_Release(label);
                return iPushFailed(file, &header, levels, position, bytesLeft);
            }
            ZiFilePointer_Release(header.fp);
            header.fp = label;
            if (ZiObjectData_BeginRead(&size, file) != kVgSuccess)
                return iPushFailed(file, &header, levels, position, bytesLeft);
            ++levels;
            if (type == kVgObjectTypeBeginGroup && !header.isUnknown && iIsGroupClass(header.objectClass))
                beginGroup = 1;
            /* Text budgets are unlimited: a wrapper is marked by a size. */
            if (containerSize == 0) containerSize = ZcFileBytesUnlimited;
        }
        if (ZiFile_EnterNesting(file) != kVgSuccess) return iPushFailed(file, &header, levels, position, bytesLeft);
        TVgObjectReadState *st = (TVgObjectReadState *)ZiStack_PushEmpty(rs->objectStack);
        if (st == NULL) {
            ZiFile_LeaveNesting(file);
            return iPushFailed(file, &header, levels, position, bytesLeft);
        }
        memset(st, 0, sizeof *st);
        st->magic = kVgObjectReadStateMagic;
        st->parentState = enclosing;
        st->readStateMode = ZcReadStateMode_ReadHeader;
        st->position = position;
        st->bytesLeftBefore = bytesLeft;
        st->containerSize = containerSize;
        st->header = header;
        st->size = size;
        st->beginGroup = beginGroup;
        *out = st;
        return kVgSuccess;
    }
}

TVgBoolean iStateIsEndOfContainer(TVgObject file, TVgObjectReadState *st, TVgObject object) {
    switch (st->readStateMode) {
        case ZcReadStateMode_ReadHeader:
            if (st->parentState && st->parentState->containerSize) return kVgFalse;
            ZmError_Post(kVgErrorNoFileHeader, "Somehow a header NOT inside a container appeared in stack");
            return kVgTrue;
        case ZcReadStateMode_InObjectData:
            st->readStateMode = ZcReadStateMode_InSubObjects;
            if (ZiObjectData_EndRead(file) != kVgSuccess) {
                /* a record whose end cannot be read (a cut file) is not
                 * handed out as if it were whole */
                if (!iIsSafeToPassOver()) st->failed = 1;
                st->readStateMode = ZcReadStateMode_Done;
                if (st->containerSize) ZiObjectData_PopRead(file);
                return kVgTrue;
            }
            if (object && object != st->object) {
                TVgObject held = st->object;
                st->object = ZiShared_IsShared(object) ? ZiShared_GetReference(object) : NULL;
                if (held) ZiObject_Dispose(held);
            }
            if (st->containerSize == 0) {
                st->readStateMode = ZcReadStateMode_Done;
                return kVgTrue;
            }
            [[fallthrough]];
        case ZcReadStateMode_InSubObjects:
            if (ZiObjectData_IsMoreData(file)) return kVgFalse;
            st->readStateMode = ZcReadStateMode_Done;
            if (ZiObjectData_EndRead(file) != kVgSuccess && !iIsSafeToPassOver()) st->failed = 1;
            return kVgTrue;
        default: return kVgTrue;
    }
}

/* A read that failed inside a record leaves the states it pushed: they
 * are undone, so that the record's own state is the top one again. */
void iUnwindTo(TVgObject file, TVgObjectReadState *st) {
    for (TVgObjectReadState *top = ZiFile_GetObjectState(file); top && top != st; top = ZiFile_GetObjectState(file))
        iUnwindObjectState(file);
}

/* The record's data, read by its class, as data into the enclosing object,
 * or as an unknown object. */
TVgStatus iReadObjectData(TVgObject file, TVgObjectReadState *st) {
    st->readStateMode = ZcReadStateMode_InObjectData;
    TVgXObjectClass c = st->header.objectClass;
    TVgObject object = NULL;
    TVgStatus status = kVgFailure;
    if (!st->header.isUnknown && iLeafType(c) == kEndGroupType) {
        object = ZiEndGroup_Read(file);
        status = object ? kVgSuccess : kVgFailure;
    } else if (!st->header.isUnknown && c && ZiIO_CanRead(c, file) &&
               (!c->isDataClass || (st->parentState && st->parentState->object))) {
        if (c->isDataClass) {
            status = ZiIO_ReadData(c, st->parentState->object, file);
        } else {
            object = ZiIO_Read(c, file);
            status = object ? kVgSuccess : kVgFailure;
        }
    } else {
        status = ZiUnknownData_Read(&object, &st->header, st->size, file);
    }
    iUnwindTo(file, st);
    if (object && st->failed) {
        /* its reader passed over a sub-object that failed for good */
        ZiObject_Dispose(object);
        object = NULL;
        status = kVgFailure;
    }
    if (object) {
        TVgObject held = st->object;
        st->object = object;
        if (held) ZiObject_Dispose(held);
    } else if (!c->isDataClass || st->header.isUnknown) {
        /* A reader that rejects its object after its container was entered
         * has left the object with the state: it goes too, so no rejected
         * object reaches the caller or the enclosing object. */
        if (st->object) ZiObject_Dispose(st->object);
        st->object = NULL;
    }
    return status;
}

/* Closes the groups still open on a state's own stack; what comes back goes
 * to the object being finished. */
TVgStatus iCloseOwnGroups(TVgObject file, TVgObjectReadState *st) {
    TVgStatus status = kVgSuccess;
    bool posted = false;
    while (st->groupStack && ZiStack_Top(st->groupStack)) {
        if (!posted) ZmError_Post(kVgErrorGroupsRemain, "There are still groups around!");
        posted = true;
        TVgFileReadState *rs = ZiFile_GetPrivate(file)->readState;
        TVgObject group = NULL;
        void *before = ZiStack_Top(st->groupStack);
        if (ZiFile_EndGroup(file, &group) != kVgSuccess) status = kVgFailure;
        if (ZiStack_Top(st->groupStack) == before) {
            if (group) ZiObject_Dispose(group);
            return kVgFailure; /* not this state's stack: nothing more to close */
        }
        if (group == NULL) continue;
        TVgBoolean attached = kVgFalse;
        if (rs->activeReadInGroup != kVgFileReadObjectsInGroup &&
            ZiFile_AttachToParent(file, st, group, kVgTrue, &attached) != kVgSuccess)
            status = kVgFailure;
        ZiObject_Dispose(group);
    }
    return status;
}

/* Gives a sub-object read from a state's container to the object being
 * read, or keeps it among that object's unknown objects, and releases it. */
TVgStatus iGiveSubObject(TVgObject file, TVgObjectReadState *st, TVgObject sub) {
    if (sub == NULL) return kVgSuccess;
    TVgBoolean attached = kVgFalse;
    TVgStatus given = ZiFile_AttachToParent(file, st, sub, kVgTrue, &attached);
    ZiObject_Dispose(sub);
    return given;
}

TVgStatus iFinishObject(TVgObject file, TVgObject *out) {
    *out = NULL;
    TVgObjectReadState *st = ZiFile_GetObjectState(file);
    TVgStatus status = kVgSuccess;
    if (!st->header.isUnknown && iStateType(st) == kEndGroupType) {
        if (st->object) *out = ZiShared_GetReference(st->object);
    } else {
        while (!iStateIsEndOfContainer(file, st, st->object)) {
            TVgObject sub = NULL;
            if (ZiFile_ReadRoot(file, ZcReadRoot_OneObject | ZcReadRoot_SkipTOC, &sub) != kVgSuccess ||
                iGiveSubObject(file, st, sub) != kVgSuccess) {
                status = kVgFailure;
                break;
            }
        }
        iUnwindTo(file, st);
        if (iCloseOwnGroups(file, st) != kVgSuccess) status = kVgFailure;
        if (st->failed) status = kVgFailure;
        if (st->object && status == kVgSuccess) {
            if (ZiTOC_RecordReadObject(file, &st->header.fp, st->object) != kVgSuccess) status = kVgFailure;
            if (ZiShared_IsShared(st->object)) {
                *out = ZiShared_GetReference(st->object);
            } else {
                *out = st->object; /* not counted: handed over */
                st->object = NULL;
            }
        }
    }
    if (iSkipObjectState(file) != kVgSuccess) status = kVgFailure;
    if (status != kVgSuccess && *out) {
        ZiObject_Dispose(*out);
        *out = NULL;
    }
    return status;
}

TVgObjectReadState *iEnclosing(TVgObject file) {
    TVgObjectReadState *top = ZiFile_GetObjectState(file);
    if (top && top->readStateMode == ZcReadStateMode_ReadHeader) return top->parentState;
    return top;
}

/* After a failed read at the root the file moves past the record that
 * failed (a group being assembled with all of it), so the next read takes
 * the record after it; a record that cannot even be skipped reaches to
 * the end of the file, and the read's failure is the report of the cut
 * there. A skip that fails met the same damage again: the read's own
 * failure stays the one reported. Answers where the storage was left once
 * it moved past the record (in text past the blanks after it, where the
 * next record begins), 0 when it did not. */
uint32_t iPassOverFailedRecord(TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    uint32_t position = 0;
    if (ZiStorage_Tell(f->storage, &position) != kVgSuccess) return 0;
    TVgErrorClient failure;
    ZiErrorManager_Keep(&failure);
    const bool skipped = ZiReadState_SkipObject(file, ZcReadRoot_SkipTOC) == kVgSuccess;
    if (!skipped) {
        ZiErrorManager_PutBack(&failure);
    } else if (f->primType == ZcFilePrimitivesType_7Bit_Text) {
        /* blanks that run to the end of the storage end it as usual */
        TVgErrorClient before;
        ZiErrorManager_Keep(&before);
        ZiText_SkipWhiteSpace(file);
        ZiErrorManager_PutBack(&before);
    }
    uint32_t after = 0;
    if (skipped && ZiStorage_Tell(f->storage, &after) == kVgSuccess && after > position) return after;
    while (ZiFile_GetObjectState(file)) iUnwindObjectState(file);
    uint32_t size = 0;
    const bool atEnd =
        ZiStorage_GetSize(f->storage, &size) == kVgSuccess && ZiStorage_SeekTo(f->storage, size) == kVgSuccess;
    if (f->readState->next == NULL) {
        f->cutReported = 1;
        if (!atEnd) f->readState->stranded = 1;
    }
    return 0;
}

/* The failure path of a read: at the root every state is unwound, every
 * group open there abandoned and the failed record passed over; inside
 * an object, a failure that may not be passed over fails that object. */
TVgStatus iReadRoot_Fail(TVgObject file, TVgObjectReadState *enclosing, TVgObject *result) {
    const bool atRoot = enclosing == NULL;
    if (*result) ZiObject_Dispose(*result);
    *result = NULL;
    if (ZiFile_IsCancelled(file)) {
        if (ZiWarning_PeekLast() == kVgWarningReadFailed) ZiWarning_Clear();
        ZmNotice_Post(kVgNoticeReadCancelled, "Cancelled during ReadRoot");
        return kVgFailure;
    }
    if (atRoot) {
        while (ZiFile_GetObjectState(file)) iUnwindObjectState(file);
        TVgFileReadState *rs = ZiFile_GetPrivate(file)->readState;
        while (ZiStack_Top(rs->groupStack)) ZiGroupStack_Abandon(file, rs->groupStack);
        rs->passedOverTo = iPassOverFailedRecord(file);
    } else if (!iIsSafeToPassOver()) {
        enclosing->failed = 1;
    }
    return kVgFailure;
}

}  // namespace

extern "C" {

/* States and nesting ------------------------------------------------------------------------------ */

TVgFileReadState *ZiReadState_New(void) {
    TVgFileReadState *state = (TVgFileReadState *)ZiMemory_Allocate(sizeof(TVgFileReadState));
    if (state == NULL) return NULL;
    memset(state, 0, sizeof *state);
    state->objectStack = ZiStack_New(sizeof(TVgObjectReadState));
    state->groupStack = state->objectStack ? ZiStack_New(sizeof(TVgGroupReadState)) : NULL;
    if (state->groupStack == NULL) {
        if (state->objectStack) ZiStack_Delete(state->objectStack, NULL);
        ZiMemory_Free(state);
        return NULL;
    }
    return state;
}

void ZiReadState_Delete(TVgObject file, TVgFileReadState *state) {
    while (state) {
        TVgFileReadState *next = state->next;
        TVgObjectReadState *st;
        while ((st = (TVgObjectReadState *)ZiStack_Top(state->objectStack)) != NULL) {
            iEmptyState(file, st);
            ZiStack_Pop(state->objectStack);
            ZiFile_LeaveNesting(file);
        }
        ZiStack_Delete(state->objectStack, NULL);
        ZiGroupStack_Release(file, state->groupStack);
        ZiStack_Delete(state->groupStack, NULL);
        ZiMemory_Free(state);
        state = next;
    }
}

TVgStatus ZiFile_BeginRead(TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (!ZmAssert(f != NULL) || !ZmAssert(f->readState == NULL)) return kVgFailure;
    f->readState = ZiReadState_New();
    f->readNesting = f->readNestingBase;
    f->tocSeen = 0;
    f->tocDue = 0;
    f->cutReported = 0;
    f->tablePlaceChecked = 0;
    f->tableOutOfReach = 0;
    return f->readState ? kVgSuccess : kVgFailure;
}

void ZiFile_EndRead(TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (f == NULL) return;
    TVgFileReadState *state = f->readState;
    f->readState = NULL;
    ZiReadState_Delete(file, state);
    f->readNesting = f->readNestingBase;
}

TVgFileReadState *ZiFile_GetReadState(TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (f && f->readState) return f->readState;
    ZmError_Post(kVgErrorNotReading, "No read state in file");
    return NULL;
}

TVgStatus ZiFile_SuspendReadState(TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (ZiFile_GetReadState(file) == NULL) return kVgFailure;
    if (ZiFile_EnterNesting(file) != kVgSuccess) return kVgFailure;
    TVgFileReadState *state = ZiReadState_New();
    if (state == NULL) {
        ZiFile_LeaveNesting(file);
        return kVgFailure;
    }
    state->savedBytesLeft = ZiObjectData_TakeBytesLeft(file);
    state->savedParenCount = f->parenCount;
    state->next = f->readState;
    f->readState = state;
    return kVgSuccess;
}

void ZiFile_ResumeReadState(TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    TVgFileReadState *state = f ? f->readState : NULL;
    if (!ZmAssert(state != NULL && state->next != NULL)) return;
    f->readState = state->next;
    state->next = NULL;
    ZiObjectData_SetBytesLeft(state->savedBytesLeft, file);
    f->parenCount = state->savedParenCount;
    ZiReadState_Delete(file, state);
    ZiFile_LeaveNesting(file);
}

TVgObjectReadState *ZiFile_GetObjectState(TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (f == NULL || f->readState == NULL) return NULL;
    TVgObjectReadState *st = (TVgObjectReadState *)ZiStack_Top(f->readState->objectStack);
    if (st) ZmAssert(st->magic == kVgObjectReadStateMagic && st->header.objectClass != NULL);
    return st;
}

TVgStatus ZiFile_EnterNesting(TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (f->readNesting >= ZcReadNestingLimit) {
        ZmError_Post(kVgErrorInconsistentFileData, "Objects nested too deeply");
        return kVgFailure;
    }
    f->readNesting++;
    return kVgSuccess;
}

void ZiFile_LeaveNesting(TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (f && f->readNesting > f->readNestingBase) f->readNesting--;
}

/* Reading ------------------------------------------------------------------------------------------- */

static TVgStatus iAttachToParent(TVgObject file, TVgObjectReadState *parent, TVgObject object, TVgBoolean storeUnknown,
                                 TVgBoolean *wasAttached);

TVgStatus ZiFile_AttachToParent(TVgObject file, TVgObjectReadState *parent, TVgObject object, TVgBoolean storeUnknown,
                                TVgBoolean *wasAttached) {
    const TVgStatus status = iAttachToParent(file, parent, object, storeUnknown, wasAttached);
    if (*wasAttached) ZiFile_GetPrivate(file)->readState->attached++;
    return status;
}

static TVgStatus iAttachToParent(TVgObject file, TVgObjectReadState *parent, TVgObject object, TVgBoolean storeUnknown,
                                 TVgBoolean *wasAttached) {
    *wasAttached = kVgFalse;
    TVgGroupReadState *open = parent->groupStack ? (TVgGroupReadState *)ZiStack_Top(parent->groupStack) : NULL;
    if (open && open->group) {
        if (ZiFile_GroupTakes(open->group, object)) {
            TVgGroupPosition position = ZiGroup_AddObject(open->group, object);
            *wasAttached = position ? kVgTrue : kVgFalse;
            return position ? kVgSuccess : kVgFailure;
        }
        if (!storeUnknown) return kVgSuccess;
    }
    if (parent->object == NULL) return kVgSuccess;
    if (ZiIO_Attach(object, parent->object, file) == kVgSuccess) {
        *wasAttached = kVgTrue;
        return kVgSuccess;
    }
    if (!storeUnknown) return kVgSuccess;
    if (!ZiShared_IsShared(object)) return kVgSuccess;
    TVgStatus status = ZiUnknown_Attach(object, parent->object);
    *wasAttached = status == kVgSuccess ? kVgTrue : kVgFalse;
    return status;
}

TVgStatus ZiFile_ReadRoot(TVgObject file, uint32_t flags, TVgObject *object) {
    *object = NULL;
    TVgFileReadState *rs = ZiFile_GetReadState(file);
    if (rs == NULL) return kVgFailure;
    TVgObjectReadState *enclosing = iEnclosing(file);
    TVgObjectReadState *const parent = enclosing; /* NULL at the root */
    bool oneObject = (flags & ZcReadRoot_OneObject) != 0;
    TVgObject result = NULL;
    for (;;) {
        TVgObjectReadState *st = NULL;
        if (iPeekNextObjectState(file, flags, &st) != kVgSuccess) return iReadRoot_Fail(file, parent, &result);
        uint32_t position = st->position;
        bool endGroup = !st->header.isUnknown && iStateType(st) == kEndGroupType;
        bool groupStart = false;
        /* the group record's pointer, under which the finish lists the
         * group in the table of contents */
        HeldFilePointer groupPointer;
        TVgObject known = NULL;
        if (iStateType(st) == kJunkType || ZiTOC_FindReadObject(file, &st->header, &known)) {
            result = known;
            if (ZiReadState_SkipObject(file, flags) != kVgSuccess && !iSkipForSafety(file))
                return iReadRoot_Fail(file, parent, &result);
            endGroup = false;
        } else {
            if (iReadObjectData(file, st) != kVgSuccess && (ZiFile_IsCancelled(file) || !iSkipForSafety(file)))
                return iReadRoot_Fail(file, parent, &result);
            groupStart = st->beginGroup != 0;
            if (groupStart && st->header.fp) groupPointer.fp = ZiFilePointer_AddReference(st->header.fp);
            if (iFinishObject(file, &result) != kVgSuccess && (ZiFile_IsCancelled(file) || !iSkipForSafety(file)))
                return iReadRoot_Fail(file, parent, &result);
            if (result && !endGroup && ZiShared_IsShared(result)) {
                TVgSharedEditTracking *tracking = NULL;
                if (ZiShared_GetEditTracking(result, &tracking) != kVgSuccess)
                    return iReadRoot_Fail(file, parent, &result);
                tracking->editIndex = (int32_t)ZiShared_GetEditIndex(result);
            }
        }
        if (ZiFile_IsCancelled(file)) return iReadRoot_Fail(file, parent, &result);
        /* A group record its class could not read (an unknown object now)
         * starts no group. */
        if (groupStart && !ZiGroup_IsGroup(result)) groupStart = false;
        enclosing = iEnclosing(file);
        if (groupStart && result) {
            if (flags & ZcReadRoot_GroupShells) {
                if (ZiFile_PushGroup(file, NULL, position, NULL) != kVgSuccess)
                    return iReadRoot_Fail(file, parent, &result);
            } else {
                if (ZiFile_PushGroup(file, result, position, groupPointer.fp) != kVgSuccess)
                    return iReadRoot_Fail(file, parent, &result);
                if (rs->activeReadInGroup == kVgFileReadWholeGroup) {
                    ZiObject_Dispose(result);
                    result = NULL;
                    oneObject = false;
                }
            }
        } else if (endGroup) {
            if (ZiFile_EndGroup(file, &result) != kVgSuccess && !iSkipForSafety(file))
                return iReadRoot_Fail(file, parent, &result);
        } else if (result && result->header.objectClass == ZiTOC_GetClass()) {
            /* A table of contents is never a member nor a sub-object. */
            if (flags & ZcReadRoot_SkipTOC) {
                ZiObject_Dispose(result);
                result = NULL;
            }
        } else if (result && ZiFile_IsInGroup(file)) {
            if (rs->activeReadInGroup != kVgFileReadObjectsInGroup &&
                iLeafType(result->header.objectClass) != kVgObjectTypeType) {
                TVgBoolean attached = kVgFalse;
                TVgStatus added = ZiFile_AddToGroup(file, result, &attached);
                if (ZiError_PeekLast() == kVgErrorCannotAddToGroup) {
                    ZiError_Clear();
                    if (ZiFile_PutInGroupSet(file, result) == kVgSuccess) attached = kVgTrue;
                    ZmWarning_Post(kVgWarningAddedToSet, "Could not add to group; put in set");
                } else if (added != kVgSuccess) {
                    return iReadRoot_Fail(file, parent, &result);
                }
                if (!attached && enclosing) ZiFile_AttachToParent(file, enclosing, result, kVgTrue, &attached);
                ZiObject_Dispose(result);
                result = NULL;
            }
        } else if (result) {
            if (enclosing) {
                TVgBoolean attached = kVgFalse;
                if (ZiFile_AttachToParent(file, enclosing, result, kVgFalse, &attached) != kVgSuccess)
                    return iReadRoot_Fail(file, parent, &result);
                if (attached) {
                    ZiObject_Dispose(result);
                    result = NULL;
                }
            }
        }
        if (oneObject) break;
        if (result == NULL && enclosing && iStateIsEndOfContainer(file, enclosing, enclosing->object)) {
            if (enclosing->groupStack && ZiStack_Top(enclosing->groupStack)) {
                ZmError_Post(kVgErrorGroupsRemain, "There are still groups around!");
                while (result == NULL && ZiStack_Top(enclosing->groupStack))
                    if (ZiFile_EndGroup(file, &result) != kVgSuccess) break;
            }
            break;
        }
        if (result) break;
    }
    *object = result;
    return kVgSuccess;
}

TVgObject ZiFile_ReadRootObject(TVgObject file, uint32_t flags) {
    TVgObject object = NULL;
    ZiFile_ReadRoot(file, flags, &object);
    return object;
}

TVgStatus ZiFile_ReadSubObject(TVgObject file, TVgObject *object, TVgBoolean *kept) {
    *kept = kVgFalse;
    TVgFileReadState *rs = ZiFile_GetReadState(file);
    if (rs == NULL) return kVgFailure;
    const uint32_t attachedBefore = rs->attached;
    for (;;) {
        if (ZiFile_ReadRoot(file, ZcReadRoot_SkipTOC, object) != kVgSuccess) return kVgFailure;
        if (*object == NULL || iLeafType((*object)->header.objectClass) != kVgObjectTypeType) break;
        ZiObject_Dispose(*object);
    }
    *kept = *object == NULL && rs->attached != attachedBefore ? kVgTrue : kVgFalse;
    return kVgSuccess;
}

TVgStatus ZiFile_GiveSubObject(TVgObject file, TVgObject object) {
    TVgObjectReadState *st = ZiFile_GetObjectState(file);
    if (st == NULL && object) {
        ZiObject_Dispose(object);
        return kVgFailure;
    }
    return iGiveSubObject(file, st, object);
}

TVgObject ZiFile_ReadObject(TVgObject file) {
    TVgObject object = NULL;
    TVgBoolean kept = kVgFalse;
    return ZiFile_ReadSubObject(file, &object, &kept) == kVgSuccess ? object : NULL;
}

TVgStatus ZiReadState_SkipObject(TVgObject file, uint32_t flags) {
    if (ZiFile_GetReadState(file) == NULL) return kVgFailure;
    uint32_t depth = 0;
    for (;;) {
        TVgObjectReadState *st = NULL;
        if (iPeekNextObjectState(file, flags, &st) != kVgSuccess) return kVgFailure;
        if (!(flags & ZcReadRoot_GroupShells)) {
            if (st->beginGroup) {
                depth++;
            } else if (!st->header.isUnknown && iStateType(st) == kEndGroupType) {
                if (depth == 0) {
                    ZmWarning_Post(kVgWarningUnmatchedEndGroup, "Skipping end group object");
                    if (iSkipObjectState(file) != kVgSuccess) return kVgFailure;
                    return ZiFile_EndGroup(file, NULL);
                }
                depth--;
            }
        }
        if (iSkipObjectState(file) != kVgSuccess) return kVgFailure;
        if (depth == 0) return kVgSuccess;
    }
}

/* The end test ---------------------------------------------------------------------------------------- */

/* Whether all a binary file holds past the position is zero bytes, the
 * padding a fixed-size storage leaves after the last record; the position
 * stays where it was. */
static bool iOnlyZerosLeft(TVgFilePrivate *f) {
    uint32_t position = 0;
    if (ZiStorage_Tell(f->storage, &position) != kVgSuccess) return false;
    uint64_t remaining = 0;
    const bool sized = ZiStorage_GetRemaining(f->storage, &remaining);
    TVgErrorClient before;
    ZiErrorManager_Keep(&before);
    ZiError_Clear();
    bool zeros = true;
    for (uint64_t at = 0; zeros && (!sized || at < remaining); ++at) {
        if (ZiStorage_GetChar(f->storage) != 0)
            zeros = false;
        else if (ZiError_PeekLast() != 0)
            break; /* the end of a storage that cannot tell its size, or a failed read */
    }
    const bool failed = ZiError_PeekLast() != 0 && ZiError_PeekLast() != kVgErrorStorageReadWriteFailed;
    ZiErrorManager_PutBack(&before);
    return ZiStorage_SeekTo(f->storage, position) == kVgSuccess && zeros && !failed;
}

/* Whether only padding lies between the position and the storage's end:
 * blanks and comments in text (a zero byte is damage), zero bytes in
 * binary. Text leaves the position past the blanks, binary where it was. */
static bool iOnlyPaddingLeft(TVgObject file, TVgFilePrivate *f) {
    if (f->primType != ZcFilePrimitivesType_7Bit_Text) return iOnlyZerosLeft(f);
    if (ZiText_SkipWhiteSpace(file) != 0) return false;
    /* a handler may have taken the storage's report already */
    const TVgError last = ZiError_PeekLast();
    if (last == kVgErrorStorageReadWriteFailed) return true;
    TVgBoolean atEnd = kVgFalse;
    return last != kVgErrorTextSyntax && ZiStorage_IsEndOfFile(f->storage, &atEnd) == kVgSuccess && atEnd;
}

/* Whether a table of contents record begins at the position; the storage
 * is put back, and what the look posts does not stay posted. */
static bool iTableAt(TVgObject file, TVgFilePrivate *f, uint32_t location) {
    uint32_t position = 0;
    if (ZiStorage_Tell(f->storage, &position) != kVgSuccess) return false;
    TVgErrorClient before;
    ZiErrorManager_Keep(&before);
    ZiError_Clear();
    bool table = false;
    TVgObjectReadState *st = NULL;
    if (ZiStorage_SeekTo(f->storage, location) == kVgSuccess &&
        iPeekNextObjectState(file, ZcReadRoot_OneObject, &st) == kVgSuccess) {
        table = !st->header.isUnknown && iStateType(st) == kVgObjectTypeTableOfContents;
        iUnwindObjectState(file);
    }
    ZiErrorManager_PutBack(&before);
    ZiStorage_SeekTo(f->storage, position);
    return table;
}

/* Whether a table of contents the file promised is not in the storage. A
 * binary header names where the table lies, or none (a database file of
 * geometry submitted as records): it is lost when none can be read there,
 * at or past the storage's end or over bytes that are no table (zero bytes
 * where a table was, a place inside the last record). A text header always
 * names a label, so there a table is due once a Reference or a database
 * object has been read, and lost when none was met. */
static bool iTableLost(TVgObject file, TVgFilePrivate *f) {
    if (f->primType == ZcFilePrimitivesType_7Bit_Text) return f->tocDue && !f->tocSeen;
    const TVgFilePointer *toc = f->header ? f->header->tocLocation : NULL;
    uint32_t size = 0;
    if (f->tablePlaceChecked || toc == NULL || (toc->where.lo == 0 && toc->where.hi == 0) ||
        ZiStorage_GetSize(f->storage, &size) != kVgSuccess)
        return false;
    if (toc->where.hi != 0 || toc->where.lo >= size || !iTableAt(file, f, toc->where.lo)) return true;
    f->tablePlaceChecked = 1;
    return false;
}

/* The end test, whole: tables of contents ahead are passed over; a record
 * ahead means the file is not at its end (a damaged one is reported by the
 * read that takes it); otherwise, at the root, the file is at its end
 * exactly when only padding lies between the position and the storage's
 * end. The look-ahead costs the read that follows nothing: the state it
 * pushes is the one that read takes. Where a failed read left the file,
 * the test leaves it too, past what it passes over, so that a skip after
 * it still finds the failed record behind. Posts whatever it met; the
 * caller takes that back. */
static bool iNoRecordLeft(TVgObject file, TVgFilePrivate *f) {
    TVgFileReadState *rs = f->readState;
    const bool text = f->primType == ZcFilePrimitivesType_7Bit_Text;
    uint32_t at = 0;
    const bool atPassOver = rs->passedOverTo != 0 && ZiFile_GetObjectState(file) == NULL &&
                            ZiStorage_Tell(f->storage, &at) == kVgSuccess && at == rs->passedOverTo;
    for (;;) {
        if (text && ZiFile_GetObjectState(file) == NULL && iOnlyPaddingLeft(file, f)) return true;
        if (atPassOver) ZiStorage_Tell(f->storage, &rs->passedOverTo);
        TVgObjectReadState *st = NULL;
        if (iPeekNextObjectState(file, 0, &st) != kVgSuccess)
            return !text && ZiFile_GetObjectState(file) == NULL && iOnlyPaddingLeft(file, f);
        if (!st->header.isUnknown && iStateType(st) == kVgObjectTypeTableOfContents) {
            if (iSkipObjectState(file) != kVgSuccess) return false;
            f->tocSeen = 1;
            continue;
        }
        /* zero padding reads as a record of type 0 */
        const bool padding = !text && st->header.isUnknown && st->header.type == 0 && st->parentState == NULL;
        if (padding || atPassOver) iUnwindObjectState(file);
        return padding && iOnlyPaddingLeft(file, f);
    }
}

TVgBoolean ZiReadState_IsAtEnd(TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    TVgFileReadState *rs = f->readState;
    if (rs->stranded) return kVgTrue;
    /* The test judges only what it meets itself: an error posted before it
     * and not yet fetched (the end of an earlier file, say) is no end of
     * this one, and stays posted for the application to fetch. What its
     * look-ahead posts is its own business: a damaged record ahead is
     * reported by the read that follows. */
    TVgErrorClient before;
    ZiErrorManager_Keep(&before);
    ZiError_Clear();
    const bool atEnd = iNoRecordLeft(file, f);
    ZiErrorManager_PutBackErrors(&before);
    if (!atEnd) return kVgFalse;
    /* At the end of the records, a file cut short of what they promised is
     * reported once (-28428): a group read object by object (or as a
     * shell) whose EndGroup the storage does not hold, or a table of
     * contents that is lost. */
    if (rs->next == NULL && ZiFile_GetObjectState(file) == NULL) {
        const bool groupOpen = ZiStack_Top(rs->groupStack) != NULL;
        if (groupOpen) ZiGroupStack_Release(file, rs->groupStack);
        if (!f->cutReported && (groupOpen || iTableLost(file, f))) {
            f->cutReported = 1;
            ZmError_Post(kVgErrorReadFailed, NULL);
        }
    }
    return kVgTrue;
}

/* A skip that comes while the file stands where a failed root read left
 * it, past the failed record, passes over that record, which is behind
 * already: the record after it is the caller's next. Any other call that
 * moved the file on (a read, a look at the next record's type, a skip)
 * leaves it elsewhere, and the skip passes over the next record. */
TVgStatus ZiFile_SkipObject(TVgObject file) {
    TVgFileReadState *rs = ZiFile_GetReadState(file);
    if (rs == NULL) return kVgFailure;
    const uint32_t passedOverTo = rs->passedOverTo;
    rs->passedOverTo = 0;
    uint32_t at = 0;
    if (passedOverTo != 0 && ZiStorage_Tell(ZiFile_GetPrivate(file)->storage, &at) == kVgSuccess && at == passedOverTo)
        return kVgSuccess;
    return ZiReadState_SkipObject(file, ZcReadRoot_SkipTOC);
}

TVgObjectType ZiReadState_GetNextObjectType(TVgObject file, TVgBoolean skipTOC) {
    if (ZiFile_GetReadState(file) == NULL) return 0;
    TVgObjectReadState *st = NULL;
    if (iPeekNextObjectState(file, skipTOC ? ZcReadRoot_SkipTOC : 0, &st) != kVgSuccess) return 0;
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (st->header.isUnknown && f->primType != ZcFilePrimitivesType_7Bit_Text) return st->header.type;
    return iStateType(st);
}

TVgBoolean ZiReadState_IsNextObjectOfType(TVgObject file, TVgObjectType type, TVgBoolean skipTOC) {
    return ZiReadState_GetNextObjectType(file, skipTOC) == type ? kVgTrue : kVgFalse;
}

/* Type declarations met on the way are read (they fill the type tree)
 * and dropped. */
static bool iReadTypeDeclaration(TVgObject file) {
    TVgObject type = NULL;
    if (ZiFile_ReadRoot(file, ZcReadRoot_SkipTOC, &type) != kVgSuccess || type == NULL) return false;
    ZiObject_Dispose(type);
    return true;
}

/* At the root, the end of the file is nothing to read: no type, no post. */
static bool iAtEndOfRoots(TVgObject file) {
    return ZiFile_GetReadState(file) != NULL && iEnclosing(file) == NULL && ZiReadState_IsAtEnd(file);
}

TVgObjectType ZiFile_GetNextObjectType(TVgObject file) {
    if (iAtEndOfRoots(file)) return 0;
    TVgObjectType type = ZiReadState_GetNextObjectType(file, kVgTrue);
    while (type == kVgObjectTypeType) {
        if (!iReadTypeDeclaration(file)) return 0;
        type = ZiReadState_GetNextObjectType(file, kVgTrue);
    }
    return type;
}

TVgBoolean ZiFile_IsNextObjectOfType(TVgObject file, TVgObjectType type) {
    if (ZiFile_GetReadState(file) == NULL || iAtEndOfRoots(file)) return kVgFalse;
    TVgObjectReadState *st = NULL;
    if (iPeekNextObjectState(file, ZcReadRoot_SkipTOC, &st) != kVgSuccess) return kVgFalse;
    TVgObjectType next = iStateType(st);
    while (next == kVgObjectTypeType) {
        if (!iReadTypeDeclaration(file)) return kVgFalse;
        next = ZiReadState_GetNextObjectType(file, kVgTrue);
    }
    return next != 0 && next == type ? kVgTrue : kVgFalse;
}

TVgBoolean ZiFile_IsEndOfData(TVgObject file) {
    if (ZiFile_GetReadState(file) == NULL) return kVgTrue;
    TVgObjectReadState *st = ZiFile_GetObjectState(file);
    if (st == NULL) {
        ZmError_Post(kVgErrorNotReading, "_IsEndOfData: Not in a read method");
        return kVgTrue;
    }
    if (st->readStateMode <= ZcReadStateMode_InObjectData) return ZiObjectData_IsMoreData(file) ? kVgFalse : kVgTrue;
    return kVgTrue;
}

TVgBoolean ZiFile_IsEndOfContainer(TVgObject file, TVgObject rootObject) {
    if (ZiFile_GetReadState(file) == NULL) return kVgTrue;
    TVgObjectReadState *st = ZiFile_GetObjectState(file);
    if (st == NULL) {
        ZmError_Post(kVgErrorNotReading, "_IsEndOfContainer: Not in a read method");
        return kVgTrue;
    }
    if (rootObject == NULL) return iStateIsEndOfContainer(file, st, NULL);
    for (;;) {
        if (iStateIsEndOfContainer(file, st, rootObject)) return kVgTrue;
        TVgObjectReadState *next = NULL;
        if (iPushObjectState(file, &next) != kVgSuccess) return kVgTrue;
        TVgXObjectClass c = next->header.objectClass;
        if (!next->header.isUnknown && iStateType(next) == kEndGroupType) return kVgFalse;
        if (!c->isDataClass && !ZiIO_CanAttach(c, rootObject, file)) return kVgFalse;
        TVgObject read = NULL;
        if (ZiFile_ReadRoot(file, ZcReadRoot_OneObject, &read) != kVgSuccess) {
            iUnwindTo(file, st);
            return kVgTrue;
        }
        if (read) ZiObject_Dispose(read);
    }
}

TVgStatus ZiFile_ReadToEndOfContainer(TVgObject file, TVgObject object) {
    while (!ZiFile_IsEndOfContainer(file, object)) {
        TVgObject sub = NULL;
        if (ZiFile_ReadRoot(file, ZcReadRoot_SkipTOC, &sub) != kVgSuccess ||
            ZiFile_GiveSubObject(file, sub) != kVgSuccess)
            return kVgFailure;
    }
    return kVgSuccess;
}

TVgXObjectClass ZiFile_GetReadObjectClass(TVgObject file) {
    TVgObjectReadState *st = ZiFile_GetObjectState(file);
    if (st == NULL || !ZmAssert(st->readStateMode == ZcReadStateMode_InObjectData)) return NULL;
    return st->header.objectClass;
}

TVgStatus ZiFile_AttachAttributeSet(TVgObject attributeSet, TVgObject file) {
    if (ZiFile_GetReadState(file) == NULL) return kVgFailure;
    TVgObjectReadState *const parent = iEnclosing(file);
    TVgObject result = NULL;
    for (;;) {
        TVgObjectReadState *st = NULL;
        if (iPeekNextObjectState(file, ZcReadRoot_OneObject | ZcReadRoot_SkipTOC, &st) != kVgSuccess)
            return iReadRoot_Fail(file, parent, &result);
        if (iStateType(st) == kJunkType) {
            if (iSkipObjectState(file) != kVgSuccess) return iReadRoot_Fail(file, parent, &result);
            continue;
        }
        st->readStateMode = ZcReadStateMode_InObjectData;
        TVgXObjectClass c = st->header.objectClass;
        TVgStatus status = kVgSuccess;
        if (!st->header.isUnknown && c->isDataClass && ZiIO_CanRead(c, file))
            status = ZiIO_ReadData(c, attributeSet, file);
        if (status != kVgSuccess && !iSkipForSafety(file)) return iReadRoot_Fail(file, parent, &result);
        if (iFinishObject(file, &result) != kVgSuccess && !iSkipForSafety(file))
            return iReadRoot_Fail(file, parent, &result);
        if (result) ZiObject_Dispose(result);
        return kVgSuccess;
    }
}

TVgObject ZiFile_ReadGroup(TVgObject file) {
    if (!ZiFile_IsNextObjectOfType(file, kVgShapeTypeGroup)) {
        ZmError_Post(kVgErrorNotAGroup, "Not a group");
        return NULL;
    }
    return ZiFile_ReadRootObject(file, ZcReadRoot_GroupShells | ZcReadRoot_SkipTOC);
}

}  // extern "C"
