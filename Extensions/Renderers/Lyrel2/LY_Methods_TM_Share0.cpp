/*
 * Trimeshes whose vertices cannot be shared (no vertex normals, an
 * interpolation other than Vertex, or per-face colours): each point is
 * transformed once, each triangle gets a world face normal, a facing mark
 * and, when the mesh crosses the view volume, a clip class; face shading
 * then gives every drawn triangle three engine vertices of its own (or,
 * where a corner's colour is its point's alone, the records of its points,
 * shared), and cuts and draws at once those that cross the volume's
 * boundary.
 */
#include "LY_TriMesh.h"

namespace {

// Picks the engine vertex array by record type. Sizing and shading must agree on this choice, and
// both go by the same textured setting.
TLYMemoryArray &iTarget0(TLYRendererPrivate *d) {
    TLYWorkData &work = d->renderData.workData;
    return d->renderData.geomData.textured == 1 ? work.kyvexVTextureArray[0] : work.kyvexVGouraudArray[0];
}

/* The arrays every unshared path needs; 0 when one cannot grow. */
int iGrow(TLYRendererPrivate *d, const TVgTriMeshData *data, bool clipping) {
    TLYWorkData &work = d->renderData.workData;
    // Each triangle may need three records of its own. The product is taken in 64 bits because the
    // arrays are sized with 32-bit counts: 1,431,655,765 triangles give 4,294,967,295 corners and
    // just fit, while one more triangle is refused here instead of wrapping round to a tiny size.
    const uint64_t corners = 3ull * data->numTriangles;
    if (corners > 0xFFFFFFFFull) return 0;
    // Everything is sized for the worst case, with no triangle dropped, before any stage runs. The
    // stages then write by index without checking for room.
    if (!LYmArrayGrow(d, &work.world_VertexArray, data->numPoints) ||
        !LYmArrayGrow(d, &work.remap_VertexArray, data->numPoints) ||
        !LYmArrayGrow(d, &work.normal_TriangleArray, data->numTriangles) ||
        !LYmArrayGrow(d, &work.flag_TriangleArray, data->numTriangles) ||
        !LYmArrayGrow(d, &iTarget0(d), (uint32_t)corners) ||
        !LYmArrayGrow(d, &work.kyvexVCoordArray, data->numPoints) ||
        !LYmArrayGrow(d, &work.kyvexTriangleArray, data->numTriangles))
        return 0;
    // Clip coordinates and flags are needed only by the path that cuts triangles, so the unclipped
    // paths do not pay for them.
    if (clipping && (!LYmArrayGrow(d, &work.clipCoord_VertexArray, data->numPoints) ||
                     !LYmArrayGrow(d, &work.clipFlag_VertexArray, data->numPoints)))
        return 0;
    return 1;
}

// Marks are only ever switched on by the faces, so every point has to start as unused. Otherwise
// points used by the previous mesh would still look used.
void iMarkUnused(TLYRendererPrivate *d, uint32_t numPoints) {
    TLYVertexRemap *remaps = LYiWork<TLYVertexRemap>(d->renderData.workData.remap_VertexArray);
    for (uint32_t i = 0; i < numPoints; ++i) LYiRemap_SetArrayIndex(&remaps[i], LYcWork_VArray_Unused);
}

// Marks the three corners of triangle t. Triangles that share a point write the same value to it,
// so repeats and order don't matter.
void iMarkUsed(TLYRendererPrivate *d, uint32_t t) {
    TLYVertexRemap *remaps = LYiWork<TLYVertexRemap>(d->renderData.workData.remap_VertexArray);
    for (uint32_t p : d->renderData.geomData.triMeshData->triangles[t].pointIndices)
        LYiRemap_SetArrayIndex(&remaps[p], LYcWork_VArray_InBounds);
}

}  // namespace

void LYrTM_Share0_WorldVertices(TLYRendererPrivate *d, uint32_t first, uint32_t count, uint32_t) {
    // A true result means that the whole range has been done, so the batch loop is only the
    // fallback. Normals are transformed only for a mesh that has them.
    if (LYiTM_WorldPoints(d, first, count, d->renderData.geomData.hasVertexNormals == 1)) return;
    LYiTM_Batches(first, count, [&](uint32_t f, uint32_t n) {
        if (d->renderData.geomData.hasVertexNormals == 1)
            LYiTM_Vertex_ToWorld(d, f, n);
        else
            LYiTM_Vertex_PointsToWorld(d, f, n);
    });
}

