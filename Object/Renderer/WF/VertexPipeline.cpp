/*
 * The per-vertex arrays of the wireframe pipeline, reallocated only when a
 * geometry needs more vertices than any before.
 */
#include "Object/Renderer/WF/VertexPipeline.h"

#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <string.h>

// Keeps one block of memory per array, all sized for the same vertex count, and reuses them until
// a larger count is asked for. ZiPipelineData_Init zeroes a record and gives it only the small
// buffers; ZiPipelineData_Reserve later replaces arrays and buffers together through
// ZiPipelineData_Free and ZiPipelineData_Allocate.
const uint32_t ZcPipelineArrayElementSize[ZcPipelineArrayCount] = {12, 12, 16, 12, 16, 4,  4, 12,
                                                                   12, 12, 12, 8,  8,  24, 4};

namespace {

const uint32_t kBufferSize = 3 * sizeof(float);

bool iBuffers_Allocate(TVgPipelineData *record) {
    // Filled slots are kept, so allocating again after ZiPipelineData_Init does not leak them.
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

}  // namespace

extern "C" {

TVgBoolean ZiPipelineData_Init(TVgPipelineData *record) {
    memset(record, 0, sizeof *record);
    if (iBuffers_Allocate(record)) return kVgTrue;
    iBuffers_Free(record);
    return kVgFalse;
}

// Array slots must be empty on entry: they are overwritten unfreed, and a failure frees every
// slot, even those the loop never reached.
TVgBoolean ZiPipelineData_Allocate(TVgPipelineData *record, uint32_t numVertices) {
    bool ok = true;
    for (uint32_t i = 0; ok && i < ZcPipelineArrayCount; ++i) {
        // Widened to 64 bits so the limit test sees the true size: 200,000,000 vertices of 24
        // bytes make 4,800,000,000, which would wrap to 505,032,704 in 32 bits.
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
    // Old contents are not carried over, and pointers taken earlier from the record are dead even
    // if the allocation fails.
    ZiPipelineData_Free(record);
    return ZiPipelineData_Allocate(record, numVertices);
}

void ZiPipelineData_Free(TVgPipelineData *record) {
    if (record->capacity != 0) iArrays_Free(record);
    iBuffers_Free(record);
    memset(record->arrays, 0, sizeof record->arrays);
    record->capacity = 0;
}

}  // extern "C"
