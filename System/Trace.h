/*
 * The call-trace facility: a callback receives entry, exit and data events
 * of the modules whose flags are set. The library carries it but does not
 * call it.
 */
#ifndef ZI_TRACE_H
#define ZI_TRACE_H

#include "VgTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { ZcTraceModules = 11, ZcTraceEvents = 6, ZcTraceStackDepth = 200 };
enum { ZcTraceEventEnter = 0, ZcTraceEventExit = 1 };

typedef struct TVgTraceRecord {
    int32_t module;
    int32_t event;
    int32_t depth;
    const char *functionName;
    uint32_t data;
    uint64_t time;
} TVgTraceRecord;

typedef void (*TVgTraceCallback)(const TVgTraceRecord *record);
typedef uint32_t TVgTraceFlags[ZcTraceModules][ZcTraceEvents];

void ZiTrace_SetCallback(TVgTraceCallback callback);
void ZiTrace_Enter(int32_t module, const char *functionName);
TVgBoolean ZiTrace_Leave(const char *functionName);
void ZiTrace_GetSettings(TVgTraceFlags *table);
void ZiTrace_SetSettings(const TVgTraceFlags *table);
void ZiTrace_Post(int32_t module, int32_t event, uint32_t data);
const char *ZiTrace_Format(int32_t module, int32_t event, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
void ZiTrace_GetTime(uint64_t *time);

#ifdef __cplusplus
}
#endif

#endif
