/*
 * The assertion reporter: one debugger line for each failed internal check;
 * the caller carries on.
 */
#include "System/Assertion.h"

#include "System/ErrorManager.h"
#include "Utility/String.h"

extern "C" void ZiAssertion_Report(const char *file, int line, const char *expression) {
    ZiDebug_Printf("Assertion(%s) failed at file (%s), line(%d)", expression ? expression : "",
                   file ? ZiString_GetFileName(file) : "", line);
}
