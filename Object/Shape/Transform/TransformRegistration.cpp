/*
 * Registration of the transforms ('xfrm' and its kinds). That family is not built yet, so the
 * step answers success and registers nothing.
 */
#include "Object/Shape/Shape.h"

extern "C" {

/* PENDING(transform) */
TVgStatus ZiTransform_RegisterClass(void) { return kVgSuccess; }

}  // extern "C"
