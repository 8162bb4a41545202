/*
 * GlobalMemoryStatus over sysinfo, and the figure a test may put in place
 * of the machine's available physical memory.
 */
#include "MemoryStatus.h"

#include <string.h>
#include <sys/sysinfo.h>

namespace {

bool gAvailableSet;
uint64_t gAvailable;

}  // namespace

extern "C" {

void GlobalMemoryStatus(LPMEMORYSTATUS status) {
    if (!status) return;
    memset(status, 0, sizeof *status);
    status->dwLength = sizeof *status;
    struct sysinfo info;
    uint64_t total = 0, available = 0, swapTotal = 0, swapFree = 0;
    if (sysinfo(&info) == 0) {
        total = (uint64_t)info.totalram * info.mem_unit;
        available = (uint64_t)info.freeram * info.mem_unit;
        swapTotal = (uint64_t)info.totalswap * info.mem_unit;
        swapFree = (uint64_t)info.freeswap * info.mem_unit;
    }
    if (gAvailableSet) {
        available = gAvailable;
        if (total < available) total = available;
    }
    status->dwTotalPhys = (SIZE_T)total;
    status->dwAvailPhys = (SIZE_T)available;
    status->dwMemoryLoad = total ? (DWORD)((total - available) * 100 / total) : 0;
    status->dwTotalPageFile = (SIZE_T)(total + swapTotal);
    status->dwAvailPageFile = (SIZE_T)(available + swapFree);
    status->dwTotalVirtual = (SIZE_T)1 << 47; /* the user half of the address space */
    status->dwAvailVirtual = status->dwTotalVirtual;
}

void ZpMemoryStatus_SetAvailablePhysical(uint64_t bytes) {
    gAvailableSet = true;
    gAvailable = bytes;
}

void ZpMemoryStatus_UseSystem(void) { gAvailableSet = false; }

}  // extern "C"
