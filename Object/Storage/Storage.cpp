/*
 * The storage base class: registration with its class-method table, the
 * buffer of an open storage (a ring, or for a stream that cannot be sought
 * read by what may go back, one that keeps it all) and every transfer
 * through it. A fill that comes up short, or a read that fails, marks the
 * end of the data, so a reader stops with -28457 instead of asking again;
 * positions are computed in 64 bits and never pass 4 GiB - 1. The size,
 * once asked, is kept until the bytes change under it through the storage.
 */
#include "Object/Storage/Storage.h"

#include "IO/File.h"
#include "Object/Object.h"
#include "Object/ObjectKind.h"
#include "Object/SharedObject.h"
#include "Object/Storage/MemoryStorage.h"
#include "Object/Storage/UnixStorage.h"
#include "Object/Storage/Win32Storage.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <initializer_list>

#include <string.h>

TVgXObjectClass ZgStorageClass;

namespace {

enum { kStorageDepth = 1 };

TVgStorageClassMethods *iMethods(TVgObject storage) { return ZiStorageClass_GetPrivate(storage->header.objectClass); }

uint32_t iBuffered(const TVgStoragePrivate *p) { return (uint32_t)(p->b_cur - p->b_start); }

uint64_t iPosition(const TVgStoragePrivate *p) {
    return p->b_start ? (uint64_t)p->b_offset + iBuffered(p) : p->position;
}

void iRaiseEnd(TVgStoragePrivate *p) {
    if (p->b_cur > p->b_end) p->b_end = p->b_cur;
}

/* Closed: every field but the attachment and the requested buffer size. */
void iClear(TVgStoragePrivate *p) {
    TVgObject attachment = p->attachment;
    uint32_t request = p->b_requestSize;
    memset(p, 0, sizeof *p);
    p->attachment = attachment;
    p->b_requestSize = request;
}

/* The file's idle step after a transfer, when a file uses the storage. */
TVgStatus iIdle(TVgStoragePrivate *p) {
    TVgObject file = p->attachment;
    if (file == NULL || !ZiFile_IsFile(file)) return kVgSuccess;
    return ZiFile_CallIdleMethod(file) ? kVgSuccess : kVgFailure;
}

TVgStatus iCheckOpen(TVgStoragePrivate *p, uint32_t modeBit, const char *refusal) {
    if (!p->isOpen || p->b_start == NULL) {
        ZmError_Post(kVgErrorStorageNotOpen, NULL);
        return kVgFailure;
    }
    if ((p->storageMode & modeBit) == 0) {
        ZmError_Post(kVgErrorStorageReadWriteFailed, refusal);
        return kVgFailure;
    }
    return kVgSuccess;
}

/* The end of what a fill or a read on met: the size is where it stopped. */
void iMetEnd(TVgStoragePrivate *p) {
    p->size = p->position;
    p->sizeKnown = 1;
    p->eof = 1;
}

/* A storage open for reading whose class stream cannot be sought: a
 * position further on is read on to, and its size is not known until its
 * end has been read. */
bool iReadsOn(const TVgStoragePrivate *p) {
    return p->cannotSeek && p->b_start && (p->storageMode & ZcStorageMode_Reading);
}

uint64_t iHeldEnd(const TVgStoragePrivate *p) { return (uint64_t)p->b_offset + (uint64_t)(p->b_end - p->b_start); }

/* A seek back that a stream that cannot be sought could not serve: the
 * bytes the reader asked for are gone, so no read goes on from where it
 * stands instead; the storage holds nothing more, as at the end of its
 * data. */
void iLosePlace(TVgStoragePrivate *p) {
    p->b_offset = p->position;
    p->b_cur = p->b_end = p->b_start;
    p->eof = 1;
}

/* Reads a bufferful, or what the caller needs, after the bytes the buffer
 * holds, the block growing to hold them; the reader stays where it was.
 * One read asks at most as much again as is held, so a size far past the
 * data (a damaged record, a place past the end) costs no more room than
 * the data itself. */
TVgStatus iAppend(TVgObject storage, TVgStoragePrivate *p, uint32_t need) {
    const uint32_t used = (uint32_t)(p->b_end - p->b_start), reader = iBuffered(p);
    const uint32_t most = used > ZcStorageBufferSize ? used : (uint32_t)ZcStorageBufferSize;
    uint32_t request = need > ZcStorageBufferSize ? need : (uint32_t)ZcStorageBufferSize;
    if (request > most) request = most;
    const uint32_t room = ZcStorageMaximumPosition - p->position;
    if (request > room) request = room;
    if ((uint64_t)used + request > p->b_allocSize) {
        uint64_t grown = (uint64_t)p->b_allocSize * 2;
        if (grown < (uint64_t)used + request) grown = (uint64_t)used + request;
        if (grown > ZcStorageMaximumPosition) grown = ZcStorageMaximumPosition;
        uint8_t *block = (uint8_t *)ZiMemory_Reallocate(p->b_start, (uint32_t)grown);
        if (block == NULL) return kVgFailure;
        p->b_start = block;
        p->b_allocSize = (uint32_t)grown;
        p->b_end = block + used;
        p->b_cur = block + reader;
    }
    uint32_t count = request > 0 ? iMethods(storage)->read(storage, request, p->b_end) : 0;
    if (count > request) count = request;
    p->position += count;
    p->b_end += count;
    if (count < request || request == 0) iMetEnd(p);
    return iIdle(p);
}

/* Reads on after what the buffer holds until it holds the byte before the
 * target, or to the end of the data; false when the target lies past it
 * or a read failed. */
bool iHoldTo(TVgObject storage, TVgStoragePrivate *p, uint64_t target) {
    for (;;) {
        if (target <= iHeldEnd(p)) return true;
        if (p->eof) return false;
        const uint64_t missing = target - iHeldEnd(p);
        if (iAppend(storage, p, missing < ZcStorageMaximumPosition ? (uint32_t)missing : ZcStorageMaximumPosition) !=
            kVgSuccess)
            return false;
    }
}

/* A bulk read through what is held, the block growing to hold it: the
 * reader stands after it. */
TVgStatus iReadThroughHeld(TVgObject storage, TVgStoragePrivate *p, uint32_t count, void *buffer, uint32_t *moved) {
    const bool whole = iHoldTo(storage, p, (uint64_t)p->b_offset + iBuffered(p) + count);
    uint32_t available = (uint32_t)(p->b_end - p->b_cur);
    if (available > count) available = count;
    memcpy(buffer, p->b_cur, available);
    p->b_cur += available;
    *moved = available;
    if (whole) return kVgSuccess;
    if (p->eof) ZmError_Post(kVgErrorStorageReadWriteFailed, "While reading");
    return kVgFailure;
}

/* The two buffers of a storage open for reading ------------------------------------------------ */

/* The ring: a bufferful at a time, with up to 16 bytes of history kept
 * before the new bytes so that one can be unread. A storage that can be
 * sought goes anywhere else through its class; one that cannot (a pipe
 * read by a stream-mode file, which never goes back) reads on, letting go
 * of what the reader has passed, and holds only what a look ahead needs. */
struct Ring {
    static TVgStatus Fill(TVgObject storage, TVgStoragePrivate *p, uint32_t need) {
        LetGo(p);
        const uint32_t keep = (uint32_t)(p->b_end - p->b_start);
        /* a place told holds more than the history: read on after it */
        if (keep > ZcStorageHistory) return iAppend(storage, p, need);
        uint8_t *into = p->b_start + keep;
        p->b_offset = p->position - keep;
        uint32_t request = p->b_allocSize - keep;
        uint32_t room = ZcStorageMaximumPosition - p->position;
        if (request > room) request = room;
        p->b_cur = into;
        uint32_t count = request > 0 ? iMethods(storage)->read(storage, request, into) : 0;
        if (count > request) count = request;
        p->position += count;
        p->b_end = p->b_cur + count;
        if (count < request || request == 0) iMetEnd(p);
        return iIdle(p);
    }

