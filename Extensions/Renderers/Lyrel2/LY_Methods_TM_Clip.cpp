/*
 * Trimesh triangle clipping, two ways. Index clipping (shared vertices)
 * cuts a triangle given by point numbers: new vertices are appended to the
 * per-vertex work arrays and the engine vertex arrays, and the visible
 * pieces are queued as indexed engine triangles drawn by the path's one mesh
 * call. Face clipping (unshared vertices) makes three omni vertices of a
 * face and hands them to the single-triangle clipper, which draws at once.
 */
#include "LY_CH_ClipTriangle.h"
#include "LY_TriMesh.h"

namespace {

// The weight runs from the first value to the second: t = 0 gives in and t = 1 gives out, so in =
// 2, out = 6, t = 0.25 gives 1.5 + 1.5 = 3.
float iMix(float in, float out, float t) { return in * (1.0f - t) + out * t; }

/* The next element of an array, grown by `step` when full; -1 when it cannot grow. */
int64_t iAppend(TLYRendererPrivate *d, TLYMemoryArray &array, uint32_t step) {
    // Growing happens only when every allocated element is in use. If it fails, the count stays as
    // it was and the array can still be used.
    if (array.numElemsUsed == array.numElemsAlloced && !LYmArrayGrow(d, &array, array.numElemsAlloced + step))
        return -1;
    // The old count is the index of the new element: with 7 in use it answers 7 and leaves 8 in
    // use. The element's contents are not set here.
    return array.numElemsUsed++;
}

// The size of T picks the textured or Gouraud arrays, and the remap entry picks which of the pair.
// Everything but Clipped reads array 0, so the vertex must already have an engine record. The
// pointer should be fetched again after an append, since growing may move the storage.
template <typename T>
T *iEngineVertex(TLYRendererPrivate *d, TLYVertexRemap remap) {
    TLYWorkData &work = d->renderData.workData;
    const uint32_t a = LYiRemap_ArrayIndex(remap) == LYcWork_VArray_Clipped ? 1 : 0;
    TLYMemoryArray &array =
        sizeof(T) == sizeof(TKyVertexTexture) ? work.kyvexVTextureArray[a] : work.kyvexVGouraudArray[a];
    return LYiWork<T>(array) + LYiRemap_Index(remap);
}

struct TLYTMClipState {
    uint32_t triangleFlags;
    TLYRendererPrivate *lyrelData;
};

// The policy LYiClip_Triangle is instantiated with. A vertex is just a number, valid in the flag,
// coordinate and remap arrays alike; the remap entry leads on to its engine record. NewVertex
// extends those arrays at each cut, and Inside turns finished pieces into engine triangles.
struct TLYIndexClipper {
    typedef uint32_t Vertex;
    // Empty because a new vertex lives in the work arrays, so the clipper has no storage to lend
    // it.
    struct Slot {};
    static constexpr uint8_t kFirstPlane = LYcClipFlag_NegZ;
    static constexpr uint8_t kDropped = LYcClipFlag_NonFinite;
    static constexpr const char *const *kCaseTexts = LYcClipCase_PlaneTexts;
    TLYTMClipState state;

