/*
 * Registration of the pick classes. Picks are not built yet, so the step
 * registers nothing.
 */
#include "Object/ObjectSystem.h"

extern "C" {

/* PENDING(pick) */
TVgStatus ZiPick_Register(void) { return kVgSuccess; }

}  // extern "C"
