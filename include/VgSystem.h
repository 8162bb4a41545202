/*
 * Starting and stopping the library, and its version.
 */
#ifndef VG_SYSTEM_H
#define VG_SYSTEM_H

#include "VgTypes.h"

VG_EXTERN_C_BEGIN

VG3D_API TVgStatus VgInitialize(void);
VG3D_API TVgBoolean VgIsInitialized(void);
VG3D_API TVgStatus VgExit(void);
VG3D_API TVgStatus VgGetVersion(uint32_t *majorRevision, uint32_t *minorRevision);
VG3D_API TVgStatus VgGetReleaseVersion(uint32_t *releaseRevision);

VG_EXTERN_C_END

#endif
