/*
 * Transforms of single points and vectors, and the strided array transforms
 * that carry vertex arrays through the view's matrices. The arrays and the
 * single transforms use the same arithmetic in the same order, so a point
 * comes out the same either way.
 */
#include "Math/Transform.h"

#include <type_traits>

/* Steps through a strided array in whole 4-byte words. */
template <typename T>
static T *iTransform_At(T *base, uint32_t stride, int32_t i) {
    using Byte = typename std::conditional<std::is_const<T>::value, const unsigned char, unsigned char>::type;
    // The stride is in bytes and its low two bits are dropped, so 14 steps by 12, and a stride
    // below 4 stays on the first element. Widening i to size_t before multiplying keeps large
    // offsets from wrapping at 32 bits where size_t is wider. Byte follows the constness of T, so
    // a const array yields const elements.
    return reinterpret_cast<T *>(reinterpret_cast<Byte *>(base) + (size_t)i * (stride & ~3u));
}

extern "C" {

// A direction has no position, so the translation row m[2] and the third column are left out and
// nothing is divided.
TVgVector2D *ZiVector2D_Transform(const TVgVector2D *vector2D, const TVgMatrix3x3 *matrix3x3, TVgVector2D *result) {
    ZmMath_Require(vector2D, NULL);
    ZmMath_Require(matrix3x3, NULL);
    ZmMath_Require(result, NULL);
    const float(&m)[3][3] = matrix3x3->value;
    // The components are copied before the write, so result may be the input itself; the other
    // single transforms do the same.
    const float x = vector2D->x, y = vector2D->y;
    *result = TVgVector2D{x * m[0][0] + y * m[1][0], x * m[0][1] + y * m[1][1]};
    return result;
}

// Uses the upper 3x3 block only: a matrix that just translates leaves the vector unchanged. The
// result is not renormalised, so a scale in the matrix changes its length.
TVgVector3D *ZiVector3D_Transform(const TVgVector3D *vector3D, const TVgMatrix4x4 *matrix4x4, TVgVector3D *result) {
    ZmMath_Require(vector3D, NULL);
    ZmMath_Require(matrix4x4, NULL);
    ZmMath_Require(result, NULL);
    const float(&m)[4][4] = matrix4x4->value;
    const float x = vector3D->x, y = vector3D->y, z = vector3D->z;
    *result = TVgVector3D{x * m[0][0] + y * m[1][0] + z * m[2][0], x * m[0][1] + y * m[1][1] + z * m[2][1],
                          x * m[0][2] + y * m[1][2] + z * m[2][2]};
    return result;
}

TVgVector4D *ZiVector4D_Transform(const TVgVector4D *vector4D, const TVgMatrix4x4 *matrix4x4, TVgVector4D *result) {
    ZmMath_Require(vector4D, NULL);
    ZmMath_Require(matrix4x4, NULL);
    ZmMath_Require(result, NULL);
    const float(&m)[4][4] = matrix4x4->value;
    // Here w is an ordinary input: 0 switches the translation row off, 1 adds it once. The result
    // keeps its own w and is not divided by it.
    const float x = vector4D->x, y = vector4D->y, z = vector4D->z, w = vector4D->w;
    *result = TVgVector4D{
        x * m[0][0] + y * m[1][0] + z * m[2][0] + w * m[3][0], x * m[0][1] + y * m[1][1] + z * m[2][1] + w * m[3][1],
        x * m[0][2] + y * m[1][2] + z * m[2][2] + w * m[3][2], x * m[0][3] + y * m[1][3] + z * m[2][3] + w * m[3][3]};
    return result;
}

TVgPoint2D *ZiPoint2D_Transform(const TVgPoint2D *point2D, const TVgMatrix3x3 *matrix3x3, TVgPoint2D *result) {
    ZmMath_Require(point2D, NULL);
    ZmMath_Require(matrix3x3, NULL);
    ZmMath_Require(result, NULL);
    const float(&m)[3][3] = matrix3x3->value;
    const float x = point2D->x, y = point2D->y;
    // The point counts as (x, y, 1), and the sum is its transformed third coordinate. With an
    // identity matrix whose m[2][2] is 2, (2, 4) gives inverse = 0.5 and the point (1, 2). A sum
    // of 0 is not tested for, and the division then gives infinities or NaN.
    const float inverse = 1.0f / (x * m[0][2] + y * m[1][2] + m[2][2]);
    *result =
        TVgPoint2D{(x * m[0][0] + y * m[1][0] + m[2][0]) * inverse, (x * m[0][1] + y * m[1][1] + m[2][1]) * inverse};
    return result;
}

TVgParam2D *ZiParam2D_Transform(const TVgParam2D *param2D, const TVgMatrix3x3 *matrix3x3, TVgParam2D *result) {
    ZmMath_Require(param2D, NULL);
    ZmMath_Require(matrix3x3, NULL);
    ZmMath_Require(result, NULL);
    const float(&m)[3][3] = matrix3x3->value;
    const float u = param2D->u, v = param2D->v;
    // Same rule as for a 2D point: u and v are moved by row m[2] and divided by the third
    // coordinate, which is 1 when the third column is (0, 0, 1).
    const float inverse = 1.0f / (u * m[0][2] + v * m[1][2] + m[2][2]);
    *result =
        TVgParam2D{(u * m[0][0] + v * m[1][0] + m[2][0]) * inverse, (u * m[0][1] + v * m[1][1] + m[2][1]) * inverse};
    return result;
}

TVgPoint3D *ZiPoint3D_Transform(const TVgPoint3D *point3D, const TVgMatrix4x4 *matrix4x4, TVgPoint3D *result) {
    ZmMath_Require(point3D, NULL);
    ZmMath_Require(matrix4x4, NULL);
    ZmMath_Require(result, NULL);
    const float(&m)[4][4] = matrix4x4->value;
    const float x = point3D->x, y = point3D->y, z = point3D->z;
    // The point counts as (x, y, z, 1). With a last column of (0, 0, 0, 1) the divisor is 1, and a
    // last row of (10, 0, 0, 1) takes (1, 2, 3) to (11, 2, 3). Multiplying by the reciprocal can
    // round differently from dividing each component, so ZiPoint3D_To3DTransformArray has to keep
    // this form for its points to match.
    const float inverse = 1.0f / (x * m[0][3] + y * m[1][3] + z * m[2][3] + m[3][3]);
    *result = TVgPoint3D{(x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0]) * inverse,
                         (x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1]) * inverse,
                         (x * m[0][2] + y * m[1][2] + z * m[2][2] + m[3][2]) * inverse};
    return result;
}

