/*
 * Registration of the scene file references ('rfrn' and 'rfex'), the last
 * two shape families. The scene file layer is not built yet, so both steps
 * answer success and register nothing.
 */
#include "Object/Shape/Shape.h"

extern "C" {

/* PENDING(scene-file) */
TVgStatus ZiReference_RegisterClass(void) { return kVgSuccess; }
/* PENDING(scene-file) */
TVgStatus ZiExternalReference_RegisterClass(void) { return kVgSuccess; }

}  // extern "C"
