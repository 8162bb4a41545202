/*
 * Where a read ends: the end test of a file open for reading (is any
 * record left at the root, and was the file cut short of what its records
 * promised), and the pass-over of a record that failed (whether its
 * failure may be passed over, and how the file moves past it).
 */
#include "IO/ReadState.h"

#include "IO/File.h"
#include "IO/Header.h"
#include "IO/TOC.h"
#include "IO/Text.h"
#include "System/ErrorManager.h"

namespace {

/* Whether all a binary file holds past the position is zero bytes, the
 * padding a fixed-size storage leaves after the last record; the position
 * stays where it was. */
bool iOnlyZerosLeft(TVgFilePrivate *f) {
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
bool iOnlyPaddingLeft(TVgObject file, TVgFilePrivate *f) {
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
bool iTableAt(TVgObject file, TVgFilePrivate *f, uint32_t location) {
    uint32_t position = 0;
    if (ZiStorage_Tell(f->storage, &position) != kVgSuccess) return false;
    TVgErrorClient before;
    ZiErrorManager_Keep(&before);
    ZiError_Clear();
    bool table = false;
    TVgObjectReadState *st = NULL;
    if (ZiStorage_SeekTo(f->storage, location) == kVgSuccess &&
        ZiFile_PeekNextObjectState(file, ZcReadRoot_OneObject, &st) == kVgSuccess) {
        table = !st->header.isUnknown && ZiObjectState_GetType(st) == kVgObjectTypeTableOfContents;
        ZiFile_UnwindObjectState(file);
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
bool iTableLost(TVgObject file, TVgFilePrivate *f) {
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
bool iNoRecordLeft(TVgObject file, TVgFilePrivate *f) {
    TVgFileReadState *rs = f->readState;
    const bool text = f->primType == ZcFilePrimitivesType_7Bit_Text;
    uint32_t at = 0;
    const bool atPassOver = rs->passedOverTo != 0 && ZiFile_GetObjectState(file) == NULL &&
                            ZiStorage_Tell(f->storage, &at) == kVgSuccess && at == rs->passedOverTo;
    for (;;) {
        if (text && ZiFile_GetObjectState(file) == NULL && iOnlyPaddingLeft(file, f)) return true;
        if (atPassOver) ZiStorage_Tell(f->storage, &rs->passedOverTo);
        TVgObjectReadState *st = NULL;
        if (ZiFile_PeekNextObjectState(file, 0, &st) != kVgSuccess)
            return !text && ZiFile_GetObjectState(file) == NULL && iOnlyPaddingLeft(file, f);
        if (!st->header.isUnknown && ZiObjectState_GetType(st) == kVgObjectTypeTableOfContents) {
            if (ZiFile_SkipObjectState(file) != kVgSuccess) return false;
            f->tocSeen = 1;
            continue;
        }
        /* zero padding reads as a record of type 0 */
        const bool padding = !text && st->header.isUnknown && st->header.type == 0 && st->parentState == NULL;
        if (padding || atPassOver) ZiFile_UnwindObjectState(file);
        return padding && iOnlyPaddingLeft(file, f);
    }
}

}  // namespace

extern "C" {

/* Passing over failures -------------------------------------------------------------------------- */

/* The latest error the read posted, 0 when it has posted none since the
 * read at the root began: an error an earlier call left posted, which the
 * application has not fetched, is not this read's, and stays posted. */
static TVgError iReadError(TVgObject file) {
    const TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (f && f->readState && ZiError_GetPostCount() == f->readState->postsAtRoot) return 0;
    return ZiError_PeekLast();
}

/* Whether the latest failure may be passed over: none posted, text
 * scanning and misplaced data, data exhausted, groups left open. */
TVgBoolean ZiReadState_IsSafeToPassOver(TVgObject file) {
    const TVgError last = iReadError(file);
    const bool safe = last == 0 || (last >= kVgErrorTextSyntax && last <= kVgErrorUnresolvedFilePointer) ||
                      last == kVgErrorEndOfContainerNotTested || last == kVgErrorReadFailed ||
                      last == kVgErrorGroupsRemain;
    return safe ? kVgTrue : kVgFalse;
}

/* Passes over a failure with warning -28290 when it may be. A Reference
 * that failed because the storage cannot reach the table of contents is no
 * damage of the file, and its report stays. */
TVgBoolean ZiFile_SkipForSafety(TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    TVgError last = iReadError(file);
    const bool outOfReach = f->tableOutOfReach && last == kVgErrorUnresolvedFilePointer;
    f->tableOutOfReach = 0;
    if (!ZiReadState_IsSafeToPassOver(file)) return kVgFalse;
    if (last != 0 && !outOfReach) ZiError_Clear();
    ZmWarning_Post(kVgWarningReadFailed, "Skipped for safety");
    return kVgTrue;
}

/* After a failed read at the root the file moves past the record that
 * failed (a group being assembled with all of it, read on to its end), so
 * the next read takes the record after it; a record that cannot even be
 * skipped reaches to the end of the file, and the read's failure is the
 * report of the cut there. A skip that fails met the same damage again:
 * the read's own failure stays the one reported. Answers where the storage
 * was left once it moved past the record (in text past the blanks after
 * it, where the next record begins), 0 when it did not. */
uint32_t ZiFile_PassOverFailedRecord(TVgObject file, uint32_t open, TVgBoolean passed) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    uint32_t position = 0;
    if (ZiStorage_Tell(f->storage, &position) != kVgSuccess) return 0;
    /* a record read to its end, with no group left open around it and the
     * storage not at its end (where a record the end cut short is passed
     * over as one that cannot be skipped) */
    TVgBoolean ended = kVgFalse;
    const bool past = passed && open == 0 && ZiStorage_IsEndOfFile(f->storage, &ended) == kVgSuccess && !ended;
    TVgErrorClient failure;
    ZiErrorManager_Keep(&failure);
    const bool skipped = past || ZiReadState_SkipToEndOfGroups(file, open) == kVgSuccess;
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
    if (skipped && ZiStorage_Tell(f->storage, &after) == kVgSuccess && (after > position || past)) return after;
    while (ZiFile_GetObjectState(file)) ZiFile_UnwindObjectState(file);
    uint32_t size = 0;
    const bool atEnd =
        ZiStorage_GetSize(f->storage, &size) == kVgSuccess && ZiStorage_SeekTo(f->storage, size) == kVgSuccess;
    if (f->readState->next == NULL) {
        f->cutReported = 1;
        if (!atEnd) f->readState->stranded = 1;
    }
    return 0;
}

/* The end test ----------------------------------------------------------------------------------- */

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
     * shell) whose EndGroup the storage does not hold, a table of contents
     * that is lost, or one that lies (zero bytes where its entries were,
     * an entry whose place begins no record of its type). */
    if (rs->next == NULL && ZiFile_GetObjectState(file) == NULL) {
        const bool groupOpen = ZiStack_Top(rs->groupStack) != NULL;
        if (groupOpen) ZiGroupStack_Release(file, rs->groupStack);
        if (!f->cutReported && (groupOpen || f->tableLies || iTableLost(file, f))) {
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

}  // extern "C"
