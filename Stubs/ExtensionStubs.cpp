/*
 * Exported entry points a plug-in calls from its library entry function to
 * hand over its register function and to take it back. The operating system
 * runs them while it loads or unloads the plug-in, so they take no guard.
 */
#include "VgExtension.h"

#include "System/ErrorManager.h"
#include "System/Extensions.h"

extern "C" {

TVgStatus VgXSharedLibrary_Register(TVgXSharedLibraryInfo *sharedLibraryInfo) {
    if (sharedLibraryInfo == NULL || sharedLibraryInfo->registerFunction == NULL ||
        sharedLibraryInfo->sharedLibrary == NULL)
        return kVgFailure;
    return ZiSharedLibrary_Register(sharedLibraryInfo);
}

TVgStatus VgXSharedLibrary_Unregister(void *sharedLibrary) {
    if (sharedLibrary == NULL) {
        ZmError_Post(kVgErrorParameterNULL, "sharedLibrary");
        return kVgFailure;
    }
    return ZiSharedLibrary_Unregister(sharedLibrary);
}

}  // extern "C"
