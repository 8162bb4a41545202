/*
 * Trimeshes with shared vertices wholly inside the view volume: every point
 * is transformed and lit once into one engine vertex, every drawn triangle
 * is an indexed engine triangle over them, and the mesh goes to the engine
 * in one vertex submission and one mesh call. Under the Culled style only
 * the triangles facing the camera, and the points they use, are kept.
 */
#include "LY_TriMesh.h"

namespace {

// The record type follows the textured setting, and the choice has to match the one made when
// shading and clamping.
TLYMemoryArray &iTarget0(TLYRendererPrivate *d) {
    TLYWorkData &work = d->renderData.workData;
    return d->renderData.geomData.textured == 1 ? work.kyvexVTextureArray[0] : work.kyvexVGouraudArray[0];
}

/* Shading, UVs and the clamp of one batch of points at their own index. */
void iShadeBatch(TLYRendererPrivate *d, uint32_t first, uint32_t count) {
    // Works on points already in world space. Texture coordinates come first and the clamp last,
    // because it has to act on the finished colours that the shading has just written to the same
    // records.
    TLYWorkData &work = d->renderData.workData;
    if (d->renderData.geomData.textured == 1) {
        LYiVertex_ComputeUV(d, first, count);
        LYiTM_VertexShade_Texture(d, (int32_t)first, (int32_t)count);
        // The clamp takes a plain pointer and a count, so the start of the batch is added here;
        // the calls above take the index instead.
        LYiVertex_ClampDevice_Texture(LYiWork<TKyVertexTexture>(work.kyvexVTextureArray[0]) + first, count);
    } else {
        LYiTM_VertexShade_Gouraud(d, (int32_t)first, (int32_t)count);
        LYiVertex_ClampDevice_Gouraud(LYiWork<TKyVertexGouraud>(work.kyvexVGouraudArray[0]) + first, count);
    }
}

}  // namespace

void LYrTM_Share1_Clip0_ShadeVertices(TLYRendererPrivate *d, uint32_t first, uint32_t count, uint32_t) {
    // The last argument is the only difference from the call in the next stage, which passes true
    // and also makes device positions. This stage leaves the positions alone.
    if (LYiTM_SharedVertices_Gouraud(d, first, count, false)) return;
    LYiTM_Batches(first, count, [&](uint32_t f, uint32_t n) {
        LYiTM_Vertex_ToWorld(d, f, n);
        iShadeBatch(d, f, n);
    });
}

void LYrTM_Share1_Clip0_Vertices(TLYRendererPrivate *d, uint32_t first, uint32_t count, uint32_t) {
    if (LYiTM_SharedVertices_Gouraud(d, first, count, true)) return;
    // Each batch goes through all its steps before the next one starts. Within a batch, world
    // positions and normals must be ready before the lighting reads them.
    LYiTM_Batches(first, count, [&](uint32_t f, uint32_t n) {
        LYiTM_Vertex_ToWorld(d, f, n);
        LYiVertex_PointToDevice(d, f, n);
        iShadeBatch(d, f, n);
    });
}

void LYrTM_Share1_Clip0_Triangles(TLYRendererPrivate *d, uint32_t first, uint32_t count, uint32_t) {
    const TVgTriMeshData *data = d->renderData.geomData.triMeshData;
    TKyIndexedTriangle *triangles = LYiWork<TKyIndexedTriangle>(d->renderData.workData.kyvexTriangleArray);
    // Output slot i belongs to mesh triangle i, so runs can be filled in any order and nothing is
    // left out. That is why the caller can draw with the mesh's own triangle count.
    LYiTM_Runs(d, first, count, [&](uint32_t f, uint32_t n, const uint8_t *away) {
        LYiTM_IndexedTriangles(data->triangles + f, away, n, triangles + f);
    });
}

