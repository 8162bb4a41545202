/*
 * Objects. No class can be instantiated before the object system registers
 * its classes, so there is nothing to dispose yet.
 */
#include "Object/Object.h"

extern "C" {

TVgStatus ZiObject_Dispose(TVgObject object) { return object ? kVgFailure : kVgSuccess; }

}  // extern "C"
