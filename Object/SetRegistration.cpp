/*
 * Registration of the set classes. Sets are not built yet, so the step
 * registers nothing.
 */
#include "Object/SharedObject.h"

extern "C" {

TVgStatus ZiSet_RegisterClass(void) { return kVgSuccess; }

}  // extern "C"
