/*
 * The read state machine: one object state per record being read, pushed
 * by a look-ahead and popped by a skip, a finish or an unwind. A record is
 * read by its class, read as data into the enclosing object, taken from an
 * earlier read, kept as an unknown object or skipped; sub-objects are
 * attached to the object that holds them, and a damaged record is passed
 * over when its failure is one the reader can recover from (the rule and
 * the end test are in IO/ReadEnd.cpp).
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
        /* a read that fails inside a record at the root goes back to where
         * the record began; a stream that cannot be sought keeps it */
        if (enclosing == NULL) ZiStorage_KeepFrom(f->storage, position);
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
                if (!ZiReadState_IsSafeToPassOver(file)) st->failed = 1;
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
            if (ZiObjectData_EndRead(file) != kVgSuccess && !ZiReadState_IsSafeToPassOver(file)) st->failed = 1;
            return kVgTrue;
        default: return kVgTrue;
    }
}

/* A read that failed inside a record leaves the states it pushed: they
 * are undone, so that the record's own state is the top one again. */
void iUnwindTo(TVgObject file, TVgObjectReadState *st) {
    for (TVgObjectReadState *top = ZiFile_GetObjectState(file); top && top != st; top = ZiFile_GetObjectState(file))
        ZiFile_UnwindObjectState(file);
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

bool iIsTypeDeclaration(TVgObject object) {
    return object && iLeafType(object->header.objectClass) == kVgObjectTypeType;
}

/* The one reading of a container: to its end, or to the object its reader
 * takes last. The end test is the state's own for the core's reading of
 * what a class reader left (`own`), else the class reader's, with the
 * object it reads as the holder. */
TVgStatus iReadContainer(TVgObject file, TVgObjectReadState *own, const TVgContainerReading *r, uint32_t flags) {
    TVgFileReadState *rs = ZiFile_GetPrivate(file)->readState;
    for (;;) {
        const bool end =
            own ? iStateIsEndOfContainer(file, own, own->object) : ZiFile_IsEndOfContainer(file, r->holder);
        if (end) return kVgSuccess;
        const uint32_t attachedBefore = rs->attached;
        TVgObject sub = NULL;
        if (ZiFile_ReadRoot(file, flags, &sub) != kVgSuccess) return kVgFailure;
        while (r->types == ZcContainerTypes_WithNext && iIsTypeDeclaration(sub)) {
            ZiObject_Dispose(sub);
            sub = NULL;
            if (ZiFile_ReadRoot(file, flags, &sub) != kVgSuccess) return kVgFailure;
        }
        if (sub == NULL) {
            const bool kept = rs->attached != attachedBefore;
            if (r->empty == ZcContainerEmpty_ReadOn || (kept && r->empty == ZcContainerEmpty_FailsUnlessKept)) continue;
            return kVgFailure;
        }
        const uint32_t answer = r->take ? r->take(file, sub, r->context) : (uint32_t)ZcContainerObject_Left;
        if (answer == ZcContainerObject_Taken) continue;
        if (answer == ZcContainerObject_TakenLast) return kVgSuccess;
        if (answer == ZcContainerObject_Failed) {
            ZiObject_Dispose(sub);
            return kVgFailure;
        }
        if (r->left == ZcContainerLeft_Keep) {
            TVgObjectReadState *holder = own ? own : ZiFile_GetObjectState(file);
            if (holder == NULL) {
                ZiObject_Dispose(sub);
                return kVgFailure;
            }
            if (iGiveSubObject(file, holder, sub) != kVgSuccess) return kVgFailure;
            continue;
        }
        if (r->dropWarning) ZmWarning_Post(kVgWarningReadFailed, r->dropWarning);
        ZiObject_Dispose(sub);
    }
}

/* Reads what is left of the record being read and ends it; `ended` tells
 * whether the storage moved to the record's end (it stands past the
 * record, whatever else failed). */
TVgStatus iFinishObject(TVgObject file, TVgObject *out, bool *ended = NULL) {
    *out = NULL;
    if (ended) *ended = false;
    TVgObjectReadState *st = ZiFile_GetObjectState(file);
    TVgStatus status = kVgSuccess;
    if (!st->header.isUnknown && ZiObjectState_GetType(st) == kEndGroupType) {
        if (st->object) *out = ZiShared_GetReference(st->object);
    } else {
        /* what the class reader left of its container, one record at a
         * time, kept with the object */
        const TVgContainerReading keepAll = {
            NULL, NULL, NULL, ZcContainerLeft_Keep, NULL, ZcContainerEmpty_ReadOn, ZcContainerTypes_AsObjects};
        if (iReadContainer(file, st, &keepAll, ZcReadRoot_OneObject | ZcReadRoot_SkipTOC) != kVgSuccess)
            status = kVgFailure;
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
    if (ZiFile_SkipObjectState(file) != kVgSuccess)
        status = kVgFailure;
    else if (ended)
        *ended = true;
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

/* Where the storage stands when a read at the root fails: at the failed
 * record (or within it), or past it, the record read to its end (a group's
 * start with its group not yet open). */
enum TVgPastRecord { kAtRecord, kPastRecord, kPastGroupStart };

/* The failure path of a read: at the root every state is unwound, which
 * takes the storage back to where the failed record began, every group
 * open there is let go and the file moves on past the failed record and
 * the rest of those groups (a group whose start was read and could not be
 * opened counted among them), reading on as far as their ends, which
 * needs no way back to where they began; a record read to its end is not
 * passed over again. Inside an object, a failure that may not be passed
 * over fails that object. */
TVgStatus iReadRoot_Fail(TVgObject file, TVgObjectReadState *enclosing, TVgObject *result,
                         TVgPastRecord past = kAtRecord) {
    const bool atRoot = enclosing == NULL;
    if (*result) ZiObject_Dispose(*result);
    *result = NULL;
    if (ZiFile_IsCancelled(file)) {
        if (ZiWarning_PeekLast() == kVgWarningReadFailed) ZiWarning_Clear();
        ZmNotice_Post(kVgNoticeReadCancelled, "Cancelled during ReadRoot");
        return kVgFailure;
    }
    if (atRoot) {
        /* a record whose state is left is gone back to */
        if (ZiFile_GetObjectState(file)) past = kAtRecord;
        while (ZiFile_GetObjectState(file)) ZiFile_UnwindObjectState(file);
        TVgFileReadState *rs = ZiFile_GetPrivate(file)->readState;
        const uint32_t open = ZiGroupStack_Release(file, rs->groupStack) + (past == kPastGroupStart ? 1 : 0);
        rs->passedOverTo = ZiFile_PassOverFailedRecord(file, open, past != kAtRecord ? kVgTrue : kVgFalse);
    } else if (!ZiReadState_IsSafeToPassOver(file)) {
        enclosing->failed = 1;
    }
    return kVgFailure;
}

}  // namespace

extern "C" {

/* States and nesting ------------------------------------------------------------------------------ */

/* Undoes an object state without skipping: the size levels it opened are
 * left, the storage goes back to where its record began, and the enclosing
 * object gets back the bytes its header took, so the record fits there
 * again when it is read. */
void ZiFile_UnwindObjectState(TVgObject file) {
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

TVgStatus ZiFile_SkipObjectState(TVgObject file) {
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
TVgStatus ZiFile_PeekNextObjectState(TVgObject file, uint32_t flags, TVgObjectReadState **out) {
    for (;;) {
        TVgObjectReadState *st = NULL;
        if (iPushObjectState(file, &st) != kVgSuccess) return kVgFailure;
        TVgObjectType type = ZiObjectState_GetType(st);
        bool skip = !(flags & ZcReadRoot_OneObject) &&
                    (type == kJunkType || ((flags & ZcReadRoot_SkipTOC) && type == kVgObjectTypeTableOfContents));
        if (!skip) {
            *out = st;
            return kVgSuccess;
        }
        if (ZiFile_SkipObjectState(file) != kVgSuccess) return kVgFailure;
        if (type == kVgObjectTypeTableOfContents) ZiFile_GetPrivate(file)->tocSeen = 1;
    }
}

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
    f->tableLies = 0;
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
    if (parent == NULL) rs->postsAtRoot = ZiError_GetPostCount();
    bool oneObject = (flags & ZcReadRoot_OneObject) != 0;
    TVgObject result = NULL;
    for (;;) {
        TVgObjectReadState *st = NULL;
        if (ZiFile_PeekNextObjectState(file, flags, &st) != kVgSuccess) return iReadRoot_Fail(file, parent, &result);
        uint32_t position = st->position;
        bool endGroup = !st->header.isUnknown && ZiObjectState_GetType(st) == kEndGroupType;
        bool groupStart = false;
        /* the group record's pointer, under which the finish lists the
         * group in the table of contents */
        HeldFilePointer groupPointer;
        TVgObject known = NULL;
        if (ZiObjectState_GetType(st) == kJunkType || ZiTOC_FindReadObject(file, &st->header, &known)) {
            result = known;
            if (ZiReadState_SkipObject(file, flags) != kVgSuccess && !ZiFile_SkipForSafety(file))
                return iReadRoot_Fail(file, parent, &result);
            endGroup = false;
        } else {
            if (iReadObjectData(file, st) != kVgSuccess && (ZiFile_IsCancelled(file) || !ZiFile_SkipForSafety(file)))
                return iReadRoot_Fail(file, parent, &result);
            groupStart = st->beginGroup != 0;
            if (groupStart && st->header.fp) groupPointer.fp = ZiFilePointer_AddReference(st->header.fp);
            bool ended = false;
            const TVgStatus finished = iFinishObject(file, &result, &ended);
            const TVgPastRecord past = !ended ? kAtRecord : groupStart ? kPastGroupStart : kPastRecord;
            if (finished != kVgSuccess && (ZiFile_IsCancelled(file) || !ZiFile_SkipForSafety(file)))
                return iReadRoot_Fail(file, parent, &result, past);
            if (result && !endGroup && ZiShared_IsShared(result)) {
                TVgSharedEditTracking *tracking = NULL;
                if (ZiShared_GetEditTracking(result, &tracking) != kVgSuccess)
                    return iReadRoot_Fail(file, parent, &result, past);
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
                    return iReadRoot_Fail(file, parent, &result, kPastGroupStart);
            } else {
                if (ZiFile_PushGroup(file, result, position, groupPointer.fp) != kVgSuccess)
                    return iReadRoot_Fail(file, parent, &result, kPastGroupStart);
                if (rs->activeReadInGroup == kVgFileReadWholeGroup) {
                    ZiObject_Dispose(result);
                    result = NULL;
                    oneObject = false;
                }
            }
        } else if (endGroup) {
            if (ZiFile_EndGroup(file, &result) != kVgSuccess && !ZiFile_SkipForSafety(file))
                return iReadRoot_Fail(file, parent, &result, kPastRecord);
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
                /* the group's refusal, not one an earlier call left posted */
                const uint32_t posts = ZiError_GetPostCount();
                TVgStatus added = ZiFile_AddToGroup(file, result, &attached);
                if (ZiError_GetPostCount() != posts && ZiError_PeekLast() == kVgErrorCannotAddToGroup) {
                    ZiError_Clear();
                    if (ZiFile_PutInGroupSet(file, result) == kVgSuccess) attached = kVgTrue;
                    ZmWarning_Post(kVgWarningAddedToSet, "Could not add to group; put in set");
                } else if (added != kVgSuccess) {
                    return iReadRoot_Fail(file, parent, &result, kPastRecord);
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
        /* At the root, a record that gave nothing (a Reference that reads
         * as nothing) and no record after it end the read: the end test
         * reports what the file lacks, not a look past its last record. */
        if (parent == NULL && ZiStack_Top(rs->groupStack) == NULL && ZiReadState_IsAtEnd(file)) break;
    }
    *object = result;
    return kVgSuccess;
}

TVgObject ZiFile_ReadRootObject(TVgObject file, uint32_t flags) {
    TVgObject object = NULL;
    ZiFile_ReadRoot(file, flags, &object);
    return object;
}

TVgObject ZiFile_ReadObject(TVgObject file) {
    for (;;) {
        TVgObject object = NULL;
        if (ZiFile_ReadRoot(file, ZcReadRoot_SkipTOC, &object) != kVgSuccess) return NULL;
        if (!iIsTypeDeclaration(object)) return object;
        ZiObject_Dispose(object);
    }
}

/* Skips the next record (a group start with every record up to its
 * EndGroup), and on while `depth` groups are open; an EndGroup met first
 * closes the group open around the skip. */
static TVgStatus iSkipRecords(TVgObject file, uint32_t flags, uint32_t depth) {
    if (ZiFile_GetReadState(file) == NULL) return kVgFailure;
    for (;;) {
        TVgObjectReadState *st = NULL;
        if (ZiFile_PeekNextObjectState(file, flags, &st) != kVgSuccess) return kVgFailure;
        if (!(flags & ZcReadRoot_GroupShells)) {
            if (st->beginGroup) {
                depth++;
            } else if (!st->header.isUnknown && ZiObjectState_GetType(st) == kEndGroupType) {
                if (depth == 0) {
                    ZmWarning_Post(kVgWarningUnmatchedEndGroup, "Skipping end group object");
                    if (ZiFile_SkipObjectState(file) != kVgSuccess) return kVgFailure;
                    return ZiFile_EndGroup(file, NULL);
                }
                depth--;
            }
        }
        if (ZiFile_SkipObjectState(file) != kVgSuccess) return kVgFailure;
        if (depth == 0) return kVgSuccess;
    }
}

TVgStatus ZiReadState_SkipObject(TVgObject file, uint32_t flags) { return iSkipRecords(file, flags, 0); }

TVgStatus ZiReadState_SkipToEndOfGroups(TVgObject file, uint32_t open) {
    return iSkipRecords(file, ZcReadRoot_SkipTOC, open);
}

TVgObjectType ZiReadState_GetNextObjectType(TVgObject file, TVgBoolean skipTOC) {
    if (ZiFile_GetReadState(file) == NULL) return 0;
    TVgObjectReadState *st = NULL;
    if (ZiFile_PeekNextObjectState(file, skipTOC ? ZcReadRoot_SkipTOC : 0, &st) != kVgSuccess) return 0;
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (st->header.isUnknown && f->primType != ZcFilePrimitivesType_7Bit_Text) return st->header.type;
    return ZiObjectState_GetType(st);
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
    if (ZiFile_PeekNextObjectState(file, ZcReadRoot_SkipTOC, &st) != kVgSuccess) return kVgFalse;
    TVgObjectType next = ZiObjectState_GetType(st);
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
        if (!next->header.isUnknown && ZiObjectState_GetType(next) == kEndGroupType) return kVgFalse;
        if (!c->isDataClass && !ZiIO_CanAttach(c, rootObject, file)) return kVgFalse;
        TVgObject read = NULL;
        if (ZiFile_ReadRoot(file, ZcReadRoot_OneObject, &read) != kVgSuccess) {
            iUnwindTo(file, st);
            return kVgTrue;
        }
        if (read) ZiObject_Dispose(read);
    }
}

TVgStatus ZiFile_ReadContainer(TVgObject file, const TVgContainerReading *reading) {
    if (ZiFile_GetReadState(file) == NULL) return kVgFailure;
    return iReadContainer(file, NULL, reading, ZcReadRoot_SkipTOC);
}

TVgStatus ZiFile_ReadToEndOfContainer(TVgObject file, TVgObject object) {
    const TVgContainerReading keepAll = {
        object, NULL, NULL, ZcContainerLeft_Keep, NULL, ZcContainerEmpty_ReadOn, ZcContainerTypes_AsObjects};
    return ZiFile_ReadContainer(file, &keepAll);
}

TVgXObjectClass ZiFile_GetReadObjectClass(TVgObject file) {
    TVgObjectReadState *st = ZiFile_GetObjectState(file);
    if (st == NULL || !ZmAssert(st->readStateMode == ZcReadStateMode_InObjectData)) return NULL;
    return st->header.objectClass;
}

TVgStatus ZiFile_AttachAttributeSet(TVgObject attributeSet, TVgObject file) {
    TVgFileReadState *rs = ZiFile_GetReadState(file);
    if (rs == NULL) return kVgFailure;
    TVgObjectReadState *const parent = iEnclosing(file);
    if (parent == NULL) rs->postsAtRoot = ZiError_GetPostCount();
    TVgObject result = NULL;
    for (;;) {
        TVgObjectReadState *st = NULL;
        if (ZiFile_PeekNextObjectState(file, ZcReadRoot_OneObject | ZcReadRoot_SkipTOC, &st) != kVgSuccess)
            return iReadRoot_Fail(file, parent, &result);
        if (ZiObjectState_GetType(st) == kJunkType) {
            if (ZiFile_SkipObjectState(file) != kVgSuccess) return iReadRoot_Fail(file, parent, &result);
            continue;
        }
        st->readStateMode = ZcReadStateMode_InObjectData;
        TVgXObjectClass c = st->header.objectClass;
        TVgStatus status = kVgSuccess;
        if (!st->header.isUnknown && c->isDataClass && ZiIO_CanRead(c, file))
            status = ZiIO_ReadData(c, attributeSet, file);
        if (status != kVgSuccess && !ZiFile_SkipForSafety(file)) return iReadRoot_Fail(file, parent, &result);
        bool ended = false;
        if (iFinishObject(file, &result, &ended) != kVgSuccess && !ZiFile_SkipForSafety(file))
            return iReadRoot_Fail(file, parent, &result, ended ? kPastRecord : kAtRecord);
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