    /* In a stream that cannot be sought, the first of the places the
     * reader may come back to (the last two told, the one named to be
     * kept) among the bytes held; UINT64_MAX for none. */
    static uint64_t EarliestKept(const TVgStoragePrivate *p) {
        uint64_t first = UINT64_MAX;
        if (p->cannotSeek)
            for (uint32_t kept : {p->told[0], p->told[1], p->keptFrom})
                if (kept >= p->b_offset && kept <= iHeldEnd(p) && kept < first) first = kept;
        return first;
    }

    /* What lies before the reader goes, but for its history and, in a
     * stream that cannot be sought, what lies after a place it may come
     * back to. */
    static void LetGo(TVgStoragePrivate *p) {
        const uint32_t before = iBuffered(p);
        uint64_t from = iPosition(p) - (before < ZcStorageHistory ? before : (uint32_t)ZcStorageHistory);
        const uint64_t kept = EarliestKept(p);
        if (kept < from) from = kept;
        const uint32_t drop = (uint32_t)(from - p->b_offset);
        if (drop == 0) return;
        memmove(p->b_start, p->b_start + drop, (size_t)(p->b_end - p->b_start) - drop);
        p->b_offset += drop;
        p->b_cur -= drop;
        p->b_end -= drop;
    }

    static bool LookAhead(TVgObject storage, TVgStoragePrivate *p, uint64_t target) {
        if (target > iHeldEnd(p)) LetGo(p);
        return iHoldTo(storage, p, target);
    }

    /* On to a target past what is held, a bufferful at a time. */
    static bool ReachForward(TVgObject storage, TVgStoragePrivate *p, uint64_t target) {
        while (target > iHeldEnd(p)) {
            if (p->eof) return false;
            p->b_cur = p->b_end;
            if (Fill(storage, p, 0) != kVgSuccess) return false;
        }
        return true;
    }

    /* A stream that cannot be sought could tell its size only by reading
     * on to its end and losing the reader's place: its class answers. */
    static bool FindSize(TVgObject, TVgStoragePrivate *) { return true; }

    /* A read straight into the caller's memory lets go of what is held:
     * not in a stream that cannot be sought while it keeps a place. */
    static bool BulkReads(const TVgStoragePrivate *p) { return EarliestKept(p) == UINT64_MAX; }

    static TVgStatus ReadDirect(TVgObject storage, TVgStoragePrivate *p, uint32_t count, void *buffer,
                                uint32_t *moved) {
        if (!BulkReads(p)) return iReadThroughHeld(storage, p, count, buffer, moved);
        uint32_t request = count, room = ZcStorageMaximumPosition - p->position;
        if (request > room) request = room;
        uint32_t done = request > 0 && !p->eof ? iMethods(storage)->read(storage, request, buffer) : 0;
        if (done > request) done = request;
        p->position += done;
        p->b_offset = p->position;
        p->b_cur = p->b_end = p->b_start;
        *moved = done;
        if (done < count) {
            iMetEnd(p);
            ZmError_Post(kVgErrorStorageReadWriteFailed, "While reading");
            return kVgFailure;
        }
        return iIdle(p);
    }

    static constexpr bool kReachesAnywhere = false;
};

/* The keep-all: for a stream that cannot be sought, read by a file whose
 * mode may send the read back (to a table of contents, to an object a
 * Reference names), every byte from the first stays, so any position
 * already read is gone back to and one further on is read on to. */
struct KeepAll {
    static TVgStatus Fill(TVgObject storage, TVgStoragePrivate *p, uint32_t need) { return iAppend(storage, p, need); }
    static bool LookAhead(TVgObject storage, TVgStoragePrivate *p, uint64_t target) {
        return iHoldTo(storage, p, target);
    }
    static bool ReachForward(TVgObject storage, TVgStoragePrivate *p, uint64_t target) {
        return iHoldTo(storage, p, target);
    }
    /* read on to the end */
    static bool FindSize(TVgObject storage, TVgStoragePrivate *p) {
        return iHoldTo(storage, p, ZcStorageMaximumPosition) || p->eof;
    }

    /* A bulk read goes through what is kept. */
    static TVgStatus ReadDirect(TVgObject storage, TVgStoragePrivate *p, uint32_t count, void *buffer,
                                uint32_t *moved) {
        return iReadThroughHeld(storage, p, count, buffer, moved);
    }
    static bool BulkReads(const TVgStoragePrivate *) { return false; }

    static constexpr bool kReachesAnywhere = true;
};

}  // namespace

