/*
 * The choice of the span width: the processor's, made when the library is
 * loaded, and the tests' own.
 */
#include "engine/Software/SWLanes.h"

bool KySWProcessorHasWideLanes(void) {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

bool KySWProcessorHasWidestLanes(void) {
    __builtin_cpu_init();
    return KySWProcessorHasWideLanes() && __builtin_cpu_supports("avx512f");
}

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
