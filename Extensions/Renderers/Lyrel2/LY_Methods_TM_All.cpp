/*
 * The general trimesh case: trimeshes that no fast path takes (clamped
 * textures, per-face highlight states or surface shaders, edges or points
 * without an edge list, shared vertices under the Flipped style, engines
 * without a z buffer) and those a fast path could not get memory for. It
 * handles every shading attribute per vertex or per face, one triangle at a
 * time, and hands each triangle to the engine whole, in clipped pieces, as
 * three lines or as three points. Two drivers share the attribute sources,
 * the vertex colour rules and the emission rules: one over the work arrays,
 * and one that needs no work array and recomputes everything per triangle.
 */
#include "LY_TriMesh.h"

#include <initializer_list>

namespace {

// Draws a trimesh by collecting its attribute sources, shading the vertices of each triangle and
// emitting the result by fill style. LYrTM_All_Case first grows the work arrays, then fills them
// with world points, face flags and projected vertices, and finally loops over the triangles. If a
// grow fails it hands over to LYrTM_All_ByTriangle, which keeps three omni vertices on the stack.
// Both get their sources from iAttributes, their colours from iShade and their drawing from iEmit.
// Per-face shaders change the renderer's active texture map while the loops run.
enum { LYcAttrSource_State = 0, LYcAttrSource_Vertex = 1, LYcAttrSource_Face = 2 };

// The default, no data and source State, means that iValue returns the value held in the render
// state.
struct TLYAttr {
    const void *data = nullptr;
    int source = LYcAttrSource_State;
};

/* Where each shading attribute of a trimesh comes from. */
struct TLYAllAttributes {
    const TVgParam2D *uv = nullptr;
    TLYAttr normal, ambient, diffuse, specular, control, transparency;
    // Indexed by triangle; the value 1 selects the highlight colours for that face, and other
    // values leave it normal.
    const uint32_t *faceHighlight = nullptr;
    // Indexed by triangle. An entry may be null, in which case LYrTM_All_ByTriangle goes back to
    // the shader that was active on entry.
    const TVgObject *faceShaders = nullptr;
    // Set by iFlatten: only the first corner is shaded, and its colour is copied to the other two.
    bool flat = false;
};

// Returns the slot to fill, or null for a type that is not a colour attribute, which lets the two
// collecting passes skip types they do not handle.
TLYAttr *iColorAttr(TLYAllAttributes &a, TVgAttributeType type) {
    switch (type) {
        case kVgAttributeTypeAmbientCoefficient: return &a.ambient;
        case kVgAttributeTypeDiffuseColor: return &a.diffuse;
        case kVgAttributeTypeSpecularColor: return &a.specular;
        case kVgAttributeTypeSpecularControl: return &a.control;
        case kVgAttributeTypeTransparencyColor: return &a.transparency;
        default: return nullptr;
    }
}

// If a type other than surface UV occurs twice, the later array replaces the earlier one.
void iVertexAttributes(const TVgTriMeshData *data, TLYAllAttributes &a) {
    for (uint32_t i = 0; i < data->numVertexAttributeTypes; ++i) {
        const TVgTriMeshAttributeData &array = data->vertexAttributeTypes[i];
        if (array.attributeType == kVgAttributeTypeShadingUV) {
            a.uv = static_cast<const TVgParam2D *>(array.data);
        } else if (array.attributeType == kVgAttributeTypeSurfaceUV) {
            // Shading UVs win over surface UVs whatever their order in the list. With surface UV
            // at index 0 and shading UV at index 1, this search finds the shading array and passes
            // over index 0, and index 1 then sets a.uv.
            bool shading = false;
            for (uint32_t j = 0; j < data->numVertexAttributeTypes; ++j)
                shading = shading || data->vertexAttributeTypes[j].attributeType == kVgAttributeTypeShadingUV;
            if (!shading && a.uv == nullptr) a.uv = static_cast<const TVgParam2D *>(array.data);
        } else if (array.attributeType == kVgAttributeTypeNormal) {
            a.normal = TLYAttr{array.data, LYcAttrSource_Vertex};
        } else if (TLYAttr *attr = iColorAttr(a, array.attributeType)) {
            *attr = TLYAttr{array.data, LYcAttrSource_Vertex};
        }
    }
}

// Clears the per-vertex sources so that iFaceAttributes, which fills only empty slots, can put
// per-face values in their place.
void iFlatten(TLYAllAttributes &a) {
    a.flat = true;
    for (TLYAttr *attr : {&a.normal, &a.ambient, &a.diffuse, &a.specular, &a.control, &a.transparency})
        *attr = TLYAttr{};
}

// Has to run after iVertexAttributes: a face array is taken only where the slot is still empty, so
// per-vertex data wins over per-face data. For the same reason the first of two face arrays of one
// colour type is kept.
void iFaceAttributes(const TVgTriMeshData *data, TLYAllAttributes &a) {
    for (uint32_t i = 0; i < data->numTriangleAttributeTypes; ++i) {
        const TVgTriMeshAttributeData &array = data->triangleAttributeTypes[i];
        if (array.attributeType == kVgAttributeTypeHighlightState) {
            a.faceHighlight = static_cast<const uint32_t *>(array.data);
        } else if (array.attributeType == kVgAttributeTypeSurfaceShader) {
            a.faceShaders = static_cast<const TVgObject *>(array.data);
        } else if (array.attributeType == kVgAttributeTypeNormal) {
            if (a.normal.data == nullptr && a.normal.source == LYcAttrSource_State)
                a.normal = TLYAttr{array.data, LYcAttrSource_Face};
        } else if (TLYAttr *attr = iColorAttr(a, array.attributeType)) {
            if (attr->data == nullptr) *attr = TLYAttr{array.data, LYcAttrSource_Face};
        }
    }
}

// With the whole trimesh highlighted, the colours come from the state alone. Normals, UVs and face
// shaders are left in place.
void iDropColors(TLYAllAttributes &a) {
    for (TLYAttr *attr : {&a.ambient, &a.diffuse, &a.specular, &a.control, &a.transparency}) *attr = TLYAttr{};
    a.faceHighlight = nullptr;
}

/* The value of one colour attribute for a point of triangle t. */
template <typename T>
T iValue(const TLYAttr &attr, const T &state, const T &highlight, bool highlighted, uint32_t point, uint32_t t) {
    // The highlight comes ahead of vertex and face data. Vertex arrays are indexed by point and
    // face arrays by triangle, so both indices must belong to the same corner.
    if (highlighted) return highlight;
    if (attr.source == LYcAttrSource_Vertex && attr.data) return static_cast<const T *>(attr.data)[point];
    if (attr.source == LYcAttrSource_Face && attr.data) return static_cast<const T *>(attr.data)[t];
    return state;
}

/* The vertex colour rules: the colour of a vertex at world point p with
 * world normal n (already flipped), written into its engine vertex. */
void iShade(TLYRendererPrivate *d, const TLYAllAttributes &a, uint32_t point, uint32_t t, const TVgPoint3D &p,
            const TVgVector3D &n, bool textured, TKyVertexTexture *v) {
    const TLYStateData &state = d->renderData.stateData;
    const TLYAttributeData &s = state.attributeData, &h = state.highlightAttributeData;
    const bool highlighted = a.faceHighlight && a.faceHighlight[t] == 1;
    const TVgColorRGB diffuse = iValue(a.diffuse, *s.diffuseColor, *h.diffuseColor, highlighted, point, t);
    const TVgColorRGB transparency =
        iValue(a.transparency, *s.transparencyColor, *h.transparencyColor, highlighted, point, t);
    // Without blending alpha stays 0, and that 0 is what is written to the vertex.
    const bool blend = LYiDraw_Blends(d->drawData.curLYDrawContext);
    TVgColorRGB colour = {0, 0, 0}, kd = {0, 0, 0}, ks = {0, 0, 0};
    float alpha = 0.0f;
    // Unlit vertices use neither the point nor the normal. When blending, the colour is multiplied
    // by alpha beforehand: diffuse (1, 0.5, 0) with a transparency luminance of 0.5 becomes (0.5,
    // 0.25, 0) with alpha 0.5.
    if (state.illumination == LYcIllumination_None) {
        colour = diffuse;
        if (blend) {
            alpha = LYiLuminance(transparency);
            colour = TVgColorRGB{colour.r * alpha, colour.g * alpha, colour.b * alpha};
        }
        kd = colour;
    } else {
        const TVgColorRGB specular = iValue(a.specular, *s.specularColor, *h.specularColor, highlighted, point, t);
        const float ka = iValue(a.ambient, s.ambientCoefficient, h.ambientCoefficient, highlighted, point, t);
        const float control = iValue(a.control, s.specularControl, h.specularControl, highlighted, point, t);
        const TVgVector3D view = LYiNormalize(d, LYiSubtract(d->renderData.cameraData.cameraLocation, p));
        // The reflection vector is computed only if a highlight can appear: Phong illumination, a
        // specular control other than zero and at least one light. Otherwise r is never set, so
        // LYiLight_Sum must be given NULL and the specular terms below are skipped.
        const bool specularOn = state.illumination == LYcIllumination_Phong && control != 0.0f &&
                                d->renderData.lightData.lightArray.numElemsUsed > 0;
        TVgVector3D r;
        if (specularOn) r = LYiLight_Reflect(d, n, view);
        TLYLightSums sums;
        LYiLight_Sum(d, p, n, specularOn ? &r : NULL, ka, control, &sums);
        // Only the diffuse sum is scaled by alpha; the specular sum keeps its full strength, so
        // highlights do not fade with the surface. The scaling uses alpha before it is limited to
        // 1.
        if (blend) {
            alpha = LYiLuminance(transparency);
            sums.diffuse = TVgColorRGB{sums.diffuse.r * alpha, sums.diffuse.g * alpha, sums.diffuse.b * alpha};
            if (alpha > 1.0f) alpha = 1.0f;
        }
        // Here the clamp comes last, on the finished colour. The textured branch clamps the light
        // sum before multiplying by the diffuse colour, so under strong light the two branches can
        // give different colours.
        if (!textured) {
            colour = LYiColor_Times(diffuse, sums.diffuse);
            if (specularOn) colour = LYiColor_Plus(colour, LYiColor_Times(specular, sums.specular));
            colour = LYiColor_Clamped(colour);
        } else {
            // kd holds the light without the diffuse colour, and ks the specular part, as separate
            // terms for the textured vertex. The plain colour still includes diffuse, so a face
            // whose map turns out to be missing can be drawn from it.
            kd = LYiColor_Clamped(sums.diffuse);
            colour = LYiColor_Times(diffuse, kd);
            if (specularOn) {
                ks = LYiColor_Clamped(LYiColor_Times(specular, sums.specular));
                colour = LYiColor_Plus(colour, ks);
                colour = LYiColor_AtMostOne(colour);
            }
        }
    }
    v->r = colour.r;
    v->g = colour.g;
    v->b = colour.b;
    v->a = alpha;
    // Without texturing the kd and ks fields keep whatever they held before.
    if (textured) {
        v->kdR = kd.r, v->kdG = kd.g, v->kdB = kd.b;
        v->ksR = ks.r, v->ksG = ks.g, v->ksB = ks.b;
    }
}

// Copies the colour fields only. Assigning the whole vertex would also overwrite the position and
// texture coordinates of the target corner.
void iCopyColors(const TKyVertexTexture &from, TKyVertexTexture *to, bool textured) {
    to->r = from.r, to->g = from.g, to->b = from.b, to->a = from.a;
    if (textured) {
        to->kdR = from.kdR, to->kdG = from.kdG, to->kdB = from.kdB;
        to->ksR = from.ksR, to->ksG = from.ksG, to->ksB = from.ksB;
    }
}

/* The emission rules, by fill style, over three omni vertices. */
void iEmit(TLYRendererPrivate *d, TLYOmniVertex *o, uint32_t triangleFlags, bool textured) {
    TKyDrawContext *k = d->drawData.curLYDrawContext->kyvexDrawContext;
    // Zero means that no corner is clipped, so the triangle can go to the engine whole. The
    // callers have already dropped triangles whose three corners share a clip bit.
    const uint8_t clipOr = (uint8_t)(o[0].clipFlags | o[1].clipFlags | o[2].clipFlags);
    switch (d->renderData.stateData.fillStyle) {
        case kVgFillStyleEdges:
            for (int i = 0; i < 3; ++i) {
                // The modulo closes the outline: i = 2 joins corner 2 to corner 0. Each edge is
                // judged by its own two ends, so one clipped corner sends two edges to the line
                // clipper and the third is drawn directly.
                const TLYOmniVertex &a = o[i], &b = o[(i + 1) % 3];
                if (a.clipFlags == 0 && b.clipFlags == 0)
                    LYiKy_Line(k, &a.kyvexVertex, &b.kyvexVertex);
                else
                    LYiLineClip_ClipAndDraw(d, &a, &b);
            }
            return;
        case kVgFillStylePoints:
            // A point is either drawn or dropped. Clipped corners must be skipped because iProject
            // gave them no device coordinates.
            for (int i = 0; i < 3; ++i)
                if (o[i].clipFlags == 0) LYiKy_Point(k, &o[i].kyvexVertex);
            return;
        default: break;
    }
    // UV flags 1, 1 and 3 give uvAnd = 1: the corners share an outside flag, so the triangle is
    // drawn untextured. Flags 0, 1 and 0 give uvAnd = 0 and uvOr = 1: it is partly outside and
    // goes to the UV clipper. Flags of 0 throughout mean that it is textured whole.
    const uint8_t uvOr = (uint8_t)(o[0].uvClipFlags | o[1].uvClipFlags | o[2].uvClipFlags);
    const uint8_t uvAnd = (uint8_t)(o[0].uvClipFlags & o[1].uvClipFlags & o[2].uvClipFlags);
    if (!textured || uvAnd) {
        if (clipOr == 0)
            LYiKy_Triangle(k, &o[0].kyvexVertex, &o[1].kyvexVertex, &o[2].kyvexVertex, triangleFlags, false);
        else
            LYiTriClip_ClipAndDraw(d, &o[0], &o[1], &o[2], triangleFlags, 0);
    } else if (uvOr == 0) {
        if (clipOr == 0)
            LYiKy_Triangle(k, &o[0].kyvexVertex, &o[1].kyvexVertex, &o[2].kyvexVertex, triangleFlags, true);
        else
            LYiTriClip_ClipAndDraw(d, &o[0], &o[1], &o[2], triangleFlags, 1);
    } else {
        LYiTriClip_ClipUVAndDraw(d, &o[0], &o[1], &o[2], triangleFlags);
    }
}

/* The clip and equal flags, the device coordinates when inside. */
void iProject(const TLYDrawContext *context, const TLYClipPoint &c, uint8_t *clip, uint8_t *equal,
              TKyVertexTexture *v) {
    // Device coordinates are written only for an unclipped point. For a clipped one x, y, z and
    // invW are left alone, so the vertex must go through a clipper before it is drawn.
    LYiClip_ComputeFlags(c.x, c.y, c.z, c.w, clip, equal);
    if (*clip == 0)
        LYiDevice_Transform(c, *equal, context->deviceScaleX, context->deviceScaleY, &v->x, &v->y, &v->z, &v->invW);
}

/* (u, v, 1) times the UV transform. */
void iTransformUV(const TVgMatrix3x3 &m, float u, float v, float *uOut, float *vOut) {
    *uOut = u * m.value[0][0] + v * m.value[1][0] + m.value[2][0];
    *vOut = u * m.value[0][1] + v * m.value[1][1] + m.value[2][1];
}

// Projects the used vertices and assigns their texture coordinates. The textured argument works
// both ways: it is cleared when the UVs or the map are missing, and the caller then shades and
// emits without texture.
void iVertexPass2(TLYRendererPrivate *d, const TVgTriMeshData *data, const TVgParam2D *uv,
                  const TLYTextureMap *pLYTextureMap, bool *textured) {
    if (uv == NULL) *textured = false;
    LYmAssertText(!*textured || pLYTextureMap, "\"LYrTM_All_Case_VertexPass2()\" && pLYTextureMap");
    if (pLYTextureMap == NULL) *textured = false;
    TLYWorkData &work = d->renderData.workData;
    TLYClipCoord *coords = LYiWork<TLYClipCoord>(work.clipCoord_VertexArray);
    TLYClipFlags *flags = LYiWork<TLYClipFlags>(work.clipFlag_VertexArray);
    TKyVertexTexture *vertices = LYiWork<TKyVertexTexture>(work.kyvexVTextureArray[0]);
    const TLYVertexRemap *remaps = LYiWork<TLYVertexRemap>(work.remap_VertexArray);
    const TLYDrawContext *context = d->drawData.curLYDrawContext;
    for (uint32_t i = 0; i < data->numPoints; ++i) {
        // Vertices still marked Unused are not projected, so their entries in the work arrays are
        // not valid for this trimesh.
        if (LYiRemap_ArrayIndex(remaps[i]) == LYcWork_VArray_Unused) continue;
        const TLYClipPoint c = LYiClip_Transform(data->points[i], d->renderData.localToFrustum);
        coords[i].x = c.x, coords[i].y = c.y, coords[i].z = c.z, coords[i].w = c.w;
        // Reset because the array is reused between trimeshes; without texturing the UV flags then
        // stay 0.
        flags[i] = TLYClipFlags{0, 0, 0, 0};
        iProject(context, c, &flags[i].clipFlags, &flags[i].equalFlags, &vertices[i]);
        if (!*textured) continue;
        float u, v;
        iTransformUV(d->drawData.textureData.uvTransform, uv[i].u, uv[i].v, &u, &v);
        coords[i].u = u;
        coords[i].v = v;
        // LYrPolygon_Render_AssignUV works on an omni vertex, so a temporary one takes the clip
        // point in and brings the UV results back to the separate arrays.
        TLYOmniVertex o = {};
        o.clipCoord = c;
        LYrPolygon_Render_AssignUV(&o, pLYTextureMap, u, v);
        vertices[i].uOverW = o.kyvexVertex.uOverW;
        vertices[i].vOverW = o.kyvexVertex.vOverW;
        flags[i].uvClipFlags = o.uvClipFlags;
        flags[i].uvEqualFlags = o.uvEqualFlags;
    }
}

// The order matters. Flattening has to come between the vertex and the face pass, so that face
// values can fill the emptied slots, and the colours are dropped last because the face pass would
// otherwise put them back.
TLYAllAttributes iAttributes(TLYRendererPrivate *d, const TVgTriMeshData *data, bool flat) {
    TLYAllAttributes a;
    iVertexAttributes(data, a);
    if (flat) {
        const TVgParam2D *uv = a.uv;
        iFlatten(a);
        a.uv = uv;
    }
    iFaceAttributes(data, a);
    if (d->renderData.stateData.attributeData.highlightSwitch == 1) iDropColors(a);
    return a;
}

}  // namespace