/* What the storage's transfers ask of the buffer they read through. */
struct TVgStorageBuffering {
    /* More bytes for a reader that has taken every byte held, at least
     * `need` where the buffer can hold them. */
    TVgStatus (*fill)(TVgObject storage, TVgStoragePrivate *p, uint32_t need);
    /* For a stream that cannot be sought: the bytes up to the target held
     * from the reader on, and the reader moved on to a target past them. */
    bool (*lookAhead)(TVgObject storage, TVgStoragePrivate *p, uint64_t target);
    bool (*reachForward)(TVgObject storage, TVgStoragePrivate *p, uint64_t target);
    /* False when the size cannot be had; true leaves it to the class when
     * it is not known yet. */
    bool (*findSize)(TVgObject storage, TVgStoragePrivate *p);
    TVgStatus (*readDirect)(TVgObject storage, TVgStoragePrivate *p, uint32_t count, void *buffer, uint32_t *moved);
    /* A read of a bufferful or more goes straight into the caller's memory. */
    bool (*bulkReads)(const TVgStoragePrivate *p);
    /* Every position of the data can be gone to and come back from. */
    bool reachesAnywhere;
};

namespace {

template <class Regime>
constexpr TVgStorageBuffering kBuffering = {
    Regime::Fill,       Regime::LookAhead,  Regime::ReachForward,    Regime::FindSize,
    Regime::ReadDirect, Regime::BulkReads,  Regime::kReachesAnywhere};

/* Chosen whenever the mode changes: the keep-all only for a stream that
 * cannot be sought, open for reading by what may go back. */
void iChooseBuffering(TVgStoragePrivate *p) {
    const bool keeps = iReadsOn(p) && !(p->storageMode & ZcStorageMode_Stream);
    p->buffering = keeps ? &kBuffering<KeepAll> : &kBuffering<Ring>;
}

TVgStatus iFill(TVgObject storage, TVgStoragePrivate *p, uint32_t need = 0) {
    return p->buffering->fill(storage, p, need);
}

/* Writes n bytes to the device at the position and moves the position past
 * what the device took. A device that takes fewer fails the storage for
 * good: the error is posted, the failure kept for the file's close, and the
 * size known where the bytes stop. */
TVgStatus iDeviceWrite(TVgObject storage, TVgStoragePrivate *p, uint32_t n, const void *data, uint32_t *written) {
    uint32_t done = n > 0 ? iMethods(storage)->write(storage, n, data) : 0;
    if (done > n) done = n;
    p->position += done;
    if (p->position > p->streamEnd) p->streamEnd = p->position;
    p->b_offset = p->position;
    if (written) *written = done;
    if (done == n) return kVgSuccess;
    ZmError_Post(kVgErrorStorageReadWriteFailed, "While writing");
    p->writeFailed = 1;
    p->size = p->position;
    p->sizeKnown = 1;
    return kVgFailure;
}

TVgStatus iFlush(TVgObject storage, TVgStoragePrivate *p) {
    iRaiseEnd(p);
    uint32_t n = (uint32_t)(p->b_end - p->b_start);
    if (n == 0) return kVgSuccess;
    const TVgStatus written = iDeviceWrite(storage, p, n, p->b_start, NULL);
    p->b_cur = p->b_end = p->b_start;
    if (written != kVgSuccess) return kVgFailure;
    return iIdle(p);
}

/* Starts an empty buffer at position 0 in the mode. */
void iStartBuffer(TVgStoragePrivate *p, uint32_t mode) {
    p->b_offset = 0;
    p->b_cur = p->b_end = p->b_start;
    p->position = 0;
    p->size = 0;
    p->sizeKnown = 0;
    p->isOpen = 1;
    p->eof = 0;
    p->writeFailed = 0;
    p->streamEnd = 0;
    p->storageMode = mode;
    p->told[0] = p->told[1] = p->keptFrom = ZcStorageNotTold;
}

/* The cached size, or the class's answer, which the cache then keeps. */
TVgStatus iCachedSize(TVgObject storage, TVgStoragePrivate *p, uint32_t *size) {
    if (!p->sizeKnown && iReadsOn(p) && !p->buffering->findSize(storage, p)) return kVgFailure;
    if (p->sizeKnown) {
        *size = p->size;
        return kVgSuccess;
    }
    TVgStorageClassMethods *m = iMethods(storage);
    uint32_t answer = 0;
    if (m->size == NULL || m->size(storage, &answer) != kVgSuccess) return kVgFailure;
    *size = p->size = answer;
    p->sizeKnown = 1;
    return kVgSuccess;
}

/* A class that does not move bytes, or not as its kind does (a plug-in's
 * class below a kind gets only its own methods and the virtual ones), is
 * refused where its storage would be opened, naming it. */
bool iMovesBytes(TVgObject storage) {
    static const TVgXMethodType kMoves[] = {
        kVgXMethodTypeStorageOpen,     kVgXMethodTypeStorageReopen,      kVgXMethodTypeStorageClose,
        kVgXMethodTypeStorageSeek,     kVgXMethodTypeStorageTell,        kVgXMethodTypeStorageRead,
        kVgXMethodTypeStorageWrite,    kVgXMethodTypeStorageEndOfFile,   kVgXMethodTypeStorageGetSize,
        kVgXMethodTypeStorageGetString, kVgXMethodTypeMemoryStorageResize};
    const TVgStorageClassMethods *m = iMethods(storage);
    TVgXObjectClass c = storage->header.objectClass;
    if (m->seek && m->tell && m->read && m->write && m->size && m->eof && ZiObjectClass_AnswersAsKind(c, kMoves))
        return true;
    ZiObjectClass_PostRefused(c, "Storage class \"%s\" cannot move bytes");
    return false;
}

TVgStatus iClassSeek(TVgObject storage, uint32_t origin, int64_t offset) {
    return iMethods(storage)->seek(storage, origin, offset) == kVgSuccess ? kVgSuccess : kVgFailure;
}

/* Runs one of the class's data transfers outside the buffer (the two data
 * exports): opened without a buffer, seek, transfer, closed again. */
TVgStatus iTransferData(TVgObject storage, uint32_t openMode, uint32_t storageMode, uint32_t offset, uint32_t count,
                        void *readInto, const void *writeFrom, uint32_t *moved) {
    TVgStoragePrivate *p = ZiStorage_GetPrivate(storage);
    TVgStorageClassMethods *m = iMethods(storage);
    *moved = 0;
    if (!iMovesBytes(storage)) return kVgFailure;
    if (m->open && m->open(storage, openMode) != kVgSuccess) return kVgFailure;
    p->storageMode = storageMode;
    p->isOpen = 1;
    p->eof = 0;
    TVgStatus status = iClassSeek(storage, ZcSeekMode_Set, offset);
    if (status == kVgSuccess && count > 0) {
        if ((uint64_t)offset + count > ZcStorageMaximumPosition) count = ZcStorageMaximumPosition - offset;
        uint32_t done = readInto ? m->read(storage, count, readInto) : m->write(storage, count, writeFrom);
        *moved = done > count ? count : done;
        if (writeFrom && *moved > 0) p->sizeKnown = 0;
    }
    if (m->close && m->close(storage) != kVgSuccess) status = kVgFailure;
    p->storageMode = 0;
    p->isOpen = 0;
    p->eof = 0;
    return status;
}

/* Class methods of 'strg' --------------------------------------------------------------- */

TVgStatus iStorage_RegisterMethod(TVgXObjectClass objectClass, void *classPrivate) {
    TVgStorageClassMethods *m = (TVgStorageClassMethods *)classPrivate;
    if (!ZmAssert(m != NULL)) return kVgFailure;
    auto method = [objectClass](TVgXMethodType code) { return ZiObjectClass_GetMethod(objectClass, code); };
    m->open = (TVgStorageOpenMethod)method(kVgXMethodTypeStorageOpen);
    m->reopen = (TVgStorageOpenMethod)method(kVgXMethodTypeStorageReopen);
    m->close = (TVgStorageCloseMethod)method(kVgXMethodTypeStorageClose);
    m->seek = (TVgStorageSeekMethod)method(kVgXMethodTypeStorageSeek);
    m->tell = (TVgStorageTellMethod)method(kVgXMethodTypeStorageTell);
    m->read = (TVgStorageReadMethod)method(kVgXMethodTypeStorageRead);
    m->write = (TVgStorageWriteMethod)method(kVgXMethodTypeStorageWrite);
    m->eof = (TVgStorageEndOfFileMethod)method(kVgXMethodTypeStorageEndOfFile);
    m->size = (TVgStorageSizeMethod)method(kVgXMethodTypeStorageGetSize);
    m->newLineChar = (uint8_t)VgXMethod_ToValue(method(kVgXMethodTypeStorageNewline));
    if (m->newLineChar == 0) m->newLineChar = '\n';
    m->getString = (TVgStorageGetStringMethod)method(kVgXMethodTypeStorageGetString);
    return kVgSuccess;
}

/* A storage is one of the kinds that move bytes: the base moves none and
 * makes no storages of its own. */
TVgStatus iStorage_New(TVgObject storage, void *privateData, const void *) {
    if (ZiObject_RefuseOwnObjects(storage, ZgStorageClass) != kVgSuccess) return kVgFailure;
    TVgStoragePrivate *p = (TVgStoragePrivate *)privateData;
    memset(p, 0, sizeof *p);
    p->b_requestSize = ZcStorageBufferSize;
    return kVgSuccess;
}

void iStorage_Delete(TVgObject storage, void *privateData) {
    TVgStoragePrivate *p = (TVgStoragePrivate *)privateData;
    if (p && p->isOpen) ZiStorage_Close(storage);
}

}  // namespace

