/*
 * Start and exit of the scene file layer. Its label registries are not built
 * yet, so both steps have nothing to do.
 */
#include "IO/IOSystem.h"

extern "C" {

/* PENDING(scene-file) */
TVgStatus ZiIO_Init(void) { return kVgSuccess; }
/* PENDING(scene-file) */
TVgStatus ZiIO_Exit(void) { return kVgSuccess; }

}  // extern "C"
