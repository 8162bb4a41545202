/*
 * Exported entry points of the system family: start, exit and version.
 */
#include "VgSystem.h"

#include "System/ErrorManager.h"
#include "System/Stub.h"
#include "System/System.h"

extern "C" {

// Goes straight to the system without ZiStub_Enter, unlike the version calls below.
TVgStatus VgInitialize(void) { return ZiSystem_Initialize(); }

TVgBoolean VgIsInitialized(void) { return ZiSystem_IsInitialized(); }

TVgStatus VgExit(void) {
    // Enter is used here only to decide whether exit may go on. Its Leave comes before
    // ZiSystem_Exit, so the exit itself runs outside the pair; keep that order.
    if (!ZiStub_Enter()) return kVgFailure;
    ZiStub_Leave();
    return ZiSystem_Exit();
}

TVgStatus VgGetVersion(uint32_t *majorRevision, uint32_t *minorRevision) {
    // Both pointers are tested before ZiStub_Enter, so these returns owe no Leave. If both are
    // NULL, only majorRevision is reported.
    if (majorRevision == NULL) {
        ZmError_Post(kVgErrorParameterNULL, "majorRevision");
        return kVgFailure;
    }
    if (minorRevision == NULL) {
        ZmError_Post(kVgErrorParameterNULL, "minorRevision");
        return kVgFailure;
    }
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = ZiSystem_GetVersion(majorRevision, minorRevision);
    ZiStub_Leave();
    return status;
}

TVgStatus VgGetReleaseVersion(uint32_t *releaseRevision) {
    // Tested before entering, as in VgGetVersion, so that the early return needs no ZiStub_Leave.
    if (releaseRevision == NULL) {
        ZmError_Post(kVgErrorParameterNULL, "releaseRevision");
        return kVgFailure;
    }
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = ZiSystem_GetReleaseVersion(releaseRevision);
    ZiStub_Leave();
    return status;
}

}  // extern "C"