extern "C" {

TVgXFunctionPointer ZiStorage_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectClassRegister: return (TVgXFunctionPointer)iStorage_RegisterMethod;
        case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)iStorage_New;
        case kVgXMethodTypeObjectDelete: return (TVgXFunctionPointer)iStorage_Delete;
        default: return NULL;
    }
}

TVgStatus ZiStorage_RegisterClasses(void) {
    ZgStorageClass = ZiObjectHierarchy_RegisterClassByType(kVgObjectTypeShared, kVgSharedTypeStorage, "Storage",
                                                           ZiStorage_MetaHandler, NULL, sizeof(TVgStorageClassMethods),
                                                           sizeof(TVgStoragePrivate));
    if (ZgStorageClass == NULL) return kVgFailure;
    if (ZiMemoryStorage_RegisterClass() != kVgSuccess) return kVgFailure;
    if (ZiUnixStorage_RegisterClass() != kVgSuccess) return kVgFailure;
    if (ZiWin32Storage_RegisterClass() != kVgSuccess) return kVgFailure;
    return kVgSuccess;
}

/* Access ---------------------------------------------------------------------------------- */

/* Signatures and the class path only: the exports check liveness first. */
TVgStoragePrivate *ZiStorage_GetPrivate(TVgObject storage) {
    if (storage == NULL || storage->header.magic != ZcObjectMagic || ZgStorageClass == NULL) return NULL;
    TVgXObjectClass c = storage->header.objectClass;
    if (!ZiObjectClass_IsClassRecord(c) || c->nTypes <= kStorageDepth || c->types[0] != kVgObjectTypeShared ||
        c->types[kStorageDepth] != kVgSharedTypeStorage)
        return NULL;
    return (TVgStoragePrivate *)((char *)storage + ZgStorageClass->instanceOffset);
}

TVgBoolean ZiStorage_IsStorage(TVgObject object) { return ZiStorage_GetPrivate(object) ? kVgTrue : kVgFalse; }

TVgStorageClassMethods *ZiStorageClass_GetPrivate(TVgXObjectClass objectClass) {
    if (!ZiObjectClass_IsClassRecord(objectClass) || ZgStorageClass == NULL || objectClass->nTypes <= kStorageDepth ||
        objectClass->types[kStorageDepth] != kVgSharedTypeStorage)
        return NULL;
    return (TVgStorageClassMethods *)((char *)objectClass + ZgStorageClass->classOffset);
}

TVgObjectType ZiStorage_GetTypeBelow(TVgObject storage, uint32_t depth, TVgObjectType type) {
    if (!ZiStorage_IsStorage(storage)) return kVgObjectTypeInvalid;
    TVgXObjectClass c = storage->header.objectClass;
    if (c->nTypes <= depth + 1 || c->types[depth] != type) return kVgObjectTypeInvalid;
    return c->types[depth + 1];
}

TVgObjectType ZiStorage_GetType(TVgObject storage) {
    return ZiStorage_GetTypeBelow(storage, kStorageDepth, kVgSharedTypeStorage);
}

uint8_t ZiStorage_GetNewLineChar(TVgObject storage) {
    TVgStorageClassMethods *m = ZiStorage_IsStorage(storage) ? iMethods(storage) : NULL;
    return m ? m->newLineChar : (uint8_t)'\n';
}

