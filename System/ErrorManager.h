/*
 * The error manager: per group of codes the first and latest code posted,
 * the saved text of the latest post, and delivery to the application's
 * handlers when the outermost exported call leaves.
 */
#ifndef ZI_ERROR_MANAGER_H
#define ZI_ERROR_MANAGER_H

#include "VgErrors.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
    ZcErrorGroup_Error = 0,
    ZcErrorGroup_Warning = 1,
    ZcErrorGroup_Notice = 2,
    ZcErrorGroup_Unix = 3,
    ZcErrorGroup_Platform = 4,
    ZcErrorGroup_Win32 = 5,
    _ZcErrorGroup_NumGroups = 6
};

enum { ZcSaveMessageBufferSize = 8176, ZcErrorFormatBufferSize = 512 };

typedef void (*TVgGroupMethod)(int32_t first, int32_t last, int32_t reference);

typedef struct TVgErrorGroupRecord {
    int32_t first;
    int32_t last;
    TVgGroupMethod handler;
    int32_t reference;
    const char *message;
} TVgErrorGroupRecord;

typedef struct TVgErrorClient {
    uint32_t state; /* 1 while no exported call is in progress */
    uint32_t notifyMask;
    uint32_t postedMask;
    uint32_t gotMask;
    uint32_t pendingMask;
    TVgErrorGroupRecord errGroup[_ZcErrorGroup_NumGroups];
} TVgErrorClient;

extern TVgErrorClient ZgErrorClient;

/* Posting with location; the answer is whether the posted error is fatal. */
TVgBoolean ZiError_PostAt(TVgError code, const char *file, unsigned long line, const char *expression);
void ZiWarning_PostAt(TVgWarning code, const char *file, unsigned long line, const char *expression);
void ZiNotice_PostAt(TVgNotice code, const char *file, unsigned long line, const char *expression);
TVgBoolean ZiUnixError_PostAt(int32_t code, const char *file, unsigned long line, const char *expression);
TVgBoolean ZiPlatformError_PostAt(int32_t code, const char *file, unsigned long line, const char *expression);
TVgBoolean ZiWin32Error_PostAt(int32_t code, const char *file, unsigned long line, const char *expression);

/* Posting without location formatting. */
TVgBoolean ZiError_Post(TVgError code, const char *text);
void ZiWarning_Post(TVgWarning code, const char *text);
void ZiNotice_Post(TVgNotice code, const char *text);
TVgBoolean ZiUnixError_Post(int32_t code, const char *text);
TVgBoolean ZiPlatformError_Post(int32_t code, const char *text);
TVgBoolean ZiWin32Error_Post(int32_t code, const char *text);

/* printf-style text into the one format buffer; the next call overwrites it. */
const char *ZiError_FormatString(const char *format, ...) __attribute__((format(printf, 1, 2)));

TVgError ZiError_Get(TVgError *first);
TVgWarning ZiWarning_Get(TVgWarning *first);
TVgNotice ZiNotice_Get(TVgNotice *first);
int32_t ZiUnixError_Get(int32_t *first);
int32_t ZiPlatformError_Get(int32_t *first);
int32_t ZiWin32Error_Get(int32_t *first);
TVgError ZiError_PeekLast(void);
/* How many errors have been posted so far: two counts taken around a call
 * tell whether it posted one. */
uint32_t ZiError_GetPostCount(void);
TVgWarning ZiWarning_PeekLast(void);
void ZiError_Clear(void);
void ZiWarning_Clear(void);
TVgStatus ZiError_Register(TVgErrorMethod handler, int32_t reference);
TVgStatus ZiWarning_Register(TVgWarningMethod handler, int32_t reference);
TVgStatus ZiNotice_Register(TVgNoticeMethod handler, int32_t reference);
TVgBoolean ZiError_IsFatalError(TVgError code);

void ZiErrorManager_Reset(void);
void ZiErrorManager_Exit(void);
void ZiErrorManager_BeginCall(void);
void ZiErrorManager_EndCall(void);
TVgStatus ZiErrorManager_Register(uint32_t group, TVgGroupMethod handler, int32_t reference);
void ZiErrorManager_Post(uint32_t group, int32_t code, const char *text);
int32_t ZiErrorManager_Get(uint32_t group, int32_t *first);
int32_t ZiErrorManager_PeekLast(uint32_t group);
void ZiErrorManager_Clear(uint32_t group);
/* The whole error state, kept before a look-ahead and put back when the
 * look-ahead met a fault that the call after it reports again. */
void ZiErrorManager_Keep(TVgErrorClient *kept);
void ZiErrorManager_PutBack(const TVgErrorClient *kept);
/* The errors as kept (with their system codes), the warnings and notices
 * posted since left as they are. */
void ZiErrorManager_PutBackErrors(const TVgErrorClient *kept);

/* Formats a line (at most 512 bytes), appends "\n" and sends it to the
 * debugger output. */
void ZiDebug_Printf(const char *format, ...) __attribute__((format(printf, 1, 2)));

#ifdef __cplusplus
}
#endif

/* Posts with the caller's location. */
#define ZmError_Post(code, expression) ZiError_PostAt((code), __FILE__, __LINE__, (expression))
#define ZmWarning_Post(code, expression) ZiWarning_PostAt((code), __FILE__, __LINE__, (expression))
#define ZmNotice_Post(code, expression) ZiNotice_PostAt((code), __FILE__, __LINE__, (expression))
#define ZmUnixError_Post(code, expression) ZiUnixError_PostAt((code), __FILE__, __LINE__, (expression))
#define ZmWin32Error_Post(code, expression) ZiWin32Error_PostAt((code), __FILE__, __LINE__, (expression))

#endif
