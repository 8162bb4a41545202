/*
 * Exported entry points of the point, vector, polar, spherical and transform
 * operations. Each checks its pointers in argument order, then its values,
 * posting the first that fails, and otherwise answers what the internal
 * operation answers. They do not enter the library, so they work whether or
 * not it is initialised.
 */
#include "VgMath.h"

#include "Math/MathChecks.h"
#include "Math/Point.h"
#include "Math/Polar.h"
#include "Math/Transform.h"
#include "Math/Vector.h"

extern "C" {

/* Filling records */

TVgPoint2D *VgPoint2D_Set(TVgPoint2D *point2D, float x, float y) {
    // The second argument of the check is what this function returns when the pointer is NULL, so
    // it must suit the return type: NULL here, 0.0f in the functions that return a float,
    // kVgFailure in the array transforms.
    ZmMath_CheckPointer(point2D, NULL);
    // The coordinates are forwarded untested, NaN and infinity included; a caller that needs
    // finite values has to test them before the call.
    return ZiPoint2D_Set(point2D, x, y);
}

TVgParam2D *VgParam2D_Set(TVgParam2D *param2D, float u, float v) {
    ZmMath_CheckPointer(param2D, NULL);
    return ZiParam2D_Set(param2D, u, v);
}

TVgPoint3D *VgPoint3D_Set(TVgPoint3D *point3D, float x, float y, float z) {
    ZmMath_CheckPointer(point3D, NULL);
    return ZiPoint3D_Set(point3D, x, y, z);
}

// w is taken as given, zero included. In homogeneous coordinates a zero w denotes a direction
// rather than a position, so a caller that wants an ordinary point has to pass a non-zero w.
TVgRationalPoint3D *VgRationalPoint3D_Set(TVgRationalPoint3D *point3D, float x, float y, float w) {
    ZmMath_CheckPointer(point3D, NULL);
    return ZiRationalPoint3D_Set(point3D, x, y, w);
}

// As in the 3D form, w is not tested. The four values share one type, so the compiler cannot
// notice if z and w are swapped.
TVgRationalPoint4D *VgRationalPoint4D_Set(TVgRationalPoint4D *point4D, float x, float y, float z, float w) {
    ZmMath_CheckPointer(point4D, NULL);
    return ZiRationalPoint4D_Set(point4D, x, y, z, w);
}

TVgVector2D *VgVector2D_Set(TVgVector2D *vector2D, float x, float y) {
    ZmMath_CheckPointer(vector2D, NULL);
    return ZiVector2D_Set(vector2D, x, y);
}

TVgVector3D *VgVector3D_Set(TVgVector3D *vector3D, float x, float y, float z) {
    ZmMath_CheckPointer(vector3D, NULL);
    return ZiVector3D_Set(vector3D, x, y, z);
}

// Neither value is range-checked: a negative r or a theta beyond a full turn reaches the internal
// setter as it was passed.
TVgPolarPoint *VgPolarPoint_Set(TVgPolarPoint *polarPoint, float r, float theta) {
    ZmMath_CheckPointer(polarPoint, NULL);
    return ZiPolarPoint_Set(polarPoint, r, theta);
}

// The order is rho, theta, phi. All three are floats, so a swapped pair of angles compiles and
// passes the check.
TVgSphericalPoint *VgSphericalPoint_Set(TVgSphericalPoint *sphericalPoint, float rho, float theta, float phi) {
    ZmMath_CheckPointer(sphericalPoint, NULL);
    return ZiSphericalPoint_Set(sphericalPoint, rho, theta, phi);
}

/* Plain, homogeneous, polar and spherical forms */

TVgRationalPoint3D *VgPoint2D_To3D(const TVgPoint2D *point2D, TVgRationalPoint3D *result) {
    // The source is tested before the destination. If both are NULL, the error posted is the one
    // for point2D and the test of result is not reached.
    ZmMath_CheckPointer(point2D, NULL);
    ZmMath_CheckPointer(result, NULL);
    return ZiPoint2D_To3D(point2D, result);
}

// The way back from homogeneous form. The checks cover the two pointers and not the value of w, so
// a point whose w is zero is passed on, and the answer for it is settled by
// ZiRationalPoint3D_To2D.
TVgPoint2D *VgRationalPoint3D_To2D(const TVgRationalPoint3D *point3D, TVgPoint2D *result) {
    ZmMath_CheckPointer(point3D, NULL);
    ZmMath_CheckPointer(result, NULL);
    return ZiRationalPoint3D_To2D(point3D, result);
}

TVgRationalPoint4D *VgPoint3D_To4D(const TVgPoint3D *point3D, TVgRationalPoint4D *result) {
    ZmMath_CheckPointer(point3D, NULL);
    ZmMath_CheckPointer(result, NULL);
    return ZiPoint3D_To4D(point3D, result);
}

// Here too w is left to the internal operation. A non-NULL point4D with w equal to zero passes
// both checks.
TVgPoint3D *VgRationalPoint4D_To3D(const TVgRationalPoint4D *point4D, TVgPoint3D *result) {
    ZmMath_CheckPointer(point4D, NULL);
    ZmMath_CheckPointer(result, NULL);
    return ZiRationalPoint4D_To3D(point4D, result);
}

TVgVector3D *VgVector2D_To3D(const TVgVector2D *vector2D, TVgVector3D *result) {
    ZmMath_CheckPointer(vector2D, NULL);
    ZmMath_CheckPointer(result, NULL);
    return ZiVector2D_To3D(vector2D, result);
}

TVgVector2D *VgVector3D_To2D(const TVgVector3D *vector3D, TVgVector2D *result) {
    ZmMath_CheckPointer(vector3D, NULL);
    ZmMath_CheckPointer(result, NULL);
    return ZiVector3D_To2D(vector3D, result);
}

// The angle of the origin is mathematically undefined, and no check singles that point out; what
// theta becomes for (0, 0) is decided inside ZiPoint2D_ToPolar.
TVgPolarPoint *VgPoint2D_ToPolar(const TVgPoint2D *point2D, TVgPolarPoint *result) {
    ZmMath_CheckPointer(point2D, NULL);
    ZmMath_CheckPointer(result, NULL);
    return ZiPoint2D_ToPolar(point2D, result);
}

TVgPoint2D *VgPolarPoint_ToPoint2D(const TVgPolarPoint *polarPoint, TVgPoint2D *result) {
    ZmMath_CheckPointer(polarPoint, NULL);
    ZmMath_CheckPointer(result, NULL);
    return ZiPolarPoint_ToPoint2D(polarPoint, result);
}

// As with the polar form, the origin has no defined angles and is not refused here.
TVgSphericalPoint *VgPoint3D_ToSpherical(const TVgPoint3D *point3D, TVgSphericalPoint *result) {
    ZmMath_CheckPointer(point3D, NULL);
    ZmMath_CheckPointer(result, NULL);
    return ZiPoint3D_ToSpherical(point3D, result);
}

TVgPoint3D *VgSphericalPoint_ToPoint3D(const TVgSphericalPoint *sphericalPoint, TVgPoint3D *result) {
    ZmMath_CheckPointer(sphericalPoint, NULL);
    ZmMath_CheckPointer(result, NULL);
    return ZiSphericalPoint_ToPoint3D(sphericalPoint, result);
}

/* Differences and distances */

TVgVector2D *VgPoint2D_Subtract(const TVgPoint2D *p1, const TVgPoint2D *p2, TVgVector2D *result) {
    ZmMath_CheckPointer(p1, NULL);
    ZmMath_CheckPointer(p2, NULL);
    ZmMath_CheckPointer(result, NULL);
    // Both operands are forwarded in the order received, which matters because swapping them
    // reverses the sign of a difference. The result is a vector record, not a point, so it needs
    // storage of its own type.
    return ZiPoint2D_Subtract(p1, p2, result);
}

TVgVector2D *VgParam2D_Subtract(const TVgParam2D *p1, const TVgParam2D *p2, TVgVector2D *result) {
    ZmMath_CheckPointer(p1, NULL);
    ZmMath_CheckPointer(p2, NULL);
    ZmMath_CheckPointer(result, NULL);
    return ZiParam2D_Subtract(p1, p2, result);
}

TVgVector3D *VgPoint3D_Subtract(const TVgPoint3D *p1, const TVgPoint3D *p2, TVgVector3D *result) {
    ZmMath_CheckPointer(p1, NULL);
    ZmMath_CheckPointer(p2, NULL);
    ZmMath_CheckPointer(result, NULL);
    // Operand order is kept here as in the 2D form.
    return ZiPoint3D_Subtract(p1, p2, result);
}

// The distance functions return 0.0f for a NULL pointer, which is also the true distance between
// two equal points. A caller cannot tell the two apart by the return value and has to look at the
// posted error.
float VgPoint2D_Distance(const TVgPoint2D *p1, const TVgPoint2D *p2) {
    ZmMath_CheckPointer(p1, 0.0f);
    ZmMath_CheckPointer(p2, 0.0f);
    return ZiPoint2D_Distance(p1, p2);
}

// Returns the squared distance, whose root is what VgPoint2D_Distance measures: for (0, 0) and (3,
// 4) that is 25 against 5. Comparing squares gives the same order as comparing distances, but a
// threshold must then be squared as well.
float VgPoint2D_DistanceSquared(const TVgPoint2D *p1, const TVgPoint2D *p2) {
    ZmMath_CheckPointer(p1, 0.0f);
    ZmMath_CheckPointer(p2, 0.0f);
    return ZiPoint2D_DistanceSquared(p1, p2);
}

float VgParam2D_Distance(const TVgParam2D *p1, const TVgParam2D *p2) {
    ZmMath_CheckPointer(p1, 0.0f);
    ZmMath_CheckPointer(p2, 0.0f);
    return ZiParam2D_Distance(p1, p2);
}

// The failure value 0.0f is ambiguous here too: it also answers two equal parameter pairs.
float VgParam2D_DistanceSquared(const TVgParam2D *p1, const TVgParam2D *p2) {
    ZmMath_CheckPointer(p1, 0.0f);
    ZmMath_CheckPointer(p2, 0.0f);
    return ZiParam2D_DistanceSquared(p1, p2);
}

float VgPoint3D_Distance(const TVgPoint3D *p1, const TVgPoint3D *p2) {
    ZmMath_CheckPointer(p1, 0.0f);
    ZmMath_CheckPointer(p2, 0.0f);
    return ZiPoint3D_Distance(p1, p2);
}

// Squaring overflows a float far sooner than the distance itself would, so very distant points can
// give infinity here.
float VgPoint3D_DistanceSquared(const TVgPoint3D *p1, const TVgPoint3D *p2) {
    ZmMath_CheckPointer(p1, 0.0f);
    ZmMath_CheckPointer(p2, 0.0f);
    return ZiPoint3D_DistanceSquared(p1, p2);
}

// The w values of both points are not examined, so points with a zero w pass the checks and are
// left to the internal operation.
float VgRationalPoint3D_Distance(const TVgRationalPoint3D *p1, const TVgRationalPoint3D *p2) {
    ZmMath_CheckPointer(p1, 0.0f);
    ZmMath_CheckPointer(p2, 0.0f);
    return ZiRationalPoint3D_Distance(p1, p2);
}

float VgRationalPoint3D_DistanceSquared(const TVgRationalPoint3D *p1, const TVgRationalPoint3D *p2) {
    ZmMath_CheckPointer(p1, 0.0f);
    ZmMath_CheckPointer(p2, 0.0f);
    return ZiRationalPoint3D_DistanceSquared(p1, p2);
}

float VgRationalPoint4D_Distance(const TVgRationalPoint4D *p1, const TVgRationalPoint4D *p2) {
    ZmMath_CheckPointer(p1, 0.0f);
    ZmMath_CheckPointer(p2, 0.0f);
    return ZiRationalPoint4D_Distance(p1, p2);
}

// The pointers are all that is tested; neither w is, just as in the 3D rational form.
float VgRationalPoint4D_DistanceSquared(const TVgRationalPoint4D *p1, const TVgRationalPoint4D *p2) {
    ZmMath_CheckPointer(p1, 0.0f);
    ZmMath_CheckPointer(p2, 0.0f);
    return ZiRationalPoint4D_DistanceSquared(p1, p2);
}

/* Ratios, and points moved by vectors */

TVgPoint2D *VgPoint2D_RRatio(const TVgPoint2D *p1, const TVgPoint2D *p2, float r1, float r2, TVgPoint2D *result) {
    ZmMath_CheckPointer(p1, NULL);
    ZmMath_CheckPointer(p2, NULL);
    ZmMath_CheckPointer(result, NULL);
    // The comparison is written so that NaN fails it as well as negative numbers, since any
    // ordered comparison with NaN is false. Infinity and negative zero pass.
    ZmMath_CheckValue(r1 >= 0.0f, "r1", NULL);
    ZmMath_CheckValue(r2 >= 0.0f, "r2", NULL);
    // Two zero weights define no ratio. As both signs were tested above, passing this line means
    // that at least one weight is positive and so that r1 + r2 is above zero. For example, r1 = 0
    // with r2 = 3 passes, 0 with 0 stops here, and -1 with 1, which would also sum to zero, has
    // already stopped at r1.
    ZmMath_CheckValue(!(r1 == 0.0f && r2 == 0.0f), "r1 and r2 cannot both be zero.", NULL);
    return ZiPoint2D_RRatio(p1, p2, r1, r2, result);
}

TVgParam2D *VgParam2D_RRatio(const TVgParam2D *p1, const TVgParam2D *p2, float r1, float r2, TVgParam2D *result) {
    ZmMath_CheckPointer(p1, NULL);
    ZmMath_CheckPointer(p2, NULL);
    ZmMath_CheckPointer(result, NULL);
    // The weights follow the same rule as for points: neither negative nor NaN, and not both zero.
    // The name in quotes tells the caller which of the two was refused.
    ZmMath_CheckValue(r1 >= 0.0f, "r1", NULL);
    ZmMath_CheckValue(r2 >= 0.0f, "r2", NULL);
    ZmMath_CheckValue(!(r1 == 0.0f && r2 == 0.0f), "r1 and r2 cannot both be zero.", NULL);
    return ZiParam2D_RRatio(p1, p2, r1, r2, result);
}

TVgPoint3D *VgPoint3D_RRatio(const TVgPoint3D *p1, const TVgPoint3D *p2, float r1, float r2, TVgPoint3D *result) {
    ZmMath_CheckPointer(p1, NULL);
    ZmMath_CheckPointer(p2, NULL);
    ZmMath_CheckPointer(result, NULL);
    ZmMath_CheckValue(r1 >= 0.0f, "r1", NULL);
    ZmMath_CheckValue(r2 >= 0.0f, "r2", NULL);
    // This test relies on the two sign tests before it; without them, weights such as 2 and -2
    // would get through although their sum is zero.
    ZmMath_CheckValue(!(r1 == 0.0f && r2 == 0.0f), "r1 and r2 cannot both be zero.", NULL);
    return ZiPoint3D_RRatio(p1, p2, r1, r2, result);
}

TVgRationalPoint4D *VgRationalPoint4D_RRatio(const TVgRationalPoint4D *p1, const TVgRationalPoint4D *p2, float r1,
                                             float r2, TVgRationalPoint4D *result) {
    ZmMath_CheckPointer(p1, NULL);
    ZmMath_CheckPointer(p2, NULL);
    ZmMath_CheckPointer(result, NULL);
    ZmMath_CheckValue(r1 >= 0.0f, "r1", NULL);
    ZmMath_CheckValue(r2 >= 0.0f, "r2", NULL);
    ZmMath_CheckValue(!(r1 == 0.0f && r2 == 0.0f), "r1 and r2 cannot both be zero.", NULL);
    // Once the checks pass, r1 and r2 are non-negative with a positive sum. The w values of p1 and
    // p2 have not been tested and may be zero.
    return ZiRationalPoint4D_RRatio(p1, p2, r1, r2, result);
}

// The moved point goes to result, and point2D and vector2D are const, so the inputs change only if
// the caller passes the same record as result. No check compares the pointers.
TVgPoint2D *VgPoint2D_Vector2D_Add(const TVgPoint2D *point2D, const TVgVector2D *vector2D, TVgPoint2D *result) {
    ZmMath_CheckPointer(point2D, NULL);
    ZmMath_CheckPointer(vector2D, NULL);
    ZmMath_CheckPointer(result, NULL);
    return ZiPoint2D_Vector2D_Add(point2D, vector2D, result);
}

// The operands are a point and a vector, and the answer is a point; the difference of two points,
// which is a vector, comes from VgPoint2D_Subtract.
TVgPoint2D *VgPoint2D_Vector2D_Subtract(const TVgPoint2D *point2D, const TVgVector2D *vector2D, TVgPoint2D *result) {
    ZmMath_CheckPointer(point2D, NULL);
    ZmMath_CheckPointer(vector2D, NULL);
    ZmMath_CheckPointer(result, NULL);
    return ZiPoint2D_Vector2D_Subtract(point2D, vector2D, result);
}

TVgParam2D *VgParam2D_Vector2D_Add(const TVgParam2D *param2D, const TVgVector2D *vector2D, TVgParam2D *result) {
    ZmMath_CheckPointer(param2D, NULL);
    ZmMath_CheckPointer(vector2D, NULL);
    ZmMath_CheckPointer(result, NULL);
    return ZiParam2D_Vector2D_Add(param2D, vector2D, result);
}

TVgParam2D *VgParam2D_Vector2D_Subtract(const TVgParam2D *param2D, const TVgVector2D *vector2D, TVgParam2D *result) {
    ZmMath_CheckPointer(param2D, NULL);
    ZmMath_CheckPointer(vector2D, NULL);
    ZmMath_CheckPointer(result, NULL);
    // The vector is the operand taken away, so param2D and vector2D cannot trade places here as
    // they could in a sum.
    return ZiParam2D_Vector2D_Subtract(param2D, vector2D, result);
}

TVgPoint3D *VgPoint3D_Vector3D_Add(const TVgPoint3D *point3D, const TVgVector3D *vector3D, TVgPoint3D *result) {
    ZmMath_CheckPointer(point3D, NULL);
    ZmMath_CheckPointer(vector3D, NULL);
    ZmMath_CheckPointer(result, NULL);
    return ZiPoint3D_Vector3D_Add(point3D, vector3D, result);
}

TVgPoint3D *VgPoint3D_Vector3D_Subtract(const TVgPoint3D *point3D, const TVgVector3D *vector3D, TVgPoint3D *result) {
    ZmMath_CheckPointer(point3D, NULL);
    ZmMath_CheckPointer(vector3D, NULL);
    ZmMath_CheckPointer(result, NULL);
    // The operands have different types, so unlike in VgPoint3D_Subtract the compiler rejects a
    // swapped pair.
    return ZiPoint3D_Vector3D_Subtract(point3D, vector3D, result);
}

/* Vectors */

TVgVector2D *VgVector2D_Scale(const TVgVector2D *vector2D, float scalar, TVgVector2D *result) {
    ZmMath_CheckPointer(vector2D, NULL);
    ZmMath_CheckPointer(result, NULL);
    // The scalar is not checked. Zero, negative and non-finite factors are all forwarded.
    return ZiVector2D_Scale(vector2D, scalar, result);
}

TVgVector3D *VgVector3D_Scale(const TVgVector3D *vector3D, float scalar, TVgVector3D *result) {
    ZmMath_CheckPointer(vector3D, NULL);
    ZmMath_CheckPointer(result, NULL);
    return ZiVector3D_Scale(vector3D, scalar, result);
}

// A return of 0.0f means either a vector of zero length or a NULL pointer; the posted error tells
// them apart.
float VgVector2D_Length(const TVgVector2D *vector2D) {
    ZmMath_CheckPointer(vector2D, 0.0f);
    return ZiVector2D_Length(vector2D);
}

float VgVector3D_Length(const TVgVector3D *vector3D) {
    ZmMath_CheckPointer(vector3D, 0.0f);
    return ZiVector3D_Length(vector3D);
}

// A vector of zero length has no direction and cannot be scaled to unit length. It is not refused
// by these checks, so callers that may hold one should test the length first if the outcome
// matters.
TVgVector2D *VgVector2D_Normalize(const TVgVector2D *vector2D, TVgVector2D *result) {
    ZmMath_CheckPointer(vector2D, NULL);
    ZmMath_CheckPointer(result, NULL);
    return ZiVector2D_Normalize(vector2D, result);
}

// The same holds in 3D: the length is not tested before the internal operation is called.
TVgVector3D *VgVector3D_Normalize(const TVgVector3D *vector3D, TVgVector3D *result) {
    ZmMath_CheckPointer(vector3D, NULL);
    ZmMath_CheckPointer(result, NULL);
    return ZiVector3D_Normalize(vector3D, result);
}

TVgVector2D *VgVector2D_Add(const TVgVector2D *v1, const TVgVector2D *v2, TVgVector2D *result) {
    ZmMath_CheckPointer(v1, NULL);
    ZmMath_CheckPointer(v2, NULL);
    ZmMath_CheckPointer(result, NULL);
    return ZiVector2D_Add(v1, v2, result);
}

TVgVector3D *VgVector3D_Add(const TVgVector3D *v1, const TVgVector3D *v2, TVgVector3D *result) {
    ZmMath_CheckPointer(v1, NULL);
    ZmMath_CheckPointer(v2, NULL);
    ZmMath_CheckPointer(result, NULL);
    return ZiVector3D_Add(v1, v2, result);
}

TVgVector2D *VgVector2D_Subtract(const TVgVector2D *v1, const TVgVector2D *v2, TVgVector2D *result) {
    ZmMath_CheckPointer(v1, NULL);
    ZmMath_CheckPointer(v2, NULL);
    ZmMath_CheckPointer(result, NULL);
    // v2 is subtracted from v1 only as the arguments are ordered by the caller; exchanging them
    // negates the answer.
    return ZiVector2D_Subtract(v1, v2, result);
}

TVgVector3D *VgVector3D_Subtract(const TVgVector3D *v1, const TVgVector3D *v2, TVgVector3D *result) {
    ZmMath_CheckPointer(v1, NULL);
    ZmMath_CheckPointer(v2, NULL);
    ZmMath_CheckPointer(result, NULL);
    return ZiVector3D_Subtract(v1, v2, result);
}

// A cross product changes sign when its operands are exchanged, so v1 and v2 must reach the
// internal operation in the caller's order. Parallel vectors have a zero product and are not
// treated as an error.
TVgVector3D *VgVector3D_Cross(const TVgVector3D *v1, const TVgVector3D *v2, TVgVector3D *result) {
    ZmMath_CheckPointer(v1, NULL);
    ZmMath_CheckPointer(v2, NULL);
    ZmMath_CheckPointer(result, NULL);
    return ZiVector3D_Cross(v1, v2, result);
}

// In 2D the cross product is a single number, so there is no result record, and a failed check
// answers 0.0f. Parallel vectors also give zero.
float VgVector2D_Cross(const TVgVector2D *v1, const TVgVector2D *v2) {
    ZmMath_CheckPointer(v1, 0.0f);
    ZmMath_CheckPointer(v2, 0.0f);
    return ZiVector2D_Cross(v1, v2);
}

// Zero is the regular answer for perpendicular vectors as well as the answer for a NULL pointer,
// so it does not by itself signal failure.
float VgVector2D_Dot(const TVgVector2D *v1, const TVgVector2D *v2) {
    ZmMath_CheckPointer(v1, 0.0f);
    ZmMath_CheckPointer(v2, 0.0f);
    return ZiVector2D_Dot(v1, v2);
}

float VgVector3D_Dot(const TVgVector3D *v1, const TVgVector3D *v2) {
    ZmMath_CheckPointer(v1, 0.0f);
    ZmMath_CheckPointer(v2, 0.0f);
    return ZiVector3D_Dot(v1, v2);
}

// Takes three points rather than two vectors. Their order is preserved because it fixes the sign
// of a cross product, and points on one line are not rejected here although they span no area.
TVgVector3D *VgPoint3D_CrossProductTri(const TVgPoint3D *point1, const TVgPoint3D *point2, const TVgPoint3D *point3,
                                       TVgVector3D *crossVector) {
    ZmMath_CheckPointer(point1, NULL);
    ZmMath_CheckPointer(point2, NULL);
    ZmMath_CheckPointer(point3, NULL);
    ZmMath_CheckPointer(crossVector, NULL);
    return ZiPoint3D_CrossProductTri(point1, point2, point3, crossVector);
}

TVgVector2D *VgVector2D_Negate(const TVgVector2D *vector2D, TVgVector2D *result) {
    ZmMath_CheckPointer(vector2D, NULL);
    ZmMath_CheckPointer(result, NULL);
    return ZiVector2D_Negate(vector2D, result);
}

TVgVector3D *VgVector3D_Negate(const TVgVector3D *vector3D, TVgVector3D *result) {
    ZmMath_CheckPointer(vector3D, NULL);
    ZmMath_CheckPointer(result, NULL);
    return ZiVector3D_Negate(vector3D, result);
}

/* Transforms */

TVgVector2D *VgVector2D_Transform(const TVgVector2D *vector2D, const TVgMatrix3x3 *matrix3x3, TVgVector2D *result) {
    // The matrix is tested between the operand and the result, following the parameter list. Its
    // contents are not looked at.
    ZmMath_CheckPointer(vector2D, NULL);
    ZmMath_CheckPointer(matrix3x3, NULL);
    ZmMath_CheckPointer(result, NULL);
    return ZiVector2D_Transform(vector2D, matrix3x3, result);
}

// Points and vectors have separate entry points, so the caller chooses by record type which
// internal transform runs. The 2D records take a 3x3 matrix and the 3D ones a 4x4.
TVgPoint2D *VgPoint2D_Transform(const TVgPoint2D *point2D, const TVgMatrix3x3 *matrix3x3, TVgPoint2D *result) {
    ZmMath_CheckPointer(point2D, NULL);
    ZmMath_CheckPointer(matrix3x3, NULL);
    ZmMath_CheckPointer(result, NULL);
    return ZiPoint2D_Transform(point2D, matrix3x3, result);
}

TVgParam2D *VgParam2D_Transform(const TVgParam2D *param2D, const TVgMatrix3x3 *matrix3x3, TVgParam2D *result) {
    ZmMath_CheckPointer(param2D, NULL);
    ZmMath_CheckPointer(matrix3x3, NULL);
    ZmMath_CheckPointer(result, NULL);
    return ZiParam2D_Transform(param2D, matrix3x3, result);
}

TVgVector3D *VgVector3D_Transform(const TVgVector3D *vector3D, const TVgMatrix4x4 *matrix4x4, TVgVector3D *result) {
    ZmMath_CheckPointer(vector3D, NULL);
    ZmMath_CheckPointer(matrix4x4, NULL);
    ZmMath_CheckPointer(result, NULL);
    return ZiVector3D_Transform(vector3D, matrix4x4, result);
}

// The answer is a point without a w. Callers that need to keep w use the rational form or
// VgPoint3D_To4DTransformArray, whose outputs are TVgRationalPoint4D records.
TVgPoint3D *VgPoint3D_Transform(const TVgPoint3D *point3D, const TVgMatrix4x4 *matrix4x4, TVgPoint3D *result) {
    ZmMath_CheckPointer(point3D, NULL);
    ZmMath_CheckPointer(matrix4x4, NULL);
    ZmMath_CheckPointer(result, NULL);
    return ZiPoint3D_Transform(point3D, matrix4x4, result);
}

TVgRationalPoint4D *VgRationalPoint4D_Transform(const TVgRationalPoint4D *point4D, const TVgMatrix4x4 *matrix4x4,
                                                TVgRationalPoint4D *result) {
    ZmMath_CheckPointer(point4D, NULL);
    ZmMath_CheckPointer(matrix4x4, NULL);
    ZmMath_CheckPointer(result, NULL);
    return ZiRationalPoint4D_Transform(point4D, matrix4x4, result);
}

TVgStatus VgPoint3D_To3DTransformArray(const TVgPoint3D *inVertex, const TVgMatrix4x4 *matrix, TVgPoint3D *outVertex,
                                       int32_t numVertices, uint32_t inStructSize, uint32_t outStructSize) {
    ZmMath_CheckPointer(inVertex, kVgFailure);
    ZmMath_CheckPointer(matrix, kVgFailure);
    ZmMath_CheckPointer(outVertex, kVgFailure);
    // The count is signed, so this refuses negative numbers as well as zero. An empty array is
    // therefore a failure and not a call that does nothing.
    ZmMath_CheckValue(numVertices >= 1, "numVertices", kVgFailure);
    // The sizes are in bytes and must be at least that of the record, or neighbouring elements
    // would overlap. A larger size fits points embedded in a bigger vertex structure. There is no
    // upper limit, so the caller must make sure both buffers cover numVertices elements.
    ZmMath_CheckValue(inStructSize >= sizeof(TVgPoint3D), "inStructSize", kVgFailure);
    ZmMath_CheckValue(outStructSize >= sizeof(TVgPoint3D), "outStructSize", kVgFailure);
    return ZiPoint3D_To3DTransformArray(inVertex, matrix, outVertex, numVertices, inStructSize, outStructSize);
}

TVgStatus VgPoint3D_To4DTransformArray(const TVgPoint3D *inVertex, const TVgMatrix4x4 *matrix,
                                       TVgRationalPoint4D *outVertex, int32_t numVertices, uint32_t inStructSize,
                                       uint32_t outStructSize) {
    ZmMath_CheckPointer(inVertex, kVgFailure);
    ZmMath_CheckPointer(matrix, kVgFailure);
    ZmMath_CheckPointer(outVertex, kVgFailure);
    ZmMath_CheckValue(numVertices >= 1, "numVertices", kVgFailure);
    // The two lower limits differ because the input is a plain point and the output a rational
    // one. The input size is measured against TVgPoint3D and the output size against
    // TVgRationalPoint4D, so each needs its own value.
    ZmMath_CheckValue(inStructSize >= sizeof(TVgPoint3D), "inStructSize", kVgFailure);
    ZmMath_CheckValue(outStructSize >= sizeof(TVgRationalPoint4D), "outStructSize", kVgFailure);
    return ZiPoint3D_To4DTransformArray(inVertex, matrix, outVertex, numVertices, inStructSize, outStructSize);
}

TVgStatus VgRationalPoint4D_To4DTransformArray(const TVgRationalPoint4D *inVertex, const TVgMatrix4x4 *matrix,
                                               TVgRationalPoint4D *outVertex, int32_t numVertices,
                                               uint32_t inStructSize, uint32_t outStructSize) {
    ZmMath_CheckPointer(inVertex, kVgFailure);
    ZmMath_CheckPointer(matrix, kVgFailure);
    ZmMath_CheckPointer(outVertex, kVgFailure);
    ZmMath_CheckValue(numVertices >= 1, "numVertices", kVgFailure);
    // Input and output are both rational points here, so both sizes have the same lower limit.
    ZmMath_CheckValue(inStructSize >= sizeof(TVgRationalPoint4D), "inStructSize", kVgFailure);
    ZmMath_CheckValue(outStructSize >= sizeof(TVgRationalPoint4D), "outStructSize", kVgFailure);
    return ZiRationalPoint4D_To4DTransformArray(inVertex, matrix, outVertex, numVertices, inStructSize, outStructSize);
}

/* Affine combinations */

TVgPoint2D *VgPoint2D_AffineComb(const TVgPoint2D *points2D, const float *weights, uint32_t nPoints,
                                 TVgPoint2D *result) {
    ZmMath_CheckPointer(points2D, NULL);
    ZmMath_CheckPointer(weights, NULL);
    ZmMath_CheckPointer(result, NULL);
    // A combination needs at least two points: 0 and 1 are refused, 2 is the smallest count
    // accepted. Both arrays must hold nPoints entries, which cannot be checked from the pointers.
    ZmMath_CheckValue(nPoints >= 2, "nPoints", NULL);
    return ZiPoint2D_AffineComb(points2D, weights, nPoints, result);
}

TVgParam2D *VgParam2D_AffineComb(const TVgParam2D *param2Ds, const float *weights, uint32_t nPoints,
                                 TVgParam2D *result) {
    ZmMath_CheckPointer(param2Ds, NULL);
    ZmMath_CheckPointer(weights, NULL);
    ZmMath_CheckPointer(result, NULL);
    ZmMath_CheckValue(nPoints >= 2, "nPoints", NULL);
    // The weights of an affine combination sum to one by definition. That sum is not tested here,
    // nor is the sign of any weight.
    return ZiParam2D_AffineComb(param2Ds, weights, nPoints, result);
}

TVgRationalPoint3D *VgRationalPoint3D_AffineComb(const TVgRationalPoint3D *points3D, const float *weights,
                                                 uint32_t nPoints, TVgRationalPoint3D *result) {
    ZmMath_CheckPointer(points3D, NULL);
    ZmMath_CheckPointer(weights, NULL);
    ZmMath_CheckPointer(result, NULL);
    ZmMath_CheckValue(nPoints >= 2, "nPoints", NULL);
    return ZiRationalPoint3D_AffineComb(points3D, weights, nPoints, result);
}

TVgPoint3D *VgPoint3D_AffineComb(const TVgPoint3D *points3D, const float *weights, uint32_t nPoints,
                                 TVgPoint3D *result) {
    ZmMath_CheckPointer(points3D, NULL);
    ZmMath_CheckPointer(weights, NULL);
    ZmMath_CheckPointer(result, NULL);
    ZmMath_CheckValue(nPoints >= 2, "nPoints", NULL);
    return ZiPoint3D_AffineComb(points3D, weights, nPoints, result);
}

TVgRationalPoint4D *VgRationalPoint4D_AffineComb(const TVgRationalPoint4D *points4D, const float *weights,
                                                 uint32_t nPoints, TVgRationalPoint4D *result) {
    ZmMath_CheckPointer(points4D, NULL);
    ZmMath_CheckPointer(weights, NULL);
    ZmMath_CheckPointer(result, NULL);
    // The count is unsigned, so a negative int passed by a caller converts to a huge value and
    // passes this test.
    ZmMath_CheckValue(nPoints >= 2, "nPoints", NULL);
    return ZiRationalPoint4D_AffineComb(points4D, weights, nPoints, result);
}

}  // extern "C"
