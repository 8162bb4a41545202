/*
 * Face shading of the unshared trimesh paths: every triangle drawn gets
 * three engine vertices of its own, coloured from its triangle attributes,
 * by one flat lighting of its face, or per corner, and one engine triangle;
 * a triangle that crosses the view volume is coloured the same way and
 * handed at once to the face clipper. Written once as a template over the
 * target layout, the normal flip of the Flipped style and the kind. The
 * records of the engine's triangles leave with their colours clamped.
 * Where the colours of an untextured mesh come from its points alone, each
 * point is lit once and its corners copied; where a flat face's come from
 * its normal alone, each face is lit once for its three records.
 */
#include "LY_TriMesh.h"

#include <string.h>

namespace {

/* Flat Phong adds the specular term as every other flat path does (a
 * polygon, the general case), so an unshared mesh lights as they do. */
enum TLYFaceKind {
    LYcFlatNone,
    LYcFlatOneLight,
    LYcFlatLit,
    LYcFlatPhong,
    LYcPerVertexNone,
    LYcPerVertexLambert,
    LYcPerVertexPhong
};

constexpr bool iIsFlat(TLYFaceKind k) {
    return k == LYcFlatNone || k == LYcFlatOneLight || k == LYcFlatLit || k == LYcFlatPhong;
}
constexpr bool iIsPhong(TLYFaceKind k) { return k == LYcPerVertexPhong || k == LYcFlatPhong; }
constexpr bool iIsNone(TLYFaceKind k) { return k == LYcFlatNone || k == LYcPerVertexNone; }

/* Where one material value of a shading point comes from. */
template <typename T>
struct TLYSource {
    const T *vertex = nullptr;
    const T *face = nullptr;
    T state{};
    T At(uint32_t point, uint32_t triangle) const {
        if (vertex) return vertex[point];
        if (face) return face[triangle];
        return state;
    }
};

template <typename T>
TLYSource<T> iSource(const TVgTriMeshData *data, TVgAttributeType type, const T &state, bool faces, bool vertices) {
    TLYSource<T> s;
    s.state = state;
    if (vertices) {
        const TVgTriMeshAttributeData *a = LYiTM_FindVertexAttribute(data, type);
        if (a) s.vertex = static_cast<const T *>(a->data);
    }
    if (faces) {
        const TVgTriMeshAttributeData *a = LYiTM_FindFaceAttribute(data, type);
        if (a) s.face = static_cast<const T *>(a->data);
    }
    return s;
}

struct TLYFaceMaterial {
    TLYSource<float> ambient, control;
    TLYSource<TVgColorRGB> diffuse, specular, transparency;
};

void iSetCoord(TKyVertexGouraud *v, const TLYDeviceCoord &c) {
    v->x = c.x;
    v->y = c.y;
    v->z = c.z;
    v->invW = c.invW;
}
void iSetCoord(TKyVertexTexture *v, const TLYDeviceCoord &c) {
    v->x = c.x;
    v->y = c.y;
    v->z = c.z;
    v->invW = c.invW;
    v->uOverW = c.uOverW;
    v->vOverW = c.vOverW;
}

/* The colour fields of one record: D (and S), the diffuse and specular colours. */
template <typename T, bool Phong>
void iSetColor(T *v, const TVgColorRGB &d, const TVgColorRGB &s, const TVgColorRGB &diffuse,
               const TVgColorRGB &specular, bool lit) {
    if constexpr (sizeof(T) == sizeof(TKyVertexTexture)) {
        const TVgColorRGB ks = Phong ? LYiColor_Times(specular, s) : TVgColorRGB{0, 0, 0};
        v->kdR = d.r;
        v->kdG = d.g;
        v->kdB = d.b;
        v->ksR = ks.r;
        v->ksG = ks.g;
        v->ksB = ks.b;
        if (Phong) {
            const TVgColorRGB c = LYiColor_Plus(LYiColor_Times(diffuse, d), ks);
            v->r = c.r;
            v->g = c.g;
            v->b = c.b;
        }
    } else {
        TVgColorRGB c = lit ? LYiColor_Times(diffuse, d) : d;
        if (Phong) c = LYiColor_Plus(c, LYiColor_Times(specular, s));
        v->r = c.r;
        v->g = c.g;
        v->b = c.b;
    }
}

/* The colour clamp of a record the engine is given, as LYiVertex_ClampDevice_* make it. */
void iClampColor(TKyVertexGouraud *v) {
    v->r = LYiVertex_ClampComponent(v->r);
    v->g = LYiVertex_ClampComponent(v->g);
    v->b = LYiVertex_ClampComponent(v->b);
}
void iClampColor(TKyVertexTexture *v) {
    v->kdR = LYiVertex_ClampComponent(v->kdR);
    v->kdG = LYiVertex_ClampComponent(v->kdG);
    v->kdB = LYiVertex_ClampComponent(v->kdB);
    v->ksR = LYiVertex_ClampComponent(v->ksR);
    v->ksG = LYiVertex_ClampComponent(v->ksG);
    v->ksB = LYiVertex_ClampComponent(v->ksB);
}

/* The diffuse sum of the ambient light and one directional light on a unit normal. */
TVgColorRGB iOneLightDiffuse(const TLYLightData &lights, float ka, const TVgVector3D &normal) {
    TVgColorRGB sums = {ka * lights.ambientColor.r, ka * lights.ambientColor.g, ka * lights.ambientColor.b};
    if (lights.lightArray.numElemsUsed > 0) {
        const TLYLight &light = *LYiArray_At<TLYLight>(lights.lightArray, 0);
        const float n = LYiDot(normal, TVgVector3D{light.position.x, light.position.y, light.position.z});
        if (n > 0.0f) sums = LYiColor_Plus(sums, TVgColorRGB{n * light.color.r, n * light.color.g, n * light.color.b});
    }
    return sums;
}

/* Whether no triangle attribute colours a face: every material value comes
 * from the state or from the points. */
bool iNoFaceSources(const TLYFaceMaterial &m) {
    return !m.ambient.face && !m.control.face && !m.diffuse.face && !m.specular.face && !m.transparency.face;
}

/* What the triangle loops of face shading share: the flags, the points'
 * device coordinates, the engine records and triangles they fill. */
struct TLYFaceLoop {
    const TVgTriMeshData *data;
    const uint8_t *flags;
    const TLYDeviceCoord *device;
    TKyVertexGouraud *records;
    TKyIndexedTriangle *triangles;
};

/* The triangles of an untextured mesh, each drawn triangle's three records
 * made by corner(record, point, triangle, back): a triangle inside as three
 * records of its own and an engine triangle, one that crosses the volume
 * handed at once to the face clipper. The records must leave corner with
 * their colours clamped (the clipper clamps again, which changes nothing).
 * Answers the engine triangles made. */
template <typename Corner>
uint32_t iFaceLoop(TLYRendererPrivate *d, const TLYFaceLoop &l, Corner &&corner) {
    uint32_t k = 0;
    for (uint32_t t = 0; t < l.data->numTriangles; ++t) {
        const uint8_t f = l.flags[t];
        if (f & LYcTriangleFlag_Ignore) continue;
        const uint32_t *p = l.data->triangles[t].pointIndices;
        const bool back = (f & LYcTriangleFlag_Backfacing) != 0;
        const uint32_t triangleFlags = back ? kKyTriangleFlagBackFacing : 0;
        if (f & LYcTriangleFlag_ClipVisible) {
            TKyVertexGouraud scratch[3];
            for (int j = 0; j < 3; ++j) corner(&scratch[j], p[j], t, back);
            (void)LYiTMClip_DrawFace(d, p[0], p[1], p[2], &scratch[0], &scratch[1], &scratch[2], 0, triangleFlags);
            continue;
        }
        TKyIndexedTriangle &e = l.triangles[k];
        for (int j = 0; j < 3; ++j) {
            corner(&l.records[3 * k + j], p[j], t, back);
            e.vertices[j] = 3 * k + (uint32_t)j;
        }
        e.triangleFlags = triangleFlags;
        k++;
    }
    return k;
}

/* Face shading of an untextured mesh where a corner's colour is its
 * point's alone (per vertex, with vertex normals, no triangle attribute
 * and no flipped normals): each point lit once into the second engine
 * vertex array, which no unshared path uses otherwise. The triangles
 * inside share the records of their points as the shared paths do: a
 * point's record goes to the engine array once, where a triangle inside
 * first names it (its remap entry saying where), and the triangles index
 * those; one that crosses the volume goes to the face clipper with copies.
 * False, with nothing done, where that does not hold or the array cannot
 * grow: the triangles are then shaded one by one. */
template <bool Flip, TLYFaceKind K, typename Shade>
bool iTriShadeByPoint(TLYRendererPrivate *d, const TLYFaceLoop &l, const TLYFaceMaterial &m, Shade &&shade) {
    const TVgTriMeshData *data = l.data;
    TLYVertexRemap *remaps = LYiWork<TLYVertexRemap>(d->renderData.workData.remap_VertexArray);
    /* a remap entry holds an index below 2^24 */
    if (iIsFlat(K) || Flip || LYgTM_ByElement || !d->renderData.geomData.hasVertexNormals || !iNoFaceSources(m) ||
        data->numPoints > 3ull * data->numTriangles || data->numPoints >= (1u << 24) || !LYiPointer_IsGood(remaps))
        return false;
    TLYMemoryArray &array = d->renderData.workData.kyvexVGouraudArray[1];
    if (!LYmArrayGrow(d, &array, data->numPoints)) return false;
    TKyVertexGouraud *points = LYiWork<TKyVertexGouraud>(array);
    if (!LYiTM_PointRecords_Gouraud(d, points)) {
        const TLYWorldVertex *world = LYiWork<TLYWorldVertex>(d->renderData.workData.world_VertexArray);
        for (uint32_t i = 0; i < data->numPoints; ++i) {
            iSetCoord(&points[i], l.device[i]);
            shade(&points[i], i, 0, world[i].worldNormal, world[i].worldPoint);
            iClampColor(&points[i]);
        }
    }
    for (uint32_t i = 0; i < data->numPoints; ++i) remaps[i] = LYiRemap_Make(LYcWork_VArray_Unused, 0);
    uint32_t used = 0, k = 0;
    for (uint32_t t = 0; t < data->numTriangles; ++t) {
        const uint8_t f = l.flags[t];
        if (f & LYcTriangleFlag_Ignore) continue;
        const uint32_t *p = data->triangles[t].pointIndices;
        const uint32_t triangleFlags = (f & LYcTriangleFlag_Backfacing) ? kKyTriangleFlagBackFacing : 0;
        if (f & LYcTriangleFlag_ClipVisible) {
            TKyVertexGouraud scratch[3] = {points[p[0]], points[p[1]], points[p[2]]};
            (void)LYiTMClip_DrawFace(d, p[0], p[1], p[2], &scratch[0], &scratch[1], &scratch[2], 0, triangleFlags);
            continue;
        }
        TKyIndexedTriangle &e = l.triangles[k++];
        for (int j = 0; j < 3; ++j) {
            TLYVertexRemap &r = remaps[p[j]];
            if (LYiRemap_ArrayIndex(r) != LYcWork_VArray_InBounds) {
                r = LYiRemap_Make(LYcWork_VArray_InBounds, used);
                l.records[used++] = points[p[j]];
            }
            e.vertices[j] = LYiRemap_Index(r);
        }
        e.triangleFlags = triangleFlags;
    }
    d->renderData.geomData.numNoClipTriangles = k;
    d->renderData.geomData.inBoundsVertices = used;
    return true;
}

/* Flat face shading of an untextured mesh whose material is the state's,
 * unlit or under one directional light: the face's colour from its normal
 * alone, made once for its three records. False where that does not hold. */
template <bool Flip, TLYFaceKind K>
bool iTriShadeFlat(TLYRendererPrivate *d, const TLYFaceLoop &l, const TLYFaceMaterial &m, bool blend) {
    if ((K != LYcFlatNone && K != LYcFlatOneLight) || LYgTM_ByElement || !iNoFaceSources(m)) return false;
    const TLYLightData &lights = d->renderData.lightData;
    if (K == LYcFlatOneLight) LYmAssertText(lights.lightArray.numElemsUsed == 1, "LYmShade_Param_NumLights == 1");
    const TVgVector3D *normals = LYiWork<TVgVector3D>(d->renderData.workData.normal_TriangleArray);
    const TVgColorRGB diffuse = m.diffuse.state;
    const float alpha = LYiLuminance(m.transparency.state), ka = m.ambient.state;
    /* what iOneLightDiffuse reads, in hand: the records written would
     * otherwise make every value be read again for every face */
    const TVgColorRGB ambient = {ka * lights.ambientColor.r, ka * lights.ambientColor.g, ka * lights.ambientColor.b};
    const bool lit = lights.lightArray.numElemsUsed > 0;
    const TLYLight light = lit ? *LYiArray_At<TLYLight>(lights.lightArray, 0) : TLYLight{};
    const TVgVector3D toward = {light.position.x, light.position.y, light.position.z};
    TKyVertexGouraud face = {};
    face.a = blend ? alpha : 0.0f;
    face.r = LYiVertex_ClampComponent(diffuse.r);
    face.g = LYiVertex_ClampComponent(diffuse.g);
    face.b = LYiVertex_ClampComponent(diffuse.b);
    uint32_t last = ~0u;
    const uint32_t k = iFaceLoop(d, l, [&](TKyVertexGouraud *v, uint32_t p, uint32_t t, bool back) {
        if (K == LYcFlatOneLight && t != last) {
            last = t;
            TVgVector3D n = normals[t];
            if (Flip && back) n = LYiNegate(n);
            TVgColorRGB sums = ambient;
            const float f = lit ? LYiDot(n, toward) : 0.0f;
            if (f > 0.0f) sums = LYiColor_Plus(sums, TVgColorRGB{f * light.color.r, f * light.color.g, f * light.color.b});
            if (blend) sums = TVgColorRGB{sums.r * alpha, sums.g * alpha, sums.b * alpha};
            const TVgColorRGB c = LYiColor_Times(diffuse, sums);
            face.r = LYiVertex_ClampComponent(c.r);
            face.g = LYiVertex_ClampComponent(c.g);
            face.b = LYiVertex_ClampComponent(c.b);
        }
        iSetCoord(&face, l.device[p]);
        *v = face;
    });
    d->renderData.geomData.numNoClipTriangles = k;
    d->renderData.geomData.inBoundsVertices = 3 * k;
    return true;
}

template <typename T, bool Flip, TLYFaceKind K>
void iTriShade(TLYRendererPrivate *d, const TVgTriMeshData *data) {
    constexpr bool textured = sizeof(T) == sizeof(TKyVertexTexture);
    TLYWorkData &work = d->renderData.workData;
    const TLYDrawContext *lyDrawContext = d->drawData.curLYDrawContext;
    LYmAssertPointer(lyDrawContext);
    const bool blend = LYiDraw_Blends(lyDrawContext);
    T *taskDeviceVerts = textured ? reinterpret_cast<T *>(work.kyvexVTextureArray[0].data)
                                  : reinterpret_cast<T *>(work.kyvexVGouraudArray[0].data);
    const TLYDeviceCoord *deviceCoordVArray = LYiWork<TLYDeviceCoord>(work.kyvexVCoordArray);
    const TLYWorldVertex *worldVertices = LYiWork<TLYWorldVertex>(work.world_VertexArray);
    LYmAssertPointer(taskDeviceVerts);
    LYmAssertPointer(deviceCoordVArray);
    const TLYStateData &state = d->renderData.stateData;
    const TLYAttributeData &a = state.attributeData;
    if (!iIsFlat(K))
        LYmAssertText(state.attributeData.highlightSwitch == kVgOff,
                      "pLyrelData->renderData.stateData.attributeData.highlightSwitch == kVgOff");
    if (!iIsNone(K)) LYmAssertPointer(worldVertices);
    const bool faces = a.highlightSwitch != kVgOn;
    const bool vertices = !iIsFlat(K) && a.highlightSwitch != kVgOn;
    TLYFaceMaterial m;
    m.ambient = iSource<float>(data, kVgAttributeTypeAmbientCoefficient, a.ambientCoefficient, faces, vertices);
    m.control = iSource<float>(data, kVgAttributeTypeSpecularControl, a.specularControl, faces, vertices);
    m.diffuse = iSource<TVgColorRGB>(data, kVgAttributeTypeDiffuseColor, *a.diffuseColor, faces, vertices);
    m.specular = iSource<TVgColorRGB>(data, kVgAttributeTypeSpecularColor, *a.specularColor, faces, vertices);
    m.transparency =
        iSource<TVgColorRGB>(data, kVgAttributeTypeTransparencyColor, *a.transparencyColor, faces, vertices);
    const bool vertexNormals = !iIsFlat(K) && d->renderData.geomData.hasVertexNormals;
    const uint8_t *flags = LYiWork<uint8_t>(work.flag_TriangleArray);
    const TVgVector3D *normals = LYiWork<TVgVector3D>(work.normal_TriangleArray);
    TKyIndexedTriangle *triangles = LYiWork<TKyIndexedTriangle>(work.kyvexTriangleArray);
    LYmAssertArgumentNamed(data->triangles, "triMeshData->triangles");
    LYmAssertPointerNamed(flags, "pLyrelData->renderData.workData.flag_TriangleArray.data");
    LYmAssertPointerNamed(normals, "pLyrelData->renderData.workData.normal_TriangleArray.data");
    LYmAssertPointerNamed(triangles, "pLyrelData->renderData.workData.kyvexTriangleArray.data");
    static const char *const kCornerTexts[3] = {
        "(unsigned long)triDeviceVertex0 != NULL && (unsigned long)triDeviceVertex0 != LYcMemoryBlock_Garbage",
        "(unsigned long)triDeviceVertex1 != NULL && (unsigned long)triDeviceVertex1 != LYcMemoryBlock_Garbage",
        "(unsigned long)triDeviceVertex2 != NULL && (unsigned long)triDeviceVertex2 != LYcMemoryBlock_Garbage"};
    const TLYLightData &lights = d->renderData.lightData;

    /* The colours of one shading point, with the material of (point, triangle). */
    auto shade = [&](T *v, uint32_t point, uint32_t t, const TVgVector3D &normal, const TVgPoint3D &position) {
        const TVgColorRGB diffuse = m.diffuse.At(point, t), transparency = m.transparency.At(point, t);
        const float alpha = LYiLuminance(transparency);
        v->a = blend ? alpha : 0.0f;
        if (iIsNone(K)) {
            iSetColor<T, false>(v, diffuse, TVgColorRGB{0, 0, 0}, diffuse, diffuse, false);
            return;
        }
        const float ka = m.ambient.At(point, t);
        TLYLightSums sums;
        if (K == LYcFlatOneLight) {
            LYmAssertText(lights.lightArray.numElemsUsed == 1, "LYmShade_Param_NumLights == 1");
            sums.diffuse = iOneLightDiffuse(lights, ka, normal);
            sums.specular = TVgColorRGB{0, 0, 0};
        } else {
            const float control = m.control.At(point, t);
            const bool phong = iIsPhong(K) && control != 0.0f;
            TVgVector3D r;
            if (phong)
                r = LYiLight_Reflect(d, normal,
                                     LYiNormalize(d, LYiSubtract(d->renderData.cameraData.cameraLocation, position)));
            LYiLight_Sum(d, position, normal, phong ? &r : NULL, ka, control, &sums);
        }
        if (blend) sums.diffuse = TVgColorRGB{sums.diffuse.r * alpha, sums.diffuse.g * alpha, sums.diffuse.b * alpha};
        iSetColor<T, iIsPhong(K)>(v, sums.diffuse, sums.specular, diffuse, m.specular.At(point, t), true);
    };

    if constexpr (!textured) {
        const TLYFaceLoop loop = {data, flags, deviceCoordVArray, taskDeviceVerts, triangles};
        if (iTriShadeByPoint<Flip, K>(d, loop, m, shade) || iTriShadeFlat<Flip, K>(d, loop, m, blend)) return;
    }

    uint32_t k = 0;
    for (uint32_t t = 0; t < data->numTriangles; ++t) {
        const uint8_t f = flags[t];
        if (f & LYcTriangleFlag_Ignore) continue;
        const uint32_t *p = data->triangles[t].pointIndices;
        const bool clip = (f & LYcTriangleFlag_ClipVisible) != 0;
        const bool back = (f & LYcTriangleFlag_Backfacing) != 0;
        T scratch[3];
        T *records[3];
        if (clip) {
            memset(scratch, 0, sizeof scratch);
            for (int j = 0; j < 3; ++j) records[j] = &scratch[j];
        } else {
            for (int j = 0; j < 3; ++j) {
                records[j] = taskDeviceVerts + 3 * k + j;
                triangles[k].vertices[j] = 3 * k + (uint32_t)j;
                if (iIsFlat(K))
                    LYmAssertText(LYiPointer_IsGood(records[j]), kCornerTexts[j]);
                else
                    LYmAssertPointerNamed(records[j], "triDeviceVertex");
            }
        }
        if (!iIsNone(K)) {
            for (int j = 0; j < (iIsFlat(K) ? 1 : 3); ++j) {
                const TLYWorldVertex *worldVertex = worldVertices + p[j];
                LYmAssertPointer(worldVertex);
            }
        }
        for (int j = 0; j < 3; ++j) iSetCoord(records[j], deviceCoordVArray[p[j]]);
        TVgVector3D faceNormal = normals[t];
        if (Flip && back) faceNormal = LYiNegate(faceNormal);
        if (iIsFlat(K)) {
            shade(records[0], p[0], t, faceNormal, worldVertices[p[0]].worldPoint);
            for (int j = 1; j < 3; ++j) {
                T *v = records[j];
                const TLYDeviceCoord c = deviceCoordVArray[p[j]];
                *v = *records[0];
                iSetCoord(v, c);
            }
        } else {
            for (int j = 0; j < 3; ++j) {
                TVgVector3D n = faceNormal;
                if (vertexNormals) {
                    n = worldVertices[p[j]].worldNormal;
                    if (Flip && back) n = LYiNegate(n);
                }
                shade(records[j], p[j], t, n, worldVertices[p[j]].worldPoint);
            }
        }
        const uint32_t triangleFlags = back ? kKyTriangleFlagBackFacing : 0;
        /* clamped here, while the records are in the cache, rather than in
         * a pass over them all (the clipper clamps its own) */
        if (!clip)
            for (int j = 0; j < 3; ++j) iClampColor(records[j]);
        if (clip) {
            (void)LYiTMClip_DrawFace(d, p[0], p[1], p[2], records[0], records[1], records[2], textured ? 1 : 0,
                                     triangleFlags);
        } else {
            triangles[k].triangleFlags = triangleFlags;
            k++;
        }
    }
    d->renderData.geomData.numNoClipTriangles = k;
    d->renderData.geomData.inBoundsVertices = 3 * k;
}

template <typename T, bool Flip>
void iTriShadeDispatch(TLYRendererPrivate *d, const TVgTriMeshData *data) {
    const TLYStateData &state = d->renderData.stateData;
    const int illumination = state.illumination;
    if (state.interpolationStyle != kVgInterpolationStyleNone && state.attributeData.highlightSwitch != 1) {
        if (illumination == LYcIllumination_None) return iTriShade<T, Flip, LYcPerVertexNone>(d, data);
        if (illumination == LYcIllumination_Phong) return iTriShade<T, Flip, LYcPerVertexPhong>(d, data);
        return iTriShade<T, Flip, LYcPerVertexLambert>(d, data);
    }
    if (illumination == LYcIllumination_None) return iTriShade<T, Flip, LYcFlatNone>(d, data);
    if (illumination == LYcIllumination_Phong) return iTriShade<T, Flip, LYcFlatPhong>(d, data);
    if (d->renderData.lightData.singleDirectional == 1) return iTriShade<T, Flip, LYcFlatOneLight>(d, data);
    iTriShade<T, Flip, LYcFlatLit>(d, data);
}

}  // namespace

void LYiTM_S0_C0_TriShade_Texture(TLYRendererPrivate *d, const TVgTriMeshData *data) {
    iTriShadeDispatch<TKyVertexTexture, false>(d, data);
}
void LYiTM_S0_C0_TriShade_TextureFlip(TLYRendererPrivate *d, const TVgTriMeshData *data) {
    iTriShadeDispatch<TKyVertexTexture, true>(d, data);
}
void LYiTM_S0_C0_TriShade_Gouraud(TLYRendererPrivate *d, const TVgTriMeshData *data) {
    iTriShadeDispatch<TKyVertexGouraud, false>(d, data);
}
void LYiTM_S0_C0_TriShade_GouraudFlip(TLYRendererPrivate *d, const TVgTriMeshData *data) {
    iTriShadeDispatch<TKyVertexGouraud, true>(d, data);
}
