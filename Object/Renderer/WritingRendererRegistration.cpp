/*
 * Registration of the writing renderer ('Rdwr'). That renderer is not built yet, so the step
 * answers success and registers nothing.
 */
#include "Object/Renderer/Renderer.h"

extern "C" {

/* PENDING(scene-file) */
TVgStatus ZiWritingRenderer_Register(void) { return kVgSuccess; }

}  // extern "C"