    TLYWorkData &Work() const { return state.lyrelData->renderData.workData; }
    void Flags(Vertex v, uint8_t *clip, uint8_t *equal) const {
        const TLYClipFlags &f = LYiWork<TLYClipFlags>(Work().clipFlag_VertexArray)[v];
        *clip = f.clipFlags;
        *equal = f.equalFlags;
    }
    // Answers 0 when the triangle array cannot grow, 1 otherwise. All three corners must be
    // remapped to the in-bounds array, because an engine triangle stores only an index and cannot
    // say which array it means.
    int Inside(Vertex pVIndex0, Vertex pVIndex1, Vertex pVIndex2) const {
        TLYWorkData &work = Work();
        const int64_t n = iAppend(state.lyrelData, work.kyvexTriangleArray, 20);
        if (n < 0) return 0;
        const TLYVertexRemap *vertexRemaps = LYiWork<TLYVertexRemap>(work.remap_VertexArray);
        LYmAssertText(LYiRemap_ArrayIndex(vertexRemaps[pVIndex0]) == LYcWork_VArray_InBounds,
                      "vertexRemaps[pVIndex0].arrayIndex == LYcWork_VArray_InBounds");
        LYmAssertText(LYiRemap_ArrayIndex(vertexRemaps[pVIndex1]) == LYcWork_VArray_InBounds,
                      "vertexRemaps[pVIndex1].arrayIndex == LYcWork_VArray_InBounds");
        LYmAssertText(LYiRemap_ArrayIndex(vertexRemaps[pVIndex2]) == LYcWork_VArray_InBounds,
                      "vertexRemaps[pVIndex2].arrayIndex == LYcWork_VArray_InBounds");
        TKyIndexedTriangle &t = LYiWork<TKyIndexedTriangle>(work.kyvexTriangleArray)[n];
        t.triangleFlags = state.triangleFlags;
        // Engine indices are stored, not point numbers: a point 12 whose remap entry says
        // in-bounds element 5 is written as 5.
        t.vertices[0] = LYiRemap_Index(vertexRemaps[pVIndex0]);
        t.vertices[1] = LYiRemap_Index(vertexRemaps[pVIndex1]);
        t.vertices[2] = LYiRemap_Index(vertexRemaps[pVIndex2]);
        return 1;
    }
    // An outside piece draws nothing, yet answers 1 as Inside does on success.
    int Outside(Vertex, Vertex, Vertex) const { return 1; }

    // Gives vertex n its engine record, mixed from the records of a and b. NewVertex must already
    // have stored the position of n and reserved its remap entry. Answers 0 if the engine array
    // cannot grow.
    template <typename T>
    int MakeEngineVertex(uint32_t a, uint32_t b, uint32_t n, float t, uint8_t clip, uint8_t equal) const {
        TLYRendererPrivate *d = state.lyrelData;
        TLYWorkData &work = Work();
        constexpr bool textured = sizeof(T) == sizeof(TKyVertexTexture);
        // These constants also serve as subscripts below, so they must agree with the 1 and 0 that
        // iEngineVertex chooses.
        const uint32_t arrayIndex = clip ? LYcWork_VArray_Clipped : LYcWork_VArray_InBounds;
        TLYMemoryArray &target = textured ? work.kyvexVTextureArray[arrayIndex] : work.kyvexVGouraudArray[arrayIndex];
        const int64_t element = iAppend(d, target, 20);
        if (element < 0) return 0;
        TLYVertexRemap *remaps = LYiWork<TLYVertexRemap>(work.remap_VertexArray);
        // The entry must be written before the record of n is looked up, since iEngineVertex finds
        // it through the remap.
        remaps[n] = LYiRemap_Make(arrayIndex, (uint32_t)element);
        const T &va = *iEngineVertex<T>(d, remaps[a]), &vb = *iEngineVertex<T>(d, remaps[b]);
        T &v = *iEngineVertex<T>(d, remaps[n]);
        /* The ends' colours are clamped before they are mixed, as every other
         * clipper mixes them: a point outside the volume is shaded but not
         * yet clamped, and a colour beyond 1 would tint the piece. */
        auto mix = [t](float x, float y) { return iMix(LYiVertex_ClampComponent(x), LYiVertex_ClampComponent(y), t); };
        v.r = mix(va.r, vb.r);
        v.g = mix(va.g, vb.g);
        v.b = mix(va.b, vb.b);
        v.a = iMix(va.a, vb.a, t);
        TLYClipCoord *coords = LYiWork<TLYClipCoord>(work.clipCoord_VertexArray);
        if constexpr (textured) {
            v.kdR = mix(va.kdR, vb.kdR);
            v.kdG = mix(va.kdG, vb.kdG);
            v.kdB = mix(va.kdB, vb.kdB);
            v.ksR = mix(va.ksR, vb.ksR);
            v.ksG = mix(va.ksG, vb.ksG);
            v.ksB = mix(va.ksB, vb.ksB);
            coords[n].u = iMix(coords[a].u, coords[b].u, t);
            coords[n].v = iMix(coords[a].v, coords[b].v, t);
        }
        // A vertex still outside another plane gets no device coordinates. Its colours and texture
        // coordinates are complete by now, and those are all a further cut reads from it.
        if (clip) return 1;
        const TLYClipPoint c = {coords[n].x, coords[n].y, coords[n].z, coords[n].w};
        const TLYDrawContext *context = d->drawData.curLYDrawContext;
        LYiDevice_Transform(c, equal, context->deviceScaleX, context->deviceScaleY, &v.x, &v.y, &v.z, &v.invW);
        if constexpr (textured) {
            float u = coords[n].u, w = coords[n].v;
            const TLYTextureData &textures = d->drawData.textureData;
            if (textures.uvTransformUsed) {
                const TVgMatrix3x3 &m = textures.uvTransform;
                // The transform goes into locals, so coords keeps the plain u and v and a later
                // cut mixes untransformed values. With a u scale of 2 and an offset of 0.5, u =
                // 0.25 becomes 1.
                u = coords[n].u * m.value[0][0] + coords[n].v * m.value[1][0] + m.value[2][0];
                w = coords[n].u * m.value[0][1] + coords[n].v * m.value[1][1] + m.value[2][1];
            }
            // Needs the invW that LYiDevice_Transform has just written: u = 0.5 with invW = 0.25
            // stores 0.125.
            v.uOverW = u * v.invW;
            v.vOverW = w * v.invW;
        }
        return 1;
    }

