/*
 * A rational Bezier curve sampled at evenly spaced parameters into a
 * polyline, made as an object for the caller or submitted to a view at
 * once. There is no Bezier curve class: only the record and these two
 * operations.
 */
#ifndef ZI_BEZIER_CURVE_H
#define ZI_BEZIER_CURVE_H

#include "VgGeometry.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TVgBezierCurveData {
    uint32_t numPoints; /* degree + 1, at least 2 */
    TVgRationalPoint4D *controlPoints; /* Cartesian x, y, z and a weight, not premultiplied */
    TVgObject curveAttributeSet;
} TVgBezierCurveData;

/* nEvaluationPoints in 2 .. 2047, and at least two control points. With
 * makeObject a new polyline object, else the polyline is submitted to the
 * view and NULL answered; NULL also on failure (an assertion for a count
 * out of range or missing points). */
TVgObject ZiBezierCurve_ToPolyLine(const TVgBezierCurveData *curveData, uint32_t nEvaluationPoints,
                                   TVgBoolean makeObject, TVgObject view, TVgStatus *status);
/* Rational de Casteljau at t in the work array of numPoints points; the
 * vertex gets the point and a NULL attribute set. */
TVgVertex3D *ZiBezierCurve_EvaluatePoint(uint32_t numPoints, const TVgRationalPoint4D *controlPoints, float t,
                                         TVgRationalPoint4D *work, TVgVertex3D *vertex);

#ifdef __cplusplus
}
#endif

#endif
