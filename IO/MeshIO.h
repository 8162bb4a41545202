/*
 * The mesh's scene-file records as the attribute set lists reach them: the
 * readers of a vertex or face list inside a mesh being read, which put the
 * sets on the vertices and faces the list numbers.
 */
#ifndef ZI_IO_MESH_IO_H
#define ZI_IO_MESH_IO_H

#include "IO/ObjectList.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Failure when the geometry is no mesh being read. */
TVgStatus ZiMeshIO_ReadVertexAttributeSets(TVgObject mesh, const TVgObjectList *list, TVgObject file);
TVgStatus ZiMeshIO_ReadFaceAttributeSets(TVgObject mesh, const TVgObjectList *list, TVgObject file);

#ifdef __cplusplus
}
#endif

#endif