    // Cuts the edge from a, on the inner side of plane p, to b, on the outer side. The number of
    // the new vertex goes to made only on success; 0 means an array could not grow.
    int NewVertex(uint8_t p, Vertex a, Vertex b, Slot &, Vertex *made) const {
        TLYRendererPrivate *lyrelData = state.lyrelData;
        TLYWorkData &work = Work();
        // The flag, coordinate and remap arrays share one numbering and grow together, so the fill
        // of one is tested for all three. Growing or counting one alone would break that
        // numbering.
        if (work.clipFlag_VertexArray.numElemsUsed == work.clipFlag_VertexArray.numElemsAlloced) {
            LYmAssert(lyrelData->renderData.workData.clipCoord_VertexArray.numElemsUsed ==
                      lyrelData->renderData.workData.clipFlag_VertexArray.numElemsAlloced);
            LYmAssert(lyrelData->renderData.workData.remap_VertexArray.numElemsUsed ==
                      lyrelData->renderData.workData.clipFlag_VertexArray.numElemsAlloced);
            const uint32_t grown = work.clipFlag_VertexArray.numElemsUsed + 20;
            if (!LYmArrayGrow(lyrelData, &work.clipFlag_VertexArray, grown) ||
                !LYmArrayGrow(lyrelData, &work.clipCoord_VertexArray, grown) ||
                !LYmArrayGrow(lyrelData, &work.remap_VertexArray, grown))
                return 0;
        }
        const uint32_t n = work.remap_VertexArray.numElemsUsed;
        work.remap_VertexArray.numElemsUsed++;
        work.clipCoord_VertexArray.numElemsUsed++;
        work.clipFlag_VertexArray.numElemsUsed++;

        // Fetched after the possible growth above, so the pointers refer to the current storage.
        TLYClipCoord *coords = LYiWork<TLYClipCoord>(work.clipCoord_VertexArray);
        TLYClipFlags *flags = LYiWork<TLYClipFlags>(work.clipFlag_VertexArray);
        const TLYClipPoint in = {coords[a].x, coords[a].y, coords[a].z, coords[a].w};
        const TLYClipPoint out = {coords[b].x, coords[b].y, coords[b].z, coords[b].w};
        // Planes on which both ends lie exactly; every point of the edge then lies on them too.
        const uint8_t common = (uint8_t)(flags[a].equalFlags & flags[b].equalFlags);
        float t;
        const TLYClipPoint c = LYiGeomClip_EdgePoint(p, in, out, common, &t);
        uint8_t clip, equal;
        LYiClip_ComputeFlags(c.x, c.y, c.z, c.w, &clip, &equal);
        coords[n].x = c.x;
        coords[n].y = c.y;
        coords[n].z = c.z;
        coords[n].w = c.w;
        coords[n].u = coords[n].v = 0.0f;
        // Rounding may leave the computed point slightly beyond p or a common plane, so those bits
        // are dropped lest the same plane cut it again. With clip 0101, p 0001 and common 0100,
        // nothing remains and the vertex counts as in bounds.
        clip = (uint8_t)(clip & ~p & ~common);
        equal = (uint8_t)(equal | p);
        flags[n] = TLYClipFlags{clip, equal, 0, 0};
        // The layout must match the one the mesh's own vertices were written in, because the
        // records of a and b are read as the same type.
        const int made1 = lyrelData->renderData.geomData.textured == 1
                              ? MakeEngineVertex<TKyVertexTexture>(a, b, n, t, clip, equal)
                              : MakeEngineVertex<TKyVertexGouraud>(a, b, n, t, clip, equal);
        if (!made1) return 0;
        *made = n;
        return 1;
    }
};

}  // namespace

