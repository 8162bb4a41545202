/*
 * Newell normals and planes of polygons, and arrays of normals through a
 * 3x3 matrix. The Newell sums are carried in double.
 */
#include "Math/Normal.h"

#include <math.h>
#include <type_traits>

// Computes polygon normals and plane equations, and runs arrays of normals through a 3x3 matrix.
// Arrays are walked by a byte stride through one accessor, so points or normals may sit inside
// larger records. The plane function calls the normal function first, then normalises its result
// and adds the constant. The two array functions share one template, whose flag decides at compile
// time whether each output is rescaled to unit length.
template <typename T>
static T *iNormal_At(T *base, uint32_t stride, uint32_t i) {
    using Byte = typename std::conditional<std::is_const<T>::value, const unsigned char, unsigned char>::type;
    return reinterpret_cast<T *>(reinterpret_cast<Byte *>(base) + (size_t)i * stride);
}

template <bool normalize>
static void iNormal_Transform(const TVgMatrix3x3 *matrix, const TVgVector3D *inNormal, TVgVector3D *outNormal,
                              uint32_t count, uint32_t inStride, uint32_t outStride) {
    const float(&m)[3][3] = matrix->value;
    for (uint32_t i = 0; i < count; ++i) {
        const TVgVector3D *in = iNormal_At(inNormal, inStride, i);
        // The components are copied before the output is written, so normals may be transformed in
        // place when both strides are equal.
        const float x = in->x, y = in->y, z = in->z;
        float ox = x * m[0][0] + y * m[1][0] + z * m[2][0];
        float oy = x * m[0][1] + y * m[1][1] + z * m[2][1];
        float oz = x * m[0][2] + y * m[1][2] + z * m[2][2];
        if (normalize) {
            float inverse = (float)(1.0 / sqrt((double)ox * ox + (double)oy * oy + (double)oz * oz));
            ox *= inverse;
            oy *= inverse;
            oz *= inverse;
        }
        TVgVector3D *out = iNormal_At(outNormal, outStride, i);
        *out = TVgVector3D{ox, oy, oz};
    }
}

extern "C" {

TVgVector3D *ZiPolygon_ComputeNewellNormal(uint32_t count, const TVgPoint3D *pts, TVgVector3D *result,
                                           uint32_t stride) {
    ZmMath_Require(pts, NULL);
    ZmMath_Require(result, NULL);
    double nx = 0.0, ny = 0.0, nz = 0.0;
    if (count > 0) {
        // Starting from the last point includes the closing edge from last to first. The test on
        // count keeps count - 1 from wrapping, and no points give a zero normal.
        const TVgPoint3D *prev = iNormal_At(pts, stride, count - 1);
        for (uint32_t i = 0; i < count; ++i) {
            const TVgPoint3D *cur = iNormal_At(pts, stride, i);
            // For the unit square (0,0), (1,0), (1,1), (0,1) only the edge into (0,1) adds to nz:
            // -(1 + 1)(0 - 1) = 2, twice the area.
            nx -= ((double)cur->z + prev->z) * ((double)cur->y - prev->y);
            ny -= ((double)cur->z - prev->z) * ((double)cur->x + prev->x);
            nz -= ((double)cur->y + prev->y) * ((double)cur->x - prev->x);
            prev = cur;
        }
    }
    *result = TVgVector3D{(float)nx, (float)ny, (float)nz};
    return result;
}

TVgBoolean ZiPolygon_ComputePlaneEquation(uint32_t count, const TVgPoint3D *pts, TVgPlaneEquation *result,
                                          uint32_t stride) {
    ZmMath_Require(pts, kVgFalse);
    ZmMath_Require(result, kVgFalse);
    TVgVector3D n;
    ZiPolygon_ComputeNewellNormal(count, pts, &n, stride);
    result->normal = n;
    float s = n.x * n.x + n.y * n.y + n.z * n.z;
    // The negated comparison also rejects a NaN. With no points s is 0, so the function leaves
    // here before it reads the first point.
    if (!(s > 1e-12f)) return kVgFalse;
    float inverse = (float)(1.0 / sqrt((double)s));
    n = TVgVector3D{n.x * inverse, n.y * inverse, n.z * inverse};
    result->normal = n;
    // The square above raised to z = 3 has the normal (0, 0, 2), which becomes (0, 0, 1) with the
    // constant -3.
    result->constant = -(n.x * pts->x + n.y * pts->y + n.z * pts->z);
    return kVgTrue;
}

void ZiNormal_TransformArray(const TVgMatrix3x3 *matrix, const TVgVector3D *inNormal, TVgVector3D *outNormal,
                             uint32_t count, uint32_t inStride, uint32_t outStride) {
    ZmMath_Require(matrix, );
    ZmMath_Require(inNormal, );
    ZmMath_Require(outNormal, );
    iNormal_Transform<false>(matrix, inNormal, outNormal, count, inStride, outStride);
}

void ZiNormal_TransformArrayAndNormalize(const TVgMatrix3x3 *matrix, const TVgVector3D *inNormal,
                                         TVgVector3D *outNormal, uint32_t count, uint32_t inStride,
                                         uint32_t outStride) {
    ZmMath_Require(matrix, );
    ZmMath_Require(inNormal, );
    ZmMath_Require(outNormal, );
    iNormal_Transform<true>(matrix, inNormal, outNormal, count, inStride, outStride);
}

}  // extern "C"
