/*
 * The trimesh vertex stage and vertex shading, over runs of consecutive
 * points: world points and normals, device coordinates with 1/w, texture
 * coordinates divided by w, the lighting of shared vertices and the colour
 * clamp. Each family is written once as a template over the target record,
 * the addressing (direct, through the remap entries, or masked) and its
 * options; the dispatchers read the state once per call and pick the
 * instance, so the loops over the points test nothing else.
 */
#include "LY_TriMesh.h"

#include <string.h>

namespace {

// Direct puts point i in record i; Remap puts it in the packed slot its remap entry names; Masked
// keeps record i but passes over points whose entry is Unused.
enum TLYAddressing { LYcDirect, LYcRemap, LYcMasked };

const TVgTriMeshData *iMesh(TLYRendererPrivate *d) { return d->renderData.geomData.triMeshData; }
const TLYVertexRemap *iRemaps(TLYRendererPrivate *d) {
    return LYiWork<TLYVertexRemap>(d->renderData.workData.remap_VertexArray);
}

/* The target of point i, or NULL when it is skipped. */
template <typename T, TLYAddressing A>
T *iTarget(T *const arrays[2], const TLYVertexRemap *remaps, uint32_t i) {
    // Direct is settled before remaps is read, because callers pass NULL for it. The Remap form
    // indexes array 0 even for a Clipped entry, so a caller that can meet such entries has to drop
    // them first, as iComputeUV does, or it would write to an unrelated vertex.
    if (A == LYcDirect) return arrays[0] + i;
    const uint32_t arrayIndex = LYiRemap_ArrayIndex(remaps[i]);
    if (arrayIndex == LYcWork_VArray_Unused) return NULL;
    if (A == LYcMasked) return arrays[0] + i;
    return arrays[0] + LYiRemap_Index(remaps[i]);
}

template <typename T>
void iArrays(TLYRendererPrivate *d, T *arrays[2]);
template <>
void iArrays<TKyVertexTexture>(TLYRendererPrivate *d, TKyVertexTexture *arrays[2]) {
    for (int i = 0; i < 2; ++i) arrays[i] = LYiWork<TKyVertexTexture>(d->renderData.workData.kyvexVTextureArray[i]);
}
template <>
void iArrays<TKyVertexGouraud>(TLYRendererPrivate *d, TKyVertexGouraud *arrays[2]) {
    for (int i = 0; i < 2; ++i) arrays[i] = LYiWork<TKyVertexGouraud>(d->renderData.workData.kyvexVGouraudArray[i]);
}
template <>
void iArrays<TLYDeviceCoord>(TLYRendererPrivate *d, TLYDeviceCoord *arrays[2]) {
    // Device coordinates have a single array, so both places name it and code written for two
    // arrays works unchanged.
    arrays[0] = arrays[1] = LYiWork<TLYDeviceCoord>(d->renderData.workData.kyvexVCoordArray);
}

/* The checks of a target array: on entry, and per remapped point. */
template <typename T>
struct TLYTargetTexts;
template <>
struct TLYTargetTexts<TKyVertexTexture> {
    static constexpr const char *kArray = LYmPointerText(LYmWorkArrayName("kyvexVTextureArray[0]"));
    static constexpr const char *kRemapped =
        "(unsigned long)kyvexVTextureArrays[curVertexRemap->arrayIndex].data != NULL && (unsigned "
        "long)kyvexVTextureArrays[curVertexRemap->arrayIndex].data != LYcMemoryBlock_Garbage";
};
template <>
struct TLYTargetTexts<TKyVertexGouraud> {
    static constexpr const char *kArray = LYmPointerText(LYmWorkArrayName("kyvexVGouraudArray[0]"));
    static constexpr const char *kRemapped =
        "(unsigned long)kyvexVGouraudArrays[curVertexRemap->arrayIndex].data != NULL && (unsigned "
        "long)kyvexVGouraudArrays[curVertexRemap->arrayIndex].data != LYcMemoryBlock_Garbage";
};
template <>
struct TLYTargetTexts<TLYDeviceCoord> {
    static constexpr const char *kArray = LYmPointerText(LYmWorkArrayName("kyvexVCoordArray"));
    static constexpr const char *kRemapped = kArray;
};

/* The entry check of the target array [0], by the name of its field. */
template <typename T>
void iCheckTarget(T *const arrays[2]) {
    LYmAssertText(LYiPointer_IsGood(arrays[0]), TLYTargetTexts<T>::kArray);
}

/* The checks of the mesh and its points. */
void iCheckMesh(const TVgTriMeshData *triMeshData) {
    LYmAssertArgument(triMeshData);
    if (LYiPointer_IsGoodArgument(triMeshData)) LYmAssertArgumentNamed(triMeshData->points, "triMeshData->points");
}

void iCheckRemaps(const TLYVertexRemap *remaps) {
    LYmAssertPointerNamed(remaps, LYmWorkArrayName("remap_VertexArray"));
}

/* Device transform ----------------------------------------------------------------------- */

template <typename T, TLYAddressing A>
void iPointToDevice(TLYRendererPrivate *d, uint32_t first, uint32_t count) {
    // Turns each point into device coordinates and 1/w. iComputeUV multiplies by that 1/w, so this
    // has to run first for the same points.
    const TVgTriMeshData *mesh = iMesh(d);
    iCheckMesh(mesh);
    T *arrays[2];
    iArrays<T>(d, arrays);
    iCheckTarget<T>(arrays);
    const TVgMatrix4x4 m = d->renderData.localToFrustum;
    const float sx = d->drawData.curLYDrawContext->deviceScaleX, sy = d->drawData.curLYDrawContext->deviceScaleY;
    const TLYVertexRemap *remaps = A == LYcDirect ? NULL : iRemaps(d);
    if (A != LYcDirect) iCheckRemaps(remaps);
    for (uint32_t i = first; i < first + count; ++i) {
        T *target = iTarget<T, A>(arrays, remaps, i);
        if (target == NULL) continue;
        const TLYClipPoint c = LYiClip_Transform(mesh->points[i], m);
        // Inside means x and y from -w to w and z from -w to 0, limits included: with w = 2, x =
        // -2 passes and x = 2.1 does not. The condition is a negated whole because NaN fails each
        // of these comparisons, so a NaN coordinate counts as outside too.
        const float hX = c.x, hY = c.y, hZ = c.z, hW = c.w, minusHW = -hW;
        /* only the unclipped paths come here, trusting the bounding box; a
         * point outside (or NaN) sends the mesh to the clipped path, an
         * application's box that misses its points being no fault of ours
         * to report */
        if (!(hX >= minusHW && hX <= hW && hY >= minusHW && hY <= hW && hZ >= minusHW && hZ <= 0.0f)) {
            // The flag is raised here but not lowered, and the loop goes on with the next point.
            // The skipped target keeps whatever it held, so the array is incomplete once the flag
            // is set.
            d->renderData.geomData.pointsOutside = 1;
            continue;
        }
        const float invW = 1.0f / hW;
        // The same mapping as in iClassifyVertices, so a point gets the same place on either path.
        // With sx = 320 and w = 2, an x of 1 gives (0.5 + 1) * 320 = 480. As z/w lies between -1
        // and 0 here, the stored z runs from 0 to 1.
        target->x = (hX * invW + 1.0f) * sx;
        target->y = (hY * invW - 1.0f) * sy;
        target->z = -(hZ * invW);
        target->invW = invW;
    }
}

/* Texture coordinates ------------------------------------------------------------------------ */

const TVgParam2D *iUVSource(const TVgTriMeshData *mesh) {
    // Shading coordinates win over surface ones when the mesh has both. With neither, the result
    // is NULL and the callers leave without writing any texture coordinates.
    const TVgTriMeshAttributeData *uv = LYiTM_FindVertexAttribute(mesh, kVgAttributeTypeShadingUV);
    if (uv == NULL) uv = LYiTM_FindVertexAttribute(mesh, kVgAttributeTypeSurfaceUV);
    LYmAssertText(uv != NULL, "(unsigned long)uvAttribute != NULL");
    return uv ? static_cast<const TVgParam2D *>(uv->data) : NULL;
}

template <typename T, TLYAddressing A, bool Transform>
void iComputeUV(TLYRendererPrivate *d, uint32_t first, uint32_t count) {
    const TVgParam2D *uv = iUVSource(iMesh(d));
    if (uv == NULL) return;
    T *arrays[2];
    iArrays<T>(d, arrays);
    if (A != LYcRemap) iCheckTarget<T>(arrays);
    const TVgMatrix3x3 t = d->drawData.textureData.uvTransform;
    const TLYVertexRemap *remaps = A == LYcDirect ? NULL : iRemaps(d);
    if (A != LYcDirect) iCheckRemaps(remaps);
    for (uint32_t i = first; i < first + count; ++i) {
        if (A == LYcRemap) {
            const uint32_t arrayIndex = LYiRemap_ArrayIndex(remaps[i]);
            if (arrayIndex == LYcWork_VArray_Unused) continue;
            LYmAssertText(LYiPointer_IsGood(arrays[arrayIndex > 1 ? 1 : arrayIndex]), TLYTargetTexts<T>::kRemapped);
            /* the remapped form writes only the points submitted to the engine */
            if (arrayIndex != LYcWork_VArray_InBounds) continue;
        }
        T *target = iTarget<T, A>(arrays, remaps, i);
        if (target == NULL) continue;
        float u = uv[i].u, v = uv[i].v;
        if (Transform) {
            // The pair acts as a row vector, with the translation in row 2 of the matrix: a scale
            // of 2 and an offset of 0.5 take u = 0.25 to 1.0. Both lines read uv[i] and not u,
            // since u has already changed when v is computed.
            u = uv[i].u * t.value[0][0] + uv[i].v * t.value[1][0] + t.value[2][0];
            v = uv[i].u * t.value[0][1] + uv[i].v * t.value[1][1] + t.value[2][1];
        }
        // Divided by w because u/w and v/w, unlike u and v, vary linearly across the screen. With
        // w = 4, invW is 0.25 and u = 0.5 is stored as 0.125.
        target->uOverW = target->invW * u;
        target->vOverW = target->invW * v;
    }
}

/* World points and normals ------------------------------------------------------------------ */

template <bool Normals, bool Masked>
void iToWorld(TLYRendererPrivate *d, uint32_t first, uint32_t count, const TVgMatrix4x4 &normalSource) {
    // Normals adds the normal to the point, and Masked passes over Unused points; clip sources are
    // not Unused, so they are included. Records are indexed by point number, not by remap index,
    // and iVertexShade reads them the same way.
    const TVgTriMeshData *mesh = iMesh(d);
    iCheckMesh(mesh);
    TLYWorldVertex *world = LYiWork<TLYWorldVertex>(d->renderData.workData.world_VertexArray);
    LYmAssertPointerNamed(world, LYmWorkArrayName("world_VertexArray"));
    const TVgMatrix4x4 m = d->renderData.localToWorld;
    const TVgMatrix4x4 nm = normalSource;
    // Stays NULL when the mesh has no normals; the loop then writes the points alone and leaves
    // worldNormal as it was.
    const TVgVector3D *normals = NULL;
    if (Normals) {
        const TVgTriMeshAttributeData *a = LYiTM_FindVertexAttribute(mesh, kVgAttributeTypeNormal);
        LYmAssertText(a != NULL, "vertexNormalAttributes != NULL");
        if (a) normals = static_cast<const TVgVector3D *>(a->data);
    }
    const TLYVertexRemap *remaps = Masked ? iRemaps(d) : NULL;
    for (uint32_t i = first; i < first + count; ++i) {
        if (Masked && LYiRemap_ArrayIndex(remaps[i]) == LYcWork_VArray_Unused) continue;
        world[i].worldPoint = LYiPoint_Transform(mesh->points[i], m);
        // Normalising comes after the transform, since a matrix with a scale changes the length:
        // (0, 0, 1) under a scale of 2 becomes (0, 0, 2) and must return to length 1 for the dot
        // products of the lighting.
        if (Normals && normals) world[i].worldNormal = LYiNormalize(d, LYiVector_Transform(normals[i], nm));
    }
}

template <TLYAddressing A>
void iNormalToWorld(TLYRendererPrivate *d, uint32_t first, uint32_t count) {
    // Fills worldNormal and leaves worldPoint alone, for callers that have made the world points
    // in an earlier step.
    const TVgTriMeshAttributeData *a = LYiTM_FindVertexAttribute(iMesh(d), kVgAttributeTypeNormal);
    LYmAssertText(a != NULL, "vertexNormalAttributes != NULL");
    if (a == NULL) return;
    const TVgVector3D *normals = static_cast<const TVgVector3D *>(a->data);
    TLYWorldVertex *world = LYiWork<TLYWorldVertex>(d->renderData.workData.world_VertexArray);
    LYmAssertPointerNamed(world, LYmWorkArrayName("world_VertexArray"));
    /* through the normal matrix, as every other path: under a non-uniform
     * scale the upper 3x3 of local-to-world would tilt the normals */
    const TVgMatrix4x4 m = d->renderData.normalMatrix;
    const TLYVertexRemap *remaps = A == LYcMasked ? iRemaps(d) : NULL;
    for (uint32_t i = first; i < first + count; ++i) {
        if (A == LYcMasked && LYiRemap_ArrayIndex(remaps[i]) == LYcWork_VArray_Unused) continue;
        world[i].worldNormal = LYiNormalize(d, LYiVector_Transform(normals[i], m));
    }
}

/* Vertex shading ---------------------------------------------------------------------------- */

enum TLYShadeKind { LYcShadeNone, LYcShadePhong, LYcShadeLambertOneLight, LYcShadeLambert };

// NULL tells the caller that the mesh has no such attribute; iVertexShade then takes the value of
// the draw state for all points.
template <typename T>
const T *iVertexValues(const TVgTriMeshData *mesh, TVgAttributeType type) {
    const TVgTriMeshAttributeData *a = LYiTM_FindVertexAttribute(mesh, type);
    return a ? static_cast<const T *>(a->data) : NULL;
}

void iWriteColor(TKyVertexGouraud *v, const TVgColorRGB &c) {
    v->r = c.r;
    v->g = c.g;
    v->b = c.b;
}
void iWriteColor(TKyVertexTexture *v, const TVgColorRGB &c) {
    v->r = c.r;
    v->g = c.g;
    v->b = c.b;
}
void iWriteKd(TKyVertexTexture *v, const TVgColorRGB &kd, const TVgColorRGB &ks) {
    v->kdR = kd.r;
    v->kdG = kd.g;
    v->kdB = kd.b;
    v->ksR = ks.r;
    v->ksG = ks.g;
    v->ksB = ks.b;
}

// Gives the raw bits, through memcpy because reading a float through an integer pointer breaks the
// aliasing rules. The garbage checks need bits: a pattern that reads as NaN would not compare
// equal as a float.
uint32_t iBits(float f) {
    uint32_t b;
    memcpy(&b, &f, sizeof b);
    return b;
}

/* One shared vertex: the model's diffuse sum D and, in the Phong kinds, the
 * specular sum S, written as the target layout wants them. */
template <typename T, TLYShadeKind K>
void iShadePoint(TLYRendererPrivate *d, T *target, const TLYWorldVertex &world, const TVgColorRGB &diffuse,
                 const TVgColorRGB &specular, const TVgColorRGB &transparency, float ka, float control, bool blend) {
    // Holds as long as the two vertex records differ in size; if they were equal, the Gouraud
    // instance would take the textured branch and fail to compile, for want of a matching
    // iWriteKd.
    constexpr bool textured = sizeof(T) == sizeof(TKyVertexTexture);
    const TLYLightData &lights = d->renderData.lightData;
    const float alpha = LYiLuminance(transparency);
    const TVgColorRGB none = {0, 0, 0};
    /* Without lights a point is lit as with them, by the ambient term alone
     * (the ambient coefficient included), so a shared mesh looks as the same
     * mesh drawn by any other path. An engine that does not blend gets a
     * defined alpha of 0. */
    target->a = blend ? alpha : 0.0f;
    // Without illumination the surface colour is stored as it is, not scaled by alpha, and the
    // world record is not read, so its contents do not matter for this kind.
    if (K == LYcShadeNone) {
        if constexpr (textured)
            iWriteKd(target, diffuse, none);
        else
            iWriteColor(target, diffuse);
        return;
    }
    // The lighting below uses the normal and, in the general sum, the world point too, so the
    // world stage must have written this record first.
    LYmAssertText(iBits(world.worldNormal.x) != LYcMemoryBlock_Garbage,
                  "*(unsigned long *)&curWorldVertex->worldNormal.x != LYcMemoryBlock_Garbage");
    LYmAssertText(iBits(world.worldPoint.x) != LYcMemoryBlock_Garbage,
                  "*(unsigned long *)&curWorldVertex->worldPoint.x != LYcMemoryBlock_Garbage");
    TLYLightSums sums;
    // With an empty light array there is no element 0 to read, so this kind then falls through to
    // the general sum below.
    if (K == LYcShadeLambertOneLight && lights.lightArray.numElemsUsed > 0) {
        LYmAssertText(lights.lightArray.numElemsUsed == 1, "LYmShade_Param_NumLights == 1");
        const TLYLight &light = *LYiArray_At<TLYLight>(lights.lightArray, 0);
        sums.diffuse = TVgColorRGB{ka * lights.ambientColor.r, ka * lights.ambientColor.g, ka * lights.ambientColor.b};
        sums.specular = none;
        // The light's position serves as the direction towards it, so the world point plays no
        // part. With an ambient share of 0.1, n = 0.5 and a light colour of 0.8, the sum is 0.1 +
        // 0.4 = 0.5; with n at or below 0 the surface faces away from the light and 0.1 remains.
        const float n = LYiDot(world.worldNormal, TVgVector3D{light.position.x, light.position.y, light.position.z});
        if (n > 0.0f)
            sums.diffuse =
                LYiColor_Plus(sums.diffuse, TVgColorRGB{n * light.color.r, n * light.color.g, n * light.color.b});
    } else {
        /* Specular control 0 turns the specular term off, as everywhere else. */
        const bool phong = K == LYcShadePhong && control != 0.0f;
        TVgVector3D r;
        if (phong) {
            // The vector r comes from the eye direction and the normal, with no light involved, so
            // making it once per point is enough for the whole sum.
            const TVgVector3D e =
                LYiNormalize(d, LYiSubtract(d->renderData.cameraData.cameraLocation, world.worldPoint));
            r = LYiLight_Reflect(d, world.worldNormal, e);
        }
        LYiLight_Sum(d, world.worldPoint, world.worldNormal, phong ? &r : NULL, ka, control, &sums);
    }
    // The highlight is not scaled and keeps its strength on a transparent surface. With alpha 0.25
    // a diffuse sum of 0.8 becomes 0.2, and a highlight of 0.3 on a surface of diffuse colour 1
    // brings the total to 0.5.
    if (blend) sums.diffuse = TVgColorRGB{sums.diffuse.r * alpha, sums.diffuse.g * alpha, sums.diffuse.b * alpha};
    const TVgColorRGB dd = LYiColor_Times(diffuse, sums.diffuse);
    if constexpr (textured) {
        if (K == LYcShadePhong) {
            const TVgColorRGB ks = LYiColor_Times(specular, sums.specular);
            // The kd fields take the light sum without the surface's own diffuse colour, while r,
            // g and b take the finished colour with both terms.
            iWriteKd(target, sums.diffuse, ks);
            iWriteColor(target, LYiColor_Plus(dd, ks));
        } else {
            iWriteKd(target, sums.diffuse, none);
        }
    } else {
        iWriteColor(target, K == LYcShadePhong ? LYiColor_Plus(dd, LYiColor_Times(specular, sums.specular)) : dd);
    }
}

template <typename T, bool Remap, TLYShadeKind K, bool PerVertex>
void iVertexShade(TLYRendererPrivate *d, int32_t firstPoint, int32_t count) {
    if (count <= 0) return;
    const TLYDrawContext *lyDrawContext = d->drawData.curLYDrawContext;
    const TVgTriMeshData *triMeshData = iMesh(d);
    LYmAssertPointer(lyDrawContext);
    LYmAssertArgument(triMeshData);
    const TLYWorldVertex *world = LYiWork<TLYWorldVertex>(d->renderData.workData.world_VertexArray);
    LYmAssertPointerNamed(world, LYmWorkArrayName("world_VertexArray"));
    T *arrays[2];
    iArrays<T>(d, arrays);
    if (!Remap) iCheckTarget<T>(arrays);
    const TLYVertexRemap *remaps = Remap ? iRemaps(d) : NULL;
    if (Remap) iCheckRemaps(remaps);
    const bool blend = LYiDraw_Blends(lyDrawContext);
    const TLYAttributeData &state = d->renderData.stateData.attributeData;
    // Each attribute is looked up on its own: a mesh with diffuse colours alone takes those per
    // point, and its transparency, specular colour and coefficients from the draw state.
    const TVgColorRGB *diffuses =
        PerVertex ? iVertexValues<TVgColorRGB>(triMeshData, kVgAttributeTypeDiffuseColor) : NULL;
    const TVgColorRGB *transparencies =
        PerVertex ? iVertexValues<TVgColorRGB>(triMeshData, kVgAttributeTypeTransparencyColor) : NULL;
    const bool full = PerVertex && K != LYcShadeNone;
    const TVgColorRGB *speculars = full ? iVertexValues<TVgColorRGB>(triMeshData, kVgAttributeTypeSpecularColor) : NULL;
    const float *ambients = full ? iVertexValues<float>(triMeshData, kVgAttributeTypeAmbientCoefficient) : NULL;
    const float *controls = full ? iVertexValues<float>(triMeshData, kVgAttributeTypeSpecularControl) : NULL;
    for (int32_t n = 0; n < count; ++n) {
        const uint32_t i = (uint32_t)(firstPoint + n);
        T *target;
        if (Remap) {
            const uint32_t arrayIndex = LYiRemap_ArrayIndex(remaps[i]);
            if (arrayIndex == LYcWork_VArray_Unused) continue;
            LYmAssertText(LYiPointer_IsGood(arrays[arrayIndex > 1 ? 1 : arrayIndex]), TLYTargetTexts<T>::kRemapped);
            // Unlike iTarget, this follows the array number: a Clipped entry with index 3 is lit
            // in slot 3 of array 1, where it serves as a source for clipping, and an InBounds
            // entry with index 3 in slot 3 of array 0. Numbers above 1 are folded to 1 to stay
            // inside the two-entry array.
            T *curVertex = arrays[arrayIndex > 1 ? 1 : arrayIndex] + LYiRemap_Index(remaps[i]);
            LYmAssertPointer(curVertex);
            target = curVertex;
        } else {
            target = arrays[0] + i;
        }
        iShadePoint<T, K>(d, target, world[i], diffuses ? diffuses[i] : *state.diffuseColor,
                          speculars ? speculars[i] : *state.specularColor,
                          transparencies ? transparencies[i] : *state.transparencyColor,
                          ambients ? ambients[i] : state.ambientCoefficient,
                          controls ? controls[i] : state.specularControl, blend);
    }
}

template <typename T, bool Remap>
void iVertexShadeDispatch(TLYRendererPrivate *d, int32_t first, int32_t count) {
    const TLYRenderData &render = d->renderData;
    const int illumination = render.stateData.illumination;
    // Highlighting overrides vertex colours: with the switch at 1 the mesh is shaded from the
    // values of the draw state even when it has its own.
    if (render.geomData.hasVertexColors && render.stateData.attributeData.highlightSwitch != 1) {
        if (illumination == LYcIllumination_None) return iVertexShade<T, Remap, LYcShadeNone, true>(d, first, count);
        if (illumination == LYcIllumination_Phong) return iVertexShade<T, Remap, LYcShadePhong, true>(d, first, count);
        // An illumination that is neither None nor Phong is handled as Lambert. The one-light form
        // is made for meshes without vertex colours, so here the general sum is used even for one
        // directional light.
        return iVertexShade<T, Remap, LYcShadeLambert, true>(d, first, count);
    }
    if (illumination == LYcIllumination_None) return iVertexShade<T, Remap, LYcShadeNone, false>(d, first, count);
    if (illumination == LYcIllumination_Phong) return iVertexShade<T, Remap, LYcShadePhong, false>(d, first, count);
    if (render.lightData.singleDirectional == 1)
        return iVertexShade<T, Remap, LYcShadeLambertOneLight, false>(d, first, count);
    iVertexShade<T, Remap, LYcShadeLambert, false>(d, first, count);
}

}  // namespace

