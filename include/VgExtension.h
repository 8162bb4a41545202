/*
 * The extension interface: what a plug-in calls to register itself with the
 * core library and to post errors from inside its methods.
 */
#ifndef VG_EXTENSION_H
#define VG_EXTENSION_H

#include "VgErrors.h"

VG_EXTERN_C_BEGIN

typedef TVgStatus (*TVgXSharedLibraryRegister)(void);

typedef struct TVgXSharedLibraryInfo {
    TVgXSharedLibraryRegister registerFunction;
    void *sharedLibrary; /* the plug-in's module handle */
} TVgXSharedLibraryInfo;

VG3D_API TVgStatus VgXSharedLibrary_Register(TVgXSharedLibraryInfo *sharedLibraryInfo);
VG3D_API TVgStatus VgXSharedLibrary_Unregister(void *sharedLibrary);

VG3D_API void VgXError_Post(TVgError error);
VG3D_API void VgXWarning_Post(TVgWarning warning);
VG3D_API void VgXNotice_Post(TVgNotice notice);

VG_EXTERN_C_END

#endif
