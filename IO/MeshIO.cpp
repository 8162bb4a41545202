/*
 * File methods of the mesh.
 */
#include "Object/Shape/Geometry/Mesh/Mesh.h"

extern "C" {

TVgStatus ZiMeshIO_RegisterClasses(void) { return kVgSuccess; }

TVgXFunctionPointer ZiMeshIO_MetaHandler(TVgXMethodType) { return NULL; }

}  // extern "C"