// World and device positions in one stage, for the styles that draw every triangle and so have no
// reason to wait for the facing marks.
void LYrTM_Share0_Clip0_Vertices(TLYRendererPrivate *d, uint32_t first, uint32_t count, uint32_t worker) {
    LYrTM_Share0_WorldVertices(d, first, count, worker);
    LYrTM_Share0_Clip0_Culled_Coords(d, first, count, worker);
}

void LYrTM_Share0_Clip0_Culled_Coords(TLYRendererPrivate *d, uint32_t first, uint32_t count, uint32_t) {
    // When this succeeds the device positions are already in place, and the batches below only
    // have texture coordinates left to do.
    const bool lanes = LYiTM_DeviceCoords(d, first, count);
    LYiTM_Batches(first, count, [&](uint32_t f, uint32_t n) {
        if (!lanes) LYiVertex_PointToDeviceCoord(d, f, n);
        if (d->renderData.geomData.textured == 1) LYiVertex_ComputeUVCoord(d, f, n);
    });
}

void LYrTM_Share0_Clip0_Faces(TLYRendererPrivate *d, uint32_t first, uint32_t count, uint32_t) {
    TLYWorkData &work = d->renderData.workData;
    uint8_t *flags = LYiWork<uint8_t>(work.flag_TriangleArray);
    TVgVector3D *normals = LYiWork<TVgVector3D>(work.normal_TriangleArray);
    const bool culled = d->renderData.stateData.backfacingStyle == kVgBackfacingStyleCulled;
    // The run helper hands over one facing mark per triangle, counted from the start of the run,
    // while the flags and normals are indexed over the whole mesh. Hence away[t - from] beside
    // flags[t].
    LYiTM_Runs(
        d, first, count,
        [&](uint32_t from, uint32_t n, const uint8_t *away) {
            for (uint32_t t = from; t < from + n; ++t) {
                uint8_t f = LYcTriangleFlag_NoClip;
                if (away[t - from]) f |= LYcTriangleFlag_Backfacing;
                // A culled triangle gets the Ignore flag alone and its points are not marked, so a
                // point used only by such triangles stays unused. With the other styles it keeps
                // its Backfacing bit beside NoClip, and its points are marked.
                if (culled && (f & LYcTriangleFlag_Backfacing))
                    f = LYcTriangleFlag_Ignore;
                else
                    iMarkUsed(d, t);
                flags[t] = f;
            }
        },
        normals);
}

/* Face shading clamps the colours of the records it makes. */
void LYrTM_Share0_ShadeFaces(TLYRendererPrivate *d, const TVgTriMeshData *data) {
    // Only the Flipped style needs the flipping variants. Under Culled the triangles facing away
    // already carry Ignore, and under Both they are shaded like the rest.
    const bool flip = d->renderData.stateData.backfacingStyle == kVgBackfacingStyleFlipped;
    if (d->renderData.geomData.textured == 1) {
        if (flip)
            LYiTM_S0_C0_TriShade_TextureFlip(d, data);
        else
            LYiTM_S0_C0_TriShade_Texture(d, data);
    } else {
        if (flip)
            LYiTM_S0_C0_TriShade_GouraudFlip(d, data);
        else
            LYiTM_S0_C0_TriShade_Gouraud(d, data);
    }
}

// Flipped meshes take the same route as Both, since neither drops triangles; they differ only in
// how the faces are shaded.
int LYrTM_Share0_Clip0(TLYRendererPrivate *d, const TVgTriMeshData *data) {
    return d->renderData.stateData.backfacingStyle == kVgBackfacingStyleCulled ? LYrTM_Share0_Clip0_Culled(d, data)
                                                                               : LYrTM_Share0_Clip0_Both(d, data);
}

// Returns 0 when an array can't grow, LYcTM_TakeClipped when the mesh turns out to reach outside
// the volume, and 1 when it has been drawn.
int LYrTM_Share0_Clip0_Culled(TLYRendererPrivate *d, const TVgTriMeshData *data) {
    if (!iGrow(d, data, false)) return 0;
    // The order matters from here on: marks are cleared, world points made, faces tested against
    // them, and only then device coordinates computed, when it is known which points the visible
    // triangles use.
    iMarkUnused(d, data->numPoints);
    LYiTM_RunStage(d, LYcTask_Share0_WorldVertices, data->numPoints);
    LYiTM_RunStage(d, LYcTask_Share0_Clip0_Faces, data->numTriangles);
    LYiTM_RunStage(d, LYcTask_Share0_Clip0_Culled_Coords, data->numPoints);
    // Tested before any shading or drawing, so the mesh can be started again on the clipped path
    // without part of it having been drawn already.
    if (d->renderData.geomData.pointsOutside) return LYcTM_TakeClipped;
    LYrTM_Share0_ShadeFaces(d, data);
    LYiTM_DrawMesh(d, d->renderData.geomData.inBoundsVertices, d->renderData.geomData.numNoClipTriangles);
    return 1;
}

