/*
 * The memory storage: its class methods over one block and the replacement
 * of its contents. The block the storage allocated is always its own: it is
 * grown when written past and freed when replaced or disposed, except while
 * a caller's buffer that lies inside it is in use.
 */
#include "Object/Storage/MemoryStorage.h"

#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <string.h>

// Keeps a storage's bytes in one memory block and serves the open, seek, read and write calls that
// the base class in Storage.cpp makes through its method table. Creation and replacement both go
// through iReplace, which decides whether the block is copied, taken over or borrowed. The methods
// share the offset, the valid size and the capacity, and keep offset <= dataSize <= bufferSize.
// Registration has to come first, because the private and class records are found through offsets
// held in the registered class.
TVgXObjectClass ZgMemoryStorageClass;

namespace {

enum { kMemoryDepth = 2 };

// NULL unless the class path has 'mems' at depth 2, below shared and storage. A subclass has a
// longer path and passes too, and its memory part lies at the same instance offset.
TVgMemoryStoragePrivate *iPrivate(TVgObject storage) {
    if (!ZiStorage_IsStorage(storage) || ZgMemoryStorageClass == NULL) return NULL;
    TVgXObjectClass c = storage->header.objectClass;
    if (c->nTypes <= kMemoryDepth || c->types[kMemoryDepth] != kVgStorageTypeMemory) return NULL;
    return (TVgMemoryStoragePrivate *)((char *)storage + ZgMemoryStorageClass->instanceOffset);
}

// Starts from the storage's own class, not the memory class, so a subclass's resize method is the
// one found. The storage must already have passed iPrivate.
TVgMemoryStorageClass *iClass(TVgObject storage) {
    return (TVgMemoryStorageClass *)((char *)storage->header.objectClass + ZgMemoryStorageClass->classOffset);
}

// The end address counts as inside, so an empty buffer just behind the last byte still keeps the
// block.
bool iLiesInside(const uint8_t *pointer, const uint8_t *block, uint32_t size) {
    return block != NULL && pointer >= block && pointer <= block + size;
}

// Leaves p->buffer as it was, possibly pointing into the freed block, so a caller must set or
// clear it afterwards.
void iReleaseOwned(TVgMemoryStoragePrivate *p) {
    ZiMemory_Free(p->ownedBlock);
    p->ownedBlock = NULL;
    p->ownedSize = 0;
}

// Three cases, tested in this order: no buffer empties the storage, copyBuffer makes a private
// copy, and otherwise the caller's pointer is used as it stands. copyBuffer therefore wins when
// ownsBuffer is set as well.
TVgStatus iReplace(TVgMemoryStoragePrivate *p, const TVgMemoryStorageData *data) {
    if (data->buffer == NULL) {
        iReleaseOwned(p);
        p->buffer = NULL;
        p->bufferSize = 0;
        p->dataSize = 0;
        p->ownsBuffer = 0;
        p->offset = 0;
        return kVgSuccess;
    }
    if (data->copyBuffer) {
        /* A fresh block first: the source may lie inside the old one. */
        uint8_t *block = (uint8_t *)ZiMemory_Allocate(data->validSize);
        // Nothing has been changed yet, so a failed allocation leaves the old contents in place.
        if (block == NULL) return kVgFailure;
        memcpy(block, data->buffer, data->validSize);
        iReleaseOwned(p);
        p->buffer = p->ownedBlock = block;
        // A copy has no spare room: the capacity is the valid size, and data->bufferSize is
        // ignored.
        p->ownedSize = p->bufferSize = p->dataSize = data->validSize;
        p->ownsBuffer = 1;
        p->offset = 0;
        return kVgSuccess;
    }
    uint8_t *buffer = (uint8_t *)data->buffer;
    if (data->ownsBuffer) {
        // The storage may be handed the block it already owns, for instance with new sizes;
        // freeing it here would leave the buffer dangling.
        if (buffer != p->ownedBlock) iReleaseOwned(p);
        p->ownedBlock = buffer;
        p->ownedSize = data->bufferSize;
    } else if (!iLiesInside(buffer, p->ownedBlock, p->ownedSize)) {
        // A borrowed buffer elsewhere makes the old block useless. One inside it, say at
        // ownedBlock + 16, needs the block kept until the next replacement or disposal.
        iReleaseOwned(p);
    }
    p->buffer = buffer;
    // Set only when the buffer is the start of the owned block. For ownedBlock + 16 it is 0, so
    // iMemory_Resize never reallocates a pointer into the middle of a block.
    p->ownsBuffer = buffer == p->ownedBlock ? 1 : 0;
    p->bufferSize = data->bufferSize;
    /* Never more valid bytes than the block holds. */
    p->dataSize = data->validSize <= data->bufferSize ? data->validSize : data->bufferSize;
    p->offset = 0;
    return kVgSuccess;
}

/* Class methods ------------------------------------------------------------------------------ */

TVgStatus iMemory_RegisterMethod(TVgXObjectClass objectClass, void *classPrivate) {
    TVgMemoryStorageClass *m = (TVgMemoryStorageClass *)classPrivate;
    if (!ZmAssert(m != NULL)) return kVgFailure;
    // Looked up once for the class being registered, so iMemory_Write can call it straight from
    // the class record.
    m->resize = (TVgMemoryStorageResizeMethod)ZiObjectClass_GetMethod(objectClass, kVgXMethodTypeMemoryStorageResize);
    return kVgSuccess;
}

TVgStatus iMemory_New(TVgObject, void *privateData, const void *parameters) {
    TVgMemoryStoragePrivate *p = (TVgMemoryStoragePrivate *)privateData;
    // Must precede iReplace, which reads ownedBlock and would otherwise free a stray pointer.
    memset(p, 0, sizeof *p);
    static const TVgMemoryStorageData empty = {NULL, 0, 0, 0, 0};
    return iReplace(p, parameters ? (const TVgMemoryStorageData *)parameters : &empty);
}

void iMemory_Delete(TVgObject storage, void *privateData) {
    TVgMemoryStoragePrivate *p = (TVgMemoryStoragePrivate *)privateData;
    /* Closed first, while the block is still there to take a flush. */
    if (ZiStorage_IsOpen(storage)) ZiStorage_Close(storage);
    iReleaseOwned(p);
    p->buffer = NULL;
    p->offset = 0;
}

TVgStatus iMemory_Open(TVgObject storage, uint32_t mode) {
    TVgMemoryStoragePrivate *p = iPrivate(storage);
    // Only the valid size drops to 0; the block and its capacity stay and are written over.
    if (mode & ZcStorageMode_Writing) p->dataSize = 0;
    p->offset = 0;
    return kVgSuccess;
}

TVgStatus iMemory_Close(TVgObject) { return kVgSuccess; }

// Bounded by the valid bytes, not the capacity. With dataSize 10, End and -3 give 7, and 10 itself
// is allowed, but End and +1 give 11 and fail.
TVgStatus iMemory_Seek(TVgObject storage, uint32_t origin, int64_t offset) {
    TVgMemoryStoragePrivate *p = iPrivate(storage);
    int64_t base = origin == ZcSeekMode_Current ? p->offset : origin == ZcSeekMode_End ? p->dataSize : 0;
    int64_t target = base + offset;
    if (target < 0 || target > (int64_t)p->dataSize) {
        ZmError_Post(kVgErrorStorageReadWriteFailed, "Seeking past EOF");
        return kVgFailure;
    }
    p->offset = (uint32_t)target;
    return kVgSuccess;
}

TVgStatus iMemory_Tell(TVgObject storage, uint32_t *position) {
    *position = iPrivate(storage)->offset;
    return kVgSuccess;
}

uint32_t iMemory_Read(TVgObject storage, uint32_t count, void *buffer) {
    TVgMemoryStoragePrivate *p = iPrivate(storage);
    uint32_t n = count;
    // Reaching the end exactly also marks it: with dataSize 10 and offset 6, a read of 4 returns
    // all 4 and sets the end, so the reader need not ask again.
    if ((uint64_t)p->offset + n >= p->dataSize) {
        ZiStorage_SetEOF(storage);
        n = p->dataSize - p->offset;
    }
    if (n == 0) return 0;
    memcpy(buffer, p->buffer + p->offset, n);
    p->offset += n;
    return n;
}

uint32_t iMemory_Write(TVgObject storage, uint32_t count, const void *data) {
    TVgMemoryStoragePrivate *p = iPrivate(storage);
    uint32_t n = count;
    if ((uint64_t)p->offset + n > p->bufferSize) {
        // Resize adds n to the valid size, not to the offset. With dataSize and bufferSize 100,
        // offset 60 and n 50, the block grows to 150 although the write ends at 110.
        TVgMemoryStorageResizeMethod resize = iClass(storage)->resize;
        if (resize == NULL || !resize(storage, n)) {
            // Without growth only what fits is written; iDeviceWrite sees the short count and
            // fails the storage.
            n = p->bufferSize - p->offset;
            ZiStorage_SetEOF(storage);
        }
    }
    if (n == 0) return 0;
    memcpy(p->buffer + p->offset, data, n);
    p->offset += n;
    // Writing over earlier bytes does not shorten the data; only a write past the valid end moves
    // it.
    if (p->offset > p->dataSize) p->dataSize = p->offset;
    return n;
}

TVgStatus iMemory_EndOfFile(TVgObject storage, TVgBoolean *isEnd) {
    TVgMemoryStoragePrivate *p = iPrivate(storage);
    ZmAssert(p->offset <= p->dataSize);
    *isEnd = p->offset == p->dataSize ? kVgTrue : kVgFalse;
    return kVgSuccess;
}

TVgStatus iMemory_Size(TVgObject storage, uint32_t *size) {
    *size = iPrivate(storage)->dataSize;
    return kVgSuccess;
}

/* Grows the storage's own block to the valid size plus the extra bytes; a
 * caller's block is never grown. A storage without a block allocates one,
 * and owns it. */
TVgBoolean iMemory_Resize(TVgObject storage, uint32_t extra) {
    TVgMemoryStoragePrivate *p = iPrivate(storage);
    if (p->buffer != NULL && !p->ownsBuffer) return kVgFalse;
    uint64_t size = (uint64_t)p->dataSize + extra;
    if (size > ZcStorageMaximumPosition) return kVgFalse;
    // ownsBuffer guarantees that this is the start of an allocation. The fields change only after
    // success, so a failure leaves the storage describing its old block.
    uint8_t *grown = (uint8_t *)ZiMemory_Reallocate(p->buffer, (uint32_t)size);
    if (grown == NULL) return kVgFalse;
    p->buffer = p->ownedBlock = grown;
    p->bufferSize = p->ownedSize = (uint32_t)size;
    p->ownsBuffer = 1;
    return kVgTrue;
}

// Open, close and resize are answered here and not by the virtual handler below; iMovesBytes in
// Storage.cpp has them among the methods it checks before a storage is opened.
TVgXFunctionPointer iMemory_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectClassRegister: return (TVgXFunctionPointer)iMemory_RegisterMethod;
        case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)iMemory_New;
        case kVgXMethodTypeObjectDelete: return (TVgXFunctionPointer)iMemory_Delete;
        case kVgXMethodTypeStorageOpen: return (TVgXFunctionPointer)iMemory_Open;
        case kVgXMethodTypeStorageClose: return (TVgXFunctionPointer)iMemory_Close;
        case kVgXMethodTypeMemoryStorageResize: return (TVgXFunctionPointer)iMemory_Resize;
        default: return NULL;
    }
}

