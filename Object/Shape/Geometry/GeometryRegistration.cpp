/*
 * Registration of the geometries ('gmtr' and the geometry classes). That family is not built yet, so the
 * step answers success and registers nothing.
 */
#include "Object/Shape/Shape.h"

extern "C" {

/* PENDING(geometry) */
TVgStatus ZiGeometry_RegisterClass(void) { return kVgSuccess; }

}  // extern "C"