/* Dispatchers ---------------------------------------------------------------------------------- */

void LYiVertex_PointToDevice(TLYRendererPrivate *d, uint32_t first, uint32_t count) {
    if (d->renderData.geomData.textured == 1)
        iPointToDevice<TKyVertexTexture, LYcDirect>(d, first, count);
    else
        iPointToDevice<TKyVertexGouraud, LYcDirect>(d, first, count);
}

void LYiVertex_PointToDeviceRemap(TLYRendererPrivate *d, uint32_t first, uint32_t count) {
    if (d->renderData.geomData.textured == 1)
        iPointToDevice<TKyVertexTexture, LYcRemap>(d, first, count);
    else
        iPointToDevice<TKyVertexGouraud, LYcRemap>(d, first, count);
}

void LYiVertex_PointToDeviceCoord(TLYRendererPrivate *d, uint32_t first, uint32_t count) {
    // With culling, the remap entries must be marked already, as Unused points get no device
    // coordinates; for other styles the entries are not read at all.
    if (d->renderData.stateData.backfacingStyle == kVgBackfacingStyleCulled)
        iPointToDevice<TLYDeviceCoord, LYcMasked>(d, first, count);
    else
        iPointToDevice<TLYDeviceCoord, LYcDirect>(d, first, count);
}

