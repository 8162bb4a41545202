/*
 * Memory storage objects. Until the storage classes are registered with the
 * object system there is no class to make one of, so making a storage fails.
 */
#include "IO/MemoryStorage.h"

extern "C" {

TVgObject ZiMemoryStorage_New(const unsigned char *, uint32_t) { return NULL; }

TVgStatus ZiMemoryStorage_PeekBuffer(TVgObject, unsigned char **, uint32_t *, uint32_t *) { return kVgFailure; }

}  // extern "C"
