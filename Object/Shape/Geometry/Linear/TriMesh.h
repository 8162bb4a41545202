/*
 * The trimesh 'tmsh': points shared by indexed triangles, optional edges,
 * attribute arrays per triangle, edge and point, and one attribute set. Its
 * record is validated before it is taken and copied deeply; renderers
 * without a trimesh method get one triangle per trimesh triangle. Its pick
 * methods are in TriMeshPick.cpp.
 */
#ifndef ZI_GEOMETRY_TRIMESH_H
#define ZI_GEOMETRY_TRIMESH_H

#include "VgGeometry.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TVgTriMeshPrivate {
    TVgTriMeshData *data; /* owned */
    TVgObject decomposition; /* never filled: the decomposition is submitted afresh */
    struct TVgTriMeshPickCache *pickCache; /* owned, made by picks; its tree goes with every edit */
} TVgTriMeshPrivate;

extern TVgXObjectClass ZgTriMeshClass;

TVgStatus ZiTriMesh_RegisterClass(void);

/* Live, and a geometry of type 'tmsh'. */
TVgBoolean ZiTriMesh_IsTriMesh(TVgObject object);
TVgTriMeshPrivate *ZiTriMesh_GetPrivate(TVgObject triMesh);

TVgObject ZiTriMesh_New(const TVgTriMeshData *triMeshData);
/* With copy false the object adopts the record (from the memory layer),
 * which is not validated. */
TVgObject ZiTriMesh_NewFromData(TVgTriMeshData *triMeshData, TVgBoolean copy);
TVgStatus ZiTriMesh_Submit(const TVgTriMeshData *triMeshData, TVgObject view);
/* Fills the caller's record with a deep copy; on failure it is left empty. */
TVgStatus ZiTriMesh_GetData(TVgObject triMesh, TVgTriMeshData *triMeshData);
/* The object's record is replaced only when the copy succeeded. */
TVgStatus ZiTriMesh_SetData(TVgObject triMesh, const TVgTriMeshData *triMeshData);
TVgStatus ZiTriMesh_DeleteDecomposition(TVgObject triMesh);
TVgStatus ZiTriMesh_GetDecomposition(TVgObject triMesh, const void *triMeshData, TVgObject view);

/* The check of a record that New (through the class too) and the exports
 * that take a record run: posts the first fault found and answers false. */
TVgBoolean ZiTriMeshData_Validate(const TVgTriMeshData *triMeshData);
/* The same checks but for the triangle and edge indices, for a caller that
 * has already held each of them to the point and triangle counts. */
TVgBoolean ZiTriMeshData_ValidateAllButIndices(const TVgTriMeshData *triMeshData);
/* Deep copies; on failure the destination is left empty. A copy takes new
 * references to the attribute set and the surface shaders, a duplicate makes
 * new ones. */
TVgStatus ZiTriMeshData_Copy(const TVgTriMeshData *src, TVgTriMeshData *dst);
TVgStatus ZiTriMeshData_Duplicate(const TVgTriMeshData *src, TVgTriMeshData *dst);
/* Releases all the record owns; every count 0, every pointer NULL, bBox
 * empty. */
TVgStatus ZiTriMeshData_Empty(TVgTriMeshData *triMeshData);
/* Gives back what count values of one attribute array hold, before the
 * array is freed: each surface shader's reference, and each custom value
 * (present marks those there are, NULL all) through its element class,
 * which took it when it was copied. Built-in values hold nothing. */
void ZiTriMeshData_ReleaseValues(TVgAttributeType type, void *values, uint32_t count, const char *present);
void ZiTriMeshData_ComputeBoundingBox(TVgTriMeshData *triMeshData);
/* For records from the memory layer, which both free on failure: the arrays
 * of a tessellated surface (with normals per point and triangle and uvs per
 * point), or the bare triangle, edge and point arrays. */
TVgStatus ZiTriMeshData_Allocate(uint32_t numPoints, uint32_t numEdges, uint32_t numTriangles,
                                 TVgTriMeshData *triMeshData);
TVgStatus ZiTriMeshData_AllocateArrays(uint32_t numPoints, uint32_t numEdges, uint32_t numTriangles,
                                       TVgTriMeshData *triMeshData);

TVgStatus ZiTriMesh_PickWindowPoint(TVgObject triMesh, const void *triMeshData, TVgObject view);
TVgStatus ZiTriMesh_PickWindowRect(TVgObject triMesh, const void *triMeshData, TVgObject view);
void ZiTriMesh_GetPickNormal(const TVgPoint3D *point, const TVgTriMeshData *triMeshData, uint32_t faceIndex,
                             TVgVector3D *normal);
TVgStatus ZiTriMesh_GetPickVertices(const TVgTriMeshData *triMeshData, uint32_t faceIndex, TVgVertex3D *triVertices);

#ifdef __cplusplus
}
#endif

#endif
