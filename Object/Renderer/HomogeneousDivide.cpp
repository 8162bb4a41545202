/*
 * The homogeneous divide with its 1/64-pixel snapping, and the clip codes of
 * a point list against the six planes of the view volume.
 */
#include "Object/Renderer/Homogeneous.h"

#include "Math/Scalar.h"

#include <float.h>
#include <math.h>

namespace {

const TVgRationalPoint4D *iPoint(const TVgRationalPoint4D *first, int32_t i, uint32_t stride) {
    return (const TVgRationalPoint4D *)((const uint8_t *)first + (size_t)i * stride);
}

/* One coordinate after the divide, on the 1/64 grid. */
float iSnap(float value) {
    /* From 2^23 on every float is a whole number, so there is nothing to
     * snap; the integer part would also be clamped to 32 bits and carry the
     * point far from where it lies (a w of 0 makes such values). Infinities
     * and NaN stay what they are. */
    if (!(fabsf(value) < 8388608.0f)) return value;
    const int32_t whole = ZiMath_FloatToInt(value);
    const float fraction = value - (float)whole;
    const int32_t steps = ZiMath_FloatToIntRounded(fraction * 64.0f);
    return (float)whole + (float)steps * 0.015625f;
}

}  // namespace

extern "C" {

void ZiPipeline_DivideByW(TVgRationalPoint4D *points, int32_t count, uint32_t stride) {
    for (int32_t i = 0; i < count; ++i) {
        TVgRationalPoint4D *p = (TVgRationalPoint4D *)iPoint(points, i, stride);
        /* A w that is 0 or not a number scales by the largest float. */
        const float inverse = (p->w < 0.0f || p->w > 0.0f) ? 1.0f / p->w : FLT_MAX;
        p->x = iSnap(p->x * inverse);
        p->y = iSnap(p->y * inverse);
        p->z = p->z * inverse;
    }
}

void ZiPipeline_ComputeClipCodes(const TVgRationalPoint4D *points, uint32_t *codes, int32_t count, const float *bounds,
                                 uint32_t *orCodes, uint32_t *andCodes, uint32_t stride) {
    uint32_t any = 0, all = 0;
    for (int32_t i = 0; i < count; ++i) {
        const TVgRationalPoint4D *p = iPoint(points, i, stride);
        /* Written so that a NaN fails each test it takes part in; a point
         * behind the eye can lie beyond both z planes. */
        uint32_t code = 0;
        if (!(p->x >= bounds[0] * p->w)) code |= ZcClipCode_XMin;
        if (!(p->x <= bounds[1] * p->w)) code |= ZcClipCode_XMax;
        if (!(p->y >= bounds[2] * p->w)) code |= ZcClipCode_YMin;
        if (!(p->y <= bounds[3] * p->w)) code |= ZcClipCode_YMax;
        if (!(p->z - bounds[4] * p->w >= 0.0f)) code |= ZcClipCode_ZMin;
        if (!(p->z - bounds[5] * p->w <= 0.0f)) code |= ZcClipCode_ZMax;
        /* Inside with w 0 is four zeros, which are no point. */
        if (code == 0 && p->w == 0.0f) code = ZcClipCode_All;
        codes[i] = code;
        any |= code;
        all = i == 0 ? code : all & code;
    }
    *orCodes = any;
    *andCodes = all;
}

}  // extern "C"