int LYrTM_Share0_Clip0_Both(TLYRendererPrivate *d, const TVgTriMeshData *data) {
    if (!iGrow(d, data, false)) return 0;
    LYiTM_RunStage(d, LYcTask_Share0_Clip0_Vertices, data->numPoints);
    // Here the positions are ready before the faces are looked at, so a mesh that needs clipping
    // is given up one stage earlier than on the culled path.
    if (d->renderData.geomData.pointsOutside) return LYcTM_TakeClipped;
    LYiTM_RunStage(d, LYcTask_Share0_Clip0_Faces, data->numTriangles);
    LYrTM_Share0_ShadeFaces(d, data);
    LYiTM_DrawMesh(d, d->renderData.geomData.inBoundsVertices, d->renderData.geomData.numNoClipTriangles);
    return 1;
}

/* With clipping ------------------------------------------------------------------------------ */

void LYrTM_Share0_Clip1_ClassifyVertices(TLYRendererPrivate *d, uint32_t first, uint32_t count, uint32_t) {
    // The quick route does the whole range and fills in the inside count itself; the loop below is
    // the fallback and has to leave the same results.
    if (LYiTM_ClassifyAllPoints(d, first, count, &d->renderData.geomData.inBoundsVertices)) return;
    const TVgTriMeshData *data = d->renderData.geomData.triMeshData;
    TLYWorkData &work = d->renderData.workData;
    TLYClipCoord *coords = LYiWork<TLYClipCoord>(work.clipCoord_VertexArray);
    TLYClipFlags *flags = LYiWork<TLYClipFlags>(work.clipFlag_VertexArray);
    TLYDeviceCoord *device = LYiWork<TLYDeviceCoord>(work.kyvexVCoordArray);
    TLYVertexRemap *remaps = LYiWork<TLYVertexRemap>(work.remap_VertexArray);
    const float sx = d->drawData.curLYDrawContext->deviceScaleX, sy = d->drawData.curLYDrawContext->deviceScaleY;
    uint32_t inside = 0;
    for (uint32_t i = first; i < first + count; ++i) {
        // All four clip coordinates are stored undivided, because triangles are cut in clip space,
        // where w may be zero or negative.
        const TLYClipPoint c = LYiClip_Transform(data->points[i], d->renderData.localToFrustum);
        coords[i].x = c.x;
        coords[i].y = c.y;
        coords[i].z = c.z;
        coords[i].w = c.w;
        LYiClip_ComputeFlags(c.x, c.y, c.z, c.w, &flags[i].clipFlags, &flags[i].equalFlags);
        // Perspective division followed by the move to device units. For x/w from -1 to 1, x runs
        // from 0 to 2 * sx; for y/w from 1 down to -1, y runs from 0 to -2 * sy. The depth changes
        // sign, and 1/w is kept with the record.
        const float invW = 1.0f / c.w;
        device[i].x = (c.x * invW + 1.0f) * sx;
        device[i].y = (c.y * invW - 1.0f) * sy;
        device[i].z = -c.z * invW;
        device[i].invW = invW;
        // A point outside any plane starts as unused. The face stage marks it again if a triangle
        // that crosses the boundary needs it.
        if (flags[i].clipFlags) {
            LYiRemap_SetArrayIndex(&remaps[i], LYcWork_VArray_Unused);
        } else {
            LYiRemap_SetArrayIndex(&remaps[i], LYcWork_VArray_InBounds);
            inside++;
        }
    }
    // Assigned, not added: the count covers just the range given to this call.
    d->renderData.geomData.inBoundsVertices = inside;
}

/* The texture coordinates over w for the engine, and the raw ones (after
 * the UV transform) beside the clip coordinates, which the face clipper
 * takes where a point's w is 0. */
