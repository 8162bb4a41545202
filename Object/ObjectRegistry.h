/*
 * The registry of live objects and the quarantine of the most recent frees.
 * The object check of an exported function asks it before it reads a byte of
 * the object, so a freed or foreign address is refused without being read.
 */
#ifndef ZI_OBJECT_REGISTRY_H
#define ZI_OBJECT_REGISTRY_H

#include "VgTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Enters a new object's address; fails (posting -28482) when the registry
 * cannot grow. */
TVgStatus ZiObjectRegistry_Add(const void *object);
/* Takes a freed object's address out and into the quarantine. */
void ZiObjectRegistry_Remove(const void *object);
TVgBoolean ZiObjectRegistry_IsLive(const void *object);
/* True for an address among the most recent frees (whatever lives there
 * now: ask IsLive first). */
TVgBoolean ZiObjectRegistry_WasFreed(const void *object);
/* Forgets every live address and every recent free, and releases the
 * registry's memory: at exit, so that an object the application leaked is
 * refused from then on, also after the library starts again. */
void ZiObjectRegistry_Clear(void);
uint32_t ZiObjectRegistry_CountLive(void);

enum { ZcObjectQuarantineSize = 64 };

#ifdef __cplusplus
}
#endif

#endif
