/*
 * The entry guard: the depth of exported calls in progress, and the three
 * ways into the library (plain, extension-only, and keeping errors).
 */
#include "System/Stub.h"

#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/System.h"

// Each enter that answers kVgTrue adds one to this depth and needs one ZiStub_Leave; a refused
// enter leaves it unchanged and must not be paired with a leave.
int32_t ZgStubEntryCount;

extern "C" {

TVgStatus ZiStub_Init(void) {
    ZgStubEntryCount = 0;
    return kVgSuccess;
}

void ZiStub_Exit(void) {}

static TVgBoolean iStub_RefuseWhenDown(void) {
    if (ZiSystem_IsInitialized()) return kVgFalse;
    ZmError_Post(kVgErrorNotInitialized, "Velograph 3D is not initialized");
    return kVgTrue;
}

TVgBoolean ZiStub_Enter(void) {
    if (iStub_RefuseWhenDown()) return kVgFalse;
    if (ZgStubEntryCount == 0) ZiErrorManager_BeginCall();
    ++ZgStubEntryCount;
    return kVgTrue;
}

TVgBoolean ZiStub_EnterExtension(void) {
    if (iStub_RefuseWhenDown()) return kVgFalse;
    // Depth 0 means no exported call is in progress, so nothing could have called an extension.
    if (ZgStubEntryCount == 0) {
        ZmError_Post(kVgErrorExtensionOnly, "Can only call this function from an extension.");
        return kVgFalse;
    }
    ++ZgStubEntryCount;
    return kVgTrue;
}

TVgBoolean ZiStub_EnterKeepErrors(void) {
    if (iStub_RefuseWhenDown()) return kVgFalse;
    // Even at depth 0 ZiErrorManager_BeginCall is skipped here, yet the matching leave still runs
    // ZiErrorManager_EndCall.
    ++ZgStubEntryCount;
    return kVgTrue;
}

void ZiStub_Leave(void) {
    if (!ZmAssert(ZgStubEntryCount > 0)) return;
    // With two nested calls the inner leave takes 2 to 1 and delivers nothing; the outer takes 1
    // to 0.
    if (--ZgStubEntryCount == 0) ZiErrorManager_EndCall();
}

}  // extern "C"