void LYrTM_Share0_Clip1_UV(TLYRendererPrivate *d, uint32_t first, uint32_t count, uint32_t) {
    const TVgTriMeshData *data = d->renderData.geomData.triMeshData;
    const TVgTriMeshAttributeData *uv = LYiTM_FindVertexAttribute(data, kVgAttributeTypeShadingUV);
    // Shading coordinates are preferred and surface coordinates are the substitute. The lookup
    // here serves the assertion only; the batch calls are given just the range.
    if (uv == NULL) uv = LYiTM_FindVertexAttribute(data, kVgAttributeTypeSurfaceUV);
    LYmAssertText(uv != NULL && uv->data != NULL, "(unsigned long)UVPtr != NULL");
    LYiTM_Batches(first, count, [&](uint32_t f, uint32_t n) {
        LYiVertex_ComputeUVCoord(d, f, n);
        LYiVertex_RawUV(d, f, n);
    });
}

void LYrTM_Share0_Clip1_Faces(TLYRendererPrivate *d, uint32_t first, uint32_t count, uint32_t) {
    const TVgTriMeshData *data = d->renderData.geomData.triMeshData;
    TLYWorkData &work = d->renderData.workData;
    uint8_t *flags = LYiWork<uint8_t>(work.flag_TriangleArray);
    TVgVector3D *normals = LYiWork<TVgVector3D>(work.normal_TriangleArray);
    const TLYClipFlags *clip = LYiWork<TLYClipFlags>(work.clipFlag_VertexArray);
    const bool culled = d->renderData.stateData.backfacingStyle == kVgBackfacingStyleCulled;
    uint32_t noClip = 0, visible = 0;
    LYiTM_Runs(
        d, first, count,
        [&](uint32_t from, uint32_t n, const uint8_t *away) {
            // The three corners' flags sort the triangle. Flags 0, 0, 0 mean wholly inside. Flags
            // 1, 3, 1 share bit 1, so all corners lie beyond one plane and it is dropped. Flags 1,
            // 2, 0 share nothing, so it may cross the volume and goes to the clipper.
            for (uint32_t t = from; t < from + n; ++t) {
                uint8_t f = away[t - from] ? LYcTriangleFlag_Backfacing : 0;
                const uint32_t *p = data->triangles[t].pointIndices;
                const uint8_t c0 = clip[p[0]].clipFlags, c1 = clip[p[1]].clipFlags, c2 = clip[p[2]].clipFlags;
                // Culling is tested first, so a hidden triangle is never counted, marked or sent
                // to the clipper, wherever it lies.
                if (f == LYcTriangleFlag_Backfacing && culled) {
                    f = LYcTriangleFlag_Ignore;
                } else if ((c0 | c1 | c2) == 0) {
                    f |= LYcTriangleFlag_NoClip;
                    noClip++;
                } else if (c0 & c1 & c2) {
                    f = LYcTriangleFlag_Ignore;
                } else {
                    // This class is cautious: a triangle that passes just outside a corner of the
                    // volume lands here too, and cutting it then leaves nothing.
                    f |= LYcTriangleFlag_ClipVisible;
                    visible++;
                    // Marks all three corners, including those outside the volume, without raising
                    // the inside count. Triangles wholly inside need no marking, as the
                    // classification already did it for their points.
                    iMarkUsed(d, t);
                }
                flags[t] = f;
            }
        },
        normals);
    d->renderData.geomData.numNoClipTriangles = noClip;
    d->renderData.geomData.numClipTriangles = visible;
}

// The full path for meshes that cross the volume. It never asks for another path: it returns 0
// when an array can't grow and 1 after drawing.
int LYrTM_Share0_Clip1(TLYRendererPrivate *d, const TVgTriMeshData *data) {
    if (!iGrow(d, data, true)) return 0;
    iMarkUnused(d, data->numPoints);
    LYiTM_RunStage(d, LYcTask_Share0_WorldVertices, data->numPoints);
    // Has to come before the faces, which read each corner's clip flags, and after the marks were
    // cleared, since it sets them afresh for every point.
    LYiTM_RunStage(d, LYcTask_Share0_Clip1_ClassifyVertices, data->numPoints);
    LYiTM_RunStage(d, LYcTask_Share0_Clip1_Faces, data->numTriangles);
    if (d->renderData.geomData.textured == 1) LYiTM_RunStage(d, LYcTask_Share0_Clip1_UV, data->numPoints);
    LYrTM_Share0_ShadeFaces(d, data);
    // Only the triangles wholly inside are left for this call; those that cross the boundary were
    // cut and drawn during shading.
    LYiTM_DrawMesh(d, d->renderData.geomData.inBoundsVertices, d->renderData.geomData.numNoClipTriangles);
    return 1;
}
