/*
 * Polygons and triangles: a convex vertex list and its face normal are
 * taken to clip space, culled or flipped when they face away, lit flat or
 * per vertex, given texture coordinates, and handed to the engine as a fan
 * of triangles, as closed edges or as points; what crosses the view volume
 * or a clamped texture's range goes through the clippers.
 */
#include "LY_Geometry.h"

namespace {

TLYRendererPrivate *iData(void *p) { return static_cast<TLYRendererPrivate *>(p); }

template <typename T>
const T *iAttribute(TVgObject set, TVgAttributeType type) {
    return set ? static_cast<const T *>(VgXAttributeSet_GetPointer(set, type)) : NULL;
}

TVgColorRGB iScaled(const TVgColorRGB &a, float s) { return TVgColorRGB{a.r * s, a.g * s, a.b * s}; }
TVgColorRGB iAtMostOne(const TVgColorRGB &c) { return LYiColor_AtMostOne(c); }

void iSetColor(TKyVertexTexture &k, const TVgColorRGB &c, float alpha) {
    k.r = c.r;
    k.g = c.g;
    k.b = c.b;
    k.a = alpha;
}
// Textured vertices carry the diffuse and specular light apart from the final colour, in addition
// to what iSetColor stores.
void iSetKd(TKyVertexTexture &k, const TVgColorRGB &kd, const TVgColorRGB &ks) {
    k.kdR = kd.r;
    k.kdG = kd.g;
    k.kdB = kd.b;
    k.ksR = ks.r;
    k.ksG = ks.g;
    k.ksB = ks.b;
}

/* The material of a vertex: the geometry's, or its own attributes over it. */
struct TLYMaterial {
    // Unlike pointers into the state, these are copies, so a vertex can put its own values over
    // them without changing the polygon's material.
    float ambientCoefficient, specularControl;
    TVgColorRGB diffuse, specular, transparency;
};

TLYMaterial iMaterial(const TLYAttributeData &a) {
    return TLYMaterial{a.ambientCoefficient, a.specularControl, *a.diffuseColor, *a.specularColor,
                       *a.transparencyColor};
}

// Only attributes present in the set replace a value, so a vertex with just a diffuse colour keeps
// the polygon's other four.
void iMaterialOver(TVgObject set, TLYMaterial &m) {
    if (set == NULL) return;
    if (const float *v = iAttribute<float>(set, kVgAttributeTypeAmbientCoefficient)) m.ambientCoefficient = *v;
    if (const float *v = iAttribute<float>(set, kVgAttributeTypeSpecularControl)) m.specularControl = *v;
    if (const TVgColorRGB *c = iAttribute<TVgColorRGB>(set, kVgAttributeTypeDiffuseColor)) m.diffuse = *c;
    if (const TVgColorRGB *c = iAttribute<TVgColorRGB>(set, kVgAttributeTypeSpecularColor)) m.specular = *c;
    if (const TVgColorRGB *c = iAttribute<TVgColorRGB>(set, kVgAttributeTypeTransparencyColor)) m.transparency = *c;
}

/* The lighting of one point: I (diffuse intensity) and S (specular). */
struct TLYPolygonLight {
    TLYLightSums sums;
    bool specular;
};

// The sums hold light only, before the diffuse and specular colours; the caller multiplies those
// in. The reflected vector is worked out only for Phong with a nonzero specular control, and NULL
// is passed in its place otherwise.
TLYPolygonLight iLight(TLYRendererPrivate *d, const TVgPoint3D &p, const TVgVector3D &n, const TLYMaterial &m,
                       TVgVector3D *viewOut) {
    const TVgVector3D v = LYiNormalize(d, LYiSubtract(d->renderData.cameraData.cameraLocation, p));
    if (viewOut) *viewOut = v;
    TLYPolygonLight result;
    result.specular = d->renderData.stateData.illumination == LYcIllumination_Phong && m.specularControl != 0.0f;
    TVgVector3D r;
    if (result.specular) r = LYiLight_Reflect(d, n, v);
    LYiLight_Sum(d, p, n, result.specular ? &r : NULL, m.ambientCoefficient, m.specularControl, &result.sums);
    return result;
}

/* The texture coordinates of a vertex: its shading UV, else its surface UV. */
bool iVertexUV(TVgObject set, TVgParam2D *uv) {
    const TVgParam2D *p = iAttribute<TVgParam2D>(set, kVgAttributeTypeShadingUV);
    if (p == NULL) p = iAttribute<TVgParam2D>(set, kVgAttributeTypeSurfaceUV);
    // The output is left unwritten here, so a caller may read it only after a true result.
    if (p == NULL) return false;
    *uv = *p;
    return true;
}

void iDrawTriangle(TLYRendererPrivate *d, const TLYOmniVertex *a, const TLYOmniVertex *b, const TLYOmniVertex *c,
                   uint32_t flags, bool textured, bool clipped) {
    const uint8_t uvOr = (uint8_t)(a->uvClipFlags | b->uvClipFlags | c->uvClipFlags);
    // Texture range comes before the view volume: a triangle with both kinds of crossing goes to
    // the UV clipper. The flags are set only for a clamped boundary.
    if (textured && uvOr) {
        LYiTriClip_ClipUVAndDraw(d, a, b, c, flags);
        return;
    }
    // This is decided for the whole polygon, so a fan triangle that lies fully inside also takes
    // the clipper's path when another vertex is outside.
    if (clipped) {
        LYiTriClip_ClipAndDraw(d, a, b, c, flags, textured ? 1 : 0);
        return;
    }
    TKyDrawContext *k = d->drawData.curLYDrawContext->kyvexDrawContext;
    if (textured) {
        LYiKy_Triangle(k, &a->kyvexVertex, &b->kyvexVertex, &c->kyvexVertex, flags, true);
    } else {
        LYiKy_Triangle(k, &a->kyvexVertex, &b->kyvexVertex, &c->kyvexVertex, flags, false);
    }
}

void iDraw(TLYRendererPrivate *d, uint32_t count, TLYOmniVertex *omni, uint32_t flags, bool textured, bool clipped) {
    TKyDrawContext *k = d->drawData.curLYDrawContext->kyvexDrawContext;
    switch (d->renderData.stateData.fillStyle) {
        case kVgFillStyleEdges:
            for (uint32_t i = 0; i < count; ++i) {
                // The remainder closes the outline: with four vertices, the edge from vertex 3
                // runs back to vertex 0.
                const TLYOmniVertex *a = &omni[i], *b = &omni[(i + 1) % count];
                if (a->clipFlags == 0 && b->clipFlags == 0)
                    LYiKy_Line(k, &a->kyvexVertex, &b->kyvexVertex);
                else
                    LYiLineClip_ClipAndDraw(d, a, b);
            }
            break;
        case kVgFillStylePoints:
            for (uint32_t i = 0; i < count; ++i)
                if (omni[i].clipFlags == 0) LYiKy_Point(k, &omni[i].kyvexVertex);
            break;
        default:
            // Five vertices give the triangles 0-1-2, 0-2-3 and 0-3-4. Every one shares vertex 0,
            // which covers the shape correctly only if the polygon is convex.
            for (uint32_t i = 1; i + 1 < count; ++i)
                iDrawTriangle(d, &omni[0], &omni[i], &omni[i + 1], flags, textured, clipped);
            break;
    }
}

}  // namespace

