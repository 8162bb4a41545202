/*
 * Exported entry points of the error family. They enter keeping errors, so
 * that a Get after a failed call still sees that call's codes.
 */
#include "VgErrors.h"
#include "VgExtension.h"

#include "System/ErrorManager.h"
#include "System/Stub.h"

extern "C" {

// Registers the client's callbacks, reads back posted codes and lets extensions post their own.
// The post calls enter through ZiStub_EnterExtension and the others through
// ZiStub_EnterKeepErrors, with a ZiStub_Leave after each entry that succeeds. A refused entry
// gives a neutral answer, except in VgError_Get, which then reads the error record directly.
TVgStatus VgError_Register(TVgErrorMethod errorPost, int32_t reference) {
    if (!ZiStub_EnterKeepErrors()) return kVgFailure;
    TVgStatus status = ZiError_Register(errorPost, reference);
    ZiStub_Leave();
    return status;
}

TVgStatus VgWarning_Register(TVgWarningMethod warningPost, int32_t reference) {
    if (!ZiStub_EnterKeepErrors()) return kVgFailure;
    TVgStatus status = ZiWarning_Register(warningPost, reference);
    ZiStub_Leave();
    return status;
}

TVgStatus VgNotice_Register(TVgNoticeMethod noticePost, int32_t reference) {
    if (!ZiStub_EnterKeepErrors()) return kVgFailure;
    TVgStatus status = ZiNotice_Register(noticePost, reference);
    ZiStub_Leave();
    return status;
}

/* While the library is down the guard's own -28490 is answered, as first
 * and last code, without marking the group read. */
TVgError VgError_Get(TVgError *firstError) {
    if (!ZiStub_EnterKeepErrors()) {
        const TVgErrorGroupRecord &group = ZgErrorClient.errGroup[ZcErrorGroup_Error];
        // The mask has one bit per group, placed by the group's index: an index of 2 would test 1u
        // << 2, which is 4. With the bit clear, both codes are answered as 0 whatever the record
        // holds.
        bool posted = (ZgErrorClient.postedMask & (1u << ZcErrorGroup_Error)) != 0;
        // The first code is optional; a NULL here skips it and the last code is still returned.
        if (firstError) *firstError = posted ? group.first : 0;
        return posted ? group.last : 0;
    }
    TVgError last = ZiError_Get(firstError);
    ZiStub_Leave();
    return last;
}

TVgWarning VgWarning_Get(TVgWarning *firstWarning) {
    // On this path firstWarning is not written, so a caller that reads it must set it beforehand.
    if (!ZiStub_EnterKeepErrors()) return 0;
    TVgWarning last = ZiWarning_Get(firstWarning);
    ZiStub_Leave();
    return last;
}

TVgNotice VgNotice_Get(TVgNotice *firstNotice) {
    if (!ZiStub_EnterKeepErrors()) return 0;
    TVgNotice last = ZiNotice_Get(firstNotice);
    ZiStub_Leave();
    return last;
}

TVgBoolean VgError_IsFatalError(TVgError error) {
    if (!ZiStub_EnterKeepErrors()) return kVgFalse;
    TVgBoolean fatal = ZiError_IsFatalError(error);
    ZiStub_Leave();
    return fatal;
}

void VgXError_Post(TVgError error) {
    // There is no return value, so when entry is refused the code is dropped without the extension
    // being told.
    if (!ZiStub_EnterExtension()) return;
    ZmError_Post(error, "VgXError_Post: Extension");
    ZiStub_Leave();
}

void VgXWarning_Post(TVgWarning warning) {
    if (!ZiStub_EnterExtension()) return;
    ZmWarning_Post(warning, "VgXWarning_Post: Extension");
    ZiStub_Leave();
}

void VgXNotice_Post(TVgNotice notice) {
    if (!ZiStub_EnterExtension()) return;
    ZmNotice_Post(notice, "VgXNotice_Post: Extension");
    ZiStub_Leave();
}

}  // extern "C"
