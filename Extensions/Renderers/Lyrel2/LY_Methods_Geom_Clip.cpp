/*
 * The clip parameters of an edge against the frustum planes, and the exact
 * placement of a new vertex on the planes it lies on; shared by the omni
 * vertex clippers and the trimesh clipper.
 */
#include "LY_Geometry.h"

namespace {

// The result is a fraction of the edge, so it must lie in 0 to 1, which holds when the two ends
// are on opposite sides of the plane.
float iChecked(double t) {
    LYmAssert(t <= 1.0f);
    LYmAssert(t >= 0.0f);
    return (float)t;
}

}  // namespace

// Solves c + w = 0 along the edge from end 0: c0 = 1, c1 = -3 with both w 1 gives 2 / (2 + 2) =
// 0.5, where c is -1. The sums are taken in double to limit cancellation.
float LYiGeomClip_ParamNegW(float c0, float c1, float w0, float w1) {
    const double numerator = (double)c0 + w0;
    if (numerator == 0.0) return 0.0f;
    const double denominator = numerator - ((double)c1 + w1);
    if (denominator == 0.0) return 0.0f;
    return iChecked(numerator / denominator);
}

float LYiGeomClip_ParamZero(float c0, float c1) {
    const double numerator = -(double)c0;
    if (numerator == 0.0) return 0.0f;
    const double denominator = (double)c1 - c0;
    if (denominator == 0.0) return 0.0f;
    return iChecked(numerator / denominator);
}

// The signed distance here is w - c, positive inside: c0 = 0, c1 = 4 with both w 2 gives 2 / (2 +
// 2) = 0.5.
float LYiGeomClip_ParamPosW(float c0, float c1, float w0, float w1) {
    const double numerator = (double)w0 - c0;
    if (numerator == 0.0) return 0.0f;
    const double denominator = numerator - ((double)w1 - c1);
    if (denominator == 0.0) return 0.0f;
    return iChecked(numerator / denominator);
}

float LYiGeomClip_Param(uint8_t plane, const TLYClipPoint &in, const TLYClipPoint &out) {
    switch (plane) {
        case LYcClipFlag_PosX: return LYiGeomClip_ParamPosW(in.x, out.x, in.w, out.w);
        case LYcClipFlag_NegX: return LYiGeomClip_ParamNegW(in.x, out.x, in.w, out.w);
        case LYcClipFlag_PosY: return LYiGeomClip_ParamPosW(in.y, out.y, in.w, out.w);
        case LYcClipFlag_NegY: return LYiGeomClip_ParamNegW(in.y, out.y, in.w, out.w);
        case LYcClipFlag_PosZ: return LYiGeomClip_ParamZero(in.z, out.z);
        default: return LYiGeomClip_ParamNegW(in.z, out.z, in.w, out.w);
    }
}

// Interpolation can miss a plane by rounding, so the coordinate is overwritten from w, which
// itself stays unchanged.
void LYiGeomClip_Place(uint8_t planes, TLYClipPoint *c) {
    if (planes & LYcClipFlag_PosY) c->y = c->w;
    if (planes & LYcClipFlag_NegY) c->y = -c->w;
    if (planes & LYcClipFlag_PosX) c->x = c->w;
    if (planes & LYcClipFlag_NegX) c->x = -c->w;
    if (planes & LYcClipFlag_PosZ) c->z = 0.0f;
    if (planes & LYcClipFlag_NegZ) c->z = -c->w;
}

TLYClipPoint LYiGeomClip_EdgePoint(uint8_t p, const TLYClipPoint &in, const TLYClipPoint &out, uint8_t common,
                                   float *t) {
    const float s = LYiGeomClip_Param(p, in, out);
    const float r = 1.0f - s;
    TLYClipPoint c = {in.x * r + out.x * s, in.y * r + out.y * s, in.z * r + out.z * s, in.w * r + out.w * s};
    LYiGeomClip_Place((uint8_t)(p | common), &c);
    // A point with w 0 has no projection, so it is replaced by one whose w can be divided by.
    if (c.w == 0.0f) c = TLYClipPoint{0, 0, 0, 1};
    *t = s;
    return c;
}
