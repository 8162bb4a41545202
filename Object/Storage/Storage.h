/*
 * The storage base class ('strg'): the byte stream under a file object.
 * It owns the buffer of an open storage and all buffering (fill, flush,
 * seeks inside and outside the buffer, end of file, the size cache); each
 * concrete class supplies raw stream methods found by method code.
 */
#ifndef ZI_STORAGE_H
#define ZI_STORAGE_H

#include "VgStorage.h"

#include "Object/Object.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Storage modes, the mode argument of the class open and reopen methods. */
enum {
    ZcStorageMode_Reading = 1,
    ZcStorageMode_Writing = 2,
    ZcStorageMode_Update = 4,
    ZcStorageMode_Text = 8,
    ZcStorageMode_Stream = 16
};

enum { ZcSeekMode_Set = 0, ZcSeekMode_Current = 1, ZcSeekMode_End = 2 };

enum { ZcStorageBufferSize = 4096, ZcStorageMinimumBufferSize = 128, ZcStorageHistory = 16 };

/* Positions and sizes of a storage never pass this; a seek, transfer or
 * growth that would fails instead of wrapping. */
#define ZcStorageMaximumPosition 0xFFFFFFFFu
#define ZcStorageNotTold 0xFFFFFFFFu

/* How an open storage's buffer holds what it read (Storage.cpp). */
typedef struct TVgStorageBuffering TVgStorageBuffering;

typedef struct TVgStoragePrivate {
    TVgObject attachment; /* the file that uses the storage, not counted */
    uint32_t storageMode; /* 0 while closed */
    uint32_t b_offset; /* position of the byte at b_start */
    uint32_t b_requestSize;
    uint32_t b_allocSize;
    uint8_t *b_start;
    uint8_t *b_cur;
    uint8_t *b_end; /* reading: end of valid bytes; writing: high-water mark (raised lazily) */
    uint32_t position;
    uint32_t size;
    uint8_t sizeKnown;
    uint8_t isOpen;
    uint8_t eof;
    /* A write of this opening came up short (a full device, a block that
     * cannot grow): what follows it is not what was written, so the close
     * fails too. */
    uint8_t writeFailed;
    /* The class stream cannot be sought (a pipe, a console): while reading,
     * a position further on is read on to. */
    uint8_t cannotSeek;
    /* The end of what the class stream was given since the storage was
     * opened for writing. */
    uint32_t streamEnd;
    /* Chosen with the mode: a ring of a bufferful, or, for a stream that
     * cannot be sought open for reading by what may go back, a buffer that
     * keeps every byte from the first, so any position already read is gone
     * back to. NULL while closed. */
    const TVgStorageBuffering *buffering;
    /* The last two positions told while reading (ZcStorageNotTold for
     * none): a reader that asks where it stands may come back there (to a
     * record's start, told again past its header), so the ring of a stream
     * that cannot be sought keeps the bytes from them on. */
    uint32_t told[2];
    /* The position the reader named to be kept (ZcStorageNotTold for none):
     * the ring of a stream that cannot be sought keeps the bytes from it
     * on, however far the reader reads, until another is named. */
    uint32_t keptFrom;
} TVgStoragePrivate;

typedef TVgStatus (*TVgStorageOpenMethod)(TVgObject storage, uint32_t mode);
typedef TVgStatus (*TVgStorageCloseMethod)(TVgObject storage);
/* The class seek takes the distance in 64 bits, so every position up to
 * 4 GiB - 1 can be reached from any origin. */
typedef TVgStatus (*TVgStorageSeekMethod)(TVgObject storage, uint32_t origin, int64_t offset);
typedef TVgStatus (*TVgStorageTellMethod)(TVgObject storage, uint32_t *position);
typedef uint32_t (*TVgStorageReadMethod)(TVgObject storage, uint32_t count, void *buffer);
typedef uint32_t (*TVgStorageWriteMethod)(TVgObject storage, uint32_t count, const void *data);
typedef TVgStatus (*TVgStorageEndOfFileMethod)(TVgObject storage, TVgBoolean *isEnd);
typedef TVgStatus (*TVgStorageSizeMethod)(TVgObject storage, uint32_t *size);
typedef TVgStatus (*TVgStorageGetStringMethod)(TVgObject storage, TVgObject *string);