/* Open, reopen, close ----------------------------------------------------------------------- */

TVgStatus ZiStorage_Open(TVgObject storage, uint32_t mode) {
    TVgStoragePrivate *p = ZiStorage_GetPrivate(storage);
    if (!ZmAssert(p != NULL)) return kVgFailure;
    const uint32_t known = ZcStorageMode_Reading | ZcStorageMode_Writing | ZcStorageMode_Text | ZcStorageMode_Stream;
    bool reading = (mode & ZcStorageMode_Reading) != 0, writing = (mode & ZcStorageMode_Writing) != 0;
    if ((mode & ~known) != 0 || reading == writing) {
        ZmError_Post(kVgErrorInvalidParameter, "Invalid (or unsupported) file mode.");
        return kVgFailure;
    }
    if (p->isOpen) {
        ZmError_Post(kVgErrorStorageAlreadyOpen, "Storage already open");
        return kVgFailure;
    }
    if (!iMovesBytes(storage)) return kVgFailure;
    uint32_t size =
        p->b_requestSize <= ZcStorageMinimumBufferSize ? (uint32_t)ZcStorageMinimumBufferSize : p->b_requestSize;
    uint8_t *block = (uint8_t *)ZiMemory_Allocate(size);
    if (block == NULL) return kVgFailure;
    TVgStorageClassMethods *m = iMethods(storage);
    p->cannotSeek = 0;
    if (m->open && m->open(storage, mode) != kVgSuccess) {
        ZiMemory_Free(block);
        p->cannotSeek = 0;
        return kVgFailure;
    }
    p->b_allocSize = size;
    p->b_start = block;
    iStartBuffer(p, mode);
    iChooseBuffering(p);
    return reading ? iFill(storage, p) : (TVgStatus)kVgSuccess;
}

TVgStatus ZiStorage_Reopen(TVgObject storage, uint32_t mode) {
    TVgStoragePrivate *p = ZiStorage_GetPrivate(storage);
    if (!ZmAssert(p != NULL)) return kVgFailure;
    if (!p->isOpen) return ZiStorage_Open(storage, mode);
    /* Reading again from the start while the buffer still holds the data
     * from its first byte is served from the buffer: a stream that cannot
     * be sought (a pipe) reads on as well as a file. */
    if ((mode & ZcStorageMode_Reading) && (p->storageMode & ZcStorageMode_Reading) && p->b_offset == 0) {
        p->b_cur = p->b_start;
        p->storageMode = mode;
        iChooseBuffering(p);
        return kVgSuccess;
    }
    TVgStorageClassMethods *m = iMethods(storage);
    if (m->reopen && m->reopen(storage, mode) != kVgSuccess) return kVgFailure;
    if (mode & ZcStorageMode_Writing) {
        if (p->position != 0 && iClassSeek(storage, ZcSeekMode_Set, 0) != kVgSuccess) return kVgFailure;
        iStartBuffer(p, mode);
        iChooseBuffering(p);
        return kVgSuccess;
    }
    if (iClassSeek(storage, ZcSeekMode_Set, 0) != kVgSuccess) return kVgFailure;
    /* A size cached while writing is not what the bytes written since
     * make; one cached while reading still is. */
    if (p->storageMode & ZcStorageMode_Writing) p->sizeKnown = 0;
    p->b_offset = 0;
    p->b_cur = p->b_end = p->b_start;
    p->position = 0;
    p->storageMode = mode;
    iChooseBuffering(p);
    return iFill(storage, p);
}

TVgStatus ZiStorage_Close(TVgObject storage) {
    TVgStoragePrivate *p = ZiStorage_GetPrivate(storage);
    if (!ZmAssert(p != NULL)) return kVgFailure;
    if (!p->isOpen) {
        ZmError_Post(kVgErrorStorageNotOpen, NULL);
        return kVgFailure;
    }
    TVgStatus status = kVgSuccess;
    if ((p->storageMode & ZcStorageMode_Writing) && p->b_start) {
        iRaiseEnd(p);
        if (p->b_start < p->b_end && iFlush(storage, p) != kVgSuccess) status = kVgFailure;
    }
    if (p->writeFailed) status = kVgFailure;
    ZiMemory_Free(p->b_start);
    iClear(p);
    TVgStorageClassMethods *m = iMethods(storage);
    if (m->close && m->close(storage) != kVgSuccess) status = kVgFailure;
    return status;
}

TVgStatus ZiStorage_Abort(TVgObject storage) {
    TVgStoragePrivate *p = ZiStorage_GetPrivate(storage);
    if (p == NULL) {
        ZmError_Post(kVgErrorStorageOpenFailed, NULL);
        return kVgFailure;
    }
    if (!p->isOpen) return kVgSuccess;
    TVgStorageClassMethods *m = iMethods(storage);
    if (m->close && m->close(storage) != kVgSuccess) return kVgFailure;
    ZiMemory_Free(p->b_start);
    iClear(p);
    return kVgSuccess;
}

TVgBoolean ZiStorage_IsOpen(TVgObject storage) {
    TVgStoragePrivate *p = ZiStorage_GetPrivate(storage);
    return p && p->isOpen ? kVgTrue : kVgFalse;
}

TVgBoolean ZiStorage_IsWriting(TVgObject storage) {
    TVgStoragePrivate *p = ZiStorage_GetPrivate(storage);
    return p && (p->storageMode & ZcStorageMode_Writing) ? kVgTrue : kVgFalse;
}

TVgStatus ZiStorage_Attach(TVgObject storage, TVgObject file) {
    TVgStoragePrivate *p = ZiStorage_GetPrivate(storage);
    if (!ZmAssert(p != NULL)) return kVgFailure;
    if (p->attachment) {
        ZmError_Post(kVgErrorStorageIsOpen, NULL);
        return kVgFailure;
    }
    p->attachment = file;
    return kVgSuccess;
}

TVgStatus ZiStorage_Detach(TVgObject storage, TVgObject file) {
    TVgStoragePrivate *p = ZiStorage_GetPrivate(storage);
    if (!ZmAssert(p != NULL)) return kVgFailure;
    ZmAssert(!p->isOpen);
    if (p->attachment != file) return kVgFailure;
    p->attachment = NULL;
    return kVgSuccess;
}

