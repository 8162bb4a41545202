/*
 * Start and exit of the controller layer. The controller core is not built
 * yet, so both steps have nothing to do.
 */
#include "System/ControllerCore/ControllerSystem.h"

extern "C" {

/* PENDING(controller) */
TVgStatus ZiController_Init(void) { return kVgSuccess; }
/* PENDING(controller) */
TVgStatus ZiController_Exit(void) { return kVgSuccess; }

}  // extern "C"