/* The class data of 'strg': one record per storage class. */
typedef struct TVgStorageClassMethods {
    TVgStorageOpenMethod open;
    TVgStorageOpenMethod reopen;
    TVgStorageCloseMethod close;
    TVgStorageSeekMethod seek;
    TVgStorageTellMethod tell;
    TVgStorageReadMethod read;
    TVgStorageWriteMethod write;
    TVgStorageEndOfFileMethod eof;
    TVgStorageSizeMethod size;
    TVgStorageGetStringMethod getString;
    uint8_t newLineChar;
} TVgStorageClassMethods;

extern TVgXObjectClass ZgStorageClass;

TVgStatus ZiStorage_RegisterClasses(void);
TVgXFunctionPointer ZiStorage_MetaHandler(TVgXMethodType methodType);

/* True for an object whose class lies under 'shrd' / 'strg'. */
TVgBoolean ZiStorage_IsStorage(TVgObject object);
TVgStoragePrivate *ZiStorage_GetPrivate(TVgObject storage);
TVgStorageClassMethods *ZiStorageClass_GetPrivate(TVgXObjectClass objectClass);
/* The class type one level below 'strg', or kVgObjectTypeInvalid. */
TVgObjectType ZiStorage_GetType(TVgObject storage);
/* The type one level below the given level's type, for storages whose
 * class path has the type at that depth; kVgObjectTypeInvalid otherwise. */
TVgObjectType ZiStorage_GetTypeBelow(TVgObject storage, uint32_t depth, TVgObjectType type);

TVgStatus ZiStorage_Open(TVgObject storage, uint32_t mode);
TVgStatus ZiStorage_Reopen(TVgObject storage, uint32_t mode);
TVgStatus ZiStorage_Close(TVgObject storage);
TVgStatus ZiStorage_Abort(TVgObject storage);
TVgBoolean ZiStorage_IsOpen(TVgObject storage);
TVgBoolean ZiStorage_IsWriting(TVgObject storage);
TVgStatus ZiStorage_Attach(TVgObject storage, TVgObject file);
TVgStatus ZiStorage_Detach(TVgObject storage, TVgObject file);

/* The offset is a signed 32-bit distance from the origin; the target is
 * computed in 64 bits and must lie in 0 .. 4 GiB - 1. */
TVgStatus ZiStorage_Seek(TVgObject storage, uint32_t origin, int32_t offset);
TVgStatus ZiStorage_SeekTo(TVgObject storage, uint64_t target);
TVgStatus ZiStorage_Tell(TVgObject storage, uint32_t *position);
TVgStatus ZiStorage_Read(TVgObject storage, uint32_t count, void *buffer);
TVgStatus ZiStorage_Write(TVgObject storage, uint32_t count, const void *data);
/* Bulk transfers of a bufferful or more between the class stream and the
 * caller's memory, for a storage whose buffer holds nothing unread (reading)
 * or nothing at all (writing); the buffer starts again after the bytes
 * moved, which `moved` tells. A read that comes up short marks the end of
 * the data and posts "While reading", a short write marks the failed write
 * and posts "While writing", as a fill or a flush meeting the same end
 * would; the file's idle step follows a complete transfer. */
TVgStatus ZiStorage_ReadDirect(TVgObject storage, uint32_t count, void *buffer, uint32_t *moved);
TVgStatus ZiStorage_WriteDirect(TVgObject storage, uint32_t count, const void *data, uint32_t *moved);
/* Hands what the buffer holds to the class stream now (a storage open for
 * writing; one open for reading answers success). */
TVgStatus ZiStorage_Flush(TVgObject storage);
/* Takes back what was written from the position on (a record that failed
 * half written) and goes there: the buffer drops it, and a memory storage
 * that was already given some of it forgets them. */
TVgStatus ZiStorage_CutBack(TVgObject storage, uint32_t position);
/* True once a write since the storage was opened came up short. */
TVgBoolean ZiStorage_HasWriteFailed(TVgObject storage);
/* The next byte, or 0 when none could be read. */
uint8_t ZiStorage_GetChar(TVgObject storage);
TVgStatus ZiStorage_UngetChar(TVgObject storage);
TVgStatus ZiStorage_PutChar(TVgObject storage, uint8_t byte);
/* Takes back the last byte written into the buffer (the text writer's
 * indentation tab); false when the buffer holds none. */