void LYiVertex_NormalToWorldRemap(TLYRendererPrivate *d, uint32_t first, uint32_t count) {
    iNormalToWorld<LYcMasked>(d, first, count);
}

void LYiVertex_ComputeUV(TLYRendererPrivate *d, uint32_t first, uint32_t count) {
    if (d->drawData.textureData.uvTransformUsed == 1)
        iComputeUV<TKyVertexTexture, LYcDirect, true>(d, first, count);
    else
        iComputeUV<TKyVertexTexture, LYcDirect, false>(d, first, count);
}

void LYiVertex_ComputeUVRemap(TLYRendererPrivate *d, uint32_t first, uint32_t count) {
    if (d->drawData.textureData.uvTransformUsed == 1)
        iComputeUV<TKyVertexTexture, LYcRemap, true>(d, first, count);
    else
        iComputeUV<TKyVertexTexture, LYcRemap, false>(d, first, count);
}

void LYiVertex_ComputeUVCoord(TLYRendererPrivate *d, uint32_t first, uint32_t count) {
    // The addressing must match LYiVertex_PointToDeviceCoord: a point skipped there has no fresh
    // invW to multiply with here.
    const bool culled = d->renderData.stateData.backfacingStyle == kVgBackfacingStyleCulled;
    const bool transform = d->drawData.textureData.uvTransformUsed == 1;
    if (culled && transform)
        iComputeUV<TLYDeviceCoord, LYcMasked, true>(d, first, count);
    else if (culled)
        iComputeUV<TLYDeviceCoord, LYcMasked, false>(d, first, count);
    else if (transform)
        iComputeUV<TLYDeviceCoord, LYcDirect, true>(d, first, count);
    else
        iComputeUV<TLYDeviceCoord, LYcDirect, false>(d, first, count);
}

