/*
 * The test plug-in: one source built into every library of the plug-in
 * loading scenarios. Definitions give it a name, say whether it hands the
 * core library a register function, how many classes it registers from its
 * entry function and from its register function, and what that answers. It
 * reports what happens to it on the debugger output, where the tests read it.
 */
#include "Kernel.h"

#include <stdio.h>

#if VG_PLUGIN_HANDS_OVER || VG_PLUGIN_ENTRY_CLASSES || VG_PLUGIN_CLASSES
#include "VgExtension.h"
#include "VgObjectClass.h"
#define VG_PLUGIN_LINKS_CORE 1
#endif

namespace {

/* Counts attaches since this copy of the library was mapped: it is 1 again
 * only after the library really was unloaded. */
int gAttaches;

void iPlugIn_Say(const char *what) {
    char line[128];
    snprintf(line, sizeof line, "%s: %s\n", VG_PLUGIN_NAME, what);
    OutputDebugStringA(line);
}

#if VG_PLUGIN_LINKS_CORE
/* Class i has the type of the three-character prefix followed by the digit i. */
TVgObjectType iPlugIn_ClassType(int i) {
    const char *prefix = VG_PLUGIN_TYPE_PREFIX;
    return (TVgObjectType)(((uint32_t)(unsigned char)prefix[0] << 24) | ((uint32_t)(unsigned char)prefix[1] << 16) |
                           ((uint32_t)(unsigned char)prefix[2] << 8) | (uint32_t)('0' + i));
}

TVgStatus iPlugIn_RegisterClasses(int first, int count) {
    for (int i = first; i < first + count; ++i)
        if (ZiObjectHierarchy_RegisterClassByType(0, iPlugIn_ClassType(i), NULL, NULL, NULL, 0, 0) == NULL)
            return kVgFailure;
    return kVgSuccess;
}
#endif

#if VG_PLUGIN_HANDS_OVER
TVgStatus iPlugIn_Register(void) {
    iPlugIn_Say("register");
    if (iPlugIn_RegisterClasses(VG_PLUGIN_ENTRY_CLASSES, VG_PLUGIN_CLASSES) != kVgSuccess) return kVgFailure;
    return VG_PLUGIN_RESULT;
}
#endif

BOOL iPlugIn_Entry(HINSTANCE module, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        char what[32];
        snprintf(what, sizeof what, "attach %d", ++gAttaches);
        iPlugIn_Say(what);
#if VG_PLUGIN_ENTRY_CLASSES
        iPlugIn_RegisterClasses(0, VG_PLUGIN_ENTRY_CLASSES);
#endif
#if VG_PLUGIN_HANDS_OVER
        TVgXSharedLibraryInfo info = {iPlugIn_Register, module};
        return VgXSharedLibrary_Register(&info) == kVgSuccess ? TRUE : FALSE;
#endif
    } else if (reason == DLL_PROCESS_DETACH) {
        iPlugIn_Say("detach");
#if VG_PLUGIN_HANDS_OVER
        VgXSharedLibrary_Unregister(module);
#endif
    }
    (void)module;
    return TRUE;
}

}  // namespace

ZP_MODULE_ENTRY(iPlugIn_Entry)
