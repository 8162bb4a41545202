/*
 * The per-vertex arrays of the wireframe pipeline, reallocated only when a
 * geometry needs more vertices than any before; the homogeneous divide with
 * its 1/64-pixel snapping; and the clip codes of a point list.
 */
#include "Object/Renderer/WF/VertexPipeline.h"

#include "Math/Scalar.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <float.h>
#include <math.h>
#include <string.h>

const uint32_t ZcPipelineArrayElementSize[ZcPipelineArrayCount] = {12, 12, 16, 12, 16, 4,  4, 12,
                                                                   12, 12, 12, 8,  8,  24, 4};

namespace {

const uint32_t kBufferSize = 3 * sizeof(float);

const TVgRationalPoint4D *iPoint(const TVgRationalPoint4D *first, int32_t i, uint32_t stride) {
    return (const TVgRationalPoint4D *)((const uint8_t *)first + (size_t)i * stride);
}

bool iBuffers_Allocate(TVgPipelineData *record) {
    for (float *&buffer : record->buffers) {
        if (buffer) continue;
        buffer = (float *)ZiMemory_Allocate(kBufferSize);
        if (buffer == NULL) return false;
    }
    return true;
}

void iBuffers_Free(TVgPipelineData *record) {
    for (float *&buffer : record->buffers) {
        ZiMemory_Free(buffer);
        buffer = NULL;
    }
}

void iArrays_Free(TVgPipelineData *record) {
    for (void *&array : record->arrays) {
        ZiMemory_Free(array);
        array = NULL;
    }
}

/* One coordinate after the divide, on the 1/64 grid. */
float iSnap(float value) {
    /* From 2^23 on every float is a whole number, so there is nothing to
     * snap; the integer part would also be clamped to 32 bits and carry the
     * point far from where it lies (a w of 0 makes such values). */
    if (fabsf(value) >= 8388608.0f) return value;
    const int32_t whole = ZiMath_FloatToInt(value);
    const float fraction = value - (float)whole;
    const int32_t steps = ZiMath_FloatToIntRounded(fraction * 64.0f);
    return (float)whole + (float)steps * 0.015625f;
}

}  // namespace

extern "C" {

TVgBoolean ZiPipelineData_Init(TVgPipelineData *record) {
    memset(record, 0, sizeof *record);
    if (iBuffers_Allocate(record)) return kVgTrue;
    iBuffers_Free(record);
    return kVgFalse;
}

TVgBoolean ZiPipelineData_Allocate(TVgPipelineData *record, uint32_t numVertices) {
    bool ok = true;
    for (uint32_t i = 0; ok && i < ZcPipelineArrayCount; ++i) {
        const uint64_t size = (uint64_t)numVertices * ZcPipelineArrayElementSize[i];
        if (size > UINT32_MAX) {
            ZmError_Post(kVgErrorOutOfMemory, NULL);
            ok = false;
        } else if ((record->arrays[i] = ZiMemory_Allocate((uint32_t)size)) == NULL) {
            ok = false;
        }
    }
    if (ok) ok = iBuffers_Allocate(record);
    if (!ok) {
        iArrays_Free(record);
        iBuffers_Free(record);
        record->capacity = 0;
        return kVgFalse;
    }
    record->capacity = numVertices;
    return kVgTrue;
}

TVgBoolean ZiPipelineData_Reserve(TVgPipelineData *record, uint32_t numVertices) {
    if (!ZmAssert(numVertices >= 1)) return kVgFalse;
    if (record->capacity >= numVertices) return kVgTrue;
    ZiPipelineData_Free(record);
    return ZiPipelineData_Allocate(record, numVertices);
}

void ZiPipelineData_Free(TVgPipelineData *record) {
    if (record->capacity != 0) iArrays_Free(record);
    iBuffers_Free(record);
    memset(record->arrays, 0, sizeof record->arrays);
    record->capacity = 0;
}

void ZiPipeline_DivideByW(TVgRationalPoint4D *points, int32_t count, uint32_t stride) {
    for (int32_t i = 0; i < count; ++i) {
        TVgRationalPoint4D *p = (TVgRationalPoint4D *)iPoint(points, i, stride);
        /* A w that is 0 or not a number scales by the largest float. */
        const float inverse = (p->w < 0.0f || p->w > 0.0f) ? 1.0f / p->w : FLT_MAX;
        p->x = iSnap(p->x * inverse);
        p->y = iSnap(p->y * inverse);
        p->z = p->z * inverse;
    }
}

void ZiPipeline_ComputeClipCodes(const TVgRationalPoint4D *points, uint32_t *codes, int32_t count, const float *bounds,
                                 uint32_t *orCodes, uint32_t *andCodes, uint32_t stride) {
    uint32_t any = 0, all = 0;
    for (int32_t i = 0; i < count; ++i) {
        const TVgRationalPoint4D *p = iPoint(points, i, stride);
        uint32_t code = 0;
        if (p->x < bounds[0] * p->w) code |= ZcClipCode_XMin;
        if (p->x > bounds[1] * p->w) code |= ZcClipCode_XMax;
        if (p->y < bounds[2] * p->w) code |= ZcClipCode_YMin;
        if (p->y > bounds[3] * p->w) code |= ZcClipCode_YMax;
        if (p->z - bounds[4] * p->w < 0.0f)
            code |= ZcClipCode_ZMin;
        else if (p->z - bounds[5] * p->w > 0.0f)
            code |= ZcClipCode_ZMax;
        codes[i] = code;
        any |= code;
        all = i == 0 ? code : all & code;
    }
    *orCodes = any;
    *andCodes = all;
}

}  // extern "C"