/* Positions ---------------------------------------------------------------------------------- */

TVgStatus ZiStorage_Seek(TVgObject storage, uint32_t origin, int32_t offset) {
    TVgStoragePrivate *p = ZiStorage_GetPrivate(storage);
    if (!ZmAssert(p != NULL)) return kVgFailure;
    if (!p->isOpen || p->b_start == NULL) {
        ZmError_Post(kVgErrorStorageNotOpen, NULL);
        return kVgFailure;
    }
    int64_t base = 0;
    if (origin == ZcSeekMode_Current) {
        base = (int64_t)iPosition(p);
    } else if (origin == ZcSeekMode_End) {
        uint32_t size = 0;
        if (ZiStorage_GetSize(storage, &size) != kVgSuccess) return kVgFailure;
        base = size;
    }
    int64_t target = base + offset;
    if (target < 0 || target > (int64_t)ZcStorageMaximumPosition) {
        ZmError_Post(kVgErrorStorageReadWriteFailed, "Seeking outside the storage");
        return kVgFailure;
    }
    return ZiStorage_SeekTo(storage, (uint64_t)target);
}

TVgStatus ZiStorage_SeekTo(TVgObject storage, uint64_t target) {
    TVgStoragePrivate *p = ZiStorage_GetPrivate(storage);
    if (!ZmAssert(p != NULL)) return kVgFailure;
    if (!p->isOpen || p->b_start == NULL) {
        ZmError_Post(kVgErrorStorageNotOpen, NULL);
        return kVgFailure;
    }
    if (target > ZcStorageMaximumPosition) {
        ZmError_Post(kVgErrorStorageReadWriteFailed, "Seeking outside the storage");
        return kVgFailure;
    }
    if (p->storageMode & ZcStorageMode_Writing) iRaiseEnd(p);
    /* a stream that cannot be sought reads on to a target past what it
     * holds; past its end it fails as a memory storage's seek does */
    if (iReadsOn(p) && target > iHeldEnd(p) && !p->buffering->reachForward(storage, p, target)) {
        if (p->eof) ZmError_Post(kVgErrorStorageReadWriteFailed, "Seeking past EOF");
        return kVgFailure;
    }
    if (iReadsOn(p) && target < p->b_offset) {
        iLosePlace(p);
        ZmError_Post(kVgErrorStorageReadWriteFailed, "Seeking back past the bytes held");
        return kVgFailure;
    }
    uint64_t first = p->b_offset, last = first + (uint64_t)(p->b_end - p->b_start);
    if (first <= target && target <= last) {
        p->b_cur = p->b_start + (target - first);
        return kVgSuccess;
    }
    p->eof = 0;
    if ((p->storageMode & ZcStorageMode_Writing) && iFlush(storage, p) != kVgSuccess) return kVgFailure;
    if (iClassSeek(storage, ZcSeekMode_Set, (int64_t)target) != kVgSuccess) return kVgFailure;
    p->b_cur = p->b_end = p->b_start;
    p->position = p->b_offset = (uint32_t)target;
    return kVgSuccess;
}

TVgStatus ZiStorage_Tell(TVgObject storage, uint32_t *position) {
    TVgStoragePrivate *p = ZiStorage_GetPrivate(storage);
    if (!ZmAssert(p != NULL)) return kVgFailure;
    *position = (uint32_t)iPosition(p);
    if (p->storageMode & ZcStorageMode_Reading) {
        p->told[1] = p->told[0];
        p->told[0] = *position;
    }
    return kVgSuccess;
}

/* Transfers ----------------------------------------------------------------------------------- */

TVgStatus ZiStorage_Read(TVgObject storage, uint32_t count, void *buffer) {
    TVgStoragePrivate *p = ZiStorage_GetPrivate(storage);
    if (!ZmAssert(p != NULL)) return kVgFailure;
    if (iCheckOpen(p, ZcStorageMode_Reading, "Storage is not open for reading") != kVgSuccess) return kVgFailure;
    if (count == 0) return kVgSuccess;
    uint8_t *to = (uint8_t *)buffer;
    uint32_t n = count;
    for (;;) {
        uint32_t available = (uint32_t)(p->b_end - p->b_cur);
        if (n <= available) {
            memcpy(to, p->b_cur, n);
            p->b_cur += n;
            return kVgSuccess;
        }
        memcpy(to, p->b_cur, available);
        p->b_cur = p->b_end;
        to += available;
        n -= available;
        if (p->eof) {
            ZmError_Post(kVgErrorStorageReadWriteFailed, "While reading");
            return kVgFailure;
        }
        if (n >= p->b_allocSize && p->buffering->bulkReads(p)) break;
        if (iFill(storage, p, n) != kVgSuccess) return kVgFailure;
    }
    /* The rest is at least a bufferful: straight into the caller's memory. */
    uint32_t request = n, room = ZcStorageMaximumPosition - p->position;
    if (request > room) request = room;
    uint32_t done = request > 0 ? iMethods(storage)->read(storage, request, to) : 0;
    if (done > request) done = request;
    p->position += done;
    p->b_offset = p->position;
    p->b_cur = p->b_end = p->b_start;
    if (done >= n) return kVgSuccess;
    ZmError_Post(kVgErrorStorageReadWriteFailed, "While reading somthing big");
    iMetEnd(p);
    return kVgFailure;
}

TVgStatus ZiStorage_Write(TVgObject storage, uint32_t count, const void *data) {
    TVgStoragePrivate *p = ZiStorage_GetPrivate(storage);
    if (!ZmAssert(p != NULL)) return kVgFailure;
    if (iCheckOpen(p, ZcStorageMode_Writing, "Storage is not open for writing") != kVgSuccess) return kVgFailure;
    if (iPosition(p) + count > ZcStorageMaximumPosition) {
        ZmError_Post(kVgErrorStorageReadWriteFailed, "While writing");
        return kVgFailure;
    }
    if (count == 0) return kVgSuccess;
    const uint8_t *from = (const uint8_t *)data;
    uint32_t n = count;
    for (;;) {
        uint8_t *limit = p->b_start + p->b_allocSize;
        if ((uint32_t)(limit - p->b_cur) >= n) {
            memcpy(p->b_cur, from, n);
            p->b_cur += n;
            return kVgSuccess;
        }
        if (n > p->b_allocSize && p->b_cur == p->b_start) break;
        uint32_t fit = (uint32_t)(limit - p->b_cur);
        memcpy(p->b_cur, from, fit);
        p->b_cur = limit;
        from += fit;
        n -= fit;
        if (iFlush(storage, p) != kVgSuccess) return kVgFailure;
    }
    /* Larger than the buffer: straight from the caller's memory. */
    const TVgStatus written = iDeviceWrite(storage, p, n, from, NULL);
    p->b_cur = p->b_end = p->b_start;
    return written;
}

