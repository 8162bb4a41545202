/*
 * Registration of the textures ('txtr' and its kinds). That family is not built yet, so the
 * step answers success and registers nothing.
 */
#include "Object/Shape/Shape.h"

extern "C" {

/* PENDING(texture) */
TVgStatus ZiTexture_RegisterClass(void) { return kVgSuccess; }

}  // extern "C"