void LYrTM_Share1_Clip0_Culled_WorldPoints(TLYRendererPrivate *d, uint32_t first, uint32_t count, uint32_t) {
    // Only the points are transformed at this stage, because the facing test needs no vertex
    // normals. Normals follow later, and only for points that a visible triangle uses.
    LYiTM_Vertex_PointsToWorld(d, first, count);
    TLYVertexRemap *remaps = LYiWork<TLYVertexRemap>(d->renderData.workData.remap_VertexArray);
    // Every mark is reset in the same pass, which has to be finished before the facing stage
    // starts setting them.
    for (uint32_t i = first; i < first + count; ++i) LYiRemap_SetArrayIndex(&remaps[i], LYcWork_VArray_Unused);
}

void LYrTM_Share1_Clip0_Culled_Backface(TLYRendererPrivate *d, uint32_t first, uint32_t count, uint32_t) {
    const TVgTriMeshData *data = d->renderData.geomData.triMeshData;
    TLYWorkData &work = d->renderData.workData;
    uint8_t *flags = LYiWork<uint8_t>(work.flag_TriangleArray);
    TLYVertexRemap *remaps = LYiWork<TLYVertexRemap>(work.remap_VertexArray);
    LYiTM_Runs(d, first, count, [&](uint32_t f, uint32_t n, const uint8_t *away) {
        for (uint32_t t = f; t < f + n; ++t) {
            // Triangles facing away get a non-zero flag and leave their points alone. A point
            // becomes used as soon as one visible triangle refers to it, however many hidden ones
            // share it.
            if (away[t - f]) {
                flags[t] = LYcTriangleFlag_Backfacing;
                continue;
            }
            flags[t] = 0;
            for (int k = 0; k < 3; ++k)
                LYiRemap_SetArrayIndex(&remaps[data->triangles[t].pointIndices[k]], LYcWork_VArray_InBounds);
        }
    });
}

void LYrTM_Share1_Clip0_Culled_Vertices(TLYRendererPrivate *d, uint32_t first, uint32_t count, uint32_t) {
    // The extra true asks for the version that follows the remaps, so unused points are passed
    // over and results go to the packed positions.
    if (LYiTM_SharedVertices_Gouraud(d, first, count, true, true)) return;
    LYiTM_Batches(first, count, [&](uint32_t f, uint32_t n) {
        // The same steps as in the unculled stage, but each goes through the remap table, so the
        // new indices have to be assigned before this runs. There is no clamp in this loop; the
        // caller does it over the packed records.
        LYiVertex_NormalToWorldRemap(d, f, n);
        LYiVertex_PointToDeviceRemap(d, f, n);
        if (d->renderData.geomData.textured == 1) {
            LYiVertex_ComputeUVRemap(d, f, n);
            LYiTM_VertexShadeRemap_Texture(d, (int32_t)f, (int32_t)n);
        } else {
            LYiTM_VertexShadeRemap_Gouraud(d, (int32_t)f, (int32_t)n);
        }
    });
}

namespace {

// Gives the used points consecutive new indices in their old order. If points 1, 3 and 4 of five
// are used, they become 0, 1 and 2 and the count is 3. The running counter ties each index to all
// the points before it, so this is one plain pass over the whole mesh.
void iCulled_Remap(TLYRendererPrivate *d, uint32_t first, uint32_t count) {
    TLYVertexRemap *remaps = LYiWork<TLYVertexRemap>(d->renderData.workData.remap_VertexArray);
    uint32_t used = 0;
    for (uint32_t i = first; i < first + count; ++i)
        if (LYiRemap_ArrayIndex(remaps[i]) == LYcWork_VArray_InBounds)
            remaps[i] = LYiRemap_Make(LYcWork_VArray_InBounds, used++);
    d->renderData.geomData.inBoundsVertices = used;
}

// Packs the visible triangles to the front of the array and rewrites their corners with the new
// point indices. With points 1, 3 and 4 renumbered to 0, 1 and 2, a triangle (4, 1, 3) is stored
// as (2, 0, 1).
void iCulled_Triangles(TLYRendererPrivate *d, uint32_t first) {
    const TVgTriMeshData *data = d->renderData.geomData.triMeshData;
    TLYWorkData &work = d->renderData.workData;
    const uint8_t *flags = LYiWork<uint8_t>(work.flag_TriangleArray);
    const TLYVertexRemap *remaps = LYiWork<TLYVertexRemap>(work.remap_VertexArray);
    TKyIndexedTriangle *triangles = LYiWork<TKyIndexedTriangle>(work.kyvexTriangleArray);
    uint32_t n = 0;
    for (uint32_t t = first; t < data->numTriangles; ++t) {
        // Skipped triangles don't advance n, so the output has no gaps. Every corner of a kept
        // triangle was marked as used by the facing stage and therefore has a valid new index.
        if (flags[t] != 0) continue;
        triangles[n].triangleFlags = 0;
        for (int k = 0; k < 3; ++k)
            triangles[n].vertices[k] = LYiRemap_Index(remaps[data->triangles[t].pointIndices[k]]);
        n++;
    }
    d->renderData.geomData.numNoClipTriangles = n;
}

}  // namespace

