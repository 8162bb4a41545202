/*
 * Rational Bezier curves to polylines: de Casteljau's construction on
 * Cartesian points with their weights at evenly spaced parameters.
 */
#include "Object/Shape/Geometry/Nurbs/BezierCurve.h"

#include "Object/Object.h"
#include "Object/Shape/Geometry/GeometryUtilities.h"
#include "Object/Shape/Geometry/Linear/PolyLine.h"
#include "System/Assertion.h"
#include "System/Memory.h"

#include <string.h>

extern "C" {

// Evaluates a rational curve by repeated blending of neighbouring points, and samples it this way
// to fill a polyline. The conversion allocates one work array for all its samples; each evaluation
// reloads it from the control points, because blending overwrites it. The finished record is then
// made into an object or submitted to the view, and is emptied afterwards in either case.
TVgVertex3D *ZiBezierCurve_EvaluatePoint(uint32_t numPoints, const TVgRationalPoint4D *controlPoints, float t,
                                         TVgRationalPoint4D *work, TVgVertex3D *vertex) {
    memcpy(work, controlPoints, numPoints * sizeof *work);
    const float s = 1.0f - t;
    // Three points take two blends, then one, leaving the result in work[0]. Rising k works in
    // place because work[k + 1] still holds the previous round's value.
    for (uint32_t r = 1; r < numPoints; ++r)
        for (uint32_t k = 0; k + r < numPoints; ++k) {
            TVgRationalPoint4D &a = work[k];
            const TVgRationalPoint4D &b = work[k + 1];
            // Blending x = 0, weight 1 with x = 4, weight 3 at t = 0.5 gives w = 2 and x = 6 / 2 =
            // 3. The old a.w is needed for all three coordinates, so it is replaced last.
            const float w = b.w * t + a.w * s;
            a.x = (b.x * b.w * t + a.x * a.w * s) / w;
            a.y = (b.y * b.w * t + a.y * a.w * s) / w;
            a.z = (b.z * b.w * t + a.z * a.w * s) / w;
            a.w = w;
        }
    vertex->point = TVgPoint3D{work[0].x, work[0].y, work[0].z};
    vertex->attributeSet = NULL;
    return vertex;
}

TVgObject ZiBezierCurve_ToPolyLine(const TVgBezierCurveData *curveData, uint32_t nEvaluationPoints,
                                   TVgBoolean makeObject, TVgObject view, TVgStatus *status) {
    if (status) *status = kVgFailure;
    if (!ZmAssert(nEvaluationPoints >= 2 && nEvaluationPoints < 2048)) return NULL;
    /* A curve of fewer than two points has no degree to evaluate. */
    if (!ZmAssert(curveData->numPoints >= 2 && curveData->controlPoints != NULL)) return NULL;
    TVgPolyLineData line;
    // Zeroing lets the record be emptied below even if an allocation failed.
    memset(&line, 0, sizeof line);
    line.vertices = (TVgVertex3D *)ZiGeometry_NewArray(nEvaluationPoints, sizeof(TVgVertex3D), kVgTrue);
    TVgRationalPoint4D *work =
        (TVgRationalPoint4D *)ZiGeometry_NewArray(curveData->numPoints, sizeof(TVgRationalPoint4D), kVgFalse);
    TVgObject made = NULL;
    TVgStatus result = kVgFailure;
    if (line.vertices && work) {
        line.numVertices = nEvaluationPoints;
        for (uint32_t i = 0; i < nEvaluationPoints; ++i) {
            // Dividing by the count less one puts the last sample at exactly 1: five samples give
            // 0, 0.25, 0.5, 0.75 and 1.
            const float t = (float)i / (float)(nEvaluationPoints - 1);
            ZiBezierCurve_EvaluatePoint(curveData->numPoints, curveData->controlPoints, t, work, &line.vertices[i]);
        }
        if (ZiGeometry_CopySharedReference(curveData->curveAttributeSet, &line.polyLineAttributeSet) == kVgSuccess) {
            if (makeObject) {
                made = ZiPolyLine_New(&line);
                result = made ? kVgSuccess : kVgFailure;
            } else {
                result = ZiPolyLine_Submit(&line, view);
            }
        }
    }
    ZiMemory_Free(work);
    ZiPolyLineData_Empty(&line);
    // A successful submit also returns NULL, so only the status tells it from a failure.
    if (status) *status = result;
    return made;
}

}  // extern "C"
