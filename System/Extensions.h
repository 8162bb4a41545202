/*
 * Plug-in loading: the table of register functions that plug-ins hand over
 * while they load, the extension table that counts each plug-in's classes
 * (its last class going frees the plug-in), and the two phases of loading.
 */
#ifndef ZI_EXTENSIONS_H
#define ZI_EXTENSIONS_H

#include "VgExtension.h"
#include "Kernel.h"
#include "Utility/HashTable.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The pair table has this many places; the last one is never filled. */
enum { ZcMaxPlugInLibraries = 256 };

/* One plug-in's classes: the identifier they carry, how many of them are
 * registered now, and the plug-in's module handle (NULL until known). */
typedef struct TVgExtension {
    uint32_t extensionID;
    uint32_t classCount;
    HMODULE closureID;
} TVgExtension;

extern TVgXSharedLibraryInfo ZgPlugInLibraries[ZcMaxPlugInLibraries];
extern uint32_t ZgPlugInLibrariesCount;
/* The identifier that classes registered now receive; 0 outside loading. */
extern uint32_t ZgExtensionID;
/* Extension identifier to TVgExtension; exists while the library is up. */
extern TVgHashTable *ZgExtensionTable;

/* Steps of the library's start and exit: loading runs last. */
TVgStatus ZiExtensions_Init(void);
TVgStatus ZiExtensions_Exit(void);
/* The two phases of ZiExtensions_Init. */
void ZiExtensions_LoadPlugIns(void);
void ZiExtensions_CallRegisterFunctions(void);

/* Called by class registration for every class registered while the library
 * is up: sets the identifier the class keeps (0: no plug-in's), or fails
 * when the plug-in's count cannot be kept (and the class must not stay). */
TVgStatus ZiExtensions_AddClassReference(uint32_t *extensionID);
/* Called by class deletion for a class whose identifier is not 0; the last
 * class of a plug-in frees its library. */
void ZiExtensions_RemoveClassReference(uint32_t extensionID);
/* The extension table's dispose function. */
void ZiExtensions_DisposeEntry(void *entry);

TVgStatus ZiSharedLibrary_Register(const TVgXSharedLibraryInfo *sharedLibraryInfo);
TVgStatus ZiSharedLibrary_Unregister(void *sharedLibrary);

#ifdef __cplusplus
}
#endif

#endif
