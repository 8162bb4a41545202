/*
 * Registration of the element classes. Elements are not built yet, so the
 * step registers nothing.
 */
#include "Object/ObjectSystem.h"

extern "C" {

TVgStatus ZiElement_RegisterClass(void) { return kVgSuccess; }

}  // extern "C"
