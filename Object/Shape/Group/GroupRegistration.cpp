/*
 * Registration of the groups ('grup' and its kinds). That family is not built yet, so the
 * step answers success and registers nothing.
 */
#include "Object/Shape/Shape.h"

extern "C" {

/* PENDING(group) */
TVgStatus ZiGroup_RegisterClass(void) { return kVgSuccess; }

}  // extern "C"
