/*
 * A test plug-in of three renderer classes, each with a setting that a new
 * renderer holds as 0.5 and that its configuration data sets: one answers
 * 'copy' of its own, one 'dupl' of its own, and one neither. Every copy and
 * duplicate it makes is reported on the debugger output.
 */
#include "Kernel.h"
#include "VgExtension.h"
#include "VgObject.h"
#include "VgObjectClass.h"
#include "VgRenderer.h"

#include <stdio.h>
#include <string.h>

namespace {

// Registers three renderer classes that differ only in how they answer the two duplicating
// methods, the enum picking the answer at compile time. Loading the library hands iRegister over,
// and iRegister registers each class with its own instance of iMetaHandler. From then on the
// library reaches the methods through that handler, and each renderer's private data is a single
// float. The copying methods report through iSay, which is how a test learns which one ran.
enum TDuplicates { kByCopy, kByDuplicate, kByNeither };

void iSay(const char *what) {
    char line[128];
    snprintf(line, sizeof line, "%s: %s\n", VG_PLUGIN_NAME, what);
    OutputDebugStringA(line);
}

TVgStatus iNew(TVgObject, void *setting, const void *) {
    const float fresh = 0.5f;
    memcpy(setting, &fresh, sizeof fresh);
    return kVgSuccess;
}

// The size is stored before the buffer is looked at, so a caller may pass a null buffer to ask for
// it. A buffer under four bytes is left untouched, and the call still succeeds.
TVgStatus iGetData(TVgObject, unsigned char *buffer, uint32_t size, uint32_t *actual, void *setting) {
    *actual = sizeof(float);
    if (buffer && size >= sizeof(float)) memcpy(buffer, setting, sizeof(float));
    return kVgSuccess;
}

TVgStatus iSetData(TVgObject, unsigned char *buffer, uint32_t size, void *setting) {
    // Stricter than iGetData: the size must be exactly four bytes, and a refusal leaves the old
    // setting in place.
    if (buffer == NULL || size != sizeof(float)) return kVgFailure;
    memcpy(setting, buffer, sizeof(float));
    return kVgSuccess;
}

/* A copy as a plug-in makes one: a new renderer of the class, given the
 * source's setting. */
TVgObject iCopy(TVgObject renderer) {
    iSay("copy");
    TVgXObjectClass c = VgXObject_GetClass(renderer);
    // The new object starts with iNew's 0.5, which the next line overwrites with the source's
    // value. When no object could be made, null is returned.
    TVgObject copy = VgXObjectHierarchy_NewObject(c, NULL);
    if (copy) memcpy(VgXObjectClass_GetPrivate(c, copy), VgXObjectClass_GetPrivate(c, renderer), sizeof(float));
    return copy;
}

// Makes no object, unlike iCopy: it gets the private data of both renderers and fills in the
// target's.
TVgStatus iDuplicate(TVgObject, const void *from, TVgObject, void *to) {
    iSay("dupl");
    memcpy(to, from, sizeof(float));
    return kVgSuccess;
}

TVgStatus iStartFrame(TVgObject, void *, TVgObject) { return kVgSuccess; }
TVgStatus iStartPass(TVgObject, void *, TVgObject, TVgObject) { return kVgSuccess; }
TVgViewStatus iEndPass(TVgObject, void *) { return kVgViewStatusDone; }
void iCancel(TVgObject, void *) {}

// The handler is given nothing but the method type, so the class's choice is built into the
// function: iMetaHandler<kByCopy> answers 'copy' and returns null for 'dupl', and
// iMetaHandler<kByNeither> returns null for both.
template <TDuplicates how>
TVgXFunctionPointer iMetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)iNew;
        case kVgXMethodTypeObjectCopy: return how == kByCopy ? (TVgXFunctionPointer)iCopy : NULL;
        case kVgXMethodTypeObjectDuplicate: return how == kByDuplicate ? (TVgXFunctionPointer)iDuplicate : NULL;
        case kVgXMethodTypeRendererGetConfigurationData: return (TVgXFunctionPointer)iGetData;
        case kVgXMethodTypeRendererSetConfigurationData: return (TVgXFunctionPointer)iSetData;
        case kVgXMethodTypeRendererStartFrame: return (TVgXFunctionPointer)iStartFrame;
        case kVgXMethodTypeRendererStartPass: return (TVgXFunctionPointer)iStartPass;
        case kVgXMethodTypeRendererEndPass: return (TVgXFunctionPointer)iEndPass;
        case kVgXMethodTypeRendererCancel: return (TVgXFunctionPointer)iCancel;
        default: return NULL;
    }
}

TVgStatus iRegister(void) {
    const struct {
        TVgObjectType type;
        const char *name;
        TVgXMetaHandler metaHandler;
    } classes[] = {
        {'rcpy', "CopyingRenderer", iMetaHandler<kByCopy>},
        {'rdup', "DuplicatingRenderer", iMetaHandler<kByDuplicate>},
        {'rnon', "PlainRenderer", iMetaHandler<kByNeither>},
    };
    for (const auto &c : classes)
        if (ZiObjectHierarchy_RegisterClassByType(kVgSharedTypeRenderer, c.type, c.name, c.metaHandler, NULL, 0,
                                                  sizeof(float)) == NULL)
            return kVgFailure;
    return kVgSuccess;
}

BOOL iEntry(HINSTANCE module, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        // The classes are not registered here: only the function and the module handle are passed
        // on. FALSE on process attach makes Windows fail the load.
        TVgXSharedLibraryInfo info = {iRegister, module};
        return VgXSharedLibrary_Register(&info) == kVgSuccess ? TRUE : FALSE;
    }
    if (reason == DLL_PROCESS_DETACH) VgXSharedLibrary_Unregister(module);
    return TRUE;
}

}  // namespace

ZP_MODULE_ENTRY(iEntry)
