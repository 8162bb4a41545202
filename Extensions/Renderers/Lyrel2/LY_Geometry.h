/*
 * What the geometry methods share: the clip-space conventions (clip and
 * equal flags, the device transform), the omni vertex operations and the
 * lighting of one vertex, the clippers of lines and triangles, and the
 * geometry submit methods the geometry metahandler answers.
 */
#ifndef LY_GEOMETRY_H
#define LY_GEOMETRY_H

#include "LY_Methods.h"

/* Clip space: inside is -w <= x <= w, -w <= y <= w, -w <= z <= 0. A point
 * with a clip coordinate that is NaN or infinite lies nowhere: it carries
 * a bit beyond the six planes (never an equal bit), so nothing it is a
 * corner of is drawn straight, and every clipper drops such a triangle or
 * line before it would cut an edge that has no parameter. */
enum {
    LYcClipFlag_PosX = 0x01,
    LYcClipFlag_NegX = 0x02,
    LYcClipFlag_PosY = 0x04,
    LYcClipFlag_NegY = 0x08,
    LYcClipFlag_PosZ = 0x10,
    LYcClipFlag_NegZ = 0x20,
    LYcClipFlag_NonFinite = 0x40
};
enum { LYcUVClipFlag_UMax = 0x01, LYcUVClipFlag_UMin = 0x02, LYcUVClipFlag_VMax = 0x04, LYcUVClipFlag_VMin = 0x08 };
enum { LYcShaderBoundary_Clamp = 1 };

/* The clip bits (strictly beyond a plane) and equal bits (exactly on it);
 * the non-finite bit where v - v is not 0 for some coordinate (it is NaN
 * for a NaN and for an infinity, 0 for every other value). */
static inline void LYiClip_ComputeFlags(float x, float y, float z, float w, uint8_t *clip, uint8_t *equal) {
    uint8_t c = 0, e = 0;
    if ((x - x) + (y - y) + (z - z) + (w - w) != 0.0f) c |= LYcClipFlag_NonFinite;
    if (x > w)
        c |= LYcClipFlag_PosX;
    else if (x == w)
        e |= LYcClipFlag_PosX;
    if (x < -w)
        c |= LYcClipFlag_NegX;
    else if (x == -w)
        e |= LYcClipFlag_NegX;
    if (y > w)
        c |= LYcClipFlag_PosY;
    else if (y == w)
        e |= LYcClipFlag_PosY;
    if (y < -w)
        c |= LYcClipFlag_NegY;
    else if (y == -w)
        e |= LYcClipFlag_NegY;
    if (z > 0.0f)
        c |= LYcClipFlag_PosZ;
    else if (z == 0.0f)
        e |= LYcClipFlag_PosZ;
    if (z < -w)
        c |= LYcClipFlag_NegZ;
    else if (z == -w)
        e |= LYcClipFlag_NegZ;
    *clip = c;
    *equal = e;
}

/* The clip-space point of a local point: (x, y, z, 1) times the matrix. */
static inline TLYClipPoint LYiClip_Transform(const TVgPoint3D &p, const TVgMatrix4x4 &m) {
    TLYClipPoint c;
    c.x = p.x * m.value[0][0] + p.y * m.value[1][0] + p.z * m.value[2][0] + m.value[3][0];
    c.y = p.x * m.value[0][1] + p.y * m.value[1][1] + p.z * m.value[2][1] + m.value[3][1];
    c.z = p.x * m.value[0][2] + p.y * m.value[1][2] + p.z * m.value[2][2] + m.value[3][2];
    c.w = p.x * m.value[0][3] + p.y * m.value[1][3] + p.z * m.value[2][3] + m.value[3][3];
    return c;
}

/* (x, y, z, 1) times the matrix, the first three columns. */
static inline TVgPoint3D LYiPoint_Transform(const TVgPoint3D &p, const TVgMatrix4x4 &m) {
    return TVgPoint3D{p.x * m.value[0][0] + p.y * m.value[1][0] + p.z * m.value[2][0] + m.value[3][0],
                      p.x * m.value[0][1] + p.y * m.value[1][1] + p.z * m.value[2][1] + m.value[3][1],
                      p.x * m.value[0][2] + p.y * m.value[1][2] + p.z * m.value[2][2] + m.value[3][2]};
}

/* A row vector times the upper 3x3. */
static inline TVgVector3D LYiVector_Transform(const TVgVector3D &v, const TVgMatrix4x4 &m) {
    return TVgVector3D{v.x * m.value[0][0] + v.y * m.value[1][0] + v.z * m.value[2][0],
                       v.x * m.value[0][1] + v.y * m.value[1][1] + v.z * m.value[2][1],
                       v.x * m.value[0][2] + v.y * m.value[1][2] + v.z * m.value[2][2]};
}