/* Inherited by subclasses. */
TVgXFunctionPointer iMemory_VirtualMetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeStorageSeek: return (TVgXFunctionPointer)iMemory_Seek;
        case kVgXMethodTypeStorageTell: return (TVgXFunctionPointer)iMemory_Tell;
        case kVgXMethodTypeStorageRead: return (TVgXFunctionPointer)iMemory_Read;
        case kVgXMethodTypeStorageWrite: return (TVgXFunctionPointer)iMemory_Write;
        case kVgXMethodTypeStorageEndOfFile: return (TVgXFunctionPointer)iMemory_EndOfFile;
        case kVgXMethodTypeStorageGetSize: return (TVgXFunctionPointer)iMemory_Size;
        default: return NULL;
    }
}

}  // namespace

extern "C" {

// Called by ZiStorage_RegisterClasses after the storage class, the parent named here, has been
// registered.
TVgStatus ZiMemoryStorage_RegisterClass(void) {
    ZgMemoryStorageClass = ZiObjectHierarchy_RegisterClassByType(
        kVgSharedTypeStorage, kVgStorageTypeMemory, "Memory", iMemory_MetaHandler, iMemory_VirtualMetaHandler,
        sizeof(TVgMemoryStorageClass), sizeof(TVgMemoryStoragePrivate));
    return ZgMemoryStorageClass ? kVgSuccess : kVgFailure;
}

TVgBoolean ZiMemoryStorage_IsMemoryStorage(TVgObject object) { return iPrivate(object) ? kVgTrue : kVgFalse; }

TVgObject ZiMemoryStorage_NewWithParameters(const unsigned char *buffer, TVgBoolean copyBuffer, TVgBoolean ownsBuffer,
                                            uint32_t validSize, uint32_t bufferSize) {
    if (ZgMemoryStorageClass == NULL) return NULL;
    TVgMemoryStorageData data = {buffer, copyBuffer, ownsBuffer, validSize, bufferSize};
    return ZmObject_New(ZgMemoryStorageClass, &data);
}

TVgObject ZiMemoryStorage_New(const unsigned char *buffer, uint32_t validSize) {
    return ZiMemoryStorage_NewWithParameters(buffer, kVgTrue, kVgTrue, validSize, validSize);
}

// The caller keeps ownership and must keep the block alive while the storage uses it. Writes past
// bufferSize come up short, since a borrowed block is not grown.
TVgObject ZiMemoryStorage_NewBuffer(unsigned char *buffer, uint32_t validSize, uint32_t bufferSize) {
    return ZiMemoryStorage_NewWithParameters(buffer, kVgFalse, kVgFalse, validSize, bufferSize);
}

TVgStatus ZiMemoryStorage_Set(TVgObject storage, const unsigned char *buffer, TVgBoolean copyBuffer,
                              TVgBoolean ownsBuffer, uint32_t validSize, uint32_t bufferSize) {
    TVgMemoryStoragePrivate *p = iPrivate(storage);
    if (!ZmAssert(p != NULL)) return kVgFailure;
    TVgMemoryStorageData data = {buffer, copyBuffer, ownsBuffer, validSize, bufferSize};
    if (iReplace(p, &data) != kVgSuccess) return kVgFailure;
    // The base class caches the size, and ZiStorage_GetSize would go on answering with the old
    // length.
    ZiStorage_ForgetSize(storage);
    return kVgSuccess;
}

// Hands out the storage's own pointer, not a copy: a later growth, replacement or disposal can
// make it invalid.
TVgStatus ZiMemoryStorage_PeekBuffer(TVgObject storage, unsigned char **buffer, uint32_t *validSize,
                                     uint32_t *bufferSize) {
    TVgMemoryStoragePrivate *p = iPrivate(storage);
    if (!ZmAssert(p != NULL)) return kVgFailure;
    *buffer = p->buffer;
    *validSize = p->dataSize;
    if (bufferSize) *bufferSize = p->bufferSize;
    return kVgSuccess;
}

TVgStatus ZiMemoryStorage_GetBuffer(TVgObject storage, unsigned char **buffer, uint32_t *validSize,
                                    uint32_t *bufferSize) {
    // While the storage is open, bytes already written may still wait in the base class's buffer
    // and be absent from the block.
    if (ZiStorage_IsOpen(storage)) {
        ZmError_Post(kVgErrorStorageInUse, "VgMemoryStorage_GetBuffer");
        return kVgFailure;
    }
    return ZiMemoryStorage_PeekBuffer(storage, buffer, validSize, bufferSize);
}

void ZiMemoryStorage_CutBack(TVgObject storage, uint32_t size) {
    TVgMemoryStoragePrivate *p = iPrivate(storage);
    if (p == NULL || size >= p->dataSize) return;
    p->dataSize = size;
    // Keeps the offset within the valid bytes: cutting 100 bytes to 50 with the offset at 80 moves
    // it to 50. The capacity is unchanged.
    if (p->offset > size) p->offset = size;
}

TVgObjectType ZiMemoryStorage_GetType(TVgObject storage) {
    return ZiStorage_GetTypeBelow(storage, kMemoryDepth, kVgStorageTypeMemory);
}

}  // extern "C"
