/*
 * The NURB curve 'nrbc': a rational B-spline curve in space that draws by
 * decomposition into a polyline under the view's subdivision style. A curve
 * object keeps its polyline, with the style and matrix it was made for,
 * until an edit or a change of either; immediate data is tessellated on
 * every submit.
 */
#ifndef ZI_GEOMETRY_NURB_CURVE_H
#define ZI_GEOMETRY_NURB_CURVE_H

#include "VgNURB.h"
#include "VgStyle.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TVgNURBCurvePrivate {
    TVgNURBCurveData *curveData; /* owned */
    TVgObject polyLine; /* the cached decomposition, or NULL */
    TVgSubdivisionStyleData styleData; /* the key of the cache */
    TVgMatrix4x4 matrix;
} TVgNURBCurvePrivate;

extern TVgXObjectClass ZgNURBCurveClass;

TVgStatus ZiNURBCurve_RegisterClass(void);
TVgBoolean ZiNURBCurve_IsNURBCurve(TVgObject object);

/* Posts -28480 with the first rule the record breaks and answers false. */
TVgBoolean ZiNURBCurve_ValidateData(const TVgNURBCurveData *curveData);

TVgObject ZiNURBCurve_New(const TVgNURBCurveData *curveData);
/* With copy false the object adopts the record, which must come from the
 * memory layer; NewNoCopy adopts it. */
TVgObject ZiNURBCurve_NewFromData(TVgNURBCurveData *curveData, TVgBoolean copy);
TVgObject ZiNURBCurve_NewNoCopy(TVgNURBCurveData *curveData);
TVgStatus ZiNURBCurve_Submit(const TVgNURBCurveData *curveData, TVgObject view);
TVgStatus ZiNURBCurve_GetData(TVgObject curve, TVgNURBCurveData *curveData);
/* The object's record is replaced only once the copy has succeeded. */
TVgStatus ZiNURBCurve_SetData(TVgObject curve, const TVgNURBCurveData *curveData);
TVgStatus ZiNURBCurve_EmptyData(TVgNURBCurveData *curveData);
/* Indices are checked by the caller. */
TVgStatus ZiNURBCurve_SetControlPoint(TVgObject curve, uint32_t pointIndex, const TVgRationalPoint4D *point4D);
TVgStatus ZiNURBCurve_GetControlPoint(TVgObject curve, uint32_t pointIndex, TVgRationalPoint4D *point4D);
TVgStatus ZiNURBCurve_SetKnot(TVgObject curve, uint32_t knotIndex, float knotValue);
TVgStatus ZiNURBCurve_GetKnot(TVgObject curve, uint32_t knotIndex, float *knotValue);

TVgStatus ZiNURBCurveData_Copy(const TVgNURBCurveData *src, TVgNURBCurveData *dst);
TVgStatus ZiNURBCurveData_Duplicate(const TVgNURBCurveData *src, TVgNURBCurveData *dst);
/* Frees the arrays and releases the set; order and numPoints stay. */
TVgStatus ZiNURBCurveData_Empty(TVgNURBCurveData *curveData);
/* The check of a record that New (through the class too) and the exports
 * that take a record run, posting what it refuses. */
TVgBoolean ZiNURBCurveData_CheckNew(const TVgNURBCurveData *record);

TVgStatus ZiNURBCurve_GetDecomposition(TVgObject curve, const void *curveData, TVgObject view);
TVgStatus ZiNURBCurve_DeleteDecomposition(TVgObject curve);
void ZiNURBCurve_ResetCache(TVgNURBCurvePrivate *curve);

/* The tessellation (NURBCurveTess.cpp). In object mode the slot ends
 * holding the polyline object of the curve under the view's style (the
 * cached one when it is still valid); in immediate mode the polyline is
 * submitted to the view and nothing is kept. */
TVgStatus ZiNURBCurve_Tesselate(TVgNURBCurvePrivate *curve, const TVgNURBCurveData *curveData, TVgBoolean objectMode,
                                TVgObject *slot, TVgObject view);

#ifdef __cplusplus
}
#endif

#endif
