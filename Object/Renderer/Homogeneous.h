/*
 * Homogeneous points against the view volume, for the renderers' vertex
 * pipelines and the geometry picks: the divide that snaps to a 1/64-pixel
 * grid, the clip codes against the volume's six planes, and the clipping of
 * point lists, polylines and polygons.
 */
#ifndef ZI_HOMOGENEOUS_H
#define ZI_HOMOGENEOUS_H

#include "VgTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Clip-code bits; a point on a plane is inside. */
enum {
    ZcClipCode_XMin = 0x1,
    ZcClipCode_XMax = 0x2,
    ZcClipCode_YMin = 0x4,
    ZcClipCode_YMax = 0x8,
    ZcClipCode_ZMin = 0x10,
    ZcClipCode_ZMax = 0x20,
    ZcClipCode_All = 0x3F
};

/* Output flag of the clipper: a line goes on from this point to the next. */
#define ZcClipFlag_LineContinues ((uint32_t)0x80000000u)

/* Bounds in the order x min, x max, y min, y max, z min, z max. */
enum { ZcClipBoundCount = 6 };

/* Whether the four coordinates name a point: none is NaN, and they are not
 * all zero (four zeros divide into NaN). What is no point breaks a line; its
 * clip code has every plane whose test it fails (four zeros: all). */
static inline TVgBoolean ZiPipeline_IsPoint(const TVgRationalPoint4D *p) {
    if (p->x != p->x || p->y != p->y || p->z != p->z || p->w != p->w) return kVgFalse;
    return p->x != 0.0f || p->y != 0.0f || p->z != 0.0f || p->w != 0.0f ? kVgTrue : kVgFalse;
}

void ZiPipeline_DivideByW(TVgRationalPoint4D *points, int32_t count, uint32_t stride);
void ZiPipeline_ComputeClipCodes(const TVgRationalPoint4D *points, uint32_t *codes, int32_t count, const float *bounds,
                                 uint32_t *orCodes, uint32_t *andCodes, uint32_t stride);
void ZiPipeline_ClipVertices(const TVgRationalPoint4D *inPoints, uint32_t inStride, TVgRationalPoint4D *outPoints,
                             uint32_t outStride, const TVgVector3D *attribute1In, TVgVector3D *attribute1Out,
                             uint32_t attribute1Stride, const TVgVector3D *attribute2In, TVgVector3D *attribute2Out,
                             uint32_t attribute2Stride, const uint32_t *clipCodes, uint32_t *outFlags, int32_t count,
                             uint32_t *outCount, const float *bounds, TVgBoolean closed);

#ifdef __cplusplus
}
#endif

#endif
