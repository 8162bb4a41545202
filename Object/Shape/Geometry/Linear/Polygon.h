/*
 * The polygon 'plyg': one closed planar outline of three or more vertices
 * and an attribute set for the whole. A renderer without a polygon method
 * gets the fan of triangles from vertex 0 (exact for convex outlines), which
 * a polygon object keeps as a geometry bundle until its next edit. The plane
 * of a record serves the picks, the box and the renderers. Its pick methods
 * are in PolygonPick.cpp.
 */
#ifndef ZI_GEOMETRY_POLYGON_H
#define ZI_GEOMETRY_POLYGON_H

#include "VgGeometry.h"

#include "Math/MathTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TVgPolygonPrivate {
    TVgPolygonData *data; /* owned */
    TVgObject decomposition; /* the bundle of fan triangles, or NULL */
} TVgPolygonPrivate;

extern TVgXObjectClass ZgPolygonClass;

TVgStatus ZiPolygon_RegisterClass(void);

/* Live, and a geometry of type 'plyg'. */
TVgBoolean ZiPolygon_IsPolygon(TVgObject object);

TVgObject ZiPolygon_New(const TVgPolygonData *polygonData);
/* With copy false the object adopts the record, which must come from the
 * memory layer. */
TVgObject ZiPolygon_NewFromData(TVgPolygonData *polygonData, TVgBoolean copy);
TVgStatus ZiPolygon_Submit(const TVgPolygonData *polygonData, TVgObject view);
TVgStatus ZiPolygon_GetData(TVgObject polygon, TVgPolygonData *polygonData);
/* The object's record is replaced only when the copy succeeded. */
TVgStatus ZiPolygon_SetData(TVgObject polygon, const TVgPolygonData *polygonData);
/* The vertex fields of an object; the index is checked by the caller. */
TVgStatus ZiPolygon_GetVertexPosition(TVgObject polygon, uint32_t index, TVgPoint3D *position);
TVgStatus ZiPolygon_SetVertexPosition(TVgObject polygon, uint32_t index, const TVgPoint3D *position);
TVgStatus ZiPolygon_GetVertexAttributeSet(TVgObject polygon, uint32_t index, TVgObject *attributeSet);
TVgStatus ZiPolygon_SetVertexAttributeSet(TVgObject polygon, uint32_t index, TVgObject attributeSet);

/* Deep copies; on failure the destination is left empty. */
TVgStatus ZiPolygonData_Copy(const TVgPolygonData *src, TVgPolygonData *dst);
TVgStatus ZiPolygonData_Duplicate(const TVgPolygonData *src, TVgPolygonData *dst);
/* Releases what the record holds, skipping an absent vertex array: the
 * pointers NULL and the count as it was, so a second call does nothing. */
TVgStatus ZiPolygonData_Empty(TVgPolygonData *polygonData);
/* The check of a record that New (through the class too) and the exports
 * that take a record run, posting what it refuses. */
TVgBoolean ZiPolygonData_CheckNew(const TVgPolygonData *record);

/* The plane of the record: the normal of its attribute set as stored (not
 * normalised), else the normalised Newell normal of its vertices; the
 * constant from vertex 0. A polygon object, when given, plays no part. */
TVgStatus ZiPolygon_GetPlaneEquation(TVgObject polygon, const TVgPolygonData *polygonData, TVgPlaneEquation *plane);

/* The fan (0, 1, 2), (0, 2, 3), ... of the record, each triangle with the
 * polygon's set and its vertices' sets: gathered into a new bundle
 * (*decomposition, when collect) or submitted to the view one by one.
 * Failure, with nothing posted, for fewer than three vertices. */
TVgStatus ZiPolygon_Triangulate(const TVgPolygonData *polygonData, TVgBoolean collect, TVgObject *decomposition,
                                TVgObject view);
/* The fan as an array of triangle records holding new references to the
 * vertices' sets (none to the polygon's); a last vertex equal to vertex 0
 * gives no triangle. The caller empties each record and frees the array;
 * fewer than three vertices post -28500. */
TVgStatus ZiPolygon_ComputeTriangles(const TVgPolygonData *polygonData, TVgTriangleData **triangles,
                                     uint32_t *numTriangles);
/* Releases what ZiPolygon_ComputeTriangles made. */
void ZiPolygon_FreeTriangles(TVgTriangleData *triangles, uint32_t numTriangles);
TVgStatus ZiPolygon_GetDecomposition(TVgObject polygon, const void *polygonData, TVgObject view);
TVgStatus ZiPolygon_DeleteDecomposition(TVgObject polygon);

/* Whether the point, taken to lie in the plane with the normal, falls
 * inside the outline of count strided points, tested in the coordinate
 * plane the normal faces most (half-open edges). */
TVgBoolean ZiGeometry_PointInPolygonOnPlane(const TVgPoint3D *point, const TVgVector3D *normal, uint32_t count,
                                            const TVgPoint3D *points, uint32_t stride);
/* The same for a polygon record, in the plane of ZiPolygon_GetPlaneEquation. */
TVgBoolean ZiGeometry_PointInPolygon3D(const TVgPoint3D *point, TVgObject polygon, const TVgPolygonData *polygonData);

TVgStatus ZiPolygon_PickWindowPoint(TVgObject polygon, const void *polygonData, TVgObject view);
TVgStatus ZiPolygon_PickWindowRect(TVgObject polygon, const void *polygonData, TVgObject view);

#ifdef __cplusplus
}
#endif

#endif
