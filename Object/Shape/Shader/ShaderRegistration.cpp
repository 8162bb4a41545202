/*
 * Registration of the shaders ('shdr' and its kinds). That family is not built yet, so the
 * step answers success and registers nothing.
 */
#include "Object/Shape/Shape.h"

extern "C" {

/* PENDING(shader) */
TVgStatus ZiShader_RegisterClass(void) { return kVgSuccess; }

}  // extern "C"
