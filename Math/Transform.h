/*
 * Points and vectors through matrices, as row vectors (p' = p M): single
 * records, and strided arrays of points embedded in larger vertex records.
 */
#ifndef ZI_MATH_TRANSFORM_H
#define ZI_MATH_TRANSFORM_H

#include "Math/MathTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Vectors use the upper-left 2x2 or 3x3 block only; points divide by the
 * weight they come out with, which is not tested. The result may be the
 * input. */
TVgVector2D *ZiVector2D_Transform(const TVgVector2D *vector2D, const TVgMatrix3x3 *matrix3x3, TVgVector2D *result);
TVgVector3D *ZiVector3D_Transform(const TVgVector3D *vector3D, const TVgMatrix4x4 *matrix4x4, TVgVector3D *result);
TVgVector4D *ZiVector4D_Transform(const TVgVector4D *vector4D, const TVgMatrix4x4 *matrix4x4, TVgVector4D *result);
TVgPoint2D *ZiPoint2D_Transform(const TVgPoint2D *point2D, const TVgMatrix3x3 *matrix3x3, TVgPoint2D *result);
TVgParam2D *ZiParam2D_Transform(const TVgParam2D *param2D, const TVgMatrix3x3 *matrix3x3, TVgParam2D *result);
TVgPoint3D *ZiPoint3D_Transform(const TVgPoint3D *point3D, const TVgMatrix4x4 *matrix4x4, TVgPoint3D *result);
TVgRationalPoint4D *ZiRationalPoint4D_Transform(const TVgRationalPoint4D *point4D, const TVgMatrix4x4 *matrix4x4,
                                                TVgRationalPoint4D *result);

/* Arrays: record i starts i x stride bytes after the first, strides used in
 * whole 4-byte words; only the point at the start of each output record is
 * written. Each vertex is read before its output is written, so an array may
 * be transformed in place with equal strides. A count of 0 or less
 * transforms nothing. */
TVgStatus ZiPoint3D_To3DTransformArray(const TVgPoint3D *inVertex, const TVgMatrix4x4 *matrix, TVgPoint3D *outVertex,
                                       int32_t numVertices, uint32_t inStructSize, uint32_t outStructSize);
TVgStatus ZiPoint3D_To4DTransformArray(const TVgPoint3D *inVertex, const TVgMatrix4x4 *matrix,
                                       TVgRationalPoint4D *outVertex, int32_t numVertices, uint32_t inStructSize,
                                       uint32_t outStructSize);
TVgStatus ZiRationalPoint4D_To4DTransformArray(const TVgRationalPoint4D *inVertex, const TVgMatrix4x4 *matrix,
                                               TVgRationalPoint4D *outVertex, int32_t numVertices,
                                               uint32_t inStructSize, uint32_t outStructSize);
/* Column 3 ignored, no division. */
TVgStatus ZiPoint3D_To3DAffineTransformArray(const TVgPoint3D *inVertex, const TVgMatrix4x4 *matrix,
                                             TVgPoint3D *outVertex, int32_t numVertices, uint32_t inStructSize,
                                             uint32_t outStructSize);

#ifdef __cplusplus
}
#endif

#endif
