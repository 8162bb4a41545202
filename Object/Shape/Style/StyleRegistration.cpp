/*
 * Registration of the styles ('styl' and its kinds). That family is not built yet, so the
 * step answers success and registers nothing.
 */
#include "Object/Shape/Shape.h"

extern "C" {

/* PENDING(style) */
TVgStatus ZiStyle_RegisterClass(void) { return kVgSuccess; }

}  // extern "C"
