/*
 * Trimeshes with shared vertices whose box is not wholly inside the view
 * volume: points inside get their engine vertex at once, in point order;
 * triangles are drawn whole, dropped, or cut by the index clipper; points
 * outside that cut triangles need are lit too and kept in the second
 * engine vertex array as sources for the new vertices. Everything goes to
 * the engine in one vertex submission and one mesh call.
 */
#include "LY_TriMesh.h"

namespace {

// Array 0 holds the vertices the engine receives, array 1 the lit points outside the view volume.
// Each layout has its own pair of arrays, so geomData.textured must not change between
// classification and iFinish.
TLYMemoryArray &iVertices(TLYRendererPrivate *d, int which) {
    TLYWorkData &work = d->renderData.workData;
    return d->renderData.geomData.textured == 1 ? work.kyvexVTextureArray[which] : work.kyvexVGouraudArray[which];
}

// Tries LYiTM_ClassifyPoints first and runs the loop below when that returns false. The slots
// count from 0 whatever first is, and the total replaces inBoundsVertices, so one call has to
// cover the whole mesh; both cases pass 0 and numPoints.
void iClassifyVertices(TLYRendererPrivate *d, uint32_t first, uint32_t count) {
    if (LYiTM_ClassifyPoints(d, first, count, &d->renderData.geomData.inBoundsVertices)) return;
    const TVgTriMeshData *data = d->renderData.geomData.triMeshData;
    TLYWorkData &work = d->renderData.workData;
    TLYClipCoord *coords = LYiWork<TLYClipCoord>(work.clipCoord_VertexArray);
    TLYClipFlags *flags = LYiWork<TLYClipFlags>(work.clipFlag_VertexArray);
    TLYVertexRemap *remaps = LYiWork<TLYVertexRemap>(work.remap_VertexArray);
    const bool textured = d->renderData.geomData.textured == 1;
    const TVgParam2D *uv = textured && d->renderData.geomData.uvAttribute
                               ? static_cast<const TVgParam2D *>(d->renderData.geomData.uvAttribute->data)
                               : NULL;
    const float sx = d->drawData.curLYDrawContext->deviceScaleX, sy = d->drawData.curLYDrawContext->deviceScaleY;
    uint32_t inside = 0;
    for (uint32_t i = first; i < first + count; ++i) {
        const TLYClipPoint c = LYiClip_Transform(data->points[i], d->renderData.localToFrustum);
        coords[i].x = c.x;
        coords[i].y = c.y;
        coords[i].z = c.z;
        coords[i].w = c.w;
        if (uv) {
            coords[i].u = uv[i].u;
            coords[i].v = uv[i].v;
        }
        LYiClip_ComputeFlags(c.x, c.y, c.z, c.w, &flags[i].clipFlags, &flags[i].equalFlags);
        // A point with any clip flag is not divided by w and gets no engine vertex. Slots are
        // packed: if point 1 of points 0 to 3 is outside, points 0, 2 and 3 fill slots 0, 1 and 2.
        if (flags[i].clipFlags == 0) {
            const float invW = 1.0f / c.w;
            // An x/w of -1 lands on 0 and of 1 on 2 * sx; a y/w of 1 lands on 0 and of -1 on -2 *
            // sy. The sign of z is turned, so a z/w of -0.25 is stored as 0.25.
            const float x = (c.x * invW + 1.0f) * sx, y = (c.y * invW - 1.0f) * sy, z = -c.z * invW;
            if (textured) {
                TKyVertexTexture &v = LYiWork<TKyVertexTexture>(work.kyvexVTextureArray[0])[inside];
                v.x = x, v.y = y, v.z = z, v.invW = invW;
            } else {
                TKyVertexGouraud &v = LYiWork<TKyVertexGouraud>(work.kyvexVGouraudArray[0])[inside];
                v.x = x, v.y = y, v.z = z, v.invW = invW;
            }
            LYiRemap_SetArrayIndex(&remaps[i], LYcWork_VArray_InBounds);
            inside++;
        } else {
            // Provisional: a point outside stays unused unless a triangle to clip has it as a
            // corner, and is then marked by TLYTriangleClasses::Of.
            LYiRemap_SetArrayIndex(&remaps[i], LYcWork_VArray_Unused);
        }
    }
    d->renderData.geomData.inBoundsVertices = inside;
}

/* What the triangle classification reads and writes, gathered once for a run. */
struct TLYTriangleClasses {
    const TVgTriMeshTriangleData *triangles;
    const TLYClipFlags *clip;
    TLYVertexRemap *remaps;
    uint32_t noClip = 0, clipVisible = 0; /* counted */

