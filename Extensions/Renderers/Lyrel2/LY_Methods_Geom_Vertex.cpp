/*
 * Omni vertices, the vertex of everything drawn one primitive at a time:
 * world transform, clip transform with classification, projection to the
 * device; the lighting of one vertex (none, Lambert, Phong); and the light
 * sum that every lit path of the renderer shares.
 */
#include "LY_Geometry.h"

#include <math.h>

namespace {

// Applied after the light sum, because several lights together can push a channel past 1.
void iClampColor(TVgColorRGB &c) {
    c.r = LYiClamp01(c.r);
    c.g = LYiClamp01(c.g);
    c.b = LYiClamp01(c.b);
}

void iWriteColor(TKyVertexTexture *vertex, const TVgColorRGB &c, float alpha) {
    vertex->r = c.r;
    vertex->g = c.g;
    vertex->b = c.b;
    vertex->a = alpha;
}

/* The diffuse and alpha part of Lambert and Phong: C x diffuse, weighted by
 * the luminance of the transparency where the engine blends. */
float iDiffuse(TLYRendererPrivate *lyrelData, const TLYVertexLightInput *input, TVgColorRGB &c) {
    // c comes in as the light sum and goes out times the diffuse colour. Where the engine blends
    // it is also weighted by the transparency luminance, and that luminance is the returned alpha.
    // A sum of 0.8 with diffuse 0.5 and luminance 0.25 gives 0.1 and alpha 0.25.
    const TVgColorRGB &d = *input->diffuseColor;
    c.r *= d.r;
    c.g *= d.g;
    c.b *= d.b;
    // Without blending the colour keeps its full strength and the alpha is 0.
    if (!LYiDraw_Blends(lyrelData->drawData.curLYDrawContext)) return 0.0f;
    const float lum = LYiLuminance(*input->transparencyColor);
    c.r *= lum;
    c.g *= lum;
    c.b *= lum;
    return lum < 1.0f ? lum : 1.0f;
}

/* A term times 1/d or 1/d^2, as the light's attenuation says. */
float iAttenuate(float term, uint32_t attenuation, float k) {
    // k is 1/d, or 1 for directional lights, which leaves their term unchanged. With d = 4 a term
    // of 0.8 becomes 0.2 by inverse distance and 0.05 by inverse square.
    if (attenuation == kVgAttenuationTypeInverseDistance) return term * k;
    if (attenuation == kVgAttenuationTypeInverseDistanceSquared) return term * k * k;
    return term;
}

}  // namespace

void LYiOmniVertex_ToWorld(uint32_t count, const TVgVertex3D *vertices, const TVgMatrix4x4 *matrix,
                           TLYOmniVertex *omni) {
    for (uint32_t i = 0; i < count; ++i) omni[i].worldPoint = LYiPoint_Transform(vertices[i].point, *matrix);
}

// Returns 0 when no vertex is flagged, 1 when one flag is common to all vertices (nothing to draw)
// and 2 when the primitive has to be clipped. A bad draw context also answers 1, so the caller
// draws nothing.
int LYiOmniVertex_Transform(TLYRendererPrivate *lyrelData, uint32_t count, const TVgVertex3D *vertices,
                            TLYOmniVertex *omni, int clipTest) {
    const TLYDrawContext *lyDrawContext = lyrelData->drawData.curLYDrawContext;
    LYmAssertPointer(lyDrawContext);
    if (!LYiPointer_IsGood(lyDrawContext)) return 1;
    const TVgMatrix4x4 &m = lyrelData->renderData.localToFrustum;
    // Flags 0x01, 0x03, 0x01 give any = 0x03 and all = 0x01, hence 1; flags 0x01 and 0x02 give all
    // = 0, hence 2.
    uint8_t any = 0, all = 0xFF;
    for (uint32_t i = 0; i < count; ++i) {
        TLYOmniVertex &v = omni[i];
        v.clipCoord = LYiClip_Transform(vertices[i].point, m);
        // Without clipTest the flags stay 0, so every vertex is projected and the result is 0.
        v.clipFlags = v.equalFlags = 0;
        if (clipTest)
            LYiClip_ComputeFlags(v.clipCoord.x, v.clipCoord.y, v.clipCoord.z, v.clipCoord.w, &v.clipFlags,
                                 &v.equalFlags);
        any |= v.clipFlags;
        all &= v.clipFlags;
        // A flagged vertex gets no device position here; only its clip coordinates are valid.
        if (v.clipFlags == 0) LYiOmniVertex_ToDevice(&v, lyDrawContext->deviceScaleX, lyDrawContext->deviceScaleY);
    }
    if (any == 0) return 0;
    return all != 0 ? 1 : 2;
}

