/*
 * Registration of the cameras ('cmra' and its kinds). That family is not built yet, so the
 * step answers success and registers nothing.
 */
#include "Object/Shape/Shape.h"

extern "C" {

/* PENDING(camera) */
TVgStatus ZiCamera_RegisterClass(void) { return kVgSuccess; }

}  // extern "C"
