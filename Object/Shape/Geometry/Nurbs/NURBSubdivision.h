/*
 * How many parameter steps a rational Bezier curve segment or patch cell
 * needs to stay within the subdivision style's tolerance: from the lengths
 * of its control polygon in world or frustum space (what the tessellations
 * use), from second differences of its homogeneous points, or from scaled
 * first differences. Pure functions: they allocate nothing, keep no state
 * and post nothing; the callers clamp the counts. A patch net is nu points
 * per row (u) by nv rows (v), point (j, i) at j * nu + i.
 */
#ifndef ZI_NURB_SUBDIVISION_H
#define ZI_NURB_SUBDIVISION_H

#include "VgTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

uint32_t ZiNURBSubdivision_CurveWorld(const TVgRationalPoint4D *points, uint32_t n, float tolerance, uint32_t *count);
uint32_t ZiNURBSubdivision_CurveScreen(const TVgRationalPoint4D *points, uint32_t width, uint32_t height, uint32_t n,
                                       float tolerance, uint32_t *count);
void ZiNURBSubdivision_PatchWorld(const TVgRationalPoint4D *points, uint32_t nu, uint32_t nv, float uTolerance,
                                  float vTolerance, uint32_t *uCount, uint32_t *vCount);
void ZiNURBSubdivision_PatchScreen(const TVgRationalPoint4D *points, uint32_t width, uint32_t height, uint32_t nu,
                                   uint32_t nv, float uTolerance, float vTolerance, uint32_t *uCount, uint32_t *vCount);
uint32_t ZiNURBSubdivision_TrimCurveCurvature(const TVgRationalPoint3D *points, uint32_t n, float tolerance,
                                              uint32_t *count);
uint32_t ZiNURBSubdivision_CurveCurvature(const TVgRationalPoint4D *points, uint32_t n, float tolerance,
                                          uint32_t *count);
void ZiNURBSubdivision_PatchCurvature(const TVgRationalPoint4D *points, uint32_t nu, uint32_t nv, float tolerance,
                                      uint32_t *uCount, uint32_t *vCount);
void ZiNURBSubdivision_PatchScaledSpan(const TVgRationalPoint4D *points, uint32_t nu, uint32_t nv, float xTolerance,
                                       float yTolerance, uint32_t xScale, uint32_t yScale, uint32_t *uCount,
                                       uint32_t *vCount);
uint32_t ZiNURBSubdivision_CurveScaledSpan(const TVgRationalPoint4D *points, uint32_t n, float tolerance,
                                           uint32_t xScale, uint32_t yScale, uint32_t *count);

#ifdef __cplusplus
}
#endif

#endif