    explicit TLYTriangleClasses(TLYRendererPrivate *d)
        : triangles(d->renderData.geomData.triMeshData->triangles),
          clip(LYiWork<TLYClipFlags>(d->renderData.workData.clipFlag_VertexArray)),
          remaps(LYiWork<TLYVertexRemap>(d->renderData.workData.remap_VertexArray)) {}

    /* NoClip, Ignore or ClipVisible from the points' clip flags; the points
     * of a triangle to clip marked as needed. */
    uint8_t Of(uint32_t t) {
        const uint32_t *p = triangles[t].pointIndices;
        const uint8_t c0 = clip[p[0]].clipFlags, c1 = clip[p[1]].clipFlags, c2 = clip[p[2]].clipFlags;
        // This test must come first: flags 0, 0, 0 share no bit either and would otherwise be
        // taken for a triangle to clip.
        if ((c0 | c1 | c2) == 0) {
            noClip++;
            return LYcTriangleFlag_NoClip;
        }
        // A bit common to all three corners puts them beyond the same plane, so the triangle
        // cannot reach the view volume. Flags 1, 3, 1 share bit 1 and are ignored; flags 1, 2, 0
        // share none and go to the clipper, though such a triangle may still miss the volume.
        if (c0 & c1 & c2) return LYcTriangleFlag_Ignore;
        clipVisible++;
        // For a corner outside, InBounds just means needed at this point; iRemap changes it to
        // Clipped by looking at the clip flags. Corners shared by several triangles get the same
        // value again, so the order of triangles does not matter.
        for (int k = 0; k < 3; ++k) LYiRemap_SetArrayIndex(&remaps[p[k]], LYcWork_VArray_InBounds);
        return LYcTriangleFlag_ClipVisible;
    }
};

// Turns the marks into final array and index pairs by numbering each group in point order. With
// points 0 and 2 inside, 1 outside but needed and 3 outside and not needed, the entries become
// InBounds 0, Clipped 0, InBounds 1 and Unused. All triangles must be classified before; shading
// and TLYQueue read the result.
void iRemap(TLYRendererPrivate *d, uint32_t numPoints) {
    TLYWorkData &work = d->renderData.workData;
    const TLYClipFlags *flags = LYiWork<TLYClipFlags>(work.clipFlag_VertexArray);
    TLYVertexRemap *remaps = LYiWork<TLYVertexRemap>(work.remap_VertexArray);
    uint32_t inBoundsRemap = 0, clipped = 0;
    for (uint32_t i = 0; i < numPoints; ++i) {
        TLYVertexRemap *curRemapVertex = &remaps[i];
        if (flags[i].clipFlags == 0) {
            // An inside point already has an engine vertex, even if no triangle uses it, so it
            // takes a number regardless; skipping it would shift the later indices away from the
            // slots filled during classification.
            LYmAssertText(LYiRemap_ArrayIndex(*curRemapVertex) == LYcWork_VArray_InBounds,
                          "curRemapVertex->arrayIndex == LYcWork_VArray_InBounds");
            *curRemapVertex = LYiRemap_Make(LYcWork_VArray_InBounds, inBoundsRemap++);
        } else if (LYiRemap_ArrayIndex(*curRemapVertex) != LYcWork_VArray_Unused) {
            *curRemapVertex = LYiRemap_Make(LYcWork_VArray_Clipped, clipped++);
        }
    }
    LYmAssertText(d->renderData.geomData.inBoundsVertices == inBoundsRemap,
                  "pLyrelData->renderData.geomData.inBoundsVertices == inBoundsRemap");
    d->renderData.geomData.outOfBoundsVertices = clipped;
}

/* Room for ten new vertices and ten pieces per triangle to clip; the used
 * counts of what is there already. */
bool iReserve(TLYRendererPrivate *d, const TVgTriMeshData *data) {
    TLYWorkData &work = d->renderData.workData;
    const TLYGeomData &geom = d->renderData.geomData;
    // The sums are made in 64 bits, since 500 million triangles to clip already ask for 5,000
    // million places. With 100 points, 20 of them clip sources, and 6 triangles to clip, perPoint
    // is 60 + 100 + 20 = 180.
    const uint64_t spare = 10ull * geom.numClipTriangles;
    const uint64_t perPoint = spare + data->numPoints + geom.outOfBoundsVertices;
    const uint64_t triangles = spare + geom.numNoClipTriangles;
    if (perPoint > 0xFFFFFFFull || triangles > 0xFFFFFFFull) return false;
    // Classified points, and in the culled case lit vertices and queued triangles, are in these
    // arrays already, so growing has to keep their contents.
    if (!LYmArrayGrow(d, &work.kyvexTriangleArray, (uint32_t)triangles) ||
        !LYmArrayGrow(d, &work.clipFlag_VertexArray, (uint32_t)perPoint) ||
        !LYmArrayGrow(d, &work.clipCoord_VertexArray, (uint32_t)perPoint) ||
        !LYmArrayGrow(d, &work.remap_VertexArray, (uint32_t)perPoint) ||
        !LYmArrayGrow(d, &iVertices(d, 1), (uint32_t)(spare + geom.outOfBoundsVertices)) ||
        !LYmArrayGrow(d, &iVertices(d, 0), (uint32_t)(spare + geom.inBoundsVertices)))
        return false;
    work.kyvexTriangleArray.numElemsUsed = geom.numNoClipTriangles;
    iVertices(d, 0).numElemsUsed = geom.inBoundsVertices;
    iVertices(d, 1).numElemsUsed = geom.outOfBoundsVertices;
    work.clipFlag_VertexArray.numElemsUsed = work.clipCoord_VertexArray.numElemsUsed =
        work.remap_VertexArray.numElemsUsed = data->numPoints;
    return true;
}

/* False when the clipper could not grow an array: nothing has been drawn
 * yet, so the case answers 0 and the general case draws the whole mesh. */
bool iClipTriangles(TLYRendererPrivate *d, const TVgTriMeshData *data) {
    // The corners must be lit before this runs, because they are the sources of the new vertices.
    // Backfacing is read from the flags, so in the two-sided case the facing pass comes first; the
    // culled case does not set it, as triangles facing away are marked Ignore there.
    const uint8_t *flags = LYiWork<uint8_t>(d->renderData.workData.flag_TriangleArray);
    for (uint32_t t = 0; t < data->numTriangles; ++t) {
        if (!(flags[t] & LYcTriangleFlag_ClipVisible)) continue;
        const uint32_t *p = data->triangles[t].pointIndices;
        const uint32_t triangleFlags = (flags[t] & LYcTriangleFlag_Backfacing) ? kKyTriangleFlagBackFacing : 0;
        if (!LYiTMClip_Triangle(d, p[0], p[1], p[2], triangleFlags)) return false;
    }
    return true;
}

const char *const kCornerTexts[3] = {
    "vertexRemaps[curTriMeshTriangle->pointIndices[0]].arrayIndex == LYcWork_VArray_InBounds",
    "vertexRemaps[curTriMeshTriangle->pointIndices[1]].arrayIndex == LYcWork_VArray_InBounds",
    "vertexRemaps[curTriMeshTriangle->pointIndices[2]].arrayIndex == LYcWork_VArray_InBounds"};

/* NoClip triangles as the next engine triangles, over the remap entries. */
struct TLYQueue {
    const TVgTriMeshTriangleData *triangles;
    const TLYVertexRemap *vertexRemaps;
    TKyIndexedTriangle *out;
    // Output starts at 0 for each queue, so two queues over parts of one mesh would overwrite each
    // other. The passes that queue triangles are therefore called directly for the whole mesh and
    // not through LYiTM_RunStage.
    uint32_t next = 0;

