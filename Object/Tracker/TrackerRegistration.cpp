/*
 * Registration of the tracker class. The controller layer is not built
 * yet, so the step registers nothing.
 */
#include "Object/SharedObject.h"

extern "C" {

/* PENDING(controller) */
TVgStatus ZiTracker_Register(void) { return kVgSuccess; }

}  // extern "C"
