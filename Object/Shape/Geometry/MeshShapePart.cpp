/*
 * Registration of the mesh shape parts ('spmh' and the vertex, face and edge
 * parts). The mesh geometry is not built yet, so the step answers success and
 * registers nothing.
 */
#include "Object/Shape/ShapePart.h"

extern "C" {

/* PENDING(geometry) */
TVgStatus ZiMeshShapePart_RegisterClass(void) { return kVgSuccess; }

}  // extern "C"