    explicit TLYQueue(TLYRendererPrivate *d)
        : triangles(d->renderData.geomData.triMeshData->triangles),
          vertexRemaps(LYiWork<TLYVertexRemap>(d->renderData.workData.remap_VertexArray)),
          out(LYiWork<TKyIndexedTriangle>(d->renderData.workData.kyvexTriangleArray)) {}

    void Add(uint32_t t, uint32_t triangleFlags) {
        const TVgTriMeshTriangleData *curTriMeshTriangle = &triangles[t];
        TKyIndexedTriangle &e = out[next++];
        e.triangleFlags = triangleFlags;
        for (int k = 0; k < 3; ++k) {
            const TLYVertexRemap remap = vertexRemaps[curTriMeshTriangle->pointIndices[k]];
            LYmAssertText(LYiRemap_ArrayIndex(remap) == LYcWork_VArray_InBounds, kCornerTexts[k]);
            // The index alone is enough, since a NoClip triangle has its three corners in vertex
            // array 0; the index of a Clipped entry would count in the other array.
            e.vertices[k] = LYiRemap_Index(remap);
        }
    }
};

void iFinish(TLYRendererPrivate *d) {
    TLYMemoryArray &vertices = iVertices(d, 0);
    // Vertices below clampedVertices are passed over: with 65 in use and 40 counted as clamped, 25
    // are clamped from slot 40 on. This comes after clipping so that the new vertices are
    // included.
    const uint32_t clamped = d->renderData.geomData.clampedVertices;
    if (d->renderData.geomData.textured == 1)
        LYiVertex_ClampDevice_Texture(LYiWork<TKyVertexTexture>(vertices) + clamped, vertices.numElemsUsed - clamped);
    else
        LYiVertex_ClampDevice_Gouraud(LYiWork<TKyVertexGouraud>(vertices) + clamped, vertices.numElemsUsed - clamped);
    LYiTM_DrawMesh(d, vertices.numElemsUsed, d->renderData.workData.kyvexTriangleArray.numElemsUsed);
}

void iShadeBatches(TLYRendererPrivate *d, uint32_t first, uint32_t count, bool worldFirst) {
    /* the lanes make the world points again where they were made: the same values */
    if (LYiTM_SharedVertices_Gouraud(d, first, count, false, true)) return;
    // With worldFirst set, world points and normals are made together; without it the points exist
    // from an earlier stage and the normals are added. Either way both must be there before
    // shading, and the texture step needs the 1/w stored during classification.
    LYiTM_Batches(first, count, [&](uint32_t f, uint32_t n) {
        if (worldFirst)
            LYiTM_Vertex_ToWorldRemap(d, f, n);
        else
            LYiVertex_NormalToWorldRemap(d, f, n);
        if (d->renderData.geomData.textured == 1) {
            LYiVertex_ComputeUVRemap(d, f, n);
            LYiTM_VertexShadeRemap_Texture(d, (int32_t)f, (int32_t)n);
        } else {
            LYiTM_VertexShadeRemap_Gouraud(d, (int32_t)f, (int32_t)n);
        }
    });
}

bool iGrowPerPoint(TLYRendererPrivate *d, const TVgTriMeshData *data) {
    TLYWorkData &work = d->renderData.workData;
    return LYmArrayGrow(d, &work.world_VertexArray, data->numPoints) &&
           LYmArrayGrow(d, &work.remap_VertexArray, data->numPoints) &&
           LYmArrayGrow(d, &work.clipCoord_VertexArray, data->numPoints) &&
           LYmArrayGrow(d, &work.clipFlag_VertexArray, data->numPoints) &&
           LYmArrayGrow(d, &iVertices(d, 0), data->numPoints) &&
           LYmArrayGrow(d, &work.flag_TriangleArray, data->numTriangles);
}

}  // namespace

