/*
 * The work-array set of the trimesh pipeline and of the single primitives:
 * thirteen memory arrays, made empty with the instance and freed with it.
 */
#include "LY_Memory.h"

namespace {

// Pairs each work array with the size of its element in one place, and both LYiWork_Init and
// LYiWork_Exit walk that list. An array added here is therefore set up and freed without touching
// either function, while one left out gets neither.
template <typename F>
void iEachArray(TLYWorkData &work, F f) {
    f(work.world_VertexArray, (uint32_t)sizeof(TLYWorldVertex));
    f(work.clipCoord_VertexArray, (uint32_t)sizeof(TLYClipCoord));
    f(work.clipFlag_VertexArray, (uint32_t)sizeof(TLYClipFlags));
    f(work.remap_VertexArray, (uint32_t)sizeof(TLYVertexRemap));
    f(work.normal_TriangleArray, (uint32_t)sizeof(TVgVector3D));
    f(work.flag_TriangleArray, (uint32_t)sizeof(uint8_t));
    for (TLYMemoryArray &a : work.kyvexVTextureArray) f(a, (uint32_t)sizeof(TKyVertexTexture));
    for (TLYMemoryArray &a : work.kyvexVGouraudArray) f(a, (uint32_t)sizeof(TKyVertexGouraud));
    f(work.kyvexVCoordArray, (uint32_t)sizeof(TLYDeviceCoord));
    f(work.kyvexTriangleArray, (uint32_t)sizeof(TKyIndexedTriangle));
    f(work.omni_VertexArray, (uint32_t)sizeof(TLYOmniVertex));
}

}  // namespace

int LYiWork_Init(TLYRendererPrivate *lyrelData) {
    // The arrays start with a count of 0, so a pipeline has to grow each one before using it.
    iEachArray(lyrelData->renderData.workData,
               [&](TLYMemoryArray &a, uint32_t elemSize) { (void)LYmArrayInit(lyrelData, &a, elemSize, 0); });
    return 1;
}

void LYiWork_Exit(TLYRendererPrivate *lyrelData) {
    // Freeing needs no element size, so the second argument is ignored.
    iEachArray(lyrelData->renderData.workData, [&](TLYMemoryArray &a, uint32_t) { LYmArrayFree(lyrelData, &a); });
}
