/*
 * The error manager: six groups of codes, each keeping the first and latest
 * code since it was last cleared, the saved text of its latest post in a
 * ring, and the application's handler, called when the outermost exported
 * call leaves.
 */
#include "System/ErrorManager.h"

#include "Utility/String.h"
#include "Kernel.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

// Every post ends in ZiErrorManager_Post, which records the code in ZgErrorClient and marks its
// group pending; ZiErrorManager_EndCall then delivers what is pending to callbacks and handlers.
// ZiErrorManager_BeginCall and ZiErrorManager_EndCall must bracket an outermost call, and a post
// made outside such a bracket supplies its own. A code stays readable until a Get has fetched it
// and a later call begins, or until it is cleared. The remaining functions are mostly thin entries
// that fix the group or build the text. The state is global and is not locked here.
TVgErrorClient ZgErrorClient;

// The message pointers in the group records point into this buffer, so a text lasts only until
// later posts come round to its place.
static char ZgSaveMessageBuffer[ZcSaveMessageBufferSize];
// Offset at which the next text is written.
static uint32_t ZgCurSaveBuffer;
static char ZgErrorFormatBuffer[ZcErrorFormatBufferSize];
// While set, this callback takes errors in place of both the registered handler and the debugger
// output. The warning and notice callbacks run in addition to their handlers.
static TVgDevelopmentMethod ZgDevelopmentErrorCallback;
static TVgDevelopmentMethod ZgDevelopmentWarningCallback;
static TVgDevelopmentMethod ZgDevelopmentNoticeCallback;
// Counts posts to the error group only. ZiErrorManager_Reset leaves it alone, so a caller can
// compare two readings to see whether errors were posted in between.
static uint32_t ZgErrorPostCount;

static uint32_t iErrorManager_Bit(uint32_t group) { return 1u << group; }

/* Saves the text in the ring, restarting at its start when it does not fit
 * before the end; a text longer than the whole ring is cut to fit. */
static const char *iErrorManager_SaveText(const char *text) {
    size_t length = strlen(text);
    if (length > ZcSaveMessageBufferSize - 1) length = ZcSaveMessageBufferSize - 1;
    // The extra 1 is for the terminating zero. A text that would end exactly at the end of the
    // buffer also goes to the start, and a text cut to the full size always does.
    if (ZgCurSaveBuffer + length + 1 >= ZcSaveMessageBufferSize) ZgCurSaveBuffer = 0;
    char *saved = ZgSaveMessageBuffer + ZgCurSaveBuffer;
    memcpy(saved, text, length);
    saved[length] = '\0';
    ZgCurSaveBuffer += (uint32_t)length + 1;
    return saved;
}

