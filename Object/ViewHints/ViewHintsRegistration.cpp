/*
 * Registration of the view hints class. View hints are not built yet, so
 * the step registers nothing.
 */
#include "Object/SharedObject.h"

extern "C" {

/* PENDING(view-hints) */
TVgStatus ZiViewHints_Register(void) { return kVgSuccess; }

}  // extern "C"
