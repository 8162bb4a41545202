/*
 * Polar and spherical points. The trigonometry and square roots run in
 * double and are stored as float; the angles are brought into their ranges
 * so that no conversion answers a negative angle.
 */
#include "Math/Polar.h"

#include "Math/Scalar.h"
#include "Math/Vector.h"

#include <math.h>

/* atan2 moved into [0, 2 pi]. */
static float iPolar_Azimuth(double y, double x) {
    // atan2 answers between -pi and pi, so the lower half plane needs a full turn added: y = -1, x
    // = 0 gives -pi/2 and becomes 3 pi/2, about 4.712.
    double theta = atan2(y, x);
    if (theta < 0.0) theta += (double)kVg2Pi;
    // The clamp holds the value in range after rounding to float. The upper end can occur: an
    // angle of -1e-20 plus 2 pi rounds to 2 pi, not to 0.
    return ZiMath_Clamp(0.0f, kVg2Pi, (float)theta);
}

/* Coordinates that are not zero but below 2^-23 in magnitude become 2^-23
 * with their own sign, so the angles of points near an axis stay defined. */
static float iPolar_Nudge(float value) {
    // An exact zero passes through, which lets ZiPoint3D_ToSpherical recognise points on the z
    // axis.
    if (value != 0.0f && fabsf(value) < ZcFloatEpsilon) return value < 0.0f ? -ZcFloatEpsilon : ZcFloatEpsilon;
    return value;
}

extern "C" {

TVgPolarPoint *ZiPolarPoint_Set(TVgPolarPoint *polarPoint, float r, float theta) {
    ZmMath_Require(polarPoint, NULL);
    *polarPoint = TVgPolarPoint{r, theta};
    return polarPoint;
}

TVgSphericalPoint *ZiSphericalPoint_Set(TVgSphericalPoint *sphericalPoint, float rho, float theta, float phi) {
    ZmMath_Require(sphericalPoint, NULL);
    *sphericalPoint = TVgSphericalPoint{rho, theta, phi};
    return sphericalPoint;
}

// For (0, -2) the result is r = 2 and theta = 3 pi/2. The origin has no direction and is given the
// angle 0.
TVgPolarPoint *ZiPoint2D_ToPolar(const TVgPoint2D *point2D, TVgPolarPoint *result) {
    ZmMath_Require(point2D, NULL);
    ZmMath_Require(result, NULL);
    const TVgPoint2D p = *point2D;
    if (p.x == 0.0f && p.y == 0.0f) {
        *result = TVgPolarPoint{0.0f, 0.0f};
        return result;
    }
    TVgVector2D v = {p.x, p.y};
    float r = ZiVector2D_Length(&v);
    *result = TVgPolarPoint{r, iPolar_Azimuth(p.y, p.x)};
    return result;
}

TVgPoint2D *ZiPolarPoint_ToPoint2D(const TVgPolarPoint *polarPoint, TVgPoint2D *result) {
    ZmMath_Require(polarPoint, NULL);
    ZmMath_Require(result, NULL);
    // These are the ranges ZiPoint2D_ToPolar produces, so its results can be passed straight back.
    ZmAssert(polarPoint->r >= 0.0);
    ZmAssert(polarPoint->theta >= 0.0);
    ZmAssert(polarPoint->theta <= kVg2Pi);
    double r = polarPoint->r, theta = polarPoint->theta;
    *result = TVgPoint2D{(float)(r * cos(theta)), (float)(r * sin(theta))};
    return result;
}

TVgSphericalPoint *ZiPoint3D_ToSpherical(const TVgPoint3D *point3D, TVgSphericalPoint *result) {
    ZmMath_Require(point3D, NULL);
    ZmMath_Require(result, NULL);
    const TVgPoint3D p = *point3D;
    // Leaving early for the origin keeps z / rho below from becoming 0 / 0.
    if (p.x == 0.0f && p.y == 0.0f && p.z == 0.0f) {
        *result = TVgSphericalPoint{0.0f, 0.0f, 0.0f};
        return result;
    }
    // The nudged values also enter rho, so (1e-10, 0, 0) gets the radius 2^-23.
    double x = iPolar_Nudge(p.x), y = iPolar_Nudge(p.y), z = iPolar_Nudge(p.z);
    double rho = sqrt(x * x + y * y + z * z);
    // Every theta describes a point on the z axis equally well; 0 is chosen.
    float theta = (x == 0.0 && y == 0.0) ? 0.0f : iPolar_Azimuth(y, x);
    // phi is measured from the positive z axis: (0, 0, -5) has rho = 5 and acos(-1) = pi. For
    // finite coordinates rho is at least |z|, so the quotient stays within acos's domain.
    float phi = ZiMath_Clamp(0.0f, kVgPi, (float)acos(z / rho));
    *result = TVgSphericalPoint{(float)rho, theta, phi};
    return result;
}

TVgPoint3D *ZiSphericalPoint_ToPoint3D(const TVgSphericalPoint *sphericalPoint, TVgPoint3D *result) {
    ZmMath_Require(sphericalPoint, NULL);
    ZmMath_Require(result, NULL);
    ZmAssert(sphericalPoint->rho >= 0.0);
    ZmAssert(sphericalPoint->theta >= 0.0);
    ZmAssert(sphericalPoint->theta <= kVg2Pi);
    ZmAssert(sphericalPoint->phi >= 0.0);
    ZmAssert(sphericalPoint->phi <= kVgPi);
    double rho = sphericalPoint->rho, theta = sphericalPoint->theta, phi = sphericalPoint->phi;
    // The distance from the z axis, which theta then splits into x and y: rho = 2 with both angles
    // pi/2 gives (0, 2, 0) up to rounding.
    double planar = rho * sin(phi);
    *result = TVgPoint3D{(float)(planar * cos(theta)), (float)(planar * sin(theta)), (float)(rho * cos(phi))};
    return result;
}

}  // extern "C"