// Writes u and v undivided by w, unlike iComputeUV, because in clip coordinates they vary linearly
// along an edge and can be interpolated as they are. The x, y, z and w of the records are left
// alone.
void LYiVertex_RawUV(TLYRendererPrivate *d, uint32_t first, uint32_t count) {
    const TVgParam2D *uv = iUVSource(iMesh(d));
    if (uv == NULL) return;
    TLYClipCoord *coords = LYiWork<TLYClipCoord>(d->renderData.workData.clipCoord_VertexArray);
    const bool transform = d->drawData.textureData.uvTransformUsed == 1;
    const TVgMatrix3x3 t = d->drawData.textureData.uvTransform;
    for (uint32_t i = first; i < first + count; ++i) {
        coords[i].u = transform ? uv[i].u * t.value[0][0] + uv[i].v * t.value[1][0] + t.value[2][0] : uv[i].u;
        coords[i].v = transform ? uv[i].u * t.value[0][1] + uv[i].v * t.value[1][1] + t.value[2][1] : uv[i].v;
    }
}

void LYiTM_Vertex_PointsToWorld(TLYRendererPrivate *d, uint32_t first, uint32_t count) {
    // The normal matrix just fills the shared parameter list; with Normals off it has no effect on
    // the result.
    iToWorld<false, false>(d, first, count, d->renderData.normalMatrix);
}

