/*
 * The memory storage ('mems'): a storage whose bytes lie in one block, a
 * library-owned one that grows as it is written or a caller's block of
 * fixed capacity. Image data of pixmaps, textures and markers is kept in
 * memory storages and read in place through ZiMemoryStorage_PeekBuffer.
 */
#ifndef ZI_MEMORY_STORAGE_H
#define ZI_MEMORY_STORAGE_H

#include "Object/Storage/Storage.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TVgMemoryStoragePrivate {
    uint8_t *buffer;
    uint32_t offset;
    uint32_t dataSize;
    uint32_t bufferSize;
    uint32_t ownsBuffer; /* buffer is the storage's own block: it may grow it */
    /* The block the storage must free, when it holds one: the buffer itself,
     * or a block a caller's buffer was set inside of. */
    uint8_t *ownedBlock;
    uint32_t ownedSize;
} TVgMemoryStoragePrivate;

/* The creation record, also used when the contents are replaced. */
typedef struct TVgMemoryStorageData {
    const uint8_t *buffer;
    uint32_t copyBuffer;
    uint32_t ownsBuffer;
    uint32_t validSize;
    uint32_t bufferSize;
} TVgMemoryStorageData;

typedef TVgBoolean (*TVgMemoryStorageResizeMethod)(TVgObject storage, uint32_t extra);

typedef struct TVgMemoryStorageClass {
    TVgMemoryStorageResizeMethod resize;
} TVgMemoryStorageClass;

extern TVgXObjectClass ZgMemoryStorageClass;

TVgStatus ZiMemoryStorage_RegisterClass(void);
TVgBoolean ZiMemoryStorage_IsMemoryStorage(TVgObject object);

TVgObject ZiMemoryStorage_New(const unsigned char *buffer, uint32_t validSize);
TVgObject ZiMemoryStorage_NewBuffer(unsigned char *buffer, uint32_t validSize, uint32_t bufferSize);
TVgObject ZiMemoryStorage_NewWithParameters(const unsigned char *buffer, TVgBoolean copyBuffer, TVgBoolean ownsBuffer,
                                            uint32_t validSize, uint32_t bufferSize);
/* Replaces the contents (the storage must be closed). */
TVgStatus ZiMemoryStorage_Set(TVgObject storage, const unsigned char *buffer, TVgBoolean copyBuffer,
                              TVgBoolean ownsBuffer, uint32_t validSize, uint32_t bufferSize);
TVgStatus ZiMemoryStorage_GetBuffer(TVgObject storage, unsigned char **buffer, uint32_t *validSize,
                                    uint32_t *bufferSize);
/* The same answer without the open test; the buffer size may be NULL. */
TVgStatus ZiMemoryStorage_PeekBuffer(TVgObject storage, unsigned char **buffer, uint32_t *validSize,
                                     uint32_t *bufferSize);
/* Forgets the bytes from the size on (no more are kept than were valid). */
void ZiMemoryStorage_CutBack(TVgObject storage, uint32_t size);
/* The class type one level below 'mems', kVgObjectTypeInvalid for a plain
 * memory storage. */
TVgObjectType ZiMemoryStorage_GetType(TVgObject storage);

#ifdef __cplusplus
}
#endif

#endif