TVgRationalPoint4D *ZiRationalPoint4D_Transform(const TVgRationalPoint4D *point4D, const TVgMatrix4x4 *matrix4x4,
                                                TVgRationalPoint4D *result) {
    ZmMath_Require(point4D, NULL);
    ZmMath_Require(matrix4x4, NULL);
    ZmMath_Require(result, NULL);
    const float(&m)[4][4] = matrix4x4->value;
    // The point stays homogeneous: w is transformed along with the rest and not divided out, so a
    // w of 0 does no harm here. Dividing x, y and z by w is left to whoever needs the Cartesian
    // point.
    const float x = point4D->x, y = point4D->y, z = point4D->z, w = point4D->w;
    *result = TVgRationalPoint4D{
        x * m[0][0] + y * m[1][0] + z * m[2][0] + w * m[3][0], x * m[0][1] + y * m[1][1] + z * m[2][1] + w * m[3][1],
        x * m[0][2] + y * m[1][2] + z * m[2][2] + w * m[3][2], x * m[0][3] + y * m[1][3] + z * m[2][3] + w * m[3][3]};
    return result;
}

/* Arrays ------------------------------------------------------------------- */

TVgStatus ZiPoint3D_To3DTransformArray(const TVgPoint3D *inVertex, const TVgMatrix4x4 *matrix, TVgPoint3D *outVertex,
                                       int32_t numVertices, uint32_t inStructSize, uint32_t outStructSize) {
    ZmMath_Require(inVertex, kVgFailure);
    ZmMath_Require(matrix, kVgFailure);
    ZmMath_Require(outVertex, kVgFailure);
    const float(&m)[4][4] = matrix->value;
    // A count of zero or less runs no step and still answers success. The strides are separate, so
    // points can be read from one vertex layout and written into another; bytes between the
    // written points are not touched.
    for (int32_t i = 0; i < numVertices; ++i) {
        const TVgPoint3D *in = iTransform_At(inVertex, inStructSize, i);
        // Loading all three coordinates before the write allows a run in place with equal strides.
        // If the output steps further than the input over the same memory, it overwrites points
        // that are still to be read.
        const float x = in->x, y = in->y, z = in->z;
        const float inverse = 1.0f / (x * m[0][3] + y * m[1][3] + z * m[2][3] + m[3][3]);
        TVgPoint3D *out = iTransform_At(outVertex, outStructSize, i);
        out->x = (x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0]) * inverse;
        out->y = (x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1]) * inverse;
        out->z = (x * m[0][2] + y * m[1][2] + z * m[2][2] + m[3][2]) * inverse;
    }
    return kVgSuccess;
}

