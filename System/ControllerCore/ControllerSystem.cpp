/*
 * Start and exit of the controller layer. The controller core is not built
 * yet, so both steps have nothing to do.
 */
#include "System/System.h"

extern "C" {

TVgStatus ZiController_Init(void) { return kVgSuccess; }
TVgStatus ZiController_Exit(void) { return kVgSuccess; }

}  // extern "C"
