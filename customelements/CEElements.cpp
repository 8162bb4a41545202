/*
 * The plug-in's registration with the core library, the helpers both
 * element classes and the data functions use, and the plug-in's own heap.
 */
#include "CEElements.h"

#include <stdlib.h>
#include <string.h>

TVgXObjectClass CEgNameElementClass;
TVgXObjectClass CEgUrlElementClass;

extern "C" {

/* The URL class waits for the name class, so a plug-in that cannot have
 * its first class registers nothing and the core library unloads it. */
TVgStatus CEElements_Register(void) {
    if (CENameElement_Register() != kVgSuccess) return kVgFailure;
    return CEUrlElement_Register();
}

TVgStatus CEElementClass_GetType(TVgXObjectClass elementClass, TVgElementType *type) {
    TVgObjectType classType = 0;
    if (VgXObjectClass_GetType(elementClass, &classType) != kVgSuccess) return kVgFailure;
    *type = (TVgElementType)classType;
    return kVgSuccess;
}

TVgBoolean CEObject_CarriesElements(TVgObject object) {
    if (VgObject_IsType(object, kVgSharedTypeShape)) return kVgTrue;
    return VgObject_IsType(object, kVgSharedTypeSet);
}

/* The heap --------------------------------------------------------------- */

void *CEMemory_Allocate(size_t size) { return malloc(size); }
void *CEMemory_Reallocate(void *block, size_t size) { return realloc(block, size); }
void CEMemory_Free(void *block) { free(block); }

char *CEString_Copy(const char *text) {
    size_t size = strlen(text) + 1;
    char *copy = static_cast<char *>(CEMemory_Allocate(size));
    if (copy != NULL) memcpy(copy, text, size);
    return copy;
}

}  // extern "C"