TVgStatus ZiStorage_ReadDirect(TVgObject storage, uint32_t count, void *buffer, uint32_t *moved) {
    TVgStoragePrivate *p = ZiStorage_GetPrivate(storage);
    *moved = 0;
    if (!ZmAssert(p != NULL)) return kVgFailure;
    if (iCheckOpen(p, ZcStorageMode_Reading, "Storage is not open for reading") != kVgSuccess) return kVgFailure;
    if (!ZmAssert(p->b_cur == p->b_end)) return kVgFailure;
    return p->buffering->readDirect(storage, p, count, buffer, moved);
}

TVgStatus ZiStorage_WriteDirect(TVgObject storage, uint32_t count, const void *data, uint32_t *moved) {
    TVgStoragePrivate *p = ZiStorage_GetPrivate(storage);
    *moved = 0;
    if (!ZmAssert(p != NULL)) return kVgFailure;
    if (iCheckOpen(p, ZcStorageMode_Writing, "Storage is not open for writing") != kVgSuccess) return kVgFailure;
    if (!ZmAssert(p->b_cur == p->b_start && p->b_end == p->b_start)) return kVgFailure;
    if ((uint64_t)p->position + count > ZcStorageMaximumPosition) {
        ZmError_Post(kVgErrorStorageReadWriteFailed, "While writing");
        return kVgFailure;
    }
    if (iDeviceWrite(storage, p, count, data, moved) != kVgSuccess) return kVgFailure;
    return iIdle(p);
}

TVgStatus ZiStorage_Flush(TVgObject storage) {
    TVgStoragePrivate *p = ZiStorage_GetPrivate(storage);
    if (!ZmAssert(p != NULL)) return kVgFailure;
    if (!p->isOpen || p->b_start == NULL) {
        ZmError_Post(kVgErrorStorageNotOpen, NULL);
        return kVgFailure;
    }
    if ((p->storageMode & ZcStorageMode_Writing) == 0) return kVgSuccess;
    /* The buffer is handed over from its start: a position inside it that
     * is not its end is kept by seeking back after the flush. */
    iRaiseEnd(p);
    uint64_t at = iPosition(p);
    if (p->b_start == p->b_end) return kVgSuccess;
    bool atEnd = p->b_cur == p->b_end;
    if (iFlush(storage, p) != kVgSuccess) return kVgFailure;
    return atEnd ? (TVgStatus)kVgSuccess : ZiStorage_SeekTo(storage, at);
}

TVgStatus ZiStorage_CutBack(TVgObject storage, uint32_t position) {
    TVgStoragePrivate *p = ZiStorage_GetPrivate(storage);
    if (!ZmAssert(p != NULL)) return kVgFailure;
    if (iCheckOpen(p, ZcStorageMode_Writing, "Storage is not open for writing") != kVgSuccess) return kVgFailure;
    iRaiseEnd(p);
    const uint64_t first = p->b_offset, last = first + (uint64_t)(p->b_end - p->b_start);
    if (first <= position && position <= last) {
        p->b_cur = p->b_end = p->b_start + (position - first);
    } else if (ZiStorage_SeekTo(storage, position) != kVgSuccess) {
        return kVgFailure;
    }
    /* bytes the class stream already holds past the position; a storage
     * open in place keeps what lies beyond what was written */
    if (p->streamEnd > position && !(p->storageMode & ZcStorageMode_Update)) {
        if (ZiMemoryStorage_IsMemoryStorage(storage)) ZiMemoryStorage_CutBack(storage, position);
        p->streamEnd = position;
    }
    return kVgSuccess;
}

TVgBoolean ZiStorage_HasWriteFailed(TVgObject storage) {
    TVgStoragePrivate *p = ZiStorage_GetPrivate(storage);
    return p && p->writeFailed ? kVgTrue : kVgFalse;
}

uint8_t ZiStorage_GetChar(TVgObject storage) {
    TVgStoragePrivate *p = ZiStorage_GetPrivate(storage);
    if (!ZmAssert(p != NULL)) return 0;
    if (iCheckOpen(p, ZcStorageMode_Reading, "Storage is not open for reading") != kVgSuccess) return 0;
    while (p->b_cur >= p->b_end) {
        if (p->eof) {
            ZmError_Post(kVgErrorStorageReadWriteFailed, "While reading");
            return 0;
        }
        if (iFill(storage, p) != kVgSuccess) return 0;
    }
    return *p->b_cur++;
}

TVgStatus ZiStorage_UngetChar(TVgObject storage) {
    TVgStoragePrivate *p = ZiStorage_GetPrivate(storage);
    if (!ZmAssert(p != NULL) || !ZmAssert(p->b_start != NULL && p->b_cur > p->b_start)) return kVgFailure;
    --p->b_cur;
    return kVgSuccess;
}

TVgStatus ZiStorage_PutChar(TVgObject storage, uint8_t byte) {
    TVgStoragePrivate *p = ZiStorage_GetPrivate(storage);
    if (!ZmAssert(p != NULL)) return kVgFailure;
    if (iCheckOpen(p, ZcStorageMode_Writing, "Storage is not open for writing") != kVgSuccess) return kVgFailure;
    if (iPosition(p) >= ZcStorageMaximumPosition) {
        ZmError_Post(kVgErrorStorageReadWriteFailed, "While writing");
        return kVgFailure;
    }
    if (p->b_cur >= p->b_start + p->b_allocSize && iFlush(storage, p) != kVgSuccess) return kVgFailure;
    *p->b_cur++ = byte;
    return kVgSuccess;
}

TVgBoolean ZiStorage_UnputChar(TVgObject storage) {
    TVgStoragePrivate *p = ZiStorage_GetPrivate(storage);
    if (p == NULL || !(p->storageMode & ZcStorageMode_Writing) || p->b_start == NULL || p->b_cur <= p->b_start)
        return kVgFalse;
    if (p->b_end == p->b_cur) --p->b_end;
    --p->b_cur;
    return kVgTrue;
}

