/*
 * Polar and spherical points: filling them and converting between them and
 * Cartesian points. theta runs from the positive x axis toward the positive
 * y axis in [0, 2 pi]; phi is the angle from the positive z axis in [0, pi].
 */
#ifndef ZI_MATH_POLAR_H
#define ZI_MATH_POLAR_H

#include "Math/MathTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

TVgPolarPoint *ZiPolarPoint_Set(TVgPolarPoint *polarPoint, float r, float theta);
TVgSphericalPoint *ZiSphericalPoint_Set(TVgSphericalPoint *sphericalPoint, float rho, float theta, float phi);

TVgPolarPoint *ZiPoint2D_ToPolar(const TVgPoint2D *point2D, TVgPolarPoint *result);
TVgPoint2D *ZiPolarPoint_ToPoint2D(const TVgPolarPoint *polarPoint, TVgPoint2D *result);
TVgSphericalPoint *ZiPoint3D_ToSpherical(const TVgPoint3D *point3D, TVgSphericalPoint *result);
TVgPoint3D *ZiSphericalPoint_ToPoint3D(const TVgSphericalPoint *sphericalPoint, TVgPoint3D *result);

#ifdef __cplusplus
}
#endif

#endif
