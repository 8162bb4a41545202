/*
 * The geometric tests of the geometry picks: clipping a triangle or a
 * segment to the pick volume (frustum space after the divide: -1 <= x, y <= 1,
 * -1 <= z <= 0), a segment against the pick rectangle, point-in-triangle and
 * point-in-polygon in 2D, barycentric weights, the point of a segment nearest
 * a ray, window distances to segments, and the normal and uv at a hit.
 * Stateless; none posts an error.
 */
#ifndef ZI_GEOMETRY_PICK_TOOLS_H
#define ZI_GEOMETRY_PICK_TOOLS_H

#include "VgDrawContext.h"
#include "VgGeometry.h"

#include "Math/MathTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Strided point lists: the first point and the byte distance between
 * points, used rounded down to a multiple of 4. */

/* The part of the triangle inside the pick volume, in frustum coordinates:
 * a polygon of *count vertices (NULL attribute sets) allocated with the
 * memory layer, which the caller frees; count 0 and NULL when nothing is
 * left. Failure only when the array cannot be allocated. */
TVgStatus ZiGeometry_ClipTriangleToFrustum(const TVgPoint3D *points, uint32_t stride,
                                           const TVgMatrix4x4 *localToFrustum, uint32_t *count, TVgVertex3D **vertices);
/* True when part of the segment lies in the pick volume; that part's ends,
 * in the input space, go to the out points. */
TVgBoolean ZiGeometry_ClipLineToFrustum(const TVgPoint3D *start, const TVgPoint3D *end,
                                        const TVgMatrix4x4 *localToFrustum, TVgPoint3D *clippedStart,
                                        TVgPoint3D *clippedEnd);
/* True when the segment meets the rectangle, boundary included. */
TVgBoolean ZiGeometry_LineSegmentIntersectsRect(const TVgPoint2D *p0, const TVgPoint2D *p1, const TVgArea *rect);

/* Axis 0 x, 1 y, 2 z of the largest component (ties to the later axis);
 * negative is 1 when that component is below 0. */
void ZiGeometry_GetDominantAxis(const TVgVector3D *vector, uint32_t *axis, uint32_t *negative);
void ZiGeometry_ProjectAlongDominantAxis(const TVgPoint3D *point, uint32_t axis, TVgPoint2D *result);

/* NULL for a degenerate triangle, whose cross product is left unnormalised. */
TVgVector3D *ZiGeometry_ComputeTriangleNormal(const TVgPoint3D *points, uint32_t stride, TVgVector3D *normal);
void ZiGeometry_ComputeTrianglePlane(const TVgPoint3D *points, uint32_t stride, TVgPlaneEquation *plane);

/* True when the point lies in the triangle within a small tolerance at the
 * edges; the weights of the three corners are written only then. */
TVgBoolean ZiGeometry_ComputeBarycentric(const TVgPoint3D *point, const TVgPoint3D *points, uint32_t stride,
                                         float *weights);
/* The weights of the point itself when ZiGeometry_ComputeBarycentric finds
 * it inside, else of the point of the triangle nearest to it: always three
 * weights that sum to 1, for interpolating at a hit. */
void ZiGeometry_ComputeHitWeights(const TVgPoint3D *point, const TVgPoint3D *points, uint32_t stride, float *weights);

/* The point of the segment nearest the ray. A ray parallel to the segment,
 * or a segment of no length, answers false with the segment end nearest the
 * ray origin written. */
TVgBoolean ZiGeometry_ClosestPointOnSegmentToRay(const TVgPoint3D *rayOrigin, const TVgVector3D *rayDirection,
                                                 const TVgPoint3D *p0, const TVgPoint3D *p1, TVgPoint3D *intersection);

TVgBoolean ZiGeometry_PointInTriangle2D(const TVgPoint2D *point, const TVgPoint2D *a, const TVgPoint2D *b,
                                        const TVgPoint2D *c);
/* Crossing number with half-open edges: an edge counts for the heights
 * min y <= y < max y, so a vertex level with the point is counted once. */
TVgBoolean ZiGeometry_PointInPolygon2D(const TVgPoint2D *point, uint32_t count, const TVgPoint2D *vertices);

void ZiGeometry_InterpolateTriangleNormal(const TVgPoint3D *point, const TVgTriangleData *data,
                                          TVgVector3D *interpNormal);
/* Failure when a vertex has no surface uv. */
TVgStatus ZiGeometry_InterpolateTriangleUV(const TVgPoint3D *point, const TVgVertex3D *vertices, TVgParam2D *uvParam2D);

/* The window distance of the point to the segment {x0, y0, x1, y1}, and the
 * parameter (0 to 1) of the segment point nearest to it. */
float ZiGeometry_PointToSegmentDistance2D(const float *segment, const TVgPoint2D *point, float *t);

#ifdef __cplusplus
}
#endif

#endif
