/*
 * Registration of the renderer classes. Renderers are not built yet, so
 * the step registers nothing.
 */
#include "Object/SharedObject.h"

extern "C" {

TVgStatus ZiRenderer_Register(void) { return kVgSuccess; }

}  // extern "C"
