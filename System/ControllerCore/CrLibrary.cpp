/*
 * What the whole controller core shares: its start and exit over its
 * modules, its heap wrappers, its message and assertion output, and the
 * platform modules that connect the cursor tracker to the system cursor
 * (which do nothing here but answer the test hooks).
 */
#include "System/ControllerCore/ControllerCore.h"

#include "Kernel.h"

#include <stdio.h>
#include <stdlib.h>

namespace {

uint32_t gStarted;
TCrTestHooks gHooks;
/* Allocations left before the planned failure; 0: none planned. */
uint32_t gFailAfter;

/* The core's texts go to the debugger output, one line each, unless a
 * test takes them. */
void iOutput(const char *text) {
    if (gHooks.debugOutput) {
        gHooks.debugOutput(text);
        return;
    }
    char line[520];
    snprintf(line, sizeof line, "%s\n", text);
    OutputDebugStringA(line);
}

}  // namespace

extern "C" {

TCrStatus CrLibrary_Init(void) {
    if (gStarted) {
        CrDebug_Message("ControllerCore: Initialized twice");
        return kCrInitializedTwice;
    }
    static TCrStatus (*const modules[])(void) = {CrMemory_Init,         CrController_Init,    CrTracker_Init,
                                                 CrPlatformCursor_Init, CrCursorTracker_Init, CrPlatformTracking_Init};
    for (TCrStatus (*start)(void) : modules) {
        TCrStatus status = start();
        if (status != kCrSuccess) return status;
    }
    gStarted = 1;
    return kCrSuccess;
}

TCrStatus CrLibrary_Exit(void) {
    if (!gStarted) {
        CrDebug_Message("ControllerCore: Exited twice");
        return kCrExitedTwice;
    }
    gStarted = 0;
    CrPlatformTracking_Exit();
    CrCursorTracker_Exit();
    CrPlatformCursor_Exit();
    CrTracker_Exit();
    CrController_Exit();
    CrMemory_Exit();
    return kCrSuccess;
}

void *CrMemory_Allocate(size_t size) {
    if (gFailAfter > 0 && --gFailAfter == 0) return NULL;
    return gHooks.allocate ? gHooks.allocate(size) : malloc(size);
}

TCrStatus CrMemory_Free(void *mem) {
    if (mem == NULL) {
        CrmAssertFailed("mem != NULL");
        return kCrNullParameter;
    }
    if (gHooks.release)
        gHooks.release(mem);
    else
        free(mem);
    return kCrSuccess;
}

void CrMemory_FailAllocationAfter(uint32_t n) { gFailAfter = n; }

void CrDebug_Message(const char *text) { iOutput(text); }

void CrDebug_Assert(const char *file, int32_t line, const char *expression) {
    char report[512];
    snprintf(report, sizeof report, "ControllerCore assertion(%s) failed in file '%s' at line %d", expression, file,
             (int)line);
    iOutput(report);
}

void CrTest_SetHooks(const TCrTestHooks *hooks) { gHooks = hooks ? *hooks : TCrTestHooks{}; }

TCrStatus CrMemory_Init(void) { return kCrSuccess; }
TCrStatus CrMemory_Exit(void) { return kCrSuccess; }
TCrStatus CrController_Init(void) { return kCrSuccess; }
TCrStatus CrController_Exit(void) { return kCrSuccess; }
TCrStatus CrTracker_Init(void) { return kCrSuccess; }
TCrStatus CrTracker_Exit(void) { return kCrSuccess; }
TCrStatus CrPlatformCursor_Init(void) { return kCrSuccess; }
TCrStatus CrPlatformCursor_Exit(void) { return kCrSuccess; }
TCrStatus CrPlatformTracking_Init(void) { return kCrSuccess; }
TCrStatus CrPlatformTracking_Exit(void) { return kCrSuccess; }

TCrStatus CrPlatformTracking_Prepare(void) { return gHooks.trackingPrepare ? gHooks.trackingPrepare() : kCrSuccess; }

void CrPlatformCursor_SetPosition(float x, float y) {
    if (gHooks.cursorSetPosition) gHooks.cursorSetPosition(x, y);
}

void CrPlatformCursor_Move(float dx, float dy) {
    if (gHooks.cursorMove) gHooks.cursorMove(dx, dy);
}

void CrPlatformCursor_SetButtons(uint32_t buttons) {
    if (gHooks.cursorSetButtons) gHooks.cursorSetButtons(buttons);
}

}  // extern "C"
