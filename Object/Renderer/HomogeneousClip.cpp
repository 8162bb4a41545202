/*
 * Clipping of homogeneous point lists, polylines and polygons against the
 * view volume, segment by segment (Liang-Barsky in homogeneous coordinates),
 * for the renderers' pipes and the geometry picks.
 */
#include "Object/Renderer/Homogeneous.h"

namespace {

/* One optional attribute array: input, output and the stride of both. */
struct iAttribute {
    const TVgVector3D *in;
    TVgVector3D *out;
    uint32_t stride;
};

struct iClipper {
    const TVgRationalPoint4D *in;
    uint32_t inStride;
    TVgRationalPoint4D *out;
    uint32_t outStride;
    iAttribute attributes[2];
    const uint32_t *codes;
    uint32_t *flags;
    const float *bounds;
    uint32_t count; /* points emitted so far */

    const TVgRationalPoint4D &Point(uint32_t i) const {
        return *(const TVgRationalPoint4D *)((const uint8_t *)in + (size_t)i * inStride);
    }
    static const TVgVector3D &AttributeAt(const iAttribute &a, uint32_t i) {
        return *(const TVgVector3D *)((const uint8_t *)a.in + (size_t)i * a.stride);
    }

    /* The next output point: (x, y, z) / w with w 1, and the attributes. */
    void Emit(double x, double y, double z, double w, const TVgVector3D *values, uint32_t flag) {
        TVgRationalPoint4D *p = (TVgRationalPoint4D *)((uint8_t *)out + (size_t)count * outStride);
        p->x = (float)(x / w);
        p->y = (float)(y / w);
        p->z = (float)(z / w);
        p->w = 1.0f;
        for (int k = 0; k < 2; ++k) {
            const iAttribute &a = attributes[k];
            if (a.in && a.out) *(TVgVector3D *)((uint8_t *)a.out + (size_t)count * a.stride) = values[k];
        }
        flags[count++] = flag;
    }

    void EmitInput(uint32_t i, uint32_t flag) {
        const TVgRationalPoint4D &p = Point(i);
        TVgVector3D values[2] = {};
        for (int k = 0; k < 2; ++k)
            if (attributes[k].in) values[k] = AttributeAt(attributes[k], i);
        const float w = p.w;
        Emit(p.x, p.y, p.z, w, values, flag);
    }

    void EmitBetween(uint32_t i0, uint32_t i1, double t, uint32_t flag) {
        const TVgRationalPoint4D &a = Point(i0), &b = Point(i1);
        TVgVector3D values[2] = {};
        for (int k = 0; k < 2; ++k) {
            if (!attributes[k].in) continue;
            const TVgVector3D &v0 = AttributeAt(attributes[k], i0), &v1 = AttributeAt(attributes[k], i1);
            values[k] =
                TVgVector3D{(float)(v0.x + t * ((double)v1.x - v0.x)), (float)(v0.y + t * ((double)v1.y - v0.y)),
                            (float)(v0.z + t * ((double)v1.z - v0.z))};
        }
        Emit(a.x + t * ((double)b.x - a.x), a.y + t * ((double)b.y - a.y), a.z + t * ((double)b.z - a.z),
             a.w + t * ((double)b.w - a.w), values, flag);
    }

    static double Coordinate(const TVgRationalPoint4D &p, int plane) { return plane < 2 ? p.x : plane < 4 ? p.y : p.z; }

    bool IsPoint(uint32_t i) const { return ZiPipeline_IsPoint(&Point(i)) != kVgFalse; }

    /* What is not a point (a NaN, four zeros) breaks the line: nothing is
     * drawn to or from it, and an inside point after it starts a new line. */
    void SegmentWithNoPoint(uint32_t i1) {
        if (count > 0) flags[count - 1] &= ~ZcClipFlag_LineContinues;
        if (IsPoint(i1) && (codes[i1] & ZcClipCode_All) == 0) EmitInput(i1, ZcClipFlag_LineContinues);
    }

    /* The part of the segment from point i0 to point i1 that lies inside. */
    void Segment(uint32_t i0, uint32_t i1) {
        const uint32_t c0 = codes[i0] & ZcClipCode_All, c1 = codes[i1] & ZcClipCode_All;
        /* A point coded inside is a point: only outside ones need asking. */
        if (c0 == 0 && c1 == 0) {
            EmitInput(i1, ZcClipFlag_LineContinues);
            return;
        }
        if (!IsPoint(i0) || !IsPoint(i1)) {
            SegmentWithNoPoint(i1);
            return;
        }
        if (c0 & c1) return;
        const TVgRationalPoint4D &p0 = Point(i0), &p1 = Point(i1);
        double tEnter = 0.0, tLeave = 1.0;
        for (int plane = 0; plane < ZcClipBoundCount; ++plane) {
            const uint32_t bit = 1u << plane;
            if ((c0 & bit) != (c1 & bit)) {
                const double d0 = Coordinate(p0, plane) - (double)bounds[plane] * p0.w;
                const double d1 = Coordinate(p1, plane) - (double)bounds[plane] * p1.w;
                const double t = d0 / (d0 - d1);
                if (!(c1 & bit)) {
                    if (t > tEnter) tEnter = t;
                } else if (t < tLeave) {
                    tLeave = t;
                }
            } else if (c1 & bit) {
                return;
            }
            if (!(tEnter < tLeave)) return;
        }
        if (tEnter > 0.0) EmitBetween(i0, i1, tEnter, ZcClipFlag_LineContinues);
        if (tLeave >= 1.0)
            EmitInput(i1, ZcClipFlag_LineContinues);
        else
            EmitBetween(i0, i1, tLeave, 0);
    }
};

}  // namespace

extern "C" {

void ZiPipeline_ClipVertices(const TVgRationalPoint4D *inPoints, uint32_t inStride, TVgRationalPoint4D *outPoints,
                             uint32_t outStride, const TVgVector3D *attribute1In, TVgVector3D *attribute1Out,
                             uint32_t attribute1Stride, const TVgVector3D *attribute2In, TVgVector3D *attribute2Out,
                             uint32_t attribute2Stride, const uint32_t *clipCodes, uint32_t *outFlags, int32_t count,
                             uint32_t *outCount, const float *bounds, TVgBoolean closed) {
    iClipper clipper = {
        inPoints,
        inStride,
        outPoints,
        outStride,
        {{attribute1In, attribute1Out, attribute1Stride}, {attribute2In, attribute2Out, attribute2Stride}},
        clipCodes,
        outFlags,
        bounds,
        0};
    *outCount = 0;
    if (count <= 0) return;
    if ((clipCodes[0] & ZcClipCode_All) == 0) clipper.EmitInput(0, ZcClipFlag_LineContinues);
    for (int32_t i = 1; i < count; ++i) clipper.Segment((uint32_t)i - 1, (uint32_t)i);
    /* A polygon's closing edge is clipped only when it leaves the volume;
     * an inside one is drawn by the caller. */
    const uint32_t last = (uint32_t)count - 1;
    if (closed && count > 2 && ((clipCodes[last] | clipCodes[0]) & ZcClipCode_All)) clipper.Segment(last, 0);
    *outCount = clipper.count;
}

}  // extern "C"