// The clip coordinate must be set first, as its w divides the coordinates, and the UV flags must
// be cleared, as bits are only added to them.
void LYrPolygon_Render_AssignUV(TLYOmniVertex *vertex, const TLYTextureMap *pLYTextureMap, float u, float v) {
    LYmAssertText(pLYTextureMap != NULL, "\"LYrPolygon_Render_AssignUV()\" && pLYTextureMap");
    vertex->u = u;
    vertex->v = v;
    // Without a map only the plain coordinates are kept; no flags or engine values are written.
    if (pLYTextureMap == NULL) return;
    const float invW = 1.0f / vertex->clipCoord.w;
    TKyVertexTexture &k = vertex->kyvexVertex;
    // With a range of 0 to 1 and w 2, a u of 0.25 stores 0.125, while 1.5 only sets the UMax flag
    // and leaves the engine's value as it was. A u exactly on a limit is inside and gets an equal
    // flag.
    if (pLYTextureMap->uBoundary == LYcShaderBoundary_Clamp) {
        if (u > pLYTextureMap->uMax) {
            vertex->uvClipFlags |= LYcUVClipFlag_UMax;
        } else if (u < pLYTextureMap->uMin) {
            vertex->uvClipFlags |= LYcUVClipFlag_UMin;
        } else {
            k.uOverW = u * invW;
            if (u == pLYTextureMap->uMax)
                vertex->uvEqualFlags |= LYcUVClipFlag_UMax;
            else if (u == pLYTextureMap->uMin)
                vertex->uvEqualFlags |= LYcUVClipFlag_UMin;
        }
    } else {
        // Without clamping, a coordinate of any size is passed on and sets no flag.
        k.uOverW = u * invW;
    }
    // The v axis is tested independently, so a vertex beyond a corner of the range carries one
    // flag from each axis.
    if (pLYTextureMap->vBoundary == LYcShaderBoundary_Clamp) {
        if (v > pLYTextureMap->vMax) {
            vertex->uvClipFlags |= LYcUVClipFlag_VMax;
        } else if (v < pLYTextureMap->vMin) {
            vertex->uvClipFlags |= LYcUVClipFlag_VMin;
        } else {
            k.vOverW = v * invW;
            if (v == pLYTextureMap->vMax)
                vertex->uvEqualFlags |= LYcUVClipFlag_VMax;
            else if (v == pLYTextureMap->vMin)
                vertex->uvEqualFlags |= LYcUVClipFlag_VMin;
        }
    } else {
        k.vOverW = v * invW;
    }
}