TVgBoolean ZiStorage_UnputChar(TVgObject storage);

TVgStatus ZiStorage_GetSize(TVgObject storage, uint32_t *size);
/* The bytes between the position and the size, when the size is known or
 * can be had; false when it cannot be told. Nothing is posted. */
TVgBoolean ZiStorage_GetRemaining(TVgObject storage, uint64_t *remaining);
/* Whether at least `count` bytes lie past the position: a stream that
 * cannot be sought reads on as far as that, holding what it read from the
 * position on, and no further than its data; one whose size cannot be told
 * answers true. Only a shortage of memory on the way is posted. */
TVgBoolean ZiStorage_HoldsAtLeast(TVgObject storage, uint64_t count);
/* For the classes: what the storage stands on was replaced (a block, a
 * stream, a path), so the size it cached is no longer known. */
void ZiStorage_ForgetSize(TVgObject storage);
TVgStatus ZiStorage_IsEndOfFile(TVgObject storage, TVgBoolean *isEnd);
/* Whether any position of the data can be gone to and come back from: the
 * class stream can be sought, or the buffer holds all the data. Nothing is
 * posted. */
TVgBoolean ZiStorage_CanReachAnywhere(TVgObject storage);
TVgStatus ZiStorage_GetString(TVgObject storage, TVgObject *string);
/* For the class methods: the class stream has reached the end of its data
 * or of its room. */
void ZiStorage_SetEOF(TVgObject storage);
/* For the class open methods: the class stream cannot be sought, so a
 * storage open for reading reads on to what it is asked for, and keeps all
 * it reads unless it is read as a stream. */
void ZiStorage_SetCannotSeek(TVgObject storage);
/* For the reader: it may come back to the position from anywhere it reads
 * on to (the start of the record it reads at the root), so a stream that
 * cannot be sought keeps the bytes from there on until another position is
 * named; ZcStorageNotTold keeps none. A storage that can be sought, or
 * keeps all it reads, goes back anyway. */
void ZiStorage_KeepFrom(TVgObject storage, uint32_t position);
/* For the file's open, once the header has told a stream-mode file with
 * no table of contents: the read never goes back before where it stands,
 * so from here on the storage keeps no more than a ring of what it read. */
void ZiStorage_ReadAsStream(TVgObject storage);
uint8_t ZiStorage_GetNewLineChar(TVgObject storage);

TVgStatus ZiStorage_GetData(TVgObject storage, uint32_t offset, uint32_t count, void *data, uint32_t *sizeRead);
TVgStatus ZiStorage_SetData(TVgObject storage, uint32_t offset, uint32_t count, const void *data,
                            uint32_t *sizeWritten);

/* The one-byte paths the text scanner and writer take on the buffer
 * pointers directly; they fall back to the calls above at the buffer's
 * edges, and respect the open mode (a byte is never read from a storage
 * open for writing, nor written into one open for reading). */
static inline uint8_t ZiStorage_FastGetChar(TVgObject storage, TVgStoragePrivate *p) {
    if ((p->storageMode & ZcStorageMode_Reading) && p->b_cur < p->b_end) return *p->b_cur++;
    return ZiStorage_GetChar(storage);
}

static inline TVgStatus ZiStorage_FastUngetChar(TVgObject storage, TVgStoragePrivate *p) {
    if ((p->storageMode & ZcStorageMode_Reading) && p->b_start < p->b_cur) {
        --p->b_cur;
        return kVgSuccess;
    }
    return ZiStorage_UngetChar(storage);
}

static inline TVgStatus ZiStorage_FastPutChar(TVgObject storage, TVgStoragePrivate *p, uint8_t byte) {
    if ((p->storageMode & ZcStorageMode_Writing) && p->b_cur < p->b_start + p->b_allocSize &&
        (uint64_t)p->b_offset + (uint64_t)(p->b_cur - p->b_start) < ZcStorageMaximumPosition) {
        *p->b_cur++ = byte;
        return kVgSuccess;
    }
    return ZiStorage_PutChar(storage, byte);
}

#ifdef __cplusplus
}
#endif

#endif