static inline float LYiDot(const TVgVector3D &a, const TVgVector3D &b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
static inline TVgVector3D LYiScale(const TVgVector3D &v, float s) { return TVgVector3D{v.x * s, v.y * s, v.z * s}; }
static inline TVgVector3D LYiNegate(const TVgVector3D &v) { return TVgVector3D{-v.x, -v.y, -v.z}; }
static inline TVgVector3D LYiSubtract(const TVgPoint3D &a, const TVgPoint3D &b) {
    return TVgVector3D{a.x - b.x, a.y - b.y, a.z - b.z};
}
static inline TVgVector3D LYiCross(const TVgVector3D &a, const TVgVector3D &b) {
    return TVgVector3D{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
/* v scaled to unit length with the fast reciprocal square root. */
static inline TVgVector3D LYiNormalize(TLYRendererPrivate *lyrelData, const TVgVector3D &v) {
    return LYiScale(v, LYiFastMath_InvSqrt(lyrelData, LYiDot(v, v)));
}
/* Luminance of a transparency colour: the vertex alpha. */
static inline float LYiLuminance(const TVgColorRGB &c) { return 0.33f * c.r + 0.33f * c.g + 0.34f * c.b; }
/* v kept to 0 to 1, NaN giving 0; and kept to at most 1, NaN giving 0. */
static inline float LYiClamp01(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }
static inline float LYiAtMostOne(float v) { return v < 1.0f ? v : v != v ? 0.0f : 1.0f; }
/* Whether the engine of the current region blends with the vertex alpha. */
static inline bool LYiDraw_Blends(const TLYDrawContext *context) { return (context->optionalFeatures & 0x30u) != 0; }

/* Colour arithmetic, channel by channel. */
static inline TVgColorRGB LYiColor_Times(const TVgColorRGB &a, const TVgColorRGB &b) {
    return TVgColorRGB{a.r * b.r, a.g * b.g, a.b * b.b};
}
static inline TVgColorRGB LYiColor_Plus(const TVgColorRGB &a, const TVgColorRGB &b) {
    return TVgColorRGB{a.r + b.r, a.g + b.g, a.b + b.b};
}
static inline TVgColorRGB LYiColor_Clamped(const TVgColorRGB &c) {
    return TVgColorRGB{LYiClamp01(c.r), LYiClamp01(c.g), LYiClamp01(c.b)};
}
static inline TVgColorRGB LYiColor_AtMostOne(const TVgColorRGB &c) {
    return TVgColorRGB{LYiAtMostOne(c.r), LYiAtMostOne(c.g), LYiAtMostOne(c.b)};
}

/* The engine's drawing methods of a context, with engine vertices in the
 * texture layout (an untextured method reads their first eight floats). */
static inline const TKyVertexGouraud *LYiGouraud(const TKyVertexTexture *v) {
    return reinterpret_cast<const TKyVertexGouraud *>(v);
}
static inline void LYiKy_Point(TKyDrawContext *k, const TKyVertexTexture *v) {
    LYiDraw_Method<TKyDrawPointMethod>(k, kKyDrawMethodDrawPoint)(k, LYiGouraud(v));
}
static inline void LYiKy_Line(TKyDrawContext *k, const TKyVertexTexture *a, const TKyVertexTexture *b) {
    LYiDraw_Method<TKyDrawLineMethod>(k, kKyDrawMethodDrawLine)(k, LYiGouraud(a), LYiGouraud(b));
}
static inline void LYiKy_Triangle(TKyDrawContext *k, const TKyVertexTexture *a, const TKyVertexTexture *b,
                                  const TKyVertexTexture *c, uint32_t flags, bool textured) {
    if (textured)
        LYiDraw_Method<TKyDrawTriTextureMethod>(k, kKyDrawMethodDrawTriTexture)(k, a, b, c, flags);
    else
        LYiDraw_Method<TKyDrawTriGouraudMethod>(k, kKyDrawMethodDrawTriGouraud)(k, LYiGouraud(a), LYiGouraud(b),
                                                                                LYiGouraud(c), flags);
}

/* Device coordinates of a point inside the volume; exactly on the plane
 * where the equal flags say so. */
static inline void LYiDevice_Transform(const TLYClipPoint &c, uint8_t equal, float sx, float sy, float *x, float *y,
                                       float *z, float *invW) {
    const float iw = 1.0f / c.w;
    *x = (equal & LYcClipFlag_NegX) ? 0.0f : (equal & LYcClipFlag_PosX) ? 2.0f * sx : (c.x * iw + 1.0f) * sx;
    *y = (equal & LYcClipFlag_PosY) ? 0.0f : (equal & LYcClipFlag_NegY) ? -2.0f * sy : (c.y * iw - 1.0f) * sy;
    *z = -(c.z * iw);
    *invW = iw;
}

/* Omni vertices and single-vertex lighting ------------------------------------------------- */

typedef struct TLYVertexLightInput {
    const TVgPoint3D *worldPoint;
    const TVgVector3D *normal;
    TVgVector3D viewVector;
    float ambientCoefficient;
    float specularControl;
    const TVgColorRGB *diffuseColor;
    const TVgColorRGB *specularColor;
    const TVgColorRGB *transparencyColor;
} TLYVertexLightInput;

void LYiOmniVertex_ToWorld(uint32_t count, const TVgVertex3D *vertices, const TVgMatrix4x4 *matrix,
                           TLYOmniVertex *omni);
/* 0: every vertex inside (or no test); 1: all outside one plane; 2: needs clipping. */
int LYiOmniVertex_Transform(TLYRendererPrivate *lyrelData, uint32_t count, const TVgVertex3D *vertices,
                            TLYOmniVertex *omni, int clipTest);
void LYiOmniVertex_ToDevice(TLYOmniVertex *vertex, float scaleX, float scaleY);
void LYiOmniVertex_LightLambert(TLYRendererPrivate *lyrelData, const TLYVertexLightInput *input,
                                TKyVertexTexture *vertex);
void LYiOmniVertex_LightPhong(TLYRendererPrivate *lyrelData, const TLYVertexLightInput *input,
                              TKyVertexTexture *vertex);
void LYiOmniVertex_LightNone(TLYRendererPrivate *lyrelData, const TLYVertexLightInput *input, TKyVertexTexture *vertex);
/* The lighting of `illumination` (Phong, Lambert, none). */
void LYiOmniVertex_Light(TLYRendererPrivate *lyrelData, const TLYVertexLightInput *input, TKyVertexTexture *vertex);

/* The lighting model every path shares: the ambient term and each light's
 * diffuse term, and with a reflection vector its specular term. */
typedef struct TLYLightSums {
    TVgColorRGB diffuse;
    TVgColorRGB specular;
} TLYLightSums;
void LYiLight_Sum(TLYRendererPrivate *lyrelData, const TVgPoint3D &point, const TVgVector3D &normal,
                  const TVgVector3D *reflection, float ambientCoefficient, float specularControl, TLYLightSums *sums);
/* 2 (N.V) N - V, made unit. */
TVgVector3D LYiLight_Reflect(TLYRendererPrivate *lyrelData, const TVgVector3D &normal, const TVgVector3D &view);

/* Clipping ---------------------------------------------------------------------------------- */

float LYiGeomClip_ParamNegW(float c0, float c1, float w0, float w1);
float LYiGeomClip_ParamZero(float c0, float c1);
float LYiGeomClip_ParamPosW(float c0, float c1, float w0, float w1);
/* t where the edge from `in` to `out` meets a frustum plane. */
float LYiGeomClip_Param(uint8_t plane, const TLYClipPoint &in, const TLYClipPoint &out);
/* The point where the edge from `in` to `out` meets plane p, placed exactly
 * on p and on the planes both ends lie on (`common`); a point at w = 0 is
 * (0, 0, 0, 1). The edge parameter into *t. */
TLYClipPoint LYiGeomClip_EdgePoint(uint8_t p, const TLYClipPoint &in, const TLYClipPoint &out, uint8_t common,
                                   float *t);
/* A point moved exactly onto each plane of `planes` (the cut plane, or planes both ends lie on). */
void LYiGeomClip_Place(uint8_t planes, TLYClipPoint *c);

void LYiTriClip_ClipAndDraw(TLYRendererPrivate *lyrelData, const TLYOmniVertex *v0, const TLYOmniVertex *v1,
                            const TLYOmniVertex *v2, uint32_t triangleFlags, int textured);
void LYiTriClip_ClipUVAndDraw(TLYRendererPrivate *lyrelData, const TLYOmniVertex *v0, const TLYOmniVertex *v1,
                              const TLYOmniVertex *v2, uint32_t triangleFlags);
void LYiLineClip_ClipAndDraw(TLYRendererPrivate *lyrelData, const TLYOmniVertex *v0, const TLYOmniVertex *v1);

/* Geometry methods -------------------------------------------------------------------------- */

TVgStatus LYrPoint_Submit(TVgObject view, void *lyrelData, TVgObject geometry, const void *data);
TVgStatus LYrLine_Submit(TVgObject view, void *lyrelData, TVgObject geometry, const void *data);
TVgStatus LYrPolyLine_Submit(TVgObject view, void *lyrelData, TVgObject geometry, const void *data);
TVgStatus LYrTriangle_Submit(TVgObject view, void *lyrelData, TVgObject geometry, const void *data);
TVgStatus LYrPolygon_Submit(TVgObject view, void *lyrelData, TVgObject geometry, const void *data);
TVgStatus LYrMarker_Submit(TVgObject view, void *lyrelData, TVgObject geometry, const void *data);
TVgStatus LYrPixmapMarker_Submit(TVgObject view, void *lyrelData, TVgObject geometry, const void *data);
TVgStatus LYrTM_Submit(TVgObject view, void *lyrelData, TVgObject geometry, const void *data);

/* The polygon routine the triangle and polygon methods share. */
int LYrPolygon_Render(TLYRendererPrivate *lyrelData, uint32_t count, const TVgVertex3D *vertices,
                      const TVgVector3D *faceNormal);
void LYrPolygon_Render_AssignUV(TLYOmniVertex *vertex, const TLYTextureMap *map, float u, float v);

/* The shared start of every geometry method: 0 when the geometry is to be
 * skipped (no region, or the view asked to stop). */
int LYiGeometry_Begin(TVgObject view, TLYRendererPrivate *lyrelData);

#endif
