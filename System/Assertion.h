/*
 * The assertion reporter of these debug builds: a failed internal check is
 * printed to the debugger output and the caller carries on.
 */
#ifndef ZI_ASSERTION_H
#define ZI_ASSERTION_H

#ifdef __cplusplus
extern "C" {
#endif

void ZiAssertion_Report(const char *file, int line, const char *expression);

#ifdef __cplusplus
}
#endif

/* Reports the failed condition and carries on; evaluates to the condition. */
#define ZmAssert(condition) ((condition) ? 1 : (ZiAssertion_Report(__FILE__, __LINE__, #condition), 0))

#endif