void LYiOmniVertex_ToDevice(TLYOmniVertex *vertex, float scaleX, float scaleY) {
    LYmAssertText(LYiPointer_IsGood(vertex),
                  "(unsigned long)pOmniVertex != NULL && (unsigned long)pOmniVertex != LYcMemoryBlock_Garbage");
    TKyVertexTexture &k = vertex->kyvexVertex;
    LYiDevice_Transform(vertex->clipCoord, vertex->equalFlags, scaleX, scaleY, &k.x, &k.y, &k.z, &k.invW);
}

// Mirrors v about n as 2(n.v)n - v, which needs a unit n. For n = (0, 0, 1) and v = (0.6, 0, 0.8),
// twice is 1.6 and the result (-0.6, 0, 0.8).
TVgVector3D LYiLight_Reflect(TLYRendererPrivate *lyrelData, const TVgVector3D &n, const TVgVector3D &v) {
    const float twice = 2.0f * LYiDot(n, v);
    return LYiNormalize(lyrelData, TVgVector3D{twice * n.x - v.x, twice * n.y - v.y, twice * n.z - v.z});
}

// Sums light only: the diffuse and specular colours of the material are applied by the callers. A
// NULL reflection skips the specular part and leaves that sum at zero.
void LYiLight_Sum(TLYRendererPrivate *lyrelData, const TVgPoint3D &p, const TVgVector3D &n,
                  const TVgVector3D *reflection, float ka, float specularControl, TLYLightSums *sums) {
    const TLYLightData &lights = lyrelData->renderData.lightData;
    sums->diffuse = TVgColorRGB{ka * lights.ambientColor.r, ka * lights.ambientColor.g, ka * lights.ambientColor.b};
    sums->specular = TVgColorRGB{0, 0, 0};
    for (uint32_t i = 0; i < lights.lightArray.numElemsUsed; ++i) {
        const TLYLight &light = *LYiArray_At<TLYLight>(lights.lightArray, i);
        TVgVector3D l;
        float k = 1.0f;
        if (light.type == kVgLightTypePoint || light.type == kVgLightTypeSpot) {
            const TVgVector3D d = LYiSubtract(light.position, p);
            // k becomes 1/d and serves twice, to make l a unit vector and to attenuate.
            k = light.type == kVgLightTypePoint ? LYiFastMath_InvSqrt(lyrelData, LYiDot(d, d))
                                                : (float)(1.0 / sqrt((double)LYiDot(d, d)));
            l = LYiScale(d, k);
            if (light.type == kVgLightTypeSpot) {
                // l points to the light and spotDirection away from it, so the negated dot is the
                // cosine of the angle off the cone's axis.
                const float c = -LYiDot(light.spotDirection, l);
                if (c < light.cosOuterAngle) continue;
                // The weight is c times a ramp that is 0 at the outer cosine. With cosines 0.9
                // (hot) and 0.7 (outer), c = 0.8 gives 0.8 x 0.5 = 0.4. It shortens l, so it
                // reaches the diffuse term and, through the power, the specular one.
                if (c < light.cosHotAngle && light.fallOff != kVgFallOffTypeNone)
                    l = LYiScale(l, c * (c * light.fallOffScale + light.fallOffOffset));
            }
        } else {
            // For a directional light, position holds the unit vector toward the light, as
            // iLight_Read stores it.
            l = TVgVector3D{light.position.x, light.position.y, light.position.z};
        }
        float f = LYiDot(n, l);
        // Written as a negation so that a NaN is skipped too, as when a spot light sits exactly on
        // the point and 1/d is infinite. A surface turned away from the light gets no highlight
        // either.
        if (!(f > 0.0f)) continue;
        f = iAttenuate(f, light.attenuation, k);
        sums->diffuse.r += f * light.color.r;
        sums->diffuse.g += f * light.color.g;
        sums->diffuse.b += f * light.color.b;
        if (reflection) {
            const float r = LYiDot(l, *reflection);
            if (r > 0.0f) {
                const float s = iAttenuate(LYiFastMath_Pow(lyrelData, r, specularControl), light.attenuation, k);
                sums->specular.r += s * light.color.r;
                sums->specular.g += s * light.color.g;
                sums->specular.b += s * light.color.b;
            }
        }
    }
}