TVgStatus ZiPoint3D_To4DTransformArray(const TVgPoint3D *inVertex, const TVgMatrix4x4 *matrix,
                                       TVgRationalPoint4D *outVertex, int32_t numVertices, uint32_t inStructSize,
                                       uint32_t outStructSize) {
    ZmMath_Require(inVertex, kVgFailure);
    ZmMath_Require(matrix, kVgFailure);
    ZmMath_Require(outVertex, kVgFailure);
    const float(&m)[4][4] = matrix->value;
    // Each input point has an implied w of 1, so row m[3] is added unscaled. The output is the
    // same as that of ZiRationalPoint4D_To4DTransformArray for points with w = 1.
    for (int32_t i = 0; i < numVertices; ++i) {
        const TVgPoint3D *in = iTransform_At(inVertex, inStructSize, i);
        const float x = in->x, y = in->y, z = in->z;
        TVgRationalPoint4D *out = iTransform_At(outVertex, outStructSize, i);
        out->x = x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0];
        out->y = x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1];
        out->z = x * m[0][2] + y * m[1][2] + z * m[2][2] + m[3][2];
        // w is stored, not divided by, so the caller can still test its sign or size before
        // projecting. The output element is one float longer than the input: run in place over
        // points packed 12 bytes apart, this write would land on the x of the next point.
        out->w = x * m[0][3] + y * m[1][3] + z * m[2][3] + m[3][3];
    }
    return kVgSuccess;
}

TVgStatus ZiRationalPoint4D_To4DTransformArray(const TVgRationalPoint4D *inVertex, const TVgMatrix4x4 *matrix,
                                               TVgRationalPoint4D *outVertex, int32_t numVertices,
                                               uint32_t inStructSize, uint32_t outStructSize) {
    ZmMath_Require(inVertex, kVgFailure);
    ZmMath_Require(matrix, kVgFailure);
    ZmMath_Require(outVertex, kVgFailure);
    const float(&m)[4][4] = matrix->value;
    for (int32_t i = 0; i < numVertices; ++i) {
        const TVgRationalPoint4D *in = iTransform_At(inVertex, inStructSize, i);
        // w is loaded with the other three because all four outputs depend on it and out may be
        // the same element as in.
        const float x = in->x, y = in->y, z = in->z, w = in->w;
        TVgRationalPoint4D *out = iTransform_At(outVertex, outStructSize, i);
        out->x = x * m[0][0] + y * m[1][0] + z * m[2][0] + w * m[3][0];
        out->y = x * m[0][1] + y * m[1][1] + z * m[2][1] + w * m[3][1];
        out->z = x * m[0][2] + y * m[1][2] + z * m[2][2] + w * m[3][2];
        // With the input w at 0 the translation row drops out of all four sums, so such a point
        // moves as a direction does.
        out->w = x * m[0][3] + y * m[1][3] + z * m[2][3] + w * m[3][3];
    }
    return kVgSuccess;
}

TVgStatus ZiPoint3D_To3DAffineTransformArray(const TVgPoint3D *inVertex, const TVgMatrix4x4 *matrix,
                                             TVgPoint3D *outVertex, int32_t numVertices, uint32_t inStructSize,
                                             uint32_t outStructSize) {
    ZmMath_Require(inVertex, kVgFailure);
    ZmMath_Require(matrix, kVgFailure);
    ZmMath_Require(outVertex, kVgFailure);
    const float(&m)[4][4] = matrix->value;
    // The last matrix column is not read, which saves the division per point. The result agrees
    // with ZiPoint3D_To3DTransformArray only when that column is (0, 0, 0, 1); with a perspective
    // matrix the points come out undivided.
    for (int32_t i = 0; i < numVertices; ++i) {
        const TVgPoint3D *in = iTransform_At(inVertex, inStructSize, i);
        const float x = in->x, y = in->y, z = in->z;
        TVgPoint3D *out = iTransform_At(outVertex, outStructSize, i);
        out->x = x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0];
        out->y = x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1];
        out->z = x * m[0][2] + y * m[1][2] + z * m[2][2] + m[3][2];
    }
    // Success says only that the loop ran to its end; the coordinates themselves are not checked
    // for infinities or NaN.
    return kVgSuccess;
}

}  // extern "C"
