/*
 * The entry guard every exported function runs through: check the arguments,
 * enter, do the work, leave. Leaving the outermost call delivers what was
 * posted to the application's handlers.
 */
#ifndef ZI_STUB_H
#define ZI_STUB_H

#include "VgTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

extern int32_t ZgStubEntryCount;

TVgStatus ZiStub_Init(void);
void ZiStub_Exit(void);
TVgBoolean ZiStub_Enter(void);
TVgBoolean ZiStub_EnterExtension(void);
TVgBoolean ZiStub_EnterKeepErrors(void);
void ZiStub_Leave(void);

#ifdef __cplusplus
}
#endif

/* The null-pointer check of an exported function's argument: posts -28481
 * with the parameter's name at the caller's location and answers false.
 * Object arguments are checked with ZmStub_CheckObject and
 * ZmStub_CheckObjectIs (Object/Object.h), in the same shape. */
#define ZmStub_CheckPointer(pointer, name) \
    ((pointer) != NULL ? true : (ZmError_Post(kVgErrorParameterNULL, (name)), false))

#ifdef __cplusplus
/* The frame of an exported function once its checks have passed: enter, run
 * the operation, leave; a library that is down answers failure. */
template <typename F>
TVgStatus ZiStub_Run(F operation) {
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = operation();
    ZiStub_Leave();
    return status;
}
#endif

#endif