// The arrays used here are set up by LYiWork_Init, so this case has nothing of its own to prepare.
int LYiTM_All_Init(TLYRendererPrivate *) { return 1; }

void LYiTM_All_Exit(TLYRendererPrivate *) {}

// Draws from the work arrays. Every grow comes before the first triangle is emitted, so falling
// back to LYrTM_All_ByTriangle cannot draw a triangle twice.
int LYrTM_All_Case(TLYRendererPrivate *pLyrelData, const TVgTriMeshData *pTriMeshData) {
    LYmAssertArgument(pTriMeshData);
    TLYRendererPrivate *d = pLyrelData;
    const TVgTriMeshData *data = pTriMeshData;
    TLYWorkData &work = d->renderData.workData;
    // Three omni vertices are enough, since triangles are emitted one at a time and each reuses
    // the same three.
    if (!LYmArrayGrow(d, &work.omni_VertexArray, 3) || !LYmArrayGrow(d, &work.remap_VertexArray, data->numPoints))
        return LYrTM_All_ByTriangle(d, data);
    TLYVertexRemap *remaps = LYiWork<TLYVertexRemap>(work.remap_VertexArray);
    // Each vertex starts as Unused; iVertexPass2 later skips those that no pass in between has
    // marked as used.
    for (uint32_t i = 0; i < data->numPoints; ++i) LYiRemap_SetArrayIndex(&remaps[i], LYcWork_VArray_Unused);
    if (!LYmArrayGrow(d, &work.flag_TriangleArray, data->numTriangles) ||
        !LYmArrayGrow(d, &work.normal_TriangleArray, data->numTriangles) ||
        !LYmArrayGrow(d, &work.clipCoord_VertexArray, data->numPoints) ||
        !LYmArrayGrow(d, &work.kyvexVTextureArray[0], data->numPoints) ||
        !LYmArrayGrow(d, &work.world_VertexArray, data->numPoints) ||
        !LYmArrayGrow(d, &work.clipFlag_VertexArray, data->numPoints))
        return LYrTM_All_ByTriangle(d, data);
    LYmAssertPointer(pLyrelData->renderData.workData.world_VertexArray.data);
    remaps = LYiWork<TLYVertexRemap>(work.remap_VertexArray);

    const TLYStateData &state = d->renderData.stateData;
    const TLYTextureMap *map = d->drawData.textureData.activeLYTextureMap;
    bool textured = map != NULL && state.attributeData.highlightSwitch == 0;
    if (textured) LYmAssert(pLyrelData->drawData.textureData.activeLYTextureMap->loaded);
    const bool flat = state.interpolationStyle == kVgInterpolationStyleNone || state.attributeData.highlightSwitch == 1;
    const TLYAllAttributes a = iAttributes(d, data, flat);
    // One colour per vertex can serve all its triangles only if nothing in it depends on the face:
    // no flat shading, no face colours, no face normal and no flipping of back faces. Otherwise a
    // shared vertex is shaded again for each triangle.
    const bool shadeOnce = !flat && !d->renderData.geomData.hasFaceColors && a.normal.source == LYcAttrSource_Vertex &&
                           state.backfacingStyle != kVgBackfacingStyleFlipped;

    // World normals are needed only for lit, smooth shading with vertex normals; in the other
    // cases transforming the points is enough.
    if (state.illumination == LYcIllumination_None || flat || a.normal.source != LYcAttrSource_Vertex)
        LYiTM_Vertex_PointsToWorld(d, 0, data->numPoints);
    else
        LYiTM_Vertex_ToWorld(d, 0, data->numPoints);
    // The world and face passes must precede iVertexPass2, which relies on the remap marks, and
    // the loop below reads the triangle flags.
    LYrTM_Share0_Clip0_Faces(d, 0, data->numTriangles, 0);
    iVertexPass2(d, data, a.uv, textured ? map : NULL, &textured);

    const uint8_t *triangleFlagsArray = LYiWork<uint8_t>(work.flag_TriangleArray);
    const TVgVector3D *faceNormals = LYiWork<TVgVector3D>(work.normal_TriangleArray);
    const TLYWorldVertex *world = LYiWork<TLYWorldVertex>(work.world_VertexArray);
    const TLYClipCoord *coords = LYiWork<TLYClipCoord>(work.clipCoord_VertexArray);
    const TLYClipFlags *clipFlags = LYiWork<TLYClipFlags>(work.clipFlag_VertexArray);
    TKyVertexTexture *vertices = LYiWork<TKyVertexTexture>(work.kyvexVTextureArray[0]);
    TLYOmniVertex *omni = LYiWork<TLYOmniVertex>(work.omni_VertexArray);
    for (uint32_t t = 0; t < data->numTriangles; ++t) {
        const uint8_t f = triangleFlagsArray[t];
        if (f & LYcTriangleFlag_Ignore) continue;
        const bool back = (f & LYcTriangleFlag_Backfacing) != 0;
        const bool flip = back && state.backfacingStyle == kVgBackfacingStyleFlipped;
        const uint32_t *p = data->triangles[t].pointIndices;
        // A bit set in all three corners means that the triangle lies wholly outside one plane.
        // Flags 1, 1 and 3 give 1 and it is skipped; flags 1, 2 and 4 give 0, so it goes on to be
        // clipped.
        if (clipFlags[p[0]].clipFlags & clipFlags[p[1]].clipFlags & clipFlags[p[2]].clipFlags) continue;
        const int shaded = flat ? 1 : 3;
        for (int j = 0; j < shaded; ++j) {
            const uint32_t i = p[j];
            // From here on Unused has a second meaning, already shaded, because the mark is set
            // again after iShade. This works only because iVertexPass2 has finished with the
            // marks. With shadeOnce, a vertex shared by two triangles is shaded in the first and
            // skipped in the second.
            if (shadeOnce && LYiRemap_ArrayIndex(remaps[i]) == LYcWork_VArray_Unused) continue;
            TVgVector3D n = a.normal.source == LYcAttrSource_Vertex ? world[i].worldNormal : faceNormals[t];
            if (flip) n = LYiNegate(n);
            iShade(d, a, i, t, world[i].worldPoint, n, textured, &vertices[i]);
            LYiRemap_SetArrayIndex(&remaps[i], LYcWork_VArray_Unused);
        }
        if (flat)
            for (int j = 1; j < 3; ++j) iCopyColors(vertices[p[0]], &vertices[p[j]], textured);
        // iEmit receives no map, only the textured flag, so the face's shader has to be made
        // active before the call.
        if (textured && a.faceShaders) (void)LYiTexture_Map_SetActive(d, a.faceShaders[t]);
        // The corners are copied out now because shading the next triangle may overwrite the
        // colours of a shared vertex.
        for (int j = 0; j < 3; ++j) {
            const uint32_t i = p[j];
            TLYOmniVertex &o = omni[j];
            o.worldPoint = world[i].worldPoint;
            o.worldNormal = world[i].worldNormal;
            o.clipCoord = TLYClipPoint{coords[i].x, coords[i].y, coords[i].z, coords[i].w};
            o.kyvexVertex = vertices[i];
            o.clipFlags = clipFlags[i].clipFlags;
            o.equalFlags = clipFlags[i].equalFlags;
            o.uvClipFlags = textured ? clipFlags[i].uvClipFlags : 0;
            o.uvEqualFlags = textured ? clipFlags[i].uvEqualFlags : 0;
            o.u = coords[i].u;
            o.v = coords[i].v;
        }
        iEmit(d, omni, back ? kKyTriangleFlagBackFacing : 0, textured);
    }
    return 1;
}

