/*
 * The wireframe renderer's vertex pipeline: the growable per-vertex arrays
 * it keeps. The divide, clip codes and clipper it runs them through are in
 * Object/Renderer/Homogeneous.h.
 */
#ifndef ZI_VERTEX_PIPELINE_H
#define ZI_VERTEX_PIPELINE_H

#include "Object/Renderer/Homogeneous.h"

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

TVgBoolean ZiPipelineData_Init(TVgPipelineData *record);
TVgBoolean ZiPipelineData_Allocate(TVgPipelineData *record, uint32_t numVertices);
TVgBoolean ZiPipelineData_Reserve(TVgPipelineData *record, uint32_t numVertices);
void ZiPipelineData_Free(TVgPipelineData *record);

#ifdef __cplusplus
}
#endif

#endif
