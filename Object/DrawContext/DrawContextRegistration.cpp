/*
 * Registration of the draw context classes. Draw contexts are not built
 * yet, so the step registers nothing.
 */
#include "Object/SharedObject.h"

extern "C" {

TVgStatus ZiDrawContext_Register(void) { return kVgSuccess; }

}  // extern "C"