void LYiTM_Vertex_ToWorld(TLYRendererPrivate *d, uint32_t first, uint32_t count) {
    iToWorld<true, false>(d, first, count, d->renderData.normalMatrix);
}

void LYiTM_Vertex_ToWorldRemap(TLYRendererPrivate *d, uint32_t first, uint32_t count) {
    iToWorld<true, true>(d, first, count, d->renderData.normalMatrix);
}

void LYiVertex_ClampDevice_Gouraud(TKyVertexGouraud *pArrayData, uint32_t count) {
    // The empty case returns before the pointer check, so a caller whose vertices are all clamped
    // already can pass a count of 0 with a pointer just past the last one. Alpha is not clamped.
    if (count == 0) return;
    LYmAssertPointer(pArrayData);
    for (uint32_t i = 0; i < count; ++i) {
        pArrayData[i].r = LYiVertex_ClampComponent(pArrayData[i].r);
        pArrayData[i].g = LYiVertex_ClampComponent(pArrayData[i].g);
        pArrayData[i].b = LYiVertex_ClampComponent(pArrayData[i].b);
    }
}

void LYiVertex_ClampDevice_Texture(TKyVertexTexture *pArrayData, uint32_t count) {
    if (count == 0) return;
    LYmAssertPointer(pArrayData);
    for (uint32_t i = 0; i < count; ++i) {
        TKyVertexTexture &v = pArrayData[i];
        // The light and highlight parts are limited separately; r, g, b and a are left as shading
        // wrote them.
        v.kdR = LYiVertex_ClampComponent(v.kdR);
        v.kdG = LYiVertex_ClampComponent(v.kdG);
        v.kdB = LYiVertex_ClampComponent(v.kdB);
        v.ksR = LYiVertex_ClampComponent(v.ksR);
        v.ksG = LYiVertex_ClampComponent(v.ksG);
        v.ksB = LYiVertex_ClampComponent(v.ksB);
    }
}

void LYiTM_VertexShade_Texture(TLYRendererPrivate *d, int32_t first, int32_t count) {
    iVertexShadeDispatch<TKyVertexTexture, false>(d, first, count);
}
void LYiTM_VertexShadeRemap_Texture(TLYRendererPrivate *d, int32_t first, int32_t count) {
    // Needs finished remap entries, with the index as well as the array number, since the colours
    // go to the slot they name.
    iVertexShadeDispatch<TKyVertexTexture, true>(d, first, count);
}
void LYiTM_VertexShade_Gouraud(TLYRendererPrivate *d, int32_t first, int32_t count) {
    iVertexShadeDispatch<TKyVertexGouraud, false>(d, first, count);
}
void LYiTM_VertexShadeRemap_Gouraud(TLYRendererPrivate *d, int32_t first, int32_t count) {
    iVertexShadeDispatch<TKyVertexGouraud, true>(d, first, count);
}