/* Size and end ------------------------------------------------------------------------------ */

TVgStatus ZiStorage_GetSize(TVgObject storage, uint32_t *size) {
    TVgStoragePrivate *p = ZiStorage_GetPrivate(storage);
    if (!ZmAssert(p != NULL)) return kVgFailure;
    return iCachedSize(storage, p, size);
}

/* Asked before every record a file reads, so from the cache: a file's
 * size from its class costs a seek to the end and back (and, for a
 * stream, the stream's buffer). */
TVgBoolean ZiStorage_GetRemaining(TVgObject storage, uint64_t *remaining) {
    TVgStoragePrivate *p = ZiStorage_GetPrivate(storage);
    if (p == NULL || !p->isOpen || !(p->storageMode & ZcStorageMode_Reading)) return kVgFalse;
    /* a stream that cannot be sought is read on only when it must be */
    if (iReadsOn(p) && !p->sizeKnown) return kVgFalse;
    uint32_t size = 0;
    if (iCachedSize(storage, p, &size) != kVgSuccess) return kVgFalse;
    uint64_t at = iPosition(p);
    *remaining = size > at ? size - at : 0;
    return kVgTrue;
}

TVgBoolean ZiStorage_HoldsAtLeast(TVgObject storage, uint64_t count) {
    TVgStoragePrivate *p = ZiStorage_GetPrivate(storage);
    if (p == NULL || !p->isOpen || !(p->storageMode & ZcStorageMode_Reading)) return kVgTrue;
    if (iReadsOn(p) && !p->sizeKnown) {
        /* what it reads on to is the data the read goes on to take */
        return p->buffering->lookAhead(storage, p, iPosition(p) + count) ? kVgTrue : kVgFalse;
    }
    uint64_t remaining = 0;
    return !ZiStorage_GetRemaining(storage, &remaining) || count <= remaining ? kVgTrue : kVgFalse;
}

void ZiStorage_ForgetSize(TVgObject storage) {
    TVgStoragePrivate *p = ZiStorage_GetPrivate(storage);
    if (p == NULL) return;
    p->size = 0;
    p->sizeKnown = 0;
}

TVgStatus ZiStorage_IsEndOfFile(TVgObject storage, TVgBoolean *isEnd) {
    TVgStoragePrivate *p = ZiStorage_GetPrivate(storage);
    if (!ZmAssert(p != NULL)) return kVgFailure;
    if (!p->isOpen) {
        ZmError_Post(kVgErrorStorageNotOpen, "Checking for EOF");
        return kVgFailure;
    }
    if ((p->storageMode & ZcStorageMode_Writing) && p->b_cur > p->b_end) {
        p->b_end = p->b_cur;
        *isEnd = kVgTrue;
        return kVgSuccess;
    }
    *isEnd = p->b_cur >= p->b_end && p->eof ? kVgTrue : kVgFalse;
    return kVgSuccess;
}

TVgBoolean ZiStorage_CanReachAnywhere(TVgObject storage) {
    TVgStoragePrivate *p = ZiStorage_GetPrivate(storage);
    if (p == NULL || !p->isOpen || p->b_start == NULL) return kVgFalse;
    if ((p->storageMode & ZcStorageMode_Reading) && (p->buffering->reachesAnywhere || (p->b_offset == 0 && p->eof)))
        return kVgTrue;
    /* where the class stream stands already: a stream that cannot be sought
     * (a pipe) refuses even that */
    return iClassSeek(storage, ZcSeekMode_Set, p->position) == kVgSuccess ? kVgTrue : kVgFalse;
}

TVgStatus ZiStorage_GetString(TVgObject storage, TVgObject *string) {
    *string = NULL;
    TVgStorageClassMethods *m = ZiStorage_IsStorage(storage) ? iMethods(storage) : NULL;
    if (m == NULL || m->getString == NULL) return kVgSuccess;
    return m->getString(storage, string);
}

void ZiStorage_SetEOF(TVgObject storage) {
    TVgStoragePrivate *p = ZiStorage_GetPrivate(storage);
    if (ZmAssert(p != NULL)) p->eof = 1;
}

void ZiStorage_SetCannotSeek(TVgObject storage) {
    TVgStoragePrivate *p = ZiStorage_GetPrivate(storage);
    if (ZmAssert(p != NULL)) p->cannotSeek = 1;
}

void ZiStorage_KeepFrom(TVgObject storage, uint32_t position) {
    TVgStoragePrivate *p = ZiStorage_GetPrivate(storage);
    if (ZmAssert(p != NULL)) p->keptFrom = position;
}

void ZiStorage_ReadAsStream(TVgObject storage) {
    TVgStoragePrivate *p = ZiStorage_GetPrivate(storage);
    if (!ZmAssert(p != NULL) || !p->isOpen || !(p->storageMode & ZcStorageMode_Reading)) return;
    p->storageMode |= ZcStorageMode_Stream;
    p->told[0] = p->told[1] = p->keptFrom = ZcStorageNotTold;
    iChooseBuffering(p);
}

/* The data exports ----------------------------------------------------------------------------- */

TVgStatus ZiStorage_GetData(TVgObject storage, uint32_t offset, uint32_t count, void *data, uint32_t *sizeRead) {
    TVgStoragePrivate *p = ZiStorage_GetPrivate(storage);
    if (!ZmAssert(p != NULL)) return kVgFailure;
    if (p->isOpen) {
        ZmError_Post(kVgErrorStorageIsOpen, "VgStorage_GetData");
        return kVgFailure;
    }
    return iTransferData(storage, ZcStorageMode_Reading, ZcStorageMode_Reading, offset, count, data, NULL, sizeRead);
}

TVgStatus ZiStorage_SetData(TVgObject storage, uint32_t offset, uint32_t count, const void *data,
                            uint32_t *sizeWritten) {
    TVgStoragePrivate *p = ZiStorage_GetPrivate(storage);
    if (!ZmAssert(p != NULL)) return kVgFailure;
    if (p->isOpen) {
        ZmError_Post(kVgErrorStorageIsOpen, "VgStorage_SetData");
        return kVgFailure;
    }
    return iTransferData(storage, ZcStorageMode_Update, ZcStorageMode_Writing, offset, count, NULL, data, sizeWritten);
}

}  // extern "C"
