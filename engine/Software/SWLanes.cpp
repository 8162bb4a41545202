/*
 * The choice of the span width: the processor's, made when the library is
 * loaded, and the tests' own (and, in a benchmark build, VG_BENCH_LANES's).
 */
#include "engine/Software/SWLanes.h"

#ifdef KY_SW_BENCH_LANES
#include <stdlib.h>
#endif

bool KySWProcessorHasWideLanes(void) {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

bool KySWProcessorHasWidestLanes(void) {
    __builtin_cpu_init();
    return KySWProcessorHasWideLanes() && __builtin_cpu_supports("avx512f");
}

/* Eight lanes of zeros, eight of ones, eight of zeros: KySWFirstLanes8's
 * masks are windows of it. */
const int32_t kKySWLaneMasks8[24] = {0, 0, 0, 0, 0, 0, 0, 0, -1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0};

bool KySWWideLanesChosen = KySWProcessorHasWideLanes();
bool KySWWidestLanesChosen = KySWProcessorHasWidestLanes();

bool KySWChooseLanes(int lanes) {
    if (lanes == 8 && !KySWProcessorHasWideLanes()) return false;
    if (lanes == 16 && !KySWProcessorHasWidestLanes()) return false;
    const bool own = lanes == 0;
    KySWWideLanesChosen = lanes >= 8 || (own && KySWProcessorHasWideLanes());
    KySWWidestLanesChosen = lanes == 16 || (own && KySWProcessorHasWidestLanes());
    return true;
}

#ifdef KY_SW_BENCH_LANES
/* Runs after the choices above: they are constant-initialised or come
 * first in this file. */
static const bool gBenchLanes = [] {
    const char *lanes = getenv("VG_BENCH_LANES");
    return lanes && KySWChooseLanes(atoi(lanes));
}();
#endif
