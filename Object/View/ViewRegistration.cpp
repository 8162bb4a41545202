/*
 * Registration of the view class. The view is not built yet, so the step
 * registers nothing.
 */
#include "Object/ObjectSystem.h"

extern "C" {

/* PENDING(view) */
TVgStatus ZiView_Register(void) { return kVgSuccess; }

}  // extern "C"