extern "C" {

// Drops handlers and development callbacks as well as codes, and leaves the manager outside any
// call (state 1).
void ZiErrorManager_Reset(void) {
    ZgDevelopmentErrorCallback = nullptr;
    ZgDevelopmentWarningCallback = nullptr;
    ZgDevelopmentNoticeCallback = nullptr;
    ZgCurSaveBuffer = 0;
    ZgErrorClient.state = 1;
    ZgErrorClient.notifyMask = 0;
    ZgErrorClient.postedMask = 0;
    ZgErrorClient.gotMask = 0;
    ZgErrorClient.pendingMask = 0;
    for (TVgErrorGroupRecord &g : ZgErrorClient.errGroup) g = TVgErrorGroupRecord{};
}

void ZiErrorManager_Exit(void) { ZiErrorManager_Reset(); }

// Forgets the codes and the message of a group but keeps its handler and reference. A group
// without a post is left as it is.
void ZiErrorManager_Clear(uint32_t group) {
    TVgErrorClient &c = ZgErrorClient;
    uint32_t bit = iErrorManager_Bit(group);
    if (!(c.postedMask & bit)) return;
    // System errors are posted as a pair, so clearing the error group also clears the system group
    // that its first code points to. If the system error was only a later one, its group stays.
    // The recursion goes one level deep, since only the error group branches.
    if (group == ZcErrorGroup_Error) {
        switch (c.errGroup[0].first) {
            case kVgErrorUnixSystem: ZiErrorManager_Clear(ZcErrorGroup_Unix); break;
            case kVgErrorPlatformSystem: ZiErrorManager_Clear(ZcErrorGroup_Platform); break;
            case kVgErrorWin32System: ZiErrorManager_Clear(ZcErrorGroup_Win32); break;
            default: break;
        }
    }
    c.postedMask &= ~bit;
    c.gotMask &= ~bit;
    c.pendingMask &= ~bit;
    c.errGroup[group].first = 0;
    c.errGroup[group].last = 0;
    c.errGroup[group].message = nullptr;
}

// Copies the whole record, handlers and masks included. The message texts are not copied, only the
// pointers into the ring.
void ZiErrorManager_Keep(TVgErrorClient *kept) { *kept = ZgErrorClient; }

void ZiErrorManager_PutBack(const TVgErrorClient *kept) { ZgErrorClient = *kept; }

// Goes back to the kept record but lets warnings and notices keep what was posted since. Their
// handlers, the notify mask and the call state come from the kept record.
void ZiErrorManager_PutBackErrors(const TVgErrorClient *kept) {
    const TVgErrorClient now = ZgErrorClient;
    ZgErrorClient = *kept;
    // Relies on the order of the group numbers: a group placed between Warning and Notice would be
    // carried over too.
    for (uint32_t g = ZcErrorGroup_Warning; g <= ZcErrorGroup_Notice; ++g) {
        const uint32_t bit = iErrorManager_Bit(g);
        TVgErrorClient &c = ZgErrorClient;
        // Swaps a single bit: with kept 011, now 100 and bit 010, the result is 001.
        c.postedMask = (c.postedMask & ~bit) | (now.postedMask & bit);
        c.gotMask = (c.gotMask & ~bit) | (now.gotMask & bit);
        c.pendingMask = (c.pendingMask & ~bit) | (now.pendingMask & bit);
        c.errGroup[g].first = now.errGroup[g].first;
        c.errGroup[g].last = now.errGroup[g].last;
        c.errGroup[g].message = now.errGroup[g].message;
    }
}

// Clears just the groups whose code has been fetched. An unread group keeps its first code across
// calls. There is no depth counter, so calling this only for the outermost call is up to the
// caller.
void ZiErrorManager_BeginCall(void) {
    ZgErrorClient.state = 0;
    for (uint32_t g = 0; g < _ZcErrorGroup_NumGroups; ++g)
        if (ZgErrorClient.gotMask & iErrorManager_Bit(g)) ZiErrorManager_Clear(g);
}

void ZiErrorManager_EndCall(void) {
    TVgErrorClient &c = ZgErrorClient;
    // Set before anything is delivered, so a post made by a callback or handler counts as outside
    // and is delivered by its own nested EndCall.
    c.state = 1;
    if (c.pendingMask == 0) return;
    // The mask is taken over and cleared first; otherwise such a nested EndCall would deliver the
    // same groups a second time.
    uint32_t flush = c.pendingMask;
    c.pendingMask = 0;
    const TVgErrorGroupRecord &error = c.errGroup[ZcErrorGroup_Error];
    // A development callback comes first, then a registered handler, and only without either does
    // the error go to the debugger output. The bit is removed in the first and last case, so the
    // loop at the end calls the handler only in the middle one.
    if (flush & iErrorManager_Bit(ZcErrorGroup_Error)) {
        if (ZgDevelopmentErrorCallback) {
            ZgDevelopmentErrorCallback(error.first, error.message);
            flush &= ~iErrorManager_Bit(ZcErrorGroup_Error);
        } else if (!error.handler) {
            if (error.message)
                ZiDebug_Printf("Velograph 3D Error %ld:%s", (long)error.first, error.message);
            else
                ZiDebug_Printf("Velograph 3D Error %ld", (long)error.first);
            flush &= ~iErrorManager_Bit(ZcErrorGroup_Error);
        }
    }
    if ((flush & iErrorManager_Bit(ZcErrorGroup_Warning)) && ZgDevelopmentWarningCallback) {
        const TVgErrorGroupRecord &w = c.errGroup[ZcErrorGroup_Warning];
        ZgDevelopmentWarningCallback(w.first, w.message);
    }
    if ((flush & iErrorManager_Bit(ZcErrorGroup_Notice)) && ZgDevelopmentNoticeCallback) {
        const TVgErrorGroupRecord &n = c.errGroup[ZcErrorGroup_Notice];
        ZgDevelopmentNoticeCallback(n.first, n.message);
    }
    // Handlers run in order of group number, once for each pending group however many posts it
    // had, with the first and the latest code.
    for (uint32_t g = 0; g < _ZcErrorGroup_NumGroups; ++g) {
        const TVgErrorGroupRecord &r = c.errGroup[g];
        if ((flush & iErrorManager_Bit(g)) && r.handler) r.handler(r.first, r.last, r.reference);
    }
}

// Passing no handler also withdraws a pending delivery for the group.
TVgStatus ZiErrorManager_Register(uint32_t group, TVgGroupMethod handler, int32_t reference) {
    uint32_t bit = iErrorManager_Bit(group);
    if (handler) {
        ZgErrorClient.notifyMask |= bit;
    } else {
        ZgErrorClient.notifyMask &= ~bit;
        ZgErrorClient.pendingMask &= ~bit;
    }
    ZgErrorClient.errGroup[group].handler = handler;
    ZgErrorClient.errGroup[group].reference = reference;
    return kVgSuccess;
}

void ZiErrorManager_Post(uint32_t group, int32_t code, const char *text) {
    TVgErrorClient &c = ZgErrorClient;
    uint32_t bit = iErrorManager_Bit(group);
    if (group == ZcErrorGroup_Error) ++ZgErrorPostCount;
    // Outside a call the post acts as a complete call, so its handler has run before this function
    // returns.
    bool outside = c.state == 1;
    // Must come before the code is recorded: it clears groups already read, and would otherwise
    // wipe out the new post.
    if (outside) ZiErrorManager_BeginCall();
    // Errors become pending even without a handler, because EndCall then writes them to the
    // debugger output.
    if ((c.notifyMask & bit) || group == ZcErrorGroup_Error) c.pendingMask |= bit;
    TVgErrorGroupRecord &r = c.errGroup[group];
    // Posting 5 and then 7 leaves first at 5 and last at 7, with the text of 7. A later post
    // without text removes the earlier message.
    if (!(c.postedMask & bit)) {
        c.postedMask |= bit;
        r.first = code;
    }
    r.last = code;
    r.message = text ? iErrorManager_SaveText(text) : nullptr;
    if (outside) ZiErrorManager_EndCall();
}

// Returns the latest code, or 0 if there is none, and the first one through the optional pointer.
// The code can be read again until the next call begins.
int32_t ZiErrorManager_Get(uint32_t group, int32_t *first) {
    TVgErrorClient &c = ZgErrorClient;
    uint32_t bit = iErrorManager_Bit(group);
    if (!(c.postedMask & bit)) {
        if (first) *first = 0;
        return 0;
    }
    c.gotMask |= bit;
    // A code the caller has fetched itself is no longer delivered to the handler.
    c.pendingMask &= ~bit;
    if (first) *first = c.errGroup[group].first;
    return c.errGroup[group].last;
}

uint32_t ZiError_GetPostCount(void) { return ZgErrorPostCount; }

// Reads without marking the code as fetched, so it neither expires at the next call nor loses its
// delivery.
int32_t ZiErrorManager_PeekLast(uint32_t group) {
    if (!(ZgErrorClient.postedMask & iErrorManager_Bit(group))) return 0;
    return ZgErrorClient.errGroup[group].last;
}

/* Posting ---------------------------------------------------------------- */

TVgBoolean ZiError_IsFatalError(TVgError code) {
    return (code == kVgErrorInternal || code == kVgErrorUnrecoverable) ? kVgTrue : kVgFalse;
}

// The return value tells whether this code is one of the two fatal ones, not whether posting
// worked.
TVgBoolean ZiError_Post(TVgError code, const char *text) {
    ZiErrorManager_Post(ZcErrorGroup_Error, code, text);
    return ZiError_IsFatalError(code);
}

void ZiWarning_Post(TVgWarning code, const char *text) {
    ZiErrorManager_Post(ZcErrorGroup_Warning, code, text);
    const TVgErrorGroupRecord &w = ZgErrorClient.errGroup[ZcErrorGroup_Warning];
    // Inside a call the handler would otherwise have to wait for EndCall. Outside, the post has
    // already delivered the warning, hence the test of state.
    if (code == kVgWarningImmediate && w.handler && ZgErrorClient.state != 1) w.handler(w.first, w.last, w.reference);
}

void ZiNotice_Post(TVgNotice code, const char *text) { ZiErrorManager_Post(ZcErrorGroup_Notice, code, text); }

// Records the system's own code in its group and then a general error with the same text, the
// pairing that ZiErrorManager_Clear relies on.
static TVgBoolean iSystemError_Post(uint32_t group, int32_t code, TVgError error, const char *text) {
    ZiErrorManager_Post(group, code, text);
    return ZiError_Post(error, text);
}

TVgBoolean ZiUnixError_Post(int32_t code, const char *text) {
    return iSystemError_Post(ZcErrorGroup_Unix, code, kVgErrorUnixSystem, text);
}
TVgBoolean ZiPlatformError_Post(int32_t code, const char *text) {
    return iSystemError_Post(ZcErrorGroup_Platform, code, kVgErrorPlatformSystem, text);
}
TVgBoolean ZiWin32Error_Post(int32_t code, const char *text) {
    return iSystemError_Post(ZcErrorGroup_Win32, code, kVgErrorWin32System, text);
}

/* The location text "file:line:expression", cut to its 512-byte buffer. */
static const char *iError_FormatLocation(char *buffer, const char *file, unsigned long line, const char *expression) {
    // A missing file gives an empty name, so the text then starts with the colon.
    const char *name = file ? ZiString_GetFileName(file) : "";
    if (expression)
        snprintf(buffer, ZcErrorFormatBufferSize, "%s:%lu:%s", name, line, expression);
    else
        snprintf(buffer, ZcErrorFormatBufferSize, "%s:%lu", name, line);
    return buffer;
}

TVgBoolean ZiError_PostAt(TVgError code, const char *file, unsigned long line, const char *expression) {
    // A local buffer is enough, since posting copies the text into the ring; the same holds for
    // the other PostAt functions.
    char buffer[ZcErrorFormatBufferSize];
    return ZiError_Post(code, iError_FormatLocation(buffer, file, line, expression));
}
void ZiWarning_PostAt(TVgWarning code, const char *file, unsigned long line, const char *expression) {
    char buffer[ZcErrorFormatBufferSize];
    ZiWarning_Post(code, iError_FormatLocation(buffer, file, line, expression));
}
void ZiNotice_PostAt(TVgNotice code, const char *file, unsigned long line, const char *expression) {
    char buffer[ZcErrorFormatBufferSize];
    ZiNotice_Post(code, iError_FormatLocation(buffer, file, line, expression));
}
TVgBoolean ZiUnixError_PostAt(int32_t code, const char *file, unsigned long line, const char *expression) {
    char buffer[ZcErrorFormatBufferSize];
    return ZiUnixError_Post(code, iError_FormatLocation(buffer, file, line, expression));
}
TVgBoolean ZiPlatformError_PostAt(int32_t code, const char *file, unsigned long line, const char *expression) {
    char buffer[ZcErrorFormatBufferSize];
    return ZiPlatformError_Post(code, iError_FormatLocation(buffer, file, line, expression));
}
TVgBoolean ZiWin32Error_PostAt(int32_t code, const char *file, unsigned long line, const char *expression) {
    char buffer[ZcErrorFormatBufferSize];
    return ZiWin32Error_Post(code, iError_FormatLocation(buffer, file, line, expression));
}

// The result lives in one shared buffer: it must be used or copied before the next call, which
// overwrites it. Longer text is cut.
const char *ZiError_FormatString(const char *format, ...) {
    va_list args;
    va_start(args, format);
    vsnprintf(ZgErrorFormatBuffer, sizeof ZgErrorFormatBuffer, format, args);
    va_end(args);
    return ZgErrorFormatBuffer;
}

/* The fixed-group operations ---------------------------------------------- */

TVgError ZiError_Get(TVgError *first) { return ZiErrorManager_Get(ZcErrorGroup_Error, first); }
TVgWarning ZiWarning_Get(TVgWarning *first) { return ZiErrorManager_Get(ZcErrorGroup_Warning, first); }
TVgNotice ZiNotice_Get(TVgNotice *first) { return ZiErrorManager_Get(ZcErrorGroup_Notice, first); }
int32_t ZiUnixError_Get(int32_t *first) { return ZiErrorManager_Get(ZcErrorGroup_Unix, first); }
int32_t ZiPlatformError_Get(int32_t *first) { return ZiErrorManager_Get(ZcErrorGroup_Platform, first); }
int32_t ZiWin32Error_Get(int32_t *first) { return ZiErrorManager_Get(ZcErrorGroup_Win32, first); }
TVgError ZiError_PeekLast(void) { return ZiErrorManager_PeekLast(ZcErrorGroup_Error); }
TVgWarning ZiWarning_PeekLast(void) { return ZiErrorManager_PeekLast(ZcErrorGroup_Warning); }
// Through the group function this also clears the system group paired with the first error.
void ZiError_Clear(void) { ZiErrorManager_Clear(ZcErrorGroup_Error); }
void ZiWarning_Clear(void) { ZiErrorManager_Clear(ZcErrorGroup_Warning); }
TVgStatus ZiError_Register(TVgErrorMethod handler, int32_t reference) {
    return ZiErrorManager_Register(ZcErrorGroup_Error, handler, reference);
}
TVgStatus ZiWarning_Register(TVgWarningMethod handler, int32_t reference) {
    return ZiErrorManager_Register(ZcErrorGroup_Warning, handler, reference);
}
TVgStatus ZiNotice_Register(TVgNoticeMethod handler, int32_t reference) {
    return ZiErrorManager_Register(ZcErrorGroup_Notice, handler, reference);
}

/* Exported by name for development tools: no entry guard. */
TVgStatus ZiErrorClient_GetPostMethod(TVgErrorMethod *handler, int32_t *reference) {
    // Either pointer may be NULL when that value is not wanted.
    if (handler) *handler = ZgErrorClient.errGroup[ZcErrorGroup_Error].handler;
    if (reference) *reference = ZgErrorClient.errGroup[ZcErrorGroup_Error].reference;
    return kVgSuccess;
}
void ZiDevelopmentError_Register(TVgDevelopmentMethod callback) {
    ZgDevelopmentErrorCallback = callback;
    ZgErrorClient.notifyMask |= iErrorManager_Bit(ZcErrorGroup_Error);
}
void ZiDevelopmentWarning_Register(TVgDevelopmentMethod callback) {
    ZgDevelopmentWarningCallback = callback;
    // Without this bit a warning is not marked pending, and EndCall would not reach the callback.
    // Notices need their bit for the same reason.
    ZgErrorClient.notifyMask |= iErrorManager_Bit(ZcErrorGroup_Warning);
}
void ZiDevelopmentNotice_Register(TVgDevelopmentMethod callback) {
    ZgDevelopmentNoticeCallback = callback;
    ZgErrorClient.notifyMask |= iErrorManager_Bit(ZcErrorGroup_Notice);
}

void ZiDebug_Printf(const char *format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    // One byte less is offered than the buffer has, which leaves room for the newline added below.
    int n = vsnprintf(buffer, sizeof buffer - 1, format, args);
    va_end(args);
    // The returned n is the length the full text would have had, so it can exceed the buffer: 600
    // becomes 510, the newline goes to index 510 and the zero to 511. A formatting failure gives
    // length 0 and sends a bare newline.
    size_t length = n < 0 ? 0 : (size_t)n;
    if (length > sizeof buffer - 2) length = sizeof buffer - 2;
    buffer[length] = '\n';
    buffer[length + 1] = '\0';
    OutputDebugStringA(buffer);
}

}  // extern "C"
