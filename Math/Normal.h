/*
 * Polygon normals by Newell's method, the plane of a polygon, and arrays of
 * normals transformed by a 3x3 matrix (the caller passes the inverse
 * transpose of the matrix applied to the points).
 */
#ifndef ZI_MATH_NORMAL_H
#define ZI_MATH_NORMAL_H

#include "Math/MathTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The Newell normal of the closed polygon through count points stride bytes
 * apart: not normalised, twice the polygon's area long, on the side from
 * which the points run counter-clockwise. */
TVgVector3D *ZiPolygon_ComputeNewellNormal(uint32_t count, const TVgPoint3D *pts, TVgVector3D *result, uint32_t stride);
/* The unit Newell normal and the constant -(normal . first point); false
 * for a degenerate polygon, whose result then holds the unnormalised normal
 * and no constant. */
TVgBoolean ZiPolygon_ComputePlaneEquation(uint32_t count, const TVgPoint3D *pts, TVgPlaneEquation *result,
                                          uint32_t stride);

/* out = in M for count normals; the normalising form divides each by its
 * length, which is not tested for zero. */
void ZiNormal_TransformArray(const TVgMatrix3x3 *matrix, const TVgVector3D *inNormal, TVgVector3D *outNormal,
                             uint32_t count, uint32_t inStride, uint32_t outStride);
void ZiNormal_TransformArrayAndNormalize(const TVgMatrix3x3 *matrix, const TVgVector3D *inNormal,
                                         TVgVector3D *outNormal, uint32_t count, uint32_t inStride, uint32_t outStride);

#ifdef __cplusplus
}
#endif

#endif
