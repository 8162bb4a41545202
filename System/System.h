/*
 * Library start and exit, the version, the library's own module handle and
 * the device list that this platform keeps empty.
 */
#ifndef ZI_SYSTEM_H
#define ZI_SYSTEM_H

#include "VgTypes.h"
#include "Kernel.h"

#ifdef __cplusplus
extern "C" {
#endif

extern int32_t ZgInitializeCount;
extern TVgBoolean ZgShuttingDown;
extern HMODULE ZgLibraryModule;

/* The start and exit of every layer (defined at the top of the library,
 * Stubs/LibraryStart.cpp). */
TVgStatus ZiSystem_Initialize(void);
TVgStatus ZiSystem_Exit(void);
TVgBoolean ZiSystem_IsInitialized(void);
TVgStatus ZiSystem_GetVersion(uint32_t *majorRevision, uint32_t *minorRevision);
TVgStatus ZiSystem_GetReleaseVersion(uint32_t *releaseRevision);

typedef struct TVgDevice {
    struct TVgDevice *next;
} TVgDevice;

TVgStatus ZiDevice_Init(void);
TVgStatus ZiDevice_Exit(void);
TVgBoolean ZiDevice_GetFirst(TVgDevice **device);
TVgBoolean ZiDevice_GetNext(TVgDevice **device);
TVgStatus ZiDevice_GetPixelDepth(TVgDevice *device, uint32_t *depth);
TVgStatus ZiDevice_Stub(void);

#ifdef __cplusplus
}
#endif

#endif
