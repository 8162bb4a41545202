/*
 * Registration of the pick renderer ('Rdpk'). That renderer is not built yet, so the step
 * answers success and registers nothing.
 */
#include "Object/Renderer/Renderer.h"

extern "C" {

/* PENDING(pick) */
TVgStatus ZiPickRenderer_Register(void) { return kVgSuccess; }

}  // extern "C"