// Nothing is dropped here, so points and triangles keep their own indices and no remap or flag
// array is needed.
int LYrTM_Share1_Clip0_Both(TLYRendererPrivate *d, const TVgTriMeshData *data) {
    TLYWorkData &work = d->renderData.workData;
    if (!LYmArrayGrow(d, &work.world_VertexArray, data->numPoints) ||
        !LYmArrayGrow(d, &work.kyvexTriangleArray, data->numTriangles) ||
        !LYmArrayGrow(d, &iTarget0(d), data->numPoints))
        return 0;
    LYiTM_RunStage(d, LYcTask_Share1_Clip0_Vertices, data->numPoints);
    // The vertex stage finds out whether a point lies outside, so this can only be asked after it.
    // Leaving here means that no triangles have been built and nothing has been drawn.
    if (d->renderData.geomData.pointsOutside) return LYcTM_TakeClipped;
    LYiTM_RunStage(d, LYcTask_Share1_Clip0_Triangles, data->numTriangles);
    LYiTM_DrawMesh(d, data->numPoints, data->numTriangles);
    return 1;
}

// The arrays are sized for the whole mesh, since the number of visible points is known only after
// the facing stage.
int LYrTM_Share1_Clip0_Culled(TLYRendererPrivate *d, const TVgTriMeshData *data) {
    TLYWorkData &work = d->renderData.workData;
    if (!LYmArrayGrow(d, &work.world_VertexArray, data->numPoints) ||
        !LYmArrayGrow(d, &work.kyvexTriangleArray, data->numTriangles) ||
        !LYmArrayGrow(d, &work.flag_TriangleArray, data->numTriangles) ||
        !LYmArrayGrow(d, &work.remap_VertexArray, data->numPoints) || !LYmArrayGrow(d, &iTarget0(d), data->numPoints))
        return 0;
    LYiTM_RunStage(d, LYcTask_Share1_Clip0_Culled_WorldPoints, data->numPoints);
    LYiTM_RunStage(d, LYcTask_Share1_Clip0_Culled_Backface, data->numTriangles);
    // Sits between the two stages on purpose: it needs the finished marks and supplies the indices
    // that the vertex stage writes to.
    iCulled_Remap(d, 0, data->numPoints);
    LYiTM_RunStage(d, LYcTask_Share1_Clip0_Culled_Vertices, data->numPoints);
    if (d->renderData.geomData.pointsOutside) return LYcTM_TakeClipped;
    iCulled_Triangles(d, 0);
    // The first `clamped` records have been clamped already, so only the rest is done here. With
    // 100 used and 40 clamped, 60 records are treated, starting at record 40. The clamped count
    // must not exceed the used one, as the difference is unsigned.
    const uint32_t used = d->renderData.geomData.inBoundsVertices, clamped = d->renderData.geomData.clampedVertices;
    if (d->renderData.geomData.textured == 1)
        LYiVertex_ClampDevice_Texture(LYiWork<TKyVertexTexture>(work.kyvexVTextureArray[0]) + clamped, used - clamped);
    else
        LYiVertex_ClampDevice_Gouraud(LYiWork<TKyVertexGouraud>(work.kyvexVGouraudArray[0]) + clamped, used - clamped);
    LYiTM_DrawMesh(d, used, d->renderData.geomData.numNoClipTriangles);
    return 1;
}
