/*
 * The wireframe renderer's vertex pipeline: the growable per-vertex arrays
 * it keeps, the homogeneous divide that snaps to a 1/64-pixel grid, the
 * clip codes against the six planes of the view volume, and the clipping of
 * point lists, polylines and polygons.
 */
#ifndef ZI_VERTEX_PIPELINE_H
#define ZI_VERTEX_PIPELINE_H

#include "VgTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { ZcPipelineArrayCount = 15, ZcPipelineBufferCount = 5 };

/* Which of the arrays the wireframe pipes are handed. */
enum {
    ZcPipelineArray_Points = 1, /* TVgPoint3D */
    ZcPipelineArray_DevicePoints = 4, /* TVgRationalPoint4D */
    ZcPipelineArray_ClipCodes = 5 /* uint32_t */
};

/* capacity vertices in every array; each buffer holds three floats. */
typedef struct TVgPipelineData {
    uint32_t capacity;
    void *arrays[ZcPipelineArrayCount];
    float *buffers[ZcPipelineBufferCount];
} TVgPipelineData;

/* Element size of each per-vertex array, in the order of the record. */
extern const uint32_t ZcPipelineArrayElementSize[ZcPipelineArrayCount];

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

TVgBoolean ZiPipelineData_Init(TVgPipelineData *record);
TVgBoolean ZiPipelineData_Allocate(TVgPipelineData *record, uint32_t numVertices);
TVgBoolean ZiPipelineData_Reserve(TVgPipelineData *record, uint32_t numVertices);
void ZiPipelineData_Free(TVgPipelineData *record);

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
