/*
 * Start and exit of the scene file layer. Its label registries are not built
 * yet, so both steps have nothing to do.
 */
#include "System/System.h"

extern "C" {

TVgStatus ZiIO_Init(void) { return kVgSuccess; }
TVgStatus ZiIO_Exit(void) { return kVgSuccess; }

}  // extern "C"
