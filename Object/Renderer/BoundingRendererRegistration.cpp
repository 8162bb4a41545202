/*
 * Registration of the bounding renderers ('Rdbd' with its box and sphere subclasses). That renderer is not built yet, so the step
 * answers success and registers nothing.
 */
#include "Object/Renderer/Renderer.h"

extern "C" {

/* PENDING(bounding) */
TVgStatus ZiBoundingRenderer_Register(void) { return kVgSuccess; }

}  // extern "C"