void LYrTM_Share1_Clip1_Vertices(TLYRendererPrivate *d, uint32_t first, uint32_t count, uint32_t) {
    iShadeBatches(d, first, count, true);
}

void LYrTM_Share1_Clip1_Backface(TLYRendererPrivate *d, uint32_t first, uint32_t count, uint32_t) {
    uint8_t *flags = LYiWork<uint8_t>(d->renderData.workData.flag_TriangleArray);
    TLYQueue queue(d);
    /* the test runs over every triangle of a run, its answer used for those drawn */
    LYiTM_Runs(d, first, count, [&](uint32_t f, uint32_t n, const uint8_t *facesAway) {
        for (uint32_t t = f; t < f + n; ++t) {
            const uint8_t triangleFlags = flags[t];
            LYmAssert(triangleFlags & (LYcTriangleFlag_ClipVisible | LYcTriangleFlag_NoClip | LYcTriangleFlag_Ignore));
            if (!(triangleFlags & (LYcTriangleFlag_NoClip | LYcTriangleFlag_ClipVisible))) continue;
            const bool away = facesAway[t - f] != 0;
            // Kept in the flags because iClipTriangles reads it later for the triangles to clip; a
            // NoClip triangle is queued at once with the same answer.
            if (away) flags[t] = (uint8_t)(triangleFlags | LYcTriangleFlag_Backfacing);
            if (triangleFlags & LYcTriangleFlag_NoClip) queue.Add(t, away ? kKyTriangleFlagBackFacing : 0);
        }
    });
}