void LYiOmniVertex_LightLambert(TLYRendererPrivate *lyrelData, const TLYVertexLightInput *input,
                                TKyVertexTexture *vertex) {
    TLYLightSums sums;
    LYiLight_Sum(lyrelData, *input->worldPoint, *input->normal, NULL, input->ambientCoefficient, 0.0f, &sums);
    TVgColorRGB c = sums.diffuse;
    const float alpha = iDiffuse(lyrelData, input, c);
    iClampColor(c);
    iWriteColor(vertex, c, alpha);
}

void LYiOmniVertex_LightPhong(TLYRendererPrivate *lyrelData, const TLYVertexLightInput *input,
                              TKyVertexTexture *vertex) {
    const bool specular = input->specularControl != 0.0f;
    TVgVector3D r;
    // With no lights only the ambient term is left, so the reflection is not computed and r is
    // never read.
    const bool reflect = specular && lyrelData->renderData.lightData.lightArray.numElemsUsed > 0;
    if (reflect) r = LYiLight_Reflect(lyrelData, *input->normal, input->viewVector);
    TLYLightSums sums;
    LYiLight_Sum(lyrelData, *input->worldPoint, *input->normal, reflect ? &r : NULL, input->ambientCoefficient,
                 input->specularControl, &sums);
    TVgColorRGB c = sums.diffuse;
    const float alpha = iDiffuse(lyrelData, input, c);
    // Added after iDiffuse, so transparency does not dim the highlight.
    if (specular) {
        const TVgColorRGB &s = *input->specularColor;
        c.r += sums.specular.r * s.r;
        c.g += sums.specular.g * s.g;
        c.b += sums.specular.b * s.b;
    }
    iClampColor(c);
    iWriteColor(vertex, c, alpha);
}

void LYiOmniVertex_LightNone(TLYRendererPrivate *, const TLYVertexLightInput *input, TKyVertexTexture *vertex) {
    iWriteColor(vertex, *input->diffuseColor, LYiLuminance(*input->transparencyColor));
}

// Any illumination other than Lambert or Phong is drawn unlit.
void LYiOmniVertex_Light(TLYRendererPrivate *lyrelData, const TLYVertexLightInput *input, TKyVertexTexture *vertex) {
    switch (lyrelData->renderData.stateData.illumination) {
        case LYcIllumination_Lambert: LYiOmniVertex_LightLambert(lyrelData, input, vertex); break;
        case LYcIllumination_Phong: LYiOmniVertex_LightPhong(lyrelData, input, vertex); break;
        default: LYiOmniVertex_LightNone(lyrelData, input, vertex); break;
    }
}

// Without a draw context this returns 0 and the idle progress is not ticked.
int LYiGeometry_Begin(TVgObject view, TLYRendererPrivate *lyrelData) {
    if (lyrelData->drawData.curLYDrawContext == NULL) return 0;
    return LYiIdleProgress_Tick(view, lyrelData);
}
