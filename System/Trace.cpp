/*
 * The call-trace facility. Traced calls nest up to the depth of the two
 * stacks; a deeper entry is not recorded.
 */
#include "System/Trace.h"

#include "System/Assertion.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

// Events go to one callback, each filtered by the flag of its module and event. Entering a call
// pushes its name and module, and leaving pops them, so the current name, module and depth
// describe the innermost recorded call. With no callback set, entering, leaving and posting do
// nothing and the stacks stay as they are.
static TVgTraceCallback ZgTraceCallback;
static TVgTraceFlags ZgTraceFlags;
static int32_t ZgTraceModule;
static const char *ZgCurrentFunctionName;
static int32_t ZgCallDepth;
static const char *ZgTraceNameStack[ZcTraceStackDepth];
static int32_t ZgTraceModuleStack[ZcTraceStackDepth];
static char ZgTraceText[512];

// An out-of-range module or event counts as switched off, so the table is not read outside its
// bounds.
static bool iTrace_FlagSet(int32_t module, int32_t event) {
    if (module < 0 || module >= ZcTraceModules || event < 0 || event >= ZcTraceEvents) return false;
    return ZgTraceFlags[module][event] != 0;
}

extern "C" {

void ZiTrace_SetCallback(TVgTraceCallback callback) { ZgTraceCallback = callback; }

void ZiTrace_GetTime(uint64_t *time) {
    if (time) *time = 0;
}

void ZiTrace_Post(int32_t module, int32_t event, uint32_t data) {
    if (!ZgTraceCallback || !iTrace_FlagSet(module, event)) return;
    TVgTraceRecord record = {module, event, ZgCallDepth, ZgCurrentFunctionName, data, 0};
    ZiTrace_GetTime(&record.time);
    ZgTraceCallback(&record);
}

void ZiTrace_Enter(int32_t module, const char *functionName) {
    if (!ZgTraceCallback || !iTrace_FlagSet(ZgTraceModule, ZcTraceEventEnter)) return;
    if (!ZmAssert(ZgCallDepth < ZcTraceStackDepth)) return;
    ZgCurrentFunctionName = functionName;
    ZgTraceNameStack[ZgCallDepth] = functionName;
    ZgTraceModule = module;
    ZgTraceModuleStack[ZgCallDepth] = module;
    // The depth rises before the post, so the record of an outermost entry carries depth 1, as
    // does that of its exit.
    ++ZgCallDepth;
    ZiTrace_Post(module, ZcTraceEventEnter, 0);
}

TVgBoolean ZiTrace_Leave(const char *functionName) {
    if (!ZgTraceCallback || !iTrace_FlagSet(ZgTraceModule, ZcTraceEventExit)) return kVgFalse;
    ZmAssert(ZgCallDepth >= 1);
    ZmAssert(functionName == ZgCurrentFunctionName ||
             (functionName && ZgCurrentFunctionName && strcmp(functionName, ZgCurrentFunctionName) == 0));
    // Posting precedes the pop, because the record takes its name and depth from the call being
    // left.
    ZiTrace_Post(ZgTraceModule, ZcTraceEventExit, 0);
    if (ZgCallDepth <= 1) {
        ZgCallDepth = 0;
        ZgCurrentFunctionName = NULL;
        ZgTraceModule = 0;
    } else {
        --ZgCallDepth;
        // The top entry sits one below the depth: on leaving depth 3, entry 1 becomes current.
        ZgCurrentFunctionName = ZgTraceNameStack[ZgCallDepth - 1];
        ZgTraceModule = ZgTraceModuleStack[ZgCallDepth - 1];
    }
    return kVgTrue;
}

void ZiTrace_GetSettings(TVgTraceFlags *table) {
    if (ZmAssert(table != NULL)) memcpy(table, ZgTraceFlags, sizeof ZgTraceFlags);
}

void ZiTrace_SetSettings(const TVgTraceFlags *table) {
    if (ZmAssert(table != NULL)) memcpy(ZgTraceFlags, table, sizeof ZgTraceFlags);
}

// The text lies in one shared buffer that the next formatted call overwrites; it is cut at 511
// characters.
const char *ZiTrace_Format(int32_t module, int32_t event, const char *format, ...) {
    if (!ZmAssert(format != NULL)) return NULL;
    if (!ZgTraceCallback || !iTrace_FlagSet(module, event)) return NULL;
    va_list args;
    va_start(args, format);
    vsnprintf(ZgTraceText, sizeof ZgTraceText, format, args);
    va_end(args);
    return ZgTraceText;
}

}  // extern "C"
