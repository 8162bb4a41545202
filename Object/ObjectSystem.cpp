/*
 * Start and exit of the object system. No class is registered yet, so both
 * steps have nothing to do.
 */
#include "System/System.h"

extern "C" {

TVgStatus ZiObjectSystem_Init(void) { return kVgSuccess; }
TVgStatus ZiObjectSystem_Exit(void) { return kVgSuccess; }

}  // extern "C"
