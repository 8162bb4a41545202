/*
 * Registration of the controller state class. The controller layer is not
 * built yet, so the step registers nothing.
 */
#include "Object/SharedObject.h"

extern "C" {

TVgStatus ZiControllerState_Register(void) { return kVgSuccess; }

}  // extern "C"
