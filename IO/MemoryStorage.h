/*
 * Memory storage objects: a storage that keeps its bytes in a block of its
 * own. Storage pixmaps keep their images in one.
 */
#ifndef ZI_MEMORY_STORAGE_H
#define ZI_MEMORY_STORAGE_H

#include "VgTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A new memory storage holding its own copy of the bytes, or NULL. */
TVgObject ZiMemoryStorage_New(const unsigned char *buffer, uint32_t validSize);
/* The storage's buffer and valid size, without opening it. */
TVgStatus ZiMemoryStorage_PeekBuffer(TVgObject storage, unsigned char **buffer, uint32_t *validSize,
                                     uint32_t *bufferSize);

#ifdef __cplusplus
}
#endif

#endif
