/*
 * Registration of the generic renderer ('gnrr'), which draws nothing. That renderer is not built yet, so the step
 * answers success and registers nothing.
 */
#include "Object/Renderer/Renderer.h"

extern "C" {

/* PENDING(generic-renderer) */
TVgStatus ZiGenericRenderer_Register(void) { return kVgSuccess; }

}  // extern "C"