// Needs no work array, at the cost of transforming and shading a shared point again for each
// triangle that uses it.
int LYrTM_All_ByTriangle(TLYRendererPrivate *d, const TVgTriMeshData *pTriMeshData) {
    LYmAssertArgument(pTriMeshData);
    const TVgTriMeshData *data = pTriMeshData;
    const TLYRenderData &render = d->renderData;
    const TLYStateData &state = render.stateData;
    // Kept because face shaders replace the active map during the loop; its shader serves faces
    // that have none of their own.
    const TLYTextureMap *entryMap = d->drawData.textureData.activeLYTextureMap;
    bool texturing = state.activeTextureShader != NULL && state.attributeData.highlightSwitch == 0;
    const TVgObject entryShader = texturing && entryMap ? entryMap->textureShader : NULL;
    const bool flat = state.interpolationStyle == kVgInterpolationStyleNone;
    TLYAllAttributes a = iAttributes(d, data, flat);
    // Texturing cannot work without UVs. With them, face shaders turn it on even if the state has
    // no texture shader.
    if (a.uv == NULL) texturing = false;
    if (a.faceShaders && a.uv) texturing = true;
    const TVgTriMeshAttributeData *faceNormals = LYiTM_FindFaceAttribute(data, kVgAttributeTypeNormal);
    const bool lit = state.illumination != LYcIllumination_None;
    const TLYDrawContext *context = d->drawData.curLYDrawContext;

    for (uint32_t t = 0; t < data->numTriangles; ++t) {
        const uint32_t *index = data->triangles[t].pointIndices;
        const TVgPoint3D *P[3] = {&data->points[index[0]], &data->points[index[1]], &data->points[index[2]]};
        TVgVector3D n;
        if (faceNormals) {
            n = static_cast<const TVgVector3D *>(faceNormals->data)[t];
        } else {
            // For points (0,0,0), (1,0,0) and (0,1,0) this is (1,0,0) x (-1,1,0) = (0,0,1), which
            // the clockwise style negates to (0,0,-1). A supplied face normal is used without that
            // negation.
            n = LYiNormalize(d, LYiCross(LYiSubtract(*P[1], *P[0]), LYiSubtract(*P[2], *P[1])));
            if (state.orientationStyle == kVgOrientationStyleClockwise) n = LYiNegate(n);
        }
        const TVgVector3D nw = LYiNormalize(d, LYiVector_Transform(n, render.normalMatrix));
        TVgPoint3D W[3];
        W[0] = LYiPoint_Transform(*P[0], render.localToWorld);
        // In perspective the test uses the direction from the triangle to the camera: with normal
        // (0,0,1), the triangle at the origin and the camera at (0,0,-5), the dot product is -5, a
        // back face. In parallel views the sign is reversed because the view vector is used
        // instead. A result of exactly 0 counts as front in both.
        const bool back = render.cameraData.isPerspective == 1
                              ? LYiDot(LYiSubtract(render.cameraData.cameraLocation, W[0]), nw) < 0.0f
                              : LYiDot(render.cameraData.viewVector, nw) > 0.0f;
        if (back && state.backfacingStyle == kVgBackfacingStyleCulled) continue;
        const float flipFactor = back && state.backfacingStyle == kVgBackfacingStyleFlipped ? -1.0f : 1.0f;

        // Zeroed for each triangle, so the UV flags and the kd and ks terms do not carry over from
        // the previous one.
        TLYOmniVertex o[3] = {};
        // Starts with every bit set so that the AND keeps just the bits common to the three
        // corners.
        uint8_t clipAnd = 0xFF;
        for (int j = 0; j < 3; ++j) {
            o[j].clipCoord = LYiClip_Transform(*P[j], render.localToFrustum);
            iProject(context, o[j].clipCoord, &o[j].clipFlags, &o[j].equalFlags, &o[j].kyvexVertex);
            clipAnd &= o[j].clipFlags;
        }
        if (clipAnd) continue;
        const int shaded = a.flat ? 1 : 3;
        for (int j = 0; j < shaded; ++j) {
            // W[0] is already known from the facing test. Unlit shading never reads the point, so
            // the other two are transformed only when lit.
            if (lit && j > 0) W[j] = LYiPoint_Transform(*P[j], render.localToWorld);
            TVgVector3D normal = LYiScale(nw, flipFactor);
            // A vertex normal replaces the face normal, but the flip is still decided by the
            // facing of the whole triangle.
            if (a.normal.source == LYcAttrSource_Vertex) {
                const TVgVector3D pointNormal = static_cast<const TVgVector3D *>(a.normal.data)[index[j]];
                normal = LYiScale(LYiNormalize(d, LYiVector_Transform(pointNormal, render.normalMatrix)), flipFactor);
            }
            iShade(d, a, index[j], t, W[j], normal, texturing, &o[j].kyvexVertex);
        }
        // Only the plain colours are copied here, because it is not yet known whether this face
        // gets a map; kd and ks follow below once it has one.
        if (a.flat)
            for (int j = 1; j < 3; ++j) iCopyColors(o[0].kyvexVertex, &o[j].kyvexVertex, false);

        const TLYTextureMap *map = NULL;
        if (texturing) {
            // Without face shaders nothing in this loop changes the active map, so the entry map
            // is still the right one. A face with a null shader uses the entry shader, and if that
            // is null too it is drawn untextured.
            if (a.faceShaders == NULL) {
                map = entryMap;
            } else if (a.faceShaders[t] != NULL || entryShader != NULL) {
                /* a face whose map cannot be made is drawn untextured, and the
                 * faces after it are drawn still */
                if (LYiTexture_Map_SetActive(d, a.faceShaders[t] ? a.faceShaders[t] : entryShader) == 1)
                    map = d->drawData.textureData.activeLYTextureMap;
            }
        }
        if (map) {
            if (a.flat)
                for (int j = 1; j < 3; ++j) iCopyColors(o[0].kyvexVertex, &o[j].kyvexVertex, true);
            for (int j = 0; j < 3; ++j) {
                float u = a.uv[index[j]].u, v = a.uv[index[j]].v;
                // The raw UVs are used unless a transform is in effect.
                if (d->drawData.textureData.uvTransformUsed == 1)
                    iTransformUV(d->drawData.textureData.uvTransform, a.uv[index[j]].u, a.uv[index[j]].v, &u, &v);
                LYrPolygon_Render_AssignUV(&o[j], map, u, v);
            }
        }
        // The flag reports the true facing even when the normal was flipped, and texturing depends
        // on whether this face actually obtained a map.
        iEmit(d, o, back ? kKyTriangleFlagBackFacing : 0, map != NULL);
    }
    return 1;
}
