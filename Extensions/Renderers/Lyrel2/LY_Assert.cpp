/*
 * The assertion reporter: every failed check of the renderer is reported as
 * "file:line:Assertion failed (expression)" and processing goes on. Reports
 * go to the debugger output, or, with the log switch on, to the file
 * "LyrelError" in the current directory; a log that cannot be made ends all
 * reporting.
 */
#include "LY_Memory.h"

#include "Kernel.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

namespace {

int gLogToFile;
int gReportingDisabled;
FILE *gLog;

/* Made anew, never through an existing name or link (see the leak report). */
FILE *iOpenLog() {
    static const char kName[] = "LyrelError";
    (void)remove(kName);
    return fopen(kName, "wx");
}

}  // namespace

void LYiAssert_SetLogToFile(int on) { gLogToFile = on; }

const char *LYiAssert_BaseName(const char *path) {
    if (path == NULL) return "";
    const char *slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

void LYiAssert_Report(const char *format, ...) {
    if (gReportingDisabled) return;
    char message[1028];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof message - 1, format, args);
    va_end(args);
    if (!gLogToFile) {
        strcat(message, "\n");
        OutputDebugStringA(message);
        return;
    }
    if (gLog == NULL) {
        gLog = iOpenLog();
        if (gLog == NULL) {
            gReportingDisabled = 1;
            return;
        }
    }
    fprintf(gLog, "%s\n", message);
    fflush(gLog);
}