// The face normal is expected in the same local space as the vertices. A return of 0 means only
// that the work array could not grow; rejected and culled polygons return 1. At least one vertex
// is needed, since vertex 0 is read for facing and flat light.
int LYrPolygon_Render(TLYRendererPrivate *d, uint32_t count, const TVgVertex3D *vertices,
                      const TVgVector3D *faceNormal) {
    TLYRenderData &render = d->renderData;
    const TLYStateData &state = render.stateData;
    TLYMemoryArray &omniArray = render.workData.omni_VertexArray;
    if (!LYmArrayGrow(d, &omniArray, count)) {
        VgXError_Post(kVgErrorOutOfMemory);
        return 0;
    }
    TLYOmniVertex *omni = static_cast<TLYOmniVertex *>(omniArray.data);
    const TLYDrawContext *context = d->drawData.curLYDrawContext;

    /* Clip space, and the trivial rejection. */
    uint8_t any = 0, all = 0xFF;
    for (uint32_t i = 0; i < count; ++i) {
        TLYOmniVertex &v = omni[i];
        v.clipCoord = LYiClip_Transform(vertices[i].point, render.localToFrustum);
        LYiClip_ComputeFlags(v.clipCoord.x, v.clipCoord.y, v.clipCoord.z, v.clipCoord.w, &v.clipFlags, &v.equalFlags);
        // The array is reused between polygons, and the UV step only adds bits, so old flags would
        // otherwise carry over.
        v.uvClipFlags = v.uvEqualFlags = 0;
        v.u = v.v = 0.0f;
        v.kyvexVertex = TKyVertexTexture{};
        // Vertices with a clip flag get no device position here; their clip coordinates are what
        // the clippers work from.
        if (v.clipFlags == 0) LYiOmniVertex_ToDevice(&v, context->deviceScaleX, context->deviceScaleY);
        any |= v.clipFlags;
        // A bit survives only if every vertex is outside that same plane: flags 5, 4 and 6 leave
        // 4, so nothing can be visible. Flags 1, 2 and 4 leave 0, and the clippers have to decide.
        all &= v.clipFlags;
    }
    if (all) return 1;

    /* Normal and facing. */
    TVgVector3D normal = LYiNormalize(d, LYiVector_Transform(*faceNormal, render.normalMatrix));
    // This must precede the facing test, which reads the sign of the normal.
    if (state.orientationStyle == kVgOrientationStyleClockwise) normal = LYiNegate(normal);
    for (uint32_t i = 0; i < count; ++i)
        omni[i].worldPoint = LYiPoint_Transform(vertices[i].point, render.localToWorld);
    bool back = false;
    // When both sides are to be shown alike, no facing is worked out and the normal is never
    // turned.
    if (state.backfacingStyle != kVgBackfacingStyleBoth) {
        const TLYCameraData &camera = render.cameraData;
        // With perspective the test uses the direction from the surface to the camera, otherwise
        // the constant view direction, so the signs are opposite. For normal (0, 0, 1), a camera 5
        // above the face gives 5 and a view vector of (0, 0, -1) gives -1, both front. One vertex
        // is enough for a flat polygon.
        back = camera.isPerspective == 1 ? LYiDot(normal, LYiSubtract(camera.cameraLocation, omni[0].worldPoint)) < 0.0f
                                         : LYiDot(normal, camera.viewVector) > 0.0f;
        if (back && state.backfacingStyle == kVgBackfacingStyleCulled) return 1;
        // The normal is turned toward the viewer so that the visible side is the one lit.
        if (back) normal = LYiNegate(normal);
    }
    const uint32_t triangleFlags = back ? kKyTriangleFlagBackFacing : 0;

    /* Texture coordinates and shading, vertex by vertex. */
    /* Texturing is decided over all vertices before any is shaded: one
     * vertex without texture coordinates makes the whole polygon untextured,
     * so every vertex is shaded alike. */
    const TLYTextureMap *map = d->drawData.textureData.activeLYTextureMap;
    // A highlighted polygon is drawn untextured, so its highlight colour is not covered by the
    // image.
    bool textured = map != NULL && state.attributeData.highlightSwitch != kVgOn;
    for (uint32_t i = 0; textured && i < count; ++i) {
        TVgParam2D uv;
        textured = iVertexUV(vertices[i].attributeSet, &uv);
    }
    const bool blend = LYiDraw_Blends(context);
    const TLYMaterial material = iMaterial(state.attributeData);
    const TLYTextureData &textureData = d->drawData.textureData;

    /* Flat lighting, once for the polygon. */
    TLYPolygonLight flat = {};
    TVgColorRGB flatKd = {}, flatKs = {};
    const bool lit = state.illumination != LYcIllumination_None;
    const bool perVertex = lit && state.interpolationStyle != kVgInterpolationStyleNone;
    if (lit && !perVertex) {
        // Flat shading takes the light at the first vertex for the whole polygon.
        flat = iLight(d, omni[0].worldPoint, normal, material, NULL);
        // Transparency dims the diffuse light only; the specular sum keeps its strength.
        if (blend) flat.sums.diffuse = iScaled(flat.sums.diffuse, LYiLuminance(material.transparency));
        flatKd = LYiColor_Clamped(flat.sums.diffuse);
        flatKs = flat.specular ? LYiColor_Clamped(flat.sums.specular) : TVgColorRGB{0, 0, 0};
    }

    for (uint32_t i = 0; i < count; ++i) {
        TLYOmniVertex &v = omni[i];
        TKyVertexTexture &k = v.kyvexVertex;
        if (textured) {
            TVgParam2D uv;
            (void)iVertexUV(vertices[i].attributeSet, &uv);
            float u = uv.u, w = uv.v;
            // The coordinates are a row vector, with the translation in row 2: u 0.5 with scale 2
            // and translation 0.1 becomes 1.1. The clamp test in LYrPolygon_Render_AssignUV then
            // sees the transformed value.
            if (textureData.uvTransformUsed) {
                const TVgMatrix3x3 *uvTransform = &textureData.uvTransform;
                LYmAssertPointer(uvTransform);
                const TVgMatrix3x3 &m = *uvTransform;
                u = uv.u * m.value[0][0] + uv.v * m.value[1][0] + m.value[2][0];
                w = uv.u * m.value[0][1] + uv.v * m.value[1][1] + m.value[2][1];
            }
            LYrPolygon_Render_AssignUV(&v, map, u, w);
        }
        if (!lit) {
            TVgColorRGB c = material.diffuse;
            float alpha = 0.0f;
            // When blending, the colour is multiplied by alpha beforehand: 0.8 at alpha 0.5 is
            // stored as 0.4. Otherwise alpha stays 0.
            if (blend) {
                alpha = LYiLuminance(material.transparency);
                c = iScaled(c, alpha);
            }
            iSetColor(k, c, alpha);
            if (textured) iSetKd(k, c, TVgColorRGB{0, 0, 0});
        } else if (!perVertex) {
            const float alpha = blend ? LYiLuminance(material.transparency) : 0.0f;
            // The textured case works from the clamped light, because the same values are handed
            // to the engine separately.
            if (textured) {
                iSetKd(k, flatKd, flatKs);
                iSetColor(k, iAtMostOne(LYiColor_Plus(LYiColor_Times(material.diffuse, flatKd), flatKs)), alpha);
            } else {
                // Untextured colours use the unclamped sums and are clamped once, after the
                // products are added, so a dark material can still bring strong light back into
                // range.
                iSetColor(k,
                          LYiColor_Clamped(LYiColor_Plus(LYiColor_Times(material.diffuse, flat.sums.diffuse),
                                                         LYiColor_Times(material.specular, flat.sums.specular))),
                          alpha);
            }
        } else {
            TLYMaterial m = material;
            // While highlighted, the vertices' own material values are ignored, so they cannot
            // show through the highlight. Their normals are still used below.
            if (state.attributeData.highlightSwitch != kVgOn) iMaterialOver(vertices[i].attributeSet, m);
            TVgVector3D n = normal;
            const TVgVector3D *vertexNormal = iAttribute<TVgVector3D>(vertices[i].attributeSet, kVgAttributeTypeNormal);
            if (vertexNormal) n = LYiNormalize(d, LYiVector_Transform(*vertexNormal, render.normalMatrix));
            // The face normal was already turned for a back face, but a vertex's normal was not.
            // It is tested against its own direction to the camera and turned only if it points
            // away.
            if (vertexNormal && back) {
                const TVgVector3D view = LYiNormalize(d, LYiSubtract(render.cameraData.cameraLocation, v.worldPoint));
                if (LYiDot(n, view) < 0.0f) n = LYiNegate(n);
            }
            v.worldNormal = n;
            TLYPolygonLight light = iLight(d, v.worldPoint, n, m, NULL);
            float alpha = 0.0f;
            // The luminance comes from this vertex's material, so transparency can vary across the
            // polygon.
            if (blend) {
                const float lum = LYiLuminance(m.transparency);
                light.sums.diffuse = iScaled(light.sums.diffuse, lum);
                alpha = lum < 1.0f ? lum : 1.0f;
            }
            if (textured) {
                const TVgColorRGB kd = LYiColor_Clamped(light.sums.diffuse);
                TVgColorRGB c = LYiColor_Times(m.diffuse, kd), ks = {0, 0, 0};
                // Without specular light ks stays zero. With it, the sum of both parts can exceed
                // 1 and is limited again.
                if (light.specular) {
                    ks = LYiColor_Clamped(LYiColor_Times(m.specular, light.sums.specular));
                    c = iAtMostOne(LYiColor_Plus(c, ks));
                }
                iSetKd(k, kd, ks);
                iSetColor(k, c, alpha);
            } else {
                iSetColor(k,
                          LYiColor_Clamped(LYiColor_Plus(LYiColor_Times(m.diffuse, light.sums.diffuse),
                                                         LYiColor_Times(m.specular, light.sums.specular))),
                          alpha);
            }
        }
    }
    // A single clip flag on one vertex is enough to send the triangles through the clippers.
    iDraw(d, count, omni, triangleFlags, textured, any != 0);
    return 1;
}

