/*
 * Registration of the lights ('lght' and its kinds). That family is not built yet, so the
 * step answers success and registers nothing.
 */
#include "Object/Shape/Shape.h"

extern "C" {

/* PENDING(light) */
TVgStatus ZiLight_RegisterClass(void) { return kVgSuccess; }

}  // extern "C"
