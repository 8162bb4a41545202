/*
 * The machine's memory figures as the kernel reports them, with a hook
 * through which a test sets the available physical memory it answers.
 */
#ifndef ZP_MEMORY_STATUS_H
#define ZP_MEMORY_STATUS_H

#include "WinTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef uintptr_t SIZE_T;

typedef struct _MEMORYSTATUS {
    DWORD dwLength;
    DWORD dwMemoryLoad; /* percent in use */
    SIZE_T dwTotalPhys;
    SIZE_T dwAvailPhys;
    SIZE_T dwTotalPageFile;
    SIZE_T dwAvailPageFile;
    SIZE_T dwTotalVirtual;
    SIZE_T dwAvailVirtual;
} MEMORYSTATUS, *LPMEMORYSTATUS;

ZP_API void GlobalMemoryStatus(LPMEMORYSTATUS status);

/* From now on GlobalMemoryStatus answers `bytes` as the available physical
 * memory (and at least that as the total); ZpMemoryStatus_UseSystem goes
 * back to the machine's own figures. */
ZP_API void ZpMemoryStatus_SetAvailablePhysical(uint64_t bytes);
ZP_API void ZpMemoryStatus_UseSystem(void);

#ifdef __cplusplus
}
#endif

#endif