// Makes the points of the whole run, unneeded ones too, as no triangle has been classified yet;
// normals wait until the remap entries tell which points are used.
void LYrTM_Share1_Clip1_Culled_WorldPoints(TLYRendererPrivate *d, uint32_t first, uint32_t count, uint32_t) {
    LYiTM_Vertex_PointsToWorld(d, first, count);
}

void LYrTM_Share1_Clip1_Culled_Vertices(TLYRendererPrivate *d, uint32_t first, uint32_t count, uint32_t) {
    iShadeBatches(d, first, count, false);
}

void LYrTM_Share1_Clip1_Culled_Classify(TLYRendererPrivate *d, uint32_t first, uint32_t count, uint32_t) {
    uint8_t *flags = LYiWork<uint8_t>(d->renderData.workData.flag_TriangleArray);
    TLYTriangleClasses classes(d);
    LYiTM_Runs(d, first, count, [&](uint32_t f, uint32_t n, const uint8_t *away) {
        // A triangle facing away does not reach Of and so marks no corners: a point outside that
        // belongs to such triangles alone stays Unused and is not lit.
        for (uint32_t t = f; t < f + n; ++t) flags[t] = away[t - f] ? (uint8_t)LYcTriangleFlag_Ignore : classes.Of(t);
    });
}

void LYrTM_Share1_Clip1_Culled_Triangles(TLYRendererPrivate *d, uint32_t first, uint32_t count, uint32_t) {
    const uint8_t *flags = LYiWork<uint8_t>(d->renderData.workData.flag_TriangleArray);
    TLYGeomData &geom = d->renderData.geomData;
    TLYQueue queue(d);
    uint32_t clipVisible = 0;
    for (uint32_t t = first; t < first + count; ++t) {
        const uint8_t triangleFlags = flags[t];
        LYmAssert(triangleFlags & (LYcTriangleFlag_ClipVisible | LYcTriangleFlag_NoClip | LYcTriangleFlag_Ignore));
        if (triangleFlags & LYcTriangleFlag_NoClip) queue.Add(t, 0);
        if (triangleFlags & LYcTriangleFlag_ClipVisible) clipVisible++;
    }
    // iReserve sizes its arrays from these two counts, so in the culled case it has to follow this
    // pass.
    geom.numClipTriangles = clipVisible;
    geom.numNoClipTriangles = queue.next;
}

