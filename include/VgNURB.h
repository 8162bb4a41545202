/*
 * NURB geometries: the rational B-spline curve in space and the rational
 * B-spline patch, each given by its orders, homogeneous control points
 * {x, y, z, w} (the point is x/w, y/w, z/w; every w positive) and
 * non-decreasing knot vectors of points + order values, with their
 * exported functions.
 */
#ifndef VG_NURB_H
#define VG_NURB_H

#include "VgGeometry.h"

VG_EXTERN_C_BEGIN

/* NURB curve ----------------------------------------------------------------- */

typedef struct TVgNURBCurveData {
    uint32_t order; /* degree + 1, at least 2 */
    uint32_t numPoints;
    TVgRationalPoint4D *controlPoints; /* numPoints */
    float *knots; /* numPoints + order */
    TVgObject curveAttributeSet;
} TVgNURBCurveData;

VG3D_API TVgObject VgNURBCurve_New(const TVgNURBCurveData *curveData);
VG3D_API TVgStatus VgNURBCurve_Submit(const TVgNURBCurveData *curveData, TVgObject view);
VG3D_API TVgStatus VgNURBCurve_SetData(TVgObject curve, const TVgNURBCurveData *curveData);
VG3D_API TVgStatus VgNURBCurve_GetData(TVgObject curve, TVgNURBCurveData *curveData);
VG3D_API TVgStatus VgNURBCurve_EmptyData(TVgNURBCurveData *curveData);
VG3D_API TVgStatus VgNURBCurve_SetControlPoint(TVgObject curve, uint32_t pointIndex, const TVgRationalPoint4D *point4D);
VG3D_API TVgStatus VgNURBCurve_GetControlPoint(TVgObject curve, uint32_t pointIndex, TVgRationalPoint4D *point4D);
VG3D_API TVgStatus VgNURBCurve_SetKnot(TVgObject curve, uint32_t knotIndex, float knotValue);
VG3D_API TVgStatus VgNURBCurve_GetKnot(TVgObject curve, uint32_t knotIndex, float *knotValue);

/* NURB patch ----------------------------------------------------------------- */

/* A trim curve in the patch's (u, v) parameter plane: control points
 * {u·w, v·w, w}. */
typedef struct TVgNURBPatchTrimCurveData {
    uint32_t order;
    uint32_t numPoints;
    TVgRationalPoint3D *controlPoints; /* numPoints */
    float *knots; /* order + numPoints */
} TVgNURBPatchTrimCurveData;

typedef struct TVgNURBPatchTrimLoopData {
    uint32_t numTrimCurves;
    TVgNURBPatchTrimCurveData *trimCurves;
} TVgNURBPatchTrimLoopData;

typedef struct TVgNURBPatchData {
    uint32_t uOrder; /* at least 2 */
    uint32_t vOrder; /* at least 2 */
    uint32_t numRows; /* control points in v */
    uint32_t numColumns; /* control points in u */
    TVgRationalPoint4D *controlPoints; /* numRows × numColumns, row by row */
    float *uKnots; /* uOrder + numColumns */
    float *vKnots; /* vOrder + numRows */
    uint32_t numTrimLoops; /* must be 0 at every exported entry */
    TVgNURBPatchTrimLoopData *trimLoops; /* must be NULL at every exported entry */
    TVgObject patchAttributeSet;
} TVgNURBPatchData;

VG3D_API TVgObject VgNURBPatch_New(const TVgNURBPatchData *patchData);
VG3D_API TVgStatus VgNURBPatch_Submit(const TVgNURBPatchData *patchData, TVgObject view);
VG3D_API TVgStatus VgNURBPatch_SetData(TVgObject patch, const TVgNURBPatchData *patchData);
VG3D_API TVgStatus VgNURBPatch_GetData(TVgObject patch, TVgNURBPatchData *patchData);
VG3D_API TVgStatus VgNURBPatch_SetControlPoint(TVgObject patch, uint32_t rowIndex, uint32_t columnIndex,
                                               const TVgRationalPoint4D *point4D);
VG3D_API TVgStatus VgNURBPatch_GetControlPoint(TVgObject patch, uint32_t rowIndex, uint32_t columnIndex,
                                               TVgRationalPoint4D *point4D);
VG3D_API TVgStatus VgNURBPatch_SetUKnot(TVgObject patch, uint32_t knotIndex, float knotValue);
VG3D_API TVgStatus VgNURBPatch_SetVKnot(TVgObject patch, uint32_t knotIndex, float knotValue);
VG3D_API TVgStatus VgNURBPatch_GetUKnot(TVgObject patch, uint32_t knotIndex, float *knotValue);
VG3D_API TVgStatus VgNURBPatch_GetVKnot(TVgObject patch, uint32_t knotIndex, float *knotValue);
VG3D_API TVgStatus VgNURBPatch_EmptyData(TVgNURBPatchData *patchData);

VG_EXTERN_C_END

#endif
