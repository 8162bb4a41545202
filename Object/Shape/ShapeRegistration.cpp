/*
 * Registration of the shape and shape-part classes. Shapes are not built
 * yet, so both steps register nothing.
 */
#include "Object/SharedObject.h"

extern "C" {

TVgStatus ZiShape_RegisterClass(void) { return kVgSuccess; }
TVgStatus ZiShapePart_RegisterClass(void) { return kVgSuccess; }

}  // extern "C"