int LYrTM_Share1_Clip1_Both(TLYRendererPrivate *d, const TVgTriMeshData *data) {
    TLYWorkData &work = d->renderData.workData;
    TLYGeomData &geom = d->renderData.geomData;
    if (!iGrowPerPoint(d, data)) return 0;
    iClassifyVertices(d, 0, data->numPoints);
    LYmAssertText(d->renderData.geomData.inBoundsVertices <= data->numPoints,
                  "pLyrelData->renderData.geomData.inBoundsVertices <= pTriMeshData->numPoints");
    // When all points are inside, each point's slot equals its own number, so no remapping or room
    // for clipping is needed and the unclipped stages finish the vertices already placed.
    if (geom.inBoundsVertices < data->numPoints) {
        uint8_t *flags = LYiWork<uint8_t>(work.flag_TriangleArray);
        TLYTriangleClasses classes(d);
        for (uint32_t t = 0; t < data->numTriangles; ++t) flags[t] = classes.Of(t);
        geom.numNoClipTriangles = classes.noClip;
        geom.numClipTriangles = classes.clipVisible;
        iRemap(d, data->numPoints);
        // Reserving comes before shading because it makes the room in vertex array 1 where the
        // clip sources are lit.
        if (!iReserve(d, data)) return 0;
        LYiTM_RunStage(d, LYcTask_Share1_Clip1_Vertices, data->numPoints);
        LYrTM_Share1_Clip1_Backface(d, 0, data->numTriangles, 0);
        if (!iClipTriangles(d, data)) return 0;
    } else {
        if (!LYmArrayGrow(d, &work.kyvexTriangleArray, data->numTriangles) ||
            !LYmArrayGrow(d, &iVertices(d, 0), data->numPoints))
            return 0;
        work.kyvexTriangleArray.numElemsUsed = data->numTriangles;
        iVertices(d, 0).numElemsUsed = data->numPoints;
        LYiTM_RunStage(d, LYcTask_Share1_Clip0_ShadeVertices, data->numPoints);
        LYiTM_RunStage(d, LYcTask_Share1_Clip0_Triangles, data->numTriangles);
    }
    iFinish(d);
    return 1;
}

int LYrTM_Share1_Clip1_Culled(TLYRendererPrivate *d, const TVgTriMeshData *data) {
    TLYWorkData &work = d->renderData.workData;
    TLYGeomData &geom = d->renderData.geomData;
    if (!iGrowPerPoint(d, data) || !LYmArrayGrow(d, &work.kyvexTriangleArray, data->numTriangles)) return 0;
    iClassifyVertices(d, 0, data->numPoints);
    LYiTM_RunStage(d, LYcTask_Share1_Clip1_Culled_WorldPoints, data->numPoints);
    LYmAssertText(d->renderData.geomData.inBoundsVertices <= data->numPoints,
                  "pLyrelData->renderData.geomData.inBoundsVertices <= pTriMeshData->numPoints");
    LYiTM_RunStage(d, LYcTask_Share1_Clip1_Culled_Classify, data->numTriangles);
    iRemap(d, data->numPoints);
    // Shading fills both arrays before the triangles to clip are counted, so the lit points get
    // their room now and iReserve adds the clipper's share later.
    if (!LYmArrayGrow(d, &iVertices(d, 1), geom.outOfBoundsVertices) ||
        !LYmArrayGrow(d, &iVertices(d, 0), geom.inBoundsVertices))
        return 0;
    iVertices(d, 0).numElemsUsed = geom.inBoundsVertices;
    iVertices(d, 1).numElemsUsed = geom.outOfBoundsVertices;
    LYiTM_RunStage(d, LYcTask_Share1_Clip1_Culled_Vertices, data->numPoints);
    LYrTM_Share1_Clip1_Culled_Triangles(d, 0, data->numTriangles, 0);
    if (!iReserve(d, data)) return 0;
    if (!iClipTriangles(d, data)) return 0;
    iFinish(d);
    return 1;
}