TVgStatus LYrTriangle_Submit(TVgObject view, void *lyrelData, TVgObject, const void *data) {
    TLYRendererPrivate *d = iData(lyrelData);
    const TVgTriangleData *triangle = static_cast<const TVgTriangleData *>(data);
    if (!LYiGeometry_Begin(view, d)) return kVgSuccess;
    if (!LYiRenderState_Update(d, view, triangle->triangleAttributeSet, 0)) return kVgFailure;
    TVgVector3D normal;
    const TVgVector3D *given = iAttribute<TVgVector3D>(triangle->triangleAttributeSet, kVgAttributeTypeNormal);
    // Without a given normal, one is derived from the untransformed corners, so both kinds reach
    // LYrPolygon_Render in local space and are transformed and normalized there.
    if (given)
        normal = *given;
    else
        (void)VgPoint3D_CrossProductTri(&triangle->vertices[0].point, &triangle->vertices[1].point,
                                        &triangle->vertices[2].point, &normal);
    return LYrPolygon_Render(d, 3, triangle->vertices, &normal) ? kVgSuccess : kVgFailure;
}

TVgStatus LYrPolygon_Submit(TVgObject view, void *lyrelData, TVgObject, const void *data) {
    TLYRendererPrivate *d = iData(lyrelData);
    const TVgPolygonData *polygon = static_cast<const TVgPolygonData *>(data);
    // Fewer than three vertices enclose no area. The test also protects the cross product below,
    // which reads vertices 0 to 2.
    if (polygon->numVertices < 3) return kVgSuccess;
    if (!LYiGeometry_Begin(view, d)) return kVgSuccess;
    if (!LYiRenderState_Update(d, view, polygon->polygonAttributeSet, 0)) return kVgFailure;
    TVgVector3D normal;
    const TVgVector3D *given = iAttribute<TVgVector3D>(polygon->polygonAttributeSet, kVgAttributeTypeNormal);
    // The derived normal uses the first three vertices only, so these must not lie on one line,
    // and the rest are taken to be in their plane.
    if (given)
        normal = *given;
    else
        (void)VgPoint3D_CrossProductTri(&polygon->vertices[0].point, &polygon->vertices[1].point,
                                        &polygon->vertices[2].point, &normal);
    return LYrPolygon_Render(d, polygon->numVertices, polygon->vertices, &normal) ? kVgSuccess : kVgFailure;
}
