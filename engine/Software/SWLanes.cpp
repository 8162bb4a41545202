/*
 * The choice of the span width: the processor's, made when the library is
 * loaded, and the tests' own.
 */
#include "engine/Software/SWLanes.h"

bool KySWProcessorHasWideLanes(void) {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

bool KySWWideLanesChosen = KySWProcessorHasWideLanes();

bool KySWChooseLanes(int lanes) {
    if (lanes == 8 && !KySWProcessorHasWideLanes()) return false;
    KySWWideLanesChosen = lanes == 8 || (lanes == 0 && KySWProcessorHasWideLanes());
    return true;
}
