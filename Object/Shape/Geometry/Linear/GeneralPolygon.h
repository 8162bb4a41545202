/*
 * The general polygon 'gpgn': a planar region bounded by one or more closed
 * contours (holes, islands, crossing outlines). A renderer without a
 * general polygon method gets the triangles of its even-odd region from the
 * triangulator, which a general polygon object keeps as a geometry bundle
 * until its next edit; the object also caches its plane.
 */
#ifndef ZI_GEOMETRY_GENERAL_POLYGON_H
#define ZI_GEOMETRY_GENERAL_POLYGON_H

#include "VgGeometry.h"

#include "Math/MathTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TVgGeneralPolygonPrivate {
    TVgGeneralPolygonData *data; /* owned */
    TVgObject decomposition; /* the bundle of triangles, or NULL */
    uint32_t planeEquationDirty;
    TVgPlaneEquation planeEquation;
    /* the edit index of the attribute set when the plane was cached: an
     * edited normal in the set moves the plane too */
    uint32_t planeSetEditIndex;
} TVgGeneralPolygonPrivate;

extern TVgXObjectClass ZgGeneralPolygonClass;

/* Live, and a geometry of type 'gpgn'. */
TVgBoolean ZiGeneralPolygon_IsGeneralPolygon(TVgObject object);

TVgObject ZiGeneralPolygon_New(const TVgGeneralPolygonData *data);
/* With copy false the object adopts the record, which must come from the
 * memory layer. */
TVgObject ZiGeneralPolygon_NewFromData(TVgGeneralPolygonData *data, TVgBoolean copy);
TVgStatus ZiGeneralPolygon_Submit(const TVgGeneralPolygonData *data, TVgObject view);
TVgStatus ZiGeneralPolygon_GetData(TVgObject generalPolygon, TVgGeneralPolygonData *data);
/* The object's record is replaced only when the copy succeeded. */
TVgStatus ZiGeneralPolygon_SetData(TVgObject generalPolygon, const TVgGeneralPolygonData *data);
/* The vertex fields of an object; the indices are checked by the caller. */
TVgStatus ZiGeneralPolygon_GetVertexPosition(TVgObject generalPolygon, uint32_t contourIndex, uint32_t pointIndex,
                                             TVgPoint3D *position);
TVgStatus ZiGeneralPolygon_SetVertexPosition(TVgObject generalPolygon, uint32_t contourIndex, uint32_t pointIndex,
                                             const TVgPoint3D *position);
TVgStatus ZiGeneralPolygon_GetVertexAttributeSet(TVgObject generalPolygon, uint32_t contourIndex, uint32_t pointIndex,
                                                 TVgObject *attributeSet);
TVgStatus ZiGeneralPolygon_SetVertexAttributeSet(TVgObject generalPolygon, uint32_t contourIndex, uint32_t pointIndex,
                                                 TVgObject attributeSet);
TVgStatus ZiGeneralPolygon_SetShapeHint(TVgObject generalPolygon, TVgGeneralPolygonShapeHint shapeHint);
TVgStatus ZiGeneralPolygon_GetShapeHint(TVgObject generalPolygon, TVgGeneralPolygonShapeHint *shapeHint);

/* Deep copies; on failure the destination is left empty. */
TVgStatus ZiGeneralPolygonData_Copy(const TVgGeneralPolygonData *src, TVgGeneralPolygonData *dst);
TVgStatus ZiGeneralPolygonData_Duplicate(const TVgGeneralPolygonData *src, TVgGeneralPolygonData *dst);
TVgStatus ZiGeneralPolygonContour_Copy(const TVgGeneralPolygonContourData *src, TVgGeneralPolygonContourData *dst);
TVgStatus ZiGeneralPolygonContour_Duplicate(const TVgGeneralPolygonContourData *src, TVgGeneralPolygonContourData *dst);
/* Release what the record holds, the arrays NULL and the counts as they
 * were, so a second call does nothing. */
TVgStatus ZiGeneralPolygonContour_Empty(TVgGeneralPolygonContourData *contour);
TVgStatus ZiGeneralPolygonData_Empty(TVgGeneralPolygonData *data);
/* The check of a record that New (through the class too) and the exports
 * that take a record run, posting what it refuses; and that of a shape
 * hint alone. */
TVgBoolean ZiGeneralPolygonData_CheckNew(const TVgGeneralPolygonData *record);
TVgBoolean ZiGeneralPolygon_CheckShapeHint(TVgGeneralPolygonShapeHint shapeHint);

/* The attribute set's normal as stored, with the constant from the first
 * vertex of the first contour; else the Newell plane of the first contour.
 * An object answers its cached plane until an edit (or an edit of its
 * attribute set) moves it. */
TVgStatus ZiGeneralPolygon_GetPlaneEquation(TVgObject generalPolygon, const TVgGeneralPolygonData *data,
                                            TVgPlaneEquation *plane);

/* The triangles of the record, each with the polygon's set: gathered into
 * a new bundle (*decomposition, when collect) or submitted one by one.
 * Failure, with nothing kept, when the triangulation was cut short. */
TVgStatus ZiGeneralPolygon_Triangulate(TVgObject generalPolygon, const TVgGeneralPolygonData *data, TVgBoolean collect,
                                       TVgObject *decomposition, TVgObject view);
TVgStatus ZiGeneralPolygon_GetDecomposition(TVgObject generalPolygon, const void *data, TVgObject view);
TVgStatus ZiGeneralPolygon_DeleteDecomposition(TVgObject generalPolygon);

#ifdef __cplusplus
}
#endif

#endif
