/*
 * The polyhedron 'plhd': shared vertices, triangles that name three of them
 * with a flag per side, an optional edge list and attribute sets on every
 * part. Renderers with a polyhedron method get the record; the others get
 * its triangles one by one. The record's checks and copies are in
 * PolyhedronData.cpp, its picks in PolyhedronPick.cpp.
 */
#ifndef ZI_GEOMETRY_POLYHEDRON_H
#define ZI_GEOMETRY_POLYHEDRON_H

#include "VgGeometry.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TVgPolyhedronPrivate {
    TVgPolyhedronData *data; /* owned */
    TVgObject decomposition; /* never filled: the decomposition is submitted afresh */
} TVgPolyhedronPrivate;

extern TVgXObjectClass ZgPolyhedronClass;

TVgStatus ZiPolyhedron_RegisterClass(void);

/* Live, and a geometry of type 'plhd'. */
TVgBoolean ZiPolyhedron_IsPolyhedron(TVgObject object);
/* The object's own record. */
TVgPolyhedronData *ZiPolyhedron_Peek(TVgObject polyhedron);

TVgObject ZiPolyhedron_New(const TVgPolyhedronData *polyhedronData);
/* With copy false the object adopts the record (from the memory layer),
 * which is not validated. */
TVgObject ZiPolyhedron_NewFromData(TVgPolyhedronData *polyhedronData, TVgBoolean copy);
TVgStatus ZiPolyhedron_Submit(const TVgPolyhedronData *polyhedronData, TVgObject view);
TVgStatus ZiPolyhedron_GetData(TVgObject polyhedron, TVgPolyhedronData *polyhedronData);
/* The object's record is replaced only when the copy succeeded. */
TVgStatus ZiPolyhedron_SetData(TVgObject polyhedron, const TVgPolyhedronData *polyhedronData);
/* One triangle per polyhedron triangle, each with the polyhedron's set
 * under its own. */
TVgStatus ZiPolyhedron_SubmitAsTriangles(TVgObject polyhedron, const void *polyhedronData, TVgObject view);

/* The per-element reads and edits; indices and records are checked by the
 * caller. */
TVgStatus ZiPolyhedron_GetVertexPosition(TVgObject polyhedron, uint32_t index, TVgPoint3D *point);
TVgStatus ZiPolyhedron_SetVertexPosition(TVgObject polyhedron, uint32_t index, const TVgPoint3D *point);
TVgStatus ZiPolyhedron_GetVertexAttributeSet(TVgObject polyhedron, uint32_t index, TVgObject *attributeSet);
TVgStatus ZiPolyhedron_SetVertexAttributeSet(TVgObject polyhedron, uint32_t index, TVgObject attributeSet);
TVgStatus ZiPolyhedron_GetTriangleData(TVgObject polyhedron, uint32_t index, TVgPolyhedronTriangleData *triangle);
TVgStatus ZiPolyhedron_SetTriangleData(TVgObject polyhedron, uint32_t index, const TVgPolyhedronTriangleData *triangle);
TVgStatus ZiPolyhedron_GetEdgeData(TVgObject polyhedron, uint32_t index, TVgPolyhedronEdgeData *edge);
TVgStatus ZiPolyhedron_SetEdgeData(TVgObject polyhedron, uint32_t index, const TVgPolyhedronEdgeData *edge);

/* The check of a record that New (through the class too) and the exports
 * that take a record run: posts the first fault found and answers false. */
TVgBoolean ZiPolyhedronData_Validate(const TVgPolyhedronData *polyhedronData);
/* The checks of one triangle or edge record against the counts. */
TVgBoolean ZiPolyhedronData_ValidateTriangle(const TVgPolyhedronTriangleData *triangle, uint32_t numVertices);
TVgBoolean ZiPolyhedronData_ValidateEdge(const TVgPolyhedronEdgeData *edge, uint32_t numVertices,
                                         uint32_t numTriangles);
/* For a record from the memory layer: the counts, no attribute set, and
 * cleared arrays for the counts that are not 0; on failure the arrays and
 * the record itself are freed. */
TVgStatus ZiPolyhedronData_Allocate(uint32_t numVertices, uint32_t numEdges, uint32_t numTriangles,
                                    TVgPolyhedronData *polyhedronData);
/* Deep copies; on failure the destination is left empty. A copy takes new
 * references, a duplicate makes new sets. */
TVgStatus ZiPolyhedronData_Copy(const TVgPolyhedronData *src, TVgPolyhedronData *dst);
TVgStatus ZiPolyhedronData_Duplicate(const TVgPolyhedronData *src, TVgPolyhedronData *dst);
/* Releases all the record owns (an array that is absent is skipped); every
 * count 0 and every pointer NULL afterwards. */
TVgStatus ZiPolyhedronData_Empty(TVgPolyhedronData *polyhedronData);

TVgStatus ZiPolyhedron_PickWindowPoint(TVgObject polyhedron, const void *polyhedronData, TVgObject view);
TVgStatus ZiPolyhedron_PickWindowRect(TVgObject polyhedron, const void *polyhedronData, TVgObject view);
/* The normal at a local point of one triangle: the vertices' normals where
 * they carry one, the triangle's (its set's, else its plane's) for the
 * others, weighted at the point. */
void ZiPolyhedron_InterpolateNormal(const TVgPoint3D *localIntersection3D, const TVgPolyhedronData *polyhedronData,
                                    uint32_t triangleIndex, TVgVector3D *interpNormal);

#ifdef __cplusplus
}
#endif

#endif
