/*
 * Exported entry points of the trimesh. A record is validated before the
 * library is entered, so a refused record changes nothing.
 */
#include "Object/Shape/Geometry/GeometryKindExports.h"
#include "Object/Shape/Geometry/Linear/TriMesh.h"

extern "C" {

ZmGeometryExports_Define(TriMesh, TVgTriMeshData, triMesh, triMeshData, ZiTriMeshData_Validate, ZiTriMeshData_Validate);

}  // extern "C"