// Takes point numbers whose flags, clip coordinates, remap entries and engine records are already
// filled. Visible pieces are only queued, each carrying triangleFlags.
int LYiTMClip_Triangle(TLYRendererPrivate *lyrelData, uint32_t i0, uint32_t i1, uint32_t i2, uint32_t triangleFlags) {
    TLYIndexClipper clipper{{triangleFlags, lyrelData}};
    return LYiClip_Triangle(clipper, i0, i1, i2);
}

// With textured set, the three vertex pointers must refer to TKyVertexTexture records, otherwise
// to TKyVertexGouraud ones. The points supply clip position and flags, the records device position
// and colours. The answer is 1 in every case.
int LYiTMClip_DrawFace(TLYRendererPrivate *lyrelData, uint32_t i0, uint32_t i1, uint32_t i2, const void *vertex0,
                       const void *vertex1, const void *vertex2, int textured, uint32_t triangleFlags) {
    const TLYWorkData &work = lyrelData->renderData.workData;
    const TLYClipCoord *coords = LYiWork<TLYClipCoord>(work.clipCoord_VertexArray);
    const TLYClipFlags *flags = LYiWork<TLYClipFlags>(work.clipFlag_VertexArray);
    const uint32_t points[3] = {i0, i1, i2};
    const void *vertices[3] = {vertex0, vertex1, vertex2};
    // Zeroed so that the texture fields hold 0 for an untextured face, which never fills them.
    TLYOmniVertex omni[3] = {};
    for (int k = 0; k < 3; ++k) {
        TLYOmniVertex &o = omni[k];
        const uint32_t i = points[k];
        o.clipCoord = TLYClipPoint{coords[i].x, coords[i].y, coords[i].z, coords[i].w};
        o.clipFlags = flags[i].clipFlags;
        o.equalFlags = flags[i].equalFlags;
        // Textured records are read through this type as well, which relies on both layouts
        // beginning with the same position and colour fields.
        const TKyVertexGouraud &g = *static_cast<const TKyVertexGouraud *>(vertices[k]);
        TKyVertexTexture &v = o.kyvexVertex;
        v.x = g.x;
        v.y = g.y;
        v.z = g.z;
        v.invW = g.invW;
        v.r = LYiVertex_ClampComponent(g.r);
        v.g = LYiVertex_ClampComponent(g.g);
        v.b = LYiVertex_ClampComponent(g.b);
        v.a = LYiVertex_ClampComponent(g.a);
        if (textured) {
            const TKyVertexTexture &s = *static_cast<const TKyVertexTexture *>(vertices[k]);
            // The undivided u and v come from the point, while the record supplies the values
            // already divided by w.
            o.u = coords[i].u;
            o.v = coords[i].v;
            v.uOverW = s.uOverW;
            v.vOverW = s.vOverW;
            v.kdR = LYiVertex_ClampComponent(s.kdR);
            v.kdG = LYiVertex_ClampComponent(s.kdG);
            v.kdB = LYiVertex_ClampComponent(s.kdB);
            v.ksR = LYiVertex_ClampComponent(s.ksR);
            v.ksG = LYiVertex_ClampComponent(s.ksG);
            v.ksB = LYiVertex_ClampComponent(s.ksB);
        }
    }
    LYiTriClip_ClipAndDraw(lyrelData, &omni[0], &omni[1], &omni[2], triangleFlags, textured);
    return 1;
}
