/*
 * Registration steps of the geometry classes that are not built yet. Each
 * answers success and registers nothing, so the classes that are built keep
 * their place in the fixed order (and their dense indices) as the others
 * land.
 */
#include "Object/Shape/Geometry/Geometry.h"

extern "C" {

/* PENDING(mesh) */
TVgStatus ZiMesh_RegisterClass(void) { return kVgSuccess; }

}  // extern "C"
